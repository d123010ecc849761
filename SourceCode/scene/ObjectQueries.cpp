// ObjectQueries.cpp - geometric questions asked of one object's mesh: the nearest face along a
// ray, the faces a shape touches (with contacts), whether a point lies inside the closed mesh,
// the nearest or farthest vertex, and the object a hit on a generated part is reported as.
//
// Every face read checks its three indices against the vertex count, so faces that plug-ins or
// alterations left naming missing vertices are skipped. Per-face tests write into buffers of
// their own largest size; only the room left of the caller's maxContacts is copied out.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

#include "collision/BoxTriangle.h"
#include "collision/CapsuleAabb.h"
#include "collision/CapsuleTriangle.h"
#include "collision/Collision.h"
#include "collision/Cone.h"
#include "collision/CylinderSphereAabb.h"
#include "collision/LinearTests.h"
#include "collision/PlaneContacts.h"
#include "collision/SphereContacts.h"
#include "collision/TrianglePairs.h"
#include "foundation/Geometry.h"
#include "scene/KindTable.h"
#include "scene/ObjectQueries.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
// The most contact points one face test gives (the box test's seven, with room to spare).
constexpr int kFacePoints = 8;
// A point this close to a face counts as lying on the surface, for which ContainsPoint answers 0.
constexpr float kSurfaceDistance = 0.001f;
// A ray hit this close to a face's edge makes ContainsPoint try another direction.
constexpr float kEdgeTolerance = 0.00001f;
// Bounds both the descent through children and the climb through parents, so a loop in the links
// cannot run on without end.
constexpr int kMaxOwnerDepth = 4096;

// Holds the vertex and index locks for one query; a rebuild in progress keeps its own locks.
struct MeshLock
{
    vn_Object* o;
    // Each flag is set only for a lock this object took, and the destructor releases just those.
    bool vertices = false, indices = false;
    explicit MeshLock(vn_Object* object) : o(object)
    {
        if (o->rebuilding) return;
        vertices = !o->verticesLocked && o->LockVertices();
        indices = !o->indicesLocked && o->LockIndices();
    }
    // Looks at the object's state and not at the flags, so locks held by a rebuild or an outer
    // query count too.
    bool Ok() const { return o->verticesLocked && o->indicesLocked; }
    ~MeshLock()
    {
        if (indices) o->UnlockIndices(false);
        if (vertices) o->UnlockVertices(false);
    }
    MeshLock(const MeshLock&) = delete;
    MeshLock& operator=(const MeshLock&) = delete;
};

bool HasMeshStore(const vn_Object* o)
{
    return o->mesh || o->softwareMesh;
}

// Face positions as the queries use them: the hierarchy matrix in local-transform mode, then
// the caller's extra matrix.
struct FacePlacer
{
    D3DXMATRIX hierarchy;
    bool local;
    const D3DXMATRIX* extra;
    // The hierarchy matrix is fetched once per query and not once per face. The extra matrix is
    // kept as a pointer and must outlive the placer.
    FacePlacer(const vn_Object* o, const D3DXMATRIX* e) : local(o->IsLocalTransform()), extra(e)
    {
        o->GetHierarchyMatrix(&hierarchy);
    }
    void Place(D3DXVECTOR3* p) const
    {
        if (local) D3DXVec3TransformCoord(p, p, &hierarchy);
        if (extra) D3DXVec3TransformCoord(p, p, extra);
    }
};

// Face f's placed corners; false for a face naming a vertex outside the store.
bool ReadFace(const vn_Object* o, uint32_t f, const FacePlacer& placer, D3DXVECTOR3 c[3])
{
    uint32_t i[3];
    if (!o->GetFaceIndices(f, &i[0], &i[1], &i[2])) return false;
    for (int k = 0; k < 3; ++k)
    {
        // The index is compared with the vertex count before the position is read. On false, some
        // of c may already be filled, so callers skip the face.
        if (i[k] >= o->vertexCount || !o->GetVertexPosition(i[k], &c[k])) return false;
        placer.Place(&c[k]);
    }
    return true;
}

// The object's bounding sphere for the pre-tests.
void CollisionSphere(const vn_Object* o, D3DXVECTOR3* centre, float* radius)
{
    *centre = o->pivotOffset + (o->kind == VN_OBJ_BONE ? o->basePoint : (o->boxMin + o->boxMax) * 0.5f);
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    bool any = false;
    o->ApplyAnimatedTransforms(&m, &any);
    if (any) D3DXVec3TransformCoord(centre, centre, &m);
    *radius = o->radius;
}

