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

// The grid coordinate of a value in cells of width 1 / inverse (monotonic in the value, so a
// box's cells lie between those of its ends).
int64_t Cell(float value, double inverse)
{
    const double c = double(value) * inverse;
    // Far-out values share the edge cells; the comparison still decides.
    if (!(c > -4.0e18)) return INT64_MIN / 2;
    if (c > 4.0e18) return INT64_MAX / 2;
    const int64_t toZero = int64_t(c);
    return toZero - (double(toZero) > c); // the floor, without a library call
}

bool Near(const float* p, const float* q, float tolerance)
{
    return std::fabs(p[0] - q[0]) <= tolerance && std::fabs(p[1] - q[1]) <= tolerance &&
           std::fabs(p[2] - q[2]) <= tolerance;
}

// Vertices at one position (equal coordinates, -0 as +0) form a group: whatever lies within
// tolerance of one of them lies within tolerance of all. With wholeVertex the groups are of
// vertices equal byte for byte, which also compare alike with any other vertex. A vertex with a
// coordinate that is not finite is within tolerance of nothing and gets no group.
constexpr uint32_t kNoGroup = UINT32_MAX;

struct PositionGroups
{
    std::vector<uint32_t> of;      // per vertex
    std::vector<uint32_t> leaders; // per group, its first vertex
    std::vector<float> positions;  // three per group
    uint32_t Count() const { return uint32_t(leaders.size()); }
    const float* Position(uint32_t g) const { return &positions[size_t(g) * 3]; }
};

