// ConeSpherePlane.cpp - cone against sphere and cone against plane.
#include "collision/Cone.h"

#include "collision/ConeCommon.h"

using namespace vn_col;

// Solves the problem in two dimensions, in the half-plane through the cone's axis and the sphere's
// centre. The apex, side, rim and base each offer a contact there, and the shallowest is turned
// back into world space.
int IntersectConeSphere(const float* base, float height, float radius, const float* axis, const float* centre,
                        float sphereRadius, float* point, float* depth, float* normal)
{
    if (AnyNull(base, axis, centre) || std::fabs(height) < kEps) return 0;
    const double r = std::fabs(radius), R = std::fabs(sphereRadius);
    const double h = std::fabs(height);
    const double L = std::sqrt(r * r + double(height) * height);
    const double s = r / L;

    Vec3 ax(axis);
    if (!UnitAxis(ax)) return 0;
    const Vec3 b(base), c(centre);
    const Vec3 T = b + ax * height;

    for (int k = 0; k < 3; ++k)
        if (ConeHi(b, T, r, k) < c[k] - R || c[k] + R < ConeLo(b, T, r, k)) return 0;

    // Half-plane of the cone's axis and the sphere's centre: y along d (apex to base), x radial.
    const Vec3 d = height < 0 ? ax : -ax;
    const Vec3 v = c - T;
    Vec3 w = Cross(d, v);
    const double lv = Length(v);
    // With the centre on the axis or at the apex the cross product vanishes, so any perpendicular
    // direction will do.
    if (lv < kEps || Length(w) / lv < kEps) w = Perpendicular(d);
    UnitIfNonZero(w);
    const Vec3 e = Cross(w, d);
    // By the construction of e, x is the centre's distance from the axis and is not negative.
    const double x = Dot(e, v), y = Dot(d, v);

    if (!(x - R <= r && y - R <= h && y + R >= 0)) return 0;
    // p is the centre's projection onto the side line from the apex (0, 0) to the rim (r, h).
    const double p = (x * r + y * h) / L;
    const bool overlap = (x < r && std::fabs(y - h) < R) || (0 < y && y < h && x < (y / h) * r) ||
                         (x * x + y * y < R * R) || ((x - r) * (x - r) + (y - h) * (y - h) < R * R) ||
                         (0 < p && p < L && x * x + y * y - p * p < R * R);
    if (!overlap) return 0;
    if (!point && !depth && !normal) return 1;

    bool found = false;
    double bestDepth = 0;
    Vec2 bestN, bestP;
    auto offer = [&](double dep, Vec2 n, Vec2 q)
    {
        // A tie goes to the later offer, so the order of the blocks below counts.
        if (!found || dep <= bestDepth) found = true, bestDepth = dep, bestN = n, bestP = q;
    };

    // Apex.
    {
        // n is chosen with no negative y. With R = 3, a centre 1 behind the apex on the axis gives
        // depth 2, and one 1 inside gives 4. The test against s keeps normals for which the apex
        // is the cone's deepest point.
        Vec2 n = y <= 0 ? Vec2{-x, -y} : Vec2{x, y};
        const double ln = Len2(n);
        n = ln < kEps ? Vec2{0, 1} : n * (1 / ln);
        if (n.y >= s)
        {
            const Vec2 q{x + R * n.x, y + R * n.y};
            if (q.y >= 0) offer(Len2(q), n, q);
        }
    }
    // Side.
    if (0 <= p && p <= L)
    {
        // m is the side's inward normal and q the sphere's furthest point along it. With r = 3, h
        // = 4, R = 3 and the centre at (3, 0), p is 1.8, the foot (1.08, 1.44), q is (0.6, 1.8)
        // and the depth 0.6.
        const Vec2 m{-h / L, s};
        const Vec2 q{x + R * m.x, y + R * m.y};
        const double gx = s * p - q.x, gy = (h / L) * p - q.y;
        if (gx >= 0) offer(std::sqrt(gx * gx + gy * gy), m, q);
    }
    // Rim.
    {
        Vec2 g{r - x, h - y};
        const double lg = Len2(g);
        if (lg >= kEps)
        {
            g = g * (1 / lg);
            // The direction must not point away from the axis, so q is the sphere's point on the
            // inner side.
            if (g.x > 0) g = g * -1;
        }
        const Vec2 q{x + R * g.x, y + R * g.y};
        const Vec2 rim{r, h};
        const double k = Len2(q - rim);
        if (q.x - r <= 0 && k > 0 && (q.y - h) / k <= s) offer(k, (q - rim) * (1 / k), q);
    }
    // Base.
    if (x <= r && h - (y - R) >= 0) offer(h - y + R, Vec2{0, -1}, Vec2{x, y - R});

    // When no feature accepts the contact, the result is 0 and the outputs stay unwritten.
    if (!found) return 0;
    StoreIf(depth, bestDepth);
    StoreIf(normal, d * bestN.y + e * bestN.x);
    StoreIf(point, T + d * bestP.y + e * bestP.x);
    return 1;
}

