// test_Filter.cpp - the box blur and its gains, normal and bump maps, alpha from a colour range.
#include "tests/images/ImageFixture.h"

#include "d3d9/D3D9Layer.h"

namespace
{
struct Px
{
    int r, g, b, a;
};
Px At(vn_Image* img, int x, int y)
{
    vn_Canvas c(img);
    Px p{};
    c.GetPixelRGBA(x, y, &p.r, &p.g, &p.b, &p.a);
    return p;
}
} // namespace

class FilterTest : public ImageTest
{
protected:
    vn_Image* Flat(int w, int h, int format, int r, int g, int b, int a = 255)
    {
        vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, w, h, nullptr, format, 1);
        vn_Canvas c(img);
        c.ClearToColor(r, g, b, a);
        return img;
    }
};

TEST_F(FilterTest, BlurGainsAndStrength)
{
    vn_Image* img = Patterned(VN_IMAGE_TEXTURE, 6, 5, 21);
    Px before[6][5];
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 5; ++y)
            before[x][y] = At(img, x, y);
    ASSERT_TRUE(img->Blur(1, 1, 100, false, false));
    // Gain 2.25 / 9: the plain average of the 2 x 2 block from the pixel down and right.
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int sum = before[x][y].g + before[x + 1][y].g + before[x][y + 1].g + before[x + 1][y + 1].g;
            EXPECT_EQ(At(img, x, y).g, sum / 4) << x << "," << y;
        }
    mgr->ReleaseImage(&img, true);

    // a = 1, b = 2 on a flat image: 8 pixels times 1.75 x 1.28 / 15, cut to 255.
    for (int v : {100, 250})
    {
        vn_Image* f = Flat(8, 8, 22, v, v, v);
        ASSERT_TRUE(f->Blur(1, 2, 100, false, true));
        EXPECT_EQ(At(f, 3, 3).r, std::min(255, int(8 * v * (1.75 * 1.28 / 15)))) << v;
        mgr->ReleaseImage(&f, true);
    }

    // Strength 50 moves halfway; alpha only keeps the colours.
    vn_Image* half = Flat(4, 4, 21, 0, 0, 0, 255);
    {
        vn_Canvas c(half);
        c.SetFillColor(200, 200, 200, 0);
        c.FillRect(0, 0, 1, 3);
    }
    ASSERT_TRUE(half->Blur(1, 1, 50, false, false));
    // Pixel (1, 0): block (1..2, 0..1) holds two 200s -> blurred 100; halfway from 200 is 150.
    EXPECT_EQ(At(half, 1, 0).r, 150);
    mgr->ReleaseImage(&half, true);
    vn_Image* alpha = Patterned(VN_IMAGE_TEXTURE, 5, 5, 21);
    const Px a0 = At(alpha, 2, 3);
    ASSERT_TRUE(alpha->Blur(2, 2, 100, true, false));
    const Px a1 = At(alpha, 2, 3);
    EXPECT_EQ(a0.r, a1.r);
    EXPECT_EQ(a0.g, a1.g);
    EXPECT_EQ(a0.b, a1.b);
    // Refusals and bounded kernels.
    EXPECT_FALSE(alpha->Blur(0, 0, 100, false, false));
    EXPECT_TRUE(alpha->Blur(1000000000, 1000000000, 100, false, true));
    mgr->ReleaseImage(&alpha, true);
}

TEST_F(FilterTest, NormalAndBumpMaps)
{
    vn_Image* img = Flat(4, 4, 21, 100, 100, 100);
    ASSERT_TRUE(img->ConvertFormat(63, 1.0f, false));
    EXPECT_EQ(img->format, 63);
    EXPECT_FALSE(img->ConvertFormat(63, 1.0f, false));
    const Px p = At(img, 2, 2);
    EXPECT_EQ(p.r, 128);
    EXPECT_EQ(p.g, 128);
    EXPECT_EQ(p.b, 255);
    EXPECT_EQ(p.a, 100);
    mgr->ReleaseImage(&img, true);
    // A slope along x: the normal leans towards the lower side (red below 128 going uphill).
    vn_Image* ramp = mgr->CreateImage(VN_IMAGE_TEXTURE, 8, 2, nullptr, 22, 1);
    {
        vn_Canvas c(ramp);
        c.Lock();
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 2; ++y)
                c.SetPixelRGBA(x, y, x * 30, x * 30, x * 30, 255);
    }
    ASSERT_TRUE(ramp->ConvertFormat(63, 1.0f, false));
    EXPECT_LT(At(ramp, 2, 0).r, 128);
    EXPECT_EQ(At(ramp, 2, 0).g, 128);
    mgr->ReleaseImage(&ramp, true);

    // Bump formats from a flat 16-bit image: du = dv = 0 (read with 2-byte pixels).
    for (int f : {60, 62})
    {
        vn_Image* b = Flat(4, 4, 23, 80, 80, 80);
        if (!b->ConvertFormat(f, 1.0f, false))
        {
            mgr->ReleaseImage(&b, true);
            GTEST_SKIP() << "the device offers no bump format " << f;
        }
        D3DLOCKED_RECT lr{};
        ASSERT_TRUE(SUCCEEDED(b->texture->LockRect(0, &lr, nullptr, D3DLOCK_READONLY)));
        const uint8_t* row = static_cast<const uint8_t*>(lr.pBits) + lr.Pitch;
        EXPECT_EQ(row[f == 60 ? 2 : 4], 0);
        EXPECT_EQ(row[f == 60 ? 3 : 5], 0);
        if (f == 62)
        {
            EXPECT_EQ(row[6], 63);
        }
        b->texture->UnlockRect(0);
        mgr->ReleaseImage(&b, true);
    }
}

TEST_F(FilterTest, AlphaFromColorRange)
{
    vn_Image* img = Flat(4, 2, 22, 10, 20, 30);
    {
        vn_Canvas c(img);
        c.Lock();
        c.SetPixelRGBA(1, 1, 200, 20, 30, 255);
    }
    EXPECT_FALSE(img->SetAlphaFromColorRange(RGB(0, 0, 0), RGB(50, 50, 50), false));
    EXPECT_EQ(img->format, 22);
    ASSERT_TRUE(img->SetAlphaFromColorRange(RGB(0, 0, 0), RGB(50, 50, 50), true));
    EXPECT_EQ(img->format, 21);
    EXPECT_EQ(At(img, 0, 0).a, 0);
    EXPECT_EQ(At(img, 0, 0).b, 30);
    EXPECT_EQ(At(img, 1, 1).a, 255);
    EXPECT_EQ(At(img, 1, 1).r, 200);
    mgr->ReleaseImage(&img, true);
    // A format without an alpha sibling cannot gain alpha: false, unchanged.
    vn_Image* x1 = Flat(2, 2, 24, 10, 20, 30);
    EXPECT_FALSE(x1->SetAlphaFromColorRange(RGB(0, 0, 0), RGB(50, 50, 50), true));
    EXPECT_EQ(x1->format, 24);
    mgr->ReleaseImage(&x1, true);
}
