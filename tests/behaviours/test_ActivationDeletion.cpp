// Activation when the start event's script handler deletes the behaviour or its object: the
// modes that go on from where the behaviour is after the start event must touch neither again.
#include <ostream>
#include <string>

#include "scene/Handles.h"
#include "scene/ObjectEvents.h"
#include "tests/behaviours/BehaviourFixture.h"

using behaviourtest::BehaviourTest;

namespace
{
struct DeletionCase
{
    const char* label;
    // toggleState is put on the behaviour before the event, to place it in the middle of a run. In
    // mode 4, for example, -1 means it is running back and a pick turns it forward.
    int mode, event, toggleState;
    bool deleteObject; // else the behaviour alone
};

// Cases come in pairs: the handler removes the behaviour alone, then the whole object. Modes 6 and
// 10 begin at 0, the reversing modes 4, 7 and 8 at 1 or -1.
const DeletionCase kDeletionCases[] = {
    {"PickRevMouseUp_Pick_Behaviour", 4, 1, -1, false},
    {"PickRevMouseUp_Pick_Object", 4, 1, -1, true},
    {"PickRevMouseUp_MouseUp_Behaviour", 4, 2, 1, false},
    {"PickRevMouseUp_MouseUp_Object", 4, 2, 1, true},
    {"PickStopMouseUp_Pick_Behaviour", 6, 1, 0, false},
    {"PickStopMouseUp_Pick_Object", 6, 1, 0, true},
    {"PickRevRePick_Pick_Behaviour", 7, 1, 1, false},
    {"PickRevRePick_Pick_Object", 7, 1, 1, true},
    {"TriggerRevUntrigger_Trigger_Behaviour", 8, 4, 1, false},
    {"TriggerRevUntrigger_Trigger_Object", 8, 4, 1, true},
    {"TriggerRevUntrigger_Untrigger_Behaviour", 8, 7, 1, false},
    {"TriggerRevUntrigger_Untrigger_Object", 8, 7, 1, true},
    {"TriggerStopUntrigger_Trigger_Behaviour", 10, 4, 0, false},
    {"TriggerStopUntrigger_Trigger_Object", 10, 4, 0, true},
};

// GoogleTest finds this by argument type and prints the label instead of the raw bytes.
void PrintTo(const DeletionCase& c, std::ostream* os)
{
    *os << c.label;
}

class ActivationDeletion : public BehaviourTest, public ::testing::WithParamInterface<DeletionCase>
{
};

TEST_P(ActivationDeletion, AStartHandlerDeletingTheBehaviourEndsTheActivation)
{
    const DeletionCase& c = GetParam();
    vn_Object* door = Make(VN_OBJ_BOX, "Door");
    vn_Animation* rotate = Add(door, VN_BEH_ROTATE);
    SetIndex(rotate, 1, c.mode);
    rotate->ToggleState = c.toggleState;
    // Taken before the event, because either pointer may dangle afterwards; looking up a number
    // stays valid and gives null once its owner is gone.
    const uint64_t behaviour = rotate->serial, object = qk_HandleOf(door);
    // The scene's start handler (its Lisp code) deletes the behaviour or the whole object.
    player.SetEventCode(kSceneEventObjectAni, "(delete)");
    int starts = 0;
    player.onFire = [&](int event, bool)
    {
        // Other scene events pass by, so the deletion is tied to the start event.
        if (event != kSceneEventObjectAni) return;
        ++starts;
        if (c.deleteObject)
        {
            vn_Object* slot = door;
            scene->DeleteObject(&slot, false);
        }
        else
            door->RemoveAnimation(rotate);
    };
    bool rebuild = false;
    rotate->HandleActivationEvent(c.event, rebuild, door, nullptr);
    // The handler refers to locals of this test, so it must not outlive them.
    player.onFire = nullptr;
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(qk_AnimationFromHandle(behaviour), nullptr);
    // One comparison serves both cases: the object must be gone exactly when the case deletes it.
    EXPECT_EQ(qk_ObjectFromHandle(object) == nullptr, c.deleteObject);
    EXPECT_EQ(scene->FindObjectByName("Door") == nullptr, c.deleteObject);
}

// Labels become test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, ActivationDeletion, ::testing::ValuesIn(kDeletionCases),
                         [](const ::testing::TestParamInfo<DeletionCase>& info)
                         { return std::string(info.param.label); });
} // namespace
