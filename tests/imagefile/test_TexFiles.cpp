// test_TexFiles.cpp - the image file readers against the decoding of independent tools, damaged
// input, and the writers of the texture-file layer.
#include <gtest/gtest.h>

#include <cstring>

#include "../images/FixtureFiles.h"
#include "imagefile/ImageFile.h"
#include "win32/Names.h"

namespace
{
using Decoder = bool (*)(const uint8_t*, size_t, pl_ImageData&);

Decoder DecoderFor(const std::string& file)
{
    const std::string ext = pl_FileExtension(file.c_str());
    if (ext == "bmp") return pl_DecodeBmp;
    if (ext == "tga") return pl_DecodeTga;
    if (ext == "dds") return pl_DecodeDds;
    if (ext == "png") return pl_DecodePng;
    if (ext == "jpg") return pl_DecodeJpeg;
    if (ext == "gif") return pl_DecodeGif;
    if (ext == "tif") return pl_DecodeTiff;
    if (ext == "pcx") return pl_DecodePcx;
    if (ext == "pgm") return pl_DecodePgm;
    if (ext == "pct") return pl_DecodePict;
    return pl_DecodePnm;
}

// Level 0 of every face (or all slices of a volume), one after another.
std::vector<uint32_t> Level0(const pl_ImageData& img)
{
    std::vector<uint32_t> all;
    for (int f = 0; f < img.faces; ++f)
    {
        const auto& s = img.Surface(f, 0).argb;
        all.insert(all.end(), s.begin(), s.end());
    }
    return all;
}
} // namespace

TEST(TexFiles, DecodesLikeTheIndependentTools)
{
    const auto entries = ReadManifest();
    ASSERT_GT(entries.size(), 50u);
    for (const FixtureEntry& e : entries)
    {
        SCOPED_TRACE(e.file);
        const auto bytes = ReadFixture(e.file);
        ASSERT_FALSE(bytes.empty());
        pl_ImageData img;
        ASSERT_TRUE(DecoderFor(e.file)(bytes.data(), bytes.size(), img));
        const std::vector<uint32_t> px = Level0(img);
        if (e.flags == "size")
        {
            EXPECT_EQ(img.width, e.width);
            EXPECT_EQ(img.height, e.height);
            continue;
        }
        ASSERT_EQ(px.size(), size_t(e.width) * e.height);
        const auto ref = ReadFixture(e.file + ".rgba");
        ASSERT_EQ(ref.size(), px.size() * 4);
        int bad = 0;
        for (size_t i = 0; i < px.size() && bad < 5; ++i)
        {
            const int r = (px[i] >> 16) & 255, g = (px[i] >> 8) & 255, b = px[i] & 255, a = px[i] >> 24;
            const uint8_t* q = &ref[i * 4];
            const bool colour = e.flags == "-" || q[3] != 0; // colour under alpha 0 is free
            const bool ok = (!colour || (abs(r - q[0]) <= e.tolerance && abs(g - q[1]) <= e.tolerance &&
                                         abs(b - q[2]) <= e.tolerance)) &&
                            (e.flags != "a" || abs(a - q[3]) <= e.tolerance);
            if (!ok)
            {
                ++bad;
                ADD_FAILURE() << "pixel " << i << ": ours " << r << "," << g << "," << b << "," << a
                              << " tool " << int(q[0]) << "," << int(q[1]) << "," << int(q[2]) << ","
                              << int(q[3]);
            }
        }
    }
}

TEST(TexFiles, DetectsTheTextureFileFormats)
{
    const struct
    {
        const char* file;
        int kind;
    } cases[] = {{"bmp_24bit.bmp", PL_FILE_BMP}, {"png_rgb.png", PL_FILE_PNG}, {"jpeg_rgb.jpg", PL_FILE_JPG},
                 {"dds_dxt1.dds", PL_FILE_DDS},  {"ppm_raw.ppm", PL_FILE_PPM}, {"tga_24.tga", PL_FILE_TGA},
                 {"gif_plain.gif", -1}};
    for (const auto& c : cases)
    {
        const auto bytes = ReadFixture(c.file);
        EXPECT_EQ(pl_DetectImageFile(bytes.data(), bytes.size()), c.kind) << c.file;
    }
    const uint8_t one[1] = {'B'};
    EXPECT_EQ(pl_DetectImageFile(one, 1), -1);
    EXPECT_EQ(pl_DetectImageFile(nullptr, 0), -1);
}

