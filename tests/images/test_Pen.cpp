// test_Pen.cpp - canvas pens: the text form, footprints, lines with spacing and dashes, soft
// strokes, arcs, curves and the bounds on hostile values.
#include "tests/images/ImageFixture.h"

#include <set>
#include <utility>

namespace
{
using Pixels = std::set<std::pair<int, int>>;

// The pixels of a 32-bit image that are not black.
Pixels Painted(vn_Image* img)
{
    vn_Canvas c(img);
    c.Lock();
    Pixels out;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x)
        {
            int r = 0, g = 0, b = 0, a = 0;
            c.ReadPixelRGBA(x, y, &r, &g, &b, &a);
            // Alpha is read but not tested, because Black clears to alpha 255 and every pixel
            // would count as painted. The set holds each pixel once, so tests can compare its size
            // as an area.
            if (r || g || b) out.insert({x, y});
        }
    return out;
}

int Red(vn_Image* img, int x, int y)
{
    vn_Canvas c(img);
    int r = 0, g = 0, b = 0;
    // The tests call GetPixelRGB without a Lock of their own, while the ReadPixel calls stand
    // between Lock and Unlock.
    c.GetPixelRGB(x, y, &r, &g, &b);
    return r;
}
} // namespace

class PenTest : public ImageTest
{
protected:
    vn_Image* Black(int w, int h)
    {
        // The caller owns the image and hands it back with ReleaseImage.
        vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, w, h, nullptr, 22, 1);
        vn_Canvas c(img);
        c.ClearToColor(0, 0, 0, 255);
        return img;
    }
};

TEST_F(PenTest, PenTextRoundTripsAndBoundsValues)
{
    vn_Canvas c;
    c.Reset();
    // The fields are shape, width, spacing, softness and density, then a dash name or dash lengths
    // or both.
    EXPECT_EQ(c.FormatPenText(), "0|1|0|0|100|Solid");
    // A negative width stands for a smooth edge: -7 is stored as penWidth 7 with smoothEdge set,
    // and the sign comes back when the text is written.
    ASSERT_TRUE(c.SetPenFromText("2|-7|0|0|100|Solid"));
    EXPECT_EQ(c.penShape, 2);
    EXPECT_EQ(c.penWidth, 7);
    EXPECT_TRUE(c.smoothEdge);
    EXPECT_EQ(c.FormatPenText(), "2|-7|0|0|100|Solid");
    EXPECT_FALSE(c.SetPenFromText(""));
    // Each number is forced into its range instead of failing the whole text: width 0 becomes 1,
    // spacing -4 becomes 0, softness 500 becomes 100 and density 0 becomes 1. The lengths after
    // the name are kept as they are.
    ASSERT_TRUE(c.SetPenFromText("0|0|-4|500|0|Dotted|2|-1"));
    EXPECT_EQ(c.penWidth, 1);
    EXPECT_EQ(c.spacing, 0);
    EXPECT_EQ(c.softness, 100);
    EXPECT_EQ(c.density, 1);
    EXPECT_EQ(c.dashName, "Dotted");
    ASSERT_EQ(c.dashCount, 2);
    EXPECT_EQ(c.FormatPenText(), "0|1|0|100|1|Dotted|2|-1");
    // Hostile widths and dash lengths stay bounded.
    ASSERT_TRUE(c.SetPenFromText("1|2000000000|0|0|100|999999999"));
    EXPECT_LE(c.penWidth, 256);
    EXPECT_LE(c.dashLengths[0], 10000);
    c.ParseDashes("1,2,3,4,5,6,7,8,9,10,11,12");
    // Twelve lengths go in and the first limit is the count: no more than ten are stored.
    EXPECT_EQ(c.dashCount, 10);
}

