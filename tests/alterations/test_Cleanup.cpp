// Topology and clean-up alterations: Divide Line, Join, Flip Edges, Make Planar, Reverse Vertex
// Order, Delete Sub-Objects, Clean Mesh, Delete Faces by Size, Compute Normals and Flip Faces.
#include <cmath>

#include "alterations/MeshHelpers.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
class CleanupTest : public AlterationMeshTest
{
};
} // namespace

TEST_F(CleanupTest, DivideLineByMeasureAndByParts)
{
    struct Case
    {
        int type;
        float distance;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {1, 0.3f, {0, 0.3f, 0.6f, 0.9f, 1}},
        {1, -0.3f, {0, 0.3f, 0.6f, 0.9f, 1}}, // a negative Distance measures its size (before: no end)
        {0, 1.0f, {0, 0.5f, 1}},              // Divide into fewer than 2 parts: 2
        {0, 4.0f, {0, 0.25f, 0.5f, 0.75f, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        vn_Object* o = MakeLine({{0, 0, 0}, {1, 0, 0}});
        ASSERT_TRUE(Run(o, VN_ALT_DIVIDE_LINE,
                        [&](vn_ParamList& p)
                        {
                            p.GetItem(1)->value.i = c.type;
                            p.GetItem(2)->value.f = c.distance;
                        }));
        const std::vector<D3DXVECTOR3> q = Positions(o);
        ASSERT_EQ(q.size(), c.xs.size());
        for (size_t i = 0; i < q.size(); ++i)
            EXPECT_NEAR(q[i].x, c.xs[i], 1e-6f);
    }
    // A step below the coordinates' precision (before: the walk never advanced) and counts past
    // 32768 are refused before anything is made.
    vn_Object* far = MakeLine({{1e7f, 0, 0}, {1e7f + 8, 0, 0}});
    EXPECT_FALSE(Run(far, VN_ALT_DIVIDE_LINE, [](vn_ParamList& p) { p.GetItem(2)->value.f = 0.0001f; }));
    EXPECT_EQ(far->vertexCount, 2u);
    vn_Object* tiny = MakeLine({{0, 0, 0}, {1, 0, 0}});
    EXPECT_FALSE(Run(tiny, VN_ALT_DIVIDE_LINE, [](vn_ParamList& p) { p.GetItem(2)->value.f = 0.000001f; }));
}

TEST_F(CleanupTest, JoinSelectedVerticesCountsDistinctEntries)
{
    vn_Object* o = MakeGrid(2, 1);
    Select(o, 2, {0, 1, 1, 3, -4, 77}); // repeats and entries outside the range
    ASSERT_TRUE(Run(o, VN_ALT_JOIN_SELECTED_VERTICES));
    const Mesh m = Read(o);
    ExpectSane(m);
    EXPECT_NEAR(m.positions[0].x, 1.0f / 3, 1e-6f);
    EXPECT_NEAR(m.positions[0].y, 1.0f / 3, 1e-6f);
    // Faces 0 (0, 1, 4) and 1 (0, 4, 3) collapsed onto the joined vertex and went.
    EXPECT_EQ(o->faceCount, 2u);
    EXPECT_EQ(o->vertexCount, 4u);
    // Keeping the vertices moves them to the mean.
    vn_Object* k = MakeGrid(2, 1);
    Select(k, 2, {0, 2, 2});
    ASSERT_TRUE(Run(k, VN_ALT_JOIN_SELECTED_VERTICES, [](vn_ParamList& p) { p.GetItem(1)->value.b = 1; }));
    ExpectSane(Read(k));
    EXPECT_FALSE(Run(MakeGrid(1, 1), VN_ALT_JOIN_SELECTED_VERTICES)) << "no selection";
}

TEST_F(CleanupTest, FlipEdgesTurnsTheSharedDiagonal)
{
    vn_Object* o = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3});
    Select(o, 3, {1, 2, 5, 5});
    ASSERT_TRUE(Run(o, VN_ALT_FLIP_EDGES));
    EXPECT_EQ(Read(o).indices, (std::vector<uint32_t>{0, 3, 2, 0, 1, 3}));
}

TEST_F(CleanupTest, MakePlanarFlattensOntoTheMean)
{
    vn_Object* o = MakeMesh({{0, 0, 0}, {1, 0, 2}, {0, 1, 4}, {1, 1, 9}}, {0, 1, 2, 2, 1, 3});
    Select(o, 2, {0, 1, 2, 2});
    ASSERT_TRUE(Run(o, VN_ALT_MAKE_PLANAR, [](vn_ParamList& p) { p.GetItem(1)->value.i = 12; }));
    const std::vector<D3DXVECTOR3> q = Positions(o);
    for (int i : {0, 1, 2})
        EXPECT_NEAR(q[i].z, 2.0f, 1e-6f) << "each vertex once in the mean; an axis past Z is Z";
    EXPECT_EQ(q[3].z, 9.0f);
}

