// Operations each drawn once with known geometry, and what they put on the image: the colour of
// pixels that must be inside and outside a shape or region, or a property of the whole picture
// (a thin arc on its circle, a line along its direction, a scaled copy, alpha from brightness).
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "foundation/Noise.h"
#include "foundation/ParamList.h"
#include "imagemaker/OpNumbers.h"
#include "tests/imagemaker/OpsFixture.h"

namespace
{
using DrawnTest = OpsFixture;

struct Probe
{
    int x, y;
    uint32_t colour;
};

constexpr uint32_t kRed = 0x0000C8;   // r 200
constexpr uint32_t kGreen = 0x00B400; // g 180
constexpr uint32_t kBlue = 0xFF0000;

} // namespace

TEST_F(DrawnTest, EachOperationDrawsItsShapeOrEffect)
{
    auto lit = [](const Pixels& p, int x, int y)
    {
        const uint8_t* c = p.At(x, y);
        return (c[0] | c[1] | c[2]) != 0;
    };
    auto solid = [this](vn_ImageLayerItem* item, std::initializer_list<int> nested, uint32_t colour)
    {
        for (int i : nested)
            SolidNested(item, i, colour);
    };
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
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                if (lit(p, x, y)) out.push_back({x - 32, y - 32});
        return out;
    };
    // One item of the operation with points, integers and nested solid colours set.
    struct Point
    {
        int i, x, y;
    };
    auto item = [this](int op, std::vector<Point> at, std::vector<std::pair<int, int>> ints,
                       std::vector<int> nested, uint32_t colour)
    {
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
    // A nested image of one white pixel at its top-left corner.
    auto dot = [this](vn_ImageLayerItem* it, int i)
    {
        vn_ProcImage* nested = it->params.GetItem(i)->image;
        ASSERT_NE(nested, nullptr);
        nested->items.clear();
        nested->format = 21;
        nested->AppendItem(registry->FindOperation(VN_IMGOP_SOLID_FILL), library.get());
        nested->items[0]->params.GetItem(0)->value.color = 0;
        nested->AppendItem(registry->FindOperation(VN_IMGOP_PEN_DABS), library.get());
        SetPoint(nested->items[1].get(), 1, 0, 0);
        nested->items[1]->params.GetItem(2)->value.color = Rgb(255, 255, 255);
    };
    auto text = [](vn_ImageLayerItem* it, const char* words)
    {
        qk_SetString(&it->params.GetItem(5)->text, words);
        SetPoint(it, 0, 4, 4);
        it->params.GetItem(6)->value.b = 0; // no tile
    };
    // Calls each(x, y, rgba) for every pixel with colour; returns how many there were.
    auto eachLit = [](const Pixels& p, const std::function<void(int, int, const uint8_t*)>& each)
    {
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
    auto alphaAt = [](const Pixels& p, int x, int y) { return int(p.At(x, y)[3]); };
    struct Case
    {
        int op;
        const char* what;
        std::function<void(vn_ProcImage*)> build; // adds the items, the operation among them
        std::vector<Probe> probes;
        std::function<void(const Pixels&)> check;
    };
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
             EXPECT_GT(drawn.size(), 30u);
             int side[4] = {}; // x < -2, x > 2, y < -2, y > 2
             for (auto [dx, dy] : drawn)
             {
                 const double r = std::hypot(dx, dy);
                 EXPECT_TRUE(r > 18.5 && r < 21.5) << dx << "," << dy;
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
             SetPoint(it, 1, 32, 32);
             SetInts(it, {{2, 20}});
             it->params.GetItem(5)->value.f = 90.0f;
             solid(it, {8}, kGreen);
         },
         {{32, 32, kGreen}},
         [&](const Pixels& p)
         {
             const auto drawn = litDistances(p);
             EXPECT_GE(drawn.size(), 18u);
             EXPECT_LE(drawn.size(), 24u);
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
             SetPoint(it, 0, 10, 10), SetPoint(it, 1, 54, 40);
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
             SetInts(it, {{2, 50}, {3, 50}, {4, 0}, {5, 100}, {6, 1}});
         },
         // In the quarter the red ends at x = 16; below it the image is as before.
         {{8, 8, kRed}, {24, 8, 0}, {24, 40, kRed}, {8, 40, kRed}, {40, 8, 0}, {40, 40, 0}},
         nullptr},
        {VN_IMGOP_CHILD_ITEMS,
         "the child image composited, its background pixels left out",
         [&](vn_ProcImage* img)
         {
             Add(img, VN_IMGOP_SOLID_FILL)->params.GetItem(0)->value.color = kBlue;
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_CHILD_ITEMS);
             vn_ProcImage* child = it->params.GetItem(0)->image;
             ASSERT_NE(child, nullptr);
             child->items.clear();
             child->format = 21;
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
             const int lit = eachLit(p, [](int x, int y, const uint8_t* c)
                                     { EXPECT_TRUE(c[1] == 0 && c[2] == 0) << x << "," << y; });
             EXPECT_GT(lit, 40);
         }},
        {VN_IMGOP_INSERT_IMAGE_ALPHA,
         "alpha from the brightness of the image with the white one inserted",
         [&](vn_ProcImage* img)
         {
             vn_ProcImage* white = Filled("White16", 16, 16, Rgb(255, 255, 255));
             ASSERT_TRUE(RenderIt(white));
             Add(img, VN_IMGOP_SOLID_FILL)->params.GetItem(0)->value.color = Rgb(51, 51, 51);
             vn_ImageLayerItem* it = Add(img, VN_IMGOP_INSERT_IMAGE_ALPHA);
             it->params.GetItem(0)->SetFromText("White16", 1.0f);
             SetPoint(it, 1, 0, 0), SetPoint(it, 2, 16, 16), SetPoint(it, 3, 0, 0);
             SetInts(it, {{4, 0}, {5, 100}});
         },
         {{8, 8, Rgb(51, 51, 51)}, {40, 40, Rgb(51, 51, 51)}},
         [&](const Pixels& p)
         {
             // trunc(sum × 0.00130718954248366 × 255): white's 765 comes just short of 1, 254.
             EXPECT_EQ(alphaAt(p, 8, 8), 254);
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
             int between = 0, last = -1;
             for (int x = 4; x < 60; ++x)
             {
                 const int a = alphaAt(p, x, 30);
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
             SetInts(it, {{0, 5}, {1, 50}, {3, 0}, {4, 100}, {5, 0}, {6, 3}, {7, 0}, {8, 100}});
         },
         {},
         [&](const Pixels& p)
         {
             CNoise noise(5, 0);
             noise.SetOctaves(3.0f);
             int tinted = 0, kept = 0;
             for (int y = 0; y < p.h; y += 3)
                 for (int x = 0; x < p.w; x += 3)
                 {
                     const float n = float(noise.Noise2D(float(x) * 0.1f, float(y) * 0.1f));
                     const bool in = n >= 0.0f && n <= 0.5f;
                     (in ? tinted : kept)++;
                     const uint32_t expected =
                         in ? Rgb(int(200 * n), int(100 * n), int(50 * n)) : Rgb(200, 100, 50);
                     const uint8_t* c = p.At(x, y);
                     EXPECT_EQ(Rgb(c[0], c[1], c[2]), expected) << x << "," << y << " n " << n;
                 }
             EXPECT_GT(tinted, 0);
             EXPECT_GT(kept, 0);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "op " << c.op << ": " << c.what);
        vn_ProcImage* img = Define("Drawn", 64, 64);
        c.build(img);
        ASSERT_TRUE(std::any_of(img->items.begin(), img->items.end(),
                                [&](const auto& item)
                                { return item->operation == registry->FindOperation(c.op); }));
        ASSERT_TRUE(RenderIt(img));
        const Pixels p = Read(img);
        for (const Probe& probe : c.probes)
        {
            const uint8_t* px = p.At(probe.x, probe.y);
            EXPECT_EQ(Rgb(px[0], px[1], px[2]), probe.colour) << probe.x << "," << probe.y;
        }
        if (c.check) c.check(p);
    }
}
