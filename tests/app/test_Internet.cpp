// CInternet on 127.0.0.1 (a host and three joiners in one process, real ENet): what each posts to
// its UI thread, the camera throttle on the scripted clock, the scene transfer, the checks on sizes
// and senders, kicks and the host leaving.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <fstream>
#include <memory>
#include <mutex>

#include "app/Internet.h"
#include "app/PlenwickApp.h"
#include "foundation/AppContext.h"
#include "foundation/Package.h"
#include "scene/SceneMgr.h"
#include "scene/Views.h"
#include "foundation/Utility.h"
#include "win32/Bytes.h"
#include "win32/Time.h"

namespace
{
// Keeps copies of both payloads, since the callback frees them before it returns. The first
// payload is held as raw bytes, terminators and length blocks included, the second as text, and
// flags come from the first.
struct Posted
{
    UINT message = 0;
    std::string first, second;
    uint32_t flags = 0;
};

// One player: its CInternet, whose thread messages land here instead of a UI thread.
class Player
{
public:
    Player()
    {
        // Port 0 lets the system pick a free port, so several hosts can run in one process.
        // Joiners learn the number from ListeningPort() once the session is hosted.
        net.port = 0;
        // The callback takes over both payloads: it copies what the tests need, then frees each
        // one. It can run while the test thread reads posted_, hence the lock around the push.
        net.post = [this](UINT message, WPARAM w, LPARAM l)
        {
            Posted p;
            p.message = message;
            // A null payload leaves the fields at their defaults. The comma keeps both assignments
            // under the one if.
            if (auto* a = reinterpret_cast<vn_NetPayload*>(w))
                p.first.assign(a->bytes.begin(), a->bytes.end()), p.flags = a->flags;
            if (auto* b = reinterpret_cast<vn_NetPayload*>(l)) p.second = b->Text();
            qk_FreeNetPayload(w);
            qk_FreeNetPayload(uintptr_t(l));
            // Counted as taken before the message is stored, so a test that sees a message in
            // posted_ knows it no longer weighs on the cap on waiting messages. With take false
            // the count only grows.
            if (take) net.MessageTaken();
            std::lock_guard<std::mutex> lock(mutex_);
            posted_.push_back(std::move(p));
            changed_.notify_all();
            return true;
        };
    }
    // Closes while the mutex, the condition variable and the list still exist. net is declared
    // before them and so is destroyed after them; a callback arriving in between would touch dead
    // members.
    ~Player() { net.Close(); }
    // Returns every message of this kind since the player was made, not just new ones, so count
    // must include the earlier ones. After a timeout it returns what there is, perhaps fewer than
    // count, and callers must check the size.
    std::vector<Posted> Wait(UINT message, size_t count, int milliseconds = 8000)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                          [&] { return Of(message).size() >= count; });
        return Of(message);
    }
    // Does not wait. To show that something did not arrive, call it after Settle() or after a
    // message that was sent later.
    std::vector<Posted> Now(UINT message)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return Of(message);
    }
    CInternet net;
    bool take = true; // false: this player's UI thread takes nothing out

private:
    // The caller must hold mutex_. The predicate in Wait does, because wait_for holds the lock
    // again whenever it evaluates it.
    std::vector<Posted> Of(UINT message) const
    {
        std::vector<Posted> out;
        for (const Posted& p : posted_)
            if (p.message == message) out.push_back(p);
        return out;
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Posted> posted_;
};

// Text payloads travel with their terminating zero, and the message check refuses them without it.
// Z("abc") is 4 bytes long.
std::string Z(const std::string& s)
{
    return s + '\0';
}

// A camera state that makes sense (a view of the origin from -10 on z), with a view index.
void SensibleCameraState(uint8_t* out, int32_t viewIndex)
{
    vn_CameraMessage m;
    m.fieldOfView = 0.8f;
    m.eye = D3DXVECTOR3(0, 0, -10);
    m.up = D3DXVECTOR3(0, 1, 0);
    m.nearPlane = 1.0f, m.farPlane = 1000.0f, m.perspective = 1, m.viewHeight = 1.0f;
    m.viewIndex = viewIndex;
    qk_EncodeCameraMessage(m, out);
}

