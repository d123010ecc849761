// CylinderBox: solid cylinder against oriented box, worked out in the box's frame. Overlap is
// proved by points, segments and edges, cheapest first. Contacts: a cap or the side lying flat on
// a face (clipped to it), then single features where they are shallower: box edges across a cap,
// box corners against a cap or the side, the cap circles' extreme points into a face, box edges
// against the side, and cap rims against box edges.
#include "collision/CylinderBox.h"

#include <algorithm>
#include <cmath>

#include "collision/BoxEdges.h"

using namespace vn_col;

namespace
{

// Mostly a guard against dividing by a vanishing length or dot product. In the cap and side rules
// it is also the least depth that counts as a contact.
constexpr double kEps = VN_COLLISION_EPSILON;

// Strict on every axis, so a point on the surface is outside and a box with a zero half extent
// contains nothing.
bool StrictlyInside(const Vec3& p, const Vec3& h)
{
    return std::fabs(p.x) < h.x && std::fabs(p.y) < h.y && std::fabs(p.z) < h.z;
}

// Faces of an edge, from the signs of its outward diagonal normal: 2k is the face at -h along
// axis k, 2k + 1 the face at +h.
void EdgeFaces(const BoxEdge& e, int faces[2])
{
    // A normal with signs (-, +, 0) gives 0 for the face at -h.x and 2 + 1 = 3 for the face at
    // +h.y. The zero component along the edge itself is passed over.
    int n = 0;
    for (int k = 0; k < 3 && n < 2; ++k)
        if (e.edgeNormal[k] != 0) faces[n++] = 2 * k + (e.edgeNormal[k] > 0 ? 1 : 0);
}

struct Best : HeldContact<8>
{
    // The number of the rule that made the held contact. Rules 3, 8 and 9 read it to decide
    // whether a new candidate competes with it or repeats it.
    int rule = 0;
    // Which feature made the contact, -1 where it does not apply: rule 6 fills face and end, rule
    // 7 edge, rule 8 edge and cap. The face number follows EdgeFaces, so the two can be compared
    // directly.
    int face = -1, end = -1, edge = -1, cap = -1;

    double Scaled(double factor) const { return depth * factor; }
    // Rules 1 and 2 compare with the best depth; rule 3 keeps a 1 % margin for a cap-on-face
    // contact; rules 4 to 9 for any contact of several points.
    bool Accepts(int r, double d) const
    {
        // Written as a negation so that a NaN depth is refused along with zero and negative ones.
        // Rule 9 relies on this before it divides by the depth.
        if (r >= 3 && !(d > 0)) return false;
        if (count == 0) return true;
        if (r <= 2) return d <= depth;
        // Against a cap-on-face contact of depth 1.0 an edge needs 0.99 or less, so near ties keep
        // the flat contact and its larger point set.
        if (r == 3) return d <= (rule == 1 ? Scaled(0.99) : depth);
        return d <= Threshold();
    }
    // Clears the feature tags, so a rule that records face, end, edge or cap has to do so after
    // this call.
    void Set(int r, const Vec3* p, int np, const Vec3& n, double d)
    {
        rule = r;
        HeldContact::Set(p, np, n, d);
        face = end = edge = cap = -1;
    }
};

// The cylinder in the box's frame, the overlap proofs, then the contact rules in their fixed
// order, each replacing the best contact when it is shallower.
struct CylinderBoxPair
{
    BoxFrame f;
    double R = 0, L = 0;
    // The box's half extents; the cylinder from E0 (the lower end) along the unit axis u for L.
    Vec3 h, u, E0, E1, E[2];
    // v[k]: from a cap centre to the point of its circle with the largest coordinate k.
    Vec3 v[3];
    // Four parallel edges per axis: 0 to 3 along X, 4 to 7 along Y, 8 to 11 along Z. EdgeAcrossCap
    // and RimAgainstEdge index by this grouping, and the latter's switch also depends on the order
    // within each group.
    BoxEdge edges[12];
    Vec3 corners[8];
    Best best;
    // Angular tolerance of rules 1 to 3. Prepare does not set it; left at 0, those rules would
    // take exact alignment alone.
    double tol = 0;

