// CylinderBox: solid cylinder against oriented box, with a contact set of up to eight points.
#pragma once

// The cylinder (base, signed length, radius, axis) against the box (boxBase, xAxis, yAxis, size).
// Returns 0 when apart; with all outputs null 1 on overlap; otherwise the number of points written
// (1 to 8; points has room for 8), or 0 when no contact rule describes the overlap. Unlike the
// other pair tests the normal points from the cylinder towards the box and the points lie on the
// cylinder's surface.
int IntersectCylinderBox(const float* base, float length, float radius, const float* axis,
                         const float* boxBase, const float* xAxis, const float* yAxis, const float* size,
                         float* points, float* depth, float* normal);
