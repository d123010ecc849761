// Colliders.cpp - the collider of every pair of collision shapes, on the pair tests of the
// collision subsystem, and the table that names them (rows: the first shape, columns: the second).
//
// Contacts follow ODE: the normal points from the contact's second geometry towards its first,
// the depth moves the first out along it; first and second geometry are the collider's own
// arguments. Shape frames come from the frame readers (PhysicsClass.h).
#include <algorithm>
#include <cstring>
#include <utility>

#include "collision/BoxBox.h"
#include "collision/BoxCapsule.h"
#include "collision/CapsuleCapsule.h"
#include "collision/Collision.h"
#include "collision/Cone.h"
#include "collision/CylinderBox.h"
#include "collision/CylinderCapsule.h"
#include "collision/CylinderCylinder.h"
#include "collision/CylinderSphereAabb.h"
#include "collision/PlaneContacts.h"
#include "collision/SphereContacts.h"
#include "scene/Objects.h"
#include "scene/PhysicsClass.h"
#include "scene/SceneMgr.h"

namespace
{
// Room for the most points any pair test writes (box-box, cone-box and cylinder-box: 8).
constexpr int kMostPoints = 8;

// A shape read from its geometry in the terms the pair tests take.
struct Frame
{
    float base[3] = {};   // box, cylinder, cone: centre of the lower face; sphere: centre
    float xAxis[3] = {};  // box
    float yAxis[3] = {};  // box
    float axis[3] = {};   // cylinder, cone
    float sizes[3] = {};  // box
    float a[3] = {};      // capsule ends
    float b[3] = {};      //
    float radius = 0.0f;  // sphere, cylinder, cone, capsule
    float length = 0.0f;  // cylinder length, cone height
    float plane[4] = {};  // plane coefficients
    float centre[3] = {}; // the collision centre (object frames)
};

Frame ReadFrame(dGeomID geom)
{
    Frame f;
    switch (qk_GeomShape(geom))
    {
    case VN_SHAPE_SPHERE: qk_GetSphereGeomFrame(geom, f.base, &f.radius); break;
    case VN_SHAPE_BOX: qk_GetBoxGeomFrame(geom, f.base, f.xAxis, f.yAxis, f.sizes); break;
    case VN_SHAPE_CYLINDER: qk_GetCylinderGeomFrame(geom, f.base, &f.length, &f.radius, f.axis); break;
    case VN_SHAPE_CONE: qk_GetConeGeomFrame(geom, f.base, &f.length, &f.radius, f.axis); break;
    case VN_SHAPE_CAPSULE: qk_GetCapsuleGeomFrame(geom, f.a, f.b, &f.radius, &f.length); break;
    case VN_SHAPE_PLANE:
        qk_GetPlaneGeomParams(geom, &f.plane[0], &f.plane[1], &f.plane[2], &f.plane[3]);
        break;
    default: break;
    }
    return f;
}

dContactGeom* At(dContactGeom* contact, int skip, int i)
{
    return reinterpret_cast<dContactGeom*>(reinterpret_cast<char*>(contact) + size_t(i) * size_t(skip));
}

void Put(dContactGeom* c, const float* point, const float* normal, float depth, dGeomID g1, dGeomID g2,
         float normalSign)
{
    for (int k = 0; k < 3; ++k)
    {
        c->pos[k] = point[k];
        c->normal[k] = normalSign * normal[k];
    }
    c->pos[3] = c->normal[3] = 0;
    c->depth = depth;
    c->g1 = g1;
    c->g2 = g2;
    c->side1 = c->side2 = -1;
}

// Writes the points a multi-point test found (all sharing the test's normal and depth).
int WritePoints(int found, const float* points, const float* normal, float depth, dGeomID g1, dGeomID g2,
                int flags, dContactGeom* contact, int skip, float normalSign = 1.0f)
{
    const int room = flags & 0xffff;
    if (!contact || room <= 0 || found <= 0) return 0;
    const int n = found < room ? found : room;
    for (int i = 0; i < n; ++i)
        Put(At(contact, skip, i), points + 3 * i, normal, depth, g1, g2, normalSign);
    return n;
}

// The colliders that skip pairs without an enabled body (and a geometry against itself).
bool Skip(dGeomID g1, dGeomID g2)
{
    return g1 == g2 || !qk_AnyBodyEnabled(g1, g2);
}

struct Scratch
{
    float points[kMostPoints * 3] = {};
    float normal[3] = {0, 0, 1};
    float point[3] = {};
    float depth = 0.0f;
};

// ---- The pair tests of the named shape pairs (first shape as the test's first shape)

constexpr int kBox = VN_SHAPE_BOX, kSphere = VN_SHAPE_SPHERE, kCylinder = VN_SHAPE_CYLINDER,
              kPlane = VN_SHAPE_PLANE, kCone = VN_SHAPE_CONE, kCapsule = VN_SHAPE_CAPSULE;

constexpr int Pair(int first, int second)
{
    return first * 8 + second;
}

// Runs the test of a named pair: the number of contacts (points in s.points, one normal and depth
// with the normal from the second shape towards the first), or with answerOnly 1 or 0 with no
// outputs asked for. -1 for a pair that has no test of its own (its swapped pair has).
int PairTest(int first, const Frame& a, int second, const Frame& b, Scratch& s, bool answerOnly)
{
    float* points = answerOnly ? nullptr : s.points;
    float* point = answerOnly ? nullptr : s.point;
    float* depth = answerOnly ? nullptr : &s.depth;
    float* normal = answerOnly ? nullptr : s.normal;
    int one = -1; // single-contact tests
    switch (Pair(first, second))
    {
    case Pair(kBox, kBox):
        return IntersectBoxBox(a.base, a.xAxis, a.yAxis, a.sizes, b.base, b.xAxis, b.yAxis, b.sizes, points,
                               depth, normal);
    case Pair(kBox, kSphere):
        one = IntersectBoxSphere(a.base, a.xAxis, a.yAxis, a.sizes, b.base, b.radius, point, depth, normal);
        break;
    case Pair(kBox, kPlane):
        return IntersectBoxPlane(a.base, a.xAxis, a.yAxis, a.sizes, b.plane, points, depth, normal);
    case Pair(kBox, kCapsule):
        return IntersectBoxCapsule(a.base, a.xAxis, a.yAxis, a.sizes, b.a, b.b, b.radius, points, depth,
                                   normal);
    case Pair(kSphere, kSphere):
        one = IntersectSphereSphere(a.base, a.radius, b.base, b.radius, point, depth, normal);
        break;
    case Pair(kSphere, kPlane):
        one = IntersectSpherePlane(a.base, a.radius, b.plane, point, depth, normal) ? 1 : 0;
        break;
    case Pair(kCylinder, kBox):
    {
        const int n = IntersectCylinderBox(a.base, a.length, a.radius, a.axis, b.base, b.xAxis, b.yAxis,
                                           b.sizes, points, depth, normal);
        // This test's normal points from the cylinder to the box; contacts want it towards the first.
        if (normal)
            for (float& c : s.normal)
                c = -c;
        return n;
    }
    case Pair(kCylinder, kSphere):
        one = IntersectCylinderSphere(a.base, a.length, a.radius, a.axis, b.base, b.radius, point, depth,
                                      normal);
        break;
    case Pair(kCylinder, kPlane):
        return IntersectCylinderPlane(a.base, a.length, a.radius, a.axis, b.plane, points, depth, normal);
    case Pair(kCylinder, kCylinder):
        return IntersectCylinderCylinder(a.base, a.length, a.radius, a.axis, b.base, b.length, b.radius,
                                         b.axis, points, depth, normal);
    case Pair(kCylinder, kCapsule):
        return IntersectCylinderCapsule(a.base, a.length, a.radius, a.axis, b.a, b.b, b.radius, points, depth,
                                        normal);
    case Pair(kCone, kBox):
        return IntersectConeBox(a.base, a.length, a.radius, a.axis, b.base, b.xAxis, b.yAxis, b.sizes, points,
                                depth, normal);
    case Pair(kCone, kSphere):
        one = IntersectConeSphere(a.base, a.length, a.radius, a.axis, b.base, b.radius, point, depth, normal);
        break;
    case Pair(kCone, kPlane):
        return IntersectConePlane(a.base, a.length, a.radius, a.axis, b.plane, points, depth, normal);
    case Pair(kCone, kCylinder):
        return IntersectConeCylinder(a.base, a.length, a.radius, a.axis, b.base, b.length, b.radius, b.axis,
                                     points, depth, normal);
    case Pair(kCone, kCone):
        return IntersectConeCone(a.base, a.length, a.radius, a.axis, b.base, b.length, b.radius, b.axis,
                                 points, depth, normal);
    case Pair(kCone, kCapsule):
        return IntersectConeCapsule(a.base, a.length, a.radius, a.axis, b.a, b.b, b.radius, points, depth,
                                    normal);
    case Pair(kCapsule, kSphere):
        one = IntersectCapsuleSphere(a.a, a.b, a.radius, b.base, b.radius, point, depth, normal);
        break;
    case Pair(kCapsule, kPlane):
        return IntersectCapsulePlane(a.a, a.b, a.radius, b.plane, points, depth, normal);
    case Pair(kCapsule, kCapsule):
        one = IntersectCapsuleCapsule(a.a, a.b, a.radius, b.a, b.b, b.radius, point, depth, normal);
        break;
    case Pair(kPlane, kPlane): return 0;
    default: return -1;
    }
    if (one > 0 && !answerOnly) std::memcpy(s.points, s.point, sizeof s.point);
    return one > 0 ? 1 : 0;
}

// The colliders that skip a pair without an enabled body (a cheap first test).
constexpr bool HasBodyTest(int first, int second)
{
    switch (Pair(first, second))
    {
    case Pair(kBox, kSphere):
    case Pair(kBox, kCapsule):
    case Pair(kSphere, kSphere):
    case Pair(kCone, kSphere):
    case Pair(kCone, kCylinder):
    case Pair(kCone, kCapsule):
    case Pair(kCapsule, kSphere):
    case Pair(kCapsule, kCapsule): return false;
    default: return true;
    }
}

// The collider of a named pair, its first geometry of the first shape.
template <int First, int Second> int Named(dGeomID g1, dGeomID g2, int flags, dContactGeom* contact, int skip)
{
    if (HasBodyTest(First, Second) && Skip(g1, g2)) return 0;
    if (!contact || (flags & 0xffff) < 1) return 0;
    const Frame a = ReadFrame(g1);
    Frame b = ReadFrame(g2);
    if constexpr (First == kBox && Second == kBox)
    {
        // A hair's offset keeps exactly coincident faces out of the degenerate edge cases.
        for (float& c : b.base)
            c += 0.00001f;
    }
    Scratch s;
    const int n = PairTest(First, a, Second, b, s, false);
    return WritePoints(n, s.points, s.normal, s.depth, g1, g2, flags, contact, skip);
}

// ---- Swapped entries: the named collider with the geometries exchanged, contacts unchanged.
template <vn_ColliderFn NamedFn>
int Swapped(dGeomID g1, dGeomID g2, int flags, dContactGeom* contact, int skip)
{
    return NamedFn(g2, g1, flags, contact, skip);
}

template <int First, int Second> constexpr vn_ColliderFn kSwapped = &Swapped<&Named<Second, First>>;

// ---- Mesh colliders: the mesh object's own faces (its mesh queries) against the other shape.

// Room for the most contacts a scene allows for one pair.
constexpr int kMostMeshContacts = 64;

struct MeshScratch
{
    float points[kMostMeshContacts * 3];
    float normals[kMostMeshContacts * 3];
    float depths[kMostMeshContacts];
};

// The mesh query of the shape (a ball for a sphere and for a second mesh), its faces carried by
// extra; the contacts' normals are those of the mesh faces.
int MeshQuery(vn_Object* mesh, int shape, const Frame& f, float ballRadius, MeshScratch* out, int most,
              const D3DXMATRIX* extra, bool frontOnly)
{
    float* points = out ? out->points : nullptr;
    float* normals = out ? out->normals : nullptr;
    float* depths = out ? out->depths : nullptr;
    const D3DXVECTOR3 base(f.base);
    switch (shape)
    {
    case VN_SHAPE_MESH:
    case VN_SHAPE_SPHERE:
        return mesh->IntersectSphere(base, ballRadius, nullptr, points, normals, depths, most, extra, false);
    case VN_SHAPE_BOX:
        return mesh->IntersectBox(base, D3DXVECTOR3(f.xAxis), D3DXVECTOR3(f.yAxis), D3DXVECTOR3(f.sizes),
                                  nullptr, points, normals, depths, most, extra, frontOnly);
    case VN_SHAPE_PLANE:
        return mesh->IntersectPlane(D3DXPLANE(f.plane[0], f.plane[1], f.plane[2], f.plane[3]), nullptr,
                                    points, normals, depths, most, extra, frontOnly);
    case VN_SHAPE_CYLINDER:
        return mesh->IntersectCylinder(base, f.length, f.radius, D3DXVECTOR3(f.axis), nullptr, points,
                                       normals, depths, most, extra, false);
    case VN_SHAPE_CONE:
        return mesh->IntersectCone(base, f.length, f.radius, D3DXVECTOR3(f.axis), nullptr, points, normals,
                                   depths, most, extra, false);
    case VN_SHAPE_CAPSULE:
        return mesh->IntersectCapsule(D3DXVECTOR3(f.a), D3DXVECTOR3(f.b), f.radius, nullptr, points, normals,
                                      depths, most, extra, false);
    default: return 0;
    }
}

vn_Object* MeshObjectOf(dGeomID geom)
{
    const vn_GeomData* data = qk_GeomData(geom);
    return data && data->shape == VN_SHAPE_MESH ? data->object : nullptr;
}

// The collider of a mesh (first geometry) and a shape: the mesh's faces posed by its animation
// and physics matrices; normals reversed (from the shape towards the mesh), the plane's own for
// a plane. Two meshes: the larger (by radius) stays a mesh, the other is a ball of its radius.
template <int Second> int MeshCollider(dGeomID g1, dGeomID g2, int flags, dContactGeom* contact, int skip)
{
    if (Skip(g1, g2)) return 0;
    const int room = flags & 0xffff;
    if (!contact || room < 1) return 0;
    vn_Object* mesh = MeshObjectOf(g1);
    if (!mesh) return 0;
    dGeomID first = g1, second = g2;
    Frame f;
    float ballRadius = 0.0f;
    if constexpr (Second == VN_SHAPE_MESH)
    {
        vn_Object* other = MeshObjectOf(g2);
        if (!other) return 0;
        if (other->radius > mesh->radius)
        {
            std::swap(mesh, other);
            std::swap(first, second);
        }
        ballRadius = other->radius;
    }
    else
        f = ReadFrame(g2);
    if constexpr (Second == VN_SHAPE_SPHERE) ballRadius = f.radius;
    if constexpr (Second == VN_SHAPE_SPHERE || Second == VN_SHAPE_MESH)
    {
        const dReal* p = dGeomGetPosition(second);
        for (int k = 0; k < 3; ++k)
            f.base[k] = float(p[k]);
    }
    D3DXMATRIX t;
    D3DXMatrixIdentity(&t);
    mesh->ApplyAnimatedTransforms(&t, nullptr);
    const int most = std::clamp(mesh->scene ? mesh->scene->maxContacts : room, 1, kMostMeshContacts);
    thread_local MeshScratch s;
    const int n = MeshQuery(mesh, Second, f, ballRadius, &s, most, &t,
                            Second == VN_SHAPE_BOX || Second == VN_SHAPE_PLANE);
    int written = 0;
    for (int i = 0; i < n && i < most && written < room; ++i, ++written)
    {
        float normal[3] = {-s.normals[3 * i], -s.normals[3 * i + 1], -s.normals[3 * i + 2]};
        if constexpr (Second == VN_SHAPE_PLANE)
            for (int k = 0; k < 3; ++k)
                normal[k] = f.plane[k];
        Put(At(contact, skip, i), s.points + 3 * i, normal, s.depths[i], first, second, 1.0f);
    }
    return written;
}

template <int Second> constexpr vn_ColliderFn kMeshSwapped = &Swapped<&MeshCollider<Second>>;

// Rows and columns in shape-code order: mesh, box, sphere, cylinder, plane, cone, capsule.
const vn_ColliderFn kTable[7][7] = {
    /* mesh */
    {MeshCollider<VN_SHAPE_MESH>, MeshCollider<kBox>, MeshCollider<kSphere>, MeshCollider<kCylinder>,
     MeshCollider<kPlane>, MeshCollider<kCone>, MeshCollider<kCapsule>},
    /* box */
    {kMeshSwapped<kBox>, Named<kBox, kBox>, Named<kBox, kSphere>, kSwapped<kBox, kCylinder>,
     Named<kBox, kPlane>, kSwapped<kBox, kCone>, Named<kBox, kCapsule>},
    /* sphere */
    {kMeshSwapped<kSphere>, kSwapped<kSphere, kBox>, Named<kSphere, kSphere>, kSwapped<kSphere, kCylinder>,
     Named<kSphere, kPlane>, kSwapped<kSphere, kCone>, kSwapped<kSphere, kCapsule>},
    /* cylinder */
    {kMeshSwapped<kCylinder>, Named<kCylinder, kBox>, Named<kCylinder, kSphere>, Named<kCylinder, kCylinder>,
     Named<kCylinder, kPlane>, kSwapped<kCylinder, kCone>, Named<kCylinder, kCapsule>},
    /* plane */
    {kMeshSwapped<kPlane>, kSwapped<kPlane, kBox>, kSwapped<kPlane, kSphere>, kSwapped<kPlane, kCylinder>,
     Named<kPlane, kPlane>, kSwapped<kPlane, kCone>, kSwapped<kPlane, kCapsule>},
    /* cone */
    {kMeshSwapped<kCone>, Named<kCone, kBox>, Named<kCone, kSphere>, Named<kCone, kCylinder>,
     Named<kCone, kPlane>, Named<kCone, kCone>, Named<kCone, kCapsule>},
    /* capsule */
    {kMeshSwapped<kCapsule>, kSwapped<kCapsule, kBox>, Named<kCapsule, kSphere>,
     kSwapped<kCapsule, kCylinder>, Named<kCapsule, kPlane>, kSwapped<kCapsule, kCone>,
     Named<kCapsule, kCapsule>},
};

// An object's collision shape in the pair tests' terms, posed as its geometry would be.
Frame ObjectFrame(vn_Object* object)
{
    if (!object->collisionSizes) object->CreatePhysicsGeom(nullptr, nullptr, true);
    const vn_CollisionSizes& sizes = *object->collisionSizes;
    D3DXVECTOR3 centre;
    object->ComputeCollisionVolume(&centre);
    D3DXMATRIX r;
    object->UpdatePhysicsGeomPose(&r);
    const D3DXVECTOR3 x(r._11, r._12, r._13), y(r._21, r._22, r._23);
    D3DXVECTOR3 z(r._31, r._32, r._33);
    Frame f;
    f.radius = sizes.size[3];
    f.centre[0] = centre.x;
    f.centre[1] = centre.y;
    f.centre[2] = centre.z;
    auto put = [](float* out, const D3DXVECTOR3& v)
    {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    };
    switch (object->collisionShape)
    {
    case VN_SHAPE_BOX:
        put(f.base, centre - 0.5f * sizes.size[2] * z);
        put(f.xAxis, x);
        put(f.yAxis, y);
        f.sizes[0] = sizes.size[0];
        f.sizes[1] = sizes.size[1];
        f.sizes[2] = sizes.size[2];
        break;
    case VN_SHAPE_CYLINDER:
    case VN_SHAPE_CONE:
        // An inverted cone's geometry carries a half turn; its frame turns the axis back, as
        // the cone frame reader does for the geometry.
        if (object->collisionShape == VN_SHAPE_CONE && qk_IsInvertedCone(object)) z = -z;
        put(f.base, centre - 0.5f * sizes.size[2] * z);
        put(f.axis, z);
        f.length = sizes.size[2];
        break;
    case VN_SHAPE_CAPSULE:
        put(f.base, centre);
        put(f.a, centre + (0.5f * sizes.size[2] - sizes.size[3]) * z);
        put(f.b, centre - (0.5f * sizes.size[2] - sizes.size[3]) * z);
        f.length = sizes.size[2];
        break;
    case VN_SHAPE_PLANE:
    {
        D3DXPLANE plane;
        D3DXPlaneFromPointNormal(&plane, &centre, &z);
        f.plane[0] = plane.a;
        f.plane[1] = plane.b;
        f.plane[2] = plane.c;
        f.plane[3] = plane.d;
        put(f.base, centre);
        break;
    }
    default: put(f.base, centre); break;
    }
    return f;
}

} // namespace

