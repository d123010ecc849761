// Cone tests per second beside box-box (ours and ODE's dCollide) over the same kind of random,
// mostly overlapping placements. Each iteration runs one test with all outputs requested.
#include <benchmark/benchmark.h>

#include <ode/ode.h>

#include <cmath>
#include <random>
#include <vector>

#include "collision/BoxBox.h"
#include "collision/Cone.h"

namespace
{
// One random placement that serves every shape: cones and cylinders use base and axis, boxes use
// base with x and y as their frame, and the triangle and capsule are built from base, x and y. x
// equals axis, and y is a unit vector at right angles to it, or nearly so for an axis close to z.
struct Pose
{
    float base[3], axis[3], x[3], y[3];
};

constexpr int kCases = 1024;

std::vector<Pose> Poses(uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<Pose> poses(kCases);
    for (Pose& p : poses)
    {
        for (int k = 0; k < 3; ++k)
            p.base[k] = 0.6f * u(rng);
        float a[3] = {u(rng), u(rng), u(rng)};
        // The small term keeps the division below defined even if all three components come out as
        // zero.
        const float l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) + 1e-6f;
        for (int k = 0; k < 3; ++k)
            p.axis[k] = a[k] / l;
        // A box frame: X = axis, Y = any perpendicular.
        for (int k = 0; k < 3; ++k)
            p.x[k] = p.axis[k];
        // t is the axis turned a quarter in the xy plane, so its dot product with the axis is
        // zero. For an axis along z, such as (0, 0, 1), t vanishes and cannot be normalised; y is
        // then set to (1, 0, 0).
        const float t[3] = {-p.axis[1], p.axis[0], 0};
        const float lt = std::sqrt(t[0] * t[0] + t[1] * t[1]);
        if (lt > 1e-3f)
            for (int k = 0; k < 3; ++k)
                p.y[k] = t[k] / lt;
        else
            p.y[0] = 1, p.y[1] = 0, p.y[2] = 0;
    }
    return poses;
}

const std::vector<Pose>& A()
{
    static const std::vector<Pose> poses = Poses(1);
    return poses;
}
// A different seed from A() keeps the two shapes of a pair from having the same placement.
const std::vector<Pose>& B()
{
    static const std::vector<Pose> poses = Poses(2);
    return poses;
}
const float kSize[3] = {1, 1, 1};

void ConeBox(benchmark::State& state)
{
    // 24 floats are room for eight xyz points. The tests that pass 18 or 6 floats have room for
    // six or two.
    float pts[24], d, n[3];
    int i = 0;
    for (auto _ : state)
    {
        const Pose &a = A()[i], &b = B()[i];
        benchmark::DoNotOptimize(
            IntersectConeBox(a.base, 1, 0.5f, a.axis, b.base, b.x, b.y, kSize, pts, &d, n));
        // The index wraps after kCases pairs, so long runs repeat the same mix of placements.
        i = (i + 1) % kCases;
    }
    state.SetItemsProcessed(state.iterations());
}

void ConeCone(benchmark::State& state)
{
    float pts[18], d, n[3];
    int i = 0;
    for (auto _ : state)
    {
        const Pose &a = A()[i], &b = B()[i];
        benchmark::DoNotOptimize(
            IntersectConeCone(a.base, 1, 0.5f, a.axis, b.base, 1, 0.5f, b.axis, pts, &d, n));
        i = (i + 1) % kCases;
    }
    state.SetItemsProcessed(state.iterations());
}

void ConeCylinder(benchmark::State& state)
{
    float pts[18], d, n[3];
    int i = 0;
    for (auto _ : state)
    {
        const Pose &a = A()[i], &b = B()[i];
        benchmark::DoNotOptimize(
            IntersectConeCylinder(a.base, 1, 0.5f, a.axis, b.base, 1, 0.5f, b.axis, pts, &d, n));
        i = (i + 1) % kCases;
    }
    state.SetItemsProcessed(state.iterations());
}

