// MessageBox.cpp - message boxes: an SDL box when a display is there; otherwise the text goes
// to the log and standard error and the box gives its default answer.
#include "win32/MessageBox.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "win32/Debug.h"

namespace
{
// Shows a message box and returns the id of its answer, trying an installed presenter first, then
// an SDL box, and last the style's default answer with the text written out. While an SDL box is
// up, g_boxShown is set, and the signal handler reads it to choose between ending the program and
// passing the signal to the handler it replaced. The default answer also serves as the Escape
// answer, so the button sets and the defaults have to agree.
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

// The order counts, because the style's default-button bits select by index.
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
    // Bits 8 and 9 hold the index: MB_YESNO | MB_DEFBUTTON2 is 0x104, which gives 1, "No".
    // MB_DEFBUTTON3 on the same box would give 2 and is held to 1.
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
    // The icon is a value within these four bits, not separate flags. MB_ICONQUESTION has no case
    // of its own and shows as information.
    const UINT icon = style & 0xF0;
    box.flags = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                         : SDL_MESSAGEBOX_INFORMATION;
    box.title = caption ? caption : "";
    box.message = text ? text : "";
    box.numbuttons = int(data.size());
    // The pointer is taken after the last push_back, which could have moved the array, and data
    // outlives the call that reads it.
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
    {
        if (pl_HasLogSink()) pl_Log("Message box not shown: %s", SDL_GetError());
        return -1;
    }
    // pressed stays negative when the box is closed without a button. It becomes the Escape
    // answer, because -1 tells the caller that no box was shown.
    return pressed < 0 ? escapeAnswer : pressed;
}
} // namespace

// Each result is one of the buttons ButtonsOf gives for the same style. A type added to one switch
// needs its case in the other.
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

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Entry i holds the earlier action for kTerminationSignals[i].
struct sigaction g_previous[3];
volatile sig_atomic_t g_signalled = 0;
volatile sig_atomic_t g_boxShown = 0;

volatile sig_atomic_t g_boxThread = 0;

// The desktop's box runs in a child process that the thread showing it forked: the children of
// that thread are ended with the program (open, read and kill are safe in a signal handler).
void EndBoxChildren()
{
    char path[64] = "/proc/self/task/";
    size_t n = strlen(path);
    char digits[16];
    size_t d = 0;
    // Digits come out lowest first (4071 gives "1704"), and the next loop copies them back in
    // reverse. This avoids snprintf, which is not async-signal-safe.
    for (long tid = long(g_boxThread); tid > 0 && d < sizeof digits; tid /= 10)
        digits[d++] = char('0' + tid % 10);
    while (d > 0)
        path[n++] = digits[--d];
    // The 10 bytes are the nine characters of "/children" and the terminator.
    memcpy(path + n, "/children", 10);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char list[256];
    const ssize_t got = read(fd, list, sizeof list - 1);
    close(fd);
    long pid = 0;
    for (ssize_t i = 0; i < got; ++i)
    {
        if (list[i] >= '0' && list[i] <= '9')
            pid = pid * 10 + (list[i] - '0');
        else
        {
            // A pid is complete only when the separator after it is read, so a number cut off by
            // the end of the buffer is never signalled.
            if (pid > 0) kill(pid_t(pid), SIGTERM);
            pid = 0;
        }
    }
}

void OnTermination(int sig)
{
    g_signalled = sig;
    for (size_t i = 0; i < 3; ++i)
        if (kTerminationSignals[i] == sig)
        {
            // A box's own event loop would never see the quit event: the default action ends
            // the program.
            if (g_boxShown || g_previous[i].sa_handler == SIG_DFL)
            {
                if (g_boxShown) EndBoxChildren();
                // The signal is blocked while its handler runs, so the raised one takes effect on
                // return, with the default action already restored.
                signal(sig, SIG_DFL);
                raise(sig);
                return;
            }
            g_previous[i].sa_handler(sig);
        }
}

int ShowSdlBoxEndedBySignals(const char* text, const char* caption, UINT style)
{
    // The thread id is stored before the flag, since the handler uses it as soon as g_boxShown is
    // set.
    g_boxThread = sig_atomic_t(syscall(SYS_gettid));
    g_boxShown = 1;
    const int answer = ShowSdlBox(text, caption, style);
    g_boxShown = 0;
    return answer;
}
} // namespace

void pl_InstallTerminationSignals()
{
    static bool installed = false;
    // A second pass would save OnTermination as its own previous handler, and it would then call
    // itself without end.
    if (installed) return;
    installed = true;
    for (size_t i = 0; i < 3; ++i)
    {
        struct sigaction action
        {
        };
        action.sa_handler = OnTermination;
        sigemptyset(&action.sa_mask);
        sigaction(kTerminationSignals[i], &action, &g_previous[i]);
        // A signal the program was started to ignore stays ignored.
        if (!(g_previous[i].sa_flags & SA_SIGINFO) && g_previous[i].sa_handler == SIG_IGN)
            sigaction(kTerminationSignals[i], &g_previous[i], nullptr);
        else if (g_previous[i].sa_flags & SA_SIGINFO)
            g_previous[i].sa_handler = SIG_DFL;
    }
}

int pl_TerminationSignalled()
{
    return int(g_signalled);
}

void pl_SetMessageBoxPresenter(pl_MessageBoxPresenter presenter)
{
    g_presenter.store(presenter);
}

int MessageBoxA(HWND window, const char* text, const char* caption, UINT style)
{
    // The pointer is loaded once, so it cannot become null between the test and the call.
    if (pl_MessageBoxPresenter presenter = g_presenter.load()) return presenter(window, text, caption, style);
    if (HasDisplay())
    {
        const int answer = ShowSdlBoxEndedBySignals(text, caption, style);
        // A negative answer means SDL could not show the box, and the text takes the route below.
        if (answer >= 0) return answer;
    }
    const int answer = pl_DefaultMessageBoxAnswer(style);
    // Nobody can press a button: the text is kept in the log and shown on standard error.
    if (pl_HasLogSink())
        pl_Log("Message box [%s] %s (answered %d)", caption ? caption : "", text ? text : "", answer);
    fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
    return answer;
}
