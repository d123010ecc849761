// The Stairway: the documented counts, closed forms of the slab, case and handrail volumes for
// both climbing directions, winding against the written normals, gating and degenerate sizes,
// and the material filter of the layers.
#include <cmath>

#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;
using gentest::Read;

namespace
{
// Stairway parameter indices.
enum
{
    kWidth = 0,
    kLength = 1,
    kHeight = 2,
    kSteps = 3,
    kThickness = 4,
    kRailWidth = 9,
    kRailThick = 10,
    kCased = 11,
    kStepsOn = 12,
    kBottomOfSteps = 13,
    kLeftPosts = 14,
    kRightPosts = 15,
    kLeftRail = 16,
    kRightRail = 17,
    kLeftCase = 18,
    kRightCase = 19,
    kBack = 20,
    kFloor = 21,
    kEachStep = 22,
    kSeparate = 23,
};

class StairwayTest : public GeneratorTest
{
protected:
    vn_Object* Stair(float w, float l, float h, int n)
    {
        vn_Object* o = Make(VN_OBJ_STAIRWAY);
        Set(o, kWidth, w);
        Set(o, kLength, l);
        Set(o, kHeight, h);
        SetInt(o, kSteps, n);
        return o;
    }
    void NoPostsOrRails(vn_Object* o)
    {
        for (int i : {kLeftPosts, kRightPosts, kLeftRail, kRightRail})
            SetBool(o, i, false);
    }
};
} // namespace

TEST_F(StairwayTest, DocumentedCounts)
{
    vn_Object* open = Make(VN_OBJ_STAIRWAY);
    open->RebuildGeometry();
    EXPECT_EQ(open->vertexCount, 608u);
    EXPECT_EQ(open->faceCount, 304u);
    vn_Object* cased = Make(VN_OBJ_STAIRWAY);
    SetBool(cased, kCased, true);
    cased->RebuildGeometry();
    EXPECT_EQ(cased->vertexCount, 522u);
    EXPECT_EQ(cased->faceCount, 250u);
}

// Volumes by the divergence theorem (T-junctions included), for both signs of s; the written
// normals agree with the winding everywhere.
TEST_F(StairwayTest, VolumesMatchClosedForms)
{
    struct Case
    {
        float w, l, h;
    } sizes[] = {{5, 10, 8}, {5, 10, -8}, {-5, 10, 8}, {4, -6, 3}, {3, -7, -5}};
    for (const Case& c : sizes)
    {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.l << " x " << c.h);
        const int N = 7;
        const double W = std::fabs(c.w), L = std::fabs(c.l), H = std::fabs(c.h);
        vn_Object* cased = Stair(c.w, c.l, c.h, N);
        SetBool(cased, kCased, true);
        NoPostsOrRails(cased);
        cased->RebuildGeometry();
        gentest::Mesh m = Read(cased);
        gentest::ExpectWindingFollowsNormals(m);
        EXPECT_NEAR(gentest::SignedVolume(m), W * L * H * (N + 1) / (2.0 * N), 1e-3);
        D3DXVECTOR3 sum = gentest::AreaVectorSum(m);
        EXPECT_NEAR(D3DXVec3Length(&sum), 0, 1e-3);

        vn_Object* open = Stair(c.w, c.l, c.h, N);
        NoPostsOrRails(open);
        open->RebuildGeometry();
        m = Read(open);
        gentest::ExpectWindingFollowsNormals(m);
        const double t = 0.4 * H / N;
        EXPECT_NEAR(gentest::SignedVolume(m), N * W * (L / N) * t, 1e-3);

        vn_Object* rail = Stair(c.w, c.l, c.h, N);
        NoPostsOrRails(rail);
        SetBool(rail, kStepsOn, false);
        SetBool(rail, kLeftRail, true);
        rail->RebuildGeometry();
        EXPECT_EQ(rail->faceCount, 12u);
        m = Read(rail);
        gentest::ExpectWindingFollowsNormals(m);
        const double wr = 0.08 * W, tr = 0.7 * H / N;
        EXPECT_NEAR(gentest::SignedVolume(m), wr * tr * L, 1e-3);
    }
}

