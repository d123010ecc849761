// WebConnectView.cpp - the web connect panel: a floating panel with the Connect, Chat and Cameras
// tabs over the window being used (the launcher's, then the player's: the panel outlives the
// launcher). The model (CWebConnectDlg) holds the state and runs the commands.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/DialogViews.h"
#include "app/DialogWidgets.h"
#include "app/GameVariables.h"
#include "app/Internet.h"
#include "app/NumericControls.h"
#include "app/PlenwickApp.h"
#include "app/ViewBar.h"
#include "app/ViewerDlg.h"
#include "app/WebConnect.h"
#include "foundation/AppContext.h"
#include "foundation/PlayerInput.h"
#include "foundation/TextFormat.h"
#include "foundation/Utility.h"
#include "ui/Ui.h"

namespace
{
// The control identifiers of the Cameras tab's numeric fields, in the model's field order.
constexpr int kFieldIds[CWebConnectDlg::kFieldCount] = {1134, 1480, 2049, 2051, 2053, 1277, 2055, 1264,
                                                        1269, 1272, 1275, 1135, 1136, 1137, 1138};
constexpr const char* kFieldLabels[CWebConnectDlg::kFieldCount] = {
    "Vertical Pan",   "Horizontal Pan", "X",           "Y",         "Z",          "Eye Seperation",
    "FOV Multiplier", "Top Size",       "Bottom Size", "Left Size", "Right Size", "Top Amount",
    "Bottom Amount",  "Left Amount",    "Right Amount"};
constexpr int kLocalIp = 2010, kAddress = 2009, kUserName = 2088, kHost = 1219, kConnect = 1187,
              kClose = 1220, kStatus = 1074, kChatList = 1073, kChatEdit = 2012, kSend = 1152, kTree = 2084,
              kAdd = 2046, kDelete = 2047, kSave = 1534, kLoad = 1531, kClear = 2048, kRename = 2085,
              kStereo = 2057, kPattern = 2086, kSendView = 2013, kRecvView = 2014, kLisp = 2015,
              kSendLisp = 1153, kLabelEdit = 2087, kTabs = 1000;

struct Panel
{
    std::unique_ptr<CWebConnectDlg> model;
    std::string addressText;
    std::string label;
    bool labelStarted = false;
    pl_UiFileChooser chooser;
    bool choosing = false, saving = false;
    int statusSelection = -1, chatSelection = -1;
    vn_DragSliderView drag; // the fields' drag slider
    int focusField = -1;    // the field given the keyboard at the next frame (a drag ended)
    CViewBar bar;           // holds the view in the frame
};
// The spin ranges of the fields: pans and offsets and the eye separation, the field-of-view
// multiplier, the four edge-blending sizes, the four amounts.
void FieldRange(int field, float* low, float* high)
{
    *low = field == CWebConnectDlg::kFovMultiplier || field >= CWebConnectDlg::kTopSize ? 0.0f : -32768.0f;
    *high = field == CWebConnectDlg::kFovMultiplier ? 20.0f
            : field >= CWebConnectDlg::kTopAmount   ? 100.0f
            : field >= CWebConnectDlg::kTopSize     ? 1.0f
                                                    : 32768.0f;
}
std::unique_ptr<Panel> g_panel;

void ConnectTab(CWebConnectDlg& d, Panel& p, float s)
{
    pl_ui::Text("Local IP:");
    pl_ui::SameLine(100 * s);
    pl_ui::Text(d.localIp.c_str());
    pl_ui::Text("Connect IP:");
    pl_ui::SameLine(100 * s);
    if (p.addressText.empty())
    {
        char text[32];
        snprintf(text, sizeof text, "%i.%i.%i.%i", d.address[0], d.address[1], d.address[2], d.address[3]);
        p.addressText = text;
    }
    if (pl_ui::Edit(kAddress, "##address", &p.addressText,
                    d.connectionOn ? unsigned(pl_ui::kEditReadOnly) : 0u, 140 * s))
    {
        int a[4] = {0, 0, 0, 0};
        if (sscanf(p.addressText.c_str(), "%d.%d.%d.%d", &a[0], &a[1], &a[2], &a[3]) == 4)
            for (int i = 0; i < 4; ++i)
                d.address[i] = a[i] < 0 ? 0 : a[i] > 255 ? 255 : a[i];
    }
    pl_ui::Text("User Name");
    pl_ui::SameLine(100 * s);
    bool left = false;
    pl_ui::Edit(kUserName, "##user", &d.userNameEdit, 0, 140 * s, nullptr, &left, 127);
    if (left) d.Exchange(true);
    if (pl_ui::Button(kHost, "Host", !d.connectionOn, 80 * s)) d.OnHost();
    pl_ui::SameLine();
    if (pl_ui::Button(kConnect, "Connect", !d.connectionOn, 80 * s))
    {
        p.addressText.clear();
        d.OnConnect();
    }
    pl_ui::SameLine();
    if (pl_ui::Button(kClose, "Close Connection", d.connectionOn, 130 * s)) d.OnCloseConnection();
    p.statusSelection = int(d.statusLines.size()) - 1; // the newest line is selected
    pl_ui::List(kStatus, d.statusLines, &p.statusSelection, pl_ui::AvailableWidth(), 0);
}

void ChatTab(CWebConnectDlg& d, Panel& p, float s)
{
    pl_ui::List(kChatList, d.chatLines, &p.chatSelection, pl_ui::AvailableWidth(),
                pl_ui::AvailableHeight() - 30 * s, 0, nullptr, d.connectionOn);
    if (pl_ui::Edit(kChatEdit, "##chat", &d.chatEdit, pl_ui::kEditEnter, pl_ui::AvailableWidth() - 60 * s) &&
        d.connectionOn)
        d.OnSend();
    pl_ui::SameLine();
    if (pl_ui::Button(kSend, "Send", d.connectionOn, 50 * s)) d.OnSend();
}

void CamerasTab(CWebConnectDlg& d, Panel& p, float s)
{
    const bool on = d.ViewFieldsEnabled();
    int selection = d.selected;
    if (pl_ui::List(kTree, d.treeItems, &selection, 150 * s, 150 * s)) d.SelectView(selection);
    if (d.editingLabel && d.selected >= 0)
    {
        if (!p.labelStarted) p.label = d.treeItems[size_t(d.selected)], p.labelStarted = true;
        const bool enter = pl_ui::Edit(kLabelEdit, "##label", &p.label, pl_ui::kEditEnter | pl_ui::kEditFocus,
                                       150 * s, nullptr, nullptr, 127);
        if (pl_ui::EscapePressed())
            d.OnEndLabelEdit(nullptr, true), p.labelStarted = false;
        else if (enter && d.OnEndLabelEdit(p.label.c_str(), false))
            p.labelStarted = false;
    }
    if (pl_ui::Button(kAdd, "Add", true, 70 * s)) d.AddCameraView(), p.labelStarted = false;
    pl_ui::SameLine();
    if (pl_ui::Button(kDelete, "Delete", on, 70 * s)) d.OnDelete();
    if (pl_ui::Button(kRename, "Rename", on, 70 * s)) d.OnRename(), p.labelStarted = false;
    pl_ui::SameLine();
    if (pl_ui::Button(kClear, "Clear", on, 70 * s)) d.OnClear();
    // The file dialog stays away in full screen: nothing else could be seen meanwhile.
    const bool files = qk_App().settings.windowed || !qk_App().player.playerWindow;
    if (pl_ui::Button(kLoad, "Load", files, 70 * s))
        p.choosing = true, p.saving = false, p.chooser.title = "Load Camera Views File";
    pl_ui::SameLine();
    if (pl_ui::Button(kSave, "Save", on && files, 70 * s))
        p.choosing = true, p.saving = true, p.chooser.title = "Save Camera Views File";

    // The view's fields, in two columns beside the list.
    CGameVariables* gv = qk_GameVariables();
    const double spinStep = gv && gv->spinStep != 0 ? gv->spinStep : 1.0;
    bool store = false;
    for (int f = 0; f < CWebConnectDlg::kFieldCount; ++f)
    {
        const float x = (f < 8 ? 170 : 420) * s, y = (30 + 26 * (f % 8)) * s;
        pl_ui::SetCursor(x, y);
        pl_ui::Text(kFieldLabels[f], on);
        pl_ui::SameLine(x + 110 * s);
        bool left = false;
        const unsigned focus = p.focusField == f ? unsigned(pl_ui::kEditFocus) : 0u;
        if (pl_ui::Edit(kFieldIds[f], "##field", &d.fields[f],
                        pl_ui::kEditNumeric | pl_ui::kEditEnter | focus, 70 * s, nullptr, &left, 32) ||
            left)
            store = true;
        if (focus) p.focusField = -1;
        pl_ui::SameLine();
        for (int delta : {1, -1})
        {
            if (pl_ui::Button(kFieldIds[f] * 10 + (delta > 0 ? 1 : 2), delta > 0 ? "+" : "-", on, 18 * s))
            {
                d.fields[f] =
                    qk_FormatFloatText(qk_SpinArrowValue(atof(d.fields[f].c_str()), spinStep, delta));
                store = true;
            }
            pl_ui::SameLine();
        }
        // Dragging the bar up or down changes the value by the drag step per pixel; at the end
        // the view takes the value and the field the keyboard.
        float low = 0, high = 0;
        FieldRange(f, &low, &high);
        if (p.drag.Draw(kFieldIds[f] * 10 + 3, on, &d.fields[f], low, high, true, gv ? gv->dragStep : 0.0))
        {
            store = true;
            p.focusField = f;
        }
    }
    pl_ui::SetCursor(420 * s, (30 + 26 * 7) * s);
    if (pl_ui::Check(kStereo, "Stereo View", &d.stereoBox, on)) store = true;
    pl_ui::SetCursor(420 * s, (30 + 26 * 8) * s);
    pl_ui::Text("Test Pattern", on);
    pl_ui::SameLine(420 * s + 110 * s);
    if (pl_ui::Combo(kPattern, "", {"None", "2D Grid", "3D Mesh"}, &d.testPattern, on, 90 * s)) store = true;
    pl_ui::SetCursor(8 * s, (30 + 26 * 9) * s);
    if (pl_ui::Check(kSendView, "Send View Change", &d.sendViewBox)) store = true;
    pl_ui::SameLine();
    if (pl_ui::Check(kRecvView, "Recv. View Change", &d.recvViewBox)) store = true;
    pl_ui::Text("Lisp Command");
    pl_ui::SameLine(110 * s);
    pl_ui::Edit(kLisp, "##lisp", &d.lispEdit, 0, pl_ui::AvailableWidth() - 90 * s, nullptr, nullptr, 4000);
    pl_ui::SameLine();
    if (pl_ui::Button(kSendLisp, "Send Lisp", true, 80 * s)) d.OnSendLisp();
    if (store) d.Exchange(true);
}
// The view of the web connect window: the three tabs over the model of its panel.
class WebConnectView final : public vn_FormView
{
public:
    explicit WebConnectView(Panel& panel) : m_panel(panel) {}
    void Draw() override
    {
        CWebConnectDlg& d = *m_panel.model;
        const float s = pl_ui::Scale();
        if (!pl_ui::BeginTabs(kTabs)) return;
        static constexpr const char* kTabNames[3] = {"Connect", "Chat", "Cameras"};
        for (int t = 0; t < 3; ++t)
            if (pl_ui::Tab(kTabs + 1 + t, kTabNames[t]))
            {
                if (d.tab != t) d.SetTab(t);
                if (t == CWebConnectDlg::kTabConnect) ConnectTab(d, m_panel, s);
                if (t == CWebConnectDlg::kTabChat) ChatTab(d, m_panel, s);
                if (t == CWebConnectDlg::kTabCameras) CamerasTab(d, m_panel, s);
                pl_ui::EndTab();
            }
        pl_ui::EndTabs();
    }

private:
    Panel& m_panel;
};

const vn_ViewClass kWebConnectViewClass{
    "CWebConnectDlg", [](const vn_CreateContext& context)
    {
        Panel* panel = static_cast<Panel*>(context.document);
        return panel && panel->model ? std::unique_ptr<vn_FormView>(new WebConnectView(*panel)) : nullptr;
    }};
// The bar's identifier in its frame.
constexpr int kWebConnectBar = 4016;
} // namespace

