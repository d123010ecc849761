// The Loft: closed forms of sweeps (prism volume with both cap modes, frustum under a linear
// scale, Pappus along a closed circle), rings perpendicular to the path, the end twist, cap
// counts, and the degenerate paths and shapes.
#include <algorithm>
#include <cmath>

#include "foundation/Curve.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;
using gentest::Read;

namespace
{
constexpr double kPi = 3.14159265358979;
// Loft parameter indices.
enum
{
    kAutoLen = 0,
    kScale = 1,
    kStartAngle = 2,
    kTwistAngle = 3,
    kTwist = 4,
    kCloseShape = 5,
    kClosePath = 6,
    kSmoothCap = 7,
    kTop = 8,
    kBottom = 9,
    kTwoSided = 10,
    kAlign = 12,
    kNoSmoothing = 14,
    kBestFit = 16,
};

class LoftTest : public GeneratorTest
{
protected:
    vn_Object* Circle(float radius, int sides)
    {
        vn_Object* c = Make(VN_OBJ_CIRCLE);
        Set(c, 0, radius);
        SetInt(c, 1, sides);
        c->RebuildGeometry();
        return c;
    }
    vn_Object* Line(std::vector<D3DXVECTOR3> points)
    {
        vn_Object* l = Make(VN_OBJ_LINE);
        l->linePoints = std::move(points);
        l->RebuildGeometry();
        return l;
    }
    vn_Object* Loft(vn_Object* path, vn_Object* shape)
    {
        vn_Object* loft = Make(VN_OBJ_LOFT);
        // Template slots: the sources stay the scene's; the Loft goes first in the scene's list
        // so that it is destroyed before the sources its slots name.
        if (path)
        {
            EXPECT_TRUE(loft->SetChild(0, path, false, false));
        }
        EXPECT_TRUE(loft->SetChild(1, shape, false, false));
        scene->TakeFromTopLevel(loft);
        scene->AddObjectAtHead(loft);
        return loft;
    }
    static double PolygonArea(double r, int n) { return 0.5 * n * r * r * std::sin(2 * kPi / n); }
};
} // namespace

