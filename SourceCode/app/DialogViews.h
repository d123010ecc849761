// DialogViews.h - the thin views of the dialogs' models, drawn with the UI port (platform/ui) in
// the frame of the window that shows them. Each draw runs once per frame and calls the model's
// commands for what the user did; the models hold every state.
#pragma once

class CChangeDisplayDlg;
class CAboutDlg;
class CTroubleDlg;
class CViewerDlg;
class CWebConnectDlg;

// Change Display (F4), modal over the scene: IDOK or IDCANCEL once the user ends it, else 0.
int qk_DrawChangeDisplayDlg(CChangeDisplayDlg& dialog);
// The About box and the Trouble Shooting dialog, modal: false once the dialog ends.
bool qk_DrawAboutDlg(CAboutDlg& dialog);
bool qk_DrawTroubleDlg(CTroubleDlg& dialog);
