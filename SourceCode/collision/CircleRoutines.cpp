// CircleRoutines.cpp - iterative circle searches.
#include "collision/CircleRoutines.h"

#include <algorithm>
#include <cmath>

#include "collision/Collision.h"
#include "collision/CollisionMath.h"

using namespace vn_col;

namespace
{

constexpr double kEps = VN_COLLISION_EPSILON;

// D must be of unit length, as the dot product is used directly as the distance along the line.
Vec3 Foot(const Vec3& q, const Vec3& P, const Vec3& D)
{
    return P + D * Dot(q - P, D);
}

double LineDistanceSq(const Vec3& q, const Vec3& P, const Vec3& D)
{
    const double along = Dot(q - P, D);
    return LengthSq(q - P) - along * along;
}

} // namespace

int ClosestCirclePointToLine(const float* n, const float* centre, float r, const float* linePoint,
                             const float* lineDir, const float* u, const float* w, float h, int flag,
                             int iterations, float relativeTolerance, float* out)
{
    if (!n || !centre || !linePoint || !lineDir || !u || !w || !out) return -1;
    const double radius = std::fabs(r);
    if (radius < kEps) return -2;
    const int N = std::clamp(iterations, 2, 100);
    const double rel = relativeTolerance < kEps ? kEps : double(relativeTolerance);
    const double tol2 = (radius * rel) * (radius * rel);
    // The square root of small is a tenth of the tolerance divided by N, so even N such steps add
    // up to no more than a tenth of it. Radius 10, rel 0.001 and N = 10 give a tolerance of 0.01
    // and a small step of 0.0001.
    const double small = tol2 * 0.01 / N / N;
    const Vec3 N3(n), C(centre), P(linePoint), D(lineDir), U(u), W(w);
    // The point of the circle in the direction of q's in-plane offset; false when q lies on the axis.
    auto project = [&](const Vec3& q, Vec3& onCircle)
    {
        Vec3 V = q - C;
        V = V - N3 * Dot(V, N3);
        const double l = Length(V);
        if (l < kEps) return false;
        onCircle = C + V * (radius / l);
        return true;
    };
    Vec3 current;
    // With h at or beyond the radius, the plane u = h does not cut the circle in two points, so
    // the start comes from the centre's foot on the line.
    if (radius <= h)
    {
        if (!project(Foot(C, P, D), current)) return -4;
    }
    else
    {
        // Half the chord the plane u = h cuts from the circle: radius 5 and h = 3 give s = 4. q0
        // and q1 are the chord's ends, q2 the circle's extreme point along u.
        const double s = std::sqrt(std::max(0.0, radius * radius - double(h) * h));
        const Vec3 q0 = C + U * double(h) + W * s, q1 = C + U * double(h) - W * s, q2 = C + U * radius;
        if (flag == 0)
        {
            const double t0 = Dot(q0 - P, D), t1 = Dot(q1 - P, D);
            if (Dot(N3, D) < 0)
                current = t0 > t1 ? q0 : q1;
            else
                current = t1 < t0 ? q1 : q0;
        }
        else
        {
            const double d0 = LineDistanceSq(q0, P, D), d1 = LineDistanceSq(q1, P, D),
                         d2 = LineDistanceSq(q2, P, D);
            // On equal distances q1 beats q0, and q2 beats both.
            current = d1 <= d0 ? q1 : q0;
            if (d2 <= std::min(d0, d1)) current = q2;
        }
    }
    double previous = 0;
    for (int i = 0; i < N; ++i)
    {
        // One round goes from the circle to the foot on the line and back. It fails when the foot
        // lies on the circle's axis, where no direction is nearest.
        Vec3 next;
        if (!project(Foot(current, P, D), next)) return -5;
        const double d2 = DistanceSq(next, current);
        current = next;
        // The first round has no earlier step to compare with. A start that is already a fixed
        // point moves by 0 twice, fails the shrinking test and leaves through the small-step test
        // with 2.
        if (i >= 1)
        {
            if (d2 < tol2 && d2 < previous)
            {
                Store(out, current);
                return 1;
            }
            if (d2 < small)
            {
                Store(out, current);
                return 2;
            }
        }
        previous = d2;
    }
    Store(out, current);
    return 3;
}

