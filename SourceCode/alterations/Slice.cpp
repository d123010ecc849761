// Slice.cpp - Slice: the chosen faces cut by a plane into two or three triangles, one side
// optionally deleted, and the opening closed by caps built from the cut edges.
//
// Each face is classified once; the plan gives the final counts, so the storage is made once and
// the writer follows the same decisions.
#include "alterations/Slice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "alterations/CapOutline.h"
#include "alterations/IndexVisit.h"
#include "alterations/MeshHelpers.h"
#include "alterations/PointIndex.h"
#include "alterations/Selection.h"
#include "collision/Collision.h"
#include "collision/LinearTests.h"
#include "foundation/Geometry.h"
#include "scene/SceneMgr.h"

namespace
{
constexpr float kOnPlane = 0.00001f; // a corner this close to the plane lies on it
constexpr double kSamePoint = 0.00001;
constexpr float kDegrees = 0.017453292522222223f;
constexpr float kFullTurn = 6.2831855f;
// Positions below this size keep every split point and box extent the cut makes finite.
constexpr float kFiniteBound = 1e30f;

enum Delete : int
{
    kDeleteNone = 0,
    kDeleteGreater = 1,
    kDeleteLess = 2,
};

struct Segment
{
    D3DXVECTOR3 a, b;
    bool taken = false;
};

// What one face becomes.
enum class Cut : uint8_t
{
    kNone,     // kept or deleted whole
    kCorner,   // a corner on the plane and the opposite edge crossed: two pieces
    kTwoEdges, // two edges crossed: three pieces
};

struct FacePlan
{
    uint32_t face = 0;
    uint32_t c[3] = {};
    Cut cut = Cut::kNone;
    bool deleted = false; // kNone only
    int corner = 0;       // kCorner: the corner on the plane
    int edges[2] = {};    // the crossed edges in edge order (kCorner: edges[0] only)
    D3DXVECTOR3 x[2];     // the crossings
    uint32_t vertex = 0;  // the first split vertex
    uint8_t removed = 0;  // bit n: piece n lies on the deleted side
};

// The pieces of a cut face (U: its first split vertex); piece 0 takes the face's own place, the
// others are added after the old faces.
struct Pieces
{
    int count = 0;
    uint32_t corners[3][3] = {};
};

Pieces PiecesOf(const FacePlan& plan)
{
    const uint32_t* c = plan.c;
    const uint32_t U = plan.vertex;
    Pieces p;
    auto add = [&](uint32_t a, uint32_t b, uint32_t cc)
    {
        uint32_t* out = p.corners[p.count++];
        out[0] = a, out[1] = b, out[2] = cc;
    };
    if (plan.cut == Cut::kCorner)
    {
        const int k0 = plan.corner, k1 = (k0 + 1) % 3, k2 = (k0 + 2) % 3;
        add(c[k0], c[k1], U);
        add(c[k0], U, c[k2]);
    }
    else if (plan.edges[0] == 1) // edges 1 and 2
    {
        add(c[0], c[1], U);
        add(U, c[2], U + 1);
        add(U, U + 1, c[0]);
    }
    else if (plan.edges[1] == 1) // edges 0 and 1
    {
        add(c[0], U, c[2]);
        add(U, c[1], U + 1);
        add(U, U + 1, c[2]);
    }
    else // edges 0 and 2
    {
        add(c[0], U, U + 1);
        add(U + 1, U, c[1]);
        add(c[1], c[2], U + 1);
    }
    return p;
}

class Plane
{
public:
    D3DXPLANE p;
    D3DXVECTOR3 n;
    float Distance(const D3DXVECTOR3& q) const { return DistancePointPlane(&q.x, &p.a); }
    // The segment a-b meets the plane (da, db: the ends' distances): the segment test with the
    // sides already known, so the line is only intersected where the ends do not share a side.
    bool Crossing(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float da, float db, D3DXVECTOR3* x) const
    {
        if ((da > 0 && db > 0) || (da < 0 && db < 0)) return false;
        return IntersectLinePlane(&a.x, &b.x, &p.a, &x->x);
    }
};

// The pieces of a face a deletion removes: the centroid above (Greater) or below (Less) the plane.
bool Removed(const Plane& plane, int mode, const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c)
{
    const float d = plane.Distance((a + b + c) * 0.33333334f);
    return (mode == kDeleteGreater && d > 0.0f) || (mode == kDeleteLess && d < 0.0f);
}

// Corners at these distances lie wholly on one side, off the plane: of the rules below only the
// last applies (the face is kept or deleted whole).
bool OffPlane(const float d[3])
{
    return (d[0] > kOnPlane && d[1] > kOnPlane && d[2] > kOnPlane) ||
           (d[0] < -kOnPlane && d[1] < -kOnPlane && d[2] < -kOnPlane);
}

// d holds the corners' distances from the plane.
FacePlan Classify(const Plane& plane, int mode, bool cap, uint32_t face, const uint32_t c[3],
                  const D3DXVECTOR3 P[3], const float d[3], std::vector<Segment>& segments)
{
    FacePlan f;
    f.face = face;
    std::copy(c, c + 3, f.c);
    bool on[3];
    for (int k = 0; k < 3; ++k)
        on[k] = std::fabs(d[k]) <= kOnPlane;
    const bool kept = !Removed(plane, mode, P[0], P[1], P[2]);
    if (OffPlane(d))
    {
        f.deleted = !kept;
        return f;
    }
    // 1. In the plane.
    if (on[0] && on[1] && on[2])
    {
        f.deleted = mode != kDeleteNone;
        return f;
    }
    // 2. An edge in the plane.
    static constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pair : kPairs)
        if (on[pair[0]] && on[pair[1]])
        {
            if (cap && kept) segments.push_back({P[pair[0]], P[pair[1]]});
            f.deleted = !kept;
            return f;
        }
    // 3. Touching at one corner only.
    for (int k = 0; k < 3; ++k)
    {
        const float s1 = d[(k + 1) % 3], s2 = d[(k + 2) % 3];
        if (on[k] && !on[(k + 1) % 3] && !on[(k + 2) % 3] && ((s1 > 0 && s2 > 0) || (s1 < 0 && s2 < 0)))
        {
            f.deleted = !kept;
            return f;
        }
    }
    D3DXVECTOR3 x[3];
    bool crossed[3];
    for (int e = 0; e < 3; ++e)
        crossed[e] = plane.Crossing(P[e], P[(e + 1) % 3], d[e], d[(e + 1) % 3], &x[e]);
    // 4 to 6. A corner on the plane and the opposite edge crossed.
    for (int k = 0; k < 3; ++k)
    {
        const int opposite = (k + 1) % 3;
        if (on[k] && crossed[opposite])
        {
            f.cut = Cut::kCorner;
            f.corner = k;
            f.edges[0] = opposite;
            f.x[0] = x[opposite];
            if (cap) segments.push_back({P[k], x[opposite]});
            return f;
        }
    }
    // 7. Two edges crossed.
    if (int(crossed[0]) + int(crossed[1]) + int(crossed[2]) == 2)
    {
        f.cut = Cut::kTwoEdges;
        int n = 0;
        for (int e = 0; e < 3; ++e)
            if (crossed[e])
            {
                f.edges[n] = e;
                f.x[n++] = x[e];
            }
        if (cap) segments.push_back({f.x[0], f.x[1]});
        return f;
    }
    // 8. Otherwise.
    f.deleted = !kept;
    return f;
}

