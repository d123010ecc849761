// The geometric tests through the table: each entry beside a direct call of the collision test
// it stands for, with the same random arguments, and the entries with rules of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "collision/BoxBox.h"
#include "collision/Collision.h"
#include "collision/Cone.h"
#include "collision/CylinderCylinder.h"
#include "collision/LinearSolids.h"
#include "collision/LinearTests.h"
#include "collision/Proximity.h"
#include "collision/SphereContacts.h"
#include "script/ApiTable.h"

namespace
{
// The cast to T is taken on trust, which the linear solids test uses on purpose: it calls the ray
// and segment slots through the line entries' types.
template <class T> T Entry(int slot)
{
    return VN_API_ENTRY(T, vn_GetApiTable(), slot);
}

// Each test makes its own Random with the same fixed seed, so its cases repeat from run to run and
// do not depend on which tests ran before. Adding or moving a draw changes every case after it.
struct Random
{
    std::mt19937 engine{0x7130};
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); }
    vn_Vector3 Point(float extent = 5)
    {
        // The braces guarantee that x, y and z are drawn in that order; arguments in a plain
        // function call could be evaluated in any order.
        return {Uniform(-extent, extent), Uniform(-extent, extent), Uniform(-extent, extent)};
    }
};
// Hands a vector to the collision functions as an array of floats, which relies on y and z
// following x directly. F(want[0]) also lets a function fill several vectors of an array in a row.
const float* F(const vn_Vector3& v)
{
    return &v.x;
}
float* F(vn_Vector3& v)
{
    return &v.x;
}
// Compares bit for bit, with no tolerance, because both sides should run the same calculation. n
// is the number of points returned: a miss compares nothing and passes, so the callers check first
// that both counts agree.
bool SameVectors(const vn_Vector3* a, const vn_Vector3* b, int n)
{
    return n <= 0 || std::memcmp(a, b, sizeof(vn_Vector3) * size_t(n)) == 0;
}
} // namespace

TEST(ApiGeometry, LinearSolidsTakeTheirArgumentsInTheTestsOrder)
{
    Random r;
    struct Kind
    {
        int kind, cylinder, capsule, cone, box;
    };
    // The kinds 0, 1 and 2 are line, ray and segment, the codes the direct calls take. The three
    // entries of a column must share one signature, since all are called through the line entry's
    // type.
    const Kind kinds[] = {
        {0, VN_SLOT_IntersectLineCylinder, VN_SLOT_IntersectLineCapsule, VN_SLOT_IntersectLineCone,
         VN_SLOT_IntersectLineBox},
        {1, VN_SLOT_IntersectRayCylinder, VN_SLOT_IntersectRayCapsule, VN_SLOT_IntersectRayCone,
         VN_SLOT_IntersectRayBox},
        {2, VN_SLOT_IntersectSegmentCylinder, VN_SLOT_IntersectSegmentCapsule, VN_SLOT_IntersectSegmentCone,
         VN_SLOT_IntersectSegmentBox},
    };
    int hits = 0;
    for (int n = 0; n < 300; ++n)
    {
        // The solids are placed within 2 of the origin on each axis while the line's points range
        // over 5, so that many lines cross them.
        const vn_Vector3 p0 = r.Point(), p1 = r.Point(), base = r.Point(2), axis = r.Point(1), b = r.Point(2);
        const float length = r.Uniform(0.5f, 4), radius = r.Uniform(0.2f, 3);
        for (const Kind& k : kinds)
        {
            vn_Vector3 got[2] = {}, want[2] = {};
            // Lines and segments are given by two points; for a ray p1 is not a second point, so
            // the flag is false.
            const bool twoPoint = k.kind != 1;
            // Cylinder: (base, axis, radius, length) from the entry's 3rd, 6th, 5th and 4th.
            int a =
                Entry<vn_PFN_IntersectLineCylinder>(k.cylinder)(&p0, &p1, &base, length, radius, &axis, got);
            // The entry takes length, radius, axis, but the test wants axis, radius, length.
            // Length and radius are both floats, so a swap would compile and show up only as a
            // different answer here.
            int w = IntersectLinearCylinder(k.kind, F(p0), F(p1), twoPoint, 0, true, F(base), F(axis), radius,
                                            length, false, F(want[0]));
            ASSERT_EQ(a, w) << "cylinder kind " << k.kind;
            EXPECT_TRUE(SameVectors(got, want, a));
            // Counts the points of the cylinder calls only, over 900 calls in all.
            hits += a;
            a = Entry<vn_PFN_IntersectLineCapsule>(k.capsule)(&p0, &p1, &base, &b, radius, got);
            // A capsule goes through the cylinder's test: the flag that was true is now false, the
            // point b takes the place of the axis, and the length is 0.
            w = IntersectLinearCylinder(k.kind, F(p0), F(p1), twoPoint, 0, false, F(base), F(b), radius, 0,
                                        false, F(want[0]));
            ASSERT_EQ(a, w) << "capsule kind " << k.kind;
            EXPECT_TRUE(SameVectors(got, want, a));
            a = Entry<vn_PFN_IntersectLineCone>(k.cone)(&p0, &p1, &base, length, radius, &axis, got);
            // Unlike the cylinder's, the cone's test keeps the entry's order of length, radius,
            // axis.
            w = IntersectLinearCone(k.kind, F(p0), F(p1), twoPoint, 0, F(base), length, radius, F(axis),
                                    false, F(want[0]));
            ASSERT_EQ(a, w) << "cone kind " << k.kind;
            EXPECT_TRUE(SameVectors(got, want, a));
            // The random axis is neither of unit length nor square to x. That is fine here,
            // because both sides get the same box and only their agreement is checked.
            const vn_Vector3 x{1, 0, 0}, size{length, radius, length};
            a = Entry<vn_PFN_IntersectLineBox>(k.box)(&p0, &p1, &base, &x, &axis, &size, got);
            w = IntersectLinearBox(k.kind, F(p0), F(p1), twoPoint, 0, F(base), F(x), F(axis), F(size), false,
                                   F(want[0]));
            ASSERT_EQ(a, w) << "box kind " << k.kind;
            EXPECT_TRUE(SameVectors(got, want, a));
        }
    }
    // Without this floor the loop could pass on misses alone, comparing zeros with zeros.
    EXPECT_GT(hits, 50); // the cases cross the solids often enough to mean something
}