TEST_F(PenTest, Footprints)
{
    const struct
    {
        // Shapes 0 and 1 cover a square of the pen's width. Shape 4 is a flat bar a quarter as
        // high as it is wide, shape 5 the same bar upright, and shape 9 stays one pixel even at
        // width 8.
        int shape, width, cols, rows, radius;
    } cases[] = {{0, 7, 7, 7, 16}, {0, 5, 5, 5, 9},  {1, 4, 4, 4, 8},
                 {4, 8, 8, 2, 16}, {5, 8, 2, 8, 16}, {9, 8, 1, 1, 2}};
    for (const auto& k : cases)
    {
        vn_Canvas c;
        c.Reset();
        c.penShape = k.shape;
        c.penWidth = k.width;
        // The fields are set directly here, so the footprint has to be worked out again by hand;
        // after SetPenFromText the tests draw without this call.
        c.UpdatePenMetrics();
        EXPECT_EQ(c.footprintWidth, k.cols) << k.shape;
        EXPECT_EQ(c.footprintHeight, k.rows) << k.shape;
        EXPECT_EQ(c.squaredRadius, k.radius) << k.shape;
    }
}

TEST_F(PenTest, DiscDabsLoseTheirCornersOnlyFromWidthSeven)
{
    for (int w : {5, 7})
    {
        vn_Image* img = Black(16, 16);
        vn_Canvas c(img);
        c.SetPenColor(255, 0, 0, 255);
        c.penWidth = w;
        c.UpdatePenMetrics();
        c.DrawPoint(8, 8);
        c.Unlock();
        const Pixels p = Painted(img);
        // The first column and row of the dab: width 7 covers 5 to 11, width 5 covers 6 to 10.
        const int lo = 8 - w / 2;
        // At width 7 a corner lies 3 * 3 + 3 * 3 = 18 from the centre, beyond the squared radius
        // 16, so 49 pixels lose four. At width 5 it is 2 * 2 + 2 * 2 = 8, within 9, and all 25
        // stay.
        EXPECT_EQ(p.size(), size_t(w == 7 ? 45 : 25));
        EXPECT_EQ(p.count({lo, lo}), w == 7 ? 0u : 1u);
        EXPECT_EQ(p.count({lo + 1, lo}), 1u);
        mgr->ReleaseImage(&img, true);
    }
}

