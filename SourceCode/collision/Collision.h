// Collision.h - what every intersection test shares: how shapes are passed, the line kinds, the two
// settable tolerances and the fixed constants, and the primitive box, sphere, point and plane tests.
//
// Shapes are passed as separate arguments, never as records. Every vector is a pointer to three
// floats (x, y, z); a plane is four floats (a, b, c, d) with a*x + b*y + c*z + d = 0, positive on the
// side its normal points to. An array of n points is 3n consecutive floats. Inputs are
// const float*, outputs float*; every output may be null (not wanted). Arithmetic inside a test may run in
// double; inputs and outputs are single precision.
//
//   axis-aligned box  min, max                    min <= p <= max
//   oriented box      base, xAxis, yAxis, size    base = centre of the bottom face; spans -sx/2..sx/2
//                                                 along X, -sy/2..sy/2 along Y, 0..sz along Z = X x Y
//   sphere            centre, radius
//   cylinder          base, length, radius, axis  top = base + unit(axis) * length, both discs radius
//   cone              base, height, radius, axis  apex = base + unit(axis) * height
//   capsule           a, b, radius                points within radius of the segment a-b
//   triangle          c0, c1, c2
//   line/ray/segment  a line kind and two vectors (a ray: origin and direction)
//
// Results: booleans are 1 or 0; counting tests return the number of points written; a few tests
// return -1 (null arguments, a segment wholly inside a sphere) as they say. Otherwise a null
// required argument gives 0 or false.
//
// Contacts of the pair tests (A against B, in argument order) unless a test says otherwise:
//   depth   the penetration, >= 0 on contact;
//   normal  unit, from B towards A: the direction A must move by the depth to separate;
//           against a plane the plane's (unit) normal;
//   point   on the surface of B, where B lies deepest inside A; against a plane the contact
//           features of A projected onto the plane.
// Exceptions: IntersectCylinderBox gives the normal from the cylinder towards the box with points on
// the cylinder; the triangle pair tests give no normal; tests without outputs only answer.
#pragma once

// Line kinds of the linear tests; tests clamp the kind to 0..2.
enum
{
    VN_LINEKIND_LINE = 0,    // infinite both ways, given by two points
    VN_LINEKIND_RAY = 1,     // origin and direction, from the origin onwards
    VN_LINEKIND_SEGMENT = 2, // between its two points
};

// Fixed constants, not settable.
// Two points coincide when every component differs by at most this; a direction or normal shorter
// than this counts as zero; contacts that need a minimum depth need this much.
constexpr float VN_COLLISION_EPSILON = 0.00001f;
// A squared axis or normal length below this is zero; within this of 1 it is unit and used as is.
constexpr float VN_COLLISION_ZERO_SQUARED = 1e-10f;

// Default values of the two settable tolerances.
constexpr float VN_DEFAULT_POINT_TOLERANCE = 0.00001f;
constexpr float VN_DEFAULT_SHAPE_TOLERANCE = 0.01f;

// Point tolerance (point-equal, point on plane or triangle, the fixed-tolerance linear forms,
// plane-plane, triangle-plane, triangle-triangle). A value not greater than 0 (or NaN) sets 0.00001.
void SetIntersectTolerance(float value);
float GetIntersectTolerance();
// Shape tolerance (box-, capsule- and cylinder-plane, triangle-triangle and the solid pair tests).
// A value not greater than 0 (or NaN) sets 0.00001, not the default 0.01.
void SetIntersectShapeTolerance(float value);
float GetIntersectShapeTolerance();

// True when the boxes overlap or touch (shared faces, edges and corners count).
bool IntersectAabbAabb(const float* min1, const float* max1, const float* min2, const float* max2);
// True when min <= point <= max on all three axes.
bool PointInAabb(const float* point, const float* min, const float* max);
// True when the point is at most radius from the centre.
bool PointInSphere(const float* point, const float* centre, float radius);
// True when the segment a-b comes within radius of the centre (a == b tests the point a).
bool IntersectSphereSegment(const float* centre, const float* a, const float* b, float radius);
// True when the point lies strictly inside the oriented box (the surface is outside). With roughOnly
// the answer is the box's bounding cube about the base centre.
bool PointInBox(const float* point, const float* base, const float* xAxis, const float* yAxis,
                const float* size, bool roughOnly);
// Signed distance of the point from the plane (normalised first), positive on the normal's side;
// 0 for null arguments and a zero normal.
float DistancePointPlane(const float* point, const float* plane);
// True when p and q agree within the point tolerance in every component.
bool PointsEqual(const float* p, const float* q);
// True when the point lies on the plane within the point tolerance.
bool PointOnPlane(const float* point, const float* plane);
