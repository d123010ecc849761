// ObjectPhysics.cpp - one object's part in the physics world: the collision volume and its
// orientation, measuring the collision sizes, the geometry, the body, the mass by shape, the
// Joint kind's joints and the destruction of all of them.
#include "scene/ObjectPhysics.h"

#include <cfloat>
#include <cmath>

#include "foundation/Geometry.h"
#include "foundation/Utility.h"
#include "scene/PhysicsClass.h"
#include "scene/PhysicsWorld.h"
#include "scene/SceneMgr.h"

namespace
{
// Replaces a size that is zero, negative or not finite. AtLeastSmallest applies it before a size
// reaches the geometry makers.
constexpr float kSmallestSize = 0.00001f;
// Length given to a capsule whose two round ends already take up its whole extent, so that the
// straight part stays above zero.
constexpr float kSmallestCapsuleLength = 0.0001f;
// Turns the hinge stops, held in degrees in the parameter list, into the radians ODE takes: 90
// becomes about 1.5708.
constexpr double kDegreesToRadians = 0.017453292522222223;

bool FiniteVector(const D3DXVECTOR3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

D3DXVECTOR3 Transform(const D3DXVECTOR3& p, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// Locks the vertices unless they are locked already (a rebuild holds them); unlocks on scope end
// only what it locked.
class VertexLock
{
public:
    explicit VertexLock(vn_Object* object) : m_object(object)
    {
        // Read before LockVertices is called, because the destructor uses it to tell a lock taken
        // here from one the caller already held.
        m_wasLocked = object->verticesLocked != 0;
        m_ok = m_wasLocked || object->LockVertices();
    }
    ~VertexLock()
    {
        // A failed lock is not undone, and a lock that was there before stays for its holder to
        // release.
        if (m_ok && !m_wasLocked) m_object->UnlockVertices(false);
    }
    // A copy would release the same lock a second time when it went out of scope.
    VertexLock(const VertexLock&) = delete;
    VertexLock& operator=(const VertexLock&) = delete;
    bool Ok() const { return m_ok; }

private:
    vn_Object* m_object;
    bool m_wasLocked = false;
    bool m_ok = false;
};

bool HasVertices(const vn_Object* object)
{
    return object->HasStore() && object->vertexCount > 0;
}

// A positive value smaller than kSmallestSize passes unchanged; 0, -2 and NaN all become 0.00001.
float AtLeastSmallest(float v)
{
    return std::isfinite(v) && v > 0 ? v : kSmallestSize;
}

// Null without a physics world. CreatePhysicsGeom passes that null on to the geometry makers,
// while a null from SceneWorld makes CreatePhysicsBody, SetPhysicsMass and UpdateJoint give up.
dSpaceID SceneSpace(CSceneMgr* scene)
{
    vn_PhysicsWorld* world = qk_PhysicsWorld(scene);
    return world ? world->space : nullptr;
}

dWorldID SceneWorld(CSceneMgr* scene)
{
    vn_PhysicsWorld* world = qk_PhysicsWorld(scene);
    return world ? world->world : nullptr;
}

// A direction carried by the object's local matrix, made unit; false when it collapses.
bool LocalAxis(const vn_Object* object, D3DXVECTOR3 direction, D3DXVECTOR3* out)
{
    // Transforming as a normal leaves out the matrix's translation, so the result depends on the
    // object's turn and scale but not on its place.
    D3DXVec3TransformNormal(out, &direction, &object->local);
    const float length = D3DXVec3Length(out);
    // Checked before the division: a scale of zero along this axis would otherwise give NaN or
    // infinite joint axes.
    if (!std::isfinite(length) || length < 1e-6f) return false;
    *out /= length;
    return true;
}

// For unit vectors the length of the cross product is the sine of their angle, so this is true
// within about 0.0001 radian, for opposite directions as well as equal ones. ConnectJoint passes
// the unit axes that LocalAxis made.
bool Parallel(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXVECTOR3 c;
    D3DXVec3Cross(&c, &a, &b);
    return D3DXVec3Length(&c) < 1e-4f;
}

// The handle is cleared in both cases. The joints here are made outside a joint group, so
// destroying the ODE world has already freed them, and calling dJointDestroy then would touch
// freed memory.
void DestroyJoint(dJointID& joint, bool worldAlive)
{
    if (joint && worldAlive) dJointDestroy(joint);
    joint = nullptr;
}
} // namespace

// The record stays owned by the object's kindData; callers get a borrowed pointer. With make set,
// a kindData of another type is replaced by a new joint record.
vn_JointData* qk_JointData(vn_Object* object, bool make)
{
    if (!object || object->kind != VN_OBJ_JOINT) return nullptr;
    auto* data = dynamic_cast<vn_JointData*>(object->kindData.get());
    if (!data && make)
    {
        auto fresh = std::make_unique<vn_JointData>();
        // Taken before the move, which leaves fresh empty.
        data = fresh.get();
        object->kindData = std::move(fresh);
    }
    return data;
}

D3DXQUATERNION qk_CollisionOrientation(const vn_Object* object, bool halfTurn)
{
    // D3DX works with row vectors, so a matrix multiplied on the right acts after those to its
    // left. Changing the order of the steps below would turn the shape about different axes.
    D3DXMATRIX m = object->local;
    if (halfTurn)
    {
        D3DXMATRIX turn;
        const D3DXVECTOR3 angles(0.0f, D3DX_PI, 0.0f), origin(0, 0, 0);
        qk_BuildRotationAboutPoint(&turn, &angles, &origin, nullptr);
        D3DXMatrixMultiply(&m, &m, &turn);
    }
    if (object->collisionVolume)
    {
        D3DXMATRIX r;
        D3DXMatrixRotationQuaternion(&r, &object->collisionVolume->rotation);
        D3DXMatrixMultiply(&m, &m, &r);
    }
    object->AppendAnimatedTransforms(&m, nullptr);
    D3DXMATRIX o;
    // A quaternion can be read only from a pure rotation; scale or shear left in the matrix would
    // distort it.
    qk_OrthonormalizeMatrix(&o, &m);
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &o);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!std::isfinite(length) || length < 1e-6f)
    {
        // A collapsed matrix has no orientation: the identity, so no NaN reaches ODE.
        vn_LogMessage("Physics: degenerate orientation of \"%s\", identity used", object->Name());
        return D3DXQUATERNION(0, 0, 0, 1);
    }
    // dQtoR yields a proper rotation only from a unit quaternion, so the length is divided out
    // here for the ODE callers.
    return D3DXQUATERNION(q.x / length, q.y / length, q.z / length, q.w / length);
}