// Index i is player number i + 1: p_[0] is "Host" with number 1, and p_[2] is "P3" with number 3.
// The numbers follow from the joiners connecting one after the other in SetUp.
class InternetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // All four players log to this one stream, so a line that each of three players writes is
        // found three times. A tmpfile is deleted when it is closed.
        log_ = tmpfile();
        qk_SetLogStream(log_);
        for (int i = 0; i < 4; ++i)
            p_.push_back(std::make_unique<Player>());
        // The host must be up before its port can be asked for and put in the joiners' address.
        ASSERT_TRUE(p_[0]->net.HostSession("Host"));
        const std::string at = "127.0.0.1:" + std::to_string(p_[0]->net.ListeningPort());
        for (int i = 1; i < 4; ++i)
            ASSERT_TRUE(p_[i]->net.ConnectToHost(at.c_str(), ("P" + std::to_string(i + 1)).c_str()));
        // A test may start only when all four know each other; otherwise a message by name or to
        // everyone could be sent before its target is known. The count is exact, so a join posted
        // twice fails here.
        for (auto& p : p_)
            ASSERT_EQ(p->Wait(CPlenwickApp::kMsgNetPlayerJoined, 4).size(), 4u);
    }
    void TearDown() override
    {
        // The players go first because they can log until they are closed. The stream is then
        // detached before fclose, so nothing writes to a closed file.
        p_.clear();
        pl_SetScriptedClock(false);
        qk_SetLogStream(nullptr);
        fclose(log_);
    }
    // Returns the whole log so far. The flush and rewind are needed to switch from writing to
    // reading, and reading to the end leaves the position where later lines are appended.
    std::string Log()
    {
        fflush(log_);
        rewind(log_);
        std::string text;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, log_)) > 0)
            text.append(buffer, n);
        return text;
    }
    CInternet& N(int i) { return p_[i]->net; }
    // Waits in real time, which the scripted clock does not affect, to give a message that must
    // not come the chance to show up before its absence is checked.
    void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

    FILE* log_ = nullptr;
    std::vector<std::unique_ptr<Player>> p_;
};

TEST_F(InternetTest, EveryPlayerPostsEachJoinItselfIncluded)
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(N(i).playerCount, 4);
        std::vector<std::string> names;
        for (const Posted& p : p_[i]->Now(CPlenwickApp::kMsgNetPlayerJoined))
            names.push_back(p.second);
        EXPECT_NE(std::find(names.begin(), names.end(), i == 0 ? "Host" : "P" + std::to_string(i + 1)),
                  names.end());
    }
    // The lower-case name finds "P4": players are looked up without regard to case.
    EXPECT_EQ(N(2).FindPlayer("p4"), 4u);
    EXPECT_EQ(N(2).GetPlayerName(1), "Host");
    EXPECT_TRUE(N(2).IsLocalPlayer(3));
    EXPECT_FALSE(N(2).IsLocalPlayer(1));
}

TEST_F(InternetTest, ChatReachesTheSenderDataDoesNot)
{
    // With no name the chat goes to everyone, and the sender gets its own copy back like the
    // others.
    ASSERT_TRUE(N(1).SendChatMessage(nullptr, "hello"));
    for (int i = 0; i < 4; ++i)
    {
        const auto chat = p_[i]->Wait(CPlenwickApp::kMsgNetChat, 1);
        ASSERT_EQ(chat.size(), 1u) << i;
        EXPECT_EQ(chat[0].first, Z("hello"));
        EXPECT_EQ(chat[0].second, "P2");
        EXPECT_EQ(chat[0].flags, 0u); // not from the host
    }
    EXPECT_FALSE(N(1).SendChatMessage(nullptr, ""));
    uint8_t data[7] = {5, 0, 0, 0, 'a', 'b', 0};
    ASSERT_TRUE(N(0).SendNetMessage(VN_NET_DATA, data, sizeof data, nullptr, true));
    const auto got = p_[3]->Wait(CPlenwickApp::kMsgNetData, 1);
    ASSERT_EQ(got.size(), 1u);
    // The length block: n, then the payload.
    ASSERT_EQ(got[0].first.size(), 4 + sizeof data);
    EXPECT_EQ(pl_Le32(reinterpret_cast<const uint8_t*>(got[0].first.data())), sizeof data);
    EXPECT_EQ(got[0].flags, CPlenwickApp::kFromSessionHost);
    // The host sent the data itself. It gets time to receive a copy, so that the empty list below
    // means something.
    Settle();
    EXPECT_TRUE(p_[0]->Now(CPlenwickApp::kMsgNetData).empty());
    // An unknown player: nothing sent.
    EXPECT_FALSE(N(0).SendNetMessage(VN_NET_DATA, data, sizeof data, "Nobody", true));
}

