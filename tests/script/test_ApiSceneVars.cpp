// System variables by name through slots 457 and 458, over a scene manager behind a fake player
// window: conversions by kind, colours, read-only and refused names, and no scene at all.
#include <gtest/gtest.h>

#include <cstring>

#include "../scene/SceneFixture.h"
#include "script/ScriptPlayer.h"
#include "script/ApiTable.h"
#include "tests/support/FakePlayers.h"

namespace
{
// The slot entries are fetched as members are built, before SetUp attaches the scene and installs
// the player, so the table can be read with no player present. TearDown removes the player while
// scene_ and player_ still exist, since members are destroyed only after it.
class SceneVarsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        player_.scene = &scene_;
        testsupport::InstallPlayer(&player_);
    }
    // Runs after the tests that already removed the player themselves, so the removal has to bear
    // being done twice.
    void TearDown() override { testsupport::RemovePlayer(&player_); }
    vn_PFN_GetSceneVar get_ = VN_API_ENTRY(vn_PFN_GetSceneVar, vn_GetApiTable(), VN_SLOT_GetSceneVar);
    vn_PFN_SetSceneVar set_ = VN_API_ENTRY(vn_PFN_SetSceneVar, vn_GetApiTable(), VN_SLOT_SetSceneVar);
    scenetest::FakePlayer player_;
    CSceneMgr scene_{false};
    // Index -1 follows scene_.currentView at the time of the call, so a test that changes the
    // current view sees the new one from then on.
    vn_View& View() { return scene_.View(-1); }
};
} // namespace

TEST_F(SceneVarsTest, ConversionsByKind)
{
    int32_t one = 1;
    uint8_t yes = 1;
    float oneF = 1.0f, fov = 0.0f;
    int kind = 99;
    // An integer is converted by value, 1 to 1.0f. The three spellings of the name in this test
    // reach the same variable.
    EXPECT_TRUE(set_("FieldOfView", VN_VALUE_INT, &one));
    EXPECT_FLOAT_EQ(View().FieldOfView, 1.0f);
    // A flag sent to a float variable is accepted but stores 0, not 1. The 1.0 left by the
    // previous set shows that the write took place.
    EXPECT_TRUE(set_("fieldofview", VN_VALUE_BOOL, &yes));
    EXPECT_FLOAT_EQ(View().FieldOfView, 0.0f);
    EXPECT_TRUE(get_("FIELDOFVIEW", &kind, &fov));
    EXPECT_EQ(kind, VN_VALUE_FLOAT);
    // The other way round, a float sent to a switch counts as off even when it is 1.0; the integer
    // 1 below turns it on.
    EXPECT_TRUE(set_("Lighting", VN_VALUE_FLOAT, &oneF));
    EXPECT_EQ(View().Lighting, 0);
    EXPECT_TRUE(set_("Lighting", VN_VALUE_INT, &one));
    EXPECT_EQ(View().Lighting, 1);
    // 3e9 is above the int32 maximum of 2147483647, and a plain C++ cast of it would be undefined.
    // The set has to clamp to that maximum before converting.
    float big = 3e9f;
    EXPECT_TRUE(set_("FogType", VN_VALUE_FLOAT, &big));
    EXPECT_EQ(View().FogType, 2147483647);
    // The caller learns the kind only from the call, so it passes raw bytes with room to spare and
    // copies out the four of a float afterwards.
    uint8_t value[8] = {};
    EXPECT_TRUE(get_("WalkSpeed", &kind, value));
    float walk;
    std::memcpy(&walk, value, 4);
    EXPECT_EQ(kind, VN_VALUE_FLOAT);
    EXPECT_FLOAT_EQ(walk, scene_.WalkSpeed());
}

