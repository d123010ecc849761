// LinearSolids.cpp - linear shapes against oriented boxes, cylinders, capsules and cones.
#include "collision/LinearSolids.h"

#include <algorithm>
#include <cmath>

#include "collision/Collision.h"
#include "collision/CollisionMath.h"

using namespace vn_col;

namespace
{

// Each intersection function turns the line, ray or segment into a start point and unit direction,
// rejects it against a bounding sphere, and moves it into a frame aligned with the solid. There
// every surface piece gives candidate parameters t, which are kept when the linear shape reaches
// them and the point lies on that piece. The shared Result holds at most two local points and
// converts them to world space in Finish. Ends inside the solid are added before surface
// crossings, so they take the first places. Crossings are not sorted along the line.
constexpr double kEps = VN_COLLISION_EPSILON;

// The linear shape: p1, unit direction d and, for a segment, its length L.
struct Linear
{
    // Selects which t values count; Build clamps it, so Valid and the sphere test see only the
    // three known kinds.
    int kind = 0;
    Vec3 p1, d;
    double L = 0;

    void Build(int k, const float* first, const float* second, bool twoPoint, float segmentLength)
    {
        kind = std::clamp(k, 0, 2);
        p1 = Vec3(first);
        if (twoPoint)
        {
            d = Vec3(second) - p1;
            L = Length(d);
            // Points closer than kEps give no usable direction, so the shape looks along +x with
            // length 0 instead of dividing by almost nothing.
            if (L < kEps)
                d = {1, 0, 0}, L = 0;
            else
                d = d / L;
        }
        else
        {
            d = Vec3(second);
            if (!NormalizeIf(d)) d = {1, 0, 0};
            L = 0;
            if (kind == VN_LINEKIND_SEGMENT)
            {
                L = std::fabs(segmentLength);
                if (segmentLength < 0) d = -d;
            }
        }
        // Clears the length that two points left on a line or ray, so L is nonzero only for
        // segments.
        if (kind != VN_LINEKIND_SEGMENT) L = 0;
    }
    Vec3 End() const { return p1 + d * L; }
    bool Valid(double t) const
    {
        if (kind == VN_LINEKIND_RAY) return t >= 0;
        if (kind == VN_LINEKIND_SEGMENT) return t >= 0 && t <= L;
        return true;
    }
    // Rough rejection against a bounding sphere.
    bool MissesSphere(const Vec3& c, double r) const
    {
        const Vec3 rel = c - p1;
        const double along = Dot(rel, d);
        // By Pythagoras this is the squared distance from the centre to the infinite line. With p1
        // at the origin, d = (1, 0, 0), c = (5, 3, 0) and r = 2, it is 34 - 25 = 9, more than 4,
        // so the shape misses.
        if (LengthSq(rel) - along * along > r * r) return true;
        if (kind == VN_LINEKIND_RAY && along < -r) return true;
        if (kind == VN_LINEKIND_SEGMENT)
        {
            const Vec3 e = End();
            // Compares the segment's box with the sphere's box, which may let a near miss through;
            // the exact tests that follow decide.
            for (int k = 0; k < 3; ++k)
                if (c[k] + r < std::min(p1[k], e[k]) || c[k] - r > std::max(p1[k], e[k])) return true;
        }
        return false;
    }
};

// A local frame (origin, axes) and up to two result points in it.
struct Result
{
    Vec3 origin, ex, ey, ez;
    Vec3 local[2];
    int count = 0;
    // Set when the caller wants no points, so a single hit ends the search.
    bool stopAtFirst = false;

