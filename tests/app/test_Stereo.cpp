// Dual-head stereo: full screen on a machine of two displays drives both as one adapter group, each
// head drawing the scene from its own eye of the own camera view; the camera-view keys change the
// eye separation, the turns and the offsets. The two-display tests run under Xvfb with two screens
// (SDL_VIDEODRIVER=x11) and are skipped elsewhere; one display keeps a group of one.
#include <cstring>

#include "ShellFixture.h"
#include "app/CameraView.h"
#include "app/Controls.h"
#include "app/GameVariables.h"
#include "d3dx9/D3DX9Math.h"

namespace d3d9test
{
bool ReadXWindow(SDL_Window* window, int width, int height, std::vector<uint32_t>* pixels);
// The size of the window's part on its screen, and its whole width.
bool XWindowSize(SDL_Window* window, int* width, int* height, int* fullWidth);
} // namespace d3d9test

using namespace shelltest;

namespace
{
class StereoTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OpenWindow();
        qk_App().player.playState = VN_PLAY_RUNNING;
    }
    void TearDown() override
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ShellTest::TearDown();
    }
    bool TwoDisplays()
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver && std::strcmp(driver, "x11") == 0 && app_->direct3d->GetAdapterCount() == 2;
    }
    bool FullScreen() { return window_->InitializeDXEnvironment(0, 640, 480, -1, 0, -1, -1, -1, 1); }
    // The camera looks along +y at a target 10 units ahead; the cube stands 20 units ahead.
    void LookAtTheCube()
    {
        CSceneMgr* scene = window_->scene;
        scene->ResetViewports();
        vn_View& v = scene->View(-1);
        v.Eye = D3DXVECTOR3(0, -20, 0);
        v.Target = D3DXVECTOR3(0, -10, 0);
        v.Up = D3DXVECTOR3(0, 0, 1);
        v.FieldOfView = 0.785f;
        v.MinZPlane = 0.1f;
        v.MaxZPlane = 100.0f;
        v.Perspective = 1;
        ASSERT_NE(MakeCube(scene), nullptr);
    }
    // Where the cube's centre lands for the eye moved sideways by `side` (the target stays).
    float ExpectedX(float side)
    {
        const vn_View& v = window_->scene->View(-1);
        const D3DXVECTOR3 eye = v.Eye + D3DXVECTOR3(side, 0, 0), origin(0, 0, 0);
        D3DXMATRIX view, world;
        D3DXMatrixLookAtRH(&view, &eye, &v.Target, &v.Up);
        D3DXMatrixIdentity(&world);
        D3DXVECTOR3 out;
        D3DXVec3Project(&out, &origin, &v.viewport, &v.perspectiveProjection, &view, &world);
        return out.x;
    }
    // The mean column of the pixels that are not the background (the corner's colour), as a
    // fraction of the picture's width (w unless given); -1 when none is.
    static float LitCentre(const std::vector<uint32_t>& p, int w, int h, int pictureWidth = 0)
    {
        const uint32_t background = p[0] & 0xFFFFFF;
        double sum = 0;
        long count = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((p[size_t(y) * w + x] & 0xFFFFFF) != background) sum += x, ++count;
        return count ? float(sum / count / (pictureWidth ? pictureWidth : w)) : -1.0f;
    }
    void Keys(std::initializer_list<SDL_Scancode> keys)
    {
        for (SDL_Scancode k : keys)
            PushKey(k, true);
        ASSERT_TRUE(window_->RenderFrame());
        for (SDL_Scancode k : keys)
            PushKey(k, false);
        ASSERT_TRUE(window_->RenderFrame());
    }
};

TEST_F(StereoTest, OneDisplayKeepsAGroupOfOne)
{
    if (app_->direct3d->GetAdapterCount() != 1) GTEST_SKIP() << "needs one display";
    ASSERT_TRUE(FullScreen());
    EXPECT_FALSE(app_->adapterGroup);
    EXPECT_EQ(window_->GetDevice()->GetNumberOfSwapChains(), 1u);
    EXPECT_TRUE(window_->HeadWindows().empty());
    EXPECT_TRUE(app_->gameVariables->dualHeadStereo); // kept for the display dialog and scripts
    app_->gameVariables->statsOverlay = true;
    ASSERT_TRUE(window_->RenderFrame());
    EXPECT_TRUE(window_->stereoLine.empty());
}

