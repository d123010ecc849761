// CylinderCylinder: solid cylinder against solid cylinder. Frame 1 stands on cylinder 1 (Z along
// its axis, X along the common perpendicular of the axes), so cylinder 2's axis lies in a plane
// x = const >= 0 with direction (0, s, c), c >= 0. A mirrored frame on cylinder 2 sees cylinder 1 in
// the same form, so the rules that look from one cylinder at the other run twice: view B (from
// cylinder 2), then view A (from cylinder 1). Contacts: caps on caps (parallel axes), sides on a
// cap rim (perpendicular axes), a rim through a cap plane, side on side, a rim on the other's side,
// rim on rim; the shallowest wins, a manifold of several points keeping a 1 % edge.
#include "collision/CylinderCylinder.h"

#include <algorithm>
#include <cmath>

#include "collision/CircleRoutines.h"
#include "collision/SegmentDistance.h"

using namespace vn_col;

namespace
{

constexpr double kEps = VN_COLLISION_EPSILON;

void Put(float* out, const Vec3& v)
{
    Store(out, v);
}

struct View
{
    bool mirrored = false;
    double Lself = 0, Rself = 0, Lother = 0, Rother = 0;
    Vec3 lo, hi; // the other's ends, lower and upper along the self axis
    int selfCapBase = 0, otherCapBase = 0;
};

struct Best : HeldContact<6>
{
    int rule = 0;
    int otherCap = -1, selfCap = -1;
    bool Accepts(double d) const { return count == 0 || d <= Threshold(); }
    void Set(int r, const Vec3* p, int np, const Vec3& n, double d)
    {
        rule = r;
        HeldContact::Set(p, np, n, d);
        otherCap = selfCap = -1;
    }
};

// The last proof, for cylinders whose ends or sides are flush (equal barrels side by side, ends
// level), where every test above meets a boundary: the point midway between the two axis
// segments where they come closest (the middle of their shared stretch when parallel) lies
// strictly inside both. Cylinder 1 stands on the Z axis from 0 to L1; cylinder 2 runs lo..hi.
bool MidpointInsideBoth(double L1, double R1, const Vec3& lo, const Vec3& hi, double R2)
{
    const Vec3 d2 = hi - lo;
    const double len2 = Length(d2);
    if (len2 <= 0) return false;
    const Vec3 u = d2 / len2;
    double t1, t2;
    const double b = u.z, denom = 1 - b * b;
    if (denom < 1e-12)
    {
        const double a0 = std::max(0.0, std::min(lo.z, hi.z)), a1 = std::min(L1, std::max(lo.z, hi.z));
        if (a0 > a1) return false;
        t1 = (a0 + a1) / 2;
        t2 = std::clamp(Dot(Vec3{0, 0, t1} - lo, u), 0.0, len2);
    }
    else
    {
        // Closest points of the two lines, clamped to the segments, then cylinder 1's point
        // re-projected from cylinder 2's.
        const double e = Dot(lo, u);
        t1 = std::clamp((lo.z - b * e) / denom, 0.0, L1);
        t2 = std::clamp(t1 * b - e, 0.0, len2);
        t1 = std::clamp((lo + u * t2).z, 0.0, L1);
    }
    const Vec3 M = (Vec3{0, 0, t1} + lo + u * t2) * 0.5;
    if (!(M.z > 0 && M.z < L1 && M.x * M.x + M.y * M.y < R1 * R1)) return false;
    const double a = Dot(M - lo, u);
    return a > 0 && a < len2 && LengthSq(M - lo) - a * a < R2 * R2;
}

// Cylinder 1's frame with cylinder 2 placed in it, the overlap proofs, then the contact rules in
// their fixed order, each replacing the best contact when it is shallower.
struct CylinderPair
{
    double R1 = 0, R2 = 0, L1 = 0, L2 = 0;
    // Cylinder 1's frame: origin O at its lower end, Z along its axis, X across both axes.
    Vec3 O, X, Y, Z;
    // Cylinder 2's axis direction (0, s, c) and its ends E2lo, E2hi in that frame at x; cylinder 1's
    // ends E1lo, E1hi seen from cylinder 2.
    double s = 0, c = 0, x = 0, y = 0, z = 0, ylo = 0, zlo = 0, yhi = 0, zhi = 0, as = 0;
    Vec3 E2lo, E2hi, E1lo, E1hi, dir;
    View views[2]; // 0: view B (from cylinder 2), 1: view A (from cylinder 1)
    // The point of each cap's rim nearest the other's axis line: 0 empty, 1 held, -1 failed.
    int cacheState[4] = {0, 0, 0, 0};
    Vec3 cache[4];
    Best best;
    double tol = 0;

