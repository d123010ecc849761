// First Person and Examine View Control against MoveViewCamera's closed forms: the default keys
// (walk, run, turn, slide; Space making the steps 7 and 4 times larger), the walk-about drag
// with the cursor held, the look-around and its return in half a second, shooter mouse-look and
// the level view, Examine's zoom and pan limits, and no keys while an edit box has them.
#include <cmath>

#include "dinput/DIKCodes.h"
#include "tests/behaviours/ControlsFixture.h"

using behaviourtest::ControlsTest;

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float H = 480.0f;

class ViewControls : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        holder = Make(VN_OBJ_GROUP, "Holder");
    }
    vn_Animation* FirstPerson(int mouse = 1)
    {
        vn_Animation* a = Add(holder, VN_BEH_FIRST_PERSON_VIEW_CONTROL);
        Set(a, "Dist to Walls", 100.0f); // no step limit in these tests
        Set(a, "Collision Testing?", 0);
        Set(a, "Mouse controls", float(mouse));
        return a;
    }
    vn_Object* holder = nullptr;
};

TEST_F(ViewControls, FirstPersonDefaultKeysWalkRunTurnAndSlide)
{
    FirstPerson();
    struct Case
    {
        std::vector<int> keys;
        D3DXVECTOR3 eye;
    } cases[] = {
        {{DIK_UP}, {0, -100 + 10 / H * 50, 0}},             // walk forward, b = 10 at the walk speed
        {{DIK_DOWN}, {0, -100 - 10 / H * 50, 0}},           // walk back
        {{DIK_PRIOR}, {0, -100 + 10 / H * 150, 0}},         // run forward at the run speed
        {{DIK_UP, DIK_SPACE}, {0, -100 + 40 / H * 150, 0}}, // Space: b = 40, and the run key's speed
        {{DIK_A}, {-2, -100, 0}},                           // slide along the strafe vector
        {{DIK_D}, {2, -100, 0}},                            // and against it
    };
    for (const Case& c : cases)
    {
        Look(D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 0, 0));
        input.keys = std::set<int>(c.keys.begin(), c.keys.end());
        Frame(holder);
        SCOPED_TRACE(testing::Message() << "key " << c.keys[0]);
        ExpectNear(View().Eye, c.eye);
    }
    // Left turns about the eye by 0.7 x 2 pi / H x a, the turn factor 50 x 0.02 = 1; Space: a = 56.
    for (const auto& [space, a] : {std::pair{false, 8.0f}, std::pair{true, 56.0f}})
    {
        Look(D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 0, 0));
        input.keys = {DIK_LEFT};
        if (space) input.keys.insert(DIK_SPACE);
        Frame(holder);
        const float yaw = 0.7f * kTwoPi / H * a;
        ExpectNear(View().Target, D3DXVECTOR3(-100 * std::sin(yaw), -100 + 100 * std::cos(yaw), 0));
    }
}

TEST_F(ViewControls, NoKeyActsWhileAnEditBoxOrATextFieldHasTheKeyboard)
{
    FirstPerson();
    input.keys = {DIK_UP};
    input.editBox = true;
    Frame(holder);
    input.editBox = false;
    input.textFocus = true;
    Frame(holder);
    ExpectNear(View().Eye, D3DXVECTOR3(0, -100, 0), 1e-6f);
}

TEST_F(ViewControls, AWalkAboutDragWalksAndHoldsTheCursor)
{
    vn_Animation* a = FirstPerson();
    input.mouseX = 300;
    input.mouseY = 200;
    Frame(holder); // the first frame takes the mouse position
    input.left = true;
    input.mouseY = 248; // 48 pixels down: dy = 48 walks back
    Frame(holder);
    ExpectNear(View().Eye, D3DXVECTOR3(0, -100 - 48 / H * 50, 0));
    ASSERT_FALSE(input.cursorMoves.empty());
    EXPECT_EQ(input.cursorMoves.back(), std::make_pair(300, 200));
    EXPECT_EQ(a->PickY, 200);
}

TEST_F(ViewControls, LookingAroundReturnsInHalfASecondOnceShiftAndTheButtonsAreUp)
{
    FirstPerson();
    input.mouseX = 300;
    input.mouseY = 200;
    Frame(holder);
    input.keys = {DIK_LSHIFT};
    input.mouseX = 180; // 120 pixels left: a quarter turn about the eye
    Frame(holder);
    EXPECT_TRUE(scene->HoldsLookPoint());
    ExpectNear(scene->HeldLookPoint(), D3DXVECTOR3(0, 0, 0));
    ExpectNear(View().Target, D3DXVECTOR3(-100, -100, 0), 2e-3f);
    EXPECT_EQ(scene->Transition().mode, 0);
    input.keys.clear();
    Frame(holder);
    EXPECT_EQ(scene->Transition().mode, 1);
    EXPECT_EQ(scene->Transition().duration, 500u);
    ExpectNear(scene->Transition().end.target, D3DXVECTOR3(0, 0, 0));
    EXPECT_FALSE(scene->HoldsLookPoint());
}

