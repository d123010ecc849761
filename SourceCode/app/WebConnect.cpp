// WebConnect.cpp - the web connect window's commands and its data exchange.
#include "app/WebConnect.h"

#include <cstring>

#include "app/CameraViews.h"
#include "app/Internet.h"
#include "foundation/FileNames.h"
#include "foundation/TextFormat.h"
#include "foundation/Utility.h"
#include "win32/MessageBox.h"
#include "win32/Names.h"

namespace
{
// The characters a view's name may not hold, in the order the message lists them.
constexpr const char* kRefusedCharacters = "~`',\\/().\"^@!&*;:?|%";
} // namespace

CWebConnectDlg::CWebConnectDlg(CInternet& internet, vn_WebConnectHost host)
    : m_internet(internet), m_host(host)
{
}

std::vector<vn_CameraView>& CWebConnectDlg::Views()
{
    if (!m_internet.cameraViews) m_internet.cameraViews = std::make_unique<std::vector<vn_CameraView>>();
    return *m_internet.cameraViews;
}

void CWebConnectDlg::OnInitialUpdate()
{
    if (initialised) return;
    if (m_internet.localIP.empty()) CInternet::GetLocalIPAddress(m_internet.localIP);
    RefreshCameraTree();
    SetConnectionControls(m_internet.Connected());
    initialised = true;
    Exchange(false);
}

void CWebConnectDlg::SetConnectionControls(bool on)
{
    connectionOn = on;
}

void CWebConnectDlg::AddStatusLine(const std::string& text)
{
    statusLines.push_back(text);
}

void CWebConnectDlg::AddChatLine(const std::string& name, const std::string& text)
{
    const std::string line = "<" + name + ">: " + text;
    chatLines.push_back(line);
    if (text.find('[') != std::string::npos && text.find(']') != std::string::npos) AddStatusLine(line);
}

void CWebConnectDlg::OnHost()
{
    AddStatusLine("Preparing to host Web connection...");
    Exchange(true);
    const bool ok = m_internet.HostSession(userNameEdit.c_str());
    SetConnectionControls(ok);
    AddStatusLine(ok ? "Hosting Web connection." : "Hosting failed.");
}

void CWebConnectDlg::OnConnect()
{
    AddStatusLine("Connecting to Web connection...");
    Exchange(true);
    char text[32];
    snprintf(text, sizeof text, "%i.%i.%i.%i", address[0], address[1], address[2], address[3]);
    const bool ok = m_internet.ConnectToHost(text, userNameEdit.c_str());
    SetConnectionControls(ok);
    if (!ok)
    {
        AddStatusLine("Connecting failed.");
        return;
    }
    AddStatusLine("Conected to Web connection.");
    if (m_host.launcherOpen && m_host.launcherOpen())
    {
        if (m_host.joinHost) *m_host.joinHost = true;
        if (m_host.hostAddress) *m_host.hostAddress = text;
        if (m_host.endLauncher) m_host.endLauncher(kPlayResult);
    }
}

void CWebConnectDlg::OnCloseConnection()
{
    AddStatusLine("Closing to Web connection...");
    m_internet.Close();
    SetConnectionControls(false);
    if (m_host.joinHost) *m_host.joinHost = false;
    if (m_host.hostAddress) m_host.hostAddress->clear();
    AddStatusLine("Web connection closed.");
}

void CWebConnectDlg::OnSend()
{
    if (chatEdit.empty()) return;
    const std::string text = chatEdit;
    chatEdit.clear();
    m_internet.SendChatMessage(nullptr, text.c_str());
}

void CWebConnectDlg::OnSendLisp()
{
    if (lispEdit.empty()) return;
    m_internet.SendNetMessage(VN_NET_LISP, lispEdit.c_str(), uint32_t(lispEdit.size() + 1), nullptr, true);
}

void CWebConnectDlg::OnEnter()
{
    if (editingLabel)
        editingLabel = false;
    else if (tab == kTabChat)
        OnSend();
}

void CWebConnectDlg::RefreshCameraTree()
{
    treeItems.clear();
    const size_t count = m_internet.cameraViews ? m_internet.cameraViews->size() : 0;
    for (size_t i = 0; i < count; ++i)
        treeItems.push_back((*m_internet.cameraViews)[i].name);
    // Each item is selected as it is added, so the last one ends up selected.
    selected = int(count) - 1;
}

void CWebConnectDlg::SelectView(int index)
{
    selected =
        m_internet.cameraViews && index >= 0 && index < int(m_internet.cameraViews->size()) ? index : -1;
    Exchange(false);
}

void CWebConnectDlg::SetTab(int next)
{
    tab = next;
    Exchange(false);
}

void CWebConnectDlg::AddCameraView()
{
    Views().push_back(vn_CameraView());
    RefreshCameraTree();
    Exchange(false);
    editingLabel = true;
}

void CWebConnectDlg::SendView(const vn_CameraView& view)
{
    if (m_internet.Connected())
        m_internet.SendNetMessage(VN_NET_CAMERA_VIEW, &view, sizeof view, view.name, true);
}

void CWebConnectDlg::SendDefaultViewTo(const char* name)
{
    if (!m_internet.Connected()) return;
    const vn_CameraView fresh;
    m_internet.SendNetMessage(VN_NET_CAMERA_VIEW, &fresh, sizeof fresh, name, true);
}

