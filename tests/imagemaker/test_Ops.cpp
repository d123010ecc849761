// Operations: fills, gradients, bricks, colour adjustments, whole-image routines, noise, against
// values worked out from their rules (the examples of each family in one table where they share a
// shape).
#include <cmath>
#include <vector>

#include "foundation/ColorRamp.h"
#include "foundation/Noise.h"
#include "gdi/RegionShapes.h"
#include "imagemaker/Ops.h"
#include "tests/imagemaker/MakerFixture.h"
#include "win32/CRuntime.h"

namespace
{
// The tests build small definitions, append operations by number, set their parameters by index,
// render, and compare single pixels with values worked out by hand or replayed from the same
// generator. Items run in the order they were added, so a fill placed first gives later items a
// known colour and a region limits the items after it. Each render starts again from the
// background, which lets a test change one parameter and render the same definition once more.
// Colours are compared without their alpha, so alpha needs a canvas.
class OpsTest : public MakerTest
{
protected:
    // A definition of w x h (A8R8G8B8) whose first item fills it with colour.
    vn_ProcImage* Filled(const char* name, int w, int h, uint32_t colour, int format = 21)
    {
        vn_ProcImage* img = Define(name, w, h, format);
        // The fill becomes item 0, so whatever a test appends next works on a uniform image.
        // RenderIt is left to the caller, once all items are in place.
        Add(img, 4)->params.GetItem(0)->value.color = colour;
        return img;
    }
    // Writes the integer member only. Colours, floats, flags and the second half of a point have
    // members of their own and must be set directly.
    static void SetInts(vn_ImageLayerItem* item, std::initializer_list<std::pair<int, int>> values)
    {
        for (auto [i, v] : values)
            item->params.GetItem(i)->value.i = v;
    }
    // Red sits in the lowest byte, the order in which At returns a pixel: Rgb(128, 0, 0) is
    // 0x000080. Channels are not clamped, so each must lie in 0..255 or it spills into the next
    // one.
    static uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }
};
} // namespace

TEST_F(OpsTest, SolidFillWholeAndInsideARegion)
{
    vn_ProcImage* img = Filled("Solid", 9, 5, Rgb(1, 2, 3));
    ASSERT_TRUE(RenderIt(img));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(At(img, x, y), Rgb(1, 2, 3));
    vn_ProcImage* part = Define("Part", 9, 5);
    vn_ImageLayerItem* region = Add(part, 116);
    // A point keeps x in value.i and y in second. The corners (1, 1) and (4, 3) cover x 1..3 and y
    // 1..2, as the right and bottom edges are excluded.
    region->params.GetItem(0)->value.i = 1, region->params.GetItem(0)->second = 1;
    region->params.GetItem(1)->value.i = 4, region->params.GetItem(1)->second = 3;
    // The fill has to come after the region item to be limited by it.
    Add(part, 4)->params.GetItem(0)->value.color = Rgb(9, 9, 9);
    ASSERT_TRUE(RenderIt(part));
    EXPECT_EQ(At(part, 1, 1), Rgb(9, 9, 9));
    // The last pixel inside the region; (4, 3) below is the excluded corner.
    EXPECT_EQ(At(part, 3, 2), Rgb(9, 9, 9));
    EXPECT_EQ(At(part, 4, 3), 0u);
    EXPECT_EQ(At(part, 0, 0), 0u);
}

TEST_F(OpsTest, SolidFillAtHalfOpacityBlends)
{
    vn_ProcImage* img = Filled("Half", 4, 4, Rgb(200, 100, 0));
    vn_ImageLayerItem* half = Add(img, 4);
    half->params.GetItem(0)->value.color = Rgb(0, 0, 200);
    // Parameter 1 is the opacity in percent. Red gives 200 * 0.5 + 0 * 0.5 = 100, green 50 and
    // blue 100; the tolerance of 1 leaves room for rounding.
    half->params.GetItem(1)->value.i = 50;
    ASSERT_TRUE(RenderIt(img));
    const uint32_t c = At(img, 2, 2);
    EXPECT_NEAR(int(c & 0xFF), 100, 1);
    EXPECT_NEAR(int(c >> 8 & 0xFF), 50, 1);
    EXPECT_NEAR(int(c >> 16 & 0xFF), 100, 1);
}

