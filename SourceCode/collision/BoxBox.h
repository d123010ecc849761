// BoxBox: oriented box against oriented box with a contact manifold, and oriented box against an
// axis-aligned box.
#pragma once

// Boxes (base, xAxis, yAxis, size) as in Collision.h. Returns 0 when apart; with all outputs null 1
// on overlap; otherwise the number of points written (1 to 8; points has room for 8). The normal
// points from box 2 towards box 1 and the points lie on box 2.
int IntersectBoxBox(const float* base1, const float* xAxis1, const float* yAxis1, const float* size1,
                    const float* base2, const float* xAxis2, const float* yAxis2, const float* size2,
                    float* points, float* depth, float* normal);

// The oriented box against boxMin..boxMax; with roughOnly non-zero the box's bounding sphere about
// its base centre stands for it.
bool IntersectBoxAabb(const float* base, const float* xAxis, const float* yAxis, const float* size,
                      const float* boxMin, const float* boxMax, int roughOnly);
