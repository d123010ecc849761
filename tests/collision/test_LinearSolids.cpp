// Lines, rays and segments against oriented boxes, cylinders, capsules and cones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "collision/LinearSolids.h"
#include "oracle/OdeOracle.h"
#include "oracle/Oracle.h"

using namespace oracle;

namespace
{

void Set(float* out, V3 v)
{
    ToFloats(v, out);
}

// Random linear shapes against a random solid: every point a crossing found by the oracle, and as
// many as the oracle finds in range (the solids are convex: at most two).
void CheckCrossings(
    uint64_t seed, const std::function<Shape(float (*)[3], float*, std::mt19937_64&)>& make,
    const std::function<int(int, const float*, const float*, float (*)[3], float*, float*)>& call)
{
    auto rng = MakeRng(seed);
    int withPoints = 0, checked = 0;
    for (int i = 0; i < 900; ++i)
    {
        const double scale = std::pow(10.0, Uniform(rng, -1, 1));
        float v[4][3], s[2], p1[3], p2[3], pts[6];
        for (auto& a : v)
            Set(a, RandomPoint(rng, scale));
        for (float& x : s)
            x = float(Uniform(rng, 0.1, 1) * scale);
        const Shape solid = make(v, s, rng);
        Set(p1, RandomPoint(rng, 2 * scale));
        Set(p2, FromFloats(solid.kind == Kind::Obb ? v[0] : v[0]) + RandomPoint(rng, scale));
        const int kind = i % 3;
        const V3 o = FromFloats(p1), d = FromFloats(p2) - FromFloats(p1);
        // The parameter range that holds the solid (its bounding box from the support function).
        V3 lo, hi;
        const V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int k = 0; k < 3; ++k)
        {
            (&hi.x)[k] = Dot(Support(solid, axes[k]), axes[k]);
            (&lo.x)[k] = Dot(Support(solid, axes[k] * -1), axes[k]);
        }
        const double tc = Dot((lo + hi) * 0.5 - o, d) / Dot(d, d),
                     span = (Length(hi - lo) + scale) / Length(d);
        double t0 = tc - span, t1 = tc + span;
        if (kind != 0) t0 = std::max(t0, 0.0);
        if (kind == 2) t1 = std::min(t1, 1.0);
        if (kind != 0) t1 = std::max(t1, t0);
        // Lines that only graze the solid are left out.
        const Shape linear = kind == 0   ? MakeLine(p1, p2)
                             : kind == 2 ? MakeSegment(p1, p2)
                                         : [&]
        {
            float dd[3];
            Set(dd, d);
            return MakeRay(p1, dd);
        }();
        if (Classify(linear, solid, 1e-3 * scale) == 0) continue;
        // Leave out lines near tangency and ends near the surface.
        if (std::fabs(SignedDistance(solid, o)) < 1e-3 * scale) continue;
        if (kind == 2 && std::fabs(SignedDistance(solid, FromFloats(p2))) < 1e-3 * scale) continue;
        const auto crossings = LinearCrossings(solid, o, d, t0, t1, 4000);
        const auto crossingsFine = LinearCrossings(solid, o + d * 1e-3, d, t0, t1, 4001);
        if (crossings.size() != crossingsFine.size()) continue; // a grazing line
        bool grazing = false;
        for (double t : crossings)
        {
            // Near an edge or rim the crossing is ill-posed: leave it out.
            const V3 p = o + d * t;
            const V3 q = o + d * (t + 2e-3 * scale / Length(d)), r = o + d * (t - 2e-3 * scale / Length(d));
            if ((SignedDistance(solid, q) > 0) == (SignedDistance(solid, r) > 0)) grazing = true;
            (void)p;
        }
        if (grazing) continue;
        ++checked;
        const int n = call(kind, p1, p2, v, s, pts);
        ASSERT_EQ(n, int(crossings.size()))
            << i << " kind " << kind << " p1 " << p1[0] << "," << p1[1] << "," << p1[2] << " p2 " << p2[0]
            << "," << p2[1] << "," << p2[2] << " v0 " << v[0][0] << "," << v[0][1] << "," << v[0][2] << " v1 "
            << v[1][0] << "," << v[1][1] << "," << v[1][2] << " s " << s[0] << "," << s[1];
        EXPECT_EQ(call(kind, p1, p2, v, s, nullptr), n ? 1 : 0) << i;
        for (int k = 0; k < n; ++k)
        {
            const V3 p = FromFloats(pts + 3 * k);
            double best = 1e9;
            for (double t : crossings)
                best = std::min(best, Length(p - (o + d * t)));
            EXPECT_LT(best, 1e-4 * scale) << i;
        }
        withPoints += n > 0;
    }
    EXPECT_GT(checked, 600);
    EXPECT_GT(withPoints, 150);
}

} // namespace

