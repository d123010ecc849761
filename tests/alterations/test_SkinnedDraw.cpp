// Skinned drawing on the device (llvmpipe): a bent tube drawn bone combination by combination
// against the same skinning done on the CPU and drawn rigidly, the bind pose of a stopped scene,
// the software pass of a two-matrix device, the device left as found (failed draws included),
// and vertex blending by an object's blend matrices.
#include <cmath>
#include <cstdlib>
#include <map>

#include "alterations/Alterations.h"
#include "alterations/BonesSkinShadow.h"
#include "alterations/Handlers.h"
#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "tests/scene/DrawFixture.h"

namespace
{
class SkinnedDrawTest : public scenetest::DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        qk_InstallAlterationHandlers();
        Look(D3DXVECTOR3(12, 0, 2), D3DXVECTOR3(0, 0, 2));
        scene->View(0).Lighting = 0;
        scene->ApplyViewRenderStates(0);
    }
    void TearDown() override
    {
        qk_App().deviceFacts.maxVertexBlendMatrices = 0;
        DrawTest::TearDown();
    }

    // A tube of radius 0.5 along z from 0 to 4 (9 rings of 8), outward faces.
    void TubeGeometry(std::vector<D3DXVECTOR3>& p, std::vector<D3DXVECTOR3>& n, std::vector<uint32_t>& f)
    {
        for (int r = 0; r < 9; ++r)
            for (int k = 0; k < 8; ++k)
            {
                const float a = float(k) * 0.785398163f;
                const D3DXVECTOR3 d(std::cos(a), std::sin(a), 0);
                p.push_back(d * 0.5f + D3DXVECTOR3(0, 0, 0.5f * float(r)));
                n.push_back(d);
            }
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 8; ++k)
            {
                const uint32_t a = uint32_t(r * 8 + k), b = uint32_t(r * 8 + (k + 1) % 8), c = a + 8,
                               d = b + 8;
                f.insert(f.end(), {a, d, b, a, c, d});
            }
    }
    vn_Object* Bone(const char* name, float baseZ, const D3DXMATRIX& pose)
    {
        vn_Object* b = scene->CreateObject(VN_OBJ_NULL_OBJECT, true);
        b->SetName(name);
        b->basePoint = D3DXVECTOR3(0, 0, baseZ);
        b->animMatrix = std::make_unique<D3DXMATRIX>(pose);
        return b;
    }
    // The tube skinned to three bones (the last bent about its base), made blended.
    vn_Object* SkinnedTube()
    {
        std::vector<D3DXVECTOR3> p, n;
        std::vector<uint32_t> f;
        TubeGeometry(p, n, f);
        vn_Object* o = MakeMesh(p, n, f);
        D3DXMATRIX identity, t0, r, t1;
        D3DXMatrixIdentity(&identity);
        poses[0] = identity;
        for (int i = 1; i < 3; ++i)
        {
            D3DXMatrixTranslation(&t0, 0, 0, -2.0f * float(i));
            D3DXMatrixRotationX(&r, 0.4f * float(i));
            D3DXMatrixTranslation(&t1, 0, 0, 2.0f * float(i));
            poses[i] = t0 * r * t1;
        }
        const char* names[3] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i)
            Bone(names[i], 2.0f * float(i), poses[i]);
        EXPECT_TRUE(qk_ObjectCreateSkinInfo(o, 3));
        // Each bone moves the rings near it (A rings 0-4, B 2-6, C 5-8): the faces get one, two
        // or three bones.
        const int rings[3][2] = {{0, 4}, {2, 6}, {5, 8}};
        for (int i = 0; i < 3; ++i)
        {
            vn_Alteration* select = o->NewAlteration(VN_ALT_SELECT_SUB_OBJECTS, nullptr, false);
            select->params.GetItem(1)->value.i = 2;
            select->entries = std::make_unique<std::vector<int32_t>>();
            for (int v = rings[i][0] * 8; v < (rings[i][1] + 1) * 8; ++v)
                select->entries->push_back(v);
            o->selectionAlteration = select;
            o->selection.reset();
            const char* name = names[i];
            vn_Alteration* a = o->NewAlteration(VN_ALT_ADD_BONE, nullptr, false);
            a->params.GetItem(0)->value.b = 1;
            qk_SetString(&a->params.GetItem(1)->text, name);
            a->params.GetItem(5)->value.f = 2.5f;
            a->params.m_Cursor = 0;
            EXPECT_TRUE(qk_RunAlterationHandler(VN_ALT_ADD_BONE, o, a));
        }
        o->selectionAlteration = nullptr;
        o->selection.reset();
        // The lower half in attribute 0 (bones A and B), the upper in 1 (up to all three): two
        // combinations, the second needing three matrices.
        o->LockFaceAttributes();
        for (uint32_t face = 0; face < o->faceCount; ++face)
            o->SetFaceAttribute(face, face < o->faceCount / 2 ? 0 : 1);
        o->UnlockFaceAttributes();
        EXPECT_TRUE(qk_ObjectConvertToBlendedMesh(o));
        return o;
    }
    // The same skinning on the CPU: each vertex at the weighted mean of its bones' poses.
    vn_Object* RigidCopy(vn_Object* skinned, bool posed)
    {
        std::vector<D3DXVECTOR3> p, n;
        std::vector<uint32_t> f;
        TubeGeometry(p, n, f);
        if (posed)
        {
            std::vector<D3DXVECTOR3> moved(p.size(), D3DXVECTOR3(0, 0, 0));
            std::vector<float> total(p.size(), 0.0f);
            ID3DXSkinInfo* info = skinned->skin->skinInfo;
            for (DWORD bone = 0; bone < 3; ++bone)
            {
                const DWORD count = info->GetNumBoneInfluences(bone);
                std::vector<DWORD> v(count);
                std::vector<float> w(count);
                info->GetBoneInfluence(bone, v.data(), w.data());
                for (DWORD i = 0; i < count; ++i)
                {
                    D3DXVECTOR3 q;
                    D3DXVec3TransformCoord(&q, &p[v[i]], &poses[bone]);
                    moved[v[i]] += q * w[i];
                    total[v[i]] += w[i];
                }
            }
            for (size_t i = 0; i < p.size(); ++i)
                p[i] = moved[i] / total[i];
        }
        return MakeMesh(p, n, f);
    }
    // Pixels of one object drawn alone on black.
    std::vector<D3DCOLOR> DrawAlone(vn_Object* o)
    {
        Clear();
        o->flags |= VN_OF_VISIBLE;
        EXPECT_TRUE(o->Draw(0, true, false));
        o->flags &= ~uint32_t(VN_OF_VISIBLE);
        return Pixels();
    }
    // Away from the edges of the reference, the two images agree within 1.
    static int Differences(const std::vector<D3DCOLOR>& image, const std::vector<D3DCOLOR>& reference)
    {
        const int w = d3d9test::kWidth, h = int(reference.size()) / w;
        int bad = 0, covered = 0;
        for (int y = 1; y + 1 < h; ++y)
            for (int x = 1; x + 1 < w; ++x)
            {
                const D3DCOLOR c = reference[size_t(y * w + x)];
                bool edge = false;
                for (int dy = -1; dy <= 1 && !edge; ++dy)
                    for (int dx = -1; dx <= 1 && !edge; ++dx)
                        edge = reference[size_t((y + dy) * w + x + dx)] != c;
                if (edge) continue;
                covered += c != 0;
                if (!scenetest::ColourNear(image[size_t(y * w + x)], c, 1)) ++bad;
            }
        EXPECT_GT(covered, 2000) << "the tube covers the view";
        return bad;
    }
    // The device as a skinned draw must leave it.
    void ExpectDeviceRestored(const D3DXMATRIX& world)
    {
        DWORD blend = 99;
        device->GetRenderState(D3DRS_VERTEXBLEND, &blend);
        EXPECT_EQ(blend, 0u);
        EXPECT_FALSE(device->GetSoftwareVertexProcessing());
        D3DMATRIX m;
        device->GetTransform(D3DTS_WORLD, &m);
        EXPECT_EQ(std::memcmp(&m, &world, sizeof m), 0);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        for (int slot = 1; slot < 4; ++slot)
        {
            device->GetTransform(D3DTS_WORLDMATRIX(slot), &m);
            EXPECT_EQ(std::memcmp(&m, &identity, sizeof m), 0) << slot;
        }
    }

    D3DXMATRIX poses[3];
};
} // namespace

