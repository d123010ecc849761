// Smooth.cpp - Smooth: interpolating subdivision, each pass splitting every triangle into four at
// new edge vertices placed by the butterfly stencil, or by the modified stencils beside vertices
// of three or four edges. Old vertices never move.
#include "alterations/Smooth.h"

#include <algorithm>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "alterations/Selection.h"
#include "scene/SceneMgr.h"

namespace
{
// Refines a triangle mesh in place by repeated one-to-four splits. qk_AlterSmooth reads the
// settings into a vn_Subdivider, and Subdivide runs Pass up to the requested number of times, each
// pass working on the result of the one before. Within a pass BuildEdges must run before EdgesOf,
// Place or m_faceEdges is used, since it fills the tables they read. An edge's number in the table
// also fixes its new vertex: edge e becomes vertex V + e, which ties together the storage size,
// the placement loop and the face loop.
enum Mode : int
{
    kStandard = 0,
    kModified = 1,
};

// Weld distance before every pass: faces that share positions become neighbours.
constexpr float kWeldTolerance = 0.001f;
} // namespace

void vn_Subdivider::Clear()
{
    // Edge numbers restart at 0 with every build, so all the tables have to be emptied together.
    edges.clear();
    faces.clear();
    m_chainStart.clear();
    m_chainNext.clear();
    m_vertexEdges.clear();
    m_vertexEdgeStart.clear();
    m_faceEdges.clear();
}

int64_t vn_Subdivider::FindEdge(uint32_t a, uint32_t b) const
{
    // Edges have no direction here: (7, 3) and (3, 7) are both looked up in the chain of vertex 3,
    // so only the larger end needs comparing.
    const uint32_t lo = std::min(a, b), hi = std::max(a, b);
    if (lo >= m_chainStart.size()) return -1;
    for (uint32_t e = m_chainStart[lo]; e != kNoEdge; e = m_chainNext[e])
        if (std::max(edges[e].first, edges[e].second) == hi) return e;
    return -1;
}

void vn_Subdivider::AddEdge(uint32_t a, uint32_t b, int64_t face)
{
    Add(a, b, face);
}

uint32_t vn_Subdivider::Add(uint32_t a, uint32_t b, int64_t face)
{
    // An edge met again keeps its number and stored direction, and only its second face is filled
    // in.
    const int64_t found = FindEdge(a, b);
    if (found >= 0)
    {
        faces[size_t(found)].second = face; // a third face overwrites the second
        return uint32_t(found);
    }
    const uint32_t lo = std::min(a, b), e = uint32_t(edges.size());
    if (lo >= m_chainStart.size()) m_chainStart.resize(size_t(lo) + 1, kNoEdge);
    // The new edge becomes the head of its chain, so the old head must be saved as its successor
    // before it is replaced.
    m_chainNext.push_back(m_chainStart[lo]);
    m_chainStart[lo] = e;
    edges.push_back({a, b});
    faces.push_back({face, -1});
    return e;
}

int64_t vn_Subdivider::EdgeBetween(uint32_t a, uint32_t b) const
{
    // One edge a key, and every edge of a is in a's run: the one found there is FindEdge's.
    for (uint32_t e : EdgesOf(a))
        if ((edges[e].first == a && edges[e].second == b) || (edges[e].first == b && edges[e].second == a))
            return e;
    // Reached for edges put in through AddEdge, which updates the chains but not the per-vertex
    // runs.
    return FindEdge(a, b);
}

