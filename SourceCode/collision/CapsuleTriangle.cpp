// CapsuleTriangle: capsule against one triangle, worked out in the triangle's plane frame
// (origin c0, U along the first edge, N the unit normal) so the triangle lies in z = 0.
#include "collision/CapsuleTriangle.h"

#include <algorithm>
#include <cmath>

#include "collision/CollisionMath.h"

using namespace vn_col;

namespace
{
constexpr double kEps = VN_COLLISION_EPSILON;
}

namespace
{

struct Edge2
{
    double ox, oy; // origin
    double ex, ey; // unit direction
    double len;
};

struct TriangleFrame
{
    Edge2 edges[3];
    double corners[3][2];
    bool Inside(double qx, double qy) const
    {
        for (const Edge2& e : edges)
            if ((qy - e.oy) * e.ex - (qx - e.ox) * e.ey < 0.0) return false;
        return true;
    }
};

// The point of an edge (at z = 0) nearest the capsule's axis line; false when the edge is
// parallel to the axis or the point lies beyond the edge.
bool EdgePointNearAxis(const Edge2& e, const Vec3& D, const Vec3& P0, Vec3& q)
{
    const Vec3 E{e.ex, e.ey, 0.0};
    const Vec3 c = Cross(D, E);
    const double cl = Length(c);
    if (cl < kEps) return false;
    const Vec3 m = Cross(c * (1.0 / cl), D);
    const double me = Dot(m, E);
    if (std::fabs(me) < kEps) return false;
    const double s = -Dot(m, Vec3{e.ox, e.oy, 0.0} - P0) / me;
    if (s < -kEps || s > e.len + kEps) return false;
    q = Vec3{e.ox + s * e.ex, e.oy + s * e.ey, 0.0};
    return true;
}

// The deepest of the edge candidates; the later one wins a tie.
struct Deepest
{
    bool have = false;
    double best = 0.0, bx = 0.0, by = 0.0;
    void Offer(double d, double qx, double qy)
    {
        if (d < -kEps || (have && d < best)) return;
        have = true;
        best = d;
        bx = qx;
        by = qy;
    }
};

// The capsule in the triangle's plane frame: its ends P0 (the lower) and P1, unit direction D;
// the contact points found so far in the plane, with their depth.
struct CapsuleTrianglePair
{
    double r, r2, len;
    Vec3 K0, U, W, N;
    double l1, x2, y2;
    TriangleFrame tri;
    Vec3 D, P0, P1;

    // Set once the pair overlaps and a contact is asked for.
    int count;
    double pts[2][2];
    double outDepth;

