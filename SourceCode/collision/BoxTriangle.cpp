// BoxTriangle: oriented box against a one-sided triangle, worked out in the box's frame. The
// contact always pushes the box out through the triangle's front: a box face parallel to the
// triangle gives the clipped overlap of face and triangle, otherwise the deepest corner or the
// deepest corner/edge feature.
#include "collision/BoxTriangle.h"

#include <algorithm>
#include <cmath>

#include "collision/BoxEdges.h"

using namespace vn_col;

namespace
{

constexpr double kEps = VN_COLLISION_EPSILON;

// Plane coordinates (s, t, h) across box axis a, oriented so that n has a positive h component.
Vec3 ToPlane(int a, bool pos, const Vec3& p)
{
    if (a == 0) return pos ? Vec3{-p.z, p.y, p.x} : Vec3{p.z, p.y, -p.x};
    if (a == 1) return pos ? Vec3{p.x, -p.z, p.y} : Vec3{p.x, p.z, -p.y};
    return pos ? Vec3{p.x, p.y, p.z} : Vec3{p.x, -p.y, -p.z};
}
Vec3 FromPlane(int a, bool pos, const Vec3& q)
{
    if (a == 0) return pos ? Vec3{q.z, q.y, -q.x} : Vec3{-q.z, q.y, q.x};
    if (a == 1) return pos ? Vec3{q.x, q.z, -q.y} : Vec3{q.x, -q.z, q.y};
    return pos ? q : Vec3{q.x, -q.y, -q.z};
}

// The deepest corner/edge feature; the later one wins a tie.
struct DeepestFeature
{
    bool have = false;
    double best = 0;
    Vec3 bestP;
    void Offer(double d, const Vec3& q)
    {
        if (d > 0 && (!have || best <= d)) have = true, best = d, bestP = q;
    }
};

// The triangle in the box's frame (corners p, unit edges u of lengths L, unit normal n), the box's
// corner deepest behind the triangle's plane and its depth E.
struct BoxTrianglePair
{
    Vec3 h;
    Vec3 p[3], u[3];
    double L[3];
    Vec3 n;
    int deepest;
    double E;

    bool Build(const BoxFrame& f, const float* c0, const float* c1, const float* c2);
    bool InTriangle(const Vec3& P) const
    {
        for (int k = 0; k < 3; ++k)
            if (Dot(Cross(u[k], P - p[k]), n) < 0) return false;
        return true;
    }
    bool Intersects(const BoxEdge* edges) const;
};

// The contact search over a pair that intersects: the points found, out, and their depth. The box's
// edges are made once for the overlap proof and the edge pairs.
struct BoxTriangleContact
{
    const BoxTrianglePair& t;
    const BoxEdge* edges;
    Vec3 out[7];
    int count = 0;
    double outDepth;

