// Triggers.cpp - the trigger and on-off kinds: Trigger Animation, Range, Velocity, Collision,
// Keyboard, Mouse Button and Mouse Over Triggers send trigger and un-trigger events to named
// behaviours of a target; the On-Off kinds switch alterations, behaviours and objects; Animation
// Group drives the group time of an object tree.
//
// Kept in the instance: the target (WorkRef), the edge flags (KindBytes[0] trigger side, [1]
// un-trigger side), the collided flag (WorkInt), the alternation of Trigger Animation (Reverse,
// which a start leaves alone for that kind), the on/off phase (ToggleState), the switched "on?"
// value (TargetValue, its first setting in SavedValue) and Show-Hide's saved visibility
// (KindBytes[2], KindBytes[3] set once saved).
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "behaviours/AnimationKinds.h"
#include "behaviours/BehaviourParams.h"
#include "behaviours/ParamDrivers.h"
#include "foundation/Curve.h"
#include "foundation/DeviceServices.h"
#include "foundation/PlayerInput.h"
#include "foundation/PlayerSeam.h"
#include "scene/Handles.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "script/ApiScene.h"
#include "win32/Names.h"
#include "scene/ScenePlayer.h"

namespace
{
enum Activate : int
{
    kImmediate = 0,
    kTriggered = 1,
    kUserPick = 3,
    kRePick = 4, // Trigger Animation's "Pick/UnTrig Re-Pick"
};
// The on-off kinds' event-driven choices.
enum OnOffChoice : int
{
    kPickOnUpOff = 4,
    kPickOffUpOn = 5,
    kPickToggleUpReset = 6,
    kTriggerOnUntriggerOff = 7,
    kTriggerOffUntriggerOn = 8,
};

// Sends the trigger (4) or un-trigger (7) to the target's behaviours named by "Trigger"; false
// when this behaviour did not survive the events.
bool Send(vn_Animation* a, vn_Object* target, bool untrigger)
{
    const uint64_t self = a->serial;
    const char* names = qk_TextParam(*a, "Trigger");
    target->DispatchEvent(untrigger ? VN_EVENT_UNTRIGGER : VN_EVENT_TRIGGER, names, nullptr, a);
    return qk_IsLiveAnimation(a, self);
}

// Send with "Send Un-Trigger" swapping the two.
bool SendSwapped(vn_Animation* a, vn_Object* target, bool untrigger)
{
    return Send(a, target, untrigger != qk_BoolParam(*a, "Send Un-Trigger"));
}

// Stops the behaviour unless the send removed it.
bool SendAndStop(vn_Animation* a, vn_Object* target, vn_Object* object, bool untrigger)
{
    if (!SendSwapped(a, target, untrigger)) return true;
    a->Stop(object);
    return true;
}

bool AnimateTriggerAnimation(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!qk_RunningPastDelay(a)) return true;
    vn_Object* target = qk_BehaviourTarget(a, object, "Object", false);
    if (!target) return true;
    bool untrigger = false;
    if (qk_Choice(*a) == kRePick)
    {
        untrigger = a->Reverse;
        a->Reverse = !a->Reverse;
    }
    return SendAndStop(a, target, object, untrigger);
}

bool AnimateRangeTrigger(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    // The delay drawn at the activation is the one waited for.
    if (!a->Started || a->WaitStartDelay(a->DelayLeft)) return true;
    vn_Object* target = qk_BehaviourTarget(a, object, "Object", false);
    if (!target) return true;
    const uint64_t self = a->serial;
    if (!SendSwapped(a, target, false)) return true;
    a->Stop(object);
    if (!qk_IsLiveAnimation(a, self)) return true;
    const int repeats = qk_IntParam(*a, "Repeats");
    if (qk_Choice(*a) != kImmediate || (repeats != 0 && a->RepeatsDone >= repeats)) return true;
    const int32_t done = a->RepeatsDone;
    if (a->Start(qk_RangeTriggerDelay(*a), object, false) && qk_IsLiveAnimation(a, self))
        a->RepeatsDone = done + 1;
    return true;
}

bool AnimateVelocityTrigger(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object || !qk_RunningPastDelay(a)) return true;
    vn_Object* target = qk_BehaviourTarget(a, object, "Object", false);
    if (!target) return true;
    if (object->body)
    {
        const float speed = object->GetBodySpeed();
        const float limit = qk_FloatParam(*a, "Velocity", 10.0f);
        const bool below = qk_IntParam(*a, "Do When") == 1;
        if (below ? speed > limit : speed < limit) return true;
    }
    return SendAndStop(a, target, object, false);
}

