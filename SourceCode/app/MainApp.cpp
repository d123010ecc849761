// MainApp.cpp - the player window: construction, its SDL window and messages, the timers, the
// device's scene bracket for every thread, and the loading progress bar.
#include "app/MainApp.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "app/Internet.h"
#include "ui/Ui.h"
#include "app/PlayerApi.h"
#include "app/PlenwickApp.h"
#include "app/ScriptHost.h"
#include "app/Controls.h"
#include "app/Sound.h"
#include "d3d9/D3D9Layer.h"
#include "foundation/AppContext.h"
#include "foundation/Files.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"
#include "foundation/Workers.h"
#include "images/Draw.h"
#include "images/ImageAcquire.h"
#include "images/ImageMgr.h"
#include "scene/Handles.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "scene/TextBlit.h"
#include "win32/MessageBox.h"
#include "win32/Names.h"
#include "win32/WindowEvents.h"
#include "foundation/PlayerSeam.h"

namespace
{
// The loading-progress text: Arial at 40 points, bold and softened (style bits 0 and 2).
constexpr const char* kProgressFace = "Arial";
constexpr unsigned kProgressStyle = 5;
constexpr int kProgressPoints = 40;

// The window is looked up afresh for each message, not bound at registration, so a message that
// arrives before the constructor has run or after the destructor has withdrawn the window is
// answered with 0.
LRESULT CALLBACK_PlayerWindow(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    CMainApplication* window = qk_PlayerWindow();
    return window ? window->HandleMessage(message, wParam, lParam) : 0;
}

// Every button-down lets a waiting button-up through; on a screen-saver package it ends the
// player.
bool ButtonDownEndsPlayer()
{
    // The button-down handlers call this first and return at once on true, so a click that ends
    // the player starts no drag, capture or pick.
    CPlenwickApp* app = qk_TheApp();
    if (!app) return false;
    app->buttonUpHoldBack = false;
    if (!qk_ScenePackageIsPopup()) return false;
    app->RequestQuit();
    return true;
}

// While a host drives the mouse, the left and right button handlers leave SDL's mouse capture
// alone.
bool HostDriven()
{
    return qk_TheApp() && qk_TheApp()->hostDrivenMouse;
}

// A macro and not a function, so that __LINE__ gives the line of the failing call.
#define VN_MAINAPP_DXERR(hr) qk_ReportDXError((hr), "MainApp", __LINE__)
} // namespace

bool qk_ScenePackageIsPopup()
{
    const CPackage* package = qk_App().player.scenePackage;
    return package && package->IsOpen() && (package->packageFlags & VN_PACKAGE_POPUP);
}

// The order matters: the window registers itself first, the image manager and the image registry
// come before the scene, and the registry gets its owner only once the scene exists. The seams go
// in last, when the members they hand out are set.
CMainApplication::CMainApplication()
{
    qk_SetPlayerWindow(this);
    InitEventTable();
    vn_LogMessage("Creating: Image Manager Class");
    imageMgr = new CImageMgr();
    qk_App().deviceFacts.imageMgr = imageMgr;
    vn_LogMessage("Creating: Texture Maker Class");
    vn_SceneImageMaker& maker = qk_SceneImageMaker();
    const CPlenwickApp* app = qk_TheApp();
    const std::string tdf =
        app && app->gameVariables ? app->gameVariables->textureDefinitionFile : std::string();
    textureMaker = maker.MakeImageRegistry(tdf.c_str());
    vn_LogMessage("Creating: Scene Manager Class");
    scene = new CSceneMgr(true);
    if (textureMaker) maker.SetImageRegistryOwner(textureMaker, scene);
    qk_InstallSceneSeams(scene);
    qk_App().player.playerSceneExists = true;
    qk_SetPlayerSeam(this);
    qk_SetScenePlayer(this);
}

