// ConeCylinder.cpp - cone against cylinder: rejections and overlap proofs in the cone's frame, then
// twelve contact configurations tried in order, each replacing the held contact when its depth is
// small enough.
#include "collision/Cone.h"

#include "collision/CircleRoutines.h"
#include "collision/ConeCommon.h"

using namespace vn_col;

namespace
{

// The cone's frame with the cylinder placed in it, the overlap proofs, then the contact
// configurations in their fixed order, each replacing the held contact when its depth is small
// enough.
struct ConeCylinderPair
{
    // Sizes are held as absolute values. s and c are the sine and cosine of the cone's half-angle:
    // r = 3 and H = 4 give L = 5, s = 0.6 and c = 0.8.
    double H = 0, r = 0, R = 0, L = 0, s = 0, c = 0, tolC = 0;
    // apexW is in world space; d is the unit direction from apex to base. Local projects onto X, Y
    // and d, and Finish hands the same axes over with the held contact.
    Vec3 apexW, d, X, Y;
    // The cylinder in the cone's frame (apex at the origin, Z towards the base): unit axis a from
    // end E[0] to E[1], both at x = bx; rho: the ends' distances from the cone's axis.
    Vec3 a, E[2];
    double len = 0, bx = 0, cy = 0, cz = 0, rho[2] = {0, 0};
    // The common tangent of the two sides.
    bool tangent = false;
    // N is the unit normal of the cone's side that points inward and is perpendicular to a; G is
    // the unit generator it belongs to; P0 is the point of E[0]'s circle furthest along N. Read
    // them only when tangent is true.
    Vec3 N, G, P0;
    // The end discs across the cone's base plane; always recorded, later configurations use them.
    bool chordFlag[2] = {false, false};
    Vec2 chord[2];
    // The searches on the circles; run by detection, or later when a configuration needs them.
    int status8 = 0, status9[2] = {0, 0};
    // Set by Run8 and Run9, so that the contact stage reuses a search detection has already made.
    bool ran8 = false, ran9[2] = {false, false};
    Vec3 Q8, D9[2];
    // The ends whose rim-against-rim search found no pair of points (the chord configuration takes them).
    bool rimFailed[2] = {false, false};
    // Assigned by the caller after Prepare returns -1; Prepare does not read it.
    double tol = 0;
    Held held;
    static constexpr Vec3 down{0, 0, -1};

    Vec3 Local(const Vec3& p) const
    {
        const Vec3 w = p - apexW;
        return Vec3{Dot(w, X), Dot(w, Y), Dot(w, d)};
    }
    // The side test is strict and the caps are closed, so the apex itself, where rr is 0, does not
    // count as inside.
    bool InCone(const Vec3& p) const
    {
        const double rr = p.z * r / H;
        return 0 <= p.z && p.z <= H && p.x * p.x + p.y * p.y < rr * rr;
    }
    bool InCylinder(const Vec3& p) const
    {
        const Vec3 w = p - E[0];
        const double t = Dot(w, a);
        // The squared distance from the axis, by Pythagoras: the squared distance from E[0] less
        // the squared part along a.
        return 0 <= t && t <= len && LengthSq(w) - t * t < R * R;
    }
    // Follows the cylinder's direction from the given point for a distance of len. a.x is 0, so cy
    // and cz are enough to describe it. The test on z drops crossings behind the apex or beyond
    // the base.
    bool AxisCrossesSurface(const Vec3& from) const
    {
        double roots[2];
        const int n = ConeSurfaceRoots(from.x, from.y, from.z, cy, cz, c, s, roots);
        for (int i = 0; i < n; ++i)
        {
            const double z = from.z + roots[i] * cz;
            if (roots[i] >= 0 && roots[i] <= len && 0 < z && z < H) return true;
        }
        return false;
    }
    void Run8()
    {
        const float n[3] = {0, 0, 1}, cc[3] = {0, 0, float(H)}, ua[3] = {1, 0, 0}, wa[3] = {0, 1, 0};
        float p[3], dir[3], out[3];
        Store(p, E[0]);
        Store(dir, a);
        status8 = ClosestCirclePointToLine(n, cc, float(r), p, dir, ua, wa, float(bx), 0, 20, 0.01f, out);
        // Q8 is written only on a positive status, so readers must test status8 first.
        if (status8 > 0) Q8 = Vec3(out);
        ran8 = true;
    }
    // Passing null for dep skips the depth. Unlike Q8, D9 is copied whatever the status, so it
    // means something only when status9 is positive.
    void Run9(int i, double* dep)
    {
        float n[3], cc[3], out[3], dd = 0;
        Store(n, a);
        Store(cc, E[i]);
        status9[i] = FindDeepestCirclePoint(n, cc, float(R), 1, float(r), float(H), -1, 0.7853982f, 0.01f, 30,
                                            out, dep ? &dd : nullptr);
        D9[i] = Vec3(out);
        ran9[i] = true;
        if (dep) *dep = dd;
    }
    // Offers a one-point contact whose normal points from the cylinder into the cone. end names
    // the cylinder end involved, or -1 for none; RimAgainstRim reads it later to leave that end
    // alone.
    bool Single(int cfg, double dep, const Vec3& n, const Vec3& p, int end)
    {
        if (!held.AcceptsSingle(dep)) return false;
        held.SetOne(cfg, dep, n, p);
        held.end = end;
        return true;
    }

