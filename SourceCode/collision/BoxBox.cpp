// BoxBox: oriented box against oriented box. Everything is worked out in box 1's frame; box 2's
// axes, corners and edges are carried into it. Overlap is decided by the separating axes, which
// also see boxes whose faces are flush (equal crates stacked on the same axes). Contacts: parallel
// face pairs clipped against each other, then single corners and edge pairs where shallower.
#include "collision/BoxBox.h"

#include <algorithm>
#include <cmath>

#include "collision/BoxEdges.h"

using namespace vn_col;

namespace
{

constexpr double kEps = VN_COLLISION_EPSILON;

struct Pose2
{
    Vec3 B[3]; // box 2's axes in box 1's frame
    Vec3 T;    // box 2's centre in box 1's frame
    Vec3 h2;
    Vec3 ToFrame1(const Vec3& p) const { return T + B[0] * p.x + B[1] * p.y + B[2] * p.z; }
};

// The boxes' projections on one axis: the sum of their radii and the distance of their centres.
struct AxisSpan
{
    double radii, centre;
};
struct Separation
{
    AxisSpan face1[3], face2[3], edge[9];
    double edgeLengthSq[9];
};

// Separating-axis overlap: no face normal or edge-pair direction separates the boxes. The spans of
// the axes tried are kept for the contact search. On box 1's own axes the general expressions
// reduce exactly to the ones written for finite input (the only input the answer is kept for).
bool NoSeparatingAxis(const Vec3& h1, const Pose2& p, Separation& s)
{
    auto separates = [&](const Vec3& L, AxisSpan& span)
    {
        const double r1 = h1.x * std::fabs(L.x) + h1.y * std::fabs(L.y) + h1.z * std::fabs(L.z);
        const double r2 = p.h2.x * std::fabs(Dot(L, p.B[0])) + p.h2.y * std::fabs(Dot(L, p.B[1])) +
                          p.h2.z * std::fabs(Dot(L, p.B[2]));
        span = {r1 + r2, Dot(p.T, L)};
        return std::fabs(span.centre) >= span.radii;
    };
    for (int i = 0; i < 3; ++i)
    {
        const double r2 =
            p.h2.x * std::fabs(p.B[0][i]) + p.h2.y * std::fabs(p.B[1][i]) + p.h2.z * std::fabs(p.B[2][i]);
        s.face1[i] = {h1[i] + r2, p.T[i]};
        if (std::fabs(p.T[i]) >= h1[i] + r2) return false;
        if (separates(p.B[i], s.face2[i])) return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        Vec3 A;
        A[i] = 1;
        for (int j = 0; j < 3; ++j)
        {
            // The comparison is scale-free, so the edge-pair axis needs no normalising.
            const Vec3 L = Cross(A, p.B[j]);
            const double l2 = LengthSq(L);
            s.edgeLengthSq[3 * i + j] = l2;
            if (l2 < VN_COLLISION_EPSILON * VN_COLLISION_EPSILON) continue;
            if (separates(L, s.edge[3 * i + j])) return false;
        }
    }
    return true;
}

struct Best : HeldContact<8>
{
    bool taken = false; // a single-point candidate was accepted
    // Single-point candidates: not below -eps, and not deeper than the best (0.99 of it when the
    // best is a manifold of several points).
    bool Accepts(double d) const { return !(d < -kEps) && (count == 0 || d <= Threshold()); }
    void SetOne(const Vec3& p, const Vec3& n, double d)
    {
        taken = true;
        HeldContact::SetOne(p, n, d);
    }
};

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
            if (Bj[i1] * Bj[i1] + Bj[i2] * Bj[i2] > tol2) continue;
            const Vec3 P = corner2, Q = corner2 + Bj * (2 * p.h2[j]);
            const double lo = std::min(P[i], Q[i]), hi = std::max(P[i], Q[i]);
            const double dPos = h1[i] - lo, dNeg = hi + h1[i];
            bool positive;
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
                ForSegmentFaceEdgeCrossings(Ss, St, es, et, L, hs, ht, kEps, add);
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
                q = q + Bj * Dot(F - q, Bj);
                best.points[k] = q;
            }
            const double d0 = positive ? h1[i] - best.points[0][i] : h1[i] + best.points[0][i];
            best.depth = std::max(0.0, d0);
        }
    }
}

