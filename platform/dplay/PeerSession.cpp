// PeerSession.cpp - the ENet session: the network thread, the handshake, relaying and migration.
#include "dplay/PeerSession.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "dplay/PeerFrames.h"
#include "win32/Debug.h"
#include "win32/Names.h"

namespace
{
// Runs a star-shaped session over ENet: joiners talk to the host alone, and the host relays their
// messages and keeps the roster. Once started, one network thread services the ENet host, while
// Send and Kick put commands in a queue under mutex_ and wake it. A joiner connects, sends a hello
// and is in the session when the welcome arrives, which also releases the waiting Connect. If the
// host goes and the session may migrate, the remaining players pick the lowest id from their own
// rosters and reconnect to it. Close stops and joins the thread before Shutdown frees what it
// used.
constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kSequencedChannel = 1;
// Room for the host, 63 joiners and a few connections still saying hello; more simply fail to
// connect until a slot is free.
constexpr size_t kPeerSlots = 80;
// One application message (the scene transfer's chunks are 10,000 bytes; a plug-in's data message
// may be larger) and what a peer may hold in packets being reassembled.
constexpr size_t kMaxPacketBytes = 1024 * 1024;
constexpr size_t kMaxWaitingBytes = 4 * kMaxPacketBytes;
// A peer that answers nothing for this long is gone.
constexpr uint32_t kPeerTimeoutMs = 5000;
// How long Close waits for the others to see this player leave.
constexpr int kLeaveWaitMs = 300;
// The network thread's longest sleep: ENet's resends and pings need regular service.
constexpr int kServiceIntervalMs = 5;

// Per-connection state hung on ENet's peer.
struct Link
{
    // Doubles as the handshake state: while it is 0 the host accepts nothing but a hello or
    // migrate frame from this connection.
    uint32_t id = 0; // 0 until the hello is accepted
    // When the connection was made; Housekeeping measures the wait for the hello from here.
    std::chrono::steady_clock::time_point since;
    bool warned = false; // one log line per peer for dropped frames
};

Link* LinkOf(ENetPeer* peer)
{
    return peer ? static_cast<Link*>(peer->data) : nullptr;
}

// A peer without a Link is ignored by HandleAtHost and names no player in HandleDisconnect, so
// freeing it early also cuts the peer off from the roster.
void FreeLink(ENetPeer* peer)
{
    delete LinkOf(peer);
    peer->data = nullptr;
}

// ENet's start-up is for the whole process, so call_once lets several sessions, even on different
// threads, share one initialisation.
void InitializeEnet()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       if (enet_initialize() != 0) pl_Log("ENet could not be initialised");
                   });
}

std::string AddressText(uint32_t ip, uint16_t port)
{
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&ip);
    char text[32];
    snprintf(text, sizeof text, "%u.%u.%u.%u:%u", b[0], b[1], b[2], b[3], port);
    return text;
}
} // namespace

// The environment variable wins if the whole text is a number from 1 to 65535; 70000 or 80x is
// logged once and the default used. An unset or empty variable gives the default without a log
// line.
uint16_t pl_DefaultPeerPort()
{
    const char* text = getenv("VANTREL_NET_PORT");
    if (text && *text)
    {
        char* end = nullptr;
        const long v = strtol(text, &end, 10);
        if (end && *end == '\0' && v > 0 && v <= 65535) return uint16_t(v);
        pl_LogOnce("VANTREL_NET_PORT", "VANTREL_NET_PORT (%s) is not a port; using %u", text,
                   kDefaultPeerPort);
    }
    return kDefaultPeerPort;
}

pl_PeerSession::pl_PeerSession(pl_PeerEvents& events, const uint8_t (&application)[16]) : events_(events)
{
    std::memcpy(application_, application, sizeof application_);
    InitializeEnet();
}

pl_PeerSession::~pl_PeerSession()
{
    Close();
}

