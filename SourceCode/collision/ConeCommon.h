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
inline Vec2 operator+(Vec2 a, Vec2 b)
{
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b)
{
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, double s)
{
    return {a.x * s, a.y * s};
}
inline double Dot2(Vec2 a, Vec2 b)
{
    return a.x * b.x + a.y * b.y;
}
inline double Len2(Vec2 a)
{
    return std::sqrt(a.x * a.x + a.y * a.y);
}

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

// The working frame of the cone pair tests, for a cone along Z = d (apex towards base) and the
// other shape's axis: X across both axes, Y = d x X; for parallel axes X points from the cone's
// axis towards v (the other shape's base less the apex), or any perpendicular when v lies on it;
// X is turned so that v has no negative X part beyond the tolerance.
inline void ConeWorkingFrame(const Vec3& d, const Vec3& otherAxis, const Vec3& v, Vec3& X, Vec3& Y)
{
    const Vec3 c = Cross(otherAxis, d);
    if (Length(c) >= kEps)
    {
        X = c / Length(c);
        Y = Cross(d, X);
    }
    else
    {
        Y = Cross(d, v);
        const double lv = Length(v);
        if (lv < kEps || Length(Y) / lv < kEps) Y = Perpendicular(d);
        UnitIfNonZero(Y);
        X = Cross(Y, d);
    }
    if (Dot(X, v) < -kEps) X = -X, Y = -Y;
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
inline double ConeLo(const Vec3& base, const Vec3& apex, double r, int k)
{
    return std::min(apex[k], base[k] - r);
}
inline double ConeHi(const Vec3& base, const Vec3& apex, double r, int k)
{
    return std::max(base[k] + r, apex[k]);
}

// The point p's nearest points on the two side generators of a cone in the plane of its axis and
// p (cone frame: apex at the origin, axis +z, generator g = (s cos, s sin, c) at slant t in 0..L):
// visit(g, t, n, dist) for each generator p reaches, n the unit direction from it to p. Nothing is
// visited for p on the axis or on a generator.
template <typename Visit>
void ForNearestSideGenerators(const Vec3& p, double s, double c, double L, Visit&& visit)
{
    const double rho = std::hypot(p.x, p.y);
    if (rho < kEps) return;
    const Vec3 g0{p.x * s / rho, p.y * s / rho, c};
    for (const Vec3& g : {g0, Vec3{-g0.x, -g0.y, c}})
    {
        const double t = Dot(p, g);
        if (t < 0 || t > L) continue;
        const Vec3 o = p - g * t;
        const double dist = Length(o);
        if (!(dist > 0)) continue;
        visit(g, t, o / dist, dist);
    }
}

// True when p lies inside the cone of base centre b, unit axis ax, height h and base radius r
// (strictly inside the radius when strictRadius, on it too otherwise; the base and apex planes
// count as inside).
inline bool InCone(const Vec3& p, const Vec3& b, const Vec3& ax, double h, double r, bool strictRadius)
{
    const Vec3 v = p - b;
    const double t = Dot(v, ax);
    if (t < 0 || t > h) return false;
    const double rr = (1 - t / h) * r;
    const double d2 = LengthSq(v) - t * t;
    return strictRadius ? d2 < rr * rr : d2 <= rr * rr;
}

// True when a box edge, from S along the unit direction e for len, enters the cone: it crosses
// the base disc strictly inside the rim, or its point nearest the cone's axis lies inside the cone.
inline bool EdgeEntersCone(const Vec3& S, const Vec3& e, double len, const Vec3& b, const Vec3& ax, double h,
                           double r)
{
    const double ae = Dot(ax, e);
    if (std::fabs(ae) > kEps)
    {
        const double t = -Dot(S - b, ax) / ae;
        if (0 < t && t < len && LengthSq(S + e * t - b) < r * r) return true;
    }
    const Vec3 c = Cross(ax, e);
    if (Length(c) < kEps) return false;
    const Vec3 w = Cross(c / Length(c), ax);
    const double we = Dot(w, e);
    if (std::fabs(we) < kEps) return false;
    const double t = -Dot(S - b, w) / we;
    return 0 <= t && t <= len && InCone(S + e * t, b, ax, h, r, true);
}

// The contact along the common tangent plane (normal N) of two sides: the point Q of the segment
// from S along the unit g (0 to len) where it meets the plane through the generator G (from the
// apex at the origin, 0 to L) and N, and dist its distance from that generator. False unless both
// points lie on their segments and Q lies off the generator on the -x side.
inline bool TangentContact(const Vec3& N, const Vec3& G, double L, const Vec3& S, const Vec3& g, double len,
                           Vec3& Q, double& dist)
{
    const Vec3 m = Cross(G, N);
    const double mg = Dot(m, g);
    if (std::fabs(mg) < kEps) return false;
    const double t = -Dot(m, S) / mg;
    if (t < 0 || t > len) return false;
    Q = S + g * t;
    const double u = Dot(G, Q);
    if (u < 0 || u > L) return false;
    const Vec3 e = Q - G * u;
    dist = Length(e);
    return e.x <= 0 && dist > 0;
}

inline bool AnyNull(const void* a)
{
    return a == nullptr;
}
template <typename... T> bool AnyNull(const void* a, T... rest)
{
    return a == nullptr || AnyNull(rest...);
}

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

// Roots t of c^2 (x^2 + y^2) = s^2 z^2 along (px, py, pz) + t (0, dy, dz).
inline int ConeSurfaceRoots(double px, double py, double pz, double dy, double dz, double c, double s,
                            double roots[2])
{
    const double A = (c * dy) * (c * dy) - (s * dz) * (s * dz);
    if (std::fabs(A) < kEps) return 0;
    const double B = 2 * (py * c * c * dy - pz * s * s * dz);
    const double C = (px * px + py * py + pz * pz) * c * c - pz * pz;
    const double disc = B * B - 4 * A * C;
    if (disc < 0) return 0;
    roots[0] = (-B + std::sqrt(disc)) / (2 * A);
    roots[1] = (-B - std::sqrt(disc)) / (2 * A);
    return 2;
}

struct Held : HeldContact<6>
{
    int config = 0;
    int end = -1; // the cylinder end a cone-cylinder contact came from

    bool AcceptsSingle(double d) const { return count == 0 || d <= Threshold(); }
    void Set(int cfg, double d, const Vec3& n, const Vec3* p, int k)
    {
        config = cfg, end = -1;
        HeldContact::Set(p, k, n, d);
    }
    void SetOne(int cfg, double d, const Vec3& n, const Vec3& p) { Set(cfg, d, n, &p, 1); }
};

struct Points6
{
    Vec3 p[6];
    int n = 0;
    void Add(const Vec3& q)
    {
        if (n < 6) p[n++] = q;
    }
};

// The discs of two circles facing each other along Z (configuration 1 of the cone tests): where the
// circles cross, then each circle's four axis points strictly inside the other. Centre 1 is the
// origin; centre 2 is c2 at distance rho.
inline void FacingDiscPoints(double r1, Vec2 c2, double r2, double z, Points6& out)
{
    const double rho = Len2(c2);
    const Vec2 g = rho <= kEps ? Vec2{1, 0} : c2 * (1 / rho);
    const Vec2 perp{g.y, -g.x};
    if (rho >= kEps)
    {
        Vec2 centre;
        double sq;
        if (r1 <= r2)
        {
            const double m = (r2 * r2 - r1 * r1 + rho * rho) / (2 * rho);
            centre = c2 - g * m;
            sq = r2 * r2 - m * m;
        }
        else
        {
            const double m = (r1 * r1 - r2 * r2 + rho * rho) / (2 * rho);
            centre = g * m;
            sq = r1 * r1 - m * m;
        }
        if (sq >= 0)
        {
            const double s = std::sqrt(sq);
            const Vec2 a = centre + perp * s, b = centre - perp * s;
            out.Add({a.x, a.y, z});
            out.Add({b.x, b.y, z});
        }
    }
    const Vec2 dirs[4] = {g, g * -1, perp, perp * -1};
    for (const Vec2& d : dirs)
    {
        const Vec2 q = d * r1;
        if (Len2(q - c2) < r2) out.Add({q.x, q.y, z});
    }
    for (const Vec2& d : dirs)
    {
        const Vec2 q = c2 + d * r2;
        if (Len2(q) < r1) out.Add({q.x, q.y, z});
    }
}

} // namespace vn_col
