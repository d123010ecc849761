// Deformers: the closed forms of Bend, Twist, Taper, Skew and Stretch with flat shapes, Noise's
// repeatable draws, and choices outside their lists.
#include <cmath>

#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
class DeformerTest : public AlterationMeshTest
{
protected:
    // A vertical line of n + 1 points from z = 0 to z = length, with dummy faces.
    vn_Object* Column(float length, int n = 20)
    {
        std::vector<D3DXVECTOR3> p;
        std::vector<uint32_t> f;
        for (int i = 0; i <= n; ++i)
            p.emplace_back(0.0f, 0.0f, length * float(i) / float(n));
        for (int i = 0; i + 2 <= n; ++i)
            f.insert(f.end(), {uint32_t(i), uint32_t(i + 1), uint32_t(i + 2)});
        return MakeMesh(p, f);
    }
};
constexpr float kPi = 3.14159265f;
} // namespace

TEST_F(DeformerTest, FlatBendLaysTheColumnOnAnArcOfRadiusLengthOverAmount)
{
    struct Case
    {
        float amount, angle;
        D3DXVECTOR3 curl; // the side the middle of the arc moves away from
    };
    for (Case c :
         {Case{90, 0, {1, 0, 0}}, Case{90, 90, {0, 1, 0}}, Case{-90, 0, {-1, 0, 0}}, Case{45, 0, {1, 0, 0}}})
    {
        SCOPED_TRACE(c.amount + c.angle);
        const float L = 4.0f, A = std::fabs(c.amount) * kPi / 180.0f, R = L / A;
        vn_Object* o = Column(L);
        ASSERT_TRUE(Run(o, VN_ALT_BEND,
                        [&](vn_ParamList& p)
                        {
                            p.GetItem(1)->value.f = c.amount;
                            p.GetItem(2)->value.f = c.angle;
                            p.GetItem(6)->value.b = 1; // Center Point
                            Flat(p, 7);
                        }));
        const std::vector<D3DXVECTOR3> q = Positions(o);
        // Every point lies on the circle of radius R about the centre R to the curl side of the
        // column's middle, and the arc keeps the length.
        const D3DXVECTOR3 centre = D3DXVECTOR3(0, 0, L / 2) + c.curl * R;
        double arc = 0;
        for (size_t i = 0; i < q.size(); ++i)
        {
            D3DXVECTOR3 d = q[i] - centre;
            EXPECT_NEAR(D3DXVec3Length(&d), R, 1e-4f);
            if (i > 0)
            {
                D3DXVECTOR3 a = q[i - 1] - centre, b = q[i] - centre;
                arc += R * std::acos(std::clamp(double(D3DXVec3Dot(&a, &b)) / (double(R) * R), -1.0, 1.0));
            }
        }
        EXPECT_NEAR(arc, L, 1e-3);
        // The middle stays, the ends move toward the curl side.
        EXPECT_NEAR(q[10].z, L / 2, 1e-5f);
        EXPECT_GT(D3DXVec3Dot(&q[0], &c.curl), 0.1f);
    }
}

TEST_F(DeformerTest, BendLimitsInEitherOrderAndThePivotStays)
{
    vn_Object *a = Column(4), *b = Column(4);
    auto bend = [&](vn_Object* o, float end, float start)
    {
        return Run(o, VN_ALT_BEND,
                   [&](vn_ParamList& p)
                   {
                       p.GetItem(4)->value.f = end;
                       p.GetItem(5)->value.f = start;
                       p.GetItem(3)->value.i = 9; // a direction outside X, Y, Z counts as Z
                   });
    };
    a->pivotOffset = D3DXVECTOR3(0.5f, 0, 1);
    b->pivotOffset = a->pivotOffset;
    ASSERT_TRUE(bend(a, 80, 20));
    ASSERT_TRUE(bend(b, 20, 80));
    EXPECT_EQ(Positions(a), Positions(b));
    EXPECT_EQ(a->pivotOffset, D3DXVECTOR3(0.5f, 0, 1));
}

