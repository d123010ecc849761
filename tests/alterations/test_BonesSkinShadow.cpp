// Add Bone, Set Vertex Weight, the blended mesh against a linear-blend-skinning oracle, the
// software combinations of a two-matrix device, the Shadow record and Shadow Vertex.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "alterations/BonesSkinShadow.h"
#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "scene/Shadows.h"
#include "tests/alterations/AlterationMesh.h"
#include "tests/support/ScratchFiles.h"

using alttest::AlterationMeshTest;

namespace
{
// Add Bone's values after "Alteration on?".
enum BoneParam
{
    // These positions go straight to GetItem. Position 0, the on switch, has no name here and is
    // set by its number in AddBone.
    kBoneName = 1,
    kCentre = 2,
    kCentreOffset = 3,
    kWeight = 4,
    kWeightDistance = 5,
};

// Fixture for the bone and shadow tests. Bone and AddBone set up a skin in the scene, Influences
// reads the weights back from the D3DX skin information, and Tube gives a mesh long enough for
// several bones to share.
class BoneTest : public AlterationMeshTest
{
protected:
    void TearDown() override
    {
        // The limit lives in the application's shared facts, not in the scene, so a test that
        // lowers it would change how later tests convert their meshes.
        qk_App().deviceFacts.maxVertexBlendMatrices = 0;
        AlterationMeshTest::TearDown();
    }
    // A bone here is a named scene object with a base point. The kind may be a plain null object,
    // since Add Bone finds it by name.
    vn_Object* Bone(const char* name, const D3DXVECTOR3& base, int kind = VN_OBJ_NULL_OBJECT)
    {
        vn_Object* b = scene->CreateObject(kind, true);
        b->SetName(name);
        b->basePoint = base;
        return b;
    }
    // An Add Bone naming the bone, with a flat weight curve (1 within the distance).
    bool AddBone(vn_Object* o, const char* bone, float distance, int centre = 0, float offset = 0.0f,
                 bool flat = true, std::vector<int32_t> loaded = {})
    {
        // Each call adds a further alteration to the object and runs that one's handler directly,
        // without a rebuild. The skin information must therefore exist beforehand, and the weights
        // of earlier calls stay in it.
        vn_Alteration* a = o->NewAlteration(VN_ALT_ADD_BONE, nullptr, false);
        a->params.GetItem(0)->value.b = 1;
        qk_SetString(&a->params.GetItem(kBoneName)->text, bone);
        a->params.GetItem(kCentre)->value.i = centre;
        a->params.GetItem(kCentreOffset)->value.f = offset;
        if (flat) Flat(a->params, kWeight);
        a->params.GetItem(kWeightDistance)->value.f = distance;
        // With no loaded list the entries pointer is left as NewAlteration made it, and the
        // weights come from the distance alone.
        if (!loaded.empty()) a->entries = std::make_unique<std::vector<int32_t>>(loaded);
        a->params.m_Cursor = 0;
        return qk_RunAlterationHandler(VN_ALT_ADD_BONE, o, a);
    }
    // Gives vertex to weight for one bone slot. A vertex listed twice collapses to its last
    // weight, so a test of appended duplicates has to ask GetNumBoneInfluences for the count
    // instead.
    static std::map<DWORD, float> Influences(vn_Object* o, DWORD bone)
    {
        ID3DXSkinInfo* info = o->skin->skinInfo;
        const DWORD n = info->GetNumBoneInfluences(bone);
        std::vector<DWORD> v(n);
        std::vector<float> w(n);
        if (n) info->GetBoneInfluence(bone, v.data(), w.data());
        std::map<DWORD, float> out;
        for (DWORD i = 0; i < n; ++i)
            out[v[i]] = w[i];
        return out;
    }
    // A tube of rings along z (0 .. length), 8 corners a ring.
    vn_Object* Tube(int rings, float length)
    {
        // Needs at least two rings, as the spacing is length / (rings - 1). Tube(9, 4) puts rings
        // 0.5 apart and gives 72 vertices and 128 triangles.
        std::vector<D3DXVECTOR3> p;
        std::vector<uint32_t> f;
        for (int r = 0; r < rings; ++r)
            for (int k = 0; k < 8; ++k)
            {
                const float a = float(k) * 0.785398163f;
                p.emplace_back(0.5f * std::cos(a), 0.5f * std::sin(a), length * float(r) / float(rings - 1));
            }
        for (int r = 0; r + 1 < rings; ++r)
            for (int k = 0; k < 8; ++k)
            {
                // The modulo closes the ring: for r = 0, k = 7 the corners are a = 7, b = 0, c =
                // 15, d = 8, giving the triangles 7, 0, 8 and 7, 8, 15.
                const uint32_t a = uint32_t(r * 8 + k), b = uint32_t(r * 8 + (k + 1) % 8), c = a + 8,
                               d = b + 8;
                f.insert(f.end(), {a, b, d, a, d, c});
            }
        return MakeMesh(p, f);
    }
};
} // namespace

