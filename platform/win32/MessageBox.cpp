// MessageBox.cpp - message boxes: an SDL box when a display is there; otherwise the text goes
// to the log and standard error and the box gives its default answer.
#include "win32/MessageBox.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "win32/Debug.h"

namespace
{
bool HasDisplay()
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && (!strcmp(driver, "offscreen") || !strcmp(driver, "dummy") || !strcmp(driver, "evdev")))
        return false;
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x11 && x11[0]) || (wayland && wayland[0]);
}

struct Button
{
    int id;
    const char* text;
};

std::vector<Button> ButtonsOf(UINT style)
{
    switch (style & MB_TYPEMASK)
    {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

// -1 when no box could be shown.
int ShowSdlBox(const char* text, const char* caption, UINT style)
{
    const std::vector<Button> buttons = ButtonsOf(style);
    const size_t defaultIndex = std::min<size_t>((style >> 8) & 0x3, buttons.size() - 1);
    const int escapeAnswer = pl_DefaultMessageBoxAnswer(style);
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        SDL_MessageBoxButtonData b{};
        b.buttonid = buttons[i].id;
        b.text = buttons[i].text;
        if (i == defaultIndex) b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (buttons[i].id == escapeAnswer) b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back(b);
    }
    SDL_MessageBoxData box{};
    const UINT icon = style & 0xF0;
    box.flags = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                         : SDL_MESSAGEBOX_INFORMATION;
    box.title = caption ? caption : "";
    box.message = text ? text : "";
    box.numbuttons = int(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
    return pressed < 0 ? escapeAnswer : pressed;
}
} // namespace

int pl_DefaultMessageBoxAnswer(UINT style)
{
    switch (style & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}

namespace
{
std::atomic<pl_MessageBoxPresenter> g_presenter{nullptr};
}

void pl_SetMessageBoxPresenter(pl_MessageBoxPresenter presenter)
{
    g_presenter.store(presenter);
}

int MessageBoxA(HWND window, const char* text, const char* caption, UINT style)
{
    if (pl_MessageBoxPresenter presenter = g_presenter.load()) return presenter(window, text, caption, style);
    if (HasDisplay())
    {
        const int answer = ShowSdlBox(text, caption, style);
        if (answer >= 0) return answer;
    }
    const int answer = pl_DefaultMessageBoxAnswer(style);
    // Nobody can press a button: the text is kept in the log and shown on standard error.
    if (pl_HasLogSink())
        pl_Log("Message box [%s] %s (answered %d)", caption ? caption : "", text ? text : "", answer);
    fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
    return answer;
}