// Shared first half of Host and Connect: ends any running session, opens the socket and resets the
// per-session state, but starts no thread. The caller fills in the roster and ids before it starts
// one.
bool pl_PeerSession::Start(const std::string& name, uint16_t port, const std::string& listen)
{
    Close();
    if (!pl_IsValidPlayerName(name))
    {
        pl_Log("Peer session: the player name (%s) is empty, too long or holds control characters",
               name.c_str());
        return false;
    }
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!listen.empty() && enet_address_set_host(&address, listen.c_str()) != 0)
    {
        pl_Log("Peer session: the listening address (%s) is not known", listen.c_str());
        return false;
    }
    host_ = enet_host_create(&address, kPeerSlots, 2, 0, 0);
    if (!host_)
    {
        pl_Log("Peer session: no socket on port %u", port);
        return false;
    }
    // The largest message plus its frame header and the application's 4-byte kind: 1,048,576 + 9 +
    // 4 = 1,048,589 bytes. Send applies the same limit without the header.
    host_->maximumPacketSize = kMaxPacketBytes + kFrameHeaderBytes + 4;
    host_->maximumWaitingData = kMaxWaitingBytes;
    ENetAddress bound{};
    // Reads the port back from the socket, because a joiner asks for port 0 and the system picks
    // one.
    if (enet_socket_get_address(host_->socket, &bound) == 0) port_ = bound.port;
    // If this fails wake_ is -1: Wake does nothing, poll skips the negative descriptor, and
    // commands wait for the next service interval.
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    name_ = name;
    stop_ = false;
    // Id 1 belongs to the player who opens the session, so joiners are numbered from 2.
    nextId_ = 2;
    migrating_ = false;
    awaited_.clear();
    return true;
}

bool pl_PeerSession::Host(const std::string& name, uint16_t port, bool migrate, const std::string& address)
{
    if (!Start(name, port, address)) return false;
    migrate_ = migrate;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        roster_.clear();
        // The host's own entry has neither address nor peer; a joiner fills in the address it
        // connected to when the welcome arrives.
        roster_.push_back(Player{1, name, 0, port_, nullptr});
    }
    localId_ = 1;
    hostId_ = 1;
    hosting_ = true;
    connected_ = true;
    // Called on the caller's thread before the network thread exists, so the local player is
    // announced ahead of any joiner.
    events_.OnPlayerCreated(1, name, true);
    thread_ = std::thread(&pl_PeerSession::Run, this);
    return true;
}

// Blocks until the welcome has been handled, the connection fails or timeoutMs runs out. An
// unknown address returns before Start, so a session already running is left as it was.
bool pl_PeerSession::Connect(const std::string& text, uint16_t port, const std::string& name,
                             uint32_t timeoutMs)
{
    ENetAddress address{};
    if (enet_address_set_host(&address, text.c_str()) != 0)
    {
        pl_Log("Peer session: the host address (%s) is not known", text.c_str());
        return false;
    }
    address.port = port;
    // Port 0 lets several players share one machine. The same socket later accepts connections if
    // this player becomes the host.
    if (!Start(name, 0)) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        roster_.clear();
    }
    hostPeer_ = enet_host_connect(host_, &address, 2, 0);
    if (!hostPeer_)
    {
        Shutdown();
        return false;
    }
    // The 0 keeps ENet's default retry limit; equal minimum and maximum times fix the timeout at 5
    // seconds.
    enet_peer_timeout(hostPeer_, 0, kPeerTimeoutMs, kPeerTimeoutMs);
    {
        std::lock_guard<std::mutex> lock(joinMutex_);
        // Set before the thread starts; otherwise a quick answer could be overwritten by kWaiting
        // and the wait would run to its timeout.
        join_ = Join::kWaiting;
    }
    thread_ = std::thread(&pl_PeerSession::Run, this);
    std::unique_lock<std::mutex> lock(joinMutex_);
    joinChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return join_ != Join::kWaiting; });
    const bool joined = join_ == Join::kJoined;
    join_ = Join::kNone;
    // Released before Close, which joins the network thread: that thread may need joinMutex_ to
    // finish the event it is handling.
    lock.unlock();
    if (!joined)
    {
        pl_Log("Peer session: no answer from the host at %s:%u", text.c_str(), port);
        Close();
    }
    return joined;
}

// Must not be called on the network thread, so not from an event raised there: a thread cannot
// join itself. With no session running it does nothing harmful and may be repeated.
void pl_PeerSession::Close()
{
    if (thread_.joinable())
    {
        stop_ = true;
        Wake();
        thread_.join();
    }
    Shutdown();
}

