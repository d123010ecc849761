// Mesh editing: back faces, transforms, tangent frames, sub-object deletion, unused vertices,
// triangle pairs and placement along a path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "SceneFixture.h"
#include "d3dx9/D3DX9Mesh.h"

using scenetest::SceneTest;

namespace
{
// Position and normal are three floats each, so a vertex in this format takes 24 bytes.
constexpr uint32_t kPosNormal = D3DFVF_XYZ | D3DFVF_NORMAL;
// One two-float coordinate set brings the vertex to 32 bytes. The tangent tests build on that
// width: appended vectors start at offset 32.
constexpr uint32_t kPosNormalTex = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// The tolerance is absolute and applies to each component, not to the distance between the points.
// EXPECT is used so that one failing axis does not hide the other two.
void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The static readers take and release their own locks, so tests release theirs before calling
// them.
class MeshEditTest : public SceneTest
{
protected:
    // A mesh object with the given positions (normals +z) and faces, left unlocked.
    vn_Object* MakeMesh(const std::vector<D3DXVECTOR3>& positions, const std::vector<uint32_t>& faces,
                        uint32_t fvf = kPosNormal)
    {
        // The format goes on the object first because AllocateGeometry is given only the vertex
        // and face counts.
        vn_Object* o = scene->CreateObject(VN_OBJ_MESH, true);
        o->fvf = fvf;
        // The helper returns a pointer, and gtest's ASSERT macros work only in functions returning
        // void. A failed setup step is therefore reported, but the remaining steps still run.
        EXPECT_TRUE(o->AllocateGeometry(uint32_t(positions.size()), uint32_t(faces.size() / 3)));
        EXPECT_TRUE(o->LockVertices());
        EXPECT_TRUE(o->LockIndices());
        EXPECT_TRUE(o->LockFaceAttributes());
        const D3DXVECTOR3 up(0, 0, 1);
        for (uint32_t i = 0; i < positions.size(); ++i)
        {
            o->SetVertexPosition(i, &positions[i]);
            o->SetVertexNormal(i, &up);
        }
        for (uint32_t f = 0; f < faces.size() / 3; ++f)
        {
            o->SetFaceIndices(f, faces[3 * f], faces[3 * f + 1], faces[3 * f + 2]);
            // The attribute equals the face's original number, so it still identifies the face
            // after others are deleted or faces are renumbered.
            o->SetFaceAttribute(f, f);
        }
        o->UnlockFaceAttributes();
        o->UnlockIndices(true);
        o->UnlockVertices(true);
        return o;
    }

    // Faces as index triples and their vertices' x coordinates, read under a lock.
    static std::vector<uint32_t> Faces(vn_Object* o)
    {
        std::vector<uint32_t> out;
        // A failed lock gives an empty list, which then fails the caller's comparison with the
        // expected triples.
        if (!o->LockIndices()) return out;
        for (uint32_t f = 0; f < o->faceCount; ++f)
        {
            uint32_t a, b, c;
            // Triples are stored flat, so face f starts at element 3 * f. A face that cannot be
            // read is left out, which shortens the list and breaks the comparison.
            if (o->GetFaceIndices(f, &a, &b, &c)) out.insert(out.end(), {a, b, c});
        }
        o->UnlockIndices(true);
        return out;
    }
    // Row gives vertex i the x value i, so the list shows which original vertices survived and in
    // what order.
    static std::vector<float> Xs(vn_Object* o)
    {
        std::vector<float> out;
        if (!o->LockVertices()) return out;
        for (uint32_t i = 0; i < o->vertexCount; ++i)
        {
            D3DXVECTOR3 p;
            if (o->GetVertexPosition(i, &p)) out.push_back(p.x);
        }
        o->UnlockVertices(true);
        return out;
    }
};

// A row of n points along x: vertex i at (i, 0, 0).
std::vector<D3DXVECTOR3> Row(int n)
{
    std::vector<D3DXVECTOR3> out;
    // Odd points are raised to y = 1, so three consecutive points never lie on one line: (0, 0),
    // (1, 1), (2, 0). Vertex 1 is therefore (1, 1, 0).
    for (int i = 0; i < n; ++i)
        out.emplace_back(float(i), float(i % 2), 0.0f);
    return out;
}
} // namespace

