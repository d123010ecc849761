// D3DX9Mesh.cpp - CPU meshes (vertices, indices, attributes) and the FVF declaration helpers.
#include "d3dx9/D3DX9Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "d3d9/VertexFormat.h"
#include "d3dx9/D3DX9Intersect.h"
#include "d3dx9/D3DX9Math.h"
#include "d3dx9/MeshInternal.h"

namespace
{
// Bytes of one declaration element type; 0 for an unknown type.
UINT ElementBytes(BYTE type)
{
    switch (type)
    {
    case D3DDECLTYPE_FLOAT1: return 4;
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N:
    case D3DDECLTYPE_FLOAT16_2: return 4;
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4: return 8;
    default: return 0;
    }
}

// Copies a declaration up to and including D3DDECL_END; false when it has no end within the
// longest declaration or an element of unknown type.
bool CopyDeclaration(const D3DVERTEXELEMENT9* declaration, std::vector<D3DVERTEXELEMENT9>& out)
{
    // Cleared first, so nothing left from earlier use remains. After a false return it may hold
    // part of a declaration and must not be used.
    out.clear();
    if (!declaration) return false;
    for (UINT i = 0; i < MAX_FVF_DECL_SIZE; ++i)
    {
        out.push_back(declaration[i]);
        // The end marker has to be tested before the type, because its own type has size 0 and
        // would be refused as unknown by the next line.
        if (declaration[i].Stream == 0xFF) return true;
        if (ElementBytes(declaration[i].Type) == 0) return false;
    }
    return false;
}

// Holds the mesh in system memory as the master copy and treats the device buffers as copies.
// Locks hand out the master bytes and set stale flags, and DrawSubset refreshes whatever is stale
// before it draws. The object is reference counted and deletes itself in Release, which is why the
// destructor is private.
class CpuMesh final : public ID3DXMesh
{
public:
    CpuMesh(IDirect3DDevice9* device, DWORD options, DWORD fvf, std::vector<D3DVERTEXELEMENT9> declaration,
            UINT stride, DWORD faces, DWORD vertices)
        : m_device(VN_ComPtr<IDirect3DDevice9>::Shared(device)), m_options(options), m_fvf(fvf),
          m_declaration(std::move(declaration)), m_stride(stride), m_faces(faces), m_vertices(vertices)
    {
        // The buffers start zeroed, so an unfilled mesh has every corner at vertex 0 and every
        // face in attribute 0. IndexSize reads m_options, which is set by now because members are
        // initialised before the body runs. A failed allocation here reaches the handler in
        // MakeMesh.
        m_vertexBytes.assign(size_t(vertices) * stride, 0);
        m_indexBytes.assign(size_t(faces) * 3 * IndexSize(), 0);
        m_attributes.assign(faces, 0);
    }

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // Uses the value the atomic decrement returned rather than reading the counter again, so
        // just one caller can see zero and delete the object.
        ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override
    {
        if (!device) return D3DERR_INVALIDCALL;
        *device = m_device.Get();
        // The caller receives its own reference and must release it. The device is not null, since
        // MakeMesh refuses a null one.
        m_device->AddRef();
        return D3D_OK;
    }
    DWORD GetFVF() override { return m_fvf; }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* declaration) override
    {
        if (!declaration) return D3DERR_INVALIDCALL;
        // The end marker is copied too. No size is passed, so the caller's array must have room
        // for the whole declaration; the callers in this file use MAX_FVF_DECL_SIZE elements.
        std::copy(m_declaration.begin(), m_declaration.end(), declaration);
        return D3D_OK;
    }
    DWORD GetNumBytesPerVertex() override { return m_stride; }
    DWORD GetNumFaces() override { return m_faces; }
    DWORD GetNumVertices() override { return m_vertices; }
    DWORD GetOptions() override { return m_options; }
    // A lock that may write marks the copy on the device stale; the unlock marks it again, since
    // the caller writes between the two.
    HRESULT LockVertexBuffer(DWORD flags, void** data) override
    {
        if (!(flags & D3DLOCK_READONLY)) m_verticesStale = true;
        return Hand(m_vertexBytes.data(), data);
    }
    HRESULT UnlockVertexBuffer() override
    {
        // Set even after a read-only lock, since the flags are not remembered. That costs one
        // extra upload at the next draw and changes no result.
        m_verticesStale = true;
        return D3D_OK;
    }
    HRESULT LockIndexBuffer(DWORD flags, void** data) override
    {
        // One flag serves both indices and attributes, because the device index buffer holds the
        // faces sorted by attribute and a change to either makes it outdated.
        if (!(flags & D3DLOCK_READONLY)) m_subsetsStale = true;
        return Hand(m_indexBytes.data(), data);
    }
    HRESULT UnlockIndexBuffer() override
    {
        m_subsetsStale = true;
        return D3D_OK;
    }
    HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) override
    {
        if (!data) return D3DERR_INVALIDCALL;
        if (!(flags & D3DLOCK_READONLY)) m_subsetsStale = true;
        *data = m_attributes.data();
        return D3D_OK;
    }
    HRESULT UnlockAttributeBuffer() override
    {
        m_subsetsStale = true;
        return D3D_OK;
    }
    HRESULT DrawSubset(DWORD attribute) override;
    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) override;
    HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                      ID3DXMesh** clone) override;
    HRESULT GenerateAdjacency(FLOAT epsilon, DWORD* adjacency) override
    {
        return vn_d3dx9::GenerateMeshAdjacency(this, epsilon, adjacency);
    }

    // n counts corners, so corner k of face f is f * 3 + k. The position is not range checked, and
    // the returned index may lie beyond the last vertex; callers test it against the vertex count.
    uint32_t IndexAt(size_t n) const
    {
        if (IndexSize() == 4)
        {
            uint32_t index = 0;
            std::memcpy(&index, &m_indexBytes[n * 4], 4);
            return index;
        }
        uint16_t narrow = 0;
        std::memcpy(&narrow, &m_indexBytes[n * 2], 2);
        return narrow;
    }
    const uint8_t* VertexBytes() const { return m_vertexBytes.data(); }
    UINT Stride() const { return m_stride; }
    HRESULT CloneInto(DWORD options, DWORD fvf, std::vector<D3DVERTEXELEMENT9> declaration,
                      IDirect3DDevice9* device, ID3DXMesh** clone);
    // The index width is derived from the option bit, so that bit and the layout of m_indexBytes
    // must change together, as they do in SwapMeshContents.
    UINT IndexSize() const { return (m_options & D3DXMESH_32BIT) ? 4 : 2; }
    const std::vector<D3DVERTEXELEMENT9>& Declaration() const { return m_declaration; }