TEST(ApiGeometry, PassThroughEntriesAnswerAsTheirTests)
{
    Random r;
    for (int n = 0; n < 300; ++n)
    {
        const vn_Vector3 c1 = r.Point(2), c2 = r.Point(2), a1 = r.Point(1), a2 = r.Point(1);
        const float h1 = r.Uniform(0.5f, 3), h2 = r.Uniform(0.5f, 3), r1 = r.Uniform(0.2f, 2),
                    r2 = r.Uniform(0.2f, 2);
        // The buffers are shared by all the calls below and may still hold an earlier result, so
        // points and normals are compared only as far as the count just returned.
        vn_Vector3 got[16] = {}, want[16] = {}, gotNormal{}, wantNormal{};
        float gotDepth = 0, wantDepth = 0;
        int a = Entry<vn_PFN_IntersectCylinderCylinder>(VN_SLOT_IntersectCylinderCylinder)(
            &c1, h1, r1, &a1, &c2, h2, r2, &a2, got, &gotDepth, &gotNormal);
        int w = IntersectCylinderCylinder(F(c1), h1, r1, F(a1), F(c2), h2, r2, F(a2), F(want[0]), &wantDepth,
                                          F(wantNormal));
        ASSERT_EQ(a, w);
        // Compared even on a miss; both depths start at 0 in each round.
        EXPECT_EQ(gotDepth, wantDepth);
        EXPECT_TRUE(SameVectors(got, want, a));
        a = Entry<vn_PFN_IntersectConeSphere>(VN_SLOT_IntersectConeSphere)(&c1, h1, r1, &a1, &c2, r2, got,
                                                                           &gotDepth, &gotNormal);
        w = IntersectConeSphere(F(c1), h1, r1, F(a1), F(c2), r2, F(want[0]), &wantDepth, F(wantNormal));
        ASSERT_EQ(a, w);
        EXPECT_TRUE(SameVectors(&gotNormal, &wantNormal, a ? 1 : 0));
        a = Entry<vn_PFN_IntersectSphereSphere>(VN_SLOT_IntersectSphereSphere)(&c1, r1, &c2, r2, got,
                                                                               &gotDepth, &gotNormal);
        w = IntersectSphereSphere(F(c1), r1, F(c2), r2, F(want[0]), &wantDepth, F(wantNormal));
        ASSERT_EQ(a, w);
        // The two boxes get different axes and sizes in a different order, so mixing up their
        // arguments would change the answer.
        const vn_Vector3 x{1, 0, 0}, y{0, 1, 0}, s1{h1, r1, h2}, s2{r2, h2, r1};
        a = Entry<vn_PFN_IntersectBoxBox>(VN_SLOT_IntersectBoxBox)(&c1, &x, &a1, &s1, &c2, &y, &a2, &s2, got,
                                                                   &gotDepth, &gotNormal);
        w = IntersectBoxBox(F(c1), F(x), F(a1), F(s1), F(c2), F(y), F(a2), F(s2), F(want[0]), &wantDepth,
                            F(wantNormal));
        ASSERT_EQ(a, w);
        EXPECT_TRUE(SameVectors(got, want, a));
        // The line pairs with a fixed kind and the point tolerance.
        vn_Vector3 gotPair[2], wantPair[2];
        float gotDistance = 0, wantDistance = 0;
        const bool pair = Entry<vn_PFN_IntersectSegmentLine>(VN_SLOT_IntersectSegmentLine)(
            &c1, &c2, &a1, &a2, gotPair, &gotDistance);
        // 2 and 0 are the kinds segment and line, which the entry fixes by its name; it also
        // supplies the current point tolerance itself.
        const int want2 = LinearNearLinear(F(c1), F(c2), 2, F(a1), F(a2), 0, GetIntersectTolerance(),
                                           F(wantPair[0]), F(wantPair[1]), &wantDistance);
        // The test returns a count and the entry a bool, which is true only for exactly 1.
        EXPECT_EQ(pair, want2 == 1);
        EXPECT_EQ(gotDistance, wantDistance);
        // Ray against triangle: the hit point of the test.
        vn_Vector3 hit{}, wantHit{};
        const vn_Vector3 t0 = r.Point(), t1 = r.Point(), t2 = r.Point();
        EXPECT_EQ(
            Entry<vn_PFN_IntersectRayTriangle>(VN_SLOT_IntersectRayTriangle)(&c1, &a1, &t0, &t1, &t2, &hit),
            IntersectRayTriangle(F(c1), F(a1), F(t0), F(t1), F(t2), F(wantHit), nullptr));
        // Checked on a miss as well, where both points must still agree; both start at zero.
        EXPECT_TRUE(SameVectors(&hit, &wantHit, 1));
    }
}

