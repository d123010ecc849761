// Capsule against capsule as the routine stood before its feature search was bounded: the
// reference the product routine must match bit for bit (see test_BoundedSearch.cpp).
#include "reference/Reference.h"

#include <algorithm>
#include <cmath>

#include "collision/SegmentDistance.h"

using namespace vn_col;

namespace vn_reference
{

namespace
{
// Tests two capsules for overlap and, when an output is wanted, finds one contact. CapsuleCapsule
// builds a frame centred on capsule 1, with its axis along z and capsule 2's axis in a plane of
// constant x, then offers candidates in turn: the crossing of the axes, end against end, capsule
// 2's ends beside capsule 1, and capsule 1's ends beside capsule 2. The point lies on capsule 2's
// surface and the normal points from capsule 2 towards capsule 1.
constexpr double kEps = VN_COLLISION_EPSILON;
}

int CapsuleCapsule(const float* a1, const float* b1, float radius1, const float* a2, const float* b2,
                   float radius2, float* point, float* depth, float* normal)
{
    if (!a1 || !b1 || !a2 || !b2) return 0;
    const double r1 = std::fabs(radius1), r2 = std::fabs(radius2);
    const double R = r1 + r2, R2 = R * R;

    for (int k = 0; k < 3; ++k)
    {
        const double lo1 = std::min(a1[k], b1[k]), hi1 = std::max(a1[k], b1[k]);
        const double lo2 = std::min(a2[k], b2[k]), hi2 = std::max(a2[k], b2[k]);
        if (hi2 + r2 < lo1 - r1 || hi1 + r1 < lo2 - r2) return 0;
    }

    const Vec3 A1 = Vec3(a1), B1 = Vec3(b1), A2 = Vec3(a2), B2 = Vec3(b2);
    // Overlap: the axes come within the sum of the radii (exact, so it holds whenever the
    // crossing, end-to-end, end-beside-side or side-beside-end proofs do).
    if (SegmentSegmentDistanceSq(A1, B1, A2, B2) > R2) return 0;
    if (!point && !depth && !normal) return 1;
    const Vec3 C1 = (A1 + B1) * 0.5;
    const double len1 = Length(B1 - A1);
    const double h1 = len1 * 0.5;
    const Vec3 Z1 = len1 < kEps ? Vec3{0, 0, 1} : (B1 - A1) * (1.0 / len1);
    const Vec3 d2 = B2 - A2;

    Vec3 X1, Y1;
    const Vec3 c = Cross(Z1, d2);
    const double cl = Length(c);
    if (cl >= kEps)
    {
        X1 = c * (1.0 / cl);
        Y1 = Cross(Z1, X1);
    }
    else
    {
        // Parallel axes leave the common perpendicular undefined, so X1 is pointed from capsule
        // 1's axis towards A2 instead. When A2 lies on that axis too, a world axis well away from
        // Z1 serves.
        Y1 = Cross(Z1, A2 - C1);
        if (Length(Y1) < kEps)
        {
            const double ax = std::fabs(Z1.x), ay = std::fabs(Z1.y), az = std::fabs(Z1.z);
            Vec3 e = (az < ax && az < ay) ? Vec3{0, 0, 1} : (ay < ax ? Vec3{0, 1, 0} : Vec3{1, 0, 0});
            Y1 = Cross(Z1, e);
        }
        Y1 = Y1 * (1.0 / Length(Y1));
        X1 = Cross(Y1, Z1);
    }

    const Vec3 rel = A2 - C1;
    double x = Dot(rel, X1);
    if (x < -kEps)
    {
        // Negating both is a half turn about Z1, so the frame keeps its handedness and x can be
        // read as the distance from capsule 1's axis to capsule 2's plane.
        X1 = -X1;
        Y1 = -Y1;
        x = -x;
    }
    double yA = Dot(rel, Y1), zA = Dot(rel, Z1);
    const double L2 = Length(d2);
    double N = 0.0, O = 1.0;
    if (L2 >= kEps)
    {
        N = Dot(d2, Y1) / L2;
        O = Dot(d2, Z1) / L2;
    }
    double yB = yA + L2 * N, zB = zA + L2 * O;
    // Orders the ends by z, so that Pa is the lower one and O is not negative; the direction has
    // to flip with them.
    if (zB < zA)
    {
        std::swap(yA, yB);
        std::swap(zA, zB);
        N = -N;
        O = -O;
    }

    if (x > R || zA - r2 > h1 + r1 || -h1 - r1 > zB + r2 || std::min(yA, yB) - r2 > r1 ||
        -r1 > std::max(yA, yB) + r2)
        return 0;

    const Vec3 Pa{x, yA, zA}, Pb{x, yB, zB};
    const Vec3 Ends1[2] = {Vec3{0, 0, -h1}, Vec3{0, 0, h1}};
    const Vec3 Ends2[2] = {Pa, Pb};
    const Vec3 dir2{0, N, O};

    // Where capsule 2's axis passes over capsule 1's, remembered for the crossing contact.
    bool crossing = false;
    double zc = 0.0;
    if (std::fabs(N) > kEps)
    {
        const double t = -yA / N;
        zc = zA + t * O;
        crossing = t > 0.0 && t < L2 && std::fabs(zc) < h1;
    }

    // Contact candidates: the smallest depth wins, the later one on a tie.
    bool have = false;
    double bestDepth = 0.0;
    Vec3 bestP, bestN;
    auto offer = [&](double d, const Vec3& p, const Vec3& n)
    {
        if (d < -kEps || (have && d > bestDepth)) return;
        have = true;
        bestDepth = d;
        bestP = p;
        bestN = n;
    };

    // With both radii 0.5 and x = 0.8 the depth is 0.2 and the point sits at x = 0.3.
    if (crossing) offer(R - x, Vec3{x - r2, 0, zc}, Vec3{-1, 0, 0});

    for (int i = 0; i < 2; ++i)
    {
        const Vec3& E = Ends1[i];
        for (int j = 0; j < 2; ++j)
        {
            const Vec3& U = Ends2[j];
            const Vec3 diff = E - U;
            const double dl = Length(diff);
            Vec3 n = dl < kEps ? Vec3{-1, 0, 0} : diff * (1.0 / dl);
            // The low end's normal may not point down, nor the high end's up. A flipped normal
            // pushes the end out past the other one: with R = 1 and dl = 0.3 the depth is 0.7
            // unflipped and 1.3 flipped.
            if ((i == 0 && n.z < 0.0) || (i == 1 && n.z > 0.0)) n = -n;
            const double nd = Dot(n, dir2);
            if ((j == 0 && nd > kEps) || (j == 1 && nd < -kEps)) continue;
            const Vec3 v = U + n * R - E;
            if (Dot(v, n) < 0.0) continue;
            offer(Length(v), U + n * r2, n);
        }
    }

    for (int j = 0; j < 2; ++j)
    {
        const Vec3& U = Ends2[j];
        if (std::fabs(U.z) > h1 + kEps) continue;
        const double w = std::sqrt(U.x * U.x + U.y * U.y);
        Vec3 n;
        if (w < kEps)
        {
            // On the axis itself there is no radial direction; this sign of y is the one that
            // passes the test on ny below.
            const double s = ((j == 0 && N < 0.0) || (j == 1 && N > 0.0)) ? 1.0 : -1.0;
            n = Vec3{0, s, 0};
        }
        else
        {
            n = Vec3{-U.x / w, -U.y / w, 0};
        }
        const double ny = n.y * N;
        if ((j == 0 && ny > kEps) || (j == 1 && ny < -kEps)) continue;
        offer(R - w, Vec3{U.x + r2 * n.x, U.y + r2 * n.y, U.z}, n);
    }

    for (int i = 0; i < 2; ++i)
    {
        const Vec3& E = Ends1[i];
        const Vec3 rel2 = E - Pa;
        const double t = Dot(rel2, dir2);
        if (t < -kEps || t > L2 + kEps) continue;
        // Pythagoras gives the distance from E to capsule 2's axis; the max keeps a rounding error
        // below zero out of the root.
        const double d = R - std::sqrt(std::max(0.0, LengthSq(rel2) - t * t));
        const Vec3 F = Pa + dir2 * t;
        const Vec3 ef = E - F;
        const double el = Length(ef);
        Vec3 n;
        if (el < kEps)
        {
            // dir2 is (0, N, O), so (0, O, -N) is perpendicular to it. The sign is chosen so that
            // n.z is not negative for the low end and not positive for the high end, as the check
            // below demands.
            if (i == 0)
                n = N <= 0.0 ? Vec3{0, O, -N} : Vec3{0, -O, N};
            else
                n = N >= 0.0 ? Vec3{0, O, -N} : Vec3{0, -O, N};
        }
        else
        {
            n = ef * (1.0 / el);
        }
        if ((i == 0 && n.z < -kEps) || (i == 1 && n.z > kEps)) continue;
        offer(d, F + n * r2, n);
    }

    if (!have) return 0;
    if (depth) *depth = static_cast<float>(std::max(0.0, bestDepth));
    if (normal) Store(normal, X1 * bestN.x + Y1 * bestN.y + Z1 * bestN.z);
    if (point) Store(point, C1 + X1 * bestP.x + Y1 * bestP.y + Z1 * bestP.z);
    return 1;
}

} // namespace vn_reference