    Vec3 ToFrame1(const View& v, const Vec3& p) const
    {
        return v.mirrored ? Vec3{x - p.x, ylo - c * p.y + s * p.z, zlo + s * p.y + c * p.z} : p;
    }
    Vec3 DirToFrame1(const View& v, const Vec3& d) const
    {
        return v.mirrored ? Vec3{-d.x, -c * d.y + s * d.z, s * d.y + c * d.z} : d;
    }
    bool RimPoint(const View& v, int cap, Vec3& q)
    {
        const int idx = cap + (v.mirrored ? 2 : 0);
        if (cacheState[idx] == 0)
        {
            const float n[3] = {0, 0, cap == 0 ? -1.0f : 1.0f};
            const float centre[3] = {0, 0, cap == 0 ? 0.0f : float(v.Lself)};
            float lp[3], ld[3], out[3];
            Put(lp, v.lo);
            Put(ld, dir);
            const float uu[3] = {1, 0, 0}, ww[3] = {0, 1, 0};
            const int r = ClosestCirclePointToLine(n, centre, float(v.Rself), lp, ld, uu, ww, float(x), 0, 20,
                                                   0.01f, out);
            cacheState[idx] = r > 0 ? 1 : -1;
            if (r > 0) cache[idx] = Vec3(out);
        }
        if (cacheState[idx] != 1) return false;
        q = cache[idx];
        return true;
    }
    // Calls f(view, cap, rim point, how far along the other's axis it lies) for each cap's rim
    // point that exists, view B's caps first; true as soon as f is.
    template <class F> bool ForEachRimPoint(F f)
    {
        for (int vi : {0, 1})
        {
            const View& v = views[vi];
            for (int cap = 0; cap < 2; ++cap)
            {
                Vec3 Q;
                if (RimPoint(v, cap, Q) && f(v, cap, Q, Dot(Q - v.lo, dir))) return true;
            }
        }
        return false;
    }
    bool Overlaps()
    {
        for (int vi : {1, 0})
        {
            const View& v = views[vi];
            for (int k = 0; k < 2; ++k)
            {
                const Vec3& e = k == 0 ? v.lo : v.hi;
                if (e.z > 0 && e.z < v.Lself && e.x * e.x + e.y * e.y < v.Rself * v.Rself) return true;
                if (c >= kEps)
                {
                    const double zc = k == 0 ? 0 : v.Lself;
                    const double t = (zc - v.lo.z) / c;
                    const double yy = v.lo.y + s * t;
                    if (t >= 0 && t <= v.Lother && v.lo.x * v.lo.x + yy * yy < v.Rself * v.Rself) return true;
                }
            }
        }
        if (as > kEps)
        {
            const double t = -ylo / s;
            if (t > 0 && t < L2 && zlo + c * t > 0 && zlo + c * t < L1) return true;
            for (double zc : {0.0, L1})
                for (const Vec3& e : {E2lo, E2hi})
                {
                    const double dz = zc - e.z, yl = e.y - dz * c / s;
                    const double q1 = R1 * R1 - yl * yl, q2 = R2 * R2 - (yl - e.y) * (yl - e.y) - dz * dz;
                    if (q1 < 0 || q2 < 0) continue;
                    const double h1 = std::sqrt(q1), h2 = std::sqrt(q2);
                    if (-h1 <= x + h2 && x - h2 <= h1) return true;
                }
        }
        const bool rimInside = ForEachRimPoint(
            [&](const View& v, int, const Vec3& Q, double proj) {
                return proj > 0 && proj < v.Lother && LengthSq(Q - v.lo) - proj * proj < v.Rother * v.Rother;
            });
        if (rimInside) return true;
        return MidpointInsideBoth(L1, R1, E2lo, E2hi, R2);
    }