TEST_F(PenTest, LinesSpacingAndDashes)
{
    {
        vn_Image* img = Black(8, 4);
        vn_Canvas c(img);
        c.SetPenColor(255, 0, 0, 255);
        EXPECT_TRUE(c.DrawLine(0, 0, 5, 2, true));
        c.Unlock();
        // The row is x * 2 / 5 rounded to the nearest: 0, 0.4, 0.8, 1.2, 1.6 and 2 give 0, 0, 1,
        // 1, 2, 2. The end point is painted as well.
        EXPECT_EQ(Painted(img), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
        mgr->ReleaseImage(&img, true);
    }
    // Row 0 of a 20-pixel line: which columns paint.
    const struct
    {
        // Spacing 2 leaves two empty columns between dabs, a step of 3. Dash lengths count in pen
        // widths, and a negative one is a gap: 2 and -1 at width 3 are six columns on and three
        // off. The first dash comes out one column short, 5 instead of 6, or 1 instead of 2 at
        // width 1.
        const char* pen;
        const char* expect;
    } cases[] = {
        {"0|1|2|0|100|Solid", "X..X..X..X..X..X..X."},
        {"0|1|0|0|100|2|-1", "X.XX.XX.XX.XX.XX.XX."},
        {"5|3|0|0|100|2|-1", "XXXXX...XXXXXX...XXX"}, // a one-column pen shows each position
    };
    for (const auto& k : cases)
    {
        vn_Image* img = Black(20, 3);
        vn_Canvas c(img);
        c.SetPenColor(255, 0, 0, 255);
        ASSERT_TRUE(c.SetPenFromText(k.pen));
        // The line runs along the middle one of three rows, which leaves room for the upright pen
        // of width 3.
        c.DrawLine(0, 1, 19, 1, true);
        c.Unlock();
        std::string row;
        for (int x = 0; x < 20; ++x)
            row += Red(img, x, 1) ? 'X' : '.';
        EXPECT_EQ(row, k.expect) << k.pen;
        mgr->ReleaseImage(&img, true);
    }
}

TEST_F(PenTest, SoftStrokeDoesNotDarkenWhereDabsOverlap)
{
    vn_Image* img = Black(40, 20);
    vn_Canvas c(img);
    c.SetPenColor(255, 0, 0, 255);
    ASSERT_TRUE(c.SetPenFromText("0|9|0|50|100|Solid"));
    c.DrawLine(5, 10, 30, 10, true);
    c.Unlock();
    // The centre row is painted at full strength once; pixels off the centre are softer but
    // equal along the line wherever many dabs overlapped.
    EXPECT_EQ(Red(img, 15, 10), 255);
    // Three rows off the centre of a pen nine pixels wide. If overlapping dabs added up, this
    // pixel would climb towards 255.
    const int off = Red(img, 15, 13);
    EXPECT_GT(off, 0);
    EXPECT_LT(off, 255);
    EXPECT_EQ(Red(img, 20, 13), off);
    mgr->ReleaseImage(&img, true);
}

TEST_F(PenTest, ArcsCirclesAndCurves)
{
    vn_Image* img = Black(100, 100);
    vn_Canvas c(img);
    c.SetPenColor(255, 0, 0, 255);
    EXPECT_FALSE(c.DrawArc(500, 500, 0, 0, 0, 90));
    EXPECT_TRUE(c.DrawCircle(50, 50, 10));
    c.Unlock();
    const Pixels circle = Painted(img);
    for (const auto& p : circle)
    {
        const int dx = p.first - 50, dy = p.second - 50;
        // The squared distance may lie from 78 to 122, so the radius is 10 give or take about one
        // pixel.
        EXPECT_NEAR(dx * dx + dy * dy, 100, 22);
    }
    EXPECT_TRUE(circle.count({60, 50}));
    EXPECT_TRUE(circle.count({50, 40}) || circle.count({50, 41}));
    // NaN and huge sweeps neither hang nor reach an integer.
    EXPECT_FALSE(c.DrawArc(50, 50, std::nan(""), 3, 0, 90));
    EXPECT_TRUE(c.DrawArc(50, 50, 5, 5, 0, 1e30));
    const POINT few[3] = {{0, 0}, {1, 1}, {2, 2}};
    // Three points are too few and 129 are too many; the four points further down are accepted.
    EXPECT_FALSE(c.DrawSpline(few, 3, false));
    std::vector<POINT> many(129, POINT{1, 1});
    EXPECT_FALSE(c.DrawSpline(many.data(), 129, false));
    // An open curve starts at its first control point and ends at its last.
    c.ClearToColor(0, 0, 0, 255);
    const POINT ctl[4] = {{10, 80}, {30, 20}, {60, 20}, {90, 80}};
    EXPECT_TRUE(c.DrawSpline(ctl, 4, false));
    c.Unlock();
    const Pixels curve = Painted(img);
    EXPECT_TRUE(curve.count({10, 80}));
    EXPECT_TRUE(curve.count({90, 80}));
    EXPECT_FALSE(curve.count({0, 0}));
    mgr->ReleaseImage(&img, true);
}

TEST_F(PenTest, ClippedAndWrappedLines)
{
    vn_Image* img = Black(10, 10);
    vn_Canvas c(img);
    c.SetPenColor(255, 0, 0, 255);
    // The ends are 4000000000 apart, more than a 32-bit int can hold, while just ten columns lie
    // inside the image.
    EXPECT_TRUE(c.DrawLine(-2000000000, 5, 2000000000, 5, true));
    c.wrap = true;
    EXPECT_TRUE(c.DrawLine(-2000000000, 2, 2000000000, 2, true));
    c.Unlock();
    const Pixels p = Painted(img);
    // Ten columns in row 5 from the clipped line and ten in row 2 from the wrapped one.
    EXPECT_EQ(p.size(), 20u);
    EXPECT_TRUE(p.count({0, 5}) && p.count({9, 5}) && p.count({0, 2}) && p.count({9, 2}));
    mgr->ReleaseImage(&img, true);
}
