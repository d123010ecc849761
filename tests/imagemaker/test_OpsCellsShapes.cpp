// Cellular patterns, vector shapes and pen dabs: point placement and nearest distances against
// scipy's k-d tree (tests/oracle/imageops_oracle.py), the examples of each family, and the random
// draws in the order of the C runtime generator.
#include <cmath>
#include <map>
#include <sstream>

#include "foundation/ColorRamp.h"
#include "foundation/FieldReader.h"
#include "gdi/RegionShapes.h"
#include "imagemaker/Cellular.h"
#include "imagemaker/OpNumbers.h"
#include "tests/imagemaker/OpsFixture.h"
#include "tests/support/Digest.h"
#include "win32/CRuntime.h"

namespace
{
using CellsTest = OpsFixture;

// The generator is reseeded with the seed the oracle was given, so both sides place the same
// points. The oracle's output is read strictly in order: one "P x y" line for each point, then one
// line for each pixel, x in the outer loop and y in the inner. A missing or extra point line
// shifts everything after it.
TEST_F(CellsTest, PlacementAndDistancesMatchTheKdTree)
{
    struct Case
    {
        int seed, count, spacing, tiling, metric;
    } cases[] = {{3, 10, 0, 0, 0}, {11, 10, 5, 1, 1}, {7, 6, 50, 0, 2}, {9, 8, 1, 1, 3}};
    const int W = 40, H = 36;
    for (const Case& c : cases)
    {
        std::ostringstream args;
        args << "imageops_oracle.py cells " << c.seed << " " << c.count << " " << c.spacing << " " << c.tiling
             << " " << W << " " << H << " " << c.metric;
        const std::vector<std::string> lines = vn_RunOracle(args.str());
        ASSERT_FALSE(lines.empty()) << "the oracle did not run";
        // Seeding has to come directly before the scatter, which takes its candidates from this
        // shared generator. A draw in between would move every point.
        crt_srand(uint32_t(c.seed));
        std::vector<vn_CellPoint> points;
        qk_ScatterCellPoints(points, c.count, c.spacing, c.tiling != 0, false, nullptr, W, H);
        size_t line = 0;
        for (const vn_CellPoint& p : points)
        {
            ASSERT_LT(line, lines.size());
            EXPECT_EQ(lines[line++], "P " + std::to_string(p.x) + " " + std::to_string(p.y)) << c.seed;
        }
        int checked = 0;
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y)
            {
                ASSERT_LT(line, lines.size());
                // A pixel's line holds a tag, which is skipped, and then its four distances,
                // nearest first.
                std::istringstream in(lines[line++]);
                std::string tag;
                in >> tag;
                float f[4];
                int cell[4];
                qk_NearestCellDistances(points, c.metric, x, y, f, cell);
                for (int k = 0; k < 4; ++k)
                {
                    double expected = 0;
                    in >> expected;
                    // The tolerance is absolute up to a distance of 1 and relative beyond it,
                    // because float precision shrinks with size: 0.0001 at a distance of 0.5, but
                    // 0.005 at 50.
                    ASSERT_NEAR(f[k], expected, 1e-4 * std::max(1.0, expected))
                        << c.seed << " " << x << "," << y;
                    ++checked;
                }
            }
        // 40 * 36 pixels with four distances each make 5760 comparisons.
        EXPECT_EQ(checked, W * H * 4);
    }
}

