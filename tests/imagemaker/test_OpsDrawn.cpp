// Operations each drawn once with known geometry, and what they put on the image: the colour of
// pixels that must be inside and outside a shape or region, or a property of the whole picture
// (a thin arc on its circle, a line along its direction, a scaled copy, alpha from brightness).
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "foundation/ColorRamp.h"
#include "foundation/Noise.h"
#include "foundation/ParamList.h"
#include "win32/CRuntime.h"
#include "imagemaker/OpNumbers.h"
#include "tests/imagemaker/OpsFixture.h"

namespace
{
using DrawnTest = OpsFixture;

// One pixel of the image and the exact colour expected there. The loop at the end compares the
// three colour channels and leaves alpha out, so a probe says nothing about transparency. Colour 0
// is the bare background, since the images here start out black.
struct Probe
{
    int x, y;
    uint32_t colour;
};

// Red sits in the lowest byte, then green, then blue: 0xC8 is 200 in c[0], 0xB4 is 180 in c[1],
// and 0xFF0000 is 255 in c[2]. As each colour uses a single channel, a check can recognise
// smoothed or darkened red just by green and blue being 0.
constexpr uint32_t kRed = 0x0000C8;   // r 200
constexpr uint32_t kGreen = 0x00B400; // g 180
constexpr uint32_t kBlue = 0xFF0000;

} // namespace

