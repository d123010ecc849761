// Behaviours and alterations through the table: kinds, counts and names, adding by kind name and
// code, alteration switches, stored selections and Key Transform keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../scene/SceneFixture.h"
#include "scene/Objects.h"
#include "script/ApiTable.h"

namespace
{
// Looks the entry up in the table as a plug-in would. The slot is a plain int that is not checked
// against T, so both must name the same entry.
template <class T> T Entry(int slot)
{
    return VN_API_ENTRY(T, vn_GetApiTable(), slot);
}
class ApiBehavioursTest : public scenetest::SceneTest
{
protected:
    // The tests read and write only the records of the scene's objects and draw nothing, so they
    // ask the fixture for no device.
    bool WantsDevice() const override { return false; }
    void SetUp() override
    {
        scenetest::SceneTest::SetUp();
        box = scene->CreateObject(VN_OBJ_BOX, true);
        box->SetName("Box01");
    }
    vn_Object* box = nullptr;
};
} // namespace

TEST_F(ApiBehavioursTest, AddingAndNaming)
{
    auto add = Entry<vn_PFN_AddAnimationToObject>(VN_SLOT_AddAnimationToObject);
    auto addByType = Entry<vn_PFN_AddAnimationToObjectByType>(VN_SLOT_AddAnimationToObjectByType);
    // The kind name is matched without regard to case: "rotate" gives VN_BEH_ROTATE, as the type
    // query below confirms. ASSERT is used because the later counts and indexes depend on this
    // behaviour being at index 0.
    ASSERT_TRUE(add(box, "rotate", "Spin"));
    EXPECT_FALSE(add(box, "No Such Kind", "x"));
    // An empty name is refused when adding, although in the lookups below it is a valid wildcard.
    EXPECT_FALSE(add(box, "Rotate", ""));
    EXPECT_FALSE(addByType(box, 39, "Separator")); // the list separator never runs
    EXPECT_FALSE(addByType(box, 71, "Outside"));
    EXPECT_FALSE(addByType(box, -1, "Outside"));
    ASSERT_TRUE(addByType(box, VN_BEH_KEY_TRANSFORM, "Keys"));
    // Two were added; the five refused calls must have left nothing behind.
    EXPECT_EQ(Entry<vn_PFN_GetObjectNumberAnimations>(VN_SLOT_GetObjectNumberAnimations)(box), 2);
    auto type = Entry<vn_PFN_GetObjectAnimationType>(VN_SLOT_GetObjectAnimationType);
    EXPECT_EQ(type(box, ""), VN_BEH_ROTATE); // an empty name takes the first
    EXPECT_EQ(type(box, "KEYS"), VN_BEH_KEY_TRANSFORM);
    EXPECT_EQ(type(box, "Rotate"), -1); // named behaviours answer to their own names
    EXPECT_EQ(type(nullptr, ""), -1);
    EXPECT_STREQ(Entry<vn_PFN_GetObjectAnimationNameByIndex>(VN_SLOT_GetObjectAnimationNameByIndex)(box, 1),
                 "Keys");
    // Index 2 equals the count, the first index past the end, and gives null rather than an empty
    // text.
    EXPECT_EQ(Entry<vn_PFN_GetObjectAnimationNameByIndex>(VN_SLOT_GetObjectAnimationNameByIndex)(box, 2),
              nullptr);

    auto addAlteration = Entry<vn_PFN_AddAlterationToObject>(VN_SLOT_AddAlterationToObject);
    ASSERT_TRUE(addAlteration(box, "Bend", "Curl"));
    EXPECT_FALSE(addAlteration(box, "Unknown Alteration", "x")); // adds nothing
    EXPECT_FALSE(
        Entry<vn_PFN_AddAlterationToObjectByType>(VN_SLOT_AddAlterationToObjectByType)(box, 61, "x"));
    // Still 1, so neither the unknown name nor the code 61 left a half-made record in the list.
    EXPECT_EQ(Entry<vn_PFN_GetObjectNumberAlterations>(VN_SLOT_GetObjectNumberAlterations)(box), 1);
    EXPECT_EQ(Entry<vn_PFN_GetObjectAlterationType>(VN_SLOT_GetObjectAlterationType)(box, "curl"),
              VN_ALT_BEND);
    EXPECT_STREQ(Entry<vn_PFN_GetObjectAlterationNameByIndex>(VN_SLOT_GetObjectAlterationNameByIndex)(box, 0),
                 "Curl");
    // Switching alterations by name; an empty name matches every one.
    ASSERT_TRUE(Entry<vn_PFN_AlterationOnOff>(VN_SLOT_AlterationOnOff)(box, "", false));
    // Parameter 0 is the alteration's on switch, as it is for behaviours.
    EXPECT_EQ(box->alterations[0]->params.GetItem(0)->value.b, 0);
    ASSERT_TRUE(Entry<vn_PFN_AlterationOnOff>(VN_SLOT_AlterationOnOff)(box, "CURL", true));
    EXPECT_EQ(box->alterations[0]->params.GetItem(0)->value.b, 1);
}