TEST_F(BoneTest, AddBoneWeightsByDistanceAndTheExamples)
{
    // Three vertices at 0, 20 and 30 units from the bone's base at the origin.
    vn_Object* o = MakeMesh({{0, 0, 0}, {20, 0, 0}, {30, 0, 0}}, {0, 1, 2});
    Bone("A", {0, 0, 0});
    vn_Object* parent = Bone("P", {0, 0, 10}, VN_OBJ_BONE);
    vn_Object* child = Bone("C", {0, 0, 0}, VN_OBJ_BONE);
    child->parent = parent;
    ASSERT_TRUE(qk_ObjectCreateSkinInfo(o, 3));
    EXPECT_EQ(Influences(o, 0), (std::map<DWORD, float>{{0, 1.0f}, {1, 1.0f}, {2, 1.0f}}))
        << "bone 0 at first";
    EXPECT_FALSE(AddBone(o, "<NONE>", 25)) << "no bone named";
    EXPECT_FALSE(AddBone(o, "missing", 25));
    EXPECT_EQ(o->skin->Bone(0), nullptr);
    // The first Add Bone takes slot 0 and replaces its influences; 30 of 25 is 0.00001, not 0.
    ASSERT_TRUE(AddBone(o, "A", 25));
    EXPECT_EQ(o->skin->Bone(0), scene->FindObjectByName("A"));
    // The reach is 25, so the vertices at 0 and 20 get the flat curve's 1. The one at 30 stays in
    // the list with a tiny weight.
    EXPECT_EQ(Influences(o, 0), (std::map<DWORD, float>{{0, 1.0f}, {1, 1.0f}, {2, 0.00001f}}));
    // Center "Center": halfway from the child's base to its parent's, moved on by the offset:
    // h = (0, 0, 5 + 1); within 6.5 reach only the vertex at the origin (6 away).
    ASSERT_TRUE(AddBone(o, "C", 6.5f, 2, 1.0f));
    EXPECT_EQ(o->skin->lastBone, 1);
    EXPECT_EQ(Influences(o, 1), (std::map<DWORD, float>{{0, 1.0f}, {1, 0.00001f}, {2, 0.00001f}}));
    // Loaded weights: the value after the first key equal to the entry number, / 5,000,000; a key
    // without a weight gives none (entry 2 keeps its computed weight).
    ASSERT_TRUE(AddBone(o, "P", 100, 0, 0, true, {7, 1, 1, 2500000, 2}));
    EXPECT_EQ(Influences(o, 2), (std::map<DWORD, float>{{0, 1.0f}, {1, 0.5f}, {2, 1.0f}}));
    // A bone named again keeps its slot while it has no offset; the new weights are appended.
    ASSERT_TRUE(AddBone(o, "A", 25));
    EXPECT_EQ(o->skin->lastBone, 0);
    // Three old influences plus three new ones. Influences would show three here, because its map
    // merges the repeated vertices.
    EXPECT_EQ(o->skin->skinInfo->GetNumBoneInfluences(0), 6u);
    Bone("D", {0, 0, 0});
    // D exists in the scene, unlike "missing" above, so a failed name lookup cannot be the cause
    // of this refusal.
    EXPECT_FALSE(AddBone(o, "D", 25)) << "every slot is taken";

    // Set Vertex Weight changes the last bone's entries of the selected vertices only.
    ASSERT_TRUE(qk_ObjectCreateSkinInfo(o, 2));
    const DWORD v = 2;
    const float w = 0.7f;
    ASSERT_TRUE(AddBone(o, "A", 25));
    // SetBoneInfluence replaces the bone's whole list, so the three entries Add Bone has just
    // written shrink to vertex 2 at 0.7.
    o->skin->skinInfo->SetBoneInfluence(0, 1, &v, &w); // the bone moves only vertex 2
    Select(o, 2, {1, 2});
    // The new weight takes the place of the old: 0.7 becomes 0.5, not 0.35. Vertex 1 is selected
    // too, which shows that the alteration edits existing entries and adds none.
    ASSERT_TRUE(Run(o, VN_ALT_SET_VERTEX_WEIGHT, [](vn_ParamList& p) { p.GetItem(1)->value.f = 0.5f; }));
    EXPECT_EQ(Influences(o, 0), (std::map<DWORD, float>{{2, 0.5f}})) << "vertex 1 stays without influence";
}

