// MainAppFrame.cpp - one frame of the player window: the scene clock, pause, step and the frame
// limit, input and hot keys, the per-frame events, drawing every swap chain with its overlays,
// presenting, and a queued scene change.
#include <cmath>
#include <cstring>
#include <memory>

#include "app/MainApp.h"
#include "app/ScriptHost.h"
#include "app/PlayerApi.h"
#include "app/PlenwickApp.h"
#include "app/Controls.h"
#include "app/Sound.h"
#include "foundation/AppContext.h"
#include "foundation/FramePhases.h"
#include "foundation/Geometry.h"
#include "foundation/PlayerInput.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"
#include "images/Draw.h"
#include "images/ImageAcquire.h"
#include "images/ImageMgr.h"
#include "scene/PhysicsWorld.h"
#include "scene/SceneMgr.h"
#include "win32/Time.h"

namespace
{
// A macro rather than a function, so that __LINE__ names the failing call's own line in the
// report. A nonzero result means the call failed, and the callers then give up the frame.
#define VN_MAINAPP_DXERR(hr) qk_ReportDXError((hr), "MainApp", __LINE__)

// DirectInput key codes of the hot keys.
constexpr int kKeyEscape = 1, kKeyX = 45, kKeyF2 = 60, kKeyF3 = 61, kKeyF4 = 62, kKeyF9 = 67, kKeyF10 = 68;
// The navigation keys (device codes): letters, arrows and the keypad's digits.
constexpr int kKeyW = 17, kKeyA = 30, kKeyS = 31, kKeyD = 32;
// The arrows and page keys have codes of their own, 128 above the keypad digit in the same place:
// Up is 200 and keypad 8 is 72. KeyboardNavigation tests both sets.
constexpr int kKeyUp = 200, kKeyPageUp = 201, kKeyLeft = 203, kKeyRight = 205, kKeyDown = 208,
              kKeyPageDown = 209;
constexpr int kKeyPad8 = 72, kKeyPad9 = 73, kKeyPad4 = 75, kKeyPad6 = 77, kKeyPad2 = 80, kKeyPad3 = 81;
// The camera-view keys of an adapter group (device codes).
constexpr int kKeyLeftShift = 42, kKeyOpenBracket = 26, kKeyCloseBracket = 27, kKeySemicolon = 39, kKey1 = 2,
              kKey2 = 3, kKey3 = 4, kKeyY = 21, kKeyZ = 44, kKeyR = 19, kKeyB = 48, kKeyC = 46, kKeyO = 24,
              kKeyPadPlus = 78, kKeyPadMinus = 74;
// These steps apply once per call while a key is held, so the speed follows the frame rate: at 60
// frames a second kTurnStep adds up to 1.8 in a second. kOffsetStep changes the stored view
// offset, while kMoveStep moves the camera itself.
constexpr float kEyeStepReset = 0.03f, kTurnStep = 0.03f, kOffsetStep = 0.2f, kMoveStep = 0.03f;
constexpr const char* kBigFont = "MS Sans Serif|-24|700|0|0|0|0|0";
constexpr const char* kSmallFont = "MS Sans Serif|-14|700|0|0|0|0|0";
constexpr int kCentred = 4;
constexpr uint32_t kOverlayPeriodMs = 500;
constexpr uint32_t kLogPeriodMs = 5000;

// The text after the last backslash or slash.
std::string FilePart(const std::string& path)
{
    // With no separator find_last_of gives npos, and adding 1 wraps it to 0, so the whole string
    // comes back. "a\b/c.x" gives "c.x", and a path that ends in a separator gives an empty
    // string.
    return path.substr(path.find_last_of("/\\") + 1);
}
} // namespace

