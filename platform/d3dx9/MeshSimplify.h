// MeshSimplify.h - D3DXSimplifyMesh: a mesh reduced towards a face or vertex count.
#pragma once

#include "d3dx9/D3DX9Mesh.h"

// Simplification by faces or by vertices (published values).
constexpr DWORD D3DXMESHSIMP_VERTEX = 0x1;
constexpr DWORD D3DXMESHSIMP_FACE = 0x2;

// Per-element weights of the simplifier (published layout). Accepted; positions alone decide.
struct D3DXATTRIBUTEWEIGHTS
{
    FLOAT Position;
    FLOAT Boundary;
    FLOAT Normal;
    FLOAT Diffuse;
    FLOAT Specular;
    FLOAT Texcoord[8];
    FLOAT Tangent;
    FLOAT Binormal;
};

// A new mesh with edges collapsed onto existing vertices in order of quadric error (times the
// removed vertex's weight when weights are given, one a vertex: 0 goes first) until the faces
// (D3DXMESHSIMP_FACE) or the used vertices (D3DXMESHSIMP_VERTEX) number no more than minValue, or
// no collapse keeps the mesh valid (no face turned over or folded, no edge of more than two faces,
// borders kept on their lines, vertices that share a position kept). The surviving vertices and
// faces keep their order and bytes; unused vertices are left out. adjacency (three a face) is
// required. D3DERR_INVALIDCALL for missing arguments or not exactly one of the two options;
// D3DXERR_INVALIDMESH for an index past the vertices.
HRESULT D3DXSimplifyMesh(ID3DXMesh* meshIn, const DWORD* adjacency,
                         const D3DXATTRIBUTEWEIGHTS* attributeWeights, const FLOAT* vertexWeights,
                         DWORD minValue, DWORD options, ID3DXMesh** meshOut);
