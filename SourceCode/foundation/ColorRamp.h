// ColorRamp.h - vn_ColorRamp: a colour over 0..1 from three HLS channels of byte control points.
//
// Mode 0 evaluates hue, lightness and saturation each from its channel (straight lines between
// points, or a uniform spline through their values when the channel is smooth); mode 1 scales
// colour A by x, mode 2 runs from colour A to colour B, mode 3 is colour A (A and B are the HLS
// colours of the channels' first and second x bytes). A 500-entry table is built lazily; every
// change of points, counts, flags or mode must be followed by InvalidateChannel.
#pragma once

#include <cstdint>
#include <vector>

class vn_FieldReader;

struct vn_RampPoint
{
    uint8_t x;
    uint8_t value;
};

// Plug-ins hold a ramp only as an opaque handle (include/vantrel/vn_plugin_api.h) and read it
// through the API's ramp calls, never its fields.
struct vn_ColorRamp
{
    static constexpr int kChannels = 3; // hue, lightness, saturation
    static constexpr int kTableSize = 500;

    std::vector<vn_RampPoint> points[kChannels];
    uint8_t count[kChannels] = {0, 0, 0}; // kept equal to the points' sizes
    bool smooth[kChannels] = {false, false, false};
    bool reversed = false; // sampled at 1 - x
    int32_t mode = 0;      // 0..3
    bool splineValid[kChannels] = {false, false, false};
    std::vector<float> spline[kChannels]; // value / 255 per point
    uint32_t table[kTableSize] = {};      // packed r | g << 8 | b << 16
    bool tableValid = false;

    explicit vn_ColorRamp(int preset = 0);
    vn_ColorRamp(const vn_ColorRamp& other);
    vn_ColorRamp& operator=(const vn_ColorRamp& other);
    ~vn_ColorRamp();

    void FreeChannels();
    // Null: nothing happens, result 0; else 1.
    int CopyFrom(const vn_ColorRamp* other);
    // Presets 0..10 (10 copies the application's default ramp); above 10 only clears the flags.
    void SetPreset(int preset);
    // The ramp's text fields: mode (+100 when reversed), then per channel smooth flag, count and
    // count (x, value) pairs, then one ignored flag. False only when not even the mode is there.
    bool ReadFromFields(vn_FieldReader& reader);
    // Seeds the C runtime generator and gives every point of the channel rand() % 255.
    bool RandomizeChannel(int channel, uint32_t seed);
    void InvalidateChannel(int channel);
    // 0..255; 0 unless the mode is 0.
    int EvaluateChannel(int channel, float x);
    uint32_t ColorAt(float x);
    void BuildTable();
    uint32_t Lookup(float x);
    void LookupRgb(float x, uint16_t* r, uint16_t* g, uint16_t* b);
    // 0xFF000000 | r << 16 | g << 8 | b.
    uint32_t LookupArgb(float x);

    // Replaces a channel's points (count kept in step).
    void SetChannelPoints(int channel, std::initializer_list<vn_RampPoint> list);

private:
    uint32_t HlsColor(int pointIndex) const;
};
