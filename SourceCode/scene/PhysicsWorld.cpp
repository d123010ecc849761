// PhysicsWorld.cpp - the scene's ODE world: creation, the clocked step, the near callback that
// turns contacts into contact joints and hit events, destruction deferred to a step's end, and
// shutdown; the scene manager's physics entry points.
#include "scene/PhysicsWorld.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/Utility.h"
#include "scene/Handles.h"
#include "scene/ObjectEvents.h"
#include "scene/Objects.h"
#include "scene/ParticleSystem.h"
#include "scene/PhysicsClass.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "win32/Time.h"

namespace
{
// Runs the ODE simulation for a scene, from opening the library to tearing the world down.
// StepClock gathers scene time and hands it to Step, which splits it into substeps; each substep
// collects pairs, turns them into contact joints and hit events, advances the world and drops the
// joints. Hit handlers run in the middle of this, so releases, restarts and shutdowns requested
// while m_stepping is set are queued and carried out when the step ends. The scene manager's
// functions at the end forward to this world and build the objects' geometries.
void LogOdeText(const char* what, int code, const char* format, va_list ap)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format ? format : "", ap);
    vn_LogMessage("ODE %s %d: %s", what, code, text);
}

void OdeError(int code, const char* format, va_list ap)
{
    LogOdeText("error", code, format, ap);
}
void OdeDebug(int code, const char* format, va_list ap)
{
    LogOdeText("check", code, format, ap);
}
void OdeMessage(int code, const char* format, va_list ap)
{
    LogOdeText("message", code, format, ap);
}

// Unset, empty and "0" mean off; any other text, even "false", means on.
bool EnvOn(const char* name)
{
    const char* text = std::getenv(name);
    return text && *text && std::strcmp(text, "0") != 0;
}

// The object of a geometry when it is still live (not deleted, nor queued for deletion).
vn_Object* LiveObjectOf(dGeomID geom)
{
    // ReleaseGeom clears this pointer during a step, so pairs already collected with a released
    // geometry find no object here.
    vn_Object* object = static_cast<vn_Object*>(dGeomGetData(geom));
    if (!object || qk_ObjectFromHandle(object->serial) != object) return nullptr;
    return object;
}

// Reads the serial through the pointer, so the record must still exist; the walk guard held by
// Step keeps it during hit handlers.
bool StillLive(vn_Object* object)
{
    return object && qk_ObjectFromHandle(object->serial) == object;
}

// Clamps the mean, not each input: 0.8 and -0.2 give 0.3, while 0.1 and -0.5 give 0. A NaN fails
// the comparison and also gives 0.
double NonNegativeMean(float a, float b)
{
    const double mean = (double(a) + double(b)) * 0.5;
    return mean > 0 ? mean : 0.0;
}
} // namespace

void qk_InstallPhysicsHandlers()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // ODE's handlers are global to the process, hence the single installation.
                       // Its default error and debug handlers end the program; these log and
                       // return.
                       dSetErrorHandler(&OdeError);
                       dSetDebugHandler(&OdeDebug);
                       dSetMessageHandler(&OdeMessage);
                   });
}

dSurfaceParameters qk_ContactSurface(const vn_Object* a, const vn_Object* b)
{
    dSurfaceParameters s{};
    // Without the bounce flag ODE ignores bounce and bounce_vel. The approx1 flag makes mu a
    // friction coefficient scaled by the normal force instead of a fixed force limit.
    s.mode = dContactBounce | dContactApprox1;
    s.mu = NonNegativeMean(a->friction, b->friction);
    s.bounce = NonNegativeMean(a->bounce, b->bounce);
    s.bounce_vel = NonNegativeMean(a->bounceVelocity, b->bounceVelocity);
    return s;
}

vn_PhysicsWorld* qk_PhysicsWorld(CSceneMgr* scene)
{
    return scene ? scene->physics.get() : nullptr;
}

vn_PhysicsWorld::vn_PhysicsWorld(CSceneMgr* owner) : scene(owner)
{
    quickStep = EnvOn("VANTREL_PHYSICS_QUICKSTEP");
    // Contacts raise the hit event through the objects' own event dispatch.
    hitDispatcher = [](vn_Object* target, vn_Object* hitter)
    { target->DispatchEvent(VN_EVENT_HIT, nullptr, hitter, nullptr); };
}

vn_PhysicsWorld::~vn_PhysicsWorld()
{
    // Must come before the world goes: destroying the space also destroys the geometries in it,
    // which would leave the queued handles dangling.
    DestroyDeferred();
    DestroyWorld();
}