TEST_F(MeshEditTest, BackFacesSwapTheFirstTwoIndices)
{
    // The all-zero triples are placeholders that the call must overwrite. With duplication the
    // last four of the eight vertices are placeholders too.
    for (bool duplicate : {false, true})
    {
        SCOPED_TRACE(duplicate ? "duplicated vertices" : "shared vertices");
        // Two front faces; the caller allocated room for the back half.
        vn_Object* o = MakeMesh(Row(duplicate ? 8 : 4), {0, 1, 2, 1, 3, 2, 0, 0, 0, 0, 0, 0});
        // The vertex and index locks are held by the caller across AddBackFaces. The attribute
        // lock is not, and is taken only later to read the results.
        ASSERT_TRUE(o->LockVertices());
        ASSERT_TRUE(o->LockIndices());
        ASSERT_TRUE(o->AddBackFaces(duplicate, 3));
        o->UnlockIndices(true);
        o->UnlockVertices(true);
        // A back face (a, b, c) is expected as (b, a, c), shifted by the number of front vertices
        // when they are duplicated. Face (1, 3, 2) becomes (3, 1, 2) with shared vertices and (7,
        // 5, 6) with duplicated ones.
        const uint32_t c = duplicate ? 4 : 0;
        EXPECT_EQ(Faces(o),
                  (std::vector<uint32_t>{0, 1, 2, 1, 3, 2, 1 + c, 0 + c, 2 + c, 3 + c, 1 + c, 2 + c}));
        EXPECT_EQ(o->MaterialCount(), 4u) << "slot 3 grows the slot array";
        ASSERT_TRUE(o->LockFaceAttributes());
        // The front half keeps its own attributes; only the back half takes slot 3.
        EXPECT_EQ(o->GetFaceAttribute(0), 0u);
        EXPECT_EQ(o->GetFaceAttribute(2), 3u);
        EXPECT_EQ(o->GetFaceAttribute(3), 3u);
        o->UnlockFaceAttributes();
        if (duplicate)
        {
            ASSERT_TRUE(o->LockVertices());
            D3DXVECTOR3 p, n;
            // Vertex 5 is the copy of vertex 1 (1 + 4): same position, but with the normal
            // reversed so that the back side faces -z.
            ASSERT_TRUE(o->GetVertexPosition(5, &p));
            ASSERT_TRUE(o->GetVertexNormal(5, &n));
            ExpectNear(p, D3DXVECTOR3(1, 1, 0));
            ExpectNear(n, D3DXVECTOR3(0, 0, -1));
            o->UnlockVertices(true);
        }
    }
}