TEST(TexFiles, ReportsTheFileFormatAndDepth)
{
    const struct
    {
        const char* file;
        D3DFORMAT format;
        int bits;
    } cases[] = {
        {"bmp_24bit.bmp", D3DFMT_R8G8B8, 24},
        {"bmp_565.bmp", D3DFMT_R5G6B5, 16},
        {"bmp_32bit_alpha.bmp", D3DFMT_A8R8G8B8, 32},
        {"bmp_8bit.bmp", D3DFMT_X8R8G8B8, 8},
        {"tga_32.tga", D3DFMT_A8R8G8B8, 32},
        {"tga_grey.tga", D3DFMT_L8, 8},
        {"png_rgba.png", D3DFMT_A8R8G8B8, 32},
        {"png_rgb.png", D3DFMT_X8R8G8B8, 24},
        {"dds_dxt1.dds", D3DFMT_DXT1, 4},
        {"dds_argb.dds", D3DFMT_A8R8G8B8, 32},
        {"tiff_rgb.tif", D3DFMT_X8R8G8B8, 24},
        {"tiff_rgba.tif", D3DFMT_A8R8G8B8, 32},
        {"tiff_grey.tif", D3DFMT_R5G6B5, 8},
        {"pcx_24bit.pcx", D3DFMT_X8R8G8B8, 24},
        {"pcx_8bit.pcx", D3DFMT_R5G6B5, 8},
        {"ppm_raw.ppm", D3DFMT_X8R8G8B8, 24},
        {"pgm_raw.pgm", D3DFMT_R5G6B5, 8},
        {"gif_plain.gif", D3DFMT_R5G6B5, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const auto bytes = ReadFixture(c.file);
        pl_ImageData img;
        ASSERT_TRUE(DecoderFor(c.file)(bytes.data(), bytes.size(), img));
        EXPECT_EQ(img.format, c.format);
        EXPECT_EQ(img.sourceBits, c.bits);
    }
}

TEST(TexFiles, DdsKeepsMipLevelsCubesAndVolumes)
{
    pl_ImageData img;
    auto bytes = ReadFixture("dds_dxt5_mips.dds");
    ASSERT_TRUE(pl_DecodeDds(bytes.data(), bytes.size(), img));
    EXPECT_EQ(img.levels, 4);
    EXPECT_EQ(img.Surface(0, 3).width, 2);
    EXPECT_EQ(img.Surface(0, 3).height, 1);
    EXPECT_EQ(img.Surface(0, 3).raw.size(), 16u);
    bytes = ReadFixture("dds_cube.dds");
    ASSERT_TRUE(pl_DecodeDds(bytes.data(), bytes.size(), img));
    EXPECT_EQ(img.resource, PL_RES_CUBE);
    EXPECT_EQ(img.faces, 6);
    bytes = ReadFixture("dds_volume.dds");
    ASSERT_TRUE(pl_DecodeDds(bytes.data(), bytes.size(), img));
    EXPECT_EQ(img.resource, PL_RES_VOLUME);
    EXPECT_EQ(img.depth, 3);
    // A cube with a face missing is refused.
    bytes = ReadFixture("dds_cube.dds");
    bytes[113] &= ~0x80; // the -Z face flag (0x8000)
    EXPECT_FALSE(pl_DecodeDds(bytes.data(), bytes.size(), img));
}

TEST(TexFiles, DdsWriterRoundTrips)
{
    for (const char* name : {"dds_dxt5_mips.dds", "dds_cube.dds", "dds_volume.dds", "dds_argb.dds"})
    {
        SCOPED_TRACE(name);
        const auto bytes = ReadFixture(name);
        pl_ImageData a, b;
        ASSERT_TRUE(pl_DecodeDds(bytes.data(), bytes.size(), a));
        std::vector<uint8_t> out;
        ASSERT_TRUE(pl_EncodeDds(a, out));
        ASSERT_TRUE(pl_DecodeDds(out.data(), out.size(), b));
        EXPECT_EQ(b.format, a.format);
        EXPECT_EQ(b.levels, a.levels);
        EXPECT_EQ(b.faces, a.faces);
        EXPECT_EQ(b.depth, a.depth);
        for (size_t i = 0; i < a.surfaces.size(); ++i)
            EXPECT_EQ(a.surfaces[i].argb, b.surfaces[i].argb);
    }
    // From pixels alone, packed into the format.
    pl_ImageData img;
    img.InitFlat(3, 2);
    img.format = D3DFMT_R5G6B5;
    img.surfaces[0].argb = {0xFFFFFFFF, 0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080};
    std::vector<uint8_t> out;
    ASSERT_TRUE(pl_EncodeDds(img, out));
    pl_ImageData back;
    ASSERT_TRUE(pl_DecodeDds(out.data(), out.size(), back));
    EXPECT_EQ(back.format, D3DFMT_R5G6B5);
    EXPECT_EQ(back.surfaces[0].argb[2], 0xFFFF0000u);
    EXPECT_EQ(back.surfaces[0].argb[5], 0xFF848284u); // 5- and 6-bit fields replicated
}

TEST(TexFiles, DamagedInputNeverOverreads)
{
    // Every fixture cut short at many lengths, and with bytes of its header flipped: the readers
    // may fail but must stay inside the bytes they hold (the sanitizer build checks that).
    for (const FixtureEntry& e : ReadManifest())
    {
        const auto bytes = ReadFixture(e.file);
        const Decoder decode = DecoderFor(e.file);
        const size_t step = std::max<size_t>(1, bytes.size() / 48);
        for (size_t n = 0; n < bytes.size(); n += step)
        {
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n); // an exact-size heap block
            pl_ImageData img;
            decode(cut.data(), cut.size(), img);
            pl_DecodeImageFile(cut.data(), cut.size(), img);
        }
        for (size_t at = 0; at < std::min<size_t>(bytes.size(), 140); at += 3)
        {
            std::vector<uint8_t> bent = bytes;
            bent[at] ^= 0xA5;
            pl_ImageData img;
            decode(bent.data(), bent.size(), img);
        }
    }
}

