// The player's own camera navigation through real SDL events: arrow and letter keys walk, run and
// orbit by navigation mode; a left drag orbits, a middle drag pans about the grab point; a view
// control behaviour keeps the player's navigation out of the way.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "ShellFixture.h"
#include "foundation/AppContext.h"
#include "scene/SceneMgr.h"

using namespace shelltest;

namespace
{
constexpr float kTwoPi = 6.2831855f;

class NavigationShellTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OpenWindow();
        qk_App().player.playState = VN_PLAY_RUNNING;
        scene = window_->scene;
        scene->ResetViewports();
        vn_View& v = scene->View(-1);
        v.Eye = D3DXVECTOR3(0, -100, 0);
        v.Target = D3DXVECTOR3(0, 0, 0);
        v.Up = D3DXVECTOR3(0, 0, 1);
        ASSERT_GT(v.viewport.Height, 0u);
        H = float(v.viewport.Height);
        window_->RenderFrame(); // the first poll acquires the devices
        ASSERT_EQ(View().Eye, D3DXVECTOR3(0, -100, 0));
    }
    void TearDown() override
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ShellTest::TearDown();
    }
    void Key(SDL_Scancode scancode, bool down) { PushKey(scancode, down); }
    void Button(Uint8 button, bool down, int x, int y)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window_->SdlWindow());
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        app_->PumpMessages();
    }
    void MoveTo(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window_->SdlWindow());
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        app_->PumpMessages();
    }
    vn_View& View() { return scene->View(-1); }
    static void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tolerance = 1e-3f)
    {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }
    CSceneMgr* scene = nullptr;
    float H = 480.0f;
};

TEST_F(NavigationShellTest, ArrowKeysWalkAndSpaceRunsInWalkMode)
{
    scene->navigationMode = 0;
    Key(SDL_SCANCODE_UP, true);
    window_->RenderFrame();
    // Up walks forward by r = 10 pixels: 10 / H x the walk speed.
    const float step = 10.0f / H * scene->WalkSpeed();
    ExpectNear(View().Eye, D3DXVECTOR3(0, -100 + step, 0));
    Key(SDL_SCANCODE_SPACE, true);
    window_->RenderFrame();
    // Space: r = 40 at the run speed (three times the walk speed), each step at most the view's
    // wall distance.
    const float run = std::min(40.0f / H * scene->WalkSpeed() * 3.0f, View().CameraDistFromWall);
    ExpectNear(View().Eye, D3DXVECTOR3(0, -100 + step + run, 0));
    Key(SDL_SCANCODE_UP, false);
    Key(SDL_SCANCODE_SPACE, false);
    const D3DXVECTOR3 stopped = View().Eye;
    window_->RenderFrame();
    ExpectNear(View().Eye, stopped, 1e-6f);
}

TEST_F(NavigationShellTest, KeysOrbitInExamineModeAndNothingInModeTwo)
{
    scene->navigationMode = 1;
    Key(SDL_SCANCODE_A, true);
    window_->RenderFrame();
    Key(SDL_SCANCODE_A, false);
    // A orbits by d = 8 pixels: 2 pi / H x 8 about the target, the distance kept.
    const float yaw = kTwoPi / H * 8.0f;
    ExpectNear(View().Eye, D3DXVECTOR3(100 * std::sin(yaw), -100 * std::cos(yaw), 0));
    scene->navigationMode = 2;
    const D3DXVECTOR3 before = View().Eye;
    Key(SDL_SCANCODE_LEFT, true);
    window_->RenderFrame();
    Key(SDL_SCANCODE_LEFT, false);
    ExpectNear(View().Eye, before, 1e-6f);
}

TEST_F(NavigationShellTest, ALeftDragOrbitsByTheMouseMovement)
{
    scene->navigationMode = 1;
    Button(SDL_BUTTON_LEFT, true, 200, 200);
    MoveTo(176, 200); // 24 pixels left: dx = last x - x = 24
    const float yaw = kTwoPi / H * 24.0f;
    ExpectNear(View().Eye, D3DXVECTOR3(100 * std::sin(yaw), -100 * std::cos(yaw), 0));
    Button(SDL_BUTTON_LEFT, false, 176, 200);
    const D3DXVECTOR3 released = View().Eye;
    MoveTo(100, 100); // no button: nothing moves
    ExpectNear(View().Eye, released, 1e-6f);
}

TEST_F(NavigationShellTest, AMiddleDragPansAboutTheGrabPoint)
{
    scene->navigationMode = 1;
    Button(SDL_BUTTON_MIDDLE, true, 320, 240);
    D3DXVECTOR3 grab, now;
    ASSERT_TRUE(scene->ScreenPointToPlanePoint(&grab, 320, 240, -1, false, false));
    ASSERT_TRUE(scene->ScreenPointToPlanePoint(&now, 340, 240, -1, false, false));
    MoveTo(340, 240);
    // Eye and target move by the grab point less the point now under the mouse.
    ExpectNear(View().Target, grab - now);
    ExpectNear(View().Eye, D3DXVECTOR3(0, -100, 0) + grab - now);
}

TEST_F(NavigationShellTest, AViewControlBehaviourKeepsThePlayerNavigationOut)
{
    scene->navigationMode = 0;
    vn_Animation controller(scene);
    scene->TakeCameraControl(&controller);
    Key(SDL_SCANCODE_UP, true);
    window_->RenderFrame();
    Key(SDL_SCANCODE_UP, false);
    ExpectNear(View().Eye, D3DXVECTOR3(0, -100, 0), 1e-6f);
    scene->ReleaseCameraControl(&controller);
}
} // namespace