// Touches ENet without a lock, so it runs only where the network thread has been joined or was
// never started.
void pl_PeerSession::Shutdown()
{
    if (host_)
    {
        // ENet does not own what peer->data points to, so the Links go before the host that holds
        // the peers.
        for (size_t i = 0; i < host_->peerCount; ++i)
            FreeLink(&host_->peers[i]);
        enet_host_destroy(host_);
        host_ = nullptr;
    }
    std::deque<Command> left;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        left.swap(commands_);
        roster_.clear();
    }
    // Commands the thread never reached still own their packets; destroying them also runs
    // PacketFreed, which brings inFlight_ back down.
    for (Command& c : left)
        if (c.packet) enet_packet_destroy(c.packet);
    if (wake_ >= 0) close(wake_);
    wake_ = -1;
    hostPeer_ = nullptr;
    connected_ = false;
    hosting_ = false;
    localId_ = 0;
    hostId_ = 0;
    port_ = 0;
}

void pl_PeerSession::Wake()
{
    if (wake_ < 0) return;
    // An eventfd takes 8-byte values and adds them up, so several wakes before the thread looks
    // are cleared by one read.
    const uint64_t one = 1;
    if (write(wake_, &one, sizeof one) < 0)
    {
        // The counter is full only when the thread is far behind: it wakes anyway.
    }
}

// ENet calls this when a packet from Send is destroyed, after its last use by any peer. It needs
// the session object alive, which holds because the destructor closes the session first.
void pl_PeerSession::PacketFreed(ENetPacket* packet)
{
    auto* self = static_cast<pl_PeerSession*>(packet->userData);
    if (self) self->inFlight_ -= packet->dataLength;
}

// True means queued, not delivered. The packet is built here and handed to the network thread, the
// only one that sends it.
bool pl_PeerSession::Send(uint32_t target, const void* data, size_t size, bool reliable)
{
    if (!connected_ || !data || size == 0 || size > kMaxPacketBytes + 4) return false;
    std::vector<uint8_t> header = pl_FrameStart(pl_FrameType::Message, localId_, target);
    // Created without data so that header and body are each copied once, straight into place: 100
    // bytes of data give a 109-byte packet.
    ENetPacket* packet =
        enet_packet_create(nullptr, header.size() + size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return false;
    std::memcpy(packet->data, header.data(), header.size());
    std::memcpy(packet->data + header.size(), data, size);
    packet->userData = this;
    packet->freeCallback = &pl_PeerSession::PacketFreed;
    // Counted before the command is queued, because the network thread could send and free the
    // packet at once and subtract first.
    inFlight_ += packet->dataLength;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        commands_.push_back(
            Command{Command::kSend, target, packet, reliable ? kReliableChannel : kSequencedChannel});
    }
    Wake();
    return true;
}

bool pl_PeerSession::Kick(uint32_t id)
{
    if (!hosting_ || id == localId_) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const bool known =
            std::any_of(roster_.begin(), roster_.end(), [id](const Player& p) { return p.id == id; });
        // This only answers the caller. The player may still leave before the command runs, and
        // RemovePlayer then finds nothing to do.
        if (!known) return false;
        commands_.push_back(Command{Command::kKick, id, nullptr, 0});
    }
    Wake();
    return true;
}

std::vector<pl_PeerInfo> pl_PeerSession::Players() const
{
    std::vector<pl_PeerInfo> out;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Player& p : roster_)
    {
        pl_PeerInfo info{p.id, p.name, p.id == localId_, p.id == hostId_, std::string()};
        // The host's own entry has neither, so its address stays empty in the host's list.
        if (p.peer || p.ip)
        {
            // The connection's own address where there is one, else the roster's.
            const uint32_t ip = p.peer ? p.peer->address.host : p.ip;
            const uint16_t at = p.peer ? p.peer->address.port : p.port;
            const uint8_t* b = reinterpret_cast<const uint8_t*>(&ip);
            char text[32];
            snprintf(text, sizeof text, "%u.%u.%u.%u:%u", b[0], b[1], b[2], b[3], at);
            info.address = text;
        }
        out.push_back(std::move(info));
    }
    return out;
}

std::string pl_PeerSession::NameOf(uint32_t id) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Player& p : roster_)
        if (p.id == id) return p.name;
    return std::string();
}

// ---- The network thread

