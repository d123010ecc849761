// The line kinds (Circle, Polygon, Point, Line, Arc, Helix, Rectangle) and the Stick: points,
// closure, angles, radius fitting, the Stick's seeding and segment rounding.
#include <cmath>

#include "foundation/Curve.h"
#include "generators/Rebuild.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;

namespace
{
constexpr double kPi = 3.14159265358979;

// Every outline kind is checked through the same route: build the object, rebuild its geometry,
// read the vertices back with Points, and compare them with positions worked out separately in the
// test.
class OutlineTest : public GeneratorTest
{
protected:
    // Outlines carry vertices but no faces, so the face count is checked on each read. An object
    // without storage gives an empty vector, which callers can test by size. The checks here are
    // EXPECT because gtest's ASSERT macros need a function returning void.
    std::vector<D3DXVECTOR3> Points(vn_Object* o)
    {
        std::vector<D3DXVECTOR3> points;
        EXPECT_EQ(o->faceCount, 0u);
        if (!o->HasStore()) return points;
        o->LockVertices();
        for (uint32_t i = 0; i < o->vertexCount; ++i)
        {
            // Starting from NaN makes a position that is never written fail the comparisons that
            // follow, as NaN is near nothing and equal to nothing.
            D3DXVECTOR3 p(NAN, NAN, NAN);
            o->GetVertexPosition(i, &p);
            points.push_back(p);
        }
        o->UnlockVertices(true);
        return points;
    }
    // A response curve of the constant value 1.
    void Flat(vn_Object* o, int index)
    {
        vn_Curve* c = o->params->GetItem(index)->curve;
        ASSERT_NE(c, nullptr);
        c->type = 0;
        c->SetPoints({{0, 0}, {1, 0}});
    }
    // atan2 gives angles from -pi to pi, so callers have to reduce their expected angles to the
    // same turn.
    static double Angle(const D3DXVECTOR3& p) { return std::atan2(p.y, p.x); }
};

void ExpectSame(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace

TEST_F(OutlineTest, CircleAndPolygonCloseOnTheirRadius)
{
    for (auto [kind, sides] : {std::pair{VN_OBJ_CIRCLE, 10}, std::pair{VN_OBJ_POLYGON, 5},
                               std::pair{VN_OBJ_POLYGON, 3}, std::pair{VN_OBJ_CIRCLE, 997}})
    {
        vn_Object* o = Make(kind);
        SetInt(o, 1, sides);
        o->RebuildGeometry();
        const auto p = Points(o);
        // One more point than sides, because the first is repeated to close the outline.
        ASSERT_EQ(p.size(), size_t(sides) + 1);
        for (size_t i = 0; i < p.size(); ++i)
        {
            EXPECT_NEAR(D3DXVec3Length(&p[i]), 3.0f, 1e-5f);
            // The modulo sends the closing point back to angle 0, and remainder folds the rest
            // into -pi..pi. With 5 sides, point 3 is at 216 degrees, which becomes -144.
            const double expected = std::remainder(2 * kPi * double(i % size_t(sides)) / sides, 2 * kPi);
            // The difference is folded again because pi and -pi are the same direction: point 5 of
            // 10 may come back as either.
            EXPECT_NEAR(std::remainder(Angle(p[i]) - expected, 2 * kPi), 0.0, 1e-5) << i;
        }
        EXPECT_EQ(p.back(), p.front());
    }
    vn_Object* o = Make(VN_OBJ_CIRCLE);
    // Two sides enclose nothing, so the rebuild must leave no storage.
    SetInt(o, 1, 2);
    o->RebuildGeometry();
    EXPECT_FALSE(o->HasStore());
}

TEST_F(OutlineTest, ArcAndHelixAngles)
{
    struct Case
    {
        int kind;
        float radius, a1, a2;
        int n;
        // The first angle and the signed sweep expected. The arc runs from the smaller angle to
        // the larger, so 90 and 30 give 30 through 60. A radius of -3 is the same as 3 turned by
        // 180 degrees. The helix ends at its second angle: 90 to 720 is a sweep of 630.
        double from, through; // degrees
    } cases[] = {
        {VN_OBJ_ARC, 3, 0, 180, 5, 0, 180},      {VN_OBJ_ARC, 3, 90, 30, 4, 30, 60},
        {VN_OBJ_ARC, -3, 0, 180, 5, 180, 180},   {VN_OBJ_HELIX, 3, 0, 720, 20, 0, 720},
        {VN_OBJ_HELIX, 3, 90, 720, 20, 90, 630},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.a1);
        vn_Object* o = Make(c.kind);
        Set(o, 0, c.radius);
        SetInt(o, 1, c.n);
        Set(o, 2, c.a1);
        Set(o, 3, c.a2);
        o->RebuildGeometry();
        const auto p = Points(o);
        ASSERT_EQ(p.size(), size_t(c.n));
        for (int i = 0; i < c.n; ++i)
        {
            // Both ends are included, so n points span n - 1 steps: the arc from 30 through 60
            // with 4 points has its second at 50 degrees.
            const double angle = (c.from + c.through * i / (c.n - 1)) * kPi / 180;
            EXPECT_NEAR(p[size_t(i)].x, 3 * std::cos(angle), 1e-4) << i;
            EXPECT_NEAR(p[size_t(i)].y, 3 * std::sin(angle), 1e-4) << i;
        }
    }
    // A constant rise curve of 1 takes the last point to the height; reversed it turns clockwise.
    vn_Object* o = Make(VN_OBJ_HELIX);
    Flat(o, 5);
    Flat(o, 6);
    SetBool(o, 7, true);
    o->RebuildGeometry();
    const auto p = Points(o);
    ASSERT_EQ(p.size(), 20u);
    EXPECT_NEAR(p.back().z, 3.0f, 1e-5f);
    // Twenty points make 19 steps, so point 10 has risen 10/19 of the height, about 1.58.
    EXPECT_NEAR(p[10].z, 3.0f * 10 / 19, 1e-5f);
    EXPECT_LT(p[1].y, 0.0f);
    // The distance from the axis is still 3; the rest of the length is the rise.
    EXPECT_NEAR(D3DXVec3Length(&p[5]), std::hypot(3.0f, p[5].z), 1e-4f);
}

TEST_F(OutlineTest, RectangleFollowsItsRoundedOutline)
{
    struct Case
    {
        float L, W, R[4];
        int cornerSegs, sideSegs;
        // The closing point, plus the side segments, plus the segments of each corner with a
        // radius. In the third row radii of 3 shrink to 2 on the side of length 4, which uses
        // those two sides up and leaves only two to count.
        size_t points;
    } cases[] = {
        {5, 4, {0, 0, 0, 0}, 5, 1, 5},
        {5, 4, {1, 0.5f, 0, 1.5f}, 16, 2, 1 + 4 * 2 + 3 * 16},
        {5, 4, {3, 3, 3, 3}, 64, 1, 1 + 2 + 4 * 64},
        {-6, 2, {0.25f, 0.25f, 0.25f, 0.25f}, 8, 3, 1 + 12 + 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.points);
        vn_Object* o = Make(VN_OBJ_RECTANGLE);
        Set(o, 0, c.L);
        Set(o, 1, c.W);
        for (int k = 0; k < 4; ++k)
            Set(o, 2 + k, c.R[k]);
        SetInt(o, 6, c.cornerSegs);
        SetInt(o, 7, c.sideSegs);
        o->RebuildGeometry();
        const auto p = Points(o);
        ASSERT_EQ(p.size(), c.points);
        ExpectSame(p.back(), p.front(), 1e-5f);
        // The radii fitted: a side shorter than its two radii scales every radius.
        const float L = std::fabs(c.L), W = c.W;
        float R[4] = {c.R[0], c.R[1], c.R[2], c.R[3]}, fit = 1;
        const float lengths[4] = {L, W, L, W};
        // Side k lies between corners k and k + 1. For 5 by 4 with radii of 3 the ratios are 5/6
        // and 4/6; the smaller wins, giving radii of 2.
        for (int k = 0; k < 4; ++k)
            if (R[k] + R[(k + 1) % 4] > lengths[k]) fit = std::min(fit, lengths[k] / (R[k] + R[(k + 1) % 4]));
        for (float& r : R)
            r *= fit;
        const D3DXVECTOR3 centres[4] = {{-L / 2 + R[0], -W / 2 + R[0], 0},
                                        {L / 2 - R[1], -W / 2 + R[1], 0},
                                        {L / 2 - R[2], W / 2 - R[2], 0},
                                        {-L / 2 + R[3], W / 2 - R[3], 0}};
        double shoelace = 0;
        for (size_t i = 0; i < p.size(); ++i)
        {
            const D3DXVECTOR3& q = p[i];
            const D3DXVECTOR3& next = p[(i + 1) % p.size()];
            // The sum is signed, so comparing it with a positive area also requires the points to
            // run counter-clockwise.
            shoelace += double(q.x) * next.y - double(next.x) * q.y;
            EXPECT_EQ(q.z, 0.0f);
            // On the outline: on a straight side, or at its radius from the corner's centre.
            const bool onSide =
                std::fabs(std::fabs(q.x) - L / 2) < 1e-5f || std::fabs(std::fabs(q.y) - W / 2) < 1e-5f;
            bool onCorner = false;
            for (int k = 0; k < 4; ++k)
            {
                const D3DXVECTOR3 d = q - centres[k];
                // Only the quarter facing away from the middle counts; a point on the rest of the
                // corner's circle would lie inside the outline.
                const bool quadrant = (k == 0 || k == 3 ? d.x <= 1e-5f : d.x >= -1e-5f) &&
                                      (k < 2 ? d.y <= 1e-5f : d.y >= -1e-5f);
                if (quadrant && std::fabs(D3DXVec3Length(&d) - R[k]) < 1e-5f) onCorner = true;
            }
            EXPECT_TRUE(onSide || onCorner) << i << ": " << q.x << ", " << q.y;
        }
        double corners = 0;
        for (float r : R)
            corners += double(r) * r;
        const int segs = c.cornerSegs;
        // The corner arcs are polygons: each loses its segments' circular caps.
        const double arcLoss = corners * (kPi / 4 - segs / 2.0 * std::sin(kPi / 2 / segs));
        EXPECT_NEAR(shoelace / 2, L * W - (1 - kPi / 4) * corners - arcLoss, 1e-3);
    }
    vn_Object* none = Make(VN_OBJ_RECTANGLE);
    Set(none, 0, 0);
    Set(none, 1, 0);
    none->RebuildGeometry();
    EXPECT_FALSE(none->HasStore());
}

TEST_F(OutlineTest, LineKeepsAtMostAThousandPoints)
{
    struct Case
    {
        size_t points;
        bool closed;
        // The limit applies to the points given; the closing point comes on top, hence 1001. A
        // single point makes no line.
        size_t vertices;
    } cases[] = {{1, false, 0}, {4, true, 5}, {1200, false, 1000}, {1200, true, 1001}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.points);
        vn_Object* o = Make(VN_OBJ_LINE);
        for (size_t i = 0; i < c.points; ++i)
            o->linePoints.push_back(D3DXVECTOR3(float(i), float(i % 7), 1));
        SetBool(o, 1, c.closed);
        o->RebuildGeometry();
        const auto p = Points(o);
        ASSERT_EQ(p.size(), c.vertices);
        if (c.vertices == 0) continue;
        EXPECT_EQ(p[3], o->linePoints[3]);
        if (c.closed)
        {
            EXPECT_EQ(p.back(), p.front());
        }
    }
}