// The single-point features after the face pairs, in their fixed order: the corners of box 1
// against the faces of box 2 (corner, axis j, side), the corners of box 2 against the faces of box
// 1 (corner, axis i, side), then the edge pairs (i, j, edge of box 1, edge of box 2). A candidate
// wins when its depth is the least of all (the last one on a tie), or within 0.99 of a face-pair
// manifold. Each family of candidates (a face of either box, an edge-axis pair) has a depth bound
// from the boxes' overlap along its direction; a family whose bound exceeds the best depth found
// so far cannot win and is not visited. The first family visited is the one with the least bound.
struct FeatureSearch
{
    enum
    {
        kCornerFamilies1 = 0, // 6: box 2's face (j, side)
        kCornerFamilies2 = 6, // 6: box 1's face (i, side)
        kEdgeFamilies = 12,   // 9: (i, j)
        kFamilies = 21,
    };

    const Vec3& h1;
    const Pose2& p;
    Vec3 corner2;
    double bound[kFamilies];

    FeatureSearch(const Vec3& half1, const Pose2& pose)
        : h1(half1), p(pose), corner2(pose.ToFrame1(-1.0 * pose.h2))
    {
    }

    // A lower bound on the depth of every candidate of each family: the overlap of the boxes'
    // projections on the family's direction (one side of it), less a margin far above what the
    // near-parallel tolerances of the candidate tests, the frames' departures from unit and square,
    // and rounding can take from it.
    void Bounds(const Separation& s)
    {
        const Vec3& h2 = p.h2;
        const double margin = 1e-3 * (1 + h1.x + h1.y + h1.z + h2.x + h2.y + h2.z + std::fabs(p.T.x) +
                                      std::fabs(p.T.y) + std::fabs(p.T.z));
        for (int k = 0; k < 3; ++k)
        {
            const AxisSpan& f2 = s.face2[k];
            bound[kCornerFamilies1 + 2 * k] = f2.radii - margin - f2.centre;
            bound[kCornerFamilies1 + 2 * k + 1] = f2.radii - margin + f2.centre;
            const AxisSpan& f1 = s.face1[k];
            bound[kCornerFamilies2 + 2 * k] = f1.radii - margin + f1.centre;
            bound[kCornerFamilies2 + 2 * k + 1] = f1.radii - margin - f1.centre;
        }
        for (int k = 0; k < 9; ++k)
        {
            const double nl = std::sqrt(s.edgeLengthSq[k]);
            // No edge pair along parallel axes.
            bound[kEdgeFamilies + k] =
                nl < kEps ? HUGE_VAL : (s.edge[k].radii - std::fabs(s.edge[k].centre)) / nl - margin;
        }
    }

    // Edge k of box 2, carried into box 1's frame.
    BoxEdge EdgeOfBox2(int k) const
    {
        BoxEdge e = BoxEdgeAt(p.h2, k);
        e.start = p.ToFrame1(e.start);
        e.dir = p.B[0] * e.dir.x + p.B[1] * e.dir.y + p.B[2] * e.dir.z;
        e.edgeNormal = p.B[0] * e.edgeNormal.x + p.B[1] * e.edgeNormal.y + p.B[2] * e.edgeNormal.z;
        return e;
    }

    // Corner c of box 1 against the face of box 2 across B_j on the given side.
    void CornerOfBox1(int c, int j, int side, Best& best) const
    {
        const Vec3 s = BoxCornerSigns(c);
        const Vec3 cp{s.x * h1.x, s.y * h1.y, s.z * h1.z};
        const Vec3& Bj = p.B[j];
        const int u = j == 0 ? 1 : 0, v = j == 2 ? 1 : 2;
        const Vec3 n = side == 0 ? -1.0 * Bj : Bj;
        if (n.x * cp.x > kEps || n.y * cp.y > kEps || n.z * cp.z > kEps) return;
        const Vec3 F = side == 0 ? corner2 : corner2 + Bj * (2 * p.h2[j]);
        // The corner lies behind the face by g along B_j; n is -B_j or +B_j.
        const double g = Dot(F - cp, Bj);
        if ((side == 0 ? -g : g) < 0) return;
        const double d = std::fabs(g);
        if (!best.Accepts(d)) return;
        const Vec3 proj = cp + Bj * g;
        const double ou = Dot(proj - F, p.B[u]), ov = Dot(proj - F, p.B[v]);
        if (ou < 0 || ou > 2 * p.h2[u] || ov < 0 || ov > 2 * p.h2[v]) return;
        best.SetOne(proj, n, d);
    }

