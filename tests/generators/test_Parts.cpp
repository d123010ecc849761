// The regular solids, the Geosphere, the Gear and the Teapot: counts of the documented examples,
// closure, volumes against closed forms, cogs and caps, materials, parts.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "generators/TeapotData.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;
using gentest::Read;

namespace
{
constexpr double kPi = 3.14159265358979;

class PartsTest : public GeneratorTest
{
};

double Cube(double x)
{
    return x * x * x;
}

// Each regular solid: its volume at circumradius 1, its circumradius per edge length, and its
// vertex and face counts in the flat layout.
struct SolidCase
{
    int type;
    double unitVolume, sideFactor;
    uint32_t flatVertices, faces;
};
const SolidCase kSolids[] = {
    {0, 8 * std::sqrt(3.0) / 27, 0.61237246, 12, 4},
    {1, 8 / (3 * std::sqrt(3.0)), 0.8660254, 36, 12},
    {2, 4.0 / 3.0, 0.70710677, 24, 8},
    {3, (15 + 7 * std::sqrt(5.0)) / 4 * Cube(4 / (std::sqrt(3.0) * (1 + std::sqrt(5.0)))), 1.4012586, 180,
     60},
    {4, 5 * (3 + std::sqrt(5.0)) / 12 * Cube(1 / std::sin(2 * kPi / 5)), 0.95105654, 60, 20},
};
} // namespace

TEST_F(PartsTest, RegularSolidsAreClosedWithTheirVolumes)
{
    for (const SolidCase& c : kSolids)
        for (bool smooth : {false, true})
            for (int size : {0, 1})
            {
                SCOPED_TRACE(testing::Message()
                             << "type " << c.type << " smooth " << smooth << " size " << size);
                vn_Object* o = Make(VN_OBJ_POLYHEDRON);
                SetInt(o, 1, c.type);
                SetInt(o, 2, size);
                SetBool(o, 4, smooth);
                o->RebuildGeometry();
                EXPECT_EQ(o->faceCount, c.faces);
                if (!smooth)
                {
                    EXPECT_EQ(o->vertexCount, c.flatVertices);
                }
                gentest::Mesh m = Read(o);
                gentest::ExpectIndicesValid(m);
                gentest::ExpectClosed(m, 3e-5f);
                gentest::ExpectWindingFollowsNormals(m);
                const double G = size == 1 ? 3.0 * c.sideFactor : 3.0;
                const double volume = c.unitVolume * G * G * G;
                EXPECT_NEAR(gentest::SignedVolume(m), volume, 2e-5 * volume);
                for (const D3DXVECTOR3& p : m.positions)
                    EXPECT_LE(D3DXVec3Length(&p), G * (1 + 1e-5));
            }
}

TEST_F(PartsTest, DefaultPolyhedronIsAFlatDodecahedron)
{
    vn_Object* o = Make(VN_OBJ_POLYHEDRON);
    o->RebuildGeometry();
    EXPECT_EQ(o->vertexCount, 180u);
    EXPECT_EQ(o->faceCount, 60u);
    gentest::Mesh m = Read(o);
    // Five coplanar triangles per pentagon, all carrying the pentagon's normal.
    for (size_t pentagon = 0; pentagon < 12; ++pentagon)
        for (size_t k = 0; k < 15; ++k)
        {
            const D3DXVECTOR3& n = m.normals[pentagon * 15 + k];
            const D3DXVECTOR3& first = m.normals[pentagon * 15];
            EXPECT_NEAR(D3DXVec3Dot(&n, &first), 1.0f, 1e-5f);
            D3DXVECTOR3 x = gentest::FaceCross(m, pentagon * 5 + k / 3);
            D3DXVec3Normalize(&x, &x);
            EXPECT_NEAR(D3DXVec3Dot(&x, &n), 1.0f, 1e-4f);
        }
    // Edge length 2 on the cube: corners at (+-1, +-1, +-1).
    vn_Object* cube = Make(VN_OBJ_POLYHEDRON);
    SetInt(cube, 1, 1);
    SetInt(cube, 2, 1);
    Set(cube, 0, 2);
    cube->RebuildGeometry();
    for (const D3DXVECTOR3& p : Read(cube).positions)
    {
        EXPECT_NEAR(std::fabs(p.x), 1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(p.y), 1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(p.z), 1.0f, 1e-5f);
    }
    // Type values outside 0..4 build the nearest solid.
    for (auto [type, faces] : {std::pair{-3, 4u}, std::pair{9, 20u}})
    {
        vn_Object* t = Make(VN_OBJ_POLYHEDRON);
        SetInt(t, 1, type);
        t->RebuildGeometry();
        EXPECT_EQ(t->faceCount, faces);
    }
    vn_Object* none = Make(VN_OBJ_POLYHEDRON);
    Set(none, 0, -1.0f);
    none->RebuildGeometry();
    EXPECT_FALSE(none->HasStore());
}

