// The player window's side of the scripts' and plug-ins' services, on a real window and device:
// follow-up scenes and packages, the left click answering a prompt, how the player runs, refused
// display sizes, the raw input interfaces, and the sound settings read from the game variables.
#include "ShellFixture.h"
#include "app/Controls.h"
#include "app/Sound.h"

using namespace shelltest;

namespace
{
class PlayerServicesTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OpenWindow();
    }
};
} // namespace

TEST_F(PlayerServicesTest, ASceneNameGetsItsExtensionAPackageEndsThePlayLoop)
{
    CMainApplication& seam = *window_;
    qk_App().player.playState = VN_PLAY_RUNNING;
    EXPECT_TRUE(seam.LoadScene("level2"));
    EXPECT_EQ(window_->queuedScene, "level2.tvs");
    EXPECT_TRUE(seam.LoadScene("maps/level3.scn"));
    EXPECT_EQ(window_->queuedScene, "maps/level3.tvs");
    EXPECT_EQ(qk_App().player.playState, VN_PLAY_RUNNING);
    EXPECT_TRUE(seam.LoadScene("Other.QKD"));
    EXPECT_EQ(app_->followUpPackage, "Other.QKD");
    EXPECT_EQ(qk_App().player.playState, VN_PLAY_QUIT);
}

TEST_F(PlayerServicesTest, TheLeftClickAnswersAWaitingPrompt)
{
    vn_PromptState& prompt = qk_App().player.prompt;
    prompt.mode = vn_PromptState::WINDOW_POINT;
    window_->OnLeftDown(40, 50);
    EXPECT_EQ(prompt.mode, vn_PromptState::NONE);
    int x = 0, y = 0;
    window_->ButtonDownPosition(&x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    // The object prompt takes what the pick finds (nothing here) and the ray's origin.
    prompt.mode = vn_PromptState::OBJECT;
    prompt.answerObject = 99;
    window_->OnLeftDown(320, 240);
    EXPECT_EQ(prompt.mode, vn_PromptState::NONE);
    EXPECT_EQ(prompt.answerObject, 0u);
    // Without a prompt a click changes nothing of it.
    prompt.answerPoint[0] = 123;
    window_->OnLeftDown(1, 1);
    EXPECT_EQ(prompt.answerPoint[0], 123);
    window_->OnLeftUp(1, 1);
}

TEST_F(PlayerServicesTest, HowThePlayerRunsAndWhatItRefuses)
{
    EXPECT_EQ(window_->HowSceneRunning(), 2); // a package object, no published executable
    app_->ownExecutablePath = "/opt/show/MyShow";
    EXPECT_EQ(window_->HowSceneRunning(), 8);
    app_->options.embedded = true;
    EXPECT_EQ(window_->HowSceneRunning(), 16);
    app_->options.embedded = false;
    app_->ownExecutablePath.clear();

    EXPECT_FALSE(window_->SetDisplayMode(false, 0, 480, 32, 0, -1, -1));
    EXPECT_FALSE(window_->SetDisplayMode(true, 640, -1, 32, 0, -1, -1));
    EXPECT_EQ(window_->ColorBits(), app_->gameVariables->colorBits);
    EXPECT_NE(window_->DeviceInterface(0), nullptr);
    EXPECT_EQ(window_->DeviceInterface(1), app_->controls->m_Keyboard);
    EXPECT_EQ(window_->DeviceInterface(4), nullptr); // the device is the table's own entry
    EXPECT_EQ(window_->DeviceInterface(6), nullptr);
}

TEST_F(PlayerServicesTest, SoundSettingsComeFromTheGameVariables)
{
    ASSERT_NE(app_->sound, nullptr);
    app_->gameVariables->soundOn = false;
    app_->gameVariables->soundMemoryLimit = 1234;
    const vn_SoundSwitches switches = app_->sound->m_Switches();
    EXPECT_FALSE(switches.soundOn);
    EXPECT_TRUE(switches.musicOn);
    EXPECT_EQ(switches.memoryLimit, 1234u);
}
