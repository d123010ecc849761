// Shared drawing routines: brightness fields and ramp painting by index, compositing (background
// skipped, rectangles clipped to the source), the quad warp, bevelled frames and their line
// opacities.
#include "foundation/ColorRamp.h"
#include "imagemaker/OpDrawing.h"
#include "tests/imagemaker/MakerFixture.h"

namespace
{
class OpDrawingTest : public MakerTest
{
protected:
    vn_ProcImage* Blank(const char* name, int w, int h, uint32_t background = 0)
    {
        vn_ProcImage* img = Define(name, w, h);
        img->background = background;
        EXPECT_TRUE(RenderIt(img));
        return img;
    }
    static void Put(vn_Image* img, int x, int y, int r, int g, int b)
    {
        vn_Canvas c(img);
        c.Lock();
        c.SetPixelRGBA(x, y, r, g, b, 255);
    }
};
} // namespace

TEST_F(OpDrawingTest, BrightnessFieldAndRampPaintingShareTheIndex)
{
    vn_ProcImage* img = Blank("Field", 3, 2);
    Put(img->output.Get(), 2, 1, 10, 20, 30);
    float lo = 0, hi = 0;
    const std::vector<float> field = img->MakeBrightnessField(&lo, &hi, true);
    ASSERT_EQ(field.size(), 6u);
    EXPECT_EQ(field[5], 60.0f);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 60.0f);
    EXPECT_EQ(img->MakeBrightnessField(nullptr, nullptr, false)[5], 0.0f);
    vn_ImageLayerItem* carrier = Add(img, 92); // an item that holds a ramp
    vn_ColorRamp* ramp = carrier->params.GetItem(0)->ramp;
    img->PaintFieldThroughRamp(ramp, field.data(), lo, hi, 100);
    EXPECT_EQ(At(img, 2, 1), ramp->Lookup(1.0f) & 0xFFFFFF);
    EXPECT_EQ(At(img, 0, 0), ramp->Lookup(0.0f) & 0xFFFFFF);
    // An even field takes the ramp's first entry.
    img->PaintFieldThroughRamp(ramp, field.data(), 7.0f, 7.0f, 100);
    EXPECT_EQ(At(img, 2, 1), ramp->Lookup(0.0f) & 0xFFFFFF);
}

TEST_F(OpDrawingTest, CompositeSkipsTheBackgroundAndClipsToTheSource)
{
    vn_ProcImage* target = Blank("Target", 8, 8, 0x00030201);
    vn_Image* source = Patterned(VN_IMAGE_TEXTURE, 4, 4, 21);
    Put(source, 1, 1, 1, 2, 3); // the target's background colour
    const POINT at{2, 2};
    const RECT whole{0, 0, 4, 4};
    target->CompositeImage(source, &whole, &at, false, 100, true);
    EXPECT_EQ(At(target, 3, 3), 0x030201u); // skipped: still the background
    EXPECT_EQ(At(target, 4, 4), Pixel(source, 2, 2) & 0xFFFFFF);
    // A rectangle larger than the source reads only what the source holds.
    const RECT beyond{-5, -5, 40, 40};
    target->CompositeImage(source, &beyond, &at, false, 100, false);
    EXPECT_EQ(At(target, 7, 7), Pixel(source, 0, 0) & 0xFFFFFF);
    mgr->ReleaseImage(&source, true);
}

TEST_F(OpDrawingTest, WarpOntoItsOwnRectangleCopiesEveryPixel)
{
    vn_ProcImage* target = Blank("Warp", 8, 6);
    vn_Image* source = Patterned(VN_IMAGE_TEXTURE, 8, 6, 21);
    const POINT quad[4] = {{0, 0}, {8, 0}, {8, 6}, {0, 6}};
    target->WarpImageToQuad(target->output.Get(), quad, source, RECT{0, 0, 8, 6}, 100);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(target, x, y), Pixel(source, x, y) & 0xFFFFFF) << x << "," << y;
    mgr->ReleaseImage(&source, true);
}

