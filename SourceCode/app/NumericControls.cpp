// NumericControls.cpp - spin arrows and drag sliders.
#include "app/NumericControls.h"

#include <algorithm>
#include <cmath>

namespace
{
// The adaptive zoom works only on wide ranges and on deliberate motion.
constexpr double kZoomRange = 1000.0;
constexpr int kZoomMotion = 4;
constexpr float kSmallestZoom = 0.000001f;
} // namespace

double qk_SpinArrowValue(double value, double spinStep, int delta)
{
    return value + spinStep * delta;
}

// Without a given step the drag uses 0.5% of the starting value, so 200 steps by 1. A zero value
// falls back to the range: 0 to 50 gives 0.25, a range wider than 100 gives 1.
void CDragSlider::Begin(double value, double dragStep)
{
    pressed = true;
    moved = false;
    lowZoom = highZoom = 1.0f;
    if (dragStep != 0.0)
        step = dragStep;
    else if ((step = value * 0.005) == 0.0)
        step = (double(maximum) - minimum) <= 100.0 ? (double(maximum) - minimum) * 0.005 : 1.0;
}

// The scale is inverted: the zoomed maximum sits at 0 and the zoomed minimum at kTrackRange.
int CDragSlider::TrackPosition(double value) const
{
    const double lo = double(lowZoom) * minimum, hi = double(highZoom) * maximum;
    if (!(hi - lo != 0.0)) return 0; // an empty range has no position to show
    const double pos = kTrackRange - (value - lo) / (hi - lo) * kTrackRange;
    // Converting a double outside int's range is undefined, hence the clamp first.
    return int(std::clamp(pos, -1e9, 1e9));
}

// Integer mode ignores step and moves one unit per dy.
double CDragSlider::Move(double value, int dy, int* position)
{
    double next;
    if (floatMode)
        next = std::clamp(value + dy * step, double(minimum), double(maximum));
    else
        next = std::clamp(std::trunc(value) + dy, std::trunc(double(minimum)), std::trunc(double(maximum)));
    int pos = TrackPosition(next);
    if (double(maximum) - minimum > kZoomRange && moved && std::abs(dy) >= kZoomMotion)
    {
        if (pos == lastPosition)
        {
            // The end farther from the value is pulled in: at 900 in -1000 to 1000, lowZoom halves
            // and the low end becomes -500.
            float& side = (maximum - next < next - minimum) ? lowZoom : highZoom;
            side = std::max(side * 0.5f, kSmallestZoom);
            pos = TrackPosition(next);
        }
        // A value past a zoomed end widens that end by one doubling per call, so it may stay off
        // the track for several moves.
        if (pos < 0 && highZoom < 1.0f)
        {
            highZoom = std::min(highZoom * 2.0f, 1.0f);
            pos = TrackPosition(next);
        }
        else if (pos > kTrackRange && lowZoom < 1.0f)
        {
            lowZoom = std::min(lowZoom * 2.0f, 1.0f);
            pos = TrackPosition(next);
        }
    }
    // Set last, so the first move of a drag never compares against a stale lastPosition.
    moved = true;
    lastPosition = pos;
    if (position) *position = pos;
    return next;
}

void CDragSlider::PlacePanel(float sliderX, float sliderY, float displayWidth, float displayHeight,
                             float scale, float cursorX, float cursorY)
{
    panelWidth = kPanelWidth * scale;
    panelHeight = kPanelHeight * scale;
    // The panel stays in the window whatever the slider's place, so it is always seen.
    panelX = std::clamp(sliderX - kPanelLeft * scale, 0.0f, std::max(0.0f, displayWidth - panelWidth));
    // The inner max keeps clamp's upper bound from dropping below zero when the panel is taller
    // than the display.
    panelY = std::clamp(sliderY - kPanelAbove * scale, 0.0f, std::max(0.0f, displayHeight - panelHeight));
    startX = cursorX;
    startY = lastY = cursorY;
}

double CDragSlider::Follow(double value, float cursorY, int* position, bool* recentre)
{
    const int dy = int(std::lround(lastY - cursorY));
    const double next = Move(value, dy, position);
    const bool outside = cursorY < panelY || cursorY >= panelY + panelHeight;
    // Measuring from the centre keeps the recentring jump from counting as a drag.
    lastY = outside ? PanelCentreY() : cursorY;
    if (recentre) *recentre = outside;
    return next;
}
