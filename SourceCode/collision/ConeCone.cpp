// ConeCone.cpp - cone against cone: rejections and a fixed sequence of overlap proofs in cone 1's
// frame, then fifteen contact configurations tried in order, each replacing the held contact when
// its depth is small enough.
#include "collision/Cone.h"

#include "collision/CircleRoutines.h"
#include "collision/ConeCommon.h"

using namespace vn_col;

// Tests two cones for overlap and, when the caller asks for it, finds a contact for them. The
// entry point at the end fills one pair object: its preparation step rejects, places both shapes
// in cone 1's frame and proves overlap, and the configuration methods then read that shared frame.
// They communicate only through the held contact, so their order decides the result. The normal
// kept there runs from cone 1's feature to cone 2's, and the points lie on cone 2. A last step
// passes the held contact on with cone 1's world frame and records the configuration number per
// thread.
int& vn_col::LastConeConfiguration()
{
    // Each thread has its own value, so tests running in parallel do not overwrite one another.
    // The caller gets a reference and can write through it, as Prepare and Finish do.
    static thread_local int config = 0;
    return config;
}

namespace
{

// Cone 1's frame and cone 2 placed in it, the overlap proofs, then the contact configurations in
// their fixed order, each replacing the held contact when its depth is small enough.
struct ConeConePair
{
    // Heights and radii are magnitudes; L is the slant length, and s and c are the sine and cosine
    // of the half angle. Radius 3 and height 4 give L = 5, s = 0.6, c = 0.8.
    double H1 = 0, H2 = 0, r1 = 0, r2 = 0, L1 = 0, L2 = 0, s1 = 0, c1 = 0, s2 = 0, c2 = 0, tolC = 0;
    // Cone 1's apex and axis in world coordinates; with X and Y they form the frame that Finish
    // needs to take a contact back to the world.
    Vec3 T1w, d1, X, Y;
    // Cone 2 in cone 1's frame (apex at the origin, Z towards the base): base centre B2, axis D2 from
    // base to apex, apex T2; cone 1 in cone 2's frame: (bx, py, pz) its apex, B1c its base centre.
    double bx = 0, by = 0, bz = 0, ey = 0, ez = 0, ty = 0, tz = 0, rhoB = 0, rhoT = 0, py = 0, pz = 0;
    // D2 satisfies T2 = B2 - D2 * H2, so distances along it are counted from cone 2's apex. B1c is
    // the one vector here given in cone 2's frame.
    Vec3 B2, D2, T2, B1c;
    // The lowest point of cone 2's base circle (yl, zl) and the side it lies on.
    double sg = 0, yl = 0, zl = 0;
    // The common tangent plane of the two sides.
    bool tangent = false;
    // Set only when `tangent` is true. N is the unit normal pointing out of cone 1 and into cone
    // 2; G1 and G2 are the unit generators in which the plane touches each side, each starting at
    // its own apex.
    Vec3 N, G1, G2;
    // Results of the two circle searches, run by detection or later when a configuration needs them.
    int status7 = 0, status8 = 0;
    // The overlap proofs stop at the first success, so a search may not have run when its
    // configuration is reached. These flags tell the configuration whether to run it or reuse the
    // result.
    bool ran7 = false, ran8 = false;
    // E7 is in cone 1's frame but F8 is in cone 2's, so F8 must go through FromCone2 before it is
    // combined with anything else.
    Vec3 E7, F8;
    double tol = 0;
    Held held;
    static constexpr Vec3 down{0, 0, -1};

