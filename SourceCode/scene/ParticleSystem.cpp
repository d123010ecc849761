// ParticleSystem.cpp - an emitter's particles: the ballistic path in closed form, the pushes of the
// scene's Current and Gravity objects, kill elevation and ages, trails, collisions (released
// particles become scene objects that physics pushes), emission by rate and loop, and drawing.
#include "scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstring>
#include <vector>

#include "d3d9/D3D9Layer.h"
#include "foundation/FramePhases.h"
#include "foundation/Kinds.h"
#include "foundation/Utility.h"
#include "scene/DrawContext.h"
#include "scene/Handles.h"
#include "scene/KindTable.h"
#include "scene/Materials.h"
#include "scene/ObjectDraw.h"
#include "scene/ObjectEvents.h"
#include "scene/ObjectPhysics.h"
#include "scene/PhysicsWorld.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "scene/Views.h"
#include "win32/CRuntime.h"

namespace
{
// A Gravity object pulls no particle this close to its point.
constexpr float kNearestPull = 1e-6f;

// Age over life in 0..; a particle without an age limit stays at the start of its curves.
float LifeFraction(uint32_t age, int32_t life)
{
    // An age past the life gives more than 1, so curves must cope with that. A life of 2000 at age
    // 500 gives 0.25.
    return life > 0 ? float(age) / float(life) : 0.0f;
}

// Both ends can be reached: crt_rand's 0 gives 0 and its 32767 gives exactly 1. The sequence
// follows the seed that Emit sets.
float Random01()
{
    return float(crt_rand()) * (1.0f / 32767.0f);
}

// Marks the state busy for the length of a call; a rebuild asked for meanwhile runs at its end.
class BusyScope
{
public:
    // A counter rather than a flag, so that nested calls on the same emitter stay marked until the
    // outermost one ends.
    explicit BusyScope(int& counter) : m_counter(counter) { ++m_counter; }
    ~BusyScope() { --m_counter; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    // Refers to the system's own count, so the system must outlive the scope.
    int& m_counter;
};

// After Update or Draw: the rebuild that waited for them, unless the emitter went meanwhile.
void RunPendingRebuild(vn_Object* emitter, uint64_t serial)
{
    // The emitter pointer may dangle by now, so it is only compared with what the serial finds and
    // not dereferenced before that.
    if (qk_ObjectFromHandle(serial) != emitter) return;
    vn_ParticleSystem* state = qk_ParticleSystem(emitter);
    // A call nested in another Update or Draw leaves the work to the outer one, which finds the
    // mark still set.
    if (!state || !state->rebuildPending || state->Busy()) return;
    // Cleared before the rebuild, so a request that comes up during it is kept rather than wiped.
    state->rebuildPending = false;
    emitter->RebuildGeometry(-1, true, 1.0f);
}
} // namespace

// Gives null for a null object, a kind without the emitter trait, or kind data of another type;
// callers take null to mean there are no particles to handle.
vn_ParticleSystem* qk_ParticleSystem(vn_Object* object)
{
    if (!object || !qk_KindHas(object->kind, VN_KT_EMITTER)) return nullptr;
    return dynamic_cast<vn_ParticleSystem*>(object->kindData.get());
}

vn_ParticleSystem::vn_ParticleSystem(CSceneMgr* owner) : scene(owner)
{
    // Only a starting value: each Update that reaches its end replaces it with one drawn from the
    // sequence Emit used.
    seed = int32_t(std::time(nullptr));
    D3DXMatrixIdentity(&emitterMatrix);
}

vn_ParticleSystem::~vn_ParticleSystem()
{
    Clear();
}

// The particle owns its released object, and this is where that ownership ends. A second call for
// the same particle does nothing.
void vn_ParticleSystem::DestroyReleased(vn_Particle& p)
{
    if (!p.released) return;
    // The object's geometry and body leave the space at once; while a step runs their destruction
    // waits for its end.
    vn_Object* object = p.released;
    // Detached before Destroy, so nothing that runs during the destruction can reach the object
    // through the particle.
    p.released = nullptr;
    object->Destroy();
    delete object;
}

// Released objects go first because the list holds plain pointers and would lose them. With
// lastUpdate at 0 the next Update only starts the clock, and emission follows from the one after.
void vn_ParticleSystem::Clear()
{
    for (vn_Particle& p : live)
        DestroyReleased(p);
    live.clear();
    live.shrink_to_fit();
    liveCount = 0;
    ReleaseBuffers();
    lastUpdate = 0;
    loopPosition = 0;
    loopsDone = 0;
}

// The particles stay. Without a buffer the next point pass also decides perVertexColour afresh,
// since that choice is held for as long as a buffer exists.
void vn_ParticleSystem::ReleaseBuffers()
{
    VN_SAFE_RELEASE(vertexBuffer);
    vertexCapacity = 0;
}

// With a source it makes a trail copy that stays where the source stood; without one, a blank
// particle for Emit to fill. The returned pointer holds only until the list next grows or shrinks.
vn_Particle* vn_ParticleSystem::NewParticle(const vn_Particle* source)
{
    // The source may be an element of the list: copied before the list grows.
    vn_Particle p = source ? *source : vn_Particle{};
    if (source)
    {
        p.trailing = 1;
        p.collided = 0;
        // A copy must not share the source's object, or both particles would delete it.
        p.released = nullptr;
        p.push = 0.0f;
    }
    p.dead = 0;
    // A trail copy starts its own age here, so trailTime counts from the drop and not from the
    // source's birth.
    p.birth = qk_ScenePlayer().SceneClock();
    live.push_back(p);
    // liveCount mirrors the list's size and has to follow every change of it, as the emission and
    // trail limits read it.
    liveCount = live.size();
    return &live.back();
}

// Objects are destroyed in a pass of their own, because remove_if overwrites dead elements and
// their pointers would be lost. The order of the survivors is kept, so the list still runs from
// oldest to newest.
void vn_ParticleSystem::RemoveDead()
{
    for (vn_Particle& p : live)
        if (p.dead) DestroyReleased(p);
    live.erase(std::remove_if(live.begin(), live.end(), [](const vn_Particle& p) { return p.dead != 0; }),
               live.end());
    liveCount = live.size();
}

// The position is worked out anew from start, initialVelocity and the seconds since birth, not
// added up frame by frame. Forces therefore can't act on the position; they shift start, and the
// whole path moves with it.
void vn_ParticleSystem::Move(size_t index, float t)
{
    if (leaveTrails && liveCount < maxParticles && live[index].trailTravel >= trailDistance)
    {
        // Done before the move, so the copy marks the place reached last time. The list may
        // reallocate here, which is why the reference to the particle is taken only afterwards.
        NewParticle(&live[index]);
        // Set to zero rather than reduced by trailDistance, so one call drops at most one copy:
        // with a distance of 5 and a travel of 12, one copy is left and the other 7 are forgotten.
        live[index].trailTravel = 0.0f;
    }
    // Plain float arithmetic: this runs for every particle of every frame.
    vn_Particle& p = live[index];
    const float bx = p.position.x, by = p.position.y, bz = p.position.z;
    const D3DXVECTOR3& w = p.initialVelocity;
    // With start z 0, initial z speed 10, gravity -10 and t = 1, z becomes 0 + 10 - 5 = 5 and the
    // z speed below becomes 0.
    float x = p.start.x + w.x * t, y = p.start.y + w.y * t,
          z = p.start.z + w.z * t + t * t * (gravity * 0.5f);
    p.position = D3DXVECTOR3(x, y, z);
    // Only z changes with time; x and y keep the values given at emission. Pushes by forces don't
    // show in the velocity.
    p.velocity.z = t * gravity + w.z;
    if (leaveTrails)
        p.trailTravel += std::sqrt((x - bx) * (x - bx) + (y - by) * (y - by) + (z - bz) * (z - bz));
    // Each force is measured from the position just computed while its push goes into this
    // separate sum, so no force sees another's effect. The sum becomes visible at the next Move.
    float sx = p.start.x, sy = p.start.y, sz = p.start.z;
    for (const vn_ForceSample& f : m_forces)
    {
        const float ox = x - f.point.x, oy = y - f.point.y, oz = z - f.point.z;
        if (f.current)
        {
            if (f.uniform)
            {
                // No range and no elevation limit: the same push for every particle.
                sx += f.push.x;
                sy += f.push.y;
                sz += f.push.z;
                continue;
            }
            float strength = f.strength;
            if (f.range != 0.0f)
            {
                const float d = std::sqrt(ox * ox + oy * oy + oz * oz);
                if (d > f.range) continue;
                // The push fades linearly to nothing at the edge: range 10 and distance 2.5 leave
                // 0.75 of the strength.
                if (f.falloff) strength *= 1.0f - d / f.range;
            }
            if (f.limit == 1 || f.limit == 2)
            {
                // The distance from the current's point along its flow. Limit 1 spares particles
                // below the elevation, limit 2 those above it; any other value sets no limit.
                const float signedDistance =
                    ox * f.unitDirection.x + oy * f.unitDirection.y + oz * f.unitDirection.z;
                if ((f.limit == 1 && signedDistance < f.elevation) ||
                    (f.limit == 2 && signedDistance > f.elevation))
                    continue;
            }
            // The push is a shift per call, not per second, so it doesn't depend on the frame's
            // length. The direction is not normalized, so a scaled Current object pushes harder or
            // weaker.
            const float k = strength * 0.000001f;
            sx += f.direction.x * k;
            sy += f.direction.y * k;
            sz += f.direction.z * k;
        }
        else
        {
            const float d = std::sqrt(ox * ox + oy * oy + oz * oz);
            // Written as a negation so that a NaN distance is skipped too.
            if (!(d >= kNearestPull)) continue;
            // Inverse square, with the last division turning the offset into a unit direction.
            // Parameters 10 and 20 give strength -200; at distance 10, k is -0.0002, and an offset
            // of 10 moves start by 0.002 towards the point.
            const float k = f.strength / (d * d) * 0.001f / d;
            sx += ox * k;
            sy += oy * k;
            sz += oz * k;
        }
    }
    p.start = D3DXVECTOR3(sx, sy, sz);
    // The kill plane is horizontal: its signed distance is the height above it.
    if (killAtElevation && z - killElevation <= 0.0f) p.dead = 1;
}

// Reads every force object once per Update into plain values, so Move doesn't have to query
// objects for each particle. With both kinds ignored the list stays empty and Move's loop costs
// nothing.
void vn_ParticleSystem::SampleForces()
{
    m_forces.clear();
    if ((ignoreCurrents && ignoreGravity) || !scene) return;
    for (vn_Object* f : *scene->ForceList())
    {
        // Hiding a force object switches its effect off.
        if (!f || !(f->flags & VN_OF_VISIBLE)) continue;
        vn_ForceSample sample;
        f->GetPivotPoint(&sample.point, 0, true);
        if (f->kind == VN_OBJ_CURRENT && !ignoreCurrents)
        {
            D3DXMATRIX m = f->local;
            if (f->animMatrix) D3DXMatrixMultiply(&m, &m, f->animMatrix.get());
            const D3DXVECTOR3 z(0, 0, 1);
            // The object's own z axis is the flow. Transformed as a normal it takes rotation and
            // scale but no translation; the unit form beside it serves only the elevation test.
            D3DXVec3TransformNormal(&sample.direction, &z, &m);
            D3DXVec3Normalize(&sample.unitDirection, &sample.direction);
            sample.current = true;
            sample.strength = qk_ObjectParamFloat(f, 2) * 100.0f;
            sample.range = qk_ObjectParamFloat(f, 3);
            sample.falloff = qk_ObjectParamInt(f, 4) != 0;
            sample.limit = qk_ObjectParamInt(f, 5);
            sample.elevation = qk_ObjectParamFloat(f, 6);
            // Neither the distance nor the height matters in this case, so one push can be
            // computed for all particles.
            sample.uniform = sample.range == 0.0f && sample.limit != 1 && sample.limit != 2;
            // The per-particle push of a uniform current, as Move would compute it.
            const float k = sample.strength * 0.000001f;
            sample.push = D3DXVECTOR3(sample.direction.x * k, sample.direction.y * k, sample.direction.z * k);
        }
        else if (f->kind == VN_OBJ_GRAVITY && !ignoreGravity)
            sample.strength = -qk_ObjectParamFloat(f, 1) * qk_ObjectParamFloat(f, 2);
        else
            continue;
        // Only kinds that are not ignored get here; everything else in the list has left through
        // the continue above.
        m_forces.push_back(sample);
    }
}

// Tests a sphere around the particle against the scene, then sends the hit event either to the
// template or, when particles are released, to the new copy. Update calls it only for particles
// that have not collided yet.
void vn_ParticleSystem::Collide(vn_Particle& p, vn_Object* templObject, uint32_t now)
{
    float radius = templObject->radius;
    // A sphere volume's z scale stands for its whole scale here.
    if (templObject->collisionShape == VN_SHAPE_SPHERE && templObject->collisionVolume)
        radius *= templObject->collisionVolume->scale.z;
    // The second search runs only when the first returns no object, and it writes to the same
    // flag.
    bool hit = false;
    if (!scene->FindCollidingObject(p.position, radius, &hit, nullptr, nullptr, false, nullptr))
        scene->FindCollidingObject(p.position, radius, &hit, nullptr, nullptr, true, nullptr);
    if (!hit || !qk_IsLiveObject(templObject)) return;
    // Update checks this mark, so a particle reports one hit even if it stays in contact.
    p.collided = 1;
    vn_Object* target = templObject;
    if (releaseOnCollision)
    {
        // Restarts the age, so releasedTime counts from the collision. The push is only stored
        // here; Draw applies it.
        p.birth = now;
        p.push = physicsPush;
        vn_Object* copy = vn_Object::ConstructCopy(templObject, false);
        if (copy)
        {
            // The copy must show even when the template itself is hidden.
            copy->flags |= VN_OF_VISIBLE;
            copy->MakeUniqueName(false);
            // The fourth row of the matrix is the translation. It is set before RebuildGeometry so
            // that the geometry is built at the particle's place.
            copy->local._41 = p.position.x;
            copy->local._42 = p.position.y;
            copy->local._43 = p.position.z;
            copy->RebuildGeometry(-1, true, 1.0f);
            // From here on the particle owns the copy. Move and the drawing passes skip the
            // particle, and Draw draws the copy instead.
            p.released = copy;
            target = copy;
        }
    }
    target->DispatchEvent(VN_EVENT_HIT, nullptr, qk_ObjectFromHandle(scene->lastCollidingObject), nullptr);
}

// Turns the time since lastUpdate into a whole number of new particles. lastUpdate moves only when
// some are due, so short frames add up: at 20 per second and 16 ms frames the products are 0.32,
// 0.64, 0.96 and 1.28, and the fourth frame emits one.
void vn_ParticleSystem::Emit(vn_Object* e, uint32_t now, uint32_t frameStep)
{
    // The clock keeps pace while the emitter is hidden or has used up its loops, so its return
    // doesn't release everything missed at once.
    if (!(e->flags & VN_OF_VISIBLE) || (repeats != 0 && loopsDone >= repeats))
    {
        lastUpdate = now;
        return;
    }
    double rate = double(emitPerSec) * 0.001;
    // The curve scales the rate by the position in the loop; without a loop length it is read at
    // its start.
    if (emitCurve)
        rate *= double(emitCurve->Evaluate(LifeFraction(uint32_t(loopPosition), loopLength), 1.0f));
    // The generator is shared, so it is seeded anew for each emission. The speeds, offsets and
    // directions of this frame then depend on the seed alone.
    crt_srand(uint32_t(seed));
    int64_t n = int64_t(rate * double(now - lastUpdate));
    if (n < 0) n = 0;
    // With nothing alive, a slow emitter at the start of its loop emits one particle at once; at 1
    // per second the viewer would otherwise wait a full second for the first.
    if (liveCount == 0)
    {
        if (n > 0)
            lastUpdate = now;
        else if (emitPerSec < 20 && loopPosition == 0)
        {
            n = 1;
            lastUpdate = now;
        }
    }
    else if (n > 0)
        lastUpdate = now;
    loopPosition += int32_t(frameStep);
    // A loop rather than a single test, as one frame may span several rounds: length 1000,
    // position 900 and step 2300 give 3 finished rounds and position 200. With length 0 no round
    // is ever counted, so repeats has no effect.
    while (loopLength != 0 && loopPosition >= loopLength)
    {
        ++loopsDone;
        loopPosition -= loopLength;
    }
    // Particles beyond the limit are dropped, not put off: lastUpdate has already moved on.
    const size_t most = std::min<size_t>(maxParticles, kMostParticles);
    for (int64_t i = 0; i < n && liveCount < most; ++i)
    {
        vn_Particle& p = *NewParticle(nullptr);
        p.birth = now;
        float s = speed;
        // Minimum 2, speed 6 and a random 0.25 give 3. A minimum at or above the speed is used as
        // it is.
        if (randomizeSpeed) s = minSpeed < speed ? minSpeed + Random01() * (speed - minSpeed) : minSpeed;
        D3DXVECTOR3 offset(0, 0, 0), velocity(0, 0, s);
        if (kind == VN_OBJ_PLANE_PARTICLES)
        {
            // Spreads the starts over a rectangle centred on the emitter: length 10 gives offsets
            // from -5 to 5. The flight goes down the emitter's own z axis.
            offset.x = Random01() * length - length * 0.5f;
            offset.y = Random01() * width - width * 0.5f;
            velocity = D3DXVECTOR3(0, 0, -s);
        }
        else if (kind == VN_OBJ_PARTICLE_SYSTEM)
        {
            // A tilt of up to spread radians away from z, then a full random turn about z, gives a
            // unit direction within a cone.
            const float tilt = Random01() * spread;
            const float turn = Random01() * 6.2831855f;
            D3DXMATRIX ry, rz, r;
            D3DXMatrixRotationY(&ry, tilt);
            D3DXMatrixRotationZ(&rz, turn);
            D3DXMatrixMultiply(&r, &ry, &rz);
            const D3DXVECTOR3 up(0, 0, 1);
            D3DXVec3TransformNormal(&velocity, &up, &r);
            velocity.z *= s;
        }
        // The start takes the emitter's translation, the velocity only its rotation and scale.
        // Both are in scene space from then on, so a later move of the emitter doesn't drag along
        // particles already out.
        D3DXVec3TransformCoord(&p.start, &offset, &emitterMatrix);
        D3DXVec3TransformNormal(&p.initialVelocity, &velocity, &emitterMatrix);
        p.position = p.start;
        p.velocity = p.initialVelocity;
    }
}

// Moves and ages what is alive, removes the dead and only then emits, so removals make room under
// the limit and new particles first move in the next call.
bool vn_ParticleSystem::Update(vn_Object* e)
{
    if (!e || !scene) return true;
    const uint64_t serial = e->serial;
    {
        // Deletions asked for meanwhile wait for the walk's end, after the busy mark is gone (the
        // emitter, and this state with it, may be among them).
        CSceneMgr::WalkGuard walk(scene);
        BusyScope busy(m_busy);
        emitter = e;
        vn_ScenePlayer& player = qk_ScenePlayer();
        const uint32_t now = player.SceneClock();
        const uint32_t frameStep = player.FrameStep();
        // 1. Distance culling stops the clock.
        const vn_View& view = scene->View(-1);
        // The pivot is worked out only when culling could matter: a far distance within the view's
        // depth range, or a near distance in use.
        if (view.DistanceCull && e->farDistance != 0.0f &&
            (e->farDistance < view.frustum.depthRangeSquared || e->nearDistance != 0.0f))
        {
            D3DXVECTOR3 pivot;
            e->GetPivotPoint(&pivot, 5, false);
            const D3DXVECTOR3 d = pivot - view.Eye;
            // Compared without a root, so farDistance and nearDistance act as squared distances:
            // 100 units is held as 10000.
            const float d2 = D3DXVec3LengthSq(&d);
            if (d2 >= e->farDistance || d2 < e->nearDistance)
            {
                // Makes the first Update back in range only restart the emission clock, so no
                // burst follows. Births stay untouched, and ages are still measured from them.
                lastUpdate = 0;
                return true;
            }
        }
        // 2.
        if (lastUpdate == 0)
        {
            lastUpdate = now;
            return true;
        }
        // 3.
        emitterMatrix = e->local;
        // The finished matrix is what Emit places new particles with, so it must be complete
        // before emission.
        e->AppendAnimatedTransforms(&emitterMatrix, nullptr);
        const D3DXVECTOR3 origin(0, 0, 0);
        D3DXVec3TransformCoord(&emitterPosition, &origin, &emitterMatrix);
        killPlane = D3DXPLANE(0, 0, 1, -killElevation);
        SampleForces();
        // 4. Every live particle, newest first (trail copies join as the newest and wait a frame).
        vn_Object* templObject = e->GetChild(0);
        const bool collisions =
            templObject && templObject->radius != 0.0f && (testCollision || releaseOnCollision);
        bool anyDead = false;
        // Walks by index, since a trail copy may reallocate the list under an iterator. Copies
        // land behind the index and removal waits until the walk is over, so no element is skipped
        // or visited twice.
        for (size_t i = live.size(); i-- > 0;)
        {
            // Trail copies stand still, and released particles belong to physics. The clock is in
            // milliseconds, Move wants seconds.
            if (!live[i].trailing && !live[i].released) Move(i, float(now - live[i].birth) * 0.001f);
            // Taken after Move, which may have moved the list in memory.
            vn_Particle& p = live[i];
            if (collisions && !p.released && !p.collided && !p.trailing && !p.dead &&
                qk_IsLiveObject(templObject))
                Collide(p, templObject, now);
            // Read after Collide, which may have just reset the birth; a particle released in this
            // frame thus has age 0.
            const uint32_t since = now - p.birth;
            bool dies = p.dead != 0;
            if (!dies)
            {
                // Three separate limits by state, each in milliseconds and each switched off by 0.
                if (p.released)
                    dies = releasedTime != 0 && int64_t(since) >= releasedTime;
                else if (p.trailing)
                    dies = trailTime != 0 && int64_t(since) >= trailTime;
                else
                    dies = particleTime != 0 && int64_t(since) >= particleTime;
            }
            if (dies)
            {
                p.dead = 1;
                anyDead = true;
            }
        }
        if (anyDead) RemoveDead();
        // 5. Emission.
        Emit(e, now, frameStep);
        // 6.
        seed = crt_rand() + int32_t(frameStep);
    }
    // Runs outside the block, where the busy mark is gone; inside it the rebuild would be put off
    // again.
    RunPendingRebuild(e, serial);
    return true;
}

// Draws released objects first, then the flying particles, then the trail copies, and puts the
// world matrix back at the end.
bool vn_ParticleSystem::Draw(vn_Object* e, int view)
{
    if (!e || !scene || live.empty()) return true;
    const uint64_t serial = e->serial;
    {
        // Deletions asked for meanwhile wait for the walk's end, after the busy mark is gone (the
        // emitter, and this state with it, may be among them).
        CSceneMgr::WalkGuard walk(scene);
        BusyScope busy(m_busy);
        const D3DXMATRIX kept = scene->WorldMatrix();
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        // Point positions already contain the emitter's matrix; any other world matrix would
        // transform them a second time.
        scene->SetWorldTransform(identity);
        if (releaseOnCollision)
            for (size_t i = live.size(); i-- > 0;)
            {
                vn_Particle& p = live[i];
                if (!p.released) continue;
                vn_Object* object = p.released;
                // A copy without a body keeps its push until a later Draw finds one.
                if (p.push != 0.0f && object->body)
                {
                    // One push along the particle's flight; a particle at rest has no direction.
                    D3DXVECTOR3 u;
                    if (D3DXVec3LengthSq(&p.velocity) > 0.0f)
                    {
                        D3DXVec3Normalize(&u, &p.velocity);
                        const D3DXVECTOR3 f = u * (p.push * 10000.0f);
                        // A NaN or infinite force is kept out of the body, where it would spread
                        // to its position and speed.
                        if (std::isfinite(f.x + f.y + f.z)) dBodyAddForce(object->body, f.x, f.y, f.z);
                    }
                    // Cleared even when there was no direction to push in, so the push is tried
                    // once per release.
                    p.push = 0.0f;
                }
                object->EvaluateAnimations(false);
                object->Draw(view, false);
                // Drawing the object may leave its own matrix set.
                scene->SetWorldTransform(identity);
            }
        templ = qk_HandleOf(e->GetChild(0));
        DrawPass(e, view, qk_ObjectFromHandle(templ), 0);
        // Child 1 is looked up only after the first pass, which may have changed the emitter's
        // children. The pass numbers 0 and 1 match the trailing value of the particles they draw.
        trailTemplate = qk_HandleOf(e->GetChild(1));
        if (leaveTrails) DrawPass(e, view, qk_ObjectFromHandle(trailTemplate), 1);
        scene->SetWorldTransform(kept);
    }
    RunPendingRebuild(e, serial);
    return true;
}

namespace
{
// The template object drawn once at each particle of the pass, newest first, with its own
// animation about the particle; a template that goes while drawing ends the pass.
void DrawTemplateCopies(vn_ParticleSystem& ps, vn_Object* t, int view, int pass, uint32_t most)
{
    CSceneMgr* scene = ps.scene;
    const uint64_t templSerial = qk_HandleOf(t);
    const D3DXMATRIX kept = scene->WorldMatrix();
    const uint32_t flags = t->flags;
    // The template may be hidden in the scene yet has to show as particles; its flags are put back
    // after the loop if it still exists.
    t->flags |= VN_OF_VISIBLE;
    D3DXVECTOR3 pivot;
    t->GetPivotPoint(&pivot, 5, false);
    uint32_t drawn = 0;
    for (size_t i = ps.live.size(); i-- > 0;)
    {
        const vn_Particle& p = ps.live[i];
        if (drawn >= most || qk_ObjectFromHandle(templSerial) != t) break;
        if (p.trailing != pass || p.released) continue;
        D3DXMATRIX world;
        // Brings the template's pivot onto the particle: pivot (1, 0, 0) and particle (5, 2, 0)
        // give a shift of (4, 2, 0).
        const D3DXVECTOR3 to = p.position - pivot;
        D3DXMatrixTranslation(&world, to.x, to.y, to.z);
        if (t->animMatrix)
        {
            // All copies share one template, so its animation starts from identity each time;
            // otherwise each copy would add to the last one's.
            D3DXMatrixIdentity(t->animMatrix.get());
            const D3DXVECTOR3 centre = t->centre, base = t->basePoint;
            // Lent to the template so that its animation turns about the particle, and restored
            // once it has been evaluated.
            t->centre = t->basePoint = p.position;
            t->EvaluateAnimations(false);
            if (qk_ObjectFromHandle(templSerial) != t) break;
            t->centre = centre;
            t->basePoint = base;
            if (t->animMatrix) D3DXMatrixMultiply(&world, &world, t->animMatrix.get());
        }
        scene->SetWorldTransform(world);
        t->Draw(view, false);
        ++drawn;
    }
    if (qk_ObjectFromHandle(templSerial) == t) t->flags = flags;
    scene->SetWorldTransform(kept);
}

// A working record. The size and colour reach the vertex buffer only if the layout has them, and
// depth serves the sort alone.
struct PointVertex
{
    D3DXVECTOR3 position;
    float size;
    D3DCOLOR colour;
    float depth;
};

// The pass's points, newest first: colour, opacity and size over each particle's life; sorted far
// first when the system sorts by depth (equal depths keep their list order).
std::vector<PointVertex> CollectPoints(vn_ParticleSystem& ps, const vn_Object* t, int view, int pass,
                                       uint32_t most, bool sized)
{
    const uint32_t now = qk_ScenePlayer().SceneClock();
    std::vector<PointVertex> vertices;
    vertices.reserve(std::min<size_t>(ps.liveCount, most));
    const D3DCOLOR base = t && (t->fvf & D3DFVF_DIFFUSE) ? t->diffuseColour : ps.pointColour;
    for (size_t i = ps.live.size(); i-- > 0;)
    {
        const vn_Particle& p = ps.live[i];
        if (vertices.size() >= most) break;
        if (p.trailing != pass || p.released) continue;
        // Trail copies run through the curves over trailTime, the others over particleTime.
        const float a = LifeFraction(now - p.birth, p.trailing ? ps.trailTime : ps.particleTime);
        PointVertex v{p.position, 0.0f, base, 0.0f};
        // The ramp replaces the whole colour, then the opacity curve replaces just the top byte,
        // so the order matters. An opacity of 0.5 gives 127.5, stored as 127.
        if (ps.gradientOverTime && ps.colourRamp) v.colour = ps.colourRamp->LookupArgb(a);
        if (ps.opacityOverTime && ps.opacityCurve)
        {
            const float alpha = std::clamp(ps.opacityCurve->Evaluate(a, 1.0f) * 255.0f, 0.0f, 255.0f);
            v.colour = (v.colour & 0x00FFFFFF) | (uint32_t(alpha) << 24);
        }
        // The curve's 0 to 1 maps to at most 64 pixels: 0.25 gives 16.
        if (sized && ps.sizeCurve) v.size = ps.sizeCurve->Evaluate(a, 1.0f) * 64.0f;
        vertices.push_back(v);
    }
    if (ps.zSort)
    {
        vn_View& v = ps.scene->View(view);
        v.viewDirection = v.Target - v.Eye;
        // The direction isn't normalized and the eye isn't subtracted; both change all depths
        // alike, so the order is still right.
        for (PointVertex& x : vertices)
            x.depth = D3DXVec3Dot(&x.position, &v.viewDirection);
        std::stable_sort(vertices.begin(), vertices.end(),
                         [](const PointVertex& a, const PointVertex& b) { return a.depth > b.depth; });
    }
    return vertices;
}

// The points into the vertex buffer: position, then size and colour where the layout has them.
bool UploadPoints(IDirect3DVertexBuffer9* buffer, const std::vector<PointVertex>& vertices, bool sized,
                  bool colour)
{
    void* data = nullptr;
    // Locks the whole buffer. The caller keeps the number of vertices within the buffer's
    // capacity.
    if (qk_ReportDXError(buffer->Lock(0, 0, &data, 0), "ParticleSystem", __LINE__) || !data) return false;
    auto* out = static_cast<uint8_t*>(data);
    for (const PointVertex& v : vertices)
    {
        // Written field by field because the record is wider than the layout. The order position,
        // size, colour is the one Direct3D prescribes for these FVF flags, and the bytes must add
        // up to DrawPass's stride.
        std::memcpy(out, &v.position, 12);
        out += 12;
        if (sized)
        {
            std::memcpy(out, &v.size, 4);
            out += 4;
        }
        if (colour)
        {
            std::memcpy(out, &v.colour, 4);
            out += 4;
        }
    }
    return !qk_ReportDXError(buffer->Unlock(), "ParticleSystem", __LINE__);
}

// Point sprites: a Point template's own sizes, or the sizes over life (1 to 64 pixels); true when
// sprites are on.
bool SetSpriteStates(IDirect3DDevice9* device, vn_Object* t, bool sized)
{
    bool sprites = false;
    // The template's settings count only while no size curve is in use and its own size is not
    // zero.
    if (t && t->kind == VN_OBJ_POINT && qk_ObjectParamFloat(t, 3) != 0.0f && !sized)
    {
        sprites = true;
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE));
        // Render states take a DWORD, so floats are passed by their bit pattern.
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSIZE, pl_FloatBits(qk_ObjectParamFloat(t, 3))));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALEENABLE, qk_ObjectParamInt(t, 4) != 0));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSIZE_MAX, pl_FloatBits(qk_ObjectParamFloat(t, 5))));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSIZE_MIN, pl_FloatBits(qk_ObjectParamFloat(t, 6))));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALE_A, pl_FloatBits(qk_ObjectParamFloat(t, 7))));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALE_B, pl_FloatBits(qk_ObjectParamFloat(t, 8))));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALE_C, pl_FloatBits(qk_ObjectParamFloat(t, 9))));
    }
    if (sized)
    {
        sprites = true;
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSIZE, pl_FloatBits(1.0f)));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSIZE_MAX, pl_FloatBits(64.0f)));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSIZE_MIN, pl_FloatBits(1.0f)));
        // With A = 1, B = 0 and C = 1 the size shrinks by the root of 1 / (1 + d * d): to about
        // 0.32 at distance 3.
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALE_A, pl_FloatBits(1.0f)));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALE_B, pl_FloatBits(0.0f)));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALE_C, pl_FloatBits(1.0f)));
    }
    return sprites;
}

