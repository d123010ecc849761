// Tessellate: counts by centres and smoothing, area and corners kept, compaction under a face
// selection, edge splits (repeated and shared edges), refusals and the storage limit.
#include <set>

#include "alterations/MeshHelpers.h"
#include "alterations/Tessellate.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
class TessellateTest : public AlterationMeshTest
{
};
} // namespace

TEST_F(TessellateTest, CountsFollowTheTableAndAreaIsKept)
{
    struct Case
    {
        int centres;
        bool flat;
        uint32_t vertices, faces;
    };
    for (Case c : {Case{0, false, 6, 4}, Case{0, true, 12, 4}, Case{1, false, 4, 3}, Case{1, true, 9, 3}})
    {
        SCOPED_TRACE(c.centres * 10 + c.flat);
        vn_Object* o = MakeGrid(3, 2); // 12 faces
        const Mesh before = Read(o);
        ASSERT_TRUE(qk_Tessellate(o, c.centres, c.flat, D3DXVECTOR3(0, 0, -1)));
        EXPECT_EQ(o->faceCount, 12 * c.faces);
        EXPECT_EQ(o->vertexCount, 12 * c.vertices);
        const Mesh m = Read(o);
        ExpectSane(m);
        EXPECT_NEAR(Area(m), Area(before), 1e-4);
        // Every old corner is still a vertex; the material ids follow their faces.
        std::set<std::tuple<float, float, float>> points;
        for (const D3DXVECTOR3& p : m.positions)
            points.insert({p.x, p.y, p.z});
        for (const D3DXVECTOR3& p : before.positions)
            EXPECT_TRUE(points.count({p.x, p.y, p.z}));
        for (size_t f = 0; f < m.attributes.size(); ++f)
            EXPECT_EQ(m.attributes[f], (f / c.faces) % 3);
        for (size_t f = 0; f < m.indices.size() / 3; ++f)
        {
            D3DXVECTOR3 x = gentest::FaceCross(m, f);
            EXPECT_GT(x.z, 0.0f) << "winding kept";
        }
        for (const D3DXVECTOR3& n : m.normals)
        {
            EXPECT_NEAR(D3DXVec3Length(&n), 1.0f, 1e-5f);
            if (c.flat)
            {
                EXPECT_NEAR(n.z, 1.0f, 1e-6f);
            }
        }
    }
}

TEST_F(TessellateTest, SmoothNormalsAreRadialFromTheCentre)
{
    vn_Object* o = MakeGrid(2, 2);
    const D3DXVECTOR3 centre(1, 1, -3);
    ASSERT_TRUE(qk_Tessellate(o, 0, false, centre));
    const Mesh m = Read(o);
    for (size_t i = 0; i < m.positions.size(); ++i)
    {
        D3DXVECTOR3 d = m.positions[i] - centre;
        D3DXVec3Normalize(&d, &d);
        EXPECT_NEAR(D3DXVec3Dot(&d, &m.normals[i]), 1.0f, 1e-5f);
    }
}