TEST_F(SkinnedDrawTest, ABentTubeDrawsAsItsCpuSkinningDrawnRigidly)
{
    player.playState = VN_PLAY_RUNNING;
    vn_Object* skinned = SkinnedTube();
    ASSERT_GT(skinned->skin->combinationCount, 1);
    vn_Object* rigid = RigidCopy(skinned, true);
    rigid->flags &= ~uint32_t(VN_OF_VISIBLE);
    skinned->flags &= ~uint32_t(VN_OF_VISIBLE);
    const std::vector<D3DCOLOR> reference = DrawAlone(rigid);
    const std::vector<D3DCOLOR> drawn = DrawAlone(skinned);
    EXPECT_EQ(Differences(drawn, reference), 0);
    // The bend shows: the bind pose differs from it.
    vn_Object* straight = RigidCopy(skinned, false);
    straight->flags &= ~uint32_t(VN_OF_VISIBLE);
    EXPECT_GT(Differences(DrawAlone(straight), reference), 500);

    // A two-matrix device draws the three-bone combinations in the software pass: same image.
    qk_App().deviceFacts.maxVertexBlendMatrices = 2;
    ASSERT_TRUE(qk_ObjectConvertToBlendedMesh(skinned));
    ASSERT_LT(skinned->skin->hardwareCombinationCount, skinned->skin->combinationCount);
    EXPECT_EQ(Differences(DrawAlone(skinned), reference), 0);
    ExpectDeviceRestored(scene->WorldMatrix());
}

