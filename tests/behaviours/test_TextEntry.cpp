// The Edit Box Text Entry on the player window: a click on its Screen Blit gives it the keys,
// typed characters arrive as real SDL events up to the length limit, Backspace, Return and
// Escape, a click elsewhere ends it; the box, its text and its caret on the llvmpipe device.
#include <SDL.h>

#include <algorithm>

#include "tests/behaviours/PlayerSceneFixture.h"

using behaviourtest::PlayerSceneTest;

namespace
{
constexpr D3DCOLOR kBackground = 0xFFC8C8C8; // "200,200,200"

class TextEntryTest : public PlayerSceneTest
{
protected:
    void SetUp() override
    {
        PlayerSceneTest::SetUp();
        blit = MakeScreenBlit("Field", {0.25f, 0.25f, 0.75f, 0.5f}); // 160..480 x 120..240 of 640 x 480
        entry = blit->AddNewAnimation(VN_BEH_EDIT_BOX_TEXT_ENTRY);
        ASSERT_NE(entry, nullptr);
        qk_SetString(&entry->params.FindParam("Value")->text, "");
        entry->params.FindParam("Max String Len")->value.i = 3;
        entry->params.FindParam("Cursor Blink Time")->value.f = 0.0f; // the caret always shows
        entry->params.FindParam("Cursor Size")->value.i = 10;
        // Clicks inside the box pick its Screen Blit, elsewhere nothing.
        window_->pickObjectAt = [this](int x, int y)
        { return x >= 160 && x < 480 && y >= 120 && y < 240 ? blit : nullptr; };
        window_->RenderFrame(); // the first poll acquires the devices
    }
    void TearDown() override
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        PlayerSceneTest::TearDown();
    }
    Uint32 WindowId() { return SDL_GetWindowID(window_->SdlWindow()); }
    void Click(int x, int y)
    {
        for (bool down : {true, false})
        {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = WindowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
            app_->PumpMessages();
            window_->RenderFrame();
        }
    }
    void Type(const char* text)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = WindowId();
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        SDL_PushEvent(&e);
        app_->PumpMessages();
    }
    void Key(SDL_Keycode key, SDL_Scancode scancode, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.keysym.sym = key;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
        app_->PumpMessages();
    }
    void Press(SDL_Keycode key, SDL_Scancode scancode)
    {
        Key(key, scancode, true);
        Key(key, scancode, false);
    }
    std::string Value()
    {
        return entry->params.FindParam("Value")->text ? entry->params.FindParam("Value")->text : "";
    }

    vn_Object* blit = nullptr;
    vn_Animation* entry = nullptr;
};

