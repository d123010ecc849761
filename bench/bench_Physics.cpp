// bench_Physics.cpp - a pit of spheres and boxes stepped by the scene's world (the scene's near
// callback and collision class), beside a bare loop over the same class and world settings, and
// the same pit on ODE's own geometries. Quick stepper throughout.
#include <benchmark/benchmark.h>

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
    scene.physicsEnabled = 1;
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
} // namespace

BENCHMARK(BM_ScenePit)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareClassPit)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OdeShapesPit)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
