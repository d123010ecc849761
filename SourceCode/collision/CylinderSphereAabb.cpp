// CylinderSphereAabb.cpp - cylinder against sphere and against axis-aligned box.
#include "collision/CylinderSphereAabb.h"

#include <algorithm>
#include <cmath>

#include "collision/Collision.h"
#include "collision/CollisionMath.h"

using namespace vn_col;

// Answers two overlap questions about a solid cylinder: the sphere query also yields a contact,
// while the box query only says yes or no. Both normalise the axis, accept a length of either sign
// and drop distant pairs by comparing axis-aligned extents, with the axis segment grown by the
// radius. The sphere query then works in the plane through the axis and the sphere's centre,
// choosing between side, cap and rim. The box query runs a chain of tests, each able to prove
// overlap alone, and ends with the rims. The functions share no state.
int IntersectCylinderSphere(const float* base, float length, float radius, const float* axis,
                            const float* centre, float sphereRadius, float* point, float* depth,
                            float* normal)
{
    if (!base || !axis || !centre) return 0;
    const double R = std::fabs(radius), r = std::fabs(sphereRadius);
    Vec3 u(axis);
    const double n = Length(u);
    if (!(n > 0)) return 0;
    u = u * (1 / n);
    double L = length;
    // From here u runs from b to T and L is not negative, so heights along u span 0 to L.
    if (L < 0) u = -u, L = -L;
    const Vec3 b(base), c(centre);
    const Vec3 T = b + u * L;
    for (int k = 0; k < 3; ++k)
    {
        const double hi = std::max(b[k], T[k]), lo = std::min(b[k], T[k]);
        if (R + hi < c[k] - r || lo - R > c[k] + r) return 0;
    }
    const Vec3 d = c - b;
    const double h0 = Dot(d, u);
    const double perp2 = LengthSq(d) - h0 * h0;
    if (perp2 > (R + r) * (R + r)) return 0;
    // Rounding can leave perp2 slightly below zero for a centre on the axis, hence the clamp
    // before the root.
    const double dist = std::sqrt(std::max(perp2, 0.0));
    const double radialDepth = (R + r) - dist;
    Vec3 cv = Cross(u, d);
    if (!(Length(cv) > 0))
    {
        // With the centre on the axis no sideways direction is preferred. Leaving out the axis's
        // smallest component keeps the substitute well away from zero: u = (0, 0, 1) gives (-1, 0,
        // 0).
        const double ax = std::fabs(u.x), ay = std::fabs(u.y), az = std::fabs(u.z);
        if (ax < ay)
            cv = az < ax ? Vec3(u.y, -u.x, 0) : Vec3(0, u.z, -u.y);
        else
            cv = az < ay ? Vec3(u.y, -u.x, 0) : Vec3(-u.z, 0, u.x);
    }
    const Vec3 v = cv / Length(cv);
    // w is the direction from the axis to the sphere's centre, so x is the centre's distance from
    // the axis and y is zero up to rounding.
    const Vec3 w = Cross(v, u);
    const double x = Dot(d, w), y = Dot(d, v), h = Dot(d, u);
    const double half = L * 0.5;
    const double axialDepth = (r + half) - std::fabs(h - half);
    if (axialDepth < 0) return 0;
    double lx, ly = y, lz, pen;
    // The shallower way out wins, but the side counts only while the centre is level with it. With
    // R = 1, L = 4, r = 1 and a centre at x = 1.5, h = 2, the depths are 0.5 radial and 3 axial,
    // so the side is taken.
    if (radialDepth < axialDepth && h >= 0 && h <= L)
    {
        pen = radialDepth, lx = x - r, lz = h; // the sphere's point nearest the axis
    }
    else if (x >= -R && x <= R)
    {
        pen = axialDepth, lx = x, lz = h > half ? h - r : h + r; // over the cap disc
    }
    else
    {
        // Towards the nearer rim circle in the (w, u) plane.
        double ex = R - x, ez = h > half ? L - h : -h;
        const double e = std::sqrt(ex * ex + ez * ez);
        if (e > 0)
        {
            // For R = 1, L = 4, r = 1, x = 1.3, h = 4.4 the rim offset is (-0.3, -0.4), so e =
            // 0.5, pen = 0.5 and the point lands at (0.7, 3.6).
            pen = r - e;
            if (pen < 0) return 0;
            lx = x + ex * r / e, lz = h + ez * r / e;
        }
        else
        {
            pen = r;
            ex = -0.70710678, ez = h > half ? -0.70710678 : 0.70710678;
            lx = x + ex * r, lz = h + ez * r;
        }
    }
    // Stored only after the last rejection, so a miss leaves the outputs untouched.
    StoreIf(depth, pen);
    if (!point) return 1;
    const Vec3 p = b + w * lx + v * ly + u * lz;
    Store(point, p);
    // The point lies r from the centre, so dividing by r gives a unit normal from the sphere
    // towards the cylinder; a zero radius has no such direction and gets a fixed one.
    if (normal) Store(normal, r == 0 ? Vec3(0, 0, 1) : (p - c) * (1 / r));
    return 1;
}

