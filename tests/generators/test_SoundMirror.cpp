// The 3D Sound's loudspeaker and Play Sound range sphere, and the Mirror's two-sided quad:
// counts, the first behaviour's range, an unscaled sphere under a scaled object, front alpha,
// winding and placement.
#include <cmath>

#include "generators/HelperIcons.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;
using gentest::Read;

namespace
{
class SoundMirrorTest : public GeneratorTest
{
protected:
    void AddPlaySound(vn_Object* o, float range)
    {
        vn_Animation* sound = o->AddNewAnimation(VN_BEH_PLAY_SOUND);
        ASSERT_NE(sound, nullptr);
        vn_Param* p = sound->params.FindParam("Max Distance");
        ASSERT_NE(p, nullptr);
        p->value.f = range;
    }
    D3DCOLOR Diffuse(vn_Object* o, uint32_t i)
    {
        D3DCOLOR c = 0x12345678;
        o->LockVertices();
        o->GetVertexDiffuse(i, &c);
        o->UnlockVertices(true);
        return c;
    }
};
} // namespace

TEST_F(SoundMirrorTest, SoundIconAndRange)
{
    vn_Object* bare = Make(VN_OBJ_3D_SOUND);
    SetBool(bare, 0, true);
    bare->RebuildGeometry();
    EXPECT_EQ(bare->vertexCount, 57u);
    EXPECT_EQ(bare->faceCount, 60u);

    vn_Object* ranged = Make(VN_OBJ_3D_SOUND);
    SetBool(ranged, 0, true);
    AddPlaySound(ranged, 300);
    AddPlaySound(ranged, 7);
    D3DXMATRIX scale, move;
    D3DXMatrixScaling(&scale, 2, 3, 4);
    D3DXMatrixTranslation(&move, 1, 2, 3);
    D3DXMatrixMultiply(&ranged->local, &scale, &move);
    ranged->RebuildGeometry();
    ASSERT_EQ(ranged->vertexCount, 417u);
    ASSERT_EQ(ranged->faceCount, 300u);
    const gentest::Mesh m = Read(ranged);
    gentest::ExpectIndicesValid(m);
    const auto sphere = qk_RangeSphereVertices();
    for (size_t i = 0; i < sphere.size(); ++i)
    {
        const D3DXVECTOR3 expected = sphere[i] * 300.0f + D3DXVECTOR3(1, 2, 3);
        const D3DXVECTOR3 d = m.positions[57 + i] - expected;
        ASSERT_LT(D3DXVec3Length(&d), 1e-3f) << i;
    }
    EXPECT_EQ(Diffuse(ranged, 57) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Diffuse(ranged, 0), kIconColour);
    // The sphere's faces index past the loudspeaker's vertices.
    for (size_t n = 180; n < m.indices.size(); ++n)
        ASSERT_GE(m.indices[n], 57u);
}

TEST_F(SoundMirrorTest, MirrorQuad)
{
    struct Case
    {
        float opacity;
        uint32_t alpha;
    } cases[] = {{35, 89}, {1, 2}, {100, 255}};
    for (const Case& c : cases)
    {
        vn_Object* o = Make(VN_OBJ_MIRROR);
        Set(o, 2, c.opacity);
        o->params->GetItem(3)->value.color = 0x00030201; // red 1, green 2, blue 3
        o->RebuildGeometry();
        ASSERT_EQ(o->vertexCount, 8u);
        ASSERT_EQ(o->faceCount, 4u);
        EXPECT_EQ(Diffuse(o, 0), (c.alpha << 24) | 0x010203u);
        EXPECT_EQ(Diffuse(o, 4), 0xFF000000u);
    }
    // Front faces +z, the back the other way; a negative length reverses both.
    for (float length : {3.0f, -3.0f})
    {
        vn_Object* o = Make(VN_OBJ_MIRROR);
        Set(o, 0, length);
        o->RebuildGeometry();
        const gentest::Mesh m = Read(o);
        const float sign = length > 0 ? 1.0f : -1.0f;
        EXPECT_GT(gentest::FaceCross(m, 0).z * sign, 0);
        EXPECT_LT(gentest::FaceCross(m, 2).z * sign, 0);
    }
    // The quad stands in the parent's space through the whole local matrix.
    vn_Object* turned = Make(VN_OBJ_MIRROR);
    D3DXMATRIX turn, move;
    D3DXMatrixRotationX(&turn, 1.5707964f);
    D3DXMatrixTranslation(&move, 0, 0, 5);
    D3DXMatrixMultiply(&turned->local, &turn, &move);
    turned->RebuildGeometry();
    const gentest::Mesh m = Read(turned);
    EXPECT_NEAR(m.positions[0].x, 1.5f, 1e-5f);
    EXPECT_NEAR(m.positions[0].y, 0.0f, 1e-5f);
    EXPECT_NEAR(m.positions[0].z, 6.5f, 1e-5f);
}
