// PhysicsBehaviours.cpp - Rigid Body (an object follows its dynamic body), 4 Wheel Car Controls
// (keys drive, brake and steer four wheel axles), Drive Joint Motor (the motor of a hinge or
// slider) and Physics Key Push (a key pushes and twists a body); the scene forces on bodies.
#include "behaviours/PhysicsBehaviours.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "behaviours/AnimationKinds.h"
#include "behaviours/BehaviourParams.h"
#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "foundation/PlayerInput.h"
#include "foundation/Utility.h"
#include "scene/Handles.h"
#include "scene/ObjectPhysics.h"
#include "scene/PhysicsClass.h"
#include "scene/PhysicsWorld.h"
#include "scene/SceneMgr.h"
#include "scene/ScenePlayer.h"

namespace
{
// A Gravity object pulls nothing this close to its point (the pull grows without bound there).
constexpr float kNearestPull = 1e-6f;
constexpr float kDegrees = 0.017453292f;

enum GravityCentre : int
{
    kObjectBase = 0,
    kObjectCentre = 1,
    kGridCentre = 2,
    kBoundsCentre = 3,
};

// The wheels of a car record, in the order FL, FR, RR, RL.
enum Wheel : int
{
    kFL = 0,
    kFR = 1,
    kRR = 2,
    kRL = 3,
};

// The head the kinds share: "Animation on?" (the result), the activation choice (skipped) and
// "Start Delay Sec" in milliseconds; the cursor then stands on the kind's own parameters.
bool ReadHead(vn_ParamList& p, int32_t* delay)
{
    p.m_Cursor = 0;
    const bool on = p.ReadNextBool();
    p.ReadNextInt();
    *delay = qk_SecondsToMs(p.ReadNextFloat());
    return on;
}

template <typename State> State* StateOf(vn_Animation* a, bool make)
{
    auto* state = dynamic_cast<State*>(a->kindData.get());
    if (!state && make)
    {
        auto fresh = std::make_unique<State>();
        state = fresh.get();
        a->kindData = std::move(fresh);
    }
    return state;
}

void DestroyBody(vn_Object* object)
{
    if (object) object->DestroyBody();
}

// The inverse of the local matrix's rotation, rebuilt from its axis and angle.
D3DXMATRIX RestInverse(const vn_Object* object)
{
    D3DXMATRIX o, r, inverse;
    qk_OrthonormalizeMatrix(&o, &object->local);
    o._41 = o._42 = o._43 = 0.0f;
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &o);
    D3DXQuaternionNormalize(&q, &q);
    if (!std::isfinite(q.x + q.y + q.z + q.w)) q = D3DXQUATERNION(0, 0, 0, 1);
    D3DXVECTOR3 axis;
    float angle = 0.0f;
    D3DXQuaternionToAxisAngle(&q, &axis, &angle);
    if (D3DXVec3Length(&axis) > 0 && std::isfinite(angle))
        D3DXMatrixRotationAxis(&r, &axis, angle);
    else
        D3DXMatrixIdentity(&r);
    if (!D3DXMatrixInverse(&inverse, nullptr, &r)) D3DXMatrixIdentity(&inverse);
    return inverse;
}

D3DXVECTOR3 GravityCentrePoint(vn_Object* object, int choice, const D3DXVECTOR3& centre)
{
    const D3DXVECTOR3 lo = object->GetBoundsMin(), hi = object->GetBoundsMax();
    switch (choice)
    {
    case kObjectBase: return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, lo.z};
    case kObjectCentre: return centre;
    case kGridCentre: return {0, 0, 0};
    default: return (lo + hi) * 0.5f;
    }
}

// The body origin at the centre of gravity g with the mass centred on it (ODE wants the mass
// centre at the body origin); the geometry keeps its place and turn as an offset on the body.
void AttachBody(vn_Object* object, vn_RigidBodyState& state, const dMass& mass, const D3DXVECTOR3& g,
                const D3DXVECTOR3& c0)
{
    if (!std::isfinite(g.x + g.y + g.z)) return;
    dBodySetPosition(object->body, g.x, g.y, g.z);
    dBodySetMass(object->body, &mass);
    dMatrix3 rotation;
    const dReal* r = dGeomGetRotation(object->geom);
    std::copy(r, r + 12, rotation);
    dBodySetRotation(object->body, rotation);
    dGeomSetBody(object->geom, object->body);
    if (qk_GeomShape(object->geom) != VN_SHAPE_PLANE && qk_GeomShape(object->geom) != VN_SHAPE_MESH)
    {
        dGeomSetOffsetWorldPosition(object->geom, c0.x, c0.y, c0.z);
        dGeomSetOffsetWorldRotation(object->geom, rotation);
    }
    dBodyGetPosRelPoint(object->body, c0.x, c0.y, c0.z, state.centreOnBody);
}