TEST_F(OpDrawingTest, BevelLineOpacities)
{
    struct Case
    {
        bool rising;
        int levels[4];
    } cases[] = {{false, {100, 75, 50, 25}}, {true, {1, 25, 50, 75}}};
    for (const Case& c : cases)
    {
        library->DeleteAllImages();
        vn_ProcImage* img = Blank("Bevel", 20, 20);
        qk_DrawBevelFrame(img, img->output.Get(), 4, 0, 0, false, 100, false, c.rising, RECT{0, 0, 19, 19},
                          0x00FFFFFF, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(int(At(img, i, 10) & 0xFF), 255 * c.levels[i] / 100, 2)
                << i << (c.rising ? " rising" : "");
    }
}

TEST_F(OpDrawingTest, BevelStyles)
{
    struct Case
    {
        int style;
        uint32_t left, right, top, bottom;
    } cases[] = {
        {0, 0xFFFFFF, 0, 0xFFFFFF, 0},
        {1, 0, 0xFFFFFF, 0xFFFFFF, 0},
        {2, 0, 0xFFFFFF, 0, 0xFFFFFF},
        {3, 0xFFFFFF, 0, 0, 0xFFFFFF},
    };
    for (const Case& c : cases)
    {
        library->DeleteAllImages();
        vn_ProcImage* img = Blank("Styles", 20, 20, 0x808080);
        qk_DrawBevelFrame(img, img->output.Get(), 1, 1, c.style, false, 100, false, false, RECT{0, 0, 19, 19},
                          0x00FFFFFF, 0);
        EXPECT_EQ(At(img, 0, 10), c.left) << c.style;
        EXPECT_EQ(At(img, 19, 10), c.right) << c.style;
        EXPECT_EQ(At(img, 10, 0), c.top) << c.style;
        EXPECT_EQ(At(img, 10, 19), c.bottom) << c.style;
    }
}

TEST_F(OpDrawingTest, RotatedImagesTurnAboutTheSquaredSourceCentre)
{
    vn_Image* source = Patterned(VN_IMAGE_TEXTURE, 12, 12, 21);
    // A 10 x 4 rectangle is squared to rows 0..10 about its centre, so its centre is source (5, 5)
    // and the rows outside the rectangle are drawn too.
    const RECT wide{0, 3, 10, 7};
    const POINT centre{16, 16};
    {
        vn_ProcImage* img = Blank("Straight", 32, 32, 0x00FF00FF);
        img->DrawRotatedImage(0.0f, source, wide, centre, false, 100, 0, false);
        for (int k : {-4, -1, 0, 2, 4})
        {
            EXPECT_EQ(At(img, 16 + k, 16), Pixel(source, 5 + k, 5) & 0xFFFFFF) << k;
            EXPECT_EQ(At(img, 16, 16 + k), Pixel(source, 5, 5 + k) & 0xFFFFFF) << k;
        }
        EXPECT_EQ(At(img, 0, 0), 0xFF00FFu); // outside the box: untouched
    }
    {
        // A quarter turn: one step right of the centre reads one row above the source's centre.
        vn_ProcImage* img = Blank("Quarter", 32, 32, 0x00FF00FF);
        img->DrawRotatedImage(1.5707964f, source, wide, centre, false, 100, 0, false);
        for (int k : {1, 3})
        {
            EXPECT_EQ(At(img, 16 + k, 16), Pixel(source, 5, 5 - k) & 0xFFFFFF) << k;
            EXPECT_EQ(At(img, 16, 16 + k), Pixel(source, 5 + k, 5) & 0xFFFFFF) << k;
        }
    }
    {
        // The key colour is left out; no source draws nothing and still succeeds.
        vn_ProcImage* img = Blank("Keyed", 32, 32, 0x00FF00FF);
        const uint32_t key = Pixel(source, 5, 5) & 0xFFFFFF;
        img->DrawRotatedImage(0.0f, source, wide, centre, false, 100, key, true);
        EXPECT_EQ(At(img, 16, 16), 0xFF00FFu);
        EXPECT_EQ(At(img, 17, 16), Pixel(source, 6, 5) & 0xFFFFFF);
        EXPECT_TRUE(img->DrawRotatedImage(0.0f, nullptr, wide, centre, false, 100, 0, false));
    }
    mgr->ReleaseImage(&source, true);
}