    bool Build(const float* a, const float* b, float radius, const float* c0, const float* c1,
               const float* c2);
    bool Overlaps() const;
    void LyingFlat(double depth0);
    void EndSpheresOverEdges(Deepest& deepest) const;
    void SideOverCorners(Deepest& deepest) const;
    bool DeepestEdgeContact();
};

// False when the triangle is degenerate or the bounds or the frame's slabs rule contact out.
bool CapsuleTrianglePair::Build(const float* a, const float* b, float radius, const float* c0,
                                const float* c1, const float* c2)
{
    r = std::fabs(radius), r2 = r * r;
    const Vec3 A = Vec3(a), B = Vec3(b), K1 = Vec3(c1), K2 = Vec3(c2);
    K0 = Vec3(c0);
    len = Length(B - A);
    const Vec3 M = (A + B) * 0.5;

    const double Rb = len * 0.5 + r;
    for (int k = 0; k < 3; ++k)
    {
        const double lo = std::min({c0[k], c1[k], c2[k]}), hi = std::max({c0[k], c1[k], c2[k]});
        if (M[k] + Rb < lo || M[k] - Rb > hi) return false;
    }

    l1 = Length(K1 - K0);
    if (l1 < kEps) return false;
    U = (K1 - K0) * (1.0 / l1);
    const Vec3 nraw = Cross(U, K2 - K0);
    const double nl = Length(nraw);
    if (nl < kEps) return false;
    N = nraw * (1.0 / nl);
    W = Cross(N, U);
    x2 = Dot(K2 - K0, U), y2 = Dot(K2 - K0, W);

    const double cx[3] = {0.0, l1, x2}, cy[3] = {0.0, 0.0, y2};
    for (int i = 0; i < 3; ++i)
    {
        const int j = (i + 1) % 3;
        const double dx = cx[j] - cx[i], dy = cy[j] - cy[i];
        const double el = std::sqrt(dx * dx + dy * dy);
        if (el < kEps) return false;
        tri.edges[i] = Edge2{cx[i], cy[i], dx / el, dy / el, el};
        tri.corners[i][0] = cx[i];
        tri.corners[i][1] = cy[i];
    }

    const Vec3 ab = B - A;
    D = len <= kEps ? Vec3{0, 0, 1} : Vec3{Dot(ab, U), Dot(ab, W), Dot(ab, N)} * (1.0 / len);
    P0 = Vec3{Dot(A - K0, U), Dot(A - K0, W), Dot(A - K0, N)};
    P1 = P0 + D * len;
    if (P1.z < P0.z)
    {
        std::swap(P0, P1);
        D = -D;
    }

    return !(std::max(x2, l1) < std::min(P0.x, P1.x) - r || std::min(x2, 0.0) > std::max(P0.x, P1.x) + r ||
             y2 < std::min(P0.y, P1.y) - r || std::max(P0.y, P1.y) + r < 0.0 || P0.z - r > 0.0 ||
             P1.z + r < 0.0);
}

// An end over the face, the axis through the face, a corner in the capsule, an end sphere over an
// edge, or an edge's point nearest the axis in the capsule.
bool CapsuleTrianglePair::Overlaps() const
{
    // Local copies: the record holds arrays, so its members would be read from memory each time.
    const double r = this->r, r2 = this->r2, len = this->len;
    const Vec3 D = this->D, P0 = this->P0, P1 = this->P1;
    const Vec3 ends[2] = {P0, P1};
    for (const Vec3& P : ends)
        if (std::fabs(P.z) <= r && tri.Inside(P.x, P.y)) return true;
    if (std::fabs(D.z) >= kEps)
    {
        const double t = -P0.z / D.z;
        if (t >= -r - kEps && t <= len + r + kEps)
        {
            const Vec3 q = P0 + D * t;
            if (tri.Inside(q.x, q.y)) return true;
        }
    }
    for (const auto& c : tri.corners)
    {
        const Vec3 q{c[0], c[1], 0.0};
        if (LengthSq(q - P1) < r2 || LengthSq(q - P0) < r2) return true;
        const double t = Dot(D, q - P0);
        if (t > -kEps && t < len + kEps && LengthSq(q - P0) - t * t < r2) return true;
    }
    for (const Edge2& e : tri.edges)
        for (const Vec3& P : ends)
        {
            const double rx = P.x - e.ox, ry = P.y - e.oy;
            const double t = rx * e.ex + ry * e.ey;
            if (t >= -kEps && t <= e.len + kEps && rx * rx + ry * ry + P.z * P.z - t * t < r2) return true;
        }
    for (const Edge2& e : tri.edges)
    {
        Vec3 q;
        if (!EdgePointNearAxis(e, D, P0, q)) continue;
        const double t = Dot(D, q - P0);
        if (t > -kEps && t < len + kEps && LengthSq(q - P0) - t * t < r2) return true;
    }
    return false;
}

// Lying flat: where the axis, seen from above, crosses the edges, then the ends over the face.
void CapsuleTrianglePair::LyingFlat(double depth0)
{
    const Vec3 ends[2] = {P0, P1};
    for (const Edge2& e : tri.edges)
    {
        if (count >= 2) break;
        const double den = D.y * e.ex - D.x * e.ey;
        if (std::fabs(den) < kEps) continue;
        const double s = -((e.ox - P0.x) * D.y - (e.oy - P0.y) * D.x) / den;
        if (s < -kEps || s > e.len + kEps) continue;
        const double qx = e.ox + s * e.ex, qy = e.oy + s * e.ey;
        const double t = D.x * (qx - P0.x) + D.y * (qy - P0.y);
        if (t > -kEps && t < len + kEps)
        {
            pts[count][0] = qx;
            pts[count][1] = qy;
            ++count;
        }
    }
    for (const Vec3& P : ends)
    {
        if (count >= 2) break;
        if (tri.Inside(P.x, P.y))
        {
            pts[count][0] = P.x;
            pts[count][1] = P.y;
            ++count;
        }
    }
    outDepth = depth0;
}

// Each end's sphere over each edge's start and the edge point beside the end.
void CapsuleTrianglePair::EndSpheresOverEdges(Deepest& deepest) const
{
    const Vec3 ends[2] = {P0, P1};
    for (const Edge2& e : tri.edges)
        for (int i = 0; i < 2; ++i)
        {
            const Vec3& P = ends[i];
            double qs[2][2];
            int nq = 0;
            qs[nq][0] = e.ox;
            qs[nq][1] = e.oy;
            ++nq;
            const double t = (P.x - e.ox) * e.ex + (P.y - e.oy) * e.ey;
            if (t >= -kEps && t <= e.len + kEps)
            {
                qs[nq][0] = e.ox + t * e.ex;
                qs[nq][1] = e.oy + t * e.ey;
                ++nq;
            }
            for (int j = 0; j < nq; ++j)
            {
                const double gx = qs[j][0] - P.x, gy = qs[j][1] - P.y;
                const double g2 = gx * gx + gy * gy;
                if (g2 > r2) continue;
                const double h = P.z - std::sqrt(r2 - g2);
                const double k = gx * D.x + gy * D.y + (h - P.z) * D.z;
                if ((i == 0 && k <= kEps) || (i == 1 && k >= -kEps)) deepest.Offer(-h, qs[j][0], qs[j][1]);
            }
        }
}

// The capsule's side over each edge's start and the edge point nearest the axis.
void CapsuleTrianglePair::SideOverCorners(Deepest& deepest) const
{
    const double sl = std::sqrt(D.x * D.x + D.y * D.y);
    if (!(sl >= kEps)) return;
    const double hx = D.x / sl, hy = D.y / sl;
    const double g = D.x * hx + D.y * hy;
    if (!(std::fabs(g) >= kEps)) return;
    for (const Edge2& e : tri.edges)
    {
        Vec3 qs[2];
        int nq = 0;
        qs[nq++] = Vec3{e.ox, e.oy, 0.0};
        if (EdgePointNearAxis(e, D, P0, qs[nq])) ++nq;
        for (int j = 0; j < nq; ++j)
        {
            const Vec3& q = qs[j];
            const double tp = -((P0.x - q.x) * hx + (P0.y - q.y) * hy) / g;
            const Vec3 X = P0 + D * tp;
            const double dx = X.x - q.x, dy = X.y - q.y;
            const double g2 = r2 - (dx * dx + dy * dy);
            if (g2 < 0.0) continue;
            const double d = std::sqrt(g2) / sl - X.z;
            const double u = (q.x - P0.x) * D.x + (q.y - P0.y) * D.y + (-d - P0.z) * D.z;
            if (u >= -kEps && u <= len + kEps) deepest.Offer(d, q.x, q.y);
        }
    }
}

// One point: the deepest edge candidate; false when there is none.
bool CapsuleTrianglePair::DeepestEdgeContact()
{
    Deepest deepest;
    EndSpheresOverEdges(deepest);
    SideOverCorners(deepest);
    if (!deepest.have) return false;
    pts[0][0] = deepest.bx;
    pts[0][1] = deepest.by;
    outDepth = deepest.best;
    count = 1;
    return true;
}

} // namespace