// The largest move per run of "Limit Maximum Movement" for a move of d (the largest float: none).
float MoveLimit(vn_Object* object, float d)
{
    const vn_CollisionSizes* sizes = object->collisionSizes.get();
    const float radius = sizes ? sizes->size[3] : object->radius;
    switch (object->collisionShape)
    {
    case VN_SHAPE_MESH:
    case VN_SHAPE_SPHERE: return 0.9f * object->radius;
    case VN_SHAPE_BOX:
        if (sizes)
            for (int i = 0; i < 3; ++i)
                if (d > 0.1f * sizes->size[i]) return 0.1f * sizes->size[i];
        return FLT_MAX;
    case VN_SHAPE_CYLINDER:
    case VN_SHAPE_CONE:
    case VN_SHAPE_CAPSULE:
        if (d > 1.9f * radius) return 1.9f * radius;
        if (sizes && d > 0.9f * sizes->size[2]) return 0.9f * sizes->size[2];
        return FLT_MAX;
    default: return FLT_MAX;
    }
}

// The car record of the behaviour on the chassis that holds this wheel, with the wheel's index.
vn_CarState* CarOfWheel(vn_Object* wheel, int* index)
{
    vn_Object* chassis = wheel->ignoreContactsWith ? qk_ObjectFromHandle(wheel->ignoreContactsWith) : nullptr;
    if (!chassis) return nullptr;
    const uint64_t self = qk_HandleOf(wheel);
    for (const auto& animation : chassis->animations)
    {
        if (!animation || animation->kind != VN_BEH_4_WHEEL_CAR_CONTROLS) continue;
        auto* car = dynamic_cast<vn_CarState*>(animation->kindData.get());
        if (!car) continue;
        for (int i = 0; i < 4; ++i)
            if (car->captured[i] && car->wheels[i] == self)
            {
                *index = i;
                return car;
            }
    }
    return nullptr;
}

// Holds a wheel on its axle line: the stored wheel centre and joint axes moved with the chassis.
void ConstrainWheel(vn_Object* wheel, D3DXVECTOR3& p)
{
    int i = 0;
    vn_CarState* car = CarOfWheel(wheel, &i);
    if (!car) return;
    vn_Object* chassis = qk_ObjectFromHandle(wheel->ignoreContactsWith);
    D3DXVECTOR3 centre = car->wheelCentre[i], a1 = car->axisX[i], a2 = car->axisY[i];
    if (chassis && chassis->animMatrix)
    {
        D3DXVec3TransformCoord(&centre, &centre, chassis->animMatrix.get());
        D3DXVec3TransformNormal(&a1, &a1, chassis->animMatrix.get());
        D3DXVec3TransformNormal(&a2, &a2, chassis->animMatrix.get());
    }
    D3DXVECTOR3 d = centre - p;
    p += a1 * float(qk_ClampedDot(&d, &a1));
    d = centre - p;
    p += a2 * float(qk_ClampedDot(&d, &a2));
}

// Air friction: the force and torque against the motion, never more than stops the body over the
// coming step (a long step would otherwise reverse the motion and grow it).
void ApplyAirFriction(dBodyID body, float airFriction, uint32_t frameStep)
{
    if (airFriction == 0.0f || frameStep == 0) return;
    dMass m;
    dBodyGetMass(body, &m);
    const double step = double(std::min<uint32_t>(frameStep, kPhysicsStepCapMs)) * kPhysicsSecondsPerMs;
    const double wanted = std::fabs(double(airFriction) * double(frameStep));
    double inertia = std::min({m.I[0], m.I[5], m.I[10]});
    if (!(inertia > 0)) inertia = m.mass;
    const double f = -std::min(wanted, m.mass / step);
    const double t = -std::min(wanted, inertia / step);
    const dReal* v = dBodyGetLinearVel(body);
    const dReal* w = dBodyGetAngularVel(body);
    dBodyAddForce(body, f * v[0], f * v[1], f * v[2]);
    dBodyAddTorque(body, t * w[0], t * w[1], t * w[2]);
}

