// Internet.cpp - CInternet over the ENet peer session: hosting and joining, sends with the camera
// throttle, the receive checks and the thread messages, and the scene transfer.
#include "app/Internet.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "app/MainApp.h"
#include "app/PlenwickApp.h"
#include "foundation/AppContext.h"
#include "foundation/Files.h"
#include "foundation/Package.h"
#include "foundation/TextLines.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"
#include "win32/Bytes.h"
#include "win32/Messages.h"
#include "win32/Names.h"
#include "win32/Registry.h"
#include "win32/Time.h"

namespace
{
// The program's application id: the same on every peer, so other ENet programs are refused.
constexpr uint8_t kApplicationId[16] = {0x5f, 0x1c, 0x8e, 0x2a, 0x93, 0x47, 0x4d, 0x0b,
                                        0xa6, 0x71, 0xe2, 0x3c, 0x58, 0x09, 0xbd, 0x14};
// Kinds 4 and 7 go out at most once per this many milliseconds; the newest held back is sent by
// timer 2010 this long after it was kept.
constexpr uint32_t kThrottleMs = 50;
constexpr UINT kKeptTimerMs = 500;
// The scene transfer waits while this much of it is not yet acknowledged, so a large package
// does not pile up in memory.
constexpr size_t kTransferWindowBytes = 512 * 1024;

bool FiniteFloats(const uint8_t* p, const size_t* offsets, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        float f;
        std::memcpy(&f, p + offsets[i], 4);
        if (!std::isfinite(f)) return false;
    }
    return true;
}

bool HoldsZero(const uint8_t* p, size_t n)
{
    return n > 0 && std::memchr(p, 0, n) != nullptr;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

vn_NetPayload* TextPayload(const std::string& text)
{
    return qk_NewNetPayload(text.c_str(), text.size() + 1, 0);
}

vn_NetPayload* LengthBlock(const uint8_t* payload, size_t n, uint32_t flags)
{
    auto* p = qk_NewNetPayload(nullptr, 0, flags);
    p->bytes.resize(4 + n);
    pl_PutLe32(p->bytes.data(), uint32_t(n));
    if (n) std::memcpy(p->bytes.data() + 4, payload, n);
    return p;
}

// The settings-store key of the network session's own settings.
constexpr const char* kNetworkKey = "Software\\Talvenor\\Vantrel\\Network";

std::string ReadListenAddress()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kNetworkKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::string();
    char text[256] = {};
    DWORD type = 0, size = sizeof text - 1;
    const bool ok = RegQueryValueExA(key, "HostAddress", nullptr, &type, reinterpret_cast<BYTE*>(text),
                                     &size) == ERROR_SUCCESS &&
                    type == REG_SZ;
    RegCloseKey(key);
    return ok ? std::string(text, strnlen(text, sizeof text)) : std::string();
}

D3DXVECTOR3 Vector(const uint8_t* p)
{
    D3DXVECTOR3 v;
    std::memcpy(&v.x, p, 4), std::memcpy(&v.y, p + 4, 4), std::memcpy(&v.z, p + 8, 4);
    return v;
}
} // namespace

const char* qk_CheckCameraState(const uint8_t* p)
{
    constexpr float kLargest = 1e9f;
    float f[13];
    std::memcpy(f, p, sizeof f);
    for (float v : f)
        if (!std::isfinite(v) || std::fabs(v) > kLargest) return "a camera state with a number out of range";
    const bool perspective = p[52] != 0;
    const int32_t index = int32_t(pl_Le32(p + 56));
    if (index < 0 || index > 3) return "a camera state with a view index outside 0..3";
    if (perspective && !(f[0] > 1e-4f && f[0] < 3.14149f)) return "a camera state with no field of view";
    if (!perspective && !(f[10] > 0.0f)) return "a camera state with no view height";
    if (!(f[12] > f[11]) || (perspective && !(f[11] > 0.0f))) return "a camera state with no depth range";
    const D3DXVECTOR3 eye = Vector(p + 4), target = Vector(p + 16), up = Vector(p + 28);
    D3DXVECTOR3 look = target - eye;
    const float reach = std::max({1.0f, std::fabs(eye.x), std::fabs(eye.y), std::fabs(eye.z)});
    const float lookLength = D3DXVec3Length(&look), upLength = D3DXVec3Length(&up);
    if (!(lookLength > reach * 1e-6f)) return "a camera state whose eye is on its target";
    if (!(upLength > 1e-6f)) return "a camera state whose up vector has no length";
    D3DXVECTOR3 side;
    D3DXVec3Cross(&side, &look, &up);
    if (!(D3DXVec3Length(&side) > lookLength * upLength * 1e-4f))
        return "a camera state whose up is along its view";
    return nullptr;
}

