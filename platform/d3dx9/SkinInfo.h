// SkinInfo.h - D3DX skin information: which bones move which vertices by how much, and the
// conversion of a mesh into a blended mesh that fixed-function vertex blending draws bone
// combination by bone combination.
#pragma once

#include "d3dx9/D3DX9Mesh.h"
#include "d3dx9/EffectShader.h"

// Mesh options of the blended mesh (published values).
constexpr DWORD D3DXMESH_SOFTWAREPROCESSING = 0x18000;
constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x4000000;

// One bone combination of a blended mesh: the faces of subset FaceStart.. of one attribute and
// the bones of its palette, BoneId[slot] (UINT_MAX for an empty slot), one per blend matrix.
struct D3DXBONECOMBINATION
{
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
    DWORD* BoneId;
};
constexpr DWORD D3DX_NO_BONE = 0xFFFFFFFF;

// The most bones a palette of a blended mesh holds: the device blends with four matrices and no
// index (the same limit as the device's MaxVertexBlendMatrices).
constexpr DWORD kD3DXMaxPaletteBones = 4;

struct ID3DXSkinInfo : IUnknown
{
    // Replaces the whole influence list of a bone. D3DERR_INVALIDCALL for a bone past the count,
    // or null arrays with a count.
    virtual HRESULT SetBoneInfluence(DWORD bone, DWORD numInfluences, const DWORD* vertices,
                                     const FLOAT* weights) = 0;
    // 0 for a bone past the count.
    virtual DWORD GetNumBoneInfluences(DWORD bone) = 0;
    // Copies GetNumBoneInfluences(bone) entries into each array.
    virtual HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, FLOAT* weights) = 0;
    virtual DWORD GetNumBones() = 0;
    virtual DWORD GetNumVertices() = 0;
    // A new mesh (meshIn's layout with the position made XYZ .. XYZB3 by the widest palette) whose
    // subset i holds the faces of bone combination i: faces grouped by attribute, a face joining
    // a combination while the union of their bones fits the widest face's count, each corner
    // copied per combination with its weights for the palette's bones, summing to 1 (the last
    // implicit). A face moved by more than
    // kD3DXMaxPaletteBones bones keeps its heaviest, renormalised (logged once). Influences of a
    // vertex past the mesh's vertex count, and weights of 0 or less, are ignored; a corner no bone
    // moves follows the combination's first bone. *boneCombinationTable holds the
    // D3DXBONECOMBINATION records (their BoneId arrays inside the same buffer); faceRemap
    // (one per face) and vertexRemap receive the source face and vertex of each new one.
    // adjacencyIn is not needed; adjacencyOut, when given, receives the new mesh's.
    virtual HRESULT ConvertToBlendedMesh(ID3DXMesh* meshIn, DWORD options, const DWORD* adjacencyIn,
                                         DWORD* adjacencyOut, DWORD* faceRemap, ID3DXBuffer** vertexRemap,
                                         DWORD* maxFaceInfluences, DWORD* numBoneCombinations,
                                         ID3DXBuffer** boneCombinationTable, ID3DXMesh** meshOut) = 0;

protected:
    ~ID3DXSkinInfo() = default;
};

// Skin information for numVertices vertices of the declaration (kept for the caller; the
// conversion reads the mesh's own layout) and numBones bones without influences.
// D3DERR_INVALIDCALL without a declaration or an output.
HRESULT D3DXCreateSkinInfo(DWORD numVertices, const D3DVERTEXELEMENT9* declaration, DWORD numBones,
                           ID3DXSkinInfo** skinInfo);
HRESULT D3DXCreateSkinInfoFVF(DWORD numVertices, DWORD fvf, DWORD numBones, ID3DXSkinInfo** skinInfo);
