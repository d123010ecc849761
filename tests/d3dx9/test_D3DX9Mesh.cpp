// D3DX meshes on the device: the faces of one attribute drawn (and drawn again after the
// attributes change), faces naming missing vertices left out; the nearest face of a ray.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "d3d9/D3D9Layer.h"
#include "d3dx9/D3DX9Intersect.h"
#include "d3dx9/D3DX9Mesh.h"
#include "tests/d3d9/D3D9Fixture.h"

namespace
{
// Field order and size must follow kScreenFvf, because the locked vertex buffer is written through
// a pointer to this struct: four position floats and then the colour, 20 bytes a vertex.
struct ScreenVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
};
// XYZRHW marks positions already in target pixels, so the tests set no transforms and can probe
// the very coordinates Quads writes.
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

class MeshTest : public d3d9test::DeviceTest
{
protected:
    // Three screen quads side by side (red, green, blue), two faces each, attributes 0, 1, 2.
    ID3DXMesh* Quads()
    {
        ID3DXMesh* mesh = nullptr;
        // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void. The
        // caller owns the returned reference and releases it.
        EXPECT_EQ(D3DXCreateMeshFVF(6, 12, D3DXMESH_MANAGED, kScreenFvf, device, &mesh), D3D_OK);
        ScreenVertex* v = nullptr;
        mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
        const D3DCOLOR colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
        for (int q = 0; q < 3; ++q)
        {
            // Quad q spans x 100..200, 250..350 or 400..500, all at y 100..200. The 50 pixel gaps
            // keep a probe at 150, 300 or 450 well inside one quad.
            const float left = 100.0f + 150.0f * float(q), right = left + 100.0f;
            v[q * 4 + 0] = {left, 100, 0.5f, 1, colours[q]};
            v[q * 4 + 1] = {right, 100, 0.5f, 1, colours[q]};
            v[q * 4 + 2] = {right, 200, 0.5f, 1, colours[q]};
            v[q * 4 + 3] = {left, 200, 0.5f, 1, colours[q]};
        }
        mesh->UnlockVertexBuffer();
        uint16_t* i = nullptr;
        mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&i));
        for (uint16_t q = 0; q < 3; ++q)
        {
            // Quad 1 has b = 4 and so faces 4,5,6 and 4,6,7. The shared diagonal runs from top
            // left to bottom right: the first face covers the upper right half, the second the
            // lower left.
            const uint16_t b = uint16_t(q * 4);
            const uint16_t faces[6] = {b, uint16_t(b + 1), uint16_t(b + 2),
                                       b, uint16_t(b + 2), uint16_t(b + 3)};
            std::memcpy(i + q * 6, faces, sizeof faces);
        }
        mesh->UnlockIndexBuffer();
        DWORD* a = nullptr;
        mesh->LockAttributeBuffer(0, &a);
        // Faces 0 to 5 get attributes 0, 0, 1, 1, 2, 2.
        for (DWORD f = 0; f < 6; ++f)
            a[f] = f / 2;
        mesh->UnlockAttributeBuffer();
        return mesh;
    }
    D3DCOLOR At(const std::vector<D3DCOLOR>& pixels, int x, int y)
    {
        // Rows are 640 pixels wide. The alpha byte is masked off, so expected values are plain
        // RGB.
        return pixels[size_t(y) * 640 + x] & 0xFFFFFF;
    }
};
} // namespace

TEST_F(MeshTest, DrawSubsetDrawsTheFacesOfOneAttribute)
{
    ID3DXMesh* mesh = Quads();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // No culling, so a missing face cannot be put down to its winding.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1, 0);
    device->BeginScene();
    EXPECT_EQ(mesh->DrawSubset(1), D3D_OK);
    EXPECT_EQ(mesh->DrawSubset(7), D3D_OK); // no face has it: nothing drawn
    device->EndScene();
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    EXPECT_EQ(At(pixels, 150, 150), 0u);
    EXPECT_EQ(At(pixels, 300, 150), 0x00FF00u);
    EXPECT_EQ(At(pixels, 450, 150), 0u);

    // New attributes: the gathered faces are dropped with the unlock.
    DWORD* a = nullptr;
    mesh->LockAttributeBuffer(0, &a);
    // The attributes become 1, 1, 0, 0, 2, 2, so subset 1 now means the red quad. Faces kept from
    // the first draw would still give green.
    a[0] = a[1] = 1;
    a[2] = a[3] = 0;
    mesh->UnlockAttributeBuffer();
    // A face naming a vertex past the end is left out, the others still draw.
    uint16_t* i = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&i));
    // Index 13 is the second corner of face 4, the upper right half of the third quad. The mesh
    // has 12 vertices, so 999 is out of range.
    i[4 * 3 + 1] = 999;
    mesh->UnlockIndexBuffer();
    // Clearing again keeps the first draw's green from being read at (300, 150).
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1, 0);
    device->BeginScene();
    EXPECT_EQ(mesh->DrawSubset(1), D3D_OK);
    EXPECT_EQ(mesh->DrawSubset(2), D3D_OK);
    device->EndScene();
    pixels = ReadBackBuffer();
    EXPECT_EQ(At(pixels, 150, 150), 0xFF0000u);
    EXPECT_EQ(At(pixels, 300, 150), 0u);
    // Relative to the quad's corner this probe is (95, 10), right of the diagonal and so in face
    // 4. The next one is (5, 90), left of it and in face 5.
    EXPECT_EQ(At(pixels, 495, 110), 0u) << "the broken face of the third quad";
    EXPECT_EQ(At(pixels, 405, 190), 0x0000FFu) << "its sound face";
    EXPECT_EQ(mesh->Release(), 0u);
}

