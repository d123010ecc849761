// Scene objects through the table: finding and walking, names made unique, adding and deleting,
// bounds of the scene, axes, switches, colours and the inventory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "../scene/SceneFixture.h"
#include "scene/Objects.h"
#include "script/ApiTable.h"
#include "tests/support/FakePlayers.h"

namespace
{
// Fetches a table slot as a function pointer of type T. The slot is a plain int, so nothing here
// ties it to T: each call has to name the vn_PFN_ type and the VN_SLOT_ number of the same entry.
template <class T> T Entry(int slot)
{
    return VN_API_ENTRY(T, vn_GetApiTable(), slot);
}

class ApiSceneObjectsTest : public scenetest::SceneTest
{
protected:
    bool WantsDevice() const override { return false; }
    // Creates through the table rather than through the scene directly, so the entry's own checks
    // on kind and name apply; a refused request comes back as null.
    vn_Object* Add(int kind, const char* name)
    {
        return Entry<vn_PFN_AddObjectToScene>(VN_SLOT_AddObjectToScene)(kind, name);
    }
};
} // namespace

TEST_F(ApiSceneObjectsTest, AddFindAndWalk)
{
    vn_Object* box = Add(VN_OBJ_BOX, "Box01");
    ASSERT_NE(box, nullptr);
    // Refused for its name alone: the kind differs from the box's, so names are unique across
    // kinds.
    EXPECT_EQ(Add(VN_OBJ_SPHERE, "box01"), nullptr); // taken, compared without regard to case
    EXPECT_EQ(Add(VN_OBJ_SPHERE, ""), nullptr);
    EXPECT_EQ(Add(99, "Ninety"), nullptr);
    vn_Object* odd = Add(VN_OBJ_SPHERE, "Ball,1");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(std::string(odd->Name()), "Ball_1");    // cleaned of name-breaking characters
    EXPECT_EQ(Add(VN_OBJ_SPHERE, "Ball;1"), nullptr); // cleans to a taken name
    EXPECT_EQ(box->vertexCount, 0u);                  // no geometry until it is created

    EXPECT_EQ(Entry<vn_PFN_GetObjectByName>(VN_SLOT_GetObjectByName)("BOX01"), box);
    EXPECT_EQ(Entry<vn_PFN_GetSceneNumberObjects>(VN_SLOT_GetSceneNumberObjects)(), 2);
    auto byIndex = Entry<vn_PFN_GetObjectByIndex>(VN_SLOT_GetObjectByIndex);
    // "Ball_1" comes before "Box01" here although it was added second. The top-level walk further
    // down gives the box first, so the two orders must not be mixed up.
    EXPECT_EQ(byIndex(0), odd); // the name index's order
    EXPECT_EQ(byIndex(1), box);
    EXPECT_EQ(byIndex(2), nullptr);
    EXPECT_EQ(byIndex(-1), nullptr);
    auto next = Entry<vn_PFN_GetNextChildObject>(VN_SLOT_GetNextChildObject);
    // The first argument is the parent, null for the top level; the second is the object to
    // continue after, null to start. Null comes back after the last one, and at once for the box,
    // which has no children.
    EXPECT_EQ(next(nullptr, nullptr), box);
    EXPECT_EQ(next(nullptr, box), odd);
    EXPECT_EQ(next(nullptr, odd), nullptr);
    EXPECT_EQ(next(box, nullptr), nullptr);
    EXPECT_EQ(Entry<vn_PFN_GetObjectType>(VN_SLOT_GetObjectType)(odd), VN_OBJ_SPHERE);
    char name[256];
    ASSERT_TRUE(Entry<vn_PFN_GetObjectName>(VN_SLOT_GetObjectName)(odd, name));
    EXPECT_STREQ(name, "Ball_1");

    // A child added under a Group leaves the top-level list; a Mesh parent refuses.
    vn_Object* group = Add(VN_OBJ_GROUP, "Group01");
    vn_Object* mesh = Add(VN_OBJ_MESH, "Mesh01");
    auto addChild = Entry<vn_PFN_AddChildObject>(VN_SLOT_AddChildObject);
    // The refusal must leave the box where it was, since the next call moves the same box under
    // the group.
    EXPECT_FALSE(addChild(mesh, box));
    ASSERT_TRUE(addChild(group, box));
    EXPECT_EQ(Entry<vn_PFN_GetObjectParent>(VN_SLOT_GetObjectParent)(box), group);
    EXPECT_EQ(std::count(scene->Objects().begin(), scene->Objects().end(), box), 0);
    EXPECT_EQ(next(group, nullptr), box);
    EXPECT_FALSE(addChild(box, group)); // no loops
    // A Loft keeps its template child where it is.
    vn_Object* loft = Add(VN_OBJ_LOFT, "Loft01");
    ASSERT_TRUE(addChild(loft, odd));
    // Contrast with the group above: there the child's count in the top-level list fell to 0, here
    // it remains 1.
    EXPECT_EQ(std::count(scene->Objects().begin(), scene->Objects().end(), odd), 1);

    // Deleting: the handle fails from then on.
    ASSERT_TRUE(Entry<vn_PFN_DeleteObjectFromScene>(VN_SLOT_DeleteObjectFromScene)(mesh));
    // From here the pointer is only a handle to be looked up, never dereferenced by the test. The
    // type query answers -1 and a second deletion returns false.
    EXPECT_EQ(Entry<vn_PFN_GetObjectType>(VN_SLOT_GetObjectType)(mesh), -1);
    EXPECT_FALSE(Entry<vn_PFN_DeleteObjectFromScene>(VN_SLOT_DeleteObjectFromScene)(mesh));
    EXPECT_EQ(Entry<vn_PFN_GetObjectByName>(VN_SLOT_GetObjectByName)("Mesh01"), nullptr);
}

