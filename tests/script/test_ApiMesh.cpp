// Mesh data access through the table on a real device (llvmpipe): locks, vertex elements read
// against the raw store bytes decoded by the test's own layout table, faces and attributes, the
// texture-coordinate sets and growing Mesh objects.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "../scene/SceneFixture.h"
#include "scene/Objects.h"
#include "script/ApiTable.h"

namespace
{
template <class T> T Entry(int slot)
{
    return VN_API_ENTRY(T, vn_GetApiTable(), slot);
}

// Byte offsets of a vertex format's elements, from the format's bits (position, normal, point
// size, diffuse, specular, then two-float texture sets).
struct Layout
{
    int normal = -1, diffuse = -1, specular = -1, tex0 = -1, stride = 0;
};
Layout LayoutOf(uint32_t fvf)
{
    Layout l;
    l.stride = 12; // positions of the formats used here
    if (fvf & 0x10) l.normal = l.stride, l.stride += 12;
    if (fvf & 0x20) l.stride += 4;
    if (fvf & 0x40) l.diffuse = l.stride, l.stride += 4;
    if (fvf & 0x80) l.specular = l.stride, l.stride += 4;
    const int sets = int((fvf >> 8) & 0xF);
    if (sets > 0) l.tex0 = l.stride;
    l.stride += 8 * sets;
    return l;
}

class ApiMeshTest : public scenetest::SceneTest
{
protected:
    vn_Object* MakeMesh(uint32_t fvf, int vertices, int faces)
    {
        vn_Object* mesh = scene->CreateObject(VN_OBJ_MESH, true);
        mesh->fvf = fvf;
        EXPECT_TRUE(Entry<vn_PFN_SetObjectMeshSize>(VN_SLOT_SetObjectMeshSize)(mesh, vertices, faces));
        return mesh;
    }
};
} // namespace

TEST_F(ApiMeshTest, ColoursNeedTheLockAndSwapRedAndBlue)
{
    const uint32_t fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
    vn_Object* mesh = MakeMesh(fvf, 3, 1);
    auto setDiffuse = Entry<vn_PFN_SetObjectVertexDiffuseColor>(VN_SLOT_SetObjectVertexDiffuseColor);
    auto getDiffuse = Entry<vn_PFN_GetObjectVertexDiffuseColor>(VN_SLOT_GetObjectVertexDiffuseColor);
    auto setSpecular = Entry<vn_PFN_SetObjectVertexSpecularColor>(VN_SLOT_SetObjectVertexSpecularColor);
    auto getSpecular = Entry<vn_PFN_GetObjectVertexSpecularColor>(VN_SLOT_GetObjectVertexSpecularColor);
    EXPECT_FALSE(setDiffuse(mesh, 0, 0x00332211)); // not locked
    ASSERT_TRUE(Entry<vn_PFN_LockObjectVertices>(VN_SLOT_LockObjectVertices)(mesh));
    const Layout layout = LayoutOf(fvf);
    ASSERT_EQ(layout.stride, mesh->stride);
    std::mt19937 random(34);
    for (int n = 0; n < 200; ++n)
    {
        const uint32_t colour = random() & 0xFFFFFFu;
        const int vertex = int(random() % 3);
        ASSERT_TRUE(setDiffuse(mesh, vertex, colour));
        ASSERT_TRUE(setSpecular(mesh, vertex, colour ^ 0xFFFFFF));
        uint32_t stored = 0;
        std::memcpy(&stored, mesh->vertexBase + vertex * layout.stride + layout.diffuse, 4);
        // 0x00BBGGRR in, 0x00RRGGBB stored with alpha 0.
        EXPECT_EQ(stored, ((colour & 0xFF) << 16) | (colour & 0xFF00) | (colour >> 16));
        uint32_t back = 0;
        ASSERT_TRUE(getDiffuse(mesh, vertex, &back));
        EXPECT_EQ(back, colour | 0xFF000000u);
        ASSERT_TRUE(getSpecular(mesh, vertex, &back));
        EXPECT_EQ(back, (colour ^ 0xFFFFFF) | 0xFF000000u);
    }
    EXPECT_FALSE(setDiffuse(mesh, 3, 0)); // past the last vertex
    EXPECT_FALSE(setDiffuse(mesh, -1, 0));
    // Positions, normals and texture coordinates land at their offsets.
    const vn_Vector3 p{1.5f, -2, 3}, n{0, 0, 1};
    ASSERT_TRUE(Entry<vn_PFN_SetObjectVertexPosition>(VN_SLOT_SetObjectVertexPosition)(mesh, 2, &p));
    ASSERT_TRUE(Entry<vn_PFN_SetObjectVertexNormal>(VN_SLOT_SetObjectVertexNormal)(mesh, 2, &n));
    ASSERT_TRUE(
        Entry<vn_PFN_SetObjectVertexTexCoord>(VN_SLOT_SetObjectVertexTexCoord)(mesh, 2, 0, 0.25f, 0.75f));
    float raw[3];
    std::memcpy(raw, mesh->vertexBase + 2 * layout.stride, 12);
    EXPECT_EQ(raw[0], 1.5f);
    std::memcpy(raw, mesh->vertexBase + 2 * layout.stride + layout.normal, 12);
    EXPECT_EQ(raw[2], 1.0f);
    std::memcpy(raw, mesh->vertexBase + 2 * layout.stride + layout.tex0, 8);
    EXPECT_EQ(raw[1], 0.75f);
    float u = 0, v = 0;
    EXPECT_FALSE(
        Entry<vn_PFN_GetObjectVertexTexCoord>(VN_SLOT_GetObjectVertexTexCoord)(mesh, 2, 0, &u, nullptr));
    ASSERT_TRUE(Entry<vn_PFN_GetObjectVertexTexCoord>(VN_SLOT_GetObjectVertexTexCoord)(mesh, 2, 0, &u, &v));
    EXPECT_EQ(u, 0.25f);
    EXPECT_FALSE(Entry<vn_PFN_GetObjectVertexTexCoord>(VN_SLOT_GetObjectVertexTexCoord)(mesh, 2, 1, &u, &v));
    EXPECT_TRUE(Entry<vn_PFN_UnlockObjectVertices>(VN_SLOT_UnlockObjectVertices)(mesh));
    // A format without colours refuses them.
    vn_Object* plain = MakeMesh(D3DFVF_XYZ | D3DFVF_NORMAL, 3, 1);
    ASSERT_TRUE(Entry<vn_PFN_LockObjectVertices>(VN_SLOT_LockObjectVertices)(plain));
    EXPECT_FALSE(setDiffuse(plain, 0, 0x123456));
}