    BoxTriangleContact(const BoxTrianglePair& pair, const BoxEdge* boxEdges)
        : t(pair), edges(boxEdges), outDepth(pair.E)
    {
    }
    void FaceAcross(int a);
    void DeepestCornerOverFace();
    void TriangleCornersInBox(DeepestFeature& feature) const;
    void EdgesAcrossEdges(DeepestFeature& feature) const;
    bool DeepestFeatureContact();
};

// False when the triangle is degenerate or the slabs or the plane rule contact out.
bool BoxTrianglePair::Build(const BoxFrame& f, const float* c0, const float* c1, const float* c2)
{
    const Vec3 hf = f.half; // the values the rejections use stay local (see Intersects)
    h = hf;

    p[0] = f.ToLocal(Vec3(c0)), p[1] = f.ToLocal(Vec3(c1)), p[2] = f.ToLocal(Vec3(c2));
    for (int k = 0; k < 3; ++k)
    {
        const Vec3 e = p[(k + 1) % 3] - p[k];
        L[k] = Length(e);
        if (L[k] < kEps) return false;
        u[k] = e / L[k];
    }
    Vec3 normal = Cross(u[0], u[1]);
    if (!NormalizeIf(normal)) return false;
    n = normal;

    for (int k = 0; k < 3; ++k)
    {
        const double lo = std::min({p[0][k], p[1][k], p[2][k]}), hi = std::max({p[0][k], p[1][k], p[2][k]});
        if (lo > hf[k] || hi < -hf[k]) return false;
    }

    int at = 0;
    double most = -1e300;
    for (int c = 0; c < 8; ++c)
    {
        const Vec3 s = BoxCornerSigns(c);
        const double e = Dot(p[0] - Vec3{s.x * hf.x, s.y * hf.y, s.z * hf.z}, normal);
        if (e > most) most = e, at = c;
    }
    E = most, deepest = at;
    return !(E < 0);
}

// A box edge through the triangle, a triangle corner inside the box, or a triangle edge through a
// box face.
bool BoxTrianglePair::Intersects(const BoxEdge* edges) const
{
    // Local copies: the record holds arrays, so its members would be read from memory each time.
    const Vec3 h = this->h, n = this->n;
    for (int i = 0; i < 12; ++i)
    {
        const BoxEdge& e = edges[i];
        const double dn = Dot(e.dir, n);
        if (std::fabs(dn) < kEps) continue;
        const double t = -Dot(n, e.start - p[0]) / dn;
        if (t >= 0 && t <= e.length && InTriangle(e.start + e.dir * t)) return true;
    }
    for (const Vec3& q : p)
        if (std::fabs(q.x) < h.x && std::fabs(q.y) < h.y && std::fabs(q.z) < h.z) return true;
    for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 3; ++a)
        {
            if (std::fabs(u[k][a]) <= kEps) continue;
            for (double face : {-h[a], h[a]})
            {
                const double t = (face - p[k][a]) / u[k][a];
                if (t < 0 || t > L[k]) continue;
                const Vec3 x = p[k] + u[k] * t;
                const int i = (a + 1) % 3, j = (a + 2) % 3;
                if (std::fabs(x[i]) < h[i] && std::fabs(x[j]) < h[j]) return true;
            }
        }
    return false;
}

// The box face across axis a parallel to the triangle: the triangle's edges through the face's
// sides, its corners over the face and the face's corners inside it, laid onto the triangle.
void BoxTriangleContact::FaceAcross(int a)
{
    const Vec3 &h = t.h, &n = t.n;
    const Vec3 *p = t.p, *u = t.u;
    const double* L = t.L;
    const bool pos = n[a] >= 0;
    const double hs = a == 0 ? h.z : h.x, ht = a == 1 ? h.z : h.y;
    Vec3 q[3], d[3];
    for (int i = 0; i < 3; ++i)
        q[i] = ToPlane(a, pos, p[i]), d[i] = ToPlane(a, pos, u[i]);
    const double height = q[0].z;
    auto add = [&](double s, double t, double hh)
    {
        if (count < 7) out[count++] = FromPlane(a, pos, {s, t, hh});
    };
    for (int i = 0; i < 3; ++i)
    {
        const Vec3& S = q[i];
        if (std::fabs(d[i].x) > kEps)
            for (double bnd : {-hs, hs})
            {
                const double tp = (bnd - S.x) / d[i].x;
                const double tt = S.y + tp * d[i].y;
                if (tp > 0 && tp < L[i] && std::fabs(tt) < ht) add(bnd, tt, height);
            }
        if (std::fabs(d[i].y) > kEps)
            for (double bnd : {-ht, ht})
            {
                const double tp = (bnd - S.y) / d[i].y;
                const double ss = S.x + tp * d[i].x;
                if (tp > 0 && tp < L[i] && std::fabs(ss) < hs) add(ss, bnd, height);
            }
    }
    for (const Vec3& c : q)
        if (c.x >= -hs && c.x <= hs && c.y >= -ht && c.y <= ht) add(c.x, c.y, c.z);
    const double rc[4][2] = {{hs, ht}, {-hs, ht}, {-hs, -ht}, {hs, -ht}};
    for (const auto& c : rc)
    {
        bool inside = true;
        for (int i = 0; i < 3 && inside; ++i)
            inside = d[i].x * (c[1] - q[i].y) - d[i].y * (c[0] - q[i].x) >= 0;
        if (inside) add(c[0], c[1], height);
    }
    for (int i = 0; i < count; ++i)
        out[i] = out[i] - n * Dot(out[i] - p[0], n);
}

// The deepest box corner laid onto the triangle's plane, when it lands inside the triangle.
void BoxTriangleContact::DeepestCornerOverFace()
{
    const Vec3& h = t.h;
    const Vec3 s = BoxCornerSigns(t.deepest);
    const Vec3 corner{s.x * h.x, s.y * h.y, s.z * h.z};
    const Vec3 proj = corner + t.n * t.E;
    if (t.InTriangle(proj))
    {
        out[0] = proj;
        count = 1;
    }
}