TEST(LinearSolids, BoxAgreesWithTheOracle)
{
    CheckCrossings(
        601,
        [](float(*v)[3], float* s, std::mt19937_64& rng)
        {
            Set(v[1], RandomUnit(rng)), Set(v[2], RandomUnit(rng));
            v[3][0] = s[0] * 2, v[3][1] = s[1] * 2, v[3][2] = s[0] + s[1];
            return MakeObb(v[0], v[1], v[2], v[3]);
        },
        [](int kind, const float* p1, const float* p2, float(*v)[3], float*, float* pts)
        { return IntersectLinearBox(kind, p1, p2, true, 0, v[0], v[1], v[2], v[3], false, pts); });
}

TEST(LinearSolids, CylinderAgreesWithTheOracle)
{
    CheckCrossings(
        602,
        [](float(*v)[3], float* s, std::mt19937_64& rng)
        {
            Set(v[1], RandomUnit(rng) * Uniform(rng, 0.2, 3));
            return MakeCylinder(v[0], s[1] * 3, s[0], v[1]);
        },
        [](int kind, const float* p1, const float* p2, float(*v)[3], float* s, float* pts) {
            return IntersectLinearCylinder(kind, p1, p2, true, 0, true, v[0], v[1], s[0], s[1] * 3, false,
                                           pts);
        });
}

TEST(LinearSolids, CapsuleAgreesWithTheOracle)
{
    CheckCrossings(
        603, [](float(*v)[3], float* s, std::mt19937_64&) { return MakeCapsule(v[0], v[1], s[0]); },
        [](int kind, const float* p1, const float* p2, float(*v)[3], float* s, float* pts)
        { return IntersectLinearCylinder(kind, p1, p2, true, 0, false, v[0], v[1], s[0], 0, false, pts); });
}

TEST(LinearSolids, ConeAgreesWithTheOracle)
{
    CheckCrossings(
        604,
        [](float(*v)[3], float* s, std::mt19937_64& rng)
        {
            Set(v[1], RandomUnit(rng));
            s[1] *= (Uniform(rng, 0, 1) < 0.3 ? -3 : 3); // some negative heights
            return MakeCone(v[0], s[1], s[0], v[1]);
        },
        [](int kind, const float* p1, const float* p2, float(*v)[3], float* s, float* pts)
        { return IntersectLinearCone(kind, p1, p2, true, 0, v[0], s[1], s[0], v[1], false, pts); });
}

TEST(LinearSolids, RaysAgreeWithOde)
{
    auto rng = MakeRng(605);
    int compared = 0;
    for (int i = 0; i < 1200; ++i)
    {
        float c[3], axis[3], a[3], b[3], o[3], dir[3], pts[6];
        Set(c, RandomPoint(rng, 1)), Set(axis, RandomUnit(rng));
        const float r = float(Uniform(rng, 0.2, 1)), len = float(Uniform(rng, 0.2, 2));
        Set(a, FromFloats(c)), Set(b, FromFloats(c) + FromFloats(axis) * len);
        Set(o, RandomPoint(rng, 4));
        Set(dir, Unit(FromFloats(c) + RandomPoint(rng, 1) - FromFloats(o)));
        const int which = i % 3; // 0 cylinder, 1 capsule, 2 oriented box
        float y[3], size[3] = {2 * r, len, r + len};
        Set(y, RandomUnit(rng));
        const Shape solid = which == 1   ? MakeCapsule(a, b, r)
                            : which == 0 ? MakeCylinder(c, len, r, axis)
                                         : MakeObb(c, axis, y, size);
        if (SignedDistance(solid, FromFloats(o)) < 1e-2) continue;
        const auto t = LinearCrossings(solid, FromFloats(o), FromFloats(dir), 0, 10, 4000);
        if (t.size() != 2 || t[1] - t[0] < 1e-2) continue;
        const int n = which == 1 ? IntersectLinearCylinder(1, o, dir, false, 0, false, a, b, r, 0, false, pts)
                      : which == 0
                          ? IntersectLinearCylinder(1, o, dir, false, 0, true, c, axis, r, len, false, pts)
                          : IntersectLinearBox(1, o, dir, false, 0, c, axis, y, size, false, pts);
        ASSERT_EQ(n, 2) << i;
        const auto ode =
            OdeCollide(OdeGeom::Ray(o, dir, 100), which == 1   ? OdeGeom::Capsule(a, b, r)
                                                  : which == 0 ? OdeGeom::Cylinder(c, len, r, axis)
                                                               : OdeGeom::Box(c, axis, y, size));
        ASSERT_FALSE(ode.empty()) << i;
        // ODE reports the nearest hit; ours are the entry and the exit in some order.
        const double d0 = Length(FromFloats(pts) - FromFloats(o)),
                     d1 = Length(FromFloats(pts + 3) - FromFloats(o));
        EXPECT_NEAR(std::min(d0, d1), ode[0].depth, 1e-4) << i;
        ++compared;
    }
    EXPECT_GT(compared, 150);
}

