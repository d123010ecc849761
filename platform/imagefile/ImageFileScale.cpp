// ImageFileScale.cpp - resampling of 32-bit pixels for the surface copies and mip levels: unfiltered
// copy, nearest point, bilinear, and the area average (triangle and box filters).
#include "imagefile/ImageFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// One output column (or row) of an area average: the source pixels it covers and their weights.
struct Span
{
    int first = 0;
    std::vector<float> weights;
};

// The target cell [i, i+1) covers [i * s / d, (i+1) * s / d) of the source: every source pixel
// counts by the part of it that lies under the cell, so the last row and column always count.
std::vector<Span> AreaSpans(int s, int d)
{
    std::vector<Span> spans(static_cast<size_t>(d));
    const double scale = double(s) / d;
    for (int i = 0; i < d; ++i)
    {
        const double a = i * scale, b = (i + 1) * scale;
        Span& sp = spans[size_t(i)];
        sp.first = std::min(int(a), s - 1);
        const int last = std::min(int(std::ceil(b)) - 1, s - 1);
        for (int k = sp.first; k <= std::max(last, sp.first); ++k)
        {
            const double w = std::min(b, double(k + 1)) - std::max(a, double(k));
            sp.weights.push_back(float(std::max(w, 0.0) / scale));
        }
    }
    return spans;
}

// Bilinear: pixel centres line up, the edges clamp.
std::vector<Span> LinearSpans(int s, int d)
{
    std::vector<Span> spans(static_cast<size_t>(d));
    const double scale = double(s) / d;
    for (int i = 0; i < d; ++i)
    {
        const double c = (i + 0.5) * scale - 0.5;
        const int k0 = int(std::floor(c));
        const float f = float(c - k0);
        Span& sp = spans[size_t(i)];
        if (k0 < 0)
            sp.first = 0, sp.weights = {1.0f};
        else if (k0 >= s - 1)
            sp.first = s - 1, sp.weights = {1.0f};
        else
            sp.first = k0, sp.weights = {1.0f - f, f};
    }
    return spans;
}

inline uint32_t Pack(const float c[4])
{
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k)
    {
        const float v = std::clamp(c[k] + 0.5f, 0.0f, 255.0f);
        out |= uint32_t(v) << (8 * k);
    }
    return out;
}
} // namespace

void pl_Resample(const uint32_t* src, int sourceWidth, int sx, int sy, int sw, int sh, uint32_t* dst, int dw,
                 int dh, int filter)
{
    if (dw < 1 || dh < 1) return;
    if (sw < 1 || sh < 1)
    {
        std::fill(dst, dst + size_t(dw) * dh, 0u);
        return;
    }
    auto at = [&](int x, int y) { return src[size_t(sy + y) * sourceWidth + size_t(sx + x)]; };
    if (filter == 1) // no filter: top left, the rest transparent black
    {
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x)
                dst[size_t(y) * dw + x] = (x < sw && y < sh) ? at(x, y) : 0u;
        return;
    }
    if (filter == 2 || (sw == dw && sh == dh))
    {
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x)
                dst[size_t(y) * dw + x] = at(int(int64_t(x) * sw / dw), int(int64_t(y) * sh / dh));
        return;
    }
    // Filter 6 (the half-tone stretch): area average along an axis that shrinks, linear along one
    // that grows.
    auto spans = [filter](int s, int d)
    { return filter == 3 || (filter == 6 && d > s) ? LinearSpans(s, d) : AreaSpans(s, d); };
    const std::vector<Span> hs = spans(sw, dw);
    const std::vector<Span> vs = spans(sh, dh);
    // Horizontal pass into floats, then the vertical one.
    std::vector<float> mid(size_t(dw) * sh * 4);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < dw; ++x)
        {
            float c[4] = {0, 0, 0, 0};
            const Span& sp = hs[size_t(x)];
            for (size_t k = 0; k < sp.weights.size(); ++k)
            {
                const uint32_t p = at(sp.first + int(k), y);
                for (int ch = 0; ch < 4; ++ch)
                    c[ch] += sp.weights[k] * float((p >> (8 * ch)) & 255);
            }
            std::copy(c, c + 4, &mid[(size_t(y) * dw + x) * 4]);
        }
    for (int y = 0; y < dh; ++y)
    {
        const Span& sp = vs[size_t(y)];
        for (int x = 0; x < dw; ++x)
        {
            float c[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < sp.weights.size(); ++k)
            {
                const float* m = &mid[((size_t(sp.first) + k) * dw + x) * 4];
                for (int ch = 0; ch < 4; ++ch)
                    c[ch] += sp.weights[k] * m[ch];
            }
            dst[size_t(y) * dw + x] = Pack(c);
        }
    }
}