    // The rejections and overlap proofs: 0 apart, 1 overlapping (no contact wanted), -1 overlapping
    // with the contact search to follow.
    int Prepare(const float* base1, float length1, float radius1, const float* axis1, const float* base2,
                float length2, float radius2, const float* axis2, bool wantContact)
    {
        if (!base1 || !axis1 || !base2 || !axis2) return 0;
        R1 = std::fabs(radius1), R2 = std::fabs(radius2);
        if (R1 < kEps || R2 < kEps) return 0;
        Vec3 u1(axis1), u2(axis2);
        if (!AxisRule(u1) || !AxisRule(u2)) return 0;
        const Vec3 B1(base1), B2(base2);
        const Vec3 T1 = B1 + u1 * double(length1), T2 = B2 + u2 * double(length2);
        for (int k = 0; k < 3; ++k)
        {
            const double lo1 = std::min(B1[k], T1[k]), hi1 = std::max(B1[k], T1[k]);
            const double lo2 = std::min(B2[k], T2[k]), hi2 = std::max(B2[k], T2[k]);
            if (R1 + hi1 < lo2 - R2 || R2 + hi2 < lo1 - R1) return 0;
        }

        // Each cylinder lies within the capsule of its axis and radius: axes farther apart than the
        // two radii cannot meet.
        if (SegmentSegmentDistanceSq(B1, T1, B2, T2) > (R1 + R2) * (R1 + R2)) return 0;

        L1 = std::fabs(double(length1)), L2 = std::fabs(double(length2));
        O = length1 < 0 ? T1 : B1;
        Z = u1;
        const Vec3 cr = Cross(u1, u2);
        if (Length(cr) >= kEps)
        {
            X = cr / Length(cr);
            Y = Cross(u1, X);
        }
        else
        {
            const Vec3 d = B2 - B1;
            const Vec3 ud = Cross(u1, d);
            // Coaxial: any direction across the axis.
            if (Length(d) < kEps || Length(ud) / Length(d) < kEps)
                Y = PlaneTangent(u1);
            else
                Y = ud / Length(ud);
            X = Cross(Y, u1);
        }

        s = Dot(Y, u2), c = Dot(u1, u2);
        if (length2 < 0) s = -s, c = -c;
        const Vec3 rel = B2 - O;
        x = Dot(rel, X), y = Dot(rel, Y);
        z = Dot(rel, Z);
        if (x < -kEps)
        {
            X = -X;
            Y = -Y;
            s = -s;
            x = -x;
            y = -y;
        }
        E2lo = {x, y, z}, E2hi = {x, y + s * L2, z + c * L2};
        if (c < 0)
        {
            s = -s;
            c = -c;
            std::swap(E2lo, E2hi);
        }
        ylo = E2lo.y, zlo = E2lo.z, yhi = E2hi.y, zhi = E2hi.z;
        as = std::fabs(s);

        if (x - R2 > R1 || std::min(ylo, yhi) - c * R2 > R1 || -R1 > c * R2 + std::max(ylo, yhi) ||
            zlo - as * R2 > L1 || as * R2 + zhi < 0)
            return 0;

        E1lo = {x, ylo * c - zlo * s, -ylo * s - zlo * c};
        E1hi = E1lo + Vec3{0, s, c} * L1;
        dir = {0, s, c};

        views[0] = {true, L2, R2, L1, R1, E1lo, E1hi, 2, 0};
        views[1] = {false, L1, R1, L2, R2, E2lo, E2hi, 0, 2};

        return Overlaps() ? (wantContact ? -1 : 1) : 0;
    }

