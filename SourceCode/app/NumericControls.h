// NumericControls.h - the numeric edit fields with spin buttons and drag sliders of the dialogs:
// the arithmetic of a spin arrow and of a drag (its step, clamping, the panel's track position and
// the adaptive zoom), apart from how the controls are drawn.
#pragma once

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
};
