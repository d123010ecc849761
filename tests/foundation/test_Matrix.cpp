// test_Matrix.cpp - matrix helpers and object frames of Geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

#include "foundation/AppContext.h"
#include "foundation/Geometry.h"
#include "foundation/SceneSeam.h"

namespace
{
constexpr float kPi = 3.14159265f;

void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

void ExpectMatrix(const D3DXMATRIX& a, const D3DXMATRIX& b, float tol = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR((&a._11)[i], (&b._11)[i], tol) << "element " << i;
}

D3DXVECTOR3 Apply(const D3DXMATRIX& m, const D3DXVECTOR3& p)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}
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

namespace
{
// A small object tree of our own behind the frame helpers' seam.
struct TestObject
{
    int kind = 0;
    D3DXMATRIX local;
    D3DXQUATERNION quaternion{0, 0, 0, 1};
    D3DXVECTOR3 basePoint{0, 0, 0};
    D3DXVECTOR3 axisOffset{0, 0, 0};
    std::optional<D3DXMATRIX> placement;
    TestObject* parent = nullptr;
};

TestObject* T(vn_Object* o)
{
    return reinterpret_cast<TestObject*>(o);
}
vn_Object* O(TestObject* o)
{
    return reinterpret_cast<vn_Object*>(o);
}

struct TestObjects : vn_SceneSeam
{
    int GetObjectType(vn_Object* o) override { return o ? T(o)->kind : -1; }
    D3DXMATRIX* GetObjectLocalMatrix(vn_Object* o) override { return o ? &T(o)->local : nullptr; }
    bool GetObjectQuaternion(vn_Object* o, D3DXQUATERNION* q) override
    {
        if (!o || !q) return false;
        *q = T(o)->quaternion;
        return true;
    }
    bool GetObjectBasePoint(vn_Object* o, D3DXVECTOR3* out, int) override
    {
        if (!o || !out) return false;
        *out = T(o)->basePoint;
        return true;
    }
    D3DXMATRIX* GetObjectTransformMatrix(vn_Object* o, bool create) override
    {
        if (!o) return nullptr;
        if (!T(o)->placement && create)
        {
            D3DXMATRIX id;
            T(o)->placement = *D3DXMatrixIdentity(&id);
        }
        return T(o)->placement ? &*T(o)->placement : nullptr;
    }
    vn_Object* GetObjectParent(vn_Object* o) override { return o ? O(T(o)->parent) : nullptr; }
    bool GetObjectAxisOffset(vn_Object* o, D3DXVECTOR3* out) override
    {
        if (!o || !out) return false;
        *out = T(o)->axisOffset;
        return true;
    }
};

class ObjectFrames : public ::testing::Test
{
protected:
    TestObjects objects;
    TestObject grandparent, parent, child;
    void SetUp() override
    {
        qk_App().sceneSeam = &objects;
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, 100, 0, 0);
        grandparent.placement = m;
        parent.parent = &grandparent; // placement left missing: made as identity
        D3DXMatrixRotationZ(&m, kPi / 2);
        m._41 = 0, m._42 = 10, m._43 = 0;
        child.placement = m;
        child.parent = &parent;
        D3DXMatrixScaling(&child.local, 2, 2, 2);
        child.basePoint = D3DXVECTOR3(1, 0, 0);
        child.axisOffset = D3DXVECTOR3(0, 1, 0);
    }
    void TearDown() override { qk_App().sceneSeam = nullptr; }
};
} // namespace

TEST_F(ObjectFrames, MatricesOfAnObjectInATree)
{
    child.kind = 3; // not a mesh kind: the local matrix is used as it is
    D3DXMATRIX local, chain, world, localWorld;
    D3DXMATRIX* placement = nullptr;
    ASSERT_TRUE(qk_GetObjectMatrices(O(&child), &local, &placement, &chain, &world, &localWorld));
    EXPECT_EQ(placement, &*child.placement);
    ExpectMatrix(local, D3DXMATRIX(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1));
    D3DXMATRIX expectedChain;
    D3DXMatrixTranslation(&expectedChain, 100, 0, 0);
    ExpectMatrix(chain, expectedChain);
    EXPECT_TRUE(parent.placement.has_value()); // created on the way up
    // The local origin (base point) goes through the placement, then the ancestors.
    ExpectVec(Apply(localWorld, {0, 0, 0}), 100, 11, 0);
    ExpectVec(Apply(world, {1, 0, 0}), 100, 11, 0);

    EXPECT_FALSE(qk_GetObjectMatrices(nullptr, &local, nullptr, nullptr, nullptr, nullptr));
    TestObject loose;
    EXPECT_FALSE(qk_GetObjectMatrices(O(&loose), nullptr, nullptr, nullptr, &world, nullptr)); // no placement
    EXPECT_TRUE(qk_GetObjectMatrices(O(&loose), &local, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(ObjectFrames, MeshKindsCarryTheirQuaternion)
{
    child.kind = 7;
    const D3DXVECTOR3 z(0, 0, 1);
    D3DXQuaternionRotationAxis(&child.quaternion, &z, kPi / 2);
    child.local._41 = 50; // cleared before the quaternion applies
    D3DXMATRIX local;
    ASSERT_TRUE(qk_GetObjectMatrices(O(&child), &local, nullptr, nullptr, nullptr, nullptr));
    // Q x (normalised rows): a quarter turn about z with unit rows, at the base point.
    ExpectVec(D3DXVECTOR3(local._11, local._12, local._13), 0, 1, 0);
    ExpectVec(D3DXVECTOR3(local._21, local._22, local._23), -1, 0, 0);
    ExpectVec(D3DXVECTOR3(local._41, local._42, local._43), 1, 0, 0);
}

TEST_F(ObjectFrames, FrameMatrixInLocalAndWorldModes)
{
    child.kind = 7;
    D3DXMATRIX frame;
    ASSERT_TRUE(qk_GetObjectFrameMatrix(O(&child), &frame, 0));
    // Unit rows of the local matrix, at the base point plus the axis offset.
    ExpectMatrix(frame, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1));
    ASSERT_TRUE(qk_GetObjectFrameMatrix(O(&child), &frame, 1));
    // World: the placement's quarter turn about z; the offset (0, 1, 0) turns to (-1, 0, 0).
    ExpectVec(D3DXVECTOR3(frame._11, frame._12, frame._13), 0, 1, 0);
    ExpectVec(D3DXVECTOR3(frame._41, frame._42, frame._43), 99, 11, 0);
    EXPECT_FALSE(qk_GetObjectFrameMatrix(nullptr, &frame, 0));
}

TEST_F(ObjectFrames, NoAccessInstalledGivesFalse)
{
    qk_App().sceneSeam = nullptr;
    D3DXMATRIX m;
    EXPECT_FALSE(qk_GetObjectMatrices(O(&child), &m, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(qk_GetObjectFrameMatrix(O(&child), &m, 0));
}

TEST_F(ObjectFrames, ParentCycleIsRefused)
{
    parent.parent = &child; // damaged: child -> parent -> child ...
    D3DXMATRIX world;
    EXPECT_FALSE(qk_GetObjectMatrices(O(&child), nullptr, nullptr, nullptr, &world, nullptr));
}