// False tells the caller to stop its frame loop: on quit, with no device, when a back buffer can't
// be had, or when a change of display mode fails. A stopped player returns true with nothing
// drawn. ShowDisplayDialog, called at the end, runs a loop of this same method, so a frame can be
// nested in the last step of another.
bool CMainApplication::RenderFrame()
{
    CPlenwickApp* app = qk_TheApp();
    vn_PlayerState& player = qk_App().player;
    if (player.playState == VN_PLAY_QUIT) return false;
    if (player.playState == VN_PLAY_STOPPED || !app) return true;
    app->buttonUpHoldBack = true;
    progressShown = false;
    AdvanceSceneClock(app);

    // The counts start from zero each frame, so a chain that is never reached leaves no old
    // numbers behind. The scene keeps counters of its own, which are reset below unless
    // statsKeepMode is 2.
    for (int& s : stats)
        s = 0;
    if (scene && player.playState == VN_PLAY_RUNNING &&
        !(app->gameVariables && app->gameVariables->statsKeepMode == 2))
        scene->ResetFrameStats();
    // The script counter is read once here and subtracted later: 1200 now and 1230 at drawing time
    // show as Lsp(30). Each swap chain subtracts this same start, so a later chain's figure
    // includes the work of the chains before it.
    const uint32_t lispAtStart = qk_ScriptEvaluations();
    vn_PhaseScope events(VN_PHASE_EVENTS);
    if (app->controls) app->controls->Poll(this);
    if (qk_ScenePackageIsPopup() && app->controls)
        for (uint8_t k : app->controls->m_KeyState)
            if (k & 0x80)
            {
                // The high bit of a DirectInput key state means the key is down, so for a popup
                // package one held key of whatever kind asks to quit. One request is enough, hence
                // the break.
                app->RequestQuit();
                break;
            }

    // Typing must not set off hot keys, so they are skipped while an edit box, a UI text field or
    // the display dialog has the keyboard. uiTextEntry was set by DrawDialogs in an earlier frame.
    // Navigation lives in HandleHotKeys too, so the camera also ignores the keys meanwhile.
    if (player.playState == VN_PLAY_RUNNING && !EditBoxActive() && !uiTextEntry && !displayDialog &&
        app->controls && !HandleHotKeys(app))
        return false;
    // Polling, the quit request and the hot keys have run since the first test, so the play state
    // is read again before the scene is touched.
    if (player.playState == VN_PLAY_QUIT) return false;
    if (player.playState != VN_PLAY_RUNNING) return true;

    scene->SetRenderingIntoImage(false);
    if (!app->clockPause)
    {
        // The script event comes before the plug-ins' turn, and both are left out while the clock
        // is paused. A single step still gets them, because AdvanceSceneClock has lifted the pause
        // for that frame.
        FireSceneEvent(VN_EVENT_SCENE_LOOP, nullptr, nullptr);
        plugIns.SceneLoop(int(frameDelta));
    }
    events.End();
    if (!m_device) return false;
    // The frame's physics step (its own clock decides whether one runs); "Phy" shows how long
    // the last one took.
    {
        vn_PhaseScope physics(VN_PHASE_PHYSICS);
        scene->StepPhysics();
    }
    if (scene->physics) stats[3] = scene->physics->lastStepMs;
    vn_PhaseScope drawing(VN_PHASE_DRAWING);
    imageMgr->UpdateRenderToImages(true);
    // The loop only draws. Present is called once after it, so both heads of an adapter group are
    // finished before either is shown.
    const UINT chains = m_device->GetNumberOfSwapChains();
    for (UINT i = 0; i < chains; ++i)
    {
        bool stop = false;
        if (!DrawSwapChain(app, i, lispAtStart, &stop)) return false;
        if (stop) break;
    }
    app->swapChainIndex = 0; // drawing outside the frame is the first head's
    imageMgr->UpdateRenderToImages(false);
    drawing.End();
    if (!progressShown) Present();
    // The change waits until the frame is drawn and presented, so the scene isn't cleared while
    // the steps above are still using its objects.
    RunQueuedSceneChange();
    // Stored at the end but taken near the start, so the next step spans from one frame's start to
    // the next. A frame that returned early leaves the old value, and its time falls into the
    // following step.
    previousFrameTime = frameTime;
    // AdvanceSceneClock lifted the pause for this frame; putting it back here makes a step request
    // last exactly one frame.
    if (app->stepRequest)
    {
        app->stepRequest = false;
        app->clockPause = true;
    }
    if (displayDialogPending)
    {
        // Cleared before the call because ShowDisplayDialog draws frames through this method, and
        // those would find the request still set.
        displayDialogPending = false;
        return ShowDisplayDialog();
    }
    return true;
}

