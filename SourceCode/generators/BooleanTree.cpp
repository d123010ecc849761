// BooleanTree.cpp - the Boolean's box tree: median splits on the longest axis of the triangle
// centres, box queries, and the ray-parity point test.
#include "generators/BooleanTree.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "collision/LinearTests.h"

namespace
{
// Triangles per leaf: few enough that a query tests little beyond what it meets, enough that the
// tree stays shallow.
constexpr uint32_t kLeafSize = 4;
// Depth past which a node becomes a leaf whatever it holds (many triangles at one centre).
constexpr int kMaxDepth = 48;
// A point this close to a parallel face lies on it: the surface distance of vn_Object::ContainsPoint,
// brought down to a share of the operand's size for small operands.
constexpr float kSurfaceDistance = 0.001f;
constexpr float kSurfaceShare = 0.00001f;
// Unit normals at least this parallel make a piece lie on a face rather than cross it.
constexpr float kParallelCosine = 0.9999f;
// A ray hit this close to an edge may count twice or not at all: the next direction is tried.
constexpr float kEdgeTolerance = 0.00001f;

const D3DXVECTOR3 kDirections[5] = {{0, 2, 1}, {2, -2, 1}, {0, 1, 3}, {3, 2, -1}, {0, -2, 1}};

bool BoxesMeet(const D3DXVECTOR3& alo, const D3DXVECTOR3& ahi, const D3DXVECTOR3& blo, const D3DXVECTOR3& bhi)
{
    return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y && alo.z <= bhi.z &&
           blo.z <= ahi.z;
}

// The slab test of a ray (t >= 0) against a box.
bool RayMeetsBox(const D3DXVECTOR3& origin, const D3DXVECTOR3& inverse, const D3DXVECTOR3& lo,
                 const D3DXVECTOR3& hi)
{
    float near = 0.0f, far = 3.4e38f;
    for (int k = 0; k < 3; ++k)
    {
        if (!std::isfinite(inverse[k]))
        {
            if (origin[k] < lo[k] || origin[k] > hi[k]) return false;
            continue;
        }
        float t0 = (lo[k] - origin[k]) * inverse[k], t1 = (hi[k] - origin[k]) * inverse[k];
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return false;
    }
    return true;
}

float SegmentDistance(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& p)
{
    const D3DXVECTOR3 ab = b - a, ap = p - a;
    const float length = vn_boolmath::LengthSq(ab);
    float s = length > 0 ? vn_boolmath::Dot(ap, ab) / length : 0.0f;
    s = std::clamp(s, 0.0f, 1.0f);
    const D3DXVECTOR3 d = ap - ab * s;
    return vn_boolmath::Length(d);
}

// The point lies within the triangle's outline (edges widened by tolerance), seen along its normal.
bool ProjectsInside(const vn_BooleanTriangle& t, const D3DXVECTOR3& p, float tolerance)
{
    for (int e = 0; e < 3; ++e)
    {
        const D3DXVECTOR3 edge = t.p[(e + 1) % 3] - t.p[e], offset = p - t.p[e];
        D3DXVECTOR3 c;
        c = vn_boolmath::Cross(edge, offset);
        if (vn_boolmath::Dot(c, t.normal) < -tolerance * vn_boolmath::Length(edge)) return false;
    }
    return true;
}
} // namespace

void vn_BooleanTree::Build(std::vector<vn_BooleanTriangle> triangles)
{
    m_triangles = std::move(triangles);
    m_nodes.clear();
    const uint32_t n = uint32_t(m_triangles.size());
    m_order.resize(n);
    std::iota(m_order.begin(), m_order.end(), 0u);
    m_boxLo.resize(n);
    m_boxHi.resize(n);
    std::vector<D3DXVECTOR3> centres(n);
    m_lo = D3DXVECTOR3(0, 0, 0);
    m_hi = D3DXVECTOR3(0, 0, 0);
    for (uint32_t i = 0; i < n; ++i)
    {
        const vn_BooleanTriangle& t = m_triangles[i];
        D3DXVECTOR3 lo = t.p[0], hi = t.p[0];
        for (int k = 1; k < 3; ++k)
        {
            vn_boolmath::MinInto(lo, t.p[k]);
            vn_boolmath::MaxInto(hi, t.p[k]);
        }
        m_boxLo[i] = lo;
        m_boxHi[i] = hi;
        centres[i] = (lo + hi) * 0.5f;
        if (i == 0)
        {
            m_lo = lo;
            m_hi = hi;
        }
        vn_boolmath::MinInto(m_lo, lo);
        vn_boolmath::MaxInto(m_hi, hi);
    }
    const D3DXVECTOR3 extent = m_hi - m_lo;
    m_scale = std::max({extent.x, extent.y, extent.z});
    if (!(m_scale > 0) || !std::isfinite(m_scale)) m_scale = 1.0f;
    if (n > 0) BuildNode(0, n, centres, 0);
}

