// MeshWeld.cpp - D3DXWeldVertices: vertices at one position (welding all), or agreeing within
// the epsilons in every element, become one.
#include <cmath>

#include "d3dx9/MeshInternal.h"
#include "win32/Debug.h"

namespace
{
// How one declaration element compares: as floats, as bytes of a colour, or byte for byte.
struct ElementRule
{
    // Byte position of the element inside a vertex; D3DXWeldVertices checks that offset plus size
    // stays within the stride, so ElementsMatch reads without checking again.
    uint16_t offset = 0;
    uint8_t floats = 0; // 1..4 for the float types
    uint8_t bytes = 0;  // the element's size for the other types
    bool colour = false;
    float epsilon = 0.0f;
};

// Handed to PositionRepresentatives as an untyped pointer together with ElementsMatch, which casts
// it back. It only borrows the mesh arrays, so they must outlive the search.
struct WeldContext
{
    const vn_d3dx9::MeshArrays* mesh;
    std::vector<ElementRule> rules;
};

// Picks the tolerance by usage. Colour 0 takes the diffuse value and any other colour the specular
// one; usages without an epsilon, such as blend indices, get 0 and so have to be equal.
float EpsilonFor(const D3DVERTEXELEMENT9& e, const D3DXWELDEPSILONS& eps)
{
    switch (e.Usage)
    {
    case D3DDECLUSAGE_POSITION: return eps.Position;
    case D3DDECLUSAGE_BLENDWEIGHT: return eps.BlendWeights;
    case D3DDECLUSAGE_NORMAL: return eps.Normal;
    case D3DDECLUSAGE_PSIZE: return eps.PSize;
    case D3DDECLUSAGE_COLOR: return e.UsageIndex == 0 ? eps.Diffuse : eps.Specular;
    case D3DDECLUSAGE_TEXCOORD: return e.UsageIndex < 8 ? eps.Texcoord[e.UsageIndex] : 0.0f;
    case D3DDECLUSAGE_TANGENT: return eps.Tangent;
    case D3DDECLUSAGE_BINORMAL: return eps.Binormal;
    case D3DDECLUSAGE_TESSFACTOR: return eps.TessFactor;
    default: return 0.0f;
    }
}

// Compares vertices v and r rule by rule and stops at the first element that disagrees. Position 0
// has no rule here, because PositionRepresentatives receives that tolerance itself.
bool ElementsMatch(const void* context, uint32_t v, uint32_t r)
{
    const WeldContext& weld = *static_cast<const WeldContext*>(context);
    const uint8_t* a = weld.mesh->vertices + size_t(v) * weld.mesh->stride;
    const uint8_t* b = weld.mesh->vertices + size_t(r) * weld.mesh->stride;
    for (const ElementRule& rule : weld.rules)
    {
        if (rule.floats)
        {
            for (uint32_t i = 0; i < rule.floats; ++i)
            {
                float x, y;
                std::memcpy(&x, a + rule.offset + 4 * i, 4);
                std::memcpy(&y, b + rule.offset + 4 * i, 4);
                // Written as a negated <= so that a NaN on either side counts as a mismatch; a
                // plain > would let it through as equal.
                if (!(std::fabs(x - y) <= rule.epsilon)) return false;
            }
        }
        else if (rule.colour)
        {
            // Channels are scaled to 0..1 before the test: with an epsilon of 0.01 a difference of
            // 2 (0.0078) still matches and one of 3 (0.0118) does not.
            for (uint32_t i = 0; i < 4; ++i)
                if (!(std::fabs(float(a[rule.offset + i]) - float(b[rule.offset + i])) / 255.0f <=
                      rule.epsilon))
                    return false;
        }
        else if (std::memcmp(a + rule.offset, b + rule.offset, rule.bytes) != 0)
            return false;
    }
    return true;
}
} // namespace