int CSceneMgr::CollideObjects(vn_Object* a, vn_Object* b)
{
    if (!a || !b) return 0;
    if (!IntersectAabbAabb(a->GetBoundsMin(), a->GetBoundsMax(), b->GetBoundsMin(), b->GetBoundsMax()))
        return 0;
    const int sa = a->collisionShape, sb = b->collisionShape;
    // Shapes the pair tests do not know: no test applies, which is not a miss.
    if (sa < 0 || sa > 6 || sb < 0 || sb > 6) return -1;
    const Frame fa = ObjectFrame(a), fb = ObjectFrame(b);
    // The bounding spheres about the collision centres (about a box's base point the sphere of
    // the box's radius would leave its top face out).
    if (!IntersectSphereSphere(fa.centre, a->radius, fb.centre, b->radius, nullptr, nullptr, nullptr))
        return 0;
    if (sa == VN_SHAPE_MESH || sb == VN_SHAPE_MESH)
    {
        // The mesh's faces against the other's shape; of two meshes the larger (B when equal) stays
        // a mesh and the other is a ball of its radius about its centre.
        const bool bIsMesh = sb == VN_SHAPE_MESH && (sa != VN_SHAPE_MESH || b->radius >= a->radius);
        vn_Object* mesh = bIsMesh ? b : a;
        vn_Object* other = bIsMesh ? a : b;
        Frame f = bIsMesh ? fa : fb;
        const int shape = other->collisionShape;
        float ballRadius = f.radius;
        if (shape == VN_SHAPE_MESH)
        {
            ballRadius = other->radius;
            std::memcpy(f.base, f.centre, sizeof f.base);
        }
        D3DXMATRIX t;
        D3DXMatrixIdentity(&t);
        mesh->ApplyAnimatedTransforms(&t, nullptr);
        return MeshQuery(mesh, shape, f, ballRadius, nullptr, 0, &t, false) > 0 ? 1 : 0;
    }
    if (sa == VN_SHAPE_PLANE && sb == VN_SHAPE_PLANE)
        return IntersectPlanePlane(fa.plane, fb.plane, nullptr, nullptr);
    Scratch s;
    int n = PairTest(sa, fa, sb, fb, s, true);
    if (n < 0) n = PairTest(sb, fb, sa, fa, s, true);
    return n > 0 ? 1 : 0;
}

vn_ColliderFn qk_ShapeCollider(int firstShape, int secondShape)
{
    if (firstShape < 0 || firstShape > 6 || secondShape < 0 || secondShape > 6) return nullptr;
    return kTable[firstShape][secondShape];
}
