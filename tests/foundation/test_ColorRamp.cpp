// test_ColorRamp.cpp - colour ramps: presets, channels, the table and the text form.
#include <gtest/gtest.h>

#include "foundation/AppContext.h"
#include "foundation/Color.h"
#include "foundation/ColorRamp.h"
#include "foundation/FieldReader.h"
#include "win32/CRuntime.h"

namespace
{
// Checks colour ramps through direct evaluation, table lookups, presets, copies and the text form.
// Hls builds the expected colours with the library's own byte conversion and packs them with red
// in the lowest byte, the layout that ColorAt returns. Channels 0, 1 and 2 are hue, lightness and
// saturation, and their points are byte pairs of position and value. The default ramp in the
// application settings is state shared between ramps, so the test that sets it clears it again.
uint32_t Hls(int h, int l, int s)
{
    uint8_t a = uint8_t(h), b = uint8_t(l), c = uint8_t(s);
    qk_HlsToRgbBytes(&a, &b, &c);
    return uint32_t(a) | uint32_t(b) << 8 | uint32_t(c) << 16;
}
} // namespace

TEST(ColorRamp, PresetZeroAtTheMiddle)
{
    vn_ColorRamp ramp(0);
    EXPECT_EQ(ramp.EvaluateChannel(0, 0.5f), 127);
    EXPECT_EQ(ramp.EvaluateChannel(1, 0.5f), 128);
    EXPECT_EQ(ramp.EvaluateChannel(2, 0.5f), 128);
    EXPECT_EQ(ramp.ColorAt(0.5f), Hls(127, 128, 128));
    ramp.reversed = true;
    // reversed is a plain field, so the ramp has to be told that it changed. Position 0.25 then
    // reads what 0.75 held.
    ramp.InvalidateChannel(0);
    EXPECT_EQ(ramp.ColorAt(0.25f), Hls(ramp.EvaluateChannel(0, 0.75f), 128, 128));
}

TEST(ColorRamp, TableLookups)
{
    vn_ColorRamp ramp(0);
    EXPECT_EQ(ramp.Lookup(0.0f), ramp.table[0]);
    EXPECT_EQ(ramp.Lookup(0.002f), ramp.table[0]);
    // The last entry is 499, and 499 / 500 = 0.998 is the position whose colour 1.0 gets.
    // Positions outside 0..1 are held at the end entries.
    EXPECT_EQ(ramp.Lookup(1.0f), ramp.ColorAt(0.998f));
    EXPECT_EQ(ramp.Lookup(7.0f), ramp.table[499]);
    EXPECT_EQ(ramp.Lookup(-3.0f), ramp.table[0]);
    uint16_t r = 0, g = 0, b = 0;
    ramp.LookupRgb(0.5f, &r, &g, &b);
    const uint32_t c = ramp.Lookup(0.5f);
    EXPECT_EQ(r, c & 0xFF);
    EXPECT_EQ(g, (c >> 8) & 0xFF);
    EXPECT_EQ(b, c >> 16);
    // The ARGB form puts red above green and blue, the reverse of Lookup, and sets alpha to 255.
    EXPECT_EQ(ramp.LookupArgb(0.5f), 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b);
}

TEST(ColorRamp, LinearAndSmoothChannels)
{
    vn_ColorRamp ramp(0);
    ramp.SetChannelPoints(0, {{50, 100}, {255, 200}});
    EXPECT_EQ(ramp.EvaluateChannel(0, 49.0f / 255), 0); // before the first point
    EXPECT_EQ(ramp.EvaluateChannel(0, 1.0f), 200);
    ramp.smooth[1] = true;
    ramp.SetChannelPoints(1, {{0, 10}, {128, 20}, {255, 30}});
    EXPECT_EQ(ramp.EvaluateChannel(1, 0.5f), 0); // three points make no spline
    // With four points the spline runs between the two middle values, here from 51 to 102; the
    // outer two only shape it.
    ramp.SetChannelPoints(1, {{0, 0}, {0, 51}, {0, 102}, {0, 153}});
    EXPECT_EQ(ramp.EvaluateChannel(1, 0.0f), 51); // the spline ignores the x bytes
    EXPECT_EQ(ramp.EvaluateChannel(1, 1.0f), 102);
    // Two points at the same x give a value, not a division by zero.
    ramp.SetChannelPoints(2, {{100, 40}, {100, 90}});
    // The first of the points that share a position wins.
    EXPECT_EQ(ramp.EvaluateChannel(2, 100.0f / 255), 40);
    EXPECT_EQ(ramp.EvaluateChannel(3, 0.5f), 0); // no fourth channel
    EXPECT_FALSE(ramp.RandomizeChannel(3, 1));
}