void qk_QuaternionToOde(const D3DXQUATERNION& q, dMatrix3 r)
{
    // ODE stores w first and D3DX stores it last: the D3DX identity (0, 0, 0, 1) becomes (1, 0, 0,
    // 0).
    const dQuaternion odeQ = {q.w, q.x, q.y, q.z};
    dQtoR(odeQ, r);
}

bool qk_MassSetCone(dMass* mass, float density, int direction, float radius, float height)
{
    if (!mass)
    {
        vn_LogMessage("MassSetCone: no mass record");
        return false;
    }
    if (direction < 1 || direction > 3)
    {
        vn_LogMessage("MassSetCone: bad direction number %d", direction);
        return false;
    }
    if (!std::isfinite(density) || !std::isfinite(radius) || !std::isfinite(height) || density <= 0 ||
        radius <= 0 || height <= 0)
    {
        vn_LogMessage("MassSetCone: bad density or size (%g, %g, %g)", double(density), double(radius),
                      double(height));
        return false;
    }
    dMassSetZero(mass);
    // Density times the cone's volume, a third of pi r² h. Density 1, radius 1 and height 3 give a
    // mass of about 3.1416.
    const float m = density * 3.1415927f * radius * radius * height * 0.33333334f;
    mass->mass = m;
    // The solid cone's moment across its axis, taken about the centre of mass: 3/20 r² + 3/80 h²
    // per unit of mass. With radius 1 and height 3 that is 0.15 + 0.3375 = 0.4875 times the mass.
    const float across = m * (0.15f * radius * radius + 0.0375f * height * height);
    mass->I[0] = mass->I[5] = mass->I[10] = across;
    // The diagonal lies at 0, 5 and 10, so direction 3 (z) gives (3 - 1) * 5 = 10. The next line
    // must follow the one that fills all three, as it overwrites the entry of the cone's own axis.
    const int entry = (direction - 1) * 5; // I11, I22, I33 of the 3x4 layout
    mass->I[entry] = 0.3f * m * radius * radius;
    return true;
}

