// LoopbackAudio.h - what the sound tests hear: the mix of OpenAL's loopback device rendered on the
// test's thread, and the measures taken of it (RMS, the amplitude at one frequency, zero
// crossings, the first sample above a level).
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "dsound/DSound.h"

constexpr int kLoopbackRate = 44100;

struct Rendered
{
    std::vector<float> left;
    std::vector<float> right;
};

// Turns the loopback mode on for the next DirectSound object (and off at the end of the scope).
struct LoopbackMode
{
    LoopbackMode()
    {
        pl_DirectSoundOptions options;
        options.loopback = true;
        pl_SetDirectSoundOptions(options);
    }
    ~LoopbackMode() { pl_SetDirectSoundOptions({}); }
};

inline Rendered RenderFrames(int frames)
{
    std::vector<float> mix(size_t(frames) * 2);
    Rendered out;
    if (!pl_DirectSoundRender(mix.data(), frames)) return out;
    out.left.resize(size_t(frames));
    out.right.resize(size_t(frames));
    for (int i = 0; i < frames; ++i)
    {
        out.left[size_t(i)] = mix[size_t(i) * 2];
        out.right[size_t(i)] = mix[size_t(i) * 2 + 1];
    }
    return out;
}

inline double Rms(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min(to, x.size());
    if (from >= to) return 0.0;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(x[i]) * double(x[i]);
    return std::sqrt(sum / double(to - from));
}

// The amplitude of the frequency's component (Goertzel over the whole span).
inline double AmplitudeAt(const std::vector<float>& x, double frequency, double rate = kLoopbackRate,
                          size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min(to, x.size());
    if (from >= to) return 0.0;
    const double w = 2.0 * M_PI * frequency / rate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < to; ++i)
    {
        double s0 = double(x[i]) + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / double(to - from);
}

inline int ZeroCrossings(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min(to, x.size());
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((x[i - 1] < 0.0f) != (x[i] < 0.0f)) ++crossings;
    return crossings;
}

// The first sample whose magnitude passes the level; the size when none does.
inline size_t FirstAbove(const std::vector<float>& x, float level)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > level) return i;
    return x.size();
}
