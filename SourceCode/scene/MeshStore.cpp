// MeshStore.cpp - an object's vertex storage (D3DX mesh, vertex buffer or software mesh), its
// vertex layout, the lock protocol and the element accessors.
//
// Every accessor checks the element it touches against the bytes the store really holds, so a
// layout that disagrees with the store (a format changed after allocation) reads nothing.
#include <cstring>

#include "foundation/Utility.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
constexpr uint32_t kTangentFrameBytes = 24; // tangent and binormal, three floats each
// Below this many faces and vertices a D3DX mesh takes 16-bit indices.
constexpr uint32_t kWideIndexThreshold = 0xFFFF;

IDirect3DDevice9* PlayerDevice()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.Device();
}

// The declaration of a format, with the tangent frame's two elements after everything else.
bool TangentDeclaration(uint32_t fvf, uint32_t stride, D3DVERTEXELEMENT9 (&declaration)[MAX_FVF_DECL_SIZE])
{
    // Walks to the element whose Stream is 0xFF, the end marker, and writes the tangent there. The
    // room check asks for three slots: tangent, binormal and a new end marker.
    if (D3DXDeclaratorFromFVF(fvf, declaration) != D3D_OK) return false;
    UINT end = 0;
    while (end < MAX_FVF_DECL_SIZE && declaration[end].Stream != 0xFF)
        ++end;
    if (end + 3 > MAX_FVF_DECL_SIZE) return false;
    // The frame fills the last 24 bytes of the vertex. With position, normal and one two-float set
    // the stride is 12 + 12 + 8 + 24 = 56, so the tangent sits at 32 and the binormal at 44.
    WORD offset = WORD(stride - kTangentFrameBytes);
    declaration[end] = {0, offset, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0};
    declaration[end + 1] = {
        0, WORD(offset + 12), D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0};
    declaration[end + 2] = D3DDECL_END();
    return true;
}
} // namespace

// ---- Layout and storage