    // Cone 2's frame has its origin at T2 and the axes -X, (0, -ez, ey) and D2. In this choice the
    // other cone's axis reads (0, ey, ez) from either frame, so the same formulas serve both
    // directions.
    Vec3 FromCone2(const Vec3& p) const { return T2 + Vec3{-p.x, -ez * p.y + ey * p.z, ey * p.y + ez * p.z}; }
    bool InCone1(const Vec3& p) const
    {
        // The cone's radius grows linearly from the apex: with r1 = 3 and H1 = 6 it is 1 at z = 2.
        // The strict comparison leaves out points on the side and the apex itself, where the
        // radius is 0.
        const double rr = p.z * r1 / H1;
        return 0 <= p.z && p.z <= H1 && p.x * p.x + p.y * p.y < rr * rr;
    }
    bool InCone2(const Vec3& p) const
    {
        const Vec3 w = p - T2;
        // t is the distance from the apex along the axis, so LengthSq(w) - t * t is the squared
        // distance from the axis. p is expected in cone 1's frame.
        const double t = Dot(w, D2);
        const double rr = t * r2 / H2;
        return 0 <= t && t <= H2 && LengthSq(w) - t * t < rr * rr;
    }
    // The deepest point of the base circle about `centre` of radius `radius` in the other cone
    // (radius `otherRadius`, height `otherHeight`): its search status and point.
    void RunCircleSearch(const Vec3& centre, double radius, double otherRadius, double otherHeight,
                         int& status, Vec3& found, bool& ran, bool wantDepth, double* dep)
    {
        // The circle's plane normal is turned so that its Z part is not negative. Both components
        // change sign together, which leaves the plane the same: (0, 0.6, -0.8) becomes (0, -0.6,
        // 0.8).
        const float n[3] = {0, float(ez < 0 ? -ey : ey), float(ez < 0 ? -ez : ez)};
        float c[3], out[3], d = 0;
        Store(c, centre);
        status = FindDeepestCirclePoint(n, c, float(radius), 1, float(otherRadius), float(otherHeight), -1,
                                        0.3926991f, 0.01f, 30, out, wantDepth ? &d : nullptr);
        // The point is stored whatever the status is, so users must check that the status is
        // positive before relying on it. Without wantDepth the reported depth stays 0.
        found = Vec3(out);
        ran = true;
        if (dep) *dep = d;
    }
    // Cone 2's base circle searched in cone 1, in cone 1's frame.
    void Run7(bool wantDepth, double* dep)
    {
        RunCircleSearch(B2, r2, r1, H1, status7, E7, ran7, wantDepth, dep);
    }
    // The same search with the roles swapped: cone 1's base circle in cone 2, so the centre passed
    // in and the point found are in cone 2's frame.
    void Run8(bool wantDepth, double* dep)
    {
        RunCircleSearch(B1c, r1, r2, H2, status8, F8, ran8, wantDepth, dep);
    }

