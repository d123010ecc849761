// test_D3DX9Math.cpp - the D3DX maths against GLM.
//
// A D3DX matrix (row vectors, stored row by row) has the same memory as the GLM matrix (column
// vectors, stored column by column) of the same transform, so the two are compared element by
// element; a D3DX product A x B is GLM's B * A.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "d3dx9/D3DX9Math.h"

namespace
{
// Random inputs go through a D3DX function and its GLM counterpart, and the results are compared
// within a tolerance; cases with results known by hand are checked against fixed numbers. ToGlm
// and FromGlm carry matrices between the libraries, and the ExpectNear overloads and
// ExpectSameRotation do the comparing. The D3DXMathRandom fixture supplies the inputs from one
// seeded generator, so the order of the draws within a test decides its values.
glm::mat4 ToGlm(const D3DXMATRIX& m)
{
    glm::mat4 g;
    // The sixteen floats are copied in order, with no transpose: the first D3DX row becomes GLM's
    // first column, and the translation in _41 to _43 lands in g[3].
    std::memcpy(&g[0][0], &m._11, sizeof(float) * 16);
    return g;
}

D3DXMATRIX FromGlm(const glm::mat4& g)
{
    D3DXMATRIX m;
    std::memcpy(&m._11, &g[0][0], sizeof(float) * 16);
    return m;
}

// The tolerance is absolute for expected values up to 1 and relative above that: with tol 1e-5 an
// expected 200 may be off by 2e-3.
void ExpectNear(const D3DXMATRIX& a, const glm::mat4& g, float tol)
{
    const D3DXMATRIX b = FromGlm(g);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol * std::max(1.0f, std::fabs(b.m[i][j])))
                << "element " << i << j;
}

// Here the tolerance is absolute whatever the size of the values, and 0.0f asks for equal
// components.
void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Same rotation: q and -q are equal as rotations.
void ExpectSameRotation(const D3DXQUATERNION& a, const glm::quat& g, float tol)
{
    // A negative dot product means the two lie on opposite sides, so g is negated before
    // comparing. For a = (0, 0, 0, 1) and g = (0, 0, 0, -1) the dot is -1, and 1 is compared with
    // 1.
    const float sign = (a.x * g.x + a.y * g.y + a.z * g.z + a.w * g.w) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(a.x, sign * g.x, tol);
    EXPECT_NEAR(a.y, sign * g.y, tol);
    EXPECT_NEAR(a.z, sign * g.z, tol);
    EXPECT_NEAR(a.w, sign * g.w, tol);
}

// GoogleTest builds a new fixture object for each test, so every test starts again from the same
// seed and a failing round can be repeated. An extra draw in a test shifts all the later values of
// that test.
class D3DXMathRandom : public ::testing::Test
{
protected:
    std::mt19937 rng{12345};
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    D3DXVECTOR3 Vec(float range = 10.0f)
    {
        // Braces fix the order of the draws: x, then y, then z.
        return {Uniform(-range, range), Uniform(-range, range), Uniform(-range, range)};
    }
    // All sixteen elements are random, the fourth column too, so these are general matrices and a
    // transformed point usually has a w other than 1.
    D3DXMATRIX Mat()
    {
        D3DXMATRIX m;
        for (int i = 0; i < 16; ++i)
            (&m._11)[i] = Uniform(-5.0f, 5.0f);
        return m;
    }
    D3DXQUATERNION Quat()
    {
        // Constructor arguments in parentheses have no fixed order of evaluation, so which draw
        // becomes which component is left open.
        D3DXQUATERNION q(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
        // Normalised in place, since the rotation functions expect a unit quaternion.
        D3DXQuaternionNormalize(&q, &q);
        return q;
    }
    static constexpr int kRounds = 200;
};
} // namespace

TEST_F(D3DXMathRandom, MultiplyMatchesGlmAndAllowsAliasing)
{
    for (int n = 0; n < kRounds; ++n)
    {
        const D3DXMATRIX a = Mat(), b = Mat();
        D3DXMATRIX r;
        D3DXMatrixMultiply(&r, &a, &b);
        ExpectNear(r, ToGlm(b) * ToGlm(a), 1e-5f);
        // Copies, so that one input can also be the output. Code that wrote elements before it had
        // read all of its inputs would spoil the rest of the product.
        D3DXMATRIX left = a, right = b;
        D3DXMatrixMultiply(&left, &left, &b);
        D3DXMatrixMultiply(&right, &a, &right);
        // Exact equality, because the aliased calls and the operator have to do the same
        // arithmetic as the plain call.
        EXPECT_EQ(left, r);
        EXPECT_EQ(right, r);
        EXPECT_EQ(a * b, r);
        D3DXMATRIX t;
        D3DXMatrixMultiplyTranspose(&t, &a, &b);
        ExpectNear(t, glm::transpose(ToGlm(b) * ToGlm(a)), 1e-5f);
    }
}

