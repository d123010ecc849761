// SceneKinds.cpp - the inventory, cursor and scene-control kinds: Inventory Object and Set as
// Cursor (the object's inventory display record and the scene's inventory), Inventory Mode (a
// key toggles the inventory view), Set Windows Cursor, Make Object Non-Pickable, Reset Object
// Animation, Exit Scene and Restart Scene.
//
// Kept in the instance: Set as Cursor's previously active inventory object (WorkRef, a weak
// handle; its un-trigger is the activation's), Set Windows Cursor's previous cursor resource (WorkInt),
// Inventory Mode's key flag (KindBytes[0]).
#include "behaviours/AnimationKinds.h"
#include "behaviours/BehaviourParams.h"
#include "foundation/AppContext.h"
#include "foundation/PlayerSeam.h"
#include "images/ImageMgr.h"
#include "scene/Handles.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "script/ApiScene.h"
#include "script/ScriptPlayer.h"

namespace
{
constexpr float kDegrees = 0.017453292522222223f;
// "Set Windows Cursor"'s choices as cursor resources: arrow, hand, wait, cross, text.
constexpr int kCursorResources[5] = {159, 343, 344, 345, 346};
constexpr int kRestoreOnUntrigger = 4; // "Trigger/Restore Untrig", "Trigger/Reset Untrig"

vn_InventoryData& DisplayRecord(vn_Object* object)
{
    return object->InventoryRecord();
}

// Ends the behaviour without a stop event.
void Finish(vn_Animation* a)
{
    a->Started = false;
    a->DelayLeft = 0;
}

bool AnimateInventoryObject(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object) return true;
    DisplayRecord(object).inventorySize = qk_FloatParam(*a, "Size", 1.0f);
    if (!qk_RunningPastDelay(a)) return true;
    if (a->scene) a->scene->AddInventoryObject(object);
    if (qk_BoolParam(*a, "Automatically Hide Object?", true)) object->SetVisible(false);
    a->Stop(object);
    return true;
}

bool AnimateSetAsCursor(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object) return true;
    vn_InventoryData& d = DisplayRecord(object);
    d.cursorSize = qk_FloatParam(*a, "Size", 1.0f);
    d.cursorOffsetX = qk_FloatParam(*a, "X Offset %");
    d.cursorOffsetY = qk_FloatParam(*a, "Y Offset %");
    d.cursorAngles =
        D3DXVECTOR3(qk_FloatParam(*a, "X Angle") * kDegrees, qk_FloatParam(*a, "Y Angle") * kDegrees,
                    qk_FloatParam(*a, "Z Angle") * kDegrees);
    d.spinWhileMoving = qk_BoolParam(*a, "Spin while moving?", true);
    d.addToInventory = qk_BoolParam(*a, "Add to Inventory?", true);
    d.defaultCursor = qk_BoolParam(*a, "Default Cursor?", true);
    if (!qk_RunningPastDelay(a) || !a->scene) return true;
    const uint64_t self = a->serial, owner = qk_HandleOf(object);
    if (qk_BoolParam(*a, "Reset Animations?"))
    {
        object->ResetAnimations(nullptr, false, false);
        if (!qk_IsLiveAnimation(a, self) || !qk_ObjectFromHandle(owner)) return true;
    }
    object->SetVisible(false);
    a->WorkRef.type = vn_WorkRef::Object;
    a->WorkRef.serial = a->scene->cursorObject;
    a->scene->SelectInventoryObject(object);
    a->Stop(object);
    return true;
}

bool AnimateInventoryMode(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object*)
{
    if (!qk_RunningPastDelay(a) || !a->scene) return true;
    const int key = qk_KeyChoiceCode(qk_IntParam(*a, "Key", 8));
    const bool down = key != 0 && qk_PlayerSeam().IsKeyDown(key);
    uint8_t& flag = a->KindBytes[0];
    if (!qk_TextFieldHasFocus() && !qk_EditBoxActive() && down && !flag)
    {
        CSceneMgr* scene = a->scene;
        scene->ShowInventory(!scene->inventoryMode);
        if (!scene->inventoryMode) scene->ReleaseInventoryBackdrop(qk_App().deviceFacts.imageMgr);
        flag = 1;
    }
    else if (!down)
        flag = 0;
    return true;
}

bool AnimateSetWindowsCursor(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!qk_RunningPastDelay(a)) return true;
    vn_ScriptPlayer& player = qk_ScriptPlayer();
    a->WorkInt = player.CurrentCursor();
    const int choice = qk_IntParam(*a, "Cursor");
    player.SetCurrentCursor(kCursorResources[choice >= 0 && choice < 5 ? choice : 0]);
    a->Stop(object);
    return true;
}

// An un-trigger of "Trigger/Reset Untrig" brings the cursor that was current before back.
void SetWindowsCursorActivation(vn_Animation* a, int event, bool, vn_Object*, vn_Object*)
{
    if (event == VN_EVENT_UNTRIGGER && qk_Choice(*a) == kRestoreOnUntrigger)
        qk_ScriptPlayer().SetCurrentCursor(a->WorkInt);
}

bool AnimateMakeObjectNonPickable(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object || !qk_RunningPastDelay(a)) return true;
    object->SetFlag2(VN_OF2_NOT_PICKABLE);
    a->Stop(object);
    return true;
}

bool AnimateResetObjectAnimation(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object || !qk_RunningPastDelay(a)) return true;
    const char* name = qk_TextParam(*a, "Object");
    vn_Object* target = qk_NamesOwnObject(name) || !a->scene ? object : a->scene->FindObjectByName(name);
    if (!target) target = object;
    const uint64_t self = a->serial;
    vn_ApiResetAnimation(target, qk_TextParam(*a, "Animation"), qk_BoolParam(*a, "Only Reset Repeats?"),
                         qk_BoolParam(*a, "Reset Children?"));
    if (qk_IsLiveAnimation(a, self)) Finish(a);
    return true;
}

bool AnimateExitScene(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object*)
{
    if (!qk_RunningPastDelay(a)) return true;
    Finish(a);
    qk_ScriptPlayer().ExitScene();
    return true;
}

bool AnimateRestartScene(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object*)
{
    if (!qk_RunningPastDelay(a)) return true;
    Finish(a);
    // The player restarts the scene at this frame's scene change, not inside the update pass.
    qk_ScriptPlayer().RestartScene();
    return true;
}
} // namespace

void qk_InstallSceneKinds()
{
    qk_SetAnimationHandler(VN_BEH_INVENTORY_OBJECT, &AnimateInventoryObject);
    qk_SetAnimationHandler(VN_BEH_SET_AS_CURSOR, &AnimateSetAsCursor);
    qk_SetAnimationHandler(VN_BEH_INVENTORY_MODE, &AnimateInventoryMode);
    qk_SetAnimationKindOps(VN_BEH_SET_WINDOWS_CURSOR,
                           {&AnimateSetWindowsCursor, nullptr, nullptr, &SetWindowsCursorActivation});
    qk_SetAnimationHandler(VN_BEH_MAKE_OBJECT_NON_PICKABLE, &AnimateMakeObjectNonPickable);
    qk_SetAnimationHandler(VN_BEH_RESET_OBJECT_ANIMATION, &AnimateResetObjectAnimation);
    qk_SetAnimationHandler(VN_BEH_EXIT_SCENE, &AnimateExitScene);
    qk_SetAnimationHandler(VN_BEH_RESTART_SCENE, &AnimateRestartScene);
}
