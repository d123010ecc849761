// Activation.cpp - activation events reaching one behaviour: the network broadcast, the kinds'
// rules and the generic decision by activation mode; the host's broadcast as the receiver
// applies it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "behaviours/AnimationKinds.h"
#include "behaviours/BehaviourParams.h"
#include "behaviours/ParamDrivers.h"
#include "foundation/DeviceServices.h"
#include "foundation/FieldReader.h"
#include "foundation/NetKinds.h"
#include "foundation/Utility.h"
#include "scene/Handles.h"
#include "scene/KindTable.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "script/ScriptPlayer.h"

namespace
{
enum Mode : int
{
    kImmediate = 0,
    kTriggered = 1,
    kCollision = 2,
    kUserPick = 3,
    kPickRevMouseUp = 4,
    kPickResetMouseUp = 5,
    kPickStopMouseUp = 6,
    kPickRevRePick = 7,
    kTriggerRevUntrigger = 8,
    kTriggerResetUntrigger = 9,
    kTriggerStopUntrigger = 10,
};

uint32_t Now()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.SceneClock();
}

bool EmptyText(const vn_Animation& a, const char* name)
{
    const vn_Param* value = a.params.FindParam(name);
    return !value || !value->text || !*value->text;
}

// Whether the behaviour (and its object, when it has one) outlived the script handlers of a
// start or stop: a handler may delete either, and then nothing more may touch them.
bool Outlived(const vn_Animation& a, uint64_t self, uint64_t owner)
{
    return qk_AnimationFromHandle(self) == &a && (owner == 0 || qk_ObjectFromHandle(owner));
}

void Resume(vn_Animation& a, int32_t delay)
{
    a.LastClock = Now();
    a.DelayLeft = delay;
    a.Started = true;
}

// A reset asked for by an activation, with the object's rebuild or its root's bounds after it.
void ResetForEvent(vn_Animation& a, bool& rebuild, vn_Object* object)
{
    bool bounds = false;
    const uint64_t owner = qk_HandleOf(object);
    a.Reset(object, rebuild, bounds);
    if (bounds && object && qk_ObjectFromHandle(owner)) object->GetTopParent()->ComputeBounds(true);
}

// The host tells every other player of the event: "event,object,behaviour" and its zero byte
// (a joined player sends nothing: the seam refuses).
void Broadcast(vn_Animation& a, int event, vn_Object* object)
{
    const std::string text =
        std::to_string(event) + "," + (object ? object->Name() : "") + "," + a.GetDisplayName();
    qk_BroadcastFromHost(qk_ScriptPlayer().NetworkSession(), VN_NET_ACTIVATION, text.c_str(),
                         uint32_t(text.size() + 1));
}

struct Decision
{
    int mode = -1; // -1: the kind handled the event (or ignores it)
    int32_t delay = 0;
    float distance = 0.0f;
    int repeats = 0;
    bool distanceTest = true;
    bool count = false; // RepeatsDone counts activations
};

// The choice of the kinds whose fifth choice (number 4) stands for another mode.
int Translate(int choice, int from, int to)
{
    return choice == from ? to : choice;
}

vn_CameraState CameraOf(const vn_View& v)
{
    return {v.Eye, v.Target, v.Up, v.FieldOfView, v.MinZPlane, v.MaxZPlane, v.ViewHeight};
}

void PutCamera(vn_View& v, const vn_CameraState& c, bool everything)
{
    v.Eye = c.eye;
    v.Target = c.target;
    v.Up = c.up;
    if (!everything) return;
    v.FieldOfView = c.fieldOfView;
    v.MinZPlane = c.nearPlane;
    v.MaxZPlane = c.farPlane;
    v.ViewHeight = c.viewHeight;
}

