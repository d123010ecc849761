// The Path and the arrays: the documented placements (Divide, Measure, Polar angles, Rect order
// and offsets, Clump candidates), alignment after a bend, the random draws the noise consumes,
// zero-length segments, rounding of Divide, the copy cap and singular matrices.
#include <algorithm>
#include <cmath>

#include "generators/Copies.h"
#include "tests/generators/MeshChecks.h"
#include "win32/CRuntime.h"

using gentest::GeneratorTest;

namespace
{
constexpr double kPi = 3.14159265358979;

class PlacementTest : public GeneratorTest
{
protected:
    vn_Object* Line(std::vector<D3DXVECTOR3> points)
    {
        vn_Object* l = Make(VN_OBJ_LINE);
        l->linePoints = std::move(points);
        l->RebuildGeometry();
        return l;
    }
    // A Path over the line with a Box template; the Path goes first in the scene's list so that
    // it is destroyed before the sources its slots name.
    vn_Object* Path(vn_Object* line, int type, float distance)
    {
        vn_Object* box = Make(VN_OBJ_BOX);
        box->RebuildGeometry();
        vn_Object* path = Make(VN_OBJ_PATH);
        EXPECT_TRUE(path->SetChild(0, line, false, false));
        EXPECT_TRUE(path->SetChild(1, box, false, false));
        SetInt(path, 1, type);
        Set(path, 2, distance);
        scene->TakeFromTopLevel(path);
        scene->AddObjectAtHead(path);
        return path;
    }
    static std::vector<vn_Object*> Copies(vn_Object* holder, size_t from)
    {
        std::vector<vn_Object*> copies;
        for (size_t i = from; i < holder->children.size(); ++i)
            if (holder->children[i] && holder->children[i]->kind == VN_OBJ_REFERENCE)
                copies.push_back(holder->children[i]);
        return copies;
    }
    static D3DXVECTOR3 Translation(const vn_Object* o)
    {
        return D3DXVECTOR3(o->local._41, o->local._42, o->local._43);
    }
    vn_Object* Array(int kind)
    {
        vn_Object* array = Make(kind);
        vn_Object* box = vn_Object::ConstructKind(VN_OBJ_BOX, scene, true, false);
        EXPECT_TRUE(array->AddChild(box, true, false, false, -1));
        return array;
    }
};
} // namespace

// Divide 3 on a straight path of 9: copies at 0, 3, 6, 9; Measure 5 over two segments of 3: at
// 3 (the middle vertex) and 5; a spacing past the path's length: none.
TEST_F(PlacementTest, PathDivideAndMeasure)
{
    struct Case
    {
        std::vector<D3DXVECTOR3> line;
        int type;
        float distance;
        std::vector<float> xs;
    } cases[] = {
        {{{0, 0, 0}, {9, 0, 0}}, 0, 3, {0, 3, 6, 9}},
        {{{0, 0, 0}, {3, 0, 0}, {6, 0, 0}}, 1, 5, {3, 5}},
        {{{0, 0, 0}, {3, 0, 0}, {6, 0, 0}}, 1, 3, {0, 3, 6}},
        {{{0, 0, 0}, {4, 0, 0}}, 1, 5, {}},
        // A zero-length segment places nothing and leaves no NaN.
        {{{0, 0, 0}, {0, 0, 0}, {6, 0, 0}}, 0, 3, {0, 2, 4, 6}},
    };
    for (const Case& c : cases)
    {
        vn_Object* path = Path(Line(c.line), c.type, c.distance);
        path->RebuildGeometry();
        const auto copies = Copies(path, 2);
        ASSERT_EQ(copies.size(), c.xs.size());
        for (size_t i = 0; i < copies.size(); ++i)
        {
            EXPECT_NEAR(copies[i]->local._41, c.xs[i], 1e-5f) << i;
            EXPECT_EQ(copies[i]->GetChild(0), path->GetChild(1));
        }
    }
}

// Divide k always makes k + 1 copies, however the path's segments round.
TEST_F(PlacementTest, PathDivideKeepsItsLastCopy)
{
    crt_srand(11);
    for (int trial = 0; trial < 20; ++trial)
    {
        std::vector<D3DXVECTOR3> points{{0, 0, 0}};
        float x = 0;
        for (int s = 0; s < 5; ++s)
            points.push_back({x += 0.1f + qk_UnitRand() * 3.7f, 0, 0});
        const int k = 2 + trial % 11;
        vn_Object* path = Path(Line(points), 0, float(k));
        path->RebuildGeometry();
        EXPECT_EQ(Copies(path, 2).size(), size_t(k + 1)) << trial;
    }
}

