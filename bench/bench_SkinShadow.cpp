// bench_SkinShadow.cpp - on the GL driver at 640 x 480: a 50,000-vertex tube on 24 bones drawn
// through vn_Object::DrawSkinned beside the same mesh drawn rigidly in its bind pose; the
// silhouette of a 200,000-face sphere beside one pass reading every face's corners; releasing and
// restoring the device resources of a 5,000-object scene beside copying its mesh bytes out and
// back with memcpy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "alterations/Alterations.h"
#include "alterations/BonesSkinShadow.h"
#include "alterations/Handlers.h"
#include "bench/BenchDevice.h"
#include "foundation/Utility.h"
#include "scene/DeviceLoss.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "scene/Shadows.h"

namespace
{
// Times skinned drawing, shadow silhouettes and device resource release on a real device, each
// beside a simpler peer. World comes first: it creates the device, registers the Player through
// which scene code reaches it, and builds the skinned tube. Silhouette adds its sphere and light
// to World's scene, while Boxes makes a separate scene but still needs World's device. The
// fixtures are built on first use, shared between benchmarks and never freed, so each iteration
// has to leave them as it found them.
class Player : public vn_ScenePlayer
{
public:
    IDirect3DDevice9* device = nullptr;
    IDirect3DDevice9* Device() override { return device; }
    int BackBufferWidth() override { return 640; }
    int BackBufferHeight() override { return 480; }
    vn_PlayState PlayState() override { return VN_PLAY_RUNNING; }
    bool Paused() override { return false; }
    uint32_t MaxVertices() override { return 0xFFFFF; }
    uint32_t MaxIndices() override { return 0xFFFFFF; }
    bool SceneBegun() override { return true; }
    // Buffers go in the managed pool whatever the caller's usage flags, and the device's result is
    // passed back unchanged.
    HRESULT DeviceCreateVertexBuffer(UINT length, DWORD usage, DWORD fvf,
                                     IDirect3DVertexBuffer9** buffer) override
    {
        return device->CreateVertexBuffer(length, usage, fvf, D3DPOOL_MANAGED, buffer, nullptr);
    }
};

// 40 vertices around and 1,250 rings give the 50,000 vertices, few enough for 16-bit indices.
constexpr int kAround = 40, kRings = 1250, kBones = 24;

struct World
{
    IDirect3D9* d3d = nullptr;
    Player player;
    CSceneMgr* scene = nullptr;
    vn_Object* tube = nullptr;
    World()
    {
        // Order matters: the player has its device before it is registered, and the handlers are
        // installed before MakeTube runs one of them.
        player.device = vn_bench::CreateDevice(d3d, 640, 480);
        qk_SetScenePlayer(&player);
        qk_InstallAlterationHandlers();
        scene = new CSceneMgr(true);
        vn_View& v = scene->View(0);
        // The tube reaches from z = 0 to 0.02 * 1249 = 24.98, so looking at z = 12 from 30 units
        // away aims at about its middle, well inside the far limit of 200.
        v.Eye = D3DXVECTOR3(30, 0, 12);
        v.Target = D3DXVECTOR3(0, 0, 12);
        v.Up = D3DXVECTOR3(0, 0, 1);
        v.MaxZPlane = 200;
        scene->ResetViewports();
        scene->SetupViewTransforms(0);
        scene->InitDeviceRenderStates();
        MakeTube();
    }
    // A tube along z of kRings rings, each bone moving the rings of its stretch and the next's.
    void MakeTube()
    {
        tube = scene->CreateObject(VN_OBJ_MESH, true);
        tube->fvf = D3DFVF_XYZ | D3DFVF_NORMAL;
        tube->flags |= VN_OF_VISIBLE;
        const uint32_t vertices = kAround * kRings, faces = 2 * kAround * (kRings - 1);
        tube->AllocateGeometry(vertices, faces);
        tube->LockVertices();
        tube->LockIndices();
        for (int r = 0; r < kRings; ++r)
            for (int k = 0; k < kAround; ++k)
            {
                const float a = 6.2831853f * float(k) / kAround;
                // The unit radial vector serves as the normal, and scaled by 1.5 and raised by the
                // ring's height it gives the position.
                const D3DXVECTOR3 n(std::cos(a), std::sin(a), 0),
                    p = n * 1.5f + D3DXVECTOR3(0, 0, 0.02f * float(r));
                tube->SetVertexPosition(uint32_t(r * kAround + k), &p);
                tube->SetVertexNormal(uint32_t(r * kAround + k), &n);
            }
        uint32_t f = 0;
        for (int r = 0; r + 1 < kRings; ++r)
            for (int k = 0; k < kAround; ++k)
            {
                // The remainder closes the tube without a second seam column: in ring 0, k = 39
                // gives a = 39, b = 0, c = 79 and d = 40.
                const uint32_t a = uint32_t(r * kAround + k), b = uint32_t(r * kAround + (k + 1) % kAround),
                               c = a + kAround, d = b + kAround;
                tube->SetFaceIndices(f++, a, d, b);
                tube->SetFaceIndices(f++, a, c, d);
            }
        tube->UnlockIndices(true);
        tube->UnlockVertices(true);
        tube->ComputeBounds(true);
        // The skin info is sized for kBones, so it has to exist before the loop adds the first
        // bone.
        qk_ObjectCreateSkinInfo(tube, kBones);
        // Whole division gives 52 rings per bone and leaves 2 over. The last bone starts at ring
        // 1196 and its range is cut at 1250, so it takes those two in as well.
        const int stretch = kRings / kBones;
        for (int b = 0; b < kBones; ++b)
        {
            char name[16];
            std::snprintf(name, sizeof name, "Bone%02d", b);
            vn_Object* bone = scene->CreateObject(VN_OBJ_NULL_OBJECT, true);
            bone->SetName(name);
            // The bone sits at the first ring of its stretch: bone 2 is at 0.02 * 104 = 2.08.
            bone->basePoint = D3DXVECTOR3(0, 0, 0.02f * float(b * stretch));
            D3DXMATRIX pose;
            // Each bone turns a little more than the last, from none at bone 0 to 0.23 radians at
            // bone 23, so the skinned tube is really bent away from its bind pose.
            D3DXMatrixRotationX(&pose, 0.01f * float(b));
            bone->animMatrix = std::make_unique<D3DXMATRIX>(pose);
            vn_Alteration* select = tube->NewAlteration(VN_ALT_SELECT_SUB_OBJECTS, nullptr, false);
            select->params.GetItem(1)->value.i = 2;
            select->entries = std::make_unique<std::vector<int32_t>>();
            // Bone b takes 104 rings from ring 52 * b, that is 4,160 vertices, except bone 23 with
            // 54 rings. Neighbours overlap by one stretch, so rings 52 to 103 belong to bones 0
            // and 1, and no vertex has more than two bones.
            for (int v = b * stretch * kAround; v < std::min(kRings, (b + 2) * stretch) * kAround; ++v)
                select->entries->push_back(v);
            // The new selection must be in place before the handler runs below, and dropping the
            // old one keeps the previous bone's vertices from carrying over.
            tube->selectionAlteration = select;
            tube->selection.reset();
            vn_Alteration* a = tube->NewAlteration(VN_ALT_ADD_BONE, nullptr, false);
            a->params.GetItem(0)->value.b = 1;
            // The same name goes to the bone object and to the alteration, so the two must stay
            // equal.
            qk_SetString(&a->params.GetItem(1)->text, name);
            // The length is that of both stretches: 0.02 * 104 = 2.08.
            a->params.GetItem(5)->value.f = 0.02f * float(stretch * 2);
            a->params.m_Cursor = 0;
            qk_RunAlterationHandler(VN_ALT_ADD_BONE, tube, a);
        }
        // Cleared so that the tube is not left with the last bone's selection. The conversion
        // comes last, once all 24 bones have been added.
        tube->selectionAlteration = nullptr;
        tube->selection.reset();
        qk_ObjectConvertToBlendedMesh(tube);
    }
};

World& TheWorld()
{
    static World* world = new World();
    return *world;
}

// Both benchmarks share everything here but the draw call, so the difference between their times
// comes from the skinning path.
void Frame(World& w, bool skinned)
{
    IDirect3DDevice9* d = w.player.device;
    d->BeginScene();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Set on every frame so that neither draw depends on a matrix left by the one before.
    w.scene->SetWorldTransform(identity);
    if (skinned)
        w.tube->DrawSkinned(0);
    else
        w.tube->mesh->DrawSubset(0);
    d->EndScene();
    vn_bench::FinishFrame(d);
}

void BM_SkinnedDraw(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
        Frame(w, true);
    // Reads 0 when the tube has no skin, which shows that the run did not measure blended drawing.
    state.counters["combinations"] = double(w.tube->skin ? w.tube->skin->combinationCount : 0);
}
BENCHMARK(BM_SkinnedDraw)->Unit(benchmark::kMillisecond);

void BM_RigidBindPose(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
        Frame(w, false);
}
BENCHMARK(BM_RigidBindPose)->Unit(benchmark::kMillisecond);

// A sphere of 200,000 faces (200 rows of 500 quads) lit from the side.
struct Silhouette
{
    vn_Object* sphere = nullptr;
    vn_Shadow* shadow = nullptr;
    Silhouette()
    {
        // Fetching the world first also makes sure that a device and a scene player exist before
        // the sphere is allocated.
        World& w = TheWorld();
        constexpr int rows = 200, columns = 500;
        sphere = w.scene->CreateObject(VN_OBJ_MESH, true);
        sphere->fvf = D3DFVF_XYZ | D3DFVF_NORMAL;
        sphere->AllocateGeometry(uint32_t((rows + 1) * (columns + 1)), uint32_t(2 * rows * columns));
        sphere->LockVertices();
        sphere->LockIndices();
        // Both loops include their end value, giving 201 * 501 vertices. The last column repeats
        // the first one's place, so the faces need no wrap-around.
        for (int i = 0; i <= rows; ++i)
            for (int j = 0; j <= columns; ++j)
            {
                const float t = 3.1415927f * float(i) / rows, p = 6.2831853f * float(j) / columns;
                // On a unit sphere the position is also the normal, so one vector is stored as
                // both.
                const D3DXVECTOR3 d(std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t));
                sphere->SetVertexPosition(uint32_t(i * (columns + 1) + j), &d);
                sphere->SetVertexNormal(uint32_t(i * (columns + 1) + j), &d);
            }
        uint32_t f = 0;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
            {
                // b is the vertex one row on: for i = 1 and j = 2, a is 503 and b is 1004, giving
                // faces (503, 1004, 1005) and (503, 1005, 504).
                const uint32_t a = uint32_t(i * (columns + 1) + j), b = a + columns + 1;
                sphere->SetFaceIndices(f++, a, b, b + 1);
                sphere->SetFaceIndices(f++, a, b + 1, a + 1);
            }
        sphere->UnlockIndices(true);
        sphere->UnlockVertices(true);
        sphere->ComputeBounds(true);
        vn_Object* light = w.scene->CreateObject(VN_OBJ_LIGHT, true);
        auto record = std::make_unique<vn_LightRecord>();
        record->light.Type = D3DLIGHT_DIRECTIONAL;
        record->light.Direction = {0.3f, 0.5f, -0.8f};
        light->kindData = std::move(record);
        vn_Alteration* a = sphere->NewAlteration(VN_ALT_SHADOW, nullptr, false);
        auto made = std::make_unique<vn_Shadow>(w.scene, 128, 128);
        made->object = sphere;
        made->light = qk_HandleOf(light);
        // The plain pointer is taken before ownership moves to the alteration. It stays good for
        // as long as the alteration keeps its kindData.
        shadow = made.get();
        a->kindData = std::move(made);
        // Called once, after the object and light are set. The timed loops do not repeat it, and
        // the corner pass reads lightDirection from this shadow.
        shadow->UpdateLight();
    }
};

