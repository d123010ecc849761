// IntersectBoxBox and IntersectBoxAabb: the worked examples, stacked equal boxes, random pairs
// against the oracle, and depth and normal against ODE for boxes with a parallel face pair.
#include "tests/collision/PairHarness.h"
#include "collision/BoxBox.h"
#include "collision/Collision.h"

using namespace pairs;

namespace
{

constexpr float kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0};

Box Upright(float x, float y, float z, float sx, float sy, float sz)
{
    return Box{{x, y, z}, {1, 0, 0}, {0, 1, 0}, {sx, sy, sz}};
}

int Collide(const Box& a, const Box& b, float* pts, float* depth, float* n)
{
    return IntersectBoxBox(a.base, a.x, a.y, a.size, b.base, b.x, b.y, b.size, pts, depth, n);
}

struct BoxCase
{
    const char* name;
    Box b1, b2;
    int count;
    float depth;
    oracle::V3 normal;
    oracle::V3 pts[4];
};

const BoxCase kCases[] = {
    // A smaller box standing 0.1 deep on a unit cube: its bottom corners from F round the face.
    {"small on top",
     Upright(0, 0, 0, 1, 1, 1),
     Upright(0, 0, 0.9f, 0.5f, 0.5f, 1),
     4,
     0.1f,
     {0, 0, -1},
     {{-0.25, -0.25, 0.9}, {0.25, -0.25, 0.9}, {0.25, 0.25, 0.9}, {-0.25, 0.25, 0.9}}},
    // A larger face over the cube's top: the cube's face corners, on box 2's bottom plane.
    {"large on top",
     Upright(0, 0, 0, 1, 1, 1),
     Upright(0, 0, 0.9f, 2, 2, 1),
     4,
     0.1f,
     {0, 0, -1},
     {{0.5, 0.5, 0.9}, {-0.5, 0.5, 0.9}, {-0.5, -0.5, 0.9}, {0.5, -0.5, 0.9}}},
    // Equal crates stacked 0.1 deep: every corner and crossing lies on a side face, yet the boxes
    // overlap; the contact is box 2's bottom face, each corner once.
    {"equal stack",
     Upright(0, 0, 0, 1, 1, 1),
     Upright(0, 0, 0.9f, 1, 1, 1),
     4,
     0.1f,
     {0, 0, -1},
     {{-0.5, -0.5, 0.9}, {0.5, -0.5, 0.9}, {0.5, 0.5, 0.9}, {-0.5, 0.5, 0.9}}},
    {"equal stack, box 2 below",
     Upright(0, 0, 0.9f, 1, 1, 1),
     Upright(0, 0, 0, 1, 1, 1),
     4,
     0.1f,
     {0, 0, 1},
     {{-0.5, -0.5, 1}, {0.5, -0.5, 1}, {0.5, 0.5, 1}, {-0.5, 0.5, 1}}},
    {"apart", Upright(0, 0, 0, 1, 1, 1), Upright(0, 0, 1.1f, 1, 1, 1), 0, 0, {}, {}},
    {"zero axis",
     Box{{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 1}},
     Upright(0, 0, 0.5f, 1, 1, 1),
     0,
     0,
     {},
     {}},
    {"parallel axes",
     Box{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 1}},
     Upright(0, 0, 0.5f, 1, 1, 1),
     0,
     0,
     {},
     {}},
};

} // namespace