// Table-driven: the lambdas first set up parameters, nested images and comparisons, then the case
// table pairs each operation with a builder and its expected result, and the loop at the end
// renders and checks one case after another. Parameters are addressed by index, so every index
// below has to agree with the order in which its operation registers its parameters.
TEST_F(DrawnTest, EachOperationDrawsItsShapeOrEffect)
{
    // Alpha is ignored and so is drawn black: a pixel that an operation painted with colour 0
    // counts as unlit. Shapes under test are therefore drawn in a colour other than black.
    auto lit = [](const Pixels& p, int x, int y)
    {
        const uint8_t* c = p.At(x, y);
        return (c[0] | c[1] | c[2]) != 0;
    };
    // Gives several nested image parameters of one item the same colour. A shape may take its
    // interior and its outline from different nested images, and with both alike a probe need not
    // care which of the two covered the pixel.
    auto solid = [this](vn_ImageLayerItem* item, std::initializer_list<int> nested, uint32_t colour)
    {
        for (int i : nested)
            SolidNested(item, i, colour);
    };
    // Replaces the whole point list of parameter i. The old list is deleted before the pointer is
    // overwritten, as nothing would reach it afterwards, and the parameter is left holding the new
    // one. Deleting a null pointer does nothing, so a parameter without a list works too.
    auto points = [](vn_ImageLayerItem* item, int i, std::initializer_list<std::pair<int, int>> list)
    {
        vn_Param* p = item->params.GetItem(i);
        delete p->points;
        p->points = new vn_IntPointList;
        for (auto [x, y] : list)
            p->points->push_back({x, y});
    };
    // The pixels lit by the item, as distances from (32, 32).
    auto litDistances = [lit](const Pixels& p)
    {
        // The pairs are signed offsets, not lengths: a lit pixel at (20, 30) gives (-12, -2).
        // Callers take the hypot themselves, look at the signs, or use just the size of the list
        // as a pixel count.
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                if (lit(p, x, y)) out.push_back({x - 32, y - 32});
        return out;
    };
    // One item of the operation with points, integers and nested solid colours set.
    struct Point
    {
        // i is the index of the parameter that receives the point, not a position in a list.
        int i, x, y;
    };
    // Returns a builder for the case table rather than adding the item at once, because the image
    // to add it to does not exist until the loop defines it.
    auto item = [this](int op, std::vector<Point> at, std::vector<std::pair<int, int>> ints,
                       std::vector<int> nested, uint32_t colour)
    {
        // Captures by value, since op, the vectors and the colour are parameters of the outer
        // lambda and are gone by the time the loop calls this builder.
        return [=, this](vn_ProcImage* img)
        {
            vn_ImageLayerItem* it = Add(img, op);
            for (const Point& p : at)
                SetPoint(it, p.i, p.x, p.y);
            for (auto [i, v] : ints)
                it->params.GetItem(i)->value.i = v;
            for (int i : nested)
                SolidNested(it, i, colour);
        };
    };
    // Empties the nested image parameter i and gives it one black fill.
    auto black = [this](vn_ImageLayerItem* it, int i)
    {
        // A parameter without a nested image returns null here, and the callers assert on it
        // before they go on to index the items.
        vn_ProcImage* nested = it->params.GetItem(i)->image;
        if (!nested) return nested;
        // Drops whatever items the nested image came with, so the fill is surely items[0] and the
        // items that callers append start at items[1].
        nested->items.clear();
        nested->format = 21;
        nested->AppendItem(registry->FindOperation(VN_IMGOP_SOLID_FILL), library.get());
        nested->items[0]->params.GetItem(0)->value.color = 0;
        return nested;
    };
    // A nested image of one white pixel at its top-left corner.
    auto dot = [this, black](vn_ImageLayerItem* it, int i)
    {
        // A failed ASSERT leaves only this lambda, not the test: the builder that called it
        // carries on with its next line.
        vn_ProcImage* nested = black(it, i);
        ASSERT_NE(nested, nullptr);
        nested->AppendItem(registry->FindOperation(VN_IMGOP_PEN_DABS), library.get());
        // Index 1 is right because black() left exactly one item, the fill, in front. The fill has
        // to come first, or it would paint over the white pixel.
        SetPoint(nested->items[1].get(), 1, 0, 0);
        nested->items[1]->params.GetItem(2)->value.color = Rgb(255, 255, 255);
    };
    // Works for both text operations because they share these indexes: the anchor at 0, the words
    // at 5 and the tile flag at 6. Parameter 1 differs, a plain colour in one and a nested image
    // in the other, so the caller sets it.
    auto text = [](vn_ImageLayerItem* it, const char* words)
    {
        qk_SetString(&it->params.GetItem(5)->text, words);
        SetPoint(it, 0, 4, 4);
        it->params.GetItem(6)->value.b = 0; // no tile
    };
    // Calls each(x, y, rgba) for every pixel with colour; returns how many there were.
    auto eachLit = [](const Pixels& p, const std::function<void(int, int, const uint8_t*)>& each)
    {
        // Callers compare the returned count with a minimum. Without that a blank image would
        // pass, since the callback with its expectations would not run at all.
        int lit = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                if (const uint8_t* c = p.At(x, y); c[0] | c[1] | c[2])
                {
                    ++lit;
                    each(x, y, c);
                }
        return lit;
    };
    // Widened to int so that the value can be subtracted and compared as a number, and a failed
    // check prints a number instead of a character.
    auto alphaAt = [](const Pixels& p, int x, int y) { return int(p.At(x, y)[3]); };
    // Compares every step-th pixel with expected(n) of the noise of the seed and octaves at scale
    // 0.1 (nothing: not compared); counts the compared pixels that differ from kept and that match it.
    auto noiseField = [](const Pixels& p, int seed, float octaves, int step, uint32_t kept,
                         const std::function<std::optional<uint32_t>(float)>& expected)
    {
        // Builds the expected field from the same noise class that the operation is tested
        // against. Seed and octaves must equal those in the item's parameters, or the two fields
        // have nothing in common.
        CNoise noise(seed, 0);
        noise.SetOctaves(octaves);
        std::pair<int, int> counts;
        for (int y = 0; y < p.h; y += step)
            for (int x = 0; x < p.w; x += step)
            {
                // The colours are compared for equality further down, so the float arithmetic here
                // matters: a tiny difference in n can move a truncated channel by one step, for
                // example int(200 * n) from 50 to 49 around n = 0.25.
                const float n = float(noise.Noise2D(float(x) * 0.1f, float(y) * 0.1f));
                const std::optional<uint32_t> want = expected(n);
                // A skipped pixel enters neither count, so the counts tell how many pixels were
                // really compared.
                if (!want) continue;
                (*want == kept ? counts.second : counts.first)++;
                const uint8_t* c = p.At(x, y);
                EXPECT_EQ(Rgb(c[0], c[1], c[2]), *want) << x << "," << y << " n " << n;
            }
        // first is the number of pixels expected to differ from kept, second the number expected
        // to equal it. Both are taken from the expected colours, so they describe the noise field
        // and not what was drawn.
        return counts;
    };
    // A nested image black on its left half and white on its right (a step in height).
    auto halves = [this, black](vn_ImageLayerItem* it, int i)
    {
        vn_ProcImage* nested = black(it, i);
        ASSERT_NE(nested, nullptr);
        // The items work in sequence: black fill over everything, then a region from (32, 0) to
        // (64, 64), then a white fill that the region holds to the right half. With the region
        // after the second fill the whole image would be white.
        nested->AppendItem(registry->FindOperation(VN_IMGOP_RECTANGLE_REGION), library.get());
        SetPoint(nested->items[1].get(), 0, 32, 0), SetPoint(nested->items[1].get(), 1, 64, 64);
        nested->AppendItem(registry->FindOperation(VN_IMGOP_SOLID_FILL), library.get());
        nested->items[2]->params.GetItem(0)->value.color = Rgb(255, 255, 255);
    };
    // The mean absolute difference of a channel between pixels dx apart along the rows.
    auto meanStep = [](const Pixels& p, int channel, int dx)
    {
        // Each row gives p.w - dx pairs, so at width 64 and dx 23 there are 41 a row and 2624 in
        // all. dx must be smaller than the width, otherwise n stays 0 and the division has no
        // meaning.
        double sum = 0;
        int n = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x + dx < p.w; ++x, ++n)
                sum += std::abs(int(p.At(x, y)[channel]) - int(p.At(x + dx, y)[channel]));
        return sum / n;
    };
    // A noise field that varies smoothly: values spread over a range, neighbours alike.
    auto smoothlyVaried = [meanStep](const Pixels& p, int channel, int spread)
    {
        // The extremes start at the opposite ends of the channel's range, so the first pixel sets
        // both.
        int lo = 255, hi = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                lo = std::min(lo, int(p.At(x, y)[channel])), hi = std::max(hi, int(p.At(x, y)[channel]));
        EXPECT_GE(hi - lo, spread) << "channel " << channel;
        // Pixel-by-pixel random values would differ about as much at distance 1 as at distance 23,
        // a ratio near 1. Requiring less than 0.4 demands that neighbours resemble each other more
        // than distant pixels do.
        EXPECT_LT(meanStep(p, channel, 1), 0.4 * meanStep(p, channel, 23)) << "channel " << channel;
    };
    // Every pixel keeps the colour (9, 8, 7), and its alpha is what inside(x, y) says: 255 for 1, 0
    // for 0, either for -1 and within margin of a change.
    auto alphaShape = [](const Pixels& p, const std::function<int(int, int)>& inside, int margin)
    {
        // Counts of the pixels that were really compared. Pixels near an edge are skipped, so
        // these show that enough of both kinds remained.
        int in = 0, out = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
            {
                const uint8_t* c = p.At(x, y);
                EXPECT_EQ(Rgb(c[0], c[1], c[2]), Rgb(9, 8, 7)) << x << "," << y;
                const int want = inside(x, y);
                // A pixel is judged only if inside() gives the same answer for every pixel within
                // margin of it. With margin 1, a pixel on the shape's edge has a neighbour with
                // the other answer and is skipped, which leaves room for how an operation rounds
                // its outline. The colour above is checked in any case.
                bool sure = want >= 0;
                // With a margin above 0 this asks inside() about positions beyond the image, such
                // as x = -1 or x = p.w. A formula can answer that, but a function that reads
                // pixels must be used with margin 0.
                for (int dy = -margin; dy <= margin && sure; ++dy)
                    for (int dx = -margin; dx <= margin && sure; ++dx)
                        sure = inside(x + dx, y + dy) == want;
                if (!sure) continue;
                EXPECT_EQ(int(c[3]), want ? 255 : 0) << x << "," << y;
                (want ? in : out)++;
            }
        // Guards against a check that passes because nearly every pixel was skipped, or because
        // the shape covers everything or nothing.
        EXPECT_GT(in, 20);
        EXPECT_GT(out, 20);
    };
    // The base of the alpha rows: colour (9, 8, 7), alpha 0.
    auto clearAlpha = [this](vn_ProcImage* img)
    {
        // Both items go in before the operation under test, so the alpha of 255 found inside the
        // shape must come from that operation.
        Add(img, VN_IMGOP_SOLID_FILL)->params.GetItem(0)->value.color = Rgb(9, 8, 7);
        Add(img, VN_IMGOP_SET_ALPHA)->params.GetItem(0)->value.i = 0;
    };
    // Relief lighting of a black-to-white step at x = 32 (wrapping at the edges) under a light
    // from -x at 10 degrees, depth 3: Lx = -252, Lz = 44, h = 510. Flat: F = Lz; the step's two
    // columns: F = trunc((44 x 510 + 765 x 252) / root(510^2 + 765^2)) = 234; the wrap's two: D < 0,
    // F = 0. The colour image (10, 20, 30) plus F, each channel at most 255.
    auto relief = [](const Pixels& p)
    {
        // Two columns for each kind of slope: 16 and 48 are flat, 31 and 32 face the light, 0 and
        // 63 are the step back at the wrapping edge. Flat gives (54, 64, 74), lit gives (244, 254,
        // 255) as 30 + 234 is cut at 255, and shaded leaves the plain (10, 20, 30).
        const struct
        {
            int x, f;
        } columns[] = {{16, 44}, {48, 44}, {31, 234}, {32, 234}, {0, 0}, {63, 0}};
        // The height changes along x alone, so the top, an inner and the bottom row must all give
        // the same values. The tolerance of 2 absorbs rounding in the lighting.
        for (const auto& col : columns)
            for (int y : {0, 20, 63})
            {
                const uint8_t* c = p.At(col.x, y);
                EXPECT_NEAR(c[0], std::min(10 + col.f, 255), 2) << col.x << "," << y;
                EXPECT_NEAR(c[1], std::min(20 + col.f, 255), 2) << col.x << "," << y;
                EXPECT_NEAR(c[2], std::min(30 + col.f, 255), 2) << col.x << "," << y;
            }
    };
    // The colour shape through the points of the alpha line and spline rows, in red on black:
    // the footprint the alpha operation must give (a spline filled or outlined, a closed polyline).
    const std::initializer_list<std::pair<int, int>> kSplineSquare = {{12, 12}, {52, 12}, {52, 52}, {12, 52}};
    auto colourPeer = [&](int alphaOp)
    {
        // Builds its own image under another name than the one being tested, with the same 64 x 64
        // size so that the two can be compared pixel by pixel.
        vn_ProcImage* img = Define("ColourPeer", 64, 64);
        // The polyline and the spline have different parameter lists: the polyline has one nested
        // image and its closed and tile flags at 4 and 5, the spline two nested images and its
        // flags at 5 to 8.
        if (alphaOp == VN_IMGOP_ALPHA_POLYLINE)
        {
            vn_ImageLayerItem* it = Add(img, VN_IMGOP_POLYLINE);
            points(it, 1, kSplineSquare);
            solid(it, {2}, kRed);
            it->params.GetItem(4)->value.b = 1; // closed
            it->params.GetItem(5)->value.b = 0; // no tile
        }
        else
        {
            // Exactly one of fill and outline is on. With both on, the peer of the outline
            // operation would also be lit in the middle, where that operation has to leave alpha
            // 0.
            const bool filled = alphaOp == VN_IMGOP_ALPHA_SPLINE_SHAPE;
            vn_ImageLayerItem* it = Add(img, VN_IMGOP_SPLINE_SHAPE);
            points(it, 1, kSplineSquare);
            solid(it, {2, 3}, kRed);
            it->params.GetItem(5)->value.b = 1; // closed
            it->params.GetItem(6)->value.b = filled;
            it->params.GetItem(7)->value.b = !filled;
            it->params.GetItem(8)->value.b = 0; // no tile
        }
        // An EXPECT and not an ASSERT, because ASSERT returns without a value and this lambda has
        // to return the pixels.
        EXPECT_TRUE(RenderIt(img));
        return Read(img);
    };
    // A relief operation over the colour (10, 20, 30) with the step as its height, lit from -x at
    // an elevation value of 30, depth 3.
    auto lightStep = [&](int op)
    {
        // The numbers set here are the ones relief() was worked out for. Changing the angle, the
        // elevation, the depth or the base colour means recomputing its table of columns too.
        return [=, this](vn_ProcImage* img)
        {
            vn_ImageLayerItem* it = Add(img, op);
            SolidNested(it, 0, Rgb(10, 20, 30));
            halves(it, 1);
            it->params.GetItem(2)->value.f = 180.0f;
            SetInts(it, {{3, 30}, {4, 3}, {5, 100}});
        };
    };
    // An alpha line or spline row: the points, then tile off and opacity 100 from the tail's first index.
    auto alphaSpline = [&](int op, int tail)
    {
        return [=, this](vn_ProcImage* img)
        {
            clearAlpha(img);
            vn_ImageLayerItem* it = Add(img, op);
            points(it, 1, kSplineSquare);
            it->params.GetItem(tail)->value.b = 0;
            it->params.GetItem(tail + 1)->value.i = 100;
        };
    };
    // Takes the colour operation as the reference for the alpha one, so the test needs no formula
    // for the curve itself. The peer is drawn when the check runs, after the tested image has been
    // rendered and read.
    auto footprint = [&](int alphaOp)
    {
        return [=](const Pixels& p)
        {
            const Pixels peer = colourPeer(alphaOp);
            // The peer answers 0 or 1 for each pixel and the margin is 0, so every pixel is
            // compared, edges included. Margin 0 is also needed because lit() reads the peer's
            // pixels and must not be asked about positions outside it.
            alphaShape(
                p, [&](int x, int y) { return int(lit(peer, x, y)); }, 0);
            // Comparing with the peer alone would miss a mistake that both drawings share. The
            // middle of the square settles it: covered by the filled shape, untouched by an
            // outline.
            EXPECT_EQ(int(p.At(32, 32)[3]), alphaOp == VN_IMGOP_ALPHA_SPLINE_SHAPE ? 255 : 0);
        };
    };
    // Carries the ramp from the build step of the brush case to its check. It points into that
    // case's item, so it is meant for use while that image is current, and the check must come
    // after the build.
    vn_ColorRamp* brushRamp = nullptr;
    // One row of the table. op is what the image must contain, what appears in failure messages,
    // and build may add other items around the operation. probes and check complement each other:
    // a row can leave probes empty or pass nullptr for check.
    struct Case
    {
        int op;
        const char* what;
        std::function<void(vn_ProcImage*)> build; // adds the items, the operation among them
        std::vector<Probe> probes;
        std::function<void(const Pixels&)> check;
    };
    // Many builders and checks here capture the helpers by reference, so they may run only while
    // this test function is active. The loop below does that.
    const Case cases[] = {
        {VN_IMGOP_RECTANGLE_SHAPE,
         "a filled rectangle between its corners",
         item(VN_IMGOP_RECTANGLE_SHAPE, {{1, 10, 10}, {2, 40, 30}}, {}, {3, 5}, kRed),
         {{25, 20, kRed}, {5, 5, 0}, {50, 50, 0}, {45, 20, 0}, {25, 35, 0}},
         nullptr},
        {VN_IMGOP_ELLIPSE,
         "a filled ellipse in the corners' rectangle, not its corners",
         item(VN_IMGOP_ELLIPSE, {{1, 10, 10}, {2, 54, 40}}, {}, {3, 5}, kRed),
         {{32, 25, kRed}, {14, 25, kRed}, {12, 12, 0}, {52, 38, 0}, {32, 50, 0}},
         nullptr},
        {VN_IMGOP_ROUNDED_RECTANGLE,
         "a rectangle with its corners cut round",
         item(VN_IMGOP_ROUNDED_RECTANGLE, {{1, 10, 10}, {2, 54, 54}}, {{3, 30}, {4, 30}}, {5, 7}, kRed),
         {{32, 32, kRed}, {32, 12, kRed}, {12, 32, kRed}, {12, 12, 0}, {52, 52, 0}, {5, 32, 0}},
         nullptr},
        {VN_IMGOP_TRIANGLE,
         "a triangle through its three corners",
         item(VN_IMGOP_TRIANGLE, {{1, 10, 54}, {2, 54, 54}, {3, 32, 10}}, {}, {4, 6}, kRed),
         {{32, 45, kRed}, {32, 20, kRed}, {14, 14, 0}, {50, 14, 0}, {32, 60, 0}},
         nullptr},
        {VN_IMGOP_POLYGON_SHAPE,
         "a concave polygon filled inside its notch's edges",
         [&](vn_ProcImage* img)
         {
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_POLYGON_SHAPE);
             // An L shape: the square from (10, 10) to (54, 54) without its lower right part
             // beyond (30, 30). The probe at (44, 44) is inside the bounding rectangle but in the
             // notch, so filling the rectangle would fail.
             points(it, 1, {{10, 10}, {54, 10}, {54, 30}, {30, 30}, {30, 54}, {10, 54}});
             solid(it, {2, 3}, kRed);
         },
         {{20, 40, kRed}, {45, 20, kRed}, {20, 20, kRed}, {44, 44, 0}, {5, 5, 0}},
         nullptr},
        {VN_IMGOP_SPLINE_SHAPE,
         "a closed spline through four points, filled",
         [&](vn_ProcImage* img)
         {
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_SPLINE_SHAPE);
             // The curve through the four points need not follow the straight sides of the square,
             // so the probes stay well inside it or close to the image's border and leave the
             // outline itself alone.
             points(it, 1, {{12, 12}, {52, 12}, {52, 52}, {12, 52}});
             solid(it, {2, 3}, kRed);
             it->params.GetItem(5)->value.b = 1; // closed
             it->params.GetItem(6)->value.b = 1; // fill
         },
         {{32, 32, kRed}, {20, 44, kRed}, {1, 1, 0}, {62, 62, 0}, {1, 32, 0}},
         nullptr},
        {VN_IMGOP_ARC_SHAPE,
         "half a circle of radius 20: every lit pixel on the circle, one side bare",
         [&](vn_ProcImage* img)
         {
             // The centre is the point that litDistances() measures from, so the offsets in the
             // check can be read directly as positions relative to the arc's centre.
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_ARC_SHAPE);
             SetPoint(it, 1, 32, 32);
             SetInts(it, {{2, 20}});
             it->params.GetItem(3)->value.f = 0.0f;
             it->params.GetItem(4)->value.f = 180.0f;
             solid(it, {5}, kGreen);
         },
         {},
         [&](const Pixels& p)
         {
             const auto drawn = litDistances(p);
             // Half of a circle of radius 20 is about 63 pixels long, so 30 leaves room for how
             // the arc is stepped and still rules out a stub.
             EXPECT_GT(drawn.size(), 30u);
             int side[4] = {}; // x < -2, x > 2, y < -2, y > 2
             for (auto [dx, dy] : drawn)
             {
                 // One and a half pixels of tolerance on either side of the radius. A filled half
                 // disc would fail here, since its inner pixels are much nearer the centre than
                 // 18.5.
                 const double r = std::hypot(dx, dy);
                 EXPECT_TRUE(r > 18.5 && r < 21.5) << dx << "," << dy;
                 // Pixels within 2 of an axis count for neither of its sides, as the ends of the
                 // arc lie there and may spill over by a pixel. An arc over the lower half gives
                 // side[2] == 0 and side[3] > 20, which is enough to pass. Any of the four
                 // orientations is accepted.
                 side[0] += dx<-2, side[1] += dx> 2, side[2] += dy<-2, side[3] += dy> 2;
             }
             // A half circle leaves one side of a line through the centre unlit, the other full.
             const bool split = (side[0] == 0 && side[1] > 20) || (side[1] == 0 && side[0] > 20) ||
                                (side[2] == 0 && side[3] > 20) || (side[3] == 0 && side[2] > 20);
             EXPECT_TRUE(split) << side[0] << " " << side[1] << " " << side[2] << " " << side[3];
         }},
        {VN_IMGOP_RADIAL_LINE,
         "a line of length 20 from the centre along one axis (angle 90)",
         [&](vn_ProcImage* img)
         {
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_RADIAL_LINE);
             // The line starts at the centre of litDistances(), so the length of an offset is the
             // distance travelled along the line.
             SetPoint(it, 1, 32, 32);
             SetInts(it, {{2, 20}});
             it->params.GetItem(5)->value.f = 90.0f;
             solid(it, {8}, kGreen);
         },
         {{32, 32, kGreen}},
         [&](const Pixels& p)
         {
             const auto drawn = litDistances(p);
             // A line one pixel wide and 20 long lights about 20 pixels. The lower bound catches a
             // line that is cut short, the upper one a line that is too thick.
             EXPECT_GE(drawn.size(), 18u);
             EXPECT_LE(drawn.size(), 24u);
             // Both start true and are cleared by the first pixel more than 1 off the axis in
             // question. Which axis the angle of 90 means is left open; a slanted line clears
             // both. An empty list would leave both true, but the count above has already failed
             // then.
             bool alongX = true, alongY = true;
             for (auto [dx, dy] : drawn)
             {
                 EXPECT_LE(std::hypot(dx, dy), 21.5) << dx << "," << dy;
                 alongX &= std::abs(dy) <= 1;
                 alongY &= std::abs(dx) <= 1;
             }
             EXPECT_TRUE(alongX || alongY);
         }},
        {VN_IMGOP_ELLIPSE_REGION,
         "a fill after an ellipse region reaches only the ellipse",
         [&](vn_ProcImage* img)
         {
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_ELLIPSE_REGION);
             // The corners are parameters 0 and 1 here, one lower than in the ellipse shape. The
             // rectangle and the probes are the same as in that row, so the region must cover what
             // the shape fills.
             SetPoint(it, 0, 10, 10), SetPoint(it, 1, 54, 40);
             // Has to follow the region, which affects the items after it. A fill placed before it
             // would colour the whole image and fail the probes outside the ellipse.
             Add(img, VN_IMGOP_SOLID_FILL)->params.GetItem(0)->value.color = kRed;
         },
         {{32, 25, kRed}, {14, 25, kRed}, {12, 12, 0}, {52, 38, 0}, {32, 50, 0}},
         nullptr},
        {VN_IMGOP_ROUNDED_RECTANGLE_REGION,
         "a fill after a rounded rectangle region misses the corners",
         [&](vn_ProcImage* img)
         {
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_ROUNDED_RECTANGLE_REGION);
             SetPoint(it, 0, 10, 10), SetPoint(it, 1, 54, 54);
             // The same rectangle, rounding of 30 and probes as in the rounded rectangle shape,
             // with each index one or two lower.
             SetInts(it, {{2, 30}, {3, 30}});
             Add(img, VN_IMGOP_SOLID_FILL)->params.GetItem(0)->value.color = kRed;
         },
         {{32, 32, kRed}, {32, 12, kRed}, {12, 32, kRed}, {12, 12, 0}, {52, 52, 0}, {5, 32, 0}},
         nullptr},
        {VN_IMGOP_SCALED_COPIES,
         "the image copied at half size into its top-left quarter",
         [&](vn_ProcImage* img)
         {
             // Left half red, right half black, then a half-size copy at (0, 0).
             vn_ImageLayerItem* region = Add(img, VN_IMGOP_RECTANGLE_REGION);
             SetPoint(region, 0, 0, 0), SetPoint(region, 1, 32, 64);
             Add(img, VN_IMGOP_SOLID_FILL)->params.GetItem(0)->value.color = kRed;
             Add(img, VN_IMGOP_CLEAR_REGION);
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_SCALED_COPIES);
             SetPoint(it, 1, 0, 0);
             // The black half is copied as well as the red one: (24, 8) was red before the copy
             // and the probe expects 0 there. (24, 40) has the same x but lies below the quarter,
             // so it must still be red.
             SetInts(it, {{2, 50}, {3, 50}, {4, 0}, {5, 100}, {6, 1}});
         },
         // In the quarter the red ends at x = 16; below it the image is as before.
         {{8, 8, kRed}, {24, 8, 0}, {24, 40, kRed}, {8, 40, kRed}, {40, 8, 0}, {40, 40, 0}},
         nullptr},
        {VN_IMGOP_CHILD_ITEMS,
         "the child image composited, its background pixels left out",
         [&](vn_ProcImage* img)
         {
             // A blue ground under the child tells a left-out pixel from one composited as black:
             // the right half must show blue.
             Add(img, VN_IMGOP_SOLID_FILL)->params.GetItem(0)->value.color = kBlue;
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_CHILD_ITEMS);
             vn_ProcImage* child = it->params.GetItem(0)->image;
             // If this fails, just the builder ends. The loop then still renders the image with
             // the items added so far.
             ASSERT_NE(child, nullptr);
             child->items.clear();
             child->format = 21;
             // The region comes before the green fill, so the child's right half is never painted.
             // Those are the pixels that must let the blue through.
             child->AppendItem(registry->FindOperation(VN_IMGOP_RECTANGLE_REGION), library.get());
             SetPoint(child->items[0].get(), 0, 0, 0), SetPoint(child->items[0].get(), 1, 32, 64);
             child->AppendItem(registry->FindOperation(VN_IMGOP_SOLID_FILL), library.get());
             child->items[1]->params.GetItem(0)->value.color = kGreen;
         },
         {{10, 10, kGreen}, {10, 60, kGreen}, {50, 10, kBlue}, {50, 60, kBlue}},
         nullptr},
        {VN_IMGOP_INSERT_SPRITE,
         "one copy of the sprite's content at the position",
         [&](vn_ProcImage* img)
         {
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_INSERT_SPRITE);
             it->params.GetItem(0)->value.i = 3;
             // With a sprite of a single white pixel in its corner, the position shows exactly: it
             // must land on (20, 30) and its neighbour stay black. The count of 1 in the check
             // then excludes further copies anywhere else.
             dot(it, 1);
             SetPoint(it, 2, 20, 30);
             SetInts(it, {{3, 0}, {4, 100}, {5, 1}});
         },
         {{20, 30, 0xFFFFFF}, {21, 30, 0}, {0, 0, 0}},
         [&](const Pixels& p) { EXPECT_EQ(litDistances(p).size(), 1u); }},
        {VN_IMGOP_PLAIN_TEXT,
         "white text right of and below its anchor, grey at its smoothed edges",
         [&](vn_ProcImage* img)
         {
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_PLAIN_TEXT);
             text(it, "WWW");
             it->params.GetItem(1)->value.color = Rgb(255, 255, 255);
         },
         {},
         [&](const Pixels& p)
         {
             const int lit = eachLit(p,
                                     [](int x, int y, const uint8_t* c)
                                     {
                                         // White text smoothed against black gives equal channels
                                         // at any strength, so a tint would show here. The limit
                                         // of 3 allows the smoothing one pixel beyond the anchor
                                         // at 4.
                                         EXPECT_TRUE(c[0] == c[1] && c[1] == c[2]) << x << "," << y;
                                         EXPECT_GE(x, 3);
                                         EXPECT_GE(y, 3);
                                     });
             EXPECT_GT(lit, 40);
         }},
        {VN_IMGOP_IMAGE_TEXT,
         "text in the colours of its nested image",
         [&](vn_ProcImage* img)
         {
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_IMAGE_TEXT);
             text(it, "WWW");
             SolidNested(it, 1, kRed);
         },
         {},
         [&](const Pixels& p)
         {
             // The smoothed edges are a weaker red over black, so green and blue must be 0 there
             // too. Red itself may have any strength.
             const int lit = eachLit(p, [](int x, int y, const uint8_t* c)
                                     { EXPECT_TRUE(c[1] == 0 && c[2] == 0) << x << "," << y; });
             EXPECT_GT(lit, 40);
         }},
        {VN_IMGOP_INSERT_IMAGE_ALPHA,
         "alpha from the brightness of the image with the white one inserted",
         [&](vn_ProcImage* img)
         {
             vn_ProcImage* white = Filled("White16", 16, 16, Rgb(255, 255, 255));
             // The image is inserted by name and its pixels are needed as the source, so it is
             // rendered before the item that refers to it.
             ASSERT_TRUE(RenderIt(white));
             Add(img, VN_IMGOP_SOLID_FILL)->params.GetItem(0)->value.color = Rgb(51, 51, 51);
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_INSERT_IMAGE_ALPHA);
             it->params.GetItem(0)->SetFromText("White16", 1.0f);
             // Covers just the corner up to (16, 16), so (8, 8) lies in the white part and (40,
             // 40) outside it. The probes expect the grey at both, which means the white must
             // reach alpha and not the colours.
             SetPoint(it, 1, 0, 0), SetPoint(it, 2, 16, 16), SetPoint(it, 3, 0, 0);
             SetInts(it, {{4, 0}, {5, 100}});
         },
         {{8, 8, Rgb(51, 51, 51)}, {40, 40, Rgb(51, 51, 51)}},
         [&](const Pixels& p)
         {
             // trunc(sum × 0.00130718954248366 × 255): white's 765 comes just short of 1, 254.
             EXPECT_EQ(alphaAt(p, 8, 8), 254);
             // 153 × 0.00130718954248366 × 255 is a hair under 51, so truncation gives 50. The
             // tolerance also admits 51, in case the product is rounded up before it is truncated.
             EXPECT_NEAR(alphaAt(p, 40, 40), 50, 1); // 153 of 765
         }},
        {VN_IMGOP_BLUR_ALPHA,
         "a sharp alpha edge blurred into a ramp, colours kept",
         [&](vn_ProcImage* img)
         {
             Add(img, VN_IMGOP_SOLID_FILL)->params.GetItem(0)->value.color = Rgb(90, 90, 90);
             vn_ImageLayerItem* region = Add(img, VN_IMGOP_RECTANGLE_REGION);
             SetPoint(region, 0, 0, 0), SetPoint(region, 1, 32, 64);
             Add(img, VN_IMGOP_SET_ALPHA)->params.GetItem(0)->value.i = 0;
             // Without this the region would still hold the blur to the left half, while the ramp
             // is expected to rise across x = 32.
             Add(img, VN_IMGOP_CLEAR_REGION);
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_BLUR_ALPHA);
             SetInts(it, {{0, 3}, {1, 3}, {3, 100}});
         },
         {{5, 30, Rgb(90, 90, 90)}, {60, 30, Rgb(90, 90, 90)}},
         [&](const Pixels& p)
         {
             // The blur wraps at the image's edges, so the ramp is read away from them.
             EXPECT_EQ(alphaAt(p, 5, 30), 0);
             EXPECT_GE(alphaAt(p, 55, 30), 254);
             // last starts below any alpha value, so the first column, expected to be 0, passes
             // the comparison.
             int between = 0, last = -1;
             for (int x = 4; x < 60; ++x)
             {
                 const int a = alphaAt(p, x, 30);
                 // Counts strictly partial values. An edge that stayed sharp has only 0 and 255,
                 // rises too, and would pass everything but the demand for at least one value
                 // between.
                 between += a > 0 && a < 255;
                 EXPECT_GE(a, last) << x; // rising across the edge
                 last = a;
             }
             EXPECT_GE(between, 1);
         }},
        {VN_IMGOP_THREE_STRIPES,
         "columns of widths 3, 5 and 2 from the three colour images, repeating",
         [&](vn_ProcImage* img)
         {
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_THREE_STRIPES);
             // The widths are at 2, 4 and 6 and the images at 1, 3 and 5, so each image stands
             // directly before its width.
             SetInts(it, {{0, 0}, {2, 3}, {4, 5}, {6, 2}, {7, 100}});
             SolidNested(it, 1, kRed);
             SolidNested(it, 3, kGreen);
             SolidNested(it, 5, kBlue);
         },
         {},
         [&](const Pixels& p)
         {
             for (int y = 0; y < p.h; y += 9)
                 for (int x = 0; x < p.w; ++x)
                 {
                     // 3 + 5 + 2 gives a period of 10 columns: 0 to 2 red, 3 to 7 green, 8 and 9
                     // blue, so x = 13 is green again. The last period is cut off at column 63.
                     const int k = x % 10;
                     const uint32_t expected = k < 3 ? kRed : k < 8 ? kGreen : kBlue;
                     const uint8_t* c = p.At(x, y);
                     EXPECT_EQ(Rgb(c[0], c[1], c[2]), expected) << x << "," << y;
                 }
         }},
        {VN_IMGOP_NOISE_TINT,
         "the image darkened by the noise where the noise is at most the limit",
         [&](vn_ProcImage* img)
         {
             Add(img, VN_IMGOP_SOLID_FILL)->params.GetItem(0)->value.color = Rgb(200, 100, 50);
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_NOISE_TINT);
             // The seed 5, the 3 octaves and the limit of 50 percent reappear in the check as 5,
             // 3.0f and 0.5f and have to change together with it.
             SetInts(it, {{0, 5}, {1, 50}, {3, 0}, {4, 100}, {5, 0}, {6, 3}, {7, 0}, {8, 100}});
         },
         {},
         [&](const Pixels& p)
         {
             const auto [tinted, kept] = noiseField(p, 5, 3.0f, 3, Rgb(200, 100, 50),
                                                    [](float n) -> std::optional<uint32_t>
                                                    {
                                                        // Noise below 0 or above the limit leaves the pixel
                                                        // alone. Below the limit the colour is multiplied
                                                        // and truncated: n = 0.25 gives (50, 25, 12).
                                                        if (n < 0.0f || n > 0.5f) return Rgb(200, 100, 50);
                                                        return Rgb(int(200 * n), int(100 * n), int(50 * n));
                                                    });
             // Both outcomes must occur in the field, otherwise one of the two branches would go
             // untested.
             EXPECT_GT(tinted, 0);
             EXPECT_GT(kept, 0);
         }},
        {VN_IMGOP_CLOUDS,
         "the cloud colour blended in by a smooth fractal noise",
         [&](vn_ProcImage* img)
         {
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_CLOUDS);
             SetInts(it, {{0, 7}, {3, 60}, {6, 4}, {7, 0}, {8, 100}});
             SolidNested(it, 1, kRed);
         },
         {},
         [&](const Pixels& p)
         {
             for (int y = 0; y < p.h; ++y)
                 for (int x = 0; x < p.w; ++x)
                 {
                     const uint8_t* c = p.At(x, y);
                     // Red blended over black can give no green or blue and no more than red's own
                     // 200. The ASSERT ends the check at the first wrong pixel, so a bad image
                     // does not produce thousands of messages.
                     ASSERT_TRUE(c[1] == 0 && c[2] == 0 && c[0] <= 200) << x << "," << y;
                 }
             smoothlyVaried(p, 0, 40);
         }},
        {VN_IMGOP_SMOKE,
         "the smoke colour darkened by the noise, pixel by pixel",
         [&](vn_ProcImage* img)
         {
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_SMOKE);
             SetInts(it, {{0, 5}, {2, 1}, {3, 100}, {4, 0}, {5, 3}, {6, 0}, {7, 100}});
             SolidNested(it, 1, Rgb(200, 100, 50));
         },
         {},
         [&](const Pixels& p)
         {
             // No expected colour can equal 0xFFFFFFFF, so nothing is counted as kept and first is
             // the number of all compared pixels. Every third pixel both ways makes 22 x 22 = 484
             // samples, of which more than 200 must have noise from 0 to 1.
             const int checked = noiseField(p, 5, 3.0f, 3, 0xFFFFFFFF,
                                            [](float n) -> std::optional<uint32_t>
                                            {
                                                if (n < 0.0f || n > 1.0f) return std::nullopt;
                                                return Rgb(int(200 * n), int(100 * n), int(50 * n));
                                            })
                                     .first;
             EXPECT_GT(checked, 200);
             smoothlyVaried(p, 0, 40);
         }},
        {VN_IMGOP_BANDED_NOISE,
         "grey at the noise value inside the band of values, the image kept outside it",
         [&](vn_ProcImage* img)
         {
             // Blue is a ground that no grey can equal, as grey has three equal channels, so a
             // pixel of the band cannot be mistaken for a kept one.
             Add(img, VN_IMGOP_SOLID_FILL)->params.GetItem(0)->value.color = kBlue;
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_BANDED_NOISE);
             SetInts(it, {{0, 11}, {2, 0}, {3, 30}, {4, 60}, {5, 100}, {6, 0}, {7, 2}, {8, 0}, {9, 100}});
         },
         {},
         [&](const Pixels& p)
         {
             const auto [banded, kept] = noiseField(p, 11, 2.0f, 2, kBlue,
                                                    [](float n) -> std::optional<uint32_t>
                                                    {
                                                        // 30 and 60 from the parameters, as fractions.
                                                        // Inside the band the grey is the truncated value,
                                                        // so n = 0.5 gives 127 in all three channels.
                                                        if (n < 0.3f || n > 0.6f) return kBlue;
                                                        const int g = int(n * 255);
                                                        return Rgb(g, g, g);
                                                    });
             EXPECT_GT(banded, 50);
             EXPECT_GT(kept, 50);
         }},
        {VN_IMGOP_FRINGE,
         "streaks hanging from the top edge, each column as long as its noise says",
         [&](vn_ProcImage* img)
         {
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_FRINGE);
             SetInts(it, {{0, 21}, {2, 90}, {3, 500}, {4, 0}, {5, 0}, {6, 0}, {8, 2}, {9, 100}, {10, 255}});
             it->params.GetItem(7)->value.b = 0;
             SolidNested(it, 1, kGreen);
         },
         {},
         [&](const Pixels& p)
         {
             CNoise noise(21, 0);
             noise.SetOctaves(2.0f);
             int longest = 0, shortest = 64;
             for (int x = 0; x < p.w; ++x)
             {
                 // One noise sample per column sets how many rows are green from the top: 0.5
                 // gives 32, so rows 0 to 31. A negative sample is clamped to 0 and leaves the
                 // column black.
                 const int length = std::clamp(int(noise.Noise1D(float(x) * 0.09f) * 64 * 1.0f), 0, 64);
                 longest = std::max(longest, length), shortest = std::min(shortest, length);
                 for (int y = 0; y < p.h; ++y)
                 {
                     const uint8_t* c = p.At(x, y);
                     // Checks every pixel of the column, so the streak must be unbroken from the
                     // top edge and end exactly at its length.
                     ASSERT_EQ(Rgb(c[0], c[1], c[2]), y < length ? kGreen : 0u) << x << "," << y;
                 }
             }
             EXPECT_GT(longest - shortest, 5); // the streaks differ in length
         }},
        {VN_IMGOP_CELL_OUTLINES,
         "dabs where the two nearest points are about as near (the cells' borders)",
         [&](vn_ProcImage* img)
         {
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_CELL_OUTLINES);
             SetInts(it, {{0, 3}, {3, 6}, {4, 0}, {5, 4}, {6, 0}, {8, 100}});
             it->params.GetItem(7)->value.b = 0; // no tiling
             SolidNested(it, 1, kRed);
         },
         {},
         [&](const Pixels& p)
         {
             // Replays the operation's random points: same seed, same generator, and x drawn
             // before y for each of the six. Another order or an extra draw would shift every
             // later point.
             crt_srand(3);
             std::vector<std::pair<int, int>> sites;
             for (int i = 0; i < 6; ++i)
             {
                 const int x = crt_rand() % 64, y = crt_rand() % 64;
                 sites.push_back({x, y});
             }
             std::vector<float> field;
             for (int x = 0; x < 64; ++x)
                 for (int y = 0; y < 64; ++y)
                 {
                     // Nearest and second nearest squared distance to a point, starting close to
                     // the largest float so that the first two points replace them.
                     float f1 = 3e38f, f2 = 3e38f;
                     for (auto [sx, sy] : sites)
                     {
                         const float d = float((sx - x) * (sx - x) + (sy - y) * (sy - y));
                         // A new nearest point pushes the old nearest down to second place. f2
                         // must take f1 before f1 is overwritten, or both would end up as d.
                         if (d < f1)
                             f2 = f1, f1 = d;
                         else if (d < f2)
                             f2 = d;
                     }
                     // Near 0 where two points are equally close, which is on the border between
                     // their cells, and larger towards the inside of a cell.
                     field.push_back(f2 - f1);
                 }
             const auto [lo, hi] = std::minmax_element(field.begin(), field.end());
             int border = 0;
             for (int x = 0; x < 64; ++x)
                 for (int y = 0; y < 64; ++y)
                 {
                     // The field was filled with x in the outer loop, hence the index x * 64 + y.
                     // The difference is scaled to 0 at the smallest and 1 at the largest value of
                     // the image, and the lowest 3 percent of that range counts as border.
                     const double t = (double(field[size_t(x * 64 + y)]) - *lo) / (double(*hi) - *lo);
                     border += t <= 0.03;
                     const uint8_t* c = p.At(x, y);
                     EXPECT_EQ(Rgb(c[0], c[1], c[2]), t <= 0.03 ? kRed : 0u) << x << "," << y << " t " << t;
                 }
             // Tests the expected picture, not the drawn one: borders must exist and stay below a
             // quarter of the image (1024 pixels), otherwise the comparison above would prove
             // little.
             EXPECT_GT(border, 30);
             EXPECT_LT(border, 64 * 64 / 4);
         }},
        {VN_IMGOP_WARPED_STRIPES,
         "column stripes moved by the noise: the same colours as unwarped, in other places",
         [&](vn_ProcImage* img)
         {
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_WARPED_STRIPES);
             SetInts(it, {{0, 4}, {1, 8}, {3, 0}, {5, 120}, {6, 120}, {7, 15}, {8, 30}, {10, 100}});
             it->params.GetItem(9)->value.b = 0;
         },
         {},
         [&](const Pixels& p)
         {
             // The same stripes with amplitudes of 1 move no pixel: the unwarped peer.
             vn_ProcImage* flat = Define("Unwarped", 64, 64);
             vn_ImageLayerItem* it = Add(flat, VN_IMGOP_WARPED_STRIPES);
             // The same values as in the tested item except for 7 and 8, the amplitudes, so any
             // difference between the two images comes from the warp.
             SetInts(it, {{0, 4}, {1, 8}, {3, 0}, {5, 120}, {6, 120}, {7, 1}, {8, 1}, {10, 100}});
             it->params.GetItem(9)->value.b = 0;
             ASSERT_TRUE(RenderIt(flat));
             const Pixels q = Read(flat);
             std::vector<uint32_t> colours;
             for (int x = 0; x < 64; ++x)
             {
                 const uint8_t* top = q.At(x, 0);
                 // The top row gives each column's colour. The loop below confirms that the whole
                 // column has it, so that colours[x] can stand for the unwarped image.
                 colours.push_back(Rgb(top[0], top[1], top[2]));
                 for (int y = 1; y < 64; ++y)
                 {
                     const uint8_t* c = q.At(x, y);
                     ASSERT_EQ(Rgb(c[0], c[1], c[2]), colours.back()) << "unwarped " << x << "," << y;
                 }
             }
             // With only one or two colours a moved pixel would mostly land on its own colour and
             // go unnoticed.
             ASSERT_GE(std::set<uint32_t>(colours.begin(), colours.end()).size(), 4u);
             int moved = 0;
             for (int y = 0; y < 64; ++y)
                 for (int x = 0; x < 64; ++x)
                 {
                     const uint8_t* c = p.At(x, y);
                     const uint32_t colour = Rgb(c[0], c[1], c[2]);
                     // Warping moves pixels but mixes no colours, so a blended or foreign colour
                     // fails here.
                     EXPECT_NE(std::find(colours.begin(), colours.end(), colour), colours.end())
                         << x << "," << y;
                     // Compared with the unwarped colour of the same column. A pixel that shifted
                     // within its stripe is not counted, so the true number moved may be higher
                     // than this. More than 409 of the 4096 must change.
                     moved += colour != colours[size_t(x)];
                 }
             EXPECT_GT(moved, 64 * 64 / 10);
         }},
        {VN_IMGOP_RANDOM_BRUSH_STROKES,
         "dabs of random widths in ramp colours at the generator's points",
         [&](vn_ProcImage* img)
         {
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_RANDOM_BRUSH_STROKES);
             SetInts(it, {{0, 9}, {1, 4}, {5, 3}, {6, 9}, {16, 100}});
             it->params.GetItem(4)->value.b = 1; // random width
             // The check replays four draws for each dab. It relies on these settings staying
             // fixed, so that none of them calls for a random number in between.
             it->params.GetItem(7)->value.b = 0; // density, softness, shape, opacity fixed
             it->params.GetItem(10)->value.b = 0;
             it->params.GetItem(13)->value.b = 0;
             it->params.GetItem(14)->value.b = 0;
             it->params.GetItem(15)->value.b = 0; // no tile
             brushRamp = it->params.GetItem(2)->ramp;
         },
         {},
         [&](const Pixels& p)
         {
             ASSERT_NE(brushRamp, nullptr);
             crt_srand(9);
             struct Dab
             {
                 int x, y, width;
                 uint32_t colour;
             };
             std::vector<Dab> dabs;
             for (int i = 0; i < 4; ++i)
             {
                 Dab d;
                 // The draws have to follow the operation's order: x, y, width, then colour. The
                 // comma makes x come before y.
                 d.x = crt_rand() % 64, d.y = crt_rand() % 64;
                 // The factor is 1 / 32767, which maps a draw to 0 to 1 and the width to 3 to 9,
                 // the two limits set in the item. A draw of 16384 gives 6.
                 d.width = std::max(1, int(float(crt_rand()) * 3.0518509e-05f * 6.0f + 3.0f));
                 // The mask removes the top byte of the ramp colour, which Rgb() values do not
                 // carry, so that the two can be compared.
                 d.colour = brushRamp->Lookup(float(crt_rand()) * 3.0518509e-05f) & 0xFFFFFF;
                 dabs.push_back(d);
             }
             // Later dabs may cover earlier ones, so only the last one is sure to show its own
             // colour at its centre.
             const uint8_t* last = p.At(dabs.back().x, dabs.back().y);
             EXPECT_EQ(Rgb(last[0], last[1], last[2]), dabs.back().colour);
             const int lit = eachLit(p,
                                     [&](int x, int y, const uint8_t*)
                                     {
                                         bool near = false;
                                         for (const Dab& d : dabs)
                                             near |= std::hypot(x - d.x, y - d.y) <= d.width / 2.0 + 1.5;
                                         EXPECT_TRUE(near) << x << "," << y;
                                     });
             EXPECT_GE(lit, 4 * 5);
         }},
        {VN_IMGOP_ALPHA_RECTANGLE,
         "alpha 255 between the corners, the colours kept",
         [&](vn_ProcImage* img)
         {
             clearAlpha(img);
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_ALPHA_RECTANGLE);
             SetPoint(it, 1, 10, 12), SetPoint(it, 2, 40, 30);
             SetInts(it, {{4, 100}, {5, 1}});
             it->params.GetItem(3)->value.b = 0;
         },
         {},
         [&](const Pixels& p)
         {
             // The far corner is exclusive, so the shape covers 10 to 39 by 12 to 29. With margin
             // 1 the outermost pixels inside and the ones just outside are not judged.
             alphaShape(
                 p, [](int x, int y) { return x >= 10 && x < 40 && y >= 12 && y < 30; }, 1);
         }},
        {VN_IMGOP_ALPHA_CIRCLE,
         "alpha 255 inside the circle, the colours kept",
         [&](vn_ProcImage* img)
         {
             clearAlpha(img);
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_ALPHA_CIRCLE);
             SetPoint(it, 1, 30, 34);
             SetInts(it, {{2, 15}, {4, 100}, {5, 1}});
             it->params.GetItem(3)->value.b = 0;
         },
         {},
         [&](const Pixels& p)
         {
             // Radius 15 around (30, 34) keeps the circle wholly inside the image, from 15 to 45
             // across and 19 to 49 down, so nothing depends on wrapping at the edges.
             alphaShape(
                 p, [](int x, int y) { return std::hypot(x - 30, y - 34) < 15; }, 1);
         }},
        {VN_IMGOP_ALPHA_POLYGON,
         "alpha 255 inside the concave polygon, the colours kept",
         [&](vn_ProcImage* img)
         {
             clearAlpha(img);
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_ALPHA_POLYGON);
             // The same six points as in the colour polygon row. The formula in the check is the
             // square from 10 to 54 minus the part where both x and y are 30 or more.
             points(it, 1, {{10, 10}, {54, 10}, {54, 30}, {30, 30}, {30, 54}, {10, 54}});
             it->params.GetItem(2)->value.b = 0;
             it->params.GetItem(3)->value.i = 100;
         },
         {},
         [&](const Pixels& p)
         {
             alphaShape(
                 p, [](int x, int y) { return x >= 10 && y >= 10 && x < 54 && y < 54 && (x < 30 || y < 30); },
                 1);
         }},
        {VN_IMGOP_ALPHA_SPLINE_SHAPE,
         "alpha 255 where the filled colour spline through the same points draws, the colours kept",
         alphaSpline(VN_IMGOP_ALPHA_SPLINE_SHAPE, 2),
         {},
         footprint(VN_IMGOP_ALPHA_SPLINE_SHAPE)},
        {VN_IMGOP_ALPHA_SPLINE_LINE,
         "alpha 255 where the colour spline's outline through the same points draws, the colours kept",
         alphaSpline(VN_IMGOP_ALPHA_SPLINE_LINE, 3),
         {},
         footprint(VN_IMGOP_ALPHA_SPLINE_LINE)},
        {VN_IMGOP_ALPHA_POLYLINE,
         "alpha 255 where the closed colour polyline through the same points draws, the colours kept",
         alphaSpline(VN_IMGOP_ALPHA_POLYLINE, 3),
         {},
         footprint(VN_IMGOP_ALPHA_POLYLINE)},
        {VN_IMGOP_ALPHA_GRADIENT,
         "alpha ramped across the image by the curve, one value a column, the colours kept",
         [&](vn_ProcImage* img)
         {
             // Sets just the colour and not alpha, as the gradient is expected to give every
             // column its own alpha anyway.
             Add(img, VN_IMGOP_SOLID_FILL)->params.GetItem(0)->value.color = Rgb(9, 8, 7);
             Add(img, VN_IMGOP_ALPHA_GRADIENT)->params.GetItem(0)->value.i = 0;
         },
         {},
         [&](const Pixels& p)
         {
             int lo = 255, hi = 0;
             for (int x = 0; x < p.w; ++x)
             {
                 // Row 0 supplies the reference for its column and every row below must equal it,
                 // so alpha may vary across the image but not down it.
                 const int a = int(p.At(x, 0)[3]);
                 lo = std::min(lo, a), hi = std::max(hi, a);
                 for (int y = 0; y < p.h; ++y)
                 {
                     const uint8_t* c = p.At(x, y);
                     ASSERT_EQ(Rgb(c[0], c[1], c[2]), Rgb(9, 8, 7)) << x << "," << y;
                     ASSERT_EQ(int(c[3]), a) << x << "," << y;
                 }
             }
             // Asks for most of the range from 0 to 255 to be used. The direction and form of the
             // ramp are left open, as they depend on the curve.
             EXPECT_GE(hi - lo, 200);
         }},
        {VN_IMGOP_LIQUID_SURFACE,
         "the colour image lit by the relief of a step: flat, lit and shaded slopes",
         lightStep(VN_IMGOP_LIQUID_SURFACE),
         {},
         relief},
        {VN_IMGOP_STUCCO_SURFACE,
         "the colour image lit by the relief of a step: flat, lit and shaded slopes",
         lightStep(VN_IMGOP_STUCCO_SURFACE),
         {},
         relief},
        {VN_IMGOP_WATER_SURFACE,
         "the colour image lit by the relief of a step: flat, lit and shaded slopes",
         lightStep(VN_IMGOP_WATER_SURFACE),
         {},
         relief},
    };
    for (const Case& c : cases)
    {
        // Attaches the operation number and description to every failure inside this pass of the
        // loop, including those raised in the helpers, which otherwise could not be told apart by
        // case.
        SCOPED_TRACE(testing::Message() << "op " << c.op << ": " << c.what);
        vn_ProcImage* img = Define("Drawn", 64, 64);
        c.build(img);
        // Makes sure the row's op is really among the items, so a row whose builder adds a
        // different operation cannot pass under the wrong name.
        ASSERT_TRUE(std::any_of(img->items.begin(), img->items.end(),
                                [&](const auto& item)
                                { return item->operation == registry->FindOperation(c.op); }));
        // Called directly in the test body, so a failure here ends the whole test and the
        // remaining cases do not run. There would be no pixels to read for this one.
        ASSERT_TRUE(RenderIt(img));
        const Pixels p = Read(img);
        for (const Probe& probe : c.probes)
        {
            const uint8_t* px = p.At(probe.x, probe.y);
            EXPECT_EQ(Rgb(px[0], px[1], px[2]), probe.colour) << probe.x << "," << probe.y;
        }
        // A row that passed nullptr holds an empty function, and calling that would throw.
        if (c.check) c.check(p);
    }
}
