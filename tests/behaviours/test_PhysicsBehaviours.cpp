// The physics behaviours on a real ODE world: Rigid Body (falling, stopping, the plane, air
// friction over a long step), Drive Joint Motor (parameters read back through ODE), Physics Key
// Push (a 0 ms frame pushes nothing, typed keys push nothing), the scene forces of Current and Gravity
// objects, the hinge-2 steering correction and the car's steering towards its stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "behaviours/AnimationKinds.h"
#include "behaviours/BehaviourParams.h"
#include "behaviours/PhysicsBehaviours.h"
#include "script/ScriptPlayer.h"
#include "tests/generators/MeshChecks.h"
#include "tests/scene/PhysicsFixture.h"

namespace
{
constexpr int kKeyLeft = 203, kKeyI = 23;

// The keyboard's other owners as the key behaviours ask the player window for them.
class TypingPlayer : public vn_ScriptPlayer
{
public:
    bool textFocus = false, editBox = false;
    bool TextFieldHasFocus() override { return textFocus; }
    bool EditBoxActive() override { return editBox; }
};

class PhysicsBehaviourTest : public physicstest::PhysicsTest
{
protected:
    void SetUp() override
    {
        qk_InstallBehaviours();
        PhysicsTest::SetUp();
        qk_SetScriptPlayer(&typist);
        scene->physicsEnabled = 0;
    }
    void TearDown() override
    {
        qk_SetScriptPlayer(nullptr);
        PhysicsTest::TearDown();
    }
    TypingPlayer typist;
    // Runs the behaviour's frame with the scripted clock moved on by the frame step.
    bool Run(vn_Animation* a, vn_Object* o)
    {
        pl_SetScriptedClock(true, clock += player.frameStep);
        player.clock = clock;
        vn_AnimateFlags flags;
        bool rebuilt = false;
        return a->Animate(flags, rebuilt, o);
    }
    vn_Animation* Started(vn_Object* o, int kind)
    {
        vn_Animation* a = o->AddNewAnimation(kind);
        a->Started = true;
        return a;
    }
    static void Set(vn_Animation* a, const char* name, float value)
    {
        vn_Param* p = a->params.FindParam(name);
        ASSERT_NE(p, nullptr) << name;
        if (p->valueType == VN_PT_BOOL)
            p->value.b = value != 0;
        else if (p->valueType == VN_PT_FLOAT || p->valueType == VN_PT_ANGLE)
            p->value.f = value;
        else
            p->value.i = int32_t(value);
    }
    static void SetParam(vn_Object* o, int index, float value)
    {
        vn_Param* p = o->params->GetItem(index);
        if (p->valueType == VN_PT_BOOL)
            p->value.b = value != 0;
        else if (p->valueType == VN_PT_FLOAT)
            p->value.f = value;
        else
            p->value.i = int32_t(value);
    }
    uint32_t clock = 1000;
};

TEST_F(PhysicsBehaviourTest, RigidBodyFallsUnderGravityAndLosesItsBodyWhenSwitchedOff)
{
    vn_Object* ball = Place(VN_SHAPE_SPHERE, {0, 0, 10}, {1, 1, 1}, "Ball");
    vn_Animation* a = Started(ball, VN_BEH_RIGID_BODY);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(Run(a, ball));
    EXPECT_TRUE(scene->physicsEnabled);
    ASSERT_NE(ball->body, nullptr);
    EXPECT_LT(dBodyGetPosition(ball->body)[2], 10.0);
    // The object follows: its rest centre goes down with the body.
    EXPECT_LT(a->transform._43, 0.0f);
    EXPECT_NEAR(a->transform._43, float(dBodyGetPosition(ball->body)[2]) - 10.0f, 1e-3f);
    Set(a, "Animation on?", 0);
    Run(a, ball);
    EXPECT_EQ(ball->body, nullptr);
    EXPECT_FALSE(a->Started);
}

// A centre of gravity off the collision centre: the body origin sits there with its mass centred
// (ODE stops the program for a mass centre off the body origin), and the object follows the body
// point that started at its collision centre.
TEST_F(PhysicsBehaviourTest, RigidBodyWithItsCentreOfGravityAtTheObjectBase)
{
    vn_Object* box = Place(VN_SHAPE_BOX, {0, 0, 10}, {2, 2, 2}, "Box");
    vn_Animation* a = Started(box, VN_BEH_RIGID_BODY);
    Set(a, "Grav Cen", 0); // "Object Base"
    Set(a, "Ignore World Gravity", 1);
    ASSERT_TRUE(Run(a, box));
    ASSERT_NE(box->body, nullptr);
    const dReal* origin = dBodyGetPosition(box->body);
    EXPECT_NEAR(origin[2], 9.0, 1e-6);
    dMass m;
    dBodyGetMass(box->body, &m);
    EXPECT_NEAR(m.c[0], 0.0, 1e-12);
    EXPECT_NEAR(m.c[2], 0.0, 1e-12);
    // Still at rest: the collision centre stays where it was.
    const D3DXVECTOR3 c0(0, 0, 10);
    D3DXVECTOR3 at;
    for (int i = 0; i < 5; ++i)
        Run(a, box);
    D3DXVec3TransformCoord(&at, &c0, &a->transform);
    EXPECT_NEAR(at.z, 10.0f, 1e-4f);
    EXPECT_NEAR(at.y, 0.0f, 1e-4f);
    // Turned a quarter about X at the base, the centre swings round on its lever of 1.
    dQuaternion q;
    dQFromAxisAndAngle(q, 1, 0, 0, M_PI / 2);
    dBodySetQuaternion(box->body, q);
    Run(a, box);
    D3DXVec3TransformCoord(&at, &c0, &a->transform);
    EXPECT_NEAR(at.y, -1.0f, 1e-4f);
    EXPECT_NEAR(at.z, 9.0f, 1e-4f);
}

TEST_F(PhysicsBehaviourTest, RigidBodyOnAPlaneDoesNothing)
{
    vn_Object* plane = Place(VN_SHAPE_PLANE, {0, 0, 0}, {4, 4, 0});
    vn_Animation* a = Started(plane, VN_BEH_RIGID_BODY);
    for (int i = 0; i < 5; ++i)
        Run(a, plane);
    EXPECT_EQ(plane->body, nullptr);
    EXPECT_FALSE(scene->physicsEnabled);
}

TEST_F(PhysicsBehaviourTest, AirFrictionOverALongStepAtMostStopsTheBody)
{
    vn_Object* ball = Place(VN_SHAPE_SPHERE, {0, 0, 10}, {1, 1, 1});
    vn_Animation* a = Started(ball, VN_BEH_RIGID_BODY);
    Set(a, "Ignore World Gravity", 1);
    Set(a, "Air Friction/Sec", 30000);
    Set(a, "Density/Mass", 0.001f);
    Run(a, ball);
    ASSERT_NE(ball->body, nullptr);
    dBodySetLinearVel(ball->body, 3, 0, 0);
    dBodySetAngularVel(ball->body, 0, 0, 2);
    player.frameStep = 200;
    for (int i = 0; i < 5; ++i)
    {
        Run(a, ball);
        world->Step(200);
        EXPECT_GE(dBodyGetLinearVel(ball->body)[0], -1e-9);
        EXPECT_LE(dBodyGetLinearVel(ball->body)[0], 3.0);
        EXPECT_GE(dBodyGetAngularVel(ball->body)[2], -1e-9);
    }
}

TEST_F(PhysicsBehaviourTest, DriveJointMotorSetsTheHingeMotorThroughOdeNames)
{
    vn_Object* a = PlaceBody(VN_SHAPE_BOX, {0, 0, 0}, {1, 1, 1});
    a->SetName("A");
    vn_Object* b = PlaceBody(VN_SHAPE_BOX, {2, 0, 0}, {1, 1, 1});
    b->SetName("B");
    vn_Object* j = scene->CreateObject(VN_OBJ_JOINT, true);
    j->params->GetItem(1)->SetFromText("A", 1);
    j->params->GetItem(2)->SetFromText("B", 1);
    j->params->GetItem(3)->value.i = VN_JOINT_HINGE;
    ASSERT_TRUE(j->UpdateJoint());
    dJointID joint = qk_JointData(j, false)->joint;
    vn_Animation* m = Started(j, VN_BEH_DRIVE_JOINT_MOTOR);
    Set(m, "Desired velocity", 2.5f);
    Set(m, "Max torque", 10);
    Set(m, "Bouncyness", 0.25f);
    ASSERT_TRUE(Run(m, j));
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(joint, dParamVel), 2.5);
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(joint, dParamFMax), 300.0);
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(joint, dParamBounce), 0.25);
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(joint, dParamStopERP), 1.0);
    EXPECT_NEAR(dJointGetHingeParam(joint, dParamStopCFM), 1e-6, 1e-12);
    // "Trigger/Off UnTrig": an un-trigger while running zeroes the motor.
    Set(m, "Activate", 2);
    bool rebuild = false;
    m->HandleActivationEvent(VN_EVENT_UNTRIGGER, rebuild, j, nullptr);
    EXPECT_FALSE(m->Started);
    EXPECT_EQ(dJointGetHingeParam(joint, dParamVel), 0.0);
    EXPECT_EQ(dJointGetHingeParam(joint, dParamFMax), 0.0);
    // On anything but a Joint the behaviour answers false.
    EXPECT_FALSE(Run(Started(a, VN_BEH_DRIVE_JOINT_MOTOR), a));
}

