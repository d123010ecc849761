// CylinderTriangle.cpp - where a cylinder reaches through a triangle's plane inside the triangle.
#include "collision/Cone.h"

#include "collision/ConeCommon.h"

using namespace vn_col;

// Moves the triangle into a frame where its plane is z = 0, orders the cylinder's ends so that E0
// is the lower one, and gathers contact points as 2D positions in that plane. A box test and then
// the height range along the normal reject early. The contact points then depend on whether the
// axis lies in the plane, stands on it or is tilted; a fallback adds one more point when those
// cases leave the set unsettled. Points go back to world space at the end, and depth is written
// only when at least one was found.
int IntersectCylinderTriangle(const float* base, float length, float radius, const float* axis,
                              const float* c0, const float* c1, const float* c2, float* points, float* depth)
{
    if (AnyNull(base, axis, c0, c1, c2)) return 0;
    Vec3 uw(axis);
    if (!UnitIfNonZero(uw)) return 0;
    const double R = std::fabs(radius);
    const Vec3 bw(base), C0(c0), C1(c1), C2(c2);
    const Vec3 topw = bw + uw * length;
    for (int k = 0; k < 3; ++k)
    {
        // Widening by R on every world axis ignores the axis direction, so this test can pass a
        // miss but never rejects a hit.
        const double cmin = std::min({C0[k], C1[k], C2[k]}), cmax = std::max({C0[k], C1[k], C2[k]});
        if (R + std::max(bw[k], topw[k]) < cmin || cmax < std::min(bw[k], topw[k]) - R) return 0;
    }

    PlaneTriangle tri;
    if (!tri.Build(C0, C1, C2)) return 0;
    Vec3 u{Dot(tri.ex, uw), Dot(tri.ey, uw), Dot(tri.n, uw)};
    Vec3 E0 = tri.Local(bw), E1 = tri.Local(topw);
    // u has to run from E0 to E1. A negative length put topw behind the base, so the direction is
    // turned to match.
    if (length < 0) u = -u;
    if (u.z < 0)
    {
        u = -u;
        std::swap(E0, E1);
    }
    // rho is how far a cap disc reaches above or below its centre along the normal: 0 for an
    // upright cylinder, R for a lying one. With R = 1, u.z = 0 and E0.z = 0.4, the lowest point is
    // at -0.6 and dep is 0.6.
    const double rho = R * std::sqrt(std::max(0.0, 1 - u.z * u.z));
    const double dep = rho - E0.z;
    if (dep < 0) return 0;
    if (rho + E1.z < 0) return 0;

    const double tol = GetIntersectShapeTolerance();
    const Vec2 e0{E0.x, E0.y}, e1{E1.x, E1.y};
    PointSet set;
    bool done = false;

    if (u.z < tol)
    {
        // Lying along the plane: the projected axis clipped to the triangle.
        const Vec2 dir{u.x, u.y};
        for (int k = 0; k < 3 && !set.Full(); ++k)
        {
            const Vec2 d = tri.d[k];
            const double den = dir.x * d.y - dir.y * d.x;
            if (den == 0) continue;
            const Vec2 w = tri.P[k] - e0;
            const double t = (w.x * d.y - w.y * d.x) / den;
            const Vec2 q = e0 + dir * t;
            // The dot product is at most 0 exactly when q lies between the two projected ends, so
            // crossings on the axis line's extension are dropped.
            if (tri.OnEdge(k, q) && Dot2(q - e0, q - e1) <= 0) set.Add(q);
        }
        if (!set.Full() && tri.Inside(e0)) set.Add(e0);
        if (!set.Full() && tri.Inside(e1)) set.Add(e1);
        done = set.count > 0;
    }
    else if (2 * (1 - u.z) < tol * tol)
    {
        // Standing on the plane: the lower cap disc against the triangle.
        for (int k = 0; k < 3 && !set.Full(); ++k)
        {
            const Vec2 c = tri.P[k] - e0;
            if (Dot2(c, c) <= R * R) set.Add(tri.P[k]);
        }
        const int corners = set.count;
        if (set.count < 3)
            for (int k = 0; k < 3 && !set.Full(); ++k)
            {
                const Vec2 d = tri.d[k];
                const Vec2 w = tri.P[k] - e0;
                const double f = w.x * d.y - w.y * d.x;
                if (std::fabs(f) > R) continue;
                // f is the signed distance from the cap centre to the edge line, so foot is the
                // nearest point on that line and the rim crosses it c to either side.
                const Vec2 foot = e0 + Vec2{d.y, -d.x} * f;
                const double c = std::sqrt(R * R - f * f);
                for (double sign : {1.0, -1.0})
                {
                    const Vec2 q = foot + d * (sign * c);
                    if (!set.Full() && tri.OnEdge(k, q)) set.Add(q);
                }
            }
        if (set.count >= 3)
            done = true;
        else if (set.count == 2 && corners == 0)
        {
            // One edge cuts the disc in a chord. The third point is on the rim along the line from
            // the chord's middle through the centre, far side first. If the chord passes through
            // the centre that direction is zero, so the chord's own perpendicular is used.
            Vec2 d = e0 - (set.p[0] + set.p[1]) * 0.5;
            if (Len2(d) == 0) d = {set.p[1].y - set.p[0].y, set.p[0].x - set.p[1].x};
            const double ld = Len2(d);
            if (ld > 0) d = d * (1 / ld);
            for (double sign : {1.0, -1.0})
            {
                const Vec2 q = e0 + d * (sign * R);
                if (tri.Inside(q))
                {
                    set.Add(q);
                    break;
                }
            }
            done = true;
        }
        else if (set.count == 0 && tri.Inside(e0))
        {
            // No corner or edge touches the disc but its centre is inside, so the whole cap is;
            // three rim points 120 degrees apart stand for it.
            set.Add({e0.x + R, e0.y});
            set.Add({e0.x - R / 2, e0.y + R * std::sqrt(3.0) / 2});
            set.Add({e0.x - R / 2, e0.y - R * std::sqrt(3.0) / 2});
            done = true;
        }
    }

    if (!done && !set.Full())
    {
        // One more point: the lowest cap point, an edge passing through the cylinder, or a corner.
        bool added = false;
        // g is perpendicular to u and points steepest down within the cap. For u = (0.6, 0, 0.8)
        // it becomes (0.8, 0, -0.6), so R = 5 drops 3, the same as rho. An upright axis gives zero
        // and skips this try.
        Vec3 g{u.z * u.x, u.z * u.y, -(u.x * u.x + u.y * u.y)};
        if (UnitIfNonZero(g))
        {
            const Vec3 low = E0 + g * R;
            if (tri.Inside({low.x, low.y})) set.Add({low.x, low.y}), added = true;
        }
        for (int k = 0; k < 3 && !added; ++k)
        {
            const Vec3 dir{tri.d[k].x, tri.d[k].y, 0};
            Vec3 m = Cross(dir, u);
            if (!UnitIfNonZero(m)) continue;
            const Vec3 start{tri.P[k].x, tri.P[k].y, 0};
            const Vec3 w = start - E0;
            if (std::fabs(Dot(m, w)) > R) continue;
            const Vec3 mu = Cross(m, u);
            const double kk = Dot(mu, dir);
            if (kk == 0) continue;
            // Solves for the edge point closest to the axis line; m is their common perpendicular,
            // so Dot(m, w) above was the gap between the two lines.
            const double t = -Dot(mu, w) / kk;
            const Vec3 q = start + dir * t;
            const double s0 = Dot(q - E0, u), s1 = Dot(q - E1, u);
            if (tri.OnEdge(k, {q.x, q.y}) && !(s0 > 0 && s1 > 0) && !(s0 < 0 && s1 < 0))
                set.Add({q.x, q.y}), added = true;
        }
        for (int k = 0; k < 3 && !added; ++k)
        {
            const Vec3 corner{tri.P[k].x, tri.P[k].y, 0};
            const double a = Dot(corner - E0, u);
            const Vec3 F = E0 + u * a;
            if (Dot(F - E0, F - E1) <= 0 && LengthSq(F - corner) < R * R) set.Add(tri.P[k]), added = true;
        }
    }

    if (set.count == 0) return 0;
    StoreIf(depth, dep);
    if (points)
        for (int i = 0; i < set.count; ++i)
            Store(points + 3 * i, tri.World(set.p[i]));
    return set.count;
}