void CollisionActivation(vn_Animation* a, int event, bool, vn_Object* object, vn_Object* other)
{
    if (event != VN_EVENT_HIT || !object) return;
    if (object->body && object->GetBodySpeed() < qk_FloatParam(*a, "Min Velocity", 10.0f)) return;
    const char* hitBy = qk_TextParam(*a, "Hit By");
    vn_Object* named = !*hitBy || pl_CompareNoCase(hitBy, "<all>") == 0 || !a->scene
                           ? nullptr
                           : a->scene->FindObjectByName(hitBy);
    if (!other || !named || pl_CompareNoCase(other->Name(), named->Name()) == 0) a->WorkInt = 1;
}

bool AnimateCollisionTrigger(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!a->WorkInt || !qk_RunningPastDelay(a)) return true;
    vn_Object* target = qk_BehaviourTarget(a, object, "Object", false);
    if (!target) return true;
    a->WorkInt = 0;
    const uint64_t self = a->serial;
    if (!SendSwapped(a, target, false)) return true;
    if (qk_IsLiveAnimation(a, self) && qk_Choice(*a) != kImmediate) a->Stop(object);
    return true;
}

// One side of an edge-driven trigger: the rule (0 on the press, 1 on the release, 2 on both)
// applied to the input state with the side's flag; true when the side fires now.
bool EdgeFires(int rule, bool down, uint8_t& flag, bool allowed)
{
    switch (rule)
    {
    case 0:
        if (down && !flag)
        {
            flag = 1;
            return allowed;
        }
        if (!down) flag = 0;
        return false;
    case 1:
        if (down)
        {
            flag = 1;
            return false;
        }
        if (flag)
        {
            flag = 0;
            return allowed;
        }
        return false;
    case 2:
        if (down != (flag != 0))
        {
            flag = down ? 1 : 0;
            return allowed;
        }
        return false;
    default: return false;
    }
}

// The trigger side ("Trigger On") then the un-trigger side ("Untrigger On", "<none>" first) of a
// button or mouse-over trigger on the state seen this frame.
void RunBothSides(vn_Animation* a, vn_Object* target, bool state, bool allowed)
{
    const int rules[2] = {qk_IntParam(*a, "Trigger On"), qk_IntParam(*a, "Untrigger On") - 1};
    for (int side = 0; side < 2; ++side)
    {
        if (rules[side] < 0 || rules[side] > 2) continue;
        if (EdgeFires(rules[side], state, a->KindBytes[side], allowed) && !Send(a, target, side == 1)) return;
    }
}

bool AnimateKeyboardTrigger(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!qk_RunningPastDelay(a)) return true;
    vn_Object* target = qk_BehaviourTarget(a, object, "Object", false);
    if (!target) return true;
    const int key = qk_KeyChoiceCode(qk_IntParam(*a, "Key", 19));
    const bool down = key != 0 && qk_IsKeyDown(key);
    const bool focus = qk_TextFieldHasFocus();
    const bool blocked = focus || qk_EditBoxActive();
    const int rules[2] = {qk_IntParam(*a, "Trigger On"), qk_IntParam(*a, "Untrigger On") - 1};
    const uint64_t self = a->serial;
    for (int side = 0; side < 2; ++side)
    {
        const int rule = rules[side];
        if (rule < 0 || rule > 2) continue; // "<none>"
        uint8_t& flag = a->KindBytes[side];
        bool fires = false;
        if (rule == 2)
        {
            // A text field takes even the edges; an edit box lets them follow the key unsent.
            if (focus) continue;
            fires = EdgeFires(rule, down, flag, !blocked);
        }
        else
        {
            // Blocked, the key's state still clears (press rule) or sets (release rule) the flag.
            const bool follows = rule == 0 ? !down : down;
            if (blocked && !follows) continue;
            fires = EdgeFires(rule, down, flag, !blocked);
        }
        if (fires && !Send(a, target, side == 1)) return true;
        if (!qk_IsLiveAnimation(a, self)) return true;
    }
    return true;
}

// The ray through the mouse position of the current view.
bool MouseRay(CSceneMgr* scene, int* x, int* y, D3DXVECTOR3* origin, D3DXVECTOR3* direction)
{
    if (!scene) return false;
    qk_ScenePlayer().MousePosition(x, y);
    return scene->ScreenPointToRay(origin, direction, *x, *y, scene->currentView, false);
}

