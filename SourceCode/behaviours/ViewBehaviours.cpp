// ViewBehaviours.cpp - the kinds that drive the scene's current view: the one-shot View Camera
// Match, View Follow Path, View Move and View Rotate load the scene's camera motion and stop;
// View Follow Object places the view behind its object every frame, dampened over a trail.
#include <algorithm>
#include <vector>

#include "behaviours/AnimationKinds.h"
#include "behaviours/BehaviourParams.h"
#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "win32/Names.h"

namespace
{
// Each handler returns early until its start delay has passed, then reads its parameters in order
// from a fixed cursor position. The one-shot kinds snapshot the current view as the starting
// state, hand it to the scene with a goal, path or amount, and stop themselves. A motion with no
// duration is applied to the view at once instead, except on a path. The follow kind does not
// stop: it rewrites the view's eye and target on each call, smoothing them through a trail kept in
// the animation's kind data.
constexpr float kDegrees = 0.017453292522222223f;

vn_View& CurrentView(CSceneMgr* scene)
{
    return scene->View(-1);
}

// The braces fill vn_CameraState by position, so this order must stay the order of its fields.
vn_CameraState StateOf(const vn_View& v)
{
    return {v.Eye, v.Target, v.Up, v.FieldOfView, v.MinZPlane, v.MaxZPlane, v.ViewHeight};
}

// The motion plays the scene's own copy of the speed and roll curves: the behaviour that loaded
// it may be deleted while it plays.
void TakeCurves(CSceneMgr* scene, const vn_Curve* speed, const vn_Curve* roll)
{
    scene->SetMotionSpeedCurve(speed);
    scene->SetMotionRollCurve(roll);
}

// Puts a camera object's settings into the current view.
void TakeCamera(CSceneMgr* scene, vn_Object* camera)
{
    vn_View& v = CurrentView(scene);
    // The projection flag goes through a local because the view stores it as 1 or 0 rather than as
    // a bool; the other settings are written straight into the view.
    bool perspective = true;
    camera->GetCameraSettings(&perspective, &v.FieldOfView, &v.MinZPlane, &v.MaxZPlane, &v.Eye, &v.Target,
                              &v.Up, &v.ViewHeight);
    v.Perspective = perspective ? 1 : 0;
}

// Resolves the camera, then either starts a timed blend from the present view to it or copies its
// settings immediately. The behaviour stops itself once that is done.
bool AnimateViewCameraMatch(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!a->scene || !qk_RunningPastDelay(a)) return true;
    vn_ParamList& p = a->params;
    p.m_Cursor = 3;
    const int32_t duration = qk_SecondsToMs(p.ReadNextFloat());
    const char* name = p.ReadNextText();
    vn_Curve* speed = p.ReadNextCurve();
    // A camera found earlier is remembered by serial in WorkRef, so the search by name runs again
    // only when that handle gives no object.
    vn_Object* camera =
        a->WorkRef.type == vn_WorkRef::Object ? qk_ObjectFromHandle(a->WorkRef.serial) : nullptr;
    if (!camera)
    {
        if (name && *name && pl_CompareNoCase(name, "<this>") != 0) camera = a->scene->FindObjectByName(name);
        // An empty name, "<this>" in either case, or a name that finds nothing falls back to the
        // behaviour's own object, provided it is a camera.
        if (!camera && object && object->kind == VN_OBJ_CAMERA) camera = object;
        if (camera) a->WorkRef = {vn_WorkRef::Object, camera->serial};
    }
    // This returns before Stop, so the behaviour stays active and makes the test again on its next
    // call.
    if (!camera || camera->kind != VN_OBJ_CAMERA) return true;
    TakeCurves(a->scene, speed, nullptr);
    const vn_CameraState from = StateOf(CurrentView(a->scene));
    if (duration > 0)
    {
        bool perspective = true;
        vn_CameraState goal;
        camera->GetCameraSettings(&perspective, &goal.fieldOfView, &goal.nearPlane, &goal.farPlane, &goal.eye,
                                  &goal.target, &goal.up, &goal.viewHeight);
        a->scene->StartCameraMatch(from, goal, uint32_t(duration), qk_SceneClockNow());
    }
    else
    {
        // The old state is passed on before TakeCamera overwrites the view, and the transforms are
        // set up last so that they use the new camera.
        a->scene->NoteInstantCameraMove(from);
        TakeCamera(a->scene, camera);
        a->scene->SetupViewTransforms(a->scene->currentView);
    }
    a->Stop(object);
    return true;
}

