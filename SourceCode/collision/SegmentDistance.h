// SegmentDistance: exact squared distances of a segment to another segment and to an axis-aligned
// box, the cheap exact proofs and rejections of the capsule, box and cylinder pair tests.
#pragma once

#include <algorithm>

#include "collision/CollisionMath.h"

namespace vn_col
{

// Squared distance between the segments p1-q1 and p2-q2 (either may be a point).
inline double SegmentSegmentDistanceSq(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2)
{
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const double a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    double s = 0, t = 0;
    if (a <= 0 && e <= 0) return LengthSq(r);
    if (a <= 0)
        t = std::clamp(f / e, 0.0, 1.0);
    else
    {
        const double c = Dot(d1, r);
        if (e <= 0)
            s = std::clamp(-c / a, 0.0, 1.0);
        else
        {
            const double b = Dot(d1, d2), denom = a * e - b * b;
            s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0)
                t = 0, s = std::clamp(-c / a, 0.0, 1.0);
            else if (t > 1)
                t = 1, s = std::clamp((b - c) / a, 0.0, 1.0);
        }
    }
    return LengthSq((p1 + d1 * s) - (p2 + d2 * t));
}

inline double PointBoxDistanceSq(const Vec3& p, const Vec3& lo, const Vec3& hi)
{
    double sum = 0;
    for (int k = 0; k < 3; ++k)
    {
        const double g = std::max({0.0, lo[k] - p[k], p[k] - hi[k]});
        sum += g * g;
    }
    return sum;
}

// Squared distance from the segment p + t d, t in [0, 1], to the box lo..hi. The distance is
// piecewise quadratic in t with breaks where a coordinate crosses a slab bound; each piece is
// minimised in closed form.
inline double SegmentBoxDistanceSq(const Vec3& p, const Vec3& d, const Vec3& lo, const Vec3& hi)
{
    double breaks[8];
    int nb = 0;
    breaks[nb++] = 0;
    breaks[nb++] = 1;
    for (int k = 0; k < 3; ++k)
    {
        if (d[k] == 0) continue;
        for (double bound : {lo[k], hi[k]})
        {
            const double t = (bound - p[k]) / d[k];
            if (t > 0 && t < 1) breaks[nb++] = t;
        }
    }
    for (int i = 1; i < nb; ++i)
        for (int j = i; j > 0 && breaks[j] < breaks[j - 1]; --j)
            std::swap(breaks[j], breaks[j - 1]);
    double best = std::min(PointBoxDistanceSq(p, lo, hi), PointBoxDistanceSq(p + d, lo, hi));
    for (int i = 0; i + 1 < nb; ++i)
    {
        const double t0 = breaks[i], t1 = breaks[i + 1];
        if (t1 <= t0) continue;
        const Vec3 mid = p + d * ((t0 + t1) * 0.5);
        double ab = 0, bb = 0;
        for (int k = 0; k < 3; ++k)
        {
            if (mid[k] < lo[k])
                ab += (lo[k] - p[k]) * -d[k], bb += d[k] * d[k];
            else if (mid[k] > hi[k])
                ab += (p[k] - hi[k]) * d[k], bb += d[k] * d[k];
        }
        if (bb <= 0) continue;
        best = std::min(best, PointBoxDistanceSq(p + d * std::clamp(-ab / bb, t0, t1), lo, hi));
    }
    return best;
}

} // namespace vn_col
