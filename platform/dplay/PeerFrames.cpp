// PeerFrames.cpp - writing and reading the peer session's frames.
#include "dplay/PeerFrames.h"

#include <cstring>

#include "win32/Bytes.h"

namespace
{
// Turns the session's records into byte frames and back, the writer and the reader of a record
// using the same field order. A writer takes the header from pl_FrameStart and appends its fields;
// a reader steps over the header with Body, pulls the fields through a cursor and accepts the
// frame when nothing is left over. The body readers do not look at the frame type, so
// pl_ReadFrameHeader has to come first. No state is kept between calls.
void AppendText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// A zero-terminated text of at most limit bytes at the cursor; false when the terminator is not
// within the bytes held or the limit.
bool ReadText(pl_ByteCursor& in, std::string& text, size_t limit)
{
    const uint8_t* start = in.here();
    const size_t held = in.left();
    // Searches up to limit + 1 bytes so that a text of exactly limit bytes still finds its zero:
    // with limit 127 and 200 bytes held, 128 are searched.
    const void* zero = std::memchr(start, 0, held < limit + 1 ? held : limit + 1);
    if (!zero) return false;
    const size_t n = size_t(static_cast<const uint8_t*>(zero) - start);
    text.assign(reinterpret_cast<const char*>(start), n);
    return in.skip(n + 1);
}

void AppendEntry(std::vector<uint8_t>& out, const pl_RosterEntry& e)
{
    pl_AppendLe32(out, e.id);
    pl_AppendLe32(out, e.ip);
    pl_AppendLe16(out, e.port);
    AppendText(out, e.name);
}

bool ReadEntry(pl_ByteCursor& in, pl_RosterEntry& e)
{
    e.id = in.u32();
    e.ip = in.u32();
    e.port = in.u16();
    // Id 0 is refused because it means all players when used as a target.
    return in.ok() && e.id != 0 && ReadText(in, e.name, kMaxPlayerNameBytes) && pl_IsValidPlayerName(e.name);
}

pl_ByteCursor Body(const uint8_t* data, size_t size)
{
    pl_ByteCursor in(data, size);
    in.skip(kFrameHeaderBytes);
    return in;
}
} // namespace

std::vector<uint8_t> pl_FrameStart(pl_FrameType type, uint32_t sender, uint32_t target, size_t body)
{
    std::vector<uint8_t> out;
    out.reserve(kFrameHeaderBytes + body);
    out.push_back(uint8_t(type));
    pl_AppendLe32(out, sender);
    pl_AppendLe32(out, target);
    return out;
}

bool pl_ReadFrameHeader(const uint8_t* data, size_t size, pl_FrameHeader& header)
{
    if (!data || size < kFrameHeaderBytes) return false;
    // A range test is enough because the types run from 1 to 6 without a gap; a type added at the
    // end must replace Migrate here.
    if (data[0] < uint8_t(pl_FrameType::Message) || data[0] > uint8_t(pl_FrameType::Migrate)) return false;
    header.type = pl_FrameType(data[0]);
    header.sender = pl_Le32(data + 1);
    header.target = pl_Le32(data + 5);
    return true;
}

std::vector<uint8_t> pl_MakeHello(pl_FrameType type, const pl_Hello& hello)
{
    // 24 is the application id (16), the version (4) and the id (4); with the name Ann the body is
    // 24 + 3 + 1 = 28 bytes and the frame 37.
    std::vector<uint8_t> out = pl_FrameStart(type, hello.id, 0, 24 + hello.name.size() + 1);
    out.insert(out.end(), hello.application, hello.application + 16);
    pl_AppendLe32(out, hello.version);
    pl_AppendLe32(out, hello.id);
    AppendText(out, hello.name);
    return out;
}

bool pl_ReadHello(const uint8_t* data, size_t size, pl_Hello& hello)
{
    pl_ByteCursor in = Body(data, size);
    const uint8_t* app = in.take(16);
    if (!app) return false;
    std::memcpy(hello.application, app, 16);
    hello.version = in.u32();
    hello.id = in.u32();
    // Limits the name's length but not its characters, and an empty name passes; the host tests
    // those with pl_IsValidPlayerName.
    return in.ok() && ReadText(in, hello.name, kMaxPlayerNameBytes) && in.left() == 0;
}

std::vector<uint8_t> pl_MakeWelcome(uint32_t sender, const pl_Welcome& welcome)
{
    std::vector<uint8_t> out = pl_FrameStart(pl_FrameType::Welcome, sender, welcome.id);
    pl_AppendLe32(out, welcome.id);
    out.push_back(welcome.flags);
    pl_AppendLe32(out, uint32_t(welcome.roster.size()));
    for (const pl_RosterEntry& e : welcome.roster)
        AppendEntry(out, e);
    return out;
}

bool pl_ReadWelcome(const uint8_t* data, size_t size, pl_Welcome& welcome)
{
    pl_ByteCursor in = Body(data, size);
    welcome.id = in.u32();
    welcome.flags = in.u8();
    const uint32_t count = in.u32();
    // The count comes from the wire, so it is bounded before it drives the loop.
    if (!in.ok() || welcome.id == 0 || count > kMaxPlayers) return false;
    welcome.roster.clear();
    for (uint32_t i = 0; i < count; ++i)
    {
        pl_RosterEntry e;
        if (!ReadEntry(in, e)) return false;
        welcome.roster.push_back(std::move(e));
    }
    return in.left() == 0;
}

std::vector<uint8_t> pl_MakeJoined(uint32_t sender, const pl_RosterEntry& entry)
{
    std::vector<uint8_t> out = pl_FrameStart(pl_FrameType::Joined, sender, 0);
    AppendEntry(out, entry);
    return out;
}

bool pl_ReadJoined(const uint8_t* data, size_t size, pl_RosterEntry& entry)
{
    pl_ByteCursor in = Body(data, size);
    return ReadEntry(in, entry) && in.left() == 0;
}

std::vector<uint8_t> pl_MakeLeft(uint32_t sender, uint32_t id)
{
    std::vector<uint8_t> out = pl_FrameStart(pl_FrameType::Left, sender, 0);
    pl_AppendLe32(out, id);
    return out;
}

bool pl_ReadLeft(const uint8_t* data, size_t size, uint32_t& id)
{
    pl_ByteCursor in = Body(data, size);
    id = in.u32();
    return in.ok() && in.left() == 0 && id != 0;
}

bool pl_IsValidPlayerName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxPlayerNameBytes) return false;
    // As unsigned char, bytes from 128 up pass, so UTF-8 names are allowed; as signed values they
    // would fall below 32.
    for (unsigned char c : name)
        if (c < 32 || c == 127) return false;
    return true;
}