    // The rejections and overlap proofs: 0 apart, 1 overlapping (no contact wanted), -1 overlapping
    // with the contact search to follow.
    int Prepare(const float* base1, float height1, float radius1, const float* axis1, const float* base2,
                float height2, float radius2, const float* axis2, bool wantContact)
    {
        if (AnyNull(base1, axis1, base2, axis2)) return 0;
        // The sign of a height only says on which side of the base the apex lies. It is used below
        // through the signed arguments, while all sizes work with magnitudes.
        H1 = std::fabs(height1), H2 = std::fabs(height2);
        r1 = std::fabs(radius1), r2 = std::fabs(radius2);
        // Flat or needle-thin cones count as apart; the divisions by height and slant length
        // further on rely on this.
        if (H1 < kEps || r1 < kEps || H2 < kEps || r2 < kEps) return 0;
        const Vec3 b1w(base1), b2w(base2);
        {
            // A cone fits in a sphere about its base centre with radius max(H, r). Two cones of
            // height 4 and radius 3 are therefore apart once their base centres are more than 8
            // apart; comparing squares saves a root.
            const double reach = std::max(H1, r1) + std::max(H2, r2);
            if (reach * reach < LengthSq(b2w - b1w)) return 0;
        }
        Vec3 a1(axis1), a2(axis2);
        if (!UnitAxis(a1) || !UnitAxis(a2)) return 0;
        T1w = b1w + a1 * height1;
        const Vec3 T2w = b2w + a2 * height2;
        // Bounding intervals on the world axes; the strict comparison lets touching intervals go
        // on to the finer tests.
        for (int k = 0; k < 3; ++k)
            if (ConeHi(b1w, T1w, r1, k) < ConeLo(b2w, T2w, r2, k) ||
                ConeHi(b2w, T2w, r2, k) < ConeLo(b1w, T1w, r1, k))
                return 0;

        L1 = std::sqrt(H1 * H1 + r1 * r1), L2 = std::sqrt(H2 * H2 + r2 * r2);
        s1 = r1 / L1, c1 = H1 / L1, s2 = r2 / L2, c2 = H2 / L2;
        tolC = std::max(0.01 * std::min(r1, r2), kEps);

        // Cone 1's frame: apex at the origin, Z towards its base.
        d1 = height1 < 0 ? a1 : -a1;
        // Points from the apex towards the base for either sign of height2, as d1 does for cone 1.
        // With a positive height the apex is at b2w + a2 * height2, so the way back is -a2.
        const Vec3 d2w = height2 < 0 ? a2 : -a2;
        const Vec3 v = b2w - T1w;
        // With X across both axes, D2 has no X part, and v's X part bx is not negative beyond the
        // tolerance. Later tests use both facts.
        ConeWorkingFrame(d1, a2, v, X, Y);
        bx = Dot(X, v), by = Dot(Y, v), bz = Dot(d1, v);
        ey = Dot(Y, d2w), ez = Dot(d1, d2w);
        B2 = {bx, by, bz};
        D2 = {0, ey, ez};
        ty = by - H2 * ey, tz = bz - H2 * ez;
        T2 = {bx, ty, tz};
        rhoB = std::hypot(bx, by), rhoT = std::hypot(bx, ty);

        // One side is enough, because cone 2 lies towards +X. Both axes are perpendicular to X, so
        // each cone reaches its full radius there.
        if (r1 < bx - r2) return 0;
        // A disc with normal (0, ey, ez) extends |ez| * r2 in Y and |ey| * r2 in Z from its
        // centre. The apex is added because it can reach beyond the disc.
        if (std::max(by + std::fabs(ez) * r2, ty) < -r1 || std::min(ty, by - std::fabs(ez) * r2) > r1)
            return 0;
        if (std::max(bz + std::fabs(ey) * r2, tz) < 0 || std::min(tz, bz - std::fabs(ey) * r2) > H1) return 0;

        // Cone 1 seen from cone 2's frame (origin T2, axes -X, (0, -ez, ey), D2).
        py = ty * ez - tz * ey, pz = -(ty * ey + tz * ez);
        // Cone 1's axis direction is (0, ey, ez) in cone 2's frame, so its base centre is H1 along
        // that from its apex.
        B1c = {bx, py + ey * H1, pz + ez * H1};

        // The common tangent plane of the two sides.
        if (c1 >= kEps && std::fabs(c2 * ey) >= kEps)
        {
            // k follows from asking that N has the Z part -s1 and N · D2 = s2. For s1 = s2 = 0.6,
            // c2 = 0.8, ey = 1 and ez = 0, k = -0.75 and N is about (0.53, 0.6, -0.6). With k
            // outside -1..1 no such plane exists.
            const double k = (-s1 - s2 * ez) / (c2 * ey);
            if (k >= -1 && k <= 1)
            {
                // The non-negative root gives N an X part towards cone 2; the mirrored plane on
                // the -X side is not used.
                const double q = std::sqrt(1 - k * k);
                tangent = true;
                N = {c2 * q, s2 * ey - k * c2 * ez, -s1};
                G1 = {N.x * s1 / c1, N.y * s1 / c1, c1};
                G2 = {-s2 * q, s2 * ez * k + c2 * ey, c2 * ez - s2 * ey * k};
            }
        }

        // The proofs run from cheap to costly and each is skipped once one has succeeded. First
        // come single points: base centre, apex and the rim end of the tangent generator, of cone
        // 2 in cone 1 and then the reverse.
        bool overlap = InCone1(B2) || InCone1(T2) || (tangent && InCone1(T2 + G2 * L2));
        if (!overlap) overlap = InCone2({0, 0, 0}) || InCone2({0, 0, H1}) || (tangent && InCone2(G1 * L1));
        if (!overlap)
        {
            double roots[2];
            // Cone 2's axis against cone 1's side. The root is a distance from T2, so it must lie
            // in 0..H2; the check on z drops crossings with the mirror half of the double cone,
            // which the quadratic also finds.
            const int n = ConeSurfaceRoots(bx, ty, tz, ey, ez, c1, s1, roots);
            for (int i = 0; i < n && !overlap; ++i)
            {
                const double z = tz + roots[i] * ez;
                overlap = roots[i] >= 0 && roots[i] <= H2 && 0 < z && z < H1;
            }
        }
        if (!overlap)
        {
            double roots[2];
            // Cone 1's axis against cone 2's side, worked in cone 2's frame, with the root counted
            // from cone 1's apex.
            const int n = ConeSurfaceRoots(bx, py, pz, ey, ez, c2, s2, roots);
            for (int i = 0; i < n && !overlap; ++i)
            {
                const double z = pz + roots[i] * ez;
                overlap = roots[i] >= 0 && roots[i] <= H1 && 0 < z && z < H2;
            }
        }
        if (!overlap && std::fabs(ey) >= kEps)
        {
            // The two base discs against each other: cone 1's base plane cuts cone 2's disc in a
            // chord parallel to X. e is the Y change per unit when climbing the disc from its
            // lowest point.
            const double e = ey > 0 ? -ez : ez;
            const double low = bz - std::fabs(ey) * r2;
            if (!(H1 < low || low + 2 * r2 * std::fabs(ey) < H1))
            {
                // u is measured up the disc from its lowest point to the plane, so the half chord
                // squared is r2² - (u - r2)². With r2 = 5 and u = 2 that is 25 - 9 = 16, a half
                // chord of 4.
                const double u = (H1 - low) / std::fabs(ey);
                const double yc = by - r2 * e + e * u;
                const double q = r2 * r2 - (u - r2) * (u - r2);
                if (std::fabs(yc) <= r1 && q >= 0)
                {
                    const double w2 = std::sqrt(q), w1 = std::sqrt(r1 * r1 - yc * yc);
                    // Both discs are now intervals on the same line, about 0 and about bx, and
                    // they meet unless one ends before the other begins.
                    overlap = !(w1 < bx - w2 || bx + w2 < -w1);
                }
            }
        }
        if (!overlap && tangent)
        {
            const double g = std::hypot(G2.x, G2.y);
            if (g >= kEps)
            {
                // ConeSurfaceRoots expects a direction without an X part, so G2 is turned about Z
                // until its horizontal part lies along +Y. Cone 1 is round about Z and stays
                // unchanged.
                const double cs = G2.y / g, sn = G2.x / g;
                const double rx = cs * bx - sn * ty, ry = sn * bx + cs * ty;
                double roots[2];
                const int n = ConeSurfaceRoots(rx, ry, tz, g, G2.z, c1, s1, roots);
                for (int i = 0; i < n && !overlap; ++i)
                {
                    const double z = tz + roots[i] * G2.z;
                    overlap = roots[i] >= 0 && roots[i] <= L2 && 0 < z && z < H1;
                }
            }
        }
        if (!overlap)
        {
            double d = 0;
            // The iterative searches come last, for pairs that no closed formula has settled.
            // Their points are kept for configurations 9 and 10.
            Run7(true, &d);
            overlap = status7 > 0 && 0 < E7.z && E7.z < H1 && d > 0;
        }
        if (!overlap)
        {
            double d = 0;
            Run8(true, &d);
            overlap = status8 > 0 && 0 < F8.z && F8.z < H2 && d > 0;
        }
        if (!overlap) return 0;
        // Cleared once overlap is proven, so an overlap-only query reports 0; Finish stores the
        // number when a contact is sought.
        LastConeConfiguration() = 0;
        // Lowest means the smallest z, nearest cone 1's apex plane. With ey = 0.6, ez = 0.8, r2 =
        // 5, by = 0 and bz = 10, the point is yl = 4, zl = 7.
        sg = (ey > 0 && ez > 0) || (ey < 0 && ez < 0) ? 1 : -1;
        yl = by + sg * std::fabs(ez) * r2, zl = bz - std::fabs(ey) * r2;
        return wantContact ? -1 : 1;
    }

