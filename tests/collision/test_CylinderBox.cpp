// IntersectCylinderBox: the worked examples, random pairs against the oracle, and the answer and
// depth against ODE. The test reverses the usual roles: the normal points from the cylinder
// towards the box and the points lie on the cylinder, so the box is the shape that moves.
#include "tests/collision/PairHarness.h"
#include "collision/CylinderBox.h"

using namespace pairs;

namespace
{

const Box kSlab = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 1}}; // x, y in -1..1, z in 0..1

int Collide(const Cylinder& c, const Box& b, float* pts, float* depth, float* n)
{
    return IntersectCylinderBox(c.base, c.length, c.r, c.axis, b.base, b.x, b.y, b.size, pts, depth, n);
}

struct BoxCase
{
    const char* name;
    Cylinder cyl;
    int count;
    float depth;
    oracle::V3 normal;
    oracle::V3 pts[5];
};

const BoxCase kCases[] = {
    // Standing on the top face, 0.05 deep, the cap well inside: its circle's extreme points.
    {"standing",
     {{0, 0, 0.95f}, 1, 0.3f, {0, 0, 1}},
     4,
     0.05f,
     {0, 0, -1},
     {{-0.3, 0, 0.95}, {0.3, 0, 0.95}, {0, -0.3, 0.95}, {0, 0.3, 0.95}}},
    // Lying on the top face, 0.05 deep: the ends of its lowest side line.
    {"lying",
     {{-0.5f, 0, 1.25f}, 1, 0.3f, {1, 0, 0}},
     2,
     0.05f,
     {0, 0, -1},
     {{-0.5, 0, 0.95}, {0.5, 0, 0.95}}},
    // Standing across the border x = 1: the circle's crossings with it, then its extreme points
    // on the face.
    {"over the border",
     {{0.9f, 0, 0.95f}, 1, 0.3f, {0, 0, 1}},
     5,
     0.05f,
     {0, 0, -1},
     {{1, std::sqrt(0.08), 0.95},
      {1, -std::sqrt(0.08), 0.95},
      {0.6, 0, 0.95},
      {0.9, -0.3, 0.95},
      {0.9, 0.3, 0.95}}},
    // A negative length runs from the base the other way.
    {"hanging",
     {{0, 0, 1.95f}, -1, 0.3f, {0, 0, 1}},
     4,
     0.05f,
     {0, 0, -1},
     {{-0.3, 0, 0.95}, {0.3, 0, 0.95}, {0, -0.3, 0.95}, {0, 0.3, 0.95}}},
    {"apart", {{0, 0, 1.05f}, 1, 0.3f, {0, 0, 1}}, 0, 0, {}, {}},
    {"zero axis", {{0, 0, 0.95f}, 1, 0.3f, {0, 0, 0}}, 0, 0, {}, {}},
};

} // namespace

TEST(CylinderBox, Examples)
{
    for (const BoxCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Collide(c.cyl, kSlab, nullptr, nullptr, nullptr), c.count ? 1 : 0);
        float pts[24], depth = 9, n[3];
        ASSERT_EQ(Collide(c.cyl, kSlab, pts, &depth, n), c.count);
        if (!c.count)
        {
            EXPECT_EQ(depth, 9);
            continue;
        }
        EXPECT_NEAR(depth, c.depth, 1e-5);
        EXPECT_TRUE(Near(n, c.normal));
        for (int i = 0; i < c.count; ++i)
            EXPECT_TRUE(Near(pts + 3 * i, c.pts[i])) << "point " << i;
    }
}

TEST(CylinderBox, RandomPairsAgreeWithTheOracle)
{
    Draw draw(801);
    Tally t;
    for (int i = 0; i < 4000; ++i)
    {
        const Cylinder c = draw.MakeCylinder(1);
        const Box b = draw.MakeBox(1);
        const oracle::Shape cyl = c.Shape();
        CheckPair(
            b.Shape(), cyl, [&](float* p, float* d, float* n) { return Collide(c, b, p, d, n); }, 8, t,
            "pair " + std::to_string(i));
    }
    SCOPED_TRACE(t.Summary());
    EXPECT_GT(t.overlapping, 500);
    EXPECT_EQ(t.badBool, 0);
    EXPECT_EQ(t.badPoint, 0);
    EXPECT_EQ(t.overstated, 0);
    EXPECT_LE(t.noContact, t.overlapping / 100);
    EXPECT_LE(t.understated, t.contacts / 25);
}

TEST(CylinderBox, AnswerAndDepthAgreeWithOde)
{
    // ODE's box-cylinder normal points from the cylinder to the box, as ours does. Where the depths
    // differ by more than 5 %, ODE has picked another feature or reports less than the
    // separating distance along its own normal; ours must then be that distance along ours.
    Draw draw(802);
    OdeTally t;
    for (int i = 0; i < 3000; ++i)
    {
        const Cylinder c = draw.MakeCylinder(1);
        const Box b = draw.MakeBox(1);
        CompareOde(
            b.Shape(), c.Shape(), b.Ode(), c.Ode(),
            [&](float* p, float* d, float* n) { return Collide(c, b, p, d, n); }, t,
            "pair " + std::to_string(i), false);
    }
    SCOPED_TRACE(t.Summary());
    EXPECT_GT(t.clearOverlap, 300);
    EXPECT_EQ(t.boolMismatch, 0);
    EXPECT_LE(t.depthOff, t.clearOverlap / 10);
    EXPECT_LE(t.depthOffWrong, t.clearOverlap / 100);
}