void vn_Object::ComputeVertexLayout()
{
    // An offset of -1 marks an element the format lacks; ElementAt refuses a negative offset, so
    // its accessors then return false.
    posOffset = normalOffset = psizeOffset = diffuseOffset = specularOffset = -1;
    for (int& offset : texOffset)
        offset = -1;
    stride = 0;
    switch (fvf & D3DFVF_POSITION_MASK)
    {
    case D3DFVF_XYZ:
        posOffset = 0;
        stride = 12;
        break;
    case D3DFVF_XYZRHW:
        posOffset = 0;
        stride = 16;
        break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
        posOffset = 0;
        // The blend formats step by 2 above D3DFVF_XYZRHW (4), so half the difference is the
        // number of extra floats: D3DFVF_XYZB3 is 10, (10 - 4) / 2 = 3, and the stride becomes 12
        // + 12 = 24.
        stride = 12 + 4 * int(((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZRHW) / 2);
        break;
    default: break;
    }
    // Appends an element at the current end of the vertex if its bit is set. The calls below must
    // stay in this order, because it is the order in which Direct3D lays out FVF vertices in
    // memory.
    auto take = [this](uint32_t bit, int& offset, int bytes)
    {
        if (!(fvf & bit)) return;
        offset = stride;
        stride += bytes;
    };
    take(D3DFVF_NORMAL, normalOffset, 12);
    take(D3DFVF_PSIZE, psizeOffset, 4);
    take(D3DFVF_DIFFUSE, diffuseOffset, 4);
    take(D3DFVF_SPECULAR, specularOffset, 4);
    // The count field is four bits wide and could say up to 15, while a format has at most 8 sets.
    uint32_t sets = std::min<uint32_t>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
    for (uint32_t set = 0; set < sets; ++set)
    {
        texOffset[set] = stride;
        // Each set has two format bits, starting at bit 16. Two floats is the zero code, so it
        // falls to the default. Position, normal and one such set give offsets 0, 12 and 24 and a
        // stride of 32.
        switch ((fvf >> (16 + 2 * set)) & 3)
        {
        case D3DFVF_TEXTUREFORMAT1: stride += 4; break;
        case D3DFVF_TEXTUREFORMAT3: stride += 12; break;
        case D3DFVF_TEXTUREFORMAT4: stride += 16; break;
        default: stride += 8; break;
        }
    }
    // The frame comes last, so the flag moves no other offset, and TangentDeclaration can find it
    // by counting back from the end.
    if (flags & VN_OF_TANGENT_FRAME) stride += int(kTangentFrameBytes);
}

uint32_t vn_Object::StoreStride() const
{
    // A D3DX mesh reports the stride it was created with, which can differ from the layout's once
    // the format or the tangent flag has changed.
    if (mesh) return mesh->GetNumBytesPerVertex();
    return uint32_t(stride);
}

// Chooses the store by use: faces with untransformed vertices get a D3DX mesh, or a software mesh
// when the counts exceed the player's limits; everything else gets a plain vertex buffer. A store
// that already matches is kept.
bool vn_Object::AllocateGeometry(uint32_t vertices, uint32_t faces)
{
    if (vertices == 0)
    {
        // No vertices: an old store would disagree with the counts, so it goes.
        ReleaseGeometry();
        faceCount = faces;
        indexCount = 3 * faces;
        return true;
    }
    // Must run before the reuse test, which compares the fresh stride with that of the store.
    ComputeVertexLayout();
    const bool tangents = (flags & VN_OF_TANGENT_FRAME) != 0;
    vn_ScenePlayer& player = qk_ScenePlayer();
    if (faces > 0 && (fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW)
    {
        // The stride is tested besides the format because allocatedFvf does not record the tangent
        // flag: switching the frame on turns 32 bytes into 56 under the same FVF. An object with
        // two or more materials gets a new mesh.
        if ((mesh || softwareMesh) && allocatedFvf == fvf && faceCount == faces && vertexCount == vertices &&
            materials.size() < 2 && StoreStride() == uint32_t(stride))
            return ClearGeometry();
        ReleaseGeometry();
        allocatedFvf = fvf;
        uint32_t maxVertices = player.MaxVertices();
        uint32_t maxIndices = player.MaxIndices();
        // The product is taken in 64 bits, since three times 1431655766 faces would wrap in 32
        // bits and pass the limit.
        if (vertices > maxVertices || uint64_t(faces) * 3 > maxIndices)
        {
            auto store = std::make_unique<vn_SoftwareMesh>();
            store->vertices.assign(size_t(vertices) * uint32_t(stride), 0);
            store->indices.assign(size_t(faces) * 3, 0);
            store->attributes.assign(faces, 0);
            softwareMesh = std::move(store);
            // The software mesh stores its indices in 32 bits whatever the counts, so the flag is
            // set even for a small vertex count.
            flags |= VN_OF_WIDE_INDICES;
        }
        else
        {
            // Either count reaching 65535 selects 32-bit indices, so a 16-bit mesh has at most
            // 65534 vertices and its highest index is 65533.
            bool wide = faces >= kWideIndexThreshold || vertices >= kWideIndexThreshold;
            DWORD options = D3DXMESH_MANAGED | (wide ? D3DXMESH_32BIT : 0);
            HRESULT hr;
            if (tangents)
            {
                // An FVF code has no bits for tangent and binormal, so this mesh has to be created
                // from a declaration.
                D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
                hr = TangentDeclaration(fvf, uint32_t(stride), declaration)
                         ? D3DXCreateMesh(faces, vertices, options, declaration, PlayerDevice(), &mesh)
                         : D3DERR_INVALIDCALL;
            }
            else
                hr = D3DXCreateMeshFVF(faces, vertices, options, fvf, PlayerDevice(), &mesh);
            // On failure the counts stay at the zeros that ReleaseGeometry left, so they never
            // promise vertices that do not exist.
            if (qk_ReportDXError(hr, "Objetcs", __LINE__)) return false;
            if (wide) flags |= VN_OF_WIDE_INDICES;
        }
    }
    else
    {
        // A matching buffer is kept with its contents; unlike the mesh branch, this one does not
        // clear it.
        if (vertexBuffer && allocatedFvf == fvf && vertexCount == vertices && faceCount == faces) return true;
        ReleaseGeometry();
        allocatedFvf = fvf;
        IDirect3DDevice9* device = PlayerDevice();
        D3DCAPS9 caps{};
        if (device) device->GetDeviceCaps(&caps);
        // MaxVertexIndex is the highest index, not a count, hence the minus one. It cannot wrap
        // here, because zero vertices returned at the top.
        if (!device || vertices - 1 > caps.MaxVertexIndex || faces > caps.MaxPrimitiveCount) return false;
        // The buffer holds the layout's stride, tangent bytes included.
        HRESULT hr = player.DeviceCreateVertexBuffer(vertices * uint32_t(stride), 0, fvf, &vertexBuffer);
        if (hr != D3D_OK || !vertexBuffer)
        {
            vertexBuffer = nullptr;
            faceCount = vertexCount = indexCount = 0;
            return false;
        }
    }
    // The counts are set last, because ReleaseGeometry zeroes them on the way here.
    faceCount = faces;
    vertexCount = vertices;
    indexCount = 3 * faces;
    return true;
}

// Zeroes vertices, indices and face attributes within the locked byte counts. Only a failed vertex
// lock makes it return false; an index or attribute lock that fails is passed over. Locks the
// caller already held are closed as well.
bool vn_Object::ClearGeometry()
{
    if (!LockVertices()) return false;
    std::memset(vertexBase, 0, lockedVertexBytes);
    // Forced, because an unforced unlock does nothing while rebuilding is set.
    UnlockVertices(true);
    // Reused indices start at 0 too, so a slot a builder skips never names a stale vertex.
    if (LockIndices())
    {
        std::memset(indices32 ? static_cast<void*>(indices32) : static_cast<void*>(indices16), 0,
                    lockedIndexBytes);
        UnlockIndices(true);
    }
    if (LockFaceAttributes())
    {
        std::memset(faceAttributes, 0, lockedAttributeBytes);
        UnlockFaceAttributes();
    }
    return true;
}

// Drops the store and the skin and zeroes the counts. The unlocks must precede the releases: they
// need the store to call, and they clear the raw pointers that would otherwise outlive it.
bool vn_Object::ReleaseGeometry()
{
    flags &= ~uint32_t(VN_OF_WIDE_INDICES);
    faceCount = vertexCount = indexCount = 0;
    if (indicesLocked) UnlockIndices(true);
    UnlockVertices(true);
    UnlockFaceAttributes();
    if (skin) skin->ReleaseResources();
    skin.reset();
    softwareMesh.reset();
    VN_SAFE_RELEASE(mesh);
    VN_SAFE_RELEASE(vertexBuffer);
    return true;
}

// Brings the object's fields into line with the D3DX mesh it holds: counts come from the mesh,
// while the format goes the other way and the mesh is cloned to fit fvf. If the clone fails, the
// old mesh stays in place with its locks closed.
bool vn_Object::SyncMeshFormat()
{
    if (!mesh) return false;
    faceCount = mesh->GetNumFaces();
    vertexCount = mesh->GetNumVertices();
    indexCount = 3 * faceCount;
    if (mesh->GetFVF() != fvf)
    {
        // The locked pointers belong to the mesh about to be replaced, so they are closed before
        // the clone is made.
        UnlockIndices(true);
        UnlockVertices(true);
        UnlockFaceAttributes();
        // The clone keeps the index width of the mesh it replaces, and the flag follows it.
        DWORD options = D3DXMESH_MANAGED | (mesh->GetOptions() & D3DXMESH_32BIT);
        ID3DXMesh* clone = nullptr;
        HRESULT hr = mesh->CloneMeshFVF(options, fvf, PlayerDevice(), &clone);
        if (qk_ReportDXError(hr, "Objetcs", __LINE__) || !clone) return false;
        VN_REPLACE(mesh, clone);
    }
    // Also runs when no clone was needed, so the flag matches the mesh in either case.
    if (mesh->GetOptions() & D3DXMESH_32BIT)
        flags |= VN_OF_WIDE_INDICES;
    else
        flags &= ~uint32_t(VN_OF_WIDE_INDICES);
    allocatedFvf = fvf;
    ComputeVertexLayout();
    return true;
}

// Moves the store instead of copying it: this object's own geometry is released and the source
// ends up empty. Passing the object itself must be refused, as the release would destroy the very
// store to be taken.
void vn_Object::TakeGeometryFrom(vn_Object* source)
{
    if (!source || source == this) return;
    // Locks are not handed over. The source closes them while it still owns the store, and this
    // object has to lock again.
    source->UnlockVertices(true);
    source->UnlockIndices(true);
    source->UnlockFaceAttributes();
    ReleaseGeometry();
    faceCount = source->faceCount;
    vertexCount = source->vertexCount;
    indexCount = source->indexCount;
    fvf = source->fvf;
    allocatedFvf = source->allocatedFvf;
    stride = source->stride;
    mesh = source->mesh;
    softwareMesh = std::move(source->softwareMesh);
    vertexBuffer = source->vertexBuffer;
    selectionAlteration = source->selectionAlteration;
    // Only the two flags that describe the store travel; the others stay as they were on this
    // object.
    flags = (flags & ~uint32_t(VN_OF_WIDE_INDICES | VN_OF_TANGENT_FRAME)) |
            (source->flags & (VN_OF_WIDE_INDICES | VN_OF_TANGENT_FRAME));
    // The store has one owner: the source keeps no pointer to it.
    source->mesh = nullptr;
    source->vertexBuffer = nullptr;
    source->faceCount = source->vertexCount = source->indexCount = 0;
    // The element offsets are not copied but derived again, which needs fvf and the tangent flag
    // from above.
    ComputeVertexLayout();
}

// Copies this object's vertexCount vertices in one block. Both objects must be locked beforehand,
// and neither may carry a tangent frame. Strides are compared, not formats, so the caller has to
// bring two objects of the same layout.
bool vn_Object::CopyVertexBytesFrom(const vn_Object* source)
{
    if (!source || !source->verticesLocked || !verticesLocked || source->stride != stride) return false;
    if ((flags | source->flags) & VN_OF_TANGENT_FRAME) return false;
    // The source holds at least as many vertices, and both stores hold what the counts say.
    uint64_t bytes = uint64_t(vertexCount) * uint32_t(stride);
    if (source->vertexCount < vertexCount || bytes > lockedVertexBytes || bytes > source->lockedVertexBytes)
        return false;
    std::memmove(vertexBase, source->vertexBase, size_t(bytes));
    return true;
}

// The counts are zeroed together with the arrays so that no count outlives its data. Clearing a
// vector keeps its capacity, so a refill can reuse the memory.
void vn_Object::FreeMeshSourceArrays()
{
    sourcePositions.clear();
    sourceNormals.clear();
    for (std::vector<D3DXVECTOR4>& set : sourceTexCoords)
        set.clear();
    sourceFaces.clear();
    sourceFaceAttributes.clear();
    sourceDiffuse.clear();
    sourceSpecular.clear();
    sourceFaceCount = sourceVertexCount = sourceTexCoordCount = sourceDiffuseCount = sourceSpecularCount = 0;
}

// ---- Locks

bool vn_Object::LockVertices()
{
    // Locks do not nest: a second call only rewinds the cursor to the first vertex, and a single
    // unlock ends the lock for all callers.
    if (verticesLocked)
    {
        vertexCursor = vertexBase;
        return true;
    }
    void* bytes = nullptr;
    uint32_t held = 0;
    if (mesh)
    {
        if (qk_ReportDXError(mesh->LockVertexBuffer(0, &bytes), "Objetcs", __LINE__)) return false;
        held = mesh->GetNumVertices() * mesh->GetNumBytesPerVertex();
    }
    else if (vertexBuffer)
    {
        if (qk_ReportDXError(vertexBuffer->Lock(0, 0, &bytes, 0), "Objetcs", __LINE__)) return false;
        D3DVERTEXBUFFER_DESC desc{};
        vertexBuffer->GetDesc(&desc);
        held = desc.Size;
    }
    else if (softwareMesh)
    {
        bytes = softwareMesh->vertices.data();
        held = uint32_t(softwareMesh->vertices.size());
    }
    else
        return false;
    vertexBase = vertexCursor = static_cast<uint8_t*>(bytes);
    // The smaller of what the store holds and what the layout claims. If a mesh of 100 vertices at
    // 32 bytes (3200) meets a layout of 36, the limit stays 3200, and vertex 89, which would start
    // at 3204, is refused.
    lockedVertexBytes = std::min<uint64_t>(held, uint64_t(vertexCount) * uint32_t(stride));
    verticesLocked = 1;
    return true;
}

// While rebuilding is set, an unforced call reports success but keeps the lock, so helpers that
// lock and unlock do not end the lock of the rebuild around them.
bool vn_Object::UnlockVertices(bool force)
{
    if (!force && rebuilding) return true;
    if (!verticesLocked || !HasStore()) return false;
    if (mesh)
        qk_ReportDXError(mesh->UnlockVertexBuffer(), "Objetcs", __LINE__);
    else if (vertexBuffer)
        qk_ReportDXError(vertexBuffer->Unlock(), "Objetcs", __LINE__);
    vertexBase = vertexCursor = nullptr;
    lockedVertexBytes = 0;
    verticesLocked = 0;
    return true;
}

// Sets exactly one of indices32 and indices16 and nulls the other; the index accessors pick the
// width by that. An object with only a vertex buffer has no indices and gets false.
bool vn_Object::LockIndices()
{
    if (indicesLocked) return true;
    if (softwareMesh)
    {
        indices32 = softwareMesh->indices.data();
        indices16 = nullptr;
        lockedIndexBytes = uint32_t(std::min<size_t>(softwareMesh->indices.size(), indexCount) * 4);
    }
    else if (mesh)
    {
        void* bytes = nullptr;
        if (qk_ReportDXError(mesh->LockIndexBuffer(0, &bytes), "Objetcs", __LINE__)) return false;
        uint32_t held = mesh->GetNumFaces() * 3;
        // Clipped to both the mesh and the object's count, so a stale indexCount cannot reach past
        // the buffer.
        uint32_t count = std::min(held, indexCount);
        if (mesh->GetOptions() & D3DXMESH_32BIT)
        {
            indices32 = static_cast<uint32_t*>(bytes);
            indices16 = nullptr;
            lockedIndexBytes = count * 4;
        }
        else
        {
            indices16 = static_cast<uint16_t*>(bytes);
            indices32 = nullptr;
            lockedIndexBytes = count * 2;
        }
    }
    else
        return false;
    indicesLocked = 1;
    return true;
}

bool vn_Object::UnlockIndices(bool force)
{
    if (!force && rebuilding) return true;
    if (!indicesLocked) return false;
    if (mesh) qk_ReportDXError(mesh->UnlockIndexBuffer(), "Objetcs", __LINE__);
    indices16 = nullptr;
    indices32 = nullptr;
    lockedIndexBytes = 0;
    indicesLocked = 0;
    return true;
}

bool vn_Object::LockFaceAttributes()
{
    if (attributesLocked) return true;
    if (mesh)
    {
        DWORD* data = nullptr;
        if (qk_ReportDXError(mesh->LockAttributeBuffer(0, &data), "Objetcs", __LINE__)) return false;
        // DWORD is an unsigned 32-bit type on Windows, so the cast changes the type and not the
        // data.
        faceAttributes = reinterpret_cast<uint32_t*>(data);
        lockedAttributeBytes = std::min(mesh->GetNumFaces(), faceCount) * 4;
    }
    else if (softwareMesh)
    {
        faceAttributes = softwareMesh->attributes.data();
        lockedAttributeBytes = uint32_t(std::min<size_t>(softwareMesh->attributes.size(), faceCount) * 4);
    }
    else
        return false;
    attributesLocked = 1;
    return true;
}

// Takes no force argument: it ends the lock even while rebuilding is set.
bool vn_Object::UnlockFaceAttributes()
{
    if (!attributesLocked || (!mesh && !softwareMesh)) return false;
    if (mesh) qk_ReportDXError(mesh->UnlockAttributeBuffer(), "Objetcs", __LINE__);
    faceAttributes = nullptr;
    lockedAttributeBytes = 0;
    attributesLocked = 0;
    return true;
}

// ---- Vertex accessors

uint8_t* vn_Object::ElementAt(uint32_t i, int offset, uint32_t bytes) const
{
    // Every indexed vertex accessor comes through here, and null means refused. With a stride of
    // 32, the normal (offset 12) of vertex 3 starts at 3 * 32 + 12 = 108 and needs 120 locked
    // bytes. The 64-bit sum keeps a large index from wrapping back into range.
    if (!verticesLocked || !vertexBase || offset < 0 || i >= vertexCount) return nullptr;
    uint64_t at = uint64_t(i) * uint32_t(stride) + uint32_t(offset);
    if (at + bytes > lockedVertexBytes) return nullptr;
    return vertexBase + at;
}

// Advances only if the whole next vertex fits. With three vertices of 32 bytes, a step from byte
// 64 would need 128 of 96, so the cursor becomes null and the cursor accessors fail until
// LockVertices rewinds it.
bool vn_Object::NextVertex()
{
    if (!verticesLocked || !vertexCursor) return false;
    uint64_t next = uint64_t(vertexCursor - vertexBase) + uint32_t(stride);
    if (stride <= 0 || next + uint32_t(stride) > lockedVertexBytes)
    {
        vertexCursor = nullptr;
        return false;
    }
    vertexCursor = vertexBase + next;
    return true;
}

namespace
{
// Copies bytes, so the address needs no alignment. The size of T has to equal the byte count given
// to ElementAt, and on failure the output is left untouched.
template <typename T> bool LoadElement(const uint8_t* at, T* out)
{
    if (!at || !out) return false;
    std::memcpy(out, at, sizeof(T));
    return true;
}
template <typename T> bool StoreElement(uint8_t* at, const T* value)
{
    if (!at || !value) return false;
    std::memcpy(at, value, sizeof(T));
    return true;
}
} // namespace

bool vn_Object::GetPositionAtCursor(D3DXVECTOR3* out) const
{
    // The offset test also guards the division below: a layout that has a position has a stride of
    // at least 12.
    if (!verticesLocked || !vertexCursor || posOffset < 0) return false;
    return LoadElement(ElementAt(uint32_t((vertexCursor - vertexBase) / stride), posOffset, 12), out);
}

bool vn_Object::SetPositionAtCursor(const D3DXVECTOR3* value)
{
    if (!verticesLocked || !vertexCursor || posOffset < 0) return false;
    return StoreElement(ElementAt(uint32_t((vertexCursor - vertexBase) / stride), posOffset, 12), value);
}

bool vn_Object::SetNormalAtCursor(const D3DXVECTOR3* value)
{
    if (!verticesLocked || !vertexCursor || normalOffset < 0) return false;
    return StoreElement(ElementAt(uint32_t((vertexCursor - vertexBase) / stride), normalOffset, 12), value);
}

bool vn_Object::GetVertexPosition(uint32_t i, D3DXVECTOR3* out) const
{
    return LoadElement(ElementAt(i, posOffset, 12), out);
}
bool vn_Object::SetVertexPosition(uint32_t i, const D3DXVECTOR3* value)
{
    return StoreElement(ElementAt(i, posOffset, 12), value);
}
bool vn_Object::GetVertexNormal(uint32_t i, D3DXVECTOR3* out) const
{
    return LoadElement(ElementAt(i, normalOffset, 12), out);
}
bool vn_Object::SetVertexNormal(uint32_t i, const D3DXVECTOR3* value)
{
    return StoreElement(ElementAt(i, normalOffset, 12), value);
}
bool vn_Object::GetVertexDiffuse(uint32_t i, D3DCOLOR* out) const
{
    return LoadElement(ElementAt(i, diffuseOffset, 4), out);
}
bool vn_Object::SetVertexDiffuse(uint32_t i, D3DCOLOR value)
{
    return StoreElement(ElementAt(i, diffuseOffset, 4), &value);
}
bool vn_Object::GetVertexSpecular(uint32_t i, D3DCOLOR* out) const
{
    return LoadElement(ElementAt(i, specularOffset, 4), out);
}
bool vn_Object::SetVertexSpecular(uint32_t i, D3DCOLOR value)
{
    return StoreElement(ElementAt(i, specularOffset, 4), &value);
}

bool vn_Object::GetVertexTexCoord(int set, uint32_t i, float* u, float* v) const
{
    if (set < 0 || set > 7) return false;
    // A one-float set has no v: it reads as 0.
    bool oneFloat = ((fvf >> (16 + 2 * set)) & 3) == D3DFVF_TEXTUREFORMAT1;
    // Sets of three or four floats are served too, but only their first two values are read.
    uint8_t* at = ElementAt(i, texOffset[set], oneFloat ? 4 : 8);
    if (!at) return false;
    if (u) std::memcpy(u, at, 4);
    if (v)
    {
        if (oneFloat)
            *v = 0.0f;
        else
            std::memcpy(v, at + 4, 4);
    }
    return true;
}

bool vn_Object::SetVertexTexCoord(int set, uint32_t i, const float* u, const float* v)
{
    if (set < 0 || set > 7) return false;
    bool oneFloat = ((fvf >> (16 + 2 * set)) & 3) == D3DFVF_TEXTUREFORMAT1;
    uint8_t* at = ElementAt(i, texOffset[set], oneFloat ? 4 : 8);
    if (!at) return false;
    if (u) std::memcpy(at, u, 4);
    // A v given for a one-float set is dropped and the call still succeeds; writing it would
    // overwrite the element that follows.
    if (v && !oneFloat) std::memcpy(at + 4, v, 4);
    return true;
}

// Weights count from 1 and follow the position directly, so weight 2 lies at byte 12 + 4 = 16.
bool vn_Object::SetVertexBlendWeight(int n, uint32_t i, float weight)
{
    uint32_t position = fvf & D3DFVF_POSITION_MASK;
    if (n < 1 || n > 5 || position < D3DFVF_XYZB1 || position > D3DFVF_XYZB5) return false;
    int weights = int((position - D3DFVF_XYZRHW) / 2);
    // With D3DFVF_LASTBETA_UBYTE4 the last slot holds packed matrix indices instead of a float;
    // such formats are refused for every n.
    if (n > weights || (fvf & D3DFVF_LASTBETA_UBYTE4)) return false;
    return StoreElement(ElementAt(i, 12 + 4 * (n - 1), 4), &weight);
}

bool vn_Object::GetScreenVertex(uint32_t i, float* x, float* y, float* z, float* rhw) const
{
    if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW) return false;
    // Asks for all 16 bytes at once, so the four values are read together or not at all.
    uint8_t* at = ElementAt(i, posOffset, 16);
    if (!at) return false;
    float values[4];
    std::memcpy(values, at, 16);
    if (x) *x = values[0];
    if (y) *y = values[1];
    if (z) *z = values[2];
    if (rhw) *rhw = values[3];
    return true;
}

bool vn_Object::SetScreenVertex(uint32_t i, float x, float y, float z, float rhw)
{
    if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW) return false;
    uint8_t* at = ElementAt(i, posOffset, 16);
    if (!at) return false;
    float values[4] = {x, y, z, rhw};
    std::memcpy(at, values, 16);
    return true;
}