    Vec3 ToLocal(const Vec3& p) const
    {
        const Vec3 r = p - origin;
        return {Dot(r, ex), Dot(r, ey), Dot(r, ez)};
    }
    Vec3 DirToLocal(const Vec3& v) const { return {Dot(v, ex), Dot(v, ey), Dot(v, ez)}; }
    // Adds a point; true when the search is over.
    bool Add(const Vec3& p)
    {
        // The bound keeps local from overflowing; a point offered when both places are taken is
        // dropped.
        if (count < 2) local[count++] = p;
        return count >= 2 || stopAtFirst;
    }
    bool Full() const { return count >= 2 || (stopAtFirst && count > 0); }
    // With endsInside, the line's own ends (a ray's origin, a segment's two ends) that lie inside the
    // solid, the line being o + t d in this frame; true when they settle the result.
    template <class Inside>
    bool AddEndsInside(bool endsInside, const Linear& line, const Vec3& o, const Vec3& d, Inside inside)
    {
        // An infinite line has no ends. For the others, false can still mean that a point was
        // stored: a ray starting inside keeps its origin and goes on to look for the exit.
        if (!endsInside || line.kind == VN_LINEKIND_LINE) return false;
        if (inside(o) && Add(o)) return true;
        if (line.kind != VN_LINEKIND_SEGMENT) return false;
        const Vec3 e = o + d * line.L;
        return inside(e) && Add(e);
    }
    // The point at t, when the line reaches it, there is room and accept takes it.
    template <class Accept>
    void TryAt(const Linear& line, const Vec3& o, const Vec3& d, double t, Accept accept)
    {
        if (Full() || !line.Valid(t)) return;
        const Vec3 p = o + d * t;
        if (accept(p)) Add(p);
    }
    int Finish(float* points)
    {
        // A tangent line yields the same point for both roots, which is reported once.
        if (count == 2 && Coincide(local[0], local[1])) count = 1;
        if (points)
            for (int i = 0; i < count; ++i)
                Store(points + 3 * i, origin + ex * local[i].x + ey * local[i].y + ez * local[i].z);
        return count;
    }
};

// The frame of a round solid about local z: x the unit common normal of z and d, turned so that
// the line keeps x = x0 >= 0; y = z x x.
void RoundFrame(Result& r, const Vec3& origin, const Vec3& z, const Linear& line)
{
    r.origin = origin;
    r.ez = z;
    // x is perpendicular to the line as well as the axis, so the local x stays constant along the
    // line and equals its distance from the axis. The solids' equations then need only y and z.
    Vec3 x = Cross(z, line.d);
    if (!NormalizeIf(x))
    {
        // The line runs along the axis: any perpendicular keeps x constant.
        x = line.p1 - origin;
        x = x - z * Dot(x, z);
        if (!NormalizeIf(x)) x = PlaneTangent(z);
    }
    if (Dot(line.p1 - origin, x) < -kEps) x = -x;
    r.ex = x;
    r.ey = Cross(z, x);
}

} // namespace

int IntersectLinearBox(int kind, const float* p1, const float* second, bool twoPoint, float segmentLength,
                       const float* base, const float* xAxis, const float* yAxis, const float* size,
                       bool endsInside, float* points)
{
    if (!p1 || !second || !base || !xAxis || !yAxis || !size) return 0;
    Linear line;
    line.Build(kind, p1, second, twoPoint, segmentLength);
    const Vec3 b(base), s(size);
    if (line.MissesSphere(b, BoxBoundingRadius(s))) return 0;
    BoxFrame f;
    if (!f.Build(b, Vec3(xAxis), Vec3(yAxis), s)) return 0;
    Result r;
    r.origin = f.centre, r.ex = f.x, r.ey = f.y, r.ez = f.z;
    r.stopAtFirst = !points;
    const Vec3 o = r.ToLocal(line.p1), d = r.DirToLocal(line.d);
    const double h[3] = {f.half.x, f.half.y, f.half.z};
    // Boundary points count as inside here, while the face test below uses strict bounds.
    auto inside = [&](const Vec3& p)
    { return std::fabs(p.x) <= h[0] && std::fabs(p.y) <= h[1] && std::fabs(p.z) <= h[2]; };
    if (r.AddEndsInside(endsInside, line, o, d, inside)) return r.Finish(points);
    for (int k = 0; k < 3 && !r.Full(); ++k)
    {
        if (std::fabs(d[k]) < kEps) continue;
        for (int side = -1; side <= 1 && !r.Full(); side += 2)
        {
            // Solves for the crossing with one face plane. With h = 2, o = -5 and d = 1, the two
            // sides give t = 3 and t = 7.
            const double t = (side * h[k] - o[k]) / d[k];
            if (!line.Valid(t)) continue;
            const Vec3 p = o + d * t;
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            // The other two coordinates must be within the face. Strict bounds mean a point
            // exactly on an edge or corner belongs to neither face.
            if (std::fabs(p[i]) < h[i] && std::fabs(p[j]) < h[j]) r.Add(p);
        }
    }
    return r.Finish(points);
}

