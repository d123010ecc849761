// LauncherView.cpp - the viewer launcher in a window of its own (no player window yet): the
// packages of the current folder, the display choices, Play, Browse, the About box, the Trouble
// Shooting dialog and the web connect panel; the launcher's frames run until Play or Exit.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "app/DialogViews.h"
#include "app/DialogWidgets.h"
#include "app/GameVariables.h"
#include "app/PlenwickApp.h"
#include "app/TroubleDlg.h"
#include "app/ViewerDlg.h"
#include "app/WebConnect.h"
#include "d3d9/D3D9Layer.h"
#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "ui/Ui.h"
#include "win32/MessageBox.h"
#include "win32/Names.h"
#include "scene/ScenePlayer.h"

namespace
{
// Sizes at a scale of 1. qk_RunViewerLauncher multiplies them by the application's dpiScale, so a
// scale of 1.5 opens a 900 by 600 window.
constexpr int kLauncherWidth = 600, kLauncherHeight = 400;
// The launcher waits this long between frames: it only answers the user.
constexpr Uint32 kLauncherFrameMs = 15;
constexpr D3DCOLOR kDialogColour = 0xFFF0F0F0;

// The folder of the last Browse (the current folder at first), for the whole run.
std::string& LastBrowseFolder()
{
    static std::string folder;
    return folder;
}

// Used both to create the device and to reset it, so the two differ in size only. The run loop
// also compares the size kept here with the window's to notice a resize.
D3DPRESENT_PARAMETERS Presentation(int width, int height)
{
    D3DPRESENT_PARAMETERS pp{};
    // Direct3D 9 reads a zero size in windowed mode as a request to take the window's client area.
    // Raising 0 to 1 keeps the size explicit.
    pp.BackBufferWidth = UINT(std::max(width, 1));
    pp.BackBufferHeight = UINT(std::max(height, 1));
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    return pp;
}
} // namespace

// The driver override is tested first: SDL_VIDEODRIVER=dummy gives false even when DISPLAY is
// ":0". Otherwise one display variable that is set and not empty is enough.
bool qk_HasDesktop()
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && (pl_CompareNoCase(driver, "offscreen") == 0 || pl_CompareNoCase(driver, "dummy") == 0))
        return false;
    const char* x = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x && x[0]) || (wayland && wayland[0]);
}

namespace
{
// The file chooser of Browse, or of the open-file dialog (a cancel there exits).
void DrawChooser(CViewerDlg& d, vn_LauncherView& view)
{
    std::string chosen;
    // The answer is 0 while the chooser stays open, 1 when a file was picked, and another value on
    // cancel. A cancel during Browse only closes the chooser and leaves the launcher running.
    const int answer = pl_ui::FileChooser(view.chooser, &chosen);
    if (answer != 0) view.browsing = false;
    if (answer == 1)
    {
        d.result = chosen;
        d.endResult = CViewerDlg::kPlay;
    }
    else if (answer != 0 && view.chooserOnly)
        d.endResult = CViewerDlg::kExit;
}
} // namespace