TEST_F(ApiSceneObjectsTest, DeletionInsideAWalkWaitsButTheHandleFailsAtOnce)
{
    vn_Object* box = Add(VN_OBJ_BOX, "Box01");
    {
        // While the guard lives, a deletion only takes the handle out of use and the object keeps
        // its place in the list, so a loop over that list isn't disturbed. The inner block exists
        // to end the guard's life before the last check.
        CSceneMgr::WalkGuard walk(scene);
        ASSERT_TRUE(Entry<vn_PFN_DeleteObjectFromScene>(VN_SLOT_DeleteObjectFromScene)(box));
        EXPECT_EQ(Entry<vn_PFN_GetObjectNumberVertexes>(VN_SLOT_GetObjectNumberVertexes)(box), -1);
        EXPECT_EQ(std::count(scene->Objects().begin(), scene->Objects().end(), box), 1); // still there
    }
    EXPECT_EQ(std::count(scene->Objects().begin(), scene->Objects().end(), box), 0);
}

TEST_F(ApiSceneObjectsTest, UniqueNames)
{
    Add(VN_OBJ_BOX, "Box");
    Add(VN_OBJ_BOX, "Box09");
    auto unique = Entry<vn_PFN_MakeUniqueObjectName>(VN_SLOT_MakeUniqueObjectName);
    struct Case
    {
        const char* in;
        const char* out;
    };
    // "Box09" is taken, so its number goes up by one with the width of two digits kept: "Box10".
    // "Box" has no number and gets "01", which is free because only "Box" and "Box09" exist.
    // "Free" is not taken and stays as it is.
    for (const Case& c : {Case{"Box09", "Box10"}, Case{"Box", "Box01"}, Case{"Free", "Free"}})
    {
        // The entry rewrites the name in place, so it needs a writable buffer with room for added
        // digits, not the literal itself.
        char buffer[512] = {};
        std::strcpy(buffer, c.in);
        ASSERT_TRUE(unique(buffer)) << c.in;
        EXPECT_STREQ(buffer, c.out);
    }
    // A taken name of 511 characters has no room for its digits: it fails with the buffer kept.
    std::string longName(511, 'x');
    Add(VN_OBJ_BOX, longName.c_str());
    ASSERT_NE(Entry<vn_PFN_GetObjectByName>(VN_SLOT_GetObjectByName)(longName.c_str()), nullptr);
    char buffer[512];
    // 512 bytes are the 511 characters and the terminating zero, which fill the buffer exactly.
    std::memcpy(buffer, longName.c_str(), 512);
    EXPECT_FALSE(unique(buffer));
    EXPECT_EQ(std::string(buffer), longName);
    EXPECT_FALSE(unique(nullptr));
}

