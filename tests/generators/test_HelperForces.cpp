// Measuring and force helper icons: counts, the documented points and colours, Distance's
// direction and length, the Bone's joint and parent link, the Current's range line.
#include <cmath>

#include "generators/Generators.h"
#include "generators/HelperIcons.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;

namespace
{
// Rebuilds the measuring and force helper icons and compares chosen vertices with expected points
// and colours. Vertices are picked by fixed index, so adding or reordering points in an icon
// breaks these tests even when it looks the same. Positions are expected with the object's
// placement already applied, which is why the tests set the local matrix before rebuilding. Sizes
// that depend on the icon scale are compared in units of qk_IconUnit.
class ForceIcons : public GeneratorTest
{
protected:
    // Reads one vertex colour under a vertex lock and drops the alpha byte, so expected values are
    // plain RRGGBB and kIconColour has to be masked the same way.
    D3DCOLOR Colour(vn_Object* o, uint32_t i)
    {
        D3DCOLOR c = 0;
        o->LockVertices();
        o->GetVertexDiffuse(i, &c);
        o->UnlockVertices(true);
        return c & 0xFFFFFF;
    }
    static void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tolerance = 1e-4f)
    {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }
};
} // namespace

TEST_F(ForceIcons, CountsOfEveryIcon)
{
    const std::pair<int, size_t> cases[] = {{VN_OBJ_DISTANCE, 8},
                                            {VN_OBJ_BONE, 39},
                                            {VN_OBJ_CURRENT, 15},
                                            {VN_OBJ_MAGNET, 88},
                                            {VN_OBJ_GRAVITY, 53}};
    for (const auto& [kind, count] : cases)
    {
        SCOPED_TRACE(kind);
        vn_Object* o = Make(kind);
        o->RebuildGeometry();
        EXPECT_EQ(gentest::Read(o).positions.size(), count);
    }
}

TEST_F(ForceIcons, DistanceRunsAlongMinusYForItsLength)
{
    vn_Object* o = Make(VN_OBJ_DISTANCE);
    // An off-origin placement shows that both ends move with the object: the far end is expected
    // at y = 2 - 5 = -3.
    D3DXMatrixTranslation(&o->local, 1, 2, 3);
    Set(o, 0, 5.0f);
    o->RebuildGeometry();
    gentest::Mesh m = gentest::Read(o);
    ExpectNear(m.positions[0], {1, 2, 3});
    ExpectNear(m.positions[3], {1, 2, 3});
    // The far tip: 5 along -y (the icon's +x turned by -90 degrees about z).
    ExpectNear(m.positions[4], {1, -3, 3});
    ExpectNear(m.positions[7], {1, -3, 3});
    // A negative distance puts the far end on the other side.
    Set(o, 0, -2.0f);
    o->RebuildGeometry();
    m = gentest::Read(o);
    ExpectNear(m.positions[4], {1, 4, 3});
    // At zero length the far tip falls onto the near one, and the vertices are still there to be
    // read.
    Set(o, 0, 0.0f);
    o->RebuildGeometry();
    m = gentest::Read(o);
    ExpectNear(m.positions[4], m.positions[0]);
}

TEST_F(ForceIcons, BoneRecordsItsJointAndLinksToItsParentBone)
{
    vn_Object* parent = Make(VN_OBJ_BONE);
    D3DXMatrixTranslation(&parent->local, 0, 0, 4);
    parent->RebuildGeometry();
    // The joint is the object's placement, recorded in basePoint by the rebuild.
    ExpectNear(parent->basePoint, {0, 0, 4});
    // Its parent is not a bone: the last segment has no length.
    gentest::Mesh pm = gentest::Read(parent);
    ExpectNear(pm.positions[38], pm.positions[37]);
    EXPECT_EQ(Colour(parent, 0), 0xFF0000u);
    EXPECT_EQ(Colour(parent, 16), 0x00FF00u);
    EXPECT_EQ(Colour(parent, 25), 0x0000FFu);

    // The child is constructed directly and then attached with AddChild, since the link is drawn
    // only to a parent that is itself a bone.
    vn_Object* child = vn_Object::ConstructKind(VN_OBJ_BONE, scene, true, false);
    ASSERT_TRUE(parent->AddChild(child, true, false, false, -1));
    D3DXMatrixTranslation(&child->local, 2, 0, 4);
    child->RebuildGeometry();
    // The child's matrix is not added to its parent's: z stays 4 and does not become 8.
    ExpectNear(child->basePoint, {2, 0, 4});
    gentest::Mesh cm = gentest::Read(child);
    // The last vertex ends the link at the parent's joint, whereas for the parentless bone above
    // it fell onto vertex 37.
    ExpectNear(cm.positions[38], {0, 0, 4});
    // In local-transform mode the icon stays at the object-space origin.
    child->flags2 |= VN_OF2_LOCAL_TRANSFORM;
    // The builder is called directly here. The local matrix still holds 2,0,4, so a zero basePoint
    // shows that the flag keeps the placement out of the icon.
    ASSERT_TRUE(qk_BuildBone(child, vn_BuildArgs{}));
    ExpectNear(child->basePoint, {0, 0, 0});
}

