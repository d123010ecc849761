// Alterations: Bend, Twist and Noise on a 256 x 256 Plane (131,072 faces) with their normal
// recompute, beside a plain loop of the same formula and normal average over std::vectors; the
// whole-mesh weld and GenerateAdjacency of a 1,000,000-vertex unwelded sphere beside
// meshoptimizer's vertex remap of the same positions; a Tessellate pass over 1,000,000 faces
// beside a plain split into std::vectors.
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "BenchScene.h"
#include "alterations/Alterations.h"
#include "alterations/MeshHelpers.h"
#include "alterations/Tessellate.h"
#include "foundation/Noise.h"
#include "generators/Rebuild.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
using World = vn_bench::SceneWorld;

World& TheWorld()
{
    static World world(0x7FFFFFF, 0x7FFFFFF);
    return world;
}

constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL;

// An object holding these positions and faces in its storage.
vn_Object* MakeMesh(const std::vector<D3DXVECTOR3>& positions, const std::vector<uint32_t>& faces)
{
    vn_Object* o = TheWorld().scene->CreateObject(VN_OBJ_MESH, false);
    o->fvf = kFvf;
    o->AllocateGeometry(uint32_t(positions.size()), uint32_t(faces.size() / 3));
    o->LockVertices();
    o->LockIndices();
    for (uint32_t i = 0; i < positions.size(); ++i)
        o->SetVertexPosition(i, &positions[i]);
    for (uint32_t n = 0; n < faces.size(); ++n)
        o->SetIndex(n, faces[n]);
    o->UnlockIndices(true);
    o->UnlockVertices(true);
    o->ComputeBounds(true);
    return o;
}

// A 256 x 256 grid over 0..10 x 0..10, its corners shared, lifted a little in z.
void Grid(std::vector<D3DXVECTOR3>& p, std::vector<uint32_t>& f)
{
    const int n = 256;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            p.emplace_back(10.0f * x / n, 10.0f * y / n, 0.1f * std::sin(0.1f * float(x + y)));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const uint32_t a = uint32_t(y * (n + 1) + x), b = a + 1, c = a + n + 1, d = c + 1;
            f.insert(f.end(), {a, b, d, a, d, c});
        }
}

struct GridCase
{
    std::vector<D3DXVECTOR3> positions;
    std::vector<uint32_t> faces;
    vn_Object* object = nullptr;
    GridCase()
    {
        Grid(positions, faces);
        object = MakeMesh(positions, faces);
    }
};

GridCase& TheGrid()
{
    static GridCase grid;
    return grid;
}

void RunKind(benchmark::State& state, int kind, void (*set)(vn_ParamList&))
{
    vn_Object* o = TheGrid().object;
    vn_Alteration a(TheWorld().scene);
    a.SetKind(kind);
    set(a.params);
    for (auto _ : state)
    {
        a.params.m_Cursor = 0;
        benchmark::DoNotOptimize(qk_RunAlterationHandler(kind, o, &a));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(o->vertexCount));
}

void BM_Bend(benchmark::State& state)
{
    RunKind(state, VN_ALT_BEND, [](vn_ParamList& p) { p.GetItem(3)->value.i = 0; });
}
void BM_Twist(benchmark::State& state)
{
    RunKind(state, VN_ALT_TWIST, [](vn_ParamList&) {});
}
void BM_Noise(benchmark::State& state)
{
    RunKind(state, VN_ALT_NOISE, [](vn_ParamList&) {});
}

// The plain peer: the same formula over a vector, then each vertex's normal as the normalised
// sum of its faces' unit normals.
template <class Deform> void PlainLoop(benchmark::State& state, Deform&& deform)
{
    std::vector<D3DXVECTOR3> p = TheGrid().positions, n(p.size());
    const std::vector<uint32_t>& f = TheGrid().faces;
    for (auto _ : state)
    {
        for (D3DXVECTOR3& q : p)
            deform(q);
        std::fill(n.begin(), n.end(), D3DXVECTOR3(0, 0, 0));
        for (size_t k = 0; k < f.size(); k += 3)
        {
            D3DXVECTOR3 e1 = p[f[k + 1]] - p[f[k]], e2 = p[f[k + 2]] - p[f[k]], c;
            D3DXVec3Cross(&c, &e1, &e2);
            D3DXVec3Normalize(&c, &c);
            n[f[k]] += c;
            n[f[k + 1]] += c;
            n[f[k + 2]] += c;
        }
        for (D3DXVECTOR3& q : n)
            D3DXVec3Normalize(&q, &q);
        benchmark::DoNotOptimize(n.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(p.size()));
}

void BM_PlainBend(benchmark::State& state)
{
    const float R = 10.0f / (45.0f * 0.017453292f);
    PlainLoop(state,
              [R](D3DXVECTOR3& q)
              {
                  const float phi = q.z / R;
                  const float a = R - (R - q.x) * std::cos(phi), u = (R - q.x) * std::sin(phi);
                  q.x = a;
                  q.z = u;
              });
}
void BM_PlainTwist(benchmark::State& state)
{
    PlainLoop(state,
              [](D3DXVECTOR3& q)
              {
                  const float phi = q.z * 1.5707964f, c = std::cos(phi), s = std::sin(phi);
                  const float x = q.x * c - q.y * s, y = q.x * s + q.y * c;
                  q.x = x;
                  q.y = y;
              });
}
void BM_PlainNoise(benchmark::State& state)
{
    CNoise noise(3, 0);
    PlainLoop(state,
              [&noise](D3DXVECTOR3& q)
              {
                  const float k = float(noise.Noise3D(q.x, q.y, q.z));
                  q.z += (k - 0.5f);
              });
}

// A sphere of 333,333 triangles with their own corners: 999,999 vertices.
struct SoupCase
{
    std::vector<D3DXVECTOR3> positions;
    std::vector<uint32_t> faces;
    SoupCase()
    {
        const int slices = 578, stacks = 289; // 2 x 578 x 288 triangles, about 333,000
        auto at = [&](int i, int j)
        {
            const float a = 6.2831853f * float(i % slices) / slices, b = 3.1415927f * float(j) / stacks;
            return D3DXVECTOR3(std::sin(b) * std::cos(a), std::sin(b) * std::sin(a), std::cos(b));
        };
        for (int j = 0; j < stacks && positions.size() + 6 <= 999999; ++j)
            for (int i = 0; i < slices && positions.size() + 6 <= 999999; ++i)
            {
                const D3DXVECTOR3 q[4] = {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)};
                for (int k : {0, 1, 3, 0, 3, 2})
                {
                    faces.push_back(uint32_t(positions.size()));
                    positions.push_back(q[k]);
                }
            }
        while (positions.size() < 999999)
        {
            faces.push_back(uint32_t(positions.size()));
            positions.push_back(positions[positions.size() % 3]);
        }
    }
};

