// CapsuleCapsule: overlap and single contact of two capsules.
#pragma once

// Capsules (a1, b1, radius1) and (a2, b2, radius2); 1 on contact. The optional outputs take one
// contact point on capsule 2's surface, the depth (never negative) and the unit normal from
// capsule 2 towards capsule 1.
int IntersectCapsuleCapsule(const float* a1, const float* b1, float radius1, const float* a2, const float* b2,
                            float radius2, float* point, float* depth, float* normal);