TEST_F(OpsTest, ScreenDotsWriteWhereXPlusYIsOdd)
{
    vn_ProcImage* img = Define("Dots", 6, 6);
    Add(img, 76)->params.GetItem(0)->value.color = Rgb(50, 60, 70);
    ASSERT_TRUE(RenderIt(img));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(At(img, x, y), (x + y) % 2 ? Rgb(50, 60, 70) : 0u) << x << "," << y;
}

TEST_F(OpsTest, RandomPixelsDrawOneNumberPerChangingChannel)
{
    vn_ProcImage* img = Define("Random", 48, 32);
    vn_ImageLayerItem* item = Add(img, 3);
    item->params.GetItem(0)->value.i = 77;
    item->params.GetItem(1)->value.color = Rgb(10, 20, 30);
    item->params.GetItem(2)->value.color = Rgb(10, 200, 30);
    ASSERT_TRUE(RenderIt(img));
    // Reseeding with the item's own seed replays the numbers the render drew.
    crt_srand(77);
    // Columns form the outer loop because the numbers are drawn down each column in turn. With the
    // loops swapped, the numbers would be matched to the wrong pixels.
    for (int x = 0; x < 48; ++x)
        for (int y = 0; y < 32; ++y)
        {
            // The bounds 20 and 200 give a span of 180, so green runs from 20 to 199 and never
            // reaches the upper bound. Red and blue have equal bounds and take no number; a draw
            // for them would shift every later pixel.
            const int green = 20 + crt_rand() % 180;
            ASSERT_EQ(At(img, x, y), Rgb(10, green, 30)) << x << "," << y;
        }
}

TEST_F(OpsTest, GradientDirections)
{
    vn_ProcImage* img = Define("Grad", 100, 50);
    vn_ImageLayerItem* item = Add(img, 0);
    vn_ColorRamp* ramp = item->params.GetItem(1)->ramp;
    ASSERT_NE(ramp, nullptr);
    struct Case
    {
        int direction, x, y;
        // The expected ramp position. Straight directions divide by the full size, so x = 50 of
        // 100 gives 0.5 and direction 2 at x = 25 gives 1 - 0.25 = 0.75. Diagonals divide by 99 +
        // 49 = 148, so their end corners reach exactly 0 and 1, and (10, 20) gives 30 / 148.
        float t;
    } cases[] = {
        {5, 99, 0, 0.0f},  {5, 0, 49, 1.0f},  {3, 10, 0, 1.0f},         {0, 0, 7, 0.0f},
        {0, 50, 7, 0.5f},  {4, 99, 49, 1.0f}, {6, 0, 0, 1.0f},          {1, 3, 25, 0.5f},
        {2, 25, 0, 0.75f}, {7, 0, 49, 0.0f},  {4, 10, 20, 30.0f / 148},
    };
    for (const Case& c : cases)
    {
        item->params.GetItem(0)->value.i = c.direction;
        ASSERT_TRUE(RenderIt(img));
        EXPECT_EQ(At(img, c.x, c.y), ramp->Lookup(c.t) & 0xFFFFFF) << c.direction << " " << c.x << "," << c.y;
    }
    item->params.GetItem(0)->value.i = 9; // no direction: nothing drawn
    // A background other than black shows that the pixel was reset by this render, not left over
    // from the last gradient.
    img->background = Rgb(1, 1, 1);
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 50, 25), Rgb(1, 1, 1));
}

TEST_F(OpsTest, GradientFitsToTheRegionWhenAsked)
{
    vn_ProcImage* img = Define("Fit", 40, 20);
    vn_ImageLayerItem* region = Add(img, 116);
    region->params.GetItem(0)->value.i = 10, region->params.GetItem(0)->second = 0;
    region->params.GetItem(1)->value.i = 20, region->params.GetItem(1)->second = 20;
    vn_ImageLayerItem* grad = Add(img, 0);
    vn_ColorRamp* ramp = grad->params.GetItem(1)->ramp;
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 10, 5), ramp->Lookup(0.25f) & 0xFFFFFF); // whole image: t = 10 / 40
    // The flag belongs to the region item, not to the gradient. The region covers x 10..19, so t
    // becomes (x - 10) / 10: 0 at x = 10 and 0.5 at x = 15.
    region->params.GetItem(3)->value.b = 1;                    // fit on
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 10, 5), ramp->Lookup(0.0f) & 0xFFFFFF);
    EXPECT_EQ(At(img, 15, 5), ramp->Lookup(0.5f) & 0xFFFFFF);
}

