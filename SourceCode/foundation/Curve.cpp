// Curve.cpp - response curves: presets, the text field, evaluation.
#include "foundation/Curve.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/FieldReader.h"
#include "foundation/LiveRecords.h"
#include "foundation/Geometry.h"
#include "foundation/Param.h"
#include "foundation/Utility.h"

namespace
{
constexpr float kPiF = 3.1415927f;
constexpr float kTwoPiF = 6.2831855f;

// Centred y runs from -1 (factor 1) to 1 (factor 0), with 0.5 at y = 0; plain y gives 1 at 0 and 0
// at 1.
double Factor(const vn_CurvePoint& p, bool centred)
{
    return centred ? 1.0 - (p.y + 1.0) * 0.5 : 1.0 - p.y;
}

// printf's %f and %g in the C locale, whatever the process locale is.
void AppendNumber(std::string& text, double v, std::chars_format format)
{
    // The values passed are floats, whose longest fixed form is 47 characters: a sign, 39 digits,
    // the point and 6 decimals.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, format, 6);
    text.append(buf, r.ptr);
}
} // namespace

double ComputeGain(double g, double t)
{
    // The two halves meet at 0.5 when t is 0.5. An exponent of 1 returns t itself, 2 bends t =
    // 0.25 down to 0.125, and an infinite one gives 0 below the middle and 1 above it.
    if (t < 0.5) return std::pow(2.0 * t, g) / 2.0;
    return 1.0 - std::pow(2.0 - 2.0 * t, g) / 2.0;
}

vn_Curve::vn_Curve(int presetNumber) : preset(presetNumber < 0 ? -presetNumber : presetNumber)
{
    SetPreset();
    qk_EnterLiveRecord(this);
}

vn_Curve::vn_Curve(const vn_Curve& other)
{
    CopyFrom(&other);
    qk_EnterLiveRecord(this);
}

vn_Curve::~vn_Curve()
{
    qk_LeaveLiveRecord(this);
}

vn_Curve& vn_Curve::operator=(const vn_Curve& other)
{
    if (this != &other) CopyFrom(&other);
    return *this;
}

void vn_Curve::SetPoints(std::initializer_list<vn_CurvePoint> list)
{
    points.assign(list.begin(), list.end());
    count = int32_t(points.size());
}

// Only the centred presets write intParam; the others keep what the curve holds, which in a new
// curve is 200. Preset 10, a centred one, gives factor 0 up to t = 0.92 and then rises to 1. An
// unknown number leaves no points, and Evaluate then returns the scale.
void vn_Curve::SetPreset()
{
    type = 0;
    switch (preset)
    {
    case 0: SetPoints({{0, 0}, {0.5f, 0}, {1, 0}}); break;
    case 1:
    case 3: SetPoints({{0, 0}, {1, 0}}); break;
    case 2:
        intParam = 100;
        SetPoints({{0, 1}, {1, -1}});
        break;
    case 4: SetPoints({{0, 0}, {1, 1}}); break;
    case 5: SetPoints({{0, 0}, {1, 0.8f}}); break;
    case 6:
        intParam = 100;
        SetPoints({{0, -1}, {1, -1}});
        break;
    case 7:
        intParam = 100;
        SetPoints({{0, 0}, {1, -1}});
        break;
    case 8:
        intParam = 100;
        SetPoints({{0, 1}, {1, 1}});
        break;
    case 9:
        intParam = 100;
        SetPoints({{0, -1}, {1, 1}});
        break;
    case 10:
        intParam = 100;
        SetPoints({{0, 1}, {0.92f, 1}, {1, -1}});
        break;
    default: SetPoints({}); break;
    }
}

void vn_Curve::CopyFrom(const vn_Curve* source)
{
    if (!source || source == this) return;
    points = source->points;
    count = int32_t(points.size());
    type = source->type;
    preset = source->preset;
    param = source->param;
    cachedParam = source->cachedParam;
    cachedExponent = source->cachedExponent;
    spare = source->spare;
    intParam = source->intParam;
    flag = source->flag;
    smoothCache.clear();
}

