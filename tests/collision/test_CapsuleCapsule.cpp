// IntersectCapsuleCapsule: the worked examples, random pairs against the oracle, and depth and
// normal against ODE.
#include "tests/collision/PairHarness.h"
#include "collision/CapsuleCapsule.h"

using namespace pairs;

namespace
{

struct CapsuleCase
{
    const char* name;
    Capsule c1, c2;
    int result;
    float depth;
    oracle::V3 normal, point;
};

const CapsuleCase kCases[] = {
    // Perpendicular axes 0.8 apart, each over the other's middle: the common perpendicular.
    {"crossing",
     {{-1, 0, 0.8f}, {1, 0, 0.8f}, 0.5f},
     {{0, -1, 0}, {0, 1, 0}, 0.5f},
     1,
     0.2f,
     {0, 0, 1},
     {0, 0, 0.5}},
    {"crossing touching",
     {{-1, 0, 1}, {1, 0, 1}, 0.5f},
     {{0, -1, 0}, {0, 1, 0}, 0.5f},
     1,
     0,
     {0, 0, 1},
     {0, 0, 0.5}},
    {"crossing apart", {{-1, 0, 1.2f}, {1, 0, 1.2f}, 0.5f}, {{0, -1, 0}, {0, 1, 0}, 0.5f}, 0, 0, {}, {}},
    // Side by side, ends level: the last tying candidate (capsule 1's upper end) gives the point.
    {"parallel",
     {{0, 0, -1}, {0, 0, 1}, 0.5f},
     {{0.8f, 0, -1}, {0.8f, 0, 1}, 0.5f},
     1,
     0.2f,
     {-1, 0, 0},
     {0.3, 0, 1}},
    // End to end along one line, 0.1 apart.
    {"end caps",
     {{0, 0, 0}, {0, 0, 1}, 0.5f},
     {{0, 0, 1.1f}, {0, 0, 2}, 0.5f},
     1,
     0.9f,
     {0, 0, -1},
     {0, 0, 0.6}},
    // A zero-length capsule is a sphere.
    {"sphere",
     {{0, 0, 0}, {0, 0, 0}, 0.5f},
     {{0.8f, -1, 0}, {0.8f, 1, 0}, 0.5f},
     1,
     0.2f,
     {-1, 0, 0},
     {0.3, 0, 0}},
    // Negative radii count by their size.
    {"negative radii",
     {{-1, 0, 0.8f}, {1, 0, 0.8f}, -0.5f},
     {{0, -1, 0}, {0, 1, 0}, -0.5f},
     1,
     0.2f,
     {0, 0, 1},
     {0, 0, 0.5}},
};

} // namespace

TEST(CapsuleCapsule, Examples)
{
    for (const CapsuleCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const Capsule &p = c.c1, &q = c.c2;
        EXPECT_EQ(IntersectCapsuleCapsule(p.a, p.b, p.r, q.a, q.b, q.r, nullptr, nullptr, nullptr), c.result);
        float point[3] = {9, 9, 9}, depth = 9, normal[3] = {9, 9, 9};
        ASSERT_EQ(IntersectCapsuleCapsule(p.a, p.b, p.r, q.a, q.b, q.r, point, &depth, normal), c.result);
        if (!c.result)
        {
            EXPECT_EQ(depth, 9) << "nothing is written without a contact";
            continue;
        }
        EXPECT_NEAR(depth, c.depth, 1e-5);
        EXPECT_TRUE(Near(normal, c.normal));
        EXPECT_TRUE(Near(point, c.point));
    }
}

TEST(CapsuleCapsule, NullEndsGiveNoContact)
{
    const float a[3] = {0, 0, 0}, b[3] = {0, 0, 1};
    EXPECT_EQ(IntersectCapsuleCapsule(nullptr, b, 1, a, b, 1, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(IntersectCapsuleCapsule(a, b, 1, a, nullptr, 1, nullptr, nullptr, nullptr), 0);
}

TEST(CapsuleCapsule, RandomPairsAgreeWithTheOracle)
{
    Draw draw(101);
    Tally t;
    for (int i = 0; i < 3000; ++i)
    {
        const Capsule p = draw.MakeCapsule(1), q = draw.MakeCapsule(1);
        CheckPair(
            p.Shape(), q.Shape(),
            [&](float* pt, float* d, float* n)
            { return IntersectCapsuleCapsule(p.a, p.b, p.r, q.a, q.b, q.r, pt, d, n); },
            1, t, "pair " + std::to_string(i));
    }
    SCOPED_TRACE(t.Summary());
    EXPECT_GT(t.overlapping, 500);
    EXPECT_EQ(t.badBool, 0);
    EXPECT_EQ(t.badPoint, 0);
    EXPECT_EQ(t.noContact, 0);
    EXPECT_EQ(t.overstated, 0);
    // Deep crossings may pick a feature whose depth does not clear the whole capsule.
    EXPECT_LE(t.understated, t.contacts / 100);
}

TEST(CapsuleCapsule, DepthAndNormalAgreeWithOde)
{
    Draw draw(102);
    OdeTally t;
    for (int i = 0; i < 2000; ++i)
    {
        const Capsule p = draw.MakeCapsule(1), q = draw.MakeCapsule(1);
        CompareOde(
            p.Shape(), q.Shape(), p.Ode(), q.Ode(),
            [&](float* pt, float* d, float* n)
            { return IntersectCapsuleCapsule(p.a, p.b, p.r, q.a, q.b, q.r, pt, d, n); },
            t, "pair " + std::to_string(i), true);
    }
    SCOPED_TRACE(t.Summary());
    EXPECT_GT(t.clearOverlap, 300);
    EXPECT_EQ(t.boolMismatch, 0);
    EXPECT_EQ(t.depthOff, 0);
    EXPECT_EQ(t.normalOff, 0);
}