TEST(BoxBox, Examples)
{
    for (const BoxCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Collide(c.b1, c.b2, nullptr, nullptr, nullptr), c.count ? 1 : 0);
        float pts[24], depth = 9, n[3];
        ASSERT_EQ(Collide(c.b1, c.b2, pts, &depth, n), c.count);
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

TEST(BoxBox, EqualStackMatchesOde)
{
    const Box a = Upright(0, 0, 0, 1, 1, 1), b = Upright(0.2f, -0.1f, 0.85f, 1, 1, 1);
    float pts[24], depth, n[3];
    const int count = Collide(a, b, pts, &depth, n);
    const auto ode = oracle::OdeCollide(a.Ode(), b.Ode(), 8);
    ASSERT_EQ(ode.size(), 4u);
    ASSERT_EQ(count, 4);
    EXPECT_NEAR(depth, ode[0].depth, 1e-5);
    EXPECT_TRUE(Near(n, {ode[0].normal[0], ode[0].normal[1], ode[0].normal[2]}));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(oracle::CheckContact(a.Shape(), b.Shape(), pts + 3 * i, n, depth, 1e-4), "") << i;
}

TEST(BoxBox, ShapeToleranceDecidesParallelFaces)
{
    // Box 2 tilted 0.005 rad about X counts as parallel (4 points), tilted 0.02 rad it does not,
    // until the shape tolerance is raised.
    auto tilted = [](float angle) {
        return Box{{0, 0, 0.9f}, {1, 0, 0}, {0, std::cos(angle), std::sin(angle)}, {0.5f, 0.5f, 1}};
    };
    const Box cube = Upright(0, 0, 0, 1, 1, 1);
    float pts[24], depth, n[3];
    EXPECT_EQ(Collide(cube, tilted(0.005f), pts, &depth, n), 4);
    EXPECT_EQ(Collide(cube, tilted(0.02f), pts, &depth, n), 1);
    const float saved = GetIntersectShapeTolerance();
    SetIntersectShapeTolerance(0.05f);
    EXPECT_EQ(Collide(cube, tilted(0.02f), pts, &depth, n), 4);
    SetIntersectShapeTolerance(saved);
}

TEST(BoxBox, BoxAabb)
{
    const float lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
    // A unit cube's bounding sphere about its base centre (radius sqrt(1.5)) touches the box
    // exactly: the rough test passes, the exact one does not.
    const float r = std::sqrt(1.5f);
    const float base[3] = {1 + r, 0, 0}, size[3] = {1, 1, 1};
    EXPECT_TRUE(IntersectBoxAabb(base, kX, kY, size, lo, hi, 1));
    EXPECT_FALSE(IntersectBoxAabb(base, kX, kY, size, lo, hi, 0));
    const float far[3] = {1 + r + 0.01f, 0, 0};
    EXPECT_FALSE(IntersectBoxAabb(far, kX, kY, size, lo, hi, 1));
    const float near[3] = {1.4f, 0, 0};
    EXPECT_TRUE(IntersectBoxAabb(near, kX, kY, size, lo, hi, 0));
    // A box resting flush on the axis-aligned box's top, overlapping 0.1.
    const float onTop[3] = {0, 0, 0.9f};
    EXPECT_TRUE(IntersectBoxAabb(onTop, kX, kY, size, lo, hi, 0));
    EXPECT_FALSE(IntersectBoxAabb(nullptr, kX, kY, size, lo, hi, 1));
}

TEST(BoxBox, RandomPairsAgreeWithTheOracle)
{
    Draw draw(401);
    Tally t;
    for (int i = 0; i < 3000; ++i)
    {
        const Box a = draw.MakeBox(1), b = draw.MakeBox(1);
        CheckPair(
            a.Shape(), b.Shape(), [&](float* p, float* d, float* n) { return Collide(a, b, p, d, n); }, 8, t,
            "pair " + std::to_string(i));
    }
    SCOPED_TRACE(t.Summary());
    EXPECT_GT(t.overlapping, 500);
    EXPECT_EQ(t.badBool, 0);
    EXPECT_EQ(t.badPoint, 0);
    EXPECT_EQ(t.overstated, 0);
    EXPECT_LE(t.noContact, t.overlapping / 100);
    EXPECT_LE(t.understated, t.contacts / 100);
}

TEST(BoxBox, ParallelFacePairsAgreeWithOde)
{
    // Both boxes upright, each turned about Z: their top and bottom faces are parallel.
    Draw draw(402);
    OdeTally t;
    for (int i = 0; i < 2000; ++i)
    {
        Box a = draw.MakeBox(1), b = draw.MakeBox(1);
        for (Box* box : {&a, &b})
        {
            const double angle = draw.U(0, 6.283);
            Put(box->x, {std::cos(angle), std::sin(angle), 0});
            Put(box->y, {-std::sin(angle), std::cos(angle), 0});
        }
        CompareOde(
            a.Shape(), b.Shape(), a.Ode(), b.Ode(),
            [&](float* p, float* d, float* n) { return Collide(a, b, p, d, n); }, t,
            "pair " + std::to_string(i), true);
    }
    SCOPED_TRACE(t.Summary());
    EXPECT_GT(t.clearOverlap, 500);
    EXPECT_EQ(t.boolMismatch, 0);
    EXPECT_EQ(t.depthOff, 0);
    // Where a vertical edge of one box cuts a side face of the other beyond its corners, the face
    // pair stays the contact and ODE finds the shallower side: rare.
    EXPECT_LE(t.normalOff, t.clearOverlap / 100);
}
