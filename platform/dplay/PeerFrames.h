// PeerFrames.h - the frames of the peer session on the wire: one frame per ENet packet.
//
// Every frame starts with a 9-byte header: u8 frame type, u32 sender id, u32 target id (0: every
// player), little-endian. A message frame then carries the application's bytes unchanged (its u32
// kind and payload); the control frames carry the session's own records below. Readers check every
// size against the bytes held and give false for anything damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class pl_FrameType : uint8_t
{
    Message = 1, // application bytes, relayed by the host
    Hello = 2,   // a joiner's first frame: application id, protocol version, player name
    Welcome = 3, // the host's answer: the joiner's id, the session flags and the roster
    Joined = 4,  // the host tells the others about a new player (one roster entry)
    Left = 5,    // the host tells the others a player has gone (u32 id)
    Migrate = 6, // a joiner's first frame to the new host after the old one left: a hello with its id
};

constexpr size_t kFrameHeaderBytes = 9;
constexpr uint32_t kPeerProtocolVersion = 1;
// Player names: at most 127 bytes, no control characters, unique without regard to case.
constexpr size_t kMaxPlayerNameBytes = 127;
// The session's size: the host and 63 joiners.
constexpr size_t kMaxPlayers = 64;
// Welcome flag: the session moves to another host when its host leaves.
constexpr uint8_t kSessionMigrates = 0x1;

struct pl_FrameHeader
{
    pl_FrameType type = pl_FrameType::Message;
    uint32_t sender = 0;
    uint32_t target = 0;
};

struct pl_Hello
{
    uint8_t application[16] = {};
    uint32_t version = 0;
    uint32_t id = 0; // 0 in a hello; the id kept from the old host in a migrate frame
    std::string name;
};

struct pl_RosterEntry
{
    uint32_t id = 0;
    uint32_t ip = 0;   // IPv4, as ENet holds it (network byte order)
    uint16_t port = 0; // the player's listening port
    std::string name;
};

struct pl_Welcome
{
    uint32_t id = 0;
    uint8_t flags = 0;
    std::vector<pl_RosterEntry> roster;
};

// A header followed by room for body bytes.
std::vector<uint8_t> pl_FrameStart(pl_FrameType type, uint32_t sender, uint32_t target, size_t body = 0);
// False when fewer than the header's bytes are held or the type is unknown.
bool pl_ReadFrameHeader(const uint8_t* data, size_t size, pl_FrameHeader& header);

std::vector<uint8_t> pl_MakeHello(pl_FrameType type, const pl_Hello& hello);
std::vector<uint8_t> pl_MakeWelcome(uint32_t sender, const pl_Welcome& welcome);
std::vector<uint8_t> pl_MakeJoined(uint32_t sender, const pl_RosterEntry& entry);
std::vector<uint8_t> pl_MakeLeft(uint32_t sender, uint32_t id);

// Body readers (data and size cover the whole frame, header included).
bool pl_ReadHello(const uint8_t* data, size_t size, pl_Hello& hello);
bool pl_ReadWelcome(const uint8_t* data, size_t size, pl_Welcome& welcome);
bool pl_ReadJoined(const uint8_t* data, size_t size, pl_RosterEntry& entry);
bool pl_ReadLeft(const uint8_t* data, size_t size, uint32_t& id);

// True for a name a player may take: 1 to 127 bytes, none below 32 and no DEL.
bool pl_IsValidPlayerName(const std::string& name);
