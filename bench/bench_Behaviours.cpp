// Behaviours: one frame of EvaluateAnimations over 10,000 objects with a Move and a Rotate each,
// beside a plain loop that evaluates the same curves into the same matrices; 1,000 named
// triggers a frame beside a plain case-insensitive compare over the same behaviour lists; 10,000
// object creations into one scene beside the same records made without naming.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "behaviours/AnimationKinds.h"
#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "win32/Names.h"

namespace
{
constexpr int kObjects = 10000;
constexpr int kTriggers = 1000;

class BenchPlayer : public vn_ScenePlayer
{
public:
    int PlayState() override { return 0; }
    uint32_t SceneClock() override { return clock; }
    uint32_t clock = 1000;
};

struct World
{
    BenchPlayer player;
    CSceneMgr* scene = nullptr;
    std::vector<vn_Object*> objects;
    World()
    {
        qk_InstallBehaviours();
        qk_SetScenePlayer(&player);
        scene = new CSceneMgr(true);
        for (int i = 0; i < kObjects; ++i)
        {
            vn_Object* o = scene->CreateObject(VN_OBJ_BOX, true);
            o->name = "Object" + std::to_string(i);
            for (int kind : {VN_BEH_MOVE, VN_BEH_ROTATE})
            {
                vn_Animation* a = o->AddNewAnimation(kind);
                a->name = kind == VN_BEH_MOVE ? "Door" : "Spin";
                a->params.GetItem(3)->value.i = 0; // loop
                a->params.GetItem(8)->value.i = 0; // World(Legacy)
                a->params.GetItem(1)->value.i = 1; // Triggered
                bool rebuild = false;
                a->HandleActivationEvent(4, rebuild, o, nullptr);
            }
            objects.push_back(o);
        }
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

void BM_EvaluateAnimations(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
    {
        w.player.clock += 16;
        for (vn_Object* o : w.objects)
            o->EvaluateAnimations(true);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_EvaluateAnimations)->Unit(benchmark::kMillisecond);

// The same work without the behaviour machinery: per object the two curves at the same times,
// a translation and a rotation about a point composed into its matrix.
void BM_PlainCurveLoop(benchmark::State& state)
{
    vn_Curve move(2), rotate(7);
    move.SetPreset();
    rotate.SetPreset();
    std::vector<D3DXMATRIX> matrices(kObjects);
    std::vector<int32_t> elapsed(kObjects, 0);
    const D3DXVECTOR3 pivot(0, 0, 0);
    for (auto _ : state)
    {
        for (int i = 0; i < kObjects; ++i)
        {
            elapsed[i] = (elapsed[i] + 16) % 1000;
            const float t = float(elapsed[i]) / 1000.0f;
            D3DXMATRIX m, r;
            D3DXMatrixTranslation(&m, move.Evaluate(t, 1.0f) * 5.0f, 0, 0);
            const float f = rotate.Evaluate(t, 1.0f);
            const D3DXVECTOR3 angles(0, 0, 6.2831853f * (2 * f - 1));
            qk_BuildRotationAboutPoint(&r, &angles, &pivot, nullptr);
            D3DXMatrixMultiply(&matrices[i], &m, &r);
        }
        benchmark::DoNotOptimize(matrices.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainCurveLoop)->Unit(benchmark::kMillisecond);

// Named triggers: each dispatch walks one object's list and selects by display name.
void BM_NamedTriggers(benchmark::State& state)
{
    World& w = TheWorld();
    vn_BehaviourHooks saved = qk_BehaviourHooks();
    qk_BehaviourHooks().handleEvent = [](vn_Animation*, int, bool&, vn_Object*, vn_Object*) {};
    for (auto _ : state)
        for (int i = 0; i < kTriggers; ++i)
            w.objects[size_t(i)]->DispatchEvent(4, "door", nullptr, nullptr);
    qk_BehaviourHooks() = saved;
    state.SetItemsProcessed(state.iterations() * kTriggers);
}
BENCHMARK(BM_NamedTriggers)->Unit(benchmark::kMicrosecond);

// 10,000 objects created into one scene, each named uniquely from its kind (Box01, Box02 ...)
// against the scene's name index, beside the same records made without names or the index.
void BM_CreateObjects(benchmark::State& state)
{
    TheWorld(); // the player seam and the kinds
    for (auto _ : state)
    {
        CSceneMgr* scene = new CSceneMgr(true);
        for (int i = 0; i < kObjects; ++i)
            scene->CreateObject(VN_OBJ_BOX, true);
        state.PauseTiming();
        delete scene;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_CreateObjects)->Unit(benchmark::kMillisecond);

void BM_ConstructUnnamedObjects(benchmark::State& state)
{
    TheWorld();
    for (auto _ : state)
    {
        CSceneMgr* scene = new CSceneMgr(true);
        for (int i = 0; i < kObjects; ++i)
            scene->objects.push_back(vn_Object::ConstructKind(VN_OBJ_BOX, scene, true, true));
        state.PauseTiming();
        delete scene;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ConstructUnnamedObjects)->Unit(benchmark::kMillisecond);

void BM_PlainNameCompare(benchmark::State& state)
{
    World& w = TheWorld();
    int matched = 0;
    for (auto _ : state)
        for (int i = 0; i < kTriggers; ++i)
            for (const auto& a : w.objects[size_t(i)]->animations)
                matched += pl_CompareNoCase(a->name.c_str(), "door") == 0;
    benchmark::DoNotOptimize(matched);
    state.SetItemsProcessed(state.iterations() * kTriggers);
}
BENCHMARK(BM_PlainNameCompare)->Unit(benchmark::kMicrosecond);
} // namespace
