// MainAppDialogs.cpp - the dialogs of the player window: the frame's dialog step (the UI drawn
// over the scene, in full screen too) and Change Display on F4, which waits pumping messages
// while frames go on beneath it, then applies the choice.
#include <SDL.h>

#include <cstring>
#include <string>

#include "app/DialogViews.h"
#include "app/DisplayDlgs.h"
#include "app/GameVariables.h"
#include "app/MainApp.h"
#include "app/PlenwickApp.h"
#include "foundation/AppContext.h"
#include "foundation/PlayerInput.h"
#include "foundation/Utility.h"
#include "ui/Ui.h"
#include "win32/MessageBox.h"

void CMainApplication::DrawDialogs()
{
    CPlenwickApp* app = qk_TheApp();
    // The web connect panel outlives the launcher: once it is gone, the panel shows here.
    const bool webPanel = app && app->webConnect && !app->launcher;
    if (!displayDialog && !webPanel && !fileChooser)
    {
        // Nothing shown: empty frames until the UI lets go of the window's input (an item that
        // had the keyboard lets go one frame after it was last drawn).
        for (int i = 0; i < 3 && m_ui && (m_ui->WantsMouse() || m_ui->WantsKeyboard()); ++i)
        {
            m_ui->BeginFrame(0.0f);
            m_ui->EndFrame();
        }
        if (m_ui) m_ui->SetIdle(true);
        uiTextEntry = false;
        return;
    }
    if (!m_ui) m_ui = pl_UiWindow::Create(m_window, m_device, app ? app->dpiScale : 1.0f);
    if (!m_ui) return;
    m_ui->SetIdle(false);
    m_ui->SetDevice(m_device);
    const uint32_t now = SDL_GetTicks();
    m_ui->BeginFrame(m_uiClock ? float(now - m_uiClock) * 0.001f : 1.0f / 60.0f);
    m_uiClock = now;
    if (webPanel) qk_DrawWebConnectPanel(*app->webConnect);
    if (displayDialog && m_displayResult == 0) m_displayResult = qk_DrawChangeDisplayDlg(*displayDialog);
    if (fileChooser && m_chooserResult == 0)
        m_chooserResult = pl_ui::FileChooser(*fileChooser, &m_chooserPath);
    m_ui->EndFrame();
    m_ui->Render();
    uiTextEntry = m_ui->WantsTextInput();
}

void CMainApplication::BringWebConnectToFront()
{
    CPlenwickApp* app = qk_TheApp();
    // While the launcher runs it shows the panel and answers the activation itself.
    if (!app || !app->webConnect || app->launcher) return;
    if (m_ui)
        m_ui->BringToFront(kWebConnectTitle);
    else if (m_window)
        SDL_RaiseWindow(m_window);
}

bool CMainApplication::ShowDisplayDialog()
{
    CPlenwickApp* app = qk_TheApp();
    CGameVariables* gv = qk_GameVariables();
    if (!app || !gv || displayDialog || !m_device) return true;
    if (!app->EnterPumpingWait("Change Display")) return true;
    const vn_Settings& s = qk_App().settings;
    CChangeDisplayDlg dialog;
    dialog.entry.windowed = s.windowed;
    dialog.entry.width = gv->fullScreenWidth;
    dialog.entry.height = gv->fullScreenHeight;
    dialog.entry.depth = gv->colorBits;
    dialog.entry.multisample = gv->antiAliasing;
    dialog.entry.adapter = gv->adapter;
    dialog.entry.deviceType = gv->deviceType;
    dialog.entry.dualHeadStereo = gv->dualHeadStereo;
    dialog.entry.refreshRate = gv->refreshRate;
    dialog.edited = dialog.entry;
    dialog.OnInitDialog();
    qk_RestoreCursor();
    displayDialog = &dialog;
    m_displayResult = 0;
    // The scene goes on beneath the dialog: messages, timers, network lines and frames.
    while (m_displayResult == 0 && qk_App().player.playState == VN_PLAY_RUNNING)
    {
        app->PumpMessages();
        if (qk_App().player.playState != VN_PLAY_RUNNING || !RenderFrame()) break;
    }
    displayDialog = nullptr;
    app->LeavePumpingWait();
    const vn_DisplayChoice& e = dialog.edited;
    if (m_displayResult != IDOK || e == dialog.entry) return true;
    vn_LogMessage("Change Display: %s %ix%ix%i AA %i adapter %i device %i",
                  e.windowed ? "window" : "full screen", e.width, e.height, e.depth, e.multisample, e.adapter,
                  e.deviceType);
    if (InitializeDXEnvironment(e.windowed ? 1 : 0, e.width, e.height, e.depth, e.multisample, e.adapter,
                                e.deviceType, e.refreshRate, e.dualHeadStereo ? 1 : 0))
        return true;
    const vn_DisplayChoice& p = dialog.entry;
    if (InitializeDXEnvironment(p.windowed ? 1 : 0, p.width, p.height, p.depth, p.multisample, p.adapter,
                                p.deviceType, p.refreshRate, p.dualHeadStereo ? 1 : 0))
        return true;
    const char* text =
        "Fatal problem trying to initialize device.\nTry exiting this program and re-runing.\n";
    vn_LogMessage("%s", text);
    qk_MessageBox(nullptr, "Vantrel", text, MB_OK | MB_ICONERROR);
    return false;
}

bool CMainApplication::ChooseFile(const char* title, const char* initialName, const char* extension,
                                  bool save, std::string* path)
{
    CPlenwickApp* app = qk_TheApp();
    vn_PlayerState& player = qk_App().player;
    // Full screen shows no file dialog; one dialog at a time.
    if (!app || !path || !m_device || !m_window || fileChooser || displayDialog ||
        !qk_App().settings.windowed)
        return false;
    if (!app->EnterPumpingWait("File dialog")) return false;
    // The folder of the last choice, for the whole run (the current folder at first).
    static std::string folder;
    pl_UiFileChooser chooser;
    chooser.title = title && title[0] ? title : "Select File";
    chooser.extension = extension && extension[0] && strcmp(extension, "*") != 0 ? extension : "";
    chooser.filter =
        "File Type (*." + (chooser.extension.empty() ? std::string("*") : chooser.extension) + ")";
    chooser.folder = folder;
    chooser.name = initialName ? initialName : "";
    chooser.save = save;
    qk_RestoreCursor();
    fileChooser = &chooser;
    m_chooserResult = 0;
    m_chooserPath.clear();
    player.modalBox = 1;
    // The scene goes on beneath the chooser: messages, timers and frames.
    while (m_chooserResult == 0 && player.playState == VN_PLAY_RUNNING)
    {
        app->PumpMessages();
        if (player.playState != VN_PLAY_RUNNING || !RenderFrame()) break;
    }
    player.modalBox = 0;
    fileChooser = nullptr;
    app->LeavePumpingWait();
    if (m_chooserResult != 1 || m_chooserPath.empty()) return false;
    const size_t slash = m_chooserPath.rfind('/');
    if (slash != std::string::npos) folder = slash == 0 ? "/" : m_chooserPath.substr(0, slash);
    *path = m_chooserPath;
    vn_LogMessage("File dialog (%s): %s", chooser.title.c_str(), path->c_str());
    return true;
}