// The pick and mouse-up modes of the view kinds act on the scene's camera motion: 5 puts the
// view back where the motion started on mouse-up; 4 sends the motion back the way it came.
void ViewMotionEvent(vn_Animation& a, int event, int choice, int32_t delay, vn_Object* object)
{
    CSceneMgr* scene = a.scene;
    if (!scene) return;
    const vn_ViewTransition& motion = scene->Transition();
    vn_View& view = scene->View(-1);
    const uint32_t now = Now();
    if (event == 1)
    {
        if (choice == 5 || a.kind != VN_BEH_VIEW_CAMERA_MATCH || motion.mode == 1)
            a.Start(delay, object, false);
        return;
    }
    if (event != 2) return;
    if (choice == 5)
    {
        PutCamera(view, motion.start, false);
        scene->StopCameraMotion();
        return;
    }
    const int32_t duration = qk_SecondsToMs(qk_FloatParam(a, "Animate Time Sec"));
    const vn_Param* curve = a.params.FindParam("Speed");
    scene->SetMotionSpeedCurve(curve ? curve->curve : nullptr);
    if (a.kind == VN_BEH_VIEW_CAMERA_MATCH)
    {
        if (motion.mode != 1) return;
        if (duration <= 0)
        {
            PutCamera(view, motion.start, true);
            scene->StopCameraMotion();
            return;
        }
        scene->ReverseCameraMatch(CameraOf(view), now);
        return;
    }
    if (motion.mode != 0 && motion.duration > 0)
    {
        scene->ReverseCameraMotion(CameraOf(view), now);
        return;
    }
    D3DXVECTOR3 amount(qk_FloatParam(a, "Change Amount X"), qk_FloatParam(a, "Change Amount Y"),
                       qk_FloatParam(a, "Change Amount Z"));
    const bool rotate = a.kind == VN_BEH_VIEW_ROTATE;
    if (rotate) amount *= 0.017453292522222223f;
    const uint32_t time = uint32_t(std::max(duration, 0));
    if (rotate)
        scene->StartCameraRotate(CameraOf(view), -amount, time, now);
    else
        scene->StartCameraMove(CameraOf(view), -amount, time, now);
}

// The rules of the kinds that read their own activation, each given the decision so far and the
// activation choice: they set the mode (-1 when the kind is done with the event) and the rest.

// Choice `named` stands for Triggered, and its untrigger (event 7) stops a running behaviour.
void UntriggerStops(vn_Animation& a, int event, int choice, int named, vn_Object* object, Decision& d)
{
    if (choice != named) return;
    d.mode = kTriggered;
    if (event == 7 && a.Started) a.Stop(object);
}

// A pick starts the user's spin, the mouse up ends it (and resets the turn when asked).
void UserSpinRules(vn_Animation& a, int event, Decision& d)
{
    if (event == 2)
    {
        a.Started = false;
        if (qk_BoolParam(a, "Reset on Mouse Up")) D3DXMatrixIdentity(&a.transform);
    }
    else if (event == 1)
        a.Started = true;
    d.mode = -1;
}

// A pick starts the user's drag, the mouse up stops it (and resets the move when asked).
void UserMoveRules(vn_Animation& a, int event, vn_Object* object, Decision& d)
{
    if (event == 2)
    {
        const uint64_t self = a.serial, owner = qk_HandleOf(object);
        a.Stop(object);
        if (Outlived(a, self, owner) && qk_BoolParam(a, "Reset on Mouse Up"))
        {
            D3DXMatrixIdentity(&a.transform);
            a.LastAmounts[0] = a.LastAmounts[1] = a.LastAmounts[2] = 0.0f;
        }
    }
    else if (event == 1)
        a.Start(0, object, false);
    d.mode = -1;
}

// The on/off kinds' own choices from 4: toggled by a pick (4 to 6: on with the pick, off with
// the mouse up) or by the trigger and untrigger (7 on).
void OnOffRules(vn_Animation& a, int event, int choice, vn_Object* object, Decision& d)
{
    if (choice < 4) return;
    d.mode = -1;
    const uint64_t self = a.serial, owner = qk_HandleOf(object);
    if (choice <= 6 && event == 1)
        a.Start(d.delay, object, false);
    else if (choice <= 6 && event == 2)
    {
        a.Start(d.delay, object, false);
        if (Outlived(a, self, owner)) a.ToggleState = -1;
    }
    else if (choice >= 7 && (event == 4 || event == 7))
    {
        a.Start(d.delay, object, false);
        if (Outlived(a, self, owner)) a.ToggleState = event == 4 ? 1 : -1;
    }
}