TEST_F(OpsTest, GradientOfOnePixelHasNoDiagonal)
{
    vn_ProcImage* img = Define("One", 1, 1);
    vn_ImageLayerItem* item = Add(img, 0);
    // A diagonal's length is (width - 1) + (height - 1), which is 0 here. The division has nothing
    // to divide by, and the pixel must take the ramp's start.
    item->params.GetItem(0)->value.i = 5;
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 0, 0), item->params.GetItem(1)->ramp->Lookup(0.0f) & 0xFFFFFF);
}

TEST_F(OpsTest, BrickCoursesAndJoints)
{
    vn_ProcImage* img = Define("Wall", 256, 40);
    vn_ImageLayerItem* bricks = Add(img, 7);
    // The brick face and the mortar are nested images held by parameters 0 and 1, each with its
    // own format and item list, so the test sets them up like small definitions.
    vn_ProcImage* brick = bricks->params.GetItem(0)->image;
    vn_ProcImage* mortar = bricks->params.GetItem(1)->image;
    brick->format = mortar->format = 21;
    brick->AppendItem(registry->FindOperation(4), library.get());
    brick->items[0]->params.GetItem(0)->value.color = Rgb(128, 0, 0);
    mortar->AppendItem(registry->FindOperation(4), library.get());
    mortar->items[0]->params.GetItem(0)->value.color = Rgb(128, 128, 128);
    // Length 50, course height 15, joint 3 and an offset of 50 percent. Bricks in the first course
    // start every 53 pixels, at 0, 53, 106, 159 and 212, the last one cut by the image edge.
    SetInts(bricks, {{2, 50}, {3, 15}, {4, 3}, {5, 50}});
    ASSERT_TRUE(RenderIt(img));
    auto isBrick = [&](int x, int y) { return At(img, x, y) == Rgb(128, 0, 0); };
    for (int x = 0; x < 256; ++x)
    {
        const bool expected =
            x <= 49 || (x >= 53 && x <= 102) || (x >= 106 && x <= 155) || (x >= 159 && x <= 208) || x >= 212;
        EXPECT_EQ(isBrick(x, 0), expected) << x;
    }
    // Rows 15..17 are a mortar bed; the next course is offset by half a brick.
    EXPECT_FALSE(isBrick(10, 16));
    // The second course starts at row 15 + 3 = 18 and is shifted by 25, so its first visible brick
    // ends at x = 24 and the joint begins at 25.
    EXPECT_TRUE(isBrick(24, 18));
    EXPECT_FALSE(isBrick(25, 18));
}

TEST_F(OpsTest, BricksKeepSizesOfAtLeastOne)
{
    // Brick length 0, course height -5 and per-course changes of -50 draw as sizes of 1: the same
    // pixels as length and height 1, every pixel brick (no mortar beds).
    vn_ProcImage* img = Define("Tiny", 8, 8);
    vn_ImageLayerItem* bricks = Add(img, 7);
    vn_ProcImage* brick = bricks->params.GetItem(0)->image;
    brick->format = 21;
    brick->AppendItem(registry->FindOperation(4), library.get());
    brick->items[0]->params.GetItem(0)->value.color = Rgb(128, 0, 0);
    // Only the listed parameters are written and the others keep what an earlier call left, which
    // is why the second list sets 6 and 7 back to 0.
    auto render = [&](std::initializer_list<std::pair<int, int>> values)
    {
        for (auto [i, v] : values)
            bricks->params.GetItem(i)->value.i = v;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
        // lambda that returns one.
        EXPECT_TRUE(RenderIt(img));
        return Colours(img);
    };
    const std::vector<uint32_t> small = render({{2, 0}, {3, -5}, {4, 0}, {6, -50}, {7, -50}});
    EXPECT_EQ(small, render({{2, 1}, {3, 1}, {4, 0}, {6, 0}, {7, 0}}));
    EXPECT_EQ(small, std::vector<uint32_t>(64, 0x000080u));
}

TEST_F(OpsTest, BevelledBlocksWithoutWidthDrawNothing)
{
    vn_ProcImage* img = Filled("Blocks", 8, 8, Rgb(200, 200, 200));
    vn_ImageLayerItem* item = Add(img, 26);
    item->params.GetItem(0)->value.i = 0;
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 0, 0), Rgb(200, 200, 200));
    // The same item now gets a width, so it draws. The fill of 200 is scaled by k: 200 * 0.5 = 100
    // on the outer ring, 200 * 1 = 200 on the next.
    item->params.GetItem(0)->value.i = 4;
    item->params.GetItem(1)->value.i = 4;
    item->params.GetItem(2)->value.i = 2;
    item->params.GetItem(3)->value.i = 50;
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 0, 0), Rgb(100, 100, 100)); // ring 0: k = 0.5
    EXPECT_EQ(At(img, 1, 1), Rgb(200, 200, 200)); // ring 1: k = 1
}