    int Finish(float* points, float* depth, float* normal) const
    {
        LastConeConfiguration() = held.config;
        return held.Write(T1w, X, Y, d1, points, depth, normal);
    }

    // 1. Bases face to face.
    bool FacingBases()
    {
        if (ez <= 0 && std::fabs(ey) <= tol)
        {
            const double dep = H1 - bz;
            // False makes the caller report no overlap at all, unlike a false from configurations
            // 2 and 3, which only ends the search.
            if (dep <= 0 || r1 + r2 < rhoB) return false;
            Points6 pts;
            FacingDiscPoints(r1, {bx, by}, r2, bz, pts);
            if (pts.n > 0 && (held.count == 0 || dep <= held.depth)) held.Set(1, dep, down, pts.p, pts.n);
        }
        return true;
    }

    // 2. Cone 2's side flat on cone 1's base.
    bool SideOnBase()
    {
        // Z part of cone 2's lowest generator. Near 0, that generator is parallel to cone 1's base
        // and all its points have about the depth of the apex.
        const double cz = c2 * ez - s2 * std::fabs(ey);
        if (std::fabs(cz) <= tol)
        {
            const double dep = H1 - tz;
            if (!(dep > 0)) return false;
            if (held.count == 0 || dep <= held.depth)
            {
                // The Y coordinate of the generator's rim end: it runs from T2 to the side D2
                // leans to, at constant x = bx.
                const double ye = ey <= 0 ? ty - L2 : ty + L2;
                Points6 pts;
                if (r1 * r1 - bx * bx >= 0)
                {
                    // The generator's line meets the rim at y = ±w; r1 = 5 and bx = 3 give w = 4.
                    // Crossings within the generator, together with its ends inside the disc,
                    // bound the part over the base.
                    const double w = std::sqrt(r1 * r1 - bx * bx);
                    const double ylo = std::min(ty, ye), yhi = std::max(ty, ye);
                    for (double y : {w, -w})
                        if (ylo <= y && y <= yhi) pts.Add({bx, y, tz});
                }
                if (rhoT < r1) pts.Add(T2);
                if (ye * ye + bx * bx < r1 * r1) pts.Add({bx, ye, tz});
                if (pts.n > 0) held.Set(2, dep, down, pts.p, pts.n);
            }
        }
        return true;
    }

