// Texture mappings: the UVWRAP record by version, the mapping matrix and the mapping operations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SceneFixture.h"
#include "foundation/FieldReader.h"
#include "foundation/ReadContext.h"

using scenetest::SceneTest;

namespace
{
// Two texture coordinate sets per vertex, so that tests can write to one set and check that the
// other is mapped separately or left alone.
constexpr uint32_t kTwoSets = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2;

// Parses one record as a file of the given version would hold it. A failed read is reported, but
// the wrap is still returned, so the caller's comparisons run as well.
vn_UVWrap ReadWrap(const char* line, int version)
{
    vn_FieldReader reader;
    EXPECT_TRUE(reader.SetText(line));
    vn_ReadContext context;
    context.fileVersion = version;
    vn_UVWrap wrap;
    EXPECT_TRUE(wrap.Read(reader, context));
    return wrap;
}

class MappingTest : public SceneTest
{
protected:
    // Returns a mesh with room for one face and its vertices already locked. Each test has to
    // unlock them when it has finished writing and reading coordinates.
    vn_Object* Flat(uint32_t vertices)
    {
        vn_Object* o = scene->CreateObject(VN_OBJ_MESH, true);
        o->fvf = kTwoSets;
        EXPECT_TRUE(o->AllocateGeometry(vertices, 1));
        EXPECT_TRUE(o->LockVertices());
        return o;
    }
    static D3DXMATRIX Identity()
    {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        return m;
    }
    static std::pair<float, float> Coords(vn_Object* o, uint32_t i, int set = 0)
    {
        // The start values lie outside the results expected here, so coordinates that were not
        // read show up as -99.
        float u = -99, v = -99;
        o->GetVertexTexCoord(set, i, &u, &v);
        return {u, v};
    }
};
} // namespace

TEST(UVWrapRecord, DefaultsOfAnAddedWrap)
{
    vn_Object o(nullptr);
    vn_UVWrap* wrap = o.AddUVWrap();
    ASSERT_EQ(o.uvWraps.size(), 1u);
    // These defaults belong to a wrap added in code. One read from an older record differs: its
    // stageIndex is 8, as the version table below shows.
    EXPECT_EQ(wrap->type, 8);
    EXPECT_EQ(wrap->direction, 2);
    EXPECT_EQ(wrap->materialIndex, -1);
    EXPECT_EQ(wrap->stageIndex, -1);
    EXPECT_EQ(wrap->tileX, 1.0f);
    EXPECT_TRUE(wrap->name.empty());
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(std::memcmp(&wrap->matrix, &identity, sizeof identity), 0);
}

