// test_Fill.cpp - canvas fills against hand-worked pixel masks: rectangles, checkers, triangles,
// polygons in both GDI fill rules, round rectangles, ellipses and flood fill.
#include "tests/images/ImageFixture.h"

#include "gdi/Shapes.h"

namespace
{
// Rows of the image as text: '#' where the red channel is set.
std::vector<std::string> Rows(vn_Image* img)
{
    vn_Canvas c(img);
    c.Lock();
    std::vector<std::string> out;
    for (int y = 0; y < img->height; ++y)
    {
        std::string row;
        for (int x = 0; x < img->width; ++x)
        {
            int r = 0, g = 0, b = 0;
            c.ReadPixelRGB(x, y, &r, &g, &b);
            row += r ? '#' : '.';
        }
        out.push_back(row);
    }
    return out;
}

// Draws into a w x h black DIB through GDI and returns its rows ('#' = not black).
template <class F> std::vector<std::string> GdiRows(int w, int h, F draw)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(dc, bm);
    draw(dc);
    std::vector<std::string> out;
    for (int y = 0; y < h; ++y)
    {
        std::string row;
        for (int x = 0; x < w; ++x)
            row += GetPixel(dc, x, y) ? '#' : '.';
        out.push_back(row);
    }
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    return out;
}
} // namespace

class FillTest : public ImageTest
{
protected:
    vn_Image* Black(int w, int h, int format = 22)
    {
        vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, w, h, nullptr, format, 1);
        vn_Canvas c(img);
        c.ClearToColor(0, 0, 0, 255);
        return img;
    }
};

TEST_F(FillTest, RectanglesAndCheckers)
{
    vn_Image* img = Black(12, 12, 21);
    vn_Canvas c(img);
    c.SetFillColor(255, 20, 30, 40);
    EXPECT_TRUE(c.FillRect(10, 10, 5, 5));
    int count = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            int r, g, b, a;
            c.ReadPixelRGBA(x, y, &r, &g, &b, &a);
            if (r == 255)
            {
                ++count;
                EXPECT_EQ(g, 20);
                EXPECT_EQ(b, 30);
                EXPECT_EQ(a, 40);
            }
        }
    EXPECT_EQ(count, 36);
    // A rectangle far outside, with wrapping, stays bounded and covers the image once.
    c.wrap = true;
    c.SetOpacity(50);
    c.SetFillColor(0, 0, 200, 255);
    EXPECT_TRUE(c.FillRect(-2000000000, -2000000000, 2000000000, 2000000000));
    int r, g, b, a;
    c.ReadPixelRGBA(0, 0, &r, &g, &b, &a);
    EXPECT_EQ(b, 100);
    c.wrap = false;
    c.SetOpacity(100);
    c.ClearToColor(0, 0, 0, 255);
    c.SetPenColor(255, 0, 0, 255);
    c.FillRectChecker(0, 0, 1, 1);
    c.Unlock();
    const auto rows = Rows(img);
    EXPECT_EQ(rows[0].substr(0, 3), ".#.");
    EXPECT_EQ(rows[1].substr(0, 3), "#..");
    mgr->ReleaseImage(&img, true);
}

TEST_F(FillTest, TrianglesPolygonsAndPoints)
{
    vn_Image* img = Black(12, 12);
    vn_Canvas c(img);
    c.SetFillColor(255, 0, 0, 255);
    const POINT square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(c.DrawPolygon(square, 4));
    c.Unlock();
    auto rows = Rows(img);
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(rows[size_t(y)], y < 10 ? "##########.." : "............") << y;
    c.ClearToColor(0, 0, 0, 255);
    c.SetFillColor(255, 0, 0, 255);
    // The hypotenuse's Bresenham pixels (7,1) (6,2) (5,2) (4,3) (3,3) (2,4) (1,4) bound the rows.
    EXPECT_TRUE(c.FillTriangle(1, 1, 7, 1, 1, 4));
    c.Unlock();
    rows = Rows(img);
    EXPECT_EQ(rows[0], "............");
    EXPECT_EQ(rows[1], ".#######....");
    EXPECT_EQ(rows[2], ".######.....");
    EXPECT_EQ(rows[3], ".####.......");
    EXPECT_EQ(rows[4], ".##.........");
    EXPECT_EQ(rows[5], "............");
    // Two points are a pen line (pen colour), not a fill.
    c.ClearToColor(0, 0, 0, 255);
    c.SetFillColor(255, 0, 0, 255);
    c.SetPenColor(0, 255, 0, 255);
    const POINT two[2] = {{0, 0}, {3, 0}};
    EXPECT_TRUE(c.DrawPolygon(two, 2));
    int r, g, b;
    c.ReadPixelRGB(3, 0, &r, &g, &b);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(c.FillCircle(5, 5, 0));
    c.Unlock();
    rows = Rows(img);
    EXPECT_EQ(rows[5], ".....#......");
    EXPECT_EQ(
        std::count(rows[4].begin(), rows[4].end(), '#') + std::count(rows[6].begin(), rows[6].end(), '#'), 0);
    mgr->ReleaseImage(&img, true);
}