    // Rule 1: parallel axes, a cap on a cap.
    void CapOnCap()
    {
        Vec3 buf[12];
        if (as <= tol)
        {
            const double top = L1 - zlo, bottom = zhi, limit = 0.99 * (L1 + L2);
            const bool vt = top > kEps && top<limit, vb = bottom> kEps && bottom < limit;
            if (vt || vb)
            {
                const bool useTop = vt && vb ? top <= bottom : vt;
                const double d = useTop ? top : bottom;
                const Vec3 n{0, 0, useTop ? -1.0 : 1.0};
                const Vec3& P = useTop ? E2lo : E2hi;
                const double dist = std::hypot(P.x, P.y);
                const double dx = dist > kEps ? P.x / dist : 1.0, dy = dist > kEps ? P.y / dist : 0.0;
                int np = 0;
                auto add = [&](double px, double py)
                {
                    if (np < 6) buf[np++] = {px, py, P.z};
                };
                if (dist > kEps)
                {
                    const double a = (R1 * R1 - R2 * R2 + dist * dist) * 0.5 / dist, h2 = R1 * R1 - a * a;
                    if (h2 >= 0)
                    {
                        const double h = std::sqrt(h2);
                        add(dx * a + dy * h, dy * a - dx * h);
                        add(dx * a - dy * h, dy * a + dx * h);
                    }
                }
                const double compass[4][2] = {{dx, dy}, {-dx, -dy}, {-dy, dx}, {dy, -dx}};
                for (const auto& k : compass)
                {
                    const double px = R1 * k[0], py = R1 * k[1];
                    if ((px - P.x) * (px - P.x) + (py - P.y) * (py - P.y) < R2 * R2) add(px, py);
                }
                for (const auto& k : compass)
                {
                    const double px = R2 * k[0] + P.x, py = R2 * k[1] + P.y;
                    if (px * px + py * py < R1 * R1) add(px, py);
                }
                if (np > 0) best.Set(1, buf, np, n, d);
            }
        }
    }

    // Rule 2: perpendicular axes, the other's end disc against the self side.
    void EndDiscAgainstSide()
    {
        Vec3 buf[12];
        if (c < tol)
            for (int vi : {0, 1})
            {
                const View& v = views[vi];
                const Vec3& Eplus = s > 0 ? v.hi : v.lo;
                const Vec3& Eminus = s > 0 ? v.lo : v.hi;
                const double dMinus = Eplus.y + v.Rself, dPlus = v.Rself - Eminus.y;
                const double limit = 0.99 * (2 * v.Rself + v.Lother);
                const bool vm = dMinus > kEps && dMinus<limit, vp = dPlus> kEps && dPlus < limit;
                if (!vm && !vp) continue;
                const bool minus = vm && vp ? dMinus <= dPlus : vm;
                const double d = minus ? dMinus : dPlus;
                double sign = minus ? 1.0 : -1.0;
                const Vec3& E = minus ? Eplus : Eminus;
                if (best.count > 0 && d > best.depth) continue;
                double zs[2];
                int nz = 0;
                const double r2 = v.Rother * v.Rother - E.x * E.x;
                if (r2 >= 0)
                {
                    const double q = std::sqrt(r2);
                    for (double zz : {E.z + q, E.z - q})
                        if (nz < 2 && zz >= 0 && zz <= v.Lself) zs[nz++] = zz;
                }
                for (double zz : {0.0, v.Lself})
                    if (nz < 2 && E.x * E.x + (zz - E.z) * (zz - E.z) < v.Rother * v.Rother) zs[nz++] = zz;
                if (nz == 0) continue;
                Vec3 n;
                if (!v.mirrored)
                {
                    for (int i = 0; i < nz; ++i)
                        buf[i] = {0, E.y, zs[i]};
                    n = {0, sign, 0};
                }
                else
                {
                    sign = -sign;
                    for (int i = 0; i < nz; ++i)
                        buf[i] = ToFrame1(v, {0, E.y + sign * d, zs[i]});
                    n = {0, 0, sign * s};
                }
                best.Set(2, buf, nz, n, d);
            }
    }