PositionGroups GroupPositions(const vn_d3dx9::MeshArrays& mesh, bool wholeVertex)
{
    const uint32_t n = mesh.vertexCount;
    const size_t stride = mesh.stride;
    PositionGroups groups;
    groups.of.resize(n);
    groups.leaders.reserve(n);
    groups.positions.reserve(size_t(n) * 3);
    int bits = 6;
    while ((size_t(1) << bits) < size_t(n) + n / 4)
        ++bits;
    const size_t slots = size_t(1) << bits;
    std::vector<uint32_t> table(slots, kNoGroup);
    // The first slot of a vertex's key, or none for a position that is not finite.
    constexpr size_t kNoSlot = SIZE_MAX;
    auto slotOf = [&](uint32_t v)
    {
        float p[3];
        mesh.Position(v, p);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return kNoSlot;
        uint64_t h = 0;
        if (wholeVertex)
        {
            const uint8_t* bytes = mesh.vertices + size_t(v) * stride;
            size_t k = 0;
            for (; k + 8 <= stride; k += 8)
            {
                uint64_t word;
                std::memcpy(&word, bytes + k, 8);
                h = (h ^ word) * 0x9E3779B97F4A7C15ull;
                h ^= h >> 29;
            }
            for (; k < stride; ++k)
                h = (h ^ bytes[k]) * 0xC2B2AE3D27D4EB4Full;
        }
        else
        {
            uint32_t word[3];
            for (int k = 0; k < 3; ++k)
            {
                if (p[k] == 0.0f) p[k] = 0.0f;
                std::memcpy(&word[k], &p[k], 4);
            }
            h = (uint64_t(word[0]) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(word[1]) * 0xC2B2AE3D27D4EB4Full) ^
                (uint64_t(word[2]) * 0x165667B19E3779F9ull);
        }
        return size_t((h ^ (h >> 29)) >> (64 - bits));
    };
    // Slots are found a few vertices ahead and fetched into the cache while earlier vertices
    // are placed.
    constexpr uint32_t kAhead = 16;
    size_t ahead[kAhead];
    for (uint32_t v = 0; v < n && v < kAhead; ++v)
    {
        ahead[v] = slotOf(v);
        if (ahead[v] != kNoSlot) __builtin_prefetch(&table[ahead[v]]);
    }
    for (uint32_t v = 0; v < n; ++v)
    {
        size_t slot = ahead[v % kAhead];
        if (v + kAhead < n)
        {
            const size_t later = slotOf(v + kAhead);
            ahead[v % kAhead] = later;
            if (later != kNoSlot) __builtin_prefetch(&table[later]);
        }
        if (slot == kNoSlot)
        {
            groups.of[v] = kNoGroup;
            continue;
        }
        float p[3];
        mesh.Position(v, p);
        for (float& c : p)
            if (c == 0.0f) c = 0.0f;
        const uint8_t* bytes = mesh.vertices + size_t(v) * stride;
        uint32_t g;
        while ((g = table[slot]) != kNoGroup)
        {
            if (wholeVertex)
            {
                if (std::memcmp(bytes, mesh.vertices + size_t(groups.leaders[g]) * stride, stride) == 0)
                    break;
            }
            else
            {
                const float* q = groups.Position(g);
                if (q[0] == p[0] && q[1] == p[1] && q[2] == p[2]) break;
            }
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
// two per axis), with the cell's full hash, and a point finds, among the entries of its own
// cell's hash, every group whose box covers that cell (the comparison decides).
struct GroupGrid
{
    std::vector<uint32_t> starts, groups; // bucket b lists groups[starts[b] .. starts[b + 1])
    std::vector<uint64_t> cells;          // per entry, the full hash of the cell it is for
    std::vector<uint64_t> own;            // per group, the full hash of its own cell
    std::vector<uint8_t> alone;           // per group, 1 when no other group's box covers its cell
    size_t mask = 0;

    template <typename Visit> void ForEachCovering(uint32_t g, Visit&& visit) const
    {
        const size_t b = size_t(own[g]) & mask;
        for (uint32_t e = starts[b]; e < starts[b + 1]; ++e)
            if (cells[e] == own[g]) visit(groups[e]);
    }
};

GroupGrid BuildGroupGrid(const PositionGroups& groups, float tolerance)
{
    GroupGrid grid;
    const double inverse = tolerance > 0.0f ? 1.0 / (4.0 * double(tolerance)) : 0.0;
    const uint32_t count = groups.Count();
    const size_t buckets = PowerOfTwoAtLeast(size_t(count) * 2);
    grid.mask = buckets - 1;
    grid.starts.assign(buckets + 1, 0);
    grid.own.resize(count);
    std::vector<uint64_t> entryCells;
    entryCells.reserve(size_t(count) * 4);
    std::vector<uint8_t> entryCounts(count, 0);
    for (uint32_t g = 0; g < count; ++g)
    {
        const float* p = groups.Position(g);
        if (tolerance == 0.0f)
        {
            // Cells of one value: a group is listed under its own position.
            int64_t bits[3];
            for (int k = 0; k < 3; ++k)
            {
                uint32_t word;
                const float value = p[k] == 0.0f ? 0.0f : p[k];
                std::memcpy(&word, &value, 4);
                bits[k] = word;
            }
            grid.own[g] = CellHash(bits[0], bits[1], bits[2]);
            entryCells.push_back(grid.own[g]);
            entryCounts[g] = 1;
            continue;
        }
        int64_t from[3], to[3];
        for (int k = 0; k < 3; ++k)
        {
            // Clamped to the finite range, so that no overflow widens the box to the edge cells.
            from[k] = Cell(std::max(p[k] - tolerance, -FLT_MAX), inverse);
            to[k] = Cell(std::min(p[k] + tolerance, FLT_MAX), inverse);
        }
        grid.own[g] = CellHash(Cell(p[0], inverse), Cell(p[1], inverse), Cell(p[2], inverse));
        const size_t before = entryCells.size();
        for (int64_t x = from[0]; x <= to[0]; ++x)
            for (int64_t y = from[1]; y <= to[1]; ++y)
                for (int64_t z = from[2]; z <= to[2]; ++z)
                    entryCells.push_back(CellHash(x, y, z));
        entryCounts[g] = uint8_t(entryCells.size() - before);
    }
    // Counts, then the end of each bucket; filled back to front, each bucket's end steps down to
    // its start.
    for (uint64_t c : entryCells)
        ++grid.starts[c & grid.mask];
    for (size_t b = 1; b <= buckets; ++b)
        grid.starts[b] += grid.starts[b - 1];
    grid.groups.resize(entryCells.size());
    grid.cells.resize(entryCells.size());
    for (size_t e = entryCells.size(), g = count; g-- > 0;)
        for (uint32_t k = 0; k < entryCounts[g]; ++k)
        {
            const uint64_t c = entryCells[--e];
            const uint32_t at = --grid.starts[c & grid.mask];
            grid.groups[at] = uint32_t(g);
            grid.cells[at] = c;
        }
    grid.alone.assign(count, 1);
    for (uint32_t g = 0; g < count; ++g)
        grid.ForEachCovering(g,
                             [&](uint32_t h)
                             {
                                 if (h != g) grid.alone[g] = 0;
                             });
    return grid;
}
} // namespace

namespace vn_d3dx9
{
HRESULT CreateMeshLike(ID3DXMesh* like, DWORD faces, DWORD vertices, DWORD options,
                       VN_ComPtr<ID3DXMesh>& made, MeshArrays& out)
{
    VN_ComPtr<IDirect3DDevice9> device;
    like->GetDevice(device.Out());
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    like->GetDeclaration(declaration);
    const HRESULT hr = D3DXCreateMesh(faces, vertices, options, declaration, device.Get(), made.Out());
    if (hr != D3D_OK) return hr;
    if (OpenMesh(made.Get(), out)) return D3D_OK;
    made.Reset();
    return D3DERR_INVALIDCALL;
}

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
    const PositionGroups groups = GroupPositions(mesh, match != nullptr);
    const uint32_t groupCount = groups.Count();
    // At tolerance 0 only a position group's own vertices are within tolerance of it.
    const bool ownOnly = tolerance == 0.0f && !match;
    GroupGrid grid;
    if (!ownOnly) grid = BuildGroupGrid(groups, tolerance);
    // Calls visit(h) for each group h within tolerance of group g's position.
    auto forNearGroups = [&](uint32_t g, auto&& visit)
    {
        if (ownOnly || grid.alone[g])
        {
            visit(g);
            return;
        }
        const float* p = groups.Position(g);
        grid.ForEachCovering(g,
                             [&](uint32_t h)
                             {
                                 if (Near(groups.Position(h), p, tolerance)) visit(h);
                             });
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
    // order they arose (so the lowest first), as lists through flat arrays. The groups are of
    // equal vertices: a later one takes the representative its first vertex took, unless that
    // first vertex did not match even itself (a NaN or infinite value) and so says nothing.
    std::vector<uint32_t> heads(groupCount, UINT32_MAX), tails(groupCount, UINT32_MAX);
    std::vector<uint32_t> taken(groupCount, UINT32_MAX);
    std::vector<uint32_t> nodeVertex, nodeNext;
    nodeVertex.reserve(groupCount);
    nodeNext.reserve(groupCount);
    for (uint32_t v = 0; v < n; ++v)
    {
        reps[v] = v;
        const uint32_t g = groups.of[v];
        if (g == kNoGroup) continue;
        const bool first = groups.leaders[g] == v;
        if (!first && taken[g] != UINT32_MAX)
        {
            reps[v] = taken[g];
            continue;
        }
        uint32_t node = heads[g];
        while (node != UINT32_MAX && !match(context, v, nodeVertex[node]))
            node = nodeNext[node];
        if (node != UINT32_MAX)
        {
            reps[v] = nodeVertex[node];
            if (first) taken[g] = reps[v];
            continue;
        }
        if (first && match(context, v, v)) taken[g] = v;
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
    const size_t faces = mesh.faceCount, edges = faces * 3;
    const size_t pointCount = points.size();
    constexpr uint64_t kNoEdge = UINT64_MAX;
    std::vector<uint64_t> pairs(edges); // lower point << 32 | higher point
    std::vector<uint32_t> ends(pointCount + 1, 0);
    auto listEdges = [&](const auto* indices)
    {
        for (size_t f = 0; f < faces; ++f)
        {
            uint32_t p[3];
            for (int k = 0; k < 3; ++k)
            {
                const uint32_t index = indices[3 * f + size_t(k)];
                p[k] = index < pointCount ? points[index] : UINT32_MAX;
            }
            for (int k = 0; k < 3; ++k)
            {
                const size_t e = 3 * f + size_t(k);
                adjacency[e] = D3DX_NO_NEIGHBOUR;
                const uint32_t a = p[k], b = p[(k + 1) % 3];
                if (a == b || a >= pointCount || b >= pointCount)
                {
                    pairs[e] = kNoEdge;
                    continue;
                }
                const uint32_t lower = std::min(a, b);
                pairs[e] = uint64_t(lower) << 32 | std::max(a, b);
                ++ends[lower + 1];
            }
        }
    };
    if (mesh.wide)
        listEdges(static_cast<const uint32_t*>(mesh.indices));
    else
        listEdges(static_cast<const uint16_t*>(mesh.indices));
    for (size_t p = 0; p < pointCount; ++p)
        ends[p + 1] += ends[p];
    // (higher point, edge) per listed edge, under the lower point; ends[p] then ends p's list.
    std::vector<uint64_t> listed(ends[pointCount]);
    for (size_t e = 0; e < edges; ++e)
        if (pairs[e] != kNoEdge) listed[ends[pairs[e] >> 32]++] = pairs[e] << 32 | uint32_t(e);
    std::vector<uint32_t> open;
    for (size_t p = 0, begin = 0; p < pointCount; begin = ends[p++])
    {
        uint64_t* first = listed.data() + begin;
        uint64_t* last = listed.data() + ends[p];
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
            if (end - run == 2 && uint32_t(run[0]) / 3 != uint32_t(run[1]) / 3)
            {
                // The common case: one edge of each of two faces.
                const uint32_t e0 = uint32_t(run[0]), e1 = uint32_t(run[1]);
                adjacency[e0] = e1 / 3;
                adjacency[e1] = e0 / 3;
                run = end;
                continue;
            }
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
