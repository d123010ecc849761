// Stripes, bands, checkerboard, grid, shape gradients, rings and alpha spots: the examples of
// their rules, and the size-relative widths that read as 0.
#include <cmath>

#include "foundation/ColorRamp.h"
#include "foundation/FieldReader.h"
#include "tests/imagemaker/OpsFixture.h"

namespace
{
using PatternsTest = OpsFixture;

// Each colour is 200 in one byte and 0 in the others, so neither can be confused with 0, the value
// these tests expect where nothing was drawn.
constexpr uint32_t kRed = 0x0000C8, kGreen = 0x00C800;

TEST_F(PatternsTest, TwoStripesFollowTheirWidths)
{
    vn_ProcImage* img = Define("Stripes", 12, 4);
    vn_ImageLayerItem* item = Add(img, 30);
    SolidNested(item, 1, kRed);
    SolidNested(item, 3, kGreen);
    // Widths 3 and 2 give a period of 5: columns 0 to 2 are red, 3 and 4 green, and column 5
    // starts over. Twelve columns end inside the third red stripe.
    SetInts(item, {{0, 0}, {2, 3}, {4, 2}});
    ASSERT_TRUE(RenderIt(img));
    const uint32_t expected[12] = {kRed, kRed, kRed,   kGreen, kGreen, kRed,
                                   kRed, kRed, kGreen, kGreen, kRed,   kRed};
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(At(img, x, 2), expected[x]) << x;
    // Widths of 0 (a size-relative default on a tiny image) draw as 1 and end.
    SetInts(item, {{2, 0}, {4, 0}});
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 0, 0), kRed);
    EXPECT_EQ(At(img, 1, 0), kGreen);
}

TEST_F(PatternsTest, GappedStripesAndRampPositions)
{
    vn_ProcImage* img = Define("Gapped", 20, 3);
    vn_ImageLayerItem* item = Add(img, 29);
    SolidNested(item, 4, kRed);
    // A stripe of 5 and a gap of 3 repeat every 8 columns, so columns 5 to 7 and 13 to 15 stay at
    // 0. With the gap set to 0 further down, the stripes join and fill the row.
    SetInts(item, {{0, 0}, {1, 5}, {2, 3}, {3, 0}});
    ASSERT_TRUE(RenderIt(img));
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(At(img, x, 1), (x % 8) < 5 ? kRed : 0u) << x;
    SetInts(item, {{2, 0}});
    ASSERT_TRUE(RenderIt(img));
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(At(img, x, 1), kRed) << x;
    // Ramp stripes: the position falls from (w - 1) / w to 0 within a stripe.
    vn_ProcImage* ramped = Define("Ramped", 10, 2);
    vn_ImageLayerItem* r = Add(ramped, 32);
    SetInts(r, {{0, 0}, {1, 5}, {2, 0}, {3, 0}});
    vn_ColorRamp* ramp = r->params.GetItem(4)->ramp;
    ASSERT_TRUE(RenderIt(ramped));
    for (int x = 0; x < 10; ++x)
    {
        uint16_t cr = 0, cg = 0, cb = 0;
        // Column 0 looks the ramp up at 4 / 5 = 0.8, column 4 at 0, and column 5 is back at 0.8.
        ramp->LookupRgb(float(4 - x % 5) / 5.0f, &cr, &cg, &cb);
        EXPECT_EQ(At(ramped, x, 0), Rgb(cr, cg, cb)) << x;
    }
    // Zero width and gap: one-line stripes, no endless loop.
    SetInts(r, {{1, 0}});
    // Only the end of the render is checked here, not its pixels.
    ASSERT_TRUE(RenderIt(ramped));
}

TEST_F(PatternsTest, ShadeBandLevelsFallThenRestart)
{
    vn_ProcImage* img = Define("Bands", 20, 2);
    vn_ImageLayerItem* item = Add(img, 5);
    SolidNested(item, 3, Rgb(200, 200, 200));
    SetInts(item, {{0, 10}, {1, 0}, {2, 0}, {4, 100}});
    ASSERT_TRUE(RenderIt(img));
    for (int x = 0; x < 20; ++x)
    {
        // The level starts at 100, drops by 10 a column to 10 at column 9, and is 100 again at
        // column 10. Column 3 has level 70, so 200 becomes 140; one step of rounding is allowed.
        const int level = 100 - 10 * (x % 10);
        EXPECT_NEAR(int(At(img, x, 0) & 0xFF), 200 * level / 100, 1) << x;
    }
    SetInts(item, {{0, 0}}); // a period of 0 divides: taken as 1
    ASSERT_TRUE(RenderIt(img));
}