    // Box 2's corner c, at cp in box 1's frame, against box 1's face across axis i on the given side.
    void CornerOfBox2(const Vec3& s, const Vec3& cp, int i, int side, Best& best) const
    {
        const int a = (i + 1) % 3, b = (i + 2) % 3;
        if (std::fabs(cp[a]) > h1[a] || std::fabs(cp[b]) > h1[b]) return;
        Vec3 n;
        n[i] = side == 0 ? 1.0 : -1.0;
        const double d = side == 0 ? h1[i] + cp[i] : h1[i] - cp[i];
        bool furthest = true;
        for (int k = 0; k < 3 && furthest; ++k)
        {
            const double g = Dot(n, p.B[k]);
            furthest = s[k] > 0 ? g > -kEps : g < kEps;
        }
        if (furthest && best.Accepts(d)) best.SetOne(cp, n, d);
    }
    Vec3 Corner2(int c, Vec3& s) const
    {
        s = BoxCornerSigns(c);
        return p.ToFrame1({s.x * p.h2.x, s.y * p.h2.y, s.z * p.h2.z});
    }

    // The edges of box 1 along axis i against those of box 2 along B_j.
    void EdgePairs(int i, int j, Best& best) const
    {
        Vec3 Ai;
        Ai[i] = 1;
        const Vec3& Bj = p.B[j];
        Vec3 N = Cross(Ai, Bj);
        const double nl = Length(N);
        if (nl < kEps) return;
        N = N / nl;
        const Vec3 W = (Bj - Ai * Dot(Bj, Ai)) / nl;
        const double wb = Dot(W, Bj);
        BoxEdge e2[4];
        bool built = false;
        for (int k1 = 4 * i; k1 < 4 * i + 4; ++k1)
        {
            const BoxEdge E1 = BoxEdgeAt(h1, k1);
            const double nm = Dot(N, E1.edgeNormal);
            if (std::fabs(nm) < kSqrtHalf - kEps) continue;
            if (nm > 0) N = -1.0 * N;
            if (!built)
                for (int k = 0; k < 4; ++k)
                    e2[k] = EdgeOfBox2(4 * j + k);
            built = true;
            for (const BoxEdge& E2 : e2)
            {
                if (Dot(N, E2.edgeNormal) < kSqrtHalf - kEps) continue;
                if (wb == 0) continue;
                // The gap between the closest points runs along N (it has no part along A_i or W),
                // so its length is N . (S2 - S1), known before the points are found.
                const double d = Dot(N, E2.start - E1.start);
                if (d < 0 || !best.Accepts(d)) continue;
                const double t = -Dot(E2.start - E1.start, W) / wb;
                if (t < 0 || t > E2.length) continue;
                const Vec3 Q = E2.start + Bj * t;
                const double s = Dot(Q - E1.start, Ai);
                if (s < 0 || s > E1.length) continue;
                best.SetOne(Q, N, d);
            }
        }
    }

    // Every candidate of one family, in their order.
    void Family(int f, Best& best) const
    {
        if (f < kCornerFamilies2)
        {
            for (int c = 0; c < 8; ++c)
                CornerOfBox1(c, f / 2, f % 2, best);
        }
        else if (f < kEdgeFamilies)
        {
            const int i = (f - kCornerFamilies2) / 2, side = (f - kCornerFamilies2) % 2;
            for (int c = 0; c < 8; ++c)
            {
                Vec3 s;
                const Vec3 cp = Corner2(c, s);
                CornerOfBox2(s, cp, i, side, best);
            }
        }
        else
            EdgePairs((f - kEdgeFamilies) / 3, (f - kEdgeFamilies) % 3, best);
    }

    void Run(Best& best, const Separation& s)
    {
        Bounds(s);
        // The least depth any candidate may reach: found by visiting families from the least
        // bound up until one of them holds a candidate that the best so far accepts.
        double least = best.count == 0 ? HUGE_VAL : best.Threshold();
        bool probed[kFamilies] = {};
        for (;;)
        {
            int f = -1;
            for (int k = 0; k < kFamilies; ++k)
                if (!probed[k] && (f < 0 || bound[k] < bound[f])) f = k;
            if (f < 0 || bound[f] > least) break;
            probed[f] = true;
            Best probe = best;
            probe.taken = false;
            Family(f, probe);
            if (probe.taken)
            {
                least = probe.depth;
                // When no other family can reach as deep, the probe holds the result.
                bool alone = true;
                for (int k = 0; k < kFamilies && alone; ++k)
                    alone = k == f || probed[k] || bound[k] > least;
                if (alone)
                {
                    best = probe;
                    return;
                }
                probed[f] = false; // visited again below, in order
                break;
            }
        }
        Visit(best, least, probed);
    }

