// Shapes against an object's mesh, point tests, picking and the debug cross through the table, on
// a scene drawn by the real device (llvmpipe): a unit sphere at the origin seen from (0, -10, 0).
#include <gtest/gtest.h>

#include <functional>

#include "script/ApiTable.h"
#include "tests/scene/DrawFixture.h"
#include "tests/support/FakePlayers.h"

namespace
{
template <class T> T Entry(int slot)
{
    return VN_API_ENTRY(T, vn_GetApiTable(), slot);
}
#define ENTRY(name) Entry<vn_PFN_##name>(VN_SLOT_##name)

class ApiQueriesTest : public scenetest::DrawTest
{
protected:
    void SetUp() override
    {
        scenetest::DrawTest::SetUp();
        sphere = Outward(MakeSphere(1.0f, D3DXVECTOR3(0, 0, 0)));
    }
    // The fixture's faces turn counter-clockwise seen from outside; the contact tests take a
    // face's plane as D3DX makes it (clockwise from the front), so the shape queries get them
    // turned the other way: the planes face outwards.
    vn_Object* Outward(vn_Object* o)
    {
        o->LockIndices();
        for (uint32_t f = 0; f < o->faceCount; ++f)
        {
            uint32_t a, b, c;
            o->GetFaceIndices(f, &a, &b, &c);
            o->SetFaceIndices(f, a, c, b);
        }
        o->UnlockIndices(true);
        return o;
    }
    vn_Object* sphere = nullptr;
};

const vn_Vector3 kOrigin{0, 0, 0}, kFar{5, 0, 0}, kUp{0, 0, 1};
} // namespace

