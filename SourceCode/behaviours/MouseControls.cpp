// MouseControls.cpp - the kinds the user handles with the right mouse button: User Spin-able turns
// its object while dragged (a full viewport height of drag turns it once), User Movable drags it
// over a plane or along an axis, held back by obstacles or pushing its physics body instead.
#include <algorithm>
#include <cmath>

#include "behaviours/AnimationKinds.h"
#include "behaviours/BehaviourParams.h"
#include "foundation/DeviceServices.h"
#include "foundation/PlayerInput.h"
#include "foundation/PlayerSeam.h"
#include "scene/CameraNavigation.h"
#include "scene/Handles.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/PhysicsWorld.h"
#include "scene/SceneSeams.h"
#include "script/ScriptPlayer.h"

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr int kCtrlKey = 17, kAltKey = 18;
constexpr int kCentrePivot = 5; // the bounding-box centre
constexpr float kPushScale = 200.0f;
constexpr int kPickEvent = 1;

void MarkMoved(vn_AnimateFlags& flags, vn_Object* object)
{
    flags.refreshBounds = true;
    if (object->parent) flags.growParentBounds = true;
}

// Each frame turns the object by the mouse travel since the previous one and multiplies that small
// turn into the transform gathered so far. PickX and PickY hold the last mouse place handled. With
// a viewport 600 high, 150 pixels to the right give 2 pi / 600 * 150, a quarter turn.
bool AnimateUserSpinable(vn_Animation* a, vn_AnimateFlags& flags, bool&, vn_Object* object)
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    if (!a->Started || !player.RightButtonHeld())
    {
        // Letting go of the button ends the run but leaves the transform alone, so the object
        // keeps the turn it was given.
        a->Started = false;
        return true;
    }
    if (!object || !a->scene) return true;
    int x = 0, y = 0;
    player.MousePosition(&x, &y);
    const vn_View& v = a->scene->View(-1);
    const float H = float(std::max<DWORD>(v.viewport.Height, 1));
    // The two differences run opposite ways because screen y grows downwards: dragging right gives
    // a positive spin, dragging up a positive tip.
    float spin = kTwoPi / H * float(x - a->PickX), tip = kTwoPi / H * float(a->PickY - y);
    a->params.m_Cursor = 3;
    const bool restrictSpin = a->params.ReadNextBool();
    const bool restrictTip = a->params.ReadNextBool();
    const bool keys = !qk_TextFieldHasFocus() && !qk_EditBoxActive();
    if (restrictSpin || (keys && qk_IsVirtualKeyDown(kCtrlKey))) spin = 0.0f;
    if (restrictTip || (keys && qk_IsVirtualKeyDown(kAltKey))) tip = 0.0f;
    D3DXVECTOR3 centre;
    object->GetPivotPoint(&centre, kCentrePivot, false);
    D3DXMATRIX turn = qk_RotationAboutAxis(v.Up, spin, centre);
    D3DXVECTOR3 sight = v.Eye - v.Target, side;
    D3DXVec3Normalize(&sight, &sight);
    D3DXVec3Cross(&side, &sight, &v.Up);
    // A view along its up vector (from straight above) has no sideways axis: no tip.
    if (D3DXVec3LengthSq(&side) > 1e-12f && tip != 0.0f)
    {
        D3DXVec3Normalize(&side, &side);
        const D3DXMATRIX tipping = qk_RotationAboutAxis(side, tip, centre);
        D3DXMatrixMultiply(&turn, &turn, &tipping);
    }
    // With D3DX row vectors the right-hand matrix acts last, so this frame's turn follows the
    // turns already made.
    D3DXMatrixMultiply(&a->transform, &a->transform, &turn);
    // The next frame measures from here; without this the same travel would be applied again.
    a->PickX = x;
    a->PickY = y;
    MarkMoved(flags, object);
    return true;
}

// The point under the mouse on the drag plane through the object's current place.
D3DXVECTOR3 DragPoint(CSceneMgr* scene, vn_Animation* a, vn_Object* object, int limit, int x, int y)
{
    // The view is held by reference and its working plane is only borrowed for the query, so both
    // fields are saved here and put back before returning; otherwise a drag would leave the view's
    // plane changed.
    vn_View& v = scene->View(-1);
    const int plane = v.workingPlane;
    const D3DXVECTOR3 origin = v.workingPlaneOrigin;
    v.workingPlane = limit;
    // The plane passes through the placement plus the translation this behaviour has added so far,
    // so it moves along with the object.
    v.workingPlaneOrigin =
        D3DXVECTOR3(object->local._41 + a->transform._41, object->local._42 + a->transform._42,
                    object->local._43 + a->transform._43);
    D3DXVECTOR3 p(0, 0, 0);
    scene->ScreenPointToPlanePoint(&p, x, y, -1, false, false);
    v.workingPlane = plane;
    v.workingPlaneOrigin = origin;
    return p;
}

// Which offset components each "Limit Axis" choice lets through: X, Y, Z, XY, YZ, XZ, Screen.
constexpr bool kAxes[7][3] = {{true, false, false}, {false, true, false}, {false, false, true},
                              {true, true, false},  {false, true, true},  {true, false, true},
                              {true, true, true}};

