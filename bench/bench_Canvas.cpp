// bench_Canvas.cpp - polygon fills and text draws into a 1024 x 1024 32-bit DIB through our GDI,
// beside Cairo filling the same polygons (antialiasing off) and FreeType rendering the same
// strings (1-bit glyphs) into a buffer of the same size.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <cmath>
#include <cstring>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <vector>

#include "gdi/Text.h"

namespace
{
// Every benchmark here draws into an image kSize pixels wide and high, be it a bitmap, a Cairo
// surface or a plain buffer. FreeTypeText also clips against it.
constexpr int kSize = 1024;

// A ring of star polygons across the image, 12 points each.
std::vector<std::vector<POINT>> Stars()
{
    std::vector<std::vector<POINT>> out;
    // The centres form a 4 x 4 grid 256 pixels apart: k = 5 gives (384, 384). The longest radius,
    // 120, is under half that distance, so the stars neither overlap nor leave the image.
    for (int k = 0; k < 16; ++k)
    {
        std::vector<POINT> p;
        const double cx = 128 + (k % 4) * 256, cy = 128 + (k / 4) * 256;
        for (int i = 0; i < 12; ++i)
        {
            // Points step by 30 degrees and alternate between the radii 120 and 50, which gives
            // six tips. LONG drops the fraction, so GDI and Cairo get the same whole-number
            // corners.
            const double a = i * 3.14159265358979 / 6, r = (i & 1) ? 50 : 120;
            p.push_back({LONG(cx + r * std::cos(a)), LONG(cy + r * std::sin(a))});
        }
        out.push_back(p);
    }
    return out;
}

const char* kText = "The quick brown fox jumps over the lazy dog 0123456789";

void GdiPolygons(benchmark::State& state)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(dc, kSize, kSize);
    SelectObject(dc, bm);
    // Without a pen Polygon paints the interior alone, as cairo_fill does. Brush and fill mode
    // stay at GDI's defaults, white and alternate, which CairoPolygons matches with a white source
    // and the even-odd rule.
    SelectObject(dc, GetStockObject(NULL_PEN));
    const auto stars = Stars();
    for (auto _ : state)
        for (const auto& s : stars)
            Polygon(dc, s.data(), int(s.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(stars.size()));
    DeleteObject(bm);
    DeleteDC(dc);
}
BENCHMARK(GdiPolygons);

void CairoPolygons(benchmark::State& state)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgb(cr, 1, 1, 1);
    const auto stars = Stars();
    for (auto _ : state)
        for (const auto& p : stars)
        {
            cairo_move_to(cr, p[0].x, p[0].y);
            for (size_t i = 1; i < p.size(); ++i)
                cairo_line_to(cr, p[i].x, p[i].y);
            cairo_close_path(cr);
            // cairo_fill also clears the current path, so the next star starts from an empty one.
            cairo_fill(cr);
        }
    cairo_surface_flush(s);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(stars.size()));
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}
BENCHMARK(CairoPolygons);

void GdiText(benchmark::State& state)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(dc, kSize, kSize);
    SelectObject(dc, bm);
    HFONT f = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    const int n = int(strlen(kText));
    for (auto _ : state)
        for (int row = 0; row < 40; ++row)
            TextOutA(dc, 4, row * 25, kText, n);
    state.SetItemsProcessed(int64_t(state.iterations()) * 40);
    // GDI does not delete a font that is still selected into a DC, so a stock font takes its place
    // first.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    DeleteObject(bm);
    DeleteDC(dc);
}
BENCHMARK(GdiText);

void FreeTypeText(benchmark::State& state)
{
    HFONT f = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    int index = 0;
    // FreeType opens a face found from the same font request that GdiText makes; index picks the
    // face within the file.
    const std::string file = pl_FontFile(f, &index);
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face face;
    if (FT_New_Face(lib, file.c_str(), index, &face) != 0)
    {
        state.SkipWithError("no face");
        return;
    }
    // The size is in 1/64 points, and at 72 dpi a point is a pixel, so this is the 20-pixel em
    // that the height of -20 asks for in GdiText.
    FT_Set_Char_Size(face, 0, 20 * 64, 72, 72);
    std::vector<uint32_t> img(size_t(kSize) * kSize);
    for (auto _ : state)
        for (int row = 0; row < 40; ++row)
        {
            int pen = 4;
            const int baseline = row * 25 + 18;
            for (const char* p = kText; *p; ++p)
            {
                if (FT_Load_Char(face, FT_ULong(*p), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
                const FT_Bitmap& b = face->glyph->bitmap;
                for (unsigned r = 0; r < b.rows; ++r)
                    for (unsigned c = 0; c < b.width; ++c)
                        if (b.buffer[r * b.pitch + (c >> 3)] & (0x80 >> (c & 7)))
                        {
                            const int x = pen + face->glyph->bitmap_left + int(c);
                            const int y = baseline - face->glyph->bitmap_top + int(r);
                            if (x >= 0 && y >= 0 && x < kSize && y < kSize)
                                img[size_t(y) * kSize + x] = 0xFFFFFF;
                        }
                // The advance is in 1/64 pixels, so the shift leaves whole pixels. A character
                // that fails to load skips this step and takes no room.
                pen += int(face->glyph->advance.x >> 6);
            }
        }
    benchmark::DoNotOptimize(img.data());
    state.SetItemsProcessed(int64_t(state.iterations()) * 40);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    DeleteObject(f);
}
BENCHMARK(FreeTypeText);
} // namespace

BENCHMARK_MAIN();
