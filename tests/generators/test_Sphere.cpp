// Sphere and Capsule: counts, closure, radii and normals, volumes, degenerate refusals.
#include <cmath>

#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;
using gentest::Read;

namespace
{
class SphereTest : public GeneratorTest
{
};

// Distance from p to the nearest point of the z axis segment from -half to half, found by clamping
// p.z into that range. A capsule's surface keeps one distance from its segment: with half 2, (0,
// 0, 5) clamps to z 2 and gives 3, as does (3, 0, 1). Half 0 leaves the distance from the origin.
// Half must not be negative, since std::clamp needs an ordered range.
float AxisDistance(const D3DXVECTOR3& p, float half)
{
    const float z = std::clamp(p.z, -half, half);
    D3DXVECTOR3 d = p - D3DXVECTOR3(0, 0, z);
    return D3DXVec3Length(&d);
}
} // namespace

TEST_F(SphereTest, DefaultSphereIs121VerticesAnd180FacesOnItsRadius)
{
    vn_Object* o = Make(VN_OBJ_SPHERE);
    o->RebuildGeometry();
    EXPECT_EQ(o->vertexCount, 121u);
    EXPECT_EQ(o->faceCount, 180u);
    gentest::Mesh m = Read(o);
    gentest::ExpectIndicesValid(m);
    gentest::ExpectClosed(m, 3e-5f);
    gentest::ExpectWindingFollowsNormals(m);
    for (size_t i = 0; i < m.positions.size(); ++i)
    {
        EXPECT_NEAR(D3DXVec3Length(&m.positions[i]), 3.0f, 3e-5f);
        // Around the origin the exact normal is the position over the radius. Only x and z are
        // compared; the unit length fixes y up to its sign.
        D3DXVECTOR3 analytic = m.positions[i] / 3.0f;
        EXPECT_NEAR(D3DXVec3Length(&m.normals[i]), 1.0f, 1e-5f);
        EXPECT_NEAR(m.normals[i].x, analytic.x, 1e-5f);
        EXPECT_NEAR(m.normals[i].z, analytic.z, 1e-5f);
    }
    EXPECT_GT(gentest::SignedVolume(m), 0.0);
}

TEST_F(SphereTest, FineSphereAndCapsuleVolumesApproachTheAnalyticOnes)
{
    const double pi = 3.14159265358979;
    for (int kind : {VN_OBJ_SPHERE, VN_OBJ_CAPSULE})
    {
        SCOPED_TRACE(kind);
        vn_Object* o = Make(kind);
        SetInt(o, 7, 64);
        SetInt(o, 8, 64);
        o->RebuildGeometry();
        gentest::Mesh m = Read(o);
        // H is the straight part between the round ends, so the capsule reaches z = 5 and its
        // volume, about 226.2, is twice the sphere's 113.1.
        const double R = 3, H = kind == VN_OBJ_CAPSULE ? 4 : 0;
        const double analytic = 4.0 / 3.0 * pi * R * R * R + pi * R * R * H;
        const double volume = gentest::SignedVolume(m);
        // The vertices lie on the true surface and the flat faces cut inside it, so the volume
        // approaches the exact one from below.
        EXPECT_LT(volume, analytic);
        EXPECT_GT(volume, 0.99 * analytic);
        gentest::ExpectClosed(m, 3e-5f);
        for (size_t i = 0; i < m.positions.size(); ++i)
            EXPECT_NEAR(AxisDistance(m.positions[i], float(H / 2)), 3.0f, 3e-5f);
    }
}

TEST_F(SphereTest, HemisphereIsClosedByItsRing)
{
    vn_Object* o = Make(VN_OBJ_SPHERE);
    Set(o, 4, 90.0f);
    o->RebuildGeometry();
    gentest::Mesh m = Read(o);
    gentest::ExpectClosed(m, 3e-5f);
    gentest::ExpectWindingFollowsNormals(m);
    EXPECT_GT(gentest::SignedVolume(m), 0.0);
    for (const D3DXVECTOR3& p : m.positions)
        EXPECT_GE(p.z, -1e-5f);
}

TEST_F(SphereTest, ShellWithCapsIsClosed)
{
    vn_Object* o = Make(VN_OBJ_SPHERE);
    Set(o, 2, 180.0f); // half a turn: the caps close the cut
    Set(o, 5, 1.0f);   // thickness
    SetBool(o, 14, true);
    o->RebuildGeometry();
    gentest::Mesh m = Read(o);
    gentest::ExpectIndicesValid(m);
    gentest::ExpectClosed(m, 3e-5f);
    const double pi = 3.14159265358979;
    // Radius 3 less thickness 1 leaves an inner radius of 2, hence 27 - 8. Half of that shell is
    // about 39.8.
    EXPECT_LT(gentest::SignedVolume(m), 0.5 * 4.0 / 3.0 * pi * (27.0 - 8.0));
    EXPECT_GT(gentest::SignedVolume(m), 0.0);
}

TEST_F(SphereTest, SmoothOffGivesFaceNormals)
{
    vn_Object* o = Make(VN_OBJ_SPHERE);
    SetBool(o, 19, false);
    o->RebuildGeometry();
    gentest::Mesh m = Read(o);
    // Every face corner has a vertex of its own (the two pole vertices no face uses stay).
    std::vector<int> uses(m.positions.size(), 0);
    for (uint32_t v : m.indices)
        EXPECT_EQ(++uses[v], 1);
    // With the default 180 faces this makes 542.
    EXPECT_EQ(o->vertexCount, 3 * o->faceCount + 2);
    for (size_t f = 0; f < m.indices.size() / 3; ++f)
    {
        D3DXVECTOR3 x = gentest::FaceCross(m, f);
        // A face of almost no area has no usable direction; normalising its cross product would
        // only magnify rounding error.
        if (D3DXVec3Length(&x) < 1e-6f) continue;
        D3DXVec3Normalize(&x, &x);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(D3DXVec3Dot(&x, &m.normals[m.indices[3 * f + k]]), 1.0f, 1e-4f);
    }
}

TEST_F(SphereTest, ZeroRadiusLeavesNoGeometry)
{
    vn_Object* o = Make(VN_OBJ_SPHERE);
    // This first build gives the object a store, so the last check shows that a refused size drops
    // the old geometry too.
    o->RebuildGeometry();
    Set(o, 0, 0.0f);
    o->RebuildGeometry();
    EXPECT_FALSE(o->HasStore());
}
