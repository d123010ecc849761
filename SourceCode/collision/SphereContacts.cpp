// SphereContacts.cpp - sphere contact tests.
#include "collision/SphereContacts.h"

#include <cmath>

#include "collision/Collision.h"
#include "collision/CollisionMath.h"

using namespace vn_col;

// Decides whether a sphere touches another shape and, except for the axis-aligned box, where and
// how deep. The tests share no state and return no contact when a shape pointer is null. The
// capsule, triangle and oriented box tests first try cheap bounds, then move the sphere centre
// into a frame where the shape is simple: along the capsule's axis, in the triangle's plane, or on
// the box's own axes. They settle contact before choosing a contact point, and stop there when
// point, depth and normal are all null. Results are mapped back to world space at the end.
int IntersectSphereSphere(const float* centre1, float radius1, const float* centre2, float radius2,
                          float* point, float* depth, float* normal)
{
    if (!centre1 || !centre2) return 0;
    const double r1 = std::fabs(radius1), r2 = std::fabs(radius2);
    const Vec3 c1(centre1), c2(centre2);
    const Vec3 d = c1 - c2;
    const double dist = Length(d);
    // Centres closer than the epsilon give no usable direction, so +Z stands in and nothing is
    // divided by a near-zero distance.
    const Vec3 n = dist < VN_COLLISION_EPSILON ? Vec3(0, 0, 1) : d / dist;
    const double pen = r1 + r2 - dist;
    // Radii 2 and 1 with centres 2.5 apart give pen = 0.5. Spheres that only touch give 0 and
    // count as apart. Written as a negation so that a NaN is turned down too.
    if (!(pen >= VN_COLLISION_EPSILON)) return 0;
    StoreIf(point, c2 + n * r2);
    StoreIf(depth, pen);
    StoreIf(normal, n);
    return 1;
}

bool IntersectSphereAabb(const float* centre, float radius, const float* min, const float* max)
{
    if (!centre || !min || !max) return false;
    if (Coincide(Vec3(min), Vec3(max))) return false;
    // Near a box corner this accepts more than the true sphere would: centre (2, 2, 2) with radius
    // 1.2 is 1.73 away from a box corner at (1, 1, 1), yet 2 - 1.2 = 0.8 is not above 1 on any
    // axis. Exact touching passes as well.
    for (int k = 0; k < 3; ++k)
        if (double(centre[k]) + radius < min[k] || double(centre[k]) - radius > max[k]) return false;
    return true;
}

// Reduces the problem to two numbers measured from the capsule's midpoint: t along the axis and
// rho away from it. The signs are folded so that only one half of the capsule has to be handled,
// first its straight side, then its round end.
int IntersectCapsuleSphere(const float* a, const float* b, float capsuleRadius, const float* centre,
                           float sphereRadius, float* point, float* depth, float* normal)
{
    if (!a || !b || !centre) return 0;
    const double rs = std::fabs(sphereRadius);
    const double R = std::fabs(capsuleRadius) + rs;
    const Vec3 pa(a), pb(b), c(centre);
    const Vec3 M = (pa + pb) * 0.5;
    const double H = Length(pb - pa) / 2;
    const Vec3 rel = c - M;
    // The capsule grown by the sphere radius fits in a ball of radius H + R around M, so a centre
    // outside that ball cannot touch.
    if (LengthSq(rel) > (H + R) * (H + R)) return 0;
    Vec3 w = pb - pa;
    // A capsule whose ends coincide has no axis. +Z serves as one, and with H near 0 the end case
    // below treats the shape as a sphere.
    if (!NormalizeIf(w)) w = {0, 0, 1};
    Vec3 e;
    // The length of w x rel is the centre's distance from the axis. On the axis there is no
    // sideways direction to derive, so a tangent of w is taken instead.
    if (Length(Cross(w, rel)) < VN_COLLISION_EPSILON)
        e = PlaneTangent(w);
    else
    {
        // The double cross product leaves the part of rel that is perpendicular to the unit axis
        // w.
        e = Cross(Cross(w, rel), w);
        NormalizeIf(e, 0);
    }
    double rho = Dot(rel, e), t = Dot(rel, w);
    if (rho < -VN_COLLISION_EPSILON) e = -e, rho = -rho;
    // Turning the axis towards the sphere means only the end at +H needs testing below.
    if (t < -VN_COLLISION_EPSILON) w = -w, t = -t;
    const bool wanted = point || depth || normal;
    // Beside the straight part the depth is measured across the axis. With both radii 1 and rho =
    // 1.5 the depth is 0.5 and the point lies 0.5 off the axis, on the sphere's near side. If t <
    // H but rho is too large, the end test below gives an even smaller depth and returns 0.
    if (R - rho > VN_COLLISION_EPSILON && t < H)
    {
        if (!wanted) return 1;
        StoreIf(depth, R - rho);
        StoreIf(normal, -e);
        StoreIf(point, M + w * t + e * (rho - rs));
        return 1;
    }
    // Distance past the end of the axis; rho and q are the legs of the triangle to the end's
    // centre. With H = 2, t = 5, rho = 4 and R = 6, q is 3, the distance is 5 and the depth is 1.
    const double q = t - H;
    const double pen = R - std::sqrt(rho * rho + q * q);
    if (pen <= VN_COLLISION_EPSILON) return 0;
    if (!wanted) return 1;
    Vec3 n = -(e * rho + w * q);
    // With the sphere centre on the end of the axis, the direction between the centres vanishes
    // and the sideways one is used.
    if (!NormalizeIf(n)) n = -e;
    StoreIf(depth, pen);
    StoreIf(normal, n);
    StoreIf(point, c + n * rs);
    return 1;
}

