// Inserted images, block copies and the simulations: Pillow-made PNGs inserted unscaled, tiles,
// strips and blocks against slicing of the pixels before, the fire against a plain-Python
// transcription (tests/oracle/imageops_oracle.py), and the guards against endless loops and writes
// past the working grids.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "foundation/ColorRamp.h"
#include "foundation/Curve.h"
#include "foundation/FieldReader.h"
#include "gdi/Dib.h"
#include "images/ImageAcquire.h"
#include "images/ImageMgr.h"
#include "tests/imagemaker/OpsFixture.h"

namespace
{
using InsertTest = OpsFixture;

TEST_F(InsertTest, PillowPngInsertedUnscaledIsExact)
{
    vn_ProcImage* img = Filled("Target", 40, 30, Rgb(1, 1, 1));
    vn_ImageLayerItem* item = Add(img, 112);
    item->params.GetItem(0)->SetFromText("insert_rgb.png", 1.0f);
    SetPoint(item, 1, 5, 4), SetPoint(item, 2, 40, 30), SetPoint(item, 3, 0, 0);
    SetInts(item, {{4, 1}});
    ASSERT_TRUE(RenderIt(img));
    // The fixture (12 x 9, RGB, tests/imagemaker/fixtures/make_insert_pngs.py) holds r = 20 x,
    // g = 25 y, b = 90.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const bool inside = x >= 5 && x < 17 && y >= 4 && y < 13;
            EXPECT_EQ(At(img, x, y), inside ? Rgb(20 * (x - 5), 25 * (y - 4), 90) : Rgb(1, 1, 1))
                << x << "," << y;
        }
    // An RGBA image placed unscaled skips its transparent pixels; stretched, it covers the rectangle.
    vn_ProcImage* keyed = Filled("Keyed", 10, 10, Rgb(0, 60, 0));
    vn_ImageLayerItem* k = Add(keyed, 112);
    k->params.GetItem(0)->SetFromText("insert_rgba.png", 1.0f);
    SetPoint(k, 1, 2, 2), SetPoint(k, 2, 10, 10), SetPoint(k, 3, 0, 0);
    SetInts(k, {{4, 1}});
    ASSERT_TRUE(RenderIt(keyed));
    EXPECT_EQ(At(keyed, 3, 3), Rgb(0, 60, 0));
    EXPECT_EQ(At(keyed, 6, 3), Rgb(0, 0, 255));
    EXPECT_EQ(At(keyed, 9, 9), Rgb(0, 60, 0)); // the source is 6 pixels: the copy stops there
}

TEST_F(InsertTest, ADefinitionLendsItsOutputAndNeverRendersItself)
{
    vn_ProcImage* source = Filled("Source", 16, 16, Rgb(7, 8, 9));
    ASSERT_TRUE(RenderIt(source));
    vn_ProcImage* img = Define("Inserts", 16, 16);
    vn_ImageLayerItem* item = Add(img, 112);
    item->params.GetItem(0)->SetFromText("Source", 1.0f);
    SetPoint(item, 1, 0, 0), SetPoint(item, 2, 16, 16), SetPoint(item, 3, 0, 0);
    SetInts(item, {{4, 1}});
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 3, 3), Rgb(7, 8, 9));
    EXPECT_NE(source->output.Get(), nullptr); // borrowed, not released
    // Two definitions inserting each other, and one inserting itself, end.
    vn_ProcImage* a = Filled("LoopA", 8, 8, Rgb(50, 0, 0));
    vn_ProcImage* b = Filled("LoopB", 8, 8, Rgb(0, 50, 0));
    for (auto [def, other] : {std::pair{a, "LoopB"}, std::pair{b, "LoopA"}})
    {
        vn_ImageLayerItem* i = Add(def, 112);
        i->params.GetItem(0)->SetFromText(other, 1.0f);
        SetPoint(i, 1, 0, 0), SetPoint(i, 2, 8, 8);
        SetInts(i, {{4, 1}});
    }
    vn_ImageLayerItem* self = Add(a, 112);
    self->params.GetItem(0)->SetFromText("LoopA", 1.0f);
    SetInts(self, {{4, 1}});
    EXPECT_TRUE(RenderIt(a));
    a->rendering = true; // as inside its own render: refused
    EXPECT_FALSE(RenderIt(a));
    a->rendering = false;
}