TEST_F(PartsTest, GeosphereBaseAndSeamCopies)
{
    vn_Object* o = Make(VN_OBJ_GEOSPHERE);
    SetInt(o, 3, 1); // no tessellation pass
    o->RebuildGeometry();
    EXPECT_EQ(o->vertexCount, 32u);
    EXPECT_EQ(o->faceCount, 60u);
    // With a wrap the base has four seam copies (36 vertices, the copies past u = 1); smoothing
    // welds by position alone, so they join their originals again, which keep their own
    // coordinates and their place.
    vn_Object* wrapped = Make(VN_OBJ_GEOSPHERE);
    SetInt(wrapped, 3, 1);
    wrapped->AddUVWrap();
    wrapped->RebuildGeometry();
    EXPECT_EQ(wrapped->vertexCount, 32u);
    gentest::Mesh m = Read(wrapped);
    gentest::ExpectIndicesValid(m);
    double area = 0;
    const D3DXVECTOR3 sum = gentest::AreaVectorSum(m, &area);
    EXPECT_LT(D3DXVec3Length(&sum), 1e-5 * area);
    wrapped->LockVertices();
    float u = 0, v = 0;
    for (uint32_t original : {3u, 14u, 19u, 24u})
    {
        wrapped->GetVertexTexCoord(0, original, &u, &v);
        EXPECT_LT(u, 1.0f) << original;
    }
    wrapped->GetVertexTexCoord(0, 20, &u, &v);
    EXPECT_NEAR(u, 0.5f, 1e-5f);
    wrapped->UnlockVertices(true);
}

TEST_F(PartsTest, DefaultGearHasItsCountsAndCogs)
{
    vn_Object* o = Make(VN_OBJ_GEAR);
    o->RebuildGeometry();
    EXPECT_EQ(o->vertexCount, 300u);
    EXPECT_EQ(o->faceCount, 160u);
    gentest::Mesh m = Read(o);
    gentest::ExpectIndicesValid(m);
    gentest::ExpectNoNaN(m);
    gentest::ExpectWindingFollowsNormals(m);
    gentest::ExpectClosed(m, 2e-5f, 1);
    double area = 0;
    const D3DXVECTOR3 sum = gentest::AreaVectorSum(m, &area);
    EXPECT_LT(D3DXVec3Length(&sum), 1e-5 * area);
    // Volume = top area x height: the 15-gon less the 10-gon hole, plus 15 triangular cogs.
    const double h = 2 * 2 * std::sin(kPi / 15);
    const double ring = 15 / 2.0 * 4 * std::sin(2 * kPi / 15) - 10 / 2.0 * 0.25 * std::sin(2 * kPi / 10);
    const double cogs = 15 * 0.5 * h * 0.75;
    EXPECT_NEAR(gentest::SignedVolume(m), (ring + cogs) * 1.0, 1e-4);
    float reach = 0;
    for (const D3DXVECTOR3& p : m.positions)
        reach = std::max(reach, std::hypot(p.x, p.y));
    EXPECT_NEAR(reach, 2 * std::cos(kPi / 15) + 0.75f, 1e-4f);
}

