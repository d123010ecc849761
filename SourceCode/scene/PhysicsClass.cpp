// PhysicsClass.cpp - the one collision class: registration, class data, creation, bounding boxes,
// frame readers and the rank dispatch to the shape pair's collider.
#include "scene/PhysicsClass.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "collision/Collision.h"
#include "foundation/Utility.h"
#include "scene/Objects.h"
#include "scene/ScenePhysics.h"

namespace
{
// Atomic because the setter may run on one thread while boxes are computed on another.
std::atomic<bool> g_infiniteBounds{false};
std::once_flag g_boundsSettingOnce;

// Unset, empty or exactly "0" leaves the flag false; any other text, even "00", turns it on. The
// setter and the getter both come through here first, so the environment is read before an
// explicit choice is stored and can't overwrite it later.
void ReadBoundsSetting()
{
    std::call_once(g_boundsSettingOnce,
                   []
                   {
                       const char* text = std::getenv("VANTREL_PHYSICS_INFINITE_BOUNDS");
                       if (text && *text && std::strcmp(text, "0") != 0) g_infiniteBounds = true;
                   });
}

bool Finite(float v)
{
    return std::isfinite(v);
}

// The bounding box of a geometry: the shape's extent from its pose, grown by the shape tolerance
// (the distance within which the pair tests still report contact), or infinite for the mesh and
// the plane and when the setting asks for it.
void GeomAabb(dGeomID geom, dReal aabb[6])
{
    // Finite on purpose: the hash space files a box by the power of two of its size, and an
    // infinite size would land in its cell grid (an integer overflow check that ends the process);
    // any size beyond 2^10 goes to its list of large boxes, which meets every other box.
    constexpr dReal kHuge = 1e30;
    // Null for a geometry of another class; it then gets the infinite box, since no shape is known
    // to measure.
    const vn_GeomData* data = qk_GeomData(geom);
    if (qk_PhysicsInfiniteBounds() || !data || data->shape == VN_SHAPE_MESH || data->shape == VN_SHAPE_PLANE)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            aabb[axis * 2] = -kHuge;
            aabb[axis * 2 + 1] = kHuge;
        }
        return;
    }
    const dReal* p = dGeomGetPosition(geom);
    const dReal* r = dGeomGetRotation(geom);
    // The growth applies to every side. Without it the space would drop pairs whose boxes don't
    // touch although their gap lies within the tolerance, and their contacts would be lost.
    const dReal grow = dReal(GetIntersectShapeTolerance()) + 1e-4;
    dReal half[3] = {0, 0, 0};
    switch (data->shape)
    {
    case VN_SHAPE_SPHERE: half[0] = half[1] = half[2] = data->values[0]; break;
    // ODE's rotation is three rows of four values, so row i starts at r[i * 4]. A 2 x 4 x 6 box
    // turned 90 degrees about z has the first row (0, -1, 0), which gives half[0] = 0.5 * 4 = 2.
    case VN_SHAPE_BOX:
        // |R| times the half sizes: the extent of the turned box along each world axis.
        for (int i = 0; i < 3; ++i)
            half[i] =
                0.5 * (std::fabs(r[i * 4]) * data->values[0] + std::fabs(r[i * 4 + 1]) * data->values[1] +
                       std::fabs(r[i * 4 + 2]) * data->values[2]);
        break;
    default:
    {
        // Cylinder, cone and capsule: a disc of the radius swept along the axis (a capsule's
        // length is its cylindrical part, its caps add the radius).
        const dReal radius = data->values[0];
        // A capsule of radius 1 and length 4 measures 6 from tip to tip; a cylinder or cone of the
        // same values measures 4.
        const dReal length = data->values[1] + (data->shape == VN_SHAPE_CAPSULE ? 2 * radius : 0);
        for (int i = 0; i < 3; ++i)
        {
            // The share of the shape's own z axis along world axis i. For an upright cylinder of
            // radius 1 and length 4, a is 1 on z (half 2) and 0 on x and y (half 1).
            const dReal a = r[i * 4 + 2];
            // Rounding can push a * a slightly above 1; the clamp keeps a NaN out of the box.
            // Tilted capsules and cones get a box somewhat larger than needed, never a smaller
            // one.
            const dReal across = std::sqrt(std::max<dReal>(0, 1 - a * a));
            half[i] = 0.5 * std::fabs(a) * length + across * radius;
        }
        break;
    }
    }
    for (int i = 0; i < 3; ++i)
    {
        aabb[i * 2] = p[i] - half[i] - grow;
        aabb[i * 2 + 1] = p[i] + half[i] + grow;
    }
}

