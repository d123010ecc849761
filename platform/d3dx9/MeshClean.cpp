// MeshClean.cpp - D3DXCleanMesh (bowties split, degenerate and repeated faces dropped) and
// D3DXValidMesh.
#include <algorithm>
#include <numeric>
#include <set>
#include <tuple>

#include "d3dx9/MeshInternal.h"

namespace
{
// Splits vertices where separate fans of faces meet and drops unusable faces, or checks that a
// mesh needs no such split. Cleaning merges vertices into points through the adjacency, discards
// faces that collapse or repeat in those points, numbers the fans left around each vertex, and
// builds a new mesh with a vertex copy for each further fan. Validation only reads, and reuses the
// fan numbering with all faces kept. Adjacency holds three entries a face, entry k being the
// neighbour across the edge from corner k to the next.
struct UnionFind
{
    explicit UnionFind(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), uint32_t(0)); }
    uint32_t Find(uint32_t x)
    {
        // A root is its own parent. Each step points x at its grandparent, so chains shorten as
        // they are searched: with 3→2→1→0, Find(3) visits 1 and then 0, and leaves 3 pointing at
        // 1.
        while (parent[x] != x)
            x = parent[x] = parent[parent[x]];
        return x;
    }
    // The smaller root wins, so a group is named by its lowest member.
    void Join(uint32_t a, uint32_t b)
    {
        a = Find(a);
        b = Find(b);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
    std::vector<uint32_t> parent;
};

// Must pass before a face's indices are used as subscripts, since Position and the per-vertex
// arrays are read without a range check.
bool FaceInRange(const vn_d3dx9::MeshArrays& m, uint32_t f)
{
    for (int k = 0; k < 3; ++k)
        if (m.Index(3 * size_t(f) + k) >= m.vertexCount) return false;
    return true;
}

float DistanceSquared(const vn_d3dx9::MeshArrays& m, uint32_t a, uint32_t b)
{
    float p[3], q[3];
    m.Position(a, p);
    m.Position(b, q);
    return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
}

// Point of each vertex: vertices that neighbouring faces share across an edge (the adjacency
// joins the nearer corner of the neighbour to each end of the edge) are one point.
std::vector<uint32_t> PointsFromAdjacency(const vn_d3dx9::MeshArrays& m, const DWORD* adjacency)
{
    UnionFind points(m.vertexCount);
    for (uint32_t f = 0; f < m.faceCount; ++f)
    {
        if (!FaceInRange(m, f)) continue;
        for (uint32_t k = 0; k < 3; ++k)
        {
            const DWORD g = adjacency[3 * f + k];
            if (g == D3DX_NO_NEIGHBOUR || g >= m.faceCount || g == f || !FaceInRange(m, g)) continue;
            for (uint32_t end : {k, (k + 1) % 3})
            {
                const uint32_t v = m.Index(3 * size_t(f) + end);
                // The nearest corner is taken however far away it lies, as there is no tolerance.
                // On equal distances the strict comparison keeps the earlier corner.
                uint32_t nearest = m.Index(3 * size_t(g));
                for (int j = 1; j < 3; ++j)
                {
                    const uint32_t w = m.Index(3 * size_t(g) + j);
                    if (DistanceSquared(m, v, w) < DistanceSquared(m, v, nearest)) nearest = w;
                }
                points.Join(v, nearest);
            }
        }
    }
    // Roots are read only after all joins, because a later join can still lower a group's root. A
    // vertex that was never joined is its own point.
    std::vector<uint32_t> out(m.vertexCount);
    for (uint32_t v = 0; v < m.vertexCount; ++v)
        out[v] = points.Find(v);
    return out;
}