TEST_F(InsertTest, RepeatStaggersAndRingPlacesCopies)
{
    vn_ProcImage* img = Define("Repeat", 80, 40);
    vn_ImageLayerItem* item = Add(img, 98);
    vn_ProcImage* nested = item->params.GetItem(0)->image;
    nested->items.clear();
    nested->format = 21;
    // One white pixel at (0, 0) of the nested image: its content rectangle is that pixel.
    vn_ImageLayerItem* dot =
        nested->AppendItem(registry->FindOperation(4), library.get()) ? nested->items[0].get() : nullptr;
    ASSERT_NE(dot, nullptr);
    dot->params.GetItem(0)->value.color = 0;
    nested->AppendItem(registry->FindOperation(59), library.get());
    vn_ImageLayerItem* pen = nested->items[1].get();
    pen->params.GetItem(1)->value.i = 0, pen->params.GetItem(1)->second = 0;
    pen->params.GetItem(2)->value.color = Rgb(255, 255, 255);
    SetPoint(item, 1, 2, 3);
    SetInts(item, {{2, 2}, {3, 10}, {4, 2}, {5, 32}, {6, 0}});
    item->params.GetItem(7)->value.b = 1;
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 2, 3), Rgb(255, 255, 255));
    EXPECT_EQ(At(img, 34, 3), Rgb(255, 255, 255));
    EXPECT_EQ(At(img, 18, 13), Rgb(255, 255, 255)); // the second row starts 16 pixels right
    EXPECT_EQ(At(img, 50, 13), Rgb(255, 255, 255));
    EXPECT_EQ(At(img, 2, 13), 0u);
    // Ring Of Objects with the same dot: four copies, start 0 and a full sweep, at radius 12 on
    // the axes through the centre (40, 20) and nowhere else.
    vn_ProcImage* ring = Define("Ring", 80, 40);
    vn_ImageLayerItem* around = Add(ring, 95);
    vn_ProcImage* ringDot = around->params.GetItem(0)->image;
    ringDot->items.clear();
    ringDot->format = 21;
    ringDot->AppendItem(registry->FindOperation(4), library.get());
    ringDot->items[0]->params.GetItem(0)->value.color = 0;
    ringDot->AppendItem(registry->FindOperation(59), library.get());
    vn_ImageLayerItem* ringPen = ringDot->items[1].get();
    SetPoint(ringPen, 1, 0, 0);
    ringPen->params.GetItem(2)->value.color = Rgb(255, 255, 255);
    SetPoint(around, 1, 40, 20);
    SetInts(around, {{2, 12}, {3, 4}, {6, 0}, {7, 0}, {8, 100}});
    around->params.GetItem(4)->value.f = 360.0f;
    around->params.GetItem(5)->value.f = 0.0f;
    ASSERT_TRUE(RenderIt(ring));
    auto litNear = [&](int cx, int cy)
    {
        int n = 0;
        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int x = cx - 1; x <= cx + 1; ++x)
                n += At(ring, x, y) != 0;
        return n;
    };
    int lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            lit += At(ring, x, y) != 0;
    const int copies[4][2] = {{52, 20}, {40, 32}, {28, 20}, {40, 8}};
    int found = 0;
    for (const auto& c : copies)
    {
        EXPECT_GT(litNear(c[0], c[1]), 0) << c[0] << "," << c[1];
        found += litNear(c[0], c[1]);
    }
    EXPECT_EQ(found, lit) << "no pixel away from the four places";
    EXPECT_EQ(litNear(40, 20), 0);
    // An all-black nested image has no content: nothing is drawn.
    pen->params.GetItem(2)->value.color = 0;
    ringPen->params.GetItem(2)->value.color = 0;
    ASSERT_TRUE(RenderIt(img));
    ASSERT_TRUE(RenderIt(ring));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
        {
            ASSERT_EQ(At(img, x, y), 0u);
            ASSERT_EQ(At(ring, x, y), 0u);
        }
}

using BlocksTest = OpsFixture;

