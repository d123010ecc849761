// bench_collision.cpp - tests per second of the most used intersection tests on random inputs,
// beside ODE's dCollide for the pairs ODE has (one-triangle meshes for the triangle pairs).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <ode/ode.h>

#include "collision/Collision.h"
#include "collision/LinearTests.h"
#include "collision/PlaneContacts.h"
#include "collision/SphereContacts.h"
#include "collision/TrianglePairs.h"

namespace
{

// Enough cases that the caches see varied data; a power of two for cheap wrapping.
constexpr int kCases = 1024;

// One record feeds all the tests, each reading the fields in its own way: a, b, c form a triangle,
// or a box's base point and two axis directions; d and e are a ray's origin and direction, or
// corners of the second triangle with f. Coordinates lie within -1 to 1 and the radii r1 and r2
// within 0.2 to 1.
struct Case
{
    float a[3], b[3], c[3], d[3], e[3], f[3];
    float r1, r2;
    float plane[4];
};

const std::vector<Case>& Cases()
{
    // Built once from a fixed seed, so our tests and ODE's work on the same shapes in the same
    // order.
    static const std::vector<Case> cases = []
    {
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> u(-1, 1), pos(0.2f, 1);
        std::vector<Case> out(kCases);
        for (Case& k : out)
        {
            for (float* v : {k.a, k.b, k.c, k.d, k.e, k.f})
                for (int i = 0; i < 3; ++i)
                    v[i] = u(rng);
            k.r1 = pos(rng), k.r2 = pos(rng);
            // Braced initialisers are evaluated left to right, so the order of the random draws is
            // fixed. The vector is then scaled to a unit normal.
            const float n[3] = {u(rng), u(rng), u(rng)};
            const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (int i = 0; i < 3; ++i)
                k.plane[i] = n[i] / l;
            k.plane[3] = u(rng) * 0.5f;
        }
        return out;
    }();
    return cases;
}

// Ties ODE's start and shutdown to one object's lifetime, including the per-thread data that
// collision calls need on the thread that creates it.
struct OdeWorld
{
    OdeWorld()
    {
        dInitODE2(0);
        dAllocateODEDataForThread(dAllocateMaskAll);
    }
    ~OdeWorld() { dCloseODE(); }
};

// The static object starts ODE on the first call and closes it at program exit. Geoms and
// Triangles call this before they create geometry.
void EnsureOde()
{
    static OdeWorld world;
}

// A triangle as an ODE mesh geometry (its data must outlive it). The mesh holds the triangle twice,
// once each way round: ODE's mesh-mesh collider needs a tree of at least two triangles.
struct OdeTriangle
{
    // ODE keeps pointers to the vertex and index arrays instead of copying them, so they are
    // members and the object must stay at one address. That is why Triangles holds these records
    // through unique_ptr.
    float vertices[9];
    dTriIndex indices[6] = {0, 1, 2, 0, 2, 1};
    dTriMeshDataID data = nullptr;
    dGeomID geom = nullptr;

