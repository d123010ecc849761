// Geometry rebuilds: vertices per second through RebuildGeometry (first build of a fresh object,
// and a rebuild whose counts stay so the storage is reused) for the default and a 64 x 64
// Sphere, a 10 x 10 x 10 Box and a 100 x 100 Plane, beside a plain reference that writes the
// same formulas into std::vectors; and the time to build a 5,000-object scene.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BenchScene.h"
#include "generators/Rebuild.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
using World = vn_bench::SceneWorld;

World& TheWorld()
{
    static World world(0xFFFFF, 0xFFFFFF);
    return world;
}

struct Shape
{
    int kind;
    int a, b, c; // segments or slices and stacks
};
// Default Sphere, 64 x 64 Sphere, 10 x 10 x 10 Box, 100 x 100 Plane.
const Shape kShapes[] = {{VN_OBJ_SPHERE, 10, 10, 0},
                         {VN_OBJ_SPHERE, 64, 64, 0},
                         {VN_OBJ_BOX, 10, 10, 10},
                         {VN_OBJ_PLANE, 100, 100, 0}};

vn_Object* MakeShape(CSceneMgr* scene, const Shape& s)
{
    vn_Object* o = scene->CreateObject(s.kind, false);
    switch (s.kind)
    {
    case VN_OBJ_SPHERE:
        o->params->GetItem(7)->value.i = s.a;
        o->params->GetItem(8)->value.i = s.b;
        break;
    case VN_OBJ_BOX:
        for (int i = 3; i < 6; ++i)
            o->params->GetItem(i)->value.i = s.a;
        break;
    case VN_OBJ_PLANE:
        o->params->GetItem(2)->value.i = s.a;
        o->params->GetItem(3)->value.i = s.b;
        break;
    default: break;
    }
    return o;
}

void BM_RebuildFirst(benchmark::State& state)
{
    World& w = TheWorld();
    const Shape& s = kShapes[state.range(0)];
    int64_t vertices = 0;
    for (auto _ : state)
    {
        vn_Object* o = MakeShape(w.scene, s);
        o->RebuildGeometry();
        vertices += o->vertexCount;
        delete o;
    }
    state.SetItemsProcessed(vertices);
}
BENCHMARK(BM_RebuildFirst)->DenseRange(0, 3);

void BM_RebuildReused(benchmark::State& state)
{
    World& w = TheWorld();
    vn_Object* o = MakeShape(w.scene, kShapes[state.range(0)]);
    o->RebuildGeometry();
    int64_t vertices = 0;
    for (auto _ : state)
    {
        o->RebuildGeometry();
        vertices += o->vertexCount;
    }
    state.SetItemsProcessed(vertices);
    delete o;
}
BENCHMARK(BM_RebuildReused)->DenseRange(0, 3);

// The peer: the same vertices, normals and indices into vectors (allocated each time for the
// first build, kept for the rebuild).
struct Plain
{
    std::vector<float> positions, normals;
    std::vector<uint32_t> indices;
    void Grid(int rows, int columns, bool sphere, float size)
    {
        positions.resize(size_t(rows + 1) * (columns + 1) * 3);
        normals.resize(positions.size());
        indices.resize(size_t(rows) * columns * 6);
        size_t p = 0, n = 0;
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= columns; ++c)
            {
                float x, y, z, nx = 0, ny = 0, nz = 1;
                if (sphere)
                {
                    const float lat = -1.5707964f + 3.1415927f * float(r) / float(rows);
                    const float lon = 6.2831855f * float(c) / float(columns);
                    nx = std::cos(lat) * std::cos(lon);
                    ny = std::cos(lat) * std::sin(lon);
                    nz = std::sin(lat);
                    x = nx * size;
                    y = ny * size;
                    z = nz * size;
                }
                else
                {
                    x = (float(c) / float(columns) - 0.5f) * size;
                    y = (float(r) / float(rows) - 0.5f) * size;
                    z = 0;
                }
                positions[p++] = x;
                positions[p++] = y;
                positions[p++] = z;
                normals[n++] = nx;
                normals[n++] = ny;
                normals[n++] = nz;
            }
        size_t i = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
            {
                const uint32_t C = uint32_t(r * (columns + 1) + c), N = C + uint32_t(columns) + 1;
                for (uint32_t v : {C, C + 1, N + 1, C, N + 1, N})
                    indices[i++] = v;
            }
    }
    size_t Build(const Shape& s)
    {
        if (s.kind == VN_OBJ_SPHERE)
        {
            Grid(s.b, s.a, true, 3.0f);
            return positions.size() / 3;
        }
        if (s.kind == VN_OBJ_PLANE)
        {
            Grid(s.b, s.a, false, 5.0f);
            return 2 * positions.size() / 3; // the plane is two-sided
        }
        size_t total = 0;
        for (int face = 0; face < 6; ++face) // six faces of their own
        {
            Grid(s.a, s.a, false, 5.0f);
            total += positions.size() / 3;
        }
        return total;
    }
};

void BM_PlainFirst(benchmark::State& state)
{
    const Shape& s = kShapes[state.range(0)];
    int64_t vertices = 0;
    for (auto _ : state)
    {
        Plain plain;
        vertices += int64_t(plain.Build(s));
        benchmark::DoNotOptimize(plain.positions.data());
    }
    state.SetItemsProcessed(vertices);
}
BENCHMARK(BM_PlainFirst)->DenseRange(0, 3);

void BM_PlainReused(benchmark::State& state)
{
    const Shape& s = kShapes[state.range(0)];
    Plain plain;
    plain.Build(s);
    int64_t vertices = 0;
    for (auto _ : state)
    {
        vertices += int64_t(plain.Build(s));
        benchmark::DoNotOptimize(plain.positions.data());
    }
    state.SetItemsProcessed(vertices);
}
BENCHMARK(BM_PlainReused)->DenseRange(0, 3);

// A scene of 5,000 default objects (Boxes, Spheres and Planes in turn), each built once.
void BM_Scene5000(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
    {
        std::vector<vn_Object*> objects;
        for (int i = 0; i < 5000; ++i)
            objects.push_back(w.scene->CreateObject(i % 3 == 0   ? VN_OBJ_BOX
                                                    : i % 3 == 1 ? VN_OBJ_SPHERE
                                                                 : VN_OBJ_PLANE,
                                                    false));
        for (vn_Object* o : objects)
            o->RebuildGeometry();
        state.PauseTiming();
        for (vn_Object* o : objects)
            delete o;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Scene5000)->Unit(benchmark::kMillisecond);
} // namespace