// Plug-ins go first, while the device and the scene they may use still exist. The device follows,
// then the scene, the registry and the image manager, and the SDL window goes near the end because
// the UI and the message registration are tied to it.
CMainApplication::~CMainApplication()
{
    UnloadAllPlugIns();
    ReleaseDevice();
    qk_InstallSceneSeams(nullptr);
    // The scene's library shares the registry's operations: the scene goes first.
    vn_SceneImageMaker& maker = qk_SceneImageMaker();
    if (textureMaker) maker.SetImageRegistryOwner(textureMaker, nullptr);
    delete scene;
    scene = nullptr;
    if (textureMaker) maker.FreeImageLibrary(textureMaker);
    textureMaker = nullptr;
    qk_App().deviceFacts.imageMgr = nullptr;
    delete imageMgr;
    imageMgr = nullptr;
    // Each call frees the entries whose named flag equals its argument, so both are needed to
    // empty the table. ClearSceneEvents frees the named ones alone.
    FreeEventCode(1);
    FreeEventCode(0);
    qk_App().player.playerSceneExists = false;
    // A seam is cleared only if it still points here, so one that another object has installed
    // since stays in place. The casts matter as well: each base has its own address inside this
    // object.
    if (&qk_PlayerSeam() == static_cast<vn_PlayerSeam*>(this)) qk_SetPlayerSeam(nullptr);
    if (&qk_ScenePlayer() == static_cast<vn_ScenePlayer*>(this)) qk_SetScenePlayer(nullptr);
    if (m_hwnd)
    {
        // Messages are cut off before the window is destroyed, so none is delivered to a
        // half-destroyed player.
        pl_InstallWindowEvents(nullptr);
        pl_UnregisterWindow(m_hwnd);
        qk_App().player.playerWindow = nullptr;
    }
    m_ui.reset();
    if (m_window) SDL_DestroyWindow(m_window);
    if (qk_PlayerWindow() == this) qk_SetPlayerWindow(nullptr);
}

// Returns false, with the reason logged, when SDL has no video or refuses the window. On success
// the window is still hidden, but its messages already reach HandleMessage.
bool CMainApplication::CreateWindow(bool popup)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        vn_LogMessage("No display: %s (SDL_VIDEODRIVER=offscreen runs the player without one)",
                      SDL_GetError());
        return false;
    }
    const CGameVariables* gv = qk_GameVariables();
    const int w = gv ? gv->windowWidth : 640, h = gv ? gv->windowHeight : 480;
    Uint32 style = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (popup) style |= SDL_WINDOW_BORDERLESS;
    m_window = SDL_CreateWindow("", qk_App().settings.windowX, qk_App().settings.windowY, w, h, style);
    if (!m_window)
    {
        vn_LogMessage("No window: %s (SDL_VIDEODRIVER=offscreen runs the player without a display)",
                      SDL_GetError());
        return false;
    }
    m_hwnd = pl_HWNDFromSDLWindow(m_window);
    // Nothing can come in front of an offscreen window: it counts as the active one.
    const char* driver = SDL_GetCurrentVideoDriver();
    active = driver && strcmp(driver, "offscreen") == 0;
    pl_RegisterWindow(m_hwnd, CALLBACK_PlayerWindow, GetCurrentThreadId());
    pl_InstallWindowEvents(m_hwnd);
    qk_App().player.playerWindow = m_hwnd;
    return true;
}

void CMainApplication::UpdateTitle()
{
    CPlenwickApp* app = qk_TheApp();
    std::string title = "Vantrel Viewer";
    if (app && qk_App().player.userFileOpen && !app->scenePath.empty() && !app->sceneDescription.empty())
        title = "Currently Playing (" + app->sceneDescription + ")";
    if (m_window) SDL_SetWindowTitle(m_window, title.c_str());
}

// Full-screen sizes must not overwrite the windowed placement, so this does nothing unless the
// player is windowed and the option is on. CreateWindow reads back the same values: the position
// from the settings, the size from the game variables.
void CMainApplication::RememberPlacement()
{
    CPlenwickApp* app = qk_TheApp();
    CGameVariables* gv = qk_GameVariables();
    if (!m_window || !qk_App().settings.windowed || !app || !app->rememberPlacement || !gv) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    SDL_GetWindowSize(m_window, &w, &h);
    qk_App().settings.windowX = x;
    qk_App().settings.windowY = y;
    gv->windowWidth = w;
    gv->windowHeight = h;
}

void CMainApplication::MoveWindowTo(int x, int y)
{
    if (m_window) SDL_SetWindowPosition(m_window, x, y);
}

