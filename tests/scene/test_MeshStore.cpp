// Mesh storage: vertex layouts, the three stores, locks and the element accessors.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/scene/SceneFixture.h"
#include "d3dx9/D3DX9Mesh.h"

using scenetest::SceneTest;

namespace
{
// Drives vn_Object's geometry storage through its public fields and methods: a format is set,
// AllocateGeometry picks a mesh, a software mesh or a vertex buffer for it, and the element
// accessors then work between a lock and an unlock. The expected layouts sit in a hand-written
// table, so they do not depend on the code that computes them. The shared player stands for the
// device, and tests change its limits or make its buffers fail to steer which store is chosen.
// ReleaseGeometry ends the tests that still hold locks.
struct LayoutCase
{
    uint32_t fvf;
    bool tangents;
    // Byte counts from the start of a vertex; -1 marks an element the format lacks. Offsets add up
    // in format order: 0x252 puts the position at 0, the normal at 12, diffuse at 24, and the
    // texture sets at 28 and 36.
    int stride, pos, normal, psize, diffuse, specular, tex0, tex1;
};

// Written by hand from the format bits.
const LayoutCase kLayouts[] = {
    {0x52, false, 28, 0, 12, -1, 24, -1, -1, -1},  // position, normal, diffuse
    {0x42, false, 16, 0, -1, -1, 12, -1, -1, -1},  // position, diffuse
    {0x44, false, 20, 0, -1, -1, 16, -1, -1, -1},  // screen position, diffuse
    {0x152, false, 36, 0, 12, -1, 24, -1, 28, -1}, // + one set of two floats
    {0xC2, false, 20, 0, -1, -1, 12, 16, -1, -1},  // diffuse and specular
    {0x22, false, 16, 0, -1, 12, -1, -1, -1, -1},  // point size
    {0x0E, false, 32, 0, -1, -1, -1, -1, -1, -1},  // five blend weights
    {0x16, false, 28, 0, 16, -1, -1, -1, -1, -1},  // one weight and a normal
    {0x2 | 0x200 | (1u << 16) | (3u << 18), false, 28, 0, -1, -1, -1, -1, 12, 24}, // sets of 3 and 1
    {0x2 | 0x200 | (1u << 16) | (3u << 18), true, 52, 0, -1, -1, -1, -1, 12, 24},  // + tangent frame
    {0x252, true, 68, 0, 12, -1, 24, -1, 28, 36}, // two sets of two, tangent frame
};

class MeshStoreTest : public SceneTest
{
protected:
    // Only writes the format and creates no store, so LockVertices fails until AllocateGeometry
    // has run.
    vn_Object* Make(uint32_t fvf)
    {
        vn_Object* o = scene->CreateObject(VN_OBJ_MESH, true);
        o->fvf = fvf;
        return o;
    }
};
} // namespace

TEST_F(MeshStoreTest, LayoutsMatchTheHandWrittenTable)
{
    for (const LayoutCase& c : kLayouts)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.fvf << (c.tangents ? " tangents" : ""));
        vn_Object* o = Make(c.fvf);
        // The flag has to be set before the layout is computed, because the tangent frame adds 24
        // bytes to the stride: 28 becomes 52 for the same format bits.
        if (c.tangents) o->flags |= VN_OF_TANGENT_FRAME;
        o->ComputeVertexLayout();
        EXPECT_EQ(o->stride, c.stride);
        EXPECT_EQ(o->posOffset, c.pos);
        EXPECT_EQ(o->normalOffset, c.normal);
        EXPECT_EQ(o->psizeOffset, c.psize);
        EXPECT_EQ(o->diffuseOffset, c.diffuse);
        EXPECT_EQ(o->specularOffset, c.specular);
        EXPECT_EQ(o->texOffset[0], c.tex0);
        EXPECT_EQ(o->texOffset[1], c.tex1);
        // The tangent frame is an object flag and not a format bit, so D3DX cannot count it. For
        // 0x252 the format bits alone give 44 bytes against the table's 68.
        if (!c.tangents)
        {
            EXPECT_EQ(int(D3DXGetFVFVertexSize(c.fvf)), c.stride);
        }
        // The store made for it holds the full stride, tangent bytes included.
        ASSERT_TRUE(o->AllocateGeometry(4, 2));
        EXPECT_EQ(int(o->StoreStride()), c.stride);
        ASSERT_TRUE(o->LockVertices());
        EXPECT_EQ(o->lockedVertexBytes, uint32_t(4 * c.stride));
        o->UnlockVertices(true);
    }
}

