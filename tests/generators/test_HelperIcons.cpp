// Light, Camera and Null Object: the light record, icon counts and sizes, the range sphere.
#include <cmath>

#include "generators/HelperIcons.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;

namespace
{
// Rebuilds lights, a camera and null objects and compares the results with numbers worked out by
// hand: the D3DLIGHT9 record, mesh counts and vertex positions. Parameters and the local matrix
// are set before RebuildGeometry, because the checks read the state that call leaves behind. The
// range sphere test needs no scene object: it takes the two tables directly and uses SolidAngle to
// check winding and coverage.
class IconTest : public GeneratorTest
{
protected:
    D3DLIGHT9& Light(vn_Object* o) { return dynamic_cast<vn_LightRecord*>(o->kindData.get())->light; }
};

// Signed solid angle of a triangle of unit vectors, from tan(angle / 2) = a.(b x c) / (1 + a.b +
// b.c + c.a). The x, y and z axes give 2 * atan2(1, 1) = pi / 2, an eighth of the sphere; swapping
// two corners flips the sign.
double SolidAngle(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c)
{
    D3DXVECTOR3 bc;
    D3DXVec3Cross(&bc, &b, &c);
    const double numerator = D3DXVec3Dot(&a, &bc);
    const double denominator = 1.0 + D3DXVec3Dot(&a, &b) + D3DXVec3Dot(&b, &c) + D3DXVec3Dot(&c, &a);
    return 2.0 * std::atan2(numerator, denominator);
}
} // namespace

TEST_F(IconTest, LightRecordFromTheParameters)
{
    vn_Object* o = Make(VN_OBJ_LIGHT);
    Set(o, 11, 120.0f); // inner cone above the outer one
    Set(o, 12, 90.0f);
    Set(o, 16, 2.0f);
    // Red sits in the low byte and green in the next, so with the factor 2 green becomes 128 / 255
    // * 2 = 1.0039.
    o->params->GetItem(6)->value.color = 255 | (128 << 8);
    o->RebuildGeometry();
    const D3DLIGHT9& light = Light(o);
    EXPECT_EQ(light.Type, D3DLIGHT_POINT);
    EXPECT_FLOAT_EQ(light.Theta, light.Phi);
    EXPECT_NEAR(light.Phi, 1.5707964f, 1e-6f);
    EXPECT_NEAR(light.Diffuse.r, 2.0f, 1e-5f);
    EXPECT_NEAR(light.Diffuse.g, 1.0039216f, 1e-5f);
    EXPECT_NEAR(light.Diffuse.b, 0.0f, 1e-6f);
    EXPECT_NEAR(light.Diffuse.a, 2.0f, 1e-6f);
}

TEST_F(IconTest, LightTurnedFromZOntoXPointsAlongX)
{
    vn_Object* o = Make(VN_OBJ_LIGHT);
    D3DXMatrixRotationY(&o->local, 1.5707964f);
    o->RebuildGeometry();
    EXPECT_NEAR(Light(o).Direction.x, 1.0f, 1e-5f);
    EXPECT_NEAR(Light(o).Direction.z, 0.0f, 1e-5f);
}

TEST_F(IconTest, IconCountsPerType)
{
    struct Case
    {
        int type;
        bool range;
        uint32_t vertices, faces;
    };
    // The range adds 360 vertices and 240 faces to type 0, 13 and 24 to type 1, and nothing to
    // type 2.
    for (Case c : {Case{0, false, 6, 8}, Case{0, true, 366, 248}, Case{1, false, 7, 12},
                   Case{1, true, 20, 36}, Case{2, false, 22, 30}, Case{2, true, 22, 30}})
    {
        vn_Object* o = Make(VN_OBJ_LIGHT);
        SetInt(o, 5, c.type);
        SetBool(o, 1, c.range);
        o->RebuildGeometry();
        EXPECT_EQ(o->vertexCount, c.vertices) << c.type << c.range;
        EXPECT_EQ(o->faceCount, c.faces) << c.type << c.range;
        gentest::ExpectIndicesValid(gentest::Read(o));
    }
    vn_Object* camera = Make(VN_OBJ_CAMERA);
    camera->RebuildGeometry();
    EXPECT_EQ(camera->vertexCount, 41u);
    EXPECT_EQ(camera->faceCount, 37u);
    vn_Object* null = Make(VN_OBJ_NULL_OBJECT);
    null->RebuildGeometry();
    EXPECT_EQ(null->vertexCount, 16u);
    EXPECT_EQ(null->faceCount, 0u);
    EXPECT_TRUE(null->vertexBuffer != nullptr);
}

