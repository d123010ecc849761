// Pixel warps, neighbourhood filters and bump lighting: the filters against scipy.ndimage and
// numpy sums (tests/oracle/imageops_oracle.py), the warps against their rules, the examples of
// each family.
#include <cmath>

#include "foundation/FieldReader.h"
#include "foundation/Noise.h"
#include "tests/imagemaker/OpsFixture.h"

namespace
{
using FiltersTest = OpsFixture;

TEST_F(FiltersTest, AgreeWithTheOracle)
{
    // The oracle string is also the image's name and repeats the listed values, so both must
    // change together. An empty value list leaves the operation at its defaults.
    struct Case
    {
        int op;
        // The lists live only as long as the array they are written in; a Case copied out of this
        // function would refer to values that are gone.
        std::initializer_list<std::pair<int, int>> values;
        const char* oracle;
        int tolerance;
        bool alpha;
        int w, h;
    } cases[] = {
        {70, {}, "median", 0, true, 23, 17},
        {71, {{0, 0}}, "minimum", 0, true, 23, 17},
        {71, {{0, 1}}, "maximum", 0, true, 23, 17},
        {72, {}, "edges", 1, true, 23, 17},
        {134, {{0, 2}, {1, 1}}, "boxblur 2 1", 0, true, 23, 17},
        {134, {{0, 1}, {1, 0}}, "boxblur 1 0", 0, true, 23, 17},
        {123, {{0, 3}, {1, 0}}, "alphasmooth 3 0", 0, true, 23, 17},
        // Windows wider than the image: wrapped more than once, or cut to the image.
        {134, {{0, 12}, {1, 1}}, "boxblur 12 1", 0, true, 10, 7},
        {134, {{0, 30}, {1, 0}}, "boxblur 30 0", 0, true, 10, 7},
        {123, {{0, 9}, {1, 1}}, "alphasmooth 9 1", 0, true, 6, 11},
        {134, {{0, 0}, {1, 0}}, "boxblur 0 0", 0, true, 9, 5},
        {81, {{0, 3}, {1, 50}}, "emboss 3 50", 0, true, 23, 17},
        {81, {{0, 9}, {1, 100}}, "emboss 9 100", 0, true, 23, 17},
        {73, {{0, 70}}, "sharpen 70", 0, true, 23, 17},
        {79, {{0, 1}}, "mosaic 1", 0, true, 10, 10},
        {79, {{0, 2}}, "mosaic 2", 0, true, 23, 17},
    };
    // Raised before each use, so every case gets its own random pixels, the first with seed 41.
    int seed = 40;
    for (const Case& c : cases)
    {
        vn_ProcImage* img = Noisy(c.oracle, c.w, c.h, ++seed);
        ASSERT_TRUE(RenderIt(img));
        // Must be read before the operation is added: the oracle filters these pixels, and the
        // same image is rendered again with the filter on top.
        const Pixels before = Read(img);
        vn_ImageLayerItem* item = Add(img, c.op);
        for (auto [i, v] : c.values)
            item->params.GetItem(i)->value.i = v;
        ASSERT_TRUE(RenderIt(img));
        const Pixels expected = Oracle(c.oracle, before);
        // Comparing the width first tells an oracle that failed to run from a filter that
        // disagrees.
        ASSERT_EQ(expected.w, c.w) << "the oracle did not run: " << c.oracle;
        EXPECT_EQ(Differences(Read(img), expected, c.tolerance, c.alpha), 0) << c.oracle;
    }
}

TEST_F(FiltersTest, FlatAreasAndMedianExamples)
{
    // On a flat image a filter whose weights sum to 1 returns its input and one that sums to 0
    // returns black. At half weight 0x50, 0x60 and 0x70 become 0x28, 0x30 and 0x38.
    struct Case
    {
        int op;
        std::initializer_list<std::pair<int, int>> values;
        uint32_t expected;
    } cases[] = {
        {81, {{0, 0}, {1, 100}}, 0x506070}, // emboss sums to 1
        {81, {{0, 0}, {1, 50}}, 0x283038},  // half the weights, half as bright
        {73, {{0, 100}}, 0x506070},         // (12 - 8) / 4
        {72, {}, 0},                        // no edges
        {70, {}, 0x506070},
    };
    for (const Case& c : cases)
    {
        vn_ProcImage* img = Filled("Flat", 12, 9, 0x506070);
        vn_ImageLayerItem* item = Add(img, c.op);
        for (auto [i, v] : c.values)
            item->params.GetItem(i)->value.i = v;
        ASSERT_TRUE(RenderIt(img));
        // (5, 4) is at least four pixels from every border of the 12 x 9 image, so edge handling
        // plays no part. The three bytes of the colour differ, so swapped channels would show.
        EXPECT_EQ(At(img, 5, 4), c.expected) << c.op;
    }
}

using WarpsTest = OpsFixture;

TEST_F(WarpsTest, RotateQuarterTurnOnlyFillsTheTurnedBox)
{
    vn_ProcImage* img = Noisy("Rotate", 100, 50, 5);
    img->background = Rgb(1, 2, 3);
    vn_ImageLayerItem* item = Add(img, 96);
    item->params.GetItem(0)->value.f = 90.0f;
    ASSERT_TRUE(RenderIt(img));
    // Turned a quarter about its centre, the 100 x 50 image covers 50 columns, 25 to 74, over the
    // full height. Columns 24 and 75 are the first ones outside on either side.
    for (int y = 0; y < 50; ++y)
    {
        EXPECT_EQ(At(img, 10, y), Rgb(1, 2, 3));
        EXPECT_EQ(At(img, 24, y), Rgb(1, 2, 3));
        EXPECT_EQ(At(img, 75, y), Rgb(1, 2, 3));
    }
    int turned = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 25; x < 75; ++x)
            turned += At(img, x, y) != Rgb(1, 2, 3);
    // At least nine tenths of the 2500 pixels must differ from the background, which leaves room
    // for rounding at the box edge.
    EXPECT_GT(turned, 50 * 50 * 9 / 10);
    // 0 and 360 degrees draw nothing.
    vn_ProcImage* still = Noisy("Still", 20, 20, 6);
    ASSERT_TRUE(RenderIt(still));
    const Pixels before = Read(still);
    Add(still, 96)->params.GetItem(0)->value.f = 360.0f;
    ASSERT_TRUE(RenderIt(still));
    EXPECT_EQ(Differences(before, Read(still), 0, true), 0);
}

