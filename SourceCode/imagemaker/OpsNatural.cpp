// OpsNatural.cpp - noise-driven natural textures: clouds, the fractal ramp, wood rings and grain,
// threshold noise, marble veins and four-colour camouflage.
#include <algorithm>
#include <cmath>

#include "foundation/Geometry.h"
#include "foundation/Noise.h"
#include "foundation/TextFormat.h"
#include "images/ImageMgr.h"
#include "imagemaker/OpDrawing.h"
#include "imagemaker/Ops.h"

namespace
{
// The noise coordinates of a pixel: after the mirror fold when asked, times the scale.
struct NoisePoint
{
    float X, Y;
};
// The fold works on whole pixels and so must come before the scaling. At scale 0.01 an unfolded x
// of 50 becomes 0.5.
NoisePoint At(const vn_ProcImage* image, int x, int y, bool mirror, float scale)
{
    const int fx = mirror ? qk_MirrorFold(x, image->width) : x;
    const int fy = mirror ? qk_MirrorFold(y, image->height) : y;
    return NoisePoint{float(fx) * scale, float(fy) * scale};
}

// Ramp colour at t, or grey trunc(t x 255) without a ramp.
void WriteRampOrGrey(vn_Canvas& c, int opacity, int x, int y, vn_ColorRamp* ramp, float t)
{
    if (ramp)
    {
        qk_WriteColorRef(c, opacity, x, y, qk_RampColor(ramp, t));
        return;
    }
    // The clamp catches noise outside 0..1: t 0.5 gives 127, t 1.2 gives 255 and t -0.1 gives 0.
    const int g = qk_ClampByte(qk_TruncToInt32(t * 255.0f));
    qk_WritePixel(c, opacity, x, y, g, g, g);
}

// The parameter counts thousandths of a noise unit per pixel. A value of 20 gives 0.02, so 256
// pixels span about 5 units; 0 puts every pixel on the same noise point.
float Scale(int value)
{
    return float(value) * 0.001f;
}
} // namespace

// Lays the nested image over the output, with the noise at each pixel deciding how strongly it
// covers. Without a nested output there is no colour to lay down, and the operation fails.
bool qk_CloudsOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int seed = item->NextInt();
    vn_ProcImage* nested = item->NextImage();
    // The value must still be read, or the scale and all parameters after it would each take the
    // wrong value.
    item->NextBool(); // registered, not used
    const float scale = Scale(item->NextInt());
    // A parameter of 1..100 becomes 0.5..1.6 here and 0.1..2.0 for b below.
    const float a = float(item->NextInt() - 1) / 99.0f * 1.1f + 0.5f;
    const float b = float(item->NextInt() - 1) / 99.0f * 1.9f + 0.1f;
    const float octaves = float(item->NextInt());
    const bool mirror = item->NextBool();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    vn_Image* colour = qk_NestedOutput(nested);
    if (!out || !colour) return false;
    CNoise noise(seed, 0);
    noise.SetOctaves(octaves);
    vn_OpCanvas c(out, opacity);
    vn_OpCanvas s(colour);
    qk_ForEachPixel(image,
                    [&](int x, int y)
                    {
                        const NoisePoint p = At(image, x, y, mirror, scale);
                        // The noise scales the layer's opacity anew for each pixel: opacity 80
                        // with v 0.5 gives 40, and v 0.005 gives 0, which the clamp raises to 1.
                        const double v = noise.PowerNoise3D(p.X, p.Y, 1.0f, a, b, octaves);
                        // Never fully transparent: the lowest opacity is 1.
                        c.SetOpacity(std::clamp(qk_TruncToInt32(opacity * v), 1, 100));
                        int r = 0, g = 0, bl = 0;
                        // Where the nested image is smaller than the output, the pixels beyond it
                        // blend in black.
                        if (s.Inside(x, y)) s.ReadPixelRGB(x, y, &r, &g, &bl);
                        c.BlendPixel(x, y, r, g, bl, 255);
                    });
    return true;
}