TEST_F(D3DXMathRandom, InverseMatchesGlm)
{
    for (int n = 0; n < kRounds; ++n)
    {
        const D3DXMATRIX a = Mat();
        D3DXMATRIX inv;
        float det = 0.0f;
        // Success is reported by returning the output pointer, failure by null.
        ASSERT_EQ(D3DXMatrixInverse(&inv, &det, &a), &inv);
        EXPECT_NEAR(det, glm::determinant(ToGlm(a)), 1e-3f * std::max(1.0f, std::fabs(det)));
        // Compare through the product with the source: well defined even for ill-conditioned draws.
        D3DXMATRIX id;
        D3DXMatrixMultiply(&id, &a, &inv);
        ExpectNear(id, glm::mat4(1.0f), 2e-3f);
        // With a small determinant the inverse has large elements that magnify rounding, so the
        // two inverses are compared directly only when it is above 1 in size.
        if (std::fabs(det) > 1.0f) ExpectNear(inv, glm::inverse(ToGlm(a)), 1e-3f);
    }
}

TEST(D3DXMath, InverseOfSingularMatrixHasNoResult)
{
    // The second row is twice the first, which makes the determinant exactly zero.
    D3DXMATRIX singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 1);
    D3DXMATRIX out;
    D3DXMatrixIdentity(&out);
    // A start value that is not zero shows that the determinant is written even when there is no
    // inverse.
    float det = 99.0f;
    EXPECT_EQ(D3DXMatrixInverse(&out, &det, &singular), nullptr);
    EXPECT_EQ(det, 0.0f);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&out)); // untouched
    D3DXMATRIX zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The determinant is optional, and a null pointer for it must be accepted on the failing path
    // too.
    EXPECT_EQ(D3DXMatrixInverse(&out, nullptr, &zero), nullptr);
}

TEST_F(D3DXMathRandom, BasicTransformsMatchGlm)
{
    for (int n = 0; n < kRounds; ++n)
    {
        const D3DXVECTOR3 v = Vec();
        // Slightly more than a full turn (about 6.28) each way, so angles that wrap round are
        // covered.
        const float angle = Uniform(-7.0f, 7.0f);
        D3DXMATRIX m;
        // The builders return the pointer they were given, so the result can be compared in the
        // same expression and m used again for the next one.
        ExpectNear(*D3DXMatrixTranslation(&m, v.x, v.y, v.z),
                   glm::translate(glm::mat4(1), glm::vec3(v.x, v.y, v.z)), 1e-6f);
        ExpectNear(*D3DXMatrixScaling(&m, v.x, v.y, v.z), glm::scale(glm::mat4(1), glm::vec3(v.x, v.y, v.z)),
                   1e-6f);
        ExpectNear(*D3DXMatrixRotationX(&m, angle), glm::rotate(glm::mat4(1), angle, glm::vec3(1, 0, 0)),
                   1e-6f);
        ExpectNear(*D3DXMatrixRotationY(&m, angle), glm::rotate(glm::mat4(1), angle, glm::vec3(0, 1, 0)),
                   1e-6f);
        ExpectNear(*D3DXMatrixRotationZ(&m, angle), glm::rotate(glm::mat4(1), angle, glm::vec3(0, 0, 1)),
                   1e-6f);
        // The axis is passed at its random length and only GLM's copy is normalised, so the D3DX
        // function must normalise it itself.
        ExpectNear(*D3DXMatrixRotationAxis(&m, &v, angle),
                   glm::rotate(glm::mat4(1), angle, glm::normalize(glm::vec3(v.x, v.y, v.z))), 1e-5f);
    }
}