// A zero or negative size is ignored. Otherwise the new size is recorded before the device is made
// again.
void CMainApplication::ResizeWindowTo(int width, int height)
{
    if (!m_window || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(m_window, width, height);
    if (CGameVariables* gv = qk_GameVariables()) gv->windowWidth = width, gv->windowHeight = height;
    RecreateDevice();
}

bool CMainApplication::RecreateDevice()
{
    // A count and not a flag, so a nested call leaves it above zero until the outermost one
    // returns.
    ++m_recreating;
    scene->ClearWindowOffset();
    const bool ok =
        InitializeDXEnvironment(qk_App().settings.windowed ? 1 : 0, -1, -1, -1, -1, -1, -1, -1, -1);
    // Cleared after the rebuild and not before, so size messages handled during it do not leave
    // another rebuild pending. This happens on failure too.
    resetPending = sizeChanged = false;
    --m_recreating;
    return ok;
}

LRESULT CMainApplication::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int x = pl_PointParamX(lParam), y = pl_PointParamY(lParam);
    switch (message)
    {
    case WM_ENTERSIZEMOVE: inSizeMove = true; return 0;
    case WM_EXITSIZEMOVE:
        // Size changes during a drag only set sizeChanged, and the device is rebuilt once when the
        // drag ends. While a progress backdrop is held the rebuild is skipped here, but
        // recreatePending is set in either case.
        if (sizeChanged && !progressBackdrop) RecreateDevice();
        inSizeMove = sizeChanged = false;
        recreatePending = true;
        return 0;
    case WM_MOUSEMOVE: OnMouseMove(x, y); return 0;
    case WM_LBUTTONDOWN: OnLeftDown(x, y); return 0;
    case WM_LBUTTONUP: OnLeftUp(x, y); return 0;
    case WM_RBUTTONDOWN: OnRightDown(x, y); return 0;
    case WM_RBUTTONUP:
        rightDown = false;
        SendMouseUp();
        return 0;
    case WM_MBUTTONDOWN: OnMiddleDown(x, y); return 0;
    case WM_MBUTTONUP: middleDown = false; return 0;
    case WM_MOUSEWHEEL:
        if (qk_ScenePackageIsPopup()) qk_TheApp()->RequestQuit();
        return 0;
    case WM_MOVE: RememberPlacement(); return 0;
    case WM_SIZE:
        sizeChanged = true;
        minimized = wParam == SIZE_MINIMIZED;
        // A minimized window's size is not worth restoring, so it is not remembered.
        if (!minimized) RememberPlacement();
        resetPending = true;
        return 0;
    // The low word of wParam holds the activation state. The high word tells whether the window is
    // minimized and has to be masked off.
    case WM_ACTIVATE: active = (wParam & 0xFFFF) != WA_INACTIVE; return 0;
    case WM_ACTIVATEAPP:
        if (wParam) BringWebConnectToFront();
        if (HasEventCode(VN_EVENT_ACTIVATE_APP))
        {
            // The variable is set before the event fires, since the scene's code reads it while it
            // runs.
            qk_SetScriptInt("vActivateApp", int32_t(wParam));
            FireSceneEvent(VN_EVENT_ACTIVATE_APP, nullptr, nullptr);
        }
        plugIns.ActivateApp(wParam != 0);
        return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_SYSCOLORCHANGE: RecreateDevice(); return 0;
    case WM_CLOSE: vn_ExitScene(); return 0;
    default: return 0;
    }
}

// Ids from kTimerScriptFirst upward belong to scripts and plug-ins, which see them counted from 0:
// kTimerScriptFirst + 2 arrives as vEventTimer 2. Lower ids are the player's own timers.
void CMainApplication::OnTimer(UINT_PTR id)
{
    CPlenwickApp* app = qk_TheApp();
    if (id >= CPlenwickApp::kTimerScriptFirst)
    {
        // A script timer that fires while no scene is running is stopped here, so it does not go
        // on ticking after its scene.
        if (qk_App().player.playState != VN_PLAY_RUNNING)
        {
            KillTimer(m_hwnd, id);
            return;
        }
        const int timer = int(id - CPlenwickApp::kTimerScriptFirst);
        if (HasEventCode(VN_EVENT_SCENE_TIMER))
        {
            qk_SetScriptInt("vEventTimer", timer);
            FireSceneEvent(VN_EVENT_SCENE_TIMER, nullptr, nullptr);
        }
        plugIns.SceneTimer(timer);
        return;
    }
    switch (id)
    {
    // Window timers repeat until they are killed, so the player's own timers are killed as they
    // fire to make them one-shot.
    case CPlenwickApp::kTimerWake: KillTimer(m_hwnd, id); break;
    case CPlenwickApp::kTimerNetThrottle:
        KillTimer(m_hwnd, id);
        if (app && app->internet) app->internet->SendKeptMessage();
        break;
    case CPlenwickApp::kTimerReconnect:
        KillTimer(m_hwnd, id);
        // The timer was killed above and is set again only after a failed try, so the next try
        // comes 5 seconds after the failure and no timer messages pile up behind a slow connect.
        // Success clears reconnectPending and ends the chain.
        if (app && app->options.reconnectPending && app->options.joinHost &&
            !app->options.hostAddress.empty() && app->internet)
        {
            app->internet->Close();
            if (app->internet->Connect(app->options.hostAddress, app->options.playerName))
                app->options.reconnectPending = false;
            else
                SetTimer(m_hwnd, id, 5000, nullptr);
        }
        break;
    default: break;
    }
}

