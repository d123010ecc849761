// The helper icons' documented examples: the spot icon turned with its light, the icons without
// a device, the camera's up line and target, the Null Object's unturned cube.
#include <cmath>

#include "generators/HelperIcons.h"
#include "tests/generators/MeshChecks.h"
#include "tests/support/FakePlayers.h"

using gentest::GeneratorTest;

namespace
{
class IconExamples : public GeneratorTest
{
};
} // namespace

TEST_F(IconExamples, SpotIconOpensAlongTheLightsZ)
{
    vn_Object* o = Make(VN_OBJ_LIGHT);
    SetInt(o, 5, 1);
    D3DXMatrixRotationY(&o->local, 1.5707964f); // +z onto +x
    o->RebuildGeometry();
    gentest::Mesh m = gentest::Read(o);
    ASSERT_EQ(m.positions.size(), 7u);
    // The apex is the light; the six rim points lie ahead along +x.
    EXPECT_NEAR(D3DXVec3Length(&m.positions[6]), 0.0f, 1e-5f);
    for (int i = 0; i < 6; ++i)
        EXPECT_GT(m.positions[size_t(i)].x, 0.0f) << i;
}

TEST_F(IconExamples, WithoutAPlayerIconsCollapseButRangesKeepTheirSize)
{
    // No player window: the icon unit is 0 (and the storage lives in system memory).
    testsupport::RemovePlayer(&player);
    const D3DXVECTOR3 at(1, 2, 3);
    vn_Object* light = Make(VN_OBJ_LIGHT);
    D3DXMatrixTranslation(&light->local, at.x, at.y, at.z);
    SetBool(light, 1, true);
    Set(light, 9, 10.0f);
    light->params->GetItem(6)->value.color = 255 | (128 << 8);
    light->RebuildGeometry();
    vn_Object* camera = Make(VN_OBJ_CAMERA);
    D3DXMatrixTranslation(&camera->local, at.x, at.y, at.z);
    camera->RebuildGeometry();
    gentest::Mesh lm = gentest::Read(light);
    gentest::Mesh cm = gentest::Read(camera);
    light->LockVertices();
    D3DCOLOR icon = 0, range = 0;
    light->GetVertexDiffuse(0, &icon);
    light->GetVertexDiffuse(6, &range);
    light->UnlockVertices(true);
    testsupport::InstallPlayer(&player);
    ASSERT_EQ(lm.positions.size(), 366u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(lm.positions[i], at);
    for (size_t i = 6; i < 366; ++i)
    {
        D3DXVECTOR3 d = lm.positions[i] - at;
        EXPECT_NEAR(D3DXVec3Length(&d), 10.0f, 1e-4f);
    }
    EXPECT_EQ(icon, kIconColour);
    EXPECT_EQ(range, 0xFFFF8000u);
    ASSERT_EQ(cm.positions.size(), 41u);
    for (size_t i = 0; i < 35; ++i)
        EXPECT_EQ(cm.positions[i], at) << i;
    for (size_t i = 35; i < 41; ++i)
        EXPECT_NEAR(cm.positions[i].y, at.y - 10.0f, 1e-4f) << i; // the target, 10 along -y
}

TEST_F(IconExamples, CameraUpLineAndTarget)
{
    vn_Object* o = Make(VN_OBJ_CAMERA);
    Set(o, 5, 0.0f);
    Set(o, 6, 0.0f);
    Set(o, 7, 0.0f); // no up vector: the line collapses
    Set(o, 2, 0.0f); // no target distance: the marker sits on the camera
    o->RebuildGeometry();
    gentest::Mesh m = gentest::Read(o);
    ASSERT_EQ(m.positions.size(), 41u);
    EXPECT_EQ(m.positions[33], m.positions[34]);
    D3DXVECTOR3 middle(0, 0, 0);
    for (size_t i = 35; i < 41; ++i)
        middle += m.positions[i];
    middle /= 6.0f;
    EXPECT_NEAR(D3DXVec3Length(&middle), 0.0f, 1e-4f);
    // With a distance the marker centres d along the camera's -y.
    Set(o, 2, 10.0f);
    o->RebuildGeometry();
    m = gentest::Read(o);
    middle = D3DXVECTOR3(0, 0, 0);
    for (size_t i = 35; i < 41; ++i)
        middle += m.positions[i];
    middle /= 6.0f;
    EXPECT_NEAR(middle.y, -10.0f, 1e-3f);
}

TEST_F(IconExamples, NullObjectCubeIsNotTurned)
{
    vn_Object* o = Make(VN_OBJ_NULL_OBJECT);
    D3DXMatrixRotationZ(&o->local, 0.7853982f);
    o->RebuildGeometry();
    gentest::Mesh m = gentest::Read(o);
    const float u = std::fabs(m.positions[2].x - m.positions[1].x);
    ASSERT_GT(u, 0.0f);
    for (const D3DXVECTOR3& p : m.positions)
    {
        EXPECT_NEAR(std::fabs(p.x), u / 2, 1e-4f);
        EXPECT_NEAR(std::fabs(p.y), u / 2, 1e-4f);
    }
}
