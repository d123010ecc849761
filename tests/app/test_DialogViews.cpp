// The dialog views drawn in the player window (llvmpipe, offscreen), driven by SDL events pushed
// at the controls' rectangles from inside the dialog's wait: Change Display's Cancel and OK (the
// frames and the pump going on meanwhile, the dialog's pixels over the scene, in full screen too).
#include <SDL.h>

#include <functional>

#include "ShellFixture.h"
#include "app/DisplayDlgs.h"
#include "app/GameVariables.h"
#include "ui/Ui.h"
#include "win32/Messages.h"
#include "win32/WindowEvents.h"

using namespace shelltest;

namespace
{
// What the test does at each look at the queue while a dialog waits.
std::function<void(int)> g_step;
int g_looks = 0;
void Source()
{
    pl_TranslateWindowEvents();
    if (g_step) g_step(g_looks++);
}

class DialogViewTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OpenWindow();
        pl_SetMessageBoxPresenter(Present);
        g_looks = 0;
        pl_SetMessageSource(Source);
    }
    void TearDown() override
    {
        g_step = nullptr;
        pl_SetMessageSource(pl_TranslateWindowEvents);
        ShellTest::TearDown();
    }
    void Push(Uint32 type, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        const Uint32 id = SDL_GetWindowID(window_->SdlWindow());
        if (type == SDL_MOUSEMOTION)
            e.motion.windowID = id, e.motion.x = int(x), e.motion.y = int(y);
        else
        {
            e.button.windowID = id, e.button.button = SDL_BUTTON_LEFT, e.button.x = int(x),
            e.button.y = int(y);
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&e);
    }
    // One part of a click on a control per call: move, press, release.
    bool ClickPart(int id, int part)
    {
        pl_UiRect r;
        if (!window_->Ui() || !pl_UiControlRect(window_->Ui(), id, &r)) return false;
        Push(part == 0   ? SDL_MOUSEMOTION
             : part == 1 ? SDL_MOUSEBUTTONDOWN
                         : SDL_MOUSEBUTTONUP,
             r.CentreX(), r.CentreY());
        return true;
    }
};

TEST_F(DialogViewTest, ChangeDisplayCancelKeepsTheDisplayWhileFramesGoOn)
{
    CGameVariables& gv = *app_->gameVariables;
    const int width = gv.fullScreenWidth, adapter = gv.adapter;
    IDirect3DDevice9* device = window_->GetDevice();
    const DWORD before = window_->frameTime;
    int framesSeen = 0;
    D3DCOLOR dialogPixel = 0, outsidePixel = 0;
    g_step = [&](int look)
    {
        if (!window_->displayDialog) return;
        ++framesSeen;
        if (look == 3)
        {
            UINT w = 0;
            const auto p = BackBuffer(&w);
            pl_UiRect ok;
            if (pl_UiControlRect(window_->Ui(), IDOK, &ok))
            {
                dialogPixel = p[size_t(ok.y - 6) * w + size_t(ok.x)] & 0xFFFFFF;
                outsidePixel = p[5 * w + 5] & 0xFFFFFF;
            }
        }
        if (look >= 5 && look < 8) ClickPart(IDCANCEL, look - 5);
    };
    window_->displayDialogPending = true;
    pl_AdvanceScriptedClock(20);
    ASSERT_TRUE(window_->RenderFrame());
    EXPECT_EQ(window_->displayDialog, nullptr);
    EXPECT_GE(framesSeen, 6);
    EXPECT_NE(window_->frameTime, before);
    // The dialog's light panel over the black scene, the scene around it.
    EXPECT_GT(dialogPixel & 0xFF, 0xC0u) << std::hex << dialogPixel;
    EXPECT_EQ(outsidePixel, 0u) << std::hex << outsidePixel;
    EXPECT_EQ(window_->GetDevice(), device);
    EXPECT_EQ(gv.fullScreenWidth, width);
    EXPECT_EQ(gv.adapter, adapter);
    EXPECT_TRUE(qk_App().settings.windowed);
}

TEST_F(DialogViewTest, ChangeDisplayOkAppliesTheChoice)
{
    g_step = [&](int look)
    {
        if (!window_->displayDialog) return;
        if (look >= 2 && look < 5) ClickPart(CChangeDisplayDlg::kFullScreenRadio, look - 2);
        if (look >= 6 && look < 9) ClickPart(IDOK, look - 6);
    };
    window_->displayDialogPending = true;
    ASSERT_TRUE(window_->RenderFrame());
    EXPECT_EQ(window_->displayDialog, nullptr);
    EXPECT_FALSE(qk_App().settings.windowed);
    EXPECT_NE(window_->GetDevice(), nullptr);
    // In full screen F4 shows the dialog in the frame as well; Escape cancels it.
    g_step = [&](int look)
    {
        if (!window_->displayDialog || look != 3) return;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(window_->SdlWindow());
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_PushEvent(&e);
    };
    g_looks = 0;
    window_->displayDialogPending = true;
    ASSERT_TRUE(window_->RenderFrame());
    EXPECT_EQ(window_->displayDialog, nullptr);
    EXPECT_FALSE(qk_App().settings.windowed);
    EXPECT_GE(g_looks, 4);
    EXPECT_EQ(qk_App().player.playState, 0); // the player never saw that Escape
}
} // namespace