int IntersectCapsuleTriangle(const float* a, const float* b, float radius, const float* c0, const float* c1,
                             const float* c2, float* points, float* depth, float* normal)
{
    if (!a || !b || !c0 || !c1 || !c2) return 0;
    CapsuleTrianglePair p;
    if (!p.Build(a, b, radius, c0, c1, c2)) return 0;
    if (!p.Overlaps()) return 0;
    if (!points && !depth && !normal) return 1;

    p.count = 0;
    p.outDepth = 0.0;
    const double depth0 = p.r - p.P0.z;
    if (std::fabs(p.D.z) <= GetIntersectShapeTolerance() && depth0 >= kEps) p.LyingFlat(depth0);
    if (p.count == 0)
    {
        if (depth0 >= kEps && p.tri.Inside(p.P0.x, p.P0.y))
        {
            p.pts[0][0] = p.P0.x;
            p.pts[0][1] = p.P0.y;
            p.outDepth = depth0;
            p.count = 1;
        }
        else if (!p.DeepestEdgeContact())
            return 0;
    }

    if (depth) *depth = static_cast<float>(std::max(0.0, p.outDepth));
    if (normal) Store(normal, p.N);
    if (points)
        for (int i = 0; i < p.count; ++i)
            Store(points + 3 * i, p.K0 + p.U * p.pts[i][0] + p.W * p.pts[i][1]);
    return p.count;
}
