// test_Geometry.cpp - vector, angle and distance helpers and the fast square root.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>

#include "foundation/Geometry.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;

// The tolerance is absolute and applies to each component by itself, so larger expected values may
// need a wider one.
void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z, float tol = 1e-6f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// Copying the bytes is the well-defined way to see a float's bit pattern; a pointer cast would
// break the aliasing rules. Comparing bits demands the very same float, not just a near one.
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float FromBits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
} // namespace

TEST(Geometry, TolerancesAndRounding)
{
    // The limit itself still counts as within tolerance. 0.5 and 0.25 are exact in binary, so
    // these edge cases don't depend on rounding.
    EXPECT_TRUE(qk_IsWithinTolerance(-0.5, 0.5));
    EXPECT_FALSE(qk_IsWithinTolerance(0.51, 0.5));
    EXPECT_TRUE(qk_NearlyEqual(1.0, 1.25, 0.25));
    const D3DXVECTOR3 u(1, 2, 3), v(1.01f, 2, 2.99f);
    // The components differ by about 0.01, which lies between the two tolerances tried.
    EXPECT_TRUE(qk_Vec3NearlyEqual(&u, &v, 0.02));
    EXPECT_FALSE(qk_Vec3NearlyEqual(&u, &v, 0.005));

    EXPECT_EQ(qk_ScaleRounded(3, 0.5f), 2);
    // Halves go towards the positive side: 1.5 becomes 2, but -1.5 becomes -1.
    EXPECT_EQ(qk_ScaleRounded(-3, 0.5f), -1);
    EXPECT_EQ(qk_ScaleRounded(10, 0.34f), 3);
    int x = 0, y = 0;
    // 10 + 2.5 is 12.5, which rounds to 13, while y has no offset at angle 0.
    qk_PolarToPoint(10, 10, 0.0f, 2.5f, &x, &y);
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, 10);
    qk_PolarToPoint(0, 0, float(kPi), 2.5f, &x, &y);
    EXPECT_EQ(x, -2); // -2.5 truncates to -2; the dropped part is negative
}

TEST(Geometry, IntegerDistances)
{
    EXPECT_EQ(qk_ManhattanDistance2D(5, 0, 2, 0), 3);
    EXPECT_EQ(qk_ManhattanDistance2D(2, 0, 5, 0), 3);
    EXPECT_EQ(qk_CanberraDistance2D(-2, 0, 2, 0), 2);
    EXPECT_EQ(qk_CanberraDistance2D(1, 3, 3, 1), 0 + 0); // 2/4 and 2/4 truncate to 0
    EXPECT_EQ(qk_ChebyshevDistance2D(0, 0, 3, -7), 7);
    EXPECT_EQ(qk_DistanceSquared2D(1, 1, 4, 5), 25);
    EXPECT_DOUBLE_EQ(qk_Distance2D(1, 1, 4, 5), 5.0);
}

TEST(Geometry, IntegerDistancesDoNotOverflow)
{
    // 32-bit arithmetic would wrap on each of these.
    EXPECT_EQ(qk_DistanceSquared2D(0, 0, 50000, 50000), 5000000000LL);
    // The difference is 2^32 - 1, so it has to be formed in 64 bits and not in int.
    EXPECT_EQ(qk_ManhattanDistance2D(INT_MIN, 0, INT_MAX, 0), 4294967295LL);
    EXPECT_EQ(qk_ChebyshevDistance2D(INT_MIN, INT_MIN, INT_MAX, 0), 4294967295LL);
    // Each squared difference is about 1.8e19, already more than an int64_t holds, so the result
    // stops at the maximum instead of turning negative.
    EXPECT_EQ(qk_DistanceSquared2D(INT_MIN, INT_MIN, INT_MAX, INT_MAX), INT64_MAX); // saturates
    EXPECT_NEAR(qk_Distance2D(-2000000000, 0, 2000000000, 0), 4e9, 1.0);
    float d = 0;
    // The segment is 4e9 long, and its squared length of 1.6e19 would not fit in 64 signed bits
    // either. The point lies 70000 above the middle, hence code 0.
    EXPECT_EQ(qk_PointSegmentDistance2D(-2000000000, 0, 2000000000, 0, 0, 70000, &d), 0);
    EXPECT_FLOAT_EQ(d, 70000.0f);
}

