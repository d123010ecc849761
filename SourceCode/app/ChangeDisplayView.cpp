// ChangeDisplayView.cpp - the view of the Change Display dialog: adapter, rendering device, window
// or full screen with the display mode, the refresh rate and dual-head stereo (never offered,
// shown disabled) and antialiasing; OK keeps the edited values, Cancel, Escape and the close box
// the entry ones.
#include "app/DialogViews.h"
#include "app/DialogWidgets.h"
#include "app/DisplayDlgs.h"
#include "ui/Ui.h"
#include "win32/MessageBox.h"

// Draws one pass of the dialog and returns 0 while it stays open, IDOK or IDCANCEL once it is
// answered. The choices live in the dialog object: each control is drawn from its fields, and a
// change goes back through its handlers. A handler runs before the controls below it are drawn, so
// these show its effect in the same pass.
int qk_DrawChangeDisplayDlg(CChangeDisplayDlg& d)
{
    const float s = pl_ui::Scale();
    const float w = 360 * s, h = 250 * s;
    int result = 0;
    bool open = true;
    pl_ui::Begin("Change Display", qk_DialogLeft(w), qk_DialogTop(h), w, h,
                 pl_ui::kPanelModal | pl_ui::kPanelFixed, &open);
    const float combo = 200 * s, column = 150 * s;
    // A scratch copy of the selection, loaded again from the dialog before each combo, so a combo
    // never starts from its neighbour's index.
    int index = d.adapter.selection;
    pl_ui::Text("Adapter:");
    pl_ui::SameLine(column);
    if (qk_ChoiceCombo(CChangeDisplayDlg::kAdapterCombo, d.adapter, &index, combo)) d.OnAdapter(index);
    pl_ui::Text("Device:");
    pl_ui::SameLine(column);
    index = d.device.selection;
    if (qk_ChoiceCombo(CChangeDisplayDlg::kDeviceCombo, d.device, &index, combo)) d.OnDevice(index);
    if (pl_ui::Radio(CChangeDisplayDlg::kWindowRadio, qk_DialogLabel("Use desktop &window").c_str(),
                     d.windowRadio))
        d.OnWindowed(true);
    if (pl_ui::Radio(CChangeDisplayDlg::kFullScreenRadio, qk_DialogLabel("&Fullscreen mode:").c_str(),
                     d.fullScreenRadio))
        d.OnWindowed(false);
    pl_ui::SameLine(column);
    index = d.mode.selection;
    if (qk_ChoiceCombo(CChangeDisplayDlg::kModeCombo, d.mode, &index, combo)) d.OnMode(index);
    pl_ui::Text("Refresh rate:", d.refreshEnabled);
    pl_ui::SameLine(column);
    index = d.refresh.selection;
    qk_ChoiceCombo(CChangeDisplayDlg::kRefreshCombo, d.refresh, &index, combo);
    // A local that starts false in each pass, so the box cannot keep a tick.
    bool stereo = false;
    pl_ui::Check(kStereoBox, "Dual Head Stereo 3D", &stereo, d.stereoEnabled);
    pl_ui::Text("Antialias:");
    pl_ui::SameLine(column);
    index = d.antialias.selection;
    if (qk_ChoiceCombo(CChangeDisplayDlg::kAntialiasCombo, d.antialias, &index, combo)) d.OnAntialias(index);
    pl_ui::Spacing();
    if (pl_ui::Button(IDOK, "OK", true, 80 * s) || pl_ui::EnterPressed())
    {
        d.OnOk();
        result = IDOK;
    }
    pl_ui::SameLine();
    if (pl_ui::Button(IDCANCEL, "Cancel", true, 80 * s) || pl_ui::EscapePressed() || !open)
    {
        d.OnCancel();
        result = IDCANCEL;
    }
    // The result is held until here so that Begin has its End in the closing pass too.
    pl_ui::End();
    return result;
}
