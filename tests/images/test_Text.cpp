// test_Text.cpp - fonts through fontconfig with our aliases, GDI's LOGFONT heights, text extents
// against FreeType's own metrics, TextOut modes and the canvas text with its alignment.
#include "tests/images/ImageFixture.h"

#include <cmath>
#include <cstring>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "gdi/Text.h"

namespace
{
// A negative height asks for the size of the em square in pixels, a positive one for the whole
// cell. The caller deletes the font, after selecting it out of any device context.
HFONT Font(const char* face, int height, int weight = FW_NORMAL, bool italic = false, bool underline = false)
{
    return CreateFontA(height, 0, 0, 0, weight, italic, underline, 0, 0, 0, 0, 0, 0, face);
}

std::string BaseName(const char* path)
{
    // Font directories differ between systems, so the tests compare the bare file name.
    const char* s = strrchr(path, '/');
    return s ? s + 1 : path;
}

struct Dc
{
    // Members are initialised in the order they are declared: dc must come first because bm and
    // old are made from it, and bm must come before old, which selects it.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm;
    HGDIOBJ old;
    Dc(int w, int h) : bm(CreateCompatibleBitmap(dc, w, h)), old(SelectObject(dc, bm)) {}
    ~Dc()
    {
        // GDI does not delete a bitmap that is still selected, so the former one goes back in
        // first.
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
};
} // namespace

TEST(Text, FaceNamesResolveToMetricCompatibleFaces)
{
    const struct
    {
        const char* name;
        int weight;
        const char* file;
    } cases[] = {
        {"Arial", FW_NORMAL, "LiberationSans-Regular.ttf"},
        {"Arial", FW_BOLD, "LiberationSans-Bold.ttf"},
        {"Times New Roman", FW_NORMAL, "LiberationSerif-Regular.ttf"},
        {"Courier New", FW_NORMAL, "LiberationMono-Regular.ttf"},
        {"MS Sans Serif", FW_NORMAL, "LiberationSans-Regular.ttf"},
        {"MS Serif", FW_NORMAL, "LiberationSerif-Regular.ttf"},
    };
    for (const auto& k : cases)
    {
        HFONT f = Font(k.name, -16, k.weight);
        ASSERT_NE(f, nullptr) << k.name;
        EXPECT_EQ(BaseName(pl_FontFile(f, nullptr)), k.file) << k.name;
        DeleteObject(f);
    }
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 96);
    // HORZSIZE is in millimetres and an inch is 25.4 of them, so both sides are scaled by ten to
    // stay in integers. For example, 1920 pixels over 508 mm give 487680 / 5080 = 96.
    EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES) * 254 / (GetDeviceCaps(nullptr, HORZSIZE) * 10), 96);
    EXPECT_EQ(GetDeviceCaps(nullptr, VERTRES) * 254 / (GetDeviceCaps(nullptr, VERTSIZE) * 10), 96);
}