// Sets frameTime and frameDelta for everything later in the frame. It must run once a frame and
// before the events, since it also adds to pausedTotal and may wait for the frame limit.
void CMainApplication::AdvanceSceneClock(CPlenwickApp* app)
{
    // The scene clock: paused time is left out, and a stall moves nothing. A step request runs
    // its frame with the real step.
    if (app->stepRequest) app->clockPause = false;
    const uint32_t t = timeGetTime();
    // On the very first frame there is no earlier time to subtract. A made-up one kFirstFrameDelta
    // back gives a small step instead of the whole system uptime.
    if (previousFrameTime == 0 && frameTime == 0) previousFrameTime = t - app->pausedTotal - kFirstFrameDelta;
    frameTime = t - app->pausedTotal;
    frameDelta = frameTime - previousFrameTime;
    // Adding the step to pausedTotal holds the scene clock still. With the previous frame at 5000
    // and 16 ms gone by, frameTime is first 5016, pausedTotal grows by 16 and frameTime returns to
    // 5000. After the pause the clock goes on from 5000 without a jump.
    if (app->clockPause)
    {
        app->pausedTotal += frameDelta;
        frameTime -= frameDelta;
        frameDelta = 0;
    }
    // Only the step is dropped; frameTime keeps the lost time, so the next frame measures from the
    // present and not from before the stall.
    if (frameDelta > kLongestDelta) frameDelta = 0;
    // With a limit of 20 ms and a step of 12, the wait is 8 ms. A limit of zero means no limit.
    if (!app->clockPause && app->frameLimitMs && frameDelta < app->frameLimitMs)
    {
        // The shortfall is slept (pumping); the next frame's step includes it.
        const uint32_t wait = app->frameLimitMs - frameDelta;
        if (app->EnterPumpingWait("Frame limit"))
        {
            const uint32_t until = timeGetTime() + wait;
            // The difference is compared as a signed number, so the wait still ends correctly when
            // the millisecond counter wraps past its 32-bit limit between the two readings.
            while (int32_t(until - timeGetTime()) > 0)
            {
                app->PumpMessages();
                const int32_t left = int32_t(until - timeGetTime());
                // Sleeps of at most 10 ms keep messages flowing during a long wait. The time left
                // is read again after pumping, which may have used it up.
                if (left > 0) Sleep(DWORD(std::min(left, 10)));
            }
            app->LeavePumpingWait();
        }
    }
}

// The hot keys (one a press: the latch holds until every key is up), the camera-view keys of an
// adapter group and the keyboard navigation; false when the device could not be made again.
bool CMainApplication::HandleHotKeys(CPlenwickApp* app)
{
    CControls& c = *app->controls;
    bool matched = true;
    // Taken before the latch is updated below. In the first frame of a press the latch is 0 and
    // the key acts; in the next ones the key still matches, so the latch stays 1 and nothing
    // repeats. A frame in which no branch matches opens it again.
    const bool act = c.m_HotKeyLatch == 0;
    // An embedded player in a window leaves Escape alone, but in full screen the key works there
    // too, as long as the switch allows it.
    if (c.IsKeyDown(kKeyEscape) && app->switches.exitOnEscapeKey &&
        (!app->options.embedded || !qk_App().settings.windowed))
    {
        if (act) vn_ExitScene();
    }
    else if (c.IsKeyDown(kKeyX))
    {
        if (act) mouseLook = !mouseLook;
    }
    else if (c.IsKeyDown(kKeyF2) && app->switches.statOnF2Key)
    {
        if (act && app->gameVariables) app->gameVariables->statsOverlay = !app->gameVariables->statsOverlay;
    }
    else if (c.IsKeyDown(kKeyF3) && app->switches.modeOnF3Key)
    {
        if (act)
        {
            // Only the change between window and full screen is given as a value. A failure
            // returns before the latch is set and ends the frame.
            if (!InitializeDXEnvironment(qk_App().settings.windowed ? 0 : 1, -1, -1, -1, -1, -1, -1, -1, -1))
                return false;
            mouseLook = false;
        }
    }
    else if (c.IsKeyDown(kKeyF4) && app->switches.modeDlgOnF4Key)
    {
        // Shown at the frame's end, once this frame is out.
        if (act && !displayDialog) displayDialogPending = true;
    }
    else if (c.IsKeyDown(kKeyF9) && c.IsKeyDown(kKeyF10))
    {
        if (act) scene->ToggleStrafeNavigation();
    }
    else
        matched = false;
    c.m_HotKeyLatch = matched ? 1 : 0;
    // The latch doesn't apply to these two: they act in every frame while their keys are held,
    // which gives steady movement.
    if (app->adapterGroup) CameraViewKeys();
    KeyboardNavigation();
    return true;
}