    // The rejections and overlap proofs: 0 apart, 1 overlapping (no contact wanted), -1 overlapping
    // with the contact search to follow.
    int Prepare(const float* base, float height, float radius, const float* axis, const float* cylBase,
                float length, float cylRadius, const float* cylAxis, bool wantContact)
    {
        if (AnyNull(base, axis, cylBase, cylAxis)) return 0;
        if (std::fabs(height) < kEps || std::fabs(radius) < kEps || std::fabs(cylRadius) < kEps) return 0;
        Vec3 ax(axis), ux(cylAxis);
        if (!UnitAxis(ax) || !UnitAxis(ux)) return 0;
        H = std::fabs(height), r = std::fabs(radius), R = std::fabs(cylRadius);
        const Vec3 bw(base), cw(cylBase);
        // The signed height is used here, so a negative one puts the apex on the other side of the
        // base; the same holds for length in the next statement.
        apexW = bw + ax * height;
        const Vec3 endW = cw + ux * length;
        for (int k = 0; k < 3; ++k)
        {
            // A box around both end centres widened by R encloses the cylinder. The comparisons
            // are strict, so boxes that just touch go on to the finer tests.
            const double clo = std::min(cw[k], endW[k]) - R, chi = std::max(cw[k], endW[k]) + R;
            if (ConeHi(bw, apexW, r, k) < clo || chi < ConeLo(bw, apexW, r, k)) return 0;
        }

        L = std::sqrt(H * H + r * r), s = r / L, c = H / L;
        tolC = std::max(0.01 * std::min(r, R), kEps);

        // The cone's frame: apex at the origin, Z towards the base.
        d = height < 0 ? ax : -ax;
        const Vec3 v = cw - apexW;
        ConeWorkingFrame(d, ux, v, X, Y);
        // The working frame leaves the cylinder's direction without an x part, which is why both
        // ends share bx and the tests below split into x and the y-z plane.
        a = {0, Dot(Y, ux), Dot(d, ux)};
        E[0] = Local(cw), E[1] = Local(endW);
        len = std::fabs(length);
        // With a negative length the far end lies against ux. Swapping restores the rule that E[0]
        // + a * len is E[1].
        if (length < 0) std::swap(E[0], E[1]);
        // Reversing the direction and the ends together keeps that rule and makes cz non-negative,
        // so E[0] is the end nearer the apex along z. The configurations depend on this.
        if (a.z < 0)
        {
            a = -a;
            std::swap(E[0], E[1]);
        }
        bx = E[0].x, cy = a.y, cz = a.z;
        E[1].x = bx;
        rho[0] = std::hypot(E[0].x, E[0].y), rho[1] = std::hypot(E[1].x, E[1].y);

        if (r < bx - R) return 0;
        // An end disc reaches R * |cz| along y and R * |cy| along z. Since E[0].z <= E[1].z, the z
        // test needs just one end for each limit.
        if (std::max(E[0].y, E[1].y) + std::fabs(cz * R) < -r ||
            std::min(E[0].y, E[1].y) - std::fabs(cz * R) > r)
            return 0;
        if (E[0].z - std::fabs(cy * R) > H || E[1].z + std::fabs(cy * R) < 0) return 0;

        // The common tangent of the two sides.
        if (std::fabs(cy) > kEps && c > kEps)
        {
            // k makes N perpendicular to a: k * cy + s * cz = 0. The root below then gives N unit
            // length. With s = 0.6, c = 0.8, cy = 0.8 and cz = 0.6, k is -0.45 and q about -0.66.
            // At cy = 0.6 and cz = 0.8, parallel to a generator, the root reaches 0 and there is
            // no tangent; steeper axes have none either.
            const double k = -cz * s / cy;
            if (c * c - k * k > 0)
            {
                const double q = -std::sqrt(c * c - k * k);
                tangent = true;
                N = {q, k, s};
                G = {-q * s / c, -k * s / c, c};
                P0 = E[0] + N * R;
            }
        }

        // Cheap proofs first: an end centre inside the cone, the apex or base centre inside the
        // cylinder, or the cylinder's axis crossing the cone's side.
        bool overlap = InCone(E[0]) || InCone(E[1]) || InCylinder({0, 0, 0}) || InCylinder({0, 0, H}) ||
                       AxisCrossesSurface(E[0]);
        if (!overlap && std::fabs(cy) > kEps && R * R - bx * bx >= 0)
        {
            // The cone's axis against the cylinder's side. z0 is where the two axes cross when
            // seen along x, and w is the distance from there to each crossing: bx = 3, R = 5 and
            // cy = 0.8 give w = 4 / 0.8 = 5. The crossing must also lie between the two ends.
            const double z0 = E[0].z - E[0].y * cz / cy;
            const double w = std::sqrt(R * R - bx * bx) / cy;
            for (double z : {z0 - w, z0 + w})
            {
                const double along = -E[0].y * cy + (z - E[0].z) * cz;
                if (0 <= z && z <= H && 0 < along && along < len) overlap = true;
            }
        }
        if (!overlap && std::fabs(cz) > kEps)
            for (int i = 0; i < 2 && !overlap; ++i)
            {
                // The cone's axis meets the plane of this end face at (0, 0, zi); the overlap
                // holds if that point is within R of the face's centre.
                const double zi = Dot(E[i], a) / cz;
                overlap = 0 <= zi && zi <= H && (zi - E[i].z) * (zi - E[i].z) + rho[i] * rho[i] < R * R;
            }
        // The line on the cylinder's side through P0 gets the same tests as the cylinder's axis:
        // both ends, then crossings of the cone's side.
        if (!overlap && tangent) overlap = InCone(P0) || InCone(P0 + a * len) || AxisCrossesSurface(P0);

        // The end discs across the cone's base plane; always recorded, later configurations use them.
        if (std::fabs(cy) > kEps)
            for (int i = 0; i < 2; ++i)
            {
                // (wy, wz) is the steepest upward direction within the end disc, so (ly, lz) is
                // the disc's lowest point.
                const double wy = cy > 0 ? -cz : cz, wz = std::fabs(cy);
                const double ly = E[i].y - R * wy, lz = E[i].z - R * wz;
                if (!(lz <= H && H <= lz + 2 * R * std::fabs(cy))) continue;
                // u is the distance up the disc from its lowest point to the base plane, from 0 to
                // 2R. The cut is a chord parallel to x: R = 5 and u = 2 give qq = 25 - 9 = 16, a
                // half-length of 4.
                const double u = (H - lz) / std::fabs(cy);
                const double yc = ly + wy * u;
                const double qq = R * R - (u - R) * (u - R);
                if (std::fabs(yc) > r || qq < 0) continue;
                const double xlo = bx - std::sqrt(qq), xhi = bx + std::sqrt(qq);
                const double w1 = std::sqrt(r * r - yc * yc);
                if (xlo <= w1 && -w1 <= xhi) overlap = true;
                // Keeps a chord that sticks out of the base circle on exactly one side. The low-x
                // end is stored; if that is the end outside the circle, EndChordInsideBase drops
                // it because its depth is not positive.
                if ((xlo < -w1) != (w1 < xhi))
                {
                    chordFlag[i] = true;
                    chord[i] = {xlo, yc};
                }
            }

        if (!overlap)
        {
            Run8();
            if (status8 > 0)
            {
                const Vec3 w = Q8 - E[0];
                const double t = Dot(w, a);
                overlap = 0 < t && t < len && LengthSq(w) - t * t < R * R;
            }
        }
        // The loop stops at the first proof, so one or both ends may still be unsearched when the
        // contact stage starts.
        for (int i = 0; i < 2 && !overlap; ++i)
        {
            double dep = 0;
            Run9(i, &dep);
            overlap = status9[i] > 0 && 0 < D9[i].z && D9[i].z < H && dep > 0;
        }
        if (!overlap) return 0;
        // Reset once overlap is proven; the zero returns above leave the previous value in place.
        LastConeConfiguration() = 0;
        return wantContact ? -1 : 1;
    }

