// The view bar: made with its view or not at all; drawn in its frame's panel (llvmpipe,
// offscreen) as the gripper and the inner frame that fills the rest, clips the view and follows
// the frame's size; a double-click on the gripper floats it (with Ctrl while the game variables
// want it), one on the floating panel's title docks it again.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/GameVariables.h"
#include "app/ViewBar.h"
#include "foundation/AppContext.h"
#include "foundation/PlayerSeam.h"
#include "tests/ui/UiFixture.h"

namespace
{
using d3d9test::At;
using d3d9test::ReadBackBufferOf;

constexpr int kBar = 4016, kList = 77;

// A view that keeps its sizes and draws a list box of the size it is given (white).
struct SizedView final : vn_FormView
{
    std::vector<std::pair<float, float>>* sizes = nullptr;
    float width = 0, height = 0;
    bool oversize = false; // draws far beyond its frame
    void OnSize(float w, float h) override
    {
        width = w, height = h;
        if (sizes) sizes->push_back({w, h});
    }
    void Draw() override
    {
        int selection = -1;
        pl_ui::List(kList, {}, &selection, oversize ? 2000 : width, oversize ? 2000 : height);
    }
};

// Stands in for the framework's main window handle.
struct MainWindowMarker
{
    int marker = 0;
};

class ViewBarTest : public uitest::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        viewClass.name = "SizedView";
        viewClass.create = [this](const vn_CreateContext& context)
        {
            made = context;
            auto view = std::make_unique<SizedView>();
            view->sizes = &sizes;
            view->oversize = oversize;
            return std::unique_ptr<vn_FormView>(std::move(view));
        };
    }
    void TearDown() override
    {
        qk_SetGameVariables(nullptr);
        UiTest::TearDown();
    }
    // One frame of the frame panel at 100,100 of width x height holding the bar.
    void FrameOf(CViewBar& bar, float width, float height)
    {
        Frame(
            [&]
            {
                pl_ui::Begin("Frame", 100, 100, width, height, pl_ui::kPanelFixed, nullptr);
                bar.Draw();
                pl_ui::End();
            });
    }
    void DoubleClick(float x, float y)
    {
        // A third of a second first, so that these clicks do not count on from the last ones;
        // then two clicks, each in a frame of its own followed by one with the button up.
        for (int i = 0; i < 21; ++i)
            FrameOf(bar, 300, 200);
        for (int i = 0; i < 2; ++i)
        {
            PushMouse(SDL_MOUSEMOTION, x, y);
            PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
            PushMouse(SDL_MOUSEBUTTONUP, x, y);
            FrameOf(bar, 300, 200);
            FrameOf(bar, 300, 200);
        }
    }
    vn_ViewClass viewClass;
    vn_CreateContext made;
    std::vector<std::pair<float, float>> sizes;
    bool oversize = false;
    CViewBar bar;
};

TEST_F(ViewBarTest, MadeWithItsViewOrNotAtAll)
{
    // No context: the application's main window is the current frame.
    MainWindowMarker seam;
    const HWND previous = qk_App().player.mainWindow;
    qk_App().player.mainWindow = reinterpret_cast<HWND>(&seam.marker);
    const bool created = bar.Create("Frame", viewClass, nullptr, "Bar", CViewBar::kAlignLeft, kBar);
    qk_App().player.mainWindow = previous;
    ASSERT_TRUE(created);
    EXPECT_TRUE(bar.Created());
    EXPECT_EQ(made.currentFrame, &seam.marker);
    EXPECT_EQ(made.viewClass, &viewClass);
    EXPECT_EQ(bar.Title(), "Bar");
    EXPECT_EQ(bar.Parent(), "Frame");
    // A context given is the one the view is made with.
    int document = 0, frame = 0;
    vn_CreateContext context;
    context.document = &document;
    context.currentFrame = &frame;
    CViewBar second;
    ASSERT_TRUE(second.Create("Frame", viewClass, &context, "Bar", CViewBar::kAlignTop, kBar));
    EXPECT_EQ(made.document, &document);
    EXPECT_EQ(made.currentFrame, &frame);
    // A view class that makes no view: no bar, nothing drawn.
    vn_ViewClass none{"None", [](const vn_CreateContext&) { return std::unique_ptr<vn_FormView>(); }};
    CViewBar third;
    EXPECT_FALSE(third.Create("Frame", none, &context, "Bar", CViewBar::kAlignLeft, kBar));
    EXPECT_FALSE(third.Created());
    FrameOf(third, 300, 200);
    EXPECT_FALSE(pl_UiControlRect(ui.get(), kBar, nullptr));
}

