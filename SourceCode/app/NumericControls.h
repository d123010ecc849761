// NumericControls.h - the numeric edit fields with spin buttons and drag sliders of the dialogs:
// the arithmetic of a spin arrow and of a drag (its step, clamping, the panel's track position and
// the adaptive zoom), apart from how the controls are drawn.
#pragma once

#include <cmath>

// A spin arrow in float mode: the value plus the spin step times the arrow's delta.
double qk_SpinArrowValue(double value, double spinStep, int delta);

// One drag of a slider from its button-down to its button-up.
class CDragSlider
{
public:
    // The panel's trackbar runs over 0..kTrackRange.
    static constexpr int kTrackRange = 300;

    float minimum = -32768.0f, maximum = 32768.0f;
    bool floatMode = true;
    bool pressed = false, moved = false;
    double step = 1.0;
    float lowZoom = 1.0f, highZoom = 1.0f;
    int lastPosition = 0;

    // The floating panel of the drag (window pixels): kPanelWidth x kPanelHeight, its top-left
    // kPanelLeft left of and kPanelAbove above the slider's top-left, held inside the display.
    static constexpr float kPanelWidth = 20, kPanelHeight = 200, kPanelLeft = 8, kPanelAbove = 100;
    static constexpr int kTickStep = 3;
    float panelX = 0, panelY = 0, panelWidth = kPanelWidth, panelHeight = kPanelHeight;
    // Where the cursor was when the drag began, and the cursor's last y the motion is measured from.
    float startX = 0, startY = 0, lastY = 0;

    // Starts a drag at the buddy's value; dragStep is the game variables' drag step (0: derive
    // it from the value, or from the range when the value is 0).
    void Begin(double value, double dragStep);
    // The cursor moved up by dy pixels (down is negative) with the buddy showing value: the new
    // value (clamped to the range; integers in integer mode). position gets the panel's track
    // position after the adaptive zoom.
    double Move(double value, int dy, int* position);
    // The track position of a value under the current zoom; 0 when the zoomed range is empty.
    int TrackPosition(double value) const;
    void End() { pressed = false; }

    // Places the panel for a slider whose top-left is at sliderX, sliderY in a display of
    // displayWidth x displayHeight (scale: the display's DPI factor), and takes the cursor's
    // place at the press.
    void PlacePanel(float sliderX, float sliderY, float displayWidth, float displayHeight, float scale,
                    float cursorX, float cursorY);
    // The cursor moved to cursorY with the buddy showing value: the new value (Move with the
    // upward motion since the last y). *recentre is set when the cursor has left the panel's
    // height: it is to be put at the panel's centre, which becomes the last y.
    double Follow(double value, float cursorY, int* position, bool* recentre);
    // The panel's centre on the pixel grid (where the cursor is put).
    float PanelCentreX() const { return std::floor(panelX + panelWidth * 0.5f); }
    float PanelCentreY() const { return std::floor(panelY + panelHeight * 0.5f); }
};
