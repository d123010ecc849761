// CapsuleCapsule: overlap and single contact of two capsules, worked out in a frame on capsule 1
// in which capsule 2 lies in a plane x = const on the +X side.
#include "collision/CapsuleCapsule.h"

#include <algorithm>
#include <cmath>

#include "collision/SegmentDistance.h"

using namespace vn_col;

namespace
{
constexpr double kEps = VN_COLLISION_EPSILON;

// Capsule 2 in the frame on capsule 1 (centre C1, Z1 along its axis of half length h1, X1 across
// both axes towards capsule 2): its axis from Pa to Pb (Pa the lower in z) at x, direction
// (0, N, O) over the length L2. The contact candidates in their order: the smallest depth wins,
// the later one on a tie.
struct CapsuleCapsulePair
{
    double r1, r2, R;
    Vec3 C1, X1, Y1, Z1;
    double h1, x, yA, zA, yB, zB, L2, N = 0.0, O = 1.0;
    Vec3 Ends1[2], Ends2[2], dir2;

    bool have = false;
    double bestDepth = 0.0;
    Vec3 bestP, bestN;

    bool Build(const Vec3& A1, const Vec3& B1, const Vec3& A2, const Vec3& B2);
    void Offer(double d, const Vec3& p, const Vec3& n)
    {
        if (d < -kEps || (have && d > bestDepth)) return;
        have = true;
        bestDepth = d;
        bestP = p;
        bestN = n;
    }
    void AxesCrossing();
    void EndAgainstEnd(int i, int j);
    void EndBesideSide1(int j);
    void EndBesideSide2(int i);
};

// False when the frame's slabs rule contact out.
bool CapsuleCapsulePair::Build(const Vec3& A1, const Vec3& B1, const Vec3& A2, const Vec3& B2)
{
    C1 = (A1 + B1) * 0.5;
    const double len1 = Length(B1 - A1);
    h1 = len1 * 0.5;
    Z1 = len1 < kEps ? Vec3{0, 0, 1} : (B1 - A1) * (1.0 / len1);
    const Vec3 d2 = B2 - A2;

    const Vec3 c = Cross(Z1, d2);
    const double cl = Length(c);
    if (cl >= kEps)
    {
        X1 = c * (1.0 / cl);
        Y1 = Cross(Z1, X1);
    }
    else
    {
        Y1 = Cross(Z1, A2 - C1);
        if (Length(Y1) < kEps) Y1 = Cross(Z1, LeastAxis(Z1));
        Y1 = Y1 * (1.0 / Length(Y1));
        X1 = Cross(Y1, Z1);
    }

    const Vec3 rel = A2 - C1;
    x = Dot(rel, X1);
    if (x < -kEps)
    {
        X1 = -X1;
        Y1 = -Y1;
        x = -x;
    }
    yA = Dot(rel, Y1), zA = Dot(rel, Z1);
    L2 = Length(d2);
    if (L2 >= kEps)
    {
        N = Dot(d2, Y1) / L2;
        O = Dot(d2, Z1) / L2;
    }
    yB = yA + L2 * N, zB = zA + L2 * O;
    if (zB < zA)
    {
        std::swap(yA, yB);
        std::swap(zA, zB);
        N = -N;
        O = -O;
    }

    if (x > R || zA - r2 > h1 + r1 || -h1 - r1 > zB + r2 || std::min(yA, yB) - r2 > r1 ||
        -r1 > std::max(yA, yB) + r2)
        return false;

    Ends1[0] = Vec3{0, 0, -h1}, Ends1[1] = Vec3{0, 0, h1};
    Ends2[0] = Vec3{x, yA, zA}, Ends2[1] = Vec3{x, yB, zB};
    dir2 = Vec3{0, N, O};
    return true;
}

// Where capsule 2's axis passes over capsule 1's.
void CapsuleCapsulePair::AxesCrossing()
{
    if (!(std::fabs(N) > kEps)) return;
    const double t = -yA / N;
    const double zc = zA + t * O;
    if (t > 0.0 && t < L2 && std::fabs(zc) < h1) Offer(R - x, Vec3{x - r2, 0, zc}, Vec3{-1, 0, 0});
}

// End i of capsule 1 against end j of capsule 2.
void CapsuleCapsulePair::EndAgainstEnd(int i, int j)
{
    const Vec3& E = Ends1[i];
    const Vec3& U = Ends2[j];
    const Vec3 diff = E - U;
    const double dl = Length(diff);
    Vec3 n = dl < kEps ? Vec3{-1, 0, 0} : diff * (1.0 / dl);
    if ((i == 0 && n.z < 0.0) || (i == 1 && n.z > 0.0)) n = -n;
    const double nd = Dot(n, dir2);
    if ((j == 0 && nd > kEps) || (j == 1 && nd < -kEps)) return;
    const Vec3 v = U + n * R - E;
    if (Dot(v, n) < 0.0) return;
    Offer(Length(v), U + n * r2, n);
}

// End j of capsule 2 beside capsule 1's side.
void CapsuleCapsulePair::EndBesideSide1(int j)
{
    const Vec3& U = Ends2[j];
    if (std::fabs(U.z) > h1 + kEps) return;
    const double w = std::sqrt(U.x * U.x + U.y * U.y);
    Vec3 n;
    if (w < kEps)
    {
        const double s = ((j == 0 && N < 0.0) || (j == 1 && N > 0.0)) ? 1.0 : -1.0;
        n = Vec3{0, s, 0};
    }
    else
    {
        n = Vec3{-U.x / w, -U.y / w, 0};
    }
    const double ny = n.y * N;
    if ((j == 0 && ny > kEps) || (j == 1 && ny < -kEps)) return;
    Offer(R - w, Vec3{U.x + r2 * n.x, U.y + r2 * n.y, U.z}, n);
}

// End i of capsule 1 beside capsule 2's side.
void CapsuleCapsulePair::EndBesideSide2(int i)
{
    const Vec3& E = Ends1[i];
    const Vec3& Pa = Ends2[0];
    const Vec3 rel2 = E - Pa;
    const double t = Dot(rel2, dir2);
    if (t < -kEps || t > L2 + kEps) return;
    const double d = R - std::sqrt(std::max(0.0, LengthSq(rel2) - t * t));
    const Vec3 F = Pa + dir2 * t;
    const Vec3 ef = E - F;
    const double el = Length(ef);
    Vec3 n;
    if (el < kEps)
    {
        if (i == 0)
            n = N <= 0.0 ? Vec3{0, O, -N} : Vec3{0, -O, N};
        else
            n = N >= 0.0 ? Vec3{0, O, -N} : Vec3{0, -O, N};
    }
    else
    {
        n = ef * (1.0 / el);
    }
    if ((i == 0 && n.z < -kEps) || (i == 1 && n.z > kEps)) return;
    Offer(d, F + n * r2, n);
}
} // namespace

int IntersectCapsuleCapsule(const float* a1, const float* b1, float radius1, const float* a2, const float* b2,
                            float radius2, float* point, float* depth, float* normal)
{
    if (!a1 || !b1 || !a2 || !b2) return 0;
    CapsuleCapsulePair p;
    p.r1 = std::fabs(radius1), p.r2 = std::fabs(radius2);
    p.R = p.r1 + p.r2;
    const double r1 = p.r1, r2 = p.r2, R2 = p.R * p.R;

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
    if (!p.Build(A1, B1, A2, B2)) return 0;

    p.AxesCrossing();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            p.EndAgainstEnd(i, j);
    for (int j = 0; j < 2; ++j)
        p.EndBesideSide1(j);
    for (int i = 0; i < 2; ++i)
        p.EndBesideSide2(i);

    if (!p.have) return 0;
    if (depth) *depth = static_cast<float>(std::max(0.0, p.bestDepth));
    if (normal) Store(normal, p.X1 * p.bestN.x + p.Y1 * p.bestN.y + p.Z1 * p.bestN.z);
    if (point) Store(point, p.C1 + p.X1 * p.bestP.x + p.Y1 * p.bestP.y + p.Z1 * p.bestP.z);
    return 1;
}