TEST_F(MeshTest, IntersectFindsTheNearestFaceAgainstABruteForceCast)
{
    // Random triangles; the ray's nearest hit against D3DXIntersectTri over every face.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-5, 5);
    constexpr DWORD kFaces = 60;
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(kFaces, kFaces * 3, D3DXMESH_MANAGED, D3DFVF_XYZ, device, &mesh), D3D_OK);
    D3DXVECTOR3* v = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
    for (DWORD k = 0; k < kFaces * 3; ++k)
        v[k] = D3DXVECTOR3(coordinate(random), coordinate(random), coordinate(random));
    // The vertices are copied while the buffer is locked, because the pointer must not be used
    // after the unlock and the brute force cast needs them later.
    std::vector<D3DXVECTOR3> copy(v, v + kFaces * 3);
    mesh->UnlockVertexBuffer();
    uint16_t* indices = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices));
    // Vertices are not shared: index k names vertex k, so face f is copy[f * 3] to copy[f * 3 +
    // 2].
    for (uint16_t k = 0; k < kFaces * 3; ++k)
        indices[k] = k;
    mesh->UnlockIndexBuffer();
    int hits = 0;
    for (int ray = 0; ray < 200; ++ray)
    {
        // Triangles lie within z -5..5, so a ray starting at z 20 and heading down has them all in
        // front of it. Origins reach x and y of 15, beyond the triangles, which lets some rays
        // miss.
        const D3DXVECTOR3 origin(coordinate(random) * 3, coordinate(random) * 3, 20);
        D3DXVECTOR3 direction = D3DXVECTOR3(coordinate(random) * 0.1f, coordinate(random) * 0.1f, -1);
        BOOL hit = FALSE;
        DWORD face = 0;
        float u = 0, w = 0, distance = 0;
        ASSERT_EQ(D3DXIntersect(mesh, &origin, &direction, &hit, &face, &u, &w, &distance, nullptr, nullptr),
                  D3D_OK);
        bool expected = false;
        float best = 0;
        DWORD bestFace = 0;
        for (DWORD f = 0; f < kFaces; ++f)
        {
            float fu, fv, fd;
            // The strict comparison keeps the lower face on a tie, the same rule the last mesh
            // test expects of D3DXIntersect.
            if (D3DXIntersectTri(&copy[f * 3], &copy[f * 3 + 1], &copy[f * 3 + 2], &origin, &direction, &fu,
                                 &fv, &fd) &&
                (!expected || fd < best))
            {
                expected = true;
                best = fd;
                bestFace = f;
            }
        }
        // Hit or miss must agree first; after a miss there is no face or distance to compare.
        ASSERT_EQ(bool(hit), expected);
        if (!hit) continue;
        ++hits;
        EXPECT_EQ(face, bestFace);
        EXPECT_FLOAT_EQ(distance, best);
    }
    // Guards against a run where nearly every ray misses and the comparisons above prove little.
    EXPECT_GT(hits, 10);
    EXPECT_EQ(mesh->Release(), 0u);
}

TEST_F(MeshTest, IntersectKeepsTheLowerFaceOnEqualDistances)
{
    ID3DXMesh* mesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(2, 3, D3DXMESH_MANAGED, D3DFVF_XYZ, device, &mesh), D3D_OK);
    D3DXVECTOR3* v = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
    v[0] = D3DXVECTOR3(-1, -1, 0);
    v[1] = D3DXVECTOR3(1, -1, 0);
    v[2] = D3DXVECTOR3(0, 1, 0);
    mesh->UnlockVertexBuffer();
    uint16_t* i = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&i));
    // The second copy lists its corners backwards, so the two faces differ in winding but lie at
    // the same distance.
    const uint16_t faces[6] = {0, 1, 2, 2, 1, 0}; // the same triangle twice
    std::memcpy(i, faces, sizeof faces);
    mesh->UnlockIndexBuffer();
    const D3DXVECTOR3 origin(0, 0, 5), direction(0, 0, -1);
    BOOL hit = FALSE;
    // Starts at a face the mesh does not have, so the 0 expected below has to be written by the
    // call.
    DWORD face = 9;
    float distance = 0;
    EXPECT_EQ(
        D3DXIntersect(mesh, &origin, &direction, &hit, &face, nullptr, nullptr, &distance, nullptr, nullptr),
        D3D_OK);
    EXPECT_TRUE(hit);
    EXPECT_EQ(face, 0u);
    // The ray starts at z 5 and meets the plane z 0 after five steps of its unit direction.
    EXPECT_FLOAT_EQ(distance, 5.0f);
    EXPECT_EQ(D3DXIntersect(nullptr, &origin, &direction, &hit, &face, nullptr, nullptr, &distance, nullptr,
                            nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(mesh->Release(), 0u);
}
