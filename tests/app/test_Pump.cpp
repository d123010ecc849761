// The message pump: a button-up waits for the frame that saw its button-down, the host's resize
// of the same size does nothing, network payloads are freed (LeakSanitizer), and the network's
// checks on sizes, senders and names.
#include <sys/stat.h>

#include <cmath>

#include "ShellFixture.h"
#include "app/Internet.h"
#include "app/Sound.h"
#include "foundation/PlayerInput.h"
#include "foundation/PlayerSeam.h"
#include "scene/SceneMgr.h"
#include "scene/Views.h"
#include "tests/dsound/LoopbackAudio.h"
#include "win32/Bytes.h"

using namespace shelltest;

namespace
{
class PumpTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OpenWindow();
        qk_App().player.playState = VN_PLAY_RUNNING;
    }
    void PostNet(UINT message, const std::string& first, uint32_t flags = 0, const char* sender = "peer")
    {
        PostThreadMessageA(GetCurrentThreadId(), message,
                           uintptr_t(qk_NewNetPayload(first.data(), first.size(), flags)),
                           LPARAM(qk_NewNetPayload(sender, strlen(sender) + 1, 0)));
    }
    static std::string Block(uint32_t n, const std::string& rest)
    {
        std::string b(4, '\0');
        pl_PutLe32(reinterpret_cast<uint8_t*>(b.data()), n);
        return b + rest;
    }
};

TEST_F(PumpTest, ButtonUpWaitsForTheFrame)
{
    const HWND w = window_->Window();
    PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, pl_MakePointParam(10, 10));
    PostMessageA(w, WM_LBUTTONUP, 0, pl_MakePointParam(10, 10));
    app_->buttonUpHoldBack = true;
    EXPECT_EQ(app_->PumpMessages(), int(WM_LBUTTONUP));
    EXPECT_TRUE(window_->leftDown); // the frame sees the button down
    ASSERT_TRUE(window_->RenderFrame());
    EXPECT_TRUE(app_->buttonUpHoldBack);
    app_->PumpMessages();
    EXPECT_FALSE(window_->leftDown);
}

TEST_F(PumpTest, HostResizeOfTheSameSizeKeepsTheDevice)
{
    IDirect3DDevice9* device = window_->GetDevice();
    const DWORD me = GetCurrentThreadId();
    PostThreadMessageA(me, CPlenwickApp::kMsgHostResize, 0, 0); // the first 0 x 0 is ignored
    app_->PumpMessages();
    EXPECT_EQ(window_->Presentation().BackBufferWidth, 640u);
    PostThreadMessageA(me, CPlenwickApp::kMsgHostResize, 320, 240);
    app_->PumpMessages();
    EXPECT_EQ(window_->Presentation().BackBufferWidth, 320u);
    EXPECT_EQ(window_->GetDevice(), device); // reset in place
    const int resets = int(Log().size());
    PostThreadMessageA(me, CPlenwickApp::kMsgHostResize, 320, 240);
    app_->PumpMessages();
    EXPECT_EQ(int(Log().size()), resets); // nothing done, nothing logged
}

TEST_F(PumpTest, NetworkPayloadsAreFreedAndChecked)
{
    window_->SetEventCode(VN_EVENT_NET_DATA_MESSAGE, "t");
    script_.host.answers = true;
    std::string id(4, '\0');
    pl_PutLe32(reinterpret_cast<uint8_t*>(id.data()), 7);
    PostNet(CPlenwickApp::kMsgNetData, Block(4 + 3, id + "abc")); // no zero byte: all 3
    PostNet(CPlenwickApp::kMsgNetData, Block(3, id));             // n below 4: dropped
    PostNet(CPlenwickApp::kMsgNetData, Block(100, id + "abc"));   // n past the payload
    PostNet(CPlenwickApp::kMsgNetData, std::string("\x01", 1));   // shorter than n
    PostNet(CPlenwickApp::kMsgNetSceneChunk, Block(50, "short")); // no receive file: nothing
    PostNet(CPlenwickApp::kMsgNetChat, "hello");
    PostNet(CPlenwickApp::kMsgNetCameraState, std::string(60, '\0'));
    PostNet(CPlenwickApp::kMsgNetSceneEnd, ""); // without a name: nothing
    app_->PumpMessages();
    EXPECT_EQ(script_.host.StringsNamed("vNetData"), (std::vector<std::string>{"abc"}));
    const std::string log = Log();
    EXPECT_NE(log.find("length (3) does not fit"), std::string::npos) << log;
    EXPECT_NE(log.find("length (100) does not fit"), std::string::npos);
}