TEST_F(D3DXMathRandom, YawPitchRollIsRollThenPitchThenYaw)
{
    for (int n = 0; n < kRounds; ++n)
    {
        const float yaw = Uniform(-4, 4), pitch = Uniform(-4, 4), roll = Uniform(-4, 4);
        D3DXMATRIX m;
        D3DXMatrixRotationYawPitchRoll(&m, yaw, pitch, roll);
        // Column vectors: the rightmost factor acts first.
        const glm::mat4 g = glm::rotate(glm::mat4(1), yaw, glm::vec3(0, 1, 0)) *
                            glm::rotate(glm::mat4(1), pitch, glm::vec3(1, 0, 0)) *
                            glm::rotate(glm::mat4(1), roll, glm::vec3(0, 0, 1));
        ExpectNear(m, g, 1e-5f);
        ExpectNear(m, glm::yawPitchRoll(yaw, pitch, roll), 1e-5f);

        // The same angles through a quaternion must end in the same matrix, which ties the two
        // yaw-pitch-roll builders to one order.
        D3DXQUATERNION q;
        D3DXQuaternionRotationYawPitchRoll(&q, yaw, pitch, roll);
        D3DXMATRIX fromQ;
        D3DXMatrixRotationQuaternion(&fromQ, &q);
        ExpectNear(fromQ, g, 1e-5f);
    }
}

TEST_F(D3DXMathRandom, CamerasMatchGlm)
{
    for (int n = 0; n < kRounds; ++n)
    {
        // The up vector need be neither unit length nor at right angles to the view; it only must
        // not be parallel to it.
        const D3DXVECTOR3 eye = Vec(), at = Vec(), up = Vec();
        D3DXMATRIX m;
        D3DXMatrixLookAtRH(&m, &eye, &at, &up);
        ExpectNear(m,
                   glm::lookAtRH(glm::vec3(eye.x, eye.y, eye.z), glm::vec3(at.x, at.y, at.z),
                                 glm::vec3(up.x, up.y, up.z)),
                   1e-4f);

        // The field of view is in radians and stays below pi, where its half-angle tangent is
        // still finite.
        const float fov = Uniform(0.2f, 2.5f), aspect = Uniform(0.5f, 2.5f);
        // The far plane is at least 1 beyond the near one, so the division by their difference
        // stays well defined.
        const float zn = Uniform(0.01f, 2.0f), zf = zn + Uniform(1.0f, 1000.0f);
        // The GLM functions ending in ZO map depth to 0..1 as Direct3D does; the other convention,
        // -1..1, would not match.
        ExpectNear(*D3DXMatrixPerspectiveFovRH(&m, fov, aspect, zn, zf),
                   glm::perspectiveRH_ZO(fov, aspect, zn, zf), 1e-5f);
        const float w = Uniform(0.5f, 20.0f), h = Uniform(0.5f, 20.0f);
        // Width and height become a box centred on the axis, from -w / 2 to w / 2 and from -h / 2
        // to h / 2.
        ExpectNear(*D3DXMatrixOrthoRH(&m, w, h, zn, zf),
                   glm::orthoRH_ZO(-w / 2, w / 2, -h / 2, h / 2, zn, zf), 1e-5f);
        ExpectNear(*D3DXMatrixPerspectiveRH(&m, w, h, zn, zf),
                   glm::frustumRH_ZO(-w / 2, w / 2, -h / 2, h / 2, zn, zf), 1e-5f);
        // r and t lie at least 0.5 above l and b, so the box is never empty, but it need not
        // contain the axis.
        const float l = Uniform(-10, 0), r = l + Uniform(0.5f, 10), b = Uniform(-10, 0),
                    t = b + Uniform(0.5f, 10);
        ExpectNear(*D3DXMatrixOrthoOffCenterRH(&m, l, r, b, t, zn, zf), glm::orthoRH_ZO(l, r, b, t, zn, zf),
                   1e-5f);
        ExpectNear(*D3DXMatrixPerspectiveOffCenterRH(&m, l, r, b, t, zn, zf),
                   glm::frustumRH_ZO(l, r, b, t, zn, zf), 1e-5f);
    }
}

