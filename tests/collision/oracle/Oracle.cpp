// Oracle.cpp - the brute-force reference of the collision tests (see Oracle.h).
#include "oracle/Oracle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace oracle
{

V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
V3 operator*(double s, V3 a)
{
    return a * s;
}
double Dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(V3 a)
{
    return std::sqrt(Dot(a, a));
}
V3 Unit(V3 a)
{
    const double l = Length(a);
    return l > 0 ? a * (1 / l) : V3{};
}
V3 FromFloats(const float* v)
{
    return {v[0], v[1], v[2]};
}
void ToFloats(V3 v, float* out)
{
    out[0] = float(v.x), out[1] = float(v.y), out[2] = float(v.z);
}

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Any unit vector perpendicular to unit u.
V3 Perpendicular(V3 u)
{
    // The helper axis is switched so that it is never close to u. Below 0.6 in x the cross product
    // with X has length at least 0.8; from 0.6 up, y is at most 0.8 and the cross product with Y
    // has length at least 0.6. Unit therefore never scales up rounding noise.
    const V3 t = std::fabs(u.x) < 0.6 ? V3{1, 0, 0} : V3{0, 1, 0};
    return Unit(Cross(u, t));
}

// Projects p on the line through a and b and clamps the parameter to [tmin, tmax], which lets one
// routine serve segments (0 to 1), rays (0 up) and whole lines (huge limits both ways). When a and
// b coincide the parameter starts at 0 and the result is the distance to a.
double SegmentDistance(V3 a, V3 b, V3 p, double tmin, double tmax)
{
    const V3 d = b - a;
    const double l2 = Dot(d, d);
    double t = l2 > 0 ? Dot(p - a, d) / l2 : 0;
    t = std::clamp(t, tmin, tmax);
    return Length(p - (a + d * t));
}

double TriangleDistance(const V3* t, V3 p)
{
    // Closest point on a triangle by regions (Ericson, Real-Time Collision Detection 5.1.5).
    const V3 a = t[0], b = t[1], c = t[2];
    // The tests below run in a fixed order, corners and edges before the face, and each one relies
    // on the earlier regions having been ruled out. Reordering them would let the wrong region
    // claim a point.
    const V3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return Length(p - a);
    const V3 bp = p - b;
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return Length(p - b);
    const double vc = d1 * d4 - d3 * d2;
    // d1 - d3 equals |ab|^2, so the quotient is the fraction along the edge. With ab of length 2
    // and p projecting 0.5 past a, d1 = 1 and d3 = -3, giving 1 / 4 = 0.25 of the edge.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return Length(p - (a + ab * (d1 / (d1 - d3))));
    const V3 cp = p - c;
    const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return Length(p - c);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return Length(p - (a + ac * (d2 / (d2 - d6))));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return Length(p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
    // va, vb and vc are the weights of corners a, b and c before scaling, and their sum is the
    // squared length of ab x ac. It is zero only when the triangle has no area, where the division
    // below would fail.
    const double denom = va + vb + vc;
    if (denom == 0) // collapsed triangle: nearest edge
        return std::min(
            {SegmentDistance(a, b, p, 0, 1), SegmentDistance(b, c, p, 0, 1), SegmentDistance(c, a, p, 0, 1)});
    const double v = vb / denom, w = vc / denom;
    return Length(p - (a + ab * v + ac * w));
}

// Signed distance to the region of a capped solid of revolution given in (rho, h) by a convex
// polygon that includes the axis edge rho = 0; axisEdge names that edge so it is not a boundary.
double RevolvedDistance(const std::vector<std::array<double, 2>>& poly, int axisEdge, double rho, double h)
{
    const int n = int(poly.size());
    bool inside = true;
    double outside = std::numeric_limits<double>::max(), boundary = std::numeric_limits<double>::max();
    for (int i = 0; i < n; ++i)
    {
        const auto& p = poly[i];
        const auto& q = poly[(i + 1) % n];
        const double ex = q[0] - p[0], ey = q[1] - p[1];
        const double px = rho - p[0], py = h - p[1];
        // Counter-clockwise polygon: inside is on the left of every edge.
        if (ex * py - ey * px < 0) inside = false;
        const double l2 = ex * ex + ey * ey;
        double t = l2 > 0 ? (px * ex + py * ey) / l2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double dx = px - ex * t, dy = py - ey * t;
        const double dist = std::sqrt(dx * dx + dy * dy);
        // The axis edge may stay in this minimum, because for a point outside the profile the axis
        // is part of the solid and so a valid nearest point.
        outside = std::min(outside, dist);
        // Inside, the axis must not count as surface. In a cylinder of radius 1 and length 4, a
        // point at rho 0.2, h 2 is 0.2 from the axis edge but 0.8 from the side, and the result
        // has to be -0.8.
        if (i != axisEdge) boundary = std::min(boundary, dist);
    }
    return inside ? -boundary : outside;
}

} // namespace

Shape MakePlane(const float* plane)
{
    Shape s;
    s.kind = Kind::HalfSpace;
    const V3 n = FromFloats(plane);
    const double l = Length(n);
    s.n = n * (1 / l);
    // The offset is divided by the same length as the normal, which leaves the plane where it was:
    // (0, 0, 2, -4) becomes n = (0, 0, 1), d = -2, still z = 2. The given normal must not be zero.
    s.d = plane[3] / l;
    return s;
}

Shape MakeSphere(const float* centre, float radius)
{
    Shape s;
    s.kind = Kind::Sphere;
    s.centre = FromFloats(centre);
    s.radius = std::fabs(radius);
    return s;
}

Shape MakeAabb(const float* min, const float* max)
{
    Shape s;
    s.kind = Kind::Aabb;
    // The corners must be ordered, min not above max in each component, because the half sizes
    // keep the sign of the difference.
    const V3 lo = FromFloats(min), hi = FromFloats(max);
    s.centre = (lo + hi) * 0.5;
    s.half = (hi - lo) * 0.5;
    s.axis[0] = {1, 0, 0}, s.axis[1] = {0, 1, 0}, s.axis[2] = {0, 0, 1};
    return s;
}

Shape MakeObb(const float* base, const float* xAxis, const float* yAxis, const float* size)
{
    Shape s;
    s.kind = Kind::Obb;
    const V3 x = Unit(FromFloats(xAxis));
    // Only the part of yAxis perpendicular to xAxis matters here, so a slightly skewed pair still
    // gives a right-angled frame. The two must not be parallel, or nothing is left to define Z.
    const V3 z = Unit(Cross(x, Unit(FromFloats(yAxis))));
    const V3 y = Cross(z, x); // Y keeps its side; the frame is made orthonormal
    s.axis[0] = x, s.axis[1] = y, s.axis[2] = z;
    s.half = {std::fabs(size[0]) / 2, std::fabs(size[1]) / 2, std::fabs(size[2]) / 2};
    // The base is the centre of one Z face, not of the box. The sign of size[2] is kept here
    // although the half size drops it: base at the origin with size -4 puts the centre at -2 along
    // Z with half size 2, covering -4 to 0.
    s.centre = FromFloats(base) + z * (double(size[2]) / 2);
    return s;
}

Shape MakeCapsule(const float* a, const float* b, float radius)
{
    Shape s;
    s.kind = Kind::Capsule;
    s.a = FromFloats(a), s.b = FromFloats(b);
    s.radius = std::fabs(radius);
    return s;
}

Shape MakeCylinder(const float* base, float length, float radius, const float* axis)
{
    Shape s;
    s.kind = Kind::Cylinder;
    s.a = FromFloats(base);
    // The axis may have any non-zero length, since only its direction is used. The stored end
    // points then carry both the axis and the length for the distance and support functions.
    s.b = s.a + Unit(FromFloats(axis)) * double(length);
    s.radius = std::fabs(radius);
    return s;
}

Shape MakeCone(const float* base, float height, float radius, const float* axis)
{
    Shape s;
    s.kind = Kind::Cone;
    s.a = FromFloats(base);
    s.b = s.a + Unit(FromFloats(axis)) * double(height);
    s.radius = std::fabs(radius);
    return s;
}

Shape MakeTriangle(const float* c0, const float* c1, const float* c2)
{
    Shape s;
    s.kind = Kind::Triangle;
    s.tri[0] = FromFloats(c0), s.tri[1] = FromFloats(c1), s.tri[2] = FromFloats(c2);
    return s;
}

Shape MakeSegment(const float* a, const float* b)
{
    Shape s;
    s.kind = Kind::Segment;
    s.a = FromFloats(a), s.b = FromFloats(b);
    return s;
}

Shape MakeRay(const float* origin, const float* direction)
{
    Shape s;
    s.kind = Kind::Ray;
    // Here b is a direction and not a point, unlike in the other kinds with two ends. Code that
    // moves, measures or clips a shape has to branch on this, and the unit length makes the ray
    // parameter a true distance.
    s.a = FromFloats(origin), s.b = Unit(FromFloats(direction));
    return s;
}

Shape MakeLine(const float* p1, const float* p2)
{
    Shape s;
    s.kind = Kind::Line;
    s.a = FromFloats(p1), s.b = FromFloats(p2);
    return s;
}

Shape MakePoint(const float* p)
{
    Shape s;
    s.kind = Kind::Point;
    s.centre = FromFloats(p);
    return s;
}

bool IsSolid(const Shape& s)
{
    switch (s.kind)
    {
    case Kind::HalfSpace:
    case Kind::Sphere:
    case Kind::Aabb:
    case Kind::Obb:
    case Kind::Capsule:
    case Kind::Cylinder:
    case Kind::Cone: return true;
    default: return false;
    }
}

Shape Translated(const Shape& s, V3 by)
{
    Shape t = s;
    t.centre = s.centre + by;
    // A ray's b is a direction and must not shift with the shape. The other fields are moved
    // whether or not the kind uses them, which does no harm.
    if (s.kind != Kind::Ray) t.b = s.b + by;
    t.a = s.a + by;
    for (auto& c : t.tri)
        c = c + by;
    // Moving the half-space changes only its offset: n . (p - by) + d gives the new d. For z <= 2
    // (n = (0, 0, 1), d = -2) moved up by 3, d becomes -5, which is z <= 5.
    if (s.kind == Kind::HalfSpace) t.d = s.d - Dot(s.n, by);
    return t;
}

// The callers use this value to make their tolerances relative to the shapes, so a rough size is
// enough. Capsule caps are left out: ends 4 apart with radius 1 give 4. Boxes give their longest
// side and not the diagonal.
double Scale(const Shape& s)
{
    switch (s.kind)
    {
    case Kind::Sphere: return 2 * s.radius;
    case Kind::Aabb:
    case Kind::Obb: return 2 * std::max({s.half.x, s.half.y, s.half.z});
    case Kind::Capsule:
    case Kind::Cylinder:
    case Kind::Cone: return std::max(Length(s.b - s.a), 2 * s.radius);
    case Kind::Triangle:
        return std::max(
            {Length(s.tri[1] - s.tri[0]), Length(s.tri[2] - s.tri[1]), Length(s.tri[0] - s.tri[2])});
    case Kind::Segment: return Length(s.b - s.a);
    default: return 1;
    }
}

double SignedDistance(const Shape& s, V3 p)
{
    switch (s.kind)
    {
    case Kind::HalfSpace: return Dot(s.n, p) + s.d;
    case Kind::Sphere: return Length(p - s.centre) - s.radius;
    case Kind::Aabb:
    case Kind::Obb:
    {
        const V3 r = p - s.centre;
        // Each q is how far p lies beyond the pair of faces on that axis, negative while it is
        // between them. Folding with fabs lets one corner stand for all eight.
        const double q[3] = {std::fabs(Dot(r, s.axis[0])) - s.half.x, std::fabs(Dot(r, s.axis[1])) - s.half.y,
                             std::fabs(Dot(r, s.axis[2])) - s.half.z};
        const V3 o{std::max(q[0], 0.0), std::max(q[1], 0.0), std::max(q[2], 0.0)};
        // One of the two terms is zero in every case. With half sizes (1, 2, 3), the offset (4, 6,
        // 0) gives q = (3, 4, -3) and distance 5, while (0, 1, 0) gives q = (-1, -1, -3) and -1,
        // the nearest face.
        return Length(o) + std::min(std::max({q[0], q[1], q[2]}), 0.0);
    }
    case Kind::Capsule: return SegmentDistance(s.a, s.b, p, 0, 1) - s.radius;
    case Kind::Cylinder:
    case Kind::Cone:
    {
        const double len = Length(s.b - s.a);
        // A solid of zero length has no direction of its own, so Z stands in and the shape is
        // measured as a flat disc across it.
        const V3 u = len > 0 ? (s.b - s.a) * (1 / len) : V3{0, 0, 1};
        // Rotational symmetry reduces the problem to two dimensions: h along the axis from the
        // base, and rho, the distance from the axis. The profile corners are listed
        // counter-clockwise, as RevolvedDistance needs.
        const double h = Dot(p - s.a, u);
        const double rho = Length(p - s.a - u * h);
        if (s.kind == Kind::Cylinder) // rectangle (0,0) (r,0) (r,len) (0,len); axis edge last
            return RevolvedDistance({{0, 0}, {s.radius, 0}, {s.radius, len}, {0, len}}, 3, rho, h);
        return RevolvedDistance({{0, 0}, {s.radius, 0}, {0, len}}, 2, rho, h);
    }
    case Kind::Triangle: return TriangleDistance(s.tri, p);
    case Kind::Segment: return SegmentDistance(s.a, s.b, p, 0, 1);
    // The second point is a + b because b holds the direction. Limiting t at 0 makes points behind
    // the origin measure to the origin.
    case Kind::Ray: return SegmentDistance(s.a, s.a + s.b, p, 0, std::numeric_limits<double>::max());
    case Kind::Line:
        return SegmentDistance(s.a, s.b, p, -std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::max());
    case Kind::Point: return Length(p - s.centre);
    }
    return 0;
}

V3 Support(const Shape& s, V3 dir)
{
    switch (s.kind)
    {
    case Kind::Sphere: return s.centre + Unit(dir) * s.radius;
    case Kind::Aabb:
    case Kind::Obb:
    {
        V3 p = s.centre;
        const double h[3] = {s.half.x, s.half.y, s.half.z};
        // The farthest corner is found one axis at a time by the sign of the projection. A
        // direction parallel to a face ties between corners, and the positive side is taken, which
        // is equally far.
        for (int i = 0; i < 3; ++i)
            p = p + s.axis[i] * (Dot(dir, s.axis[i]) >= 0 ? h[i] : -h[i]);
        return p;
    }
    case Kind::Capsule: return (Dot(dir, s.b - s.a) >= 0 ? s.b : s.a) + Unit(dir) * s.radius;
    case Kind::Cylinder:
    case Kind::Cone:
    {
        const V3 u = Unit(s.b - s.a);
        // Along the axis every rim point ties; the perpendicular part is then only rounding, so
        // the end's centre (a valid support point) is taken instead.
        V3 perp = dir - u * Dot(dir, u);
        if (Length(perp) <= 1e-12 * Length(dir)) perp = V3{};
        V3 radial = Unit(perp);
        // Scaling a short perpendicular up to unit length also scales up any axial rounding left
        // in it. Removing that part a second time keeps the rim point in the plane of the end
        // disc. A zero vector stays zero through both steps.
        radial = Unit(radial - u * Dot(radial, u));
        if (s.kind == Kind::Cylinder) return (Dot(dir, u) >= 0 ? s.b : s.a) + radial * s.radius;
        const V3 rim = s.a + radial * s.radius;
        // The farthest point of a cone is either the apex or a rim point of the base. Straight
        // down the axis the radial part is zero, and the rim point becomes the base centre, which
        // is just as far.
        return Dot(dir, s.b) > Dot(dir, rim) ? s.b : rim;
    }
    case Kind::Triangle:
    {
        V3 best = s.tri[0];
        for (const V3& c : s.tri)
            if (Dot(c, dir) > Dot(best, dir)) best = c;
        return best;
    }
    case Kind::Segment: return Dot(s.b, dir) > Dot(s.a, dir) ? s.b : s.a;
    case Kind::Point: return s.centre;
    default: throw std::logic_error("support of an unbounded shape");
    }
}

namespace
{

// Closest point to the origin on the convex hull of up to four points; keeps in `simplex` the
// points of the feature it lies on (all four when the origin is inside the tetrahedron: v = 0).
V3 ClosestOnSegment(V3 a, V3 b, double& ta)
{
    const V3 d = b - a;
    const double l2 = Dot(d, d);
    // This is the origin's projection on the segment. For a = (-1, 2, 0) and b = (3, 2, 0), t = 4
    // / 16 = 0.25 and the closest point is (0, 2, 0). The caller reads ta to tell whether an end
    // alone is enough.
    double t = l2 > 0 ? -Dot(a, d) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    ta = t;
    return a + d * t;
}

// The same region tests as in TriangleDistance, but returning the point and the corners that carry
// it. Bit 0 stands for a, bit 1 for b and bit 2 for c, so mask 5 is the edge from a to c and 7 the
// whole face.
V3 ClosestOnTriangle(const V3& a, const V3& b, const V3& c, int& mask)
{
    // Ericson's regions with p = origin; mask says which corners the closest feature uses.
    const V3 ab = b - a, ac = c - a, ap = a * -1;
    const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return mask = 1, a;
    const V3 bp = b * -1;
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return mask = 2, b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return mask = 3, a + ab * (d1 / (d1 - d3));
    const V3 cp = c * -1;
    const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return mask = 4, c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return mask = 5, a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return mask = 6, b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = va + vb + vc;
    if (denom == 0)
    {
        double t = 0;
        const V3 p0 = ClosestOnSegment(a, b, t), p1 = ClosestOnSegment(b, c, t),
                 p2 = ClosestOnSegment(c, a, t);
        const double l0 = Dot(p0, p0), l1 = Dot(p1, p1), l2 = Dot(p2, p2);
        if (l0 <= l1 && l0 <= l2) return mask = 3, p0;
        if (l1 <= l2) return mask = 6, p1;
        return mask = 5, p2;
    }
    mask = 7;
    return a + ab * (vb / denom) + ac * (vc / denom);
}

// Takes one to four points and cuts the list down to the corners of the closest feature, so that
// GjkDistance has room for one more. Four points remain only when the tetrahedron contains the
// origin, and the caller reads that size as overlap.
V3 ClosestOnSimplex(std::vector<V3>& simplex)
{
    if (simplex.size() == 1) return simplex[0];
    if (simplex.size() == 2)
    {
        double t = 0;
        const V3 p = ClosestOnSegment(simplex[0], simplex[1], t);
        if (t <= 0)
            simplex = {simplex[0]};
        else if (t >= 1)
            simplex = {simplex[1]};
        return p;
    }
    auto reduce = [&](const std::array<V3, 3>& tri, int mask)
    {
        std::vector<V3> kept;
        for (int i = 0; i < 3; ++i)
            if (mask & (1 << i)) kept.push_back(tri[i]);
        simplex = kept;
    };
    if (simplex.size() == 3)
    {
        int mask = 0;
        const V3 p = ClosestOnTriangle(simplex[0], simplex[1], simplex[2], mask);
        reduce({simplex[0], simplex[1], simplex[2]}, mask);
        return p;
    }
    // Tetrahedron: inside when the origin is on the inner side of all four faces.
    const V3& a = simplex[0];
    const V3& b = simplex[1];
    const V3& c = simplex[2];
    const V3& d = simplex[3];
    // Each row is a face followed by the corner opposite to it, which serves as the reference for
    // the inner side. The rows hold copies, so they do not depend on the simplex being replaced
    // later.
    const std::array<std::array<V3, 4>, 4> faces = {{{a, b, c, d}, {a, c, d, b}, {a, d, b, c}, {b, d, c, a}}};
    bool inside = true;
    // A flat tetrahedron (its points on one face of the Minkowski difference) contains nothing:
    // its side tests would only read rounding.
    const double edge = std::max({Length(b - a), Length(c - a), Length(d - a)});
    double volume = std::fabs(Dot(b - a, Cross(c - a, d - a)));
    // The limit grows with the cube of the edge length, as a volume does, so the test works the
    // same at any size. For a longest edge of 2 from the first corner it is 8e-9.
    if (volume <= 1e-9 * edge * edge * edge) volume = 0;
    double best = std::numeric_limits<double>::max();
    V3 bestPoint;
    std::vector<V3> bestSimplex;
    for (const auto& f : faces)
    {
        const V3 n = Cross(f[1] - f[0], f[2] - f[0]);
        const double sideOrigin = Dot(n, f[0] * -1), sideOther = Dot(n, f[3] - f[0]);
        // Only the product of the two sides matters, so the winding of the faces is free. A
        // negative product puts the origin and the opposite corner on different sides of the face;
        // an origin exactly on a face still counts as inside.
        if (volume > 0 && sideOrigin * sideOther < 0) inside = false;
        if (volume == 0) inside = false;
        int mask = 0;
        const V3 p = ClosestOnTriangle(f[0], f[1], f[2], mask);
        if (Dot(p, p) < best)
        {
            best = Dot(p, p);
            bestPoint = p;
            bestSimplex.clear();
            for (int i = 0; i < 3; ++i)
                if (mask & (1 << i)) bestSimplex.push_back(f[i]);
        }
    }
    // The simplex is deliberately left at four points here, as GjkDistance tests for that size.
    if (inside) return {0, 0, 0};
    simplex = bestSimplex;
    return bestPoint;
}

// Searches the Minkowski difference of the two shapes for its point nearest to the origin; that
// point's length is the distance. Both shapes must be bounded, because Support throws for the
// others, and rays and lines go through ClipLinear first.
double GjkDistance(const Shape& a, const Shape& b)
{
    auto support = [&](V3 dir) { return Support(a, dir) - Support(b, dir * -1); };
    const double scale = std::max(Scale(a), Scale(b));
    std::vector<V3> simplex{support({1, 0.3, 0.1})};
    V3 v = simplex[0];
    for (int iteration = 0; iteration < 300; ++iteration)
    {
        const double vv = Dot(v, v);
        // Squared form of |v| <= 1e-14 * scale: a remainder this small is taken as touching.
        if (vv <= 1e-28 * scale * scale) return 0;
        const V3 w = support(v * -1);
        // Termination: the support point brings v no closer (relative test, Gilbert/van den Bergen).
        if (vv - Dot(v, w) <= 1e-9 * vv) return std::sqrt(vv);
        // A support point that is already in the simplex brings nothing new, and adding it again
        // would only make the simplex degenerate.
        for (const V3& s : simplex)
            if (Length(s - w) <= 1e-15 * scale) return std::sqrt(vv);
        simplex.push_back(w);
        const V3 next = ClosestOnSimplex(simplex);
        if (Dot(next, next) >= vv) return std::sqrt(vv); // no progress: rounding floor
        v = next;
        // This comes after the progress test, which an origin inside passes because the next point
        // is then exactly zero.
        if (simplex.size() == 4) return 0;
    }
    // Reached only when the iteration limit runs out. v is still a point of the difference, so its
    // length is an upper bound on the distance.
    return Length(v);
}

// A long segment of a ray or line that holds its closest approach to the bounded shape `other`.
Shape ClipLinear(const Shape& linear, const Shape& other)
{
    // Six support calls give the bounding box of the other shape, and half its diagonal gives a
    // sphere around it. This is why the other shape has to be bounded.
    V3 lo, hi;
    const V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
    {
        const double h = Dot(Support(other, axes[i]), axes[i]);
        const double l = Dot(Support(other, axes[i] * -1), axes[i]);
        (i == 0 ? hi.x : i == 1 ? hi.y : hi.z) = h;
        (i == 0 ? lo.x : i == 1 ? lo.y : lo.z) = l;
    }
    const V3 centre = (lo + hi) * 0.5;
    const double radius = Length(hi - lo) * 0.5;
    const V3 u = linear.kind == Kind::Ray ? linear.b : Unit(linear.b - linear.a);
    const double tc = Dot(centre - linear.a, u);
    const double perp = Length(centre - (linear.a + u * tc));
    // The shape lies within radius of the centre, so beyond perp + 2 * radius from tc no point of
    // the line can be the closest; the 1 is slack. For a unit sphere centred 10 along and 3 aside,
    // radius is about 1.73 and the segment runs from about 2.54 to 17.46.
    double t0 = tc - (perp + 2 * radius + 1), t1 = tc + (perp + 2 * radius + 1);
    // Clamping both ends handles a shape behind the ray: the segment shrinks to the origin.
    // Distance to a convex shape only grows past its minimum along the line, so the origin is then
    // the closest point.
    if (linear.kind == Kind::Ray) t0 = std::max(t0, 0.0), t1 = std::max(t1, 0.0);
    Shape s;
    s.kind = Kind::Segment;
    s.a = linear.a + u * t0;
    s.b = linear.a + u * t1;
    return s;
}

bool IsLinear(const Shape& s)
{
    return s.kind == Kind::Segment || s.kind == Kind::Ray || s.kind == Kind::Line;
}

// A linear shape as origin + dir * t for t in [lo, hi] (possibly infinite).
void Parametrise(const Shape& s, V3& o, V3& d, double& lo, double& hi)
{
    const double inf = std::numeric_limits<double>::infinity();
    o = s.a;
    // The direction of a segment or line is not made unit, so its parameter counts multiples of b
    // - a; the range 0 to 1 for a segment depends on that.
    d = s.kind == Kind::Ray ? s.b : s.b - s.a;
    lo = s.kind == Kind::Line ? -inf : 0;
    hi = s.kind == Kind::Segment ? 1 : inf;
}

// Exact distance between two linear shapes: the unconstrained closest pair when it lies within
// both parameter ranges, else the best finite end point of either against the other.
double LinearPairDistance(const Shape& a, const Shape& b)
{
    V3 o1, d1, o2, d2;
    double lo1, hi1, lo2, hi2;
    Parametrise(a, o1, d1, lo1, hi1);
    Parametrise(b, o2, d2, lo2, hi2);
    const V3 r = o1 - o2;
    const double A = Dot(d1, d1), B = Dot(d1, d2), C = Dot(d2, d2), D = Dot(d1, r), E = Dot(d2, r);
    const double det = A * C - B * B;
    // det is A * C times the squared sine of the angle, so this asks for an angle above about 1e-7
    // radians. Parallel shapes and zero-length segments fail it and are settled by their end
    // points.
    if (det > 1e-14 * A * C)
    {
        const double s = (B * E - C * D) / det, t = (A * E - B * D) / det;
        if (s >= lo1 && s <= hi1 && t >= lo2 && t <= hi2) return Length((o1 + d1 * s) - (o2 + d2 * t));
    }
    double best = std::numeric_limits<double>::infinity();
    bool any = false;
    // When the free minimum falls outside a range, the true one has a parameter at a limit, so
    // checking each finite end against the other shape finds it. Infinite limits are not points
    // and are skipped.
    for (double s : {lo1, hi1})
        if (std::isfinite(s)) best = std::min(best, SignedDistance(b, o1 + d1 * s)), any = true;
    for (double t : {lo2, hi2})
        if (std::isfinite(t)) best = std::min(best, SignedDistance(a, o2 + d2 * t)), any = true;
    if (!any) best = SignedDistance(b, o1); // two parallel lines
    return best;
}

} // namespace

double Distance(const Shape& a, const Shape& b)
{
    // Two linear shapes must be handled first, since the branches below call Support on the
    // partner, and that throws for a ray or line.
    if (IsLinear(a) && IsLinear(b)) return LinearPairDistance(a, b);
    // The partner's deepest point against the normal decides the distance. For z <= 2 and a sphere
    // at z = 5 with radius 1, that point is at z = 4 and the result is 2. The partner has to be
    // bounded.
    if (a.kind == Kind::HalfSpace) return std::max(0.0, Dot(a.n, Support(b, a.n * -1)) + a.d);
    if (b.kind == Kind::HalfSpace) return std::max(0.0, Dot(b.n, Support(a, b.n * -1)) + b.d);
    if (a.kind == Kind::Ray || a.kind == Kind::Line) return GjkDistance(ClipLinear(a, b), b);
    if (b.kind == Kind::Ray || b.kind == Kind::Line) return GjkDistance(a, ClipLinear(b, a));
    return GjkDistance(a, b);
}

bool Overlap(const Shape& a, const Shape& b, double eps)
{
    return Distance(a, b) <= eps;
}

int Classify(const Shape& a, const Shape& b, double margin)
{
    const double scale = std::max(Scale(a), Scale(b));
    // GJK can leave a tiny remainder for touching shapes, so distances up to this relative limit
    // count as contact.
    const double tiny = 1e-9 * scale;
    const double dist = Distance(a, b);
    if (dist > margin) return -1;
    if (dist > tiny) return 0;
    // Overlap is clear only if A still touches B after each shift. With unit spheres and margin
    // 0.1, centres 1.95 apart along X give 0, because one shift opens a gap of 0.05, while centres
    // 1.5 apart give 1.
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z)
            {
                if (!x && !y && !z) continue;
                const V3 dir = Unit(V3{double(x), double(y), double(z)});
                if (Distance(Translated(a, dir * margin), b) > tiny) return 0;
            }
    return 1;
}

