// bench_Physics.cpp - a pit of spheres and boxes stepped by the scene's world (the scene's near
// callback and collision class), beside a bare loop over the same class and world settings, and
// the same pit on ODE's own geometries (quick stepper). A resting stack of boxes played for 10 s
// of scene time by the scene's world beside bare ODE (its own boxes and dWorldStep) with the same
// settings, and bare ODE with friction as a force limit in one integration per step: the counters
// give each one's largest drift and turn after settling and the farthest a box got from its start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "scene/ObjectPhysics.h"
#include "scene/PhysicsClass.h"
#include "scene/PhysicsWorld.h"
#include "scene/SceneMgr.h"

namespace
{
constexpr float kStepMs = 16.0f;
constexpr int kContacts = 8;

struct Layout
{
    D3DXVECTOR3 centre;
    bool sphere;
};

// n bodies on a grid above a 40 x 40 floor inside four walls.
std::vector<Layout> Bodies(int n)
{
    std::vector<Layout> out;
    for (int i = 0; i < n; ++i)
        out.push_back({D3DXVECTOR3(float(i % 12) * 2.5f - 14.0f, float((i / 12) % 12) * 2.5f - 14.0f,
                                   2.0f + 2.5f * float(i / 144)),
                       i % 2 == 0});
    return out;
}
const D3DXVECTOR3 kStatic[5][2] = {{{0, 0, -1}, {40, 40, 2}},
                                   {{-21, 0, 20}, {2, 40, 44}},
                                   {{21, 0, 20}, {2, 40, 44}},
                                   {{0, -21, 20}, {40, 2, 44}},
                                   {{0, 21, 20}, {40, 2, 44}}};

void BM_ScenePit(benchmark::State& state)
{
    const int n = int(state.range(0));
    CSceneMgr scene(true);
    scene.InitPhysics();
    scene.physics->quickStep = true;
    scene.EnablePhysics();
    auto place = [&](int shape, D3DXVECTOR3 c, D3DXVECTOR3 s)
    {
        vn_Object* o = scene.CreateObject(VN_OBJ_NULL_OBJECT, true);
        o->collisionShape = shape;
        o->boxMin = c - s * 0.5f;
        o->boxMax = c + s * 0.5f;
        o->radius = 0.5f * s.x;
        o->friction = 500;
        o->bounce = 0.1f;
        o->CreatePhysicsGeom(nullptr, nullptr, false);
        return o;
    };
    for (const auto& w : kStatic)
        place(VN_SHAPE_BOX, w[0], w[1]);
    for (const Layout& b : Bodies(n))
    {
        vn_Object* o = place(b.sphere ? VN_SHAPE_SPHERE : VN_SHAPE_BOX, b.centre, {2, 2, 2});
        o->CreatePhysicsBody();
        dMass m;
        o->SetPhysicsMass(&m, 1.0f, false);
        dBodySetMass(o->body, &m);
        dGeomSetBody(o->geom, o->body);
    }
    for (auto _ : state)
        scene.physics->Step(kStepMs);
    state.SetItemsProcessed(state.iterations() * n);
}

// The same world without the scene: the class's geometries, a near callback that only collides
// and joins, and the quick stepper.
struct BareWorld
{
    dWorldID world = nullptr;
    dSpaceID space = nullptr;
    dJointGroupID group = nullptr;
    std::vector<dContact> contacts = std::vector<dContact>(kContacts);
    static void Near(void* data, dGeomID g1, dGeomID g2)
    {
        auto* w = static_cast<BareWorld*>(data);
        const int n = dCollide(g1, g2, kContacts, &w->contacts[0].geom, sizeof(dContact));
        for (int i = 0; i < n; ++i)
        {
            dContact& c = w->contacts[size_t(i)];
            c.surface = dSurfaceParameters{};
            c.surface.mode = dContactBounce;
            c.surface.mu = 500;
            c.surface.bounce = 0.1;
            dBodyID b1 = dGeomGetBody(c.geom.g1), b2 = dGeomGetBody(c.geom.g2);
            if (!b1 && !b2) continue;
            dJointAttach(dJointCreateContact(w->world, w->group, &c), b1, b2);
        }
    }
};

void BareLoop(benchmark::State& state, bool odeShapes)
{
    const int n = int(state.range(0));
    qk_OpenPhysicsLibrary();
    BareWorld w;
    w.world = dWorldCreate();
    w.space = dHashSpaceCreate(nullptr);
    w.group = dJointGroupCreate(0);
    dWorldSetGravity(w.world, 0, 0, -80);
    dWorldSetQuickStepNumIterations(w.world, kPhysicsQuickStepIterations);
    std::vector<dGeomID> geoms;
    auto box = [&](D3DXVECTOR3 c, D3DXVECTOR3 s)
    {
        dGeomID g = odeShapes ? dCreateBox(w.space, s.x, s.y, s.z) : qk_CreateBoxGeom(w.space, s.x, s.y, s.z);
        dGeomSetPosition(g, c.x, c.y, c.z);
        geoms.push_back(g);
        return g;
    };
    for (const auto& wall : kStatic)
        box(wall[0], wall[1]);
    for (const Layout& b : Bodies(n))
    {
        dGeomID g = nullptr;
        dMass m;
        if (b.sphere)
        {
            g = odeShapes ? dCreateSphere(w.space, 1) : qk_CreateSphereGeom(w.space, 1);
            dGeomSetPosition(g, b.centre.x, b.centre.y, b.centre.z);
            geoms.push_back(g);
            dMassSetSphere(&m, 1, 1);
        }
        else
        {
            g = box(b.centre, {2, 2, 2});
            dMassSetBox(&m, 1, 2, 2, 2);
        }
        dBodyID body = dBodyCreate(w.world);
        dBodySetPosition(body, b.centre.x, b.centre.y, b.centre.z);
        dBodySetMass(body, &m);
        dGeomSetBody(g, body);
    }
    for (auto _ : state)
    {
        dSpaceCollide(w.space, &w, &BareWorld::Near);
        dWorldQuickStep(w.world, dReal(uint32_t(kStepMs)) * kPhysicsSecondsPerMs);
        dJointGroupEmpty(w.group);
    }
    state.SetItemsProcessed(state.iterations() * n);
    for (dGeomID g : geoms)
        dGeomDestroy(g);
    dJointGroupDestroy(w.group);
    dSpaceDestroy(w.space);
    dWorldDestroy(w.world);
}

void BM_BareClassPit(benchmark::State& state)
{
    BareLoop(state, false);
}
void BM_OdeShapesPit(benchmark::State& state)
{
    BareLoop(state, true);
}

// ---- The resting stack: three boxes 2 units a side on a static ground box whose top is at 0,
// and (argument 1) a fourth on top moved along x by a third of its width; Rigid Body's density 50,
// friction 500, bounce 0.1, 8 contacts a pair, gravity 80. Each iteration plays 10 s of scene time
// from the start; the frame times repeat the pattern of the second argument.
constexpr uint32_t kStackSceneMs = 10000, kStackSettleMs = 1000;
const std::vector<uint32_t> kStackFrames[] = {{16}, {33}, {16, 17, 33, 15, 16, 100, 16, 50, 20, 16}};

D3DXVECTOR3 StackCentre(int i)
{
    return {i == 3 ? 2.0f / 3.0f : 0.0f, 0.0f, 1.0f + 2.0f * float(i)};
}

// Largest drift and turn from the settled poses (1 s in) and distance from the start, over the
// bodies' positions and rotations after every frame.
struct StackFigures
{
    std::vector<std::vector<dReal>> start, settled;
    double drift = 0, turn = 0, thrown = 0;
    void Frame(const std::vector<dBodyID>& bodies, uint32_t t)
    {
        for (size_t i = 0; i < bodies.size(); ++i)
        {
            const dReal* p = dBodyGetPosition(bodies[i]);
            const dReal* q = dBodyGetQuaternion(bodies[i]);
            const std::vector<dReal> now = {p[0], p[1], p[2], q[0], q[1], q[2], q[3]};
            if (start.size() <= i) start.push_back(now);
            if (t <= kStackSettleMs)
            {
                if (settled.size() <= i) settled.resize(i + 1);
                settled[i] = now;
                continue;
            }
            auto distance = [&](const std::vector<dReal>& a)
            {
                return std::sqrt((now[0] - a[0]) * (now[0] - a[0]) + (now[1] - a[1]) * (now[1] - a[1]) +
                                 (now[2] - a[2]) * (now[2] - a[2]));
            };
            thrown = std::max(thrown, distance(start[i]));
            drift = std::max(drift, distance(settled[i]));
            const std::vector<dReal>& s = settled[i];
            const double dot = std::fabs(now[3] * s[3] + now[4] * s[4] + now[5] * s[5] + now[6] * s[6]);
            turn = std::max(turn, 2.0 * std::acos(std::min(1.0, dot)) * 57.29577951);
        }
    }
    void Report(benchmark::State& state) const
    {
        state.counters["drift"] = drift;
        state.counters["turn_deg"] = turn;
        state.counters["thrown"] = thrown;
    }
};

void BM_StackScene(benchmark::State& state)
{
    const int boxes = 3 + int(state.range(0));
    const std::vector<uint32_t>& frames = kStackFrames[state.range(1)];
    StackFigures figures;
    for (auto _ : state)
    {
        figures = StackFigures{};
        CSceneMgr scene(true);
        scene.InitPhysics();
        scene.EnablePhysics();
        auto place = [&](D3DXVECTOR3 c, D3DXVECTOR3 s)
        {
            vn_Object* o = scene.CreateObject(VN_OBJ_NULL_OBJECT, true);
            o->collisionShape = VN_SHAPE_BOX;
            o->boxMin = c - s * 0.5f;
            o->boxMax = c + s * 0.5f;
            o->radius = 0.5f * s.x;
            o->friction = 500;
            o->bounce = 0.1f;
            o->CreatePhysicsGeom(nullptr, nullptr, false);
            return o;
        };
        place({0, 0, -0.5f}, {20, 20, 1});
        std::vector<dBodyID> bodies;
        for (int i = 0; i < boxes; ++i)
        {
            vn_Object* o = place(StackCentre(i), {2, 2, 2});
            o->CreatePhysicsBody();
            dMass m;
            o->SetPhysicsMass(&m, 50.0f, false);
            dBodySetMass(o->body, &m);
            dGeomSetBody(o->geom, o->body);
            bodies.push_back(o->body);
        }
        for (uint32_t t = 0, f = 0; t < kStackSceneMs; ++f)
        {
            const uint32_t ms = frames[f % frames.size()];
            t += ms;
            scene.physics->Step(float(ms));
            figures.Frame(bodies, t);
        }
    }
    figures.Report(state);
}

// Bare ODE: ODE's boxes in a hash space, a near callback that only collides and joins, the exact
// stepper. With the scene's settings (parts, friction coefficient) or the first settings: friction
// as a force limit, one integration per step.
struct BareStack
{
    dWorldID world = nullptr;
    dJointGroupID group = nullptr;
    int mode = dContactBounce;
    std::vector<dContact> contacts = std::vector<dContact>(kContacts);
    static void Near(void* data, dGeomID g1, dGeomID g2)
    {
        auto* w = static_cast<BareStack*>(data);
        const int n = dCollide(g1, g2, kContacts, &w->contacts[0].geom, sizeof(dContact));
        for (int i = 0; i < n; ++i)
        {
            dContact& c = w->contacts[size_t(i)];
            c.surface = dSurfaceParameters{};
            c.surface.mode = w->mode;
            c.surface.mu = 500;
            c.surface.bounce = 0.1;
            dBodyID b1 = dGeomGetBody(c.geom.g1), b2 = dGeomGetBody(c.geom.g2);
            if (!b1 && !b2) continue;
            dJointAttach(dJointCreateContact(w->world, w->group, &c), b1, b2);
        }
    }
};

void BareStackLoop(benchmark::State& state, bool sceneSettings)
{
    const int boxes = 3 + int(state.range(0));
    const std::vector<uint32_t>& frames = kStackFrames[state.range(1)];
    qk_OpenPhysicsLibrary();
    StackFigures figures;
    for (auto _ : state)
    {
        figures = StackFigures{};
        BareStack w;
        w.mode = sceneSettings ? dContactBounce | dContactApprox1 : dContactBounce;
        w.world = dWorldCreate();
        dSpaceID space = dHashSpaceCreate(nullptr);
        w.group = dJointGroupCreate(0);
        dWorldSetGravity(w.world, 0, 0, -80);
        dGeomID ground = dCreateBox(space, 20, 20, 1);
        dGeomSetPosition(ground, 0, 0, -0.5);
        std::vector<dBodyID> bodies;
        for (int i = 0; i < boxes; ++i)
        {
            const D3DXVECTOR3 c = StackCentre(i);
            dBodyID body = dBodyCreate(w.world);
            dBodySetPosition(body, c.x, c.y, c.z);
            dMass m;
            dMassSetBox(&m, 50, 2, 2, 2);
            dBodySetMass(body, &m);
            dGeomSetBody(dCreateBox(space, 2, 2, 2), body);
            bodies.push_back(body);
        }
        for (uint32_t t = 0, f = 0; t < kStackSceneMs; ++f)
        {
            const uint32_t ms = frames[f % frames.size()];
            t += ms;
            const int parts = sceneSettings ? vn_PhysicsWorld::SubstepsOf(ms) : 1;
            for (int k = 0; k < parts; ++k)
            {
                dSpaceCollide(space, &w, &BareStack::Near);
                dWorldStep(w.world, dReal(ms) * kPhysicsSecondsPerMs / parts);
                dJointGroupEmpty(w.group);
            }
            figures.Frame(bodies, t);
        }
        dJointGroupDestroy(w.group);
        dSpaceDestroy(space); // destroys its geometries
        dWorldDestroy(w.world);
    }
    figures.Report(state);
}

void BM_StackBareOde(benchmark::State& state)
{
    BareStackLoop(state, true);
}
void BM_StackBareOdeForceLimit(benchmark::State& state)
{
    BareStackLoop(state, false);
}
} // namespace

BENCHMARK(BM_ScenePit)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareClassPit)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OdeShapesPit)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
// Arguments: overhanging fourth box (0, 1), frame times (0: 16 ms, 1: 33 ms, 2: uneven).
BENCHMARK(BM_StackScene)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StackBareOde)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StackBareOdeForceLimit)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