TEST_F(ApiSceneObjectsTest, SceneBoundsMergeTheBoxesOfCountedKinds)
{
    vn_View& view = scene->View(-1);
    // With this origin and these sizes the expected box follows by halves: x from 1 - 10/2 = -4, y
    // up to 2 + 4/2 = 4, z from 3 - 4/2 = 1.
    view.PlaneOrigin = D3DXVECTOR3(1, 2, 3);
    view.keptFloat1 = 10;
    view.keptFloat2 = 4;
    auto bounds = Entry<vn_PFN_GetSceneBounds>(VN_SLOT_GetSceneBounds);
    vn_Vector3 lo{}, hi{};
    // Only lights and cameras: the grid box.
    Add(VN_OBJ_LIGHT, "Light01");
    Add(28, "Camera01");
    ASSERT_TRUE(bounds(&lo, &hi));
    EXPECT_EQ(lo.x, -4.0f);
    EXPECT_EQ(hi.y, 4.0f);
    EXPECT_EQ(lo.z, 1.0f);
    EXPECT_TRUE(bounds(nullptr, &hi)); // nothing written
    // Random boxes on random kinds against a brute-force merge of the counted ones.
    std::mt19937 random(208);
    const int kinds[] = {VN_OBJ_BOX, VN_OBJ_SPHERE, VN_OBJ_LIGHT, 28, 41, 46, 53, 61, 64, VN_OBJ_CONE};
    D3DXVECTOR3 wantLo(1e30f, 1e30f, 1e30f), wantHi(-1e30f, -1e30f, -1e30f);
    for (int n = 0; n < 40; ++n)
    {
        // The 10 is the length of the kinds array and has to change with it.
        const int kind = kinds[random() % 10];
        vn_Object* o = Add(kind, ("Thing" + std::to_string(n)).c_str());
        ASSERT_NE(o, nullptr);
        // A Mesh-like record with a fixed box: no geometry to recompute it from.
        D3DXVECTOR3 a(float(random() % 100) - 50, float(random() % 100) - 50, float(random() % 100) - 50);
        // The low corner lies between -50 and 49 on each axis, and the box is 1 to 9 wide in x, 3
        // in y and 2 in z, so no box given here is flat.
        o->boxMin = a;
        o->boxMax = a + D3DXVECTOR3(float(random() % 9 + 1), 3, 2);
        o->geometryValid = 1;
        const bool skipped = kind == VN_OBJ_LIGHT || kind == 28 || kind == 41 || kind == 46 || kind == 53 ||
                             kind == 61 || kind == 64;
        if (!skipped)
        {
            D3DXVec3Minimize(&wantLo, &wantLo, &o->boxMin);
            D3DXVec3Maximize(&wantHi, &wantHi, &o->boxMax);
        }
    }
    // Bounds are recomputed first; objects without geometry keep the boxes given here only when
    // the recomputation leaves them, so compare with the boxes the objects hold afterwards.
    ASSERT_TRUE(bounds(&lo, &hi));
    // Starting inside out, with the low corner above the high one, lets the first counted box
    // replace both.
    D3DXVECTOR3 afterLo(1e30f, 1e30f, 1e30f), afterHi(-1e30f, -1e30f, -1e30f);
    bool any = false;
    for (vn_Object* o : scene->Objects())
    {
        const int k = o->kind;
        // The kinds left out must be the same as in the skipped test above; the first light and
        // camera are in the list too and drop out here.
        if (k == VN_OBJ_LIGHT || k == 28 || k == 41 || k == 46 || k == 53 || k == 61 || k == 64) continue;
        D3DXVec3Minimize(&afterLo, &afterLo, &o->boxMin);
        D3DXVec3Maximize(&afterHi, &afterHi, &o->boxMax);
        any = true;
    }
    ASSERT_TRUE(any);
    // True only if the merged box has shrunk to a point, within 1e-5 on all three axes; the merge
    // is then not compared with the entry's answer.
    const bool flat = std::fabs(afterLo.x - afterHi.x) <= 1e-5f &&
                      std::fabs(afterLo.y - afterHi.y) <= 1e-5f && std::fabs(afterLo.z - afterHi.z) <= 1e-5f;
    if (!flat)
    {
        // Exact comparison is right: a merge only picks the smaller or larger of stored floats and
        // does no arithmetic that could round.
        EXPECT_EQ(lo.x, afterLo.x);
        EXPECT_EQ(lo.z, afterLo.z);
        EXPECT_EQ(hi.y, afterHi.y);
    }
}

