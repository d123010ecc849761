// CollisionMath.h - the double-precision vector kit the intersection tests compute with, and the
// shared rules of the tests: the axis rule, the oriented box frame, the plane rule and its tangent
// frame, coincident points. Internal to collision/; inputs and outputs stay single precision.
#pragma once

#include <algorithm>
#include <cmath>

#include "collision/Collision.h"

namespace vn_col
{

struct Vec3
{
    double x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    explicit Vec3(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(const Vec3& o)
    {
        x += o.x, y += o.y, z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o)
    {
        x -= o.x, y -= o.y, z -= o.z;
        return *this;
    }
    Vec3& operator*=(double s)
    {
        x *= s, y *= s, z *= s;
        return *this;
    }
};

inline Vec3 operator+(Vec3 a, const Vec3& b)
{
    return a += b;
}
inline Vec3 operator-(Vec3 a, const Vec3& b)
{
    return a -= b;
}
inline Vec3 operator*(Vec3 a, double s)
{
    return a *= s;
}
inline Vec3 operator*(double s, Vec3 a)
{
    return a *= s;
}
inline Vec3 operator/(const Vec3& a, double s)
{
    const double inv = 1 / s; // one division instead of three
    return {a.x * inv, a.y * inv, a.z * inv};
}
inline double Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double LengthSq(const Vec3& a)
{
    return Dot(a, a);
}
inline double Length(const Vec3& a)
{
    return std::sqrt(Dot(a, a));
}
inline double DistanceSq(const Vec3& a, const Vec3& b)
{
    return LengthSq(a - b);
}

inline void Store(float* out, const Vec3& v)
{
    out[0] = static_cast<float>(v.x);
    out[1] = static_cast<float>(v.y);
    out[2] = static_cast<float>(v.z);
}
inline void StoreIf(float* out, const Vec3& v)
{
    if (out) Store(out, v);
}
inline void StoreIf(float* out, double value)
{
    if (out) *out = static_cast<float>(value);
}

// v divided by its length; false (v unchanged) when shorter than minLength.
inline bool NormalizeIf(Vec3& v, double minLength = VN_COLLISION_EPSILON)
{
    const double l = Length(v);
    if (!(l > 0) || l < minLength) return false;
    v = v / l;
    return true;
}

// The axis rule: a squared length below 1e-10 is zero (false); one further than 1e-10 from 1 is
// divided by its length; otherwise the vector is used unchanged.
inline bool AxisRule(Vec3& v)
{
    const double l2 = LengthSq(v);
    if (l2 < VN_COLLISION_ZERO_SQUARED) return false;
    if (std::fabs(l2 - 1.0) > VN_COLLISION_ZERO_SQUARED) v = v / std::sqrt(l2);
    return true;
}

// True when a and b agree within 0.00001 in every component.
inline bool Coincide(const Vec3& a, const Vec3& b)
{
    return std::fabs(a.x - b.x) <= VN_COLLISION_EPSILON && std::fabs(a.y - b.y) <= VN_COLLISION_EPSILON &&
           std::fabs(a.z - b.z) <= VN_COLLISION_EPSILON;
}
inline bool TriangleCollapsed(const Vec3& c0, const Vec3& c1, const Vec3& c2)
{
    return Coincide(c0, c1) && Coincide(c1, c2);
}

// A unit vector perpendicular to unit n, built from the two components of n other than its
// smallest one (the tangent rule of the plane contact tests).
inline Vec3 PlaneTangent(const Vec3& n)
{
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    Vec3 u;
    if (az < ax && az < ay)
        u = {n.y, -n.x, 0};
    else if (ay < ax)
        u = {-n.z, 0, n.x};
    else
        u = {0, n.z, -n.y};
    NormalizeIf(u, 0);
    return u;
}

// The coordinate axis of v's smallest component (z before y before x on a tie of the larger
// two): crossed with v, a direction across v that is never zero for a unit v.
inline Vec3 LeastAxis(const Vec3& v)
{
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    return (az < ax && az < ay) ? Vec3{0, 0, 1} : (ay < ax ? Vec3{0, 1, 0} : Vec3{1, 0, 0});
}

// Bounding radius of an oriented box about its base centre: the distance to a top corner.
inline double BoxBoundingRadius(const Vec3& size)
{
    return std::sqrt((size.x * size.x + size.y * size.y) / 4 + size.z * size.z);
}

// The orthonormal frame of an oriented box: X keeps its direction, Y its side, Z = X x Y.
struct BoxFrame
{
    Vec3 x, y, z; // unit axes
    Vec3 centre;  // base + Z * sz/2
    Vec3 half;    // |sx|/2, |sy|/2, |sz|/2

