// ControlsFixture.h - the behaviour fixture with the player's input as the control kinds read it:
// keys by device code, the three mouse buttons, the cursor moves they ask for, the text focus and
// edit box flags, the camera's strafe vector, and a real device on llvmpipe for the views'
// conversions between pixels and the world.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "foundation/AppContext.h"
#include "tests/behaviours/BehaviourFixture.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/FakePlayers.h"

namespace behaviourtest
{
class InputPlayer : public BehaviourPlayer, public testsupport::FakeKeyboard
{
public:
    std::set<int> keys;
    bool left = false, right = false, middle = false;
    bool textFocus = false, editBox = false;
    std::vector<std::pair<int, int>> cursorMoves;
    D3DXVECTOR3 strafe{-2, 0, 0};
    IDirect3DDevice9* device = nullptr;

    bool KeyHeld(int code) const override { return keys.count(code) != 0; }
    vn_InputDevices* InputDevices() override { return this; }
    bool LeftButtonHeld() override { return left; }
    bool RightButtonHeld() override { return right; }
    bool MiddleButtonHeld() override { return middle; }
    bool TextFieldHasFocus() override { return textFocus; }
    bool EditBoxActive() override { return editBox; }
    bool SetCursorPosition(int x, int y) override
    {
        cursorMoves.emplace_back(x, y);
        mouseX = x;
        mouseY = y;
        return true;
    }
    bool CameraStrafeVector(D3DXVECTOR3* out, float, float) override
    {
        *out = strafe;
        return true;
    }
    uint32_t step = 20; // the frame's step in ms
    uint32_t FrameStep() override { return step; }
    IDirect3DDevice9* Device() override { return device; }
    vn_SoundSystem* sound = nullptr; // none unless a test brings one
    vn_SoundSystem* SoundSystem() override { return sound; }
    int BackBufferWidth() override { return 640; }
    int BackBufferHeight() override { return 480; }
};

class ControlsTest : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        input.device = scenetest::SharedDevice();
        ASSERT_NE(input.device, nullptr);
        input.scene = scene;
        testsupport::InstallPlayer(&input);
        qk_App().player.playState = VN_PLAY_RUNNING;
        scene->ResetViewports();
        Look(D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 0, 0));
    }
    void TearDown() override
    {
        qk_App().player.playState = VN_PLAY_STOPPED;
        BehaviourTest::TearDown();
    }
    void Look(const D3DXVECTOR3& eye, const D3DXVECTOR3& target)
    {
        vn_View& v = scene->View(-1);
        v.Eye = eye;
        v.Target = target;
        v.Up = D3DXVECTOR3(0, 0, 1);
        scene->SetupViewTransforms(scene->currentView);
    }
    vn_View& View() { return scene->View(-1); }
    void Frame(vn_Object* o, uint32_t ms = 20)
    {
        input.clock += ms;
        o->EvaluateAnimations(true);
    }
    static void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tolerance = 1e-3f)
    {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }
    InputPlayer input;
};
} // namespace behaviourtest