TEST_F(IconTest, NullObjectSizeIsLinearInTheUnitAndCollapsesAtZero)
{
    vn_Object* o = Make(VN_OBJ_NULL_OBJECT);
    D3DXMatrixTranslation(&o->local, 1, 2, 3);
    o->RebuildGeometry();
    D3DXVECTOR3 at(1, 2, 3);
    const float u = qk_IconUnit(o, -1, at);
    // With a unit of 0 the two position checks below would also hold for a collapsed icon.
    ASSERT_GT(u, 0.0f);
    gentest::Mesh m = gentest::Read(o);
    EXPECT_NEAR(m.positions[0].x, 1.0f - 0.5f * u, 1e-4f);
    EXPECT_NEAR(m.positions[0].z, 3.0f + u, 1e-4f);
    // Without a device the unit is 0: every point is the position.
    player.device = nullptr;
    o->RebuildGeometry();
    player.device = scenetest::SharedDevice();
    gentest::Mesh collapsed = gentest::Read(o);
    for (const D3DXVECTOR3& p : collapsed.positions)
        EXPECT_EQ(p, D3DXVECTOR3(1, 2, 3));
}

TEST_F(IconTest, RangeSphereIsUnitOutwardAndCoversTheSphere)
{
    const auto vertices = qk_RangeSphereVertices();
    const auto indices = qk_RangeSphereIndices();
    ASSERT_EQ(vertices.size(), 360u);
    ASSERT_EQ(indices.size(), 720u);
    for (const D3DXVECTOR3& v : vertices)
        EXPECT_NEAR(D3DXVec3Length(&v), 1.0f, 1e-5f);
    // Positive angles that add up to 4 pi mean the faces point outward and cover the sphere once;
    // an overlap would raise the sum and a gap lower it.
    double total = 0;
    for (size_t f = 0; f < 240; ++f)
    {
        const D3DXVECTOR3 &a = vertices[indices[3 * f]], &b = vertices[indices[3 * f + 1]],
                          &c = vertices[indices[3 * f + 2]];
        const double angle = SolidAngle(a, b, c);
        EXPECT_GT(angle, 0.0) << f;
        total += angle;
    }
    EXPECT_NEAR(total, 4 * 3.14159265358979, 1e-3);
    const D3DXVECTOR3 first[6] = {
        {0.60706f, 0, 0.79465f},        {0.18759f, 0.57735f, 0.79465f}, {0, 0, 1},
        {0.42533f, 0.30902f, 0.85065f}, {0.11026f, 0.33936f, 0.93417f}, {0.35682f, 0, 0.93417f}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(vertices[size_t(i)].x, first[i].x, 1e-4f) << i;
        EXPECT_NEAR(vertices[size_t(i)].y, first[i].y, 1e-4f) << i;
        EXPECT_NEAR(vertices[size_t(i)].z, first[i].z, 1e-4f) << i;
    }
    // Corners are 0, 1 and 2; points 3, 4 and 5 lie on the edges 0-1, 1-2 and 2-0. That makes
    // three corner triangles and a middle one.
    const uint16_t pattern[12] = {0, 3, 5, 3, 1, 4, 5, 4, 2, 4, 5, 3};
    // Patches share no vertices: index 13 belongs to patch 1 and is 6 + 3 = 9.
    for (size_t n = 0; n < 720; ++n)
        EXPECT_EQ(indices[n], (n / 12) * 6 + pattern[n % 12]);
}