namespace
{

bool InBox(const Vec3& p, const Vec3& lo, const Vec3& hi)
{
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Whether the rim circle (centre c, unit normal u, radius R) crosses a face of the box: the circle
// meets the face's plane (at most two points) inside the face's rectangle. This finds the overlaps
// where a cap's rim cuts into the box between its edges and corners.
bool RimCutsBox(const Vec3& c, const Vec3& u, double R, const Vec3& lo, const Vec3& hi)
{
    const Vec3 e1 = PlaneTangent(u), e2 = Cross(u, e1);
    for (int k = 0; k < 3; ++k)
    {
        const double A = R * e1[k], B = R * e2[k];
        const double M = std::sqrt(A * A + B * B);
        if (M < 1e-12) continue; // the rim lies in a plane k = const: covered by the other tests
        // Along axis k the rim is c[k] + M cos(theta - phi), so each face is met at phi plus or
        // minus acos(q). With A = 0, B = 2, c[k] = 0 and a face at 1, phi is 90 degrees, alpha 60,
        // and theta 150 or 30.
        const double phi = std::atan2(B, A);
        for (double face : {lo[k], hi[k]})
        {
            const double q = (face - c[k]) / M;
            if (q < -1 || q > 1) continue;
            const double alpha = std::acos(q);
            for (double theta : {phi + alpha, phi - alpha})
            {
                Vec3 p = c + e1 * (R * std::cos(theta)) + e2 * (R * std::sin(theta));
                // Snapping to the face stops rounding from pushing the point just outside the
                // inclusive box test.
                p[k] = face;
                if (InBox(p, lo, hi)) return true;
            }
        }
    }
    return false;
}

} // namespace

// Touching counts as overlap. With roughOnly the answer is only whether the grown extents meet, so
// true may still mean apart.
bool IntersectCylinderAabb(const float* base, float length, float radius, const float* axis,
                           const float* boxMin, const float* boxMax, bool roughOnly)
{
    if (!base || !axis || !boxMin || !boxMax) return false;
    const double R = std::fabs(radius);
    Vec3 lo(boxMin), hi(boxMax);
    // A flat box gets a little thickness, so its two faces on that axis stay distinct.
    for (int k = 0; k < 3; ++k)
        if (std::fabs(hi[k] - lo[k]) <= VN_COLLISION_EPSILON)
            lo[k] -= VN_COLLISION_EPSILON, hi[k] += VN_COLLISION_EPSILON;
    Vec3 u(axis);
    const double n = Length(u);
    if (!(n > 0)) return false;
    u = u / n;
    Vec3 b(base);
    double L = length;
    Vec3 T = b + u * L;
    for (int k = 0; k < 3; ++k)
    {
        const double l = std::min(b[k], T[k]), h = std::max(b[k], T[k]);
        if (l - R > hi[k] || R + h < lo[k]) return false;
    }
    if (roughOnly) return true;
    if (L < 0) u = -u, L = -L;
    // Swapping the ends and flipping u together keeps u pointing from b to T, which the height
    // tests below rely on.
    if (b.z > T.z) std::swap(b, T), u = -u;
    if (InBox(b, lo, hi) || InBox(T, lo, hi)) return true;
    // The axis through the faces.
    for (int k = 0; k < 3; ++k)
    {
        if (u[k] == 0) continue;
        const double s0 = std::min(b[k], T[k]), s1 = std::max(b[k], T[k]);
        for (double face : {lo[k], hi[k]})
        {
            if (face < s0 || face > s1) continue;
            Vec3 p = b + u * ((face - b[k]) / u[k]);
            p[k] = face;
            if (InBox(p, lo, hi)) return true;
        }
    }
    const double R2 = R * R;
    // Box corners inside the cylinder.
    for (int i = 0; i < 8; ++i)
    {
        const Vec3 q((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const double a = Dot(q - b, u);
        // The heights measured from b and from T have opposite signs exactly between the caps: for
        // a length of 4, height 1 gives 1 * -3, height 5 gives 5 * 1.
        if (LengthSq(q - b) - a * a <= R2 && a * Dot(q - T, u) <= 0) return true;
    }
    // Box edges: start corner o and axis k.
    struct Edge
    {
        Vec3 o;
        int k;
    } edges[12];
    int ne = 0;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 4; ++i)
        {
            const int a = (k + 1) % 3, c = (k + 2) % 3;
            Vec3 o;
            o[k] = lo[k];
            o[a] = (i & 1) ? hi[a] : lo[a];
            o[c] = (i & 2) ? hi[c] : lo[c];
            edges[ne++] = {o, k};
        }
    // One coordinate is enough, because q is built on the edge's own line and the other two stay
    // fixed.
    auto withinEdge = [&](const Vec3& q, int k) { return q[k] >= lo[k] && q[k] <= hi[k]; };
    // Finds edges that pierce a cap disc by cutting each edge's line with both cap planes.
    auto capMethod = [&]()
    {
        for (const Edge& e : edges)
        {
            Vec3 dir;
            dir[e.k] = 1;
            const double k = Dot(dir, u);
            if (k == 0) continue;
            for (const Vec3& c : {b, T})
            {
                const Vec3 q = e.o + dir * (-Dot(e.o - c, u) / k);
                if (withinEdge(q, e.k) && DistanceSq(q, c) <= R2) return true;
            }
        }
        return false;
    };
    // Finds edges that cross the curved side. An edge parallel to the axis is skipped, since it
    // either has a corner inside the cylinder or passes through the caps.
    auto sideMethod = [&]()
    {
        for (const Edge& e : edges)
        {
            Vec3 dir;
            dir[e.k] = 1;
            Vec3 m = Cross(u, dir);
            const double ml = Length(m);
            if (!(ml > 0)) continue;
            m = m / ml;
            const double s = Dot(m, e.o - b);
            if (s * s > R2) continue;
            const Vec3 p = Cross(m, u);
            const double k = Dot(p, dir);
            if (k == 0) continue;
            const Vec3 q0 = e.o + dir * (-Dot(p, e.o - b) / k);
            // The guard on s keeps the root real. With R = 5 and s = 3 the half chord across the
            // axis is 4; an edge at 30 degrees to the axis has k = 0.5 in size, so it spans 8
            // along the edge either way.
            const double g = std::sqrt(R2 - s * s) / k;
            for (const Vec3& q : {q0 + dir * g, q0 - dir * g})
                if (withinEdge(q, e.k) && Dot(q - b, u) * Dot(q - T, u) <= 0) return true;
        }
        return false;
    };
    // Both methods run before giving up, so the order affects only the cost: squat cylinders try
    // their caps first.
    if (2 * R > L ? (capMethod() || sideMethod()) : (sideMethod() || capMethod())) return true;
    // The cylinder's extreme points along each coordinate axis.
    for (int k = 0; k < 3; ++k)
    {
        Vec3 ek;
        ek[k] = 1;
        // This is the direction across the axis that descends fastest along k. It vanishes when
        // the axis is parallel to k, and that coordinate is skipped.
        Vec3 v = -(ek - u * u[k]);
        const double vl = Length(v);
        if (!(vl > 0)) continue;
        v = v / vl;
        const Vec3& low = b[k] < T[k] ? b : (b[k] > T[k] ? T : b);
        const Vec3& high = b[k] < T[k] ? T : (b[k] > T[k] ? b : b);
        if (InBox(low + v * R, lo, hi) || InBox(high - v * R, lo, hi)) return true;
    }
    // A cap's rim cutting a face between its edges (thin boxes against tilted cylinders).
    return RimCutsBox(b, u, R, lo, hi) || RimCutsBox(T, u, R, lo, hi);
}