TEST_F(BlocksTest, TileCopiesLeaveABackgroundBand)
{
    vn_ProcImage* img = Filled("Tiles", 100, 100, Rgb(200, 100, 50));
    img->background = Rgb(0, 0, 255);
    SetInts(Add(img, 77), {{0, 3}, {1, 3}});
    ASSERT_TRUE(RenderIt(img));
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ(At(img, 99, i), Rgb(0, 0, 255)) << i;
        EXPECT_EQ(At(img, i, 99), Rgb(0, 0, 255)) << i;
    }
    EXPECT_EQ(At(img, 50, 50), Rgb(200, 100, 50));
    EXPECT_EQ(At(img, 98, 98), Rgb(200, 100, 50));
}

// Every tile of Tile Copies is the halftone stretch of the whole image before it onto a tile of
// its own (the device-context stretch made apart, at the origin of an image of the tile's size);
// the bands right of and below the last whole tile keep the background.
TEST_F(BlocksTest, TileCopiesAreHalftoneStretchesPerTile)
{
    struct Case
    {
        int w, h, rows, columns;
    } cases[] = {{100, 100, 3, 3}, {64, 45, 2, 5}, {37, 50, 7, 1}};
    int seed = 400;
    for (const Case& c : cases)
    {
        vn_ProcImage* img = Noisy("Tiles", c.w, c.h, ++seed);
        img->background = Rgb(0, 0, 255);
        ASSERT_TRUE(RenderIt(img));
        const int tw = c.w / c.columns, th = c.h / c.rows;
        vn_Image* stretched = qk_CreateBlankImage(tw, th, "HalftoneTile", VN_IMAGE_TEXTURE, 21, 1);
        ASSERT_NE(stretched, nullptr);
        {
            HDC dst = nullptr, src = nullptr;
            ASSERT_TRUE(stretched->GetDC(&dst, true));
            ASSERT_TRUE(img->output.Get()->GetDC(&src, false));
            SetStretchBltMode(dst, HALFTONE);
            StretchBlt(dst, 0, 0, tw, th, src, 0, 0, c.w, c.h, SRCCOPY);
            img->output.Get()->ReleaseDC(src);
            stretched->ReleaseDC(dst);
        }
        const Pixels tile = Read(stretched);
        qk_ImageMgr()->ReleaseImage(&stretched, true);
        SetInts(Add(img, 77), {{0, c.rows}, {1, c.columns}});
        ASSERT_TRUE(RenderIt(img));
        const Pixels after = Read(img);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
            {
                const bool band = x >= tw * c.columns || y >= th * c.rows;
                const uint8_t* want = band ? nullptr : tile.At(x % tw, y % th);
                const uint8_t* got = after.At(x, y);
                if (band)
                    ASSERT_EQ(Rgb(got[0], got[1], got[2]), Rgb(0, 0, 255)) << x << "," << y;
                else
                    ASSERT_EQ(std::memcmp(got, want, 3), 0) << c.w << "x" << c.h << " at " << x << "," << y;
            }
    }
}

TEST_F(BlocksTest, ShiftedStripsRollEachStripFurther)
{
    vn_ProcImage* img = Noisy("Strips", 16, 12, 3);
    ASSERT_TRUE(RenderIt(img));
    const Pixels before = Read(img);
    SetInts(Add(img, 82), {{1, 0}, {2, 4}, {3, 3}});
    ASSERT_TRUE(RenderIt(img));
    const Pixels after = Read(img);
    for (int x = 0; x < 16; ++x)
    {
        const int shift = (x / 4 + 1) * 3;
        for (int y = 0; y < 12; ++y)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(after.At(x, y)[c], before.At(x, ((y - shift) % 12 + 12) % 12)[c]) << x << "," << y;
    }
}