std::vector<V3> SampleSurface(const Shape& s, int count, std::mt19937_64& rng)
{
    std::vector<V3> out;
    out.reserve(count);
    auto unit = [&]() { return RandomUnit(rng); };
    auto u01 = [&]() { return Uniform(rng, 0, 1); };
    for (int i = 0; i < count; ++i)
    {
        switch (s.kind)
        {
        case Kind::Sphere: out.push_back(s.centre + unit() * s.radius); break;
        case Kind::Aabb:
        case Kind::Obb:
        {
            const double h[3] = {s.half.x, s.half.y, s.half.z};
            // Faces are picked in proportion to area, leaving out the common factor. Half sizes
            // (1, 2, 3) give weights 6, 3 and 2, so the X faces get 6 of 11 samples on average;
            // the side is drawn separately.
            const double areas[3] = {h[1] * h[2], h[0] * h[2], h[0] * h[1]};
            const double pick = u01() * (areas[0] + areas[1] + areas[2]);
            const int k = pick < areas[0] ? 0 : (pick < areas[0] + areas[1] ? 1 : 2);
            V3 p = s.centre;
            for (int j = 0; j < 3; ++j)
            {
                const double c = j == k ? (u01() < 0.5 ? -h[j] : h[j]) : Uniform(rng, -h[j], h[j]);
                p = p + s.axis[j] * c;
            }
            out.push_back(p);
            break;
        }
        case Kind::Capsule:
        case Kind::Cylinder:
        case Kind::Cone:
        {
            const double len = Length(s.b - s.a);
            const V3 u = len > 0 ? (s.b - s.a) * (1 / len) : V3{0, 0, 1};
            const V3 e1 = Perpendicular(u), e2 = Cross(u, e1);
            const double angle = Uniform(rng, 0, 2 * kPi);
            const V3 radial = e1 * std::cos(angle) + e2 * std::sin(angle);
            const double r = s.radius;
            if (s.kind == Kind::Capsule)
            {
                // The two caps together make one full sphere, so a single random direction covers
                // both: it goes to the end it points towards.
                const double side = 2 * kPi * r * len, caps = 4 * kPi * r * r;
                if (u01() * (side + caps) < side)
                    out.push_back(s.a + u * (u01() * len) + radial * r);
                else
                {
                    V3 d = unit();
                    out.push_back(Dot(d, u) >= 0 ? s.b + d * r : s.a + d * r);
                }
            }
            else if (s.kind == Kind::Cylinder)
            {
                const double side = 2 * kPi * r * len, disc = kPi * r * r;
                const double pick = u01() * (side + 2 * disc);
                if (pick < side)
                    out.push_back(s.a + u * (u01() * len) + radial * r);
                else
                    out.push_back((pick < side + disc ? s.a : s.b) + radial * (r * std::sqrt(u01())));
            }
            else
            {
                const double slant = std::sqrt(len * len + r * r);
                const double mantle = kPi * r * slant, disc = kPi * r * r;
                if (u01() * (mantle + disc) < disc)
                    out.push_back(s.a + radial * (r * std::sqrt(u01())));
                else
                {
                    const double f = std::sqrt(u01()); // fraction from the apex, area grows with f^2
                    out.push_back(s.b + (s.a - s.b) * f + radial * (r * f));
                }
            }
            break;
        }
        case Kind::Triangle:
        {
            double p = u01(), q = u01();
            // Folds the far half of the unit square back into the triangle without losing
            // evenness: (0.8, 0.7) becomes (0.2, 0.3).
            if (p + q > 1) p = 1 - p, q = 1 - q;
            out.push_back(s.tri[0] + (s.tri[1] - s.tri[0]) * p + (s.tri[2] - s.tri[0]) * q);
            break;
        }
        case Kind::Segment: out.push_back(s.a + (s.b - s.a) * u01()); break;
        case Kind::Point: out.push_back(s.centre); break;
        default: throw std::logic_error("sampling an unbounded shape");
        }
    }
    return out;
}

