// TrianglePairs.h - a triangle against an axis-aligned box and against another triangle. Both give
// contact points only (no normal).
#pragma once

// With points and depths both null: 1 on contact, 0 otherwise. Otherwise the box corners that lie
// behind the triangle's plane within its outline, with their depths below it, up to maxCount; the
// result is the number written (0 when the contact leaves no such corner, or maxCount <= 0).
int IntersectAabbTriangle(const float* min, const float* max, const float* c0, const float* c1,
                          const float* c2, float* points, int maxCount, float* depths);
// With points null: 1 on contact, 0 otherwise. Otherwise the distinct contact points (room for six)
// and their number. Degenerate triangles count as segments or points; the tolerance is the point
// tolerance, the parallel limits use the shape tolerance.
int IntersectTriangleTriangle(const float* a0, const float* a1, const float* a2, const float* b0,
                              const float* b1, const float* b2, float* points);