    int Finish(float* points, float* depth, float* normal) const
    {
        LastConeConfiguration() = held.config;
        return held.Write(apexW, X, Y, d, points, depth, normal);
    }

    // 1. An end face on the cone's base.
    void EndFaceOnBase()
    {
        // The axes must be parallel within tol. E[0] is the end nearer the apex, so its face is
        // the one that enters through the base; with H = 10 and E[0].z = 9.5 the depth is 0.5.
        if (std::fabs(cy) <= tol && rho[0] <= r + R && H - E[0].z >= 0)
        {
            Points6 pts;
            FacingDiscPoints(r, {bx, E[0].y}, R, E[0].z, pts);
            if (pts.n > 0) held.Set(1, H - E[0].z, down, pts.p, pts.n);
        }
    }

    // 2. The cylinder lying across the cone's base.
    void LyingAcrossBase()
    {
        // cz is non-negative, so this means an axis nearly parallel to the base. zl is the height
        // of the line on the side that reaches deepest.
        if (cz <= tol)
        {
            const double zl = E[0].z - R;
            const double dep = H - zl;
            if (dep >= 0 && (held.count == 0 || dep <= held.depth))
            {
                Points6 pts;
                if (r * r - bx * bx >= 0)
                {
                    // The contact points are where that line crosses the base circle, provided the
                    // cylinder reaches so far, and the line's ends that fall inside it. With r = 5
                    // and bx = 3 the crossings are at y = 4 and y = -4.
                    const double w = std::sqrt(r * r - bx * bx);
                    const double ylo = std::min(E[0].y, E[1].y), yhi = std::max(E[0].y, E[1].y);
                    for (double y : {w, -w})
                        if (ylo <= y && y <= yhi) pts.Add({bx, y, zl});
                }
                if (rho[0] <= r) pts.Add({bx, E[0].y, zl});
                if (rho[1] <= r) pts.Add({bx, E[1].y, zl});
                if (pts.n > 0) held.Set(2, dep, down, pts.p, pts.n);
            }
        }
    }