// No sound: nothing. Choice 4 stops on the untrigger; a pick plays from the start, and the mouse
// up stops the held actions (2 on).
void PlaySoundRules(vn_Animation& a, int event, int choice, vn_Object* object, Decision& d)
{
    if (EmptyText(a, "Sound"))
    {
        d.mode = -1;
        return;
    }
    if (choice == 4)
    {
        d.mode = kTriggered;
        if (event == 7 && a.Started) a.Stop(object);
    }
    else if (choice == kUserPick)
    {
        d.mode = -1;
        if (event == 1)
        {
            a.RepeatsDone = 0;
            a.Start(d.delay, object, false);
        }
        else if (event == 2 && (qk_IntParam(a, "Action") >= 2))
        {
            const uint64_t self = a.serial, owner = qk_HandleOf(object);
            a.Stop(object);
            if (Outlived(a, self, owner)) a.WorkRef.Clear();
        }
    }
}

// The view motions: choice 6 stops on the untrigger, 4 and 5 move the view themselves.
void ViewMotionRules(vn_Animation& a, int event, int choice, vn_Object* object, Decision& d)
{
    UntriggerStops(a, event, choice, 6, object, d);
    if (choice == 4 || choice == 5)
    {
        ViewMotionEvent(a, event, choice, d.delay, object);
        d.mode = -1;
    }
}

// Choice 4 stands for Triggered, and its untrigger (event 7) is the kind's own: true then, with
// the kind done with the event.
bool OwnUntrigger(int event, int choice, Decision& d)
{
    d.mode = Translate(choice, 4, kTriggered);
    if (choice != 4 || event != 7) return false;
    d.mode = -1;
    return true;
}

// The joint motor's choice 2 stands for Triggered; its untrigger stops it without events (the
// physics family zeroes the joint's motor).
void JointMotorRules(vn_Animation& a, int event, int choice, Decision& d)
{
    d.mode = Translate(choice, 2, kTriggered);
    if (choice == 2 && event == 7 && a.Started)
    {
        a.Started = false;
        d.mode = -1;
    }
}

// An edit box on a Screen Blit only; choice 2 stands for a pick, without delay or distance.
void EditBoxRules(int choice, vn_Object* object, Decision& d)
{
    if (!object || object->kind != VN_OBJ_SCREEN_BLIT)
    {
        d.mode = -1;
        return;
    }
    d.mode = Translate(choice, 2, kUserPick);
    d.delay = 0;
    d.distanceTest = false;
}