TEST_F(InternetTest, CameraViewsOfTheWrongSizeAreIgnored)
{
    vn_CameraView view;
    std::strcpy(view.name, "P2");
    view.fovMultiplier = 50.0f; // beyond its control's range
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&view);
    // 127 and 129 bytes enclose the right payload size of 128. Both sends succeed, since the size
    // is judged by the receiver, and only the third view may be posted.
    ASSERT_TRUE(N(0).SendNetMessage(VN_NET_CAMERA_VIEW, bytes, 127, "P2", true));
    std::vector<uint8_t> long_(bytes, bytes + 128);
    long_.push_back(0);
    ASSERT_TRUE(N(0).SendNetMessage(VN_NET_CAMERA_VIEW, long_.data(), 129, "P2", true));
    ASSERT_TRUE(N(0).SendNetMessage(VN_NET_CAMERA_VIEW, bytes, 128, "P2", true));
    const auto got = p_[1]->Wait(CPlenwickApp::kMsgNetCameraView, 1);
    Settle();
    ASSERT_EQ(p_[1]->Now(CPlenwickApp::kMsgNetCameraView).size(), 1u);
    vn_CameraView back;
    back.FromBytes(got[0].first.data());
    EXPECT_STREQ(back.name, "P2");
    // The 50 that was sent comes back as 20, the upper end of the range.
    EXPECT_EQ(back.fovMultiplier, 20.0f);
    // The 132 bytes in the log are the 4-byte kind plus the 128-byte view.
    EXPECT_NE(Log().find("a camera view not of 132 bytes"), std::string::npos);
}

TEST_F(InternetTest, TheThrottleKeepsTheNewestCameraStateForTimer2010)
{
    // On the scripted clock, a goes out at 5000, b at 5010 is kept, c at 5020 takes its place, and
    // at 5520 the kept c is sent. A false from SendNetMessage here means kept for later, not lost.
    pl_SetScriptedClock(true, 5000);
    uint8_t a[60] = {}, b[60] = {}, c[60] = {};
    SensibleCameraState(a, 1), SensibleCameraState(b, 2), SensibleCameraState(c, 3);
    EXPECT_TRUE(N(0).SendNetMessage(VN_NET_CAMERA_STATE, a, 60, nullptr, false));
    pl_AdvanceScriptedClock(10);
    EXPECT_FALSE(N(0).SendNetMessage(VN_NET_CAMERA_STATE, b, 60, nullptr, false));
    pl_AdvanceScriptedClock(10);
    EXPECT_FALSE(N(0).SendNetMessage(VN_NET_CAMERA_STATE, c, 60, nullptr, false)); // replaces b
    Settle();
    EXPECT_EQ(p_[2]->Now(CPlenwickApp::kMsgNetCameraState).size(), 1u);
    pl_AdvanceScriptedClock(500);
    EXPECT_TRUE(N(0).SendKeptMessage());  // what the timer does
    EXPECT_FALSE(N(0).SendKeptMessage()); // nothing kept any more
    const auto got = p_[2]->Wait(CPlenwickApp::kMsgNetCameraState, 2);
    ASSERT_EQ(got.size(), 2u);
    // The view index lies at offset 56 of the encoded state, so its low byte tells which state
    // arrived: 1 for a, then 3 for c. The 2 of b must not appear.
    EXPECT_EQ(uint8_t(got[0].first[56]), 1);
    EXPECT_EQ(uint8_t(got[1].first[56]), 3);
    // A send after the throttle time forgets an older kept one.
    pl_AdvanceScriptedClock(10);
    // At 5530 only 10 ms have passed since the kept c went out, so sending a kept message restarts
    // the throttle too. At 5590 the throttle time is over and c is sent directly.
    EXPECT_FALSE(N(0).SendNetMessage(VN_NET_CAMERA_STATE, b, 60, nullptr, false));
    pl_AdvanceScriptedClock(60);
    EXPECT_TRUE(N(0).SendNetMessage(VN_NET_CAMERA_STATE, c, 60, nullptr, false));
    EXPECT_FALSE(N(0).SendKeptMessage());
    // Not-finite numbers are dropped on arrival.
    float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(a + 4, &nan, 4);
    pl_AdvanceScriptedClock(60);
    EXPECT_TRUE(N(0).SendNetMessage(VN_NET_CAMERA_STATE, a, 60, nullptr, false));
    Settle();
    // Still the three valid states: a, the kept c and the direct c. The sender accepted the state
    // with the NaN, but the receiver did not post it.
    EXPECT_EQ(p_[2]->Now(CPlenwickApp::kMsgNetCameraState).size(), 3u);
}