    // True when dir has no component pointing outwards at corner q. For a corner with all signs
    // positive, (-0.6, 0, -0.8) passes and (0.6, 0, -0.8) fails; a zero component on either side
    // does not object.
    static bool FacesCorner(const Vec3& dir, const Vec3& q)
    {
        for (int k = 0; k < 3; ++k)
            if ((dir[k] > 0 && q[k] > 0) || (dir[k] < 0 && q[k] < 0)) return false;
        return true;
    }

    // Each block is sufficient on its own and returns at once. When none succeeds the result is
    // false, which Prepare reports as apart.
    bool Overlaps() const
    {
        if (StrictlyInside(E0, h) || StrictlyInside(E1, h)) return true;
        for (const Vec3& q : corners)
        {
            // a is the corner's height along the axis, and Pythagoras gives its squared distance
            // from it. With u = (0, 0, 1) and q - E0 = (3, 4, 2), a = 2 and 29 - 4 = 25, so the
            // corner is inside for R above 5 if L is at least 2.
            const double a = Dot(q - E0, u);
            if (a >= 0 && a <= L && LengthSq(q - E0) - a * a < R * R) return true;
        }
        for (const Vec3& end : E)
            for (int k = 0; k < 3; ++k)
                if (StrictlyInside(end - v[k], h) || StrictlyInside(end + v[k], h)) return true;
        for (int k = 0; k < 3; ++k)
        {
            // An axis parallel to this pair of faces has no single crossing with them, and the
            // division below would blow up.
            if (std::fabs(u[k]) <= kEps) continue;
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            for (double p : {-h[k], h[k]})
            {
                const double t = (p - E0[k]) / u[k];
                if (!(t > 0 && t < L)) continue;
                const Vec3 x = E0 + u * t;
                if (std::fabs(x[i]) < h[i] && std::fabs(x[j]) < h[j]) return true;
            }
        }
        for (const BoxEdge& e : edges)
        {
            // Finds where the edge pierces each cap's plane, then tests that point against the
            // cap's disc. An edge parallel to the caps has no such point.
            const double ud = Dot(u, e.dir);
            if (std::fabs(ud) < kEps) continue;
            for (const Vec3& end : E)
            {
                const double t = Dot(end - e.start, u) / ud;
                if (t >= 0 && t <= e.length && LengthSq(e.start + e.dir * t - end) < R * R) return true;
            }
        }
        for (const BoxEdge& e : edges)
        {
            // Nearest approach of the edge's line to the cylinder's axis: n is their common
            // normal, so the offset along n is the distance between the lines. Parallel lines have
            // no such normal and are skipped.
            Vec3 n = Cross(e.dir, u);
            if (!NormalizeIf(n)) continue;
            if (std::fabs(Dot(e.start - E0, n)) > R) continue;
            const Vec3 m = Cross(n, u);
            const double k = Dot(m, e.dir);
            if (std::fabs(k) < kEps) continue;
            // m is perpendicular to both the axis and n, so the edge is nearest the axis where its
            // offset from E0 has no m component. Solving that for t gives the point, which must
            // lie on the edge and between the caps.
            const double t = -Dot(e.start - E0, m) / k;
            if (t < 0 || t > e.length) continue;
            const double a = Dot(e.start + e.dir * t - E0, u);
            if (a > 0 && a < L) return true;
        }
        if (R > kEps)
            for (int k = 0; k < 3; ++k)
            {
                // Walks the cap's diameter that climbs most steeply along axis k, from its lowest
                // point s over the length 2R, and tests where it passes through the two faces of
                // that axis. Dividing by R is why a vanishing radius is skipped.
                const Vec3 d = v[k] / R;
                if (std::fabs(d[k]) < kEps) continue;
                const int i = (k + 1) % 3, j = (k + 2) % 3;
                for (double p : {-h[k], h[k]})
                    for (const Vec3& end : E)
                    {
                        const Vec3 s = end - v[k];
                        const double t = (p - s[k]) / d[k];
                        if (t < 0 || t > 2 * R) continue;
                        const Vec3 x = s + d * t;
                        if (std::fabs(x[i]) < h[i] && std::fabs(x[j]) < h[j]) return true;
                    }
            }
        return false;
    }