void CMainApplication::OnMouseMove(int x, int y)
{
    // The position is recorded even when no scene is running, because MousePosition and the input
    // devices read it at any time.
    mouseX = x;
    mouseY = y;
    if (qk_App().player.playState != VN_PLAY_RUNNING || !scene) return;
    // Once set, this holds until the next left button-down, so a drag that returns to its starting
    // pixel is still not taken for a click by OnLeftUp.
    if (x != downX || y != downY) movedSinceDown = true;
    if (!scene->CameraController() && (x != lastX || y != lastY))
    {
        // The signs differ on purpose of the axes: dx is positive for a move to the left, dy for a
        // move down. From (100, 100) to (90, 105) gives dx 10 and dy 5.
        const int dx = lastX - x, dy = y - lastY;
        const int mode = scene->navigationMode;
        const bool pan = middleDown || (leftDown && rightDown);
        if (pan && mode == 1)
        {
            D3DXVECTOR3 point(0, 0, 0);
            scene->ScreenPointToPlanePoint(&point, x, y, -1, false, false);
            // The vector leads from the plane point now under the cursor back to the one grabbed
            // at button-down. If (10, 0, 0) was grabbed and the cursor is over (12, 0, 0), it is
            // (-2, 0, 0).
            const D3DXVECTOR3 vector = navigationCentre - point;
            NavigateCamera(1, true, dx, dy, &vector);
            // Only the pan turns screen points into plane points, and it alone sets the view up
            // again here instead of leaving that to a later step.
            scene->SetupViewTransforms(scene->currentView);
            scene->SetWorldTransform(scene->WorldMatrix());
        }
        else if (rightDown && !leftDown && mode == 1)
            NavigateCamera(0, true, dx, dy, nullptr);
        else if (leftDown || (mouseLook && mode == 3))
        {
            if (mode == 1)
                NavigateCamera(3, false, dx, dy, nullptr);
            else if (mode == 3)
                NavigateCamera(8, true, dx, dy, nullptr);
            else if (mode != 2)
            {
                // With the cursor put back, lastX and lastY stay as they were. A move from 200 to
                // 207 gives dx -7, the cursor returns to 200, and the event this causes equals
                // lastX and is ignored. If the cursor can't be set, the code falls through and the
                // new position becomes the last one.
                NavigateCamera(6, true, dx, dy, nullptr);
                // The cursor is held in place; its own motion event then moves nothing.
                if (vn_SetCursorPos(lastX, lastY))
                {
                    mouseX = lastX;
                    mouseY = lastY;
                    return;
                }
            }
        }
    }
    lastX = x;
    lastY = y;
}

void CMainApplication::NavigateCamera(int type, bool collide, int dx, int dy, const D3DXVECTOR3* pan)
{
    const vn_View& view = scene->View(-1);
    scene->MoveViewCamera(type, collide, dx, dy, pan, view.CameraDistFromWall, view.CameraHtFromGround,
                          scene->WalkSpeed(), scene->WalkSpeed(), 0.0f, kRunKey, 0.0f, 0.0f);
}

