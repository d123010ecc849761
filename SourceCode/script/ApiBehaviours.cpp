// ApiBehaviours.cpp - plug-in entries of an object's behaviours and alterations: their kinds,
// counts and display names, adding them by kind, switching alterations, the stored selection of
// a Select Sub-Objects alteration, the weights of an Add Bone alteration, and the keys of Key
// Transform behaviours.
#include <cstring>
#include <memory>
#include <string>

#include "foundation/TextFormat.h"
#include "scene/KindRegistry.h"
#include "scene/SceneMgr.h"
#include "script/ApiScene.h"
#include "script/ApiTable.h"
#include "script/ApiValues.h"

namespace
{
// Key counts a key array may take: far beyond any authored track, far below a giant allocation.
constexpr int kMaxKeys = 1 << 24;
// Behaviour kind 39 only separates the kind list; it never runs.
constexpr int kSeparatorKind = 39;

// The shared text the name-by-index entries hand out (valid until their next call).
char g_nameBuffer[512];
// Behaviour and alteration names go through this one buffer, so asking for an alteration's name
// also overwrites a behaviour name fetched earlier. A plug-in that needs two names at once has to
// copy the first.
const char* SharedName(const std::string& name)
{
    vn_ApiCopyName(g_nameBuffer, sizeof g_nameBuffer, name.c_str());
    return g_nameBuffer;
}

// The answer is -1 when no behaviour is found, because 0 is itself a kind number that can be
// added.
int GetObjectAnimationType(vn_Object* object, const char* name)
{
    vn_Animation* behaviour = vn_ApiFindBehaviour(vn_ApiObject(object), name);
    return behaviour ? behaviour->kind : -1;
}
int GetObjectAlterationType(vn_Object* object, const char* name)
{
    object = vn_ApiObject(object);
    // A null name is turned away here and gives -1; it does not stand for the first alteration.
    vn_Alteration* alteration = object && name ? object->FindAlterationByName(name) : nullptr;
    return alteration ? alteration->kind : -1;
}
int GetObjectNumberAlterations(vn_Object* object)
{
    object = vn_ApiObject(object);
    // Counts list slots, empty ones included, so that the number bounds the indices of the
    // name-by-index entry. An object that does not resolve also gives 0, the same answer as an
    // object without alterations.
    return object ? int(object->alterations.size()) : 0;
}
int GetObjectNumberAnimations(vn_Object* object)
{
    object = vn_ApiObject(object);
    return object ? int(object->animations.size()) : 0;
}
// The index runs over the same slots the count entry counts. An empty slot gives null without
// ending the list: with three slots and the second empty, the count is 3 and index 1 returns null
// while index 2 still has a name.
const char* GetObjectAnimationNameByIndex(vn_Object* object, int index)
{
    object = vn_ApiObject(object);
    if (!object || index < 0 || size_t(index) >= object->animations.size() ||
        !object->animations[size_t(index)])
        return nullptr;
    return SharedName(vn_ApiBehaviourName(*object->animations[size_t(index)]));
}
const char* GetObjectAlterationNameByIndex(vn_Object* object, int index)
{
    object = vn_ApiObject(object);
    if (!object || index < 0 || size_t(index) >= object->alterations.size() ||
        !object->alterations[size_t(index)])
        return nullptr;
    return SharedName(object->alterations[size_t(index)]->GetDisplayName());
}

// ---- Adding

const vn_KindRegistry* Kinds(vn_Object* object)
{
    // The registry is reached through the object's own scene, so an object outside a scene has no
    // kinds and every add on it is refused.
    return object && object->scene ? object->scene->kinds.get() : nullptr;
}

// Expects an object already resolved by the caller, or null. The name must not be empty, but it is
// not compared with those in the list, so two behaviours may share one; the key entries below then
// work on the first in list order.
bool AddBehaviour(vn_Object* object, int kind, const char* ownName)
{
    const vn_KindRegistry* kinds = Kinds(object);
    // A registry that is not null also proves that the object and its scene are not null, which
    // the steps below rely on.
    if (!kinds || !vn_ApiScene() || !ownName || !*ownName) return false;
    // Checked before the kind is looked up by number. With a count of 60, for instance, 0 to 59
    // would pass except 39.
    if (kind < 0 || kind >= kinds->KindCount(vn_KindFamily::Animation) || kind == kSeparatorKind)
        return false;
    auto behaviour = std::make_unique<vn_Animation>(object->scene);
    behaviour->kind = kind;
    behaviour->name = ownName;
    // The kind supplies the starting parameters. They must be in place before the behaviour is
    // switched on or off, since that switch is parameter 0 and behaviours without parameters are
    // passed over.
    kinds->AnimationKind(kind)->InitValues(behaviour->params);
    // The list takes ownership and the new behaviour goes last. No start event is sent from here.
    object->animations.push_back(std::move(behaviour));
    return true;
}
bool AddAnimationToObject(vn_Object* object, const char* kindName, const char* ownName)
{
    object = vn_ApiObject(object);
    const vn_KindRegistry* kinds = Kinds(object);
    if (!kinds || !kindName || !*kindName) return false;
    const vn_KindDef* kind = kinds->FindKind(vn_KindFamily::Animation, kindName);
    // Going through the common add means a kind found by name meets the same range and separator
    // checks as one given by number.
    return kind && AddBehaviour(object, kind->kind, ownName);
}
bool AddAnimationToObjectByType(vn_Object* object, int kind, const char* ownName)
{
    return AddBehaviour(vn_ApiObject(object), kind, ownName);
}

// Unlike a behaviour, which is built here and pushed onto the list, an alteration is made by the
// object itself; this code only fills in the returned pointer and does not delete it.
bool AddAlteration(vn_Object* object, int kind, const char* ownName)
{
    const vn_KindRegistry* kinds = Kinds(object);
    if (!kinds || !vn_ApiScene() || !ownName || !*ownName) return false;
    if (kind < 0 || kind >= kinds->KindCount(vn_KindFamily::Alteration)) return false;
    vn_Alteration* alteration = object->NewAlteration(kind, nullptr, false);
    if (!alteration) return false;
    alteration->name = ownName;
    // Alterations of meshes and lines turn about the object's centre (not for the two kinds that
    // place a line's points themselves).
    if (object->kind == VN_OBJ_MESH ||
        (object->kind == VN_OBJ_LINE && kind != VN_ALT_SCALE && kind != VN_ALT_ROTATE))
        object->GetPivotPoint(&alteration->centre, 1, false);
    return true;
}
bool AddAlterationToObject(vn_Object* object, const char* kindName, const char* ownName)
{
    object = vn_ApiObject(object);
    const vn_KindRegistry* kinds = Kinds(object);
    if (!kinds || !kindName || !*kindName) return false;
    const vn_KindDef* kind = kinds->FindKind(vn_KindFamily::Alteration, kindName);
    return kind && AddAlteration(object, kind->kind, ownName);
}
bool AddAlterationToObjectByType(vn_Object* object, int kind, const char* ownName)
{
    return AddAlteration(vn_ApiObject(object), kind, ownName);
}

// Alteration switches (the first parameter); the geometry is rebuilt later.
bool AlterationOnOff(vn_Object* object, const char* name, bool on)
{
    object = vn_ApiObject(object);
    if (!object) return false;
    for (const auto& alteration : object->alterations)
        if (alteration && vn_ApiNameMatches(alteration->GetDisplayName(), name, true))
            if (vn_Param* first = alteration->params.GetItem(0)) first->value.b = on ? 1 : 0;
    // True says that the object was found, not that an alteration matched the name.
    return true;
}

// ---- Selections

vn_Alteration* OfKind(vn_Object* object, const char* name, int kind)
{
    // The entry list means different things by kind: plain items for a selection, pairs of number
    // and weight for Add Bone. Testing the kind here keeps one from being read or overwritten as
    // the other.
    vn_Alteration* alteration = vn_ApiFindAlteration(vn_ApiObject(object), name);
    return alteration && alteration->kind == kind ? alteration : nullptr;
}
// The count is output only, so the caller's array size is not known here and the array must have
// room for the whole list. Calling first with null items gives the count to allocate for.
bool GetAlterationSelection(vn_Object* object, const char* name, int* items, int* count)
{
    vn_Alteration* alteration = count ? OfKind(object, name, VN_ALT_SELECT_SUB_OBJECTS) : nullptr;
    if (!alteration) return false;
    const std::vector<int32_t>* list = alteration->entries.get();
    *count = list ? int(list->size()) : 0;
    if (items && list && !list->empty()) std::memcpy(items, list->data(), list->size() * sizeof(int32_t));
    return true;
}
// Stored as given: the selection walk checks each item against the mesh it selects in.
bool SetAlterationSelection(vn_Object* object, const char* name, const int* items, int count)
{
    vn_Alteration* alteration = OfKind(object, name, VN_ALT_SELECT_SUB_OBJECTS);
    // Tested before the clearing case, so a negative count fails even with null items and leaves
    // the stored list as it was.
    if (!alteration || count < 0 || count > kMaxKeys) return false;
    if (!items || count == 0)
    {
        // Null items clear the selection whatever the count says. The list itself is dropped, and
        // reading it back then reports 0 items.
        alteration->entries.reset();
        return true;
    }
    // The items are copied, so the caller keeps its own array and may free it after the call.
    alteration->entries = std::make_unique<std::vector<int32_t>>(items, items + count);
    return true;
}

// ---- Add Bone weights
//
// The alteration's list holds pairs (entry number, weight x 5,000,000), the shape the scene file's
// loaded weights take and the skinning reads: the weights are the second of each pair, and a list
// set here gives the n-th weight to entry number n.

constexpr double kWeightUnits = 5000000.0;

// Only the weights come back, in pair order; the entry numbers do not. Pairs (4, 5000000) and (9,
// 2500000) read as 1.0 and 0.5, and setting those two again stores them under entries 0 and 1.
bool GetAlterationBoneWeights(vn_Object* object, const char* name, float* weights, int* count)
{
    vn_Alteration* alteration = count ? OfKind(object, name, VN_ALT_ADD_BONE) : nullptr;
    if (!alteration) return false;
    const std::vector<int32_t>* list = alteration->entries.get();
    // Whole pairs only: a list of 7 integers counts as 3 pairs and its last integer is ignored.
    const size_t pairs = list ? list->size() / 2 : 0;
    *count = int(pairs);
    // The factor is 1 / 5,000,000, the inverse of the units used when setting, so a stored
    // 1,250,000 reads as 0.25. As with selections, null weights ask for the count alone.
    if (weights)
        for (size_t i = 0; i < pairs; ++i)
            weights[i] = float(double((*list)[2 * i + 1]) * 0.0000002);
    return true;
}
bool SetAlterationBoneWeights(vn_Object* object, const char* name, const float* weights, int count)
{
    vn_Alteration* alteration = OfKind(object, name, VN_ALT_ADD_BONE);
    if (!alteration || count < 0 || count > kMaxKeys) return false;
    if (!weights || count == 0)
    {
        alteration->entries.reset();
        return true;
    }
    // Built aside and moved in only when complete, so the old weights stay in place if an
    // allocation throws.
    auto list = std::make_unique<std::vector<int32_t>>();
    list->reserve(size_t(count) * 2);
    // A weight of 0.5 at index 3 becomes the pair (3, 2500000). The 32-bit range is reached at a
    // weight of about 429.5 either way, beyond which the stored value stays at the limit.
    for (int i = 0; i < count; ++i)
    {
        list->push_back(i);
        // Saturated, NaN as 0: a weight far out of range never wraps into another.
        list->push_back(qk_TruncToInt32(double(weights[i]) * kWeightUnits));
    }
    alteration->entries = std::move(list);
    return true;
}

// ---- Key Transform keys

vn_TransformKeys* Keys(vn_Object* object, const char* behaviour, bool create)
{
    object = vn_ApiObject(object);
    if (!object || !behaviour) return nullptr;
    // The first behaviour with a matching name decides. If it is of another kind the result is
    // null, even when a Key Transform behaviour of the same name follows it.
    vn_Animation* b = nullptr;
    for (const auto& candidate : object->animations)
        if (candidate && vn_ApiNameTextMatches(vn_ApiBehaviourNameText(*candidate), behaviour, false))
        {
            b = candidate.get();
            break;
        }
    if (!b || b->kind != VN_BEH_KEY_TRANSFORM) return nullptr;
    // Only setting a key count asks for creation. Otherwise a behaviour without keys gives null,
    // which the callers treat like a behaviour that was not found.
    if (!b->keys && create) b->keys = std::make_unique<vn_TransformKeys>();
    return b->keys.get();
}

// The track is a pointer to a member of the key set, so one body serves positions, rotations,
// scales and matrices. The result is -1 when there is no key set at all and 0 when the set exists
// but this track is empty.
template <auto Track> int KeyCount(vn_Object* object, const char* behaviour)
{
    vn_TransformKeys* keys = Keys(object, behaviour, false);
    return keys ? int((keys->*Track).size()) : -1;
}
template <auto Track> bool SetKeyCount(vn_Object* object, const char* behaviour, int count)
{
    // Checked before the lookup, because the lookup may create the key set and a refused count
    // should not leave one behind.
    if (count < 0 || count > kMaxKeys) return false;
    vn_TransformKeys* keys = Keys(object, behaviour, true);
    if (!keys) return false;
    auto& track = keys->*Track;
    // Nothing is carried over: a track of 5 keys set to 8 ends with 8 default keys. The count must
    // therefore be set first and the keys written after it.
    track.clear();
    track.shrink_to_fit();
    track.resize(size_t(count), {});
    return true;
}
// The pointer leads into the track's own storage, so it holds only until the count is set again.
// It is used at once and not kept.
template <auto Track> auto* KeyAt(vn_Object* object, const char* behaviour, int index)
{
    // The key set may be null here. The next line only names its type inside decltype, which
    // evaluates nothing, so the null test can wait until after it.
    vn_TransformKeys* keys = Keys(object, behaviour, false);
    using Key = typename std::remove_reference_t<decltype(keys->*Track)>::value_type;
    // The cast gives both returns the same pointer type, which the deduced return type requires.
    if (!keys || index < 0 || size_t(index) >= (keys->*Track).size()) return static_cast<Key*>(nullptr);
    return &(keys->*Track)[size_t(index)];
}

// Overwrites an existing key and does not append, so an index at or past the count fails. The time
// is stored as given, without sorting or comparing it with the neighbouring keys.
bool SetPositionKey(vn_Object* o, const char* b, int index, const vn_Vector3* v, float time)
{
    auto* key = v ? KeyAt<&vn_TransformKeys::positions>(o, b, index) : nullptr;
    if (!key) return false;
    *key = {time, v->x, v->y, v->z};
    return true;
}
bool SetScaleKey(vn_Object* o, const char* b, int index, const vn_Vector3* v, float time)
{
    auto* key = v ? KeyAt<&vn_TransformKeys::scales>(o, b, index) : nullptr;
    if (!key) return false;
    *key = {time, v->x, v->y, v->z};
    return true;
}
// The quaternion's four parts are stored as given, without normalising them.
bool SetRotationKey(vn_Object* o, const char* b, int index, const vn_Quaternion* q, float time)
{
    auto* key = q ? KeyAt<&vn_TransformKeys::rotations>(o, b, index) : nullptr;
    if (!key) return false;
    *key = {time, q->x, q->y, q->z, q->w};
    return true;
}
bool SetMatrixKey(vn_Object* o, const char* b, int index, const vn_Matrix* m, float time)
{
    auto* key = m ? KeyAt<&vn_TransformKeys::matrices>(o, b, index) : nullptr;
    if (!key) return false;
    key->time = time;
    // A raw copy by the size of the plug-in's matrix, so the key's matrix must keep the same size
    // and element order. The getter relies on this in the other direction.
    std::memcpy(&key->matrix, m, sizeof *m);
    return true;
}
// Either output may be null, so a plug-in can ask for the value or the time alone. On failure
// neither is written.
bool GetPositionKey(vn_Object* o, const char* b, int index, vn_Vector3* v, float* time)
{
    auto* key = KeyAt<&vn_TransformKeys::positions>(o, b, index);
    if (!key) return false;
    if (v) *v = {key->x, key->y, key->z};
    if (time) *time = key->time;
    return true;
}
bool GetScaleKey(vn_Object* o, const char* b, int index, vn_Vector3* v, float* time)
{
    auto* key = KeyAt<&vn_TransformKeys::scales>(o, b, index);
    if (!key) return false;
    if (v) *v = {key->x, key->y, key->z};
    if (time) *time = key->time;
    return true;
}
bool GetRotationKey(vn_Object* o, const char* b, int index, vn_Quaternion* q, float* time)
{
    auto* key = KeyAt<&vn_TransformKeys::rotations>(o, b, index);
    if (!key) return false;
    if (q) *q = {key->x, key->y, key->z, key->w};
    if (time) *time = key->time;
    return true;
}
bool GetMatrixKey(vn_Object* o, const char* b, int index, vn_Matrix* m, float* time)
{
    auto* key = KeyAt<&vn_TransformKeys::matrices>(o, b, index);
    if (!key) return false;
    if (m) std::memcpy(m, &key->matrix, sizeof *m);
    if (time) *time = key->time;
    return true;
}
} // namespace