TEST(ColorRamp, ModesOneToThree)
{
    vn_ColorRamp scaled(3), between(4), flat(9);
    const uint32_t a = Hls(128, 128, 128);
    EXPECT_EQ(flat.ColorAt(0.3f), a);
    EXPECT_EQ(scaled.ColorAt(1.0f), a);
    EXPECT_EQ(scaled.ColorAt(0.0f), 0u);
    EXPECT_EQ(scaled.ColorAt(5.0f), a); // out of range is held at the end, no carry between bytes
    const uint32_t lo = Hls(75, 75, 75), hi = Hls(180, 180, 180);
    // Each byte is compared by itself, because the conversion doesn't promise that the lighter
    // colour is larger in every byte.
    EXPECT_EQ(between.ColorAt(0.0f) & 0xFF, std::min(lo & 0xFF, hi & 0xFF));
    EXPECT_EQ(between.ColorAt(1.0f) & 0xFF, std::max(lo & 0xFF, hi & 0xFF));
    EXPECT_EQ(scaled.EvaluateChannel(0, 0.5f), 0); // channels only in mode 0
}

TEST(ColorRamp, PresetsCopiesAndRandomChannels)
{
    vn_ColorRamp a(1);
    EXPECT_EQ(a.count[1], 3);
    vn_ColorRamp b(a);
    EXPECT_EQ(b.points[1][1].value, 200);
    EXPECT_NE(b.points[1].data(), a.points[1].data());
    EXPECT_EQ(b.ColorAt(0.4f), a.ColorAt(0.4f));
    EXPECT_EQ(b.CopyFrom(nullptr), 0);

    vn_ColorRamp r(0);
    ASSERT_TRUE(r.RandomizeChannel(1, 42));
    // Seeding the same generator again replays the draws: one for each point, in point order,
    // reduced to 0..254. The two checks below must keep that order.
    crt_srand(42);
    EXPECT_EQ(r.points[1][0].value, crt_rand() % 255);
    EXPECT_EQ(r.points[1][1].value, crt_rand() % 255);
    EXPECT_EQ(r.points[1][1].x, 255); // x bytes stay

    vn_ColorRamp standard(8);
    qk_App().settings.defaultRamp = &standard;
    vn_ColorRamp copy(10);
    EXPECT_EQ(copy.ColorAt(0.3f), standard.ColorAt(0.3f));
    // The setting points at a local ramp, so it is cleared before that ramp goes out of scope.
    qk_App().settings.defaultRamp = nullptr;

    vn_ColorRamp untouched(1);
    untouched.reversed = true;
    // Preset 11 resets the reversed flag but leaves the points of preset 1 in place.
    untouched.SetPreset(11);
    EXPECT_FALSE(untouched.reversed);
    EXPECT_EQ(untouched.count[1], 3);
}

TEST(ColorRamp, ReadsItsTextForm)
{
    vn_FieldReader reader;
    // The first field, 102, gives mode 2. Each channel follows as a smooth flag, a point count and
    // its pairs, so channel 0 is 1, 4 and four pairs. One more field stands before "next".
    reader.SetText("102,1,4,0,10,80,20,160,30,255,40,0,2,0,5,255,6,0,2,0,7,255,8,1,next");
    vn_ColorRamp ramp(0);
    ASSERT_TRUE(ramp.ReadFromFields(reader));
    EXPECT_EQ(ramp.mode, 2);
    EXPECT_TRUE(ramp.reversed);
    EXPECT_TRUE(ramp.smooth[0]);
    EXPECT_EQ(ramp.count[0], 4);
    EXPECT_EQ(ramp.points[0][3].x, 255);
    EXPECT_EQ(ramp.points[2][1].value, 8);
    // Reading "next" proves that the ramp took exactly its own fields.
    EXPECT_STREQ(reader.ReadField(), "next");
}

TEST(ColorRamp, ShortChannelFallsBackAndStillConsumesItsFields)
{
    vn_FieldReader reader;
    // Mode 0 with a one-point hue channel: preset 0, and the later channels are still read past.
    reader.SetText("0,0,1,9,9,0,2,0,5,255,6,0,2,0,7,255,8,0,after");
    // Starts from another preset, so the fall back to preset 0 is visible.
    vn_ColorRamp ramp(4);
    ASSERT_TRUE(ramp.ReadFromFields(reader));
    EXPECT_EQ(ramp.mode, 0);
    EXPECT_EQ(ramp.ColorAt(0.5f), vn_ColorRamp(0).ColorAt(0.5f));
    EXPECT_STREQ(reader.ReadField(), "after");

    reader.SetText("");
    EXPECT_FALSE(ramp.ReadFromFields(reader));
}
