// BoxCapsule: oriented box against capsule, worked out in the box's frame. Contacts come from the
// capsule lying along a face, an end cap on a face, the axis or an end against an edge, and a
// corner against the axis or an end; the shallowest wins, a two-point contact keeping a 1 % edge.
#include "collision/BoxCapsule.h"

#include <algorithm>
#include <cmath>

#include "collision/BoxEdges.h"
#include "collision/SegmentDistance.h"

using namespace vn_col;

namespace
{

constexpr double kEps = VN_COLLISION_EPSILON;

struct Best : HeldContact<2>
{
    bool Accepts(double d) const { return d > 0 && (count == 0 || d <= Threshold()); }
    // For a feature at distance sqrt(v2) from the capsule's axis point: whether its depth,
    // rc - distance (the feature within the capsule) or distance + rc (reversed), can pass.
    bool CanReach(double v2, double rc, bool reversed) const
    {
        if (!reversed && v2 > rc * rc) return false;
        if (count == 0) return true;
        const double limit = Threshold();
        if (reversed) return limit >= rc && v2 <= (limit - rc) * (limit - rc);
        return rc <= limit || v2 >= (rc - limit) * (rc - limit);
    }
};

// The capsule in the box's frame, the overlap proof, then the contact families in their fixed
// order, each replacing the best contact when it is shallower.
struct BoxCapsulePair
{
    BoxFrame f;
    const float* size = nullptr;
    double rc = 0, L = 0, tol = 0;
    // The box's half extents; the capsule's axis from P0 along the unit d to P1.
    Vec3 h, P0, P1, d;
    Best best;

    // The rejections and overlap proof: 0 apart, 1 overlapping (no contact wanted), -1 overlapping
    // with the contact search to follow.
    int Prepare(const float* base, const float* xAxis, const float* yAxis, const float* boxSize,
                const float* a, const float* b, float radius, bool wantContact)
    {
        size = boxSize;
        if (!base || !xAxis || !yAxis || !size || !a || !b) return 0;
        rc = std::fabs(radius);
        const double rc2 = rc * rc;
        const Vec3 A(a), B(b);
        L = Length(B - A);
        const Vec3 D = L < kEps ? Vec3{0, 0, 1} : (B - A) / L;

        const double R = L / 2 + BoxBoundingRadius(Vec3(size)) + rc;
        if (DistanceSq((A + B) * 0.5, Vec3(base)) > R * R) return 0;

        if (!f.Build(Vec3(base), Vec3(xAxis), Vec3(yAxis), Vec3(size))) return 0;
        h = f.half;
        P0 = f.ToLocal(A);
        d = {Dot(D, f.x), Dot(D, f.y), Dot(D, f.z)};
        P1 = P0 + d * L;

        for (int k = 0; k < 3; ++k)
            if (h[k] < std::min(P0[k], P1[k]) - rc || std::max(P0[k], P1[k]) + rc < -h[k]) return 0;

        // Overlap: the capsule's axis comes closer to the box than its radius. Exact, so it holds
        // whenever an end lies inside, a corner or edge lies near the axis, an end sphere or the
        // lengthened axis passes through a face.
        if (!(SegmentBoxDistanceSq(P0, P1 - P0, -1.0 * h, h) < rc2)) return 0;
        return wantContact ? -1 : 1;
    }

