// Views.cpp - the views' defaults and presets, the per-frame camera setup, the frustum and the
// conversions between window pixels and world space.
//
// Lenses and cameras from files and scripts are checked before they become matrices: a viewport
// height of 0 counts as 1, a perspective lens needs 0 < near < far, an orthographic one a height
// above 0 and far above near; a camera whose eye sits on its target, or whose up vector lies along
// the view, keeps the matrices it had.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "d3dx9/D3DX9Intersect.h"
#include "foundation/DeviceChoices.h"
#include "foundation/DeviceServices.h"
#include "foundation/PlayerSeam.h"
#include "foundation/NetKinds.h"
#include "foundation/Projection.h"
#include "foundation/Geometry.h"
#include "foundation/TextFormat.h"
#include "foundation/Utility.h"
#include "foundation/Curve.h"
#include "scene/Handles.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "win32/Bytes.h"

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// The lens scales by the cotangent of half the angle, which has no finite value at 0, so the angle
// is held at or above this.
constexpr float kMinFieldOfView = 0.01f;
// Closest a perspective near plane may come to the eye; file values of 0 or below become it.
constexpr float kMinNearPlane = 0.001f;

// Can be null; the methods that use the device test for that first.
IDirect3DDevice9* Device()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.Device();
}

// A viewport not laid out yet (no size) counts as square, so its matrices stay invertible.
float ViewportAspect(const D3DVIEWPORT9& viewport)
{
    // Height 0 would divide by zero below, and width 0 would give an aspect of 0, which the
    // projections divide by.
    if (viewport.Width == 0 || viewport.Height == 0) return 1.0f;
    return float(viewport.Width) / float(viewport.Height);
}

// One standard camera for SetViewType, which aims each of them at the world origin.
struct Preset
{
    const char* name;
    D3DXVECTOR3 eye;
    D3DXVECTOR3 up;
    bool perspective;
    // A plane code as RuleOf takes it, copied to both the construction plane and the working
    // plane.
    int plane;
    int fixedPlane;
    float viewHeight; // 0: unchanged
};

// The position in this table is the type number that SetViewType takes and InitView lists, so a
// new entry belongs at the end, with the bounds raised. Top and Bottom have their up vector along
// y because z would lie along their view, which BuildViewMatrices refuses.
constexpr Preset kPresets[8] = {
    {"Left", {-20, 0, 0}, {0, 0, 1}, false, 4, 4, 25},
    {"Right", {20, 0, 0}, {0, 0, 1}, false, 4, 4, 25},
    {"Top", {0, 0, 20}, {0, 1, 0}, false, 3, 3, 25},
    {"Bottom", {0, 0, -20}, {0, -1, 0}, false, 3, 3, 25},
    {"Front", {0, -20, 0}, {0, 0, 1}, false, 5, 5, 25},
    {"Back", {0, 20, 0}, {0, 0, 1}, false, 5, 5, 25},
    {"Perspective", {-15, -20, 25}, {0, 0, 1}, true, 3, -1, 0},
    {"User", {20, -20, 20}, {0, 0, 1}, false, 3, -1, 0},
};

// Per plane code: the placement normal and which coordinates come from the working origin.
struct PlaneRule
{
    D3DXVECTOR3 normal;
    // A set flag replaces that coordinate of the hit point with the working origin's.
    bool keepX, keepY, keepZ;
};
// Codes 3, 4 and 5 are the planes across z, x and y, and -1 acts like 3. Codes 0, 1 and 2 hold two
// coordinates, so the point slides along x, y or z alone. Code 2 intersects a plane across x,
// because a plane across z could not yield a varying z.
PlaneRule RuleOf(int code)
{
    switch (code)
    {
    case -1: return {{0, 0, 1}, false, false, true};
    case 0: return {{0, 0, 1}, false, true, true};
    case 1: return {{0, 0, 1}, true, false, true};
    case 2: return {{1, 0, 0}, true, true, false};
    case 3: return {{0, 0, 1}, false, false, true};
    case 4: return {{1, 0, 0}, true, false, false};
    case 5: return {{0, 1, 0}, false, true, false};
    default: return {{0, 0, 1}, false, false, false};
    }
}

} // namespace

vn_View::vn_View()
{
    // The conversions may run before the first build, and BuildViewMatrices keeps the old matrix
    // when it refuses its input, so each matrix needs a usable start value.
    D3DXMatrixIdentity(&viewMatrix);
    D3DXMatrixIdentity(&projectionWorld);
    D3DXMatrixIdentity(&lastWorld);
    D3DXMatrixIdentity(&orthoProjection);
    D3DXMatrixIdentity(&perspectiveProjection);
}

void vn_View::SetName(const char* text)
{
    // Null becomes an empty name, and a long one is cut to the size of Name.
    std::snprintf(Name, sizeof Name, "%s", text ? text : "");
}

// Little-endian layout: field of view at 0, eye, target and up at 4, 16 and 28, view height at 40,
// near at 44, far at 48, the perspective byte at 52 and the view index at 56.
// qk_DecodeCameraMessage reads the same offsets, so both must change together.
void qk_EncodeCameraMessage(const vn_CameraMessage& message, uint8_t out[kCameraMessageBytes])
{
    // Clears the bytes no field covers, so equal messages encode to equal bytes.
    std::memset(out, 0, kCameraMessageBytes);
    pl_PutLe32(out + 0, pl_FloatBits(message.fieldOfView));
    const D3DXVECTOR3* vectors[3] = {&message.eye, &message.target, &message.up};
    for (int v = 0; v < 3; ++v)
    {
        // Each vector takes 12 bytes from 4 + 12 * v: the target (v = 1) has x at 16, y at 20 and
        // z at 24.
        pl_PutLe32(out + 4 + 12 * v, pl_FloatBits(vectors[v]->x));
        pl_PutLe32(out + 8 + 12 * v, pl_FloatBits(vectors[v]->y));
        pl_PutLe32(out + 12 + 12 * v, pl_FloatBits(vectors[v]->z));
    }
    pl_PutLe32(out + 40, pl_FloatBits(message.viewHeight));
    pl_PutLe32(out + 44, pl_FloatBits(message.nearPlane));
    pl_PutLe32(out + 48, pl_FloatBits(message.farPlane));
    // One byte is used; 53 to 55 stay 0, which puts the index on a multiple of four.
    out[52] = message.perspective;
    pl_PutLe32(out + 56, uint32_t(message.viewIndex));
}