TEST_F(BlocksTest, MoveBlockTunnelAndZeroSizedPatches)
{
    vn_ProcImage* img = Noisy("Move", 30, 30, 4);
    img->background = Rgb(0, 0, 1);
    ASSERT_TRUE(RenderIt(img));
    const Pixels before = Read(img);
    // The whole image moved by a third, placed with clipping: the rest is background.
    vn_ImageLayerItem* move = Add(img, 94);
    SetPoint(move, 1, 0, 0), SetPoint(move, 2, 30, 30), SetPoint(move, 3, 10, 10);
    move->params.GetItem(4)->value.b = 0;
    ASSERT_TRUE(RenderIt(img));
    const Pixels after = Read(img);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
        {
            const uint8_t* a = after.At(x, y);
            if (x < 10 || y < 10)
                ASSERT_EQ(Rgb(a[0], a[1], a[2]), Rgb(0, 0, 1)) << x << "," << y;
            else
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(a[c], before.At(x - 10, y - 10)[c]) << x << "," << y;
        }
    // A tunnel of one copy draws nothing.
    vn_ProcImage* still = Noisy("Tunnel", 20, 20, 5);
    ASSERT_TRUE(RenderIt(still));
    const Pixels s0 = Read(still);
    SetInts(Add(still, 75), {{2, 1}});
    ASSERT_TRUE(RenderIt(still));
    EXPECT_EQ(Differences(s0, Read(still), 0, true), 0);
    // Patch sizes of 0 (size-relative defaults on a tiny image) step as 1 and end.
    vn_ProcImage* patch = Noisy("Patch", 3, 3, 6);
    SetInts(Add(patch, 121), {{1, 0}, {2, 0}});
    SetInts(Add(patch, 122), {{1, 0}, {4, 0}});
    EXPECT_TRUE(RenderIt(patch));
}

// Rotated tiles, shifted strips and moved blocks against numpy (tests/oracle/imageops_oracle.py):
// the tiles turned with exact roots (at least 99.5 % of the pixels equal), the strips by
// numpy.roll of each strip, the moved block by slicing; shift steps beyond the strip's length
// wrap as often as they need.
TEST_F(BlocksTest, AgreeWithNumpy)
{
    struct Case
    {
        int op;
        const char* oracle;
        std::initializer_list<std::pair<int, int>> values;
        std::initializer_list<std::pair<int, std::pair<int, int>>> points;
        bool flag; // parameter 2 (tiles), 4 (strips, move)
        int w, h, permille;
    } cases[] = {
        {80, "tiles 1 4 0", {{0, 1}, {1, 4}}, {}, false, 40, 40, 995},
        {80, "tiles 7 5 1", {{0, 7}, {1, 5}}, {}, true, 45, 45, 995},
        {80, "tiles 3 3 0", {{0, 3}, {1, 3}}, {}, false, 37, 38, 995},
        {82, "strips 1 0 4 3 0", {{0, 1}, {1, 0}, {2, 4}, {3, 3}}, {}, false, 16, 12, 1000},
        {82, "strips 2 1 5 7 0", {{0, 2}, {1, 1}, {2, 5}, {3, 7}}, {}, false, 23, 17, 1000},
        {82, "strips 3 0 3 1 1", {{0, 3}, {1, 0}, {2, 3}, {3, 1}}, {}, true, 20, 14, 1000},
        {82, "strips 4 1 2 1 1", {{0, 4}, {1, 1}, {2, 2}, {3, 1}}, {}, true, 19, 13, 1000},
        {82, "strips 5 0 6 20 0", {{0, 5}, {1, 0}, {2, 6}, {3, 20}}, {}, false, 24, 12, 1000},
        {82, "strips 6 1 4 45 0", {{0, 6}, {1, 1}, {2, 4}, {3, 45}}, {}, false, 20, 16, 1000},
        {94,
         "move 3 4 20 25 -7 5 0,0,1",
         {},
         {{1, {3, 4}}, {2, {20, 25}}, {3, {-7, 5}}},
         false,
         30,
         30,
         1000},
        {94,
         "move 25 2 5 12 4 -6 0,0,1",
         {},
         {{1, {25, 2}}, {2, {5, 12}}, {3, {4, -6}}},
         false,
         30,
         30,
         1000},
        {94,
         "move -5 -5 8 40 30 0 0,0,1",
         {},
         {{1, {-5, -5}}, {2, {8, 40}}, {3, {30, 0}}},
         false,
         30,
         30,
         1000},
    };
    int seed = 300;
    for (const Case& c : cases)
    {
        vn_ProcImage* img = Noisy(c.oracle, c.w, c.h, ++seed);
        img->background = Rgb(0, 0, 1);
        ASSERT_TRUE(RenderIt(img));
        const Pixels before = Read(img);
        vn_ImageLayerItem* item = Add(img, c.op);
        SetInts(item, c.values);
        for (auto [i, p] : c.points)
            SetPoint(item, i, p.first, p.second);
        item->params.GetItem(c.op == 80 ? 2 : 4)->value.b = c.flag;
        ASSERT_TRUE(RenderIt(img));
        const Pixels expected = Oracle(c.oracle, before, "blocks");
        ASSERT_EQ(expected.w, c.w) << "the oracle did not run: " << c.oracle;
        const Pixels after = Read(img);
        const int total = c.w * c.h * 3;
        const int same = total - Differences(after, expected, 0, false);
        EXPECT_GE(same * 1000, total * c.permille) << c.oracle << ": " << same << " of " << total;
    }
}

