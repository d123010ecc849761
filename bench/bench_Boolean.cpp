// Boolean: union and subtraction of two 48 x 48 spheres and of a box (8 segments a side) and a
// sphere through RebuildGeometry of the Boolean, beside CGAL's corefinement of the same triangles
// (Polygon Mesh Processing, exact predicates and inexact constructions) in the same run when CGAL
// was found; the Boolean should take at most the peer's time.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchScene.h"
#include "d3dx9/D3DX9Math.h"

#ifdef VN_BENCH_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>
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

vn_Object* MakeSphere(CSceneMgr* scene, float radius, float x)
{
    vn_Object* o = scene->CreateObject(VN_OBJ_SPHERE, true);
    o->params->GetItem(0)->value.f = radius;
    o->params->GetItem(7)->value.i = 48;
    o->params->GetItem(8)->value.i = 48;
    o->RebuildGeometry();
    o->BakeTranslation(x, 0.13f, 0.07f, true);
    return o;
}

Operands MakeOperands(CSceneMgr* scene, int pair)
{
    Operands o;
    if (pair == kSpheres)
        o.a = MakeSphere(scene, 1.0f, 0.0f);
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
    o.b = MakeSphere(scene, 0.8f, 0.9f);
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
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;

Mesh ToSurfaceMesh(vn_Object* o)
{
    Mesh mesh;
    o->LockVertices();
    o->LockIndices();
    std::vector<Mesh::Vertex_index> vertices;
    for (uint32_t i = 0; i < o->vertexCount; ++i)
    {
        D3DXVECTOR3 p;
        o->GetVertexPosition(i, &p);
        vertices.push_back(mesh.add_vertex(Kernel::Point_3(p.x, p.y, p.z)));
    }
    for (uint32_t f = 0; f < o->faceCount; ++f)
    {
        uint32_t a, b, c;
        if (o->GetFaceIndices(f, &a, &b, &c)) mesh.add_face(vertices[a], vertices[b], vertices[c]);
    }
    o->UnlockIndices(true);
    o->UnlockVertices(true);
    return mesh;
}

// The peer: the generators' meshes welded by CGAL (the Box and Sphere give each face its own
// corners at seams), then corefined; the copies are made outside the timing.
void BM_CgalCorefine(benchmark::State& state)
{
    CSceneMgr* scene = TheWorld().scene;
    const int pair = int(state.range(0)), operation = int(state.range(1));
    Operands o = MakeOperands(scene, pair);
    Mesh a = ToSurfaceMesh(o.a), b = ToSurfaceMesh(o.b);
    namespace PMP = CGAL::Polygon_mesh_processing;
    PMP::stitch_borders(a);
    PMP::stitch_borders(b);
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
