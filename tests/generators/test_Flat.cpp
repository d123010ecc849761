// Plane and Disk: the documented examples and the refusals.
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;
using gentest::Read;

namespace
{
// Builds planes and disks and checks the mesh read back from them: counts, index order, winding,
// normals and per-face material indices. A test makes an object, sets parameters by row number,
// rebuilds it and compares the result. The row numbers tie these tests to the kind's parameter
// order: for a plane, 0 and 1 are the sizes, 2 and 3 the segment counts and 4 the second side.
// Refusals are checked through what the object still holds afterwards.
class FlatTest : public GeneratorTest
{
};
} // namespace

TEST_F(FlatTest, DefaultPlaneHasTheDocumentedFacesAndBackNormals)
{
    vn_Object* o = Make(VN_OBJ_PLANE);
    ASSERT_TRUE(o->RebuildGeometry());
    ASSERT_EQ(o->vertexCount, 8u);
    ASSERT_EQ(o->faceCount, 4u);
    gentest::Mesh m = Read(o);
    // Front faces come first. The back repeats each one with its first two corners swapped and 4
    // added, so 0,1,2 becomes 5,4,6 and the winding faces -z.
    const std::vector<uint32_t> expected = {0, 1, 2, 3, 2, 1, 5, 4, 6, 6, 7, 5};
    EXPECT_EQ(m.indices, expected);
    for (uint32_t i = 4; i < 8; ++i)
        EXPECT_EQ(m.normals[i], D3DXVECTOR3(0, 0, -1));
    EXPECT_EQ(m.positions[0], D3DXVECTOR3(-2.5f, -2.5f, 0));
    EXPECT_EQ(m.positions[3], D3DXVECTOR3(2.5f, 2.5f, 0));
    EXPECT_TRUE(o->geometryValid);
    EXPECT_FALSE(o->verticesLocked);
    EXPECT_FALSE(o->indicesLocked);
}

TEST_F(FlatTest, PlaneCountsFollowTheClosedFormulas)
{
    struct Case
    {
        int l, w;
        bool twoSided;
    };
    for (Case c : {Case{1, 1, false}, Case{3, 2, true}, Case{10, 7, false}, Case{100, 100, true}})
    {
        vn_Object* o = Make(VN_OBJ_PLANE);
        SetInt(o, 2, c.l);
        SetInt(o, 3, c.w);
        SetBool(o, 4, c.twoSided);
        o->RebuildGeometry();
        // The sides share no vertices, because their normals differ. For 3 by 2 two-sided that
        // gives 4 * 3 * 2 = 24 vertices and 2 * 3 * 2 * 2 = 24 faces.
        const uint32_t d = c.twoSided ? 2 : 1;
        EXPECT_EQ(o->vertexCount, uint32_t((c.l + 1) * (c.w + 1)) * d);
        EXPECT_EQ(o->faceCount, uint32_t(2 * c.l * c.w) * d);
        gentest::Mesh m = Read(o);
        gentest::ExpectIndicesValid(m);
        gentest::ExpectWindingFollowsNormals(m);
    }
}

TEST_F(FlatTest, CornerPlaneWithNegativeLengthKeepsItsFrontUp)
{
    vn_Object* o = Make(VN_OBJ_PLANE);
    Set(o, 0, -5.0f);
    SetBool(o, 4, false);
    // With the origin in a corner, a length of -5 runs the plane towards -x. That mirrors the
    // grid, so the winding has to be turned round for the front to keep facing +z.
    SetInt(o, 7, 1);
    o->RebuildGeometry();
    gentest::Mesh m = Read(o);
    for (const D3DXVECTOR3& p : m.positions)
        EXPECT_LE(p.x, 0.0f);
    for (size_t f = 0; f < 2; ++f)
        EXPECT_GT(gentest::FaceCross(m, f).z, 0.0f);
}

TEST_F(FlatTest, ZeroLengthOrWidthIsRefusedAndKeepsTheOldGeometry)
{
    vn_Object* o = Make(VN_OBJ_PLANE);
    o->RebuildGeometry();
    for (int which : {0, 1})
    {
        Set(o, which, 0.0f);
        o->RebuildGeometry();
        EXPECT_EQ(o->vertexCount, 8u);
        // Restored so that the second pass refuses the width alone, with a valid length.
        Set(o, which, 5.0f);
    }
}

