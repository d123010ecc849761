// Hinge2Steering.cpp - turns a hinge-2 joint's second body back onto the stop of axis 1 it passed:
// steering with stops that ODE only pushes towards would otherwise overshoot for a few steps.
#include "behaviours/PhysicsBehaviours.h"

#include "foundation/Utility.h"

bool qk_CorrectHinge2Steering(dJointID joint)
{
    if (!joint) return false;
    if (dJointGetType(joint) != dJointTypeHinge2)
    {
        vn_LogMessage("Steering correction: the joint is not a wheel axle");
        return false;
    }
    dBodyID wheel = dJointGetBody(joint, 1);
    if (!wheel) return false;
    const dReal angle = dJointGetHinge2Angle1(joint);
    const dReal low = dJointGetHinge2Param(joint, dParamLoStop);
    const dReal high = dJointGetHinge2Param(joint, dParamHiStop);
    dReal d = 0;
    if (angle < low)
        d = angle - low;
    else if (angle > high)
        d = angle - high;
    if (d == 0) return true;
    // Angle 1 is minus the wheel's turn about axis 1: a turn of d puts it on the stop.
    dVector3 axis;
    dJointGetHinge2Axis1(joint, axis);
    dQuaternion turn, turned;
    dQFromAxisAndAngle(turn, axis[0], axis[1], axis[2], d);
    dQMultiply0(turned, turn, dBodyGetQuaternion(wheel));
    dBodySetQuaternion(wheel, turned);
    return true;
}
