// ViewportFacing.cpp - the untimed kinds that face or follow the current view: Align to
// Viewport (a billboard), Spin to Viewport (about one axis) and Move to Viewport (carried at an
// offset from the eye).
#include <algorithm>
#include <cmath>

#include "behaviours/AnimationKinds.h"
#include "foundation/Geometry.h"
#include "foundation/PlayerInput.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"

namespace
{
// Factor from degrees to radians: an angle parameter of 90 becomes about 1.5708.
constexpr float kDegrees = 0.017453292522222223f;
constexpr float kHalfPi = 1.5707963267948966f;
// Directions shorter than this have no heading: the aim turn is left out.
constexpr float kNoDirection = 1e-6f;
constexpr int kShiftKey = 16;

// Null when the animation has no scene; the handlers then return before touching the transform.
const vn_View* CurrentView(const vn_Animation* a)
{
    if (!a->scene) return nullptr;
    return &a->scene->View(-1);
}

// Adds to the fourth row, which holds the translation in D3DX's row-vector layout, so the move
// takes effect after whatever m already does.
void AddTranslation(D3DXMATRIX& m, const D3DXVECTOR3& v)
{
    m._41 += v.x;
    m._42 += v.y;
    m._43 += v.z;
}

// The rotation is multiplied on the right, so it acts after m, and point must be given in the
// space m maps into.
void RotateAbout(D3DXMATRIX& m, const D3DXVECTOR3& angles, const D3DXVECTOR3& point)
{
    D3DXMATRIX r;
    qk_BuildRotationAboutPoint(&r, &angles, &point, nullptr);
    D3DXMatrixMultiply(&m, &m, &r);
}

bool AnimateAlignToViewport(vn_Animation* a, vn_AnimateFlags& flags, bool&, vn_Object* object)
{
    if (!object || object->kind == VN_OBJ_POINT) return true;
    const vn_View* view = CurrentView(a);
    if (!view) return true;
    // Inside the update pass the view of the drawing is not set yet: the object evaluates its
    // behaviours again when it is drawn.
    if (a->scene->UpdatePassRunning())
    {
        object->SetFlag(VN_OF_ANIMATE_WHEN_DRAWN);
        return true;
    }
    vn_ParamList& p = a->params;
    // Reading restarts at index 1 on every evaluation. The reads below depend on the cursor, so
    // their order is the parameter layout and must not change.
    p.m_Cursor = 1;
    const bool normalize = p.ReadNextBool();
    D3DXVECTOR3 turn, offset;
    turn.x = p.ReadNextFloat() * kDegrees;
    turn.y = p.ReadNextFloat() * kDegrees;
    turn.z = p.ReadNextFloat() * kDegrees;
    offset.x = p.ReadNextFloat();
    offset.y = p.ReadNextFloat();
    offset.z = p.ReadNextFloat();
    // A braced list is evaluated left to right, which keeps the three reads in x, y, z order;
    // function arguments would not guarantee that.
    const bool lock[3] = {p.ReadNextBool(), p.ReadNextBool(), p.ReadNextBool()};

    D3DXVECTOR3 base, q;
    object->GetPivotPoint(&base, 0, true);
    D3DXMATRIX inverseLocal;
    if (!D3DXMatrixInverse(&inverseLocal, nullptr, &object->local)) D3DXMatrixIdentity(&inverseLocal);
    D3DXVec3TransformCoord(&q, &base, &inverseLocal);
    // q is the negated pivot, taken back through the object's local matrix.
    q = -q;
    D3DXMATRIX& t = a->transform;
    if (normalize)
    {
        D3DXVec3TransformCoord(&base, &base, &a->scene->WorldMatrix());
        D3DXMATRIX placed;
        D3DXMatrixMultiply(&placed, &object->local, &a->scene->WorldMatrix());
        // Undoes local and world placement together, so that adding q afterwards brings the pivot
        // to the origin, where the view rotation can turn it in place. A singular placement falls
        // back to identity.
        if (!D3DXMatrixInverse(&t, nullptr, &placed)) D3DXMatrixIdentity(&t);
    }
    else
        D3DXMatrixTranslation(&t, -base.x, -base.y, -base.z);
    AddTranslation(t, q);
    if (turn.x != 0.0f || turn.y != 0.0f || turn.z != 0.0f) RotateAbout(t, turn, object->pivotOffset);

    D3DXMATRIX v = view->viewMatrix;
    if (lock[0] || lock[1] || lock[2])
    {
        // Works on a copy of the eye. A locked axis takes the target's coordinate, which removes
        // that component from the aim: eye (10,0,5), target (0,0,0) and z locked give eye
        // (10,0,0), a level line of sight.
        D3DXVECTOR3 eye = view->Eye;
        if (lock[0]) eye.x = view->Target.x;
        if (lock[1]) eye.y = view->Target.y;
        if (lock[2]) eye.z = view->Target.z;
        const D3DXVECTOR3 along = view->Target - eye;
        // Locked onto the target itself (every axis locked): no aim, the view's own rotation.
        if (D3DXVec3Length(&along) > kNoDirection) D3DXMatrixLookAtRH(&v, &eye, &view->Target, &view->Up);
    }
    D3DXMATRIX inverse;
    // The view matrix takes world to view space, so its inverse carries the view's axes into the
    // world.
    if (!D3DXMatrixInverse(&inverse, nullptr, &v)) D3DXMatrixIdentity(&inverse);
    D3DXQUATERNION rotation;
    // Passing through a unit quaternion keeps only the rotation; the eye position in the inverse's
    // fourth row is dropped.
    D3DXQuaternionRotationMatrix(&rotation, &inverse);
    D3DXQuaternionNormalize(&rotation, &rotation);
    D3DXMATRIX r;
    D3DXMatrixRotationQuaternion(&r, &rotation);
    D3DXMatrixMultiply(&t, &t, &r);
    AddTranslation(t, base + offset);
    flags.refreshBounds = true;
    return true;
}

bool AnimateSpinToViewport(vn_Animation* a, vn_AnimateFlags& flags, bool&, vn_Object* object)
{
    const vn_View* view = CurrentView(a);
    if (!object || !view) return true;
    vn_ParamList& p = a->params;
    p.m_Cursor = 1;
    const int direction = p.ReadNextInt();
    const float baseAngle = p.ReadNextFloat() * kDegrees;
    const bool invert = p.ReadNextBool();
    // direction indexes the components of angles below, so anything outside 0 to 2 leaves the
    // transform as it was.
    if (direction < 0 || direction > 2) return true;
    D3DXVECTOR3 base;
    object->GetPivotPoint(&base, 0, false);
    const D3DXVECTOR3 eye = view->Eye;
    const double planar = direction == 0   ? qk_PlanarAngleYZ(&base, &eye)
                          : direction == 1 ? qk_PlanarAngleXZ(&base, &eye)
                                           : qk_PlanarAngleXY(&base, &eye);
    // With a base angle of 90 degrees (1.5708) and a planar angle of 0.5, the result is 1.0708, or
    // 2.0708 when inverted.
    const float angle = float(invert ? baseAngle + planar : baseAngle - planar);
    D3DXVECTOR3 angles(0, 0, 0);
    (&angles.x)[direction] = angle;
    qk_BuildRotationAboutPoint(&a->transform, &angles, &base, nullptr);
    flags.refreshBounds = true;
    return true;
}

bool AnimateMoveToViewport(vn_Animation* a, vn_AnimateFlags& flags, bool&, vn_Object* object)
{
    const vn_View* view = CurrentView(a);
    if (!object || !view) return true;
    vn_ParamList& p = a->params;
    p.m_Cursor = 1;
    D3DXVECTOR3 offset, angles;
    offset.x = p.ReadNextFloat();
    offset.y = p.ReadNextFloat();
    offset.z = p.ReadNextFloat();
    angles.x = p.ReadNextFloat() * kDegrees;
    angles.y = p.ReadNextFloat() * kDegrees;
    angles.z = p.ReadNextFloat() * kDegrees;
    const bool align = p.ReadNextBool();
    const bool matchShift = p.ReadNextBool();
    const bool zero[3] = {p.ReadNextBool(), p.ReadNextBool(), p.ReadNextBool()};

    D3DXVECTOR3 base;
    object->GetPivotPoint(&base, 0, false);
    const D3DXVECTOR3 eye = view->Eye;
    D3DXMATRIX& t = a->transform;
    D3DXMatrixIdentity(&t);
    // Carries the pivot to eye plus offset. Both later rotations turn about the eye, so the offset
    // swings around it.
    AddTranslation(t, eye - base + offset);
    if (align)
    {
        D3DXVECTOR3 target = view->Target;
        if (!matchShift && a->scene->HoldsLookPoint() && qk_IsVirtualKeyDown(kShiftKey))
            target = a->scene->HeldLookPoint();
        // A separate copy, because eye must stay intact as the rotation centre. Zeroing a
        // component in both start and target cancels it in d: with z zeroed, pitch is acos(0)
        // minus a quarter turn, which is 0.
        D3DXVECTOR3 start = eye;
        for (int i = 0; i < 3; ++i)
            if (zero[i]) (&start.x)[i] = (&target.x)[i] = 0.0f;
        const D3DXVECTOR3 d = target - start;
        const float length = D3DXVec3Length(&d);
        // From the target itself there is no direction to aim along: no aim turn.
        if (length > kNoDirection)
        {
            // Rounding can push the ratio just past 1, where acos yields NaN, hence the clamp. A
            // direction along -Y gives pitch 0 and heading 0, so that is the unturned aim; +X
            // gives a heading of 90 degrees.
            const float pitch = std::acos(std::clamp(d.z / length, -1.0f, 1.0f)) - kHalfPi;
            const float heading = std::atan2(d.y, d.x) + kHalfPi;
            RotateAbout(t, D3DXVECTOR3(pitch, 0, heading), eye);
        }
    }
    // Applied after the aim, so these angles turn the already aimed result about the scene's axes
    // through the eye.
    RotateAbout(t, angles, eye);
    flags.refreshBounds = true;
    if (object->parent) flags.growParentBounds = true;
    return true;
}
} // namespace

// The handlers are local to this source, so they are reached through the table entries set here.
void qk_InstallViewportFacing()
{
    qk_SetAnimationHandler(VN_BEH_ALIGN_TO_VIEWPORT, AnimateAlignToViewport);
    qk_SetAnimationHandler(VN_BEH_SPIN_TO_VIEWPORT, AnimateSpinToViewport);
    qk_SetAnimationHandler(VN_BEH_MOVE_TO_VIEWPORT, AnimateMoveToViewport);
}