TEST(Geometry, PlanarAngles)
{
    const D3DXVECTOR3 o(0, 0, 0);
    struct Case
    {
        D3DXVECTOR3 b;
        double angle;
    };
    // The XY angle starts at +Y and grows towards +X: (1, 0) is a quarter turn and (-1, 0) three
    // quarters. Results are never negative, so (-1, 1) gives 7/4 pi and not -pi/4.
    for (const Case& c : {Case{{1, 1, 0}, kPi / 4}, Case{{0, -1, 0}, kPi}, Case{{-1, 0, 0}, 3 * kPi / 2},
                          Case{{0, 1, 0}, 0.0}, Case{{1, 0, 0}, kPi / 2}, Case{{-1, 1, 0}, 7 * kPi / 4}})
        EXPECT_NEAR(qk_PlanarAngleXY(&o, &c.b), c.angle, 1e-12) << c.b.x << "," << c.b.y;
    const D3DXVECTOR3 xz(1, 0, 1), yz(0, 1, 1);
    EXPECT_NEAR(qk_PlanarAngleXZ(&o, &xz), kPi / 4, 1e-12);
    EXPECT_NEAR(qk_PlanarAngleYZ(&o, &yz), kPi / 4, 1e-12);

    // This variant starts at +X and grows towards +Y, unlike the XY one above, so the two can't be
    // swapped: (1, 0) is 0 here and pi/2 there.
    EXPECT_NEAR(qk_PlanarAngle2D(0, 0, 1, 0), 0.0, 1e-12);
    EXPECT_NEAR(qk_PlanarAngle2D(0, 0, -1, 0), kPi, 1e-12);
    EXPECT_NEAR(qk_PlanarAngle2D(0, 0, 0, -3), 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(qk_PlanarAngle2D(0, 0, 0, 3), kPi / 2, 1e-12);
    EXPECT_NEAR(qk_PlanarAngle2D(0, 0, 1, -1), 7 * kPi / 4, 1e-12);
}

TEST(Geometry, SignedAngleAndSpherical)
{
    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1), negZ(0, 0, -1), negX(-1, 0, 0);
    // Equal vectors give a full turn, not 0, so a caller has to expect 2 pi for "no rotation".
    EXPECT_NEAR(qk_SignedAngleAboutNormal(&x, &x, &z), 2 * kPi, 1e-12);
    EXPECT_NEAR(qk_SignedAngleAboutNormal(&x, &negX, &z), kPi, 1e-12);
    // The normal decides the sense: x to y is a quarter turn about -Z and three quarters about +Z.
    EXPECT_NEAR(qk_SignedAngleAboutNormal(&x, &y, &negZ), kPi / 2, 1e-7);
    EXPECT_NEAR(qk_SignedAngleAboutNormal(&x, &y, &z), 3 * kPi / 2, 1e-7);

    // The spherical form holds the radius in x and the angle in the XY plane in y. A last argument
    // of 1 converts to Cartesian and 0 converts back.
    const D3DXVECTOR3 spherical(2.0f, float(kPi / 2), 0.0f);
    D3DXVECTOR3 out;
    qk_ConvertSpherical(&spherical, &out, 1);
    ExpectVec(out, 0, 2, 0);
    // Both components are negative, so the angle must land in the third quadrant: pi + pi/4. The
    // plain arctangent of y/x = 1 would give pi/4.
    const D3DXVECTOR3 cart(-1, -1, 0);
    qk_ConvertSpherical(&cart, &out, 0);
    ExpectVec(out, float(std::sqrt(2.0)), float(5 * kPi / 4), 0);
    // These inputs have x = 0, where a plain y/x would divide by zero. The zero vector has no
    // direction and must come back as zeros.
    const D3DXVECTOR3 down(0, -3, 0), zero(0, 0, 0);
    qk_ConvertSpherical(&down, &out, 0);
    ExpectVec(out, 3, float(3 * kPi / 2), 0);
    qk_ConvertSpherical(&zero, &out, 0);
    ExpectVec(out, 0, 0, 0);
    // Round trip in place.
    D3DXVECTOR3 v(1, 2, 3);
    // Input and output are the same vector, so the function can't overwrite a component that it
    // still needs.
    qk_ConvertSpherical(&v, &v, 0);
    qk_ConvertSpherical(&v, &v, 1);
    ExpectVec(v, 1, 2, 3, 1e-5f);
}