// The fans around every vertex among the faces kept: faces using the vertex that are
// neighbours across an edge at the vertex belong to one fan. Returns, per (face, corner), the
// fan number of that corner's vertex (0 = the fan of the vertex's first face).
std::vector<uint32_t> CornerFans(const vn_d3dx9::MeshArrays& m, const DWORD* adjacency,
                                 const std::vector<uint8_t>& kept)
{
    const uint32_t V = m.vertexCount, F = m.faceCount;
    // Counts are stored one slot ahead, so the running sum turns them into ranges: uses of 2, 0
    // and 3 give start = 0, 2, 2, 5, and vertex v owns corners[start[v]] up to start[v + 1]. Kept
    // faces must have indices in range.
    std::vector<uint32_t> start(size_t(V) + 1, 0);
    for (uint32_t f = 0; f < F; ++f)
        if (kept[f])
            for (int k = 0; k < 3; ++k)
                ++start[m.Index(3 * size_t(f) + k) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    // fill is a moving write position for each vertex; it is a separate copy because start is
    // still needed for the ranges.
    std::vector<uint32_t> corners(start[V]), fill(start.begin(), start.end() - 1);
    for (uint32_t f = 0; f < F; ++f)
        if (kept[f])
            for (uint32_t k = 0; k < 3; ++k)
                corners[fill[m.Index(3 * size_t(f) + k)]++] = 3 * f + k;
    std::vector<uint32_t> fan(size_t(F) * 3, 0);
    std::vector<uint32_t> local;
    for (uint32_t v = 0; v < V; ++v)
    {
        const uint32_t begin = start[v], end = start[v + 1];
        if (end - begin < 2) continue;
        UnionFind groups(end - begin);
        for (uint32_t i = begin; i < end; ++i)
        {
            // A corner is stored as 3 * face + k, so 14 is corner 2 of face 4.
            const uint32_t f = corners[i] / 3, k = corners[i] % 3;
            // The two edges at corner k: (k, k+1) and (k-1, k).
            for (uint32_t edge : {k, (k + 2) % 3})
            {
                const DWORD g = adjacency ? adjacency[3 * f + edge] : D3DX_NO_NEIGHBOUR;
                if (g == D3DX_NO_NEIGHBOUR || g >= F || !kept[g]) continue;
                // The vertex's corners are in face order: the neighbour is found by halving.
                auto at = std::lower_bound(corners.begin() + begin, corners.begin() + end, g,
                                           [](uint32_t corner, uint32_t face) { return corner / 3 < face; });
                for (; at != corners.begin() + end && *at / 3 == g; ++at)
                    groups.Join(i - begin, uint32_t(at - corners.begin()) - begin);
            }
        }
        local.assign(end - begin, UINT32_MAX);
        uint32_t next = 0;
        for (uint32_t i = begin; i < end; ++i)
        {
            // Fans are numbered as their groups first appear, so the vertex's first face gets 0:
            // group roots 0, 0, 2, 0, 2 become fans 0, 0, 1, 0, 1.
            uint32_t& number = local[groups.Find(i - begin)];
            if (number == UINT32_MAX) number = next++;
            fan[corners[i]] = number;
        }
    }
    return fan;
}
} // namespace

