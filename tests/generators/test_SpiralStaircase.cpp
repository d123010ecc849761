// The Spiral Staircase: the documented counts, open slab volumes for every sign of "Angle" and
// "Height", winding against the written normals of every piece, the cased flight's closure
// pieces, and the refused and gated sizes.
#include <cmath>

#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;
using gentest::Read;

namespace
{
// Spiral Staircase parameter indices.
enum
{
    kOuter = 0,
    kInner = 1,
    kHeight = 2,
    kAngle = 3,
    kSteps = 4,
    kSegs = 5,
    kCentreOrigin = 19,
    kPostEach = 20,
    kCased = 21,
    kStepsOn = 22,
    kStepBottom = 23,
    kInnerPost = 24,
    kOuterPost = 25,
    kInnerRail = 26,
    kOuterRail = 27,
    kInnerSide = 28,
    kOuterSide = 29,
    kBack = 30,
    kFloor = 31,
    kPole = 32,
    kCap = 33,
};

class SpiralTest : public GeneratorTest
{
protected:
    vn_Object* Spiral(float height, float angle)
    {
        vn_Object* o = Make(VN_OBJ_SPIRAL_STAIRCASE);
        Set(o, kHeight, height);
        Set(o, kAngle, angle);
        return o;
    }
    void Only(vn_Object* o, std::initializer_list<int> on)
    {
        for (int i = kStepsOn; i <= kCap; ++i)
            SetBool(o, i, false);
        for (int i : on)
            SetBool(o, i, true);
    }
};
} // namespace

TEST_F(SpiralTest, DocumentedCounts)
{
    vn_Object* o = Make(VN_OBJ_SPIRAL_STAIRCASE);
    o->RebuildGeometry();
    EXPECT_EQ(o->vertexCount, 730u);
    EXPECT_EQ(o->faceCount, 682u);
    gentest::ExpectNoNaN(Read(o));
    SetBool(o, kPostEach, true);
    o->RebuildGeometry();
    EXPECT_EQ(o->vertexCount, 730u - 120u + 36u * 10u);
}

// Open slabs (pole off): each (S/2) sin(a/S)(R^2 - r^2) t, whatever the signs; every piece's
// winding agrees with its normals.
TEST_F(SpiralTest, SlabVolumesAndWinding)
{
    const double kPi = 3.14159265358979;
    for (float height : {10.0f, -10.0f})
        for (float angle : {270.0f, -270.0f})
        {
            SCOPED_TRACE(testing::Message() << height << " " << angle);
            vn_Object* o = Spiral(height, angle);
            Set(o, kInner, 40);
            Only(o, {kStepsOn});
            o->RebuildGeometry();
            const gentest::Mesh m = Read(o);
            gentest::ExpectWindingFollowsNormals(m);
            const double R = 4, r = 1.6, N = 12, S = 3, a = 270 * kPi / 180 / N, t = 0.5 * 10 / N;
            EXPECT_NEAR(gentest::SignedVolume(m), N * (S / 2) * std::sin(a / S) * (R * R - r * r) * t, 1e-3);

            vn_Object* all = Spiral(height, angle);
            Set(all, kInner, 40);
            Only(all, {kStepsOn, kInnerRail, kOuterRail, kInnerPost, kOuterPost, kPole, kCap});
            all->RebuildGeometry();
            gentest::ExpectWindingFollowsNormals(Read(all));
        }
}

// The cased flight: steps with their notches, side walls, floor and back enclose the volume
// under the helical tread line: the area vectors sum to zero and the volume is positive.
TEST_F(SpiralTest, CasedFlightIsClosed)
{
    for (float height : {10.0f, -10.0f})
    {
        vn_Object* o = Spiral(height, 180);
        Set(o, kInner, 40);
        Only(o, {kStepsOn, kInnerSide, kOuterSide, kBack, kFloor});
        SetBool(o, kCased, true);
        SetBool(o, 34, true);
        SetBool(o, 35, true);
        o->RebuildGeometry();
        const gentest::Mesh m = Read(o);
        const D3DXVECTOR3 sum = gentest::AreaVectorSum(m);
        EXPECT_NEAR(D3DXVec3Length(&sum), 0, 1e-3) << height;
        EXPECT_GT(gentest::SignedVolume(m), 0) << height;
        float lo = 1e9f, hi = -1e9f;
        for (const D3DXVECTOR3& p : m.positions)
        {
            lo = std::min(lo, p.z);
            hi = std::max(hi, p.z);
        }
        EXPECT_NEAR(lo, std::min(height, 0.0f), 1e-4f);
        EXPECT_NEAR(hi, std::max(height, 0.0f), 1e-4f);
    }
}

TEST_F(SpiralTest, RefusedAndGatedSizes)
{
    vn_Object* none = Make(VN_OBJ_SPIRAL_STAIRCASE);
    Set(none, kOuter, 0);
    EXPECT_TRUE(none->RebuildGeometry());
    EXPECT_FALSE(none->HasStore());

    // "Inner Radius" past 100 %: no step width; the build still makes what remains.
    vn_Object* full = Make(VN_OBJ_SPIRAL_STAIRCASE);
    Set(full, kInner, 150);
    full->RebuildGeometry();
    gentest::ExpectNoNaN(Read(full));

    // "Center Origin" off: the first step's inner corner at the origin.
    vn_Object* shifted = Make(VN_OBJ_SPIRAL_STAIRCASE);
    Set(shifted, kInner, 40);
    SetBool(shifted, kCentreOrigin, false);
    Only(shifted, {kStepsOn});
    SetBool(shifted, 34, true);
    shifted->RebuildGeometry();
    const gentest::Mesh m = Read(shifted);
    EXPECT_NEAR(m.positions[0].x, 0, 1e-5f);
    EXPECT_NEAR(m.positions[0].y, 0, 1e-5f);
}
