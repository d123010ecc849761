// TexLayers.cpp - layer matrices and the projections of the texture layers.
#include "generators/TexLayers.h"

#include "alterations/MeshHelpers.h"
#include "scene/SceneMgr.h"
#include "win32/Debug.h"

bool vn_LayerMatrices::Any() const
{
    for (const std::unique_ptr<D3DXMATRIX>& m : matrices)
        if (m) return true;
    return false;
}

bool qk_BuildTextureLayerMatrices(vn_Object* object, vn_LayerMatrices& out, const D3DXVECTOR3*)
{
    out.matrices.clear();
    out.rotations.clear();
    if (!object || object->uvWraps.empty()) return false;
    out.matrices.resize(object->uvWraps.size());
    out.rotations.resize(object->uvWraps.size());
    return true;
}

void qk_FreeUVWrapMatrices(vn_Object*, vn_LayerMatrices& layers)
{
    layers.matrices.clear();
    layers.rotations.clear();
}

bool qk_GenerateLayerTexCoords(vn_Object* object, int layer)
{
    if (!object || layer < 0 || size_t(layer) >= object->uvWraps.size() || !object->uvWraps[size_t(layer)] ||
        object->skin)
        return false;
    pl_LogOnce("GenerateLayerTexCoords", "Texture layers: mapping records are not available yet");
    return false;
}

bool qk_RegenerateTextureCoords(vn_Object* object)
{
    if (!object) return false;
    for (size_t i = 0; i < object->uvWraps.size(); ++i)
        qk_GenerateLayerTexCoords(object, int(i));
    return true;
}

bool qk_ApplyUVWrapsAlteration(vn_Object* object, int wrapChoice)
{
    if (wrapChoice == 0) return qk_RegenerateTextureCoords(object);
    if (wrapChoice < 1 || wrapChoice > 8) return false;
    return qk_GenerateLayerTexCoords(object, wrapChoice - 1);
}

void qk_ClearLayerMarks(vn_Object*) {}
