// ColorRamp.cpp - colour ramps: presets, the text form, channel evaluation and the lookup table.
#include "foundation/ColorRamp.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "foundation/AppContext.h"
#include "foundation/Color.h"
#include "foundation/FieldReader.h"
#include "foundation/LiveRecords.h"
#include "foundation/Geometry.h"
#include "foundation/Param.h"
#include "foundation/Utility.h"
#include "win32/CRuntime.h"

namespace
{
// Nothing is masked here, so each argument must already lie in 0..255 or it spills into the next
// byte.
uint32_t Pack(int r, int g, int b)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

uint32_t HlsToPacked(int h, int l, int s)
{
    uint8_t a = uint8_t(h), b = uint8_t(l), c = uint8_t(s);
    qk_HlsToRgbBytes(&a, &b, &c);
    return Pack(a, b, c);
}

bool ValidChannel(int channel)
{
    return channel >= 0 && channel < vn_ColorRamp::kChannels;
}
} // namespace

// The live record is entered by address, so both constructors enter their own object once its
// contents are complete, and the destructor removes it before the channels go.
vn_ColorRamp::vn_ColorRamp(int preset)
{
    SetPreset(preset);
    qk_EnterLiveRecord(this);
}

vn_ColorRamp::vn_ColorRamp(const vn_ColorRamp& other)
{
    CopyFrom(&other);
    qk_EnterLiveRecord(this);
}

vn_ColorRamp::~vn_ColorRamp()
{
    qk_LeaveLiveRecord(this);
    FreeChannels();
}

vn_ColorRamp& vn_ColorRamp::operator=(const vn_ColorRamp& other)
{
    if (this != &other) CopyFrom(&other);
    return *this;
}

void vn_ColorRamp::FreeChannels()
{
    for (int c = 0; c < kChannels; ++c)
    {
        points[c].clear();
        points[c].shrink_to_fit();
        count[c] = 0;
        spline[c].clear();
        spline[c].shrink_to_fit();
        splineValid[c] = false;
    }
}

int vn_ColorRamp::CopyFrom(const vn_ColorRamp* other)
{
    if (!other) return 0;
    // The self test has to precede FreeChannels, which would otherwise empty the source before it
    // is read.
    if (other == this) return 1;
    FreeChannels();
    mode = other->mode;
    reversed = other->reversed;
    std::copy(std::begin(other->table), std::end(other->table), std::begin(table));
    // The table travels with its valid flag. The splines do not: FreeChannels left them empty and
    // invalid, so the copy rebuilds them on its first smooth evaluation.
    tableValid = other->tableValid;
    for (int c = 0; c < kChannels; ++c)
    {
        smooth[c] = other->smooth[c];
        points[c] = other->points[c];
        count[c] = uint8_t(points[c].size());
    }
    return 1;
}

void vn_ColorRamp::SetChannelPoints(int channel, std::initializer_list<vn_RampPoint> list)
{
    if (!ValidChannel(channel)) return;
    points[channel].assign(list.begin(), list.end());
    count[channel] = uint8_t(points[channel].size());
    InvalidateChannel(channel);
}