    // Every family that may still hold the winner, in the fixed order (which decides ties).
    void Visit(Best& best, double least, const bool* probed)
    {
        bool visit[kFamilies];
        int visits = 0;
        for (int k = 0; k < kFamilies; ++k)
            visits += visit[k] = !probed[k] && !(bound[k] > least);
        if (visits == 0) return;
        if (std::any_of(visit, visit + kCornerFamilies2, [](bool b) { return b; }))
            for (int c = 0; c < 8; ++c)
                for (int j = 0; j < 3; ++j)
                    for (int side = 0; side < 2; ++side)
                        if (visit[kCornerFamilies1 + 2 * j + side]) CornerOfBox1(c, j, side, best);
        if (std::any_of(visit + kCornerFamilies2, visit + kEdgeFamilies, [](bool b) { return b; }))
            for (int c = 0; c < 8; ++c)
            {
                Vec3 s;
                const Vec3 cp = Corner2(c, s);
                for (int i = 0; i < 3; ++i)
                    for (int side = 0; side < 2; ++side)
                        if (visit[kCornerFamilies2 + 2 * i + side]) CornerOfBox2(s, cp, i, side, best);
            }
        for (int k = 0; k < 9; ++k)
            if (visit[kEdgeFamilies + k]) EdgePairs(k / 3, k % 3, best);
    }
};

bool Finite(const Vec3* v, int n)
{
    double zero = 0;
    for (int i = 0; i < n; ++i)
        zero += v[i].x * 0 + v[i].y * 0 + v[i].z * 0;
    return zero == 0;
}

} // namespace

int IntersectBoxBox(const float* base1, const float* xAxis1, const float* yAxis1, const float* size1,
                    const float* base2, const float* xAxis2, const float* yAxis2, const float* size2,
                    float* points, float* depth, float* normal)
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
    for (int k = 0; k < 3; ++k)
        if (!(pose.T[k] - R2 <= h1[k] && -h1[k] <= pose.T[k] + R2)) return 0;

    // Overlap: no face normal or edge-pair direction separates the boxes. This is exact, so it
    // holds whenever a corner of one box lies strictly inside the other or an edge crosses a face
    // strictly inside it, and also for boxes whose faces are flush, which those tests miss.
    Separation separation;
    if (!NoSeparatingAxis(h1, pose, separation)) return 0;
    const Vec3 frame[6] = {h1, pose.h2, pose.T, pose.B[0], pose.B[1], pose.B[2]};
    if (!Finite(frame, 6)) return 0; // infinite or undefined input: no overlap, no contact
    if (!points && !depth && !normal) return 1;

    Best best;
    FaceContacts(h1, pose, best);
    FeatureSearch search(h1, pose);
    search.Run(best, separation);

    if (best.count == 0) return 0;
    StoreIf(depth, std::max(0.0, best.depth));
    StoreIf(normal, f1.DirToWorld(best.normal));
    if (points)
        for (int k = 0; k < best.count; ++k)
            Store(points + 3 * k, f1.ToWorld(best.points[k]));
    return best.count;
}

bool IntersectBoxAabb(const float* base, const float* xAxis, const float* yAxis, const float* size,
                      const float* boxMin, const float* boxMax, int roughOnly)
{
    if (!base || !xAxis || !yAxis || !size || !boxMin || !boxMax) return false;
    const double r = BoxBoundingRadius(Vec3(size));
    for (int k = 0; k < 3; ++k)
        if (base[k] - r > boxMax[k] || base[k] + r < boxMin[k]) return false;
    if (roughOnly) return true;
    const float base2[3] = {(boxMin[0] + boxMax[0]) * 0.5f, (boxMin[1] + boxMax[1]) * 0.5f, boxMin[2]};
    const float x2[3] = {1, 0, 0}, y2[3] = {0, 1, 0};
    const float size2[3] = {boxMax[0] - boxMin[0], boxMax[1] - boxMin[1], boxMax[2] - boxMin[2]};
    return IntersectBoxBox(base, xAxis, yAxis, size, base2, x2, y2, size2, nullptr, nullptr, nullptr) != 0;
}
