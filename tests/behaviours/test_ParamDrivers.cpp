// Parameter drivers: a Box's length driven 5 -> 8, again 8 -> 11, put back to 5 by the reset;
// integer values in whole steps; values of other types refused; a deleted target left alone.
#include <cmath>

#include "behaviours/ParamDrivers.h"
#include "tests/behaviours/BehaviourFixture.h"

using behaviourtest::BehaviourTest;

namespace
{
class ParamDrivers : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        box = Make(VN_OBJ_BOX, "Box");
        driver = Add(box, VN_BEH_OBJECT_PROPERTY_VAR);
        SetIndex(driver, 3, 1); // Stop at ends
    }
    float Length() const { return box->params->GetItem(0)->value.f; }
    void Frame(uint32_t ms)
    {
        player.clock += ms;
        box->EvaluateAnimations(true);
    }
    void Pick()
    {
        bool rebuild = false;
        driver->HandleActivationEvent(1, rebuild, box, nullptr);
    }
    vn_Object* box = nullptr;
    vn_Animation* driver = nullptr;
};

TEST_F(ParamDrivers, LengthRunsFiveToEightThenEightToElevenAndResetsToFive)
{
    Pick();
    ASSERT_EQ(driver->TargetValue.owner, vn_ParamRef::Object);
    EXPECT_EQ(driver->SavedValue.type, vn_SavedValue::Float);
    Frame(1500);
    EXPECT_NEAR(Length(), 6.5f, 1e-4f);
    Frame(1500);
    EXPECT_NEAR(Length(), 8.0f, 1e-4f);
    EXPECT_FALSE(driver->Started);
    Frame(1000);
    EXPECT_NEAR(Length(), 8.0f, 1e-4f);
    Pick();
    Frame(3000);
    EXPECT_NEAR(Length(), 11.0f, 1e-4f);
    bool rebuild = false, bounds = false;
    driver->Reset(box, rebuild, bounds);
    EXPECT_TRUE(rebuild);
    EXPECT_NEAR(Length(), 5.0f, 1e-6f);
}

TEST_F(ParamDrivers, IntegerValuesChangeInWholeSteps)
{
    SetIndex(driver, 4, 3); // "L Segments"
    Set(driver, "Change Amount", 2.5f);
    Pick();
    Frame(1500); // 1.25 -> 1
    EXPECT_EQ(box->params->GetItem(3)->value.i, 2);
    Frame(1500); // 2.5 -> 2
    EXPECT_EQ(box->params->GetItem(3)->value.i, 3);
}

TEST_F(ParamDrivers, AHalfStepOnAnIntegerEnds)
{
    // The cycle reduction takes a remainder: a change amount that truncates to 0 never loops.
    SetIndex(driver, 4, 3);
    Set(driver, "Change Amount", 0.5f);
    Set(driver, "Add to Last Animation", 1);
    SetIndex(driver, 3, 0); // loop
    Pick();
    for (int i = 0; i < 10; ++i)
        Frame(700);
    EXPECT_EQ(box->params->GetItem(3)->value.i, 1);
}

TEST_F(ParamDrivers, AddToLastKeepsWholeCyclesOfTheChange)
{
    Set(driver, "Add to Last Animation", 1);
    SetIndex(driver, 3, 0); // loop
    Pick();
    Frame(1);                                                  // the base (5) is taken
    box->params->GetItem(0)->value.f = 5.0f + 2 * 3.0f + 1.0f; // two cycles and a bit gained
    Frame(1499);
    EXPECT_NEAR(Length(), 5.0f + 6.0f + 1.5f, 2e-3f);
}

TEST_F(ParamDrivers, ValuesThatAreNoNumbersAreNotDriven)
{
    SetIndex(driver, 4, 6); // "Left", a bool
    Pick();
    EXPECT_EQ(driver->TargetValue.owner, vn_ParamRef::None);
    Frame(1500);
    EXPECT_EQ(box->params->GetItem(6)->value.b, 1);
}

TEST_F(ParamDrivers, ATargetOutsideTheListOrDeletedIsLeftAlone)
{
    SetIndex(driver, 4, 5000);
    Pick();
    EXPECT_EQ(driver->TargetValue.owner, vn_ParamRef::None);
    vn_Object* other = Make(VN_OBJ_BOX, "Other");
    vn_Animation* remote = Add(box, VN_BEH_OBJECT_ANIMATION_VAR);
    remote->TargetValue = {vn_ParamRef::Object, other->serial, 0};
    remote->SavedValue = {vn_SavedValue::Float, 0, 1.0f};
    vn_Object* slot = other;
    scene->DeleteObject(&slot, false);
    EXPECT_EQ(qk_ResolveParamRef(remote->TargetValue), nullptr);
    qk_RestoreDrivenValue(remote); // nothing to write into
}
} // namespace