TEST_F(WarpsTest, WaveShiftsColumnTwelveByFive)
{
    vn_ProcImage* img = Noisy("Wave", 64, 40, 8);
    ASSERT_TRUE(RenderIt(img));
    const Pixels before = Read(img);
    vn_ImageLayerItem* item = Add(img, 67);
    SetInts(item, {{0, 50}, {1, 5}, {2, 0}});
    ASSERT_TRUE(RenderIt(img));
    const Pixels after = Read(img);
    // A sine of length 50 and height 5 gives 5 x sin(2 pi x 12 / 50) = 4.99 at column 12, which
    // rounds to 5. Each pixel comes from five rows further down, wrapping at the bottom: row 37
    // takes row 2.
    for (int y = 0; y < 40; ++y)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(after.At(12, y)[c], before.At(12, (y + 5) % 40)[c]) << y;
}

TEST_F(WarpsTest, SqueezeNarrowsTheTopEdge)
{
    vn_ProcImage* img = Filled("Squeeze", 200, 40, Rgb(250, 250, 250));
    img->background = Rgb(0, 0, 9);
    // At 50 the top row keeps its middle half, about columns 50 to 150 of 200. The probes at 40,
    // 55, 145 and 160 stay clear of the exact edge, and the bottom row is close to full width, so
    // column 2 is still covered there.
    SetInts(Add(img, 64), {{0, 50}, {1, 0}});
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 40, 0), Rgb(0, 0, 9));
    EXPECT_EQ(At(img, 55, 0), Rgb(250, 250, 250));
    EXPECT_EQ(At(img, 145, 0), Rgb(250, 250, 250));
    EXPECT_EQ(At(img, 160, 0), Rgb(0, 0, 9));
    EXPECT_EQ(At(img, 2, 39), Rgb(250, 250, 250));
}