TEST_F(ApiQueriesTest, ShapesAgainstTheSphereAndTheNullObjectAnswers)
{
    int faces[8];
    vn_Vector3 points[8], normals[8];
    float depths[8];
    const vn_Vector3 below{0, 0, -3}, above{0, 0, 3}, side{3, 0, 0};
    const vn_Vector3 boxMin{0.5f, -0.5f, -0.5f}, boxMax{1.5f, 0.5f, 0.5f};
    const vn_Plane cut{0, 0, 1, -0.5f}; // z = 0.5
    const vn_Vector3 xAxis{1, 0, 0}, yAxis{0, 1, 0}, boxSize{1, 1, 1};
    const vn_Vector3 t0{-2, -2, 0.9f}, t1{2, -2, 0.9f}, t2{0, 2, 0.9f};
    // Each query near the sphere's surface meets it; moved away by 10 along x (or by the extra
    // matrix) it does not; a null object answers the entry's own value.
    struct Case
    {
        const char* name;
        std::function<int(vn_Object*, float dx)> call;
        int nullAnswer;
    };
    auto shift = [](const vn_Vector3& v, float dx) { return vn_Vector3{v.x + dx, v.y, v.z}; };
    const Case cases[] = {
        {"segment",
         [&](vn_Object* o, float dx)
         {
             const vn_Vector3 a = shift(below, dx), b = shift(above, dx);
             return ENTRY(IntersectSegmentObject)(o, &a, &b, faces, points, normals, 8, nullptr);
         },
         -1},
        {"line",
         [&](vn_Object* o, float dx)
         {
             const vn_Vector3 a = shift(kOrigin, dx), b = shift(kUp, dx);
             return ENTRY(IntersectLineObject)(o, &a, &b, faces, points, normals, 8, nullptr);
         },
         -1},
        {"sphere",
         [&](vn_Object* o, float dx)
         {
             const vn_Vector3 c{1.2f + dx, 0, 0};
             return ENTRY(IntersectSphereObject)(o, &c, 0.5f, faces, points, normals, depths, 8, nullptr,
                                                 false);
         },
         -1},
        {"plane",
         [&](vn_Object* o, float dx)
         {
             const vn_Plane p{cut.a, cut.b, cut.c, dx == 0 ? cut.d : 10.0f}; // z = -10: all above
             return ENTRY(IntersectPlaneObject)(o, &p, faces, points, normals, depths, 8, nullptr, false);
         },
         -1},
        {"aabb",
         [&](vn_Object* o, float dx)
         {
             const vn_Vector3 lo = shift(boxMin, dx), hi = shift(boxMax, dx);
             return ENTRY(IntersectAabbObject)(o, &lo, &hi, faces, points, normals, depths, 8, nullptr);
         },
         -1},
        {"capsule",
         [&](vn_Object* o, float dx)
         {
             const vn_Vector3 a = shift(side, dx), b{1.1f + dx, 0, 0};
             return ENTRY(IntersectCapsuleObject)(o, &a, &b, 0.3f, faces, points, normals, depths, 8, nullptr,
                                                  false);
         },
         -1},
        {"cylinder",
         [&](vn_Object* o, float dx)
         {
             const vn_Vector3 base{0.8f + dx, 0, -0.5f};
             return ENTRY(IntersectCylinderObject)(o, &base, 1.0f, 0.4f, &kUp, faces, points, normals, depths,
                                                   8, nullptr, false);
         },
         -1},
        {"cone",
         [&](vn_Object* o, float dx)
         {
             const vn_Vector3 base{0, 0, 0.7f};
             const vn_Vector3 b = shift(base, dx);
             return ENTRY(IntersectConeObject)(o, &b, 1.0f, 0.5f, &kUp, faces, points, normals, depths, 8,
                                               nullptr, false);
         },
         -1},
        {"box",
         [&](vn_Object* o, float dx)
         {
             const vn_Vector3 base{0.6f + dx, 0, -0.5f};
             return ENTRY(IntersectBoxObject)(o, &base, &xAxis, &yAxis, &boxSize, faces, points, normals,
                                              depths, 8, nullptr, false);
         },
         -1},
        {"triangle",
         [&](vn_Object* o, float dx)
         {
             const vn_Vector3 a = shift(t0, dx), b = shift(t1, dx), c = shift(t2, dx);
             return ENTRY(IntersectTriangleObject)(o, &a, &b, &c, points, 8);
         },
         0},
    };
    for (const Case& c : cases)
    {
        EXPECT_GT(c.call(sphere, 0.0f), 0) << c.name;
        EXPECT_EQ(c.call(sphere, 10.0f), 0) << c.name;
        EXPECT_EQ(c.call(nullptr, 0.0f), c.nullAnswer) << c.name;
    }
    // A segment clear of the mesh's vertices crosses the surface twice, each point on the sphere.
    const vn_Vector3 front{0.3f, -3, 0.2f}, back{0.3f, 3, 0.2f};
    const int n = ENTRY(IntersectSegmentObject)(sphere, &front, &back, faces, points, normals, 8, nullptr);
    ASSERT_EQ(n, 2);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(D3DXVec3Length(reinterpret_cast<const D3DXVECTOR3*>(&points[i])), 1.0f, 0.01f);
    // maxContacts 0 only tests: 1, nothing written.
    faces[0] = -7;
    EXPECT_EQ(ENTRY(IntersectSegmentObject)(sphere, &below, &above, faces, points, normals, 0, nullptr), 1);
    EXPECT_EQ(faces[0], -7);

    // The ray: the face nearest along it (either facing), at y = -1; the extra matrix moves the
    // object.
    const vn_Vector3 eye{0, -10, 0}, ahead{0, 1, 0};
    int face = -1;
    vn_Vector3 hit{}, normal{};
    ASSERT_TRUE(ENTRY(IntersectRayObject)(sphere, &eye, &ahead, &face, &hit, &normal, nullptr, false));
    EXPECT_NEAR(hit.y, -1.0f, 0.01f);
    EXPECT_GE(face, 0);
    D3DXMATRIX away;
    D3DXMatrixTranslation(&away, 10, 0, 0);
    EXPECT_FALSE(ENTRY(IntersectRayObject)(sphere, &eye, &ahead, &face, &hit, &normal,
                                           reinterpret_cast<const vn_Matrix*>(&away), false));
    EXPECT_FALSE(ENTRY(IntersectRayObject)(nullptr, &eye, &ahead, &face, &hit, &normal, nullptr, false));

    // Inside; in the box but outside the mesh; outside the box (undecided); the mesh moved by the
    // extra matrix (the box stays); no object.
    const vn_Vector3 corner{0.9f, 0.9f, 0};
    EXPECT_EQ(ENTRY(IsPointInObject)(sphere, &kOrigin, nullptr), 1);
    EXPECT_EQ(ENTRY(IsPointInObject)(sphere, &corner, nullptr), -1);
    EXPECT_EQ(ENTRY(IsPointInObject)(sphere, &kFar, nullptr), 0);
    const vn_Vector3 left{-0.8f, 0, 0};
    D3DXMATRIX nudge;
    D3DXMatrixTranslation(&nudge, 0.5f, 0, 0);
    EXPECT_EQ(ENTRY(IsPointInObject)(sphere, &left, nullptr), 1);
    EXPECT_EQ(ENTRY(IsPointInObject)(sphere, &left, reinterpret_cast<const vn_Matrix*>(&nudge)), -1);
    EXPECT_EQ(ENTRY(IsPointInObject)(nullptr, &kOrigin, nullptr), -1);
}

TEST_F(ApiQueriesTest, ADeletedObjectAnswersAsNull)
{
    vn_Object* other = MakeSphere(1.0f, D3DXVECTOR3(0, 0, 0));
    ASSERT_EQ(ENTRY(IsPointInObject)(other, &kOrigin, nullptr), 1);
    vn_Object* dead = other;
    scene->DeleteObject(&other, false);
    EXPECT_EQ(ENTRY(IsPointInObject)(dead, &kOrigin, nullptr), -1);
}