    // 3. Cone 1's side flat on cone 2's base.
    bool OtherSideOnBase()
    {
        // Picks the generator of cone 1 in the plane x = 0 that leans against D2. Its dot product
        // with D2 is near 0 when it is parallel to cone 2's base.
        const double gy = ey >= 0 ? -s1 : s1;
        if (std::fabs(c1 * ez + gy * ey) <= tol)
        {
            const double p = bz * c1 + by * gy;
            // The part of B2 perpendicular to the generator: its length is the depth and its
            // direction the normal. A negative oz puts the base centre outside that side, which
            // ends the search.
            const double oy = by - gy * p, oz = bz - c1 * p;
            if (oz < 0) return false;
            const double dist = std::hypot(oy, oz);
            if (dist > 0 && (held.count == 0 || dist <= held.depth) && r2 * r2 - bx * bx >= 0)
            {
                Points6 pts;
                // Half the chord that the plane x = 0 cuts from cone 2's base. The chord ends are
                // kept if they project onto the generator, and the generator's ends if their feet
                // fall inside the disc.
                const double w = std::sqrt(r2 * r2 - bx * bx);
                for (double sgn : {1.0, -1.0})
                {
                    const Vec3 q{0, by + sgn * w * gy, bz + sgn * w * c1};
                    const double along = q.y * gy + q.z * c1;
                    if (0 <= along && along <= L1) pts.Add(q);
                }
                const Vec3 apexFoot = D2 * (by * ey + bz * ez);
                if (Length(apexFoot - B2) < r2) pts.Add(apexFoot);
                const Vec3 rim{0, ey >= 0 ? -r1 : r1, H1};
                const Vec3 rimFoot = rim + D2 * Dot(B2 - rim, D2);
                if (Length(rimFoot - B2) < r2) pts.Add(rimFoot);
                if (pts.n > 0) held.Set(3, dist, {0, oy / dist, oz / dist}, pts.p, pts.n);
            }
        }
        return true;
    }

    // 4. Cone 2's apex through cone 1's base.
    void ApexThroughBase()
    {
        // s2 <= ez means that no generator of cone 2 descends from its apex, so the apex is its
        // lowest point. With s2 = 0.5 the axes may differ by up to 60 degrees.
        if (s2 <= ez && rhoT <= r1)
        {
            const double dep = H1 - tz;
            if (dep > 0 && held.AcceptsSingle(dep)) held.SetOne(4, dep, down, T2);
        }
    }

    // 5. Cone 1's apex through cone 2's base.
    void OtherApexThroughBase()
    {
        // The same condition seen along D2: cone 1's apex is then its furthest point into cone 2's
        // base, and P is the apex's foot on that base plane.
        if (s1 <= ez)
        {
            const double dep = by * ey + bz * ez;
            const Vec3 P = D2 * dep;
            if (dep > 0 && Length(P - B2) <= r2 && held.AcceptsSingle(dep)) held.SetOne(5, dep, D2, P);
        }
    }

