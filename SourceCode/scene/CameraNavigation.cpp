// CameraNavigation.cpp - one navigation step of the current view's camera (CSceneMgr::MoveViewCamera):
// dolly, pan, roll, orbit, look around, walk and field of view, with the wall slide and ground
// following of the collide option.
#include <cmath>

#include "scene/CameraNavigation.h"

#include "foundation/PlayerInput.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// The view direction never comes closer than about 8 degrees to world up or down: past this
// z component the orbit's up vector and line of sight would be nearly parallel.
constexpr float kSteepestSight = 0.99f;
// A dolly never starts from a view volume thinner than this, so a camera on its target can move.
constexpr float kSmallestDollyBase = 0.1f;
constexpr float kSmallestViewHeight = 0.00001f;
// The walk speed a zero or negative setting becomes: the camera still creeps, never freezes.
constexpr float kSlowestWalk = 0.0001f;
// Yaw per pixel of a walk is 0.7 of an orbit's; a turn factor scales it by 0.02 per unit.
constexpr float kWalkTurnShare = 0.7f;
constexpr float kTurnFactorScale = 0.02f;
constexpr int kShiftKey = 16, kCtrlKey = 17, kAltKey = 18;
constexpr int kHitEvent = 3;

bool Normalised(D3DXVECTOR3& out, const D3DXVECTOR3& v)
{
    const float length = D3DXVec3Length(&v);
    if (!(length > 1e-12f) || !std::isfinite(length)) return false;
    out = v / length;
    return true;
}

// The slide turn of a wall hit at XY-plane angle a (radians); false for none (head-on, or an
// angle outside the two slide bands).
bool SlideTurn(float a, float* theta)
{
    constexpr float kHalfPi = 1.5707964f;
    constexpr float kHeadOn = 0.2f;
    constexpr float kBackLow = 2.9415927f, kBackHigh = 3.3415928f;
    if ((a > -kHeadOn && a < kHeadOn) || (a > kBackLow && a < kBackHigh)) return false;
    if ((a >= kHeadOn && a <= kHalfPi) || (a > kHalfPi && a <= kBackLow))
    {
        *theta = kHalfPi - a + 0.01f;
        return true;
    }
    if ((a >= -kHalfPi && a <= -kHeadOn) || (a >= kBackHigh && a < 3.0f * kHalfPi))
    {
        *theta = -(a + kHalfPi + 0.01f);
        return true;
    }
    return false;
}
} // namespace

D3DXMATRIX qk_RotationAboutAxis(const D3DXVECTOR3& axis, float angle, const D3DXVECTOR3& centre)
{
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &axis, angle);
    D3DXMATRIX m;
    D3DXMatrixAffineTransformation(&m, 1.0f, &centre, &q, nullptr);
    return m;
}

void CSceneMgr::LookAround(int type, int dx, int dy, float H)
{
    vn_View& v = View(-1);
    vn_ScenePlayer& player = qk_ScenePlayer();
    const bool running = player.PlayState() == VN_PLAY_RUNNING;
    const bool orbit = type == 3;
    const D3DXVECTOR3 pivot = orbit ? v.Target : v.Eye;
    D3DXVECTOR3& moving = orbit ? v.Eye : v.Target;
    float yaw = kTwoPi / H * float(dx), pitch = kTwoPi / H * float(dy);
    if (running && qk_IsVirtualKeyDown(kCtrlKey)) yaw = 0.0f;
    if (running && qk_IsVirtualKeyDown(kAltKey)) pitch = 0.0f;
    D3DXVECTOR3 sight, side, cross;
    if (!Normalised(sight, moving - pivot)) return;
    D3DXVec3Cross(&cross, &sight, &v.Up);
    // A sight along up (a view from straight above) has no sideways axis: the step only turns.
    if (!Normalised(side, cross)) pitch = 0.0f;
    m_navigationTotals.spin += yaw;
    m_navigationTotals.tip += pitch;
    D3DXMATRIX m = qk_RotationAboutAxis(v.Up, yaw, pivot);
    if (pitch != 0.0f)
    {
        const D3DXMATRIX tip = qk_RotationAboutAxis(side, pitch, pivot);
        D3DXMatrixMultiply(&m, &m, &tip);
    }
    D3DXVECTOR3 moved;
    D3DXVec3TransformCoord(&moved, &moving, &m);
    D3DXVECTOR3 direction;
    if (!Normalised(direction, moved - pivot)) return;
    // Refused as a whole: the camera keeps its last position.
    if (direction.z > kSteepestSight || direction.z < -kSteepestSight) return;
    moving = moved;
}

