// test_Ui.cpp - the UI port over Dear ImGui on our device (llvmpipe, offscreen): pixels read back
// at probe points, the colour order and half-pixel placement, scissor rectangles, the device's
// state kept, clicks and typing from pushed SDL events at the controls' rectangles, and the events
// the UI takes away from the player.
#include <imgui.h>

#include "tests/ui/UiFixture.h"
#include "win32/WindowEvents.h"

using d3d9test::At;
using d3d9test::Near;
using d3d9test::ReadBackBufferOf;
using uitest::UiTest;

namespace
{
constexpr D3DCOLOR kGreenClear = 0xFF00FF00;

TEST_F(UiTest, PanelDrawsOverTheSceneAndLeavesTheRestAlone)
{
    Frame(
        []
        {
            pl_ui::Begin("Panel", 100, 100, 200, 150, pl_ui::kPanelFixed, nullptr);
            pl_ui::Text("Hello");
            pl_ui::End();
        },
        kGreenClear);
    const auto pixels = ReadBackBufferOf(device);
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(Near(At(pixels, 20, 20), kGreenClear, 2, false));
    EXPECT_TRUE(Near(At(pixels, 400, 400), kGreenClear, 2, false));
    // The light style's window background (0.94 grey), well inside the panel.
    EXPECT_TRUE(Near(At(pixels, 250, 220), 0xFFF0F0F0, 3, false)) << std::hex << At(pixels, 250, 220);
    EXPECT_GT(ui->LastDrawCalls(), 0);
}

// Red stays red (ImGui's colour order swapped for the device), a rectangle from 100 to 110
// covers exactly pixels 100..109 (the half-pixel shift), and a clip rectangle is a scissor.
TEST_F(UiTest, ColoursPixelGridAndScissor)
{
    Frame(
        []
        {
            ImDrawList* list = ImGui::GetForegroundDrawList();
            list->AddRectFilled(ImVec2(100, 100), ImVec2(110, 110), IM_COL32(255, 0, 0, 255));
            list->AddRectFilled(ImVec2(200, 100), ImVec2(210, 110), IM_COL32(0, 0, 255, 255));
            list->PushClipRect(ImVec2(300, 300), ImVec2(320, 320));
            list->AddRectFilled(ImVec2(280, 280), ImVec2(340, 340), IM_COL32(255, 255, 255, 255));
            list->PopClipRect();
        });
    const auto p = ReadBackBufferOf(device);
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(Near(At(p, 100, 100), 0xFFFF0000, 2, false)) << std::hex << At(p, 100, 100);
    EXPECT_TRUE(Near(At(p, 109, 109), 0xFFFF0000, 2, false)) << std::hex << At(p, 109, 109);
    EXPECT_TRUE(Near(At(p, 99, 105), 0xFF000000, 2, false)) << std::hex << At(p, 99, 105);
    EXPECT_TRUE(Near(At(p, 110, 105), 0xFF000000, 2, false)) << std::hex << At(p, 110, 105);
    EXPECT_TRUE(Near(At(p, 105, 110), 0xFF000000, 2, false)) << std::hex << At(p, 105, 110);
    EXPECT_TRUE(Near(At(p, 205, 105), 0xFF0000FF, 2, false)) << std::hex << At(p, 205, 105);
    EXPECT_TRUE(Near(At(p, 310, 310), 0xFFFFFFFF, 2, false));
    EXPECT_TRUE(Near(At(p, 290, 310), 0xFF000000, 2, false)) << std::hex << At(p, 290, 310);
    EXPECT_TRUE(Near(At(p, 310, 330), 0xFF000000, 2, false)) << std::hex << At(p, 310, 330);
}

TEST_F(UiTest, DeviceStateIsPutBack)
{
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    device->SetFVF(D3DFVF_XYZ);
    const RECT scissor{1, 2, 3, 4};
    device->SetScissorRect(&scissor);
    Frame(
        []
        {
            pl_ui::Begin("Panel", 10, 10, 100, 100, 0, nullptr);
            pl_ui::End();
        });
    DWORD value = 0;
    device->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, DWORD(D3DCULL_CW));
    device->GetRenderState(D3DRS_SCISSORTESTENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));
    device->GetFVF(&value);
    EXPECT_EQ(value, DWORD(D3DFVF_XYZ));
    RECT r{};
    device->GetScissorRect(&r);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 4);
}

// A click at the button's rectangle presses it; over the panel the UI keeps the mouse events
// from the player's queue, outside it they pass.
TEST_F(UiTest, ClickAtTheControlRectangleAndTheEventsTheUiTakes)
{
    int pressed = 0;
    auto widgets = [&]
    {
        pl_ui::Begin("Panel", 100, 100, 200, 150, pl_ui::kPanelFixed, nullptr);
        if (pl_ui::Button(1904, "Play  >")) ++pressed;
        if (pl_ui::Button(2, "Disabled", false)) ++pressed;
        pl_ui::End();
    };
    Frame(widgets);
    pl_UiRect r;
    ASSERT_TRUE(pl_UiControlRect(ui.get(), 1904, &r));
    EXPECT_GT(r.x, 100);
    EXPECT_GT(r.width, 10);
    DrainQueue();
    EXPECT_TRUE(PushMouse(SDL_MOUSEMOTION, r.CentreX(), r.CentreY())); // not wanted yet
    Frame(widgets);
    EXPECT_TRUE(ui->WantsMouse());
    EXPECT_FALSE(PushMouse(SDL_MOUSEBUTTONDOWN, r.CentreX(), r.CentreY()));
    EXPECT_FALSE(PushMouse(SDL_MOUSEBUTTONUP, r.CentreX(), r.CentreY()));
    Frame(widgets);
    Frame(widgets);
    EXPECT_EQ(pressed, 1);
    // The disabled button ignores its click.
    Click(2);
    Frame(widgets);
    Frame(widgets);
    EXPECT_EQ(pressed, 1);
    // Away from the panel the player gets the mouse again.
    PushMouse(SDL_MOUSEMOTION, 500, 400);
    Frame(widgets);
    EXPECT_FALSE(ui->WantsMouse());
    EXPECT_TRUE(PushMouse(SDL_MOUSEBUTTONDOWN, 500, 400));
    DrainQueue();
}