bool qk_ReadPeerSceneRecords(CSceneMgr* scene, const uint8_t* bytes, size_t size, bool codeAgreed)
{
    if (!scene || !bytes || size == 0 || size > UINT32_MAX) return false;
    vn_FileBufferPtr file(vn_NewFileBuffer(uint32_t(size)));
    if (!file) return false;
    std::memcpy(file->data, bytes, size);
    if (!codeAgreed && qk_SceneTextHoldsCode(file.get())) return false;
    file->position = 0;
    // Read as records of the open scene itself, not merged into it.
    scene->ReadSceneFile(file.get(), nullptr);
    return true;
}

const char* qk_CheckNetMessage(const uint8_t* data, size_t size)
{
    if (!data || size < 4) return "shorter than its kind";
    const uint32_t kind = pl_Le32(data);
    const uint8_t* p = data + 4;
    const size_t n = size - 4;
    switch (kind)
    {
    case VN_NET_CAMERA_STATE:
    {
        if (size != kNetCameraStateBytes) return "a camera state not of 64 bytes";
        return qk_CheckCameraState(p);
    }
    case VN_NET_CAMERA_VIEW:
    {
        if (size != kNetCameraViewBytes) return "a camera view not of 132 bytes";
        static const size_t floats[] = {56, 60, 64, 68, 72, 76, 84, 88, 92, 96, 100, 104, 108, 112, 116, 120};
        if (!FiniteFloats(p, floats, std::size(floats))) return "a camera view with a non-finite number";
        return nullptr;
    }
    case VN_NET_DATA: return size < 8 ? "a data message without its identifier" : nullptr;
    case VN_NET_CHAT:
    case VN_NET_TEXT:
    case VN_NET_LISP:
    case VN_NET_SCENE_START:
    case VN_NET_ACTIVATION: return HoldsZero(p, n) ? nullptr : "a text without its terminating zero";
    case VN_NET_SCENE_CHUNK: return n > kNetChunkBytes ? "a scene chunk over 10,000 bytes" : nullptr;
    default: return nullptr;
    }
}

bool qk_NetKindNeedsHost(uint32_t kind)
{
    return kind == VN_NET_SCENE_RECORDS || kind == VN_NET_SCENE_CLEARED ||
           (kind >= VN_NET_CAMERA_VIEW && kind <= VN_NET_ACTIVATION);
}

void qk_ClampCameraView(vn_CameraView& v)
{
    auto clamp = [](float& f, float lo, float hi) { f = f < lo ? lo : (f > hi ? hi : f); };
    v.name[sizeof v.name - 1] = '\0';
    clamp(v.rotationX, -32768.0f, 32768.0f);
    clamp(v.rotationY, -32768.0f, 32768.0f);
    clamp(v.rotationZ, -32768.0f, 32768.0f);
    for (float& f : v.offset)
        clamp(f, -32768.0f, 32768.0f);
    v.stereo = v.stereo ? 1 : 0;
    clamp(v.eyeSeparation, -32768.0f, 32768.0f);
    clamp(v.fovMultiplier, 0.0f, 20.0f);
    for (float& f : v.blendSize)
        clamp(f, 0.0f, 1.0f);
    for (float& f : v.blendAmount)
        clamp(f, 0.0f, 100.0f);
    if (v.testPattern < VN_PATTERN_NONE || v.testPattern > VN_PATTERN_MESH) v.testPattern = VN_PATTERN_NONE;
}

