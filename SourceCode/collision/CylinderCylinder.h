// CylinderCylinder: solid cylinder against solid cylinder, with a contact set of up to six points.
#pragma once

// Cylinders (base, signed length, radius, axis). Returns 0 when apart; with all outputs null 1 on
// overlap; otherwise the number of points written (1 to 6; points has room for 6), or 0 when no
// contact rule describes the overlap. The normal points from cylinder 2 towards cylinder 1 and the
// points lie on cylinder 2's surface.
int IntersectCylinderCylinder(const float* base1, float length1, float radius1, const float* axis1,
                              const float* base2, float length2, float radius2, const float* axis2,
                              float* points, float* depth, float* normal);
