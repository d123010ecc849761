// test_Canvas.cpp - canvas pixel access in every format, wrapping, blending, and the image lock,
// GDI view and copies built on it.
#include "tests/images/ImageFixture.h"
#include "tests/support/Digest.h"

#include <cstring>

namespace
{
// Pins down how canvases store, wrap, blend and copy pixels, and how image locks, the GDI view and
// image copies behave on top of them. The tests are independent of one another and take their
// device and image manager from the fixture. They mostly write a known picture through a canvas,
// run one operation and read the result back with Read or the fixture's Pixel. Where a canvas has
// braces of its own, they end its life before the image is copied or released.
struct Rgba
{
    int r = -1, g = -1, b = -1, a = -1;
};
// A channel the canvas does not write stays at -1, which no stored byte can equal, so a skipped
// read is not mistaken for black.
Rgba Read(vn_Canvas& c, int x, int y)
{
    Rgba p;
    c.ReadPixelRGBA(x, y, &p.r, &p.g, &p.b, &p.a);
    return p;
}
} // namespace

TEST_F(ImageTest, PixelFormatsReadBackAsStored)
{
    // The expected values show what each format loses. Format 23 keeps 5, 6 and 5 bits, so 255
    // comes back as 248, 252 and 248. Format 25 has one alpha bit that switches between 127 and
    // 128. Formats 23 and 20 read back alpha 0 although 255 was written.
    const struct
    {
        int format;
        int r, g, b, a;
        Rgba expect;
    } cases[] = {
        {23, 255, 255, 255, 255, {248, 252, 248, 0}},
        {25, 10, 20, 30, 127, {8, 16, 24, 0}},
        {25, 10, 20, 30, 128, {8, 16, 24, 255}},
        {24, 255, 0, 255, 255, {248, 0, 248, 255}},
        {21, 1, 2, 3, 4, {1, 2, 3, 4}},
        {22, 200, 100, 50, 255, {200, 100, 50, 255}},
        {20, 7, 8, 9, 255, {7, 8, 9, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        vn_Image* img = mgr->CreateImage(VN_IMAGE_SURFACE, 3, 2, "px", c.format, 1);
        ASSERT_TRUE(img);
        vn_Canvas canvas(img);
        ASSERT_TRUE(canvas.Lock());
        // Pixel (1, 1) lies off the first row and column, so a wrong pitch or pixel size would
        // show up as well.
        canvas.SetPixelRGBA(1, 1, c.r, c.g, c.b, c.a);
        const Rgba p = Read(canvas, 1, 1);
        EXPECT_EQ(p.r, c.expect.r);
        EXPECT_EQ(p.g, c.expect.g);
        EXPECT_EQ(p.b, c.expect.b);
        EXPECT_EQ(p.a, c.expect.a);
    }
}

TEST_F(ImageTest, WriteModesWrappingAndBlending)
{
    vn_Image* img = mgr->CreateImage(VN_IMAGE_SURFACE, 4, 3, "c", 21, 1);
    ASSERT_TRUE(img);
    vn_Canvas c(img);
    ASSERT_TRUE(c.Lock());
    c.SetPixelRGBA(0, 0, 10, 20, 30, 40);
    // Mode 1 combines by XOR, so putting the same colour twice restores the pixel: 10 ^ 99 ^ 99 =
    // 10. SelectPixelWriter follows each change of writeMode so that the writer matches the mode.
    c.writeMode = 1;
    c.SelectPixelWriter();
    c.PutPixel(0, 0, 99, 88, 77, 66);
    c.PutPixel(0, 0, 99, 88, 77, 66);
    Rgba p = Read(c, 0, 0);
    EXPECT_EQ(p.r, 10);
    EXPECT_EQ(p.a, 40);
    c.writeMode = 0;
    c.SelectPixelWriter();

    // The image is 4 pixels wide. With wrap on, -1 becomes 3, and 7 becomes 7 - 4 = 3.
    int x = -1, y = 0;
    c.wrap = true;
    EXPECT_TRUE(c.WrapCoordinates(&x, &y));
    EXPECT_EQ(x, 3);
    x = 2 * 4 - 1;
    EXPECT_TRUE(c.WrapCoordinates(&x, &y));
    EXPECT_EQ(x, 3);
    // Clamping moves an outside coordinate to the nearest edge, here -5 to 0. With both wrap and
    // clamp off the call returns false and leaves the coordinate as it was.
    c.wrap = false;
    c.clamp = true;
    x = -5;
    EXPECT_TRUE(c.WrapCoordinates(&x, &y));
    EXPECT_EQ(x, 0);
    c.clamp = false;
    x = 9;
    EXPECT_FALSE(c.WrapCoordinates(&x, &y));
    EXPECT_EQ(x, 9);

    c.SetPixelRGBA(1, 1, 0, 0, 0, 255);
    // Half of 255 over black is 127.5, which is cut down to 127 and not rounded up.
    c.SetOpacity(50);
    c.BlendPixel(1, 1, 255, 255, 255, 255);
    p = Read(c, 1, 1);
    EXPECT_EQ(p.r, 127);
    EXPECT_EQ(p.g, 127);
    // An opacity of 0 is raised to 1, the lowest value the canvas keeps.
    c.SetOpacity(0);
    EXPECT_EQ(c.opacity, 1);

    // Pen channels above 255 are held at 255 and do not wrap round to small values.
    c.SetPenColor(300, 10, 10, 999);
    EXPECT_EQ(c.penR, 255);
    EXPECT_EQ(c.penG, 10);
    EXPECT_EQ(c.penA, 255);

    // Outside the image: reads leave the outputs alone, writes do nothing.
    int r = 1, g = 2, b = 3;
    // The image is 4 by 3, so x = 4 and y = 3 are the first coordinates outside it.
    c.ReadPixelRGB(4, 0, &r, &g, &b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(b, 3);
    c.PutPixel(-1, 0, 1, 1, 1, 1);
    c.SetPixelRGBA(0, 3, 1, 1, 1, 1);
    c.BlendPixel(100, 100, 1, 1, 1, 1);
}

TEST_F(ImageTest, BackBufferCanvasHasNoPixels)
{
    vn_Image back;
    back.InitAsBackBuffer();
    vn_Canvas c(&back);
    // Locking succeeds even without pixels, so drawing code can run unchanged on the back buffer
    // and simply has no effect.
    EXPECT_TRUE(c.Lock());
    c.SetPixelRGBA(1, 1, 255, 0, 0, 255); // no pixels: nothing happens
    c.PlotPenPixel(2, 2);
    int r = 7, g = 7, b = 7;
    c.ReadPixelRGB(1, 1, &r, &g, &b);
    EXPECT_EQ(r, 7);
}

TEST_F(ImageTest, ConvertingLockOfTwentyFourBitTexture)
{
    vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, 4, 2, "rgb", 20, 1);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->format, 20);
    int pitch = 0;
    void* bits = nullptr;
    // While locked for conversion, the 24-bit texture is presented as 32-bit: the format reads 21
    // and a row of 4 pixels needs at least 16 bytes.
    ASSERT_TRUE(img->Lock(nullptr, &pitch, &bits, 0, true, 0));
    EXPECT_EQ(img->format, 21);
    EXPECT_GE(pitch, 16);
    uint32_t v = 0xFF102030;
    // Byte 4 is the start of pixel (1, 0) in the 32-bit view.
    memcpy(static_cast<uint8_t*>(bits) + 4, &v, 4);
    EXPECT_FALSE(img->Lock(nullptr, &pitch, &bits, 0, true, 0)); // a second lock fails
    // Unlocking converts the pixels back and restores format 20. It still succeeds after the
    // refused second lock, so that attempt did not disturb the first one.
    ASSERT_TRUE(img->Unlock(0, 0));
    EXPECT_EQ(img->format, 20);
    EXPECT_EQ(img->level0Bytes, 4 * 2 * 3);
    D3DLOCKED_RECT lr{};
    // Reads the texture directly, past the image's own lock, to see the bytes as they are really
    // stored.
    ASSERT_EQ(img->texture->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // In the 24-bit layout pixel (1, 0) starts at byte 3. Blue comes first in memory, so 0x102030
    // is stored as 30, 20, 10.
    const uint8_t* p = static_cast<const uint8_t*>(lr.pBits) + 3;
    EXPECT_EQ(p[0], 0x30);
    EXPECT_EQ(p[1], 0x20);
    EXPECT_EQ(p[2], 0x10);
    img->texture->UnlockRect(0);
    vn_Image* vol = mgr->CreateImage(VN_IMAGE_VOLUME, 4, 4, "vol", 21, 1);
    ASSERT_TRUE(vol);
    EXPECT_FALSE(vol->Lock(nullptr, &pitch, &bits, 0, true, 0));
}

TEST_F(ImageTest, GdiViewRoundTrip)
{
    vn_Image* img = Patterned(VN_IMAGE_TEXTURE, 5, 3, 21, "gdi");
    ASSERT_TRUE(img);
    const uint32_t before = Pixel(img, 4, 0);
    HDC dc = nullptr;
    ASSERT_TRUE(img->GetDC(&dc, true));
    // One device context at a time: asking again while the first is out fails.
    HDC second = nullptr;
    EXPECT_FALSE(img->GetDC(&second, true));
    BITMAP bm{};
    // The view's bitmap is bottom-up: its last row is the image's top row.
    HGDIOBJ dib = SelectObject(dc, CreateCompatibleBitmap(dc, 1, 1));
    // Selecting a 1 x 1 bitmap into the context hands back the view's own bitmap, whose
    // description gives the address of its pixels.
    ASSERT_EQ(GetObjectA(dib, sizeof bm, &bm), int(sizeof bm));
    uint32_t* px = static_cast<uint32_t*>(bm.bmBits);
    // The view is 3 rows of 5 pixels, so index 2 * 5 + 4 is column 4 of the top row. Its pixels
    // hold blue in the low byte where a colour ref holds red, so the two are swapped before
    // comparing.
    EXPECT_EQ(px[2 * 5 + 4] & 0xFFFFFF,
              ((before & 0xFF) << 16) | (before & 0xFF00) | ((before >> 16) & 0xFF));
    px[2 * 5 + 0] = 0xFF0000FF; // top-left becomes blue
    // The view's bitmap goes back into the context before release. This also frees the 1 x 1
    // bitmap, which must not be deleted while it is selected.
    DeleteObject(SelectObject(dc, dib));
    ASSERT_TRUE(img->ReleaseDC(dc));
    // The edit made in the view's memory reaches the image after ReleaseDC; blue reads as 0xFF0000
    // in a colour ref.
    EXPECT_EQ(Pixel(img, 0, 0), 0x00FF0000u);
}

TEST_F(ImageTest, CopiesClipMirrorAndKey)
{
    vn_Image* src = Patterned(VN_IMAGE_TEXTURE, 100, 50, 21, "src");
    vn_Image* dst = mgr->CreateImage(VN_IMAGE_TEXTURE, 100, 50, "dst", 21, 1);
    ASSERT_TRUE(src && dst);
    // Ten columns hang off the left edge. They are clipped and the source start moves with them,
    // so target 0 shows source 10 and target 89 shows source 99. Column 90 is past the rectangle
    // and stays 0.
    const RECT target{-10, 0, 90, 50};
    ASSERT_TRUE(dst->BlitFrom(&target, src, nullptr, 0, 100));
    EXPECT_EQ(Pixel(dst, 0, 3), Pixel(src, 10, 3));
    EXPECT_EQ(Pixel(dst, 89, 7), Pixel(src, 99, 7));
    EXPECT_EQ(Pixel(dst, 90, 7), 0u);

    // Whole copies: one block, or pixel by pixel with flag 0x80; the same pixels.
    vn_Image* a = mgr->CreateImage(VN_IMAGE_TEXTURE, 100, 50, "a", 21, 1);
    vn_Image* b = mgr->CreateImage(VN_IMAGE_TEXTURE, 100, 50, "b", 21, 1);
    ASSERT_TRUE(a->BlitFrom(nullptr, src, nullptr, 0, 100));
    ASSERT_TRUE(b->BlitFrom(nullptr, src, nullptr, VN_BLIT_PERPIXEL, 100));
    for (int y = 0; y < 50; y += 7)
        for (int x = 0; x < 100; x += 9)
            ASSERT_EQ(Pixel(a, x, y), Pixel(b, x, y));

    // Mirror: a 4-pixel-wide copy to x = 10 puts source column 0 at target column 13.
    const RECT at10{10, 0, 14, 1};
    // The source rectangle includes its right and bottom edges, so 0 to 3 is four columns and 0 to
    // 0 is one row. The target rectangle stops before its right edge: 10 to 14 covers columns 10
    // to 13.
    const RECT four{0, 0, 3, 0};
    ASSERT_TRUE(dst->BlitFrom(&at10, src, &four, VN_BLIT_MIRROR_X, 100));
    EXPECT_EQ(Pixel(dst, 13, 0), Pixel(src, 0, 0));
    EXPECT_EQ(Pixel(dst, 10, 0), Pixel(src, 3, 0));

    // A colour key copies key-coloured pixels unless flag 0x1 asks to honour it.
    vn_Image* keyed = mgr->CreateImage(VN_IMAGE_TEXTURE, 2, 1, "k", 21, 1);
    {
        vn_Canvas c(keyed);
        c.Lock();
        c.SetPixelColorRef(0, 0, 0x0000FF00);
        c.SetPixelColorRef(1, 0, 0x000000FF);
    }
    keyed->SetColorKey(0x0000FF00);
    vn_Image* t1 = mgr->CreateImage(VN_IMAGE_TEXTURE, 2, 1, "t1", 21, 1);
    vn_Image* t2 = mgr->CreateImage(VN_IMAGE_TEXTURE, 2, 1, "t2", 21, 1);
    ASSERT_TRUE(t1->BlitFrom(nullptr, keyed, nullptr, 0, 100));
    ASSERT_TRUE(t2->BlitFrom(nullptr, keyed, nullptr, VN_BLIT_COLORKEY, 100));
    EXPECT_EQ(Pixel(t1, 0, 0), 0x0000FF00u);
    // The skipped pixel keeps what the target held before, which is 0 in a new image.
    EXPECT_EQ(Pixel(t2, 0, 0), 0u);
    EXPECT_EQ(Pixel(t2, 1, 0), 0x000000FFu);

    // Outside the target, and the back buffer as a source, are refused.
    const RECT beyond{200, 0, 210, 10};
    EXPECT_FALSE(dst->BlitFrom(&beyond, src, nullptr, 0, 100));
    vn_Image back;
    back.InitAsBackBuffer();
    EXPECT_FALSE(dst->BlitFrom(nullptr, &back, nullptr, 0, 100));
}

// Every copy path (bytes, pixel by pixel, mirrored, keyed, alpha-masked, blended, wrapping,
// stretched) over formats, rectangles and opacities, pinned to the bit by one digest.
TEST_F(ImageTest, CopiesKeepTheirOutputOverATableOfFlagsRectanglesAndFormats)
{
    // Target format first, source format second: {21, 23} copies from format 23 into format 21.
    const int formatPairs[][2] = {{21, 21}, {22, 22}, {23, 23}, {21, 23}, {25, 21}};
    const unsigned flagSets[] = {0,
                                 VN_BLIT_PERPIXEL,
                                 VN_BLIT_COLORKEY,
                                 VN_BLIT_MIRROR_X,
                                 VN_BLIT_MIRROR_Y | VN_BLIT_ALPHAMASK,
                                 VN_BLIT_MIRROR_X | VN_BLIT_MIRROR_Y | VN_BLIT_COLORKEY,
                                 VN_BLIT_ALPHAMASK,
                                 VN_BLIT_WRAP,
                                 VN_BLIT_WRAP | VN_BLIT_MIRROR_X | VN_BLIT_COLORKEY,
                                 VN_BLIT_STRETCH};
    // Entry 0 of both rectangle tables is a placeholder. Index 0 is passed as a null pointer
    // below, meaning no rectangle, and the rest include ones that reach over the edges.
    const RECT targets[] = {{0, 0, 0, 0}, {-3, 2, 6, 9}, {4, -2, 20, 12}, {11, 0, 14, 3}};
    const RECT sources[] = {{0, 0, 0, 0}, {1, 1, 6, 4}, {-2, 0, 8, 7}};
    const int percents[] = {100, 40};
    vn_test::Digest d;
    int n = 0;
    for (const auto& fp : formatPairs)
    {
        vn_Image* src = mgr->CreateImage(VN_IMAGE_SURFACE, 9, 7, "s", fp[1], 1);
        ASSERT_TRUE(src);
        {
            vn_Canvas c(src);
            ASSERT_TRUE(c.Lock());
            // Pixels whose x + y divides by 3 get alpha 0, so the alpha-masked copies have
            // something to leave out.
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 9; ++x)
                    c.SetPixelRGBA(x, y, (x * 37 + 5) & 255, (y * 53 + 9) & 255, (x * y * 11) & 255,
                                   (x + y) % 3 ? 255 : 0);
            // Plants one pixel of exactly the key colour. Its channels 0x30, 0x20 and 0x10 have no
            // low bits set, so it also survives storage in 5:6:5.
            c.SetPixelColorRef(2, 3, 0x00102030);
        }
        src->SetColorKey(0x00102030);
        for (unsigned flags : flagSets)
            for (size_t ti = 0; ti < std::size(targets); ++ti)
                for (size_t si = 0; si < std::size(sources); ++si)
                    for (int percent : percents)
                    {
                        // A new target for each combination keeps one copy's result from leaking
                        // into the next.
                        vn_Image* dst = mgr->CreateImage(VN_IMAGE_SURFACE, 12, 10, "d", fp[0], 1);
                        ASSERT_TRUE(dst);
                        {
                            vn_Canvas c(dst);
                            ASSERT_TRUE(c.Lock());
                            for (int y = 0; y < 10; ++y)
                                for (int x = 0; x < 12; ++x)
                                    c.SetPixelRGBA(x, y, 90, (x * 20) & 255, (y * 25) & 255, 200);
                        }
                        const bool ok = dst->BlitFrom(ti ? &targets[ti] : nullptr, src,
                                                      si ? &sources[si] : nullptr, flags, percent);
                        // The return value goes into the digest too, so a copy that starts or
                        // stops being refused is noticed even if no pixel changes.
                        d.Add(ok);
                        vn_Canvas c(dst);
                        ASSERT_TRUE(c.Lock());
                        // Reads the whole target, not just the copied rectangle, so a write
                        // outside it changes the digest.
                        for (int y = 0; y < 10; ++y)
                            for (int x = 0; x < 12; ++x)
                            {
                                const Rgba p = Read(c, x, y);
                                d.Add(p);
                            }
                        c.Unlock();
                        mgr->ReleaseImage(&dst, true);
                        ++n;
                    }
        mgr->ReleaseImage(&src, true);
    }
    // 5 format pairs x 10 flag sets x 4 targets x 3 sources x 2 opacities = 1200. Adding a table
    // entry changes this count and the digest below.
    EXPECT_EQ(n, 1200);
    EXPECT_EQ(d.Value(), 0xddce66e7bc1e38dbull) << std::hex << d.Value();
}

TEST_F(ImageTest, StretchCoversTheWholeSource)
{
    vn_Image* src = mgr->CreateImage(VN_IMAGE_TEXTURE, 2, 2, "s", 21, 1);
    {
        vn_Canvas c(src);
        c.Lock();
        c.SetPixelRGBA(0, 0, 0, 0, 0, 255);
        c.SetPixelRGBA(1, 0, 0, 0, 0, 255);
        c.SetPixelRGBA(0, 1, 0, 0, 0, 255);
        c.SetPixelRGBA(1, 1, 255, 255, 255, 255); // only the last row and column are white
    }
    vn_Image* dst = mgr->CreateImage(VN_IMAGE_TEXTURE, 8, 8, "d", 21, 1);
    ASSERT_TRUE(dst->BlitFrom(nullptr, src, nullptr, VN_BLIT_STRETCH, 100));
    // Target column 7 falls on source column 7 * 2 / 8 = 1. A scale that stopped short of the last
    // source row or column would leave this corner black.
    EXPECT_EQ(Pixel(dst, 7, 7), 0x00FFFFFFu);
    EXPECT_EQ(Pixel(dst, 0, 0), 0u);
}

TEST_F(ImageTest, CopyOntoTheBackBufferDrawsAQuad)
{
    vn_Image* src = mgr->CreateImage(VN_IMAGE_TEXTURE, 4, 4, "red", 21, 1);
    ASSERT_TRUE(src);
    {
        vn_Canvas c(src);
        c.Lock();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                c.SetPixelRGBA(x, y, 255, 0, 0, 255);
    }
    vn_Image back;
    back.InitAsBackBuffer();
    const RECT target{10, 20, 50, 60};
    EXPECT_FALSE(back.BlitFrom(&target, src, nullptr, 0, 100)); // no device scene is open
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // The scene is opened directly on the device, so the count of open scenes in the application
    // context is set by hand here and cleared again before EndScene.
    qk_App().deviceFacts.deviceScenes = 1;
    // Stretching onto the back buffer is refused even with a scene open.
    EXPECT_FALSE(back.BlitFrom(&target, src, nullptr, VN_BLIT_STRETCH, 100));
    EXPECT_TRUE(back.BlitFrom(&target, src, nullptr, 0, 100));
    qk_App().deviceFacts.deviceScenes = 0;
    ASSERT_EQ(device->EndScene(), D3D_OK);
    const auto px = ReadBackBuffer();
    ASSERT_FALSE(px.empty());
    EXPECT_TRUE(d3d9test::Near(d3d9test::At(px, 30, 40), 0xFFFF0000, 2, false));
    // The rectangle ends before its right and bottom edges: (49, 59) is the last red pixel and
    // (50, 60) is already the cleared black.
    EXPECT_TRUE(d3d9test::Near(d3d9test::At(px, 49, 59), 0xFFFF0000, 2, false));
    EXPECT_TRUE(d3d9test::Near(d3d9test::At(px, 5, 5), 0xFF000000, 2, false));
    EXPECT_TRUE(d3d9test::Near(d3d9test::At(px, 50, 60), 0xFF000000, 2, false));
}

TEST_F(ImageTest, PatternsAndRawPixelCopies)
{
    vn_Image* img = mgr->CreateImage(VN_IMAGE_SURFACE, 4, 4, "img", 21, 1);
    vn_Image* same = Patterned(VN_IMAGE_SURFACE, 4, 4, 21, "same");
    vn_Image* other = Patterned(VN_IMAGE_SURFACE, 2, 2, 23, "other");
    ASSERT_TRUE(img && same && other);
    vn_Canvas c(img);
    ASSERT_TRUE(c.Lock());
    // The pattern is read at the position being plotted, so (3, 2) takes red 3 * 40 = 120 and
    // green 2 * 60 = 120 from it.
    c.SetFillPattern(same); // same format and size: raw copies
    EXPECT_TRUE(c.fillPatternDirect);
    c.PlotFillPixel(3, 2);
    // This pattern differs in both size and format, so its pixels go through colour values and are
    // not copied raw.
    c.SetPenPattern(other);
    EXPECT_FALSE(c.penPatternDirect);
    c.wrap = true;
    c.PlotPenPixel(1, 1);
    c.SetPenPattern(nullptr);
    EXPECT_EQ(c.penPattern, nullptr);
    int r = 0, g = 0, b = 0;
    c.ReadPixelRGB(3, 2, &r, &g, &b);
    EXPECT_EQ(r, (3 * 40) & 255);
    EXPECT_EQ(g, (2 * 60) & 255);
    c.ReadPixelRGB(1, 1, &r, &g, &b);
    EXPECT_EQ(r, 40 & 0xF8); // read through the 5:6:5 pattern
    // Raw copies from another canvas of the same format; other formats are left alone.
    c.SetFillPattern(nullptr); // the pattern canvas held the lock of `same`
    vn_Canvas s(same);
    ASSERT_TRUE(s.Lock());
    // Target position first, source position last: pixel (3, 3) of the pattern lands on (0, 0).
    c.CopyPixelFrom(0, 0, &s, 3, 3);
    c.ReadPixelRGB(0, 0, &r, &g, &b);
    EXPECT_EQ(r, (3 * 40) & 255);
    c.SetPixelColorRef(2, 3, 0x00332211);
    EXPECT_EQ(c.GetPixelColorRef(2, 3), 0x00332211u);
    c.SetOpacity(50);
    c.BlendPixelColorRef(2, 3, 0x00FFFFFF);
    EXPECT_EQ(c.GetPixelColorRef(2, 3) & 0xFF, 136u); // 0.5 x 17 + 0.5 x 255, truncated
    EXPECT_TRUE(c.IsPixelNonZeroChecked(2, 3));
    // Column 9 is outside the 4-pixel row, and the checked call answers false for it.
    EXPECT_FALSE(c.IsPixelNonZeroChecked(9, 3));
}

TEST_F(ImageTest, WrappingCopyMirrorsBothAxesAlike)
{
    vn_Image* src = Patterned(VN_IMAGE_SURFACE, 5, 3, 21, "src");
    vn_Image* dst = mgr->CreateImage(VN_IMAGE_SURFACE, 5, 3, "dst", 21, 1);
    ASSERT_TRUE(src && dst);
    // With both mirrors, source (0, 0) lands on (4, 2), the opposite corner of the 5 by 3 picture.
    ASSERT_TRUE(
        dst->BlitFrom(nullptr, src, nullptr, VN_BLIT_WRAP | VN_BLIT_MIRROR_X | VN_BLIT_MIRROR_Y, 100));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Pixel(dst, 4 - x, 2 - y), Pixel(src, x, y)) << x << "," << y;
    // Placed at (2, 1), the picture wraps around the target's edges.
    vn_Image* moved = mgr->CreateImage(VN_IMAGE_SURFACE, 5, 3, "moved", 21, 1);
    const RECT at{2, 1, 7, 4};
    ASSERT_TRUE(moved->BlitFrom(&at, src, nullptr, VN_BLIT_WRAP, 100));
    // Source (3, 2) goes to (2 + 3, 1 + 2) = (5, 3), which wraps to (0, 0).
    EXPECT_EQ(Pixel(moved, 0, 0), Pixel(src, 3, 2));
}