CInternet::CInternet()
    : port(pl_DefaultPeerPort()), listenAddress(ReadListenAddress()), uiThread_(GetCurrentThreadId())
{
    post = [this](UINT message, WPARAM w, LPARAM l)
    { return PostThreadMessageA(uiThread_, message, w, l) != 0; };
}

CInternet::~CInternet()
{
    Close();
}

// ---- Session

bool CInternet::IsTcpIpAvailable()
{
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    close(s);
    return true;
}

bool CInternet::GetLocalIPAddress(std::string& text)
{
    text.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    for (ifaddrs* a = list; a; a = a->ifa_next)
    {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        const uint8_t* b = reinterpret_cast<const uint8_t*>(&in->sin_addr.s_addr);
        if (b[0] == 127) continue;
        char buffer[20];
        snprintf(buffer, sizeof buffer, "%i.%i.%i.%i", b[0], b[1], b[2], b[3]);
        text = buffer;
        break;
    }
    freeifaddrs(list);
    return !text.empty();
}

bool CInternet::Initialize(const char* playerName)
{
    if (localIP.empty()) GetLocalIPAddress(localIP);
    const std::string name = playerName ? playerName : "";
    if (session_ && playerName_ == name) return true;
    Close();
    if (!IsTcpIpAvailable()) return false;
    session_ = std::make_unique<pl_PeerSession>(*this, kApplicationId);
    playerName_ = name;
    return true;
}

bool CInternet::HostSession(const char* playerName)
{
    if (!Initialize(playerName) || !session_) return false;
    StopTransfers(0); // they belong to the session that ends here
    if (session_->Connected()) session_->Close();
    playerCount = 0;
    // A session hosted for players that join a fixed host does not move when its host leaves.
    const bool fixed = qk_TheApp() && qk_TheApp()->options.joinHost;
    const char* where = listenAddress.empty() ? "every interface" : listenAddress.c_str();
    if (!session_->Host(playerName_, port, !fixed, listenAddress))
    {
        vn_LogMessage("Hosting a network session on %s, port %u failed", where, port);
        return false;
    }
    vn_LogMessage("Hosting a network session on %s, port %u (no password, no encryption)", where,
                  session_->Port());
    return true;
}

bool CInternet::ConnectToHost(const char* ipText, const char* playerName)
{
    if (!ipText || !*ipText || !Initialize(playerName) || !session_) return false;
    std::string host = ipText;
    uint16_t at = port;
    const size_t colon = host.rfind(':');
    if (colon != std::string::npos)
    {
        char* end = nullptr;
        const long p = strtol(host.c_str() + colon + 1, &end, 10);
        if (!end || *end != '\0' || p <= 0 || p > 65535)
        {
            vn_LogMessage("Connect text (%s) holds no port after its ':'", ipText);
            return false;
        }
        at = uint16_t(p);
        host.resize(colon);
    }
    StopTransfers(0);
    if (session_->Connected()) session_->Close();
    playerCount = 0;
    if (!session_->Connect(host, at, playerName_, connectTimeoutMs))
    {
        vn_LogMessage("Connecting to the network session at %s:%u failed", host.c_str(), at);
        return false;
    }
    return true;
}

bool CInternet::Close()
{
    StopTransfers(0);
    if (!session_) return false;
    session_->Close();
    session_.reset();
    playerName_.clear();
    playerCount = 0;
    kept_.reset();
    return true;
}

std::string CInternet::GetPlayerName(uint32_t playerId) const
{
    if (!session_) return std::string();
    for (const pl_PeerInfo& p : session_->Players())
        if (p.id == playerId) return p.name;
    return std::string();
}

uint32_t CInternet::FindPlayer(const char* name) const
{
    if (!session_ || !name) return 0;
    for (const pl_PeerInfo& p : session_->Players())
        if (pl_CompareNoCase(p.name.c_str(), name) == 0) return p.id;
    return 0;
}