// ---- Indices and attributes

bool vn_Object::ReadIndex(uint32_t n, uint32_t* out) const
{
    // The value read is not compared with vertexCount; a stale index is caught later, when
    // ElementAt refuses the vertex.
    if (!indicesLocked || n >= indexCount) return false;
    if (indices32 && uint64_t(n) * 4 + 4 <= lockedIndexBytes)
        *out = indices32[n];
    else if (indices16 && uint64_t(n) * 2 + 2 <= lockedIndexBytes)
        *out = indices16[n];
    else
        return false;
    return true;
}

int vn_Object::GetIndex(uint32_t n) const
{
    uint32_t value = 0;
    // -1 means the read failed, because no lock is held or n is out of range.
    return ReadIndex(n, &value) ? int(value) : -1;
}

bool vn_Object::SetIndex(uint32_t n, uint32_t value)
{
    // An index must name an existing vertex, so vertexCount has to be set before the indices are
    // written.
    if (!indicesLocked || n >= indexCount || value >= vertexCount) return false;
    if (indices32 && uint64_t(n) * 4 + 4 <= lockedIndexBytes)
        indices32[n] = value;
    else if (indices16 && uint64_t(n) * 2 + 2 <= lockedIndexBytes && value <= 0xFFFF)
        indices16[n] = uint16_t(value);
    else
        return false;
    return true;
}

