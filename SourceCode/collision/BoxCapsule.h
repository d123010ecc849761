// BoxCapsule: oriented box against capsule, with up to two contact points.
#pragma once

// The box (base, xAxis, yAxis, size) against the capsule (a, b, radius). Returns the number of
// contact points (0, 1 or 2; 1 when no output is wanted); points has room for two. The normal points
// from the capsule towards the box and the points lie on the capsule's surface.
int IntersectBoxCapsule(const float* base, const float* xAxis, const float* yAxis, const float* size,
                        const float* a, const float* b, float radius, float* points, float* depth,
                        float* normal);