void CMainApplication::OnLeftDown(int x, int y)
{
    if (ButtonDownEndsPlayer()) return;
    // Capture keeps motion and the button-up coming when a drag leaves the window.
    if (!HostDriven() && m_window) SDL_CaptureMouse(SDL_TRUE);
    // The last position is set together with the down position, so the first motion of a drag is
    // measured from the click and not from an older point.
    downX = lastX = x;
    downY = lastY = y;
    leftDown = true;
    movedSinceDown = false;
    AnswerPrompt(x, y);
    // With the right button already held, this press starts a two-button pan, so the point to pan
    // about is taken now. OnRightDown does the same for the opposite order.
    if (scene && scene->navigationMode == 1 && rightDown)
        scene->ScreenPointToPlanePoint(&navigationCentre, x, y, -1, false, false);
}

void CMainApplication::AnswerPrompt(int x, int y)
{
    vn_PromptState& prompt = qk_App().player.prompt;
    if (prompt.mode == vn_PromptState::NONE) return;
    // A window-point prompt needs no ray: OnLeftDown has already stored the click in downX and
    // downY, so only the mode changes.
    if (prompt.mode != vn_PromptState::WINDOW_POINT && scene)
    {
        D3DXVECTOR3 origin(0, 0, 0), direction(0, 0, 0);
        // If no ray can be made, answerPoint keeps its earlier value, yet the prompt still ends.
        if (scene->ScreenPointToRay(&origin, &direction, x, y, -1, false))
        {
            prompt.answerPoint[0] = origin.x;
            prompt.answerPoint[1] = origin.y;
            prompt.answerPoint[2] = origin.z;
        }
        if (prompt.mode == vn_PromptState::OBJECT)
            prompt.answerObject = qk_HandleOf(pickObjectAt ? pickObjectAt(x, y) : nullptr);
    }
    // Set last, after the answers are written, because the return to NONE is what shows that the
    // prompt has been answered.
    prompt.mode = vn_PromptState::NONE;
}

void CMainApplication::OnLeftUp(int x, int y)
{
    if (!HostDriven() && m_window) SDL_CaptureMouse(SDL_FALSE);
    leftDown = false;
    const bool moved = movedSinceDown;
    downX = lastX = x;
    downY = lastY = y;
    // Only a click without a drag picks. Mouse look in mode 3 never picks on release, since there
    // the mouse turns the camera.
    if (!moved && !(scene->navigationMode == 3 && mouseLook))
    {
        // The pick comes first, because SendMouseUp delivers to whatever object lastPicked names.
        PickObject(x, y);
        SendMouseUp();
    }
}

void CMainApplication::OnRightDown(int x, int y)
{
    if (ButtonDownEndsPlayer()) return;
    if (!HostDriven() && m_window) SDL_CaptureMouse(SDL_TRUE);
    rightDown = true;
    // The right button picks on the press, the left one on the release. The matching mouse-up
    // event is sent from WM_RBUTTONUP.
    PickObject(x, y);
    if (scene && scene->navigationMode == 1 && leftDown)
        scene->ScreenPointToPlanePoint(&navigationCentre, lastX, lastY, -1, false, false);
}

void CMainApplication::OnMiddleDown(int x, int y)
{
    if (ButtonDownEndsPlayer()) return;
    downX = lastX = x;
    downY = lastY = y;
    middleDown = true;
    // A middle drag pans about the point it grabbed.
    if (scene && scene->navigationMode == 1)
        scene->ScreenPointToPlanePoint(&navigationCentre, x, y, -1, false, false);
}

void CMainApplication::SendMouseUp()
{
    if (qk_App().player.playState != VN_PLAY_RUNNING) return;
    // lastPicked is a weak handle, so an object deleted since the pick reads as null and gets no
    // event.
    if (vn_Object* picked = qk_ObjectFromHandle(lastPicked))
    {
        // Cleared before the dispatch, so a handler that pumps messages can't have the same
        // mouse-up delivered twice.
        lastPicked = 0;
        picked->DispatchEvent(kMouseUpActivation, nullptr, nullptr, nullptr);
    }
}

// ---- The scene bracket