int IntersectLinearCylinder(int kind, const float* p1, const float* second, bool twoPoint,
                            float segmentLength, bool cylinder, const float* baseOrA, const float* axisOrB,
                            float radius, float length, bool endsInside, float* points)
{
    if (!p1 || !second || !baseOrA || !axisOrB) return 0;
    Linear line;
    line.Build(kind, p1, second, twoPoint, segmentLength);
    const double rad = std::fabs(radius), r2 = rad * rad;
    const Vec3 bottom(baseOrA);
    Vec3 top;
    if (cylinder)
    {
        Vec3 a(axisOrB);
        if (!NormalizeIf(a, 0)) a = {0, 0, 1};
        top = bottom + a * double(length);
    }
    else
        top = Vec3(axisOrB);
    const double h = Length(top - bottom) / 2;
    Vec3 z = top - bottom;
    // Equal ends leave no axis; for the capsule this is a plain sphere, so any direction serves.
    if (!NormalizeIf(z)) z = {0, 0, 1};
    const Vec3 M = (bottom + top) * 0.5;
    // The cylinder's farthest points are its rims, the capsule's are its poles: h = 3 and rad = 4
    // give 5 and 7.
    if (line.MissesSphere(M, cylinder ? std::sqrt(h * h + r2) : h + rad)) return 0;
    Result r;
    RoundFrame(r, M, z, line);
    // Turns the frame so that the line never descends in z, which lets the range tests below check
    // one z direction only. The solid is symmetric about M, so nothing else changes, and flipping
    // two axes keeps the handedness.
    if (Dot(line.d, z) < 0) r.ey = -r.ey, r.ez = -r.ez;
    r.stopAtFirst = !points;
    const Vec3 o = r.ToLocal(line.p1), d = r.DirToLocal(line.d);
    const double x0 = o.x, y0 = o.y, z0 = o.z, dy = d.y, dz = d.z;
    const double reach = cylinder ? h : h + rad;
    if (x0 > rad) return 0;
    if (line.kind != VN_LINEKIND_LINE)
    {
        if ((dy >= 0 && y0 > rad) || (dy < 0 && y0 < -rad) || z0 > reach) return 0;
        if (line.kind == VN_LINEKIND_SEGMENT)
        {
            const double y1 = y0 + dy * line.L, z1 = z0 + dz * line.L;
            if ((dy >= 0 && y1 < -rad) || (dy < 0 && y1 > rad) || z1 < -reach) return 0;
        }
    }
    auto inside = [&](const Vec3& p)
    {
        const double radial = p.x * p.x + p.y * p.y;
        if (radial < r2 && std::fabs(p.z) < h) return true;
        if (cylinder) return false;
        return radial + (p.z + h) * (p.z + h) < r2 || radial + (p.z - h) * (p.z - h) < r2;
    };
    if (r.AddEndsInside(endsInside, line, o, d, inside)) return r.Finish(points);
    auto tryT = [&](double t, auto&& accept) { r.TryAt(line, o, d, t, accept); };
    if (std::fabs(dy) >= kEps && r2 - x0 * x0 >= 0)
    {
        // The line meets the round side where x0² + y² = r2. With x0 = 3, rad = 5, y0 = -10 and dy
        // = 1, mid is 10 and s is 4, so t is 14 and 6. The larger is tried first.
        const double mid = -y0 / dy, s = std::sqrt(r2 - x0 * x0) / std::fabs(dy);
        auto onSide = [&](const Vec3& p) { return std::fabs(p.z) <= h; };
        tryT(mid + s, onSide);
        tryT(mid - s, onSide);
    }
    if (cylinder)
    {
        if (std::fabs(dz) > kEps)
            for (double zc : {-h, h})
                tryT((zc - z0) / dz, [&](const Vec3& p) { return x0 * x0 + p.y * p.y < r2; });
    }
    else
    {
        for (double zc : {-h, h})
        {
            const Vec3 c(0, 0, zc);
            const double k = Dot(c - o, d);
            // k is the parameter of closest approach to the end sphere's centre, and q the squared
            // half chord; a negative q means the line misses that sphere.
            const double q = r2 - (LengthSq(c - o) - k * k);
            if (q < 0) continue;
            // Only the half of the sphere beyond the straight section is surface; the other half
            // is buried in the capsule.
            auto outerHalf = [&](const Vec3& p) { return zc < 0 ? p.z <= -h : p.z >= h; };
            tryT(k + std::sqrt(q), outerHalf);
            tryT(k - std::sqrt(q), outerHalf);
        }
    }
    return r.Finish(points);
}

