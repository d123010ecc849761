// RunCycle.cpp - one behaviour for one frame: the dispatcher, the start delay, the cycle clock
// with its end actions and repeat limit, start and stop with their events, and the reset.
#include <cmath>
#include <cstdint>
#include <limits>

#include "behaviours/AnimationKinds.h"
#include "behaviours/ParamDrivers.h"
#include "foundation/Utility.h"
#include "scene/KindRegistry.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "script/ScriptPlayer.h"

namespace
{
uint32_t Now()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.SceneClock();
}

bool Paused()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.Paused();
}

// Saturates instead of wrapping: 2147483648 becomes 2147483647, where a plain cast would turn it
// negative.
int32_t ClampToInt32(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// Adds in 64 bits, then saturates. A wrapped, negative count would sit below the repeat limit
// again, and AdvanceClock would let a finished behaviour run on.
int32_t AddRepeats(int32_t done, int64_t more)
{
    return ClampToInt32(int64_t(done) + more);
}

bool KeepsTransform(int kind)
{
    return qk_BehaviourKindHas(kind, VN_BT_KEEPS_TRANSFORM);
}

bool SetsMoved(int kind)
{
    return qk_BehaviourKindHas(kind, VN_BT_SETS_MOVED);
}

// The current view's eye of the behaviour's scene.
bool CurrentEye(const CSceneMgr* scene, D3DXVECTOR3* eye)
{
    // The index is checked here because View(-1) resolves the current view itself. On failure eye
    // is left untouched, so callers must test the result.
    if (!scene || scene->currentView < 0 || scene->currentView >= 4) return false;
    *eye = scene->View(-1).Eye;
    return true;
}

// "Animation Cull": false (end the walk) while the viewer is farther than the distance.
bool WithinCullDistance(vn_Animation* animation, vn_Object* object)
{
    // The read position is part of the parameter list, so it is set before the read; otherwise the
    // value would depend on whoever read last.
    animation->params.m_Cursor = 1;
    const float distance = animation->params.ReadNextFloat();
    D3DXVECTOR3 eye, centre;
    // With no object or no valid view there is nothing to measure, so the walk goes on. A distance
    // equal to the limit also counts as within.
    if (!object || !CurrentEye(animation->scene, &eye)) return true;
    object->GetPivotPoint(&centre, 5, true);
    const D3DXVECTOR3 d = centre - eye;
    return D3DXVec3Length(&d) <= distance;
}

// Compares the pointer without dereferencing it, so it may be called after the behaviour was
// deleted. That is why callers copy the serial before running anything that can delete it.
bool IsLiveBehaviour(const vn_Animation* animation, uint64_t serial)
{
    return qk_AnimationFromHandle(serial) == animation;
}

// Undoes what a kind left behind, for kinds whose family supplies no restore of its own. The two
// flags are only ever raised here, so a request already made by the caller survives; the geometry
// work itself is left to the caller.
void StandardRestore(vn_Animation* a, vn_Object* object, bool& rebuildMesh, bool& recomputeBounds)
{
    switch (a->kind)
    {
    case VN_BEH_MOVE:
    case VN_BEH_SCALE:
    case VN_BEH_ROTATE:
    case VN_BEH_ALIGN_TO_VIEWPORT:
    case VN_BEH_USER_MOVABLE:
    case VN_BEH_FOLLOW_PATH:
    case VN_BEH_MOVE_TO_VIEWPORT:
    case VN_BEH_SPIN_TO_VIEWPORT: recomputeBounds = true; break;
    case VN_BEH_OBJECT_ANIMATION_ON_OFF: a->WorkInt = 0; [[fallthrough]];
    case VN_BEH_OBJECT_PROPERTY_VAR:
    case VN_BEH_OBJECT_ALTERATION_VAR:
    case VN_BEH_OBJECT_ALTERATION_ON_OFF:
    case VN_BEH_OBJECT_ANIMATION_VAR:
        // The driven value is put back first, while the record of it still stands; the lines after
        // it wipe that record.
        qk_RestoreDrivenValue(a);
        a->LastAmounts[0] = 0.0f;
        a->WorkValue = 0;
        a->KindBytes[0] = 0; // the base value was not taken
        rebuildMesh = true;
        break;
    case VN_BEH_PLAY_SOUND:
    case VN_BEH_ADJUST_SOUND_VOLUME:
    case VN_BEH_SOUND_ON_OFF_TOGGLE:
    case VN_BEH_ADJUST_SOUND_FREQUENCY:
        // For Play Sound a zero here means "never played", so the next play is not held back by
        // the repeat delay.
        a->WorkValue = 0;
        a->WorkRef.Clear();
        break;
    case VN_BEH_WV_WRAP_MOVE:
    case VN_BEH_WV_WRAP_SCALE:
    case VN_BEH_WV_WRAP_ROTATE: rebuildMesh = true; break;
    case VN_BEH_KEY_TRANSFORM:
        recomputeBounds = true;
        if (a->keys) a->keys->groupTimeOverride = 0;
        break;
    case VN_BEH_OBJECT_KEY_MOVE:
        recomputeBounds = true;
        a->KindValue = 0.0f;
        break;
    case VN_BEH_AIRPLANE_CONTROLER:
        a->KindValue = 0.0f;
        a->kindData.reset();
        break;
    case VN_BEH_4_WHEEL_CAR_CONTROLS:
    case VN_BEH_EXAMINE_VIEW_CONTROL: a->kindData.reset(); break;
    case VN_BEH_COLLISION_TRIGGER: a->WorkInt = 0; break;
    case VN_BEH_MATERIAL_MOVIE_CONTROL:
    case VN_BEH_MATERIAL_MOVIE_DISTANCE:
    case VN_BEH_SET_AS_CURSOR: a->WorkRef.Clear(); break;
    case VN_BEH_FIRST_PERSON_VIEW_CONTROL:
        a->WorkValue = 0;
        a->WorkInt = 0;
        break;
    case VN_BEH_KEYBOARD_TRIGGER:
    case VN_BEH_INVENTORY_OBJECT:
    case VN_BEH_MOUSE_BUTTON_TRIGGER:
    case VN_BEH_MOUSE_OVER_TRIGGER:
        // Both edge flags start clear.
        a->WorkInt = 0;
        a->WorkValue = 0;
        a->KindBytes[0] = a->KindBytes[1] = 0;
        break;
    // An un-trigger sets the cursor to WorkInt, so after a reset it yields the default cursor
    // rather than one remembered from an earlier run.
    case VN_BEH_SET_WINDOWS_CURSOR: a->WorkInt = kDefaultCursorResource; break;
    default: break;
    }
    (void)object;
}
} // namespace