TEST(D3DXMath, PerspectiveMapsNearAndFarToZeroAndOne)
{
    D3DXMATRIX p;
    D3DXMatrixPerspectiveFovRH(&p, D3DX_PI / 2, 1.0f, 1.0f, 100.0f);
    // A right-handed view looks down -z, hence the negative distances. At z = -100 the projected
    // depth is 10000/99 - 100/99 = 100 and w is 100, which gives 1; at z = -1 the two terms cancel
    // to 0.
    D3DXVECTOR3 nearPt(0, 0, -1), farPt(0, 0, -100), out;
    EXPECT_NEAR(D3DXVec3TransformCoord(&out, &nearPt, &p)->z, 0.0f, 1e-6f);
    EXPECT_NEAR(D3DXVec3TransformCoord(&out, &farPt, &p)->z, 1.0f, 1e-6f);
    // The right edge of a 90-degree view at distance 1 maps to x = 1.
    D3DXVECTOR3 edge(1, 0, -1);
    EXPECT_NEAR(D3DXVec3TransformCoord(&out, &edge, &p)->x, 1.0f, 1e-6f);
}

TEST_F(D3DXMathRandom, QuaternionsMatchGlm)
{
    for (int n = 0; n < kRounds; ++n)
    {
        const D3DXQUATERNION a = Quat(), b = Quat();
        // GLM's constructor takes w first, while D3DX stores it last.
        const glm::quat ga(a.w, a.x, a.y, a.z), gb(b.w, b.x, b.y, b.z);
        D3DXMATRIX m;
        D3DXMatrixRotationQuaternion(&m, &a);
        ExpectNear(m, glm::mat4_cast(ga), 1e-5f);

        // From a rotation matrix back to the quaternion, over all four branches of the extraction.
        D3DXQUATERNION back;
        D3DXQuaternionRotationMatrix(&back, &m);
        ExpectSameRotation(back, ga, 1e-4f);
        ExpectSameRotation(back, glm::quat_cast(ToGlm(m)), 1e-4f);

        D3DXQUATERNION prod;
        D3DXQuaternionMultiply(&prod, &a, &b);
        // The quaternion product has the same reversed order as the matrix product: D3DX a times b
        // is GLM's gb * ga.
        ExpectSameRotation(prod, gb * ga, 1e-5f);
        // The product's rotation is a's rotation followed by b's.
        D3DXMATRIX ma, mb, mp, mab;
        D3DXMatrixRotationQuaternion(&ma, &a);
        D3DXMatrixRotationQuaternion(&mb, &b);
        D3DXMatrixRotationQuaternion(&mp, &prod);
        D3DXMatrixMultiply(&mab, &ma, &mb);
        ExpectNear(mp, ToGlm(mab), 1e-5f);

        const float t = Uniform(0, 1);
        D3DXQUATERNION s;
        D3DXQuaternionSlerp(&s, &a, &b, t);
        ExpectSameRotation(s, glm::slerp(ga, gb, t), 2e-4f);

        // The axis reuses a's random vector part and is not unit length, so
        // D3DXQuaternionRotationAxis has to normalise it.
        const D3DXVECTOR3 axis(a.x + 0.1f, a.y, a.z);
        const float angle = Uniform(-3, 3);
        D3DXQuaternionRotationAxis(&s, &axis, angle);
        ExpectSameRotation(s, glm::angleAxis(angle, glm::normalize(glm::vec3(axis.x, axis.y, axis.z))),
                           1e-5f);
    }
}

TEST(D3DXMath, SlerpEndsAndShorterArc)
{
    const D3DXQUATERNION a(0, 0, 0, 1);
    D3DXQUATERNION b;
    const D3DXVECTOR3 z(0, 0, 1);
    D3DXQuaternionRotationAxis(&b, &z, 1.0f);
    // The same rotation as b with every component negated, so its dot product with a is negative
    // and the interpolation has to take the shorter way round.
    const D3DXQUATERNION negB = -b;
    D3DXQUATERNION s;
    D3DXQuaternionSlerp(&s, &a, &negB, 0.5f);
    // Halfway to -b is halfway to b as a rotation: half the angle about z.
    float angle = 0.0f;
    D3DXVECTOR3 ax;
    D3DXQuaternionToAxisAngle(&s, &ax, &angle);
    // Either sign of the result is accepted: the negated quaternion reports 2 pi - 0.5, whose
    // remainder is -0.5, and the absolute value makes both 0.5.
    EXPECT_NEAR(std::fabs(std::remainder(angle, 2 * D3DX_PI)), 0.5f, 1e-5f);
    D3DXQuaternionSlerp(&s, &a, &b, 0.0f);
    // The start must be met exactly, while the end at t = 1 may differ by rounding.
    EXPECT_EQ(s, a);
    D3DXQuaternionSlerp(&s, &a, &b, 1.0f);
    EXPECT_NEAR(s.z, b.z, 1e-6f);
    EXPECT_NEAR(s.w, b.w, 1e-6f);
}