    // 3. The cone's side flat on the end face E1.
    void SideOnEndFace()
    {
        {
            // (0, gy, c) is the cone's generator in the y-z plane on the side away from cy. A
            // near-zero dot product with a means it lies parallel to the end faces.
            const double gy = cy >= 0 ? -s : s;
            if (std::fabs(c * cz + gy * cy) <= tol)
            {
                // p is the foot of E[1] on that generator, and (oy, oz) leads from the foot to
                // E[1]. Its length is the depth and its direction the normal, hence the demand
                // that dist is positive.
                const double p = E[1].z * c + gy * E[1].y;
                const double oy = E[1].y - gy * p, oz = E[1].z - c * p;
                const double dist = std::hypot(oy, oz);
                if (oz >= 0 && dist > 0 && (held.count == 0 || dist <= held.depth) && R * R - bx * bx >= 0)
                {
                    Points6 pts;
                    const double w = std::sqrt(R * R - bx * bx);
                    for (double sgn : {1.0, -1.0})
                    {
                        // The face's chord along the generator gives up to two points, kept if
                        // they project onto the generator's length. The apex and the generator's
                        // rim end, projected onto the face, are added when they fall inside the
                        // disc.
                        const Vec3 q{0, E[1].y + sgn * w * gy, E[1].z + sgn * w * c};
                        const double along = q.y * gy + q.z * c;
                        if (0 <= along && along <= L) pts.Add(q);
                    }
                    const Vec3 apexFoot = a * Dot(E[1], a);
                    if (Length(apexFoot - E[1]) < R) pts.Add(apexFoot);
                    const Vec3 rim{0, cy >= 0 ? -r : r, H};
                    const Vec3 rimFoot = rim + a * Dot(E[1] - rim, a);
                    if (Length(rimFoot - E[1]) < R) pts.Add(rimFoot);
                    if (pts.n > 0) held.Set(3, dist, {0, oy / dist, oz / dist}, pts.p, pts.n);
                }
            }
        }
    }