TEST_F(BlocksTest, RotatedTilesTurnByColumnPlusRow)
{
    // 4 x 4 tiles of 10 x 10 on 40 x 40: without random turns tile (c, j) turns (c + j) mod 4
    // quarter turns; the tile's pixels are those of the source tile turned so (numpy.rot90).
    vn_ProcImage* img = Noisy("Turned", 40, 40, 21);
    ASSERT_TRUE(RenderIt(img));
    const Pixels before = Read(img);
    vn_ImageLayerItem* item = Add(img, 80);
    SetInts(item, {{0, 1}, {1, 4}});
    item->params.GetItem(2)->value.b = 0;
    ASSERT_TRUE(RenderIt(img));
    const Pixels after = Read(img);
    // rot90 by quarter turns in either sense about the tile's centre, the rounding of the turn
    // allowed to shift the tile by a pixel; the best match counts.
    auto turned = [&](int x0, int y0, int i, int j, int quarter, int ox, int oy)
    {
        int u = i, v = j;
        for (int q = 0; q < quarter; ++q)
        {
            const int t = u;
            u = 9 - v, v = t;
        }
        return before.At(std::clamp(x0 + u + ox, 0, 39), std::clamp(y0 + v + oy, 0, 39));
    };
    for (int j = 0; j < 4; ++j)
        for (int c = 0; c < 4; ++c)
        {
            const int quarter = (c + j) % 4;
            int best = 0;
            for (int sense : {quarter, (4 - quarter) % 4})
                for (int ox = -1; ox <= 1; ++ox)
                    for (int oy = -1; oy <= 1; ++oy)
                    {
                        int same = 0;
                        for (int v = 2; v < 8; ++v)
                            for (int u = 2; u < 8; ++u)
                                same += std::memcmp(after.At(c * 10 + u, j * 10 + v),
                                                    turned(c * 10, j * 10, u, v, sense, ox, oy), 3) == 0;
                        best = std::max(best, same);
                    }
            EXPECT_GE(best, 36 * 9 / 10) << c << "," << j;
        }
}

using SimulationTest = OpsFixture;

TEST_F(SimulationTest, FireMatchesThePythonTranscription)
{
    vn_ProcImage* img = Define("Fire", 256, 256);
    vn_ImageLayerItem* item = Add(img, 17);
    SetInts(item, {{0, 9}, {6, 12}, {10, 2}});
    vn_ColorRamp* ramp = item->params.GetItem(1)->ramp;
    ASSERT_TRUE(RenderIt(img));
    const std::vector<std::string> lines = vn_RunOracle("imageops_oracle.py fire 9 12 2 256 256");
    ASSERT_EQ(lines.size(), 256u) << "the oracle did not run";
    int hot = 0;
    for (int j = 0; j < 256; ++j)
    {
        std::istringstream in(lines[size_t(j)]);
        std::string tag;
        in >> tag;
        for (int k = 0; k < 256; ++k)
        {
            int e = 0;
            in >> e;
            hot += e > 0;
            ASSERT_EQ(At(img, k, j), ramp->Lookup(float(e) / 256.0f) & 0xFFFFFF) << k << "," << j;
        }
    }
    EXPECT_GT(hot, 256);
}