// The JPEG reader writes its pixels without clearing them first: a file cut short still gives every
// pixel, opaque, the same on every decode (the missing part as the library fills it).
TEST(TexFiles, CutJpegGivesEveryPixel)
{
    for (const char* name : {"jpeg_rgb.jpg", "jpeg_grey.jpg"})
    {
        const auto bytes = ReadFixture(name);
        const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 40); // into the scan data
        pl_ImageData first, second;
        ASSERT_TRUE(pl_DecodeJpeg(cut.data(), cut.size(), first)) << name;
        ASSERT_TRUE(pl_DecodeJpeg(cut.data(), cut.size(), second)) << name;
        const auto& px = first.surfaces[0].argb;
        ASSERT_EQ(px.size(), size_t(first.width) * size_t(first.height));
        for (uint32_t c : px)
            ASSERT_EQ(c >> 24, 0xFFu) << name;
        EXPECT_TRUE(px == second.surfaces[0].argb) << name;
    }
}

TEST(TexFiles, BmpPaletteIndexPastThePaletteIsBlack)
{
    auto bytes = ReadFixture("bmp_8bit.bmp");
    // Say the palette has 2 colours: every other index reads black.
    bytes[46] = 2, bytes[47] = 0, bytes[48] = 0, bytes[49] = 0;
    pl_ImageData img;
    ASSERT_TRUE(pl_DecodeBmp(bytes.data(), bytes.size(), img));
    for (uint32_t c : img.surfaces[0].argb)
        if (c != 0xFF000000u)
        {
            // the two listed colours are the only others
            const uint8_t* pal = bytes.data() + 54;
            const uint32_t c0 = 0xFF000000u | pal[2] << 16 | pal[1] << 8 | pal[0];
            const uint32_t c1 = 0xFF000000u | pal[6] << 16 | pal[5] << 8 | pal[4];
            EXPECT_TRUE(c == c0 || c == c1);
        }
}