// The cap polygons of the cut segments, chained end to end (collinear points merged).
std::vector<vn_CapOutline> BuildCaps(std::vector<Segment>& segments, uint64_t* vertices, uint64_t* faces)
{
    std::vector<vn_CapOutline> caps;
    for (Segment& s : segments)
        if (qk_Vec3NearlyEqual(&s.a, &s.b, kSamePoint)) s.taken = true;
    vn_PointIndex ends(kSamePoint);
    for (size_t i = 0; i < segments.size(); ++i)
    {
        ends.Add(segments[i].a, int(i));
        ends.Add(segments[i].b, int(i));
    }
    for (size_t first = 0; first < segments.size(); ++first)
    {
        if (segments[first].taken) continue;
        segments[first].taken = true;
        std::vector<D3DXVECTOR3> points = {segments[first].b, segments[first].a};
        D3DXVECTOR3 current = segments[first].a;
        for (;;)
        {
            const int next =
                ends.First(current,
                           [&](int id)
                           {
                               const Segment& g = segments[size_t(id)];
                               return !g.taken && (qk_Vec3NearlyEqual(&g.a, &current, kSamePoint) ||
                                                   qk_Vec3NearlyEqual(&g.b, &current, kSamePoint));
                           });
            if (next < 0) break;
            Segment& g = segments[size_t(next)];
            const bool start = qk_Vec3NearlyEqual(&g.a, &current, kSamePoint);
            const D3DXVECTOR3 point = start ? g.b : g.a;
            float distance = 0.0f;
            if (points.size() >= 2 &&
                qk_ClosestPointOnLine(&points[points.size() - 2], &points.back(), &point, &distance,
                                      nullptr) >= 0 &&
                distance <= kOnPlane)
                points.pop_back();
            points.push_back(point);
            g.taken = true;
            current = point;
        }
        vn_CapOutline outline;
        if (qk_BuildCapOutline(points, outline))
        {
            *vertices += outline.indexCount;
            *faces += outline.triangleCount;
            caps.push_back(std::move(outline));
        }
    }
    return caps;
}