TEST_F(D3DXMathRandom, VectorTransformsMatchGlm)
{
    for (int n = 0; n < kRounds; ++n)
    {
        const D3DXVECTOR3 v = Vec();
        const D3DXMATRIX m = Mat();
        const glm::vec4 g = ToGlm(m) * glm::vec4(v.x, v.y, v.z, 1.0f);
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &v, &m);
        // A w near zero would blow up the rounding error in the division, so such draws are left
        // out of this comparison.
        if (std::fabs(g.w) > 0.5f) ExpectNear(out, D3DXVECTOR3(g.x / g.w, g.y / g.w, g.z / g.w), 1e-3f);
        // With w = 0 the translation row drops out, which is how normals are transformed.
        const glm::vec4 gn = ToGlm(m) * glm::vec4(v.x, v.y, v.z, 0.0f);
        ExpectNear(*D3DXVec3TransformNormal(&out, &v, &m), D3DXVECTOR3(gn.x, gn.y, gn.z), 1e-4f);
        D3DXVECTOR4 v4;
        D3DXVec3Transform(&v4, &v, &m);
        // D3DXVec3Transform keeps w without dividing, so it can be compared with GLM's w directly.
        EXPECT_NEAR(v4.w, g.w, 1e-4f);
        // In place.
        D3DXVECTOR3 inPlace = v;
        D3DXVec3TransformNormal(&inPlace, &inPlace, &m);
        // out still holds the normal transformed above, because the call in between wrote only to
        // v4. This check has to stay ahead of the cross product, which overwrites out.
        ExpectNear(inPlace, out, 0.0f);

        const D3DXVECTOR3 u = Vec();
        const glm::vec3 gv(v.x, v.y, v.z), gu(u.x, u.y, u.z);
        EXPECT_NEAR(D3DXVec3Dot(&v, &u), glm::dot(gv, gu), 1e-3f);
        const glm::vec3 c = glm::cross(gv, gu);
        ExpectNear(*D3DXVec3Cross(&out, &v, &u), D3DXVECTOR3(c.x, c.y, c.z), 1e-3f);
        const glm::vec3 nv = glm::normalize(gv);
        ExpectNear(*D3DXVec3Normalize(&out, &v), D3DXVECTOR3(nv.x, nv.y, nv.z), 1e-6f);
        EXPECT_NEAR(D3DXVec3Length(&v), glm::length(gv), 1e-4f);
    }
}

TEST(D3DXMath, TransformCoordDividesByW)
{
    D3DXMATRIX m;
    // A scale of 1 is the identity, so only the two elements set next have an effect.
    D3DXMatrixScaling(&m, 1, 1, 1);
    m._44 = 2.0f;
    m._41 = 4.0f;
    const D3DXVECTOR3 v(2, 4, 6);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    // w is 2, so x = (2 + 4) / 2 = 3, y = 4 / 2 = 2 and z = 6 / 2 = 3.
    ExpectNear(out, D3DXVECTOR3(3, 2, 3), 0.0f);
}

TEST(D3DXMath, ZeroVectorsNormaliseToZero)
{
    const D3DXVECTOR3 zero(0, 0, 0);
    // Starts away from zero so that a function which wrote nothing would fail the test.
    D3DXVECTOR3 out(1, 1, 1);
    D3DXVec3Normalize(&out, &zero);
    EXPECT_EQ(out, zero);
    // Only the distance is set. A plane without a normal has no length to divide by, and the
    // distance is expected to become zero along with it.
    const D3DXPLANE flat(0, 0, 0, 5);
    D3DXPLANE p;
    D3DXPlaneNormalize(&p, &flat);
    EXPECT_EQ(p, D3DXPLANE(0, 0, 0, 0));
    const D3DXQUATERNION zq(0, 0, 0, 0);
    D3DXQUATERNION q;
    D3DXQuaternionNormalize(&q, &zq);
    EXPECT_EQ(q, zq);
    // A collinear triangle gives the zero plane, not NaN.
    const D3DXVECTOR3 a(0, 0, 0), b(1, 1, 1), c(2, 2, 2);
    // The edges (1, 1, 1) and (2, 2, 2) are parallel, so their cross product is zero and there is
    // nothing to normalise.
    D3DXPlaneFromPoints(&p, &a, &b, &c);
    EXPECT_EQ(p, D3DXPLANE(0, 0, 0, 0));
}