// The values of a Rigid Body after its head.
struct RigidBodyOptions
{
    int action = 0;
    int32_t length = 0;
    float density = 0, airFriction = 0, minVelocity = 0;
    int gravityCentre = kBoundsCentre;
    bool ignoreWorldGravity = false, ignoreCurrents = false, ignoreSceneGravity = false,
         limitMovement = false, stopAtMinVelocity = false, useMass = false;
};

RigidBodyOptions ReadRigidBody(vn_ParamList& p)
{
    RigidBodyOptions o;
    o.action = p.ReadNextInt();
    o.length = qk_SecondsToMs(p.ReadNextFloat());
    o.density = p.ReadNextFloat();
    o.airFriction = p.ReadNextFloat();
    o.minVelocity = p.ReadNextFloat();
    o.gravityCentre = p.ReadNextInt();
    o.ignoreWorldGravity = p.ReadNextBool();
    o.ignoreCurrents = p.ReadNextBool();
    p.ReadNextBool(); // "~"
    o.ignoreSceneGravity = p.ReadNextBool();
    o.limitMovement = p.ReadNextBool();
    o.stopAtMinVelocity = p.ReadNextBool();
    o.useMass = p.ReadNextBool();
    return o;
}

// A limited life run out: the behaviour stops (its transform reset with the Reset action) and
// counts the run; true then.
bool LifeEnded(vn_Animation* a, vn_AnimateFlags& flags, vn_Object* object, const RigidBodyOptions& o,
               uint32_t frameStep)
{
    if (o.length <= 0) return false;
    a->Elapsed += int32_t(frameStep);
    if (a->Elapsed < o.length) return false;
    if (vn_RigidBodyState* state = StateOf<vn_RigidBodyState>(a, false)) state->started = false;
    const uint64_t self = a->serial;
    a->Stop(object);
    // The stop event's handlers may have deleted the behaviour.
    if (!qk_IsLiveAnimation(a, self)) return true;
    ++a->RepeatsDone;
    if (o.action == 1)
    {
        D3DXMatrixIdentity(&a->transform);
        flags.refreshBounds = true;
    }
    return true;
}

// The first run after a start: the body and geometry made, the mass set and the body attached at
// the centre of gravity; false when a step fails (a failed mass leaves the object without a body).
bool SetUpBody(vn_Object* object, vn_RigidBodyState& state, const RigidBodyOptions& o, const D3DXVECTOR3& c0)
{
    state.started = true;
    state.previous = c0;
    state.restInverse = RestInverse(object);
    if (!object->body && !object->CreatePhysicsBody()) return false;
    if (!object->geom && !object->CreatePhysicsGeom(nullptr, nullptr, false)) return false;
    dMass mass;
    dMassSetZero(&mass);
    if (!object->SetPhysicsMass(&mass, o.density, o.useMass) || !(mass.mass > 0))
    {
        DestroyBody(object);
        return false;
    }
    AttachBody(object, state, mass, GravityCentrePoint(object, o.gravityCentre, c0), c0);
    if (o.ignoreWorldGravity) dBodySetGravityMode(object->body, 0);
    return true;
}

// The point the object follows: the body point that started at the collision centre, a wheel's
// the mean of its last eight held on its axle line, at most a fraction of the shape from the last
// one with the movement limited.
D3DXVECTOR3 FollowedPoint(vn_Object* object, vn_RigidBodyState& state, bool limitMovement)
{
    dVector3 at;
    dBodyGetRelPointPos(object->body, state.centreOnBody[0], state.centreOnBody[1], state.centreOnBody[2],
                        at);
    D3DXVECTOR3 pos{float(at[0]), float(at[1]), float(at[2])};
    const bool wheel = object->ignoreContactsWith != 0;
    if (wheel || (object->flags & VN_OF_WHEEL_AXLE_BODY))
    {
        if (!state.smoothing)
            std::fill(std::begin(state.recent), std::end(state.recent), pos);
        else
        {
            std::copy_backward(std::begin(state.recent), std::end(state.recent) - 1, std::end(state.recent));
            state.recent[0] = pos;
        }
        state.smoothing = true;
        D3DXVECTOR3 sum(0, 0, 0);
        for (const D3DXVECTOR3& r : state.recent)
            sum += r;
        pos = sum / 8.0f;
    }
    if (wheel) ConstrainWheel(object, pos);
    if (limitMovement && object->geom)
    {
        D3DXVECTOR3 u = pos - state.previous;
        const float d = D3DXVec3Length(&u);
        const float limit = MoveLimit(object, d);
        if (d > limit && d > 0)
        {
            u /= d;
            pos = state.previous + u * limit;
            dGeomSetPosition(object->geom, pos.x, pos.y, pos.z);
        }
    }
    return pos;
}