    // The rejections and overlap proofs: 0 apart, 1 overlapping (no contact wanted), -1 overlapping
    // with the contact search to follow.
    int Prepare(const float* base, float length, float radius, const float* axis, const float* boxBase,
                const float* xAxis, const float* yAxis, const float* size, bool wantContact)
    {
        if (!base || !axis || !boxBase || !xAxis || !yAxis || !size) return 0;
        Vec3 ax(axis);
        if (!AxisRule(ax)) return 0;
        R = std::fabs(radius);
        const Vec3 Bw(base), Tw = Bw + ax * double(length), BB(boxBase);
        // A cheap rejection in world axes before the frame is built: the box counts as a cube
        // reaching rb either way from boxBase, and the cylinder's segment is padded by R.
        const double rb = BoxBoundingRadius(Vec3(size));
        for (int k = 0; k < 3; ++k)
        {
            if (std::min(Bw[k], Tw[k]) - R > BB[k] + rb) return 0;
            if (BB[k] - rb > R + std::max(Bw[k], Tw[k])) return 0;
        }

        if (!f.Build(BB, Vec3(xAxis), Vec3(yAxis), Vec3(size))) return 0;
        h = f.half;
        u = {Dot(ax, f.x), Dot(ax, f.y), Dot(ax, f.z)};
        L = std::fabs(double(length));
        // A negative length becomes a positive L with the axis reversed. For length -3 the segment
        // still runs from the base to base - 3 ax.
        if (length < 0) u = -u;
        E0 = f.ToLocal(Bw);
        E1 = E0 + u * L;
        // The axis must flip together with the ends, or E1 = E0 + u * L would no longer hold. The
        // contact rules take -u as the outward direction of cap 0 and u as that of cap 1.
        if (E1.z < E0.z)
        {
            std::swap(E0, E1);
            u = -u;
        }
        E[0] = E0, E[1] = E1;

        for (int k = 0; k < 3; ++k)
            if (std::min(E0[k], E1[k]) - R > h[k] || -h[k] > R + std::max(E0[k], E1[k])) return 0;

        // v[k]: from a cap centre to the point of its circle with the largest coordinate k.
        for (int k = 0; k < 3; ++k)
        {
            Vec3 e;
            e[k] = 1;
            // Removes the part of axis k along u, leaving its direction within the cap's plane.
            // For u = (0.6, 0, 0.8) and k = 0, w is (0.64, 0, -0.48) with length 0.8, so v[0] = R
            // * (0.8, 0, -0.6).
            Vec3 w = e - u * u[k];
            const double wl = Length(w);
            // With the cylinder's axis along k, the whole circle has the same coordinate k, so any
            // point on it will do; the next axis gives one of the right length.
            if (wl < kEps)
                w[(k + 1) % 3] = R; // (k + 1) % 3: Y for X, Z for Y, X for Z
            else
                w = w * (R / wl);
            v[k] = w;
        }

        BuildBoxEdges(h, edges);
        for (int c = 0; c < 8; ++c)
        {
            const Vec3 s = BoxCornerSigns(c);
            corners[c] = {s.x * h.x, s.y * h.y, s.z * h.z};
        }

        return Overlaps() ? (wantContact ? -1 : 1) : 0;
    }

