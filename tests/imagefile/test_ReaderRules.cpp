// Image readers on files as other programs write them: 16-bit bit fields, pixel offsets inside
// the palette, luminance masks, the one widening rule, and pictures that are refused before they
// are made. Fixtures are built here byte by byte; the expected pixels come from the formulas of
// the file formats, not from our readers.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <fstream>
#include <iterator>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../images/FixtureFiles.h"
#include "imagefile/ImageFile.h"
#include "win32/Debug.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (its public interface).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#define VN_ASAN 1
#endif

namespace
{
void Put16(std::string& s, uint32_t v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A BMP with a 108-byte (version 4) header holding its masks; rows bottom-up.
std::string Bmp16(int w, int h, uint32_t r, uint32_t g, uint32_t b, uint32_t a,
                  const std::vector<uint16_t>& px)
{
    std::string s = "BM";
    const size_t stride = (size_t(w) * 2 + 3) & ~size_t(3);
    Put32(s, uint32_t(14 + 108 + stride * h));
    Put32(s, 0);
    Put32(s, 14 + 108);
    Put32(s, 108);
    Put32(s, uint32_t(w));
    Put32(s, uint32_t(h));
    Put16(s, 1);
    Put16(s, 16);
    Put32(s, 3); // bit fields
    Put32(s, uint32_t(stride * h));
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, 0);
    Put32(s, 0);
    for (uint32_t m : {r, g, b, a})
        Put32(s, m);
    s.resize(14 + 108, '\0');
    if (px.empty()) return s; // the header alone
    for (int y = h - 1; y >= 0; --y)
    {
        for (int x = 0; x < w; ++x)
            Put16(s, px[size_t(y) * w + x]);
        s.resize(s.size() + stride - size_t(w) * 2, '\0');
    }
    return s;
}

// A channel of n bits widened to 8 by repeating its bits (the layer's rule).
uint32_t Widen(uint32_t v, int n)
{
    uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += n)
        out |= (v << (8 - n)) >> filled;
    return out & 0xFF;
}

bool Decode(const std::string& file, pl_ImageData& out)
{
    return pl_DecodeImageFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out);
}

// Runs f in a child whose allocations are watched: the largest single allocation must stay under
// limit bytes. Under AddressSanitizer (which reserves far more address space than any limit
// allows) the allocator's hook measures it; otherwise RLIMIT_AS enforces it.
#ifdef VN_ASAN
size_t g_largest = 0;
void OnMalloc(const volatile void*, size_t size)
{
    if (size > g_largest) g_largest = size;
}
void OnFree(const volatile void*) {}
#endif

void ExpectBoundedFailure(const std::function<bool()>& f, size_t limit)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
#ifdef VN_ASAN
        __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
        const bool ok = f();
        _exit(ok ? 2 : (g_largest > limit ? 3 : 0));
#else
        rlimit r{limit + (size_t(256) << 20), limit + (size_t(256) << 20)};
        setrlimit(RLIMIT_AS, &r);
        _exit(f() ? 2 : 0);
#endif
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the reader died (signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: decoded, 3: allocated more than the bound";
}
} // namespace

