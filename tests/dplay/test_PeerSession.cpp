// The ENet peer session on 127.0.0.1: joining and ids, relaying, names, kicks, host migration, a
// fixed host's loss, and a hostile peer speaking bare ENet.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "dplay/PeerFrames.h"
#include "tests/dplay/PeerRecorder.h"
#include "win32/Bytes.h"

using namespace peertest;

namespace
{
// Runs real sessions against each other on loopback and checks what their recorders saw. Start
// builds a host and its joiners; a test then acts through S(i) and reads the outcome through E(i),
// where index i belongs to player id i + 1. Since events come in asynchronously, tests wait for
// one before they read state that depends on it. Hostile goes round pl_PeerSession and sends
// hand-made frames over plain ENet, while the PeerFrames test needs no connection. Within Peer,
// events must stay declared before session: it is built first and destroyed last, so the session
// never outlives its recorder.
struct Peer
{
    Recorder events;
    pl_PeerSession session{events, TestApplication()};
};

// Lays out a message as four bytes of kind followed by the payload. Message(1, "hi" plus a zero
// byte) is seven bytes long: 4 for the kind, 3 for the text. Callers append the '\0' as a char
// because a zero inside a plain literal would end the string there.
std::string Message(uint32_t kind, const std::string& payload)
{
    std::string m(4, '\0');
    pl_PutLe32(reinterpret_cast<uint8_t*>(m.data()), kind);
    return m + payload;
}

class PeerSessionTest : public ::testing::Test
{
protected:
    // A host and joiners named after their position, joined in order.
    void Start(int joiners, bool migrate = true)
    {
        peers_.push_back(std::make_unique<Peer>());
        ASSERT_TRUE(peers_[0]->session.Host("Host", 0, migrate));
        // Host was given port 0, so the port the joiners need has to be read back from the
        // session.
        port_ = peers_[0]->session.Port();
        ASSERT_NE(port_, 0);
        // Each Connect must succeed before the next begins, which fixes the join order. Names
        // follow the ids: i = 0 joins as "P2" and is player 2.
        for (int i = 0; i < joiners; ++i)
        {
            peers_.push_back(std::make_unique<Peer>());
            ASSERT_TRUE(peers_.back()->session.Connect("127.0.0.1", port_, "P" + std::to_string(i + 2)));
        }
        // With 3 joiners each of the 4 recorders must hold 4 creations. Without this wait a test
        // could read a roster that the last joiner has not reached yet.
        const int n = joiners + 1;
        for (auto& p : peers_)
            ASSERT_TRUE(p->events.WaitCount(Event::kCreated, n));
    }
    // Takes the position, not the player id: S(2) is player 3.
    pl_PeerSession& S(int i) { return peers_[i]->session; }
    Recorder& E(int i) { return peers_[i]->events; }

    // Held by pointer because a Peer cannot move: its Recorder contains a mutex, and its session
    // was constructed with a reference to that Recorder.
    std::vector<std::unique_ptr<Peer>> peers_;
    uint16_t port_ = 0;
};

TEST_F(PeerSessionTest, JoinersGetIdsInJoinOrderAndEveryoneSeesEveryone)
{
    Start(3);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(S(i).LocalId(), uint32_t(i + 1));
        EXPECT_EQ(S(i).HostId(), 1u);
        EXPECT_EQ(S(i).Hosting(), i == 0);
        EXPECT_EQ(S(i).Players().size(), 4u);
        // Each posts one creation per player, itself included and marked local.
        int local = 0;
        // Adds 1 for a local creation with the player's own id and 100 for one with another id.
        // Only a single correct one gives 1; a duplicate gives 2, and a stray local mark gives
        // 101.
        for (const Event& e : E(i).Events())
            if (e.kind == Event::kCreated && e.flag) local += e.id == S(i).LocalId() ? 1 : 100;
        EXPECT_EQ(local, 1) << i;
    }
}

TEST_F(PeerSessionTest, SendsToAllReachEveryoneAndTheSenderTargetedOnlyTheTarget)
{
    Start(3);
    const std::string all = Message(1, std::string("hi") + '\0');
    // Target 0 means everyone, so index 2, the sender, must get its own message back as well.
    ASSERT_TRUE(S(2).Send(0, all.data(), all.size(), true));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(E(i).WaitReceived(all)) << i;
    const std::string one = Message(10, "to four");
    ASSERT_TRUE(S(1).Send(4, one.data(), one.size(), true)); // joiner to joiner, through the host
    EXPECT_TRUE(E(3).WaitReceived(one));
    // An absence cannot be waited for, so a wrongly relayed copy gets 100 ms to turn up before the
    // counts are checked for zero.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i : {0, 1, 2})
        EXPECT_EQ(E(i).Count(Event::kReceived, one, false), 0) << i;
    // The host stamps the sender: player 4 sees player 2 as the sender.
    for (const Event& e : E(3).Events())
        if (e.kind == Event::kReceived && e.text == one)
        {
            EXPECT_EQ(e.id, 2u);
        }
    // Unreliable sequenced sends arrive on loopback too.
    const std::string fast = Message(4, std::string(60, 'x'));
    ASSERT_TRUE(S(0).Send(0, fast.data(), fast.size(), false));
    EXPECT_TRUE(E(3).WaitReceived(fast));
}