// The old vertices (and with indices, the indices) into the new storage at the same places: the
// vertex bytes as one block (both stores hold the same layout), the indices through the writer's
// checks.
void CopyStorage(vn_Object& from, vn_Object& to, vn_MeshWriter& writer, bool indices)
{
    const size_t stride = size_t(std::max(from.stride, 0));
    if (stride > 0 && from.vertexBase && to.vertexBase && size_t(to.stride) == stride)
    {
        const uint64_t held = std::min<uint64_t>(
            from.vertexCount, std::min(from.lockedVertexBytes / stride, to.lockedVertexBytes / stride));
        std::memcpy(to.vertexBase, from.vertexBase, size_t(held) * stride);
    }
    if (indices) qk_VisitIndices(from, [&](uint32_t n, uint32_t i) { writer.Index(n, i); });
}

struct Interpolator
{
    vn_Object* object;
    vn_StorageReplacement& replacement;
    vn_MeshWriter& writer;
    int sets[8] = {};
    int setCount = 0;
    bool normals = false;

    // Vertex `to`: a split of the edge a-b at x.
    void Write(uint32_t to, uint32_t a, uint32_t b, const D3DXVECTOR3& x)
    {
        vn_Object& out = replacement.New();
        replacement.CopyVertex(a, to);
        D3DXVECTOR3 pa(0, 0, 0), pb(0, 0, 0);
        object->GetVertexPosition(a, &pa);
        object->GetVertexPosition(b, &pb);
        const double length = qk_Distance3D(&pa, &pb);
        const float t = length > 0.0 ? float(qk_Distance3D(&x, &pa) / length) : 0.0f;
        writer.Position(to, x);
        if (normals)
        {
            D3DXVECTOR3 na(0, 0, 0), nb(0, 0, 0);
            object->GetVertexNormal(a, &na);
            object->GetVertexNormal(b, &nb);
            writer.Normal(to, na + (nb - na) * t);
        }
        for (int i = 0; i < setCount; ++i)
        {
            float ua = 0, va = 0, ub = 0, vb = 0;
            object->GetVertexTexCoord(sets[i], a, &ua, &va);
            object->GetVertexTexCoord(sets[i], b, &ub, &vb);
            const float u = ua + (ub - ua) * t, v = va + (vb - va) * t;
            out.SetVertexTexCoord(sets[i], to, &u, &v);
        }
        writer.Diffuse(to, out.diffuseColour);
        writer.Specular(to, out.specularColour);
    }
};

struct SliceOptions
{
    float angle[3] = {};
    float location = 0.0f;
    int mode = kDeleteGreater;
    bool cap = false, twoSidedCap = false, flipCap = false;
};

// The values of a Slice; false when it is off.
bool ReadSlice(vn_ParamList& params, SliceOptions& o)
{
    if (!params.ReadNextBool()) return false;
    for (float& a : o.angle)
    {
        a = params.ReadNextFloat() * kDegrees;
        if (a == kFullTurn) a = 0.0f;
    }
    o.location = params.ReadNextFloat();
    o.mode = params.ReadNextInt();
    if (o.mode < kDeleteNone || o.mode > kDeleteLess) o.mode = kDeleteGreater;
    o.cap = params.ReadNextBool(), o.twoSidedCap = params.ReadNextBool(), o.flipCap = params.ReadNextBool();
    return true;
}