bool AnimateViewFollowPath(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!a->scene || !qk_RunningPastDelay(a)) return true;
    vn_ParamList& p = a->params;
    p.m_Cursor = 4;
    const bool smooth = p.ReadNextBool();
    const bool offset = p.ReadNextBool();
    const bool reverse = p.ReadNextBool();
    const int32_t duration = qk_SecondsToMs(p.ReadNextFloat());
    const float startOffset = p.ReadNextFloat();
    const char* name = p.ReadNextText();
    vn_Curve* speed = p.ReadNextCurve();
    vn_Curve* roll = p.ReadNextCurve();
    vn_FollowPathStart start;
    start.path = name && *name ? a->scene->FindObjectByName(name) : nullptr;
    if (start.path) start.pathLength = qk_PolylineLength(start.path);
    start.reverseDirection = reverse;
    start.smoothAlignment = smooth;
    start.offsetToPath = offset;
    // Negative durations are clamped before the unsigned cast; -1 would otherwise become
    // 4294967295 ms, about 49 days.
    start.duration = uint32_t(std::max(duration, 0));
    start.startOffset = startOffset;
    TakeCurves(a->scene, speed, roll);
    start.startTime = qk_SceneClockNow();
    start.from = StateOf(CurrentView(a->scene));
    a->scene->StartFollowPath(start);
    a->Stop(object);
    return true;
}

// Serves both View Move and View Rotate; the animation's kind decides whether the three amounts
// are distances or angles in degrees.
bool AnimateViewMoveRotate(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!a->scene || !qk_RunningPastDelay(a)) return true;
    vn_ParamList& p = a->params;
    p.m_Cursor = 3;
    const int32_t duration = qk_SecondsToMs(p.ReadNextFloat());
    D3DXVECTOR3 amount;
    amount.x = p.ReadNextFloat();
    amount.y = p.ReadNextFloat();
    amount.z = p.ReadNextFloat();
    vn_Curve* speed = p.ReadNextCurve();
    const bool rotate = a->kind == VN_BEH_VIEW_ROTATE;
    if (rotate) amount *= kDegrees;
    vn_View& view = CurrentView(a->scene);
    TakeCurves(a->scene, speed, nullptr);
    // Copied before the view changes, since the immediate rotation below computes its result from
    // this state.
    const vn_CameraState from = StateOf(view);
    const uint32_t time = uint32_t(std::max(duration, 0));
    if (rotate)
        a->scene->StartCameraRotate(from, amount, time, qk_SceneClockNow());
    else
        a->scene->StartCameraMove(from, amount, time, qk_SceneClockNow());
    if (duration <= 0)
    {
        // No time to take: the whole motion at once.
        D3DXMATRIX m;
        if (rotate)
        {
            // The first two angles change places: amounts of (10, 20, 30) degrees are passed as
            // (20, 10, 30), in radians. The eye is the centre of rotation, so it keeps its place.
            // The target turns as a point, while the up vector turns as a direction and takes no
            // translation.
            const D3DXVECTOR3 angles(amount.y, amount.x, amount.z);
            qk_BuildRotationAboutPoint(&m, &angles, &view.Eye, nullptr);
            D3DXVec3TransformCoord(&view.Target, &from.target, &m);
            D3DXVec3TransformNormal(&view.Up, &from.up, &m);
        }
        else
        {
            // Eye and target shift by the same amount, which keeps the viewing direction and
            // distance.
            view.Eye += amount;
            view.Target += amount;
        }
        a->scene->StopCameraMotion();
    }
    a->Stop(object);
    return true;
}

// The trail of View Follow Object: the last eye and target samples, at most `capacity`.
struct vn_ViewTrail : vn_KindData
{
    // Both vectors get their full size here, so indices 0 to capacity - 1 are valid from the
    // start; `count` tells how many slots hold samples.
    explicit vn_ViewTrail(int size) : eyes(size_t(size)), targets(size_t(size)), capacity(size) {}
    std::vector<D3DXVECTOR3> eyes, targets;
    int count = 0;
    int capacity = 0;
};