void pl_PeerSession::Run()
{
    bool leaving = false;
    Clock::time_point leaveUntil;
    for (;;)
    {
        ENetEvent event;
        int got;
        // Takes all waiting events without sleeping; the sleep is in poll below. While leaving,
        // messages are destroyed unread and disconnects are not handled, so no more session events
        // are raised from here.
        while (host_ && (got = enet_host_service(host_, &event, 0)) > 0)
            if (!leaving)
                Handle(event);
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        if (!leaving)
        {
            RunCommands();
            Housekeeping();
        }
        if (stop_ && !leaving)
        {
            // Leave: the queued sends go out first, then each connection ends.
            RunCommands();
            leaving = true;
            leaveUntil = Clock::now() + std::chrono::milliseconds(kLeaveWaitMs);
            for (size_t i = 0; i < host_->peerCount; ++i)
            {
                ENetPeer* peer = &host_->peers[i];
                // disconnect_later lets the peer's queued packets go out before the disconnect. A
                // connection still being set up has nothing to finish and is reset without notice.
                if (peer->state == ENET_PEER_STATE_CONNECTED)
                    enet_peer_disconnect_later(peer, kPeerLeaving);
                else if (peer->state != ENET_PEER_STATE_DISCONNECTED)
                    enet_peer_reset(peer);
            }
        }
        if (leaving)
        {
            bool open = false;
            for (size_t i = 0; i < host_->peerCount; ++i)
                open |= host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED;
            // Ends as soon as all peers have confirmed, or after 300 ms if one does not answer.
            if (!open || Clock::now() >= leaveUntil) break;
        }
        // Sends what this round queued now; without it those packets would wait for the next
        // service call.
        enet_host_flush(host_);
        pollfd fds[2] = {{host_->socket, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (poll(fds, 2, kServiceIntervalMs) > 0 && (fds[1].revents & POLLIN))
        {
            uint64_t count;
            if (read(wake_, &count, sizeof count) < 0)
            {
                // Nothing to drain: another wake-up read it.
            }
        }
    }
    enet_host_flush(host_);
}

void pl_PeerSession::Handle(ENetEvent& event)
{
    switch (event.type)
    {
    case ENET_EVENT_TYPE_CONNECT: HandleConnect(event.peer); break;
    case ENET_EVENT_TYPE_DISCONNECT: HandleDisconnect(event.peer, event.data); break;
    case ENET_EVENT_TYPE_RECEIVE:
        if (hosting_)
            HandleAtHost(event.peer, event.packet, event.channelID);
        else
            HandleAtJoiner(event.peer, event.packet);
        // Relaying gives the packet to ENet, which counts a reference for each peer and frees it
        // after the last send. At 0 nobody took it, so it is destroyed here.
        if (event.packet->referenceCount == 0) enet_packet_destroy(event.packet);
        break;
    default: break;
    }
}

void pl_PeerSession::HandleConnect(ENetPeer* peer)
{
    // ENet reports a connect for outgoing and incoming connections alike; comparing with hostPeer_
    // tells them apart.
    enet_peer_timeout(peer, 0, kPeerTimeoutMs, kPeerTimeoutMs);
    if (peer == hostPeer_)
    {
        // Our own connection to the host: introduce ourselves (with our id after a migration).
        pl_Hello hello;
        std::memcpy(hello.application, application_, 16);
        hello.version = kPeerProtocolVersion;
        hello.id = migrating_ ? uint32_t(localId_) : 0;
        hello.name = name_;
        SendFrame(peer, pl_MakeHello(migrating_ ? pl_FrameType::Migrate : pl_FrameType::Hello, hello));
        return;
    }
    if (!hosting_)
    {
        // Only a host takes connections; a joiner talks to its host alone.
        enet_peer_disconnect_now(peer, kPeerNotHosting);
        return;
    }
    // ENet reuses its peer slots, so a Link left on this one is freed before the new one takes its
    // place.
    FreeLink(peer);
    auto* link = new Link;
    link->since = Clock::now();
    peer->data = link;
}

void pl_PeerSession::HandleDisconnect(ENetPeer* peer, uint32_t reason)
{
    Link* link = LinkOf(peer);
    // Copied first, as FreeLink deletes the Link. It is 0 for peers that were refused or kicked,
    // whose Links are already gone, so a player is not removed twice.
    const uint32_t id = link ? link->id : 0;
    FreeLink(peer);
    if (peer == hostPeer_)
    {
        hostPeer_ = nullptr;
        {
            std::lock_guard<std::mutex> lock(joinMutex_);
            // A failed first join is reported by Connect's return value, not by
            // OnSessionTerminated.
            if (join_ == Join::kWaiting)
            {
                join_ = Join::kFailed;
                joinChanged_.notify_all();
                return;
            }
        }
        HostLost(reason);
        return;
    }
    if (hosting_ && id != 0) RemovePlayer(id, true);
}

// Decides between three outcomes: ask the new host again, end the session, or start a migration. A
// loss during a migration that is not retried ends the session, so there is no second migration on
// top of the first.
void pl_PeerSession::HostLost(uint32_t reason)
{
    const uint32_t oldHost = hostId_;
    if (migrating_ && reason == kPeerNotHosting && Clock::now() < migrateUntil_)
    {
        // The new host has not yet seen the old one go: ask again until it has.
        ENetAddress address{};
        address.host = migrateIp_;
        address.port = migratePort_;
        hostPeer_ = enet_host_connect(host_, &address, 2, 0);
        if (hostPeer_) return;
    }
    // With these reasons the host turned this player away on purpose and is still running, so even
    // a session that migrates ends for this player.
    const bool gone = reason == kPeerKicked || reason == kPeerNameRefused ||
                      reason == kPeerWrongApplication || reason == kPeerSessionFull ||
                      reason == kPeerNotHosting;
    if (!migrate_ || gone || migrating_)
    {
        connected_ = false;
        migrating_ = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            roster_.clear();
        }
        events_.OnSessionTerminated(reason == kPeerKicked);
        return;
    }
    // The session moves: the lowest remaining id hosts.
    RemovePlayer(oldHost, false);
    // No votes are exchanged: players with the same roster reach the same answer. With 1, 2, 3 and
    // 5 in the session and 1 gone, 2 hosts and the others connect to it.
    uint32_t next = 0;
    uint32_t ip = 0;
    uint16_t port = 0;
    std::vector<uint32_t> others;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Player& p : roster_)
            if (next == 0 || p.id < next) next = p.id, ip = p.ip, port = p.port;
        for (Player& p : roster_)
        {
            // The old connections mean nothing to the new host; HandleHello fills in the peer as
            // each player reconnects.
            p.peer = nullptr;
            if (p.id != localId_) others.push_back(p.id);
        }
    }
    hostId_ = next;
    if (next == localId_)
    {
        hosting_ = true;
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(kPeerTimeoutMs);
        // The others stay in the roster for 5 seconds while they reconnect; Housekeeping removes
        // those who do not.
        for (uint32_t id : others)
            awaited_[id] = until;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // New ids must not clash with players still in the roster: with 2, 3 and 5 left, the
            // next joiner gets 6.
            nextId_ = 1;
            for (const Player& p : roster_)
                nextId_ = std::max(nextId_, p.id + 1);
        }
        events_.OnHostMigrated(next, true);
        return;
    }
    ENetAddress address{};
    // The address is kept in the members as well, for the retries at the top of this method.
    address.host = migrateIp_ = ip;
    address.port = migratePort_ = port;
    hostPeer_ = enet_host_connect(host_, &address, 2, 0);
    if (!hostPeer_)
    {
        connected_ = false;
        events_.OnSessionTerminated(false);
        return;
    }
    migrating_ = true;
    migrateUntil_ = Clock::now() + std::chrono::milliseconds(kPeerTimeoutMs);
    pl_Log("Peer session: the host left; joining the new host %u at %s", next, AddressText(ip, port).c_str());
}