// The transform that takes the object's rest centre c0 to pos, turned with the body (less the
// collision volume's own turn) about it.
void FollowBody(vn_Animation* a, vn_Object* object, const vn_RigidBodyState& state, const D3DXVECTOR3& pos,
                const D3DXVECTOR3& c0)
{
    const dReal* bq = dBodyGetQuaternion(object->body);
    D3DXQUATERNION q{float(bq[1]), float(bq[2]), float(bq[3]), float(bq[0])};
    if (object->collisionVolume)
    {
        const D3DXQUATERNION& v = object->collisionVolume->rotation;
        const D3DXQUATERNION inverse(-v.x, -v.y, -v.z, v.w);
        D3DXQuaternionMultiply(&q, &q, &inverse);
    }
    D3DXMATRIX t1, toOrigin, turn, back, m;
    D3DXMatrixTranslation(&t1, pos.x - c0.x, pos.y - c0.y, pos.z - c0.z);
    D3DXMatrixTranslation(&toOrigin, -pos.x, -pos.y, -pos.z);
    D3DXMatrixRotationQuaternion(&turn, &q);
    D3DXMatrixTranslation(&back, pos.x, pos.y, pos.z);
    D3DXMatrixMultiply(&m, &toOrigin, &state.restInverse);
    D3DXMatrixMultiply(&m, &m, &turn);
    D3DXMatrixMultiply(&m, &m, &back);
    D3DXMatrixMultiply(&a->transform, &t1, &m);
}

bool AnimateRigidBody(vn_Animation* a, vn_AnimateFlags& flags, bool&, vn_Object* object)
{
    if (!object) return true;
    vn_ParamList& p = a->params;
    int32_t delay = 0;
    const bool on = ReadHead(p, &delay);
    const RigidBodyOptions o = ReadRigidBody(p);
    // Off: a running instance or a body goes.
    if (!on)
    {
        if (a->Started || object->body) a->Stop(object);
        return true;
    }
    CSceneMgr* scene = object->scene;
    if (!scene || !a->Started || a->WaitStartDelay(delay) || object->collisionShape == VN_SHAPE_PLANE)
        return true;
    scene->EnablePhysics();
    const uint32_t frameStep = qk_ScenePlayer().FrameStep();
    if (LifeEnded(a, flags, object, o, frameStep)) return true;
    vn_RigidBodyState& state = *StateOf<vn_RigidBodyState>(a, true);
    const uint64_t self = a->serial, owner = object->serial;
    scene->StepPhysics();
    // Hit handlers of the step may have deleted the object or this behaviour.
    if (qk_ObjectFromHandle(owner) != object || !qk_AnimationFromHandle(self)) return false;
    D3DXVECTOR3 c0;
    object->ComputeCollisionVolume(&c0);
    if (!state.started && !SetUpBody(object, state, o, c0)) return true;
    if (!object->body) return true;
    const D3DXVECTOR3 pos = FollowedPoint(object, state, o.limitMovement);
    ApplyAirFriction(object->body, o.airFriction, frameStep);
    if (o.stopAtMinVelocity)
    {
        const float s = object->GetBodySpeed();
        if (s < state.lastSpeed && s < o.minVelocity)
        {
            state.started = false;
            a->Stop(object);
            return true;
        }
        state.lastSpeed = s;
    }
    state.previous = pos;
    FollowBody(a, object, state, pos, c0);
    // The scene's currents and gravity objects.
    const D3DXVECTOR3 force =
        qk_SceneForceAt(scene, pos, o.density, !o.ignoreCurrents, !o.ignoreSceneGravity);
    if (force.x != 0 || force.y != 0 || force.z != 0) dBodyAddForce(object->body, force.x, force.y, force.z);
    flags.refreshBounds = true;
    if (object->parent) flags.growParentBounds = true;
    return true;
}

void StopRigidBody(vn_Animation* a, vn_Object* object)
{
    if (vn_RigidBodyState* state = StateOf<vn_RigidBodyState>(a, false)) state->started = false;
    DestroyBody(object);
}

void RestoreRigidBody(vn_Animation* a, vn_Object* object, bool&, bool& recomputeBounds)
{
    if (object)
    {
        object->SetIgnoredContact(0);
        object->DestroyPhysics();
    }
    a->kindData.reset();
    recomputeBounds = true;
}

