// Mesh helpers: normals by mode and angle, the weld's two paths, deleting faces by area,
// un-sharing under a selection, Inflate.
#include <meshoptimizer.h>

#include "alterations/MeshHelpers.h"
#include "alterations/TransformHelpers.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
class MeshHelperTest : public AlterationMeshTest
{
protected:
    // A closed box of 8 shared corners and 12 faces, outward winding.
    vn_Object* MakeCube(bool software = false)
    {
        std::vector<D3DXVECTOR3> p;
        for (int i = 0; i < 8; ++i)
            p.emplace_back(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
        const std::vector<uint32_t> f = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                         2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
        return MakeMesh(p, f, alttest::kFvf, software);
    }
};
} // namespace

TEST_F(MeshHelperTest, AverageNormalsOverASelectionAreTheUnnormalisedMean)
{
    vn_Object* o = MakeCube();
    std::vector<int> all(12);
    for (int i = 0; i < 12; ++i)
        all[i] = i;
    Select(o, 1, all);
    ASSERT_TRUE(qk_ComputeNormals(o, VN_NORMALS_AVERAGE, nullptr, false, 0.0f));
    Mesh m = Read(o);
    // Corner 0 lies on the x, y and z = 0 sides, two faces each: the mean of six unit normals.
    EXPECT_NEAR(m.normals[0].x, -1.0f / 3, 1e-6f);
    EXPECT_NEAR(m.normals[0].y, -1.0f / 3, 1e-6f);
    EXPECT_NEAR(m.normals[0].z, -1.0f / 3, 1e-6f);
    EXPECT_LT(D3DXVec3Length(&m.normals[0]), 1.0f);
    // With an angle of 10 degrees only the faces facing as the first face count (before: the
    // cosine was compared with radians and every face was summed).
    ASSERT_TRUE(qk_ComputeNormals(o, VN_NORMALS_AVERAGE, nullptr, false, 10.0f * 0.0174533f));
    m = Read(o);
    EXPECT_NEAR(D3DXVec3Length(&m.normals[0]), 1.0f, 1e-6f);
    EXPECT_NEAR(m.normals[0].z, -1.0f, 1e-6f) << "face 0 is on the z = 0 side";
    // Without a selection the D3DX mesh gets the library's unit normals.
    o->selectionAlteration = nullptr;
    ASSERT_TRUE(qk_ComputeNormals(o, VN_NORMALS_AVERAGE, nullptr, false, 0.0f));
    m = Read(o);
    EXPECT_NEAR(D3DXVec3Length(&m.normals[0]), 1.0f, 1e-5f);
}