TEST_F(OutlineTest, PointKeepsItsBufferAndRefusesWithoutOne)
{
    vn_Object* o = Make(VN_OBJ_POINT);
    Set(o, 1, 2.5f);
    o->RebuildGeometry();
    ASSERT_NE(o->vertexBuffer, nullptr);
    IDirect3DVertexBuffer9* first = o->vertexBuffer;
    o->RebuildGeometry();
    // An unchanged rebuild must keep the same buffer.
    EXPECT_EQ(o->vertexBuffer, first);
    const auto p = Points(o);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], D3DXVECTOR3(0, 2.5f, 0));
    // No vertex capacity: no buffer, counts 0, nothing written.
    vn_Object* none = Make(VN_OBJ_ID);
    player.maxVertices = 0;
    none->RebuildGeometry();
    EXPECT_FALSE(none->HasStore());
    EXPECT_EQ(none->vertexCount, 0u);
}

TEST_F(OutlineTest, StickSegmentsSeedsAndRounding)
{
    auto build = [&](int seed, int offset, float scale, int deviation)
    {
        vn_Object* o = Make(VN_OBJ_STICK);
        SetInt(o, 2, seed);
        SetInt(o, 4, deviation);
        qk_RebuildGeometry(o, -1, true, scale, offset);
        return Points(o);
    };
    const auto a = build(3, 0, 1.0f, 200);
    ASSERT_EQ(a.size(), 6u);
    // Seed and offset act as a sum: 2 + 1 builds the same stick as 3 + 0.
    EXPECT_EQ(a, build(2, 1, 1.0f, 200));
    EXPECT_NE(a, build(4, 0, 1.0f, 200));
    EXPECT_EQ(a[0], D3DXVECTOR3(0, 0, 0));
    // The first segment goes straight up even with deviation on; bending starts at the second.
    EXPECT_EQ(a[1], D3DXVECTOR3(0, 0, 1));
    for (size_t i = 1; i < a.size(); ++i)
    {
        const D3DXVECTOR3 d = a[i] - a[i - 1];
        EXPECT_NEAR(D3DXVec3Length(&d), 1.0f, 1e-5f);
    }
    // Five segments scaled by 0.5 are 2.5, rounded up to 3, so 4 points; by 0.45 they are 2.25,
    // rounded down to 2, so 3 points.
    EXPECT_EQ(build(3, 0, 0.5f, 200).size(), 4u);
    EXPECT_EQ(build(3, 0, 0.45f, 200).size(), 3u);
    const auto straight = build(3, 0, 1.0f, 0);
    for (size_t i = 0; i < straight.size(); ++i)
        ExpectSame(straight[i], D3DXVECTOR3(0, 0, float(i)), 1e-6f);
    // A scale that is not a number, or one that asks for more points than a 16-bit index names.
    EXPECT_TRUE(build(3, 0, NAN, 200).empty());
    // This would need 100000 segments, beyond the 65535 a 16-bit index reaches.
    EXPECT_TRUE(build(3, 0, 20000.0f, 200).empty());
    // Full deviation spans from straight up to straight down; segments keep their length.
    const auto wild = build(7, 0, 1.0f, 5000);
    ASSERT_EQ(wild.size(), 6u);
    for (size_t i = 1; i < wild.size(); ++i)
    {
        const D3DXVECTOR3 d = wild[i] - wild[i - 1];
        EXPECT_NEAR(D3DXVec3Length(&d), 1.0f, 1e-5f);
    }
}

