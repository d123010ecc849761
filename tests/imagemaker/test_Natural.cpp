// Natural textures and weave: the examples of their rules, the divisors that parameters give, and
// the noise they sample against CNoise itself.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "foundation/ColorRamp.h"
#include "foundation/Geometry.h"
#include "foundation/Noise.h"
#include "tests/imagemaker/MakerFixture.h"

namespace
{
// Renders one texture item at a time and compares its pixels with a formula recomputed in the
// test, with a second render, or with known fill colours. The formula tests build their own CNoise
// with the item's seed and settings, so seed, octaves and coordinate scale must match the renderer
// exactly. The helpers make colours in the pixel layout and fill nested images with one flat
// colour.
class NaturalTest : public MakerTest
{
protected:
    // Red sits in the lowest byte: Rgb(1, 2, 3) is 0x030201. The parts are not masked, so each
    // must stay within 0 to 255 or it spills into the next.
    static uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }
    void Fill(vn_ProcImage* nested, uint32_t colour)
    {
        nested->format = 21;
        nested->AppendItem(registry->FindOperation(4), library.get());
        // AppendItem puts the new item at the end, so back() is the flat fill just added, and its
        // parameter 0 is the colour.
        nested->items.back()->params.GetItem(0)->value.color = colour;
    }
};
} // namespace

TEST_F(NaturalTest, CamouflageAtFullCoveragePaintsTheFourthColour)
{
    vn_ProcImage* img = Define("Camo", 24, 24);
    vn_ImageLayerItem* item = Add(img, 9);
    item->params.GetItem(3)->value.i = 100; // threshold 0
    // Parameters 4 to 7 are the four nested images. Only red differs, 0, 10, 20 and 30, so the
    // fourth is Rgb(30, 20, 30).
    for (int i = 0; i < 4; ++i)
        Fill(item->params.GetItem(4 + i)->image, Rgb(10 * i, 20, 30));
    ASSERT_TRUE(RenderIt(img));
    // Noise below 0 keeps the earlier layers; every pixel at or above it takes the fourth colour.
    CNoise noise(item->params.GetItem(0)->value.i + 3, 0);
    noise.SetOctaves(2.0f);
    for (int y = 0; y < 24; y += 3)
        for (int x = 0; x < 24; x += 3)
        {
            if (noise.Noise2D(float(x) * 0.2f, float(y) * 0.2f) < 0.0) continue;
            EXPECT_EQ(At(img, x, y), Rgb(30, 20, 30)) << x << "," << y;
        }
}

TEST_F(NaturalTest, WoodRingsFollowTheirFormula)
{
    vn_ProcImage* img = Define("Wood", 24, 24);
    vn_ImageLayerItem* item = Add(img, 20);
    // The seed is fixed because the noise built below has to repeat the same field.
    item->params.GetItem(0)->value.i = 11;
    item->params.GetItem(5)->value.b = 0; // no mirror
    ASSERT_TRUE(RenderIt(img));
    CNoise noise(11, 0);
    noise.SetOctaves(3.0f);
    vn_ColorRamp* ramp = item->params.GetItem(1)->ramp;
    for (int y = 0; y < 24; y += 5)
        for (int x = 0; x < 24; x += 5)
        {
            const float X = float(x) * 0.2f, Y = float(y) * 0.2f;
            // The project's own square root is used here, since the colours are compared exactly
            // and a slightly different radius could pick another ramp entry.
            const float r = qk_FastSqrt(X * X + Y * Y);
            const float b = std::fabs(float(noise.Noise2D(X, Y)) * 50.0f + r * 10.0f);
            // Rings repeat each time b grows by 20. At pixel (5, 0), X is 1 and r about 1, so
            // without noise b would be 10 and the ramp would be read at 0.5. The mask drops the
            // top byte, leaving only the colour.
            EXPECT_EQ(At(img, x, y), ramp->Lookup(std::fmod(b, 20.0f) / 20.0f) & 0xFFFFFF) << x << "," << y;
        }
}

TEST_F(NaturalTest, DivisorsFromParametersAreAtLeastOne)
{
    // Each divisor given as 0 draws as 1 would: the same pixels, none of them garbage from a
    // division by zero. Seeds (and the weave's gaps) are fixed so the two renders can agree.
    struct Case
    {
        int op;
        std::vector<int> divisors;
        // Pairs of parameter position and value, set once and shared by both renders.
        std::vector<std::pair<int, int>> fixed;
    } cases[] = {
        {20, {4}, {{0, 7}}}, {105, {5}, {{0, 7}}}, {35, {0, 2}, {{1, 0}, {3, 0}}}, {104, {6}, {{0, 7}}}};
    for (const Case& c : cases)
    {
        // Adds the operation number to a failure, which the pixel comparison alone would not show.
        SCOPED_TRACE(c.op);
        vn_ProcImage* img = Define(("Zero" + std::to_string(c.op)).c_str(), 8, 8);
        vn_ImageLayerItem* item = Add(img, c.op);
        for (auto [i, v] : c.fixed)
            item->params.GetItem(i)->value.i = v;
        // Sets all of the case's divisors together, then renders the same item again, so the
        // divisors are the only thing the test changes between the two results.
        auto render = [&](int divisor)
        {
            for (int i : c.divisors)
                item->params.GetItem(i)->value.i = divisor;
            EXPECT_TRUE(RenderIt(img));
            return Colours(img);
        };
        const std::vector<uint32_t> zero = render(0);
        EXPECT_EQ(zero, render(1));
    }
}