TEST_F(SceneVarsTest, ColoursCrossAsBgrAndAreStoredAsDirect3D)
{
    // Callers pass 0x00BBGGRR, so 0xFF in the low byte is red. Storing moves it to bits 16 to 23
    // and fills in alpha, giving 0xFFFF0000; reading swaps back and drops the alpha, giving
    // 0x000000FF again.
    uint32_t red = 0x000000FF, got = 0;
    int kind = -5;
    EXPECT_TRUE(set_("BackColor", VN_VALUE_COLOR, &red));
    EXPECT_EQ(View().BackColor, 0xFFFF0000u); // pure red, opaque
    EXPECT_TRUE(get_("BackColor", &kind, &got));
    EXPECT_EQ(kind, VN_VALUE_COLOR);
    EXPECT_EQ(got, 0x000000FFu);
    EXPECT_TRUE(set_("FogColor", VN_VALUE_INT, &red)); // the bytes whatever the kind
    EXPECT_EQ(View().FogColor, 0xFFFF0000u);
}

TEST_F(SceneVarsTest, ReadOnlyLimitsAndUnknownNames)
{
    int kind = 0;
    // 7 is neither true nor false, so finding 0 afterwards proves that the getter wrote the byte.
    uint8_t playing = 7;
    player_.playState = VN_PLAY_STOPPED;
    EXPECT_TRUE(get_("ScenePlaying", &kind, &playing));
    EXPECT_EQ(playing, 0);
    uint8_t on = 1;
    EXPECT_FALSE(set_("ScenePlaying", VN_VALUE_BOOL, &on));
    int32_t small = 512, limit = 0;
    // This variable answers false even to a value it takes (see
    // LimitsAreOnlyLoweredAndEveryCallAnswersFalse), so the limit is also read back and compared
    // with the player's.
    EXPECT_FALSE(set_("MaxIndicies", VN_VALUE_INT, &small));
    EXPECT_TRUE(get_("MaxIndicies", &kind, &limit));
    EXPECT_EQ(limit, static_cast<int32_t>(player_.maxIndices));
    // An unknown name sets the kind to -1 besides answering false, so no kind from an earlier call
    // lingers.
    EXPECT_FALSE(get_("NoSuchVariable", &kind, &limit));
    EXPECT_EQ(kind, -1);
    EXPECT_FALSE(set_("NoSuchVariable", VN_VALUE_INT, &small));
    EXPECT_FALSE(get_("Lighting", &kind, nullptr));
    EXPECT_FALSE(set_("Lighting", VN_VALUE_INT, nullptr));
    EXPECT_FALSE(get_(nullptr, &kind, &limit));
}

TEST_F(SceneVarsTest, NothingWithoutAScene)
{
    testsupport::RemovePlayer(&player_);
    int kind = 0;
    uint8_t on = 1;
    // This switch belongs to the application and not to a view, yet it is refused just like
    // Lighting.
    EXPECT_FALSE(set_("ExitOnEscapeKey", VN_VALUE_BOOL, &on));
    EXPECT_FALSE(set_("Lighting", VN_VALUE_BOOL, &on));
    EXPECT_FALSE(get_("Lighting", &kind, &on));
    EXPECT_EQ(kind, -1);
}

