// BoxTriangle: oriented box against a one-sided triangle, with up to seven contact points.
#pragma once

// The box (base, xAxis, yAxis, size) against the triangle c0, c1, c2, whose front is the side
// (c1 - c0) x (c2 - c0) points to. Returns 0 when apart; with all outputs null 1 on contact;
// otherwise the number of points written (1 to 7; points has room for 7). The normal is the
// triangle's, pushing the box out through the front; the points lie on the triangle.
int IntersectBoxTriangle(const float* base, const float* xAxis, const float* yAxis, const float* size,
                         const float* c0, const float* c1, const float* c2, float* points, float* depth,
                         float* normal);
