// WindowEvents.cpp - SDL events turned into the window messages of the player window.
#include "win32/WindowEvents.h"

#include <SDL.h>

#include "win32/Messages.h"

namespace
{
// Gets WM_CLOSE on SDL_QUIT, an event that names no window. The other events find their window by
// the id they carry.
HWND g_mainWindow = nullptr;

// The handle is the SDL_Window pointer itself under another type, so no table is kept. SDL gives
// null for an id with no window.
HWND WindowOf(Uint32 id)
{
    return reinterpret_cast<HWND>(SDL_GetWindowFromID(id));
}

// The buttons come from the caller's SDL mask, but Shift and Ctrl are read from SDL's keyboard
// state at the time of translation.
WPARAM ButtonFlags(Uint32 buttons)
{
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    const SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mod & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

// One UTF-8 text can give several messages, each with one code page character. Code points the
// page lacks, and the U+FFFD of a broken sequence, map to 0 and are dropped. The loop ends because
// pl_NextCodePoint moves text forward on each call and does not step over the terminating zero.
void PostChars(HWND window, const char* text, UINT message)
{
    while (*text)
    {
        const int ch = pl_CodePageFromUnicode(pl_NextCodePoint(text));
        if (ch) PostMessageA(window, message, WPARAM(ch), 1);
    }
}

// Alt held down picks the WM_SYSKEY messages. A key that pl_VirtualKeyFromSDL does not know is
// still posted, with wParam 0. For SDL scancode 4, a first press has lParam 0x00040001 and a held
// repeat 0x40040001.
void PostKey(const SDL_KeyboardEvent& key, bool down)
{
    const WPARAM vk = pl_VirtualKeyFromSDL(key.keysym.sym);
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // lParam: repeat count 1, the scan code in bits 16..23, bit 30 for a repeat, bit 31 for up.
    LPARAM lp = 1 | (LPARAM(key.keysym.scancode & 0xFF) << 16);
    if (key.repeat) lp |= LPARAM(1) << 30;
    // Bit 30 says the key was down before, which holds for a release as well as for a repeat.
    if (!down) lp |= LPARAM(1) << 31 | LPARAM(1) << 30;
    PostMessageA(WindowOf(key.windowID), message, vk, lp);
}

void PostWindowEvent(const SDL_WindowEvent& e)
{
    HWND window = WindowOf(e.windowID);
    switch (e.event)
    {
    // SDL sends SIZE_CHANGED for a resize by the user and for one made by the program.
    // SDL_WINDOWEVENT_RESIZED follows it only in the first case, so handling both would post
    // WM_SIZE twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        PostMessageA(window, WM_SIZE, SIZE_RESTORED, pl_MakePointParam(e.data1, e.data2));
        break;
    case SDL_WINDOWEVENT_MINIMIZED: PostMessageA(window, WM_SIZE, SIZE_MINIMIZED, 0); break;
    case SDL_WINDOWEVENT_MOVED: PostMessageA(window, WM_MOVE, 0, pl_MakePointParam(e.data1, e.data2)); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        PostMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
        PostMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        PostMessageA(window, WM_ACTIVATE, WA_INACTIVE, 0);
        PostMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE: PostMessageA(window, WM_CLOSE, 0, 0); break;
    default: break;
    }
}

// Gives 0 for the extra buttons, and the caller then posts nothing.
UINT ButtonMessage(Uint8 button, bool down)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case SDL_BUTTON_RIGHT: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case SDL_BUTTON_MIDDLE: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return 0;
    }
}
} // namespace

// The window is stored before the source is set, so the first translation already knows where a
// quit request goes.
void pl_InstallWindowEvents(HWND mainWindow)
{
    g_mainWindow = mainWindow;
    if (mainWindow)
    {
        // SDL sends SDL_TEXTINPUT, the source of WM_CHAR here, only while text input is on.
        SDL_StartTextInput();
        pl_SetMessageSource(pl_TranslateWindowEvents);
    }
    else
        pl_SetMessageSource(nullptr);
}

