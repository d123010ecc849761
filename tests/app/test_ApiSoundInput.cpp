// The plug-in entries of sound, input, timers and network through the API table, on the real
// sound system (OpenAL's loopback device) and real input devices: each forwards to its service,
// answers its failure value without it, refuses stale sound handles, bad key codes, timer ids
// that would overflow or reach the player's timers, and data messages with id 0.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "app/Controls.h"
#include "app/Sound.h"
#include "foundation/AppContext.h"
#include "foundation/DeviceServices.h"
#include "foundation/PlayerSeam.h"
#include "script/ScriptPlayer.h"
#include "script/ApiTable.h"
#include "tests/dsound/LoopbackAudio.h"
#include "win32/Time.h"

namespace
{
// Calls plug-in entries as a plug-in would and checks both their answers and what reached the
// services behind them. DevicesPlayer is installed as script player and as player seam, and hands
// out the sound system, controls and network session through pointers that stay null until
// WithDevices sets them. Sound and input are the real classes, checked through their own state and
// the rendered mix, while the network session and the window timers are recorders whose lists the
// tests read afterwards. Sleeping advances a scripted clock, so no test waits for real time.
std::string FixtureDir()
{
    return std::string(getenv("VN_SOURCE_DIR")) + "/tests/fixtures/sounds";
}

// A network session that records what is sent.
class RecordingSession final : public vn_NetworkSession
{
public:
    // The text is 14 characters long, so with its terminator it fits the 16-byte buffers that the
    // tests pass in.
    bool LocalIPAddress(std::string& text) override
    {
        text = "192.168.10.200";
        return true;
    }
    // A host counts as connected too, so both flags rise together; joining another host sets only
    // the connected flag.
    bool HostSession(const char*) override { return hosting = connected = true; }
    bool ConnectToHost(const char*, const char*) override { return connected = true; }
    bool Connected() const override { return connected; }
    bool IsHost() const override { return hosting; }
    // Leaves the list of sent messages alone, so it can still be read after the session ends.
    bool Close() override
    {
        connected = hosting = false;
        return true;
    }
    bool KickPlayer(const char*) override { return connected; }
    bool SendChatMessage(const char*, const char*) override { return connected; }
    // Records the message even when no session is open; only the answer depends on the connection.
    bool SendNetMessage(uint32_t kind, const void* payload, uint32_t length, const char* target,
                        bool guaranteed) override
    {
        // The bytes are copied, so a test can look at them after the entry has returned and its
        // buffer is gone. A null target is stored as an empty string.
        sent.push_back({kind,
                        std::vector<uint8_t>(static_cast<const uint8_t*>(payload),
                                             static_cast<const uint8_t*>(payload) + length),
                        target ? target : "", guaranteed});
        return connected;
    }
    struct Message
    {
        uint32_t kind;
        std::vector<uint8_t> bytes;
        std::string target;
        bool guaranteed;
    };
    std::vector<Message> sent;
    bool connected = false, hosting = false;
};

// The player window as the entries see it: the devices, and the window timers it was asked for.
class DevicesPlayer final : public vn_PlayerSeam, public vn_ScriptPlayer
{
public:
    vn_SoundSystem* SoundSystem() override { return sound; }
    vn_InputDevices* InputDevices() override { return input; }
    vn_NetworkSession* NetworkSession() override { return network; }
    // No timer is started. The id and period are kept as they arrive, which lets a test see how
    // the entry changed the plug-in's id.
    bool SetWindowTimer(uint32_t id, uint32_t periodMs) override
    {
        timers.push_back({id, periodMs});
        return true;
    }
    bool KillWindowTimer(uint32_t id) override
    {
        killed.push_back(id);
        return true;
    }
    // Moves the scripted clock forward instead of waiting, so a sleep of 40 ms returns at once
    // with timeGetTime 40 higher.
    bool SleepPumping(uint32_t ms) override
    {
        pl_AdvanceScriptedClock(ms);
        return true;
    }
    // Not owned: these three point at members of the fixture.
    vn_SoundSystem* sound = nullptr;
    vn_InputDevices* input = nullptr;
    vn_NetworkSession* network = nullptr;
    std::vector<std::pair<uint32_t, uint32_t>> timers;
    std::vector<uint32_t> killed;
};

// One name gives both the type and the slot, so API(SetTimer) pairs vn_PFN_SetTimer with
// VN_SLOT_SetTimer and the two cannot be mismatched.
#define API(name) VN_API_ENTRY(vn_PFN_##name, vn_GetApiTable(), VN_SLOT_##name)

class ApiSoundInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qk_App().settings.searchLists[VN_KIND_SOUNDS] = {FixtureDir() + "/"};
        pl_SetScriptedClock(true, 10000);
        // The handle is merely non-null; no window exists behind it.
        ASSERT_TRUE(sound_.Initialize(reinterpret_cast<HWND>(1)));
        // Taken before the replacement, so that TearDown can put the earlier script player back.
        previous_ = &qk_ScriptPlayer();
        qk_SetScriptPlayer(&player_);
        qk_SetPlayerSeam(&player_);
    }
    void TearDown() override
    {
        // Both globals must let go of player_ before the fixture is destroyed, or they would point
        // at a dead object. Doing it before the shutdown also keeps entries from reaching a sound
        // system that is closing.
        qk_SetPlayerSeam(nullptr);
        qk_SetScriptPlayer(previous_);
        sound_.Shutdown();
        pl_SetScriptedClock(false);
        qk_App().settings.searchLists[VN_KIND_SOUNDS].clear();
    }
    // Kept out of SetUp so that a test can run with the services absent, although sound_ is
    // already initialized by then.
    void WithDevices()
    {
        player_.sound = &sound_;
        player_.input = &controls_;
        player_.network = &network_;
    }
    // Declared before sound_, so it is constructed first and destroyed after the sound system.
    LoopbackMode loopback_;
    CSound sound_;
    CControls controls_;
    RecordingSession network_;
    DevicesPlayer player_;
    vn_ScriptPlayer* previous_ = nullptr;
};
} // namespace