// Moves the centre into the triangle's plane frame, where cz is its signed height over the front
// side, and decides contact there. The contact is then the triangle point from which the sphere
// reaches furthest behind the plane, since the depth is measured along the front normal and not
// along the shortest way out.
int IntersectSphereTriangle(const float* centre, float radius, const float* c0, const float* c1,
                            const float* c2, float* point, float* depth, float* normal)
{
    if (!centre || !c0 || !c1 || !c2) return 0;
    const double r = std::fabs(radius);
    const Vec3 c(centre), v0(c0), v1(c1), v2(c2);
    for (int k = 0; k < 3; ++k)
    {
        const double lo = std::fmin(v0[k], std::fmin(v1[k], v2[k])),
                     hi = std::fmax(v0[k], std::fmax(v1[k], v2[k]));
        if (c[k] + r < lo || c[k] - r > hi) return 0;
    }
    Vec3 X = v1 - v0;
    if (!NormalizeIf(X)) return 0;
    Vec3 n = Cross(X, v2 - v0);
    // Fails for corners on one line, which span no plane to build the frame from.
    if (!NormalizeIf(n)) return 0;
    const Vec3 Y = Cross(n, X);
    // The triangle in its own frame: (0, 0), (L, 0), (p, q) with q > 0.
    const double L = Dot(v1 - v0, X), p = Dot(v2 - v0, X), q = Dot(v2 - v0, Y);
    const double corner[3][2] = {{0, 0}, {L, 0}, {p, q}};
    struct Edge
    {
        double sx, sy, dx, dy, len;
    } edges[3];
    for (int i = 0; i < 3; ++i)
    {
        const double* s = corner[i];
        const double* e = corner[(i + 1) % 3];
        const double len = std::hypot(e[0] - s[0], e[1] - s[1]);
        if (len < VN_COLLISION_EPSILON) return 0;
        edges[i] = {s[0], s[1], (e[0] - s[0]) / len, (e[1] - s[1]) / len, len};
    }
    const Vec3 rel = c - v0;
    const double cx = Dot(rel, X), cy = Dot(rel, Y), cz = Dot(rel, n);
    // The triangle spans min(p, 0) to max(p, L) in x and 0 to q in y, and has no thickness along
    // n.
    if (cx - r > std::fmax(p, L) || cx + r < std::fmin(p, 0.0) || cy - r > q || cy + r < 0 ||
        std::fabs(cz) > r)
        return 0;
    // The corners run counter-clockwise in this frame, so a centre left of or on each edge
    // projects into the triangle.
    bool inside = true;
    for (const Edge& e : edges)
        if (e.dx * (cy - e.sy) - e.dy * (cx - e.sx) < 0) inside = false;
    const double r2 = r * r;
    auto alongEdge = [&](const Edge& e) { return (cx - e.sx) * e.dx + (cy - e.sy) * e.dy; };
    auto withinEdge = [&](const Edge& e, double s)
    { return s >= -VN_COLLISION_EPSILON && s <= e.len + VN_COLLISION_EPSILON; };
    // A centre over the triangle is already known to be within r of the plane. Otherwise a corner,
    // or the foot on an edge, must be strictly closer than r.
    if (!inside)
    {
        bool near = false;
        for (const auto& k : corner)
        {
            const double dx = cx - k[0], dy = cy - k[1];
            if (dx * dx + dy * dy + cz * cz < r2) near = true;
        }
        for (const Edge& e : edges)
        {
            const double s = alongEdge(e);
            const double fx = e.sx + e.dx * s - cx, fy = e.sy + e.dy * s - cy;
            if (withinEdge(e, s) && fx * fx + fy * fy + cz * cz < r2) near = true;
        }
        if (!near) return 0;
    }
    if (!point && !depth && !normal) return 1;
    double bestX = 0, bestY = 0, bestDepth = 0;
    if (r - cz >= VN_COLLISION_EPSILON && inside)
    {
        // Directly under the centre the sphere reaches furthest. With r = 2 a height of 1 gives
        // depth 1, and a height of -1 gives 3, because the push is still towards the front.
        bestX = cx, bestY = cy, bestDepth = r - cz;
    }
    else
    {
        bool found = false;
        auto offer = [&](double x, double y)
        {
            const double h2 = (cx - x) * (cx - x) + (cy - y) * (cy - y);
            if (h2 > r2) return;
            // How far the sphere's surface lies behind the plane at (x, y). With r = 5, cz = 1 and
            // an offset of 3 this is sqrt(16) - 1 = 3. The deepest candidate wins, and on a tie
            // the later one.
            const double d = std::sqrt(r2 - h2) - cz;
            if (d < -VN_COLLISION_EPSILON) return;
            if (!found || d >= bestDepth) bestX = x, bestY = y, bestDepth = d, found = true;
        };
        for (const Edge& e : edges)
        {
            offer(e.sx, e.sy);
            const double s = alongEdge(e);
            if (withinEdge(e, s)) offer(e.sx + e.dx * s, e.sy + e.dy * s);
        }
        if (!found) return 0;
    }
    // Candidates down to minus the epsilon were accepted, so the reported depth is clamped to 0.
    StoreIf(depth, std::fmax(bestDepth, 0.0));
    StoreIf(normal, n);
    StoreIf(point, v0 + X * bestX + Y * bestY);
    return 1;
}

