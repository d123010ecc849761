// Generators that end with mesh alterations: the Geosphere's tessellation, inflation and weld,
// the Gear's clean-up of hidden and collapsed faces, the smoothed Prism and Frame, and the flat
// Polyhedron's tessellation.
#include <cmath>

#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;
using gentest::Read;

namespace
{
class RefinedTest : public GeneratorTest
{
};
} // namespace

TEST_F(RefinedTest, DefaultGeosphereIsWeldedOnItsSphere)
{
    vn_Object* o = Make(VN_OBJ_GEOSPHERE);
    o->RebuildGeometry();
    EXPECT_EQ(o->faceCount, 240u);
    // Welded by position: the 32 corners and the 90 edge midpoints (Euler: 122 - 180 + 60 = 2,
    // with 240 faces 122 - 360 + 240), whatever normals the copies along the split edges carried.
    EXPECT_EQ(o->vertexCount, 122u);
    gentest::Mesh m = Read(o);
    gentest::ExpectIndicesValid(m);
    gentest::ExpectClosed(m, 1e-6f * 3);
    gentest::ExpectWindingFollowsNormals(m);
    for (size_t i = 0; i < m.positions.size(); ++i)
    {
        EXPECT_NEAR(D3DXVec3Length(&m.positions[i]), 3.0f, 1e-5f);
        const D3DXVECTOR3 radial = m.positions[i] / 3.0f;
        EXPECT_NEAR(D3DXVec3Dot(&radial, &m.normals[i]), 1.0f, 1e-4f) << i;
    }
    // Smooth off: separate vertices and face normals after the inflation.
    vn_Object* flat = Make(VN_OBJ_GEOSPHERE);
    SetBool(flat, 4, false);
    flat->RebuildGeometry();
    EXPECT_EQ(flat->faceCount, 240u);
    EXPECT_EQ(flat->vertexCount, 720u);
    gentest::Mesh f = Read(flat);
    gentest::ExpectWindingFollowsNormals(f);
    for (const D3DXVECTOR3& p : f.positions)
        EXPECT_NEAR(D3DXVec3Length(&p), 3.0f, 1e-5f);
}

TEST_F(RefinedTest, GeosphereSegmentsMultiplyTheFaces)
{
    for (int segments : {1, 3, 4})
    {
        SCOPED_TRACE(segments);
        vn_Object* o = Make(VN_OBJ_GEOSPHERE);
        SetInt(o, 3, segments);
        o->RebuildGeometry();
        const uint32_t faces = 60u << (2 * (segments - 1));
        EXPECT_EQ(o->faceCount, faces);
        gentest::Mesh closed = Read(o);
        gentest::ExpectClosed(closed, 1e-5f);
        double area = 0;
        const D3DXVECTOR3 sum = gentest::AreaVectorSum(closed, &area);
        EXPECT_LT(D3DXVec3Length(&sum), 1e-5 * area);
    }
}

TEST_F(RefinedTest, FlatPolyhedronKeepsItsFacesWhenTessellated)
{
    vn_Object* o = Make(VN_OBJ_POLYHEDRON);
    SetInt(o, 1, 1); // cube
    SetInt(o, 3, 3);
    o->RebuildGeometry();
    EXPECT_EQ(o->faceCount, 12u * 16u);
    gentest::Mesh m = Read(o);
    gentest::ExpectClosed(m, 1e-5f);
    const double G = 3, side = 2 * G / std::sqrt(3.0);
    EXPECT_NEAR(gentest::SignedVolume(m), side * side * side, 1e-4);
    for (size_t f = 0; f < m.indices.size() / 3; ++f)
    {
        D3DXVECTOR3 x = gentest::FaceCross(m, f);
        D3DXVec3Normalize(&x, &x);
        // Each face's normal is one of the six axes.
        EXPECT_NEAR(std::max({std::fabs(x.x), std::fabs(x.y), std::fabs(x.z)}), 1.0f, 1e-5f);
    }
}

