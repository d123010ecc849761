// Box: counts, closure, extents for the nine origins, inside-out negative sizes, zero height.
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;
using gentest::Read;

namespace
{
class BoxTest : public GeneratorTest
{
protected:
    // Parameters 0 to 2 are the length, width and height along X, Y and Z, 3 to 5 the segments of
    // each, and 15 the origin. All others keep the defaults that Make gives.
    vn_Object* Box(float l, float w, float h, int origin, int segments = 1)
    {
        vn_Object* o = Make(VN_OBJ_BOX);
        Set(o, 0, l);
        Set(o, 1, w);
        Set(o, 2, h);
        for (int i = 3; i < 6; ++i)
            SetInt(o, i, segments);
        SetInt(o, 15, origin);
        o->RebuildGeometry();
        return o;
    }
    static void Extents(const gentest::Mesh& m, D3DXVECTOR3& lo, D3DXVECTOR3& hi)
    {
        // Both corners start at the first vertex, so no sentinel can leak into the result. at()
        // throws on a mesh without vertices, where an index would read past the end.
        lo = hi = m.positions.at(0);
        for (const D3DXVECTOR3& p : m.positions)
        {
            lo = D3DXVECTOR3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = D3DXVECTOR3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
    }
};
} // namespace

// The sides share no vertices: 6 sides x 4 corners give 24, and 6 x 2 triangles give 12. Origin 0
// centres the box in X and Y and sets its base on z = 0.
TEST_F(BoxTest, DefaultBoxIs24VerticesAnd12ClosedOutwardFaces)
{
    vn_Object* o = Box(5, 5, 5, 0);
    EXPECT_EQ(o->vertexCount, 24u);
    EXPECT_EQ(o->faceCount, 12u);
    gentest::Mesh m = Read(o);
    gentest::ExpectClosed(m, 5e-5f);
    gentest::ExpectWindingFollowsNormals(m);
    EXPECT_NEAR(gentest::SignedVolume(m), 125.0, 1e-3);
    D3DXVECTOR3 lo, hi;
    Extents(m, lo, hi);
    // The comparison is exact. It holds because halves such as 2.5 have no rounding error in a
    // float.
    EXPECT_EQ(lo, D3DXVECTOR3(-2.5f, -2.5f, 0));
    EXPECT_EQ(hi, D3DXVECTOR3(2.5f, 2.5f, 5));
}

TEST_F(BoxTest, SegmentedBoxCountsAndVolume)
{
    vn_Object* o = Box(2, 3, 4, 2, 10);
    // Ten segments make an 11 x 11 grid of 121 vertices and 10 x 10 x 2 = 200 triangles on each
    // side.
    EXPECT_EQ(o->vertexCount, 6u * 121u);
    EXPECT_EQ(o->faceCount, 6u * 200u);
    gentest::Mesh m = Read(o);
    gentest::ExpectIndicesValid(m);
    gentest::ExpectClosed(m, 4e-5f);
    EXPECT_NEAR(gentest::SignedVolume(m), 24.0, 1e-3);
}

TEST_F(BoxTest, ExtentsOfTheNineOrigins)
{
    // Three different sizes, so that a swapped axis shows in the extents. With origin 5, for
    // example, X runs from 0 to 2 while Y and Z stay centred at -1.5 to 1.5 and -2 to 2.
    const float L = 2, W = 3, H = 4;
    struct Case
    {
        int origin;
        D3DXVECTOR3 lo, hi;
    };
    const Case cases[] = {
        {0, {-1, -1.5f, 0}, {1, 1.5f, 4}},  {1, {0, 0, 0}, {2, 3, 4}},
        {2, {-1, -1.5f, -2}, {1, 1.5f, 2}}, {3, {-2, -3, -4}, {0, 0, 0}},
        {4, {-1, -1.5f, -4}, {1, 1.5f, 0}}, {5, {0, -1.5f, -2}, {2, 1.5f, 2}},
        {6, {-2, -1.5f, -2}, {0, 1.5f, 2}}, {7, {-1, 0, -2}, {1, 3, 2}},
        {8, {-1, -3, -2}, {1, 0, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.origin);
        gentest::Mesh m = Read(Box(L, W, H, c.origin));
        D3DXVECTOR3 lo, hi;
        Extents(m, lo, hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
        EXPECT_NEAR(gentest::SignedVolume(m), 24.0, 1e-3);
    }
}

TEST_F(BoxTest, NegativeSizesTurnTheRoomBoxesInsideOut)
{
    for (int origin = 4; origin <= 8; ++origin)
    {
        SCOPED_TRACE(origin);
        // One negated axis mirrors the box. The triangles then face inwards, and the signed volume
        // drops below zero.
        EXPECT_LT(gentest::SignedVolume(Read(Box(-2, 3, 4, origin))), 0.0);
        EXPECT_LT(gentest::SignedVolume(Read(Box(2, -3, 4, origin))), 0.0);
    }
    // A negative height on Center Bottom builds below the origin and stays outward.
    gentest::Mesh m = Read(Box(2, 3, -4, 0));
    EXPECT_NEAR(gentest::SignedVolume(m), 24.0, 1e-3);
    gentest::ExpectWindingFollowsNormals(m);
}

TEST_F(BoxTest, ZeroHeightIsATwoSidedPlaneAndEmptyShapesAreRefused)
{
    vn_Object* o = Box(5, 5, 0, 0);
    // Only the top and bottom keep an area: 2 x 4 vertices and 2 x 2 triangles. The four walls
    // have collapsed and are left out.
    EXPECT_EQ(o->vertexCount, 8u);
    EXPECT_EQ(o->faceCount, 4u);
    // With no length and no width, none of the six sides has an area, so the object gets no
    // geometry store at all.
    vn_Object* none = Box(0, 0, 5, 0);
    EXPECT_FALSE(none->HasStore());
}

TEST_F(BoxTest, SeparateMaterialsNumberTheFaces)
{
    vn_Object* o = Make(VN_OBJ_BOX);
    // Set before the rebuild, which is why this test doesn't use the Box helper: that one rebuilds
    // before it returns.
    SetBool(o, 14, true);
    o->RebuildGeometry();
    gentest::Mesh m = Read(o);
    for (uint32_t f = 0; f < 12; ++f)
        EXPECT_EQ(m.attributes[f], f / 2);
    EXPECT_EQ(o->materials.size(), 6u);
}

// A corner box with a negative length or width lies on the negative side of that axis, each of
// its segmented faces flat on its own plane.
TEST_F(BoxTest, CornerBoxesWithNegativeSizesMirrorTheirFaces)
{
    struct Case
    {
        float l, w;
        int origin;
        D3DXVECTOR3 lo, hi;
    };
    // With origin 1 a length of -2 spans x from -2 to 0. Origin 3 already lies on the negative
    // side, and there the same length spans -4 to -2, clear of the origin.
    const Case cases[] = {
        {-2, 3, 1, {-2, 0, 0}, {0, 3, 4}},
        {2, -3, 1, {0, -3, 0}, {2, 0, 4}},
        {-2, -3, 3, {-4, -6, -4}, {-2, -3, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.origin);
        gentest::Mesh m = Read(Box(c.l, c.w, 4, c.origin, 3));
        // Three segments give 4 x 4 = 16 vertices a side.
        ASSERT_EQ(m.positions.size(), 6u * 16u);
        D3DXVECTOR3 lo, hi;
        Extents(m, lo, hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
        // Only the size of the volume is checked; its sign, and so the facing, is left open here.
        EXPECT_NEAR(std::fabs(gentest::SignedVolume(m)), 24.0, 1e-3);
    }
}