TEST_F(MeshEditTest, BackFacesKeepTheFrontAttributeAndRefuseNegativeSlots)
{
    vn_Object* o = MakeMesh(Row(4), {0, 1, 2, 1, 3, 2, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(o->LockVertices());
    ASSERT_TRUE(o->LockIndices());
    // Both refused calls come before the accepted one on the same mesh, so a refusal must leave
    // the object usable.
    EXPECT_FALSE(o->AddBackFaces(false, -2)) << "no negative slot but -1";
    // Slots count from zero, so the limit itself is already one past the last slot.
    EXPECT_FALSE(o->AddBackFaces(false, VN_MAX_MATERIAL_SLOTS));
    // With -1 each back face inherits from its front face: face 2 takes attribute 0 from face 0,
    // and face 3 takes 1 from face 1.
    ASSERT_TRUE(o->AddBackFaces(false, -1));
    o->UnlockIndices(true);
    o->UnlockVertices(true);
    ASSERT_TRUE(o->LockFaceAttributes());
    EXPECT_EQ(o->GetFaceAttribute(2), 0u);
    EXPECT_EQ(o->GetFaceAttribute(3), 1u);
    o->UnlockFaceAttributes();
    vn_Object* line = scene->CreateObject(VN_OBJ_LINE, true);
    EXPECT_FALSE(line->AddBackFaces(false, 0)) << "no mesh";
}

TEST_F(MeshEditTest, NormalsOfAScaledBoxStayPerpendicular)
{
    // A slanted face x + y = 1 with its normal; scaling x by 2 tilts the face to x / 2 + y = 1,
    // whose normal is (1, 2, 0) normalised - not the scaled normal (2, 1, 0).
    vn_Object* o = MakeMesh({{1, 0, 0}, {0, 1, 0}, {0, 1, 1}}, {0, 1, 2});
    // MakeMesh gave every vertex a +z normal, which this x scaling would leave unchanged, so the
    // slanted normal has to be written over it.
    ASSERT_TRUE(o->LockVertices());
    const D3DXVECTOR3 slanted(0.70710678f, 0.70710678f, 0);
    for (uint32_t i = 0; i < 3; ++i)
        o->SetVertexNormal(i, &slanted);
    o->UnlockVertices(true);
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, 2, 1, 1);
    m._41 = 5; // the translation moves positions, never normals
    ASSERT_TRUE(o->TransformGeometry(m));
    ASSERT_TRUE(o->LockVertices());
    D3DXVECTOR3 p, n;
    ASSERT_TRUE(o->GetVertexPosition(0, &p));
    // The matrix is applied to row vectors, so x = 1 * 2 + 5 = 7.
    ExpectNear(p, D3DXVECTOR3(7, 0, 0));
    ASSERT_TRUE(o->GetVertexNormal(2, &n));
    // Normals need the inverse transpose of the matrix: (1, 1, 0) scaled by (1/2, 1, 1) is (0.5,
    // 1, 0), which normalises to (1, 2, 0) / sqrt(5).
    ExpectNear(n, D3DXVECTOR3(1 / std::sqrt(5.0f), 2 / std::sqrt(5.0f), 0));
    // The normal is perpendicular to the transformed face.
    D3DXVECTOR3 a, b;
    o->GetVertexPosition(0, &a);
    o->GetVertexPosition(1, &b);
    D3DXVECTOR3 edge = b - a;
    // The edge runs from (7, 0, 0) to (5, 1, 0), so it is (-2, 1, 0), and its dot product with (1,
    // 2, 0) is -2 + 2 = 0.
    EXPECT_NEAR(D3DXVec3Dot(&edge, &n), 0.0f, 1e-5f);
    o->UnlockVertices(true);
}

namespace
{
// A unit box as 24 vertices (four per side) with per-side normals and a planar set 0 whose u runs
// along a known axis; the closed-form tangent of each side is that axis.
struct BoxSide
{
    // The three are unit vectors at right angles to each other; u grows along uAxis and v along
    // vAxis.
    D3DXVECTOR3 normal, uAxis, vAxis;
};
// In every row uAxis cross vAxis equals the normal, for example (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
// Keep this when changing a row, because the test expects vAxis itself as the binormal.
const BoxSide kSides[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
    {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
};
} // namespace

TEST_F(MeshEditTest, TangentsOfAUvMappedBoxMatchTheClosedForm)
{
    vn_Object* o = scene->CreateObject(VN_OBJ_MESH, true);
    o->fvf = kPosNormalTex;
    ASSERT_TRUE(o->AllocateGeometry(24, 12));
    ASSERT_TRUE(o->LockVertices());
    ASSERT_TRUE(o->LockIndices());
    for (uint32_t s = 0; s < 6; ++s)
    {
        const BoxSide& side = kSides[s];
        // The corners go round the square, so the two triangles (0, 1, 2) and (0, 2, 3) share the
        // diagonal and have the same winding.
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (uint32_t k = 0; k < 4; ++k)
        {
            const float u = corners[k][0], v = corners[k][1];
            // Subtracting 0.5 centres the box on the origin. On the +x side the corner u = 1, v =
            // 0 lands at (0.5, 0.5, -0.5).
            D3DXVECTOR3 p = side.normal * 0.5f + side.uAxis * (u - 0.5f) + side.vAxis * (v - 0.5f);
            o->SetVertexPosition(4 * s + k, &p);
            // Sides share no vertices, so no normal or tangent is averaged across a box edge and
            // the expected axes hold exactly at every corner.
            o->SetVertexNormal(4 * s + k, &side.normal);
            o->SetVertexTexCoord(0, 4 * s + k, &u, &v);
        }
        o->SetFaceIndices(2 * s, 4 * s, 4 * s + 1, 4 * s + 2);
        o->SetFaceIndices(2 * s + 1, 4 * s, 4 * s + 2, 4 * s + 3);
    }
    o->UnlockIndices(true);
    o->UnlockVertices(true);
    ASSERT_TRUE(o->AddTangentFrame());
    EXPECT_TRUE(o->flags & VN_OF_TANGENT_FRAME);
    // The 32 bytes of the original format plus a tangent and a binormal of 12 bytes each.
    EXPECT_EQ(o->stride, 32 + 24);
    // The object's stride has to agree with the mesh, because vertex addresses are computed from
    // it further down.
    EXPECT_EQ(uint32_t(o->stride), o->mesh->GetNumBytesPerVertex());
    EXPECT_FALSE(o->AddTangentFrame()) << "the second call changes nothing";
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(o->mesh->GetDeclaration(declaration), D3D_OK);
    // No element can have offset -1, so a missing tangent or binormal fails the assertions below
    // before any memory is read at that offset.
    int tangentOffset = -1, binormalOffset = -1;
    // D3DDECL_END closes a declaration with an element whose stream is 0xFF, so no separate count
    // is needed.
    for (int i = 0; declaration[i].Stream != 0xFF; ++i)
    {
        if (declaration[i].Usage == D3DDECLUSAGE_TANGENT) tangentOffset = declaration[i].Offset;
        if (declaration[i].Usage == D3DDECLUSAGE_BINORMAL) binormalOffset = declaration[i].Offset;
    }
    ASSERT_EQ(tangentOffset, 32);
    ASSERT_EQ(binormalOffset, 44);
    ASSERT_TRUE(o->LockVertices());
    for (uint32_t s = 0; s < 6; ++s)
        for (uint32_t k = 0; k < 4; ++k)
        {
            SCOPED_TRACE(testing::Message() << "side " << s << " corner " << k);
            // The tangent and binormal are read straight from the locked buffer, at the offsets
            // the declaration reported. The address is valid only until UnlockVertices.
            const uint8_t* vertex = o->vertexBase + (4 * s + k) * o->stride;
            D3DXVECTOR3 t, b, n;
            std::memcpy(&t, vertex + tangentOffset, 12);
            std::memcpy(&b, vertex + binormalOffset, 12);
            ExpectNear(t, kSides[s].uAxis);
            ExpectNear(b, kSides[s].vAxis);
            // The positions and normals came through the clone.
            ASSERT_TRUE(o->GetVertexNormal(4 * s + k, &n));
            ExpectNear(n, kSides[s].normal);
        }
    o->UnlockVertices(true);
}

TEST_F(MeshEditTest, WideMeshesCloneWide)
{
    vn_Object* o = scene->CreateObject(VN_OBJ_MESH, true);
    o->fvf = kPosNormalTex;
    // 70000 vertices are more than a 16-bit index can address, so the mesh has to be created with
    // 32-bit indices.
    ASSERT_TRUE(o->AllocateGeometry(70000, 2));
    ASSERT_TRUE(o->mesh->GetOptions() & D3DXMESH_32BIT);
    ASSERT_TRUE(o->LockIndices());
    // These indices show up any narrowing in the clone: cut to 16 bits, 69999 would come back as
    // 69999 - 65536 = 4463.
    ASSERT_TRUE(o->SetFaceIndices(1, 69999, 69998, 69997));
    o->UnlockIndices(true);
    ASSERT_TRUE(o->AddTangentFrame());
    EXPECT_TRUE(o->mesh->GetOptions() & D3DXMESH_32BIT);
    EXPECT_TRUE(o->flags & VN_OF_WIDE_INDICES);
    // Element 3 is the first index of face 1, the only face written here.
    EXPECT_EQ(Faces(o)[3], 69999u);
}

TEST(D3DXComputeTangent, RefusesMeshesWithoutItsElements)
{
    IDirect3DDevice9* device = scenetest::SharedDevice();
    ASSERT_NE(device, nullptr);
    ID3DXMesh* mesh = nullptr;
    // This format has texture coordinates but no tangent; the clone further down has a tangent but
    // no coordinates. Each mesh lacks one thing the computation needs.
    ASSERT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_MANAGED, kPosNormalTex, device, &mesh), D3D_OK);
    EXPECT_EQ(D3DXComputeTangent(mesh, 0, 0, 0, TRUE, nullptr), D3DERR_INVALIDCALL) << "no tangent element";
    EXPECT_EQ(D3DXComputeTangent(nullptr, 0, 0, 0, TRUE, nullptr), D3DERR_INVALIDCALL);
    D3DVERTEXELEMENT9 declaration[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
        D3DDECL_END(),
    };
    ID3DXMesh* clone = nullptr;
    ASSERT_EQ(mesh->CloneMesh(D3DXMESH_MANAGED, declaration, device, &clone), D3D_OK);
    // A tangent cannot be expressed as an FVF code, so the mesh reports 0 while its vertex size,
    // 12 + 12 bytes, is still known.
    EXPECT_EQ(clone->GetFVF(), 0u);
    EXPECT_EQ(clone->GetNumBytesPerVertex(), 24u);
    EXPECT_EQ(D3DXComputeTangent(clone, 0, 0, 0, TRUE, nullptr), D3DERR_INVALIDCALL) << "no coordinates";
    // The clone is a mesh of its own with its own reference, so both have to be released.
    clone->Release();
    mesh->Release();
}