TEST_F(TessellateTest, AFaceSelectionPutsTheOtherFacesFirstAndListsTheNewOnes)
{
    vn_Object* o = MakeGrid(2, 1); // 6 vertices, 4 faces
    Select(o, 1, {3, 3, 1, 99});   // repeated and out-of-range entries: faces 3 and 1, once each
    ASSERT_TRUE(qk_Tessellate(o, 0, false, D3DXVECTOR3(0, 0, 0)));
    EXPECT_EQ(o->faceCount, 2u + 2 * 4);
    const Mesh m = Read(o);
    ExpectSane(m);
    // Faces 0 and 2 first with their shared corners compacted: 0 (0, 1, 4), 2 (1, 2, 5).
    EXPECT_EQ(std::vector<uint32_t>(m.indices.begin(), m.indices.begin() + 6),
              (std::vector<uint32_t>{0, 1, 2, 1, 3, 4}));
    EXPECT_EQ(o->vertexCount, 5u + 2 * 6) << "unused old corners dropped";
    ASSERT_TRUE(o->selection);
    EXPECT_EQ(*o->selection, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(m.attributes[0], 0u);
    EXPECT_EQ(m.attributes[1], 2u);
    EXPECT_EQ(m.attributes[2], 0u) << "face 3 had id 0";
    EXPECT_EQ(m.attributes[6], 1u);
}

TEST_F(TessellateTest, EdgeSelectionSplitsTheFacesOnEachEdge)
{
    vn_Object* o = MakeGrid(1, 1); // faces (0, 1, 3), (0, 3, 2): diagonal 0-3
    Select(o, 3, {0, 3, 1, 2, 5}); // the diagonal, a pair on no face, an unpaired entry
    ASSERT_TRUE(qk_Tessellate(o, 1, true, D3DXVECTOR3(0, 0, 0)));
    EXPECT_EQ(o->vertexCount, 5u);
    EXPECT_EQ(o->faceCount, 4u);
    Mesh m = Read(o);
    ExpectSane(m);
    EXPECT_EQ(m.positions[4], D3DXVECTOR3(0.5f, 0.5f, 0));
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 4, 3, 2, 4, 1, 3, 4, 2, 0, 4}));
    EXPECT_EQ(m.attributes, (std::vector<uint32_t>{0, 1, 0, 1}));
    EXPECT_NEAR(Area(m), 1.0, 1e-6);

    // A face on two selected edges: cut by the first, then its part on the second edge by the
    // second, so the parts still cover it once.
    vn_Object* t = MakeMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {0, 1, 2});
    Select(t, 3, {0, 1, 1, 2, 2, 0});
    ASSERT_TRUE(qk_Tessellate(t, 0, false, D3DXVECTOR3(0, 0, 0)));
    EXPECT_EQ(t->vertexCount, 6u);
    EXPECT_EQ(t->faceCount, 4u);
    m = Read(t);
    ExpectSane(m);
    EXPECT_NEAR(Area(m), 2.0, 1e-6);
    for (size_t f = 0; f < m.indices.size() / 3; ++f)
    {
        D3DXVECTOR3 x = gentest::FaceCross(m, f);
        EXPECT_GT(x.z, 0.0f) << "face " << f;
    }
}

TEST_F(TessellateTest, RefusalsLeaveTheMeshUntouched)
{
    vn_Object* line = MakeMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 1});
    EXPECT_FALSE(qk_Tessellate(line, 0, false, D3DXVECTOR3(0, 0, 0)));
    vn_Object* o = MakeGrid(1, 1);
    Select(o, 1, {});
    EXPECT_FALSE(qk_Tessellate(o, 0, false, D3DXVECTOR3(0, 0, 0)));
    EXPECT_EQ(o->faceCount, 2u);
}

TEST_F(TessellateTest, IterationsMultiplyAndPassesBeyondTheStorageAreRefused)
{
    vn_Object* o = MakeGrid(1, 1);
    vn_Alteration* a = o->NewAlteration(VN_ALT_TESSELLATE, nullptr, false);
    a->params.GetItem(1)->value.i = 8;
    a->params.m_Cursor = 0;
    ASSERT_TRUE(qk_AlterTessellate(o, a));
    EXPECT_EQ(o->faceCount, 2u * 65536);
    EXPECT_TRUE(o->flags & VN_OF_WIDE_INDICES) << "past 65,534 vertices the indices are 32-bit";
    // A script can set Iterations far past 8: a pass that would outgrow the storage is refused
    // (logged) and the mesh stays as the last pass that fitted left it.
    qk_SetStorageLimit(4u << 20);
    vn_Object* big = MakeGrid(1, 1);
    a = big->NewAlteration(VN_ALT_TESSELLATE, nullptr, false);
    a->params.GetItem(1)->value.i = 40;
    a->params.m_Cursor = 0;
    ASSERT_TRUE(qk_AlterTessellate(big, a));
    qk_SetStorageLimit(0);
    EXPECT_EQ(big->faceCount, 2u * 16384);
    ExpectSane(Read(big));
}
