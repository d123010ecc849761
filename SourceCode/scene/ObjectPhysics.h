// ObjectPhysics.h - what one object holds of the physics world beside its body and geometry: a
// Joint object's joint record, the cone mass, and the collision orientation every pose uses.
#pragma once

#include <ode/ode.h>

#include "d3dx9/D3DX9Math.h"
#include "scene/Objects.h"

// Joint types of the Joint kind's "Type" choice (5 has no name in the choice: a fixed joint).
enum vn_JointType : int
{
    VN_JOINT_BALL = 0,
    VN_JOINT_HINGE = 1,
    VN_JOINT_SLIDER = 2,
    VN_JOINT_UNIVERSAL = 3,
    VN_JOINT_WHEEL_AXLE = 4,
    VN_JOINT_FIXED = 5,
};

// A Joint object's kind data: its joint and, for a ball and socket between two bodies, the
// angular motor that holds it within its cone. Destroyed by vn_Object::DestroyPhysics.
struct vn_JointData : vn_KindData
{
    dJointID joint = nullptr;
    dJointID motor = nullptr;
};
// The joint record of a Joint object (made when missing); null for other kinds.
vn_JointData* qk_JointData(vn_Object* object, bool make);

// Angular limits of the ball and socket's motor: 27 degrees about the first and third axes, a
// hundredth of a radian about the second.
constexpr double kBallConeLimit = 0.47123891;
constexpr double kBallTwistLimit = 0.01;

// The mass of a solid cone (density, direction 1..3 = x, y, z, base radius, height) about its
// origin. False (mass untouched, logged) for a null record or a size or density ODE cannot take.
bool qk_MassSetCone(dMass* mass, float density, int direction, float radius, float height);

// The collision orientation of an object: local, then the collision volume's rotation, then the
// animation and physics matrices up the parent chain, orthonormalised; as a unit quaternion
// (identity for a degenerate matrix). halfTurn adds the half turn of an inverted cone after local.
D3DXQUATERNION qk_CollisionOrientation(const vn_Object* object, bool halfTurn);
// The same as an ODE rotation.
void qk_QuaternionToOde(const D3DXQUATERNION& q, dMatrix3 r);

// A float or integer of an object's parameter list by index (0 outside the list): the force
// objects' and joints' values as the physics code and the particles read them.
inline float qk_ObjectParamFloat(const vn_Object* object, int index)
{
    const vn_Param* v = object && object->params ? object->params->GetItem(index) : nullptr;
    return v ? v->value.f : 0.0f;
}
inline int qk_ObjectParamInt(const vn_Object* object, int index)
{
    const vn_Param* v = object && object->params ? object->params->GetItem(index) : nullptr;
    return v ? v->value.i : 0;
}
