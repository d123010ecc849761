// AboutView.cpp - the views of the About box and the Trouble Shooting dialog, modal over the
// window that opened them. In the Trouble Shooting dialog Escape sends the support-mail command
// (its identifier is the one Escape gives), so Escape composes the mail and the dialog stays.
#include "app/DialogViews.h"
#include "app/DialogWidgets.h"
#include "app/TroubleDlg.h"
#include "ui/Ui.h"
#include "win32/MessageBox.h"

vn_LauncherView::vn_LauncherView() = default;
vn_LauncherView::~vn_LauncherView() = default;

bool qk_DrawAboutDlg(CAboutDlg& d)
{
    const float s = pl_ui::Scale();
    const float w = 320 * s, h = 190 * s;
    bool open = true, going = true;
    pl_ui::Begin("About", qk_DialogLeft(w), qk_DialogTop(h), w, h, pl_ui::kPanelModal | pl_ui::kPanelFixed,
                 &open);
    // The picture: the maker's name, opening the maker's web site when clicked.
    if (pl_ui::Button(CAboutDlg::kPicture, d.productName.c_str(), true, w - 16 * s)) OpenMakerWebSite();
    pl_ui::Spacing();
    pl_ui::Text(d.productName.c_str());
    pl_ui::Text("Version");
    pl_ui::SameLine(100 * s);
    pl_ui::Text(d.version.c_str());
    pl_ui::Text("Build");
    pl_ui::SameLine(100 * s);
    pl_ui::Text(d.buildNumber.c_str());
    pl_ui::Spacing();
    if (pl_ui::Button(IDOK, "OK", true, 80 * s) || pl_ui::EnterPressed() || pl_ui::EscapePressed() || !open)
        going = false;
    pl_ui::End();
    return going;
}

bool qk_DrawTroubleDlg(CTroubleDlg& d, vn_TroubleView& view)
{
    const float s = pl_ui::Scale();
    const float w = 520 * s, h = 430 * s;
    bool open = true, going = true;
    pl_ui::Begin("Trouble Shooting", qk_DialogLeft(w), qk_DialogTop(h), w, h,
                 pl_ui::kPanelModal | pl_ui::kPanelFixed, &open);
    pl_ui::Text("Video and sound card makers (double-click to open their driver pages):");
    bool activated = false;
    pl_ui::List(CTroubleDlg::kVendorList, d.vendorLines, &view.vendor, w - 20 * s, 150 * s, 150 * s,
                &activated);
    if (activated) d.OnLinkDoubleClick(view.vendor);
    pl_ui::Text("Devices found:");
    pl_ui::List(CTroubleDlg::kDeviceList, d.deviceLines, &view.device, w - 20 * s, 150 * s);
    if (pl_ui::Button(CTroubleDlg::kOk, "OK", true, 80 * s)) going = d.OnCommand(CTroubleDlg::kOk);
    pl_ui::SameLine();
    if (pl_ui::Button(CTroubleDlg::kSupportMail, "Support Mail...", true, 120 * s) || pl_ui::EscapePressed())
        going = d.OnCommand(CTroubleDlg::kSupportMail) && going;
    pl_ui::SameLine();
    if (pl_ui::Button(CTroubleDlg::kWebSite, "Web Site...", true, 100 * s))
        going = d.OnCommand(CTroubleDlg::kWebSite) && going;
    if (!open) going = d.OnCommand(0) && going;
    pl_ui::End();
    return going;
}