bool CInternet::IsLocalPlayer(uint32_t playerId) const
{
    return session_ && playerId != 0 && playerId == session_->LocalId();
}

bool CInternet::KickPlayer(const char* name)
{
    if (!Connected()) return false;
    const uint32_t id = FindPlayer(name);
    if (id == 0 || IsLocalPlayer(id)) return false;
    return session_->Kick(id);
}

// ---- Sending

bool CInternet::SendNow(uint32_t kind, const void* payload, uint32_t length, uint32_t target, bool guaranteed)
{
    std::vector<uint8_t> buffer(4 + size_t(length));
    pl_PutLe32(buffer.data(), kind);
    if (length && payload) std::memcpy(buffer.data() + 4, payload, length);
    return session_->Send(target, buffer.data(), buffer.size(), guaranteed);
}

bool CInternet::SendNetMessage(uint32_t kind, const void* payload, uint32_t length, const char* targetName,
                               bool guaranteed)
{
    if (!Connected() || (length && !payload)) return false;
    if (kind == VN_NET_CAMERA_STATE || kind == VN_NET_SCENE_RECORDS)
    {
        const uint32_t now = timeGetTime();
        if (throttledOnce_ && now - lastThrottledSend_ < kThrottleMs)
        {
            kept_ = std::make_unique<Kept>();
            kept_->kind = kind;
            kept_->payload.assign(static_cast<const uint8_t*>(payload),
                                  static_cast<const uint8_t*>(payload) + length);
            kept_->target = targetName ? targetName : "";
            kept_->guaranteed = guaranteed;
            CMainApplication* window = qk_PlayerWindow();
            if (window && window->Window())
            {
                KillTimer(window->Window(), CPlenwickApp::kTimerNetThrottle);
                SetTimer(window->Window(), CPlenwickApp::kTimerNetThrottle, kKeptTimerMs, nullptr);
            }
            return false;
        }
        lastThrottledSend_ = now;
        throttledOnce_ = true;
        kept_.reset(); // anything kept is older than this one
    }
    uint32_t target = 0;
    if (targetName && *targetName && !(target = FindPlayer(targetName))) return false;
    if (!SendNow(kind, payload, length, target, guaranteed)) return false;
    if (kind == VN_NET_CAMERA_VIEW && cameraState)
    {
        uint8_t state[kNetCameraStateBytes - 4];
        if (cameraState(state)) SendNetMessage(VN_NET_CAMERA_STATE, state, sizeof state, nullptr, true);
    }
    return true;
}

bool CInternet::SendKeptMessage()
{
    if (!kept_) return false;
    const std::unique_ptr<Kept> kept = std::move(kept_);
    if (!Connected()) return false;
    uint32_t target = 0;
    if (!kept->target.empty() && !(target = FindPlayer(kept->target.c_str()))) return false;
    lastThrottledSend_ = timeGetTime();
    throttledOnce_ = true;
    return SendNow(kept->kind, kept->payload.data(), uint32_t(kept->payload.size()), target,
                   kept->guaranteed);
}

bool CInternet::SendChatMessage(const char* targetName, const char* text)
{
    if (!Connected() || !text || !*text) return false;
    return SendNetMessage(VN_NET_CHAT, text, uint32_t(strlen(text) + 1), targetName, true);
}

// ---- Scene transfer

bool CInternet::StartSceneTransfer(const char* targetName)
{
    CPackage* package = qk_App().player.scenePackage;
    if (playerCount <= 1 || !IsHost() || !Connected() || !package || !package->IsOpen()) return false;
    std::vector<uint32_t> targets;
    if (targetName && *targetName)
    {
        const uint32_t id = FindPlayer(targetName);
        if (id == 0 || IsLocalPlayer(id)) return false;
        targets.push_back(id);
    }
    else
        for (const pl_PeerInfo& p : session_->Players())
            if (!p.local) targets.push_back(p.id);
    ReapTransfers();
    const std::string path = package->GetPath();
    for (uint32_t target : targets)
    {
        StopTransfers(target); // the scene it was getting is no longer the host's
        auto transfer = std::make_unique<Transfer>();
        transfer->target = target;
        Transfer* t = transfer.get();
        t->thread = std::thread(
            [this, t, path]
            {
                SendSceneTo(t->target, path, &t->stop);
                t->done = true;
            });
        std::lock_guard<std::mutex> lock(transfersMutex_);
        transfers_.push_back(std::move(transfer));
    }
    return !targets.empty();
}