TEST_F(NaturalTest, FractalRampSumsItsOctaves)
{
    vn_ProcImage* img = Define("Ramp", 24, 24);
    vn_ImageLayerItem* item = Add(img, 19);
    item->params.GetItem(0)->value.i = 41;
    item->params.GetItem(3)->value.i = 200;
    item->params.GetItem(7)->value.b = 0; // no mirror
    ASSERT_TRUE(RenderIt(img));
    CNoise noise(41, 0);
    // This gives H of about 0.298 and, on the next line, a lacunarity of about 0.894.
    noise.H = float(60 - 1) / 99.0f * 0.5f;
    noise.lacunarity = float(40 - 1) / 99.0f + 0.5f;
    noise.SetOctaves(10.0f);
    vn_ColorRamp* ramp = item->params.GetItem(1)->ramp;
    for (int y = 0; y < 24; y += 5)
        for (int x = 0; x < 24; x += 5)
        {
            // The third coordinate stays at 1, so the picture is a flat slice through 3D noise.
            const double v = noise.Fbm3D(float(x) * 0.2f, float(y) * 0.2f, 1.0f);
            EXPECT_GT(v, 0.0); // not the empty sum
            EXPECT_EQ(At(img, x, y), ramp->Lookup(float(v)) & 0xFFFFFF) << x << "," << y;
        }
}

TEST_F(NaturalTest, MarbleDirectionsOtherThanOneRunAcrossX)
{
    vn_ProcImage* a = Define("MarbleA", 24, 24);
    Add(a, 23)->params.GetItem(0)->value.i = 4;
    vn_ProcImage* b = Define("MarbleB", 24, 24);
    vn_ImageLayerItem* item = Add(b, 23);
    item->params.GetItem(0)->value.i = 4;
    // The first image leaves this parameter at its default. Equal pixels show that 5 is drawn in
    // the same direction as the default.
    item->params.GetItem(6)->value.i = 5;
    ASSERT_TRUE(RenderIt(a));
    ASSERT_TRUE(RenderIt(b));
    for (int y = 0; y < 24; y += 3)
        for (int x = 0; x < 24; x += 3)
            EXPECT_EQ(At(a, x, y), At(b, x, y));
}

TEST_F(NaturalTest, WeaveWithoutGapsCoversEveryPixel)
{
    vn_ProcImage* img = Define("Weave", 48, 32);
    // The background differs from both strand colours, so an uncovered pixel fails the check
    // below.
    img->background = Rgb(1, 2, 3);
    vn_ImageLayerItem* item = Add(img, 35);
    item->params.GetItem(0)->value.i = 6;
    // Parameters 1 and 3 are the gaps. At 0 the strands touch, and nothing of the background may
    // remain.
    item->params.GetItem(1)->value.i = 0;
    item->params.GetItem(2)->value.i = 8;
    item->params.GetItem(3)->value.i = 0;
    Fill(item->params.GetItem(4)->image, Rgb(200, 0, 0));
    Fill(item->params.GetItem(5)->image, Rgb(0, 0, 200));
    item->params.GetItem(6)->value.b = 0;
    item->params.GetItem(8)->value.b = 0;
    ASSERT_TRUE(RenderIt(img));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
        {
            const uint32_t c = At(img, x, y);
            // ASSERT stops at the first bad pixel instead of reporting up to 1536 of them.
            ASSERT_TRUE(c == Rgb(200, 0, 0) || c == Rgb(0, 0, 200)) << x << "," << y;
        }
    // The first cell has the column strand on top, the next the row strand.
    EXPECT_EQ(At(img, 0, 0), Rgb(0, 0, 200));
    // With strands 6 and 8 wide and no gaps, x = 8 falls in the second cell whichever width runs
    // across.
    EXPECT_EQ(At(img, 8, 0), Rgb(200, 0, 0));
}

TEST_F(NaturalTest, WeaveLeavesGapCorners)
{
    vn_ProcImage* img = Define("Gaps", 20, 20);
    img->background = Rgb(1, 2, 3);
    vn_ImageLayerItem* item = Add(img, 35);
    item->params.GetItem(0)->value.i = 4;
    item->params.GetItem(1)->value.i = 2;
    item->params.GetItem(2)->value.i = 4;
    item->params.GetItem(3)->value.i = 2;
    ASSERT_TRUE(RenderIt(img));
    // Strand 4 plus gap 2 repeats every 6 pixels, so offsets 4 and 5 are gap. Pixel (5, 5) lies in
    // the gap on both axes and keeps the background.
    EXPECT_EQ(At(img, 5, 5), Rgb(1, 2, 3));
    // The strand images are left as they come, so the test asks only that a strand pixel differs
    // from the background.
    EXPECT_NE(At(img, 1, 1), Rgb(1, 2, 3));
}