bool qk_DecodeCameraMessage(const uint8_t* bytes, size_t size, vn_CameraMessage* out)
{
    // A short buffer is refused before *out is touched. A longer one is accepted and its tail
    // ignored.
    if (!bytes || !out || size < kCameraMessageBytes) return false;
    out->fieldOfView = pl_BitsFloat(pl_Le32(bytes));
    D3DXVECTOR3* vectors[3] = {&out->eye, &out->target, &out->up};
    for (int v = 0; v < 3; ++v)
        *vectors[v] =
            D3DXVECTOR3(pl_BitsFloat(pl_Le32(bytes + 4 + 12 * v)), pl_BitsFloat(pl_Le32(bytes + 8 + 12 * v)),
                        pl_BitsFloat(pl_Le32(bytes + 12 + 12 * v)));
    out->viewHeight = pl_BitsFloat(pl_Le32(bytes + 40));
    out->nearPlane = pl_BitsFloat(pl_Le32(bytes + 44));
    out->farPlane = pl_BitsFloat(pl_Le32(bytes + 48));
    out->perspective = bytes[52];
    out->viewIndex = int32_t(pl_Le32(bytes + 56));
    return true;
}

// Copies just what the message carries, so SetupViewTransforms can compare it with the last one
// sent and notice a change.
vn_CameraMessage qk_CameraMessageOf(const vn_View& v, int viewIndex)
{
    vn_CameraMessage m;
    m.fieldOfView = v.FieldOfView;
    m.eye = v.Eye;
    m.target = v.Target;
    m.up = v.Up;
    m.viewHeight = v.ViewHeight;
    m.nearPlane = v.MinZPlane;
    m.farPlane = v.MaxZPlane;
    m.perspective = v.Perspective;
    m.viewIndex = viewIndex;
    return m;
}

// An index outside 0..3 is ignored, so -1 does not mean the current view here. SetViewType comes
// last and overrides several of these values.
void CSceneMgr::InitView(int view)
{
    if (view < 0 || view > 3) return;
    vn_View& v = views[view];
    v.ConstructionPlane = v.workingPlane = 3;
    v.PlaneOrigin = v.workingPlaneOrigin = D3DXVECTOR3(0, 0, 0);
    v.FixedPlane = -1;
    // This height survives in view 0 alone: the Perspective preset leaves the height unchanged,
    // while the presets of the other three views set 25.
    v.ViewHeight = 40.0f;
    // A quarter of pi, 45 degrees.
    v.FieldOfView = 0.7853982f;
    v.ViewCameraObject = nullptr;
    v.cameraName.clear();
    v.SmoothRetarget = 1;
    v.CameraHtFromGround = 8.0f;
    v.CameraDistFromWall = 3.0f;
    v.keptInt4 = 50;
    v.keptFlag11 = 1;
    // Indexes into kPresets: view 0 is Perspective, 1 Top, 2 Left and 3 Front.
    static const int kTypes[4] = {6, 2, 0, 4};
    SetViewType(kTypes[view], view, true);
}

bool CSceneMgr::ResetViewRenderSettings(int view)
{
    if (view < 0 || view > 3) return false;
    vn_View& v = views[view];
    v.FrustumCull = v.DistanceCull = 1;
    v.ClearBack = 1;
    v.BackColor = 0x006E6E6E;
    // 3 is D3DFILL_SOLID and 2 is D3DFILL_WIREFRAME.
    v.FillMode = view == 0 ? 3 : 2;
    v.ShadeMode = 2;
    v.Lighting = 1;
    v.DefLighting = 0;
    v.ShowLightMaps = 0;
    v.AmbientColor = 0x00404040;
    v.SpecHighlights = v.CamSpecHighlights = v.Dithering = 1;
    v.AutoNormal = 1;
    // The value of D3DZB_USEW.
    v.ZBufferMode = 2;
    v.FogEnabled = 0;
    v.FogColor = 0x00808080;
    v.FogType = 0;
    v.FogFormula = 3;
    v.FogStart = 0.0f;
    v.FogEnd = 50.0f;
    v.FogDens = 0.02f;
    v.FogRangeBased = 1;
    // Called after the last assignment so that it works from the complete set.
    ApplyViewRenderStates(view);
    return true;
}

// A type outside 0..7 keeps the camera and adjusts just the depth range, to suit the projection
// the view already has.
void CSceneMgr::SetViewType(int type, int view, bool resetDepth)
{
    vn_View& v = View(view);
    if (type >= 0 && type < 8)
    {
        const Preset& p = kPresets[type];
        v.SetName(p.name);
        v.Eye = p.eye;
        v.Target = D3DXVECTOR3(0, 0, 0);
        v.Up = p.up;
        v.Perspective = p.perspective;
        v.ConstructionPlane = v.workingPlane = p.plane;
        v.FixedPlane = p.fixedPlane;
        if (p.viewHeight > 0.0f) v.ViewHeight = p.viewHeight;
    }
    // Tests the view and not the preset, so it sees the projection just copied or, for an unknown
    // type, the old one.
    if (v.Perspective)
    {
        // Set even without resetDepth, because a view coming from an orthographic type may hold a
        // negative near plane, which a perspective lens cannot use.
        v.MinZPlane = 0.2f;
        if (resetDepth) v.MaxZPlane = 500.0f;
    }
    else if (resetDepth)
    {
        // An orthographic range reaches behind the eye, so geometry on both sides of it is seen.
        // Without a reset the near plane mirrors the far one: far 500 gives -500 to 500.
        v.MinZPlane = -1000.0f;
        v.MaxZPlane = 1000.0f;
    }
    else
        v.MinZPlane = -v.MaxZPlane;
}

