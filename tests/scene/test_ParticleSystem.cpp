// The particle runtime on a scripted scene clock: positions against the closed form in double,
// emission rates and loops, repeats, hidden emitters, kill elevation and ages, trails, the pushes
// of Current and Gravity objects, and clearing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "scene/ParticleSystem.h"
#include "tests/scene/PhysicsFixture.h"

namespace
{
class ParticleTest : public physicstest::PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        player.clock = 1000;
    }
    vn_ParticleSystem* Emitter(int kind, vn_Object** out = nullptr)
    {
        vn_Object* e = scene->CreateObject(kind, true);
        e->flags |= VN_OF_VISIBLE;
        auto state = std::make_unique<vn_ParticleSystem>(scene);
        vn_ParticleSystem* s = state.get();
        s->kind = kind;
        s->emitter = e;
        s->maxParticles = 1000;
        s->speed = 10.0f;
        s->gravity = -3.0f;
        s->killElevation = -1000.0f;
        s->trailDistance = 1.0f;
        e->kindData = std::move(state);
        if (out) *out = e;
        return s;
    }
    // One frame of dt ms on the scene clock.
    void Frame(vn_ParticleSystem* s, uint32_t dt)
    {
        player.clock += dt;
        player.frameStep = dt;
        s->Update(s->emitter);
    }
};

TEST_F(ParticleTest, ProjectileFollowsTheClosedFormPath)
{
    vn_Object* e = nullptr;
    vn_ParticleSystem* s = Emitter(VN_OBJ_PROJECTILE, &e);
    s->emitPerSec = 1;
    // The emitter tilted a quarter turn about X and placed at (1, 2, 3): it fires along -Y.
    D3DXMatrixRotationX(&e->local, float(M_PI / 2));
    e->local._41 = 1, e->local._42 = 2, e->local._43 = 3;
    Frame(s, 16); // starts the clock
    Frame(s, 16); // a slow emitter shows its first particle at once
    ASSERT_EQ(s->liveCount, 1u);
    const uint32_t birth = s->live.front().birth;
    for (int i = 0; i < 30; ++i)
    {
        Frame(s, 16);
        const vn_Particle& p = s->live.front();
        const double t = double(player.clock - birth) * 0.001;
        EXPECT_NEAR(p.position.x, 1.0, 1e-5);
        EXPECT_NEAR(p.position.y, 2.0 - 10.0 * t, 1e-4);
        EXPECT_NEAR(p.position.z, 3.0 - 1.5 * t * t, 1e-4);
        EXPECT_NEAR(p.velocity.z, -3.0 * t, 1e-4);
    }
}

TEST_F(ParticleTest, EmissionRatesDropTheRemainder)
{
    struct Case
    {
        uint32_t perSecond, frameMs;
        int frames;
        size_t expected;
    };
    // 100 per second: one per 10 ms frame; with 4 ms frames one every third frame (12 ms).
    for (const Case& c : {Case{100, 10, 30, 30}, Case{100, 4, 30, 10}})
    {
        SCOPED_TRACE(c.frameMs);
        vn_ParticleSystem* s = Emitter(VN_OBJ_PROJECTILE);
        s->emitPerSec = c.perSecond;
        Frame(s, c.frameMs);
        for (int i = 0; i < c.frames; ++i)
            Frame(s, c.frameMs);
        EXPECT_EQ(s->liveCount, c.expected);
    }
}

TEST_F(ParticleTest, RepeatsEndTheEmissionAfterItsLoops)
{
    vn_ParticleSystem* s = Emitter(VN_OBJ_PARTICLE_SYSTEM);
    s->emitPerSec = 100;
    s->spread = 0.5f;
    s->loopLength = 4000;
    s->repeats = 1;
    Frame(s, 10);
    for (int i = 0; i < 400; ++i)
        Frame(s, 10);
    const size_t after = s->liveCount;
    EXPECT_EQ(s->loopsDone, 1);
    EXPECT_NEAR(double(after), 400.0, 2.0);
    for (int i = 0; i < 50; ++i)
        Frame(s, 10);
    EXPECT_EQ(s->liveCount, after);
}

TEST_F(ParticleTest, HiddenEmitterKillsButNeverEmits)
{
    vn_Object* e = nullptr;
    vn_ParticleSystem* s = Emitter(VN_OBJ_PROJECTILE, &e);
    s->emitPerSec = 100;
    s->particleTime = 100;
    Frame(s, 10);
    for (int i = 0; i < 5; ++i)
        Frame(s, 10);
    ASSERT_GT(s->liveCount, 0u);
    e->flags &= ~uint32_t(VN_OF_VISIBLE);
    for (int i = 0; i < 20; ++i)
        Frame(s, 10);
    EXPECT_EQ(s->liveCount, 0u);
}

TEST_F(ParticleTest, KillElevationAndAges)
{
    vn_ParticleSystem* s = Emitter(VN_OBJ_PROJECTILE);
    s->emitPerSec = 1;
    s->speed = 0.001f;
    s->gravity = -60.0f;
    s->killElevation = -1.0f;
    Frame(s, 10);
    Frame(s, 10);
    ASSERT_EQ(s->liveCount, 1u);
    // Particle Time 0: only the kill elevation ends it; 1 = 30 t^2 after about 0.18 s.
    s->killAtElevation = 1;
    int frames = 0;
    while (s->liveCount > 0 && frames < 1000)
    {
        Frame(s, 10);
        ++frames;
    }
    EXPECT_NEAR(frames * 10, 183, 15);
}

