// ApiBehaviourRuns.cpp - plug-in entries of the behaviours' running state: triggering, pausing,
// asking, stopping and switching the behaviours of an object by display name (null or empty
// matches every one), the group time of an object tree, and an object's opacity.

#include <string>
#include <vector>

#include "scene/Handles.h"
#include "scene/ObjectEvents.h"
#include "scene/SceneMgr.h"
#include "script/ApiScene.h"
#include "script/ApiTable.h"
#include "script/ApiValues.h"
#include "win32/Names.h"

namespace
{
// The live behaviours of the object whose display names match, as weak handles (an event may
// change the list while they are visited).
std::vector<uint64_t> Matching(vn_Object* object, const char* name)
{
    std::vector<uint64_t> found;
    for (const auto& b : object->animations)
        if (b && vn_ApiNameTextMatches(vn_ApiBehaviourNameText(*b), name, true)) found.push_back(b->serial);
    return found;
}

int TriggerAnimation(vn_Object* object, const char* name, bool second)
{
    object = vn_ApiObject(object);
    if (!object || object->animations.empty()) return 0;
    const uint64_t owner = qk_HandleOf(object);
    vn_BehaviourHooks& hooks = qk_BehaviourHooks();
    bool rebuild = false;
    for (uint64_t serial : Matching(object, name))
    {
        if (!qk_ObjectFromHandle(owner)) return 1;
        if (vn_Animation* b = qk_AnimationFromHandle(serial))
            hooks.HandleEvent(b, second ? VN_EVENT_UNTRIGGER : VN_EVENT_TRIGGER, rebuild, object, nullptr);
    }
    if (rebuild && qk_ObjectFromHandle(owner)) object->RebuildGeometry(-1, true, 1.0f);
    return 1;
}

bool PauseAnimation(vn_Object* object, const char* name, bool hold)
{
    object = vn_ApiObject(object);
    if (!object) return false;
    for (uint64_t serial : Matching(object, name))
        if (vn_Animation* b = qk_AnimationFromHandle(serial)) b->Hold = hold;
    return true;
}

bool IsAnimationRunning(vn_Object* object, const char* name)
{
    object = vn_ApiObject(object);
    if (!object) return false;
    for (uint64_t serial : Matching(object, name))
        if (vn_Animation* b = qk_AnimationFromHandle(serial); b && b->Started) return true;
    return false;
}

bool StopAnimation(vn_Object* object, const char* name)
{
    object = vn_ApiObject(object);
    if (!object) return false;
    // No stop event: the running flag alone.
    for (uint64_t serial : Matching(object, name))
        if (vn_Animation* b = qk_AnimationFromHandle(serial)) b->Started = false;
    return true;
}

bool ResetAnimation(vn_Object* object, const char* name, int countersOnly, bool recurse)
{
    return vn_ApiResetAnimation(object, name, countersOnly != 0, recurse);
}

bool AnimationOnOff(vn_Object* object, const char* name, bool on, int othersMode)
{
    object = vn_ApiObject(object);
    if (!object) return false;
    // The switches first, in list order; then the starts, so a behaviour listed after a started
    // one is not started by the call unless its own switch was set.
    std::vector<std::pair<uint64_t, bool>> changed;
    for (const auto& b : object->animations)
    {
        if (!b || !b->params.Count()) continue;
        vn_Param* onOff = b->params.GetItem(0);
        const bool matches = vn_ApiNameTextMatches(vn_ApiBehaviourNameText(*b), name, true);
        bool now = onOff->value.b != 0;
        bool set = true;
        if (matches)
            now = on;
        else if (othersMode == 1)
            now = true;
        else if (othersMode == 2)
            now = false;
        else if (othersMode == 3)
            now = !now;
        else
            set = false;
        if (!set) continue;
        onOff->value.b = now ? 1 : 0;
        if (!now && b->scene) b->scene->ReleaseCameraControl(b.get());
        changed.push_back({b->serial, now});
    }
    const uint64_t owner = qk_HandleOf(object);
    vn_BehaviourHooks& hooks = qk_BehaviourHooks();
    bool rebuild = false;
    for (const auto& [serial, now] : changed)
    {
        if (!qk_ObjectFromHandle(owner)) return true;
        vn_Animation* b = qk_AnimationFromHandle(serial);
        if (!b) continue;
        if (!now)
            b->LastClock = 0;
        else
            hooks.HandleEvent(b, VN_EVENT_START, rebuild, object, nullptr);
    }
    if (rebuild && qk_ObjectFromHandle(owner)) object->RebuildGeometry(-1, true, 1.0f);
    return true;
}

bool SetKeyFrameAnimationTime(vn_Object* object, int timeMs)
{
    object = vn_ApiObject(object);
    if (!object || !vn_ApiScene()) return false;
    object->SetGroupTime(float(timeMs) * 0.001f, true, false);
    return true;
}

bool SetObjectOpacity(vn_Object* object, float percent, int mode)
{
    object = vn_ApiObject(object);
    if (!object || !(percent == percent)) return false;
    return object->AdjustOpacity(percent, percent * 0.01f * 255.0f, mode);
}
} // namespace

bool vn_ApiResetAnimation(vn_Object* object, const char* name, bool countersOnly, bool recurse)
{
    object = vn_ApiObject(object);
    if (!object) return false;
    if (name && pl_CompareNoCase(name, "<all>") == 0) name = nullptr;
    const uint64_t owner = qk_HandleOf(object);
    if (recurse && object->kind == VN_OBJ_GROUP)
    {
        // The members first; a member's reset may delete objects, so they are held as handles.
        std::vector<uint64_t> members;
        for (vn_Object* child : object->children)
            if (child) members.push_back(qk_HandleOf(child));
        for (uint64_t member : members)
            if (vn_Object* child = qk_ObjectFromHandle(member))
                vn_ApiResetAnimation(child, name, countersOnly, true);
        if (!qk_ObjectFromHandle(owner)) return true;
    }
    object->ResetAnimations(name, countersOnly, true, true);
    return true;
}

void vn_FillBehaviourRunEntries(vn_ApiEntry* table)
{
    auto put = [table](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    put(VN_SLOT_TriggerAnimation, &TriggerAnimation);
    put(VN_SLOT_PauseAnimation, &PauseAnimation);
    put(VN_SLOT_IsAnimationRunning, &IsAnimationRunning);
    put(VN_SLOT_StopAnimation, &StopAnimation);
    put(VN_SLOT_ResetAnimation, &ResetAnimation);
    put(VN_SLOT_AnimationOnOff, &AnimationOnOff);
    put(VN_SLOT_SetKeyFrameAnimationTime, &SetKeyFrameAnimationTime);
    put(VN_SLOT_SetObjectOpacity, &SetObjectOpacity);
}
