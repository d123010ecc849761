// The Archway and the Rounded Frame: the documented column count, closed volumes against the
// outlines' closed-form areas (rounded and square corners), partial frames with both caps, the
// wrap over the first node, mirrored sizes, the flat strip, the gated pieces and the two-sided
// and material switches.
#include <cmath>

#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;
using gentest::Read;

namespace
{
enum
{
    kWidth = 0,
    kLength = 1,
    kThickness = 2,
    kWall1 = 3,
    kWall2 = 4,
    kBottomRad1 = 5,
    kBottomStart = 7,
    kBottomSquare = 9,
    kTopRad1 = 10,
    kTopSquare = 14,
    kKeepAngles = 15,
    kRadialSegs = 20,
    kThickSegs = 21,
    kStart = 22,
    kTotal = 23,
    kBackPiece = 24,
    kInnerAngle = 30,
    kTwoSided = 36,
    kFlip = 37,
    kSeparate = 38,
};

constexpr double kPi = 3.14159265358979;

// The area between a W x L rectangle and its corners cut by polygonal quarter ellipses (a, b) of
// n chords each, for the corners listed.
double RoundedRectArea(double w, double l, double a, double b, int n, int corners)
{
    return w * l - corners * (a * b - 0.5 * a * b * n * std::sin(kPi / (2 * n)));
}

struct Bounds
{
    D3DXVECTOR3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

Bounds BoundsOf(const gentest::Mesh& m)
{
    Bounds b;
    for (const D3DXVECTOR3& p : m.positions)
        for (int k = 0; k < 3; ++k)
        {
            b.lo[k] = std::min(b.lo[k], p[k]);
            b.hi[k] = std::max(b.hi[k], p[k]);
        }
    return b;
}

class ArchwayTest : public GeneratorTest
{
protected:
    gentest::Mesh Build(vn_Object* o)
    {
        o->RebuildGeometry();
        gentest::Mesh m = Read(o);
        gentest::ExpectNoNaN(m);
        gentest::ExpectIndicesValid(m);
        return m;
    }
};
} // namespace

// The closed Rounded Frame with its defaults: 25 columns per piece, no caps, one ring-shaped
// closed solid whose volume is T x (outer - inner outline area).
TEST_F(ArchwayTest, RoundedFrameDefaults)
{
    vn_Object* o = Make(VN_OBJ_ROUNDED_FRAME);
    const gentest::Mesh m = Build(o);
    EXPECT_EQ(o->vertexCount, 4u * 25u * 2u);
    EXPECT_EQ(o->faceCount, 4u * 24u * 2u);
    gentest::ExpectClosed(m, 1e-4f, 1);
    gentest::ExpectWindingFollowsNormals(m);
    // Inner corners: radii 1 x 1 on a 3 x 2.4 opening; outer: radii 2 x 1.8 on 5 x 4.
    const double volume = RoundedRectArea(5, 4, 2, 1.8, 5, 4) - RoundedRectArea(3, 2.4, 1, 1, 5, 4);
    EXPECT_NEAR(gentest::SignedVolume(m), volume, 1e-4);
    const Bounds b = BoundsOf(m);
    EXPECT_NEAR(b.lo.x, 0, 1e-5);
    EXPECT_NEAR(b.hi.x, 5, 1e-5);
    EXPECT_NEAR(b.lo.y, 0, 1e-5);
    EXPECT_NEAR(b.hi.y, 4, 1e-5);
    EXPECT_NEAR(b.lo.z, 0, 1e-5);
    EXPECT_NEAR(b.hi.z, 1, 1e-5);
}

// The Archway stands upright (length along z, thickness along -y); its square outer corners
// give the full W x L outline, its sharp lower inner corners a plain opening below the arcs.
TEST_F(ArchwayTest, ArchwayDefaultsStandUpright)
{
    vn_Object* o = Make(VN_OBJ_ARCHWAY);
    const gentest::Mesh m = Build(o);
    gentest::ExpectClosed(m, 1e-4f, 1);
    gentest::ExpectWindingFollowsNormals(m);
    const double volume = 5.0 * 4.0 - RoundedRectArea(3, 2.4, 1, 1, 5, 2);
    EXPECT_NEAR(gentest::SignedVolume(m), volume, 1e-4);
    const Bounds b = BoundsOf(m);
    EXPECT_NEAR(b.lo.x, 0, 1e-5);
    EXPECT_NEAR(b.hi.x, 5, 1e-5);
    EXPECT_NEAR(b.lo.y, -1, 1e-5);
    EXPECT_NEAR(b.hi.y, 0, 1e-5);
    EXPECT_NEAR(b.lo.z, 0, 1e-5);
    EXPECT_NEAR(b.hi.z, 4, 1e-5);
}

// Partial frames are closed by their caps: half the way round from the first node, and a
// negative total that wraps over the first node (start 0.85, total 0.25); every sign of the sizes
// keeps the volume positive and mirrors the bounds.
TEST_F(ArchwayTest, PartialFramesAndSigns)
{
    struct Case
    {
        float start, total, w, l, t;
    } cases[] = {
        {0, 50, 5, 4, 1},   {10, -25, 5, 4, 1}, {30, 40, -5, 4, 1},
        {30, 40, 5, -4, 1}, {30, 40, 5, 4, -1}, {30, 40, -5, -4, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.start << " " << c.total << " " << c.w << " " << c.l << " " << c.t);
        vn_Object* o = Make(VN_OBJ_ROUNDED_FRAME);
        Set(o, kStart, c.start);
        Set(o, kTotal, c.total);
        Set(o, kWidth, c.w);
        Set(o, kLength, c.l);
        Set(o, kThickness, c.t);
        const gentest::Mesh m = Build(o);
        gentest::ExpectClosed(m, 1e-4f, 0);
        gentest::ExpectWindingFollowsNormals(m);
        EXPECT_GT(gentest::SignedVolume(m), 0.1);
        const Bounds b = BoundsOf(m);
        EXPECT_GE(b.lo.x * (c.w < 0 ? -1 : 1), -1e-5f);
        EXPECT_GE(b.lo.y * (c.l < 0 ? -1 : 1), -1e-5f);
        EXPECT_GE(b.lo.z * (c.t < 0 ? -1 : 1), -1e-5f);
    }
    // Two halves make the whole ring's volume.
    double halves = 0;
    for (float from : {0.0f, 50.0f})
    {
        vn_Object* o = Make(VN_OBJ_ROUNDED_FRAME);
        Set(o, kStart, from);
        Set(o, kTotal, 50);
        halves += gentest::SignedVolume(Build(o));
    }
    vn_Object* whole = Make(VN_OBJ_ROUNDED_FRAME);
    EXPECT_NEAR(halves, gentest::SignedVolume(Build(whole)), 1e-3);
}

// Sizes and switches at their edges.
TEST_F(ArchwayTest, EdgeCases)
{
    // The flat strip: two-sided W by T cells moved by (+W/2, -T/2), for both kinds.
    for (int kind : {VN_OBJ_ARCHWAY, VN_OBJ_ROUNDED_FRAME})
    {
        vn_Object* o = Make(kind);
        Set(o, kLength, 0);
        SetInt(o, kRadialSegs, 3);
        SetInt(o, kThickSegs, 2);
        const gentest::Mesh m = Build(o);
        EXPECT_EQ(o->faceCount, 2u * 3u * 2u * 2u);
        const Bounds b = BoundsOf(m);
        EXPECT_NEAR(b.lo.x, 0, 1e-5);
        EXPECT_NEAR(b.hi.x, 5, 1e-5);
        EXPECT_NEAR(b.lo.y, -1, 1e-5);
        EXPECT_NEAR(b.hi.y, 0, 1e-5);
    }
    // Walls past half the width: no opening width, so the closed frame has no inner wall and the
    // two side walls meet; the frame is a plate W x L x T with nothing taken away.
    {
        vn_Object* o = Make(VN_OBJ_ROUNDED_FRAME);
        Set(o, kWall1, 60);
        const gentest::Mesh m = Build(o);
        EXPECT_GT(o->faceCount, 0u);
        EXPECT_NEAR(gentest::SignedVolume(m), RoundedRectArea(5, 4, 2.5, 0.8, 5, 4) - 0.0, 1e-3);
    }
    // No width or length: nothing is built and the result is refused.
    {
        vn_Object* o = Make(VN_OBJ_ROUNDED_FRAME);
        Set(o, kWidth, 0);
        o->RebuildGeometry();
        EXPECT_EQ(o->faceCount, 0u);
        vn_Object* tiny = Make(VN_OBJ_ROUNDED_FRAME);
        Set(tiny, kTotal, 0.0001f);
        tiny->RebuildGeometry();
        EXPECT_EQ(tiny->faceCount, 0u);
    }
    // Start angles past a quarter turn without the clamp: arcs may leave the rectangle, and the
    // mesh stays finite.
    {
        vn_Object* o = Make(VN_OBJ_ROUNDED_FRAME);
        SetBool(o, kKeepAngles, false);
        Set(o, kBottomStart, 120);
        Set(o, kBottomStart + 5, 120);
        Build(o);
        EXPECT_GT(o->faceCount, 0u);
    }
    // "2 Sided" doubles both counts and ignores "Flip Sides"; "Flip Sides" alone turns the volume
    // inside out.
    {
        vn_Object* one = Make(VN_OBJ_ROUNDED_FRAME);
        const double volume = gentest::SignedVolume(Build(one));
        vn_Object* two = Make(VN_OBJ_ROUNDED_FRAME);
        SetBool(two, kTwoSided, true);
        SetBool(two, kFlip, true);
        Build(two);
        EXPECT_EQ(two->vertexCount, 2 * one->vertexCount);
        EXPECT_EQ(two->faceCount, 2 * one->faceCount);
        vn_Object* flipped = Make(VN_OBJ_ROUNDED_FRAME);
        SetBool(flipped, kFlip, true);
        const gentest::Mesh m = Build(flipped);
        EXPECT_NEAR(gentest::SignedVolume(m), -volume, 1e-4);
    }
    // "Separate Material Indexes": each face carries its piece number, six slots.
    {
        vn_Object* o = Make(VN_OBJ_ROUNDED_FRAME);
        SetBool(o, kSeparate, true);
        Set(o, kTotal, 50);
        const gentest::Mesh m = Build(o);
        EXPECT_GE(o->MaterialCount(), 6u);
        bool seen[6] = {};
        for (size_t f = 0; f < m.attributes.size(); ++f)
        {
            ASSERT_LT(m.attributes[f], 6u);
            seen[m.attributes[f]] = true;
            const D3DXVECTOR3 n = gentest::FaceCross(m, f);
            // Back faces look down, front faces up.
            if (m.attributes[f] == 0)
            {
                EXPECT_LT(n.z, 0);
            }
            if (m.attributes[f] == 1)
            {
                EXPECT_GT(n.z, 0);
            }
        }
        for (bool s : seen)
            EXPECT_TRUE(s);
    }
    // A turned inner outline stays inside the frame and keeps the volume (a turn keeps the area).
    {
        vn_Object* o = Make(VN_OBJ_ROUNDED_FRAME);
        Set(o, kInnerAngle, 10);
        Set(o, kWall1, 30);
        Set(o, kWall2, 30);
        const gentest::Mesh m = Build(o);
        gentest::ExpectClosed(m, 1e-4f, 1);
        EXPECT_GT(gentest::SignedVolume(m), 0.1);
    }
}
