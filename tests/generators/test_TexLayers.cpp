// Texture layers: the generators' own coordinates, the projections nobody else wrote, the seam
// split of the angular kinds, and the stored coordinates and indices of a Mesh.
#include <cmath>
#include <set>

#include "generators/TexLayers.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;

namespace
{
class TexLayerTest : public GeneratorTest
{
protected:
    // Reads one set's coordinates so that entry i belongs to vertex i, which lets the tests index
    // the result with the mesh's own indices. The wraps are applied during RebuildGeometry, so
    // call this after it, and again after each later rebuild.
    std::vector<std::pair<float, float>> Coords(vn_Object* o, int set = 0)
    {
        std::vector<std::pair<float, float>> uv;
        o->LockVertices();
        for (uint32_t i = 0; i < o->vertexCount; ++i)
        {
            // NaN marks a value the getter never wrote: it fails the range and equality checks in
            // the tests instead of passing as a plausible 0.
            float u = NAN, v = NAN;
            EXPECT_TRUE(o->GetVertexTexCoord(set, i, &u, &v));
            uv.push_back({u, v});
        }
        o->UnlockVertices(true);
        return uv;
    }
};
} // namespace

TEST_F(TexLayerTest, PlaneCoordinatesRunDownwardsFromTheMinimumY)
{
    vn_Object* o = Make(VN_OBJ_PLANE);
    o->AddUVWrap();
    o->RebuildGeometry();
    gentest::Mesh m = gentest::Read(o);
    const auto uv = Coords(o);
    ASSERT_EQ(uv.size(), m.positions.size());
    for (size_t i = 0; i < uv.size(); ++i)
    {
        EXPECT_GE(uv[i].first, 0.0f);
        EXPECT_LE(uv[i].first, 1.0f);
        // Every vertex of the default plane is expected at a corner, so the signs of x and y alone
        // decide the coordinates: a corner with x < 0 and y < 0 gets (0, 1), the opposite one (1,
        // 0).
        EXPECT_NEAR(uv[i].second, m.positions[i].y < 0 ? 1.0f : 0.0f, 1e-6f) << i;
        EXPECT_NEAR(uv[i].first, m.positions[i].x < 0 ? 0.0f : 1.0f, 1e-6f) << i;
    }
    EXPECT_TRUE(o->uvWraps[0]->applied);
}

TEST_F(TexLayerTest, DefaultBoxFacesFallInSixCells)
{
    vn_Object* o = Make(VN_OBJ_BOX);
    o->AddUVWrap();
    o->RebuildGeometry();
    const auto uv = Coords(o);
    ASSERT_EQ(uv.size(), 24u);
    // Column and row of each face's unit cell, two across and three down, so the whole box spans u
    // 0 to 2 and v 0 to 3. Face 3 owns vertices 12 to 15 and must stay within u 1 to 2 and v 1 to
    // 2.
    const std::pair<int, int> cells[6] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}};
    for (int face = 0; face < 6; ++face)
        for (int k = 0; k < 4; ++k)
        {
            const auto [u, v] = uv[size_t(face * 4 + k)];
            EXPECT_GE(u, float(cells[face].first) - 1e-6f) << face;
            EXPECT_LE(u, float(cells[face].first) + 1 + 1e-6f) << face;
            EXPECT_GE(v, float(cells[face].second) - 1e-6f) << face;
            EXPECT_LE(v, float(cells[face].second) + 1 + 1e-6f) << face;
        }
}

TEST_F(TexLayerTest, SphereOuterCoordinatesStayInTheUnitSquare)
{
    vn_Object* o = Make(VN_OBJ_SPHERE);
    o->AddUVWrap();
    o->RebuildGeometry();
    for (const auto& [u, v] : Coords(o))
    {
        EXPECT_GE(u, -1e-6f);
        EXPECT_LE(u, 1 + 1e-6f);
        EXPECT_GE(v, -1e-6f);
        EXPECT_LE(v, 1 + 1e-6f);
    }
}

TEST_F(TexLayerTest, AngularKindsSplitTheSeam)
{
    // Kind 6 is tried on a box and the other two on the default sphere, whose 121 vertices without
    // a layer are the baseline for counting copies.
    for (int type : {3, 5, 6})
    {
        SCOPED_TRACE(type);
        vn_Object* o = Make(type == 6 ? VN_OBJ_BOX : VN_OBJ_SPHERE);
        vn_UVWrap* wrap = o->AddUVWrap();
        wrap->type = uint8_t(type);
        o->RebuildGeometry();
        gentest::Mesh m = gentest::Read(o);
        const auto uv = Coords(o);
        if (type != 6)
        {
            EXPECT_GT(o->vertexCount, 121u); // the seam's copies
        }
        // This has to be checked apart from the spans below: std::min and std::max keep lo and hi
        // when the new value is NaN, so a NaN would slip through there unseen.
        for (const auto& [u, v] : uv)
        {
            EXPECT_FALSE(std::isnan(u) || std::isnan(v));
        }
        for (size_t f = 0; f < m.indices.size() / 3; ++f)
        {
            // The caps of kind 6 are planar: they span the whole tile by design.
            if (type == 6 && std::fabs(m.normals[m.indices[3 * f]].z) > 0.7f) continue;
            // A face that joined u = 0.9 to u = 0.1 across the seam would span 0.8 and smear
            // nearly the whole texture backwards. With the seam split, no face covers more than
            // half a turn.
            float lo = 1e9f, hi = -1e9f;
            for (int k = 0; k < 3; ++k)
            {
                lo = std::min(lo, uv[m.indices[3 * f + k]].first);
                hi = std::max(hi, uv[m.indices[3 * f + k]].first);
            }
            EXPECT_LE(hi - lo, 0.5f) << "face " << f;
        }
        EXPECT_TRUE(o->uvWraps[0]->applied);
    }
}

