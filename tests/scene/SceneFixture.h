// SceneFixture.h - a fake player window over a real device (llvmpipe) for the scene tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "d3d9/D3D9.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "tests/support/FakePlayers.h"

namespace scenetest
{
// Answers the scene's questions from public fields that a test sets beforehand, and keeps what the
// scene sends back in sceneEnds, netMessages and lastMessage. A derived player may override an
// answer, and then the field here no longer counts: PlayingPlayer looks up held keys in keysDown,
// not in keys.
class FakePlayer : public vn_PlayerSeam, public vn_ScenePlayer, public testsupport::FakeKeyboard
{
public:
    IDirect3DDevice9* device = nullptr;
    D3DCAPS9 caps{};
    uint32_t maxVertices = 0xFFFFF;
    uint32_t maxIndices = 0xFFFFFF;
    vn_PlayState playState = VN_PLAY_STOPPED;
    bool failVertexBuffers = false;
    uint32_t clock = 0;
    CSceneMgr* scene = nullptr;
    int sceneEnds = 0;
    bool netOn = false;
    int netMessages = 0;
    uint8_t lastMessage[60] = {};
    vn_StereoState stereo;

    IDirect3DDevice9* Device() override { return device; }
    int BackBufferWidth() override { return 640; }
    int BackBufferHeight() override { return 480; }
    vn_PlayState PlayState() override { return playState; }
    bool Paused() override { return false; }
    uint32_t MaxVertices() override { return maxVertices; }
    uint32_t MaxIndices() override { return maxIndices; }
    int maxTextureStages = 8;
    int MaxTextureStages() override { return maxTextureStages; }
    HRESULT DeviceCreateVertexBuffer(UINT length, DWORD usage, DWORD fvf,
                                     IDirect3DVertexBuffer9** buffer) override
    {
        // failVertexBuffers gives a test the refused-buffer path even with a working device; a
        // player without a device returns the same error code.
        if (failVertexBuffers || !device) return D3DERR_INVALIDCALL;
        return device->CreateVertexBuffer(length, usage, fvf, D3DPOOL_MANAGED, buffer, nullptr);
    }
    uint32_t SceneClock() override { return clock; }
    uint32_t FrameStep() override { return 0; }
    bool LeftButtonHeld() override { return leftHeld; }
    bool RightButtonHeld() override { return rightHeld; }
    bool ShiftHeld() override { return false; }
    // The input devices' keys (device codes) and the mouse buttons held.
    bool keys[256] = {};
    bool leftHeld = false, rightHeld = false;
    // Codes outside 0 to 255 count as not held, which keeps the lookup inside the array.
    bool KeyHeld(int code) const override { return code >= 0 && code < 256 && keys[code]; }
    vn_InputDevices* InputDevices() override { return this; }
    bool RenderingToImage() override { return false; }
    vn_StereoState Stereo() override { return stereo; }
    bool NetSendViewChange() override { return netOn; }
    bool SendNetMessage(uint32_t kind, const void* payload, uint32_t bytes) override
    {
        // Only a message of kind 4 with exactly 60 bytes, the size of lastMessage, is kept, and a
        // later one overwrites it; other messages just raise the count.
        if (kind == 4 && bytes == 60) std::memcpy(lastMessage, payload, 60);
        ++netMessages;
        return true;
    }
    void ClearSceneEvents() override {}
    void FireSceneEnd() override { ++sceneEnds; }
    CSceneMgr* Scene() override { return scene; }
    void ForgetObjects() override {}
};

// One device for the whole program: made at the first test that needs it, kept to the end.
inline IDirect3DDevice9* SharedDevice()
{
    // The initialiser runs once, on the first call. A failure is remembered too: made stays null,
    // and later calls return that null without another try.
    static IDirect3DDevice9* device = []
    {
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 640;
        pp.BackBufferHeight = 480;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        IDirect3DDevice9* made = nullptr;
        if (d3d) d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &made);
        return made;
    }();
    return device;
}

// A scene manager with the fake player installed (and a device when asked).
class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (WantsDevice())
        {
            player.device = SharedDevice();
            // A fatal assertion leaves SetUp at once and the test body is skipped, but TearDown
            // still runs; scene is then null, which delete accepts.
            ASSERT_NE(player.device, nullptr);
            player.device->GetDeviceCaps(&player.caps);
        }
        testsupport::InstallPlayer(&player);
        scene = new CSceneMgr(true);
        player.scene = scene;
    }
    void TearDown() override
    {
        // The scene goes first, while the player is still there for calls made during its
        // destruction.
        delete scene;
        testsupport::RemovePlayer(&player);
    }
    // Asked from SetUp, when the object is fully built, so a derived fixture's override takes
    // effect; a call from this class's constructor would not reach it.
    virtual bool WantsDevice() const { return true; }

    FakePlayer player;
    CSceneMgr* scene = nullptr;
};
} // namespace scenetest