TEST_F(ViewBarTest, TheInnerFrameFillsTheBarAndFollowsTheFrame)
{
    const struct
    {
        unsigned style;
        bool gripperAtLeft;
    } cases[] = {{CViewBar::kAlignLeft, false}, {CViewBar::kAlignTop, true}};
    for (const auto& c : cases)
    {
        sizes.clear();
        CViewBar b;
        ASSERT_TRUE(b.Create("Frame", viewClass, nullptr, "Bar", c.style, kBar));
        FrameOf(b, 300, 200);
        FrameOf(b, 300, 200);
        pl_UiRect gripper, inner, list;
        ASSERT_TRUE(pl_UiControlRect(ui.get(), kBar, &gripper));
        ASSERT_TRUE(pl_UiControlRect(ui.get(), kBar + 1, &inner));
        ASSERT_TRUE(pl_UiControlRect(ui.get(), kList, &list));
        // The gripper and the inner frame share the panel's client area, side by side.
        if (c.gripperAtLeft)
        {
            EXPECT_FLOAT_EQ(gripper.width, 8);
            EXPECT_FLOAT_EQ(inner.x, gripper.x + gripper.width);
            EXPECT_FLOAT_EQ(inner.height, gripper.height);
        }
        else
        {
            EXPECT_FLOAT_EQ(gripper.height, 8);
            EXPECT_GE(inner.y, gripper.y + gripper.height);
            EXPECT_FLOAT_EQ(inner.width, gripper.width);
        }
        EXPECT_LE(inner.x + inner.width, 400.0f);
        EXPECT_LE(inner.y + inner.height, 300.0f);
        EXPECT_GT(inner.x + inner.width, 380.0f);
        EXPECT_GT(inner.y + inner.height, 280.0f);
        ASSERT_EQ(sizes.size(), 1u); // sized once while the frame keeps its size
        EXPECT_FLOAT_EQ(sizes[0].first, inner.width);
        EXPECT_FLOAT_EQ(sizes[0].second, inner.height);
        EXPECT_FLOAT_EQ(b.ClientWidth(), inner.width);
        EXPECT_FLOAT_EQ(list.width, inner.width);
        // Pixels: the gripper's raised lines, the view's white list over the inner frame.
        auto pixels = ReadBackBufferOf(device);
        const int lx = int(gripper.x) + 2, ly = int(gripper.y) + 2;
        const D3DCOLOR lineLight = c.gripperAtLeft ? At(pixels, lx, int(gripper.CentreY())) & 0xFFFFFF
                                                   : At(pixels, int(gripper.CentreX()), ly) & 0xFFFFFF;
        const D3DCOLOR lineDark = c.gripperAtLeft ? At(pixels, lx + 1, int(gripper.CentreY())) & 0xFFFFFF
                                                  : At(pixels, int(gripper.CentreX()), ly + 1) & 0xFFFFFF;
        EXPECT_EQ(lineLight, 0xFFFFFFu);
        EXPECT_EQ(lineDark, 0x808080u);
        EXPECT_EQ(At(pixels, int(inner.x) + 3, int(inner.y) + 3) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(At(pixels, int(inner.CentreX()), int(inner.CentreY())) & 0xFFFFFF, 0xFFFFFFu);
        // The frame grows: the inner frame with it, the view told its new size.
        FrameOf(b, 500, 260);
        FrameOf(b, 500, 260);
        ASSERT_TRUE(pl_UiControlRect(ui.get(), kBar + 1, &inner));
        ASSERT_EQ(sizes.size(), 2u);
        EXPECT_FLOAT_EQ(sizes[1].first, inner.width);
        EXPECT_FLOAT_EQ(sizes[1].second, inner.height);
        EXPECT_GT(inner.x + inner.width, 580.0f);
        pixels = ReadBackBufferOf(device);
        EXPECT_EQ(At(pixels, int(inner.x + inner.width) - 4, int(inner.y + inner.height) - 4) & 0xFFFFFF,
                  0xFFFFFFu);
    }
}

TEST_F(ViewBarTest, TheInnerFrameClipsTheView)
{
    oversize = true;
    ASSERT_TRUE(bar.Create("Frame", viewClass, nullptr, "Bar", CViewBar::kAlignLeft, kBar));
    FrameOf(bar, 300, 200);
    FrameOf(bar, 300, 200);
    pl_UiRect inner;
    ASSERT_TRUE(pl_UiControlRect(ui.get(), kBar + 1, &inner));
    const auto pixels = ReadBackBufferOf(device);
    EXPECT_EQ(At(pixels, int(inner.x) + 3, int(inner.y) + 3) & 0xFFFFFF, 0xFFFFFFu);
    // Beyond the frame the clear colour (black) stays.
    EXPECT_EQ(At(pixels, 420, 150) & 0xFFFFFF, 0u);
    EXPECT_EQ(At(pixels, 150, 320) & 0xFFFFFF, 0u);
}

TEST_F(ViewBarTest, DoubleClicksFloatAndDockTheBar)
{
    ASSERT_TRUE(bar.Create("Frame", viewClass, nullptr, "Bar", CViewBar::kAlignLeft, kBar));
    FrameOf(bar, 300, 200);
    FrameOf(bar, 300, 200);
    pl_UiRect gripper, inner;
    ASSERT_TRUE(pl_UiControlRect(ui.get(), kBar, &gripper));
    // Bars want Ctrl (no game variables, and their default): a plain double-click does nothing.
    DoubleClick(gripper.CentreX(), gripper.CentreY());
    EXPECT_FALSE(bar.Floating());
    PushKey(SDL_SCANCODE_LCTRL, true);
    DoubleClick(gripper.CentreX(), gripper.CentreY());
    EXPECT_TRUE(bar.Floating());
    // Floating: its own panel of the floating size at the window's top-left, no gripper.
    ASSERT_TRUE(pl_UiControlRect(ui.get(), kBar + 1, &inner));
    EXPECT_LT(inner.x, 100.0f);
    EXPECT_LE(inner.x + inner.width, 10 + 275.0f);
    EXPECT_GT(inner.width, 250.0f);
    EXPECT_FALSE(pl_UiControlRect(ui.get(), kBar, nullptr));
    // A double-click on its title docks it.
    DoubleClick(150, 15);
    EXPECT_FALSE(bar.Floating());
    PushKey(SDL_SCANCODE_LCTRL, false);
    FrameOf(bar, 300, 200);
    ASSERT_TRUE(pl_UiControlRect(ui.get(), kBar + 1, &inner));
    EXPECT_GT(inner.x, 100.0f);
    // Bars that do not want Ctrl float on a plain double-click.
    CGameVariables gv;
    gv.barsNeedCtrl = false;
    qk_SetGameVariables(&gv);
    DoubleClick(gripper.CentreX(), gripper.CentreY());
    EXPECT_TRUE(bar.Floating());
}
} // namespace
