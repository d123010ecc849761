// Cone.h - the cone tests (cone against sphere, plane, axis-aligned box, triangle, capsule,
// oriented box, cone and cylinder) and the cylinder-triangle face test.
//
// Shapes and contacts follow Collision.h: a cone is base, signed height, base radius and axis with
// the apex at base + unit(axis) * height; the normal points from the second shape towards the cone
// and contact points lie on the second shape. Every output may be null.
#pragma once

// 1 when cone and sphere overlap; one contact (point on the sphere, depth, normal).
int IntersectConeSphere(const float* base, float height, float radius, const float* axis, const float* centre,
                        float sphereRadius, float* point, float* depth, float* normal);
// Number of contact points (1..3) on the plane (a, b, c, d), 0 without contact; points has room for 3.
int IntersectConePlane(const float* base, float height, float radius, const float* axis, const float* plane,
                       float* points, float* depth, float* normal);
// Cone against the box min..max; boundsOnly answers from the bounding boxes alone.
bool IntersectConeAabb(const float* base, float height, float radius, const float* axis, const float* min,
                       const float* max, int boundsOnly);
// Points (0..6) where the cone pierces the triangle's plane inside the triangle; points has room for 6.
// The normal is the triangle's; depth how far the cone reaches below its plane.
int IntersectConeTriangle(const float* base, float height, float radius, const float* axis, const float* c0,
                          const float* c1, const float* c2, float* points, float* depth, float* normal);
// Cone against capsule a-b: 0, 1 or 2 points on the capsule; points has room for 2. A capsule of
// zero length is tested as a sphere.
int IntersectConeCapsule(const float* base, float height, float radius, const float* axis, const float* a,
                         const float* b, float capsuleRadius, float* points, float* depth, float* normal);
// Cone against oriented box (base, X, Y, size): 0..8 points on the box; points has room for 8.
int IntersectConeBox(const float* base, float height, float radius, const float* axis, const float* boxBase,
                     const float* boxX, const float* boxY, const float* boxSize, float* points, float* depth,
                     float* normal);
// Cone 1 against cone 2: 0..6 points on cone 2; points has room for 6.
int IntersectConeCone(const float* base1, float height1, float radius1, const float* axis1,
                      const float* base2, float height2, float radius2, const float* axis2, float* points,
                      float* depth, float* normal);
// Cone against cylinder (cylBase, signed length, radius, axis): 0..6 points on the cylinder.
int IntersectConeCylinder(const float* base, float height, float radius, const float* axis,
                          const float* cylBase, float length, float cylRadius, const float* cylAxis,
                          float* points, float* depth, float* normal);
// Points (0..6) in the triangle's plane where the cylinder reaches through it inside the triangle,
// and how far the cylinder's lowest point lies below the plane. No normal: callers use the face's.
int IntersectCylinderTriangle(const float* base, float length, float radius, const float* axis,
                              const float* c0, const float* c1, const float* c2, float* points, float* depth);