TEST_F(BoneTest, AddBoneNeedsAD3DXMeshAndSkinInformation)
{
    Bone("A", {0, 0, 0});
    vn_Object* software = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, alttest::kFvf, true);
    ASSERT_FALSE(software->mesh);
    qk_ObjectCreateSkinInfo(software, 1);
    EXPECT_FALSE(AddBone(software, "A", 25)) << "a software mesh";
    vn_Object* plain = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    EXPECT_FALSE(AddBone(plain, "A", 25)) << "no skin information";
    EXPECT_FALSE(qk_ObjectConvertToBlendedMesh(plain));
}

// Skins the same tube twice, once in the Python script from the source weights and once here from
// the blended mesh's own weights and bone palettes, then compares positions. An error in splitting
// vertices, ordering weights or mapping slots to bones shows up as a difference.
TEST_F(BoneTest, BlendedMeshMatchesALinearBlendSkinningOracle)
{
    ScratchFiles scratch; // the oracle's input files, removed pass or fail
    vn_Object* o = Tube(9, 4.0f);
    Bone("A", {0, 0, 0});
    vn_Object* b = Bone("B", {0, 0, 2});
    vn_Object* c = Bone("C", {0, 0, 4});
    ASSERT_TRUE(qk_ObjectCreateSkinInfo(o, 3));
    // The default curve (preset 9) over 2.5 units: rings share two or three bones.
    ASSERT_TRUE(AddBone(o, "A", 2.5f, 0, 0, false));
    ASSERT_TRUE(AddBone(o, "B", 2.5f, 0, 0, false));
    ASSERT_TRUE(AddBone(o, "C", 2.5f, 0, 0, false));
    ASSERT_TRUE(qk_ObjectConvertToBlendedMesh(o));
    const vn_SkinData& skin = *o->skin;
    ASSERT_GT(skin.combinationCount, 1);
    EXPECT_EQ(skin.influenceCount, 3);
    EXPECT_EQ(skin.hardwareCombinationCount, skin.combinationCount);

    // Bone matrices: A still, B bent 30 degrees about x through its base, C bent 60 through its.
    D3DXMATRIX m[3], t0, r, t1;
    D3DXMatrixIdentity(&m[0]);
    for (int i = 1; i < 3; ++i)
    {
        const vn_Object* bone = i == 1 ? b : c;
        D3DXMatrixTranslation(&t0, 0, 0, -bone->basePoint.z);
        D3DXMatrixRotationX(&r, 0.5235988f * float(i));
        D3DXMatrixTranslation(&t1, 0, 0.3f * float(i), bone->basePoint.z);
        // D3DX multiplies row vectors, so the product acts from left to right: the base goes to
        // the origin, the bone turns there, then it moves back with a sideways shift of 0.3 for B
        // and 0.6 for C.
        m[i] = t0 * r * t1;
    }
    const std::string path = scratch.Add(::testing::TempDir() + "skin_oracle_input.txt");
    {
        // The stream lives in this inner block so that it is flushed and closed before the script
        // opens the file.
        std::ofstream out(path);
        // Nine significant digits carry a float through text without loss.
        out.precision(9);
        D3DXVECTOR3 p;
        o->LockVertices();
        out << o->vertexCount << "\n";
        for (uint32_t v = 0; v < o->vertexCount; ++v)
        {
            o->GetVertexPosition(v, &p);
            out << p.x << " " << p.y << " " << p.z << "\n";
        }
        o->UnlockVertices(true);
        out << 3 << "\n";
        for (const D3DXMATRIX& x : m)
        {
            for (int k = 0; k < 16; ++k)
                out << x.m[k / 4][k % 4] << " ";
            out << "\n";
        }
        // Collected first because the file gives the number of influences ahead of their rows.
        std::vector<std::tuple<int, DWORD, float>> all;
        for (DWORD bone = 0; bone < 3; ++bone)
            for (const auto& [v, w] : Influences(o, bone))
                all.emplace_back(int(bone), v, w);
        out << all.size() << "\n";
        for (const auto& [bone, v, w] : all)
            out << bone << " " << v << " " << w << "\n";
    }
    const std::string command =
        std::string("/usr/bin/python3 ") + VN_SOURCE_DIR + "/tests/oracle/skin_oracle.py " + path;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char chunk[4096];
    // Reads to the end of the output before pclose, so the script can finish writing. A script
    // that fails then gives a nonzero status and stops the test.
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        text.append(chunk, n);
    ASSERT_EQ(pclose(pipe), 0);
    std::istringstream lines(text);
    std::vector<D3DXVECTOR3> expected(o->vertexCount);
    for (D3DXVECTOR3& e : expected)
        ASSERT_TRUE(lines >> e.x >> e.y >> e.z);

    // Each blended vertex under its combination's palette, its source found by position.
    std::map<std::tuple<float, float, float>, uint32_t> sourceAt;
    o->LockVertices();
    for (uint32_t v = 0; v < o->vertexCount; ++v)
    {
        D3DXVECTOR3 p;
        o->GetVertexPosition(v, &p);
        // The conversion may reorder and duplicate vertices, so indices cannot be matched. Exact
        // float keys work because the positions are carried over unchanged and no two tube
        // vertices coincide.
        sourceAt[{p.x, p.y, p.z}] = v;
    }
    o->UnlockVertices(true);
    ID3DXMesh* blended = skin.blendedMesh;
    ASSERT_EQ(blended->GetFVF() & D3DFVF_POSITION_MASK, DWORD(D3DFVF_XYZB2));
    uint8_t* bytes = nullptr;
    blended->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&bytes));
    const DWORD stride = blended->GetNumBytesPerVertex();
    size_t checked = 0;
    for (int32_t ci = 0; ci < skin.combinationCount; ++ci)
    {
        const D3DXBONECOMBINATION& combination = skin.combinationTable[ci];
        for (DWORD v = combination.VertexStart; v < combination.VertexStart + combination.VertexCount; ++v)
        {
            float f[5];
            std::memcpy(f, bytes + v * stride, 20);
            // XYZB2 stores a position and two weights, five floats or 20 bytes. The third weight
            // is what remains to 1: stored weights of 0.7 and 0.2 leave 0.1.
            const float w[3] = {f[3], f[4], 1.0f - f[3] - f[4]};
            D3DXVECTOR3 moved(0, 0, 0);
            for (int slot = 0; slot < 3; ++slot)
            {
                if (combination.BoneId[slot] == D3DX_NO_BONE)
                {
                    // An unused slot has no matrix to apply, so any weight on it would be lost
                    // from the sum.
                    EXPECT_NEAR(w[slot], 0.0f, 1e-6f);
                    continue;
                }
                D3DXVECTOR3 q;
                const D3DXVECTOR3 p(f[0], f[1], f[2]);
                // The slot is local to the combination, and BoneId turns it into the bone number
                // that indexes m.
                D3DXVec3TransformCoord(&q, &p, &m[combination.BoneId[slot]]);
                moved += q * w[slot];
            }
            const auto found = sourceAt.find({f[0], f[1], f[2]});
            ASSERT_NE(found, sourceAt.end());
            const D3DXVECTOR3& e = expected[found->second];
            EXPECT_NEAR(moved.x, e.x, 1e-5f);
            EXPECT_NEAR(moved.y, e.y, 1e-5f);
            EXPECT_NEAR(moved.z, e.z, 1e-5f);
            ++checked;
        }
    }
    blended->UnlockVertexBuffer();
    // Vertices shared by combinations may occur more than once, hence at least. The count also
    // keeps the test from passing on an empty combination table.
    EXPECT_GE(checked, size_t(o->vertexCount));
}