private:
    ~CpuMesh()
    {
        // The buffers made by the device are let go before the reference to the device itself.
        ReleaseDeviceCopies();
        m_device.Reset();
    }
    // Once these are null, DrawSubset makes them again at the sizes and index width in force by
    // then.
    void ReleaseDeviceCopies()
    {
        m_vb.Reset();
        m_ib.Reset();
        m_decl.Reset();
    }
    HRESULT UploadVertices();
    HRESULT GatherSubsets();

    // The faces of one attribute, gathered into consecutive indices of the device index buffer.
    struct Subset
    {
        DWORD attribute;
        // Counted in indices, not faces: a subset that follows two faces starts at 6.
        UINT startIndex;
        UINT faces;
        UINT minVertex;
        // While GatherSubsets runs this holds the highest index plus one; its last loop turns it
        // into a count of vertices starting at minVertex.
        UINT vertexSpan;
    };

    static HRESULT Hand(void* bytes, void** data)
    {
        if (!data) return D3DERR_INVALIDCALL;
        *data = bytes;
        return D3D_OK;
    }

    // Starts at one, the reference that belongs to whoever created the mesh.
    std::atomic<ULONG> m_refs{1};
    VN_ComPtr<IDirect3DDevice9> m_device;
    DWORD m_options;
    // Zero means the layout is known by its elements alone, and DrawSubset then sets a vertex
    // declaration instead of an FVF.
    DWORD m_fvf;
    std::vector<D3DVERTEXELEMENT9> m_declaration;
    UINT m_stride;
    DWORD m_faces;
    DWORD m_vertices;
    std::vector<uint8_t> m_vertexBytes;
    std::vector<uint8_t> m_indexBytes;
    // One entry per face, in the same order as the index triples.
    std::vector<DWORD> m_attributes;
    // The device's copies, made by the first draw and refilled when the bytes changed.
    VN_ComPtr<IDirect3DVertexBuffer9> m_vb;
    VN_ComPtr<IDirect3DIndexBuffer9> m_ib;
    VN_ComPtr<IDirect3DVertexDeclaration9> m_decl;
    // Both flags start true so that the first draw fills the device copies.
    bool m_verticesStale = true;
    bool m_subsetsStale = true;
    std::vector<Subset> m_subsets; // sorted by attribute

    friend HRESULT vn_d3dx9::SwapMeshContents(ID3DXMesh*, ID3DXMesh*);
    friend HRESULT MakeMesh(DWORD, DWORD, DWORD, DWORD, std::vector<D3DVERTEXELEMENT9>, IDirect3DDevice9*,
                            CpuMesh**);
};

