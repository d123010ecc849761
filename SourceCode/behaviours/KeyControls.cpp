// KeyControls.cpp - the kinds that move an object while keys are held: Object Key Move (rates of
// movement and turn while its key is down, within limits, above the ground and out of walls; the
// Object Key Move behaviours of one object share one placement in the last of them) and Airplane
// Controler (thrust, lift that grows with speed, and roll torque on the object's physics body).
#include <algorithm>
#include <cfloat>
#include <memory>

#include <ode/ode.h>

#include "behaviours/AnimationKinds.h"
#include "behaviours/BehaviourParams.h"
#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "foundation/PlayerInput.h"
#include "scene/Handles.h"
#include "scene/Objects.h"
#include "scene/PhysicsWorld.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
// Multiplying by this turns degrees into radians: an angle limit of 90 becomes about 1.5708.
constexpr float kDegrees = 0.017453292f;
enum vn_KeyMoveSystem : int
{
    VN_KEYMOVE_WORLD_LEGACY = 0,
    VN_KEYMOVE_OBJECT_LEGACY = 1,
    // Values up to 4 are accepted. Systems 2 to 4 go to AddOffset and AddRotation as modes 0 to 2,
    // the result of subtracting this value.
    VN_KEYMOVE_WORLD = 2,
};
// GetPivotPoint modes and AddObjectRotation pivot modes of the four "Axis" choices.
constexpr int kPivotModes[4] = {0, 1, 2, 5};
// Indexed by the same axis choice as kPivotModes, so entry n of both tables must describe the same
// pivot: choice 3 reads the point with mode 5 and rotates with mode 3.
constexpr int kRotationPivots[4] = {2, 4, 5, 3};

// Movement keys are ignored while text is being entered, so typing a letter does not also drive an
// object.
bool KeysOpen()
{
    return !qk_TextFieldHasFocus() && !qk_EditBoxActive();
}

// The choice is translated to a key code first; code 0 counts as no key and is never down.
bool KeyDown(int choice)
{
    const int code = qk_KeyChoiceCode(choice);
    return KeysOpen() && code != 0 && qk_IsKeyDown(code);
}

// The master of an object's Object Key Move behaviours, kept by its handle.
struct vn_KeyMoveMaster : vn_KindData
{
    uint64_t master = 0;
};

// Uses the remembered master while its handle still resolves, otherwise searches the object again.
// The loop has no break, so the last matching behaviour wins; if none matches, the behaviour is
// its own master.
vn_Animation* FindMaster(vn_Animation* a, vn_Object* object)
{
    auto* record = dynamic_cast<vn_KeyMoveMaster*>(a->kindData.get());
    if (record)
        if (vn_Animation* m = qk_AnimationFromHandle(record->master)) return m;
    vn_Animation* master = a;
    for (const auto& other : object->animations)
        if (other && other->kind == VN_BEH_OBJECT_KEY_MOVE && other->params.Count() > 0) master = other.get();
    // Assigning kindData destroys the earlier record, so the pointer read at the top must not be
    // used after this.
    auto fresh = std::make_unique<vn_KeyMoveMaster>();
    fresh->master = master->serial;
    a->kindData = std::move(fresh);
    return master;
}

// A limit pair is in force when either value is not 0.
float Limit(float value, float lo, float hi)
{
    // With limits 0 and 0 a value of 50 passes unchanged; with -5 and 0 a value of 3 becomes 0.
    if (lo == 0.0f && hi == 0.0f) return value;
    if (value > hi) return hi;
    if (value < lo) return lo;
    return value;
}