TEST(LinearSolids, EdgeCases)
{
    const float base[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, size[3] = {2, 2, 2};
    float pts[6];
    // A segment wholly inside a box: nothing, or both ends with the flag.
    const float s1[3] = {-0.5f, 0, 1}, s2[3] = {0.5f, 0, 1};
    EXPECT_EQ(IntersectLinearBox(2, s1, s2, true, 0, base, x, y, size, false, pts), 0);
    EXPECT_EQ(IntersectLinearBox(2, s1, s2, true, 0, base, x, y, size, true, pts), 2);
    EXPECT_FLOAT_EQ(pts[0], -0.5f);
    EXPECT_EQ(IntersectLinearBox(2, s1, s2, true, 0, base, x, y, size, true, nullptr), 1);
    // A ray from inside: the exit, or the origin first and then the exit.
    const float dir[3] = {1, 0, 0};
    ASSERT_EQ(IntersectLinearBox(1, s1, dir, false, 0, base, x, y, size, false, pts), 1);
    EXPECT_FLOAT_EQ(pts[0], 1);
    ASSERT_EQ(IntersectLinearBox(1, s1, dir, false, 0, base, x, y, size, true, pts), 2);
    EXPECT_FLOAT_EQ(pts[0], -0.5f);
    EXPECT_FLOAT_EQ(pts[3], 1);
    // A negative segment length reverses the direction.
    ASSERT_EQ(IntersectLinearBox(2, s1, dir, false, -3, base, x, y, size, false, pts), 1);
    EXPECT_FLOAT_EQ(pts[0], -1);
    // A line along a cylinder's axis: the two discs.
    const float z[3] = {0, 0, 1}, l1[3] = {0, 0, -5}, l2[3] = {0, 0, 5};
    ASSERT_EQ(IntersectLinearCylinder(0, l1, l2, true, 0, true, base, z, 1, 2, false, pts), 2);
    EXPECT_FLOAT_EQ(std::min(pts[2], pts[5]), 0);
    EXPECT_FLOAT_EQ(std::max(pts[2], pts[5]), 2);
    // Tangent to the side: the two crossings merge.
    const float t1[3] = {1, -5, 1}, t2[3] = {1, 5, 1};
    EXPECT_EQ(IntersectLinearCylinder(0, t1, t2, true, 0, true, base, z, 1, 2, false, pts), 1);
    // A segment ending inside a capsule's end sphere, with the flag: that end is a point.
    const float ca[3] = {0, 0, 0}, cb[3] = {0, 0, 2}, e1[3] = {0, 0, 5}, e2[3] = {0, 0.2f, 2.5f};
    ASSERT_EQ(IntersectLinearCylinder(2, e1, e2, true, 0, false, ca, cb, 1, 0, true, pts), 2);
    EXPECT_FLOAT_EQ(pts[2], 2.5f); // the end first, then the crossing
    // A line through a cone's apex along its axis: at most two points after merging.
    const int n = IntersectLinearCone(0, l1, l2, true, 0, base, 2, 1, z, false, pts);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 2);
    // A cone with a negative height is the cone on the reversed axis.
    const float down[3] = {0, 0, -1}, q1[3] = {-5, 0, -1}, q2[3] = {5, 0, -1};
    float a[6], b[6];
    const int na = IntersectLinearCone(0, q1, q2, true, 0, base, -2, 1, z, false, a);
    const int nb = IntersectLinearCone(0, q1, q2, true, 0, base, 2, 1, down, false, b);
    ASSERT_EQ(na, 2);
    ASSERT_EQ(nb, 2);
    EXPECT_NEAR(std::fabs(a[0]), 0.5, 1e-6);
    EXPECT_EQ(IntersectLinearCone(0, nullptr, q2, true, 0, base, 2, 1, z, false, a), 0);
}