TEST_F(DeformerTest, FlatTwistTurnsTheTopByTheAmount)
{
    vn_Object* o = MakeBox({-1, -1, 0}, {1, 1, 2});
    EXPECT_TRUE(Run(o, VN_ALT_TWIST, [](vn_ParamList& p) { p.GetItem(1)->value.f = 0; })) << "Amount 0: true";
    ASSERT_TRUE(Run(o, VN_ALT_TWIST,
                    [](vn_ParamList& p)
                    {
                        p.GetItem(1)->value.f = 90;
                        Flat(p, 2);
                    }));
    const std::vector<D3DXVECTOR3> q = Positions(o);
    for (int i = 0; i < 8; ++i)
    {
        const float x = i & 1 ? 1.0f : -1.0f, y = (i >> 1) & 1 ? 1.0f : -1.0f;
        if (i < 4)
        {
            EXPECT_NEAR(q[i].x, x, 1e-6f);
            EXPECT_NEAR(q[i].y, y, 1e-6f);
        }
        else
        {
            EXPECT_NEAR(q[i].x, -y, 1e-5f);
            EXPECT_NEAR(q[i].y, x, 1e-5f);
        }
    }
}

// Bend and Twist along X and Y are the Z case with the axes turned (x, y, z) -> (z, x, y) and
// (y, z, x): the same points, their coordinates moved round, land on the moved results.
TEST_F(DeformerTest, BendAndTwistAlongEachAxisAreTheZCaseTurned)
{
    std::vector<D3DXVECTOR3> points;
    std::vector<uint32_t> faces;
    for (int i = 0; i < 30; ++i)
        points.emplace_back(0.3f * std::sin(float(i)), 0.2f * std::cos(1.7f * float(i)), 0.15f * float(i));
    for (uint32_t i = 0; i + 2 < points.size(); ++i)
        faces.insert(faces.end(), {i, i + 1, i + 2});
    // The point whose coordinate along the turned axis k is the Z case's z.
    auto turn = [](const D3DXVECTOR3& v, int d)
    {
        if (d == 0) return D3DXVECTOR3(v.z, v.x, v.y);
        if (d == 1) return D3DXVECTOR3(v.y, v.z, v.x);
        return v;
    };
    for (int kind : {VN_ALT_BEND, VN_ALT_TWIST})
    {
        std::vector<D3DXVECTOR3> alongZ;
        for (int d : {2, 0, 1})
        {
            SCOPED_TRACE(testing::Message() << kind << " axis " << d);
            std::vector<D3DXVECTOR3> p;
            for (const D3DXVECTOR3& v : points)
                p.push_back(turn(v, d));
            vn_Object* o = MakeMesh(p, faces);
            ASSERT_TRUE(Run(o, kind,
                            [&](vn_ParamList& params)
                            {
                                params.GetItem(1)->value.f = 70;
                                params.GetItem(3)->value.i = d;
                                if (kind == VN_ALT_BEND)
                                {
                                    params.GetItem(2)->value.f = 30; // the bend's direction about the axis
                                    params.GetItem(6)->value.b = 1;  // Center Point
                                    Flat(params, 7);
                                }
                                else
                                    Flat(params, 2);
                            }));
            const std::vector<D3DXVECTOR3> q = Positions(o);
            ASSERT_EQ(q.size(), points.size());
            if (d == 2)
            {
                alongZ = q;
                EXPECT_NE(q, points) << "the points moved";
                continue;
            }
            for (size_t i = 0; i < q.size(); ++i)
            {
                const D3DXVECTOR3 want = turn(alongZ[i], d);
                EXPECT_NEAR(q[i].x, want.x, 1e-5f) << i;
                EXPECT_NEAR(q[i].y, want.y, 1e-5f) << i;
                EXPECT_NEAR(q[i].z, want.z, 1e-5f) << i;
            }
        }
    }
}

TEST_F(DeformerTest, FlatTaperScalesTheTopByOnePlusAmount)
{
    for (bool flip : {false, true})
    {
        vn_Object* o = MakeBox({-1, -1, 0}, {1, 1, 2});
        ASSERT_TRUE(Run(o, VN_ALT_TAPER,
                        [&](vn_ParamList& p)
                        {
                            p.GetItem(1)->value.f = 1;
                            Flat(p, 2);
                            p.GetItem(6)->value.f = 0; // an upper percent of 0 counts as 100
                            p.GetItem(5)->value.b = flip;
                        }));
        const std::vector<D3DXVECTOR3> q = Positions(o);
        EXPECT_NEAR(std::fabs(q[0].x), flip ? 2.0f : 1.0f, 1e-6f);
        EXPECT_NEAR(std::fabs(q[7].x), flip ? 1.0f : 2.0f, 1e-6f);
        EXPECT_NEAR(std::fabs(q[7].y), flip ? 1.0f : 2.0f, 1e-6f);
        EXPECT_NEAR(q[7].z, 2.0f, 1e-6f) << "Effect XY leaves z";
    }
}

