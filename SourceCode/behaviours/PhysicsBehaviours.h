// PhysicsBehaviours.h - the behaviours that connect objects to the physics world: Rigid Body,
// 4 Wheel Car Controls, Drive Joint Motor and Physics Key Push; the scene forces on a body; and
// the hinge-2 steering correction (Hinge2Steering.cpp).
#pragma once

#include <ode/ode.h>

#include "d3dx9/D3DX9Math.h"
#include "scene/Objects.h"

class CSceneMgr;

// A Rigid Body's working state (the instance's kind data): the inverted rest rotation, made on
// the first run after each start; the body point that started at the collision centre (the body
// origin sits at the chosen centre of gravity); the previous position; the smoothing of wheels and
// chassis (the last 8 positions, newest first); the last measured speed.
struct vn_RigidBodyState : vn_KindData
{
    bool started = false;
    D3DXMATRIX restInverse;
    dVector3 centreOnBody = {0, 0, 0, 0};
    D3DXVECTOR3 previous{0, 0, 0};
    bool smoothing = false;
    D3DXVECTOR3 recent[8];
    float lastSpeed = 0.0f;
};

// A 4 Wheel Car Controls record, made on its first run: the accelerator time, the park brake,
// and per wheel (FL, FR, RR, RL) the joint object, the wheel object, the wheel centre and the
// joint's X and Y axes, captured once; the chassis centre.
struct vn_CarState : vn_KindData
{
    int32_t acceleratorMs = 0;
    bool parkBrake = false;
    bool parkKeyReleased = true;
    bool captured[4] = {false, false, false, false};
    uint64_t joints[4] = {0, 0, 0, 0}; // weak handles
    uint64_t wheels[4] = {0, 0, 0, 0}; // weak handles
    D3DXVECTOR3 wheelCentre[4];
    D3DXVECTOR3 axisX[4], axisY[4];
    D3DXVECTOR3 chassisCentre{0, 0, 0};
};

// Rotates a hinge-2 joint's second body about axis 1 so that angle 1 lands on the stop it passed;
// a joint within its stops is left alone. False (logged) for a joint that is not a hinge-2.
bool qk_CorrectHinge2Steering(dJointID joint);

// The force of the scene's visible Current and Gravity objects on a body whose centre is at x
// ("Density/Mass" mass): currents along their Z axes, gravity towards (or, negative, away from)
// the Gravity objects' base points; nothing within 1e-6 of a Gravity object's point.
D3DXVECTOR3 qk_SceneForceAt(CSceneMgr* scene, const D3DXVECTOR3& x, float mass, bool currents, bool gravity);

// Installs the physics family's kind operations (kinds 42, 44, 46 and 60).
void qk_InstallPhysicsBehaviours();