TEST_F(StereoTest, EachHeadDrawsTheSceneFromItsOwnEye)
{
    if (!TwoDisplays()) GTEST_SKIP() << "needs the x11 video driver and two displays";
    ASSERT_TRUE(FullScreen());
    ASSERT_TRUE(app_->adapterGroup);
    IDirect3DDevice9* device = window_->GetDevice();
    ASSERT_EQ(device->GetNumberOfSwapChains(), 2u);
    ASSERT_EQ(window_->HeadWindows().size(), 1u);
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    EXPECT_EQ(caps.NumberOfAdaptersInGroup, 2u);
    LookAtTheCube();
    app_->ownCameraView = std::make_unique<vn_CameraView>();
    app_->ownCameraView->stereo = 1;
    app_->ownCameraView->eyeSeparation = 4.0f;
    ASSERT_TRUE(window_->RenderFrame());
    ASSERT_TRUE(window_->RenderFrame());
    // Eye 0 stands half the separation to the right (view direction x up), eye 1 to the left.
    const float expected[2] = {ExpectedX(2.0f) / 640.0f, ExpectedX(-2.0f) / 640.0f};
    ASSERT_GT(std::fabs(expected[0] - expected[1]), 0.05f) << "the eyes must see the cube apart";
    SDL_Window* windows[2] = {window_->SdlWindow(), window_->HeadWindows()[0]};
    for (UINT i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        UINT w = 0;
        const std::vector<D3DCOLOR> back = BackBuffer(&w, i);
        ASSERT_EQ(w, 640u);
        EXPECT_NEAR(LitCentre(back, 640, 480), expected[i], 0.01f);
        // What the head's window really shows (its part on the screen: without a window manager
        // X keeps a full-screen window where it was).
        int ww = 0, wh = 0, whole = 0;
        ASSERT_TRUE(d3d9test::XWindowSize(windows[i], &ww, &wh, &whole));
        EXPECT_EQ(whole, 640);
        std::vector<uint32_t> shown;
        ASSERT_TRUE(d3d9test::ReadXWindow(windows[i], ww, wh, &shown));
        EXPECT_NEAR(LitCentre(shown, ww, wh, whole), expected[i], 0.01f);
    }
    // Without the stereo flag both heads show the camera's own eye.
    app_->ownCameraView->stereo = 0;
    ASSERT_TRUE(window_->RenderFrame());
    for (UINT i = 0; i < 2; ++i)
    {
        UINT w = 0;
        EXPECT_NEAR(LitCentre(BackBuffer(&w, i), 640, 480), ExpectedX(0.0f) / 640.0f, 0.01f) << i;
    }
    // Back in a window: one head again, and its window gone.
    ASSERT_TRUE(window_->InitializeDXEnvironment(1, -1, -1, -1, 0, -1, -1, -1, 0));
    EXPECT_FALSE(app_->adapterGroup);
    EXPECT_EQ(window_->GetDevice()->GetNumberOfSwapChains(), 1u);
    EXPECT_TRUE(window_->HeadWindows().empty());
}