    // 6. Cone 2's apex against cone 1's side.
    void ApexAgainstSide()
    {
        if (rhoT >= kEps)
        {
            // The two generators in the plane through cone 1's axis and T2, the one on T2's own
            // side first. On the axis this plane is undefined, hence the check above.
            const Vec3 g0{bx * s1 / rhoT, ty * s1 / rhoT, c1};
            for (const Vec3& g : {g0, Vec3{-g0.x, -g0.y, c1}})
            {
                const double t = Dot(T2, g);
                if (t < 0 || t > L1) continue;
                const Vec3 o = T2 - g * t;
                const double dist = Length(o);
                // A negative Z part means that T2 lies outside this side; a zero distance gives no
                // normal.
                if (o.z < 0 || !(dist > 0)) continue;
                const Vec3 n = o / dist;
                // Only directions in which the apex is cone 2's furthest point are allowed;
                // flatter ones belong to its side or rim. The break keeps the opposite generator
                // from replacing an accepted contact.
                if (Dot(n, D2) <= -s2 && held.AcceptsSingle(dist))
                {
                    held.SetOne(6, dist, n, T2);
                    break;
                }
            }
        }
    }

    // 7. Cone 1's apex against cone 2's side.
    void OtherApexAgainstSide()
    {
        {
            // The foot of cone 1's apex on cone 2's axis. The side points at that height, towards
            // and away from the apex, give the two generators to try.
            const Vec3 P = T2 + D2 * pz;
            const double lp = Length(P);
            if (lp >= kEps)
            {
                const double rp = pz * r2 / H2;
                const Vec3 u = -P / lp;
                for (const Vec3& Q : {P + u * rp, P - u * rp})
                {
                    Vec3 g = Q - T2;
                    if (!NormalizeIf(g)) continue;
                    // When the foot lies behind T2, rp is negative and Q is on the mirror half of
                    // the cone; turning g round gives a real generator.
                    if (Dot(g, D2) < 0) g = -g;
                    const double s = -Dot(T2, g);
                    if (s < 0 || s > L2) continue;
                    const Vec3 F = T2 + g * s;
                    const double dist = Length(F);
                    if (!(dist > 0)) continue;
                    const Vec3 n = F / dist;
                    // The first condition keeps directions in which cone 1's apex is the furthest
                    // point, the second keeps the normal from pointing towards cone 2's base.
                    if (n.z >= s1 && Dot(n, D2) <= 0 && held.AcceptsSingle(dist))
                    {
                        held.SetOne(7, dist, n, F);
                        break;
                    }
                }
            }
        }
    }

    // 8. The two sides along the common tangent.
    void TangentSides()
    {
        Vec3 P;
        double dist;
        // The order of the conditions matters: N, G1 and G2 hold values only with `tangent`, and P
        // and dist only after TangentContact succeeds.
        if (tangent && TangentContact(N, G1, L1, T2, G2, L2, P, dist) && held.AcceptsSingle(dist))
            held.SetOne(8, dist, -N, P);
    }

    // 9. Cone 2's deepest base-circle point against cone 1's side.
    void CirclePointAgainstSide()
    {
        if (!ran7) Run7(false, nullptr);
        if (status7 > 0)
        {
            const Vec3 E = E7;
            ForNearestSideGenerators(E, s1, c1, L1,
                                     [&](const Vec3& g, double t, const Vec3& n, double dist)
                                     {
                                         // The normal must suit a rim point: not steep enough for
                                         // the apex, and pointing away from B2 within 1% of r2.
                                         // The last product requires it to point inwards from cone
                                         // 1's side. Both generators are tried, so the second can
                                         // replace the first.
                                         if (Dot(n, D2) >= -s2 && Dot(E - B2, n) >= -0.01 * r2 &&
                                             t * (n.x * g.x + n.y * g.y) <= 0 && held.AcceptsSingle(dist))
                                             held.SetOne(9, dist, n, E);
                                     });
        }
    }

    // 10. Cone 1's deepest base-circle point against cone 2's side.
    void OtherCirclePointAgainstSide()
    {
        if (!ran8) Run8(false, nullptr);
        if (status8 > 0)
        {
            // Brought into cone 1's frame, since the normal tests and the held contact use that
            // frame.
            const Vec3 F = FromCone2(F8);
            const Vec3 w = F - T2;
            const double a = Dot(w, D2);
            const Vec3 P = T2 + D2 * a;
            const double rp = a * r2 / H2;
            Vec3 u = F - P;
            // A point on cone 2's axis has no nearest side, so it gives no contact here.
            if (NormalizeIf(u))
                for (const Vec3& Q : {P + u * rp, P - u * rp})
                {
                    Vec3 g = Q - T2;
                    if (!NormalizeIf(g)) continue;
                    if (Dot(g, D2) < 0) g = -g;
                    const double s = Dot(w, g);
                    if (s < 0 || s > L2) continue;
                    const Vec3 G = T2 + g * s;
                    const Vec3 e = G - F;
                    const double dist = Length(e);
                    if (!(dist > 0)) continue;
                    const Vec3 n = e / dist;
                    // The counterpart of configuration 9's conditions: the normal suits cone 1's
                    // rim rather than its apex, leads inwards at F within 1% of r1, and does not
                    // point towards cone 2's base.
                    if (n.z <= s1 && n.x * F.x + n.y * F.y <= 0.01 * r1 && Dot(n, D2) <= 0 &&
                        held.AcceptsSingle(dist))
                    {
                        held.SetOne(10, dist, n, G);
                        break;
                    }
                }
        }
    }