TEST_F(OpsTest, ColourAdjustments)
{
    struct Case
    {
        int op;
        // Parameters not listed keep the operation's defaults. For 85 and 89 those defaults must
        // leave the colour unchanged.
        std::vector<std::pair<int, int>> params;
        // Results are clamped to 0..255: operation 84 at +100 percent takes green from 200 to 400,
        // stored as 255. Operation 88 scales by 0.5 below the threshold 128 and by 1.5 from it
        // upward, so 100 becomes 50 and 128 becomes 192. Operation 87 averages: (10 + 20 + 60) / 3
        // = 30.
        uint32_t in, out;
    } cases[] = {
        {84, {{0, -100}}, Rgb(100, 50, 25), Rgb(0, 50, 25)},
        {84, {{0, 100}, {1, 100}}, Rgb(100, 200, 25), Rgb(200, 255, 25)},
        {88, {{0, 128}, {1, 50}}, Rgb(100, 200, 128), Rgb(50, 255, 192)},
        {91, {{0, 254}, {1, 254}, {2, 254}}, Rgb(255, 254, 0), Rgb(0, 254, 0)},
        {85, {}, Rgb(10, 128, 240), Rgb(10, 128, 240)},
        {85, {{0, -100}, {1, -100}, {2, -100}}, Rgb(10, 128, 240), Rgb(127, 127, 127)},
        {85, {{0, 100}, {1, 100}, {2, 100}}, Rgb(10, 127, 128), Rgb(0, 0, 255)},
        {89, {}, Rgb(10, 128, 240), Rgb(10, 128, 240)},
        {89, {{0, -42}, {1, -42}, {2, -100}}, Rgb(0, 1, 200), Rgb(0, 255, 255)},
        {87, {}, Rgb(10, 20, 60), Rgb(30, 30, 30)},
        {90, {}, Rgb(10, 20, 60), Rgb(245, 235, 195)},
        {86, {{0, 100}}, Rgb(10, 200, 0), Rgb(110, 255, 100)},
        {86, {{0, -100}}, Rgb(10, 200, 0), Rgb(0, 100, 0)},
    };
    for (const Case& c : cases)
    {
        // Each pass defines the same name again, so the library is emptied first. Pointers from an
        // earlier pass must not be used after this.
        library->DeleteAllImages();
        vn_ProcImage* img = Filled("Adjust", 4, 4, c.in);
        vn_ImageLayerItem* item = Add(img, c.op);
        for (auto [i, v] : c.params)
            item->params.GetItem(i)->value.i = v;
        ASSERT_TRUE(RenderIt(img));
        EXPECT_EQ(At(img, 1, 2), c.out) << "op " << c.op;
    }
}

TEST_F(OpsTest, AlphaAdjustments)
{
    vn_ProcImage* img = Filled("Alpha", 4, 4, Rgb(1, 2, 3));
    Add(img, 143)->params.GetItem(0)->value.i = 128; // Set Alpha
    Add(img, 131);                                   // Invert Alpha
    ASSERT_TRUE(RenderIt(img));
    vn_Canvas c(img->output.Get());
    c.Lock();
    int r, g, b, a;
    c.ReadPixelRGBA(1, 1, &r, &g, &b, &a);
    // Inverting is not 255 - a, which would give 127 for 128: the alpha of 128 becomes 0, and a
    // second inversion turns that 0 into 255.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(r, 1);
    // The canvas stays in scope, so its lock is given up by hand before the next render writes to
    // the output.
    c.Unlock();
    Add(img, 131);
    ASSERT_TRUE(RenderIt(img));
    vn_Canvas again(img->output.Get());
    again.Lock();
    again.ReadPixelRGBA(1, 1, &r, &g, &b, &a);
    EXPECT_EQ(a, 255);
}

