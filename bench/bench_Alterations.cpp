// Alterations: Bend, Twist and Noise on a 256 x 256 Plane (131,072 faces) with their normal
// recompute, beside a plain loop of the same formula and normal average over std::vectors; the
// whole-mesh weld and GenerateAdjacency of a 1,000,000-vertex unwelded sphere beside
// meshoptimizer's vertex remap of the same positions; a Tessellate pass over 1,000,000 faces
// beside a plain split into std::vectors. Part two: D3DXSimplifyMesh of 131,072- and 1,048,576-face
// spheres to a tenth of their faces beside meshoptimizer's simplifier on the same data; a Smooth
// pass (weld included) over 100,000 triangles; Slice of a 1,048,576-face sphere with its cap and
// Slice And Dice of 1,000,000 faces into 100 x 100 cells, each beside a plain two-pass loop into
// std::vectors. Part three: Volume Select's surface mode on spheres of 10,000 and 100,000 faces
// and Delete Inside Faces on nested box pairs of 10,000 and 100,000 faces, beside the walk over
// every face per candidate on 10,000.
// Part four: a Lathe of 1,000 points by 1,000 sides beside a plain loop into std::vectors.
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>
#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/far/topologyRefinerFactory.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "BenchScene.h"
#include "alterations/Alterations.h"
#include "alterations/MeshHelpers.h"
#include "alterations/Slice.h"
#include "collision/LinearTests.h"
#include "d3dx9/MeshSimplify.h"
#include "alterations/Tessellate.h"
#include "foundation/Geometry.h"
#include "foundation/Noise.h"
#include "generators/Rebuild.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
using World = vn_bench::SceneWorld;

// The world is built on the first call, so a run that needs no scene never makes a device. The
// benchmarks that use the scene share this one instance and its one device.
World& TheWorld()
{
    // Both limits are 134,217,727, well above the largest mesh built here: the lathe's 2,000,000
    // faces take 6,000,000 indices.
    static World world(0x7FFFFFF, 0x7FFFFFF);
    return world;
}

// A position and a normal, six floats or 24 bytes a vertex. BM_PlainDiceIntoMeshes writes its own
// Vertex struct straight into buffers of this layout, so the two have to change together.
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL;

// An object holding these positions and faces in its storage.
vn_Object* MakeMesh(const std::vector<D3DXVECTOR3>& positions, const std::vector<uint32_t>& faces)
{
    vn_Object* o = TheWorld().scene->CreateObject(VN_OBJ_MESH, false);
    o->fvf = kFvf;
    // Faces come as a flat index list, three entries to a face, while the allocation counts faces:
    // a list of 393,216 indices asks for 131,072 faces.
    o->AllocateGeometry(uint32_t(positions.size()), uint32_t(faces.size() / 3));
    o->LockVertices();
    o->LockIndices();
    for (uint32_t i = 0; i < positions.size(); ++i)
        o->SetVertexPosition(i, &positions[i]);
    // SetIndex is given the place in the flat list, not a face number, so corner k of face t is
    // entry 3 * t + k.
    for (uint32_t n = 0; n < faces.size(); ++n)
        o->SetIndex(n, faces[n]);
    o->UnlockIndices(true);
    o->UnlockVertices(true);
    // The bounds come last, once the positions are written and both locks are released.
    o->ComputeBounds(true);
    return o;
}

// A 256 x 256 grid over 0..10 x 0..10, its corners shared, lifted a little in z.
void Grid(std::vector<D3DXVECTOR3>& p, std::vector<uint32_t>& f)
{
    // With n = 256 quads a side there are 257 x 257 = 66,049 vertices and 2 x 256 x 256 = 131,072
    // faces. The z values stay within -0.1 and 0.1.
    const int n = 256;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            p.emplace_back(10.0f * x / n, 10.0f * y / n, 0.1f * std::sin(0.1f * float(x + y)));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            // A row holds n + 1 = 257 vertices, so the corner above a is a + 257. The first quad
            // has a = 0, b = 1, c = 257, d = 258 and gives the faces (0, 1, 258) and (0, 258,
            // 257), which share the diagonal a-d and wind the same way.
            const uint32_t a = uint32_t(y * (n + 1) + x), b = a + 1, c = a + n + 1, d = c + 1;
            f.insert(f.end(), {a, b, d, a, d, c});
        }
}