// Loads the shared placement from the master, advances it only while this behaviour's key is down,
// then applies it and stores it back. The part after the key test also runs with the key up, so
// the legacy matrix is rebuilt from the kept placement.
bool AnimateObjectKeyMove(vn_Animation* a, vn_AnimateFlags& flags, bool&, vn_Object* object)
{
    if (!object || !a->scene) return true;
    vn_ParamList& p = a->params;
    // The reads below follow the stored parameter order; even a value that is not used has to be
    // read to keep the cursor in step.
    p.m_Cursor = 3;
    D3DXVECTOR3 move, turn;
    move.x = p.ReadNextFloat();
    move.y = p.ReadNextFloat();
    move.z = p.ReadNextFloat();
    turn.x = p.ReadNextFloat();
    turn.y = p.ReadNextFloat();
    turn.z = p.ReadNextFloat();
    const int system = std::clamp(p.ReadNextInt(), 0, 4);
    // The clamp also keeps the index inside the two four-entry pivot tables.
    const int axis = std::clamp(p.ReadNextInt(), 0, 3);
    const int key = p.ReadNextInt();
    const bool walls = p.ReadNextBool();
    const float sphere = p.ReadNextFloat();
    const bool ground = p.ReadNextBool();
    const float above = p.ReadNextFloat();
    p.ReadNextFloat(); // "Act Dist Min"
    float distance[6], angle[6];
    for (float& d : distance)
        d = p.ReadNextFloat();
    for (float& t : angle)
        t = p.ReadNextFloat() * kDegrees;
    const int32_t shapeMs = qk_SecondsToMs(p.ReadNextFloat());
    vn_Curve* shape = p.ReadNextCurve();
    if (!qk_RunningPastDelay(a)) return true;
    CSceneMgr* scene = a->scene;
    D3DXVECTOR3 K;
    object->GetPivotPoint(&K, kPivotModes[axis], true);
    vn_Animation* master = FindMaster(a, object);
    // The master holds the total offset in LastAmounts and the total angles in WorkPoint, both
    // measured from the unmoved object.
    const D3DXVECTOR3 stored(master->LastAmounts[0], master->LastAmounts[1], master->LastAmounts[2]);
    const D3DXVECTOR3 storedAngles = master->WorkPoint;
    D3DXVECTOR3 placed = stored, angles = storedAngles;
    const bool legacy = system == VN_KEYMOVE_WORLD_LEGACY || system == VN_KEYMOVE_OBJECT_LEGACY;
    // Zero marks the key as released, so the next press starts the shape curve from its beginning.
    if (!KeyDown(key))
        a->LastClock = 0;
    else
    {
        const uint32_t now = qk_SceneClockNow();
        if (a->LastClock == 0) a->LastClock = now;
        // The curve scales movement and turn by the time since the press: 500 ms into a shape of
        // 2000 ms it is read at 0.25.
        if (shapeMs != 0 && shape)
        {
            const float f = shape->Evaluate(float(now - a->LastClock) / float(shapeMs), 1.0f);
            move *= f;
            turn *= f;
        }
        flags.refreshBounds = true;
        flags.growParentBounds = true;
        // Movement and turn are rates per second: 10 units at a frame step of 20 ms give 0.2
        // units.
        const float dt = float(qk_ScenePlayer().FrameStep()) * 0.001f;
        D3DXVECTOR3 m = move * dt, t = turn * dt;
        // Here the step is given along the object's own axes, so it is turned into the outer axes
        // before being added to the stored totals. Only directions matter, which is why the
        // previous matrix is orthonormalized and loses its translation.
        if (system == VN_KEYMOVE_OBJECT_LEGACY)
        {
            D3DXMATRIX axes;
            D3DXMatrixIdentity(&axes);
            object->ApplyAnimatedTransforms(&axes, nullptr);
            if (object->prevAnimMatrix)
            {
                D3DXMATRIX previous;
                qk_OrthonormalizeMatrix(&previous, object->prevAnimMatrix.get());
                previous._41 = previous._42 = previous._43 = 0.0f;
                D3DXMatrixMultiply(&axes, &axes, &previous);
            }
            D3DXVec3TransformNormal(&m, &m, &axes);
            D3DXVec3TransformNormal(&t, &t, &axes);
        }
        angles += t;
        angles.x = Limit(angles.x, angle[0], angle[1]);
        angles.y = Limit(angles.y, angle[2], angle[3]);
        angles.z = Limit(angles.z, angle[4], angle[5]);
        if (ground)
        {
            // The probe point lies over the intended position, raised by the object's radius and
            // the wanted clearance.
            const D3DXVECTOR3 q(K.x + placed.x + m.x, K.y + placed.y + m.y,
                                above + object->radius + placed.z + K.z + m.z);
            float height = FLT_MAX;
            vn_Object* under = nullptr;
            if (scene->GetGroundElevation(q, &height, &under))
            {
                // The height now comes from the ground, so the vertical step is cleared or it
                // would be added again below. With ground at 12, a pivot height of 10 and a
                // clearance of 1, placed.z becomes 3.
                m.z = 0.0f;
                placed.z = height - K.z + above;
            }
        }
        if (walls)
        {
            // The serial is copied before the collision call because that call may end with the
            // behaviour or the object deleted. Afterwards the handle is checked before either is
            // touched, and false is returned if one is gone.
            const uint64_t self = a->serial;
            bool hit = false;
            // The legacy systems keep the placement in a matrix, so it is added to the pivot here;
            // the others have already passed earlier movement to the object.
            const D3DXVECTOR3 at = legacy ? K + placed + m : K + m;
            scene->FindMoverCollision(object, at, sphere, &hit);
            if (qk_AnimationFromHandle(self) != a || !qk_IsLiveObject(object)) return false;
            // A hit stops horizontal movement only; the vertical step and the turn still take
            // effect.
            if (hit) m.x = m.y = 0.0f;
        }
        placed += m;
        // The limits apply to the total offset and come last, so they also cap a height taken from
        // the ground.
        placed.x = Limit(placed.x, distance[0], distance[1]);
        placed.y = Limit(placed.y, distance[2], distance[3]);
        placed.z = Limit(placed.z, distance[4], distance[5]);
    }
    if (legacy)
    {
        // Rotation about the pivot comes before the translation. The result goes to the master's
        // matrix, so several key behaviours on one object yield one combined placement rather than
        // one each.
        D3DXMATRIX r, t;
        qk_BuildRotationAboutPoint(&r, &angles, &K, nullptr);
        D3DXMatrixTranslation(&t, placed.x, placed.y, placed.z);
        D3DXMatrixMultiply(&master->transform, &r, &t);
    }
    else
    {
        // The object itself is moved here, so this behaviour's matrix stays neutral and only the
        // change made in this call is passed on; passing the totals would add the old movement
        // again every frame.
        D3DXMatrixIdentity(&a->transform);
        const int mode = system - VN_KEYMOVE_WORLD;
        const D3DXVECTOR3 by = placed - stored, turnBy = angles - storedAngles;
        if (by != D3DXVECTOR3(0, 0, 0)) object->AddOffset(by, mode);
        if (turnBy != D3DXVECTOR3(0, 0, 0)) object->AddRotation(turnBy, 123, kRotationPivots[axis], mode);
    }
    // The next behaviour sharing this master continues from these values.
    master->LastAmounts[0] = placed.x;
    master->LastAmounts[1] = placed.y;
    master->LastAmounts[2] = placed.z;
    master->WorkPoint = angles;
    return true;
}