// n counts indices, not faces. Both objects must be locked and have the same index width, as
// nothing is converted. The values are not checked against this object's vertexCount the way
// SetIndex does.
bool vn_Object::CopyIndicesFrom(const vn_Object* source, uint32_t n)
{
    if (!source || !indicesLocked || !source->indicesLocked) return false;
    if (n > indexCount || n > source->indexCount) return false;
    if (indices32 && source->indices32 &&
        uint64_t(n) * 4 <= std::min(lockedIndexBytes, source->lockedIndexBytes))
        std::memmove(indices32, source->indices32, size_t(n) * 4);
    else if (indices16 && source->indices16 &&
             uint64_t(n) * 2 <= std::min(lockedIndexBytes, source->lockedIndexBytes))
        std::memmove(indices16, source->indices16, size_t(n) * 2);
    else
        return false;
    return true;
}

bool vn_Object::GetFaceIndices(uint32_t f, uint32_t* a, uint32_t* b, uint32_t* c) const
{
    if (f >= faceCount || !a || !b || !c) return false;
    // Stops at the first failure, so a and b may already be written when false comes back.
    return ReadIndex(3 * f, a) && ReadIndex(3 * f + 1, b) && ReadIndex(3 * f + 2, c);
}

bool vn_Object::SetFaceIndices(uint32_t f, uint32_t a, uint32_t b, uint32_t c)
{
    if (f >= faceCount) return false;
    // Not all or nothing: with 10 vertices, the corners 0, 1, 10 store the first two and then
    // return false.
    return SetIndex(3 * f, a) && SetIndex(3 * f + 1, b) && SetIndex(3 * f + 2, c);
}

