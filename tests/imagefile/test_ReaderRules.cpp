// Image readers on files as other programs write them: 16-bit bit fields, pixel offsets inside
// the palette, luminance masks, the one widening rule, and pictures that are refused before they
// are made. Fixtures are built here byte by byte; the expected pixels come from the formulas of
// the file formats, not from our readers.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imagefile/ImageFile.h"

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