TEST_F(PhysicsBehaviourTest, PhysicsKeyPushPushesWhileTheKeyIsDownAndNothingInAZeroStep)
{
    vn_Object* box = PlaceBody(VN_SHAPE_BOX, {0, 0, 0}, {1, 1, 1});
    vn_Animation* a = Started(box, VN_BEH_PHYSICS_KEY_PUSH);
    Set(a, "X Force Per Sec", 16);
    Set(a, "Z Twist Per Sec", 8);
    Set(a, "Key", 8); // I
    Run(a, box);
    EXPECT_EQ(dBodyGetForce(box->body)[0], 0.0);
    player.keysDown.insert(kKeyI);
    Run(a, box);
    // Per second of frame time: 16 x 1000 / 16 ms.
    EXPECT_NEAR(dBodyGetForce(box->body)[0], 1000.0, 1e-3);
    EXPECT_NEAR(dBodyGetTorque(box->body)[2], 500.0, 1e-3);
    dBodySetForce(box->body, 0, 0, 0);
    player.frameStep = 0;
    Run(a, box);
    EXPECT_EQ(dBodyGetForce(box->body)[0], 0.0);
}

// While the user types into a text field or an edit box the key counts as up: no push, and the
// hold start is cleared so the shape starts again once typing ends.
TEST_F(PhysicsBehaviourTest, PhysicsKeyPushIgnoresKeysWhileTextIsTyped)
{
    struct Case
    {
        const char* what;
        bool textFocus, editBox;
    };
    const Case cases[] = {
        {"text field focus", true, false}, {"edit box active", false, true}, {"both", true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        vn_Object* box = PlaceBody(VN_SHAPE_BOX, {0, 0, 0}, {1, 1, 1});
        vn_Animation* a = Started(box, VN_BEH_PHYSICS_KEY_PUSH);
        Set(a, "X Force Per Sec", 16);
        Set(a, "Key", 8); // I
        player.keysDown = {kKeyI};
        Run(a, box);
        EXPECT_NEAR(dBodyGetForce(box->body)[0], 1000.0, 1e-3);
        EXPECT_EQ(a->KindBytes[0], 1);
        dBodySetForce(box->body, 0, 0, 0);
        typist.textFocus = c.textFocus;
        typist.editBox = c.editBox;
        Run(a, box);
        EXPECT_EQ(dBodyGetForce(box->body)[0], 0.0);
        EXPECT_EQ(a->KindBytes[0], 0);
        typist.textFocus = typist.editBox = false;
        Run(a, box);
        EXPECT_NEAR(dBodyGetForce(box->body)[0], 1000.0, 1e-3);
        player.keysDown.clear();
    }
}

TEST_F(PhysicsBehaviourTest, CurrentAndGravityForces)
{
    vn_Object* current = scene->CreateObject(VN_OBJ_CURRENT, true);
    current->flags |= VN_OF_VISIBLE;
    SetParam(current, 2, 1.0f);  // "Current Force"
    SetParam(current, 3, 10.0f); // "Effect Range"
    SetParam(current, 4, 1);     // "Apply Falloff to Range"
    // Five units away with falloff: half of 1 x 100 along the current's Z axis.
    D3DXVECTOR3 f = qk_SceneForceAt(scene, D3DXVECTOR3(5, 0, 0), 1.0f, true, false);
    EXPECT_NEAR(f.z, 50.0f, 1e-4f);
    EXPECT_NEAR(f.x, 0.0f, 1e-6f);
    // Beyond the range nothing; "Only Above" an elevation of 1: nothing at z = 0.
    EXPECT_EQ(qk_SceneForceAt(scene, D3DXVECTOR3(11, 0, 0), 1.0f, true, false).z, 0.0f);
    SetParam(current, 5, 1);
    SetParam(current, 6, 1.0f);
    EXPECT_EQ(qk_SceneForceAt(scene, D3DXVECTOR3(5, 0, 0), 1.0f, true, false).z, 0.0f);
    EXPECT_GT(qk_SceneForceAt(scene, D3DXVECTOR3(0, 0, 5), 1.0f, true, false).z, 0.0f);
    current->flags &= ~uint32_t(VN_OF_VISIBLE);

    vn_Object* gravity = scene->CreateObject(VN_OBJ_GRAVITY, true);
    gravity->flags |= VN_OF_VISIBLE;
    SetParam(gravity, 1, 10.0f);  // "Gravity Strength"
    SetParam(gravity, 2, 500.0f); // "Mass"
    scene->InvalidateObjectLists();
    // 500 x 2 / 2^2 x 10 towards the Gravity object.
    f = qk_SceneForceAt(scene, D3DXVECTOR3(2, 0, 0), 2.0f, true, true);
    EXPECT_NEAR(f.x, -2500.0f, 1e-2f);
    // No pull at its point (the pull grows without bound there).
    f = qk_SceneForceAt(scene, D3DXVECTOR3(0, 0, 0), 2.0f, true, true);
    EXPECT_EQ(f.x, 0.0f);
    EXPECT_TRUE(std::isfinite(f.x + f.y + f.z));
    EXPECT_EQ(qk_SceneForceAt(scene, D3DXVECTOR3(2, 0, 0), 2.0f, true, false).x, 0.0f);
}

class Hinge2Test : public PhysicsBehaviourTest
{
protected:
    void SetUp() override
    {
        PhysicsBehaviourTest::SetUp();
        chassis = dBodyCreate(world->world);
        wheel = dBodyCreate(world->world);
        dBodySetPosition(wheel, 1, 0, 0);
        joint = dJointCreateHinge2(world->world, nullptr);
        dJointAttach(joint, chassis, wheel);
        dJointSetHinge2Anchor(joint, 1, 0, 0);
        const dReal axis1[3] = {0, 0, 1}, axis2[3] = {0, 1, 0};
        dJointSetHinge2Axes(joint, axis1, axis2);
        dJointSetHinge2Param(joint, dParamLoStop, -0.5);
        dJointSetHinge2Param(joint, dParamHiStop, 0.5);
    }
    void Turn(double angle)
    {
        dQuaternion q;
        dQFromAxisAndAngle(q, 0, 0, 1, angle);
        dBodySetQuaternion(wheel, q);
    }
    dBodyID chassis = nullptr, wheel = nullptr;
    dJointID joint = nullptr;
};

TEST_F(Hinge2Test, CorrectionLandsAngleOneOnTheStopItPassed)
{
    for (double turn : {0.8, -0.8, 1.3, -0.51})
    {
        SCOPED_TRACE(turn);
        Turn(turn);
        const dReal before = dJointGetHinge2Angle1(joint);
        EXPECT_GT(std::fabs(before), 0.5);
        ASSERT_TRUE(qk_CorrectHinge2Steering(joint));
        EXPECT_NEAR(dJointGetHinge2Angle1(joint), before > 0 ? 0.5 : -0.5, 1e-9);
    }
    // Inside its stops the wheel is left bit for bit.
    Turn(0.2);
    dQuaternion q;
    std::memcpy(q, dBodyGetQuaternion(wheel), sizeof q);
    ASSERT_TRUE(qk_CorrectHinge2Steering(joint));
    EXPECT_EQ(std::memcmp(q, dBodyGetQuaternion(wheel), sizeof q), 0);
}

TEST_F(Hinge2Test, CorrectionRefusesOtherJointsAndLives)
{
    dJointID hinge = dJointCreateHinge(world->world, nullptr);
    dJointAttach(hinge, chassis, wheel);
    EXPECT_FALSE(qk_CorrectHinge2Steering(hinge));
    EXPECT_FALSE(qk_CorrectHinge2Steering(nullptr));
}

// A chassis box with four wheel axles (no gravity) steered left for 150 frames: the front
// wheels go to -Max Turn, the rear ones stay straight or, with four-wheel steering, turn the
// other way.
class CarTest : public PhysicsBehaviourTest
{
protected:
    void SteerLeft(bool fourWheel, bool typing = false)
    {
        world->hitDispatcher = nullptr;
        vn_Object* chassis = PlaceBody(VN_SHAPE_BOX, {0, 0, 1}, {4, 2, 0.5f});
        chassis->SetName("Chassis");
        dBodySetGravityMode(chassis->body, 0);
        const D3DXVECTOR3 at[4] = {{1.5f, 1.2f, 1}, {1.5f, -1.2f, 1}, {-1.5f, -1.2f, 1}, {-1.5f, 1.2f, 1}};
        for (int i = 0; i < 4; ++i)
            ASSERT_NE(AddWheel(chassis, at[i], kNames[i], false), nullptr);
        vn_Animation* car = chassis->AddNewAnimation(VN_BEH_4_WHEEL_CAR_CONTROLS);
        // "FR Joint", "FL Joint", "RR Joint", "RL Joint".
        const char* order[4] = {"FR", "FL", "RR", "RL"};
        for (int i = 0; i < 4; ++i)
            car->params.GetItem(1 + i)->SetFromText(order[i], 1);
        Set(car, "Four wheel steering", fourWheel);
        player.keysDown = {kKeyLeft};
        typist.textFocus = typing;
        for (int i = 0; i < 150; ++i)
        {
            Run(car, chassis);
            world->Step(16);
        }
        const double maxTurn = 40 * M_PI / 180;
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(kNames[i]);
            dJointID joint = qk_JointData(scene->FindObjectByName(kNames[i]), false)->joint;
            const double angle = dJointGetHinge2Angle1(joint);
            const double expected = typing ? 0.0 : i < 2 ? -maxTurn : fourWheel ? maxTurn : 0.0;
            EXPECT_NEAR(angle, expected, 0.02);
        }
    }
    // A wheel axle joint `name` from the chassis to a new wheel sphere at `at` named W<name>;
    // its ODE joint.
    dJointID AddWheel(vn_Object* chassis, const D3DXVECTOR3& at, const std::string& name, bool gravity)
    {
        vn_Object* w = PlaceBody(VN_SHAPE_SPHERE, at, {0.6f, 0.6f, 0.6f});
        w->SetName(("W" + name).c_str());
        if (!gravity) dBodySetGravityMode(w->body, 0);
        vn_Object* j = scene->CreateObject(VN_OBJ_JOINT, true);
        j->SetName(name.c_str());
        j->params->GetItem(1)->SetFromText(chassis->Name(), 1);
        j->params->GetItem(2)->SetFromText(w->Name(), 1);
        j->params->GetItem(3)->value.i = VN_JOINT_WHEEL_AXLE;
        D3DXMatrixRotationX(&j->local, float(M_PI / 2));
        j->local._41 = at.x;
        j->local._42 = at.y;
        j->local._43 = at.z;
        if (!j->UpdateJoint()) return nullptr;
        const vn_JointData* data = qk_JointData(j, false);
        return data ? data->joint : nullptr;
    }
    static constexpr const char* kNames[4] = {"FL", "FR", "RR", "RL"};
};

