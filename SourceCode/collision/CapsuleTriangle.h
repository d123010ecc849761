// CapsuleTriangle: capsule against one triangle, with up to two contact points.
#pragma once

// Capsule (a, b, radius) against the triangle c0, c1, c2. Returns the number of contact points
// (0, 1 or 2; 1 when no output is wanted). points has room for two; the normal is always the
// triangle's unit normal and the points lie in the triangle's plane.
int IntersectCapsuleTriangle(const float* a, const float* b, float radius, const float* c0, const float* c1,
                             const float* c2, float* points, float* depth, float* normal);