HRESULT MakeMesh(DWORD faces, DWORD vertices, DWORD options, DWORD fvf,
                 std::vector<D3DVERTEXELEMENT9> declaration, IDirect3DDevice9* device, CpuMesh** mesh)
{
    if (mesh) *mesh = nullptr;
    // Empty meshes are refused here, so the rest of the class can count on at least one face, one
    // vertex and a device.
    if (!mesh || !device || faces == 0 || vertices == 0) return D3DERR_INVALIDCALL;
    // A 16-bit index reaches vertex 65,535 at most.
    if (!(options & D3DXMESH_32BIT) && vertices > 0x10000) return D3DERR_INVALIDCALL;
    // Just stream 0 is measured, as the mesh has a single vertex buffer. A declaration with
    // nothing in that stream gives 0 and is refused. This must come before the declaration is
    // moved away below.
    UINT stride = D3DXGetDeclVertexSize(declaration.data(), 0);
    if (stride == 0) return D3DERR_INVALIDCALL;
    try
    {
        *mesh = new CpuMesh(device, options, fvf, std::move(declaration), stride, faces, vertices);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

HRESULT CpuMesh::CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone)
{
    // Cleared before any check, so a caller sees null after a failure.
    if (clone) *clone = nullptr;
    std::vector<D3DVERTEXELEMENT9> declaration;
    if (!clone || !device || !vn_d3d9::ElementsFromFVF(fvf, declaration)) return D3DERR_INVALIDCALL;
    return CloneInto(options, fvf, std::move(declaration), device, clone);
}

HRESULT CpuMesh::CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                           ID3DXMesh** clone)
{
    if (clone) *clone = nullptr;
    std::vector<D3DVERTEXELEMENT9> copy;
    if (!clone || !device || !CopyDeclaration(declaration, copy)) return D3DERR_INVALIDCALL;
    // A declaration that an FVF gives keeps that FVF.
    DWORD fvf = 0;
    // Just this mesh's own FVF is tried, compared byte by byte with the end marker included. A
    // layout that some other FVF could describe gets 0 and is drawn through its declaration.
    std::vector<D3DVERTEXELEMENT9> fromFvf;
    if (m_fvf && vn_d3d9::ElementsFromFVF(m_fvf, fromFvf) && fromFvf.size() == copy.size() &&
        std::equal(copy.begin(), copy.end(), fromFvf.begin(),
                   [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; }))
        fvf = m_fvf;
    return CloneInto(options, fvf, std::move(copy), device, clone);
}

HRESULT CpuMesh::CloneInto(DWORD options, DWORD fvf, std::vector<D3DVERTEXELEMENT9> declaration,
                           IDirect3DDevice9* device, ID3DXMesh** clone)
{
    CpuMesh* made = nullptr;
    // The clone has the same face and vertex counts, so MakeMesh refuses 16-bit indices for a mesh
    // of more than 65,536 vertices. It starts with the one reference that is handed to the caller.
    HRESULT hr = MakeMesh(m_faces, m_vertices, options, fvf, declaration, device, &made);
    if (hr != D3D_OK) return hr;
    // Elements of the same usage, index and type carry over.
    for (const D3DVERTEXELEMENT9& to : made->m_declaration)
    {
        if (to.Stream == 0xFF) break;
        for (const D3DVERTEXELEMENT9& from : m_declaration)
        {
            if (from.Stream == 0xFF) break;
            // Nothing is converted: an element whose type differs, or that this mesh lacks, keeps
            // the zeros the clone was built with. For a match the offsets and strides may differ,
            // so the copy goes vertex by vertex.
            if (from.Usage != to.Usage || from.UsageIndex != to.UsageIndex || from.Type != to.Type) continue;
            UINT bytes = ElementBytes(to.Type);
            for (DWORD v = 0; v < m_vertices; ++v)
                std::memcpy(&made->m_vertexBytes[size_t(v) * made->m_stride + to.Offset],
                            &m_vertexBytes[size_t(v) * m_stride + from.Offset], bytes);
            break;
        }
    }
    size_t count = size_t(m_faces) * 3;
    for (size_t i = 0; i < count; ++i)
    {
        // Each index passes through a 32-bit value, so all four pairs of widths work.
        uint32_t index = 0;
        if (IndexSize() == 4)
            std::memcpy(&index, &m_indexBytes[i * 4], 4);
        else
        {
            uint16_t narrow = 0;
            std::memcpy(&narrow, &m_indexBytes[i * 2], 2);
            index = narrow;
        }
        if (made->IndexSize() == 4)
            std::memcpy(&made->m_indexBytes[i * 4], &index, 4);
        else
        {
            // An index below the vertex count survives the narrowing, because a 16-bit clone has
            // at most 65,536 vertices.
            uint16_t narrow = uint16_t(index);
            std::memcpy(&made->m_indexBytes[i * 2], &narrow, 2);
        }
    }
    made->m_attributes = m_attributes;
    *clone = made;
    return D3D_OK;
}