// Spans read, write and blend each pixel as the pixel calls do, in every format the canvas writes
// (and a bump format it only reads), clipped to the image, wrapping and XOR included.
TEST_F(ImageTest, SpansMatchThePixelCalls)
{
    struct Span
    {
        int x, y, n;
    };
    // On a 7 by 3 image these cover a full row, an inner part, an overhang on the left, on the
    // right and on both sides, a row below, a row above, and a span wholly to the right.
    const Span spans[] = {{0, 1, 7},   {2, 0, 3}, {-3, 2, 5}, {5, 1, 6},
                          {-2, 0, 12}, {0, 3, 7}, {1, -1, 4}, {9, 1, 2}};
    struct Mode
    {
        int opacity;
        bool wrap, clamp;
        int writeMode;
    };
    const Mode modes[] = {{100, false, false, 0},
                          {37, false, false, 0},
                          {50, true, false, 0},
                          {64, false, true, 0},
                          {100, false, false, 1}};
    for (int format : {20, 21, 22, 23, 24, 25, 60})
        for (const Span& s : spans)
            for (const Mode& m : modes)
            {
                SCOPED_TRACE(testing::Message()
                             << format << " span " << s.x << "," << s.y << "+" << s.n << " opacity "
                             << m.opacity << " wrap " << m.wrap << " clamp " << m.clamp);
                // Two identical pictures: one is worked on by span calls, the other by pixel
                // calls.
                vn_Image* one = Patterned(VN_IMAGE_TEXTURE, 7, 3, format);
                vn_Image* other = Patterned(VN_IMAGE_TEXTURE, 7, 3, format);
                ASSERT_TRUE(one && other);
                {
                    vn_Canvas a(one), b(other);
                    ASSERT_TRUE(a.Lock() && b.Lock());
                    for (vn_Canvas* c : {&a, &b})
                    {
                        c->SetOpacity(m.opacity);
                        c->wrap = m.wrap, c->clamp = m.clamp, c->writeMode = m.writeMode;
                        c->SelectPixelWriter();
                    }
                    // Both sides start from 0x5A in each byte, so pixels outside the image must be
                    // left untouched by the span read just as by the pixel read.
                    std::vector<uint32_t> read(size_t(s.n), 0x5A5A5A5Au), colours(size_t(s.n));
                    a.ReadSpanRGBA(s.x, s.y, s.n, read.data());
                    for (int i = 0; i < s.n; ++i)
                    {
                        int r = 0x5A, g = 0x5A, bb = 0x5A, al = 0x5A;
                        b.ReadPixelRGBA(s.x + i, s.y, &r, &g, &bb, &al);
                        ASSERT_EQ(read[size_t(i)], uint32_t(r | g << 8 | bb << 16 | al << 24)) << i;
                        // Each channel steps by its own amount, so swapped channels or a shifted
                        // start would show. For i = 1 the colour is 37, 91, 187 with alpha 61.
                        colours[size_t(i)] = uint32_t(i * 37 & 255) | uint32_t(i * 91 & 255) << 8 |
                                             uint32_t((200 - i * 13) & 255) << 16 |
                                             uint32_t(i * 61 & 255) << 24;
                    }
                    // The span call on a, the pixel call over the same pixels on b: the same bytes.
                    using PixelCall = void (vn_Canvas::*)(int, int, int, int, int, int);
                    using SpanCall = void (vn_Canvas::*)(int, int, int, const uint32_t*);
                    // The write runs on top of the blended result. That is fair to both sides,
                    // since the images have just been found equal.
                    const std::pair<SpanCall, PixelCall> calls[] = {
                        {&vn_Canvas::BlendSpanRGBA, &vn_Canvas::BlendPixel},
                        {&vn_Canvas::WriteSpanRGBA, &vn_Canvas::SetPixelRGBA}};
                    for (auto [span, pixel] : calls)
                    {
                        (a.*span)(s.x, s.y, s.n, colours.data());
                        for (int i = 0; i < s.n; ++i)
                        {
                            const uint32_t c = colours[size_t(i)];
                            (b.*pixel)(s.x + i, s.y, int(c & 255), int(c >> 8 & 255), int(c >> 16 & 255),
                                       int(c >> 24));
                        }
                        // Compares all three rows in full, so a stray write beside the span fails
                        // as well.
                        ASSERT_EQ(std::memcmp(a.bits, b.bits, size_t(b.pitch) * 3), 0);
                    }
                }
                // The canvases have gone out of scope by now, so neither image is released under a
                // live canvas.
                mgr->ReleaseImage(&one, true);
                mgr->ReleaseImage(&other, true);
            }
}