// Returns the number of contact points, up to three, so points needs room for nine floats.
int IntersectConePlane(const float* base, float height, float radius, const float* axis, const float* plane,
                       float* points, float* depth, float* normal)
{
    if (AnyNull(base, axis, plane)) return 0;
    const double r = std::fabs(radius);
    Vec3 n(plane);
    const double ln = Length(n);
    if (ln <= 0) return 0;
    n = n / ln;
    // Rewrites the plane as Dot(n, p) = q with unit n: (0, 0, 2, -6) becomes z = 3.
    const double q = -double(plane[3]) / ln;

    Vec3 a(axis);
    const Vec3 b(base);
    const double la = Length(a);
    if (la <= 0) return 0;
    a = a / la;
    // The quick rejection places the apex with the unit axis: a short axis vector describes the
    // same cone as a unit one.
    if (Dot(n, b) > q + r && Dot(n, b + a * height) > q) return 0;

    // e1 and e2 span the plane, with e2 along the cone axis's projection. When the axis is
    // parallel to n, any perpendicular e1 serves.
    Vec3 e1 = Cross(a, n);
    if (Length(e1) < kEps)
    {
        const double nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);
        if (ny <= nx)
            e1 = nz <= ny ? Vec3{n.y, -n.x, 0} : Vec3{-n.z, 0, n.x};
        else
            e1 = nx < nz ? Vec3{0, n.z, -n.y} : Vec3{n.y, -n.x, 0};
    }
    UnitIfNonZero(e1);
    Vec3 e2 = Cross(n, e1);

    Vec2 a2{Dot(e2, a), Dot(n, a)};
    const double l2 = Len2(a2);
    if (l2 <= 0) return 0;
    a2 = a2 * (1 / l2);
    // From here a2 points from the base to the apex. The flip below makes a2.x non-negative by
    // turning e1 and e2 together.
    if (height < 0) a2 = a2 * -1;
    const double h = std::fabs(height);
    if (a2.x < 0)
    {
        e1 = -e1;
        e2 = -e2;
        a2.x = -a2.x;
    }

    const double z = Dot(n, b) - q;
    const Vec3 F = b - n * z;
    // za is the apex's signed height above the plane and zr that of the lowest rim point.
    const double za = z + a2.y * h;
    const double zr = z - a2.x * r;
    const double tol = GetIntersectShapeTolerance();

    Vec2 pts[3];
    int count = 0;
    double dep = 0;
    const double L = std::sqrt(h * h + r * r);
    // The base lies flat on the plane: three rim points spaced evenly around the circle.
    if (a2.y > 0 && a2.x < tol)
    {
        dep = -z;
        if (dep <= 0) return 0;
        pts[0] = {-0.5 * r, 0.8660254 * r};
        pts[1] = {-0.5 * r, -0.8660254 * r};
        pts[2] = {r, 0};
        count = 3;
    }
    else if (L > 0 && std::fabs((r * a2.x + a2.y * h) / L) < tol)
    {
        // A generator lies flat, with apex and rim equally deep. For r = 3 and h = 4 the base
        // centre stands 2.4 from it, and the points sit at -1.8 and 3.2, a slant length of 5
        // apart.
        dep = h * r / L - z;
        if (dep <= 0) return 0;
        pts[0] = {0, -r * r / L};
        pts[1] = {0, h * h / L};
        count = 2;
    }
    else
    {
        dep = -std::min(zr, za);
        if (dep <= 0) return 0;
        // The deeper of apex and rim supplies the single point, and the apex wins a tie.
        pts[0] = za <= zr ? Vec2{0, h * a2.x} : Vec2{0, r * a2.y};
        count = 1;
    }

    StoreIf(depth, dep);
    StoreIf(normal, n);
    if (points)
        for (int i = 0; i < count; ++i)
            Store(points + 3 * i, F + e1 * pts[i].x + e2 * pts[i].y);
    return count;
}
