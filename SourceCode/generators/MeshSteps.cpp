// MeshSteps.cpp - the closing steps the solid generators share, and the mesh alterations some
// of them end with (tessellation, inflation, welds, small-face removal, two-sided copies).
#include <atomic>

#include "alterations/MeshHelpers.h"
#include "foundation/Utility.h"
#include "generators/Generators.h"

namespace
{
// One line per missing step and process: a scene rebuilds its objects often.
void LogMissing(std::atomic<bool>& logged, const char* step)
{
    if (!logged.exchange(true))
        vn_LogMessage("Generators: the mesh step \"%s\" is not in this build; shapes that end with it keep "
                      "their unrefined mesh",
                      step);
}
std::atomic<bool> g_tessellate{false}, g_inflate{false}, g_weld{false}, g_weldSmooth{false}, g_small{false},
    g_twoSided{false};
} // namespace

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

bool qk_StepTessellate(vn_Object*, int passes)
{
    if (passes > 0) LogMissing(g_tessellate, "Tessellate");
    return false;
}

bool qk_StepInflate(vn_Object*)
{
    LogMissing(g_inflate, "Inflate");
    return false;
}

bool qk_StepWeld(vn_Object*, float)
{
    LogMissing(g_weld, "Weld Vertices");
    return false;
}

bool qk_StepWeldSmooth(vn_Object*)
{
    LogMissing(g_weldSmooth, "Weld Vertices Smooth");
    return false;
}

bool qk_StepDeleteSmallFaces(vn_Object*, float)
{
    LogMissing(g_small, "Delete Faces By Area");
    return false;
}

bool qk_StepForce2Sided(vn_Object*)
{
    LogMissing(g_twoSided, "Force 2 Sided");
    return false;
}