// The object under the mouse is the own one: the nearest pick, or (anywhere) a hit of it alone.
bool MouseOverObject(vn_Animation* a, vn_Object* object, bool nearest)
{
    int x = 0, y = 0;
    D3DXVECTOR3 origin, direction;
    if (!object || !MouseRay(a->scene, &x, &y, &origin, &direction)) return false;
    if (nearest) return a->scene->PickObjectAt(x, y, direction, origin) == object;
    std::vector<std::unique_ptr<vn_PickHit>> hits;
    return a->scene->PickObjectHits(object, direction, origin, &hits, x, y, false, true);
}

bool MouseButtonDown(int choice)
{
    // "Left", "Middle", "Right", "4th" on the devices' button bits 0, 2, 1, 3.
    static constexpr int kBits[4] = {0, 2, 1, 3};
    if (choice < 0 || choice > 3) return false;
    vn_ScenePlayer& player = qk_ScenePlayer();
    if (vn_InputDevices* input = qk_PlayerSeam().InputDevices())
        return (input->MouseButtons() >> kBits[choice]) & 1;
    if (choice == 0) return player.LeftButtonHeld();
    if (choice == 2) return player.RightButtonHeld();
    return false;
}

bool AnimateMouseButtonTrigger(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!qk_RunningPastDelay(a)) return true;
    vn_Object* target = qk_BehaviourTarget(a, object, "Object", false);
    if (!target) return true;
    const bool down = MouseButtonDown(qk_IntParam(*a, "Button"));
    const int over = qk_IntParam(*a, "Mouse over");
    bool allowed = over == 0;
    if (over != 0 && down && (!a->KindBytes[0] || !a->KindBytes[1]))
        allowed = MouseOverObject(a, object, over == 1);
    RunBothSides(a, target, down, allowed);
    return true;
}

bool HiddenInChain(const vn_Object* object)
{
    int depth = 0;
    for (const vn_Object* o = object; o && depth < 4096; o = o->parent, ++depth)
        if (!(o->flags & VN_OF_VISIBLE)) return true;
    return false;
}

bool AnimateMouseOverTrigger(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object || !qk_RunningPastDelay(a)) return true;
    if (HiddenInChain(object) || (a->scene && a->scene->inventoryMode)) return true;
    vn_Object* target = qk_BehaviourTarget(a, object, "Object", false);
    if (!target) return true;
    // A Reference is tested in place: the pick follows it to its child with its own transform.
    const bool over = MouseOverObject(a, object, qk_BoolParam(*a, "Respect blocking?"));
    RunBothSides(a, target, over, true);
    return true;
}

// ---- On-off kinds

// The "on?" value the on-off kind switches (the first parameter of the alteration or behaviour
// found on the target), resolved each use and cached as a reference; its first setting saved.
vn_Param* SwitchedValue(vn_Animation* a, vn_Object* target, vn_Animation** behaviour)
{
    *behaviour = nullptr;
    if (a->TargetValue.owner != vn_ParamRef::None)
        if (vn_Param* kept = qk_ResolveParamRef(a->TargetValue))
        {
            if (a->TargetValue.owner == vn_ParamRef::Animation)
                *behaviour = qk_AnimationFromHandle(a->TargetValue.serial);
            return kept;
        }
    vn_ParamRef ref;
    if (a->kind == VN_BEH_OBJECT_ALTERATION_ON_OFF)
    {
        if (target->alterations.empty()) return nullptr;
        const size_t at = size_t(std::max(0, qk_IntParam(*a, "Alteration")));
        vn_Alteration* alteration = target->alterations[std::min(at, target->alterations.size() - 1)].get();
        ref = {vn_ParamRef::Alteration, alteration->serial, 0};
    }
    else
    {
        vn_Animation* named = target->FindAnimation(qk_TextParam(*a, "Animation"));
        if (!named) return nullptr;
        ref = {vn_ParamRef::Animation, named->serial, 0};
        *behaviour = named;
    }
    vn_Param* value = qk_ResolveParamRef(ref);
    if (!value) return nullptr;
    a->TargetValue = ref;
    a->SavedValue.type = vn_SavedValue::Int;
    a->SavedValue.intValue = value->value.b != 0;
    return value;
}

// The new setting by the activation choice and the phase, or by "Action" (0 off, 1 on, 2 the
// opposite of now) for the generic modes.
bool NewSetting(int choice, int phase, int action, bool now, bool first)
{
    switch (choice)
    {
    case kPickOnUpOff:
    case kTriggerOnUntriggerOff: return phase >= 0;
    case kPickOffUpOn:
    case kTriggerOffUntriggerOn: return phase < 0;
    case kPickToggleUpReset: return phase >= 0 ? !first : first;
    default: return action == 2 ? !now : action == 1;
    }
}

