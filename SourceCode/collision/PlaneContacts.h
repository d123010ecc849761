// PlaneContacts.h - a plane against another plane, an axis-aligned box, a sphere, a triangle, an
// oriented box, a capsule and a cylinder. The plane is a half-space: everything on its negative
// side is inside. Contacts: the normal is the plane's unit normal (from the plane towards the other
// shape), points lie on the plane, and the depth is how far the other shape reaches below it.
// Planes need not be normalised; a normal shorter than 0.00001 gives no contact.
#pragma once

// True unless the planes are parallel (|N1 x N2|^2 below the point tolerance). With both outputs
// given: the point of the common line nearest the origin and point + N1 x N2.
bool IntersectPlanePlane(const float* plane1, const float* plane2, float* point, float* secondPoint);
// Conservative: true when the plane's distance from the box centre is at most the box's full
// extent along the unit normal, so every cutting plane and some beside the box give true.
bool IntersectAabbPlane(const float* min, const float* max, const float* plane);
// True when the sphere reaches the plane (touching counts, depth 0); the point is the centre
// projected onto the plane.
bool IntersectSpherePlane(const float* centre, float radius, const float* plane, float* point, float* depth,
                          float* normal);
// Number of contact points 0..3: the corners below the plane with their depths (room for three
// each). A triangle lying in the plane (parallel within the point tolerance) gives one contact at
// its centroid with depth 0; a collapsed triangle on the plane one at its corner.
int IntersectTrianglePlane(const float* plane, const float* c0, const float* c1, const float* c2,
                           float* points, float* depths);
// Number of contact points 0, 1, 2 or 4 (room for four): a face, an edge or a corner.
int IntersectBoxPlane(const float* base, const float* xAxis, const float* yAxis, const float* size,
                      const float* plane, float* points, float* depth, float* normal);
// Number of contact points 0, 1 or 2 (room for two): both ends when lying parallel to the plane.
int IntersectCapsulePlane(const float* a, const float* b, float radius, const float* plane, float* points,
                          float* depth, float* normal);
// Number of contact points 0..3 (room for three). The normal is written at once.
int IntersectCylinderPlane(const float* base, float length, float radius, const float* axis,
                           const float* plane, float* points, float* depth, float* normal);
// The cylinder against the plane through planePoint with normal `normalOrSecond`, or, when
// `third` is given, through the three points. 1 on contact (count and points written), 0 without
// (count 0), -1 null argument, -2 zero plane normal, -3 zero axis. A negative tolerance is 0.00001.
int CylinderPlaneContacts(const float* base, const float* axis, float radius, float length,
                          const float* planePoint, const float* normalOrSecond, const float* third,
                          float tolerance, int* count, float* points, float* depth);
