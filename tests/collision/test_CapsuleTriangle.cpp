// IntersectCapsuleTriangle: the worked examples and random pairs against the oracle.
#include "tests/collision/PairHarness.h"
#include "collision/CapsuleTriangle.h"

using namespace pairs;

namespace
{

struct TriangleCase
{
    const char* name;
    Capsule cap;
    Triangle tri;
    int count;
    float depth;
    oracle::V3 p0, p1;
};

const Triangle kFloor = {{-2, -2, 0}, {2, -2, 0}, {0, 2, 0}};

const TriangleCase kCases[] = {
    // Lying flat, sunk 0.1, both ends over the face: the ends' plane points.
    {"flat", {{-0.5f, 0, 0.4f}, {0.5f, 0, 0.4f}, 0.5f}, kFloor, 2, 0.1f, {-0.5, 0, 0}, {0.5, 0, 0}},
    // Lying flat across the edge c1-c2: the crossing first, then the end over the face.
    {"flat across an edge", {{0, -1, 0.4f}, {3, -1, 0.4f}, 0.5f}, kFloor, 2, 0.1f, {1.5, -1, 0}, {0, -1, 0}},
    // Upright, lower end 0.2 above the interior.
    {"upright", {{0, 0, 0.2f}, {0, 0, 1.2f}, 0.5f}, kFloor, 1, 0.3f, {0, 0, 0}, {}},
    // Upright beyond corner c0: the corner, as deep as the end sphere reaches below it.
    {"beyond a corner",
     {{-2.3f, -2.3f, 0.1f}, {-2.3f, -2.3f, 1.1f}, 0.5f},
     kFloor,
     1,
     float(std::sqrt(0.25 - 0.18) - 0.1),
     {-2, -2, 0},
     {}},
    // A tilted capsule whose side dips over edge c0-c1 while both ends stay off the face: the side's
    // lowest point over the edge, r / sin(tilt) below the axis.
    {"side over an edge",
     {{0, -1, -0.2f}, {0, 1, 0.6f}, 0.5f},
     {{-5, 0, 0}, {5, 0, 0}, {0, 5, 0}},
     1,
     float(0.5 / (2 / std::sqrt(4.64)) - 0.2),
     {0, 0, 0},
     {}},
    {"behind the plane", {{0, 0, -2}, {0, 0, -1}, 0.5f}, kFloor, 0, 0, {}, {}},
    {"degenerate triangle",
     {{0, 0, 0.2f}, {0, 0, 1.2f}, 0.5f},
     {{-2, -2, 0}, {-2, -2, 0}, {0, 2, 0}},
     0,
     0,
     {},
     {}},
};

} // namespace

TEST(CapsuleTriangle, Examples)
{
    for (const TriangleCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const Capsule& p = c.cap;
        const Triangle& t = c.tri;
        EXPECT_EQ(IntersectCapsuleTriangle(p.a, p.b, p.r, t.c0, t.c1, t.c2, nullptr, nullptr, nullptr),
                  c.count ? 1 : 0);
        float pts[6], depth = 9, normal[3];
        ASSERT_EQ(IntersectCapsuleTriangle(p.a, p.b, p.r, t.c0, t.c1, t.c2, pts, &depth, normal), c.count);
        if (!c.count)
        {
            EXPECT_EQ(depth, 9);
            continue;
        }
        EXPECT_NEAR(depth, c.depth, 1e-4);
        EXPECT_TRUE(Near(normal, {0, 0, 1}));
        EXPECT_TRUE(Near(pts, c.p0));
        if (c.count > 1)
        {
            EXPECT_TRUE(Near(pts + 3, c.p1));
        }
        // The depth lifts the capsule clear of the triangle along its normal.
        EXPECT_EQ(oracle::CheckContactPoint(t.Shape(), pts, normal, 1e-4), "");
    }
}

TEST(CapsuleTriangle, SideDepthClearsTheEdge)
{
    // The example above against the oracle: moving by the depth separates, a little less does not.
    const TriangleCase& c = kCases[4];
    float pts[6], depth, normal[3];
    ASSERT_EQ(IntersectCapsuleTriangle(c.cap.a, c.cap.b, c.cap.r, c.tri.c0, c.tri.c1, c.tri.c2, pts, &depth,
                                       normal),
              1);
    EXPECT_EQ(oracle::CheckContact(c.cap.Shape(), c.tri.Shape(), pts, normal, depth, 2e-3), "");
}

TEST(CapsuleTriangle, RandomPairsAgreeWithTheOracle)
{
    Draw draw(201);
    Tally t;
    for (int i = 0; i < 4000; ++i)
    {
        const Capsule p = draw.MakeCapsule(1);
        const Triangle tri = draw.MakeTriangle(1);
        CheckPair(
            p.Shape(), tri.Shape(),
            [&](float* pt, float* d, float* n)
            { return IntersectCapsuleTriangle(p.a, p.b, p.r, tri.c0, tri.c1, tri.c2, pt, d, n); },
            2, t, "pair " + std::to_string(i));
    }
    SCOPED_TRACE(t.Summary());
    EXPECT_GT(t.overlapping, 400);
    EXPECT_EQ(t.badBool, 0);
    EXPECT_EQ(t.badPoint, 0);
    EXPECT_EQ(t.overstated, 0);
    // The one-sided contact is searched at the edges' ends and nearest points only, so a capsule
    // cutting across an edge may be reported short of clearing it, or (rarely) with no contact.
    EXPECT_LE(t.noContact, t.overlapping / 50);
    EXPECT_LE(t.understated, t.contacts / 12);
}
