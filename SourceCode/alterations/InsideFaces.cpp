// InsideFaces.cpp - the parts of a mesh, the point-inside test over a bounding-volume tree, and
// Delete Inside Faces.
#include "alterations/InsideFaces.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

#include "alterations/Cleanup.h"
#include "alterations/PointIndex.h"
#include "alterations/Selection.h"
#include "collision/Collision.h"
#include "collision/LinearTests.h"
#include "foundation/Geometry.h"
#include "scene/SceneMgr.h"

namespace
{
// A hit this near the start of a ray settles the part as "on the surface" whatever its other hits
// would say. It is far larger than kProbeOffset, so nudging a corner by the probe offset does not
// by itself clear a surface the ray meets.
constexpr float kSurfaceDistance = 0.001f;
constexpr float kEdgeTolerance = 0.00001f;
constexpr double kSamePosition = 0.00001;
constexpr float kProbeOffset = 0.00001f;
constexpr uint32_t kLeafFaces = 4;
constexpr int kMaxDepth = 64;
// Tried in this order and not of unit length, so a distance along one of them has to be scaled by
// its length before it is compared with kSurfaceDistance.
const D3DXVECTOR3 kDirections[5] = {{0, 2, 1}, {2, -2, 1}, {0, 1, 3}, {3, 2, -1}, {0, -2, 1}};

// A box never narrower than what the triangle test accepts at its edges.
void Pad(D3DXVECTOR3& lo, D3DXVECTOR3& hi)
{
    for (int k = 0; k < 3; ++k)
    {
        float& l = (&lo.x)[k];
        float& h = (&hi.x)[k];
        // The relative term grows with the coordinate, since float spacing does too: at 100 the
        // margin is 0.0001 + 0.001 = 0.0011. The fixed term gives thickness to the box of a flat,
        // axis-aligned triangle lying at 0.
        const float margin = 0.0001f + 0.00001f * std::max(std::fabs(l), std::fabs(h));
        l -= margin;
        h += margin;
    }
}

// Whether the ray from origin along direction (t >= 0) meets the box.
bool RayMeetsBox(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, const D3DXVECTOR3& lo,
                 const D3DXVECTOR3& hi)
{
    // The ray's parameter interval is cut down axis by axis. Starting at 0 drops boxes behind the
    // origin: from 0 along 2, a slab from -6 to -4 gives t from -3 to -2, so far falls below near.
    double near = 0.0, far = DBL_MAX;
    for (int k = 0; k < 3; ++k)
    {
        const double o = (&origin.x)[k], d = (&direction.x)[k], l = (&lo.x)[k], h = (&hi.x)[k];
        // A ray parallel to the slab never crosses its planes, so it is in or out for its whole
        // length. Three of the five directions have a zero x, and dividing by it could give a NaN.
        if (d == 0.0)
        {
            if (o < l || o > h) return false;
            continue;
        }
        double t0 = (l - o) / d, t1 = (h - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return false;
    }
    return true;
}

// The root of x, which serves as the name of its set. Needs a valid index and a parent array in
// which roots point to themselves.
int Find(std::vector<int>& parent, int x)
{
    while (parent[size_t(x)] != x)
    {
        // Halves the path on the way up by pointing x at its grandparent, which keeps later
        // searches short without recursion.
        parent[size_t(x)] = parent[size_t(parent[size_t(x)])];
        x = parent[size_t(x)];
    }
    return x;
}
} // namespace

vn_InsideTest::vn_InsideTest(std::vector<Triangle> faces, std::vector<uint8_t> valid, std::vector<int> parts)
    : m_faces(std::move(faces)), m_parts(std::move(parts))
{
    m_parts.resize(m_faces.size(), -1);
    // Inverted boxes, so the first corner sets both bounds; entries that name no part stay
    // inverted.
    m_partLo.assign(m_faces.size(), D3DXVECTOR3(FLT_MAX, FLT_MAX, FLT_MAX));
    m_partHi.assign(m_faces.size(), D3DXVECTOR3(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    for (uint32_t f = 0; f < m_faces.size(); ++f)
    {
        // A face left out here never enters m_order, so it reaches neither the tree nor any ray's
        // candidates.
        if (f >= valid.size() || !valid[f]) continue;
        // Parts are named by one of their faces; one outside the range makes the face its own part.
        if (m_parts[f] < 0 || size_t(m_parts[f]) >= m_faces.size()) m_parts[f] = int(f);
        m_order.push_back(f);
        for (const D3DXVECTOR3& c : m_faces[f])
        {
            D3DXVec3Minimize(&m_partLo[size_t(m_parts[f])], &m_partLo[size_t(m_parts[f])], &c);
            D3DXVec3Maximize(&m_partHi[size_t(m_parts[f])], &m_partHi[size_t(m_parts[f])], &c);
        }
    }
    if (!m_order.empty())
    {
        m_nodes.reserve(2 * m_order.size() / kLeafFaces + 2);
        Build(0, uint32_t(m_order.size()), 0);
    }
}

uint32_t vn_InsideTest::Build(uint32_t begin, uint32_t end, int depth)
{
    // The slot is taken before the children are built, which puts the root at index 0, where
    // Candidates starts. The node is filled in by index later, because push_back in the recursion
    // may move the array and leave a reference dangling.
    const uint32_t at = uint32_t(m_nodes.size());
    m_nodes.push_back({});
    D3DXVECTOR3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    D3DXVECTOR3 clo = lo, chi = hi;
    for (uint32_t i = begin; i < end; ++i)
    {
        const Triangle& t = m_faces[m_order[i]];
        D3DXVECTOR3 centre(0, 0, 0);
        for (const D3DXVECTOR3& c : t)
        {
            D3DXVec3Minimize(&lo, &lo, &c);
            D3DXVec3Maximize(&hi, &hi, &c);
            centre += c;
        }
        centre /= 3.0f;
        D3DXVec3Minimize(&clo, &clo, &centre);
        D3DXVec3Maximize(&chi, &chi, &centre);
    }
    Pad(lo, hi);
    // Halving the count reaches a small leaf long before the depth limit; the limit is what
    // guarantees that the fixed stack in Candidates is large enough.
    if (end - begin <= kLeafFaces || depth >= kMaxDepth)
    {
        m_nodes[at] = {lo, hi, begin, end - begin, true};
        return at;
    }
    const D3DXVECTOR3 extent = chi - clo;
    // Splits along the widest spread of the face centres, not of the box, so one long triangle
    // does not choose the axis.
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    // Splitting by count rather than by position gives both halves faces even when every centre
    // coincides: 10 faces become 5 and 5, then leaves of 2 and 3.
    const uint32_t middle = begin + (end - begin) / 2;
    auto key = [&](uint32_t f)
    {
        const Triangle& t = m_faces[f];
        // Three times the centre's coordinate, which orders the faces as the centre would without
        // a division.
        return (&t[0].x)[axis] + (&t[1].x)[axis] + (&t[2].x)[axis];
    };
    // Only entries within begin to end move, so the ranges of leaves already built stay intact.
    // Equal keys fall back to the face number, which makes the halves independent of the order the
    // faces arrive in.
    std::nth_element(m_order.begin() + begin, m_order.begin() + middle, m_order.begin() + end,
                     [&](uint32_t a, uint32_t b) { return key(a) < key(b) || (key(a) == key(b) && a < b); });
    const uint32_t left = Build(begin, middle, depth + 1);
    const uint32_t right = Build(middle, end, depth + 1);
    // For an inner node, first holds the left child and count the right one. The right index must
    // be stored because the whole left subtree lies between them.
    m_nodes[at] = {lo, hi, left, right, false};
    return at;
}

void vn_InsideTest::Candidates(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, int excludedPart,
                               std::vector<uint32_t>& out) const
{
    out.clear();
    if (m_nodes.empty()) return;
    // Each inner node popped pushes two, a net gain of one per level, so at most kMaxDepth + 1
    // entries are in use at once.
    uint32_t stack[2 * kMaxDepth + 4];
    int top = 0;
    stack[top++] = 0;
    while (top > 0)
    {
        const Node& n = m_nodes[stack[--top]];
        if (!RayMeetsBox(origin, direction, n.lo, n.hi)) continue;
        if (!n.leaf)
        {
            stack[top++] = n.first;
            stack[top++] = n.count;
            continue;
        }
        for (uint32_t i = n.first; i < n.first + n.count; ++i)
        {
            const uint32_t f = m_order[i];
            if (excludedPart < 0 || m_parts[f] != excludedPart) out.push_back(f);
        }
    }
    // Tree order depends on the splits; face order does not. PartAlong can stop at the first
    // surface or edge hit, so the order can change its answer.
    std::sort(out.begin(), out.end());
}

namespace
{
// One part's answer along one direction from its hits in face order: 0 on the surface, 2 when
// the direction is ambiguous, else 1 for an odd count of distinct hits and -1 for even.
template <class Faces>
int PartAlong(const D3DXVECTOR3& point, const D3DXVECTOR3& direction, const Faces& faces,
              const uint32_t* first, const uint32_t* last, std::vector<D3DXVECTOR3>& hits)
{
    hits.clear();
    const float length = D3DXVec3Length(&direction);
    for (const uint32_t* f = first; f != last; ++f)
    {
        const auto& c = faces[*f];
        D3DXVECTOR3 p;
        float distance = 0;
        if (!IntersectRayTriangle(&point.x, &direction.x, &c[0].x, &c[1].x, &c[2].x, &p.x, &distance))
            continue;
        // Scaled to a true distance: (0, 2, 1) is about 2.236 long, so a returned 0.0004 means
        // 0.00089 and counts as on the surface.
        if (distance * length <= kSurfaceDistance) return 0;
        for (int e = 0; e < 3; ++e)
        {
            float d = 0;
            // A hit on an edge may be reported by both neighbouring faces, by one or by neither,
            // so its parity cannot be relied on.
            if (qk_ClosestPointOnLine(&c[e], &c[(e + 1) % 3], &p, &d, nullptr) == 1 && d <= kEdgeTolerance)
                return 2;
        }
        // Coincident faces hit at one position count as a single crossing; counting both would
        // turn an inside point into an outside one.
        const bool known =
            std::any_of(hits.begin(), hits.end(),
                        [&](const D3DXVECTOR3& h) { return qk_Vec3NearlyEqual(&h, &p, kSamePosition); });
        if (!known) hits.push_back(p);
    }
    return hits.size() % 2 == 1 ? 1 : -1;
}
} // namespace

int vn_InsideTest::Contains(const D3DXVECTOR3& point, int excludedPart) const
{
    std::vector<uint32_t> candidates;
    std::vector<D3DXVECTOR3> hits;
    // Parts whose rays have been ambiguous so far; a part the first ray does not meet is outside.
    std::vector<int> open, next;
    bool onSurface = false;
    for (size_t k = 0; k < std::size(kDirections); ++k)
    {
        const D3DXVECTOR3& direction = kDirections[k];
        Candidates(point, direction, excludedPart, candidates);
        // Groups the candidates by part. The sort must be stable to keep the face order within
        // each part that Candidates set up.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](uint32_t a, uint32_t b) { return m_parts[a] < m_parts[b]; });
        next.clear();
        for (size_t i = 0; i < candidates.size();)
        {
            const int part = m_parts[candidates[i]];
            size_t j = i;
            while (j < candidates.size() && m_parts[candidates[j]] == part)
                ++j;
            // A point outside the part's box is not inside it.
            const bool asked =
                k == 0 ? PointInAabb(&point.x, &m_partLo[size_t(part)].x, &m_partHi[size_t(part)].x)
                       : std::binary_search(open.begin(), open.end(), part);
            if (asked)
            {
                const int answer =
                    PartAlong(point, direction, m_faces, &candidates[i], candidates.data() + j, hits);
                // One containing part is enough, so this overrides a surface answer found earlier
                // for another part.
                if (answer == 1) return 1;
                if (answer == 0) onSurface = true;
                if (answer == 2) next.push_back(part);
            }
            i = j;
        }
        // Only ambiguous parts go on to the next direction. One that the next ray misses drops out
        // as outside, as does one still ambiguous after all five.
        open.swap(next);
        if (open.empty()) break;
    }
    return onSurface ? 0 : -1;
}

bool qk_MeshParts(vn_Object* object, std::vector<vn_InsideTest::Triangle>& faces, std::vector<uint8_t>& valid,
                  std::vector<int>& parts)
{
    faces.clear();
    valid.clear();
    parts.clear();
    if (!object || (!object->mesh && !object->softwareMesh)) return false;
    // Locks already held by the caller are left in place; only those taken here are released, on
    // the failure path as well.
    const bool vertices = object->verticesLocked, indices = object->indicesLocked;
    if (!vertices && !object->LockVertices()) return false;
    if (!indices && !object->LockIndices())
    {
        if (!vertices) object->UnlockVertices(false);
        return false;
    }
    const uint32_t vertexCount = object->vertexCount, faceCount = object->faceCount;
    std::vector<D3DXVECTOR3> positions(vertexCount, D3DXVECTOR3(0, 0, 0));
    std::vector<uint8_t> readable(vertexCount, 0);
    vn_PointIndex index(kSamePosition);
    for (uint32_t v = 0; v < vertexCount; ++v)
        if ((readable[v] = object->GetVertexPosition(v, &positions[v]) ? 1 : 0))
            index.Add(positions[v], int(v));
    // Each vertex joins the first vertex at its position; faces on one such vertex join.
    std::vector<int> parent(faceCount);
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<int> cluster(vertexCount, -1), clusterFace(vertexCount, -1);
    // A second pass, after every readable vertex has been added, so that each lookup sees the
    // complete index.
    for (uint32_t v = 0; v < vertexCount; ++v)
        if (readable[v])
            cluster[v] = index.First(
                positions[v], [&](int id)
                { return qk_Vec3NearlyEqual(&positions[size_t(id)], &positions[v], kSamePosition); });
    faces.resize(faceCount);
    valid.assign(faceCount, 0);
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        uint32_t i[3];
        if (!object->GetFaceIndices(f, &i[0], &i[1], &i[2])) continue;
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k)
            ok = i[k] < vertexCount && readable[i[k]] && cluster[i[k]] >= 0;
        if (!ok) continue;
        valid[f] = 1;
        for (int k = 0; k < 3; ++k)
        {
            faces[f][size_t(k)] = positions[i[k]];
            // The first face to use a position owns it, and later faces merge their set into the
            // owner's. If faces 0 and 1 share a corner, face 1's root is hung under 0 and both end
            // up in part 0.
            int& owner = clusterFace[size_t(cluster[i[k]])];
            if (owner < 0)
                owner = int(f);
            else
                parent[size_t(Find(parent, int(f)))] = Find(parent, owner);
        }
    }
    parts.resize(faceCount);
    // Resolved only after all the merges, since a root found earlier may since have been joined to
    // another.
    for (uint32_t f = 0; f < faceCount; ++f)
        parts[f] = Find(parent, int(f));
    if (!indices) object->UnlockIndices(false);
    if (!vertices) object->UnlockVertices(false);
    return true;
}

// Deletes the selected faces whose three corners all lie inside some other part of the same mesh.
// Returns false when the alteration is off or the mesh cannot be read, and true once the test has
// run, even if nothing was deleted.
bool qk_AlterDeleteInsideFaces(vn_Object* object, vn_Alteration* alteration)
{
    if (!object || !alteration) return false;
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    p.ReadNextBool(); // "Inside any scene object" has no effect
    if ((!object->mesh && !object->softwareMesh) || object->faceCount == 0) return false;
    std::vector<vn_InsideTest::Triangle> faces;
    std::vector<uint8_t> valid;
    std::vector<int> parts;
    if (!qk_MeshParts(object, faces, valid, parts)) return false;
    const std::vector<uint32_t> selected = qk_DistinctSelectedFaces(object);
    // Works on its own copies, so faces, valid and parts remain usable in the loop below.
    const vn_InsideTest test(faces, valid, parts);
    std::vector<int> inside;
    for (uint32_t f : selected)
    {
        if (f >= faces.size() || !valid[f]) continue;
        const vn_InsideTest::Triangle& c = faces[f];
        D3DXVECTOR3 normal;
        qk_ComputeTriangleNormal(&c[0], &c[1], &c[2], &normal);
        bool all = true;
        // The face's own part is excluded, since its corners lie on that part's surface. Only 1
        // passes: a corner on another part's surface gives 0 and keeps the face, as does a single
        // corner outside.
        for (int k = 0; k < 3 && all; ++k)
            all = test.Contains(c[size_t(k)] + normal * kProbeOffset, parts[f]) == 1;
        if (all) inside.push_back(int(f));
    }
    // Deleting waits until every face has been tested, so the face numbers gathered still match
    // the mesh.
    if (!inside.empty()) object->DeleteSubObjects(&inside, &inside, VN_SEL_FACE);
    return true;
}