// The Link goes first, so frames still arriving from this peer are ignored. The reason travels
// with the disconnect and reaches the other side's HandleDisconnect.
void pl_PeerSession::Refuse(ENetPeer* peer, uint32_t reason, const char* why)
{
    pl_Log("Peer session: connection from %s refused: %s",
           AddressText(peer->address.host, peer->address.port).c_str(), why);
    FreeLink(peer);
    enet_peer_disconnect(peer, reason);
}

void pl_PeerSession::HandleAtHost(ENetPeer* peer, ENetPacket* packet, uint8_t channel)
{
    Link* link = LinkOf(peer);
    pl_FrameHeader header;
    if (!link) return; // a connection being ended
    if (!pl_ReadFrameHeader(packet->data, packet->dataLength, header))
    {
        if (!link->warned)
            pl_Log("Peer session: a damaged frame (%zu bytes) from player %u dropped", packet->dataLength,
                   link->id);
        link->warned = true;
        return;
    }
    // The handshake comes first: whatever the outcome, this frame is never relayed.
    if (link->id == 0)
    {
        if (header.type == pl_FrameType::Hello || header.type == pl_FrameType::Migrate)
            HandleHello(peer, packet->data, packet->dataLength, header.type == pl_FrameType::Migrate);
        else
            Refuse(peer, kPeerNoHello, "it spoke before its hello");
        return;
    }
    // After the hello a joiner may send messages only, under its own id, and with at least the
    // 4-byte kind. This keeps a player from speaking for another or sending control frames of its
    // own.
    if (header.type != pl_FrameType::Message || header.sender != link->id ||
        packet->dataLength < kFrameHeaderBytes + 4)
    {
        if (!link->warned)
            pl_Log("Peer session: a frame of type %u claiming sender %u from player %u dropped",
                   unsigned(header.type), header.sender, link->id);
        link->warned = true;
        return;
    }
    Route(packet, channel, link->id, header.target, peer);
}