TEST_F(TexLayerTest, PerFaceKindUnsharesAndGivesFixedCorners)
{
    vn_Object* o = Make(VN_OBJ_SPHERE);
    o->AddUVWrap()->type = 1;
    o->RebuildGeometry();
    gentest::Mesh m = gentest::Read(o);
    // The corner values depend on the position within the face, so a vertex shared by two faces
    // could need two different coordinates. Each index may therefore occur only once.
    std::vector<int> uses(m.positions.size(), 0);
    for (uint32_t v : m.indices)
        EXPECT_EQ(++uses[v], 1);
    const auto uv = Coords(o);
    for (size_t f = 0; f < m.indices.size() / 3; ++f)
    {
        EXPECT_EQ(uv[m.indices[3 * f]], std::make_pair(0.0f, 0.0f));
        EXPECT_EQ(uv[m.indices[3 * f + 1]], std::make_pair(0.0f, 1.0f));
        EXPECT_EQ(uv[m.indices[3 * f + 2]], std::make_pair(1.0f, 1.0f));
    }
}

TEST_F(TexLayerTest, ZeroSizedFittingBoxesGiveNoNaN)
{
    // A flat layer on a plane: the planar projection divides by the box's zero height.
    vn_Object* o = Make(VN_OBJ_PLANE);
    vn_UVWrap* wrap = o->AddUVWrap();
    wrap->type = 0;
    wrap->direction = 0;
    o->RebuildGeometry();
    for (const auto& [u, v] : Coords(o))
    {
        // Both checks are needed: zero over zero gives NaN, while any other value over zero gives
        // an infinity.
        EXPECT_FALSE(std::isnan(u) || std::isinf(u));
        EXPECT_FALSE(std::isnan(v) || std::isinf(v));
    }
}

TEST_F(TexLayerTest, MeshStoredCoordinatesAndTheSkippedIndex)
{
    vn_Object* o = Make(VN_OBJ_MESH);
    o->sourceVertexCount = 3;
    o->sourceFaceCount = 2;
    o->sourcePositions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    o->sourceFaces = {0, 1, 2, 0, 2, 7}; // 7 names no vertex
    o->sourceTexCoordCount = 3;
    o->sourceTexCoords[0] = {{0.25f, 0.5f, 0, 0}, {0.75f, 0.5f, 0, 0}, {0.5f, 1, 0, 0}};
    o->flags |= 0x2; // stored coordinates of set 0
    // The layer asks for the planar projection, yet the stored coordinates have to come through
    // unchanged, as the values read back below show.
    o->AddUVWrap()->type = 0;
    o->RebuildGeometry();
    gentest::Mesh m = gentest::Read(o);
    // The index 7 is out of range for three vertices and becomes 0. The second face stays in place
    // as (0, 2, 0), without area, so the face count and the order of the faces do not shift.
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 0}));
    const auto uv = Coords(o);
    EXPECT_EQ(uv[0], std::make_pair(0.25f, 0.5f));
    EXPECT_EQ(uv[2], std::make_pair(0.5f, 1.0f));
}

TEST_F(TexLayerTest, PlanarChartsFillTheUnitSquarePerSide)
{
    vn_Object* o = Make(VN_OBJ_BOX);
    o->AddUVWrap()->type = 9;
    o->RebuildGeometry();
    gentest::Mesh m = gentest::Read(o);
    const auto uv = Coords(o);
    ASSERT_EQ(uv.size(), 24u);
    // Each side is one chart of four corners: they take the four corners of the square.
    for (size_t f = 0; f + 1 < m.indices.size() / 3; f += 2)
    {
        std::set<std::pair<float, float>> corners;
        // Two consecutive faces make one side, so six corners are read and two of them repeat.
        // Rounding merges values such as 0.99999 and 1, which the set would otherwise count as
        // different corners.
        for (size_t k = 0; k < 6; ++k)
        {
            const auto [u, v] = uv[m.indices[3 * f + k]];
            EXPECT_TRUE(u == 0.0f || std::fabs(u - 1.0f) < 1e-5f) << u;
            EXPECT_TRUE(v == 0.0f || std::fabs(v - 1.0f) < 1e-5f) << v;
            corners.insert({std::round(u), std::round(v)});
        }
        EXPECT_EQ(corners.size(), 4u) << "side " << f / 2;
    }
    // Tiles scale and flips mirror.
    o->uvWraps[0]->tileU = 2.0f;
    o->uvWraps[0]->flipV = 1;
    // The changed tile and flip reach the vertices only through a rebuild; uv is a copy and still
    // holds the plain coordinates.
    o->RebuildGeometry();
    const auto tiled = Coords(o);
    for (size_t i = 0; i < uv.size(); ++i)
    {
        // The comparison goes vertex by vertex, so the rebuild must keep the vertex order. A
        // corner at (1, 0) moves to (2, 1).
        EXPECT_NEAR(tiled[i].first, 2.0f * uv[i].first, 1e-5f) << i;
        EXPECT_NEAR(tiled[i].second, 1.0f - uv[i].second, 1e-5f) << i;
    }
}
