// MeshSimplify.cpp - D3DXSimplifyMesh: quadric-error edge collapses onto existing vertices.
//
// Each vertex carries the quadric of the planes of its faces (area-weighted) and, along open
// edges, of planes standing on the edge, so a border keeps its line. A vertex's candidate is the
// neighbour it can collapse onto at the least error (times its weight: weight 0 goes first); a
// collapse is taken only when it keeps the mesh valid: the edge's neighbourhood stays a disc (the
// link condition), no face turns over, loses its area or lands on another, and a border vertex only slides
// along its border. Vertices that share their position with another vertex (seams of normals or coordinates)
// stay, so no crack opens. The survivors keep their order.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "d3dx9/MeshInternal.h"
#include "d3dx9/MeshSimplify.h"

namespace
{
// Border planes outweigh face planes so that the outline of an open mesh moves last.
constexpr double kBorderWeight = 100.0;
// A collapse may turn a face's normal by less than this much (cosine): beyond it the face folds.
constexpr double kFoldCosine = 0.2;

struct Quadric
{
    double q[10] = {}; // the symmetric 4x4 matrix, upper triangle
    void AddPlane(double a, double b, double c, double d, double w)
    {
        const double p[4] = {a, b, c, d};
        int k = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i; j < 4; ++j)
                q[k++] += w * p[i] * p[j];
    }
    void Add(const Quadric& o)
    {
        for (int i = 0; i < 10; ++i)
            q[i] += o.q[i];
    }
    double Error(const double x[3]) const
    {
        const double v[4] = {x[0], x[1], x[2], 1.0};
        double e = 0;
        int k = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i; j < 4; ++j)
                e += (i == j ? 1.0 : 2.0) * q[k++] * v[i] * v[j];
        return std::max(e, 0.0);
    }
};

struct Vec
{
    double x, y, z;
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    double Dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec Cross(const Vec& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double Length() const { return std::sqrt(Dot(*this)); }
};

struct Candidate
{
    double cost;
    uint32_t v, u;
    bool validated; // the cheapest valid one when it was found
};

// Every vertex's current cheapest collapse, least cost first and among equal costs the lower
// vertex: one entry a vertex, replaced in place when its neighbourhood changes, so the heap stays
// as small as the mesh and holds no stale entries.
class CandidateHeap
{
public:
    void Reset(uint32_t vertices)
    {
        m_heap.clear();
        m_at.assign(vertices, kAbsent);
    }
    bool Empty() const { return m_heap.empty(); }
    const Candidate& Top() const { return m_heap.front(); }
    const Candidate* Find(uint32_t v) const { return m_at[v] == kAbsent ? nullptr : &m_heap[m_at[v]]; }
    void Set(const Candidate& c)
    {
        uint32_t i = m_at[c.v];
        if (i == kAbsent)
        {
            i = uint32_t(m_heap.size());
            m_heap.push_back(c);
        }
        else
            m_heap[i] = c;
        Place(i);
    }
    void Remove(uint32_t v)
    {
        const uint32_t i = m_at[v];
        if (i == kAbsent) return;
        m_at[v] = kAbsent;
        const Candidate last = m_heap.back();
        m_heap.pop_back();
        if (i == m_heap.size()) return;
        m_heap[i] = last;
        Place(i);
    }

private:
    static constexpr uint32_t kAbsent = UINT32_MAX;
    static bool Before(const Candidate& a, const Candidate& b)
    {
        return a.cost != b.cost ? a.cost < b.cost : a.v < b.v;
    }
    // Moves entry i up or down to where the order wants it, keeping the positions current.
    void Place(uint32_t i)
    {
        const Candidate c = m_heap[i];
        while (i > 0 && Before(c, m_heap[(i - 1) / 2]))
        {
            m_heap[i] = m_heap[(i - 1) / 2];
            m_at[m_heap[i].v] = i;
            i = (i - 1) / 2;
        }
        for (;;)
        {
            uint32_t child = 2 * i + 1;
            if (child >= m_heap.size()) break;
            if (child + 1 < m_heap.size() && Before(m_heap[child + 1], m_heap[child])) ++child;
            if (!Before(m_heap[child], c)) break;
            m_heap[i] = m_heap[child];
            m_at[m_heap[i].v] = i;
            i = child;
        }
        m_heap[i] = c;
        m_at[c.v] = i;
    }
    std::vector<Candidate> m_heap;
    std::vector<uint32_t> m_at;
};

class Simplifier
{
public:
    Simplifier(const vn_d3dx9::MeshArrays& m, const FLOAT* weights) : m_mesh(m), m_weights(weights)
    {
        const uint32_t V = m.vertexCount, N = m.faceCount;
        m_p.resize(V);
        for (uint32_t v = 0; v < V; ++v)
        {
            float p[3];
            m.Position(v, p);
            m_p[v] = {p[0], p[1], p[2]};
        }
        m_faces.resize(N);
        m_faceAlive.assign(N, 1);
        // Each vertex's face list made once at its size, with room for the faces collapses bring.
        std::vector<uint32_t> uses(V, 0);
        for (uint32_t f = 0; f < N; ++f)
            for (int k = 0; k < 3; ++k)
            {
                m_faces[f][k] = m.Index(3 * size_t(f) + size_t(k));
                ++uses[m_faces[f][k]];
            }
        m_vertexFaces.resize(V);
        for (uint32_t v = 0; v < V; ++v)
            if (uses[v]) m_vertexFaces[v].reserve(2 * uses[v]);
        for (uint32_t f = 0; f < N; ++f)
            for (int k = 0; k < 3; ++k)
                m_vertexFaces[m_faces[f][k]].push_back(f);
        m_alive.assign(V, 0);
        for (uint32_t v = 0; v < V; ++v)
            m_alive[v] = !m_vertexFaces[v].empty();
        m_liveFaces = N;
        m_liveVertices = uint32_t(std::count(m_alive.begin(), m_alive.end(), 1));
        // Vertices sharing a position with another stay where they are.
        m_locked.assign(V, 0);
        const std::vector<uint32_t> points = vn_d3dx9::PositionRepresentatives(m, 0.0f);
        std::vector<uint32_t> users(V, 0);
        for (uint32_t v = 0; v < V; ++v)
            if (m_alive[v]) ++users[points[v]];
        for (uint32_t v = 0; v < V; ++v)
            m_locked[v] = users[points[v]] > 1;
        BuildQuadrics();
        m_heap.Reset(V);
        m_mark.assign(V, 0);
        m_near.assign(V, 0);
        for (uint32_t v = 0; v < V; ++v)
            Refresh(v);
    }