TEST_F(InternetTest, ASceneOf25000BytesTravelsAsStartThreeChunksAndEnd)
{
    const std::string path = testing::TempDir() + "/scene_for_transfer.tvx";
    // The factor 131 is odd, so the bytes run through all 256 values before repeating. 10000 is
    // not a multiple of 256, so chunks joined in the wrong order would not match.
    std::string bytes(25000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 131 + 7);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the transfer reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_TRUE(N(0).SendSceneToPlayer("P3", path));
    const auto start = p_[2]->Wait(CPlenwickApp::kMsgNetSceneName, 1);
    const auto end = p_[2]->Wait(CPlenwickApp::kMsgNetSceneEnd, 1);
    const auto chunks = p_[2]->Wait(CPlenwickApp::kMsgNetSceneChunk, 3);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].first, Z("scene_for_transfer.tvx")); // the file's name, not its path
    EXPECT_EQ(start[0].flags, CPlenwickApp::kFromSessionHost);
    ASSERT_EQ(chunks.size(), 3u);
    std::string joined;
    const size_t sizes[] = {10000, 10000, 5000};
    for (int i = 0; i < 3; ++i)
    {
        // Each chunk is posted as a 4-byte little-endian length followed by its data, which is why
        // joining starts at offset 4. 25000 bytes make 10000 + 10000 + 5000.
        const uint8_t* block = reinterpret_cast<const uint8_t*>(chunks[i].first.data());
        ASSERT_EQ(pl_Le32(block), sizes[i]);
        joined.append(chunks[i].first, 4, std::string::npos);
    }
    EXPECT_EQ(joined, bytes);
    EXPECT_EQ(end.size(), 1u);
    Settle();
    EXPECT_TRUE(p_[1]->Now(CPlenwickApp::kMsgNetSceneName).empty()); // to the target only
    // Alone, the host starts no transfer.
    Player alone;
    ASSERT_TRUE(alone.net.HostSession("Solo"));
    EXPECT_FALSE(alone.net.StartSceneTransfer("Solo"));
    std::remove(path.c_str());
}

namespace
{
// The host's open scene package for the transfers: one entry of bytes that do not compress.
class ScenePackage
{
public:
    // Writes the package, opens it again for reading and makes it the application's scene package,
    // which StartSceneTransfer sends. Only one can exist at a time, because the pointer is global.
    explicit ScenePackage(size_t bytes)
    {
        path = testing::TempDir() + "/transfer_" + std::to_string(bytes) + ".tvx";
        std::string data(bytes, '\0');
        // The fixed seed gives the same bytes on each run. The uint32_t arithmetic wraps by
        // definition, and the top byte of each step is used.
        uint32_t seed = 7;
        for (char& c : data)
            c = char((seed = seed * 1103515245u + 12345u) >> 24);
        CPackage writer;
        EXPECT_TRUE(writer.Open(path.c_str(), true));
        writer.storeUncompressed = true;
        EXPECT_TRUE(writer.AddEntry("Scene.bin", data.data(), int32_t(data.size()), 0));
        EXPECT_TRUE(writer.Close());
        EXPECT_TRUE(package.Open(path.c_str(), false));
        // Reads the finished file back, because the joiners receive the whole package and not just
        // the entry's data.
        std::ifstream in(path, std::ios::binary);
        file.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        qk_App().player.scenePackage = &package;
    }
    ~ScenePackage()
    {
        // The global pointer is cleared before the package closes, so the application never points
        // to a closed one. The object is local to a test body, so this runs before TearDown closes
        // the players.
        qk_App().player.scenePackage = nullptr;
        package.Close();
        std::remove(path.c_str());
    }
    std::string path, file;
    CPackage package;
};

// The bytes a player received: its chunks joined, and whether the end came.
std::string Received(Player& p, bool* ended)
{
    // Chunks are posted before the end message, so once that is here Now() finds them all. If it
    // does not come within 20 seconds, the result is the part received so far and *ended is false.
    const auto end = p.Wait(CPlenwickApp::kMsgNetSceneEnd, 1, 20000);
    *ended = end.size() == 1;
    std::string joined;
    for (const Posted& chunk : p.Now(CPlenwickApp::kMsgNetSceneChunk))
        joined.append(chunk.first, 4, std::string::npos);
    return joined;
}
} // namespace