TEST_F(MeshEditTest, DeletingFacesCountsDuplicatesOnce)
{
    // Four faces over six vertices; the list names face 1 twice and a face that does not exist.
    vn_Object* o = MakeMesh(Row(6), {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4});
    // Only 1 and 3 are valid and distinct; 9 is past the end and -1 is below the range. Two of
    // four faces must go, although the list has five entries.
    const std::vector<int> faces{1, 1, 9, -1, 3};
    const std::vector<int> none;
    ASSERT_TRUE(o->DeleteSubObjects(&faces, &none, VN_SEL_FACE));
    EXPECT_EQ(o->faceCount, 2u);
    // Vertex 5 is no longer used and goes; the others keep their order.
    EXPECT_EQ(o->vertexCount, 5u);
    // The dropped vertex was the last one, so the indices of the surviving faces need no
    // renumbering.
    EXPECT_EQ(Faces(o), (std::vector<uint32_t>{0, 1, 2, 2, 3, 4}));
    ASSERT_TRUE(o->LockFaceAttributes());
    EXPECT_EQ(o->GetFaceAttribute(1), 2u) << "each face keeps its attribute";
    o->UnlockFaceAttributes();
    // Every face listed: no store is left.
    const std::vector<int> all{0, 1, 1, 0};
    ASSERT_TRUE(o->DeleteSubObjects(&all, &none, VN_SEL_FACE));
    EXPECT_FALSE(o->HasStore());
    EXPECT_EQ(o->faceCount, 0u);
    EXPECT_FALSE(o->DeleteSubObjects(&none, &none, VN_SEL_FACE)) << "both lists empty";
    // A null face list is refused even in vertex mode, where the vertex list is the one that
    // matters.
    EXPECT_FALSE(o->DeleteSubObjects(nullptr, &all, VN_SEL_VERTEX));
}

TEST_F(MeshEditTest, DeletingKeepsTheMeshWhenTheSmallerOneCannotBeMade)
{
    // Without a device no new mesh can be made: the deletion fails and the object keeps its own.
    const std::vector<int> none;
    const struct
    {
        const char* what;
        std::vector<int> faces, vertices;
        int mode;
    } cases[] = {
        {"faces", {1, 3}, {}, VN_SEL_FACE},
        {"vertices", {}, {1}, VN_SEL_VERTEX},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        vn_Object* o = MakeMesh(Row(6), {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4});
        // The triples are saved before the failing call so that the object can be compared with
        // its earlier state.
        const std::vector<uint32_t> faces = Faces(o);
        player.device = nullptr;
        // EXPECT rather than ASSERT: leaving the test here would skip the next line, which
        // restores the device.
        EXPECT_FALSE(o->DeleteSubObjects(&c.faces, &c.vertices, c.mode));
        player.device = scenetest::SharedDevice();
        ASSERT_TRUE(o->HasStore());
        EXPECT_EQ(o->faceCount, 4u);
        EXPECT_EQ(o->vertexCount, 6u);
        EXPECT_EQ(Faces(o), faces);
        // Geometry, counts and attributes are all compared, since a deletion that fails halfway
        // could change one and leave the others.
        EXPECT_EQ(Xs(o), (std::vector<float>{0, 1, 2, 3, 4, 5}));
        ASSERT_TRUE(o->LockFaceAttributes());
        EXPECT_EQ(o->GetFaceAttribute(3), 3u);
        o->UnlockFaceAttributes();
        // With the device back the same deletion goes through.
        EXPECT_TRUE(o->DeleteSubObjects(&c.faces, &c.vertices, c.mode));
        // Both cases leave two faces: the first removes 1 and 3 directly, the second loses 0 and 1
        // because they use vertex 1.
        EXPECT_LT(o->faceCount, 4u);
    }
}