    void Run(DWORD target, bool byVertex)
    {
        while ((byVertex ? m_liveVertices : m_liveFaces) > target && !m_heap.Empty())
        {
            const Candidate e = m_heap.Top();
            m_heap.Remove(e.v);
            if (!m_alive[e.v]) continue;
            if (!m_alive[e.u] || !Valid(e.v, e.u))
            {
                // A refused cheapest candidate: look for the cheapest valid one; a refused valid
                // one waits until its neighbourhood changes.
                if (!e.validated) Refresh(e.v, true);
                continue;
            }
            Collapse(e.v, e.u);
        }
    }

    uint32_t LiveVertices() const { return m_liveVertices; }
    uint32_t LiveFaces() const { return m_liveFaces; }
    const std::vector<uint8_t>& Alive() const { return m_alive; }
    const std::vector<uint8_t>& FaceAlive() const { return m_faceAlive; }
    const std::array<uint32_t, 3>& Face(uint32_t f) const { return m_faces[f]; }

private:
    Vec FaceCross(const std::array<uint32_t, 3>& f) const
    {
        return (m_p[f[1]] - m_p[f[0]]).Cross(m_p[f[2]] - m_p[f[0]]);
    }

    // For every face's edge k (from corner k to the next), whether it belongs to that face only.
    // Each vertex counts the edges of its faces by their other end, so the edge from a to b is
    // counted among a's faces, where all of its faces are; a face that names a twice is listed
    // twice in a row there and counted once.
    std::vector<uint8_t> OpenEdges() const
    {
        const size_t V = m_p.size();
        std::vector<uint8_t> open(m_faces.size() * 3, 0);
        std::vector<uint32_t> uses(V, 0), stamp(V, 0);
        for (uint32_t a = 0; a < V; ++a)
        {
            const uint32_t token = a + 1;
            for (int pass = 0; pass < 2; ++pass)
            {
                uint32_t previous = UINT32_MAX;
                for (uint32_t f : m_vertexFaces[a])
                {
                    if (f == previous) continue;
                    previous = f;
                    const auto& c = m_faces[f];
                    for (int k = 0; k < 3; ++k)
                    {
                        const uint32_t x = c[k], y = c[(k + 1) % 3];
                        if (pass == 1)
                        {
                            if (x == a) open[3 * size_t(f) + size_t(k)] = uses[y] == 1;
                            continue;
                        }
                        if (x != a && y != a) continue;
                        const uint32_t other = x == a ? y : x;
                        if (stamp[other] != token)
                        {
                            stamp[other] = token;
                            uses[other] = 0;
                        }
                        ++uses[other];
                    }
                }
            }
        }
        return open;
    }