// The total offset gathers in LastAmounts and WorkPoint keeps the last grab point, so a frame adds
// only the difference. An object with a physics body is pushed instead and leaves before the
// collision test and the translation. Reverse remembers that the last tested frame was blocked.
bool AnimateUserMovable(vn_Animation* a, vn_AnimateFlags& flags, bool&, vn_Object* object)
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    if (!a->Started || !player.RightButtonHeld())
    {
        a->Started = false;
        return true;
    }
    CSceneMgr* scene = a->scene;
    if (!object || !scene) return true;
    vn_ParamList& p = a->params;
    p.m_Cursor = 1;
    // The choice serves both as the working plane and as the row of the seven-row axis table,
    // hence the clamp to 0..6.
    const int limit = std::clamp(p.ReadNextInt(), 0, 6);
    const bool stop = p.ReadNextBool();
    p.ReadNextBool();
    const char* hitSound = p.ReadNextText();
    int x = 0, y = 0;
    player.MousePosition(&x, &y);
    const D3DXVECTOR3 at = DragPoint(scene, a, object, limit, x, y);
    float d[3] = {at.x - a->WorkPoint.x, at.y - a->WorkPoint.y, at.z - a->WorkPoint.z};
    const float before[3] = {a->LastAmounts[0], a->LastAmounts[1], a->LastAmounts[2]};
    // One frame never moves the object farther than its own radius.
    if (stop)
        for (float& c : d)
            c = std::clamp(c, -object->radius, object->radius);
    for (int k = 0; k < 3; ++k)
        if (kAxes[limit][k]) a->LastAmounts[k] += d[k];
    a->WorkPoint = at;
    if (object->body && scene->physics)
    {
        scene->physics->AddForce(object, D3DXVECTOR3(d[0], d[1], d[2]) * kPushScale, false);
        MarkMoved(flags, object);
        return true;
    }
    if (stop)
    {
        D3DXVECTOR3 centre;
        object->GetPivotPoint(&centre, kCentrePivot, true);
        const D3DXVECTOR3 offset(a->LastAmounts[0], a->LastAmounts[1], a->LastAmounts[2]);
        float radius = object->radius;
        if (object->collisionShape == VN_SHAPE_SPHERE && object->collisionVolume)
            radius *= object->collisionVolume->scale.x;
        bool hit = false;
        scene->FindMoverCollision(object, centre + offset, radius, &hit);
        // The pointer is still used below, so the object is checked again after the collision
        // search; this is the one path here that returns false.
        if (!qk_IsLiveObject(object)) return false;
        if (hit)
        {
            // Reverse is still false on the first blocked frame, so holding the object against an
            // obstacle plays the sound once, until a free frame clears it.
            if (!a->Reverse && hitSound && *hitSound)
                if (vn_SoundSystem* sound = qk_PlayerSeam().SoundSystem())
                    sound->PlaySoundByName(hitSound, -1, 0, 0, 0.0f, 32000.0f, 360.0f, 360.0f, nullptr);
            std::copy(before, before + 3, a->LastAmounts);
            a->Reverse = true;
            // The mouse is led back onto the object where it stopped.
            const D3DXVECTOR3 held = centre + D3DXVECTOR3(before[0], before[1], before[2]);
            scene->WorldToScreen(&a->PickX, &a->PickY, &held, -1, false);
            qk_ScriptPlayer().SetCursorPosition(a->PickX, a->PickY);
            scene->ScreenPointToPlanePoint(&a->WorkPoint, a->PickX, a->PickY, -1, false, false);
        }
        else
            a->Reverse = false;
    }
    // Built anew from the total offset, not multiplied into the old transform as the spin is, so
    // one frame's drag counts once.
    D3DXMatrixTranslation(&a->transform, a->LastAmounts[0], a->LastAmounts[1], a->LastAmounts[2]);
    MarkMoved(flags, object);
    return true;
}

// The pick takes the grab point on the drag plane.
void AfterMovableActivation(vn_Animation* a, int event, bool, vn_Object* object, vn_Object*)
{
    if (event != kPickEvent || !object || !a->scene) return;
    a->params.m_Cursor = 1;
    const int limit = std::clamp(a->params.ReadNextInt(), 0, 6);
    int x = 0, y = 0;
    qk_ScenePlayer().MousePosition(&x, &y);
    // The same parameter and clamp as in the frame handler give the same plane, so the first
    // frame's difference is measured from the place picked.
    a->WorkPoint = DragPoint(a->scene, a, object, limit, x, y);
}
} // namespace

void qk_InstallMouseControls()
{
    qk_SetAnimationHandler(VN_BEH_USER_SPIN_ABLE, AnimateUserSpinable);
    // Starts from the kind's current operations, so those not replaced below stay as they are.
    vn_AnimationKindOps movable = qk_AnimationKindOps(VN_BEH_USER_MOVABLE);
    movable.animate = AnimateUserMovable;
    movable.afterActivation = AfterMovableActivation;
    qk_SetAnimationKindOps(VN_BEH_USER_MOVABLE, movable);
}