// 16-bit bit fields keep every channel bit: 4-4-4-4 is A4R4G4B4, 5-6-5 and 1-5-5-5 their own
// formats, and any other layout a 32-bit one; channels widen by repeating their bits.
TEST(ReaderRules, BmpSixteenBitFields)
{
    struct Case
    {
        const char* what;
        uint32_t r, g, b, a;
        D3DFORMAT format;
        int rBits, gBits, bBits, aBits;
    };
    const Case cases[] = {
        {"5-6-5", 0xF800, 0x07E0, 0x001F, 0, D3DFMT_R5G6B5, 5, 6, 5, 0},
        {"1-5-5-5", 0x7C00, 0x03E0, 0x001F, 0x8000, D3DFMT_A1R5G5B5, 5, 5, 5, 1},
        {"x-5-5-5", 0x7C00, 0x03E0, 0x001F, 0, D3DFMT_X1R5G5B5, 5, 5, 5, 0},
        {"4-4-4-4", 0x0F00, 0x00F0, 0x000F, 0xF000, D3DFMT_A4R4G4B4, 4, 4, 4, 4},
        {"6-5-5", 0xFC00, 0x03E0, 0x001F, 0, D3DFMT_X8R8G8B8, 6, 5, 5, 0},
        {"2-4-5-5 with alpha", 0x3C00, 0x03E0, 0x001F, 0xC000, D3DFMT_A8R8G8B8, 4, 5, 5, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> px;
        for (int i = 0; i < 12; ++i)
            px.push_back(uint16_t(i * 0x1357 + 0x0842));
        pl_ImageData image;
        ASSERT_TRUE(Decode(Bmp16(4, 3, c.r, c.g, c.b, c.a, px), image));
        EXPECT_EQ(image.format, c.format);
        for (int i = 0; i < 12; ++i)
        {
            auto field = [&](uint32_t mask, int bits)
            { return mask ? Widen((px[size_t(i)] & mask) >> std::countr_zero(mask), bits) : 0u; };
            const uint32_t want = (c.a ? field(c.a, c.aBits) : 0xFFu) << 24 | field(c.r, c.rBits) << 16 |
                                  field(c.g, c.gBits) << 8 | field(c.b, c.bBits);
            EXPECT_EQ(image.Pixel(i % 4, i / 4), want) << "pixel " << i;
        }
    }
}

// An 8-bit BMP whose pixel offset points inside its palette: the pixels start at the palette's end.
TEST(ReaderRules, BmpPixelOffsetInsideThePalette)
{
    std::string s = "BM";
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 14 + 40 + 8); // inside the 4-entry palette, which ends at 14 + 40 + 16
    Put32(s, 40);
    Put32(s, 2);
    Put32(s, 1);
    Put16(s, 1);
    Put16(s, 8);
    for (int i = 0; i < 6; ++i)
        Put32(s, i == 4 ? 4 : 0); // colours used: 4
    for (uint32_t c : {0x000000u, 0x0000FFu, 0x00FF00u, 0xFF0000u})
        Put32(s, c); // blue, green, red, reserved in the file's byte order
    s += std::string("\x03\x01\x00\x00", 4);
    pl_ImageData image;
    ASSERT_TRUE(Decode(s, image));
    EXPECT_EQ(image.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.Pixel(1, 0), 0xFF0000FFu);
}

// A luminance DDS whose writer left its green and blue masks set reads by luminance and alpha.
TEST(ReaderRules, DdsLuminanceWithStrayMasks)
{
    for (bool alpha : {false, true})
    {
        SCOPED_TRACE(alpha ? "A8L8" : "L8");
        std::string s = "DDS ";
        Put32(s, 124);
        Put32(s, 0x1 | 0x2 | 0x4 | 0x1000); // caps, height, width, pixel format
        Put32(s, 1);                        // height
        Put32(s, 2);                        // width
        for (int i = 0; i < 3 + 11; ++i)    // pitch, depth, mip count, reserved
            Put32(s, 0);
        Put32(s, 32);
        Put32(s, 0x20000 | (alpha ? 0x1 : 0)); // luminance (+ alpha pixels)
        Put32(s, 0);
        Put32(s, alpha ? 16 : 8);
        Put32(s, 0xFF);
        Put32(s, 0xFF); // stray green and blue masks
        Put32(s, 0xFF);
        Put32(s, alpha ? 0xFF00 : 0);
        Put32(s, 0x1000);
        for (int i = 0; i < 4; ++i)
            Put32(s, 0);
        if (alpha)
            s += std::string("\x40\x80\xC0\x20", 4);
        else
            s += std::string("\x40\xC0", 2);
        pl_ImageData image;
        ASSERT_TRUE(Decode(s, image));
        EXPECT_EQ(image.format, alpha ? D3DFMT_A8L8 : D3DFMT_L8);
        EXPECT_EQ(image.Pixel(0, 0), alpha ? 0x80404040u : 0xFF404040u);
        EXPECT_EQ(image.Pixel(1, 0), alpha ? 0x20C0C0C0u : 0xFFC0C0C0u);
    }
}