TEST_F(WarpsTest, LensesSmudgeAndShift)
{
    // Sphere Lens about (0, 0): E = 0, every pixel within R samples the centre.
    vn_ProcImage* lens = Noisy("Lens", 30, 30, 9);
    ASSERT_TRUE(RenderIt(lens));
    const Pixels before = Read(lens);
    vn_ImageLayerItem* item = Add(lens, 61);
    SetPoint(item, 0, 0, 0);
    SetInts(item, {{1, 10}, {2, 30}});
    ASSERT_TRUE(RenderIt(lens));
    const Pixels after = Read(lens);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
        {
            // The limit is strict: (9, 4), about 9.85 from the centre, takes the centre's colour,
            // while (6, 8), exactly 10 away, keeps its own.
            const bool within = std::hypot(x, y) < 10;
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(after.At(x, y)[c], within ? before.At(0, 0)[c] : before.At(x, y)[c])
                    << x << "," << y;
        }
    // Smudge leaves pixels farther than r from the segment alone; tile off with a source off the
    // image leaves the pixel as it was.
    vn_ProcImage* smudge = Noisy("Smudge", 40, 40, 10);
    ASSERT_TRUE(RenderIt(smudge));
    const Pixels s0 = Read(smudge);
    vn_ImageLayerItem* sm = Add(smudge, 62);
    SetPoint(sm, 0, 5, 20), SetPoint(sm, 1, 39, 20);
    SetInts(sm, {{2, 6}});
    sm->params.GetItem(3)->value.b = 0;
    ASSERT_TRUE(RenderIt(smudge));
    const Pixels s1 = Read(smudge);
    // The segment runs along row 20 and the radius is 6. The nearest rows tested, 13 and 27, are 7
    // away, so they must be untouched over the whole width.
    for (int x = 0; x < 40; ++x)
        for (int y : {0, 5, 13, 27, 39})
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(s1.At(x, y)[c], s0.At(x, y)[c]) << x << "," << y;
    // A sub-pixel filter outside 0..3 computes nothing: the image stays.
    vn_ProcImage* shift = Noisy("Shift", 16, 16, 11);
    ASSERT_TRUE(RenderIt(shift));
    const Pixels b = Read(shift);
    SetInts(Add(shift, 68), {{0, 7}});
    ASSERT_TRUE(RenderIt(shift));
    EXPECT_EQ(Differences(b, Read(shift), 0, true), 0);
}

TEST_F(WarpsTest, NoiseDisplacePullMatchesItsRule)
{
    vn_ProcImage* img = Noisy("Displace", 48, 32, 12);
    ASSERT_TRUE(RenderIt(img));
    const Pixels before = Read(img);
    vn_ImageLayerItem* item = Add(img, 65);
    SetInts(item, {{0, 77}, {1, 1}, {2, 200}, {3, 150}, {4, 20}, {5, 12}, {6, 0}, {7, 2}});
    ASSERT_TRUE(RenderIt(img));
    const Pixels after = Read(img);
    // A noise generator set up like the operation's: the same seed as parameter 0 and two octaves
    // as parameter 7. Without this match the expected sources would mean nothing.
    CNoise noise(77, 0);
    noise.basisType = 0;
    noise.SetOctaves(2.0f);
    for (int x = 0; x < 48; ++x)
        for (int y = 0; y < 32; ++y)
        {
            // The coordinates are mirrored about the middle: x = 23 and 24 both give 23, and 0 and
            // 47 both give 0. Opposite borders therefore get the same noise, and the displacement
            // has no jump where the image wraps.
            const int fx = x < 24 ? x : 47 - x, fy = y < 16 ? y : 31 - y;
            // The parameters 200 and 150 count in thousandths, hence steps of 0.2 and 0.15 a
            // pixel.
            const float X = float(fx) * 0.2f, Y = float(fy) * 0.15f;
            // Noise of 0.75 moves the source by 0.25 x 20 = 5 columns or 0.25 x 12 = 3 rows. The
            // cast cuts toward zero, and swapping X and Y gives the two axes different
            // displacements from one generator.
            int m = x + int((noise.Noise2D(X, Y) - 0.5) * 20), n = y + int((noise.Noise2D(Y, X) - 0.5) * 12);
            // The remainder keeps the sign in C++, so the size is added and the remainder taken
            // again: -3 becomes 45 in a width of 48.
            m = ((m % 48) + 48) % 48, n = ((n % 32) + 32) % 32;
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(after.At(x, y)[c], before.At(m, n)[c]) << x << "," << y;
        }
}