TEST_F(ParticleTest, TrailsStayWhereTheyWereLeftAndAgeOut)
{
    vn_ParticleSystem* s = Emitter(VN_OBJ_PROJECTILE);
    s->emitPerSec = 1;
    s->gravity = 0.0f;
    s->leaveTrails = 1;
    s->trailTime = 200;
    Frame(s, 10);
    Frame(s, 10);
    for (int i = 0; i < 30; ++i)
        Frame(s, 10);
    size_t trails = 0;
    for (const vn_Particle& p : s->live)
        if (p.trailing)
        {
            ++trails;
            // Left behind on the path, never moved since.
            EXPECT_NEAR(p.position.x, 0.0f, 1e-6f);
            EXPECT_LE(p.position.z, s->live.front().position.z);
        }
    // 10 units a second: one trail per unit travelled, those older than 200 ms gone.
    EXPECT_GE(trails, 1u);
    EXPECT_LE(trails, 3u);
}

TEST_F(ParticleTest, CurrentWithoutRangeActsEverywhereAtFullStrength)
{
    vn_ParticleSystem* s = Emitter(VN_OBJ_PROJECTILE);
    s->emitPerSec = 1;
    s->speed = 0.0f;
    s->gravity = 0.0f;
    vn_Object* current = scene->CreateObject(VN_OBJ_CURRENT, true);
    current->flags |= VN_OF_VISIBLE;
    D3DXMatrixRotationY(&current->local, float(M_PI / 2)); // its Z axis along +X
    current->params->GetItem(2)->value.f = 10.0f;          // "Current Force"
    current->params->GetItem(3)->value.f = 0.0f;           // "Effect Range"
    current->params->GetItem(4)->value.b = 1;              // falloff: none without a range
    scene->InvalidateObjectLists();
    Frame(s, 10);
    Frame(s, 10);
    ASSERT_EQ(s->liveCount, 1u);
    for (int i = 0; i < 10; ++i)
        Frame(s, 10);
    // Each frame moves the path's start by 10 x 100 x 1e-6 along the current.
    EXPECT_NEAR(s->live.front().start.x, 10 * 0.001f, 1e-5f);
    EXPECT_NEAR(s->live.front().start.y, 0.0f, 1e-6f);
}

// A current 3 units behind a resting particle, its push along the line between them: the range
// and the falloff, and the elevation limits measured along the current.
TEST_F(ParticleTest, CurrentRangeFalloffAndElevationLimits)
{
    struct Case
    {
        const char* what;
        float range;
        bool falloff;
        int limit;
        float elevation, moved;
    };
    const Case cases[] = {
        {"inside the range", 5, false, 0, 0, 0.01f},       {"falloff at 3 of 5", 5, true, 0, 0, 0.004f},
        {"beyond the range", 2, false, 0, 0, 0.0f},        {"only above 4", 0, false, 1, 4, 0.0f},
        {"only below 4", 0, false, 2, 4, 0.01f},           {"only above 2", 0, false, 1, 2, 0.01f},
        {"falloff without a range", 0, true, 0, 0, 0.01f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        vn_ParticleSystem* s = Emitter(VN_OBJ_PROJECTILE);
        s->emitPerSec = 1;
        s->speed = 0.0f;
        s->gravity = 0.0f;
        vn_Object* current = scene->CreateObject(VN_OBJ_CURRENT, true);
        current->flags |= VN_OF_VISIBLE;
        D3DXMatrixRotationY(&current->local, float(M_PI / 2)); // its Z axis along +X
        current->local._41 = -3.0f;
        current->ComputeBounds(true);
        current->params->GetItem(2)->value.f = 10.0f; // "Current Force"
        current->params->GetItem(3)->value.f = c.range;
        current->params->GetItem(4)->value.b = c.falloff;
        current->params->GetItem(5)->value.i = c.limit;
        current->params->GetItem(6)->value.f = c.elevation;
        scene->InvalidateObjectLists();
        Frame(s, 10);
        Frame(s, 10);
        ASSERT_EQ(s->liveCount, 1u);
        for (int i = 0; i < 10; ++i)
            Frame(s, 10);
        EXPECT_NEAR(s->live.front().start.x, c.moved, 5e-5f);
        current->flags &= ~uint32_t(VN_OF_VISIBLE);
        s->emitter->flags &= ~uint32_t(VN_OF_VISIBLE);
        scene->InvalidateObjectLists();
    }
}

TEST_F(ParticleTest, GravityObjectAtTheParticlePullsNothing)
{
    vn_ParticleSystem* s = Emitter(VN_OBJ_PROJECTILE);
    s->emitPerSec = 1;
    s->speed = 0.0f;
    s->gravity = 0.0f;
    vn_Object* g = scene->CreateObject(VN_OBJ_GRAVITY, true);
    g->flags |= VN_OF_VISIBLE;
    scene->InvalidateObjectLists();
    Frame(s, 10);
    Frame(s, 10);
    for (int i = 0; i < 5; ++i)
        Frame(s, 10);
    ASSERT_EQ(s->liveCount, 1u);
    const vn_Particle& p = s->live.front();
    EXPECT_TRUE(std::isfinite(p.position.x + p.position.y + p.position.z));
    EXPECT_EQ(p.start, D3DXVECTOR3(0, 0, 0));
}

TEST_F(ParticleTest, ClearDropsEveryParticleAndRestartsTheClock)
{
    vn_ParticleSystem* s = Emitter(VN_OBJ_PROJECTILE);
    s->emitPerSec = 100;
    Frame(s, 10);
    for (int i = 0; i < 5; ++i)
        Frame(s, 10);
    ASSERT_GT(s->liveCount, 0u);
    s->Clear();
    EXPECT_EQ(s->liveCount, 0u);
    EXPECT_TRUE(s->live.empty());
    EXPECT_EQ(s->lastUpdate, 0u);
    // The reused records start clean.
    Frame(s, 10);
    Frame(s, 10);
    EXPECT_EQ(s->liveCount, 1u);
}
} // namespace