void CInternet::JoinTransfers(const std::function<bool(Transfer&)>& which)
{
    std::list<std::unique_ptr<Transfer>> taken;
    {
        std::lock_guard<std::mutex> lock(transfersMutex_);
        for (auto it = transfers_.begin(); it != transfers_.end();)
            if (which(**it))
            {
                taken.push_back(std::move(*it));
                it = transfers_.erase(it);
            }
            else
                ++it;
    }
    for (auto& t : taken)
        if (t->thread.joinable()) t->thread.join();
}

void CInternet::StopTransfers(uint32_t target)
{
    JoinTransfers(
        [target](Transfer& t)
        {
            if (target != 0 && t.target != target) return false;
            t.stop = true;
            return true;
        });
}

void CInternet::ReapTransfers()
{
    JoinTransfers([](Transfer& t) { return t.done.load(); });
}

size_t CInternet::TransfersRunning()
{
    std::lock_guard<std::mutex> lock(transfersMutex_);
    size_t n = 0;
    for (const auto& t : transfers_)
        n += !t->done;
    return n;
}

bool CInternet::SendSceneToPlayer(const std::string& targetName, const std::string& path)
{
    const uint32_t target = FindPlayer(targetName.c_str());
    return target != 0 && SendSceneTo(target, path, nullptr);
}

bool CInternet::SendSceneTo(uint32_t target, const std::string& path, const std::atomic<bool>* stop)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
    {
        vn_LogMessage("Scene transfer: (%s) cannot be read", path.c_str());
        return false;
    }
    const std::string name = BaseName(path);
    const std::string player = GetPlayerName(target);
    // The joiner is looked up by id: one that left (or a name taken again) ends the transfer.
    auto present = [&] { return Connected() && GetPlayerName(target) == player && !player.empty(); };
    auto stopped = [&] { return (stop && *stop) || !present(); };
    bool ok =
        !stopped() && SendNow(VN_NET_SCENE_START, name.c_str(), uint32_t(name.size() + 1), target, true);
    std::vector<uint8_t> chunk(kNetChunkBytes);
    while (ok)
    {
        const size_t n = fread(chunk.data(), 1, chunk.size(), file);
        if (n == 0) break;
        // Wait for the window to drain; stop when the player or the session went away.
        while (ok && session_ && session_->BytesInFlight() > kTransferWindowBytes)
        {
            if (stopped()) ok = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ok = ok && !stopped() && SendNow(VN_NET_SCENE_CHUNK, chunk.data(), uint32_t(n), target, true);
    }
    ok = ok && !ferror(file);
    fclose(file);
    ok = ok && SendNow(VN_NET_SCENE_END, nullptr, 0, target, true);
    if (!ok) vn_LogMessage("Scene transfer of (%s) to (%s) did not complete", name.c_str(), player.c_str());
    return ok;
}

void CInternet::LogRefusedCode(const std::string& peer, const char* what, const char* why)
{
    if (!codeRefused_.insert(peer).second) return;
    vn_LogMessage("%s from (%s) refused: %s (further code from it is refused unlogged)", what, peer.c_str(),
                  why);
}

// ---- Receiving (network thread)

void CInternet::MessageTaken()
{
    if (waiting_ > 0) --waiting_;
}

