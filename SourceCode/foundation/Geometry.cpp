// Geometry.cpp - tolerance tests, distances, angles, normals, closest points, the uniform spline
// and the fast square root. The matrix helpers are in GeometryMatrix.cpp.
#include "foundation/Geometry.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Working vector in double precision. Float inputs are widened by V, and rounding back to float
// happens only in Store.
struct Vec
{
    double x, y, z;
};

Vec V(const D3DXVECTOR3* v)
{
    return {v->x, v->y, v->z};
}
Vec Sub(const Vec& a, const Vec& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec Add(const Vec& a, const Vec& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec Mul(const Vec& a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(const Vec& a, const Vec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Cross(const Vec& a, const Vec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Len(const Vec& a)
{
    return std::sqrt(Dot(a, a));
}
void Store(D3DXVECTOR3* out, const Vec& v)
{
    *out = D3DXVECTOR3(float(v.x), float(v.y), float(v.z));
}

// trunc(v), plus 1 when the dropped part is 0.5 or more.
int RoundHalfUpTruncated(double v)
{
    // Only positive values can gain the extra 1, because v - t is zero or negative below zero: 2.5
    // gives 2 + 1 = 3, while -1.9 gives t = -1, a dropped part of -0.9, and so -1.
    const double t = std::trunc(v);
    double r = t + (v - t >= 0.5 ? 1.0 : 0.0);
    // Converting a double outside the int range is undefined, so large values saturate before the
    // cast.
    r = std::clamp(r, double(INT32_MIN), double(INT32_MAX));
    return int(r);
}

// Rounding can push the dot product of two unit vectors slightly past 1, where acos would give
// NaN.
double Acos(double c)
{
    return std::acos(std::clamp(c, -1.0, 1.0));
}

// Angle of (dx, dy) in 0..2pi measured from the second axis toward the first.
double AngleFromSecondAxis(double dx, double dy)
{
    // On the axes the exact constants are returned. Two equal points (0, 0) give 0.
    if (dx == 0.0) return dy >= 0.0 ? 0.0 : kPi;
    if (dy == 0.0) return dx >= 0.0 ? kPi / 2 : 3 * kPi / 2;
    // The arguments are swapped from the usual atan2(y, x), which makes dy the zero direction: (1,
    // 1) gives pi/4, and (-1, 1) gives -pi/4, moved up to 7pi/4.
    double a = std::atan2(dx, dy);
    if (a < 0.0) a += kTwoPi;
    return a;
}
} // namespace

// ---- Tolerance tests

bool qk_IsWithinTolerance(double a, double tol)
{
    // The limit itself counts as within tolerance; a NaN does not.
    return std::fabs(a) <= tol;
}
bool qk_NearlyEqual(double a, double b, double tol)
{
    return std::fabs(a - b) <= tol;
}

// Each component is compared on its own, so the points may lie further apart than tol: (0, 0, 0)
// and (1, 1, 1) are equal for tol = 1.
bool qk_Vec3NearlyEqual(const D3DXVECTOR3* u, const D3DXVECTOR3* v, double tol)
{
    if (!u || !v) return false;
    return qk_NearlyEqual(u->x, v->x, tol) && qk_NearlyEqual(u->y, v->y, tol) &&
           qk_NearlyEqual(u->z, v->z, tol);
}

// ---- Scalars, vectors and distances

int qk_ScaleRounded(int n, float f)
{
    return RoundHalfUpTruncated(double(n) * double(f));
}

void qk_NegateVec3(D3DXVECTOR3* v)
{
    if (v) *v = -*v;
}

// The vectors are not normalised here. With longer ones the result saturates at -1 or 1 and is no
// longer a cosine.
double qk_ClampedDot(const D3DXVECTOR3* u, const D3DXVECTOR3* v)
{
    return std::clamp(Dot(V(u), V(v)), -1.0, 1.0);
}
double qk_Distance3D(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return Len(Sub(V(b), V(a)));
}

double qk_DistanceSquared3D(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    const Vec d = Sub(V(b), V(a));
    return Dot(d, d);
}

double qk_DistanceToTrianglePlane(const D3DXVECTOR3* p, const D3DXVECTOR3* a, const D3DXVECTOR3* b,
                                  const D3DXVECTOR3* c)
{
    D3DXPLANE plane;
    D3DXPlaneFromPoints(&plane, a, b, c);
    double pa = plane.a, pb = plane.b, pc = plane.c, pd = plane.d;
    const double lenSq = pa * pa + pb * pb + pc * pc;
    // Points on one line, or coincident points, have no usable normal; leaving here also avoids
    // dividing by a length near zero below.
    if (lenSq < 1e-10) return 0.0;
    if (std::fabs(lenSq - 1.0) > 1e-10)
    {
        // The plane comes back in floats, so its normal can be slightly off unit length. All four
        // coefficients are divided together, which keeps the plane the same and turns the sum
        // below into a true distance.
        const double len = std::sqrt(lenSq);
        pa /= len, pb /= len, pc /= len, pd /= len;
    }
    return pa * p->x + pb * p->y + pc * p->z + pd;
}

double qk_Distance2D(int x1, int y1, int x2, int y2)
{
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    return std::sqrt(dx * dx + dy * dy);
}

int64_t qk_DistanceSquared2D(int x1, int y1, int x2, int y2)
{
    // The subtraction is done in 64 bits, as two ints can differ by up to 2^32 - 1.
    const uint64_t dx = uint64_t(std::llabs(int64_t(x2) - x1)), dy = uint64_t(std::llabs(int64_t(y2) - y1));
    // Each square fits 64 unsigned bits; their sum can reach 2^65, which only coordinates near
    // the 32-bit limits on both axes produce: saturate rather than wrap.
    const unsigned __int128 sum = (unsigned __int128)(dx * dx) + (unsigned __int128)(dy * dy);
    return sum > (unsigned __int128)INT64_MAX ? INT64_MAX : int64_t(sum);
}

int64_t qk_ManhattanDistance2D(int x1, int y1, int x2, int y2)
{
    return std::llabs(int64_t(x1) - x2) + std::llabs(int64_t(y1) - y2);
}

int64_t qk_ChebyshevDistance2D(int x1, int y1, int x2, int y2)
{
    return std::max(std::llabs(int64_t(x1) - x2), std::llabs(int64_t(y1) - y2));
}

int64_t qk_CanberraDistance2D(int x1, int y1, int x2, int y2)
{
    auto term = [](int64_t a, int64_t b) -> int64_t
    {
        // The division drops the fraction: (3, 1) gives 2 / 4 = 0 and (5, -3) gives 8 / 2 = 4. A
        // zero sum, including two zero coordinates, counts as 1 instead of dividing by zero.
        const int64_t s = std::llabs(a + b);
        return s == 0 ? 1 : std::llabs(a - b) / s;
    };
    return term(x1, x2) + term(y1, y2);
}

void qk_PolarToPoint(int cx, int cy, float angle, float radius, int* x, int* y)
{
    const double a = angle, r = radius;
    // The centre is added before rounding, so the sign of the final coordinate decides how it
    // rounds: -10 + 0.6 = -9.4 becomes -9.
    if (x) *x = RoundHalfUpTruncated(cx + r * std::cos(a));
    if (y) *y = RoundHalfUpTruncated(cy + r * std::sin(a));
}

// bounds must have room for two points. They are equal when there is a single point.
bool qk_GetPointsBounds(const POINT* points, int count, POINT* bounds)
{
    if (!points || count < 1 || !bounds) return false;
    POINT lo = points[0], hi = points[0];
    for (int i = 1; i < count; ++i)
    {
        lo.x = std::min(lo.x, points[i].x);
        lo.y = std::min(lo.y, points[i].y);
        hi.x = std::max(hi.x, points[i].x);
        hi.y = std::max(hi.y, points[i].y);
    }
    bounds[0] = lo;
    bounds[1] = hi;
    return true;
}

// ---- Angles

double qk_PlanarAngleXY(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return AngleFromSecondAxis(double(b->x) - a->x, double(b->y) - a->y);
}

double qk_PlanarAngleXZ(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return AngleFromSecondAxis(double(b->x) - a->x, double(b->z) - a->z);
}

double qk_PlanarAngleYZ(const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return AngleFromSecondAxis(double(b->y) - a->y, double(b->z) - a->z);
}

double qk_PlanarAngle2D(int x1, int y1, int x2, int y2)
{
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    // Tests the axes first for exact results; equal points give 0. Unlike AngleFromSecondAxis, the
    // angle starts at +x, so (0, 1) gives pi/2.
    if (dy == 0.0) return x2 < x1 ? kPi : 0.0;
    if (dx == 0.0) return y2 < y1 ? 3 * kPi / 2 : kPi / 2;
    double a = std::atan2(dy, dx);
    if (a < 0.0) a += kTwoPi;
    return a;
}

double qk_SignedAngleAboutNormal(const D3DXVECTOR3* u, const D3DXVECTOR3* v, const D3DXVECTOR3* n)
{
    // Equal vectors give a full turn, not 0. This and the opposite case are settled first because
    // their cross product is almost zero, so its sign against n would mean nothing.
    if (qk_Vec3NearlyEqual(u, v, 0.00001)) return kTwoPi;
    const D3DXVECTOR3 negU = -*u;
    if (qk_Vec3NearlyEqual(&negU, v, 0.00001)) return kPi;
    const Vec c = Cross(V(u), V(v));
    const double a = Acos(Dot(V(u), V(v)));
    // Acos only gives 0..pi, so the side of the cross product picks the half turn. With u = +x and
    // v = +y the cross product is +z: n = +z gives 2pi - pi/2 = 3pi/2, and n = -z gives pi/2.
    return Dot(c, V(n)) < 0.0 ? a : kTwoPi - a;
}

void qk_ConvertSpherical(const D3DXVECTOR3* in, D3DXVECTOR3* out, int16_t toCartesian)
{
    if (!in || !out) return;
    // The input is copied before anything is stored, so in and out may be the same vector.
    const Vec p = V(in);
    if (toCartesian)
    {
        // Elevation is measured from the x-y plane, so an elevation of 0 gives z = 0.
        const double r = p.x, az = p.y, el = p.z;
        Store(out, {r * std::cos(el) * std::cos(az), r * std::cos(el) * std::sin(az), r * std::sin(el)});
        return;
    }
    const double r = Len(p);
    if (r == 0.0)
    {
        Store(out, {0, 0, 0});
        return;
    }
    const double el = std::asin(std::clamp(p.z / r, -1.0, 1.0));
    double az;
    // With x = 0 the quotient y / x cannot be formed. A point on the z axis also lands here and
    // gets azimuth pi/2.
    if (p.x == 0.0)
        az = p.y < 0.0 ? 3 * kPi / 2 : kPi / 2;
    else
    {
        // atan covers only the half plane with x > 0, so pi is added for negative x and a full
        // turn for a negative rest: (-1, -1) gives pi/4 + pi = 5pi/4, and (1, -1) gives -pi/4 +
        // 2pi = 7pi/4.
        az = std::atan(p.y / p.x);
        if (p.x < 0.0) az += kPi;
        if (az < 0.0) az += kTwoPi;
    }
    Store(out, {r, az, el});
}

// ---- Normals, directions and closest points

int qk_ComputeTriangleNormal(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                             D3DXVECTOR3* out)
{
    // The default is stored before the corners are read, so out must not point to one of them.
    if (out) *out = D3DXVECTOR3(0, 0, 1);
    if (!p0 || !p1 || !p2 || !out) return -1;
    // The edges run round the triangle and add up to zero, so the cross product of any edge with
    // the next is the same vector. The choice below only affects rounding: leaving out the
    // shortest edge keeps the two longer ones.
    const Vec e0 = Sub(V(p1), V(p0)), e1 = Sub(V(p2), V(p1)), e2 = Sub(V(p0), V(p2));
    const double s0 = Dot(e0, e0), s1 = Dot(e1, e1), s2 = Dot(e2, e2);
    Vec n;
    if (s2 < std::min(s0, s1))
        n = Cross(e0, e1); // e2 shortest
    else if (s1 < s0)
        n = Cross(e2, e0); // e1 shortest
    else
        n = Cross(e1, e2); // e0 shortest
    const double len = Len(n);
    // Zero length means the corners lie on one line; the finite test catches infinite or NaN
    // coordinates. The default normal stays in *out.
    if (len == 0.0 || !std::isfinite(len)) return -2;
    Store(out, Mul(n, 1.0 / len));
    return 0;
}

int qk_ComputeUnitDirection(const D3DXVECTOR3* from, const D3DXVECTOR3* to, D3DXVECTOR3* out)
{
    // As in qk_ComputeTriangleNormal, out must not be one of the input points, since the default
    // overwrites it first.
    if (out) *out = D3DXVECTOR3(0, 0, 1);
    if (!from || !to || !out) return -1;
    const Vec d = Sub(V(to), V(from));
    const double len = Len(d);
    if (len == 0.0 || !std::isfinite(len)) return -2;
    Store(out, Mul(d, 1.0 / len));
    return 0;
}

int qk_RotationBetweenVectors(const D3DXVECTOR3* a, const D3DXVECTOR3* b, D3DXVECTOR3* axis, float* angle)
{
    if (!a || !b || !axis || !angle) return -1;
    const double la = Len(V(a)), lb = Len(V(b));
    if (la == 0.0 || lb == 0.0 || !std::isfinite(la) || !std::isfinite(lb)) return -2;
    const Vec ua = Mul(V(a), 1.0 / la), ub = Mul(V(b), 1.0 / lb);
    *angle = float(Acos(Dot(ua, ub)));
    // The axis follows the order a, b: +x toward +y gives +z with the angle pi/2.
    Vec c = Cross(ua, ub);
    double lc = Len(c);
    if (lc == 0.0)
    {
        // Parallel or opposite: any axis perpendicular to a will do; take the one least along a.
        const double ax = std::fabs(ua.x), ay = std::fabs(ua.y), az = std::fabs(ua.z);
        // The world axis least along a cannot be parallel to it, so the cross product has a usable
        // length. For a = +x the y axis is taken, giving the axis +z.
        Vec unit = {0, 0, 1};
        if (ax <= ay && ax <= az)
            unit = {1, 0, 0};
        else if (ay <= az)
            unit = {0, 1, 0};
        c = Cross(ua, unit);
        lc = Len(c);
        if (lc == 0.0)
        {
            *axis = D3DXVECTOR3(0, 0, 1);
            return 0;
        }
    }
    Store(axis, Mul(c, 1.0 / lc));
    return 0;
}

int qk_OffsetAlongFaceNormal(const D3DXVECTOR3* p, const D3DXVECTOR3* e1, const D3DXVECTOR3* e2, float d,
                             D3DXVECTOR3* out)
{
    if (!p || !e1 || !e2 || !out) return -1;
    const Vec n = Cross(V(e1), V(e2));
    const double len = Len(n);
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(len >= 0.00001)) return -2;
    // The point moves by half of d, whatever the lengths of e1 and e2: d = 4 moves it 2 units. A
    // negative d moves it to the other side.
    Store(out, Add(V(p), Mul(n, (double(d) / 2.0) / len)));
    return 0;
}

int qk_ClosestPointOnLine(const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* p, float* distance,
                          D3DXVECTOR3* foot)
{
    if (!a || !b || !p) return -1;
    const Vec va = V(a), vb = V(b), vp = V(p);
    const Vec d = Sub(vb, va);
    const double len = Len(d);
    if (len == 0.0)
    {
        // A zero-length line still fills both outputs, with a as the foot, although the result is
        // -1.
        if (foot) *foot = *a;
        if (distance) *distance = float(Len(Sub(vp, va)));
        return -1;
    }
    const Vec u = Mul(d, 1.0 / len);
    // The distance of p along the unit direction, measured from a, is laid off again from a.
    const Vec f = Add(va, Mul(u, Dot(Sub(vp, va), u)));
    if (foot) Store(foot, f);
    if (distance) *distance = float(Len(Sub(vp, f)));
    const double ux = std::fabs(u.x), uy = std::fabs(u.y), uz = std::fabs(u.z);
    double fk, ak, bk;
    if (ux >= uy && ux >= uz)
        fk = f.x, ak = va.x, bk = vb.x;
    else if (uy >= uz)
        fk = f.y, ak = va.y, bk = vb.y;
    else
        fk = f.z, ak = va.z, bk = vb.z;
    // The axis with the largest direction component separates a and b best. The product is
    // negative when the foot is between them and zero at an end: for a = 0, b = 10, foot 4 gives
    // -6 x 4, so 1, and foot 12 gives 2 x 12, so 0.
    return (fk - bk) * (fk - ak) <= 0.0 ? 1 : 0;
}

int qk_PointSegmentDistance2D(int ax, int ay, int bx, int by, int px, int py, float* distance)
{
    const int64_t dx = int64_t(bx) - ax, dy = int64_t(by) - ay;
    const int64_t qx = int64_t(px) - ax, qy = int64_t(py) - ay;
    const double g = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
    const double h = std::sqrt(double(qx) * double(qx) + double(qy) * double(qy));
    double dist;
    int result = 0;
    // A and B coincide, so the distance is that to A; dividing by g below would fail.
    if (g == 0.0)
        dist = h;
    else
    {
        // Formed in 64 bits: the products of two 33-bit differences do not overflow.
        const double t = double(dx * qx + dy * qy) / (g * g);
        // t is the foot's place along the segment, 0 at A and 1 at B. For A = (0, 0), B = (10, 0),
        // the point (15, 0) has t = 1.5 and distance 5 from B, while (4, 3) has t = 0.4 and
        // distance 30 / 10 = 3.
        if (t < 0.0)
        {
            dist = h;
            result = 1;
        }
        else if (t > 1.0)
        {
            const double rx = double(int64_t(px) - bx), ry = double(int64_t(py) - by);
            dist = std::sqrt(rx * rx + ry * ry);
            result = -1;
        }
        else
            dist = std::fabs(double(dx) * double(qy) - double(dy) * double(qx)) / g;
    }
    if (distance) *distance = float(dist);
    return result;
}

bool qk_IsTriangleDegenerate(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2, float tol)
{
    const Vec e[3] = {Sub(V(p1), V(p0)), Sub(V(p2), V(p1)), Sub(V(p0), V(p2))};
    const double s[3] = {Dot(e[0], e[0]), Dot(e[1], e[1]), Dot(e[2], e[2])};
    const double tol2 = double(tol) * double(tol);
    // Any edge shorter than tol makes the triangle degenerate, whatever its shape.
    if (s[0] < tol2 || s[1] < tol2 || s[2] < tol2) return true;
    int longest = s[1] > s[0] ? 1 : 0;
    if (s[longest] < s[2]) longest = 2;
    int shortest = s[1] < s[0] ? 1 : 0;
    if (s[shortest] > s[2]) shortest = 2;
    // The two indices must differ, because the cross product of an edge with itself is zero and
    // would report an equilateral triangle as degenerate.
    if (shortest == longest) // all three equal
        shortest = longest == 0 ? 1 : 0;
    const Vec c = Cross(e[shortest], e[longest]);
    const double l = Dot(c, c);
    // l / s[longest] is the squared height over the longest edge. Corners (0, 0), (4, 0), (2, 1)
    // give 16 / 16 = 1, so tol = 0.5 accepts them. With tol = 0 an edge may have zero length, so
    // the last test avoids the division.
    if (tol != 0.0f) return l / s[longest] < tol2;
    return l <= 0.0;
}

int qk_BlendTriangleNormal(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                           const D3DXVECTOR3* point, const D3DXVECTOR3* n0, const D3DXVECTOR3* n1,
                           const D3DXVECTOR3* n2, D3DXVECTOR3* out, float tol, int mode, bool squared)
{
    // The zero vector stays for a null input, and also for a mode other than 0 or 1, which returns
    // 0. It is stored before the inputs are read, so out must not be one of them.
    if (out) *out = D3DXVECTOR3(0, 0, 0);
    if (!p0 || !p1 || !p2 || !point || !n0 || !n1 || !n2 || !out) return -1;
    const Vec p[3] = {V(p0), V(p1), V(p2)};
    const Vec n[3] = {V(n0), V(n1), V(n2)};
    const Vec q = V(point);
    const double tol2 = double(tol) * double(tol);
    // At distances 1 and 2 the weights are 1 and 0.5, or 1 and 0.25 when squared.
    auto weight = [squared](double distSq) { return squared ? 1.0 / distSq : 1.0 / std::sqrt(distSq); };

    Vec values[3];
    double distSq[3];
    if (mode == 0)
    {
        for (int i = 0; i < 3; ++i)
        {
            values[i] = n[i];
            const Vec d = Sub(q, p[i]);
            distSq[i] = Dot(d, d);
        }
    }
    else if (mode == 1)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Edge i runs from corner i to the next, the third closing back to corner 0.
            const int j = (i + 1) % 3;
            const Vec edge = Sub(p[j], p[i]);
            const Vec d = Sub(q, p[i]);
            const double len = Len(edge);
            // An edge no longer than tol is treated as its first corner: u stays 0 and the
            // distance is taken to that corner.
            double u = 0.0;
            if (len <= tol)
                distSq[i] = Dot(d, d);
            else
            {
                const double along = Dot(d, edge);
                // u is not limited to 0..1, so a point whose projection falls beyond an edge's end
                // extrapolates the two corner normals.
                u = along / (len * len);
                // Rounding can leave a point on the line slightly below zero.
                distSq[i] = std::max(0.0, Dot(d, d) - (along / len) * (along / len));
            }
            values[i] = Add(n[i], Mul(Sub(n[j], n[i]), u));
        }
    }
    else
        return 0;

    Vec r{0, 0, 0};
    // A point within tol of a corner or edge takes that value unblended, the lowest index first.
    // This also keeps a zero distance out of the weights, even with tol = 0.
    if (distSq[0] <= tol2)
        r = values[0];
    else if (distSq[1] <= tol2)
        r = values[1];
    else if (distSq[2] <= tol2)
        r = values[2];
    else
    {
        const double w0 = weight(distSq[0]), w1 = weight(distSq[1]), w2 = weight(distSq[2]);
        r = Mul(Add(Add(Mul(values[0], w0), Mul(values[1], w1)), Mul(values[2], w2)), 1.0 / (w0 + w1 + w2));
    }
    const double len = Len(r);
    // Normals that cancel out leave no direction, so the first corner's normal is copied as given,
    // without normalising.
    if (len <= tol || !std::isfinite(len) || len == 0.0)
        *out = *n0;
    else
        Store(out, Mul(r, 1.0 / len));
    return 0;
}

double qk_EvalUniformSpline(float t, int n, const float* values)
{
    if (n < 4 || !values) return 0.0;
    const double tc = std::clamp(double(t), 0.0, 1.0);
    const int segments = n - 3;
    // The limit keeps t = 1 in the last segment with f = 1 and the four reads in range: i is at
    // most n - 4. For n = 6 and t = 0.5, 0.5 x 3 = 1.5 gives i = 1 and f = 0.5, halfway between
    // values[2] and values[3].
    const int i = std::min(int(tc * segments), segments - 1);
    const double f = tc * segments - i;
    const double q0 = values[i], q1 = values[i + 1], q2 = values[i + 2], q3 = values[i + 3];
    return q1 + f * (q2 - q0) / 2 + f * f * (q0 - 2.5 * q1 + 2 * q2 - 0.5 * q3) +
           f * f * f * (-0.5 * q0 + 1.5 * q1 - 1.5 * q2 + 0.5 * q3);
}

// ---- Fast square root

namespace
{
// Entries 0..32767: mantissas of sqrt over [2, 4) (even exponent fields); 32768..65535: over
// [1, 2) (odd exponent fields). Index = the lowest exponent bit and the top 15 mantissa bits.
uint32_t g_sqrtTable[65536];
std::atomic<bool> g_sqrtTableBuilt{false};
std::once_flag g_sqrtOnce;

// memcpy reads the float's bits without breaking the aliasing rules, as a pointer cast would.
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float FromBits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void BuildSqrtTable()
{
    for (uint32_t i = 0; i < 32768; ++i)
    {
        // 0x40000000 is 2.0 and 0x3F800000 is 1.0; i << 8 fills the top 15 mantissa bits. Roots of
        // [1, 4) lie in [1, 2) and share one exponent, so the mantissa alone is kept.
        g_sqrtTable[i] = Bits(std::sqrt(FromBits(0x40000000u | (i << 8)))) & 0x7FFFFFu;
        g_sqrtTable[i + 32768] = Bits(std::sqrt(FromBits(0x3F800000u | (i << 8)))) & 0x7FFFFFu;
    }
    // Set only after the last entry. The release store pairs with the acquire load in qk_FastSqrt,
    // so a thread that sees true also sees the whole table.
    g_sqrtTableBuilt.store(true, std::memory_order_release);
}
} // namespace

void qk_InitSqrtTables()
{
    // Threads arriving together wait here until the one build is done; later calls do nothing.
    std::call_once(g_sqrtOnce, BuildSqrtTable);
}

float qk_FastSqrt(float x)
{
    if (!g_sqrtTableBuilt.load(std::memory_order_acquire)) qk_InitSqrtTables();
    const uint32_t bits = Bits(x);
    // Takes off the exponent bias, halves, and puts the bias back; the mask drops the mantissa and
    // stray sign bits. For x = 4 (0x40800000) the steps give 0x01000000, 0x00800000 and
    // 0x40000000, the exponent of 2. The table index is 0x8000, whose mantissa is 0, so the result
    // is 2.
    const uint32_t exponent = (((bits + 0xC0800000u) >> 1) + 0x3F800000u) & 0x7F800000u;
    return FromBits(exponent | g_sqrtTable[(bits >> 8) & 0xFFFF]);
}
