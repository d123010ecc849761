// Internet.h - CInternet, the player's side of the network session, and the payloads of the
// thread messages by which the network thread hands what arrived to the UI thread.
//
// The session is a pl_PeerSession (platform/dplay, ENet). Everything that arrives is checked here
// on the network thread (sizes, texts, floats, which kinds only the host may send) and posted to
// the UI thread as a thread message whose payloads the UI thread frees; the host flag of a payload
// comes from the session's connection, never from the message. Sends from any thread are queued to
// the network thread; nothing is refused for being concurrent.
//
// Sessions carry no password and no encryption: they are meant for trusted networks.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/CameraView.h"
#include "dplay/PeerSession.h"
#include "foundation/DeviceServices.h"
#include "foundation/NetKinds.h"
#include "win32/WinTypes.h"

// One payload of a network thread message: a new heap block made by the poster, freed by the UI
// thread after handling (qk_FreeNetPayload).
struct vn_NetPayload
{
    uint32_t flags = 0; // kFromSessionHost (PlenwickApp.h) when the session host sent it
    std::vector<uint8_t> bytes;
    std::string Text() const;
};
// A new payload (the caller posts its address as a message parameter).
vn_NetPayload* qk_NewNetPayload(const void* data, size_t size, uint32_t flags);
// Frees the payload a message parameter holds (0: none).
void qk_FreeNetPayload(uintptr_t parameter);

constexpr uint32_t kNetCameraStateBytes = 64; // the kind and the 60-byte state
constexpr uint32_t kNetCameraViewBytes = 132; // the kind and the 128-byte view
constexpr uint32_t kNetChunkBytes = 10000;    // the scene file travels in pieces of this size
constexpr uint64_t kNetMaxTransferBytes = uint64_t(1) << 30;

// Why a received message (its kind and payload) is malformed, or null when its size, texts and
// floats are sound. Kinds outside the table pass: the receiver ignores them.
const char* qk_CheckNetMessage(const uint8_t* data, size_t size);
// Kinds that only the session host may send (scene records, clearing, camera views, Lisp, the
// scene transfer, activations).
bool qk_NetKindNeedsHost(uint32_t kind);
// Brings a received view within the ranges its controls allow.
void qk_ClampCameraView(vn_CameraView& view);
// Why a camera state (the 60 bytes after the kind) would leave a view degenerate, or null when it
// makes sense: a field of view outside 0..180 degrees, the eye on the target, an up vector of no
// length or along the view, no depth range, a view index outside 0..3, coordinates past 1e9.
const char* qk_CheckCameraState(const uint8_t* state);

class CSceneMgr;
// Scene records from the session host (kind 7): read into the open scene as scene-file records.
// Records that hold a Lisp block are code: they are read only when codeAgreed (the user agreed to
// the open scene's code). False (and nothing read) otherwise.
bool qk_ReadPeerSceneRecords(CSceneMgr* scene, const uint8_t* bytes, size_t size, bool codeAgreed);

class CInternet final : public pl_PeerEvents, public vn_NetworkSession
{
public:
    CInternet();
    ~CInternet() override;
    CInternet(const CInternet&) = delete;
    CInternet& operator=(const CInternet&) = delete;

    bool Initialize(const char* playerName);
    bool HostSession(const char* playerName) override;
    // ipText: an address, optionally followed by ":port".
    bool ConnectToHost(const char* ipText, const char* playerName) override;
    bool Close() override;

    // targetName null or empty: every player. Kinds 4 and 7 are throttled to one per 50 ms: a
    // message inside that time is kept (the newest only), timer 2010 is armed for 500 ms and the
    // result is false; SendKeptMessage sends it when the timer fires.
    bool SendNetMessage(uint32_t kind, const void* payload, uint32_t length, const char* targetName,
                        bool guaranteed) override;
    bool SendChatMessage(const char* targetName, const char* text) override;
    bool SendKeptMessage();
    bool KickPlayer(const char* name) override;
    static bool GetLocalIPAddress(std::string& text);
    bool LocalIPAddress(std::string& text) override { return GetLocalIPAddress(text); }
    std::string GetPlayerName(uint32_t playerId) const;
    uint32_t FindPlayer(const char* name) const;
    bool IsLocalPlayer(uint32_t playerId) const;
    static bool IsTcpIpAvailable();
    // Sends the open scene package to the player (null or empty: every other player), each on a
    // thread of its own, side by side and off the UI thread; a new transfer to a player replaces
    // the one under way. A player that leaves stops its transfer at once. False when hosting
    // alone, not hosting, without a package or for an unknown player.
    bool StartSceneTransfer(const char* targetName);
    // The transfer itself: kind 13 with the package's file name, its bytes as kind 14 chunks read
    // and sent one at a time, kind 15. False when it could not complete (or stop was set).
    bool SendSceneToPlayer(const std::string& targetName, const std::string& path);
    bool SendSceneTo(uint32_t target, const std::string& path, const std::atomic<bool>* stop);
    // Transfers whose thread still runs.
    size_t TransfersRunning();
    // A peer's message that carries code was refused: one log line per peer (UI thread).
    void LogRefusedCode(const std::string& peer, const char* what, const char* why);

