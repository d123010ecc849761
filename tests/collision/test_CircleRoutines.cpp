// The iterative circle routines: statuses and limits from the documented examples, and answers against
// brute-force searches over the circle.
#include <gtest/gtest.h>

#include <cmath>

#include "collision/CircleRoutines.h"
#include "oracle/Oracle.h"

using namespace oracle;

namespace
{

constexpr double kPi = 3.14159265358979323846;

} // namespace

TEST(CircleRoutines, ClosestCirclePointToLineStatuses)
{
    const float n[3] = {0, 0, 1}, c[3] = {0, 0, 0}, u[3] = {1, 0, 0}, w[3] = {0, 1, 0};
    float out[3] = {9, 9, 9};
    // A line through the centre along n: the start from the foot has no in-plane part.
    const float p[3] = {0, 0, -3}, d[3] = {0, 0, 1};
    EXPECT_EQ(ClosestCirclePointToLine(n, c, 1, p, d, u, w, 2, 0, 10, 0.001f, out), -4);
    EXPECT_EQ(out[0], 9); // not written
    EXPECT_EQ(ClosestCirclePointToLine(n, c, 0.000001f, p, d, u, w, 2, 0, 10, 0.001f, out), -2);
    EXPECT_EQ(ClosestCirclePointToLine(nullptr, c, 1, p, d, u, w, 2, 0, 10, 0.001f, out), -1);
    // A line in the plane u = 0.5 crossing the circle: converges onto the circle near the line.
    const float lp[3] = {0.5f, -3, 0.2f}, ld[3] = {0, 1, 0};
    for (int flag : {0, 1})
    {
        const int r = ClosestCirclePointToLine(n, c, 1, lp, ld, u, w, 0.5f, flag, 50, 0.0001f, out);
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 3);
        EXPECT_NEAR(std::hypot(out[0], out[1]), 1, 1e-5);
        EXPECT_NEAR(out[0], 0.5, 1e-3); // under the line
    }
    // The start already on the answer: no report after the first iteration; limits of 0 and 1 still
    // run a second one, which finds no further change (2: below the small step).
    const float far[3] = {3, 0, 1}, along[3] = {0, 1, 0};
    for (int limit : {0, 1, 2, 500})
    {
        EXPECT_EQ(ClosestCirclePointToLine(n, c, 1, far, along, u, w, 3, 0, limit, 0.001f, out), 2) << limit;
        EXPECT_NEAR(out[0], 1, 1e-6);
    }
}

TEST(CircleRoutines, ClosestCirclePointToLineAgreesWithBruteForce)
{
    auto rng = MakeRng(701);
    int checked = 0;
    for (int i = 0; i < 300; ++i)
    {
        // The circle in the XY plane about the origin; the line in the plane x = h.
        const double r = Uniform(rng, 0.2, 2), h = Uniform(rng, 0, 1.5 * r);
        const V3 dir = Unit(V3{0, Uniform(rng, -1, 1), Uniform(rng, -1, 1)});
        const float n[3] = {0, 0, 1}, c[3] = {0, 0, 0}, u[3] = {1, 0, 0}, w[3] = {0, 1, 0};
        float p[3], d[3], out[3];
        ToFloats(V3{h, Uniform(rng, -2, 2), Uniform(rng, -1, 1)}, p);
        ToFloats(dir, d);
        const int status =
            ClosestCirclePointToLine(n, c, float(r), p, d, u, w, float(h), i % 2, 100, 1e-5f, out);
        if (status < 1) continue;
        float p2[3];
        ToFloats(FromFloats(p) + dir, p2);
        double bestLine = 1e9;
        const Shape line = MakeLine(p, p2);
        for (int k = 0; k < 20000; ++k)
        {
            const double t = 2 * kPi * k / 20000;
            bestLine = std::min(bestLine, SignedDistance(line, {r * std::cos(t), r * std::sin(t), 0}));
        }
        // Alternating projection finds a local minimum: it may not beat the global one, but it lies on
        // the circle and no nearby circle point is nearer the line.
        const V3 q = FromFloats(out);
        EXPECT_NEAR(std::hypot(q.x, q.y), r, 1e-5 * r) << i;
        const double here = SignedDistance(line, q);
        const double angle = std::atan2(q.y, q.x);
        for (double da : {-1e-3, 1e-3})
            EXPECT_LE(here,
                      SignedDistance(line, {r * std::cos(angle + da), r * std::sin(angle + da), 0}) + 1e-5)
                << i;
        EXPECT_GE(here, bestLine - 1e-3 * r);
        ++checked;
    }
    EXPECT_GT(checked, 250);
}

