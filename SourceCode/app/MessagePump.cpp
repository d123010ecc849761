// MessagePump.cpp - the play loop, the message pump and the thread messages of the embedded
// host and the network session.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "app/Internet.h"
#include "app/MainApp.h"
#include "app/PlenwickApp.h"
#include "app/ScriptHost.h"
#include "app/Sha256.h"
#include "app/Controls.h"
#include "app/Sound.h"
#include "app/WebConnect.h"
#include "foundation/AppContext.h"
#include "foundation/FileNames.h"
#include "foundation/PlayerInput.h"
#include "foundation/Utility.h"
#include "foundation/Workers.h"
#include "scene/ObjectEvents.h"
#include "scene/SceneMgr.h"
#include "scene/Views.h"
#include "win32/Bytes.h"
#include "win32/Names.h"

namespace
{
// A received camera state as this player's own camera view sees it: its field of view scaled,
// the view direction turned by its rotations about X and Z (about the screen's horizontal and
// vertical axes) and the camera moved by its offset. A view straight along the vertical has no
// screen axes: its up stays and it is not turned.
vn_CameraMessage ThroughOwnView(vn_CameraMessage m, const vn_CameraView& own)
{
    m.fieldOfView *= own.fovMultiplier;
    D3DXVECTOR3 V = m.eye - m.target;
    D3DXVec3Normalize(&V, &V);
    D3DXVECTOR3 W(-V.x * V.z, -V.y * V.z, V.x * V.x + V.y * V.y);
    D3DXVECTOR3 U(-V.y, V.x, 0.0f);
    const bool axes = D3DXVec3Length(&W) > 1e-6f && D3DXVec3Length(&U) > 1e-6f;
    if (axes)
    {
        D3DXVec3Normalize(&W, &W);
        D3DXVec3Normalize(&U, &U);
        m.up = W;
        D3DXVECTOR3 D = m.target - m.eye;
        D3DXMATRIX turn;
        constexpr float kRadians = 3.14159265358979f / 180.0f;
        if (own.rotationX != 0.0f)
        {
            D3DXMatrixRotationAxis(&turn, &U, -own.rotationX * kRadians);
            D3DXVec3TransformCoord(&D, &D, &turn);
        }
        if (own.rotationZ != 0.0f)
        {
            D3DXMatrixRotationAxis(&turn, &W, -own.rotationZ * kRadians);
            D3DXVec3TransformCoord(&D, &D, &turn);
        }
        m.target = m.eye + D;
    }
    const D3DXVECTOR3 offset(own.offset[0], own.offset[1], own.offset[2]);
    m.eye += offset;
    m.target += offset;
    return m;
}
} // namespace

void qk_ApplyCameraState(CSceneMgr* scene, const vn_CameraView* own, const uint8_t* bytes, size_t size)
{
    vn_CameraMessage m;
    if (!scene || !qk_DecodeCameraMessage(bytes, size, &m)) return;
    if (own) m = ThroughOwnView(m, *own);
    vn_View& v = scene->View(-1);
    v.FieldOfView = m.fieldOfView;
    v.Eye = m.eye;
    v.Target = m.target;
    v.Up = m.up;
    v.ViewHeight = m.viewHeight;
    v.MinZPlane = m.nearPlane;
    v.MaxZPlane = m.farPlane;
    v.Perspective = m.perspective;
    // An object taken from the shown inventory goes back to it; the default cursor object
    // follows the mouse again, the system cursor hidden.
    if (scene->ReturnCursorToInventory()) qk_ShowCursor(false);
}

std::string vn_NetPayload::Text() const
{
    const auto zero = std::find(bytes.begin(), bytes.end(), uint8_t(0));
    return std::string(bytes.begin(), zero);
}

vn_NetPayload* qk_NewNetPayload(const void* data, size_t size, uint32_t flags)
{
    auto* p = new vn_NetPayload;
    p->flags = flags;
    if (data && size)
        p->bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    return p;
}

void qk_FreeNetPayload(uintptr_t parameter)
{
    delete reinterpret_cast<vn_NetPayload*>(parameter);
}