// A behaviour switched on gets the start event; switched off, it stops.
void ApplySwitch(vn_Animation* behaviour, vn_Object* owner)
{
    if (!behaviour->params.Count()) return;
    bool rebuild = false;
    // The owner's handle is taken first: the start or stop handlers may delete the owner.
    const uint64_t ownerHandle = qk_HandleOf(owner);
    if (behaviour->params.GetItem(0)->value.b)
        behaviour->HandleActivationEvent(VN_EVENT_START, rebuild, owner, nullptr);
    else
        behaviour->Stop(owner);
    if (rebuild && qk_ObjectFromHandle(ownerHandle)) owner->RebuildGeometry(-1, true, 1.0f);
}

bool AnimateOnOff(vn_Animation* a, vn_AnimateFlags& flags, bool&, vn_Object* object)
{
    if (!object || !qk_RunningPastDelay(a)) return true;
    vn_Object* target = qk_BehaviourTarget(a, object, "Object", true);
    vn_Animation* named = nullptr;
    vn_Param* value = SwitchedValue(a, target, &named);
    if (!value) return true; // tried again next frame
    const uint64_t self = a->serial, targetHandle = qk_HandleOf(target);
    const bool on = NewSetting(qk_Choice(*a), a->ToggleState, qk_IntParam(*a, "Action"), value->value.b != 0,
                               a->SavedValue.intValue != 0);
    value->value.b = on ? 1 : 0;
    if (a->kind == VN_BEH_OBJECT_ANIMATION_ON_OFF)
    {
        if (named) ApplySwitch(named, target);
        const int other = qk_IntParam(*a, "Other");
        if (other != 0 && qk_ObjectFromHandle(targetHandle))
        {
            // Each behaviour is looked up again: a switch may change the list.
            for (size_t i = 0; i < target->animations.size(); ++i)
            {
                vn_Animation* b = target->animations[i].get();
                if (!b || b == named || !b->params.Count()) continue;
                vn_Param* on2 = b->params.GetItem(0);
                on2->value.b = other == 3 ? !on2->value.b : other == 2;
                ApplySwitch(b, target);
                if (!qk_ObjectFromHandle(targetHandle)) break;
            }
        }
        if (!qk_IsLiveAnimation(a, self)) return true;
        a->Stop(object);
        return true;
    }
    a->Stop(object);
    if (target != object && qk_ObjectFromHandle(targetHandle))
    {
        target->RebuildGeometry(-1, true, 1.0f);
        target->GetTopParent()->ComputeBounds(true);
    }
    else if (target == object)
    {
        flags.rebuildMesh = true;
        flags.refreshBounds = true;
        if (object->parent) flags.growParentBounds = true;
    }
    return true;
}

void RestoreOnOff(vn_Animation* a, vn_Object*, bool& rebuildMesh, bool&)
{
    if (a->SavedValue.type == vn_SavedValue::Int)
        if (vn_Param* value = qk_ResolveParamRef(a->TargetValue))
            value->value.b = a->SavedValue.intValue ? 1 : 0;
    rebuildMesh = true;
}

bool AnimateObjectShowHide(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object || !qk_RunningPastDelay(a)) return true;
    vn_Object* target = qk_BehaviourTarget(a, object, "Object", true);
    if (!a->KindBytes[3])
    {
        a->KindBytes[2] = (target->flags & VN_OF_VISIBLE) ? 1 : 0;
        a->KindBytes[3] = 1;
    }
    const bool saved = a->KindBytes[2] != 0, now = (target->flags & VN_OF_VISIBLE) != 0;
    const int choice = qk_Choice(*a), action = qk_IntParam(*a, "Action");
    const bool changes = choice >= kPickOnUpOff || (action >= 0 && action <= 2);
    if (changes)
        vn_ApiObjectOnOff(target, NewSetting(choice, a->ToggleState, action, now, saved),
                          qk_BoolParam(*a, "Children?"));
    a->Started = false;
    a->DelayLeft = 0;
    return true;
}

void RestoreShowHide(vn_Animation* a, vn_Object* object, bool& rebuildMesh, bool&)
{
    if (a->ToggleState != 0 && a->KindBytes[3])
    {
        vn_Object* target =
            a->WorkRef.type == vn_WorkRef::Object ? qk_ObjectFromHandle(a->WorkRef.serial) : nullptr;
        if (!target) target = object;
        if (target) vn_ApiObjectOnOff(target, a->KindBytes[2] != 0, qk_BoolParam(*a, "Children?"));
        rebuildMesh = true;
    }
    a->KindBytes[2] = a->KindBytes[3] = 0;
}