// The contacts of one face test.
struct FaceContacts
{
    int count = 0;
    // Three floats per point, x, y, z, in step with depths.
    float points[kFacePoints * 3] = {};
    float depths[kFacePoints] = {};
    float normal[3] = {0, 0, 1};
    bool perPointDepth = false; // otherwise depths[0] holds the face's one depth
    bool lastFirst = false;     // the test's points are written last one first
    bool hasNormal = true;
    bool hasDepth = true;
};

// The outputs of a shape query, shared by an object and its children.
struct ContactSink
{
    // Any of the four arrays may be null and is then skipped. The caller's arrays must hold
    // maxContacts entries, three floats each for points and normals.
    int* faces;
    float* points;
    float* normals;
    float* depths;
    int maxContacts;
    int count = 0;
    // Takes one face's contacts; true when the query is complete (full, or an overlap found).
    bool Take(const FaceContacts& fc, int face, bool child)
    {
        for (int n = 0; n < fc.count; ++n)
        {
            // A limit of zero asks for overlap alone: the first contact sets the count to 1 and
            // nothing is written.
            if (maxContacts <= 0)
            {
                count = 1;
                return true;
            }
            // Three points written last one first are taken as 2, 1, 0.
            const int k = fc.lastFirst ? fc.count - 1 - n : n;
            const int at = count;
            // A child's face number would mean nothing in the queried object's mesh, so that entry
            // keeps whatever the caller had in it.
            if (faces && !child) faces[at] = face;
            if (points) std::copy(fc.points + k * 3, fc.points + k * 3 + 3, points + at * 3);
            if (normals && fc.hasNormal) std::copy(fc.normal, fc.normal + 3, normals + at * 3);
            if (depths && fc.hasDepth) depths[at] = fc.perPointDepth ? fc.depths[k] : fc.depths[0];
            if (++count >= maxContacts) return true;
        }
        return false;
    }
    bool Done() const { return maxContacts <= 0 ? count > 0 : count >= maxContacts; }
};

// Holds what differs between the shapes, so that RunShape can keep the one face loop. The
// functions capture the calling method's arguments by reference, so a query must not outlive that
// call.
struct ShapeQuery
{
    // Pre-tests against the object's sphere and animated box; false: no contact possible.
    std::function<bool(const D3DXVECTOR3& centre, float radius, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)>
        pre;
    // The face test: fills the contacts (normal given when computed).
    std::function<void(const D3DXVECTOR3 c[3], const D3DXVECTOR3& normal, FaceContacts& out)> face;
    // Front-only: the face is skipped (null: no front option).
    std::function<bool(const D3DXVECTOR3 c[3], const D3DXVECTOR3& normal)> behind;
    // When false, the object's own faces are tested even if it carries the flag that sends other
    // queries to its children.
    bool children = true;
    bool wantNormal = false;
};

// Culls by the bounding volumes, then either hands over to the children or walks the object's own
// faces, passing contacts to the shared sink until that is full.
void RunShape(vn_Object* o, const ShapeQuery& q, ContactSink& sink, const D3DXMATRIX* extra, bool frontOnly,
              bool child, int depth)
{
    // An object without a mesh store ends here, so its children are not visited either.
    if (!HasMeshStore(o) || depth > kMaxOwnerDepth) return;
    D3DXVECTOR3 centre;
    float radius;
    CollisionSphere(o, &centre, &radius);
    if (q.pre && !q.pre(centre, radius, o->GetBoundsMin(), o->GetBoundsMax())) return;
    // A flagged object is represented by its children: their faces are tested in place of its own,
    // and all of them share the one contact limit.
    if (q.children && (o->flags & VN_OF_REBUILD_REQUEST))
    {
        for (vn_Object* c : o->children)
        {
            if (!c) continue;
            RunShape(c, q, sink, extra, frontOnly, true, depth + 1);
            if (sink.Done()) return;
        }
        return;
    }
    MeshLock lock(o);
    if (!lock.Ok()) return;
    const FacePlacer placer(o, extra);
    // Normals cost work on each face, so they are computed only for the front test or when
    // contacts will be written. Shapes whose face test supplies its own normal leave wantNormal
    // false.
    const bool needNormal = frontOnly || (q.wantNormal && sink.maxContacts != 0);
    for (uint32_t f = 0; f < o->faceCount; ++f)
    {
        D3DXVECTOR3 c[3];
        if (!ReadFace(o, f, placer, c)) continue;
        D3DXVECTOR3 n(0, 0, 1);
        if (needNormal) qk_ComputeTriangleNormal(&c[0], &c[1], &c[2], &n);
        // Done before the shape's own test, so rejected faces cost no contact computation.
        if (frontOnly && q.behind && q.behind(c, n)) continue;
        FaceContacts fc;
        q.face(c, n, fc);
        if (fc.count > 0 && sink.Take(fc, int(f), child)) return;
    }
}