TEST_F(OpsTest, CombineAndReplace)
{
    struct Case
    {
        int mode;
        // Sums and differences are clamped: mode 0 gives 100 + 200 = 300, stored as 255, and mode
        // 1 gives 100 - 200, stored as 0. In mode 2 a blend value of 0 leaves the 100 as it was.
        int a, b, out;
    } cases[] = {{1, 100, 200, 0}, {2, 100, 0, 100}, {0, 100, 200, 255}, {3, 3, 5, 15}, {6, 1, 2, 3}};
    for (const Case& c : cases)
    {
        library->DeleteAllImages();
        vn_ProcImage* img = Filled("Combine", 4, 4, Rgb(c.a, c.a, c.a));
        vn_ImageLayerItem* item = Add(img, 107);
        item->params.GetItem(0)->value.i = c.mode;
        vn_ProcImage* blend = item->params.GetItem(1)->image;
        blend->format = 21;
        blend->AppendItem(registry->FindOperation(4), library.get());
        blend->items[0]->params.GetItem(0)->value.color = Rgb(c.b, c.b, c.b);
        ASSERT_TRUE(RenderIt(img));
        EXPECT_EQ(At(img, 2, 2), Rgb(c.out, c.out, c.out)) << c.mode;
    }
    library->DeleteAllImages();
    vn_ProcImage* img = Filled("Replace", 4, 4, Rgb(5, 6, 7));
    vn_ImageLayerItem* item = Add(img, 108);
    // Both colour parameters equal the fill exactly, so a pixel that matches both must count as a
    // match and take the nested image's colour.
    item->params.GetItem(0)->value.color = Rgb(5, 6, 7);
    item->params.GetItem(1)->value.color = Rgb(5, 6, 7);
    vn_ProcImage* colour = item->params.GetItem(2)->image;
    colour->format = 21;
    colour->AppendItem(registry->FindOperation(4), library.get());
    colour->items[0]->params.GetItem(0)->value.color = Rgb(90, 91, 92);
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 0, 0), Rgb(90, 91, 92));
}

TEST_F(OpsTest, FlipBlurAndAlphaKey)
{
    vn_ProcImage* img = Define("Flip", 4, 2);
    vn_ImageLayerItem* dots = Add(img, 76); // (1,0), (3,0), (0,1), (2,1)
    dots->params.GetItem(0)->value.color = Rgb(255, 255, 255);
    vn_ImageLayerItem* flip = Add(img, 93);
    flip->params.GetItem(0)->value.i = 2; // no flip
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 1, 0), Rgb(255, 255, 255));
    // Column x moves to 3 - x, so the dots of row 0 go from 1 and 3 to 2 and 0.
    flip->params.GetItem(0)->value.i = 0; // left-right
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 0, 0), Rgb(255, 255, 255));
    EXPECT_EQ(At(img, 1, 0), 0u);
    // A disabled item stays in the list but is skipped, so the blur below works on the unflipped
    // dots.
    flip->enabled = false;
    // Half-sizes below 1 make a one-pixel kernel: nothing changes.
    vn_ImageLayerItem* blur = Add(img, 69);
    SetInts(blur, {{0, 0}, {1, 0}});
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 1, 0), Rgb(255, 255, 255));

    // An R5G6B5 output has no alpha to key: unchanged.
    vn_ProcImage* key = Filled("Key", 4, 4, Rgb(0, 0, 0), 23);
    Add(key, 129);
    ASSERT_TRUE(RenderIt(key));
    EXPECT_EQ(key->output.Get()->format, 23);
    EXPECT_EQ(At(key, 1, 1), 0u);
}

TEST_F(OpsTest, BevelEdgesStyleTwoIsDarkLeftAndTop)
{
    vn_ProcImage* img = Filled("Bevel", 10, 10, Rgb(128, 128, 128));
    vn_ImageLayerItem* bevel = Add(img, 74);
    // Parameter 2 is the style. The frame is one pixel wide, so (0, 5) and (5, 0) lie on it and
    // (5, 5) does not.
    SetInts(bevel, {{0, 1}, {1, 1}, {2, 2}, {7, 100}});
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 0, 5), Rgb(0, 0, 0));       // left: dark
    EXPECT_EQ(At(img, 5, 0), Rgb(0, 0, 0));       // top: dark
    EXPECT_EQ(At(img, 5, 5), Rgb(128, 128, 128)); // inside untouched
}