bool vn_Curve::ReadFromFields(vn_FieldReader& reader)
{
    const char outer = reader.separator;
    // The caller goes on using the reader, so its separator must be put back on every way out.
    reader.separator = '|';
    int newType = 0, n = 0;
    // A missing field (the line ended early) leaves the curve as it was: the kind's default.
    if (!reader.ReadInt(&newType))
    {
        reader.separator = outer;
        return false;
    }
    reader.ReadInt(&n);
    type = newType;
    const bool hasParam = n < 1;
    // A count below 1 announces a parameter before the points: 0|-2|100|0|1|1|-1 is type 0,
    // parameter 100 and the points (0, 1) and (1, -1). After a positive count no parameter is read
    // and the old one stays. Negating in 64 bits keeps the smallest int from overflowing.
    int64_t wanted = n < 1 ? -int64_t(n) : int64_t(n);
    if (wanted > kMaxPoints)
    {
        vn_LogMessage("Curve: %lld points is more than a curve holds, reading %d", (long long)wanted,
                      kMaxPoints);
        wanted = kMaxPoints;
    }
    const int pointCount = int(wanted);
    if (hasParam)
    {
        // Without points the parameter is the field's last value.
        if (pointCount == 0) reader.separator = outer;
        if (type >= 2 && type <= 4)
            reader.ReadFloat(&param);
        else
            reader.ReadInt(&intParam);
    }
    points.assign(size_t(pointCount), vn_CurvePoint{0.0f, 0.0f});
    count = pointCount;
    for (int i = 0; i < pointCount; ++i)
    {
        reader.ReadFloat(&points[i].x);
        if (i == pointCount - 1) reader.separator = outer; // the last value ends at the line's next separator
        reader.ReadFloat(&points[i].y);
    }
    reader.separator = outer;
    smoothCache.clear();
    return true;
}

void vn_Curve::FormatText(std::string& text) const
{
    text = std::to_string(type);
    text += '|';
    // The minus sign tells ReadFromFields that the parameter follows; a count of 0 has the same
    // effect there.
    text += std::to_string(-int64_t(points.size()));
    text += '|';
    if (type >= 2 && type <= 4)
        AppendNumber(text, param, std::chars_format::fixed);
    else
        text += std::to_string(intParam);
    for (const vn_CurvePoint& p : points)
    {
        text += '|';
        AppendNumber(text, p.x, std::chars_format::general);
        text += '|';
        AppendNumber(text, p.y, std::chars_format::general);
    }
}

float vn_Curve::Evaluate(float t, float scale)
{
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    const int n = std::min<int>(count, int(points.size()));
    double factor = 1.0;
    switch (type)
    {
    case 0:
    {
        // A flat curve returns the scale even when centred, where y = 0 would otherwise mean a
        // factor of 0.5.
        if ((n == 2 || n == 3) && std::all_of(points.begin(), points.begin() + n,
                                              [](const vn_CurvePoint& p) { return p.y == 0.0f; }))
            return scale;
        const bool centred = intParam == 100;
        // The first segment that holds t decides; if none does, the factor stays 1.
        for (int k = 1; k < n; ++k)
        {
            const vn_CurvePoint& a = points[k - 1];
            const vn_CurvePoint& b = points[k];
            if (!(a.x <= t && t <= b.x)) continue;
            const double dx = double(b.x) - a.x;
            // This avoids dividing by a width near zero: on such a step a centred curve gives 0, a
            // plain one the full scale.
            if (std::fabs(dx) <= 0.00001)
            {
                if (centred) return 0.0f;
                factor = 1.0;
            }
            else
            {
                const double f =
                    Factor(a, centred) + (t - a.x) / dx * (Factor(b, centred) - Factor(a, centred));
                if (centred) return float(f * scale);
                factor = f;
            }
            break;
        }
        break;
    }
    case 1:
    {
        // The knots are refilled on each call, so edited points need no invalidation. They use the
        // centred mapping whatever intParam says, and ignore x.
        smoothCache.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            smoothCache[i] = float((points[i].y + 1.0) * 0.5);
        return float((1.0 - qk_EvalUniformSpline(t, n, smoothCache.data())) * scale);
    }
    case 2:
    {
        // The cache is keyed by param. A new curve's cached pair of zeros is already consistent,
        // since param 0 has exponent 0. A param of 0.75 gives exponent 2, and a negative one the
        // mirrored curve 1 - g.
        if (param != cachedParam)
        {
            cachedParam = param;
            const double p = std::isfinite(param) ? std::fabs(double(param)) : 0.0;
            // |p| >= 1 is the limit of the gain: a step at t = 0.5 (an infinite exponent).
            cachedExponent = p < 1.0 ? float(-std::log2(1.0 - p)) : INFINITY;
        }
        const double g = ComputeGain(cachedExponent, t);
        return float((param >= 0.0f ? g : 1.0 - g) * scale);
    }
    case 3: return float(scale * (param * std::sin(t * kPiF) * 0.5 + 0.5));
    case 4: return float(scale * (param * std::sin(t * kTwoPiF) * 0.5 + 0.5));
    default: break;
    }
    double r = double(scale) * factor;
    // With a positive scale this needs a factor above 1, which comes from a negative y. Scale 10,
    // factor 1.5 and intParam 300 count the excess of 5 once more, giving 20.
    if (r > scale && intParam > 200) r += (intParam - 200) * 0.01 * (r - scale);
    return float(r);
}

void vn_Curve::MapY(float scale, float offset)
{
    for (vn_CurvePoint& p : points)
        p.y = p.y * scale + offset;
}
