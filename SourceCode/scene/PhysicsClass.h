// PhysicsClass.h - the one ODE geometry class of the scene's collision shapes, its class data, the
// geometry creation and frame readers, and the dispatch of a pair of geometries to its collider.
//
// ODE (as Debian builds it) allows four user classes, so a single registered class serves all
// seven collision shapes; the shape code in the class data picks the collider. The dispatcher
// reproduces what seven classes registered in the order mesh, box, sphere, capsule, cone, plane,
// cylinder would give: the collider of the earlier-registered shape's row runs, and for the other
// argument order every contact is flipped (normal negated, geometries and sides exchanged).
#pragma once

#include <ode/ode.h>

#include "d3dx9/D3DX9Math.h"

struct vn_Object;

// The class data of one geometry: its shape code (vn_CollisionShape), the sizes (box: x, y, z;
// sphere: radius; cylinder, cone, capsule: radius and length; plane: a, b, c, d) and the object
// that owns it (the mesh shape's object).
struct vn_GeomData
{
    int shape = 0;
    float values[4] = {};
    vn_Object* object = nullptr;
};

// Bounding boxes the class reports. Grown boxes (the shape's extent plus the shape tolerance) let
// the hash space discard far pairs; infinite boxes offer every pair to the colliders, the original
// behaviour (VANTREL_PHYSICS_INFINITE_BOUNDS=1 sets it at start-up).
void qk_SetPhysicsInfiniteBounds(bool on);
bool qk_PhysicsInfiniteBounds();

// The class number, registering the class on the first call (ODE opened first). -1 when ODE
// cannot be opened. Registered once per process: ODE forgets classes only at its last close.
int qk_PhysicsGeomClass();

// The class data of a geometry of the class, null for any other geometry.
vn_GeomData* qk_GeomData(dGeomID geom);
// The shape code of a geometry of the class, -1 otherwise.
int qk_GeomShape(dGeomID geom);

// Geometry creation: a geometry of the class with its data, added to the space when given.
// Sizes must be finite and greater than 0 and the mesh's object given: the caller checks (the
// creation logs and gives null otherwise, so no bad size reaches a collider).
dGeomID qk_CreateMeshGeom(dSpaceID space, vn_Object* object);
dGeomID qk_CreateBoxGeom(dSpaceID space, float sx, float sy, float sz);
dGeomID qk_CreateSphereGeom(dSpaceID space, float radius);
dGeomID qk_CreateCylinderGeom(dSpaceID space, float radius, float length);
dGeomID qk_CreatePlaneGeom(dSpaceID space, float a, float b, float c, float d);
dGeomID qk_CreateConeGeom(dSpaceID space, float radius, float height);
dGeomID qk_CreateCapsuleGeom(dSpaceID space, float radius, float length);

// Plane class data; both do nothing unless the geometry is a plane of the class.
void qk_GetPlaneGeomParams(dGeomID geom, float* a, float* b, float* c, float* d);
void qk_SetPlaneGeomParams(dGeomID geom, float a, float b, float c, float d);

// Frame readers: the shape in world terms from the geometry's position (its centre) and the
// columns of its rotation (the third is the shape's axis). Each leaves its outputs untouched
// unless the geometry is of its shape. Outputs may be null.
void qk_GetSphereGeomFrame(dGeomID geom, float* centre, float* radius);
void qk_GetBoxGeomFrame(dGeomID geom, float* base, float* xAxis, float* yAxis, float* sizes);
void qk_GetCylinderGeomFrame(dGeomID geom, float* base, float* length, float* radius, float* axis);
// As the cylinder; the axis runs from the wide end to the apex, reversed for a Cone object whose
// Height is negative.
void qk_GetConeGeomFrame(dGeomID geom, float* base, float* height, float* radius, float* axis);
void qk_GetCapsuleGeomFrame(dGeomID geom, float* a, float* b, float* radius, float* length);

// True when at least one of the two geometries is on an enabled body.
bool qk_AnyBodyEnabled(dGeomID g1, dGeomID g2);

// True for a Cone object whose Height (its third value) is negative: its apex lies below its base.
bool qk_IsInvertedCone(const vn_Object* object);

// The collider of the shape pair (row = the first shape, column = the second) as a seven-class
// ODE would call it, with the first geometry of the row's shape: contacts unchanged for the
// table's own entries, swapped entries calling the named collider with the geometries exchanged.
// Exposed for the tests of the table.
using vn_ColliderFn = int (*)(dGeomID, dGeomID, int flags, dContactGeom* contact, int skip);
vn_ColliderFn qk_ShapeCollider(int firstShape, int secondShape);
// The dispatcher ODE calls for two geometries of the class (any order).
int qk_CollideGeoms(dGeomID g1, dGeomID g2, int flags, dContactGeom* contact, int skip);
// Registration rank of a shape (mesh 0, box 1, sphere 2, capsule 3, cone 4, plane 5, cylinder 6).
int qk_ShapeRank(int shape);