bool vn_Subdivider::BuildEdges(const std::vector<uint32_t>& indices, uint32_t vertexCount)
{
    Clear();
    const size_t N = indices.size() / 3;
    m_chainStart.assign(vertexCount, kNoEdge);
    m_chainNext.reserve(N * 2);
    m_faceEdges.resize(N * 3);
    for (size_t j = 0; j < N; ++j)
    {
        // Faces (0,1,2) and (2,1,3) give edges 0 to 4 as (0,1), (1,2), (2,0), (1,3), (3,2). The
        // second face finds edge 1 again, so faces[1] is {0, 1} and m_faceEdges holds 0,1,2,1,3,4.
        const uint32_t c0 = indices[3 * j], c1 = indices[3 * j + 1], c2 = indices[3 * j + 2];
        m_faceEdges[3 * j] = Add(c0, c1, int64_t(j));
        m_faceEdges[3 * j + 1] = Add(c1, c2, int64_t(j));
        m_faceEdges[3 * j + 2] = Add(c2, c0, int64_t(j));
    }
    // Each vertex's edges in table order, built once for the valences and the stencils.
    m_vertexEdgeStart.assign(size_t(vertexCount) + 1, 0);
    for (const auto& [a, b] : edges)
    {
        if (a < vertexCount) ++m_vertexEdgeStart[a + 1];
        // A face that repeats a corner makes an edge with equal ends, which is counted once here
        // and filed once below.
        if (b < vertexCount && b != a) ++m_vertexEdgeStart[b + 1];
    }
    // Counts become start offsets: for the two faces above the valences 2,3,3,2 give 0,2,5,8,10.
    for (size_t v = 0; v < vertexCount; ++v)
        m_vertexEdgeStart[v + 1] += m_vertexEdgeStart[v];
    m_vertexEdges.assign(m_vertexEdgeStart.back(), 0);
    // A copy of the starts serves as write cursors, so the starts themselves stay intact for
    // EdgesOf.
    std::vector<uint32_t> fill(m_vertexEdgeStart.begin(), m_vertexEdgeStart.end() - 1);
    for (uint32_t e = 0; e < edges.size(); ++e)
    {
        const auto [a, b] = edges[e];
        if (a < vertexCount) m_vertexEdges[fill[a]++] = e;
        if (b < vertexCount && b != a) m_vertexEdges[fill[b]++] = e;
    }
    return true;
}

std::span<const uint32_t> vn_Subdivider::EdgesOf(uint32_t v) const
{
    // Vertex v needs both entry v and entry v + 1; a number past the last vertex, or a table not
    // yet built, gives an empty run.
    if (size_t(v) + 1 >= m_vertexEdgeStart.size()) return {};
    return {m_vertexEdges.data() + m_vertexEdgeStart[v], m_vertexEdgeStart[v + 1] - m_vertexEdgeStart[v]};
}