int32_t vn_BooleanTree::BuildNode(uint32_t first, uint32_t count, const std::vector<D3DXVECTOR3>& centres,
                                  int depth)
{
    const int32_t index = int32_t(m_nodes.size());
    m_nodes.push_back({});
    D3DXVECTOR3 lo = m_boxLo[m_order[first]], hi = m_boxHi[m_order[first]];
    D3DXVECTOR3 clo = centres[m_order[first]], chi = clo;
    for (uint32_t k = first; k < first + count; ++k)
    {
        vn_boolmath::MinInto(lo, m_boxLo[m_order[k]]);
        vn_boolmath::MaxInto(hi, m_boxHi[m_order[k]]);
        vn_boolmath::MinInto(clo, centres[m_order[k]]);
        vn_boolmath::MaxInto(chi, centres[m_order[k]]);
    }
    m_nodes[size_t(index)].lo = lo;
    m_nodes[size_t(index)].hi = hi;
    const D3DXVECTOR3 spread = chi - clo;
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    if (count <= kLeafSize || depth >= kMaxDepth || !(spread[axis] > 0))
    {
        m_nodes[size_t(index)].first = first;
        m_nodes[size_t(index)].count = count;
        return index;
    }
    const uint32_t half = count / 2;
    std::nth_element(m_order.begin() + first, m_order.begin() + first + half, m_order.begin() + first + count,
                     [&](uint32_t a, uint32_t b) { return centres[a][axis] < centres[b][axis]; });
    const int32_t left = BuildNode(first, half, centres, depth + 1);
    const int32_t right = BuildNode(first + half, count - half, centres, depth + 1);
    m_nodes[size_t(index)].left = left;
    m_nodes[size_t(index)].right = right;
    return index;
}

template <class Meets, class Visit> void vn_BooleanTree::Walk(Meets meets, Visit visit) const
{
    if (m_nodes.empty()) return;
    int32_t stack[2 * kMaxDepth + 8];
    int top = 0;
    stack[top++] = 0;
    while (top > 0)
    {
        const Node& node = m_nodes[size_t(stack[--top])];
        if (!meets(node.lo, node.hi)) continue;
        if (node.left >= 0)
        {
            stack[top++] = node.left;
            stack[top++] = node.right;
            continue;
        }
        for (uint32_t k = node.first; k < node.first + node.count; ++k)
            if (!visit(m_order[k])) return;
    }
}

void vn_BooleanTree::Overlapping(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi,
                                 std::vector<uint32_t>& out) const
{
    out.clear();
    Walk([&](const D3DXVECTOR3& nlo, const D3DXVECTOR3& nhi) { return BoxesMeet(nlo, nhi, lo, hi); },
         [&](uint32_t t)
         {
             if (BoxesMeet(m_boxLo[t], m_boxHi[t], lo, hi)) out.push_back(t);
             return true;
         });
    std::sort(out.begin(), out.end());
}

int vn_BooleanTree::Contains(const D3DXVECTOR3& point, const D3DXVECTOR3& pieceNormal,
                             uint32_t* surface) const
{
    if (m_triangles.empty()) return -1;
    const float surfaceTolerance = std::min(kSurfaceDistance, kSurfaceShare * m_scale);
    const D3DXVECTOR3 slack(surfaceTolerance, surfaceTolerance, surfaceTolerance);
    if (!BoxesMeet(point - slack, point + slack, m_lo, m_hi)) return -1;

    // On a parallel face: the piece lies on the other operand's surface. The walk stops at the
    // first such face.
    const D3DXVECTOR3 lo = point - slack, hi = point + slack;
    int found = -1;
    Walk([&](const D3DXVECTOR3& nlo, const D3DXVECTOR3& nhi) { return BoxesMeet(nlo, nhi, lo, hi); },
         [&](uint32_t i)
         {
             if (!BoxesMeet(m_boxLo[i], m_boxHi[i], lo, hi)) return true;
             const vn_BooleanTriangle& t = m_triangles[i];
             if (std::fabs(vn_boolmath::Dot(t.normal, pieceNormal)) < kParallelCosine) return true;
             if (std::fabs(vn_boolmath::Dot(point - t.p[0], t.normal)) > surfaceTolerance) return true;
             if (!ProjectsInside(t, point, surfaceTolerance)) return true;
             found = int(i);
             return false;
         });
    if (found >= 0)
    {
        if (surface) *surface = uint32_t(found);
        return 0;
    }

    // Scratch list kept per thread: the query runs once per piece.
    thread_local std::vector<D3DXVECTOR3> hits;
    for (const D3DXVECTOR3& direction : kDirections)
    {
        const bool last = &direction == &kDirections[4];
        hits.clear();
        bool ambiguous = false;
        const D3DXVECTOR3 inverse(1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z);
        Walk([&](const D3DXVECTOR3& nlo, const D3DXVECTOR3& nhi)
             { return RayMeetsBox(point, inverse, nlo, nhi); },
             [&](uint32_t i)
             {
                 const vn_BooleanTriangle& t = m_triangles[i];
                 if (vn_boolmath::LengthSq(t.normal) == 0.0f) return true;
                 D3DXVECTOR3 p;
                 float distance = 0;
                 if (!IntersectRayTriangle(&point.x, &direction.x, &t.p[0].x, &t.p[1].x, &t.p[2].x, &p.x,
                                           &distance))
                     return true;
                 for (int e = 0; e < 3; ++e)
                     if (!last && SegmentDistance(t.p[e], t.p[(e + 1) % 3], p) <= kEdgeTolerance)
                     {
                         ambiguous = true;
                         return false;
                     }
                 for (const D3DXVECTOR3& h : hits)
                 {
                     const D3DXVECTOR3 d = h - p;
                     if (std::fabs(d.x) <= kEdgeTolerance && std::fabs(d.y) <= kEdgeTolerance &&
                         std::fabs(d.z) <= kEdgeTolerance)
                         return true;
                 }
                 hits.push_back(p);
                 return true;
             });
        if (!ambiguous) break;
    }
    // Every direction grazed an edge: the last direction's count stands.
    return hits.size() % 2 == 1 ? 1 : -1;
}
