// The session through the player's pump: a joining player named like a stored camera view gets
// it from the UI thread, once; timer 2010 sends the newest camera state the throttle kept; a lost
// fixed host arms timer 2014; behaviour activations (kind 16) go from the host to a joined
// player's behaviours and never the other way.
#include <chrono>
#include <cstring>
#include <thread>

#include "ShellFixture.h"
#include "app/CameraViews.h"
#include "app/Internet.h"
#include "app/WebConnect.h"
#include "foundation/Package.h"
#include "foundation/SeamSlot.h"
#include "scene/ObjectEvents.h"
#include "scene/Views.h"
#include "foundation/DeviceServices.h"

using namespace shelltest;

namespace
{
class InternetPumpTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OpenWindow();
        qk_App().player.playState = VN_PLAY_RUNNING;
        app_->internet = new CInternet();
        app_->internet->port = 0;
        ASSERT_TRUE(app_->internet->HostSession("Host"));
        joiner_.port = 0;
        joiner_.post = [this](UINT message, WPARAM w, LPARAM l)
        {
            if (message == CPlenwickApp::kMsgNetCameraView) ++views_;
            if (message == CPlenwickApp::kMsgNetCameraState) ++states_;
            if (message == CPlenwickApp::kMsgNetSceneEnd) ++sceneEnds_;
            qk_FreeNetPayload(w);
            qk_FreeNetPayload(uintptr_t(l));
            joiner_.MessageTaken();
            return true;
        };
    }
    void TearDown() override
    {
        joiner_.Close();
        if (app_->internet) app_->internet->Close();
        // What the session posted and nobody pumped is freed as the pump would.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, CPlenwickApp::kMsgNetPlayerJoined, CPlenwickApp::kMsgNetActivation,
                            PM_REMOVE))
        {
            qk_FreeNetPayload(msg.wParam);
            qk_FreeNetPayload(uintptr_t(msg.lParam));
        }
        ShellTest::TearDown();
    }
    // Pumps the player's messages until the test holds or a few seconds passed.
    bool PumpUntil(const std::function<bool()>& ok)
    {
        for (int i = 0; i < 400 && !ok(); ++i)
        {
            app_->PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return ok();
    }
    std::string At() { return "127.0.0.1:" + std::to_string(app_->internet->ListeningPort()); }

    CInternet joiner_;
    std::atomic<int> views_{0}, states_{0}, sceneEnds_{0};
};

TEST_F(InternetPumpTest, AJoiningPlayerGetsItsStoredViewOnce)
{
    app_->internet->cameraViews = std::make_unique<std::vector<vn_CameraView>>(3);
    std::strcpy((*app_->internet->cameraViews)[0].name, "ann");
    std::strcpy((*app_->internet->cameraViews)[1].name, "Bob");
    ASSERT_TRUE(joiner_.ConnectToHost(At().c_str(), "Ann"));
    vn_WebConnectHost host;
    CWebConnectDlg dlg(*app_->internet, host);
    app_->webConnect = &dlg;
    EXPECT_TRUE(PumpUntil([&] { return views_ >= 1; }));
    ASSERT_TRUE(PumpUntil([&] { return dlg.chatLines.size() >= 2; }));
    // Who joins and from where.
    EXPECT_EQ(dlg.chatLines[1].rfind("<Ann>: [CONNECTED from 127.0.0.1:", 0), 0u) << dlg.chatLines[1];
    EXPECT_EQ(dlg.statusLines.back(), dlg.chatLines[1]);
    app_->webConnect = nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    app_->PumpMessages();
    EXPECT_EQ(views_, 1);
}