// The kind's rules before the decision: the mode, or -1 when the kind is done with the event.
Decision KindRules(vn_Animation& a, int event, bool& rebuild, vn_Object* object)
{
    Decision d;
    const vn_Param* activate = a.params.GetItem(1);
    const int choice = activate ? activate->value.i : 0;
    d.delay = qk_SecondsToMs(qk_FloatParam(a, "Start Delay Sec"));
    d.distance = qk_FloatParam(a, "Act Dist Min");
    d.repeats = qk_IntParam(a, "Repeats");
    d.mode = choice;
    switch (a.kind)
    {
    case VN_BEH_ALIGN_TO_VIEWPORT:
    case VN_BEH_MOVE_TO_VIEWPORT:
    case VN_BEH_ANIMATION_CULL:
    case VN_BEH_SPIN_TO_VIEWPORT:
    case VN_BEH_SEPARATOR:
    case VN_BEH_4_WHEEL_CAR_CONTROLS:
    case VN_BEH_AIRPLANE_CONTROLER: d.mode = -1; break;
    case VN_BEH_USER_SPIN_ABLE: UserSpinRules(a, event, d); break;
    case VN_BEH_USER_MOVABLE: UserMoveRules(a, event, object, d); break;
    case VN_BEH_OBJECT_ALTERATION_ON_OFF:
    case VN_BEH_OBJECT_SHOW_HIDE_ON_OFF:
    case VN_BEH_OBJECT_ANIMATION_ON_OFF: OnOffRules(a, event, choice, object, d); break;
    case VN_BEH_PLAY_SOUND: PlaySoundRules(a, event, choice, object, d); break;
    case VN_BEH_ADJUST_SOUND_VOLUME:
    case VN_BEH_SOUND_ON_OFF_TOGGLE:
    case VN_BEH_ADJUST_SOUND_FREQUENCY:
        if (EmptyText(a, "Sound")) d.mode = -1;
        d.count = true;
        break;
    case VN_BEH_TRIGGER_ANIMATION:
        d.mode = Translate(choice, 4, kUserPick);
        d.count = true;
        break;
    case VN_BEH_VIEW_CAMERA_MATCH:
    case VN_BEH_VIEW_MOVE:
    case VN_BEH_VIEW_ROTATE: ViewMotionRules(a, event, choice, object, d); break;
    case VN_BEH_VIEW_FOLLOW_PATH:
    case VN_BEH_WATER_RIPPLES:
    case VN_BEH_UV_WOBBLE:
    case VN_BEH_NOISE:
    case VN_BEH_VIEW_FOLLOW_OBJECT: UntriggerStops(a, event, choice, 4, object, d); break;
    case VN_BEH_RIGID_BODY:
        UntriggerStops(a, event, choice, 4, object, d);
        if (d.repeats != 0 && a.RepeatsDone >= d.repeats) d.mode = -1;
        break;
    case VN_BEH_MATERIAL_STAGE_IMAGE:
        if (OwnUntrigger(event, choice, d))
        {
            bool unused = false;
            a.Reset(object, unused, unused);
        }
        break;
    case VN_BEH_EXPLODE:
    case VN_BEH_RESET_OBJECT_ANIMATION:
    case VN_BEH_MATERIAL_MOVIE_CONTROL:
    case VN_BEH_MATERIAL_MOVIE_DISTANCE:
    case VN_BEH_INVENTORY_OBJECT:
    case VN_BEH_INVENTORY_MODE:
    case VN_BEH_PHYSICS_KEY_PUSH:
    case VN_BEH_OBJECT_KEY_MOVE:
    case VN_BEH_LENS_FLARE:
    case VN_BEH_EXIT_SCENE:
    case VN_BEH_RESTART_SCENE:
    case VN_BEH_MAKE_OBJECT_NON_PICKABLE: d.repeats = 0; break;
    case VN_BEH_RANGE_TRIGGER:
        d.delay = qk_RangeTriggerDelay(a);
        d.count = true;
        break;
    case VN_BEH_FIRST_PERSON_VIEW_CONTROL:
    case VN_BEH_EXAMINE_VIEW_CONTROL:
        d.distanceTest = false;
        d.repeats = 0;
        break;
    case VN_BEH_VELOCITY_TRIGGER:
    case VN_BEH_KEYBOARD_TRIGGER:
    case VN_BEH_MOUSE_BUTTON_TRIGGER:
    case VN_BEH_MOUSE_OVER_TRIGGER:
    case VN_BEH_COLLISION_TRIGGER: d.count = true; break;
    case VN_BEH_DRIVE_JOINT_MOTOR: JointMotorRules(a, event, choice, d); break;
    case VN_BEH_SET_OBJECT_COLOR:
        if (OwnUntrigger(event, choice, d))
        {
            bool bounds = false;
            a.Reset(object, rebuild, bounds);
            if (bounds && object) object->GetTopParent()->ComputeBounds(true);
        }
        break;
    case VN_BEH_EDIT_BOX_TEXT_ENTRY: EditBoxRules(choice, object, d); break;
    case VN_BEH_SET_AS_CURSOR:
        if (OwnUntrigger(event, choice, d) && a.scene && a.WorkRef.type == vn_WorkRef::Object)
            a.scene->SelectInventoryObject(qk_ObjectFromHandle(a.WorkRef.serial));
        break;
    case VN_BEH_SET_WINDOWS_CURSOR: OwnUntrigger(event, choice, d); break;
    default: break;
    }
    if (d.count) d.repeats = 0;
    return d;
}

