// CylinderSphereAabb.h - a solid cylinder against a sphere and against an axis-aligned box.
#pragma once

// 1 when the cylinder and the sphere overlap (touching counts), else 0. The point lies on the
// sphere's surface and the normal points from the sphere's centre into the cylinder ((0, 0, 1) for
// a sphere of radius 0); the normal is written only when the point is asked for too. A negative
// length runs the cylinder the other way from the base; radii are taken as absolute values.
int IntersectCylinderSphere(const float* base, float length, float radius, const float* axis,
                            const float* centre, float sphereRadius, float* point, float* depth,
                            float* normal);
// True when the cylinder and the box overlap (touching counts). roughOnly stops after the
// bounding-box test. A flat box extent is given a thickness of 0.00001 on each side.
bool IntersectCylinderAabb(const float* base, float length, float radius, const float* axis,
                           const float* boxMin, const float* boxMax, bool roughOnly);