HRESULT D3DXWeldVertices(ID3DXMesh* mesh, DWORD flags, const D3DXWELDEPSILONS* epsilons, const DWORD*,
                         DWORD* adjacencyOut, DWORD* faceRemap, DWORD* vertexRemap)
{
    if (flags & D3DXWELDEPSILONS_WELDPARTIALMATCHES)
    {
        pl_LogOnce("D3DXWeldVertices.partial", "D3DXWeldVertices: partial matches are not offered");
        return D3DERR_INVALIDCALL;
    }
    const bool weldAll = (flags & D3DXWELDEPSILONS_WELDALL) != 0;
    vn_d3dx9::MeshArrays arrays;
    if (!vn_d3dx9::OpenMesh(mesh, arrays)) return D3DERR_INVALIDCALL;
    // Without epsilons all tolerances stay 0, so only equal values weld.
    D3DXWELDEPSILONS eps{};
    if (epsilons) eps = *epsilons;
    WeldContext context{&arrays, {}};
    for (const D3DVERTEXELEMENT9& e : arrays.declaration)
    {
        ElementRule rule;
        rule.offset = e.Offset;
        rule.bytes = uint8_t(vn_d3dx9::DeclTypeBytes(e.Type));
        // The float types are numbered from 0, so FLOAT3 (2) gives 3 floats. Other types keep 0
        // and fall to the colour or byte comparison.
        if (e.Type <= D3DDECLTYPE_FLOAT4) rule.floats = uint8_t(e.Type + 1);
        rule.colour = e.Type == D3DDECLTYPE_D3DCOLOR || e.Type == D3DDECLTYPE_UBYTE4N;
        // A negative epsilon counts by its size; left negative, it would make even identical
        // vertices differ.
        rule.epsilon = std::fabs(EpsilonFor(e, eps));
        if (rule.bytes == 0 || uint32_t(e.Offset) + rule.bytes > arrays.stride) return D3DERR_INVALIDCALL;
        if (e.Usage != D3DDECLUSAGE_POSITION || e.UsageIndex != 0) context.rules.push_back(rule);
    }
    // Welding all joins vertices by position alone; otherwise every element must agree too.
    const std::vector<uint32_t> reps = vn_d3dx9::PositionRepresentatives(
        arrays, std::fabs(eps.Position), weldAll ? nullptr : ElementsMatch, weldAll ? nullptr : &context);

    const uint32_t oldVertices = arrays.vertexCount;
    std::vector<uint32_t> renumber(oldVertices);
    uint32_t kept = 0;
    const bool keepVertices = (flags & D3DXWELDEPSILONS_DONOTREMOVEVERTICES) != 0;
    // Survivors are numbered first, in their old order. With reps 0, 1, 0, 3 the vertices 0, 1 and
    // 3 become 0, 1 and 2, and kept ends at 3.
    for (uint32_t v = 0; v < oldVertices; ++v)
        if (keepVertices || reps[v] == v) renumber[v] = kept++;
    // A second pass, so that a representative has its number before its duplicates copy it,
    // wherever it stands; vertex 2 of the example becomes 0.
    for (uint32_t v = 0; v < oldVertices; ++v)
        if (!keepVertices && reps[v] != v) renumber[v] = renumber[reps[v]];
    // The new indices are written only once the storage they name exists.
    const size_t indexCount = size_t(arrays.faceCount) * 3;
    std::vector<uint32_t> indices(indexCount);
    for (size_t n = 0; n < indexCount; ++n)
    {
        const uint32_t index = arrays.Index(n);
        // When vertices stay in place, faces are pointed at the representative's old number,
        // otherwise at its new one. An index past the vertices has no entry in either table and is
        // carried over as it is.
        indices[n] = index < oldVertices ? (keepVertices ? reps[index] : renumber[index]) : index;
    }
    // Maps new vertices to old ones, 0, 1, 3 in the example; entries from kept onwards are not
    // written.
    if (vertexRemap)
        for (uint32_t v = 0, next = 0; v < oldVertices; ++v)
            if (keepVertices || reps[v] == v) vertexRemap[next++] = v;
    // Welding neither drops nor reorders faces, so the face map is the identity.
    if (faceRemap)
        for (DWORD f = 0; f < arrays.faceCount; ++f)
            faceRemap[f] = f;

    if (!keepVertices && kept < oldVertices)
    {
        // The survivors move into a smaller mesh of the same layout, which then swaps contents.
        VN_ComPtr<ID3DXMesh> smaller;
        vn_d3dx9::MeshArrays out;
        HRESULT hr = vn_d3dx9::CreateMeshLike(mesh, arrays.faceCount, kept, mesh->GetOptions(), smaller, out);
        if (hr != D3D_OK) return hr;
        for (uint32_t v = 0; v < oldVertices; ++v)
            if (reps[v] == v)
                std::memcpy(out.vertices + size_t(renumber[v]) * out.stride,
                            arrays.vertices + size_t(v) * arrays.stride, arrays.stride);
        for (size_t n = 0; n < indexCount; ++n)
            out.SetIndex(n, indices[n]);
        std::memcpy(out.attributes, arrays.attributes, size_t(arrays.faceCount) * sizeof(DWORD));
        hr = vn_d3dx9::SwapMeshContents(mesh, smaller.Get());
        smaller.Reset();
        if (hr != D3D_OK) return hr;
        // The arrays were opened on the contents just swapped away, so they are opened again
        // before the adjacency is worked out from the new ones.
        if (!vn_d3dx9::OpenMesh(mesh, arrays)) return D3DERR_INVALIDCALL;
    }
    else
        for (size_t n = 0; n < indexCount; ++n)
            arrays.SetIndex(n, indices[n]);
    // Neighbours are found by exactly equal position, so faces still connect across vertices that
    // stayed separate because, say, their normals differ.
    if (adjacencyOut)
        vn_d3dx9::AdjacencyFromPoints(arrays, vn_d3dx9::PositionRepresentatives(arrays, 0.0f), adjacencyOut);
    return D3D_OK;
}
