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
    const float cell = epsilon > 0.0f && std::isfinite(epsilon) ? epsilon : 0.0f;
    const float tolerance = cell;
    PointGrid grid(n);
    const int reach = cell > 0.0f ? 1 : 0;
    for (uint32_t v = 0; v < n; ++v)
    {
        float p[3];
        mesh.Position(v, p);
        const int64_t cx = Cell(p[0], cell), cy = Cell(p[1], cell), cz = Cell(p[2], cell);
        uint32_t best = UINT32_MAX;
        for (int dx = -reach; dx <= reach; ++dx)
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dz = -reach; dz <= reach; ++dz)
                    for (uint32_t r = grid.Head(cx + dx, cy + dy, cz + dz); r != UINT32_MAX; r = grid.next[r])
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
    struct Edge
    {
        uint32_t low, high, face, corner;
    };
    std::vector<Edge> edges;
    edges.reserve(size_t(mesh.faceCount) * 3);
    for (uint32_t f = 0; f < mesh.faceCount; ++f)
        for (uint32_t k = 0; k < 3; ++k)
        {
            adjacency[3 * f + k] = D3DX_NO_NEIGHBOUR;
            const uint32_t a = mesh.Index(3 * f + k), b = mesh.Index(3 * f + (k + 1) % 3);
            if (a >= points.size() || b >= points.size()) continue;
            const uint32_t pa = points[a], pb = points[b];
            if (pa == pb) continue;
            edges.push_back({std::min(pa, pb), std::max(pa, pb), f, k});
        }
    std::sort(edges.begin(), edges.end(),
              [](const Edge& x, const Edge& y)
              {
                  if (x.low != y.low) return x.low < y.low;
                  if (x.high != y.high) return x.high < y.high;
                  if (x.face != y.face) return x.face < y.face;
                  return x.corner < y.corner;
              });
    for (size_t i = 0; i < edges.size();)
    {
        size_t end = i + 1;
        while (end < edges.size() && edges[end].low == edges[i].low && edges[end].high == edges[i].high)
            ++end;
        // Within the run the edges are in face order: each edge not yet paired takes the first
        // later unpaired edge of another face, so neighbours always name each other.
        for (size_t j = i; j < end; ++j)
        {
            if (adjacency[3 * edges[j].face + edges[j].corner] != D3DX_NO_NEIGHBOUR) continue;
            for (size_t k = j + 1; k < end; ++k)
                if (edges[k].face != edges[j].face &&
                    adjacency[3 * edges[k].face + edges[k].corner] == D3DX_NO_NEIGHBOUR)
                {
                    adjacency[3 * edges[j].face + edges[j].corner] = edges[k].face;
                    adjacency[3 * edges[k].face + edges[k].corner] = edges[j].face;
                    break;
                }
        }
        i = end;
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
