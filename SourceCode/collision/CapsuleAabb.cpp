// CapsuleAabb: does a capsule overlap an axis-aligned box. Quick proofs first (end points, the
// lengthened axis through a face, corners, extreme points, box edges), then the exact distance
// between the axis segment and the box, which settles the cases the quick proofs cannot see
// (a capsule lying across a box thinner than its diameter).
#include "collision/CapsuleAabb.h"

#include <algorithm>
#include <cmath>

#include "collision/SegmentDistance.h"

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

// Expects e to be a unit axis vector and q to lie on that edge's line, so the single coordinate
// along e decides.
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

    // Both comparisons are inclusive because touching counts, and the negated form turns a NaN
    // radius into a miss.
    for (int k = 0; k < 3; ++k)
        if (!(std::min(A[k], B[k]) - r <= hi[k] && lo[k] <= std::max(A[k], B[k]) + r)) return false;
    if (roughOnly) return true;
    if (InBox(A, lo, hi) || InBox(B, lo, hi)) return true;

    const Vec3 P = B.z <= A.z ? B : A, Q = B.z <= A.z ? A : B;
    const double L = Length(Q - P);
    // A zero-length capsule is a sphere, so a fixed unit direction serves and the division by zero
    // is avoided.
    const Vec3 dir = L == 0 ? Vec3{0, 0, 1} : (Q - P) / L;
    const Vec3 E0 = P - dir * r, E1 = Q + dir * r;

    // The tips E0 and E1 still lie on the end spheres, so a point of the lengthened axis inside a
    // face proves contact. An axis parallel to a pair of faces is skipped, since it has no single
    // crossing and would divide by zero.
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
        // i % 4 walks round the rectangle and i < 4 picks the low z side: i = 6 gives (hi.x, hi.y,
        // hi.z).
        const Vec3 c{(i % 4 == 0 || i % 4 == 3) ? lo.x : hi.x, i % 4 < 2 ? lo.y : hi.y, i < 4 ? lo.z : hi.z};
        const Vec3 v = c - P;
        const double t = Dot(v, dir);
        if (LengthSq(v) - t * t > r2) continue;
        // The corner is already within r of the infinite axis line. It counts if it is in an end
        // sphere, or if its offsets along dir from P and Q have opposite signs, which puts it
        // between the ends.
        if (LengthSq(c - P) <= r2 || LengthSq(c - Q) <= r2 || Dot(c - Q, dir) * t <= 0) return true;
    }

    for (int k = 0; k < 3; ++k)
    {
        // The end with the smaller, then the larger coordinate; P on a tie.
        const Vec3& lowEnd = A[k] < B[k] ? A : (B[k] < A[k] ? B : P);
        const Vec3& highEnd = A[k] > B[k] ? A : (B[k] > A[k] ? B : P);
        // An end moved by r along one coordinate stays on its end sphere, so finding it in the box
        // proves contact.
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
    // Cuts each edge's line with the infinite cylinder round the axis. s is the distance between
    // the two lines, X the edge point nearest the axis and k the sine of their angle; with r = 5,
    // s = 3 and k = 0.8 the cuts lie 4 / 0.8 = 5 either side of X. A cut counts only on the edge
    // itself and between P and Q. Parallel edges are left to the other tests.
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
    // Cuts each edge's line with the two end spheres: F is the foot of the end on the line and
    // root the half chord, so r = 5 and g2 = 9 give cuts 4 either side of F.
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
    // The order affects only the cost, as either method alone can prove contact.
    if (L >= 2 * r ? (sideMethod() || endMethod()) : (endMethod() || sideMethod())) return true;

    return SegmentBoxDistanceSq(P, Q - P, lo, hi) <= r2;
}
