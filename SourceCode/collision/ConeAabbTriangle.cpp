// ConeAabbTriangle.cpp - cone against an axis-aligned box and against a triangle.
#include "collision/Cone.h"

#include "collision/ConeCommon.h"

using namespace vn_col;

bool IntersectConeAabb(const float* base, float height, float radius, const float* axis, const float* min,
                       const float* max, int boundsOnly)
{
    if (AnyNull(base, axis, min, max) || std::fabs(height) < kEps || std::fabs(radius) < kEps) return false;
    Vec3 lo(min), hi(max);
    // A flat extent gets a little thickness, so a cone reaching it through that extent is found by
    // the strict containment tests.
    for (int k = 0; k < 3; ++k)
        if (std::fabs(hi[k] - lo[k]) <= kEps) lo[k] -= kEps, hi[k] += kEps;
    const double r = std::fabs(radius);
    const double L = std::sqrt(double(height) * height + r * r);
    Vec3 ax(axis);
    const double l2 = LengthSq(ax);
    if (l2 < kZeroSq) return false;
    if (l2 != 1.0) ax = ax / std::sqrt(l2);
    if (height < 0) ax = -ax;
    const double h = std::fabs(height);
    const Vec3 b(base);
    const Vec3 T = b + ax * h;

    for (int k = 0; k < 3; ++k)
        if (ConeHi(b, T, r, k) < lo[k] || hi[k] < ConeLo(b, T, r, k)) return false;
    if (boundsOnly) return true;

    auto strictlyInside = [&](const Vec3& p)
    {
        for (int k = 0; k < 3; ++k)
            if (!(lo[k] < p[k] && p[k] < hi[k])) return false;
        return true;
    };
    if (strictlyInside(b) || strictlyInside(T)) return true;

    // Corners.
    for (int i = 0; i < 8; ++i)
    {
        static const int xs[8] = {0, 1, 1, 0, 0, 1, 1, 0}, ys[8] = {0, 0, 1, 1, 0, 0, 1, 1};
        const Vec3 c{xs[i] ? hi.x : lo.x, ys[i] ? hi.y : lo.y, i < 4 ? lo.z : hi.z};
        if (InCone(c, b, ax, h, r, true)) return true;
    }

    // Side lines through the rim points furthest along each axis, against the faces.
    for (int k = 0; k < 3; ++k)
    {
        Vec3 ek;
        ek[k] = 1;
        Vec3 p = ax * ax[k] - ek;
        if (!NormalizeIf(p)) p = k < 2 ? Vec3{0, 0, -1} : Vec3{-1, 0, 0};
        for (int side = 0; side < 2; ++side)
        {
            const Vec3 rim = side == 0 ? b + p * r : b - p * r;
            Vec3 g = rim - T;
            if (!NormalizeIf(g)) continue;
            for (int j = 0; j < 3; ++j)
            {
                if (std::fabs(g[j]) <= kEps) continue;
                for (double face : {lo[j], hi[j]})
                {
                    const double t = (face - T[j]) / g[j];
                    if (!(0 < t && t < L)) continue;
                    const Vec3 q = T + g * t;
                    const int u = (j + 1) % 3, v = (j + 2) % 3;
                    if (lo[u] < q[u] && q[u] < hi[u] && lo[v] < q[v] && q[v] < hi[v]) return true;
                }
            }
        }
    }

    // Edges against the base disc and at their nearest approach to the axis.
    for (int k = 0; k < 3; ++k)
    {
        const int u = (k + 1) % 3, v = (k + 2) % 3;
        Vec3 ek;
        ek[k] = 1;
        const double length = hi[k] - lo[k];
        for (int corner = 0; corner < 4; ++corner)
        {
            Vec3 E;
            E[k] = lo[k];
            E[u] = (corner & 1) ? hi[u] : lo[u];
            E[v] = (corner & 2) ? hi[v] : lo[v];
            if (EdgeEntersCone(E, ek, length, b, ax, h, r)) return true;
        }
    }
    return false;
}

namespace
{
// The cone laid into the triangle's plane frame: base centre B, apex A, unit axis ax from base to
// apex, height h, base radius r, s the sine of the axis' tilt from the plane's normal, dep how far
// the cone reaches below the plane; set the contact points in the plane.
struct ConeTrianglePair
{
    double r, h, s, dep, tol;
    PlaneTriangle tri;
    Vec3 B, A, ax;
    Vec2 b2;
    PointSet set;

