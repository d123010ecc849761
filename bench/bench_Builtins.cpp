// Scene builtins beside a C plug-in: 100,000 calls of (setobjectlocation obj x y z) and of
// (getobjectlocation obj) in one Lisp loop each, less the same loop around a builtin that does
// nothing ("getselectedobject"), beside a C plug-in's loop making the same entry calls (the object
// found by name each time, as the builtin does). The counters give one call's time.
#include <benchmark/benchmark.h>

#include <string>

#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "script/ApiTable.h"
#include "script/LispEval.h"

extern "C" float vn_BenchPluginSetLocations(vn_ApiEntry* table, const char* name, int count);
extern "C" float vn_BenchPluginGetLocations(vn_ApiEntry* table, const char* name, int count);

namespace
{
constexpr int kCalls = 100000;

class BenchPlayer : public vn_ScenePlayer
{
public:
    CSceneMgr* scene = nullptr;
    CSceneMgr* Scene() override { return scene; }
};

struct World
{
    BenchPlayer player;
    CSceneMgr* scene = nullptr;
    CLispEvaluator lisp;
    World()
    {
        qk_SetScenePlayer(&player);
        scene = new CSceneMgr(true);
        player.scene = scene;
        auto add = VN_API_ENTRY(vn_PFN_AddObjectToScene, vn_GetApiTable(), VN_SLOT_AddObjectToScene);
        // A scene of a thousand objects, so the name lookup is not a trivial one.
        for (int i = 0; i < 1000; ++i)
            add(VN_OBJ_BOX, ("Box" + std::to_string(i)).c_str());
        lisp.SetStringVariable("obj", "Box500");
    }
};
World& TheWorld()
{
    static World world;
    return world;
}

void RunLisp(benchmark::State& state, const char* text)
{
    World& world = TheWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.lisp.EvaluateString(text, "bench"));
    state.counters["time_per_call"] =
        benchmark::Counter(double(kCalls) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LispEmptyBuiltinLoop(benchmark::State& state)
{
    RunLisp(state, "(repeat 100000 (getselectedobject))");
}
BENCHMARK(BM_LispEmptyBuiltinLoop)->Unit(benchmark::kMillisecond);

void BM_LispSetObjectLocation(benchmark::State& state)
{
    RunLisp(state, "(repeat 100000 (setobjectlocation obj 1 2 3))");
}
BENCHMARK(BM_LispSetObjectLocation)->Unit(benchmark::kMillisecond);

void BM_LispGetObjectLocation(benchmark::State& state)
{
    RunLisp(state, "(repeat 100000 (getobjectlocation obj))");
}
BENCHMARK(BM_LispGetObjectLocation)->Unit(benchmark::kMillisecond);

void BM_PluginSetObjectLocation(benchmark::State& state)
{
    TheWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(vn_BenchPluginSetLocations(vn_GetApiTable(), "Box500", kCalls));
    state.counters["time_per_call"] =
        benchmark::Counter(double(kCalls) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PluginSetObjectLocation)->Unit(benchmark::kMillisecond);

void BM_PluginGetObjectLocation(benchmark::State& state)
{
    TheWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(vn_BenchPluginGetLocations(vn_GetApiTable(), "Box500", kCalls));
    state.counters["time_per_call"] =
        benchmark::Counter(double(kCalls) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PluginGetObjectLocation)->Unit(benchmark::kMillisecond);
} // namespace