// Headers that promise huge pictures over a few bytes are refused before the picture is made.
TEST(ReaderRules, HugeHeadersCostNoMemory)
{
    std::string bmp = Bmp16(16000, 4000, 0xF800, 0x07E0, 0x1F, 0, {});
    bmp.resize(2600, 'x');
    std::string rle = "BM";
    Put32(rle, 0);
    Put32(rle, 0);
    Put32(rle, 14 + 40 + 1024);
    Put32(rle, 40);
    Put32(rle, 16000);
    Put32(rle, 4000);
    Put16(rle, 1);
    Put16(rle, 8);
    Put32(rle, 1); // RLE8
    for (int i = 0; i < 5; ++i)
        Put32(rle, 0);
    rle.resize(14 + 40 + 1024, '\0');
    rle += std::string(1500, '\0');
    for (const std::string* file : {&bmp, &rle})
        ExpectBoundedFailure(
            [file]
            {
                pl_ImageData image;
                return Decode(*file, image);
            },
            size_t(64) << 20);
}

namespace
{
// A TIFF written by libtiff itself: w x h stored pixels, `samples` 8-bit samples each.
std::string WriteTiff(uint32_t w, uint32_t h, int samples, uint16_t photometric, uint16_t orientation,
                      uint16_t extra, const std::vector<uint8_t>& data)
{
    char path[] = "/tmp/vn_tiff_XXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    TIFF* t = TIFFOpen(path, "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    if (extra)
    {
        const uint16_t kinds[1] = {extra};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, kinds);
    }
    if (photometric == PHOTOMETRIC_CIELAB) TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    for (uint32_t row = 0; row < h; ++row)
        TIFFWriteScanline(t, const_cast<uint8_t*>(data.data()) + size_t(row) * w * samples, row, 0);
    TIFFClose(t);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(path);
    return bytes;
}

bool DecodeTiff(const std::string& file, pl_ImageData& out)
{
    return pl_DecodeTiff(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out);
}

// Where display pixel (x, y) comes from in the stored picture, as the TIFF Orientation tag
// defines it (which stored row and column face the visual top and left).
void StoredSource(int orientation, uint32_t w, uint32_t h, uint32_t x, uint32_t y, uint32_t& c, uint32_t& r)
{
    switch (orientation)
    {
    case 1: c = x, r = y; break;
    case 2: c = w - 1 - x, r = y; break;
    case 3: c = w - 1 - x, r = h - 1 - y; break;
    case 4: c = x, r = h - 1 - y; break;
    case 5: c = y, r = x; break;
    case 6: c = y, r = h - 1 - x; break;
    case 7: c = w - 1 - y, r = h - 1 - x; break;
    default: c = w - 1 - y, r = x; break;
    }
}
} // namespace

// Every orientation, on the colour path and the one-sample path alike.
TEST(ReaderRules, TiffOrientations)
{
    const uint32_t w = 3, h = 2;
    for (int samples : {1, 3})
        for (int o = 1; o <= 8; ++o)
        {
            SCOPED_TRACE("samples " + std::to_string(samples) + ", orientation " + std::to_string(o));
            std::vector<uint8_t> data;
            for (uint32_t i = 0; i < w * h; ++i)
                for (int s = 0; s < samples; ++s)
                    data.push_back(uint8_t(40 * i + 10 * s + 5));
            const std::string file = WriteTiff(
                w, h, samples, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB, uint16_t(o), 0, data);
            pl_ImageData image;
            ASSERT_TRUE(DecodeTiff(file, image));
            const bool swap = o >= 5;
            ASSERT_EQ(image.width, int(swap ? h : w));
            ASSERT_EQ(image.height, int(swap ? w : h));
            for (uint32_t y = 0; y < uint32_t(image.height); ++y)
                for (uint32_t x = 0; x < uint32_t(image.width); ++x)
                {
                    uint32_t c = 0, r = 0;
                    StoredSource(o, w, h, x, y, c, r);
                    const uint8_t* s = &data[(size_t(r) * w + c) * samples];
                    const uint32_t want = 0xFF000000u | uint32_t(s[0]) << 16 |
                                          uint32_t(s[samples == 3 ? 1 : 0]) << 8 | s[samples == 3 ? 2 : 0];
                    EXPECT_EQ(image.Pixel(int(x), int(y)), want) << x << "," << y;
                }
        }
}

