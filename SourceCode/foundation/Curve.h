// Curve.h - vn_Curve, a response curve: maps t in 0..1 to a factor and multiplies a scale by it.
//
// Types: 0 linear points, 1 smooth points (a uniform spline through evenly spaced knots), 2 gain,
// 3 half sine wave, 4 full sine wave; any other type is flat. Point factors are 1 - y, or, with
// the integer parameter 100 (centred points, y in -1..1), 1 - (y + 1) / 2. Stored as one text
// field, the values separated by '|': type, minus the count, the parameter, then x and y of each
// point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class vn_FieldReader;

struct vn_CurvePoint
{
    float x;
    float y;
};

// Plug-ins hold a curve only as an opaque handle (include/vantrel/vn_plugin_api.h) and read it
// through the API's curve calls, never its fields.
struct vn_Curve
{
    // A damaged record's point count is cut to this.
    static constexpr int kMaxPoints = 4096;

    std::vector<vn_CurvePoint> points;
    int32_t count = 0; // kept equal to points.size()
    int32_t type = 0;
    int32_t preset = 0;
    float param = 0.8f; // types 2 to 4
    float cachedParam = 0.0f;
    float cachedExponent = 0.0f;
    int32_t spare = -1;
    int32_t intParam = 200; // type 0: 100 centred points, above 200 a boost
    uint8_t flag = 0;
    std::vector<float> smoothCache;

    explicit vn_Curve(int presetNumber = 0);
    vn_Curve(const vn_Curve& other);
    vn_Curve& operator=(const vn_Curve& other);
    ~vn_Curve();

    // Type 0 with the points of the record's preset.
    void SetPreset();
    void CopyFrom(const vn_Curve* source);
    bool ReadFromFields(vn_FieldReader& reader);
    void FormatText(std::string& text) const;
    // The curve's value at t (clamped to 0..1) times the scale.
    float Evaluate(float t, float scale);

    void SetPoints(std::initializer_list<vn_CurvePoint> list);
    // Every point's y becomes y * scale + offset.
    void MapY(float scale, float offset);
};

// t < 0.5: (2t)^g / 2, otherwise 1 - (2 - 2t)^g / 2.
double ComputeGain(double g, double t);