// ODE passes the class number of the other geometry. Null says that this class has no test for it,
// so only pairs within the class reach qk_CollideGeoms.
dColliderFn* ColliderLookup(int other)
{
    return other == qk_PhysicsGeomClass() ? &qk_CollideGeoms : nullptr;
}

// The shape data must be complete before the geometry joins the space, because the space may ask
// GeomAabb for its box from then on. A null space leaves the geometry outside any space, for the
// caller to manage.
dGeomID CreateGeom(dSpaceID space, int shape, float v0, float v1, float v2, float v3, vn_Object* object)
{
    const int number = qk_PhysicsGeomClass();
    if (number < 0) return nullptr;
    dGeomID geom = dCreateGeom(number);
    vn_GeomData* data = static_cast<vn_GeomData*>(dGeomGetClassData(geom));
    // ODE hands out plain bytes for the class data, so the record is constructed in place before
    // its fields are set.
    new (data) vn_GeomData();
    data->shape = shape;
    data->values[0] = v0;
    data->values[1] = v1;
    data->values[2] = v2;
    data->values[3] = v3;
    data->object = object;
    if (space) dSpaceAdd(space, geom);
    return geom;
}

// Both sizes finite and greater than 0, as ODE's mass and the pair tests need.
bool PositiveSizes(const char* what, float a, float b)
{
    // Callers with a single size to check pass it twice.
    if (Finite(a) && Finite(b) && a > 0 && b > 0) return true;
    vn_LogMessage("%s: bad size (%g, %g), no geometry", what, double(a), double(b));
    return false;
}

// Column k of the 3 x 4 matrix sits at k, 4 + k and 8 + k; the fourth value of each row is
// padding.
void Column(const dReal* r, int column, float* out)
{
    out[0] = float(r[column]);
    out[1] = float(r[4 + column]);
    out[2] = float(r[8 + column]);
}

// Position, axis and the base point half a length back along the axis.
void AxisFrame(dGeomID geom, float length, bool reverse, float* base, float* axis)
{
    // The position is the middle of the shape. With length 4, centre z = 5 and an upright axis the
    // base is at z = 3; reversed, the axis points down and the base is at z = 7.
    const dReal* p = dGeomGetPosition(geom);
    float z[3];
    Column(dGeomGetRotation(geom), 2, z);
    if (reverse)
        for (float& c : z)
            c = -c;
    if (axis) std::memcpy(axis, z, sizeof z);
    if (base)
        for (int i = 0; i < 3; ++i)
            base[i] = float(p[i]) - 0.5f * length * z[i];
}
} // namespace

// The flag is read when a box is computed, so this call leaves boxes already computed as they are.
void qk_SetPhysicsInfiniteBounds(bool on)
{
    ReadBoundsSetting();
    g_infiniteBounds = on;
}

bool qk_PhysicsInfiniteBounds()
{
    ReadBoundsSetting();
    return g_infiniteBounds;
}

// Registers the class on first use. If the library doesn't open, the number stays -1 for the rest
// of the process, as call_once doesn't try again; creation then returns null and qk_GeomData finds
// nothing.
int qk_PhysicsGeomClass()
{
    static std::once_flag once;
    static int number = -1;
    std::call_once(once,
                   []
                   {
                       if (!qk_OpenPhysicsLibrary()) return;
                       dGeomClass description{};
                       description.bytes = int(sizeof(vn_GeomData));
                       description.collider = &ColliderLookup;
                       description.aabb = &GeomAabb;
                       description.aabb_test = nullptr;
                       // No destructor is called for the class data, so vn_GeomData must not own
                       // anything that needs freeing.
                       description.dtor = nullptr;
                       number = dCreateGeomClass(&description);
                   });
    return number;
}

// The class check makes the cast valid: another class's data has a different layout. The pointer
// refers to storage inside the geometry and ends with it.
vn_GeomData* qk_GeomData(dGeomID geom)
{
    if (!geom || qk_PhysicsGeomClass() < 0 || dGeomGetClass(geom) != qk_PhysicsGeomClass()) return nullptr;
    return static_cast<vn_GeomData*>(dGeomGetClassData(geom));
}

int qk_GeomShape(dGeomID geom)
{
    const vn_GeomData* data = qk_GeomData(geom);
    return data ? data->shape : -1;
}

dGeomID qk_CreateMeshGeom(dSpaceID space, vn_Object* object)
{
    if (!object)
    {
        vn_LogMessage("CreateMeshGeom: no object, no geometry");
        return nullptr;
    }
    return CreateGeom(space, VN_SHAPE_MESH, 0, 0, 0, 0, object);
}