TEST(D3DXFvf, FiveWeightsAreFloats)
{
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(D3DXDeclaratorFromFVF(D3DFVF_XYZB5, declaration), D3D_OK);
    UINT weightFloats = 0;
    // A declaration ends with an entry whose stream is 0xFF, which stops the walk.
    for (UINT i = 0; declaration[i].Stream != 0xFF; ++i)
        if (declaration[i].Usage == D3DDECLUSAGE_BLENDWEIGHT)
        {
            EXPECT_LE(declaration[i].Type, D3DDECLTYPE_FLOAT4) << "weights typed as floats";
            // The float types run from FLOAT1 = 0 to FLOAT4 = 3, so type + 1 is the number of
            // floats. A FLOAT4 and a FLOAT1 would add up to 4 + 1 = 5. The check above keeps
            // packed types out of this sum.
            weightFloats += declaration[i].Type + 1;
        }
    EXPECT_EQ(weightFloats, 5u);
    EXPECT_EQ(D3DXGetFVFVertexSize(D3DFVF_XYZB5), 32u);
    EXPECT_EQ(D3DXGetDeclVertexSize(declaration, 0), 32u);
}

TEST_F(MeshStoreTest, IndexWidthFollowsTheCounts)
{
    const struct
    {
        uint32_t vertices, faces;
        // Either count reaching 65535 is enough for 32-bit indices; 65534 of both still fits 16
        // bits.
        bool wide;
    } cases[] = {{65534, 65534, false}, {65535, 10, true}, {10, 65535, true}, {100, 100, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vertices << " vertices, " << c.faces << " faces");
        vn_Object* o = Make(0x52);
        ASSERT_TRUE(o->AllocateGeometry(c.vertices, c.faces));
        ASSERT_NE(o->mesh, nullptr);
        EXPECT_EQ((o->flags & VN_OF_WIDE_INDICES) != 0, c.wide);
        EXPECT_EQ((o->mesh->GetOptions() & D3DXMESH_32BIT) != 0, c.wide);
        ASSERT_TRUE(o->LockIndices());
        EXPECT_EQ(o->indices32 != nullptr, c.wide);
        // The last slot takes the highest vertex, testing both extremes at once. With 65534
        // vertices and faces, slot 196601 holds 65533.
        EXPECT_TRUE(o->SetIndex(o->indexCount - 1, c.vertices - 1));
        EXPECT_EQ(o->GetIndex(o->indexCount - 1), int(c.vertices - 1));
        EXPECT_FALSE(o->SetIndex(0, c.vertices)) << "an index past the vertices";
        EXPECT_EQ(o->GetIndex(o->indexCount), -1);
        o->UnlockIndices(true);
    }
}

TEST_F(MeshStoreTest, ReuseAndLimits)
{
    vn_Object* o = Make(0x52);
    ASSERT_TRUE(o->AllocateGeometry(8, 4));
    ID3DXMesh* first = o->mesh;
    ASSERT_TRUE(o->LockVertices());
    D3DXVECTOR3 p(1, 2, 3);
    ASSERT_TRUE(o->SetVertexPosition(0, &p));
    o->UnlockVertices(true);
    ASSERT_TRUE(o->AllocateGeometry(8, 4));
    EXPECT_EQ(o->mesh, first) << "same format and counts reuse the store";
    ASSERT_TRUE(o->LockVertices());
    // Starts away from zero, so a getter that succeeds without writing would not pass for a
    // cleared store.
    D3DXVECTOR3 q(9, 9, 9);
    ASSERT_TRUE(o->GetVertexPosition(0, &q));
    EXPECT_EQ(q, D3DXVECTOR3(0, 0, 0)) << "a reused store is cleared";
    o->UnlockVertices(true);
    // Two material slots: never reused.
    o->materials = {scene->defaultMaterial, scene->defaultMaterial};
    ASSERT_TRUE(o->AllocateGeometry(8, 4));
    EXPECT_NE(o->mesh, nullptr);
    // Beyond the player's limits: a software mesh with 32-bit indices.
    player.maxVertices = 1024;
    ASSERT_TRUE(o->AllocateGeometry(2000, 10));
    EXPECT_EQ(o->mesh, nullptr);
    ASSERT_NE(o->softwareMesh, nullptr);
    // 2000 vertices would fit 16-bit indices, so the wide flag comes from the software mesh and
    // not from the count.
    EXPECT_TRUE(o->flags & VN_OF_WIDE_INDICES);
    // No vertices under an old store: the store goes with the counts.
    ASSERT_TRUE(o->AllocateGeometry(0, 5));
    EXPECT_FALSE(o->HasStore());
    EXPECT_EQ(o->faceCount, 5u);
    EXPECT_FALSE(o->LockVertices());
}