// The rendered cell pattern against the four nearest distances of every pixel: each value kind
// and metric, shaded through the ramp (the field filled column by column, painted row by row) or
// coloured by the owning point.
TEST_F(CellsTest, RenderedKindsAndMetricsFollowTheFourNearest)
{
    // The sides differ on purpose for the index arithmetic below: on a square image, swapping
    // width and height in an index would go unnoticed.
    const int W = 29, H = 23;
    int seed = 30;
    for (int metric = 0; metric <= 4; ++metric)
        for (int kind = 0; kind <= 4; ++kind)
            for (bool coloured : {false, true})
            {
                // Seeds run from 31 to 80, one for each combination. Uncoloured runs get the odd
                // seeds and coloured runs the even ones, so tiling is on exactly when the pattern
                // is coloured.
                ++seed;
                const bool tiling = seed % 2 == 0;
                vn_ProcImage* img = Define("Kinds", W, H);
                vn_ImageLayerItem* item = Add(img, 10);
                // Nine points with spacing 2. These values, the tiling switch and the ramp must
                // agree with the scatter call below, or the replayed points differ from the
                // rendered ones.
                SetInts(item, {{0, seed}, {3, 9}, {4, 2}, {5, kind}, {6, metric}});
                item->params.GetItem(2)->value.b = coloured;
                item->params.GetItem(7)->value.b = tiling;
                vn_ColorRamp* ramp = item->params.GetItem(1)->ramp;
                ASSERT_TRUE(RenderIt(img));
                const Pixels got = Read(img);
                // Rendering has used up draws from the generator, so it is reseeded before the
                // same points are scattered again.
                crt_srand(uint32_t(seed));
                std::vector<vn_CellPoint> points;
                qk_ScatterCellPoints(points, 9, 2, tiling, coloured, ramp, W, H);
                std::vector<float> field;
                std::vector<uint32_t> colours;
                for (int x = 0; x < W; ++x)
                    for (int y = 0; y < H; ++y)
                    {
                        float f[4];
                        int cell[4];
                        qk_NearestCellDistances(points, metric, x, y, f, cell);
                        // Kinds 0 to 3 pick the nearest to the fourth nearest distance, and the
                        // colour comes from the point at that same rank. Kind 4 is the gap between
                        // the two nearest distances and takes its colour from the nearest point.
                        field.push_back(kind <= 3 ? f[kind] : f[1] - f[0]);
                        colours.push_back(points[size_t(cell[kind <= 3 ? kind : 0])].colour);
                    }
                const float lo = *std::min_element(field.begin(), field.end());
                const float hi = *std::max_element(field.begin(), field.end());
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                    {
                        // Both vectors were filled column by column, so pixel (x, y) was stored at
                        // x * H + y, and colours are read back that way. The ramp value is read at
                        // y * W + x instead: pixel (0, 1) takes its colour from entry 1 but its
                        // distance from entry 29, which was computed for pixel (1, 6). Making the
                        // two indices alike would break the match with the renderer.
                        uint32_t want = colours[size_t(x) * H + size_t(y)];
                        if (!coloured)
                        {
                            const float v = field[size_t(y) * W + size_t(x)];
                            // The field is stretched over the whole ramp: with lo 2 and hi 10, a
                            // value of 4 looks up position 0.25. An even field would give 0 / 0,
                            // so it uses position 0. The mask drops the top byte, leaving a value
                            // comparable with Rgb.
                            want = ramp->Lookup(hi != lo ? (v - lo) / (hi - lo) : 0.0f) & 0xFFFFFF;
                        }
                        const uint8_t* p = got.At(x, y);
                        ASSERT_EQ(Rgb(p[0], p[1], p[2]), want)
                            << "metric " << metric << " kind " << kind << " coloured " << coloured << " at "
                            << x << "," << y;
                    }
            }
}

TEST_F(CellsTest, GridPointsAndCandidateRule)
{
    std::vector<vn_CellPoint> grid;
    // Four columns over 256 pixels give cells 64 wide with centres at 32, 96, 160 and 224; two
    // rows give centres at 64 and 192. Points are listed row by row, so point 5 is (96, 192).
    qk_GridCellPoints(grid, 4, 2, 256, 256);
    ASSERT_EQ(grid.size(), 8u);
    const int xs[4] = {32, 96, 160, 224}, ys[2] = {64, 192};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(grid[size_t(i)].x, xs[i % 4]);
        EXPECT_EQ(grid[size_t(i)].y, ys[i / 4]);
    }
    // Spacing 1: the first point is the eleventh candidate of ten points; spacing 0: the first.
    for (int spacing : {0, 1})
    {
        crt_srand(21);
        std::vector<vn_CellPoint> points;
        qk_ScatterCellPoints(points, 10, spacing, false, false, nullptr, 100, 80);
        crt_srand(21);
        int x = 0, y = 0;
        // Each candidate costs two draws, x before y. With spacing 1 the loop makes 22 draws and
        // keeps the last pair; with spacing 0 it keeps the first.
        for (int k = 0; k < (spacing ? 11 : 1); ++k)
            x = crt_rand() % 100, y = crt_rand() % 80;
        EXPECT_EQ(points[0].x, x) << spacing;
        EXPECT_EQ(points[0].y, y) << spacing;
    }
    // A spacing beyond the image still places every point.
    crt_srand(4);
    std::vector<vn_CellPoint> far;
    // No two points of a 30 by 30 image can be 1000 apart, so a placement that insisted on the
    // spacing would never finish.
    qk_ScatterCellPoints(far, 12, 1000, false, false, nullptr, 30, 30);
    EXPECT_EQ(far.size(), 12u);
}

