// Spin arrows and drag sliders: the steps, clamping, track positions and the adaptive zoom.
#include <gtest/gtest.h>

#include "app/NumericControls.h"

TEST(NumericControls, SpinArrowAddsTheStepTimesTheDelta)
{
    EXPECT_DOUBLE_EQ(qk_SpinArrowValue(2.5, 1.0, 1), 3.5);
    EXPECT_DOUBLE_EQ(qk_SpinArrowValue(2.5, 0.25, -2), 2.0);
}

TEST(NumericControls, DragStepsFollowTheValueOrTheRange)
{
    const struct
    {
        double value;
        float minimum, maximum;
        double dragStep;
        int dy;
        double expected;
    } cases[] = {
        {100, -32768, 32768, 0, 10, 105},   // 0.5% of the value per pixel
        {-100, -32768, 32768, 0, 10, -105}, // a negative value: upward motion lowers it
        {0, 0, 1, 0, 1, 0.005},             // range 1: 0.005 per pixel
        {0, 0, 100, 0, 1, 0.5},             // range 100: 0.5
        {0, -32768, 32768, 0, 1, 1},        // wider: 1
        {10, 0, 100, 2.0, 3, 16},           // the game variables' drag step
        {0.9, 0, 1, 0, 100000, 1},          // stops at the maximum
        {0.1, 0, 1, 0, -100000, 0},         // and at the minimum
    };
    for (const auto& c : cases)
    {
        CDragSlider s;
        s.minimum = c.minimum, s.maximum = c.maximum;
        s.Begin(c.value, c.dragStep);
        EXPECT_NEAR(s.Move(c.value, c.dy, nullptr), c.expected, 1e-9) << c.value << " " << c.dy;
    }
}

TEST(NumericControls, IntegerModeStepsByWholeNumbers)
{
    CDragSlider s;
    s.floatMode = false;
    s.minimum = -5.5f, s.maximum = 5.5f;
    s.Begin(2.7, 0);
    EXPECT_EQ(s.Move(2.7, 2, nullptr), 4.0);
    EXPECT_EQ(s.Move(4.0, 10, nullptr), 5.0);
    EXPECT_EQ(s.Move(5.0, -20, nullptr), -5.0);
}

TEST(NumericControls, TrackPositionsAndAnEmptyRange)
{
    CDragSlider s;
    s.minimum = 0, s.maximum = 100;
    EXPECT_EQ(s.TrackPosition(0), 300);
    EXPECT_EQ(s.TrackPosition(100), 0);
    EXPECT_EQ(s.TrackPosition(50), 150);
    s.minimum = s.maximum = 7;
    EXPECT_EQ(s.TrackPosition(7), 0); // no division by zero
    s.Begin(7, 0);
    int pos = -1;
    EXPECT_EQ(s.Move(7, 4, &pos), 7);
    EXPECT_EQ(pos, 0);
}

TEST(NumericControls, TheZoomHalvesOnAStuckTrackAndDoublesBack)
{
    CDragSlider s; // -32768..32768
    s.Begin(1, 0.001);
    int pos = 0;
    double v = s.Move(1, 4, &pos); // the first motion never zooms
    EXPECT_EQ(s.lowZoom, 1.0f);
    const int first = pos;
    v = s.Move(v, 4, &pos); // the same position again: the side farther from the value halves
    EXPECT_FLOAT_EQ(s.lowZoom, 0.5f);
    EXPECT_EQ(s.highZoom, 1.0f);
    EXPECT_NE(pos, first);
    // Slow motion (under 4 pixels) leaves the zoom alone.
    v = s.Move(v, 3, &pos);
    EXPECT_FLOAT_EQ(s.lowZoom, 0.5f);
    // A value below the zoomed bottom doubles the low factor back.
    s.step = 1000;
    s.Move(v, -30, &pos);
    EXPECT_FLOAT_EQ(s.lowZoom, 1.0f);
    EXPECT_GE(pos, 0);
    EXPECT_LE(pos, 300);
}
