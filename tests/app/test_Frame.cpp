// One frame on llvmpipe: the scene clock under the scripted clock (first step, stalls, pause,
// step, the frame limit, the 32-bit wrap, an inactive window's pace), and the pixels of blank
// frames, test pattern 1, the progress bar over its backdrop and the overlay line.
#include "ShellFixture.h"
#include "app/CameraView.h"
#include "scene/SceneMgr.h"
#include "scene/TextBlit.h"

using namespace shelltest;

namespace
{
class FrameTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OpenWindow();
    }
    D3DCOLOR At(const std::vector<D3DCOLOR>& p, UINT w, int x, int y)
    {
        return p[size_t(y) * w + x] & 0xFFFFFF;
    }
    static bool Near(D3DCOLOR a, D3DCOLOR b, int tolerance = 8)
    {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
        return true;
    }
};

TEST_F(FrameTest, SceneClock)
{
    pl_SetScriptedClock(true, 5000);
    ASSERT_TRUE(window_->RenderFrame());
    EXPECT_EQ(window_->frameDelta, 33u); // the first frame
    pl_AdvanceScriptedClock(20);
    window_->RenderFrame();
    EXPECT_EQ(window_->frameDelta, 20u);
    pl_AdvanceScriptedClock(1000); // a stall moves nothing
    window_->RenderFrame();
    EXPECT_EQ(window_->frameDelta, 0u);

    // Paused: the clock stands and the step is 0; a step request runs one real frame.
    app_->clockPause = true;
    const uint32_t stood = window_->frameTime;
    pl_AdvanceScriptedClock(50);
    window_->RenderFrame();
    EXPECT_EQ(window_->frameDelta, 0u);
    EXPECT_EQ(window_->frameTime, stood);
    app_->stepRequest = true;
    pl_AdvanceScriptedClock(16);
    window_->RenderFrame();
    EXPECT_EQ(window_->frameDelta, 16u);
    EXPECT_TRUE(app_->clockPause);
    EXPECT_FALSE(app_->stepRequest);
    app_->clockPause = false;

    // A limit of 40 ms with a step of 10 sleeps 30.
    app_->frameLimitMs = 40;
    pl_AdvanceScriptedClock(10);
    const DWORD before = timeGetTime();
    window_->RenderFrame();
    EXPECT_EQ(window_->frameDelta, 10u);
    EXPECT_EQ(timeGetTime() - before, 30u);
    app_->frameLimitMs = 0;
}

TEST_F(FrameTest, ClockWrapsAt32Bits)
{
    pl_SetScriptedClock(true, 0xFFFFFFF0u);
    window_->RenderFrame();
    pl_AdvanceScriptedClock(0x20);
    window_->RenderFrame();
    EXPECT_EQ(window_->frameDelta, 0x20u);
}

TEST_F(FrameTest, InactiveWindowWaitsForItsTimer)
{
    window_->active = false;
    pl_SetScriptedClock(true, 100000);
    int frames = 0;
    while (timeGetTime() - 100000u < 1000u && frames < 1000)
    {
        app_->PumpMessages();
        window_->RenderFrame();
        ++frames;
    }
    EXPECT_LE(frames, 101);
    EXPECT_GE(frames, 50);
}

TEST_F(FrameTest, BlankFramesAreBlack)
{
    ASSERT_TRUE(window_->RenderFrame());
    UINT w = 0;
    const std::vector<D3DCOLOR> p = BackBuffer(&w);
    ASSERT_EQ(w, 640u);
    for (auto [x, y] : {std::pair{0, 0}, {320, 240}, {639, 479}, {100, 400}})
        EXPECT_EQ(At(p, w, x, y), 0u) << x << "," << y;
}

TEST_F(FrameTest, TestPatternOne)
{
    app_->ownCameraView = std::make_unique<vn_CameraView>();
    app_->ownCameraView->testPattern = VN_PATTERN_GRID;
    ASSERT_TRUE(window_->RenderFrame());
    UINT w = 0;
    const std::vector<D3DCOLOR> p = BackBuffer(&w);
    ASSERT_FALSE(p.empty());
    // u = 480 / 60 = 8: the bars lie from 120 to 200 (red), 200 to 280 (green), 280 to 360 (blue)
    // along each edge, 640 / 15 = 42 pixels thick on the left and right.
    EXPECT_TRUE(Near(At(p, w, 20, 160), 0xFF0000)) << std::hex << At(p, w, 20, 160);
    EXPECT_TRUE(Near(At(p, w, 20, 230), 0x00FF00)) << std::hex << At(p, w, 20, 230);
    EXPECT_TRUE(Near(At(p, w, 620, 320), 0x0000FF)) << std::hex << At(p, w, 620, 320);
    EXPECT_TRUE(Near(At(p, w, 160, 10), 0xFF0000)) << std::hex << At(p, w, 160, 10);
    // The white grid line at x = 64 and a cleared cell beside it.
    EXPECT_TRUE(Near(At(p, w, 64, 100), 0xFFFFFF)) << std::hex << At(p, w, 64, 100);
    EXPECT_EQ(At(p, w, 90, 100), 0u);
}