// The clean type is ignored, so the same steps run for each type. The input mesh is only read, and
// *meshOut stays null unless the whole job succeeds.
HRESULT D3DXCleanMesh(D3DXCLEANTYPE, ID3DXMesh* meshIn, const DWORD* adjacencyIn, ID3DXMesh** meshOut,
                      DWORD* adjacencyOut, ID3DXBuffer** errors)
{
    if (errors) *errors = nullptr;
    if (meshOut) *meshOut = nullptr;
    vn_d3dx9::MeshArrays m;
    if (!meshOut || !adjacencyIn || !vn_d3dx9::OpenMesh(meshIn, m)) return D3DERR_INVALIDCALL;
    const std::vector<uint32_t> points = PointsFromAdjacency(m, adjacencyIn);
    std::vector<uint8_t> kept(m.faceCount, 0);
    std::set<std::tuple<uint32_t, uint32_t, uint32_t>> seen;
    uint32_t keptFaces = 0;
    for (uint32_t f = 0; f < m.faceCount; ++f)
    {
        if (!FaceInRange(m, f)) continue;
        uint32_t p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = points[m.Index(3 * size_t(f) + k)];
        if (p[0] == p[1] || p[1] == p[2] || p[0] == p[2]) continue;
        // The same points in the same turning order, whichever corner comes first.
        const int first = int(std::min_element(p, p + 3) - p);
        // Rotating the lowest point to the front gives (7, 2, 5) and (2, 5, 7) the same key, so
        // the later face is dropped. The reversed face (2, 7, 5) has another key, so back-to-back
        // faces both stay.
        if (!seen.insert({p[first], p[(first + 1) % 3], p[(first + 2) % 3]}).second) continue;
        kept[f] = 1;
        ++keptFaces;
    }
    if (keptFaces == 0) return D3DXERR_INVALIDMESH;
    // Needs the finished kept flags, so that a dropped face cannot link two fans.
    const std::vector<uint32_t> fans = CornerFans(m, adjacencyIn, kept);

    // Each fan after a vertex's first gets a copy of the vertex, numbered after the old ones.
    std::vector<uint32_t> cornerVertex(size_t(m.faceCount) * 3, 0), copyOf;
    std::vector<std::vector<uint32_t>> copies(m.vertexCount);
    for (uint32_t f = 0; f < m.faceCount; ++f)
        if (kept[f])
            for (uint32_t k = 0; k < 3; ++k)
            {
                const uint32_t v = m.Index(3 * size_t(f) + k), fan = fans[3 * f + k];
                if (fan == 0)
                {
                    cornerVertex[3 * f + k] = v;
                    continue;
                }
                std::vector<uint32_t>& own = copies[v];
                if (own.size() < fan) own.resize(fan, UINT32_MAX);
                // The first corner met in a fan creates the copy and the fan's other corners reuse
                // it. With 100 old vertices the first copy is vertex 100, and copyOf[0] names its
                // source.
                if (own[fan - 1] == UINT32_MAX)
                {
                    own[fan - 1] = m.vertexCount + uint32_t(copyOf.size());
                    copyOf.push_back(v);
                }
                cornerVertex[3 * f + k] = own[fan - 1];
            }
    const uint64_t vertices = uint64_t(m.vertexCount) + copyOf.size();
    DWORD options = meshIn->GetOptions();
    // 0x10000 vertices still fit 16-bit indices, the highest being 0xFFFF; one more needs the wide
    // format.
    if (vertices > 0x10000) options |= D3DXMESH_32BIT;
    if (vertices > 0xFFFFFFFEull) return E_OUTOFMEMORY;
    VN_ComPtr<ID3DXMesh> made;
    vn_d3dx9::MeshArrays out;
    const HRESULT hr = vn_d3dx9::CreateMeshLike(meshIn, keptFaces, DWORD(vertices), options, made, out);
    if (hr != D3D_OK) return hr;
    // All old vertices are copied, even those no kept face uses, so the old indices keep their
    // meaning.
    std::memcpy(out.vertices, m.vertices, size_t(m.vertexCount) * m.stride);
    for (size_t c = 0; c < copyOf.size(); ++c)
        std::memcpy(out.vertices + (m.vertexCount + c) * out.stride,
                    m.vertices + size_t(copyOf[c]) * m.stride, m.stride);
    // Dropped faces keep the no-neighbour value, so edges towards them become open in the output
    // adjacency without a further test.
    std::vector<DWORD> faceRemap(m.faceCount, D3DX_NO_NEIGHBOUR);
    for (uint32_t f = 0, next = 0; f < m.faceCount; ++f)
    {
        if (!kept[f]) continue;
        faceRemap[f] = next;
        for (uint32_t k = 0; k < 3; ++k)
            out.SetIndex(3 * size_t(next) + k, cornerVertex[3 * f + k]);
        out.attributes[next] = m.attributes[f];
        ++next;
    }
    // Runs once faceRemap is complete, as a neighbour may come later than f. A face's new number
    // is never above its old one, so writes do not overtake reads and both arrays may be the same.
    if (adjacencyOut)
        for (uint32_t f = 0; f < m.faceCount; ++f)
        {
            if (!kept[f]) continue;
            for (uint32_t k = 0; k < 3; ++k)
            {
                const DWORD g = adjacencyIn[3 * f + k];
                adjacencyOut[3 * faceRemap[f] + k] = g < m.faceCount ? faceRemap[g] : D3DX_NO_NEIGHBOUR;
            }
        }
    *meshOut = made.Detach();
    return D3D_OK;
}

// Stops at the first fault. Corners are compared by vertex index, not by point as in cleaning, so
// a face with distinct vertices at one position passes that test.
HRESULT D3DXValidMesh(ID3DXMesh* meshIn, const DWORD* adjacency, ID3DXBuffer** errors)
{
    if (errors) *errors = nullptr;
    vn_d3dx9::MeshArrays m;
    if (!vn_d3dx9::OpenMesh(meshIn, m)) return D3DERR_INVALIDCALL;
    for (uint32_t f = 0; f < m.faceCount; ++f)
    {
        if (!FaceInRange(m, f)) return D3DXERR_INVALIDMESH;
        const uint32_t a = m.Index(3 * size_t(f)), b = m.Index(3 * size_t(f) + 1),
                       c = m.Index(3 * size_t(f) + 2);
        if (a == b || b == c || a == c) return D3DXERR_INVALIDMESH;
        if (!adjacency) continue;
        for (uint32_t k = 0; k < 3; ++k)
        {
            const DWORD g = adjacency[3 * f + k];
            if (g == D3DX_NO_NEIGHBOUR) continue;
            if (g >= m.faceCount || g == f) return D3DXERR_INVALIDMESH;
            // The neighbour must name f in return, on whichever of its three edges.
            if (adjacency[3 * g] != f && adjacency[3 * g + 1] != f && adjacency[3 * g + 2] != f)
                return D3DXERR_INVALIDMESH;
        }
    }
    // Marking all faces as kept is allowed here because the loop above has already rejected any
    // index out of range.
    const std::vector<uint8_t> all(m.faceCount, 1);
    for (uint32_t fan : CornerFans(m, adjacency, all))
        if (fan != 0) return D3DXERR_INVALIDMESH;
    return D3D_OK;
}