// The warps against the oracle's source points (exact roots): a pixel takes its source's colour,
// or (rounding near a half, the table root) a source one step away; a source off the image wraps
// when tiled, else gives the fallback (the background for the turning warps, the pixel itself
// for the lenses); a pixel outside the turned box shows the background.
TEST_F(WarpsTest, AgreeWithTheOracleTranscriptions)
{
    // The oracle string repeats the points, values and tile flag of the row in the oracle's own
    // order, so these must be kept in step. The flags tile and turning only steer what the test
    // expects for sources off the image.
    struct Case
    {
        int op;
        const char* oracle;
        std::initializer_list<std::pair<int, int>> values;
        std::initializer_list<std::pair<int, std::pair<int, int>>> points;
        float degrees; // parameter 0 of the turning warps
        bool tile, turning;
        int w, h;
    } cases[] = {
        {96, "rotate 30 31 20 1", {{2, 1}}, {{1, {31, 20}}}, 30.0f, true, true, 64, 48},
        {96, "rotate -135 10 40 0", {{2, 0}}, {{1, {10, 40}}}, -135.0f, false, true, 64, 48},
        {96,
         "rotate 90 -32001 -32001 1",
         {{2, 1}},
         {{1, {VN_RANDOM_INT, VN_RANDOM_INT}}},
         90.0f,
         true,
         true,
         100,
         50},
        {96, "rotate 200 16 16 1", {{2, 1}}, {{1, {16, 16}}}, 200.0f, true, true, 33, 47},
        {67, "wave 50 5 0", {{0, 50}, {1, 5}, {2, 0}, {3, 1}}, {}, 0.0f, true, true, 64, 40},
        {67, "wave 13 7 1", {{0, 13}, {1, 7}, {2, 1}, {3, 0}}, {}, 0.0f, false, true, 40, 64},
        {66, "twirl 60 20 15", {}, {{1, {20, 15}}}, 60.0f, true, true, 48, 40},
        {66,
         "twirl -300 -32001 -32001",
         {},
         {{1, {VN_RANDOM_INT, VN_RANDOM_INT}}},
         -300.0f,
         true,
         true,
         41,
         39},
        {63, "pinch 20 14 35 30", {{1, 35}, {2, 30}, {3, 1}}, {{0, {20, 14}}}, 0.0f, true, false, 40, 30},
        {63, "pinch 5 25 -60 40", {{1, -60}, {2, 40}, {3, 0}}, {{0, {5, 25}}}, 0.0f, false, false, 40, 30},
        {61, "lens 18 12 14 30", {{1, 14}, {2, 30}, {3, 1}}, {{0, {18, 12}}}, 0.0f, true, false, 40, 30},
        {61, "lens 25 20 20 -40", {{1, 20}, {2, -40}, {3, 0}}, {{0, {25, 20}}}, 0.0f, false, false, 40, 30},
        {62, "smudge 3 4 30 22 8", {{2, 8}, {3, 1}}, {{0, {3, 4}}, {1, {30, 22}}}, 0.0f, true, false, 40, 30},
        {62,
         "smudge 35 2 2 28 11",
         {{2, 11}, {3, 0}},
         {{0, {35, 2}}, {1, {2, 28}}},
         0.0f,
         false,
         false,
         40,
         30},
    };
    // The fourth byte only fills the array to a whole pixel; the comparison below looks at three
    // channels.
    const uint8_t background[4] = {7, 8, 9, 255};
    int seed = 70;
    for (const Case& c : cases)
    {
        vn_ProcImage* img = Noisy(c.oracle, c.w, c.h, ++seed);
        img->background = Rgb(background[0], background[1], background[2]);
        ASSERT_TRUE(RenderIt(img));
        const Pixels before = Read(img);
        vn_ImageLayerItem* item = Add(img, c.op);
        // Decided by operation rather than by the turning flag, because the wave counts as turning
        // yet has an integer as parameter 0, and the lenses have a point there.
        if (c.op == 96 || c.op == 66) item->params.GetItem(0)->value.f = c.degrees;
        SetInts(item, c.values);
        for (auto [i, p] : c.points)
            SetPoint(item, i, p.first, p.second);
        ASSERT_TRUE(RenderIt(img));
        const Pixels after = Read(img);
        // The oracle returns two integers for each pixel, the source column and row, in row order.
        // For 64 x 48 that is 6144 values, and any other count is taken as a failed run.
        const std::vector<int32_t> sources = WarpSources(std::string(c.oracle), c.w, c.h);
        ASSERT_EQ(sources.size(), size_t(c.w) * size_t(c.h) * 2) << "the oracle did not run: " << c.oracle;
        // The colour a source point gives.
        auto colour = [&](int x, int y, int sx, int sy) -> const uint8_t*
        {
            if (sx < 0 || sx >= c.w || sy < 0 || sy >= c.h)
            {
                if (!c.tile) return c.turning ? background : before.At(x, y);
                sx = ((sx % c.w) + c.w) % c.w, sy = ((sy % c.h) + c.h) % c.h;
            }
            return before.At(sx, sy);
        };
        auto same = [](const uint8_t* a, const uint8_t* b)
        { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; };
        int exact = 0, adjacent = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
            {
                // In a width of 64, pixel (5, 2) has its source column at index (2 x 64 + 5) x 2 =
                // 266 and its row at 267.
                const int32_t* s = &sources[(size_t(y) * size_t(c.w) + size_t(x)) * 2];
                const uint8_t* got = after.At(x, y);
                // INT32_MIN marks a pixel with no source. It must show the background; if it does
                // not, it is counted nowhere and the final sum falls short.
                if (s[0] == INT32_MIN)
                {
                    exact += same(got, background);
                    continue;
                }
                if (same(got, colour(x, y, s[0], s[1])))
                {
                    ++exact;
                    continue;
                }
                // Searches the 3 x 3 block around the exact source and stops at the first match.
                // Neighbours go through the same wrapping or fallback, so a source just across the
                // border is judged by the same rule.
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = same(got, colour(x, y, s[0] + dx, s[1] + dy));
                adjacent += near;
            }
        const int total = c.w * c.h;
        // Multiplying both sides keeps the 99.5 % limit in integers. For 64 x 48 = 3072 pixels at
        // least 3057 must be exact, so 15 at most may come from a neighbour.
        EXPECT_GE(exact * 1000, total * 995) << c.oracle << ": " << exact << " of " << total;
        // Each pixel adds to at most one of the counters, so equality means that none was left
        // unexplained.
        EXPECT_EQ(exact + adjacent, total) << c.oracle;
    }
}

