// OpsNoise.cpp - noise textures: fractal noise through a ramp, smoke and tints that darken a
// colour image by the noise, ramp or grey noise in a band, blotches, and alpha noise.
#include <algorithm>

#include "foundation/Noise.h"
#include "foundation/TextFormat.h"
#include "images/ImageMgr.h"
#include "imagemaker/OpDrawing.h"
#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"

namespace
{
// The values arrive as the plain int mode of qk_NoiseOperation, so they must agree with what the
// callers pass.
enum NoiseMode : int
{
    kFractalNoise = 0,
    kSmoke = 1,
    kNoiseTint = 2,
    kNoiseRamp = 3,
    kBlotches = 4,
    kBandedNoise = 5,
    kAlphaNoise = 6,
};

// The defaults count for modes that do not read a field. Without a band of its own a mode keeps
// 0..1, and the band test in the pixel loop then lets all noise in that range through.
struct NoiseSetup
{
    int seed = 0;
    vn_ColorRamp* ramp = nullptr;
    vn_ProcImage* nested = nullptr;
    bool fade = false;
    float lower = 0.0f, upper = 1.0f, scale = 0.0f;
    int basis = 0, fractal = -1, opacity = 100;
    float octaves = 0.0f, exponent = 0.0f, lacunarity = 0.0f, offset = 0.0f, gain = 0.0f;
    bool mirror = false;
};

// Reads the mode's parameters in registration order; a use flag that is off drops the nested
// image or the ramp.
NoiseSetup ReadSetup(int mode, vn_ImageLayerItem* item)
{
    NoiseSetup s;
    s.seed = item->NextInt();
    // These five values close the parameter list of every mode but fractal noise, which has extra
    // fields between them.
    auto tail = [&]
    {
        s.scale = float(item->NextInt()) * 0.001f;
        s.basis = item->NextInt();
        s.octaves = float(item->NextInt());
        s.mirror = item->NextBool();
        s.opacity = item->NextInt();
    };
    // The image is read even when its flag turns it off, because the flag comes after it in the
    // list.
    auto nestedUse = [&]
    {
        s.nested = item->NextImage();
        if (!item->NextBool()) s.nested = nullptr;
    };
    auto rampUse = [&]
    {
        s.ramp = item->NextRamp();
        if (!item->NextBool()) s.ramp = nullptr;
    };
    auto band = [&]
    {
        // Percent to noise value: 25 and 75 give a band of 0.25 to 0.75.
        s.lower = float(item->NextInt()) * 0.01f;
        s.upper = float(item->NextInt()) * 0.01f;
    };
    switch (mode)
    {
    case kFractalNoise:
        s.ramp = item->NextRamp();
        s.scale = float(item->NextInt()) * 0.001f;
        s.basis = item->NextInt();
        s.fractal = item->NextInt();
        s.octaves = item->NextFloat();
        s.exponent = float(item->NextInt() - 1) / 99.0f * 0.5f;
        s.lacunarity = float(item->NextInt() - 1) / 99.0f + 0.5f;
        s.offset = item->NextFloat();
        s.gain = item->NextFloat();
        s.mirror = item->NextBool();
        s.opacity = item->NextInt();
        break;
    case kSmoke:
        nestedUse();
        tail();
        break;
    case kNoiseTint:
        // Only the upper limit is a parameter here; the lower one stays at its default of 0.
        s.upper = float(item->NextInt()) * 0.01f;
        nestedUse();
        tail();
        break;
    case kNoiseRamp:
        rampUse();
        s.upper = float(item->NextInt()) * 0.01f;
        tail();
        break;
    case kBlotches:
        nestedUse();
        s.fade = item->NextBool();
        band();
        tail();
        break;
    case kBandedNoise:
        rampUse();
        band();
        tail();
        break;
    case kAlphaNoise:
        band();
        tail();
        break;
    default: break;
    }
    return s;
}

// (n - L) / (U - L); an empty band gives 0.
float BandPosition(float n, float lower, float upper)
{
    // Noise 0.5 in a band of 0.25 to 0.75 gives 0.5. The test keeps a band of equal limits from
    // dividing by zero.
    return upper != lower ? (n - lower) / (upper - lower) : 0.0f;
}
} // namespace

