// Object Key Move against closed forms: 10 units a second along X for 2 s of held P moves 20,
// releasing stops at once, limits hold the range, two behaviours with their own keys add up in
// one placement, the World system moves the object itself; Airplane Controler without a body
// does nothing.
#include "dinput/DIKCodes.h"
#include "tests/behaviours/ControlsFixture.h"

using behaviourtest::ControlsTest;

namespace
{
constexpr int kKeyP = 15, kKeyO = 14; // choices of the key list

class KeyControls : public ControlsTest
{
protected:
    vn_Animation* KeyMove(vn_Object* o, int key, float xPerSecond, int system = 0)
    {
        vn_Animation* a = Add(o, VN_BEH_OBJECT_KEY_MOVE);
        Set(a, "X Dist Per Sec", xPerSecond);
        Set(a, "Coord sys", float(system));
        Set(a, "Key", float(key));
        SetIndex(a, 1, 1);
        bool rebuild = false;
        a->HandleActivationEvent(4, rebuild, o, nullptr);
        EXPECT_TRUE(a->Started);
        return a;
    }
    void Hold(vn_Object* o, int code, int frames)
    {
        input.keys = {code};
        for (int i = 0; i < frames; ++i)
            Frame(o, input.step);
        input.keys.clear();
    }
};

TEST_F(KeyControls, HoldingPForTwoSecondsMovesTwentyUnitsAndReleasingStops)
{
    vn_Object* box = Make(VN_OBJ_GROUP, "Box");
    vn_Animation* a = KeyMove(box, kKeyP, 10.0f);
    Hold(box, DIK_P, 100); // 100 frames of 20 ms
    EXPECT_NEAR(a->transform._41, 20.0f, 1e-3f);
    Frame(box, input.step);
    Frame(box, input.step);
    EXPECT_NEAR(a->transform._41, 20.0f, 1e-3f);
    EXPECT_EQ(a->LastClock, 0u);
}

TEST_F(KeyControls, DistanceLimitsHoldTheRange)
{
    vn_Object* box = Make(VN_OBJ_GROUP, "Box");
    vn_Animation* a = KeyMove(box, kKeyP, 10.0f);
    Set(a, "Min X Dist", -5.0f);
    Set(a, "Max X Dist", 5.0f);
    Hold(box, DIK_P, 100);
    EXPECT_NEAR(a->transform._41, 5.0f, 1e-4f);
}

TEST_F(KeyControls, TwoBehavioursWithTheirOwnKeysShareOnePlacement)
{
    vn_Object* box = Make(VN_OBJ_GROUP, "Box");
    vn_Animation* forward = KeyMove(box, kKeyP, 10.0f);
    vn_Animation* back = KeyMove(box, kKeyO, -10.0f);
    Hold(box, DIK_P, 50); // +10
    Hold(box, DIK_O, 25); // -5
    // The last of them is the master; its transform is the object's placement.
    EXPECT_NEAR(back->transform._41, 5.0f, 1e-3f);
    EXPECT_NEAR(back->LastAmounts[0], 5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(forward->LastAmounts[0], 0.0f);
}

TEST_F(KeyControls, NoKeyCountsWhileAnEditBoxHasTheKeyboard)
{
    vn_Object* box = Make(VN_OBJ_GROUP, "Box");
    vn_Animation* a = KeyMove(box, kKeyP, 10.0f);
    input.editBox = true;
    Hold(box, DIK_P, 10);
    EXPECT_FLOAT_EQ(a->transform._41, 0.0f);
}

TEST_F(KeyControls, AnAirplaneWithoutABodyDoesNothing)
{
    vn_Object* plane = Make(VN_OBJ_GROUP, "Plane");
    vn_Animation* a = Add(plane, VN_BEH_AIRPLANE_CONTROLER);
    input.keys = {DIK_UP};
    Frame(plane);
    EXPECT_EQ(a->kindData, nullptr);
}
} // namespace