HRESULT CpuMesh::UploadVertices()
{
    const UINT bytes = UINT(m_vertexBytes.size());
    // An existing buffer is reused without a size check. The vertex bytes change size just in
    // SwapMeshContents, which drops the buffer.
    if (!m_vb)
    {
        // The managed pool lets the runtime keep a system copy, so the buffer does not have to be
        // made again after a device reset.
        HRESULT hr = m_device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, m_fvf, D3DPOOL_MANAGED,
                                                  m_vb.Out(), nullptr);
        if (hr != D3D_OK) return hr;
    }
    void* data = nullptr;
    HRESULT hr = m_vb->Lock(0, 0, &data, 0);
    if (hr != D3D_OK) return hr;
    std::memcpy(data, m_vertexBytes.data(), bytes);
    m_vb->Unlock();
    // Cleared only after the copy, so a failure on the way leaves the flag set and the next draw
    // tries again.
    m_verticesStale = false;
    return D3D_OK;
}

HRESULT CpuMesh::GatherSubsets()
{
    // Emptied before anything can fail. The stale flag is still set then, so a failed run is
    // repeated rather than drawn from.
    m_subsets.clear();
    // Faces in attribute order, each attribute's faces in their own order.
    std::vector<DWORD> order;
    order.reserve(m_faces);
    for (DWORD f = 0; f < m_faces; ++f)
    {
        const size_t n = size_t(f) * 3;
        // A face with an index past the last vertex is left out of the device buffer, so the
        // device is not asked to fetch vertices that do not exist.
        if (IndexAt(n) < m_vertices && IndexAt(n + 1) < m_vertices && IndexAt(n + 2) < m_vertices)
            order.push_back(f);
    }
    // Stability keeps faces of one attribute in mesh order. Attributes 1, 0, 1, 0 give the face
    // order 1, 3, 0, 2, and so the subsets 0 at index 0 and 1 at index 6, with two faces each.
    std::stable_sort(order.begin(), order.end(),
                     [this](DWORD a, DWORD b) { return m_attributes[a] < m_attributes[b]; });
    const UINT size = IndexSize();
    // Room for at least one face is requested, so that a mesh with no usable face does not ask for
    // a buffer of zero bytes.
    const UINT bytes = UINT(std::max<size_t>(order.size(), 1) * 3 * size);
    if (m_ib)
    {
        D3DINDEXBUFFER_DESC desc{};
        m_ib->GetDesc(&desc);
        // A buffer that is large enough is kept, even if fewer faces qualify this time. Its index
        // width still fits, since a swap that may change the width releases the buffer.
        if (desc.Size < bytes)
        {
            m_ib.Reset();
        }
    }
    if (!m_ib)
    {
        HRESULT hr = m_device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY,
                                                 size == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                                 m_ib.Out(), nullptr);
        if (hr != D3D_OK) return hr;
    }
    void* data = nullptr;
    HRESULT hr = m_ib->Lock(0, 0, &data, 0);
    if (hr != D3D_OK) return hr;
    uint8_t* out = static_cast<uint8_t*>(data);
    UINT written = 0;
    for (size_t k = 0; k < order.size(); ++k)
    {
        const DWORD f = order[k];
        // The order is sorted, so a change of attribute means a new subset. minVertex starts at
        // the largest UINT so that the first corner replaces it.
        if (m_subsets.empty() || m_subsets.back().attribute != m_attributes[f])
            m_subsets.push_back({m_attributes[f], written, 0, UINT(-1), 0});
        Subset& s = m_subsets.back();
        UINT high = 0;
        for (int corner = 0; corner < 3; ++corner)
        {
            const size_t n = size_t(f) * 3 + corner;
            // The bytes are copied unconverted, since the device buffer was created with the same
            // index width as the mesh.
            std::memcpy(out + size_t(written) * size, &m_indexBytes[n * size], size);
            ++written;
            const UINT index = IndexAt(n);
            s.minVertex = std::min(s.minVertex, index);
            high = std::max(high, index);
        }
        s.vertexSpan = std::max(s.vertexSpan, high + 1);
        ++s.faces;
    }
    m_ib->Unlock();
    // Turns the end into a length once all faces are in: corners 4, 5 and 9 leave a minimum of 4
    // and an end of 10, so the span is 6 vertices.
    for (Subset& s : m_subsets)
        s.vertexSpan -= s.minVertex;
    m_subsetsStale = false;
    return D3D_OK;
}

