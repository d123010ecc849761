// Behaviours: one frame of EvaluateAnimations over 10,000 objects with a Move and a Rotate each,
// beside a plain loop that evaluates the same curves into the same matrices; 1,000 named
// triggers a frame beside a plain case-insensitive compare over the same behaviour lists; 10,000
// object creations into one scene beside the same records made without naming.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "behaviours/AnimationKinds.h"
#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "foundation/SeamSlot.h"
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
    vn_PlayState PlayState() override { return VN_PLAY_RUNNING; }
    uint32_t SceneClock() override { return clock; }
    uint32_t clock = 1000;
};

// A box with a Move ("Door") and a Rotate ("Spin"), World(Legacy), looping without end, started.
vn_Object* AddAnimatedBox(CSceneMgr* scene, int i)
{
    vn_Object* o = scene->CreateObject(VN_OBJ_BOX, true);
    o->name = "Object" + std::to_string(i);
    for (int kind : {VN_BEH_MOVE, VN_BEH_ROTATE})
    {
        vn_Animation* a = o->AddNewAnimation(kind);
        a->name = kind == VN_BEH_MOVE ? "Door" : "Spin";
        a->params.GetItem(3)->value.i = 0;           // loop
        a->params.GetItem(8)->value.i = 0;           // World(Legacy)
        a->params.FindParam("Repeats")->value.i = 0; // without end (Move's default is one)
        a->params.GetItem(1)->value.i = 1;           // Triggered
        bool rebuild = false;
        a->HandleActivationEvent(4, rebuild, o, nullptr);
    }
    return o;
}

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
            objects.push_back(AddAnimatedBox(scene, i));
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

// A 1 s cycle in frames of 16 ms: a frame that lands on the cycle's end shows the end (t = 1)
// and the next one folds past it, as the run cycle does.
int32_t NextElapsed(int32_t elapsed)
{
    return (elapsed + 15) % 1000 + 1;
}

// The plain loop's matrix for one object: the Move's curve into a translation, the Rotate's into a
// turn about z about the object's pivot, composed in list order.
void PlainMatrix(vn_Curve& move, vn_Curve& rotate, int32_t elapsed, const D3DXVECTOR3& pivot, D3DXMATRIX* out)
{
    const float t = float(elapsed) / 1000.0f;
    D3DXMATRIX m, r;
    D3DXMatrixTranslation(&m, move.Evaluate(t, 1.0f) * 5.0f, 0, 0);
    const float f = rotate.Evaluate(t, 1.0f);
    const D3DXVECTOR3 angles(0, 0, 6.2831853f * (2 * f - 1));
    qk_BuildRotationAboutPoint(&r, &angles, &pivot, nullptr);
    D3DXMatrixMultiply(out, &m, &r);
}

// Whether the plain loop does the evaluation's work: a box set up as the world's stepped through
// 200 frames beside the loop's formula; the largest difference of a matrix entry.
double PeerDifference()
{
    World& w = TheWorld();
    const uint32_t clock = w.player.clock;
    CSceneMgr* scene = new CSceneMgr(true);
    vn_Object* o = AddAnimatedBox(scene, 0);
    vn_Curve move(2), rotate(7);
    move.SetPreset();
    rotate.SetPreset();
    D3DXVECTOR3 pivot;
    o->GetPivotPoint(&pivot, 0, false);
    double worst = 0;
    int32_t elapsed = 0;
    for (int frame = 1; frame <= 200; ++frame)
    {
        w.player.clock += 16;
        o->EvaluateAnimations(true);
        D3DXMATRIX plain;
        elapsed = NextElapsed(elapsed);
        PlainMatrix(move, rotate, elapsed, pivot, &plain);
        for (int k = 0; k < 16; ++k)
            worst = std::max(worst, double(std::fabs((&plain._11)[k] - (&o->animMatrix->_11)[k])));
    }
    delete scene;
    w.player.clock = clock;
    return worst;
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
// a translation and a rotation about the object's pivot composed into its matrix (max_diff: the
// largest matrix entry difference from the evaluation's, over 200 frames of one box).
void BM_PlainCurveLoop(benchmark::State& state)
{
    World& w = TheWorld();
    vn_Curve move(2), rotate(7);
    move.SetPreset();
    rotate.SetPreset();
    std::vector<D3DXMATRIX> matrices(kObjects);
    std::vector<int32_t> elapsed(kObjects, 0);
    std::vector<D3DXVECTOR3> pivots(kObjects);
    for (int i = 0; i < kObjects; ++i)
        w.objects[size_t(i)]->GetPivotPoint(&pivots[size_t(i)], 0, false);
    for (auto _ : state)
    {
        for (int i = 0; i < kObjects; ++i)
        {
            elapsed[i] = NextElapsed(elapsed[i]);
            PlainMatrix(move, rotate, elapsed[i], pivots[i], &matrices[i]);
        }
        benchmark::DoNotOptimize(matrices.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["max_diff"] = PeerDifference();
}
BENCHMARK(BM_PlainCurveLoop)->Unit(benchmark::kMillisecond);

// Named triggers: each dispatch walks one object's list and selects by display name.
void BM_NamedTriggers(benchmark::State& state)
{
    World& w = TheWorld();
    {
        // The default hooks: the events reach no behaviour.
        vn_SeamInstall<vn_BehaviourHooks> none(qk_BehaviourHooks, qk_SetBehaviourHooks, nullptr);
        for (auto _ : state)
            for (int i = 0; i < kTriggers; ++i)
                w.objects[size_t(i)]->DispatchEvent(4, "door", nullptr, nullptr);
    }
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
        std::vector<vn_Object*> made;
        for (int i = 0; i < kObjects; ++i)
            made.push_back(vn_Object::ConstructKind(VN_OBJ_BOX, scene, true, true));
        state.PauseTiming();
        // The scene takes them outside the timing, so that deleting it frees them.
        for (vn_Object* object : made)
            scene->AddObject(object, nullptr);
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