using BumpTest = OpsFixture;

// Bump lighting against the oracle's numpy transcription (exact roots): at least 99.5 % equal,
// the rest one level off.
TEST_F(BumpTest, AgreesWithTheOracleTranscription)
{
    // The mode goes to the oracle and also decides where the heights come from: a nested image in
    // mode 0, the lit image itself in modes 1 and 2.
    struct Case
    {
        int op, mode;
        float azimuth;
        int elevation, depth;
        int w, h;
    } cases[] = {
        {100, 2, 225.0f, 25, 3, 37, 29}, {100, 2, 135.0f, 60, 10, 40, 24}, {102, 1, 30.0f, 90, 1, 31, 33},
        {102, 1, 300.0f, 45, 6, 24, 40}, {99, 0, 225.0f, 25, 3, 36, 28},   {99, 0, 80.0f, 100, 7, 28, 36},
    };
    int seed = 90;
    for (const Case& c : cases)
    {
        vn_ProcImage* img = Noisy("Bumped", c.w, c.h, ++seed);
        Pixels height;
        vn_ImageLayerItem* item = nullptr;
        if (c.mode == 0)
        {
            // A black target lit by a nested random height image.
            img = Filled("Bumped", c.w, c.h, 0);
            item = Add(img, c.op);
            vn_ProcImage* nested = item->params.GetItem(0)->image;
            ASSERT_NE(nested, nullptr);
            nested->items.clear();
            nested->format = 21;
            ASSERT_TRUE(nested->AppendItem(registry->FindOperation(3), library.get()));
            vn_ImageLayerItem* noise = nested->items.back().get();
            noise->params.GetItem(0)->value.i = seed;
            noise->params.GetItem(1)->value.color = Rgb(0, 0, 0);
            noise->params.GetItem(2)->value.color = Rgb(255, 255, 255);
            // This first render, with the lighting still at its defaults, serves to get the nested
            // image drawn so that its pixels can be read as heights.
            ASSERT_TRUE(RenderIt(img));
            height = Read(nested);
        }
        else
        {
            ASSERT_TRUE(RenderIt(img));
            // Read before the operation is added, since afterwards the image holds the lit result
            // and not the heights.
            height = Read(img);
            item = Add(img, c.op);
        }
        // The nested image takes parameter 0 in mode 0, which pushes azimuth, elevation and depth
        // up by one.
        const int first = c.mode == 0 ? 1 : 0;
        item->params.GetItem(first)->value.f = c.azimuth;
        SetInts(item, {{first + 1, c.elevation}, {first + 2, c.depth}});
        ASSERT_TRUE(RenderIt(img));
        char args[64];
        // The shortest form is used for the angle, so 225.0 is sent as 225.
        std::snprintf(args, sizeof args, "%d %g %d %d", c.mode, double(c.azimuth), c.elevation, c.depth);
        const Pixels expected = Oracle(args, height, "bump");
        ASSERT_EQ(expected.w, c.w) << "the oracle did not run: " << args;
        const Pixels after = Read(img);
        const int total = c.w * c.h * 3;
        // Counts channels without alpha. For 37 x 29 that is 3219, of which at most 16 may differ;
        // the next check then allows no channel to be off by more than one level.
        EXPECT_LE(Differences(after, expected, 0, false) * 1000, total * 5) << args;
        EXPECT_EQ(Differences(after, expected, 1, false), 0) << args;
    }
}