    // What other parts read.
    bool Connected() const override { return session_ && session_->Connected(); }
    bool IsHost() const override { return session_ && session_->Hosting(); }
    uint16_t ListeningPort() const { return session_ ? session_->Port() : 0; }
    const std::string& PlayerName() const { return playerName_; }
    std::string localIP;
    std::atomic<int> playerCount{0};
    // The camera views of the web connect window (null when none); UI thread only.
    std::unique_ptr<std::vector<vn_CameraView>> cameraViews;

    // The port a session is hosted on and joined at when the connect text names none.
    uint16_t port;
    // The address a hosted session listens on: empty for every interface (the default), else an
    // IPv4 address or host name. Read from the settings store's "HostAddress" value of the
    // network key at construction.
    std::string listenAddress;
    // How long ConnectToHost waits for the host's answer.
    uint32_t connectTimeoutMs = 5000;
    // Where thread messages go (the UI thread, which made this object); tests may take them.
    std::function<bool(UINT, WPARAM, LPARAM)> post;
    // The local camera state sent after each camera view (kind 4's 60 bytes); false for none.
    std::function<bool(uint8_t* state)> cameraState;
    // Called by the UI thread for each network message it took, so the waiting count stays true.
    void MessageTaken();
    // Thread messages waiting for the UI thread at most; beyond, arrivals are dropped and logged.
    static constexpr int kMaxWaitingMessages = 4096;
    // Camera states and scene records taken from one peer: a burst of this many, then this many a
    // second; beyond, they are dropped (logged once per peer and kind).
    static constexpr int kRateBurst = 40;
    static constexpr double kRatePerSecond = 40.0;

    // Compatibility names of the session seam.
    bool Send(uint32_t kind, const void* payload, uint32_t bytes, const char* player, bool guaranteed)
    {
        return SendNetMessage(kind, payload, bytes, player, guaranteed);
    }
    bool Connect(const std::string& address, const std::string& player)
    {
        return ConnectToHost(address.c_str(), player.c_str());
    }

private:
    void OnPlayerCreated(uint32_t id, const std::string& name, bool local) override;
    void OnPlayerDestroyed(uint32_t id, const std::string& name, bool local) override;
    void OnReceive(uint32_t sender, const uint8_t* data, size_t size) override;
    void OnHostMigrated(uint32_t newHost, bool local) override;
    void OnSessionTerminated(bool kicked) override;
    bool Post(UINT message, vn_NetPayload* first, vn_NetPayload* second);
    void Warn(uint32_t sender, const char* why);
    // Takes one message of the kind from the peer's allowance; false when it is spent.
    bool WithinRate(uint32_t sender, uint32_t kind);
    bool SendNow(uint32_t kind, const void* payload, uint32_t length, uint32_t target, bool guaranteed);
    struct Transfer;
    // Takes the transfers which answers true for out of the list and waits for their threads.
    void JoinTransfers(const std::function<bool(Transfer&)>& which);
    // Stops the transfers to target (0: all) and waits for their threads.
    void StopTransfers(uint32_t target);
    // Waits for the transfers that ended.
    void ReapTransfers();

    std::unique_ptr<pl_PeerSession> session_;
    std::string playerName_;
    DWORD uiThread_ = 0;
    std::atomic<int> waiting_{0};
    std::atomic<uint32_t> dropped_{0};

    // The throttle of kinds 4 and 7 (UI thread).
    uint32_t lastThrottledSend_ = 0;
    bool throttledOnce_ = false;
    struct Kept
    {
        uint32_t kind = 0;
        std::vector<uint8_t> payload;
        std::string target;
        bool guaranteed = false;
    };
    std::unique_ptr<Kept> kept_;

    // The scene transfers being sent, one thread each.
    struct Transfer
    {
        uint32_t target = 0;
        std::atomic<bool> stop{false}, done{false};
        std::thread thread;
    };
    std::mutex transfersMutex_;
    std::list<std::unique_ptr<Transfer>> transfers_;

    // UI thread: peers whose code was refused already.
    std::set<std::string> codeRefused_;
    // Network thread only: peers already warned about (with the reason), the scene transfer
    // being received.
    std::set<std::pair<uint32_t, std::string>> warned_;
    struct Rate
    {
        double tokens = 0.0;
        std::chrono::steady_clock::time_point last;
    };
    std::map<std::pair<uint32_t, uint32_t>, Rate> rates_;
    bool receiving_ = false;
    uint64_t received_ = 0;
};