TEST(Geometry, TriangleNormals)
{
    const D3DXVECTOR3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), far(100, 0, 0);
    D3DXVECTOR3 n;
    // The order of the corners sets the side: a, b, c gives +Z, and swapping two of them turns the
    // normal round.
    EXPECT_EQ(qk_ComputeTriangleNormal(&a, &b, &c, &n), 0);
    ExpectVec(n, 0, 0, 1);
    EXPECT_EQ(qk_ComputeTriangleNormal(&a, &c, &b, &n), 0);
    ExpectVec(n, 0, 0, -1);
    // Points on one line have no normal. The code is -2, yet +Z is stored, so a caller that
    // ignores the code still has a unit vector. A null pointer gives -1 instead.
    EXPECT_EQ(qk_ComputeTriangleNormal(&a, &b, &far, &n), -2);
    ExpectVec(n, 0, 0, 1);
    EXPECT_EQ(qk_ComputeTriangleNormal(&a, &b, nullptr, &n), -1);
    // Every choice of shortest edge gives the same direction.
    const D3DXVECTOR3 p[3] = {{0, 0, 0}, {5, 0, 0}, {0, 1, 0}};
    for (int r = 0; r < 3; ++r)
    {
        // Stepping the start corner keeps the winding, so the sign of the normal must not change
        // while the short edge moves to another argument position.
        EXPECT_EQ(qk_ComputeTriangleNormal(&p[r], &p[(r + 1) % 3], &p[(r + 2) % 3], &n), 0);
        ExpectVec(n, 0, 0, 1);
    }

    EXPECT_EQ(qk_ComputeUnitDirection(&a, &far, &n), 0);
    ExpectVec(n, 1, 0, 0);
    // Two equal points have no direction and get the same answer as a flat triangle: -2 and +Z.
    EXPECT_EQ(qk_ComputeUnitDirection(&b, &b, &n), -2);
    ExpectVec(n, 0, 0, 1);

    // The edges are passed as vectors, not as points. Their cross product points to +Z, and with
    // 4.0f the point moves by 2 and not by 4. Parallel edges have no normal, so they give -2.
    const D3DXVECTOR3 e1(2, 0, 0), e2(0, 2, 0), origin(1, 1, 1);
    EXPECT_EQ(qk_OffsetAlongFaceNormal(&origin, &e1, &e2, 4.0f, &n), 0);
    ExpectVec(n, 1, 1, 3);
    EXPECT_EQ(qk_OffsetAlongFaceNormal(&origin, &e1, &e1, 4.0f, &n), -2);
}

TEST(Geometry, RotationBetweenVectors)
{
    // The lengths 2 and 3 show that the inputs needn't be unit vectors.
    const D3DXVECTOR3 x(2, 0, 0), y(0, 3, 0), negX(-1, 0, 0), zero(0, 0, 0);
    D3DXVECTOR3 axis;
    float angle = 0;
    EXPECT_EQ(qk_RotationBetweenVectors(&x, &y, &axis, &angle), 0);
    ExpectVec(axis, 0, 0, 1);
    EXPECT_NEAR(angle, kPi / 2, 1e-6);
    // Opposite vectors: the axis is perpendicular to x (crossed with y, x's smallest component).
    EXPECT_EQ(qk_RotationBetweenVectors(&x, &negX, &axis, &angle), 0);
    EXPECT_NEAR(angle, kPi, 1e-6);
    ExpectVec(axis, 0, 0, 1);
    // A zero vector has no direction to rotate to, which is a different code from a missing
    // pointer.
    EXPECT_EQ(qk_RotationBetweenVectors(&x, &zero, &axis, &angle), -2);
    EXPECT_EQ(qk_RotationBetweenVectors(&x, nullptr, &axis, &angle), -1);
}

