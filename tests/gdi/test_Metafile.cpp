// test_Metafile.cpp - metafiles cut short are still played as far as they go, and say so in the
// log; whole ones log nothing. Fixtures from tests/fixtures/metafiles (Python struct).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../images/FixtureFiles.h"
#include "gdi/Metafile.h"
#include "tests/support/Digest.h"
#include "win32/Debug.h"

namespace
{
std::string g_logged;
void Capture(const char* line)
{
    g_logged += line;
    g_logged += '\n';
}

std::vector<uint8_t> Metafile(const char* name)
{
    return ReadFixture(std::string("../metafiles/") + name);
}
} // namespace

TEST(Metafile, CutShortFilesLogALine)
{
    struct Case
    {
        const char* file;
        bool enhanced;
    };
    const Case cases[] = {
        {"shapes.emf", true}, {"text_dib.emf", true}, {"rect.wmf", false}, {"text_dib.wmf", false}};
    pl_SetLogSink(Capture);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> whole = Metafile(c.file);
        ASSERT_GT(whole.size(), 100u);
        // Cut inside a record, and just before the end record.
        for (size_t keep : {whole.size() / 2 + 2, whole.size() - (c.enhanced ? 20 : 6), whole.size()})
        {
            SCOPED_TRACE(keep);
            g_logged.clear();
            HENHMETAFILE mf = c.enhanced ? SetEnhMetaFileBits(UINT(keep), whole.data())
                                         : SetWinMetaFileBits(UINT(keep), whole.data(), nullptr, nullptr);
            ASSERT_NE(mf, nullptr);
            if (keep == whole.size())
                EXPECT_EQ(g_logged, "");
            else
                EXPECT_NE(g_logged.find("cut short"), std::string::npos) << g_logged;
            DeleteEnhMetaFile(mf);
        }
    }
    pl_SetLogSink(nullptr);
}