// Kinds that do not keep their transform start each call from identity, so a handler writes this
// frame's full transform, not a change to the last one. A false result ends the walk over the
// behaviours, as the cull case does; true lets it continue.
bool vn_Animation::Animate(vn_AnimateFlags& flags, bool& rebuilt, vn_Object* object)
{
    if (!KeepsTransform(kind)) D3DXMatrixIdentity(&transform);
    if (SetsMoved(kind)) flags.moved = true;
    switch (kind)
    {
    case VN_BEH_SEPARATOR:
    case VN_BEH_EDIT_BOX_TEXT_ENTRY: // works when its Screen Blit is drawn
        return true;
    case VN_BEH_ANIMATION_CULL: return WithinCullDistance(this, object);
    default: return qk_RunAnimationHandler(this, flags, rebuilt, object);
    }
}

// True while the caller must still wait. LastClock and DelayLeft together hold the state: both 0
// means the delay has not begun, DelayLeft 0 with a stamped clock means it is over. Start stamps
// the clock and sets DelayLeft itself, so its delay is the one counted down, not the argument
// given here.
bool vn_Animation::WaitStartDelay(int32_t delay)
{
    if (delay <= 0) return false;
    const uint32_t now = Now();
    if (LastClock == 0 && DelayLeft == 0)
    {
        DelayLeft = delay;
        LastClock = now;
        return true;
    }
    if (DelayLeft == 0) return false;
    // A delay is pending but has no time stamp, so this call only stamps it; otherwise the whole
    // clock value would be taken as one step.
    if (LastClock == 0)
    {
        LastClock = now;
        return true;
    }
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32.
    const uint32_t step = now - LastClock;
    LastClock = now;
    if (step == 0) return true;
    const int64_t left = int64_t(DelayLeft) - int64_t(step);
    if (left > 0)
    {
        DelayLeft = int32_t(left);
        return true;
    }
    // Overshoot is dropped: with 10 left and a step of 16 the wait ends, and the cycle counts from
    // now, not from 6 ago.
    LastClock = now;
    DelayLeft = 0;
    return false;
}