TEST_F(OutlineTest, StickTwistAndWeepKeepSegmentLengths)
{
    vn_Object* o = Make(VN_OBJ_STICK);
    SetInt(o, 1, 12);
    SetInt(o, 6, 800);
    SetInt(o, 8, 1500);
    Flat(o, 5);
    Flat(o, 7);
    Flat(o, 9);
    D3DXMatrixRotationX(&o->local, 1.2f);
    o->RebuildGeometry();
    const auto p = Points(o);
    ASSERT_EQ(p.size(), 13u);
    for (size_t i = 1; i < p.size(); ++i)
    {
        const D3DXVECTOR3 d = p[i] - p[i - 1];
        // Twisting and drooping may only turn segments, so each keeps a twelfth of the length of
        // 5.
        EXPECT_NEAR(D3DXVec3Length(&d), 5.0f / 12, 1e-4f) << i;
    }
    // The rebuild bakes the local matrix, so the points are in the parent's frame: the tip
    // droops towards its -z, below where the undrooped stick would reach.
    const D3DXVECTOR3 tip = p.back();
    D3DXVECTOR3 straight(0, 0, 5);
    // This reads the matrix after the rebuild, so the rebuild has to leave it in place. The
    // straight tip then lies at z = 5 cos 1.2, about 1.81.
    D3DXVec3TransformCoord(&straight, &straight, &o->local);
    EXPECT_LT(tip.z, straight.z);
}