Silhouette& TheSilhouette()
{
    static Silhouette* s = new Silhouette();
    return *s;
}

void BM_Silhouette(benchmark::State& state)
{
    Silhouette& s = TheSilhouette();
    for (auto _ : state)
    {
        s.shadow->FindSilhouette();
        // The unlocks are timed here as they are in the corner pass. They pass false because
        // nothing was written, where the code that fills geometry passes true.
        s.sphere->UnlockIndices(false);
        s.sphere->UnlockVertices(false);
        benchmark::DoNotOptimize(s.shadow->edges.size());
    }
}
BENCHMARK(BM_Silhouette)->Unit(benchmark::kMillisecond);

void BM_FaceCornerPass(benchmark::State& state)
{
    Silhouette& s = TheSilhouette();
    vn_Object* o = s.sphere;
    for (auto _ : state)
    {
        o->LockVertices();
        o->LockIndices();
        // A float counts exactly up to 16,777,216, far above the 200,000 faces.
        float facing = 0.0f;
        for (uint32_t f = 0; f < o->faceCount; ++f)
        {
            uint32_t i[3];
            o->GetFaceIndices(f, &i[0], &i[1], &i[2]);
            D3DXVECTOR3 c[3];
            for (int k = 0; k < 3; ++k)
                o->GetVertexPosition(i[k], &c[k]);
            D3DXVECTOR3 e1 = c[1] - c[0], e2 = c[2] - c[0], n;
            D3DXVec3Cross(&n, &e1, &e2);
            // Adds 1 when the face normal is at right angles to the light direction or points
            // against it. Faces with two corners at the first pole have a zero normal, so they
            // count too.
            facing += D3DXVec3Dot(&n, &s.shadow->lightDirection) <= 0.0f;
        }
        o->UnlockIndices(false);
        o->UnlockVertices(false);
        benchmark::DoNotOptimize(facing);
    }
}
BENCHMARK(BM_FaceCornerPass)->Unit(benchmark::kMillisecond);

