// main.cpp - the vantrelviewer program: the one place that includes every subsystem, installs
// their implementations in the seams (the interpreter behind the script seam, movie textures),
// and runs the application object.
#include <SDL.h>
#include <strings.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/PlenwickApp.h"
#include "app/SystemReport.h"
#include "app/ScriptHost.h"
#include "behaviours/AnimationKinds.h"
#include "foundation/Utility.h"
#include "generators/Rebuild.h"
#include "images/AVIReader.h"
#include "imagemaker/TextureMaker.h"
#include "script/ApiSceneServices.h"
#include "script/ApiTable.h"
#include "script/LispEval.h"
#include "win32/MessageBox.h"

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

// The first lines of the log: the machine the player runs on.
void WriteSystemReport()
{
    LogOperatingSystem();
    LogHardwareInformation();
    const char* driver = getenv("SDL_VIDEODRIVER");
    vn_LogMessage("Video driver: %s", driver && driver[0] ? driver : "(default)");
}

bool IsHeadlessDriver(const char* driver)
{
    return driver && (strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0);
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

void InstallScriptHost(CLispEvaluator& lisp)
{
    vn_ScriptHost& host = qk_ScriptHost();
    host.evaluate = [&lisp](const char* text, uint32_t size, const char* sourceName)
    {
        vn_LispCell* cell = lisp.EvaluateString(std::string_view(text, size), sourceName ? sourceName : "");
        if (!cell || lisp.ErrorFlag()) return vn_ScriptResult::None;
        return CLispEvaluator::IsNil(cell) ? vn_ScriptResult::Nil : vn_ScriptResult::Value;
    };
    host.evaluateText = [&lisp](const char* text, uint32_t size)
    { lisp.EvaluateString(std::string_view(text, size), ""); };
    host.setStringVariable = [&lisp](const char* name, const char* text)
    { lisp.SetStringVariable(name, text); };
    host.setIntVariable = [&lisp](const char* name, int32_t value) { lisp.SetIntVariable(name, value); };
    host.setRealVariable = [&lisp](const char* name, float value) { lisp.SetRealVariable(name, value); };
    host.setErrorBoxes = [&lisp](bool show) { lisp.SetShowErrorBox(show); };
    host.apiTable = vn_GetApiTable();
    qk_SetApplicationLisp(&lisp);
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
    WriteSystemReport();
    qk_InstallMovieTextures();
    qk_InstallGenerators();
    qk_InstallBehaviours();
    qk_InstallImageMaker();
    int status = VN_EXIT_FAILED;
    {
        CLispEvaluator lisp;
        InstallScriptHost(lisp);
        CPlenwickApp app;
        app.SetArguments(commandLine, ExecutablePath(argv[0]));
        app.frameCountLimit = frames;
        app.testHostName = hostName;
        status = app.InitInstance();
        if (status == VN_EXIT_OK) status = app.Run();
        qk_ScriptHost() = vn_ScriptHost();
        qk_SetApplicationLisp(nullptr);
    }
    qk_RemoveRunFolder();
    qk_CloseLog();
    SDL_Quit();
    return status;
}