SoupCase& TheSoup()
{
    static SoupCase soup;
    return soup;
}

void BM_WeldWholeMesh(benchmark::State& state)
{
    const SoupCase& soup = TheSoup();
    for (auto _ : state)
    {
        state.PauseTiming();
        vn_Object* o = MakeMesh(soup.positions, soup.faces);
        state.ResumeTiming();
        benchmark::DoNotOptimize(qk_WeldVertices(o, 0.0001f, true, false));
        state.PauseTiming();
        TheWorld().scene->DeleteObject(&o, false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(soup.positions.size()));
}

void BM_GenerateAdjacency(benchmark::State& state)
{
    const SoupCase& soup = TheSoup();
    vn_Object* o = MakeMesh(soup.positions, soup.faces);
    std::vector<DWORD> adjacency(soup.faces.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(o->mesh->GenerateAdjacency(0.0001f, adjacency.data()));
    state.SetItemsProcessed(state.iterations() * int64_t(soup.positions.size()));
}

void BM_MeshoptRemap(benchmark::State& state)
{
    const SoupCase& soup = TheSoup();
    std::vector<unsigned int> remap(soup.positions.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(meshopt_generateVertexRemap(remap.data(), nullptr, soup.positions.size(),
                                                             soup.positions.data(), soup.positions.size(),
                                                             sizeof(D3DXVECTOR3)));
    state.SetItemsProcessed(state.iterations() * int64_t(soup.positions.size()));
}

// 1,000,000 faces: a 500 x 1000 grid of quads.
void BigGrid(std::vector<D3DXVECTOR3>& p, std::vector<uint32_t>& f)
{
    const int w = 1000, h = 500;
    for (int y = 0; y <= h; ++y)
        for (int x = 0; x <= w; ++x)
            p.emplace_back(float(x), float(y), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t a = uint32_t(y * (w + 1) + x), b = a + 1, c = a + uint32_t(w) + 1, d = c + 1;
            f.insert(f.end(), {a, b, d, a, d, c});
        }
}

void BM_Tessellate(benchmark::State& state)
{
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    BigGrid(p, f);
    for (auto _ : state)
    {
        state.PauseTiming();
        vn_Object* o = MakeMesh(p, f);
        state.ResumeTiming();
        benchmark::DoNotOptimize(qk_Tessellate(o, VN_TESS_EDGE_CENTRES, false, D3DXVECTOR3(0, 0, -1)));
        state.PauseTiming();
        TheWorld().scene->DeleteObject(&o, false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(f.size() / 3));
}

// The plain split: every face into four at its edge midpoints, six new vertices with radial
// normals, written into vectors.
void BM_PlainSplit(benchmark::State& state)
{
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    BigGrid(p, f);
    const D3DXVECTOR3 centre(0, 0, -1);
    for (auto _ : state)
    {
        std::vector<D3DXVECTOR3> positions, normals;
        std::vector<uint32_t> faces;
        positions.reserve(f.size() * 2);
        normals.reserve(f.size() * 2);
        faces.reserve(f.size() * 4);
        for (size_t k = 0; k < f.size(); k += 3)
        {
            const D3DXVECTOR3 &a = p[f[k]], &b = p[f[k + 1]], &c = p[f[k + 2]];
            const uint32_t d = uint32_t(positions.size());
            for (const D3DXVECTOR3& q : {a, b, c, (a + b) * 0.5f, (b + c) * 0.5f, (c + a) * 0.5f})
            {
                positions.push_back(q);
                D3DXVECTOR3 n = q - centre;
                D3DXVec3Normalize(&n, &n);
                normals.push_back(n);
            }
            faces.insert(faces.end(),
                         {d, d + 3, d + 5, d + 3, d + 1, d + 4, d + 5, d + 4, d + 2, d + 4, d + 5, d + 3});
        }
        benchmark::DoNotOptimize(faces.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(f.size() / 3));
}
} // namespace

BENCHMARK(BM_Bend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Twist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTwist)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Noise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeldWholeMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateAdjacency)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshoptRemap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tessellate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
