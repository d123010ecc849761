// StackWalk.cpp - the alteration stack walk: Branchers first, then every alteration in list
// order with the selection rule between them, recording what only the end of the build applies.
#include "generators/StackWalk.h"

#include <algorithm>

#include "alterations/Alterations.h"
#include "alterations/LightMap.h"
#include "foundation/Utility.h"
#include "generators/Rebuild.h"
#include "generators/TexLayers.h"
#include "scene/KindRegistry.h"
#include "scene/SceneMgr.h"
#include "win32/Names.h"

namespace
{
// Scene files before this version kept no centre with their alterations; it is computed.
constexpr int kStoredCentreVersion = 52;
// The object flags of stored texture coordinates, sets 0 to 7.
constexpr uint32_t kStoredTexCoordFlags = 0x2 | 0x4 | 0x20000 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100;

// Parameters are read one after another through m_Cursor, so a reader that must begin at the first
// value needs this call beforehand.
void ResetCursor(vn_Alteration* alteration)
{
    alteration->params.m_Cursor = 0;
}

bool IsTopologyKind(const vn_Alteration* alteration)
{
    // The range test comes before the registry lookup, so a kind outside
    // 0..VN_ALTERATION_KIND_COUNT - 1 is never looked up and simply counts as not topology.
    if (!alteration->scene || !alteration->scene->kinds || alteration->kind < 0 ||
        alteration->kind >= VN_ALTERATION_KIND_COUNT)
        return false;
    const vn_KindDef* definition = alteration->scene->kinds->AlterationKind(alteration->kind);
    return definition && (definition->flags & VN_AKF_TOPOLOGY);
}

// The centre an old file did not store: a reference point of the object plus its pivot offset
// carried into object space.
D3DXVECTOR3 OldFileCentre(vn_Object* object)
{
    D3DXMATRIX axes = object->local;
    axes._41 = axes._42 = axes._43 = 0.0f;
    D3DXMATRIX inverse;
    // A matrix with no inverse, such as one with an axis scaled to zero, falls back to identity,
    // and the pivot offset is then used unchanged. Otherwise, with axes scaled by 2, an offset of
    // (4, 0, 0) becomes (2, 0, 0).
    if (!D3DXMatrixInverse(&inverse, nullptr, &axes)) D3DXMatrixIdentity(&inverse);
    D3DXVECTOR3 offset;
    D3DXVec3TransformNormal(&offset, &object->pivotOffset, &inverse);
    D3DXVECTOR3 reference = object->centre;
    // These two kinds take the middle of their box instead of the stored centre: (0, 0, 0) to (2,
    // 4, 6) gives (1, 2, 3).
    if (object->kind == VN_OBJ_BOOLEAN || object->kind == VN_OBJ_EXTERNAL_REF)
        reference = (object->boxMin + object->boxMax) * 0.5f;
    else if (object->kind == VN_OBJ_BONE)
        reference = object->basePoint;
    return reference + offset;
}

void ClearSelectionEverywhere(vn_Object* object)
{
    object->SetSelectionAlteration(nullptr);
    if (object->scene) object->scene->ClearSubObjectSelection();
}

void RecordBoneName(vn_Object* object, vn_Alteration* alteration, vn_BuildSlots& slots)
{
    CSceneMgr* scene = object->scene;
    if (!qk_AlterationOn(alteration)) return;
    // The on check left the cursor at 0, so the switch has to be read again here to reach the bone
    // name after it.
    alteration->params.ReadNextBool();
    const char* bone = alteration->params.ReadNextText();
    if (!*bone || pl_CompareNoCase(bone, "<none>") == 0) return;
    std::unique_ptr<std::vector<std::string>>& names = slots.boneNames;
    if (!names) names = std::make_unique<std::vector<std::string>>();
    const bool listed =
        std::any_of(names->begin(), names->end(),
                    [bone](const std::string& held) { return pl_CompareNoCase(held.c_str(), bone) == 0; });
    // A repeated name, compared without regard to case, is dropped only when the scene finds an
    // object called that; otherwise it is added once more.
    if (listed && scene->FindObjectByName(bone)) return;
    names->push_back(bone);
}

void MeetLightMap(vn_Object* object, vn_Alteration* alteration, vn_BuildSlots& slots)
{
    CSceneMgr* scene = object->scene;
    if (scene->loading || !qk_AlterationOn(alteration)) return;
    // The cached maps were made from the mesh before this rebuild: the file goes, unless the
    // maps are being made on request (then the cache is what they are read from).
    if (!scene->lightMapRequest) qk_DeleteLightMapCache(object);
    alteration->params.m_Cursor = 0;
    vn_Param* update = alteration->params.FindParam("Update as Changed?");
    // A light map request records the alteration even when the update parameter is missing or off.
    // With several that qualify, the last in the list is kept.
    if ((update && update->value.b) || scene->lightMapRequest) slots.lightMap = alteration;
}
} // namespace

bool qk_IsSelectionAlteration(int kind)
{
    return qk_AlterationKindHas(kind, VN_AT_SELECTION);
}

// The switch is the first value in the parameters. Any read position the caller had is lost, and a
// caller that wants the later values must read past the switch again.
bool qk_AlterationOn(vn_Alteration* alteration)
{
    ResetCursor(alteration);
    const bool on = alteration->params.ReadNextBool();
    ResetCursor(alteration);
    return on;
}