// Render states outlast the draw call, so without this later points would be drawn as sprites too.
void ResetSpriteStates(IDirect3DDevice9* device)
{
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE));
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALEENABLE, FALSE));
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSIZE, pl_FloatBits(1.0f)));
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSIZE_MAX, pl_FloatBits(64.0f)));
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSIZE_MIN, pl_FloatBits(1.0f)));
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALE_A, pl_FloatBits(1.0f)));
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALE_B, pl_FloatBits(0.0f)));
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALE_C, pl_FloatBits(0.0f)));
}
} // namespace

// Draws one kind of particle, flying or trailing. A template other than a Point is drawn as
// copies; a Point or no template goes through the vertex buffer. Only a failed upload gives false.
bool vn_ParticleSystem::DrawPass(vn_Object* e, int view, vn_Object* t, int pass)
{
    IDirect3DDevice9* device = qk_SceneDevice();
    if (!device || !scene) return true;
    const uint32_t most = std::min<uint32_t>(maxParticles, kMostParticles);
    const uint64_t templSerial = qk_HandleOf(t);
    if (t)
    {
        t->ResetAnimations(nullptr, false, true);
        // Resetting the animations may remove the template; the pass then goes on with plain
        // points.
        if (qk_ObjectFromHandle(templSerial) != t) t = nullptr;
    }
    if (t && t->kind != VN_OBJ_POINT)
    {
        DrawTemplateCopies(*this, t, view, pass, most);
        return true;
    }

    // Points: the layout by per-vertex colour and size.
    if (!vertexBuffer)
    {
        // Decided only when there is no buffer, as both passes share one buffer and its layout.
        const bool noMaterial = !t || t->materials.empty() || !t->materials[0];
        perVertexColour = !t || noMaterial || (t->fvf & D3DFVF_DIFFUSE) || gradientOverTime;
    }
    const bool sized = sizeOverTime != 0;
    // 12 bytes of position plus 4 each for size and colour: 12, 16 or 20. The FVF flags below must
    // name the same fields.
    const uint32_t stride = 12 + (sized ? 4 : 0) + (perVertexColour ? 4 : 0);
    const DWORD fvf = D3DFVF_XYZ | (sized ? D3DFVF_PSIZE : 0) | (perVertexColour ? D3DFVF_DIFFUSE : 0);
    // A raised maxParticles needs a larger buffer; a lowered one keeps the old.
    if (!vertexBuffer || vertexCapacity < most)
    {
        ReleaseBuffers();
        if (most == 0) return true;
        if (FAILED(qk_ScenePlayer().DeviceCreateVertexBuffer(UINT(uint64_t(most) * stride),
                                                             D3DUSAGE_WRITEONLY, fvf, &vertexBuffer)) ||
            !vertexBuffer)
        {
            vertexBuffer = nullptr;
            // Nothing is drawn this time, and the next pass tries to create the buffer again.
            return true;
        }
        vertexCapacity = most;
    }
    const std::vector<PointVertex> vertices = CollectPoints(*this, t, view, pass, most, sized);
    if (!UploadPoints(vertexBuffer, vertices, sized, perVertexColour)) return false;

    const vn_View& v = scene->View(view);
    const bool material = t && !t->materials.empty() && t->materials[0];
    if (material)
    {
        int stage = 0;
        bool bump = false;
        t->materials[0]->Apply(&stage, &bump, view);
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF));
    }
    else
    {
        scene->ResetRenderStates();
        // The vertices carry no normals, so without a material their own colours are shown unlit.
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_LIGHTING, FALSE));
    }
    // The template's own display settings hold for its particles as for the template itself.
    const bool displaySettings = t && t->objectVars;
    if (displaySettings) qk_ApplyObjectVars(device, *t->objectVars);
    const bool sprites = SetSpriteStates(device, t, sized);
    VN_DRAW_CHECK(device->SetFVF(fvf));
    VN_DRAW_CHECK(device->SetStreamSource(0, vertexBuffer, 0, stride));
    // An empty pass skips the draw, as Direct3D wants at least one primitive, but still goes
    // through the resets below.
    if (!vertices.empty())
    {
        if (opacityOverTime) VN_DRAW_CHECK(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE));
        VN_DRAW_CHECK(device->DrawPrimitive(D3DPT_POINTLIST, 0, UINT(vertices.size())));
        if (opacityOverTime) VN_DRAW_CHECK(device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE));
    }
    if (sprites) ResetSpriteStates(device);
    if (material)
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_AMBIENT, v.AmbientColor));
    else
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_LIGHTING, v.Lighting));
    // Comes last, to put the view's states back over what the template's settings changed.
    if (displaySettings) scene->ApplyViewRenderStates(view);
    (void)e;
    return true;
}