TEST_F(ApiMeshTest, AddingAFaceKeepsTheMeshAndAddsThreeVertices)
{
    vn_Object* mesh = MakeMesh(D3DFVF_XYZ | D3DFVF_NORMAL, 3, 1);
    ASSERT_TRUE(mesh->LockVertices());
    for (uint32_t i = 0; i < 3; ++i)
    {
        const D3DXVECTOR3 p(float(i), 2.0f * float(i), 7);
        mesh->SetVertexPosition(i, &p);
    }
    mesh->UnlockVertices(true);
    ASSERT_TRUE(mesh->LockIndices());
    mesh->SetFaceIndices(0, 2, 1, 0);
    mesh->UnlockIndices(true);
    ASSERT_TRUE(mesh->LockFaceAttributes());
    mesh->SetFaceAttribute(0, 5);
    mesh->UnlockFaceAttributes();

    ASSERT_TRUE(Entry<vn_PFN_AddObjectFace>(VN_SLOT_AddObjectFace)(mesh));
    EXPECT_EQ(Entry<vn_PFN_GetObjectNumberVertexes>(VN_SLOT_GetObjectNumberVertexes)(mesh), 6);
    EXPECT_EQ(Entry<vn_PFN_GetObjectNumberFaces>(VN_SLOT_GetObjectNumberFaces)(mesh), 2);
    ASSERT_TRUE(Entry<vn_PFN_LockObjectIndices>(VN_SLOT_LockObjectIndices)(mesh));
    int face[3];
    ASSERT_TRUE(Entry<vn_PFN_GetObjectFaceIndices>(VN_SLOT_GetObjectFaceIndices)(mesh, 1, face));
    EXPECT_EQ(face[0], 3);
    EXPECT_EQ(face[1], 4);
    EXPECT_EQ(face[2], 5);
    ASSERT_TRUE(Entry<vn_PFN_GetObjectFaceIndices>(VN_SLOT_GetObjectFaceIndices)(mesh, 0, face));
    EXPECT_EQ(face[0], 2);
    // Face indices must name vertices of the mesh.
    const int bad[3] = {0, 1, 6};
    EXPECT_FALSE(Entry<vn_PFN_SetObjectFaceIndices>(VN_SLOT_SetObjectFaceIndices)(mesh, 0, bad));
    EXPECT_FALSE(Entry<vn_PFN_SetObjectIndex>(VN_SLOT_SetObjectIndex)(mesh, 0, 6));
    ASSERT_TRUE(Entry<vn_PFN_LockObjectVertices>(VN_SLOT_LockObjectVertices)(mesh));
    vn_Vector3 corners[3];
    ASSERT_TRUE(Entry<vn_PFN_GetObjectFacePositions>(VN_SLOT_GetObjectFacePositions)(mesh, 0, corners));
    EXPECT_EQ(corners[0].y, 4.0f);
    EXPECT_EQ(corners[2].z, 7.0f);
    // Attributes: the old face keeps its own, the new one 0; a face equal to the count fails.
    auto getAttribute = Entry<vn_PFN_GetObjectFaceAttribute>(VN_SLOT_GetObjectFaceAttribute);
    uint32_t attribute = 9;
    EXPECT_FALSE(getAttribute(mesh, 0, &attribute)); // not locked
    ASSERT_TRUE(Entry<vn_PFN_LockObjectAttributes>(VN_SLOT_LockObjectAttributes)(mesh));
    ASSERT_TRUE(getAttribute(mesh, 0, &attribute));
    EXPECT_EQ(attribute, 5u);
    ASSERT_TRUE(getAttribute(mesh, 1, &attribute));
    EXPECT_EQ(attribute, 0u);
    EXPECT_FALSE(getAttribute(mesh, 2, &attribute));
    EXPECT_FALSE(Entry<vn_PFN_SetObjectFaceAttribute>(VN_SLOT_SetObjectFaceAttribute)(mesh, 2, 1));
    mesh->UnlockFaceAttributes();
    mesh->UnlockIndices(true);
    mesh->UnlockVertices(true);
    // One more vertex keeps the faces.
    ASSERT_TRUE(Entry<vn_PFN_AddObjectVertex>(VN_SLOT_AddObjectVertex)(mesh));
    EXPECT_EQ(mesh->vertexCount, 7u);
    EXPECT_EQ(mesh->faceCount, 2u);
    // Other kinds do not grow.
    vn_Object* box = scene->CreateObject(VN_OBJ_BOX, true);
    EXPECT_FALSE(Entry<vn_PFN_AddObjectFace>(VN_SLOT_AddObjectFace)(box));
    EXPECT_FALSE(Entry<vn_PFN_SetObjectMeshSize>(VN_SLOT_SetObjectMeshSize)(box, 3, 1));
}