void CSceneMgr::ReleaseViewTextures()
{
    for (vn_View& view : views)
        for (IDirect3DTexture9*& texture : view.textures)
            VN_SAFE_RELEASE(texture);
}

// Returns to a single layout in which each view covers the whole back buffer.
void CSceneMgr::ResetViewports()
{
    ReleaseViewTextures();
    multiViewLayout = 0;
    vn_ScenePlayer& player = qk_ScenePlayer();
    // A negative size becomes 0 first; converted directly to DWORD it would turn into a huge
    // number.
    DWORD width = DWORD(std::max(player.BackBufferWidth(), 0));
    DWORD height = DWORD(std::max(player.BackBufferHeight(), 0));
    for (vn_View& view : views)
        view.viewport = {0, 0, width, height, 0.0f, 1.0f};
    // Runs after the viewports have their new size.
    RebuildScreenSpaceObjects();
}

// Builds both projections whichever one the view uses, since the conversions can ask for the
// orthographic one in a perspective view. A refused matrix keeps its earlier value. The result is
// false when the camera or the projection in use was refused; the unused projection fails
// silently.
bool CSceneMgr::BuildViewMatrices(vn_View& v)
{
    // NaN is replaced first because its comparisons are all false and std::clamp would pass it
    // through.
    v.FieldOfView =
        std::clamp(std::isnan(v.FieldOfView) ? kMinFieldOfView : v.FieldOfView, kMinFieldOfView, kPi);
    const float aspect = ViewportAspect(v.viewport);
    bool ok = true;
    // Perspective: 0 < near < far.
    float nearZ = v.MinZPlane > 0.0f ? v.MinZPlane : kMinNearPlane;
    // A NaN far plane fails this test too. An orthographic range of -1000 to 1000 still gives a
    // lens here, with the near plane raised to 0.001.
    if (v.MaxZPlane > nearZ)
        D3DXMatrixPerspectiveFovRH(&v.perspectiveProjection, v.FieldOfView, aspect, nearZ, v.MaxZPlane);
    else if (v.Perspective)
    {
        vn_LogMessage("View '%s': far plane %g not beyond near plane %g; projection kept", v.Name,
                      double(v.MaxZPlane), double(nearZ));
        ok = false;
    }
    // Orthographic: a height above 0 and far beyond near.
    if (v.ViewHeight > 0.0f && v.MaxZPlane > v.MinZPlane)
        D3DXMatrixOrthoRH(&v.orthoProjection, aspect * v.ViewHeight, v.ViewHeight, v.MinZPlane, v.MaxZPlane);
    else if (!v.Perspective)
    {
        vn_LogMessage("View '%s': orthographic height %g or depth range unusable; projection kept", v.Name,
                      double(v.ViewHeight));
        ok = false;
    }
    D3DXVECTOR3 direction = v.Target - v.Eye, side;
    // The cross product shrinks towards zero as the up vector nears the line of sight, and it is
    // zero for a zero up vector.
    D3DXVec3Cross(&side, &direction, &v.Up);
    // The second limit scales with the squared viewing distance, so a far target does not hide a
    // bad up vector. With an up of length 1, the camera is refused when the two lie within about a
    // millionth of a radian.
    if (D3DXVec3LengthSq(&direction) < 1e-12f ||
        D3DXVec3LengthSq(&side) < 1e-12f * D3DXVec3LengthSq(&direction))
    {
        vn_LogMessage("View '%s': eye on the target or up along the view; camera kept", v.Name);
        // Leaves before viewMatrix and viewDirection are written; the projections built above stay
        // in force.
        return false;
    }
    D3DXMatrixLookAtRH(&v.viewMatrix, &v.Eye, &v.Target, &v.Up);
    // Not normalised: its length is the distance from eye to target.
    v.viewDirection = direction;
    return ok;
}

// The curve is copied into the scene, so the transition's pointer does not depend on the caller's
// object. Null removes the curve; the methods that start a transition leave it in place.
void CSceneMgr::SetMotionSpeedCurve(const vn_Curve* speed)
{
    if (speed) m_motionSpeedCurve = *speed;
    m_transition.speedCurve = speed ? &m_motionSpeedCurve : nullptr;
}

// Works like the speed curve; FollowPathStep is where the roll is applied.
void CSceneMgr::SetMotionRollCurve(const vn_Curve* roll)
{
    if (roll) m_motionRollCurve = *roll;
    m_transition.rollCurve = roll ? &m_motionRollCurve : nullptr;
}

void CSceneMgr::SetMotionPath(vn_Object* path)
{
    // A handle is kept instead of a pointer, and FollowPathStep looks the object up again at each
    // step.
    m_motionPath = qk_HandleOf(path);
}

// Mode 1 blends the whole camera state from one end to the other. With a duration of 0 the next
// running SetupViewTransforms goes straight to the end.
void CSceneMgr::StartCameraMatch(const vn_CameraState& from, const vn_CameraState& to, uint32_t duration,
                                 uint32_t startTime)
{
    m_transition.mode = 1;
    m_transition.start = from;
    m_transition.end = to;
    m_transition.duration = duration;
    m_transition.startTime = startTime;
}

// Records where the camera stood before a jump, so that ReverseCameraMatch has a state to return
// to. The mode is left alone.
void CSceneMgr::NoteInstantCameraMove(const vn_CameraState& from)
{
    m_transition.start = from;
    m_transition.duration = 0;
}

// Mode 2 moves the eye along the path object. Without a path, a positive length or a duration, the
// mode becomes 0, which also ends any transition that was running.
void CSceneMgr::StartFollowPath(const vn_FollowPathStart& start)
{
    vn_ViewTransition& motion = m_transition;
    SetMotionPath(start.path);
    // Without a path the earlier length stays, but the mode below is 0 then.
    if (start.path) motion.pathLength = start.pathLength;
    motion.mode = start.path && motion.pathLength > 0.0f && start.duration > 0 ? 2 : 0;
    motion.reverseDirection = start.reverseDirection;
    motion.smoothAlignment = start.smoothAlignment;
    motion.offsetToPath = start.offsetToPath;
    motion.duration = start.duration;
    motion.startOffset = start.startOffset;
    motion.startTime = start.startTime;
    motion.start = start.from;
}