namespace
{
void ReleaseTreeBuffers(const std::vector<vn_Object*>& list, int depth)
{
    // Bounds the recursion, so a very deep or circular tree can't exhaust the stack.
    if (depth > 256) return;
    for (vn_Object* o : list)
    {
        if (!o) continue;
        if (vn_ParticleSystem* state = qk_ParticleSystem(o)) state->ReleaseBuffers();
        ReleaseTreeBuffers(o->children, depth + 1);
    }
}
} // namespace

// Frees the buffers of every emitter in the object tree down to that depth. Particles live on, and
// DrawPass creates a buffer again when it next needs one.
void qk_ReleaseParticleBuffers(CSceneMgr* scene)
{
    if (scene) ReleaseTreeBuffers(scene->Objects(), 0);
}

namespace
{
// Connects the scene's update and draw calls to the emitters' states; it holds no data, so one
// instance serves all.
class EmitterParticles final : public vn_SceneParticles
{
public:
    void UpdateParticles(vn_Object* object) override
    {
        vn_PhaseScope timed(VN_PHASE_PARTICLES, true);
        if (vn_ParticleSystem* state = qk_ParticleSystem(object)) state->Update(object);
    }
    bool DrawParticles(vn_Object* object, int view) override
    {
        vn_ParticleSystem* state = qk_ParticleSystem(object);
        // An object without particle state counts as drawn.
        return !state || state->Draw(object, view);
    }
};
} // namespace

void qk_InstallParticleHooks()
{
    // Static because the scene is given its address, which has to stay valid after this function
    // returns.
    static EmitterParticles particles;
    qk_SetSceneParticles(&particles);
}

// Either restarts only the counting, leaving the particles in flight, or clears everything. While
// an Update or Draw is running the list must not vanish beneath it, so the request is just noted
// and RunPendingRebuild acts on it afterwards.
void qk_ResetEmitter(vn_Object* emitter, bool countersOnly)
{
    vn_ParticleSystem* state = qk_ParticleSystem(emitter);
    if (!state) return;
    if (countersOnly)
    {
        state->lastUpdate = 0;
        state->loopPosition = 0;
        state->loopsDone = 0;
    }
    else if (state->Busy())
        state->rebuildPending = true;
    else
        state->Clear();
}
