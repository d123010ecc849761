// test_Matrix.cpp - matrix helpers of Geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/Geometry.h"
#include "tests/support/MatrixExpect.h"

using testmath::Apply;
using testmath::ExpectMatrix;
using testmath::ExpectVec;

namespace
{
constexpr float kPi = 3.14159265f;
} // namespace

TEST(GeometryMatrix, RotationAboutPoint)
{
    D3DXMATRIX m;
    const D3DXVECTOR3 yaw(0, kPi / 2, 0), pivot(1, 0, 0);
    ASSERT_TRUE(qk_BuildRotationAboutPoint(&m, &yaw, &pivot, nullptr));
    ExpectVec(Apply(m, {2, 0, 0}), 1, 0, -1);
    ExpectVec(Apply(m, pivot), 1, 0, 0);

    // With an identity frame and one angle, the result equals the frameless one.
    D3DXMATRIX frame, withFrame;
    D3DXMatrixIdentity(&frame);
    frame._41 = 7; // the frame's translation is ignored
    for (const D3DXVECTOR3& angles :
         {D3DXVECTOR3(0.7f, 0, 0), D3DXVECTOR3(0, -1.1f, 0), D3DXVECTOR3(0, 0, 2.0f)})
    {
        qk_BuildRotationAboutPoint(&m, &angles, &pivot, nullptr);
        qk_BuildRotationAboutPoint(&withFrame, &angles, &pivot, &frame);
        ExpectMatrix(m, withFrame);
    }
}

TEST(GeometryMatrix, ScaleAboutPoint)
{
    D3DXMATRIX m;
    const D3DXVECTOR3 scale(2, 2, 2), pivot(1, 1, 1);
    ASSERT_TRUE(qk_BuildScaleAboutPoint(&m, &scale, &pivot, nullptr));
    ExpectVec(Apply(m, pivot), 1, 1, 1);
    ExpectVec(Apply(m, {2, 1, 1}), 3, 1, 1);

    // Along a frame's axes: the frame turned 45 degrees about z (its scale and translation ignored).
    D3DXMATRIX frame, s;
    D3DXMatrixRotationZ(&frame, kPi / 4);
    D3DXMatrixMultiply(&frame, D3DXMatrixScaling(&s, 3, 3, 3), &frame);
    frame._41 = 9;
    const D3DXVECTOR3 stretch(2, 1, 1);
    ASSERT_TRUE(qk_BuildScaleAboutPoint(&m, &stretch, &pivot, &frame));
    const float h = std::sqrt(0.5f);
    ExpectVec(Apply(m, {1 + h, 1 + h, 1}), 1 + 2 * h, 1 + 2 * h, 1);
    ExpectVec(Apply(m, {1 - h, 1 + h, 1}), 1 - h, 1 + h, 1);
    // A flat frame is ignored.
    D3DXMATRIX flat(1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    ASSERT_TRUE(qk_BuildScaleAboutPoint(&m, &stretch, &pivot, &flat));
    ExpectVec(Apply(m, {2, 1, 1}), 3, 1, 1);
}

TEST(GeometryMatrix, PreciseInverse)
{
    D3DXMATRIX zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 1), out;
    float det = 1.0f;
    EXPECT_EQ(qk_InvertMatrixPrecise(&out, &det, &zero), nullptr);
    EXPECT_EQ(det, 0.0f);
    EXPECT_EQ(qk_InvertMatrixPrecise(nullptr, nullptr, &zero), nullptr);

    D3DXMATRIX m, r, t;
    D3DXMatrixRotationYawPitchRoll(&m, 0.3f, -0.4f, 1.2f);
    D3DXMatrixMultiply(&m, D3DXMatrixScaling(&r, 2, 3, 0.5f), &m);
    D3DXMatrixMultiply(&m, &m, D3DXMatrixTranslation(&t, 4, -5, 6));
    m._14 = 9; // the fourth column does not matter
    ASSERT_EQ(qk_InvertMatrixPrecise(&out, &det, &m), &out);
    EXPECT_NEAR(det, 3.0f, 1e-5f);
    m._14 = 0;
    D3DXMATRIX id;
    D3DXMatrixMultiply(&id, &m, &out);
    D3DXMATRIX expected;
    ExpectMatrix(id, *D3DXMatrixIdentity(&expected));
    // Only the determinant asked for.
    det = 0;
    EXPECT_EQ(qk_InvertMatrixPrecise(nullptr, &det, &m), nullptr);
    EXPECT_NEAR(det, 3.0f, 1e-5f);

    // P^-1 x R x Q^-1.
    D3DXMATRIX p, q, res;
    D3DXMatrixRotationZ(&p, 0.5f);
    D3DXMatrixTranslation(&q, 1, 2, 3);
    ASSERT_TRUE(qk_MultiplyByInverses(&p, &q, &m, &res));
    D3DXMATRIX check;
    D3DXMatrixMultiply(&check, &p, &res);
    D3DXMatrixMultiply(&check, &check, &q);
    ExpectMatrix(check, m, 1e-4f);
    EXPECT_FALSE(qk_MultiplyByInverses(&zero, &q, &m, &res));
}