    // Rule 1: a cap flat on a face.
    void CapOnFace()
    {
        Vec3 buf[16];
        for (int k = 0; k < 3; ++k)
        {
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            // The left side is the squared sine of the angle between the cylinder's axis and axis
            // k, hence the squared tolerance.
            if (u[i] * u[i] + u[j] * u[j] > tol * tol) continue;
            const double s = u[k];
            // d0 is how deep cap 0 has sunk into the face it looks at, d1 the same for cap 1. When
            // aligned they add up to 2h + L, so the limit drops a cap whose opposite has barely
            // entered. With h = 1, L = 4, s = 1 and E0[k] = 0.9, d0 = 0.1 and d1 = 5.9 pass under
            // 5.94, and cap 0 wins with normal -k.
            const double d0 = s > 0 ? h[k] - E0[k] : h[k] + E0[k];
            const double d1 = s > 0 ? h[k] + E1[k] : h[k] - E1[k];
            const double limit = 0.99 * (2 * h[k] + L);
            const bool v0 = d0 > kEps && d0<limit, v1 = d1> kEps && d1 < limit;
            if (!v0 && !v1) continue;
            const bool first = v0 && v1 ? d0 <= d1 : v0;
            const double d = first ? d0 : d1;
            if (!best.Accepts(1, d)) continue;
            const Vec3& end = first ? E0 : E1;
            Vec3 n;
            n[k] = ((s > 0 && first) || (s < 0 && !first)) ? -1.0 : 1.0;
            // Half sizes of the face in the order of its two plane coordinates: z and y for X, x
            // and z for Y, x and y for Z. They have to match the coordinates ToFace returns and
            // FromFace takes.
            const double A = k == 0 ? h.z : h.x, B = k == 1 ? h.z : h.y;
            double a, b;
            ToFace(k, n[k], end, a, b);
            int np = 0;
            auto add = [&](double p, double q)
            {
                // Points lie at the cap centre's height, so on the cylinder and not on the box
                // face. Anything after the eighth is dropped, which makes the order of the calls
                // below a priority.
                if (np < 8) buf[np++] = FromFace(k, n[k], p, q, end[k]);
            };
            // Along one face coordinate x (centre e, half size E; the other y, f, F): where the
            // cap's circle crosses the edges x = +-E, and the circle's extremes along x on the
            // face's middle line. `swapped` adds the points as (y, x).
            auto put = [&](double x, double y, bool swapped) { swapped ? add(y, x) : add(x, y); };
            auto edgeCrossings = [&](double e, double E, double f, double F, bool swapped)
            {
                for (double x : {-E, E})
                {
                    const double r2 = R * R - (x - e) * (x - e);
                    if (r2 < kEps) continue;
                    const double root = std::sqrt(r2);
                    for (double y : {f + root, f - root})
                        if (std::fabs(y) <= F) put(x, y, swapped);
                }
            };
            auto extremes = [&](double e, double E, double f, double F, bool swapped)
            {
                if (std::fabs(f) < F)
                    for (double x : {e - R, e + R})
                        if (std::fabs(x) <= E) put(x, f, swapped);
            };
            // Crossings go first because they outline the clipped area and can fill the buffer
            // alone: a circle with R = 1 centred on a face with half sizes 0.9 crosses each side
            // twice.
            edgeCrossings(a, A, b, B, false);
            edgeCrossings(b, B, a, A, true);
            const double rc[4][2] = {{A, B}, {-A, B}, {-A, -B}, {A, -B}};
            for (const auto& c : rc)
                if ((c[0] - a) * (c[0] - a) + (c[1] - b) * (c[1] - b) <= R * R) add(c[0], c[1]);
            // A cap wholly within the face has no crossings and covers no corner, so these
            // extremes supply its four points.
            extremes(a, A, b, B, false);
            extremes(b, B, a, A, true);
            // No points means the cap lies beside the face, and the earlier contact stays.
            if (np > 0) best.Set(1, buf, np, n, d);
        }
    }

    // Rule 2: the side flat on a face.
    void SideOnFace()
    {
        Vec3 buf[16];
        for (int k = 0; k < 3; ++k)
        {
            if (std::fabs(u[k]) > tol) continue;
            // Depths for entering through the face at -h (d0) and at +h (d1), adding up to 2h +
            // 2R. With h = 1, R = 0.5 and E0[k] = 1.4 they are 2.9 and 0.1, both under the limit
            // 2.97, so the face at +h is chosen. E0 stands for the whole axis, which is level
            // within tol.
            const double d0 = h[k] + R + E0[k], d1 = h[k] + R - E0[k];
            const double limit = 0.99 * (2 * R + 2 * h[k]);
            const bool v0 = d0 > kEps && d0<limit, v1 = d1> kEps && d1 < limit;
            if (!v0 && !v1) continue;
            const bool first = v0 && v1 ? d0 <= d1 : v0;
            const double d = first ? d0 : d1;
            if (!best.Accepts(2, d)) continue;
            Vec3 n;
            n[k] = first ? 1.0 : -1.0;
            const double A = k == 0 ? h.z : h.x, B = k == 1 ? h.z : h.y;
            double a, b, dp, dq;
            ToFace(k, n[k], E0, a, b);
            ToFace(k, n[k], u, dp, dq);
            // Height of the cylinder's line nearest the box's inside: in the example above 1.4 -
            // 0.5 = 0.9, which is 0.1 below the face.
            const double height = E0[k] + R * n[k];
            int np = 0;
            auto add = [&](double p, double q)
            {
                if (np < 8) buf[np++] = FromFace(k, n[k], p, q, height);
            };
            // Clips the axis, seen in the face's plane, to the face: first its crossings with the
            // outline, then its own ends where they lie over the face, until there are two points.
            ForSegmentFaceEdgeCrossings(a, b, dp, dq, L, A, B, kEps, add);
            for (double t : {0.0, L})
            {
                if (np >= 2) break;
                const double p = a + dp * t, q = b + dq * t;
                if (std::fabs(p) <= A && std::fabs(q) <= B) add(p, q);
            }
            if (np > 0) best.Set(2, buf, np, n, d);
        }
    }

