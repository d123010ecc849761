// Expand: the straight tube's counts and its capped prism, the frame along a bent path and a path
// that doubles back, refusals.
#include <cmath>

#include "alterations/MeshHelpers.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
// Runs Expand on bare paths, meshes with points but no faces, and checks the tube that results.
// Path makes the input and Expand sets the parameters and passes on the alteration's answer, which
// is false for a refusal. The tests rely on the rings being stored in path order, with one vertex
// per side.
class ExpandTest : public AlterationMeshTest
{
protected:
    bool Expand(vn_Object* o, float radius, int segments, bool base, bool tip)
    {
        return Run(o, VN_ALT_EXPAND,
                   [&](vn_ParamList& p)
                   {
                       p.GetItem(1)->value.f = radius;
                       // With a flat shape the radius is the same along the whole path, which the
                       // distance checks need.
                       Flat(p, 2);
                       p.GetItem(3)->value.i = segments;
                       p.GetItem(4)->value.b = base;
                       p.GetItem(5)->value.b = tip;
                   });
    }
    vn_Object* Path(const std::vector<D3DXVECTOR3>& points)
    {
        return MakeMesh(points, {}, alttest::kFvf, true);
    }
};
} // namespace

TEST_F(ExpandTest, AStraightLineBecomesAPrism)
{
    vn_Object* open = Path({{0, 0, 0}, {0, 0, 2}});
    ASSERT_TRUE(Expand(open, 1.0f, 6, false, false));
    // Two rings of 6 points make 12 vertices, and 6 sides of two triangles make 12 faces.
    EXPECT_EQ(open->vertexCount, 12u);
    EXPECT_EQ(open->faceCount, 12u);
    const Mesh m = Read(open);
    for (const D3DXVECTOR3& p : m.positions)
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0f, 1e-5f);
    for (int sides : {3, 6, 13})
    {
        SCOPED_TRACE(sides);
        vn_Object* o = Path({{0, 0, 0}, {0, 0, 2}});
        ASSERT_TRUE(Expand(o, 0.75f, sides, true, true));
        // The tube has 2 x sides vertices and the two caps add sides + 1 each: 26 vertices and 24
        // faces for 6 sides.
        EXPECT_EQ(o->vertexCount, uint32_t(4 * sides + 2));
        EXPECT_EQ(o->faceCount, uint32_t(4 * sides));
        const Mesh c = Read(o);
        ExpectSane(c);
        gentest::ExpectClosed(c, 1e-5f);
        // Area of a regular polygon times the length 2; for 6 sides about 1.461 x 2 = 2.923. The
        // sign of the volume is dropped, so the winding is not tested here.
        const double expected = sides / 2.0 * 0.75 * 0.75 * std::sin(2 * M_PI / sides) * 2.0;
        EXPECT_NEAR(std::fabs(gentest::SignedVolume(c)), expected, 1e-4 * expected);
    }
}

TEST_F(ExpandTest, RingsStandAcrossABentPathAndADoubledBackOne)
{
    vn_Object* o = Path({{0, 0, 0}, {0, 0, 1}, {1, 0, 2}, {1, 0, 1}});
    ASSERT_TRUE(Expand(o, 0.25f, 8, false, false));
    const Mesh m = Read(o);
    ExpectSane(m);
    // Every ring point lies at the radius from its path point.
    const D3DXVECTOR3 path[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 2}, {1, 0, 1}};
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 8; ++j)
        {
            // Point 3 of ring 2 is vertex 19.
            const D3DXVECTOR3 d = m.positions[i * 8 + j] - path[i];
            EXPECT_NEAR(D3DXVec3Length(&d), 0.25f, 1e-5f);
        }
    // At the middle point the two directions are opposite and cancel out, so their sum gives no
    // direction for the ring.
    vn_Object* back = Path({{0, 0, 0}, {0, 0, 1}, {0, 0, 0.5f}});
    ASSERT_TRUE(Expand(back, 0.5f, 6, true, true));
    ExpectSane(Read(back));
}

TEST_F(ExpandTest, RefusalsLeaveThePath)
{
    vn_Object* same = Path({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    EXPECT_FALSE(Expand(same, 1.0f, 6, true, true)) << "a path of no length";
    EXPECT_EQ(same->vertexCount, 3u);
    vn_Object* o = Path({{0, 0, 0}, {0, 0, 1}});
    EXPECT_FALSE(Expand(o, 0.0f, 6, false, false));
    // Two rings of 2147483647 points would need 4294967294 vertices, beyond a signed 32-bit count.
    EXPECT_FALSE(Expand(o, 1.0f, 0x7FFFFFFF, false, false)) << "script-set sides: refused by the storage";
    EXPECT_EQ(o->vertexCount, 2u);
}