// The flight fills the box between the origin and (Width, Length, Height).
TEST_F(StairwayTest, FlightFillsItsBox)
{
    vn_Object* o = Stair(5, 10, -8, 4);
    SetBool(o, kCased, true);
    NoPostsOrRails(o);
    o->RebuildGeometry();
    const gentest::Mesh m = Read(o);
    D3DXVECTOR3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const D3DXVECTOR3& p : m.positions)
    {
        lo = D3DXVECTOR3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = D3DXVECTOR3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    EXPECT_NEAR(lo.x, 0, 1e-5f);
    EXPECT_NEAR(hi.x, 5, 1e-5f);
    EXPECT_NEAR(lo.y, 0, 1e-5f);
    EXPECT_NEAR(hi.y, 10, 1e-5f);
    EXPECT_NEAR(lo.z, -8, 1e-5f);
    EXPECT_NEAR(hi.z, 0, 1e-5f);
    // s = -1: the first tread (vertices 10..13, z = Height + rise) lies at the far end, y in
    // [7.5, 10].
    EXPECT_NEAR(m.positions[10].z, -6, 1e-5f);
    EXPECT_NEAR(std::max(m.positions[10].y, m.positions[12].y), 10, 1e-5f);
    EXPECT_NEAR(std::min(m.positions[10].y, m.positions[12].y), 7.5f, 1e-5f);
}

TEST_F(StairwayTest, DegenerateSizesAndGating)
{
    vn_Object* flat = Stair(0, 0, 8, 3);
    flat->RebuildGeometry();
    EXPECT_FALSE(flat->HasStore());

    vn_Object* narrow = Stair(0, 10, 8, 3);
    SetBool(narrow, kCased, true);
    narrow->RebuildGeometry();
    ASSERT_TRUE(narrow->HasStore());
    gentest::ExpectNoNaN(Read(narrow));

    vn_Object* zeroSteps = Stair(5, 10, 8, 0);
    NoPostsOrRails(zeroSteps);
    zeroSteps->RebuildGeometry();
    EXPECT_EQ(zeroSteps->faceCount, 12u);

    vn_Object* nothing = Stair(5, 10, 8, 3);
    NoPostsOrRails(nothing);
    SetBool(nothing, kStepsOn, false);
    nothing->RebuildGeometry();
    EXPECT_FALSE(nothing->HasStore());
}

// Separate materials: treads 1, posts 2, rails 3; a wrap filtered to material 2 writes only the
// posts' coordinates. "UV Map Each Step" off spreads the treads over v.
TEST_F(StairwayTest, MaterialsAndLayers)
{
    vn_Object* o = Stair(5, 10, 8, 4);
    SetBool(o, kSeparate, true);
    vn_UVWrap* wrap = o->AddUVWrap();
    wrap->materialIndex = 2;
    o->RebuildGeometry();
    const gentest::Mesh m = Read(o);
    ASSERT_EQ(m.attributes.size(), size_t(o->faceCount));
    EXPECT_EQ(m.attributes[10], 1u); // the first tread
    EXPECT_EQ(m.attributes[12], 2u); // the first post
    EXPECT_EQ(m.attributes.back(), 3u);
    EXPECT_GE(o->MaterialCount(), 4u);
    o->LockVertices();
    float u = -7, v = -7;
    o->GetVertexTexCoord(0, 0, &u, &v); // a step side: untouched by the wrap
    EXPECT_EQ(u, 0.0f);
    o->GetVertexTexCoord(0, 24 + 2, &u, &v); // the first post's far top corner
    EXPECT_NEAR(v, 1.0f, 1e-5f);
    o->UnlockVertices(true);
}