    // Rule 3: the other's end rim through a self cap plane.
    void EndRimThroughCapPlane()
    {
        for (int vi : {0, 1})
        {
            const View& v = views[vi];
            Vec3 rim;
            double d, sign;
            int selfCap, otherCap;
            if (v.lo.z + v.hi.z <= v.Lself)
            {
                rim = v.hi + (s >= 0 ? Vec3{0, -c, s} : Vec3{0, c, -s}) * v.Rother;
                d = rim.z;
                sign = 1;
                selfCap = 0;
                otherCap = 1;
            }
            else
            {
                rim = v.lo + (s > 0 ? Vec3{0, c, -s} : Vec3{0, -c, s}) * v.Rother;
                d = v.Lself - rim.z;
                sign = -1;
                selfCap = 1;
                otherCap = 0;
            }
            if (rim.x * rim.x + rim.y * rim.y > v.Rself * v.Rself || !(d > 0) || !best.Accepts(d)) continue;
            Vec3 p, n;
            if (!v.mirrored)
            {
                p = rim;
                n = {0, 0, sign};
            }
            else
            {
                sign = -sign;
                p = ToFrame1(v, {rim.x, rim.y, rim.z + sign * d});
                n = dir * sign;
            }
            best.Set(3, &p, 1, n, d);
            best.selfCap = v.selfCapBase + selfCap;
            best.otherCap = v.otherCapBase + otherCap;
        }
    }

    // Rule 4: side against side.
    void SideAgainstSide()
    {
        if (as >= kEps)
        {
            const double d = R1 + R2 - x, t = -ylo / s, zc = zlo + c * t;
            if (t >= 0 && t <= L2 && zc >= 0 && zc <= L1 && d > 0 && best.Accepts(d))
            {
                const Vec3 p{x - R2, 0, zc};
                best.Set(4, &p, 1, {-1, 0, 0}, d);
            }
        }
    }

    // Rule 5: a cap rim against the other's side.
    void CapRimAgainstSide()
    {
        ForEachRimPoint(
            [&](const View& v, int cap, const Vec3& Q, double proj)
            {
                if (proj < 0 || proj > v.Lother) return false;
                const Vec3 F = v.lo + dir * proj;
                Vec3 n = Q - F;
                if (!NormalizeIf(n)) return false;
                if (n.x * Q.x + n.y * Q.y > 0) n = -n;
                if ((cap == 0 && n.z < 0) || (cap == 1 && n.z > 0)) return false;
                const Vec3 E = F + n * v.Rother;
                const double d = Length(E - Q);
                if (!(d > 0) || !best.Accepts(d)) return false;
                const Vec3 p = v.mirrored ? ToFrame1(v, E - n * d) : E;
                best.Set(5, &p, 1, v.mirrored ? DirToFrame1(v, -n) : n, d);
                best.selfCap = v.selfCapBase + cap;
                return false;
            });
    }