// Returns the number of contacts written, at most maxContacts. With a limit of zero or less it
// returns 1 for an overlap and 0 for none.
int Run(vn_Object* o, const ShapeQuery& q, int* faces, float* points, float* normals, float* depths,
        int maxContacts, const D3DXMATRIX* extra, bool frontOnly)
{
    ContactSink sink{faces, points, normals, depths, std::max(maxContacts, 0)};
    RunShape(o, q, sink, extra, frontOnly, false, 0);
    return sink.count;
}

void CopyNormal(const D3DXVECTOR3& n, FaceContacts& out)
{
    out.normal[0] = n.x;
    out.normal[1] = n.y;
    out.normal[2] = n.z;
}

// A negative signed distance puts p on the back of the face, so the face looks away from the
// shape.
bool BehindPoint(const D3DXVECTOR3& p, const D3DXVECTOR3 c[3])
{
    return qk_DistanceToTrianglePlane(&p, &c[0], &c[1], &c[2]) < 0.0;
}

} // namespace

// Tests each readable face and keeps the closest hit. On a miss the three outputs are left as they
// were.
bool vn_Object::RayPickFace(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, int* face,
                            D3DXVECTOR3* hit, D3DXVECTOR3* normal, const D3DXMATRIX* extra, bool frontOnly,
                            bool backOnly)
{
    if (!HasMeshStore(this)) return false;
    MeshLock lock(this);
    if (!lock.Ok()) return false;
    const FacePlacer placer(this, extra);
    float best = FLT_MAX;
    int bestFace = -1;
    D3DXVECTOR3 bestHit(0, 0, 0), bestNormal(0, 0, 1);
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        D3DXVECTOR3 c[3];
        if (!ReadFace(this, f, placer, c)) continue;
        D3DXVECTOR3 n(0, 0, 1);
        // The normal is worked out only when a side filter or the caller needs it.
        if (frontOnly || backOnly || normal)
        {
            qk_ComputeTriangleNormal(&c[0], &c[1], &c[2], &n);
            const double dot = qk_ClampedDot(&n, &direction);
            // A positive dot means the face looks the same way as the ray travels, so the ray
            // meets its back. A face edge-on to the ray, with dot 0, passes both filters.
            if (frontOnly && dot > 0.0) continue;
            if (backOnly && dot < 0.0) continue;
        }
        D3DXVECTOR3 p;
        float distance = 0;
        if (!IntersectRayTriangle(&origin.x, &direction.x, &c[0].x, &c[1].x, &c[2].x, &p.x, &distance))
            continue;
        // The strict comparison keeps the lower face number when two faces are equally far, as on
        // a shared edge.
        if (distance < best)
        {
            best = distance;
            bestFace = int(f);
            bestHit = p;
            bestNormal = n;
        }
    }
    if (bestFace < 0) return false;
    if (face) *face = bestFace;
    if (hit) *hit = bestHit;
    if (normal) *normal = bestNormal;
    return true;
}