double SampledDistance(const Shape& a, const Shape& b, int count, std::mt19937_64& rng)
{
    // Surface samples of each shape measured exactly against the other: only one side's sampling
    // error remains, so the estimate approaches the distance quickly.
    double best = std::numeric_limits<double>::max();
    // A sample inside the other solid has a negative distance and is raised to 0, so overlap reads
    // as 0, as it does in Distance.
    for (const V3& p : SampleSurface(a, count, rng))
        best = std::min(best, std::max(0.0, SignedDistance(b, p)));
    for (const V3& q : SampleSurface(b, count, rng))
        best = std::min(best, std::max(0.0, SignedDistance(a, q)));
    return best;
}

std::vector<double> LinearCrossings(const Shape& solid, V3 origin, V3 dir, double t0, double t1, int samples)
{
    std::vector<double> out;
    auto f = [&](double t) { return SignedDistance(solid, origin + dir * t); };
    double prevT = t0, prevF = f(t0);
    for (int i = 1; i <= samples; ++i)
    {
        const double t = t0 + (t1 - t0) * i / samples;
        const double ft = f(t);
        // Zero counts as outside. Two crossings within one step leave the sign unchanged and are
        // not reported, so the step has to be shorter than the shortest chord of interest; a range
        // of 20 with 4000 samples steps by 0.005. Unsigned kinds never go negative and give no
        // crossings.
        if ((prevF < 0) != (ft < 0))
        {
            double lo = prevT, hi = t, flo = prevF;
            // The sign at lo always matches flo, so the crossing stays between lo and hi. Eighty
            // halvings shrink the step by 2^80, well past the relative precision of a double.
            for (int k = 0; k < 80; ++k)
            {
                const double mid = (lo + hi) / 2, fm = f(mid);
                if ((fm < 0) == (flo < 0))
                    lo = mid, flo = fm;
                else
                    hi = mid;
            }
            out.push_back((lo + hi) / 2);
        }
        prevT = t, prevF = ft;
    }
    return out;
}