// ---- 4 Wheel Car Controls

// Keys count as up while the user types into a text field or an edit box: typing drives no car
// and pushes no body.
bool KeyDown(int choice)
{
    if (qk_TextFieldHasFocus() || qk_EditBoxActive()) return false;
    const int code = qk_KeyChoiceCode(choice);
    return code != 0 && qk_IsKeyDown(code);
}

dJointID Hinge2Of(vn_Object* jointObject)
{
    vn_JointData* data = jointObject ? qk_JointData(jointObject, false) : nullptr;
    if (!data || !data->joint || dJointGetType(data->joint) != dJointTypeHinge2) return nullptr;
    return data->joint;
}

vn_Object* BodyObject(dBodyID body)
{
    vn_Object* object = body ? static_cast<vn_Object*>(dBodyGetData(body)) : nullptr;
    return object && qk_IsLiveObject(object) ? object : nullptr;
}

void CaptureWheel(vn_CarState& car, int i, vn_Object* jointObject, dJointID joint)
{
    vn_Object* chassis = BodyObject(dJointGetBody(joint, 0));
    vn_Object* wheel = BodyObject(dJointGetBody(joint, 1));
    if (!wheel) return;
    if (chassis) chassis->ComputeCollisionVolume(&car.chassisCentre);
    wheel->ComputeCollisionVolume(&car.wheelCentre[i]);
    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
    D3DXVec3TransformNormal(&car.axisX[i], &x, &jointObject->local);
    D3DXVec3TransformNormal(&car.axisY[i], &y, &jointObject->local);
    car.wheels[i] = qk_HandleOf(wheel);
    car.joints[i] = qk_HandleOf(jointObject);
    car.captured[i] = true;
}

// The values of 4 Wheel Car Controls after its switch.
struct CarOptions
{
    const char* names[4] = {}; // the wheel joints, FL, FR, RR, RL
    float maxForward = 0, maxReverse = 0, engineTorque = 0, brakingTorque = 0, flipTorque = 0, turbo = 1,
          accelSeconds = 0;
    vn_Curve* accel = nullptr;
    float maxTurn = 0, turnSpeed = 0, softness = 0;
    int drive = 2;
    bool fourWheelSteering = false, automaticBraking = false, parkAtStart = false, upright = false;
    int keys[8] = {};
};

// The car's keys, in the order of its key values.
enum CarKey : int
{
    kForward,
    kBackup,
    kLeft,
    kRight,
    kTurbo,
    kBrake,
    kPark,
    kFlip,
};

CarOptions ReadCar(vn_ParamList& p)
{
    CarOptions o;
    // The joints by name, in the record's order FR, FL, RR, RL.
    const char* fr = p.ReadNextText();
    const char* fl = p.ReadNextText();
    const char* rr = p.ReadNextText();
    const char* rl = p.ReadNextText();
    o.names[kFL] = fl, o.names[kFR] = fr, o.names[kRR] = rr, o.names[kRL] = rl;
    o.maxForward = p.ReadNextFloat();
    o.maxReverse = p.ReadNextFloat();
    o.engineTorque = p.ReadNextFloat();
    o.brakingTorque = p.ReadNextFloat();
    o.flipTorque = p.ReadNextFloat();
    o.turbo = p.ReadNextFloat();
    o.accelSeconds = p.ReadNextFloat();
    o.accel = p.ReadNextCurve();
    o.maxTurn = p.ReadNextFloat() * kDegrees;
    o.turnSpeed = p.ReadNextFloat();
    o.softness = p.ReadNextFloat();
    o.drive = p.ReadNextInt();
    o.fourWheelSteering = p.ReadNextBool();
    o.automaticBraking = p.ReadNextBool();
    o.parkAtStart = p.ReadNextBool();
    o.upright = p.ReadNextBool();
    for (int& k : o.keys)
        k = p.ReadNextInt();
    return o;
}

// The flip key, or with the automatic upright a car on its back while no drive key is down,
// turns the chassis over.
void FlipOver(vn_Object* object, const CarOptions& o, const bool down[8])
{
    bool flip = down[kFlip];
    if (!flip && o.upright)
    {
        const D3DXVECTOR3 up(0, 0, 1);
        D3DXVECTOR3 z(object->local._31, object->local._32, object->local._33);
        if (object->animMatrix) D3DXVec3TransformNormal(&z, &z, object->animMatrix.get());
        flip = qk_ClampedDot(&z, &up) < 0 && !down[kForward] && !down[kBackup] && !down[kLeft] &&
               !down[kRight] && !down[kBrake];
    }
    if (flip) dBodyAddRelTorque(object->body, o.flipTorque, 0, 0);
}

