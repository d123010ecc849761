// bench_collision_pairs: box-box, capsule-capsule, cylinder-cylinder, box-capsule, cylinder-capsule,
// cylinder-box, capsule-triangle and box-triangle contact tests per second beside ODE's dCollide for the same
// pairs, in the same run. Each run walks a fixed set
// of random pairs (about half of them overlapping) and asks for full contacts.
#include <benchmark/benchmark.h>

#include <ode/ode.h>

#include <cmath>
#include <random>
#include <vector>

#include "collision/BoxBox.h"
#include "collision/BoxCapsule.h"
#include "collision/BoxTriangle.h"
#include "collision/CapsuleCapsule.h"
#include "collision/CapsuleTriangle.h"
#include "collision/CylinderBox.h"
#include "collision/CylinderCapsule.h"
#include "collision/CylinderCylinder.h"

namespace
{

// One benchmark iteration goes through all 1024 pairs, so the item counts are multiplied by this
// number.
constexpr int kPairs = 1024;

// base is the centre of the bottom face, x and y are perpendicular unit axes, and size holds the
// full extents along x, y and x cross y. The third axis is not stored.
struct Box
{
    float base[3], x[3], y[3], size[3];
};
// a and b are the ends of the inner segment; the round caps reach r beyond them.
struct Capsule
{
    float a[3], b[3], r;
};
// base is the centre of one end face, and the body extends by length along axis from there.
struct Cylinder
{
    float base[3], length, r, axis[3];
};
struct Triangle
{
    float c0[3], c1[3], c2[3];
};

// Each instance starts from the same seed, so a set of pairs made with a fresh one is the same in
// each run.
struct Rng
{
    std::mt19937 gen{12345};
    float U(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); }
    void Unit(float* v)
    {
        float l = 0;
        // Draws from a cube and keeps points inside the unit ball, which makes all directions
        // equally likely; the cube's corners would otherwise be favoured. The lower bound avoids
        // dividing by a tiny length. Roughly half the draws are kept, so about two tries are
        // needed on average.
        do
        {
            for (int k = 0; k < 3; ++k)
                v[k] = U(-1, 1);
            l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        } while (l < 0.1f || l > 1);
        for (int k = 0; k < 3; ++k)
            v[k] /= l;
    }
    void Point(float* v, float extent)
    {
        for (int k = 0; k < 3; ++k)
            v[k] = U(-extent, extent);
    }
};