TEST_F(DeformerTest, FlatSkewMovesTheTopByTheAmounts)
{
    vn_Object* o = MakeBox({0, 0, 0}, {1, 1, 2});
    ASSERT_TRUE(Run(o, VN_ALT_SKEW,
                    [](vn_ParamList& p)
                    {
                        p.GetItem(2)->value.f = 1;
                        Flat(p, 3);
                    }));
    const std::vector<D3DXVECTOR3> q = Positions(o);
    EXPECT_NEAR(q[4].x, 4.0f, 1e-5f);
    EXPECT_NEAR(q[4].y, 1.0f, 1e-5f);
    EXPECT_NEAR(q[0].x, 0.0f, 1e-6f);
}

TEST_F(DeformerTest, StretchRefusalsAndEqualLimits)
{
    vn_Object* one = MakeLine({{1, 2, 3}});
    EXPECT_FALSE(Run(one, VN_ALT_STRETCH));
    vn_Object* o = MakeBox({0, 0, 0}, {1, 1, 2});
    const std::vector<D3DXVECTOR3> before = Positions(o);
    ASSERT_TRUE(Run(o, VN_ALT_STRETCH,
                    [](vn_ParamList& p)
                    {
                        p.GetItem(10)->value.f = 40;
                        p.GetItem(11)->value.f = 40;
                    }));
    EXPECT_EQ(Positions(o), before);
    // Custom direction at latitude 90 stretches along +Z.
    ASSERT_TRUE(Run(o, VN_ALT_STRETCH,
                    [](vn_ParamList& p)
                    {
                        p.GetItem(6)->value.i = 3;
                        p.GetItem(7)->value.f = 90;
                        p.GetItem(2)->value.f = 1; // no squash
                        Flat(p, 9);
                    }));
    const std::vector<D3DXVECTOR3> q = Positions(o);
    EXPECT_NEAR(q[7].z - q[0].z, 4.0f, 1e-4f);
    EXPECT_NEAR(q[7].x, 1.0f, 1e-5f);
}

TEST_F(DeformerTest, RandomNoiseRepeatsWithTheSeed)
{
    auto noisy = [&]
    {
        vn_Object* o = MakeBox({0, 0, 0}, {1, 1, 1});
        EXPECT_TRUE(Run(o, VN_ALT_NOISE,
                        [](vn_ParamList& p)
                        {
                            p.GetItem(4)->value.f = 2;
                            p.GetItem(8)->value.b = 1;
                        }));
        return Positions(o);
    };
    const std::vector<D3DXVECTOR3> a = noisy(), b = noisy();
    EXPECT_EQ(a, b);
    const std::vector<D3DXVECTOR3> box = Positions(MakeBox({0, 0, 0}, {1, 1, 1}));
    bool moved = false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].x, box[i].x);
        EXPECT_LE(std::fabs(a[i].z - box[i].z), 1.0f);
        moved = moved || a[i].z != box[i].z;
    }
    EXPECT_TRUE(moved);
}

TEST_F(DeformerTest, ChoicesOutsideTheirListsAreTheDefaults)
{
    // Wave's Apply 7 (before: an index past the position) is Z, as Apply's default.
    vn_Object *a = MakeGrid(4, 1), *b = MakeGrid(4, 1);
    ASSERT_TRUE(Run(a, VN_ALT_WAVE, [](vn_ParamList& p) { p.GetItem(5)->value.i = 7; }));
    ASSERT_TRUE(Run(b, VN_ALT_WAVE, [](vn_ParamList& p) { p.GetItem(5)->value.i = 2; }));
    EXPECT_EQ(Positions(a), Positions(b));
    // Taper's Effect 40 is XY.
    vn_Object *c = MakeBox({-1, -1, 0}, {1, 1, 2}), *d = MakeBox({-1, -1, 0}, {1, 1, 2});
    ASSERT_TRUE(Run(c, VN_ALT_TAPER, [](vn_ParamList& p) { p.GetItem(4)->value.i = 40; }));
    ASSERT_TRUE(Run(d, VN_ALT_TAPER, [](vn_ParamList& p) { p.GetItem(4)->value.i = 3; }));
    EXPECT_EQ(Positions(c), Positions(d));
    // A flat object along the wave's direction: no band, no change.
    vn_Object* flat = MakeGrid(2, 2);
    EXPECT_FALSE(Run(flat, VN_ALT_WAVE, [](vn_ParamList& p) { p.GetItem(4)->value.i = 2; }));
}
