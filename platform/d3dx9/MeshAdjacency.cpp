// MeshAdjacency.cpp - opening a mesh's arrays, point representatives by position, and face
// adjacency (ID3DXMesh::GenerateAdjacency).
#include <algorithm>
#include <cmath>
#include <limits>

#include "d3dx9/MeshInternal.h"

namespace
{
// Cells of the grid hold the representatives whose positions fall in them; a chain per bucket.
// Positions within epsilon of a point lie in its cell or the 26 around it.
struct PointGrid
{
    explicit PointGrid(size_t points)
    {
        size_t buckets = 64;
        while (buckets < points * 2)
            buckets *= 2;
        heads.assign(buckets, UINT32_MAX);
        next.assign(points, UINT32_MAX);
    }
    static uint64_t Hash(int64_t x, int64_t y, int64_t z)
    {
        uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= uint64_t(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return h ^ (h >> 29);
    }
    uint32_t& Head(int64_t x, int64_t y, int64_t z) { return heads[Hash(x, y, z) & (heads.size() - 1)]; }
    std::vector<uint32_t> heads, next;
};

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
    // Far-out values (and NaN) share the edge cells; the comparison still decides.
    if (!(c > -4.0e18)) return INT64_MIN / 2;
    if (c > 4.0e18) return INT64_MAX / 2;
    return int64_t(c);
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
    // Cells four tolerances wide: a point's tolerance box mostly stays inside its own cell, so a
    // search looks at one or two cells per axis, seldom more.
    const float cell = 4.0f * tolerance;
    PointGrid grid(n);
    const int reach = cell > 0.0f ? 1 : 0;
    for (uint32_t v = 0; v < n; ++v)
    {
        float p[3];
        mesh.Position(v, p);
        const int64_t cx = Cell(p[0], cell), cy = Cell(p[1], cell), cz = Cell(p[2], cell);
        // Only the cells that the point's tolerance box reaches into.
        int64_t from[3] = {cx, cy, cz}, to[3] = {cx, cy, cz};
        for (int k = 0; k < 3 && reach; ++k)
        {
            from[k] = Cell(p[k] - tolerance, cell);
            to[k] = Cell(p[k] + tolerance, cell);
        }
        uint32_t best = UINT32_MAX;
        for (int64_t x = from[0]; x <= to[0]; ++x)
            for (int64_t y = from[1]; y <= to[1]; ++y)
                for (int64_t z = from[2]; z <= to[2]; ++z)
                    for (uint32_t r = grid.Head(x, y, z); r != UINT32_MAX; r = grid.next[r])
                    {
                        if (r >= best) continue;
                        float q[3];
                        mesh.Position(r, q);
                        if (std::fabs(p[0] - q[0]) <= tolerance && std::fabs(p[1] - q[1]) <= tolerance &&
                            std::fabs(p[2] - q[2]) <= tolerance && (!match || match(context, v, r)))
                            best = r;
                    }
        if (best != UINT32_MAX)
        {
            reps[v] = best;
            continue;
        }
        reps[v] = v;
        uint32_t& head = grid.Head(cx, cy, cz);
        grid.next[v] = head;
        head = v;
    }
    return reps;
}

void AdjacencyFromPoints(const MeshArrays& mesh, const std::vector<uint32_t>& points, DWORD* adjacency)
{
    // Edges in face and corner order; each meets the open (unpaired) edges over the same two
    // points and pairs with the earliest of another face, else stays open itself. That pairs
    // every edge with the first later unpaired edge of another face, as a walk of the sorted
    // edges would, in one pass over a hash of point pairs.
    const size_t edges = size_t(mesh.faceCount) * 3;
    size_t slots = 64;
    while (slots < edges * 2)
        slots *= 2;
    std::vector<uint64_t> keys(slots, UINT64_MAX);
    std::vector<uint32_t> heads(slots, UINT32_MAX), tails(slots, UINT32_MAX);
    std::vector<uint32_t> next(edges, UINT32_MAX);
    for (size_t e = 0; e < edges; ++e)
    {
        adjacency[e] = D3DX_NO_NEIGHBOUR;
        const size_t f = e / 3, k = e % 3;
        const uint32_t a = mesh.Index(e), b = mesh.Index(3 * f + (k + 1) % 3);
        if (a >= points.size() || b >= points.size()) continue;
        const uint32_t pa = points[a], pb = points[b];
        if (pa == pb) continue;
        const uint64_t key = uint64_t(std::min(pa, pb)) << 32 | std::max(pa, pb);
        size_t slot = size_t(PointGrid::Hash(int64_t(key), 0, 0)) & (slots - 1);
        while (keys[slot] != UINT64_MAX && keys[slot] != key)
            slot = (slot + 1) & (slots - 1);
        keys[slot] = key;
        uint32_t previous = UINT32_MAX;
        uint32_t open = heads[slot];
        while (open != UINT32_MAX && open / 3 == f)
        {
            previous = open;
            open = next[open];
        }
        if (open != UINT32_MAX)
        {
            adjacency[e] = open / 3;
            adjacency[open] = DWORD(f);
            // Unlink the paired edge.
            if (previous == UINT32_MAX)
                heads[slot] = next[open];
            else
                next[previous] = next[open];
            if (tails[slot] == open) tails[slot] = previous;
            continue;
        }
        if (tails[slot] == UINT32_MAX)
            heads[slot] = uint32_t(e);
        else
            next[tails[slot]] = uint32_t(e);
        tails[slot] = uint32_t(e);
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