// Typed text arrives as UTF-8 and reaches the edit's model in Windows-1252 (focusing the edit
// selected its old text, so the typing replaces it); while the edit has
// the keyboard the keys stay away from the player; Enter ends an Enter edit.
TEST_F(UiTest, TypingIntoAnEditInTheCodePage)
{
    std::string text = "a";
    bool active = false, entered = false;
    auto widgets = [&]
    {
        pl_ui::Begin("Chat", 50, 50, 300, 100, pl_ui::kPanelFixed, nullptr);
        if (pl_ui::Edit(2012, "##chat", &text, pl_ui::kEditEnter, 200, &active)) entered = true;
        pl_ui::End();
    };
    Frame(widgets);
    Click(2012);
    Frame(widgets);
    Frame(widgets);
    EXPECT_TRUE(active);
    EXPECT_TRUE(ui->WantsTextInput());
    EXPECT_FALSE(PushText("\xC3\xA9\xE2\x82\xAC")); // "é€"
    Frame(widgets);
    EXPECT_EQ(text, "\xE9\x80");
    EXPECT_FALSE(entered);
    EXPECT_FALSE(PushKey(SDL_SCANCODE_RETURN, true));
    Frame(widgets);
    PushKey(SDL_SCANCODE_RETURN, false);
    Frame(widgets);
    EXPECT_TRUE(entered);
    DrainQueue();
}

// While idle (nothing shown) typed text is not kept for the next frame's edit.
TEST_F(UiTest, IdleWindowKeepsNoTypedText)
{
    std::string text;
    auto widgets = [&]
    {
        pl_ui::Begin("Chat", 50, 50, 300, 100, pl_ui::kPanelFixed, nullptr);
        pl_ui::Edit(2012, "##chat", &text, 0, 200);
        pl_ui::End();
    };
    Frame(widgets);
    Click(2012);
    Frame(widgets);
    Frame(widgets);
    ui->SetIdle(true);
    PushText("lost");
    ui->SetIdle(false);
    Frame(widgets);
    EXPECT_EQ(text, "");
    PushText("kept");
    Frame(widgets);
    EXPECT_EQ(text, "kept");
    DrainQueue();
}

TEST_F(UiTest, ListLinesAndDoubleClick)
{
    const std::vector<std::string> lines = {"one.tvx\tFirst", "two.tvx\tSecond", "three.qkd\tThird"};
    int selection = -1;
    bool activated = false, anyActivated = false;
    auto widgets = [&]
    {
        pl_ui::Begin("Files", 0, 0, 400, 300, pl_ui::kPanelFixed | pl_ui::kPanelNoTitle, nullptr);
        pl_ui::List(1073, lines, &selection, 380, 200, 120, &activated);
        anyActivated |= activated;
        pl_ui::End();
    };
    Frame(widgets);
    pl_UiRect line;
    ASSERT_TRUE(pl_UiLineRect(ui.get(), 1073, 1, &line));
    EXPECT_FALSE(pl_UiLineRect(ui.get(), 1073, 3, nullptr));
    PushMouse(SDL_MOUSEMOTION, line.CentreX(), line.CentreY());
    Frame(widgets);
    PushMouse(SDL_MOUSEBUTTONDOWN, line.CentreX(), line.CentreY());
    Frame(widgets);
    PushMouse(SDL_MOUSEBUTTONUP, line.CentreX(), line.CentreY());
    Frame(widgets);
    EXPECT_EQ(selection, 1);
    EXPECT_FALSE(anyActivated);
    PushMouse(SDL_MOUSEBUTTONDOWN, line.CentreX(), line.CentreY());
    Frame(widgets);
    PushMouse(SDL_MOUSEBUTTONUP, line.CentreX(), line.CentreY());
    Frame(widgets);
    EXPECT_TRUE(anyActivated);
    DrainQueue();
}

TEST(UiText, CodePageAndUtf8BothWays)
{
    struct Case
    {
        const char* codePage;
        const char* utf8;
    } cases[] = {
        {"plain", "plain"},
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
        {"\x80 \x99 \x9F", "\xE2\x82\xAC \xE2\x84\xA2 \xC5\xB8"},
        {"\xFF", "\xC3\xBF"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(pl_Utf8FromCodePage(c.codePage), c.utf8);
        EXPECT_EQ(pl_CodePageFromUtf8(c.utf8), c.codePage);
    }
    // The code page's unassigned places and characters it lacks.
    EXPECT_EQ(pl_Utf8FromCodePage("\x81"), "?");
    EXPECT_EQ(pl_CodePageFromUtf8("\xE4\xB8\xAD"), "?");
    // A broken sequence stops at the terminator, not past it.
    EXPECT_EQ(pl_CodePageFromUtf8("\xC3"), "?");
    for (int c = 0; c < 256; ++c)
    {
        if (const uint32_t u = pl_UnicodeFromCodePage(uint8_t(c)))
        {
            EXPECT_EQ(pl_CodePageFromUnicode(u), c);
        }
    }
}
} // namespace