TEST_F(ViewControls, ShooterMouseLookTogglesAndHomeLevelsTheView)
{
    vn_Animation* a = FirstPerson(2);
    input.mouseX = 300;
    input.mouseY = 200;
    Frame(holder);
    input.mouseX = 280;
    Frame(holder); // no button, mouse-look off: nothing turns
    ExpectNear(View().Target, D3DXVECTOR3(0, 0, 0), 1e-6f);
    input.keys = {DIK_LSHIFT};
    Frame(holder);
    input.keys.clear();
    Frame(holder);
    EXPECT_EQ(a->WorkInt & 0xFF, 1);
    input.mouseX = 220; // 60 pixels left: an eighth of a turn
    Frame(holder);
    const float yaw = kTwoPi / H * 60.0f;
    ExpectNear(View().Target, D3DXVECTOR3(-100 * std::sin(yaw), -100 + 100 * std::cos(yaw), 0), 2e-3f);
    EXPECT_EQ(input.cursorMoves.back(), std::make_pair(280, 200));
    input.keys = {DIK_LSHIFT};
    Frame(holder);
    input.keys.clear();
    Frame(holder);
    EXPECT_EQ(a->WorkInt & 0xFF, 0);

    Look(D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 0, 30));
    input.keys = {DIK_HOME};
    Frame(holder);
    EXPECT_EQ(scene->Transition().mode, 1);
    ExpectNear(scene->Transition().end.target, D3DXVECTOR3(0, 0, 0));
}

class ExamineControls : public ViewControls
{
protected:
    vn_Animation* Examine()
    {
        vn_Animation* a = Add(holder, VN_BEH_EXAMINE_VIEW_CONTROL);
        return a;
    }
};

TEST_F(ExamineControls, ZoomingInStopsAtItsLimitAndTheFramePastItChangesNothing)
{
    vn_Animation* a = Examine();
    Set(a, "Max Zoom In", 10.0f);
    // Each Zoom In step: the view height at the target x 3 x 8 / H.
    const float step = 2.0f * 100.0f * std::tan(View().FieldOfView * 0.5f) * 3.0f * 8.0f / H;
    ASSERT_LT(2 * step, 10.0f);
    ASSERT_GT(3 * step, 10.0f);
    input.keys = {DIK_Q};
    Frame(holder);
    Frame(holder);
    const D3DXVECTOR3 twice = View().Eye;
    EXPECT_GT(twice.y, -100.0f); // towards the target
    Frame(holder);
    ExpectNear(View().Eye, twice, 1e-4f);
    input.keys = {DIK_Z};
    Frame(holder); // zooming out is still free
    EXPECT_LT(View().Eye.y, twice.y);
}

TEST_F(ExamineControls, TurnKeysOrbitTheTargetAndTipStopsAtMaxTip)
{
    vn_Animation* a = Examine();
    Set(a, "Max Tip", 10.0f); // degrees
    input.keys = {DIK_LEFT};
    Frame(holder);
    const float yaw = kTwoPi / H * 8.0f;
    ExpectNear(View().Eye, D3DXVECTOR3(100 * std::sin(yaw), -100 * std::cos(yaw), 0));
    // Tip Forward: 10 pixels = 7.5 degrees each; the second passes 10 degrees and is undone.
    Look(D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 0, 0));
    input.keys = {DIK_DOWN};
    Frame(holder);
    const D3DXVECTOR3 once = View().Eye;
    EXPECT_GT(std::fabs(once.z), 1.0f);
    Frame(holder);
    ExpectNear(View().Eye, once, 1e-4f);
}
} // namespace

// The view control that drives the camera is held by its handle: removed (alone, or with its
// object) while its look return plays, the scene has no view control any more and the motion,
// which belongs to the scene, plays on to its end over the following frames.
TEST_F(ViewControls, AViewControlRemovedWhileItsMotionPlaysLeavesTheMotionToFinish)
{
    for (const bool withObject : {false, true})
    {
        SCOPED_TRACE(withObject ? "object deleted" : "behaviour removed");
        if (!holder) holder = Make(VN_OBJ_GROUP, "Holder");
        Look(D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 0, 0));
        vn_Animation* a = FirstPerson();
        input.mouseX = 300;
        input.mouseY = 200;
        Frame(holder);
        input.keys = {DIK_LSHIFT};
        input.mouseX = 180; // a quarter turn about the eye
        Frame(holder);
        input.keys.clear();
        Frame(holder);
        ASSERT_EQ(scene->Transition().mode, 1);
        bool rebuild = false;
        a->HandleActivationEvent(1, rebuild, holder, nullptr);
        ASSERT_EQ(scene->CameraController(), a);
        const uint32_t started = scene->Transition().startTime;
        if (withObject)
            scene->DeleteObject(&holder, false);
        else
            ASSERT_TRUE(holder->RemoveAnimation(a));
        EXPECT_EQ(scene->CameraController(), nullptr);
        input.clock = started + 250;
        ASSERT_TRUE(scene->SetupViewTransforms(scene->currentView));
        EXPECT_EQ(scene->Transition().mode, 1);
        EXPECT_GT(View().Target.x, -100.0f + 1.0f); // on its way back
        input.clock = started + 500;
        ASSERT_TRUE(scene->SetupViewTransforms(scene->currentView));
        EXPECT_EQ(scene->Transition().mode, 0);
        ExpectNear(View().Target, D3DXVECTOR3(0, 0, 0));
        input.clock += 20;
        ASSERT_TRUE(scene->SetupViewTransforms(scene->currentView));
        ExpectNear(View().Target, D3DXVECTOR3(0, 0, 0));
    }
}
