// TexLayers.h - texture coordinates of generated meshes: the per-layer matrices a generator uses
// when it writes a layer itself, and the projections that fill every layer nobody wrote.
#pragma once

#include <memory>
#include <vector>

#include "d3dx9/D3DX9Math.h"

struct vn_Object;

// The matrices of the layers a generator writes itself: entry i is set for a generator-mapped
// wrap i (and its map rotation when it has one); the others are null. Freeing marks every layer
// that had a matrix as done for this rebuild.
struct vn_LayerMatrices
{
    std::vector<std::unique_ptr<D3DXMATRIX>> matrices;
    std::vector<std::unique_ptr<D3DXMATRIX>> rotations;
    bool Any() const;
};
// False (nothing made) when the object has no UV wraps.
bool qk_BuildTextureLayerMatrices(vn_Object* object, vn_LayerMatrices& out, const D3DXVECTOR3* centre);
void qk_FreeUVWrapMatrices(vn_Object* object, vn_LayerMatrices& layers);

// One layer by its mapping kind; false for a layer outside the wraps, missing, already done, or
// an object with skin data.
bool qk_GenerateLayerTexCoords(vn_Object* object, int layer);
// Every layer nobody wrote in this rebuild.
bool qk_RegenerateTextureCoords(vn_Object* object);
// The Apply UV Wraps alteration: 0 every layer, 1..8 that layer (un-sharing first for the
// per-face mapping kinds).
bool qk_ApplyUVWrapsAlteration(vn_Object* object, int wrapChoice);
// Clears every wrap's done mark (the start of a rebuild).
void qk_ClearLayerMarks(vn_Object* object);