TEST_F(FillTest, GdiPolygonInBothFillRules)
{
    // A 7 x 5 five-point star-like polygon whose middle is covered twice.
    const POINT pts[5] = {{0, 1}, {7, 1}, {1, 5}, {3, 0}, {6, 5}};
    auto fill = [&](int mode)
    {
        return GdiRows(8, 6,
                       [&](HDC dc)
                       {
                           SelectObject(dc, GetStockObject(NULL_PEN));
                           SetPolyFillMode(dc, mode);
                           Polygon(dc, pts, 5);
                       });
    };
    const auto even = fill(ALTERNATE), wind = fill(WINDING);
    // Pixel centres: (3.5, 2.5) is inside both loops: winding 2 -> only WINDING fills it.
    EXPECT_EQ(even[2][3], '.');
    EXPECT_EQ(wind[2][3], '#');
    // Every pixel agrees with the region of the same polygon (scanline crossings, not Cairo).
    for (int mode : {ALTERNATE, WINDING})
    {
        HRGN rgn = CreatePolygonRgn(pts, 5, mode);
        const auto& got = mode == ALTERNATE ? even : wind;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(got[size_t(y)][size_t(x)] == '#', bool(PtInRegion(rgn, x, y)))
                    << mode << " " << x << "," << y;
        DeleteObject(rgn);
    }
    // A hand-worked square: interior pixels of [1,5) x [1,4) plus a pen outline on the vertices.
    const auto sq = GdiRows(7, 6,
                            [](HDC dc)
                            {
                                SelectObject(dc, GetStockObject(WHITE_PEN));
                                SelectObject(dc, GetStockObject(WHITE_BRUSH));
                                const POINT p[4] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
                                Polygon(dc, p, 4);
                            });
    EXPECT_EQ(sq,
              (std::vector<std::string>{".......", ".#####.", ".#####.", ".#####.", ".#####.", "......."}));
}

TEST_F(FillTest, GdiRoundRectEllipseAndFlood)
{
    const auto ell = GdiRows(9, 7,
                             [](HDC dc)
                             {
                                 SelectObject(dc, GetStockObject(WHITE_PEN));
                                 SelectObject(dc, GetStockObject(BLACK_BRUSH));
                                 Ellipse(dc, 0, 0, 9, 7);
                             });
    // The outline covers [0, 9) x [0, 7), symmetric, open inside.
    EXPECT_EQ(ell[3][0], '#');
    EXPECT_EQ(ell[3][8], '#');
    EXPECT_EQ(ell[0][4], '#');
    EXPECT_EQ(ell[6][4], '#');
    EXPECT_EQ(ell[0][0], '.');
    EXPECT_EQ(ell[3][4], '.');
    for (int y = 0; y < 7; ++y)
        EXPECT_EQ(ell[size_t(y)], std::string(ell[size_t(y)].rbegin(), ell[size_t(y)].rend()));
    const auto rr = GdiRows(10, 8,
                            [](HDC dc)
                            {
                                SelectObject(dc, GetStockObject(NULL_PEN));
                                RoundRect(dc, 0, 0, 10, 8, 4, 4);
                            });
    // Corner circles of radius 2 about (2, 2): row 0's centre line y = 0.5 enters at x = 0.68.
    EXPECT_EQ(rr[0], ".########.");
    EXPECT_EQ(rr[1], "##########");
    EXPECT_EQ(rr[3], "##########");
    EXPECT_EQ(rr[7], ".########.");
    // Flood fill stops at a wall with a one-pixel gap only through the gap (4-connected).
    const auto flood = GdiRows(5, 3,
                               [](HDC dc)
                               {
                                   for (int y = 0; y < 3; ++y)
                                       if (y != 1) SetPixel(dc, 2, y, RGB(9, 9, 9));
                                   SetPixel(dc, 3, 0, RGB(9, 9, 9));
                                   SetPixel(dc, 4, 1, RGB(9, 9, 9));
                                   SetPixel(dc, 3, 2, RGB(9, 9, 9));
                                   HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
                                   HGDIOBJ old = SelectObject(dc, b);
                                   EXPECT_TRUE(ExtFloodFill(dc, 0, 0, 0, FLOODFILLSURFACE));
                                   SelectObject(dc, old);
                                   DeleteObject(b);
                               });
    // (3, 1) is reached through the gap at (2, 1); (4, 0) and (4, 2) only touch diagonally.
    EXPECT_EQ(flood, (std::vector<std::string>{"####.", "#####", "####."}));
}

