// CylinderCapsule: solid cylinder against capsule, with up to two contact points.
#pragma once

// The cylinder (base, signed length, radius, axis) against the capsule (a, b, capsuleRadius).
// Returns the number of contact points (0, 1 or 2), the same with or without outputs; points has
// room for two. The normal points from the capsule towards the cylinder and the points lie on the
// capsule's surface.
int IntersectCylinderCapsule(const float* base, float length, float radius, const float* axis, const float* a,
                             const float* b, float capsuleRadius, float* points, float* depth, float* normal);