TEST_F(BumpTest, FlatReliefsTakeTheLightsHeight)
{
    struct Case
    {
        int op, elevation;
        uint32_t expected;
    } cases[] = {
        {100, 25, Rgb(35, 35, 35)}, // Emboss Shade: grey Lz = trunc(sin 8 deg x 255.9)
        {102, 25, Rgb(45, 55, 65)}, // Self Bump adds Lz
        {100, 1, 0},                // 0 degrees: no light on flat areas
        {100, 2, 0},
    };
    for (const Case& c : cases)
    {
        vn_ProcImage* img = Filled("Flat", 16, 16, Rgb(10, 20, 30));
        SetInts(Add(img, c.op), {{1, c.elevation}});
        ASSERT_TRUE(RenderIt(img));
        EXPECT_EQ(At(img, 7, 7), c.expected) << c.op << " " << c.elevation;
        // The corner has to match the interior, which shows that no false slope arises at the
        // borders.
        EXPECT_EQ(At(img, 15, 0), c.expected) << c.op << " " << c.elevation;
    }
}

TEST_F(BumpTest, SlopesFollowTheRule)
{
    vn_ProcImage* img = Noisy("Slopes", 20, 14, 13);
    ASSERT_TRUE(RenderIt(img));
    const Pixels height = Read(img);
    SetInts(Add(img, 100), {{1, 60}, {2, 10}});
    img->items.back()->params.GetItem(0)->value.f = 135.0f;
    ASSERT_TRUE(RenderIt(img));
    const Pixels after = Read(img);
    // Parameter 60 stands for 20 degrees, a third of it; the factor turns degrees into radians.
    const double az = 135.0 * 0.017453292522222223, el = 20 * 0.017453292522222223;
    // Each part is cut toward zero on its own, which gives lx = -170, ly = 170 and lz = 87.
    // Rounding them instead would shift the expected levels.
    const int lx = int(std::cos(el) * std::cos(az) * 255.9), ly = int(std::cos(el) * std::sin(az) * 255.9);
    const int lz = int(std::sin(el) * 255.9), h = 153;
    int exact = 0, near = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 20; ++x)
        {
            // Holds the grey heights of the 3 x 3 block row by row, s[0] at the top left and s[4]
            // at the pixel itself. Neighbours wrap around: left of column 0 is column 19.
            int s[9], i = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const uint8_t* p = height.At((x + dx + 20) % 20, (y + dy + 14) % 14);
                    s[i++] = (p[0] + p[1] + p[2]) / 3;
                }
            // The slopes are left column minus right and bottom row minus top, so nx is positive
            // where the height falls toward the right. The pixel's own height does not count.
            const int nx = s[0] + s[3] + s[6] - s[2] - s[5] - s[8],
                      ny = s[6] + s[7] + s[8] - s[0] - s[1] - s[2];
            int f = lz;
            if (nx || ny)
            {
                const double d = double(lz) * h + double(ny) * ly + double(nx) * lx;
                // The light's dot product with the normal (nx, ny, h), divided by the normal's
                // length, and 0 when the slope faces away. With ny = 0, nx = 100 gives 13311 -
                // 17000, hence 0; nx = -100 gives 30311 / 182.8, cut to 165.
                f = d < 0 ? 0 : int(d / std::sqrt(double(h * h + ny * ny + nx * nx)));
            }
            f = std::min(f, 255);
            // The shade is grey, so one channel is enough.
            const int got = after.At(x, y)[0];
            exact += got == f, near += std::abs(got - f) <= 1;
        }
    // Of the 280 pixels at least 277 must be exact, and the next check keeps the others within one
    // level.
    EXPECT_GE(exact, 20 * 14 * 99 / 100);
    EXPECT_EQ(near, 20 * 14);
}
} // namespace