    // 4. The apex through the end face E1.
    void ApexThroughEndFace()
    {
        // The z part of a normal decides which part of the cone is deepest against it: above s the
        // apex, below s the rim, and at s a whole generator. Here the normal is a, whose z part is
        // cz.
        if (s <= cz)
        {
            const double dep = Dot(E[1], a);
            const Vec3 P = a * dep;
            if (dep > 0 && Length(P - E[1]) <= R) Single(4, dep, a, P, -1);
        }
    }

    // 5. The apex against the side.
    void ApexAgainstSide()
    {
        {
            const double t = -Dot(E[0], a);
            if (t >= 0 && t <= len)
            {
                const Vec3 F = E[0] + a * t;
                const double lf = Length(F);
                if (lf >= kEps)
                {
                    // n is turned towards the base. With R = 2 and the axis passing 0.5 from the
                    // apex, the depth is 2.5 when the foot is on the cone's side of the apex and
                    // 1.5 when it is behind.
                    Vec3 n = F / lf;
                    if (F.z < 0) n = -n;
                    const Vec3 P = F + n * R;
                    if (n.z >= s && P.z >= 0 && Length(P) > 0) Single(5, Length(P), n, P, -1);
                }
            }
        }
    }

    // 6. The sides along the common tangent.
    void TangentSides()
    {
        Vec3 Q;
        double dist;
        if (tangent && TangentContact(N, G, L, P0, a, len, Q, dist)) Single(6, dist, N, Q, -1);
    }

    // 7. The end circles' deepest points against the cone's side.
    void EndCirclesAgainstSide()
    {
        for (int i = 0; i < 2; ++i)
        {
            // Only the point is needed here, since the depth is measured against the generators.
            if (!ran9[i]) Run9(i, nullptr);
            if (status9[i] <= 0) continue;
            const Vec3 D = D9[i];
            ForNearestSideGenerators(D, s, c, L,
                                     [&](const Vec3& g, double t, const Vec3& n, double dist)
                                     {
                                         // The normal must point out through this end, D must lie
                                         // on the half of the circle that leads along n, and n
                                         // must point into the cone.
                                         const bool facing = i == 0 ? Dot(n, a) <= 0 : Dot(n, a) >= 0;
                                         if (facing && Dot(D - E[i], n) >= 0 &&
                                             t * (n.x * g.x + n.y * g.y) <= 0)
                                             Single(7, dist, n, D, i);
                                     });
        }
    }