bool CInternet::Post(UINT message, vn_NetPayload* first, vn_NetPayload* second)
{
    if (waiting_ >= kMaxWaitingMessages)
    {
        if (dropped_++ % 1000 == 0)
            vn_LogMessage("Network message 0x%X dropped: %i messages wait for the player already", message,
                          int(waiting_));
        qk_FreeNetPayload(uintptr_t(first));
        qk_FreeNetPayload(uintptr_t(second));
        return false;
    }
    ++waiting_;
    if (!post || !post(message, uintptr_t(first), LPARAM(uintptr_t(second))))
    {
        --waiting_;
        qk_FreeNetPayload(uintptr_t(first));
        qk_FreeNetPayload(uintptr_t(second));
        return false;
    }
    return true;
}

bool CInternet::WithinRate(uint32_t sender, uint32_t kind)
{
    // A bucket of kRateBurst messages per peer and kind, filled at kRatePerSecond; our own peers
    // send these kinds at most once per 50 ms.
    const auto now = std::chrono::steady_clock::now();
    auto [it, added] = rates_.try_emplace({sender, kind}, Rate{double(kRateBurst), now});
    Rate& rate = it->second;
    if (!added)
    {
        const double seconds = std::chrono::duration<double>(now - rate.last).count();
        rate.tokens = std::min(double(kRateBurst), rate.tokens + seconds * kRatePerSecond);
        rate.last = now;
    }
    if (rate.tokens < 1.0) return false;
    rate.tokens -= 1.0;
    return true;
}

void CInternet::Warn(uint32_t sender, const char* why)
{
    if (!warned_.insert({sender, why}).second) return;
    const std::string name = GetPlayerName(sender);
    vn_LogMessage(
        "Network message from player %u (%s) dropped: %s (further ones from it are dropped unlogged)", sender,
        name.c_str(), why);
}

void CInternet::OnPlayerCreated(uint32_t id, const std::string& name, bool local)
{
    ++playerCount;
    // Who joins and from where: the session's log, and the first payload for the dialog.
    std::string from;
    if (session_)
        for (const pl_PeerInfo& p : session_->Players())
            if (p.id == id) from = p.address;
    if (!local)
        vn_LogMessage("Network player %u (%s) joined from %s", id, name.c_str(),
                      from.empty() ? "an unknown address" : from.c_str());
    Post(CPlenwickApp::kMsgNetPlayerJoined, from.empty() ? nullptr : TextPayload(from), TextPayload(name));
}

void CInternet::OnPlayerDestroyed(uint32_t id, const std::string& name, bool)
{
    if (playerCount > 0) --playerCount;
    for (auto it = warned_.begin(); it != warned_.end();)
        it = it->first == id ? warned_.erase(it) : std::next(it);
    for (auto it = rates_.begin(); it != rates_.end();)
        it = it->first.first == id ? rates_.erase(it) : std::next(it);
    // A joiner that left frees its transfer at once (its thread sees the stop and ends).
    {
        std::lock_guard<std::mutex> lock(transfersMutex_);
        for (auto& t : transfers_)
            if (t->target == id) t->stop = true;
    }
    Post(CPlenwickApp::kMsgNetPlayerLeft, nullptr, TextPayload(name));
}

void CInternet::OnHostMigrated(uint32_t, bool)
{
    receiving_ = false;
    Post(CPlenwickApp::kMsgNetHostMigrated, nullptr, nullptr);
}

void CInternet::OnSessionTerminated(bool kicked)
{
    vn_LogMessage("The network session ended%s", kicked ? ": the host removed this player" : "");
    playerCount = 0;
    receiving_ = false;
    Post(CPlenwickApp::kMsgNetSessionLost, nullptr, nullptr);
}