int IntersectLinearCone(int kind, const float* p1, const float* second, bool twoPoint, float segmentLength,
                        const float* base, float height, float radius, const float* axis, bool endsInside,
                        float* points)
{
    if (!p1 || !second || !base || !axis) return 0;
    Linear line;
    line.Build(kind, p1, second, twoPoint, segmentLength);
    Vec3 a(axis);
    if (!NormalizeIf(a, 0)) a = {0, 0, 1};
    double H = height;
    // The base stays where it is and the apex moves to the other side.
    if (H < 0) a = -a, H = -H;
    const double rad = std::fabs(radius), r2 = rad * rad;
    const Vec3 b(base);
    const Vec3 apex = b + a * H;
    Vec3 centre = b;
    double R = rad;
    if (!(H < kEps || H < rad))
    {
        // A tall cone gets the sphere through its apex and base rim. With H = 4 and rad = 2, f is
        // 1.5 and R is 2.5, also the distance sqrt(1.5² + 2²) to the rim. A flat cone uses the
        // base disc's own sphere, which reaches past the apex.
        const double f = (H * H - r2) / (2 * H);
        centre = b + a * f;
        R = H - f;
    }
    if (line.MissesSphere(centre, R)) return 0;
    Result r;
    // The origin is the apex and z runs towards the base, so the cone fills z from 0 to H with
    // radius z / H * rad.
    RoundFrame(r, apex, -a, line);
    r.stopAtFirst = !points;
    const Vec3 o = r.ToLocal(line.p1), d = r.DirToLocal(line.d);
    const double x0 = o.x, y0 = o.y, z0 = o.z, dy = d.y, dz = d.z;
    if (x0 > rad) return 0;
    if (line.kind != VN_LINEKIND_LINE)
    {
        if ((dy >= 0 && y0 > rad) || (dy < 0 && y0 < -rad) || (dz >= 0 && z0 > H) || (dz < 0 && z0 < 0))
            return 0;
        if (line.kind == VN_LINEKIND_SEGMENT)
        {
            const double y1 = y0 + dy * line.L, z1 = z0 + dz * line.L;
            if ((dy >= 0 && y1 < -rad) || (dy < 0 && y1 > rad) || (dz >= 0 && z1 < 0) || (dz < 0 && z1 > H))
                return 0;
        }
    }
    auto inside = [&](const Vec3& p)
    {
        if (!(H > kEps) || p.z < 0 || p.z > H) return false;
        const double allowed = p.z / H * rad;
        return p.x * p.x + p.y * p.y <= allowed * allowed;
    };
    if (r.AddEndsInside(endsInside, line, o, d, inside)) return r.Finish(points);
    auto tryT = [&](double t, auto&& accept) { r.TryAt(line, o, d, t, accept); };
    if (std::fabs(dz) >= kEps) tryT((H - z0) / dz, [&](const Vec3& p) { return x0 * x0 + p.y * p.y <= r2; });
    const double slant2 = H * H + r2;
    if (std::sqrt(slant2) >= kEps)
    {
        const double c2 = H * H / slant2, s2 = r2 / slant2;
        // Quadratic for c2 * (x² + y²) = s2 * z². With H = 4, rad = 2, x0 = 0, y0 = -5, z0 = 2, dy
        // = 1 and dz = 0, A is 0.8, B is -8 and C is 19.2; the roots 6 and 4 put y at 1 and -1,
        // the cone's radius at that depth.
        const double A = c2 * dy * dy - s2 * dz * dz;
        if (std::fabs(A) >= kEps)
        {
            const double B = 2 * (c2 * dy * y0 - s2 * dz * z0);
            const double C = c2 * (x0 * x0 + y0 * y0 + z0 * z0) - z0 * z0;
            const double disc = B * B - 4 * A * C;
            if (disc >= 0)
            {
                // The equation also describes the mirrored cone beyond the apex; z >= 0 drops it
                // and z <= H stops at the base.
                auto onNappe = [&](const Vec3& p) { return p.z >= 0 && p.z <= H; };
                tryT((std::sqrt(disc) - B) / (2 * A), onNappe);
                tryT((-std::sqrt(disc) - B) / (2 * A), onNappe);
            }
        }
    }
    return r.Finish(points);
}