TEST(TexFiles, TgaSixteenBitsAndRightToLeft)
{
    // 2 x 1, 16 bits with one alpha bit, stored right to left: pixels (x=1, x=0).
    uint8_t f[18 + 4] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 16, 0x31};
    f[18] = 0x1F, f[19] = 0x80; // blue, alpha set: goes to x = 1
    f[20] = 0x00, f[21] = 0x7C; // red, alpha clear: goes to x = 0
    pl_ImageData img;
    ASSERT_TRUE(pl_DecodeTga(f, sizeof f, img));
    EXPECT_EQ(img.format, D3DFMT_A1R5G5B5);
    EXPECT_EQ(img.Pixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(img.Pixel(0, 0), 0x00FF0000u);
}

TEST(TexFiles, FuzzFindsStayFixed)
{
    // Each file once made a reader misbehave; each must now be refused cleanly.
    for (const char* name : {"damaged/jpeg_huge_progressive.jpg"})
    {
        const auto bytes = ReadFixture(name);
        ASSERT_FALSE(bytes.empty()) << name;
        pl_ImageData img;
        EXPECT_FALSE(pl_DecodeImageFile(bytes.data(), bytes.size(), img)) << name;
    }
}

TEST(TexFiles, ResampleFilters)
{
    // 3 x 2 source.
    const uint32_t src[6] = {0xFF000000, 0xFF0000FF, 0xFF0000F0, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    uint32_t out[16];
    // No filter: top left, past the source transparent black.
    pl_Resample(src, 3, 0, 0, 3, 2, out, 4, 3, 1);
    EXPECT_EQ(out[0], src[0]);
    EXPECT_EQ(out[2], src[2]);
    EXPECT_EQ(out[3], 0u);
    EXPECT_EQ(out[4 + 1], src[4]);
    EXPECT_EQ(out[8], 0u);
    // A sub-rectangle without filter.
    pl_Resample(src, 3, 1, 1, 2, 1, out, 2, 1, 1);
    EXPECT_EQ(out[0], src[4]);
    EXPECT_EQ(out[1], src[5]);
    // Area average 3 -> 2 along x: the last column counts as much as the first.
    const uint32_t row[3] = {0xFF000000, 0xFF000000, 0xFF0000FF};
    pl_Resample(row, 3, 0, 0, 3, 1, out, 2, 1, 4);
    EXPECT_EQ(out[0] & 0xFF, 0u);
    EXPECT_EQ(out[1] & 0xFF, 170u); // (0.5 * 0 + 1 * 255) / 1.5
    // Box shrink of 2 x 2 to 1 x 1 averages all four.
    const uint32_t quad[4] = {0xFF000000, 0xFF0000FF, 0xFF0000FF, 0xFF000000};
    pl_Resample(quad, 2, 0, 0, 2, 2, out, 1, 1, 5);
    EXPECT_EQ(out[0], 0xFF000080u);
    // Enlarging keeps the corners (linear and area alike).
    for (int filter : {3, 4})
    {
        pl_Resample(quad, 2, 0, 0, 2, 2, out, 4, 4, filter);
        EXPECT_EQ(out[0], quad[0]);
        EXPECT_EQ(out[3], quad[1]);
        EXPECT_EQ(out[12], quad[2]);
        EXPECT_EQ(out[15], quad[3]);
    }
}

TEST(TexFiles, DxtBlocksRoundTrip)
{
    // Two flat colours per block survive the block coder as their 5:6:5 values.
    std::vector<uint32_t> px(8 * 4);
    for (int i = 0; i < 32; ++i)
        px[size_t(i)] = (i % 8 < 4) ? 0xFFF80000u : 0x800018F8u;
    for (D3DFORMAT fmt : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5})
    {
        SCOPED_TRACE(fmt);
        std::vector<uint8_t> raw(pl_PackedLevelSize(fmt, 8, 4));
        const int pitch = int(pl_PackedLevelSize(fmt, 8, 1));
        ASSERT_TRUE(pl_PackRect(fmt, px.data(), 8, 4, raw.data(), pitch));
        std::vector<uint32_t> back(px.size());
        ASSERT_TRUE(pl_UnpackRect(fmt, raw.data(), pitch, 8, 4, back.data()));
        EXPECT_EQ(back[0], 0xFFFF0000u); // 0xF8 red expands to 0xFF
        const uint32_t right = back[7];
        EXPECT_EQ(right & 0xFFFFFF, 0x0018FFu) << std::hex << right;
        if (fmt == D3DFMT_DXT1)
            EXPECT_EQ(right >> 24, 255u); // alpha 128 stays opaque
        else
            EXPECT_NEAR(int(right >> 24), 128, 9);
    }
}

