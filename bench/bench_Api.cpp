// Plug-in entries beside the calls they stand for: vertex positions read and written through
// slots 281 and 282 over a 100,000-vertex mesh beside the object's own accessors; objects found by
// name through slot 104 in a 10,000-object scene beside the scene's name index; the state of
// 5,000 objects with three behaviours each saved and loaded beside the same lines written and read
// through the line scrambler alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/TextLines.h"
#include "scene/KindRegistry.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "script/ApiSceneServices.h"
#include "script/ApiTable.h"
#include "script/LispEval.h"
#include "script/SceneState.h"

namespace
{
// A player without a device: meshes past its limits live in system memory.
class BenchPlayer : public vn_ScenePlayer
{
public:
    CSceneMgr* scene = nullptr;
    CSceneMgr* Scene() override { return scene; }
    uint32_t MaxVertices() override { return 0xFFFF; }
    uint32_t MaxIndices() override { return 0x2FFFD; }
};

struct World
{
    BenchPlayer player;
    CSceneMgr* scene = nullptr;
    World()
    {
        qk_SetScenePlayer(&player);
        scene = new CSceneMgr(true);
        player.scene = scene;
    }
};
World& TheWorld()
{
    static World world;
    return world;
}

constexpr int kVertices = 100000;

vn_Object* BigMesh()
{
    static vn_Object* mesh = []
    {
        vn_Object* o = TheWorld().scene->CreateObject(VN_OBJ_MESH, false);
        o->fvf = D3DFVF_XYZ | D3DFVF_NORMAL;
        // Past the player's limits, so the store is the software one (there is no device here).
        o->AllocateGeometry(kVertices, 1);
        o->LockVertices();
        return o;
    }();
    return mesh;
}

void BM_VertexPositionsThroughTheTable(benchmark::State& state)
{
    vn_Object* mesh = BigMesh();
    auto get =
        VN_API_ENTRY(vn_PFN_GetObjectVertexPosition, vn_GetApiTable(), VN_SLOT_GetObjectVertexPosition);
    auto set =
        VN_API_ENTRY(vn_PFN_SetObjectVertexPosition, vn_GetApiTable(), VN_SLOT_SetObjectVertexPosition);
    for (auto _ : state)
        for (int i = 0; i < kVertices; ++i)
        {
            vn_Vector3 p;
            get(mesh, i, &p);
            p.z += 1.0f;
            set(mesh, i, &p);
        }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_VertexPositionsThroughTheTable)->Unit(benchmark::kMillisecond);

void BM_VertexPositionsDirect(benchmark::State& state)
{
    vn_Object* mesh = BigMesh();
    for (auto _ : state)
        for (uint32_t i = 0; i < uint32_t(kVertices); ++i)
        {
            D3DXVECTOR3 p;
            mesh->GetVertexPosition(i, &p);
            p.z += 1.0f;
            mesh->SetVertexPosition(i, &p);
        }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_VertexPositionsDirect)->Unit(benchmark::kMillisecond);

// A second scene of 10,000 named objects for the lookups.
constexpr int kObjects = 10000;
CSceneMgr* NamedScene()
{
    static CSceneMgr* scene = []
    {
        auto* s = new CSceneMgr(true);
        for (int n = 0; n < kObjects; ++n)
            s->CreateObject(VN_OBJ_BOX, true)->SetName(("Object" + std::to_string(n)).c_str());
        s->FindObjectByName("Null");
        return s;
    }();
    return scene;
}

void BM_ObjectByNameThroughTheTable(benchmark::State& state)
{
    TheWorld().player.scene = NamedScene();
    auto find = VN_API_ENTRY(vn_PFN_GetObjectByName, vn_GetApiTable(), VN_SLOT_GetObjectByName);
    int n = 0;
    for (auto _ : state)
    {
        char name[32];
        std::snprintf(name, sizeof name, "object%d", (n++ * 7919) % kObjects);
        benchmark::DoNotOptimize(find(name));
    }
    TheWorld().player.scene = TheWorld().scene;
}
BENCHMARK(BM_ObjectByNameThroughTheTable);

void BM_ObjectByNameDirect(benchmark::State& state)
{
    CSceneMgr* scene = NamedScene();
    int n = 0;
    for (auto _ : state)
    {
        char name[32];
        std::snprintf(name, sizeof name, "object%d", (n++ * 7919) % kObjects);
        benchmark::DoNotOptimize(scene->FindObjectByName(name));
    }
}
BENCHMARK(BM_ObjectByNameDirect);

// 5,000 objects with three behaviours each, for the state files.
constexpr int kStateObjects = 5000;
CSceneMgr* StateScene()
{
    static CSceneMgr* scene = []
    {
        auto* s = new CSceneMgr(true);
        for (int n = 0; n < kStateObjects; ++n)
        {
            vn_Object* o = s->CreateObject(VN_OBJ_BOX, true);
            o->SetName(("Thing" + std::to_string(n)).c_str());
            for (int kind : {VN_BEH_MOVE, VN_BEH_SCALE, VN_BEH_ROTATE})
            {
                auto b = std::make_unique<vn_Animation>(s);
                b->kind = kind;
                s->kinds->AnimationKind(kind)->InitValues(b->params);
                o->animations.push_back(std::move(b));
            }
        }
        return s;
    }();
    return scene;
}
const char* StatePath()
{
    static std::string path =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/vn_bench_state.sav";
    return path.c_str();
}

void BM_SaveAndLoadState(benchmark::State& state)
{
    TheWorld().player.scene = StateScene();
    CLispEvaluator lisp;
    qk_SetApplicationLisp(&lisp);
    for (auto _ : state)
    {
        vn_SaveSceneState(StatePath());
        vn_LoadSceneState(StatePath());
    }
    qk_SetApplicationLisp(nullptr);
    TheWorld().player.scene = TheWorld().scene;
    std::remove(StatePath());
}
BENCHMARK(BM_SaveAndLoadState)->Unit(benchmark::kMillisecond);

// The same number of lines of the same length through the scrambler alone.
void BM_StateLinesThroughTheScrambler(benchmark::State& state)
{
    std::vector<std::string> lines;
    for (int n = 0; n < kStateObjects; ++n)
        for (const char* name : {"Move", "Scale", "Rotate"})
            lines.push_back("AA,Thing" + std::to_string(n) + "," + name + ",1");
    std::vector<char> line(4096);
    for (auto _ : state)
    {
        FILE* file = std::fopen(StatePath(), "wb");
        for (const std::string& text : lines)
            qk_WriteEncodedLine(file, text.c_str());
        std::fclose(file);
        file = std::fopen(StatePath(), "rb");
        while (qk_ReadFileLine(file, line.data(), line.size()))
            benchmark::DoNotOptimize(line[0]);
        std::fclose(file);
    }
    std::remove(StatePath());
}
BENCHMARK(BM_StateLinesThroughTheScrambler)->Unit(benchmark::kMillisecond);
} // namespace