// The drive command of this run: the wheels' torque and velocity, and whether they brake.
struct DriveCommand
{
    float torque = 0.0f, velocity = 0.0f;
    bool braking = false;
};

// The command from the keys: forward (with turbo) or back on the accelerator's curve over its
// time, the brake key, the automatic or park brake, else the accelerator released; then the park
// brake key toggles from the next run.
DriveCommand Drive(vn_CarState& car, const CarOptions& o, const bool down[8], uint32_t frameStep)
{
    const float accelMs = o.accelSeconds * 1000.0f;
    auto pedal = [&]
    {
        car.acceleratorMs = int32_t(std::min(double(car.acceleratorMs) + double(frameStep), double(accelMs)));
        car.parkBrake = false;
        if (o.accelSeconds == 0.0f || !o.accel) return 1.0f;
        return o.accel->Evaluate(float(car.acceleratorMs) / accelMs, 1.0f);
    };
    DriveCommand c;
    c.braking = car.parkBrake;
    if (down[kForward])
    {
        const float k = pedal();
        c.torque = k * o.engineTorque;
        c.velocity = k * o.maxForward;
        if (down[kTurbo])
        {
            c.torque *= o.turbo;
            c.velocity *= o.turbo;
        }
    }
    else if (down[kBackup])
    {
        const float k = pedal();
        c.torque = k * o.engineTorque;
        c.velocity = -k * o.maxReverse;
    }
    else if (down[kBrake] || o.automaticBraking || car.parkBrake)
    {
        c.torque = o.brakingTorque;
        c.braking = true;
    }
    else
        car.acceleratorMs = 0;
    if (down[kPark])
    {
        if (car.parkKeyReleased) car.parkBrake = !car.parkBrake;
        car.parkKeyReleased = false;
    }
    else
        car.parkKeyReleased = true;
    return c;
}

// Wheel i's joint: steered towards the target inside its stops (front wheels, and the rear ones
// the other way with four-wheel steering) or held straight, its suspension, and its motor driven
// or braking, or free.
void SetWheel(dJointID joint, int i, const CarOptions& o, float target, const DriveCommand& c)
{
    const float maxTurn = o.maxTurn;
    const bool front = i == kFL || i == kFR;
    if (front || o.fourWheelSteering)
    {
        const dReal angle = dJointGetHinge2Angle1(joint);
        const float aim = front ? target : -target;
        dReal steer = (aim - angle) * o.turnSpeed;
        if ((target > 0 && angle > maxTurn) || (target < 0 && angle < -maxTurn)) steer = 0;
        dJointSetHinge2Param(joint, dParamVel, steer);
        dJointSetHinge2Param(joint, dParamHiStop, maxTurn);
        dJointSetHinge2Param(joint, dParamLoStop, -maxTurn);
        qk_CorrectHinge2Steering(joint);
        dJointSetHinge2Param(joint, dParamHiStop, 2 * M_PI);
        dJointSetHinge2Param(joint, dParamLoStop, -2 * M_PI);
    }
    else
    {
        dJointSetHinge2Param(joint, dParamLoStop, 0);
        dJointSetHinge2Param(joint, dParamHiStop, 0);
        qk_CorrectHinge2Steering(joint);
    }
    dJointSetHinge2Param(joint, dParamFMax, 1e11);
    dJointSetHinge2Param(joint, dParamFudgeFactor, 0.7);
    dJointSetHinge2Param(joint, dParamSuspensionCFM, o.softness * 0.001);
    const bool driven = o.drive == 2 || (o.drive == 1 && front) || (o.drive == 0 && !front);
    if (!driven && !c.braking)
    {
        dJointSetHinge2Param(joint, dParamFMax2, 0);
        return;
    }
    const float share = target == 0.0f ? 1.0f : std::fabs(target) * 5.0f;
    dJointSetHinge2Param(joint, dParamFMax2, c.torque * share);
    const bool left = i == kFL || i == kRL;
    dJointSetHinge2Param(joint, dParamVel2, left ? -c.velocity : c.velocity);
}

