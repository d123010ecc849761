// Boolean: union and subtraction of two 48 x 48 spheres and of a box (8 segments a side) and a
// sphere through RebuildGeometry of the Boolean, beside CGAL's corefinement of the same triangles
// (Polygon Mesh Processing, exact predicates and inexact constructions) in the same run when CGAL
// was found; the Boolean should take at most the peer's time.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchScene.h"
#include "d3dx9/D3DX9Math.h"

#ifdef VN_BENCH_CGAL
#include <CGAL/Polygon_mesh_processing/corefinement.h>

#include "tests/generators/CgalPeer.h"
#endif

namespace
{
vn_bench::SceneWorld& TheWorld()
{
    static vn_bench::SceneWorld world(0xFFFFF, 0xFFFFFF);
    return world;
}

enum Pair
{
    kSpheres = 0,
    kBoxSphere = 1,
};

struct Operands
{
    vn_Object* a = nullptr;
    vn_Object* b = nullptr;
};

// A 48 x 48 sphere turned about x (so that two spheres share no ring plane) and moved.
vn_Object* MakeSphere(CSceneMgr* scene, float radius, const D3DXVECTOR3& at, float turn)
{
    vn_Object* o = scene->CreateObject(VN_OBJ_SPHERE, true);
    o->params->GetItem(0)->value.f = radius;
    o->params->GetItem(7)->value.i = 48;
    o->params->GetItem(8)->value.i = 48;
    o->RebuildGeometry();
    D3DXMATRIX m, r;
    D3DXMatrixRotationX(&r, turn);
    D3DXMatrixTranslation(&m, at.x, at.y, at.z);
    D3DXMatrixMultiply(&m, &r, &m);
    o->BakeTransform(&m, true);
    return o;
}

Operands MakeOperands(CSceneMgr* scene, int pair)
{
    Operands o;
    if (pair == kSpheres)
        o.a = MakeSphere(scene, 1.0f, D3DXVECTOR3(0, 0, 0), 0.0f);
    else
    {
        o.a = scene->CreateObject(VN_OBJ_BOX, true);
        for (int k = 0; k < 3; ++k)
        {
            o.a->params->GetItem(k)->value.f = 2.0f;
            o.a->params->GetItem(3 + k)->value.i = 8;
        }
        o.a->params->GetItem(15)->value.i = 2; // centred
        o.a->RebuildGeometry();
    }
    o.b = MakeSphere(scene, 0.8f, D3DXVECTOR3(0.9f, 0.13f, 0.07f), 0.3f);
    return o;
}

void BM_Boolean(benchmark::State& state)
{
    CSceneMgr* scene = TheWorld().scene;
    const int pair = int(state.range(0)), operation = int(state.range(1));
    Operands o = MakeOperands(scene, pair);
    vn_Object* boolean = scene->CreateObject(VN_OBJ_BOOLEAN, true);
    boolean->params->GetItem(1)->value.i = operation;
    boolean->AddChild(o.a, true, true, false, -1);
    boolean->AddChild(o.b, true, true, false, -1);
    for (auto _ : state)
    {
        boolean->RebuildGeometry();
        benchmark::DoNotOptimize(boolean->faceCount);
    }
    state.counters["faces"] = double(boolean->faceCount);
    vn_Object* slot = boolean;
    scene->DeleteObject(&slot, false);
}
// pair (0 two spheres, 1 box and sphere) x operation (0 union, 2 subtract)
BENCHMARK(BM_Boolean)->ArgsProduct({{kSpheres, kBoxSphere}, {0, 2}})->Unit(benchmark::kMillisecond);

#ifdef VN_BENCH_CGAL
// The peer: the generators' meshes welded by position (tests/generators/CgalPeer.h), then
// corefined; the copies are made outside the timing.
void BM_CgalCorefine(benchmark::State& state)
{
    CSceneMgr* scene = TheWorld().scene;
    const int pair = int(state.range(0)), operation = int(state.range(1));
    Operands o = MakeOperands(scene, pair);
    using cgalpeer::Mesh;
    Mesh a = cgalpeer::FromObject(o.a), b = cgalpeer::FromObject(o.b);
    namespace PMP = CGAL::Polygon_mesh_processing;
    size_t faces = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Mesh ca = a, cb = b, out;
        state.ResumeTiming();
        const bool ok = operation == 0 ? PMP::corefine_and_compute_union(ca, cb, out)
                                       : PMP::corefine_and_compute_difference(ca, cb, out);
        if (!ok) state.SkipWithError("CGAL refused the operands");
        faces = out.number_of_faces();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = double(faces);
}
BENCHMARK(BM_CgalCorefine)->ArgsProduct({{kSpheres, kBoxSphere}, {0, 2}})->Unit(benchmark::kMillisecond);
#endif
} // namespace
