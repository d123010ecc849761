// PlayerApi.cpp - the player services of scripts and plug-ins.
#include "app/PlayerApi.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/MainApp.h"
#include "app/PlenwickApp.h"
#include "app/Sound.h"
#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "foundation/Workers.h"
#include "win32/Time.h"
#include "scene/ScenePlayer.h"

namespace
{
constexpr float kNoVersionPart = -666.0f;
} // namespace

void vn_ExitScene()
{
    CPlenwickApp* app = qk_TheApp();
    CMainApplication* window = qk_PlayerWindow();
    if (window && window->Window()) KillTimer(window->Window(), CPlenwickApp::kTimerReconnect);
    if (app)
    {
        app->RequestQuit();
        if (app->sound) app->sound->ReleaseAllSounds();
    }
    else
        qk_App().player.playState = VN_PLAY_QUIT;
}

bool vn_Sleep(uint32_t milliseconds)
{
    CPlenwickApp* app = qk_TheApp();
    if (!app)
    {
        Sleep(milliseconds);
        return true;
    }
    if (!app->EnterPumpingWait("vn_Sleep")) return false;
    const uint32_t until = timeGetTime() + milliseconds;
    while (int32_t(until - timeGetTime()) > 0 && qk_App().player.playState != VN_PLAY_QUIT)
    {
        app->PumpMessages();
        const int32_t left = int32_t(until - timeGetTime());
        if (left > 0) Sleep(DWORD(left < 10 ? left : 10));
    }
    app->LeavePumpingWait();
    return true;
}

bool vn_SetCursorPos(int x, int y)
{
    CPlenwickApp* app = qk_TheApp();
    CMainApplication* window = qk_PlayerWindow();
    const CGameVariables* gv = qk_GameVariables();
    if (!app || !window || !window->SdlWindow() || app->options.penMouse || (gv && gv->cursorPositioningOff))
        return false;
    SDL_WarpMouseInWindow(window->SdlWindow(), x, y);
    return true;
}

bool vn_LoadScene(const char* fileName)
{
    CPlenwickApp* app = qk_TheApp();
    return app && app->RequestLoadScene(fileName);
}

void vn_LimitFrameMs(uint32_t milliseconds)
{
    if (CPlenwickApp* app = qk_TheApp()) app->frameLimitMs = milliseconds;
}

const char* qk_VersionText()
{
    return kVn_VersionText;
}

float qk_VersionPart(const char* version, int part)
{
    if (!version) return kNoVersionPart;
    const std::string v = version;
    const size_t first = v.find('.'), last = v.rfind('.');
    if (first == std::string::npos) return kNoVersionPart;
    const size_t second = v.find('.', first + 1);
    switch (part)
    {
    case 0: return float(atof(v.substr(0, last).c_str()));
    case 1: return float(atof(v.substr(0, first).c_str()));
    case 2:
        return second == std::string::npos ? kNoVersionPart
                                           : float(atof(v.substr(first + 1, second - first - 1).c_str()));
    case 3:
    {
        const size_t before = last > 0 ? v.rfind('.', last - 1) : std::string::npos;
        return before == std::string::npos ? kNoVersionPart
                                           : float(atof(v.substr(before + 1, last - before - 1).c_str()));
    }
    case 4: return float(atof(v.substr(last + 1).c_str()));
    default: return kNoVersionPart;
    }
}
