// Activation: the generic decision by mode, the kinds' rules, the activation distance and the
// host's broadcast with its receiver.
#include <cstring>
#include <string>

#include "tests/behaviours/BehaviourFixture.h"
#include "tests/generators/MeshChecks.h"

using behaviourtest::BehaviourTest;

namespace
{
// Puts one Rotate behaviour on a box and hands it events directly, so what a test sees comes from
// the activation decision and not from a running scene.
class Activation : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        door = Make(VN_OBJ_BOX, "Door");
        rotate = Add(door, VN_BEH_ROTATE);
    }
    // Event numbers as used here: 1 pick, 2 mouse up, 3 collision, 4 trigger, 5 scene start, 7
    // untrigger.
    void Event(int event)
    {
        bool rebuild = false;
        rotate->HandleActivationEvent(event, rebuild, door, nullptr);
    }
    // Parameter 1 is the activation choice; parameter 0 is the switch that turns the behaviour on
    // or off.
    void Mode(int mode) { SetIndex(rotate, 1, mode); }
    vn_Object* door = nullptr;
    vn_Animation* rotate = nullptr;
};

TEST_F(Activation, ImmediateStartsOnTheSceneStartOnly)
{
    Mode(0);
    Event(4);
    EXPECT_FALSE(rotate->Started);
    Event(5);
    EXPECT_TRUE(rotate->Started);
    EXPECT_EQ(rotate->ToggleState, 1);
}

TEST_F(Activation, CollisionKeepsTheRepeatCount)
{
    Mode(2);
    // A count other than zero tells keeping from resetting: the collision leaves 3, while the pick
    // in mode 3 below sets it to 0.
    rotate->RepeatsDone = 3;
    Event(3);
    EXPECT_TRUE(rotate->Started);
    EXPECT_EQ(rotate->RepeatsDone, 3);
    Mode(3);
    rotate->Started = false;
    Event(1);
    EXPECT_EQ(rotate->RepeatsDone, 0);
}

TEST_F(Activation, PickReverseOnMouseUpRunsBackFromWhereItIs)
{
    Mode(4);
    Event(1);
    ASSERT_TRUE(rotate->Started);
    EXPECT_FALSE(rotate->Reverse);
    // Stands for half a second of running. If the mouse up or the second pick restarted the
    // behaviour instead of turning it, this would fall back to 0.
    rotate->Elapsed = 500;
    Event(2);
    EXPECT_TRUE(rotate->Started);
    EXPECT_TRUE(rotate->Reverse);
    EXPECT_EQ(rotate->Elapsed, 500);
    // ToggleState is 1 after a forward start, -1 after a reversed one and 0 before either.
    EXPECT_EQ(rotate->ToggleState, -1);
    Event(1);
    EXPECT_FALSE(rotate->Reverse);
    EXPECT_EQ(rotate->Elapsed, 500);
}

TEST_F(Activation, PickStopOnMouseUpRunsOnlyWhileHeld)
{
    Mode(6);
    Event(1);
    ASSERT_TRUE(rotate->Started);
    // The mouse up only halts the run, so the next pick goes on from 300.
    rotate->Elapsed = 300;
    Event(2);
    EXPECT_FALSE(rotate->Started);
    Event(1);
    EXPECT_TRUE(rotate->Started);
    EXPECT_EQ(rotate->Elapsed, 300);
}

TEST_F(Activation, UntriggerBeforeAnyTriggerDoesNothing)
{
    Mode(9);
    // With ToggleState still 0 there is nothing to undo, so the untrigger is ignored. After a
    // trigger the same event stops the run and takes Elapsed from 200 back to 0, unlike mode 6,
    // which keeps it.
    Event(7);
    EXPECT_FALSE(rotate->Started);
    EXPECT_EQ(rotate->ToggleState, 0);
    Event(4);
    rotate->Elapsed = 200;
    Event(7);
    EXPECT_FALSE(rotate->Started); // reset
    EXPECT_EQ(rotate->Elapsed, 0);
}