// The sizes are full edge lengths; GeomAabb halves them.
dGeomID qk_CreateBoxGeom(dSpaceID space, float sx, float sy, float sz)
{
    if (!PositiveSizes("CreateBoxGeom", sx, sy) || !PositiveSizes("CreateBoxGeom", sz, sz)) return nullptr;
    return CreateGeom(space, VN_SHAPE_BOX, sx, sy, sz, 0, nullptr);
}

dGeomID qk_CreateSphereGeom(dSpaceID space, float radius)
{
    if (!PositiveSizes("CreateSphereGeom", radius, radius)) return nullptr;
    return CreateGeom(space, VN_SHAPE_SPHERE, radius, 0, 0, 0, nullptr);
}

dGeomID qk_CreateCylinderGeom(dSpaceID space, float radius, float length)
{
    if (!PositiveSizes("CreateCylinderGeom", radius, length)) return nullptr;
    return CreateGeom(space, VN_SHAPE_CYLINDER, radius, length, 0, 0, nullptr);
}

// Only a zero normal is refused. The four values are stored as passed, without scaling the normal
// to unit length.
dGeomID qk_CreatePlaneGeom(dSpaceID space, float a, float b, float c, float d)
{
    if (!Finite(a) || !Finite(b) || !Finite(c) || !Finite(d) || a * a + b * b + c * c <= 0)
    {
        vn_LogMessage("CreatePlaneGeom: bad plane, no geometry");
        return nullptr;
    }
    return CreateGeom(space, VN_SHAPE_PLANE, a, b, c, d, nullptr);
}

// The height must be positive even for an inverted cone; the inversion is read from the owner
// object's parameter instead.
dGeomID qk_CreateConeGeom(dSpaceID space, float radius, float height)
{
    if (!PositiveSizes("CreateConeGeom", radius, height)) return nullptr;
    return CreateGeom(space, VN_SHAPE_CONE, radius, height, 0, 0, nullptr);
}

dGeomID qk_CreateCapsuleGeom(dSpaceID space, float radius, float length)
{
    if (!PositiveSizes("CreateCapsuleGeom", radius, length)) return nullptr;
    return CreateGeom(space, VN_SHAPE_CAPSULE, radius, length, 0, 0, nullptr);
}

// For a geometry that isn't a plane the outputs stay untouched, so callers should set them
// beforehand. The other frame readers do the same for their shapes.
void qk_GetPlaneGeomParams(dGeomID geom, float* a, float* b, float* c, float* d)
{
    const vn_GeomData* data = qk_GeomData(geom);
    if (!data || data->shape != VN_SHAPE_PLANE) return;
    if (a) *a = data->values[0];
    if (b) *b = data->values[1];
    if (c) *c = data->values[2];
    if (d) *d = data->values[3];
}

void qk_SetPlaneGeomParams(dGeomID geom, float a, float b, float c, float d)
{
    vn_GeomData* data = qk_GeomData(geom);
    if (!data || data->shape != VN_SHAPE_PLANE) return;
    if (!Finite(a) || !Finite(b) || !Finite(c) || !Finite(d) || a * a + b * b + c * c <= 0)
    {
        vn_LogMessage("SetPlaneGeomParams: bad plane, kept the old one");
        return;
    }
    data->values[0] = a;
    data->values[1] = b;
    data->values[2] = c;
    data->values[3] = d;
}

void qk_GetSphereGeomFrame(dGeomID geom, float* centre, float* radius)
{
    const vn_GeomData* data = qk_GeomData(geom);
    if (!data || data->shape != VN_SHAPE_SPHERE) return;
    if (centre)
    {
        const dReal* p = dGeomGetPosition(geom);
        for (int i = 0; i < 3; ++i)
            centre[i] = float(p[i]);
    }
    if (radius) *radius = data->values[0];
}

void qk_GetBoxGeomFrame(dGeomID geom, float* base, float* xAxis, float* yAxis, float* sizes)
{
    const vn_GeomData* data = qk_GeomData(geom);
    if (!data || data->shape != VN_SHAPE_BOX) return;
    if (sizes) std::memcpy(sizes, data->values, 3 * sizeof(float));
    const dReal* p = dGeomGetPosition(geom);
    // The meaning of base depends on the axes: with both requested it is the middle of the bottom
    // face, otherwise the box's centre. For a z size of 2 centred at z = 5 that is 4 or 5.
    if (xAxis && yAxis)
    {
        const dReal* r = dGeomGetRotation(geom);
        Column(r, 0, xAxis);
        Column(r, 1, yAxis);
        if (base) AxisFrame(geom, data->values[2], false, base, nullptr);
    }
    else if (base)
        for (int i = 0; i < 3; ++i)
            base[i] = float(p[i]);
}

