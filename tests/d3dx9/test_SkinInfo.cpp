// test_SkinInfo.cpp - skin information and blended meshes: influence lists, combinations by
// attribute and bone set, weights summing to 1, the palette limit, vertices past the mesh.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "d3d9/D3D9Layer.h"
#include "d3dx9/SkinInfo.h"
#include "tests/d3d9/D3D9Fixture.h"
#include "tests/support/Digest.h"

namespace
{
// Builds small strips of quads, gives them bone influences through ID3DXSkinInfo and checks what
// ConvertToBlendedMesh makes of them. Strip produces the source mesh, and Weights reads blend
// weights back from the converted vertex buffer. The converted mesh, the combination table and the
// vertex remap are read together: the table gives face and vertex ranges with their bone palette,
// and the remap tells which source vertex a blended vertex came from. The first conversions are
// compared with figures worked out by hand, the last test with a recorded digest.
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// Must match kFvf byte for byte, because Strip writes the locked buffer through it: position 12
// bytes, normal 12, texture coordinate 8, so 32 a vertex.
struct Vertex
{
    float x, y, z, nx, ny, nz, u, v;
};

class SkinInfoTest : public d3d9test::DeviceTest
{
protected:
    // A strip of quads along x: quad q has vertices 2q .. 2q + 3 and attribute attributes[q].
    ID3DXMesh* Strip(const std::vector<DWORD>& attributes)
    {
        const DWORD quads = DWORD(attributes.size());
        ID3DXMesh* mesh = nullptr;
        // Neighbouring quads share the two vertices of their common edge, so three quads need 6
        // faces but 8 vertices, not 12. The options leave out D3DXMESH_32BIT, which is why the
        // indices are written as uint16_t below.
        EXPECT_EQ(D3DXCreateMeshFVF(quads * 2, (quads + 1) * 2, D3DXMESH_MANAGED, kFvf, device, &mesh),
                  D3D_OK);
        Vertex* v = nullptr;
        mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
        // Runs over vertex columns, one more than there are quads; column i holds vertex 2i at z =
        // 0 and 2i + 1 at z = 1, both at x = i.
        for (DWORD i = 0; i <= quads; ++i)
        {
            v[2 * i] = {float(i), 0, 0, 0, -1, 0, float(i), 0};
            v[2 * i + 1] = {float(i), 0, 1, 0, -1, 0, float(i), 1};
        }
        mesh->UnlockVertexBuffer();
        uint16_t* index = nullptr;
        mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&index));
        DWORD* attribute = nullptr;
        mesh->LockAttributeBuffer(0, &attribute);
        for (DWORD q = 0; q < quads; ++q)
        {
            const uint16_t a = uint16_t(2 * q), b = uint16_t(2 * q + 1), c = uint16_t(2 * q + 2),
                           d = uint16_t(2 * q + 3);
            // Both triangles share the diagonal a-d. Quad 1 has a = 2, b = 3, c = 4, d = 5 and
            // gives faces 2 3 5 and 2 5 4; vertex 0 therefore lies in both faces of quad 0.
            const uint16_t faces[6] = {a, b, d, a, d, c};
            std::memcpy(index + q * 6, faces, sizeof faces);
            // Attributes are stored per face, so a quad writes its value twice.
            attribute[2 * q] = attribute[2 * q + 1] = attributes[q];
        }
        mesh->UnlockIndexBuffer();
        mesh->UnlockAttributeBuffer();
        // The caller owns the mesh and has to release it.
        return mesh;
    }
};

// The weights of a blended vertex: the stored ones and the implicit last.
std::vector<float> Weights(ID3DXMesh* blended, DWORD vertex, DWORD influences)
{
    uint8_t* bytes = nullptr;
    blended->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&bytes));
    // At least one influence is required, since the last element is written unconditionally below.
    std::vector<float> w(influences, 0.0f);
    float sum = 0.0f;
    for (DWORD k = 0; k + 1 < influences; ++k)
    {
        // The stored weights follow the 12 bytes of position, 4 bytes each: with four influences
        // they are read at offsets 12, 16 and 20 of the vertex.
        std::memcpy(&w[k], bytes + vertex * blended->GetNumBytesPerVertex() + 12 + k * 4, 4);
        sum += w[k];
    }
    // An XYZBn vertex that carries n floats blends n + 1 bones; the last weight is what the others
    // leave of 1.
    w[influences - 1] = 1.0f - sum;
    blended->UnlockVertexBuffer();
    return w;
}
} // namespace

