// Surface and cap outlines: counts by mode and sides, the ear clipping of a concave outline,
// outlines that collapse.
#include "alterations/CapOutline.h"
#include "tests/alterations/AlterationMesh.h"
#include "tests/support/LogCapture.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
class SurfaceTest : public AlterationMeshTest
{
};
} // namespace

TEST_F(SurfaceTest, CenterModeCountsBySidesAndClosure)
{
    struct Case
    {
        bool closed, twoSided;
        uint32_t vertices, faces;
    };
    for (Case c : {Case{false, false, 4, 2}, Case{true, false, 5, 3}, Case{false, true, 8, 4},
                   Case{true, true, 10, 6}})
    {
        SCOPED_TRACE(c.closed * 2 + c.twoSided);
        vn_Object* o = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2});
        ASSERT_TRUE(Run(o, VN_ALT_SURFACE,
                        [&](vn_ParamList& p)
                        {
                            p.GetItem(1)->value.b = c.closed;
                            p.GetItem(2)->value.b = c.twoSided;
                            p.GetItem(4)->value.i = 0;
                        }));
        EXPECT_EQ(o->vertexCount, c.vertices);
        EXPECT_EQ(o->faceCount, c.faces);
        ExpectSane(Read(o));
    }
    vn_Object* line = MakeMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 1});
    EXPECT_TRUE(Run(line, VN_ALT_SURFACE));
    EXPECT_EQ(line->vertexCount, 2u);
}

TEST_F(SurfaceTest, BestFitCapOfAnLShapeHasFourEarsContainingNoOtherPoint)
{
    const std::vector<D3DXVECTOR3> l = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    vn_Object* o = MakeMesh(l, {0, 1, 2});
    ASSERT_TRUE(Run(o, VN_ALT_SURFACE, [](vn_ParamList& p) { p.GetItem(2)->value.b = 0; }));
    EXPECT_EQ(o->faceCount, 4u);
    EXPECT_EQ(o->vertexCount, 12u);
    const Mesh m = Read(o);
    ExpectSane(m);
    EXPECT_NEAR(Area(m), 3.0, 1e-5);
    for (size_t f = 0; f < 4; ++f)
    {
        const D3DXVECTOR3 &a = m.positions[m.indices[3 * f]], &b = m.positions[m.indices[3 * f + 1]],
                          &c = m.positions[m.indices[3 * f + 2]];
        for (const D3DXVECTOR3& p : l)
        {
            if (p == a || p == b || p == c) continue;
            auto side = [&](const D3DXVECTOR3& u, const D3DXVECTOR3& w)
            { return (w.x - u.x) * (p.y - u.y) - (w.y - u.y) * (p.x - u.x); };
            const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
            const bool inside = (s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0);
            EXPECT_FALSE(inside) << "face " << f;
        }
        // One-sided and not flipped: the winding is reversed, facing -z.
        EXPECT_LT(gentest::FaceCross(m, f).z, 0.0f);
    }
}

TEST_F(SurfaceTest, OutlinesThatCollapseAreRefused)
{
    vn_CapOutline outline;
    EXPECT_FALSE(qk_BuildCapOutline({}, outline));
    EXPECT_FALSE(qk_BuildCapOutline({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, outline));
    EXPECT_FALSE(qk_BuildCapOutline({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, outline));
    ASSERT_TRUE(qk_BuildCapOutline({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}}, outline));
    EXPECT_EQ(outline.nodeCount, 3u);
    EXPECT_EQ(outline.indexCount, 3u);
    vn_Object* flat = MakeMesh({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 1, 2});
    EXPECT_FALSE(Run(flat, VN_ALT_SURFACE));
    EXPECT_EQ(flat->vertexCount, 3u) << "the old storage stays";
}

// An outline of huge values (its turns overflow to values that are not numbers, so no corner is
// an ear) made each pass look at every corner, and an outline whose candidates are refused late
// tested every corner against each: the square or the cube of its size. The work is bounded;
// every corner still becomes part of a face.
TEST_F(SurfaceTest, AnOutlineWithoutEarsIsTriangulatedInBoundedWork)
{
    const int n = 12000;
    std::vector<D3DXVECTOR3> points;
    for (int i = 0; i < n; ++i)
    {
        const double angle = 2.0 * M_PI * i / n;
        points.emplace_back(float(1e37 * std::cos(angle)), float(1e37 * std::sin(angle)), 0.0f);
    }
    vn_Object* o = MakeMesh(points, {0, 1, 2});
    testsupport::LogCapture log;
    ASSERT_TRUE(Run(o, VN_ALT_SURFACE, [](vn_ParamList& p) { p.GetItem(2)->value.b = 0; }));
    EXPECT_EQ(o->faceCount, uint32_t(n - 2));
    EXPECT_NE(log.Text().find("without ear tests"), std::string::npos) << log.Text();

    // A small outline without ears (out and back along a line) is clipped in full, with no line.
    vn_Object* small = MakeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1.5f, 0, 0}, {0.5f, 0, 0}}, {0, 1, 2});
    testsupport::LogCapture quiet;
    ASSERT_TRUE(Run(small, VN_ALT_SURFACE, [](vn_ParamList& p) { p.GetItem(2)->value.b = 0; }));
    EXPECT_EQ(small->faceCount, 3u);
    EXPECT_EQ(quiet.Text().find("without ear tests"), std::string::npos);
}