TEST_F(MeshStoreTest, VertexBuffersAndTheirFailures)
{
    vn_Object* line = Make(0x42);
    ASSERT_TRUE(line->AllocateGeometry(6, 0));
    ASSERT_NE(line->vertexBuffer, nullptr);
    // Without faces the allocation makes a plain vertex buffer.
    EXPECT_FALSE(line->LockIndices()) << "a vertex buffer has no indices";
    // A screen object with faces gets a vertex buffer too: its index accessors answer -1.
    vn_Object* blit = Make(0x44);
    ASSERT_TRUE(blit->AllocateGeometry(4, 2));
    ASSERT_NE(blit->vertexBuffer, nullptr);
    EXPECT_EQ(blit->GetIndex(0), -1);
    ASSERT_TRUE(blit->LockVertices());
    EXPECT_TRUE(blit->SetScreenVertex(3, 1, 2, 3, 4));
    float x, y, z, w;
    EXPECT_TRUE(blit->GetScreenVertex(3, &x, &y, &z, &w));
    EXPECT_EQ(w, 4.0f);
    EXPECT_FALSE(blit->GetScreenVertex(4, &x, &y, &z, &w));
    blit->UnlockVertices(true);
    // A failed buffer answers false with the counts at 0.
    player.failVertexBuffers = true;
    vn_Object* failed = Make(0x42);
    EXPECT_FALSE(failed->AllocateGeometry(6, 0));
    // The six vertices asked for must not remain as a count with no store behind it.
    EXPECT_EQ(failed->vertexCount, 0u);
    EXPECT_EQ(failed->vertexBuffer, nullptr);
    // Beyond the device's limits: refused.
    player.failVertexBuffers = false;
    vn_Object* huge = Make(0x44);
    // MaxVertexIndex is the highest index, so MaxVertexIndex + 1 vertices can still be addressed
    // and + 2 is the first count beyond.
    EXPECT_FALSE(huge->AllocateGeometry(player.caps.MaxVertexIndex + 2, 0));
    // Three vertices are well within the limit, which leaves the primitive count as the only
    // reason to refuse.
    EXPECT_FALSE(huge->AllocateGeometry(3, player.caps.MaxPrimitiveCount + 1));
}

TEST_F(MeshStoreTest, LocksCursorAndRebuilding)
{
    vn_Object* o = Make(0x52);
    ASSERT_TRUE(o->AllocateGeometry(3, 1));
    ASSERT_TRUE(o->LockVertices());
    ASSERT_TRUE(o->LockVertices());
    EXPECT_TRUE(o->UnlockVertices(false));
    EXPECT_FALSE(o->verticesLocked) << "locks do not nest";
    ASSERT_TRUE(o->LockVertices());
    // A lock puts the cursor on vertex 0, so with three vertices two steps succeed and the third
    // runs off the end.
    EXPECT_TRUE(o->NextVertex());
    EXPECT_TRUE(o->NextVertex());
    EXPECT_FALSE(o->NextVertex()) << "past the last vertex";
    EXPECT_EQ(o->vertexCursor, nullptr);
    // While this is non-zero, UnlockVertices answers true but leaves the lock in place.
    // ReleaseGeometry drops the locks regardless.
    o->rebuilding = 1;
    EXPECT_TRUE(o->UnlockVertices(false));
    EXPECT_TRUE(o->verticesLocked) << "a rebuild keeps the lock";
    ASSERT_TRUE(o->LockIndices());
    o->ReleaseGeometry();
    EXPECT_FALSE(o->verticesLocked);
    EXPECT_FALSE(o->indicesLocked);
    o->rebuilding = 0;
    vn_Object* empty = Make(0x52);
    EXPECT_FALSE(empty->LockVertices());
}