TEST(D3DXMath, Planes)
{
    const D3DXVECTOR3 a(0, 0, 2), b(1, 0, 2), c(0, 1, 2);
    D3DXPLANE p;
    D3DXPlaneFromPoints(&p, &a, &b, &c);
    // The edges (1, 0, 0) and (0, 1, 0) cross to the normal (0, 0, 1), and the distance is minus
    // its dot product with a, so -2.
    EXPECT_EQ(p, D3DXPLANE(0, 0, 1, -2));
    const D3DXVECTOR3 q(5, 5, 5);
    // The coordinate form adds the distance, 5 - 2 = 3; the normal form leaves it out and gives 5.
    EXPECT_FLOAT_EQ(D3DXPlaneDotCoord(&p, &q), 3.0f);
    EXPECT_FLOAT_EQ(D3DXPlaneDotNormal(&p, &q), 5.0f);
    const D3DXVECTOR3 n(0, 2, 0), pt(1, 3, 1);
    D3DXPlaneFromPointNormal(&p, &pt, &n);
    EXPECT_EQ(p, D3DXPLANE(0, 2, 0, -6)); // the normal as given
    // The normal has length 2 and all four components are divided by it, so -6 becomes -3. The
    // reflection and both shadows below use this plane.
    D3DXPlaneNormalize(&p, &p);
    EXPECT_EQ(p, D3DXPLANE(0, 1, 0, -3));

    // Reflection in y = 3 and a shadow on it.
    D3DXMATRIX r;
    D3DXMatrixReflect(&r, &p);
    const D3DXVECTOR3 above(1, 5, 1);
    D3DXVECTOR3 out;
    // The point at y = 5 is 2 above the plane, so its mirror image is 2 below it, at y = 1.
    ExpectNear(*D3DXVec3TransformCoord(&out, &above, &r), D3DXVECTOR3(1, 1, 1), 1e-6f);
    const D3DXVECTOR4 sun(0.5f, 1.0f, 0.0f, 0.0f); // a direction
    D3DXMatrixShadow(&r, &sun, &p);
    D3DXVec3TransformCoord(&out, &above, &r);
    // From y = 5 to the plane is 2 units against the light vector, and each unit moves x by -0.5,
    // so x goes from 1 to 0.
    ExpectNear(out, D3DXVECTOR3(0, 3, 1), 1e-5f);
    const D3DXVECTOR4 lamp(0.0f, 10.0f, 0.0f, 1.0f); // a point
    D3DXMatrixShadow(&r, &lamp, &p);
    const D3DXVECTOR3 side(2, 5, 0);
    D3DXVec3TransformCoord(&out, &side, &r);
    EXPECT_NEAR(out.y, 3.0f, 1e-5f);
    // The lamp is 5 above the point and 7 above the plane, so by similar triangles the shadow's x
    // is 2 * 7 / 5 = 2.8.
    EXPECT_NEAR(out.x, 2.0f * 7.0f / 5.0f, 1e-5f);
}

// The affine builder writes the product out: each element is the chain's own sum, not only near it.
TEST_F(D3DXMathRandom, AffineTransformationIsTheChainExactly)
{
    for (int n = 0; n < 200; ++n)
    {
        const D3DXVECTOR3 rc = Vec(), t = Vec();
        const D3DXQUATERNION rot = Quat();
        // Every fourth round uses a scale of exactly 1, so the unscaled case is covered as well as
        // the random ones.
        const float uniform = n % 4 == 0 ? 1.0f : Uniform(0.1f, 3.0f);
        D3DXMATRIX m, e, tmp;
        D3DXMatrixAffineTransformation(&m, uniform, &rc, &rot, &t);
        D3DXMatrixScaling(&e, uniform, uniform, uniform);
        // The argument builds its matrix in tmp and returns it, so the one temporary serves each
        // step of the chain in turn. Scaling, shift to the centre, rotation and shift back must
        // keep this order.
        D3DXMatrixMultiply(&e, &e, D3DXMatrixTranslation(&tmp, -rc.x, -rc.y, -rc.z));
        D3DXMatrixMultiply(&e, &e, D3DXMatrixRotationQuaternion(&tmp, &rot));
        D3DXMatrixMultiply(&e, &e, D3DXMatrixTranslation(&tmp, rc.x, rc.y, rc.z));
        // Added straight to the translation row after the shift back. Summing rc and t first, as
        // the test of composite transforms does, could round differently and break the exact
        // comparison.
        e._41 += t.x, e._42 += t.y, e._43 += t.z;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ((&m._11)[i], (&e._11)[i]) << "case " << n << " element " << i;
        // Null stands for no centre and no translation, so the expected chain shrinks to scaling
        // and rotation.
        D3DXMatrixAffineTransformation(&m, uniform, nullptr, &rot, nullptr);
        D3DXMatrixScaling(&e, uniform, uniform, uniform);
        D3DXMatrixMultiply(&e, &e, D3DXMatrixRotationQuaternion(&tmp, &rot));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ((&m._11)[i], (&e._11)[i]) << "case " << n << " element " << i << " (no centre)";
    }
}

