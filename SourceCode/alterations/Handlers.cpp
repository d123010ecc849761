// Handlers.cpp - the alteration kinds' handlers entered into the handler table, and the hooks
// through which the scene reaches the sub-object selection and the blend-weight painter.
#include "alterations/Handlers.h"

#include "alterations/Alterations.h"
#include "alterations/BonesSkinShadow.h"
#include "alterations/Brancher.h"
#include "alterations/Cleanup.h"
#include "alterations/Colours.h"
#include "alterations/Conform.h"
#include "alterations/Deformers.h"
#include "alterations/Expand.h"
#include "alterations/Extrude.h"
#include "alterations/Lathe.h"
#include "alterations/LightMap.h"
#include "alterations/MeshHelpers.h"
#include "alterations/Pushes.h"
#include "alterations/Selection.h"
#include "alterations/Simplify.h"
#include "alterations/Slice.h"
#include "alterations/Smooth.h"
#include "alterations/Surface.h"
#include "alterations/Tessellate.h"
#include "alterations/TransformHelpers.h"
#include "alterations/Transforms.h"
#include "foundation/Kinds.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
// Connects alteration kinds with the functions that carry them out. qk_InstallAlterationHandlers
// walks a constant table of kind and handler pairs, then enters the two kinds that need a pair of
// functions, the deferred operations, the bone, skin and shadow handlers and the scene seam. Small
// adapters unpack parameters or fix arguments for some table rows. The scene side is served by two
// objects with static lifetime: one forwards to the qk_Object functions, the other reads
// alteration values, reports selected faces and averages normals.
bool AlterSmoothNormals(vn_Object* object, vn_Alteration* alteration)
{
    return qk_AlterSmoothNormals(object, alteration);
}

// Supplies the two extra arguments, since a handler is called with just the object and the
// alteration.
bool AlterRemoveSharedVerticesUnsmooth(vn_Object* object, vn_Alteration* alteration)
{
    return qk_AlterRemoveSharedVerticesUnsmooth(object, alteration, true, true);
}

bool AlterWeldVerticesSmooth(vn_Object* object, vn_Alteration* alteration)
{
    return qk_AlterWeldVerticesSmooth(object, alteration);
}

bool AlterInflate(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    // Each read takes the next stored value, so the flag, the mode and the percentage must be read
    // in this order. A false flag ends the handler before the mesh is touched.
    if (!p.ReadNextBool()) return false;
    const int mode = p.ReadNextInt();
    const float percent = p.ReadNextFloat();
    // The group point, when there is one, is added to a local copy, so the alteration's own centre
    // stays as stored. A centre of (1, 0, 0) and a group point of (0, 2, 0) give (1, 2, 0).
    D3DXVECTOR3 centre = alteration->centre, group(0, 0, 0);
    if (qk_GroupPoint(object, &group)) centre += group;
    return qk_Inflate(object, mode, percent, centre);
}

bool AlterAxisSwap(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    return qk_SwapAxes(object, p.ReadNextInt());
}

struct Entry
{
    int kind;
    vn_AlterationHandler handler;
};

// A new kind with a single handler needs just a row here; the loop in qk_InstallAlterationHandlers
// picks it up.
constexpr Entry kHandlers[] = {
    {VN_ALT_AXIS_SWAP, AlterAxisSwap},
    {VN_ALT_COMPUTE_NORMALS, qk_AlterComputeNormals},
    {VN_ALT_FLIP_FACES, qk_AlterFlipFaces},
    {VN_ALT_SMOOTH_NORMALS, AlterSmoothNormals},
    {VN_ALT_INFLATE, AlterInflate},
    {VN_ALT_TESSELLATE, qk_AlterTessellate},
    {VN_ALT_WELD_VERTICES_SMOOTH, AlterWeldVerticesSmooth},
    {VN_ALT_REMOVE_ISOLATED_VERTICES, qk_AlterRemoveIsolatedVertices},
    {VN_ALT_DELETE_FACES_BY_SIZE, qk_AlterDeleteFacesBySize},
    {VN_ALT_REMOVE_SHARED_VERTICES_UN_SMOOTH, AlterRemoveSharedVerticesUnsmooth},
    {VN_ALT_DELETE_SUB_OBJECTS, qk_AlterDeleteSubObjects},
    {VN_ALT_CLEAN_MESH, qk_AlterCleanMesh},
    {VN_ALT_DELETE_INSIDE_FACES, qk_AlterDeleteInsideFaces},
    {VN_ALT_DIVIDE_LINE, qk_AlterDivideLine},
    {VN_ALT_JOIN_SELECTED_VERTICES, qk_AlterJoinSelectedVertices},
    {VN_ALT_FLIP_EDGES, qk_AlterFlipEdges},
    {VN_ALT_MAKE_PLANAR, qk_AlterMakePlanar},
    {VN_ALT_REVERSE_VERTEX_ORDER, qk_AlterReverseVertexOrder},
    {VN_ALT_BEND, qk_AlterBend},
    {VN_ALT_TWIST, qk_AlterTwist},
    {VN_ALT_TAPER, qk_AlterTaper},
    {VN_ALT_SKEW, qk_AlterSkew},
    {VN_ALT_STRETCH, qk_AlterStretch},
    {VN_ALT_WAVE, qk_AlterWave},
    {VN_ALT_RIPPLE, qk_AlterRipple},
    {VN_ALT_NOISE, qk_AlterNoise},
    {VN_ALT_MOVE, qk_AlterMove},
    {VN_ALT_SCALE, qk_AlterScale},
    {VN_ALT_ROTATE, qk_AlterRotate},
    {VN_ALT_MIRROR, qk_AlterMirror},
    {VN_ALT_SURFACE, qk_AlterSurface},
    {VN_ALT_CONFORM, qk_AlterConform},
    {VN_ALT_VOLUME_SELECT_SUB_OBJECTS, qk_AlterVolumeSelectSubObjects},
    {VN_ALT_SELECT_FACES_BY_MATERIAL_INDEX, qk_AlterSelectFacesByMaterialIndex},
    {VN_ALT_EXTRUDE, qk_AlterExtrude},
    {VN_ALT_EXTRUDE_SUB_OBJECTS, qk_AlterExtrudeSubObjects},
    {VN_ALT_SLICE, qk_AlterSlice},
    {VN_ALT_SLICE_AND_DICE, qk_AlterSliceAndDice},
    {VN_ALT_SMOOTH, qk_AlterSmooth},
    {VN_ALT_SIMPLIFY, qk_AlterSimplify},
    {VN_ALT_LATHE, qk_AlterLathe},
    {VN_ALT_VERTEX_COLORS, qk_AlterVertexColors},
    {VN_ALT_COLOR_GRADIENT, qk_AlterColorGradient},
    {VN_ALT_COLOR_RANDOM, qk_AlterColorRandom},
    {VN_ALT_OPACITY, qk_AlterOpacity},
    {VN_ALT_MULTI_MATERIAL_INDEX, qk_AlterMultiMaterialIndex},
    {VN_ALT_FORCE_2_SIDED, qk_AlterForce2Sided},
    {VN_ALT_Z_BIAS, qk_AlterZBias},
    {VN_ALT_LIGHT_MAP, qk_AlterLightMap},
    {VN_ALT_MATERIAL_PUSH, qk_AlterMaterialPush},
    {VN_ALT_IMAGE_PUSH, qk_AlterImagePush},
};
} // namespace