HRESULT CpuMesh::DrawSubset(DWORD attribute)
{
    HRESULT hr = D3D_OK;
    // The vertices come first, then the subsets, and each step is skipped when its copy is
    // current. A null buffer forces the work even if the flag is clear.
    if ((m_verticesStale || !m_vb) && (hr = UploadVertices()) != D3D_OK) return hr;
    if ((m_subsetsStale || !m_ib) && (hr = GatherSubsets()) != D3D_OK) return hr;
    // The binary search works because GatherSubsets adds the subsets in ascending attribute order.
    auto found = std::lower_bound(m_subsets.begin(), m_subsets.end(), attribute,
                                  [](const Subset& s, DWORD a) { return s.attribute < a; });
    // An attribute that no usable face carries is not an error: nothing is drawn and the call
    // succeeds.
    if (found == m_subsets.end() || found->attribute != attribute) return D3D_OK;
    if (m_fvf)
        hr = m_device->SetFVF(m_fvf);
    else
    {
        // Made once and kept, because the mesh's declaration does not change after construction.
        if (!m_decl && (hr = m_device->CreateVertexDeclaration(m_declaration.data(), m_decl.Out())) != D3D_OK)
            return hr;
        hr = m_device->SetVertexDeclaration(m_decl.Get());
    }
    if (hr != D3D_OK) return hr;
    if ((hr = m_device->SetStreamSource(0, m_vb.Get(), 0, m_stride)) != D3D_OK) return hr;
    if ((hr = m_device->SetIndices(m_ib.Get())) != D3D_OK) return hr;
    // The base vertex is 0, since the indices already count from the start of the buffer. The
    // minimum and span tell the device which vertices the subset touches. Materials, textures and
    // transforms are not set here and must be in place beforehand.
    return m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, found->minVertex, found->vertexSpan,
                                          found->startIndex, found->faces);
}
} // namespace

HRESULT D3DXIntersect(ID3DXMesh* mesh, const D3DXVECTOR3* pos, const D3DXVECTOR3* dir, BOOL* hit,
                      DWORD* faceIndex, FLOAT* u, FLOAT* v, FLOAT* dist, void** allHits, DWORD* countOfHits)
{
    // This function reports the nearest hit alone, so allHits stays null and countOfHits ends as 0
    // or 1.
    if (allHits) *allHits = nullptr;
    if (countOfHits) *countOfHits = 0;
    if (!mesh || !pos || !dir || !hit) return D3DERR_INVALIDCALL;
    *hit = FALSE;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (mesh->GetDeclaration(declaration) != D3D_OK) return D3DERR_INVALIDCALL;
    const D3DVERTEXELEMENT9* position = nullptr;
    for (UINT i = 0; i < MAX_FVF_DECL_SIZE && declaration[i].Stream != 0xFF; ++i)
        if (declaration[i].Stream == 0 && declaration[i].Usage == D3DDECLUSAGE_POSITION &&
            declaration[i].UsageIndex == 0)
        {
            position = &declaration[i];
            break;
        }
    // Positions are three floats (pre-transformed ones carry a fourth, not used here).
    if (!position || (position->Type != D3DDECLTYPE_FLOAT3 && position->Type != D3DDECLTYPE_FLOAT4))
        return D3DERR_INVALIDCALL;
    // The cast is not checked at run time, so the mesh must have been created by the functions
    // here.
    auto* cpu = static_cast<CpuMesh*>(mesh);
    const DWORD vertices = mesh->GetNumVertices();
    const DWORD faces = mesh->GetNumFaces();
    const UINT stride = cpu->Stride();
    // Reads the master bytes directly instead of locking, so no stale flag is set and a pick costs
    // no new upload at the next draw.
    const uint8_t* bytes = cpu->VertexBytes();
    auto at = [&](uint32_t i)
    {
        D3DXVECTOR3 p;
        // Copies three floats whatever the type, so the fourth of a FLOAT4 position is ignored.
        std::memcpy(&p, bytes + size_t(i) * stride + position->Offset, 12);
        return p;
    };
    float best = 0.0f, bestU = 0.0f, bestV = 0.0f;
    DWORD bestFace = 0;
    for (DWORD f = 0; f < faces; ++f)
    {
        const size_t n = size_t(f) * 3;
        const uint32_t a = cpu->IndexAt(n), b = cpu->IndexAt(n + 1), c = cpu->IndexAt(n + 2);
        // Skips the same faces that GatherSubsets leaves out, so a face that is not drawn cannot
        // be hit.
        if (a >= vertices || b >= vertices || c >= vertices) continue;
        const D3DXVECTOR3 p0 = at(a), p1 = at(b), p2 = at(c);
        float fu = 0.0f, fv = 0.0f, fd = 0.0f;
        if (!D3DXIntersectTri(&p0, &p1, &p2, pos, dir, &fu, &fv, &fd)) continue;
        // The first hit is taken whatever its distance, as best means nothing until then. At equal
        // distance the earlier face stays.
        if (*hit && fd >= best) continue;
        *hit = TRUE;
        best = fd;
        bestU = fu;
        bestV = fv;
        bestFace = f;
    }
    // On a miss the call still succeeds, and faceIndex, u, v and dist keep what the caller had in
    // them, so hit must be checked first.
    if (*hit)
    {
        if (faceIndex) *faceIndex = bestFace;
        if (u) *u = bestU;
        if (v) *v = bestV;
        if (dist) *dist = best;
        if (countOfHits) *countOfHits = 1;
    }
    return D3D_OK;
}

