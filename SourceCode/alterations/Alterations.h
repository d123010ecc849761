// Alterations.h - the alteration record's MODIFIER reading, its entry lines, and the one table of
// alteration handlers the stack walk and the rebuild's passes dispatch through.
//
// Handlers of the alteration kinds are filled by the subsystems that own them
// (qk_SetAlterationHandler); an empty entry logs once per kind and answers false, so a scene
// that names a kind whose handler is not there yet still builds, without that step.
#pragma once

#include <cstdint>

#include "d3dx9/D3DX9Math.h"
#include "foundation/Kinds.h"
#include "scene/TextureMapping.h"

struct vn_Object;
struct vn_Alteration;
struct vn_Curve;
class vn_FieldReader;
struct vn_ReadContext;

// Kind flags of the alteration kind table.
enum vn_AlterationKindFlag : uint32_t
{
    VN_AKF_TOPOLOGY = 2, // changes the vertices or faces beyond moving them
    VN_AKF_CENTRE = 4,   // the record carries a centre point (files of version 52 on)
    VN_AKF_UNTESTED = 8, // carried, read by nothing
};

// First file version whose MODIFIER records carry the own-name field and the centre point.
inline constexpr int kAlterationNameVersion = 16;
inline constexpr int kAlterationCentreVersion = 52;
// Weights in entry lists ("u") are stored as integers of this many units per 1.0.
inline constexpr double kEntryWeightUnits = 5000000.0;

// The weight the entry list holds for an influence slot: the entry after the first entry at an
// even position (a vertex index) equal to slot, / kEntryWeightUnits; 0 when no pair matches or
// the index has no weight after it.
float qk_AlterationEntryWeight(const vn_Alteration* alteration, int32_t slot);
// The same, telling whether a pair matched: false (weight untouched) when no index equals slot
// or the matching index has no weight after it.
bool qk_FindAlterationEntryWeight(const vn_Alteration* alteration, int32_t slot, float* weight);

// One handler per kind: (object, alteration) -> bool. The Brancher and Expand take the rebuild's
// scale and seed offset as well.
using vn_AlterationHandler = bool (*)(vn_Object* object, vn_Alteration* alteration);
using vn_StackAlterationHandler = bool (*)(vn_Object* object, vn_Alteration* alteration, float scale,
                                           int seedOffset);
struct vn_AlterationHandlerEntry
{
    vn_AlterationHandler handler = nullptr;
    vn_StackAlterationHandler stackHandler = nullptr;
};

// Installs (or, with nulls, empties) the entry of a kind; false outside 0..60.
bool qk_SetAlterationHandler(int kind, vn_AlterationHandler handler,
                             vn_StackAlterationHandler stackHandler = nullptr);
// Runs the kind's handler: the stack handler with scale and seed offset when there is one, else
// the plain one. An empty entry or a kind outside 0..60 logs once and gives false.
bool qk_RunAlterationHandler(int kind, vn_Object* object, vn_Alteration* alteration, float scale = 1.0f,
                             int seedOffset = 0);

// The whole-object operations the rebuild's last passes call, owned by the alteration families
// that bring them (slicing, skinning, blend weights: vn_AlterationOperations) and by the
// generators above (texture layers, a branch's rebuild). The default's entries log once and give
// false (the layer matrices give false silently).
class vn_DeferredOperations
{
public:
    virtual ~vn_DeferredOperations() = default;
    virtual bool SliceAndDice(vn_Object* object, int x, int y, int z);
    virtual bool CreateSkinInfo(vn_Object* object, int boneCount);
    virtual bool ConvertToBlendedMesh(vn_Object* object);
    virtual bool ApplyBlendWeight(vn_Object* object, vn_Curve* weight, float distance, int blendIndex,
                                  const D3DXVECTOR3& centre);
    // The generators' matrices of the generated texture layers about the centre (null: the
    // origin), for the alterations that write coordinates as they build; false without wraps.
    virtual bool BuildLayerMatrices(vn_Object* object, vn_WrapMatrices& matrices, vn_WrapMatrices& rotations,
                                    const D3DXVECTOR3* centre);
    // The generators' texture coordinates of every layer not yet written in this rebuild.
    virtual bool RegenerateTextureCoords(vn_Object* object);
    // The geometry rebuild of a branch a Brancher grew, at its detail scale and seed offset.
    virtual bool RebuildBranch(vn_Object* object, float scale, int seedOffset);
};
// The alterations' own entries (alterations/Handlers.cpp); the generators derive from it.
class vn_AlterationOperations : public vn_DeferredOperations
{
public:
    bool SliceAndDice(vn_Object* object, int x, int y, int z) override;
    bool CreateSkinInfo(vn_Object* object, int boneCount) override;
    bool ConvertToBlendedMesh(vn_Object* object) override;
    bool ApplyBlendWeight(vn_Object* object, vn_Curve* weight, float distance, int blendIndex,
                          const D3DXVECTOR3& centre) override;
};
// The installed operations, or the default ones while none are installed.
vn_DeferredOperations& qk_DeferredOperations();
// Installs the operations; null puts the default back.
void qk_SetDeferredOperations(vn_DeferredOperations* operations);
bool qk_SliceAndDice(vn_Object* object, int x, int y, int z);
bool qk_RegenerateObjectTexCoords(vn_Object* object);
bool qk_RebuildBranch(vn_Object* object, float scale, int seedOffset);
bool qk_CreateSkinInfo(vn_Object* object, int boneCount);
bool qk_ConvertToBlendedMesh(vn_Object* object);
bool qk_ApplyBlendWeight(vn_Object* object, vn_Curve* weight, float distance, int blendIndex,
                         const D3DXVECTOR3& centre);

// Installs the alterations' scene seam (qk_AlterationsSceneSeam), whose MODIFIER reader is
// vn_Alteration::ReadAfterKind; the reader itself keeps the "X" and "u" lines.
void qk_InstallAlterationReaders();
