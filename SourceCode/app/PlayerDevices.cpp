// PlayerDevices.cpp - the player window's side of the devices and window services that the
// plug-in entries, the behaviours and the scene reach through the player seams: the sound system,
// the input devices, the network session, the scripts' window timers, the cursor, the
// frame-time limit and the restart of the scene.
#include "app/Controls.h"
#include "app/Internet.h"
#include "app/MainApp.h"
#include "app/PlayerApi.h"
#include "app/PlenwickApp.h"
#include "app/Sound.h"
#include "foundation/AppContext.h"
#include "scene/SceneMgr.h"
#include "win32/Cursor.h"
#include "win32/Messages.h"

vn_SoundSystem* CMainApplication::SoundSystem()
{
    CPlenwickApp* app = qk_TheApp();
    return app ? app->sound.get() : nullptr;
}

vn_InputDevices* CMainApplication::InputDevices()
{
    CPlenwickApp* app = qk_TheApp();
    return app ? app->controls.get() : nullptr;
}

vn_NetworkSession* CMainApplication::NetworkSession()
{
    return Internet();
}

bool CMainApplication::SetWindowTimer(uint32_t id, uint32_t periodMs)
{
    if (!m_hwnd) return false;
    KillTimer(m_hwnd, id);
    return SetTimer(m_hwnd, id, periodMs, nullptr) != 0;
}

bool CMainApplication::KillWindowTimer(uint32_t id)
{
    return m_hwnd && KillTimer(m_hwnd, id);
}

void* CMainApplication::MainWindowHandle()
{
    if (qk_App().player.mainWindow) return qk_App().player.mainWindow;
    return m_hwnd;
}

bool CMainApplication::SetCursorPosition(int x, int y)
{
    // The embedded player's host owns the cursor while it is inactive.
    CPlenwickApp* app = qk_TheApp();
    if (app && app->options.embedded && app->hostInactive) return false;
    if (!vn_SetCursorPos(x, y)) return false;
    mouseX = x;
    mouseY = y;
    return true;
}

bool CMainApplication::SleepPumping(uint32_t milliseconds)
{
    return vn_Sleep(milliseconds);
}

bool CMainApplication::LimitFrameMs(uint32_t milliseconds)
{
    if (!qk_TheApp()) return false;
    vn_LimitFrameMs(milliseconds);
    return true;
}

bool CMainApplication::RestartScene()
{
    if (!scene) return false;
    restartQueued = true;
    return true;
}

void CMainApplication::RestartNow()
{
    if (!scene) return;
    FireSceneEnd();
    if (CPlenwickApp* app = qk_TheApp(); app && app->sound) app->sound->StopAllSounds();
    scene->ResetAllObjects();
    scene->ShutdownPhysics();
    previousFrameTime = 0;
    StartScene();
}

int CMainApplication::CurrentCursor()
{
    CPlenwickApp* app = qk_TheApp();
    return app ? app->currentCursor : kCursorArrow;
}

void CMainApplication::SetCurrentCursor(int resource)
{
    if (CPlenwickApp* app = qk_TheApp()) app->currentCursor = resource;
    if (HCURSOR cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(resource))) SetCursor(cursor);
}
