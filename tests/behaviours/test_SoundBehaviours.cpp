// The sound kinds on the real sound system (OpenAL's loopback device, rendered as the clock
// runs): Play Sound's volume units, once, repeats with a repeat delay timed in rendered samples,
// looping past the behaviour's end, a 3D sound following its object, the listener following the
// camera, Sound On-Off-Toggle's stored meaning of its choices, and the volume and frequency curves.
#include <cstdlib>
#include <string>

#include "app/Sound.h"
#include "behaviours/BehaviourParams.h"
#include "foundation/AppContext.h"
#include "foundation/Curve.h"
#include "tests/behaviours/BehaviourFixture.h"
#include "tests/dsound/LoopbackAudio.h"
#include "tests/scene/SceneFixture.h"
#include "win32/Time.h"
#include "tests/support/FakePlayers.h"

using behaviourtest::BehaviourPlayer;
using behaviourtest::BehaviourTest;

namespace
{
constexpr const char* kTone = "tone440_mono16.wav"; // 0.25 s at 44,100 Hz

class SoundPlayer : public BehaviourPlayer
{
public:
    vn_SoundSystem* SoundSystem() override { return sound; }
    IDirect3DDevice9* Device() override { return device; }
    CSound* sound = nullptr;
    IDirect3DDevice9* device = nullptr; // none unless a test sets views up
};

class SoundBehaviours : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        qk_App().settings.searchLists[VN_KIND_SOUNDS] = {std::string(getenv("VN_SOURCE_DIR")) +
                                                         "/tests/fixtures/sounds/"};
        pl_SetScriptedClock(true, 5000);
        ASSERT_TRUE(sound_.Initialize(reinterpret_cast<HWND>(1)));
        player_.sound = &sound_;
        player_.scene = scene;
        testsupport::InstallPlayer(&player_);
        bell = Make(VN_OBJ_BOX, "Bell");
    }
    void TearDown() override
    {
        BehaviourTest::TearDown();
        sound_.Shutdown();
        pl_SetScriptedClock(false);
        qk_App().settings.searchLists[VN_KIND_SOUNDS].clear();
    }
    vn_Animation* PlaySound(int action)
    {
        vn_Animation* a = Add(bell, VN_BEH_PLAY_SOUND);
        a->params.FindParam("Sound")->SetFromText(kTone, 1.0f);
        Set(a, "Action", action);
        return a;
    }
    // A "Triggered" Play Sound, triggered and run one frame: done running, its record made.
    vn_Sound* TriggerOnce(vn_Animation* a)
    {
        SetIndex(a, 1, 1);
        Activate(a, 4);
        Frame(a);
        EXPECT_FALSE(a->Started);
        return sound_.FindSound(kTone);
    }
    void Activate(vn_Animation* a, int event)
    {
        bool rebuild = false;
        a->HandleActivationEvent(event, rebuild, bell, nullptr);
    }
    // One frame of ms: the scene clock, the multimedia timer and the mix move on together.
    void Frame(vn_Animation* a, uint32_t ms = 10)
    {
        player_.clock += ms;
        pl_AdvanceScriptedClock(ms);
        RenderFrames(int(kLoopbackRate * ms / 1000));
        vn_AnimateFlags flags;
        bool rebuilt = false;
        a->Animate(flags, rebuilt, bell);
    }
    LoopbackMode loopback_;
    CSound sound_;
    SoundPlayer player_;
    vn_Object* bell = nullptr;
};

TEST_F(SoundBehaviours, VolumeOneIsMinus9590Hundredths)
{
    vn_Animation* a = PlaySound(0);
    Set(a, "Sound Volume", 1);
    SetIndex(a, 1, 1); // Triggered
    Activate(a, 4);
    Frame(a);
    vn_Sound* s = sound_.FindSound(kTone);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sound_.GetSoundVolume(s), -9590);
    EXPECT_TRUE(sound_.IsSoundPlaying(s));
}

TEST_F(SoundBehaviours, PlayOnceWithoutRepeatsPlaysOnceAndAgainOnTheNextActivation)
{
    vn_Animation* a = PlaySound(0);
    vn_Sound* s = TriggerOnce(a);
    ASSERT_NE(s, nullptr);
    const uint32_t first = s->lastPlayTime;
    for (int i = 0; i < 40; ++i)
        Frame(a);
    EXPECT_FALSE(sound_.IsSoundPlaying(s));
    Activate(a, 4);
    Frame(a);
    EXPECT_TRUE(sound_.IsSoundPlaying(s));
    EXPECT_GT(s->lastPlayTime, first);
}

