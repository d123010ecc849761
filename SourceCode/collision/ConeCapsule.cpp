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

double RhoOf(const Vec3& E)
{
    return std::hypot(E.x, E.y);
}

// The capsule in the cone's apex frame: Z from the apex towards the base, X across the capsule's
// direction; the capsule's ends A (the one nearer the apex along Z) and B at X = x, its unit
// direction (0, dy, dz).
struct ConeCapsulePair
{
    double L, R, rc, H, s, sn, cs;
    Vec3 T, X, Y, Z;
    Vec3 A, B, dir;
    double x, dy, dz;
    // The tangent line along the slant surface: its normal m, generator g and start Sp.
    bool tangent = false;
    Vec3 m, g, Sp;
    // The rim point Q nearest the capsule's axis line.
    bool hasRim = true;
    Vec3 Q;

    bool Build(const float* base, float height, float radius, const float* axis, const Vec3& aw,
               const Vec3& bw, double length, float capsuleRadius);
    void FindTangentLine();
    void FindRimPoint();
    bool EndOrAxisInside() const;
    bool SideOrRimTouched() const;
    bool Overlaps() const { return EndOrAxisInside() || SideOrRimTouched(); }
};

// False when the cone's axis is degenerate or the bounds or the frame's slabs rule contact out.
bool ConeCapsulePair::Build(const float* base, float height, float radius, const float* axis, const Vec3& aw,
                            const Vec3& bw, double length, float capsuleRadius)
{
    L = length;
    R = std::fabs(radius), rc = std::fabs(capsuleRadius);
    Vec3 ax(axis);
    if (!AxisRule(ax)) return false;
    const Vec3 baseW(base);
    T = baseW + ax * height;

    for (int k = 0; k < 3; ++k)
    {
        const double lo = ConeLo(baseW, T, R, k), hi = ConeHi(baseW, T, R, k);
        if (std::max(aw[k], bw[k]) + rc < lo || hi < std::min(aw[k], bw[k]) - rc) return false;
    }

    H = std::fabs(height);
    s = std::sqrt(H * H + R * R);
    sn = R / s, cs = H / s;
    Z = height < 0 ? ax : -ax;
    const Vec3 D = (bw - aw) / L;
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
        if (lv < kEps || Length(Y) / lv < kEps) Y = Cross(Z, LeastAxis(Z));
        UnitIfNonZero(Y);
        X = Cross(Y, Z);
    }
    if (Dot(aw - T, X) < -kEps) X = -X, Y = -Y;

    auto local = [&](const Vec3& p)
    {
        const Vec3 v = p - T;
        return Vec3{Dot(v, X), Dot(v, Y), Dot(v, Z)};
    };
    A = local(aw);
    dir = Vec3{0, Dot(D, Y), Dot(D, Z)};
    B = A + dir * L;
    if (dir.z < 0)
    {
        std::swap(A, B);
        dir = -dir;
    }
    x = A.x, dy = dir.y, dz = dir.z;
    B.x = x;

    return !(x - rc > R || std::min(A.y, B.y) - rc > R || std::max(A.y, B.y) + rc < -R || A.z - rc > H ||
             B.z + rc < 0);
}

void ConeCapsulePair::FindTangentLine()
{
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
}

void ConeCapsulePair::FindRimPoint()
{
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
    Q = Vec3{p.x, p.y, H};
}

// An end inside the cone, the apex or base centre inside the capsule, the axis through the base
// disc or through the slant surface.
bool ConeCapsulePair::EndOrAxisInside() const
{
    const Vec3 ends[2] = {A, B};
    for (const Vec3& E : ends)
        if (0 <= E.z && E.z <= H && RhoOf(E) * RhoOf(E) < (E.z * R / H) * (E.z * R / H)) return true;
    if (LengthSq(A) < rc * rc || LengthSq(B) < rc * rc ||
        (A.z - H) * (A.z - H) + RhoOf(A) * RhoOf(A) < rc * rc ||
        (B.z - H) * (B.z - H) + RhoOf(B) * RhoOf(B) < rc * rc)
        return true;
    for (const Vec3& P : {Vec3{0, 0, 0}, Vec3{0, 0, H}})
    {
        const double t = Dot(P - A, dir);
        if (0 <= t && t <= L && LengthSq(P - A) - t * t < rc * rc) return true;
    }
    if (std::fabs(dz) > kEps)
    {
        const double t = (H - A.z) / dz;
        const double yy = A.y + t * dy;
        if (-rc < t && t < L + rc && yy * yy + x * x < R * R) return true;
    }
    double roots[2];
    const int n = SlantRoots(A, dy, dz, cs, sn, roots);
    for (int i = 0; i < n; ++i)
    {
        const double t = roots[i];
        const double zt = A.z + t * dz;
        if (-rc <= t && t <= L + rc && 0 < zt && zt < H) return true;
    }
    return false;
}

