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

// The contact configuration the last cone-cone or cone-cylinder test of this thread ended with
// (0 none); read by tests that check which configuration a placement reaches.
int& LastConeConfiguration();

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

// A triangle laid into its own plane: corners counter-clockwise, edges with unit directions.
struct PlaneTriangle
{
    Vec3 origin, ex, ey, n;
    Vec2 P[3];
    Vec2 d[3];

    bool Build(const Vec3& c0, const Vec3& c1, const Vec3& c2)
    {
        origin = c0;
        const double l01 = Length(c1 - c0);
        if (l01 <= 0) return false;
        ex = (c1 - c0) / l01;
        Vec3 cr = Cross(ex, c2 - c0);
        const double lc = Length(cr);
        if (lc <= 0 || Length(c2 - c1) <= 0 || Length(c2 - c0) <= 0) return false;
        n = cr / lc;
        ey = Cross(n, ex);
        P[0] = {0, 0};
        P[1] = {l01, 0};
        P[2] = {Dot(ex, c2 - c0), Dot(ey, c2 - c0)};
        for (int k = 0; k < 3; ++k)
        {
            const Vec2 e = P[(k + 1) % 3] - P[k];
            const double le = Len2(e);
            if (le <= 0) return false;
            d[k] = e * (1 / le);
        }
        return true;
    }
    // Signed distance of X from edge k's line, positive inside.
    double Side(int k, Vec2 X) const { return d[k].x * (X.y - P[k].y) - d[k].y * (X.x - P[k].x); }
    bool Inside(Vec2 X) const { return Side(0, X) >= 0 && Side(1, X) >= 0 && Side(2, X) >= 0; }
    bool OnEdge(int k, Vec2 X) const { return Dot2(X - P[k], X - P[(k + 1) % 3]) <= 0; }
    Vec3 Local(const Vec3& p) const
    {
        const Vec3 v = p - origin;
        return {Dot(ex, v), Dot(ey, v), Dot(n, v)};
    }
    Vec3 World(Vec2 p) const { return origin + ex * p.x + ey * p.y; }
};

// Up to six plane points.
struct PointSet
{
    Vec2 p[6];
    int count = 0;
    bool Full() const { return count >= 6; }
    void Add(Vec2 q)
    {
        if (count < 6) p[count++] = q;
    }
};

} // namespace vn_col