// Associated (premultiplied) and unassociated alpha both come out with plain colours.
TEST(ReaderRules, TiffAlphaComesOutPlain)
{
    const uint8_t plain[4][4] = {
        {200, 100, 50, 128}, {255, 255, 255, 64}, {10, 20, 30, 255}, {90, 180, 0, 200}};
    for (uint16_t extra : {uint16_t(EXTRASAMPLE_ASSOCALPHA), uint16_t(EXTRASAMPLE_UNASSALPHA)})
    {
        SCOPED_TRACE(extra == EXTRASAMPLE_ASSOCALPHA ? "associated" : "unassociated");
        std::vector<uint8_t> data;
        for (const auto& p : plain)
            for (int s = 0; s < 4; ++s)
                data.push_back(extra == EXTRASAMPLE_ASSOCALPHA && s < 3 ? uint8_t((p[s] * p[3] + 127) / 255)
                                                                        : p[s]);
        pl_ImageData image;
        ASSERT_TRUE(DecodeTiff(WriteTiff(4, 1, 4, PHOTOMETRIC_RGB, 1, extra, data), image));
        EXPECT_EQ(image.format, D3DFMT_A8R8G8B8);
        for (int i = 0; i < 4; ++i)
        {
            const uint32_t got = image.Pixel(i, 0);
            EXPECT_EQ(got >> 24, plain[i][3]);
            // Premultiplying to 8 bits loses up to 255 / (2 alpha) of each channel.
            const int slack = 1 + 255 / (2 * plain[i][3]);
            for (int s = 0; s < 3; ++s)
                EXPECT_NEAR(int((got >> (16 - 8 * s)) & 0xFF), plain[i][s], slack)
                    << "pixel " << i << " channel " << s;
        }
    }
}

// L*a*b* files are refused with a log line, not shown in libtiff's cream-white colours; a header
// that promises a huge uncompressed picture over a few bytes costs no memory.
TEST(ReaderRules, TiffLabRefusedAndHugeHeadersBounded)
{
    pl_ImageData image;
    EXPECT_FALSE(DecodeTiff(WriteTiff(2, 1, 3, PHOTOMETRIC_CIELAB, 1, 0, {100, 0, 0, 255, 0, 0}), image));
    std::string huge = WriteTiff(2, 1, 3, PHOTOMETRIC_RGB, 1, 0, {1, 2, 3, 4, 5, 6});
    // Patch the width and length (little-endian file, tags as libtiff wrote them) to 16000 x 4000.
    const uint32_t first = uint32_t(uint8_t(huge[4])) | uint32_t(uint8_t(huge[5])) << 8 |
                           uint32_t(uint8_t(huge[6])) << 16 | uint32_t(uint8_t(huge[7])) << 24;
    const int count = uint8_t(huge[first]) | uint8_t(huge[first + 1]) << 8;
    for (int i = 0; i < count; ++i)
    {
        const size_t at = first + 2 + size_t(i) * 12;
        const int tag = uint8_t(huge[at]) | uint8_t(huge[at + 1]) << 8;
        const uint32_t value = tag == TIFFTAG_IMAGEWIDTH ? 16000 : tag == TIFFTAG_IMAGELENGTH ? 4000 : 0;
        if (value)
        {
            huge[at + 2] = 4; // LONG
            huge[at + 3] = 0;
            for (int k = 0; k < 4; ++k)
                huge[at + 8 + k] = char(value >> (8 * k));
        }
    }
    ExpectBoundedFailure(
        [&huge]
        {
            pl_ImageData image;
            return DecodeTiff(huge, image);
        },
        size_t(64) << 20);
}

// BMP pixel data may end without its last row's padding, and no earlier: one byte short of the
// last row's pixels is refused.
TEST(ReaderRules, BmpLastRowWithoutPadding)
{
    for (const char* name : {"bmp_24bit_unpadded.bmp", "bmp_8bit_unpadded.bmp"})
    {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = ReadFixture(name);
        ASSERT_FALSE(bytes.empty());
        pl_ImageData image;
        EXPECT_TRUE(pl_DecodeBmp(bytes.data(), bytes.size(), image));
        const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
        EXPECT_FALSE(pl_DecodeBmp(cut.data(), cut.size(), image));
    }
}