TEST_F(CleanupTest, ReverseVertexOrderOfALine)
{
    vn_Object* o = MakeLine({{0, 0, 0}, {1, 0, 0}, {2, 5, 0}});
    ASSERT_TRUE(Run(o, VN_ALT_REVERSE_VERTEX_ORDER));
    EXPECT_EQ(Positions(o), (std::vector<D3DXVECTOR3>{{2, 5, 0}, {1, 0, 0}, {0, 0, 0}}));
    EXPECT_FALSE(Run(MakeGrid(1, 1), VN_ALT_REVERSE_VERTEX_ORDER)) << "a mesh is not a line";
}

TEST_F(CleanupTest, DeleteSubObjectsCollapsesOnAMeshAndRemovesOnABox)
{
    vn_Object* mesh = MakeGrid(2, 1);
    Select(mesh, 1, {1, 2});
    ASSERT_TRUE(Run(mesh, VN_ALT_DELETE_SUB_OBJECTS));
    EXPECT_EQ(mesh->faceCount, 4u);
    const Mesh m = Read(mesh);
    EXPECT_EQ(m.indices[3], m.indices[4]);
    EXPECT_EQ(mesh->selectionAlteration, nullptr);
    ASSERT_TRUE(mesh->selection);
    EXPECT_TRUE(mesh->selection->empty());
    vn_Object* box = MakeBox({0, 0, 0}, {1, 1, 1}, VN_OBJ_BOX);
    Select(box, 1, {0, 1});
    ASSERT_TRUE(Run(box, VN_ALT_DELETE_SUB_OBJECTS));
    EXPECT_EQ(box->faceCount, 10u);
    EXPECT_FALSE(Run(MakeGrid(1, 1), VN_ALT_DELETE_SUB_OBJECTS)) << "no selection";
}

TEST_F(CleanupTest, CleanMeshSplitsBowtiesAndKeepsTheMeshOnFailure)
{
    vn_Object* o =
        MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}}, {0, 1, 2, 0, 3, 4, 1, 1, 2});
    ASSERT_TRUE(Run(o, VN_ALT_CLEAN_MESH));
    EXPECT_EQ(o->faceCount, 2u);
    EXPECT_EQ(o->vertexCount, 6u);
    ExpectSane(Read(o));
    // Every face degenerate: no clean mesh can be made, and the old one stays (before: the
    // object was left without a mesh).
    vn_Object* bad = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 0, 1, 2, 2, 2});
    EXPECT_FALSE(Run(bad, VN_ALT_CLEAN_MESH));
    EXPECT_EQ(bad->faceCount, 2u);
    EXPECT_EQ(bad->vertexCount, 3u);
    EXPECT_TRUE(bad->mesh);
    EXPECT_FALSE(Run(MakeGrid(1, 1, true), VN_ALT_CLEAN_MESH)) << "a software mesh is not cleaned";
}

TEST_F(CleanupTest, DeleteFacesBySizeDefaultsKeepTheSmallFaces)
{
    // Two unit faces and a tiny one; the box is 2 x 1.
    vn_Object* o = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0.99f, 0}, {1.99f, 1, 0}},
                            {0, 1, 2, 3, 5, 4});
    ASSERT_TRUE(Run(o, VN_ALT_DELETE_FACES_BY_SIZE));
    EXPECT_EQ(o->faceCount, 1u);
    EXPECT_EQ(o->vertexCount, 3u);
}

TEST_F(CleanupTest, FlipFacesAndComputeNormals)
{
    vn_Object* o = MakeGrid(1, 1);
    Select(o, 1, {0});
    ASSERT_TRUE(Run(o, VN_ALT_FLIP_FACES));
    const Mesh m = Read(o);
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{3, 1, 0, 0, 3, 2}));
    EXPECT_EQ(m.normals[0], D3DXVECTOR3(0, 0, -1));
    EXPECT_EQ(m.normals[2], D3DXVECTOR3(0, 0, 1)) << "not a corner of face 0";
    o->selectionAlteration = nullptr;
    ASSERT_TRUE(Run(o, VN_ALT_COMPUTE_NORMALS, [](vn_ParamList& p) { p.GetItem(1)->value.i = 0; }));
    EXPECT_NEAR(Read(o).normals[1].z, -1.0f, 1e-6f);
}
