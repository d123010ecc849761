// CylinderCapsule: solid cylinder against capsule, worked out in a frame centred on the cylinder
// with Z along its axis and X across both axes, so the capsule lies in a plane x = const >= 0.
// Closed forms cover a capsule along the axis, across it, crossing the side, and its end spheres;
// a short fixed-point search finds where its side touches a rim circle.
#include "collision/CylinderCapsule.h"

#include <algorithm>
#include <cmath>

#include "collision/CollisionMath.h"

using namespace vn_col;

namespace
{

constexpr double kEps = VN_COLLISION_EPSILON;

using Best = HeldContact<2>;

// The capsule in the cylinder's frame: centre Cc, Z along the axis, the capsule's ends at
// (x, yA, zA) and (x, yB, zB) with zA <= zB, its direction (0, dy, dz) over the length L; the
// contact candidates in their order, each held in best.
struct CylinderCapsulePair
{
    double R, rc, H, h;
    Vec3 Cc, X, Y, Z;
    double x, yA, zA, yB, zB, L, dy = 0, dz = 1;
    double Rs, depth0, tol;
    Best best;
    bool handled = false;

    bool Build(const float* base, float length, float radius, const float* axis, const float* a,
               const float* b, float capsuleRadius);
    void AlongOrAcrossAxis();
    void CrossingSide();
    bool RimPointNearAxis(double zr, double& px, double& py) const;
    void SideOverRim(double zr);
    void EndSphere(int i);
};

// False when the bounds or the frame's slabs rule contact out, or the axis is zero.
bool CylinderCapsulePair::Build(const float* base, float length, float radius, const float* axis,
                                const float* a, const float* b, float capsuleRadius)
{
    R = std::fabs(radius), rc = std::fabs(capsuleRadius);
    const Vec3 Bs(base), Ax(axis), A0(a), B0(b);

    const Vec3 top = Bs + Ax * double(length);
    for (int k = 0; k < 3; ++k)
    {
        if (std::max(A0[k], B0[k]) + rc < std::min(Bs[k], top[k]) - R) return false;
        if (std::max(Bs[k], top[k]) + R < std::min(A0[k], B0[k]) - rc) return false;
    }

    Z = length < 0 ? -Ax : Ax;
    H = std::fabs(double(length));
    const double zl = Length(Z);
    if (zl <= 0) return false;
    Z = Z / zl;
    h = H / 2;
    Cc = Bs + Z * h;
    const Vec3 ab = B0 - A0;
    const Vec3 Dc = (ab.x == 0 && ab.y == 0 && ab.z == 0) ? Z : ab / Length(ab);

    Vec3 c = Cross(Dc, Z);
    if (Length(c) >= kEps)
    {
        X = c / Length(c);
        if (Dot(X, A0 - Bs) < 0) X = -X;
        Y = Cross(Z, X);
    }
    else
    {
        const Vec3 v = A0 - Bs;
        Y = Cross(Z, v);
        const double vl = Length(v);
        if (vl <= 0 || Length(Y) / vl < kEps)
        {
            const double ax = std::fabs(Z.x), ay = std::fabs(Z.y), az = std::fabs(Z.z);
            Vec3 e;
            if (ay <= ax)
                e = az <= ay ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
            else
                e = ax < az ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
            Y = Cross(Z, e);
        }
        Y = Y / Length(Y);
        X = Cross(Y, Z);
    }

    auto local = [&](const Vec3& p)
    {
        const Vec3 r = p - Cc;
        return Vec3{Dot(r, X), Dot(r, Y), Dot(r, Z)};
    };
    Vec3 LA = local(A0), LB = local(B0);
    x = LA.x;
    yA = LA.y, zA = LA.z, yB = LB.y, zB = LB.z;
    L = std::hypot(yB - yA, zB - zA);
    if (L > 0) dy = (yB - yA) / L, dz = (zB - zA) / L;
    if (zB < zA)
    {
        std::swap(yA, yB);
        std::swap(zA, zB);
        dy = -dy;
        dz = -dz;
    }

    Rs = R + rc;
    depth0 = Rs - x;
    tol = GetIntersectShapeTolerance();
    return !(depth0 < 0 || std::min(yA, yB) - rc > R || std::max(yA, yB) + rc < -R || zA - rc > h ||
             zB + rc < -h);
}

void CylinderCapsulePair::AlongOrAcrossAxis()
{
    if (dz >= tol && std::fabs(dy) < tol && zA <= h && zB >= -h)
    {
        // Along the axis. A capsule tilted within the tolerance still drifts across the axis, so
        // the depth comes from its true nearest approach to the axis over the cylinder's height.
        handled = true;
        const double z0 = std::max(-h, zA), z1 = std::min(h, zB);
        const double slope = dz > 0 ? dy / dz : 0;
        const double y0 = yA + (z0 - zA) * slope, y1 = yA + (z1 - zA) * slope;
        const double yNear = (y0 < 0) != (y1 < 0) ? 0.0 : (std::fabs(y0) < std::fabs(y1) ? y0 : y1);
        const double rho = std::hypot(x, yNear);
        const double d = Rs - rho;
        if (d > 0)
        {
            const Vec3 n = rho > 0 ? Vec3{-x / rho, -yNear / rho, 0} : Vec3{-1, 0, 0};
            best.count = 2;
            best.points[0] = Vec3{x, y0, z0} + n * rc;
            best.points[1] = Vec3{x, y1, z1} + n * rc;
            best.normal = n;
            best.depth = d;
        }
    }
    else if (dz < tol)
    {
        // Across the axis, on a cap.
        const double f = h + rc - std::fabs(zA);
        const double lo = std::min(yA, yB), hi = std::max(yA, yB);
        if (f > 0 && R * R - x * x > 0)
        {
            const double s = std::sqrt(R * R - x * x);
            if (-s <= hi && lo <= s)
            {
                const bool upper = zA >= 0;
                const double zc = upper ? h - f : f - h;
                best.count = 2;
                best.points[0] = {x, std::max(-s, lo), zc};
                best.points[1] = {x, std::min(s, hi), zc};
                best.normal = {0, 0, upper ? -1.0 : 1.0};
                best.depth = f;
            }
        }
    }
}

// The capsule's axis crossing the cylinder's between the caps.
void CylinderCapsulePair::CrossingSide()
{
    if (handled || !(std::fabs(dy) >= tol) || !((yA < 0 && yB > 0) || (yA > 0 && yB < 0))) return;
    const double zc = zA - (dz / dy) * yA;
    if (std::fabs(zc) < h)
    {
        handled = true;
        if (best.count == 0 || depth0 < best.depth) best.SetOne({x - rc, 0, zc}, {-1, 0, 0}, depth0);
    }
}

// The point (px, py) of the rim at height zr nearest the capsule's axis line, by a fixed-point
// search from the rim point below the axis line; false when the axis line is out of reach.
bool CylinderCapsulePair::RimPointNearAxis(double zr, double& px, double& py) const
{
    double eps = std::min(R * R * 0.0001, L * L * 0.01);
    if (eps <= 0) eps = double(VN_COLLISION_ZERO_SQUARED);
    const double t0 = -yA * dy + (zr - zA) * dz;
    const Vec3 F0{x, yA + t0 * dy, zA + t0 * dz};
    double rho = std::hypot(x, F0.y);
    if (Length(F0 - Vec3{0, 0, zr}) > Rs || rho <= 0) return false;
    if (R * R - x * x <= 0)
    {
        px = x * R / rho;
        py = F0.y * R / rho;
    }
    else
    {
        const double s = ((zr < 0 && dy < 0) || (zr > 0 && dy > 0)) ? -1.0 : 1.0;
        px = x;
        py = s * std::sqrt(R * R - x * x);
    }
    double prev = 0;
    for (int pass = 0; pass < 20; ++pass)
    {
        const double t = (py - yA) * dy + (zr - zA) * dz;
        const double fy = yA + t * dy;
        rho = std::hypot(x, fy);
        if (rho <= 0) break;
        const double nx = x * R / rho, ny = fy * R / rho;
        const double d2 = (nx - px) * (nx - px) + (ny - py) * (ny - py);
        px = nx;
        py = ny;
        if (pass > 0 && d2 < eps && (d2 < prev || d2 / eps < kEps)) break;
        prev = d2;
    }
    return true;
}

// The capsule's side against the rim at height zr.
void CylinderCapsulePair::SideOverRim(double zr)
{
    double px, py;
    if (!RimPointNearAxis(zr, px, py)) return;
    const double t = (py - yA) * dy + (zr - zA) * dz;
    Vec3 F{x, yA + t * dy, zA + t * dz}, P{px, py, zr};
    const bool beyond = t < 0 || t > L;
    if (beyond)
    {
        // The rim point nearest the axis line lies beyond an end, so that end's sphere
        // meets the rim: measure from the end to the rim point beside it (the end rule
        // below leaves out rim points just behind the end's plane).
        F = t < 0 ? Vec3{x, yA, zA} : Vec3{x, yB, zB};
        const double rhoE = std::hypot(F.x, F.y);
        if (rhoE <= 0) return;
        P = {F.x * R / rhoE, F.y * R / rhoE, zr};
    }
    const Vec3 v = P - F;
    const double dist = Length(v);
    if (dist <= 0) return;
    Vec3 n = v / dist;
    double d;
    if (n.x <= 0)
        d = rc - dist;
    else
    {
        // The axis passes inside the rim: a contact only when the rim point lies within
        // the capsule or the axis point within the cylinder; a capsule passing clear
        // above the cap is no contact.
        const bool axisInside = F.x * F.x + F.y * F.y < R * R && std::fabs(F.z) <= h;
        if (beyond || !(dist < rc || axisInside)) return;
        d = dist + rc;
        n = -n;
    }
    if ((zr < 0 && n.z < 0) || (zr > 0 && n.z > 0) || d < 0) return;
    if (best.count == 0 || d <= best.depth) best.SetOne(F + n * rc, n, d);
}

// End i's sphere against the caps, the side and the rims.
void CylinderCapsulePair::EndSphere(int i)
{
    const Vec3 E = i == 0 ? Vec3{x, yA, zA} : Vec3{x, yB, zB};
    const double rho = std::hypot(E.x, E.y);
    const double ux = rho > 0 ? -E.x / rho : -1.0, uy = rho > 0 ? -E.y / rho : 0.0;
    if (dz >= tol)
    {
        const double f = i == 0 ? h + rc - zA : zB + h + rc;
        if (f > 0 && f < 2 * rc + H && (best.count == 0 || f < best.depth) && rho < R)
        {
            if (i == 0)
                best.SetOne({E.x, E.y, zA - rc}, {0, 0, -1}, f);
            else
                best.SetOne({E.x, E.y, zB + rc}, {0, 0, 1}, f);
        }
    }
    if (std::fabs(dy) >= tol)
    {
        const double f = Rs - rho;
        if (f > 0 && (best.count == 0 || f < best.depth) && std::fabs(E.z) < h)
        {
            const Vec3 P{E.x + rc * ux, E.y + rc * uy, E.z};
            const double k = (P.y - yA) * dy + (P.z - zA) * dz;
            if ((i == 0 && k < 0) || (i == 1 && k > L)) best.SetOne(P, {ux, uy, 0}, f);
        }
    }
    for (const double zr : {-h, h})
    {
        if ((zr < 0 && E.z > -h) || (zr > 0 && E.z < h)) continue;
        const Vec3 v{-R * ux - E.x, -R * uy - E.y, zr - E.z};
        if (v.x >= 0) continue;
        const double k = v.y * dy + v.z * dz;
        if ((i == 0 && k > 0) || (i == 1 && k < 0)) continue;
        const double dist = Length(v);
        const double d = rc - dist;
        if (d < 0 || d > rc || (best.count != 0 && d > best.depth)) continue;
        const Vec3 n = dist > 0 ? v / dist : Vec3{ux, uy, 0};
        best.SetOne(E + n * rc, n, d);
    }
}

} // namespace

int IntersectCylinderCapsule(const float* base, float length, float radius, const float* axis, const float* a,
                             const float* b, float capsuleRadius, float* points, float* depth, float* normal)
{
    if (!base || !axis || !a || !b) return 0;
    CylinderCapsulePair p;
    if (!p.Build(base, length, radius, axis, a, b, capsuleRadius)) return 0;
    p.AlongOrAcrossAxis();
    p.CrossingSide();
    if (!p.handled && std::fabs(p.dy) >= p.tol && (p.dz >= p.tol || std::fabs(p.x) > p.R) && p.R > 0 &&
        p.L > 0)
        for (const double zr : {-p.h, p.h})
            p.SideOverRim(zr);
    for (int i = 0; i < 2; ++i)
        p.EndSphere(i);
    return p.best.Write(p.Cc, p.X, p.Y, p.Z, points, depth, normal);
}