// Tries the stencils for ends of three or four edges first in modified mode, then the eight-point
// one, and falls back to the plain midpoint where the neighbourhood is incomplete. Positions come
// from P alone, so the result does not depend on the order in which edges are placed.
D3DXVECTOR3 vn_Subdivider::Place(uint32_t e, const std::vector<D3DXVECTOR3>& P,
                                 const std::vector<uint32_t>& indices) const
{
    const uint32_t a = edges[e].first, b = edges[e].second;
    const int64_t f1 = faces[e].first, f2 = faces[e].second;
    const D3DXVECTOR3 mid = (P[a] + P[b]) * 0.5f;
    auto corner = [&](int64_t f, int k) { return indices[size_t(3 * f + k)]; };
    auto onFace = [&](int64_t f, uint32_t x)
    { return f >= 0 && (corner(f, 0) == x || corner(f, 1) == x || corner(f, 2) == x); };
    auto other = [&](uint32_t edge, uint32_t v)
    { return edges[edge].first == v ? edges[edge].second : edges[edge].first; };
    if (mode == kModified)
    {
        const size_t Ka = EdgesOf(a).size(), Kb = EdgesOf(b).size();
        if (Ka < 5 || Kb < 5)
        {
            D3DXVECTOR3 sum(0, 0, 0);
            int stencils = 0;
            for (uint32_t v : {a, b})
            {
                const uint32_t far = v == a ? b : a;
                const std::span<const uint32_t> around = EdgesOf(v);
                if (around.size() == 3)
                {
                    // The weights add up to one: 0.75 + 5/12 - 2/12. All stencils here keep that
                    // sum, so moving the whole mesh moves the new vertex equally.
                    D3DXVECTOR3 q = P[v] * 0.75f;
                    for (uint32_t edge : around)
                    {
                        const uint32_t x = other(edge, v);
                        q += x == far ? P[x] * 0.41666666f : P[x] * -0.083333336f;
                    }
                    sum += q;
                    ++stencils;
                }
                else if (around.size() == 4 && f2 >= 0)
                {
                    // Of the four neighbours two lie on the edge's faces and get no weight, which
                    // leaves 0.75 + 0.375 - 0.125 = 1. On a border edge two neighbours would pass
                    // the last test instead of one, hence the need for a second face.
                    D3DXVECTOR3 q = P[v] * 0.75f;
                    for (uint32_t edge : around)
                    {
                        const uint32_t x = other(edge, v);
                        if (x == far)
                            q += P[x] * 0.375f;
                        else if (!onFace(f1, x) && !onFace(f2, x))
                            q -= P[x] * 0.125f;
                    }
                    sum += q;
                    ++stencils;
                }
            }
            // When both ends gave a stencil the two are averaged; when neither did, as with an end
            // of two edges and one of six, the midpoint is used.
            return stencils ? sum / float(stencils) : mid;
        }
    }
    // The eight-point stencil.
    if (f1 < 0 || f2 < 0) return mid;
    // The corner of f opposite the edge x-y, or -1 when the face repeats corners and has none.
    auto apex = [&](int64_t f, uint32_t x, uint32_t y) -> int64_t
    {
        for (int k = 0; k < 3; ++k)
            if (corner(f, k) != x && corner(f, k) != y) return corner(f, k);
        return -1;
    };
    const int64_t c = apex(f1, a, b), d = apex(f2, a, b);
    if (c < 0 || d < 0) return mid;
    D3DXVECTOR3 wings(0, 0, 0);
    for (auto [x, y] : {std::pair{a, uint32_t(c)}, {a, uint32_t(d)}, {b, uint32_t(c)}, {b, uint32_t(d)}})
    {
        const int64_t edge = EdgeBetween(x, y);
        if (edge < 0) return mid;
        const auto [first, second] = faces[size_t(edge)];
        // One side of this outer edge is f1 or f2 itself; the wing point lies on the face across
        // it.
        const int64_t face = (first == f1 || first == f2) ? second : first;
        if (face < 0) return mid;
        const int64_t w = apex(face, x, y);
        if (w < 0) return mid;
        wings += P[size_t(w)];
    }
    // The weights are 1/2 for each end, 1/8 for each apex and -1/16 for each wing: 1 + 1/4 - 1/4 =
    // 1.
    D3DXVECTOR3 p = mid + (P[size_t(c)] + P[size_t(d)]) * 0.125f - wings * 0.0625f;
    // Only positions that get this far are scaled; the midpoints and small-valence placements
    // returned above are not.
    if (threshold != 0.0f) p *= threshold; // towards the object's origin, as the stencil has always done
    return p;
}

