// The Text kind: faces sorted into top, bottom and sides, kept or dropped, their materials, the
// thickness along z, the alignments, and the texts without outlines.
#include <cmath>

#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;
using gentest::Read;

namespace
{
class TextTest : public GeneratorTest
{
protected:
    // Sets the text but does not build, so a test can change further parameters first and must
    // then call RebuildGeometry itself.
    vn_Object* MakeText(const char* value)
    {
        vn_Object* o = Make(VN_OBJ_TEXT);
        o->params->GetItem(4)->SetFromText(value, 1.0f);
        return o;
    }
    // Starts from the first vertex rather than from huge limits; at() throws on an empty mesh
    // instead of reading past its end.
    static void Bounds(const gentest::Mesh& m, D3DXVECTOR3& lo, D3DXVECTOR3& hi)
    {
        lo = hi = m.positions.at(0);
        for (const D3DXVECTOR3& p : m.positions)
        {
            D3DXVec3Minimize(&lo, &lo, &p);
            D3DXVec3Maximize(&hi, &hi, &p);
        }
    }
};
} // namespace

TEST_F(TextTest, DefaultTextIsAClosedSolidFromZeroToItsThickness)
{
    vn_Object* o = MakeText("ABC");
    Set(o, 0, 1.5f);
    Set(o, 2, 0.4f);
    o->RebuildGeometry();
    ASSERT_TRUE(o->HasStore());
    gentest::Mesh m = Read(o);
    gentest::ExpectIndicesValid(m);
    gentest::ExpectNoNaN(m);
    gentest::ExpectWindingFollowsNormals(m);
    D3DXVECTOR3 lo, hi;
    Bounds(m, lo, hi);
    EXPECT_NEAR(lo.z, 0.0f, 1e-5f);
    EXPECT_NEAR(hi.z, 0.4f, 1e-5f);
    // Bottom Left: the baseline on y = 0, glyphs about 2 x Size x cap height tall.
    EXPECT_LT(lo.y, 0.05f);
    // With Size 1.5 the height is about 3 x cap height, so this holds for any font whose capitals
    // exceed half the unit.
    EXPECT_GT(hi.y, 1.5f);
    double area = 0;
    const D3DXVECTOR3 sum = gentest::AreaVectorSum(m, &area);
    // The area vectors of a closed surface cancel out. The tolerance scales with the total area,
    // as the rounding error does.
    EXPECT_LT(D3DXVec3Length(&sum), 1e-4 * area);
    EXPECT_GT(gentest::SignedVolume(m), 0.0);
}

TEST_F(TextTest, FacesSortIntoTopBottomAndSides)
{
    vn_Object* all = MakeText("ABC");
    SetBool(all, 10, true);
    all->RebuildGeometry();
    EXPECT_EQ(all->MaterialCount(), 3u);
    gentest::Mesh m = Read(all);
    size_t counts[3] = {0, 0, 0};
    for (size_t f = 0; f < m.attributes.size(); ++f)
    {
        ASSERT_LT(m.attributes[f], 3u);
        ++counts[m.attributes[f]];
        const D3DXVECTOR3& n = m.normals[m.indices[3 * f]];
        // The normal alone tells the group: straight up is material 0, straight down 1, anything
        // else a side wall, 2.
        const uint32_t expected = n.z > 0.99999f ? 0u : n.z < -0.99999f ? 1u : 2u;
        EXPECT_EQ(m.attributes[f], expected) << f;
    }
    // Top and bottom cover the same outlines, so they need equally many faces.
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_GT(counts[2], 0u);
    // Only the side walls.
    vn_Object* sides = MakeText("ABC");
    SetBool(sides, 6, false);
    SetBool(sides, 7, false);
    sides->RebuildGeometry();
    EXPECT_EQ(sides->faceCount, uint32_t(counts[2]));
    for (const D3DXVECTOR3& n : Read(sides).normals)
        EXPECT_NEAR(n.z, 0.0f, 1e-5f);
}

TEST_F(TextTest, AlignmentsPlaceTheBox)
{
    for (int align = 0; align <= 8; ++align)
    {
        // Bottom Left puts the baseline, not the box, on y = 0; the descender of "g" hangs below
        // it and would break the row formula.
        if (align == 6) continue;
        SCOPED_TRACE(align);
        vn_Object* o = MakeText("Tg");
        SetInt(o, 5, align);
        o->RebuildGeometry();
        gentest::Mesh m = Read(o);
        D3DXVECTOR3 lo, hi;
        Bounds(m, lo, hi);
        const float w = hi.x - lo.x, h = hi.y - lo.y;
        // The fractions of the box lying left of and below the origin. Align 0 gives column 0 and
        // row 1, so the text hangs below the origin; align 5 gives column 1 and row 0.5, ending at
        // x = 0 and centred in y.
        const float column = float(align % 3) * 0.5f, row = float(2 - align / 3) * 0.5f;
        EXPECT_NEAR(lo.x, -column * w, 1e-4f);
        EXPECT_NEAR(lo.y, -row * h, 1e-4f);
    }
}

TEST_F(TextTest, TextsWithoutOutlinesHaveNoGeometry)
{
    for (const char* value : {"", "    ", "\x01\x02"})
    {
        vn_Object* o = MakeText("A");
        // Building a real letter first makes sure there is a store for the unusable text to
        // remove.
        o->RebuildGeometry();
        ASSERT_TRUE(o->HasStore());
        o->params->GetItem(4)->SetFromText(value, 1.0f);
        o->RebuildGeometry();
        // The character code is printed because the text itself would not show in the message.
        EXPECT_FALSE(o->HasStore()) << int(value[0]);
    }
    vn_Object* zero = MakeText("A");
    Set(zero, 0, 0.0f);
    zero->RebuildGeometry();
    EXPECT_FALSE(zero->HasStore());
}