// Draws swap chain i: the scene's view (or the test pattern), the cursor, the pre-flip event,
// the status and statistics and, on the first head, the dialogs. stop: the loading progress took
// the frame.
bool CMainApplication::DrawSwapChain(CPlenwickApp* app, UINT i, uint32_t lispAtStart, bool* stop)
{
    // GetBackBuffer adds a reference, and Direct3D 9 can't reset a device while one is
    // outstanding. Keep this pointer local to the call.
    VN_ComPtr<IDirect3DSurface9> back;
    HRESULT hr = m_device->GetBackBuffer(i, 0, D3DBACKBUFFER_TYPE_MONO, back.Out());
    if (VN_MAINAPP_DXERR(hr)) return false;
    hr = m_device->SetRenderTarget(0, back.Get());
    if (VN_MAINAPP_DXERR(hr)) return false;
    // Stereo() reports this index as the eye, so it has to be set before the scene is drawn.
    app->swapChainIndex = int(i);
    BeginScene();
    // Clear fails as a whole if asked for a depth buffer the device doesn't have, so the flag
    // follows the presentation settings.
    const DWORD clear = D3DCLEAR_TARGET | (m_presentation.EnableAutoDepthStencil ? D3DCLEAR_ZBUFFER : 0);
    // A test pattern takes the place of the scene. A pattern other than the grid leaves just the
    // cleared black screen.
    if (app->ownCameraView && app->ownCameraView->testPattern != VN_PATTERN_NONE)
    {
        m_device->Clear(0, nullptr, clear, 0, 1.0f, 0);
        if (app->ownCameraView->testPattern == VN_PATTERN_GRID) DrawTestPattern(int(i));
    }
    else
    {
        // A view clears to black before the scene draws into it; the depth buffer only when
        // there is something to draw.
        const bool drawn = !scene->Objects().empty();
        m_device->Clear(0, nullptr, drawn ? clear : D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        if (drawn)
        {
            scene->SetupViewTransforms(scene->currentView);
            scene->ApplyViewRenderStates(scene->currentView);
            scene->RenderView(scene->currentView, false);
        }
        DrawInventoryView();
    }
    if (progressShown)
    {
        *stop = true;
        return true;
    }
    // A screen-saver package shows no cursor object.
    if (scene->cursorObject && !qk_ScenePackageIsPopup()) scene->DrawCursorObject();
    // Unlike the scene loop event, this one fires for each swap chain, so twice in a frame with
    // two heads.
    if (!app->clockPause)
    {
        vn_PhaseScope preFlip(VN_PHASE_EVENTS);
        FireSceneEvent(VN_EVENT_SCENE_PRE_FLIP, nullptr, nullptr);
        plugIns.ScenePreFlip();
    }
    // The order from here decides what lies on top: status text, then statistics, then dialogs
    // over both. The numbers are collected before the overlay and the log print them.
    DrawStatusText();
    CollectFrameStats(lispAtStart);
    if (app->gameVariables && app->gameVariables->statsOverlay) UpdateStatsOverlay();
    if (!statsLogged) LogFrameStats();
    if (i == 0) DrawDialogs();
    EndScene();
    return true;
}

// A restart or a scene change queued during the frame.
void CMainApplication::RunQueuedSceneChange()
{
    // A restart is dropped when a new scene is also queued, since that scene starts from the
    // beginning anyway.
    if (restartQueued)
    {
        restartQueued = false;
        if (queuedScene.empty()) RestartNow();
    }
    if (!queuedScene.empty())
    {
        // The name is copied and the queue emptied first, so a scene queued by the end event or
        // during loading is kept for a later frame.
        const std::string name = queuedScene;
        queuedScene.clear();
        // The end event goes out while the old scene's objects still exist. lastPicked refers to
        // that scene and is reset with it. If loading fails, the cleared scene is left unstarted.
        FireSceneEnd();
        scene->ClearScene();
        lastPicked = 0;
        if (scene->LoadScene(name.c_str(), false)) StartScene();
    }
}

// Draws the inventory over a darkened still of the scene. The still is taken once, when the mode
// begins, and released on the first call outside the mode, so the next opening gets a fresh
// picture.
void CMainApplication::DrawInventoryView()
{
    if (!scene->inventoryMode)
    {
        scene->ReleaseInventoryBackdrop(imageMgr);
        return;
    }
    if (!backBufferImage) return;
    if (!scene->InventoryBackdrop())
    {
        // Direct3D 9 refuses to present between BeginScene and EndScene, so the scene is closed,
        // shown and captured, then opened again for the rest of the frame.
        EndScene();
        Present(true);
        vn_Image* shot = qk_GetScreenShot(VN_IMAGE_TEXTURE, D3DFMT_A8R8G8B8);
        scene->SetInventoryBackdrop(shot);
        BeginScene();
        if (shot)
        {
            // A black checker over the whole picture darkens the scene so that the inventory
            // stands out. It is drawn into the still itself, so this is done once and not in each
            // frame.
            vn_Canvas canvas(shot);
            canvas.SetPenColorRef(0);
            canvas.FillRectChecker(0, 0, shot->width - 1, shot->height - 1);
        }
    }
    if (vn_Image* backdrop = scene->InventoryBackdrop())
        backBufferImage->BlitFrom(nullptr, backdrop, nullptr, 0, 100);
    // Only depth is cleared: the backdrop stays, and the scene's old depths can't hide inventory
    // objects.
    m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    scene->DrawInventory(scene->currentView);
}

void CMainApplication::DrawTestPattern(int index)
{
    if (!backBufferImage) return;
    const vn_View& view = scene->View(-1);
    // A viewport size of zero stands for the whole back buffer.
    const int W = view.viewport.Width ? int(view.viewport.Width) : BackBufferWidth();
    const int H = view.viewport.Height ? int(view.viewport.Height) : BackBufferHeight();
    // The layout unit is a sixtieth of the height, so 1080 lines give 18 pixels.
    const float u = float(H) / 60.0f;
    vn_Canvas canvas(backBufferImage);
    const int sideW = W / 15, sideH = H / 15;
    const uint32_t colours[3] = {0x0000FF, 0x00FF00, 0xFF0000}; // red, green, blue as 0x00BBGGRR
    for (int band = 0; band < 3; ++band)
    {
        // The three bands touch each other. At a height of 600 the unit is 10, so red runs from
        // 150 to 250, green to 350 and blue to 450.
        const int a = int(u * float(15 + 10 * band)), b = int(u * float(25 + 10 * band));
        canvas.SetPenColorRef(colours[band]);
        canvas.SetFillColorRef(colours[band]);
        canvas.FillRect(0, a, sideW, b);     // left edge
        canvas.FillRect(W - sideW, a, W, b); // right edge
        canvas.FillRect(a, 0, b, sideH);     // top edge
        canvas.FillRect(a, H - sideH, b, H); // bottom edge
    }
    canvas.SetPenColor(255, 255, 255, 255);
    for (int k = 0; k < 15; ++k)
    {
        const int x = W * k / 10, y = H * k / 10;
        canvas.DrawLine(x, 0, x, H - 1, true);
        canvas.DrawLine(0, y, W - 1, y, true);
    }
    const int cx = W / 2, cy = H / 2;
    // Each ellipse reaches 1/(2d) of the view from its centre: at 1920x1080 the half sizes are
    // 480x270, 240x135 and 80x45. They keep the view's proportions and are circles only in a
    // square view.
    for (int d : {2, 4, 12})
        canvas.DrawEllipse(cx - W / (2 * d) * 1, cy - H / (2 * d), cx + W / (2 * d), cy + H / (2 * d));
    canvas.SetPenColor(128, 128, 128, 255);
    canvas.DrawText(cx, cy - int(2 * u), "TEST PATTERN", kBigFont, kCentred, 0);
    // Numbered from one, so the first head shows IMAGE #1.
    const std::string image = "IMAGE #" + std::to_string(index + 1);
    canvas.DrawText(cx, cy + int(2 * u), image.c_str(), kBigFont, kCentred, 0);
}

void CMainApplication::DrawStatusText()
{
    CPlenwickApp* app = qk_TheApp();
    if (!app || !backBufferImage) return;
    std::string text;
    const vn_CommandLine& o = app->options;
    // A scene being received comes before the other messages: its file name rules out the first
    // branch and selects the second. The last message stays until a scene package is open.
    if (o.reconnectPending && app->receiveFileName.empty())
        text = "Seeking host at (" + o.hostAddress + ")";
    else if (!app->receiveFileName.empty())
        text = "Receiving scene (" + FilePart(app->receiveFileName) + ") from host, please wait...";
    else if (o.joinHost && !(qk_App().player.scenePackage && qk_App().player.scenePackage->IsOpen()))
        text = "Host by (" + o.hostAddress + "), waiting for scene...";
    if (text.empty()) return;
    const vn_View& view = scene->View(-1);
    const int W = view.viewport.Width ? int(view.viewport.Width) : BackBufferWidth();
    const int H = view.viewport.Height ? int(view.viewport.Height) : BackBufferHeight();
    const int cx = int(view.viewport.X) + W / 2, cy = int(view.viewport.Y) + H / 2;
    vn_Canvas canvas(backBufferImage);
    canvas.SetPenColor(255, 255, 255, 255);
    canvas.DrawText(cx, cy, text.c_str(), W > 640 ? kBigFont : kSmallFont, kCentred, 0);
    canvas.SetPenColor(0, 0, 255, 255);
    canvas.DrawArc(cx, cy + 35, H / 4.0, H / 45.0, m_spinnerAngle, m_spinnerAngle + 180.0);
    // A tenth of a degree per millisecond is one turn in 3.6 seconds. A paused clock has a step of
    // zero, so the spinner stands still with it.
    m_spinnerAngle += float(frameDelta) * 0.1f;
    if (m_spinnerAngle >= 360.0f) m_spinnerAngle = 0.0f;
}

void CMainApplication::CollectFrameStats(uint32_t lispAtStart)
{
    // The positions are fixed, as the overlay and the log both print them in this order: rendered,
    // animated, collision tests, physics milliseconds, script evaluations.
    stats[0] = scene->frameStats.rendered;
    stats[1] = scene->frameStats.animated;
    stats[2] = scene->frameStats.collisionTests;
    if (scene->physics) stats[3] = scene->physics->lastStepMs;
    stats[4] = int(qk_ScriptEvaluations() - lispAtStart);
}

void CMainApplication::UpdateStatsOverlay()
{
    const CGameVariables* gv = qk_GameVariables();
    const CPlenwickApp* app = qk_TheApp();
    if (m_overlayCount++ == 0) m_overlayStart = frameTime;
    const uint32_t elapsed = frameTime - m_overlayStart;
    // The text is built again about twice a second so it can be read, but drawn on each call. An
    // empty line is filled at once, with the rate known so far, rather than after the first half
    // second.
    if (elapsed > kOverlayPeriodMs || overlayLine.empty())
    {
        if (elapsed > kOverlayPeriodMs)
        {
            // Calls divided by seconds: 31 calls in 510 ms give about 60.8.
            framesPerSecond = float(m_overlayCount) / (float(elapsed) * 0.001f);
            m_overlayStart = frameTime;
            m_overlayCount = 0;
        }
        stereoLine.clear();
        if (app && app->adapterGroup)
        {
            char stereo[160];
            snprintf(stereo, sizeof stereo,
                     "(Stereo) (Seperation: %7.03f (LShift+ [ ] ;), Change: %7.03f (LShift+ 1 2 3)",
                     double(app->ownCameraView ? app->ownCameraView->eyeSeparation : 0.0f),
                     double(app->eyeSeparationStep));
            stereoLine = stereo;
        }
        char line[256];
        snprintf(line, sizeof line, "FPS(%7.02f) Rend(%i) Ani(%i) Col(%i) Phy(%i) Lsp(%i) Size(%dx%dx%d)",
                 double(framesPerSecond), stats[0], stats[1], stats[2], stats[3], stats[4], BackBufferWidth(),
                 BackBufferHeight(), gv ? gv->colorBits : 0);
        overlayLine = line;
    }
    if (!backBufferImage) return;
    const vn_View& view = scene->View(-1);
    const int H = view.viewport.Height ? int(view.viewport.Height) : BackBufferHeight();
    vn_Canvas canvas(backBufferImage);
    canvas.SetPenColor(128, 128, 128, 255);
    if (app && app->adapterGroup)
        canvas.DrawText(int(view.viewport.X) + 5, int(view.viewport.Y) + H - 36, stereoLine.c_str(), nullptr,
                        0, 0);
    canvas.DrawText(int(view.viewport.X) + 5, int(view.viewport.Y) + H - 18, overlayLine.c_str(), nullptr, 0,
                    0);
}

// Averages over a little more than five seconds of scene time and writes a single line.
// DrawSwapChain calls it only while statsLogged is false, so setting the flag at the end stops the
// counting as well.
void CMainApplication::LogFrameStats()
{
    const CGameVariables* gv = qk_GameVariables();
    if (m_logCount++ == 0) m_logStart = frameTime;
    const uint32_t elapsed = frameTime - m_logStart;
    if (elapsed <= kLogPeriodMs) return;
    const float fps = float(m_logCount) / (float(elapsed) * 0.001f);
    m_logStart = frameTime;
    m_logCount = 0;
    vn_LogMessage("FPS(%7.02f) Rend(%i) Ani(%i) Col(%i) Phy(%i) Lsp(%i) Size(%dx%dx%d)", double(fps),
                  stats[0], stats[1], stats[2], stats[3], stats[4], BackBufferWidth(), BackBufferHeight(),
                  gv ? gv->colorBits : 0);
    statsLogged = true;
}

vn_StereoState CMainApplication::Stereo()
{
    // Each head of an adapter group is one eye: swap chain 0 the first, 1 the second.
    vn_StereoState stereo;
    const CPlenwickApp* app = qk_TheApp();
    if (!app) return stereo;
    stereo.on = app->adapterGroup;
    // Being on an adapter group and having stereo switched on are reported apart. Without a camera
    // view of its own the player reports stereo as not enabled, with a separation of zero.
    stereo.enabled = app->ownCameraView && app->ownCameraView->stereo;
    stereo.separation = app->ownCameraView ? app->ownCameraView->eyeSeparation : 0.0f;
    stereo.eye = app->swapChainIndex;
    return stereo;
}

// The caller must have checked that the controls exist. One action is taken per call, the first
// that matches, so the order of the tests settles which wins when several keys are down.
void CMainApplication::CameraViewKeys()
{
    CPlenwickApp* app = qk_TheApp();
    const CControls& c = *app->controls;
    const bool shift = c.IsKeyDown(kKeyLeftShift) != 0;
    const int sign = c.IsKeyDown(kKeyPadPlus) ? 1 : c.IsKeyDown(kKeyPadMinus) ? -1 : 0;
    // The view is created only by a key that changes a value. The reset keys use the existing
    // pointer instead, so they don't create a view just to zero it.
    auto view = [app]() -> vn_CameraView&
    {
        if (!app->ownCameraView) app->ownCameraView = std::make_unique<vn_CameraView>();
        return *app->ownCameraView;
    };
    vn_CameraView* existing = app->ownCameraView.get();
    D3DXVECTOR3 turn(0, 0, 0), move(0, 0, 0);
    bool moved = false;
    // A reference, so changes to the step outlast this call. Held for 60 frames, key 1 makes it
    // about 1.8 times as large.
    float& step = app->eyeSeparationStep;
    if (shift && c.IsKeyDown(kKeyOpenBracket))
        view().eyeSeparation += step, view().stereo = 1;
    else if (shift && c.IsKeyDown(kKeyCloseBracket))
        view().eyeSeparation -= step, view().stereo = 1;
    else if (shift && c.IsKeyDown(kKeySemicolon))
    {
        if (existing) existing->eyeSeparation = 0.0f, existing->stereo = 0;
    }
    else if (shift && c.IsKeyDown(kKey1))
        step *= 1.01f;
    else if (shift && c.IsKeyDown(kKey2))
        step *= 0.99f;
    else if (shift && c.IsKeyDown(kKey3))
        step = kEyeStepReset;
    else if (sign && c.IsKeyDown(kKeyX))
        view().rotationX += sign * kTurnStep, turn.x = sign * kTurnStep;
    else if (sign && c.IsKeyDown(kKeyY))
        view().rotationY += sign * kTurnStep, turn.y = sign * kTurnStep;
    else if (sign && c.IsKeyDown(kKeyZ))
        view().rotationZ += sign * kTurnStep, turn.z = sign * kTurnStep;
    else if (shift && c.IsKeyDown(kKeyR))
    {
        // Only the stored angles are zeroed. turn stays zero, so the camera is not swung back.
        if (existing) existing->rotationX = existing->rotationY = existing->rotationZ = 0.0f;
    }
    else if (sign && (c.IsKeyDown(kKeyA) || c.IsKeyDown(kKeyB) || c.IsKeyDown(kKeyC)))
    {
        const int axis = c.IsKeyDown(kKeyA) ? 0 : c.IsKeyDown(kKeyB) ? 1 : 2;
        view().offset[axis] += sign * kOffsetStep;
        move[axis] = sign * kMoveStep;
        moved = true;
    }
    else if (shift && c.IsKeyDown(kKeyO))
    {
        if (existing) existing->offset[0] = existing->offset[1] = existing->offset[2] = 0.0f;
    }
    if (!scene || (!moved && turn == D3DXVECTOR3(0, 0, 0))) return;
    // The camera turns about its eye and then moves with the change.
    vn_View& camera = scene->View(-1);
    D3DXMATRIX rotation;
    // The pivot is the eye itself, so the rotation leaves the eye in place and swings the target
    // round it. Adding move to both afterwards keeps the direction and distance of view.
    const D3DXVECTOR3 pivot = camera.Eye;
    qk_BuildRotationAboutPoint(&rotation, &turn, &pivot, nullptr);
    D3DXVec3TransformCoord(&camera.Eye, &camera.Eye, &rotation);
    D3DXVec3TransformCoord(&camera.Target, &camera.Target, &rotation);
    camera.Eye += move;
    camera.Target += move;
}

void CMainApplication::KeyboardNavigation()
{
    CPlenwickApp* app = qk_TheApp();
    // Mode 2 and an active camera controller both shut out the keyboard.
    if (!app || !app->controls || !scene || scene->navigationMode == 2 || scene->CameraController()) return;
    const CControls& c = *app->controls;
    auto down = [&c](int a, int b, int keypad)
    { return c.IsKeyDown(a) || c.IsKeyDown(b) || c.IsKeyDown(keypad); };
    const bool strafe = scene->navigationMode == 3;
    // Mode 1 navigates with type 3 and no collision; the other modes here use type 6 with
    // collision.
    const int type = scene->navigationMode == 1 ? 3 : 6;
    const bool collide = type == 6;
    const bool fast = c.IsKeyDown(kRunKey) != 0;
    // d is the sideways amount and r the forward one. When not strafing, r is 10, so W passes -10
    // and Page Up -70; with the run key these become -40 and -280.
    const int d = fast ? 56 : 8;
    const int r = strafe ? (fast ? 120 : 30) : (fast ? 40 : 10);
    D3DXVECTOR3 side(0, 0, 0);
    if (strafe) GetCameraStrafeVector(&side, scene->View(-1).CameraDistFromWall, scene->WalkSpeed());
    const D3DXVECTOR3 otherSide = -side;
    // Each direction is tested on its own, so keys combine: forward and left together make two
    // moves in one frame. When strafing, the vector carries the sideways move in place of a turn.
    if (down(kKeyA, kKeyLeft, kKeyPad4))
        strafe ? NavigateCamera(1, collide, d, 0, &side) : NavigateCamera(type, collide, d, 0, nullptr);
    if (down(kKeyD, kKeyRight, kKeyPad6))
        strafe ? NavigateCamera(1, collide, d, 0, &otherSide) : NavigateCamera(type, collide, -d, 0, nullptr);
    if (down(kKeyW, kKeyUp, kKeyPad8)) NavigateCamera(type, collide, 0, -r, nullptr);
    if (down(kKeyS, kKeyDown, kKeyPad2)) NavigateCamera(type, collide, 0, r, nullptr);
    if (c.IsKeyDown(kKeyPageUp) || c.IsKeyDown(kKeyPad9)) NavigateCamera(type, collide, 0, -7 * r, nullptr);
    if (c.IsKeyDown(kKeyPageDown) || c.IsKeyDown(kKeyPad3)) NavigateCamera(type, collide, 0, 7 * r, nullptr);
}

bool CMainApplication::GetCameraStrafeVector(D3DXVECTOR3* out, float largestStep, float speed)
{
    if (!out) return false;
    const vn_View& view = scene->View(-1);
    const int H = view.viewport.Height ? int(view.viewport.Height) : BackBufferHeight();
    // f points backwards, from the target to the eye. With f (0, 0, 1) and Up (0, 1, 0) side is
    // (-1, 0, 0); KeyboardNavigation uses it for the left keys and its negative for the right.
    D3DXVECTOR3 f = view.Eye - view.Target, side;
    D3DXVec3Normalize(&f, &f);
    D3DXVec3Cross(&side, &f, &view.Up);
    D3DXVec3Normalize(&side, &side);
    // At a height of 600 and a speed of 1 the step is 0.01, or 0.07 with the run key. A speed of
    // zero or less is replaced by a tiny one, and a height of zero by 1 to avoid dividing by it.
    float a = 6.0f / float(H > 0 ? H : 1) * (speed > 0.0f ? speed : 0.0001f);
    if (qk_IsKeyDown(kRunKey)) a *= 7.0f;
    // The limit comes after the run factor, so running can't exceed it either: with a limit of
    // 0.05 the 0.07 above is cut to 0.05.
    if (std::fabs(a) > largestStep) a = a < 0 ? -largestStep : largestStep;
    *out = side * a;
    return true;
}