// Fax pages (1728 x 2200, coded by libtiff's tiffcp as Group 4 and Group 3 two-dimensional) code a
// nearly blank page in under a byte per 4,000 pixels: read, and pixel for pixel as Pillow reads them.
TEST(ReaderRules, TiffFaxPages)
{
    for (const char* name : {"tiff_fax_g4.tif", "tiff_fax_g3.tif"})
    {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = ReadFixture(name);
        ASSERT_FALSE(bytes.empty());
        pl_ImageData image;
        ASSERT_TRUE(pl_DecodeTiff(bytes.data(), bytes.size(), image));
        std::vector<uint8_t> ref;
        int w = 0, h = 0;
        ASSERT_TRUE(PillowDecode(FixturePath(name), ref, w, h));
        ASSERT_EQ(image.width, w);
        ASSERT_EQ(image.height, h);
        size_t black = 0, bad = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const uint8_t* q = &ref[(size_t(y) * w + x) * 4];
                const uint32_t want = 0xFF000000u | uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2];
                black += q[0] == 0;
                bad += image.Pixel(x, y) != want;
            }
        EXPECT_EQ(bad, 0u);
        EXPECT_GT(black, 4000u); // the page's marks are there
    }
}

namespace
{
std::string g_logged;
void CaptureLog(const char* line)
{
    g_logged += line;
    g_logged += '\n';
}

// Collects the platform log lines while it lives.
struct LogCapture
{
    LogCapture()
    {
        g_logged.clear();
        pl_SetLogSink(CaptureLog);
    }
    ~LogCapture() { pl_SetLogSink(nullptr); }
};

// Offset of the first scan's data (just past the start-of-scan segment), or 0.
size_t ScanStart(const std::vector<uint8_t>& jpeg)
{
    for (size_t i = 2; i + 3 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) return i + 2 + (size_t(jpeg[i + 2]) << 8 | jpeg[i + 3]);
    return 0;
}
} // namespace

// A JPEG cut inside its picture data keeps the rows it holds, the rest filled in by the library,
// and says so in the log; a file that only lacks its end marker is whole and says that.
TEST(ReaderRules, JpegCutShort)
{
    const int w = 64, h = 64;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                rgb.push_back(uint8_t((x * 7 + y * 13 + c * 50 + (x * y) % 31) & 0xFF));
    std::vector<uint8_t> whole;
    ASSERT_TRUE(pl_EncodeJpeg(rgb.data(), w, h, 90, whole));
    pl_ImageData full;
    {
        LogCapture log;
        ASSERT_TRUE(pl_DecodeJpeg(whole.data(), whole.size(), full));
        EXPECT_EQ(g_logged, "");
    }
    const size_t scan = ScanStart(whole);
    ASSERT_GT(scan, 0u);
    const std::vector<uint8_t> progressive = ReadFixture("jpeg_progressive.jpg"); // written by Pillow
    ASSERT_GT(ScanStart(progressive), 0u);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logged;
        bool partial; // of the 64 x 64 picture: the top rows whole, the bottom ones filled in
    };
    const Case cases[] = {
        {"cut in the scan",
         {whole.begin(), whole.begin() + long(scan + (whole.size() - scan) / 2)},
         "cut short",
         true},
        {"no end marker", {whole.begin(), whole.end() - 2}, "end marker", false},
        {"progressive cut in its first scan",
         {progressive.begin(), progressive.begin() + long(ScanStart(progressive) + 3)},
         "cut short",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        pl_ImageData image;
        ASSERT_TRUE(pl_DecodeJpeg(c.bytes.data(), c.bytes.size(), image)) << g_logged;
        EXPECT_NE(g_logged.find(c.logged), std::string::npos) << g_logged;
        EXPECT_EQ(std::count(g_logged.begin(), g_logged.end(), '\n'), 1) << g_logged;
        ASSERT_GT(image.width, 0);
        ASSERT_EQ(image.surfaces[0].argb.size(), size_t(image.width) * image.height);
        if (c.partial)
        {
            ASSERT_EQ(image.width, w);
            ASSERT_EQ(image.height, h);
            // The first row of blocks is in the file and decodes as in the whole file; the last
            // row lies past the cut, so each of its blocks is the same flat colour.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(image.Pixel(x, y), full.Pixel(x, y)) << x << "," << y;
            for (int x = 1; x < w; ++x)
                EXPECT_EQ(image.Pixel(x, h - 1), image.Pixel(0, h - 1)) << x;
        }
        if (std::string(c.what) == "no end marker")
        {
            EXPECT_EQ(image.surfaces[0].argb, full.surfaces[0].argb);
        }
    }
}