bool vn_PhysicsWorld::Init(CSceneMgr* owner)
{
    if (owner) scene = owner;
    // A handler may ask for a restart mid-step. The world is in use then, so the request is only
    // noted, false is returned, and Step restarts it at its end.
    if (m_stepping)
    {
        m_restartPending = true;
        return false;
    }
    Shutdown();
    if (!qk_OpenPhysicsLibrary() || qk_PhysicsGeomClass() < 0)
    {
        vn_LogMessage("InitPhysics: the physics library could not be opened");
        return false;
    }
    qk_InstallPhysicsHandlers();
    world = dWorldCreate();
    space = dHashSpaceCreate(nullptr);
    contactGroup = dJointGroupCreate(0);
    // Must follow the world's creation, since SetGravity does nothing without a world.
    if (scene) SetGravity(scene->Gravity());
    accumulatedMs = 0;
    // Starts the clock at the present, so time before the start is not simulated.
    lastTime = qk_ScenePlayer().SceneClock();
    stepsRun = 0;
    return true;
}

void vn_PhysicsWorld::DestroyWorld()
{
    // Contact joints refer to bodies of the world, so their group goes first.
    if (contactGroup) dJointGroupDestroy(contactGroup);
    if (space) dSpaceDestroy(space);
    if (world) dWorldDestroy(world);
    contactGroup = nullptr;
    space = nullptr;
    world = nullptr;
    contacts.clear();
}

void vn_PhysicsWorld::Shutdown()
{
    if (m_stepping)
    {
        m_shutdownPending = true;
        return;
    }
    DestroyDeferred();
    if (scene) scene->DestroyAllPhysics();
    // Empties the queues again after the objects have dropped their physics, so no queued handle
    // outlives the world.
    DestroyDeferred();
    DestroyWorld();
}

void vn_PhysicsWorld::DestroyDeferred()
{
    std::vector<dGeomID> geoms;
    std::vector<dBodyID> bodies;
    // The queues are emptied before anything is destroyed, so each handle is destroyed once even
    // if this function is entered again.
    geoms.swap(m_deferredGeoms);
    bodies.swap(m_deferredBodies);
    for (dGeomID geom : geoms)
        dGeomDestroy(geom);
    for (dBodyID body : bodies)
        dBodyDestroy(body);
}

void vn_PhysicsWorld::ReleaseGeom(dGeomID geom)
{
    if (!geom) return;
    if (!m_stepping)
    {
        dGeomDestroy(geom);
        return;
    }
    // It stays in the space until the step ends, but no pair finds its object any more.
    dGeomSetData(geom, nullptr);
    // The class data holds a second pointer to the object, used by the colliders, so it is cleared
    // as well.
    if (vn_GeomData* data = qk_GeomData(geom)) data->object = nullptr;
    // Keeps the geometry out of the pairs gathered by the remaining substeps.
    dGeomDisable(geom);
    // A second release in the same step must not queue it twice, or it would be destroyed twice.
    if (std::find(m_deferredGeoms.begin(), m_deferredGeoms.end(), geom) == m_deferredGeoms.end())
        m_deferredGeoms.push_back(geom);
}

void vn_PhysicsWorld::ReleaseBody(dBodyID body)
{
    if (!body) return;
    if (!m_stepping)
    {
        dBodyDestroy(body);
        return;
    }
    // The body stays in the world and goes on being simulated until the step ends, but no longer
    // leads to its object.
    dBodySetData(body, nullptr);
    if (std::find(m_deferredBodies.begin(), m_deferredBodies.end(), body) == m_deferredBodies.end())
        m_deferredBodies.push_back(body);
}

void vn_PhysicsWorld::EnsureContacts()
{
    // The buffer holds 1 to 64 contacts, 8 without a scene, and only grows: a limit of 100 gives
    // 64.
    const int wanted = scene ? std::clamp(scene->maxContacts, 1, 64) : 8;
    if (contacts.size() < size_t(wanted)) contacts.resize(size_t(wanted));
}

void vn_PhysicsWorld::NearCallback(void* data, dGeomID g1, dGeomID g2)
{
    // Only records the pair. ODE locks the space while it walks it, and a hit handler run from
    // here could change that space.
    static_cast<vn_PhysicsWorld*>(data)->m_pairs.emplace_back(g1, g2);
}