// The centre cached in collisionVolume leaves out the animated transforms; they are applied afresh
// to the copy handed out. A moving object therefore needs no new measurement, while a changed
// mesh, local matrix or offset shows only once valid is cleared.
bool vn_Object::ComputeCollisionVolume(D3DXVECTOR3* out)
{
    if (!collisionVolume || !collisionVolume->valid)
    {
        if (!collisionVolume) collisionVolume = std::make_unique<vn_CollisionVolume>();
        // The stored bounds serve when the object has no vertices, the lock fails or local cannot
        // be inverted.
        D3DXVECTOR3 lo = GetBoundsMin(), hi = GetBoundsMax();
        bool measured = false;
        if (HasVertices(this))
        {
            VertexLock lock(this);
            D3DXMATRIX inverse;
            // The inverse takes the vertices back into the object's own axes. The box is measured
            // there, so it fits a turned object more closely than a box along the world axes
            // would.
            if (lock.Ok() && D3DXMatrixInverse(&inverse, nullptr, &local))
            {
                for (uint32_t i = 0; i < vertexCount; ++i)
                {
                    D3DXVECTOR3 p;
                    // A failed read ends the scan, and the vertices read so far still count.
                    if (!GetVertexPosition(i, &p)) break;
                    p = Transform(p, inverse);
                    if (!measured)
                        lo = hi = p;
                    else
                    {
                        D3DXVec3Minimize(&lo, &lo, &p);
                        D3DXVec3Maximize(&hi, &hi, &p);
                    }
                    measured = true;
                }
            }
        }
        D3DXVECTOR3 c = (lo + hi) * 0.5f;
        // A measured centre lies in the object's own space and has to go through local again; the
        // centre of the stored bounds is used as it is.
        if (measured) c = Transform(c, local);
        // The offset is added after local, so the object's own turn and scale do not affect it.
        // The mesh shape takes no offset.
        if (collisionShape != VN_SHAPE_MESH) c += collisionVolume->offset;
        collisionVolume->centre = FiniteVector(c) ? c : D3DXVECTOR3(0, 0, 0);
        // Set after a fallback too, so later calls reuse that centre until something clears the
        // flag.
        collisionVolume->valid = 1;
    }
    if (!out) return true;
    *out = collisionVolume->centre;
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // Reports whether any transform was appended, which spares a multiplication by the identity.
    bool any = false;
    AppendAnimatedTransforms(&m, &any);
    if (any) *out = Transform(*out, m);
    return true;
}

// Has two uses. Given a rotation, it writes the collision orientation there and leaves the
// geometry alone, so it then works without one; otherwise it moves the geometry to the current
// pose.
bool vn_Object::UpdatePhysicsGeomPose(D3DXMATRIX* rotation)
{
    if (!geom && !rotation) return false;
    D3DXVECTOR3 centre;
    ComputeCollisionVolume(&centre);
    const bool halfTurn = collisionShape == VN_SHAPE_CONE && qk_IsInvertedCone(this);
    const D3DXQUATERNION q = qk_CollisionOrientation(this, halfTurn);
    if (rotation)
    {
        D3DXMatrixRotationQuaternion(rotation, &q);
        return true;
    }
    // Asks the geometry itself for its shape, since collisionShape may have changed after the
    // geometry was made. A plane is placed by its equation and not by a position and rotation.
    if (qk_GeomShape(geom) == VN_SHAPE_PLANE)
    {
        D3DXMATRIX r;
        D3DXMatrixRotationQuaternion(&r, &q);
        // With row vectors the third row is where the z axis ends up, so the plane faces along the
        // object's turned z.
        const D3DXVECTOR3 normal(r._31, r._32, r._33);
        D3DXPLANE plane;
        // D3DX writes the plane as ax + by + cz + d = 0: centre (0, 0, 5) and normal (0, 0, 1)
        // give d = -5.
        D3DXPlaneFromPointNormal(&plane, &centre, &normal);
        qk_SetPlaneGeomParams(geom, plane.a, plane.b, plane.c, plane.d);
        return true;
    }
    dMatrix3 r;
    qk_QuaternionToOde(q, r);
    dGeomSetRotation(geom, r);
    dGeomSetPosition(geom, centre.x, centre.y, centre.z);
    return true;
}

