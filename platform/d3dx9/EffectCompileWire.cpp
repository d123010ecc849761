// EffectCompileWire.cpp - frames and fields of the HLSL compiler's messages (see EffectCompileWire.h).
#include "d3dx9/EffectCompileWire.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace vn_d3dx9
{
namespace
{
// Shifts pick the bytes, lowest first, so the result does not depend on the host's byte order: 258
// (0x0102) becomes 02 01 00 00.
void PutWord(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}
void PutText(std::string& out, const std::string& s)
{
    PutWord(out, uint32_t(s.size()));
    out += s;
}

// Reads fields off a payload, each checked against the bytes left.
struct Fields
{
    // Held by reference: the payload must outlive the reader.
    const std::string& in;
    size_t at = 0;
    bool Word(uint32_t& v)
    {
        // at never passes in.size(), so this subtraction cannot wrap, whereas adding an untrusted
        // length to at might.
        if (in.size() - at < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(static_cast<unsigned char>(in[at + size_t(i)])) << (8 * i);
        at += 4;
        return true;
    }
    bool Text(std::string& s)
    {
        uint32_t n = 0;
        // A failure here leaves at beyond the length word, so a reader that has returned false is
        // not used again.
        if (!Word(n) || in.size() - at < n) return false;
        s.assign(in, at, n);
        at += n;
        return true;
    }
    bool Done() const { return at == in.size(); }
};
} // namespace

std::string EncodeRequest(const HlslRequest& request)
{
    std::string out;
    PutWord(out, request.stage);
    PutWord(out, request.model);
    PutText(out, request.entry);
    PutText(out, request.source);
    return out;
}

// The reads run left to right and must follow the order EncodeRequest writes. Done() refuses
// trailing bytes, and the stage is range-checked because the server casts it to ShaderStage. On
// false, request may be partly filled.
bool DecodeRequest(const std::string& payload, HlslRequest& request)
{
    Fields f{payload};
    return f.Word(request.stage) && f.Word(request.model) && f.Text(request.entry) &&
           f.Text(request.source) && f.Done() && request.stage <= uint32_t(ShaderStage::Pixel);
}

std::string EncodeReply(const HlslReply& reply)
{
    std::string out;
    PutWord(out, reply.ok ? 1 : 0);
    PutText(out, reply.glsl);
    PutText(out, reply.log);
    return out;
}

bool DecodeReply(const std::string& payload, HlslReply& reply)
{
    Fields f{payload};
    uint32_t ok = 0;
    // The result word must be exactly 0 or 1; a 2 marks the reply as damaged.
    if (!f.Word(ok) || ok > 1 || !f.Text(reply.glsl) || !f.Text(reply.log) || !f.Done()) return false;
    reply.ok = ok == 1;
    return true;
}

bool SendFrame(int fd, const std::string& payload)
{
    // Refused before any byte goes out, so the stream still stands at a frame boundary.
    if (payload.size() > kMaxHlslFrame) return false;
    std::string frame;
    PutWord(frame, uint32_t(payload.size()));
    frame += payload;
    // send may take only part of the frame, so the loop goes on from the first unsent byte.
    for (size_t sent = 0; sent < frame.size();)
    {
        ssize_t n = send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

bool ReceiveFrame(int fd, std::string& payload, int timeoutMs, std::string& why)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers both length and payload, so a peer that trickles bytes cannot extend the
    // wait.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    // Exactly n bytes into out, within the time left.
    auto take = [&](char* out, size_t n)
    {
        for (size_t got = 0; got < n;)
        {
            if (timeoutMs >= 0)
            {
                // Rounded down to whole milliseconds: with 0.6 ms left this is 0, which counts as
                // time run out.
                auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
                pollfd p{fd, POLLIN, 0};
                int ready = left > 0 ? poll(&p, 1, int(left)) : 0;
                // An interrupted wait starts over with the time left computed afresh.
                if (ready < 0 && errno == EINTR) continue;
                if (ready == 0)
                {
                    why = "no answer in time";
                    return false;
                }
                if (ready < 0)
                {
                    why = strerror(errno);
                    return false;
                }
            }
            ssize_t r = recv(fd, out + got, n - got, 0);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0)
            {
                why = r == 0 ? "the stream ended" : strerror(errno);
                return false;
            }
            got += size_t(r);
        }
        return true;
    };
    unsigned char head[4];
    if (!take(reinterpret_cast<char*>(head), 4)) return false;
    const uint32_t length =
        uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24;
    // Checked before the payload is allocated. The refused bytes stay unread, so no further frame
    // can be read from this stream.
    if (length > kMaxHlslFrame)
    {
        why = "a frame of " + std::to_string(length) + " bytes is over the limit";
        return false;
    }
    // A length of 0 gives an empty payload and succeeds without another recv.
    payload.assign(length, '\0');
    return take(payload.data(), length);
}
} // namespace vn_d3dx9