// Mode 3 shifts eye and target together. end.target holds the displacement here, not a point: an
// amount of (10, 0, 0) at t = 0.25 moves both by 2.5 along x.
void CSceneMgr::StartCameraMove(const vn_CameraState& from, const D3DXVECTOR3& amount, uint32_t duration,
                                uint32_t startTime)
{
    m_transition.mode = 3;
    m_transition.end.target = amount;
    m_transition.duration = duration;
    m_transition.start = from;
    m_transition.startTime = startTime;
}

void CSceneMgr::StartCameraRotate(const vn_CameraState& from, const D3DXVECTOR3& angles, uint32_t duration,
                                  uint32_t startTime)
{
    StartCameraMove(from, angles, duration, startTime);
    // Set after the call, which has just stored mode 3. For mode 4 end.target holds angles.
    m_transition.mode = 4;
}

// Sends a match back to where it began, in the time that has passed since its start.
void CSceneMgr::ReverseCameraMatch(const vn_CameraState& current, uint32_t now)
{
    vn_ViewTransition& motion = m_transition;
    // The duration needs the old start time, and the end needs the old start state, so both are
    // taken before those are overwritten. Started at 1000 and reversed at 1300, the way back lasts
    // 300.
    motion.duration = now - motion.startTime;
    motion.startTime = now;
    motion.end = motion.start;
    motion.start = current;
}

// Undoes the part of a move or rotation done so far. At 400 of 1000 f is 0.4: the new duration is
// 400 and an amount of (10, 0, 0) becomes (-4, 0, 0).
void CSceneMgr::ReverseCameraMotion(const vn_CameraState& current, uint32_t now)
{
    vn_ViewTransition& motion = m_transition;
    // Limited to 1 for a motion already past its end. A duration of 0 makes the quotient infinite
    // or NaN, and std::min then returns its first argument, 1.
    const float f = std::min(1.0f, float(now - motion.startTime) / float(motion.duration));
    motion.duration = uint32_t(f * float(motion.duration));
    motion.startTime = now;
    motion.start = current;
    motion.end.target *= -f;
}

void CSceneMgr::TakeCameraControl(const vn_Animation* control)
{
    // The controller is remembered by serial number, with 0 for none, so no pointer to the
    // animation is held.
    m_cameraController = control ? control->serial : 0;
}

void CSceneMgr::ReleaseCameraControl(const vn_Animation* control)
{
    // Clears the entry just for the animation that holds it, so a late release cannot take control
    // from one that took over since.
    if (control && m_cameraController == control->serial) m_cameraController = 0;
}

vn_Animation* CSceneMgr::CameraController() const
{
    return qk_AnimationFromHandle(m_cameraController);
}

// One step of a path-following transition at t (0..1): the eye at t of the path's length past
// the start offset, the target turned with the path, the up rolled about the view direction.
void CSceneMgr::FollowPathStep(vn_View& current, float t)
{
    vn_Object* path = qk_ObjectFromHandle(m_motionPath);
    if (!path) return;
    const vn_ViewTransition& motion = m_transition;
    const vn_CameraState& s = motion.start;
    // The curve is evaluated with a full turn as its scale and a full turn is taken off, so a
    // result of 2 pi means no roll.
    const float roll = motion.rollCurve ? motion.rollCurve->Evaluate(t, kTwoPi) - kTwoPi : 0.0f;
    float distance = t * motion.pathLength + motion.startOffset;
    // Wraps round the path: length 100, start offset 30 and t = 0.9 give 120, hence 20. A distance
    // equal to the length is not wrapped. The length test keeps the loop from running forever on a
    // length of 0.
    if (motion.pathLength > 0.0f)
        while (distance > motion.pathLength)
            distance -= motion.pathLength;
    D3DXMATRIX m;
    if (!path->GetPathTransform(distance, 0.0f, true, motion.offsetToPath != 0, motion.smoothAlignment != 0,
                                false, motion.reverseDirection != 0, nullptr, &m, nullptr))
        return;
    // D3DX matrices keep the translation in the fourth row.
    D3DXVECTOR3 eye(m._41, m._42, m._43);
    // Without offsetToPath the path's position is added to the starting eye instead of replacing
    // it.
    if (!motion.offsetToPath) eye += s.eye;
    m._41 = m._42 = m._43 = 0.0f;
    // Taken from the start state and not from the last frame, so the turns do not accumulate.
    const D3DXVECTOR3 look = s.target - s.eye;
    D3DXVECTOR3 turned;
    D3DXVec3TransformNormal(&turned, &look, &m);
    current.Eye = eye;
    current.Target = eye + turned;
    // Without a roll the up vector is left as it is.
    if (roll != 0.0f)
    {
        D3DXVECTOR3 axis = current.Target - current.Eye;
        D3DXVec3Normalize(&axis, &axis);
        D3DXMATRIX r;
        D3DXMatrixRotationAxis(&r, &axis, roll);
        // Rolls the starting up vector, so each step gives the full roll for its t.
        D3DXVec3TransformNormal(&current.Up, &s.up, &r);
    }
}