namespace
{
// A picture played onto a white DIB of the given size, or (0) of the size its frame gives on the
// 96-dpi screen; the pixels as 0xRRGGBB.
struct Played
{
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const
    {
        return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; // bytes blue, green, red, 0
    }
};

Played Play(const char* name, bool enhanced, int width = 0, int height = 0)
{
    Played out;
    const std::vector<uint8_t> bytes = Metafile(name);
    HENHMETAFILE mf = enhanced ? SetEnhMetaFileBits(UINT(bytes.size()), bytes.data())
                               : SetWinMetaFileBits(UINT(bytes.size()), bytes.data(), nullptr, nullptr);
    EXPECT_NE(mf, nullptr) << name;
    if (!mf) return out;
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(mf, sizeof h, &h);
    // Hundredths of millimetres at 96 pixels per inch.
    out.width = width ? width : int(std::lround((h.rclFrame.right - h.rclFrame.left) * 96.0 / 2540));
    out.height = height ? height : int(std::lround((h.rclFrame.bottom - h.rclFrame.top) * 96.0 / 2540));
    if (out.width <= 0 || out.height <= 0 || out.width > 4096 || out.height > 4096)
    {
        ADD_FAILURE() << name << " frame " << out.width << " x " << out.height;
        DeleteEnhMetaFile(mf);
        return out;
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = 40;
    bi.bmiHeader.biWidth = out.width;
    bi.bmiHeader.biHeight = -out.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    auto* px = static_cast<uint32_t*>(bits);
    const size_t count = size_t(out.width) * size_t(out.height);
    std::fill(px, px + count, 0xFFFFFFu);
    const RECT r{0, 0, out.width, out.height};
    EXPECT_TRUE(PlayEnhMetaFile(dc, mf, &r));
    out.pixels.assign(px, px + count);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    DeleteEnhMetaFile(mf);
    return out;
}
} // namespace

// Records that office and drawing programs write, each probed where the record draws and where
// it must leave the white.
TEST(Metafile, RecordsOfDrawingPrograms)
{
    struct Probe
    {
        const char* file;
        int x, y;
        uint32_t rgb;
    };
    const Probe probes[] = {
        // POLYPOLYGON16: a hole under ALTERNATE, none under WINDING.
        {"polypolygon.emf", 6, 6, 0xFF0000},
        {"polypolygon.emf", 16, 16, 0xFFFFFF},
        {"polypolygon.emf", 48, 16, 0xFF0000},
        {"polypolygon.emf", 62, 30, 0xFFFFFF},
        // World transforms: a quarter turn, then identity and a left-multiplied move.
        {"world_transform.emf", 26, 12, 0x00FF00},
        {"world_transform.emf", 10, 4, 0xFFFFFF},
        {"world_transform.emf", 44, 24, 0x00FF00},
        {"world_transform.emf", 4, 24, 0xFFFFFF},
        // MM_LOMETRIC: 10 x 5 mm from the top left, y up.
        {"lometric.emf", 20, 10, 0x0000FF},
        {"lometric.emf", 38, 18, 0x0000FF},
        {"lometric.emf", 42, 10, 0xFFFFFF},
        {"lometric.emf", 20, 22, 0xFFFFFF},
        // Block transfers: the brush without a source, a stretched and a 1:1 DIB.
        {"blits.emf", 8, 8, 0xFF0000},
        {"blits.emf", 8, 20, 0xFFFFFF},
        {"blits.emf", 24, 8, 0xFF0000},
        {"blits.emf", 40, 8, 0x00FF00},
        {"blits.emf", 24, 24, 0x0000FF},
        {"blits.emf", 40, 24, 0xFFFFFF},
        {"blits.emf", 50, 2, 0xFF0000},
        {"blits.emf", 51, 3, 0xFFFFFF},
        {"blits.emf", 50, 3, 0x0000FF},
        // A filled path of a Bezier and its closing line; a stroked Bezier outside a path.
        {"path_bezier.emf", 16, 20, 0x0000FF},
        {"path_bezier.emf", 6, 8, 0xFFFFFF},
        {"path_bezier.emf", 16, 30, 0xFFFFFF},
        {"path_bezier.emf", 48, 10, 0x000000},
        {"path_bezier.emf", 48, 20, 0xFFFFFF},
    };
    std::string file;
    Played played;
    for (const Probe& p : probes)
    {
        SCOPED_TRACE(std::string(p.file) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
        if (file != p.file) file = p.file, played = Play(p.file, true, 64, 32);
        ASSERT_EQ(played.width, 64);
        ASSERT_EQ(played.height, 32);
        EXPECT_EQ(played.At(p.x, p.y), p.rgb) << std::hex << played.At(p.x, p.y);
    }
}

// WMF sizes: a placeable box in twips (2 x 1 inches: 192 x 96 pixels) with its records in the same
// units, and a file without window records sized by what it draws.
TEST(Metafile, WindowsMetafileSizes)
{
    const Played twips = Play("twips_placeable.wmf", false);
    ASSERT_EQ(twips.width, 192);
    ASSERT_EQ(twips.height, 96);
    EXPECT_EQ(twips.At(48, 48), 0xFF0000u);  // the square over the left inch
    EXPECT_EQ(twips.At(110, 20), 0xFF0000u); // the polypolygon's ring
    EXPECT_EQ(twips.At(144, 48), 0xFFFFFFu); // its hole
    EXPECT_EQ(twips.At(189, 93), 0xFFFFFFu);
    const Played drawn = Play("no_window.wmf", false);
    ASSERT_EQ(drawn.width, 40);
    ASSERT_EQ(drawn.height, 20);
    EXPECT_EQ(drawn.At(20, 10), 0xFF0000u);
}

// A fuzzer's find: a brush created into the slot of the brush selected, then a shape drawn with
// it. The selected brush gives way to the stock one before it goes (the sanitizer build checks
// that nothing freed is touched).
TEST(Metafile, SlotReusedWhileSelected)
{
    const Played played = Play("reused_selected_slot.emf", true, 64, 32);
    EXPECT_EQ(played.pixels.size(), 64u * 32u);
}

namespace
{
uint64_t PixelDigest(const std::vector<uint32_t>& pixels)
{
    vn_test::Digest d; // over the 0xRRGGBB values' bytes, blue first
    for (uint32_t p : pixels)
        for (int k = 0; k < 3; ++k)
            d.Add(uint8_t((p >> (8 * k)) & 0xFF));
    return d.Value();
}
} // namespace

// Every fixture played onto the same 64 x 48 DIB keeps its pixels to the bit: a change to how the
// records are played shows here first.
TEST(Metafile, EveryFixtureKeepsItsPixels)
{
    struct Case
    {
        const char* file;
        uint64_t digest;
    };
    const Case cases[] = {
        {"blits.emf", 0xbf0595ee30e14e43ull},           {"huge_stretch.emf", 0x51a3b262cedf3725ull},
        {"inkscape_shapes.emf", 0x25b37b64cc5a52edull}, {"lometric.emf", 0x676fa2d6ed035345ull},
        {"office_shapes.emf", 0x6aa7eb164d0fcfbdull},   {"path_bezier.emf", 0x2e949fc74c7a4625ull},
        {"polypolygon.emf", 0xb92716347f760065ull},     {"reused_selected_slot.emf", 0x46cb785081a05a54ull},
        {"shapes.emf", 0xd1361ba8655a6055ull},          {"text_dib.emf", 0x9aa52e5cfa45b483ull},
        {"wide_frame.emf", 0xf5e3ab93bbd16f25ull},      {"world_transform.emf", 0x37de11ccacc62365ull},
        {"hienglish.wmf", 0xaa1450876628f725ull},       {"himetric.wmf", 0xaa1450876628f725ull},
        {"inkscape_shapes.wmf", 0x1408b6e8fd9825cfull}, {"loenglish.wmf", 0xaa1450876628f725ull},
        {"lometric.wmf", 0xaa1450876628f725ull},        {"no_window.wmf", 0x2b0d891202b78f25ull},
        {"office_shapes.wmf", 0xa92c4784222d584bull},   {"rect.wmf", 0xae435bb0c9d6bf25ull},
        {"rect_placeable.wmf", 0xae435bb0c9d6bf25ull},  {"text_dib.wmf", 0x5d512217e1851121ull},
        {"twips.wmf", 0xaa1450876628f725ull},           {"twips_fixed_placeable.wmf", 0xc65381465fb39325ull},
        {"twips_placeable.wmf", 0xf4240e7accafad8dull},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string name = c.file;
        const Played played = Play(c.file, name.substr(name.size() - 4) == ".emf", 64, 48);
        ASSERT_EQ(played.pixels.size(), size_t(64 * 48));
        EXPECT_EQ(PixelDigest(played.pixels), c.digest) << "0x" << std::hex << PixelDigest(played.pixels);
    }
}