TEST_F(PeerSessionTest, SendsFromTwoThreadsAtOnceAllArrive)
{
    Start(1);
    // Nothing is refused for being concurrent: every send is queued to the network thread.
    auto sendMany = [&](int from, char tag)
    {
        for (int i = 0; i < 500; ++i)
        {
            const std::string m = Message(10, std::string(1, tag) + std::to_string(i));
            ASSERT_TRUE(S(from).Send(0, m.data(), m.size(), true));
        }
    };
    std::thread a(sendMany, 0, 'a'), b(sendMany, 0, 'b');
    a.join();
    b.join();
    EXPECT_TRUE(E(1).WaitCount(Event::kReceived, 1000));
}

TEST_F(PeerSessionTest, TheHostRefusesBadNamesAndAFullSession)
{
    Start(1);
    const struct
    {
        std::string name;
        bool joins;
    } cases[] = {
        {"p2", false},                     // taken, in another case
        {"", false},                       // empty
        {std::string(128, 'a'), false},    // over 127 bytes
        {std::string(127, 'b'), true},     // the longest
        {"tab\there", false},              // control character
        {"../x/y", true},                  // a name, not a path: nothing uses it as one
        {std::string("del\x7f", 4), false} // DEL
    };
    // Keeps the accepted peers connected until the player count at the end is taken.
    std::vector<std::unique_ptr<Peer>> extra;
    for (const auto& c : cases)
    {
        extra.push_back(std::make_unique<Peer>());
        EXPECT_EQ(extra.back()->session.Connect("127.0.0.1", port_, c.name, 2000), c.joins) << c.name;
    }
    // Host and P2 from Start, plus the two accepted cases, the 127-byte name and "../x/y".
    EXPECT_EQ(S(0).Players().size(), 4u);
}

TEST_F(PeerSessionTest, SixtyFourPlayersAtMost)
{
    Start(0);
    std::vector<std::unique_ptr<Peer>> joiners;
    // The host takes one of the 64 places, so 63 joiners fill the session and the next one must be
    // refused. They stay alive in the vector, or places would become free again.
    for (int i = 0; i < 63; ++i)
    {
        joiners.push_back(std::make_unique<Peer>());
        ASSERT_TRUE(joiners.back()->session.Connect("127.0.0.1", port_, "J" + std::to_string(i)));
    }
    Peer late;
    EXPECT_FALSE(late.session.Connect("127.0.0.1", port_, "Late", 2000));
    EXPECT_EQ(S(0).Players().size(), 64u);
}

TEST_F(PeerSessionTest, OnlyTheHostKicks)
{
    Start(3);
    // Index 1 is player 2, an ordinary joiner, so its request must fail although player 3 exists.
    EXPECT_FALSE(S(1).Kick(3));
    EXPECT_FALSE(S(0).Kick(1)); // itself
    EXPECT_FALSE(S(0).Kick(9)); // unknown
    ASSERT_TRUE(S(0).Kick(3));
    // This wait has to come before Events().back(), which needs a non-empty list and expects the
    // termination to be the newest event.
    EXPECT_TRUE(E(2).WaitCount(Event::kTerminated, 1));
    EXPECT_TRUE(E(2).Events().back().flag); // told it was kicked
    for (int i : {0, 1, 3})
        EXPECT_TRUE(E(i).WaitCount(Event::kDestroyed, 1)) << i;
    EXPECT_FALSE(S(2).Connected());
    EXPECT_EQ(S(1).Players().size(), 3u);
    // Being kicked ends the session for that player; it must not be taken for the loss of the
    // host.
    EXPECT_EQ(E(2).Count(Event::kMigrated), 0);
}