    void BuildQuadrics()
    {
        m_q.assign(m_p.size(), Quadric{});
        const std::vector<uint8_t> open = OpenEdges();
        for (size_t face = 0; face < m_faces.size(); ++face)
        {
            const auto& f = m_faces[face];
            const Vec c = FaceCross(f);
            const double length = c.Length();
            if (length <= 0.0) continue;
            const Vec n{c.x / length, c.y / length, c.z / length};
            const double d = -n.Dot(m_p[f[0]]), area = length * 0.5;
            for (int k = 0; k < 3; ++k)
                m_q[f[k]].AddPlane(n.x, n.y, n.z, d, area);
            for (int k = 0; k < 3; ++k)
            {
                const uint32_t a = f[k], b = f[(k + 1) % 3];
                if (!open[3 * face + size_t(k)]) continue;
                const Vec e = m_p[b] - m_p[a];
                Vec m = e.Cross(n);
                const double ml = m.Length();
                if (ml <= 0.0) continue;
                m = {m.x / ml, m.y / ml, m.z / ml};
                const double md = -m.Dot(m_p[a]), w = kBorderWeight * e.Dot(e);
                m_q[a].AddPlane(m.x, m.y, m.z, md, w);
                m_q[b].AddPlane(m.x, m.y, m.z, md, w);
                m_border.resize(m_p.size(), 0);
                m_border[a] = m_border[b] = 1;
            }
        }
        m_border.resize(m_p.size(), 0);
    }

    // The neighbours of v (each once, in order of first appearance). Each vertex met is marked
    // with the call's own token, which also tells afterwards whether a vertex is in this ring.
    uint32_t Ring(uint32_t v, std::vector<uint32_t>& out)
    {
        if (++m_token == 0)
        {
            std::fill(m_mark.begin(), m_mark.end(), 0u);
            m_token = 1;
        }
        out.clear();
        // The faces lie anywhere in memory: ask for all of them before reading the first.
        for (uint32_t f : m_vertexFaces[v])
            __builtin_prefetch(&m_faces[f]);
        for (uint32_t f : m_vertexFaces[v])
            for (uint32_t w : m_faces[f])
                if (w != v && m_mark[w] != m_token)
                {
                    m_mark[w] = m_token;
                    out.push_back(w);
                }
        return m_token;
    }

    bool Valid(uint32_t v, uint32_t u)
    {
        if (m_locked[v]) return false;
        // The faces on the edge, and the link condition: the common neighbours are exactly their
        // third corners.
        uint32_t shared = 0, apices[2] = {};
        for (uint32_t f : m_vertexFaces[v])
        {
            const auto& c = m_faces[f];
            if (c[0] != u && c[1] != u && c[2] != u) continue;
            if (shared == 2) return false; // more than two faces: not a manifold edge
            for (uint32_t w : c)
                if (w != u && w != v) apices[shared] = w;
            ++shared;
        }
        if (shared == 0) return false;
        if (m_border[v] && shared != 1) return false; // a border vertex slides along its border only
        Ring(v, m_ringV);
        const uint32_t aroundU = Ring(u, m_ringU);
        uint32_t common = 0;
        for (uint32_t w : m_ringV)
            if (m_mark[w] == aroundU)
            {
                if (w != apices[0] && !(shared == 2 && w == apices[1])) return false;
                ++common;
            }
        if (common != shared) return false;
        // No face of v turns over or loses its area.
        for (uint32_t f : m_vertexFaces[v])
        {
            auto c = m_faces[f];
            if (c[0] == u || c[1] == u || c[2] == u) continue;
            const Vec before = FaceCross(c);
            uint32_t others[2], n = 0;
            for (uint32_t w : c)
                if (w != v && n < 2) others[n++] = w;
            // The face must not land on one that u already has (a tetrahedron's last collapse).
            for (uint32_t g : m_vertexFaces[u])
            {
                const auto& d = m_faces[g];
                const bool hasX = d[0] == others[0] || d[1] == others[0] || d[2] == others[0];
                const bool hasY = d[0] == others[1] || d[1] == others[1] || d[2] == others[1];
                if (hasX && hasY) return false;
            }
            for (uint32_t& w : c)
                if (w == v) w = u;
            const Vec after = FaceCross(c);
            const double lb = before.Length(), la = after.Length();
            if (la <= 1e-12 * std::max(1.0, lb)) return false;
            if (lb > 0.0 && before.Dot(after) < kFoldCosine * lb * la) return false;
        }
        // The mesh keeps at least one face.
        return m_liveFaces > shared;
    }