// The order matters: a retarget may start a transition, the transition moves the camera, the
// result is sent to the network, and then matrices, device, listener and frustum are derived from
// it. False means there was no device and nothing was done.
bool CSceneMgr::SetupViewTransforms(int view)
{
    IDirect3DDevice9* device = Device();
    if (!device) return false;
    vn_ScenePlayer& player = qk_ScenePlayer();
    vn_View& v = View(view);
    // The follow, move and rotate steps write to the current view; the match writes to the view
    // passed in. They are the same object when that view is the current one.
    vn_View& current = View(-1);
    const bool running = player.PlayState() == VN_PLAY_RUNNING;
    const bool intoImage = player.RenderingToImage();
    // The request stays set while a button, Shift or a controlling animation holds it back, so the
    // move starts as soon as they are gone.
    if (running && retargetRequest && !CameraController() && !player.ShiftHeld() &&
        !player.LeftButtonHeld() && !player.RightButtonHeld() && !intoImage)
    {
        const vn_CameraState state{v.Eye,       v.Target,    v.Up,        v.FieldOfView,
                                   v.MinZPlane, v.MaxZPlane, v.ViewHeight};
        // The goal differs from the present state in its target alone, so the eye stays put and
        // the camera turns.
        vn_CameraState goal = state;
        goal.target = retargetPoint;
        StartCameraMatch(state, goal, 500, player.SceneClock());
        retargetRequest = 0;
    }
    // Rendering into an image must not advance or finish a motion, so both are skipped there.
    if (m_transition.mode != 0 && running && !intoImage)
    {
        // An unsigned difference stays right when the clock wraps: start 0xFFFFFFF0 and now 0x10
        // give 32.
        uint32_t elapsed = player.SceneClock() - m_transition.startTime;
        const vn_CameraState& s = m_transition.start;
        const vn_CameraState& e = m_transition.end;
        // Each value is blended linearly from the start state; a curve value above 1 carries it
        // past the end.
        auto interpolate = [&](float t)
        {
            v.Eye = s.eye + (e.eye - s.eye) * t;
            v.Target = s.target + (e.target - s.target) * t;
            v.Up = s.up + (e.up - s.up) * t;
            v.FieldOfView = s.fieldOfView + (e.fieldOfView - s.fieldOfView) * t;
            v.MinZPlane = s.nearPlane + (e.nearPlane - s.nearPlane) * t;
            v.MaxZPlane = s.farPlane + (e.farPlane - s.farPlane) * t;
            v.ViewHeight = s.viewHeight + (e.viewHeight - s.viewHeight) * t;
        };
        if (elapsed >= m_transition.duration)
        {
            if (m_transition.mode == 1)
            {
                // The resting place is the curve's value at its end: 0.5 there would leave the
                // camera halfway.
                if (m_transition.speedCurve)
                    interpolate(m_transition.speedCurve->Evaluate(1.0f, 1.0f));
                else
                    interpolate(1.0f);
            }
            m_transition.mode = 0;
        }
        else if (m_transition.duration != 0)
        {
            // Below 1 here, because elapsed is less than the duration; the speed curve may then
            // map it to another value.
            float t = float(elapsed) / float(m_transition.duration);
            if (m_transition.speedCurve) t = m_transition.speedCurve->Evaluate(t, 1.0f);
            switch (m_transition.mode)
            {
            case 1: interpolate(t); break;
            case 3:
            {
                D3DXMATRIX m;
                // Each step applies the scaled amount to the start state, so rounding does not
                // build up over the frames.
                D3DXVECTOR3 amount = e.target * t;
                D3DXMatrixTranslation(&m, amount.x, amount.y, amount.z);
                D3DXVec3TransformCoord(&current.Eye, &s.eye, &m);
                D3DXVec3TransformCoord(&current.Target, &s.target, &m);
                current.Up = s.up;
                break;
            }
            case 4:
            {
                D3DXMATRIX m;
                // The x and y angles change places for qk_BuildRotationAboutPoint, and z stays
                // third.
                D3DXVECTOR3 angles(t * e.target.y, t * e.target.x, t * e.target.z);
                qk_BuildRotationAboutPoint(&m, &angles, &current.Eye, nullptr);
                // The target is turned as a point, pivot included, while the up vector is turned
                // as a direction that ignores the translation.
                D3DXVec3TransformCoord(&current.Target, &s.target, &m);
                D3DXVec3TransformNormal(&current.Up, &s.up, &m);
                break;
            }
            case 2: FollowPathStep(current, t); break;
            default: break;
            }
        }
    }
    // A transition can carry the angle out of range, so it is limited before the message below is
    // built from it.
    v.FieldOfView = std::clamp(v.FieldOfView, kMinFieldOfView, kPi);
    if (player.NetSendViewChange())
    {
        // Built before the stereo shift, so the message carries the true eye and does not change
        // from one stereo eye to the other.
        const vn_CameraMessage message = qk_CameraMessageOf(v, currentView);
        if (!(message == lastSentCamera))
        {
            uint8_t payload[kCameraMessageBytes];
            qk_EncodeCameraMessage(message, payload);
            player.SendNetMessage(VN_NET_CAMERA_STATE, payload, kCameraMessageBytes);
            lastSentCamera = message;
        }
    }
    // The stereo eye offsets the eye, not the target.
    D3DXVECTOR3 savedEye = v.Eye;
    vn_StereoState stereo = player.Stereo();
    if (stereo.on && stereo.enabled)
    {
        // Direction cross up points to the right of the camera.
        D3DXVECTOR3 d = v.Target - v.Eye, r;
        D3DXVec3Normalize(&d, &d);
        D3DXVec3Cross(&r, &d, &v.Up);
        // Each eye moves by half the separation: 0.06 shifts eye 0 by 0.03 to the right and eye 1
        // by 0.03 to the left. Another eye number shifts nothing.
        float h = stereo.separation * 0.5f;
        if (stereo.eye == 0) v.Eye += r * h;
        if (stereo.eye == 1) v.Eye -= r * h;
    }
    BuildViewMatrices(v);
    // The shift was for the matrices alone. viewDirection is worked out again because
    // BuildViewMatrices took it from the shifted eye.
    v.Eye = savedEye;
    v.viewDirection = v.Target - v.Eye;
    // If the build refused its input, the matrices of an earlier build are what the device gets.
    qk_ReportDXError(
        device->SetTransform(D3DTS_PROJECTION, v.Perspective ? &v.perspectiveProjection : &v.orthoProjection),
        "SceneMgr", 9529);
    qk_ReportDXError(device->SetTransform(D3DTS_VIEW, &v.viewMatrix), "SceneMgr", 9559);
    // The listener stays with the player's camera while an image is rendered from another one.
    vn_SoundSystem* sound = intoImage ? nullptr : qk_PlayerSeam().SoundSystem();
    if (sound && sound->HasDevice())
    {
        // Points from the target back to the eye, opposite to viewDirection.
        D3DXVECTOR3 front = v.Eye - v.Target;
        D3DXVec3Normalize(&front, &front);
        const float position[3] = {v.Eye.x, v.Eye.y, v.Eye.z};
        const float facing[3] = {front.x, front.y, front.z};
        const float top[3] = {v.Up.x, v.Up.y, v.Up.z};
        sound->UpdateListener(position, facing, top);
    }
    // Needs the finished matrices, and gets the resolved index because the argument may have been
    // -1.
    UpdateViewFrustum(int(&v - views));
    return true;
}