// This member and the three after it pass their arguments on unchanged and return the result as it
// comes; they keep no state between calls.
bool vn_AlterationOperations::SliceAndDice(vn_Object* object, int x, int y, int z)
{
    return qk_ObjectSliceAndDice(object, x, y, z);
}
bool vn_AlterationOperations::CreateSkinInfo(vn_Object* object, int boneCount)
{
    return qk_ObjectCreateSkinInfo(object, boneCount);
}
bool vn_AlterationOperations::ConvertToBlendedMesh(vn_Object* object)
{
    return qk_ObjectConvertToBlendedMesh(object);
}
bool vn_AlterationOperations::ApplyBlendWeight(vn_Object* object, vn_Curve* weight, float distance,
                                               int blendIndex, const D3DXVECTOR3& centre)
{
    return qk_ObjectApplyBlendWeight(object, weight, distance, blendIndex, centre);
}

void qk_InstallAlterationHandlers()
{
    for (const Entry& e : kHandlers)
        qk_SetAlterationHandler(e.kind, e.handler);
    // These two kinds register a plain handler together with a second function, which a table row
    // has no place for.
    qk_SetAlterationHandler(VN_ALT_EXPAND, qk_AlterExpandPlain, qk_AlterExpand);
    qk_SetAlterationHandler(VN_ALT_BRANCHER, qk_AlterBrancherPlain, qk_AlterBrancher);
    // The generators install a fuller set (theirs over these); it stays in place.
    static vn_AlterationOperations operations;
    // The cast succeeds for a vn_AlterationOperations or a class derived from it, so a fuller set
    // is kept, and so is this same object when the function runs again. The object is static
    // because its address is handed over and used after this function returns.
    if (!dynamic_cast<vn_AlterationOperations*>(&qk_DeferredOperations()))
        qk_SetDeferredOperations(&operations);
    qk_InstallBoneSkinShadowHandlers();
    qk_SetSceneAlterations(&qk_AlterationsSceneSeam());
}

namespace
{
// Holds no data of its own, so a single instance can serve every caller.
class AlterationsSceneSeam final : public vn_SceneAlterations
{
public:
    bool ReadAlteration(vn_Alteration* alteration, vn_FieldReader& reader,
                        const vn_ReadContext& context) override
    {
        // The scene reader has taken the kind and stored it in the record.
        if (alteration) alteration->ReadAfterKind(reader, context);
        // A null alteration also counts as success; nothing is taken from the reader then.
        return true;
    }
    bool SelectedFaces(vn_Object* object, std::vector<uint32_t>& faces) override
    {
        // False means that the selection is not in a face mode, and faces is left as the caller
        // passed it. True with an empty list means a face mode in which no face was found.
        if (!qk_IsFaceMode(qk_SelectionMode(object))) return false;
        faces = qk_SelectedFaces(object);
        return true;
    }
    bool AverageNormals(vn_Object* object) override
    {
        return qk_ComputeNormals(object, VN_NORMALS_AVERAGE, nullptr, true, 0.0f);
    }
};
} // namespace

vn_SceneAlterations& qk_AlterationsSceneSeam()
{
    // Built on the first call and kept until the program ends, so the returned reference can be
    // stored, and the call does not depend on the order in which globals are initialised.
    static AlterationsSceneSeam seam;
    return seam;
}