// Runs once per frame between BeginFrame and EndFrame: each control is drawn from the dialog's
// present state and its handler is called in the same pass. Nothing here leaves the launcher
// directly; a set endResult does, when the run loop next tests it.
void qk_DrawViewerDlg(CViewerDlg& d, vn_LauncherView& view)
{
    if (view.chooserOnly)
    {
        DrawChooser(d, view);
        return;
    }
    const float s = pl_ui::Scale();
    const float W = pl_ui::DisplayWidth(), H = pl_ui::DisplayHeight();
    pl_ui::Begin("Vantrel Viewer", 0, 0, W, H, pl_ui::kPanelFixed | pl_ui::kPanelNoTitle, nullptr);
    // With a width of 600 and a scale of 1 the list gets 600 - 150 - 30 = 420 pixels. The lower
    // limit keeps it usable in a very narrow window.
    const float buttons = 150 * s, listWidth = std::max(W - buttons - 30 * s, 100.0f);
    pl_ui::Text("Scenes in this folder:");
    // The list works on a copy, so the dialog learns of a new row through OnFileSelChange and not
    // by having its field overwritten.
    int selection = d.selection;
    bool activated = false;
    // One tab stop at 120 dialog units: about 180 pixels of a dialog font.
    if (pl_ui::List(CViewerDlg::kFileList, d.listLines, &selection, listWidth, std::max(H - 190 * s, 60.0f),
                    180 * s, &activated))
        d.OnFileSelChange(selection);
    // Comes after the selection handler, so that a row chosen and activated in the same frame is
    // the one OnPlay sees. The window is hidden only when OnPlay returns true.
    if (activated && d.OnPlay()) SDL_HideWindow(view.window);
    const float column = 150 * s, combo = std::max(listWidth - column, 80.0f);
    if (pl_ui::Radio(CViewerDlg::kWindowRadio, qk_DialogLabel("Use desktop &window").c_str(), d.windowRadio,
                     d.windowEnabled))
        d.OnWindowed(true);
    if (pl_ui::Radio(CViewerDlg::kFullScreenRadio, qk_DialogLabel("&Fullscreen mode:").c_str(),
                     d.fullScreenRadio, d.fullScreenEnabled))
        d.OnWindowed(false);
    pl_ui::SameLine(column);
    int index = d.mode.selection;
    if (qk_ChoiceCombo(CViewerDlg::kModeCombo, d.mode, &index, combo)) d.OnMode(index);
    pl_ui::Text("Adapter:");
    pl_ui::SameLine(column);
    // Read again just before each combo, so a change that the handler above made to this choice
    // shows in the same frame.
    index = d.adapter.selection;
    if (qk_ChoiceCombo(CViewerDlg::kAdapterCombo, d.adapter, &index, combo)) d.OnAdapter(index);
    pl_ui::Text("Antialias:");
    pl_ui::SameLine(column);
    index = d.antialias.selection;
    if (qk_ChoiceCombo(CViewerDlg::kAntialiasCombo, d.antialias, &index, combo)) d.OnAntialias(index);

    // The command column.
    const float x = W - buttons - 8 * s;
    float y = 28 * s;
    const float step = 30 * s;
    // Rows may be fractional to leave a gap between groups: at a scale of 1, row 2.5 lies at 28 +
    // 2.5 * 30 = 103 pixels.
    auto at = [&](float row) { pl_ui::SetCursor(x, y + row * step); };
    at(0);
    if (pl_ui::Button(CViewerDlg::kPlay, "Play  >", d.playEnabled, buttons) && d.OnPlay())
        SDL_HideWindow(view.window);
    at(1);
    // Only raises the flag; the chooser is drawn at the end of this function, from this frame on,
    // until it answers.
    if (pl_ui::Button(CViewerDlg::kBrowse, "Browse...", true, buttons)) view.browsing = true;
    at(2.5f);
    if (pl_ui::Button(CViewerDlg::kAbout, "About...", true, buttons))
    {
        view.about = std::make_unique<CAboutDlg>();
        view.about->OnInitDialog(view.versionText.c_str());
    }
    at(3.5f);
    if (pl_ui::Button(CViewerDlg::kTroubleShooting, "Trouble Shooting...", true, buttons))
    {
        view.trouble = std::make_unique<CTroubleDlg>();
        view.troubleView = vn_TroubleView{};
        CPlenwickApp* app = qk_TheApp();
        view.trouble->OnInitDialog(qk_App().deviceFacts.direct3d, app ? app->controls.get() : nullptr,
                                   pl_HWNDFromSDLWindow(view.window));
    }
    at(4.5f);
    // Needs the application and its network object. The panel this toggles is drawn by the run
    // loop, not here.
    if (pl_ui::Button(CViewerDlg::kWebConnect, "Web Connect...", qk_TheApp() && qk_TheApp()->internet,
                      buttons))
        qk_ToggleWebConnect();
    pl_ui::SetCursor(x, H - 40 * s);
    if (pl_ui::Button(CViewerDlg::kExit, "<  Exit", true, buttons)) d.endResult = CViewerDlg::kExit;
    pl_ui::End();

    // Drawn after End, as panels of their own. A draw function returning false means its dialog
    // was closed, and the object is freed at once.
    if (view.about && !qk_DrawAboutDlg(*view.about)) view.about.reset();
    if (view.trouble && !qk_DrawTroubleDlg(*view.trouble, view.troubleView)) view.trouble.reset();
    if (view.browsing) DrawChooser(d, view);
}

