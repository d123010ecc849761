// The behaviours' running state through the table: stopping without an event, pausing, asking,
// switching one on and the others off, triggering, and an object's opacity.
#include <gtest/gtest.h>

#include "../scene/SceneFixture.h"
#include "scene/Objects.h"
#include "script/ApiTable.h"

namespace
{
// T and slot are separate arguments, so a mismatched pair still compiles; pass the vn_PFN_ type
// and VN_SLOT_ number of the same entry.
template <class T> T Entry(int slot)
{
    return VN_API_ENTRY(T, vn_GetApiTable(), slot);
}
class ApiBehaviourRunsTest : public scenetest::SceneTest
{
protected:
    bool WantsDevice() const override { return false; }
    void SetUp() override
    {
        scenetest::SceneTest::SetUp();
        box = scene->CreateObject(VN_OBJ_BOX, true);
        box->SetName("Box01");
        // The three share one kind, so only their names tell them apart. The order fixes the
        // indexes used below: Spin 0, Slide 1, Grow 2.
        for (const char* name : {"Spin", "Slide", "Grow"})
        {
            vn_Animation* a = box->AddNewAnimation(VN_BEH_ROTATE);
            a->name = name;
        }
    }
    vn_Animation* At(size_t i) { return box->animations[i].get(); }
    // Parameter 0 is the behaviour's on switch. It is separate from Started, which says whether it
    // is running now.
    bool On(size_t i) { return At(i)->params.GetItem(0)->value.b != 0; }
    vn_Object* box = nullptr;
};
} // namespace

TEST_F(ApiBehaviourRunsTest, StopLeavesTheSwitchOnAndRunningThenAnswersFalse)
{
    auto running = Entry<vn_PFN_IsAnimationRunning>(VN_SLOT_IsAnimationRunning);
    auto stop = Entry<vn_PFN_StopAnimation>(VN_SLOT_StopAnimation);
    // Started is set by hand, so no frame has to run before the entries are asked.
    At(1)->Started = true;
    EXPECT_TRUE(running(box, "slide"));
    EXPECT_TRUE(running(box, "")); // an empty name matches every behaviour
    EXPECT_FALSE(running(box, "Spin"));
    EXPECT_TRUE(stop(box, "Slide"));
    EXPECT_FALSE(running(box, "Slide"));
    EXPECT_TRUE(On(1));
    EXPECT_FALSE(running(nullptr, "Slide"));
    EXPECT_FALSE(stop(nullptr, "Slide"));
}

TEST_F(ApiBehaviourRunsTest, PauseHoldsTheMatchingBehaviours)
{
    auto pause = Entry<vn_PFN_PauseAnimation>(VN_SLOT_PauseAnimation);
    EXPECT_TRUE(pause(box, "Grow", true));
    EXPECT_FALSE(At(0)->Hold);
    EXPECT_TRUE(At(2)->Hold);
    // A null name reaches Grow too, so the hold is lifted without naming it.
    EXPECT_TRUE(pause(box, nullptr, false));
    EXPECT_FALSE(At(2)->Hold);
}

TEST_F(ApiBehaviourRunsTest, OnOffTurnsTheNamedOneOnAndByModeTheOthers)
{
    auto onOff = Entry<vn_PFN_AnimationOnOff>(VN_SLOT_AnimationOnOff);
    At(1)->params.GetItem(0)->value.b = 0;
    // A non-zero clock makes the reset visible when Spin is switched off.
    At(0)->LastClock = 1234;
    // Mode 2 turns the others off: on, off, on becomes off, on, off.
    EXPECT_TRUE(onOff(box, "Slide", true, 2));
    EXPECT_FALSE(On(0));
    EXPECT_TRUE(On(1));
    EXPECT_FALSE(On(2));
    EXPECT_EQ(At(0)->LastClock, 0u);            // switched off: its timing starts again
    // Mode 3 flips the others while Slide gets the value passed: off, on, off becomes on, off, on.
    EXPECT_TRUE(onOff(box, "Slide", false, 3)); // the others toggled
    EXPECT_TRUE(On(0));
    EXPECT_FALSE(On(1));
    EXPECT_TRUE(On(2));
    EXPECT_TRUE(onOff(box, "Grow", true, 0)); // the others untouched
    EXPECT_TRUE(On(0));
    EXPECT_FALSE(On(1));
    EXPECT_FALSE(onOff(nullptr, "Grow", true, 0));
}

TEST_F(ApiBehaviourRunsTest, FailureValuesAndOpacity)
{
    EXPECT_EQ(Entry<vn_PFN_TriggerAnimation>(VN_SLOT_TriggerAnimation)(nullptr, "Spin", false), 0);
    vn_Object* bare = scene->CreateObject(VN_OBJ_BOX, true);
    // An object without behaviours answers 0 as null does; box has one match, Spin, and answers 1.
    EXPECT_EQ(Entry<vn_PFN_TriggerAnimation>(VN_SLOT_TriggerAnimation)(bare, "Spin", false), 0);
    EXPECT_EQ(Entry<vn_PFN_TriggerAnimation>(VN_SLOT_TriggerAnimation)(box, "Spin", false), 1);
    auto opacity = Entry<vn_PFN_SetObjectOpacity>(VN_SLOT_SetObjectOpacity);
    EXPECT_FALSE(opacity(nullptr, 50.0f, 0));
    EXPECT_TRUE(opacity(box, 40.0f, 0));
    // The last argument 1 adds to the stored value: 40 + 80 would be 120.
    EXPECT_TRUE(opacity(box, 80.0f, 1));
    EXPECT_EQ(box->opacity, 100.0f); // adding is held at 100
    EXPECT_TRUE(box->flags & VN_OF_OWN_OPACITY);
}