TEST_F(MeshEditTest, DeletingAVertexRemovesItsFacesAndRenumbers)
{
    vn_Object* o = MakeMesh(Row(6), {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4});
    // The repeated 1 must count once, and 42 lies outside the six vertices and is ignored.
    const std::vector<int> vertices{1, 1, 42};
    const std::vector<int> none;
    ASSERT_TRUE(o->DeleteSubObjects(&none, &vertices, VN_SEL_VERTEX));
    EXPECT_EQ(o->vertexCount, 4u) << "vertex 0 is unused once its face is gone";
    EXPECT_EQ(Xs(o), (std::vector<float>{2, 3, 4, 5}));
    // Old vertices 2 to 5 become 0 to 3, so the surviving faces (2, 3, 4) and (3, 5, 4) turn into
    // (0, 1, 2) and (1, 3, 2).
    EXPECT_EQ(Faces(o), (std::vector<uint32_t>{0, 1, 2, 1, 3, 2}));
}

TEST_F(MeshEditTest, RemoveUnusedVerticesCompacts)
{
    vn_Object* o = MakeMesh(Row(5), {4, 2, 0});
    ASSERT_TRUE(o->RemoveUnusedVertices());
    EXPECT_EQ(o->vertexCount, 3u);
    EXPECT_EQ(Xs(o), (std::vector<float>{0, 2, 4}));
    // Vertices 1 and 3 are dropped, mapping 4 to 2 and 2 to 1. The order of the indices within the
    // face, and so its winding, stays the same.
    EXPECT_EQ(Faces(o), (std::vector<uint32_t>{2, 1, 0}));
    EXPECT_TRUE(o->RemoveUnusedVertices()) << "nothing left to drop";
    EXPECT_EQ(o->vertexCount, 3u);
}

namespace
{
// Each list must hold exactly three points, because the index is not checked. They fill points 0
// to 2; the cut of edge e is later found at point 3 + e.
vn_TrianglePair Pair(std::initializer_list<D3DXVECTOR3> a, std::initializer_list<D3DXVECTOR3> b)
{
    vn_TrianglePair pair;
    int i = 0;
    for (const D3DXVECTOR3& p : a)
        pair.a.points[i++].position = p;
    i = 0;
    for (const D3DXVECTOR3& p : b)
        pair.b.points[i++].position = p;
    for (int k = 0; k < 3; ++k)
        pair.a.points[k].normal = pair.b.points[k].normal = D3DXVECTOR3(0, 0, 1);
    return pair;
}
} // namespace

TEST(TrianglePairs, ResultCodes)
{
    // A lies in z = 0 and B passes through it from z = -1 to z = 1. B's edges meet the plane at
    // (0.25, 0, 0) and (0, 0.25, 0), both inside A.
    const vn_TrianglePair crossing =
        Pair({{-1, -1, 0}, {2, -1, 0}, {-1, 2, 0}}, {{0, 0, -1}, {0.5f, 0, 1}, {0, 0.5f, 1}});
    const struct
    {
        const char* what;
        vn_TrianglePair pair;
        // The apart codes are tested with the box test on. The parallel pair needs it off, since
        // its boxes are already separate along z and the plane check would not be reached.
        bool boxTest;
        int flags, result;
    } cases[] = {
        {"crossing, A split", crossing, true, VN_TP_SPLIT_A, VN_TP_SPLIT},
        {"crossing, both split", crossing, false, VN_TP_SPLIT_A | VN_TP_SPLIT_B, VN_TP_SPLIT},
        {"no split asked", crossing, true, 0, VN_TP_NOT_SPLIT},
        {"apart along x", Pair({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{5, 0, 0}, {6, 0, 1}, {5, 1, 1}}), true,
         VN_TP_SPLIT_A, VN_TP_APART_X},
        {"apart along y", Pair({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 5, 0}, {1, 5, 1}, {0, 6, 1}}), true,
         VN_TP_SPLIT_A, VN_TP_APART_Y},
        {"apart along z", Pair({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 5}, {1, 0, 6}, {0, 1, 6}}), true,
         VN_TP_SPLIT_A, VN_TP_APART_Z},
        {"zero-length edge", Pair({{0, 0, 0}, {0, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 1}, {0, 1, 1}}),
         false, VN_TP_SPLIT_A, VN_TP_ZERO_EDGE},
        {"degenerate normal", Pair({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 0, -1}, {1, 0, 1}, {0, 1, 1}}),
         false, VN_TP_SPLIT_A, VN_TP_DEGENERATE_NORMAL},
        {"parallel planes", Pair({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}), false,
         VN_TP_SPLIT_A, VN_TP_NO_CROSSING},
        // Touching at a single corner: no split, whichever way it is refused.
        {"touching at a corner", Pair({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {2, 0, 1}, {2, 1, -1}}),
         false, VN_TP_SPLIT_A, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The call writes its cuts and splits into the record, so it works on a copy of the const
        // table row.
        vn_TrianglePair pair = c.pair;
        const int result = vn_Object::IntersectTrianglePair(&pair, c.boxTest, c.flags);
        // In the table 1 is a marker for "either refusal is fine", not an expected code. It works
        // only as long as no result constant used in the other rows equals 1.
        if (c.result == 1)
        {
            EXPECT_TRUE(result == VN_TP_NO_CROSSING || result == VN_TP_CUTS_OUTSIDE) << result;
            EXPECT_EQ(pair.a.splitCount, 0);
            EXPECT_EQ(pair.b.splitCount, 0);
            continue;
        }
        EXPECT_EQ(result, c.result);
        if (result == VN_TP_SPLIT)
        {
            // Two parts result when the cut runs through a corner, three when it crosses two edges
            // between their ends.
            EXPECT_TRUE(pair.a.splitCount == 2 || pair.a.splitCount == 3);
            // A triangle whose split was not asked for must keep a split count of zero even though
            // the pair does cross.
            EXPECT_EQ(pair.b.splitCount != 0, (c.flags & VN_TP_SPLIT_B) != 0);
        }
    }
    EXPECT_EQ(vn_Object::IntersectTrianglePair(nullptr, false, 1), VN_TP_NO_RECORD);
}