// How many pixels of a row span (x0..x1) have the colour, within a tolerance per channel.
int CountColour(const std::vector<D3DCOLOR>& pixels, UINT width, int y, int x0, int x1, D3DCOLOR colour,
                int tolerance)
{
    int n = 0;
    for (int x = x0; x < x1; ++x)
    {
        const D3DCOLOR p = pixels[size_t(y) * width + size_t(x)];
        bool near = true;
        for (int shift : {0, 8, 16})
            near = near && std::abs(int((p >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= tolerance;
        n += near ? 1 : 0;
    }
    return n;
}
} // namespace

TEST_F(TextEntryTest, ClickTypeToTheLimitBackspaceAndReturn)
{
    Type("x");
    EXPECT_EQ(Value(), "") << "no entry takes keys before the click";
    Click(300, 180);
    ASSERT_TRUE(entry->Started);
    ASSERT_TRUE(window_->EditBoxActive());
    for (const char* c : {"a", "b", "c", "d"})
        Type(c);
    EXPECT_EQ(Value(), "abc") << "the fourth character is past the limit";
    Press(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(Value(), "ab");
    Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_FALSE(entry->Started);
    EXPECT_FALSE(window_->EditBoxActive());
    Type("z");
    EXPECT_EQ(Value(), "ab") << "an ended entry takes no more text";
}

TEST_F(TextEntryTest, ClickElsewhereEndsAndEscapeEmptiesWithoutQuitting)
{
    Click(300, 180);
    Type("q");
    Click(20, 20);
    EXPECT_FALSE(entry->Started);
    EXPECT_FALSE(window_->EditBoxActive());
    EXPECT_EQ(Value(), "q");

    app_->switches.exitOnEscapeKey = true;
    Click(300, 180);
    ASSERT_TRUE(window_->EditBoxActive());
    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    EXPECT_EQ(Value(), "");
    EXPECT_FALSE(entry->Started);
    // Escape is still held at the next frames' polls: it ended the entry, it does not end the player.
    EXPECT_TRUE(window_->RenderFrame());
    EXPECT_TRUE(window_->RenderFrame());
    EXPECT_EQ(qk_App().player.playState, VN_PLAY_RUNNING);
    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false);
}

TEST_F(TextEntryTest, DrawsBoxTextAndCaret)
{
    Click(300, 180);
    Type("W");
    Type("W");
    ASSERT_TRUE(window_->RenderFrame());
    UINT width = 0;
    const auto pixels = BackBuffer(&width);
    ASSERT_EQ(width, 640u);
    // Outside the box the view's own backdrop; inside, the background fills the rows.
    const D3DCOLOR outside = pixels[5 * width + 5];
    ASSERT_GT(std::abs(int(outside & 0xFF) - 0xC8), 16);
    EXPECT_EQ(CountColour(pixels, width, 180, 60, 150, outside, 2), 90);
    EXPECT_EQ(CountColour(pixels, width, 180, 485, 600, outside, 2), 115);
    EXPECT_EQ(CountColour(pixels, width, 125, 165, 400, kBackground, 8), 235)
        << "the top rows above the glyphs";
    // The text: dark glyph pixels across the middle row, from the box's left edge.
    const int dark = CountColour(pixels, width, 180, 160, 480, 0xFF0A0A0A, 40);
    EXPECT_GT(dark, 10);
    // The caret: a bar max(1, 10 x 0.002 x 320) = 6 pixels wide in the cursor colour, over the
    // box's whole height, right of the text.
    int caretLeft = -1;
    for (int x = 479; x >= 160 && caretLeft < 0; --x)
        if (CountColour(pixels, width, 122, x, x + 1, 0xFF0A0A0A, 40) == 1) caretLeft = x;
    ASSERT_GT(caretLeft, 170) << "the caret lies after the two glyphs";
    for (int y : {122, 180, 237})
        EXPECT_GE(CountColour(pixels, width, y, caretLeft - 8, caretLeft + 1, 0xFF0A0A0A, 40), 5) << y;

    // After the entry ends the box and text stay, the caret goes.
    Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(window_->RenderFrame());
    const auto after = BackBuffer(&width);
    EXPECT_EQ(CountColour(after, width, 122, 165, 475, kBackground, 8), 310) << "no caret";
    EXPECT_GT(CountColour(after, width, 180, 160, 480, 0xFF0A0A0A, 40), 10) << "the text stays";
}

TEST_F(TextEntryTest, TheCaretBlinksWithTheSceneClockAndASizeOfZeroHidesIt)
{
    pl_SetScriptedClock(true, 10000);
    entry->params.FindParam("Cursor Blink Time")->value.f = 0.5f;
    ASSERT_TRUE(window_->RenderFrame());
    Click(300, 180);
    ASSERT_TRUE(window_->EditBoxActive());
    // An empty text: the caret stands at the box's left edge, 6 pixels wide.
    auto caretShown = [&]
    {
        EXPECT_TRUE(window_->RenderFrame());
        UINT width = 0;
        const auto pixels = BackBuffer(&width);
        return CountColour(pixels, width, 180, 160, 166, 0xFF0A0A0A, 40) == 6;
    };
    std::vector<bool> shown;
    for (int i = 0; i < 5; ++i)
    {
        shown.push_back(caretShown());
        pl_AdvanceScriptedClock(250);
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, true})) << "flips every 500 ms";
    entry->params.FindParam("Cursor Size")->value.i = 0;
    EXPECT_FALSE(caretShown()) << "in the visible phase, but no size";
}
