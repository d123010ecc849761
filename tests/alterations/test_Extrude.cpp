// Extrude: counts, caps, materials, the closed prism's volume, refusals and the storage limit.
#include <cmath>

#include "alterations/MeshHelpers.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
// Fixture for the Extrude tests: a test fills Options, and Extrude copies them into the
// alteration's parameters by item number and runs the handler on the object. Polygon supplies
// outlines whose prism volume can be worked out by formula.
class ExtrudeTest : public AlterationMeshTest
{
protected:
    struct Options
    {
        // The defaults describe an open one-segment wall of height 1 without caps, so a test sets
        // only what it is about. Options{} is a valid request, and a refusal with it must come
        // from the mesh.
        D3DXVECTOR3 amount{0, 0, 1};
        int segments = 1;
        bool closed = false, capTop = false, capBottom = false, smooth = false, twoSided = false,
             flip = false, bestFit = true, separate = false;
    };
    bool Extrude(vn_Object* o, const Options& c)
    {
        return Run(o, VN_ALT_EXTRUDE,
                   [&](vn_ParamList& p)
                   {
                       p.GetItem(1)->value.f = c.amount.x;
                       p.GetItem(2)->value.f = c.amount.y;
                       p.GetItem(3)->value.f = c.amount.z;
                       p.GetItem(4)->value.i = c.segments;
                       // The array order is the parameter order: closed goes to item 5, capTop to
                       // 6, and so on to separate at item 12. Moving an entry would set the wrong
                       // option without a compile error.
                       const bool flags[] = {c.closed,   c.capTop, c.capBottom, c.smooth,
                                             c.twoSided, c.flip,   c.bestFit,   c.separate};
                       for (int i = 0; i < 8; ++i)
                           p.GetItem(5 + i)->value.b = flags[i] ? 1 : 0;
                   });
    }
    std::vector<D3DXVECTOR3> Polygon(int n, float r)
    {
        std::vector<D3DXVECTOR3> p;
        for (int i = 0; i < n; ++i)
        {
            // Points run counter-clockwise from (r, 0, 0), for n = 6 in steps of 60 degrees. The
            // first point is not repeated at the end, so the outline is joined up only by the
            // closed option.
            const double a = 2 * M_PI * i / n;
            p.emplace_back(float(r * std::cos(a)), float(r * std::sin(a)), 0.0f);
        }
        return p;
    }
};
} // namespace

TEST_F(ExtrudeTest, CountsFollowTheOptions)
{
    struct Case
    {
        // The fields are filled by position from the table. Flat walls have 2 columns per edge and
        // segments + 1 rows; smooth walls share columns, and a closed outline adds one more. So 4
        // closed points with 3 segments give 5 columns by 4 rows, 20 vertices. The last row has 2
        // edges of 2 * 3 vertices, 12, doubled to 24 by the second side.
        int points, segments;
        bool closed, caps, smooth, twoSided, bestFit;
        uint32_t vertices, faces;
    };
    const Case cases[] = {
        {2, 1, false, false, false, false, true, 4, 2},         // a line: one wall
        {2, 0, false, false, false, false, true, 4, 2},         // Segments 0 counts as 1
        {4, 1, true, true, false, false, true, 16 + 12, 8 + 4}, // closed square, best-fit caps
        {4, 3, true, false, true, false, true, 5 * 4, 2 * 4 * 3},
        {4, 1, true, true, true, false, false, 10 + 12, 8 + 8}, // fan caps: L + 1 vertices, L - 1 faces
        {3, 2, false, false, false, true, true, 2 * 2 * 2 * 3, 2 * 2 * 2 * 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.points << " points, " << c.segments << " segments");
        std::vector<D3DXVECTOR3> pts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        // Cutting the square to its first 2 or 3 corners gives the line and the open corner; no
        // case may ask for more than 4 points.
        pts.resize(size_t(c.points));
        vn_Object* o = MakeMesh(pts, {}, alttest::kFvf, true);
        Options opt;
        opt.segments = c.segments;
        opt.closed = c.closed;
        opt.capTop = opt.capBottom = c.caps;
        opt.smooth = c.smooth;
        opt.twoSided = c.twoSided;
        opt.bestFit = c.bestFit;
        ASSERT_TRUE(Extrude(o, opt));
        EXPECT_EQ(o->vertexCount, c.vertices);
        EXPECT_EQ(o->faceCount, c.faces);
        ExpectSane(Read(o));
    }
}