int vn_Object::IntersectTriangle(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c,
                                 float* points, int maxContacts)
{
    ShapeQuery q;
    q.children = false;
    // The cheaper sphere test runs first and the box test only if it passes. Null outputs ask both
    // for a plain yes or no.
    q.pre = [&](const D3DXVECTOR3& centre, float radius, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
    {
        return IntersectSphereTriangle(&centre.x, radius, &a.x, &b.x, &c.x, nullptr, nullptr, nullptr) &&
               IntersectAabbTriangle(&lo.x, &hi.x, &a.x, &b.x, &c.x, nullptr, 0, nullptr);
    };
    q.face = [&](const D3DXVECTOR3 t[3], const D3DXVECTOR3&, FaceContacts& out)
    {
        out.count = IntersectTriangleTriangle(&t[0].x, &t[1].x, &t[2].x, &a.x, &b.x, &c.x, out.points);
        out.lastFirst = true;
        // This query reports points alone, so the sink is told to leave normals and depths out.
        out.hasNormal = out.hasDepth = false;
    };
    return Run(this, q, nullptr, points, nullptr, nullptr, maxContacts, nullptr, false);
}

namespace
{
// The point an object's sphere is centred on: a Bone's base point, any other kind's box centre,
// plus the pivot offset; moved by the animation and physics matrices when it has any.
D3DXVECTOR3 ReferencePoint(const vn_Object* o)
{
    D3DXVECTOR3 p = o->kind == VN_OBJ_BONE ? o->basePoint : (o->boxMin + o->boxMax) * 0.5f;
    p += o->pivotOffset;
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    bool any = false;
    o->ApplyAnimatedTransforms(&m, &any);
    if (any) D3DXVec3TransformCoord(&p, &p, &m);
    return p;
}
} // namespace

// Tests this object's faces one by one against the other's mesh through IntersectTriangle, which
// does its own culling and locking there. A maximum of zero or less asks just whether the two
// touch.
int vn_Object::IntersectObject(vn_Object* other, float* points, int maximum)
{
    if (!HasMeshStore(this) || !other) return 0;
    const D3DXVECTOR3 mine = ReferencePoint(this), theirs = ReferencePoint(other);
    if (!IntersectSphereSphere(&mine.x, radius, &theirs.x, other->radius, nullptr, nullptr, nullptr))
        return 0;
    if (!IntersectAabbAabb(&other->GetBoundsMin().x, &other->GetBoundsMax().x, &GetBoundsMin().x,
                           &GetBoundsMax().x))
        return 0;
    MeshLock lock(this);
    if (!lock.Ok()) return 0;
    D3DXMATRIX hierarchy;
    const bool placed = IsLocalTransform() && GetHierarchyMatrix(&hierarchy);
    const int room = std::max(maximum, 0);
    // One face may fill the whole room by itself, so the buffer is sized for all of it; at least
    // one entry keeps the pointer valid.
    std::vector<float> scratch(size_t(std::max(room, 1)) * 3);
    int copied = 0;
    for (uint32_t f = 0; f < faceCount && (maximum <= 0 || copied < room); ++f)
    {
        D3DXVECTOR3 c[3];
        if (!GetFacePositions(f, &c[0], &c[1], &c[2])) continue;
        if (placed)
            for (D3DXVECTOR3& p : c)
                D3DXVec3TransformCoord(&p, &p, &hierarchy);
        // In overlap mode the room is 0, so the inner query stops at its first touching face.
        const int n =
            other->IntersectTriangle(c[0], c[1], c[2], maximum > 0 ? scratch.data() : nullptr, room);
        if (n <= 0) continue;
        if (maximum <= 0) return 1;
        // Copies from the last point to the first and stops at the limit: with room 5, 3 already
        // copied and 4 found, points 3 and 2 are taken.
        for (int k = n - 1; k >= 0 && copied < room; --k, ++copied)
            if (points) std::copy_n(&scratch[size_t(k) * 3], 3, points + size_t(copied) * 3);
    }
    // In overlap mode a touch has already returned 1, so reaching this line means there was none.
    return maximum <= 0 ? 0 : copied;
}

namespace
{
// A segment or a line through a and b: the sphere test culls, the triangle test gives the one
// contact a face can have.
ShapeQuery LinearQuery(const D3DXVECTOR3& a, const D3DXVECTOR3& b,
                       int (*sphere)(const float*, float, const float*, const float*, float*),
                       bool (*triangle)(const float*, const float*, const float*, const float*, const float*,
                                        float*))
{
    ShapeQuery q;
    q.children = false;
    q.wantNormal = true;
    // The vectors are captured as references to the caller's own, which live until Run is done.
    // The function pointer is captured by value, because the parameter ends with this function.
    q.pre = [&a, &b, sphere](const D3DXVECTOR3& centre, float radius, const D3DXVECTOR3&, const D3DXVECTOR3&)
    { return sphere(&centre.x, radius, &a.x, &b.x, nullptr) != 0; };
    q.face = [&a, &b, triangle](const D3DXVECTOR3 t[3], const D3DXVECTOR3& n, FaceContacts& out)
    {
        // A line meets a triangle in one point at most, so the yes or no becomes a count of 1 or
        // 0.
        out.count = triangle(&a.x, &b.x, &t[0].x, &t[1].x, &t[2].x, out.points) ? 1 : 0;
        CopyNormal(n, out);
        out.hasDepth = false;
    };
    return q;
}
} // namespace

int vn_Object::IntersectSegment(const D3DXVECTOR3& a, const D3DXVECTOR3& b, int* faces, float* points,
                                float* normals, int maxContacts, const D3DXMATRIX* extra)
{
    // Segment and line queries share everything but the two test functions: a segment counts
    // between its ends, a line has none.
    const ShapeQuery q = LinearQuery(a, b, IntersectSegmentSphere, IntersectSegmentTriangle);
    return Run(this, q, faces, points, normals, nullptr, maxContacts, extra, false);
}

int vn_Object::IntersectLine(const D3DXVECTOR3& a, const D3DXVECTOR3& b, int* faces, float* points,
                             float* normals, int maxContacts, const D3DXMATRIX* extra)
{
    const ShapeQuery q = LinearQuery(a, b, IntersectLineSphere, IntersectLineTriangle);
    return Run(this, q, faces, points, normals, nullptr, maxContacts, extra, false);
}

int vn_Object::IntersectSphere(const D3DXVECTOR3& centre, float radius, int* faces, float* points,
                               float* normals, float* depths, int maxContacts, const D3DXMATRIX* extra,
                               bool frontOnly)
{
    ShapeQuery q;
    q.wantNormal = true;
    // Sphere against sphere rejects distant objects cheaply; the box then rejects long or flat
    // objects whose sphere is much larger than they are.
    q.pre = [&](const D3DXVECTOR3& c, float r, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
    {
        return IntersectSphereSphere(&centre.x, radius, &c.x, r, nullptr, nullptr, nullptr) &&
               IntersectSphereAabb(&centre.x, radius, &lo.x, &hi.x);
    };
    // Front-only is judged from the sphere's centre: a face with the centre behind its plane is
    // skipped, even if the sphere reaches through it.
    q.behind = [&](const D3DXVECTOR3 t[3], const D3DXVECTOR3&) { return BehindPoint(centre, t); };
    q.face = [&](const D3DXVECTOR3 t[3], const D3DXVECTOR3& n, FaceContacts& out)
    {
        // The depth is one value for the whole face, so the sink repeats depths[0] for each of its
        // points.
        out.count = IntersectSphereTriangle(&centre.x, radius, &t[0].x, &t[1].x, &t[2].x, out.points,
                                            out.depths, nullptr);
        CopyNormal(n, out);
    };
    return Run(this, q, faces, points, normals, depths, maxContacts, extra, frontOnly);
}

int vn_Object::IntersectCapsule(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float radius, int* faces,
                                float* points, float* normals, float* depths, int maxContacts,
                                const D3DXMATRIX* extra, bool frontOnly)
{
    const D3DXVECTOR3 middle = (a + b) * 0.5f;
    ShapeQuery q;
    q.pre = [&](const D3DXVECTOR3& c, float r, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
    {
        return IntersectCapsuleSphere(&a.x, &b.x, radius, &c.x, r, nullptr, nullptr, nullptr) &&
               IntersectCapsuleAabb(&a.x, &b.x, radius, &lo.x, &hi.x, 1);
    };
    q.behind = [&](const D3DXVECTOR3 t[3], const D3DXVECTOR3&) { return BehindPoint(middle, t); };
    q.face = [&](const D3DXVECTOR3 t[3], const D3DXVECTOR3&, FaceContacts& out)
    {
        // The test writes the contact normal itself, so wantNormal stays false and no face normal
        // is computed for it.
        out.count = IntersectCapsuleTriangle(&a.x, &b.x, radius, &t[0].x, &t[1].x, &t[2].x, out.points,
                                             out.depths, out.normal);
        out.lastFirst = true;
    };
    return Run(this, q, faces, points, normals, depths, maxContacts, extra, frontOnly);
}

int vn_Object::IntersectCylinder(const D3DXVECTOR3& base, float length, float radius, const D3DXVECTOR3& axis,
                                 int* faces, float* points, float* normals, float* depths, int maxContacts,
                                 const D3DXMATRIX* extra, bool frontOnly)
{
    // The axis has to be a unit vector for this to be the middle: base at the origin, axis z and
    // length 4 give (0, 0, 2).
    const D3DXVECTOR3 middle = base + axis * (length * 0.5f);
    ShapeQuery q;
    q.wantNormal = true;
    q.pre = [&](const D3DXVECTOR3& c, float r, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
    {
        return IntersectCylinderSphere(&base.x, length, radius, &axis.x, &c.x, r, nullptr, nullptr,
                                       nullptr) &&
               IntersectCylinderAabb(&base.x, length, radius, &axis.x, &lo.x, &hi.x, true);
    };
    q.behind = [&](const D3DXVECTOR3 t[3], const D3DXVECTOR3&) { return BehindPoint(middle, t); };
    q.face = [&](const D3DXVECTOR3 t[3], const D3DXVECTOR3& n, FaceContacts& out)
    {
        out.count = IntersectCylinderTriangle(&base.x, length, radius, &axis.x, &t[0].x, &t[1].x, &t[2].x,
                                              out.points, out.depths);
        out.lastFirst = true;
        CopyNormal(n, out);
    };
    return Run(this, q, faces, points, normals, depths, maxContacts, extra, frontOnly);
}

int vn_Object::IntersectCone(const D3DXVECTOR3& base, float height, float radius, const D3DXVECTOR3& axis,
                             int* faces, float* points, float* normals, float* depths, int maxContacts,
                             const D3DXMATRIX* extra, bool frontOnly)
{
    const D3DXVECTOR3 middle = base + axis * (height * 0.5f);
    ShapeQuery q;
    q.wantNormal = true;
    q.pre = [&](const D3DXVECTOR3& c, float r, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
    {
        // The cone is culled with the cylinder around it. That may let through an object beside
        // the tip, but it cannot lose one that the cone touches.
        return IntersectCylinderSphere(&base.x, height, radius, &axis.x, &c.x, r, nullptr, nullptr,
                                       nullptr) &&
               IntersectConeAabb(&base.x, height, radius, &axis.x, &lo.x, &hi.x, 1);
    };
    q.behind = [&](const D3DXVECTOR3 t[3], const D3DXVECTOR3&) { return BehindPoint(middle, t); };
    q.face = [&](const D3DXVECTOR3 t[3], const D3DXVECTOR3& n, FaceContacts& out)
    {
        out.count = IntersectConeTriangle(&base.x, height, radius, &axis.x, &t[0].x, &t[1].x, &t[2].x,
                                          out.points, out.depths, nullptr);
        out.lastFirst = true;
        CopyNormal(n, out);
    };
    return Run(this, q, faces, points, normals, depths, maxContacts, extra, frontOnly);
}

int vn_Object::IntersectPlane(const D3DXPLANE& plane, int* faces, float* points, float* normals,
                              float* depths, int maxContacts, const D3DXMATRIX* extra, bool frontOnly)
{
    const D3DXVECTOR3 up(plane.a, plane.b, plane.c);
    ShapeQuery q;
    q.pre = [&](const D3DXVECTOR3& c, float r, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
    {
        // The plane is a half-space: an object wholly below it touches it everywhere. The box
        // reaches it when its lowest corner along the normal lies on or below it.
        if (DistancePointPlane(&c.x, &plane.a) > r) return false;
        // For each axis this takes the bound lying lower along the normal. With normal (0, 0, 1)
        // it is the box's floor, and if that is above the plane the whole box is.
        const D3DXVECTOR3 lowest(plane.a > 0 ? lo.x : hi.x, plane.b > 0 ? lo.y : hi.y,
                                 plane.c > 0 ? lo.z : hi.z);
        return DistancePointPlane(&lowest.x, &plane.a) <= 0.0f;
    };
    // Uses the face normal, which RunShape computes whenever frontOnly is set. Faces looking the
    // way the plane does are skipped.
    q.behind = [&](const D3DXVECTOR3[3], const D3DXVECTOR3& n) { return D3DXVec3Dot(&n, &up) > 0.0f; };
    q.face = [&](const D3DXVECTOR3 t[3], const D3DXVECTOR3&, FaceContacts& out)
    {
        out.count = IntersectTrianglePlane(&plane.a, &t[0].x, &t[1].x, &t[2].x, out.points, out.depths);
        // Each point lies at its own depth below the plane, so the depths are taken one by one.
        out.perPointDepth = true;
        // The contact normal is the plane's own, reversed, and so is the same for each face.
        CopyNormal(-up, out);
    };
    return Run(this, q, faces, points, normals, depths, maxContacts, extra, frontOnly);
}

int vn_Object::IntersectBox(const D3DXVECTOR3& base, const D3DXVECTOR3& xAxis, const D3DXVECTOR3& yAxis,
                            const D3DXVECTOR3& size, int* faces, float* points, float* normals, float* depths,
                            int maxContacts, const D3DXMATRIX* extra, bool frontOnly)
{
    D3DXVECTOR3 front = base;
    // Moves the reference point for front-only from the base by the box's third size, so faces are
    // judged from there and not from the middle.
    qk_OffsetAlongFaceNormal(&base, &xAxis, &yAxis, size.z, &front);
    ShapeQuery q;
    // Uses the bounding sphere alone; the object's box is not consulted for a turned box.
    q.pre = [&](const D3DXVECTOR3& c, float r, const D3DXVECTOR3&, const D3DXVECTOR3&) {
        return IntersectBoxSphere(&base.x, &xAxis.x, &yAxis.x, &size.x, &c.x, r, nullptr, nullptr, nullptr) !=
               0;
    };
    q.behind = [&](const D3DXVECTOR3 t[3], const D3DXVECTOR3&) { return BehindPoint(front, t); };
    q.face = [&](const D3DXVECTOR3 t[3], const D3DXVECTOR3&, FaceContacts& out)
    {
        float depth = 0;
        out.count = IntersectBoxTriangle(&base.x, &xAxis.x, &yAxis.x, &size.x, &t[0].x, &t[1].x, &t[2].x,
                                         out.points, &depth, out.normal);
        for (int k = 0; k < out.count; ++k)
            out.depths[k] = depth;
    };
    return Run(this, q, faces, points, normals, depths, maxContacts, extra, frontOnly);
}

int vn_Object::IntersectAlignedBox(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, int* faces, float* points,
                                   float* normals, float* depths, int maxContacts, const D3DXMATRIX* extra,
                                   bool frontOnly)
{
    // Faces are judged from the box's middle. No pre-test is set for this shape, so RunShape goes
    // straight to the children or the faces.
    const D3DXVECTOR3 middle = (lo + hi) * 0.5f;
    ShapeQuery q;
    q.wantNormal = true;
    q.behind = [&](const D3DXVECTOR3 t[3], const D3DXVECTOR3&) { return BehindPoint(middle, t); };
    const bool overlapOnly = maxContacts <= 0;
    q.face = [&](const D3DXVECTOR3 t[3], const D3DXVECTOR3& n, FaceContacts& out)
    {
        // The face test's own limit: its buffer (the overlap test needs none).
        if (overlapOnly)
            out.count = IntersectAabbTriangle(&lo.x, &hi.x, &t[0].x, &t[1].x, &t[2].x, nullptr, 0, nullptr);
        else
            out.count = IntersectAabbTriangle(&lo.x, &hi.x, &t[0].x, &t[1].x, &t[2].x, out.points,
                                              kFacePoints, out.depths);
        out.perPointDepth = true;
        // Reversed, so the contact normal points against the face's own, unlike in the sphere,
        // cylinder and cone queries.
        CopyNormal(-n, out);
    };
    return Run(this, q, faces, points, normals, depths, maxContacts, extra, frontOnly);
}

// Casts a ray and counts the crossings: an odd number means inside (1), an even number outside
// (-1). The result is 0 for a point on the surface or outside the bounding box, and when the mesh
// is missing or cannot be locked.
int vn_Object::ContainsPoint(const D3DXVECTOR3& point, const D3DXMATRIX* extra)
{
    if (!HasMeshStore(this)) return 0;
    const D3DXVECTOR3& lo = GetBoundsMin();
    const D3DXVECTOR3& hi = GetBoundsMax();
    if (!PointInAabb(&point.x, &lo.x, &hi.x)) return 0;
    MeshLock lock(this);
    if (!lock.Ok()) return 0;
    const FacePlacer placer(this, extra);
    // Tried in turn until one ray meets no face near an edge. One clear ray settles the answer and
    // the rest are not cast.
    static const D3DXVECTOR3 kDirections[5] = {{0, 2, 1}, {2, -2, 1}, {0, 1, 3}, {3, 2, -1}, {0, -2, 1}};
    std::vector<D3DXVECTOR3> hits;
    for (const D3DXVECTOR3& direction : kDirections)
    {
        hits.clear();
        bool ambiguous = false;
        for (uint32_t f = 0; f < faceCount && !ambiguous; ++f)
        {
            D3DXVECTOR3 c[3];
            if (!ReadFace(this, f, placer, c)) continue;
            D3DXVECTOR3 p;
            float distance = 0;
            if (!IntersectRayTriangle(&point.x, &direction.x, &c[0].x, &c[1].x, &c[2].x, &p.x, &distance))
                continue;
            // Distances are in direction lengths; the surface test is in world units.
            if (distance * D3DXVec3Length(&direction) <= kSurfaceDistance) return 0;
            // A hit on an edge may be counted for one neighbouring face, for both or for neither,
            // which would upset the parity, so the whole direction is dropped.
            for (int e = 0; e < 3 && !ambiguous; ++e)
            {
                float d = 0;
                if (qk_ClosestPointOnLine(&c[e], &c[(e + 1) % 3], &p, &d, nullptr) == 1 &&
                    d <= kEdgeTolerance)
                    ambiguous = true;
            }
            if (ambiguous) break;
            // Faces lying on top of each other give the same point twice; counted twice, one
            // crossing would look like two.
            const bool known =
                std::any_of(hits.begin(), hits.end(),
                            [&](const D3DXVECTOR3& h) { return qk_Vec3NearlyEqual(&h, &p, 0.00001); });
            if (!known) hits.push_back(p);
        }
        if (ambiguous)
        {
            // If all five directions are ambiguous the list ends empty, and the parity below then
            // gives -1.
            hits.clear();
            continue;
        }
        break;
    }
    // One or three crossings give 1; none or two give -1.
    return hits.size() % 2 == 1 ? 1 : -1;
}

// Compares the vertices as stored, without the hierarchy matrix. When no vertex can be read,
// chosen stays at the origin and the result is the point's distance from there.
float vn_Object::FindVertexDistance(const D3DXVECTOR3& point, bool nearest)
{
    MeshLock lock(this);
    D3DXVECTOR3 chosen(0, 0, 0);
    // Checks the vertex lock alone, since the indices play no part here.
    if (verticesLocked)
    {
        float best = nearest ? FLT_MAX : 0.0f;
        for (uint32_t i = 0; i < vertexCount; ++i)
        {
            D3DXVECTOR3 p;
            if (!GetVertexPosition(i, &p)) continue;
            const D3DXVECTOR3 d = p - point;
            // Squared lengths order the vertices just as lengths do, so the root is taken once, at
            // the end.
            const float squared = D3DXVec3LengthSq(&d);
            if (nearest ? squared < best : squared > best)
            {
                best = squared;
                chosen = p;
            }
        }
    }
    const D3DXVECTOR3 d = chosen - point;
    return D3DXVec3Length(&d);
}

// The chain runs from the topmost parent to the picked object, which comes last. The answer is one
// of its entries, and null only for a missing or empty chain.
vn_Object* qk_FindPickOwner(vn_Object* const* chain, size_t count)
{
    if (!chain || count == 0) return nullptr;
    // The nearest Reference above the object (or the object itself) starts the answer.
    size_t at = count - 1;
    // Counts down with an unsigned index: the test reads i before lowering it, so the loop ends
    // after entry 0 without wrapping round.
    for (size_t i = count; i-- > 0;)
        if (chain[i]->kind == VN_OBJ_REFERENCE)
        {
            at = i;
            break;
        }
    vn_Object* object = chain[count - 1];
    const bool running = qk_ScenePlayer().PlayState() == VN_PLAY_RUNNING;
    // Each pass moves the answer up one link or stops. For Reference A, a placement, Reference B
    // and a mesh, the start is B; the placement is accepted because A stands above it, then A
    // itself, so A is the result.
    while (at > 0)
    {
        vn_Object* q = chain[at - 1];
        vn_Object* answer = chain[at];
        const vn_Object* grand = at >= 2 ? chain[at - 2] : nullptr;
        // Such a group takes over the pick only while the scene is not playing, and sceneOption5
        // switches that off. During play it has to qualify through the tests below like any other
        // group.
        if (q->kind == VN_OBJ_GROUP && (q->flags & VN_OF_TANGENT_FRAME) && !running)
        {
            if (object->scene && object->scene->sceneOption5) break;
            --at;
        }
        else if (q->kind == VN_OBJ_REFERENCE ||
                 ((qk_KindHas(q->kind, VN_KT_PLACEMENT) || q->kind == VN_OBJ_GROUP) && grand &&
                  grand->kind == VN_OBJ_REFERENCE))
            --at;
        else if (qk_KindHas(q->kind, VN_KT_PLACEMENT) && answer->kind == VN_OBJ_REFERENCE)
            --at;
        else
            break;
    }
    return chain[at];
}

vn_Object* vn_Object::FindPickOwner()
{
    std::vector<vn_Object*> chain;
    // The length limit ends the climb even if the parent links form a loop.
    for (vn_Object* o = this; o && chain.size() < size_t(kMaxOwnerDepth); o = o->parent)
        chain.push_back(o);
    // Collected from the object upwards, but qk_FindPickOwner expects the topmost parent first.
    std::reverse(chain.begin(), chain.end());
    return qk_FindPickOwner(chain.data(), chain.size());
}
