// LinearSolids.h - lines, rays and segments against oriented boxes, cylinders, capsules and cones:
// up to two points where the linear shape enters or leaves the solid's surface.
//
// Common arguments: the line kind (clamped to 0..2); p1; the second vector, a point when twoPoint
// is set (direction unit(p2 - p1), segment length |p2 - p1|) and otherwise a direction (made
// unit; for a segment, segmentLength gives its length and a negative one reverses it). endsInside:
// for rays and segments, an end lying inside the solid is a result point too (first). points: room
// for two, or null (the test then stops at the first point and returns 1). Null vectors give 0.
#pragma once

int IntersectLinearBox(int kind, const float* p1, const float* second, bool twoPoint, float segmentLength,
                       const float* base, const float* xAxis, const float* yAxis, const float* size,
                       bool endsInside, float* points);
// cylinder set: baseOrA is the base centre and axisOrB the axis (a zero axis counts as (0, 0, 1)),
// with length; clear: the capsule with ends baseOrA and axisOrB (length ignored).
int IntersectLinearCylinder(int kind, const float* p1, const float* second, bool twoPoint,
                            float segmentLength, bool cylinder, const float* baseOrA, const float* axisOrB,
                            float radius, float length, bool endsInside, float* points);
// A negative height is the cone on the reversed axis.
int IntersectLinearCone(int kind, const float* p1, const float* second, bool twoPoint, float segmentLength,
                        const float* base, float height, float radius, const float* axis, bool endsInside,
                        float* points);