TEST_F(ApiBehavioursTest, SelectionsAreStoredAsGiven)
{
    ASSERT_TRUE(Entry<vn_PFN_AddAlterationToObjectByType>(VN_SLOT_AddAlterationToObjectByType)(
        box, VN_ALT_SELECT_SUB_OBJECTS, "Pick"));
    auto set = Entry<vn_PFN_SetAlterationSelection>(VN_SLOT_SetAlterationSelection);
    auto get = Entry<vn_PFN_GetAlterationSelection>(VN_SLOT_GetAlterationSelection);
    // The values are unsorted and include a negative and a very large one. Dropping either would
    // change the count, and sorting would put 4 at index 2, where 1000000 is expected.
    const int items[] = {4, 0, 1000000, -3};
    ASSERT_TRUE(set(box, "Pick", items, 4));
    int count = 0, back[4] = {};
    // With a null buffer only the count is returned. The entry is not told the buffer's size, so a
    // caller asks for the count first and then passes room for that many, here 4.
    ASSERT_TRUE(get(box, "pick", nullptr, &count));
    EXPECT_EQ(count, 4);
    ASSERT_TRUE(get(box, "", back, &count));
    EXPECT_EQ(back[2], 1000000);
    // The count pointer is required even when a buffer is given.
    EXPECT_FALSE(get(box, "Pick", back, nullptr));
    // A null list is accepted with count 0 and empties the selection; the alteration itself stays,
    // so the next query succeeds with 0.
    ASSERT_TRUE(set(box, "Pick", nullptr, 0));
    ASSERT_TRUE(get(box, "Pick", back, &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(set(box, "Pick", items, -1));
    // Another kind of alteration has no selection.
    ASSERT_TRUE(Entry<vn_PFN_AddAlterationToObject>(VN_SLOT_AddAlterationToObject)(box, "Bend", "Curl"));
    // The name is found, so the refusal comes from the kind: Bend is not
    // VN_ALT_SELECT_SUB_OBJECTS.
    EXPECT_FALSE(get(box, "Curl", back, &count));
}

TEST_F(ApiBehavioursTest, KeyTransformKeys)
{
    ASSERT_TRUE(Entry<vn_PFN_AddAnimationToObjectByType>(VN_SLOT_AddAnimationToObjectByType)(
        box, VN_BEH_KEY_TRANSFORM, "Keys"));
    // Spin exists only to give the key entries a behaviour of the wrong kind.
    ASSERT_TRUE(Entry<vn_PFN_AddAnimationToObjectByType>(VN_SLOT_AddAnimationToObjectByType)(
        box, VN_BEH_ROTATE, "Spin"));
    auto count = Entry<vn_PFN_GetKeyTransformPositionKeyCount>(VN_SLOT_GetKeyTransformPositionKeyCount);
    auto setCount = Entry<vn_PFN_SetKeyTransformPositionKeyCount>(VN_SLOT_SetKeyTransformPositionKeyCount);
    // -1 means there is no key record, while 0 below means a record with no keys; callers must
    // tell the two apart.
    EXPECT_EQ(count(box, "Keys"), -1);      // no key record yet
    EXPECT_FALSE(setCount(box, "Spin", 2)); // not a Key Transform
    // Counts 0, 1 and 2^24 + 1 (refused, never a giant allocation).
    ASSERT_TRUE(setCount(box, "Keys", 0));
    EXPECT_EQ(count(box, "Keys"), 0);
    vn_Vector3 p{1, 2, 3};
    // With 0 keys even index 0 is out of range: setting a key never grows the list, so the count
    // must be set first.
    EXPECT_FALSE(Entry<vn_PFN_SetKeyTransformPositionKey>(VN_SLOT_SetKeyTransformPositionKey)(box, "Keys", 0,
                                                                                              &p, 1.0f));
    ASSERT_TRUE(setCount(box, "Keys", 1));
    EXPECT_FALSE(setCount(box, "Keys", (1 << 24) + 1));
    // The refused count of 16777217 leaves the earlier single key in place.
    EXPECT_EQ(count(box, "Keys"), 1);
    ASSERT_TRUE(Entry<vn_PFN_SetKeyTransformPositionKey>(VN_SLOT_SetKeyTransformPositionKey)(box, "keys", 0,
                                                                                             &p, 1.5f));
    vn_Vector3 back{};
    float time = 0;
    ASSERT_TRUE(Entry<vn_PFN_GetKeyTransformPositionKey>(VN_SLOT_GetKeyTransformPositionKey)(box, "Keys", 0,
                                                                                             &back, &time));
    EXPECT_EQ(back.z, 3.0f);
    EXPECT_EQ(time, 1.5f);
    // One key means index 0 is the only valid one; index 1 equals the count and fails.
    EXPECT_FALSE(Entry<vn_PFN_GetKeyTransformPositionKey>(VN_SLOT_GetKeyTransformPositionKey)(box, "Keys", 1,
                                                                                              &back, &time));
    // Matrix and rotation keys.
    ASSERT_TRUE(
        Entry<vn_PFN_SetKeyTransformMatrixKeyCount>(VN_SLOT_SetKeyTransformMatrixKeyCount)(box, "Keys", 2));
    vn_Matrix m{};
    // One marked element, written to the second of two keys, shows that both the index and the
    // matrix layout survive the round trip.
    m.m[3][1] = 7;
    ASSERT_TRUE(
        Entry<vn_PFN_SetKeyTransformMatrixKey>(VN_SLOT_SetKeyTransformMatrixKey)(box, "Keys", 1, &m, 0.25f));
    vn_Matrix mb{};
    // The time pointer may be null when only the matrix is wanted.
    ASSERT_TRUE(Entry<vn_PFN_GetKeyTransformMatrixKey>(VN_SLOT_GetKeyTransformMatrixKey)(box, "Keys", 1, &mb,
                                                                                         nullptr));
    EXPECT_EQ(mb.m[3][1], 7.0f);
    // 0 rather than -1: the position and matrix calls have already made the key record, and
    // rotation keys are counted separately in it.
    EXPECT_EQ(
        Entry<vn_PFN_GetKeyTransformRotationKeyCount>(VN_SLOT_GetKeyTransformRotationKeyCount)(box, "Keys"),
        0);
}