void CMainApplication::BeginScene()
{
    // One thread at a time owns the bracket. The lock is held just to test and take ownership and
    // is released while messages are pumped, because a message handler may itself call BeginScene
    // or EndScene and the mutex is not recursive.
    if (!m_device) return;
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(m_bracketLock);
    while (m_sceneOpen.load() > 0 && m_sceneOwner != me)
    {
        // Another thread draws: wait for it, keeping this thread's messages moving.
        lock.unlock();
        CPlenwickApp* app = qk_TheApp();
        if (app && GetCurrentThreadId() == app->uiThread)
            app->PumpMessages();
        else
            qk_PumpOneMessage();
        lock.lock();
        // The wait is cut to 5 ms so that this thread goes back to pumping messages even when the
        // owner draws for long. The loop tests the condition again after each wake-up.
        m_bracketFree.wait_for(lock, std::chrono::milliseconds(5),
                               [&] { return m_sceneOpen.load() == 0 || m_sceneOwner == me; });
    }
    // Because there is no nesting, two BeginScene calls by the owner are closed by a single
    // EndScene, and a second EndScene then does nothing.
    if (m_sceneOpen.load() > 0) return; // the owner's second BeginScene does not nest
    m_sceneOwner = me;
    VN_MAINAPP_DXERR(m_device->BeginScene());
    // Atomic because SceneOpen and SceneBegun read it without taking the lock.
    m_sceneOpen.store(1);
    qk_App().deviceFacts.deviceScenes = 1;
}

void CMainApplication::EndScene()
{
    std::lock_guard<std::mutex> lock(m_bracketLock);
    if (!m_device || m_sceneOpen.load() == 0) return;
    VN_MAINAPP_DXERR(m_device->EndScene());
    m_sceneOpen.store(0);
    // An empty id matches no running thread, so the next BeginScene starts from a bracket without
    // an owner.
    m_sceneOwner = std::thread::id();
    qk_App().deviceFacts.deviceScenes = 0;
    m_bracketFree.notify_all();
}

// ---- Progress

void CMainApplication::SetProgressText(const char* text, int phase)
{
    CPlenwickApp* app = qk_TheApp();
    if (progressSuppressed || m_assetLoading) return;
    // A null text marks the end of loading. The 100 of 100 passes the step filter in
    // UpdateProgressBar whatever was drawn last.
    if (!text)
    {
        qk_App().player.userAbort = 0;
        UpdateProgressBar(100, 100);
        return;
    }
    progressPhase = phase;
    // Before a scene runs, and in phase 2, the text is only stored, without the "Loading..."
    // prefix and without touching the screen.
    if (qk_App().player.playState != VN_PLAY_RUNNING || phase == 2)
    {
        progressText = std::string(text).substr(0, 511);
        return;
    }
    if (!app || !app->switches.progressBarOn) return;
    progressShown = true;
    // Taken once, before the bar is first drawn, and kept for the later calls: each update blits
    // it back to wipe the previous bar and text.
    if (!progressBackdrop) progressBackdrop = qk_GetScreenShot(0, D3DFMT_X8R8G8B8);
    // In phase 4 of a first load the fixed sentence replaces the caller's text altogether.
    progressText = phase == 4 && firstLoad
                       ? std::string("Decompressing (Performed only during the first load)...")
                       : "Loading...    " + std::string(text);
    progressText = progressText.substr(0, 511);
    if (app->switches.progressBarDrawText && scene)
        scene->ShowProgressText(progressText, kProgressFace, kProgressStyle, kProgressPoints);
}