bool CPlenwickApp::PlayLoop()
{
    for (;;)
    {
        CMainApplication* window = qk_PlayerWindow();
        if (window && window->progressBackdrop)
        {
            MSG dropped;
            while (PeekMessageA(&dropped, window->Window(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE))
            {
            }
        }
        PumpMessages();
        window = qk_PlayerWindow();
        if (!window) return false;
        if ((options.embedded && hostInactive) ||
            (qk_App().player.playState == VN_PLAY_RUNNING && scenePaused))
            continue;
        if (beforeFrame) beforeFrame();
        if (!window->RenderFrame()) return false;
        if (afterFrame) afterFrame();
        if (frameCountLimit > 0 && !scenePath.empty() && ++framesRun >= frameCountLimit &&
            qk_App().player.playState != VN_PLAY_QUIT)
        {
            vn_LogMessage("Frame limit of %i reached", frameCountLimit);
            m_frameLimitReached = true;
            RequestQuit();
        }
    }
}

int CPlenwickApp::PumpMessages()
{
    bool waited = false;
    for (;;)
    {
        MSG next;
        if (!PeekMessageA(&next, nullptr, 0, 0, PM_NOREMOVE))
        {
            // A window in the background waits for its wake-up timer instead of drawing as fast
            // as it can.
            CMainApplication* window = qk_PlayerWindow();
            if (waited || !window || window->active || !qk_App().settings.windowed ||
                qk_App().player.playState != VN_PLAY_RUNNING)
                return 0;
            waited = true;
            if (!PumpOneMessage() || qk_App().player.playState == VN_PLAY_QUIT) return 0;
            continue;
        }
        if (qk_App().player.playState == VN_PLAY_RUNNING && !buttonUpHoldBack &&
            (next.message == WM_LBUTTONUP || next.message == WM_MBUTTONUP || next.message == WM_RBUTTONUP))
            return int(next.message);
        if (!PumpOneMessage() || qk_App().player.playState == VN_PLAY_QUIT) return 0;
    }
}

bool CPlenwickApp::PumpOneMessage()
{
    CMainApplication* window = qk_PlayerWindow();
    MSG msg;
    if (window && qk_App().player.playState == VN_PLAY_RUNNING &&
        (window->active || !qk_App().settings.windowed))
    {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    }
    else
    {
        if (window && window->Window() && qk_App().player.playState != VN_PLAY_QUIT)
            SetTimer(window->Window(), kTimerWake, 0, nullptr);
        if (!GetMessageA(&msg, nullptr, 0, 0)) return false;
    }
    if (msg.message == WM_KICKIDLE) return true;
    if (!PreTranslateMessage(msg))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

bool CPlenwickApp::EnterPumpingWait(const char* what)
{
    if (m_pumpingWaits >= kMaxPumpingWaits)
    {
        vn_LogMessage("%s: %i waits already pump messages; this one fails", what ? what : "Wait",
                      m_pumpingWaits);
        return false;
    }
    ++m_pumpingWaits;
    return true;
}

void CPlenwickApp::LeavePumpingWait()
{
    if (m_pumpingWaits > 0) --m_pumpingWaits;
}

bool CPlenwickApp::PreTranslateMessage(MSG& msg)
{
    CMainApplication* window = qk_PlayerWindow();
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE && window)
        qk_App().player.userAbort = 1;
    if (window && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN || msg.message == WM_CHAR ||
                   msg.message == WM_SYSCHAR))
        window->HandleTextEntryKey(msg);
    if (msg.hwnd) return false;
    if (msg.message >= kMsgHostQuit && msg.message <= kMsgHostMouseLast)
    {
        HandleHostMessage(msg);
        return true;
    }
    if (msg.message >= kMsgNetPlayerJoined && msg.message <= kMsgNetActivation)
    {
        if (internet) internet->MessageTaken();
        HandleNetworkMessage(msg);
        qk_FreeNetPayload(msg.wParam);
        qk_FreeNetPayload(uintptr_t(msg.lParam));
        return true;
    }
    return false;
}