TEST_F(Activation, PickRevRePickAlternates)
{
    Mode(7);
    Event(1);
    EXPECT_EQ(rotate->ToggleState, 1);
    Event(1);
    EXPECT_EQ(rotate->ToggleState, -1);
    EXPECT_TRUE(rotate->Reverse);
    Event(1);
    EXPECT_EQ(rotate->ToggleState, 1);
    EXPECT_FALSE(rotate->Reverse);
}

TEST_F(Activation, SwitchedOffBehavioursIgnoreEverything)
{
    Mode(3);
    SetIndex(rotate, 0, 0);
    // The player is made a connected host so that a broadcast would go out if the event got past
    // the switch; the empty list shows that the switch comes first.
    player.net.connected = player.net.host = true;
    Event(1);
    EXPECT_FALSE(rotate->Started);
    EXPECT_TRUE(player.net.sent.empty());
}

TEST_F(Activation, ActivationDistanceIsTheBoxCentresDistanceToTheEye)
{
    Mode(3);
    Set(rotate, "Act Dist Min", 50);
    D3DXVECTOR3 centre;
    door->GetPivotPoint(&centre, 5, true);
    // At 60 units the pick is refused; at exactly 50 it is accepted, so the limit itself still
    // counts as near enough.
    scene->views[scene->currentView].Eye = centre + D3DXVECTOR3(60, 0, 0);
    Event(1);
    EXPECT_FALSE(rotate->Started);
    scene->views[scene->currentView].Eye = centre + D3DXVECTOR3(0, 50, 0);
    Event(1);
    EXPECT_TRUE(rotate->Started);
}

TEST_F(Activation, HostBroadcastsEveryEventThatPassesTheSwitch)
{
    Mode(3);
    rotate->name = "Rotate";
    Set(rotate, "Act Dist Min", 1);
    // The eye is about 1000 units away against a limit of 1, yet the message is sent: the
    // broadcast does not wait for the distance check.
    scene->views[scene->currentView].Eye = D3DXVECTOR3(1000, 0, 0);
    player.net.connected = player.net.host = true;
    Event(3);
    ASSERT_EQ(player.net.sent.size(), 1u);
    const char expected[] = "3,Door,Rotate"; // with its zero byte
    EXPECT_EQ(player.net.sent[0].kind, 16u);
    EXPECT_TRUE(player.net.sent[0].guaranteed);
    // The payload is 13 characters and the zero byte, 14 bytes in all, which sizeof counts.
    EXPECT_EQ(player.net.sent[0].bytes, std::vector<uint8_t>(expected, expected + sizeof expected));
    // A joined player sends nothing.
    player.net.host = false;
    Event(3);
    EXPECT_EQ(player.net.sent.size(), 1u);
}

struct NetCase
{
    const char* what;
    std::string bytes;
    // Expected both as the receiver's return value and as the behaviour's Started flag, so a
    // refused message must leave the behaviour untouched.
    bool applied;
};

class NetActivation : public Activation, public ::testing::WithParamInterface<NetCase>
{
};