TEST_F(ApiMeshTest, SizesBeyondTheDeviceAreRefusedAndAFailedGrowthKeepsTheMesh)
{
    vn_Object* mesh = MakeMesh(D3DFVF_XYZ, 3, 1);
    auto size = Entry<vn_PFN_SetObjectMeshSize>(VN_SLOT_SetObjectMeshSize);
    EXPECT_FALSE(size(mesh, 0, 1));
    EXPECT_FALSE(size(mesh, 3, -1));
    EXPECT_FALSE(size(mesh, 0x7FFFFFFF, 0x7FFFFFFF)); // never a giant allocation
    EXPECT_EQ(mesh->vertexCount, 3u);
    player.maxVertices = 4; // room for one more vertex, not for three
    EXPECT_FALSE(Entry<vn_PFN_AddObjectFace>(VN_SLOT_AddObjectFace)(mesh));
    EXPECT_EQ(mesh->vertexCount, 3u);
    EXPECT_EQ(mesh->faceCount, 1u);
    EXPECT_TRUE(mesh->mesh || mesh->softwareMesh);
}

TEST_F(ApiMeshTest, TextureCoordinateSets)
{
    vn_Object* mesh = scene->CreateObject(VN_OBJ_MESH, true);
    mesh->fvf = D3DFVF_XYZ;
    mesh->uvWraps.clear();
    auto setSets = Entry<vn_PFN_SetObjectNumberTexCoordSets>(VN_SLOT_SetObjectNumberTexCoordSets);
    ASSERT_TRUE(setSets(mesh, 2));
    ASSERT_EQ(mesh->uvWraps.size(), 2u);
    EXPECT_EQ(mesh->uvWraps[1]->coordIndex, 1);
    EXPECT_EQ(mesh->uvWraps[1]->stageIndex, 1);
    EXPECT_EQ((mesh->fvf >> 8) & 0xF, 2u);
    EXPECT_EQ(mesh->flags & 0x6u, 0x6u);
    EXPECT_FALSE(setSets(mesh, 9));
    EXPECT_FALSE(setSets(mesh, -1));
    // The layout stays the store's until the rebuild: no set is present yet.
    EXPECT_EQ(Entry<vn_PFN_GetObjectNumberTexCoordSets>(VN_SLOT_GetObjectNumberTexCoordSets)(mesh), 0);
    mesh->ComputeVertexLayout();
    EXPECT_EQ(Entry<vn_PFN_GetObjectNumberTexCoordSets>(VN_SLOT_GetObjectNumberTexCoordSets)(mesh), 2);
}

TEST_F(ApiMeshTest, PretransformedVerticesAndDeadHandles)
{
    vn_Object* mesh = scene->CreateObject(VN_OBJ_MESH, true);
    mesh->fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
    ASSERT_TRUE(Entry<vn_PFN_SetObjectMeshSize>(VN_SLOT_SetObjectMeshSize)(mesh, 4, 0));
    ASSERT_TRUE(mesh->LockVertices());
    const vn_Vector3 p{10, 20, 30};
    ASSERT_TRUE(Entry<vn_PFN_SetObjectVertexPosition>(VN_SLOT_SetObjectVertexPosition)(mesh, 1, &p));
    float x, y, z, rhw;
    ASSERT_TRUE(mesh->GetScreenVertex(1, &x, &y, &z, &rhw));
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);
    EXPECT_EQ(z, 0.0f);
    EXPECT_EQ(rhw, 0.0f);
    mesh->UnlockVertices(true);
    // A deleted object's handle fails as null does.
    vn_Object* slot = mesh;
    scene->DeleteObject(&slot, false);
    EXPECT_EQ(Entry<vn_PFN_GetObjectNumberVertexes>(VN_SLOT_GetObjectNumberVertexes)(mesh), -1);
    EXPECT_FALSE(Entry<vn_PFN_LockObjectVertices>(VN_SLOT_LockObjectVertices)(mesh));
}