// The cutting plane: up turned by the angles, through the pivot moved by the centre, moved along
// its normal by the location.
Plane CuttingPlane(vn_Object* object, const vn_Alteration* alteration, const SliceOptions& o)
{
    D3DXVECTOR3 base;
    object->GetPivotPoint(&base, 6, false);
    base += alteration->centre;
    D3DXMATRIX turn, aboutZ;
    const D3DXVECTOR3 angles(o.angle[0], o.angle[1], 0.0f), origin(0, 0, 0), up(0, 0, 1);
    qk_BuildRotationAboutPoint(&turn, &angles, &origin, nullptr);
    D3DXMatrixRotationZ(&aboutZ, o.angle[2]);
    D3DXMatrixMultiply(&turn, &turn, &aboutZ);
    Plane plane;
    D3DXVec3TransformNormal(&plane.n, &up, &turn);
    D3DXVec3Normalize(&plane.n, &plane.n);
    const D3DXVECTOR3 point = base + plane.n * o.location;
    D3DXPlaneFromPointNormal(&plane.p, &point, &plane.n);
    return plane;
}

// Every chosen face classified once: only the cut faces keep a record, the faces deleted whole
// their number; the counts the storage needs.
struct SlicePlan
{
    std::vector<Segment> segments;
    std::vector<FacePlan> cuts;
    std::vector<uint32_t> deleted;
    uint64_t splitVertices = 0, splitFaces = 0, removedPieces = 0, removedSlots = 0;
    // Whether the deleted faces can be left out here rather than written empty for the area pass
    // to remove: only when that pass surely removes them, i.e. its bounds stay finite.
    bool compact = false;
};

SlicePlan PlanCuts(vn_Object* object, const Plane& plane, int mode, bool cap)
{
    const uint32_t V = object->vertexCount, N = object->faceCount;
    SlicePlan plan;
    // Each vertex's position and distance from the plane, read once for all its faces.
    std::vector<D3DXVECTOR3> points(V, D3DXVECTOR3(0, 0, 0));
    std::vector<float> distances(V);
    for (uint32_t v = 0; v < V; ++v)
    {
        object->GetVertexPosition(v, &points[v]);
        distances[v] = plane.Distance(points[v]);
    }
    plan.compact = mode != kDeleteNone;
    for (uint32_t v = 0; v < V && plan.compact; ++v)
        for (int a = 0; a < 3; ++a)
            plan.compact = plan.compact && std::fabs((&points[v].x)[a]) < kFiniteBound;
    for (uint32_t f : qk_DistinctSelectedFaces(object))
    {
        uint32_t c[3];
        if (f >= N || !object->GetFaceIndices(f, &c[0], &c[1], &c[2]) || c[0] >= V || c[1] >= V || c[2] >= V)
            continue;
        const D3DXVECTOR3 P[3] = {points[c[0]], points[c[1]], points[c[2]]};
        const float d[3] = {distances[c[0]], distances[c[1]], distances[c[2]]};
        if (OffPlane(d))
        {
            if (Removed(plane, mode, P[0], P[1], P[2])) plan.deleted.push_back(f);
            continue;
        }
        const FacePlan face = Classify(plane, mode, cap, f, c, P, d, plan.segments);
        if (face.cut == Cut::kNone)
        {
            if (face.deleted) plan.deleted.push_back(f);
            continue;
        }
        plan.cuts.push_back(face);
        FacePlan& added = plan.cuts.back();
        added.vertex = uint32_t(V + plan.splitVertices);
        plan.splitVertices += face.cut == Cut::kCorner ? 1 : 2;
        plan.splitFaces += face.cut == Cut::kCorner ? 1 : 2;
        // The pieces' sides, from the positions the writer gives them.
        const Pieces pieces = PiecesOf(added);
        auto at = [&](uint32_t v) { return v < V ? points[v] : added.x[v - added.vertex]; };
        for (int n = 0; n < pieces.count; ++n)
        {
            const uint32_t* q = pieces.corners[n];
            if (!Removed(plane, mode, at(q[0]), at(q[1]), at(q[2]))) continue;
            added.removed |= uint8_t(1u << n);
            ++(n == 0 ? plan.removedSlots : plan.removedPieces);
        }
    }
    return plan;
}

// The old faces' attributes (0 past what the storage holds), copied in place when not compacting.
std::vector<uint32_t> CopyAttributes(vn_Object* object, vn_Object& out, bool compact)
{
    const uint32_t N = object->faceCount;
    std::vector<uint32_t> attributes(N, 0);
    const bool wasLocked = object->attributesLocked != 0;
    if (object->LockFaceAttributes())
    {
        const uint32_t held = std::min(N, object->lockedAttributeBytes / 4);
        if (object->faceAttributes) std::copy_n(object->faceAttributes, held, attributes.begin());
        if (!wasLocked) object->UnlockFaceAttributes();
    }
    if (!compact && out.attributesLocked && out.faceAttributes)
        std::copy_n(attributes.begin(), std::min(N, std::min(out.faceCount, out.lockedAttributeBytes / 4)),
                    out.faceAttributes);
    return attributes;
}