// Measures the sizes, scales them, stores them in collisionSizes and then replaces the geometry.
// Passing both radiusOut and sizesOut stops it before the geometry is touched, whatever
// measureOnly says.
bool vn_Object::CreatePhysicsGeom(float* radiusOut, D3DXVECTOR3* sizesOut, bool measureOnly)
{
    D3DXVECTOR3 lo(0, 0, 0), hi(0, 0, 0);
    float measuredRadius = radius;
    bool measured = false;
    // Spheres and planes skip the vertices: a sphere takes the object's stored radius, and a plane
    // has no size to measure.
    if (HasVertices(this) && collisionShape != VN_SHAPE_SPHERE && collisionShape != VN_SHAPE_PLANE)
    {
        // Called for its side effect: it makes sure collisionVolume exists before the next line
        // reads it. The cached centre is used, not the animated one.
        ComputeCollisionVolume(nullptr);
        const D3DXVECTOR3 c = collisionVolume->centre;
        D3DXMATRIX o;
        // Only the rotation is undone, unlike in ComputeCollisionVolume. The object's scale stays
        // in the vertices, so the extents come out at the size the object really has.
        qk_OrthonormalizeMatrix(&o, &local);
        D3DXQUATERNION q;
        D3DXQuaternionRotationMatrix(&q, &o);
        D3DXQuaternionNormalize(&q, &q);
        if (!std::isfinite(q.x + q.y + q.z + q.w)) q = D3DXQUATERNION(0, 0, 0, 1);
        // The conjugate, which is the inverse because q was normalised above.
        D3DXQUATERNION inverse(-q.x, -q.y, -q.z, q.w);
        D3DXMATRIX unturn;
        D3DXMatrixRotationQuaternion(&unturn, &inverse);
        VertexLock lock(this);
        std::vector<D3DXVECTOR3> frame;
        if (lock.Ok())
        {
            frame.reserve(vertexCount);
            for (uint32_t i = 0; i < vertexCount; ++i)
            {
                D3DXVECTOR3 p;
                if (!GetVertexPosition(i, &p)) break;
                p -= c;
                D3DXVec3TransformNormal(&p, &p, &unturn);
                frame.push_back(p);
            }
        }
        if (!frame.empty())
        {
            lo = hi = frame[0];
            for (const D3DXVECTOR3& p : frame)
            {
                D3DXVec3Minimize(&lo, &lo, &p);
                D3DXVec3Maximize(&hi, &hi, &p);
            }
            if (collisionShape == VN_SHAPE_CYLINDER || collisionShape == VN_SHAPE_CONE ||
                collisionShape == VN_SHAPE_CAPSULE)
            {
                // These shapes run along z, so the radius is measured in the xy plane from the
                // middle of the extents to the farthest vertex. A square section from -1 to 1
                // gives about 1.414, enough to hold its corners, and not 1.
                const float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f;
                float farthest = 0.0f;
                for (const D3DXVECTOR3& p : frame)
                    farthest = std::max(farthest, (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy));
                measuredRadius = std::sqrt(farthest);
            }
            measured = true;
        }
    }
    // Reached for spheres and planes, and whenever no vertex could be read.
    if (!measured)
    {
        lo = GetBoundsMin();
        hi = GetBoundsMax();
        measuredRadius = radius;
    }
    float sx = hi.x - lo.x, sy = hi.y - lo.y, sz = hi.z - lo.z, r = measuredRadius;
    // The floor comes before the scale, so a flat side still responds to it: extent 0 with scale 5
    // gives 0.00005. The second floor below catches a scale that is zero or negative, and covers
    // the objects that skip this block.
    if (collisionVolume && collisionShape != VN_SHAPE_MESH)
    {
        sx = AtLeastSmallest(sx);
        sy = AtLeastSmallest(sy);
        sz = AtLeastSmallest(sz);
        r = AtLeastSmallest(r);
        const D3DXVECTOR3& s = collisionVolume->scale;
        if (collisionShape == VN_SHAPE_BOX)
        {
            sx *= s.x;
            sy *= s.y;
            sz *= s.z;
        }
        else
        {
            // The non-box shapes swap the scale's y and z: y stretches the length along z, and x
            // the radius. Scale (2, 3, 1) turns a cylinder of radius 1 and length 4 into radius 2
            // and length 12.
            sx *= s.x;
            sy *= s.z;
            sz *= s.y;
            r *= s.x;
        }
    }
    sx = AtLeastSmallest(sx);
    sy = AtLeastSmallest(sy);
    sz = AtLeastSmallest(sz);
    r = AtLeastSmallest(r);
    if (!collisionSizes) collisionSizes = std::make_unique<vn_CollisionSizes>();
    collisionSizes->size[0] = sx;
    collisionSizes->size[1] = sy;
    collisionSizes->size[2] = sz;
    collisionSizes->size[3] = r;
    if (radiusOut && sizesOut)
    {
        *radiusOut = r;
        *sizesOut = D3DXVECTOR3(sx, sy, sz);
        return true;
    }
    if (measureOnly) return true;

    // The geometry held before goes (deferred while a step runs).
    if (geom)
    {
        vn_PhysicsWorld* world = qk_PhysicsWorld(scene);
        if (world)
            world->ReleaseGeom(geom);
        else
            dGeomDestroy(geom);
        // Cleared before the new one is made, so a failure below leaves null and not a pointer to
        // a released geometry.
        geom = nullptr;
    }
    dSpaceID space = SceneSpace(scene);
    dGeomID made = nullptr;
    switch (collisionShape)
    {
    case VN_SHAPE_MESH: made = qk_CreateMeshGeom(space, this); break;
    case VN_SHAPE_BOX: made = qk_CreateBoxGeom(space, sx, sy, sz); break;
    case VN_SHAPE_SPHERE: made = qk_CreateSphereGeom(space, r); break;
    case VN_SHAPE_CYLINDER: made = qk_CreateCylinderGeom(space, r, sz); break;
    // A provisional equation; UpdatePhysicsGeomPose sets the real one at the end of this method.
    case VN_SHAPE_PLANE: made = qk_CreatePlaneGeom(space, 0, 0, 1, 0); break;
    case VN_SHAPE_CONE: made = qk_CreateConeGeom(space, r, sz); break;
    case VN_SHAPE_CAPSULE:
    {
        // The length passed on leaves out the two round ends: extent 5 with radius 1 gives 3,
        // while extent 2 gives 0 and falls back to kSmallestCapsuleLength.
        const float length = sz - 2.0f * r;
        made = qk_CreateCapsuleGeom(space, r, length > 0 ? length : kSmallestCapsuleLength);
        break;
    }
    default:
        vn_LogMessage("CreatePhysicsGeom: \"%s\" has no collision shape %d", Name(), collisionShape);
        return false;
    }
    if (!made) return false;
    geom = made;
    dGeomSetData(geom, this);
    if (collisionShape == VN_SHAPE_MESH) return true;
    return UpdatePhysicsGeomPose(nullptr);
}

