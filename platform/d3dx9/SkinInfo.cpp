// SkinInfo.cpp - skin information and its conversion into a non-indexed blended mesh.
#include "d3dx9/SkinInfo.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <cstring>
#include <new>
#include <vector>

#include "d3d9/VertexFormat.h"
#include "d3dx9/MeshInternal.h"
#include "win32/Debug.h"

namespace
{
// One bone's pull on a vertex. FacePalettes uses the same type for a bone's weight summed over a
// face's corners.
struct Influence
{
    DWORD bone;
    float weight;
};

// Elements of the blended layout: the source's, its blend weights and indices dropped, the
// position a float3 followed by weights floats of blend weight.
std::vector<D3DVERTEXELEMENT9> BlendedDeclaration(const std::vector<D3DVERTEXELEMENT9>& source, UINT weights)
{
    std::vector<D3DVERTEXELEMENT9> out;
    // Offsets are counted afresh, since elements are dropped and inserted. A float3 position, one
    // weight and a normal at 0, 12 and 16 become, for two weights, position at 0, weights at 12
    // and normal at 20.
    WORD offset = 0;
    for (const D3DVERTEXELEMENT9& e : source)
    {
        if (e.Stream != 0 || e.Usage == D3DDECLUSAGE_BLENDWEIGHT || e.Usage == D3DDECLUSAGE_BLENDINDICES)
            continue;
        D3DVERTEXELEMENT9 copy = e;
        copy.Offset = offset;
        out.push_back(copy);
        offset = WORD(offset + vn_d3dx9::DeclTypeBytes(e.Type));
        if (e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0 && weights > 0)
        {
            // The float types are consecutive, so two weights give FLOAT2, which takes 8 bytes.
            // The weights follow the position directly, as they do in a vertex described by an
            // FVF.
            out.push_back(D3DVERTEXELEMENT9{0, offset, BYTE(D3DDECLTYPE_FLOAT1 + weights - 1),
                                            D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 0});
            offset = WORD(offset + weights * 4);
        }
    }
    // An end marker in the source has stream 0xFF and is skipped by the stream test above, so the
    // new list needs its own.
    out.push_back(D3DDECL_END());
    return out;
}

// The FVF of the blended layout when the source has one: its position part replaced.
DWORD BlendedFVF(DWORD sourceFvf, UINT weights)
{
    // Zero means the source has no FVF; ConvertToBlendedMesh then creates the mesh from the
    // declaration instead.
    if (sourceFvf == 0) return 0;
    const DWORD rest =
        sourceFvf & ~DWORD(D3DFVF_POSITION_MASK | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR);
    // Indexed by the number of stored weights: 0 gives a plain position, 2 gives XYZB2. The
    // last-beta flags are cleared above because the blended vertices carry no bone indices.
    static constexpr DWORD kPositions[4] = {D3DFVF_XYZ, D3DFVF_XYZB1, D3DFVF_XYZB2, D3DFVF_XYZB3};
    return rest | kPositions[std::min<UINT>(weights, 3)];
}

// Looks at stream 0 only and returns null when there is no such element. The result points into
// the vector, so it is valid only while that vector is unchanged.
const D3DVERTEXELEMENT9* FindElement(const std::vector<D3DVERTEXELEMENT9>& elements, BYTE usage, BYTE index)
{
    for (const D3DVERTEXELEMENT9& e : elements)
        if (e.Stream == 0 && e.Usage == usage && e.UsageIndex == index) return &e;
    return nullptr;
}

// A zero-filled, reference-counted block of bytes. It starts with one reference that belongs to
// its creator, and the private destructor leaves Release as the way to end it.
class VectorBuffer final : public ID3DXBuffer
{
public:
    explicit VectorBuffer(size_t size) : m_bytes(size, 0) {}
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The new count is kept in a local because m_refs no longer exists once the object has
        // deleted itself.
        ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    void* GetBufferPointer() override { return m_bytes.data(); }
    DWORD GetBufferSize() override { return DWORD(m_bytes.size()); }

private:
    ~VectorBuffer() = default;
    std::atomic<ULONG> m_refs{1};
    std::vector<uint8_t> m_bytes;
};

// Holds a list of vertices and weights for each bone. The setters only store these lists;
// ConvertToBlendedMesh turns them round into influences per vertex and builds a new mesh from
// them.
class SkinInfo final : public ID3DXSkinInfo
{
public:
    SkinInfo(DWORD vertices, std::vector<D3DVERTEXELEMENT9> declaration, DWORD bones)
        : m_vertices(vertices), m_declaration(std::move(declaration)), m_bones(bones)
    {
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    HRESULT SetBoneInfluence(DWORD bone, DWORD count, const DWORD* vertices, const FLOAT* weights) override
    {
        // A count of 0 is allowed with null arrays and empties the bone's list. Vertex numbers are
        // not checked here; InfluencesPerVertex drops those past the mesh being converted.
        if (bone >= m_bones.size() || (count > 0 && (!vertices || !weights))) return D3DERR_INVALIDCALL;
        try
        {
            // The bone's earlier list is replaced, not added to.
            m_bones[bone].vertices.assign(vertices, vertices + count);
            m_bones[bone].weights.assign(weights, weights + count);
        }
        catch (const std::bad_alloc&)
        {
            return E_OUTOFMEMORY;
        }
        return D3D_OK;
    }
    DWORD GetNumBoneInfluences(DWORD bone) override
    {
        return bone < m_bones.size() ? DWORD(m_bones[bone].vertices.size()) : 0;
    }
    HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, FLOAT* weights) override
    {
        // No size is passed in, so both arrays must have room for GetNumBoneInfluences(bone)
        // entries.
        if (bone >= m_bones.size() || !vertices || !weights) return D3DERR_INVALIDCALL;
        const BoneList& list = m_bones[bone];
        std::copy(list.vertices.begin(), list.vertices.end(), vertices);
        std::copy(list.weights.begin(), list.weights.end(), weights);
        return D3D_OK;
    }
    DWORD GetNumBones() override { return DWORD(m_bones.size()); }
    DWORD GetNumVertices() override { return m_vertices; }
    HRESULT ConvertToBlendedMesh(ID3DXMesh* meshIn, DWORD options, const DWORD* adjacencyIn,
                                 DWORD* adjacencyOut, DWORD* faceRemap, ID3DXBuffer** vertexRemap,
                                 DWORD* maxFaceInfluences, DWORD* numBoneCombinations,
                                 ID3DXBuffer** boneCombinationTable, ID3DXMesh** meshOut) override;

private:
    ~SkinInfo() = default;
    // Each vertex's bones and weights as set; influences on vertices past the mesh are left out.
    std::vector<std::vector<Influence>> InfluencesPerVertex(DWORD vertexCount) const;
    // Two parallel arrays: weights[n] belongs to vertices[n].
    struct BoneList
    {
        std::vector<DWORD> vertices;
        std::vector<float> weights;
    };
    std::atomic<ULONG> m_refs{1};
    // Only reported back by GetNumVertices; the conversion goes by the vertex count of the mesh it
    // is given.
    DWORD m_vertices;
    std::vector<D3DVERTEXELEMENT9> m_declaration;
    // Indexed by bone number, with its size fixed at construction.
    std::vector<BoneList> m_bones;
};

// A combination while it is gathered: its attribute, palette (bone ids ascending) and faces.
struct Gathered
{
    DWORD attribute;
    // Must stay sorted and without repeats, because GatherCombinations merges palettes with
    // std::set_union. A bone's position here is also its weight slot in the vertices and its place
    // in BoneId.
    std::vector<DWORD> palette;
    std::vector<DWORD> faces;
};

// Each face's palette: the bones of its corners, the heaviest kD3DXMaxPaletteBones when there are
// more; widest is the largest palette (at least 1).
std::vector<std::vector<DWORD>> FacePalettes(const vn_d3dx9::MeshArrays& in,
                                             const std::vector<std::vector<Influence>>& perVertex,
                                             DWORD& widest)
{
    bool truncated = false;
    std::vector<std::vector<DWORD>> facePalettes(in.faceCount);
    // Starts at 1 even if no bone moves anything: the caller stores widest - 1 weights, which
    // would wrap round from 0.
    widest = 1;
    for (DWORD f = 0; f < in.faceCount; ++f)
    {
        // One entry per bone touching the face. A bone with 0.5 at one corner and 0.25 at another
        // counts as 0.75 when the heaviest are chosen.
        std::vector<Influence> sum;
        for (int c = 0; c < 3; ++c)
        {
            const uint32_t v = in.Index(size_t(f) * 3 + size_t(c));
            // A corner past the vertices adds no bones, so a face's palette can be empty.
            if (v >= in.vertexCount) continue;
            for (const Influence& i : perVertex[v])
            {
                auto at = std::find_if(sum.begin(), sum.end(),
                                       [&](const Influence& s) { return s.bone == i.bone; });
                if (at == sum.end())
                    sum.push_back(i);
                else
                    at->weight += i.weight;
            }
        }
        if (sum.size() > kD3DXMaxPaletteBones)
        {
            truncated = true;
            // The stable sort lets bones of equal weight keep the order in which they were met, so
            // the cut gives the same result each time.
            std::stable_sort(sum.begin(), sum.end(),
                             [](const Influence& a, const Influence& b) { return a.weight > b.weight; });
            sum.resize(kD3DXMaxPaletteBones);
        }
        std::vector<DWORD>& palette = facePalettes[f];
        for (const Influence& i : sum)
            palette.push_back(i.bone);
        // Back to ascending bone ids, whether or not the cut above reordered the list by weight.
        std::sort(palette.begin(), palette.end());
        widest = std::max<DWORD>(widest, DWORD(palette.size()));
    }
    if (truncated)
        pl_LogOnce("d3dx9.skin.palette",
                   "D3DX: a face moved by more than %u bones keeps its %u heaviest, renormalised",
                   unsigned(kD3DXMaxPaletteBones), unsigned(kD3DXMaxPaletteBones));
    return facePalettes;
}

// Greedy: each face joins the first combination that can take it, or starts a new one. With widest
// 4, palettes {1,2} and {2,5,7} merge into {1,2,5,7}; a face with bone 3 would make five and has
// to go elsewhere.
std::vector<Gathered> GatherCombinations(const vn_d3dx9::MeshArrays& in,
                                         const std::vector<std::vector<DWORD>>& facePalettes, DWORD widest)
{
    // Faces share a combination of their attribute while the union of their bones fits the
    // widest palette: fewer combinations, fewer draws. The last combination a face joined is
    // tried first (neighbouring faces share bones).
    std::vector<Gathered> gathered;
    size_t last = 0;
    // Each call of fits that gets past the attribute test leaves its union here. The search stops
    // at the first success, so merged is the right new palette for the chosen combination below.
    std::vector<DWORD> merged;
    for (DWORD f = 0; f < in.faceCount; ++f)
    {
        const std::vector<DWORD>& palette = facePalettes[f];
        auto fits = [&](const Gathered& g)
        {
            // Faces of different attributes are kept apart, since a combination records a single
            // AttribId.
            if (g.attribute != in.attributes[f]) return false;
            merged.clear();
            std::set_union(g.palette.begin(), g.palette.end(), palette.begin(), palette.end(),
                           std::back_inserter(merged));
            return merged.size() <= widest;
        };
        // The size of the list stands for no combination found. A new one then gets this very
        // index, so the face can be added the same way in both cases.
        size_t chosen = gathered.size();
        if (!gathered.empty() && fits(gathered[last]))
            chosen = last;
        else
            for (size_t c = 0; c < gathered.size(); ++c)
                if (fits(gathered[c]))
                {
                    chosen = c;
                    break;
                }
        if (chosen == gathered.size())
            gathered.push_back(Gathered{in.attributes[f], palette, {}});
        else
            gathered[chosen].palette = merged;
        gathered[chosen].faces.push_back(f);
        last = chosen;
    }
    // Combinations by attribute, then in order of their first face.
    std::stable_sort(gathered.begin(), gathered.end(),
                     [](const Gathered& a, const Gathered& b) { return a.attribute < b.attribute; });
    // From here on a combination is known by its position in this sorted list: the layout, the
    // table and the new mesh's attributes all use that number.
    return gathered;
}

// The blended mesh's vertices: one per (combination, source vertex), consecutive per combination,
// and the faces in combination order over them.
struct BlendedLayout
{
    std::vector<DWORD> sourceOf, comboOf;         // per new vertex
    std::vector<DWORD> newIndices;                // per corner, faces in combination order
    std::vector<DWORD> faceSource;                // per new face
    std::vector<DWORD> firstVertex, vertexCounts; // per combination
};

// A source vertex used by several combinations is copied once for each, because its weights depend
// on the palette. Within a combination its corners share one copy.
BlendedLayout LayOutVertices(const vn_d3dx9::MeshArrays& in, const std::vector<Gathered>& gathered)
{
    BlendedLayout l;
    std::vector<DWORD>& sourceOf = l.sourceOf;
    std::vector<DWORD>& comboOf = l.comboOf;
    std::vector<DWORD>& newIndices = l.newIndices;
    std::vector<DWORD>& faceSource = l.faceSource;
    std::vector<DWORD>& firstVertex = l.firstVertex;
    std::vector<DWORD>& vertexCounts = l.vertexCounts;
    newIndices.assign(size_t(in.faceCount) * 3, 0);
    firstVertex.resize(gathered.size()), vertexCounts.resize(gathered.size());
    // The latest new number of each source vertex; D3DX_NO_BONE serves here as the mark for not
    // copied yet.
    std::vector<DWORD> seen(in.vertexCount, D3DX_NO_BONE);
    for (size_t c = 0; c < gathered.size(); ++c)
    {
        // New vertices are only appended, so all those of combination c are numbered from here up.
        firstVertex[c] = DWORD(sourceOf.size());
        for (DWORD f : gathered[c].faces)
        {
            for (int k = 0; k < 3; ++k)
            {
                uint32_t v = in.Index(size_t(f) * 3 + size_t(k));
                if (v >= in.vertexCount) v = 0; // the draw leaves such faces out; keep the index valid
                // A number below firstVertex[c] belongs to an earlier combination's copy. If
                // combination 0 took 0 to 4, a vertex remembered as 3 gets a new copy in
                // combination 1, whose numbers begin at 5. This saves clearing seen for every
                // combination.
                if (seen[v] == D3DX_NO_BONE || seen[v] < firstVertex[c])
                {
                    seen[v] = DWORD(sourceOf.size());
                    sourceOf.push_back(v);
                    comboOf.push_back(DWORD(c));
                }
                // faceSource grows only after the three corners, so its size is the number of the
                // new face being written.
                newIndices[faceSource.size() * 3 + size_t(k)] = seen[v];
            }
            faceSource.push_back(f);
        }
        vertexCounts[c] = DWORD(sourceOf.size()) - firstVertex[c];
    }
    return l;
}

// Vertex bytes: each element the source has, copied; then the weights over the combination's
// palette.
void WriteBlendedVertices(const vn_d3dx9::MeshArrays& in, vn_d3dx9::MeshArrays& out,
                          const BlendedLayout& layout, const std::vector<Gathered>& gathered,
                          const std::vector<std::vector<Influence>>& perVertex, UINT weights)
{
    const std::vector<DWORD>& sourceOf = layout.sourceOf;
    const std::vector<DWORD>& comboOf = layout.comboOf;
    // Null when the widest palette is one bone; no weights are stored then, and the loop moves on
    // after copying the elements.
    const D3DVERTEXELEMENT9* weightElement = FindElement(out.declaration, D3DDECLUSAGE_BLENDWEIGHT, 0);
    for (size_t n = 0; n < sourceOf.size(); ++n)
    {
        const uint8_t* from = in.vertices + size_t(sourceOf[n]) * in.stride;
        uint8_t* to = out.vertices + n * out.stride;
        for (const D3DVERTEXELEMENT9& e : out.declaration)
        {
            if (e.Usage == D3DDECLUSAGE_BLENDWEIGHT) continue;
            // Elements are matched by usage because their offsets differ between the layouts. One
            // that is missing from the source or has another type there is not written.
            const D3DVERTEXELEMENT9* src = FindElement(in.declaration, e.Usage, e.UsageIndex);
            if (src && src->Type == e.Type)
                std::memcpy(to + e.Offset, from + src->Offset, vn_d3dx9::DeclTypeBytes(e.Type));
        }
        if (!weightElement) continue;
        const std::vector<DWORD>& palette = gathered[comboOf[n]].palette;
        float w[kD3DXMaxPaletteBones] = {};
        float total = 0.0f;
        // Weights go to the slot of their bone in the palette. A bone listed twice for the vertex
        // is added up, and one cut from the palette finds no slot.
        for (size_t slot = 0; slot < palette.size(); ++slot)
            for (const Influence& i : perVertex[sourceOf[n]])
                if (i.bone == palette[slot]) w[slot] += i.weight;
        for (float x : w)
            total += x;
        // Makes the kept weights add up to 1 again: 0.5 and 0.3, left after a 0.2 was cut, become
        // 0.625 and 0.375.
        if (total > 0.0f)
            for (float& x : w)
                x /= total;
        else
            w[0] = 1.0f; // no bone of the palette moves it: it follows the first
        // Only the first widest - 1 weights are stored. Vertex blending takes the last as 1 minus
        // the others, which is why they had to be normalised first.
        std::memcpy(to + weightElement->Offset, w, size_t(weights) * 4);
    }
}

// The combination table: records, then the palettes, in one buffer.
VectorBuffer* MakeCombinationTable(const std::vector<Gathered>& gathered, const BlendedLayout& layout,
                                   DWORD widest)
{
    const std::vector<DWORD>& firstVertex = layout.firstVertex;
    const std::vector<DWORD>& vertexCounts = layout.vertexCounts;
    const size_t records = gathered.size() * sizeof(D3DXBONECOMBINATION);
    // One record per combination, then widest ids for each. With 2 combinations and widest 3, six
    // ids follow the two records. The caller receives the buffer's first reference.
    VectorBuffer* table = new VectorBuffer(records + gathered.size() * widest * sizeof(DWORD));
    auto* combos = static_cast<D3DXBONECOMBINATION*>(table->GetBufferPointer());
    auto* ids = reinterpret_cast<DWORD*>(static_cast<uint8_t*>(table->GetBufferPointer()) + records);
    // A running total, which holds because the new mesh's faces are written in this same
    // combination order.
    DWORD faceStart = 0;
    for (size_t c = 0; c < gathered.size(); ++c)
    {
        D3DXBONECOMBINATION& r = combos[c];
        r.AttribId = gathered[c].attribute;
        r.FaceStart = faceStart;
        r.FaceCount = DWORD(gathered[c].faces.size());
        r.VertexStart = firstVertex[c];
        r.VertexCount = vertexCounts[c];
        // Points into this same buffer, so the ids live exactly as long as the table; a copied
        // record still refers to the original buffer.
        r.BoneId = ids + c * widest;
        // Shorter palettes are filled up with D3DX_NO_BONE, so that each combination has widest
        // entries to read.
        for (DWORD slot = 0; slot < widest; ++slot)
            r.BoneId[slot] = slot < gathered[c].palette.size() ? gathered[c].palette[slot] : D3DX_NO_BONE;
        faceStart += r.FaceCount;
    }
    return table;
}

// Turns the lists per bone into lists per vertex. Bones are visited in ascending order, so each
// vertex's influences come out sorted by bone.
std::vector<std::vector<Influence>> SkinInfo::InfluencesPerVertex(DWORD vertexCount) const
{
    std::vector<std::vector<Influence>> perVertex(vertexCount);
    bool outside = false;
    for (DWORD bone = 0; bone < m_bones.size(); ++bone)
    {
        const BoneList& list = m_bones[bone];
        for (size_t n = 0; n < list.vertices.size(); ++n)
        {
            if (list.vertices[n] >= vertexCount)
            {
                outside = true;
                continue;
            }
            // The negated test drops NaN together with zero and negative weights, so a bone
            // without pull takes no palette slot.
            if (!(list.weights[n] > 0.0f)) continue;
            perVertex[list.vertices[n]].push_back({bone, list.weights[n]});
        }
    }
    if (outside)
        pl_LogOnce("d3dx9.skin.outside", "D3DX: skin influences on vertices past the mesh are ignored");
    return perVertex;
}

// Works out the whole layout in memory first, then creates the mesh, fills it and hands out the
// results. The input adjacency is not used, and the source mesh's contents are not rewritten.
HRESULT SkinInfo::ConvertToBlendedMesh(ID3DXMesh* meshIn, DWORD options, const DWORD*, DWORD* adjacencyOut,
                                       DWORD* faceRemap, ID3DXBuffer** vertexRemap, DWORD* maxFaceInfluences,
                                       DWORD* numBoneCombinations, ID3DXBuffer** boneCombinationTable,
                                       ID3DXMesh** meshOut)
{
    // Outputs are cleared before any check, so a caller sees null after a failure. The new mesh
    // and the table are required; the other outputs may be null.
    if (meshOut) *meshOut = nullptr;
    if (boneCombinationTable) *boneCombinationTable = nullptr;
    if (vertexRemap) *vertexRemap = nullptr;
    if (!meshIn || !meshOut || !boneCombinationTable) return D3DERR_INVALIDCALL;
    vn_d3dx9::MeshArrays in;
    if (!vn_d3dx9::OpenMesh(meshIn, in)) return D3DERR_INVALIDCALL;

    try
    {
        // Influences per vertex, then each face's palette, faces gathered into combinations and
        // the new vertices laid out per combination.
        const std::vector<std::vector<Influence>> perVertex = InfluencesPerVertex(in.vertexCount);
        DWORD widest = 1;
        const std::vector<std::vector<DWORD>> facePalettes = FacePalettes(in, perVertex, widest);
        const std::vector<Gathered> gathered = GatherCombinations(in, facePalettes, widest);
        const BlendedLayout layout = LayOutVertices(in, gathered);
        const std::vector<DWORD>& sourceOf = layout.sourceOf;

        // One fewer than the bones, as the last weight is implied: a widest palette of 3 stores 2
        // floats.
        const UINT weights = widest - 1;
        std::vector<D3DVERTEXELEMENT9> declaration = BlendedDeclaration(in.declaration, weights);
        // Index width follows the source mesh rather than the caller's options. Copying vertices
        // per combination can push the count past what 16 bits can number, hence the test below.
        DWORD outOptions = (options & ~DWORD(D3DXMESH_32BIT)) | (meshIn->GetOptions() & D3DXMESH_32BIT);
        if (sourceOf.size() > 0xFFFF) outOptions |= D3DXMESH_32BIT;
        VN_ComPtr<IDirect3DDevice9> device;
        if (FAILED(meshIn->GetDevice(device.Out()))) return D3DERR_INVALIDCALL;
        // Held until handed out, so that a failure or an exhausted allocation releases it.
        VN_ComPtr<ID3DXMesh> made;
        const DWORD fvf = BlendedFVF(meshIn->GetFVF(), weights);
        // A source with an FVF gets a mesh made from an FVF, so the result has a code of its own
        // to report; otherwise the declaration describes the layout.
        HRESULT hr = fvf ? D3DXCreateMeshFVF(in.faceCount, DWORD(sourceOf.size()), outOptions, fvf,
                                             device.Get(), made.Out())
                         : D3DXCreateMesh(in.faceCount, DWORD(sourceOf.size()), outOptions,
                                          declaration.data(), device.Get(), made.Out());
        device.Reset();
        if (FAILED(hr)) return hr;
        vn_d3dx9::MeshArrays out;
        if (!vn_d3dx9::OpenMesh(made.Get(), out)) return D3DERR_INVALIDCALL;

        WriteBlendedVertices(in, out, layout, gathered, perVertex, weights);
        for (DWORD f = 0; f < in.faceCount; ++f)
            for (int k = 0; k < 3; ++k)
                out.SetIndex(size_t(f) * 3 + size_t(k), layout.newIndices[size_t(f) * 3 + size_t(k)]);
        // Faces are in combination order; subset i = combination i.
        {
            // The attribute becomes the combination number, so that DrawSubset(i) draws
            // combination i. The source's attribute survives as AttribId in the table.
            DWORD face = 0;
            for (size_t c = 0; c < gathered.size(); ++c)
                for (size_t k = 0; k < gathered[c].faces.size(); ++k)
                    out.attributes[face++] = DWORD(c);
        }
        // Writing ends here, before GenerateAdjacency reads the mesh and before the caller gets
        // it.
        made->UnlockVertexBuffer();
        made->UnlockIndexBuffer();
        made->UnlockAttributeBuffer();

        VN_ComPtr<ID3DXBuffer> table(MakeCombinationTable(gathered, layout, widest));
        // Gives the source face for each new face; the caller's array needs one entry per face.
        if (faceRemap) std::copy(layout.faceSource.begin(), layout.faceSource.end(), faceRemap);
        if (vertexRemap)
        {
            // Gives the source vertex for each new vertex. It can hold more entries than the
            // source has vertices, so it comes as a buffer with its own size.
            VectorBuffer* remap = new VectorBuffer(sourceOf.size() * sizeof(DWORD));
            std::memcpy(remap->GetBufferPointer(), sourceOf.data(), sourceOf.size() * sizeof(DWORD));
            *vertexRemap = remap;
        }
        // An epsilon of 0 is enough to join faces across combinations, since copies of one source
        // vertex have the same position.
        if (adjacencyOut) made->GenerateAdjacency(0.0f, adjacencyOut);
        if (maxFaceInfluences) *maxFaceInfluences = widest;
        if (numBoneCombinations) *numBoneCombinations = DWORD(gathered.size());
        *boneCombinationTable = table.Detach();
        *meshOut = made.Detach();
        return D3D_OK;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}
} // namespace

HRESULT D3DXCreateSkinInfo(DWORD numVertices, const D3DVERTEXELEMENT9* declaration, DWORD numBones,
                           ID3DXSkinInfo** skinInfo)
{
    if (skinInfo) *skinInfo = nullptr;
    if (!declaration || !skinInfo) return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> copy;
    // Copies up to and including the end marker, and reads no more than MAX_FVF_DECL_SIZE elements
    // if there is none.
    for (UINT i = 0; i < MAX_FVF_DECL_SIZE; ++i)
    {
        copy.push_back(declaration[i]);
        if (declaration[i].Stream == 0xFF) break;
    }
    // The loop ran to its limit without an end marker, so the declaration is refused.
    if (copy.back().Stream != 0xFF) return D3DERR_INVALIDCALL;
    try
    {
        *skinInfo = new SkinInfo(numVertices, std::move(copy), numBones);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

HRESULT D3DXCreateSkinInfoFVF(DWORD numVertices, DWORD fvf, DWORD numBones, ID3DXSkinInfo** skinInfo)
{
    // Cleared here as well, because a code that cannot be expanded returns before
    // D3DXCreateSkinInfo runs.
    if (skinInfo) *skinInfo = nullptr;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (FAILED(D3DXDeclaratorFromFVF(fvf, declaration))) return D3DERR_INVALIDCALL;
    return D3DXCreateSkinInfo(numVertices, declaration, numBones, skinInfo);
}
