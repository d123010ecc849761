// TexLayers.h - texture coordinates of generated meshes: the per-layer matrices a generator uses
// when it writes a layer itself, and the projections that fill every layer nobody wrote.
#pragma once

#include "d3dx9/D3DX9Math.h"
#include "scene/Objects.h"
#include "scene/TextureMapping.h"

struct vn_Object;

// The matrices of the layers a generator writes itself: entry i is set for a generator-mapped
// wrap i (rotations only where the wrap has a map rotation); the others are null. Freeing them
// (vn_Object::FreeUVWrapMatrices) marks every layer that had a matrix as done for this rebuild.
struct vn_LayerMatrices
{
    vn_WrapMatrices matrices;
    vn_WrapMatrices rotations;
    bool Any() const;
    const D3DXMATRIX* Matrix(size_t i) const { return i < matrices.size() ? matrices[i].get() : nullptr; }
    const D3DXMATRIX* Rotation(size_t i) const { return i < rotations.size() ? rotations[i].get() : nullptr; }
};
// False (nothing made) when the object has no UV wraps.
bool qk_BuildTextureLayerMatrices(vn_Object* object, vn_LayerMatrices& out, const D3DXVECTOR3* centre);
void qk_FreeUVWrapMatrices(vn_Object* object, vn_LayerMatrices& layers);

// True when set 0..7 of the object has stored coordinates (a Mesh's arrays).
bool qk_HasStoredTexCoords(const vn_Object* object, int set);

// One layer by its mapping kind; false for a layer outside the wraps, missing, already done, or
// an object with skin data.
bool qk_GenerateLayerTexCoords(vn_Object* object, int layer);
// Every layer nobody wrote in this rebuild (un-sharing first for the per-face mapping kinds).
bool qk_RegenerateTextureCoords(vn_Object* object);
// The Apply UV Wraps alteration: 0 every layer, 1..8 that layer (un-sharing first for the
// per-face mapping kinds).
bool qk_ApplyUVWrapsAlteration(vn_Object* object, int wrapChoice);
// Clears every wrap's done mark (the start of a rebuild).
void qk_ClearLayerMarks(vn_Object* object);

// Writes the coordinates of one vertex for every layer with a matrix (and, when surface is not
// -1, whose material filter is -1 or that surface): q = point x matrix; first(q, wrap, u, v)
// gives the coordinates before the map rotation; the rotation turns them; last(wrap, u, v)
// finishes them. Sets outside 0..7 are never written.
template <class First, class Last>
void qk_WriteLayerCoords(vn_Object* object, const vn_LayerMatrices& layers, uint32_t vertex,
                         const D3DXVECTOR3& point, int surface, First first, Last last)
{
    for (size_t i = 0; i < layers.matrices.size() && i < object->uvWraps.size(); ++i)
    {
        const D3DXMATRIX* m = layers.Matrix(i);
        const vn_UVWrap* wrap = object->uvWraps[i].get();
        if (!m || !wrap) continue;
        if (surface >= 0 && wrap->materialIndex != VN_UVWRAP_ALL_FACES && wrap->materialIndex != surface)
            continue;
        D3DXVECTOR3 q;
        D3DXVec3TransformCoord(&q, &point, m);
        float u = 0.0f, v = 0.0f;
        first(q, *wrap, u, v);
        if (const D3DXMATRIX* r = layers.Rotation(i))
        {
            D3DXVECTOR3 turned;
            const D3DXVECTOR3 uv(u, v, 0.0f);
            D3DXVec3TransformCoord(&turned, &uv, r);
            u = turned.x;
            v = turned.y;
        }
        last(*wrap, u, v);
        object->SetVertexTexCoord(wrap->coordIndex, vertex, &u, &v);
    }
}

// How qk_WriteFlatLayerCoords finishes a flat vertex's coordinates.
struct vn_FlatCoordSteps
{
    bool walls = false;                     // each wrap's X and W flips and tiles in place of U and V
    float beforeTurnU = 0, beforeTurnV = 0; // added after the flips, before the map rotation
    bool shifted = false;                   // (shiftU, shiftV) added after the rotation, before the tiles
    float shiftU = 0, shiftV = 0;
};

// A vertex's own (u, v) through the layers' matrices, mirrored by each wrap's U and V flips (X and
// W for walls), moved as `steps` says, and scaled by tiles U and V (X and W for walls).
inline void qk_WriteFlatLayerCoords(vn_Object* object, const vn_LayerMatrices& layers, uint32_t vertex,
                                    float u, float v, int surface, const vn_FlatCoordSteps& steps = {})
{
    qk_WriteLayerCoords(
        object, layers, vertex, D3DXVECTOR3(u, v, 0), surface,
        [&steps](const D3DXVECTOR3& q, const vn_UVWrap& w, float& tu, float& tv)
        {
            tu = (steps.walls ? w.flipX : w.flipU) ? 1 - q.x : q.x;
            tv = (steps.walls ? w.flipW : w.flipV) ? 1 - q.y : q.y;
            // Nothing is added for a zero shift, so a negative zero stays as it is.
            if (steps.beforeTurnV != 0) tv += steps.beforeTurnV;
            if (steps.beforeTurnU != 0) tu += steps.beforeTurnU;
        },
        [&steps](const vn_UVWrap& w, float& tu, float& tv)
        {
            tu = (steps.shifted ? tu + steps.shiftU : tu) * (steps.walls ? w.tileX : w.tileU);
            tv = (steps.shifted ? tv + steps.shiftV : tv) * (steps.walls ? w.tileW : w.tileV);
        });
}
