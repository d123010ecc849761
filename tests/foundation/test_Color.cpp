// test_Color.cpp - the HLS conversions in 0..255 units.
#include <gtest/gtest.h>

#include "foundation/Color.h"

namespace
{
struct Triple
{
    uint8_t a, b, c;
};

Triple ToHls(Triple rgb)
{
    qk_RgbToHlsBytes(&rgb.a, &rgb.b, &rgb.c);
    return rgb;
}

Triple ToRgb(Triple hls)
{
    qk_HlsToRgbBytes(&hls.a, &hls.b, &hls.c);
    return hls;
}

void Expect(Triple t, int a, int b, int c)
{
    EXPECT_EQ(t.a, a);
    EXPECT_EQ(t.b, b);
    EXPECT_EQ(t.c, c);
}
} // namespace

TEST(Color, RgbToHls)
{
    Expect(ToHls({100, 100, 100}), 0, 100, 0);
    Expect(ToHls({255, 0, 0}), 0, 127, 255);
    Expect(ToHls({255, 255, 1}), 42, 128, 254); // yellow: hue 1 x 42.5, 511 in the upper half
    Expect(ToHls({0, 255, 0}), 85, 127, 255);
    Expect(ToHls({0, 0, 255}), 170, 127, 255);
    Expect(ToHls({255, 0, 128}), 233, 127, 255); // a negative hue wraps by 255
}

TEST(Color, HlsToRgb)
{
    Expect(ToRgb({0, 128, 0}), 128, 128, 128);
    Expect(ToRgb({40, 200, 0}), 200, 200, 200);
    Expect(ToRgb({0, 127, 255}), 254, 0, 0);
    Expect(ToRgb({85, 127, 255}), 0, 254, 0);
    // Round trips stay close to the source (hue has 255 steps and every step truncates).
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 85)
            {
                const Triple back = ToRgb(ToHls({uint8_t(r), uint8_t(g), uint8_t(b)}));
                EXPECT_NEAR(back.a, r, 8) << r << "," << g << "," << b;
                EXPECT_NEAR(back.b, g, 8) << r << "," << g << "," << b;
                EXPECT_NEAR(back.c, b, 8) << r << "," << g << "," << b;
            }
}