void vn_PhysicsWorld::Collide(dGeomID g1, dGeomID g2)
{
    EnsureContacts();
    vn_Object* a = LiveObjectOf(g1);
    vn_Object* b = LiveObjectOf(g2);
    // Every contact takes its surface from both objects: a pair without both has none.
    if (!a || !b) return;
    // Compares serials, with 0 meaning none. One side naming the other is enough to suppress both
    // contacts and events.
    if ((a->ignoreContactsWith && a->ignoreContactsWith == b->serial) ||
        (b->ignoreContactsWith && b->ignoreContactsWith == a->serial))
        return;
    // Taken from the current limit, as the buffer may be larger after an earlier, higher setting.
    const int room = std::clamp(scene ? scene->maxContacts : 8, 1, int(contacts.size()));
    // The stride is that of dContact because ODE fills only the geom member inside each larger
    // record.
    const int n = dCollide(g1, g2, room, &contacts[0].geom, int(sizeof(dContact)));
    for (int i = 0; i < n; ++i)
    {
        dContact& c = contacts[size_t(i)];
        c.surface = qk_ContactSurface(a, b);
        // The contact's own geometries: a collider may have exchanged them, and the normal
        // follows the contact's order.
        dBodyID b1 = c.geom.g1 ? dGeomGetBody(c.geom.g1) : nullptr;
        dBodyID b2 = c.geom.g2 ? dGeomGetBody(c.geom.g2) : nullptr;
        // Two geometries without bodies cannot move each other, so no joint is made.
        if (!b1 && !b2) continue;
        dJointID joint = dJointCreateContact(world, contactGroup, &c);
        dJointAttach(joint, b1, b2);
    }
    if (n <= 0 || !(a->body || b->body) || !hitDispatcher) return;
    // Ordering the serials makes (7, 3) and (3, 7) the same entry. The list is cleared once per
    // Step, so a pair touching through several substeps raises its events once.
    const std::pair<uint64_t, uint64_t> pair(std::min(a->serial, b->serial), std::max(a->serial, b->serial));
    if (std::find(m_hitPairs.begin(), m_hitPairs.end(), pair) != m_hitPairs.end()) return;
    m_hitPairs.push_back(pair);
    hitDispatcher(a, b);
    // The handler may have deleted B (the record waits for the step's walk to end, but the object
    // is gone for everyone else): no event for it then.
    if (StillLive(b)) hitDispatcher(b, a);
}

// Rounds up, so no part exceeds the substep length: with 10 ms substeps, 25 ms gives (25 + 9) / 10
// = 3 parts. Zero still gives one.
int vn_PhysicsWorld::SubstepsOf(uint32_t milliseconds)
{
    return std::max<int>(1, int((milliseconds + kPhysicsSubstepMs - 1) / kPhysicsSubstepMs));
}

void vn_PhysicsWorld::StepPart(dReal seconds)
{
    m_pairs.clear();
    dSpaceCollide(space, this, &vn_PhysicsWorld::NearCallback);
    // Each pair as (lower serial, higher serial), in serial order; a pair without both objects
    // makes no contact and goes last.
    auto serialOf = [](dGeomID geom)
    {
        const vn_Object* object = LiveObjectOf(geom);
        return object ? object->serial : UINT64_MAX;
    };
    struct Keyed
    {
        uint64_t first, second;
        dGeomID g1, g2;
    };
    std::vector<Keyed> pairs;
    pairs.reserve(m_pairs.size());
    for (const auto& [g1, g2] : m_pairs)
    {
        // Geometries are exchanged together with their serials: 9 and 4 are stored as 4, 9, g2,
        // g1.
        const uint64_t s1 = serialOf(g1), s2 = serialOf(g2);
        if (s1 <= s2)
            pairs.push_back({s1, s2, g1, g2});
        else
            pairs.push_back({s2, s1, g2, g1});
    }
    // The order in which the hash space reports pairs is no fixed rule; sorting by serial makes
    // the order of joints and hit events follow the objects instead.
    std::sort(pairs.begin(), pairs.end(),
              [](const Keyed& x, const Keyed& y)
              { return x.first != y.first ? x.first < y.first : x.second < y.second; });
    for (const Keyed& pair : pairs)
    {
        Collide(pair.g1, pair.g2);
        // A hit handler asked for the world's end: nothing more of it runs.
        if (m_shutdownPending || m_restartPending || !world) break;
    }
    // With an end or restart requested the world is not advanced, but the contact joints are still
    // dropped below.
    if (!(m_shutdownPending || m_restartPending))
    {
        if (quickStep)
        {
            // The quick solver is iterative, so its iteration count trades accuracy for speed.
            dWorldSetQuickStepNumIterations(world, quickStepIterations);
            dWorldQuickStep(world, seconds);
        }
        else
            dWorldStep(world, seconds);
    }
    // Contact joints last one substep; left in place, they would add to the next substep's
    // contacts.
    if (contactGroup) dJointGroupEmpty(contactGroup);
}