void ConeTriangle(benchmark::State& state)
{
    float pts[18], d, n[3];
    int i = 0;
    for (auto _ : state)
    {
        const Pose &a = A()[i], &b = B()[i];
        // The corners are base, base + x and base + y: a right triangle with two legs of length 1.
        const float c1[3] = {b.base[0] + b.x[0], b.base[1] + b.x[1], b.base[2] + b.x[2]};
        const float c2[3] = {b.base[0] + b.y[0], b.base[1] + b.y[1], b.base[2] + b.y[2]};
        benchmark::DoNotOptimize(IntersectConeTriangle(a.base, 1, 0.5f, a.axis, b.base, c1, c2, pts, &d, n));
        i = (i + 1) % kCases;
    }
    state.SetItemsProcessed(state.iterations());
}

// The capsule runs from the second placement's base along its X axis.
void ConeCapsule(benchmark::State& state)
{
    float pts[6], d, n[3];
    int i = 0;
    for (auto _ : state)
    {
        const Pose &a = A()[i], &b = B()[i];
        const float e[3] = {b.base[0] + b.x[0], b.base[1] + b.x[1], b.base[2] + b.x[2]};
        benchmark::DoNotOptimize(IntersectConeCapsule(a.base, 1, 0.5f, a.axis, b.base, e, 0.3f, pts, &d, n));
        i = (i + 1) % kCases;
    }
    state.SetItemsProcessed(state.iterations());
}

void BoxBox(benchmark::State& state)
{
    float pts[24], d, n[3];
    int i = 0;
    for (auto _ : state)
    {
        const Pose &a = A()[i], &b = B()[i];
        benchmark::DoNotOptimize(
            IntersectBoxBox(a.base, a.x, a.y, kSize, b.base, b.x, b.y, kSize, pts, &d, n));
        i = (i + 1) % kCases;
    }
    state.SetItemsProcessed(state.iterations());
}

// ODE's box-box on the same placements; the geometries are posed before timing starts.
void OdeBoxBox(benchmark::State& state)
{
    dInitODE();
    std::vector<dGeomID> ga, gb;
    for (int i = 0; i < kCases; ++i)
    {
        // Side 0 fills ga from A() and side 1 fills gb from B(), so index i names the same pair as
        // in BoxBox.
        for (int side = 0; side < 2; ++side)
        {
            const Pose& p = side ? B()[i] : A()[i];
            dGeomID g = dCreateBox(nullptr, 1, 1, 1);
            const float* x = p.x;
            const float* y = p.y;
            // z is the cross product of x and y, which completes a right-handed frame.
            const float z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                                x[0] * y[1] - x[1] * y[0]};
            // ODE stores a rotation as three rows of four floats, the fourth being padding. The
            // frame vectors therefore stand in the columns.
            dMatrix3 R = {x[0], y[0], z[0], 0, x[1], y[1], z[1], 0, x[2], y[2], z[2], 0};
            dGeomSetRotation(g, R);
            // ODE places a box by its centre, so the centre is set half the box's height from base
            // along z.
            dGeomSetPosition(g, p.base[0] + z[0] * 0.5, p.base[1] + z[1] * 0.5, p.base[2] + z[2] * 0.5);
            (side ? gb : ga).push_back(g);
        }
    }
    dContactGeom contacts[8];
    int i = 0;
    for (auto _ : state)
    {
        // The 8 limits the contacts to the size of the array, and the last argument is the stride
        // from one contact to the next.
        benchmark::DoNotOptimize(dCollide(ga[i], gb[i], 8, contacts, sizeof(dContactGeom)));
        i = (i + 1) % kCases;
    }
    state.SetItemsProcessed(state.iterations());
    // The boxes were created in no space, so nothing else frees them; they must go before
    // dCloseODE.
    for (dGeomID g : ga)
        dGeomDestroy(g);
    for (dGeomID g : gb)
        dGeomDestroy(g);
    dCloseODE();
}
} // namespace

BENCHMARK(ConeBox);
BENCHMARK(ConeCone);
BENCHMARK(ConeCylinder);
BENCHMARK(ConeTriangle);
BENCHMARK(ConeCapsule);
BENCHMARK(BoxBox);
BENCHMARK(OdeBoxBox);