// An end sphere across the axis, the capsule's side across the axis, an end sphere over the
// rim or the slant, the tangent line through the slant surface, or the rim point in the capsule.
bool ConeCapsulePair::SideOrRimTouched() const
{
    const Vec3 ends[2] = {A, B};
    for (const Vec3& E : ends)
    {
        const double q = rc * rc - RhoOf(E) * RhoOf(E);
        if (q < 0) continue;
        const double w = std::sqrt(q);
        if ((0 < E.z + w && E.z + w < H) || (0 < E.z - w && E.z - w < H)) return true;
    }
    if (std::fabs(dy) > kEps && rc * rc - x * x >= 0)
    {
        const double zc = A.z - A.y * dz / dy;
        const double w = std::sqrt(rc * rc - x * x) / dy;
        for (double zp : {zc - w, zc + w})
        {
            const double t = -A.y * dy + (zp - A.z) * dz;
            if (0 <= zp && zp <= H && 0 < t && t < L) return true;
        }
    }
    for (const Vec3& E : ends)
    {
        const double f = rc * rc - (E.z - H) * (E.z - H);
        const double rho = RhoOf(E);
        if (f > 0 && rho < std::sqrt(f) + R) return true;
        if (rho > kEps)
        {
            const double pp = sn * rho + cs * E.z;
            if (0 < pp && pp < s && LengthSq(E) - pp * pp < rc * rc) return true;
        }
    }
    if (tangent)
    {
        double roots[2];
        const int n = SlantRoots(Sp, dy, dz, cs, sn, roots);
        for (int i = 0; i < n; ++i)
        {
            const double t = roots[i];
            const double zt = Sp.z + t * dz;
            if (0 <= t && t <= L && 0 < zt && zt < H) return true;
        }
    }
    if (!hasRim) return false;
    if (LengthSq(Q - A) < rc * rc || LengthSq(Q - B) < rc * rc) return true;
    const double t = Dot(Q - A, dir);
    return !(t <= 0 || t >= L || LengthSq(Q - A) - t * t >= rc * rc);
}

// The contact candidates in their order; each later one replaces the held contact when it
// reaches no deeper (source: the letter of the candidate held, 'a' to 'h').
struct ConeCapsuleContacts
{
    const ConeCapsulePair& f;
    HeldContact<2> held;
    int source = 0;

    explicit ConeCapsuleContacts(const ConeCapsulePair& pair) : f(pair) {}
    double Limit() const { return held.Threshold(); }
    void Take(double d, const Vec3& n, const Vec3& pt, int from)
    {
        held.SetOne(pt, n, d);
        source = from;
    }
    bool Passes(double d) const { return d >= 0 && (held.count == 0 || d <= Limit()); }

    void AcrossBase();
    void AtEnd(int which);
    void AxisFoot();
    void AlongTangent();
    void AtRim();
};