TEST_F(MeshStoreTest, AccessorsCheckElementsAndRanges)
{
    // Size code 3 means one float and 0 means two. Diffuse is at 12, set 0 at 16, set 1 at 20, and
    // the stride is 28.
    vn_Object* o = Make(0x2 | 0x200 | (3u << 16) | (0u << 18) | D3DFVF_DIFFUSE); // a one-float set, a pair
    ASSERT_TRUE(o->AllocateGeometry(2, 1));
    ASSERT_TRUE(o->LockVertices());
    // rv starts at 5 so that reading 0 shows the getter wrote it.
    float u = 0.25f, v = 0.75f, ru = 0, rv = 5;
    // The set number comes first, then the vertex.
    ASSERT_TRUE(o->SetVertexTexCoord(0, 1, &u, &v));
    ASSERT_TRUE(o->SetVertexTexCoord(1, 1, &v, &u));
    ASSERT_TRUE(o->GetVertexTexCoord(0, 1, &ru, &rv));
    EXPECT_EQ(ru, 0.25f);
    EXPECT_EQ(rv, 0.0f) << "a one-float set has no v";
    ASSERT_TRUE(o->GetVertexTexCoord(1, 1, &ru, &rv));
    EXPECT_EQ(ru, 0.75f);
    EXPECT_EQ(rv, 0.25f) << "the one-float set did not write into the next set";
    EXPECT_FALSE(o->GetVertexTexCoord(2, 0, &ru, &rv));
    // A vertex format holds at most eight sets, numbered 0 to 7.
    EXPECT_FALSE(o->GetVertexTexCoord(8, 0, &ru, &rv));
    D3DXVECTOR3 n(0, 0, 1);
    EXPECT_FALSE(o->SetVertexNormal(0, &n)) << "no normal in the format";
    EXPECT_TRUE(o->SetVertexDiffuse(1, 0xFF112233));
    D3DCOLOR colour = 0;
    EXPECT_TRUE(o->GetVertexDiffuse(1, &colour));
    EXPECT_EQ(colour, 0xFF112233u);
    EXPECT_FALSE(o->SetVertexDiffuse(2, 0));
    EXPECT_FALSE(o->SetVertexBlendWeight1(0, 0.5f));
    o->UnlockVertices(true);
    EXPECT_FALSE(o->GetVertexDiffuse(1, &colour)) << "unlocked";

    // A layout that changed after allocation reads nothing beyond the store.
    vn_Object* small = Make(0x42);
    ASSERT_TRUE(small->AllocateGeometry(2, 1));
    small->fvf = 0x152;
    small->ComputeVertexLayout();
    ASSERT_TRUE(small->LockVertices());
    float t[2];
    // The new layout puts the set at byte 28, but the store holds two vertices of 16 bytes, 32 in
    // all. Vertex 1's pair would start at 44 even with the old stride, so the accessor has to
    // check against the store.
    EXPECT_FALSE(small->GetVertexTexCoord(0, 1, &t[0], &t[1]));
    small->UnlockVertices(true);
}

