// The emitters' generators: the particle state made from the parameters (times in whole ms,
// gravity negated, the colour opaque, the spread in radians, counts capped, curves copied), a
// rebuild dropping the particles, and the icons' counts and listed points.
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "foundation/SeamSlot.h"
#include "generators/Generators.h"
#include "scene/ObjectEvents.h"
#include "scene/ParticleSystem.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;

namespace
{
class EmitterTest : public GeneratorTest
{
};

TEST_F(EmitterTest, StateTakesTheParametersInTheirUnits)
{
    vn_Object* o = Make(VN_OBJ_PARTICLE_SYSTEM);
    // 1.5 ms, chosen to tell cutting from rounding: the state holds 1, where rounding would give
    // 2.
    o->params->FindParam("Particle Time")->value.f = 0.0015f;
    o->params->FindParam("Emit Loop Sec")->value.f = 0.1f;
    o->params->FindParam("Point Color")->value.color = 0x000000FF; // 0x00BBGGRR red
    o->RebuildGeometry();
    vn_ParticleSystem* s = qk_ParticleSystem(o);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, VN_OBJ_PARTICLE_SYSTEM);
    EXPECT_EQ(s->particleTime, 1);
    EXPECT_EQ(s->loopLength, 100);
    EXPECT_FLOAT_EQ(s->gravity, -3.0f);
    EXPECT_FLOAT_EQ(s->speed, 8.0f);
    // 45 degrees in radians.
    EXPECT_NEAR(s->spread, 0.7853982f, 1e-6f);
    EXPECT_EQ(s->maxParticles, 600u);
    EXPECT_EQ(s->emitPerSec, 100u);
    // Red moves from the low byte of the parameter to bits 16 to 23 of the state's colour, and the
    // top byte becomes FF although the parameter had 00 there.
    EXPECT_EQ(s->pointColour, 0xFFFF0000u);
    ASSERT_NE(s->emitCurve, nullptr);
    ASSERT_NE(s->sizeCurve, nullptr);
    EXPECT_EQ(s->emitter, o);

    vn_Object* plane = Make(VN_OBJ_PLANE_PARTICLES);
    plane->RebuildGeometry();
    vn_ParticleSystem* p = qk_ParticleSystem(plane);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->length, 3.0f);
    EXPECT_FLOAT_EQ(p->width, 3.0f);
    EXPECT_EQ(p->spread, 0.0f);
    EXPECT_FLOAT_EQ(p->killElevation, -10.0f);
    vn_Object* shot = Make(VN_OBJ_PROJECTILE);
    shot->RebuildGeometry();
    EXPECT_EQ(qk_ParticleSystem(shot)->repeats, 1);
    EXPECT_FLOAT_EQ(qk_ParticleSystem(shot)->speed, 25.0f);
}

// 1,000 emissions of one frame against tests/oracle/particles_oracle.py, which replays the C
// runtime's generator from the same seed in plain Python.
TEST_F(EmitterTest, EmissionReplaysTheRandomSequenceOfItsSeed)
{
    vn_Object* o = Make(VN_OBJ_PARTICLE_SYSTEM);
    o->flags |= VN_OF_VISIBLE;
    o->params->FindParam("Max Particles")->value.i = 1000;
    // 100,000 a second over the 10 ms frame below makes 1,000 emissions, exactly the limit set in
    // Max Particles, so one update fills the list.
    o->params->FindParam("Emit per Sec")->value.i = 100000;
    o->params->FindParam("Randomize Velocity")->value.b = 1;
    o->params->FindParam("Min Velocity")->value.f = 2.0f;
    o->params->FindParam("Velocity")->value.f = 8.0f;
    o->params->FindParam("Spread")->value.f = 60.0f;
    o->RebuildGeometry();
    vn_ParticleSystem* s = qk_ParticleSystem(o);
    ASSERT_NE(s, nullptr);
    player.clock = 1000;
    s->Update(o); // starts the clock
    // Seeded after the rebuild and the first update, so that the first draw of the measured frame
    // is also the first draw of the sequence.
    s->seed = 4242;
    player.clock += 10;
    s->Update(o);
    ASSERT_EQ(s->liveCount, 1000u);
    // The arguments are the seed, the count, the spread in radians and the lowest and highest
    // speed. to_string keeps six decimals; at speed 8 that error stays near 4e-6, inside the
    // tolerances below.
    const std::string command = "/usr/bin/python3 " VN_SOURCE_DIR
                                "/tests/oracle/particles_oracle.py 4242 1000 " +
                                std::to_string(double(s->spread)) + " 2 8";
    FILE* pipe = popen(command.c_str(), "r");
    // popen starts a shell, so a missing interpreter or a failing script still gives a pipe. Such
    // a failure shows at the first fscanf, which then doesn't read three numbers.
    ASSERT_NE(pipe, nullptr);
    for (size_t i = 0; i < 1000; ++i)
    {
        double x = 0, y = 0, z = 0;
        ASSERT_EQ(std::fscanf(pipe, "%lf %lf %lf", &x, &y, &z), 3) << i;
        // Oldest first: the emission order.
        const D3DXVECTOR3& v = s->live[i].initialVelocity;
        EXPECT_NEAR(v.x, x, 2e-5) << i;
        EXPECT_NEAR(v.y, y, 2e-5) << i;
        EXPECT_NEAR(v.z, z, 1e-4) << i;
    }
    pclose(pipe);
}