// Works in the box's frame, where the box spans -half to +half on each axis. Contact features are
// tried in order: faces, then edges only if no face gave a contact, then corners only if no edge
// did. Within a stage the smallest depth wins.
int IntersectBoxSphere(const float* base, const float* xAxis, const float* yAxis, const float* size,
                       const float* centre, float radius, float* point, float* depth, float* normal)
{
    if (!base || !xAxis || !yAxis || !size || !centre) return 0;
    const double r = std::fabs(radius);
    const Vec3 b(base), s(size), c(centre);
    const double bound = BoxBoundingRadius(s) + r;
    if (DistanceSq(c, b) > bound * bound) return 0;
    BoxFrame f;
    if (!f.Build(b, Vec3(xAxis), Vec3(yAxis), s)) return 0;
    const Vec3 pl = f.ToLocal(c);
    const double h[3] = {f.half.x, f.half.y, f.half.z};
    const double pc[3] = {pl.x, pl.y, pl.z};
    for (int k = 0; k < 3; ++k)
        if (pc[k] - r > h[k] || pc[k] + r < -h[k]) return 0;
    const double r2 = r * r;
    // Whether the centre lies within (strictly, or bounds included) the rectangle of the faces
    // across axis k.
    auto inRect = [&](int k, bool strict)
    {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        return strict ? std::fabs(pc[i]) < h[i] && std::fabs(pc[j]) < h[j]
                      : std::fabs(pc[i]) <= h[i] && std::fabs(pc[j]) <= h[j];
    };
    // The twelve edges: axis k, the offsets on the two other axes (in order i = k+1, j = k+2).
    struct Edge
    {
        int k;
        double oi, oj;
    };
    const Edge edges[12] = {
        {0, +h[1], +h[2]}, {0, -h[1], +h[2]}, {0, -h[1], -h[2]}, {0, +h[1], -h[2]},
        {1, +h[2], +h[0]}, {1, -h[2], +h[0]}, {1, -h[2], -h[0]}, {1, +h[2], -h[0]},
        {2, +h[0], +h[1]}, {2, -h[0], +h[1]}, {2, -h[0], -h[1]}, {2, +h[0], -h[1]},
    };
    // For the entry {1, +h[2], +h[0]} and along = 5 this gives (h[0], 5, h[2]).
    auto edgePoint = [&](const Edge& e, double along)
    {
        double v[3];
        v[e.k] = along;
        v[(e.k + 1) % 3] = e.oi;
        v[(e.k + 2) % 3] = e.oj;
        return Vec3(v[0], v[1], v[2]);
    };
    bool contact = std::fabs(pc[0]) < h[0] && std::fabs(pc[1]) < h[1] && std::fabs(pc[2]) < h[2];
    for (int k = 0; k < 3 && !contact; ++k)
        if (inRect(k, true) && std::fabs(pc[k]) - h[k] < r) contact = true;
    if (!contact)
    {
        for (int i = 0; i < 8 && !contact; ++i)
        {
            const Vec3 corner((i & 1) ? h[0] : -h[0], (i & 2) ? h[1] : -h[1], (i & 4) ? h[2] : -h[2]);
            if (DistanceSq(corner, pl) < r2) contact = true;
        }
        for (const Edge& e : edges)
        {
            if (contact) break;
            const double along = pc[e.k];
            // The foot must lie strictly between the ends of the edge; the corner loop above
            // covers the ends.
            if (along > -h[e.k] && along < h[e.k] && DistanceSq(edgePoint(e, along), pl) < r2) contact = true;
        }
    }
    if (!contact) return 0;
    if (!point && !depth && !normal) return 1;

    bool found = false;
    double bestDepth = 0;
    Vec3 bestNormal, bestPoint;
    auto offer = [&](double d, const Vec3& n, const Vec3& p)
    {
        // On equal depths the later offer replaces the earlier one, so the order of the loops and
        // tables affects the result.
        if (!found || d <= bestDepth) bestDepth = d, bestNormal = n, bestPoint = p, found = true;
    };
    // Faces +X, -X, +Y, -Y, +Z, -Z.
    for (int k = 0; k < 3; ++k)
    {
        if (!inRect(k, false)) continue;
        for (int sign = 1; sign >= -1; sign -= 2)
        {
            // Pushing the box along sign on axis k must bring its rear face past the sphere's far
            // point. With h = 2, pc = -2.5 and r = 1, sign +1 gives 0.5 and sign -1 gives 5.5, so
            // the near side wins.
            const double d = h[k] + sign * pc[k] + r;
            if (!(d > 0)) continue;
            Vec3 n, p = pl;
            n[k] = sign;
            p[k] = pc[k] + sign * r;
            offer(d, n, p);
        }
    }
    // The sphere point along m (unit, towards the box) must lie at or beyond the feature point q.
    auto offerFeature = [&](const Vec3& q, const Vec3& m)
    {
        const Vec3 sp = pl + m * r;
        if (Dot(sp - q, m) < 0) return;
        const double d = Length(sp - q);
        if (d > 0) offer(d, m, sp);
    };
    if (!found)
        for (const Edge& e : edges)
        {
            const double along = pc[e.k];
            if (along < -h[e.k] || along > h[e.k]) continue;
            const Vec3 q = edgePoint(e, along);
            Vec3 m = q - pl;
            if (!NormalizeIf(m)) continue;
            const double a1 = m[(e.k + 1) % 3] * e.oi, a2 = m[(e.k + 2) % 3] * e.oj;
            // Opposite signs mean the centre is beyond the edge on one axis but not on the other,
            // so this edge is skipped.
            if ((a1 > 0 && a2 < 0) || (a1 < 0 && a2 > 0)) continue;
            // Here m points out of the box, as for the edge on the far side, so it is reversed to
            // give the push the other way. With half sizes 1, r = 6 and centre (4, 5, 0), the near
            // edge at (1, 1) gives depth 1 and the far one at (-1, -1) about 13.8.
            if (a1 > 0 || a2 > 0) m = -m;
            offerFeature(q, m);
        }
    if (!found)
    {
        static const int order[8][3] = {{1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1},
                                        {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
        for (const auto& o : order)
        {
            const Vec3 corner(o[0] * h[0], o[1] * h[1], o[2] * h[2]);
            Vec3 m = corner - pl;
            if (!NormalizeIf(m)) continue;
            int positive = 0;
            for (int k = 0; k < 3; ++k)
                positive += m[k] * corner[k] > 0;
            // The same rule as for edges on three axes: fully outward is reversed, a mixture is
            // skipped, and no outward component leaves m as it is.
            if (positive == 3)
                m = -m;
            else if (positive != 0)
                continue;
            offerFeature(corner, m);
        }
    }
    if (!found) return 0;
    StoreIf(depth, std::fmax(bestDepth, 0.0));
    StoreIf(normal, f.DirToWorld(bestNormal));
    StoreIf(point, f.ToWorld(bestPoint));
    return 1;
}