TEST_F(SoundBehaviours, RepeatsWaitForTheEndAndTheRepeatDelay)
{
    vn_Animation* a = PlaySound(0);
    SetIndex(a, 1, 1);
    Set(a, "Repeats", 3);
    Set(a, "Repeat Delay Sec", 2.0f);
    Activate(a, 4);
    std::vector<uint32_t> starts;
    uint32_t last = 0;
    for (int i = 0; i < 1000; ++i)
    {
        Frame(a);
        vn_Sound* s = sound_.FindSound(kTone);
        if (s && s->lastPlayTime != last)
        {
            last = s->lastPlayTime;
            starts.push_back(last);
        }
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_GE(starts[1] - starts[0], 2000u);
    EXPECT_GE(starts[2] - starts[1], 2000u);
    EXPECT_LE(starts[2] - starts[1], 2020u);
    EXPECT_EQ(a->RepeatsDone, 3);
    EXPECT_FALSE(a->Started); // not "Immediate": stopped once the count was reached
}

TEST_F(SoundBehaviours, ALoopedSoundOutlivesTheBehaviourButNotItsStop)
{
    vn_Animation* a = PlaySound(1);
    vn_Sound* s = TriggerOnce(a);
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 60; ++i)
        Frame(a);
    EXPECT_TRUE(sound_.IsSoundPlaying(s)); // past its 0.25 s: looping
    bool rebuild = false, bounds = false;
    a->Reset(bell, rebuild, bounds);
    EXPECT_TRUE(sound_.IsSoundPlaying(s)); // a reset leaves it
    Activate(a, 4);
    Frame(a);
    a->Started = true;
    a->Stop(bell);
    EXPECT_FALSE(sound_.IsSoundPlaying(s));
}

TEST_F(SoundBehaviours, A3DSoundAtTheObjectCentreFollowsTheObject)
{
    bell->physMatrix = std::make_unique<D3DXMATRIX>();
    D3DXMatrixTranslation(bell->physMatrix.get(), 5.0f, 0.0f, 0.0f);
    vn_Animation* a = PlaySound(1);
    SetIndex(a, 1, 1);
    Set(a, "Play Sound at 3D Location", 1);
    Activate(a, 4);
    Frame(a);
    Frame(a);
    Rendered heard = RenderFrames(4410);
    EXPECT_GT(Rms(heard.right), 1.5 * Rms(heard.left));
    // The object moves to the other side while the sound plays: the sound goes with it.
    D3DXMatrixTranslation(bell->physMatrix.get(), -5.0f, 0.0f, 0.0f);
    Frame(a);
    RenderFrames(441);
    heard = RenderFrames(4410);
    EXPECT_GT(Rms(heard.left), 1.5 * Rms(heard.right));
}

// The current view's camera is the listener: each time the view's transforms are set the sound
// system's listener takes the camera's place and facing. A 3D tone beside the camera goes to the
// other ear when the camera turns round, and falls silent when the camera moves beyond its reach.
TEST_F(SoundBehaviours, TheListenerFollowsTheCurrentViewsCamera)
{
    player_.device = scenetest::SharedDevice();
    ASSERT_NE(player_.device, nullptr);
    scene->ResetViewports();
    vn_Sound* tone = sound_.AddSound(kTone, VN_SOUND_3D | VN_SOUND_LOOP, true);
    ASSERT_NE(tone, nullptr);
    const float source[3] = {5, 0, 0};
    ASSERT_TRUE(sound_.PlaySound(tone, -1, 0, 0, 1.0f, 20.0f, 360.0f, 360.0f, source));
    const auto heardFrom = [&](const D3DXVECTOR3& eye, const D3DXVECTOR3& target)
    {
        vn_View& v = scene->View(-1);
        v.Eye = eye;
        v.Target = target;
        v.Up = D3DXVECTOR3(0, 0, 1);
        EXPECT_TRUE(scene->SetupViewTransforms(scene->currentView));
        RenderFrames(1024);
        return RenderFrames(4410);
    };
    const Rendered ahead = heardFrom(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 10, 0));
    const Rendered behind = heardFrom(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, -10, 0));
    const bool rightFirst = Rms(ahead.right) > Rms(ahead.left);
    const double firstNear = rightFirst ? Rms(ahead.right) : Rms(ahead.left);
    const double firstFar = rightFirst ? Rms(ahead.left) : Rms(ahead.right);
    EXPECT_GT(firstNear, 0.01);
    EXPECT_GT(firstNear, 1.5 * firstFar);
    const double turnedNear = rightFirst ? Rms(behind.left) : Rms(behind.right);
    const double turnedFar = rightFirst ? Rms(behind.right) : Rms(behind.left);
    EXPECT_GT(turnedNear, 1.5 * turnedFar);
    // 100 units away, past the tone's maximum distance of 20: nothing is heard.
    const Rendered away = heardFrom(D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 0, 0));
    EXPECT_LT(Rms(away.left, 1024), 1e-6);
    EXPECT_LT(Rms(away.right, 1024), 1e-6);
}