TEST_F(InternetPumpTest, AHostedSceneStartSendsItsCameraViewsThenTheCameraState)
{
    ASSERT_TRUE(joiner_.ConnectToHost(At().c_str(), "Ann"));
    vn_WebConnectHost host;
    CWebConnectDlg dlg(*app_->internet, host);
    app_->webConnect = &dlg;
    ASSERT_TRUE(PumpUntil([&] { return dlg.chatLines.size() >= 2; })); // Ann has joined
    // The package's views file names Ann and a player who is not there.
    const std::string package = MakePackage("Hosted.tvx", false);
    std::vector<vn_CameraView> file(2);
    std::strcpy(file[0].name, "Ann");
    file[0].fovMultiplier = 1.5f;
    std::strcpy(file[1].name, "Nobody");
    ASSERT_TRUE(qk_WriteCameraViews((folder_ + "/Hosted.cam").c_str(), file));
    if (!app_->scenePackage) app_->scenePackage = std::make_unique<CPackage>();
    ASSERT_TRUE(app_->scenePackage->Open(package.c_str(), false));
    views_ = 0;
    states_ = 0;
    window_->StartScene();
    EXPECT_TRUE(PumpUntil([&] { return views_ >= 1 && states_ >= 1; }));
    ASSERT_EQ(dlg.Views().size(), 2u);
    EXPECT_STREQ(dlg.Views()[0].name, "Ann");
    // A second start sends them again without doubling the stored list.
    window_->StartScene();
    EXPECT_TRUE(PumpUntil([&] { return views_ >= 2; }));
    EXPECT_EQ(dlg.Views().size(), 2u);
    app_->webConnect = nullptr;
}

// A scene the host opens goes to the players joined already, not only to the next one to join.
TEST_F(InternetPumpTest, AHostOpeningASceneSendsItToThePlayersJoinedAlready)
{
    ASSERT_TRUE(joiner_.ConnectToHost(At().c_str(), "Ann"));
    vn_WebConnectHost host;
    CWebConnectDlg dlg(*app_->internet, host);
    app_->webConnect = &dlg;
    ASSERT_TRUE(PumpUntil([&] { return dlg.chatLines.size() >= 2; })); // Ann has joined; no scene yet
    EXPECT_EQ(sceneEnds_, 0);
    const std::string package = MakePackage("Opened.tvx", false);
    ASSERT_TRUE(app_->OpenScene(package.c_str()));
    EXPECT_TRUE(PumpUntil([&] { return sceneEnds_ >= 1; }));
    app_->webConnect = nullptr;
    // The pass's own player window goes first, then the fixture's.
    delete qk_PlayerWindow();
    delete window_;
    window_ = nullptr;
}

TEST_F(InternetPumpTest, Timer2010SendsTheKeptCameraState)
{
    ASSERT_TRUE(joiner_.ConnectToHost(At().c_str(), "Ann"));
    uint8_t state[60] = {};
    vn_CameraMessage sensible; // a view of the origin: states that make no view are refused
    sensible.fieldOfView = 0.8f, sensible.eye = D3DXVECTOR3(0, 0, -10), sensible.up = D3DXVECTOR3(0, 1, 0);
    sensible.nearPlane = 1.0f, sensible.farPlane = 100.0f, sensible.perspective = 1;
    qk_EncodeCameraMessage(sensible, state);
    EXPECT_TRUE(app_->internet->SendNetMessage(VN_NET_CAMERA_STATE, state, 60, nullptr, false));
    EXPECT_FALSE(app_->internet->SendNetMessage(VN_NET_CAMERA_STATE, state, 60, nullptr, false));
    EXPECT_TRUE(PumpUntil([&] { return states_ >= 2; })); // the timer fires after 500 ms
}