    // False when X or Y is zero or they are parallel (by the axis rule).
    bool Build(const Vec3& base, Vec3 xAxis, Vec3 yAxis, const Vec3& size)
    {
        if (!AxisRule(xAxis) || !AxisRule(yAxis)) return false;
        Vec3 zAxis = Cross(xAxis, yAxis);
        if (!AxisRule(zAxis)) return false;
        if (std::fabs(Dot(xAxis, yAxis)) > VN_COLLISION_EPSILON) yAxis = Cross(zAxis, xAxis);
        x = xAxis, y = yAxis, z = zAxis;
        centre = base + z * (size.z / 2);
        half = {std::fabs(size.x) / 2, std::fabs(size.y) / 2, std::fabs(size.z) / 2};
        return true;
    }
    Vec3 ToLocal(const Vec3& p) const
    {
        const Vec3 r = p - centre;
        return {Dot(r, x), Dot(r, y), Dot(r, z)};
    }
    Vec3 ToWorld(const Vec3& l) const { return centre + x * l.x + y * l.y + z * l.z; }
    Vec3 DirToWorld(const Vec3& l) const { return x * l.x + y * l.y + z * l.z; }
};

// The plane rule of the plane contact tests: (a, b, c, d) divided by |(a, b, c)|; false when that
// length is below 0.00001. p0 = -d * n is the plane's point nearest the origin.
struct UnitPlane
{
    Vec3 n;
    double d = 0;
    Vec3 p0;

    bool Build(const float* plane)
    {
        n = Vec3(plane);
        const double l = Length(n);
        if (l < VN_COLLISION_EPSILON) return false;
        const double inv = 1 / l;
        n = n * inv;
        d = plane[3] * inv;
        p0 = n * -d;
        return true;
    }
    double Height(const Vec3& p) const { return Dot(p, n) + d; }
    Vec3 Project(const Vec3& p) const { return p - n * Height(p); }
};

// Foot of p on the line through a and b, and whether it lies between them (ends included). When a
// and b coincide the foot is a and the result is false.
inline bool ClosestPointOnLine(const Vec3& a, const Vec3& b, const Vec3& p, Vec3* foot, double* distance)
{
    const Vec3 d = b - a;
    const double l = Length(d);
    if (l == 0)
    {
        if (foot) *foot = a;
        if (distance) *distance = Length(p - a);
        return false;
    }
    const Vec3 u = d / l;
    const Vec3 f = a + u * Dot(p - a, u);
    if (foot) *foot = f;
    if (distance) *distance = Length(p - f);
    // Decide on the axis of u's largest component, as the foundation helper does.
    int k = 0;
    if (std::fabs(u.y) > std::fabs(u[k])) k = 1;
    if (std::fabs(u.z) > std::fabs(u[k])) k = 2;
    return (f[k] - b[k]) * (f[k] - a[k]) <= 0;
}

// Unit normal of a triangle: the two longer edges crossed in cyclic order (the direction of
// (c1 - c0) x (c2 - c1)); false (normal (0, 0, 1)) when that cross product is zero.
inline bool TriangleNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2, Vec3& n)
{
    const Vec3 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    const double s0 = LengthSq(e0), s1 = LengthSq(e1), s2 = LengthSq(e2);
    int shortest = s1 < s0 ? 1 : 0;
    if (s2 < (shortest == 1 ? s1 : s0)) shortest = 2;
    Vec3 c = shortest == 2 ? Cross(e0, e1) : (shortest == 0 ? Cross(e1, e2) : Cross(e2, e0));
    const double l = Length(c);
    if (l == 0)
    {
        n = {0, 0, 1};
        return false;
    }
    n = c / l;
    return true;
}

// The contact a pair test holds while it tries its candidates in turn: up to N points with one
// normal and depth. Points beyond count are unset (a search copies the record, so they are not
// cleared). Each test adds its own acceptance rules.
template <int N> struct HeldContact
{
    int count = 0;
    double depth = 0;
    Vec3 normal;
    union
    {
        Vec3 points[N];
    };
    HeldContact() {}

    // The most a single-point candidate may reach: the held depth, or 0.99 of it when the held
    // contact has several points (a manifold keeps a 1 % margin).
    double Threshold() const { return count > 1 ? depth * 0.99 : depth; }
    void Set(const Vec3* p, int k, const Vec3& n, double d)
    {
        count = std::min(k, N);
        for (int i = 0; i < count; ++i)
            points[i] = p[i];
        normal = n;
        depth = d;
    }
    void SetOne(const Vec3& p, const Vec3& n, double d) { Set(&p, 1, n, d); }
    // Writes the contact, held in the frame of origin and axes X, Y, Z, into the outputs (any may be
    // null); the number of points, 0 (nothing written) when none is held.
    int Write(const Vec3& origin, const Vec3& X, const Vec3& Y, const Vec3& Z, float* out, float* outDepth,
              float* outNormal) const
    {
        if (count == 0) return 0;
        StoreIf(outDepth, depth);
        StoreIf(outNormal, X * normal.x + Y * normal.y + Z * normal.z);
        if (out)
            for (int i = 0; i < count; ++i)
                Store(out + 3 * i, origin + X * points[i].x + Y * points[i].y + Z * points[i].z);
        return count;
    }
    int Write(const BoxFrame& f, float* out, float* outDepth, float* outNormal) const
    {
        return Write(f.centre, f.x, f.y, f.z, out, outDepth, outNormal);
    }
};

} // namespace vn_col
