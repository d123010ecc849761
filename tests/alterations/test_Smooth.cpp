// Smooth: both butterfly stencils on an octahedron (closed forms), the move threshold, open
// borders, planar meshes, face counts of two passes, materials, and a refused pass.
#include <cmath>

#include "alterations/MeshHelpers.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
class SmoothTest : public AlterationMeshTest
{
protected:
    bool Smooth(vn_Object* o, float threshold, int mode, int iterations)
    {
        return Run(o, VN_ALT_SMOOTH,
                   [&](vn_ParamList& p)
                   {
                       p.GetItem(1)->value.f = threshold;
                       p.GetItem(2)->value.i = mode;
                       p.GetItem(3)->value.i = iterations;
                   });
    }
    vn_Object* Octahedron()
    {
        return MakeMesh({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
                        {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5});
    }
};
} // namespace

TEST_F(SmoothTest, OctahedronEdgeVerticesFollowBothStencils)
{
    // Every vertex has four edges. Modified: the mean of the two stencils 0.75 a + 0.375 b -
    // 0.125 e; standard: the eight-point stencil. Both give 0.625 (a + b) for the edge a-b.
    struct Case
    {
        int mode;
        float threshold, scale;
    };
    for (Case c : {Case{1, 1.0f, 1.0f}, Case{0, 1.0f, 1.0f}, Case{0, 0.0f, 1.0f}, Case{0, 0.5f, 0.5f},
                   Case{1, 0.5f, 1.0f}})
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " threshold " << c.threshold);
        vn_Object* o = Octahedron();
        const Mesh before = Read(o);
        ASSERT_TRUE(Smooth(o, c.threshold, c.mode, 1));
        const Mesh m = Read(o);
        ExpectSane(m);
        ASSERT_EQ(m.positions.size(), 6u + 12u);
        EXPECT_EQ(m.indices.size(), 3u * 32u);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(m.positions[i], before.positions[i]) << "old vertices stay";
        for (size_t i = 6; i < m.positions.size(); ++i)
        {
            const D3DXVECTOR3& p = m.positions[i];
            // An edge a-b of the octahedron: two unit coordinates, the third 0.
            EXPECT_NEAR(std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z), 1.25f * c.scale, 1e-6f) << i;
        }
        gentest::ExpectClosed(m, 1e-5f);
    }
}

TEST_F(SmoothTest, BordersKeepTheirMidpointsAndFlatMeshesStayFlat)
{
    vn_Object* o = MakeGrid(3, 3);
    ASSERT_TRUE(Smooth(o, 1.0f, 0, 2));
    const Mesh m = Read(o);
    ExpectSane(m);
    EXPECT_EQ(m.indices.size() / 3, 18u * 16u);
    for (const D3DXVECTOR3& p : m.positions)
    {
        EXPECT_NEAR(p.z, 0.0f, 1e-6f);
        // Border vertices are midpoints of border edges: on the border lines, at quarter steps.
        if (p.y == 0.0f || p.y == 3.0f)
        {
            EXPECT_NEAR(p.x * 4, std::round(p.x * 4), 1e-5f);
        }
    }
}

TEST_F(SmoothTest, TwoPassesOfABoxKeepTheMaterialsOfTheirFaces)
{
    vn_Object* o = MakeBox(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    ASSERT_TRUE(Smooth(o, 1.0f, 1, 1));
    EXPECT_EQ(o->faceCount, 48u);
    vn_Object* twice = MakeBox(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    ASSERT_TRUE(Smooth(twice, 1.0f, 1, 2));
    const Mesh m = Read(twice);
    ASSERT_EQ(m.attributes.size(), 192u);
    for (size_t f = 0; f < 192; ++f)
        EXPECT_EQ(m.attributes[f], (f / 16) % 3) << f;
    gentest::ExpectClosed(m, 1e-5f);
}

TEST_F(SmoothTest, ARefusedPassKeepsTheLastMesh)
{
    vn_Object* o = Octahedron();
    qk_SetStorageLimit(600); // one pass fits, the second does not
    const bool done = Smooth(o, 1.0f, 1, 3);
    qk_SetStorageLimit(0);
    EXPECT_TRUE(done);
    EXPECT_EQ(o->faceCount, 32u);
    vn_Object* flat = MakeGrid(1, 1);
    EXPECT_FALSE(Run(flat, VN_ALT_SMOOTH, [](vn_ParamList& p) { p.GetItem(0)->value.b = 0; }));
    EXPECT_EQ(flat->faceCount, 2u);
}
