// A heavy scene played through the player's own application object and frame loop, headless on
// the GL driver (llvmpipe) with a fixed 16 ms frame time: 2,000 objects of six kinds, 1,000 of
// them with a Move and a Rotate in the World system, 300 of them rigid boxes falling onto a
// plane, two particle emitters, 1,500 glyphs of screen text in 50 lines and a scene-loop script.
// BM_SceneFrame reports the main thread's CPU time per frame of each phase (events, behaviours,
// physics, particles, drawing, present; the frame meter) as counters in microseconds. Beside it,
// a bare peer per phase doing the same work, from figures the frame run took from its scene:
//   BM_PeerEvents     the same script text evaluated by the interpreter, no player around it;
//   BM_PeerBehaviours a plain loop of the same curves (position and angle) into the objects'
//                     world matrices;
//   BM_PeerPhysics    bare ODE with the same boxes and plane, the same gravity and step;
//   BM_PeerParticles  a plain loop moving the same number of live particles;
//   BM_PeerDrawing    a direct device loop making the same draws (the drawn objects' vertex and
//                     index counts, one world matrix and material each, and the text's glyph
//                     quads) into a device of the same size;
//   BM_PeerPresent    the device's Present of the same back buffer size.
// The frame run happens once per process (the application object is made once); run the program
// several times for repetitions.
#include <benchmark/benchmark.h>
#include <ode/ode.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/MainApp.h"
#include "app/PlenwickApp.h"
#include "bench/BenchDevice.h"
#include "foundation/AppContext.h"
#include "foundation/Curve.h"
#include "foundation/FramePhases.h"
#include "foundation/Geometry.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"
#include "player/PlayerSetup.h"
#include "scene/ObjectPhysics.h"
#include "scene/ParticleSystem.h"
#include "scene/PhysicsWorld.h"
#include "scene/SceneMgr.h"
#include "script/LispEval.h"
#include "win32/MessageBox.h"
#include "win32/Time.h"

