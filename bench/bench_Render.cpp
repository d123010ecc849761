// The render pass and screen text on the GL driver at 640 x 480: a 500-object scene (planes, boxes
// and spheres, three materials one of them two-sided, two lights and a third off screen) through
// CSceneMgr::RenderView beside a direct device loop over the same meshes (states once, one
// transform and draw per visible object); picks per second through CSceneMgr::PickObjectAt beside
// ODE's ray against the same meshes as trimeshes in a hash space; glyphs per second through
// vn_TextBlit beside a loop writing the same quads; the 95-glyph atlas build beside FreeType
// rendering the glyphs into plain bitmaps.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <ode/ode.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/BenchDevice.h"
#include "d3d9/D3D9Layer.h"
#include "foundation/AppContext.h"
#include "images/ImageMgr.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "scene/TextBlit.h"

namespace
{
// Answers the scene's questions about its host with fixed values plus the one real device. The 640
// x 480 here has to agree with the size Fixture passes to CreateDevice and with the pixel ranges
// Rays draws from; changing one alone would make picks and view disagree.
class BenchPlayer : public vn_ScenePlayer
{
public:
    // Borrowed from Fixture, which fills it in before registering the player and releases the
    // device itself.
    IDirect3DDevice9* device = nullptr;
    IDirect3DDevice9* Device() override { return device; }
    int BackBufferWidth() override { return 640; }
    int BackBufferHeight() override { return 480; }
    vn_PlayState PlayState() override { return VN_PLAY_STOPPED; }
    bool Paused() override { return false; }
    uint32_t MaxVertices() override { return 0xFFFFF; }
    uint32_t MaxIndices() override { return 0xFFFFFF; }
    int MaxTextureStages() override { return 8; }
    bool SceneBegun() override { return true; }
    HRESULT DeviceCreateVertexBuffer(UINT length, DWORD usage, DWORD fvf,
                                     IDirect3DVertexBuffer9** buffer) override
    {
        return device->CreateVertexBuffer(length, usage, fvf, D3DPOOL_MANAGED, buffer, nullptr);
    }
};

// Triangles with shared vertices: p and n run in parallel, one normal per position, and f is a
// flat list with three indices a face, so f.size() / 3 is the face count.
struct MeshData
{
    std::vector<D3DXVECTOR3> p, n;
    std::vector<uint32_t> f;
};

// Builds a grid of (rows + 1) x (columns + 1) vertices. The last column repeats the first one's
// positions to close the seam, so 10 rows and 16 columns give 11 x 17 = 187 vertices and 320
// faces. In the two pole rows one triangle of each cell has no area, because a whole row of
// vertices lies on one point.
MeshData Sphere(float r, int rows, int columns)
{
    MeshData m;
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= columns; ++j)
        {
            const float t = float(M_PI) * float(i) / float(rows),
                        ph = 2.0f * float(M_PI) * float(j) / float(columns);
            // The unit direction is the normal, and scaled by r it is also the position, which
            // holds only because the sphere is centred at the origin; Fixture shifts it later.
            D3DXVECTOR3 d(std::sin(t) * std::cos(ph), std::sin(t) * std::sin(ph), std::cos(t));
            m.n.push_back(d);
            m.p.push_back(d * r);
        }
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
        {
            // a is the cell's corner in row i and b the one below it in row i + 1. With 16
            // columns, i = 1 and j = 2 give a = 19 and b = 36, hence the faces 19, 36, 37 and 19,
            // 37, 20.
            const uint32_t a = uint32_t(i * (columns + 1) + j), b = a + uint32_t(columns + 1);
            m.f.insert(m.f.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    return m;
}

// Gives each side four vertices of its own, 24 in all, since a corner shared by three sides could
// not carry three flat normals.
MeshData Box(float h)
{
    MeshData m;
    // Corner numbers are bit masks: bit 0 picks +h on x, bit 1 on y, bit 2 on z. The side {1, 3,
    // 7, 5} has bit 0 set throughout, so it is the one at x = +h. The order within a row matters,
    // as the normal is computed from it.
    static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : kFaces)
    {
        D3DXVECTOR3 c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = D3DXVECTOR3((q[k] & 1) ? h : -h, (q[k] & 2) ? h : -h, (q[k] & 4) ? h : -h);
        D3DXVECTOR3 n;
        D3DXVECTOR3 e1 = c[1] - c[0], e2 = c[2] - c[0];
        // The cross product of the first two edges points outward for each of the six orders
        // above. For {1, 3, 7, 5} the edges are (0, 2h, 0) and (0, 2h, 2h), giving (4h², 0, 0),
        // the +x direction.
        D3DXVec3Cross(&n, &e1, &e2);
        D3DXVec3Normalize(&n, &n);
        const uint32_t base = uint32_t(m.p.size());
        for (const D3DXVECTOR3& v : c)
        {
            m.p.push_back(v);
            m.n.push_back(n);
        }
        m.f.insert(m.f.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

// A square in the xz plane facing -y, the side Fixture's eye looks from; both faces are wound so
// that their cross product agrees with that normal.
MeshData Plane(float h)
{
    const D3DXVECTOR3 n(0, -1, 0);
    return {{{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, {n, n, n, n}, {0, 2, 1, 0, 3, 2}};
}

// Owns the device, the scene and what they are registered with. If no device could be made, scene
// stays null and drawn stays empty, so a benchmark must test device before it touches the rest.
struct Fixture
{
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    BenchPlayer player;
    std::unique_ptr<CSceneMgr> scene;
    CImageMgr images;
    // Plain pointers to the scene's mesh objects inside the view, collected once; they are valid
    // only while scene lives and the view stays as set.
    std::vector<vn_Object*> drawn;

    Fixture()
    {
        device = vn_bench::CreateDevice(d3d, 640, 480);
        if (!device) return;
        // The device, image manager and player are registered before the scene is constructed, so
        // they can be found from its first call on.
        player.device = device;
        qk_App().deviceFacts.device = device;
        qk_App().deviceFacts.imageMgr = &images;
        qk_SetScenePlayer(&player);
        scene = std::make_unique<CSceneMgr>(true);
        scene->ResetViewports();
        vn_View& v = scene->View(0);
        v.Eye = D3DXVECTOR3(0, -60, 10);
        v.Target = D3DXVECTOR3(0, 0, 0);
        v.MinZPlane = 0.5f;
        v.MaxZPlane = 400;
        v.ClearBack = 1;
        scene->SetupViewTransforms(0);
        scene->InitDeviceRenderStates();
        vn_Material* materials[3];
        const D3DCOLORVALUE colours[3] = {
            {0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.8f, 0.2f, 1}, {0.2f, 0.2f, 0.8f, 1}};
        for (int i = 0; i < 3; ++i)
        {
            materials[i] = scene->CreateMaterial();
            materials[i]->deviceMaterial.Diffuse = colours[i];
        }
        // Shape and material are both chosen by k % 3 below, so this third material is worn by the
        // spheres alone, and only they are drawn twice when back faces count.
        materials[2]->twoSided = 1;
        const MeshData shapes[3] = {Plane(1.0f), Box(0.8f), Sphere(0.9f, 10, 16)};
        // A fixed seed keeps the layout the same from run to run, so that timings and hit counts
        // can be compared.
        std::mt19937 random(3);
        std::uniform_real_distribution<float> spread(-30, 30);
        // 500 objects in turn make 167 planes, 167 boxes and 166 spheres.
        for (int k = 0; k < 500; ++k)
        {
            const MeshData& m = shapes[k % 3];
            vn_Object* o = scene->CreateObject(k % 3 == 0   ? VN_OBJ_PLANE
                                               : k % 3 == 1 ? VN_OBJ_BOX
                                                            : VN_OBJ_SPHERE,
                                               true);
            o->fvf = D3DFVF_XYZ | D3DFVF_NORMAL;
            o->flags |= VN_OF_VISIBLE;
            o->AllocateGeometry(uint32_t(m.p.size()), uint32_t(m.f.size() / 3));
            o->LockVertices();
            o->LockIndices();
            // Offsets reach 30 on x, 15 on y and 12 on z either way. They are added to the
            // vertices themselves, so the meshes are already in world space; DirectLoop's identity
            // transform and the positions OdeMeshes reads rely on this.
            const D3DXVECTOR3 at(spread(random), spread(random) * 0.5f, spread(random) * 0.4f);
            for (uint32_t i = 0; i < m.p.size(); ++i)
            {
                const D3DXVECTOR3 p = m.p[i] + at;
                o->SetVertexPosition(i, &p);
                o->SetVertexNormal(i, &m.n[i]);
            }
            for (uint32_t f = 0; f < m.f.size() / 3; ++f)
                o->SetFaceIndices(f, m.f[3 * f], m.f[3 * f + 1], m.f[3 * f + 2]);
            o->UnlockIndices(true);
            o->UnlockVertices(true);
            // Runs after the positions are written, since the bounds have to describe the shifted
            // mesh.
            o->ComputeBounds(true);
            o->SetMaterial(materials[k % 3], 0);
        }
        for (int k = 0; k < 3; ++k)
        {
            vn_Object* light = scene->CreateObject(VN_OBJ_LIGHT, true);
            light->flags |= VN_OF_VISIBLE;
            if (vn_Param* p = light->params->GetItem(2)) p->value.b = 1;
            auto record = std::make_unique<vn_LightRecord>();
            record->light.Type = D3DLIGHT_POINT;
            record->light.Diffuse = {1, 1, 1, 0};
            record->light.Range = 200;
            record->light.Attenuation0 = 1;
            // The first two lights stand at x = -20 and x = 20. The third is at y = -500, about
            // 484 units from the nearest possible mesh, far beyond its range of 200, so it reaches
            // nothing that is drawn.
            record->light.Position = k < 2 ? D3DVECTOR{k ? 20.0f : -20.0f, -30, 20} : D3DVECTOR{0, -500, 0};
            light->kindData = std::move(record);
        }
        // The frustum is brought up to date before the objects are tested against it. Lights drop
        // out of the list because they have no mesh.
        scene->UpdateViewFrustum(0);
        for (vn_Object* o : scene->Objects())
            if (o->mesh && o->IsInViewFrustum(0)) drawn.push_back(o);
    }
    ~Fixture()
    {
        // The scene goes first, while its player, image manager and device are still registered
        // and alive; left to the member's own destruction it would outlast the device's release
        // below.
        scene.reset();
        qk_SetScenePlayer(nullptr);
        qk_App().deviceFacts.imageMgr = nullptr;
        qk_App().deviceFacts.device = nullptr;
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
};

// Builds the fixture on the first call and hands out the same one afterwards. Callers fetch it
// before their timing loop, so the setup is not measured.
Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_RenderView500(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.device) return state.SkipWithError("no device");
    // The device's draw count runs on across benchmarks, so only the difference from this starting
    // value, divided by the iterations, gives the draws of one frame.
    const uint64_t drawsBefore = pl_D3D9DrawCount(f.device);
    for (auto _ : state)
    {
        f.device->BeginScene();
        f.scene->RenderView(0, false);
        f.device->EndScene();
        vn_bench::FinishFrame(f.device);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["visible"] = double(f.drawn.size());
    state.counters["draws"] = double(pl_D3D9DrawCount(f.device) - drawsBefore) / double(state.iterations());
}
BENCHMARK(BM_RenderView500)->Unit(benchmark::kMillisecond);

// The peer: the same visible meshes, states once, one transform and draw per object. With
// backFaces the two-sided material's meshes are drawn a second time with the opposite culling, as
// the scene draws a two-sided material (the same draws as the scene's frame).
void DirectLoop(benchmark::State& state, bool backFaces)
{
    Fixture& f = Shared();
    if (!f.device) return state.SkipWithError("no device");
    IDirect3DDevice9* d = f.device;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const uint64_t drawsBefore = pl_D3D9DrawCount(d);
    for (auto _ : state)
    {
        d->BeginScene();
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1, 0);
        // Lights are set once a frame here, not per object.
        f.scene->SetViewLights(0, nullptr);
        for (vn_Object* o : f.drawn)
        {
            d->SetMaterial(&o->materials[0]->deviceMaterial);
            // The same identity each time, because the vertices hold world positions; it is still
            // set per object so that the loop pays for one transform a draw.
            d->SetTransform(D3DTS_WORLD, &identity);
            o->mesh->DrawSubset(0);
            if (backFaces && o->materials[0]->twoSided)
            {
                DWORD cull = D3DCULL_CW;
                d->GetRenderState(D3DRS_CULLMODE, &cull);
                // Turns CCW into CW and any other mode into CCW.
                d->SetRenderState(D3DRS_CULLMODE, cull == D3DCULL_CCW ? D3DCULL_CW : D3DCULL_CCW);
                o->mesh->DrawSubset(0);
                // Puts the mode back, otherwise the next object's first draw would use the
                // reversed culling.
                d->SetRenderState(D3DRS_CULLMODE, cull);
            }
        }
        d->EndScene();
        vn_bench::FinishFrame(d);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = double(pl_D3D9DrawCount(d) - drawsBefore) / double(state.iterations());
}
void BM_DirectLoop500(benchmark::State& state)
{
    DirectLoop(state, false);
}
BENCHMARK(BM_DirectLoop500)->Unit(benchmark::kMillisecond);
void BM_DirectLoop500BackFaces(benchmark::State& state)
{
    DirectLoop(state, true);
}
BENCHMARK(BM_DirectLoop500BackFaces)->Unit(benchmark::kMillisecond);

// 1,000 window points (a fixed seed) and their rays through the view, made before timing.
constexpr int kPicks = 1000;
// Four parallel arrays: entry k of each belongs to pick k, as a window point and as the ray
// through it.
struct PickRays
{
    std::vector<int> x, y;
    std::vector<D3DXVECTOR3> origin, direction;
};
// Fills the list on the first call only, so BM_Pick and BM_OdeRayPick work on identical picks. It
// uses the scene, so the caller must have checked the device already.
const PickRays& Rays(Fixture& f)
{
    static PickRays rays;
    if (rays.x.empty())
    {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> column(0, 639), row(0, 479);
        for (int k = 0; k < kPicks; ++k)
        {
            D3DXVECTOR3 origin, direction;
            const int x = column(random), y = row(random);
            f.scene->ScreenPointToRay(&origin, &direction, x, y, 0, false);
            D3DXVec3Normalize(&direction, &direction);
            rays.x.push_back(x);
            rays.y.push_back(y);
            rays.origin.push_back(origin);
            rays.direction.push_back(direction);
        }
    }
    return rays;
}

void BM_Pick(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.device) return state.SkipWithError("no device");
    const PickRays& rays = Rays(f);
    int hits = 0;
    for (auto _ : state)
    {
        // Reset every round, so the counter reports the hits of one set of 1,000 picks and can be
        // held against the figure of BM_OdeRayPick.
        hits = 0;
        // The direction is passed before the origin, the reverse of the order in ScreenPointToRay;
        // both are the same type, so a swap would compile unnoticed.
        for (int k = 0; k < kPicks; ++k)
            hits += f.scene->PickObjectAt(rays.x[size_t(k)], rays.y[size_t(k)], rays.direction[size_t(k)],
                                          rays.origin[size_t(k)]) != nullptr;
    }
    state.counters["picks/s"] =
        benchmark::Counter(double(kPicks) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["hits"] = hits;
}
BENCHMARK(BM_Pick)->Unit(benchmark::kMillisecond);

// The peer: every mesh object's faces as an ODE trimesh (world positions, the same faces) in a hash
// space; a ray per pick collided with the space, the nearest contact kept.
struct OdeMeshes
{
    dSpaceID space = nullptr;
    dGeomID ray = nullptr;
    std::vector<dGeomID> geoms;
    std::vector<dTriMeshDataID> data;
    // ODE's trimesh data keeps pointers to these arrays and copies nothing, so they must live as
    // long as the geometries. Growing the outer vector only moves the inner ones, which leaves
    // their storage where it was.
    std::vector<std::vector<float>> vertices;
    std::vector<std::vector<dTriIndex>> indices;
    explicit OdeMeshes(Fixture& f)
    {
        dInitODE2(0);
        space = dHashSpaceCreate(nullptr);
        for (vn_Object* o : f.scene->Objects())
        {
            // Objects without a mesh, such as the lights, are passed over. Objects outside the
            // view are included, unlike in Fixture's drawn list.
            if (!o->mesh || !o->LockVertices()) continue;
            std::vector<float> v;
            for (uint32_t i = 0; i < o->vertexCount; ++i)
            {
                D3DXVECTOR3 p;
                o->GetVertexPosition(i, &p);
                v.insert(v.end(), {p.x, p.y, p.z});
            }
            o->UnlockVertices(false);
            std::vector<dTriIndex> t;
            if (o->LockIndices())
            {
                for (uint32_t i = 0; i < o->faceCount; ++i)
                {
                    uint32_t a = 0, b = 0, c = 0;
                    o->GetFaceIndices(i, &a, &b, &c);
                    t.insert(t.end(), {dTriIndex(a), dTriIndex(b), dTriIndex(c)});
                }
                o->UnlockIndices(false);
            }
            vertices.push_back(std::move(v));
            indices.push_back(std::move(t));
            dTriMeshDataID d = dGeomTriMeshDataCreate();
            // Strides are in bytes, and the last count is of indices, not triangles: a plane
            // passes 4 vertices and 6 indices.
            dGeomTriMeshDataBuildSingle(d, vertices.back().data(), 3 * sizeof(float),
                                        int(vertices.back().size() / 3), indices.back().data(),
                                        int(indices.back().size()), 3 * sizeof(dTriIndex));
            data.push_back(d);
            geoms.push_back(dCreateTriMesh(space, d, nullptr, nullptr, nullptr));
        }
        // The ray belongs to no space, so it is tested only where BM_OdeRayPick passes it
        // explicitly.
        ray = dCreateRay(nullptr, 1000);
        // Makes a trimesh report its nearest hit along the ray; KeepNearest asks for a single
        // contact and would otherwise get an arbitrary one.
        dGeomRaySetClosestHit(ray, 1);
    }
    ~OdeMeshes()
    {
        // Geometries are destroyed before the mesh data they refer to, and the space after it has
        // been emptied. The vertex and index arrays are freed last, as members, once this body is
        // done.
        dGeomDestroy(ray);
        for (dGeomID g : geoms)
            dGeomDestroy(g);
        for (dTriMeshDataID d : data)
            dGeomTriMeshDataDestroy(d);
        dSpaceDestroy(space);
        dCloseODE();
    }
};

// The result of one ray. A null geom means nothing was hit so far, and depth has no meaning until
// it is set.
struct NearestHit
{
    dReal depth = 0;
    dGeomID geom = nullptr;
};

// Called by ODE for each mesh whose bounds the ray may cross, in no useful order. For a ray, a
// contact's depth is the distance from its origin, so the smallest depth wins; on a tie the first
// mesh stays.
void KeepNearest(void* data, dGeomID ray, dGeomID mesh)
{
    auto* nearest = static_cast<NearestHit*>(data);
    dContactGeom contact;
    if (dCollide(ray, mesh, 1, &contact, sizeof contact) > 0 &&
        (!nearest->geom || contact.depth < nearest->depth))
    {
        nearest->depth = contact.depth;
        nearest->geom = mesh;
    }
}

void BM_OdeRayPick(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.device) return state.SkipWithError("no device");
    const PickRays& rays = Rays(f);
    OdeMeshes ode(f);
    int hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (int k = 0; k < kPicks; ++k)
        {
            const D3DXVECTOR3& o = rays.origin[size_t(k)];
            const D3DXVECTOR3& d = rays.direction[size_t(k)];
            dGeomRaySet(ode.ray, o.x, o.y, o.z, d.x, d.y, d.z);
            NearestHit nearest;
            // An ODE space is itself a geometry, which is why the cast is valid; a fresh
            // NearestHit for each ray keeps one pick's result out of the next.
            dSpaceCollide2(ode.ray, reinterpret_cast<dGeomID>(ode.space), &nearest, KeepNearest);
            hits += nearest.geom != nullptr;
        }
    }
    state.counters["picks/s"] =
        benchmark::Counter(double(kPicks) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["hits"] = hits;
}
BENCHMARK(BM_OdeRayPick)->Unit(benchmark::kMillisecond);

void BM_TextGlyphs(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.device) return state.SkipWithError("no device");
    vn_TextBlit text(f.scene.get());
    text.faceName = "Arial";
    text.height = 10;
    text.sizeX = text.sizeY = 0.03f;
    text.colour = 0xFFFFFFFF;
    // This length has to match the 1500.0 in the rate below.
    text.text.assign(1500, 'W');
    for (auto _ : state)
    {
        f.device->BeginScene();
        text.Draw(nullptr, 0, nullptr, nullptr);
        f.device->EndScene();
        vn_bench::FinishFrame(f.device);
    }
    state.counters["glyphs/s"] =
        benchmark::Counter(1500.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextGlyphs)->Unit(benchmark::kMillisecond);

// The peer: the same 1,500 quads written into one buffer and drawn in three batches.
void BM_QuadLoop(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.device) return state.SkipWithError("no device");
    IDirect3DDevice9* d = f.device;
    IDirect3DVertexBuffer9* buffer = nullptr;
    // Room for one batch: 500 glyphs x 6 vertices x 28 bytes = 84,000. A larger batch needs a
    // larger buffer.
    d->CreateVertexBuffer(84000, D3DUSAGE_WRITEONLY, VN_TEXT_FVF, D3DPOOL_MANAGED, &buffer, nullptr);
    vn_TextBlit text(f.scene.get());
    text.faceName = "Arial";
    text.height = 10;
    // Built before the loop, so only its texture is used there and its cost is not timed.
    text.BuildAtlas();
    for (auto _ : state)
    {
        d->BeginScene();
        d->SetTexture(0, text.atlas->texture);
        d->SetFVF(VN_TEXT_FVF);
        d->SetStreamSource(0, buffer, 0, sizeof(vn_TextVertex));
        for (int batch = 0; batch < 3; ++batch)
        {
            void* data = nullptr;
            buffer->Lock(0, 0, &data, D3DLOCK_DISCARD);
            auto* v = static_cast<vn_TextVertex*>(data);
            for (int g = 0; g < 500; ++g)
            {
                // Fifty glyphs a row, each cell 12 x 14 with a 10 x 12 quad in it: glyph 123 goes
                // to x = 276, y = 28.
                const float x = float(g % 50) * 12.0f, y = float(g / 50) * 14.0f;
                // Two triangles that share the corners (1, 1) and (0, 0). The same pairs serve as
                // texture coordinates, so each quad shows the whole atlas.
                const float c[6][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {1, 1}, {0, 0}};
                for (int k = 0; k < 6; ++k)
                    v[g * 6 + k] = {x + c[k][0] * 10, y + c[k][1] * 12, 0, 1, 0xFFFFFFFF, c[k][0], c[k][1]};
            }
            buffer->Unlock();
            // 500 quads of two triangles each.
            d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1000);
        }
        d->EndScene();
        vn_bench::FinishFrame(d);
    }
    buffer->Release();
    state.counters["glyphs/s"] =
        benchmark::Counter(1500.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QuadLoop)->Unit(benchmark::kMillisecond);

void BM_AtlasBuild(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.device) return state.SkipWithError("no device");
    for (auto _ : state)
    {
        // A new object each round, so no atlas is carried over from the round before.
        vn_TextBlit text(f.scene.get());
        text.faceName = "Arial";
        text.height = 14;
        benchmark::DoNotOptimize(text.BuildAtlas());
    }
}
BENCHMARK(BM_AtlasBuild)->Unit(benchmark::kMillisecond);

// The peer: FreeType renders the same 95 characters at the same pixel size into plain bitmaps.
void BM_FreeTypeGlyphs(benchmark::State& state)
{
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Liberation Sans"));
    // Both substitutions have to be applied before FcFontMatch. The match is the closest font
    // installed, so a system without this family can still yield another one.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    // Points into match, which therefore must not be destroyed before the face has been opened.
    FcChar8* file = nullptr;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // Each step needs the one before it, and the short circuit stops at the first failure;
    // FreeType's calls return 0 on success.
    if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch ||
        FT_Init_FreeType(&library) || FT_New_Face(library, reinterpret_cast<const char*>(file), 0, &face))
        return state.SkipWithError("no font");
    // A width of 0 means the same as the height.
    FT_Set_Pixel_Sizes(face, 0, 19);
    for (auto _ : state)
    {
        std::vector<std::vector<uint8_t>> bitmaps;
        for (int c = 32; c <= 126; ++c)
        {
            FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER);
            const FT_Bitmap& b = face->glyph->bitmap;
            // Copied because the next FT_Load_Char reuses the glyph slot. The pitch is the byte
            // length of a row and may be negative, hence the abs; the space character has no rows
            // and gives an empty vector.
            bitmaps.emplace_back(b.buffer, b.buffer + size_t(b.rows) * size_t(std::abs(b.pitch)));
        }
        benchmark::DoNotOptimize(bitmaps.data());
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
}
BENCHMARK(BM_FreeTypeGlyphs)->Unit(benchmark::kMillisecond);
} // namespace