TEST_F(InternetPumpTest, ALostFixedHostArmsTheReconnectTimer)
{
    app_->options.joinHost = true;
    app_->options.hostAddress = At();
    app_->options.playerName = "Ann";
    CInternet* own = app_->internet;
    CInternet host;
    host.port = 0;
    // The player joins a session hosted elsewhere, which then goes away.
    ASSERT_TRUE(host.HostSession("Far"));
    host.post = [](UINT, WPARAM w, LPARAM l)
    {
        qk_FreeNetPayload(w);
        qk_FreeNetPayload(uintptr_t(l));
        return true;
    };
    own->Close();
    ASSERT_TRUE(own->ConnectToHost(("127.0.0.1:" + std::to_string(host.ListeningPort())).c_str(), "Ann"));
    host.Close();
    EXPECT_TRUE(PumpUntil([&] { return app_->options.reconnectPending; }));
    EXPECT_FALSE(own->Connected());
}

// What the behaviours' receiver was handed.
struct Received
{
    CSceneMgr* scene = nullptr;
    std::string bytes;
    int calls = 0;
};
Received g_received;

TEST_F(InternetPumpTest, ActivationsTravelFromTheHostToJoinedPlayers)
{
    const char text[] = "1,Door,Rotate"; // sent with its zero byte
    const std::string sent(text, sizeof text);
    // The player hosts: its broadcast reaches the joiner as kind 16, guaranteed, zero included.
    std::mutex lock;
    std::string arrived;
    joiner_.post = [&](UINT message, WPARAM w, LPARAM l)
    {
        if (message == CPlenwickApp::kMsgNetActivation)
        {
            std::lock_guard<std::mutex> hold(lock);
            const auto* p = reinterpret_cast<const vn_NetPayload*>(w);
            arrived.assign(p->bytes.begin(), p->bytes.end());
        }
        qk_FreeNetPayload(w);
        qk_FreeNetPayload(uintptr_t(l));
        joiner_.MessageTaken();
        return true;
    };
    ASSERT_TRUE(joiner_.ConnectToHost(At().c_str(), "Ann"));
    ASSERT_TRUE(PumpUntil([&] { return app_->internet->playerCount >= 2; }));
    EXPECT_TRUE(
        qk_BroadcastFromHost(window_->NetworkSession(), VN_NET_ACTIVATION, text, uint32_t(sizeof text)));
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            std::lock_guard<std::mutex> hold(lock);
            return arrived == sent;
        }));
    joiner_.Close();

    // The player joins another host: the host's activation reaches the behaviours with the
    // player's scene; the joined player broadcasts nothing.
    g_received = Received{};
    struct ReceivingHooks : vn_BehaviourHooks
    {
        bool ApplyNetActivation(CSceneMgr* scene, const uint8_t* bytes, size_t size) override
        {
            g_received.scene = scene;
            g_received.bytes.assign(reinterpret_cast<const char*>(bytes), size);
            ++g_received.calls;
            return true;
        }
    } receiver;
    vn_SeamInstall<vn_BehaviourHooks> hooks(qk_BehaviourHooks, qk_SetBehaviourHooks, &receiver);
    CInternet host;
    host.port = 0;
    host.post = [](UINT, WPARAM w, LPARAM l)
    {
        qk_FreeNetPayload(w);
        qk_FreeNetPayload(uintptr_t(l));
        return true;
    };
    ASSERT_TRUE(host.HostSession("Far"));
    app_->internet->Close();
    ASSERT_TRUE(
        app_->internet->ConnectToHost(("127.0.0.1:" + std::to_string(host.ListeningPort())).c_str(), "Ann"));
    EXPECT_FALSE(
        qk_BroadcastFromHost(window_->NetworkSession(), VN_NET_ACTIVATION, text, uint32_t(sizeof text)));
    ASSERT_TRUE(PumpUntil([&] { return host.playerCount >= 2; }));
    EXPECT_TRUE(host.SendNetMessage(VN_NET_ACTIVATION, text, uint32_t(sizeof text), nullptr, true));
    EXPECT_TRUE(PumpUntil([&] { return g_received.calls > 0; }));
    EXPECT_EQ(g_received.calls, 1);
    EXPECT_EQ(g_received.scene, window_->scene);
    EXPECT_EQ(g_received.bytes, sent);
    app_->internet->Close();
    host.Close();
}
} // namespace
