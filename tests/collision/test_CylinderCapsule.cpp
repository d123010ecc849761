// IntersectCylinderCapsule: the worked examples, a capsule tilted just off the axis, and random
// pairs against the oracle.
#include "tests/collision/PairHarness.h"

#include <utility>
#include "collision/CylinderCapsule.h"

using namespace pairs;

namespace
{

// Base (0, 0, -1), length 2, radius 1 along Z: the centre is the origin.
const Cylinder kCyl = {{0, 0, -1}, 2, 1, {0, 0, 1}};

int Collide(const Cylinder& c, const Capsule& p, float* pts, float* depth, float* n)
{
    return IntersectCylinderCapsule(c.base, c.length, c.r, c.axis, p.a, p.b, p.r, pts, depth, n);
}

constexpr double kQ = 0.70710678;

struct CapsuleCase
{
    const char* name;
    Capsule cap;
    int count;
    float depth;
    oracle::V3 normal, p0, p1;
};

const CapsuleCase kCases[] = {
    // Parallel to the axis, 0.1 into the side: the part of its side within the cylinder's height.
    {"along the side",
     {{1.1f, 0, -0.5f}, {1.1f, 0, 2}, 0.2f},
     2,
     0.1f,
     {-1, 0, 0},
     {0.9, 0, -0.5},
     {0.9, 0, 1}},
    // Long, across the top cap, sunk 0.05: above the ends of the cap's chord.
    {"across the cap",
     {{-3, 0, 1.15f}, {3, 0, 1.15f}, 0.2f},
     2,
     0.05f,
     {0, 0, -1},
     {-1, 0, 0.95},
     {1, 0, 0.95}},
    // Crossing the side at mid height.
    {"crossing the side", {{1.1f, -2, 0}, {1.1f, 2, 0}, 0.2f}, 1, 0.1f, {-1, 0, 0}, {0.9, 0, 0}, {}},
    // Poking into the top cap at an angle: the bottom of its lower end sphere.
    {"into the cap", {{0.2f, 0, 1.1f}, {0.7f, 0, 1.8f}, 0.2f}, 1, 0.1f, {0, 0, -1}, {0.2, 0, 0.9}, {}},
    // Its side on the top rim only: found by the rim search.
    {"on the rim",
     {{1.1f, -1, 1.1f}, {1.1f, 1, 1.1f}, 0.2f},
     1,
     float(0.2 - 0.1 * std::sqrt(2.0)),
     {-kQ, 0, -kQ},
     {1.1 - 0.2 * kQ, 0, 1.1 - 0.2 * kQ},
     {}},
    // A zero-length capsule is a sphere.
    {"sphere", {{0, 0, 1.1f}, {0, 0, 1.1f}, 0.2f}, 1, 0.1f, {0, 0, -1}, {0, 0, 0.9}, {}},
    // Tilted just off the axis, beside the cylinder but clear of it: (0.9, 1) is 1.345 from the axis.
    {"tilted, clear", {{0.9f, 1, -0.5f}, {0.9f, 1.005f, 0.5f}, 0.2f}, 0, 0, {}, {}, {}},
    // Tilted just off the axis and overlapping: depth and normal follow its offset across the axis.
    {"tilted, offset",
     {{0.8f, 0.6f, -0.5f}, {0.8f, 0.605f, 0.5f}, 0.2f},
     2,
     0.2f,
     {-0.8, -0.6, 0},
     {0.64, 0.48, -0.5},
     {0.64, 0.485, 0.5}},
    {"apart", {{1.3f, -2, 0}, {1.3f, 2, 0}, 0.2f}, 0, 0, {}, {}, {}},
};

} // namespace

TEST(CylinderCapsule, Examples)
{
    for (const CapsuleCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Collide(kCyl, c.cap, nullptr, nullptr, nullptr), c.count);
        float pts[6], depth = 9, n[3];
        ASSERT_EQ(Collide(kCyl, c.cap, pts, &depth, n), c.count);
        if (!c.count)
        {
            EXPECT_EQ(depth, 9);
            continue;
        }
        EXPECT_NEAR(depth, c.depth, 1e-4);
        EXPECT_TRUE(Near(n, c.normal));
        EXPECT_TRUE(Near(pts, c.p0, 2e-3));
        if (c.count > 1)
        {
            EXPECT_TRUE(Near(pts + 3, c.p1, 2e-3));
        }
        EXPECT_EQ(oracle::CheckContact(kCyl.Shape(), c.cap.Shape(), pts, n, depth, 1e-3), "");
    }
}