TEST(Text, ExtentsMatchFreeTypeMetrics)
{
    const char* text = "Hello, World";
    HFONT f = Font("Arial", -20);
    ASSERT_NE(f, nullptr);
    int index = 0;
    const std::string file = pl_FontFile(f, &index);
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, file.c_str(), index, &face), 0);
    // At 72 dots per inch a point is one pixel, and sizes are in 1/64 point, so this is an em of
    // 20 pixels, the same as the font height -20.
    FT_Set_Char_Size(face, 0, 20 * 64, 72, 72);
    int width = 0;
    for (const char* p = text; *p; ++p)
    {
        // Hinting can change the advance, so the glyphs are loaded for the monochrome target,
        // whose widths the extent has to match.
        ASSERT_EQ(FT_Load_Char(face, FT_ULong(*p), FT_LOAD_TARGET_MONO), 0);
        // Advances are in 1/64 pixel: 832 becomes 13.
        width += int(face->glyph->advance.x >> 6);
    }
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    ASSERT_NE(os2, nullptr);
    // Font units are scaled to the em and rounded separately for ascent and descent. With 2048
    // units per em, 1854 would give 18.1, so 18, and 434 would give 4.2, so 4: a cell of 22.
    const int ascent = int(std::lround(os2->usWinAscent * 20.0 / face->units_per_EM));
    const int descent = int(std::lround(os2->usWinDescent * 20.0 / face->units_per_EM));
    // The text is measured and not drawn, so a tiny bitmap will do.
    Dc d(4, 4);
    SelectObject(d.dc, f);
    SIZE s{};
    ASSERT_TRUE(GetTextExtentPoint32A(d.dc, text, int(strlen(text)), &s));
    EXPECT_EQ(s.cx, width);
    EXPECT_EQ(s.cy, ascent + descent);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(d.dc, &tm));
    EXPECT_EQ(tm.tmAscent, ascent);
    // A positive height is the cell height.
    HFONT cell = Font("Arial", 20);
    SelectObject(d.dc, cell);
    ASSERT_TRUE(GetTextExtentPoint32A(d.dc, text, int(strlen(text)), &s));
    EXPECT_EQ(s.cy, 20);
    // Here the 20 pixels have to hold ascent and descent together, so the em is smaller than with
    // -20 and the text narrower.
    EXPECT_LT(s.cx, width);
    // A font must not be deleted while it is selected; the stock font takes its place first.
    SelectObject(d.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(cell);
    DeleteObject(f);
    // The face goes before the library, because FT_Done_FreeType also destroys the faces still
    // open.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

TEST(Text, TextOutModesAndDecorations)
{
    HFONT f = Font("Arial", -20, FW_NORMAL, false, true);
    ASSERT_NE(f, nullptr);
    Dc d(60, 30);
    SelectObject(d.dc, f);
    SIZE s{};
    GetTextExtentPoint32A(d.dc, "HH", 2, &s);
    TEXTMETRICA tm{};
    GetTextMetricsA(d.dc, &tm);
    SetTextColor(d.dc, RGB(255, 0, 0));
    SetBkColor(d.dc, RGB(0, 0, 255));
    SetBkMode(d.dc, OPAQUE);
    ASSERT_TRUE(TextOutA(d.dc, 2, 3, "HH", 2));
    // The cell box is filled; the H stems reach the baseline row; the underline lies below it.
    EXPECT_EQ(GetPixel(d.dc, 2, 3), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(d.dc, 2 + s.cx - 1, 3 + s.cy - 1) == RGB(0, 0, 255) ||
                  GetPixel(d.dc, 2 + s.cx - 1, 3 + s.cy - 1) == RGB(255, 0, 0),
              true);
    // The filled box ends at its right edge: the next column still has the bitmap's initial black.
    EXPECT_EQ(GetPixel(d.dc, 2 + s.cx, 3), 0u);
    int inkOnBaseline = 0, underline = 0;
    for (int x = 2; x < 2 + s.cx; ++x)
    {
        // tmAscent counts the rows from the top of the cell to the baseline, so the last of them
        // is 3 + tmAscent - 1. The two letters have four stems, so a count above 4 needs more than
        // one pixel per stem.
        inkOnBaseline += GetPixel(d.dc, x, 3 + tm.tmAscent - 1) == RGB(255, 0, 0);
        for (int y = 3 + tm.tmAscent; y < 3 + tm.tmHeight; ++y)
            if (GetPixel(d.dc, x, y) == RGB(255, 0, 0))
            {
                ++underline;
                // Each column counts once however thick the line is, so a total of s.cx means an
                // underline without gaps over the full width.
                break;
            }
    }
    EXPECT_GT(inkOnBaseline, 4);
    EXPECT_EQ(underline, s.cx);
    // Transparent text leaves the background.
    Dc t(60, 30);
    HFONT plain = Font("Arial", -20);
    SelectObject(t.dc, plain);
    SetBkMode(t.dc, TRANSPARENT);
    SetTextColor(t.dc, RGB(255, 255, 255));
    TextOutA(t.dc, 0, 0, "H", 1);
    EXPECT_EQ(GetPixel(t.dc, 0, 0), 0u);
    SelectObject(t.dc, GetStockObject(SYSTEM_FONT));
    SelectObject(d.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(plain);
    DeleteObject(f);
}

class CanvasTextTest : public ImageTest
{
};

TEST_F(CanvasTextTest, AlignmentPlacesTheBox)
{
    vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, 100, 60, nullptr, 21, 1);
    vn_Canvas c(img);
    c.ClearToColor(0, 0, 0, 255);
    c.SetPenColor(255, 0, 0, 255);
    // Empty and null text count as success and paint nothing, as the pixel check below confirms.
    EXPECT_TRUE(c.DrawText(50, 30, "", nullptr, 4, 0));
    EXPECT_TRUE(c.DrawText(50, 30, nullptr, nullptr, 4, 0));
    int r, g, b, a;
    c.GetPixelRGBA(50, 30, &r, &g, &b, &a);
    EXPECT_EQ(r, 0);
    c.Unlock();
    // A new device context has the default font selected. The boxes below are right as long as
    // DrawText with a null font uses that one too.
    HDC screen = CreateCompatibleDC(nullptr);
    SIZE s{};
    GetTextExtentPoint32A(screen, "HH", 2, &s);
    DeleteDC(screen);
    for (int code : {0, 4, 8})
    {
        c.ClearToColor(0, 0, 0, 255);
        c.Unlock();
        ASSERT_TRUE(c.DrawText(50, 30, "HH", nullptr, code, 0));
        // The limits start outside the image. If nothing is painted, maxX stays -1 and the check
        // after the loop reports it.
        int minX = 1000, minY = 1000, maxX = -1, maxY = -1;
        c.Lock();
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
            {
                c.ReadPixelRGBA(x, y, &r, &g, &b, &a);
                if (r)
                    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
                    maxY = std::max(maxY, y);
            }
        c.Unlock();
        // Code 0 puts the box's top left corner at the given point, 4 its centre and 8 its bottom
        // right corner. A text 20 wide would start at 50, 40 or 30.
        const int left = code == 0 ? 50 : code == 4 ? 50 - s.cx / 2 : 50 - s.cx;
        const int top = code == 0 ? 30 : code == 4 ? 30 - s.cy / 2 : 30 - s.cy;
        ASSERT_GE(maxX, 0) << code;
        EXPECT_GE(minX, left) << code;
        // The box is half open: column left + s.cx is already outside.
        EXPECT_LT(maxX, left + s.cx) << code;
        EXPECT_GE(minY, top) << code;
        EXPECT_LT(maxY, top + s.cy) << code;
        if (code == 4)
        {
            // The box checks would also accept ink pushed to one side. Two pixels of slack allow
            // for the blank edges of the glyphs and the halving in integers.
            EXPECT_NEAR((minX + maxX) / 2.0, 50, 2);
        }
    }
    mgr->ReleaseImage(&img, true);
}