// A face of the result: a removed piece is written empty for the area pass.
inline void PutShape(vn_MeshWriter& writer, uint32_t f, const uint32_t* q, bool removed)
{
    if (removed)
        writer.Face(f, 0, 0, 0);
    else
        writer.Face(f, q[0], q[1], q[2]);
}

// A face of the result with its material.
inline void PutFace(vn_MeshWriter& writer, vn_Object& out, uint32_t f, const uint32_t* q, bool removed,
                    uint32_t attribute)
{
    PutShape(writer, f, q, removed);
    out.SetFaceAttribute(f, attribute);
}

// The faces without compacting: the deleted ones written empty in their places, a cut face's own
// piece in its place, its other pieces after the old faces (removed ones written empty for the
// area pass). The next face.
uint32_t WritePiecesInPlace(const vn_Object* object, vn_Object& out, vn_MeshWriter& writer,
                            const SlicePlan& plan, const std::vector<uint32_t>& attributes)
{
    for (uint32_t f : plan.deleted)
        writer.Face(f, 0, 0, 0);
    uint32_t face = object->faceCount;
    for (const FacePlan& cut : plan.cuts)
    {
        const Pieces pieces = PiecesOf(cut);
        const uint32_t attribute = attributes[cut.face];
        PutShape(writer, cut.face, pieces.corners[0], cut.removed & 1u);
        for (int n = 1; n < pieces.count; ++n)
            PutFace(writer, out, face++, pieces.corners[n], (cut.removed >> n) & 1u, attribute);
    }
    return face;
}

// The faces compacted: the old ones in order, less the deleted ones, a cut face's own piece in
// its place, then the kept added pieces. The next face.
uint32_t WritePiecesCompacted(const vn_Object* object, vn_Object& out, vn_MeshWriter& writer,
                              const SlicePlan& plan, const std::vector<uint32_t>& attributes)
{
    const uint32_t N = object->faceCount;
    const std::vector<FacePlan>& cuts = plan.cuts;
    std::vector<int32_t> cutOf(N, -1);
    for (size_t i = 0; i < cuts.size(); ++i)
        cutOf[cuts[i].face] = int32_t(i);
    for (uint32_t f : plan.deleted)
        cutOf[f] = -2;
    uint32_t face = 0;
    for (uint32_t f = 0; f < N; ++f)
    {
        const int32_t i = cutOf[f];
        if (i == -2) continue;
        if (i >= 0)
        {
            const FacePlan& cut = cuts[size_t(i)];
            if (cut.removed & 1u) continue;
            PutFace(writer, out, face++, PiecesOf(cut).corners[0], false, attributes[f]);
            continue;
        }
        uint32_t q[3];
        for (int k = 0; k < 3; ++k)
        {
            q[k] = 0;
            object->ReadIndex(3 * f + uint32_t(k), &q[k]);
        }
        PutFace(writer, out, face++, q, false, attributes[f]);
    }
    for (const FacePlan& cut : cuts)
    {
        const Pieces pieces = PiecesOf(cut);
        for (int n = 1; n < pieces.count; ++n)
            if (!((cut.removed >> n) & 1u))
                PutFace(writer, out, face++, pieces.corners[n], false, attributes[cut.face]);
    }
    return face;
}

