// Geometry rebuilds: vertices per second through RebuildGeometry (first build of a fresh object,
// and a rebuild whose counts stay so the storage is reused) for the default and a 64 x 64
// Sphere, a 10 x 10 x 10 Box and a 100 x 100 Plane, beside a plain reference that writes the
// same formulas into std::vectors, and beside a second one that also makes what the rebuild
// makes besides (every face's own vertices, the Plane's back half, vertex colours, the bounds);
// and the time to build a 5,000-object scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BenchScene.h"
#include "PeerBounds.h"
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

// A grid's positions, normals and two faces a cell, its first vertex numbered `first`.
void WriteGrid(float* p, float* n, uint32_t* i, uint32_t first, int rows, int columns, bool sphere,
               float size)
{
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
        {
            float nx = 0, ny = 0, nz = 1;
            if (sphere)
            {
                const float lat = -1.5707964f + 3.1415927f * float(r) / float(rows);
                const float lon = 6.2831855f * float(c) / float(columns);
                nx = std::cos(lat) * std::cos(lon);
                ny = std::cos(lat) * std::sin(lon);
                nz = std::sin(lat);
                *p++ = nx * size, *p++ = ny * size, *p++ = nz * size;
            }
            else
                *p++ = (float(c) / float(columns) - 0.5f) * size,
                *p++ = (float(r) / float(rows) - 0.5f) * size, *p++ = 0;
            *n++ = nx, *n++ = ny, *n++ = nz;
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const uint32_t C = first + uint32_t(r * (columns + 1) + c), N = C + uint32_t(columns) + 1;
            *i++ = C, *i++ = C + 1, *i++ = N + 1, *i++ = C, *i++ = N + 1, *i++ = N;
        }
}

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
        WriteGrid(positions.data(), normals.data(), indices.data(), 0, rows, columns, sphere, size);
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

// The second peer: the same outputs as the rebuild, in plain C++ into std::vectors: every
// vertex of the mesh (each Box face its own grid, the Plane's back copy with negated normals
// and reversed faces), a diffuse colour per vertex, and the bounds (box, centre as the mean of
// the positions summed in double, radius from the box centre).
struct Full
{
    std::vector<float> positions, normals;
    std::vector<uint32_t> colours, indices;
    vn_bench::PeerBounds bounds;

    // A grid at vertex `first` and index `at`.
    void Grid(size_t first, size_t at, int rows, int columns, bool sphere, float size)
    {
        WriteGrid(positions.data() + 3 * first, normals.data() + 3 * first, indices.data() + at,
                  uint32_t(first), rows, columns, sphere, size);
    }
    void Allocate(size_t vertices, size_t indexCount)
    {
        positions.resize(3 * vertices);
        normals.resize(3 * vertices);
        indices.resize(indexCount);
    }
    size_t Build(const Shape& s)
    {
        size_t vertices = 0;
        if (s.kind == VN_OBJ_SPHERE)
        {
            vertices = size_t(s.b + 1) * size_t(s.a + 1);
            Allocate(vertices, size_t(s.a) * s.b * 6);
            Grid(0, 0, s.b, s.a, true, 3.0f);
        }
        else if (s.kind == VN_OBJ_PLANE)
        {
            const size_t front = size_t(s.b + 1) * size_t(s.a + 1), frontIndices = size_t(s.a) * s.b * 6;
            vertices = 2 * front;
            Allocate(vertices, 2 * frontIndices);
            Grid(0, 0, s.b, s.a, false, 5.0f);
            // The back: the front's vertices with negated normals, its faces reversed.
            std::copy(positions.begin(), positions.begin() + 3 * front, positions.begin() + 3 * front);
            for (size_t k = 0; k < 3 * front; ++k)
                normals[3 * front + k] = -normals[k];
            for (size_t k = 0; k < frontIndices; k += 3)
            {
                indices[frontIndices + k] = indices[k + 1] + uint32_t(front);
                indices[frontIndices + k + 1] = indices[k] + uint32_t(front);
                indices[frontIndices + k + 2] = indices[k + 2] + uint32_t(front);
            }
        }
        else
        {
            const size_t face = size_t(s.a + 1) * size_t(s.a + 1), faceIndices = size_t(s.a) * s.a * 6;
            vertices = 6 * face;
            Allocate(vertices, 6 * faceIndices);
            for (size_t f = 0; f < 6; ++f) // six faces of their own
                Grid(f * face, f * faceIndices, s.a, s.a, false, 5.0f);
        }
        vn_bench::PaintColours(colours, vertices);
        bounds.Measure(positions.data(), vertices);
        return vertices;
    }
};

// A peer's first build (a fresh peer each time: its vectors allocated) and its rebuild (the same
// peer again: its vectors kept).
template <class Peer> void PeerFirst(benchmark::State& state)
{
    const Shape& s = kShapes[state.range(0)];
    int64_t vertices = 0;
    for (auto _ : state)
    {
        Peer peer;
        vertices += int64_t(peer.Build(s));
        benchmark::DoNotOptimize(peer);
    }
    state.SetItemsProcessed(vertices);
}

template <class Peer> void PeerReused(benchmark::State& state)
{
    const Shape& s = kShapes[state.range(0)];
    Peer peer;
    peer.Build(s);
    int64_t vertices = 0;
    for (auto _ : state)
    {
        vertices += int64_t(peer.Build(s));
        benchmark::DoNotOptimize(peer);
    }
    state.SetItemsProcessed(vertices);
}

BENCHMARK_TEMPLATE(PeerFirst, Plain)->Name("BM_PlainFirst")->DenseRange(0, 3);
BENCHMARK_TEMPLATE(PeerReused, Plain)->Name("BM_PlainReused")->DenseRange(0, 3);
BENCHMARK_TEMPLATE(PeerFirst, Full)->Name("BM_FullFirst")->DenseRange(0, 3);
BENCHMARK_TEMPLATE(PeerReused, Full)->Name("BM_FullReused")->DenseRange(0, 3);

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