    // 11. The lowest point of cone 2's base circle through cone 1's base.
    void LowestPointThroughBase()
    {
        // The counterpart of configuration 4: when the axes differ too much for the apex to be
        // lowest, the rim point is, provided it lies over cone 1's base disc.
        if (ez <= s2 && yl * yl + bx * bx <= r1 * r1)
        {
            const double dep = H1 - zl;
            if (dep > 0 && held.AcceptsSingle(dep)) held.SetOne(11, dep, down, {bx, yl, zl});
        }
    }

    // 12. Cone 1's rim point through cone 2's base.
    void RimPointThroughOtherBase()
    {
        if (ez <= s1)
        {
            // The point of cone 1's rim furthest against D2, so the one deepest behind cone 2's
            // base plane.
            const Vec3 R{0, ey < 0 ? r1 : -r1, H1};
            const double dep = Dot(B2 - R, D2);
            const Vec3 P = R + D2 * dep;
            if (dep > 0 && Length(P - B2) <= r2 && held.AcceptsSingle(dep)) held.SetOne(12, dep, D2, P);
        }
    }

    // 13. Rim against rim.
    void RimAgainstRim()
    {
        // A contact with several points is left alone, and parallel bases are not handled as
        // crossing rims.
        if (std::fabs(ey) >= kEps && held.count <= 1)
        {
            // The horizontal direction across the line from cone 1's axis to B2, projected into
            // cone 2's base plane. Going r2 both ways along it gives two starts, one near each
            // place where the rims may cross.
            const Vec3 u{by, -bx * (1 - ey * ey), bx * ey * ez};
            const double lu = Length(u);
            if (lu >= kEps)
            {
                const double k = r2 / lu;
                for (double sgn : {-1.0, 1.0})
                {
                    Vec2 start{bx + sgn * k * u.x, by + sgn * k * u.y};
                    const double ls = Len2(start);
                    if (ls < kEps) continue;
                    // The start is moved onto cone 1's rim; one on the axis has no direction and
                    // was skipped above.
                    start = start * (r1 / ls);
                    float p1[3] = {float(start.x), float(start.y), float(H1)}, p2[3];
                    const float nn[3] = {0, float(ey), float(ez)};
                    float cc[3];
                    Store(cc, B2);
                    ClosestCirclePoints(float(r1), nn, cc, float(r2), 30, float(tolC), p1, p2);
                    const Vec3 q1(p1), q2(p2);
                    const Vec3 e = q2 - q1;
                    const double dist = Length(e);
                    if (!(dist > 0)) continue;
                    // Once the first start has given a contact, the second replaces it only if it
                    // is at least as deep: after 0.2, a depth of 0.3 is taken and 0.1 is not.
                    // Against other configurations the usual threshold applies.
                    const bool considered = held.count == 0 || (held.config == 13 ? dist >= held.depth
                                                                                  : dist <= held.Threshold());
                    if (!considered) continue;
                    const Vec3 w = q2 - B2;
                    // Perpendicular to the tangents of both rims, then turned to run from cone 1's
                    // rim point to cone 2's. Parallel tangents give no normal and are skipped.
                    Vec3 n = Cross(Vec3{-q1.y, q1.x, 0}, Cross(w, D2));
                    if (!NormalizeIf(n)) continue;
                    if (Dot(n, e) <= 0) n = -n;
                    if (n.z <= s1 && n.x * q1.x + n.y * q1.y <= 0.01 * r1 && Dot(n, D2) >= -s2 &&
                        Dot(n, w) >= -0.01 * r2)
                        held.SetOne(13, dist, n, q2);
                }
            }
        }
    }