void vn_PhysicsWorld::Step(float milliseconds)
{
    if (!world || !space || m_stepping) return;
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(milliseconds > 0)) return;
    DestroyDeferred();
    {
        // Objects deleted by hit handlers must keep their records while pairs still point at them.
        // Stepping is switched off before this guard ends, so anything released as it ends is
        // destroyed at once.
        CSceneMgr::WalkGuard walk(scene);
        m_stepping = true;
        m_hitPairs.clear();
        // Drops the fraction: 33.9 ms is simulated as 33.
        const uint32_t ms = uint32_t(milliseconds);
        const int parts = SubstepsOf(ms);
        const dReal seconds = dReal(ms) * kPhysicsSecondsPerMs;
        for (int part = 0; part < parts && !m_shutdownPending && !m_restartPending; ++part)
            StepPart(seconds / parts);
        m_stepping = false;
    }
    DestroyDeferred();
    ++stepsRun;
    if (m_shutdownPending || m_restartPending)
    {
        // The flags are copied and cleared before the teardown. A restart wins when both were
        // requested, and the geometries must be rebuilt because Shutdown removed them.
        const bool restart = m_restartPending;
        m_shutdownPending = m_restartPending = false;
        Shutdown();
        if (restart && scene && Init(scene)) scene->CreatePhysicsObjects();
    }
}

bool vn_PhysicsWorld::StepClock()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    const uint32_t now = player.SceneClock();
    if (player.Paused() || player.PlayState() != VN_PLAY_RUNNING)
    {
        // Moving the reference time along keeps the pause out of the simulation; time gathered
        // earlier is kept.
        lastTime = now;
        return false;
    }
    // A scene clock that went back (a scene started again) gathers nothing.
    const int32_t passed = int32_t(now - lastTime);
    // The signed difference survives a wrap of the 32-bit clock: from 0xFFFFFFFB to 5 is 10 ms.
    if (passed > 0) accumulatedMs += uint32_t(passed);
    lastTime = now;
    // Time at or below the threshold is carried over to later calls.
    if (accumulatedMs <= kPhysicsStepThresholdMs) return false;
    // After a long stall the excess is dropped, so one call never simulates more than the cap.
    accumulatedMs = std::min(accumulatedMs, kPhysicsStepCapMs);
    if (player.FrameStep() == 0 || !scene || !scene->PhysicsEnabled() || !space || !world || m_stepping)
        return false;
    const uint32_t started = timeGetTime();
    Step(float(accumulatedMs));
    accumulatedMs = 0;
    // Read again after the step, so scene time that passed while stepping is not gathered as a new
    // backlog.
    lastTime = player.SceneClock();
    lastStepMs = int(timeGetTime() - started);
    return true;
}

// ---- The rest of the interface, on the object operations.

void vn_PhysicsWorld::DestroyPhysics(vn_Object* object)
{
    if (object) object->DestroyPhysics();
}

bool vn_PhysicsWorld::CreateBody(vn_Object* object)
{
    return object && object->CreatePhysicsBody();
}

bool vn_PhysicsWorld::SetMass(vn_Object* object, float mass)
{
    if (!object || !object->body || !object->geom) return false;
    dMass m;
    if (!object->SetPhysicsMass(&m, 1.0f, false)) return false;
    // The shape's own mass must be positive too, because the adjustment divides by it: going from
    // 8 to 2 scales the inertia by 0.25.
    if (!(mass > 0) || !std::isfinite(mass) || !(m.mass > 0))
    {
        vn_LogMessage("SetMass: bad mass %g for \"%s\", kept", double(mass), object->Name());
        return false;
    }
    dMassAdjust(&m, mass);
    dBodySetMass(object->body, &m);
    return true;
}

bool vn_PhysicsWorld::CreateGeometry(vn_Object* object)
{
    return object && object->CreatePhysicsGeom(nullptr, nullptr, false);
}

bool vn_PhysicsWorld::CreateJoint(vn_Object* joint)
{
    return joint && joint->UpdateJoint();
}

bool vn_PhysicsWorld::AddForce(vn_Object* object, const D3DXVECTOR3& force, bool relative)
{
    if (!object || !object->body) return false;
    // One non-finite force would spread into the body's velocity and position.
    if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) return false;
    // Relative forces are in the body's own axes, the others in world axes. ODE clears forces
    // after each world step, so a force added before Step acts in its first substep only.
    if (relative)
        dBodyAddRelForce(object->body, force.x, force.y, force.z);
    else
        dBodyAddForce(object->body, force.x, force.y, force.z);
    return true;
}