TEST_F(PeerSessionTest, WhenTheHostLeavesTheLowestIdHosts)
{
    Start(3);
    // Player 1 goes, leaving ids 2, 3 and 4, so index 1 has to become the host.
    S(0).Close();
    for (int i : {1, 2, 3})
    {
        ASSERT_TRUE(E(i).WaitCount(Event::kMigrated, 1)) << i;
        EXPECT_EQ(S(i).HostId(), 2u);
        EXPECT_EQ(S(i).Hosting(), i == 1) << i;
        // Read without a wait of its own: the old host's destruction must already be recorded when
        // the migration is reported, and exactly once.
        EXPECT_EQ(E(i).Count(Event::kDestroyed), 1);
    }
    // The session goes on through the new host.
    const std::string text = Message(1, std::string("after") + '\0');
    ASSERT_TRUE(S(2).Send(0, text.data(), text.size(), true));
    EXPECT_TRUE(E(1).WaitReceived(text));
    EXPECT_TRUE(E(3).WaitReceived(text));
    // And takes players again.
    Peer late;
    // The new host is reached at its own port; port_ still holds that of the host that left.
    ASSERT_TRUE(late.session.Connect("127.0.0.1", S(1).Port(), "Late"));
    // Ids 1 to 4 have been given out, and the 1 of the departed host is not used again.
    EXPECT_EQ(late.session.LocalId(), 5u);
    // Four creations date from Start; the fifth is Late.
    EXPECT_TRUE(E(3).WaitCount(Event::kCreated, 5));
}

TEST_F(PeerSessionTest, AFixedHostLostEndsTheSessionAndTakesThePlayersBack)
{
    Start(2, false);
    S(0).Close();
    for (int i : {1, 2})
    {
        ASSERT_TRUE(E(i).WaitCount(Event::kTerminated, 1)) << i;
        // False because the host was lost; a kick would set it.
        EXPECT_FALSE(E(i).Events().back().flag);
        EXPECT_EQ(E(i).Count(Event::kMigrated), 0);
        EXPECT_FALSE(S(i).Connected());
    }
    // The same session objects are used again after their session ended, on the old port. Ids
    // start over, so the first to rejoin is player 2. The recorders still hold the events of the
    // first session, so a count here would include those.
    ASSERT_TRUE(S(0).Host("Host", port_, false));
    EXPECT_TRUE(S(1).Connect("127.0.0.1", port_, "P2"));
    EXPECT_EQ(S(1).LocalId(), 2u);
}