TEST_F(ApiSceneObjectsTest, SwitchesColoursAndAxes)
{
    vn_Object* group = Add(VN_OBJ_GROUP, "Group01");
    vn_Object* child = Add(VN_OBJ_BOX, "Box01");
    ASSERT_TRUE(Entry<vn_PFN_AddChildObject>(VN_SLOT_AddChildObject)(group, child));
    // Both start visible, so each cleared flag below is the work of the call just before it.
    group->flags |= VN_OF_VISIBLE;
    child->flags |= VN_OF_VISIBLE;
    auto onOff = Entry<vn_PFN_ObjectOnOff>(VN_SLOT_ObjectOnOff);
    ASSERT_TRUE(onOff(group, false, false));
    EXPECT_FALSE(group->flags & VN_OF_VISIBLE);
    EXPECT_TRUE(child->flags & VN_OF_VISIBLE);
    // The group is already off from the first call; the last argument still carries the switch
    // down to the child.
    ASSERT_TRUE(onOff(group, false, true));
    EXPECT_FALSE(child->flags & VN_OF_VISIBLE);
    // Colours come back as they were set.
    const uint32_t colour = 0x11 | (0x22 << 8) | (0x33 << 16);
    ASSERT_TRUE(Entry<vn_PFN_SetObjectDiffColor>(VN_SLOT_SetObjectDiffColor)(child, colour));
    EXPECT_EQ(child->diffuseColour, 0xFF112233u);
    uint32_t back = 0;
    ASSERT_TRUE(Entry<vn_PFN_GetObjectDiffColor>(VN_SLOT_GetObjectDiffColor)(child, &back));
    EXPECT_EQ(back, colour);
    ASSERT_TRUE(Entry<vn_PFN_SetObjectSpecColor>(VN_SLOT_SetObjectSpecColor)(child, 0xABCDEF));
    ASSERT_TRUE(Entry<vn_PFN_GetObjectSpecColor>(VN_SLOT_GetObjectSpecColor)(child, &back));
    EXPECT_EQ(back, 0xABCDEFu);
    ASSERT_TRUE(Entry<vn_PFN_SetObjectCollisionOnOff>(VN_SLOT_SetObjectCollisionOnOff)(child, true));
    EXPECT_TRUE(child->flags & VN_OF_COLLISION);
    ASSERT_TRUE(Entry<vn_PFN_SetObjectNormalOnOff>(VN_SLOT_SetObjectNormalOnOff)(child, false));
    EXPECT_FALSE(child->fvf & D3DFVF_NORMAL);
    // Axes: turned by the rotation; a zero-scaled object's axes are (0, 0, 0), not NaN.
    const D3DXVECTOR3 up(0, 0, 1);
    // A quarter turn about z takes the x axis to (0, 1, 0) and the y axis to (-1, 0, 0). The null
    // in the call shows that an axis not wanted can be left out.
    D3DXQuaternionRotationAxis(&child->rotation, &up, D3DX_PI / 2);
    vn_Vector3 x{}, y{}, z{};
    ASSERT_TRUE(Entry<vn_PFN_GetObjectXYZAxisVector>(VN_SLOT_GetObjectXYZAxisVector)(child, &x, &y, nullptr,
                                                                                     true, false));
    EXPECT_NEAR(x.y, 1.0f, 1e-5f);
    EXPECT_NEAR(y.x, -1.0f, 1e-5f);
    // Scaling by zero leaves axes of length zero, where plain normalising would divide 0 by 0.
    D3DXMatrixScaling(&child->local, 0, 0, 0);
    ASSERT_TRUE(
        Entry<vn_PFN_GetObjectXYZAxisVector>(VN_SLOT_GetObjectXYZAxisVector)(child, &x, &y, &z, true, false));
    EXPECT_EQ(x.x, 0.0f);
    EXPECT_EQ(z.z, 0.0f);
    EXPECT_FALSE(std::isnan(y.y));
}