TEST_P(NetActivation, ReceiverAppliesOnlyWellFormedEvents)
{
    const NetCase& c = GetParam();
    Mode(3);
    // The comma in the name checks that the receiver splits at the first two commas only and takes
    // the rest as the behaviour's name.
    rotate->name = "Rot,ate";
    const bool result = qk_BehaviourHooks().netActivation(
        scene, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(result, c.applied);
    EXPECT_EQ(rotate->Started, c.applied);
}

// Each length is given explicitly because a std::string made from the literal alone would end
// before the zero byte. The first case is 14 characters plus that byte, 15.
const NetCase kNetCases[] = {
    {"pick, name with a comma", std::string("1,Door,Rot,ate\0", 15), true},
    {"event 6 is no activation", std::string("6,Door,Rot,ate\0", 15), false},
    {"no zero byte", std::string("1,Door,Rot,ate", 14), false},
    {"unknown object", std::string("1,Window,Rot,ate\0", 17), false},
    {"unknown behaviour", std::string("1,Door,Spin\0", 12), false},
    {"missing fields", std::string("1,Door\0", 7), false},
    {"empty", std::string("\0", 1), false},
};
INSTANTIATE_TEST_SUITE_P(Cases, NetActivation, ::testing::ValuesIn(kNetCases));

TEST_F(Activation, TriggerAnimationCountsActivations)
{
    vn_Animation* trigger = Add(door, VN_BEH_TRIGGER_ANIMATION);
    SetIndex(trigger, 1, 1); // Triggered
    bool rebuild = false;
    // Starting from 2, the trigger raises the count to 3, whereas a pick on Rotate in mode 3 sets
    // it to 0.
    trigger->RepeatsDone = 2;
    trigger->HandleActivationEvent(4, rebuild, door, nullptr);
    EXPECT_TRUE(trigger->Started);
    EXPECT_EQ(trigger->RepeatsDone, 3);
}

TEST_F(Activation, KindsWithoutActivationIgnoreEvents)
{
    for (int kind : {VN_BEH_ALIGN_TO_VIEWPORT, VN_BEH_MOVE_TO_VIEWPORT, VN_BEH_SPIN_TO_VIEWPORT})
    {
        vn_Animation* viewport = Add(door, kind);
        bool rebuild = false;
        for (int event : {1, 2, 3, 4, 5, 7})
            viewport->HandleActivationEvent(event, rebuild, door, nullptr);
        EXPECT_FALSE(viewport->Started) << kind;
    }
}

TEST_F(Activation, UntriggerStopKindsStopOnTheUntrigger)
{
    vn_Animation* path = Add(door, VN_BEH_VIEW_FOLLOW_PATH);
    // Choice numbers belong to the kind: 4 is a trigger mode here, but for Rotate it is the pick
    // that reverses on mouse up.
    SetIndex(path, 1, 4); // Trigger/Off UnTrig
    bool rebuild = false;
    path->HandleActivationEvent(4, rebuild, door, nullptr);
    EXPECT_TRUE(path->Started);
    path->HandleActivationEvent(7, rebuild, door, nullptr);
    EXPECT_FALSE(path->Started);
}
} // namespace

namespace
{
// What every kind does with the activation events, pinned by one digest: for each behaviour
// kind and each activation choice, a fresh behaviour on a box gets a fixed run of events (the
// scene start, picks and mouse ups, triggers and untriggers, a collision) with the clock moved
// between them, and the digest takes its run state after each (started, reversed, toggled,
// repeats, time, delay, the transform and the amounts kept).
TEST_F(Activation, EveryKindKeepsWhatItDoesWithTheEvents)
{
    gentest::Digest d;
    // Picks and triggers come more than once, and 4 comes twice in a row, so kinds that alternate
    // or resume show it in the digest.
    const int events[] = {5, 1, 2, 4, 7, 3, 1, 2, 4, 4, 7, 2};
    for (int kind = 0; kind <= VN_BEH_MAKE_OBJECT_NON_PICKABLE; ++kind)
        for (int choice = 0; choice <= 10; ++choice)
        {
            vn_Object* o = Make(VN_OBJ_BOX, "Target");
            vn_Animation* a = Add(o, kind);
            // The choice is written without asking how many the kind offers, so the digest covers
            // whatever a kind does with each value from 0 to 10. A kind with no such parameter, or
            // a yes/no one in its place, runs once, at choice 0.
            if (a->params.Count() > 1 && a->params.GetItem(1)->valueType != VN_PT_BOOL)
                a->params.GetItem(1)->value.i = choice;
            else if (choice > 0)
                continue;
            for (int event : events)
            {
                // The clock runs on through all kinds and choices and is never set back.
                player.clock += 40;
                bool rebuild = false;
                a->HandleActivationEvent(event, rebuild, o, nullptr);
                d.Add(rebuild);
                d.Add(a->Started);
                d.Add(a->Reverse);
                d.Add(a->ToggleState);
                d.Add(a->RepeatsDone);
                d.Add(a->Elapsed);
                d.Add(a->DelayLeft);
                d.Add(a->transform);
                d.Add(a->LastAmounts);
            }
        }
    // A new kind inside the range, another event or another recorded field changes this value. The
    // failure text prints the new digest in hex, for use when the change is intended.
    EXPECT_EQ(d.Value(), 0x2a1cdc01b30c382eull) << "digest 0x" << std::hex << d.Value();
}
} // namespace