// Goes through the indices to the vertices, so both LockIndices and LockVertices must be in
// effect.
bool vn_Object::GetFacePositions(uint32_t f, D3DXVECTOR3* a, D3DXVECTOR3* b, D3DXVECTOR3* c) const
{
    uint32_t i0, i1, i2;
    return GetFaceIndices(f, &i0, &i1, &i2) && GetVertexPosition(i0, a) && GetVertexPosition(i1, b) &&
           GetVertexPosition(i2, c);
}

bool vn_Object::SetFaceVertexPositions(uint32_t f, const D3DXVECTOR3* a, const D3DXVECTOR3* b,
                                       const D3DXVECTOR3* c)
{
    uint32_t i0, i1, i2;
    // Writes to the vertices themselves, so every other face that shares one of these corners
    // moves with it.
    return GetFaceIndices(f, &i0, &i1, &i2) && SetVertexPosition(i0, a) && SetVertexPosition(i1, b) &&
           SetVertexPosition(i2, c);
}

bool vn_Object::GetFaceNormals(uint32_t f, D3DXVECTOR3* a, D3DXVECTOR3* b, D3DXVECTOR3* c) const
{
    uint32_t i0, i1, i2;
    return GetFaceIndices(f, &i0, &i1, &i2) && GetVertexNormal(i0, a) && GetVertexNormal(i1, b) &&
           GetVertexNormal(i2, c);
}

bool vn_Object::SetFaceNormals(uint32_t f, const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c)
{
    uint32_t i0, i1, i2;
    // As with positions, a normal set here also changes the neighbouring faces that use the same
    // vertex.
    return GetFaceIndices(f, &i0, &i1, &i2) && SetVertexNormal(i0, a) && SetVertexNormal(i1, b) &&
           SetVertexNormal(i2, c);
}

uint32_t vn_Object::GetFaceAttribute(uint32_t f) const
{
    // A refused read gives 0, which is also a valid attribute, so the caller cannot tell the two
    // apart and should hold the attribute lock.
    if (!attributesLocked || !faceAttributes || f >= faceCount || uint64_t(f) * 4 + 4 > lockedAttributeBytes)
        return 0;
    return faceAttributes[f];
}

bool vn_Object::SetFaceAttribute(uint32_t f, uint32_t value)
{
    if (!attributesLocked || !faceAttributes || f >= faceCount || uint64_t(f) * 4 + 4 > lockedAttributeBytes)
        return false;
    faceAttributes[f] = value;
    return true;
}
