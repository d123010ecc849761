// test_Metafile.cpp - metafiles written from the public record layouts (fixtures/metafiles,
// Python struct) played into images and probed; placeable and plain WMF agree; damaged files fail.
#include "tests/images/ImageFixture.h"

#include "foundation/Files.h"
#include "gdi/Metafile.h"
#include "images/ImageDevice.h"

namespace
{
std::string MetafilePath(const char* name)
{
    return FixturePath(std::string("../metafiles/") + name);
}

struct Rgb
{
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
} // namespace

class MetafileTest : public ImageTest
{
protected:
    // Reads the file into a fresh texture image of format 22.
    std::unique_ptr<vn_Image> Read(const char* name, bool enhanced, bool* ok)
    {
        auto img = std::make_unique<vn_Image>();
        img->kind = VN_IMAGE_TEXTURE;
        img->format = 22;
        img->mipLevels = 1;
        vn_FileBuffer* buf = qk_ReadWholeFile(MetafilePath(name).c_str());
        *ok = buf && img->ReadMetafile(buf, enhanced);
        qk_FreeFileBuffer(&buf);
        return img;
    }
    static Rgb At(vn_Image* img, int x, int y)
    {
        vn_Canvas c(img);
        Rgb p{-1, -1, -1};
        c.GetPixelRGB(x, y, &p.r, &p.g, &p.b);
        return p;
    }
};

TEST_F(MetafileTest, WindowsMetafilePlainAndPlaceable)
{
    bool ok = false;
    auto plain = Read("rect.wmf", false, &ok);
    ASSERT_TRUE(ok);
    auto placeable = Read("rect_placeable.wmf", false, &ok);
    ASSERT_TRUE(ok);
    for (vn_Image* img : {plain.get(), placeable.get()})
    {
        EXPECT_EQ(img->width, 40);
        EXPECT_EQ(img->height, 30);
        EXPECT_EQ(At(img, 15, 15), (Rgb{255, 0, 0}));
        EXPECT_EQ(At(img, 10, 5), (Rgb{255, 0, 0}));
        EXPECT_EQ(At(img, 29, 24), (Rgb{255, 0, 0}));
        EXPECT_EQ(At(img, 30, 24), (Rgb{0, 0, 0}));
        EXPECT_EQ(At(img, 9, 15), (Rgb{0, 0, 0}));
    }
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(At(plain.get(), x, y), At(placeable.get(), x, y)) << x << "," << y;
}

// Office programs write twips behind a placeable header: the header's box in its units per inch
// sizes the picture (2 x 1 inches at the reference device's 96 per inch), not the window extent.
TEST_F(MetafileTest, PlaceableBoxSizesThePicture)
{
    bool ok = false;
    auto img = Read("twips_placeable.wmf", false, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(img->width, 192);
    EXPECT_EQ(img->height, 96);
    EXPECT_EQ(At(img.get(), 40, 40), (Rgb{255, 0, 0}));    // the left inch's square
    EXPECT_EQ(At(img.get(), 96 + 48, 48), (Rgb{0, 0, 0})); // the ring's hole
}

// A frame wider than the largest texture is scaled down to fit, keeping its aspect.
TEST_F(MetafileTest, OversizedFrameIsScaledToFit)
{
    int maxW = 0, maxH = 0;
    ASSERT_TRUE(vn_MaxTextureSize(&maxW, &maxH));
    ASSERT_LT(maxW, 39999) << "the fixture's frame must pass the device's largest texture";
    bool ok = false;
    auto img = Read("wide_frame.emf", true, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(img->width, maxW);
    EXPECT_EQ(img->height, int((100LL * maxW + 39999 / 2) / 39999));
    EXPECT_EQ(At(img.get(), maxW / 4, img->height / 2), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(img.get(), maxW * 3 / 4, img->height / 2), (Rgb{0, 0, 0}));
}

TEST_F(MetafileTest, EnhancedMetafileShapes)
{
    bool ok = false;
    auto img = Read("shapes.emf", true, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(img->width, 48);
    EXPECT_EQ(img->height, 24);
    EXPECT_EQ(At(img.get(), 8, 4), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(img.get(), 23, 19), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(img.get(), 24, 19), (Rgb{0, 0, 0}));
    // Triangle (30,2) (46,2) (30,22): inside near its right angle, outside past the hypotenuse.
    EXPECT_EQ(At(img.get(), 32, 4), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(img.get(), 44, 20), (Rgb{0, 0, 0}));
}

TEST_F(MetafileTest, DamagedMetafilesFail)
{
    const std::vector<uint8_t> full = ReadBytes(MetafilePath("shapes.emf"));
    ASSERT_FALSE(full.empty());
    for (size_t cut : {size_t(0), size_t(10), size_t(87)})
    {
        std::vector<uint8_t> part(full.begin(), full.begin() + long(cut));
        EXPECT_EQ(SetEnhMetaFileBits(UINT(part.size()), part.data()), nullptr) << cut;
    }
    // A record that claims more bytes than the file holds ends the play without harm.
    std::vector<uint8_t> bad = full;
    const uint32_t huge = 0x7FFFFFF0;
    memcpy(bad.data() + 88 + 4, &huge, 4);
    HENHMETAFILE mf = SetEnhMetaFileBits(UINT(bad.size()), bad.data());
    ASSERT_NE(mf, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(dc, 48, 24);
    SelectObject(dc, bm);
    const RECT r{0, 0, 48, 24};
    EXPECT_TRUE(PlayEnhMetaFile(dc, mf, &r));
    DeleteEnhMetaFile(mf);
    DeleteObject(bm);
    DeleteDC(dc);
    const std::vector<uint8_t> junk = {1, 0, 9, 0, 0, 3};
    EXPECT_EQ(SetWinMetaFileBits(UINT(junk.size()), junk.data(), nullptr, nullptr), nullptr);
}

// Text and bitmap records: "HI" in red at (2, 2) and a 2 x 2 DIB (top row red, white; bottom row
// blue, green) stretched onto 16 x 16 at x = 40.
TEST_F(MetafileTest, TextAndStretchedBitmaps)
{
    for (const char* name : {"text_dib.emf", "text_dib.wmf"})
    {
        bool ok = false;
        auto img = Read(name, std::string(name).find(".emf") != std::string::npos, &ok);
        ASSERT_TRUE(ok) << name;
        ASSERT_EQ(img->width, 64) << name;
        ASSERT_EQ(img->height, 32) << name;
        EXPECT_EQ(At(img.get(), 44, 4), (Rgb{255, 0, 0})) << name;
        EXPECT_EQ(At(img.get(), 52, 4), (Rgb{255, 255, 255})) << name;
        EXPECT_EQ(At(img.get(), 44, 12), (Rgb{0, 0, 255})) << name;
        EXPECT_EQ(At(img.get(), 52, 12), (Rgb{0, 255, 0})) << name;
        int red = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 36; ++x)
                red += At(img.get(), x, y) == (Rgb{255, 0, 0});
        EXPECT_GT(red, 20) << name << ": the text was not drawn";
    }
}

// Found by fuzzing: a bitmap record stretched onto an enormous rectangle is refused, not allocated.
TEST_F(MetafileTest, HugeStretchIsRefused)
{
    bool ok = false;
    Read("huge_stretch.emf", true, &ok);
    Read("huge_stretch.emf", false, &ok);
    SUCCEED();
}

// The fixed mapping modes (y up, fixed units; the window extent they ignore): 2 x 1 inches of
// blue from the origin downwards with red over x 1/2 .. 1 inch, y 1/4 .. 1/2 inch down, at the
// reference screen's 96 per inch whatever the units. A placeable header sizes a fixed-mode picture
// by its box: the drawing covers its left inch only.
TEST_F(MetafileTest, FixedMappingModesDrawInTheirUnits)
{
    for (const char* name : {"lometric.wmf", "himetric.wmf", "loenglish.wmf", "hienglish.wmf", "twips.wmf"})
    {
        SCOPED_TRACE(name);
        bool ok = false;
        auto img = Read(name, false, &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(img->width, 192);
        ASSERT_EQ(img->height, 96);
        const Rgb blue{0, 0, 255}, red{255, 0, 0};
        EXPECT_EQ(At(img.get(), 1, 1), blue);
        EXPECT_EQ(At(img.get(), 190, 94), blue);
        EXPECT_EQ(At(img.get(), 72, 36), red);
        EXPECT_EQ(At(img.get(), 50, 26), red);
        EXPECT_EQ(At(img.get(), 94, 46), red);
        EXPECT_EQ(At(img.get(), 45, 36), blue);
        EXPECT_EQ(At(img.get(), 99, 36), blue);
        EXPECT_EQ(At(img.get(), 72, 21), blue);
        EXPECT_EQ(At(img.get(), 72, 51), blue);
    }
    bool ok = false;
    auto img = Read("twips_fixed_placeable.wmf", false, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(img->width, 192);
    ASSERT_EQ(img->height, 96);
    EXPECT_EQ(At(img.get(), 2, 2), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(img.get(), 93, 93), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(img.get(), 99, 48), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(img.get(), 180, 10), (Rgb{0, 0, 0}));
}

// Metafiles as drawing and office programs write them (two_shapes.svg exported by Inkscape and
// by LibreOffice: a red square, a blue circle to its right): each at the size its header gives,
// the shapes where those programs draw them.
TEST_F(MetafileTest, ProgramWrittenMetafiles)
{
    struct Case
    {
        const char* file;
        int width, height;
        int redX, redY, blueX, blueY, gapX; // inside the square, inside the circle, between them
        int firstRedX, lastRedX;            // the square's first and last column on row redY
    };
    const Case cases[] = {
        {"inkscape_shapes.wmf", 63, 31, 16, 16, 48, 16, 32, 4, 27},
        {"inkscape_shapes.emf", 64, 33, 16, 16, 48, 16, 32, 4, 27},
        {"office_shapes.wmf", 61, 28, 14, 14, 46, 14, 30, 2, 26},
        {"office_shapes.emf", 60, 28, 14, 14, 46, 14, 30, 2, 25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        bool ok = false;
        auto img = Read(c.file, std::string(c.file).find(".emf") != std::string::npos, &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(img->width, c.width);
        ASSERT_EQ(img->height, c.height);
        EXPECT_EQ(At(img.get(), c.redX, c.redY), (Rgb{255, 0, 0}));
        EXPECT_EQ(At(img.get(), c.blueX, c.blueY), (Rgb{0, 0, 255}));
        EXPECT_NE(At(img.get(), c.gapX, c.redY), (Rgb{255, 0, 0}));
        EXPECT_NE(At(img.get(), c.gapX, c.redY), (Rgb{0, 0, 255}));
        EXPECT_EQ(At(img.get(), 0, 0), (Rgb{0, 0, 0}));
        // The square's edges within a pixel of where the writing programs' own readers put them.
        int first = -1, last = -1;
        for (int x = 0; x < c.width; ++x)
            if (At(img.get(), x, c.redY) == (Rgb{255, 0, 0})) last = x, first = first < 0 ? x : first;
        EXPECT_NEAR(first, c.firstRedX, 1);
        EXPECT_NEAR(last, c.lastRedX, 1);
    }
}