bool AnimateFourWheelCarControls(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object || !object->body || !object->scene) return true;
    vn_ParamList& p = a->params;
    p.m_Cursor = 0;
    if (!p.ReadNextBool()) return true;
    const CarOptions o = ReadCar(p);
    // The car record, made on the first run with the wheels as they stand then.
    vn_CarState* car = StateOf<vn_CarState>(a, false);
    const bool first = !car;
    if (!car)
    {
        car = StateOf<vn_CarState>(a, true);
        car->parkBrake = o.parkAtStart;
    }
    vn_Object* jointObjects[4];
    dJointID joints[4];
    for (int i = 0; i < 4; ++i)
    {
        jointObjects[i] = o.names[i] && *o.names[i] ? object->scene->FindObjectByName(o.names[i]) : nullptr;
        joints[i] = Hinge2Of(jointObjects[i]);
        if (first && joints[i]) CaptureWheel(*car, i, jointObjects[i], joints[i]);
    }
    bool down[8];
    for (int i = 0; i < 8; ++i)
        down[i] = KeyDown(o.keys[i]);
    FlipOver(object, o, down);
    const DriveCommand command = Drive(*car, o, down, qk_ScenePlayer().FrameStep());
    const float target = down[kLeft] ? -o.maxTurn : down[kRight] ? o.maxTurn : 0.0f;
    for (int i = 0; i < 4; ++i)
        if (joints[i]) SetWheel(joints[i], i, o, target, command);
    return true;
}

// ---- Drive Joint Motor

// A motor parameter of the joint by the Joint object's type: hinge or slider, others none.
void SetMotor(dJointID joint, int type, int parameter, dReal value)
{
    if (type == VN_JOINT_HINGE && dJointGetType(joint) == dJointTypeHinge)
        dJointSetHingeParam(joint, parameter, value);
    else if (type == VN_JOINT_SLIDER && dJointGetType(joint) == dJointTypeSlider)
        dJointSetSliderParam(joint, parameter, value);
}

dJointID JointOf(vn_Object* object, int* type)
{
    if (!object || object->kind != VN_OBJ_JOINT) return nullptr;
    vn_JointData* data = qk_JointData(object, false);
    if (!data || !data->joint || !object->params) return nullptr;
    const vn_Param* t = object->params->GetItem(3);
    *type = t ? t->value.i : -1;
    return data->joint;
}

bool AnimateDriveJointMotor(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    int type = -1;
    dJointID joint = JointOf(object, &type);
    if (!joint) return false;
    vn_ParamList& p = a->params;
    int32_t delay = 0;
    const bool on = ReadHead(p, &delay);
    const float velocity = p.ReadNextFloat();
    const float torque = p.ReadNextFloat();
    const float bounce = p.ReadNextFloat();
    if (!on || !a->Started || a->WaitStartDelay(delay)) return true;
    SetMotor(joint, type, dParamVel, velocity);
    SetMotor(joint, type, dParamFMax, torque * 30.0f);
    SetMotor(joint, type, dParamBounce, bounce);
    SetMotor(joint, type, dParamCFM, 0);
    SetMotor(joint, type, dParamStopERP, 1.0);
    SetMotor(joint, type, dParamStopCFM, 0.000001);
    return true;
}

// "Trigger/Off UnTrig": the un-trigger that stopped the motor (the activation cleared its running
// flag) also zeroes the motor.
void AfterDriveJointMotor(vn_Animation* a, int event, bool wasRunning, vn_Object* object, vn_Object*)
{
    const vn_Param* activate = a->params.GetItem(1);
    if (!activate || activate->value.i != 2 || event != 7 || !wasRunning || a->Started) return;
    int type = -1;
    if (dJointID joint = JointOf(object, &type))
    {
        SetMotor(joint, type, dParamVel, 0);
        SetMotor(joint, type, dParamFMax, 0);
    }
}

// ---- Physics Key Push