    // 8. The cone's base-circle point nearest the cylinder's axis against the side.
    void BaseCirclePointAgainstSide()
    {
        if (!ran8) Run8();
        if (status8 > 0)
        {
            const double t = Dot(Q8 - E[0], a);
            if (t >= 0 && t <= len)
            {
                const Vec3 F = E[0] + a * t;
                Vec3 vv = Q8 - F;
                // Keeps the normal from pointing towards positive x beyond the tolerance. P is
                // then the point of the cylinder's side furthest along n.
                if (vv.x > kEps) vv = -vv;
                const double lv = Length(vv);
                if (lv >= kEps)
                {
                    const Vec3 n = vv / lv;
                    const Vec3 P = F + n * R;
                    if (n.z <= s && P.x - Q8.x <= 0 && Length(P - Q8) > 0)
                        Single(8, Length(P - Q8), n, P, -1);
                }
            }
        }
    }

    // 9. The cone's rim point through an end face.
    void RimPointThroughEndFace()
    {
        for (int i = 0; i < 2; ++i)
        {
            // M is the rim point in the y-z plane that lies deepest behind this end face, and f
            // becomes the face's outward normal: -a for E[0], a for E[1].
            const double ym = i == 0 ? (cy > 0 ? r : -r) : (cy < 0 ? r : -r);
            const Vec3 M{0, ym, H};
            Vec3 f = a;
            if ((ym < 0 && cy < 0) || (ym > 0 && cy > 0)) f = -f;
            if (f.z > s) continue;
            double dep = Dot(M - E[i], a);
            // Depth is measured inward from the face, which is against a at E[1]. P is M projected
            // onto the face.
            if (i == 1) dep = -dep;
            const Vec3 P = M + f * dep;
            if (dep > 0 && Length(P - E[i]) <= R) Single(9, dep, f, P, i);
        }
    }

    // 10. The lowest point of E0's circle through the cone's base.
    void LowestPointThroughBase()
    {
        {
            const double yl = cy > 0 ? E[0].y + R * cz : E[0].y - R * cz;
            const double zl = E[0].z - std::fabs(cy) * R;
            if (bx * bx + yl * yl <= r * r && H - zl > 0) Single(10, H - zl, down, {bx, yl, zl}, 0);
        }
    }

    // 11. Rim against rim.
    void RimAgainstRim()
    {
        for (int i = 0; i < 2; ++i)
        {
            // Contacts with several points are left alone, as is a cylinder parallel to the cone's
            // axis.
            if (!(std::fabs(cy) >= kEps && held.count <= 1)) break;
            if (!(std::fabs(r - R) <= rho[i] && rho[i] <= r + R && rho[i] >= kEps)) continue;
            const Vec2 g{E[i].x / rho[i], E[i].y / rho[i]};
            if (held.config == 6) break;
            if (held.config == 7 && i == 1 && held.end == 1) continue;
            if (held.config == 8 && cz < 0.9 && g.x > 0.7) continue;
            if ((held.config == 9 || held.config == 10) && held.end == i) continue;
            // Starting points come from the two circles as if both lay flat in the base plane: r =
            // R = 5 and rho = 6 give xc = 3 and hw = 4. ClosestCirclePoints then refines each one.
            const double xc = (rho[i] * rho[i] + r * r - R * R) / (2 * rho[i]);
            if (r * r - xc * xc < 0) continue;
            const double hw = std::sqrt(r * r - xc * xc);
            for (double sgn : {1.0, -1.0})
            {
                const Vec2 st = g * xc + Vec2{g.y, -g.x} * (sgn * hw);
                float p1[3] = {float(st.x), float(st.y), float(H)}, p2[3], nn[3], cc[3];
                Store(nn, a);
                Store(cc, E[i]);
                ClosestCirclePoints(float(r), nn, cc, float(R), 30, float(tolC), p1, p2);
                const Vec3 q1(p1), q2(p2);
                const Vec3 e = q2 - q1;
                const double dist = Length(e);
                if (!(dist > 0)) continue;
                const bool considered =
                    held.count == 0 || (held.config == 11 ? dist >= held.depth : dist <= held.Threshold());
                if (!considered) continue;
                const Vec3 n = e / dist;
                const bool wrongSide = i == 0 ? Dot(n, a) > 0 : Dot(n, a) < 0;
                if (n.z > s || wrongSide || Dot(q2 - E[i], n) < 0 || n.x * q2.x + n.y * q2.y > 0)
                {
                    // One rejected start sets the flag even if the other succeeds;
                    // EndChordInsideBase still declines while configuration 11 is held.
                    rimFailed[i] = true;
                    continue;
                }
                held.SetOne(11, dist, n, q2);
                held.end = i;
            }
        }
    }