namespace
{
// A PCX header of the given size, 8 bits in one plane, followed by the run-length bytes.
std::vector<uint8_t> Pcx(int xmax, int ymax, int bpl, const std::vector<uint8_t>& runs)
{
    std::vector<uint8_t> f(128 + runs.size() + 769, 0);
    f[0] = 0x0A, f[1] = 5, f[2] = 1, f[3] = 8;
    f[8] = uint8_t(xmax), f[9] = uint8_t(xmax >> 8), f[10] = uint8_t(ymax), f[11] = uint8_t(ymax >> 8);
    f[65] = 1;
    f[66] = uint8_t(bpl), f[67] = uint8_t(bpl >> 8);
    for (size_t i = 0; i < runs.size(); ++i)
        f[128 + i] = runs[i];
    uint8_t* pal = f.data() + 128 + runs.size();
    pal[0] = 0x0C;
    for (int i = 0; i < 256; ++i)
        pal[1 + 3 * i] = uint8_t(i); // red = index
    return f;
}
} // namespace

TEST(TexFiles, PcxSizesRunsAndShortFiles)
{
    // x 0..99, y 0..49: 100 x 50; each row one run of 100 (as 63 + 37).
    std::vector<uint8_t> runs;
    for (int y = 0; y < 50; ++y)
        runs.insert(runs.end(), {0xFF, 7, 0xE5, 7});
    pl_ImageData img;
    auto f = Pcx(99, 49, 100, runs);
    ASSERT_TRUE(pl_DecodePcx(f.data(), f.size(), img));
    EXPECT_EQ(img.width, 100);
    EXPECT_EQ(img.height, 50);
    EXPECT_EQ(img.Pixel(99, 49), 0xFF070000u);
    // A run byte 0xC0 (count 0) and its value add no pixels.
    f = Pcx(1, 0, 2, {0xC0, 9, 3, 4});
    ASSERT_TRUE(pl_DecodePcx(f.data(), f.size(), img));
    EXPECT_EQ(img.Pixel(0, 0), 0xFF030000u);
    EXPECT_EQ(img.Pixel(1, 0), 0xFF040000u);
    // A run that goes past a row goes on into the next one.
    f = Pcx(1, 1, 2, {0xC3, 5, 6});
    ASSERT_TRUE(pl_DecodePcx(f.data(), f.size(), img));
    EXPECT_EQ(img.Pixel(0, 1), 0xFF050000u);
    EXPECT_EQ(img.Pixel(1, 1), 0xFF060000u);
    // Data that ends early, and an 8-bit file too short for its palette, fail cleanly.
    f = Pcx(9, 9, 10, {0xC5, 1});
    f.resize(128 + 2);
    EXPECT_FALSE(pl_DecodePcx(f.data(), f.size(), img));
    // Fewer bytes per line than the width needs.
    f = Pcx(99, 0, 10, runs);
    EXPECT_FALSE(pl_DecodePcx(f.data(), f.size(), img));
}