// Moves Elapsed by the time since the last call and applies the end action. True means not
// running, just stamped, deleted or out of repeats; false does not prove it is still running,
// since stop at ends also returns false. Callers should therefore check Started, and check the
// serial first, because Stop and Reset can run handlers that delete the behaviour.
bool vn_Animation::AdvanceClock(int action, int repeats, int32_t length, vn_Object* object)
{
    if (!Started) return true;
    // Also keeps the divisions by L below from dividing by zero.
    if (length <= 0) return false;
    const uint32_t now = Now();
    if (LastClock == 0)
    {
        LastClock = now;
        return true;
    }
    const uint32_t step = now - LastClock;
    LastClock = now;
    if (step == 0) return false;
    // 64-bit, so a long step (a stall, a resumed pause) never overflows the position.
    int64_t elapsed = int64_t(Elapsed) + (Reverse ? -int64_t(step) : int64_t(step));
    const int64_t L = length;
    switch (action)
    {
    case 0: // continuous loop: fold by the remainder, one repeat per cycle passed
    {
        int64_t passed = 0;
        // With L = 1000, 2300 gives 2 repeats and position 300. Exactly 1000 stays there, so the
        // end position is shown, and the repeat is counted on the next step.
        if (elapsed > L)
        {
            passed = elapsed / L;
            elapsed %= L;
        }
        else if (elapsed <= 0)
        {
            passed = (-elapsed) / L + 1;
            elapsed += passed * L;
        }
        if (passed > 0)
        {
            RepeatsDone = AddRepeats(RepeatsDone, passed);
            if (kind == VN_BEH_MATERIAL_STAGE_IMAGE) WorkInt = 0;
        }
        Elapsed = int32_t(elapsed);
        break;
    }
    case 1: // stop at ends
        if (elapsed >= L || elapsed <= 0)
        {
            // The position is pinned to the end before Stop, since the behaviour may be gone
            // afterwards. This action returns without reaching the repeat limit check below.
            Elapsed = elapsed >= L ? length : 0;
            const uint64_t self = serial;
            Stop(object);
            if (IsLiveBehaviour(this, self)) RepeatsDone = AddRepeats(RepeatsDone, 1);
            return false;
        }
        Elapsed = int32_t(elapsed);
        return false;
    case 2: // reverse at ends: a repeat is one forward-and-back run
        if (elapsed > L || elapsed < 0)
        {
            // Every boundary the step crossed reflects it, as one reflection at a time would
            // (a point exactly on a boundary stays there); each crossing of the start counts.
            const bool fromTop = elapsed > L;
            const int64_t beyond = fromTop ? elapsed : L - elapsed; // from the far boundary
            const int64_t crossings = (beyond - 1) / L;             // at least 1
            const int64_t d = beyond - crossings * L;               // in (0, L]
            const bool odd = crossings % 2 == 1;
            elapsed = fromTop ? (odd ? L - d : d) : (odd ? d : L - d);
            if (odd) Reverse = !Reverse;
            const int64_t counted = fromTop ? crossings / 2 : (crossings + 1) / 2;
            if (counted > 0) RepeatsDone = AddRepeats(RepeatsDone, counted);
        }
        Elapsed = int32_t(elapsed);
        break;
    case 3: // reset at ends (restarts nothing; the repeat count stays)
        Elapsed = ClampToInt32(elapsed);
        if (elapsed > L || elapsed < 0)
        {
            // Reset zeroes the count, so it is saved and put back. Reset also stops the behaviour,
            // so Started is false afterwards.
            const int32_t kept = RepeatsDone;
            bool rebuild = false, bounds = false;
            const uint64_t self = serial;
            Reset(object, rebuild, bounds);
            if (!IsLiveBehaviour(this, self)) return true;
            // Reset only reports what the object needs; a geometry rebuild is chosen over
            // recomputing bounds when both are asked for.
            if (object && rebuild)
                object->RebuildGeometry(-1, true, 1.0f);
            else if (object && bounds)
                object->GetTopParent()->ComputeBounds(true);
            RepeatsDone = kept;
        }
        break;
    default: Elapsed = ClampToInt32(elapsed); break;
    }
    // A limit of 0 means endless. Reaching the limit clears Started directly, so neither the stop
    // events nor the kind's stop work run.
    if (repeats == 0 || RepeatsDone < repeats) return false;
    Started = false;
    return true;
}

// Asks the scene handler, the object's handler and the plug-ins in turn, and the first refusal
// ends the asking. They are asked only when the behaviour is not already running, so starting a
// running one rewinds it silently. True means it started; notifyOnly runs the handlers but always
// returns false. RepeatsDone is not touched; Reset is what zeroes it.
bool vn_Animation::Start(int32_t delay, vn_Object* object, bool notifyOnly)
{
    const uint64_t self = serial;
    const uint64_t owner = qk_HandleOf(object);
    if (!Started && !Paused() && object)
    {
        vn_ScenePlayer& player = qk_ScenePlayer();
        const bool sceneHandler = qk_HasSceneEventCode(kSceneEventObjectAni);
        const bool ownHandler = object->onAni != nullptr;
        // A copy, so the name remains usable after a handler deletes the behaviour.
        const std::string display = GetDisplayName();
        bool vetoed = false;
        if (sceneHandler || ownHandler)
        {
            player.SetLispVariable("vObject", object->Name());
            player.SetLispVariable("vObjectAni", display.c_str());
        }
        if (sceneHandler) vetoed = !player.FireSceneEvent(kSceneEventObjectAni, nullptr, object->Name());
        // The owner is looked up again before onAni is read, because the scene handler may have
        // deleted the object.
        if (!vetoed && ownHandler && qk_ObjectFromHandle(owner) && object->onAni)
            vetoed = !player.FireSceneEvent(kSceneEventObjectAni, object->onAni, object->Name());
        if (!vetoed && qk_ObjectFromHandle(owner))
            vetoed = !qk_ScriptPlayer().PlugInsObjectAni(object,
                                                         sceneHandler || ownHandler ? display.c_str() : "");
        // A handler may have deleted the object or this behaviour: nothing more happens then.
        if (!IsLiveBehaviour(this, self) || !qk_ObjectFromHandle(owner)) return false;
        if (vetoed)
        {
            DelayLeft = 0;
            return false;
        }
    }
    if (notifyOnly) return false;
    ToggleState = 1;
    Started = true;
    LastClock = Now();
    DelayLeft = delay;
    Elapsed = 0;
    if (kind != VN_BEH_TRIGGER_ANIMATION) Reverse = false;
    return true;
}