vn_Object* vn_PhysicsWorld::FindCollidingObject(vn_Object* object, bool)
{
    if (!scene || !object) return nullptr;
    // The moving object's shape decides; the sphere is not tested. The collision list first, then
    // the ground list without the mover fields the caller set.
    const D3DXVECTOR3 centre = (object->boxMin + object->boxMax) * 0.5f;
    bool hit = false;
    // Needs both the result and the hit flag; the object struck is read back by handle, as its hit
    // handler may have deleted it.
    if (scene->FindCollidingObject(centre, object->radius, &hit, nullptr, nullptr, false, object) && hit)
        return qk_ObjectFromHandle(scene->lastCollidingObject);
    // A hit handler may have deleted the moving object during the first search.
    if (!qk_IsLiveObject(object)) return nullptr;
    const uint64_t mover = scene->collisionMover;
    const uint8_t movingOnly = scene->collisionMovingOnly;
    scene->collisionMover = 0;
    scene->collisionMovingOnly = 0;
    hit = false;
    const bool found =
        scene->FindCollidingObject(centre, object->radius, &hit, nullptr, nullptr, true, object);
    // Restored for the caller, whose own search may still rely on them.
    scene->collisionMover = mover;
    scene->collisionMovingOnly = movingOnly;
    return found && hit ? qk_ObjectFromHandle(scene->lastCollidingObject) : nullptr;
}

bool vn_PhysicsWorld::GetGroundElevation(const D3DXVECTOR3& point, float* elevation, vn_Object** ground)
{
    return scene && scene->GetGroundElevation(point, elevation, ground);
}

float vn_PhysicsWorld::GetBodySpeed(vn_Object* object)
{
    if (!object || !object->body) return 0.0f;
    const dReal* v = dBodyGetLinearVel(object->body);
    return float(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
}

bool vn_PhysicsWorld::CollideObjects(vn_Object* a, vn_Object* b)
{
    return scene && scene->CollideObjects(a, b) == 1;
}

void vn_PhysicsWorld::UpdatePhysicsGeomPose(vn_Object* object)
{
    if (object) object->UpdatePhysicsGeomPose(nullptr);
}

void vn_PhysicsWorld::ResetEmitter(vn_Object* emitter)
{
    if (vn_ParticleSystem* state = qk_ParticleSystem(emitter))
    {
        // An emitter in use is only marked for rebuilding; its state is cleared at once when idle.
        if (state->Busy())
            state->rebuildPending = true;
        else
            state->Clear();
    }
}

// ---- The scene manager's entry points

void vn_PhysicsWorld::SetGravity(const D3DXVECTOR3& gravity)
{
    // The scene stores gravity with the opposite sign to ODE: (0, 0, 9.81) becomes a pull of -9.81
    // along z.
    if (world) dWorldSetGravity(world, -gravity.x, -gravity.y, -gravity.z);
}

void CSceneMgr::SetGravity(const D3DXVECTOR3& gravity)
{
    // Kept even without a world, as Init reads it when one is created.
    m_gravity = gravity;
    if (physics) physics->SetGravity(gravity);
}

bool CSceneMgr::InitPhysics()
{
    // The wrapper is kept across restarts, so its solver choice and hit dispatcher persist; Init
    // replaces only the ODE world.
    if (!physics) physics = std::make_unique<vn_PhysicsWorld>(this);
    return physics->Init(this);
}

void CSceneMgr::CreatePhysicsObjects(std::vector<vn_Object*>* list)
{
    std::vector<vn_Object*>& entries = list ? *list : objects;
    // Walks by index and rereads the size, so a list that grows during creation does not
    // invalidate the loop.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        vn_Object* object = entries[i];
        if (!object) continue;
        if ((object->flags & (VN_OF_COLLISION | VN_OF_GROUND)) && object->HasStore() &&
            object->vertexCount > 0)
        {
            // Callers of the creation leave no geometry behind: a second start replaces it.
            object->DestroyPhysics();
            object->CreatePhysicsGeom(nullptr, nullptr, false);
        }
        if (object->kind == VN_OBJ_JOINT) object->UpdateJoint();
        // Children of an object awaiting a rebuild are passed over.
        if (!(object->flags & VN_OF_REBUILD_REQUEST) && !object->children.empty())
            CreatePhysicsObjects(&object->children);
    }
}

bool CSceneMgr::StepPhysics()
{
    return physics && physics->StepClock();
}

void CSceneMgr::ShutdownPhysics()
{
    if (physics) physics->Shutdown();
}

void CSceneMgr::DestroyDeferredPhysics()
{
    if (physics) physics->DestroyDeferred();
}
