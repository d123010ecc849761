// LinearTests.h - lines, rays and segments against triangles, axis-aligned boxes, spheres, planes
// and quads; projecting a point onto a plane; a point inside a polygon seen from above.
#pragma once

// Triangles: a triangle whose three corners coincide is never hit. The hit point is written on a hit.
// The ray from origin along direction (either side of the triangle); distance in direction lengths.
bool IntersectRayTriangle(const float* origin, const float* direction, const float* c0, const float* c1,
                          const float* c2, float* hit, float* distance);
// The infinite line through p1 and p2.
bool IntersectLineTriangle(const float* p1, const float* p2, const float* c0, const float* c1,
                           const float* c2, float* hit);
// The segment a-b (a hit exactly at b counts); false when a and b coincide.
bool IntersectSegmentTriangle(const float* a, const float* b, const float* c0, const float* c1,
                              const float* c2, float* hit);

// Boxes: an origin inside the box counts. A flat extent (max - min <= 0.00001) is given a
// thickness of 0.00001 on each side, so that a ray lying in the plane of a flat box still meets it.
bool IntersectRayAabb(const float* origin, const float* direction, const float* min, const float* max);
bool IntersectLineAabb(const float* p1, const float* p2, const float* min, const float* max);

// Spheres: points (room for two) are written in order along the line; the count is returned even
// when points is null.
// 0, 1 or 2 crossings of the ray; an origin inside gives 1 (the exit). A zero direction gives 0.
int IntersectRaySphere(const float* origin, const float* direction, const float* centre, float radius,
                       float* points);
// 0, 1 or 2 crossings within the segment; -1 when the segment lies wholly inside (also a segment
// whose ends coincide inside the sphere).
int IntersectSegmentSphere(const float* centre, float radius, const float* a, const float* b, float* points);
// 0, 1 or 2 crossings of the infinite line; 0 when p1 and p2 coincide.
int IntersectLineSphere(const float* centre, float radius, const float* p1, const float* p2, float* points);

// Planes (four floats, not normalised).
// True unless the line is parallel to the plane (or p1 equals p2); the crossing is written.
bool IntersectLinePlane(const float* p1, const float* p2, const float* plane, float* point);
// True when the segment reaches the plane (an end on the plane counts). The line's crossing is
// written whenever the line is not parallel, even when the segment falls short.
bool IntersectSegmentPlane(const float* a, const float* b, const float* plane, float* point);
// Moves the point along the direction line onto the plane; false (nothing written) when the point
// already lies on the plane or the direction is parallel to it.
bool ProjectPointOntoPlane(const float* point, const float* direction, const float* plane, float* out);

// The segment (two points) through the quad (four corners in order) lying in plane. A hit exactly
// on an edge counts as outside for a quad wound counter-clockwise in its projection, inside for a
// clockwise one.
bool IntersectSegmentQuad(const float* segment, const float* quad, const float* plane);

// (x, y) inside the outline of count points under the non-zero winding rule, on a 32000-step grid
// over the outline's bounds. The points are x, y, z triples (three floats each; z is not read). A
// polygon with zero width or height contains nothing.
bool PointInPolygonXY(const float* points, int count, float x, float y);