TEST(PeerFrames, ReadersRefuseDamagedFrames)
{
    pl_Hello hello;
    hello.version = kPeerProtocolVersion;
    hello.name = "Ann";
    const std::vector<uint8_t> frame = pl_MakeHello(pl_FrameType::Hello, hello);
    pl_Hello back;
    ASSERT_TRUE(pl_ReadHello(frame.data(), frame.size(), back));
    EXPECT_EQ(back.name, "Ann");
    // Tries every shorter length from 0 to size - 1, so a cut at any field must be noticed.
    for (size_t n = 0; n < frame.size(); ++n)
        EXPECT_FALSE(pl_ReadHello(frame.data(), n, back)) << n;
    // Replaces the last byte but keeps the length, so the refusal is due to the missing terminator
    // and not to a short frame.
    std::vector<uint8_t> unterminated(frame.begin(), frame.end() - 1);
    unterminated.push_back('x');
    EXPECT_FALSE(pl_ReadHello(unterminated.data(), unterminated.size(), back));

    pl_Welcome w;
    w.id = 2;
    w.roster = {{1, 0, 5, "Host"}, {2, 0x0100007f, 6, "Ann"}};
    std::vector<uint8_t> wf = pl_MakeWelcome(1, w);
    pl_Welcome wb;
    ASSERT_TRUE(pl_ReadWelcome(wf.data(), wf.size(), wb));
    EXPECT_EQ(wb.roster.size(), 2u);
    EXPECT_EQ(wb.roster[1].port, 6);
    // The frame still carries two roster entries, so the reader must refuse the count rather than
    // follow it past the end.
    pl_PutLe32(wf.data() + kFrameHeaderBytes + 5, 0x7fffffff); // a huge count
    EXPECT_FALSE(pl_ReadWelcome(wf.data(), wf.size(), wb));
    pl_FrameHeader h;
    const uint8_t unknown[9] = {9, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(pl_ReadFrameHeader(unknown, sizeof unknown, h));
}

// A peer written on bare ENet, speaking the wire format by hand.
class Hostile
{
public:
    explicit Hostile(uint16_t port)
    {
        // A client host with one outgoing peer and two channels. enet_host_connect only starts the
        // handshake; it is completed by the service calls in WaitConnected, so call that before
        // Send.
        host_ = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress a{};
        enet_address_set_host(&a, "127.0.0.1");
        a.port = port;
        peer_ = enet_host_connect(host_, &a, 2, 0);
    }
    // Frees peer_ along with the host, without telling the other side.
    ~Hostile() { enet_host_destroy(host_); }
    bool WaitConnected()
    {
        ENetEvent e;
        // Up to 200 rounds of 10 ms, about two seconds.
        for (int i = 0; i < 200; ++i)
            if (enet_host_service(host_, &e, 10) > 0 && e.type == ENET_EVENT_TYPE_CONNECT) return true;
        return false;
    }
    void Send(const std::vector<uint8_t>& bytes)
    {
        // ENet copies the bytes, so the vector may be a temporary. Everything goes reliably on
        // channel 0 and thus arrives in the order sent; the flush puts it on the wire without
        // waiting for a service call.
        enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host_);
    }
    // Services for a while; true when the host ended the connection.
    bool Disconnected(int milliseconds)
    {
        ENetEvent e;
        // Counts 10 ms per round, however many events the inner loop handles, so the real time can
        // be longer. Received packets belong to the caller and are destroyed here.
        for (int waited = 0; waited < milliseconds; waited += 10)
            while (enet_host_service(host_, &e, 10) > 0)
            {
                if (e.type == ENET_EVENT_TYPE_DISCONNECT) return true;
                if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
            }
        return false;
    }
    // Sends a valid hello and returns the id from the first frame that reads as a welcome,
    // skipping others. Gives 0, which is no player's id, after about three seconds without one.
    uint32_t Join(const std::string& name)
    {
        pl_Hello hello;
        std::memcpy(hello.application, TestApplication(), 16);
        hello.version = kPeerProtocolVersion;
        hello.name = name;
        Send(pl_MakeHello(pl_FrameType::Hello, hello));
        ENetEvent e;
        for (int i = 0; i < 300; ++i)
            if (enet_host_service(host_, &e, 10) > 0 && e.type == ENET_EVENT_TYPE_RECEIVE)
            {
                pl_Welcome w;
                const bool ok = pl_ReadWelcome(e.packet->data, e.packet->dataLength, w);
                enet_packet_destroy(e.packet);
                if (ok) return w.id;
            }
        return 0;
    }

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

TEST_F(PeerSessionTest, AHostilePeerIsDroppedOrIgnored)
{
    Start(1);
    S(0).SetHelloTimeout(300);
    {
        // Silent connections are dropped after the hello time.
        std::vector<std::unique_ptr<Hostile>> silent;
        for (int i = 0; i < 20; ++i)
            silent.push_back(std::make_unique<Hostile>(port_));
        for (auto& h : silent)
            ASSERT_TRUE(h->WaitConnected());
        // A Hostile has no thread of its own: it learns of the drop only when its turn comes to be
        // serviced here.
        for (auto& h : silent)
            EXPECT_TRUE(h->Disconnected(3000));
    }
    {
        // Another application's hello.
        Hostile h(port_);
        ASSERT_TRUE(h.WaitConnected());
        // Unlike Join, this leaves the application field unset while version and name are good, so
        // the application is what the host must object to.
        pl_Hello hello;
        hello.version = kPeerProtocolVersion;
        hello.name = "Other";
        h.Send(pl_MakeHello(pl_FrameType::Hello, hello));
        EXPECT_TRUE(h.Disconnected(3000));
    }
    Hostile h(port_);
    ASSERT_TRUE(h.WaitConnected());
    const uint32_t id = h.Join("Eve");
    // Host and P2 hold 1 and 2, so the connections dropped above have used up no ids.
    ASSERT_EQ(id, 3u);
    // A forged sender, a short frame, a frame with only a header, a control frame: nothing arrives.
    std::vector<uint8_t> forged = pl_FrameStart(pl_FrameType::Message, 1, 0);
    const std::string body = Message(1, std::string("forged") + '\0');
    forged.insert(forged.end(), body.begin(), body.end());
    h.Send(forged);
    h.Send({1, 2, 3});
    h.Send(pl_FrameStart(pl_FrameType::Message, id, 0));
    h.Send(pl_MakeLeft(id, 1));
    // Sent last on the same ordered channel, so once it arrives the host has already dealt with
    // the bad frames. That is why the zero counts below need no sleep.
    std::vector<uint8_t> honest = pl_FrameStart(pl_FrameType::Message, id, 0);
    const std::string last = Message(1, std::string("honest") + '\0');
    honest.insert(honest.end(), last.begin(), last.end());
    h.Send(honest);
    EXPECT_TRUE(E(1).WaitReceived(last));
    EXPECT_EQ(E(1).Count(Event::kReceived, body, false), 0);
    EXPECT_EQ(E(0).Count(Event::kReceived, body, false), 0);
    EXPECT_EQ(E(1).Count(Event::kDestroyed), 0); // the forged Left changed nothing
    // Host, P2 and Eve: the bad frames were ignored and did not cost Eve her place.
    EXPECT_EQ(S(0).Players().size(), 3u);
}
} // namespace