    // Rule 3: a box edge lying across a cap.
    void EdgeAcrossCap()
    {
        Vec3 buf[16];
        for (int g = 0; g < 3; ++g)
        {
            // The four edges of a group are parallel, so the first one answers for all.
            if (std::fabs(Dot(u, edges[4 * g].dir)) > tol) continue;
            for (int ei = 4 * g; ei < 4 * g + 4; ++ei)
            {
                const BoxEdge& e = edges[ei];
                for (int ci = 0; ci < 2; ++ci)
                {
                    const Vec3& end = E[ci];
                    const Vec3 c = ci == 0 ? -u : u;
                    // The cap has to push into the box at this edge, so its outward direction must
                    // lie within 45 degrees of the reverse of the edge's outward normal.
                    if (Dot(e.edgeNormal, c) > -kSqrtHalf) continue;
                    const double d = Dot(end - e.start, c);
                    if (!best.Accepts(3, d)) continue;
                    const Vec3 m = Cross(u, e.dir);
                    // s is the sideways distance from the cap's centre to the edge, F the foot on
                    // the edge's line as seen in the cap's plane, and r half the chord there. With
                    // R = 5 and s = 3, the chord runs 4 either way from F.
                    const double s = Dot(m, end - e.start);
                    int np = 0;
                    if (R * R - s * s >= 0)
                    {
                        const double r = std::sqrt(R * R - s * s);
                        const Vec3 F = end - m * s;
                        for (const Vec3& p : {F + e.dir * r, F - e.dir * r})
                        {
                            const double t = Dot(p - e.start, e.dir);
                            if (t > 0 && t < e.length) buf[np++] = p;
                        }
                    }
                    // Where the edge stops short of the rim, its own end takes the place of the
                    // chord's end, moved by d onto the cap so that the point lies on the cylinder.
                    for (const Vec3& p : {e.start, e.start + e.dir * e.length})
                    {
                        if (np >= 2) break;
                        const Vec3 q = p + c * d;
                        if (LengthSq(q - end) < R * R) buf[np++] = q;
                    }
                    if (np > 0) best.Set(3, buf, np, c, d);
                }
            }
        }

        // A direction may point out of the box only along axes where the corner does not.
    }

    // Rule 4: a box corner against a cap.
    void CornerAgainstCap()
    {
        for (const Vec3& q : corners)
            for (int ci = 0; ci < 2; ++ci)
            {
                const Vec3 c = ci == 0 ? -u : u;
                if (!FacesCorner(c, q)) continue;
                // How far the corner lies beneath the cap; Accepts refuses a corner beyond the
                // cap's plane. The contact point is the corner moved out onto the cap, which must
                // fall within the disc.
                const double d = Dot(E[ci] - q, c);
                if (!best.Accepts(4, d)) continue;
                const Vec3 p = q + c * d;
                if (LengthSq(p - E[ci]) > R * R) continue;
                best.Set(4, &p, 1, c, d);
            }
    }

    // Rule 5: a box corner against the side.
    void CornerAgainstSide()
    {
        for (const Vec3& q : corners)
        {
            const double a = Dot(q - E0, u);
            if (a < 0 || a > L) continue;
            const Vec3 F = E0 + u * a;
            Vec3 w = q - F;
            const double wl = Length(w);
            // A corner on the axis has no radial direction to push along.
            if (wl < kEps) continue;
            w = w / wl;
            // The corner can leave through the near wall or the opposite one. With R = 1 and a
            // corner 0.7 from the axis the depths are 0.3 and 1.7, and FacesCorner rules out
            // directions that point out of the box there.
            for (int side = 0; side < 2; ++side)
            {
                const Vec3 dir = side == 0 ? w : -w;
                const double d = side == 0 ? R - wl : wl + R;
                if (!best.Accepts(5, d) || !FacesCorner(dir, q)) continue;
                const Vec3 p = F + dir * R;
                best.Set(5, &p, 1, dir, d);
            }
        }
    }