// The body starts with the mass ODE gives a new one; SetPhysicsMass fills a mass record but does
// not assign it to the body.
bool vn_Object::CreatePhysicsBody()
{
    dWorldID world = SceneWorld(scene);
    if (!world) return false;
    if (body)
    {
        // The physics world cannot be null here, because SceneWorld found an ODE world through it
        // just above.
        qk_PhysicsWorld(scene)->ReleaseBody(body);
        body = nullptr;
    }
    D3DXVECTOR3 centre;
    ComputeCollisionVolume(&centre);
    // The body is made without the half turn that UpdatePhysicsGeomPose adds to an inverted cone's
    // geometry.
    const D3DXQUATERNION q = qk_CollisionOrientation(this, false);
    body = dBodyCreate(world);
    dBodySetData(body, this);
    dBodySetPosition(body, centre.x, centre.y, centre.z);
    dMatrix3 r;
    qk_QuaternionToOde(q, r);
    dBodySetRotation(body, r);
    return true;
}

// Takes the shape and sizes from the existing geometry, so CreatePhysicsGeom has to run first.
// With unitSizes each shape is one unit across: at density 2 a box then weighs 2 and a sphere
// about 1.047.
bool vn_Object::SetPhysicsMass(dMass* mass, float density, bool unitSizes)
{
    if (!SceneWorld(scene) || !geom || !mass) return false;
    if (!std::isfinite(density) || density <= 0)
    {
        vn_LogMessage("SetPhysicsMass: bad density %g for \"%s\"", double(density), Name());
        return false;
    }
    const vn_GeomData* data = qk_GeomData(geom);
    if (!data) return false;
    const float* v = data->values;
    auto positive = [this](float value)
    {
        if (std::isfinite(value) && value > 0) return true;
        vn_LogMessage("SetPhysicsMass: bad size %g for \"%s\"", double(value), Name());
        return false;
    };
    switch (data->shape)
    {
    case VN_SHAPE_MESH:
    {
        // A mesh is weighed as a sphere of the object's own radius. That radius has not been
        // through AtLeastSmallest, hence the check that follows.
        const float r = unitSizes ? 0.5f : radius;
        if (!positive(r)) return false;
        dMassSetSphere(mass, density, r);
        return true;
    }
    case VN_SHAPE_BOX:
        if (unitSizes)
            dMassSetBox(mass, density, 1, 1, 1);
        else
            dMassSetBox(mass, density, v[0], v[1], v[2]);
        return true;
    case VN_SHAPE_SPHERE: dMassSetSphere(mass, density, unitSizes ? 0.5f : v[0]); return true;
    case VN_SHAPE_CYLINDER:
        // Direction 3 is z, the axis along which these shapes are built; v[0] is the radius and
        // v[1] the length.
        dMassSetCylinder(mass, density, 3, unitSizes ? 0.5f : v[0], unitSizes ? 1.0f : v[1]);
        return true;
    // Succeeds without writing to the record, so the caller must have filled it beforehand if it
    // goes on to use it.
    case VN_SHAPE_PLANE: return true;
    case VN_SHAPE_CONE:
        return qk_MassSetCone(mass, density, 3, unitSizes ? 0.5f : v[0], unitSizes ? 1.0f : v[1]);
    case VN_SHAPE_CAPSULE:
        dMassSetCapsule(mass, density, 3, unitSizes ? 0.5f : v[0], unitSizes ? 1.0f : v[1]);
        return true;
    default: return false;
    }
}