TEST_F(ApiSoundInputTest, WithoutTheServicesEveryEntryAnswersItsFailureValue)
{
    // The outputs start with recognizable values, so the checks below can tell that a failed call
    // wrote nothing to them.
    int x = 7, y = 8;
    char address[16] = "untouched";
    uint8_t joystick[272] = {};
    vn_Vector3 where{0, 0, 0};
    EXPECT_FALSE(API(PlaySound)("tone440_mono16.wav", 0, 0, 0, 1, 100, 360, 360, 0, 0, 0));
    EXPECT_EQ(API(LoadSound)("tone440_mono16.wav"), nullptr);
    EXPECT_EQ(API(GetSound)("tone440_mono16.wav"), nullptr);
    EXPECT_FALSE(API(StopAllSounds)());
    EXPECT_FALSE(API(IsSoundPlaying)("tone440_mono16.wav"));
    // Failure is -1 here, since 0 would read as full volume on DirectSound's scale.
    EXPECT_EQ(API(GetSoundVolume)("tone440_mono16.wav"), -1);
    EXPECT_EQ(API(GetSoundFrequency)("tone440_mono16.wav", true), 0u);
    EXPECT_FALSE(API(SetSoundPosition)("tone440_mono16.wav", &where));
    EXPECT_FALSE(API(IsKeyboardKeyDown)(30));
    EXPECT_FALSE(API(SetKeyboardKeyDown)(30, false));
    // With devices present -1 is a valid request, so this false comes from the missing input
    // devices and not from a bad key code.
    EXPECT_FALSE(API(UnsetKeyboardKeyDown)(-1, false));
    EXPECT_FALSE(API(GetCursorPos)(&x, &y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_FALSE(API(IsMouseButtonDown)(0));
    EXPECT_FALSE(API(GetJoystickState)(joystick));
    EXPECT_FALSE(API(SetJoystickProperties)(-1000, 1000, 2500, false));
    EXPECT_FALSE(API(GetLocalIPAddress)(address));
    EXPECT_STREQ(address, "untouched");
    EXPECT_FALSE(API(NetworkHost)("me"));
    EXPECT_FALSE(API(NetworkIsConnected)());
    // Id, bytes and length are all acceptable, which leaves the missing session as the reason for
    // the refusal.
    EXPECT_FALSE(API(NetworkSendDataMessage)(nullptr, 1, "ab", 2, true));
    EXPECT_EQ(API(GetObjectLinearVelocity)(nullptr), 0.0f);
    EXPECT_FALSE(API(AddObjectPhysicsForce)(nullptr, 1, 0, 0, false));
    EXPECT_FALSE(API(AddObjectPhysicsTwist)(nullptr, 1, 0, 0, true));
    EXPECT_FALSE(API(Restart)());
}

TEST_F(ApiSoundInputTest, SoundEntriesForwardToTheSoundSystemAndHeardThroughTheMix)
{
    WithDevices();
    vn_Sound* tone = API(LoadSound)("tone440_mono16.wav");
    ASSERT_NE(tone, nullptr);
    // The lookup ignores case and returns the record that LoadSound made, not a second one.
    EXPECT_EQ(API(GetSound)("TONE440_MONO16.WAV"), tone);
    EXPECT_EQ(API(GetSoundFrequencyByHandle)(tone, true), 44100u);
    EXPECT_TRUE(API(PlaySoundByHandle)(tone, 0x80, 0, 0, 1, 100, 360, 360, 0, 0, 0));
    EXPECT_TRUE(API(IsSoundPlaying)("tone440_mono16.wav"));
    EXPECT_TRUE(API(IsSoundPlayingByHandle)(tone));
    // The playing flag alone could be set without any output; a level above 0.05 in the left
    // channel shows that the tone reached the mix.
    EXPECT_GT(Rms(RenderFrames(4410).left), 0.05);

    EXPECT_TRUE(API(SetSoundVolume)("tone440_mono16.wav", -2000));
    EXPECT_EQ(API(GetSoundVolume)("tone440_mono16.wav"), -2000);
    // The by-handle call takes percent, unlike the by-name call above with -2000. The converted
    // value is not spelled out: the entry is compared with what the sound system itself reports.
    EXPECT_TRUE(API(SetSoundVolumeByHandle)(tone, 50)); // percent
    EXPECT_EQ(API(GetSoundVolumeByHandle)(tone), sound_.GetSoundVolume(tone));
    // The flag of GetSoundFrequency chooses between the current and the original rate: after this
    // call false gives 22050, while true still gives 44100.
    EXPECT_TRUE(API(SetSoundFrequency)("tone440_mono16.wav", 22050));
    EXPECT_EQ(API(GetSoundFrequency)("tone440_mono16.wav", false), 22050u);
    EXPECT_EQ(API(GetSoundFrequency)("tone440_mono16.wav", true), 44100u);

    EXPECT_TRUE(API(StopSound)("tone440_mono16.wav"));
    EXPECT_FALSE(API(IsSoundPlayingByHandle)(tone));
    // These frames are thrown away because they may still hold the end of the tone. The silence is
    // measured on the block after them.
    RenderFrames(441);
    EXPECT_LT(Rms(RenderFrames(4410).left), 1e-4);

    EXPECT_TRUE(API(PlaySound)("tone440_mono16.wav", -1, 0, 0, 1, 100, 360, 360, 0, 0, 0));
    EXPECT_TRUE(API(StopAllSounds)());
    EXPECT_FALSE(API(IsSoundPlaying)("tone440_mono16.wav"));
    // Releasing drops the sound's data but not its record, so tone may still be read below and the
    // lookup by name still finds it.
    EXPECT_TRUE(API(ReleaseSoundByHandle)(tone));
    EXPECT_FALSE(tone->Loaded());
    EXPECT_EQ(API(GetSound)("tone440_mono16.wav"), tone); // the record stays
}

TEST_F(ApiSoundInputTest, HandlesThatAreNoLiveRecordFailAsNullDoes)
{
    WithDevices();
    // A real object that the sound system never handed out. Its address is not null, so a plain
    // null test would let it through; the entries have to recognize their own records.
    vn_Sound stranger;
    // A valid position, so the failures below can be blamed on the handle.
    vn_Vector3 where{1, 2, 3};
    vn_Sound* handles[] = {nullptr, &stranger};
    for (vn_Sound* h : handles)
    {
        EXPECT_FALSE(API(PlaySoundByHandle)(h, 0, 0, 0, 1, 100, 360, 360, 0, 0, 0));
        EXPECT_FALSE(API(StopSoundByHandle)(h));
        EXPECT_FALSE(API(IsSoundPlayingByHandle)(h));
        EXPECT_FALSE(API(SetSoundVolumeByHandle)(h, 0));
        EXPECT_EQ(API(GetSoundVolumeByHandle)(h), -1);
        EXPECT_FALSE(API(SetSoundFrequencyByHandle)(h, 22050));
        EXPECT_EQ(API(GetSoundFrequencyByHandle)(h, true), 0u);
        EXPECT_FALSE(API(SetSoundPositionByHandle)(h, &where));
        EXPECT_FALSE(API(ReleaseSoundByHandle)(h));
    }
    EXPECT_EQ(API(LoadSound)(nullptr), nullptr);
    EXPECT_EQ(API(LoadSound)("no such sound.wav"), nullptr);
}

TEST_F(ApiSoundInputTest, KeysAreInjectedAndForcedKeysFreedWithoutEvents)
{
    WithDevices();
    // The second argument asks for a forced key, so the code is both marked as down and entered in
    // the forced list.
    EXPECT_TRUE(API(SetKeyboardKeyDown)(30, true));
    EXPECT_TRUE(API(IsKeyboardKeyDown)(30));
    EXPECT_TRUE(controls_.m_ForcedKeys != nullptr);
    // -1 empties the forced list; the key itself is not released.
    EXPECT_TRUE(API(UnsetKeyboardKeyDown)(-1, false));
    EXPECT_TRUE(controls_.m_ForcedKeys == nullptr);
    EXPECT_TRUE(API(IsKeyboardKeyDown)(30));
    // Naming the key releases it, even though it left the forced list two calls earlier.
    EXPECT_TRUE(API(UnsetKeyboardKeyDown)(30, false));
    EXPECT_FALSE(API(IsKeyboardKeyDown)(30));
    for (int bad : {-2, 256, INT_MAX, INT_MIN})
    {
        // Codes run from 0 to 255, so 256 is the first one too high, and -2 lies just past the
        // special -1. The two extremes catch a range check that only works for nearby values.
        EXPECT_FALSE(API(IsKeyboardKeyDown)(bad)) << bad;
        EXPECT_FALSE(API(SetKeyboardKeyDown)(bad, true)) << bad;
        EXPECT_FALSE(API(UnsetKeyboardKeyDown)(bad, true)) << bad;
    }
}

TEST_F(ApiSoundInputTest, TheMouseAndTheJoystickAsTheDevicesLastSawThem)
{
    WithDevices();
    // The state is written straight into the controls, so the test needs no mouse events.
    controls_.m_CursorX = 120;
    controls_.m_CursorY = 45;
    // Button n is bit n: 0x4 is bit 2 and 0x8 is bit 3, so buttons 2 and 3 read as down and 0, 1
    // and 4 as up.
    controls_.m_MouseButtons = 0x4 | 0x8; // middle and fourth
    int x = 0, y = 0;
    EXPECT_TRUE(API(GetCursorPos)(&x, &y));
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 45);
    // One missing output is enough for the call to fail, even when the other pointer is good.
    EXPECT_FALSE(API(GetCursorPos)(nullptr, &y));
    const bool expected[] = {false, false, true, true, false};
    for (int button = 0; button < 5; ++button)
        EXPECT_EQ(API(IsMouseButtonDown)(button), expected[button]) << button;
    // Shifting by a negative count is undefined in C++, so a negative button has to be refused
    // before a bit is picked.
    EXPECT_FALSE(API(IsMouseButtonDown)(-1));
    uint8_t state[272];
    EXPECT_FALSE(API(GetJoystickState)(state)); // no game controller here
}

TEST_F(ApiSoundInputTest, TimersAreTheWindowTimersFrom3000)
{
    WithDevices();
    // The entry adds 3000, so the plug-in's timer 5 reaches the window as 3005. KillTimer must
    // apply the same shift to hit the same timer.
    EXPECT_TRUE(API(SetTimer)(5, 250));
    ASSERT_EQ(player_.timers.size(), 1u);
    EXPECT_EQ(player_.timers[0].first, 3005u);
    EXPECT_EQ(player_.timers[0].second, 250u);
    EXPECT_TRUE(API(KillTimer)(5));
    EXPECT_EQ(player_.killed, std::vector<uint32_t>{3005u});
    // Ids that overflow, or land below 3000 on the player's own timers, are refused.
    for (int bad : {-1, -990, -3000, INT_MAX, INT_MAX - 2999, INT_MIN})
    {
        // With 3000 added, -990 would become 2010 and -3000 would become 0, both in the player's
        // range. INT_MAX - 2999 is the smallest id whose sum no longer fits an int.
        EXPECT_FALSE(API(SetTimer)(bad, 100)) << bad;
        EXPECT_FALSE(API(KillTimer)(bad)) << bad;
    }
    // The id is fine here; the negative period alone causes the refusal.
    EXPECT_FALSE(API(SetTimer)(1, -5));
    // The largest id allowed: adding 3000 gives exactly INT_MAX.
    EXPECT_TRUE(API(SetTimer)(INT_MAX - 3000, 100));
    EXPECT_EQ(player_.timers.back().first, uint32_t(INT_MAX));
    // Two accepted requests in the whole test, so none of the refused ones got as far as the
    // window.
    EXPECT_EQ(player_.timers.size(), 2u);
}

TEST_F(ApiSoundInputTest, SleepReturnsTheMillisecondsWaited)
{
    WithDevices();
    // Zero and negative times answer 0 and are not treated as errors.
    EXPECT_EQ(API(Sleep)(0), 0);
    EXPECT_EQ(API(Sleep)(-5), 0);
    const uint32_t before = timeGetTime();
    EXPECT_EQ(API(Sleep)(40), 40);
    // The clock has to agree with the answer, which shows that the wait went through the player's
    // SleepPumping.
    EXPECT_EQ(timeGetTime() - before, 40u);
}

TEST_F(ApiSoundInputTest, DataMessagesCarryTheirIdBeforeTheBytes)
{
    WithDevices();
    EXPECT_TRUE(API(NetworkHost)("me"));
    // RecordingSession would accept a second host call, so this refusal is made before the session
    // is asked.
    EXPECT_FALSE(API(NetworkHost)("me")); // already hosting
    EXPECT_TRUE(API(NetworkIsHosting)());
    char address[16] = {};
    EXPECT_TRUE(API(GetLocalIPAddress)(address));
    EXPECT_STREQ(address, "192.168.10.200");

    const uint8_t data[3] = {0xAA, 0xBB, 0xCC};
    // The id travels as four bytes, lowest first: 0x01020304 becomes 04 03 02 01, and the three
    // data bytes follow, seven in all.
    EXPECT_TRUE(API(NetworkSendDataMessage)("you", 0x01020304, data, 3, true));
    ASSERT_EQ(network_.sent.size(), 1u);
    EXPECT_EQ(network_.sent[0].kind, 10u);
    EXPECT_EQ(network_.sent[0].bytes, (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(network_.sent[0].target, "you");
    EXPECT_TRUE(network_.sent[0].guaranteed);
    // Null data is fine when the length is 0: the message is then just the four bytes of the id.
    // The target may be null as well.
    EXPECT_TRUE(API(NetworkSendDataMessage)(nullptr, 7, nullptr, 0, false));
    EXPECT_EQ(network_.sent.back().bytes.size(), 4u);

    // Refused, and nothing sent: id below 1, negative length, a length whose 4 + length
    // overflows, bytes missing.
    const size_t count = network_.sent.size();
    EXPECT_FALSE(API(NetworkSendDataMessage)(nullptr, 0, data, 3, true));
    EXPECT_FALSE(API(NetworkSendDataMessage)(nullptr, 1, data, -1, true));
    // Adding the 4 id bytes gives INT_MAX + 2, so the limit has to be tested before the sum is
    // made. The array itself holds just 3 bytes.
    EXPECT_FALSE(API(NetworkSendDataMessage)(nullptr, 1, data, INT_MAX - 2, true));
    EXPECT_FALSE(API(NetworkSendDataMessage)(nullptr, 1, nullptr, 3, true));
    // The session is still connected and would have recorded a message, so an unchanged count
    // shows that the refusals came before it.
    EXPECT_EQ(network_.sent.size(), count);
    EXPECT_TRUE(API(NetworkTerminate)());
    // Terminating closes the session itself, and the entry reports the state the session now
    // holds.
    EXPECT_FALSE(API(NetworkIsConnected)());
}