// Each triangle corner pushed back along the normal to the box face behind it.
void BoxTriangleContact::TriangleCornersInBox(DeepestFeature& feature) const
{
    const Vec3 &h = t.h, &n = t.n;
    const Vec3* p = t.p;
    for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 3; ++a)
        {
            if (std::fabs(n[a]) < kEps) continue;
            const double face = n[a] > 0 ? -h[a] : h[a];
            const double d = (p[k][a] - face) / n[a];
            const Vec3 back = p[k] - n * d;
            const int i = (a + 1) % 3, j = (a + 2) % 3;
            if (std::fabs(back[i]) <= h[i] && std::fabs(back[j]) <= h[j]) feature.Offer(d, p[k]);
        }
}

// Each triangle edge against each box edge facing the triangle, along the normal.
void BoxTriangleContact::EdgesAcrossEdges(DeepestFeature& feature) const
{
    const Vec3& n = t.n;
    const Vec3 *p = t.p, *u = t.u;
    const double* L = t.L;
    for (int k = 0; k < 3; ++k)
    {
        const Vec3 m = Cross(n, u[k]);
        for (int ei = 0; ei < 12; ++ei)
        {
            const BoxEdge& e = edges[ei];
            const Vec3& g = e.edgeNormal;
            bool facing = false;
            for (int a = 0; a < 3; ++a)
                if (g[a] * n[a] < 0) facing = true;
            const double md = Dot(m, e.dir);
            if (!facing || std::fabs(md) < kEps) continue;
            const double t = -Dot(e.start - p[k], m) / md;
            if (t < 0 || t > e.length) continue;
            const Vec3 P = e.start + e.dir * t;
            const double s = Dot(P - p[k], u[k]);
            if (s < 0 || s > L[k]) continue;
            const Vec3 Q = p[k] + u[k] * s;
            feature.Offer(Dot(Q - P, n), Q);
        }
    }
}

// One point: the deepest corner/edge feature; false when there is none.
bool BoxTriangleContact::DeepestFeatureContact()
{
    DeepestFeature feature;
    TriangleCornersInBox(feature);
    EdgesAcrossEdges(feature);
    if (!feature.have) return false;
    out[0] = feature.bestP;
    outDepth = feature.best;
    count = 1;
    return true;
}

} // namespace

int IntersectBoxTriangle(const float* base, const float* xAxis, const float* yAxis, const float* size,
                         const float* c0, const float* c1, const float* c2, float* points, float* depth,
                         float* normal)
{
    if (!base || !xAxis || !yAxis || !size || !c0 || !c1 || !c2) return 0;
    const Vec3 B(base);
    const double rb = BoxBoundingRadius(Vec3(size));
    for (int k = 0; k < 3; ++k)
    {
        if (std::min({c0[k], c1[k], c2[k]}) > B[k] + rb) return 0;
        if (B[k] - rb > std::max({c0[k], c1[k], c2[k]})) return 0;
    }

    BoxFrame f;
    if (!f.Build(B, Vec3(xAxis), Vec3(yAxis), Vec3(size))) return 0;
    BoxTrianglePair t;
    if (!t.Build(f, c0, c1, c2)) return 0;
    BoxEdge edges[12];
    BuildBoxEdges(t.h, edges);
    if (!t.Intersects(edges)) return 0;
    if (!points && !depth && !normal) return 1;

    BoxTriangleContact c(t, edges);
    const double tol = GetIntersectShapeTolerance();
    for (int a = 0; a < 3 && c.count == 0; ++a)
    {
        const int j = (a + 1) % 3, k = (a + 2) % 3;
        if (!(t.n[j] * t.n[j] + t.n[k] * t.n[k] > tol * tol)) c.FaceAcross(a);
    }
    if (c.count == 0) c.DeepestCornerOverFace();
    if (c.count == 0 && !c.DeepestFeatureContact()) return 0;

    StoreIf(depth, c.outDepth);
    StoreIf(normal, f.DirToWorld(t.n));
    if (points)
        for (int i = 0; i < c.count; ++i)
            Store(points + 3 * i, f.ToWorld(c.out[i]));
    return c.count;
}