TEST_F(ForceIcons, CurrentRangeLine)
{
    vn_Object* o = Make(VN_OBJ_CURRENT);
    D3DXMatrixTranslation(&o->local, 1, 1, 1);
    SetBool(o, 1, true);
    // A range of 0 folds the line onto the icon's origin but keeps both its vertices, 13 and 14.
    Set(o, 3, 0.0f);
    o->RebuildGeometry();
    gentest::Mesh m = gentest::Read(o);
    ExpectNear(m.positions[13], {1, 1, 1});
    ExpectNear(m.positions[14], {1, 1, 1});
    EXPECT_EQ(Colour(o, 14), 0xFFFFFFu);
    Set(o, 3, 10.0f);
    o->RebuildGeometry();
    m = gentest::Read(o);
    // The range runs along +z from the placement: 1 + 10 = 11.
    ExpectNear(m.positions[14], {1, 1, 11});
}

TEST_F(ForceIcons, GravityGlobeAndMagnetPoles)
{
    vn_Object* g = Make(VN_OBJ_GRAVITY);
    g->RebuildGeometry();
    const float u = qk_IconUnit(g, -1, D3DXVECTOR3(0, 0, 0));
    // Expected points and tolerances are both multiples of u, so a zero unit would let a collapsed
    // icon pass.
    ASSERT_GT(u, 0.0f);
    gentest::Mesh m = gentest::Read(g);
    // The globe has radius 3 before scaling, and vertices 0 to 6 run from pole to pole. Vertex 1
    // lies 30 degrees from the top: 3 * sin 30 = 1.5 sideways and 3 * cos 30 = 2.59808 up.
    ExpectNear(m.positions[1], D3DXVECTOR3(-1.5f, 0, 2.59808f) * 0.2f * u, 1e-3f * u);
    ExpectNear(m.positions[39], D3DXVECTOR3(-1.29904f, 2.25f, 1.5f) * 0.2f * u, 1e-3f * u);
    ExpectNear(m.positions[0], D3DXVECTOR3(0, 0, 3) * 0.2f * u, 1e-3f * u);
    ExpectNear(m.positions[6], D3DXVECTOR3(0, 0, -3) * 0.2f * u, 1e-3f * u);

    vn_Object* magnet = Make(VN_OBJ_MAGNET);
    magnet->RebuildGeometry();
    EXPECT_EQ(Colour(magnet, 0), 0u);
    EXPECT_EQ(Colour(magnet, 9), kIconColour & 0xFFFFFF);
    EXPECT_EQ(Colour(magnet, 33), 0xFF0000u);
    EXPECT_EQ(Colour(magnet, 70), 0xFF0000u);
    EXPECT_EQ(Colour(magnet, 80), kIconColour & 0xFFFFFF);
    const std::span<const D3DXVECTOR3> points = qk_MagnetIconPoints();
    // Stops the test before the fixed indices below, up to 87, could run past the end of the span.
    ASSERT_EQ(points.size(), 88u);
    // Seeded from the first point rather than zero, so the limits found are values that occur in
    // the table.
    float lo = points[0].y, hi = points[0].y, top = points[0].z;
    for (const D3DXVECTOR3& p : points)
    {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
        top = std::max(top, p.z);
    }
    // The magnet is exactly 1 thick in y but not centred on the origin: -0.51099 to 0.48901.
    EXPECT_NEAR(lo, -0.51099f, 1e-5f);
    EXPECT_NEAR(hi, 0.48901f, 1e-5f);
    EXPECT_NEAR(top, 3.25171f, 1e-5f);
    ExpectNear(points[0], {-1.54045f, 0.48901f, -1.65594f});
    ExpectNear(points[47], {-0.02339f, -0.51099f, 3.25171f});
    ExpectNear(points[87], {-0.57084f, 0.48901f, 1.58333f});
}