    // The capsule lying along a pair of faces.
    void LyingAlongFaces()
    {
        for (int k = 0; k < 3; ++k)
        {
            if (std::fabs(d[k]) > tol) continue;
            const double dplus = (h[k] + rc) - P0[k], dminus = (h[k] + rc) + P0[k];
            const double top = 0.99 * (2 * rc + std::fabs(size[k]));
            const bool vp = dplus > kEps && dplus<top, vm = dminus> kEps && dminus < top;
            if (!vp && !vm) continue;
            const bool plus = vp && vm ? dplus < dminus : vp;
            const double dd = plus ? dplus : dminus;
            if (best.count != 0 && dd > best.depth) continue;
            Vec3 n;
            n[k] = plus ? -1.0 : 1.0;
            const double hu = k == 0 ? h.z : h.x, hv = k == 1 ? h.z : h.y;
            double us, vs, du, dv;
            ToFace(k, n[k], P0, us, vs);
            ToFace(k, n[k], d, du, dv);
            double uv[4][2];
            int np = 0;
            if (std::fabs(du) > kEps)
                for (double bnd : {-hu, hu})
                {
                    const double t = (bnd - us) / du;
                    if (np < 2 && t >= 0 && t <= L && std::fabs(vs + t * dv) <= hv)
                        uv[np][0] = bnd, uv[np][1] = vs + t * dv, ++np;
                }
            if (std::fabs(dv) > kEps)
                for (double bnd : {-hv, hv})
                {
                    const double t = (bnd - vs) / dv;
                    if (np < 2 && t >= 0 && t <= L && std::fabs(us + t * du) <= hu)
                        uv[np][0] = us + t * du, uv[np][1] = bnd, ++np;
                }
            for (double t : {0.0, L})
            {
                const double u = us + t * du, v = vs + t * dv;
                if (np < 2 && std::fabs(u) <= hu && std::fabs(v) <= hv) uv[np][0] = u, uv[np][1] = v, ++np;
            }
            if (np == 0) continue;
            for (int i = 0; i < np; ++i)
            {
                const Vec3 p = FromFace(k, n[k], uv[i][0], uv[i][1], P0[k] + n[k] * rc);
                best.points[i] = P0 + d * Dot(d, p - P0) + n * rc;
            }
            best.count = np;
            best.normal = n;
            const int ax = std::fabs(n.x) > 0.1 ? 0 : (std::fabs(n.y) > 0.1 ? 1 : 2);
            const double d0 = n[ax] > 0 ? best.points[0][ax] + h[ax] : h[ax] - best.points[0][ax];
            best.depth = std::max(0.0, d0);
        }
    }

    // End caps against faces.
    void EndCapsOnFaces()
    {
        for (int k = 0; k < 3; ++k)
        {
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            for (int side = 0; side < 2; ++side)
            {
                const Vec3& P = side == 0 ? (d[k] > 0 ? P1 : P0) : (d[k] < 0 ? P1 : P0);
                if (std::fabs(P[i]) > h[i] || std::fabs(P[j]) > h[j]) continue;
                Vec3 n;
                n[k] = side == 0 ? 1.0 : -1.0;
                const double dd = side == 0 ? P[k] + h[k] + rc : h[k] - P[k] + rc;
                if (!best.Accepts(dd)) continue;
                Vec3 p = P;
                p[k] += rc * n[k];
                best.SetOne(p, n, dd);
            }
        }
    }