void vn_Object::DestroyPhysics()
{
    vn_PhysicsWorld* world = qk_PhysicsWorld(scene);
    // The world record can exist without an ODE world, so joints and the body depend on both,
    // whereas the geometry needs just the record.
    const bool worldAlive = world && world->world;
    // Asked without make, so tearing down does not create a joint record.
    if (vn_JointData* joint = qk_JointData(this, false))
    {
        DestroyJoint(joint->joint, worldAlive);
        DestroyJoint(joint->motor, worldAlive);
    }
    if (geom)
    {
        if (world)
            world->ReleaseGeom(geom);
        else
            dGeomDestroy(geom);
        geom = nullptr;
    }
    // A body lives in its world: without one it went with the world.
    if (body && worldAlive) world->ReleaseBody(body);
    body = nullptr;
}

namespace
{
// A joint's record: the two objects it joins, its type, the hinge's angle stops (radians) and the
// slider's stops.
struct JointSettings
{
    std::string name1, name2;
    int type = 0;
    bool useLow = false, useHigh = false;
    double low = 0, high = 0;
    float slider1 = 0, slider2 = 0;
};

JointSettings ReadJointSettings(vn_ParamList& params)
{
    JointSettings s;
    // The values are read by position through the list's shared cursor, so it is rewound first.
    // Each one must be read in turn, even those the joint's type does not use, or the later ones
    // would shift.
    params.m_Cursor = 0;
    params.ReadNextBool(); // the icon switch
    s.name1 = params.ReadNextText();
    s.name2 = params.ReadNextText();
    s.type = params.ReadNextInt();
    s.useLow = params.ReadNextBool();
    s.low = params.ReadNextFloat() * kDegreesToRadians;
    s.useHigh = params.ReadNextBool();
    s.high = params.ReadNextFloat() * kDegreesToRadians;
    // The slider's stops are distances and are kept without conversion.
    s.slider1 = params.ReadNextFloat();
    s.slider2 = params.ReadNextFloat();
    return s;
}

// What a joint connects: the objects and their bodies, and the joint's anchor and axes in world
// space.
struct JointFrame
{
    vn_Object* object1 = nullptr;
    vn_Object* object2 = nullptr;
    dBodyID body1 = nullptr, body2 = nullptr;
    D3DXVECTOR3 anchor{}, xAxis{}, yAxis{}, zAxis{};
};

// The ball's motor holding the cone and twist limits, between two bodies.
dJointID CreateBallMotor(dWorldID world, dBodyID body1, dBodyID body2)
{
    dJointID motor = dJointCreateAMotor(world, nullptr);
    dJointAttach(motor, body1, body2);
    // The count of two does not last: switching to Euler mode below makes ODE work with three
    // axes, which is why stops are set for a third.
    dJointSetAMotorNumAxes(motor, 2);
    // The argument after the axis number ties the axis to the first body (1) or the second (2).
    // The directions are world axes, not the joint's own.
    dJointSetAMotorAxis(motor, 0, 1, 1, 0, 0);
    dJointSetAMotorAxis(motor, 1, 1, 0, 0, 1);
    dJointSetAMotorAxis(motor, 2, 2, 0, 1, 0);
    dJointSetAMotorParam(motor, dParamLoStop, -kBallConeLimit);
    dJointSetAMotorParam(motor, dParamHiStop, kBallConeLimit);
    dJointSetAMotorParam(motor, dParamLoStop2, -kBallTwistLimit);
    dJointSetAMotorParam(motor, dParamHiStop2, kBallTwistLimit);
    dJointSetAMotorParam(motor, dParamLoStop3, -kBallConeLimit);
    dJointSetAMotorParam(motor, dParamHiStop3, kBallConeLimit);
    dJointSetAMotorParam(motor, dParamFudgeFactor, 0.01);
    dJointSetAMotorParam(motor, dParamFudgeFactor2, 0.01);
    dJointSetAMotorParam(motor, dParamFudgeFactor3, 0.01);
    // Comes after the attachment and the axes, because ODE takes its reference directions from
    // them and from the bodies' poses on entering Euler mode.
    dJointSetAMotorMode(motor, dAMotorEuler);
    return motor;
}

// Makes the joint of the type (when `created`) and sets what is set on every update; false (with
// a log line naming `name`) where the axes cannot make the type.
bool ConnectJoint(dWorldID world, vn_JointData* data, const JointSettings& s, const JointFrame& f,
                  bool created, const char* name)
{
    dBodyID body1 = f.body1, body2 = f.body2;
    const D3DXVECTOR3 &anchor = f.anchor, &xAxis = f.xAxis, &yAxis = f.yAxis, &zAxis = f.zAxis;
    switch (s.type)
    {
    case VN_JOINT_BALL:
        if (created)
        {
            data->joint = dJointCreateBall(world, nullptr);
            // ODE converts a world-space anchor or axis into the bodies' own frames when it is
            // set, so each joint type is attached before its anchor and axes.
            dJointAttach(data->joint, body1, body2);
            dJointSetBallAnchor(data->joint, anchor.x, anchor.y, anchor.z);
        }
        // Stands outside the created check, so a joint that already exists gains its motor once
        // both bodies are there. A ball tied to the world has none.
        if (body1 && body2 && !data->motor) data->motor = CreateBallMotor(world, body1, body2);
        break;
    case VN_JOINT_HINGE:
        if (created)
        {
            data->joint = dJointCreateHinge(world, nullptr);
            dJointAttach(data->joint, body1, body2);
            dJointSetHingeAnchor(data->joint, anchor.x, anchor.y, anchor.z);
            dJointSetHingeAxis(data->joint, zAxis.x, zAxis.y, zAxis.z);
        }
        // Set on each update, so edited stops reach an existing joint, whereas the anchor and axis
        // stay as they were at creation. A stop that is switched off goes to FLT_MAX, beyond any
        // angle.
        dJointSetHingeParam(data->joint, dParamLoStop, s.useLow ? s.low : -double(FLT_MAX));
        dJointSetHingeParam(data->joint, dParamHiStop, s.useHigh ? s.high : double(FLT_MAX));
        break;
    case VN_JOINT_SLIDER:
        if (created)
        {
            data->joint = dJointCreateSlider(world, nullptr);
            dJointAttach(data->joint, body1, body2);
            dJointSetSliderAxis(data->joint, zAxis.x, zAxis.y, zAxis.z);
        }
        // Zero means no stop: slider1 = -2 with slider2 = 0 stops the slider at -2 and leaves the
        // other direction free.
        dJointSetSliderParam(data->joint, dParamLoStop,
                             s.slider1 != 0 ? double(s.slider1) : -double(FLT_MAX));
        dJointSetSliderParam(data->joint, dParamHiStop, s.slider2 != 0 ? double(s.slider2) : double(FLT_MAX));
        break;
    case VN_JOINT_UNIVERSAL:
        if (created)
        {
            // Tested before the joint is created, so a refusal leaves data->joint null.
            if (Parallel(zAxis, yAxis))
            {
                vn_LogMessage("UpdateJoint: \"%s\" has parallel universal axes", name);
                return false;
            }
            data->joint = dJointCreateUniversal(world, nullptr);
            dJointAttach(data->joint, body1, body2);
            dJointSetUniversalAnchor(data->joint, anchor.x, anchor.y, anchor.z);
            dJointSetUniversalAxis1(data->joint, zAxis.x, zAxis.y, zAxis.z);
            dJointSetUniversalAxis2(data->joint, yAxis.x, yAxis.y, yAxis.z);
        }
        break;
    case VN_JOINT_WHEEL_AXLE:
        // An axle needs both bodies. Leaving here still returns true, and UpdateJoint then fails
        // because there is no joint.
        if (!body1 || !body2) break;
        f.object2->ignoreContactsWith = f.object1->serial;
        f.object1->flags |= VN_OF_WHEEL_AXLE_BODY;
        if (created)
        {
            if (Parallel(zAxis, xAxis))
            {
                vn_LogMessage("UpdateJoint: \"%s\" has parallel axle axes", name);
                return false;
            }
            dBodySetData(body1, f.object1);
            dBodySetData(body2, f.object2);
            data->joint = dJointCreateHinge2(world, nullptr);
            dJointAttach(data->joint, body1, body2);
            dJointSetHinge2Anchor(data->joint, anchor.x, anchor.y, anchor.z);
            // Copied into dReal arrays because dReal may be double, while the vectors hold floats.
            const dReal axis1[3] = {zAxis.x, zAxis.y, zAxis.z};
            const dReal axis2[3] = {xAxis.x, xAxis.y, xAxis.z};
            dJointSetHinge2Axes(data->joint, axis1, axis2);
        }
        break;
    case VN_JOINT_FIXED:
        if (created)
        {
            data->joint = dJointCreateFixed(world, nullptr);
            dJointAttach(data->joint, body1, body2);
            // Records the bodies' present relative pose as the one to hold, so it has to follow
            // the attachment.
            dJointSetFixed(data->joint);
        }
        break;
    default: break;
    }
    return true;
}

// The joined objects (their bodies made where they have none yet) and the joint's frame; false
// (with a log line) where there is no body to join or the placement is degenerate.
bool FindJointFrame(vn_Object* joint, const std::string& name1, const std::string& name2, JointFrame* f)
{
    // An empty name leaves that side without a body, and ODE then ties the other body to the fixed
    // world.
    f->object1 = name1.empty() ? nullptr : joint->scene->FindObjectByName(name1.c_str());
    f->object2 = name2.empty() ? nullptr : joint->scene->FindObjectByName(name2.c_str());
    if (!f->object1 && !f->object2) return false;
    // Makes missing bodies here, so the joint does not depend on the objects having been given
    // theirs earlier.
    for (vn_Object* o : {f->object1, f->object2})
        if (o && !o->body && o->HasActiveRigidBody()) o->CreatePhysicsBody();
    f->body1 = f->object1 ? f->object1->body : nullptr;
    f->body2 = f->object2 ? f->object2->body : nullptr;
    if (!f->body1 && !f->body2) return false;
    // Both being null was ruled out above, so equal handles mean one real body, which ODE cannot
    // join to itself.
    if (f->body1 == f->body2)
    {
        vn_LogMessage("UpdateJoint: \"%s\" joins a body to itself", joint->Name());
        return false;
    }
    joint->GetPivotPoint(&f->anchor, 0, true);
    if (!FiniteVector(f->anchor) || !LocalAxis(joint, {1, 0, 0}, &f->xAxis) ||
        !LocalAxis(joint, {0, 1, 0}, &f->yAxis) || !LocalAxis(joint, {0, 0, 1}, &f->zAxis))
    {
        vn_LogMessage("UpdateJoint: \"%s\" has a degenerate placement", joint->Name());
        return false;
    }
    return true;
}
} // namespace