TEST_F(EmitterTest, CountsBeyondTheLimitAreCapped)
{
    vn_Object* o = Make(VN_OBJ_PROJECTILE);
    o->params->FindParam("Max Particles")->value.i = 5000000;
    o->RebuildGeometry();
    EXPECT_EQ(qk_ParticleSystem(o)->maxParticles, kMostParticles);
}

TEST_F(EmitterTest, RebuildLeavesNoParticles)
{
    vn_Object* o = Make(VN_OBJ_PROJECTILE);
    o->RebuildGeometry();
    vn_ParticleSystem* s = qk_ParticleSystem(o);
    s->NewParticle(nullptr);
    s->NewParticle(nullptr);
    ASSERT_EQ(s->liveCount, 2u);
    o->RebuildGeometry();
    // The state is fetched again, as a pointer taken before a rebuild need not be the current
    // state afterwards.
    EXPECT_EQ(qk_ParticleSystem(o)->liveCount, 0u);
}

// A Projectile firing up into a collision box (a generated mesh) with a small template child.
class EmitterHitTest : public GeneratorTest
{
protected:
    // The base set-up runs first, since Make and the scene are used right after it. Parameters are
    // set before the emitter's rebuild, because the particle state takes its values from them at
    // that point.
    void SetUp() override
    {
        GeneratorTest::SetUp();
        player.clock = 1000;
        box = Make(VN_OBJ_BOX);
        D3DXMatrixTranslation(&box->local, 0, 0, 3);
        box->flags |= VN_OF_COLLISION | VN_OF_VISIBLE;
        box->RebuildGeometry();
        box->ComputeBounds(true);
        box->AddNewAnimation(VN_BEH_MOVE); // its events reach the hook
        emitter = Make(VN_OBJ_PROJECTILE);
        emitter->flags |= VN_OF_VISIBLE;
        vn_Object* templ = vn_Object::ConstructKind(VN_OBJ_SPHERE, scene, false, true);
        templ->SetName("Drop");
        emitter->AddChild(templ, true, true, false, -1);
        templ->RebuildGeometry();
        templ->ComputeBounds(true);
        emitter->params->FindParam("Test for Collision")->value.b = 1;
        emitter->RebuildGeometry();
        // Guards the tests below: a template without a bounding radius would have no size to
        // collide with.
        ASSERT_GT(templ->radius, 0.0f);
        scene->ResetNameIndex();
    }
    // Frames of 16 ms until the particle has flown 3 units up (velocity 25, gravity -3).
    void Fly()
    {
        // 20 frames are 320 ms. At speed 25 the particle covers 3 units in about 120 ms, so some 8
        // frames reach the box and the rest show what happens after the hit. The live check comes
        // first on each pass because a handler may have deleted the emitter.
        for (int i = 0; i < 20 && qk_IsLiveObject(emitter); ++i)
        {
            player.clock += 16;
            // Fetched every frame, since a rebuild asked for by a handler may have replaced the
            // state.
            if (vn_ParticleSystem* s = qk_ParticleSystem(emitter)) s->Update(emitter);
        }
    }
    // A static slot, because HitHooks has no link to the fixture. It outlives the test, so each
    // test that fills it sets it back to null after Fly, before the locals its lambda captured by
    // reference are gone.
    static std::function<void(vn_Object*)>& OnHit()
    {
        static std::function<void(vn_Object*)> f;
        return f;
    }
    // Hands each hit event to OnHit.
    struct HitHooks : vn_BehaviourHooks
    {
        // Events other than a hit, and hits while no handler is set, are dropped.
        void HandleEvent(vn_Animation*, int event, bool&, vn_Object* object, vn_Object*) override
        {
            if (event == VN_EVENT_HIT && OnHit()) OnHit()(object);
        }
    };
    // Called by the test rather than by SetUp. The install lasts as long as the optional holds it,
    // which is until the fixture is destroyed.
    void HookHits() { hitHooks.emplace(qk_BehaviourHooks, qk_SetBehaviourHooks, &hits); }
    // Must stay declared before hitHooks. Members are destroyed in reverse order, so the install
    // ends while the hooks it points to still exist.
    HitHooks hits;
    std::optional<vn_SeamInstall<vn_BehaviourHooks>> hitHooks;
    vn_Object* box = nullptr;
    vn_Object* emitter = nullptr;
};