TEST_F(MeshHelperTest, ManualWeldMergesChainsOfCloseVertices)
{
    // Three collinear vertices 0.0008 apart (ends 0.0016 apart) and two far away.
    vn_Object* o = MakeMesh({{1, 2, 3}, {1.0008f, 2, 3}, {1.0016f, 2, 3}, {5, 5, 5}, {5, 0, 0}},
                            {0, 3, 4, 1, 3, 4, 2, 3, 4});
    Select(o, 2, {0, 1, 2, 2, 0});
    ASSERT_TRUE(qk_WeldVertices(o, 0.001f, false, false));
    EXPECT_EQ(o->vertexCount, 3u);
    Mesh m = Read(o);
    alttest::AlterationMeshTest::ExpectSane(m);
    EXPECT_EQ(m.indices[0], m.indices[3]);
    EXPECT_EQ(m.indices[0], m.indices[6]);
    EXPECT_EQ(m.attributes, (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(MeshHelperTest, NormalsOnlyWeldAveragesWithoutChangingCounts)
{
    vn_Object* o = MakeMesh({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 2, 3, 1, 3, 2});
    o->LockVertices();
    const D3DXVECTOR3 up(0, 0, 1), side(1, 0, 0);
    o->SetVertexNormal(0, &up);
    o->SetVertexNormal(1, &side);
    o->UnlockVertices(true);
    ASSERT_TRUE(qk_WeldVertices(o, 0.001f, false, true));
    EXPECT_EQ(o->vertexCount, 4u);
    EXPECT_EQ(o->faceCount, 2u);
    Mesh m = Read(o);
    EXPECT_NEAR(m.normals[0].x, 0.5f, 1e-6f);
    EXPECT_NEAR(m.normals[1].z, 0.5f, 1e-6f);
}

TEST_F(MeshHelperTest, WholeMeshWeldMatchesMeshoptimizerAndEndsRadial)
{
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software);
        // An unwelded grid: every face has its own corners.
        vn_Object* o = MakeGrid(6, 4, software);
        ASSERT_TRUE(qk_AlterRemoveSharedVerticesUnsmooth(o, nullptr, false, false));
        ASSERT_EQ(o->vertexCount, 6u * 4 * 6);
        Mesh before = Read(o);
        std::vector<unsigned int> remap(before.positions.size());
        const size_t unique = meshopt_generateVertexRemap(remap.data(), nullptr, before.positions.size(),
                                                          before.positions.data(), before.positions.size(),
                                                          sizeof(D3DXVECTOR3));
        ASSERT_TRUE(qk_WeldVertices(o, 0.0f, true, false));
        EXPECT_EQ(o->vertexCount, unique);
        EXPECT_EQ(o->vertexCount, 35u);
        Mesh m = Read(o);
        ExpectSane(m);
        EXPECT_NEAR(Area(m), 24.0, 1e-4);
        // Radial normals from the box centre.
        const D3DXVECTOR3 centre(3, 2, 0);
        for (size_t i = 0; i < m.positions.size(); ++i)
        {
            D3DXVECTOR3 d = m.positions[i] - centre;
            if (D3DXVec3Length(&d) < 1e-6f) continue;
            D3DXVec3Normalize(&d, &d);
            EXPECT_NEAR(D3DXVec3Dot(&d, &m.normals[i]), 1.0f, 1e-5f);
        }
    }
}

TEST_F(MeshHelperTest, WeldVerticesSmoothWithoutAnAlterationWeldsAtOneThousandth)
{
    vn_Object* o = MakeMesh({{0, 0, 0}, {0.0009f, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 2, 3, 1, 3, 2});
    ASSERT_TRUE(qk_AlterWeldVerticesSmooth(o, nullptr));
    EXPECT_EQ(o->vertexCount, 3u);
    vn_Object* none = scene->CreateObject(VN_OBJ_MESH, true);
    EXPECT_FALSE(qk_AlterWeldVerticesSmooth(none, nullptr));
}

TEST_F(MeshHelperTest, DeleteFacesByAreaCases)
{
    // Faces of areas 0.5, 0.5, 0 (collapsed onto vertex 6) and 0.25; the box is 2 x 1.
    const std::vector<D3DXVECTOR3> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0},       {2, 0, 0},
                                        {2, 1, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}, {0.5f, 0, 0}};
    const std::vector<uint32_t> f = {0, 1, 2, 3, 4, 5, 6, 6, 6, 0, 7, 2};
    struct Case
    {
        float low, high;
        int mode;
        bool removeUnused;
        uint32_t faces, vertices;
        std::vector<uint32_t> attributes;
    };
    const Case cases[] = {
        {0, 0.00001f, 0, true, 3, 7, {0, 1, 0}}, // the collapsed face and its vertex go
        {0, 0.00001f, 0, false, 3, 8, {0, 1, 0}},
        {0.1f, 0.0f, 1, true, 1, 1, {2}},    // limits swapped; mode 1 deletes out of range
        {0, 1, 0, true, 0, 0, {}},           // every face deleted: empty storage
        {-5, -1, 0, true, 3, 7, {0, 1, 0}},  // negative limits become 0
        {2, 3, 0, true, 4, 8, {0, 1, 2, 0}}, // nothing in range: unchanged
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.low);
        vn_Object* o = MakeMesh(p, f);
        ASSERT_TRUE(qk_DeleteFacesByArea(o, c.low, c.high, 50.0f, c.mode, c.removeUnused));
        EXPECT_EQ(o->faceCount, c.faces);
        EXPECT_EQ(o->vertexCount, c.vertices);
        if (c.faces == 0) continue;
        Mesh m = Read(o);
        ExpectSane(m);
        EXPECT_EQ(m.attributes, c.attributes) << "kept faces keep their material ids";
    }
    EXPECT_FALSE(qk_DeleteFacesByArea(scene->CreateObject(VN_OBJ_MESH, true), 0, 1, 0, 0, true));
}

TEST_F(MeshHelperTest, UnsharingACubeGivesEachCornerItsVertex)
{
    vn_Object* o = MakeCube();
    ASSERT_TRUE(qk_AlterRemoveSharedVerticesUnsmooth(o, nullptr, true, false));
    EXPECT_EQ(o->vertexCount, 36u);
    Mesh m = Read(o);
    ExpectSane(m);
    gentest::ExpectWindingFollowsNormals(m);
    // Only the selected vertices split; the selection is kept while the storage is replaced.
    vn_Object* s = MakeCube();
    vn_Alteration* a = Select(s, 2, {0});
    ASSERT_TRUE(qk_AlterRemoveSharedVerticesUnsmooth(s, nullptr, false, true));
    EXPECT_EQ(s->vertexCount, 8u + 5u); // corner 0 is used by six faces
    EXPECT_EQ(s->selectionAlteration, a);
}

TEST_F(MeshHelperTest, InflatePutsTheSelectionOnTheSphere)
{
    vn_Object* o = MakeCube();
    const D3DXVECTOR3 centre(0.5f, 0.5f, 0.25f);
    float R = 0;
    for (const D3DXVECTOR3& p : Read(o).positions)
    {
        D3DXVECTOR3 d = p - centre;
        R = std::max(R, D3DXVec3Length(&d));
    }
    ASSERT_TRUE(qk_Inflate(o, 0, 1.0f, centre));
    for (const D3DXVECTOR3& p : Read(o).positions)
    {
        D3DXVECTOR3 d = p - centre;
        EXPECT_NEAR(D3DXVec3Length(&d), R, 1e-5f);
    }
    // Percent 0 leaves the mesh unchanged; Crush with every vertex at the centre refuses.
    vn_Object* same = MakeCube();
    const Mesh before = Read(same);
    ASSERT_TRUE(qk_Inflate(same, 0, 0.0f, centre));
    EXPECT_EQ(Read(same).positions, before.positions);
    vn_Object* point = MakeMesh({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {0, 1, 2});
    EXPECT_FALSE(qk_Inflate(point, 1, 1.0f, D3DXVECTOR3(1, 1, 1)));
}
