// IntersectBoxTriangle: the worked examples and random pairs against the oracle.
#include "tests/collision/PairHarness.h"
#include "collision/BoxTriangle.h"

using namespace pairs;

namespace
{

const Box kCube = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}; // spans z 0..1

int Collide(const Box& b, const Triangle& t, float* pts, float* depth, float* n)
{
    return IntersectBoxTriangle(b.base, b.x, b.y, b.size, t.c0, t.c1, t.c2, pts, depth, n);
}

} // namespace

TEST(BoxTriangle, RestingOnTheFront)
{
    // The cube sunk 0.1 into a large floor facing up: its bottom corners on the floor's plane.
    const Triangle floor = {{-5, -5, 0.1f}, {5, -5, 0.1f}, {0, 5, 0.1f}};
    EXPECT_EQ(Collide(kCube, floor, nullptr, nullptr, nullptr), 1);
    float pts[21], depth, n[3];
    ASSERT_EQ(Collide(kCube, floor, pts, &depth, n), 4);
    EXPECT_NEAR(depth, 0.1f, 1e-5);
    EXPECT_TRUE(Near(n, {0, 0, 1}));
    const oracle::V3 expected[4] = {{0.5, 0.5, 0.1}, {-0.5, 0.5, 0.1}, {-0.5, -0.5, 0.1}, {0.5, -0.5, 0.1}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(pts + 3 * i, expected[i])) << i;
}

TEST(BoxTriangle, ClippedByTheTriangle)
{
    // The floor's corner c0 lies under the cube's face: the clip gives the edge crossings, the
    // corner and the face corners over the triangle.
    const Triangle floor = {{0, 0, 0.1f}, {5, 0, 0.1f}, {0, 5, 0.1f}};
    float pts[21], depth, n[3];
    const int count = Collide(kCube, floor, pts, &depth, n);
    ASSERT_EQ(count, 4);
    EXPECT_NEAR(depth, 0.1f, 1e-5);
    const oracle::V3 expected[4] = {{0.5, 0, 0.1}, {0, 0.5, 0.1}, {0, 0, 0.1}, {0.5, 0.5, 0.1}};
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(Near(pts + 3 * i, expected[i])) << i;
}

TEST(BoxTriangle, AboveTheBackIsPushedThrough)
{
    // The floor wound the other way: the cube lies behind it and is pushed through to the front.
    const Triangle floor = {{-5, -5, 0.1f}, {0, 5, 0.1f}, {5, -5, 0.1f}};
    float pts[21], depth, n[3];
    ASSERT_GT(Collide(kCube, floor, pts, &depth, n), 0);
    EXPECT_NEAR(depth, 0.9f, 1e-5);
    EXPECT_TRUE(Near(n, {0, 0, -1}));
}

TEST(BoxTriangle, NoContact)
{
    // Wholly in front of the plane though its bounding sphere reaches the triangle.
    const Triangle below = {{-5, -5, -0.05f}, {5, -5, -0.05f}, {0, 5, -0.05f}};
    EXPECT_EQ(Collide(kCube, below, nullptr, nullptr, nullptr), 0);
    const Triangle degenerate = {{-5, -5, 0.1f}, {-5, -5, 0.1f}, {0, 5, 0.1f}};
    EXPECT_EQ(Collide(kCube, degenerate, nullptr, nullptr, nullptr), 0);
    const Triangle collinear = {{-5, 0, 0.1f}, {0, 0, 0.1f}, {5, 0, 0.1f}};
    EXPECT_EQ(Collide(kCube, collinear, nullptr, nullptr, nullptr), 0);
}

TEST(BoxTriangle, CornerIntoATiltedTriangle)
{
    // A plane not parallel to any face, 0.05 above the cube's lowest corner along its normal.
    const oracle::V3 n = oracle::Unit({0.3, 0.2, 1});
    const oracle::V3 corner{-0.5, -0.5, 0};
    const oracle::V3 p = corner + n * 0.05;
    const oracle::V3 u = oracle::Unit(oracle::Cross(n, {1, 0, 0})), v = oracle::Cross(n, u);
    Triangle t;
    Put(t.c0, p - u * 2 - v * 2);
    Put(t.c1, p + u * 2 - v * 2);
    Put(t.c2, p + v * 2);
    float pts[21], depth, normal[3];
    // Wind the triangle so that its front faces up.
    if (oracle::Dot(oracle::Cross(oracle::FromFloats(t.c1) - oracle::FromFloats(t.c0),
                                  oracle::FromFloats(t.c2) - oracle::FromFloats(t.c0)),
                    n) < 0)
        std::swap(t.c1, t.c2);
    ASSERT_EQ(Collide(kCube, t, pts, &depth, normal), 1);
    EXPECT_NEAR(depth, 0.05f, 1e-5);
    EXPECT_TRUE(Near(normal, n));
    EXPECT_TRUE(Near(pts, corner + n * 0.05));
}

TEST(BoxTriangle, RandomPairsAgreeWithTheOracle)
{
    Draw draw(501);
    Tally t;
    for (int i = 0; i < 4000; ++i)
    {
        const Box b = draw.MakeBox(1);
        const Triangle tri = draw.MakeTriangle(1);
        CheckPair(
            b.Shape(), tri.Shape(), [&](float* p, float* d, float* n) { return Collide(b, tri, p, d, n); }, 7,
            t, "pair " + std::to_string(i));
    }
    SCOPED_TRACE(t.Summary());
    EXPECT_GT(t.overlapping, 500);
    EXPECT_EQ(t.badBool, 0);
    EXPECT_EQ(t.badPoint, 0);
    EXPECT_EQ(t.overstated, 0);
    EXPECT_LE(t.noContact, t.overlapping / 100);
    EXPECT_LE(t.understated, t.contacts / 100);
}