bool qk_ToggleWebConnect()
{
    CPlenwickApp* app = qk_TheApp();
    if (g_panel)
    {
        if (app && app->webConnect == g_panel->model.get()) app->webConnect = nullptr;
        g_panel.reset();
        return false;
    }
    if (!app || !app->internet) return false;
    vn_WebConnectHost host;
    host.sendViewChange = &app->switches.netSendViewChange;
    host.recvViewChange = &app->switches.netRecvViewChange;
    host.userName = &app->options.playerName;
    host.joinHost = &app->options.joinHost;
    host.hostAddress = &app->options.hostAddress;
    host.launcherOpen = [] { return qk_TheApp() && qk_TheApp()->launcher; };
    host.endLauncher = [](int result)
    {
        if (qk_TheApp() && qk_TheApp()->launcher) qk_TheApp()->launcher->endResult = result;
    };
    // Both camera-sharing switches are on when the window opens.
    app->switches.netSendViewChange = app->switches.netRecvViewChange = true;
    g_panel = std::make_unique<Panel>();
    g_panel->model = std::make_unique<CWebConnectDlg>(*app->internet, host);
    g_panel->chooser.filter = "Camera Views (*.cam)";
    g_panel->chooser.extension = "cam";
    g_panel->model->OnInitialUpdate();
    vn_CreateContext context;
    context.document = g_panel.get();
    if (!g_panel->bar.Create(kWebConnectTitle, kWebConnectViewClass, &context, kWebConnectTitle,
                             CViewBar::kAlignLeft, kWebConnectBar))
    {
        g_panel.reset();
        return false;
    }
    app->webConnect = g_panel->model.get();
    return true;
}