void qk_ApplySelectionRule(vn_Object* object, vn_Alteration* alteration)
{
    // The handler runs before the switch is tested, so it is called for an alteration that is off
    // as well.
    if (alteration->kind == VN_ALT_VOLUME_SELECT_SUB_OBJECTS ||
        alteration->kind == VN_ALT_SELECT_FACES_BY_MATERIAL_INDEX)
    {
        qk_RunAlterationHandler(alteration->kind, object, alteration);
        ResetCursor(alteration);
    }
    object->SetSelectionAlteration(qk_AlterationOn(alteration) ? alteration : nullptr);
    object->ClearOwnSelection();
}

bool qk_RunAlterationStack(vn_Object* object, float scale, int seedOffset, vn_BuildSlots& slots)
{
    if (!object || !object->scene) return false;
    CSceneMgr* scene = object->scene;
    // This and the slot resets come before the empty-list return, so an object without alterations
    // still loses its old selection and records.
    object->SetSelectionAlteration(nullptr);
    slots.sliceAndDice = nullptr;
    slots.lightMap = nullptr;
    slots.boneNames.reset();
    slots.conformMark = false;
    const std::vector<std::unique_ptr<vn_Alteration>>& list = object->ActiveAlterations();
    if (list.empty()) return false;

    // Stored coordinates reach the mesh before a topology change splits or merges its vertices.
    if (object->flags & kStoredTexCoordFlags)
        for (const std::unique_ptr<vn_Alteration>& alteration : list)
            if (IsTopologyKind(alteration.get()) && qk_AlterationOn(alteration.get()))
            {
                // One regeneration serves the whole list, so the search stops at the first
                // topology alteration that is on.
                qk_RegenerateTextureCoords(object);
                break;
            }

    for (const std::unique_ptr<vn_Alteration>& alteration : list)
        ResetCursor(alteration.get());
    // Branchers run wherever they stand in the list; the main loop then passes over them, so each
    // runs once per walk.
    for (const std::unique_ptr<vn_Alteration>& alteration : list)
        if (alteration->kind == VN_ALT_BRANCHER)
            qk_RunAlterationHandler(VN_ALT_BRANCHER, object, alteration.get(), scale, seedOffset);

    // While loading, a version 51 file has its centres computed and a version 52 file keeps the
    // stored ones. Outside loading they are left alone.
    const bool oldFile = scene->loading && scene->FileVersion() < kStoredCentreVersion;
    for (const std::unique_ptr<vn_Alteration>& held : list)
    {
        vn_Alteration* alteration = held.get();
        const int kind = alteration->kind;
        // Stopping here undoes nothing: alterations earlier in the list have already been applied
        // and their records stay in slots.
        if (kind < 0 || kind >= VN_ALTERATION_KIND_COUNT) return false;
        if (alteration->params.Count() == 0) continue;
        // The cases below that call ReadNextBool directly rely on this to get the on switch.
        ResetCursor(alteration);
        // Worked out anew for each alteration, from the object as the earlier ones left it.
        if (oldFile) alteration->centre = OldFileCentre(object);
        switch (kind)
        {
        // The selection is dropped only when the handler returns true, unlike the next group,
        // which drops it whatever the result.
        case VN_ALT_DELETE_SUB_OBJECTS:
        case VN_ALT_DELETE_FACES_BY_SIZE:
        case VN_ALT_JOIN_SELECTED_VERTICES:
            if (qk_RunAlterationHandler(kind, object, alteration)) ClearSelectionEverywhere(object);
            break;
        case VN_ALT_SLICE:
        case VN_ALT_FLIP_EDGES:
            qk_RunAlterationHandler(kind, object, alteration);
            ClearSelectionEverywhere(object);
            break;
        // Each selection alteration replaces the one before it for the alterations that follow.
        // One that is off also ends the earlier selection: an on, then an off, leaves none
        // current.
        case VN_ALT_SELECT_SUB_OBJECTS:
        case VN_ALT_VOLUME_SELECT_SUB_OBJECTS:
        case VN_ALT_SELECT_FACES_BY_MATERIAL_INDEX: qk_ApplySelectionRule(object, alteration); break;
        case VN_ALT_SEPARATOR:
        case VN_ALT_BRANCHER:
        case VN_ALT_SET_VERTEX_WEIGHT: break;
        case VN_ALT_APPLY_UV_WRAPS:
            if (alteration->params.ReadNextBool())
                qk_ApplyUVWrapsAlteration(object, alteration->params.ReadNextInt());
            break;
        case VN_ALT_EXPAND: qk_RunAlterationHandler(kind, object, alteration, scale, seedOffset); break;
        // Only recorded here. The last one that is on wins, and a later one that is off does not
        // clear it.
        case VN_ALT_SLICE_AND_DICE:
            if (alteration->params.ReadNextBool()) slots.sliceAndDice = alteration;
            break;
        case VN_ALT_CONFORM:
            if (alteration->params.ReadNextBool()) slots.conformMark = true;
            break;
        case VN_ALT_LIGHT_MAP: MeetLightMap(object, alteration, slots); break;
        case VN_ALT_ADD_BONE: RecordBoneName(object, alteration, slots); break;
        // Recorded without reading the switch, so one that is off is kept too. With none in the
        // list, the value from an earlier walk over the same slots remains.
        case VN_ALT_SHADOW_VERTEX: slots.shadowVertex = alteration; break;
        default: qk_RunAlterationHandler(kind, object, alteration); break;
        }
    }
    return true;
}
