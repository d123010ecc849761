// IntersectBoxCapsule: the worked examples, random pairs against the oracle, and the answer and
// depth against ODE.
#include "tests/collision/PairHarness.h"
#include "collision/BoxCapsule.h"

using namespace pairs;

namespace
{

const Box kCube = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}; // spans z 0..1

constexpr double kQ = 0.70710678;

struct CapsuleCase
{
    const char* name;
    Capsule cap;
    int count;
    float depth;
    oracle::V3 normal;
    oracle::V3 p0, p1;
};

const oracle::V3 kDiag = oracle::Unit({1, 1, 1});

const CapsuleCase kCases[] = {
    // Lying on the top face, sunk 0.1: two points on its underside over the face.
    {"lying on top",
     {{-0.3f, 0, 1.4f}, {0.3f, 0, 1.4f}, 0.5f},
     2,
     0.1f,
     {0, 0, -1},
     {-0.3, 0, 0.9},
     {0.3, 0, 0.9}},
    // Lying across the top face: where the axis, seen from above, leaves the face.
    {"across the top",
     {{-1, 0, 1.4f}, {1, 0, 1.4f}, 0.5f},
     2,
     0.1f,
     {0, 0, -1},
     {-0.5, 0, 0.9},
     {0.5, 0, 0.9}},
    // Standing on the top face, its lower end 0.1 inside: the end moved down by the radius.
    {"standing", {{0, 0, 0.9f}, {0, 0, 2}, 0.3f}, 1, 0.4f, {0, 0, -1}, {0, 0, 0.6}, {}},
    // Tangent to the edge x = 0.5, z = 1, overlapping it by 0.05.
    {"on an edge",
     {{float(0.5 + 0.25 * kQ - 0.5 * kQ), 0, float(1 + 0.25 * kQ + 0.5 * kQ)},
      {float(0.5 + 0.25 * kQ + 0.5 * kQ), 0, float(1 + 0.25 * kQ - 0.5 * kQ)},
      0.3f},
     1,
     0.05f,
     {-kQ, 0, -kQ},
     {0.5 - 0.05 * kQ, 0, 1 - 0.05 * kQ},
     {}},
    // Its end sphere on the corner (0.5, 0.5, 1), along the diagonal.
    {"on a corner",
     {{float(0.5 + 0.25 * kDiag.x), float(0.5 + 0.25 * kDiag.y), float(1 + 0.25 * kDiag.z)},
      {float(0.5 + 1.25 * kDiag.x), float(0.5 + 1.25 * kDiag.y), float(1 + 1.25 * kDiag.z)},
      0.3f},
     1,
     0.05f,
     {-kDiag.x, -kDiag.y, -kDiag.z},
     {0.5 - 0.05 * kDiag.x, 0.5 - 0.05 * kDiag.y, 1 - 0.05 * kDiag.z},
     {}},
    // A zero-length capsule is a sphere.
    {"sphere", {{0, 0, 1.2f}, {0, 0, 1.2f}, 0.3f}, 1, 0.1f, {0, 0, -1}, {0, 0, 0.9}, {}},
    {"apart", {{-1, 0, 1.6f}, {1, 0, 1.6f}, 0.5f}, 0, 0, {}, {}, {}},
};

int Collide(const Box& b, const Capsule& c, float* pts, float* depth, float* n)
{
    return IntersectBoxCapsule(b.base, b.x, b.y, b.size, c.a, c.b, c.r, pts, depth, n);
}

} // namespace

TEST(BoxCapsule, Examples)
{
    for (const CapsuleCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Collide(kCube, c.cap, nullptr, nullptr, nullptr), c.count ? 1 : 0);
        float pts[6], depth = 9, n[3];
        ASSERT_EQ(Collide(kCube, c.cap, pts, &depth, n), c.count);
        if (!c.count)
        {
            EXPECT_EQ(depth, 9);
            continue;
        }
        EXPECT_NEAR(depth, c.depth, 1e-4);
        EXPECT_TRUE(Near(n, c.normal));
        EXPECT_TRUE(Near(pts, c.p0));
        if (c.count > 1)
        {
            EXPECT_TRUE(Near(pts + 3, c.p1));
        }
    }
    const float z[3] = {0, 0, 0};
    EXPECT_EQ(
        IntersectBoxCapsule(kCube.base, kCube.x, nullptr, kCube.size, z, z, 1, nullptr, nullptr, nullptr), 0);
}

TEST(BoxCapsule, RandomPairsAgreeWithTheOracle)
{
    Draw draw(601);
    Tally t;
    for (int i = 0; i < 3000; ++i)
    {
        const Box b = draw.MakeBox(1);
        const Capsule c = draw.MakeCapsule(1);
        CheckPair(
            b.Shape(), c.Shape(), [&](float* p, float* d, float* n) { return Collide(b, c, p, d, n); }, 2, t,
            "pair " + std::to_string(i));
    }
    SCOPED_TRACE(t.Summary());
    EXPECT_GT(t.overlapping, 500);
    EXPECT_EQ(t.badBool, 0);
    EXPECT_EQ(t.badPoint, 0);
    EXPECT_EQ(t.overstated, 0);
    EXPECT_EQ(t.noContact, 0);
    EXPECT_LE(t.understated, t.contacts / 50);
}

TEST(BoxCapsule, AnswerAndDepthAgreeWithOde)
{
    // ODE answers a capsule whose axis enters the box with a box-shaped stand-in, so depths are
    // compared where the axis stays outside the box; answers everywhere.
    Draw draw(602);
    OdeTally outside, entering;
    for (int i = 0; i < 3000; ++i)
    {
        const Box b = draw.MakeBox(1);
        const Capsule c = draw.MakeCapsule(1);
        const bool axisOutside = oracle::Distance(b.Shape(), oracle::MakeSegment(c.a, c.b)) > 0;
        CompareOde(
            b.Shape(), c.Shape(), b.Ode(), c.Ode(),
            [&](float* p, float* d, float* n) { return Collide(b, c, p, d, n); },
            axisOutside ? outside : entering, "pair " + std::to_string(i), true);
    }
    SCOPED_TRACE(outside.Summary());
    EXPECT_GT(outside.clearOverlap, 300);
    EXPECT_EQ(outside.boolMismatch + entering.boolMismatch, 0);
    EXPECT_EQ(outside.depthOff, 0);
    EXPECT_EQ(outside.normalOff, 0);
}