void Cross(const float* a, const float* b, float* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

Box MakeBox(Rng& g)
{
    Box b;
    g.Point(b.base, 1);
    g.Unit(b.x);
    // A second random direction serves only to find y: its cross product with x is perpendicular
    // to x. That product is as long as the sine of the angle between them, so it has to be
    // normalised.
    float t[3], y[3];
    g.Unit(t);
    Cross(b.x, t, y);
    const float l = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
    for (int k = 0; k < 3; ++k)
        b.y[k] = y[k] / l;
    for (float& s : b.size)
        s = g.U(0.3f, 1.5f);
    return b;
}
Capsule MakeCapsule(Rng& g)
{
    Capsule c;
    float m[3], d[3];
    g.Point(m, 1);
    g.Unit(d);
    // The segment is laid out evenly on both sides of the middle point m; its length leaves out
    // the caps.
    const float len = g.U(0.1f, 1.2f);
    for (int k = 0; k < 3; ++k)
        c.a[k] = m[k] - d[k] * len / 2, c.b[k] = m[k] + d[k] * len / 2;
    c.r = g.U(0.1f, 0.6f);
    return c;
}
Cylinder MakeCylinder(Rng& g)
{
    Cylinder c;
    g.Point(c.base, 1);
    g.Unit(c.axis);
    c.length = g.U(0.2f, 1.5f);
    c.r = g.U(0.15f, 0.8f);
    return c;
}

Triangle MakeTriangle(Rng& g)
{
    Triangle t;
    float m[3];
    g.Point(m, 1);
    // The corners are scattered by up to 1.2 per axis around a common centre, which keeps
    // triangles near the other shapes.
    for (float* c : {t.c0, t.c1, t.c2})
    {
        g.Point(c, 1.2f);
        for (int k = 0; k < 3; ++k)
            c[k] += m[k];
    }
    return t;
}

// ODE geometries for the same shapes: centred, with local Z along the box's Z or the axis.
void Place(dGeomID g, const double* centre, const double* x, const double* y, const double* z)
{
    dGeomSetPosition(g, centre[0], centre[1], centre[2]);
    // The axes form the columns of the rotation, and the fourth number in each row is padding.
    dMatrix3 r = {x[0], y[0], z[0], 0, x[1], y[1], z[1], 0, x[2], y[2], z[2], 0};
    dGeomSetRotation(g, r);
}
// Builds a full frame from one direction, which need not have unit length. Its spin about the axis
// is arbitrary, which does no harm for capsules and cylinders because they are round.
void PlaceAlong(dGeomID g, const double* centre, const float* axis)
{
    double z[3] = {axis[0], axis[1], axis[2]}, x[3], y[3];
    const double l = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (double& v : z)
        v /= l;
    // Picks a helper axis well away from z so that the cross product cannot vanish: the x axis
    // while |z[0]| is below 0.6, else the y axis. For z = (1, 0, 0) the helper is (0, 1, 0),
    // giving x = (0, 0, -1) and y = (0, 1, 0).
    const double t[3] = {std::fabs(z[0]) < 0.6 ? 1.0 : 0.0, std::fabs(z[0]) < 0.6 ? 0.0 : 1.0, 0};
    x[0] = t[1] * z[2] - t[2] * z[1], x[1] = t[2] * z[0] - t[0] * z[2], x[2] = t[0] * z[1] - t[1] * z[0];
    const double xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double& v : x)
        v /= xl;
    y[0] = z[1] * x[2] - z[2] * x[1], y[1] = z[2] * x[0] - z[0] * x[2], y[2] = z[0] * x[1] - z[1] * x[0];
    Place(g, centre, x, y, z);
}
dGeomID OdeBox(const Box& b)
{
    double x[3] = {b.x[0], b.x[1], b.x[2]}, y[3] = {b.y[0], b.y[1], b.y[2]}, z[3];
    // x and y are already perpendicular unit vectors, so their cross product needs no scaling.
    z[0] = x[1] * y[2] - x[2] * y[1], z[1] = x[2] * y[0] - x[0] * y[2], z[2] = x[0] * y[1] - x[1] * y[0];
    // ODE places a box by its middle, so the base centre moves up by half the height.
    const double c[3] = {b.base[0] + z[0] * b.size[2] / 2, b.base[1] + z[1] * b.size[2] / 2,
                         b.base[2] + z[2] * b.size[2] / 2};
    dGeomID g = dCreateBox(nullptr, b.size[0], b.size[1], b.size[2]);
    Place(g, c, x, y, z);
    return g;
}
dGeomID OdeCapsule(const Capsule& c)
{
    const float d[3] = {c.b[0] - c.a[0], c.b[1] - c.a[1], c.b[2] - c.a[2]};
    const double m[3] = {(c.a[0] + c.b[0]) / 2.0, (c.a[1] + c.b[1]) / 2.0, (c.a[2] + c.b[2]) / 2.0};
    // ODE's capsule length leaves out the caps, so the distance between the end points is passed
    // as it is.
    dGeomID g = dCreateCapsule(nullptr, c.r, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    PlaceAlong(g, m, d);
    return g;
}
dGeomID OdeCylinder(const Cylinder& c)
{
    // The axis is scaled to unit length here, so that half the length is a true distance from the
    // base to the middle.
    const double l = std::sqrt(c.axis[0] * c.axis[0] + c.axis[1] * c.axis[1] + c.axis[2] * c.axis[2]);
    const double m[3] = {c.base[0] + c.axis[0] / l * c.length / 2, c.base[1] + c.axis[1] / l * c.length / 2,
                         c.base[2] + c.axis[2] / l * c.length / 2};
    dGeomID g = dCreateCylinder(nullptr, c.r, c.length);
    PlaceAlong(g, m, c.axis);
    return g;
}

// A one-triangle ODE mesh; its vertices and indices live as long as the benchmark.
dGeomID OdeTriangle(const Triangle& t)
{
    float* v = new float[9];
    // One static index array serves all the meshes. ODE keeps the pointer, so an array on the
    // stack would be gone by the time of the collision calls.
    static const dTriIndex indices[3] = {0, 1, 2};
    for (int k = 0; k < 3; ++k)
        v[k] = t.c0[k], v[3 + k] = t.c1[k], v[6 + k] = t.c2[k];
    dTriMeshDataID data = dGeomTriMeshDataCreate();
    dGeomTriMeshDataBuildSingle(data, v, 3 * sizeof(float), 3, indices, 3, 3 * sizeof(dTriIndex));
    return dCreateTriMesh(nullptr, data, nullptr, nullptr, nullptr);
}

// The four lists run in parallel: a[i] and oa[i] are the same shape in our form and in ODE's, and
// likewise b[i] and ob[i]. The runners rely on this to test equal pairs.
template <class A, class B> struct PairSet
{
    std::vector<A> a;
    std::vector<B> b;
    std::vector<dGeomID> oa, ob;
};

template <class A, class B, class MA, class MB, class OA, class OB>
PairSet<A, B> MakePairs(MA makeA, MB makeB, OA odeA, OB odeB)
{
    // ODE must be started before the first geometry is created. A static local in a template
    // exists once per instantiation, so each combination of shapes makes this call once.
    static const bool ode = []
    {
        dInitODE2(0);
        return true;
    }();
    (void)ode;
    Rng g;
    PairSet<A, B> s;
    for (int i = 0; i < kPairs; ++i)
    {
        // Both shapes come from one generator, in separate statements, so the order of the draws
        // is fixed and the set can be repeated.
        s.a.push_back(makeA(g));
        s.b.push_back(makeB(g));
        s.oa.push_back(odeA(s.a.back()));
        s.ob.push_back(odeB(s.b.back()));
    }
    return s;
}

// Builds the set on the first call and keeps it until the program ends. Our runs and ODE's share
// it, and they fetch it before their timed loops. The functions below do the same for the other
// shapes.
const auto& BoxPairs()
{
    static const auto s = MakePairs<Box, Box>(MakeBox, MakeBox, OdeBox, OdeBox);
    return s;
}
const auto& CapsulePairs()
{
    static const auto s = MakePairs<Capsule, Capsule>(MakeCapsule, MakeCapsule, OdeCapsule, OdeCapsule);
    return s;
}
const auto& CylinderPairs()
{
    static const auto s = MakePairs<Cylinder, Cylinder>(MakeCylinder, MakeCylinder, OdeCylinder, OdeCylinder);
    return s;
}
const auto& BoxCapsulePairs()
{
    static const auto s = MakePairs<Box, Capsule>(MakeBox, MakeCapsule, OdeBox, OdeCapsule);
    return s;
}

const auto& CylinderCapsulePairs()
{
    static const auto s = MakePairs<Cylinder, Capsule>(MakeCylinder, MakeCapsule, OdeCylinder, OdeCapsule);
    return s;
}
const auto& CylinderBoxPairs()
{
    static const auto s = MakePairs<Cylinder, Box>(MakeCylinder, MakeBox, OdeCylinder, OdeBox);
    return s;
}
const auto& CapsuleTrianglePairs()
{
    static const auto s = MakePairs<Capsule, Triangle>(MakeCapsule, MakeTriangle, OdeCapsule, OdeTriangle);
    return s;
}
const auto& BoxTrianglePairs()
{
    static const auto s = MakePairs<Box, Triangle>(MakeBox, MakeTriangle, OdeBox, OdeTriangle);
    return s;
}

// Times dCollide over the whole set, with room for up to eight contacts per pair.
template <class S> void RunOde(benchmark::State& state, const S& s)
{
    dContactGeom contacts[8];
    int found = 0;
    for (auto _ : state)
        for (int i = 0; i < kPairs; ++i)
        {
            const int n = dCollide(s.oa[i], s.ob[i], 8, contacts, sizeof(dContactGeom));
            found += n;
            benchmark::DoNotOptimize(contacts);
        }
    state.SetItemsProcessed(state.iterations() * kPairs);
    // The average number of contacts per pair, which shows whether both sides do similar work:
    // 2048 contacts in one iteration over 1024 pairs give 2.0.
    state.counters["contacts/pair"] = double(found) / double(state.iterations() * kPairs);
}

// The counterpart of RunOde for our tests. call adapts a test's own parameter list to two shapes
// plus outputs for points, depth and normal, and its return value is added up as the number of
// contacts.
template <class S, class F> void RunOurs(benchmark::State& state, const S& s, F call)
{
    // Room for eight points of three coordinates, the same limit as in RunOde. The buffers are
    // reused, so each call overwrites the results of the one before.
    float points[24], depth, normal[3];
    int found = 0;
    for (auto _ : state)
        for (int i = 0; i < kPairs; ++i)
        {
            found += call(s.a[i], s.b[i], points, &depth, normal);
            benchmark::DoNotOptimize(points);
        }
    state.SetItemsProcessed(state.iterations() * kPairs);
    state.counters["contacts/pair"] = double(found) / double(state.iterations() * kPairs);
}

void BM_BoxBox_Ours(benchmark::State& state)
{
    RunOurs(state, BoxPairs(),
            [](const Box& a, const Box& b, float* p, float* d, float* n)
            { return IntersectBoxBox(a.base, a.x, a.y, a.size, b.base, b.x, b.y, b.size, p, d, n); });
}
void BM_BoxBox_Ode(benchmark::State& state)
{
    RunOde(state, BoxPairs());
}

void BM_CapsuleCapsule_Ours(benchmark::State& state)
{
    RunOurs(state, CapsulePairs(),
            [](const Capsule& a, const Capsule& b, float* p, float* d, float* n)
            { return IntersectCapsuleCapsule(a.a, a.b, a.r, b.a, b.b, b.r, p, d, n); });
}
void BM_CapsuleCapsule_Ode(benchmark::State& state)
{
    RunOde(state, CapsulePairs());
}

void BM_CylinderCylinder_Ours(benchmark::State& state)
{
    RunOurs(state, CylinderPairs(),
            [](const Cylinder& a, const Cylinder& b, float* p, float* d, float* n) {
                // Cylinders go in as base, length, radius, axis, an order the mixed cylinder tests
                // below share; the lambda hides it from RunOurs.
                return IntersectCylinderCylinder(a.base, a.length, a.r, a.axis, b.base, b.length, b.r, b.axis,
                                                 p, d, n);
            });
}
void BM_CylinderCylinder_Ode(benchmark::State& state)
{
    RunOde(state, CylinderPairs());
}

void BM_BoxCapsule_Ours(benchmark::State& state)
{
    RunOurs(state, BoxCapsulePairs(),
            [](const Box& a, const Capsule& b, float* p, float* d, float* n)
            { return IntersectBoxCapsule(a.base, a.x, a.y, a.size, b.a, b.b, b.r, p, d, n); });
}
void BM_BoxCapsule_Ode(benchmark::State& state)
{
    RunOde(state, BoxCapsulePairs());
}

void BM_CylinderCapsule_Ours(benchmark::State& state)
{
    RunOurs(state, CylinderCapsulePairs(),
            [](const Cylinder& a, const Capsule& b, float* p, float* d, float* n)
            { return IntersectCylinderCapsule(a.base, a.length, a.r, a.axis, b.a, b.b, b.r, p, d, n); });
}
void BM_CylinderCapsule_Ode(benchmark::State& state)
{
    RunOde(state, CylinderCapsulePairs());
}

void BM_CylinderBox_Ours(benchmark::State& state)
{
    RunOurs(state, CylinderBoxPairs(),
            [](const Cylinder& a, const Box& b, float* p, float* d, float* n) {
                return IntersectCylinderBox(a.base, a.length, a.r, a.axis, b.base, b.x, b.y, b.size, p, d, n);
            });
}
void BM_CylinderBox_Ode(benchmark::State& state)
{
    RunOde(state, CylinderBoxPairs());
}

void BM_CapsuleTriangle_Ours(benchmark::State& state)
{
    RunOurs(state, CapsuleTrianglePairs(),
            [](const Capsule& a, const Triangle& b, float* p, float* d, float* n)
            { return IntersectCapsuleTriangle(a.a, a.b, a.r, b.c0, b.c1, b.c2, p, d, n); });
}
void BM_CapsuleTriangle_Ode(benchmark::State& state)
{
    // Same set as the run above, with the triangles as one-triangle ODE meshes.
    RunOde(state, CapsuleTrianglePairs());
}

void BM_BoxTriangle_Ours(benchmark::State& state)
{
    RunOurs(state, BoxTrianglePairs(),
            [](const Box& a, const Triangle& b, float* p, float* d, float* n)
            { return IntersectBoxTriangle(a.base, a.x, a.y, a.size, b.c0, b.c1, b.c2, p, d, n); });
}
void BM_BoxTriangle_Ode(benchmark::State& state)
{
    RunOde(state, BoxTrianglePairs());
}

} // namespace