TEST(GeometryMatrix, BoundingBoxAndOrthonormal)
{
    D3DXVECTOR3 lo(-1, -1, -1), hi(1, 1, 1);
    D3DXMATRIX rz;
    D3DXMatrixRotationZ(&rz, kPi / 4);
    qk_TransformBoundingBox(&lo, &hi, &rz);
    const float r2 = std::sqrt(2.0f);
    ExpectVec(lo, -r2, -r2, -1);
    ExpectVec(hi, r2, r2, 1);

    D3DXMATRIX m(2, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 4, 5, 6, 1), out;
    ASSERT_EQ(qk_OrthonormalizeMatrix(&out, &m), &out);
    ExpectMatrix(out, D3DXMATRIX(1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    EXPECT_EQ(qk_OrthonormalizeMatrix(&out, nullptr), nullptr);
}

// An affine matrix's box comes from per-axis extremes; it is exactly the box of the eight
// transformed corners. A projective matrix keeps the corner transform with its divide.
TEST(GeometryMatrix, BoundingBoxOfAffineMatrixIsTheCornersBox)
{
    auto cornersBox =
        [](D3DXVECTOR3 lo, D3DXVECTOR3 hi, const D3DXMATRIX& m, D3DXVECTOR3* outLo, D3DXVECTOR3* outHi)
    {
        for (int i = 0; i < 8; ++i)
        {
            const D3DXVECTOR3 p =
                Apply(m, D3DXVECTOR3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
            if (i == 0)
                *outLo = *outHi = p;
            else
            {
                D3DXVec3Minimize(outLo, outLo, &p);
                D3DXVec3Maximize(outHi, outHi, &p);
            }
        }
    };
    uint32_t seed = 12345;
    auto next = [&seed](float range)
    {
        seed = seed * 1664525u + 1013904223u;
        return (float(seed >> 8) / float(1u << 24) * 2.0f - 1.0f) * range;
    };
    for (int n = 0; n < 500; ++n)
    {
        D3DXMATRIX m;
        for (int i = 0; i < 16; ++i)
            (&m._11)[i] = next(n % 3 == 0 ? 100.0f : 2.0f);
        const bool projective = n % 5 == 4;
        if (!projective) m._14 = m._24 = m._34 = 0.0f, m._44 = 1.0f;
        if (n % 7 == 0) m._21 = m._32 = 0.0f; // zero products on some axes
        D3DXVECTOR3 lo(next(10), next(10), next(10)), hi(next(10), next(10), next(10));
        if (n % 2) std::swap(lo, hi); // an inverted box is transformed all the same
        D3DXVECTOR3 expectLo, expectHi;
        cornersBox(lo, hi, m, &expectLo, &expectHi);
        qk_TransformBoundingBox(&lo, &hi, &m);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ((&lo.x)[i], (&expectLo.x)[i]) << "case " << n << " axis " << i;
            EXPECT_EQ((&hi.x)[i], (&expectHi.x)[i]) << "case " << n << " axis " << i;
        }
    }
}

TEST(GeometryMatrix, DirectionMatrix)
{
    D3DXMATRIX m;
    D3DXVECTOR3 dir(0, 0, 5);
    const D3DXVECTOR3 pos(1, 2, 3);
    ASSERT_EQ(qk_BuildDirectionMatrix(&m, &dir, &pos, 0.0f, nullptr), &m);
    ExpectVec(dir, 0, 0, 1); // normalised in place
    // The local z axis (row 3) follows the direction; the translation is the position.
    ExpectVec(D3DXVECTOR3(m._31, m._32, m._33), 0, 0, 1);
    ExpectVec(D3DXVECTOR3(m._41, m._42, m._43), 1, 2, 3);
    // Tilt from +z by acos(z), turn about z by atan2(y, x), roll about the direction, then extra.
    D3DXMATRIX extra;
    D3DXMatrixScaling(&extra, 1, 1, 3);
    for (const D3DXVECTOR3& d : {D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(-1, 2, 0), D3DXVECTOR3(1, -2, 0.5f)})
    {
        D3DXVECTOR3 v = d, unit;
        D3DXVec3Normalize(&unit, &d);
        qk_BuildDirectionMatrix(&m, &v, &pos, 0.3f, &extra);
        D3DXMATRIX e, t;
        D3DXMatrixRotationX(&e, std::acos(unit.z));
        D3DXMatrixMultiply(&e, &e, D3DXMatrixRotationZ(&t, std::atan2(unit.y, unit.x)));
        D3DXMatrixMultiply(&e, &e, D3DXMatrixRotationAxis(&t, &unit, 0.3f));
        D3DXMatrixMultiply(&e, &e, &extra);
        e._41 = 1, e._42 = 2, e._43 = 3;
        ExpectMatrix(m, e);
    }
    // x exactly 0 turns by -pi/2 whatever y is.
    D3DXVECTOR3 up(0, 1, 1);
    qk_BuildDirectionMatrix(&m, &up, &pos, 0.0f, nullptr);
    D3DXMATRIX e, t;
    D3DXMatrixMultiply(&e, D3DXMatrixRotationX(&e, kPi / 4), D3DXMatrixRotationZ(&t, -kPi / 2));
    e._41 = 1, e._42 = 2, e._43 = 3;
    ExpectMatrix(m, e);
    // A zero direction gives a finite matrix.
    D3DXVECTOR3 zero(0, 0, 0);
    qk_BuildDirectionMatrix(&m, &zero, &pos, 0.0f, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite((&m._11)[i]));
}

TEST(GeometryMatrix, RotateBetweenVectors)
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    const D3DXVECTOR3 x(1, 0, 0), y(0, 2, 0), zero(0, 0, 0);
    qk_RotateMatrixBetweenVectors(&x, &y, &m);
    ExpectVec(Apply(m, x), 0, 1, 0);
    const D3DXMATRIX before = m;
    qk_RotateMatrixBetweenVectors(&x, &zero, &m);
    EXPECT_EQ(m, before);
}