// "Align with Path": the first segment's copies keep the template's turn; after a 90 degree bend
// about z the copies are turned by 90 degrees.
TEST_F(PlacementTest, PathAlignsAfterBends)
{
    vn_Object* path = Path(Line({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}), 1, 2);
    SetBool(path, 3, true);
    path->RebuildGeometry();
    const auto copies = Copies(path, 2);
    ASSERT_EQ(copies.size(), 5u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(copies[i]->local._11, 1.0f, 1e-5f);
    for (size_t i = 3; i < 5; ++i)
    {
        EXPECT_NEAR(copies[i]->local._11, 0.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(copies[i]->local._12), 1.0f, 1e-5f);
    }
    EXPECT_NEAR(copies[3]->local._42, 2.0f, 1e-5f);
}

// Noise: no amount draws nothing; one amount draws once a copy; the same seed repeats itself.
TEST_F(PlacementTest, PathNoiseDraws)
{
    auto drawAfter = [](int draws)
    {
        crt_srand(3);
        for (int i = 0; i < draws; ++i)
            crt_rand();
        return crt_rand();
    };
    vn_Object* quiet = Path(Line({{0, 0, 0}, {9, 0, 0}}), 0, 3);
    quiet->RebuildGeometry();
    const int afterQuiet = crt_rand();
    EXPECT_EQ(afterQuiet, drawAfter(0));
    vn_Object* noisy = Path(Line({{0, 0, 0}, {9, 0, 0}}), 0, 3);
    Set(noisy, 5, 2.0f);
    noisy->RebuildGeometry();
    const int afterNoisy = crt_rand();
    EXPECT_EQ(afterNoisy, drawAfter(4));
    const auto first = Copies(noisy, 2);
    std::vector<float> xs;
    for (vn_Object* c : first)
        xs.push_back(c->local._41);
    noisy->RebuildGeometry();
    const auto second = Copies(noisy, 2);
    ASSERT_EQ(second.size(), xs.size());
    for (size_t i = 0; i < xs.size(); ++i)
    {
        EXPECT_EQ(second[i]->local._41, xs[i]);
        EXPECT_LE(std::fabs(xs[i] - 3.0f * float(i)), 1.0f);
        EXPECT_EQ(second[i]->local._42, 0.0f);
    }
}

// Polar: 4 places over 360 degrees at 90, 180, 270; over 180 at 60, 120, 180; "Increment Z"
// raises copy c by c.
TEST_F(PlacementTest, PolarAngles)
{
    struct Case
    {
        float total;
        std::vector<double> degrees;
    } cases[] = {{360, {90, 180, 270}}, {180, {60, 120, 180}}};
    for (const Case& c : cases)
    {
        vn_Object* array = Array(VN_OBJ_POLAR_ARRAY);
        SetInt(array, 5, 4);
        Set(array, 8, c.total);
        Set(array, 4, 1.0f);
        array->RebuildGeometry();
        const auto copies = Copies(array, 1);
        ASSERT_EQ(copies.size(), c.degrees.size());
        for (size_t i = 0; i < copies.size(); ++i)
        {
            // The circle's centre sits at -R on x from the base object.
            const double a = c.degrees[i] * kPi / 180;
            const D3DXVECTOR3 t = Translation(copies[i]);
            EXPECT_NEAR(t.x, 5 * std::cos(a) - 5, 1e-4) << c.degrees[i];
            EXPECT_NEAR(t.y, 5 * std::sin(a), 1e-4) << c.degrees[i];
            EXPECT_NEAR(t.z, float(i + 1), 1e-5f);
        }
    }
}

// Rect 3 x 3 x 1: 8 copies in (i, j) order (0,1), (0,2), (1,0) ...; "Offset X" 7 shifts copy c
// by c / 7 x 7 = c. 1 x 1 x 1 makes none.
TEST_F(PlacementTest, RectOrderAndOffsets)
{
    vn_Object* array = Array(VN_OBJ_RECT_ARRAY);
    Set(array, 15, 7.0f);
    array->RebuildGeometry();
    const auto copies = Copies(array, 1);
    ASSERT_EQ(copies.size(), 8u);
    const int order[8][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    for (int c = 0; c < 8; ++c)
    {
        const D3DXVECTOR3 t = Translation(copies[size_t(c)]);
        EXPECT_NEAR(t.x, 3.0f * float(order[c][0]) + float(c + 1), 1e-4f) << c;
        EXPECT_NEAR(t.y, 3.0f * float(order[c][1]), 1e-4f) << c;
    }
    vn_Object* single = Array(VN_OBJ_RECT_ARRAY);
    SetInt(single, 5, 1);
    SetInt(single, 6, 1);
    EXPECT_TRUE(single->RebuildGeometry());
    EXPECT_TRUE(Copies(single, 1).empty());
}

// 300 x 300 asks for 89,999 copies: the build stops at the cap. A singular array matrix is
// replaced by identity, not inverted into NaN.
TEST_F(PlacementTest, CopyCapAndSingularMatrix)
{
    vn_Object* big = Array(VN_OBJ_RECT_ARRAY);
    SetInt(big, 5, 300);
    SetInt(big, 6, 300);
    big->RebuildGeometry();
    EXPECT_EQ(Copies(big, 1).size(), size_t(kMaxGeneratedCopies));

    vn_Object* flat = Array(VN_OBJ_POLAR_ARRAY);
    D3DXMatrixScaling(&flat->local, 1, 1, 0);
    flat->RebuildGeometry();
    for (vn_Object* copy : Copies(flat, 1))
        for (int k = 0; k < 16; ++k)
            EXPECT_TRUE(std::isfinite((&copy->local._11)[k]));
}

// Clump: 1 direction makes no copy; 30 spread from 40 candidates make 29, unit directions inside
// the polar range, the same on every build; an array whose first child is a Reference makes none.
TEST_F(PlacementTest, ClumpDirections)
{
    vn_Object* one = Array(VN_OBJ_CLUMP_ARRAY);
    SetInt(one, 2, 1);
    one->RebuildGeometry();
    EXPECT_TRUE(Copies(one, 1).empty());

    vn_Object* spread = Array(VN_OBJ_CLUMP_ARRAY);
    SetBool(spread, 10, false);
    spread->RebuildGeometry();
    // 40 candidates of five draws each were made, 10 of them dropped.
    const int afterSpread = crt_rand();
    crt_srand(3);
    for (int i = 0; i < 40 * 5; ++i)
        crt_rand();
    EXPECT_EQ(afterSpread, crt_rand());
    const auto copies = Copies(spread, 1);
    ASSERT_EQ(copies.size(), 29u);
    std::vector<D3DXVECTOR3> axes;
    for (vn_Object* c : copies)
    {
        const D3DXVECTOR3 z(c->local._31, c->local._32, c->local._33);
        EXPECT_NEAR(D3DXVec3Length(&z), 1.0f, 1e-4f);
        EXPECT_GE(z.z, std::cos(45 * kPi / 180) - 1e-4);
        axes.push_back(z);
    }
    spread->RebuildGeometry();
    const auto again = Copies(spread, 1);
    ASSERT_EQ(again.size(), axes.size());
    for (size_t i = 0; i < axes.size(); ++i)
        EXPECT_EQ(again[i]->local._33, axes[i].z);

    vn_Object* referenced = Make(VN_OBJ_RECT_ARRAY);
    vn_Object* reference = vn_Object::ConstructKind(VN_OBJ_REFERENCE, scene, true, false);
    referenced->AddChild(reference, true, false, false, -1);
    referenced->RebuildGeometry();
    EXPECT_TRUE(Copies(referenced, 0).empty());
}

// The copies a Path or an array makes are generated records: flagged, and never found by name
// (the scene's name index leaves them out).
TEST_F(PlacementTest, GeneratedCopiesStayOutOfTheNameIndex)
{
    vn_Object* path = Path(Line({{0, 0, 0}, {9, 0, 0}}), 0, 3);
    std::vector<std::pair<vn_Object*, size_t>> holders = {{path, 2}};
    for (int kind : {VN_OBJ_POLAR_ARRAY, VN_OBJ_RECT_ARRAY, VN_OBJ_CLUMP_ARRAY})
        holders.push_back({Array(kind), 1});
    int n = 0;
    for (auto [holder, from] : holders)
    {
        SCOPED_TRACE(holder->kind);
        ASSERT_TRUE(holder->RebuildGeometry());
        const std::vector<vn_Object*> copies = Copies(holder, from);
        ASSERT_FALSE(copies.empty());
        for (vn_Object* copy : copies)
        {
            EXPECT_TRUE(copy->flags & VN_OF_GENERATED);
            copy->SetName(("Copy" + std::to_string(++n)).c_str());
        }
        scene->ResetNameIndex();
        EXPECT_EQ(scene->FindObjectByName(copies.front()->Name()), nullptr);
    }
}
