// PhysicsWorld.h - the scene's rigid-body world on ODE: the world, its hash space and contact
// group, the contact buffer, the fixed clock of the steps, the near callback and the destruction
// that waits for a step's end.
//
// One world per scene manager that starts a scene (the player's); CSceneMgr::InitPhysics makes it.
// ODE runs in double precision here: every value crosses as dReal. ODE's own argument checks end
// the process in this build, so nothing reaches ODE unchecked: sizes, masses, axes and joint
// types are checked (and logged) before the calls that would stop the program.
#pragma once

#include <ode/ode.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "scene/ScenePhysics.h"

class CSceneMgr;
struct vn_Object;

// Seconds simulated per gathered millisecond: the scenes were tuned to run at 1/1.7 of real time.
constexpr double kPhysicsSecondsPerMs = 0.00058823527;
// A step runs once more than this many milliseconds have gathered, and covers at most the cap.
constexpr uint32_t kPhysicsStepThresholdMs = 14;
constexpr uint32_t kPhysicsStepCapMs = 200;
// A step is integrated in equal parts of at most this many gathered milliseconds (0.01 s), each
// with the contacts collided afresh: one integration over a long frame lets heavy bodies sink a
// large part of their size into each other under the scenes' strong gravity and throws them out.
constexpr uint32_t kPhysicsSubstepMs = 17;
// Iterations of the quick stepper (the setting VANTREL_PHYSICS_QUICKSTEP=1 chooses it; the exact
// stepper fails near 500 bodies in one island).
constexpr int kPhysicsQuickStepIterations = 20;
// Hit event code of a contact.
constexpr int kPhysicsHitEvent = 3;

class vn_PhysicsWorld final : public vn_ScenePhysics
{
public:
    explicit vn_PhysicsWorld(CSceneMgr* scene);
    ~vn_PhysicsWorld() override;
    vn_PhysicsWorld(const vn_PhysicsWorld&) = delete;
    vn_PhysicsWorld& operator=(const vn_PhysicsWorld&) = delete;

    // ---- vn_ScenePhysics
    bool Init(CSceneMgr* scene) override;
    void Shutdown() override;
    // One step of the given milliseconds now, whatever the clock says (tests, benchmarks),
    // integrated in parts as a clocked step is.
    void Step(float milliseconds) override;
    void DestroyPhysics(vn_Object* object) override;
    bool CreateBody(vn_Object* object) override;
    bool SetMass(vn_Object* object, float mass) override;
    bool CreateGeometry(vn_Object* object) override;
    bool CreateJoint(vn_Object* joint) override;
    bool AddForce(vn_Object* object, const D3DXVECTOR3& force, bool relative) override;
    vn_Object* FindCollidingObject(vn_Object* object, bool movingOnly) override;
    bool GetGroundElevation(const D3DXVECTOR3& point, float* elevation, vn_Object** ground) override;
    float GetBodySpeed(vn_Object* object) override;
    // The world's gravity from the scene's (the scene's +z pulls towards -z).
    void SetGravity(const D3DXVECTOR3& gravity);
    bool CollideObjects(vn_Object* a, vn_Object* b) override;
    void UpdatePhysicsGeomPose(vn_Object* object) override;
    void ResetEmitter(vn_Object* emitter) override;

    // The clocked step of the frame (CSceneMgr::StepPhysics): true when a step ran. The clock is
    // the player's scene clock, so the steps follow the frame times alone.
    bool StepClock();
    // The equal parts a step of the given milliseconds is integrated in.
    static int SubstepsOf(uint32_t milliseconds);
    // Destroys the geometries and bodies whose destruction waited for a step's end.
    void DestroyDeferred();
    // Destruction of an object's geometry and body now, or at the step's end while a step runs;
    // a deferred geometry leaves the collisions at once (disabled, its object forgotten).
    void ReleaseGeom(dGeomID geom);
    void ReleaseBody(dBodyID body);
    bool Stepping() const { return m_stepping; }

    // The near callback of dSpaceCollide; data is the world.
    static void NearCallback(void* data, dGeomID g1, dGeomID g2);

    CSceneMgr* scene = nullptr;
    dWorldID world = nullptr;
    dSpaceID space = nullptr;
    dJointGroupID contactGroup = nullptr;
    // One record per contact the scene allows for a pair; grows, never shrinks, while the world lives.
    std::vector<dContact> contacts;
    // The clock: milliseconds gathered and the scene clock reading of the last update.
    uint32_t accumulatedMs = 0;
    uint32_t lastTime = 0;
    // Milliseconds the last step took (the player's "Phy" statistic).
    int lastStepMs = 0;
    // Steps run since the world was made.
    uint64_t stepsRun = 0;
    // The stepper: exact (dWorldStep) unless the quick stepper is chosen.
    bool quickStep = false;
    int quickStepIterations = kPhysicsQuickStepIterations;
    // Hit events of contacts: the object hit and the object hitting it; the objects' event
    // dispatch unless replaced (tests record them); empty: no events.
    std::function<void(vn_Object* target, vn_Object* hitter)> hitDispatcher;

private:
    // One integration part: the space's pairs collided in a fixed order, then the stepper.
    void StepPart(dReal seconds);
    void Collide(dGeomID g1, dGeomID g2);
    void EnsureContacts();
    void DestroyWorld();
    bool m_stepping = false;
    bool m_shutdownPending = false;
    bool m_restartPending = false;
    // The pairs the space offered in this part, collided once it has offered them all, in the order
    // of their objects' serials: the contact joints, and so the solver's result, never depend on
    // the space's hashing or on addresses.
    std::vector<std::pair<dGeomID, dGeomID>> m_pairs;
    // Pairs (serials) that raised their hit events in this step: a pair touching in several parts
    // raises them once per step.
    std::vector<std::pair<uint64_t, uint64_t>> m_hitPairs;
    std::vector<dGeomID> m_deferredGeoms;
    std::vector<dBodyID> m_deferredBodies;
};

// The surface of a contact between two objects: each value the mean of both objects' (0 when
// negative); bounce, and friction as a coefficient of the normal force (a force limit lets the
// scenes' heavy bodies slide off each other under their own weight).
dSurfaceParameters qk_ContactSurface(const vn_Object* a, const vn_Object* b);
// The ODE handlers of this process: ODE's messages go to the log (installed once with the library).
void qk_InstallPhysicsHandlers();
// The world of a scene (null without one).
vn_PhysicsWorld* qk_PhysicsWorld(CSceneMgr* scene);