    // Rule 6: a cap circle's extreme point into a face.
    void CapPointIntoFace()
    {
        for (int k = 0; k < 3; ++k)
        {
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            for (int side = 0; side < 2; ++side)
            {
                Vec3 n;
                n[k] = side == 0 ? 1.0 : -1.0;
                for (int ci = 0; ci < 2; ++ci)
                {
                    // The point of this cap's circle that reaches furthest along n, that is,
                    // deepest behind the face where n enters the box.
                    const Vec3 P = side == 0 ? E[ci] + v[k] : E[ci] - v[k];
                    if (std::fabs(P[i]) > h[i] || std::fabs(P[j]) > h[j]) continue;
                    // Measured from the entry face: with h[k] = 1 and P[k] = -0.8, side 0 gives a
                    // depth of 0.2 behind the face at -h.
                    const double d = side == 0 ? h[k] + P[k] : h[k] - P[k];
                    if (!best.Accepts(6, d)) continue;
                    const double nu = Dot(n, u);
                    // The normal must not point back through the cap into the cylinder, whose
                    // outward direction is -u at cap 0 and u at cap 1.
                    if ((ci == 0 && nu > 0) || (ci == 1 && nu < 0)) continue;
                    best.Set(6, &P, 1, n, d);
                    // Side 0 enters at -h and side 1 at +h, so this is EdgeFaces' numbering. Rules
                    // 8 and 9 use both tags to avoid describing this contact again from a
                    // neighbouring edge.
                    best.face = 2 * k + side;
                    best.end = ci;
                }
            }
        }
    }

    // Rule 7: a box edge against the side.
    void EdgeAgainstSide()
    {
        for (int ei = 0; ei < 12; ++ei)
        {
            const BoxEdge& e = edges[ei];
            // The same nearest-approach solution as in Overlaps. The sign of n does not matter,
            // since the push direction w is taken afresh from the axis to the edge.
            Vec3 n = Cross(u, e.dir);
            if (!NormalizeIf(n)) continue;
            const Vec3 m = Cross(n, u);
            const double k = Dot(m, e.dir);
            if (std::fabs(k) < kEps) continue;
            const double t = -Dot(e.start - E0, m) / k;
            if (t < 0 || t > e.length) continue;
            const Vec3 G = e.start + e.dir * t;
            const double a = Dot(G - E0, u);
            if (a < 0 || a > L) continue;
            Vec3 w = (G - E0) - u * a;
            const double radial = Length(w);
            if (radial < kEps) continue;
            w = w / radial;
            for (int side = 0; side < 2; ++side)
            {
                const Vec3 dir = side == 0 ? w : -w;
                // With R = 1 and an edge 0.75 from the axis, the near wall gives 0.25 and the far
                // wall 1.75. Moving G by d along dir lands on the wall in both cases.
                const double d = side == 0 ? R - radial : radial + R;
                if (!best.Accepts(7, d) || Dot(dir, e.edgeNormal) > -kSqrtHalf) continue;
                const Vec3 p = G + dir * d;
                best.Set(7, &p, 1, dir, d);
                // Lets rule 9 pass over the edge already described here.
                best.edge = ei;
            }
        }
    }