TEST(TexFiles, PictFrameAndDamage)
{
    std::vector<uint8_t> f(540, 0);
    f[518] = 0x01, f[519] = 0xE0; // bottom 480
    f[520] = 0x02, f[521] = 0x80; // right 640
    f[530] = 0x11, f[531] = 0x02, f[532] = 0xFF;
    pl_ImageData img;
    ASSERT_TRUE(pl_DecodePict(f.data(), f.size(), img));
    EXPECT_EQ(img.width, 640);
    EXPECT_EQ(img.height, 480);
    f[520] = 0xFF; // right negative: refused
    EXPECT_FALSE(pl_DecodePict(f.data(), f.size(), img));
    f[520] = 0x02;
    f[530] = 0x12; // no version opcode
    EXPECT_FALSE(pl_DecodePict(f.data(), f.size(), img));
    f.resize(520);
    EXPECT_FALSE(pl_DecodePict(f.data(), f.size(), img));
}

#include <tiffio.h>

namespace
{
// A one-strip TIFF of single samples written by libtiff itself into a temporary file.
std::vector<uint8_t> TiffFile(int w, int h, int bits, int photometric, const std::vector<uint8_t>& rows,
                              const std::vector<uint16_t>* map = nullptr)
{
    const std::string path = ScratchDir() + "vn_test.tif";
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (map)
    {
        const size_t n = size_t(1) << bits;
        TIFFSetField(t, TIFFTAG_COLORMAP, map->data(), map->data() + n, map->data() + 2 * n);
    }
    const size_t stride = (size_t(w) * bits + 7) / 8;
    for (int y = 0; y < h; ++y)
        TIFFWriteScanline(t, const_cast<uint8_t*>(rows.data() + y * stride), uint32_t(y), 0);
    TIFFClose(t);
    auto bytes = ReadBytes(path);
    std::remove(path.c_str());
    return bytes;
}
} // namespace

TEST(TexFiles, TiffSingleSampleRules)
{
    pl_ImageData img;
    // 1 bit, min-is-black, 10 pixels from the first two bytes of each row.
    auto f = TiffFile(10, 1, 1, PHOTOMETRIC_MINISBLACK, {0xB0, 0x40});
    ASSERT_TRUE(pl_DecodeTiff(f.data(), f.size(), img));
    const int expect[10] = {1, 0, 1, 1, 0, 0, 0, 0, 0, 1};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(img.Pixel(x, 0), expect[x] ? 0xFFFFFFFFu : 0xFF000000u) << x;
    // White-is-zero comes out the right way round.
    f = TiffFile(2, 1, 8, PHOTOMETRIC_MINISWHITE, {0, 255});
    ASSERT_TRUE(pl_DecodeTiff(f.data(), f.size(), img));
    EXPECT_EQ(img.Pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(img.Pixel(1, 0), 0xFF000000u);
    // 16-bit colour map entries are scaled and rounded (65535 -> 255, 32768 = 128 << 8 -> 128); a map
    // within 0..255 is taken as it is.
    std::vector<uint16_t> map(3 * 4, 0);
    map[1] = 65535, map[4 + 1] = 32768, map[8 + 1] = 0; // entry 1: red 255, green 128, blue 0
    f = TiffFile(2, 1, 2, PHOTOMETRIC_PALETTE, {0x40}, &map);
    ASSERT_TRUE(pl_DecodeTiff(f.data(), f.size(), img));
    EXPECT_EQ(img.Pixel(0, 0), 0xFFFF8000u);
    std::vector<uint16_t> small(3 * 4, 0);
    small[1] = 200, small[4 + 1] = 100, small[8 + 1] = 50;
    f = TiffFile(2, 1, 2, PHOTOMETRIC_PALETTE, {0x40}, &small);
    ASSERT_TRUE(pl_DecodeTiff(f.data(), f.size(), img));
    EXPECT_EQ(img.Pixel(0, 0), 0xFFC86432u);
    // Damaged: the strip cut away still gives a clean result.
    f = TiffFile(64, 64, 8, PHOTOMETRIC_MINISBLACK, std::vector<uint8_t>(64 * 64, 7));
    for (size_t n : {size_t(8), size_t(100), f.size() / 2})
    {
        std::vector<uint8_t> cut(f.begin(), f.begin() + std::min(n, f.size()));
        pl_DecodeTiff(cut.data(), cut.size(), img);
    }
}