TEST_F(SoundBehaviours, SoundOnOffToggleKeepsTheStoredMeaningOfItsChoices)
{
    vn_Sound* s = sound_.AddSound(kTone, 0x80, true);
    ASSERT_NE(s, nullptr);
    struct Case
    {
        int action;
        bool playingBefore, playingAfter;
    } cases[] = {
        {0, false, true}, // "Sound Off" starts it
        {1, true, false}, // "Sound On" stops it
        {2, true, false}, // toggles
        {2, false, true},
    };
    for (const Case& c : cases)
    {
        sound_.StopSound(s);
        if (c.playingBefore) sound_.PlaySound(s, -1, 0, 0, 1, 100, 360, 360, nullptr);
        vn_Animation* t = Add(bell, VN_BEH_SOUND_ON_OFF_TOGGLE);
        t->params.FindParam("Sound")->SetFromText(kTone, 1.0f);
        Set(t, "Action", c.action);
        Activate(t, 4);
        Frame(t);
        EXPECT_EQ(sound_.IsSoundPlaying(s), c.playingAfter) << c.action << " " << c.playingBefore;
        EXPECT_FALSE(t->Started);
        bell->RemoveAnimation(t);
    }
}

TEST_F(SoundBehaviours, AdjustVolumeFollowsALinearCurveFromSilentToFull)
{
    vn_Sound* s = sound_.AddSound(kTone, 0x80, true);
    ASSERT_TRUE(sound_.PlaySound(s, -1, 0, 0, 1, 100, 360, 360, nullptr));
    vn_Animation* v = Add(bell, VN_BEH_ADJUST_SOUND_VOLUME);
    v->params.FindParam("Sound")->SetFromText(kTone, 1.0f);
    vn_Curve* curve = v->params.FindParam("Volume")->curve;
    ASSERT_NE(curve, nullptr);
    curve->type = 0;
    curve->intParam = 200; // plain points: the factor is 1 - y
    curve->SetPoints({{0.0f, 1.0f}, {1.0f, 0.0f}});
    ASSERT_NEAR(curve->Evaluate(0.25f, 1.0f), 0.25f, 1e-5);
    SetIndex(v, 1, 1);
    Activate(v, 4);
    Frame(v, 0);
    for (int second = 1; second <= 9; ++second)
    {
        Frame(v, 1000);
        EXPECT_NEAR(sound_.GetSoundVolume(s), -10000 + second * 1000, 2) << second;
    }
    // Past the end ("Stop at ends", "Stop Sound at End"): the sound stops.
    Frame(v, 1500);
    EXPECT_FALSE(sound_.IsSoundPlaying(s));
}

TEST_F(SoundBehaviours, AdjustFrequencyScalesTheOwnRateAndAZeroDurationIsTheCurvesEnd)
{
    vn_Sound* s = sound_.AddSound(kTone, 0x80, true);
    ASSERT_TRUE(sound_.PlaySound(s, -1, 0, 0, 1, 100, 360, 360, nullptr));
    vn_Animation* f = Add(bell, VN_BEH_ADJUST_SOUND_FREQUENCY);
    f->params.FindParam("Sound")->SetFromText(kTone, 1.0f);
    vn_Curve* curve = f->params.FindParam("Frequency")->curve;
    ASSERT_NE(curve, nullptr);
    curve->type = 0;
    curve->intParam = 200;
    curve->SetPoints({{0.0f, 0.5f}, {1.0f, -1.0f}}); // 0.5 at the start, 2 at the end
    Set(f, "Animate Time Sec", 0.0f);
    SetIndex(f, 1, 1);
    Activate(f, 4);
    Frame(f);
    Frame(f);
    const uint32_t native = sound_.GetSoundFrequency(s, true);
    ASSERT_EQ(native, 44100u);
    const uint32_t expected = uint32_t(curve->Evaluate(1.0f, 1.0f) * float(native));
    EXPECT_EQ(expected, 2u * native);
    EXPECT_EQ(sound_.GetSoundFrequency(s, false), expected);
}
} // namespace