UINT vn_d3dx9::DeclTypeBytes(BYTE type)
{
    // Opens the size table of the unnamed namespace to other files; 0 still stands for an unknown
    // type.
    return ElementBytes(type);
}

HRESULT vn_d3dx9::SwapMeshContents(ID3DXMesh* target, ID3DXMesh* source)
{
    auto* to = dynamic_cast<CpuMesh*>(target);
    auto* from = dynamic_cast<CpuMesh*>(source);
    // The dynamic casts give null for a null pointer or another mesh class, and both are refused.
    // Strides must match because stride, declaration and FVF stay where they are; the elements
    // should therefore have the same layout in both meshes.
    if (!to || !from || to->m_stride != from->m_stride) return D3DERR_INVALIDCALL;
    std::swap(to->m_faces, from->m_faces);
    std::swap(to->m_vertices, from->m_vertices);
    std::swap(to->m_vertexBytes, from->m_vertexBytes);
    std::swap(to->m_indexBytes, from->m_indexBytes);
    std::swap(to->m_attributes, from->m_attributes);
    const DWORD wide = D3DXMESH_32BIT;
    // Both bits are read before either option word is written. The index width moves with the
    // index bytes, while the other options stay with their mesh: a 16-bit target that receives
    // 32-bit indices becomes a 32-bit mesh.
    const DWORD toWide = to->m_options & wide, fromWide = from->m_options & wide;
    to->m_options = (to->m_options & ~wide) | fromWide;
    from->m_options = (from->m_options & ~wide) | toWide;
    // The device copies have the old sizes and index width: both are made again at the next draw.
    to->ReleaseDeviceCopies();
    from->ReleaseDeviceCopies();
    to->m_verticesStale = to->m_subsetsStale = from->m_verticesStale = from->m_subsetsStale = true;
    return D3D_OK;
}

UINT D3DXGetFVFVertexSize(DWORD fvf)
{
    return vn_d3d9::FVFVertexSize(fvf);
}

HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE])
{
    std::vector<D3DVERTEXELEMENT9> elements;
    // The count is checked before copying, so the fixed-size array cannot be overrun.
    if (!declaration || !vn_d3d9::ElementsFromFVF(fvf, elements) || elements.size() > MAX_FVF_DECL_SIZE)
        return D3DERR_INVALIDCALL;
    std::copy(elements.begin(), elements.end(), declaration);
    return D3D_OK;
}

UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* declaration, DWORD stream)
{
    if (!declaration) return 0;
    UINT size = 0;
    // Takes the furthest end of an element rather than a sum, so order does not matter and gaps
    // before the last element count. A FLOAT3 at 0 and a FLOAT2 at 16 give 24, not 20.
    for (UINT i = 0; i < MAX_FVF_DECL_SIZE && declaration[i].Stream != 0xFF; ++i)
        if (declaration[i].Stream == stream)
            size = std::max<UINT>(size, declaration[i].Offset + ElementBytes(declaration[i].Type));
    return size;
}

HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh)
{
    if (mesh) *mesh = nullptr;
    std::vector<D3DVERTEXELEMENT9> declaration;
    if (!vn_d3d9::ElementsFromFVF(fvf, declaration)) return D3DERR_INVALIDCALL;
    CpuMesh* made = nullptr;
    // The FVF is passed along with its elements so that DrawSubset can use SetFVF.
    HRESULT hr = MakeMesh(faces, vertices, options, fvf, std::move(declaration), device, &made);
    if (mesh) *mesh = made;
    return hr;
}

HRESULT D3DXCreateMesh(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, ID3DXMesh** mesh)
{
    if (mesh) *mesh = nullptr;
    std::vector<D3DVERTEXELEMENT9> copy;
    if (!CopyDeclaration(declaration, copy)) return D3DERR_INVALIDCALL;
    CpuMesh* made = nullptr;
    // An FVF of 0 marks the mesh as described by its declaration.
    HRESULT hr = MakeMesh(faces, vertices, options, 0, std::move(copy), device, &made);
    if (mesh) *mesh = made;
    return hr;
}