TEST(UVWrapRecord, FieldsByVersion)
{
    // Written for each version with exactly the fields it carries.
    const struct
    {
        // Version 11 adds the three rotations, 46 the offsets and the map rotation, 48 the fourth
        // tile and flip, 90 the material, stage and name, and 107 the subObjectBounds flag before
        // the name. At version 46 the type 6 wrap has no fourth tile of its own and gets 3, the
        // value of tileV. The name ~3 is short for "UV Wrap for Index3".
        const char* line;
        int version;
        int coordIndex, materialIndex, stageIndex;
        float tileX, rotationU, offsetU, mapRotation;
        uint8_t flipX, subObjectBounds;
        const char* name;
    } cases[] = {
        {"1,8,2,2,3,4,1,0,1,I", 10, 1, -1, 8, 1, 0, 0, 0, 0, 0, ""},
        {"1,8,2,2,3,4,1,0,1,5,6,7,I", 11, 1, -1, 8, 1, 5, 0, 0, 0, 0, ""},
        {"1,6,0,2,3,4,1,0,1,5,6,7,0.5,0,0,30,I", 46, 1, -1, 8, 3, 5, 0.5f, 30, 0, 0, ""},
        {"1,6,0,2,3,4,9,1,0,1,1,5,6,7,0.5,0,0,30,I", 48, 1, -1, 8, 9, 5, 0.5f, 30, 1, 0, ""},
        {"2,8,2,2,3,4,9,1,0,1,1,5,6,7,0.5,0,0,30,I", 89, 2, -1, 8, 9, 5, 0.5f, 30, 1, 0, ""},
        {"2,8,2,2,3,4,9,1,0,1,1,5,6,7,0.5,0,0,30,1,3,~3,I", 90, 2, 1, 3, 9, 5, 0.5f, 30, 1, 0,
         "UV Wrap for Index3"},
        {"2,8,2,2,3,4,9,1,0,1,1,5,6,7,0.5,0,0,30,1,-1,1,Top,I", 107, 2, 1, -1, 9, 5, 0.5f, 30, 1, 1, "Top"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ": " << c.line);
        const vn_UVWrap wrap = ReadWrap(c.line, c.version);
        EXPECT_EQ(wrap.coordIndex, c.coordIndex);
        EXPECT_EQ(wrap.tileU, 2.0f);
        EXPECT_EQ(wrap.tileW, 4.0f);
        EXPECT_EQ(wrap.tileX, c.tileX);
        EXPECT_EQ(wrap.flipU, 1);
        EXPECT_EQ(wrap.flipW, 1);
        EXPECT_EQ(wrap.flipX, c.flipX);
        EXPECT_EQ(wrap.rotationU, c.rotationU);
        EXPECT_EQ(wrap.offsetU, c.offsetU);
        EXPECT_EQ(wrap.mapRotation, c.mapRotation);
        EXPECT_EQ(wrap.materialIndex, c.materialIndex);
        EXPECT_EQ(wrap.stageIndex, c.stageIndex);
        EXPECT_EQ(wrap.subObjectBounds, c.subObjectBounds);
        EXPECT_EQ(wrap.name, c.name);
    }
    // The matrix follows the fields; a set outside 0..7 is set 0.
    const vn_UVWrap wrap =
        ReadWrap("9,8,2,1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,-1,-1,,2,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1", 94);
    // The leading 9 is no valid set and becomes 0. The two adjacent commas are an empty name, and
    // the sixteen numbers after them are the matrix, here in full where the table's lines have
    // just I.
    EXPECT_EQ(wrap.coordIndex, 0);
    EXPECT_EQ(wrap.matrix._11, 2.0f);
    EXPECT_TRUE(wrap.name.empty());
}