// 5,000 boxes of 24 vertices and 12 faces in a scene of their own.
struct Boxes
{
    CSceneMgr* scene = nullptr;
    Boxes()
    {
        // Called only for its effect: the device and the scene player must exist before these
        // meshes are allocated.
        TheWorld();
        scene = new CSceneMgr(true);
        for (int i = 0; i < 5000; ++i)
        {
            vn_Object* o = scene->CreateObject(VN_OBJ_MESH, true);
            o->fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
            o->AllocateGeometry(24, 12);
            o->LockIndices();
            // The remainder keeps every index below 24: the last face, f = 11, uses 22, 23 and 0.
            // Vertices are left unwritten, since these boxes are never drawn.
            for (uint32_t f = 0; f < 12; ++f)
                o->SetFaceIndices(f, (f * 2) % 24, (f * 2 + 1) % 24, (f * 2 + 2) % 24);
            o->UnlockIndices(true);
        }
    }
};

Boxes& TheBoxes()
{
    static Boxes* boxes = new Boxes();
    return *boxes;
}

// Around a reset: the device stays, the meshes are set aside and taken back.
void BM_ReleaseRestore5000(benchmark::State& state)
{
    Boxes& boxes = TheBoxes();
    for (auto _ : state)
    {
        // The restore in the same iteration makes the scene whole again for the next one, and for
        // the other benchmark that shares it.
        qk_ReleaseDeviceResourcesForReset(boxes.scene);
        qk_RestoreDeviceResources(boxes.scene);
    }
}
BENCHMARK(BM_ReleaseRestore5000)->Unit(benchmark::kMillisecond);