TEST_F(MeshStoreTest, BlendWeightsFacesAndAttributes)
{
    vn_Object* o = Make(D3DFVF_XYZB5);
    ASSERT_TRUE(o->AllocateGeometry(3, 1));
    ASSERT_TRUE(o->LockVertices());
    EXPECT_TRUE(o->SetVertexBlendWeight5(2, 0.5f));
    EXPECT_FALSE(o->SetVertexBlendWeight(6, 2, 0.5f));
    float w5 = 0;
    // Reads the raw bytes: two vertices of 32, a position of 12 and four weights of 4 come before
    // the fifth weight, at byte 92.
    std::memcpy(&w5, o->vertexBase + 2 * 32 + 12 + 16, 4);
    EXPECT_EQ(w5, 0.5f);
    ASSERT_TRUE(o->LockIndices());
    ASSERT_TRUE(o->SetFaceIndices(0, 0, 1, 2));
    D3DXVECTOR3 a(1, 0, 0), b(0, 1, 0), c(0, 0, 1), ra, rb, rc;
    // Positions are written through the face's indices, so these must be set first and both locks
    // held.
    ASSERT_TRUE(o->SetFaceVertexPositions(0, &a, &b, &c));
    ASSERT_TRUE(o->GetFacePositions(0, &ra, &rb, &rc));
    EXPECT_EQ(rc, c);
    EXPECT_FALSE(o->GetFacePositions(1, &ra, &rb, &rc));
    ASSERT_TRUE(o->LockFaceAttributes());
    EXPECT_TRUE(o->SetFaceAttribute(0, 7));
    EXPECT_EQ(o->GetFaceAttribute(0), 7u);
    EXPECT_FALSE(o->SetFaceAttribute(1, 7));
    // Out of range answers 0, which a caller cannot tell from a face whose attribute is 0.
    EXPECT_EQ(o->GetFaceAttribute(1), 0u);
    o->ReleaseGeometry();
}

TEST_F(MeshStoreTest, CopiesCheckWidthsAndCounts)
{
    vn_Object* narrow = Make(0x52);
    vn_Object* wide = Make(0x52);
    vn_Object* other = Make(0x52);
    ASSERT_TRUE(narrow->AllocateGeometry(10, 10));
    // 70000 vertices force 32-bit indices, while the face count matches narrow's, so only the
    // width can refuse the copy.
    ASSERT_TRUE(wide->AllocateGeometry(70000, 10));
    ASSERT_TRUE(other->AllocateGeometry(10, 4));
    ASSERT_TRUE(narrow->LockIndices());
    ASSERT_TRUE(wide->LockIndices());
    ASSERT_TRUE(other->LockIndices());
    EXPECT_FALSE(narrow->CopyIndicesFrom(wide, 3)) << "mixed widths";
    // Four faces hold 12 indices, so 12 is the most that can be copied from or into this object.
    EXPECT_TRUE(narrow->CopyIndicesFrom(other, 12));
    EXPECT_FALSE(narrow->CopyIndicesFrom(other, 13)) << "beyond the source's indices";
    EXPECT_FALSE(other->CopyIndicesFrom(narrow, 13)) << "beyond our own indices";
    // Vertex copies: the source holds at least as many.
    vn_Object* few = Make(0x52);
    ASSERT_TRUE(few->AllocateGeometry(5, 1));
    ASSERT_TRUE(narrow->LockVertices());
    ASSERT_TRUE(few->LockVertices());
    // The destination's count decides: narrow needs ten vertices and few has five. The other way
    // round, five are taken from ten.
    EXPECT_FALSE(narrow->CopyVertexBytesFrom(few));
    EXPECT_TRUE(few->CopyVertexBytesFrom(narrow));
    narrow->ReleaseGeometry();
    wide->ReleaseGeometry();
    other->ReleaseGeometry();
    few->ReleaseGeometry();
}

TEST_F(MeshStoreTest, CloneKeepsTheIndexWidthAndTheFlagFollows)
{
    for (uint32_t vertices : {100u, 70000u})
    {
        vn_Object* o = Make(0x52);
        ASSERT_TRUE(o->AllocateGeometry(vertices, 4));
        ASSERT_TRUE(o->LockIndices());
        // Slot 11 is the last of four faces. The value 69999 does not fit 16 bits, so a clone that
        // narrowed the indices would lose it.
        o->SetIndex(11, vertices - 1);
        o->UnlockIndices(true);
        o->fvf = 0x152;
        // Changing fvf alone leaves the mesh in its old format; this call brings the mesh into
        // line and must keep the indices.
        ASSERT_TRUE(o->SyncMeshFormat());
        EXPECT_EQ(o->mesh->GetFVF(), 0x152u);
        // Compares the flag with the mesh's own option, since the flag has to describe the mesh
        // held after the change.
        EXPECT_EQ((o->flags & VN_OF_WIDE_INDICES) != 0, (o->mesh->GetOptions() & D3DXMESH_32BIT) != 0);
        ASSERT_TRUE(o->LockIndices());
        EXPECT_EQ(o->GetIndex(11), int(vertices - 1));
        o->UnlockIndices(true);
    }
}