TEST_F(MappingTest, PlanarTilesAndFlipsWithinTheBox)
{
    vn_Object* o = Flat(3);
    vn_UVWrap wrap;
    wrap.tileU = 2.0f;
    const D3DXMATRIX I = Identity();
    const D3DXVECTOR3 centre(0, 0, 0), lo(-2, -1, 0), hi(2, 1, 0);
    // Across a box face of width 4, u runs from 0 to the tile.
    ASSERT_TRUE(o->ApplyPlanarUV(0, D3DXVECTOR3(-2, -1, 0), wrap, centre, lo, hi, I, I));
    // The box is 4 wide and 2 high. The corner (2, 1) gives u = 4 / 4 x 2 = 2 and v = 2 / 2 x 1 =
    // 1.
    ASSERT_TRUE(o->ApplyPlanarUV(1, D3DXVECTOR3(2, 1, 0), wrap, centre, lo, hi, I, I));
    EXPECT_EQ(Coords(o, 0), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(Coords(o, 1), std::make_pair(2.0f, 1.0f));
    // The flip mirrors in the box: 1 from the low side maps as if it were 3 from it.
    wrap.tileU = 1.0f;
    wrap.flipU = 1;
    ASSERT_TRUE(o->ApplyPlanarUV(2, D3DXVECTOR3(-1, 0, 0), wrap, centre, lo, hi, I, I));
    EXPECT_FLOAT_EQ(Coords(o, 2).first, 0.75f);
    // A flat box: the zero extent maps to 0, never to an infinity.
    ASSERT_TRUE(o->ApplyPlanarUV(2, D3DXVECTOR3(1, 5, 0), wrap, centre, lo, D3DXVECTOR3(2, -1, 0), I, I));
    EXPECT_EQ(Coords(o, 2).second, 0.0f);
    // An axis outside 0..2 projects along z.
    wrap.flipU = 0;
    wrap.direction = 7;
    // With direction 7 the result is that of z: u = (0 + 2) / 4 = 0.5 and v = (0.5 + 1) / 2 =
    // 0.75.
    ASSERT_TRUE(o->ApplyPlanarUV(2, D3DXVECTOR3(0, 0.5f, 0), wrap, centre, lo, hi, I, I));
    EXPECT_EQ(Coords(o, 2), std::make_pair(0.5f, 0.75f));
    // In world units, into set 1 and into the vertex at the cursor.
    wrap.direction = 2;
    wrap.coordIndex = 1;
    wrap.tileV = 3.0f;
    // Moves the cursor on to vertex 1, because the index -1 in the next call means the vertex at
    // the cursor.
    ASSERT_TRUE(o->NextVertex());
    ASSERT_TRUE(o->ApplyPlanarUVUnscaled(-1, D3DXVECTOR3(1, 2, 0), wrap, centre, lo, hi, I, I));
    // The unscaled form ignores the box and only multiplies by the tiles: 1 x 1 = 1 and 2 x 3 = 6.
    EXPECT_EQ(Coords(o, 1, 1), std::make_pair(1.0f, 6.0f));
    o->UnlockVertices(true);
}

TEST_F(MappingTest, BoxMappingChoosesTheFirstDirectionWithin45Degrees)
{
    vn_Object* o = Flat(1);
    vn_UVWrap wrap;
    const D3DXMATRIX I = Identity();
    const D3DXVECTOR3 lo(0, 0, 0), hi(1, 1, 1), p(0.25f, 0.5f, 0.75f), centre(0.5f, 0.5f, 0.5f);
    const struct
    {
        // The place in this array, not the direction stored there, decides how the coordinates are
        // formed. For this point the third place gives (0.75, 0.75), the fourth (0.25, 0.75) and
        // the fifth (0.5, 0.75), so the result tells which entry was chosen. In the last case the
        // fifth wins with a dot product of 0.45 - 0.31 = 0.14, about 82 degrees, while the others
        // are at 90 or more.
        D3DXVECTOR3 directions[6];
        D3DXVECTOR3 normal;
        std::pair<float, float> uv;
    } cases[] = {
        // (0.8, 0.6, 0) is 36.9 degrees from +x and 53.1 from +y: the +x entry, given fourth, wins.
        {{{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}},
         {0.8f, 0.6f, 0},
         {0.25f, 0.75f}},
        // Within 45 degrees of two entries: the first in the caller's order.
        {{{0, 0, 1}, {0, 0, -1}, {0.7071f, 0.7071f, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}},
         {0.8f, 0.6f, 0},
         {0.75f, 0.75f}},
        // Nothing within 45 degrees: the nearest direction (d4 here, u = y, v = z).
        {{{0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {0.5f, 0.5f, 0.7071f}, {0, 0, 1}},
         {0.9f, 0, -0.43589f},
         {0.5f, 0.75f}},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(o->ApplyBoxUV(0, p + centre - D3DXVECTOR3(0.5f, 0.5f, 0.5f), c.normal, c.directions, wrap,
                                  centre, lo, hi, I, I, I));
        const auto uv = Coords(o, 0);
        EXPECT_NEAR(uv.first, c.uv.first, 1e-6f);
        EXPECT_NEAR(uv.second, c.uv.second, 1e-6f);
    }
    o->UnlockVertices(true);
}

TEST_F(MappingTest, RotatedCoordinatesTurnOnceAboutTheCentre)
{
    vn_Object* o = Flat(4);
    const float points[4][2] = {{0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {1, 1}};
    for (uint32_t i = 0; i < 4; ++i)
        o->SetVertexTexCoord(0, i, &points[i][0], &points[i][1]);
    // The attribute -1 turns the vertices without looking at faces, so no index or attribute lock
    // is needed here.
    ASSERT_TRUE(o->RotateTexCoords(-1, 0, 0.0f));
    EXPECT_EQ(Coords(o, 1), std::make_pair(1.0f, 0.5f)) << "angle 0 changes nothing";
    ASSERT_TRUE(o->RotateTexCoords(-1, 0, 90.0f));
    EXPECT_NEAR(Coords(o, 0).first, 0.5f, 1e-6f);
    EXPECT_NEAR(Coords(o, 0).second, 0.5f, 1e-6f);
    EXPECT_NEAR(Coords(o, 1).first, 0.5f, 1e-6f) << "a quarter turn, once";
    // The absolute value accepts a turn in either sense: v may end at 0 or at 1.
    EXPECT_NEAR(std::fabs(Coords(o, 1).second - 0.5f), 0.5f, 1e-6f);
    o->UnlockVertices(true);
    // Two faces of attribute 2 share vertices 0 and 1: each turns once, not once per face.
    vn_Object* shared = Flat(4);
    shared->UnlockVertices(true);
    ASSERT_TRUE(shared->AllocateGeometry(4, 2));
    ASSERT_TRUE(shared->LockVertices());
    // Choosing vertices by attribute goes through the faces, so indices and face attributes are
    // locked along with the vertices.
    ASSERT_TRUE(shared->LockIndices());
    ASSERT_TRUE(shared->LockFaceAttributes());
    shared->SetFaceIndices(0, 0, 1, 2);
    shared->SetFaceIndices(1, 0, 1, 3);
    shared->SetFaceAttribute(0, 2);
    shared->SetFaceAttribute(1, 2);
    for (uint32_t i = 0; i < 4; ++i)
        shared->SetVertexTexCoord(0, i, &points[1][0], &points[1][1]);
    // A half turn takes (1, 0.5) to (0, 0.5). Turning once per face would take the shared vertices
    // 0 and 1 round twice, back to where they began, so 180 degrees exposes the mistake.
    ASSERT_TRUE(shared->RotateTexCoords(2, 0, 180.0f));
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(Coords(shared, i).first, 0.0f, 1e-6f) << "vertex " << i;
        EXPECT_NEAR(Coords(shared, i).second, 0.5f, 1e-6f);
    }
    shared->UnlockFaceAttributes();
    shared->UnlockIndices(true);
    shared->UnlockVertices(true);
}

TEST_F(MappingTest, FlatWrapsAndTheUncoveredHalf)
{
    vn_Object* o = Flat(4);
    // Vertices 0 and 1 are the front half, and 2 and 3 repeat the same positions as the back half.
    const D3DXVECTOR3 positions[4] = {{-1, -1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}};
    const float one = 1.0f;
    for (uint32_t i = 0; i < 4; ++i)
    {
        o->SetVertexPosition(i, &positions[i]);
        // Set 1 is filled with ones so that the later clearing to (0, 0) can be seen in it.
        o->SetVertexTexCoord(1, i, &one, &one);
    }
    vn_UVWrap* front = o->AddUVWrap();
    front->materialIndex = 0;
    vn_WrapMatrices m, r;
    m.push_back(std::make_unique<D3DXMATRIX>(Identity()));
    r.push_back(nullptr);
    ASSERT_TRUE(o->ApplyFlatUVWraps(m, r, 2.0f, 2.0f));
    // In a 2 x 2 area centred on the origin, (-1, -1) is the lower left corner: u is 0 at the left
    // and v is 1 at the bottom.
    EXPECT_EQ(Coords(o, 0), std::make_pair(0.0f, 1.0f)) << "v runs down unless flipped";
    EXPECT_EQ(Coords(o, 1), std::make_pair(1.0f, 0.0f));
    // A zero width maps to 0.
    ASSERT_TRUE(o->ApplyFlatUVWraps(m, r, 0.0f, 2.0f));
    EXPECT_EQ(Coords(o, 1).first, 0.0f);
    o->UnlockVertices(true);
    // Only the front is covered: every set of the back half becomes (0, 0).
    o->ClearUnwrappedTexCoords(m);
    ASSERT_TRUE(o->LockVertices());
    EXPECT_EQ(Coords(o, 1, 1), std::make_pair(1.0f, 1.0f));
    EXPECT_EQ(Coords(o, 2, 1), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(Coords(o, 3, 0), std::make_pair(0.0f, 0.0f));
    o->UnlockVertices(true);
    o->FreeUVWrapMatrices(m, r);
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(front->applied, 1);
}

TEST_F(MappingTest, WrapsToVertexAndPoint)
{
    vn_Object* o = Flat(2);
    vn_UVWrap* wrap = o->AddUVWrap();
    wrap->tileV = 2.0f;
    wrap->tileW = 3.0f;
    wrap->tileX = 4.0f;
    wrap->flipV = 1;
    vn_UVWrap* other = o->AddUVWrap();
    other->materialIndex = 5;
    other->coordIndex = 1;
    vn_WrapMatrices m, r;
    m.push_back(std::make_unique<D3DXMATRIX>(Identity()));
    m.push_back(std::make_unique<D3DXMATRIX>(Identity()));
    // Axis 2 for u: (a, 0, b) through the matrix, u from x by the W tile, v from z by axis 1.
    ASSERT_TRUE(o->ApplyUVWrapsToVertex(0, 2, 1, 0.25f, 0.5f, m, r, 0.0f, 0.0f, true, 0));
    // The point is (0.25, 0, 0.5): u is 0.25 x 3 = 0.75 by tileW, and v is 0.5 x 2 = 1 by tileV.
    EXPECT_EQ(Coords(o, 0), std::make_pair(0.75f, 1.0f));
    EXPECT_EQ(Coords(o, 0, 1).first, 0.0f) << "the other wrap maps attribute 5 only";
    ASSERT_TRUE(o->ApplyUVWrapsToPoint(1, 0.5f, 0.25f, m, r, false, 0));
    // Here u is 0.5 x 3 = 1.5 by tileW and v is 0.25 x 4 = 1 by tileX.
    EXPECT_EQ(Coords(o, 1), std::make_pair(1.5f, 1.0f));
    // With false in place of true the attribute no longer filters, so the wrap for material 5 also
    // writes its set, with tiles of 1.
    EXPECT_EQ(Coords(o, 1, 1), std::make_pair(0.5f, 0.25f));
    o->UnlockVertices(true);
}

TEST_F(MappingTest, MatrixOfAScreenObjectMeasuresItsOffsetsInItsSize)
{
    vn_UVWrap wrap;
    wrap.offsetU = 0.5f;
    wrap.offsetV = 0.25f;
    wrap.offsetW = 7.0f;
    wrap.rotationW = 90.0f;
    D3DXMATRIX m;
    const D3DXVECTOR3 centre(1, 0, 0);
    wrap.ComputeMatrix(&m, centre, nullptr);
    D3DXVECTOR3 p(2, 0, 0), q;
    D3DXVec3TransformCoord(&q, &p, &m);
    // The point lies 1 to the right of the centre. A quarter turn about z takes it to (1, 1), and
    // the offsets 0.5, 0.25 and 7 are added after that.
    EXPECT_NEAR(q.x, 1.5f, 1e-5f);
    EXPECT_NEAR(q.y, 1.25f, 1e-5f);
    EXPECT_NEAR(q.z, 7.0f, 1e-5f);
    // A Screen Blit of 200 x 100 pixels: offsets in its widths and heights, no depth.
    vn_Object* blit = scene->CreateObject(VN_OBJ_SCREEN_BLIT, true);
    ASSERT_TRUE(blit->AllocateGeometry(4, 2));
    ASSERT_TRUE(blit->LockVertices());
    // The corners span x from 10 to 210 and y from 20 to 120, so the offsets become 0.5 x 200 =
    // 100 and 0.25 x 100 = 25 pixels.
    blit->SetScreenVertex(0, 10, 120, 0, 1);
    blit->SetScreenVertex(1, 210, 120, 0, 1);
    blit->SetScreenVertex(2, 10, 20, 0, 1);
    blit->UnlockVertices(true);
    // Without a rotation the centre cancels out, so the matrix's last row holds the offsets alone.
    wrap.rotationW = 0.0f;
    wrap.ComputeMatrix(&m, centre, blit);
    EXPECT_FLOAT_EQ(m._41, 100.0f);
    EXPECT_FLOAT_EQ(m._42, 25.0f);
    EXPECT_FLOAT_EQ(m._43, 0.0f);
    // ComputeMatrix was given an unlocked object and has to leave it unlocked after measuring its
    // vertices.
    EXPECT_FALSE(blit->verticesLocked);
    // Under four screen vertices: the plain offsets.
    vn_Object* small = scene->CreateObject(VN_OBJ_SCREEN_BLIT, true);
    ASSERT_TRUE(small->AllocateGeometry(3, 1));
    wrap.ComputeMatrix(&m, centre, small);
    EXPECT_FLOAT_EQ(m._41, 0.5f);
    EXPECT_FLOAT_EQ(m._43, 7.0f);
}