// Builds one new eye and target sample from the object's pivot point, averages it with the trail
// and writes the mean to the view. Heights are added along Z, and the distance runs along a
// direction turned with the object.
bool AnimateViewFollowObject(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!a->scene || !object || !qk_RunningPastDelay(a)) return true;
    vn_ParamList& p = a->params;
    p.m_Cursor = 4;
    const float aboveTarget = p.ReadNextFloat();
    const float aboveView = p.ReadNextFloat();
    const float distance = p.ReadNextFloat();
    const float angle = p.ReadNextFloat() * kDegrees;
    // A trail holds at least one sample.
    const int dampening = std::max(1, p.ReadNextInt());
    const int move = p.ReadNextInt();
    vn_View& view = CurrentView(a->scene);
    // A camera object supplies the whole view itself, so the distance, angle, dampening and move
    // settings have no effect on it.
    if (object->kind == VN_OBJ_CAMERA)
    {
        TakeCamera(a->scene, object);
        return true;
    }
    const D3DXVECTOR3 eyeBefore = view.Eye, targetBefore = view.Target;
    auto* trail = dynamic_cast<vn_ViewTrail*>(a->kindData.get());
    // A changed dampening replaces the trail with an empty one, so the next mean is simply the new
    // sample.
    if (!trail || trail->capacity != dampening)
    {
        a->kindData = std::make_unique<vn_ViewTrail>(dampening);
        trail = static_cast<vn_ViewTrail*>(a->kindData.get());
    }
    D3DXVECTOR3 centre;
    object->GetPivotPoint(&centre, 5, true);
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, angle);
    // The direction starts along +X and turns about Z: an angle of 90 degrees gives (0, 1, 0)
    // before the object's own transform is applied.
    D3DXVECTOR3 d(1, 0, 0);
    D3DXVec3TransformNormal(&d, &d, &turn);
    D3DXMATRIX placed;
    D3DXMatrixIdentity(&placed);
    bool any = false;
    object->ApplyAnimatedTransforms(&placed, &any);
    if (any) D3DXVec3TransformNormal(&d, &d, &placed);
    // The stored samples all become the last mean, so the new mean goes 1/n of the way from
    // the last one to the new sample (n samples so far, at most the dampening).
    for (int k = 1; k <= std::min(trail->count, trail->capacity - 1); ++k)
    {
        trail->eyes[size_t(k)] = trail->eyes[0];
        trail->targets[size_t(k)] = trail->targets[0];
    }
    trail->targets[0] = centre + D3DXVECTOR3(0, 0, aboveTarget);
    trail->eyes[0] = centre + d * distance + D3DXVECTOR3(0, 0, aboveView);
    // With a dampening of 3 and samples 0, 6, 6, 6 the means are 0, 3, 4 and 4.67. A dampening of
    // 1 makes the view take each sample unchanged.
    trail->count = std::min(trail->count + 1, trail->capacity);
    D3DXVECTOR3 eye(0, 0, 0), target(0, 0, 0);
    for (int k = 0; k < trail->count; ++k)
    {
        eye += trail->eyes[size_t(k)];
        target += trail->targets[size_t(k)];
    }
    eye /= float(trail->count);
    target /= float(trail->count);
    // Slot 0 must hold the mean, because the next call copies it into the other slots.
    trail->eyes[0] = eye;
    trail->targets[0] = target;
    view.Eye = eye;
    view.Target = target;
    // A value of 1 moves the eye alone and 2 the target alone. The trail goes on following both,
    // whichever is held.
    if (move == 1) view.Target = targetBefore;
    if (move == 2) view.Eye = eyeBefore;
    return true;
}
} // namespace

void qk_InstallViewBehaviours()
{
    qk_SetAnimationHandler(VN_BEH_VIEW_CAMERA_MATCH, AnimateViewCameraMatch);
    qk_SetAnimationHandler(VN_BEH_VIEW_FOLLOW_PATH, AnimateViewFollowPath);
    // Move and Rotate share one handler, which tells them apart by a->kind.
    qk_SetAnimationHandler(VN_BEH_VIEW_MOVE, AnimateViewMoveRotate);
    qk_SetAnimationHandler(VN_BEH_VIEW_ROTATE, AnimateViewMoveRotate);
    qk_SetAnimationHandler(VN_BEH_VIEW_FOLLOW_OBJECT, AnimateViewFollowObject);
}
