// Oriented box against oriented box as the routine stood before its feature search was bounded: the
// reference the product routine must match bit for bit (see test_BoundedSearch.cpp).
#include "reference/Reference.h"

#include <algorithm>
#include <cmath>

#include "collision/BoxEdges.h"

using namespace vn_col;

namespace vn_reference
{

namespace
{

// Tests two oriented boxes for overlap and, when an output is wanted, finds contact points with
// one depth and one normal. BoxBox moves box 2 into box 1's centred frame, rejects by cheap bounds
// and then by separating axes, and runs its searches over one shared Best: parallel faces, corners
// of box 1, corners of box 2, edge pairs. That order decides ties, since a later candidate of
// equal depth replaces an earlier single point. Contact points lie on box 2 and the normal points
// from box 2 towards box 1.
constexpr double kEps = VN_COLLISION_EPSILON;

struct Pose2
{
    Vec3 B[3]; // box 2's axes in box 1's frame
    Vec3 T;    // box 2's centre in box 1's frame
    Vec3 h2;
    Vec3 ToFrame1(const Vec3& p) const { return T + B[0] * p.x + B[1] * p.y + B[2] * p.z; }
};

// Separating-axis overlap: no face normal or edge-pair direction separates the boxes.
bool NoSeparatingAxis(const Vec3& h1, const Pose2& p)
{
    auto separates = [&](const Vec3& L)
    {
        const double r1 = h1.x * std::fabs(L.x) + h1.y * std::fabs(L.y) + h1.z * std::fabs(L.z);
        const double r2 = p.h2.x * std::fabs(Dot(L, p.B[0])) + p.h2.y * std::fabs(Dot(L, p.B[1])) +
                          p.h2.z * std::fabs(Dot(L, p.B[2]));
        // Touching counts as separated: two half extents of 0.5 with the centres 1 apart give 1 >=
        // 0.5 + 0.5.
        return std::fabs(Dot(p.T, L)) >= r1 + r2;
    };
    for (int i = 0; i < 3; ++i)
    {
        Vec3 A;
        A[i] = 1;
        if (separates(A) || separates(p.B[i])) return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        Vec3 A;
        A[i] = 1;
        for (int j = 0; j < 3; ++j)
        {
            // The comparison is scale-free, so the edge-pair axis needs no normalising.
            const Vec3 L = Cross(A, p.B[j]);
            // Parallel edges give a near-zero L, for which both sides of the test vanish and 0 >=
            // 0 would report a separation; the face normals already cover that case.
            if (LengthSq(L) < VN_COLLISION_EPSILON * VN_COLLISION_EPSILON) continue;
            if (separates(L)) return false;
        }
    }
    return true;
}

struct Best
{
    int count = 0;
    double depth = 0;
    Vec3 normal;
    Vec3 points[8];
    // Single-point candidates: not below -eps, and not deeper than the best (0.99 of it when the
    // best is a manifold of several points).
    bool Accepts(double d) const
    {
        if (d < -kEps) return false;
        if (count == 0) return true;
        // Against a manifold at depth 0.1 a single point needs 0.099 or less. Between single
        // points an equal depth is enough, so the later one wins.
        return d <= (count > 1 ? depth * 0.99 : depth);
    }
    void SetOne(const Vec3& p, const Vec3& n, double d)
    {
        count = 1;
        points[0] = p;
        normal = n;
        depth = d;
    }
};

// For each pair of nearly parallel face axes, clips box 2's facing face against box 1's face and
// keeps the corners of the shared outline as a manifold. A later pair replaces the stored one
// unless it is deeper or shares no area.
void FaceContacts(const Vec3& h1, const Pose2& p, Best& best)
{
    const double tol = GetIntersectShapeTolerance();
    const double tol2 = tol * tol;
    const Vec3 corner2 = p.ToFrame1(-1.0 * p.h2);
    for (int i = 0; i < 3; ++i)
    {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        const double hs = i == 0 ? h1.z : h1.x;
        const double ht = i == 1 ? h1.z : h1.y;
        for (int j = 0; j < 3; ++j)
        {
            const Vec3& Bj = p.B[j];
            // The part of B_j lying in box 1's face is the sine of the tilt between the two
            // normals, so tol bounds the tilt without a square root.
            if (Bj[i1] * Bj[i1] + Bj[i2] * Bj[i2] > tol2) continue;
            const Vec3 P = corner2, Q = corner2 + Bj * (2 * p.h2[j]);
            const double lo = std::min(P[i], Q[i]), hi = std::max(P[i], Q[i]);
            const double dPos = h1[i] - lo, dNeg = hi + h1[i];
            bool positive;
            // dPos is how far box 2 reaches below the positive face, dNeg how far above the
            // negative one; the smaller is the shorter way out, and a tie goes to the negative
            // face. With h1[i] = 1 and box 2 spanning 0.8 to 1.8, dPos is 0.2 and dNeg 2.8, so the
            // positive face is taken.
            if (dPos > -kEps && dNeg > -kEps)
                positive = !(dNeg <= dPos);
            else if (dPos > -kEps)
                positive = true;
            else if (dNeg > -kEps)
                positive = false;
            else
                continue;
            const double d = positive ? dPos : dNeg;
            if (best.count > 0 && best.depth < d) continue;

            const double ns = positive ? -1.0 : 1.0;
            Vec3 n;
            n[i] = ns;
            const Vec3 F = positive ? (P[i] <= Q[i] ? P : Q) : (P[i] <= Q[i] ? Q : P);
            const int u = j == 0 ? 1 : 0, v = j == 2 ? 1 : 2;
            const Vec3 U = p.B[u], V = p.B[v];
            const double Lu = 2 * p.h2[u], Lv = 2 * p.h2[v];

            double pts[8][2];
            int np = 0;
            auto add = [&](double s, double t)
            {
                // Two rectangles meet in an outline of at most eight corners, which is also the
                // room in pts and Best::points. Near-duplicates arise when a corner lies on an
                // edge and several tests find it.
                if (np >= 8) return;
                for (int k = 0; k < np; ++k)
                    if (std::fabs(pts[k][0] - s) <= kEps && std::fabs(pts[k][1] - t) <= kEps) return;
                pts[np][0] = s;
                pts[np][1] = t;
                ++np;
            };
            const Vec3 sides[4] = {U, V, -1.0 * U, -1.0 * V};
            const double lens[4] = {Lu, Lv, Lu, Lv};
            Vec3 S = F;
            for (int k = 0; k < 4; ++k)
            {
                double Ss, St, es, et;
                ToFace(i, ns, S, Ss, St);
                ToFace(i, ns, sides[k], es, et);
                const double L = lens[k];
                if (std::fabs(es) > kEps)
                    for (double bnd : {-hs, hs})
                    {
                        const double tp = (bnd - Ss) / es;
                        if (tp >= 0 && tp <= L && std::fabs(St + tp * et) <= ht) add(bnd, St + tp * et);
                    }
                if (std::fabs(et) > kEps)
                    for (double bnd : {-ht, ht})
                    {
                        const double tp = (bnd - St) / et;
                        if (tp >= 0 && tp <= L && std::fabs(Ss + tp * es) <= hs) add(Ss + tp * es, bnd);
                    }
                // Strictly inside only: a corner on the outline is left to the crossing tests of
                // the sides that meet there.
                if (std::fabs(Ss) < hs && std::fabs(St) < ht) add(Ss, St);
                S = S + sides[k] * L;
            }
            double Fs, Ft, Us, Ut, Vs, Vt;
            ToFace(i, ns, F, Fs, Ft);
            ToFace(i, ns, U, Us, Ut);
            ToFace(i, ns, V, Vs, Vt);
            const double cs[4][2] = {{hs, ht}, {-hs, ht}, {-hs, -ht}, {hs, -ht}};
            for (const auto& c : cs)
            {
                const double ou = (c[0] - Fs) * Us + (c[1] - Ft) * Ut;
                const double ov = (c[0] - Fs) * Vs + (c[1] - Ft) * Vt;
                if (ou >= 0 && ou <= Lu && ov >= 0 && ov <= Lv) add(c[0], c[1]);
            }
            if (np == 0) continue;

            best.count = np;
            best.normal = n;
            for (int k = 0; k < np; ++k)
            {
                Vec3 q = FromFace(i, ns, pts[k][0], pts[k][1], F[i]);
                // Slides the point along B_j onto the plane of box 2's face, since within the
                // tolerance the two faces may be slightly tilted.
                q = q + Bj * Dot(F - q, Bj);
                best.points[k] = q;
            }
            // The depth is measured again at the first point, because the slide may have moved it;
            // the clamp keeps a pair just short of touching at 0.
            const double d0 = positive ? h1[i] - best.points[0][i] : h1[i] + best.points[0][i];
            best.depth = std::max(0.0, d0);
        }
    }
}

} // namespace

int BoxBox(const float* base1, const float* xAxis1, const float* yAxis1, const float* size1,
           const float* base2, const float* xAxis2, const float* yAxis2, const float* size2, float* points,
           float* depth, float* normal)
{
    if (!base1 || !xAxis1 || !yAxis1 || !size1 || !base2 || !xAxis2 || !yAxis2 || !size2) return 0;
    const double rb1 = BoxBoundingRadius(Vec3(size1)), rb2 = BoxBoundingRadius(Vec3(size2));
    if (DistanceSq(Vec3(base1), Vec3(base2)) > (rb1 + rb2) * (rb1 + rb2)) return 0;

    BoxFrame f1, f2;
    if (!f1.Build(Vec3(base1), Vec3(xAxis1), Vec3(yAxis1), Vec3(size1))) return 0;
    if (!f2.Build(Vec3(base2), Vec3(xAxis2), Vec3(yAxis2), Vec3(size2))) return 0;
    const Vec3 h1 = f1.half;
    Pose2 pose;
    const Vec3 axes2[3] = {f2.x, f2.y, f2.z};
    for (int j = 0; j < 3; ++j)
        pose.B[j] = {Dot(f1.x, axes2[j]), Dot(f1.y, axes2[j]), Dot(f1.z, axes2[j])};
    pose.T = f1.ToLocal(f2.centre);
    pose.h2 = f2.half;

    const double R2 = Length(pose.h2);
    // Bounds box 2 by the sphere around its centre. The condition is negated so that a NaN
    // position, for which the comparisons are false, is rejected.
    for (int k = 0; k < 3; ++k)
        if (!(pose.T[k] - R2 <= h1[k] && -h1[k] <= pose.T[k] + R2)) return 0;

    // Overlap: no face normal or edge-pair direction separates the boxes. This is exact, so it
    // holds whenever a corner of one box lies strictly inside the other or an edge crosses a face
    // strictly inside it, and also for boxes whose faces are flush, which those tests miss.
    if (!NoSeparatingAxis(h1, pose)) return 0;
    // A pure overlap query ends here with 1. Otherwise the result is the number of points, up to
    // eight, so points needs room for 24 floats.
    if (!points && !depth && !normal) return 1;

    BoxEdge e1[12], e2[12];
    BuildBoxEdges(h1, e1);
    BuildBoxEdges(pose.h2, e2);
    for (BoxEdge& e : e2)
    {
        e.start = pose.ToFrame1(e.start);
        e.dir = pose.B[0] * e.dir.x + pose.B[1] * e.dir.y + pose.B[2] * e.dir.z;
        e.edgeNormal = pose.B[0] * e.edgeNormal.x + pose.B[1] * e.edgeNormal.y + pose.B[2] * e.edgeNormal.z;
    }

    Best best;
    // Runs first so that the single-point searches below meet its manifold and have to beat it by
    // the 0.99 margin.
    FaceContacts(h1, pose, best);

    // Corners of box 1 against the faces of box 2.
    const Vec3 corner2 = pose.ToFrame1(-1.0 * pose.h2);
    for (int c = 0; c < 8; ++c)
    {
        const Vec3 s = BoxCornerSigns(c);
        const Vec3 cp{s.x * h1.x, s.y * h1.y, s.z * h1.z};
        for (int j = 0; j < 3; ++j)
        {
            const Vec3& Bj = pose.B[j];
            const int u = j == 0 ? 1 : 0, v = j == 2 ? 1 : 2;
            for (int side = 0; side < 2; ++side)
            {
                const Vec3 n = side == 0 ? -1.0 * Bj : Bj;
                // Keeps only corners of box 1 lying furthest against n, the ones that can be
                // deepest. For n = (0, 0, 1) and h1.z = 0.5 the four corners at z = -0.5 pass and
                // the upper four do not.
                if (n.x * cp.x > kEps || n.y * cp.y > kEps || n.z * cp.z > kEps) continue;
                const Vec3 F = side == 0 ? corner2 : corner2 + Bj * (2 * pose.h2[j]);
                // The corner lies behind the face by g along B_j; n is -B_j or +B_j.
                const double g = Dot(F - cp, Bj);
                if ((side == 0 ? -g : g) < 0) continue;
                const double d = std::fabs(g);
                if (!best.Accepts(d)) continue;
                const Vec3 proj = cp + Bj * g;
                const double ou = Dot(proj - F, pose.B[u]), ov = Dot(proj - F, pose.B[v]);
                if (ou < 0 || ou > 2 * pose.h2[u] || ov < 0 || ov > 2 * pose.h2[v]) continue;
                best.SetOne(proj, n, d);
            }
        }
    }

    // Corners of box 2 against the faces of box 1.
    for (int c = 0; c < 8; ++c)
    {
        const Vec3 s = BoxCornerSigns(c);
        const Vec3 cp = pose.ToFrame1({s.x * pose.h2.x, s.y * pose.h2.y, s.z * pose.h2.z});
        for (int i = 0; i < 3; ++i)
        {
            const int a = (i + 1) % 3, b = (i + 2) % 3;
            if (std::fabs(cp[a]) > h1[a] || std::fabs(cp[b]) > h1[b]) continue;
            for (int side = 0; side < 2; ++side)
            {
                Vec3 n;
                n[i] = side == 0 ? 1.0 : -1.0;
                // Normal +i goes with box 1's negative face and -i with its positive face. For
                // h1[i] = 0.5 and cp[i] = 0.4 the depths are 0.9 and 0.1.
                const double d = side == 0 ? h1[i] + cp[i] : h1[i] - cp[i];
                bool furthest = true;
                for (int k = 0; k < 3 && furthest; ++k)
                {
                    // cp must be the corner of box 2 furthest along n, so its sign on each axis
                    // B_k has to match that of n's part along B_k; an axis square to n passes for
                    // both signs.
                    const double g = Dot(n, pose.B[k]);
                    furthest = s[k] > 0 ? g > -kEps : g < kEps;
                }
                if (furthest && best.Accepts(d)) best.SetOne(cp, n, d);
            }
        }
    }

    // Edge against edge.
    for (int i = 0; i < 3; ++i)
    {
        Vec3 Ai;
        Ai[i] = 1;
        for (int j = 0; j < 3; ++j)
        {
            const Vec3& Bj = pose.B[j];
            Vec3 N = Cross(Ai, Bj);
            const double nl = Length(N);
            if (nl < kEps) continue;
            N = N / nl;
            // W is the unit vector across A_i in the plane of A_i and B_j: the remainder has
            // length nl, the sine between the axes, so wb equals nl up to rounding.
            const Vec3 W = (Bj - Ai * Dot(Bj, Ai)) / nl;
            const double wb = Dot(W, Bj);
            // Relies on BuildBoxEdges storing the edges in fours by axis; for i = 1 these are 4 to
            // 7.
            for (int k1 = 4 * i; k1 < 4 * i + 4; ++k1)
            {
                const BoxEdge& E1 = e1[k1];
                const double nm = Dot(N, E1.edgeNormal);
                // N can be a contact direction for this edge only within 45 degrees of its edge
                // normal, between the two faces meeting there. The sign is ignored here and
                // settled next, so a flip left over from the previous edge does not matter.
                if (std::fabs(nm) < kSqrtHalf - kEps) continue;
                if (nm > 0) N = -1.0 * N;
                for (int k2 = 4 * j; k2 < 4 * j + 4; ++k2)
                {
                    const BoxEdge& E2 = e2[k2];
                    if (Dot(N, E2.edgeNormal) < kSqrtHalf - kEps) continue;
                    if (wb == 0) continue;
                    // The gap between the closest points runs along N (it has no part along A_i
                    // or W), so its length is N . (S2 - S1), known before the points are found.
                    const double d = Dot(N, E2.start - E1.start);
                    if (d < 0 || !best.Accepts(d)) continue;
                    // This t cancels the offset along W, which leaves Q straight across from a
                    // point on E1's line; s then tells whether that point lies within E1.
                    const double t = -Dot(E2.start - E1.start, W) / wb;
                    if (t < 0 || t > E2.length) continue;
                    const Vec3 Q = E2.start + Bj * t;
                    const double s = Dot(Q - E1.start, Ai);
                    if (s < 0 || s > E1.length) continue;
                    best.SetOne(Q, N, d);
                }
            }
        }
    }

    if (best.count == 0) return 0;
    StoreIf(depth, std::max(0.0, best.depth));
    StoreIf(normal, f1.DirToWorld(best.normal));
    if (points)
        for (int k = 0; k < best.count; ++k)
            Store(points + 3 * k, f1.ToWorld(best.points[k]));
    return best.count;
}

} // namespace vn_reference