bool AnimatePhysicsKeyPush(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!object) return true;
    vn_ParamList& p = a->params;
    int32_t delay = 0;
    const bool on = ReadHead(p, &delay);
    float v[6];
    for (float& value : v)
        value = p.ReadNextFloat();
    const int coord = p.ReadNextInt();
    const int key = p.ReadNextInt();
    p.ReadNextFloat(); // "Act Dist Min"
    const float shapeTime = p.ReadNextFloat();
    vn_Curve* shape = p.ReadNextCurve();
    if (!on || !a->Started || a->WaitStartDelay(delay) || !object->body) return true;
    // The hold start lives in WorkInt (0: the key is up), the clock read as a signed word.
    if (!KeyDown(key))
    {
        a->WorkInt = 0;
        a->KindBytes[0] = 0;
        return true;
    }
    const uint32_t clock = qk_ScenePlayer().SceneClock();
    if (!a->KindBytes[0])
    {
        a->WorkInt = int32_t(clock);
        a->KindBytes[0] = 1;
    }
    const uint32_t frameStep = qk_ScenePlayer().FrameStep();
    // A frame that counted as none pushes nothing (the values are per second of frame time).
    if (frameStep == 0) return true;
    float k = 1000.0f / float(frameStep);
    if (shapeTime > 0 && shape)
        k *= shape->Evaluate(float(clock - uint32_t(a->WorkInt)) / (shapeTime * 1000.0f), 1.0f);
    D3DXVECTOR3 force(v[0] * k, v[1] * k, v[2] * k), twist(v[3] * k, v[4] * k, v[5] * k);
    if (coord == 1)
    {
        D3DXMATRIX m = object->local;
        object->ApplyAnimatedTransforms(&m, nullptr);
        D3DXVec3TransformNormal(&force, &force, &m);
        D3DXVec3TransformNormal(&twist, &twist, &m);
    }
    if (!std::isfinite(force.x + force.y + force.z + twist.x + twist.y + twist.z)) return true;
    dBodyAddForce(object->body, force.x, force.y, force.z);
    dBodyAddTorque(object->body, twist.x, twist.y, twist.z);
    return true;
}

// The object's base point in world terms (its animation and physics matrices applied).
D3DXVECTOR3 WorldBasePoint(const vn_Object* object)
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    bool any = false;
    object->ApplyAnimatedTransforms(&m, &any);
    D3DXVECTOR3 point = object->basePoint;
    if (any) D3DXVec3TransformCoord(&point, &point, &m);
    return point;
}
} // namespace

D3DXVECTOR3 qk_SceneForceAt(CSceneMgr* scene, const D3DXVECTOR3& x, float mass, bool currents, bool gravity)
{
    D3DXVECTOR3 total(0, 0, 0);
    std::vector<vn_Object*>* forces = scene ? scene->ForceList() : nullptr;
    if (!forces) return total;
    for (vn_Object* f : *forces)
    {
        if (!f || !(f->flags & VN_OF_VISIBLE)) continue;
        const D3DXVECTOR3 offset = x - WorldBasePoint(f);
        const float dist = D3DXVec3Length(&offset);
        if (f->kind == VN_OBJ_CURRENT && currents)
        {
            D3DXMATRIX m = f->local;
            if (f->animMatrix) D3DXMatrixMultiply(&m, &m, f->animMatrix.get());
            const D3DXVECTOR3 direction(m._31, m._32, m._33);
            float strength = qk_ObjectParamFloat(f, 2) * 100.0f;
            const float range = qk_ObjectParamFloat(f, 3);
            if (range != 0 && dist > range) continue;
            const vn_Param* falloff = f->params ? f->params->GetItem(4) : nullptr;
            if (falloff && falloff->value.b && range != 0) strength *= 1.0f - dist / range;
            const int limit = qk_ObjectParamInt(f, 5);
            const float elevation = qk_ObjectParamFloat(f, 6);
            if ((limit == 1 && x.z < elevation) || (limit == 2 && x.z > elevation)) continue;
            total += direction * strength;
        }
        else if (f->kind == VN_OBJ_GRAVITY && gravity)
        {
            if (!(dist >= kNearestPull)) continue;
            const float magnitude =
                qk_ObjectParamFloat(f, 2) * mass / (dist * dist) * -qk_ObjectParamFloat(f, 1);
            total += offset / dist * magnitude;
        }
    }
    return total;
}

void qk_InstallPhysicsBehaviours()
{
    vn_AnimationKindOps rigid;
    rigid.animate = AnimateRigidBody;
    rigid.stop = StopRigidBody;
    rigid.restore = RestoreRigidBody;
    qk_SetAnimationKindOps(VN_BEH_RIGID_BODY, rigid);
    qk_SetAnimationHandler(VN_BEH_4_WHEEL_CAR_CONTROLS, AnimateFourWheelCarControls);
    vn_AnimationKindOps motor;
    motor.animate = AnimateDriveJointMotor;
    motor.afterActivation = AfterDriveJointMotor;
    qk_SetAnimationKindOps(VN_BEH_DRIVE_JOINT_MOTOR, motor);
    qk_SetAnimationHandler(VN_BEH_PHYSICS_KEY_PUSH, AnimatePhysicsKeyPush);
}