// Admits a new player or takes back one that migrated. The checks run under mutex_ and leave their
// result in why, so that refusing and sending happen after the lock is released.
void pl_PeerSession::HandleHello(ENetPeer* peer, const uint8_t* data, size_t size, bool migrating)
{
    pl_Hello hello;
    if (!pl_ReadHello(data, size, hello)) return Refuse(peer, kPeerNameRefused, "a damaged hello");
    if (std::memcmp(hello.application, application_, 16) != 0 || hello.version != kPeerProtocolVersion)
        return Refuse(peer, kPeerWrongApplication, "another application or protocol version");
    if (!pl_IsValidPlayerName(hello.name))
        return Refuse(peer, kPeerNameRefused, "an empty, too long or control-character name");
    // The address is the one the connection came from. A joiner listens on that same socket, so
    // the others can use it to reach the player after a migration.
    pl_RosterEntry entry{0, peer->address.host, peer->address.port, hello.name};
    const char* why = nullptr;
    uint32_t reason = kPeerNameRefused;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (migrating)
        {
            // A returning player must be awaited, in the roster and under the same name; it then
            // keeps its old id. Erasing the awaited entry stops a second claim to that id.
            auto waited = awaited_.find(hello.id);
            auto p = std::find_if(roster_.begin(), roster_.end(),
                                  [&](const Player& x) { return x.id == hello.id; });
            if (waited == awaited_.end() || p == roster_.end() || p->name != hello.name)
                why = "a migrating player this host does not wait for";
            else
            {
                awaited_.erase(waited);
                p->peer = peer;
                p->ip = entry.ip;
                p->port = entry.port;
                entry.id = p->id;
            }
        }
        else if (std::any_of(roster_.begin(), roster_.end(),
                             [&](const Player& x)
                             { return pl_CompareNoCase(x.name.c_str(), hello.name.c_str()) == 0; }))
            why = "the name is taken";
        else if (roster_.size() >= kMaxPlayers)
            why = "the session is full", reason = kPeerSessionFull;
        else
        {
            entry.id = nextId_++;
            roster_.push_back(Player{entry.id, entry.name, entry.ip, entry.port, peer});
        }
    }
    if (why) return Refuse(peer, reason, why);
    // From here on HandleAtHost accepts the player's messages.
    LinkOf(peer)->id = entry.id;
    pl_Welcome welcome;
    welcome.id = entry.id;
    welcome.flags = migrate_ ? kSessionMigrates : 0;
    {
        // Taken after the player was added, because HandleWelcome rejects a roster that lacks the
        // receiver's own id.
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Player& p : roster_)
            welcome.roster.push_back(pl_RosterEntry{p.id, p.ip, p.port, p.name});
    }
    SendFrame(peer, pl_MakeWelcome(localId_, welcome));
    // The others kept this player in their rosters through the migration, so there is nobody to
    // announce.
    if (migrating) return;
    BroadcastFrame(pl_MakeJoined(localId_, entry), peer);
    events_.OnPlayerCreated(entry.id, entry.name, false);
}