// The caps from vertex and face on, each turned to face away from the kept side (or towards it
// with flip); with two sides, a reversed copy of them all after them.
void WriteCaps(vn_Object& out, vn_MeshWriter& writer, std::vector<vn_CapOutline>& caps, const Plane& plane,
               const SliceOptions& o, bool normals, uint32_t vertex, uint32_t face)
{
    const uint32_t firstCapVertex = vertex, firstCapFace = face;
    for (vn_CapOutline& outline : caps)
    {
        const uint32_t v0 = vertex, f0 = face, count = outline.indexCount, faces = outline.triangleCount;
        qk_TriangulateCap(&out, face, vertex, outline, nullptr, nullptr, false, 0);
        vertex += count;
        face += faces;
        if (!normals || count == 0) continue;
        D3DXVECTOR3 first(0, 0, 0);
        out.GetVertexNormal(v0, &first);
        const float along = D3DXVec3Dot(&first, &plane.n);
        const bool facing = o.mode == kDeleteGreater ? along < 0.0f
                            : o.mode == kDeleteLess  ? along > 0.0f
                                                     : false;
        if (facing == o.flipCap) continue;
        for (uint32_t f = f0; f < face; ++f)
        {
            uint32_t a, b, cc;
            if (out.GetFaceIndices(f, &a, &b, &cc)) writer.Face(f, b, a, cc);
        }
        for (uint32_t v = v0; v < vertex; ++v)
        {
            D3DXVECTOR3 n(0, 0, 0);
            out.GetVertexNormal(v, &n);
            writer.Normal(v, -n);
        }
    }
    if (!o.twoSidedCap) return;
    const uint32_t shift = vertex - firstCapVertex;
    for (uint32_t v = firstCapVertex; v < vertex; ++v)
    {
        const uint32_t to = v + shift;
        // Whole vertex bytes within the new storage.
        const size_t stride = size_t(out.stride);
        if (out.vertexBase && (uint64_t(to) + 1) * stride <= out.lockedVertexBytes)
            std::copy_n(out.vertexBase + size_t(v) * stride, stride, out.vertexBase + size_t(to) * stride);
        D3DXVECTOR3 n(0, 0, 0);
        if (out.GetVertexNormal(to, &n)) writer.Normal(to, -n);
    }
    const uint32_t faceShift = face - firstCapFace;
    for (uint32_t f = firstCapFace; f < face; ++f)
    {
        uint32_t a, b, cc;
        if (!out.GetFaceIndices(f, &a, &b, &cc)) continue;
        writer.Face(f + faceShift, b + shift, a + shift, cc + shift);
        out.SetFaceAttribute(f + faceShift, out.GetFaceAttribute(f));
    }
}
} // namespace

bool qk_AlterSlice(vn_Object* object, vn_Alteration* alteration)
{
    SliceOptions o;
    if (!ReadSlice(alteration->params, o)) return false;
    if (!object->mesh && !object->softwareMesh) return false;
    const Plane plane = CuttingPlane(object, alteration, o);
    if (!object->LockVertices() || !object->LockIndices()) return false;
    const uint32_t V = object->vertexCount, N = object->faceCount;
    SlicePlan plan = PlanCuts(object, plane, o.mode, o.cap);
    uint64_t capVertices = 0, capFaces = 0;
    std::vector<vn_CapOutline> caps;
    if (o.cap && !plan.segments.empty()) caps = BuildCaps(plan.segments, &capVertices, &capFaces);
    const uint64_t k = o.twoSidedCap ? 2 : 1;

    // The faces that stay: the old ones less the deleted and the cut ones whose own piece goes,
    // then the kept added pieces and the caps.
    const uint64_t keptFaces =
        uint64_t(N) - plan.deleted.size() - plan.removedSlots + plan.splitFaces - plan.removedPieces;
    if (keptFaces == 0) plan.compact = false; // an empty mesh is the area pass's to release
    vn_StorageReplacement replacement(object);
    if (!replacement.Allocate(V + plan.splitVertices + k * capVertices,
                              (plan.compact ? keptFaces : N + plan.splitFaces) + k * capFaces))
        return false;
    vn_Object& out = replacement.New();
    vn_MeshWriter writer(&out);
    CopyStorage(*object, out, writer, !plan.compact);
    const std::vector<uint32_t> attributes = CopyAttributes(object, out, plan.compact);

    Interpolator split{object, replacement, writer};
    split.normals = object->normalOffset >= 0;
    for (int s = 0; s < 8; ++s)
        if (object->texOffset[s] >= 0) split.sets[split.setCount++] = s;
    for (const FacePlan& cut : plan.cuts)
        for (int n = 0; n < (cut.cut == Cut::kCorner ? 1 : 2); ++n)
        {
            const int e = cut.cut == Cut::kCorner ? (cut.corner + 1) % 3 : cut.edges[n];
            split.Write(cut.vertex + uint32_t(n), cut.c[e], cut.c[(e + 1) % 3], cut.x[n]);
        }
    const uint32_t face = plan.compact ? WritePiecesCompacted(object, out, writer, plan, attributes)
                                       : WritePiecesInPlace(object, out, writer, plan, attributes);
    if (capFaces > 0)
        WriteCaps(out, writer, caps, plane, o, split.normals, uint32_t(V + plan.splitVertices), face);
    replacement.Commit();
    if (o.mode != kDeleteNone) qk_DeleteFacesByArea(object, 0.0f, 0.00001f, 0.0f, 0, true);
    object->SetOwnSelection(std::make_unique<std::vector<int>>());
    return true;
}