TEST_F(EmitterHitTest, ReleasedParticleBecomesANamedObjectWithOneHit)
{
    // A scene object of the template's name: the released copy takes another.
    Make(VN_OBJ_NULL_OBJECT)->SetName("Drop");
    scene->ResetNameIndex();
    emitter->params->FindParam("Release on Collision")->value.b = 1;
    emitter->params->FindParam("Physics Push")->value.f = 2.0f;
    // Rebuilt again so that the two parameters changed since SetUp reach the particle state.
    emitter->RebuildGeometry();
    // This counter hides the fixture's member of the same name inside the test; HookHits still
    // installs the member.
    int hits = 0;
    HookHits();
    OnHit() = [&](vn_Object* o)
    {
        // Counts events on the box alone, leaving out those sent to other objects.
        if (o == box) ++hits;
    };
    Fly();
    OnHit() = nullptr;
    vn_ParticleSystem* s = qk_ParticleSystem(emitter);
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->live.empty());
    const vn_Particle& p = s->live.front();
    EXPECT_TRUE(p.collided);
    ASSERT_NE(p.released, nullptr);
    EXPECT_FLOAT_EQ(p.push, 2.0f);
    EXPECT_STRNE(p.released->Name(), "Drop");
    EXPECT_NE(p.released->flags & VN_OF_VISIBLE, 0u);
    // The released object sits where its particle is: the Z translation of its local matrix
    // follows the particle's position.
    EXPECT_NEAR(p.released->local._43, p.position.z, 1e-5f);
    // Fly runs on for several frames after the contact, so this also shows that a collided
    // particle doesn't report the hit again.
    EXPECT_EQ(hits, 1);
}

TEST_F(EmitterHitTest, HandlerRebuildingTheEmitterWaitsForTheUpdate)
{
    HookHits();
    vn_Object* e = emitter;
    vn_ParticleSystem* during = qk_ParticleSystem(e);
    bool deferred = false, sameState = false;
    int rebuilds = 0;
    OnHit() = [&](vn_Object* o)
    {
        // Only the first hit on the box rebuilds. The short circuit keeps other objects out of the
        // count, while later box hits still raise it, hence the check for at least 1 below.
        if (o != box || rebuilds++) return;
        e->RebuildGeometry();
        // The running update keeps its state: the rebuild waits for its end.
        sameState = qk_ParticleSystem(e) == during;
        deferred = during->rebuildPending;
    };
    Fly();
    OnHit() = nullptr;
    EXPECT_GE(rebuilds, 1);
    EXPECT_TRUE(sameState);
    EXPECT_TRUE(deferred);
    vn_ParticleSystem* after = qk_ParticleSystem(emitter);
    ASSERT_NE(after, nullptr);
    // The flag is down once the updates are over, so the postponed rebuild is no longer waiting.
    EXPECT_FALSE(after->rebuildPending);
}

TEST_F(EmitterHitTest, HandlerDeletingTheEmitterWaitsForTheUpdate)
{
    HookHits();
    OnHit() = [&](vn_Object* o)
    {
        // The live check keeps a second hit from deleting the emitter twice.
        if (o == box && qk_IsLiveObject(emitter)) scene->DeleteObject(&emitter, false);
    };
    // Keeps the address for the check at the end, because DeleteObject is given the address of the
    // fixture's own pointer and can change it.
    vn_Object* e = emitter;
    Fly();
    OnHit() = nullptr;
    EXPECT_FALSE(qk_IsLiveObject(e));
}

TEST_F(EmitterTest, IconCountsAndListedPoints)
{
    const std::pair<int, size_t> cases[] = {
        {VN_OBJ_PARTICLE_SYSTEM, 31}, {VN_OBJ_PROJECTILE, 23}, {VN_OBJ_PLANE_PARTICLES, 10}};
    for (const auto& [kind, count] : cases)
    {
        SCOPED_TRACE(kind);
        vn_Object* o = Make(kind);
        o->RebuildGeometry();
        EXPECT_EQ(gentest::Read(o).positions.size(), count);
    }
    // Plane Particles: the rectangle at the emitter's real size (scaled 2 along X).
    vn_Object* o = Make(VN_OBJ_PLANE_PARTICLES);
    // Set before the rebuild, since the icon's points are worked out from the local matrix.
    D3DXMatrixScaling(&o->local, 2, 1, 1);
    o->RebuildGeometry();
    const gentest::Mesh m = gentest::Read(o);
    // Half of the length 3 is 1.5, and the X scale of 2 makes it 3.0; Y is not scaled and stays at
    // 1.5. Point 2 lies on the opposite X side.
    EXPECT_NEAR(m.positions[0].x, 3.0f, 1e-5f);
    EXPECT_NEAR(m.positions[0].y, 1.5f, 1e-5f);
    EXPECT_NEAR(m.positions[2].x, -3.0f, 1e-5f);
    // The last two of the ten points follow the rectangle: point 8 lies on its middle in X, and
    // point 9 is not above its plane.
    EXPECT_NEAR(m.positions[8].x, 0.0f, 1e-6f);
    EXPECT_LE(m.positions[9].z, 0.0f);
}
} // namespace