std::string CheckContactPoint(const Shape& b, const float* point, const float* normal, double e)
{
    char text[256];
    // Both pointers are optional here, and a null one skips its check.
    if (normal)
    {
        const double l = Length(FromFloats(normal));
        if (std::fabs(l - 1) > 1e-4)
        {
            std::snprintf(text, sizeof text, "normal length %g", l);
            return text;
        }
    }
    if (point)
    {
        const double d = SignedDistance(b, FromFloats(point));
        if (std::fabs(d) > e)
        {
            std::snprintf(text, sizeof text, "point (%g, %g, %g) lies %g from B's surface", point[0],
                          point[1], point[2], d);
            return text;
        }
    }
    return "";
}

std::string CheckContact(const Shape& a, const Shape& b, const float* point, const float* normal, float depth,
                         double e)
{
    std::string r = CheckContactPoint(b, point, normal, e);
    if (!r.empty()) return r;
    char text[256];
    if (depth < 0)
    {
        std::snprintf(text, sizeof text, "negative depth %g", depth);
        return text;
    }
    // The point may be null but the normal may not, as it is read here. It has to point from B
    // towards A, because A is the shape that is moved.
    const V3 n = Unit(FromFloats(normal));
    const double scale = std::max(Scale(a), Scale(b));
    // Unit spheres with centres 1.5 apart have depth 0.5. With e = 0.01, a shift of 0.51 must open
    // a gap and, further down, a shift of 0.49 must not.
    const double far = Distance(Translated(a, n * (double(depth) + e)), b);
    if (far <= 1e-9 * scale)
    {
        std::snprintf(text, sizeof text, "moving A by depth %g + %g along the normal does not separate",
                      depth, e);
        return text;
    }
    // With a depth below e the second shift would push A against the normal, deeper into B, and
    // would prove nothing.
    if (depth >= e)
    {
        const double near = Distance(Translated(a, n * (double(depth) - e)), b);
        if (near > 1e-9 * scale)
        {
            std::snprintf(text, sizeof text, "moving A by depth %g - %g already separates (gap %g)", depth, e,
                          near);
            return text;
        }
    }
    return "";
}