bool qk_WebConnectShown()
{
    return g_panel != nullptr;
}

void qk_DrawWebConnectPanel(CWebConnectDlg& d)
{
    if (!g_panel || g_panel->model.get() != &d) return;
    Panel& p = *g_panel;
    const float s = pl_ui::Scale();
    bool open = true;
    // First placed at 100,100, 640 x 340, as much of it as the window holds.
    const float W = pl_ui::DisplayWidth(), H = pl_ui::DisplayHeight();
    const float x = std::min(100.0f, W / 6), y = std::min(100.0f, H / 6);
    pl_ui::Begin(kWebConnectTitle, x, y, std::min(640 * s, W - x), std::min(340 * s, H - y),
                 pl_ui::kPanelFirstPlace, &open);
    const bool over = pl_ui::PanelHovered();
    p.bar.Draw();
    pl_ui::End();
    p.drag.FrameDone();
    // Over the window the cursor shows again where the player had hidden it (not during a drag,
    // which hides it on purpose).
    if (over && p.drag.Dragging() < 0) qk_RestoreCursor();
    if (p.choosing)
    {
        p.chooser.save = p.saving;
        std::string path;
        const int answer = pl_ui::FileChooser(p.chooser, &path);
        if (answer) p.choosing = false;
        if (answer == 1)
            p.saving ? (void)d.SaveCameraViews(path.c_str()) : (void)d.LoadCameraViews(path.c_str());
    }
    if (!open) qk_ToggleWebConnect();
}