TEST_F(FrameTest, ProgressBarOverTheBackdrop)
{
    window_->SetProgressText("Scene.scn", 1);
    EXPECT_TRUE(window_->UpdateProgressBar(100, 50));
    EXPECT_EQ(window_->LastDrawnPercent(), 50);
    UINT w = 0;
    const std::vector<D3DCOLOR> p = BackBuffer(&w);
    ASSERT_FALSE(p.empty());
    // x0 = 32, y0 = 417, w = 576, h = 24: the bar to 32 + 288, the back behind the rest.
    const int y = 417 + 12;
    EXPECT_TRUE(Near(At(p, w, 100, y), 0xB4B4B4)) << std::hex << At(p, w, 100, y);
    EXPECT_TRUE(Near(At(p, w, 500, y), 0x000000)) << std::hex << At(p, w, 500, y);
    EXPECT_TRUE(Near(At(p, w, 32, y), 0xFFFFFF)) << std::hex << At(p, w, 32, y); // the frame
    EXPECT_EQ(At(p, w, 320, 100), 0u);                                           // the backdrop
}

TEST_F(FrameTest, ProgressBarOverAShownFrame)
{
    // The frame on the screen when loading starts becomes the backdrop behind the bar.
    app_->ownCameraView = std::make_unique<vn_CameraView>();
    app_->ownCameraView->testPattern = VN_PATTERN_GRID;
    ASSERT_TRUE(window_->RenderFrame());
    app_->ownCameraView.reset();
    window_->SetProgressText("Scene.scn", 1);
    ASSERT_NE(window_->progressBackdrop, nullptr);
    EXPECT_TRUE(window_->UpdateProgressBar(100, 50));
    UINT w = 0;
    const std::vector<D3DCOLOR> p = BackBuffer(&w);
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(Near(At(p, w, 20, 160), 0xFF0000)) << std::hex << At(p, w, 20, 160);
    EXPECT_TRUE(Near(At(p, w, 64, 100), 0xFFFFFF)) << std::hex << At(p, w, 64, 100);
    EXPECT_EQ(At(p, w, 90, 100), 0u);
    const int y = 417 + 12;
    EXPECT_TRUE(Near(At(p, w, 100, y), 0xB4B4B4)) << std::hex << At(p, w, 100, y);
    EXPECT_TRUE(Near(At(p, w, 500, y), 0x000000)) << std::hex << At(p, w, 500, y);
}

TEST_F(FrameTest, ProgressTextThroughTheScenesTextBlit)
{
    app_->switches.progressBarTextColor = 0x0000FF; // red, as 0x00BBGGRR
    // A view not laid out yet (a scene loading into a fresh manager): the bar is placed on the back
    // buffer. The device's creation lays out the views, so the view is emptied here.
    window_->scene->View(-1).viewport.Width = window_->scene->View(-1).viewport.Height = 0;
    window_->SetProgressText("Scene.scn", 1);
    ASSERT_NE(window_->scene->ProgressText(), nullptr);
    const vn_TextBlit& t = *window_->scene->ProgressText();
    EXPECT_EQ(t.text, "Loading...    Scene.scn");
    EXPECT_EQ(t.faceName, "Arial");
    EXPECT_EQ(t.style, 5u); // bold, softened
    EXPECT_EQ(t.height, 40);
    EXPECT_TRUE(window_->UpdateProgressBar(100, 50));
    UINT w = 0;
    std::vector<D3DCOLOR> p = BackBuffer(&w);
    ASSERT_FALSE(p.empty());
    // x0 = 32, y0 = 417, h = 24: the text in the upper 12 rows from x0, the bar below it.
    int red = 0;
    for (int y = 417; y < 429; ++y)
        for (int x = 32; x < 320; ++x)
        {
            const D3DCOLOR c = At(p, w, x, y);
            red += int((c >> 16) & 0xFF) > int((c >> 8) & 0xFF) + 30;
        }
    EXPECT_GT(red, 30);
    EXPECT_TRUE(Near(At(p, w, 300, 420), 0x000000)) << std::hex << At(p, w, 300, 420);
    EXPECT_TRUE(Near(At(p, w, 300, 432), 0xB4B4B4)) << std::hex << At(p, w, 300, 432);
    EXPECT_TRUE(Near(At(p, w, 500, 432), 0x000000)) << std::hex << At(p, w, 500, 432);

    // Without the text the bar takes the whole height again.
    app_->switches.progressBarDrawText = false;
    EXPECT_TRUE(window_->UpdateProgressBar(100, 60));
    p = BackBuffer(&w);
    EXPECT_TRUE(Near(At(p, w, 300, 420), 0xB4B4B4)) << std::hex << At(p, w, 300, 420);
}