TEST(TrianglePairs, CutPointsLieOnBothPlanes)
{
    vn_TrianglePair pair =
        Pair({{-1, -1, 0}, {2, -1, 0}, {-1, 2, 0}}, {{0, 0, -1}, {0.5f, 0, 1}, {0, 0.5f, 1}});
    // The coordinate runs from 0 at corner 0 to 1 at the other two, so its value at a cut shows
    // how far along the edge the cut was placed.
    pair.b.points[0].texCoords[0][0] = 0;
    pair.b.points[1].texCoords[0][0] = 1;
    pair.b.points[2].texCoords[0][0] = 1;
    ASSERT_EQ(vn_Object::IntersectTrianglePair(&pair, false, VN_TP_SPLIT_B), VN_TP_SPLIT);
    int cuts = 0;
    for (int e = 0; e < 3; ++e)
    {
        if (!pair.b.edgeCut[e]) continue;
        ++cuts;
        EXPECT_NEAR(pair.b.points[3 + e].position.z, 0.0f, 1e-6f) << "a cut of B lies in A's plane";
        // Edges 0 and 2 join z = -1 to z = 1, so they are cut halfway, where the coordinate is
        // 0.5. Along edge 1 it would be 1 throughout.
        EXPECT_NEAR(pair.b.points[3 + e].texCoords[0][0], e == 1 ? 1.0f : 0.5f, 1e-6f) << "attributes follow";
    }
    // Only corner 0 is below the plane, so two edges are cut. That separates one triangle from a
    // four-sided rest, which takes two more triangles.
    EXPECT_EQ(cuts, 2);
    EXPECT_EQ(pair.b.splitCount, 3);
    // Every point named by the split is a corner or a cut of an edge that was cut.
    for (int k = 0; k < 3 * pair.b.splitCount; ++k)
    {
        // The split is a flat list with three point numbers per triangle: 0 to 2 are corners, 3 to
        // 5 are cuts of edges 0 to 2.
        const int point = pair.b.split[k];
        ASSERT_TRUE(point >= 0 && point < 6);
        if (point >= 3)
        {
            EXPECT_TRUE(pair.b.edgeCut[point - 3]);
        }
    }
}

TEST(TrianglePairs, ACornerOnTheOtherPlaneCountsOnce)
{
    // A's corner 0 lies on B's plane (z = 0) and its other corners on either side: the cut runs
    // from that corner to the middle of edge 1, and A splits in two.
    vn_TrianglePair pair =
        Pair({{0, 0, 0}, {0.5f, 0, 1}, {0.5f, 0.5f, -1}}, {{-1, -1, 0}, {2, -1, 0}, {-1, 2, 0}});
    ASSERT_EQ(vn_Object::IntersectTrianglePair(&pair, true, VN_TP_SPLIT_A), VN_TP_SPLIT);
    int cuts = 0;
    for (int e = 0; e < 3; ++e)
        cuts += pair.a.edgeCut[e];
    EXPECT_EQ(cuts, 2);
    EXPECT_TRUE(pair.a.edgeCut[1]);
    ExpectNear(pair.a.points[4].position, D3DXVECTOR3(0.5f, 0.25f, 0));
    // Corner 0 belongs to both edge 0 and edge 2, so its cut may be recorded on either one, at
    // point 3 or point 5.
    const int corner = pair.a.edgeCut[0] ? 3 : 5;
    ExpectNear(pair.a.points[corner].position, D3DXVECTOR3(0, 0, 0));
    ASSERT_EQ(pair.a.splitCount, 2);
    // The two parts cover A.
    auto area = [&](const int* t)
    {
        D3DXVECTOR3 u = pair.a.points[t[1]].position - pair.a.points[t[0]].position,
                    v = pair.a.points[t[2]].position - pair.a.points[t[0]].position, c;
        D3DXVec3Cross(&c, &u, &v);
        return 0.5f * D3DXVec3Length(&c);
    };
    const int whole[3] = {0, 1, 2};
    // Equal areas show that the two parts leave no gap and do not reach beyond the original
    // triangle.
    EXPECT_NEAR(area(pair.a.split) + area(pair.a.split + 3), area(whole), 1e-5f);
}

