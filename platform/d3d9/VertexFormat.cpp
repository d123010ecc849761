// VertexFormat.cpp - FVF bits to declaration elements, and elements to GL vertex attributes.
#include "d3d9/VertexFormat.h"

#include <algorithm>

#include "d3d9/Device.h"

namespace vn_d3d9
{
namespace
{
// Translates Direct3D vertex descriptions into the attribute layout that GL needs. An FVF code is
// first expanded into declaration elements, so both kinds of description pass through
// LayoutFromElements, which looks up each element's GL type and its attribute location. Elements
// that no input reads are dropped from the layout but still take up space in the vertex, which is
// why the FVF stride is worked out from the elements and not from the layout. Failure is reported
// by a false result, and the output may then be partly filled.
struct DeclType
{
    GLint size;
    GLenum type;
    GLboolean normalized;
    UINT bytes;
};

// Gives the GL component count and type and the size in bytes. An unlisted type returns false and
// leaves out untouched.
bool DescribeType(BYTE type, DeclType& out)
{
    switch (type)
    {
    case D3DDECLTYPE_FLOAT1: out = {1, GL_FLOAT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_FLOAT2: out = {2, GL_FLOAT, GL_FALSE, 8}; return true;
    case D3DDECLTYPE_FLOAT3: out = {3, GL_FLOAT, GL_FALSE, 12}; return true;
    case D3DDECLTYPE_FLOAT4: out = {4, GL_FLOAT, GL_FALSE, 16}; return true;
    // GL_BGRA stands in the size field as a special value, not a count: it makes GL read four
    // bytes in the blue-first order of D3DCOLOR. Code that uses size as a number must test for it.
    case D3DDECLTYPE_D3DCOLOR: out = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_UBYTE4: out = {4, GL_UNSIGNED_BYTE, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_SHORT2: out = {2, GL_SHORT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_SHORT4: out = {4, GL_SHORT, GL_FALSE, 8}; return true;
    case D3DDECLTYPE_UBYTE4N: out = {4, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_SHORT2N: out = {2, GL_SHORT, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_SHORT4N: out = {4, GL_SHORT, GL_TRUE, 8}; return true;
    case D3DDECLTYPE_USHORT2N: out = {2, GL_UNSIGNED_SHORT, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_USHORT4N: out = {4, GL_UNSIGNED_SHORT, GL_TRUE, 8}; return true;
    // The packed 10-10-10-2 types must be declared with four components in GL, although the
    // Direct3D type has three.
    case D3DDECLTYPE_UDEC3: out = {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_DEC3N: out = {4, GL_INT_2_10_10_10_REV, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_FLOAT16_2: out = {2, GL_HALF_FLOAT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_FLOAT16_4: out = {4, GL_HALF_FLOAT, GL_FALSE, 8}; return true;
    default: return false;
    }
}

// The attribute location of a usage; false for usages no input reads.
bool LocationOf(BYTE usage, BYTE index, GLuint& location)
{
    switch (usage)
    {
    case D3DDECLUSAGE_POSITION:
    // Both position usages share one location, so if a declaration has both, the first one wins.
    case D3DDECLUSAGE_POSITIONT: location = kLocationPosition; return index == 0;
    case D3DDECLUSAGE_BLENDWEIGHT: location = kLocationBlendWeight; return index == 0;
    case D3DDECLUSAGE_BLENDINDICES: location = kLocationBlendIndices; return index == 0;
    case D3DDECLUSAGE_NORMAL: location = kLocationNormal; return index == 0;
    case D3DDECLUSAGE_PSIZE: location = kLocationPointSize; return index == 0;
    // The location is written even when the index is out of range; it means something only if the
    // result is true.
    case D3DDECLUSAGE_COLOR: location = index == 0 ? kLocationColor0 : kLocationColor1; return index < 2;
    case D3DDECLUSAGE_TANGENT: location = kLocationTangent; return index == 0;
    case D3DDECLUSAGE_TEXCOORD: location = kLocationTexCoord0 + index; return index < 8;
    default: return false;
    }
}

// Appends an element of stream 0 at the running offset and moves the offset past it, so the order
// of the calls is the memory order of the vertex.
void Add(std::vector<D3DVERTEXELEMENT9>& elements, WORD& offset, BYTE type, BYTE usage, BYTE index,
         UINT bytes)
{
    elements.push_back(D3DVERTEXELEMENT9{0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
    offset = WORD(offset + bytes);
}
} // namespace

// The FVF bits say which parts exist, not where; their order in memory is fixed, so the steps
// below must stay in this sequence.
bool ElementsFromFVF(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& elements)
{
    elements.clear();
    WORD offset = 0;
    DWORD position = fvf & D3DFVF_POSITION_MASK;
    int betas = 0;
    switch (position)
    {
    case 0: break;
    case D3DFVF_XYZ: Add(elements, offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12); break;
    case D3DFVF_XYZRHW: Add(elements, offset, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0, 16); break;
    case D3DFVF_XYZW: Add(elements, offset, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 16); break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
        Add(elements, offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
        betas = int((position - D3DFVF_XYZRHW) / 2); // XYZB1 = 6 .. XYZB5 = 0xE
        break;
    default: return false;
    }
    if (betas > 0)
    {
        // The last beta may hold packed indices instead of a weight. XYZB4 with LASTBETA_UBYTE4
        // gives 3 weights: position 12 bytes, weights 12, indices 4, 28 in all.
        bool lastIsIndices = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
        int weights = lastIsIndices ? betas - 1 : betas;
        // Declaration types stop at four floats: a fifth weight follows as a second float element
        // (the type after FLOAT4 is D3DCOLOR, which would read the floats as bytes).
        if (weights > 0)
            Add(elements, offset, BYTE(D3DDECLTYPE_FLOAT1 + std::min(weights, 4) - 1),
                D3DDECLUSAGE_BLENDWEIGHT, 0, UINT(std::min(weights, 4)) * 4);
        // LocationOf refuses index 1 for blend weights, so this element gets no attribute; it
        // keeps the offsets of what follows right.
        if (weights > 4) Add(elements, offset, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_BLENDWEIGHT, 1, 4);
        if (lastIsIndices)
            Add(elements, offset, (fvf & D3DFVF_LASTBETA_UBYTE4) ? D3DDECLTYPE_UBYTE4 : D3DDECLTYPE_D3DCOLOR,
                D3DDECLUSAGE_BLENDINDICES, 0, 4);
    }
    if (fvf & D3DFVF_NORMAL) Add(elements, offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (fvf & D3DFVF_PSIZE) Add(elements, offset, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0, 4);
    if (fvf & D3DFVF_DIFFUSE) Add(elements, offset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (fvf & D3DFVF_SPECULAR) Add(elements, offset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
    DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > 8) return false;
    for (DWORD set = 0; set < sets; ++set)
    {
        // Each set has two bits, starting at bit 16. D3DFVF_TEXTUREFORMAT2 is 0, so a set with no
        // format bits has two floats.
        DWORD code = (fvf >> (16 + set * 2)) & 3;
        UINT floats = code == D3DFVF_TEXTUREFORMAT1   ? 1
                      : code == D3DFVF_TEXTUREFORMAT2 ? 2
                      : code == D3DFVF_TEXTUREFORMAT3 ? 3
                                                      : 4;
        Add(elements, offset, BYTE(D3DDECLTYPE_FLOAT1 + floats - 1), D3DDECLUSAGE_TEXCOORD, BYTE(set),
            floats * 4);
    }
    // LayoutFromElements stops at this marker.
    elements.push_back(D3DDECL_END());
    return true;
}

// The size is the furthest end of any element: XYZ, a normal and one two-float texture set give 12
// + 12 + 8 = 32. An invalid FVF returns 0, as does one with no parts.
UINT FVFVertexSize(DWORD fvf)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    if (!ElementsFromFVF(fvf, elements)) return 0;
    UINT size = 0;
    for (const D3DVERTEXELEMENT9& e : elements)
    {
        DeclType t;
        if (e.Stream != 0xFF && DescribeType(e.Type, t)) size = std::max<UINT>(size, e.Offset + t.bytes);
    }
    return size;
}

bool LayoutFromElements(const D3DVERTEXELEMENT9* elements, VertexLayout& layout)
{
    layout = VertexLayout{};
    if (!elements) return false;
    // The count limit stops the walk when the end marker is missing.
    for (UINT i = 0; i < MAXD3DDECLLENGTH && elements[i].Stream != 0xFF; ++i)
    {
        const D3DVERTEXELEMENT9& e = elements[i];
        DeclType t;
        // A bad stream or type rejects the whole declaration, whereas an unread usage below only
        // skips its element.
        if (e.Stream >= kMaxStreams || !DescribeType(e.Type, t)) return false;
        GLuint location;
        if (!LocationOf(e.Usage, e.UsageIndex, location) || layout.Has(location))
            continue; // an input no pipeline reads (binormal, fog, ...), or a repeated one
        layout.attributes.push_back(
            VertexAttribute{location, e.Stream, e.Offset, t.size, t.type, t.normalized});
        // One bit per location; Has relies on it to spot repeats, so the first element for a
        // location is kept.
        layout.locations |= 1u << location;
        layout.streams |= 1u << e.Stream;
        // Covers only the elements kept, and takes the maximum because they may come in any order
        // or leave gaps.
        layout.streamExtent[e.Stream] = std::max<UINT>(layout.streamExtent[e.Stream], e.Offset + t.bytes);
        if (e.Usage == D3DDECLUSAGE_POSITIONT) layout.transformed = true;
        // GL_BGRA is an enum value, so it is turned back into its four components.
        if (e.Usage == D3DDECLUSAGE_TEXCOORD)
            layout.texCoordSizes[e.UsageIndex] = t.size == GL_BGRA ? 4 : UINT(t.size);
        if (e.Usage == D3DDECLUSAGE_BLENDWEIGHT) layout.blendWeights = t.size == GL_BGRA ? 4 : UINT(t.size);
    }
    return true;
}

bool LayoutFromFVF(DWORD fvf, VertexLayout& layout)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    if (!ElementsFromFVF(fvf, elements) || !LayoutFromElements(elements.data(), layout)) return false;
    // The stream extent would be too short when the last element was dropped: XYZB5 alone has 12 +
    // 16 + 4 = 32 bytes, but its fifth weight is skipped and the extent ends at 28.
    layout.fvfStride = FVFVertexSize(fvf);
    return true;
}

VertexDeclaration::VertexDeclaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements,
                                     VertexLayout layout)
    : Object(device, true), m_elements(std::move(elements)), m_layout(std::move(layout))
{
}

// With null elements only the count is returned, so a caller can size its array first. The
// incoming *count is not read: the array must have room for every element.
HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count)
{
    if (!count) return D3DERR_INVALIDCALL;
    if (elements) std::copy(m_elements.begin(), m_elements.end(), elements);
    *count = UINT(m_elements.size());
    return D3D_OK;
}
} // namespace vn_d3d9