// Our run comes directly before ODE's for each pair of shapes, so their speeds and contacts/pair
// can be read side by side.
BENCHMARK(BM_BoxBox_Ours);
BENCHMARK(BM_BoxBox_Ode);
BENCHMARK(BM_CapsuleCapsule_Ours);
BENCHMARK(BM_CapsuleCapsule_Ode);
BENCHMARK(BM_CylinderCylinder_Ours);
BENCHMARK(BM_CylinderCylinder_Ode);
BENCHMARK(BM_BoxCapsule_Ours);
BENCHMARK(BM_BoxCapsule_Ode);
BENCHMARK(BM_CylinderCapsule_Ours);
BENCHMARK(BM_CylinderCapsule_Ode);
BENCHMARK(BM_CylinderBox_Ours);
BENCHMARK(BM_CylinderBox_Ode);
BENCHMARK(BM_CapsuleTriangle_Ours);
BENCHMARK(BM_CapsuleTriangle_Ode);
BENCHMARK(BM_BoxTriangle_Ours);
BENCHMARK(BM_BoxTriangle_Ode);
namespace
{
void BM_BoxBox_Bool(benchmark::State& state)
{
    // Uses the same boxes as BM_BoxBox_Ours but passes null for points, depth and normal, so the
    // gap between the two speeds shows what asking for full contacts costs.
    const auto& s = BoxPairs();
    int found = 0;
    for (auto _ : state)
        for (int i = 0; i < kPairs; ++i)
            found += IntersectBoxBox(s.a[i].base, s.a[i].x, s.a[i].y, s.a[i].size, s.b[i].base, s.b[i].x,
                                     s.b[i].y, s.b[i].size, nullptr, nullptr, nullptr);
    state.SetItemsProcessed(state.iterations() * kPairs);
    // The average return value per pair, under a different name from contacts/pair because no
    // contacts are requested here.
    state.counters["hits"] = double(found) / double(state.iterations() * kPairs);
}
} // namespace
BENCHMARK(BM_BoxBox_Bool);