TEST_F(PartsTest, GearShapesAndRings)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, float>> floats, ints;
        float zMin, zMax;
        int holes = 1;
    } cases[] = {
        {"rectangular inner cogs", {{6, 1.0f}, {9, 0.3f}}, {{7, 6}, {8, 1}, {10, 1}}, 0, 1},
        {"rectangular outer cogs", {}, {{4, 1}, {2, 2}}, 0, 1},
        {"no hole", {{6, 0.0f}}, {}, 0, 1, 0},
        {"swapped radii",
         {{0, 0.5f}, {6, 2.0f}, {9, 0.75f}, {3, 0.5f}},
         {{1, 0}, {2, 10}, {7, 15}, {8, 0}},
         0,
         1},
        {"negative height", {{12, -2.0f}}, {}, -2, 0},
        {"one cog", {}, {{1, 1}}, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        vn_Object* o = Make(VN_OBJ_GEAR);
        for (auto [i, v] : c.floats)
            Set(o, i, v);
        for (auto [i, v] : c.ints)
            SetInt(o, i, int(v));
        o->RebuildGeometry();
        ASSERT_TRUE(o->HasStore());
        gentest::Mesh m = Read(o);
        gentest::ExpectIndicesValid(m);
        gentest::ExpectNoNaN(m);
        gentest::ExpectWindingFollowsNormals(m);
        gentest::ExpectClosed(m, 2e-5f, c.holes);
        EXPECT_GT(gentest::SignedVolume(m), 0.0);
        for (const D3DXVECTOR3& p : m.positions)
        {
            EXPECT_GE(p.z, c.zMin - 1e-5f);
            EXPECT_LE(p.z, c.zMax + 1e-5f);
        }
    }
}