TEST_F(SceneVarsTest, ViewEntriesWorkOnTheCurrentView)
{
    vn_ApiEntry* table = vn_GetApiTable();
    auto lookAt = VN_API_ENTRY(vn_PFN_D3DXMatrixLookAtRH, table, VN_SLOT_D3DXMatrixLookAtRH);
    auto setView = VN_API_ENTRY(vn_PFN_SetViewMatrix, table, VN_SLOT_SetViewMatrix);
    auto getView = VN_API_ENTRY(vn_PFN_GetViewMatrix, table, VN_SLOT_GetViewMatrix);
    auto setSettings = VN_API_ENTRY(vn_PFN_SetViewSettings, table, VN_SLOT_SetViewSettings);
    auto getSettings = VN_API_ENTRY(vn_PFN_GetViewSettings, table, VN_SLOT_GetViewSettings);
    auto animating = VN_API_ENTRY(vn_PFN_IsCameraAnimating, table, VN_SLOT_IsCameraAnimating);
    // Set before the first entry is used, so that the entries and View() both mean view 2
    // throughout.
    scene_.currentView = 2;
    // The camera looks down at the origin from about 11.6 units away, so the up axis inside the
    // matrix is tilted (its z is about 0.97). View().Up is nevertheless expected to be exactly the
    // world's vertical.
    vn_Vector3 eye{10, -5, 3}, at{0, 0, 0}, up{0, 0, 1};
    vn_Matrix m;
    lookAt(&m, &eye, &at, &up);
    ASSERT_TRUE(setView(&m));
    EXPECT_NEAR(View().Eye.x, 10.0f, 1e-3f);
    EXPECT_NEAR(View().Eye.z, 3.0f, 1e-3f);
    EXPECT_EQ(View().Up, D3DXVECTOR3(0, 0, 1));
    // An all-zero matrix has no inverse, so no eye position can be worked out from it.
    vn_Matrix singular = {};
    EXPECT_FALSE(setView(&singular));
    // The getter hands out the view's viewMatrix field. Filling it directly lets the comparison
    // below demand identical bytes, with no rounding in between.
    std::memcpy(&View().viewMatrix, &m, sizeof m);
    vn_Matrix back;
    ASSERT_TRUE(getView(&back));
    EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);

    vn_Vector3 target{1, 2, 3};
    // A null vector means "leave as it is", while the four plain values are always given. The
    // getter likewise skips a null output and still answers true.
    ASSERT_TRUE(setSettings(nullptr, &target, nullptr, 0.5f, 2.0f, 800.0f, true));
    vn_Vector3 gotEye, gotTarget;
    float fov = 0, zn = 0, zf = 0;
    bool ortho = false;
    ASSERT_TRUE(getSettings(&gotEye, &gotTarget, nullptr, &fov, &zn, &zf, &ortho));
    EXPECT_NEAR(gotEye.x, 10.0f, 1e-3f); // unchanged: not given
    EXPECT_EQ(gotTarget.z, 3.0f);
    EXPECT_EQ(fov, 0.5f);
    EXPECT_EQ(zn, 2.0f);
    EXPECT_EQ(zf, 800.0f);
    EXPECT_TRUE(ortho);
    EXPECT_FALSE(animating());
    // Starting the match is enough to count as animating; no frame has to be drawn first.
    scene_.StartCameraMatch({}, {}, 1000, 0);
    EXPECT_TRUE(animating());
    testsupport::RemovePlayer(&player_);
    EXPECT_FALSE(animating());
    EXPECT_FALSE(getView(&back));
    EXPECT_FALSE(setSettings(nullptr, nullptr, nullptr, 1, 1, 2, false));
}