TEST(ApiGeometry, PointTestsAndBoxes)
{
    // The point is exactly 2 above the centre, so a point on the surface counts as inside.
    const vn_Vector3 centre{1, 2, 3}, onSurface{1, 2, 5};
    EXPECT_TRUE(Entry<vn_PFN_IsPointInSphere>(VN_SLOT_IsPointInSphere)(&onSurface, &centre, 2.0f));
    EXPECT_FALSE(Entry<vn_PFN_IsPointInSphere>(VN_SLOT_IsPointInSphere)(nullptr, &centre, 2.0f));
    // A point just outside a box corner but within its bounding radius: in with quick, out without.
    const vn_Vector3 base{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, size{2, 2, 2}, corner{1.05f, 1.05f, 2.05f};
    auto inBox = Entry<vn_PFN_IsPointInBox>(VN_SLOT_IsPointInBox);
    EXPECT_TRUE(inBox(&corner, &base, &x, &y, &size, true));
    EXPECT_FALSE(inBox(&corner, &base, &x, &y, &size, false));
    // Random points against the box's own description (strictly inside).
    Random r;
    for (int n = 0; n < 500; ++n)
    {
        const vn_Vector3 p = r.Point(2);
        // The base is the middle of the bottom face: size 2 spans -1 to 1 in x and y but 0 to 2 in
        // z. About one point in eight falls inside, so both answers occur often.
        const bool expected = std::fabs(p.x) < 1 && std::fabs(p.y) < 1 && p.z > 0 && p.z < 2;
        EXPECT_EQ(inBox(&p, &base, &x, &y, &size, false), expected) << p.x << " " << p.y << " " << p.z;
    }
    // A segment through an axis-aligned box whose min z is above 0: the oriented box stands on it.
    const vn_Vector3 lo{-1, -1, 5}, hi{1, 1, 7}, a{0, 0, 4}, b{0, 0, 8}, c{0, 0, 1}, d{0, 0, 4.5f};
    auto segmentAabb = Entry<vn_PFN_IntersectSegmentAabb>(VN_SLOT_IntersectSegmentAabb);
    // a to b runs from z 4 to 8, through the box at 5 to 7. c to d stops at 4.5, just below it,
    // but would hit a box wrongly stood at z 0.
    EXPECT_TRUE(segmentAabb(&a, &b, &lo, &hi));
    EXPECT_FALSE(segmentAabb(&c, &d, &lo, &hi));
    EXPECT_FALSE(segmentAabb(nullptr, &d, &lo, &hi));
    // Box against axis-aligned box: quick answers the bounding test.
    auto boxAabb = Entry<vn_PFN_IntersectBoxAabb>(VN_SLOT_IntersectBoxAabb);
    const vn_Vector3 farLo{10, 10, 10}, farHi{11, 11, 11};
    EXPECT_FALSE(boxAabb(&base, &x, &y, &size, &farLo, &farHi, true));
    // The boxes are apart, at z 0 to 2 and 5 to 7; the exact answer is taken from the direct call.
    EXPECT_EQ(boxAabb(&base, &x, &y, &size, &lo, &hi, false),
              IntersectBoxAabb(F(base), F(x), F(y), F(size), F(lo), F(hi), 0));
}

TEST(ApiGeometry, TolerancesAreTheCollisionTests)
{
    // The tolerances are global and outlive the test, so they are saved here and put back below.
    // Only EXPECT is used in between, since a failed ASSERT would return before the restore.
    const float point = GetIntersectTolerance(), shape = GetIntersectShapeTolerance();
    Entry<vn_PFN_SetPointTolerance>(VN_SLOT_SetPointTolerance)(0.5f);
    Entry<vn_PFN_SetShapeTolerance>(VN_SLOT_SetShapeTolerance)(0.25f);
    EXPECT_EQ(Entry<vn_PFN_GetPointTolerance>(VN_SLOT_GetPointTolerance)(), 0.5f);
    EXPECT_EQ(Entry<vn_PFN_GetShapeTolerance>(VN_SLOT_GetShapeTolerance)(), 0.25f);
    // An infinite tolerance is refused and the last one kept.
    Entry<vn_PFN_SetPointTolerance>(VN_SLOT_SetPointTolerance)(INFINITY);
    Entry<vn_PFN_SetShapeTolerance>(VN_SLOT_SetShapeTolerance)(-INFINITY);
    EXPECT_EQ(Entry<vn_PFN_GetPointTolerance>(VN_SLOT_GetPointTolerance)(), 0.5f);
    EXPECT_EQ(Entry<vn_PFN_GetShapeTolerance>(VN_SLOT_GetShapeTolerance)(), 0.25f);
    // The points are about 0.57 apart, more than the tolerance of 0.5, but no single axis differs
    // by more than 0.4: equality is judged per axis, not by distance.
    const vn_Vector3 p{0, 0, 0}, q{0.4f, -0.4f, 0.1f};
    EXPECT_TRUE(Entry<vn_PFN_IsPointEqual>(VN_SLOT_IsPointEqual)(&p, &q));
    // The normal has length 2, so the raw value at the origin is -0.8, beyond 0.5; only after
    // dividing by that length is the distance 0.4.
    const vn_Plane plane{0, 0, 2, -0.8f}; // z = 0.4, within 0.5 of the origin
    EXPECT_TRUE(Entry<vn_PFN_IsPointOnPlane>(VN_SLOT_IsPointOnPlane)(&p, &plane));
    SetIntersectTolerance(point);
    SetIntersectShapeTolerance(shape);
    // Holds only while the restored point tolerance is below 0.4, the largest difference on one
    // axis.
    EXPECT_FALSE(Entry<vn_PFN_IsPointEqual>(VN_SLOT_IsPointEqual)(&p, &q));
    EXPECT_FALSE(Entry<vn_PFN_IsPointOnPlane>(VN_SLOT_IsPointOnPlane)(&p, nullptr));
}
