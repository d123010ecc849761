// test_Dib.cpp - the DIB contexts: sections, selection, the stretch copy and reading as DIB rows.
#include <gtest/gtest.h>

#include <vector>

#include "gdi/Dib.h"

namespace
{
HBITMAP Section(int w, int h, uint32_t** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h; // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = static_cast<uint32_t*>(p);
    return b;
}
} // namespace

TEST(Dib, SectionsAreThirtyTwoBitsOnly)
{
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biBitCount = 24;
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

TEST(Dib, HalftoneStretchCoversTheWholeSource)
{
    uint32_t *sb = nullptr, *db = nullptr;
    HBITMAP s = Section(3, 1, &sb), d = Section(6, 2, &db);
    sb[0] = 0x00000000, sb[1] = 0x00000000, sb[2] = 0xFF0000FF; // the last column is blue and opaque
    HDC sdc = CreateCompatibleDC(nullptr), ddc = CreateCompatibleDC(nullptr);
    HGDIOBJ so = SelectObject(sdc, s), dobj = SelectObject(ddc, d);
    EXPECT_EQ(SetStretchBltMode(ddc, HALFTONE), BLACKONWHITE);
    ASSERT_TRUE(StretchBlt(ddc, 0, 0, 6, 2, sdc, 0, 0, 3, 1, SRCCOPY));
    // Enlarging interpolates; the last target column is the last source column, alpha kept.
    EXPECT_EQ(db[5], 0xFF0000FFu);
    EXPECT_EQ(db[6 + 5], 0xFF0000FFu);
    EXPECT_EQ(db[0], 0u);
    // Shrinking 6 -> 3 averages pairs and still ends on the last column.
    uint32_t* hb = nullptr;
    HBITMAP half = Section(3, 1, &hb);
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ ho = SelectObject(hdc, half);
    SetStretchBltMode(hdc, HALFTONE);
    ASSERT_TRUE(StretchBlt(hdc, 0, 0, 3, 1, ddc, 0, 0, 6, 2, SRCCOPY));
    EXPECT_GT(hb[2] & 0xFF, 200u); // the last pair, mostly blue
    EXPECT_EQ(hb[0], 0u);
    // A source rectangle past the bitmap is refused.
    EXPECT_FALSE(StretchBlt(hdc, 0, 0, 3, 1, sdc, 1, 0, 3, 1, SRCCOPY));
    SelectObject(hdc, ho);
    SelectObject(sdc, so);
    SelectObject(ddc, dobj);
    DeleteObject(half);
    DeleteObject(s);
    DeleteObject(d);
    DeleteDC(hdc);
    DeleteDC(sdc);
    DeleteDC(ddc);
}

TEST(Dib, ReadsRowsAsTwentyFourBitDib)
{
    HBITMAP b = CreateCompatibleBitmap(nullptr, 5, 2);
    int w = 0, h = 0;
    bool bottomUp = false;
    uint32_t* px = pl_BitmapPixels(b, &w, &h, &bottomUp);
    ASSERT_TRUE(px && bottomUp);
    px[0] = 0x00112233;     // bottom row, first pixel
    px[5 + 4] = 0x00AABBCC; // top row, last pixel
    BITMAPINFO info{};
    info.bmiHeader.biBitCount = 24;
    ASSERT_EQ(GetDIBits(nullptr, b, 0, 2, nullptr, &info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(info.bmiHeader.biSizeImage, 32u); // rows of 15 bytes padded to 16
    std::vector<uint8_t> rows(32, 0xEE);
    ASSERT_EQ(GetDIBits(nullptr, b, 0, 2, rows.data(), &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(rows[0], 0x33);
    EXPECT_EQ(rows[2], 0x11);
    EXPECT_EQ(rows[15], 0); // padding
    EXPECT_EQ(rows[16 + 12], 0xCC);
    DeleteObject(b);
}
