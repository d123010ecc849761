// CapsuleAabb: does a capsule overlap an axis-aligned box.
#pragma once

// Capsule (a, b, radius) against the box boxMin..boxMax (touching counts). With roughOnly non-zero
// only the radius-grown coordinate boxes are compared.
bool IntersectCapsuleAabb(const float* a, const float* b, float radius, const float* boxMin,
                          const float* boxMax, int roughOnly);