// Two players join one after the other: each gets the whole scene, side by side, and the second
// does not cancel the first.
TEST_F(InternetTest, TransfersToTwoJoinersRunSideBySide)
{
    // At 3 MiB the transfer takes over 300 chunks, enough for the first to be still running when
    // the second starts and both are counted.
    ScenePackage scene(3 << 20);
    ASSERT_TRUE(N(0).StartSceneTransfer("P2"));
    ASSERT_TRUE(N(0).StartSceneTransfer("P3"));
    EXPECT_EQ(N(0).TransfersRunning(), 2u);
    for (int i : {1, 2})
    {
        bool ended = false;
        EXPECT_EQ(Received(*p_[i], &ended), scene.file) << i;
        EXPECT_TRUE(ended) << i;
    }
    EXPECT_TRUE(p_[3]->Now(CPlenwickApp::kMsgNetSceneName).empty());
    EXPECT_FALSE(N(0).StartSceneTransfer("Nobody"));
}

// A newly opened scene goes to every player joined already.
TEST_F(InternetTest, ANewSceneGoesToEveryJoiner)
{
    ScenePackage scene(25000);
    ASSERT_TRUE(N(0).StartSceneTransfer(nullptr));
    for (int i : {1, 2, 3})
    {
        bool ended = false;
        EXPECT_EQ(Received(*p_[i], &ended), scene.file) << i;
        EXPECT_TRUE(ended) << i;
    }
    Settle();
    EXPECT_TRUE(p_[0]->Now(CPlenwickApp::kMsgNetSceneName).empty()); // not to the host itself
}

