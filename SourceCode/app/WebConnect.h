// WebConnect.h - the web connect window's model: hosting, connecting and closing the session, the
// chat, Lisp commands to every player, and the camera views list (add, rename, delete, clear, load,
// save) with the exchange between its controls and the selected view. The view draws this state
// and calls these commands.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/CameraView.h"

class CInternet;

// What the window reads and changes of the application.
struct vn_WebConnectHost
{
    bool* sendViewChange = nullptr;
    bool* recvViewChange = nullptr;
    std::string* userName = nullptr;
    bool* joinHost = nullptr;
    std::string* hostAddress = nullptr;
    // The launcher is open; ending it with a result (1904: play).
    std::function<bool()> launcherOpen;
    std::function<void(int)> endLauncher;
};

class CWebConnectDlg
{
public:
    enum : int
    {
        kTabConnect = 0,
        kTabChat = 1,
        kTabCameras = 2,
        kPlayResult = 1904,
        kNameCharacters = 55, // a view's name holds this many characters
    };
    // The numeric fields of the Cameras tab, in control order.
    enum Field : int
    {
        kVerticalPan,
        kHorizontalPan,
        kOffsetX,
        kOffsetY,
        kOffsetZ,
        kEyeSeparation,
        kFovMultiplier,
        kTopSize,
        kBottomSize,
        kLeftSize,
        kRightSize,
        kTopAmount,
        kBottomAmount,
        kLeftAmount,
        kRightAmount,
        kFieldCount,
    };

    CWebConnectDlg(CInternet& internet, vn_WebConnectHost host);

    void OnInitialUpdate();
    void OnHost();
    void OnConnect();
    void OnCloseConnection();
    // Sends the chat edit's text to every player and empties the edit.
    void OnSend();
    void OnSendLisp();
    // Enter in the window: ends a label edit, else sends the chat while the Chat tab shows.
    void OnEnter();
    void AddCameraView();
    void OnRename() { editingLabel = selected >= 0; }
    // The end of a label edit: false when the name was refused (the editor stays open).
    bool OnEndLabelEdit(const char* text, bool cancelled);
    // Delete and Clear ask first; answer: the box's answer.
    void OnDelete();
    void OnClear();
    void ClearCameraViews();
    // False (and the box) when the file cannot be read.
    bool LoadCameraViews(const char* path);
    bool SaveCameraViews(const char* path);
    void SelectView(int index);
    void SetTab(int tab);
    void AddStatusLine(const std::string& text);
    void AddChatLine(const std::string& name, const std::string& text);
    // The form's data exchange: saving takes the controls into the data.
    void Exchange(bool saving);
    void RefreshCameraTree();

    std::vector<vn_CameraView>& Views();
    bool ViewFieldsEnabled() const { return selected >= 0; }
    bool ConnectionControlsOn() const { return connectionOn; }

    // Controls.
    int tab = kTabConnect;
    std::string localIp;
    int address[4] = {127, 0, 0, 1};
    std::string userNameEdit;
    std::vector<std::string> statusLines, chatLines, treeItems;
    std::string chatEdit, lispEdit;
    std::string fields[kFieldCount];
    bool stereoBox = false, sendViewBox = false, recvViewBox = false;
    int testPattern = 0;
    int selected = -1;
    bool editingLabel = false;
    bool initialised = false;
    bool connectionOn = false;

private:
    void SetConnectionControls(bool on);
    void SendView(const vn_CameraView& view);
    void SendDefaultViewTo(const char* name);
    float* FieldOf(vn_CameraView& view, int field);

    CInternet& m_internet;
    vn_WebConnectHost m_host;
};