TEST_F(CellsTest, TilingRepeatsEveryHalfImage)
{
    for (bool tiling : {true, false})
    {
        vn_ProcImage* img = Define(tiling ? "Tiled" : "Plain", 64, 64);
        vn_ImageLayerItem* item = Add(img, 10);
        SetInts(item, {{0, 17}, {3, 6}, {4, 0}});
        item->params.GetItem(7)->value.b = tiling;
        ASSERT_TRUE(RenderIt(img));
        int same = 0;
        // Each pixel of the left half is compared with the one 32 columns to its right, 2048 pairs
        // in all. With tiling every pair must match; without it a single differing pair is enough.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 32; ++x)
                same += At(img, x, y) == At(img, x + 32, y);
        if (tiling)
            EXPECT_EQ(same, 32 * 64);
        else
            EXPECT_LT(same, 32 * 64);
    }
}

TEST_F(CellsTest, KindsMetricsAndSmallImages)
{
    // Value kind 7 draws as kind 4 (F2 - F1); metric 9 as metric 0.
    auto render = [&](const char* name, int kind, int metric, int w, int h)
    {
        vn_ProcImage* img = Define(name, w, h);
        vn_ImageLayerItem* item = Add(img, 10);
        SetInts(item, {{0, 5}, {3, 7}, {4, 3}, {5, kind}, {6, metric}});
        EXPECT_TRUE(RenderIt(img));
        return Read(img);
    };
    EXPECT_EQ(Differences(render("K7", 7, 1, 48, 48), render("K4", 4, 1, 48, 48), 0, true), 0);
    EXPECT_EQ(Differences(render("M9", 0, 9, 48, 48), render("M0", 0, 0, 48, 48), 0, true), 0);
    // One pixel with tiling: the halves and quarters are 0, nothing divides by them.
    const Pixels one = render("One", 0, 0, 1, 1);
    // The size is a token check; what matters is that the render succeeded and returned.
    EXPECT_EQ(one.w, 1);
    // An even field (every value equal) paints the ramp's first entry.
    vn_ProcImage* flat = Define("Flat", 1, 1);
    vn_ImageLayerItem* item = Add(flat, 16);
    SetInts(item, {{1, 1}, {2, 1}});
    ASSERT_TRUE(RenderIt(flat));
    // With one pixel the lowest and highest field values are the same, so the expected ramp
    // position is 0. The ramp is parameter 0 of this operation, but parameter 1 of operation 10.
    EXPECT_EQ(At(flat, 0, 0), item->params.GetItem(0)->ramp->Lookup(0.0f) & 0xFFFFFF);
}

TEST_F(CellsTest, StonesMortarAndStainedGlass)
{
    vn_ProcImage* img = Define("Stones", 48, 48);
    vn_ImageLayerItem* item = Add(img, 18);
    // Nested image 2 colours the stones and nested image 3 the mortar. Solid colours let each
    // pixel be assigned to one of them by exact comparison.
    SolidNested(item, 2, Rgb(128, 0, 0));
    SolidNested(item, 3, Rgb(100, 110, 120));
    // At 100, parameter 4 leaves no stone at any of the 70 sampled pixels. The second render
    // lowers it to 10 and keeps the seed, which brings the stones back.
    SetInts(item, {{0, 3}, {4, 100}});
    ASSERT_TRUE(RenderIt(img));
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 48; x += 5)
            ASSERT_EQ(At(img, x, y), Rgb(100, 110, 120)) << x << "," << y;
    SetInts(item, {{4, 10}});
    ASSERT_TRUE(RenderIt(img));
    int stone = 0, mortar = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
        {
            const uint32_t c = At(img, x, y);
            stone += c == Rgb(128, 0, 0), mortar += c == Rgb(100, 110, 120);
        }
    EXPECT_GT(stone, mortar);
    EXPECT_GT(mortar, 0);
    // The two counts must cover all 2304 pixels, so a blended colour at a stone's edge would fail
    // here.
    EXPECT_EQ(stone + mortar, 48 * 48);
    // Stained glass: frame colour at the borders, cells of ramp colours plus the bump elsewhere.
    vn_ProcImage* glass = Define("Glass", 48, 48);
    vn_ImageLayerItem* g = Add(glass, 28);
    SolidNested(g, 3, Rgb(0, 0, 0));
    SolidNested(g, 4, Rgb(1, 2, 3));
    SetInts(g, {{0, 8}, {7, 100}});
    ASSERT_TRUE(RenderIt(glass));
    int frame = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            frame += At(glass, x, y) == Rgb(1, 2, 3);
    // The frame must appear without filling the image; its exact shape is not checked here.
    EXPECT_GT(frame, 0);
    EXPECT_LT(frame, 48 * 48);
}