// Returns false only when the user has aborted; skipped and undrawable updates count as true. The
// abort is asked for only at steps that pass the filter below, so a caller learns of it about
// every ten percent.
bool CMainApplication::UpdateProgressBar(int total, int done)
{
    CPlenwickApp* app = qk_TheApp();
    // A total of 0 has no percentage: nothing is drawn.
    if (progressSuppressed || total <= 0 || !app) return true;
    // With a total of 300, 61 done gives 20.3, cut to 20, and is drawn. 62 gives 20 again and is
    // skipped as a repeat, and 64 gives 21, which is no multiple of kProgressStep. The double
    // keeps a large count from overflowing when scaled.
    const int percent = int(double(done) / double(total) * 100.0);
    if (percent < 100 && (percent % kProgressStep != 0 || percent == m_lastPercent)) return true;
    m_lastPercent = percent;
    if (qk_CheckUserAbort()) return false;
    if (qk_App().player.playState == VN_PLAY_RUNNING && backBufferImage)
    {
        // The bracket stays open through the scene's event code and the plug-ins, so they can draw
        // over the bar. It closes before Present, because Direct3D 9 does not present inside a
        // scene.
        BeginScene();
        if (progressBackdrop) backBufferImage->BlitFrom(nullptr, progressBackdrop, nullptr, 0, 100);
        if (app->switches.progressBarOn)
        {
            vn_Canvas canvas(backBufferImage);
            const float W = float(m_presentation.BackBufferWidth), H = float(m_presentation.BackBufferHeight);
            // The bar's place and size are fractions of the back buffer: 0.25 of an 800 pixel
            // width starts it at pixel 200.
            const int x0 = int(W * app->switches.progressBarX), y0 = int(H * app->switches.progressBarY);
            const int w = int(W * app->switches.progressBarWidth),
                      h = int(H * app->switches.progressBarHeight);
            if (app->switches.progressBarDrawBack)
            {
                canvas.SetPenColorRef(app->switches.progressBarColor);
                canvas.SetFillColorRef(app->switches.progressBarBkColor);
                canvas.FillRect(x0, y0, x0 + w, y0 + h);
            }
            if (app->switches.progressBarDrawFrame)
            {
                canvas.SetPenColorRef(app->switches.progressBarFrameColor);
                canvas.DrawRect(x0, y0, x0 + w, y0 + h);
            }
            // The text takes the bar's upper half.
            vn_TextBlit* text = app->switches.progressBarDrawText && scene ? scene->ProgressText() : nullptr;
            const int textHeight = int(float(h) * 0.5f);
            canvas.SetPenColorRef(app->switches.progressBarColor);
            canvas.SetFillColorRef(app->switches.progressBarColor);
            // The fill stays one pixel inside the frame. With x0 100 and w 200, 50 percent fills
            // from 101 to 199, and 100 percent ends at 299. At 0 percent right is 99, and the test
            // below skips the fill.
            const int right = x0 + int(float(w) * float(percent) * 0.01f) - 1;
            if (right > x0 + 1) canvas.FillRect(x0 + 1, text ? y0 + textHeight : y0 + 1, right, y0 + h - 1);
            if (text)
            {
                const uint32_t c = app->switches.progressBarTextColor;
                text->x = app->switches.progressBarX;
                text->y = app->switches.progressBarY;
                text->sizeX = text->sizeY = app->switches.progressBarHeight * 0.5f;
                // The switches hold colours with red in the low byte, while D3DCOLOR wants blue
                // there, so the two are swapped and a half-opaque alpha is added: 0x00102030
                // becomes 0x80302010.
                text->colour = D3DCOLOR(0x80000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu));
                // A view not laid out yet (the first load) stands for the whole back buffer.
                vn_View& view = scene->View(-1);
                // Saved so that the temporary full-buffer viewport lasts for this one draw; the
                // view is then left as it was found.
                const D3DVIEWPORT9 laidOut = view.viewport;
                if (view.viewport.Width == 0 || view.viewport.Height == 0)
                    view.viewport = {0, 0, DWORD(W), DWORD(H), 0.0f, 1.0f};
                text->Draw(nullptr, scene->currentView, nullptr, nullptr);
                view.viewport = laidOut;
            }
        }
        if (HasEventCode(VN_EVENT_PROGRESS_BAR))
        {
            qk_SetScriptString("vProgressString", progressText.c_str());
            qk_SetScriptInt("vProgressPercent", percent);
            FireSceneEvent(VN_EVENT_PROGRESS_BAR, nullptr, nullptr);
        }
        plugIns.ProgressBar(progressText.c_str(), percent);
        EndScene();
        Present(true);
    }
    return true;
}

// ---- The player seam

void CMainApplication::PumpMessages()
{
    if (qk_TheApp()) qk_TheApp()->PumpMessages();
}

bool CMainApplication::InputAllowed()
{
    // Input is refused only when the player is embedded and its host is inactive. Without an
    // application object it is allowed.
    CPlenwickApp* app = qk_TheApp();
    return !(app && app->options.embedded && app->hostInactive);
}

void CMainApplication::ExitScene()
{
    vn_ExitScene();
}

void CMainApplication::SetIntVariable(const char* name, int value)
{
    qk_SetScriptInt(name, value);
}

vn_PlayState CMainApplication::PlayState()
{
    return qk_App().player.playState;
}

bool CMainApplication::Paused()
{
    return qk_TheApp() && qk_TheApp()->clockPause;
}