TEST_F(StereoTest, CameraViewKeys)
{
    if (!TwoDisplays()) GTEST_SKIP() << "needs the x11 video driver and two displays";
    ASSERT_TRUE(FullScreen());
    ASSERT_TRUE(app_->adapterGroup);
    ASSERT_TRUE(window_->RenderFrame()); // the first poll acquires the devices
    CSceneMgr* scene = window_->scene;
    LookAtTheCube();
    scene->navigationMode = 2; // A is also a navigation key: only the camera-view keys move the camera
    EXPECT_EQ(app_->ownCameraView, nullptr);
    // The reset keys need a view; the others make one.
    Keys({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_SEMICOLON});
    EXPECT_EQ(app_->ownCameraView, nullptr);
    Keys({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LEFTBRACKET});
    ASSERT_NE(app_->ownCameraView, nullptr);
    vn_CameraView& v = *app_->ownCameraView;
    EXPECT_FLOAT_EQ(v.eyeSeparation, 0.03f);
    EXPECT_EQ(v.stereo, 1);
    Keys({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_1});
    EXPECT_FLOAT_EQ(app_->eyeSeparationStep, 0.0303f);
    Keys({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LEFTBRACKET});
    EXPECT_FLOAT_EQ(v.eyeSeparation, 0.0603f);
    Keys({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_2});
    EXPECT_FLOAT_EQ(app_->eyeSeparationStep, 0.0303f * 0.99f);
    Keys({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_3});
    EXPECT_FLOAT_EQ(app_->eyeSeparationStep, 0.03f);
    Keys({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RIGHTBRACKET});
    EXPECT_FLOAT_EQ(v.eyeSeparation, 0.0303f);
    app_->gameVariables->statsOverlay = true;
    pl_SetScriptedClock(true, 100000);
    ASSERT_TRUE(window_->RenderFrame());
    pl_AdvanceScriptedClock(600);
    ASSERT_TRUE(window_->RenderFrame());
    EXPECT_EQ(window_->stereoLine,
              "(Stereo) (Seperation:   0.030 (LShift+ [ ] ;), Change:   0.030 (LShift+ 1 2 3)");
    app_->gameVariables->statsOverlay = false;
    Keys({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_SEMICOLON});
    EXPECT_FLOAT_EQ(v.eyeSeparation, 0.0f);
    EXPECT_EQ(v.stereo, 0);

    // An offset key moves the stored offset by 0.2 and the camera by 0.03 along its axis.
    const vn_View& camera = scene->View(-1);
    struct Move
    {
        SDL_Scancode key;
        int axis;
    };
    for (const Move& m : {Move{SDL_SCANCODE_A, 0}, Move{SDL_SCANCODE_B, 1}, Move{SDL_SCANCODE_C, 2}})
    {
        SCOPED_TRACE(m.axis);
        const D3DXVECTOR3 eye = camera.Eye, target = camera.Target;
        Keys({m.key, SDL_SCANCODE_KP_PLUS});
        EXPECT_FLOAT_EQ(v.offset[m.axis], 0.2f);
        const D3DXVECTOR3 eyeMoved = camera.Eye - eye, targetMoved = camera.Target - target;
        EXPECT_NEAR((&eyeMoved.x)[m.axis], 0.03f, 1e-4f);
        EXPECT_NEAR((&targetMoved.x)[m.axis], 0.03f, 1e-4f);
        EXPECT_NEAR(D3DXVec3Length(&eyeMoved), 0.03f, 1e-4f);
        Keys({m.key, SDL_SCANCODE_KP_MINUS});
        EXPECT_NEAR(v.offset[m.axis], 0.0f, 1e-6f);
    }
    Keys({SDL_SCANCODE_A, SDL_SCANCODE_KP_PLUS});
    Keys({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_O});
    EXPECT_EQ(v.offset[0], 0.0f);

    // A turn key turns the camera about its eye: the eye stays, the target swings (not about Y,
    // the axis the camera looks along).
    struct Turn
    {
        SDL_Scancode key;
        float* field;
        float swing;
    };
    for (const Turn& t : {Turn{SDL_SCANCODE_X, &v.rotationX, 0.03f}, Turn{SDL_SCANCODE_Y, &v.rotationY, 0.0f},
                          Turn{SDL_SCANCODE_Z, &v.rotationZ, 0.03f}})
    {
        SCOPED_TRACE(t.swing);
        scene->View(-1).Eye = D3DXVECTOR3(0, -20, 0);
        scene->View(-1).Target = D3DXVECTOR3(0, -10, 0);
        const D3DXVECTOR3 eye = camera.Eye, target = camera.Target;
        Keys({t.key, SDL_SCANCODE_KP_PLUS});
        EXPECT_FLOAT_EQ(*t.field, 0.03f);
        const D3DXVECTOR3 eyeMoved = camera.Eye - eye, before = target - eye,
                          after = camera.Target - camera.Eye;
        EXPECT_NEAR(D3DXVec3Length(&eyeMoved), 0.0f, 1e-4f);
        EXPECT_NEAR(D3DXVec3Length(&after), D3DXVec3Length(&before), 1e-3f);
        const float cosine =
            D3DXVec3Dot(&before, &after) / (D3DXVec3Length(&before) * D3DXVec3Length(&after));
        EXPECT_NEAR(std::acos(std::min(1.0f, cosine)), t.swing, 2e-3f);
    }
    Keys({SDL_SCANCODE_LSHIFT, SDL_SCANCODE_R});
    EXPECT_EQ(v.rotationX, 0.0f);
    EXPECT_EQ(v.rotationY, 0.0f);
    EXPECT_EQ(v.rotationZ, 0.0f);
}
} // namespace