TEST_F(SkinInfoTest, InfluencesRoundTripAndBadBonesFail)
{
    ID3DXSkinInfo* info = nullptr;
    // Four vertices and two bones, so the valid bone indices are 0 and 1.
    ASSERT_EQ(D3DXCreateSkinInfoFVF(4, kFvf, 2, &info), D3D_OK);
    const DWORD vertices[3] = {0, 2, 3};
    const float weights[3] = {0.25f, 0.5f, 1.0f};
    EXPECT_EQ(info->SetBoneInfluence(1, 3, vertices, weights), D3D_OK);
    EXPECT_EQ(info->GetNumBoneInfluences(1), 3u);
    EXPECT_EQ(info->GetNumBoneInfluences(0), 0u);
    DWORD v[3] = {};
    float w[3] = {};
    EXPECT_EQ(info->GetBoneInfluence(1, v, w), D3D_OK);
    EXPECT_EQ(std::vector<DWORD>(v, v + 3), std::vector<DWORD>(vertices, vertices + 3));
    EXPECT_EQ(std::vector<float>(w, w + 3), std::vector<float>(weights, weights + 3));
    // Replacing the list replaces it whole.
    EXPECT_EQ(info->SetBoneInfluence(1, 1, vertices, weights), D3D_OK);
    EXPECT_EQ(info->GetNumBoneInfluences(1), 1u);
    // Index 2 is the first one past the two bones.
    EXPECT_EQ(info->SetBoneInfluence(2, 1, vertices, weights), D3DERR_INVALIDCALL);
    EXPECT_EQ(info->SetBoneInfluence(0, 1, nullptr, weights), D3DERR_INVALIDCALL);
    // This call returns a count rather than an HRESULT, so an index out of range shows as 0.
    EXPECT_EQ(info->GetNumBoneInfluences(7), 0u);
    // A count of 0 shows that no other reference to the object is left.
    EXPECT_EQ(info->Release(), 0u);
}

TEST_F(SkinInfoTest, CombinationsFollowAttributesAndBoneSetsWithWeightsSummingToOne)
{
    // Three quads: the first two of attribute 0, the third of attribute 1. Bone 0 moves x <= 1,
    // bone 1 x >= 2, bone 2 x = 3: quad 0 has bone {0}, quad 1 {0, 1}, quad 2 {1, 2}; quads 0 and 1
    // share one combination of two bones.
    ID3DXMesh* mesh = Strip({0, 0, 1});
    ID3DXSkinInfo* info = nullptr;
    ASSERT_EQ(D3DXCreateSkinInfoFVF(8, kFvf, 3, &info), D3D_OK);
    // Vertices 2i and 2i + 1 stand at x = i, so b0 covers columns 0 and 1, b1 columns 2 and 3, and
    // b2 column 3 again. In column 3 the two bones add up to 0.25 + 0.75 = 1.
    const DWORD b0[4] = {0, 1, 2, 3};
    const float w0[4] = {1, 1, 1, 1};
    const DWORD b1[4] = {4, 5, 6, 7};
    const float w1[4] = {1, 1, 0.25f, 0.25f};
    const DWORD b2[3] = {6, 7, 99}; // vertex 99 is past the mesh: ignored
    const float w2[3] = {0.75f, 0.75f, 1};
    info->SetBoneInfluence(0, 4, b0, w0);
    info->SetBoneInfluence(1, 4, b1, w1);
    info->SetBoneInfluence(2, 3, b2, w2);
    ID3DXMesh* blended = nullptr;
    ID3DXBuffer* table = nullptr;
    ID3DXBuffer* remap = nullptr;
    DWORD maxInfluences = 0, combinations = 0;
    std::vector<DWORD> faceRemap(6);
    ASSERT_EQ(info->ConvertToBlendedMesh(mesh, D3DXMESH_MANAGED | D3DXMESHOPT_VERTEXCACHE, nullptr, nullptr,
                                         faceRemap.data(), &remap, &maxInfluences, &combinations, &table,
                                         &blended),
              D3D_OK);
    // Quad 0 needs one bone, quads 1 and 2 need two each, so no face calls for a wider palette.
    EXPECT_EQ(maxInfluences, 2u);
    // Two influences need one stored weight, hence XYZB1.
    EXPECT_EQ(blended->GetFVF(), DWORD(D3DFVF_XYZB1 | D3DFVF_NORMAL | D3DFVF_TEX1));
    ASSERT_EQ(combinations, 2u);
    // Points into the table's buffer, so the table may be released only after the last use of c.
    auto* c = static_cast<D3DXBONECOMBINATION*>(table->GetBufferPointer());
    struct Expected
    {
        DWORD attribute, faces, bone0, bone1;
    };
    const Expected expected[2] = {{0, 4, 0, 1}, {1, 2, 1, 2}};
    DWORD face = 0;
    for (DWORD i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i].AttribId, expected[i].attribute);
        // Combinations take up consecutive face ranges without gaps: the first starts at 0 and the
        // second at 4.
        EXPECT_EQ(c[i].FaceStart, face);
        EXPECT_EQ(c[i].FaceCount, expected[i].faces);
        EXPECT_EQ(c[i].BoneId[0], expected[i].bone0);
        EXPECT_EQ(c[i].BoneId[1], expected[i].bone1);
        face += c[i].FaceCount;
    }
    // Subset i is combination i; every vertex's weights sum to 1 and follow its palette.
    DWORD* attributes = nullptr;
    blended->LockAttributeBuffer(D3DLOCK_READONLY, &attributes);
    for (DWORD i = 0; i < 2; ++i)
        for (DWORD f = c[i].FaceStart; f < c[i].FaceStart + c[i].FaceCount; ++f)
            EXPECT_EQ(attributes[f], i);
    blended->UnlockAttributeBuffer();
    // Entry v is the source vertex of blended vertex v. Source vertices 4 and 5 belong to quads of
    // both combinations, so a vertex is looked up through this table and the combination's vertex
    // range, not by its source index.
    const DWORD* source = static_cast<const DWORD*>(remap->GetBufferPointer());
    EXPECT_EQ(remap->GetBufferSize() / 4, blended->GetNumVertices());
    // Combination 1 ({1, 2}): vertex 6 has 0.25 of bone 1 and 0.75 of bone 2; vertex 0 of
    // combination 0 lies wholly on bone 0.
    bool checked = false;
    for (DWORD v = c[1].VertexStart; v < c[1].VertexStart + c[1].VertexCount; ++v)
    {
        const std::vector<float> w = Weights(blended, v, 2);
        EXPECT_NEAR(w[0] + w[1], 1.0f, 1e-6f);
        if (source[v] == 6)
        {
            // Weights follow the palette order, so w[0] belongs to bone 1 and w[1] to bone 2.
            EXPECT_NEAR(w[0], 0.25f, 1e-6f);
            EXPECT_NEAR(w[1], 0.75f, 1e-6f);
            checked = true;
        }
    }
    // Without this the test would pass even if source vertex 6 never turned up in the range.
    EXPECT_TRUE(checked);
    // The face remap names source faces: the attribute-1 faces come last.
    EXPECT_EQ(faceRemap[4], 4u);
    EXPECT_EQ(faceRemap[5], 5u);
    table->Release();
    remap->Release();
    blended->Release();
    info->Release();
    mesh->Release();
}