TEST_F(ExtrudeTest, AClosedRegularPolygonWithCapsIsAWatertightPrismOfItsVolume)
{
    for (bool smooth : {false, true})
        for (bool bestFit : {true, false})
            for (int n : {3, 6, 17})
            {
                SCOPED_TRACE(testing::Message()
                             << n << (smooth ? " smooth" : " flat") << (bestFit ? " best fit" : " fan"));
                const float r = 1.5f, h = 2.25f;
                vn_Object* o = MakeMesh(Polygon(n, r), {}, alttest::kFvf, true);
                Options opt;
                // The height is the whole amount, shared by the 3 segments, as the boxMax check
                // below confirms: an amount per segment would end at 6.75, not 2.25.
                opt.amount = D3DXVECTOR3(0, 0, h);
                opt.segments = 3;
                opt.closed = opt.capTop = opt.capBottom = true;
                opt.smooth = smooth;
                opt.bestFit = bestFit;
                ASSERT_TRUE(Extrude(o, opt));
                const Mesh m = Read(o);
                ExpectSane(m);
                gentest::ExpectClosed(m, 1e-5f);
                // Area of a regular n-gon, n / 2 * r^2 * sin(2 pi / n), times the height. For n =
                // 6 that is 6.75 * 0.8660 * 2.25, about 13.153. The tolerance is relative, so it
                // scales with n.
                const double expected = n / 2.0 * r * r * std::sin(2 * M_PI / n) * h;
                EXPECT_NEAR(std::fabs(gentest::SignedVolume(m)), expected, 1e-4 * expected);
                // The walls wind as (a, a + 1, b + 1): a counter-clockwise outline faces inwards.
                EXPECT_LT(gentest::SignedVolume(m), 0.0);
                EXPECT_NEAR(o->boxMax.z, h, 1e-6);
            }
}

TEST_F(ExtrudeTest, FlipSidesTurnsTheWholePrismOver)
{
    // The same counter-clockwise outline gives a negative volume without flip, so the positive
    // sign below shows that walls and caps turned together; the normals must turn with them.
    vn_Object* o = MakeMesh(Polygon(5, 1.0f), {}, alttest::kFvf, true);
    Options opt;
    opt.closed = opt.capTop = opt.capBottom = opt.flip = true;
    ASSERT_TRUE(Extrude(o, opt));
    const Mesh m = Read(o);
    gentest::ExpectClosed(m, 1e-5f);
    EXPECT_GT(gentest::SignedVolume(m), 0.0);
    gentest::ExpectWindingFollowsNormals(m);
}

TEST_F(ExtrudeTest, SeparateMaterialIndexesGiveTheCapsTheirOwnIds)
{
    vn_Object* o = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {}, alttest::kFvf, true);
    Options opt;
    opt.closed = opt.capTop = opt.capBottom = opt.separate = true;
    ASSERT_TRUE(Extrude(o, opt));
    EXPECT_GE(o->MaterialCount(), 3u);
    const Mesh m = Read(o);
    ASSERT_EQ(m.attributes.size(), 12u);
    // Faces 0 to 7 are the walls, two for each of 4 edges, and keep id 0. Faces 8 and 9 are one
    // cap with id 2, 10 and 11 the other with id 1. Id 2 is why at least 3 materials are needed.
    for (size_t f = 0; f < m.attributes.size(); ++f)
        EXPECT_EQ(m.attributes[f], f < 8 ? 0u : f < 10 ? 2u : 1u) << f;
}

TEST_F(ExtrudeTest, RefusalsLeaveTheMeshAsItWas)
{
    vn_Object* o = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2});
    Options zero;
    zero.amount = D3DXVECTOR3(0, 0, 0);
    EXPECT_FALSE(Extrude(o, zero));
    EXPECT_EQ(o->vertexCount, 3u);
    // Script-set segments past every bound: the counts are formed in 64 bits and refused.
    Options huge;
    // Here segments + 1 no longer fits a signed 32-bit int, and the 4 faces per segment of a
    // two-edge profile come to 8,589,934,588, above the 32-bit range.
    huge.segments = 0x7FFFFFFF;
    EXPECT_FALSE(Extrude(o, huge));
    EXPECT_EQ(o->vertexCount, 3u);
    EXPECT_EQ(o->faceCount, 1u);
    // A single point has no edge to raise a wall from; the default amount is not zero, so only the
    // point count can cause this refusal.
    vn_Object* one = MakeMesh({{0, 0, 0}}, {}, alttest::kFvf, true);
    EXPECT_FALSE(Extrude(one, Options{}));
}

TEST_F(ExtrudeTest, AProfileOfNoLengthAndNoWidthGetsFiniteCoordinates)
{
    // All points equal: the path length and the x and y ranges are 0.
    vn_Object* o = MakeMesh({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, {}, alttest::kFvf, true);
    // Texture coordinates made by dividing by a path length or range of 0 would be NaN or
    // infinite, which is what the loop below looks for.
    o->AddUVWrap();
    Options opt;
    opt.capTop = opt.capBottom = true;
    opt.bestFit = false;
    ASSERT_TRUE(Extrude(o, opt));
    // The coordinates are read between this lock and the unlock after the loop; the assertion ends
    // the test before any read if the lock fails.
    ASSERT_TRUE(o->LockVertices());
    for (uint32_t i = 0; i < o->vertexCount; ++i)
    {
        float u = 0, v = 0;
        o->GetVertexTexCoord(0, i, &u, &v);
        EXPECT_TRUE(std::isfinite(u) && std::isfinite(v)) << i;
    }
    o->UnlockVertices(true);
}