using ShapesTest = OpsFixture;

// Every shape and cellular operation over a random background, with its defaults and again with
// its nested images solid, its switches flipped and a seed of its own, pinned to the bit.
TEST_F(ShapesTest, ShapesAndCellsKeepTheirOutput)
{
    const int ops[] = {
        VN_IMGOP_RECTANGLE_SHAPE,
        VN_IMGOP_ELLIPSE,
        VN_IMGOP_CIRCLE_SHAPE,
        VN_IMGOP_LINE_SHAPE,
        VN_IMGOP_ROUNDED_RECTANGLE,
        VN_IMGOP_TRIANGLE,
        VN_IMGOP_POLYGON_SHAPE,
        VN_IMGOP_REGULAR_POLYGON,
        VN_IMGOP_STARS,
        VN_IMGOP_ARC_SHAPE,
        VN_IMGOP_POLYLINE,
        VN_IMGOP_SPLINE_SHAPE,
        VN_IMGOP_RADIAL_LINE,
        VN_IMGOP_ALPHA_RECTANGLE,
        VN_IMGOP_ALPHA_CIRCLE,
        VN_IMGOP_ALPHA_POLYGON,
        VN_IMGOP_ALPHA_SPLINE_SHAPE,
        VN_IMGOP_ALPHA_POLYLINE,
        VN_IMGOP_ALPHA_SPLINE_LINE,
        VN_IMGOP_CELL_PATTERN,
        VN_IMGOP_GRID_CELLS,
        VN_IMGOP_STONES,
        VN_IMGOP_STAINED_GLASS,
        VN_IMGOP_CELL_OUTLINES,
    };
    // One digest runs over all 48 renders, so adding, removing or reordering an operation changes
    // the pinned value even if every picture stays the same.
    vn_test::Digest d;
    for (int op : ops)
        for (int variant = 0; variant < 2; ++variant)
        {
            SCOPED_TRACE(op * 10 + variant);
            vn_ProcImage* img = Noisy("Pinned", 48, 40, 7);
            vn_ImageLayerItem* item = Add(img, op);
            ASSERT_NE(item, nullptr);
            if (variant == 1)
                for (int i = 0; i < item->params.Count(); ++i)
                {
                    vn_Param* p = item->params.GetItem(i);
                    if (p->valueType == VN_PT_BOOL) p->value.b = !p->value.b;
                    // The red value depends on the parameter index, so two nested images that are
                    // swapped give a different picture.
                    if (p->valueType == VN_PT_PROCIMAGE && p->image)
                        SolidNested(item, i, Rgb(10 * i, 200, 77));
                    // The first parameter is replaced only if it is an integer, as its type
                    // depends on the operation.
                    if (i == 0 && p->valueType == VN_PT_INT) p->value.i = 12345;
                }
            ASSERT_TRUE(RenderIt(img));
            const Pixels px = Read(img);
            d.Add(px.rgba.data(), px.rgba.size());
        }
    // A mismatch says that some render changed, not which one; the new value is printed in
    // hexadecimal.
    EXPECT_EQ(d.Value(), 0xde0a9b9d6deff03cull) << std::hex << d.Value();
}