// Sums octaves of noise at each pixel and uses the result as the position on the ramp. The third
// coordinate is fixed at 1, so the picture is one flat slice through 3D noise.
bool qk_FractalRampOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int seed = item->NextInt();
    vn_ColorRamp* ramp = item->NextRamp();
    item->NextInt(); // noise kind: every kind takes the fractal sum
    const float scale = Scale(item->NextInt());
    // Parameters 4..6 set the spectral exponent, the lacunarity and the octave count (the same
    // mapping as Fractal Noise), so the sum has octaves to add.
    const float exponent = float(item->NextInt() - 1) / 99.0f * 0.5f;
    // A parameter of 1..100 becomes 0.5..1.5, while the exponent above runs from 0 to 0.5.
    const float lacunarity = float(item->NextInt() - 1) / 99.0f + 0.5f;
    const float octaves = float(item->NextInt());
    const bool mirror = item->NextBool();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    CNoise noise(seed, 0);
    noise.H = exponent;
    noise.lacunarity = lacunarity;
    noise.SetOctaves(octaves);
    vn_OpCanvas c(out, opacity);
    qk_ForEachPixel(image,
                    [&](int x, int y)
                    {
                        const NoisePoint p = At(image, x, y, mirror, scale);
                        const uint32_t colour = qk_RampColor(ramp, float(noise.Fbm3D(p.X, p.Y, 1.0f)));
                        // The colour holds red in its lowest byte, then green, then blue: 0xFF8040
                        // gives red 0x40, green 0x80 and blue 0xFF.
                        c.BlendPixel(x, y, int(colour & 0xFF), int(colour >> 8 & 0xFF),
                                     int(colour >> 16 & 0xFF), 255);
                    });
    return true;
}

// Turns the distance from the noise origin, disturbed by noise, into a sawtooth that repeats once
// per ring. Grain differs from rings in having one more parameter, the ramp's use flag.
bool qk_WoodOperation(bool grain, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int seed = item->NextInt();
    vn_ColorRamp* ramp = item->NextRamp();
    // The flag is read only for grain, since the short circuit skips NextBool for rings. Reading
    // it for both would shift the remaining ring parameters.
    if (grain && !item->NextBool()) ramp = nullptr;
    const float scale = Scale(item->NextInt());
    const float octaves = float(item->NextInt());
    // The ring period divides: at least 1.
    const float period = float(std::max(item->NextInt(), 1));
    const bool mirror = item->NextBool();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    CNoise noise(seed, 0);
    noise.SetOctaves(octaves);
    vn_OpCanvas c(out, opacity);
    qk_ForEachPixel(image,
                    [&](int x, int y)
                    {
                        const NoisePoint p = At(image, x, y, mirror, scale);
                        // The rings centre on noise point (0, 0), which is pixel (0, 0) when there
                        // is no mirror fold.
                        const float r = qk_FastSqrt(p.X * p.X + p.Y * p.Y);
                        // The noise pushes the ring lines out of round. The absolute value keeps
                        // fmod from giving a negative ramp position.
                        const float b = std::fabs(float(noise.Noise2D(p.X, p.Y)) * 50.0f + r * 10.0f);
                        // The remainder runs from 0 up to, but not including, the period: b 23
                        // with period 10 gives 0.3.
                        WriteRampOrGrey(c, opacity, x, y, ramp, std::fmod(b, period) / period);
                    });
    return true;
}

bool qk_ThresholdNoiseOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int seed = item->NextInt();
    vn_ColorRamp* ramp = item->NextRamp();
    // With the flag off the ramp is dropped, and WriteRampOrGrey falls back to grey.
    if (!item->NextBool()) ramp = nullptr;
    const float scale = Scale(item->NextInt());
    const float octaves = float(item->NextInt());
    // The factor is just under a hundredth, so a parameter of 100 gives about 0.99 and noise close
    // to 1 can still reach the limit.
    const float lo = float(item->NextInt()) * 0.00990099f;
    const float hi = float(item->NextInt()) * 0.00990099f;
    const bool mirror = item->NextBool();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    CNoise noise(seed, 0);
    noise.SetOctaves(octaves);
    vn_OpCanvas c(out, opacity);
    qk_ForEachPixel(image,
                    [&](int x, int y)
                    {
                        const NoisePoint p = At(image, x, y, mirror, scale);
                        const float v = float(noise.Noise2D(p.X, p.Y));
                        float k = 0.0f;
                        // The upper limit is tested first. If lo is not below hi, no value reaches
                        // the curve and the result is a hard step at hi.
                        if (v >= hi)
                            k = 1.0f;
                        else if (v > lo && hi > 0.0f)
                        {
                            const float t = (v - lo) / hi;
                            // A curve with soft ends: a parabola, a straight middle and a mirrored
                            // parabola. The pieces meet without a jump, at 0.125 for t 0.2 and at
                            // 0.875 for t 0.8, so a change to one piece needs the others changed
                            // too.
                            k = t < 0.2f   ? 3.125f * t * t
                                : t < 0.8f ? (2.0f * t - 0.2f) * 0.625f
                                : t < 1.0f ? 1.0f - 3.125f * (1.0f - t) * (1.0f - t)
                                           : 1.0f;
                        }
                        WriteRampOrGrey(c, opacity, x, y, ramp, k);
                    });
    return true;
}

