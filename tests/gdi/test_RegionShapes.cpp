// test_RegionShapes.cpp - rectangle, round-rectangle and ellipse regions against hand-worked pixel
// masks, bounding boxes, and agreement with the round rectangle that the shapes draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/RegionShapes.h"
#include "gdi/Shapes.h"

namespace
{
std::vector<std::string> Rows(HRGN r, int w, int h)
{
    std::vector<std::string> out;
    for (int y = 0; y < h; ++y)
    {
        std::string row;
        for (int x = 0; x < w; ++x)
            row += PtInRegion(r, x, y) ? '#' : '.';
        out.push_back(row);
    }
    return out;
}
} // namespace

TEST(RegionShapes, RectanglesAndBoxes)
{
    HRGN r = CreateRectRgn(5, 4, 1, 1);
    EXPECT_EQ(Rows(r, 6, 5), (std::vector<std::string>{"......", ".####.", ".####.", ".####.", "......"}));
    RECT b{};
    EXPECT_EQ(GetRgnBox(r, &b), SIMPLEREGION);
    EXPECT_EQ(b.left, 1);
    EXPECT_EQ(b.bottom, 4);
    DeleteObject(r);
    HRGN empty = CreateRectRgn(3, 3, 3, 9);
    EXPECT_EQ(GetRgnBox(empty, &b), NULLREGION);
    DeleteObject(empty);
    // The WINDING polygon region of two overlapping loops is complex.
    const POINT pts[5] = {{0, 1}, {7, 1}, {1, 5}, {3, 0}, {6, 5}};
    HRGN star = CreatePolygonRgn(pts, 5, WINDING);
    EXPECT_EQ(GetRgnBox(star, &b), COMPLEXREGION);
    EXPECT_EQ(b.top, 1); // the apex (3, 0) holds no pixel centre
    EXPECT_EQ(b.bottom, 5);
    DeleteObject(star);
}

TEST(RegionShapes, RoundRectAndEllipseMasks)
{
    // Corner radius 2 about (2, 2): row 0's centre line enters at x = 0.68, so pixel 0 is out.
    HRGN rr = CreateRoundRectRgn(0, 0, 10, 8, 4, 4);
    const auto rows = Rows(rr, 10, 8);
    EXPECT_EQ(rows[0], ".########.");
    EXPECT_EQ(rows[1], "##########");
    EXPECT_EQ(rows[7], ".########.");
    // The same shape as the round rectangle drawn with a null pen.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(dc, 10, 8);
    HGDIOBJ old = SelectObject(dc, bm);
    SelectObject(dc, GetStockObject(NULL_PEN));
    RoundRect(dc, 0, 0, 10, 8, 4, 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(GetPixel(dc, x, y) != 0, bool(PtInRegion(rr, x, y))) << x << "," << y;
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    DeleteObject(rr);
    // A 5 x 5 ellipse: the centre row is full, the corners are out, symmetric.
    HRGN e = CreateEllipticRgn(0, 0, 5, 5);
    const auto er = Rows(e, 5, 5);
    EXPECT_EQ(er[2], "#####");
    EXPECT_EQ(er[0], ".###.");
    EXPECT_EQ(er[4], ".###.");
    DeleteObject(e);
    // Hostile sizes stay bounded.
    HRGN big = CreateEllipticRgn(-2000000000, -2000000000, 2000000000, 2000000000);
    ASSERT_NE(big, nullptr);
    DeleteObject(big);
    HDC d2 = CreateCompatibleDC(nullptr);
    HBITMAP b2 = CreateCompatibleBitmap(d2, 8, 8);
    HGDIOBJ o2 = SelectObject(d2, b2);
    EXPECT_TRUE(Ellipse(d2, -2000000000, -2000000000, 2000000000, 2000000000));
    EXPECT_EQ(GetPixel(d2, 4, 4), RGB(255, 255, 255)); // deep inside: the white stock brush
    SelectObject(d2, o2);
    DeleteObject(b2);
    DeleteDC(d2);
}