namespace
{
// The first stream-0 element of a usage and index, or null.
const D3DVERTEXELEMENT9* FindElement(const D3DVERTEXELEMENT9* declaration, BYTE usage, BYTE index)
{
    // The result points into the caller's array and lives as long as that array does. The caller
    // still has to check the element's type.
    for (UINT i = 0; i < MAX_FVF_DECL_SIZE && declaration[i].Stream != 0xFF; ++i)
        if (declaration[i].Stream == 0 && declaration[i].Usage == usage && declaration[i].UsageIndex == index)
            return &declaration[i];
    return nullptr;
}

D3DXVECTOR3 LoadVector(const uint8_t* vertex, const D3DVERTEXELEMENT9* element)
{
    // A missing element gives the zero vector, which D3DXComputeTangent treats as having no
    // direction. A present one must hold at least three floats.
    D3DXVECTOR3 v(0, 0, 0);
    if (element) std::memcpy(&v, vertex + element->Offset, 12);
    return v;
}

// Any unit vector perpendicular to n (n of unit length).
D3DXVECTOR3 Perpendicular(const D3DXVECTOR3& n)
{
    // Starts from an axis well away from n, so that removing the part along n leaves enough length
    // to normalise. For n = (1, 0, 0) it picks Y; when |n.x| is just under 0.9, about 0.44 of the
    // X axis remains.
    D3DXVECTOR3 axis = std::fabs(n.x) < 0.9f ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 1, 0);
    D3DXVECTOR3 t = axis - n * D3DXVec3Dot(&axis, &n);
    D3DXVec3Normalize(&t, &t);
    return t;
}

// Length below which a summed frame vector counts as none.
constexpr float kNoDirection = 1e-12f;
} // namespace