// The grid both as plain vectors, which PlainLoop copies, and as a scene object, which RunKind
// hands to the alterations. Holding the two together keeps both sides on the same input.
struct GridCase
{
    std::vector<D3DXVECTOR3> positions;
    std::vector<uint32_t> faces;
    vn_Object* object = nullptr;
    // The vectors must be filled before MakeMesh copies them into the object. MakeMesh also calls
    // TheWorld, so the world is complete before this static grid is, and outlives it at exit.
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

// Times one alteration handler on the shared grid object. The callback runs after SetKind because
// it edits entries of the parameter list by number, as Bend's does with item 3, and those have to
// exist by then. It is a plain function pointer, so the lambdas passed in may not capture
// anything.
void RunKind(benchmark::State& state, int kind, void (*set)(vn_ParamList&))
{
    vn_Object* o = TheGrid().object;
    vn_Alteration a(TheWorld().scene);
    a.SetKind(kind);
    set(a.params);
    for (auto _ : state)
    {
        // The cursor is part of the parameter list and outlives a run, so it is put back to the
        // start before each call; otherwise a later iteration could begin reading where the last
        // one stopped.
        a.params.m_Cursor = 0;
        benchmark::DoNotOptimize(qk_RunAlterationHandler(kind, o, &a));
    }
    // Items are vertices here, as in PlainLoop, so the two rates compare directly.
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
    // The copy is made once, before timing, and leaves the shared grid as it was. It is not
    // renewed inside the loop, so each iteration deforms the result of the one before; the amount
    // of work stays the same because the vertex and face counts do not change.
    std::vector<D3DXVECTOR3> p = TheGrid().positions, n(p.size());
    const std::vector<uint32_t>& f = TheGrid().faces;
    for (auto _ : state)
    {
        for (D3DXVECTOR3& q : p)
            deform(q);
        // The sums start from zero in each iteration, since the loop below adds to them and the
        // previous pass left unit normals there.
        std::fill(n.begin(), n.end(), D3DXVECTOR3(0, 0, 0));
        for (size_t k = 0; k < f.size(); k += 3)
        {
            // Two edges from the face's first corner; their cross product is perpendicular to the
            // face, with a length of twice its area.
            D3DXVECTOR3 e1 = p[f[k + 1]] - p[f[k]], e2 = p[f[k + 2]] - p[f[k]], c;
            D3DXVec3Cross(&c, &e1, &e2);
            // Normalising before adding gives each face the same weight at its corners, whatever
            // its area. Without it, large faces would pull the vertex normal towards their own.
            D3DXVec3Normalize(&c, &c);
            n[f[k]] += c;
            n[f[k + 1]] += c;
            n[f[k + 2]] += c;
        }
        for (D3DXVECTOR3& q : n)
            D3DXVec3Normalize(&q, &q);
        // Hands the normals to the benchmark library as used, so that the optimiser cannot drop
        // the loops that made them.
        benchmark::DoNotOptimize(n.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(p.size()));
}

void BM_PlainBend(benchmark::State& state)
{
    // The radius on which an arc 10 units long spans 45 degrees: 45 x 0.017453292 = 0.7854
    // radians, and 10 / 0.7854 is about 12.73.
    const float R = 10.0f / (45.0f * 0.017453292f);
    PlainLoop(state,
              [R](D3DXVECTOR3& q)
              {
                  // The height along z becomes an angle about an axis at x = R. At z = 0 the angle
                  // is 0 and the vertex stays put; at z = 10 it would be 45 degrees.
                  const float phi = q.z / R;
                  // Both results are worked out before either is stored, because the second still
                  // needs the old q.x.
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
                  // A quarter turn for each unit of z: a vertex at z = 0.1 turns by about 0.157
                  // radians, or 9 degrees. z itself is left alone, so a vertex turns by the same
                  // angle in each iteration.
                  const float phi = q.z * 1.5707964f, c = std::cos(phi), s = std::sin(phi);
                  // The new x and y wait in locals because each formula reads both old
                  // coordinates.
                  const float x = q.x * c - q.y * s, y = q.x * s + q.y * c;
                  q.x = x;
                  q.y = y;
              });
}
void BM_PlainNoise(benchmark::State& state)
{
    // Made once outside the timed loop, so whatever its construction costs is not measured, and
    // the lambda borrows it by reference.
    CNoise noise(3, 0);
    PlainLoop(state,
              [&noise](D3DXVECTOR3& q)
              {
                  const float k = float(noise.Noise3D(q.x, q.y, q.z));
                  // Subtracting 0.5 makes a noise value of 0.5 leave the vertex where it is, with
                  // smaller values lowering it and larger ones raising it. The new z is part of
                  // the sample point in the next iteration.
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
        // The full 578 x 289 quads would need 1,002,252 corners, so the size limit in the loops
        // ends the build early: 166,666 quads fit, which is 288 whole stacks and 202 quads of the
        // last one.
        const int slices = 578, stacks = 289; // 2 x 578 x 288 triangles, about 333,000
        // The column is taken modulo slices, so column 578 gives exactly the point of column 0 and
        // the seam closes. Neighbouring quads call this with the same column and row for a shared
        // corner, so the copies agree and the weld and the remap have duplicates to find.
        auto at = [&](int i, int j)
        {
            const float a = 6.2831853f * float(i % slices) / slices, b = 3.1415927f * float(j) / stacks;
            return D3DXVECTOR3(std::sin(b) * std::cos(a), std::sin(b) * std::sin(a), std::cos(b));
        };
        // The test for six free places comes before each quad, so a quad is added whole or not at
        // all.
        for (int j = 0; j < stacks && positions.size() + 6 <= 999999; ++j)
            for (int i = 0; i < slices && positions.size() + 6 <= 999999; ++i)
            {
                const D3DXVECTOR3 q[4] = {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)};
                // The quad's corners in two triangles, (0, 1, 3) and (0, 3, 2), split along the
                // diagonal from 0 to 3.
                for (int k : {0, 1, 3, 0, 3, 2})
                {
                    // The index is read before the position is added, so it names the vertex about
                    // to be pushed. Index k therefore always holds k, and no vertex is shared
                    // between faces.
                    faces.push_back(uint32_t(positions.size()));
                    positions.push_back(q[k]);
                }
            }
        // The quads end at 999,996 vertices, so one more triangle fills the count. 999,996 is a
        // multiple of 3, which makes the remainders 0, 1 and 2: the filler repeats the first
        // triangle's corners.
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

// The weld is given a new object in each iteration, since a mesh it has already welded would have
// no duplicates left and a different cost. Building and deleting that object happen with the timer
// paused.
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
    // D3DX adjacency is three DWORDs a face, one for each edge, which is the same number as the
    // indices.
    std::vector<DWORD> adjacency(soup.faces.size());
    // One mesh serves all iterations, because GenerateAdjacency writes its answer to the array and
    // leaves the mesh unchanged. The tolerance of 0.0001 is the one given to the weld.
    for (auto _ : state)
        benchmark::DoNotOptimize(o->mesh->GenerateAdjacency(0.0001f, adjacency.data()));
    state.SetItemsProcessed(state.iterations() * int64_t(soup.positions.size()));
}

void BM_MeshoptRemap(benchmark::State& state)
{
    const SoupCase& soup = TheSoup();
    // One entry for each input vertex, as the remap table requires.
    std::vector<unsigned int> remap(soup.positions.size());
    // With no index buffer given, the index count has to equal the vertex count. meshoptimizer
    // matches vertices by their bytes, with no tolerance, so this measures an exact match beside
    // the two searches that take a distance.
    for (auto _ : state)
        benchmark::DoNotOptimize(meshopt_generateVertexRemap(remap.data(), nullptr, soup.positions.size(),
                                                             soup.positions.data(), soup.positions.size(),
                                                             sizeof(D3DXVECTOR3)));
    state.SetItemsProcessed(state.iterations() * int64_t(soup.positions.size()));
}

// 1,000,000 faces: a 500 x 1000 grid of quads.
void BigGrid(std::vector<D3DXVECTOR3>& p, std::vector<uint32_t>& f)
{
    // The grid has 1001 x 501 = 501,501 shared vertices, one unit apart and flat at z = 0.
    // CellOrder and the split's centre below rely on that size and that plane.
    const int w = 1000, h = 500;
    for (int y = 0; y <= h; ++y)
        for (int x = 0; x <= w; ++x)
            p.emplace_back(float(x), float(y), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The next row starts 1001 vertices on, so the first quad is a = 0, b = 1, c = 1001, d
            // = 1002.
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
        // The vector passed is the same point that BM_PlainSplit uses as its centre.
        benchmark::DoNotOptimize(qk_Tessellate(o, VN_TESS_EDGE_CENTRES, false, D3DXVECTOR3(0, 0, -1)));
        state.PauseTiming();
        TheWorld().scene->DeleteObject(&o, false);
        state.ResumeTiming();
    }
    // The rate counts the faces that go in, 1,000,000, not those that come out, and so does the
    // plain split's.
    state.SetItemsProcessed(state.iterations() * int64_t(f.size() / 3));
}

// The plain split: every face into four at its edge midpoints, six new vertices with radial
// normals, written into vectors.
void BM_PlainSplit(benchmark::State& state)
{
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    BigGrid(p, f);
    // One unit below the plane of the grid, so the difference from any of its points has a z of 1
    // and can always be normalised.
    const D3DXVECTOR3 centre(0, 0, -1);
    for (auto _ : state)
    {
        std::vector<D3DXVECTOR3> positions, normals;
        std::vector<uint32_t> faces;
        // Exact sizes: 3,000,000 indices are 1,000,000 faces, giving 6 vertices each (6,000,000)
        // and 12 indices each (12,000,000). The vectors therefore never reallocate while being
        // filled.
        positions.reserve(f.size() * 2);
        normals.reserve(f.size() * 2);
        faces.reserve(f.size() * 4);
        for (size_t k = 0; k < f.size(); k += 3)
        {
            const D3DXVECTOR3 &a = p[f[k]], &b = p[f[k + 1]], &c = p[f[k + 2]];
            // The number of the face's first new vertex. It has to be taken before the six are
            // pushed.
            const uint32_t d = uint32_t(positions.size());
            // The order fixes the numbering used below: d to d + 2 are the corners a, b, c, then d
            // + 3 is the middle of a-b, d + 4 of b-c and d + 5 of c-a.
            for (const D3DXVECTOR3& q : {a, b, c, (a + b) * 0.5f, (b + c) * 0.5f, (c + a) * 0.5f})
            {
                positions.push_back(q);
                D3DXVECTOR3 n = q - centre;
                D3DXVec3Normalize(&n, &n);
                normals.push_back(n);
            }
            // Three corner triangles and the middle one, wound like the source face. With d = 0
            // they are (0, 3, 5), (3, 1, 4), (5, 4, 2) and (4, 5, 3). Neighbouring source faces
            // share none of these vertices.
            faces.insert(faces.end(),
                         {d, d + 3, d + 5, d + 3, d + 1, d + 4, d + 5, d + 4, d + 2, d + 4, d + 5, d + 3});
        }
        benchmark::DoNotOptimize(faces.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(f.size() / 3));
}

// ---- Part two

// A closed sphere of radius 1: (rings - 1) x segments quads between two shared poles,
// 2 x segments x (rings - 1) faces.
void ClosedSphere(int rings, int segments, std::vector<D3DXVECTOR3>& p, std::vector<uint32_t>& f)
{
    // Starts the list over with the north pole as vertex 0, whatever the vector held. The total is
    // 2 + (rings - 1) x segments vertices; 257 rings of 256 segments give 65,538.
    p.assign(1, D3DXVECTOR3(0, 0, 1));
    // The rings run from 1 to rings - 1, leaving out both poles, which are single vertices rather
    // than rings of coincident ones.
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            // The products begin with a double, so dividing by the integer counts loses no
            // fraction.
            const double t = M_PI * r / rings, a = 2 * M_PI * s / segments;
            p.emplace_back(float(std::sin(t) * std::cos(a)), float(std::sin(t) * std::sin(a)),
                           float(std::cos(t)));
        }
    p.emplace_back(0.0f, 0.0f, -1.0f);
    const uint32_t south = uint32_t(p.size() - 1);
    // Ring r starts at 1 + (r - 1) x segments, after the pole. The segment wraps, so with 4
    // segments at(1, 4) is at(1, 0) = 1 and the sphere closes without a seam.
    auto at = [&](int r, int s) { return uint32_t(1 + (r - 1) * segments + (s % segments)); };
    f.clear();
    for (int s = 0; s < segments; ++s)
        f.insert(f.end(), {0, at(1, s), at(1, s + 1)});
    // Quads between neighbouring rings: rings - 2 rows, as the first and last bands are the
    // triangle fans at the poles.
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s)
            f.insert(f.end(),
                     {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r, s + 1)});
    // The two rim corners are swapped compared with the north fan, because the south pole is seen
    // from below; this keeps the winding outward all round.
    for (int s = 0; s < segments; ++s)
        f.insert(f.end(), {south, at(rings - 1, s + 1), at(rings - 1, s)});
}

// The sphere of about range(0) faces: 10,000 (51 rings, 100 segments), 100,000 (201, 250),
// 131,072 (257, 256) or 1,048,576 (1025, 512).
void SphereOf(int64_t faces, std::vector<D3DXVECTOR3>& p, std::vector<uint32_t>& f)
{
    // A request is rounded up to the next size on offer, and anything above 131,072 gets the
    // largest sphere. The sizes follow from 2 x segments x (rings - 1): 2 x 100 x 50 = 10,000 and
    // 2 x 512 x 1024 = 1,048,576.
    if (faces <= 10000)
        ClosedSphere(51, 100, p, f);
    else if (faces <= 100000)
        ClosedSphere(201, 250, p, f);
    else if (faces <= 131072)
        ClosedSphere(257, 256, p, f);
    else
        ClosedSphere(1025, 512, p, f);
}

void BM_SimplifyMesh(benchmark::State& state)
{
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    SphereOf(state.range(0), p, f);
    vn_Object* o = MakeMesh(p, f);
    std::vector<DWORD> adjacency(f.size());
    // A tolerance of 0 is enough, as the sphere's faces already share their vertices. The
    // adjacency is an input of the simplifier and is made outside the timing.
    o->mesh->GenerateAdjacency(0.0f, adjacency.data());
    // The target is counted in faces while f holds three indices a face, so a tenth of the faces
    // is f.size() / 30: 393,216 / 30 = 13,107 for the 131,072-face sphere.
    const DWORD target = DWORD(f.size() / 30);
    DWORD made = 0;
    for (auto _ : state)
    {
        // Reset to null each time, so that a call that makes no mesh is reported as 0 faces. A
        // mesh that is made belongs to this loop and is released once its faces are counted.
        ID3DXMesh* out = nullptr;
        D3DXSimplifyMesh(o->mesh, adjacency.data(), nullptr, nullptr, target, D3DXMESHSIMP_FACE, &out);
        made = out ? out->GetNumFaces() : 0;
        if (out) out->Release();
    }
    state.counters["faces_out"] = double(made);
    state.SetItemsProcessed(state.iterations() * int64_t(f.size() / 3));
    TheWorld().scene->DeleteObject(&o, false);
}

void BM_MeshoptSimplify(benchmark::State& state)
{
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    SphereOf(state.range(0), p, f);
    // meshoptimizer wants room for the whole source index list, not just for the target, since the
    // simplifier may stop early.
    std::vector<uint32_t> out(f.size());
    size_t made = 0;
    // This target is in indices, so a tenth is f.size() / 10: 39,321 for the smaller sphere, the
    // same 13,107 faces as above. The error limit of 1.0 is relative to the size of the mesh and
    // so wide that the target is what normally ends the work.
    for (auto _ : state)
        made = meshopt_simplify(out.data(), f.data(), f.size(), &p[0].x, p.size(), sizeof(D3DXVECTOR3),
                                f.size() / 10, 1.0f, 0, nullptr);
    // The simplifier returns an index count, hence the division to report faces like the D3DX
    // benchmark.
    state.counters["faces_out"] = double(made / 3);
    state.SetItemsProcessed(state.iterations() * int64_t(f.size() / 3));
}

// The alteration of kind with its defaults, timed on a fresh object of these faces each time.
void RunOnFreshMeshes(benchmark::State& state, int kind, const std::vector<D3DXVECTOR3>& p,
                      const std::vector<uint32_t>& f)
{
    // One alteration serves all iterations. Only the mesh is new each time, and the parameter
    // cursor is rewound with it while the timer is paused.
    vn_Alteration a(TheWorld().scene);
    a.SetKind(kind);
    for (auto _ : state)
    {
        state.PauseTiming();
        vn_Object* o = MakeMesh(p, f);
        a.params.m_Cursor = 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(qk_RunAlterationHandler(kind, o, &a));
        state.PauseTiming();
        TheWorld().scene->DeleteObject(&o, false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(f.size() / 3));
}

// One Smooth pass (the weld included) over 100,352 triangles of a sphere.
void BM_SmoothPass(benchmark::State& state)
{
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    ClosedSphere(225, 224, p, f);
    RunOnFreshMeshes(state, VN_ALT_SMOOTH, p, f);
}

// OpenSubdiv's Loop refinement of the same sphere to level 1: the refiner made from the faces,
// refined uniformly, and one pass of the positions through the primvar refiner.
void BM_OsdLoopLevel1(benchmark::State& state)
{
    using namespace OpenSubdiv;
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    ClosedSphere(225, 224, p, f);
    // Round brackets matter here: the counts are one 3 for each face, where braces would make a
    // list of two numbers. OpenSubdiv takes int indices, so the unsigned ones are converted once,
    // before the timing.
    const std::vector<int> counts(f.size() / 3, 3), indices(f.begin(), f.end());
    // The interface OpenSubdiv asks of a primvar: it clears a destination and adds weighted
    // sources to it. The three floats match D3DXVECTOR3, which is what lets the source positions
    // be read through a cast instead of being copied.
    struct Point
    {
        float x, y, z;
        void Clear(void* = nullptr) { x = y = z = 0.0f; }
        void AddWithWeight(const Point& s, float w)
        {
            x += w * s.x;
            y += w * s.y;
            z += w * s.z;
        }
    };
    using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    size_t made = 0;
    for (auto _ : state)
    {
        // The descriptor only points at the counts and indices, so both vectors have to live until
        // the refiner is created.
        Far::TopologyDescriptor d;
        d.numVertices = int(p.size());
        d.numFaces = int(counts.size());
        d.numVertsPerFace = counts.data();
        d.vertIndicesPerFace = indices.data();
        Sdc::Options options;
        // Concerns open edges, of which this closed sphere has none.
        options.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
        std::unique_ptr<Far::TopologyRefiner> refiner(
            Factory::Create(d, Factory::Options(Sdc::SCHEME_LOOP, options)));
        refiner->RefineUniform(Far::TopologyRefiner::UniformOptions(1));
        // Holds the level 1 vertices alone. The level 0 points are read from p, so they need no
        // place at the front.
        std::vector<Point> out(size_t(refiner->GetLevel(1).GetNumVertices()));
        // Interpolate takes its destination by reference, so it needs a named pointer and not the
        // result of data() itself.
        Point* to = out.data();
        Far::PrimvarRefiner(*refiner).Interpolate(1, reinterpret_cast<const Point*>(p.data()), to);
        // Loop refinement splits each triangle into four, so 100,352 faces become 401,408.
        made = size_t(refiner->GetLevel(1).GetNumFaces());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["faces_out"] = double(made);
    state.SetItemsProcessed(state.iterations() * int64_t(f.size() / 3));
}

// Slice by the horizontal plane through the centre, the upper half deleted and capped.
void BM_Slice(benchmark::State& state)
{
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    SphereOf(1 << 20, p, f);
    vn_Alteration a(TheWorld().scene);
    a.SetKind(VN_ALT_SLICE);
    for (auto _ : state)
    {
        state.PauseTiming();
        vn_Object* o = MakeMesh(p, f);
        a.params.m_Cursor = 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(qk_RunAlterationHandler(VN_ALT_SLICE, o, &a));
        state.PauseTiming();
        TheWorld().scene->DeleteObject(&o, false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(f.size() / 3));
}

// The plain two passes: count the crossed faces, then write the kept faces and their split
// pieces (by z = 0) into vectors.
void BM_PlainSlice(benchmark::State& state)
{
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    // 1025 rings is an odd number, so no vertex lies at z = 0. The plane passes between rings 512
    // and 513 and cuts that one row of 512 quads, which is 1,024 faces.
    SphereOf(1 << 20, p, f);
    for (auto _ : state)
    {
        size_t crossed = 0;
        for (size_t k = 0; k < f.size(); k += 3)
        {
            const float a = p[f[k]].z, b = p[f[k + 1]].z, c = p[f[k + 2]].z;
            // Strict on both sides, so a face that merely touches the plane is not counted. The
            // count serves the reserves below.
            crossed += (std::min({a, b, c}) < 0.0f && std::max({a, b, c}) > 0.0f);
        }
        // The old vertices keep their numbers, and the new ones are appended after them. With
        // 1,024 crossed faces at two cut points each, 2,048 are added.
        std::vector<D3DXVECTOR3> positions(p);
        positions.reserve(p.size() + 2 * crossed);
        std::vector<uint32_t> faces;
        faces.reserve(f.size() + 6 * crossed);
        for (size_t k = 0; k < f.size(); k += 3)
        {
            const uint32_t c[3] = {f[k], f[k + 1], f[k + 2]};
            const float d[3] = {p[c[0]].z, p[c[1]].z, p[c[2]].z};
            if (d[0] <= 0 && d[1] <= 0 && d[2] <= 0)
            {
                faces.insert(faces.end(), c, c + 3);
                continue;
            }
            if (d[0] > 0 && d[1] > 0 && d[2] > 0) continue;
            for (int e = 0; e < 3; ++e)
            {
                const uint32_t i = c[e], j = c[(e + 1) % 3];
                // An edge whose ends lie on the same side has no cut point.
                if ((d[e] < 0) == (d[(e + 1) % 3] < 0)) continue;
                // The fraction of the way from i to j at which z reaches 0. For heights 1 and -3
                // it is 1 / (1 + 3) = 0.25. The ends are on different sides here, so the divisor
                // is not 0.
                const float t = d[e] / (d[e] - d[(e + 1) % 3]);
                positions.push_back(p[i] + (p[j] - p[i]) * t);
            }
            const uint32_t u = uint32_t(positions.size() - 2);
            faces.insert(faces.end(), {c[0], u, u + 1});
        }
        benchmark::DoNotOptimize(faces.data());
        benchmark::DoNotOptimize(positions.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(f.size() / 3));
}

// The plain loops doing what the Slice makes: whole vertices (position and normal) copied, each
// cut edge's new vertex with its interpolated normal, face attributes carried, the cut segments
// chained end to end into the cap outline and fanned, then the deleted faces and the vertices no
// face uses compacted away, as the alteration leaves the mesh.
void BM_PlainSliceWhole(benchmark::State& state)
{
    struct Vertex
    {
        D3DXVECTOR3 p, n;
    };
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    SphereOf(1 << 20, p, f);
    const size_t N = f.size() / 3;
    std::vector<Vertex> source(p.size());
    // On a sphere of radius 1 about the origin a point is also its own normal, so the position
    // fills both fields.
    for (size_t v = 0; v < p.size(); ++v)
        source[v] = {p[v], p[v]};
    const std::vector<uint32_t> attributes(N, 0);
    // A hash of the position rounded to 1e-5, so 0.123456 counts as 12,346. Two faces work out
    // their shared cut point separately and perhaps from opposite ends of the edge, so the results
    // can differ in the last bits; rounding lets them meet under one key.
    auto key = [](const D3DXVECTOR3& q)
    {
        const int64_t x = std::llround(q.x * 1e5), y = std::llround(q.y * 1e5), z = std::llround(q.z * 1e5);
        return uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Full ^ uint64_t(z);
    };
    for (auto _ : state)
    {
        size_t crossed = 0;
        for (size_t k = 0; k < N; ++k)
        {
            const float a = p[f[3 * k]].z, b = p[f[3 * k + 1]].z, c = p[f[3 * k + 2]].z;
            crossed += (std::min({a, b, c}) < 0.0f && std::max({a, b, c}) > 0.0f);
        }
        std::vector<Vertex> vertices(source);
        // Room for two cut vertices and about one outline vertex for each crossed face. It is an
        // estimate: push_back still grows the vector if the outlines take more, and nothing below
        // keeps a pointer into it.
        vertices.reserve(source.size() + 3 * crossed);
        std::vector<uint32_t> faces, faceAttributes;
        faces.reserve(f.size() + 6 * crossed);
        faceAttributes.reserve(N + 2 * crossed);
        std::vector<std::pair<D3DXVECTOR3, D3DXVECTOR3>> segments;
        // Adds the point where edge i-j meets z = 0 and returns its number. The callers pass
        // corners on different sides, so the divisor is not 0. The normal is blended in the same
        // proportion and not normalised again. Each face makes its own copy, so neighbours do not
        // share cut vertices.
        auto split = [&](uint32_t i, uint32_t j)
        {
            const float t = p[i].z / (p[i].z - p[j].z);
            Vertex x{p[i] + (p[j] - p[i]) * t, source[i].n + (source[j].n - source[i].n) * t};
            vertices.push_back(x);
            return uint32_t(vertices.size() - 1);
        };
        for (size_t k = 0; k < N; ++k)
        {
            const uint32_t c[3] = {f[3 * k], f[3 * k + 1], f[3 * k + 2]};
            const float d[3] = {p[c[0]].z, p[c[1]].z, p[c[2]].z};
            // The number of corners above the plane decides the case: 0 keeps the face whole, 3
            // drops it, and 1 or 2 cut it. A corner exactly on the plane counts as below.
            const int above = int(d[0] > 0) + int(d[1] > 0) + int(d[2] > 0);
            if (above == 0)
            {
                faces.insert(faces.end(), c, c + 3);
                faceAttributes.push_back(attributes[k]);
                continue;
            }
            if (above == 3) continue;
            // Rotate so that corner 0 is the lone one (above when one is, else below).
            int r = 0;
            // Heights (-1, 2, -3) have one corner above, so r = 1; heights (-1, 2, 3) have two,
            // and the search is for the one below, so r = 0. The two remaining cases then share
            // one way of splitting.
            for (int e = 0; e < 3; ++e)
                if ((d[e] > 0) == (above == 1)) r = e;
            // The corners are taken in cyclic order from r, so the winding of the face is kept.
            const uint32_t a = c[r], b = c[(r + 1) % 3], cc = c[(r + 2) % 3];
            const uint32_t u = split(a, b), w = split(a, cc);
            if (above == 1)
            {
                // With the lone corner cut off above, a quad u, b, cc, w is left below and goes in
                // as two triangles, each with the attribute of its source face.
                faces.insert(faces.end(), {u, b, cc, u, cc, w});
                faceAttributes.insert(faceAttributes.end(), {attributes[k], attributes[k]});
            }
            else
            {
                // With the lone corner below, the triangle from it to the two cut points is what
                // remains.
                faces.insert(faces.end(), {a, u, w});
                faceAttributes.push_back(attributes[k]);
            }
            // Each cut face gives one piece of the outline, stored by position because its end
            // vertices are not shared with those of its neighbours.
            segments.push_back({vertices[u].p, vertices[w].p});
        }
        // The cap: segments chained through their shared ends, then a fan over the outline.
        std::unordered_multimap<uint64_t, size_t> ends;
        // Each segment is entered under both of its ends, since neighbouring segments need not run
        // in the same direction.
        for (size_t s = 0; s < segments.size(); ++s)
        {
            ends.emplace(key(segments[s].first), s);
            ends.emplace(key(segments[s].second), s);
        }
        std::vector<uint8_t> taken(segments.size(), 0);
        // Each segment not yet used starts an outline of its own, so a cut that falls into several
        // separate loops would get a cap for each.
        for (size_t first = 0; first < segments.size(); ++first)
        {
            if (taken[first]) continue;
            taken[first] = 1;
            std::vector<D3DXVECTOR3> outline = {segments[first].first, segments[first].second};
            for (;;)
            {
                // Looks for an unused segment that touches the outline's last point. The segment
                // just added also has that end but is already marked, so the walk cannot turn
                // back. A closed loop ends when it returns to its first segment, which was marked
                // at the start.
                auto [lo, hi] = ends.equal_range(key(outline.back()));
                size_t next = SIZE_MAX;
                for (auto it = lo; it != hi; ++it)
                    if (!taken[it->second]) next = it->second;
                if (next == SIZE_MAX) break;
                taken[next] = 1;
                const auto& g = segments[next];
                // The end that matches the outline's last point is already there, so the other end
                // is appended.
                outline.push_back(key(g.first) == key(outline.back()) ? g.second : g.first);
            }
            const uint32_t base = uint32_t(vertices.size());
            // The cap gets its own copies of the outline points, so that its flat upward normal
            // does not overwrite the normals of the cut sides.
            for (const D3DXVECTOR3& q : outline)
                vertices.push_back({q, D3DXVECTOR3(0, 0, 1)});
            // A fan from the first outline point. Four points give (base, base + 2, base + 1) and
            // (base, base + 3, base + 2); an outline of two points gives no face.
            for (uint32_t i = 1; i + 1 < outline.size(); ++i)
            {
                faces.insert(faces.end(), {base, base + i + 1, base + i});
                faceAttributes.push_back(0);
            }
        }
        // The vertices no face uses go; the others are renumbered in order.
        std::vector<uint32_t> renumber(vertices.size(), UINT32_MAX);
        // First use of the table: 0 marks a vertex that some face refers to, UINT32_MAX one that
        // is not used. The loop below replaces the marks with the new numbers.
        for (uint32_t i : faces)
            renumber[i] = 0;
        uint32_t next = 0;
        std::vector<Vertex> kept;
        kept.reserve(vertices.size());
        // A mark is read and replaced in the same visit, so the new number 0 cannot be taken for a
        // mark later. If vertices 0, 2 and 5 are used they become 0, 1 and 2.
        for (size_t v = 0; v < vertices.size(); ++v)
            if (renumber[v] == 0)
            {
                renumber[v] = next++;
                kept.push_back(vertices[v]);
            }
        // Must follow the loop above, when each used vertex has its final number.
        for (uint32_t& i : faces)
            i = renumber[i];
        benchmark::DoNotOptimize(faces.data());
        benchmark::DoNotOptimize(kept.data());
        benchmark::DoNotOptimize(faceAttributes.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(N));
}

void BM_SliceAndDice(benchmark::State& state)
{
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    BigGrid(p, f);
    for (auto _ : state)
    {
        state.PauseTiming();
        vn_Object* o = MakeMesh(p, f);
        state.ResumeTiming();
        benchmark::DoNotOptimize(qk_ObjectSliceAndDice(o, 100, 100, 1));
        state.PauseTiming();
        TheWorld().scene->DeleteObject(&o, false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(f.size() / 3));
}

// The plain dice's first pass over BigGrid's faces: each face's cell of 100 x 100 by its first
// corner, counted, and the faces in cell order (count[c] .. count[c + 1] are cell c's).
void CellOrder(const std::vector<D3DXVECTOR3>& p, const std::vector<uint32_t>& f,
               std::vector<uint32_t>& count, std::vector<uint32_t>& order)
{
    const size_t N = f.size() / 3;
    std::vector<uint32_t> cell(N);
    // One entry more than there are cells. Counting cell c in entry c + 1 makes the running sum
    // below turn counts directly into start positions.
    count.assign(100 * 100 + 1, 0);
    for (size_t k = 0; k < N; ++k)
    {
        const D3DXVECTOR3& q = p[f[3 * k]];
        // Dividing by slightly more than the grid's 1000 x 500 keeps the result below 100: x = 999
        // gives 99.8, so column 99. The point (500, 250) falls in column 49 and row 49, cell
        // 4,949. Both faces of a quad start at the same corner, so they land in the same cell.
        const uint32_t ix = std::min(uint32_t(q.x / 1001.0f * 100), 99u),
                       iy = std::min(uint32_t(q.y / 501.0f * 100), 99u);
        cell[k] = ix + 100 * iy;
        ++count[cell[k] + 1];
    }
    // Three cells of 2, 0 and 3 faces are held as 0, 2, 0, 3 and become 0, 2, 2, 5: cell 1 is
    // empty and cell 2 owns places 2 to 4.
    for (size_t c = 1; c < count.size(); ++c)
        count[c] += count[c - 1];
    order.assign(N, 0);
    // A copy of the start positions that moves on as faces are placed, leaving count intact for
    // the callers. Faces are placed in ascending order, so they keep their old order within a
    // cell.
    std::vector<uint32_t> fill(count.begin(), count.end() - 1);
    for (size_t k = 0; k < N; ++k)
        order[fill[cell[k]]++] = uint32_t(k);
}

// The plain two passes: the cell of every face, then each cell's vertices and faces copied into
// vectors of their own.
void BM_PlainDice(benchmark::State& state)
{
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    BigGrid(p, f);
    const size_t N = f.size() / 3;
    for (auto _ : state)
    {
        std::vector<uint32_t> count, order;
        CellOrder(p, f, count, order);
        // From an old vertex number to its number in the current piece, with -1 for not yet
        // copied. One table serves all cells.
        std::vector<int64_t> map(p.size(), -1);
        std::vector<std::vector<D3DXVECTOR3>> pieces(100 * 100);
        std::vector<std::vector<uint32_t>> pieceFaces(100 * 100);
        for (size_t c = 0; c + 1 < count.size(); ++c)
        {
            // The vertices this cell has entered in the map, kept so that just those are cleared
            // afterwards. Clearing all 501,501 entries for each of the 10,000 cells would cost far
            // more than the copying.
            std::vector<uint32_t> touched;
            for (uint32_t i = count[c]; i < count[c + 1]; ++i)
                for (int k = 0; k < 3; ++k)
                {
                    const uint32_t v = f[3 * size_t(order[i]) + size_t(k)];
                    // The first use in this cell copies the vertex, and later uses take the number
                    // it was given. A vertex on the border between cells is copied once into each.
                    if (map[v] < 0)
                    {
                        map[v] = int64_t(pieces[c].size());
                        pieces[c].push_back(p[v]);
                        touched.push_back(v);
                    }
                    pieceFaces[c].push_back(uint32_t(map[v]));
                }
            for (uint32_t v : touched)
                map[v] = -1;
        }
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(N));
}

// The same two passes with each piece made as the alteration makes it: a D3DX mesh of the
// object's layout holding the piece's whole vertices (in old order), its indices and attributes,
// and its bounds.
void BM_PlainDiceIntoMeshes(benchmark::State& state)
{
    // Has to match kFvf, as it is written straight into the locked vertex buffer: position first,
    // then normal.
    struct Vertex
    {
        D3DXVECTOR3 p, n;
    };
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    BigGrid(p, f);
    const size_t N = f.size() / 3;
    std::vector<Vertex> source(p.size());
    for (size_t v = 0; v < p.size(); ++v)
        source[v] = {p[v], D3DXVECTOR3(0, 0, 1)};
    const std::vector<uint32_t> attributes(N, 0);
    IDirect3DDevice9* device = TheWorld().player.device;
    for (auto _ : state)
    {
        std::vector<uint32_t> count, order;
        CellOrder(p, f, count, order);
        std::vector<int64_t> map(p.size(), -1);
        std::vector<ID3DXMesh*> pieces;
        std::vector<std::pair<D3DXVECTOR3, D3DXVECTOR3>> bounds;
        // Declared outside the cell loop so that its storage is reused from one cell to the next.
        std::vector<uint32_t> touched;
        for (size_t c = 0; c + 1 < count.size(); ++c)
        {
            touched.clear();
            for (uint32_t i = count[c]; i < count[c + 1]; ++i)
                for (int k = 0; k < 3; ++k)
                {
                    const uint32_t v = f[3 * size_t(order[i]) + size_t(k)];
                    // The 0 is just a mark that the vertex has been seen. Its number in the piece
                    // is not known until the list has been sorted.
                    if (map[v] < 0)
                    {
                        map[v] = 0;
                        touched.push_back(v);
                    }
                }
            if (touched.empty()) continue;
            // Sorting puts the vertices in their old order, where BM_PlainDice numbers them by
            // first use. The numbers written to the map next are places in this sorted list.
            std::sort(touched.begin(), touched.end());
            for (size_t i = 0; i < touched.size(); ++i)
                map[touched[i]] = int64_t(i);
            const DWORD faces = count[c + 1] - count[c], vertices = DWORD(touched.size());
            ID3DXMesh* mesh = nullptr;
            // The indices are written as 32-bit values below, so the mesh must be made with
            // D3DXMESH_32BIT.
            if (D3DXCreateMeshFVF(faces, vertices, D3DXMESH_MANAGED | D3DXMESH_32BIT, kFvf, device, &mesh) !=
                D3D_OK)
                continue;
            Vertex* vb = nullptr;
            uint32_t* ib = nullptr;
            DWORD* ab = nullptr;
            mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vb));
            mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&ib));
            mesh->LockAttributeBuffer(0, &ab);
            // The box starts at a real vertex, so it needs no artificial extreme values; the list
            // is known not to be empty here.
            D3DXVECTOR3 lo = source[touched[0]].p, hi = lo;
            for (size_t i = 0; i < touched.size(); ++i)
            {
                vb[i] = source[touched[i]];
                D3DXVec3Minimize(&lo, &lo, &vb[i].p);
                D3DXVec3Maximize(&hi, &hi, &vb[i].p);
            }
            for (uint32_t i = count[c]; i < count[c + 1]; ++i)
            {
                // The face's place within the piece. order[i] is its place in the source, which is
                // where its corners and its attribute are read.
                const size_t g = i - count[c];
                for (int k = 0; k < 3; ++k)
                    ib[3 * g + size_t(k)] = uint32_t(map[f[3 * size_t(order[i]) + size_t(k)]]);
                ab[g] = attributes[order[i]];
            }
            mesh->UnlockAttributeBuffer();
            mesh->UnlockIndexBuffer();
            mesh->UnlockVertexBuffer();
            for (uint32_t v : touched)
                map[v] = -1;
            pieces.push_back(mesh);
            bounds.push_back({lo, hi});
        }
        benchmark::DoNotOptimize(bounds.data());
        // The meshes are held until here so that releasing them is not timed.
        state.PauseTiming();
        for (ID3DXMesh* mesh : pieces)
            mesh->Release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(N));
}

// ---- Part three: Volume Select's surface mode and Delete Inside Faces beside the walk over
// every face for each candidate face.

void BM_SurfaceSelect(benchmark::State& state)
{
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    SphereOf(state.range(0), p, f);
    vn_Object* o = MakeMesh(p, f);
    vn_Alteration a(TheWorld().scene);
    a.SetKind(VN_ALT_VOLUME_SELECT_SUB_OBJECTS);
    // The mode has to be set after SetKind and before the first run; it then holds for all
    // iterations.
    a.params.GetItem(1)->value.i = VN_SEL_SURFACE;
    for (auto _ : state)
    {
        a.params.m_Cursor = 0;
        benchmark::DoNotOptimize(qk_RunAlterationHandler(VN_ALT_VOLUME_SELECT_SUB_OBJECTS, o, &a));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(f.size() / 3));
    delete o;
}

// The same selection as the walk does it: every face that is not listed yet collects the other
// faces of its plane by a test of every face.
void BM_PlainSurfaceScan(benchmark::State& state)
{
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    SphereOf(state.range(0), p, f);
    const size_t n = f.size() / 3;
    for (auto _ : state)
    {
        // The marks and the list start empty in each iteration, so each one does the whole search
        // again. With 10,000 faces that can reach 100,000,000 pair tests.
        std::vector<uint8_t> listed(n, 0);
        std::vector<int> list, partners;
        for (size_t s = 0; s < n; ++s)
        {
            if (listed[s]) continue;
            const D3DXVECTOR3 *a = &p[f[3 * s]], *b = &p[f[3 * s + 1]], *c = &p[f[3 * s + 2]];
            D3DXVECTOR3 sn;
            qk_ComputeTriangleNormal(a, b, c, &sn);
            // The distance of the face's own first corner from its own plane. Comparing against
            // this value, and not against 0, cancels whatever constant the function yields for a
            // point on the plane.
            const double offset = qk_DistanceToTrianglePlane(a, a, b, c);
            partners.clear();
            for (size_t g = 0; g < n; ++g)
            {
                if (g == s) continue;
                const D3DXVECTOR3 *x = &p[f[3 * g]], *y = &p[f[3 * g + 1]], *z = &p[f[3 * g + 2]];
                D3DXVECTOR3 gn;
                qk_ComputeTriangleNormal(x, y, z, &gn);
                // One corner at the same distance and an equal normal are enough to put the other
                // face in this plane. The normal test also keeps out faces that lie in the plane
                // but face the other way.
                if (std::fabs(qk_DistanceToTrianglePlane(x, a, b, c) - offset) <= 0.00001 &&
                    qk_Vec3NearlyEqual(&gn, &sn, 0.00001))
                    partners.push_back(int(g));
            }
            // A face alone in its plane is not listed. In the bands between rings the two
            // triangles of a quad are coplanar up to rounding, so they can find each other.
            if (partners.empty()) continue;
            listed[s] = 1;
            list.push_back(int(s));
            // Tests the old mark and sets it in one step, so a partner that is already on the list
            // is not added again.
            for (int g : partners)
                if (!listed[size_t(g)]++) list.push_back(g);
        }
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
}

// Pairs of boxes in a row of columns, the inner box of each pair inside the outer one: about
// range(0) faces in parts of 12.
void NestedBoxes(int64_t faces, std::vector<D3DXVECTOR3>& p, std::vector<uint32_t>& f)
{
    // Twelve triangles over eight corners, two for each side. The corner numbers are bit patterns:
    // bit 0 chooses the high x, bit 1 the high y and bit 2 the high z.
    static const uint32_t kBox[36] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                      2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    // A pair is two boxes of 12 faces. 10,000 / 24 gives 416 pairs and 9,984 faces; 100,000 gives
    // 4,166 pairs and 99,984 faces. The pairs stand in a square layout, 21 to a row for 416.
    const int pairs = int(faces / 24);
    const int side = int(std::ceil(std::sqrt(double(pairs))));
    p.clear();
    f.clear();
    auto box = [&](const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
    {
        const uint32_t base = uint32_t(p.size());
        // Corner 5 is binary 101, so it takes hi.x, lo.y and hi.z.
        for (int i = 0; i < 8; ++i)
            p.emplace_back(i & 1 ? hi.x : lo.x, (i >> 1) & 1 ? hi.y : lo.y, (i >> 2) & 1 ? hi.z : lo.z);
        for (uint32_t i : kBox)
            f.push_back(base + i);
    };
    for (int i = 0; i < pairs; ++i)
    {
        // The outer boxes are 2 wide and 3 apart, which leaves a gap of 1, so boxes of different
        // pairs never touch.
        const float x = 3.0f * float(i % side), y = 3.0f * float(i / side);
        // The outer box goes in first and then the inner one, 12 faces each. BM_PlainInsideScan
        // depends on this when it takes face / 12 as the part number.
        box({x, y, 0}, {x + 2, y + 2, 2});
        box({x + 0.5f, y + 0.5f, 0.5f}, {x + 1.5f, y + 1.25f, 1.75f});
    }
}

void BM_DeleteInsideFaces(benchmark::State& state)
{
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    NestedBoxes(state.range(0), p, f);
    RunOnFreshMeshes(state, VN_ALT_DELETE_INSIDE_FACES, p, f);
}

// The inside test as a walk over every face: each corner probe of each face against every face
// of the other parts, one ray, the hits counted per part.
void BM_PlainInsideScan(benchmark::State& state)
{
    std::vector<D3DXVECTOR3> p;
    std::vector<uint32_t> f;
    NestedBoxes(state.range(0), p, f);
    const size_t n = f.size() / 3;
    const D3DXVECTOR3 direction(0, 2, 1);
    for (auto _ : state)
    {
        std::vector<int> hits(n / 12 + 1, 0), inside;
        for (size_t s = 0; s < n; ++s)
        {
            const D3DXVECTOR3* c[3] = {&p[f[3 * s]], &p[f[3 * s + 1]], &p[f[3 * s + 2]]};
            D3DXVECTOR3 normal;
            qk_ComputeTriangleNormal(c[0], c[1], c[2], &normal);
            bool all = true;
            for (int k = 0; k < 3 && all; ++k)
            {
                // The probe is moved slightly off the face along its normal, so it does not start
                // exactly on the surface.
                const D3DXVECTOR3 probe = *c[k] + normal * 0.00001f;
                std::fill(hits.begin(), hits.end(), 0);
                for (size_t g = 0; g < n; ++g)
                {
                    // A part is not tested against itself, so its own faces cannot make it count
                    // as inside.
                    if (g / 12 == s / 12) continue;
                    D3DXVECTOR3 at;
                    float distance = 0;
                    if (IntersectRayTriangle(&probe.x, &direction.x, &p[f[3 * g]].x, &p[f[3 * g + 1]].x,
                                             &p[f[3 * g + 2]].x, &at.x, &distance))
                        ++hits[g / 12];
                }
                // A ray from inside a closed box leaves it through one face, an odd count, while
                // one from outside crosses it 0 or 2 times. Despite its name, the flag here says
                // that this corner is inside some part; the loop stops at the first corner that is
                // not, so it stays true only when the three corners pass.
                all = std::any_of(hits.begin(), hits.end(), [](int h) { return h % 2 == 1; });
            }
            if (all) inside.push_back(int(s));
        }
        benchmark::DoNotOptimize(inside.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
}

// A profile of 1,000 points in the x-z plane (no faces), as the Lathe revolves it.
std::vector<D3DXVECTOR3> LatheProfile()
{
    std::vector<D3DXVECTOR3> p;
    // The distance from the z axis stays between 0.5 and 1.5, so no point of the profile touches
    // the axis, and z runs from 0 to 9.99.
    for (int i = 0; i < 1000; ++i)
        p.emplace_back(1.0f + 0.5f * std::sin(0.01f * float(i)), 0.0f, 0.01f * float(i));
    return p;
}

vn_Object* MakeProfile(const std::vector<D3DXVECTOR3>& positions)
{
    vn_Object* o = TheWorld().scene->CreateObject(VN_OBJ_MESH, false);
    o->fvf = kFvf;
    // No faces, so unlike MakeMesh there are no indices to lock or write.
    o->AllocateGeometry(uint32_t(positions.size()), 0);
    o->LockVertices();
    for (uint32_t i = 0; i < positions.size(); ++i)
        o->SetVertexPosition(i, &positions[i]);
    o->UnlockVertices(true);
    o->ComputeBounds(true);
    return o;
}

// Lathe of the profile about z by 1,000 sides, a full turn with its caps.
void BM_Lathe(benchmark::State& state)
{
    const std::vector<D3DXVECTOR3> p = LatheProfile();
    vn_Alteration a(TheWorld().scene);
    a.SetKind(VN_ALT_LATHE);
    // The number of sides, matching S in the plain versions.
    a.params.GetItem(7)->value.i = 1000;
    int64_t faces = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        vn_Object* o = MakeProfile(p);
        a.params.m_Cursor = 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(qk_RunAlterationHandler(VN_ALT_LATHE, o, &a));
        state.PauseTiming();
        // Read from the finished object before it is deleted. The profile has no faces of its own,
        // so the rate counts the faces made.
        faces = o->faceCount;
        TheWorld().scene->DeleteObject(&o, false);
        state.ResumeTiming();
    }
    state.counters["faces"] = double(faces);
    state.SetItemsProcessed(state.iterations() * faces);
}

// The plain two passes: the counts, then every ring's vertices (with normals) and the strips
// between neighbouring rings into vectors.
void BM_PlainLathe(benchmark::State& state)
{
    const std::vector<D3DXVECTOR3> p = LatheProfile();
    const size_t V = p.size(), S = 1000;
    int64_t faces = 0;
    for (auto _ : state)
    {
        // 1,000 x 1,001 = 1,001,000 vertices and 2 x 999 x 1,000 = 1,998,000 faces. The extra ring
        // lies on the first one, since the seam is not shared.
        const size_t vertices = V * (S + 1), count = 2 * (V - 1) * S;
        std::vector<D3DXVECTOR3> positions(vertices), normals(vertices);
        std::vector<uint32_t> indices(3 * count);
        for (size_t s = 0; s <= S; ++s)
        {
            const float angle = 6.2831855f * float(s) / float(S), c = std::cos(angle), n = std::sin(angle);
            for (size_t i = 0; i < V; ++i)
            {
                const D3DXVECTOR3& q = p[i];
                // The profile turned about z by this ring's angle. Vertices are stored ring by
                // ring, so point i of ring s is s * V + i.
                positions[s * V + i] = D3DXVECTOR3(q.x * c - q.y * n, q.x * n + q.y * c, q.z);
                // A purely radial normal that ignores the slope of the profile; BM_PlainLatheWhole
                // averages face normals instead.
                normals[s * V + i] = D3DXVECTOR3(c, n, 0.0f);
            }
        }
        size_t k = 0;
        for (size_t s = 0; s < S; ++s)
            for (size_t i = 0; i + 1 < V; ++i)
            {
                // b is the next point along the profile and c the same point on the next ring.
                const uint32_t a = uint32_t(s * V + i), b = a + 1, c = uint32_t(a + V), d = c + 1;
                indices[k++] = a, indices[k++] = c, indices[k++] = b;
                indices[k++] = b, indices[k++] = c, indices[k++] = d;
            }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(normals.data());
        benchmark::DoNotOptimize(indices.data());
        faces = int64_t(count);
    }
    state.counters["faces"] = double(faces);
    state.SetItemsProcessed(state.iterations() * faces);
}

// The plain loops doing what the Lathe makes: the rings, each vertex's normal the mean of the
// triangle normals about it (across the seam of the full turn), both end caps as fans of their
// own vertices with flat normals, and the bounds.
void BM_PlainLatheWhole(benchmark::State& state)
{
    const std::vector<D3DXVECTOR3> p = LatheProfile();
    const size_t V = p.size(), S = 1000, ring = S + 1;
    int64_t faces = 0;
    auto normal = [](const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c)
    {
        D3DXVECTOR3 e0 = b - a, e1 = c - a, n;
        D3DXVec3Cross(&n, &e0, &e1);
        D3DXVec3Normalize(&n, &n);
        return n;
    };
    for (auto _ : state)
    {
        // The surface has 1,001,000 vertices, and each cap adds 1,000 centres and 1,001 rim
        // copies, for 1,005,002 in all. The caps bring 2,000 faces, which makes exactly 2,000,000.
        const size_t surface = V * ring, vertices = surface + 2 * (S + ring), count = 2 * (V - 1) * S + 2 * S;
        std::vector<D3DXVECTOR3> positions(vertices), normals(vertices);
        std::vector<uint32_t> indices(3 * count);
        std::vector<std::pair<float, float>> turn(ring);
        for (size_t s = 0; s <= S; ++s)
        {
            // The last step uses angle 0 instead of a full turn, whose rounded sine would not be
            // exactly 0. The two sides of the seam then have identical positions.
            const double a = s == S ? 0.0 : 6.283185307179586 * double(s) / double(S);
            turn[s] = {float(std::sin(a)), float(std::cos(a))};
        }
        for (size_t i = 0; i < V; ++i)
        {
            const float r = std::hypot(p[i].x, p[i].y);
            for (size_t s = 0; s <= S; ++s)
                positions[i * ring + s] = D3DXVECTOR3(r * turn[s].first, r * turn[s].second, p[i].z);
        }
        size_t k = 0;
        for (size_t i = 0; i + 1 < V; ++i)
            for (size_t s = 0; s < S; ++s)
            {
                const uint32_t a = uint32_t(i * ring + s), b = a + 1, c = a + uint32_t(ring), d = c + 1;
                indices[k++] = a, indices[k++] = b, indices[k++] = c;
                indices[k++] = b, indices[k++] = d, indices[k++] = c;
            }
        // The triangle normals of a row of quads, kept for the vertex rows on both sides.
        std::vector<D3DXVECTOR3> rows[2][2];
        // Two rows are enough, because a vertex row touches just the quads before and after it.
        // The row number's lowest bit chooses the buffer, so row i overwrites row i - 2; the
        // second index is the triangle within the quad.
        for (auto& row : rows)
            for (auto& half : row)
                half.resize(S);
        for (size_t i = 0; i < V; ++i)
        {
            // The quads after row i are worked out before its vertices are averaged, while the
            // other buffer still holds those before it. The last row has no quads after it.
            if (i + 1 < V)
                for (size_t s = 0; s < S; ++s)
                {
                    const size_t a = i * ring + s;
                    rows[i & 1][0][s] = normal(positions[a], positions[a + 1], positions[a + ring]);
                    rows[i & 1][1][s] =
                        normal(positions[a + 1], positions[a + ring + 1], positions[a + ring]);
                }
            for (size_t s = 0; s <= S; ++s)
            {
                // The quads on either side of the vertex, wrapping at the seam. Steps 0 and 1,000
                // both give left = 999 and right = 0, so the two copies of the seam get the same
                // normal.
                const size_t left = (s + S - 1) % S, right = s % S;
                D3DXVECTOR3 sum(0, 0, 0);
                int n = 0;
                if (i > 0)
                {
                    // One triangle from the quad on each side of the vertex; the row after it adds
                    // two more in the same way.
                    sum += rows[(i - 1) & 1][1][left] + rows[(i - 1) & 1][0][right];
                    n += 2;
                }
                if (i + 1 < V)
                {
                    sum += rows[i & 1][1][left] + rows[i & 1][0][right];
                    n += 2;
                }
                // A mean of 2 normals on the first and last rows and of 4 between them. It is not
                // normalised afterwards.
                normals[i * ring + s] = sum * (1.0f / float(n));
            }
        }
        // The caps: a centre vertex a step and a copy of the rim with the cap's normal.
        for (int end = 0; end < 2; ++end)
        {
            // A cap's block is S centres followed by ring rim copies: the first starts at
            // 1,001,000 and the second 2,001 later.
            const size_t row = end == 0 ? 0 : V - 1, start = surface + size_t(end) * (S + ring);
            const D3DXVECTOR3 centre(0, 0, p[row].z), up(0, 0, end == 0 ? -1.0f : 1.0f);
            for (size_t s = 0; s < S; ++s)
            {
                positions[start + s] = centre;
                normals[start + s] = up;
            }
            for (size_t s = 0; s <= S; ++s)
            {
                // The rim is copied, not shared, so that the cap can have a flat normal where the
                // surface keeps its averaged one.
                positions[start + S + s] = positions[row * ring + s];
                normals[start + S + s] = up;
            }
            for (size_t s = 0; s < S; ++s)
            {
                const uint32_t c = uint32_t(start + s), q0 = uint32_t(start + S + s), q1 = q0 + 1;
                // The corner order is reversed between the two ends, as their normals point in
                // opposite directions.
                if (end == 0)
                    indices[k++] = q0, indices[k++] = c, indices[k++] = q1;
                else
                    indices[k++] = q1, indices[k++] = c, indices[k++] = q0;
            }
        }
        // The box covers the cap vertices too and is handed to the library below, so that the pass
        // over the positions is not optimised away.
        D3DXVECTOR3 lo = positions[0], hi = positions[0];
        for (const D3DXVECTOR3& q : positions)
        {
            D3DXVec3Minimize(&lo, &lo, &q);
            D3DXVec3Maximize(&hi, &hi, &q);
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
        benchmark::DoNotOptimize(normals.data());
        benchmark::DoNotOptimize(indices.data());
        faces = int64_t(count);
    }
    state.counters["faces"] = double(faces);
    state.SetItemsProcessed(state.iterations() * faces);
}
} // namespace

// The benchmarks are listed with each alteration followed by its peers, so that the results to
// compare stand together in the output.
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
// A fixed single iteration, so each size is simplified once and the library does not repeat it to
// reach its minimum time.
BENCHMARK(BM_SimplifyMesh)->Arg(131072)->Arg(1048576)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MeshoptSimplify)->Arg(131072)->Arg(1048576)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SmoothPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OsdLoopLevel1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Slice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSlice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSliceWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliceAndDice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDiceIntoMeshes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceSelect)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Just the smaller size: the scan's cost grows with the square of the face count, so 100,000 faces
// would take about a hundred times as long.
BENCHMARK(BM_PlainSurfaceScan)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeleteInsideFaces)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Quadratic like the surface scan, with up to three probes a face, hence the one size and the
// single iteration.
BENCHMARK(BM_PlainInsideScan)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Lathe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLathe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLatheWhole)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