// A circle swept along a straight line is a prism of the polygon's area times the length, closed
// and outward with fan caps (own copies and shared ring) and with best-fit caps.
TEST_F(LoftTest, StraightSweepIsAPrism)
{
    struct Case
    {
        const char* name;
        bool bestFit, smooth;
    } cases[] = {{"fan", false, false}, {"smooth fan", false, true}, {"best fit", true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        vn_Object* loft = Loft(Line({{0, 0, 0}, {0, 0, 10}}), Circle(2, 12));
        SetBool(loft, kBestFit, c.bestFit);
        SetBool(loft, kSmoothCap, c.smooth);
        loft->RebuildGeometry();
        const gentest::Mesh m = Read(loft);
        gentest::ExpectNoNaN(m);
        gentest::ExpectIndicesValid(m);
        EXPECT_NEAR(gentest::SignedVolume(m), PolygonArea(2, 12) * 10, 1e-3);
        gentest::ExpectClosed(m, 1e-4f);
        const D3DXVECTOR3 sum = gentest::AreaVectorSum(m);
        EXPECT_NEAR(D3DXVec3Length(&sum), 0, 1e-3);
    }
}

// Counts: U = 13 shape points (the circle repeats its first), 2 rings; a fan cap without
// "Smooth Cap" adds U + 1 vertices, with it 1; both add 12 faces.
TEST_F(LoftTest, FanCapCounts)
{
    struct Case
    {
        bool smooth, top, bottom;
        uint32_t vertices, faces;
    } cases[] = {{false, true, true, 26 + 2 * 14, 24 + 24},
                 {true, true, true, 26 + 2, 24 + 24},
                 {false, true, false, 26 + 14, 24 + 12},
                 {false, false, false, 26, 24}};
    for (const Case& c : cases)
    {
        vn_Object* loft = Loft(Line({{0, 0, 0}, {0, 0, 10}}), Circle(2, 12));
        SetBool(loft, kBestFit, false);
        SetBool(loft, kSmoothCap, c.smooth);
        SetBool(loft, kTop, c.top);
        SetBool(loft, kBottom, c.bottom);
        loft->RebuildGeometry();
        EXPECT_EQ(loft->vertexCount, c.vertices);
        EXPECT_EQ(loft->faceCount, c.faces);
    }
}

// A linear "Scale" from 1 to 0.5 gives a frustum: h/3 (A1 + A2 + sqrt(A1 A2)).
TEST_F(LoftTest, LinearScaleGivesFrustum)
{
    vn_Object* loft = Loft(Line({{0, 0, 0}, {0, 0, 3}, {0, 0, 6}}), Circle(2, 16));
    vn_Curve* scale = loft->params->GetItem(kScale)->curve;
    ASSERT_NE(scale, nullptr);
    scale->type = 0;
    scale->SetPoints({{0, 0}, {1, 0.5f}});
    loft->RebuildGeometry();
    const gentest::Mesh m = Read(loft);
    const double a1 = PolygonArea(2, 16), a2 = PolygonArea(1, 16);
    EXPECT_NEAR(gentest::SignedVolume(m), 6.0 / 3 * (a1 + a2 + std::sqrt(a1 * a2)), 1e-3);
    gentest::ExpectClosed(m, 1e-4f);
}

// Pappus: a 16-gon of radius 1 along a closed circle of radius 5 (64 sides) sweeps 2 pi R x its area
// within 1 %; the path closes (no caps) and every ring lies across the path's tangent.
TEST_F(LoftTest, ClosedCircleSweepFollowsPappus)
{
    vn_Object* path = Circle(5, 64);
    vn_Object* loft = Loft(path, Circle(1, 16));
    loft->RebuildGeometry();
    const gentest::Mesh m = Read(loft);
    gentest::ExpectNoNaN(m);
    const double expected = 2 * kPi * 5 * PolygonArea(1, 16);
    EXPECT_NEAR(std::fabs(gentest::SignedVolume(m)), expected, 0.01 * expected);
    EXPECT_EQ(loft->faceCount, 2u * 16u * 64u);
    gentest::ExpectClosed(m, 1e-3f, 1); // a torus: one handle
    const uint32_t U = 17;
    for (uint32_t i = 0; i < 65; ++i)
    {
        const float a = float(2 * kPi * (i % 64) / 64);
        const D3DXVECTOR3 centre(5 * std::cos(a), 5 * std::sin(a), 0);
        D3DXVECTOR3 tangent(-std::sin(a), std::cos(a), 0);
        for (uint32_t j = 0; j < U; ++j)
        {
            const D3DXVECTOR3 d = m.positions[i * U + j] - centre;
            EXPECT_NEAR(std::fabs(D3DXVec3Dot(&d, &tangent)), 0, 0.02f) << i << " " << j;
            EXPECT_NEAR(D3DXVec3Length(&d), 1.0f, 1e-3f);
        }
    }
}

// "Twist Angle" with the default profile: the first ring untwisted, the last turned by the angle.
TEST_F(LoftTest, EndRingTurnsByTwistAngle)
{
    vn_Object* loft = Loft(Line({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}}), Circle(2, 8));
    loft->RebuildGeometry();
    const gentest::Mesh plain = Read(loft);
    Set(loft, kTwistAngle, 60);
    loft->RebuildGeometry();
    const gentest::Mesh twisted = Read(loft);
    const uint32_t U = 9;
    for (uint32_t ring : {0u, 2u})
    {
        const D3DXVECTOR3 a = plain.positions[ring * U], b = twisted.positions[ring * U];
        double turn = std::atan2(b.y, b.x) - std::atan2(a.y, a.x);
        while (turn > kPi)
            turn -= 2 * kPi;
        while (turn < -kPi)
            turn += 2 * kPi;
        EXPECT_NEAR(std::fabs(turn), ring == 0 ? 0.0 : 60 * kPi / 180, 1e-4) << ring;
        EXPECT_NEAR(b.z, ring * 5.0f, 1e-4f);
    }
}