TEST_F(D3DXMathRandom, CompositeTransformsEqualTheirProducts)
{
    for (int n = 0; n < 50; ++n)
    {
        // The scale factors run from -2 to 2 on each axis, so uneven and mirroring scales are
        // included.
        const D3DXVECTOR3 sc = Vec(), s = Vec(2), rc = Vec(), t = Vec();
        const D3DXQUATERNION sr = Quat(), rot = Quat();
        const float uniform = Uniform(0.1f, 3.0f);
        D3DXMATRIX m, e, tmp;
        D3DXMatrixAffineTransformation(&m, uniform, &rc, &rot, &t);
        D3DXMatrixScaling(&e, uniform, uniform, uniform);
        e *= *D3DXMatrixTranslation(&tmp, -rc.x, -rc.y, -rc.z);
        e *= *D3DXMatrixRotationQuaternion(&tmp, &rot);
        // The shift back from the centre and the final translation are folded into one matrix,
        // which is close enough for the tolerance used here.
        e *= *D3DXMatrixTranslation(&tmp, rc.x + t.x, rc.y + t.y, rc.z + t.z);
        ExpectNear(m, ToGlm(e), 1e-4f);

        D3DXMatrixTransformation(&m, &sc, &sr, &s, &rc, &rot, &t);
        D3DXMATRIX srm, sri;
        D3DXMatrixRotationQuaternion(&srm, &sr);
        D3DXMatrixInverse(&sri, nullptr, &srm);
        // The scaling acts along axes turned by sr: move sc to the origin, undo the rotation,
        // scale, turn back and move back. Swapping srm and sri would scale along the wrong axes.
        D3DXMatrixTranslation(&e, -sc.x, -sc.y, -sc.z);
        e *= sri;
        e *= *D3DXMatrixScaling(&tmp, s.x, s.y, s.z);
        e *= srm;
        e *= *D3DXMatrixTranslation(&tmp, sc.x, sc.y, sc.z);
        // The second half rotates about rc, which is independent of the scaling centre, and the
        // translation comes last.
        e *= *D3DXMatrixTranslation(&tmp, -rc.x, -rc.y, -rc.z);
        e *= *D3DXMatrixRotationQuaternion(&tmp, &rot);
        e *= *D3DXMatrixTranslation(&tmp, rc.x + t.x, rc.y + t.y, rc.z + t.z);
        ExpectNear(m, ToGlm(e), 1e-4f);
    }
    D3DXMATRIX m;
    // Every part is optional, and with all of them left out the result must be exactly the
    // identity.
    D3DXMatrixTransformation(&m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&m));
}