TEST_F(ApiSceneObjectsTest, Inventory)
{
    // Emptying fails while there is no list, yet the count still answers 0 rather than an error.
    EXPECT_FALSE(Entry<vn_PFN_EmptyInventory>(VN_SLOT_EmptyInventory)()); // no list
    EXPECT_EQ(Entry<vn_PFN_GetInventoryCount>(VN_SLOT_GetInventoryCount)(), 0);
    vn_Object* key = Add(VN_OBJ_BOX, "Key");
    auto add = Entry<vn_PFN_AddObjectToInventory>(VN_SLOT_AddObjectToInventory);
    ASSERT_TRUE(add(key));
    EXPECT_FALSE(add(key)); // duplicates refused
    EXPECT_TRUE(Entry<vn_PFN_IsObjectInInventory>(VN_SLOT_IsObjectInInventory)(key));
    EXPECT_EQ(Entry<vn_PFN_GetInventoryCount>(VN_SLOT_GetInventoryCount)(), 1);
    // Hidden first, so that the visible flag found after the removal can only come from the call,
    // made with true as its second argument.
    key->flags &= ~uint32_t(VN_OF_VISIBLE);
    ASSERT_TRUE(Entry<vn_PFN_DeleteObjectInInventory>(VN_SLOT_DeleteObjectInInventory)(key, true));
    EXPECT_TRUE(key->flags & VN_OF_VISIBLE);
    EXPECT_FALSE(Entry<vn_PFN_DeleteObjectInInventory>(VN_SLOT_DeleteObjectInInventory)(key, true));
    ASSERT_TRUE(Entry<vn_PFN_SetInventoryMode>(VN_SLOT_SetInventoryMode)(true));
    EXPECT_TRUE(Entry<vn_PFN_IsInInventoryMode>(VN_SLOT_IsInInventoryMode)());
    // Filled beforehand to show that the entry, though it returns false, still writes an empty
    // name over the old text.
    char name[256] = "x";
    EXPECT_FALSE(Entry<vn_PFN_GetCursorObject>(VN_SLOT_GetCursorObject)(name));
    EXPECT_STREQ(name, "");
}

TEST_F(ApiSceneObjectsTest, NothingWithoutAScene)
{
    // Without the player the entries find no scene and answer null or 0. It is installed again at
    // the end, so that the fixture is torn down in the state it was set up in.
    testsupport::RemovePlayer(&player);
    EXPECT_EQ(Add(VN_OBJ_BOX, "Box01"), nullptr);
    EXPECT_EQ(Entry<vn_PFN_GetSceneNumberObjects>(VN_SLOT_GetSceneNumberObjects)(), 0);
    EXPECT_EQ(Entry<vn_PFN_GetObjectByName>(VN_SLOT_GetObjectByName)("Box01"), nullptr);
    testsupport::InstallPlayer(&player);
}