// The capsule lying across the base: up to two points at its lowest line.
void ConeCapsuleContacts::AcrossBase()
{
    const double tol = GetIntersectShapeTolerance();
    const double x = f.x, R = f.R, H = f.H;
    const Vec3 &A = f.A, &B = f.B;
    if (!(std::fabs(f.dz) < tol && x < R && H - (A.z - f.rc) >= 0)) return;
    const double d = H - (A.z - f.rc);
    const double w = std::sqrt(R * R - x * x);
    const double z = A.z - f.rc;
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

// One end's sphere against the base, the apex, the slant and the rim.
void ConeCapsuleContacts::AtEnd(int which)
{
    const Vec3& E = which == 0 ? f.A : f.B;
    const double rc = f.rc, sn = f.sn, cs = f.cs;
    const double sideSign = which == 0 ? -1 : 1; // n . dir <= 0 for A, >= 0 for B
    auto facing = [&](const Vec3& n) { return sideSign * Dot(n, f.dir) >= 0; };
    const double rho = RhoOf(E);
    if (which == 0 && rho < f.R)
    {
        const double d = f.H - (f.A.z - rc);
        if (d > 0 && (held.count == 0 || d < Limit())) Take(d, {0, 0, -1}, {f.x, f.A.y, f.A.z - rc}, 'b');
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
                if (Dot(n, C) >= 0 && Passes(Length(C))) Take(Length(C), n, C, 'c');
            }
        }
    }
    if (!(rho >= kEps)) return;
    const Vec3 n{-cs * E.x / rho, -cs * E.y / rho, sn};
    const Vec3 gE{sn * E.x / rho, sn * E.y / rho, cs};
    if (facing(n))
    {
        const Vec3 C = E + n * rc;
        const double pp = cs * E.z + sn * rho;
        if (0 <= pp && pp <= f.s)
        {
            const Vec3 w = C - gE * pp;
            if (Dot(n, w) >= 0 && Passes(Length(w))) Take(Length(w), n, C, 'd');
        }
    }
    const Vec3 K{f.R * E.x / rho, f.R * E.y / rho, f.H};
    Vec3 n2 = K - E;
    if (Length(n2) >= kEps)
    {
        n2 = n2 / Length(n2);
        if (n2.x > 0) n2 = -n2;
        if (n2.z <= sn && facing(n2))
        {
            const Vec3 C = E + n2 * rc;
            const Vec3 w = C - K;
            if (Dot(n2, w) >= 0 && Passes(Length(w))) Take(Length(w), n2, C, 'e');
        }
    }
}

// The capsule's axis point nearest the apex.
void ConeCapsuleContacts::AxisFoot()
{
    const double t = -Dot(f.A, f.dir);
    if (!(0 <= t && t <= f.L)) return;
    const Vec3 F = f.A + f.dir * t;
    const double lf = Length(F);
    if (!(lf >= kEps)) return;
    Vec3 n = F / lf;
    if (n.z < 0) n = -n;
    if (n.z >= f.sn)
    {
        const Vec3 C = F + n * f.rc;
        if (Dot(n, C) >= 0 && Passes(Length(C))) Take(Length(C), n, C, 'f');
    }
}

// The capsule's side along the slant, on the tangent line.
void ConeCapsuleContacts::AlongTangent()
{
    if (!f.tangent) return;
    const Vec3 cc = Cross(f.m, f.g);
    const double den = Dot(cc, f.dir);
    if (!(std::fabs(den) >= kEps)) return;
    const double t = -Dot(cc, f.Sp) / den;
    if (!(0 <= t && t <= f.L)) return;
    const Vec3 P = f.Sp + f.dir * t;
    const double h = Dot(f.m, f.Sp);
    const double d = std::fabs(h);
    if ((held.count == 0 || d <= Limit()) && 0 <= P.z - f.sn * h && P.z - f.sn * h <= f.H && h >= 0)
        Take(d, f.m, P, 'g');
}

// The capsule's side over the rim point.
void ConeCapsuleContacts::AtRim()
{
    if (!f.hasRim || source == 'a') return;
    const Vec3& Q = f.Q;
    const double t = Dot(Q - f.A, f.dir);
    if (!(0 <= t && t <= f.L)) return;
    const Vec3 F = f.A + f.dir * t;
    Vec3 v = Q - F;
    if (v.x > 0) v = -v;
    const double lv = Length(v);
    if (!(lv >= kEps)) return;
    Vec3 n = v / lv;
    const Vec3 C = F + n * f.rc;
    const Vec3 w = C - Q;
    bool ok = Dot(n, w) >= 0;
    if (ok && n.z > f.sn)
    {
        const double lxy = std::hypot(n.x, n.y);
        if (lxy < kEps)
            ok = false;
        else
            n = {n.x * f.cs / lxy, n.y * f.cs / lxy, f.sn};
    }
    const bool runsThere = (Q.y > 0 && f.dy > 0) || (Q.y < 0 && f.dy < 0);
    if (ok && (held.count == 0 || Length(w) <= Limit()) && !(source == 'g' && runsThere))
        Take(Length(w), n, C, 'h');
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
    ConeCapsulePair f;
    if (!f.Build(base, height, radius, axis, aw, bw, L, capsuleRadius)) return 0;
    f.FindTangentLine();
    f.FindRimPoint();
    if (!f.Overlaps()) return 0;
    if (!points && !depth && !normal) return 1;

    ConeCapsuleContacts c(f);
    c.AcrossBase();
    c.AtEnd(0);
    c.AtEnd(1);
    c.AxisFoot();
    c.AlongTangent();
    c.AtRim();
    return c.held.Write(f.T, f.X, f.Y, f.Z, points, depth, normal);
}