void CPlenwickApp::HandleHostMessage(MSG& msg)
{
    CMainApplication* window = qk_PlayerWindow();
    switch (msg.message)
    {
    case kMsgHostQuit: RequestQuit(); break;
    case kMsgHostMove:
        if (window) window->MoveWindowTo(int(msg.wParam), int(msg.lParam));
        break;
    case kMsgHostResize:
    {
        const int w = int(msg.wParam), h = int(msg.lParam);
        if (window && (w != lastHostWidth || h != lastHostHeight)) window->ResizeWindowTo(w, h);
        if (window) lastHostWidth = w, lastHostHeight = h;
        break;
    }
    case kMsgHostResume:
        hostInactive = false;
        if (sound && clockPause) sound->PauseSounds(true);
        clockPause = false;
        break;
    case kMsgHostPause:
        if (sound && !clockPause) sound->PauseSounds(false);
        clockPause = true;
        break;
    case kMsgHostHide:
    case kMsgHostShow: break; // the player's window is its own: nothing hides it from outside
    case kMsgHostLispChar:
        if (msg.wParam != kMsgHostLispChar)
            hostLispText += char(msg.wParam & 0xFF);
        else if (!hostLispText.empty())
        {
            qk_ScriptHost().SetErrorBoxes(true);
            qk_EvaluateScript(hostLispText.c_str(), uint32_t(hostLispText.size() + 1), "JavaScript API");
            qk_ScriptHost().SetErrorBoxes(false);
            hostLispText.clear();
        }
        break;
    default:
        if (window && msg.message >= kMsgHostMouseFirst)
        {
            static const UINT mouse[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                                         WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MOUSEMOVE};
            hostDrivenMouse = true;
            window->HandleMessage(mouse[msg.message - kMsgHostMouseFirst], msg.wParam, msg.lParam);
            hostDrivenMouse = false;
        }
        break;
    }
}

namespace
{
const vn_NetPayload* Payload(uintptr_t parameter)
{
    return reinterpret_cast<const vn_NetPayload*>(parameter);
}

std::string TextOf(uintptr_t parameter)
{
    const vn_NetPayload* p = Payload(parameter);
    return p ? p->Text() : std::string();
}

// A peer's code refused: once per peer through the session, else (no session object) as it comes.
void RefusePeerCode(CInternet* internet, const std::string& peer, const char* what, const char* why)
{
    if (internet)
        internet->LogRefusedCode(peer, what, why);
    else
        vn_LogMessage("%s from (%s) refused: %s", what, peer.c_str(), why);
}

// Closes and removes the file of a scene transfer that will not complete.
void DropReceivedPart(FILE*& file, std::string& name)
{
    if (file)
    {
        fclose(file);
        if (!name.empty()) unlink(name.c_str());
    }
    file = nullptr;
    name.clear();
}

// A received scene name reduced to a plain file name of the private folder, with "pkd" as its
// extension.
std::string ReceivedFileName(const std::string& given)
{
    const std::string base = given.substr(given.find_last_of("/\\") + 1);
    const size_t dot = base.rfind('.');
    std::string stem = base.substr(0, dot);
    if (stem.empty() || !qk_SanitizeName(stem.data(), true)) return std::string();
    return dot == std::string::npos ? stem : stem + ".pkd";
}
} // namespace

// The network messages by kind: a player joining or leaving, chat, data for the scripts and
// plug-ins, the host moving or the session ending, host Lisp, a scene transfer in three parts, an
// activation, and the guarded group (scene records, camera states and views).
void CPlenwickApp::HandleNetworkMessage(MSG& msg)
{
    const vn_NetPayload* first = Payload(msg.wParam);
    const std::string sender = TextOf(uintptr_t(msg.lParam));
    switch (msg.message)
    {
    case kMsgNetPlayerJoined:
    case kMsgNetPlayerLeft: OnNetPlayerJoinedOrLeft(msg.message == kMsgNetPlayerJoined, first, sender); break;
    case kMsgNetChat: OnNetChat(TextOf(msg.wParam), sender); break;
    case kMsgNetData: OnNetData(first, sender); break;
    case kMsgNetHostMigrated:
    case kMsgNetSessionLost: OnNetSessionChange(msg.message == kMsgNetHostMigrated); break;
    case kMsgNetLisp: OnNetLisp(first, sender); break;
    case kMsgNetSceneName: OnNetSceneName(TextOf(msg.wParam)); break;
    case kMsgNetSceneChunk: OnNetSceneChunk(first, sender); break;
    case kMsgNetSceneEnd: OnNetSceneEnd(); break;
    case kMsgNetActivation: OnNetActivation(first); break;
    default: OnNetGuarded(msg.message, first, sender); break;
    }
}