namespace
{
// A player window with the application's switches, device options, limits and a version text.
class AppPlayer : public scenetest::FakePlayer, public vn_ScriptPlayer
{
public:
    // Switches() and DeviceOptions() return pointers to these members, so tests can prepare them
    // and see each write at once.
    vn_PlayerSwitches switches;
    vn_DeviceOptionSet options;
    bool paused = false;
    int textureStages = 8;
    const char* version = kVn_VersionText;
    vn_PlayerSwitches* Switches() override { return &switches; }
    vn_DeviceOptionSet* DeviceOptions() override { return &options; }
    bool Paused() override { return paused; }
    void SetPaused(bool on) override { paused = on; }
    // The limit setters store whatever they get, so a refusal seen in a test comes from the table
    // entry and not from this player.
    void SetMaxVertices(uint32_t count) override { maxVertices = count; }
    void SetMaxIndices(uint32_t count) override { maxIndices = count; }
    int MaxTextureStages() override { return textureStages; }
    void SetMaxTextureStages(int count) override { textureStages = count; }
    const char* VersionText() override { return version; }
};

// Same wiring as SceneVarsTest, but this player also implements vn_ScriptPlayer, which gives the
// application's own variables a place to live.
class AppVarsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        player_.scene = &scene_;
        testsupport::InstallPlayer(&player_);
    }
    void TearDown() override { testsupport::RemovePlayer(&player_); }
    // Uses EXPECT, so a failed read is reported with the variable's name and the test goes on with
    // 0. An expected 0 is still told from a failed read by the check on the answer.
    float Number(const char* name)
    {
        float value = 0;
        int kind = -1;
        EXPECT_TRUE(get_(name, &kind, &value)) << name;
        EXPECT_EQ(kind, VN_VALUE_FLOAT) << name;
        return value;
    }
    vn_PFN_GetSceneVar get_ = VN_API_ENTRY(vn_PFN_GetSceneVar, vn_GetApiTable(), VN_SLOT_GetSceneVar);
    vn_PFN_SetSceneVar set_ = VN_API_ENTRY(vn_PFN_SetSceneVar, vn_GetApiTable(), VN_SLOT_SetSceneVar);
    AppPlayer player_;
    CSceneMgr scene_{false};
};
} // namespace

TEST_F(AppVarsTest, SwitchesAndTheLoadingBarAreTheApplications)
{
    uint8_t on = 1, got = 0;
    int kind = -1;
    EXPECT_TRUE(set_("ExitOnEscapeKey", VN_VALUE_BOOL, &on));
    EXPECT_TRUE(player_.switches.exitOnEscapeKey);
    int32_t one = 1;
    EXPECT_TRUE(set_("NetSendViewChange", VN_VALUE_INT, &one));
    EXPECT_TRUE(player_.switches.netSendViewChange); // the camera send reads this switch
    // The kind reported is the variable's own, BOOL, although it was set with an INT.
    EXPECT_TRUE(get_("netsendviewchange", &kind, &got));
    EXPECT_EQ(kind, VN_VALUE_BOOL);
    EXPECT_EQ(got, 1);
    float width = 320.5f;
    EXPECT_TRUE(set_("ProgressBarWidth", VN_VALUE_FLOAT, &width));
    EXPECT_EQ(player_.switches.progressBarWidth, 320.5f);
    // The bar's colours are kept as given (0x00BBGGRR), not swapped as the view's are.
    uint32_t red = 0x000000FF, colour = 0;
    EXPECT_TRUE(set_("ProgressBarColor", VN_VALUE_COLOR, &red));
    EXPECT_EQ(player_.switches.progressBarColor, 0x000000FFu);
    EXPECT_TRUE(get_("ProgressBarColor", &kind, &colour));
    EXPECT_EQ(colour, 0x000000FFu);
    EXPECT_TRUE(set_("ScenePaused", VN_VALUE_BOOL, &on));
    EXPECT_TRUE(player_.paused);
    // Without a scene only the background colour of the bar is read.
    player_.switches.progressBarBkColor = 0x00123456;
    // The player stays installed and only its scene goes, unlike in NothingWithoutAScene.
    player_.scene = nullptr;
    EXPECT_FALSE(get_("ProgressBarColor", &kind, &colour));
    EXPECT_TRUE(get_("ProgressBarBkColor", &kind, &colour));
    EXPECT_EQ(colour, 0x00123456u);
    EXPECT_TRUE(get_("ExitOnEscapeKey", &kind, &got));
    EXPECT_FALSE(set_("ExitOnEscapeKey", VN_VALUE_BOOL, &on)); // every set needs the scene
}