bool vn_Subdivider::Pass(vn_Object* object)
{
    {
        const vn_SelectionSetAside aside(object);
        qk_WeldVertices(object, kWeldTolerance, true, false);
    }
    if (!object->LockVertices() || !object->LockIndices()) return false;
    // The counts are read after the weld, which can lower them.
    const uint32_t V = object->vertexCount, N = object->faceCount;
    std::vector<uint32_t> indices(size_t(N) * 3, 0);
    for (size_t n = 0; n < indices.size(); ++n)
    {
        object->ReadIndex(uint32_t(n), &indices[n]);
        // An index out of range becomes vertex 0, which keeps the lookups in P and the edge tables
        // in bounds.
        if (indices[n] >= V) indices[n] = 0;
    }
    BuildEdges(indices, V);
    vn_StorageReplacement replacement(object);
    // A tetrahedron with 4 vertices, 6 edges and 4 faces needs 10 vertices and 16 faces.
    if (!replacement.Allocate(uint64_t(V) + edges.size(), uint64_t(N) * 4)) return false;
    vn_Object& out = replacement.New();
    vn_MeshWriter writer(&out);
    std::vector<D3DXVECTOR3> P(V);
    for (uint32_t v = 0; v < V; ++v)
    {
        object->GetVertexPosition(v, &P[v]);
        // Old vertices keep their numbers, so the old corner indices stay valid in the new faces.
        replacement.CopyVertex(v, v);
    }
    int sets[8], setCount = 0;
    for (int s = 0; s < 8; ++s)
        if (object->texOffset[s] >= 0) sets[setCount++] = s;
    const bool diffuse = object->diffuseOffset >= 0, specular = object->specularOffset >= 0;
    auto mean = [](D3DCOLOR x, D3DCOLOR y)
    {
        D3DCOLOR out = 0;
        // Each byte is averaged apart so that no carry reaches the next channel: 0xFF and 0x00
        // give 0x7F.
        for (int shift = 0; shift < 32; shift += 8)
            out |= ((((x >> shift) & 0xFF) + ((y >> shift) & 0xFF)) >> 1) << shift;
        return out;
    };
    for (uint32_t e = 0; e < edges.size(); ++e)
    {
        const uint32_t a = edges[e].first, b = edges[e].second, to = V + e;
        // The copy supplies the fields that are not rewritten below, so it has to come first.
        replacement.CopyVertex(a, to);
        writer.Position(to, Place(e, P, indices));
        for (int i = 0; i < setCount; ++i)
        {
            float ua = 0, va = 0, ub = 0, vb = 0;
            object->GetVertexTexCoord(sets[i], a, &ua, &va);
            object->GetVertexTexCoord(sets[i], b, &ub, &vb);
            const float u = (ua + ub) * 0.5f, v = (va + vb) * 0.5f;
            out.SetVertexTexCoord(sets[i], to, &u, &v);
        }
        D3DCOLOR x = 0, y = 0;
        if (diffuse && object->GetVertexDiffuse(a, &x) && object->GetVertexDiffuse(b, &y))
            writer.Diffuse(to, mean(x, y));
        if (specular && object->GetVertexSpecular(a, &x) && object->GetVertexSpecular(b, &y))
            writer.Specular(to, mean(x, y));
    }
    // Four faces for each old face, with its material.
    const bool wasLocked = object->attributesLocked != 0;
    const bool attributes = object->LockFaceAttributes();
    for (uint32_t j = 0; j < N; ++j)
    {
        const uint32_t c0 = indices[3 * j], c1 = indices[3 * j + 1], c2 = indices[3 * j + 2];
        // Both faces on an edge look up the same edge number and so share one new vertex, which
        // leaves no crack between them.
        const uint32_t m01 = V + m_faceEdges[3 * j], m12 = V + m_faceEdges[3 * j + 1],
                       m20 = V + m_faceEdges[3 * j + 2];
        // Three corner faces and the middle one, all wound like the old face.
        writer.Face(4 * j, c0, m01, m20);
        writer.Face(4 * j + 1, m01, c1, m12);
        writer.Face(4 * j + 2, m20, m12, c2);
        writer.Face(4 * j + 3, m01, m12, m20);
        const uint32_t attribute = attributes ? object->GetFaceAttribute(j) : 0;
        for (uint32_t k = 0; k < 4; ++k)
            out.SetFaceAttribute(4 * j + k, attribute);
    }
    if (attributes && !wasLocked) object->UnlockFaceAttributes();
    replacement.Commit();
    return true;
}

void vn_Subdivider::Subdivide(vn_Object* object, int iterations)
{
    // Each pass makes four faces of every welded one, so three passes multiply the count by 64. A
    // failed pass ends the loop, and the passes before it stand.
    for (int i = 0; i < iterations; ++i)
        if (!Pass(object)) break;
}

bool qk_AlterSmooth(vn_Object* object, vn_Alteration* alteration)
{
    // The parameters are read by position: the switch, threshold, mode, then the iteration count.
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool() || object->faceCount == 0) return false;
    vn_Subdivider subdivider;
    subdivider.threshold = p.ReadNextFloat();
    subdivider.mode = p.ReadNextInt();
    if (subdivider.mode != kStandard && subdivider.mode != kModified) subdivider.mode = kModified;
    subdivider.Subdivide(object, p.ReadNextInt());
    // New vertices still carry the normal bytes of their edge's first end, so normals are rebuilt
    // after the last pass.
    if (object->normalOffset >= 0) qk_ComputeNormals(object, VN_NORMALS_AVERAGE, nullptr, true, 0.0f);
    object->ComputeBounds(true);
    return true;
}