void CPlenwickApp::OnNetPlayerJoinedOrLeft(bool joined, const vn_NetPayload* first, const std::string& sender)
{
    CMainApplication* window = qk_PlayerWindow();
    if (webConnect)
    {
        // Who joins and from where (the session carries no password: the user sees it here).
        const std::string from = first ? first->Text() : std::string();
        webConnect->AddChatLine(sender, !joined        ? "[DISCONNECTED]"
                                        : from.empty() ? "[CONNECTED]"
                                                       : "[CONNECTED from " + from + "]");
        if (joined && internet) internet->StartSceneTransfer(sender.c_str());
    }
    // The stored camera views of a joining player go to it from here alone, once.
    if (joined && internet && internet->cameraViews)
        for (const vn_CameraView& view : *internet->cameraViews)
            if (pl_CompareNoCase(view.name, sender.c_str()) == 0)
                internet->SendNetMessage(VN_NET_CAMERA_VIEW, &view, sizeof view, sender.c_str(), true);
    if (!window) return;
    const int event = joined ? VN_EVENT_NET_PLAYER_CONNECT : VN_EVENT_NET_PLAYER_DISCONNECT;
    if (window->HasEventCode(event))
    {
        qk_SetScriptString("vPlayerName", sender.c_str());
        window->FireSceneEvent(event, nullptr, nullptr);
    }
    if (joined)
        window->plugIns.NetworkPlayerConnect(sender.c_str());
    else
        window->plugIns.NetworkPlayerDisconnect(sender.c_str());
}

void CPlenwickApp::OnNetChat(const std::string& text, const std::string& sender)
{
    CMainApplication* window = qk_PlayerWindow();
    if (webConnect) webConnect->AddChatLine(sender, text);
    if (!window) return;
    if (window->HasEventCode(VN_EVENT_NET_CHAT_MESSAGE))
    {
        qk_SetScriptString("vPlayerName", sender.c_str());
        qk_SetScriptString("vChatString", text.c_str());
        window->FireSceneEvent(VN_EVENT_NET_CHAT_MESSAGE, nullptr, nullptr);
    }
    window->plugIns.NetworkChatMessage(sender.c_str(), text.c_str());
}

void CPlenwickApp::OnNetData(const vn_NetPayload* first, const std::string& sender)
{
    CMainApplication* window = qk_PlayerWindow();
    if (!window || !first) return;
    // The block: n, then n bytes (the message id and n - 4 data bytes).
    const size_t held = first->bytes.size();
    const uint32_t n = held >= 4 ? pl_Le32(first->bytes.data()) : 0;
    if (held < 8 || n < 4 || n > held - 4)
    {
        vn_LogMessage("Network data message from (%s) dropped: its length (%u) does not fit its %zu bytes",
                      sender.c_str(), n, held);
        return;
    }
    const int32_t id = int32_t(pl_Le32(first->bytes.data() + 4));
    std::vector<uint8_t> data(first->bytes.begin() + 8, first->bytes.begin() + 4 + n);
    if (window->HasEventCode(VN_EVENT_NET_DATA_MESSAGE))
    {
        const auto zero = std::find(data.begin(), data.end(), uint8_t(0));
        qk_SetScriptString("vPlayerName", sender.c_str());
        qk_SetScriptString("vNetData", std::string(data.begin(), zero).c_str());
        qk_SetScriptInt("vMessageID", id);
        window->FireSceneEvent(VN_EVENT_NET_DATA_MESSAGE, nullptr, nullptr);
    }
    window->plugIns.NetworkDataMessage(sender.c_str(), id, data.data(), int(data.size()));
}

void CPlenwickApp::OnNetSessionChange(bool migrated)
{
    CMainApplication* window = qk_PlayerWindow();
    // A transfer the lost session cut off leaves no half-written file behind.
    if (!migrated) DropReceivedPart(receiveFile, receiveFileName);
    // A player joined to a fixed host seeks it again every 5 seconds.
    if (!migrated && options.joinHost && window && window->Window())
    {
        options.reconnectPending = true;
        SetTimer(window->Window(), kTimerReconnect, 5000, nullptr);
    }
    if (!window) return;
    const int event = migrated ? VN_EVENT_NET_HOST_MIGRATED : VN_EVENT_NET_SESSION_LOST;
    if (window->HasEventCode(event)) window->FireSceneEvent(event, nullptr, nullptr);
    if (migrated)
        window->plugIns.NetworkHostMigrated();
    else
        window->plugIns.NetworkSessionLost();
}

// Code from the network runs only when the session host sent it and the user agreed to the open
// scene's code; this player's own Lisp sent to all comes back and runs.
void CPlenwickApp::OnNetLisp(const vn_NetPayload* first, const std::string& sender)
{
    const bool fromHost = first && (first->flags & kFromSessionHost);
    if (!first || !(first->flags & kFromThisPlayer))
    {
        const char* why = !fromHost
                              ? "not sent by the session host"
                              : (SceneCodeAgreed() ? nullptr : "the user did not agree to this scene's code");
        if (why)
        {
            RefusePeerCode(internet, sender, "Lisp text", why);
            return;
        }
    }
    qk_EvaluateScript(reinterpret_cast<const char*>(first->bytes.data()), uint32_t(first->bytes.size()),
                      "Server API Command");
}