void vn_ColorRamp::SetPreset(int preset)
{
    for (int c = 0; c < kChannels; ++c)
        smooth[c] = splineValid[c] = false;
    reversed = false;
    tableValid = false;

    auto set = [this](int newMode, std::initializer_list<vn_RampPoint> h,
                      std::initializer_list<vn_RampPoint> l, std::initializer_list<vn_RampPoint> s)
    {
        mode = newMode;
        SetChannelPoints(0, h);
        SetChannelPoints(1, l);
        SetChannelPoints(2, s);
    };
    // Mode 0 presets give real (x, value) points. In modes 1 to 3 the x bytes hold colour
    // components and the values stay 0: preset 4 has A = HLS (75, 75, 75) and B = HLS (180, 180,
    // 180).
    switch (preset)
    {
    case 0:
    case 2:
        set(0, {{0, 0}, {255, 255}}, {{0, 128}, {255, 128}}, {{0, 128}, {255, 128}});
        if (preset == 2)
        {
            // RandomizeChannel reseeds the generator, so each later channel's seed is drawn from
            // the sequence its predecessor started. The whole ramp thus depends on the time in
            // seconds, and two calls within one second give the same ramp.
            crt_srand(uint32_t(std::time(nullptr)));
            for (int c = 0; c < kChannels; ++c)
                RandomizeChannel(c, uint32_t(crt_rand()));
        }
        break;
    case 1: set(0, {{0, 0}, {255, 255}}, {{0, 240}, {200, 200}, {255, 20}}, {{0, 128}, {255, 128}}); break;
    case 3: set(1, {{128, 0}}, {{128, 0}}, {{128, 0}}); break;
    case 4: set(2, {{75, 0}, {180, 0}}, {{75, 0}, {180, 0}}, {{75, 0}, {180, 0}}); break;
    case 5: set(2, {{40, 0}, {38, 0}}, {{163, 0}, {59, 0}}, {{73, 0}, {180, 0}}); break;
    case 6: set(2, {{40, 0}, {138, 0}}, {{180, 0}, {30, 0}}, {{200, 0}, {80, 0}}); break;
    case 7: set(2, {{174, 0}, {174, 0}}, {{80, 0}, {174, 0}}, {{100, 0}, {180, 0}}); break;
    case 8: set(0, {{0, 65}, {255, 0}}, {{0, 244}, {255, 24}}, {{0, 219}, {255, 227}}); break;
    case 9: set(3, {{128, 0}}, {{128, 0}}, {{128, 0}}); break;
    case 10:
        // The copy also brings the source's smooth and reversed flags, replacing the ones cleared
        // above. A ramp that is itself the default takes preset 0 instead.
        if (const vn_ColorRamp* standard = qk_App().settings.defaultRamp; standard && standard != this)
            CopyFrom(standard);
        else
            SetPreset(0); // no application default yet: its own starting value
        break;
    default: break;
    }
}

bool vn_ColorRamp::ReadFromFields(vn_FieldReader& reader)
{
    int m = 0;
    if (!reader.ReadInt(&m)) return false;
    bool rev = false;
    // The hundred is a flag on the mode: 102 means mode 2, reversed.
    if (m >= 100)
    {
        rev = true;
        m -= 100;
    }
    // Every channel's fields are consumed even when the ramp falls back to preset 0, so the
    // fields after the ramp are read as what they are.
    bool fallBack = false;
    std::vector<vn_RampPoint> read[kChannels];
    bool readSmooth[kChannels] = {false, false, false};
    for (int c = 0; c < kChannels; ++c)
    {
        uint8_t flag = 0, n = 0;
        reader.ReadBool(&flag);
        reader.ReadByte(&n);
        readSmooth[c] = flag != 0;
        read[c].resize(n);
        for (vn_RampPoint& p : read[c])
        {
            reader.ReadByte(&p.x);
            reader.ReadByte(&p.value);
        }
        // Mode 0 interpolates between neighbours, so it needs two points per channel; the other
        // modes can do with fewer because HlsColor reads a missing point as 0.
        if (m == 0 && n < 2) fallBack = true;
    }
    uint8_t ignored = 0;
    reader.ReadBool(&ignored);

    if (fallBack)
    {
        vn_LogMessage("Colour ramp: a channel with fewer than 2 points, using the standard ramp");
        SetPreset(0);
    }
    else
    {
        mode = m;
        reversed = rev;
        for (int c = 0; c < kChannels; ++c)
        {
            smooth[c] = readSmooth[c];
            points[c] = std::move(read[c]);
            count[c] = uint8_t(points[c].size());
        }
    }
    for (int c = 0; c < kChannels; ++c)
        splineValid[c] = false;
    tableValid = false;
    return true;
}

bool vn_ColorRamp::RandomizeChannel(int channel, uint32_t seed)
{
    if (!ValidChannel(channel)) return false;
    crt_srand(seed);
    InvalidateChannel(channel);
    // The x positions keep their order, which the segment search in EvaluateChannel relies on. The
    // remainder lies in 0..254.
    for (vn_RampPoint& p : points[channel])
        p.value = uint8_t(crt_rand() % 255);
    return true;
}

void vn_ColorRamp::InvalidateChannel(int channel)
{
    // The table mixes all three channels, so it is dropped even when the channel number is out of
    // range.
    if (ValidChannel(channel)) splineValid[channel] = false;
    tableValid = false;
}

