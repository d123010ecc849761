// MeshSteps.cpp - the opening and closing steps the solid generators share, and the mesh alterations some
// of them end with (tessellation, inflation, welds, small-face removal, two-sided copies).
#include "alterations/Colours.h"
#include "alterations/MeshHelpers.h"
#include "alterations/Tessellate.h"
#include "alterations/TransformHelpers.h"
#include "foundation/Utility.h"
#include "generators/Generators.h"
#include "generators/GridSurface.h"

namespace
{
// Inflate's mode that moves every vertex out to the farthest one's distance.
constexpr int kInflateMode = 0;
// The small-face removal deletes the faces whose area lies inside its range.
constexpr int kDeleteInsideRange = 0;
} // namespace

bool qk_BeginGridSolid(vn_Object* object, vn_ReleaseUnlessKept& release, double vertices, double faces,
                       bool twoSided, const char* generator, bool separate, int surfaces,
                       const D3DXVECTOR3* centre, vn_LayerMatrices& layers)
{
    object->ComputeVertexLayout();
    if (!qk_AllocateCounted(object, qk_Count(vertices) * qk_BackVertexFactor(object, twoSided),
                            qk_Count(faces) * (twoSided ? 2u : 1u), generator))
        return false;
    release.Keep();
    qk_BuildTextureLayerMatrices(object, layers, centre);
    object->LockFaceAttributes();
    if (separate) object->SetMaterialSlotCount(surfaces, false);
    if (!object->LockVertices() || !object->LockIndices())
    {
        qk_FreeUVWrapMatrices(object, layers);
        object->UnlockFaceAttributes();
        return false;
    }
    return true;
}

void qk_FinishSolid(vn_Object* object, vn_LayerMatrices& layers, bool twoSided, bool averageNormals,
                    bool smooth, bool flipSides)
{
    object->UnlockFaceAttributes();
    if (twoSided) object->AddBackFaces(object->normalOffset >= 0, -1);
    qk_FreeUVWrapMatrices(object, layers);
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    if (averageNormals) qk_ComputeNormals(object, VN_NORMALS_AVERAGE, nullptr, true, 0.0f);
    if (!smooth)
    {
        qk_AlterRemoveSharedVerticesUnsmooth(object, nullptr, true, false);
        qk_ComputeNormals(object, VN_NORMALS_FACE, nullptr, true, 0.0f);
    }
    if (flipSides && !twoSided)
    {
        object->FlipFaceWinding(false);
        qk_FlipNormals(object, false);
    }
}

bool qk_StepTessellate(vn_Object* object, int passes)
{
    const D3DXVECTOR3 origin(0, 0, 0);
    bool done = passes > 0;
    for (int pass = 0; pass < passes && done; ++pass)
        done = qk_Tessellate(object, VN_TESS_EDGE_CENTRES, false, origin);
    return done;
}

bool qk_StepInflate(vn_Object* object)
{
    // The tessellation's normals already point from the centre; a weld that follows compares them.
    const D3DXVECTOR3 origin(0, 0, 0);
    return qk_Inflate(object, kInflateMode, 1.0f, origin);
}

bool qk_StepWeld(vn_Object* object, float distance)
{
    return qk_WeldVertices(object, distance, true, false);
}

bool qk_StepWeldSmooth(vn_Object* object)
{
    return qk_AlterWeldVerticesSmooth(object, nullptr);
}

bool qk_StepDeleteSmallFaces(vn_Object* object, float share)
{
    return qk_DeleteFacesByArea(object, 0.0f, share, 0.0f, kDeleteInsideRange, true);
}

bool qk_StepForce2Sided(vn_Object* object)
{
    return qk_AlterForce2Sided(object, nullptr);
}