namespace
{
class PathTest : public MeshEditTest
{
protected:
    // A closed square path of side 10 in the xy plane, walked counter-clockwise.
    vn_Object* Square()
    {
        vn_Object* path = scene->CreateObject(VN_OBJ_LINE, true);
        path->fvf = D3DFVF_XYZ;
        // Repeating the first point at the end is what closes the path. The sides then cover
        // distances 0 to 40, ten each.
        const D3DXVECTOR3 points[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
        EXPECT_TRUE(path->AllocateGeometry(5, 0));
        EXPECT_TRUE(path->LockVertices());
        for (uint32_t i = 0; i < 5; ++i)
            path->SetVertexPosition(i, &points[i]);
        path->UnlockVertices(true);
        return path;
    }
    static D3DXVECTOR3 Heading(const D3DXMATRIX& m)
    {
        // The matrix carries local x onto the travel direction. Transforming it as a normal leaves
        // out the translation, so only the rotation is seen.
        D3DXVECTOR3 x(1, 0, 0), out;
        D3DXVec3TransformNormal(&out, &x, &m);
        return out;
    }
    static float HeadingAngle(const D3DXMATRIX& m)
    {
        D3DXVECTOR3 h = Heading(m);
        // The angle lies between -pi and pi, so a heading along -y reads as -pi / 2 rather than 3
        // pi / 2.
        return std::atan2(h.y, h.x);
    }
};
} // namespace

TEST_F(PathTest, DistanceZeroPlacesThePivotAtTheStartOrLeavesIt)
{
    vn_Object* path = Square();
    vn_Object* mover = scene->CreateObject(VN_OBJ_BOX, true);
    mover->basePoint = D3DXVECTOR3(3, 4, 5);
    D3DXMATRIX m, roll;
    // At distance zero the fourth argument decides: true moves the mover's base point to the
    // path's start, false leaves it where it is.
    ASSERT_TRUE(path->GetPathTransform(0, 0, false, true, false, false, false, mover, &m, &roll));
    D3DXVECTOR3 pivot(3, 4, 5), moved;
    D3DXVec3TransformCoord(&moved, &pivot, &m);
    ExpectNear(moved, D3DXVECTOR3(0, 0, 0));
    ASSERT_TRUE(path->GetPathTransform(0, 0, false, false, false, false, false, mover, &m, nullptr));
    D3DXVec3TransformCoord(&moved, &pivot, &m);
    ExpectNear(moved, pivot);
    // Along the first side at 4, and on the second side at 15.
    ASSERT_TRUE(path->GetPathTransform(15, 0, false, true, false, false, false, nullptr, &m, nullptr));
    // Without a mover the pivot is the origin, so the translation row is the path point itself: 10
    // along the first side, then 5 up the second.
    ExpectNear(D3DXVECTOR3(m._41, m._42, m._43), D3DXVECTOR3(10, 5, 0));
    ASSERT_TRUE(path->GetPathTransform(15, 0, false, true, false, false, true, nullptr, &m, nullptr));
    ExpectNear(D3DXVECTOR3(m._41, m._42, m._43), D3DXVECTOR3(5, 10, 0)); // walked backwards
}

TEST_F(PathTest, SmoothCornersTurnGraduallyOverTheHalfSegments)
{
    vn_Object* path = Square();
    D3DXMATRIX m;
    // No angle from atan2 is as low as -10, so this value marks the first step, which has nothing
    // to compare with.
    float previous = -10.0f;
    // From the middle of the first side to the middle of the second the heading turns from 0 to
    // a quarter turn without a jump, and is halfway at the corner.
    for (float d = 5.0f; d <= 15.0f; d += 0.5f)
    {
        ASSERT_TRUE(path->GetPathTransform(d, 0, true, true, true, false, false, nullptr, &m, nullptr));
        const float angle = HeadingAngle(m);
        if (previous > -10.0f)
        {
            EXPECT_GE(angle, previous - 1e-5f) << "at " << d;
            // A quarter turn over 20 steps averages about 0.08 per step. The limit leaves room for
            // uneven turning but rejects a sudden 1.57 at the corner.
            EXPECT_LE(angle - previous, 0.2f) << "no jump at " << d;
        }
        previous = angle;
    }
    ASSERT_TRUE(path->GetPathTransform(5, 0, true, true, true, false, false, nullptr, &m, nullptr));
    EXPECT_NEAR(HeadingAngle(m), 0.0f, 1e-4f);
    ASSERT_TRUE(path->GetPathTransform(15, 0, true, true, true, false, false, nullptr, &m, nullptr));
    EXPECT_NEAR(HeadingAngle(m), float(M_PI / 2), 1e-4f);
    ASSERT_TRUE(path->GetPathTransform(9.999f, 0, true, true, true, false, false, nullptr, &m, nullptr));
    EXPECT_NEAR(HeadingAngle(m), float(M_PI / 4), 1e-3f);
    // On a closed path the start corner blends with the last side as well.
    ASSERT_TRUE(path->GetPathTransform(0.001f, 0, true, true, true, false, false, nullptr, &m, nullptr));
    // The last side heads along -y (-pi / 2) and the first along +x (0), so halfway between them
    // is -pi / 4.
    EXPECT_NEAR(HeadingAngle(m), float(-M_PI / 4), 1e-3f);
}

TEST_F(PathTest, RollTurnsAboutTheTravelDirection)
{
    vn_Object* path = Square();
    D3DXMATRIX m, roll;
    // On the second side (travelling +y) a roll keeps the heading and turns the up axis about +y.
    ASSERT_TRUE(
        path->GetPathTransform(15, float(M_PI / 2), false, true, false, false, false, nullptr, &m, &roll));
    D3DXVECTOR3 up(0, 0, 1), turned, along(0, 1, 0), kept;
    D3DXVec3TransformNormal(&turned, &up, &roll);
    D3DXVec3TransformNormal(&kept, &along, &roll);
    ExpectNear(kept, along);
    // A quarter roll puts the up axis at a right angle to its old direction. The zero dot product
    // does not tell which way it turned.
    EXPECT_NEAR(D3DXVec3Dot(&turned, &up), 0.0f, 1e-5f);
    ExpectNear(D3DXVECTOR3(m._41, m._42, m._43), D3DXVECTOR3(10, 5, 0)); // the roll does not move the point
}

TEST_F(PathTest, RepeatedPointsAndShortPathsAreSkipped)
{
    vn_Object* path = scene->CreateObject(VN_OBJ_LINE, true);
    path->fvf = D3DFVF_XYZ;
    // Two of the four segments have zero length and so no direction of their own; normalising them
    // would put non-finite values into the matrix.
    const D3DXVECTOR3 points[] = {{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 3, 0}};
    ASSERT_TRUE(path->AllocateGeometry(5, 0));
    ASSERT_TRUE(path->LockVertices());
    for (uint32_t i = 0; i < 5; ++i)
        path->SetVertexPosition(i, &points[i]);
    path->UnlockVertices(true);
    D3DXMATRIX m;
    ASSERT_TRUE(path->GetPathTransform(5, 0.3f, true, true, true, true, false, nullptr, &m, nullptr));
    for (const auto& row : m.m)
        for (float value : row)
            EXPECT_TRUE(std::isfinite(value));
    ASSERT_TRUE(path->GetPathTransform(5, 0, false, true, false, false, false, nullptr, &m, nullptr));
    // The real segments are 4 and 3 long, so distance 5 is 1 into the second: (4, 1, 0).
    ExpectNear(D3DXVECTOR3(m._41, m._42, m._43), D3DXVECTOR3(4, 1, 0), 1e-4f);
    // One point only: no segment, the pure translation by minus the pivot (none here).
    vn_Object* dot = scene->CreateObject(VN_OBJ_LINE, true);
    dot->fvf = D3DFVF_XYZ;
    ASSERT_TRUE(dot->AllocateGeometry(1, 0));
    // Even with a roll of 0.5 and the options switched on, a path without a segment must give
    // exactly the identity.
    ASSERT_TRUE(dot->GetPathTransform(1, 0.5f, true, true, true, true, false, nullptr, &m, nullptr));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f);
}

