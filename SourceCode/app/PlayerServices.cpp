// PlayerServices.cpp - the player window's side of the scene and user services that scripts and
// plug-ins call through the player seam: plug-in loading, follow-up scenes, how the player runs,
// display modes, the raw device interfaces and the waits that pump messages.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "app/Controls.h"
#include "app/GameVariables.h"
#include "app/Internet.h"
#include "app/MainApp.h"
#include "app/PlenwickApp.h"
#include "app/Sound.h"
#include "foundation/AppContext.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"
#include "images/ImageMgr.h"

namespace
{
// The player package flag of the screen-saver package.
constexpr uint32_t kScreenSaverPackage = 0x4;
} // namespace

bool CMainApplication::LoadPlugIn(const char* name)
{
    return plugIns.LoadPlugIn(name);
}

bool CMainApplication::UnloadPlugIn(const char* name)
{
    return plugIns.UnloadPlugIn(name);
}

bool CMainApplication::LoadScene(const char* name)
{
    CPlenwickApp* app = qk_TheApp();
    return app && app->RequestLoadScene(name);
}

int CMainApplication::HowSceneRunning()
{
    CPlenwickApp* app = qk_TheApp();
    if (!app || !app->scenePackage) return -1;
    if (app->options.embedded) return 16;
    const CPackage* package = app->scenePackage.get();
    if (package->IsOpen() && (package->packageFlags & kScreenSaverPackage)) return 4;
    if (app->ownExecutablePath.empty()) return 2;
    // A published player: the package rides on the executable itself. The Windows rule looked
    // for "exe" in the lower-cased path; an appended package is the same fact here.
    return 8;
}

void CMainApplication::ReleaseProgressBackdrop()
{
    if (progressBackdrop && imageMgr) imageMgr->ReleaseImage(&progressBackdrop, true);
}

const char* CMainApplication::CommandLine()
{
    CPlenwickApp* app = qk_TheApp();
    return app ? app->commandLineText.c_str() : nullptr;
}

bool CMainApplication::SetDisplayMode(bool fullScreen, int width, int height, int bits, int antiAliasing,
                                      int extra1, int extra2)
{
    if (width <= 0 || height <= 0)
    {
        vn_LogMessage("vn_SetDisplayMode: refused size %d x %d", width, height);
        return false;
    }
    CPlenwickApp* app = qk_TheApp();
    CGameVariables* vars = app ? app->gameVariables.get() : nullptr;
    // What to make again when the new mode fails.
    const bool wasWindowed = qk_App().settings.windowed;
    const int oldWidth = BackBufferWidth(), oldHeight = BackBufferHeight();
    const int oldBits = vars ? vars->colorBits : -1;
    bool made;
    if (fullScreen)
        made = InitializeDXEnvironment(0, width, height, bits, antiAliasing, -1, -1, extra1, extra2);
    else
    {
        if (m_window)
        {
            SDL_SetWindowPosition(m_window, 10, 10);
            SDL_SetWindowSize(m_window, width + 12, height + 30);
        }
        made =
            InitializeDXEnvironment(1, width, height, bits, antiAliasing, extra1, int(int8_t(extra2)), 0, 0);
    }
    if (made) return true;
    vn_LogMessage("vn_SetDisplayMode: %d x %d x %d could not be made; the previous mode is made again", width,
                  height, bits);
    InitializeDXEnvironment(wasWindowed ? 1 : 0, oldWidth, oldHeight, oldBits, -1, -1, -1, -1, -1);
    return false;
}

int CMainApplication::ColorBits()
{
    CPlenwickApp* app = qk_TheApp();
    return app && app->gameVariables ? app->gameVariables->colorBits : 0;
}

void* CMainApplication::DeviceInterface(int index)
{
    CPlenwickApp* app = qk_TheApp();
    if (!app) return nullptr;
    CControls* controls = app->controls.get();
    switch (index)
    {
    case 0: return controls ? controls->m_DirectInput : nullptr;
    case 1: return controls ? controls->m_Keyboard : nullptr;
    case 2: return controls ? controls->m_Mouse : nullptr;
    case 3: return controls ? controls->m_Joystick : nullptr;
    case 5: return app->sound ? app->sound->m_DirectSound : nullptr;
    default: return nullptr;
    }
}

void CMainApplication::ButtonDownPosition(int* x, int* y)
{
    if (x) *x = downX;
    if (y) *y = downY;
}

bool CMainApplication::EnterPumpingWait()
{
    CPlenwickApp* app = qk_TheApp();
    return app && app->EnterPumpingWait("a prompt");
}

void CMainApplication::LeavePumpingWait()
{
    if (CPlenwickApp* app = qk_TheApp()) app->LeavePumpingWait();
}