    double Cost(uint32_t v, uint32_t u) const
    {
        Quadric q = m_q[v];
        q.Add(m_q[u]);
        const double x[3] = {m_p[u].x, m_p[u].y, m_p[u].z};
        const double w = m_weights ? double(m_weights[v]) : 1.0;
        return q.Error(x) * std::max(w, 0.0);
    }

    // v's cheapest collapse into the heap. Validity is checked when the entry comes up: most
    // cheapest candidates are valid, so the checks are made once per collapse, not per neighbour.
    // With validate (the cheapest was refused), the cheapest valid one.
    void Refresh(uint32_t v, bool validate = false)
    {
        if (!m_alive[v] || m_locked[v]) return m_heap.Remove(v);
        // Valid fills m_ringV and m_ringU only, so m_ring stays as it is during the loop.
        Ring(v, m_ring);
        for (uint32_t u : m_ring)
        {
            __builtin_prefetch(&m_q[u]);
            __builtin_prefetch(reinterpret_cast<const char*>(&m_q[u]) + 64);
            __builtin_prefetch(&m_p[u]);
        }
        double best = 0;
        int64_t target = -1;
        for (uint32_t u : m_ring)
        {
            const double c = Cost(v, u);
            if (target >= 0 && c >= best) continue;
            if (validate && !Valid(v, u)) continue;
            best = c;
            target = u;
        }
        if (target >= 0)
            m_heap.Set({best, v, uint32_t(target), validate});
        else
            m_heap.Remove(v);
    }

    void Collapse(uint32_t v, uint32_t u)
    {
        std::vector<uint32_t>& uf = m_vertexFaces[u];
        for (uint32_t f : m_vertexFaces[v])
        {
            auto& c = m_faces[f];
            if (c[0] == u || c[1] == u || c[2] == u)
            {
                m_faceAlive[f] = 0;
                --m_liveFaces;
                for (uint32_t w : c)
                    if (w != v)
                    {
                        auto& list = m_vertexFaces[w];
                        list.erase(std::remove(list.begin(), list.end(), f), list.end());
                    }
                continue;
            }
            for (uint32_t& w : c)
                if (w == v) w = u;
            uf.push_back(f);
        }
        m_vertexFaces[v].clear();
        m_alive[v] = 0;
        --m_liveVertices;
        m_q[u].Add(m_q[v]);
        for (uint32_t w : m_ringV)
            if (m_alive[w] && m_vertexFaces[w].empty())
            {
                m_alive[w] = 0;
                --m_liveVertices;
            }
        // v's old neighbours have new rings; the others around u see only their cost towards u
        // change.
        if (++m_nearToken == 0)
        {
            std::fill(m_near.begin(), m_near.end(), 0u);
            m_nearToken = 1;
        }
        for (uint32_t w : m_ringV)
            m_near[w] = m_nearToken;
        Ring(u, m_around);
        Refresh(u);
        for (uint32_t w : m_around)
            if (m_near[w] == m_nearToken)
                Refresh(w);
            else
                RefreshTowards(w, u);
    }

