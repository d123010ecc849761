// ConeCommon.h - what the cone tests share: the perpendicular rule, a 2D vector, the cone's
// bounding interval and the unit-axis rule of the cone tests. Internal to collision/.
#pragma once

#include <algorithm>
#include <cmath>

#include "collision/CollisionMath.h"

namespace vn_col
{

// The fixed value 1e-10 as the single-precision constant the tests compare with.
constexpr double kZeroSq = 9.9999994e-11;
constexpr double kEps = 0.00001;

struct Vec2
{
    double x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
inline double Dot2(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double Len2(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// v divided by its length; false (v unchanged) when it is the zero vector.
inline bool UnitIfNonZero(Vec3& v)
{
    const double l = Length(v);
    if (!(l > 0)) return false;
    v = v / l;
    return true;
}

// Perpendicular of a unit vector: the smallest component zeroed, the other two swapped with one
// sign changed.
inline Vec3 Perpendicular(const Vec3& v)
{
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (az < ax && az < ay) return {v.y, -v.x, 0};
    if (ay < ax) return {-v.z, 0, v.x};
    return {0, v.z, -v.y};
}

// Unit axis of the cone tests: false when the squared length is below 1e-10; rescaled when it
// differs from 1 by more than that.
inline bool UnitAxis(Vec3& v)
{
    const double l2 = LengthSq(v);
    if (l2 < kZeroSq) return false;
    if (std::fabs(l2 - 1.0) > kZeroSq) v = v / std::sqrt(l2);
    return true;
}

// The cone's bounding interval on coordinate k: from the apex to the base widened by the radius.
inline double ConeLo(const Vec3& base, const Vec3& apex, double r, int k) { return std::min(apex[k], base[k] - r); }
inline double ConeHi(const Vec3& base, const Vec3& apex, double r, int k) { return std::max(base[k] + r, apex[k]); }

inline bool AnyNull(const void* a) { return a == nullptr; }
template <typename... T> bool AnyNull(const void* a, T... rest) { return a == nullptr || AnyNull(rest...); }

} // namespace vn_col
