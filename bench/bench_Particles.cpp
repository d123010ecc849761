// 100,000 particles of a Projectile emitter under a Current and a Gravity object, one update of
// the particle runtime per iteration, beside a plain loop of the same closed-form path and pushes
// over a flat array (the peer: 0.5 of its rate is the goal).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/PlayerSeam.h"
#include "scene/ParticleSystem.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
constexpr size_t kCount = 100000;

// A player whose clock the benchmark moves by hand, so the simulated time per update does not
// depend on how fast the machine is.
class ClockPlayer : public vn_ScenePlayer
{
public:
    uint32_t SceneClock() override { return clock; }
    // Matches the 16 added to clock before each Update.
    uint32_t FrameStep() override { return 16; }
    vn_PlayState PlayState() override { return VN_PLAY_RUNNING; }
    uint32_t clock = 1000;
};

// Adds the two force objects. Their values have to agree with the constants in BM_ClosedFormLoop:
// strength 5 for the current, and the point (5, 5, 5) for the gravity object.
void AddForces(CSceneMgr* scene)
{
    vn_Object* current = scene->CreateObject(VN_OBJ_CURRENT, true);
    current->flags |= VN_OF_VISIBLE;
    current->params->GetItem(2)->value.f = 5.0f;
    current->params->GetItem(3)->value.f = 0.0f;
    vn_Object* gravity = scene->CreateObject(VN_OBJ_GRAVITY, true);
    gravity->flags |= VN_OF_VISIBLE;
    D3DXMatrixTranslation(&gravity->local, 5, 5, 5);
    // The bounds follow from the matrix, so they are computed after it is set.
    gravity->ComputeBounds(true);
    // Has the scene's object lists rebuilt, so that they include the two objects just added.
    scene->InvalidateObjectLists();
}

void BM_ParticleUpdate(benchmark::State& state)
{
    ClockPlayer player;
    qk_SetScenePlayer(&player);
    auto scene = std::make_unique<CSceneMgr>(true);
    AddForces(scene.get());
    vn_Object* e = scene->CreateObject(VN_OBJ_PROJECTILE, true);
    e->flags |= VN_OF_VISIBLE;
    auto s = std::make_unique<vn_ParticleSystem>(scene.get());
    s->kind = VN_OBJ_PROJECTILE;
    s->maxParticles = kCount;
    // Speed 10 and gravity -3 reappear in the flat loop as the z velocity 10 and the factors -1.5
    // and -3.
    s->speed = 10.0f;
    s->gravity = -3.0f;
    s->emitter = e;
    // Ownership moves to the emitter in the next line, so a plain pointer is kept for the loop.
    vn_ParticleSystem* ps = s.get();
    e->kindData = std::move(s);
    // Starts the system at the current clock, so the first update covers 16 units and not the 1000
    // already on it.
    ps->lastUpdate = player.clock;
    // Start velocities in x run from 0 to 0.099 in steps of 0.001, so the particles do not share
    // one path.
    for (size_t i = 0; i < kCount; ++i)
        ps->NewParticle(nullptr)->initialVelocity = D3DXVECTOR3(0.001f * float(i % 100), 0, 10);
    for (auto _ : state)
    {
        player.clock += 16;
        ps->Update(e);
        benchmark::DoNotOptimize(ps->live.front().position);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCount));
    // Taken down in reverse: the particle system was built on the scene, so it goes first, and the
    // player is a local variable whose address must not stay registered after the return.
    e->kindData.reset();
    scene.reset();
    qk_SetScenePlayer(nullptr);
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMillisecond);

// The same path and pushes over a flat array: no lists, no force list walk, no emission.
void BM_ClosedFormLoop(benchmark::State& state)
{
    struct P
    {
        float start[3], w[3], position[3], vz;
    };
    std::vector<P> particles(kCount);
    for (size_t i = 0; i < kCount; ++i)
        particles[i] = P{{0, 0, 0}, {0.001f * float(i % 100), 0, 10}, {0, 0, 0}, 0};
    // 5 * 100 * 1e-6 = 0.0005, added to the z of each start point per update.
    const float current[3] = {0, 0, 5 * 100 * 1e-6f};
    const float g[3] = {5, 5, 5};
    float t = 0;
    for (auto _ : state)
    {
        t += 0.016f;
        for (P& p : particles)
        {
            // The position is computed afresh from the start point and the total time t. After the
            // first step of 0.016, z is 10 * 0.016 - 1.5 * 0.000256 = 0.159616.
            for (int k = 0; k < 3; ++k)
                p.position[k] = p.start[k] + p.w[k] * t;
            p.position[2] += t * t * -1.5f;
            p.vz = t * -3.0f + p.w[2];
            float d[3] = {p.position[0] - g[0], p.position[1] - g[1], p.position[2] - g[2]};
            const float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // The pushes move the start point, not the position, which is overwritten in the next
            // update; this way they last.
            for (int k = 0; k < 3; ++k)
                p.start[k] += current[k];
            // Avoids dividing by zero at the centre. The pull is 5 / dist² towards g: at distance
            // 10 the start point moves by 0.05.
            if (dist >= 1e-6f)
                for (int k = 0; k < 3; ++k)
                    p.start[k] += d[k] / dist * (-10.0f * 500.0f / (dist * dist)) * 0.001f;
        }
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCount));
}
BENCHMARK(BM_ClosedFormLoop)->Unit(benchmark::kMillisecond);
} // namespace