TEST_F(FillTest, CanvasShapesThroughMasks)
{
    vn_Image* img = Black(16, 12);
    vn_Canvas c(img);
    c.SetFillColor(255, 0, 0, 255);
    EXPECT_TRUE(c.FillRoundedRect(0, 0, 10, 8, 4, 4));
    c.Unlock();
    auto rows = Rows(img);
    EXPECT_EQ(rows[0].substr(0, 11), ".########..");
    EXPECT_EQ(rows[3].substr(0, 11), "##########.");
    c.ClearToColor(0, 0, 0, 255);
    c.SetPenColor(255, 0, 0, 255);
    EXPECT_TRUE(c.DrawRoundedRect(0, 0, 10, 8, 4, 4));
    c.Unlock();
    rows = Rows(img);
    EXPECT_EQ(rows[3].substr(0, 11), "#........#.");
    // Flood fill takes the fill colour without alpha or opacity.
    c.ClearToColor(0, 0, 0, 255);
    c.SetPenColor(0, 0, 255, 255);
    c.DrawLine(5, 0, 5, 11, true);
    c.SetFillColor(255, 0, 0, 10);
    c.SetOpacity(20);
    EXPECT_TRUE(c.FloodFill(0, 0));
    int r, g, b;
    c.GetPixelRGB(4, 6, &r, &g, &b);
    EXPECT_EQ(r, 255);
    c.GetPixelRGB(6, 6, &r, &g, &b);
    EXPECT_EQ(r, 0);
    c.Unlock();
    mgr->ReleaseImage(&img, true);
}

TEST_F(FillTest, BackBufferLinesRectanglesAndTriangles)
{
    vn_Image bb;
    bb.InitAsBackBuffer();
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    {
        vn_Canvas c(&bb);
        c.SetFillColor(255, 0, 0, 255);
        EXPECT_TRUE(c.FillRect(2, 2, 9, 5));
        c.SetFillColor(0, 255, 0, 255);
        EXPECT_TRUE(c.FillTriangle(20, 2, 40, 2, 20, 22));
        c.SetPenColor(0, 0, 255, 255);
        EXPECT_TRUE(c.DrawLine(2, 30, 40, 30, true));
    }
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const auto px = ReadBackBuffer();
    ASSERT_FALSE(px.empty());
    const int w = int(d3d9test::kWidth);
    auto at = [&](int x, int y) { return px[size_t(y) * w + x] & 0xFFFFFF; };
    // The rectangle covers its corner pixels (the half-pixel offsets) and nothing beyond.
    EXPECT_EQ(at(2, 2), 0xFF0000u);
    EXPECT_EQ(at(9, 5), 0xFF0000u);
    EXPECT_EQ(at(10, 5), 0u);
    EXPECT_EQ(at(9, 6), 0u);
    EXPECT_EQ(at(22, 4), 0x00FF00u);
    EXPECT_EQ(at(38, 20), 0u);
    EXPECT_EQ(at(20, 30), 0x0000FFu);
    EXPECT_EQ(at(20, 32), 0u);
}