void CSceneMgr::MoveViewCamera(int type, bool collide, int dx, int dy, const D3DXVECTOR3* pan,
                               float wallDistance, float eyeHeight, float walkSpeed, float turnFactor,
                               float runSpeed, int runKey, float largestStep, float fallSpeed)
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    const bool running = player.PlayState() == VN_PLAY_RUNNING;
    if (CameraMotionRunning()) return;
    if (inventoryMode && running) return;
    vn_View& v = View(-1);
    const D3DXVECTOR3 entryEye = v.Eye, entryTarget = v.Target;
    // A viewport of no height (before the first device set-up) counts as one pixel.
    const float H = float(v.viewport.Height ? v.viewport.Height : 1);
    float slideLength = wallDistance;
    switch (type)
    {
    case 0:
    {
        float base = v.ViewHeight;
        if (v.Perspective) base = std::max(GetWorldSizeOfPixels(-1, &v.Target, int(H)), kSmallestDollyBase);
        const float step = base * 3.0f * float(dy) / H;
        const D3DXVECTOR3 back = v.Eye - v.Target;
        const float d = D3DXVec3Length(&back);
        D3DXVECTOR3 sight;
        if (!Normalised(sight, back)) sight = D3DXVECTOR3(0, 0, 0);
        const D3DXVECTOR3 move = sight * step;
        const float length = D3DXVec3Length(&move);
        m_navigationTotals.zoom += step < 0.0f ? length : -length;
        v.Eye += move;
        // The eye never passes the target: the target is pushed ahead.
        if (step < 0.0f && length > d) v.Target += move;
        if (!v.Perspective) v.ViewHeight = std::max(v.ViewHeight + step, kSmallestViewHeight);
        SetupViewTransforms(currentView);
        break;
    }
    case 1:
        if (pan)
        {
            v.Target += *pan;
            v.Eye += *pan;
            m_navigationTotals.slide += D3DXVec3Length(pan);
        }
        break;
    case 2:
    {
        D3DXVECTOR3 axis = v.Eye - v.Target, up;
        D3DXMATRIX m;
        D3DXMatrixRotationAxis(&m, &axis, kTwoPi / H * float(dy));
        D3DXVec3TransformCoord(&up, &v.Up, &m);
        if (Normalised(up, up)) v.Up = up;
        break;
    }
    case 7: v.FieldOfView += kPi / H * float(dy); break;
    case 5:
    case 6:
    {
        qk_ShowCursor(false);
        float yaw = kWalkTurnShare * kTwoPi / H * float(dx);
        if (turnFactor != 0.0f) yaw *= kTurnFactorScale * turnFactor;
        const bool bothButtons = player.LeftButtonHeld() && player.RightButtonHeld();
        if (!CameraController() && (qk_IsVirtualKeyDown(kShiftKey) || (bothButtons && navigationMode == 0)))
        {
            // Free look: the target comes back to where it was once the keys are released.
            if (!retargetRequest && running && v.SmoothRetarget)
            {
                retargetRequest = 1;
                retargetPoint = v.Target;
            }
            LookAround(4, dx, dy, H);
            break;
        }
        const D3DXMATRIX turn = qk_RotationAboutAxis(v.Up, yaw, v.Eye);
        D3DXVec3TransformCoord(&v.Target, &v.Target, &turn);
        D3DXVECTOR3 back, side, forward, cross;
        if (!Normalised(back, v.Eye - v.Target)) break;
        D3DXVec3Cross(&cross, &back, &v.Up);
        if (!Normalised(side, cross)) break;
        D3DXVec3Cross(&cross, &side, &v.Up);
        if (!Normalised(forward, cross)) break;
        const float walk = walkSpeed > 0.0f ? walkSpeed : kSlowestWalk;
        float speed = walk;
        if (running && qk_IsKeyDown(runKey)) speed = runSpeed != 0.0f ? runSpeed : 3.0f * walk;
        float distance = float(dy) / H * speed;
        if (type == 6 && std::fabs(distance) > wallDistance)
            distance = distance < 0.0f ? -wallDistance : wallDistance;
        slideLength = -distance;
        v.Eye -= forward * distance;
        v.Target -= forward * distance;
        break;
    }
    default: LookAround(type == 3 ? 3 : 4, dx, dy, H); break;
    }
    if (!collide) return;

    bool hit = false;
    float angle = 0.0f;
    vn_Object* object = nullptr;
    FindCollidingObject(v.Eye, wallDistance, &hit, &angle, &object, false, nullptr);
    if (hit && object && qk_IsLiveObject(object))
    {
        object->DispatchEvent(kHitEvent, nullptr, qk_ObjectFromHandle(lastCollidingObject), nullptr);
        if (qk_IsLiveObject(object) && (object->flags & VN_OF_COLLISION) &&
            (object->mesh || object->softwareMesh))
        {
            vn_View& c = View(-1);
            c.Eye = entryEye;
            c.Target = entryTarget;
            D3DXVECTOR3 d;
            float theta = 0.0f;
            if (Normalised(d, c.Target - c.Eye) && SlideTurn(angle, &theta))
            {
                D3DXMATRIX rz;
                D3DXMatrixRotationZ(&rz, theta);
                D3DXVECTOR3 slide;
                D3DXVec3TransformNormal(&slide, &d, &rz);
                c.Eye += slide * slideLength;
                c.Target += slide * slideLength;
                bool blocked = false;
                FindCollidingObject(c.Eye, wallDistance, &blocked, nullptr, nullptr, false, nullptr);
                if (blocked)
                {
                    c.Eye = entryEye;
                    c.Target = entryTarget;
                }
            }
        }
    }
    FollowGround(eyeHeight, largestStep, fallSpeed);
}
