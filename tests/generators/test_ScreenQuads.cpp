// The Screen Blit and the 2D Text Blit: quads from viewport fractions, reversed corners, an
// offset view, the turn about the quad's centre or the text's anchor (with the view's origin),
// and the text record the glyphs are drawn from.
#include <cmath>

#include "foundation/AppContext.h"
#include "images/ImageMgr.h"
#include "scene/TextBlit.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;

namespace
{
class ScreenQuadTest : public GeneratorTest
{
protected:
    // The glyph atlas is an image of the image manager, on the scene's device.
    void SetUp() override
    {
        GeneratorTest::SetUp();
        savedDevice = qk_App().deviceFacts.device;
        qk_App().deviceFacts.imageMgr = &images;
        qk_App().deviceFacts.device = player.device;
    }
    void TearDown() override
    {
        GeneratorTest::TearDown();
        qk_App().deviceFacts.imageMgr = nullptr;
        qk_App().deviceFacts.device = savedDevice;
    }
    CImageMgr images;
    IDirect3DDevice9* savedDevice = nullptr;
    struct Corner
    {
        float x, y;
    };
    std::vector<Corner> Corners(vn_Object* o)
    {
        std::vector<Corner> c;
        EXPECT_TRUE(o->LockVertices());
        for (uint32_t i = 0; i < o->vertexCount; ++i)
        {
            float x = NAN, y = NAN, z = NAN, rhw = NAN;
            EXPECT_TRUE(o->GetScreenVertex(i, &x, &y, &z, &rhw));
            EXPECT_EQ(z, 0.0f);
            EXPECT_EQ(rhw, 1.0f);
            c.push_back({x, y});
        }
        o->UnlockVertices(true);
        return c;
    }
    void SetView(float x, float y, float w, float h)
    {
        D3DVIEWPORT9& v = scene->View(-1).viewport;
        v.X = DWORD(x);
        v.Y = DWORD(y);
        v.Width = DWORD(w);
        v.Height = DWORD(h);
    }
};
} // namespace

TEST_F(ScreenQuadTest, BlitFromFractions)
{
    SetView(100, 50, 400, 300);
    struct Case
    {
        float x1, y1, x2, y2;
        float left, top, right, bottom;
    } cases[] = {
        {0, 0, 1, 1, 100, 50, 500, 350},
        {0.75f, 0.5f, 0.25f, 0.1f, 200, 80, 400, 200}, // reversed corners
        {-0.5f, 0, 1.5f, 2, -100, 50, 700, 650},       // outside the viewport: not clamped
    };
    for (const Case& c : cases)
    {
        vn_Object* o = Make(VN_OBJ_SCREEN_BLIT);
        Set(o, 0, c.x1);
        Set(o, 1, c.y1);
        Set(o, 2, c.x2);
        Set(o, 3, c.y2);
        o->RebuildGeometry();
        ASSERT_EQ(o->vertexCount, 4u);
        EXPECT_EQ(o->faceCount, 0u);
        const auto q = Corners(o);
        const Corner expected[4] = {
            {c.left, c.bottom}, {c.right, c.bottom}, {c.left, c.top}, {c.right, c.top}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(q[size_t(i)].x, expected[i].x, 1e-3f) << i;
            EXPECT_NEAR(q[size_t(i)].y, expected[i].y, 1e-3f) << i;
        }
    }
    // A quarter turn about the centre: the centre stays, the corners swap places.
    vn_Object* turned = Make(VN_OBJ_SCREEN_BLIT);
    Set(turned, 4, 90);
    turned->RebuildGeometry();
    const auto q = Corners(turned);
    EXPECT_NEAR((q[0].x + q[3].x) / 2, 300, 1e-3f);
    EXPECT_NEAR((q[0].y + q[3].y) / 2, 200, 1e-3f);
    EXPECT_NEAR(std::fabs(q[0].x - q[1].x), 0, 1e-3f);
}

// A device that refuses the vertex buffer leaves the quad without storage: nothing is written.
TEST_F(ScreenQuadTest, NoStorageWritesNothing)
{
    player.failVertexBuffers = true;
    for (int kind : {VN_OBJ_SCREEN_BLIT, VN_OBJ_2D_TEXT_BLIT})
    {
        vn_Object* o = Make(kind);
        EXPECT_TRUE(o->RebuildGeometry());
        EXPECT_FALSE(o->vertexBuffer);
    }
    player.failVertexBuffers = false;
}

// The text turns about its anchor in the view, origin included; a view of no size gives no NaN.
TEST_F(ScreenQuadTest, TextBlitRecordAndTurn)
{
    SetView(100, 50, 400, 300);
    vn_Object* o = Make(VN_OBJ_2D_TEXT_BLIT);
    Set(o, 4, 90);
    o->RebuildGeometry();
    auto* record = dynamic_cast<vn_TextBlit*>(o->kindData.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->text, "ABC");
    EXPECT_FLOAT_EQ(record->pixelX, 200);
    EXPECT_FLOAT_EQ(record->pixelY, 150);
    // The record's turn keeps the anchor (with the view's origin) where it is.
    D3DXVECTOR3 anchor(300, 200, 0), moved;
    D3DXVec3TransformCoord(&moved, &anchor, &record->matrix);
    EXPECT_NEAR(moved.x, 300, 1e-3f);
    EXPECT_NEAR(moved.y, 200, 1e-3f);
    const auto q = Corners(o);
    ASSERT_EQ(q.size(), 4u);
    // Bottom Left alignment: vertex 0 (bottom-left) sits on the anchor, before and after the turn.
    EXPECT_NEAR(q[0].x, 300, 1e-2f);
    EXPECT_NEAR(q[0].y, 200, 1e-2f);
    // The measured text has a width: after the quarter turn it runs down the screen.
    EXPECT_GT(q[1].y - q[0].y, 1.0f);
    EXPECT_NEAR(q[1].x, q[0].x, 1e-2f);

    SetView(0, 0, 0, 0);
    o->RebuildGeometry();
    for (const Corner& c : Corners(o))
        EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
}