// The events need a running behaviour, an unpaused player and an object, and cannot refuse the
// stop. Elapsed is kept, so a behaviour stopped at its end stays there.
void vn_Animation::Stop(vn_Object* object)
{
    const uint64_t self = serial;
    if (Started && !Paused() && object)
    {
        vn_ScenePlayer& player = qk_ScenePlayer();
        const uint64_t owner = object->serial;
        const bool sceneHandler = qk_HasSceneEventCode(kSceneEventObjectAniStop);
        const bool ownHandler = object->onAniStop != nullptr;
        const std::string display = GetDisplayName();
        if (sceneHandler || ownHandler)
        {
            player.SetLispVariable("vObject", object->Name());
            player.SetLispVariable("vObjectAni", display.c_str());
        }
        if (sceneHandler) player.FireSceneEvent(kSceneEventObjectAniStop, nullptr, object->Name());
        if (ownHandler && qk_ObjectFromHandle(owner) && object->onAniStop)
            player.FireSceneEvent(kSceneEventObjectAniStop, object->onAniStop, object->Name());
        if (qk_ObjectFromHandle(owner))
            qk_ScriptPlayer().PlugInsObjectAniStop(object, sceneHandler || ownHandler ? display.c_str() : "");
        if (!IsLiveBehaviour(this, self)) return;
    }
    // Runs even when Started is already false. A looped Play Sound clears Started as soon as it
    // plays, and this is how a later Stop still silences it.
    if (const vn_AnimationStopWork work = qk_AnimationKindOps(kind).stop) work(this, object);
    Started = false;
    DelayLeft = 0;
}

// Returns the behaviour to its state before the first run. Rebuilding or re-measuring the object
// is reported through the two flags, which the caller must act on.
void vn_Animation::Reset(vn_Object* object, bool& rebuildMesh, bool& recomputeBounds)
{
    const uint64_t self = serial;
    D3DXMatrixIdentity(&transform);
    if (object)
    {
        // These flags belong to the object, not to this behaviour, so resetting one behaviour
        // clears them for the whole object. NOT_PICKABLE is what Make Object Non-Pickable sets.
        object->ClearFlag(VN_OF_POST_MULTIPLY | VN_OF_ANIMATE_WHEN_DRAWN | VN_OF_WHEEL_AXLE_BODY);
        object->SetFlag2(VN_OF2_NOT_PICKABLE, false);
    }
    blendMatrices.reset();
    // The kind's own restore: its family's when it brings one, else the shared table.
    if (const vn_AnimationRestore restore = qk_AnimationKindOps(kind).restore)
        restore(this, object, rebuildMesh, recomputeBounds);
    else
        StandardRestore(this, object, rebuildMesh, recomputeBounds);
    // Cleared after the kind's restore, which may still need the saved values.
    WorkPoint = D3DXVECTOR3(0, 0, 0);
    SavedValue = {};
    Reverse = Hold = false;
    Stop(object);
    if (!IsLiveBehaviour(this, self)) return;
    RepeatsDone = 0;
    // With DelayLeft cleared by Stop, a zero clock makes WaitStartDelay begin its delay afresh.
    LastClock = 0;
    Elapsed = 0;
    ToggleState = 0;
    TargetValue = {};
    WorkRef.Clear();
    // The neutral amount: 1 for a scaling kind, where 0 would collapse the object, and 0 for the
    // others.
    const float rest = qk_BehaviourKindHas(kind, VN_BT_SCALES) ? 1.0f : 0.0f;
    LastAmounts[0] = LastAmounts[1] = LastAmounts[2] = rest;
    // A boolean parent's geometry is built from its children, so it has to be rebuilt once this
    // child is back in its rest state.
    if (object && object->parent && object->parent->kind == VN_OBJ_BOOLEAN &&
        !(object->flags & VN_OF_CHILDREN_ONLY))
        object->parent->RebuildGeometry(-1, true, 1.0f);
}