void qk_GetCylinderGeomFrame(dGeomID geom, float* base, float* length, float* radius, float* axis)
{
    const vn_GeomData* data = qk_GeomData(geom);
    if (!data || data->shape != VN_SHAPE_CYLINDER) return;
    if (radius) *radius = data->values[0];
    if (length) *length = data->values[1];
    // Base and axis are written only as a pair; asking for one alone leaves it unchanged.
    if (base && axis) AxisFrame(geom, data->values[1], false, base, axis);
}

void qk_GetConeGeomFrame(dGeomID geom, float* base, float* height, float* radius, float* axis)
{
    const vn_GeomData* data = qk_GeomData(geom);
    if (!data || data->shape != VN_SHAPE_CONE) return;
    if (radius) *radius = data->values[0];
    if (height) *height = data->values[1];
    if (base && axis)
    {
        // The owner comes from ODE's user data pointer, not from the class data, whose object is
        // null for cones created here. Without an owner the cone counts as upright.
        const vn_Object* owner = static_cast<const vn_Object*>(dGeomGetData(geom));
        AxisFrame(geom, data->values[1], qk_IsInvertedCone(owner), base, axis);
    }
}

void qk_GetCapsuleGeomFrame(dGeomID geom, float* a, float* b, float* radius, float* length)
{
    const vn_GeomData* data = qk_GeomData(geom);
    if (!data || data->shape != VN_SHAPE_CAPSULE) return;
    if (radius) *radius = data->values[0];
    if (length) *length = data->values[1];
    // The ends of the cylindrical part, which are the centres of the caps: length 4 upright around
    // the origin gives a at z = -2 and b at z = 2.
    if (a && b)
    {
        float z[3];
        AxisFrame(geom, data->values[1], false, a, z);
        for (int i = 0; i < 3; ++i)
            b[i] = a[i] + data->values[1] * z[i];
    }
}

// A geometry without a body counts as not enabled, so two static or sleeping partners give false.
bool qk_AnyBodyEnabled(dGeomID g1, dGeomID g2)
{
    dBodyID b1 = g1 ? dGeomGetBody(g1) : nullptr;
    dBodyID b2 = g2 ? dGeomGetBody(g2) : nullptr;
    return (b1 && dBodyIsEnabled(b1)) || (b2 && dBodyIsEnabled(b2));
}

bool qk_IsInvertedCone(const vn_Object* object)
{
    if (!object || object->kind != VN_OBJ_CONE || !object->params) return false;
    const vn_Param* height = object->params->GetItem(2);
    return height && height->value.f < 0.0f;
}

// The table is indexed by shape number: shape 3 has rank 6 and shape 6 has rank 3. Anything
// outside 0 to 6 gives -1.
int qk_ShapeRank(int shape)
{
    // Registration order of the seven classes: mesh, box, sphere, capsule, cone, plane, cylinder.
    static constexpr int kRank[7] = {0, 1, 2, 6, 5, 4, 3};
    return shape >= 0 && shape < 7 ? kRank[shape] : -1;
}

int qk_CollideGeoms(dGeomID g1, dGeomID g2, int flags, dContactGeom* contact, int skip)
{
    const int s1 = qk_GeomShape(g1), s2 = qk_GeomShape(g2);
    // The low 16 bits of flags hold the number of contacts the caller has room for; zero room
    // means no test.
    if (s1 < 0 || s2 < 0 || !contact || (flags & 0xffff) == 0) return 0;
    // Colliders are looked up with the lower rank first, so one function serves both orders of a
    // pair. Equal ranks keep the caller's order.
    if (qk_ShapeRank(s1) <= qk_ShapeRank(s2))
    {
        vn_ColliderFn fn = qk_ShapeCollider(s1, s2);
        return fn ? fn(g1, g2, flags, contact, skip) : 0;
    }
    vn_ColliderFn fn = qk_ShapeCollider(s2, s1);
    const int n = fn ? fn(g2, g1, flags, contact, skip) : 0;
    // The collider saw the pair swapped, so each contact is turned back to the caller's order:
    // normal negated, geometries and sides exchanged.
    for (int i = 0; i < n; ++i)
    {
        // skip is a stride in bytes, since contacts may sit inside larger records: with skip 200,
        // contact 2 starts at byte 400.
        dContactGeom* c =
            reinterpret_cast<dContactGeom*>(reinterpret_cast<char*>(contact) + size_t(i) * size_t(skip));
        for (int k = 0; k < 3; ++k)
            c->normal[k] = -c->normal[k];
        std::swap(c->g1, c->g2);
        std::swap(c->side1, c->side2);
    }
    return n;
}