void pl_PeerSession::HandleAtJoiner(ENetPeer* peer, ENetPacket* packet)
{
    pl_FrameHeader header;
    // A joiner listens to its current host alone; frames from other peers are dropped.
    if (peer != hostPeer_ || !pl_ReadFrameHeader(packet->data, packet->dataLength, header)) return;
    const uint8_t* data = packet->data;
    const size_t size = packet->dataLength;
    switch (header.type)
    {
    case pl_FrameType::Welcome: HandleWelcome(data, size, header.sender); break;
    case pl_FrameType::Joined:
    {
        pl_RosterEntry e;
        if (!connected_ || !pl_ReadJoined(data, size, e)) break;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The break leaves the switch, so a player already known raises no second event.
            if (std::any_of(roster_.begin(), roster_.end(), [&](const Player& p) { return p.id == e.id; }))
                break;
            roster_.push_back(Player{e.id, e.name, e.ip, e.port, nullptr});
        }
        events_.OnPlayerCreated(e.id, e.name, false);
        break;
    }
    case pl_FrameType::Left:
    {
        uint32_t id = 0;
        if (connected_ && pl_ReadLeft(data, size, id) && id != localId_) RemovePlayer(id, false);
        break;
    }
    case pl_FrameType::Message:
    {
        // Messages can overtake the welcome, since the two channels are ordered separately; until
        // the joiner is connected and not migrating they are dropped.
        if (!connected_ || migrating_ || size < kFrameHeaderBytes + 4) break;
        if (header.target != 0 && header.target != localId_) break;
        // Valid names are never empty, so an empty answer means the sender is not in the roster.
        if (NameOf(header.sender).empty()) break; // the host relays only its players
        events_.OnReceive(header.sender, data + kFrameHeaderBytes, size - kFrameHeaderBytes);
        break;
    }
    default: break;
    }
}

void pl_PeerSession::HandleWelcome(const uint8_t* data, size_t size, uint32_t sender)
{
    pl_Welcome welcome;
    // Without its own entry the joiner would have no local player, so such a welcome is refused
    // and Connect keeps waiting.
    const bool ok = pl_ReadWelcome(data, size, welcome) &&
                    std::any_of(welcome.roster.begin(), welcome.roster.end(),
                                [&](const pl_RosterEntry& e) { return e.id == welcome.id; });
    if (!ok)
    {
        pl_Log("Peer session: a damaged welcome from the host");
        return;
    }
    if (migrating_)
    {
        // The new host's roster holds those who followed it; the others are gone.
        migrating_ = false;
        // Collected first and removed after the lock is released, because RemovePlayer locks
        // mutex_ itself.
        std::vector<uint32_t> gone;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const Player& p : roster_)
                if (std::none_of(welcome.roster.begin(), welcome.roster.end(),
                                 [&](const pl_RosterEntry& e) { return e.id == p.id; }))
                    gone.push_back(p.id);
        }
        for (uint32_t id : gone)
            RemovePlayer(id, false);
        events_.OnHostMigrated(sender, false);
        return;
    }
    // A repeated welcome outside a migration changes nothing.
    if (connected_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        roster_.clear();
        for (const pl_RosterEntry& e : welcome.roster)
            roster_.push_back(Player{e.id, e.name, e.ip, e.port, e.id == sender ? hostPeer_ : nullptr});
        // The host's own entry holds no address: it is the one we connected to.
        for (Player& p : roster_)
            if (p.id == sender) p.ip = hostPeer_->address.host, p.port = hostPeer_->address.port;
    }
    migrate_ = (welcome.flags & kSessionMigrates) != 0;
    localId_ = welcome.id;
    hostId_ = sender;
    // Set before the events, so a handler that calls Send while players are being announced is not
    // refused.
    connected_ = true;
    for (const pl_RosterEntry& e : welcome.roster)
        events_.OnPlayerCreated(e.id, e.name, e.id == welcome.id);
    // Last on purpose: Connect returns after this, when ids and roster are set and the events for
    // the whole roster have been raised.
    std::lock_guard<std::mutex> lock(joinMutex_);
    join_ = Join::kJoined;
    joinChanged_.notify_all();
}

// Works for any id: one not in the roster raises no event, so repeated removals report a player
// once. The event and the broadcast come after the lock is released, since both may need mutex_
// again.
void pl_PeerSession::RemovePlayer(uint32_t id, bool tellOthers)
{
    std::string name;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto p = std::find_if(roster_.begin(), roster_.end(), [id](const Player& x) { return x.id == id; });
        if (p == roster_.end()) return;
        name = p->name;
        roster_.erase(p);
    }
    awaited_.erase(id);
    if (tellOthers) BroadcastFrame(pl_MakeLeft(localId_, id), nullptr);
    events_.OnPlayerDestroyed(id, name, id == localId_);
}