// Blocks until the dialog has an endResult and returns it. Without Direct3D, a window or a device
// it returns kExit before OnInitDialog is called.
int qk_RunViewerLauncher(CViewerDlg& dialog, const std::function<void(vn_LauncherView&)>& perFrame,
                         bool chooserOnly)
{
    CPlenwickApp* app = qk_TheApp();
    IDirect3D9* d3d = qk_App().deviceFacts.direct3d;
    if (!d3d) return CViewerDlg::kExit;
    const float scale = app ? app->dpiScale : 1.0f;
    vn_LauncherView view;
    view.versionText = kVn_VersionText;
    view.chooser.title = "Talvenor Interactive";
    view.chooser.filter = "Talvenor Interactive (*.tvx)";
    view.chooser.extension = "tvx";
    view.chooser.folder = LastBrowseFolder();
    view.chooserOnly = view.browsing = chooserOnly;
    view.window =
        SDL_CreateWindow(chooserOnly ? view.chooser.title.c_str() : "Vantrel Viewer", SDL_WINDOWPOS_CENTERED,
                         SDL_WINDOWPOS_CENTERED, int(kLauncherWidth * scale), int(kLauncherHeight * scale),
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!view.window)
    {
        vn_LogMessage("Viewer launcher: no window (%s)", SDL_GetError());
        return CViewerDlg::kExit;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(view.window, &w, &h);
    D3DPRESENT_PARAMETERS pp = Presentation(w, h);
    VN_ComPtr<IDirect3DDevice9> device;
    // The reference device is tried only if the hardware one fails; the Reset after a failure
    // keeps the pointer empty for the next attempt.
    for (D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF})
        if (!device && FAILED(d3d->CreateDevice(0, type, pl_HWNDFromSDLWindow(view.window),
                                                D3DCREATE_MIXED_VERTEXPROCESSING, &pp, device.Out())))
            device.Reset();
    if (!device)
    {
        vn_LogMessage("Viewer launcher: no device for its window");
        SDL_DestroyWindow(view.window);
        return CViewerDlg::kExit;
    }
    std::unique_ptr<pl_UiWindow> ui = pl_UiWindow::Create(view.window, device.Get(), scale);
    view.ui = ui.get();
    // The launcher's window is all dialog: the keyboard goes from control to control.
    if (ui) ui->SetKeyboardNavigation(true);
    // Registered before OnInitDialog and cleared after the loop, because the dialog belongs to the
    // caller and the application must not keep its address.
    if (app) app->launcher = &dialog;
    dialog.OnInitDialog();
    if (app) app->CloseSplash();
    Uint32 clock = SDL_GetTicks();
    while (ui && dialog.endResult == 0)
    {
        SDL_PumpEvents();
        SDL_Event e;
        // The UI has had every event through its filter; what stays is the desktop's.
        while (SDL_PollEvent(&e))
        {
            if (e.type == SDL_QUIT) dialog.endResult = CViewerDlg::kExit;
            // The application's activation brings the web connect panel, then the launcher, to
            // the front.
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && app &&
                app->webConnect)
                ui->BringToFront(kWebConnectTitle);
        }
        if (ui->CloseRequested()) dialog.endResult = CViewerDlg::kExit;
        if (app) app->PumpMessages();
        // Pumped messages may have ended the dialog too, so this test avoids drawing one more
        // frame for it.
        if (dialog.endResult) break;
        SDL_GetWindowSize(view.window, &w, &h);
        if (UINT(w) != pp.BackBufferWidth || UINT(h) != pp.BackBufferHeight)
        {
            // The UI lets go of the device before the reset and gets it back afterwards: a
            // Direct3D 9 reset fails while default-pool resources are still held.
            ui->SetDevice(nullptr);
            pp = Presentation(w, h);
            device->Reset(&pp);
            ui->SetDevice(device.Get());
        }
        const Uint32 now = SDL_GetTicks();
        // Milliseconds become seconds, so 16 gives 0.016. The unsigned subtraction stays right
        // when the tick counter wraps.
        ui->BeginFrame(float(now - clock) * 0.001f);
        clock = now;
        qk_DrawViewerDlg(dialog, view);
        if (app && app->webConnect) qk_DrawWebConnectPanel(*app->webConnect);
        ui->EndFrame();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kDialogColour, 1.0f, 0);
        device->BeginScene();
        ui->Render();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        if (perFrame) perFrame(view);
        SDL_Delay(kLauncherFrameMs);
    }
    if (app) app->launcher = nullptr;
    // Kept on Play and Exit alike, so the next launcher's chooser opens where this one was left.
    LastBrowseFolder() = view.chooser.folder;
    // Taken down in reverse order of creation: the UI draws through the device, and the device
    // presents to the window.
    view.ui = nullptr;
    ui.reset();
    device.Reset();
    SDL_DestroyWindow(view.window);
    view.window = nullptr;
    return dialog.endResult;
}