// Takes the eight corners of the clip box back into world space and derives sphere, planes, faces
// and edges from them, so the view and projection matrices must be current.
void CSceneMgr::UpdateViewFrustum(int view)
{
    vn_View& v = View(view);
    vn_ViewFrustum& f = v.frustum;
    float depth = v.MaxZPlane - v.MinZPlane;
    f.depthRangeSquared = depth * depth;
    D3DXMATRIX m;
    // With row vectors the view matrix comes first.
    D3DXMatrixMultiply(&m, &v.viewMatrix, v.Perspective ? &v.perspectiveProjection : &v.orthoProjection);
    if (!D3DXMatrixInverse(&m, nullptr, &m))
    {
        vn_LogMessage("View '%s': singular view and projection; frustum kept", v.Name);
        return;
    }
    // The bits of a corner's index give its place: bit 0 right, bit 1 top, bit 2 far. Corner 5 is
    // right, bottom, far. The three tables below rely on this numbering.
    static const D3DXVECTOR3 kClip[8] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0},
                                         {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
    D3DXVECTOR3 sum(0, 0, 0);
    for (int i = 0; i < 8; ++i)
    {
        D3DXVec3TransformCoord(&f.corners[i], &kClip[i], &m);
        sum += f.corners[i];
    }
    // The mean of the corners with the distance to the farthest one encloses them all, though a
    // smaller sphere may exist.
    f.sphereCentre = sum / 8.0f;
    f.sphereRadius = 0.0f;
    for (const D3DXVECTOR3& c : f.corners)
    {
        D3DXVECTOR3 d = c - f.sphereCentre;
        f.sphereRadius = std::max(f.sphereRadius, D3DXVec3Length(&d));
    }
    const D3DXVECTOR3* c = f.corners;
    // Near, far, left, right, top, bottom. The order of the three points sets the side a normal
    // faces; these face out of the volume, as in the near plane, whose normal points towards the
    // eye. Swapping two points would flip that plane.
    static const int kPlanes[6][3] = {{0, 1, 2}, {6, 7, 5}, {2, 6, 4}, {7, 3, 5}, {2, 3, 6}, {1, 0, 4}};
    for (int p = 0; p < 6; ++p)
        D3DXPlaneFromPoints(&f.planes[p], &c[kPlanes[p][0]], &c[kPlanes[p][1]], &c[kPlanes[p][2]]);
    // Same order of sides as the planes. Neighbours in a row differ in one index bit, so each row
    // walks round its face without crossing it.
    static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2},
                                     {1, 3, 7, 5}, {2, 6, 7, 3}, {0, 4, 5, 1}};
    for (int face = 0; face < 6; ++face)
        for (int k = 0; k < 4; ++k)
            f.faces[face][k] = c[kFaces[face][k]];
    // Four near edges, four far ones, then the four that join near to far.
    static const int kEdges[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                                      {4, 6}, {5, 7}, {0, 4}, {2, 6}, {1, 5}, {3, 7}};
    for (int e = 0; e < 12; ++e)
    {
        f.edges[e][0] = c[kEdges[e][0]];
        f.edges[e][1] = c[kEdges[e][1]];
    }
}

// Unprojects the pixel with the matrices of the last build. The direction runs from the near plane
// to the far plane and is not normalised; on failure both outputs are zero vectors.
bool CSceneMgr::ScreenPointToRay(D3DXVECTOR3* origin, D3DXVECTOR3* direction, int x, int y, int view,
                                 bool forceOrtho)
{
    vn_View& v = View(view);
    const D3DXMATRIX* projection =
        forceOrtho || !v.Perspective ? &v.orthoProjection : &v.perspectiveProjection;
    // A copy, so raising a size of 0 to 1 for the division in D3DXVec3Unproject does not alter the
    // view.
    D3DVIEWPORT9 viewport = v.viewport;
    viewport.Height = std::max<DWORD>(viewport.Height, 1);
    viewport.Width = std::max<DWORD>(viewport.Width, 1);
    // Depth 0 lies on the near plane and depth 1 on the far plane. Adding the components below
    // lets one isfinite test catch an infinity or NaN in any of the six.
    D3DXVECTOR3 nearPoint(float(x), float(y), 0.0f), farPoint(float(x), float(y), 1.0f), o(0, 0, 0),
        far(0, 0, 0);
    // Matrices that cannot be inverted (a view laid out before its viewport had a size) give no ray.
    const bool ok =
        D3DXVec3Unproject(&o, &nearPoint, &viewport, projection, &v.viewMatrix, &v.projectionWorld) &&
        D3DXVec3Unproject(&far, &farPoint, &viewport, projection, &v.viewMatrix, &v.projectionWorld) &&
        std::isfinite(o.x + o.y + o.z + far.x + far.y + far.z);
    if (!ok) o = far = D3DXVECTOR3(0, 0, 0);
    if (origin) *origin = o;
    if (direction) *direction = far - o;
    return ok;
}