TEST_F(PartsTest, FlatGearAndSeparateMaterials)
{
    vn_Object* o = Make(VN_OBJ_GEAR);
    Set(o, 12, 0.0f);
    SetBool(o, 18, true);
    o->RebuildGeometry();
    // One layer: caps of 25 faces, 15 cog triangles.
    EXPECT_EQ(o->faceCount, 25u + 15u);
    gentest::Mesh m = Read(o);
    for (const D3DXVECTOR3& n : m.normals)
        EXPECT_EQ(n, D3DXVECTOR3(0, 0, 1));
    for (const D3DXVECTOR3& p : m.positions)
        EXPECT_EQ(p.z, 0.0f);
    gentest::ExpectWindingFollowsNormals(m);
    EXPECT_GE(o->MaterialCount(), 4u);
    vn_Object* s = Make(VN_OBJ_GEAR);
    SetBool(s, 18, true);
    s->RebuildGeometry();
    gentest::Mesh sm = Read(s);
    std::vector<int> seen(4, 0);
    for (size_t f = 0; f < sm.attributes.size(); ++f)
    {
        ASSERT_LT(sm.attributes[f], 4u);
        ++seen[sm.attributes[f]];
        const D3DXVECTOR3 x = gentest::FaceCross(sm, f);
        const uint32_t expected = x.z > 1e-6f ? 1u : x.z < -1e-6f ? 0u : sm.attributes[f];
        EXPECT_EQ(sm.attributes[f], expected) << f;
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(seen[size_t(k)], 0) << k;
}

TEST_F(PartsTest, GearWithoutALargerRingKeepsNothing)
{
    vn_Object* o = Make(VN_OBJ_GEAR);
    o->RebuildGeometry();
    ASSERT_TRUE(o->HasStore());
    Set(o, 0, 0.0f);
    Set(o, 6, 0.0f);
    o->RebuildGeometry();
    EXPECT_FALSE(o->HasStore());
    EXPECT_EQ(o->faceCount, 0u);
    // Counts past the storage limit are refused, the old storage gone.
    vn_Object* huge = Make(VN_OBJ_GEAR);
    huge->RebuildGeometry();
    SetInt(huge, 1, 2000000000);
    SetInt(huge, 2, 2000000000);
    huge->RebuildGeometry();
    EXPECT_FALSE(huge->HasStore());
}

TEST_F(PartsTest, TeapotPartsScaleAndFaceOutwards)
{
    vn_Object* o = Make(VN_OBJ_TEAPOT);
    o->RebuildGeometry();
    uint32_t vertices = 0, faces = 0;
    for (const vn_TeapotPart& part : kTeapotParts)
    {
        vertices += part.vertexCount;
        faces += part.faceCount;
    }
    EXPECT_EQ(faces, 1024u);
    EXPECT_EQ(o->vertexCount, vertices);
    EXPECT_EQ(o->faceCount, faces);
    EXPECT_EQ(kTeapotParts[1].faceCount, 256u);
    EXPECT_EQ(kTeapotParts[2].vertexCount, 72u);
    EXPECT_EQ(kTeapotParts[3].vertexCount, 72u);
    gentest::Mesh m = Read(o);
    gentest::ExpectIndicesValid(m);
    D3DXVECTOR3 lo = m.positions[0], hi = m.positions[0];
    for (const D3DXVECTOR3& p : m.positions)
    {
        D3DXVec3Minimize(&lo, &lo, &p);
        D3DXVec3Maximize(&hi, &hi, &p);
    }
    EXPECT_NEAR(hi.x - lo.x, 4.82f, 0.05f);
    EXPECT_NEAR(hi.z - lo.z, 2.42f, 0.05f);
    EXPECT_NEAR(lo.z, 3 * 0.0014f, 1e-4f); // the body's table stands 0.0014 above z = 0
    EXPECT_GT(hi.x, -lo.x);                // the spout towards +x
    // Outward: the faces agree with their corners' normals (pole triangles are degenerate).
    size_t agree = 0, counted = 0;
    for (size_t f = 0; f < m.indices.size() / 3; ++f)
    {
        const D3DXVECTOR3 x = gentest::FaceCross(m, f);
        if (D3DXVec3Length(&x) < 1e-6f) continue;
        ++counted;
        agree += D3DXVec3Dot(&x, &m.normals[m.indices[3 * f]]) > 0;
    }
    EXPECT_GT(double(agree), 0.98 * double(counted));
    // Only the lid; two-sided doubles both counts.
    vn_Object* lid = Make(VN_OBJ_TEAPOT);
    SetBool(lid, 1, false);
    SetBool(lid, 3, false);
    SetBool(lid, 4, false);
    SetBool(lid, 5, true);
    lid->RebuildGeometry();
    EXPECT_EQ(lid->vertexCount, 2 * kTeapotParts[1].vertexCount);
    EXPECT_EQ(lid->faceCount, 512u);
    vn_Object* none = Make(VN_OBJ_TEAPOT);
    for (int k = 1; k <= 4; ++k)
        SetBool(none, k, false);
    none->RebuildGeometry();
    EXPECT_FALSE(none->HasStore());
}

namespace
{
// Each table: its counts, its extent at unit scale and the range of its own coordinates.
struct TeapotPartCase
{
    const char* name;
    uint32_t vertices, faces;
    D3DXVECTOR3 lo, hi;
    float uLo, uHi, vLo, vHi;
    float partU, partV; // where the part's coordinates are placed in a texture layer
};
const TeapotPartCase kTeapotCases[] = {
    {"body",
     289,
     512,
     {-0.513f, -0.504f, 0.0014f},
     {0.487f, 0.495f, 0.626f},
     0.254f,
     4.498f,
     0.196f,
     1.589f,
     0,
     0},
    {"lid", 153, 256, {-0.366f, -0.358f, 0.601f}, {0.340f, 0.348f, 0.805f}, 0, 1, 0, 1, 0, 2},
    {"spout", 72, 128, {0.411f, -0.127f, 0.151f}, {0.843f, 0.121f, 0.620f}, 0, 1, 0, 1, 1, 2},
    {"handle", 72, 128, {-0.762f, -0.063f, 0.151f}, {-0.388f, 0.050f, 0.563f}, 0, 1, 0, 1, 2, 2},
};
} // namespace

TEST_F(PartsTest, TeapotTablesKeepTheirExtentsCoordinatesAndWinding)
{
    for (int part = 0; part < kTeapotPartCount; ++part)
    {
        const TeapotPartCase& c = kTeapotCases[part];
        const vn_TeapotPart& t = kTeapotParts[part];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.vertexCount, c.vertices);
        EXPECT_EQ(t.faceCount, c.faces);
        D3DXVECTOR3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        float uLo = 1e9f, uHi = -1e9f, vLo = 1e9f, vHi = -1e9f;
        for (uint32_t i = 0; i < t.vertexCount; ++i)
        {
            const D3DXVECTOR3 p(t.positions[3 * i], t.positions[3 * i + 1], t.positions[3 * i + 2]);
            D3DXVec3Minimize(&lo, &lo, &p);
            D3DXVec3Maximize(&hi, &hi, &p);
            const D3DXVECTOR3 n(t.normals[3 * i], t.normals[3 * i + 1], t.normals[3 * i + 2]);
            EXPECT_NEAR(D3DXVec3Length(&n), 1.0f, 1e-4f) << i;
            uLo = std::min(uLo, t.texCoords[2 * i]), uHi = std::max(uHi, t.texCoords[2 * i]);
            vLo = std::min(vLo, t.texCoords[2 * i + 1]), vHi = std::max(vHi, t.texCoords[2 * i + 1]);
        }
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR((&lo.x)[k], (&c.lo.x)[k], 0.003f) << "axis " << k;
            EXPECT_NEAR((&hi.x)[k], (&c.hi.x)[k], 0.003f) << "axis " << k;
        }
        EXPECT_NEAR(uLo, c.uLo, 1e-3f);
        EXPECT_NEAR(uHi, c.uHi, 1e-3f);
        EXPECT_NEAR(vLo, c.vLo, 1e-3f);
        EXPECT_NEAR(vHi, c.vHi, 1e-3f);
        // Outwards, first: no two faces run an edge the same way, so neighbours agree.
        std::set<std::pair<uint16_t, uint16_t>> runs;
        D3DXVECTOR3 area(0, 0, 0); // the sum of the faces' area vectors
        for (uint32_t f = 0; f < t.faceCount; ++f)
        {
            const uint16_t* q = &t.indices[3 * f];
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(runs.insert({q[k], q[(k + 1) % 3]}).second) << "face " << f;
            D3DXVECTOR3 p[3];
            for (int k = 0; k < 3; ++k)
                p[k] =
                    D3DXVECTOR3(t.positions[3 * q[k]], t.positions[3 * q[k] + 1], t.positions[3 * q[k] + 2]);
            D3DXVECTOR3 x, u = p[1] - p[0], w = p[2] - p[0];
            D3DXVec3Cross(&x, &u, &w);
            area += x * 0.5f;
        }
        // Then which way: the area vectors of an open surface sum to those of its openings,
        // turned inwards. The body's opening is its rim (a 16-gon of radius 0.35 at the top:
        // area 0.375, so the sum points down); the lid's its lower edge (radius 0.353: 0.381, the
        // sum points up); the spout's openings face the body (the larger, so the sum points to
        // +x) and the tip; both of the handle's face the body (-x).
        const float expected[kTeapotPartCount][2] = {{2, -0.375f}, {2, 0.381f}, {0, 0.037f}, {0, -0.011f}};
        EXPECT_NEAR((&area.x)[int(expected[part][0])], expected[part][1], 0.004f);
    }
    // The body's first faces are the first quad of its rim, numbered as drawn.
    const uint16_t* first = kTeapotParts[0].indices;
    EXPECT_EQ(std::vector<uint16_t>(first, first + 6), (std::vector<uint16_t>{2, 1, 0, 0, 3, 2}));

    // In a texture layer each part's coordinates keep their place: body none, lid v + 2, spout
    // u + 1 and v + 2, handle u + 2 and v + 2.
    vn_Object* o = Make(VN_OBJ_TEAPOT);
    o->AddUVWrap();
    o->RebuildGeometry();
    ASSERT_EQ(o->vertexCount, 586u);
    o->LockVertices();
    uint32_t v = 0;
    for (int part = 0; part < kTeapotPartCount; ++part)
    {
        const TeapotPartCase& c = kTeapotCases[part];
        SCOPED_TRACE(c.name);
        for (uint32_t i = 0; i < kTeapotParts[part].vertexCount; ++i, ++v)
        {
            float u = NAN, w = NAN;
            ASSERT_TRUE(o->GetVertexTexCoord(0, v, &u, &w));
            EXPECT_NEAR(u, kTeapotParts[part].texCoords[2 * i] + c.partU, 1e-5f) << i;
            EXPECT_NEAR(w, kTeapotParts[part].texCoords[2 * i + 1] + c.partV, 1e-5f) << i;
        }
    }
    o->UnlockVertices(true);
    // Only the lid.
    vn_Object* lid = Make(VN_OBJ_TEAPOT);
    for (int k : {1, 3, 4})
        SetBool(lid, k, false);
    lid->RebuildGeometry();
    EXPECT_EQ(lid->vertexCount, 153u);
    EXPECT_EQ(lid->faceCount, 256u);
}