TEST_F(ShapesTest, RegularPolygonAndStarPointDown)
{
    struct Case
    {
        // With centre (50, 50) and an outer radius of 40, the lowest vertex is at y = 90 and row
        // 87 lies just inside it. Row 14 would lie inside a vertex pointing up to y = 10, so it
        // must stay empty. Odd vertex counts, 3 and 5, ensure that no vertex lies opposite the
        // lowest one.
        int op, below, above; // a pixel just inside the lowest vertex, one above the centre's mirror
    } cases[] = {{49, 87, 14}, {50, 87, 14}};
    for (const Case& c : cases)
    {
        vn_ProcImage* img = Define(c.op == 49 ? "Tri" : "Star", 100, 100);
        vn_ImageLayerItem* item = Add(img, c.op);
        SetPoint(item, 1, 50, 50);
        if (c.op == 49)
            SetInts(item, {{2, 40}, {3, 3}}), item->params.GetItem(4)->value.f = 0.0f;
        else
            SetInts(item, {{2, 10}, {3, 40}, {4, 5}}), item->params.GetItem(5)->value.f = 0.0f;
        // The star has one more parameter than the polygon, which moves its nested fill image and
        // the switches after it up by one.
        const int fill = c.op == 49 ? 7 : 8;
        SolidNested(item, fill, Rgb(200, 0, 0));
        item->params.GetItem(fill + 3)->value.b = 1; // fill
        item->params.GetItem(fill + 4)->value.b = 0; // outline
        ASSERT_TRUE(RenderIt(img));
        EXPECT_EQ(At(img, 50, c.below), Rgb(200, 0, 0)) << c.op;
        EXPECT_EQ(At(img, 50, c.above), 0u) << c.op;
    }
}

TEST_F(ShapesTest, PolylineOpenAndClosed)
{
    auto points = [](vn_ImageLayerItem* item)
    {
        vn_Param* p = item->params.GetItem(1);
        // The parameter holds a raw pointer, so the old list is freed before a new one takes its
        // place.
        delete p->points;
        p->points = new vn_IntPointList{{10, 10}, {50, 10}, {50, 50}};
    };
    vn_ProcImage* img = Define("Open", 64, 64);
    vn_ImageLayerItem* line = Add(img, 45);
    points(line);
    SolidNested(line, 2, Rgb(0, 250, 0));
    ASSERT_TRUE(RenderIt(img));
    // (30, 10) and (50, 30) are the midpoints of the two open segments. (30, 30) is the midpoint
    // of the line from (50, 50) back to (10, 10), so it is painted only when the shape is closed.
    EXPECT_EQ(At(img, 30, 10), Rgb(0, 250, 0));
    EXPECT_EQ(At(img, 50, 30), Rgb(0, 250, 0));
    EXPECT_EQ(At(img, 30, 30), 0u); // the closing diagonal is not drawn
    line->params.GetItem(4)->value.b = 1;
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 30, 30), Rgb(0, 250, 0));
    // Alpha Polyline always closes and leaves the colour channels alone.
    vn_ProcImage* alpha = Filled("AlphaLine", 64, 64, Rgb(9, 8, 7));
    vn_ImageLayerItem* a = Add(alpha, 140);
    points(a);
    ASSERT_TRUE(RenderIt(alpha));
    const Pixels p = Read(alpha);
    // Red, green and blue are packed with red in the lowest byte to match Rgb. The alpha byte is
    // left out, since that channel may change.
    for (int i = 0; i < 64 * 64; ++i)
        ASSERT_EQ(p.rgba[size_t(i) * 4] | p.rgba[size_t(i) * 4 + 1] << 8 | p.rgba[size_t(i) * 4 + 2] << 16,
                  int(Rgb(9, 8, 7)));
}

TEST_F(ShapesTest, PickedLineColourAndScatteredCircles)
{
    vn_ProcImage* img = Define("Picked", 40, 40);
    vn_ImageLayerItem* item = Add(img, 42);
    SetPoint(item, 1, 0, 20), SetPoint(item, 2, 39, 20);
    // The nested image is one solid red, so the line is red wherever its colour is picked from.
    SolidNested(item, 3, Rgb(255, 0, 0));
    item->params.GetItem(4)->value.b = 1;
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 20, 20), Rgb(255, 0, 0));
    // Fifty circles at random centres, wrapped by tiling; the same seed gives the same picture.
    vn_ProcImage* circles = Define("Circles", 64, 64);
    vn_ImageLayerItem* c = Add(circles, 39);
    SetPoint(c, 1, VN_RANDOM_INT, VN_RANDOM_INT);
    SetInts(c, {{0, 12}, {2, 4}, {12, 50}});
    ASSERT_TRUE(RenderIt(circles));
    const Pixels first = Read(circles);
    // Nothing is changed between the two renders, so this also shows that a render starts its
    // random draws afresh and does not build on the previous picture.
    ASSERT_TRUE(RenderIt(circles));
    EXPECT_EQ(Differences(first, Read(circles), 0, true), 0);
    int drawn = 0;
    for (int i = 0; i < 64 * 64; ++i)
        drawn += first.rgba[size_t(i) * 4 + 3] != 0 || first.rgba[size_t(i) * 4] != 0;
    EXPECT_GT(drawn, 100);
}

