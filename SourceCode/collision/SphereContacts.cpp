// SphereContacts.cpp - sphere contact tests.
#include "collision/SphereContacts.h"

#include <cmath>

#include "collision/Collision.h"
#include "collision/CollisionMath.h"

using namespace vn_col;

int IntersectSphereSphere(const float* centre1, float radius1, const float* centre2, float radius2,
                          float* point, float* depth, float* normal)
{
    if (!centre1 || !centre2) return 0;
    const double r1 = std::fabs(radius1), r2 = std::fabs(radius2);
    const Vec3 c1(centre1), c2(centre2);
    const Vec3 d = c1 - c2;
    const double dist = Length(d);
    const Vec3 n = dist < VN_COLLISION_EPSILON ? Vec3(0, 0, 1) : d / dist;
    const double pen = r1 + r2 - dist;
    if (!(pen >= VN_COLLISION_EPSILON)) return 0;
    StoreIf(point, c2 + n * r2);
    StoreIf(depth, pen);
    StoreIf(normal, n);
    return 1;
}