TEST_F(SkinInfoTest, AFaceOfMoreThanFourBonesKeepsItsHeaviestRenormalised)
{
    ID3DXMesh* mesh = Strip({0});
    ID3DXSkinInfo* info = nullptr;
    ASSERT_EQ(D3DXCreateSkinInfoFVF(4, kFvf, 6, &info), D3D_OK);
    // Vertex 0 (in both faces) carries six bones; bone 5 is the lightest, then bone 4.
    const float weights[6] = {0.3f, 0.25f, 0.2f, 0.15f, 0.06f, 0.04f};
    for (DWORD b = 0; b < 6; ++b)
    {
        const DWORD v = 0;
        info->SetBoneInfluence(b, 1, &v, &weights[b]);
    }
    ID3DXMesh* blended = nullptr;
    ID3DXBuffer* table = nullptr;
    ID3DXBuffer* remap = nullptr;
    DWORD maxInfluences = 0, combinations = 0;
    ASSERT_EQ(info->ConvertToBlendedMesh(mesh, D3DXMESH_MANAGED, nullptr, nullptr, nullptr, &remap,
                                         &maxInfluences, &combinations, &table, &blended),
              D3D_OK);
    // Six bones on one vertex are cut to four, which need the three stored weights of XYZB3.
    EXPECT_EQ(maxInfluences, 4u);
    EXPECT_EQ(blended->GetFVF() & D3DFVF_POSITION_MASK, DWORD(D3DFVF_XYZB3));
    ASSERT_EQ(combinations, 1u);
    auto* c = static_cast<D3DXBONECOMBINATION*>(table->GetBufferPointer());
    EXPECT_EQ(std::vector<DWORD>(c[0].BoneId, c[0].BoneId + 4), (std::vector<DWORD>{0, 1, 2, 3}));
    const DWORD* source = static_cast<const DWORD*>(remap->GetBufferPointer());
    for (DWORD v = 0; v < blended->GetNumVertices(); ++v)
    {
        const std::vector<float> w = Weights(blended, v, 4);
        if (source[v] != 0)
        {
            // No bone moves it: it follows the palette's first.
            EXPECT_NEAR(w[0], 1.0f, 1e-6f);
            continue;
        }
        // The four weights kept add up to 0.3 + 0.25 + 0.2 + 0.15 = 0.9, and dividing by that
        // restores a sum of 1: 0.3 becomes about 0.333 and 0.15 about 0.167.
        EXPECT_NEAR(w[0], 0.3f / 0.9f, 1e-6f);
        EXPECT_NEAR(w[3], 0.15f / 0.9f, 1e-6f);
    }
    table->Release();
    remap->Release();
    blended->Release();
    info->Release();
    mesh->Release();
}