TEST_F(ApiQueriesTest, AnObjectsFacesAgainstAnothersMesh)
{
    vn_Object* near = Outward(MakeSphere(1.0f, D3DXVECTOR3(1.5f, 0, 0)));
    vn_Object* far = Outward(MakeSphere(1.0f, D3DXVECTOR3(6, 0, 0)));
    vn_Vector3 points[8];
    for (vn_Vector3& p : points)
        p = {-99, -99, -99};
    // Many faces of the two spheres meet: the points stop at the maximum.
    EXPECT_EQ(ENTRY(IntersectObjectMeshes)(sphere, near, points, 3), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(points[i].x, 0.75f, 0.3f) << i; // on the circle where the surfaces cross
    EXPECT_EQ(points[3].x, -99.0f);
    EXPECT_EQ(ENTRY(IntersectObjectMeshes)(sphere, near, nullptr, 0), 1); // the overlap test
    EXPECT_EQ(ENTRY(IntersectObjectMeshes)(sphere, far, points, 8), 0);
    EXPECT_EQ(ENTRY(IntersectObjectMeshes)(sphere, nullptr, points, 8), 0);
    EXPECT_EQ(ENTRY(IntersectObjectMeshes)(nullptr, near, points, 8), 0);
}

TEST_F(ApiQueriesTest, TwoObjectsCollideThroughTheScenesTest)
{
    vn_Object* near = MakeSphere(1.0f, D3DXVECTOR3(1.5f, 0, 0));
    vn_Object* far = MakeSphere(1.0f, D3DXVECTOR3(6, 0, 0));
    for (vn_Object* o : {sphere, near, far})
        o->collisionShape = VN_SHAPE_SPHERE;
    EXPECT_TRUE(ENTRY(ObjectIntersectObject)(sphere, near));
    EXPECT_FALSE(ENTRY(ObjectIntersectObject)(sphere, far));
    EXPECT_FALSE(ENTRY(ObjectIntersectObject)(sphere, nullptr));
    // Shapes that no pair test covers answer true where the boxes meet, false where they do not.
    near->collisionShape = far->collisionShape = 9;
    EXPECT_TRUE(ENTRY(ObjectIntersectObject)(sphere, near));
    EXPECT_FALSE(ENTRY(ObjectIntersectObject)(sphere, far));
    near->collisionShape = VN_SHAPE_SPHERE;
    testsupport::RemovePlayer(&player); // no scene: false
    EXPECT_FALSE(ENTRY(ObjectIntersectObject)(sphere, near));
    testsupport::InstallPlayer(&player);
}

TEST_F(ApiQueriesTest, PickingAtAWindowPointAndStraightDown)
{
    EXPECT_EQ(ENTRY(PickObjectAtPoint)(320, 240), sphere);
    EXPECT_EQ(ENTRY(PickObjectAtPoint)(5, 5), nullptr);

    // A ground square in z = -2 (both windings), its faces of attribute 3: the point above it finds
    // it and the point below on it; the sphere, not a ground object, is passed over.
    const D3DXVECTOR3 n(0, 0, 1);
    vn_Object* ground = MakeMesh({{-4, -4, -2}, {4, -4, -2}, {4, 4, -2}, {-4, 4, -2}}, {n, n, n, n},
                                 {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
    ground->flags |= VN_OF_GROUND;
    ASSERT_TRUE(ground->LockFaceAttributes());
    for (uint32_t f = 0; f < ground->faceCount; ++f)
        ground->SetFaceAttribute(f, 3);
    ground->UnlockFaceAttributes();
    const vn_Vector3 above{1, 2, 5};
    vn_Vector3 hit{};
    int face = -1;
    uint32_t attribute = 0;
    EXPECT_EQ(ENTRY(GetObjectOverInfo)(&above, &hit, &face, &attribute), ground);
    EXPECT_NEAR(hit.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.y, 2.0f, 1e-4f);
    EXPECT_NEAR(hit.z, -2.0f, 1e-4f);
    EXPECT_GE(face, 0);
    EXPECT_EQ(attribute, 3u);
    EXPECT_EQ(ENTRY(GetObjectOverInfo)(&above, nullptr, nullptr, nullptr), ground); // outputs optional
    const vn_Vector3 outside{20, 0, 5};
    EXPECT_EQ(ENTRY(GetObjectOverInfo)(&outside, &hit, &face, &attribute), nullptr);
    EXPECT_EQ(ENTRY(GetObjectOverInfo)(nullptr, &hit, &face, &attribute), nullptr);
    EXPECT_FALSE(scene->groundRayPick); // the mode is the scene's own again
    // The window pick still sees the sphere.
    EXPECT_EQ(ENTRY(PickObjectAtPoint)(320, 240), sphere);
}

TEST_F(ApiQueriesTest, TheDebugCrossDrawsInTheInterfacesColour)
{
    EXPECT_FALSE(ENTRY(DrawDebugPoint)(nullptr, 12, 0x0000FF));
    sphere->flags &= ~VN_OF_VISIBLE;
    Clear();
    const vn_Vector3 at{0, 0, 0};
    ASSERT_TRUE(ENTRY(DrawDebugPoint)(&at, 60, 0x0000FF)); // red as 0x00BBGGRR
    const std::vector<D3DCOLOR> pixels = Pixels();
    int red = 0, other = 0;
    for (D3DCOLOR p : pixels)
    {
        if (scenetest::ColourNear(p, 0xFF0000, 8))
            ++red;
        else if (p != 0)
            ++other;
    }
    EXPECT_GT(red, 20);
    EXPECT_EQ(other, 0);
}