// Works in two passes: faces add their texture directions to their corners, then each vertex's
// sums are made perpendicular to its normal and written into the mesh. Vertices are not split, and
// the last two arguments are unused.
HRESULT D3DXComputeTangent(ID3DXMesh* mesh, DWORD texStage, DWORD tangentIndex, DWORD binormalIndex, DWORD,
                           const DWORD*)
{
    // The limits also keep the BYTE casts below from cutting off high bits.
    if (!mesh || texStage > 7 || tangentIndex > 0xFF || binormalIndex > 0xFF) return D3DERR_INVALIDCALL;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (mesh->GetDeclaration(declaration) != D3D_OK) return D3DERR_INVALIDCALL;
    const D3DVERTEXELEMENT9* position = FindElement(declaration, D3DDECLUSAGE_POSITION, 0);
    const D3DVERTEXELEMENT9* normal = FindElement(declaration, D3DDECLUSAGE_NORMAL, 0);
    const D3DVERTEXELEMENT9* coords = FindElement(declaration, D3DDECLUSAGE_TEXCOORD, BYTE(texStage));
    const D3DVERTEXELEMENT9* tangent = FindElement(declaration, D3DDECLUSAGE_TANGENT, BYTE(tangentIndex));
    const D3DVERTEXELEMENT9* binormal = FindElement(declaration, D3DDECLUSAGE_BINORMAL, BYTE(binormalIndex));
    auto isFloat3 = [](const D3DVERTEXELEMENT9* e) { return e && e->Type == D3DDECLTYPE_FLOAT3; };
    if (!isFloat3(position) || !isFloat3(tangent) || !coords ||
        (coords->Type != D3DDECLTYPE_FLOAT2 && coords->Type != D3DDECLTYPE_FLOAT3 &&
         coords->Type != D3DDECLTYPE_FLOAT4))
        return D3DERR_INVALIDCALL;
    // Normal and binormal are optional, and one of another type is treated as absent. The tangent
    // is then not bent to the normal, or no binormal is written.
    if (normal && !isFloat3(normal)) normal = nullptr;
    if (binormal && !isFloat3(binormal)) binormal = nullptr;

    const DWORD vertices = mesh->GetNumVertices();
    const DWORD faces = mesh->GetNumFaces();
    const DWORD stride = mesh->GetNumBytesPerVertex();
    const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    void* vertexData = nullptr;
    void* indexData = nullptr;
    // Locked without the read-only flag, which marks the vertices stale, so the next draw uploads
    // the new tangents.
    if (mesh->LockVertexBuffer(0, &vertexData) != D3D_OK) return D3DERR_INVALIDCALL;
    if (mesh->LockIndexBuffer(0, &indexData) != D3D_OK)
    {
        // The vertex lock is already held at this point and has to be given back before leaving.
        mesh->UnlockVertexBuffer();
        return D3DERR_INVALIDCALL;
    }
    uint8_t* bytes = static_cast<uint8_t*>(vertexData);
    // The sums are kept outside the mesh because a vertex is finished only after every face that
    // shares it has been added.
    std::vector<D3DXVECTOR3> tangents(vertices, D3DXVECTOR3(0, 0, 0));
    std::vector<D3DXVECTOR3> binormals(vertices, D3DXVECTOR3(0, 0, 0));
    auto indexAt = [&](size_t n) -> DWORD
    {
        if (wide) return static_cast<const uint32_t*>(indexData)[n];
        return static_cast<const uint16_t*>(indexData)[n];
    };
    auto uvOf = [&](DWORD v)
    {
        float uv[2];
        std::memcpy(uv, bytes + size_t(v) * stride + coords->Offset, 8);
        return D3DXVECTOR2(uv[0], uv[1]);
    };
    for (DWORD f = 0; f < faces; ++f)
    {
        DWORD i[3] = {indexAt(size_t(f) * 3), indexAt(size_t(f) * 3 + 1), indexAt(size_t(f) * 3 + 2)};
        if (i[0] >= vertices || i[1] >= vertices || i[2] >= vertices) continue;
        D3DXVECTOR3 p0 = LoadVector(bytes + size_t(i[0]) * stride, position);
        D3DXVECTOR3 e1 = LoadVector(bytes + size_t(i[1]) * stride, position) - p0;
        D3DXVECTOR3 e2 = LoadVector(bytes + size_t(i[2]) * stride, position) - p0;
        D3DXVECTOR2 t0 = uvOf(i[0]);
        D3DXVECTOR2 d1 = uvOf(i[1]) - t0;
        D3DXVECTOR2 d2 = uvOf(i[2]) - t0;
        // Twice the signed area of the triangle in texture space. Near zero the coordinates give
        // no direction and the divisions below would blow up, so the face adds nothing.
        float area = d1.x * d2.y - d2.x * d1.y;
        if (std::fabs(area) < kNoDirection) continue;
        // Solves e1 = t * d1.x + b * d1.y and e2 = t * d2.x + b * d2.y for t and b. With d1 = (1,
        // 0) and d2 = (0, 2) the area is 2, t is e1 and b is half of e2.
        D3DXVECTOR3 t = (e1 * d2.y - e2 * d1.y) / area;
        D3DXVECTOR3 b = (e2 * d1.x - e1 * d2.x) / area;
        // Each face adds its unit directions, so a large face does not drown its neighbours.
        if (D3DXVec3LengthSq(&t) > kNoDirection) D3DXVec3Normalize(&t, &t);
        if (D3DXVec3LengthSq(&b) > kNoDirection) D3DXVec3Normalize(&b, &b);
        for (DWORD v : i)
        {
            tangents[v] += t;
            binormals[v] += b;
        }
    }
    for (DWORD v = 0; v < vertices; ++v)
    {
        uint8_t* vertex = bytes + size_t(v) * stride;
        D3DXVECTOR3 n = LoadVector(vertex, normal);
        // A zero-length normal counts as none, which avoids normalising it. The unit copy is used
        // for the arithmetic, and the stored normal is not changed.
        const bool hasNormal = normal && D3DXVec3LengthSq(&n) > kNoDirection;
        if (hasNormal) D3DXVec3Normalize(&n, &n);
        D3DXVECTOR3 t = tangents[v];
        // Removes the part along the normal, so the tangent lies in the surface at this vertex.
        if (hasNormal) t -= n * D3DXVec3Dot(&n, &t);
        // The squared length is compared, so the limit is a length of about 1e-6. Vertices of no
        // usable face, and those whose directions cancel out, take the fallback and still receive
        // a unit tangent.
        if (D3DXVec3LengthSq(&t) > kNoDirection)
            D3DXVec3Normalize(&t, &t);
        else
            t = hasNormal ? Perpendicular(n) : D3DXVECTOR3(1, 0, 0);
        std::memcpy(vertex + tangent->Offset, &t, 12);
        if (!binormal) continue;
        D3DXVECTOR3 b = binormals[v];
        if (hasNormal) b -= n * D3DXVec3Dot(&n, &b);
        // Uses the finished unit tangent, so this has to come after it. The binormal starts from
        // its own sum, not from a cross product, so mirrored texture coordinates keep their
        // direction.
        b -= t * D3DXVec3Dot(&t, &b);
        if (D3DXVec3LengthSq(&b) > kNoDirection)
            D3DXVec3Normalize(&b, &b);
        else if (hasNormal)
            D3DXVec3Cross(&b, &n, &t);
        else
            b = D3DXVECTOR3(0, 1, 0);
        std::memcpy(vertex + binormal->Offset, &b, 12);
    }
    mesh->UnlockIndexBuffer();
    mesh->UnlockVertexBuffer();
    return D3D_OK;
}