int vn_ColorRamp::EvaluateChannel(int channel, float x)
{
    if (mode != 0 || !ValidChannel(channel)) return 0;
    x = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f);
    const std::vector<vn_RampPoint>& pts = points[channel];
    const int n = std::min<int>(count[channel], int(pts.size()));
    if (smooth[channel])
    {
        std::vector<float>& cache = spline[channel];
        // The size test also catches a changed number of points without an invalidation, but a
        // value edited in place is seen only after InvalidateChannel. The x bytes play no part
        // here, the knots being evenly spaced.
        if (!splineValid[channel] || int(cache.size()) != n)
        {
            cache.resize(n);
            for (int i = 0; i < n; ++i)
                cache[i] = float(pts[i].value) / 255.0f;
            splineValid[channel] = true;
        }
        return std::clamp(int(255.0 * qk_EvalUniformSpline(x, n, cache.data())), 0, 255);
    }
    if (n < 2) return 0;
    // The first segment that contains x wins. With points (0, 240), (200, 200), (255, 20) and x =
    // 0.5, t is 0.6375 and the result 214.5, cut to 214. A position before the first point or past
    // the last one falls through to 0.
    for (int i = 1; i < n; ++i)
    {
        const float x0 = float(pts[i - 1].x) / 255.0f, x1 = float(pts[i].x) / 255.0f;
        if (x0 <= x && x <= x1)
        {
            const double y0 = float(pts[i - 1].value) / 255.0f, y1 = float(pts[i].value) / 255.0f;
            // Two points at the same x: the segment is a step, take its first value.
            const double t = x1 > x0 ? (double(x) - x0) / (double(x1) - x0) : 0.0;
            return std::clamp(int(255.0 * (y0 + t * (y1 - y0))), 0, 255);
        }
    }
    return 0;
}

uint32_t vn_ColorRamp::HlsColor(int pointIndex) const
{
    int hls[kChannels];
    for (int c = 0; c < kChannels; ++c)
        hls[c] = pointIndex < int(points[c].size()) && pointIndex < count[c] ? points[c][pointIndex].x : 0;
    return HlsToPacked(hls[0], hls[1], hls[2]);
}

uint32_t vn_ColorRamp::ColorAt(float x)
{
    // The flip comes before the clamp, so a NaN still ends at position 0 in a reversed ramp.
    if (reversed) x = 1.0f - x;
    // Out-of-range positions would carry colour bytes into their neighbours in modes 1 and 2.
    x = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f);
    switch (mode)
    {
    case 0: return HlsToPacked(EvaluateChannel(0, x), EvaluateChannel(1, x), EvaluateChannel(2, x));
    case 1:
    {
        const uint32_t a = HlsColor(0);
        auto scale = [x](uint32_t v) { return int(double(v & 0xFF) * x); };
        return Pack(scale(a), scale(a >> 8), scale(a >> 16));
    }
    case 2:
    {
        const uint32_t a = HlsColor(0), b = HlsColor(1);
        auto between = [x](uint32_t u, uint32_t v)
        {
            // Each byte runs from the smaller to the larger of the two colours, whichever one
            // holds it: bytes 200 and 50 at x = 0.25 give 50 + 37 = 87.
            const int lo = int(std::min(u & 0xFF, v & 0xFF)), hi = int(std::max(u & 0xFF, v & 0xFF));
            return lo + int(double(x) * (hi - lo));
        };
        return Pack(between(a, b), between(a >> 8, b >> 8), between(a >> 16, b >> 16));
    }
    case 3: return HlsColor(0);
    default: return 0;
    }
}

void vn_ColorRamp::BuildTable()
{
    if (tableValid) return;
    // Samples sit 0.002 apart, from 0 to 0.998, so position 1 itself has no entry.
    for (int i = 0; i < kTableSize; ++i)
        table[i] = ColorAt(float(i * 0.002));
    tableValid = true;
}

uint32_t vn_ColorRamp::Lookup(float x)
{
    BuildTable();
    // Position 0.5 reads entry 249 and position 1 entry 499. Below 0.004 the index is held at 0,
    // and a NaN fails the comparison and lands there too. Limiting before the cast keeps huge
    // positions inside the table.
    const double i = std::trunc(500.0 * double(x) - 1.0);
    return table[i > 0.0 ? int(std::min(i, double(kTableSize - 1))) : 0];
}

void vn_ColorRamp::LookupRgb(float x, uint16_t* r, uint16_t* g, uint16_t* b)
{
    const uint32_t c = Lookup(x);
    if (r) *r = uint16_t(c & 0xFF);
    if (g) *g = uint16_t((c >> 8) & 0xFF);
    if (b) *b = uint16_t((c >> 16) & 0xFF);
}

uint32_t vn_ColorRamp::LookupArgb(float x)
{
    const uint32_t c = Lookup(x);
    return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
