// Internet.h - CInternet, the player's side of the network session, and the payloads of the
// thread messages by which the network service hands what arrived to the UI thread.
//
// This is the seam: the application and the player window call the session only through it.
// The silent stand-in here has no session; it never marks a payload as sent by the session host,
// so the messages that only a host may send are dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One payload of a network thread message: a new heap block made by the poster, freed by the UI
// thread after handling (qk_FreeNetPayload).
struct vn_NetPayload
{
    uint32_t flags = 0; // kFromSessionHost (PlenwickApp.h) when the session host sent it
    std::vector<uint8_t> bytes;
    std::string Text() const;
};
// A new payload (the caller posts its address as a message parameter).
vn_NetPayload* qk_NewNetPayload(const void* data, size_t size, uint32_t flags);
// Frees the payload a message parameter holds (0: none).
void qk_FreeNetPayload(uintptr_t parameter);

class CInternet
{
public:
    virtual ~CInternet() = default;
    virtual bool Connected() const { return false; }
    virtual bool IsHost() const { return false; }
    // A message of this kind to every player (or the named one); false without a session.
    virtual bool Send(uint32_t kind, const void* payload, uint32_t bytes, const char* player, bool guaranteed)
    {
        (void)kind, (void)payload, (void)bytes, (void)player, (void)guaranteed;
        return false;
    }
    virtual bool Connect(const std::string& address, const std::string& player)
    {
        (void)address, (void)player;
        return false;
    }
    virtual void Close() {}
};
