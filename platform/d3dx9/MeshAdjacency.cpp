// MeshAdjacency.cpp - opening a mesh's arrays, point representatives by position, and face
// adjacency (ID3DXMesh::GenerateAdjacency).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "d3dx9/MeshInternal.h"

namespace
{
uint64_t MixHash(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

uint64_t CellHash(int64_t x, int64_t y, int64_t z)
{
    return MixHash(uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Full ^
                   uint64_t(z) * 0x165667B19E3779F9ull);
}

size_t PowerOfTwoAtLeast(size_t count)
{
    size_t size = 64;
    while (size < count)
        size *= 2;
    return size;
}

// The grid coordinate of a value: the cell of width `cell`; with no width, the value's bits, so
// that only equal values share a cell.
int64_t Cell(float value, float cell)
{
    if (cell <= 0.0f)
    {
        if (value == 0.0f) value = 0.0f; // -0 and +0 are one point
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return int64_t(bits);
    }
    const double c = std::floor(double(value) / double(cell));
    // Far-out values share the edge cells; the comparison still decides.
    if (!(c > -4.0e18)) return INT64_MIN / 2;
    if (c > 4.0e18) return INT64_MAX / 2;
    return int64_t(c);
}

bool Near(const float* p, const float* q, float tolerance)
{
    return std::fabs(p[0] - q[0]) <= tolerance && std::fabs(p[1] - q[1]) <= tolerance &&
           std::fabs(p[2] - q[2]) <= tolerance;
}

// Vertices at one position (equal coordinates, -0 as +0) form a group: whatever lies within
// tolerance of one of them lies within tolerance of all. A vertex with a coordinate that is not
// finite is within tolerance of nothing and gets no group.
constexpr uint32_t kNoGroup = UINT32_MAX;

struct PositionGroups
{
    std::vector<uint32_t> of;      // per vertex
    std::vector<uint32_t> leaders; // per group, its first vertex
    std::vector<float> positions;  // three per group
    uint32_t Count() const { return uint32_t(leaders.size()); }
    const float* Position(uint32_t g) const { return &positions[size_t(g) * 3]; }
};

PositionGroups GroupPositions(const vn_d3dx9::MeshArrays& mesh)
{
    const uint32_t n = mesh.vertexCount;
    PositionGroups groups;
    groups.of.resize(n);
    groups.leaders.reserve(n);
    groups.positions.reserve(size_t(n) * 3);
    int bits = 6;
    while ((size_t(1) << bits) < size_t(n) + n / 4)
        ++bits;
    const size_t slots = size_t(1) << bits;
    std::vector<uint32_t> table(slots, kNoGroup);
    for (uint32_t v = 0; v < n; ++v)
    {
        float p[3];
        mesh.Position(v, p);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        {
            groups.of[v] = kNoGroup;
            continue;
        }
        uint32_t word[3];
        for (int k = 0; k < 3; ++k)
        {
            if (p[k] == 0.0f) p[k] = 0.0f;
            std::memcpy(&word[k], &p[k], 4);
        }
        const uint64_t h = (uint64_t(word[0]) * 0x9E3779B97F4A7C15ull) ^
                           (uint64_t(word[1]) * 0xC2B2AE3D27D4EB4Full) ^
                           (uint64_t(word[2]) * 0x165667B19E3779F9ull);
        size_t slot = size_t((h ^ (h >> 29)) >> (64 - bits));
        uint32_t g;
        while ((g = table[slot]) != kNoGroup)
        {
            const float* q = groups.Position(g);
            if (q[0] == p[0] && q[1] == p[1] && q[2] == p[2]) break;
            slot = (slot + 1) & (slots - 1);
        }
        if (g == kNoGroup)
        {
            g = groups.Count();
            table[slot] = g;
            groups.leaders.push_back(v);
            groups.positions.insert(groups.positions.end(), p, p + 3);
        }
        groups.of[v] = g;
    }
    return groups;
}

// The groups a point's tolerance box reaches, by the grid cells of their boxes: each group is
// listed under the buckets of the cells its box covers (cells four tolerances wide, so one or
// two per axis), and a point finds, in the bucket of its own cell, every group whose box covers
// that cell (with the groups of other cells sharing the bucket; the comparison decides).
struct GroupGrid
{
    std::vector<uint32_t> starts, groups; // bucket b lists groups[starts[b] .. starts[b + 1])
    size_t mask = 0;
    float cell = 0.0f;

    template <typename Visit> void ForEachCell(const float* p, float tolerance, Visit&& visit) const
    {
        int64_t from[3], to[3];
        for (int k = 0; k < 3; ++k)
        {
            // Clamped to the finite range, so that no overflow widens the box to the edge cells.
            from[k] = Cell(std::max(p[k] - tolerance, -FLT_MAX), cell);
            to[k] = Cell(std::min(p[k] + tolerance, FLT_MAX), cell);
        }
        for (int64_t x = from[0]; x <= to[0]; ++x)
            for (int64_t y = from[1]; y <= to[1]; ++y)
                for (int64_t z = from[2]; z <= to[2]; ++z)
                    visit(CellHash(x, y, z));
    }
    size_t Bucket(const float* p) const
    {
        return size_t(CellHash(Cell(p[0], cell), Cell(p[1], cell), Cell(p[2], cell))) & mask;
    }
};

GroupGrid BuildGroupGrid(const PositionGroups& groups, float tolerance)
{
    GroupGrid grid;
    grid.cell = 4.0f * tolerance;
    const uint32_t count = groups.Count();
    const size_t buckets = PowerOfTwoAtLeast(size_t(count) * 2);
    grid.mask = buckets - 1;
    grid.starts.assign(buckets + 1, 0);
    std::vector<uint32_t> entryBuckets;
    entryBuckets.reserve(size_t(count) * 4);
    std::vector<uint32_t> entryCounts(count, 0);
    for (uint32_t g = 0; g < count; ++g)
    {
        const size_t before = entryBuckets.size();
        grid.ForEachCell(&groups.positions[size_t(g) * 3], tolerance,
                         [&](uint64_t hash) { entryBuckets.push_back(uint32_t(hash & grid.mask)); });
        entryCounts[g] = uint32_t(entryBuckets.size() - before);
    }
    for (uint32_t b : entryBuckets)
        ++grid.starts[b + 1];
    for (size_t b = 0; b < buckets; ++b)
        grid.starts[b + 1] += grid.starts[b];
    std::vector<uint32_t> fill(grid.starts.begin(), grid.starts.end() - 1);
    grid.groups.resize(entryBuckets.size());
    size_t e = 0;
    for (uint32_t g = 0; g < count; ++g)
        for (uint32_t k = 0; k < entryCounts[g]; ++k)
            grid.groups[fill[entryBuckets[e++]]++] = g;
    return grid;
}
} // namespace

namespace vn_d3dx9
{
bool OpenMesh(ID3DXMesh* mesh, MeshArrays& out)
{
    out = MeshArrays{};
    if (!mesh) return false;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (mesh->GetDeclaration(declaration) != D3D_OK) return false;
    for (UINT i = 0; i < MAX_FVF_DECL_SIZE && declaration[i].Stream != 0xFF; ++i)
    {
        out.declaration.push_back(declaration[i]);
        const D3DVERTEXELEMENT9& e = declaration[i];
        if (e.Stream != 0 || e.UsageIndex != 0 || e.Type != D3DDECLTYPE_FLOAT3) continue;
        if (e.Usage == D3DDECLUSAGE_POSITION) out.positionOffset = e.Offset;
        if (e.Usage == D3DDECLUSAGE_NORMAL) out.normalOffset = e.Offset;
    }
    out.stride = mesh->GetNumBytesPerVertex();
    out.vertexCount = mesh->GetNumVertices();
    out.faceCount = mesh->GetNumFaces();
    out.wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    void* vertices = nullptr;
    if (out.positionOffset < 0 || out.faceCount == 0 || mesh->LockVertexBuffer(0, &vertices) != D3D_OK ||
        mesh->LockIndexBuffer(0, &out.indices) != D3D_OK ||
        mesh->LockAttributeBuffer(0, &out.attributes) != D3D_OK)
        return false;
    out.vertices = static_cast<uint8_t*>(vertices);
    return true;
}

std::vector<uint32_t> PositionRepresentatives(const MeshArrays& mesh, float epsilon, VertexMatch match,
                                              const void* context)
{
    const uint32_t n = mesh.vertexCount;
    std::vector<uint32_t> reps(n);
    const float tolerance = epsilon > 0.0f && std::isfinite(epsilon) ? epsilon : 0.0f;
    const PositionGroups groups = GroupPositions(mesh);
    const uint32_t groupCount = groups.Count();
    // At tolerance 0 only a group's own vertices are within tolerance of it.
    GroupGrid grid;
    if (tolerance > 0.0f) grid = BuildGroupGrid(groups, tolerance);
    // Calls visit(h) for each group h within tolerance of group g's position.
    auto forNearGroups = [&](uint32_t g, auto&& visit)
    {
        if (tolerance == 0.0f)
        {
            visit(g);
            return;
        }
        const float* p = groups.Position(g);
        const size_t bucket = grid.Bucket(p);
        for (uint32_t e = grid.starts[bucket]; e < grid.starts[bucket + 1]; ++e)
            if (Near(groups.Position(grid.groups[e]), p, tolerance)) visit(grid.groups[e]);
    };
    if (!match)
    {
        // Every vertex of a group has the representative its first vertex found, the lowest
        // earlier representative within tolerance; a first vertex that finds none is one.
        std::vector<uint32_t> first(groupCount, UINT32_MAX);
        for (uint32_t g = 0; g < groupCount; ++g)
        {
            if (first[g] != UINT32_MAX) continue;
            const uint32_t leader = groups.leaders[g];
            forNearGroups(g,
                          [&](uint32_t h)
                          {
                              if (first[h] == UINT32_MAX) first[h] = leader;
                          });
        }
        for (uint32_t v = 0; v < n; ++v)
            reps[v] = groups.of[v] == kNoGroup ? v : first[groups.of[v]];
        return reps;
    }
    // Each group's candidates: the representatives within tolerance of its position, in the
    // order they arose (so the lowest first), as lists through flat arrays.
    std::vector<uint32_t> heads(groupCount, UINT32_MAX), tails(groupCount, UINT32_MAX);
    std::vector<uint32_t> nodeVertex, nodeNext;
    nodeVertex.reserve(groupCount);
    nodeNext.reserve(groupCount);
    for (uint32_t v = 0; v < n; ++v)
    {
        reps[v] = v;
        const uint32_t g = groups.of[v];
        if (g == kNoGroup) continue;
        uint32_t node = heads[g];
        while (node != UINT32_MAX && !match(context, v, nodeVertex[node]))
            node = nodeNext[node];
        if (node != UINT32_MAX)
        {
            reps[v] = nodeVertex[node];
            continue;
        }
        // A new representative: a candidate of every group within tolerance.
        forNearGroups(g,
                      [&](uint32_t h)
                      {
                          const uint32_t t = tails[h];
                          if (t != UINT32_MAX && nodeVertex[t] == v) return; // two cells of h in one bucket
                          const uint32_t added = uint32_t(nodeVertex.size());
                          nodeVertex.push_back(v);
                          nodeNext.push_back(UINT32_MAX);
                          (t == UINT32_MAX ? heads[h] : nodeNext[t]) = added;
                          tails[h] = added;
                      });
    }
    return reps;
}

void AdjacencyFromPoints(const MeshArrays& mesh, const std::vector<uint32_t>& points, DWORD* adjacency)
{
    // Edges in face and corner order; each meets the open (unpaired) edges over the same two
    // points and pairs with the earliest of another face, else stays open itself. Edges over
    // different point pairs never meet, so the walk goes pair by pair: the edges are listed
    // under their lower point (a counting sort, keeping edge order), each point's list sorted
    // by higher point then edge, and each run over one pair is walked in edge order.
    const size_t edges = size_t(mesh.faceCount) * 3;
    const size_t pointCount = points.size();
    std::vector<uint32_t> starts(pointCount + 1, 0);
    std::vector<uint32_t> lower(edges, UINT32_MAX), higher(edges);
    for (size_t e = 0; e < edges; ++e)
    {
        adjacency[e] = D3DX_NO_NEIGHBOUR;
        const size_t f = e / 3, k = e % 3;
        const uint32_t a = mesh.Index(e), b = mesh.Index(3 * f + (k + 1) % 3);
        if (a >= pointCount || b >= pointCount) continue;
        const uint32_t pa = points[a], pb = points[b];
        if (pa == pb || pa >= pointCount || pb >= pointCount) continue;
        lower[e] = std::min(pa, pb);
        higher[e] = std::max(pa, pb);
        ++starts[lower[e] + 1];
    }
    for (size_t p = 0; p < pointCount; ++p)
        starts[p + 1] += starts[p];
    // (higher point, edge) per listed edge, under the lower point.
    std::vector<uint64_t> listed(starts[pointCount]);
    {
        std::vector<uint32_t> fill(starts.begin(), starts.end() - 1);
        for (size_t e = 0; e < edges; ++e)
            if (lower[e] != UINT32_MAX) listed[fill[lower[e]]++] = uint64_t(higher[e]) << 32 | uint32_t(e);
    }
    std::vector<uint32_t> open;
    for (size_t p = 0; p < pointCount; ++p)
    {
        uint64_t* first = listed.data() + starts[p];
        uint64_t* last = listed.data() + starts[p + 1];
        if (last - first < 2) continue;
        if (last - first <= 16)
        {
            for (uint64_t* i = first + 1; i < last; ++i)
                for (uint64_t* j = i; j > first && j[-1] > j[0]; --j)
                    std::swap(j[-1], j[0]);
        }
        else
            std::sort(first, last);
        for (uint64_t* run = first; run < last;)
        {
            uint64_t* end = run + 1;
            while (end < last && (*end >> 32) == (*run >> 32))
                ++end;
            open.clear();
            for (uint64_t* i = run; i < end; ++i)
            {
                const uint32_t e = uint32_t(*i), f = e / 3;
                size_t o = 0;
                while (o < open.size() && open[o] / 3 == f)
                    ++o;
                if (o < open.size())
                {
                    adjacency[e] = open[o] / 3;
                    adjacency[open[o]] = f;
                    open.erase(open.begin() + ptrdiff_t(o));
                }
                else
                    open.push_back(e);
            }
            run = end;
        }
    }
}

HRESULT GenerateMeshAdjacency(ID3DXMesh* mesh, float epsilon, DWORD* adjacency)
{
    MeshArrays arrays;
    if (!adjacency || !(epsilon >= 0.0f) || !OpenMesh(mesh, arrays)) return D3DERR_INVALIDCALL;
    AdjacencyFromPoints(arrays, PositionRepresentatives(arrays, epsilon), adjacency);
    return D3D_OK;
}
} // namespace vn_d3dx9