    // The axis and the ends against the edges.
    void AxisAndEndsAgainstEdges()
    {
        // The table is filled whole before it is read: left unset until then, as most pairs never
        // reach it.
        struct EdgeTable
        {
            union
            {
                BoxEdge edges[12];
            };
            EdgeTable() {}
        } table;
        BuildBoxEdges(h, table.edges);
        for (const BoxEdge& e : table.edges)
        {
            for (int feature = 0; feature < 3; ++feature)
            {
                Vec3 n, F;
                const Vec3& P = feature == 2 ? P1 : P0;
                if (feature == 0)
                {
                    n = Cross(d, e.dir);
                    const double c2 = LengthSq(n), cg = Dot(n, e.edgeNormal);
                    if (cg * cg < kSqrtHalf * kSqrtHalf * c2) continue;
                    if (!NormalizeIf(n)) continue;
                }
                else
                {
                    const double t = Dot(P - e.start, e.dir);
                    if (t < 0 || t > e.length) continue;
                    F = e.start + e.dir * t;
                    n = F - P;
                    const double v2 = LengthSq(n), vg = Dot(n, e.edgeNormal);
                    if (vg * vg < kSqrtHalf * kSqrtHalf * v2 || !best.CanReach(v2, rc, vg > 0)) continue;
                    if (!NormalizeIf(n)) continue;
                }
                const double ng = Dot(n, e.edgeNormal);
                if (std::fabs(ng) < kSqrtHalf) continue;
                if (ng > 0) n = -1.0 * n;
                Vec3 Q, C;
                if (feature == 0)
                {
                    // The axis and the edge line are n . (P0 - S) apart along n.
                    const double reach = Dot(n, P0 - e.start) + rc;
                    if (reach < 0 || !best.Accepts(reach)) continue;
                    const Vec3 m = Cross(n, d);
                    const double me = Dot(m, e.dir);
                    if (std::fabs(me) < kEps) continue;
                    const double s = -Dot(e.start - P0, m) / me;
                    if (s < 0 || s > e.length) continue;
                    Q = e.start + e.dir * s;
                    const double t = Dot(d, Q - P0);
                    if (t < 0 || t > L) continue;
                    C = P0 + d * t + n * rc;
                }
                else
                {
                    const double nd = Dot(n, d);
                    if ((feature == 1 && nd > 0) || (feature == 2 && nd < 0)) continue;
                    Q = F;
                    C = P + n * rc;
                }
                const Vec3 w = C - Q;
                if (Dot(n, w) < 0) continue;
                const double dd = Length(w);
                if (best.Accepts(dd)) best.SetOne(C, n, dd);
            }
        }
    }

    // Corners against the axis and the ends.
    void CornersAgainstAxisAndEnds()
    {
        for (int c = 0; c < 8; ++c)
        {
            const Vec3 s = BoxCornerSigns(c);
            const Vec3 K{s.x * h.x, s.y * h.y, s.z * h.z};
            for (int feature = 0; feature < 3; ++feature)
            {
                Vec3 F;
                if (feature == 0)
                {
                    const double t = Dot(d, K - P0);
                    if (t < 0 || t > L) continue;
                    F = P0 + d * t;
                }
                else
                {
                    F = feature == 1 ? P0 : P1;
                }
                Vec3 n = K - F;
                int out = 0;
                for (int k = 0; k < 3; ++k)
                    if (n[k] * K[k] > 0) ++out;
                if (out == 1 || out == 2) continue;
                // The depth is rc - |K - F| (reached only within rc) or, reversed, |K - F| + rc:
                // rule out what cannot pass before the root is taken.
                if (!best.CanReach(LengthSq(n), rc, out == 3)) continue;
                if (!NormalizeIf(n)) continue;
                if (out == 3) n = -1.0 * n;
                if (feature != 0)
                {
                    const double nd = Dot(n, d);
                    if ((feature == 1 && nd > 0) || (feature == 2 && nd < 0)) continue;
                }
                const Vec3 C = F + n * rc;
                const Vec3 w = C - K;
                if (Dot(n, w) < 0) continue;
                const double dd = Length(w);
                if (best.Accepts(dd)) best.SetOne(C, n, dd);
            }
        }
    }
};

} // namespace

int IntersectBoxCapsule(const float* base, const float* xAxis, const float* yAxis, const float* size,
                        const float* a, const float* b, float radius, float* points, float* depth,
                        float* normal)
{
    BoxCapsulePair c;
    const int overlap = c.Prepare(base, xAxis, yAxis, size, a, b, radius, points || depth || normal);
    if (overlap >= 0) return overlap;
    c.tol = GetIntersectShapeTolerance();
    c.LyingAlongFaces();
    c.EndCapsOnFaces();
    c.AxisAndEndsAgainstEdges();
    c.CornersAgainstAxisAndEnds();
    return c.best.Write(c.f, points, depth, normal);
}