void pl_TranslateWindowEvents()
{
    // Polling also pumps the video subsystem's events, so nothing is polled until that subsystem
    // has been initialised.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event e;
    // Drains SDL's queue completely. Events of types not handled below are taken off it too and
    // lost to any later poll.
    while (SDL_PollEvent(&e))
    {
        switch (e.type)
        {
        case SDL_QUIT:
            if (g_mainWindow) PostMessageA(g_mainWindow, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT: PostWindowEvent(e.window); break;
        case SDL_MOUSEMOTION:
            // The event carries the button state of the moment of the move, so moves that waited
            // in the queue keep their own buttons.
            PostMessageA(WindowOf(e.motion.windowID), WM_MOUSEMOVE, ButtonFlags(e.motion.state),
                         pl_MakePointParam(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (UINT message = ButtonMessage(e.button.button, e.type == SDL_MOUSEBUTTONDOWN))
                PostMessageA(WindowOf(e.button.windowID), message,
                             ButtonFlags(SDL_GetMouseState(nullptr, nullptr)),
                             pl_MakePointParam(e.button.x, e.button.y));
            break;
        case SDL_MOUSEWHEEL:
        {
            // The wheel's distance in the high word of wParam, 120 per notch.
            const WPARAM delta = WPARAM(uint16_t(int16_t(e.wheel.y * 120))) << 16;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            PostMessageA(WindowOf(e.wheel.windowID), WM_MOUSEWHEEL, delta, pl_MakePointParam(x, y));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: PostKey(e.key, e.type == SDL_KEYDOWN); break;
        // Characters come from SDL's text events and not from the key messages, so the keyboard
        // layout and composed input are already applied.
        case SDL_TEXTINPUT: PostChars(WindowOf(e.text.windowID), e.text.text, WM_CHAR); break;
        default: break;
        }
    }
}

// SDL key codes of printable keys are their unshifted characters, so letters arrive in lower case,
// while virtual-key codes use the capitals: 'a' becomes 0x41. The ranges below rely on SDL
// numbering F1 to F12 and keypad 1 to 9 without gaps.
WPARAM pl_VirtualKeyFromSDL(int key)
{
    if (key >= 'a' && key <= 'z') return WPARAM(key - 'a' + 'A');
    if (key >= '0' && key <= '9') return WPARAM(key);
    if (key >= SDLK_F1 && key <= SDLK_F12) return WPARAM(0x70 + (key - SDLK_F1));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return WPARAM(0x61 + (key - SDLK_KP_1));
    switch (key)
    {
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return 0x13;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    // SDL numbers keypad 0 after keypad 9, so it cannot join the range above.
    case SDLK_KP_0: return 0x60;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
    }
}

namespace
{
// The code page's characters at 0x80..0x9F (its five unassigned places have none).
constexpr uint16_t kCodePageUpper[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

// ASCII and 0xA0..0xFF have the same numbers in both sets. The rest is searched in the table:
// U+2019 stands at index 18 and gives 0x92. The controls U+0080..U+009F are not in the table and
// give 0.
int pl_CodePageFromUnicode(uint32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (kCodePageUpper[i] && kCodePageUpper[i] == c) return 0x80 + i;
    return 0;
}

uint32_t pl_UnicodeFromCodePage(uint8_t c)
{
    return c >= 0x80 && c < 0xA0 ? kCodePageUpper[c - 0x80] : c;
}

// For the bytes E2 82 AC the lead byte asks for 2 more and keeps 2; the next steps give 0x82 and
// then 0x20AC, and text moves on by 3. The caller must stop at the terminating zero itself, since
// decoding it would step past the end.
uint32_t pl_NextCodePoint(const char*& text)
{
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    uint32_t c = s[0];
    // The high bits of the lead byte tell how many bytes follow. -1 marks a stray continuation
    // byte or a value that starts no sequence.
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0)
    {
        ++text;
        return 0xFFFD;
    }
    // The shift keeps the lead byte's payload: 5 bits with one byte to follow, 4 with two, 3 with
    // three.
    c = extra == 0 ? c : c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i)
    {
        if ((s[i] & 0xC0) != 0x80)
        {
            // Skips only the bytes accepted so far, so the offending byte is read again as the
            // start of the next character. A terminating zero inside a cut sequence also stops
            // here, before anything beyond it is read.
            text += i;
            return 0xFFFD;
        }
        c = (c << 6) | (s[i] & 0x3F);
    }
    text += extra + 1;
    return c;
}