TEST_F(BoneTest, ATwoMatrixDeviceLeavesThreeBoneCombinationsToASoftwareClone)
{
    // Set before the conversion, whose split into hardware and software combinations depends on
    // it.
    qk_App().deviceFacts.maxVertexBlendMatrices = 2;
    vn_Object* o = Tube(9, 4.0f);
    Bone("A", {0, 0, 0});
    Bone("B", {0, 0, 2});
    Bone("C", {0, 0, 4});
    ASSERT_TRUE(qk_ObjectCreateSkinInfo(o, 3));
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(AddBone(o, name, 2.5f, 0, 0, false));
    ASSERT_TRUE(qk_ObjectConvertToBlendedMesh(o));
    const vn_SkinData& skin = *o->skin;
    // Must stop the test on failure: the hardware count is used below as an index into the table,
    // which is valid only while it is less than the total.
    ASSERT_LT(skin.hardwareCombinationCount, skin.combinationCount);
    int used = 0;
    for (int slot = 0; slot < skin.influenceCount; ++slot)
        used += skin.combinationTable[skin.hardwareCombinationCount].BoneId[slot] != D3DX_NO_BONE;
    EXPECT_EQ(used, 3) << "the first combination past the count needs three matrices";
    for (int32_t c = 0; c < skin.hardwareCombinationCount; ++c)
    {
        int n = 0;
        for (int slot = 0; slot < skin.influenceCount; ++slot)
            n += skin.combinationTable[c].BoneId[slot] != D3DX_NO_BONE;
        EXPECT_LE(n, 2);
    }
    EXPECT_EQ(skin.blendedMesh->GetOptions() & D3DXMESH_SOFTWAREPROCESSING, D3DXMESH_SOFTWAREPROCESSING);
}