void CInternet::OnReceive(uint32_t sender, const uint8_t* data, size_t size)
{
    if (!session_) return;
    if (const char* why = qk_CheckNetMessage(data, size)) return Warn(sender, why);
    const uint32_t kind = pl_Le32(data);
    const uint8_t* p = data + 4;
    const size_t n = size - 4;
    if (kind == 0 || kind == 2 || kind == 3 || kind > VN_NET_ACTIVATION) return;
    // A send to all reaches its sender: only chat and the host's Lisp are posted there.
    const bool fromHost = sender == session_->HostId();
    if (sender == session_->LocalId() && kind != VN_NET_CHAT && !(kind == VN_NET_LISP && fromHost)) return;
    if (qk_NetKindNeedsHost(kind) && !fromHost) return Warn(sender, "a kind only the session host sends");
    if ((kind == VN_NET_CAMERA_STATE || kind == VN_NET_SCENE_RECORDS) && !WithinRate(sender, kind))
        return Warn(sender, kind == VN_NET_CAMERA_STATE ? "camera states faster than 40 a second"
                                                        : "scene records faster than 40 a second");
    const uint32_t flags =
        (fromHost ? CPlenwickApp::kFromSessionHost : 0) |
        (kind == VN_NET_LISP && sender == session_->LocalId() ? CPlenwickApp::kFromThisPlayer : 0);
    switch (kind)
    {
    case VN_NET_SCENE_START:
        receiving_ = true;
        received_ = 0;
        break;
    case VN_NET_SCENE_CHUNK:
        if (!receiving_) return Warn(sender, "a scene chunk outside a transfer");
        if ((received_ += n) > kNetMaxTransferBytes)
        {
            receiving_ = false;
            return Warn(sender, "a scene transfer over 1 GiB");
        }
        break;
    case VN_NET_SCENE_END:
        if (!receiving_) return Warn(sender, "a scene end outside a transfer");
        receiving_ = false;
        break;
    default: break;
    }
    auto senderName = [&] { return TextPayload(GetPlayerName(sender)); };
    switch (kind)
    {
    case VN_NET_CHAT: Post(CPlenwickApp::kMsgNetChat, qk_NewNetPayload(p, n, flags), senderName()); break;
    case VN_NET_CAMERA_STATE:
        Post(CPlenwickApp::kMsgNetCameraState, qk_NewNetPayload(p, n, flags), nullptr);
        break;
    case VN_NET_BYTES5: Post(CPlenwickApp::kMsgNetBytes5, qk_NewNetPayload(p, n, flags), nullptr); break;
    case VN_NET_BYTES6: Post(CPlenwickApp::kMsgNetBytes6, qk_NewNetPayload(p, n, flags), nullptr); break;
    case VN_NET_SCENE_RECORDS:
        Post(CPlenwickApp::kMsgNetSceneRecords, qk_NewNetPayload(p, n, flags), senderName());
        break;
    case VN_NET_TEXT: Post(CPlenwickApp::kMsgNetText, qk_NewNetPayload(p, n, flags), nullptr); break;
    case VN_NET_SCENE_CLEARED:
        Post(CPlenwickApp::kMsgNetEmpty, qk_NewNetPayload(nullptr, 0, flags), nullptr);
        break;
    case VN_NET_DATA: Post(CPlenwickApp::kMsgNetData, LengthBlock(p, n, flags), senderName()); break;
    case VN_NET_CAMERA_VIEW:
    {
        vn_CameraView view;
        view.FromBytes(p);
        qk_ClampCameraView(view);
        Post(CPlenwickApp::kMsgNetCameraView, qk_NewNetPayload(&view, sizeof view, flags), nullptr);
        break;
    }
    case VN_NET_LISP: Post(CPlenwickApp::kMsgNetLisp, qk_NewNetPayload(p, n, flags), senderName()); break;
    case VN_NET_SCENE_START:
        Post(CPlenwickApp::kMsgNetSceneName, qk_NewNetPayload(p, n, flags), senderName());
        break;
    case VN_NET_SCENE_CHUNK:
        Post(CPlenwickApp::kMsgNetSceneChunk, LengthBlock(p, n, flags), senderName());
        break;
    case VN_NET_SCENE_END:
        Post(CPlenwickApp::kMsgNetSceneEnd, qk_NewNetPayload(nullptr, 0, flags), senderName());
        break;
    case VN_NET_ACTIVATION:
        Post(CPlenwickApp::kMsgNetActivation, qk_NewNetPayload(p, n, flags), senderName());
        break;
    default: break;
    }
}
