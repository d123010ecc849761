// Fuzzes the network decoders: the session's frame readers on whole packets and the message
// check on the application bytes after the header; a message that passes is read as the
// receiver reads it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/Internet.h"
#include "dplay/PeerFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so reading one byte past the end is caught.
    std::vector<uint8_t> packet(data, data + size);
    pl_FrameHeader header;
    if (!pl_ReadFrameHeader(packet.data(), packet.size(), header)) return 0;
    pl_Hello hello;
    pl_Welcome welcome;
    pl_RosterEntry entry;
    uint32_t id = 0;
    switch (header.type)
    {
    case pl_FrameType::Hello:
    case pl_FrameType::Migrate:
        if (pl_ReadHello(packet.data(), packet.size(), hello) && !pl_IsValidPlayerName(hello.name) &&
            hello.name.size() > kMaxPlayerNameBytes)
            abort();
        break;
    case pl_FrameType::Welcome:
        if (pl_ReadWelcome(packet.data(), packet.size(), welcome) && welcome.roster.size() > kMaxPlayers)
            abort();
        break;
    case pl_FrameType::Joined: pl_ReadJoined(packet.data(), packet.size(), entry); break;
    case pl_FrameType::Left: pl_ReadLeft(packet.data(), packet.size(), id); break;
    case pl_FrameType::Message:
    {
        std::vector<uint8_t> body(packet.begin() + kFrameHeaderBytes, packet.end());
        if (qk_CheckNetMessage(body.data(), body.size()) != nullptr) break;
        const uint32_t kind = body[0] | body[1] << 8 | body[2] << 16 | uint32_t(body[3]) << 24;
        if (kind == VN_NET_CAMERA_VIEW)
        {
            vn_CameraView view;
            view.FromBytes(body.data() + 4);
            qk_ClampCameraView(view);
            if (!(view.fovMultiplier >= 0.0f && view.fovMultiplier <= 20.0f)) abort();
            if (strnlen(view.name, sizeof view.name) >= sizeof view.name) abort();
        }
        else
        {
            vn_NetPayload payload;
            payload.bytes.assign(body.begin() + 4, body.end());
            volatile size_t n = payload.Text().size();
            (void)n;
        }
        break;
    }
    }
    return 0;
}