// Takes one command at a time and runs it unlocked, because Route locks mutex_ and an event
// handler may queue another command.
void pl_PeerSession::RunCommands()
{
    for (;;)
    {
        Command c;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (commands_.empty()) return;
            c = commands_.front();
            commands_.pop_front();
        }
        if (c.kind == Command::kKick)
        {
            ENetPeer* peer = nullptr;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (const Player& p : roster_)
                    if (p.id == c.target) peer = p.peer;
            }
            // A player still awaited after a migration has no peer yet and is just taken off the
            // roster.
            if (peer)
            {
                // Without its Link the later disconnect event names no player, so the removal
                // below is the only one.
                FreeLink(peer);
                enet_peer_disconnect(peer, kPeerKicked);
            }
            RemovePlayer(c.target, true);
            continue;
        }
        Route(c.packet, c.channel, localId_, c.target, nullptr);
        if (c.packet->referenceCount == 0) enet_packet_destroy(c.packet);
    }
}

// Delivers a message here and passes it on. If joiner 2 sends to all, its own Route delivers to
// itself and sends one packet to the host; the host's Route delivers there and sends to the rest,
// skipping 2 through from.
void pl_PeerSession::Route(ENetPacket* packet, uint8_t channel, uint32_t sender, uint32_t target,
                           ENetPeer* from)
{
    const uint8_t* body = packet->data + kFrameHeaderBytes;
    const size_t bodySize = packet->dataLength - kFrameHeaderBytes;
    if (target == 0 || target == localId_) events_.OnReceive(sender, body, bodySize);
    if (target == localId_) return;
    if (!hosting_)
    {
        // The target stays in the frame header, so the host knows whom to relay to. During a
        // migration there is no host to take it and the message is dropped.
        if (hostPeer_ && !migrating_) enet_peer_send(hostPeer_, channel, packet);
        return;
    }
    // All receivers share the one packet, including its reliable flag, so relaying copies no
    // message bytes.
    std::vector<ENetPeer*> to;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Player& p : roster_)
            if (p.peer && p.peer != from && (target == 0 || p.id == target)) to.push_back(p.peer);
    }
    for (ENetPeer* peer : to)
        enet_peer_send(peer, channel, packet);
}

void pl_PeerSession::SendFrame(ENetPeer* peer, const std::vector<uint8_t>& frame)
{
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet takes the packet over only when the send succeeds; after a failure it is still ours to
    // destroy.
    if (packet && enet_peer_send(peer, kReliableChannel, packet) != 0) enet_packet_destroy(packet);
}

void pl_PeerSession::BroadcastFrame(const std::vector<uint8_t>& frame, ENetPeer* except)
{
    std::vector<ENetPeer*> to;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Player& p : roster_)
            if (p.peer && p.peer != except) to.push_back(p.peer);
    }
    for (ENetPeer* peer : to)
        SendFrame(peer, frame);
}

// Enforces the time limits that no ENet event reports. Runs once per round of the network loop, so
// they are checked at least about every 5 ms while the loop is free.
void pl_PeerSession::Housekeeping()
{
    const Clock::time_point now = Clock::now();
    if (hosting_)
    {
        // Connections that never said hello.
        const auto limit = std::chrono::milliseconds(uint32_t(helloTimeoutMs_));
        for (size_t i = 0; i < host_->peerCount; ++i)
        {
            ENetPeer* peer = &host_->peers[i];
            Link* link = LinkOf(peer);
            if (link && link->id == 0 && now - link->since > limit)
            {
                pl_Log("Peer session: a connection from %s sent no hello; dropped",
                       AddressText(peer->address.host, peer->address.port).c_str());
                FreeLink(peer);
                // disconnect_now raises no event on this side, which is fine as this connection
                // never became a player.
                enet_peer_disconnect_now(peer, kPeerNoHello);
            }
        }
        // Players that did not follow the migration.
        std::vector<uint32_t> late;
        // RemovePlayer erases from awaited_, which would break this loop, so the ids are gathered
        // first.
        for (const auto& [id, until] : awaited_)
            if (now >= until) late.push_back(id);
        for (uint32_t id : late)
            RemovePlayer(id, true);
    }
    else if (migrating_ && now >= migrateUntil_)
    {
        // A reset raises no disconnect event, so HostLost is called directly; with migrating_
        // still set and the time up, it ends the session.
        if (hostPeer_) enet_peer_reset(hostPeer_);
        hostPeer_ = nullptr;
        HostLost(0);
    }
}