// The automatic path: two rings at the pivot and "Auto Path Len" along local z, or against it.
TEST_F(LoftTest, AutomaticPathFollowsTheScaleCurvePoints)
{
    for (float length : {4.0f, -4.0f})
    {
        vn_Object* loft = Loft(nullptr, Circle(1, 6));
        Set(loft, kAutoLen, length);
        loft->RebuildGeometry();
        ASSERT_EQ(loft->vertexCount, 14u + 2u * 12u); // best-fit caps: 4 triangles each
        const gentest::Mesh m = Read(loft);
        EXPECT_NEAR(m.positions[0].z, 0, 1e-5f);
        EXPECT_NEAR(m.positions[7].z, length, 1e-5f);
        EXPECT_NEAR(std::fabs(gentest::SignedVolume(m)), PolygonArea(1, 6) * 4, 1e-4);
    }
}

// Degenerate inputs: a one-point path, a repeated path point (zero tangent), a path of zero
// length, no shape; none leaves a NaN, the first and last leave no mesh.
TEST_F(LoftTest, DegeneratePathsAndShapes)
{
    vn_Object* onePoint = Loft(Line({{0, 0, 0}, {0, 0, 0}}), Circle(1, 6));
    onePoint->RebuildGeometry();
    EXPECT_FALSE(onePoint->HasStore());

    vn_Object* repeated = Loft(Line({{0, 0, 0}, {0, 0, 2}, {0, 0, 2}, {0, 0, 4}}), Circle(1, 6));
    repeated->RebuildGeometry();
    ASSERT_TRUE(repeated->HasStore());
    const gentest::Mesh m = Read(repeated);
    gentest::ExpectNoNaN(m);
    EXPECT_NEAR(gentest::SignedVolume(m), PolygonArea(1, 6) * 4, 1e-4);

    // A shape point on the pivot stays on the path.
    vn_Object* spoke = Make(VN_OBJ_LINE);
    spoke->linePoints = {{0, 0, 0}, {1, 0, 0}};
    spoke->RebuildGeometry();
    vn_Object* fan = Loft(Line({{0, 0, 0}, {0, 0, 1}}), spoke);
    fan->RebuildGeometry();
    gentest::ExpectNoNaN(Read(fan));
    // Two shape points outline no best-fit cap: the sides alone, no negative cap count.
    EXPECT_EQ(fan->vertexCount, 4u);
    EXPECT_EQ(fan->faceCount, 2u);

    vn_Object* noShape = Make(VN_OBJ_LOFT);
    noShape->RebuildGeometry();
    EXPECT_FALSE(noShape->HasStore());
}

// "No Side Smoothing" gives face normals on own vertices; "2 Sided" doubles everything.
TEST_F(LoftTest, SmoothingAndTwoSided)
{
    vn_Object* loft = Loft(Line({{0, 0, 0}, {0, 0, 10}}), Circle(2, 12));
    SetBool(loft, kBestFit, false);
    SetBool(loft, kNoSmoothing, true);
    loft->RebuildGeometry();
    EXPECT_EQ(loft->vertexCount, 3 * loft->faceCount);
    gentest::ExpectWindingFollowsNormals(Read(loft));
    SetBool(loft, kNoSmoothing, false);
    SetBool(loft, kTwoSided, true);
    loft->RebuildGeometry();
    EXPECT_EQ(loft->faceCount, 2u * 48u);
    EXPECT_EQ(loft->vertexCount, 2u * (26u + 28u));
    EXPECT_NEAR(gentest::SignedVolume(Read(loft)), 0, 1e-3);
}