// Writes only the slots named below and leaves the rest of the table to other fill functions. The
// table must already reach the highest of these slots.
void vn_FillBehaviourEntries(vn_ApiEntry* table)
{
    auto put = [table](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    put(VN_SLOT_GetObjectAnimationType, &GetObjectAnimationType);
    put(VN_SLOT_GetObjectAlterationType, &GetObjectAlterationType);
    put(VN_SLOT_GetObjectNumberAlterations, &GetObjectNumberAlterations);
    put(VN_SLOT_GetObjectNumberAnimations, &GetObjectNumberAnimations);
    put(VN_SLOT_GetObjectAnimationNameByIndex, &GetObjectAnimationNameByIndex);
    put(VN_SLOT_GetObjectAlterationNameByIndex, &GetObjectAlterationNameByIndex);
    put(VN_SLOT_AddAnimationToObject, &AddAnimationToObject);
    put(VN_SLOT_AddAnimationToObjectByType, &AddAnimationToObjectByType);
    put(VN_SLOT_AddAlterationToObject, &AddAlterationToObject);
    put(VN_SLOT_AddAlterationToObjectByType, &AddAlterationToObjectByType);
    put(VN_SLOT_AlterationOnOff, &AlterationOnOff);
    put(VN_SLOT_GetAlterationSelection, &GetAlterationSelection);
    put(VN_SLOT_SetAlterationSelection, &SetAlterationSelection);
    put(VN_SLOT_GetAlterationBoneWeights, &GetAlterationBoneWeights);
    put(VN_SLOT_SetAlterationBoneWeights, &SetAlterationBoneWeights);
    // Taking the address with a track as argument is what instantiates the template, giving each
    // track its own function for its slot.
    put(VN_SLOT_GetKeyTransformPositionKeyCount, &KeyCount<&vn_TransformKeys::positions>);
    put(VN_SLOT_GetKeyTransformRotationKeyCount, &KeyCount<&vn_TransformKeys::rotations>);
    put(VN_SLOT_GetKeyTransformScaleKeyCount, &KeyCount<&vn_TransformKeys::scales>);
    put(VN_SLOT_GetKeyTransformMatrixKeyCount, &KeyCount<&vn_TransformKeys::matrices>);
    put(VN_SLOT_SetKeyTransformPositionKeyCount, &SetKeyCount<&vn_TransformKeys::positions>);
    put(VN_SLOT_SetKeyTransformRotationKeyCount, &SetKeyCount<&vn_TransformKeys::rotations>);
    put(VN_SLOT_SetKeyTransformScaleKeyCount, &SetKeyCount<&vn_TransformKeys::scales>);
    put(VN_SLOT_SetKeyTransformMatrixKeyCount, &SetKeyCount<&vn_TransformKeys::matrices>);
    put(VN_SLOT_SetKeyTransformPositionKey, &SetPositionKey);
    put(VN_SLOT_SetKeyTransformRotationKey, &SetRotationKey);
    put(VN_SLOT_SetKeyTransformScaleKey, &SetScaleKey);
    put(VN_SLOT_SetKeyTransformMatrixKey, &SetMatrixKey);
    put(VN_SLOT_GetKeyTransformPositionKey, &GetPositionKey);
    put(VN_SLOT_GetKeyTransformRotationKey, &GetRotationKey);
    put(VN_SLOT_GetKeyTransformScaleKey, &GetScaleKey);
    put(VN_SLOT_GetKeyTransformMatrixKey, &GetMatrixKey);
}