TEST(Geometry, ClosestPoints)
{
    const D3DXVECTOR3 a(0, 0, 0), b(10, 0, 0), p(12, 3, 0), q(5, 3, 0);
    float d = 0;
    D3DXVECTOR3 foot;
    // The line runs on past its ends: the foot at x = 12 lies beyond b and is still returned, with
    // 0 to say that it is off the segment. A foot between the ends gives 1.
    EXPECT_EQ(qk_ClosestPointOnLine(&a, &b, &p, &d, &foot), 0);
    ExpectVec(foot, 12, 0, 0);
    EXPECT_FLOAT_EQ(d, 3.0f);
    EXPECT_EQ(qk_ClosestPointOnLine(&a, &b, &q, &d, &foot), 1);
    EXPECT_EQ(qk_ClosestPointOnLine(&a, &b, &b, nullptr, nullptr), 1); // an end counts
    // With both ends equal there is no line, but the outputs are still filled: the foot is that
    // point and the distance is the root of 25 + 9.
    EXPECT_EQ(qk_ClosestPointOnLine(&a, &a, &q, &d, &foot), -1);
    ExpectVec(foot, 0, 0, 0);
    EXPECT_NEAR(d, std::sqrt(34.0), 1e-5);

    EXPECT_EQ(qk_PointSegmentDistance2D(0, 0, 10, 0, 5, 4, &d), 0);
    EXPECT_FLOAT_EQ(d, 4.0f);
    // The code tells where the foot falls: 1 before the start, 0 within, -1 past the end. Outside,
    // the distance goes to the nearer end, here by a 3-4-5 triangle. These codes differ from those
    // of qk_ClosestPointOnLine.
    EXPECT_EQ(qk_PointSegmentDistance2D(0, 0, 10, 0, -3, 4, &d), 1);
    EXPECT_FLOAT_EQ(d, 5.0f);
    EXPECT_EQ(qk_PointSegmentDistance2D(0, 0, 10, 0, 13, 4, &d), -1);
    EXPECT_FLOAT_EQ(d, 5.0f);
    // A segment of no length is treated as a point and reports 0.
    EXPECT_EQ(qk_PointSegmentDistance2D(2, 2, 2, 2, 5, 6, &d), 0);
    EXPECT_FLOAT_EQ(d, 5.0f);
}

TEST(Geometry, DegenerateTriangles)
{
    const float h = float(std::sqrt(3.0) / 2);
    const D3DXVECTOR3 a(0, 0, 0), b(1, 0, 0), c(0.5f, h, 0), line(2, 0, 0);
    // The triangle has sides of 1 and a height of about 0.866. A limit of 0.1 accepts it and 0.9
    // rejects it, while a limit of 0 still rejects corners on one line.
    EXPECT_FALSE(qk_IsTriangleDegenerate(&a, &b, &c, 0.1f));
    EXPECT_TRUE(qk_IsTriangleDegenerate(&a, &b, &c, 0.9f));
    EXPECT_FALSE(qk_IsTriangleDegenerate(&a, &b, &c, 0.0f));
    EXPECT_TRUE(qk_IsTriangleDegenerate(&a, &b, &line, 0.0f));
    EXPECT_TRUE(qk_IsTriangleDegenerate(&a, &a, &c, 0.01f)); // a zero edge
}

TEST(Geometry, PlaneDistance)
{
    const D3DXVECTOR3 a(0, 0, 1), b(1, 0, 1), c(0, 1, 1), p(3, 3, 4), q(0, 0, 0), r(0, 0, 2);
    // The plane is z = 1 with its normal towards +Z, so the distance is signed: z = 4 gives 3 and
    // z = 0 gives -1.
    EXPECT_NEAR(qk_DistanceToTrianglePlane(&p, &a, &b, &c), 3.0, 1e-6);
    EXPECT_NEAR(qk_DistanceToTrianglePlane(&q, &a, &b, &c), -1.0, 1e-6);
    // The corner a is used twice, so there is no plane and the distance is exactly 0.
    EXPECT_EQ(qk_DistanceToTrianglePlane(&p, &a, &r, &a), 0.0);
    EXPECT_NEAR(qk_Distance3D(&q, &p), std::sqrt(34.0), 1e-6);
    EXPECT_NEAR(qk_DistanceSquared3D(&q, &p), 34.0, 1e-6);
    const D3DXVECTOR3 u(1, 0, 0), v(1.5f, 0, 0);
    // The plain dot product is 1.5. Clamping it to 1 keeps it within what acos accepts.
    EXPECT_EQ(qk_ClampedDot(&u, &v), 1.0);
}

