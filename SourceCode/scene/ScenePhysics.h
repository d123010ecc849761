// ScenePhysics.h - what the scene asks of the physics world, declared once for the physics code.
//
// The player's scene manager holds one implementation (null until the physics world is built);
// every call site checks for null. ODE itself is opened once per process at first use and closed
// once at exit (qk_OpenPhysicsLibrary), never by a scene manager, so managers that come and go
// (render to image) cannot close it under another one.
#pragma once

#include "d3dx9/D3DX9Math.h"

class CSceneMgr;
struct vn_Object;

class vn_ScenePhysics
{
public:
    virtual ~vn_ScenePhysics() = default;

    // World lifetime and stepping.
    virtual bool Init(CSceneMgr* scene) = 0;
    virtual void Shutdown() = 0;
    virtual void Step(float milliseconds) = 0;
    // Bodies, geometries and joints of one object.
    virtual void DestroyPhysics(vn_Object* object) = 0;
    virtual bool CreateBody(vn_Object* object) = 0;
    virtual bool SetMass(vn_Object* object, float mass) = 0;
    virtual bool CreateGeometry(vn_Object* object) = 0;
    virtual bool CreateJoint(vn_Object* joint) = 0;
    virtual bool AddForce(vn_Object* object, const D3DXVECTOR3& force, bool relative) = 0;
    // The calls other subsystems make first.
    virtual vn_Object* FindCollidingObject(vn_Object* object, bool movingOnly) = 0;
    virtual bool GetGroundElevation(const D3DXVECTOR3& point, float* elevation, vn_Object** ground) = 0;
    virtual float GetBodySpeed(vn_Object* object) = 0;
    virtual bool CollideObjects(vn_Object* a, vn_Object* b) = 0;
    virtual void UpdatePhysicsGeomPose(vn_Object* object) = 0;
    virtual void ResetEmitter(vn_Object* emitter) = 0;
};

// Opens ODE for this process on the first call (later calls do nothing) and arranges its closing
// at exit. True when ODE is open.
bool qk_OpenPhysicsLibrary();