    // Refresh(w) when only w's cost towards u has changed (w's ring and its other costs stay):
    // the cheapest stays unless u now costs less, or as much and comes first in w's ring. Where
    // w's entry is not the plain cheapest one (a validated candidate, or none), or was u itself,
    // the full search.
    void RefreshTowards(uint32_t w, uint32_t u)
    {
        const Candidate* current = m_heap.Find(w);
        if (!current || current->validated || current->u == u || !m_alive[w] || m_locked[w])
            return Refresh(w);
        const double cost = Cost(w, u), best = current->cost;
        if (std::isnan(cost) || std::isnan(best)) return Refresh(w);
        if (cost > best) return;
        bool first = cost < best;
        if (!first)
        {
            const uint32_t previous = current->u;
            Ring(w, m_ring);
            for (uint32_t x : m_ring)
                if (x == u || x == previous)
                {
                    first = x == u;
                    break;
                }
        }
        if (first) m_heap.Set({cost, w, u, false});
    }

    const vn_d3dx9::MeshArrays& m_mesh;
    const FLOAT* m_weights;
    std::vector<Vec> m_p;
    std::vector<std::array<uint32_t, 3>> m_faces;
    std::vector<uint8_t> m_faceAlive, m_alive, m_locked, m_border;
    std::vector<std::vector<uint32_t>> m_vertexFaces;
    std::vector<Quadric> m_q;
    CandidateHeap m_heap;
    std::vector<uint32_t> m_ring, m_ringV, m_ringU, m_around;
    std::vector<uint32_t> m_mark; // Ring's tokens, one a vertex
    uint32_t m_token = 0;
    std::vector<uint32_t> m_near; // Collapse's marks of the collapsed vertex's old ring
    uint32_t m_nearToken = 0;
    uint32_t m_liveFaces = 0, m_liveVertices = 0;
};
} // namespace

HRESULT D3DXSimplifyMesh(ID3DXMesh* meshIn, const DWORD* adjacency,
                         const D3DXATTRIBUTEWEIGHTS* attributeWeights, const FLOAT* vertexWeights,
                         DWORD minValue, DWORD options, ID3DXMesh** meshOut)
{
    (void)attributeWeights; // positions alone decide; the other elements follow their vertex
    if (!meshOut) return D3DERR_INVALIDCALL;
    *meshOut = nullptr;
    const bool byVertex = (options & D3DXMESHSIMP_VERTEX) != 0, byFace = (options & D3DXMESHSIMP_FACE) != 0;
    if (!adjacency || byVertex == byFace) return D3DERR_INVALIDCALL;
    vn_d3dx9::MeshArrays m;
    if (!vn_d3dx9::OpenMesh(meshIn, m)) return D3DERR_INVALIDCALL;
    for (size_t n = 0; n < size_t(m.faceCount) * 3; ++n)
        if (m.Index(n) >= m.vertexCount) return D3DXERR_INVALIDMESH;
    Simplifier simplifier(m, vertexWeights);
    simplifier.Run(minValue, byVertex);
    // The survivors in their order.
    std::vector<uint32_t> remap(m.vertexCount, 0);
    uint32_t vertices = 0;
    for (uint32_t v = 0; v < m.vertexCount; ++v)
        if (simplifier.Alive()[v]) remap[v] = vertices++;
    const uint32_t faces = simplifier.LiveFaces();
    DWORD meshOptions = meshIn->GetOptions();
    if (vertices > 0x10000) meshOptions |= D3DXMESH_32BIT;
    VN_ComPtr<ID3DXMesh> made;
    vn_d3dx9::MeshArrays out;
    const HRESULT hr = vn_d3dx9::CreateMeshLike(meshIn, faces, vertices, meshOptions, made, out);
    if (hr != D3D_OK) return hr;
    if (out.stride != m.stride) return D3DERR_INVALIDCALL;
    for (uint32_t v = 0; v < m.vertexCount; ++v)
        if (simplifier.Alive()[v])
            std::memcpy(out.vertices + size_t(remap[v]) * out.stride, m.vertices + size_t(v) * m.stride,
                        m.stride);
    for (uint32_t f = 0, next = 0; f < m.faceCount; ++f)
    {
        if (!simplifier.FaceAlive()[f]) continue;
        const auto& c = simplifier.Face(f);
        for (int k = 0; k < 3; ++k)
            out.SetIndex(3 * size_t(next) + size_t(k), remap[c[k]]);
        out.attributes[next++] = m.attributes[f];
    }
    *meshOut = made.Detach();
    return D3D_OK;
}