// Safe to repeat: an existing joint of the right type is kept and just gets its stops and marks
// again. A false result can also mean that the joint is hidden or has no body to hold.
bool vn_Object::UpdateJoint()
{
    dWorldID world = SceneWorld(scene);
    if (!world || kind != VN_OBJ_JOINT || !params) return false;
    vn_JointData* data = qk_JointData(this, true);
    if (!(flags & VN_OF_VISIBLE))
    {
        // Hidden: the joint and its motor go; showing it again makes a new one.
        DestroyJoint(data->joint, true);
        DestroyJoint(data->motor, true);
        return false;
    }
    const JointSettings settings = ReadJointSettings(*params);
    // The range check also guards the kOdeType lookup further down, which the type indexes
    // directly.
    if (settings.type < VN_JOINT_BALL || settings.type > VN_JOINT_FIXED)
    {
        vn_LogMessage("UpdateJoint: \"%s\" has no joint type %d", Name(), settings.type);
        return false;
    }
    JointFrame frame;
    if (!FindJointFrame(this, settings.name1, settings.name2, &frame)) return false;
    // A joint of another type (the Type changed since it was made) goes: ODE's calls of one joint
    // type must never reach another.
    static constexpr int kOdeType[] = {dJointTypeBall,      dJointTypeHinge,  dJointTypeSlider,
                                       dJointTypeUniversal, dJointTypeHinge2, dJointTypeFixed};
    // The table follows the order of vn_JointType, so type 4, the wheel axle, is compared with
    // ODE's hinge-2.
    if (data->joint && dJointGetType(data->joint) != kOdeType[settings.type])
    {
        DestroyJoint(data->joint, true);
        // Without this a ball's motor would go on limiting the bodies after the joint had become
        // another type.
        DestroyJoint(data->motor, true);
    }
    // Read after the type check, so a joint just removed for its type counts as new.
    const bool created = data->joint == nullptr;
    if (!ConnectJoint(world, data, settings, frame, created, Name())) return false;
    if (!data->joint) return false;
    dJointSetData(data->joint, this);
    return true;
}