TEST_F(FrameTest, ProgressSteps)
{
    window_->SetProgressText("x", 1);
    std::vector<int> drawn;
    for (int done : {0, 3, 10, 15, 20, 100})
    {
        const int before = window_->LastDrawnPercent();
        window_->UpdateProgressBar(100, done);
        if (window_->LastDrawnPercent() != before) drawn.push_back(window_->LastDrawnPercent());
    }
    EXPECT_EQ(drawn, (std::vector<int>{0, 10, 20, 100}));
    // A total of 0 has no percentage: nothing is drawn, and the load goes on.
    EXPECT_TRUE(window_->UpdateProgressBar(0, 0));
    EXPECT_EQ(window_->LastDrawnPercent(), 100);
}

TEST_F(FrameTest, TheCursorObjectIsDrawnAtTheMouse)
{
    CSceneMgr* scene = window_->scene;
    ASSERT_NE(scene, nullptr);
    scene->ResetViewports();
    vn_View& v = scene->View(-1);
    v.Eye = D3DXVECTOR3(0, -10, 0);
    v.Target = D3DXVECTOR3(0, 0, 0);
    v.Up = D3DXVECTOR3(0, 0, 1);
    v.FieldOfView = 0.785f;
    v.MinZPlane = 0.1f;
    v.MaxZPlane = 100.0f;
    v.Perspective = 1;
    scene->SetupViewTransforms(scene->currentView);
    // A unit cube; hidden in the scene, shown only as the cursor.
    vn_Object* cube = MakeCube(scene);
    ASSERT_NE(cube, nullptr);
    cube->flags &= ~uint32_t(VN_OF_VISIBLE);
    scene->cursorObject = qk_HandleOf(cube);
    // Pixels other than the background (the corner's colour) in a square of 41 about a point.
    auto Lit = [&](const std::vector<D3DCOLOR>& p, UINT w, int cx, int cy)
    {
        const D3DCOLOR background = At(p, w, 0, 0);
        int lit = 0;
        for (int y = cy - 20; y <= cy + 20; ++y)
            for (int x = cx - 20; x <= cx + 20; ++x)
                lit += !Near(At(p, w, x, y), background, 24);
        return lit;
    };
    const HWND window = window_->Window();
    const std::pair<int, int> points[2] = {{160, 120}, {480, 360}};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const auto [x, y] = points[i];
        PostMessageA(window, WM_MOUSEMOVE, 0, pl_MakePointParam(x, y));
        app_->PumpMessages();
        ASSERT_TRUE(window_->RenderFrame());
        UINT w = 0;
        const std::vector<D3DCOLOR> p = BackBuffer(&w);
        ASSERT_EQ(w, 640u);
        EXPECT_GT(Lit(p, w, x, y), 1200) << "the cube about the mouse";
        EXPECT_EQ(Lit(p, w, points[1 - i].first, points[1 - i].second), 0) << "nothing at the other point";
    }
    scene->cursorObject = 0;
    ASSERT_TRUE(window_->RenderFrame());
    UINT w = 0;
    const std::vector<D3DCOLOR> p = BackBuffer(&w);
    EXPECT_EQ(Lit(p, w, 480, 360), 0) << "no cursor object, nothing drawn";
}

TEST_F(FrameTest, OverlayLine)
{
    app_->gameVariables->statsOverlay = true;
    ASSERT_TRUE(window_->RenderFrame());
    EXPECT_EQ(window_->overlayLine.rfind("FPS(", 0), 0u) << window_->overlayLine;
    EXPECT_NE(window_->overlayLine.find("Size(640x480x"), std::string::npos);
    UINT w = 0;
    const std::vector<D3DCOLOR> p = BackBuffer(&w);
    int grey = 0;
    for (int y = 462; y < 480; ++y)
        for (int x = 5; x < 300; ++x)
            grey += Near(At(p, w, x, y), 0x808080, 40);
    EXPECT_GT(grey, 20);
}
} // namespace