// As around a re-creation: every mesh is released and made again.
void BM_ReleaseRemake5000(benchmark::State& state)
{
    Boxes& boxes = TheBoxes();
    for (auto _ : state)
    {
        // Only the release call differs from the benchmark above, so the two times compare ways of
        // releasing.
        qk_ReleaseDeviceResources(boxes.scene);
        qk_RestoreDeviceResources(boxes.scene);
    }
}
BENCHMARK(BM_ReleaseRemake5000)->Unit(benchmark::kMillisecond);

void BM_MemcpyOutAndBack5000(benchmark::State& state)
{
    // The same bytes: 24 vertices of 32 bytes, 36 16-bit indices and 12 attributes per object.
    constexpr size_t kBytes = 24 * 32 + 36 * 2 + 12 * 4;
    // Each store holds 768 + 72 + 48 = 888 bytes, about 4.4 MB over 5,000 objects. The 32-byte
    // vertex matches the boxes' position, normal and one texture coordinate pair, so change them
    // together.
    std::vector<std::vector<uint8_t>> stores(5000, std::vector<uint8_t>(kBytes, 1)), copies(5000);
    for (auto _ : state)
    {
        for (size_t i = 0; i < stores.size(); ++i)
        {
            copies[i].assign(stores[i].begin(), stores[i].end());
            // Clearing the store first means the copy back has real work to restore, and adds one
            // more write of the same size.
            stores[i].assign(kBytes, 0);
            std::memcpy(stores[i].data(), copies[i].data(), kBytes);
            copies[i] = {};
        }
        benchmark::DoNotOptimize(stores.back().data());
    }
}
BENCHMARK(BM_MemcpyOutAndBack5000)->Unit(benchmark::kMillisecond);

void BM_MemcpyThreeStoresOutAndBack5000(benchmark::State& state)
{
    // The same bytes in the three stores a mesh has (vertices, indices, attributes), each
    // copied out into its own allocation and back, as the release and restore copy them.
    constexpr size_t kSizes[3] = {24 * 32, 36 * 2, 12 * 4};
    // Stores lie in threes, one group per object, and i % 3 picks the size: store 4 is object 1's
    // indices, 72 bytes.
    std::vector<std::vector<uint8_t>> stores(5000 * 3), copies(5000 * 3);
    for (size_t i = 0; i < stores.size(); ++i)
        stores[i].assign(kSizes[i % 3], 1);
    for (auto _ : state)
    {
        // Everything is copied out before anything comes back, so all 15,000 copies are held at
        // once, unlike the loop above that finishes one object at a time.
        for (size_t i = 0; i < stores.size(); ++i)
            copies[i].assign(stores[i].begin(), stores[i].end());
        for (size_t i = 0; i < stores.size(); ++i)
        {
            std::memcpy(stores[i].data(), copies[i].data(), copies[i].size());
            copies[i] = {};
        }
        benchmark::DoNotOptimize(stores.back().data());
    }
}
BENCHMARK(BM_MemcpyThreeStoresOutAndBack5000)->Unit(benchmark::kMillisecond);
} // namespace