// The blended mesh, its remaps and its combination table stay the same to the bit over a fixed
// spread of strips: attributes, influences of up to six bones a vertex, vertices past the mesh.
TEST_F(SkinInfoTest, EachSkinKeepsItsBlendedMesh)
{
    // The meshes depend on the order of the draws as well as on the seed, so adding, removing or
    // moving a call of next changes the later inputs and with them the digest.
    vn_test::FixedSpread spread(0x9E3779B97F4A7C15ull);
    auto next = [&](unsigned range) { return spread.Next(range); };
    vn_test::Digest digest; // over every output in turn
    auto add = [&](const void* data, size_t bytes) { digest.Add(data, bytes); };
    for (int n = 0; n < 24; ++n)
    {
        SCOPED_TRACE(n);
        std::vector<DWORD> attributes(1 + next(6));
        for (DWORD& a : attributes)
            a = next(3);
        ID3DXMesh* mesh = Strip(attributes);
        const DWORD vertices = mesh->GetNumVertices(), bones = 1 + next(8);
        ID3DXSkinInfo* info = nullptr;
        ASSERT_EQ(D3DXCreateSkinInfoFVF(vertices, kFvf, bones, &info), D3D_OK);
        for (DWORD b = 0; b < bones; ++b)
        {
            std::vector<DWORD> on;
            std::vector<float> weights;
            // A vertex joins a bone one time in three, with a weight from 0.01 to 1.00. The
            // weights of a vertex are not made to sum to 1 here, so the conversion also gets
            // uneven totals.
            for (DWORD v = 0; v < vertices + 1; ++v) // the last is past the mesh
                if (next(3) == 0) on.push_back(v), weights.push_back(float(1 + next(100)) / 100.0f);
            // The list can be empty; the count is then 0 and data() may be null.
            info->SetBoneInfluence(b, DWORD(on.size()), on.data(), weights.data());
        }
        ID3DXMesh* blended = nullptr;
        ID3DXBuffer* table = nullptr;
        ID3DXBuffer* remap = nullptr;
        DWORD maxInfluences = 0, combinations = 0;
        std::vector<DWORD> faceRemap(mesh->GetNumFaces());
        ASSERT_EQ(info->ConvertToBlendedMesh(mesh, D3DXMESH_MANAGED, nullptr, nullptr, faceRemap.data(),
                                             &remap, &maxInfluences, &combinations, &table, &blended),
                  D3D_OK);
        add(&maxInfluences, 4);
        add(&combinations, 4);
        const DWORD fvf = blended->GetFVF();
        add(&fvf, 4);
        void* bytes = nullptr;
        blended->LockVertexBuffer(D3DLOCK_READONLY, &bytes);
        add(bytes, size_t(blended->GetNumVertices()) * blended->GetNumBytesPerVertex());
        blended->UnlockVertexBuffer();
        blended->LockIndexBuffer(D3DLOCK_READONLY, &bytes);
        // Three 16-bit indices a face, as the mesh is made without D3DXMESH_32BIT.
        add(bytes, size_t(blended->GetNumFaces()) * 3 * 2);
        blended->UnlockIndexBuffer();
        DWORD* faceAttributes = nullptr;
        blended->LockAttributeBuffer(D3DLOCK_READONLY, &faceAttributes);
        add(faceAttributes, size_t(blended->GetNumFaces()) * 4);
        blended->UnlockAttributeBuffer();
        add(faceRemap.data(), faceRemap.size() * 4);
        add(remap->GetBufferPointer(), remap->GetBufferSize());
        const auto* c = static_cast<const D3DXBONECOMBINATION*>(table->GetBufferPointer());
        for (DWORD i = 0; i < combinations; ++i)
        {
            // The fields go in one by one because the structure holds BoneId as a pointer; hashing
            // it raw would take in an address that differs from run to run. The bone indices it
            // points to are added instead.
            add(&c[i].AttribId, 4), add(&c[i].FaceStart, 4), add(&c[i].FaceCount, 4);
            add(&c[i].VertexStart, 4), add(&c[i].VertexCount, 4);
            add(c[i].BoneId, size_t(maxInfluences) * 4);
        }
        table->Release();
        remap->Release();
        blended->Release();
        info->Release();
        mesh->Release();
    }
    // One value covers all 24 rounds, so a mismatch does not tell which round changed. The message
    // prints the new value in hexadecimal.
    EXPECT_EQ(digest.Value(), 0x75a75b5a9ea8bda5ull) << "0x" << std::hex << digest.Value();
}