std::mt19937_64 MakeRng(uint64_t seed)
{
    return std::mt19937_64(seed);
}

double Uniform(std::mt19937_64& rng, double lo, double hi)
{
    // Built from the raw 64 bits so that every standard library gives the same cases.
    const double u = double(rng() >> 11) * (1.0 / 9007199254740992.0);
    // u holds 53 random bits scaled to [0, 1), which a double stores exactly. For lo = -2 and hi =
    // 6, u = 0.25 gives 0.
    return lo + (hi - lo) * u;
}

V3 RandomPoint(std::mt19937_64& rng, double extent)
{
    // The braces matter: a braced list is evaluated left to right, so x, y and z take their draws
    // in a fixed order. Function arguments carry no such guarantee, and the cases could then
    // differ between compilers.
    return {Uniform(rng, -extent, extent), Uniform(rng, -extent, extent), Uniform(rng, -extent, extent)};
}

V3 RandomUnit(std::mt19937_64& rng)
{
    for (;;)
    {
        const V3 p = RandomPoint(rng, 1);
        const double l = Length(p);
        // Points outside the unit ball are thrown away, since keeping the cube's corners would
        // favour the diagonals. Very short vectors are dropped before the division. The number of
        // draws varies between calls, so an added call shifts every later value of the same
        // generator.
        if (l > 1e-3 && l <= 1) return p * (1 / l);
    }
}

} // namespace oracle