// Intersects the pixel's ray with a plane chosen by code, then pins the coordinates the code holds
// fixed. groundPlane also makes the ray use the orthographic projection.
bool CSceneMgr::ScreenPointToPlanePoint(D3DXVECTOR3* point, int x, int y, int view, bool groundPlane,
                                        bool faceCamera)
{
    vn_View& v = View(view);
    D3DXVECTOR3 origin, direction;
    if (!ScreenPointToRay(&origin, &direction, x, y, view, groundPlane)) return false;
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &direction);
    // The second point just gives the line its direction; D3DXPlaneIntersectLine treats the line
    // as unbounded, so 1000 is no reach limit.
    D3DXVECTOR3 far = origin + d * 1000.0f;
    int code = v.workingPlane;
    vn_ScenePlayer& player = qk_ScenePlayer();
    CSceneMgr* app = player.Scene();
    bool running = player.PlayState() == VN_PLAY_RUNNING;
    // Code 6 stands for a plane facing the ray and has no entry in RuleOf.
    if (faceCamera || (app && (app->sceneOption1 == 1 || app->sceneOption1 == 4) && !running)) code = 6;
    // Comes last, so the ground plane wins when faceCamera is set as well.
    if (groundPlane) code = 3;
    D3DXVECTOR3 normal, q;
    if (code == 6)
    {
        // The plane stands square to the ray, through a point as far from the target along the ray
        // as the eye is from the target.
        normal = -d;
        D3DXVECTOR3 span = v.Target - v.Eye;
        q = v.Target + d * D3DXVec3Length(&span);
    }
    else
    {
        normal = RuleOf(code).normal;
        q = v.workingPlaneOrigin;
    }
    D3DXPLANE plane;
    D3DXPlaneFromPointNormal(&plane, &q, &normal);
    D3DXVECTOR3 p;
    // A ray parallel to the plane has no hit. Each axis along which it moves takes the working
    // origin, and the others keep the ray's start: from (-20, 3, 5) along x with the origin at
    // zero, this gives (0, 3, 5).
    if (!D3DXPlaneIntersectLine(&p, &plane, &origin, &far))
    {
        p = origin;
        if (origin.x != far.x) p.x = v.workingPlaneOrigin.x;
        if (origin.y != far.y) p.y = v.workingPlaneOrigin.y;
        if (origin.z != far.z) p.z = v.workingPlaneOrigin.z;
    }
    // Pins the held coordinates exactly, which removes rounding across the plane and restricts
    // codes 0 to 2 to one axis. Code 6 is left out because its point must stay on the facing
    // plane.
    if (code >= -1 && code <= 5)
    {
        PlaneRule rule = RuleOf(code);
        if (rule.keepX) p.x = v.workingPlaneOrigin.x;
        if (rule.keepY) p.y = v.workingPlaneOrigin.y;
        if (rule.keepZ) p.z = v.workingPlaneOrigin.z;
    }
    if (point) *point = p;
    return true;
}

void CSceneMgr::WorldToScreen(int* x, int* y, const D3DXVECTOR3* point, int view, bool forceOrtho)
{
    // Neither output is written for a null point.
    if (!point) return;
    vn_View& v = View(view);
    const D3DXMATRIX* projection =
        forceOrtho || !v.Perspective ? &v.orthoProjection : &v.perspectiveProjection;
    D3DXVECTOR3 s;
    D3DXVec3Project(&s, point, &v.viewport, projection, &v.viewMatrix, &v.projectionWorld);
    // Truncated toward zero, plus one from half a pixel on; the conversions saturate.
    auto round = [](float value)
    {
        // 3.5 gives 4 and 3.4 gives 3, while a negative value just loses its fraction, so -1.5
        // gives -1. The limit test keeps the increment from overflowing.
        int whole = qk_TruncToInt32(value);
        if (double(value) - double(whole) >= 0.5 && whole < INT32_MAX) ++whole;
        return whole;
    };
    if (x) *x = round(s.x);
    if (y) *y = round(s.y);
}

// Divides the world height the view shows by its height in pixels; without a device or a point the
// size is 0.
float CSceneMgr::GetWorldSizeOfPixels(int view, const D3DXVECTOR3* point, int pixels)
{
    if (!Device() || !point) return 0.0f;
    vn_View& v = View(view);
    float size = v.ViewHeight;
    if (v.Perspective)
    {
        D3DXVECTOR3 d = *point - v.Eye;
        // The visible height grows with the distance: 10 units away with a 90 degree lens it is
        // 20, so 30 pixels of a 600 pixel viewport cover 1 unit.
        size = 2.0f * D3DXVec3Length(&d) * std::tan(v.FieldOfView * 0.5f);
    }
    return size / float(std::max<DWORD>(v.viewport.Height, 1)) * float(pixels);
}

// Turns the view's eye, target and up into the camera object's matrix and parameters; an object of
// another kind is refused unchanged.
bool CSceneMgr::SetCameraObjectFromView(vn_Object* camera, int view)
{
    if (!camera || camera->kind != VN_OBJ_CAMERA) return false;
    vn_View& v = View(view);
    D3DXVECTOR3 d = v.Target - v.Eye;
    float length = D3DXVec3Length(&d);
    // With the eye on the target, d stays zero instead of becoming NaN.
    if (length > 0.0f) d /= length;
    // acos clamped to its domain; atan2 keeps a camera along +-Y looking where it looks.
    float pitch = std::acos(std::clamp(d.z, -1.0f, 1.0f)) - kPi / 2;
    // Looking along +y, d = (0, 1, 0), the pitch is 0 and the yaw is pi.
    float yaw = std::atan2(d.y, d.x) + kPi / 2;
    float upLength = D3DXVec3Length(&v.Up);
    // An up vector along z gives no tilt, and atan2(0, 0) below gives no turn, so b is then the
    // identity.
    float upTilt = upLength > 0.0f ? std::acos(std::clamp(v.Up.z / upLength, -1.0f, 1.0f)) : 0.0f;
    D3DXMATRIX rx, rz, a, ry, rz2, b, t;
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationZ(&rz, yaw);
    D3DXMatrixMultiply(&a, &rx, &rz);
    D3DXMatrixRotationY(&ry, upTilt);
    D3DXMatrixRotationZ(&rz2, std::atan2(v.Up.y, v.Up.x));
    D3DXMatrixMultiply(&b, &ry, &rz2);
    D3DXMatrixTranslation(&t, v.Eye.x, v.Eye.y, v.Eye.z);
    // Row-vector order: the look rotation, then the one from the up vector, and the move to the
    // eye last, so that the position is not rotated.
    D3DXMatrixMultiply(&camera->local, &a, &b);
    D3DXMatrixMultiply(&camera->local, &camera->local, &t);
    if (camera->params)
    {
        D3DXVECTOR3 span = v.Target - v.Eye;
        // The order must match the camera's parameter list, since items are fetched by index.
        const float values[9] = {float(v.Perspective),
                                 v.FieldOfView,
                                 D3DXVec3Length(&span),
                                 v.MinZPlane,
                                 v.MaxZPlane,
                                 v.Up.x,
                                 v.Up.y,
                                 v.Up.z,
                                 v.ViewHeight};
        // An index without a parameter is skipped.
        for (int i = 0; i < 9; ++i)
            if (vn_Param* p = camera->params->GetItem(i))
            {
                // Item 0 is stored in the byte member of the value and the others in the float
                // member.
                if (i == 0)
                    p->value.b = uint8_t(v.Perspective);
                else
                    p->value.f = values[i];
            }
    }
    // Follows the new matrix and parameters so that the rebuild sees both.
    camera->RebuildGeometry();
    return true;
}

