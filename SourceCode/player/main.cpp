// main.cpp - the vantrelviewer program: the one place that includes every subsystem, installs
// their implementations in the seams (the interpreter behind the script seam, movie textures),
// and runs the application object.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/PlenwickApp.h"
#include "foundation/Utility.h"
#include "player/PlayerSetup.h"
#include "script/LispEval.h"
#include "win32/MessageBox.h"
#include "win32/Names.h"

namespace
{
// The arguments joined by blanks, one holding a blank quoted; the test hooks "--frames N" (quit
// after N frames of a scene) and "--host NAME" (host from the web connect window under NAME) are
// taken out first.
std::string JoinArguments(int argc, char** argv, int* frames, std::string* hostName)
{
    std::string text;
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
        {
            *frames = atoi(argv[++i]);
            continue;
        }
        if (strcmp(argv[i], "--host") == 0 && i + 1 < argc)
        {
            *hostName = argv[++i];
            continue;
        }
        if (!text.empty()) text += ' ';
        const bool blank = strchr(argv[i], ' ') != nullptr;
        if (blank) text += '"';
        text += argv[i];
        if (blank) text += '"';
    }
    return text;
}

std::string ExecutablePath(const char* argv0)
{
    std::vector<char> path(4096);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n > 0) return std::string(path.data(), size_t(n));
    return argv0 ? argv0 : "vantrelviewer";
}

bool IsHeadlessDriver(const char* driver)
{
    return driver && (pl_CompareNoCase(driver, "offscreen") == 0 || pl_CompareNoCase(driver, "dummy") == 0);
}

// The player plays where it can be seen: SDL falls back to its offscreen driver when no display
// answers, which would play invisibly until killed. Headless play is asked for by naming that
// driver in SDL_VIDEODRIVER.
bool CheckDisplay()
{
    const bool asked = IsHeadlessDriver(getenv("SDL_VIDEODRIVER"));
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (started && (asked || !IsHeadlessDriver(SDL_GetCurrentVideoDriver()))) return true;
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    std::string why;
    if (!started)
        why = SDL_GetError();
    else if (x11 && x11[0])
        why = std::string("DISPLAY=") + x11 + " names no X server that answers";
    else if (wayland && wayland[0])
        why = std::string("WAYLAND_DISPLAY=") + wayland + " names no compositor that answers";
    else
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    fprintf(stderr,
            "vantrelviewer: no display (%s).\nTo play without a display, set SDL_VIDEODRIVER=offscreen.\n",
            why.c_str());
    vn_LogMessage("No display (%s)", why.c_str());
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    int frames = 0;
    std::string hostName;
    const std::string commandLine = JoinArguments(argc, argv, &frames, &hostName);
    qk_ResetLogFile();
    if (!CheckDisplay())
    {
        qk_CloseLog();
        SDL_Quit();
        return VN_EXIT_FAILED;
    }
    pl_InstallTerminationSignals();
    qk_WritePlayerSystemReport();
    qk_InstallPlayerSubsystems();
    int status = VN_EXIT_FAILED;
    {
        CLispEvaluator lisp;
        qk_InstallScriptHost(lisp);
        CPlenwickApp app;
        app.SetArguments(commandLine, ExecutablePath(argv[0]));
        app.frameCountLimit = frames;
        app.testHostName = hostName;
        status = app.InitInstance();
        if (status == VN_EXIT_OK) status = app.Run();
        qk_RemoveScriptHost();
    }
    qk_RemoveRunFolder();
    qk_CloseLog();
    SDL_Quit();
    return status;
}