    bool Build(const float* base, float height, float radius, const float* axis, const float* c0,
               const float* c1, const float* c2);
    bool BaseLiesFlat() const { return ax.z > 0 && ax.x * ax.x + ax.y * ax.y < tol * tol; }
    bool FlatBase();
    void FlatBaseFill();
    Vec3 LowestRimPoint() const;
    bool SideLineInPlane(const Vec3& R);
    bool LowestPointInside(const Vec3& R);
    bool AxisThroughFace();
    bool EdgeOrCornerInCone();
    bool EdgeThroughBase();
    int Finish(float* points, float* depth, float* normal) const;
};

// False when the triangle is degenerate or the bounds or the plane rule contact out.
bool ConeTrianglePair::Build(const float* base, float height, float radius, const float* axis,
                             const float* c0, const float* c1, const float* c2)
{
    r = std::fabs(radius);
    Vec3 axw(axis);
    const double la = Length(axw);
    if (la <= 0) return false;
    axw = axw / la;
    const Vec3 bw(base), C0(c0), C1(c1), C2(c2);
    const Vec3 Tw = bw + axw * height;
    for (int k = 0; k < 3; ++k)
    {
        const double tmin = std::min({C0[k], C1[k], C2[k]}), tmax = std::max({C0[k], C1[k], C2[k]});
        if (ConeHi(bw, Tw, r, k) < tmin || tmax < ConeLo(bw, Tw, r, k)) return false;
    }

    if (!tri.Build(C0, C1, C2)) return false;
    B = tri.Local(bw);
    ax = Vec3{Dot(tri.ex, axw), Dot(tri.ey, axw), Dot(tri.n, axw)};
    A = B + ax * height;
    if (height < 0) ax = -ax;
    h = std::fabs(height);
    s = std::sqrt(std::max(0.0, 1 - ax.z * ax.z));

    const double zmin = std::min(B.z - s * r, A.z);
    dep = -zmin;
    if (dep < 0) return false;
    if (std::max(B.z + s * r, A.z) < 0) return false;
    tol = GetIntersectShapeTolerance();
    b2 = Vec2{B.x, B.y};
    return true;
}

// The base lying flat on the plane: the corners inside the base circle and the points where the
// circle crosses the edges, and one more point of the circle inside the triangle; with none of
// those, three points of the circle when its centre lies inside. False with no point.
bool ConeTrianglePair::FlatBase()
{
    for (int k = 0; k < 3 && !set.Full(); ++k)
        if (Len2(tri.P[k] - b2) <= r) set.Add(tri.P[k]);
    if (set.count < 3)
        for (int k = 0; k < 3 && !set.Full(); ++k)
        {
            const double q = tri.Side(k, b2);
            if (std::fabs(q) > r) continue;
            const Vec2 foot = b2 + Vec2{tri.d[k].y, -tri.d[k].x} * q;
            const double w = std::sqrt(r * r - q * q);
            for (double sign : {1.0, -1.0})
            {
                const Vec2 x = foot + tri.d[k] * (sign * w);
                if (!set.Full() && tri.OnEdge(k, x)) set.Add(x);
            }
        }
    if (set.count == 0)
    {
        if (!tri.Inside(b2)) return false;
        set.Add({b2.x + r, b2.y});
        set.Add({b2.x - 0.5 * r, b2.y + 0.8660254 * r});
        set.Add({b2.x - 0.5 * r, b2.y - 0.8660254 * r});
        return true;
    }
    if (set.count < 6) FlatBaseFill();
    return true;
}

// The point of the base circle on the line from the found points' mean through the centre,
// first on the far side, that lies inside the triangle.
void ConeTrianglePair::FlatBaseFill()
{
    Vec2 m{0, 0};
    for (int i = 0; i < set.count; ++i)
        m = m + set.p[i];
    m = m * (1.0 / set.count);
    Vec2 g = b2 - m;
    const double lg = Len2(g);
    if (!(lg > 0)) return;
    g = g * (1 / lg);
    for (double sign : {1.0, -1.0})
    {
        const Vec2 x = b2 + g * (sign * r);
        if (tri.Inside(x))
        {
            set.Add(x);
            break;
        }
    }
}

// The lowest point of the base rim (the base centre when the axis is the plane's normal).
Vec3 ConeTrianglePair::LowestRimPoint() const
{
    Vec3 g{ax.z * ax.x, ax.z * ax.y, -(ax.x * ax.x + ax.y * ax.y)};
    return UnitIfNonZero(g) ? B + g * r : B;
}

// A side line lying in the plane: the segment R..A clipped to the triangle.
bool ConeTrianglePair::SideLineInPlane(const Vec3& R)
{
    const double L = std::sqrt(h * h + r * r);
    const double axy2 = ax.x * ax.x + ax.y * ax.y;
    if (!(L > 0 && ax.z < 0 && axy2 > 0 && std::fabs((ax.z * h + s * r) / L) < tol)) return false;
    const Vec2 r2{R.x, R.y}, a2{A.x, A.y};
    const Vec2 seg = a2 - r2;
    const Vec2 dir{ax.x / axy2, ax.y / axy2};
    for (int k = 0; k < 3 && !set.Full(); ++k)
    {
        const double cr = dir.x * tri.d[k].y - dir.y * tri.d[k].x;
        if (std::fabs(cr) < kEps) continue;
        const double den = seg.x * tri.d[k].y - seg.y * tri.d[k].x;
        if (den == 0) continue;
        const Vec2 w = tri.P[k] - r2;
        const double t = (w.x * tri.d[k].y - w.y * tri.d[k].x) / den;
        const Vec2 x = r2 + seg * t;
        if (tri.OnEdge(k, x) && Dot2(x - r2, x - a2) <= 0) set.Add(x);
    }
    if (!set.Full() && tri.Inside(r2)) set.Add(r2);
    if (!set.Full() && tri.Inside(a2)) set.Add(a2);
    return set.count > 0;
}

// The cone's lowest point (apex or rim point R) over the face.
bool ConeTrianglePair::LowestPointInside(const Vec3& R)
{
    const Vec3 low = A.z <= R.z ? A : R;
    if (!tri.Inside({low.x, low.y})) return false;
    set.Add({low.x, low.y});
    return true;
}

// The axis through the plane inside the triangle.
bool ConeTrianglePair::AxisThroughFace()
{
    if (!(std::fabs(ax.z) > kEps)) return false;
    const double t = -B.z / ax.z;
    if (!(0 < t && t < h)) return false;
    const Vec3 x = B + ax * t;
    if (!tri.Inside({x.x, x.y})) return false;
    set.Add({x.x, x.y});
    return true;
}

// Edges at their nearest approach to the axis, then corners, inside the cone.
bool ConeTrianglePair::EdgeOrCornerInCone()
{
    for (int k = 0; k < 3; ++k)
    {
        const Vec3 dk{tri.d[k].x, tri.d[k].y, 0};
        Vec3 perp = Cross(dk, ax);
        if (!UnitIfNonZero(perp)) continue;
        Vec3 np = Cross(ax, perp);
        if (!UnitIfNonZero(np)) continue;
        const double den = Dot(dk, np);
        if (std::fabs(den) < kEps) continue;
        const Vec3 Pk{tri.P[k].x, tri.P[k].y, 0};
        const double u = -Dot(Pk - B, np) / den;
        const Vec3 X = Pk + dk * u;
        if (!tri.OnEdge(k, {X.x, X.y})) continue;
        const Vec3 v = X - B;
        const double t = Dot(v, ax) / h;
        if (t >= 0 && t <= 1 && std::fabs(Dot(v, perp)) <= (1 - t) * r)
        {
            set.Add({X.x, X.y});
            return true;
        }
    }
    for (int k = 0; k < 3; ++k)
    {
        const Vec3 c{tri.P[k].x, tri.P[k].y, 0};
        if (InCone(c, B, ax, h, r, false))
        {
            set.Add(tri.P[k]);
            return true;
        }
    }
    return false;
}

// Edges through the base disc.
bool ConeTrianglePair::EdgeThroughBase()
{
    for (int k = 0; k < 3; ++k)
    {
        const Vec3 dk{tri.d[k].x, tri.d[k].y, 0};
        const double den = Dot(ax, dk);
        if (std::fabs(den) < kEps) continue;
        const Vec3 Pk{tri.P[k].x, tri.P[k].y, 0};
        const double u = -Dot(Pk - B, ax) / den;
        const Vec3 X = Pk + dk * u;
        if (tri.OnEdge(k, {X.x, X.y}) && Length(X - B) <= r)
        {
            set.Add({X.x, X.y});
            return true;
        }
    }
    return false;
}

int ConeTrianglePair::Finish(float* points, float* depth, float* normal) const
{
    if (set.count == 0) return 0;
    StoreIf(depth, dep);
    StoreIf(normal, tri.n);
    if (points)
        for (int i = 0; i < set.count; ++i)
            Store(points + 3 * i, tri.World(set.p[i]));
    return set.count;
}
} // namespace

int IntersectConeTriangle(const float* base, float height, float radius, const float* axis, const float* c0,
                          const float* c1, const float* c2, float* points, float* depth, float* normal)
{
    if (AnyNull(base, axis, c0, c1, c2)) return 0;
    ConeTrianglePair p;
    if (!p.Build(base, height, radius, axis, c0, c1, c2)) return 0;
    if (p.BaseLiesFlat() && p.FlatBase()) return p.Finish(points, depth, normal);
    const Vec3 R = p.LowestRimPoint();
    if (p.SideLineInPlane(R) || p.LowestPointInside(R) || p.AxisThroughFace() ||
        (p.r > 0 && p.h > 0 && p.EdgeOrCornerInCone()) || p.EdgeThroughBase())
        return p.Finish(points, depth, normal);
    return 0;
}
