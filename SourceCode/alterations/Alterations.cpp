// Alterations.cpp - MODIFIER records, the "X" and "u" entry lines, and the handler table.
#include "alterations/Alterations.h"
#include "alterations/Handlers.h"

#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/FieldReader.h"
#include "foundation/ReadContext.h"
#include "foundation/SeamSlot.h"
#include "foundation/Utility.h"
#include "win32/Debug.h"
#include "scene/KindRegistry.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
// Kinds whose record ends with a selection: every remaining field is an index.
bool IsSelectionKind(int kind)
{
    return qk_AlterationKindHas(kind, VN_AT_SELECTION);
}

// Files of versions 2 to 11 stored a matrix after the values of these kinds; it is read and
// dropped.
bool HasObsoleteMatrix(int kind, int version)
{
    // Both ends of the range count, so a version 11 record has the matrix and a version 12 record
    // does not. The caller must consume these fields, or a selection that follows would take
    // matrix values as its indices.
    return qk_AlterationKindHas(kind, VN_AT_OBSOLETE_MATRIX) && version >= 2 && version <= 11;
}

// Gives 0 when the kind lies outside the table, when the alteration has no scene, when the scene
// has no kind table, or when the table has no definition for the kind. A caller testing one bit
// therefore sees it as not set and needs no checks of its own.
uint32_t KindFlags(const vn_Alteration& alteration)
{
    if (alteration.kind < 0 || alteration.kind >= VN_ALTERATION_KIND_COUNT || !alteration.scene ||
        !alteration.scene->kinds)
        return 0;
    const vn_KindDef* definition = alteration.scene->kinds->AlterationKind(alteration.kind);
    return definition ? definition->flags : 0;
}

// The own name from the record's name field: the kind's name for an empty field, the kind's
// name and the rest after a leading '~', the kind's name and two digits, else the text.
std::string OwnName(const std::string& kindName, const char* field)
{
    if (!field || !*field) return kindName;
    // A lone '~' adds an empty rest and so gives the plain kind name.
    if (field[0] == '~') return kindName + (field + 1);
    // Exactly two digits count: for a kind named Bend, "07" becomes "Bend07", while "7" and "007"
    // are taken as complete names. The casts matter because isdigit is undefined for negative char
    // values.
    if (std::strlen(field) == 2 && std::isdigit(static_cast<unsigned char>(field[0])) &&
        std::isdigit(static_cast<unsigned char>(field[1])))
        return kindName + field;
    return field;
}

std::array<vn_AlterationHandlerEntry, VN_ALTERATION_KIND_COUNT> g_handlers{};
// One "no handler" line per kind: a scene full of one kind does not flood the log.
std::array<std::atomic<bool>, VN_ALTERATION_KIND_COUNT + 1> g_missingLogged{};

// exchange tests and sets the flag in one atomic step, so of several threads arriving together
// exactly one writes the line. The array has one slot more than there are kinds, shared by all
// kinds outside the table. The result is always false, so a caller can return it directly.
bool LogMissingOnce(size_t slot, const char* what)
{
    if (slot < g_missingLogged.size() && !g_missingLogged[slot].exchange(true)) vn_LogMessage("%s", what);
    return false;
}
} // namespace

bool vn_Alteration::Read(vn_FieldReader& reader, const vn_ReadContext& context)
{
    // Starts at -1, the one unknown kind that ReadAfterKind passes over without a log line.
    int newKind = -1;
    reader.ReadInt(&newKind);
    kind = newKind;
    return ReadAfterKind(reader, context);
}

// Expects kind to be set and the reader to stand on the field after it. Fields have no labels, so
// the order of the steps is the record's layout: name, values, old matrix, centre, selection. An
// unknown kind gives false with its values still unread.
bool vn_Alteration::ReadAfterKind(vn_FieldReader& reader, const vn_ReadContext& context)
{
    const int newKind = kind;
    SetKind(newKind);
    const bool known = newKind >= 0 && newKind < VN_ALTERATION_KIND_COUNT;
    if (!known && newKind != -1)
        vn_LogMessage("MODIFIER: alteration kind %d is not known; its values are skipped", newKind);
    // Older records have no name field, and reading one there would swallow the first value. The
    // name is read before unknown kinds are turned away, so such a record still gets its name.
    if (context.fileVersion >= kAlterationNameVersion)
    {
        const char* field = reader.ReadField();
        name = OwnName(GetDisplayName(), field);
    }
    if (!known) return false;

    // A copy, so the caller's context stays as it was. Object and animation are cleared to leave
    // this alteration as the only owner the values are read for.
    vn_ReadContext local = context;
    local.object = nullptr;
    local.animation = nullptr;
    local.alteration = this;
    local.kind = kind;
    params.ReadValues(reader, local);

    if (HasObsoleteMatrix(kind, context.fileVersion))
    {
        D3DMATRIX dropped{};
        qk_ReadMatrixFields(&reader, &dropped);
    }
    // In files before version 52 no fields are consumed here and centre keeps the value it had.
    if ((KindFlags(*this) & VN_AKF_CENTRE) && context.fileVersion >= kAlterationCentreVersion)
    {
        reader.ReadFloat(&centre.x);
        reader.ReadFloat(&centre.y);
        reader.ReadFloat(&centre.z);
    }
    // This must stay the last step, because the loop takes integers until a read fails. Clearing
    // first keeps a second read from appending to the old selection, and a record without indices
    // ends with an empty list, not a null one.
    if (IsSelectionKind(kind))
    {
        if (!entries) entries = std::make_unique<std::vector<int32_t>>();
        entries->clear();
        for (int value = 0; reader.ReadInt(&value);)
            entries->push_back(value);
    }
    return true;
}

