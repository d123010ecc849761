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

TEST(NumericControls, ThePanelSitsBesideTheSliderInsideTheWindow)
{
    const struct
    {
        float sliderX, sliderY, scale;
        float panelX, panelY, width, height;
    } cases[] = {
        {300, 200, 1, 292, 100, 20, 200},    // 8 left of and 100 above the slider
        {300, 40, 1, 292, 0, 20, 200},       // held below the window's top
        {3, 470, 1, 0, 280, 20, 200},        // and inside its left and bottom edges
        {635, 200, 1, 620, 100, 20, 200},    // and its right edge
        {300, 300, 1.5f, 288, 150, 30, 300}, // scaled with the display
    };
    for (const auto& c : cases)
    {
        CDragSlider s;
        s.PlacePanel(c.sliderX, c.sliderY, 640, 480, c.scale, c.sliderX + 3, c.sliderY + 5);
        EXPECT_FLOAT_EQ(s.panelX, c.panelX) << c.sliderX << "," << c.sliderY;
        EXPECT_FLOAT_EQ(s.panelY, c.panelY) << c.sliderX << "," << c.sliderY;
        EXPECT_FLOAT_EQ(s.panelWidth, c.width);
        EXPECT_FLOAT_EQ(s.panelHeight, c.height);
        EXPECT_FLOAT_EQ(s.startX, c.sliderX + 3);
        EXPECT_FLOAT_EQ(s.startY, c.sliderY + 5);
    }
}

TEST(NumericControls, FollowingTheCursorRecentresItOutsideThePanel)
{
    CDragSlider s; // -32768..32768, a value of 100: 0.5 per pixel
    s.PlacePanel(300, 200, 640, 480, 1, 303, 205);
    s.Begin(100, 0);
    bool recentre = true;
    int pos = 0;
    double v = s.Follow(100, 195, &pos, &recentre); // 10 up
    EXPECT_DOUBLE_EQ(v, 105);
    EXPECT_FALSE(recentre);
    EXPECT_FLOAT_EQ(s.lastY, 195);
    v = s.Follow(v, 99, &pos, &recentre); // 96 further up, above the panel (100..299)
    EXPECT_DOUBLE_EQ(v, 153);
    EXPECT_TRUE(recentre);
    EXPECT_FLOAT_EQ(s.lastY, s.PanelCentreY());
    EXPECT_FLOAT_EQ(s.PanelCentreX(), 302);
    EXPECT_FLOAT_EQ(s.PanelCentreY(), 200);
    v = s.Follow(v, 210, &pos, &recentre); // from the centre: 10 down
    EXPECT_DOUBLE_EQ(v, 148);
    EXPECT_FALSE(recentre);
    v = s.Follow(v, 300, &pos, &recentre); // the panel's bottom row is outside it
    EXPECT_TRUE(recentre);
}