namespace
{
// PNG chunk check value (the CRC-32 of zlib and PNG).
uint32_t Crc32(const std::string& bytes)
{
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
    {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}
void PutBe32(std::string& s, uint32_t v)
{
    for (int k = 3; k >= 0; --k)
        s += char((v >> (8 * k)) & 0xFF);
}
void PngChunk(std::string& s, const char* type, const std::string& data)
{
    PutBe32(s, uint32_t(data.size()));
    const std::string body = type + data;
    s += body;
    PutBe32(s, Crc32(body));
}

// The output of a Python 3 script (standard library only), or empty.
std::string Python(const std::string& script)
{
    const std::string path = ScratchDir() + "script.py";
    std::ofstream(path) << script;
    FILE* pipe = popen(("/usr/bin/python3 " + path).c_str(), "r");
    std::string out;
    if (!pipe) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}
} // namespace

// Every reader refuses a header that promises a 16000 x 4000 picture over a few bytes before it
// makes the picture: uncompressed data must all be there, compressed data can give at most a
// stated number of pixels for each byte.
TEST(ReaderRules, HugeHeadersCostNoMemoryInEveryReader)
{
    using Decoder = bool (*)(const uint8_t*, size_t, pl_ImageData&);
    struct Case
    {
        const char* what;
        Decoder decode;
        std::string file;
    };
    std::vector<Case> cases;
    auto tga = [](int type, size_t data)
    {
        std::string s(18, '\0');
        s[2] = char(type);
        s[12] = char(16000 & 0xFF), s[13] = char(16000 >> 8), s[14] = char(4000 & 0xFF),
        s[15] = char(4000 >> 8);
        s[16] = 24;
        for (size_t i = 0; i < data; i += 4)
            s += std::string("\xFF\x10\x20\x30", 4); // run packets of 128 pixels when coded
        return s;
    };
    cases.push_back({"TGA", pl_DecodeTga, tga(2, 2600)});
    cases.push_back({"TGA run-length", pl_DecodeTga, tga(10, 1500)});
    std::string pcx(128, '\0');
    pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8;
    pcx[8] = char(15999 & 0xFF), pcx[9] = char(15999 >> 8), pcx[10] = char(3999 & 0xFF),
    pcx[11] = char(3999 >> 8);
    pcx[65] = 1;
    pcx[66] = char(16000 & 0xFF), pcx[67] = char(16000 >> 8);
    pcx += std::string(1500, char(0xFF)); // runs of 63 bytes
    pcx += std::string(768, '\0');
    cases.push_back({"PCX", pl_DecodePcx, pcx});
    std::string gif = "GIF89a";
    Put16(gif, 16000);
    Put16(gif, 4000);
    gif += std::string("\0\0\0;", 4);
    cases.push_back({"GIF", pl_DecodeGif, gif});
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    PutBe32(ihdr, 16000);
    PutBe32(ihdr, 4000);
    ihdr += std::string("\x08\x06\0\0\0", 5); // 8-bit RGBA
    PngChunk(png, "IHDR", ihdr);
    PngChunk(png, "IDAT", std::string(2000, 'x'));
    PngChunk(png, "IEND", "");
    cases.push_back({"PNG", pl_DecodePng, png});
    const std::string pnmHeader = "16000 4000\n255\n";
    cases.push_back({"PPM raw", pl_DecodePnm, "P6\n" + pnmHeader + std::string(2600, 'x')});
    std::string text;
    for (int i = 0; i < 1300; ++i)
        text += "7 ";
    cases.push_back({"PGM text", pl_DecodePgm, "P2\n" + pnmHeader + text});
    cases.push_back({"PPM text", pl_DecodePnm, "P3\n" + pnmHeader + text});
    cases.push_back({"PBM text", pl_DecodePnm, "P1\n16000 4000\n" + std::string(2600, '1')});
    std::string dds = "DDS ";
    Put32(dds, 124);
    Put32(dds, 0x1 | 0x2 | 0x4 | 0x1000);
    Put32(dds, 4000);
    Put32(dds, 16000);
    for (int i = 0; i < 3 + 11; ++i)
        Put32(dds, 0);
    Put32(dds, 32);
    Put32(dds, 0x40 | 0x1); // RGB with alpha
    Put32(dds, 0);
    Put32(dds, 32);
    for (uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        Put32(dds, m);
    Put32(dds, 0x1000);
    for (int i = 0; i < 4; ++i)
        Put32(dds, 0);
    dds += std::string(2600, 'x');
    cases.push_back({"DDS", pl_DecodeDds, dds});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectBoundedFailure(
            [&c]
            {
                pl_ImageData image;
                return c.decode(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), image);
            },
            size_t(64) << 20);
    }
}