TEST_F(AppVarsTest, DeviceOptionsTurnOffButNotOnBeyondTheDevice)
{
    player_.options.available[0] = true; // StencilBuffer offered
    player_.options.enabled[0] = true;
    uint8_t on = 1, off = 0, got = 9;
    int kind = -1;
    EXPECT_FALSE(set_("WBuffer", VN_VALUE_BOOL, &on)); // not offered: refused
    EXPECT_FALSE(player_.options.enabled[1]);
    EXPECT_FALSE(set_("StencilBuffer", VN_VALUE_BOOL, &off)); // stored, still false
    EXPECT_FALSE(player_.options.enabled[0]);
    EXPECT_TRUE(get_("StencilBuffer", &kind, &got));
    EXPECT_EQ(got, 0);
    // Turning the option off left available[0] alone, so it can be turned on again. The answer is
    // false even though the option is now on, so only a read tells the outcome.
    EXPECT_FALSE(set_("StencilBuffer", VN_VALUE_BOOL, &on));
    EXPECT_TRUE(player_.options.enabled[0]);
    player_.options.enabled[12] = true;
    EXPECT_TRUE(get_("RangeFog", &kind, &got));
    EXPECT_EQ(got, 1);
}

TEST_F(AppVarsTest, LimitsAreOnlyLoweredAndEveryCallAnswersFalse)
{
    // The rows share one player and run in order, so each expectation builds on the rows before
    // it: 4096 is refused because 2048 was already taken. There is a lower bound too: 1023 and 512
    // are below the current limits and still change nothing.
    struct Case
    {
        const char* name;
        int32_t value;
        uint32_t expect;
    } cases[] = {
        {"MaxTextureStages", 4, 4},        {"MaxTextureStages", 0, 4},    {"MaxTextureStages", 9, 4},
        {"MaxVerticies", 2048, 2048},      {"MaxVerticies", 1023, 2048},  {"MaxVerticies", 4096, 2048},
        {"MaxIndicies", 0x10000, 0x10000}, {"MaxIndicies", 512, 0x10000},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(set_(c.name, VN_VALUE_INT, &c.value)) << c.name << " " << c.value;
        int32_t got = 0;
        int kind = -1;
        EXPECT_TRUE(get_(c.name, &kind, &got));
        EXPECT_EQ(kind, VN_VALUE_INT);
        EXPECT_EQ(static_cast<uint32_t>(got), c.expect) << c.name << " " << c.value;
    }
}

TEST_F(AppVarsTest, VersionNumbersComeFromTheVersionText)
{
    EXPECT_FLOAT_EQ(Number("VersionNumber"), 2.0f);
    EXPECT_FLOAT_EQ(Number("MajorNumber"), 2.0f);
    EXPECT_FLOAT_EQ(Number("MinorNumber"), 0.0f);
    EXPECT_FLOAT_EQ(Number("PatchNumber"), 0.0f);
    EXPECT_FLOAT_EQ(Number("BuildNumber"), 955.0f);
    player_.version = "3.25.7.1024";
    // The version number is the text up to the second dot read as one decimal, so minor 25 gives
    // 3.25.
    EXPECT_FLOAT_EQ(Number("VersionNumber"), 3.25f);
    EXPECT_FLOAT_EQ(Number("MinorNumber"), 25.0f);
    EXPECT_FLOAT_EQ(Number("PatchNumber"), 7.0f);
    // A part that cannot be found reads as -666, and the call still answers true with kind FLOAT,
    // so callers must test the value itself.
    player_.version = "7";
    EXPECT_FLOAT_EQ(Number("MajorNumber"), -666.0f);
    EXPECT_FLOAT_EQ(Number("BuildNumber"), -666.0f);
    // The build is what follows the last dot, here 5. The minor number needs a second dot to close
    // it, so the same 5 is not taken for it.
    player_.version = "4.5";
    EXPECT_FLOAT_EQ(Number("BuildNumber"), 5.0f);
    EXPECT_FLOAT_EQ(Number("MinorNumber"), -666.0f);
    float value = 1.0f;
    EXPECT_FALSE(set_("BuildNumber", VN_VALUE_FLOAT, &value)); // read-only
}