// Milliseconds the throttle key has been held.
struct vn_ThrottleRecord : vn_KindData
{
    uint32_t heldMs = 0;
};

// Adds lift, thrust and roll to the body on each call. ODE accumulates forces and torques until
// its next step, so these add to whatever else acts on the body.
bool AnimateAirplaneControler(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object || !object->body) return true;
    vn_ParamList& p = a->params;
    p.m_Cursor = 1;
    const float maxForward = p.ReadNextFloat();
    p.ReadNextFloat(); // "Max Reverse Vel"
    const float rollTorque = p.ReadNextFloat();
    const float forwardForce = p.ReadNextFloat();
    const float liftForce = p.ReadNextFloat();
    vn_Curve* lift = p.ReadNextCurve();
    const float turbo = p.ReadNextFloat();
    // Negative times become 0 before the unsigned conversion, which would otherwise turn them into
    // a huge ramp.
    const uint32_t accelMs = uint32_t(std::max(qk_SecondsToMs(p.ReadNextFloat()), 0));
    vn_Curve* accel = p.ReadNextCurve();
    int keys[6];
    for (int& k : keys)
        k = p.ReadNextInt();
    auto* throttle = dynamic_cast<vn_ThrottleRecord*>(a->kindData.get());
    if (!throttle)
    {
        auto fresh = std::make_unique<vn_ThrottleRecord>();
        throttle = fresh.get();
        a->kindData = std::move(fresh);
    }
    // The object's own axes in the world, its animation included.
    D3DXMATRIX m;
    object->GetHierarchyMatrix(&m);
    // Row 1 is the direction of thrust and the axis of roll, row 3 the direction of lift.
    // Normalizing keeps the object's scale from multiplying the forces.
    D3DXVECTOR3 X(m._11, m._12, m._13), Z(m._31, m._32, m._33);
    D3DXVec3Normalize(&X, &X);
    D3DXVec3Normalize(&Z, &Z);
    const dReal* velocity = dBodyGetLinearVel(object->body);
    // A maximum of 0 reads the lift curve at its end rather than dividing by zero.
    const float speedShare = maxForward != 0.0f ? float(velocity[0]) / maxForward : 1.0f;
    // Without a lift curve there is no lift at all, whatever the lift force is.
    const float L = (lift ? lift->Evaluate(speedShare, 1.0f) : 0.0f) * liftForce;
    dBodyAddForce(object->body, Z.x * L, Z.y * L, Z.z * L);
    const bool open = KeysOpen();
    const uint32_t step = qk_ScenePlayer().FrameStep();
    // Each call advances the held time, so it must run at most once per frame. With a ramp of 2000
    // ms, 500 ms held reads the curve at 0.25; a ramp of 0 gives full force at once.
    auto thrust = [&](bool withTurbo)
    {
        throttle->heldMs = std::min(throttle->heldMs + step, accelMs);
        float F = forwardForce;
        if (accelMs != 0 && accel) F *= accel->Evaluate(float(throttle->heldMs) / float(accelMs), 1.0f);
        if (withTurbo && KeyDown(keys[4])) F *= turbo;
        return F;
    };
    // Forward wins when both throttle keys are down. Changing directly from one to the other keeps
    // the ramp; a frame with neither, or with text entry active, resets it.
    if (open && KeyDown(keys[0]))
    {
        const float F = thrust(true);
        dBodyAddForce(object->body, X.x * F, X.y * F, X.z * F);
    }
    else if (open && KeyDown(keys[1]))
    {
        const float F = thrust(false);
        dBodyAddForce(object->body, -X.x * F, -X.y * F, -X.z * F);
    }
    else
        throttle->heldMs = 0;
    float S = 0.0f;
    // The first roll key wins if both are held; with neither, the torque added is zero.
    if (KeyDown(keys[2]))
        S = -rollTorque;
    else if (KeyDown(keys[3]))
        S = rollTorque;
    dBodyAddTorque(object->body, X.x * S, X.y * S, X.z * S);
    return true;
}
} // namespace

void qk_InstallKeyControls()
{
    // Both handlers are local to this file, so they are reached through this registration.
    qk_SetAnimationHandler(VN_BEH_OBJECT_KEY_MOVE, AnimateObjectKeyMove);
    qk_SetAnimationHandler(VN_BEH_AIRPLANE_CONTROLER, AnimateAirplaneControler);
}