TEST(Geometry, BlendTriangleNormal)
{
    const D3DXVECTOR3 p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0);
    const D3DXVECTOR3 n0(0, 0, 1), n1(1, 0, 0), n2(0, 1, 0);
    D3DXVECTOR3 out;
    // At a corner, that corner's normal.
    EXPECT_EQ(qk_BlendTriangleNormal(&p0, &p1, &p2, &p1, &n0, &n1, &n2, &out, 0.001f, 0, false), 0);
    ExpectVec(out, 1, 0, 0);
    // Mode 1 on the edge p0-p1 halfway: the edge value, normalised.
    const D3DXVECTOR3 mid(0.5f, 0, 0);
    // Halfway between n0 and n1 the sum points along (1, 0, 1), and normalising makes both parts
    // 1/sqrt(2).
    qk_BlendTriangleNormal(&p0, &p1, &p2, &mid, &n0, &n1, &n2, &out, 0.001f, 1, false);
    ExpectVec(out, float(1 / std::sqrt(2.0)), 0, float(1 / std::sqrt(2.0)));
    // The centroid of an equilateral triangle is equidistant from the corners: the plain mean.
    const float h = float(std::sqrt(3.0) / 2);
    const D3DXVECTOR3 q2(0.5f, h, 0), centroid(0.5f, h / 3, 0);
    qk_BlendTriangleNormal(&p0, &p1, &q2, &centroid, &n0, &n1, &n2, &out, 0.001f, 0, true);
    const float k = float(1 / std::sqrt(3.0));
    ExpectVec(out, k, k, k, 1e-5f);
    // An unknown mode leaves zero; opposite normals that cancel fall back to N0.
    qk_BlendTriangleNormal(&p0, &p1, &p2, &centroid, &n0, &n1, &n2, &out, 0.001f, 5, false);
    ExpectVec(out, 0, 0, 0);
    const D3DXVECTOR3 up(0, 0, 1), down(0, 0, -1);
    const D3DXVECTOR3 between(0.5f, 0, 0);
    qk_BlendTriangleNormal(&p0, &p1, &p2, &between, &up, &down, &up, &out, 0.001f, 1, false);
    // Halfway between opposite normals the sum is zero, and dividing by its length would give NaN,
    // so the components are checked for that.
    EXPECT_FALSE(std::isnan(out.x) || std::isnan(out.y) || std::isnan(out.z));
}

TEST(Geometry, UniformSpline)
{
    const float v[] = {0, 1, 2, 3};
    // Four values make one span, from v[1] to v[2]; the outer two just shape the curve. A
    // parameter above 1 is held at the end, and fewer than four values give 0.
    EXPECT_DOUBLE_EQ(qk_EvalUniformSpline(0.0f, 4, v), 1.0);
    EXPECT_DOUBLE_EQ(qk_EvalUniformSpline(0.5f, 4, v), 1.5);
    EXPECT_DOUBLE_EQ(qk_EvalUniformSpline(1.0f, 4, v), 2.0);
    EXPECT_DOUBLE_EQ(qk_EvalUniformSpline(7.0f, 4, v), 2.0);
    EXPECT_DOUBLE_EQ(qk_EvalUniformSpline(0.5f, 3, v), 0.0);
    // Six values make three spans, so 1/3 falls where the first ends, at w[2] = 4. The float 1/3
    // isn't exact, hence the tolerance.
    const float w[] = {0, 0, 4, 4, 0, 0};
    EXPECT_NEAR(qk_EvalUniformSpline(1.0f / 3, 6, w), 4.0, 1e-6); // a knot
}

TEST(Geometry, FastSqrtExamples)
{
    EXPECT_EQ(qk_FastSqrt(4.0f), 2.0f);
    EXPECT_EQ(qk_FastSqrt(1.0f), 1.0f);
    EXPECT_EQ(qk_FastSqrt(2.0f), std::sqrt(2.0f));
    EXPECT_EQ(qk_FastSqrt(0.25f), 0.5f);
}

TEST(Geometry, FastSqrtIsExactOnTableInputsAndCloseElsewhere)
{
    // A fixed seed makes a failure repeatable.
    std::mt19937 rng(7);
    // Exponent fields 1..254 (normal positive floats), random mantissas.
    for (int n = 0; n < 200000; ++n)
    {
        // This leaves out field 0 (zero and denormals) and field 255 (infinity and NaN).
        const uint32_t exponent = 1 + rng() % 254;
        const uint32_t mantissa = rng() & 0x7FFFFF;
        const float x = FromBits((exponent << 23) | mantissa);
        // With the low 8 mantissa bits cleared, the result must match std::sqrt bit for bit.
        const float exactInput = FromBits((exponent << 23) | (mantissa & ~0xFFu));
        ASSERT_EQ(Bits(qk_FastSqrt(exactInput)), Bits(std::sqrt(exactInput))) << exactInput;
        // The reference root is taken in double, so its own rounding doesn't blur the measured
        // error.
        const double rel = std::fabs(double(qk_FastSqrt(x)) - std::sqrt(double(x))) / std::sqrt(double(x));
        // Ignoring the low 8 bits changes x by less than 2^-15 of its value, and a square root
        // halves a small relative change, which gives the 2^-16 allowed here.
        ASSERT_LE(rel, std::ldexp(1.0, -16)) << x;
    }
}