namespace
{
constexpr int kObjects = 2000, kAnimated = 1000, kBodies = 300;
constexpr int kTextLines = 50, kLineGlyphs = 30;
constexpr uint32_t kStepMs = 16;
constexpr int kWarmFrames = 40, kMeasuredFrames = 200;
constexpr int kWidth = 640, kHeight = 480;
const char* const kPhaseNames[VN_PHASE_COUNT] = {"events",    "behaviours", "physics",
                                                 "particles", "drawing",    "present"};

const char* const kSceneLoop = "(setq n (+ n 1))\n(setq s 0)\n(setq i 0)\n"
                               "(while (< i 20) (setq s (+ s (* i n))) (setq i (+ i 1)))";

std::string Num(double v)
{
    char t[32];
    snprintf(t, sizeof t, "%.7g", v);
    return t;
}

// An object record: visible, default vertex format, white, the local matrix's rows (uniform
// scale s at x, y, z) and the kind's parameters.
std::string Record(int kind, const std::string& name, float s, float x, float y, float z,
                   const std::string& params = "")
{
    std::string r = "H," + std::to_string(kind) + "," + name +
                    ",1,0,274,255,255,255,255,255,255,0,0,0,0,0,0,1,"
                    "0,0,0,0,0,0,0,0,";
    const float m[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, x, y, z, 1};
    for (int k = 0; k < 16; ++k)
        r += Num(m[k]) + (k < 15 ? "," : "");
    return r + (params.empty() ? "" : "," + params);
}

// Where object i stands: a 50 x 40 grid across the view (x right, z up, y into the screen).
void GridPlace(int i, float* x, float* z)
{
    *x = -12.0f + 0.5f * float(i % 50);
    *z = -9.0f + 0.45f * float(i / 50);
}

std::string SceneText()
{
    std::vector<std::string> lines = {
        "VER,138", "; the frame benchmark's scene", "B,0,1,0,0,0,3,2,0,255,255,255,0,0,0,0,0,1,0,0,0",
        "K,0,1,64,64,64,128,128,128,1,3,25,25,25,25,0,0,0,1,1,0,-30,0,0,0,0,0,0,1,0,0,1,1,-1,1,,10,"
        "0.785398185,1,200,0,0,0,0,0.5,0.5,0.5,Main"};
    const int kinds[6] = {VN_OBJ_BOX,  VN_OBJ_SPHERE, VN_OBJ_CYLINDER,
                          VN_OBJ_CONE, VN_OBJ_TORUS,  VN_OBJ_PYRAMID};
    for (int i = 0; i < kObjects; ++i)
    {
        float x, z;
        GridPlace(i, &x, &z);
        const std::string name = "Obj" + std::to_string(i);
        // The first 300 boxes of the still half are the rigid bodies: unscaled 0.4 boxes.
        if (i >= kAnimated && i < kAnimated + kBodies)
            lines.push_back(Record(VN_OBJ_BOX, name, 1, x, 0, z, "0.4,0.4,0.4"));
        else
            lines.push_back(Record(kinds[i % 6], name, 0.12f, x, 0, z));
        if (i < kAnimated)
        {
            // On, immediate, no delay, looping, over 60 s, in the World system.
            lines.push_back("W,0,Move,1,0,0,0,60,3,0,1,2");
            lines.push_back("W,2,Turn,1,0,0,0,60,0,0,360,2");
        }
    }
    lines.push_back(Record(VN_OBJ_PARTICLE_SYSTEM, "EmitterA", 1, -6, 0, 0));
    lines.push_back(Record(VN_OBJ_PARTICLE_SYSTEM, "EmitterB", 1, 6, 0, 0));
    for (int l = 0; l < kTextLines; ++l)
    {
        std::string text;
        for (int g = 0; g < kLineGlyphs; ++g)
            text += char('A' + (l + g) % 26);
        lines.push_back(
            Record(VN_OBJ_2D_TEXT_BLIT, "Text" + std::to_string(l), 1, 0, 0, 0,
                   "0.5," + Num(0.03 + 0.019 * l) + ",1,0.018,0,Arial|-20|400|0|0|0|0|0," + text + ",40,4"));
    }
    lines.push_back("LISPSTART,SceneBegin");
    lines.push_back("(setq n 0)");
    lines.push_back("LISPEND");
    lines.push_back("LISPSTART,SceneLoop");
    lines.push_back(kSceneLoop);
    lines.push_back("LISPEND");
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

// What the frame run measured and what the peers take from its scene.
struct FrameRun
{
    bool ok = false;
    std::string error;
    double phaseUs[VN_PHASE_COUNT] = {};
    double frameUs = 0;
    int frames = 0;
    size_t liveParticles = 0;
    int drawnObjects = 0;
    struct Draw
    {
        uint32_t vertices, indices;
        D3DXMATRIX world;
    };
    std::vector<Draw> draws;
    struct Body
    {
        D3DXVECTOR3 centre, sizes;
    };
    std::vector<Body> bodies;
    float planeZ = -10.0f;
    D3DXVECTOR3 gravity{0, 0, 80};
    int maxContacts = 8;
};

// Message boxes get their default answers, but the question whether the scene's own code may run
// is answered Yes: the scene is this program's.
int DefaultAnswer(HWND, const char* text, const char*, UINT style)
{
    if ((style & MB_TYPEMASK) == MB_YESNO && text && strstr(text, "contains API code")) return IDYES;
    return pl_DefaultMessageBoxAnswer(style);
}

// The 300 rigid boxes and the ground plane, made once the scene has loaded.
void AddBodies(CSceneMgr* scene, FrameRun* run)
{
    if (!scene->physics && !scene->InitPhysics()) return;
    scene->EnablePhysics();
    run->gravity = scene->Gravity();
    run->maxContacts = std::clamp(scene->maxContacts, 1, 64);
    vn_Object* plane = scene->CreateObject(VN_OBJ_NULL_OBJECT, true);
    plane->collisionShape = VN_SHAPE_PLANE;
    plane->boxMin = D3DXVECTOR3(-50, -50, run->planeZ);
    plane->boxMax = D3DXVECTOR3(50, 50, run->planeZ);
    plane->friction = 500.0f;
    plane->bounce = 0.1f;
    plane->flags |= VN_OF_COLLISION;
    plane->CreatePhysicsGeom(nullptr, nullptr, false);
    for (int i = kAnimated; i < kAnimated + kBodies; ++i)
    {
        vn_Object* o = scene->FindObjectByName(("Obj" + std::to_string(i)).c_str());
        if (!o) continue;
        o->collisionShape = VN_SHAPE_BOX;
        o->friction = 500.0f;
        o->bounce = 0.1f;
        o->flags |= VN_OF_COLLISION;
        if (!o->CreatePhysicsGeom(nullptr, nullptr, false) || !o->CreatePhysicsBody()) continue;
        dMass m;
        if (!o->SetPhysicsMass(&m, 1.0f, false)) continue;
        dBodySetMass(o->body, &m);
        dGeomSetBody(o->geom, o->body);
        float x, z;
        GridPlace(i, &x, &z);
        run->bodies.push_back({D3DXVECTOR3(x, 0, z), D3DXVECTOR3(0.4f, 0.4f, 0.4f)});
    }
}

// The scene's drawn meshes as the peer's draws; the live particles.
void TakeSceneFigures(vn_Object* o, FrameRun* run)
{
    if (o->vertexCount && o->indexCount && (o->flags & VN_OF_VISIBLE))
    {
        FrameRun::Draw d{o->vertexCount, o->indexCount, {}};
        if (!o->GetFrameMatrix(&d.world, true)) D3DXMatrixIdentity(&d.world);
        run->draws.push_back(d);
    }
    if (vn_ParticleSystem* ps = qk_ParticleSystem(o)) run->liveParticles += ps->live.size();
    for (vn_Object* child : o->children)
        if (child && child->parent == o) TakeSceneFigures(child, run);
}

FrameRun PlayScene()
{
    FrameRun run;
    char pattern[] = "/tmp/bench-frame-XXXXXX";
    if (!mkdtemp(pattern)) return run.error = "no work folder", run;
    const std::string work = pattern;
    setenv("XDG_STATE_HOME", (work + "/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", work.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string package = work + "/scene.tvx";
    {
        const std::string scene = SceneText(), des = "ROOT,frame.scn\nDESC,frame\nCFG,1,1,1,1,0,0,0\n";
        CPackage p;
        if (!p.Open(package.c_str(), true) ||
            !p.AddEntry("frame.scn", scene.data(), int32_t(scene.size()), 0) ||
            !p.AddEntry("Game.des", des.data(), int32_t(des.size()), 0) || !p.Close())
            return run.error = "cannot write the package", run;
    }
    pl_SetMessageBoxPresenter(DefaultAnswer);
    pl_SetScriptedClock(true, 10000);
    qk_ResetLogFile();
    qk_InstallPlayerSubsystems();
    int status = VN_EXIT_FAILED;
    {
        CLispEvaluator lisp;
        qk_InstallScriptHost(lisp);
        CPlenwickApp app;
        app.SetArguments("-window -size,0,0," + std::to_string(kWidth) + "," + std::to_string(kHeight) +
                             " \"" + package + "\"",
                         "/proc/self/exe");
        app.frameCountLimit = kWarmFrames + kMeasuredFrames;
        bool started = false;
        int played = 0;
        int64_t frameStart = 0, frameNs = 0;
        vn_FramePhaseMeter& meter = qk_FramePhases();
        app.beforeFrame = [&]
        {
            CMainApplication* window = qk_PlayerWindow();
            if (!window || qk_App().player.playState != VN_PLAY_RUNNING) return;
            if (started)
                pl_AdvanceScriptedClock(kStepMs);
            else if (window->frameTime == 0)
                window->previousFrameTime = timeGetTime() - app.pausedTotal - kStepMs;
            if (started && run.bodies.empty() && window->scene) AddBodies(window->scene, &run);
            started = true;
            meter.on = played >= kWarmFrames;
            frameStart = qk_PhaseClockNs(false);
        };
        app.afterFrame = [&]
        {
            CMainApplication* window = qk_PlayerWindow();
            if (!window || qk_App().player.playState != VN_PLAY_RUNNING) return;
            if (meter.on) frameNs += qk_PhaseClockNs(false) - frameStart;
            meter.on = false;
            if (++played == kWarmFrames + kMeasuredFrames && window->scene)
            {
                run.drawnObjects = window->scene->frameStats.rendered;
                for (vn_Object* o : window->scene->Objects())
                    if (o) TakeSceneFigures(o, &run);
            }
        };
        status = app.InitInstance();
        if (status == VN_EXIT_OK) status = app.Run();
        qk_RemoveScriptHost();
        run.frames = std::max(0, played - kWarmFrames);
        for (int p = 0; p < VN_PHASE_COUNT; ++p)
            run.phaseUs[p] = run.frames ? double(meter.ns[p]) / 1000.0 / run.frames : 0;
        run.frameUs = run.frames ? double(frameNs) / 1000.0 / run.frames : 0;
    }
    run.ok = status == VN_EXIT_OK && run.frames == kMeasuredFrames;
    if (!run.ok)
    {
        std::ifstream log(work + "/state/vantrel/Debug.out");
        fprintf(stderr, "bench_Frame: the player's log:\n%s\n",
                std::string(std::istreambuf_iterator<char>(log), {}).c_str());
    }
    qk_RemoveRunFolder();
    qk_CloseLog();
    // The log takes a last line as the program ends: the folder goes then.
    static std::string g_work;
    g_work = work;
    std::atexit([] { std::system(("rm -rf '" + g_work + "'").c_str()); });
    if (!run.ok) run.error = "the scene played " + std::to_string(run.frames) + " measured frames";
    return run;
}

FrameRun& TheRun()
{
    static FrameRun run = PlayScene();
    return run;
}

void BM_SceneFrame(benchmark::State& state)
{
    FrameRun& run = TheRun();
    if (!run.ok)
    {
        state.SkipWithError(run.error.c_str());
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(run.frameUs * 1e-6);
    for (int p = 0; p < VN_PHASE_COUNT; ++p)
        state.counters[kPhaseNames[p]] = run.phaseUs[p];
    state.counters["frame"] = run.frameUs;
    state.counters["draws"] = double(run.draws.size());
    state.counters["live_particles"] = double(run.liveParticles);
    state.counters["bodies"] = double(run.bodies.size());
}
BENCHMARK(BM_SceneFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

// Writes over more memory than the caches hold, as a frame's drawing does between one phase and
// the next (the scene's records and the driver's state pass through them).
void EvictCaches()
{
    static std::vector<uint64_t> sweep(size_t(64) << 17); // 64 MB
    for (size_t i = 0; i < sweep.size(); i += 8)
        sweep[i] += i;
    benchmark::DoNotOptimize(sweep.data());
}

// The per-frame time of a peer's body, read as the frame meter reads its phase: the thread's CPU
// clock, or for the phase timed per emitter (fine: the particles) the monotonic clock, which counts
// the time the thread waits preempted too. With cold each frame starts with its data out of the
// caches, as the scene's phases do.
template <typename F> void TimeFrames(benchmark::State& state, F&& body, bool cold = false, bool fine = false)
{
    for (auto _ : state)
    {
        if (cold) EvictCaches();
        const int64_t t = qk_PhaseClockNs(fine);
        body();
        state.SetIterationTime(double(qk_PhaseClockNs(fine) - t) * 1e-9);
    }
}

// Each CPU peer hot (the loop repeated over its data, 0) and cold (1).
void HotAndCold(benchmark::internal::Benchmark* b)
{
    b->ArgName("cold")->Arg(0);
    b->Arg(1)->Iterations(200);
}

void BM_PeerEvents(benchmark::State& state)
{
    if (!TheRun().ok) return state.SkipWithError("no frame run");
    CLispEvaluator lisp;
    lisp.EvaluateString("(setq n 0)", "peer");
    TimeFrames(
        state, [&] { benchmark::DoNotOptimize(lisp.EvaluateString(kSceneLoop, "peer")); },
        state.range(0) != 0);
}
BENCHMARK(BM_PeerEvents)->UseManualTime()->Apply(HotAndCold)->Unit(benchmark::kMicrosecond);

// Per object the Move's position curve and the Rotate's angle curve at the frame's time, a
// translation and a turn about z about the object's base composed onto its matrix.
void BM_PeerBehaviours(benchmark::State& state)
{
    if (!TheRun().ok) return state.SkipWithError("no frame run");
    vn_Curve move(2), turn(7);
    move.SetPreset();
    turn.SetPreset();
    std::vector<D3DXMATRIX> base(kAnimated), world(kAnimated);
    for (int i = 0; i < kAnimated; ++i)
    {
        float x, z;
        GridPlace(i, &x, &z);
        D3DXMATRIX s;
        D3DXMatrixScaling(&s, 0.12f, 0.12f, 0.12f);
        s._41 = x, s._43 = z;
        base[size_t(i)] = s;
    }
    uint32_t elapsed = 0;
    TimeFrames(
        state,
        [&]
        {
            elapsed = (elapsed + kStepMs) % 60000;
            const float t = float(elapsed) / 60000.0f;
            for (int i = 0; i < kAnimated; ++i)
            {
                const D3DXMATRIX& b = base[size_t(i)];
                const D3DXVECTOR3 pivot(b._41, b._42, b._43);
                D3DXMATRIX m, r, out;
                D3DXMatrixTranslation(&m, move.Evaluate(t, 1.0f) * 3.0f, 0, 0);
                const D3DXVECTOR3 angles(0, 0, 6.2831853f * turn.Evaluate(t, 1.0f));
                qk_BuildRotationAboutPoint(&r, &angles, &pivot, nullptr);
                D3DXMatrixMultiply(&out, &b, &m);
                D3DXMatrixMultiply(&world[size_t(i)], &out, &r);
            }
            benchmark::DoNotOptimize(world.data());
        },
        state.range(0) != 0);
}
BENCHMARK(BM_PeerBehaviours)->UseManualTime()->Apply(HotAndCold)->Unit(benchmark::kMicrosecond);

// Bare ODE: the same boxes and plane, the scene's gravity, contact surface and contact room, and
// the scene's stepper (dWorldStep in the scene's parts of the frame time).
void BM_PeerPhysics(benchmark::State& state)
{
    FrameRun& run = TheRun();
    if (!run.ok) return state.SkipWithError("no frame run");
    dInitODE();
    dWorldID world = dWorldCreate();
    dSpaceID space = dHashSpaceCreate(nullptr);
    dJointGroupID contacts = dJointGroupCreate(0);
    dWorldSetGravity(world, -run.gravity.x, -run.gravity.y, -run.gravity.z);
    dCreatePlane(space, 0, 0, 1, run.planeZ);
    for (const auto& b : run.bodies)
    {
        dBodyID body = dBodyCreate(world);
        dBodySetPosition(body, b.centre.x, b.centre.y, b.centre.z);
        dMass m;
        dMassSetBox(&m, 1.0, b.sizes.x, b.sizes.y, b.sizes.z);
        dBodySetMass(body, &m);
        dGeomSetBody(dCreateBox(space, b.sizes.x, b.sizes.y, b.sizes.z), body);
    }
    struct Ctx
    {
        dWorldID world;
        dJointGroupID group;
        int room;
    } ctx{world, contacts, run.maxContacts};
    auto nearCallback = [](void* data, dGeomID g1, dGeomID g2)
    {
        Ctx* c = static_cast<Ctx*>(data);
        dContact contact[64];
        const int n = dCollide(g1, g2, c->room, &contact[0].geom, sizeof(dContact));
        for (int i = 0; i < n; ++i)
        {
            contact[i].surface = dSurfaceParameters{};
            contact[i].surface.mode = dContactBounce | dContactApprox1;
            contact[i].surface.mu = 500.0;
            contact[i].surface.bounce = 0.1;
            dJointAttach(dJointCreateContact(c->world, c->group, &contact[i]), dGeomGetBody(g1),
                         dGeomGetBody(g2));
        }
    };
    auto step = [&]
    {
        const int parts = vn_PhysicsWorld::SubstepsOf(kStepMs);
        for (int part = 0; part < parts; ++part)
        {
            dSpaceCollide(space, &ctx, nearCallback);
            dWorldStep(world, dReal(kStepMs) * kPhysicsSecondsPerMs / parts);
            dJointGroupEmpty(contacts);
        }
    };
    // The frames the scene stepped before its measured ones (the bodies came in its second frame),
    // then as many as it measured: the same piles at the same times.
    for (int f = 1; f < kWarmFrames; ++f)
        step();
    TimeFrames(state, step);
    dJointGroupDestroy(contacts);
    dSpaceDestroy(space);
    dWorldDestroy(world);
}
BENCHMARK(BM_PeerPhysics)->UseManualTime()->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

// The same number of live particles moved along a closed-form path under gravity.
void BM_PeerParticles(benchmark::State& state)
{
    FrameRun& run = TheRun();
    if (!run.ok) return state.SkipWithError("no frame run");
    struct P
    {
        float start[3], w[3], position[3];
    };
    std::vector<P> particles(std::max<size_t>(run.liveParticles, 1));
    for (size_t i = 0; i < particles.size(); ++i)
        particles[i] = P{{0, 0, 0}, {0.01f * float(i % 100), 0, 10}, {0, 0, 0}};
    float t = 0;
    TimeFrames(
        state,
        [&]
        {
            t += 0.016f;
            for (P& p : particles)
            {
                for (int k = 0; k < 3; ++k)
                    p.position[k] = p.start[k] + p.w[k] * t;
                p.position[2] -= 40.0f * t * t;
            }
            benchmark::DoNotOptimize(particles.data());
        },
        state.range(0) != 0, true);
    state.counters["live_particles"] = double(run.liveParticles);
}
BENCHMARK(BM_PeerParticles)->UseManualTime()->Apply(HotAndCold)->Unit(benchmark::kMicrosecond);

struct PeerDevice
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    PeerDevice() { device = vn_bench::CreateDevice(d3d, kWidth, kHeight); }
    ~PeerDevice()
    {
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
};

// The scene's draws made directly: one vertex and index buffer per drawn mesh of its counts, per
// draw a world matrix, a material and an indexed draw; the text's glyphs as one quad list per
// line; the frame's clear, begin and end.
void BM_PeerDrawing(benchmark::State& state)
{
    FrameRun& run = TheRun();
    if (!run.ok) return state.SkipWithError("no frame run");
    PeerDevice pd;
    IDirect3DDevice9* d = pd.device;
    if (!d) return state.SkipWithError("no device");
    struct Buffers
    {
        IDirect3DVertexBuffer9* vb = nullptr;
        IDirect3DIndexBuffer9* ib = nullptr;
    };
    std::vector<Buffers> buffers;
    for (const auto& draw : run.draws)
    {
        Buffers b;
        const std::vector<vn_bench::MeshVertex> mesh = vn_bench::MakeMesh(int(draw.vertices / 3 + 1));
        d->CreateVertexBuffer(UINT(draw.vertices * sizeof(vn_bench::MeshVertex)), D3DUSAGE_WRITEONLY,
                              vn_bench::kMeshFVF, D3DPOOL_MANAGED, &b.vb, nullptr);
        d->CreateIndexBuffer(UINT(draw.indices * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                             &b.ib, nullptr);
        void* p = nullptr;
        if (b.vb && SUCCEEDED(b.vb->Lock(0, 0, &p, 0)))
        {
            memcpy(p, mesh.data(), draw.vertices * sizeof(vn_bench::MeshVertex));
            b.vb->Unlock();
        }
        if (b.ib && SUCCEEDED(b.ib->Lock(0, 0, &p, 0)))
        {
            uint16_t* idx = static_cast<uint16_t*>(p);
            for (uint32_t k = 0; k < draw.indices; ++k)
                idx[k] = uint16_t(k % draw.vertices);
            b.ib->Unlock();
        }
        buffers.push_back(b);
    }
    struct Glyph
    {
        float x, y, z, rhw;
        DWORD colour;
        float u, v;
    };
    std::vector<Glyph> quads;
    vn_bench::SetLitState(d);
    D3DMATRIX projection = vn_bench::Projection();
    TimeFrames(state,
               [&]
               {
                   d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
                   d->BeginScene();
                   d->SetTransform(D3DTS_PROJECTION, &projection);
                   d->SetFVF(vn_bench::kMeshFVF);
                   D3DMATERIAL9 material{};
                   material.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
                   for (size_t i = 0; i < buffers.size(); ++i)
                   {
                       if (!buffers[i].vb || !buffers[i].ib) continue;
                       d->SetTransform(D3DTS_WORLD, &run.draws[i].world);
                       d->SetMaterial(&material);
                       d->SetStreamSource(0, buffers[i].vb, 0, sizeof(vn_bench::MeshVertex));
                       d->SetIndices(buffers[i].ib);
                       d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, run.draws[i].vertices, 0,
                                               run.draws[i].indices / 3);
                   }
                   d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
                   for (int l = 0; l < kTextLines; ++l)
                   {
                       quads.clear();
                       for (int g = 0; g < kLineGlyphs; ++g)
                       {
                           const float x = 100.0f + 8.0f * float(g), y = 10.0f + 9.0f * float(l);
                           const Glyph a{x, y, 0, 1, 0xFFFFFFFF, 0, 0}, b{x + 8, y, 0, 1, 0xFFFFFFFF, 1, 0},
                               c{x, y + 9, 0, 1, 0xFFFFFFFF, 0, 1}, e{x + 8, y + 9, 0, 1, 0xFFFFFFFF, 1, 1};
                           quads.insert(quads.end(), {a, b, c, b, e, c});
                       }
                       d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(quads.size() / 3), quads.data(),
                                          sizeof(Glyph));
                   }
                   d->EndScene();
               });
    for (auto& b : buffers)
    {
        if (b.vb) b.vb->Release();
        if (b.ib) b.ib->Release();
    }
    state.counters["draws"] = double(run.draws.size() + kTextLines);
}
BENCHMARK(BM_PeerDrawing)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Present of a cleared back buffer of the same size.
void BM_PeerPresent(benchmark::State& state)
{
    if (!TheRun().ok) return state.SkipWithError("no frame run");
    PeerDevice pd;
    IDirect3DDevice9* d = pd.device;
    if (!d) return state.SkipWithError("no device");
    for (auto _ : state)
    {
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        const int64_t t = qk_PhaseClockNs(false);
        d->Present(nullptr, nullptr, nullptr, nullptr);
        state.SetIterationTime(double(qk_PhaseClockNs(false) - t) * 1e-9);
    }
}
BENCHMARK(BM_PeerPresent)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
