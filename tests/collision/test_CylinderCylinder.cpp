// IntersectCylinderCylinder: the worked examples, random pairs against the oracle, and the answer
// and depth against ODE.
#include "tests/collision/PairHarness.h"
#include "collision/CylinderCylinder.h"

using namespace pairs;

namespace
{

int Collide(const Cylinder& a, const Cylinder& b, float* pts, float* depth, float* n)
{
    return IntersectCylinderCylinder(a.base, a.length, a.r, a.axis, b.base, b.length, b.r, b.axis, pts, depth,
                                     n);
}

struct CylinderCase
{
    const char* name;
    Cylinder c1, c2;
    int count;
    float depth;
    oracle::V3 normal;
    oracle::V3 pts[4];
};

const CylinderCase kCases[] = {
    // Coaxial, the smaller standing 0.1 deep on the larger: the four compass points of its circle.
    {"coaxial",
     {{0, 0, 0}, 1, 2, {0, 0, 1}},
     {{0, 0, 0.9f}, 1, 1, {0, 0, 1}},
     4,
     0.1f,
     {0, 0, -1},
     {{1, 0, 0.9}, {-1, 0, 0.9}, {0, 1, 0.9}, {0, -1, 0.9}}},
    // Equal radii: no compass point lies strictly inside the other circle; a rim through the cap.
    {"coaxial, equal radii",
     {{0, 0, 0}, 1, 1, {0, 0, 1}},
     {{0, 0, 0.9f}, 1, 1, {0, 0, 1}},
     1,
     0.1f,
     {0, 0, -1},
     {{0, -1, 0.9}}},
    // Crossed at right angles, each over the other's middle, axes 0.95 apart: side on side.
    {"crossed",
     {{0, 0, -1}, 2, 0.5f, {0, 0, 1}},
     {{0.95f, -1, 0}, 2, 0.5f, {0, 1, 0}},
     1,
     0.05f,
     {-1, 0, 0},
     {{0.45, 0, 0}}},
    // Side by side: the full-height cap contact gives way to a rim against the side.
    {"side by side",
     {{0, 0, 0}, 1, 0.5f, {0, 0, 1}},
     {{0.9f, 0, 0}, 1, 0.5f, {0, 0, 1}},
     1,
     0.1f,
     {-1, 0, 0},
     {{0.4, 0, 1}}},
    // The same with the second a little shorter: its ends lie inside the first's height.
    {"side by side, shorter",
     {{0, 0, 0}, 1, 0.5f, {0, 0, 1}},
     {{0.9f, 0, 0.1f}, 0.8f, 0.5f, {0, 0, 1}},
     1,
     0.1f,
     {-1, 0, 0},
     {{0.4, 0, 0.9}}},
    {"apart", {{0, 0, 0}, 1, 0.5f, {0, 0, 1}}, {{1.1f, 0, 0}, 1, 0.5f, {0, 0, 1}}, 0, 0, {}, {}},
    {"zero radius", {{0, 0, 0}, 1, 0.000001f, {0, 0, 1}}, {{0, 0, 0.5f}, 1, 0.5f, {0, 0, 1}}, 0, 0, {}, {}},
    {"zero axis", {{0, 0, 0}, 1, 0.5f, {0, 0, 0}}, {{0, 0, 0.5f}, 1, 0.5f, {0, 0, 1}}, 0, 0, {}, {}},
};

} // namespace

TEST(CylinderCylinder, Examples)
{
    for (const CylinderCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Collide(c.c1, c.c2, nullptr, nullptr, nullptr), c.count ? 1 : 0);
        float pts[18], depth = 9, n[3];
        ASSERT_EQ(Collide(c.c1, c.c2, pts, &depth, n), c.count);
        if (!c.count)
        {
            EXPECT_EQ(depth, 9);
            continue;
        }
        EXPECT_NEAR(depth, c.depth, 1e-4);
        EXPECT_TRUE(Near(n, c.normal));
        for (int i = 0; i < c.count; ++i)
            EXPECT_TRUE(Near(pts + 3 * i, c.pts[i], 1e-3)) << "point " << i;
    }
}

TEST(CylinderCylinder, NegativeLengths)
{
    // A negative length1 is cylinder 1 moved to its other end; a negative length2 is axis2 reversed.
    Draw draw(901);
    for (int i = 0; i < 300; ++i)
    {
        const Cylinder a = draw.MakeCylinder(0.7), b = draw.MakeCylinder(0.7);
        Cylinder a1 = a, a2 = a, b1 = b, b2 = b;
        a1.length = -a.length;
        Put(a2.base,
            oracle::FromFloats(a.base) - oracle::Unit(oracle::FromFloats(a.axis)) * double(a.length));
        b1.length = -b.length;
        Put(b2.axis, oracle::FromFloats(b.axis) * -1.0);
        float p1[18], p2[18], d1 = 0, d2 = 0, n1[3], n2[3];
        const int c1 = Collide(a1, b1, p1, &d1, n1), c2 = Collide(a2, b2, p2, &d2, n2);
        ASSERT_EQ(c1, c2) << i;
        if (!c1) continue;
        EXPECT_NEAR(d1, d2, 1e-4) << i;
        EXPECT_TRUE(Near(n1, oracle::FromFloats(n2), 1e-3)) << i;
    }
}

TEST(CylinderCylinder, RandomPairsAgreeWithTheOracle)
{
    Draw draw(902);
    Tally t;
    for (int i = 0; i < 4000; ++i)
    {
        const Cylinder a = draw.MakeCylinder(1), b = draw.MakeCylinder(1);
        CheckPair(
            a.Shape(), b.Shape(), [&](float* p, float* d, float* n) { return Collide(a, b, p, d, n); }, 6, t,
            "pair " + std::to_string(i));
    }
    SCOPED_TRACE(t.Summary());
    EXPECT_GT(t.overlapping, 500);
    EXPECT_EQ(t.badBool, 0);
    EXPECT_EQ(t.badPoint, 0);
    EXPECT_EQ(t.overstated, 0);
    EXPECT_LE(t.noContact, t.overlapping / 50);
    EXPECT_LE(t.understated, t.contacts / 25);
}

TEST(CylinderCylinder, AnswerAndDepthAgreeWithOde)
{
    // ODE's depth is the penetration along its own normal, often a deeper one than the shallowest
    // separation. Where the depths differ by more than 5 %, ours must be the separating distance
    // along our normal, and hardly ever deeper than ODE's.
    Draw draw(903);
    OdeTally t;
    for (int i = 0; i < 3000; ++i)
    {
        const Cylinder a = draw.MakeCylinder(1), b = draw.MakeCylinder(1);
        CompareOde(
            a.Shape(), b.Shape(), a.Ode(), b.Ode(),
            [&](float* p, float* d, float* n) { return Collide(a, b, p, d, n); }, t,
            "pair " + std::to_string(i), false);
    }
    SCOPED_TRACE(t.Summary());
    EXPECT_GT(t.clearOverlap, 300);
    EXPECT_EQ(t.boolMismatch, 0);
    EXPECT_LE(t.depthOffWrong, t.clearOverlap / 100);
    EXPECT_LE(t.deeper, t.clearOverlap / 100);
}