// A PICT gives its frame's size and makes no pixels (the image layer makes its own blank one).
TEST(ReaderRules, PictMakesNoPixels)
{
    std::string pict(512, '\0');
    for (int v : {0, 0, 0, 4000, 16000})
        pict += char(v >> 8), pict += char(v & 0xFF);
    pict += std::string("\0\x11\x01\xFF", 4);
    pl_ImageData image;
    ASSERT_TRUE(pl_DecodePict(reinterpret_cast<const uint8_t*>(pict.data()), pict.size(), image));
    EXPECT_EQ(image.width, 16000);
    EXPECT_EQ(image.height, 4000);
    ASSERT_EQ(image.surfaces.size(), 1u);
    EXPECT_TRUE(image.surfaces[0].argb.empty());
}

// 16-bit samples round to 8 bits, (v * 255 + 32767) / 65535, in anymaps and PNG alike (the values
// are those where rounding differs from keeping the high byte or truncating).
TEST(ReaderRules, SixteenBitSamplesRound)
{
    const uint32_t values[] = {0, 511, 33023, 65024, 65535};
    std::string pgm = "P5\n5 1\n65535\n";
    for (uint32_t v : values)
        pgm += char(v >> 8), pgm += char(v & 0xFF);
    const std::string png = Python(R"(import struct, sys, zlib
values = [0, 511, 33023, 65024, 65535]
raw = b"\0" + b"".join(struct.pack(">H", v) for v in values)
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
sys.stdout.buffer.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 5, 1, 16, 0, 0, 0, 0)) +
                        chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
)");
    ASSERT_FALSE(png.empty());
    using Decoder = bool (*)(const uint8_t*, size_t, pl_ImageData&);
    const struct
    {
        const char* what;
        Decoder decode;
        const std::string& file;
    } cases[] = {{"PNM", pl_DecodePnm, pgm}, {"PGM", pl_DecodePgm, pgm}, {"PNG", pl_DecodePng, png}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        pl_ImageData image;
        ASSERT_TRUE(c.decode(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), image));
        ASSERT_EQ(image.width, 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(image.Pixel(i, 0) & 0xFFFFFFu, ((values[i] * 255 + 32767) / 65535) * 0x010101u)
                << values[i];
    }
}

// The pixel unpacker narrows 16-bit channels by the same rounding, and gives back 8-bit values
// widened as v * 257 unchanged.
TEST(ReaderRules, SixteenBitChannelsRoundInTheUnpacker)
{
    const uint16_t values[] = {0, 511, 33023, 65024, 65535, 100 * 257};
    uint8_t l16[sizeof values];
    uint8_t wide[4 * sizeof values];
    for (size_t i = 0; i < std::size(values); ++i)
    {
        l16[2 * i] = uint8_t(values[i]), l16[2 * i + 1] = uint8_t(values[i] >> 8);
        for (int k = 0; k < 4; ++k) // red, green, blue, alpha: all the same value
            wide[8 * i + 2 * k] = uint8_t(values[i]), wide[8 * i + 2 * k + 1] = uint8_t(values[i] >> 8);
    }
    const int n = int(std::size(values));
    uint32_t grey[std::size(values)], colour[std::size(values)];
    ASSERT_TRUE(pl_UnpackRect(D3DFMT_L16, l16, 2 * n, n, 1, grey));
    ASSERT_TRUE(pl_UnpackRect(D3DFMT_A16B16G16R16, wide, 8 * n, n, 1, colour));
    for (int i = 0; i < n; ++i)
    {
        const uint32_t want = (uint32_t(values[i]) * 255 + 32767) / 65535;
        EXPECT_EQ(grey[i], 0xFF000000u | want * 0x010101u) << values[i];
        EXPECT_EQ(colour[i], want * 0x01010101u) << values[i];
    }
}