TEST_F(BoneTest, ShadowRecordFromItsValuesAndFreedWhenOff)
{
    vn_Object* o = MakeGrid(1, 1);
    vn_Object* light = scene->CreateObject(VN_OBJ_LIGHT, true);
    light->SetName("Sun");
    vn_Object* target = scene->CreateObject(VN_OBJ_MESH, true);
    target->SetName("Floor");
    vn_Alteration* a = o->NewAlteration(VN_ALT_SHADOW, nullptr, false);
    vn_ParamList& p = a->params;
    p.GetItem(0)->value.b = 1;
    p.GetItem(1)->value.i = 1;
    qk_SetString(&p.GetItem(2)->text, "Sun");
    qk_SetString(&p.GetItem(3)->text, "Floor");
    p.GetItem(4)->value.color = 0x00332211; // 0x00BBGGRR
    p.GetItem(6)->value.f = 35;
    p.GetItem(7)->value.f = 90;
    p.m_Cursor = 0;
    ASSERT_TRUE(qk_RunAlterationHandler(VN_ALT_SHADOW, o, a));
    // A borrowed pointer, since the alteration owns the record. It dangles once the handler runs
    // again with the alteration off, so later checks look at a->kindData instead.
    auto* shadow = dynamic_cast<vn_Shadow*>(a->kindData.get());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->technique, VN_SHADOW_PLANAR_FLATTEN);
    EXPECT_EQ(shadow->Light(), light);
    EXPECT_EQ(shadow->Override(), target);
    EXPECT_EQ(shadow->object, o);
    // The bytes 11, 22, 33 are red, green and blue in the parameter. The record holds them in
    // D3DCOLOR order with full alpha.
    EXPECT_EQ(shadow->colour, 0xFF112233u);
    // 35 percent of 255 is 89.25, cut to 89.
    EXPECT_EQ(shadow->ColourWithOpacity() >> 24, 89u) << "opacity 35";
    EXPECT_NEAR(shadow->rotation[0], 1.5707963f, 1e-6f);
    EXPECT_EQ(shadow->textureWidth, 128);
    EXPECT_EQ(shadow->blurHeight, 3);
    // A deleted override object or light is gone from the record, not left dangling.
    vn_Object* slot = target;
    // DeleteObject takes the address of a pointer, so it gets a copy.
    scene->DeleteObject(&slot, false);
    EXPECT_EQ(shadow->Override(), nullptr);
    // Switched off: the old record is freed and the handler gives false.
    p.GetItem(0)->value.b = 0;
    p.m_Cursor = 0;
    EXPECT_FALSE(qk_RunAlterationHandler(VN_ALT_SHADOW, o, a));
    EXPECT_EQ(a->kindData, nullptr);
    // No light of that name: no record.
    p.GetItem(0)->value.b = 1;
    qk_SetString(&p.GetItem(2)->text, "Moon");
    p.m_Cursor = 0;
    EXPECT_FALSE(qk_RunAlterationHandler(VN_ALT_SHADOW, o, a));
    EXPECT_EQ(a->kindData, nullptr);
}