// A scene transfer begins: a new file of the private folder, never one that exists.
void CPlenwickApp::OnNetSceneName(const std::string& given)
{
    // A transfer that a new one replaces leaves no half-written file behind.
    DropReceivedPart(receiveFile, receiveFileName);
    const std::string name = ReceivedFileName(given);
    const std::string& folder = qk_RunFolder();
    if (name.empty() || folder.empty())
    {
        vn_LogMessage("Received scene name (%s) refused", given.c_str());
        return;
    }
    const std::string path = folder + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || !(receiveFile = fdopen(fd, "wb")))
    {
        if (fd >= 0) close(fd);
        vn_LogMessage("Received scene (%s) could not be created", path.c_str());
        return;
    }
    receiveFileName = path;
    if (webConnect)
        webConnect->AddStatusLine("[Receiving scene (" + given.substr(given.find_last_of('\\') + 1) +
                                  ") from host, please wait...]");
}

void CPlenwickApp::OnNetSceneChunk(const vn_NetPayload* first, const std::string& sender)
{
    if (!receiveFile || receiveFileName.empty() || !first) return;
    const size_t held = first->bytes.size();
    const uint32_t n = held >= 4 ? pl_Le32(first->bytes.data()) : 0;
    if (held < 4 || n > held - 4)
    {
        vn_LogMessage("Scene chunk from (%s) dropped: its length (%u) is past its %zu bytes", sender.c_str(),
                      n, held);
        return;
    }
    if (fwrite(first->bytes.data() + 4, 1, n, receiveFile) != n)
    {
        fclose(receiveFile);
        receiveFile = nullptr;
        receiveFileName.clear();
    }
}

void CPlenwickApp::OnNetSceneEnd()
{
    if (!receiveFile || receiveFileName.empty()) return;
    fclose(receiveFile);
    receiveFile = nullptr;
    vn_LogMessage("Scene received from host (%s): SHA-256 %s", receiveFileName.c_str(),
                  qk_FileSha256(receiveFileName.c_str()).c_str());
    if (webConnect)
        webConnect->AddStatusLine("[Opening scene (" +
                                  receiveFileName.substr(receiveFileName.rfind('/') + 1) +
                                  ") from host, please wait...]");
    // The opening asks the code question of the received package as of any other.
    RequestLoadScene(receiveFileName.c_str());
    receiveFileName.clear();
}

// Only the session host's activations are applied (a joined player never sends any).
void CPlenwickApp::OnNetActivation(const vn_NetPayload* first)
{
    CMainApplication* window = qk_PlayerWindow();
    const bool fromHost = first && (first->flags & kFromSessionHost);
    if (fromHost && first && window && window->scene)
        qk_BehaviourHooks().ApplyNetActivation(window->scene, first->bytes.data(), first->bytes.size());
}

// The guarded group: camera states and views, byte arrays, scene records, texts; none is handled
// inside another.
void CPlenwickApp::OnNetGuarded(UINT message, const vn_NetPayload* first, const std::string& sender)
{
    CMainApplication* window = qk_PlayerWindow();
    const bool fromHost = first && (first->flags & kFromSessionHost);
    if (networkBusy) return;
    networkBusy = true;
    if (message == kMsgNetSceneRecords)
    {
        // Records that carry a Lisp block are code: read only with the user's agreement.
        if (!fromHost)
            RefusePeerCode(internet, sender, "Scene records", "not sent by the session host");
        else if (first && window &&
                 !qk_ReadPeerSceneRecords(window->scene, first->bytes.data(), first->bytes.size(),
                                          SceneCodeAgreed()))
            RefusePeerCode(internet, sender, "Scene records", "the user did not agree to this scene's code");
    }
    else if (message == kMsgNetCameraState && first && switches.netRecvViewChange && window)
        qk_ApplyCameraState(window->scene, ownCameraView.get(), first->bytes.data(), first->bytes.size());
    else if ((message == kMsgNetCameraView || message == kMsgNetCameraViewToo) && first &&
             first->bytes.size() == sizeof(vn_CameraView))
    {
        if (!ownCameraView) ownCameraView = std::make_unique<vn_CameraView>();
        ownCameraView->FromBytes(first->bytes.data());
    }
    networkBusy = false;
}
