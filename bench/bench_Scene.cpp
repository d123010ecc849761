// Scene manager lookups and bounds: FindObjectByName on a 10,000-object tree beside a hash map of
// case-folded names, and ComputeBounds of a 1,000,000-vertex mesh beside a plain min/max loop over
// the same floats and beside plain loops making what ComputeBounds makes (box, sums, radius).
#include <benchmark/benchmark.h>

#include <cctype>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "scene/SceneMgr.h"

namespace
{
// Times name lookup and bounds computation in the scene manager against hand-written equivalents.
// Each pair of benchmarks shares one fixture, built on first use by Named() or Big() and kept
// until the process ends, so setup stays outside the timed loops. The lookup pair walks the same
// query list in the same order. The bounds loops read the very vertex bytes that ComputeBounds
// works on, straight from the software mesh.
constexpr int kGroups = 100;
constexpr int kPerGroup = 99; // 100 groups of 99 children: 10,000 objects

// The folded map holds plain pointers into the scene, so its entries are good only while the scene
// keeps those objects.
struct NamedScene
{
    CSceneMgr scene{true};
    std::vector<std::string> queries; // mixed case, as scripts write them
    std::unordered_map<std::string, vn_Object*> folded;

    NamedScene()
    {
        for (int g = 0; g < kGroups; ++g)
        {
            vn_Object* group = vn_Object::ConstructKind(VN_OBJ_GROUP, &scene, true, true);
            group->name = "Group" + std::to_string(g);
            scene.AddObject(group, nullptr);
            for (int c = 0; c < kPerGroup; ++c)
            {
                vn_Object* child = vn_Object::ConstructKind(VN_OBJ_BOX, &scene, true, true);
                child->name = "Part_" + std::to_string(g) + "_" + std::to_string(c);
                // Children are linked by hand, so both directions must be set here: the group's
                // list and the child's parent. Only groups go through AddObject.
                group->children.push_back(child);
                child->parent = group;
            }
        }
        // Reset after the last child is linked, so that no index made from a partial tree is
        // searched.
        scene.ResetNameIndex();
        // The fixed seed gives the same queries on every run. The remainders stay within 0 to 99
        // and 0 to 98, so each query names an existing child: pArt_7_42 finds Part_7_42, but only
        // if case is ignored.
        std::mt19937 random(3);
        for (int i = 0; i < 4096; ++i)
        {
            std::string name =
                "pArt_" + std::to_string(random() % kGroups) + "_" + std::to_string(random() % kPerGroup);
            queries.push_back(name);
        }
        for (vn_Object* group : scene.Objects())
        {
            folded[Fold(group->name)] = group;
            for (vn_Object* child : group->children)
                folded[Fold(child->name)] = child;
        }
    }
    static std::string Fold(std::string text)
    {
        // The cast matters because tolower is undefined for negative values other than EOF, which
        // a signed char above 127 would give.
        for (char& c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
};

NamedScene& Named()
{
    static NamedScene* scene = new NamedScene();
    return *scene;
}

void BM_FindObjectByName(benchmark::State& state)
{
    NamedScene& s = Named();
    s.scene.FindObjectByName("Group0"); // the index is built once, then searched
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s.scene.FindObjectByName(s.queries[i].c_str()));
        // The mask wraps 4095 to 0 and works because the query count, 4096, is a power of two.
        // Change both together.
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindObjectByName);

void BM_UnorderedMapFoldedNames(benchmark::State& state)
{
    NamedScene& s = Named();
    size_t i = 0;
    for (auto _ : state)
    {
        // Folding happens inside the timed loop, on a copy of the query, so the map also pays for
        // ignoring case.
        auto found = s.folded.find(NamedScene::Fold(s.queries[i]));
        benchmark::DoNotOptimize(found == s.folded.end() ? nullptr : found->second);
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnorderedMapFoldedNames);

constexpr uint32_t kVertices = 1000000;

struct BigMesh
{
    CSceneMgr scene{true};
    vn_Object* mesh = nullptr;
    BigMesh()
    {
        mesh = vn_Object::ConstructKind(VN_OBJ_MESH, &scene, true, true);
        mesh->fvf = 0x52;                     // position, normal, colour: 28-byte vertices
        mesh->AllocateGeometry(kVertices, 1); // no player: a software mesh
        mesh->LockVertices();
        std::mt19937 random(11);
        std::uniform_real_distribution<float> spread(-100.0f, 100.0f);
        for (uint32_t v = 0; v < kVertices; ++v)
        {
            D3DXVECTOR3 p(spread(random), spread(random), spread(random));
            // Positions may be written only between the lock and the unlock. Normals and colours
            // are not filled in here.
            mesh->SetVertexPosition(v, &p);
        }
        mesh->UnlockVertices(true);
        scene.AddObject(mesh, nullptr);
    }
};

BigMesh& Big()
{
    static BigMesh* mesh = new BigMesh();
    return *mesh;
}

void BM_ComputeBounds(benchmark::State& state)
{
    BigMesh& b = Big();
    for (auto _ : state)
    {
        b.mesh->ComputeBounds(true);
        benchmark::DoNotOptimize(b.mesh->boxMax);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_ComputeBounds)->Unit(benchmark::kMillisecond);

void BM_PlainMinMaxLoop(benchmark::State& state)
{
    BigMesh& b = Big();
    // The pointer is fetched once, so the mesh must not be allocated again while the loop runs.
    const uint8_t* bytes = b.mesh->softwareMesh->vertices.data();
    const uint32_t stride = uint32_t(b.mesh->stride);
    for (auto _ : state)
    {
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (uint32_t v = 0; v < kVertices; ++v)
        {
            // Position comes first in a vertex, so vertex v starts at v * 28: vertex 2 is at byte
            // 56.
            const float* p = reinterpret_cast<const float*>(bytes + size_t(v) * stride);
            for (int k = 0; k < 3; ++k)
            {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_PlainMinMaxLoop)->Unit(benchmark::kMillisecond);

// The fair peer: what ComputeBounds makes from the same strided positions, in plain loops: the box
// and the positions summed in double in one pass, then the largest distance from the box centre
// in a second (the centre needs the whole box first).
void BM_PlainBoundsLoop(benchmark::State& state)
{
    BigMesh& b = Big();
    const uint8_t* bytes = b.mesh->softwareMesh->vertices.data();
    const uint32_t stride = uint32_t(b.mesh->stride);
    for (auto _ : state)
    {
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        // Double keeps the low digits that a float total would lose over a million additions.
        double sum[3] = {0, 0, 0};
        for (uint32_t v = 0; v < kVertices; ++v)
        {
            const float* p = reinterpret_cast<const float*>(bytes + size_t(v) * stride);
            for (int k = 0; k < 3; ++k)
            {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
                sum[k] += p[k];
            }
        }
        const float mid[3] = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
        float largest = 0;
        for (uint32_t v = 0; v < kVertices; ++v)
        {
            const float* p = reinterpret_cast<const float*>(bytes + size_t(v) * stride);
            const float dx = p[0] - mid[0], dy = p[1] - mid[1], dz = p[2] - mid[2];
            // Squares are compared, which picks the same farthest vertex without a square root: an
            // offset of (3, 4, 0) counts as 25.
            largest = std::max(largest, dx * dx + dy * dy + dz * dz);
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(largest);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_PlainBoundsLoop)->Unit(benchmark::kMillisecond);
} // namespace