TEST_F(SkinnedDrawTest, AStoppedSceneDrawsTheBindPose)
{
    player.playState = VN_PLAY_STOPPED;
    vn_Object* skinned = SkinnedTube();
    vn_Object* straight = RigidCopy(skinned, false);
    straight->flags &= ~uint32_t(VN_OF_VISIBLE);
    skinned->flags &= ~uint32_t(VN_OF_VISIBLE);
    EXPECT_EQ(Differences(DrawAlone(skinned), DrawAlone(straight)), 0);
}

TEST_F(SkinnedDrawTest, EveryEndOfASkinnedDrawLeavesTheDeviceAsFound)
{
    player.playState = VN_PLAY_RUNNING;
    qk_App().deviceFacts.maxVertexBlendMatrices = 2;
    vn_Object* skinned = SkinnedTube();
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 0.25f, 0, 0);
    scene->SetWorldTransform(world);
    EXPECT_TRUE(skinned->DrawSkinned(0));
    ExpectDeviceRestored(world);
    // A palette naming a bone past the slots draws that slot as a missing bone.
    vn_SkinData& table = *skinned->skin;
    const DWORD kept = table.combinationTable[0].BoneId[0];
    table.combinationTable[0].BoneId[0] = 99;
    EXPECT_TRUE(skinned->DrawSkinned(0));
    ExpectDeviceRestored(world);
    table.combinationTable[0].BoneId[0] = kept;
    // A combination of the software pass that fails (its mesh has no positions) ends the draw
    // with false, and the device is still put back.
    vn_SkinData& skin = *skinned->skin;
    ASSERT_LT(skin.hardwareCombinationCount, skin.combinationCount);
    const D3DVERTEXELEMENT9 normalsOnly[2] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0}, D3DDECL_END()};
    ID3DXMesh* broken = nullptr;
    ASSERT_EQ(D3DXCreateMesh(1, 3, D3DXMESH_MANAGED, normalsOnly, device, &broken), D3D_OK);
    DWORD* attribute = nullptr;
    broken->LockAttributeBuffer(0, &attribute);
    attribute[0] = DWORD(skin.hardwareCombinationCount);
    broken->UnlockAttributeBuffer();
    skin.blendedMesh->Release();
    skin.blendedMesh = broken;
    EXPECT_FALSE(skinned->DrawSkinned(0));
    ExpectDeviceRestored(world);
    // No skin information: nothing drawn, false.
    skinned->skin->ReleaseResources();
    EXPECT_FALSE(skinned->DrawSkinned(0));
}

TEST_F(SkinnedDrawTest, VertexBlendingFollowsTheBlendMatricesAndIsSwitchedOffAfter)
{
    // A square facing the eye whose vertices lie wholly on matrix 1 (weights 0, 1, 0): drawn where
    // matrix 1 puts it.
    vn_Object* o = scene->CreateObject(VN_OBJ_MESH, true);
    o->fvf = D3DFVF_XYZB3 | D3DFVF_NORMAL;
    ASSERT_TRUE(o->AllocateGeometry(4, 4));
    o->LockVertices();
    o->LockIndices();
    const D3DXVECTOR3 corners[4] = {{0, -0.5f, 1.5f}, {0, -0.5f, 2.5f}, {0, 0.5f, 2.5f}, {0, 0.5f, 1.5f}};
    const D3DXVECTOR3 normal(1, 0, 0);
    for (uint32_t i = 0; i < 4; ++i)
    {
        o->SetVertexPosition(i, &corners[i]);
        o->SetVertexNormal(i, &normal);
        o->SetVertexBlendWeight(1, i, 0.0f);
        o->SetVertexBlendWeight(2, i, 1.0f);
        o->SetVertexBlendWeight(3, i, 0.0f);
    }
    o->SetFaceIndices(0, 0, 1, 2);
    o->SetFaceIndices(1, 0, 2, 3);
    o->SetFaceIndices(2, 0, 2, 1);
    o->SetFaceIndices(3, 0, 3, 2);
    o->UnlockIndices(true);
    o->UnlockVertices(true);
    o->ComputeBounds(true);
    o->flags |= VN_OF_BLEND_WEIGHTS;
    o->blendMatrices = std::make_unique<vn_BlendMatrices>();
    D3DXMatrixTranslation(&o->blendMatrices->matrices[1], 0, 2, 0);
    Clear();
    o->flags |= VN_OF_VISIBLE;
    ASSERT_TRUE(o->Draw(0, true, false));
    const POINT moved = Screen(D3DXVECTOR3(0, 2, 2));
    const POINT home = Screen(D3DXVECTOR3(0, 0, 2));
    EXPECT_NE(Pixel(moved.x, moved.y), 0u);
    EXPECT_EQ(Pixel(home.x, home.y), 0u);
    DWORD blend = 99;
    device->GetRenderState(D3DRS_VERTEXBLEND, &blend);
    EXPECT_EQ(blend, 0u);
    D3DMATRIX m;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->GetTransform(D3DTS_WORLDMATRIX(1), &m);
    EXPECT_EQ(std::memcmp(&m, &identity, sizeof m), 0);
}
