// CapsuleAabb: does a capsule overlap an axis-aligned box. Quick proofs first (end points, the
// lengthened axis through a face, corners, extreme points, box edges), then the exact distance
// between the axis segment and the box, which settles the cases the quick proofs cannot see
// (a capsule lying across a box thinner than its diameter).
#include "collision/CapsuleAabb.h"

#include <algorithm>
#include <cmath>

#include "collision/CollisionMath.h"

using namespace vn_col;

namespace
{

constexpr double kEps = VN_COLLISION_EPSILON;

bool InBox(const Vec3& p, const Vec3& lo, const Vec3& hi)
{
    for (int k = 0; k < 3; ++k)
        if (p[k] < lo[k] || p[k] > hi[k]) return false;
    return true;
}

double BoxDistanceSq(const Vec3& p, const Vec3& lo, const Vec3& hi)
{
    double s = 0;
    for (int k = 0; k < 3; ++k)
    {
        const double g = std::max({0.0, lo[k] - p[k], p[k] - hi[k]});
        s += g * g;
    }
    return s;
}

// Smallest squared distance from the segment p + t d, t in [0, 1], to the box. The distance is
// piecewise quadratic in t with breaks where a coordinate crosses a slab bound; each piece is
// minimised in closed form.
double SegmentBoxDistanceSq(const Vec3& p, const Vec3& d, const Vec3& lo, const Vec3& hi)
{
    double breaks[8];
    int nb = 0;
    breaks[nb++] = 0;
    breaks[nb++] = 1;
    for (int k = 0; k < 3; ++k)
    {
        if (d[k] == 0) continue;
        for (double bound : {lo[k], hi[k]})
        {
            const double t = (bound - p[k]) / d[k];
            if (t > 0 && t < 1) breaks[nb++] = t;
        }
    }
    for (int i = 1; i < nb; ++i)
        for (int j = i; j > 0 && breaks[j] < breaks[j - 1]; --j)
            std::swap(breaks[j], breaks[j - 1]);
    double best = std::min(BoxDistanceSq(p, lo, hi), BoxDistanceSq(p + d, lo, hi));
    for (int i = 0; i + 1 < nb; ++i)
    {
        const double t0 = breaks[i], t1 = breaks[i + 1];
        if (t1 <= t0) continue;
        const Vec3 mid = p + d * ((t0 + t1) * 0.5);
        double ab = 0, bb = 0;
        for (int k = 0; k < 3; ++k)
        {
            if (mid[k] < lo[k])
            {
                ab += (lo[k] - p[k]) * -d[k];
                bb += d[k] * d[k];
            }
            else if (mid[k] > hi[k])
            {
                ab += (p[k] - hi[k]) * d[k];
                bb += d[k] * d[k];
            }
        }
        if (bb <= 0) continue;
        const double t = std::clamp(-ab / bb, t0, t1);
        best = std::min(best, BoxDistanceSq(p + d * t, lo, hi));
    }
    return best;
}

bool WithinEdge(const Vec3& q, const Vec3& e, const Vec3& lo, const Vec3& hi)
{
    const int k = e.x > 0.1 ? 0 : (e.y > 0.1 ? 1 : 2);
    return q[k] >= lo[k] && q[k] <= hi[k];
}

} // namespace