    // Where a generator from (oy, oz) along g crosses the edge of a base of radius r at x = bx,
    // within `reach` along g, with the depth `top` - z of the crossing: false where it does not
    // cross, or the held contact keeps its place.
    bool GeneratorCrossesEdge(Vec2 g, double oy, double oz, double r, double reach, double top, double& yc,
                              double& zc, double& dep)
    {
        const double lg = Len2(g);
        if (!(lg >= kEps)) return false;
        g = g * (1 / lg);
        // g.x is the Y part and g.y the Z part. The first condition protects the division by g.x
        // below; over a held contact, only a fairly flat generator is tried, and never over a rim
        // contact.
        if (!(std::fabs(g.x) >= kEps && (held.count == 0 || (std::fabs(g.y) < 0.5 && held.config != 13))))
            return false;
        // Callers must make sure that bx does not exceed r. Of the two edge crossings, the sign
        // picks the one where the line is lower and so deeper: a line rising with Y takes -yc.
        yc = std::sqrt(r * r - bx * bx);
        if ((g.x > 0 && g.y > 0) || (g.x < 0 && g.y < 0)) yc = -yc;
        const double s = (yc - oy) / g.x;
        if (!(s >= 0 && s <= reach)) return false;
        zc = oz + g.y * s;
        dep = top - zc;
        return dep > 0 && held.AcceptsSingle(dep);
    }

    // 14. Cone 2's lowest generator across the edge of cone 1's base.
    void GeneratorAcrossBaseEdge()
    {
        if (!(bx <= r1 && (s2 <= 0.5 || ez >= 0))) return;
        double yc = 0, zc = 0, dep = 0;
        if (GeneratorCrossesEdge({yl - ty, zl - tz}, ty, tz, r1, L2, H1, yc, zc, dep))
            held.SetOne(14, dep, down, {bx, yc, zc});
    }

    // 15. Cone 1's lowest generator across the edge of cone 2's base, in cone 2's frame.
    void OtherGeneratorAcrossBaseEdge()
    {
        if (!(bx <= r2 && (s1 <= 0.5 || ez >= 0))) return;
        // sg serves here too, because the other axis has the same components ey and ez in cone 2's
        // frame.
        const double yl1 = B1c.y + sg * std::fabs(ez) * r1, zl1 = B1c.z - std::fabs(ey) * r1;
        double yc = 0, zc = 0, dep = 0;
        // The point is given on cone 2's base plane, at height H2 above T2, rather than at the
        // crossing's own height zc. Its X is 0 because bx in cone 2's frame is cone 1's axis
        // plane.
        if (GeneratorCrossesEdge({yl1 - py, zl1 - pz}, py, pz, r2, L1, H2, yc, zc, dep))
            held.SetOne(15, dep, D2, {0, ty + H2 * ey - yc * ez, tz + H2 * ez + yc * ey});
    }
};

} // namespace

int IntersectConeCone(const float* base1, float height1, float radius1, const float* axis1,
                      const float* base2, float height2, float radius2, const float* axis2, float* points,
                      float* depth, float* normal)
{
    ConeConePair c;
    // One non-null output pointer is enough to ask for a contact; with none, the answer is just 0
    // or 1.
    const int overlap =
        c.Prepare(base1, height1, radius1, axis1, base2, height2, radius2, axis2, points || depth || normal);
    if (overlap >= 0) return overlap;
    c.tol = GetIntersectShapeTolerance();
    if (!c.FacingBases()) return 0;
    // Checked only when the axes do not point against each other. A false from either method skips
    // all later configurations and hands over whatever is held.
    if (c.ez >= 0 && (!c.SideOnBase() || !c.OtherSideOnBase())) return c.Finish(points, depth, normal);
    // From here each candidate is measured against the contact held so far, so moving a call can
    // change the contact. The rim test and the generator tests also look at the count or number
    // left by earlier ones.
    c.ApexThroughBase();
    c.OtherApexThroughBase();
    c.ApexAgainstSide();
    c.OtherApexAgainstSide();
    c.TangentSides();
    c.CirclePointAgainstSide();
    c.OtherCirclePointAgainstSide();
    c.LowestPointThroughBase();
    c.RimPointThroughOtherBase();
    c.RimAgainstRim();
    c.GeneratorAcrossBaseEdge();
    c.OtherGeneratorAcrossBaseEdge();
    return c.Finish(points, depth, normal);
}