    // 12. An end disc's chord inside the cone's base.
    void EndChordInsideBase()
    {
        for (int i = 0; i < 2; ++i)
        {
            if (!chordFlag[i]) continue;
            const int hc = held.config;
            // Runs when nothing or an apex contact is held, or when the rim search failed for this
            // end and did not supply the held contact.
            if (!(hc == 0 || hc == 4 || hc == 5 || (hc != 11 && rimFailed[i]))) continue;
            const double l = Len2(chord[i]);
            if (l < kEps) continue;
            const double dep = r - l;
            if (!(dep > 0)) continue;
            const Vec2 g = chord[i] * (-1 / l);
            // The chord exists, so |E[i].z - H| is at most R and f runs from 0 to 1. The direction
            // turns from radial towards axial as f grows.
            const double f = std::fabs(E[i].z - H) / R;
            Vec3 vv{g.x * (1 - f), g.y * (1 - f), f};
            if (!NormalizeIf(vv)) vv = {};
            if (E[i].z > H) vv.z = -vv.z;
            const double k = 1 - cz;
            // Blends in the z part of the face's outward normal, which takes over as cz nears 1.
            // If the two cancel, the radial direction is used.
            Vec3 n{vv.x * k, vv.y * k, vv.z * k + (i == 0 ? -cz : cz)};
            if (!NormalizeIf(n)) n = {g.x, g.y, 0};
            Single(12, dep, n, {chord[i].x, chord[i].y, H}, i);
        }
    }
};

} // namespace

int IntersectConeCylinder(const float* base, float height, float radius, const float* axis,
                          const float* cylBase, float length, float cylRadius, const float* cylAxis,
                          float* points, float* depth, float* normal)
{
    ConeCylinderPair c;
    // Without an output pointer the overlap answer is enough, so Prepare returns 0 or 1 and the
    // search below is skipped.
    const int overlap =
        c.Prepare(base, height, radius, axis, cylBase, length, cylRadius, cylAxis, points || depth || normal);
    if (overlap >= 0) return overlap;
    c.tol = GetIntersectShapeTolerance();
    // The order matters: each step competes with the contact held so far, RimAgainstRim looks at
    // which earlier configuration won, and EndChordInsideBase needs the rimFailed flags.
    c.EndFaceOnBase();
    c.LyingAcrossBase();
    c.SideOnEndFace();
    c.ApexThroughEndFace();
    c.ApexAgainstSide();
    c.TangentSides();
    c.EndCirclesAgainstSide();
    c.BaseCirclePointAgainstSide();
    c.RimPointThroughEndFace();
    c.LowestPointThroughBase();
    c.RimAgainstRim();
    c.EndChordInsideBase();
    return c.Finish(points, depth, normal);
}
