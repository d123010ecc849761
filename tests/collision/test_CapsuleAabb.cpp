// IntersectCapsuleAabb: the worked examples and random pairs against the oracle.
#include "tests/collision/PairHarness.h"
#include "collision/CapsuleAabb.h"

using namespace pairs;

namespace
{

struct AabbCase
{
    const char* name;
    Capsule cap;
    float lo[3], hi[3];
    int rough;
    bool result;
};

const AabbCase kCases[] = {
    {"end inside", {{0, 0, 0}, {3, 0, 0}, 0.1f}, {-1, -1, -1}, {1, 1, 1}, 0, true},
    {"axis through faces", {{-3, 0.2f, 0.3f}, {3, 0.2f, 0.3f}, 0.1f}, {-1, -1, -1}, {1, 1, 1}, 0, true},
    {"clear miss", {{-3, 3, 0}, {3, 3, 0}, 0.5f}, {-1, -1, -1}, {1, 1, 1}, 0, false},
    // Radius-grown coordinate boxes touch, the capsule does not: only the rough test says yes.
    {"rough only", {{1.3f, 1.3f, -3}, {1.3f, 1.3f, 3}, 0.3f}, {-1, -1, -1}, {1, 1, 1}, 1, true},
    {"rough, exact", {{1.3f, 1.3f, -3}, {1.3f, 1.3f, 3}, 0.3f}, {-1, -1, -1}, {1, 1, 1}, 0, false},
    // The axis passes beside the box; its side grazes the edge x = y = 1.
    {"side on an edge", {{1.2f, 1.2f, -3}, {1.2f, 1.2f, 3}, 0.3f}, {-1, -1, -1}, {1, 1, 1}, 0, true},
    // Lying across a box thinner than its diameter, the axis above it and the ends beyond its
    // faces on neither side.
    {"across a thin box", {{-1, 0, 0.15f}, {1, 0, 0.15f}, 0.3f}, {-10, -10, 0}, {10, 10, 0.1f}, 0, true},
    {"above a thin box", {{-1, 0, 0.45f}, {1, 0, 0.45f}, 0.3f}, {-10, -10, 0}, {10, 10, 0.1f}, 0, false},
    // A flat box is still found.
    {"through a flat box", {{-1, 0, 0.15f}, {1, 0, 0.15f}, 0.3f}, {-10, -10, 0}, {10, 10, 0}, 0, true},
    {"zero-length capsule", {{1.2f, 0, 0}, {1.2f, 0, 0}, 0.3f}, {-1, -1, -1}, {1, 1, 1}, 0, true},
};

} // namespace

TEST(CapsuleAabb, Examples)
{
    for (const AabbCase& c : kCases)
        EXPECT_EQ(IntersectCapsuleAabb(c.cap.a, c.cap.b, c.cap.r, c.lo, c.hi, c.rough), c.result) << c.name;
    const float a[3] = {0, 0, 0};
    EXPECT_FALSE(IntersectCapsuleAabb(a, nullptr, 1, a, a, 0));
}

TEST(CapsuleAabb, RandomPairsAgreeWithTheOracle)
{
    Draw draw(301);
    int overlapping = 0, apart = 0;
    for (int i = 0; i < 4000; ++i)
    {
        const Capsule p = draw.MakeCapsule(1);
        oracle::V3 c = draw.Point(1), h{draw.U(0.02, 1), draw.U(0.02, 1), draw.U(0.02, 1)};
        float lo[3], hi[3];
        Put(lo, c - h);
        Put(hi, c + h);
        const int truth = oracle::Classify(p.Shape(), oracle::MakeAabb(lo, hi), 1e-3);
        if (truth == 0) continue;
        (truth > 0 ? overlapping : apart)++;
        ASSERT_EQ(IntersectCapsuleAabb(p.a, p.b, p.r, lo, hi, 0), truth > 0) << "pair " << i;
        if (truth > 0)
        {
            ASSERT_TRUE(IntersectCapsuleAabb(p.a, p.b, p.r, lo, hi, 1)) << "pair " << i;
        }
    }
    EXPECT_GT(overlapping, 500);
    EXPECT_GT(apart, 500);
}