TEST_F(FlatTest, HugeScriptCountsAreRefusedNotWrapped)
{
    vn_Object* o = Make(VN_OBJ_PLANE);
    // The grid would need about 4e18 vertices, a product that does not fit in 32 bits.
    SetInt(o, 2, 2000000000);
    SetInt(o, 3, 2000000000);
    o->RebuildGeometry();
    // Nothing was built before the refusal, so there is no older mesh to keep; the object still
    // ends up marked valid.
    EXPECT_FALSE(o->HasStore());
    EXPECT_TRUE(o->geometryValid);
}

TEST_F(FlatTest, DiskExamples)
{
    struct Case
    {
        float total;
        int sides;
        bool twoSided;
        uint32_t vertices, faces;
    };
    // A full circle shares its closing rim vertex: 5 sides need 1 + 5 = 6 vertices. A 90 degree
    // arc has a separate end vertex, so 4 sides need 1 + 5 = 6 as well.
    for (Case c : {Case{360, 5, false, 6, 5}, Case{360, 5, true, 12, 10}, Case{90, 4, false, 6, 4}})
    {
        vn_Object* o = Make(VN_OBJ_DISK);
        Set(o, 2, c.total);
        SetInt(o, 3, c.sides);
        SetBool(o, 4, c.twoSided);
        o->RebuildGeometry();
        EXPECT_EQ(o->vertexCount, c.vertices);
        EXPECT_EQ(o->faceCount, c.faces);
        gentest::Mesh m = Read(o);
        gentest::ExpectIndicesValid(m);
        gentest::ExpectWindingFollowsNormals(m);
        if (c.total == 360 && !c.twoSided)
        {
            // Vertex 0 is the centre and ends each triangle; the last one, 5,1,0, closes the
            // circle on the first rim vertex.
            const std::vector<uint32_t> expected = {1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 1, 0};
            EXPECT_EQ(m.indices, expected);
            // The first rim vertex lies at the start angle (0: +x).
            EXPECT_NEAR(m.positions[1].x, 3.0f, 1e-5f);
            EXPECT_NEAR(m.positions[1].y, 0.0f, 1e-5f);
        }
    }
}

TEST_F(FlatTest, SeparateMaterialsGiveTheBackHalfIndexOne)
{
    vn_Object* o = Make(VN_OBJ_PLANE);
    SetBool(o, 6, true);
    o->RebuildGeometry();
    gentest::Mesh m = Read(o);
    EXPECT_EQ(m.attributes, (std::vector<uint32_t>{0, 0, 1, 1}));
    EXPECT_EQ(o->materials.size(), 2u);
}

// Grids at the 16-bit index limit (65,536 vertices) and just past it keep every face, last one
// included, in the plain winding.
TEST_F(FlatTest, PlanesAtTheShortIndexLimitKeepTheirLastFaces)
{
    for (int l : {255, 256})
    {
        vn_Object* o = Make(VN_OBJ_PLANE);
        SetInt(o, 2, l);
        SetInt(o, 3, 255);
        SetBool(o, 4, false);
        ASSERT_TRUE(o->RebuildGeometry());
        const uint32_t columns = uint32_t(l) + 1;
        ASSERT_EQ(o->vertexCount, columns * 256u);
        gentest::Mesh m = Read(o);
        gentest::ExpectIndicesValid(m);
        gentest::ExpectWindingFollowsNormals(m);
        // The lower left corner of the last cell, and k the corner one row above it. For l = 255,
        // c is 254 * 256 + 254 = 65278 and the highest index used is 65535; for l = 256 it is
        // 65791, which 16 bits cannot hold.
        const uint32_t c = 254u * columns + uint32_t(l) - 1, k = c + columns;
        const std::vector<uint32_t> last(m.indices.end() - 6, m.indices.end());
        EXPECT_EQ(last, (std::vector<uint32_t>{c, c + 1, k, k + 1, k, c + 1})) << l;
    }
}