// ---- Animation Group

bool AncestorMoved(const vn_Object* object)
{
    int depth = 0;
    for (const vn_Object* o = object ? object->parent : nullptr; o && depth < 4096; o = o->parent, ++depth)
        if (o->animMatrix || o->physMatrix) return true;
    return false;
}

bool AnimateAnimationGroup(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object) return true;
    if (object->kind == VN_OBJ_REFERENCE && a->scene && a->scene->UpdatePassRunning())
    {
        object->SetFlag(VN_OF_ANIMATE_WHEN_DRAWN);
        return true;
    }
    const int32_t delay = qk_SecondsToMs(qk_FloatParam(*a, "Start Delay Sec"));
    const float start = qk_FloatParam(*a, "Start Time"), end = qk_FloatParam(*a, "End Time", 2.0f);
    const float span = std::fabs(end - start);
    const int32_t duration = qk_SecondsToMs(span);
    const uint64_t self = a->serial;
    // The start delay freezes the clock: the cycle advances only once it has passed.
    const bool pending = a->Started && a->WaitStartDelay(delay);
    if (!pending) a->AdvanceClock(qk_IntParam(*a, "Action"), qk_IntParam(*a, "Repeats"), duration, object);
    if (!qk_IsLiveAnimation(a, self) || !a->Started) return false;
    float time = 0.0f;
    if (!pending && duration > 0)
    {
        const vn_Param* shape = a->params.FindParam("Shape");
        const float t = float(a->Elapsed) / float(duration);
        const float v = shape && shape->curve ? shape->curve->Evaluate(t, 1.0f) : t;
        time = std::min(start, end) + v * span;
    }
    if (object->kind == VN_OBJ_REFERENCE)
    {
        if (vn_Object* child = object->GetChild(0))
        {
            child->SetGroupTimeTree(time, true, false);
            child->SetGroupTimeHeld(false);
        }
    }
    else
        object->SetGroupTime(time, true, false);
    if (AncestorMoved(object)) object->SetGroupTimeHeld(false);
    return true;
}

void RestoreEdges(vn_Animation* a, vn_Object*, bool&, bool&)
{
    a->KindBytes[0] = a->KindBytes[1] = 0;
    a->WorkInt = 0;
}
} // namespace

void qk_InstallTriggers()
{
    qk_SetAnimationHandler(VN_BEH_TRIGGER_ANIMATION, &AnimateTriggerAnimation);
    qk_SetAnimationHandler(VN_BEH_RANGE_TRIGGER, &AnimateRangeTrigger);
    qk_SetAnimationHandler(VN_BEH_VELOCITY_TRIGGER, &AnimateVelocityTrigger);
    qk_SetAnimationKindOps(VN_BEH_COLLISION_TRIGGER,
                           {&AnimateCollisionTrigger, &RestoreEdges, nullptr, &CollisionActivation});
    for (int kind : {VN_BEH_KEYBOARD_TRIGGER, VN_BEH_MOUSE_BUTTON_TRIGGER, VN_BEH_MOUSE_OVER_TRIGGER})
        qk_SetAnimationKindOps(kind, {nullptr, &RestoreEdges, nullptr, nullptr});
    qk_SetAnimationHandler(VN_BEH_KEYBOARD_TRIGGER, &AnimateKeyboardTrigger);
    qk_SetAnimationHandler(VN_BEH_MOUSE_BUTTON_TRIGGER, &AnimateMouseButtonTrigger);
    qk_SetAnimationHandler(VN_BEH_MOUSE_OVER_TRIGGER, &AnimateMouseOverTrigger);
    qk_SetAnimationKindOps(VN_BEH_OBJECT_ALTERATION_ON_OFF, {&AnimateOnOff, &RestoreOnOff, nullptr, nullptr});
    qk_SetAnimationKindOps(VN_BEH_OBJECT_ANIMATION_ON_OFF, {&AnimateOnOff, &RestoreOnOff, nullptr, nullptr});
    qk_SetAnimationKindOps(VN_BEH_OBJECT_SHOW_HIDE_ON_OFF,
                           {&AnimateObjectShowHide, &RestoreShowHide, nullptr, nullptr});
    qk_SetAnimationHandler(VN_BEH_ANIMATION_GROUP, &AnimateAnimationGroup);
}