    // Rule 8: a cap rim against a box edge.
    void RimAgainstEdge()
    {
        {
            bool steep = false;
            for (int ei = 0; ei < 12; ++ei)
            {
                const BoxEdge& e = edges[ei];
                // Worked out once per group of four parallel edges. Steep means more than 60
                // degrees between the edge and the cylinder's axis.
                if (ei % 4 == 0) steep = std::fabs(Dot(u, e.dir)) < 0.5;
                int faces[2] = {-1, -1};
                EdgeFaces(e, faces);
                for (int ci = 0; ci < 2; ++ci)
                {
                    const Vec3& end = E[ci];
                    const Vec3 c = ci == 0 ? -u : u;
                    Vec3 N;
                    bool haveN = false;
                    if (steep)
                    {
                        // For a steep edge the normal is the cap's outward direction with its part
                        // along the edge removed, kept if it points well into the box. Otherwise
                        // the extreme points below supply one.
                        Vec3 g = c - e.dir * Dot(c, e.dir);
                        const double gl = Length(g);
                        if (gl > kEps && Dot(g / gl, e.edgeNormal) < -0.65)
                        {
                            N = g / gl;
                            haveN = true;
                        }
                    }
                    if (!haveN)
                    {
                        const Vec3 mz = end - v[2], pz = end + v[2], my = end - v[1], py = end + v[1];
                        const Vec3 mx = end - v[0], px = end + v[0];
                        // Builds the normal from the circle's extreme points along the two axes
                        // across the edge. The cases rely on the edge order: 0 to 3 sit at (+y,
                        // +z), (-y, +z), (-y, -z) and (+y, -z), so reordering the edges would pair
                        // them with the wrong points.
                        switch (ei)
                        {
                        case 0: N = {0, h.y - mz.y, h.z - my.z}; break;
                        case 1: N = {0, -h.y - mz.y, h.z - py.z}; break;
                        case 2: N = {0, -h.y - pz.y, -h.z - py.z}; break;
                        case 3: N = {0, h.y - pz.y, -h.z - my.z}; break;
                        case 4: N = {h.x - mz.x, 0, h.z - mx.z}; break;
                        case 5: N = {h.x - pz.x, 0, -h.z - mx.z}; break;
                        case 6: N = {-h.x - pz.x, 0, -h.z - px.z}; break;
                        case 7: N = {-h.x - mz.x, 0, h.z - px.z}; break;
                        case 8: N = {h.x - my.x, h.y - mx.y, 0}; break;
                        case 9: N = {-h.x - my.x, h.y - px.y, 0}; break;
                        case 10: N = {-h.x - py.x, -h.y - px.y, 0}; break;
                        default: N = {h.x - py.x, -h.y - mx.y, 0}; break;
                        }
                        if (!NormalizeIf(N) || Dot(N, e.edgeNormal) > -kSqrtHalf) continue;
                    }
                    const double nu = Dot(N, u);
                    if ((ci == 0 && nu > 0) || (ci == 1 && nu < 0)) continue;
                    // The held face contact comes from this same cap, on a face bordering this
                    // edge and with a normal within 45 degrees, so this candidate would only
                    // restate it.
                    if (best.count > 0 && best.rule == 6 && best.end == ci &&
                        (faces[0] == best.face || faces[1] == best.face) && Dot(N, best.normal) > kSqrtHalf)
                        continue;
                    // Equals e.dir * Dot(N, u) - N * Dot(e.dir, u): the line in which the cap's
                    // plane cuts the plane through the edge and N. It is then turned to run into
                    // the box.
                    Vec3 p = Cross(Cross(N, e.dir), u);
                    if (!NormalizeIf(p)) continue;
                    if (Dot(p, e.edgeNormal) > 0) p = -p;
                    const double k = Dot(u, e.dir);
                    if (std::fabs(k) < kEps) continue;
                    const Vec3 G = e.start + e.dir * (Dot(end - e.start, u) / k);
                    const Vec3 w = end - G;
                    const double a = Dot(p, w);
                    // Intersects that line, starting at G where the edge pierces the cap's plane,
                    // with the cap's circle. A negative value is a miss; the larger root is the
                    // rim point furthest into the box.
                    const double disc = R * R - (LengthSq(w) - a * a);
                    if (disc < 0) continue;
                    const Vec3 P = G + p * (a + std::sqrt(disc));
                    if (Dot(P - end, N) < 0) continue;
                    const double tP = Dot(P - e.start, e.dir);
                    if (tP < 0 || tP > e.length) continue;
                    // From the edge to the rim point, at right angles to the edge. It must agree
                    // with N, otherwise the rim has not passed the edge.
                    const Vec3 D = P - (e.start + e.dir * tP);
                    if (Dot(N, D) < 0) continue;
                    const double d = Length(D);
                    if (!(d > 0)) continue;
                    if (best.count > 0)
                    {
                        // Among candidates of one cap with similar normals the deeper wins, since
                        // they describe one penetration; against any other contact the shallower
                        // wins. If cap 1 holds 0.30, a similar 0.35 replaces it, while a different
                        // direction needs 0.30 or less.
                        const bool same = best.rule == 8 && best.cap == ci && Dot(N, best.normal) > kSqrtHalf;
                        const double ref = best.count > 1 ? best.depth * 0.99 : best.depth;
                        if (same ? d < ref : d > ref) continue;
                    }
                    best.Set(8, &P, 1, N, d);
                    best.edge = ei;
                    best.cap = ci;
                }
            }
        }
    }