int FindDeepestCirclePoint(const float* n, const float* p, float a, int coneFlag, float b, float c,
                           float startAngle, float startStep, float tolerance, int iterations,
                           float* outPoint, float* outDepth)
{
    if (!n || !p) return -1;
    const double ra = std::fabs(a), rb = std::fabs(b), hc = std::fabs(c);
    const bool cone = coneFlag != 0;
    if (cone && hc < kEps) return -2;
    const int N = std::clamp(iterations, 2, 100);
    const double ny = n[1], nz = n[2];
    // n[0] is never read: the circle is spanned by X and (0, n.z, -n.y), so it lies in the plane
    // of n only when n.x is 0.
    auto at = [&](float t)
    {
        const double s = std::sin(double(t)), co = std::cos(double(t));
        return Vec3(p[0] + ra * co, p[1] + ra * s * nz, p[2] - ra * s * ny);
    };
    // Positive inside the other shape. A cone with rb = 2 and hc = 4 has radius 1 at z = 2, so a
    // point 0.25 from the axis scores 0.75. The shape's z limits are not tested.
    auto score = [&](const Vec3& q)
    {
        const double radial = cone ? rb * q.z / hc : rb;
        return radial - std::sqrt(q.x * q.x + q.y * q.y);
    };
    float angle = startAngle;
    if (angle < 0)
    {
        if (!cone)
            angle = p[1] < 0 ? 1.5707964f : 4.712389f;
        else
        {
            // m is the cosine of the cone's half angle. Beyond it, the cone widens faster with z
            // than the point moves outwards, so the far side is deeper: hc = 4 and rb = 3 give m =
            // 0.8, and n.y = -0.96 with n.z = 0.28 widens by 0.72 per unit against 0.28 outwards.
            const double m = hc / std::sqrt(hc * hc + rb * rb);
            if (p[1] >= 0)
                angle = ny < -m ? 1.5707964f : 4.712389f;
            else
                angle = ny <= m ? 1.5707964f : 4.712389f;
        }
    }
    float bestAngle = angle;
    Vec3 bestPoint = at(angle);
    double best = score(bestPoint);
    // Accepted coarse steps and later halvings share this one budget of N; a climb that uses it up
    // skips the refinement and returns 2.
    int j = 0;
    float step = startStep;
    // Coarse climb: along + while the score does not drop, else once along -.
    auto climb = [&](float dir)
    {
        int accepted = 0;
        float t = bestAngle;
        while (j < N)
        {
            t += dir * step;
            const Vec3 q = at(t);
            const double sc = score(q);
            if (sc < best) break;
            best = sc, bestPoint = q, bestAngle = t;
            ++j, ++accepted;
        }
        return accepted;
    };
    if (climb(1.0f) == 0) climb(-1.0f);
    bool stopped = false;
    while (j < N)
    {
        // Each halving moves at most once, and only for a strictly better score, trying + first.
        step *= 0.5f;
        for (float dir : {1.0f, -1.0f})
        {
            const float t = bestAngle + dir * step;
            const Vec3 q = at(t);
            const double sc = score(q);
            if (sc > best)
            {
                best = sc, bestPoint = q, bestAngle = t;
                break;
            }
        }
        const double axial = std::sqrt(bestPoint.x * bestPoint.x + bestPoint.y * bestPoint.y);
        // The angle step and its arc length relative to the distance from the Z axis must both be
        // below the tolerance: step 0.001, ra 2 and axial 0.5 give 0.004. A point on the Z axis
        // never stops early.
        if (step < tolerance && axial > kEps && step * ra / axial < tolerance)
        {
            stopped = true;
            break;
        }
        ++j;
    }
    StoreIf(outPoint, bestPoint);
    StoreIf(outDepth, best);
    return stopped ? 1 : 2;
}

int ClosestCirclePoints(float a, const float* n, const float* p, float b, int iterations, float tolerance,
                        float* point1, float* point2)
{
    if (iterations <= 0) return 2;
    const Vec3 N3(n), P(p);
    const double ra = a, rb = b;
    Vec3 q1(point1), q2;
    double previous = 0;
    for (int i = 0; i < iterations; ++i)
    {
        Vec3 V = q1 - P;
        V = V - N3 * Dot(V, N3);
        const double l = Length(V);
        // A point on circle 2's axis has no nearest circle point, so a fixed one along -X is
        // taken.
        q2 = l < kEps ? Vec3(P.x - rb, P.y, P.z) : P + V * (rb / l);
        const double xy = std::hypot(q2.x, q2.y);
        if (xy < kEps)
            q1 = {ra, 0, q1.z};
        else
            q1 = {q2.x * ra / xy, q2.y * ra / xy, q1.z};
        // Stored in every round, so both outputs hold the latest pair at either exit.
        Store(point1, q1);
        Store(point2, q2);
        const double D = Length(q2 - q1);
        if (i >= 1 && D <= previous && previous - D < tolerance) return 1;
        previous = D;
    }
    return 2;
}