TEST_F(SimulationTest, FireOutsideItsGridsAndBelowTheSourceRow)
{
    // Under 255 rows the heat never arrives: every pixel takes the ramp's first colour.
    vn_ProcImage* low = Define("Low", 64, 64);
    vn_ImageLayerItem* item = Add(low, 17);
    SetInts(item, {{0, 3}, {6, 20}});
    const uint32_t cold = item->params.GetItem(1)->ramp->Lookup(0.0f) & 0xFFFFFF;
    ASSERT_TRUE(RenderIt(low));
    for (int y = 0; y < 64; y += 5)
        for (int x = 0; x < 64; x += 5)
            ASSERT_EQ(At(low, x, y), cold);
    // Over 256 pixels: clipped to the grids, the rest left as it was.
    vn_ProcImage* wide = Filled("Wide", 300, 270, Rgb(3, 3, 3));
    SetInts(Add(wide, 17), {{0, 3}, {6, 2}});
    ASSERT_TRUE(RenderIt(wide));
    EXPECT_EQ(At(wide, 280, 10), Rgb(3, 3, 3));
    EXPECT_EQ(At(wide, 10, 262), Rgb(3, 3, 3));
}

// Water Drops against the plain-Python transcription: the grey of every cell of the wave field
// (troughs black), random centres, radii and heights drawn in the same order.
TEST_F(SimulationTest, WaterDropsMatchThePythonTranscription)
{
    struct Case
    {
        int seed, cx, cy, radius, height;
        float damping;
        int perStep;
        bool tile;
        int count;
    } cases[] = {
        {5, VN_RANDOM_INT, VN_RANDOM_INT, VN_RANDOM_INT, VN_RANDOM_INT, 0.002f, 3, true, 40},
        {6, VN_RANDOM_INT, 10, 7, 90, 0.04f, 1, false, 25},
        {7, 16, 16, 12, 80, 0.0001f, 50, true, 9},
        {8, VN_RANDOM_INT, VN_RANDOM_INT, 5, VN_RANDOM_INT, 0.01f, 2, false, 60},
    };
    for (const Case& c : cases)
    {
        vn_ProcImage* img = Define("Water", 32, 32);
        vn_ImageLayerItem* item = Add(img, 101);
        SetPoint(item, 3, c.cx, c.cy);
        SetInts(item, {{0, c.seed}, {4, c.radius}, {5, c.height}, {7, c.perStep}, {10, c.count}});
        item->params.GetItem(2)->value.b = 0;
        item->params.GetItem(6)->value.f = c.damping;
        item->params.GetItem(8)->value.b = c.tile;
        ASSERT_TRUE(RenderIt(img));
        char args[160];
        std::snprintf(args, sizeof args, "imageops_oracle.py drops %d %d %d %d %d %.9g %d %d %d 32 32",
                      c.seed, c.cx, c.cy, c.radius, c.height, double(c.damping), c.perStep, int(c.tile),
                      c.count);
        const std::vector<std::string> lines = vn_RunOracle(args);
        ASSERT_EQ(lines.size(), 32u) << "the oracle did not run: " << args;
        int lit = 0;
        for (int y = 0; y < 32; ++y)
        {
            std::istringstream in(lines[size_t(y)]);
            std::string tag;
            in >> tag;
            for (int x = 0; x < 32; ++x)
            {
                int a = 0;
                in >> a;
                const int grey = std::max(a, 0);
                lit += grey > 0;
                ASSERT_EQ(At(img, x, y), Rgb(grey, grey, grey)) << args << " at " << x << "," << y;
            }
        }
        EXPECT_GT(lit, 0) << args;
    }
}