// Work after the decision that this subsystem's own kinds do.
void AfterDecision(vn_Animation& a, int event, bool wasRunning, const Decision& d, int32_t repeatsBefore,
                   vn_Object* object)
{
    if (d.count && a.Started) a.RepeatsDone = repeatsBefore + 1;
    if (a.kind == VN_BEH_RIGID_BODY) a.RepeatsDone = repeatsBefore;
    if (a.kind == VN_BEH_MOVE && !wasRunning && a.Started && qk_BoolParam(a, "Move to Absolute Location") &&
        object)
    {
        static const int kPivotModes[4] = {0, 1, 2, 5};
        const int axis = qk_IntParam(a, "Axis");
        D3DXVECTOR3 pivot;
        object->GetPivotPoint(&pivot, kPivotModes[axis >= 0 && axis < 4 ? axis : 0], true);
        a.MoveVector = D3DXVECTOR3(qk_FloatParam(a, "Move Amount X"), qk_FloatParam(a, "Move Amount Y"),
                                   qk_FloatParam(a, "Move Amount Z")) -
                       pivot;
    }
    if (qk_BehaviourKindHas(a.kind, VN_BT_DRIVES_VALUE) && !wasRunning && a.Started && !a.Reverse)
        a.KindBytes[0] = 0; // the base value is taken again

    (void)event;
}
} // namespace

bool vn_Animation::IsBeyondActivationDistance(float distance, vn_Object* object)
{
    if (distance == 0.0f || !object || !scene) return false;
    if (scene->currentView < 0 || scene->currentView >= 4) return false;
    D3DXVECTOR3 centre;
    object->GetPivotPoint(&centre, 5, true);
    const D3DXVECTOR3 d = centre - scene->View(-1).Eye;
    return D3DXVec3LengthSq(&d) > distance * distance;
}

bool vn_Animation::ApplyActivationMode(int mode, int event, int32_t delay, int repeats, bool& rebuild,
                                       vn_Object* object)
{
    (void)repeats;
    const uint64_t self = serial, owner = qk_HandleOf(object);
    auto start = [&]()
    {
        RepeatsDone = 0;
        return Start(delay, object, false);
    };
    // The start event alone, for the modes that go on from where the behaviour is: false when
    // its handlers deleted the behaviour or its object.
    auto notify = [&]()
    {
        Start(delay, object, true);
        return Outlived(*this, self, owner);
    };
    // The Reset modes: the press (pick, trigger) starts the animation afresh, the release (mouse
    // up, untrigger) of a started one puts it back.
    auto resetOnRelease = [&](int press, int release)
    {
        if (event == press) return start();
        if (event == release && ToggleState != 0) ResetForEvent(*this, rebuild, object);
        return false;
    };
    // The Reverse modes: the animation runs on from where it is (the scripts told first), its
    // direction turned (`turn`) or set to `reverse` after them.
    auto runOnReversed = [&](bool turn, bool reverse)
    {
        if (!notify()) return false;
        Resume(*this, delay);
        ToggleState = -1;
        Reverse = turn ? !Reverse : reverse;
        return true;
    };
    // The Stop modes: the press runs the animation on from where it is, the release stops it.
    auto runWhileHeld = [&](int press, int release)
    {
        if (event == press)
        {
            if (!notify()) return false;
            RepeatsDone = 0;
            Resume(*this, delay);
            ToggleState = 1;
        }
        else if (event == release)
        {
            RepeatsDone = 0;
            Stop(object);
        }
        return false;
    };
    switch (mode)
    {
    case kImmediate:
        if (event == 5 && !Started) return start();
        break;
    case kTriggered:
        if (event == 4 && !Started) return start();
        break;
    case kCollision:
        if (event == 3 && !Started) return Start(delay, object, false);
        break;
    case kUserPick:
        if (event == 1 && !Started) return start();
        break;
    case kPickRevMouseUp:
        if (event == 1)
        {
            if (ToggleState == 0) return start();
            if (!runOnReversed(true, false)) return false;
            RepeatsDone = 0;
        }
        else if (event == 2 && ToggleState != 0)
            runOnReversed(true, false);
        break;
    case kPickResetMouseUp: return resetOnRelease(1, 2);
    case kPickStopMouseUp: return runWhileHeld(1, 2);
    case kPickRevRePick:
        if (event == 1)
        {
            if (ToggleState == 0) return start();
            const int next = ToggleState == -1 ? 1 : -1;
            if (!notify()) return false;
            RepeatsDone = 0;
            Resume(*this, delay);
            ToggleState = next;
            Reverse = !Reverse;
        }
        break;
    case kTriggerRevUntrigger:
        if (event == 4)
        {
            if (ToggleState == 0) return start();
            if (!runOnReversed(false, false)) return false;
            RepeatsDone = 0;
        }
        else if (event == 7 && ToggleState != 0)
        {
            if (!runOnReversed(false, true)) return false;
            RepeatsDone = 0;
        }
        break;
    case kTriggerResetUntrigger: return resetOnRelease(4, 7);
    case kTriggerStopUntrigger: return runWhileHeld(4, 7);
    default: break;
    }
    return false;
}