TEST_F(PumpTest, NetworkCodeNeedsTheSessionHost)
{
    script_.host.answers = true;
    app_->internet = new CInternet();             // the session object, which logs a peer's refusals once
    PostNet(CPlenwickApp::kMsgNetLisp, "(quit)"); // not from the host
    PostNet(CPlenwickApp::kMsgNetSceneRecords, "VER,138\n"); // not from the host
    // From the host, but no package is open: the user agreed to no code, so none runs.
    PostNet(CPlenwickApp::kMsgNetLisp, "(+ 1 2)", CPlenwickApp::kFromSessionHost);
    app_->PumpMessages();
    EXPECT_EQ(script_.host.RunsFrom("Server API Command"), 0);
    const std::string log = Log();
    EXPECT_NE(log.find("Lisp text from (peer) refused: not sent by the session host"), std::string::npos)
        << log;
    // One line for the peer, not one per message.
    EXPECT_EQ(log.find("from (peer) refused", log.find("from (peer) refused") + 1), std::string::npos) << log;
}

TEST_F(PumpTest, ReceivedSceneNamesStayInThePrivateFolder)
{
    PostNet(CPlenwickApp::kMsgNetSceneName, std::string("../../etc/x.tvx") + '\0');
    app_->PumpMessages();
    ASSERT_FALSE(app_->receiveFileName.empty());
    EXPECT_EQ(app_->receiveFileName, qk_RunFolder() + "x.pkd");
    struct stat info;
    ASSERT_EQ(stat(qk_RunFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A new transfer replaces the half-written one: its file is removed and made anew.
    PostNet(CPlenwickApp::kMsgNetSceneName, std::string("x.tvx") + '\0');
    app_->PumpMessages();
    EXPECT_EQ(app_->receiveFileName, qk_RunFolder() + "x.pkd");
    // A file that is there already is not reused.
    std::ofstream(qk_RunFolder() + "y.pkd") << "there before";
    PostNet(CPlenwickApp::kMsgNetSceneName, std::string("y.tvx") + '\0');
    app_->PumpMessages();
    EXPECT_TRUE(app_->receiveFileName.empty());
    EXPECT_EQ(access((qk_RunFolder() + "x.pkd").c_str(), F_OK), -1); // no half-written file left
}

TEST_F(PumpTest, ReceivedCameraStatesMoveTheCurrentViewThroughTheOwnView)
{
    CSceneMgr* scene = window_->scene;
    auto State = [](const D3DXVECTOR3& eye, const D3DXVECTOR3& target)
    {
        vn_CameraMessage m;
        m.fieldOfView = 0.5f;
        m.eye = eye;
        m.target = target;
        m.up = D3DXVECTOR3(0, 0, 1);
        m.viewHeight = 30.0f;
        m.nearPlane = 2.0f;
        m.farPlane = 900.0f;
        m.perspective = 0;
        m.viewIndex = 3; // not used by the receiver
        std::string bytes(kCameraMessageBytes, '\0');
        qk_EncodeCameraMessage(m, reinterpret_cast<uint8_t*>(bytes.data()));
        return bytes;
    };
    auto Near = [](const D3DXVECTOR3& a, const D3DXVECTOR3& b)
    { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f; };
    const std::string along = State(D3DXVECTOR3(0, -10, 0), D3DXVECTOR3(0, 0, 0));
    const int viewBefore = scene->currentView;

    // NetRecvViewChange off: dropped.
    const D3DXVECTOR3 eyeBefore = scene->View(-1).Eye;
    PostNet(CPlenwickApp::kMsgNetCameraState, along);
    app_->PumpMessages();
    EXPECT_EQ(scene->View(-1).Eye, eyeBefore);

    app_->switches.netRecvViewChange = true;
    PostNet(CPlenwickApp::kMsgNetCameraState, along);
    PostNet(CPlenwickApp::kMsgNetCameraState, along.substr(0, 59)); // short: nothing
    app_->PumpMessages();
    const vn_View& v = scene->View(-1);
    EXPECT_EQ(scene->currentView, viewBefore);
    EXPECT_TRUE(Near(v.Eye, D3DXVECTOR3(0, -10, 0)));
    EXPECT_EQ(v.FieldOfView, 0.5f);
    EXPECT_EQ(v.ViewHeight, 30.0f);
    EXPECT_EQ(v.MinZPlane, 2.0f);
    EXPECT_EQ(v.MaxZPlane, 900.0f);
    EXPECT_EQ(v.Perspective, 0);

    // Through the own view: the field of view doubled, the direction (0, 10, 0) turned by minus
    // 90 degrees about the screen's horizontal axis U = (1, 0, 0) to (0, 0, -10), then both
    // points moved by the offset; up becomes W = (0, 0, 1).
    app_->ownCameraView = std::make_unique<vn_CameraView>();
    app_->ownCameraView->fovMultiplier = 2.0f;
    app_->ownCameraView->rotationX = 90.0f;
    app_->ownCameraView->offset[0] = 1.0f;
    app_->ownCameraView->offset[1] = 2.0f;
    app_->ownCameraView->offset[2] = 3.0f;
    PostNet(CPlenwickApp::kMsgNetCameraState, along);
    app_->PumpMessages();
    EXPECT_FLOAT_EQ(v.FieldOfView, 1.0f);
    EXPECT_TRUE(Near(v.Eye, D3DXVECTOR3(1, -8, 3)));
    EXPECT_TRUE(Near(v.Target, D3DXVECTOR3(1, -8, -7)));
    EXPECT_TRUE(Near(v.Up, D3DXVECTOR3(0, 0, 1)));

    // A turn about the vertical W by 90 degrees sends the direction to the right: (10, 0, 0).
    app_->ownCameraView->rotationX = 0.0f;
    app_->ownCameraView->rotationZ = 90.0f;
    PostNet(CPlenwickApp::kMsgNetCameraState, along);
    app_->PumpMessages();
    EXPECT_TRUE(Near(v.Target - v.Eye, D3DXVECTOR3(10, 0, 0))) << v.Target.x << "," << v.Target.y;

    // Straight down there are no screen axes: only the offset applies, up and values stay finite.
    PostNet(CPlenwickApp::kMsgNetCameraState, State(D3DXVECTOR3(0, 0, 10), D3DXVECTOR3(0, 0, 0)));
    app_->PumpMessages();
    EXPECT_TRUE(Near(v.Eye, D3DXVECTOR3(1, 2, 13)));
    EXPECT_TRUE(Near(v.Target, D3DXVECTOR3(1, 2, 3)));
    EXPECT_TRUE(Near(v.Up, D3DXVECTOR3(0, 0, 1)));
}

TEST_F(PumpTest, ACameraStateGivesTheShownInventoryTheObjectTakenFromIt)
{
    CSceneMgr* scene = window_->scene;
    ASSERT_NE(scene, nullptr);
    app_->switches.netRecvViewChange = true;
    vn_CameraMessage m{};
    m.fieldOfView = 0.5f;
    m.eye = D3DXVECTOR3(0, -10, 0);
    m.up = D3DXVECTOR3(0, 0, 1);
    m.farPlane = 100.0f;
    m.perspective = 1;
    std::string state(kCameraMessageBytes, '\0');
    qk_EncodeCameraMessage(m, reinterpret_cast<uint8_t*>(state.data()));
    struct Case
    {
        const char* what;
        bool shown, fromList;
        bool returned;
    };
    for (const Case& c : {Case{"shown, taken from the list", true, true, true},
                          Case{"hidden, taken from the list", false, true, false},
                          Case{"shown, never listed", true, false, false}})
    {
        SCOPED_TRACE(c.what);
        scene->DeleteAllObjects();
        vn_Object* pointer = scene->CreateObject(VN_OBJ_MESH, true);
        pointer->inventoryData = std::make_unique<vn_InventoryData>();
        pointer->inventoryData->defaultCursor = 1;
        pointer->inventoryData->addToInventory = 0;
        vn_Object* key = scene->CreateObject(VN_OBJ_MESH, true);
        scene->SelectInventoryObject(pointer); // the default cursor object
        if (c.fromList) scene->AddInventoryObject(key);
        scene->inventoryMode = c.shown;
        scene->SelectInventoryObject(key);
        ASSERT_EQ(scene->cursorObject, qk_HandleOf(key));
        ASSERT_EQ(scene->FindInventoryEntry(key), nullptr);
        qk_ShowCursor(true);
        PostNet(CPlenwickApp::kMsgNetCameraState, state);
        app_->PumpMessages();
        EXPECT_EQ(scene->FindInventoryEntry(key) != nullptr, c.returned);
        EXPECT_EQ(scene->cursorObject, qk_HandleOf(c.returned ? pointer : key));
        EXPECT_EQ(qk_PlayerSeam().CursorCount() < 0, c.returned) << "the system cursor hidden";
        // Only once: the default cursor object did not come from the list.
        PostNet(CPlenwickApp::kMsgNetCameraState, state);
        app_->PumpMessages();
        EXPECT_EQ(scene->cursorObject, qk_HandleOf(c.returned ? pointer : key));
        scene->inventoryMode = 0;
    }
    qk_ShowCursor(true);
}

TEST_F(PumpTest, NestedPumpingWaitsStopAt8)
{
    for (int i = 0; i < CPlenwickApp::kMaxPumpingWaits; ++i)
        EXPECT_TRUE(app_->EnterPumpingWait("test"));
    EXPECT_FALSE(app_->EnterPumpingWait("test"));
    for (int i = 0; i < CPlenwickApp::kMaxPumpingWaits; ++i)
        app_->LeavePumpingWait();
    EXPECT_TRUE(app_->EnterPumpingWait("test"));
    app_->LeavePumpingWait();
}
} // namespace

namespace
{
// The host's pause and resume pause the playing sounds and resume them where they were.
TEST_F(PumpTest, HostPauseAndResumePauseAndResumeTheSounds)
{
    LoopbackMode loopback;
    qk_App().settings.searchLists[VN_KIND_SOUNDS] = {std::string(getenv("VN_SOURCE_DIR")) +
                                                     "/tests/fixtures/sounds/"};
    app_->sound = std::make_unique<CSound>();
    ASSERT_TRUE(app_->sound->Initialize(reinterpret_cast<HWND>(1)));
    CSound& sound = *app_->sound;
    vn_Sound* s = sound.AddSound("tone440_mono16.wav", 0x80, true);
    ASSERT_TRUE(sound.PlaySound(s, -1, 0, 0, 1, 100, 360, 360, nullptr));
    const DWORD me = GetCurrentThreadId();
    PostThreadMessageA(me, CPlenwickApp::kMsgHostPause, 0, 0);
    app_->PumpMessages();
    EXPECT_TRUE(app_->clockPause);
    EXPECT_FALSE(sound.IsSoundPlaying(s));
    EXPECT_EQ(s->paused, 1);
    PostThreadMessageA(me, CPlenwickApp::kMsgHostResume, 0, 0);
    app_->PumpMessages();
    EXPECT_FALSE(app_->clockPause);
    EXPECT_TRUE(sound.IsSoundPlaying(s));
    EXPECT_EQ(s->paused, 0);
    // A pause asked for by a script pauses them the same way.
    window_->SetPaused(true);
    EXPECT_FALSE(sound.IsSoundPlaying(s));
    window_->SetPaused(false);
    EXPECT_TRUE(sound.IsSoundPlaying(s));
    sound.Shutdown();
    app_->sound.reset();
    qk_App().settings.searchLists[VN_KIND_SOUNDS].clear();
}

// A restart asked for during the frame waits for the frame's scene change.
TEST_F(PumpTest, ARestartIsQueuedForTheFramesSceneChange)
{
    EXPECT_TRUE(window_->RestartScene());
    EXPECT_TRUE(window_->restartQueued);
    ASSERT_TRUE(window_->RenderFrame());
    EXPECT_FALSE(window_->restartQueued);
}
} // namespace