HRESULT CMainApplication::DeviceCreateVertexBuffer(UINT length, DWORD usage, DWORD fvf,
                                                   IDirect3DVertexBuffer9** buffer)
{
    if (!m_device) return D3DERR_INVALIDCALL;
    // Managed buffers are backed by a copy in system memory, so they survive a device reset
    // without being filled again.
    const HRESULT hr = m_device->CreateVertexBuffer(length, usage, fvf, D3DPOOL_MANAGED, buffer, nullptr);
    VN_MAINAPP_DXERR(hr);
    return hr;
}

bool CMainApplication::CanRenderIntoFormat(int format)
{
    switch (format)
    {
    case D3DFMT_R5G6B5: return m_options.enabled[3];
    case D3DFMT_A1R5G5B5: return m_options.enabled[4];
    case D3DFMT_X8R8G8B8: return m_options.enabled[5];
    case D3DFMT_A8R8G8B8: return m_options.enabled[6];
    case D3DFMT_R8G8B8: return m_options.enabled[7];
    default: return false;
    }
}

vn_PlayerSwitches* CMainApplication::Switches()
{
    return qk_TheApp() ? &qk_TheApp()->switches : nullptr;
}

void CMainApplication::SetPaused(bool paused)
{
    CPlenwickApp* app = qk_TheApp();
    if (!app) return;
    // The sounds pause and resume with the scene clock.
    if (app->sound && app->clockPause != paused) app->sound->PauseSounds(!paused);
    app->clockPause = paused;
}

int CMainApplication::SceneEventIndex(const char* name)
{
    // The lookup below also takes event numbers. This entry accepts names only, so a leading digit
    // is answered like an unknown name.
    if (!name || (name[0] >= '0' && name[0] <= '9')) return VN_EVENT_COUNT;
    return qk_SceneEventByName(name);
}

vn_FileBuffer** CMainApplication::SceneEventCode(int event)
{
    // Hands out the address of the table's own pointer, so a caller can replace the code in place.
    // VN_EVENT_COUNT, the answer for an unknown name, falls outside the range and gives null.
    return event >= 0 && event < VN_EVENT_COUNT ? &events[event].code : nullptr;
}

void CMainApplication::SetLispVariable(const char* name, const char* value)
{
    qk_SetScriptString(name, value);
}

bool CMainApplication::LeaveFullScreen()
{
    // Already windowed counts as success, and the device is left untouched.
    if (qk_App().settings.windowed) return true;
    return InitializeDXEnvironment(1, -1, -1, -1, -1, -1, -1, -1, -1);
}

void CMainApplication::RequestQuit()
{
    if (qk_TheApp()) qk_TheApp()->RequestQuit();
}

bool CMainApplication::PlaysAppendedScene()
{
    return qk_TheApp() && !qk_TheApp()->ownExecutablePath.empty();
}

void CMainApplication::MousePosition(int* x, int* y)
{
    // Either pointer may be null when the caller wants one coordinate only.
    if (x) *x = mouseX;
    if (y) *y = mouseY;
}

bool CMainApplication::DeviceFlag(const char* name)
{
    // A name's position is its index in m_options.enabled, so the order must not change:
    // BumpMapping, for one, reads index 8 directly. Case is ignored, and a null or unknown name
    // reads as false.
    static const char* const names[vn_DeviceOptionSet::kCount] = {
        "StencilBuffer", "WBuffer",        "Shaders",       "RenderImage15", "RenderImage16",
        "RenderImage32", "RenderImage32A", "RenderImage24", "BumpMap",       "PixelFog",
        "VertexFog",     "WFog",           "RangeFog"};
    for (int i = 0; name && i < vn_DeviceOptionSet::kCount; ++i)
        if (pl_CompareNoCase(name, names[i]) == 0) return m_options.enabled[i];
    return false;
}

int CMainApplication::AntialiasMode()
{
    return qk_GameVariables() ? qk_GameVariables()->antiAliasing : 0;
}

bool CMainApplication::SendNetMessage(uint32_t kind, const void* payload, uint32_t bytes)
{
    CInternet* internet = Internet();
    // False covers both a player without a network object and a send that fails.
    return internet && internet->SendNetMessage(kind, payload, bytes, nullptr, false);
}

CInternet* CMainApplication::Internet()
{
    return qk_TheApp() ? qk_TheApp()->internet : nullptr;
}

bool CMainApplication::NetSendViewChange()
{
    const vn_PlayerSwitches* switches = Switches();
    return Internet() && switches && switches->netSendViewChange;
}