// Puts a fixed camera into the view's matrices and the device. The view's own eye, target and lens
// values stay, so the next SetupViewTransforms builds its matrices from them again.
bool CSceneMgr::SetOverlayCamera(int view)
{
    IDirect3DDevice9* device = Device();
    if (!device) return false;
    vn_View& v = View(view);
    // 45 degrees, from 0.1 to 1000 units deep.
    D3DXMatrixPerspectiveFovRH(&v.perspectiveProjection, kPi / 4, ViewportAspect(v.viewport), 0.1f, 1000.0f);
    qk_ReportDXError(device->SetTransform(D3DTS_PROJECTION, &v.perspectiveProjection), "SceneMgr", 9585);
    D3DXVECTOR3 eye(25, 25, 25), target(0, 0, 0), up(0, 0, 1);
    D3DXMatrixLookAtRH(&v.viewMatrix, &eye, &target, &up);
    qk_ReportDXError(device->SetTransform(D3DTS_VIEW, &v.viewMatrix), "SceneMgr", 9592);
    // Clears any object's transform still set on the device.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    qk_ReportDXError(device->SetTransform(D3DTS_WORLD, &identity), "SceneMgr", 9596);
    UpdateViewFrustum(view);
    return true;
}

// Gives the address of the slot, so the caller can fill or replace the buffer in place; null for
// an index outside 0 and 1.
IDirect3DVertexBuffer9** CSceneMgr::CanvasVertexBuffer(int which)
{
    return which >= 0 && which < 2 ? &m_canvasBuffers[which] : nullptr;
}

IDirect3DVertexBuffer9** CSceneMgr::DebugVertexBuffer(int shape)
{
    // The slots are 0 to 2.
    return shape >= 0 && shape < 3 ? &m_debugBuffers[shape] : nullptr;
}

// ---- The lenses and the view state around rendering into an image

vn_ViewLens* CSceneMgr::ViewLens(int view)
{
    vn_View& v = View(view);
    int index = int(&v - views);
    // Created on first use and owned by the scene. Later calls for the same view refill this
    // object, so a pointer handed out earlier sees the new values.
    if (!m_lenses[index]) m_lenses[index] = std::make_unique<vn_ViewLens>();
    vn_ViewLens& lens = *m_lenses[index];
    lens.viewportWidth = v.viewport.Width;
    lens.viewportHeight = v.viewport.Height;
    lens.perspective = v.Perspective != 0;
    lens.fieldOfView = v.FieldOfView;
    lens.nearDistance = v.MinZPlane;
    lens.farDistance = v.MaxZPlane;
    lens.orthoHeight = v.ViewHeight;
    lens.perspectiveProjection = v.perspectiveProjection;
    lens.orthoProjection = v.orthoProjection;
    return &lens;
}

// Carries back just the two projections; changes to the lens's other fields do not reach the view.
void CSceneMgr::SyncViewLens(int view)
{
    vn_View& v = View(view);
    int index = int(&v - views);
    // A view whose lens was never asked for has nothing to copy.
    if (!m_lenses[index]) return;
    v.perspectiveProjection = m_lenses[index]->perspectiveProjection;
    v.orthoProjection = m_lenses[index]->orthoProjection;
}

// There is one slot, so a second save replaces the first.
void CSceneMgr::SaveViewState()
{
    m_savedView = std::make_unique<vn_View>(View(-1));
}

void CSceneMgr::RestoreViewState()
{
    // A restore without a save changes nothing.
    if (!m_savedView) return;
    // Writes to the view that is current now, so the current view must be the same as at the save.
    vn_View& v = View(-1);
    // Only the camera, its lens, the viewport and the render setting were lent out.
    v.Eye = m_savedView->Eye;
    v.Target = m_savedView->Target;
    v.Up = m_savedView->Up;
    v.Perspective = m_savedView->Perspective;
    v.FieldOfView = m_savedView->FieldOfView;
    v.MinZPlane = m_savedView->MinZPlane;
    v.MaxZPlane = m_savedView->MaxZPlane;
    v.ViewHeight = m_savedView->ViewHeight;
    v.viewport = m_savedView->viewport;
    v.FillMode = m_savedView->FillMode;
    // Empties the slot, so a repeated restore cannot bring back an old camera.
    m_savedView.reset();
}

void CSceneMgr::ApplyCameraSettings(vn_Object* camera)
{
    if (!camera) return;
    vn_View& v = View(-1);
    // A real bool is needed for the call's output; it starts from the view's value and is stored
    // back when the call succeeds.
    bool perspective = v.Perspective != 0;
    if (camera->GetCameraSettings(&perspective, &v.FieldOfView, &v.MinZPlane, &v.MaxZPlane, &v.Eye, &v.Target,
                                  &v.Up, &v.ViewHeight))
        v.Perspective = perspective;
}

// Puts the current view's depth mode and the current material back on the device after other
// drawing may have changed them.
void CSceneMgr::RestoreSceneState()
{
    SetDeviceZEnable(View(-1).ZBufferMode);
    IDirect3DDevice9* device = Device();
    if (device && m_currentMaterial) device->SetMaterial(&m_currentMaterial->deviceMaterial);
}