bool IntersectCapsuleAabb(const float* a, const float* b, float radius, const float* boxMin,
                          const float* boxMax, int roughOnly)
{
    if (!a || !b || !boxMin || !boxMax) return false;
    const Vec3 lo(boxMin), hi(boxMax);
    const Vec3 A(a), B(b);
    const double r = std::fabs(radius), r2 = r * r;

    for (int k = 0; k < 3; ++k)
        if (!(std::min(A[k], B[k]) - r <= hi[k] && lo[k] <= std::max(A[k], B[k]) + r)) return false;
    if (roughOnly) return true;
    if (InBox(A, lo, hi) || InBox(B, lo, hi)) return true;

    const Vec3 P = B.z <= A.z ? B : A, Q = B.z <= A.z ? A : B;
    const double L = Length(Q - P);
    const Vec3 dir = L == 0 ? Vec3{0, 0, 1} : (Q - P) / L;
    const Vec3 E0 = P - dir * r, E1 = Q + dir * r;

    for (int k = 0; k < 3; ++k)
    {
        if (dir[k] == 0) continue;
        for (double plane : {lo[k], hi[k]})
        {
            if (plane < std::min(E0[k], E1[k]) || plane > std::max(E0[k], E1[k])) continue;
            const Vec3 x = P + dir * ((plane - P[k]) / dir[k]);
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            if (x[i] >= lo[i] && x[i] <= hi[i] && x[j] >= lo[j] && x[j] <= hi[j]) return true;
        }
    }

    for (int i = 0; i < 8; ++i)
    {
        const Vec3 c{(i % 4 == 0 || i % 4 == 3) ? lo.x : hi.x, i % 4 < 2 ? lo.y : hi.y, i < 4 ? lo.z : hi.z};
        const Vec3 v = c - P;
        const double t = Dot(v, dir);
        if (LengthSq(v) - t * t > r2) continue;
        if (LengthSq(c - P) <= r2 || LengthSq(c - Q) <= r2 || Dot(c - Q, dir) * t <= 0) return true;
    }

    for (int k = 0; k < 3; ++k)
    {
        // The end with the smaller, then the larger coordinate; P on a tie.
        const Vec3& lowEnd = A[k] < B[k] ? A : (B[k] < A[k] ? B : P);
        const Vec3& highEnd = A[k] > B[k] ? A : (B[k] > A[k] ? B : P);
        Vec3 lp = lowEnd, hp = highEnd;
        lp[k] -= r;
        hp[k] += r;
        if (InBox(lp, lo, hi) || InBox(hp, lo, hi)) return true;
    }

    struct BoxEdge
    {
        Vec3 s, e;
    } edges[12];
    for (int j = 0; j < 4; ++j)
    {
        const bool first = j == 0 || j == 3, lowHalf = j < 2;
        edges[j] = {Vec3{lo.x, first ? lo.y : hi.y, lowHalf ? lo.z : hi.z}, Vec3{1, 0, 0}};
        edges[4 + j] = {Vec3{first ? lo.x : hi.x, lo.y, lowHalf ? lo.z : hi.z}, Vec3{0, 1, 0}};
        edges[8 + j] = {Vec3{first ? lo.x : hi.x, lowHalf ? lo.y : hi.y, lo.z}, Vec3{0, 0, 1}};
    }
    auto sideMethod = [&]()
    {
        for (const BoxEdge& ed : edges)
        {
            Vec3 c = Cross(dir, ed.e);
            const double cl = Length(c);
            if (cl <= 0) continue;
            c = c / cl;
            const double s = Dot(c, ed.s - P);
            if (s * s > r2) continue;
            const Vec3 m = Cross(c, dir);
            const double k = Dot(ed.e, m);
            if (k == 0) continue;
            const Vec3 X = ed.s + ed.e * (-Dot(m, ed.s - P) / k);
            const double g = std::sqrt(r2 - s * s) / k;
            for (const Vec3& q : {X + ed.e * g, X - ed.e * g})
                if (WithinEdge(q, ed.e, lo, hi) && Dot(q - P, dir) * Dot(q - Q, dir) <= 0) return true;
        }
        return false;
    };
    auto endMethod = [&]()
    {
        for (const BoxEdge& ed : edges)
            for (const Vec3& end : {P, Q})
            {
                const double t = Dot(end - ed.s, ed.e);
                const Vec3 F = ed.s + ed.e * t;
                const double g2 = LengthSq(end - ed.s) - t * t;
                if (g2 > r2) continue;
                const double root = std::sqrt(r2 - g2);
                if (WithinEdge(F + ed.e * root, ed.e, lo, hi) || WithinEdge(F - ed.e * root, ed.e, lo, hi))
                    return true;
            }
        return false;
    };
    if (L >= 2 * r ? (sideMethod() || endMethod()) : (endMethod() || sideMethod())) return true;

    return SegmentBoxDistanceSq(P, Q - P, lo, hi) <= r2;
}