TEST_F(PatternsTest, CheckerboardAndGrid)
{
    vn_ProcImage* img = Define("Checks", 6, 6);
    vn_ImageLayerItem* item = Add(img, 11);
    SolidNested(item, 2, kRed);
    SolidNested(item, 3, kGreen);
    SetInts(item, {{0, 1}, {1, 1}});
    ASSERT_TRUE(RenderIt(img));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(At(img, x, y), (x + y) % 2 == 0 ? kGreen : kRed) << x << "," << y;
    SetInts(item, {{0, 2}, {1, 3}});
    ASSERT_TRUE(RenderIt(img));
    // Parameter 0 is the cell height and parameter 1 the width: cells are 3 columns wide and 2
    // rows high. (2, 1) is still in the first cell, (3, 1) is in the next one to the right and (0,
    // 2) in the one below.
    EXPECT_EQ(At(img, 2, 1), kGreen);
    EXPECT_EQ(At(img, 3, 1), kRed);
    EXPECT_EQ(At(img, 0, 2), kRed);

    vn_ProcImage* grid = Define("Grid", 31, 31);
    vn_ImageLayerItem* g = Add(grid, 21);
    SolidNested(g, 4, kRed);
    // Lines of 1 and gaps of 9 repeat every 10 pixels. The side of 31 is three periods plus one,
    // so the last row and column are lines as well.
    SetInts(g, {{0, 1}, {1, 9}, {2, 1}, {3, 9}});
    ASSERT_TRUE(RenderIt(grid));
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 31; ++x)
            EXPECT_EQ(At(grid, x, y), x % 10 == 0 || y % 10 == 0 ? kRed : 0u) << x << "," << y;
}

TEST_F(PatternsTest, ConcentricRingsRunBlackToWhite)
{
    vn_ProcImage* img = Define("Rings", 64, 64);
    vn_ImageLayerItem* item = Add(img, 41);
    SetPoint(item, 3, 32, 32);
    SetInts(item, {{0, 3}, {4, 20}, {7, 1}});
    item->params.GetItem(2)->value.b = 0;
    ASSERT_TRUE(RenderIt(img));
    // The set reaches 20 pixels from its centre: dark at the centre, light at (52, 32), which is
    // exactly 20 away, and untouched at (60, 60), about 39.6 away.
    EXPECT_LT(int(At(img, 32, 32) & 0xFF), 30);
    EXPECT_GT(int(At(img, 52, 32) & 0xFF), 220);
    EXPECT_EQ(At(img, 60, 60), 0u);
    // Tiling off and a centre off the image: the set is skipped.
    SetPoint(item, 3, -40, 10);
    item->params.GetItem(5)->value.b = 0;
    ASSERT_TRUE(RenderIt(img));
    for (int y = 0; y < 64; y += 3)
        for (int x = 0; x < 64; x += 3)
            ASSERT_EQ(At(img, x, y), 0u);
}

TEST_F(PatternsTest, AlphaSpotsChangeOnlyAlpha)
{
    vn_ProcImage* img = Filled("Spots", 40, 40, Rgb(10, 20, 30));
    vn_ImageLayerItem* item = Add(img, 132);
    SetPoint(item, 1, 20, 20);
    SetInts(item, {{2, 10}, {3, 10}, {5, 100}, {6, 1}});
    ASSERT_TRUE(RenderIt(img));
    const Pixels p = Read(img);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const uint8_t* c = p.At(x, y);
            // The colour is checked at every pixel, while alpha is checked only at the two points
            // below.
            ASSERT_EQ(Rgb(c[0], c[1], c[2]), Rgb(10, 20, 30)) << x << "," << y;
        }
    EXPECT_EQ(p.At(20, 20)[3], 255);
    EXPECT_EQ(p.At(25, 20)[3], 255); // inside the core at full strength
}

TEST_F(PatternsTest, ShapeGradientAndRainbowDraw)
{
    for (int shape : {0, 1, 2, 3})
    {
        vn_ProcImage* img = Define("Shape", 32, 32);
        vn_ImageLayerItem* item = Add(img, 1);
        SetInts(item, {{0, shape}});
        SetPoint(item, 1, 16, 16);
        vn_ColorRamp* ramp = item->params.GetItem(2)->ramp;
        ASSERT_TRUE(RenderIt(img));
        int drawn = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                drawn += At(img, x, y) != 0u;
        // The bound is half of the 1024 pixels, since a ramp may hold black, which counts as
        // undrawn here.
        EXPECT_GT(drawn, 32 * 32 / 2) << shape;
        // Squares: ring i of R = 16 takes the ramp at i / R.
        if (shape == 0)
        {
            // (26, 16) lies 10 pixels right of the centre, so the ramp is read at 10 / 16 = 0.625.
            // The mask drops the entry's top byte, which At's colours do not carry.
            EXPECT_EQ(At(img, 26, 16), ramp->Lookup(10.0f / 16.0f) & 0xFFFFFF);
        }
    }
    vn_ProcImage* rainbow = Define("Rainbow", 40, 40);
    vn_ImageLayerItem* r = Add(rainbow, 25);
    SetInts(r, {{4, 100}});
    ASSERT_TRUE(RenderIt(rainbow));
    int drawn = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            drawn += At(rainbow, x, y) != 0u;
    // A loose lower bound, 40 of 1600 pixels, that shows something was drawn without fixing the
    // shape.
    EXPECT_GT(drawn, 40);
}
} // namespace