void vn_Animation::HandleActivationEvent(int event, bool& rebuild, vn_Object* object, vn_Object* other)
{
    if (kind == VN_BEH_SEPARATOR || params.Count() == 0) return;
    params.m_Cursor = 0;
    if (!params.ReadNextBool()) return;
    const uint64_t self = serial;
    Broadcast(*this, event, object);
    if (event == 1) qk_ScenePlayer().MousePosition(&PickX, &PickY);
    if (qk_BehaviourKindHas(kind, VN_BT_DRIVES_VALUE)) qk_PrepareDrivenValue(this, object);
    // A view control that receives an event becomes the scene's active one.
    if (qk_BehaviourKindHas(kind, VN_BT_VIEW_CONTROL) && scene) scene->TakeCameraControl(this);
    const bool wasRunning = Started;
    const int32_t repeatsBefore = RepeatsDone;
    const Decision d = KindRules(*this, event, rebuild, object);
    if (qk_AnimationFromHandle(self) != this) return;
    if (d.mode >= 0)
    {
        if (d.distanceTest && IsBeyondActivationDistance(d.distance, object)) return;
        ApplyActivationMode(d.mode, event, d.delay, d.repeats, rebuild, object);
        if (qk_AnimationFromHandle(self) != this) return;
        AfterDecision(*this, event, wasRunning, d, repeatsBefore, object);
    }
    if (const vn_AnimationAfterActivation after = qk_AnimationKindOps(kind).afterActivation)
        after(this, event, wasRunning, object, other);
}

bool qk_ApplyNetActivation(CSceneMgr* scene, const uint8_t* bytes, size_t size)
{
    if (!scene || !bytes || size == 0) return false;
    // The text ends at its zero byte, which must lie within what arrived.
    const void* zero = std::memchr(bytes, 0, size);
    if (!zero) return false;
    const std::string text(reinterpret_cast<const char*>(bytes));
    const size_t first = text.find(',');
    if (first == std::string::npos) return false;
    const size_t second = text.find(',', first + 1);
    if (second == std::string::npos) return false;
    vn_FieldReader reader;
    if (!reader.SetText(text.substr(0, first).c_str())) return false;
    int event = 0;
    if (!reader.ReadInt(&event)) return false;
    if (!(event >= 1 && event <= 5) && event != 7) return false;
    const std::string objectName = text.substr(first + 1, second - first - 1);
    // The behaviour's name is the rest: names may hold commas.
    const std::string behaviourName = text.substr(second + 1);
    vn_Object* object = scene->FindObjectByName(objectName.c_str());
    vn_Animation* animation = object ? object->FindAnimation(behaviourName.c_str()) : nullptr;
    if (!animation) return false;
    CSceneMgr::WalkGuard walk(scene);
    const uint64_t owner = object->serial;
    bool rebuild = false;
    animation->HandleActivationEvent(event, rebuild, object, nullptr);
    if (rebuild && qk_ObjectFromHandle(owner)) object->RebuildGeometry(-1, true, 1.0f);
    return true;
}
