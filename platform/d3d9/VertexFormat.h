// VertexFormat.h - flexible vertex formats and vertex declarations, turned into GL vertex inputs.
//
// Each Direct3D usage has one fixed GL attribute location, so that every generated shader reads
// the same locations: see kLocation* below.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "d3d9/Resource.h"

namespace vn_d3d9
{
constexpr GLuint kLocationPosition = 0; // POSITION or POSITIONT
constexpr GLuint kLocationBlendWeight = 1;
constexpr GLuint kLocationBlendIndices = 2;
constexpr GLuint kLocationNormal = 3;
constexpr GLuint kLocationPointSize = 4;
constexpr GLuint kLocationColor0 = 5; // diffuse
constexpr GLuint kLocationColor1 = 6; // specular
constexpr GLuint kLocationTangent = 7;
constexpr GLuint kLocationTexCoord0 = 8; // TEXCOORD0 .. TEXCOORD7 at 8 .. 15
constexpr GLuint kLocationCount = 16;

struct VertexAttribute
{
    GLuint location = 0;
    GLuint stream = 0;
    GLuint offset = 0;
    GLint size = 0; // components, or GL_BGRA for D3DCOLOR
    GLenum type = GL_FLOAT;
    GLboolean normalized = GL_FALSE;
};

struct VertexLayout
{
    std::vector<VertexAttribute> attributes;
    uint32_t locations = 0;     // bit per attribute location present
    bool transformed = false;   // POSITIONT (XYZRHW): screen-space positions
    UINT texCoordSizes[8] = {}; // components of each TEXCOORDn present (0: absent)
    UINT blendWeights = 0;      // weights per vertex (FVF XYZBn)
    UINT fvfStride = 0;         // vertex size for layouts made from an FVF
    uint32_t streams = 0;       // bit per stream read
    UINT streamExtent[16] = {}; // bytes of a vertex each stream's attributes reach

    bool Has(GLuint location) const { return (locations >> location) & 1u; }
};

// The vertex size of an FVF (D3DXGetFVFVertexSize); 0 for an invalid FVF.
UINT FVFVertexSize(DWORD fvf);
// The declaration elements of an FVF, D3DDECL_END included; false for an invalid FVF.
bool ElementsFromFVF(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& elements);
// The GL inputs of declaration elements (up to D3DDECL_END); false for an invalid declaration.
bool LayoutFromElements(const D3DVERTEXELEMENT9* elements, VertexLayout& layout);
bool LayoutFromFVF(DWORD fvf, VertexLayout& layout);

class VertexDeclaration final : public Object<IDirect3DVertexDeclaration9>
{
public:
    VertexDeclaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements, VertexLayout layout);
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;
    const VertexLayout& Layout() const { return m_layout; }

private:
    std::vector<D3DVERTEXELEMENT9> m_elements; // D3DDECL_END included
    VertexLayout m_layout;
};
} // namespace vn_d3d9