TEST(VertexPairs, SortNearestFirst)
{
    vn_VertexPair pairs[3] = {{0, 1, 4.0f}, {1, 2, 1.0f}, {2, 3, 4.0f}};
    // Pointers are sorted, not the pairs themselves, so the comparison function receives pointers
    // to pointers.
    const vn_VertexPair* order[3] = {&pairs[0], &pairs[1], &pairs[2]};
    std::qsort(order, 3, sizeof order[0], vn_Object::OrderPairsByDistance);
    EXPECT_EQ(order[0], &pairs[1]);
    // The two remaining pairs have equal distances and must compare as 0. qsort gives no fixed
    // order for equal elements, so their positions are not checked.
    EXPECT_EQ(vn_Object::OrderPairsByDistance(&order[1], &order[2]), 0);
}

TEST_F(MeshEditTest, AKeptTangentDeclarationGivesTheStride)
{
    // A mesh whose declaration already carries a tangent (12 bytes, no binormal) keeps it: the
    // vertex is as wide as its declaration says, not the format plus 24.
    vn_Object* o = scene->CreateObject(VN_OBJ_MESH, true);
    o->fvf = kPosNormalTex;
    const D3DVERTEXELEMENT9 declaration[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 32, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
        D3DDECL_END(),
    };
    // The mesh is created directly instead of through AllocateGeometry, so the counts must be set
    // by hand and the layout computed before the object is used.
    ASSERT_EQ(D3DXCreateMesh(1, 3, D3DXMESH_MANAGED, declaration, player.device, &o->mesh), D3D_OK);
    o->faceCount = 1;
    o->vertexCount = 3;
    o->indexCount = 3;
    o->ComputeVertexLayout();
    ASSERT_TRUE(o->AddTangentFrame());
    // The existing 32 + 12 bytes, not the 32 + 24 = 56 of an added frame.
    EXPECT_EQ(o->stride, 44);
    ASSERT_TRUE(o->LockVertices());
    EXPECT_EQ(o->lockedVertexBytes, 3u * 44u);
    const D3DXVECTOR3 p(1, 2, 3);
    // The last vertex is the telling one: with 44 bytes each it starts at 88 and ends with the
    // 132-byte lock, while a stride of 56 would run past it.
    ASSERT_TRUE(o->SetVertexPosition(2, &p));
    D3DXVECTOR3 back;
    ASSERT_TRUE(o->GetVertexPosition(2, &back));
    EXPECT_EQ(back, p);
    o->UnlockVertices(true);
}