// A joiner that leaves in the middle of its transfer frees it at once.
TEST_F(InternetTest, AJoinerThatLeavesFreesItsTransfer)
{
    // The size must keep the transfer going well past its first chunk, so that the joiner really
    // leaves in the middle.
    ScenePackage scene(32 << 20);
    p_[1]->take = true;
    ASSERT_TRUE(N(0).StartSceneTransfer("P2"));
    ASSERT_GE(p_[1]->Wait(CPlenwickApp::kMsgNetSceneChunk, 1).size(), 1u);
    N(1).Close();
    ASSERT_EQ(p_[0]->Wait(CPlenwickApp::kMsgNetPlayerLeft, 1).size(), 1u);
    // The count need not be zero yet when the leave is posted, so it is polled for up to 1000
    // times 10 ms, about ten seconds.
    for (int i = 0; i < 1000 && N(0).TransfersRunning() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(N(0).TransfersRunning(), 0u);
    EXPECT_NE(Log().find("Scene transfer of (transfer_"), std::string::npos);
}

// Camera states are checked for sense: a view they would leave degenerate is refused, logged
// once per peer and reason, whatever the number of messages.
TEST_F(InternetTest, DegenerateCameraStatesAreRefusedAndLoggedOncePerPeer)
{
    vn_CameraMessage good;
    good.fieldOfView = 0.8f;
    good.eye = D3DXVECTOR3(0, 0, -10);
    good.target = D3DXVECTOR3(0, 0, 0);
    good.up = D3DXVECTOR3(0, 1, 0);
    good.nearPlane = 1.0f, good.farPlane = 1000.0f, good.perspective = 1, good.viewHeight = 1.0f;
    // Copies the good state before changing it, so each case breaks one thing and the others
    // cannot be the reason for the refusal.
    auto broken = [&](auto change)
    {
        vn_CameraMessage m = good;
        change(m);
        return m;
    };
    // The up vector (0, 0, 3) has a length but is parallel to the view from (0, 0, -10) to the
    // origin, so no sideways axis can be formed. A field of view of 3.5 is more than pi. The last
    // case needs two fields, as the zero height is tested without perspective.
    const vn_CameraMessage bad[] = {
        broken([](vn_CameraMessage& m) { m.target = m.eye; }),
        broken([](vn_CameraMessage& m) { m.up = D3DXVECTOR3(0, 0, 0); }),
        broken([](vn_CameraMessage& m) { m.up = D3DXVECTOR3(0, 0, 3); }),
        broken([](vn_CameraMessage& m) { m.fieldOfView = 0.0f; }),
        broken([](vn_CameraMessage& m) { m.fieldOfView = 3.5f; }),
        broken([](vn_CameraMessage& m) { m.farPlane = m.nearPlane; }),
        broken([](vn_CameraMessage& m) { m.nearPlane = 0.0f; }),
        broken([](vn_CameraMessage& m) { m.eye.x = 1e30f; }),
        broken([](vn_CameraMessage& m) { m.viewIndex = 9; }),
        broken([](vn_CameraMessage& m) { m.perspective = 0, m.viewHeight = 0.0f; }),
    };
    uint8_t bytes[kCameraMessageBytes];
    for (const vn_CameraMessage& m : bad)
    {
        qk_EncodeCameraMessage(m, bytes);
        // The check returns null for a usable state and a reason otherwise.
        EXPECT_NE(qk_CheckCameraState(bytes), nullptr);
    }
    qk_EncodeCameraMessage(good, bytes);
    EXPECT_EQ(qk_CheckCameraState(bytes), nullptr);
    // A burst from one joiner: nothing posted, one line.
    qk_EncodeCameraMessage(bad[0], bytes);
    pl_SetScriptedClock(true, 1000);
    for (int i = 0; i < 200; ++i)
    {
        pl_AdvanceScriptedClock(60); // past the camera throttle
        ASSERT_TRUE(N(1).SendNetMessage(VN_NET_CAMERA_STATE, bytes, sizeof bytes, "Host", true));
    }
    qk_EncodeCameraMessage(good, bytes);
    pl_AdvanceScriptedClock(60);
    // Sent after the 200 refused states. It must be the only one the host posts, which also shows
    // that refusals do not shut the peer out.
    ASSERT_TRUE(N(1).SendNetMessage(VN_NET_CAMERA_STATE, bytes, sizeof bytes, "Host", true));
    const auto states = p_[0]->Wait(CPlenwickApp::kMsgNetCameraState, 1);
    ASSERT_EQ(states.size(), 1u);
    const std::string log = Log();
    size_t lines = 0;
    // Stepping at by one moves past the start of the last match, so each occurrence is counted
    // once.
    for (size_t at = 0; (at = log.find("whose eye is on its target", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 1u);
}

// A burst of camera states from one joiner: the first kRateBurst reach the host, the rest are
// dropped with one log line; another joiner has its own allowance.
TEST_F(InternetTest, ABurstOfCameraStatesIsCutToThePeersAllowance)
{
    uint8_t bytes[kCameraMessageBytes];
    SensibleCameraState(bytes, 0);
    pl_SetScriptedClock(true, 1000);
    const int sent = 10 * CInternet::kRateBurst;
    for (int i = 0; i < sent; ++i)
    {
        pl_AdvanceScriptedClock(60); // past the sender's own throttle
        ASSERT_TRUE(N(1).SendNetMessage(VN_NET_CAMERA_STATE, bytes, sizeof bytes, "Host", true));
    }
    pl_AdvanceScriptedClock(60);
    ASSERT_TRUE(N(2).SendNetMessage(VN_NET_CAMERA_STATE, bytes, sizeof bytes, "Host", true));
    // Not all sent + 1 states are expected, so this normally runs out after 1500 ms and serves as
    // time for the burst to arrive. The result is counted afterwards.
    p_[0]->Wait(CPlenwickApp::kMsgNetCameraState, size_t(sent) + 1, 1500);
    const size_t got = p_[0]->Now(CPlenwickApp::kMsgNetCameraState).size();
    // The allowance refills at 40 a second while the burst is under way.
    EXPECT_GE(got, size_t(CInternet::kRateBurst) + 1);
    EXPECT_LT(got, size_t(sent));
    const std::string log = Log();
    size_t lines = 0;
    for (size_t at = 0; (at = log.find("camera states faster than", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 1u);
}

// Scene records from the host are read into the open scene; records that carry a Lisp block only
// with the user's agreement to the scene's code.
TEST(PeerSceneRecords, AreReadIntoTheOpenSceneAndCodeNeedsAgreement)
{
    CSceneMgr scene(true);
    const std::string records = "H,12,FromHost\n";
    EXPECT_TRUE(qk_ReadPeerSceneRecords(&scene, reinterpret_cast<const uint8_t*>(records.data()),
                                        records.size(), false));
    EXPECT_NE(scene.FindObjectByName("FromHost"), nullptr);
    const std::string coded = "H,12,Coded\nY,36\n(print 1)\nZ\n";
    EXPECT_FALSE(
        qk_ReadPeerSceneRecords(&scene, reinterpret_cast<const uint8_t*>(coded.data()), coded.size(), false));
    // The refusal covers the whole text: the object is not created, although its own record stands
    // before the Lisp block.
    EXPECT_EQ(scene.FindObjectByName("Coded"), nullptr);
    EXPECT_TRUE(
        qk_ReadPeerSceneRecords(&scene, reinterpret_cast<const uint8_t*>(coded.data()), coded.size(), true));
    ASSERT_NE(scene.FindObjectByName("Coded"), nullptr);
    EXPECT_NE(scene.FindObjectByName("Coded")->onPick, nullptr);
}

// The host listens on the address the settings name; players see who joins and from where.
TEST(InternetListen, TheHostListensOnTheNamedAddressOnly)
{
    Player host, joiner, stray;
    host.net.listenAddress = "127.0.0.2";
    ASSERT_TRUE(host.net.HostSession("Host"));
    const std::string port = std::to_string(host.net.ListeningPort());
    // The stray connection is meant to fail, so a short timeout keeps the test quick.
    stray.net.connectTimeoutMs = 800;
    EXPECT_FALSE(stray.net.ConnectToHost(("127.0.0.1:" + port).c_str(), "Stray"));
    ASSERT_TRUE(joiner.net.ConnectToHost(("127.0.0.2:" + port).c_str(), "Joiner"));
    const auto joined = host.Wait(CPlenwickApp::kMsgNetPlayerJoined, 2);
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[1].second, "Joiner");
    // joined[0] is the host itself. rfind from position 0 tests for a prefix; the last number is
    // left open because the system chooses the joiner's source address.
    EXPECT_EQ(joined[1].first.rfind("127.0.0.", 0), 0u) << joined[1].first;
}

TEST_F(InternetTest, KindsOnlyTheHostSendsAreDroppedFromAJoiner)
{
    const std::string text = Z("(quit)");
    // The sends must succeed, since it is the receivers that drop these kinds.
    for (uint32_t kind : {12u, 13u, 16u, 9u, 7u})
        ASSERT_TRUE(N(1).SendNetMessage(kind, text.data(), uint32_t(text.size()), nullptr, true));
    uint8_t chunk[10] = {};
    ASSERT_TRUE(N(1).SendNetMessage(VN_NET_SCENE_CHUNK, chunk, sizeof chunk, "Host", true));
    ASSERT_TRUE(N(1).SendNetMessage(VN_NET_SCENE_END, nullptr, 0, "Host", true));
    // Sent last as a marker: reliable messages arrive in order, so once this chat is posted the
    // earlier messages have been dealt with and their absence can be checked.
    ASSERT_TRUE(N(1).SendChatMessage(nullptr, "last"));
    for (int i : {0, 2, 3})
    {
        ASSERT_EQ(p_[i]->Wait(CPlenwickApp::kMsgNetChat, 1).size(), 1u);
        for (UINT m :
             {CPlenwickApp::kMsgNetLisp, CPlenwickApp::kMsgNetSceneName, CPlenwickApp::kMsgNetActivation,
              CPlenwickApp::kMsgNetEmpty, CPlenwickApp::kMsgNetSceneRecords, CPlenwickApp::kMsgNetSceneChunk,
              CPlenwickApp::kMsgNetSceneEnd})
            EXPECT_TRUE(p_[i]->Now(m).empty()) << i << " " << m;
    }
    // One line per peer, not one per message.
    const std::string log = Log();
    size_t lines = 0;
    for (size_t at = 0; (at = log.find("from player 2 (P2) dropped", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 3u); // host and the two other joiners
    // Chunks outside a transfer from the host are dropped too.
    ASSERT_TRUE(N(0).SendNetMessage(VN_NET_SCENE_CHUNK, chunk, sizeof chunk, "P4", true));
    ASSERT_TRUE(N(0).SendChatMessage("P4", "after"));
    // P4 already has the chat "last", so "after" is its second. It was sent behind the chunk and
    // marks that the chunk has been handled.
    ASSERT_EQ(p_[3]->Wait(CPlenwickApp::kMsgNetChat, 2).size(), 2u);
    EXPECT_TRUE(p_[3]->Now(CPlenwickApp::kMsgNetSceneChunk).empty());
}

TEST_F(InternetTest, OnlyTheHostKicksByName)
{
    EXPECT_FALSE(N(1).KickPlayer("P3"));
    EXPECT_FALSE(N(0).KickPlayer("Host"));
    EXPECT_FALSE(N(0).KickPlayer("Nobody"));
    // The name matches in lower case as well. The kicked player posts a lost session, while the
    // others post that "P3" left, spelled as it joined.
    ASSERT_TRUE(N(0).KickPlayer("p3"));
    EXPECT_EQ(p_[2]->Wait(CPlenwickApp::kMsgNetSessionLost, 1).size(), 1u);
    const auto left = p_[1]->Wait(CPlenwickApp::kMsgNetPlayerLeft, 1);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].second, "P3");
    EXPECT_EQ(N(1).playerCount, 3);
}

TEST_F(InternetTest, WhenTheHostLeavesTheNextHostsAndEveryonePostsTheMigration)
{
    N(0).Close();
    for (int i : {1, 2, 3})
    {
        EXPECT_EQ(p_[i]->Wait(CPlenwickApp::kMsgNetHostMigrated, 1).size(), 1u) << i;
        EXPECT_EQ(N(i).IsHost(), i == 1) << i;
        // Read without waiting, so each player must post the old host's leaving before the
        // migration.
        EXPECT_EQ(p_[i]->Now(CPlenwickApp::kMsgNetPlayerLeft).size(), 1u);
    }
    // Code from the new host counts as the host's.
    ASSERT_TRUE(N(1).SendNetMessage(VN_NET_LISP, "(+ 1 2)", 8, nullptr, true));
    const auto lisp = p_[3]->Wait(CPlenwickApp::kMsgNetLisp, 1);
    ASSERT_EQ(lisp.size(), 1u);
    EXPECT_EQ(lisp[0].flags, CPlenwickApp::kFromSessionHost);
}

TEST_F(InternetTest, MessagesWaitingForTheUiThreadAreCapped)
{
    // The join messages were taken during SetUp, so the chats alone fill the cap. From here on
    // nothing is taken out.
    p_[1]->take = false;
    const int sent = CInternet::kMaxWaitingMessages + 20;
    for (int i = 0; i < sent; ++i)
        ASSERT_TRUE(N(0).SendChatMessage("P2", "x"));
    p_[1]->Wait(CPlenwickApp::kMsgNetChat, CInternet::kMaxWaitingMessages, 20000);
    // Gives the 20 chats beyond the cap time to arrive, so the exact count shows that they were
    // dropped and not just late.
    Settle();
    EXPECT_EQ(p_[1]->Now(CPlenwickApp::kMsgNetChat).size(), size_t(CInternet::kMaxWaitingMessages));
    EXPECT_NE(Log().find("messages wait for the player already"), std::string::npos);
}

TEST_F(InternetTest, InitializeKeepsTheSessionForTheSameName)
{
    const uint16_t port = N(0).ListeningPort();
    EXPECT_TRUE(N(0).Initialize("Host"));
    EXPECT_TRUE(N(0).Connected());
    EXPECT_EQ(N(0).ListeningPort(), port);
    EXPECT_TRUE(N(0).Initialize("Other")); // another name: a new, unconnected peer
    EXPECT_FALSE(N(0).Connected());
}

TEST(NetMessageCheck, SizesTextsAndFloats)
{
    auto Sensible = []
    {
        std::string state(kCameraMessageBytes, '\0');
        SensibleCameraState(reinterpret_cast<uint8_t*>(state.data()), 0);
        return state;
    };
    // Builds a message as it travels: a 4-byte little-endian kind, then the payload.
    auto m = [](uint32_t kind, const std::string& payload)
    {
        std::string b(4, '\0');
        pl_PutLe32(reinterpret_cast<uint8_t*>(b.data()), kind);
        return b + payload;
    };
    // Sizes are tried on both sides of their limits: 59, 60 and 61 bytes for a state, 127 to 129
    // for a view, 10000 and 10001 for a chunk. Fewer than 4 bytes cannot hold a kind.
    const struct
    {
        std::string bytes;
        bool ok;
    } cases[] = {
        {"", false},
        {std::string(3, '\1'), false},
        {m(4, std::string(60, '\0')), false}, // a state of zeros makes no view
        {m(4, Sensible()), true},
        {m(4, std::string(59, '\0')), false},
        {m(4, std::string(61, '\0')), false},
        {m(11, std::string(128, '\0')), true},
        {m(11, std::string(127, '\0')), false},
        {m(11, std::string(129, '\0')), false},
        {m(10, std::string(4, '\0')), true},
        {m(10, std::string(3, '\0')), false},
        {m(1, "abc"), false},
        {m(1, Z("abc")), true},
        {m(12, ""), false},
        {m(16, Z("1,a,b")), true},
        {m(14, std::string(10000, 'x')), true},
        {m(14, std::string(10001, 'x')), false},
        {m(15, ""), true},
        {m(99, ""), true}, // unknown kinds pass: the receiver ignores them
    };
    for (const auto& c : cases)
        EXPECT_EQ(qk_CheckNetMessage(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()) ==
                      nullptr,
                  c.ok)
            << c.bytes.size();
    // The same message with 128 zeros passes in the table above, so only the infinity written at
    // payload offset 88 can cause the refusal.
    std::string inf = m(11, std::string(128, '\0'));
    const float big = std::numeric_limits<float>::infinity();
    std::memcpy(inf.data() + 4 + 88, &big, 4);
    EXPECT_NE(qk_CheckNetMessage(reinterpret_cast<const uint8_t*>(inf.data()), inf.size()), nullptr);
}
} // namespace