TEST_F(BoneTest, ShadowVertexDarkensThePlaneUnderABox)
{
    // A 4 x 4 plane at z = 0 with white vertex colours, a box over its middle, a light straight
    // above.
    vn_Object* plane = MakeGrid(4, 4);
    plane->fvf |= D3DFVF_DIFFUSE;
    // The new diffuse flag has to reach the mesh's vertex layout before colours can be written.
    plane->SyncMeshFormat();
    plane->LockVertices();
    for (uint32_t v = 0; v < plane->vertexCount; ++v)
        plane->SetVertexDiffuse(v, 0xFFC8C8C8);
    plane->UnlockVertices(true);
    plane->flags |= VN_OF_VISIBLE;
    vn_Object* box = MakeBox({1.5f, 1.5f, 1}, {2.5f, 2.5f, 2});
    box->flags |= VN_OF_VISIBLE;
    vn_Object* light = scene->CreateObject(VN_OBJ_LIGHT, true);
    light->SetName("Sun");
    auto record = std::make_unique<vn_LightRecord>();
    record->light.Type = D3DLIGHT_DIRECTIONAL;
    record->light.Direction = {0, 0, -1};
    light->kindData = std::move(record);
    vn_Object* notLight = scene->CreateObject(VN_OBJ_NULL_OBJECT, true);
    notLight->SetName("Null");

    auto run = [&](const char* name, int shadowBy)
    {
        return Run(plane, VN_ALT_SHADOW_VERTEX,
                   [&](vn_ParamList& p)
                   {
                       p.GetItem(0)->value.b = 1;
                       qk_SetString(&p.GetItem(1)->text, name);
                       p.GetItem(3)->value.i = shadowBy;
                       p.GetItem(4)->value.f = 50;
                   });
    };
    EXPECT_FALSE(run("Null", 0)) << "not a light";
    // "This Object Only": the rays that hit the box are not this object's, nothing darkens.
    ASSERT_TRUE(run("Sun", 1));
    plane->LockVertices();
    D3DCOLOR c = 0;
    plane->GetVertexDiffuse(12, &c);
    EXPECT_EQ(c, 0xFFC8C8C8u);
    plane->UnlockVertices(true);
    ASSERT_TRUE(run("Sun", 0));
    plane->LockVertices();
    for (uint32_t v = 0; v < plane->vertexCount; ++v)
    {
        plane->GetVertexDiffuse(v, &c);
        // Only the centre vertex (2, 2) lies under the box.
        EXPECT_EQ(c, v == 12 ? 0x00646464u : 0xFFC8C8C8u) << v;
    }
    plane->UnlockVertices(true);
}

TEST_F(BoneTest, ALightBuiltByShadowVertexLeavesTheRebuildsBonePass)
{
    vn_Object* light = scene->CreateObject(VN_OBJ_LIGHT, true);
    light->SetName("Sun");
    ASSERT_FALSE(light->kindData) << "the light is built by the Shadow Vertex pass";
    Bone("Hip", {0, 0, 0});
    vn_Object* plane = scene->CreateObject(VN_OBJ_PLANE, true);
    // Added ahead of Add Bone on purpose: the light is then built in the middle of the plane's
    // rebuild, while the bone work is still to come.
    vn_Alteration* shadow = plane->NewAlteration(VN_ALT_SHADOW_VERTEX, nullptr, false);
    shadow->params.GetItem(0)->value.b = 1;
    qk_SetString(&shadow->params.GetItem(1)->text, "Sun");
    vn_Alteration* bone = plane->NewAlteration(VN_ALT_ADD_BONE, nullptr, false);
    bone->params.GetItem(0)->value.b = 1;
    qk_SetString(&bone->params.GetItem(kBoneName)->text, "Hip");
    bone->params.GetItem(kWeightDistance)->value.f = 10.0f;
    ASSERT_TRUE(plane->RebuildGeometry());
    EXPECT_TRUE(light->kindData);
    // The test never creates skin information itself, so a skin here means the plane's rebuild
    // still prepared it after the nested build of the light.
    EXPECT_TRUE(plane->skin) << "the light's own rebuild keeps to its own records";
}