// Reads the setup for the mode, prepares one noise generator and then decides pixel by pixel.
// Pixels whose noise lies outside the band keep their old content.
bool qk_NoiseOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const NoiseSetup s = ReadSetup(mode, item);
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    CNoise noise(s.seed, 0);
    noise.basisType = s.basis;
    // The other modes do not read these values, so they leave the generator's own settings alone
    // instead of overwriting them with the zeros of the setup.
    if (mode == kFractalNoise)
    {
        noise.fractalMode = s.fractal;
        noise.H = s.exponent;
        noise.lacunarity = s.lacunarity;
        noise.offset = s.offset;
        noise.gain = s.gain;
    }
    noise.SetOctaves(s.octaves);
    vn_Image* colourSource = s.nested ? qk_NestedOutput(s.nested) : nullptr;
    vn_OpCanvas c(out, s.opacity);
    // The mode passes black as its colour, so the canvas must be limited to alpha or the picture
    // would be blackened.
    if (mode == kAlphaNoise) c.alphaOnly = true;
    std::unique_ptr<vn_OpCanvas> source;
    if (colourSource) source = std::make_unique<vn_OpCanvas>(colourSource);
    const int W = image->width, H = image->height;
    qk_ForEachPixel(
        image,
        [&](int x, int y)
        {
            const int fx = s.mirror ? qk_MirrorFold(x, W) : x, fy = s.mirror ? qk_MirrorFold(y, H) : y;
            const float n = float(noise.Noise2D(float(fx) * s.scale, float(fy) * s.scale));
            // Both limits belong to the band. The negated form also drops a noise value that is
            // not a number, and with lower above upper no pixel passes.
            if (!(n >= s.lower && n <= s.upper)) return;
            switch (mode)
            {
            case kFractalNoise: qk_WriteColorRef(c, s.opacity, x, y, qk_RampColor(s.ramp, n)); break;
            case kNoiseRamp:
            case kBandedNoise:
                if (s.ramp)
                    qk_WriteColorRef(c, s.opacity, x, y, qk_RampColor(s.ramp, n));
                else
                {
                    // Without a ramp the noise itself is the grey level: 0.5 gives 127.
                    const int g = qk_ClampByte(qk_TruncInline(n * 255.0f));
                    qk_WritePixel(c, s.opacity, x, y, g, g, g);
                }
                break;
            case kAlphaNoise:
                // An empty band (L = U) writes alpha 0.
                c.BlendPixel(x, y, 0, 0, 0,
                             qk_ClampByte(qk_TruncInline(BandPosition(n, s.lower, s.upper) * 255.0f)));
                break;
            default:
            {
                int r = 0, g = 0, b = 0;
                // Smoke, tint and blotches come here. With a nested image its colour is used,
                // black beyond its edges; without one the output's own pixel is read, so the
                // picture already drawn is darkened.
                if (source)
                {
                    if (source->Inside(x, y)) source->ReadPixelRGB(x, y, &r, &g, &b);
                }
                else
                    c.ReadPixelRGB(x, y, &r, &g, &b);
                if (mode == kBlotches && s.fade)
                {
                    // An empty band gives the lowest opacity.
                    const float t = BandPosition(n, s.lower, s.upper);
                    // The colour stays whole and the opacity fades instead: t 0.25 at opacity 80
                    // gives 20. The break below then skips the darkening.
                    c.SetOpacity(std::clamp(qk_TruncInline(t * float(s.opacity)), 1, 100));
                    c.BlendPixel(x, y, r, g, b, 255);
                    break;
                }
                // Noise acts as a brightness factor: a channel of 200 with n 0.5 becomes 100. The
                // upper bound is applied here, the lower one at the write.
                r = std::min(qk_TruncInline(r * n), 255);
                g = std::min(qk_TruncInline(g * n), 255);
                b = std::min(qk_TruncInline(b * n), 255);
                qk_WritePixel(c, s.opacity, x, y, std::max(r, 0), std::max(g, 0), std::max(b, 0));
                break;
            }
            }
        });
    return true;
}