TEST(CylinderCapsule, RimNearTheCapsuleEnds)
{
    // Overlapping: the rim point nearest the axis line lies just beyond an end, the rim point beside
    // that end just behind the end's plane; the end sphere meets the rim.
    const std::pair<Cylinder, Capsule> touching[] = {
        {{{0.108433567f, 0.595532417f, -0.0922619179f}, 0.581582129f, 0.772752941f, {0, 0, 1}},
         {{-0.393901289f, -0.54893744f, 0.317735285f},
          {-0.664624572f, -0.0175097063f, 0.58838588f},
          0.547749758f}},
        {{{0.955394447f, 0.615687013f, 0.769288123f},
          1.47771132f,
          0.788710058f,
          {-0.646472633f, -0.7168957f, 0.261024326f}},
         {{1.11439478f, 0.292280108f, 0.0389699675f},
          {0.685238242f, 0.515037f, -0.226734772f},
          0.308365941f}},
    };
    for (const auto& [c, p] : touching)
    {
        ASSERT_EQ(oracle::Classify(c.Shape(), p.Shape(), 1e-3), 1);
        float pts[6], depth, n[3];
        ASSERT_EQ(Collide(c, p, pts, &depth, n), 1);
        EXPECT_EQ(oracle::CheckContact(c.Shape(), p.Shape(), pts, n, depth, 0.02), "");
    }
    // Apart: the axis passes over the cap disc, clear of it, while its lower end dips below the cap's
    // level beyond the rim.
    const Cylinder c{{0.22505565f, 0.471134126f, -0.297011167f},
                     0.32215175f,
                     0.515549481f,
                     {0.604552209f, -0.217394873f, -0.766326368f}};
    const Capsule p{{0.559024036f, -0.0749829039f, -0.819931209f},
                    {0.96902436f, 0.868219197f, -0.504736066f},
                    0.222006232f};
    ASSERT_EQ(oracle::Classify(c.Shape(), p.Shape(), 1e-3), -1);
    EXPECT_EQ(Collide(c, p, nullptr, nullptr, nullptr), 0);
}

TEST(CylinderCapsule, NegativeLengthRunsTheOtherWay)
{
    const Cylinder flipped = {{0, 0, 1}, -2, 1, {0, 0, 1}};
    const Cylinder reversed = {{0, 0, 1}, 2, 1, {0, 0, -1}};
    Draw draw(701);
    for (int i = 0; i < 200; ++i)
    {
        const Capsule p = draw.MakeCapsule(1);
        float pa[6], pb[6], da = 0, db = 0, na[3], nb[3];
        const int ca = Collide(flipped, p, pa, &da, na), cb = Collide(reversed, p, pb, &db, nb);
        ASSERT_EQ(ca, cb) << i;
        if (!ca) continue;
        EXPECT_NEAR(da, db, 1e-5) << i;
        EXPECT_TRUE(Near(na, oracle::FromFloats(nb), 1e-5)) << i;
    }
}

TEST(CylinderCapsule, RandomPairsAgreeWithTheOracle)
{
    Draw draw(702);
    Tally t;
    for (int i = 0; i < 6000; ++i)
    {
        const Cylinder c = draw.MakeCylinder(1);
        const Capsule p = draw.MakeCapsule(1);
        CheckPair(
            c.Shape(), p.Shape(), [&](float* pt, float* d, float* n) { return Collide(c, p, pt, d, n); }, 2,
            t, "pair " + std::to_string(i));
    }
    SCOPED_TRACE(t.Summary());
    EXPECT_GT(t.overlapping, 500);
    EXPECT_EQ(t.badBool, 0);
    EXPECT_EQ(t.badPoint, 0);
    EXPECT_EQ(t.overstated, 0);
    EXPECT_LE(t.understated, t.contacts / 50);
}