TEST(CircleRoutines, FindDeepestCirclePoint)
{
    const float n[3] = {0, 0, 1}; // a circle in a plane z = const
    const float p[3] = {0.5f, 0, 1};
    float point[3], depth;
    // Against a cylinder of radius 1 about Z: the deepest point is the one nearest the axis.
    int r = FindDeepestCirclePoint(n, p, 0.3f, 0, 1, 0, -1, 0.3f, 1e-5f, 100, point, &depth);
    EXPECT_EQ(r, 1);
    EXPECT_NEAR(point[0], 0.2, 1e-4);
    EXPECT_NEAR(depth, 0.8, 1e-4);
    // Automatic start, flag clear, p.y = 0: 3pi/2 (visible when the climb cannot move: step 0).
    r = FindDeepestCirclePoint(n, p, 0.3f, 0, 1, 0, -1, 0, 1e-5f, 3, point, &depth);
    EXPECT_EQ(r, 2); // outputs written also on 2
    EXPECT_NEAR(point[0], 0.5, 1e-6);
    EXPECT_NEAR(point[1], -0.3, 1e-6);
    // A climb that uses up the limit returns 2 without refining.
    r = FindDeepestCirclePoint(n, p, 0.3f, 0, 1, 0, 0.0f, 0.01f, 1e-5f, 5, point, &depth);
    EXPECT_EQ(r, 2);
    // Cone flag with a tiny height; null pointers.
    EXPECT_EQ(FindDeepestCirclePoint(n, p, 0.3f, 1, 1, 0.000001f, -1, 0.3f, 1e-5f, 10, point, &depth), -2);
    EXPECT_EQ(FindDeepestCirclePoint(nullptr, p, 0.3f, 0, 1, 0, -1, 0.3f, 1e-5f, 10, point, &depth), -1);
    // Against a cone (radius 1 at height 2): a tilted circle; compare with a brute-force maximum.
    const float tilted[3] = {0, 0.6f, 0.8f}, q[3] = {0.3f, 0.2f, 1.5f};
    r = FindDeepestCirclePoint(tilted, q, 0.4f, 1, 1, 2, -1, 0.5f, 1e-6f, 100, point, &depth);
    double best = -1e9;
    for (int k = 0; k < 100000; ++k)
    {
        const double t = 2 * kPi * k / 100000;
        const double x = q[0] + 0.4 * std::cos(t), y = q[1] + 0.4 * std::sin(t) * 0.8,
                     z = q[2] - 0.4 * std::sin(t) * 0.6;
        best = std::max(best, z / 2 - std::hypot(x, y));
    }
    EXPECT_EQ(r, 1);
    EXPECT_NEAR(depth, best, 1e-4);
}

TEST(CircleRoutines, ClosestCirclePoints)
{
    // Circle 2 parallel to circle 1 and centred on the Z axis: every point equally near; still ends.
    const float n[3] = {0, 0, 1}, p[3] = {0, 0, 1};
    float q1[3] = {1, 0, 0}, q2[3];
    const int r = ClosestCirclePoints(1, n, p, 0.5f, 30, 1e-6f, q1, q2);
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 2);
    EXPECT_NEAR(std::hypot(q2[0], q2[1]), 0.5, 1e-6);
    // Nothing runs with a limit of 0: nothing is written.
    float untouched[3] = {7, 7, 7};
    EXPECT_EQ(ClosestCirclePoints(1, n, p, 0.5f, 0, 1e-6f, q1, untouched), 2);
    EXPECT_EQ(untouched[0], 7);
    // A vertical circle beside circle 1: the nearest pair lies on the x axis.
    const float side[3] = {0, 1, 0}, centre[3] = {2, 0, 0};
    float a[3] = {0.6f, 0.8f, 0}, b[3];
    EXPECT_EQ(ClosestCirclePoints(1, side, centre, 0.5f, 100, 1e-9f, a, b), 1);
    EXPECT_NEAR(a[0], 1, 1e-3);
    EXPECT_NEAR(b[0], 1.5, 1e-3);
}