bool CWebConnectDlg::OnEndLabelEdit(const char* text, bool cancelled)
{
    editingLabel = false;
    if (cancelled || !text || selected < 0) return true;
    if (qk_HasInvalidNameChars(text))
    {
        char message[256];
        snprintf(message, sizeof message,
                 "Names cannot contain the characters %s\nPlease use a different name.", kRefusedCharacters);
        qk_MessageBox(nullptr, "Scene Maker", message, MB_OK);
        editingLabel = true; // the editor opens again
        return false;
    }
    vn_CameraView& view = Views()[size_t(selected)];
    std::memset(view.name, 0, sizeof view.name);
    std::strncpy(view.name, text, kNameCharacters);
    treeItems[size_t(selected)] = view.name;
    SendView(view);
    return true;
}

void CWebConnectDlg::OnDelete()
{
    if (selected < 0) return;
    std::vector<vn_CameraView>& views = Views();
    char question[128];
    snprintf(question, sizeof question, "Delete Camera View (%s)?", views[size_t(selected)].name);
    if (qk_MessageBox(nullptr, "Web Connect", question, MB_YESNO) != IDYES) return;
    SendDefaultViewTo(views[size_t(selected)].name);
    views.erase(views.begin() + selected);
    RefreshCameraTree();
    Exchange(false);
}

void CWebConnectDlg::OnClear()
{
    if (qk_MessageBox(nullptr, "Web Connect", "Clear all Camera Views?", MB_YESNO) != IDYES) return;
    ClearCameraViews();
}

void CWebConnectDlg::ClearCameraViews()
{
    if (m_internet.cameraViews)
        for (const vn_CameraView& v : *m_internet.cameraViews)
            SendDefaultViewTo(v.name);
    m_internet.cameraViews.reset();
    RefreshCameraTree();
    Exchange(false);
}

bool CWebConnectDlg::LoadCameraViews(const char* path)
{
    std::vector<vn_CameraView> read;
    if (!qk_ReadCameraViews(path, read))
    {
        char message[512];
        snprintf(message, sizeof message, "Can't load or find camera views file (%s).", path ? path : "");
        qk_MessageBox(nullptr, "Web Connect", message, MB_OK | MB_ICONERROR);
        return false;
    }
    std::vector<vn_CameraView>& views = Views();
    for (const vn_CameraView& v : read)
    {
        views.push_back(v);
        SendView(v);
    }
    RefreshCameraTree();
    Exchange(false);
    return true;
}

bool CWebConnectDlg::SaveCameraViews(const char* path)
{
    if (!m_internet.cameraViews)
    {
        qk_MessageBox(nullptr, "Web Connect", "Nothing to Save.", MB_OK);
        return false;
    }
    if (!qk_WriteCameraViews(path, *m_internet.cameraViews))
    {
        char message[512];
        snprintf(message, sizeof message, "Can't save to (%s), the file is read-only.", path ? path : "");
        qk_MessageBox(nullptr, "Web Connect", message, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

float* CWebConnectDlg::FieldOf(vn_CameraView& v, int field)
{
    switch (field)
    {
    case kVerticalPan: return &v.rotationX;
    case kHorizontalPan: return &v.rotationZ;
    case kOffsetX:
    case kOffsetY:
    case kOffsetZ: return &v.offset[field - kOffsetX];
    case kEyeSeparation: return &v.eyeSeparation;
    case kFovMultiplier: return &v.fovMultiplier;
    default: return field >= kTopAmount ? &v.blendAmount[field - kTopAmount] : &v.blendSize[field - kTopSize];
    }
}

void CWebConnectDlg::Exchange(bool saving)
{
    // 1. The two view-change boxes.
    if (m_host.sendViewChange && m_host.recvViewChange)
    {
        if (saving)
            *m_host.sendViewChange = sendViewBox, *m_host.recvViewChange = recvViewBox;
        else
            sendViewBox = *m_host.sendViewChange, recvViewBox = *m_host.recvViewChange;
    }
    if (!initialised) return;
    if (m_host.userName)
    {
        if (saving)
            *m_host.userName = userNameEdit;
        else
            userNameEdit = *m_host.userName;
    }
    if (!m_internet.cameraViews || selected < 0 || selected >= int(m_internet.cameraViews->size())) return;
    std::vector<vn_CameraView>& views = Views();
    vn_CameraView& view = views[size_t(selected)];
    const vn_CameraView before = view;
    // 3. Edge blending amounts and sizes.
    for (int f = kTopSize; f <= kRightAmount; ++f)
        qk_DDX_FloatText(saving, fields[f], *FieldOf(view, f));
    // 4. The multiplier, eye separation, stereo and test pattern belong to every view.
    if (saving)
    {
        float fov = view.fovMultiplier, eye = view.eyeSeparation;
        qk_DDX_FloatText(true, fields[kFovMultiplier], fov);
        qk_DDX_FloatText(true, fields[kEyeSeparation], eye);
        for (size_t i = 0; i < views.size(); ++i)
        {
            views[i].fovMultiplier = fov;
            views[i].eyeSeparation = eye;
            views[i].stereo = stereoBox ? 1 : 0;
            views[i].testPattern = testPattern;
            SendView(views[i]);
        }
    }
    else
    {
        qk_DDX_FloatText(false, fields[kFovMultiplier], view.fovMultiplier);
        qk_DDX_FloatText(false, fields[kEyeSeparation], view.eyeSeparation);
        stereoBox = view.stereo != 0;
        testPattern = view.testPattern;
    }
    // 5. Offsets and pans.
    for (int f : {kOffsetX, kOffsetY, kOffsetZ, kVerticalPan, kHorizontalPan})
        qk_DDX_FloatText(saving, fields[f], *FieldOf(view, f));
    // 6. The selected view goes to its player when it changed.
    if (saving && std::memcmp(&before, &view, sizeof view) != 0) SendView(view);
}
