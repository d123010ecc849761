// Object entries of the transforms family: an object's own matrices and placement records through
// the table, over a bare object record of a scene behind a fake player window.
#include <gtest/gtest.h>

#include <cstring>

#include "../scene/SceneFixture.h"
#include "scene/Objects.h"
#include "scene/SceneSeams.h"
#include "script/ApiTable.h"
#include "tests/support/FakePlayers.h"

namespace
{
class ApiObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        player_.scene = &scene_;
        testsupport::InstallPlayer(&player_);
        qk_InstallSceneSeams(&scene_);
    }
    void TearDown() override
    {
        qk_InstallSceneSeams(nullptr);
        testsupport::RemovePlayer(&player_);
    }
    template <class T> T Entry(int slot) { return VN_API_ENTRY(T, vn_GetApiTable(), slot); }
    scenetest::FakePlayer player_;
    CSceneMgr scene_{false};
    vn_Object object_{&scene_};
};
} // namespace

TEST_F(ApiObjectsTest, RecordsReadAndWritten)
{
    vn_Quaternion q{0.1f, 0.2f, 0.3f, 0.9f}, back{};
    EXPECT_TRUE(Entry<vn_PFN_SetObjectQuaternion>(VN_SLOT_SetObjectQuaternion)(&object_, &q));
    EXPECT_TRUE(Entry<vn_PFN_GetObjectQuaternion>(VN_SLOT_GetObjectQuaternion)(&object_, &back));
    EXPECT_EQ(std::memcmp(&q, &back, sizeof q), 0);
    vn_Vector3 offset{1, -2, 3}, got{};
    EXPECT_TRUE(Entry<vn_PFN_SetObjectAxisOffset>(VN_SLOT_SetObjectAxisOffset)(&object_, &offset));
    EXPECT_TRUE(Entry<vn_PFN_GetObjectAxisOffset>(VN_SLOT_GetObjectAxisOffset)(&object_, &got));
    EXPECT_EQ(got.y, -2.0f);
    EXPECT_FALSE(Entry<vn_PFN_GetObjectAnimatedMatrixFlag>(VN_SLOT_GetObjectAnimatedMatrixFlag)(&object_));
    EXPECT_TRUE(
        Entry<vn_PFN_SetObjectAnimatedMatrixFlag>(VN_SLOT_SetObjectAnimatedMatrixFlag)(&object_, true));
    EXPECT_TRUE(Entry<vn_PFN_GetObjectAnimatedMatrixFlag>(VN_SLOT_GetObjectAnimatedMatrixFlag)(&object_));
    EXPECT_EQ(object_.flags2 & 1u, 1u);
    // Null handles and outputs fail without effect.
    EXPECT_FALSE(Entry<vn_PFN_GetObjectQuaternion>(VN_SLOT_GetObjectQuaternion)(nullptr, &back));
    EXPECT_FALSE(Entry<vn_PFN_GetObjectQuaternion>(VN_SLOT_GetObjectQuaternion)(&object_, nullptr));
    EXPECT_FALSE(Entry<vn_PFN_GetObjectAnimatedMatrixFlag>(VN_SLOT_GetObjectAnimatedMatrixFlag)(nullptr));
}

TEST_F(ApiObjectsTest, MatricesAndTheTransformCreatedOnDemand)
{
    auto transform = Entry<vn_PFN_GetObjectTransformMatrix>(VN_SLOT_GetObjectTransformMatrix);
    EXPECT_EQ(transform(&object_, true), nullptr); // no-create attaches nothing
    EXPECT_EQ(object_.physMatrix, nullptr);
    EXPECT_TRUE(Entry<vn_PFN_SetObjectOffset>(VN_SLOT_SetObjectOffset)(&object_, 4, 5, 6));
    vn_Matrix* m = transform(&object_, true);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m[3][0], 4.0f);
    EXPECT_EQ(m->m[0][0], 1.0f);
    vn_Matrix offset{}, got{};
    offset.m[0][0] = 2;
    EXPECT_FALSE(Entry<vn_PFN_GetObjectOffsetMatrix>(VN_SLOT_GetObjectOffsetMatrix)(&object_, &got));
    EXPECT_EQ(got.m[1][1], 1.0f); // the identity when there is none
    EXPECT_TRUE(Entry<vn_PFN_SetObjectOffsetMatrix>(VN_SLOT_SetObjectOffsetMatrix)(&object_, &offset));
    EXPECT_TRUE(Entry<vn_PFN_GetObjectOffsetMatrix>(VN_SLOT_GetObjectOffsetMatrix)(&object_, &got));
    EXPECT_EQ(got.m[0][0], 2.0f);
    EXPECT_TRUE(Entry<vn_PFN_SetObjectLocalMatrix>(VN_SLOT_SetObjectLocalMatrix)(&object_, &offset));
    EXPECT_EQ(Entry<vn_PFN_GetObjectLocalMatrix>(VN_SLOT_GetObjectLocalMatrix)(&object_)->m[0][0], 2.0f);
    testsupport::RemovePlayer(&player_); // these need a scene
    EXPECT_FALSE(Entry<vn_PFN_SetObjectLocalMatrix>(VN_SLOT_SetObjectLocalMatrix)(&object_, &offset));
    EXPECT_FALSE(Entry<vn_PFN_SetObjectOffsetMatrix>(VN_SLOT_SetObjectOffsetMatrix)(&object_, &offset));
}

TEST_F(ApiObjectsTest, BoundsPointsByKind)
{
    object_.basePoint = D3DXVECTOR3(1, 2, 3);
    object_.pivotOffset = D3DXVECTOR3(10, 0, 0);
    object_.boxMin = D3DXVECTOR3(-2, -4, 0);
    object_.boxMax = D3DXVECTOR3(2, 0, 8);
    object_.centre = D3DXVECTOR3(7, 7, 7);
    auto point = Entry<vn_PFN_GetObjectBoundsPoint>(VN_SLOT_GetObjectBoundsPoint);
    struct Case
    {
        int kind;
        bool ok;
        D3DXVECTOR3 expect;
    } cases[] = {
        {0, true, {1, 2, 3}},  {1, true, {1, 2, 3}}, {2, true, {11, 2, 3}},
        {3, true, {0, -2, 4}}, {4, true, {7, 7, 7}}, {9, true, {-1, -1, -1}},
    };
    for (const Case& c : cases)
    {
        vn_Vector3 out{-1, -1, -1};
        EXPECT_EQ(point(&object_, &out, c.kind), c.ok) << c.kind;
        EXPECT_EQ(D3DXVECTOR3(out.x, out.y, out.z), c.expect) << c.kind;
    }
    vn_Vector3 out;
    EXPECT_FALSE(point(nullptr, &out, 0));
    EXPECT_FALSE(point(&object_, nullptr, 0));
}