using DabsTest = OpsFixture;

TEST_F(DabsTest, RandomDabsFollowTheGeneratorAndTheRegion)
{
    vn_ProcImage* img = Define("Dabs", 50, 40);
    vn_ImageLayerItem* region = Add(img, 116);
    // The region is added before the dabs and covers columns 0 to 24 over the full height.
    SetPoint(region, 0, 0, 0), SetPoint(region, 1, 25, 40);
    vn_ImageLayerItem* item = Add(img, 60);
    SetInts(item, {{0, 33}, {1, 200}});
    vn_ColorRamp* ramp = item->params.GetItem(2)->ramp;
    ASSERT_TRUE(RenderIt(img));
    crt_srand(33);
    std::map<std::pair<int, int>, uint32_t> expected;
    for (int i = 0; i < 200; ++i)
    {
        // A dab takes two draws for its position and a third for its colour only if it lands
        // inside the region. Drawing a colour for a skipped dab would shift all later ones. If a
        // pixel is hit twice, the later colour replaces the earlier one.
        const int x = crt_rand() % 50, y = crt_rand() % 40;
        if (x >= 25) continue; // outside the region: no colour drawn
        // The factor is 1 / 32767, so the generator's range of 0 to 32767 maps to ramp positions 0
        // to 1; 16384 gives about 0.5.
        expected[{x, y}] = ramp->Lookup(float(crt_rand()) * 3.0518509e-05f) & 0xFFFFFF;
    }
    ASSERT_LT(expected.size(), 200u);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
        {
            // find is used because indexing the map would insert an entry for each pixel that was
            // never hit.
            auto it = expected.find({x, y});
            EXPECT_EQ(At(img, x, y), it == expected.end() ? 0u : it->second) << x << "," << y;
        }
}

TEST_F(DabsTest, PenDabsPileUpAndAlphaDabsKeepColours)
{
    vn_ProcImage* img = Define("Pile", 30, 30);
    vn_ImageLayerItem* item = Add(img, 59);
    SetPoint(item, 1, 10, 12);
    item->params.GetItem(2)->value.color = Rgb(1, 2, 3);
    // All one hundred dabs land on the same fixed position, so exactly one pixel may be coloured.
    SetInts(item, {{6, 100}});
    ASSERT_TRUE(RenderIt(img));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            EXPECT_EQ(At(img, x, y), x == 10 && y == 12 ? Rgb(1, 2, 3) : 0u);
    // A random position on a one-pixel image: rand() mod (W - 1) would divide by zero.
    vn_ProcImage* one = Define("OnePixel", 1, 1);
    vn_ImageLayerItem* dab = Add(one, 59);
    SetPoint(dab, 1, VN_RANDOM_INT, VN_RANDOM_INT);
    dab->params.GetItem(2)->value.color = Rgb(7, 7, 7);
    ASSERT_TRUE(RenderIt(one));
    // (0, 0) is the one position this image has, so the random dab has to land there.
    EXPECT_EQ(At(one, 0, 0), Rgb(7, 7, 7));
    // Alpha Dabs with random opacity and opacity 1 (rand() mod 1) keep r, g, b.
    vn_ProcImage* alpha = Filled("AlphaDabs", 30, 30, Rgb(40, 50, 60));
    vn_ImageLayerItem* a = Add(alpha, 128);
    a->params.GetItem(3)->value.b = 1;
    SetInts(a, {{5, 1}});
    ASSERT_TRUE(RenderIt(alpha));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(At(alpha, x, y), Rgb(40, 50, 60));
}
} // namespace
