// ConeCapsule.cpp - solid cone against capsule.
#include "collision/Cone.h"

#include "collision/ConeCommon.h"

using namespace vn_col;

namespace
{
// Roots t of the slant surface cs^2 (x^2 + y^2) = sn^2 z^2 along P + t (0, dy, dz).
int SlantRoots(const Vec3& P, double dy, double dz, double cs, double sn, double roots[2])
{
    const double a2 = cs * cs * dy * dy - sn * sn * dz * dz;
    if (std::fabs(a2) < kEps) return 0;
    const double b2 = 2 * (P.y * cs * cs * dy - P.z * sn * sn * dz);
    const double c2 = LengthSq(P) * cs * cs - P.z * P.z;
    const double disc = b2 * b2 - 4 * a2 * c2;
    if (disc < 0) return 0;
    roots[0] = (std::sqrt(disc) - b2) / a2 * 0.5;
    roots[1] = (-std::sqrt(disc) - b2) / a2 * 0.5;
    return 2;
}
} // namespace

int IntersectConeCapsule(const float* base, float height, float radius, const float* axis, const float* a,
                         const float* b, float capsuleRadius, float* points, float* depth, float* normal)
{
    if (AnyNull(base, axis, a, b) || std::fabs(height) < kEps) return 0;
    const Vec3 aw(a), bw(b);
    const double L = Length(bw - aw);
    // A capsule of zero length is its end sphere.
    if (L < kEps)
        return IntersectConeSphere(base, height, radius, axis, a, capsuleRadius, points, depth, normal);
    const double R = std::fabs(radius), rc = std::fabs(capsuleRadius);
    Vec3 ax(axis);
    if (!AxisRule(ax)) return 0;
    const Vec3 baseW(base);
    const Vec3 T = baseW + ax * height;

    for (int k = 0; k < 3; ++k)
    {
        const double lo = ConeLo(baseW, T, R, k), hi = ConeHi(baseW, T, R, k);
        if (std::max(aw[k], bw[k]) + rc < lo || hi < std::min(aw[k], bw[k]) - rc) return 0;
    }

    // Apex frame: Z from the apex towards the base, X across the capsule's direction.
    const double H = std::fabs(height);
    const double s = std::sqrt(H * H + R * R);
    const double sn = R / s, cs = H / s;
    const Vec3 Z = height < 0 ? ax : -ax;
    const Vec3 D = (bw - aw) / L;
    Vec3 X, Y;
    Vec3 c = Cross(D, Z);
    if (Length(c) >= kEps)
    {
        X = c / Length(c);
        Y = Cross(Z, X);
    }
    else
    {
        const Vec3 v = aw - T;
        Y = Cross(Z, v);
        const double lv = Length(v);
        if (lv < kEps || Length(Y) / lv < kEps)
        {
            const double zx = std::fabs(Z.x), zy = std::fabs(Z.y), zz = std::fabs(Z.z);
            const Vec3 e = (zz < zx && zz < zy) ? Vec3{0, 0, 1} : (zy < zx ? Vec3{0, 1, 0} : Vec3{1, 0, 0});
            Y = Cross(Z, e);
        }
        UnitIfNonZero(Y);
        X = Cross(Y, Z);
    }
    if (Dot(aw - T, X) < -kEps) X = -X, Y = -Y;

    auto local = [&](const Vec3& p)
    {
        const Vec3 v = p - T;
        return Vec3{Dot(v, X), Dot(v, Y), Dot(v, Z)};
    };
    Vec3 A = local(aw);
    Vec3 dir{0, Dot(D, Y), Dot(D, Z)};
    Vec3 B = A + dir * L;
    if (dir.z < 0)
    {
        std::swap(A, B);
        dir = -dir;
    }
    const double x = A.x, dy = dir.y, dz = dir.z;
    B.x = x;

    if (x - rc > R || std::min(A.y, B.y) - rc > R || std::max(A.y, B.y) + rc < -R || A.z - rc > H ||
        B.z + rc < 0)
        return 0;

    // The tangent line along the slant surface.
    bool tangent = false;
    Vec3 m, g, Sp;
    if (std::fabs(dy) > kEps && cs > kEps)
    {
        const double k = -sn * dz / dy, q = cs * cs - k * k;
        if (q > 0)
        {
            tangent = true;
            m = {-std::sqrt(q), k, sn};
            g = {std::sqrt(q) * sn / cs, -k * sn / cs, cs};
            Sp = A + m * rc;
        }
    }
    // The rim point nearest the capsule's axis line.
    bool hasRim = true;
    Vec2 p;
    if (R * R - x * x >= 0)
        p = {x, dy > 0 ? -std::sqrt(R * R - x * x) : std::sqrt(R * R - x * x)};
    else
    {
        const double t = -A.y * dy + (H - A.z) * dz;
        const double f = A.y + t * dy;
        const double l = std::hypot(x, f);
        if (l < kEps)
            hasRim = false;
        else
            p = Vec2{x, f} * (R / l);
    }
    if (hasRim)
    {
        double prev = 0;
        for (int pass = 0; pass < 20; ++pass)
        {
            const double fy = ((p.y - A.y) * dy + (H - A.z) * dz) * dy + A.y;
            const double rho = std::hypot(x, fy);
            if (rho < kEps) break;
            const Vec2 np = Vec2{x, fy} * (R / rho);
            const Vec2 diff = np - p;
            const double d2 = Dot2(diff, diff);
            p = np;
            if (pass > 0 && ((d2 < R * R * 0.0001 && d2 < prev) || d2 < kZeroSq)) break;
            prev = d2;
        }
    }
    const Vec3 Q{p.x, p.y, H};

    const Vec3 ends[2] = {A, B};
    auto rhoOf = [](const Vec3& E) { return std::hypot(E.x, E.y); };

    // Overlap.
    bool overlap = false;
    for (const Vec3& E : ends)
        if (!overlap && 0 <= E.z && E.z <= H && rhoOf(E) * rhoOf(E) < (E.z * R / H) * (E.z * R / H))
            overlap = true;
    if (!overlap)
        overlap = LengthSq(A) < rc * rc || LengthSq(B) < rc * rc ||
                  (A.z - H) * (A.z - H) + rhoOf(A) * rhoOf(A) < rc * rc ||
                  (B.z - H) * (B.z - H) + rhoOf(B) * rhoOf(B) < rc * rc;
    for (const Vec3& P : {Vec3{0, 0, 0}, Vec3{0, 0, H}})
    {
        if (overlap) break;
        const double t = Dot(P - A, dir);
        if (0 <= t && t <= L && LengthSq(P - A) - t * t < rc * rc) overlap = true;
    }
    if (!overlap && std::fabs(dz) > kEps)
    {
        const double t = (H - A.z) / dz;
        const double yy = A.y + t * dy;
        if (-rc < t && t < L + rc && yy * yy + x * x < R * R) overlap = true;
    }
    if (!overlap)
    {
        double roots[2];
        const int n = SlantRoots(A, dy, dz, cs, sn, roots);
        for (int i = 0; i < n && !overlap; ++i)
        {
            const double t = roots[i];
            const double zt = A.z + t * dz;
            if (-rc <= t && t <= L + rc && 0 < zt && zt < H) overlap = true;
        }
    }
    for (const Vec3& E : ends)
    {
        if (overlap) break;
        const double q = rc * rc - rhoOf(E) * rhoOf(E);
        if (q < 0) continue;
        const double w = std::sqrt(q);
        if ((0 < E.z + w && E.z + w < H) || (0 < E.z - w && E.z - w < H)) overlap = true;
    }
    if (!overlap && std::fabs(dy) > kEps && rc * rc - x * x >= 0)
    {
        const double zc = A.z - A.y * dz / dy;
        const double w = std::sqrt(rc * rc - x * x) / dy;
        for (double zp : {zc - w, zc + w})
        {
            const double t = -A.y * dy + (zp - A.z) * dz;
            if (0 <= zp && zp <= H && 0 < t && t < L) overlap = true;
        }
    }
    for (const Vec3& E : ends)
    {
        if (overlap) break;
        const double f = rc * rc - (E.z - H) * (E.z - H);
        const double rho = rhoOf(E);
        if (f > 0 && rho < std::sqrt(f) + R)
            overlap = true;
        else if (rho > kEps)
        {
            const double pp = sn * rho + cs * E.z;
            if (0 < pp && pp < s && LengthSq(E) - pp * pp < rc * rc) overlap = true;
        }
    }
    if (!overlap && tangent)
    {
        double roots[2];
        const int n = SlantRoots(Sp, dy, dz, cs, sn, roots);
        for (int i = 0; i < n && !overlap; ++i)
        {
            const double t = roots[i];
            const double zt = Sp.z + t * dz;
            if (0 <= t && t <= L && 0 < zt && zt < H) overlap = true;
        }
    }
    if (!overlap)
    {
        if (!hasRim) return 0;
        if (LengthSq(Q - A) < rc * rc || LengthSq(Q - B) < rc * rc)
            overlap = true;
        else
        {
            const double t = Dot(Q - A, dir);
            if (t <= 0 || t >= L || LengthSq(Q - A) - t * t >= rc * rc) return 0;
            overlap = true;
        }
    }
    if (!points && !depth && !normal) return 1;

    // Contact candidates.
    HeldContact<2> held;
    int source = 0; // candidate letter of the held contact: 'a', 'g', ...
    auto limit = [&]() { return held.Threshold(); };
    auto take = [&](double d, const Vec3& n, const Vec3& pt, int from)
    {
        held.SetOne(pt, n, d);
        source = from;
    };
    auto passes = [&](double d) { return d >= 0 && (held.count == 0 || d <= limit()); };

    const double tol = GetIntersectShapeTolerance();
    if (std::fabs(dz) < tol && x < R && H - (A.z - rc) >= 0)
    {
        // Lying across the base.
        const double d = H - (A.z - rc);
        const double w = std::sqrt(R * R - x * x);
        const double z = A.z - rc;
        Vec3 found[2];
        int n = 0;
        if (std::fabs(A.y) <= w && n < 2) found[n++] = {x, A.y, z};
        if (std::fabs(B.y) <= w && n < 2) found[n++] = {x, B.y, z};
        const double ylo = std::min(A.y, B.y), yhi = std::max(A.y, B.y);
        for (double yy : {-w, w})
            if (n < 2 && ylo <= yy && yy <= yhi) found[n++] = {x, yy, z};
        if (n > 0)
        {
            held.Set(found, n, {0, 0, -1}, d);
            source = 'a';
        }
    }

    for (int which = 0; which < 2; ++which)
    {
        const Vec3& E = ends[which];
        const double sideSign = which == 0 ? -1 : 1; // n . dir <= 0 for A, >= 0 for B
        auto facing = [&](const Vec3& n) { return sideSign * Dot(n, dir) >= 0; };
        const double rho = rhoOf(E);
        if (which == 0 && rho < R)
        {
            const double f = H - (A.z - rc);
            if (f > 0 && (held.count == 0 || f < limit())) take(f, {0, 0, -1}, {x, A.y, A.z - rc}, 'b');
        }
        {
            const Vec3 v = E.z < 0 ? -E : E;
            const double lv = Length(v);
            if (lv >= kEps)
            {
                const Vec3 n = v / lv;
                if (n.z >= sn && facing(n))
                {
                    const Vec3 C = E + n * rc;
                    if (Dot(n, C) >= 0 && passes(Length(C))) take(Length(C), n, C, 'c');
                }
            }
        }
        if (rho >= kEps)
        {
            const Vec3 n{-cs * E.x / rho, -cs * E.y / rho, sn};
            const Vec3 gE{sn * E.x / rho, sn * E.y / rho, cs};
            if (facing(n))
            {
                const Vec3 C = E + n * rc;
                const double pp = cs * E.z + sn * rho;
                if (0 <= pp && pp <= s)
                {
                    const Vec3 w = C - gE * pp;
                    if (Dot(n, w) >= 0 && passes(Length(w))) take(Length(w), n, C, 'd');
                }
            }
            const Vec3 K{R * E.x / rho, R * E.y / rho, H};
            Vec3 n2 = K - E;
            if (Length(n2) >= kEps)
            {
                n2 = n2 / Length(n2);
                if (n2.x > 0) n2 = -n2;
                if (n2.z <= sn && facing(n2))
                {
                    const Vec3 C = E + n2 * rc;
                    const Vec3 w = C - K;
                    if (Dot(n2, w) >= 0 && passes(Length(w))) take(Length(w), n2, C, 'e');
                }
            }
        }
    }

    {
        const double t = -Dot(A, dir);
        if (0 <= t && t <= L)
        {
            const Vec3 F = A + dir * t;
            const double lf = Length(F);
            if (lf >= kEps)
            {
                Vec3 n = F / lf;
                if (n.z < 0) n = -n;
                if (n.z >= sn)
                {
                    const Vec3 C = F + n * rc;
                    if (Dot(n, C) >= 0 && passes(Length(C))) take(Length(C), n, C, 'f');
                }
            }
        }
    }
    if (tangent)
    {
        const Vec3 cc = Cross(m, g);
        const double den = Dot(cc, dir);
        if (std::fabs(den) >= kEps)
        {
            const double t = -Dot(cc, Sp) / den;
            if (0 <= t && t <= L)
            {
                const Vec3 P = Sp + dir * t;
                const double h = Dot(m, Sp);
                const double d = std::fabs(h);
                if ((held.count == 0 || d <= limit()) && 0 <= P.z - sn * h && P.z - sn * h <= H && h >= 0)
                    take(d, m, P, 'g');
            }
        }
    }
    if (hasRim && source != 'a')
    {
        const double t = Dot(Q - A, dir);
        if (0 <= t && t <= L)
        {
            const Vec3 F = A + dir * t;
            Vec3 v = Q - F;
            if (v.x > 0) v = -v;
            const double lv = Length(v);
            if (lv >= kEps)
            {
                Vec3 n = v / lv;
                const Vec3 C = F + n * rc;
                const Vec3 w = C - Q;
                bool ok = Dot(n, w) >= 0;
                if (ok && n.z > sn)
                {
                    const double lxy = std::hypot(n.x, n.y);
                    if (lxy < kEps)
                        ok = false;
                    else
                        n = {n.x * cs / lxy, n.y * cs / lxy, sn};
                }
                const bool runsThere = (Q.y > 0 && dy > 0) || (Q.y < 0 && dy < 0);
                if (ok && (held.count == 0 || Length(w) <= limit()) && !(source == 'g' && runsThere))
                    take(Length(w), n, C, 'h');
            }
        }
    }

    return held.Write(T, X, Y, Z, points, depth, normal);
}