TEST_F(OpsTest, FractalNoiseIsTheRampAtTheNoise)
{
    vn_ProcImage* img = Define("Noise", 24, 24);
    vn_ImageLayerItem* item = Add(img, 24);
    SetInts(item, {{0, 5}, {3, 0}, {4, 1}});
    item->params.GetItem(5)->value.f = 4.0f;
    ASSERT_TRUE(RenderIt(img));
    // A separate generator with the same settings predicts the pixels. Any setting that differs
    // from the item's would change the whole field.
    CNoise noise(5, 0);
    noise.basisType = 0;
    noise.fractalMode = 1;
    noise.H = float(50 - 1) / 99.0f * 0.5f;
    noise.lacunarity = float(50 - 1) / 99.0f + 0.5f;
    noise.offset = 2.0f;
    noise.gain = 2.0f;
    noise.SetOctaves(4.0f);
    vn_ColorRamp* ramp = item->params.GetItem(1)->ramp;
    for (int x = 0; x < 24; x += 5)
        for (int y = 0; y < 24; y += 7)
        {
            // Pixels are a quarter of a noise unit apart: x = 20 reads the noise at 5.0.
            const float n = float(noise.Noise2D(float(x) * 0.25f, float(y) * 0.25f));
            // Values outside the band 0..1 leave the pixel alone.
            const uint32_t expected = n >= 0.0f && n <= 1.0f ? ramp->Lookup(n) & 0xFFFFFF : 0u;
            EXPECT_EQ(At(img, x, y), expected) << x << "," << y << " n " << n;
        }
}

TEST_F(OpsTest, MirroredNoiseRepeatsAcrossTheMiddle)
{
    vn_ProcImage* img = Define("Mirror", 24, 24);
    vn_ImageLayerItem* item = Add(img, 103); // Noise Ramp, mirrored by default
    item->params.GetItem(0)->value.i = 3;
    ASSERT_TRUE(RenderIt(img));
    // With 24 columns the axis falls between 11 and 12, so column 0 pairs with 23 and no column is
    // its own mirror.
    for (int x = 0; x < 24; ++x)
        EXPECT_EQ(At(img, x, 5), At(img, 23 - x, 5)) << x;
}

TEST_F(OpsTest, EmptyBandsAreWellDefined)
{
    vn_ProcImage* img = Filled("Band", 16, 16, Rgb(50, 50, 50));
    vn_ImageLayerItem* alpha = Add(img, 130);
    // Both ends of the band are equal, here and for the blotches at 50, so its width is 0. Only
    // the success of the render is checked, not the pixels.
    SetInts(alpha, {{1, 0}, {2, 0}});
    vn_ImageLayerItem* blotches = Add(img, 6);
    SetInts(blotches, {{4, 50}, {5, 50}});
    EXPECT_TRUE(RenderIt(img));
}

// Flood fill repaints the seed's connected area of its colour and stops at any other colour; a
// seed outside the image paints nothing.
TEST_F(OpsTest, FloodFillStopsAtAnotherColour)
{
    vn_ProcImage* img = Filled("Flood", 8, 5, Rgb(0, 0, 0));
    vn_ImageLayerItem* wall = Add(img, 116); // a wall at x = 4
    // The corners (4, 0) and (5, 5) enclose the single column x = 4 over all five rows, leaving no
    // gap for the flood to pass round.
    wall->params.GetItem(0)->value.i = 4, wall->params.GetItem(0)->second = 0;
    wall->params.GetItem(1)->value.i = 5, wall->params.GetItem(1)->second = 5;
    Add(img, 4)->params.GetItem(0)->value.color = Rgb(0, 0, 255);
    // Ends the region. Otherwise the flood fills after it would be confined to the wall's column.
    Add(img, 115);
    vn_ImageLayerItem* flood = Add(img, 110);
    flood->params.GetItem(0)->value.color = Rgb(255, 0, 0);
    flood->params.GetItem(1)->value.i = 1, flood->params.GetItem(1)->second = 2;
    vn_ImageLayerItem* outside = Add(img, 110);
    outside->params.GetItem(0)->value.color = Rgb(0, 255, 0);
    // This item runs last, so any green it painted would stay visible and fail the comparison
    // below.
    outside->params.GetItem(1)->value.i = -1, outside->params.GetItem(1)->second = -1;
    ASSERT_TRUE(RenderIt(img));
    // Columns 5..7 have the same black as the seed's area but are cut off by the wall, so they
    // must stay black.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(At(img, x, y), x < 4 ? Rgb(255, 0, 0) : x == 4 ? Rgb(0, 0, 255) : 0u) << x << "," << y;
}
