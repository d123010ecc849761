// Arrays: a 100 x 100 Rect Array's build (9,999 generated References through RebuildGeometry)
// beside its peer, ConstructKind and AddChild of as many References in a plain loop; the array
// should reach at least 0.7 of the peer's rate.
#include <benchmark/benchmark.h>

#include "BenchScene.h"

namespace
{
vn_bench::SceneWorld& TheWorld()
{
    static vn_bench::SceneWorld world(0xFFFFF, 0xFFFFFF);
    return world;
}

constexpr int kSide = 100;

void BM_RectArray100x100(benchmark::State& state)
{
    CSceneMgr* scene = TheWorld().scene;
    vn_Object* array = scene->CreateObject(VN_OBJ_RECT_ARRAY, true);
    vn_Object* box = vn_Object::ConstructKind(VN_OBJ_BOX, scene, true, false);
    array->AddChild(box, true, false, false, -1);
    array->params->GetItem(5)->value.i = kSide;
    array->params->GetItem(6)->value.i = kSide;
    for (auto _ : state)
    {
        array->RebuildGeometry();
        benchmark::DoNotOptimize(array->children.size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kSide * kSide - 1));
    vn_Object* slot = array;
    scene->DeleteObject(&slot, false);
}
BENCHMARK(BM_RectArray100x100)->Unit(benchmark::kMillisecond);

// The peer: the same number of References made and attached, and dropped again.
void BM_ReferenceLoop(benchmark::State& state)
{
    CSceneMgr* scene = TheWorld().scene;
    vn_Object* holder = scene->CreateObject(VN_OBJ_RECT_ARRAY, true);
    vn_Object* box = vn_Object::ConstructKind(VN_OBJ_BOX, scene, true, false);
    holder->AddChild(box, true, false, false, -1);
    for (auto _ : state)
    {
        holder->DropGeneratedReferences(0);
        for (int i = 1; i < kSide * kSide; ++i)
        {
            vn_Object* copy = vn_Object::ConstructKind(VN_OBJ_REFERENCE, scene, false, true);
            copy->SetChild(0, box, false, true);
            holder->AddChild(copy, true, false, false, -1);
        }
        benchmark::DoNotOptimize(holder->children.size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kSide * kSide - 1));
    vn_Object* slot = holder;
    scene->DeleteObject(&slot, false);
}
BENCHMARK(BM_ReferenceLoop)->Unit(benchmark::kMillisecond);
} // namespace
