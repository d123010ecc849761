// Conform: rays along the chosen axis onto the target, misses kept, offsets, the users link, the
// targets refused, and the rebuild's Conform pass with the target's change rebuilding its user.
#include <cmath>

#include "alterations/Conform.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"
#include "tests/alterations/AlterationMesh.h"

using namespace alttest;

namespace
{
class ConformTest : public AlterationMeshTest
{
protected:
    // A target of one or more horizontal squares (x, y in -1..3) at the heights given.
    vn_Object* Floors(const char* name, std::vector<float> heights, float tiltX = 0.0f)
    {
        std::vector<D3DXVECTOR3> p;
        std::vector<uint32_t> f;
        for (float z : heights)
        {
            const uint32_t b = uint32_t(p.size());
            for (const auto& [x, y] : {std::pair{-1.0f, -1.0f}, {3.0f, -1.0f}, {3.0f, 3.0f}, {-1.0f, 3.0f}})
                p.emplace_back(x, y, z + tiltX * x);
            f.insert(f.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        vn_Object* o = MakeMesh(p, f);
        o->SetName(name);
        return o;
    }
    bool Conform(vn_Object* o, const char* target, int direction = 2, float offset = 0.0f, bool swap = true)
    {
        return Run(o, VN_ALT_CONFORM,
                   [&](vn_ParamList& p)
                   {
                       p.GetItem(1)->SetFromText(target, 1.0f);
                       p.GetItem(2)->value.i = direction;
                       p.GetItem(3)->value.f = offset;
                       p.GetItem(4)->value.b = swap;
                   });
    }
};
} // namespace

TEST_F(ConformTest, VerticesLandOnATiltedPlaneAndMissesStay)
{
    Floors("Ramp", {2.0f}, 0.5f);  // z = 2 + x / 2
    vn_Object* o = MakeGrid(4, 4); // x, y in 0..4 at z = 0
    ASSERT_TRUE(Conform(o, "Ramp", 2, 0.25f));
    const Mesh m = Read(o);
    for (const D3DXVECTOR3& p : m.positions)
    {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        if (p.x <= 3.0f && p.y <= 3.0f)
            EXPECT_NEAR(p.z, 2.0f + 0.5f * p.x + 0.25f, 1e-5f) << "on the plane, raised by the offset";
        else
            EXPECT_EQ(p.z, 0.0f) << "both rays miss: the vertex stays";
    }
    // The normals follow the moved faces (average of the tilted faces: (-0.5, 0, 1) normalised).
    EXPECT_NEAR(m.normals[0].x, -0.4472136f, 1e-4f);
    EXPECT_NEAR(m.normals[0].z, 0.8944272f, 1e-4f);
}

TEST_F(ConformTest, DirectionOrderOffsetSenseAndAxis)
{
    Floors("Floors", {-2.0f, 3.0f});
    struct Case
    {
        int direction;
        bool swap;
        float offset, expect;
    };
    // Swapped (the default) tries the negative direction first; the offset adds in +z either way.
    const Case cases[] = {{2, true, 0.0f, -2.0f},  {2, false, 0.0f, 3.0f}, {2, true, 1.0f, -1.0f},
                          {2, false, -1.0f, 2.0f}, {7, true, 0.0f, -2.0f}, {-1, false, 0.0f, 3.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " swap " << c.swap);
        vn_Object* o = MakeGrid(1, 1);
        ASSERT_TRUE(Conform(o, "Floors", c.direction, c.offset, c.swap));
        for (const D3DXVECTOR3& p : Positions(o))
            EXPECT_NEAR(p.z, c.expect, 1e-5f);
    }
    // Along X onto a wall at x = 5: only x moves.
    vn_Object* wall = MakeMesh({{5, -9, -9}, {5, 9, -9}, {5, 9, 9}, {5, -9, 9}}, {0, 1, 2, 0, 2, 3});
    wall->SetName("Wall");
    vn_Object* o = MakeGrid(1, 1);
    const std::vector<D3DXVECTOR3> before = Positions(o);
    ASSERT_TRUE(Conform(o, "Wall", 0));
    const std::vector<D3DXVECTOR3> after = Positions(o);
    for (size_t i = 0; i < after.size(); ++i)
    {
        EXPECT_FLOAT_EQ(after[i].x, 5.0f);
        EXPECT_EQ(after[i].y, before[i].y);
    }
}

TEST_F(ConformTest, OnlyTheSelectedVerticesMove)
{
    Floors("Floor", {1.0f});
    vn_Object* o = MakeGrid(2, 1); // vertices 0..5
    Select(o, VN_SEL_VERTEX, {4, 1, 1, -3, 40});
    ASSERT_TRUE(Conform(o, "Floor"));
    const std::vector<D3DXVECTOR3> p = Positions(o);
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_EQ(p[i].z, i == 1 || i == 4 ? 1.0f : 0.0f) << i;
}

TEST_F(ConformTest, RefusedTargetsAndTheUsersLink)
{
    vn_Object* target = Floors("Floor", {1.0f});
    vn_Object* o = MakeGrid(1, 1);
    o->SetName("Sheet");
    EXPECT_FALSE(Conform(o, "")) << "no target named";
    EXPECT_FALSE(Conform(o, "Nothing Of That Name"));
    EXPECT_FALSE(Conform(o, "Sheet")) << "itself";
    EXPECT_FALSE(Run(o, VN_ALT_CONFORM,
                     [](vn_ParamList& p)
                     {
                         p.GetItem(0)->value.b = 0;
                         p.GetItem(1)->SetFromText("Floor", 1.0f);
                     }))
        << "switched off";
    EXPECT_TRUE(target->users.empty());
    target->rebuilding = 1;
    EXPECT_FALSE(Conform(o, "Floor")) << "a target in the middle of its build";
    target->rebuilding = 0;
    for (const D3DXVECTOR3& p : Positions(o))
        EXPECT_EQ(p.z, 0.0f);
    // An ancestor is refused.
    vn_Object* child = MakeGrid(1, 1);
    ASSERT_TRUE(target->AddChild(child, true, true, false, -1));
    EXPECT_FALSE(Conform(child, "Floor"));
    // Twice: one link.
    ASSERT_TRUE(Conform(o, "Floor"));
    ASSERT_TRUE(Conform(o, "Floor"));
    EXPECT_EQ(std::count(target->users.begin(), target->users.end(), o), 1);
    // Deleting the user takes it out of the target's list; deleting a target out of its users'.
    vn_Object* slot = o;
    scene->DeleteObject(&slot, false);
    EXPECT_EQ(std::count(target->users.begin(), target->users.end(), o), 0);
    vn_Object* other = MakeGrid(1, 1);
    ASSERT_TRUE(Conform(other, "Floor"));
    ASSERT_EQ(other->NamedSources().size(), 1u);
    slot = target;
    scene->DeleteObject(&slot, false);
    EXPECT_TRUE(other->NamedSources().empty());
}

TEST_F(ConformTest, ATargetWithoutGeometryIsBuiltWhileLoadingAndTheBuildRecordsKept)
{
    vn_Object* sphere = scene->CreateObject(VN_OBJ_SPHERE, true);
    sphere->SetName("Ball");
    ASSERT_FALSE(sphere->HasStore());
    vn_Object* bone = scene->CreateObject(VN_OBJ_NULL_OBJECT, true);
    bone->SetName("Hip");
    vn_Object* plane = scene->CreateObject(VN_OBJ_PLANE, true);
    SetBool(plane, 4, false); // one-sided
    SetInt(plane, 2, 10);
    SetInt(plane, 3, 10);
    plane->NewAlteration(VN_ALT_CONFORM, nullptr, false)->params.GetItem(1)->SetFromText("Ball", 1.0f);
    // Recorded by the walk for the end of the plane's build, which runs after the Conform pass
    // has built the target (a rebuild of its own).
    vn_Alteration* skin = plane->NewAlteration(VN_ALT_ADD_BONE, nullptr, false);
    skin->params.GetItem(0)->value.b = 1;
    qk_SetString(&skin->params.GetItem(1)->text, "Hip");
    skin->params.GetItem(5)->value.f = 10.0f;
    scene->loading = 1;
    EXPECT_TRUE(plane->RebuildGeometry());
    scene->loading = 0;
    EXPECT_TRUE(sphere->HasStore());
    EXPECT_TRUE(plane->skin) << "the target's build leaves the plane's bone record to its bone pass";
    // The plane's vertices over the ball land on it.
    int landed = 0;
    for (const D3DXVECTOR3& p : Positions(plane))
        if (std::abs(p.z) > 0.5f)
        {
            EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 3.0f, 0.2f) << p.x << ", " << p.y;
            ++landed;
        }
    EXPECT_GT(landed, 0);
}

TEST_F(ConformTest, TheRebuildConformsAndTheTargetsChangeRebuildsItsUser)
{
    vn_Object* sphere = scene->CreateObject(VN_OBJ_SPHERE, true);
    sphere->SetName("Ball");
    sphere->RebuildGeometry();
    vn_Object* plane = scene->CreateObject(VN_OBJ_PLANE, true);
    SetBool(plane, 4, false); // one-sided
    SetInt(plane, 2, 10);
    SetInt(plane, 3, 10);
    vn_Alteration* a = plane->NewAlteration(VN_ALT_CONFORM, nullptr, false);
    a->params.GetItem(1)->SetFromText("Ball", 1.0f);
    vn_Alteration* lift = plane->NewAlteration(VN_ALT_MOVE, nullptr, false);
    lift->params.GetItem(3)->value.f = 0.5f; // after the Conform: it runs again in the pass
    auto check = [&](float radius)
    {
        int landed = 0;
        for (const D3DXVECTOR3& p : Positions(plane))
        {
            const float r = std::sqrt(p.x * p.x + p.y * p.y);
            if (r < radius * 0.9f)
            {
                // The ray left from the walk's Move; the Move after the Conform lifts the hit.
                const float z = p.z - 0.5f;
                EXPECT_NEAR(std::sqrt(r * r + z * z), radius, 0.2f) << p.x << ", " << p.y;
                EXPECT_LT(z, 0.0f);
                ++landed;
            }
            else if (r > radius * 1.01f)
            {
                EXPECT_NEAR(p.z, 1.0f, 1e-5f) << "missed: only the two Moves";
            }
        }
        return landed;
    };
    ASSERT_TRUE(plane->RebuildGeometry());
    EXPECT_GT(check(3.0f), 20);
    EXPECT_EQ(std::count(sphere->users.begin(), sphere->users.end(), plane), 1);
    // A smaller ball: rebuilding it rebuilds the plane.
    Set(sphere, 0, 2.0f);
    ASSERT_TRUE(sphere->RebuildGeometry());
    EXPECT_GT(check(2.0f), 10);
}

TEST_F(ConformTest, ObjectsConformingToEachOtherEndTheirRebuilds)
{
    vn_Object* a = scene->CreateObject(VN_OBJ_PLANE, true);
    vn_Object* b = scene->CreateObject(VN_OBJ_PLANE, true);
    a->SetName("A");
    b->SetName("B");
    a->NewAlteration(VN_ALT_CONFORM, nullptr, false)->params.GetItem(1)->SetFromText("B", 1.0f);
    b->NewAlteration(VN_ALT_CONFORM, nullptr, false)->params.GetItem(1)->SetFromText("A", 1.0f);
    EXPECT_TRUE(b->RebuildGeometry());
    EXPECT_TRUE(a->RebuildGeometry());
    EXPECT_TRUE(b->RebuildGeometry());
    ExpectSane(Read(a));
    ExpectSane(Read(b));
}