TEST_F(CarTest, LeftSteeringTurnsTheFrontWheelsToMinusMaxTurn)
{
    SteerLeft(false);
}

TEST_F(CarTest, FourWheelSteeringTurnsTheRearWheelsTheOtherWay)
{
    SteerLeft(true);
}

TEST_F(CarTest, KeysTypedIntoATextFieldDoNotSteer)
{
    SteerLeft(true, true);
}
} // namespace

namespace
{
using gentest::Sequence;

// The whole result of Rigid Body over a table of shapes and options (centre of gravity, density
// and mass, air friction, a limited life reset or kept at its end, the movement limit, the stop
// at a minimum velocity, world gravity), each body dropped onto a ground plane for 40 uneven
// frames, pinned by one digest of the transform, the body's place and turn and the run state.
TEST_F(PhysicsBehaviourTest, RigidBodyKeepsItsOutputOverATableOfOptions)
{
    PlaceBody(VN_SHAPE_PLANE, {0, 0, 0}, {4000, 4000, 0});
    gentest::Digest d;
    const int shapes[] = {VN_SHAPE_SPHERE, VN_SHAPE_BOX, VN_SHAPE_CYLINDER, VN_SHAPE_CAPSULE};
    int moved = 0;
    for (int n = 0; n < 32; ++n)
    {
        Sequence seq(uint32_t(n) + 7u);
        const D3DXVECTOR3 at(float(n) * 30.0f, 0, 2.0f + float(seq.Next()) * 6);
        vn_Object* o = Place(shapes[n % 4], at, {1.0f + float(seq.Next()), 1, 1.5f});
        vn_Animation* a = Started(o, VN_BEH_RIGID_BODY);
        Set(a, "Grav Cen", float(seq.Below(4)));
        Set(a, "Density/Mass", float(1 + seq.Below(80)));
        Set(a, "Use Mass", seq.Chance(0.3));
        Set(a, "Air Friction/Sec", seq.Chance(0.5) ? float(seq.Next()) * 5 : 0);
        Set(a, "Min Velocity", float(seq.Next()) * 2);
        Set(a, "Stop at Min Velocity", seq.Chance(0.3));
        Set(a, "Limit Maximum Movement", seq.Chance(0.5));
        Set(a, "Ignore World Gravity", seq.Chance(0.2));
        Set(a, "Animate Time Sec", seq.Chance(0.3) ? 0.3f : 0.0f);
        Set(a, "Action", float(seq.Below(2)));
        for (int frame = 0; frame < 40; ++frame)
        {
            player.frameStep = 8 + uint32_t(seq.Below(30));
            d.Add(Run(a, o));
            d.Add(a->transform);
            d.Add(a->Started);
            d.Add(a->RepeatsDone);
            d.Add(a->Elapsed);
            d.Add(o->body != nullptr);
            if (o->body)
            {
                const dReal* p = dBodyGetPosition(o->body);
                const dReal* q = dBodyGetQuaternion(o->body);
                d.Add(p, 3 * sizeof(dReal));
                d.Add(q, 4 * sizeof(dReal));
            }
        }
        moved += a->transform._43 != 0.0f;
        Set(a, "Animation on?", 0);
        Run(a, o);
        EXPECT_EQ(o->body, nullptr);
    }
    EXPECT_GT(moved, 16) << "bodies that moved their objects";
    EXPECT_EQ(d.Value(), 0x596a2d18b9150a16ull) << "digest 0x" << std::hex << d.Value();
}

// The whole result of 4 Wheel Car Controls over a table of drives and options (driven wheels,
// four-wheel steering, automatic braking, the park brake at the start, the automatic upright),
// each car on a ground plane driven by a script of its keys changing every 8 frames for 64
// frames, pinned by one digest of the wheel joints' motor and steering values, their steering
// angles and the chassis' place.
TEST_F(CarTest, KeepsItsOutputOverATableOfDrivesAndKeys)
{
    world->hitDispatcher = nullptr;
    PlaceBody(VN_SHAPE_PLANE, {0, 0, 0}, {4000, 4000, 0});
    gentest::Digest d;
    int moved = 0;
    for (int n = 0; n < 12; ++n)
    {
        Sequence seq(uint32_t(n) + 31u);
        const float x0 = float(n) * 50.0f;
        const std::string suffix = std::to_string(n);
        vn_Object* chassis = PlaceBody(VN_SHAPE_BOX, {x0, 0, 1}, {4, 2, 0.5f});
        chassis->SetName(("Chassis" + suffix).c_str());
        const D3DXVECTOR3 at[4] = {{x0 + 1.5f, 1.2f, 0.6f},
                                   {x0 + 1.5f, -1.2f, 0.6f},
                                   {x0 - 1.5f, -1.2f, 0.6f},
                                   {x0 - 1.5f, 1.2f, 0.6f}};
        dJointID joints[4] = {};
        for (int i = 0; i < 4; ++i)
        {
            joints[i] = AddWheel(chassis, at[i], kNames[i] + suffix, true);
            ASSERT_NE(joints[i], nullptr);
        }
        vn_Animation* car = chassis->AddNewAnimation(VN_BEH_4_WHEEL_CAR_CONTROLS);
        const char* order[4] = {"FR", "FL", "RR", "RL"};
        for (int i = 0; i < 4; ++i)
            car->params.GetItem(1 + i)->SetFromText((order[i] + suffix).c_str(), 1);
        Set(car, "Drive", float(n % 3));
        Set(car, "Four wheel steering", seq.Chance(0.5));
        Set(car, "Automatic braking", seq.Chance(0.4));
        Set(car, "Park brake on at start", seq.Chance(0.3));
        Set(car, "Automatic Upright", seq.Chance(0.5));
        Set(car, "Accel Time Sec", seq.Chance(0.3) ? 0.0f : 1.0f);
        int codes[8];
        for (int k = 0; k < 8; ++k)
            codes[k] = qk_KeyChoiceCode(car->params.GetItem(21 + k)->value.i);
        for (int frame = 0; frame < 64; ++frame)
        {
            if (frame % 8 == 0)
            {
                player.keysDown.clear();
                for (int k = 0; k < 8; ++k)
                    if (seq.Chance(k < 4 ? 0.4 : 0.15)) player.keysDown.insert(codes[k]);
            }
            d.Add(Run(car, chassis));
            world->Step(16);
            for (dJointID joint : joints)
            {
                for (int param :
                     {dParamVel, dParamFMax2, dParamVel2, dParamLoStop, dParamHiStop, dParamSuspensionCFM})
                    d.Add(dJointGetHinge2Param(joint, param));
                d.Add(dJointGetHinge2Angle1(joint));
            }
            d.Add(dBodyGetPosition(chassis->body), 3 * sizeof(dReal));
        }
        moved += std::fabs(dBodyGetPosition(chassis->body)[0] - double(x0)) > 0.5;
    }
    EXPECT_GT(moved, 4) << "cars that drove off";
    player.keysDown.clear();
    EXPECT_EQ(d.Value(), 0xe22735ec9d2d7449ull) << "digest 0x" << std::hex << d.Value();
}
} // namespace