TEST_F(D3DXMathRandom, ProjectAndUnprojectAreInverse)
{
    // The corner is not at zero, so leaving out the viewport offset in either direction would
    // show.
    const D3DVIEWPORT9 vp{10, 20, 640, 480, 0.0f, 1.0f};
    D3DXMATRIX proj, view, world;
    D3DXMatrixPerspectiveFovRH(&proj, 1.0f, 640.0f / 480.0f, 0.5f, 200.0f);
    const D3DXVECTOR3 eye(3, 4, 20), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    D3DXMatrixRotationY(&world, 0.3f);
    // The view's centre line projects to the viewport's centre.
    D3DXVECTOR3 screen, back;
    const D3DXVECTOR3 origin(0, 0, 0);
    // The camera looks straight at the origin, and a null world matrix counts as the identity, so
    // the expected pixel is 10 + 640 / 2 = 330 across and 20 + 480 / 2 = 260 down.
    D3DXVec3Project(&screen, &origin, &vp, &proj, &view, nullptr);
    EXPECT_NEAR(screen.x, 10 + 320, 1e-3f);
    EXPECT_NEAR(screen.y, 20 + 240, 1e-3f);
    for (int n = 0; n < 50; ++n)
    {
        // Within 3 of the origin on each axis, at most about 5.2 away, while the eye is about 20.6
        // away, so every point is in front of the near plane.
        const D3DXVECTOR3 v = Vec(3);
        D3DXVec3Project(&screen, &v, &vp, &proj, &view, &world);
        // A null result would mean that the combined matrix has no inverse; the assertion stops
        // before back is read.
        ASSERT_NE(D3DXVec3Unproject(&back, &screen, &vp, &proj, &view, &world), nullptr);
        ExpectNear(back, v, 2e-3f);
    }
}

TEST(D3DXMath, SplinesAndBlends)
{
    const D3DXVECTOR3 a(0, 0, 0), b(10, 0, 0), c(0, 10, 0), ta(1, 0, 0), tb(1, 0, 0);
    D3DXVECTOR3 out;
    // The weights belong to b and c: a quarter of 10 in x and half of 10 in y.
    ExpectNear(*D3DXVec3BaryCentric(&out, &a, &b, &c, 0.25f, 0.5f), D3DXVECTOR3(2.5f, 5, 0), 0.0f);
    ExpectNear(*D3DXVec3Lerp(&out, &a, &b, 0.3f), D3DXVECTOR3(3, 0, 0), 1e-6f);
    // At the ends the tangent weights are zero, so the curve must meet its end points exactly.
    ExpectNear(*D3DXVec3Hermite(&out, &a, &ta, &b, &tb, 0.0f), a, 0.0f);
    ExpectNear(*D3DXVec3Hermite(&out, &a, &ta, &b, &tb, 1.0f), b, 0.0f);
    // Halfway the points weigh 0.5 each and the tangents 0.125 and -0.125, so the equal tangents
    // cancel and x is 5.
    ExpectNear(*D3DXVec3Hermite(&out, &a, &ta, &b, &tb, 0.5f), D3DXVECTOR3(5, 0, 0), 1e-6f);
    const D3DXVECTOR3 p0(0, 0, 0), p1(1, 1, 0), p2(2, 2, 0), p3(3, 3, 0);
    // The curve runs between p1 and p2, with p0 and p3 only shaping it; evenly spaced points on a
    // line give the midpoint, 1.5.
    ExpectNear(*D3DXVec3CatmullRom(&out, &p0, &p1, &p2, &p3, 0.5f), D3DXVECTOR3(1.5f, 1.5f, 0), 1e-6f);
}

TEST(D3DXMath, ColoursPackAndUnpack)
{
    // The bytes are alpha, red, green, blue from the top: 0x80 is 128, 0xFF is 255, 0x40 is 64 and
    // the last is 0.
    const D3DXCOLOR c(D3DCOLOR(0x80FF4000));
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_EQ(D3DCOLOR(c), 0x80FF4000u);
    // Packing clamps to 0..1 first, so 2 becomes 0xFF and -1 becomes 0. Then it rounds: 0.5 * 255
    // = 127.5 goes up to 128, which is 0x80.
    EXPECT_EQ(D3DCOLOR(D3DXCOLOR(2.0f, -1.0f, 0.5f, 1.0f)), 0xFFFF0080u);
    D3DXCOLOR mid;
    const D3DXCOLOR black(0, 0, 0, 0), white(1, 1, 1, 1);
    D3DXColorLerp(&mid, &black, &white, 0.5f);
    EXPECT_EQ(mid, D3DXCOLOR(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(D3DXMath, IdentityTestsAreExact)
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&m));
    // Far below any sensible tolerance, so the matrix test has to compare each element exactly.
    m._23 = 1e-30f;
    EXPECT_FALSE(D3DXMatrixIsIdentity(&m));
    D3DXQUATERNION q;
    EXPECT_TRUE(D3DXQuaternionIsIdentity(D3DXQuaternionIdentity(&q)));
    // Still below 1 after rounding to float, so the quaternion must no longer count as the
    // identity.
    q.w = 0.9999999f;
    EXPECT_FALSE(D3DXQuaternionIsIdentity(&q));
}
