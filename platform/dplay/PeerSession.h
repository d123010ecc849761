// PeerSession.h - the peer-to-peer session of the player over ENet, in place of a DirectPlay 8
// peer: host or join, a roster of named players with ids, sends to one player or all, kicks, and
// host migration.
//
// The session is a star: joiners connect to the host, which relays their messages, stamps each
// with the sender's id from its connection and drops frames whose sender id is not that
// connection's. A joiner takes packets only from its host. ENet is not thread-safe, so one network
// thread owns the ENetHost; sends from any thread are queued to it. Channel 0 is reliable, channel 1
// unreliable sequenced. When the host leaves a migrating session, the player with the lowest
// remaining id becomes host and the others connect to its listening address from the roster.
//
// Sessions carry no password and no encryption: they are meant for trusted networks.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;
struct _ENetEvent;

// What the session reports; every call comes from the network thread (the local player's creation
// when hosting comes from the thread that called Host).
class pl_PeerEvents
{
public:
    virtual ~pl_PeerEvents() = default;
    virtual void OnPlayerCreated(uint32_t id, const std::string& name, bool local) = 0;
    virtual void OnPlayerDestroyed(uint32_t id, const std::string& name, bool local) = 0;
    // The application bytes of a message (its kind and payload) and the id of its sender. A send
    // to all players reaches the sender too.
    virtual void OnReceive(uint32_t sender, const uint8_t* data, size_t size) = 0;
    virtual void OnHostMigrated(uint32_t newHost, bool local) = 0;
    // The session ended under this player (its host went away without migration, or it was
    // kicked or refused).
    virtual void OnSessionTerminated(bool kicked) = 0;
};

struct pl_PeerInfo
{
    uint32_t id = 0;
    std::string name;
    bool local = false;
    bool host = false;
    // Where the player's connection comes from, "a.b.c.d:port" (empty when not known).
    std::string address;
};

// Why a connection was ended (the u32 of ENet's disconnect).
enum : uint32_t
{
    kPeerLeaving = 1,
    kPeerKicked = 2,
    kPeerWrongApplication = 3,
    kPeerNameRefused = 4,
    kPeerSessionFull = 5,
    kPeerNoHello = 6,
    kPeerNotHosting = 7,
};

// The documented default port; VANTREL_NET_PORT changes it.
constexpr uint16_t kDefaultPeerPort = 27960;
uint16_t pl_DefaultPeerPort();

class pl_PeerSession
{
public:
    pl_PeerSession(pl_PeerEvents& events, const uint8_t (&application)[16]);
    ~pl_PeerSession();
    pl_PeerSession(const pl_PeerSession&) = delete;
    pl_PeerSession& operator=(const pl_PeerSession&) = delete;

    // Hosts on the port (0: any free port, see Port) as player 1, listening on the address (an
    // IPv4 address or host name; empty: every interface). migrate: the session moves to another
    // host when this one leaves.
    bool Host(const std::string& name, uint16_t port, bool migrate,
              const std::string& address = std::string());
    // Joins the host at address (dotted IPv4 or a host name) and port; waits for the host's
    // welcome at most timeoutMs.
    bool Connect(const std::string& address, uint16_t port, const std::string& name,
                 uint32_t timeoutMs = 5000);
    // Leaves the session (the others see this player leave) and stops the network thread.
    void Close();

    // Queues a message (the application's kind and payload) to one player or all (target 0);
    // false without a session.
    bool Send(uint32_t target, const void* data, size_t size, bool reliable);
    // The host removes a joiner; false elsewhere, for the host itself or an unknown id.
    bool Kick(uint32_t id);

    bool Connected() const { return connected_; }
    bool Hosting() const { return hosting_; }
    uint32_t LocalId() const { return localId_; }
    uint32_t HostId() const { return hostId_; }
    // The port this player listens on (0 without a session).
    uint16_t Port() const { return port_; }
    std::vector<pl_PeerInfo> Players() const;
    // Bytes of this player's sends not yet delivered (queued or unacknowledged): the scene
    // transfer waits on it so a large file does not pile up in memory.
    size_t BytesInFlight() const { return inFlight_; }

    // How long a connection may stay without a hello (5 s; tests shorten it).
    void SetHelloTimeout(uint32_t milliseconds) { helloTimeoutMs_ = milliseconds; }

private:
    struct Player
    {
        uint32_t id = 0;
        std::string name;
        uint32_t ip = 0;
        uint16_t port = 0;
        _ENetPeer* peer = nullptr; // the host's link to a joiner; a joiner's link to its host
    };
    struct Command
    {
        enum Kind
        {
            kSend,
            kKick,
        } kind = kSend;
        uint32_t target = 0;
        _ENetPacket* packet = nullptr;
        uint8_t channel = 0;
    };
    using Clock = std::chrono::steady_clock;

    bool Start(const std::string& name, uint16_t port, const std::string& address = std::string());
    void Run();
    void Handle(_ENetEvent& event);
    void HandleConnect(_ENetPeer* peer);
    void HandleDisconnect(_ENetPeer* peer, uint32_t reason);
    void HandleAtHost(_ENetPeer* peer, _ENetPacket* packet, uint8_t channel);
    void HandleAtJoiner(_ENetPeer* peer, _ENetPacket* packet);
    void HandleHello(_ENetPeer* peer, const uint8_t* data, size_t size, bool migrating);
    void HandleWelcome(const uint8_t* data, size_t size, uint32_t sender);
    void HostLost(uint32_t reason);
    void RunCommands();
    void Housekeeping();
    void Route(_ENetPacket* packet, uint8_t channel, uint32_t sender, uint32_t target, _ENetPeer* from);
    void SendFrame(_ENetPeer* peer, const std::vector<uint8_t>& frame);
    void BroadcastFrame(const std::vector<uint8_t>& frame, _ENetPeer* except);
    void RemovePlayer(uint32_t id, bool tellOthers);
    void Refuse(_ENetPeer* peer, uint32_t reason, const char* why);
    void Wake();
    void Shutdown();
    std::string NameOf(uint32_t id) const;
    static void PacketFreed(_ENetPacket* packet);

    pl_PeerEvents& events_;
    uint8_t application_[16];
    _ENetHost* host_ = nullptr;
    _ENetPeer* hostPeer_ = nullptr; // a joiner's connection to its host
    std::thread thread_;
    int wake_ = -1;
    std::atomic<bool> stop_{false}, connected_{false}, hosting_{false};
    std::atomic<uint32_t> localId_{0}, hostId_{0};
    std::atomic<uint16_t> port_{0};
    std::atomic<size_t> inFlight_{0};
    std::atomic<uint32_t> helloTimeoutMs_{5000};
    bool migrate_ = false;
    bool migrating_ = false;         // a joiner connecting to the new host
    Clock::time_point migrateUntil_; // ... until then
    uint32_t migrateIp_ = 0;         // the new host's listening address
    uint16_t migratePort_ = 0;
    uint32_t nextId_ = 2;
    std::string name_;
    // Players the new host waits for after a migration, with their deadline.
    std::map<uint32_t, Clock::time_point> awaited_;

    mutable std::mutex mutex_; // the roster and the command queue
    std::vector<Player> roster_;
    std::deque<Command> commands_;

    // A joiner's wait for the welcome.
    enum class Join
    {
        kNone,
        kWaiting,
        kJoined,
        kFailed,
    };
    std::mutex joinMutex_;
    std::condition_variable joinChanged_;
    Join join_ = Join::kNone;
};
