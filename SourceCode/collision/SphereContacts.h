// SphereContacts.h - a sphere against a sphere, an axis-aligned box, a capsule, a triangle and an
// oriented box. Contacts follow Collision.h: depth >= 0, the normal from the second shape towards
// the first, the point on the second shape (the sphere-triangle normal is the triangle's own).
#pragma once

// 1 when the spheres overlap by at least 0.00001 (radii taken as absolute values). The point lies
// on sphere 2, the normal points from centre 2 towards centre 1 ((0, 0, 1) for equal centres).
int IntersectSphereSphere(const float* centre1, float radius1, const float* centre2, float radius2,
                          float* point, float* depth, float* normal);
// True when the sphere's bounding cube overlaps the box; false for a box whose min equals its max.
bool IntersectSphereAabb(const float* centre, float radius, const float* min, const float* max);
// The capsule a-b against the sphere; the point lies on the sphere.
int IntersectCapsuleSphere(const float* a, const float* b, float capsuleRadius, const float* centre,
                           float sphereRadius, float* point, float* depth, float* normal);
// The sphere against the triangle; the normal is always the triangle's front normal
// unit((c1 - c0) x (c2 - c0)), whichever side the sphere is on; the point lies on the triangle.
int IntersectSphereTriangle(const float* centre, float radius, const float* c0, const float* c1,
                            const float* c2, float* point, float* depth, float* normal);
// The oriented box against the sphere; the point lies on the sphere.
int IntersectBoxSphere(const float* base, const float* xAxis, const float* yAxis, const float* size,
                       const float* centre, float radius, float* point, float* depth, float* normal);