// Erosion against the plain-Python transcription: the carved height field through the ramp, the
// streams' starts, walks (look-ahead included) and the depth limit as the erosion's rules give them.
TEST_F(SimulationTest, ErosionMatchesThePythonTranscription)
{
    struct Case
    {
        int seed, x0, y0, scatter, count, depth, lookAhead, maxLength, halfWidth, maxTotal;
    } cases[] = {
        {2, 16, 16, 6, 12, 50, 2, 300, 3, 500},
        {3, VN_RANDOM_INT, VN_RANDOM_INT, 10, 8, 120, 0, 40, 2, 200},
        {4, 5, 27, -4, 5, 300, 5, 0, 4, 5000},
        {5, VN_RANDOM_INT, 3, 0, 3, 60, 1, 25, 1, 90},
    };
    int seed = 200;
    for (const Case& c : cases)
    {
        vn_ProcImage* img = Noisy("Eroded", 32, 32, ++seed);
        ASSERT_TRUE(RenderIt(img));
        const Pixels before = Read(img);
        vn_ImageLayerItem* item = Add(img, 52);
        SetPoint(item, 2, c.x0, c.y0);
        SetInts(item, {{0, c.seed},
                       {3, c.scatter},
                       {4, c.count},
                       {5, c.depth},
                       {6, c.lookAhead},
                       {7, c.maxLength},
                       {8, c.halfWidth},
                       {9, c.maxTotal}});
        // A flat width curve: every stream point takes the half width.
        vn_Curve* curve = item->params.GetItem(10)->curve;
        ASSERT_NE(curve, nullptr);
        curve->type = 0;
        curve->points = {{0.0f, 0.0f}, {1.0f, 0.0f}};
        curve->count = 2;
        vn_ColorRamp* ramp = item->params.GetItem(1)->ramp;
        ASSERT_TRUE(RenderIt(img));
        std::ostringstream args;
        args << "imageops_oracle.py erosion " << c.seed << " " << c.x0 << " " << c.y0 << " " << c.scatter
             << " " << c.count << " " << c.depth << " " << c.lookAhead << " " << c.maxLength << " "
             << c.halfWidth << " " << c.maxTotal << " " << WritePixels(before);
        const std::vector<std::string> lines = vn_RunOracle(args.str());
        ASSERT_EQ(lines.size(), 33u) << "the oracle did not run: " << args.str();
        std::istringstream range(lines[0]);
        std::string tag;
        float lo = 0.0f, hi = 0.0f;
        range >> tag >> lo >> hi;
        int carved = 0;
        for (int y = 0; y < 32; ++y)
        {
            std::istringstream in(lines[size_t(y) + 1]);
            in >> tag;
            for (int x = 0; x < 32; ++x)
            {
                float v = 0.0f;
                in >> v;
                const uint8_t* p = before.At(x, y);
                carved += v != float(p[0] + p[1] + p[2]);
                const float t = hi != lo ? (v - lo) / (hi - lo) : 0.0f;
                ASSERT_EQ(At(img, x, y), ramp->Lookup(t) & 0xFFFFFF) << args.str() << " at " << x << "," << y;
            }
        }
        EXPECT_GT(carved, 0) << args.str();
    }
}

TEST_F(SimulationTest, WaterDropsErosionAndFringes)
{
    vn_ProcImage* water = Define("Water", 32, 32);
    vn_ImageLayerItem* w = Add(water, 101);
    SetPoint(w, 3, 16, 16);
    SetInts(w, {{0, 5}, {4, 6}, {5, -60}, {7, 1}, {10, 3}});
    w->params.GetItem(2)->value.b = 0;
    ASSERT_TRUE(RenderIt(water));
    // A trough without the ramp is black, never a wrapped negative grey.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_LE(int(At(water, x, y) & 0xFF), 127) << x << "," << y;

    // Erosion with no depth allowed repaints the brightness through the ramp only.
    vn_ProcImage* flat = Filled("Eroded", 32, 32, Rgb(90, 90, 90));
    vn_ImageLayerItem* e = Add(flat, 52);
    SetInts(e, {{0, 2}, {9, 0}});
    vn_ColorRamp* ramp = e->params.GetItem(1)->ramp;
    ASSERT_TRUE(RenderIt(flat));
    EXPECT_EQ(At(flat, 5, 5), ramp->Lookup(0.0f) & 0xFFFFFF);
    // A random source on a one-pixel image and an unlimited length end.
    vn_ProcImage* one = Define("ErodeOne", 1, 1);
    vn_ImageLayerItem* e1 = Add(one, 52);
    SetPoint(e1, 2, VN_RANDOM_INT, VN_RANDOM_INT);
    SetInts(e1, {{7, 0}});
    EXPECT_TRUE(RenderIt(one));

    // Fringe Ramp from the top edge, offset 0: streaks hang from row 0.
    vn_ProcImage* fringe = Define("Fringe", 32, 32);
    vn_ImageLayerItem* f = Add(fringe, 15);
    SetInts(f, {{0, 4}, {4, 0}, {5, 0}});
    ASSERT_TRUE(RenderIt(fringe));
    int top = 0;
    for (int x = 0; x < 32; ++x)
        top += At(fringe, x, 0) != 0u;
    EXPECT_GT(top, 0);
}
} // namespace
