// DialogViews.h - the thin views of the dialogs' models, drawn with the UI port (platform/ui) in
// the frame of the window that shows them. Each draw runs once per frame and calls the model's
// commands for what the user did; the models hold the dialogs' state.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/Ui.h"

class CChangeDisplayDlg;
class CAboutDlg;
class CTroubleDlg;
class CViewerDlg;
class CWebConnectDlg;
struct SDL_Window;

// A desktop to show windows on (not the offscreen or dummy video driver, a display named).
bool qk_HasDesktop();

// Change Display (F4), modal over the scene: IDOK or IDCANCEL once the user ends it, else 0.
int qk_DrawChangeDisplayDlg(CChangeDisplayDlg& dialog);

// The About box and the Trouble Shooting dialog, modal: false once the dialog ends.
bool qk_DrawAboutDlg(CAboutDlg& dialog);
struct vn_TroubleView
{
    int vendor = -1, device = -1; // the lists' selections
};
bool qk_DrawTroubleDlg(CTroubleDlg& dialog, vn_TroubleView& view);

// The launcher's window and what its view keeps between frames.
struct vn_LauncherView
{
    SDL_Window* window = nullptr;
    pl_UiWindow* ui = nullptr;
    std::string versionText;
    std::unique_ptr<CAboutDlg> about;
    std::unique_ptr<CTroubleDlg> trouble;
    vn_TroubleView troubleView;
    pl_UiFileChooser chooser; // Browse
    bool browsing = false;
    // The window holds the file chooser alone (the open-file dialog of a start without a file):
    // a choice plays it, a cancel exits.
    bool chooserOnly = false;
    vn_LauncherView();
    ~vn_LauncherView();
};
void qk_DrawViewerDlg(CViewerDlg& dialog, vn_LauncherView& view);
// Shows the launcher in a window of its own until Play (1904, the file in dialog.result) or
// Exit (2; also the window's close box). perFrame runs after each frame (tests drive it there).
int qk_RunViewerLauncher(CViewerDlg& dialog, const std::function<void(vn_LauncherView&)>& perFrame = {},
                         bool chooserOnly = false);

// The web connect window: opened or closed by the launcher's command (true: now open); drawn as a
// floating panel in the launcher's window, then in the player's.
constexpr const char* kWebConnectTitle = "Web Connect"; // the panel's title
bool qk_ToggleWebConnect();
bool qk_WebConnectShown();
void qk_DrawWebConnectPanel(CWebConnectDlg& dialog);