TEST_F(RefinedTest, GearCleanUpRemovesHiddenFacesAndKeepsMaterials)
{
    vn_Object* o = Make(VN_OBJ_GEAR);
    SetBool(o, 13, false); // Top
    SetBool(o, 18, true);
    o->RebuildGeometry();
    // The top cap (25) and the cog tops (15) go, with the vertices only they used.
    EXPECT_EQ(o->faceCount, 160u - 40u);
    gentest::Mesh m = Read(o);
    gentest::ExpectIndicesValid(m);
    for (size_t f = 0; f < m.attributes.size(); ++f)
    {
        const D3DXVECTOR3 x = gentest::FaceCross(m, f);
        EXPECT_GT(D3DXVec3Length(&x), 0.0f) << f;
        EXPECT_NE(m.attributes[f], 1u) << f;
        if (x.z < -1e-6f)
            EXPECT_EQ(m.attributes[f], 0u) << f;
        else
            EXPECT_GE(m.attributes[f], 2u) << f;
    }
    std::vector<int> used(m.positions.size(), 0);
    for (uint32_t v : m.indices)
        used[v] = 1;
    for (size_t i = 0; i < used.size(); ++i)
        EXPECT_EQ(used[i], 1) << i;
}

TEST_F(RefinedTest, SmallGearAfterALargeOneKeepsItsFaces)
{
    vn_Object* o = Make(VN_OBJ_GEAR);
    Set(o, 0, 500.0f);
    Set(o, 12, 200.0f);
    o->RebuildGeometry();
    // The clean-up measures this build's faces, not the large gear's box.
    Set(o, 0, 0.02f);
    Set(o, 3, 0.01f);
    Set(o, 6, 0.005f);
    Set(o, 9, 0.002f);
    Set(o, 12, 0.01f);
    SetBool(o, 16, false); // Outside
    o->RebuildGeometry();
    // Ring L's cog sides (2 x 2 a cog) go; everything else stays.
    EXPECT_EQ(o->faceCount, 160u - 15u * 4u);
}

TEST_F(RefinedTest, FullTaperCollapsesCogTipsAndRecomputesNormals)
{
    vn_Object* o = Make(VN_OBJ_GEAR);
    SetInt(o, 5, 100);
    o->RebuildGeometry();
    gentest::Mesh m = Read(o);
    gentest::ExpectIndicesValid(m);
    gentest::ExpectNoNaN(m);
    for (size_t f = 0; f < m.indices.size() / 3; ++f)
    {
        const D3DXVECTOR3 x = gentest::FaceCross(m, f);
        EXPECT_GT(D3DXVec3Length(&x), 1e-6f) << f;
    }
    float tipTop = -1, tipBottom = 2;
    for (const D3DXVECTOR3& p : m.positions)
        if (std::hypot(p.x, p.y) > 2.5f)
        {
            tipTop = std::max(tipTop, p.z);
            tipBottom = std::min(tipBottom, p.z);
        }
    EXPECT_NEAR(tipTop, 0.5f, 1e-5f);
    EXPECT_NEAR(tipBottom, 0.5f, 1e-5f);
}

TEST_F(RefinedTest, SmoothPrismAndFrameAreWelded)
{
    vn_Object* prism = Make(VN_OBJ_PRISM);
    SetBool(prism, 12, true);
    prism->RebuildGeometry();
    EXPECT_EQ(prism->vertexCount, 6u);
    gentest::Mesh p = Read(prism);
    gentest::ExpectClosed(p, 1e-6f * 5);
    // Normals point from the box's centre.
    D3DXVECTOR3 lo = p.positions[0], hi = p.positions[0];
    for (const D3DXVECTOR3& q : p.positions)
    {
        D3DXVec3Minimize(&lo, &lo, &q);
        D3DXVec3Maximize(&hi, &hi, &q);
    }
    for (size_t i = 0; i < p.positions.size(); ++i)
    {
        D3DXVECTOR3 d = p.positions[i] - (lo + hi) / 2;
        D3DXVec3Normalize(&d, &d);
        EXPECT_NEAR(D3DXVec3Dot(&d, &p.normals[i]), 1.0f, 1e-4f) << i;
    }
    vn_Object* frame = Make(VN_OBJ_FRAME);
    SetBool(frame, 19, true);
    frame->RebuildGeometry();
    gentest::Mesh f = Read(frame);
    // The outer box's 8 corners, the opening's 8, and the 8 points where the bars meet on each face.
    EXPECT_EQ(frame->vertexCount, 24u);
    double area = 0;
    const D3DXVECTOR3 sum = gentest::AreaVectorSum(f, &area);
    EXPECT_LT(D3DXVec3Length(&sum), 1e-5 * area);
}