bool qk_MarbleOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int seed = item->NextInt();
    vn_ColorRamp* ramp = item->NextRamp();
    const float scale = Scale(item->NextInt());
    const int basis = item->NextInt();
    const float octaves = float(item->NextInt());
    // The factor sets how many noise units the veins may be pushed aside: a parameter of 5 gives
    // 1.0, and 0 leaves straight bands.
    const float turbulence = float(item->NextInt()) * 0.2f;
    // Veins run across x for every direction but 1.
    const bool acrossY = item->NextInt() == 1;
    const bool mirror = item->NextBool();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    CNoise noise(seed, 1);
    noise.basisType = basis;
    noise.SetOctaves(octaves);
    vn_OpCanvas c(out, opacity);
    qk_ForEachPixel(image,
                    [&](int x, int y)
                    {
                        const NoisePoint p = At(image, x, y, mirror, scale);
                        const float n = float(noise.Noise2D(p.X, p.Y)) * turbulence + (acrossY ? p.Y : p.X);
                        // The sine repeats every 4 noise units, so at a scale of 0.02 the
                        // undisturbed veins repeat every 200 pixels.
                        const float w = std::sin(n * 0.5f * 3.14159265f);
                        // The sine's -1..1 is moved to 0..1, the range of the ramp.
                        qk_WriteColorRef(c, opacity, x, y, qk_RampColor(ramp, (w + 1.0f) / 2.0f));
                    });
    return true;
}

// Paints up to four nested images over one another, each only where its own noise reaches the
// threshold. Later layers cover earlier ones, so the order of the images matters.
bool qk_CamouflageOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int seed = item->NextInt();
    const float scale = Scale(item->NextInt());
    const float octaves = float(item->NextInt());
    // A higher parameter means more cover: 40 gives a threshold of 0.6, 70 one of 0.3.
    const float threshold = 1.0f - float(item->NextInt()) * 0.01f;
    vn_ProcImage* colours[4];
    for (vn_ProcImage*& c : colours)
        c = item->NextImage();
    const bool mirror = item->NextBool();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    CNoise noise(seed, 0);
    noise.SetOctaves(octaves);
    vn_OpCanvas c(out, opacity);
    RECT rect;
    image->GetRegionRect(&rect);
    for (int layer = 0; layer < 4; ++layer)
    {
        vn_Image* colour = qk_NestedOutput(colours[layer]);
        // A missing image skips only its own layer. The others keep their patterns, because the
        // seed depends on the layer number and not on how many were drawn.
        if (!colour) continue;
        noise.SetSeed(seed + layer);
        vn_OpCanvas s(colour);
        // Pixels are copied directly only at full opacity and with equal format and width;
        // otherwise they are read as RGB and blended.
        const bool direct = opacity == 100 && colour->format == out->format && s.width == c.width;
        for (int x = rect.left; x < rect.right; ++x)
        {
            // Progress counts columns over all four layers: with right 256, column 10 of layer 2
            // is step 522 of 1024. A stop here ends all the layers.
            if (!qk_ImageProgress(4 * rect.right, x + layer * rect.right)) return true;
            for (int y = rect.top; y < rect.bottom; ++y)
            {
                // The rectangle only bounds the region, so each pixel is still tested against the
                // region itself.
                if (!image->InRegion(x, y)) continue;
                const NoisePoint p = At(image, x, y, mirror, scale);
                if (float(noise.Noise2D(p.X, p.Y)) < threshold) continue;
                if (direct)
                    c.CopyPixelFrom(x, y, &s, x, y);
                else
                {
                    int r = 0, g = 0, b = 0;
                    if (s.Inside(x, y)) s.ReadPixelRGB(x, y, &r, &g, &b);
                    c.BlendPixel(x, y, r, g, b, 255);
                }
            }
        }
    }
    return true;
}