    // Rule 6: rim against rim.
    void RimAgainstRim()
    {
        if (as > kEps && best.count < 2)
        {
            const double tolCircle = std::max(0.01 * std::min(R1, R2), kEps);
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                {
                    const Vec3& P = j == 0 ? E2lo : E2hi;
                    if (best.count > 0 && best.rule == 3)
                    {
                        int chosen = i;
                        if (i == 1 && j == 0 && ((s > 0 && ylo > 0) || (s < 0 && ylo < 0))) chosen = 2 + j;
                        if (i == 0 && j == 1 && ((s > 0 && yhi < 0) || (s < 0 && yhi > 0))) chosen = 2 + j;
                        if (best.selfCap == chosen) continue;
                    }
                    if (best.count > 0 && !(best.rule == 6 && best.selfCap == i && best.otherCap == 2 + j))
                    {
                        // No point of circle 2 comes nearer circle 1 than its centre's distance from
                        // circle 1 less its radius: a pair that cannot beat the best is not searched.
                        const double ring = std::hypot(P.x, P.y) - R1, dz = P.z - (i == 0 ? 0.0 : L1);
                        const double bound = std::sqrt(ring * ring + dz * dz) - R2;
                        if (bound > (best.count > 1 ? best.depth * 0.99 : best.depth)) continue;
                    }
                    const double oneMinus = 1 - s * s;
                    const double g = std::sqrt((P.x * oneMinus) * (P.x * oneMinus) + P.y * P.y +
                                               (c * s * P.x) * (c * s * P.x));
                    if (g < kEps) continue;
                    const double m = R2 / g, a = m * P.y, b = -m * P.x * oneMinus;
                    for (int k = 0; k < 2; ++k)
                    {
                        double sx = k == 0 ? P.x - a : P.x + a, sy = k == 0 ? P.y - b : P.y + b;
                        const double sl = std::hypot(sx, sy);
                        if (sl < kEps) continue;
                        float start[3] = {float(sx * R1 / sl), float(sy * R1 / sl), float(i == 0 ? 0.0 : L1)};
                        float n2[3], p2[3], q2f[3];
                        Put(n2, dir);
                        Put(p2, P);
                        ClosestCirclePoints(float(R1), n2, p2, float(R2), 30, float(tolCircle), start, q2f);
                        const Vec3 st(start), q2(q2f);
                        const Vec3 w = q2 - st;
                        const double dist = Length(w);
                        if (!(dist > 0)) continue;
                        if (best.count > 0)
                        {
                            const bool same = best.rule == 6 && best.selfCap == i && best.otherCap == 2 + j;
                            const double ref = best.count > 1 ? best.depth * 0.99 : best.depth;
                            if (same ? dist < ref : dist > ref) continue;
                        }
                        const Vec3 r2 = q2 - P, t2 = Cross(r2, dir);
                        Vec3 n{t2.z * st.x, t2.z * st.y, -(t2.x * st.x + t2.y * st.y)};
                        if (!NormalizeIf(n)) continue;
                        if (!(Dot(n, w) > 0)) n = -n;
                        if ((i == 0 && n.z < -0.1) || (i == 1 && n.z > 0.1)) continue;
                        if (n.x * st.x + n.y * st.y > 0.1 * R1) continue;
                        const double nd = Dot(n, dir);
                        if ((j == 0 && nd > 0.1) || (j == 1 && nd < -0.1)) continue;
                        if (Dot(n, r2) < -0.1 * R2) continue;
                        best.Set(6, &q2, 1, n, dist);
                        best.selfCap = i;
                        best.otherCap = 2 + j;
                    }
                }
        }
    }
};

} // namespace

int IntersectCylinderCylinder(const float* base1, float length1, float radius1, const float* axis1,
                              const float* base2, float length2, float radius2, const float* axis2,
                              float* points, float* depth, float* normal)
{
    CylinderPair c;
    const int overlap =
        c.Prepare(base1, length1, radius1, axis1, base2, length2, radius2, axis2, points || depth || normal);
    if (overlap >= 0) return overlap;
    c.tol = GetIntersectShapeTolerance();
    c.CapOnCap();
    c.EndDiscAgainstSide();
    c.EndRimThroughCapPlane();
    c.SideAgainstSide();
    c.CapRimAgainstSide();
    c.RimAgainstRim();
    return c.best.Write(c.O, c.X, c.Y, c.Z, points, depth, normal);
}