    // Rule 9: a cap rim against a box edge, by projection.
    void RimAgainstEdgeByProjection()
    {
        // A contact of several points is left as it is; this rule adds single points.
        if (best.count < 2)
            for (int ci = 0; ci < 2; ++ci)
            {
                const Vec3& end = E[ci];
                if (StrictlyInside(end, h)) continue;
                for (int ei = 0; ei < 12; ++ei)
                {
                    const BoxEdge& e = edges[ei];
                    int faces[2] = {-1, -1};
                    EdgeFaces(e, faces);
                    // Skips edges bordering the face that rule 6 holds, for the same cap.
                    if (best.count > 0 && best.rule == 6 &&
                        !(ci != best.end || (faces[0] != best.face && faces[1] != best.face)))
                        continue;
                    if (best.count > 0 && best.rule == 7 && best.edge == ei) continue;
                    const double k = Dot(u, e.dir);
                    if (std::fabs(k) < kEps) continue;
                    const double t = Dot(end - e.start, u) / k;
                    if (t < 0 || t > e.length) continue;
                    const Vec3 G = e.start + e.dir * t;
                    const double gl = Length(G - end);
                    if (gl < kEps) continue;
                    // Two projections approach the rim point nearest the edge: towards G first,
                    // then from that point's foot on the edge, flattened into the cap's plane, to
                    // P2. Each foot must stay on the edge.
                    const Vec3 P1 = end + (G - end) * (R / gl);
                    const double t1 = Dot(P1 - e.start, e.dir);
                    if (t1 < 0 || t1 > e.length) continue;
                    const Vec3 H = e.start + e.dir * t1;
                    Vec3 D = H - end;
                    D = D - u * Dot(D, u);
                    const double dl = Length(D);
                    if (dl < kEps) continue;
                    const Vec3 P2 = end + D * (R / dl);
                    const double t2 = Dot(P2 - e.start, e.dir);
                    if (t2 < 0 || t2 > e.length) continue;
                    Vec3 w = P2 - (e.start + e.dir * t2);
                    const double d = Length(w);
                    // Has to come before the division, as it refuses a zero depth.
                    if (!best.Accepts(9, d)) continue;
                    w = w / d;
                    // A rule 8 contact gives way only to the same cap and edge, and only when the
                    // normals differ by more than about 30 degrees.
                    if (best.count > 0 && best.rule == 8 &&
                        (best.cap != ci || best.edge != ei || Dot(w, best.normal) > 0.866))
                        continue;
                    if (Dot(w, e.edgeNormal) > -kSqrtHalf) continue;
                    const double wu = Dot(w, u);
                    if ((ci == 0 && wu > 0) || (ci == 1 && wu < 0)) continue;
                    if (Dot(P2 - end, w) < 0) continue;
                    best.Set(9, &P2, 1, w, d);
                }
            }
    }
};

} // namespace

int IntersectCylinderBox(const float* base, float length, float radius, const float* axis,
                         const float* boxBase, const float* xAxis, const float* yAxis, const float* size,
                         float* points, float* depth, float* normal)
{
    CylinderBoxPair c;
    // Asking for any one output starts the contact search; otherwise the answer is a plain 0 or 1.
    const int overlap =
        c.Prepare(base, length, radius, axis, boxBase, xAxis, yAxis, size, points || depth || normal);
    if (overlap >= 0) return overlap;
    // Needed before the first rule. The order of the calls matters too, because later rules read
    // the rule number and feature tags that earlier ones leave in best.
    c.tol = GetIntersectShapeTolerance();
    c.CapOnFace();
    c.SideOnFace();
    c.EdgeAcrossCap();
    c.CornerAgainstCap();
    c.CornerAgainstSide();
    c.CapPointIntoFace();
    c.EdgeAgainstSide();
    c.RimAgainstEdge();
    c.RimAgainstEdgeByProjection();
    // The contact was found in the box's frame, so Write is given that frame along with the
    // outputs.
    return c.best.Write(c.f, points, depth, normal);
}