    OdeTriangle(const float* p, const float* q, const float* r)
    {
        for (int i = 0; i < 3; ++i)
            vertices[i] = p[i], vertices[3 + i] = q[i], vertices[6 + i] = r[i];
        data = dGeomTriMeshDataCreate();
        // Three vertices 12 bytes apart, and six indices read three per triangle.
        dGeomTriMeshDataBuildSingle(data, vertices, 3 * sizeof(float), 3, indices, 6, 3 * sizeof(dTriIndex));
        geom = dCreateTriMesh(nullptr, data, nullptr, nullptr, nullptr);
    }
    ~OdeTriangle()
    {
        // The geometry refers to the mesh data, so it goes first.
        dGeomDestroy(geom);
        dGeomTriMeshDataDestroy(data);
    }
};

// Runs one of our tests over the cases; `call` returns the test's result.
template <typename Call> void RunOurs(benchmark::State& state, Call call)
{
    // Fetched before the loop, so generating the cases is not timed.
    const auto& cases = Cases();
    int i = 0, hits = 0;
    // One iteration is one test. Masking with 1023 wraps the index, so case 1023 is followed by
    // case 0; this works only while kCases is a power of two.
    for (auto _ : state)
        hits += call(cases[i++ & (kCases - 1)]);
    // Using the sum keeps the compiler from dropping calls whose results would otherwise go
    // unread.
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}

// Runs dCollide over pairs of geometries made once per case; the geometries are destroyed after.
void RunOde(benchmark::State& state, const std::vector<dGeomID>& first, const std::vector<dGeomID>& second,
            int room)
{
    int i = 0, hits = 0;
    std::vector<dContactGeom> contacts(room);
    for (auto _ : state)
    {
        const int j = i++ & (kCases - 1);
        // room is the largest number of contacts ODE may write, and so the size of the buffer; the
        // last argument is the distance between contacts in bytes.
        hits += dCollide(first[j], second[j], room, contacts.data(), sizeof(dContactGeom));
    }
    benchmark::DoNotOptimize(hits);
    // This function takes over both lists, so callers must pass geometries that nothing else
    // destroys.
    for (dGeomID g : first)
        dGeomDestroy(g);
    for (dGeomID g : second)
        dGeomDestroy(g);
    state.SetItemsProcessed(state.iterations());
}

// One geometry per case made by `make`.
template <typename Make> std::vector<dGeomID> Geoms(Make make)
{
    EnsureOde();
    std::vector<dGeomID> out;
    // Results follow the order of the cases, so index j in two such lists refers to the same case.
    for (const Case& k : Cases())
        out.push_back(make(k));
    return out;
}

// One-triangle meshes per case from three of its points; they own the geometries.
template <typename Pick> std::vector<std::unique_ptr<OdeTriangle>> Triangles(Pick pick)
{
    EnsureOde();
    std::vector<std::unique_ptr<OdeTriangle>> out;
    for (const Case& k : Cases())
        out.push_back(pick(k));
    return out;
}

// dCollide against triangle meshes, which keep their geometries (destroyed with their data).
void RunOdeTriangles(benchmark::State& state, const std::vector<dGeomID>& first,
                     const std::vector<std::unique_ptr<OdeTriangle>>& tris, int room)
{
    // Only borrows the geometries. The records destroy them later, so this function releases just
    // the first list; destroying both would free the meshes twice.
    std::vector<dGeomID> second;
    for (const auto& t : tris)
        second.push_back(t->geom);
    int i = 0, hits = 0;
    std::vector<dContactGeom> contacts(room);
    for (auto _ : state)
    {
        const int j = i++ & (kCases - 1);
        hits += dCollide(first[j], second[j], room, contacts.data(), sizeof(dContactGeom));
    }
    benchmark::DoNotOptimize(hits);
    for (dGeomID g : first)
        dGeomDestroy(g);
    state.SetItemsProcessed(state.iterations());
}

// ODE rays have a finite length. 100 lies far beyond any target here, as coordinates and box sides
// stay within a few units, so the length does not cut off hits.
dGeomID Ray(const Case& k)
{
    dGeomID ray = dCreateRay(nullptr, 100);
    dGeomRaySet(ray, k.d[0], k.d[1], k.d[2], k.e[0], k.e[1], k.e[2]);
    return ray;
}

dGeomID Sphere(const float* c, float r)
{
    dGeomID g = dCreateSphere(nullptr, r);
    dGeomSetPosition(g, c[0], c[1], c[2]);
    return g;
}

// The oriented box of BM_BoxPlane as an ODE box: centred, rotated into the frame of the axes.
dGeomID OrientedBox(const Case& k)
{
    // b gives the x axis and c only fixes the plane that holds y. z is the normalised cross
    // product of the two, and yy = z cross x is then a unit vector at right angles to both, even
    // when b and c are not perpendicular.
    double x[3] = {k.b[0], k.b[1], k.b[2]}, y[3] = {k.c[0], k.c[1], k.c[2]};
    const double lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double& v : x)
        v /= lx;
    double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    const double lz = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (double& v : z)
        v /= lz;
    const double yy[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    // An ODE rotation has four numbers per row, the last one padding; the axes go into its
    // columns.
    dMatrix3 r;
    for (int row = 0; row < 3; ++row)
        r[row * 4 + 0] = x[row], r[row * 4 + 1] = yy[row], r[row * 4 + 2] = z[row], r[row * 4 + 3] = 0;
    const double sz = k.r1 + k.r2;
    dGeomID box = dCreateBox(nullptr, k.r1, k.r2, sz);
    dGeomSetRotation(box, r);
    // The case's point a is the centre of the box's base, while ODE positions a box by its middle,
    // so the centre moves half the height along z. With r1 = 0.5 and r2 = 0.7 the height is 1.2
    // and the shift 0.6.
    dGeomSetPosition(box, k.a[0] + z[0] * sz / 2, k.a[1] + z[1] * sz / 2, k.a[2] + z[2] * sz / 2);
    return box;
}

void BM_RayTriangle(benchmark::State& state)
{
    RunOurs(state,
            [](const Case& k)
            {
                float hit[3], t;
                return int(IntersectRayTriangle(k.d, k.e, k.a, k.b, k.c, hit, &t));
            });
}

void BM_OdeRayTriangle(benchmark::State& state)
{
    const auto tris = Triangles([](const Case& k) { return std::make_unique<OdeTriangle>(k.a, k.b, k.c); });
    RunOdeTriangles(state, Geoms(Ray), tris, 1);
}

void BM_RayAabb(benchmark::State& state)
{
    RunOurs(state,
            [](const Case& k)
            {
                // The box reaches r1 below and r2 above the point a on each axis, so it is a cube
                // of side r1 + r2 that is not centred on a.
                const float lo[3] = {k.a[0] - k.r1, k.a[1] - k.r1, k.a[2] - k.r1};
                const float hi[3] = {k.a[0] + k.r2, k.a[1] + k.r2, k.a[2] + k.r2};
                return int(IntersectRayAabb(k.d, k.e, lo, hi));
            });
}

void BM_OdeRayBox(benchmark::State& state)
{
    const auto boxes = Geoms(
        [](const Case& k)
        {
            dGeomID box = dCreateBox(nullptr, k.r1 + k.r2, k.r1 + k.r2, k.r1 + k.r2);
            // Moves ODE's centred cube onto the same bounds: r1 = 0.4 and r2 = 1 span a - 0.4 to a
            // + 1, whose middle is a + 0.3 and whose side is 1.4.
            const float shift = (k.r2 - k.r1) / 2;
            dGeomSetPosition(box, k.a[0] + shift, k.a[1] + shift, k.a[2] + shift);
            return box;
        });
    RunOde(state, Geoms(Ray), boxes, 1);
}

void BM_SphereSphere(benchmark::State& state)
{
    RunOurs(state,
            [](const Case& k)
            {
                float p[3], d, n[3];
                return IntersectSphereSphere(k.a, k.r1, k.b, k.r2, p, &d, n);
            });
}

void BM_OdeSphereSphere(benchmark::State& state)
{
    // Room for one contact is enough, as two spheres touch in a single point. RunOde destroys both
    // lists made here.
    RunOde(state, Geoms([](const Case& k) { return Sphere(k.a, k.r1); }),
           Geoms([](const Case& k) { return Sphere(k.b, k.r2); }), 1);
}

void BM_SphereTriangle(benchmark::State& state)
{
    RunOurs(state,
            [](const Case& k)
            {
                float p[3], d, n[3];
                return IntersectSphereTriangle(k.d, k.r1, k.a, k.b, k.c, p, &d, n);
            });
}

void BM_OdeSphereTriangle(benchmark::State& state)
{
    // Declared here so that the meshes outlive the run, which only borrows them.
    const auto tris = Triangles([](const Case& k) { return std::make_unique<OdeTriangle>(k.a, k.b, k.c); });
    RunOdeTriangles(state, Geoms([](const Case& k) { return Sphere(k.d, k.r1); }), tris, 4);
}

void BM_BoxPlane(benchmark::State& state)
{
    RunOurs(state,
            [](const Case& k)
            {
                const float size[3] = {k.r1, k.r2, k.r1 + k.r2};
                // Room for four points of three coordinates, the same limit as given to ODE for
                // this pair.
                float pts[12], d, n[3];
                return IntersectBoxPlane(k.a, k.b, k.c, size, k.plane, pts, &d, n);
            });
}

void BM_OdeBoxPlane(benchmark::State& state)
{
    // ODE writes a plane as normal * p = d, while the case stores normal * p + d = 0, hence the
    // changed sign: 0.3 becomes -0.3.
    RunOde(state, Geoms(OrientedBox),
           Geoms([](const Case& k)
                 { return dCreatePlane(nullptr, k.plane[0], k.plane[1], k.plane[2], -k.plane[3]); }),
           4);
}

void BM_TriangleTriangle(benchmark::State& state)
{
    RunOurs(state,
            [](const Case& k)
            {
                // Room for six points, matching the six contacts ODE may return.
                float pts[18];
                return IntersectTriangleTriangle(k.a, k.b, k.c, k.d, k.e, k.f, pts);
            });
}

void BM_OdeTriangleTriangle(benchmark::State& state)
{
    // Both sides are meshes owned by their records, so the loop is written out here:
    // RunOdeTriangles would destroy the first list, and the records would then do so again.
    const auto first = Triangles([](const Case& k) { return std::make_unique<OdeTriangle>(k.a, k.b, k.c); });
    const auto second = Triangles([](const Case& k) { return std::make_unique<OdeTriangle>(k.d, k.e, k.f); });
    std::vector<dGeomID> firstGeoms;
    for (const auto& t : first)
        firstGeoms.push_back(t->geom);
    // The first meshes stay owned by their records: hand RunOdeTriangles copies it may not destroy.
    int i = 0, hits = 0;
    dContactGeom contacts[6];
    for (auto _ : state)
    {
        const int j = i++ & (kCases - 1);
        hits += dCollide(firstGeoms[j], second[j]->geom, 6, contacts, sizeof contacts[0]);
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Each of our tests is followed by its ODE counterpart, so the two stand together in the report.
BENCHMARK(BM_RayTriangle);
BENCHMARK(BM_OdeRayTriangle);
BENCHMARK(BM_RayAabb);
BENCHMARK(BM_OdeRayBox);
BENCHMARK(BM_SphereSphere);
BENCHMARK(BM_OdeSphereSphere);
BENCHMARK(BM_SphereTriangle);
BENCHMARK(BM_OdeSphereTriangle);
BENCHMARK(BM_BoxPlane);
BENCHMARK(BM_OdeBoxPlane);
BENCHMARK(BM_TriangleTriangle);
BENCHMARK(BM_OdeTriangleTriangle);
