// Simplify.h - the Simplify alteration.
#pragma once

#include <cstdint>

struct vn_Object;
struct vn_Alteration;

// The count Simplify asks for: the integer part of max((100 - percent) x 0.01 x count, minCount),
// 0 at least.
int64_t qk_SimplifyTarget(float percent, int minCount, int64_t count);
bool qk_AlterSimplify(vn_Object* object, vn_Alteration* alteration);
