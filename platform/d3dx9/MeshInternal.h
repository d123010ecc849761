// MeshInternal.h - what the mesh clean-up routines share: a mesh's arrays opened for reading and
// writing, and point representatives by position.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "d3d9/Unknown.h"
#include "d3dx9/D3DX9Mesh.h"

namespace vn_d3dx9
{
// A mesh's vertex, index and attribute arrays. Our meshes hand out their arrays themselves, so
// opening never copies; the arrays stay valid until the mesh's counts change.
struct MeshArrays
{
    uint8_t* vertices = nullptr;
    void* indices = nullptr;
    DWORD* attributes = nullptr;
    DWORD stride = 0, vertexCount = 0, faceCount = 0;
    bool wide = false;
    std::vector<D3DVERTEXELEMENT9> declaration; // without the end marker
    int positionOffset = -1, normalOffset = -1;

    uint32_t Index(size_t n) const
    {
        if (wide) return static_cast<const uint32_t*>(indices)[n];
        return static_cast<const uint16_t*>(indices)[n];
    }
    void SetIndex(size_t n, uint32_t value)
    {
        if (wide)
            static_cast<uint32_t*>(indices)[n] = value;
        else
            static_cast<uint16_t*>(indices)[n] = uint16_t(value);
    }
    void Position(uint32_t v, float out[3]) const
    {
        std::memcpy(out, vertices + size_t(v) * stride + size_t(positionOffset), 12);
    }
};

// Opens the mesh; false without a mesh, a float3 position or any face.
bool OpenMesh(ID3DXMesh* mesh, MeshArrays& out);

// A new mesh of the given counts and options with the vertex layout and device of like, opened
// into out; D3DERR_INVALIDCALL when it cannot be opened, the creation's failure otherwise.
HRESULT CreateMeshLike(ID3DXMesh* like, DWORD faces, DWORD vertices, DWORD options,
                       VN_ComPtr<ID3DXMesh>& made, MeshArrays& out);

// For each vertex the lowest-numbered vertex whose position lies within epsilon of it on every
// axis, among the vertices that are their own representative (so each vertex joins the first
// earlier representative it is close to). With match, a representative must also pass
// match(context, vertex, representative), a function of the two vertices' bytes. Found through
// groups of equal positions (of equal vertices with match) and a grid of their tolerance boxes.
using VertexMatch = bool (*)(const void* context, uint32_t vertex, uint32_t representative);
std::vector<uint32_t> PositionRepresentatives(const MeshArrays& mesh, float epsilon,
                                              VertexMatch match = nullptr, const void* context = nullptr);

// Adjacency of faces given each corner's point representative: walking the edges (k, k+1) in
// face and corner order, an edge not yet paired is paired with the first later unpaired edge of
// another face between the same two points, so neighbours name each other; an edge whose two
// ends are one point has no neighbour.
void AdjacencyFromPoints(const MeshArrays& mesh, const std::vector<uint32_t>& points, DWORD* adjacency);

// Gives target the arrays, counts and index width of source (both our meshes, same vertex
// layout); source is left with target's old contents. D3DERR_INVALIDCALL otherwise.
HRESULT SwapMeshContents(ID3DXMesh* target, ID3DXMesh* source);

// Bytes of one declaration element type; 0 for an unknown type.
UINT DeclTypeBytes(BYTE type);

HRESULT GenerateMeshAdjacency(ID3DXMesh* mesh, float epsilon, DWORD* adjacency);
} // namespace vn_d3dx9