// Walks the list as pairs of index and weight. With the list 7, 2500000, 3, 5000000, slot 7 gives
// 0.5 and slot 3 gives 1.0, while slot 2500000 is not found because odd positions are never
// compared. When an index occurs twice, the first pair decides.
bool qk_FindAlterationEntryWeight(const vn_Alteration* alteration, int32_t slot, float* weight)
{
    if (!alteration || !alteration->entries) return false;
    const std::vector<int32_t>& list = *alteration->entries;
    for (size_t i = 0; i < list.size(); i += 2)
        if (list[i] == slot)
        {
            if (i + 1 >= list.size()) return false;
            if (weight) *weight = float(double(list[i + 1]) / kEntryWeightUnits);
            return true;
        }
    return false;
}

float qk_AlterationEntryWeight(const vn_Alteration* alteration, int32_t slot)
{
    // The search leaves its output alone on a miss, so this 0 is what a miss returns. A stored
    // weight of 0 looks the same here; callers that must tell them apart use
    // qk_FindAlterationEntryWeight.
    float weight = 0.0f;
    qk_FindAlterationEntryWeight(alteration, slot, &weight);
    return weight;
}

bool qk_SetAlterationHandler(int kind, vn_AlterationHandler handler, vn_StackAlterationHandler stackHandler)
{
    if (kind < 0 || kind >= VN_ALTERATION_KIND_COUNT) return false;
    // Both members are replaced together, so installing a plain handler also removes a stack
    // handler set earlier for that kind.
    g_handlers[size_t(kind)] = {handler, stackHandler};
    return true;
}

bool qk_RunAlterationHandler(int kind, vn_Object* object, vn_Alteration* alteration, float scale,
                             int seedOffset)
{
    if (kind < 0 || kind >= VN_ALTERATION_KIND_COUNT)
        return LogMissingOnce(VN_ALTERATION_KIND_COUNT,
                              "Alterations: a kind outside the table has no handler");
    const vn_AlterationHandlerEntry& entry = g_handlers[size_t(kind)];
    // The stack handler wins when both are set. The plain one has no way to receive scale and
    // seedOffset, so they are dropped for it.
    if (entry.stackHandler) return entry.stackHandler(object, alteration, scale, seedOffset);
    if (entry.handler) return entry.handler(object, alteration);
    char line[96];
    std::snprintf(line, sizeof line, "Alterations: kind %d has no handler yet; the step is left out", kind);
    return LogMissingOnce(size_t(kind), line);
}

namespace
{
bool Unavailable(const char* name)
{
    pl_LogOnce(name, "Alterations: %s is not available yet; the step is left out", name);
    return false;
}
} // namespace

bool vn_DeferredOperations::SliceAndDice(vn_Object*, int, int, int)
{
    return Unavailable("SliceAndDice");
}
bool vn_DeferredOperations::CreateSkinInfo(vn_Object*, int)
{
    return Unavailable("CreateSkinInfo");
}
bool vn_DeferredOperations::ConvertToBlendedMesh(vn_Object*)
{
    return Unavailable("ConvertToBlendedMesh");
}
bool vn_DeferredOperations::ApplyBlendWeight(vn_Object*, vn_Curve*, float, int, const D3DXVECTOR3&)
{
    return Unavailable("ApplyBlendWeight");
}
// Neither matrix set is written, so a caller has to test the result before using them.
bool vn_DeferredOperations::BuildLayerMatrices(vn_Object*, vn_WrapMatrices&, vn_WrapMatrices&,
                                               const D3DXVECTOR3*)
{
    return false;
}
bool vn_DeferredOperations::RegenerateTextureCoords(vn_Object*)
{
    return Unavailable("RegenerateTextureCoords");
}
bool vn_DeferredOperations::RebuildBranch(vn_Object*, float, int)
{
    return Unavailable("RebuildBranch");
}

VN_SEAM_ACCESSORS(vn_DeferredOperations, qk_DeferredOperations, qk_SetDeferredOperations)

bool qk_SliceAndDice(vn_Object* object, int x, int y, int z)
{
    return qk_DeferredOperations().SliceAndDice(object, x, y, z);
}

bool qk_RegenerateObjectTexCoords(vn_Object* object)
{
    return qk_DeferredOperations().RegenerateTextureCoords(object);
}

// The Brancher calls this for each copy it grows, with the branch's size as the scale and, when it
// randomizes, a running branch number as the seed offset.
bool qk_RebuildBranch(vn_Object* object, float scale, int seedOffset)
{
    return qk_DeferredOperations().RebuildBranch(object, scale, seedOffset);
}

bool qk_CreateSkinInfo(vn_Object* object, int boneCount)
{
    return qk_DeferredOperations().CreateSkinInfo(object, boneCount);
}

bool qk_ConvertToBlendedMesh(vn_Object* object)
{
    return qk_DeferredOperations().ConvertToBlendedMesh(object);
}

bool qk_ApplyBlendWeight(vn_Object* object, vn_Curve* weight, float distance, int blendIndex,
                         const D3DXVECTOR3& centre)
{
    return qk_DeferredOperations().ApplyBlendWeight(object, weight, distance, blendIndex, centre);
}

void qk_InstallAlterationReaders()
{
    qk_SetSceneAlterations(&qk_AlterationsSceneSeam());
}
