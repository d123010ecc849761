// OpsColour.cpp - point colour adjustments (RGB and HLS scaling, grey, invert, solarize,
// brightness, gamma, gain, contrast, the alpha adjustments), colour-range replacement and
// per-channel combination with another image.
#include <algorithm>
#include <cmath>

#include "d3d9/D3D9.h"
#include "images/ImageMgr.h"
#include "foundation/TextFormat.h"
#include "imagemaker/OpDrawing.h"
#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"

namespace
{
// The values double as indices into kAdjust, which lists the AdjustPixels instantiations in the
// same order. A mode added or renumbered here needs its table entry at the same place, and
// kSetAlpha must stay the highest for the range test before the call.
enum AdjustMode : int
{
    kRgbScale = 0,
    kHlsScale = 1,
    kGreyscale = 2,
    kInvert = 3,
    kSolarize = 4,
    kBrightness = 5,
    kGamma = 6,
    kGain = 7,
    kContrast = 8,
    kInvertAlpha = 9,
    kSetAlpha = 10,
};

// p is a percentage change: 0 keeps c, -100 gives 0 and 100 doubles it. With c = 200 and p = 50
// the result is 300, so callers must limit it to the byte range themselves.
int Scaled(int c, int p)
{
    return qk_TruncInline(c * (p * 0.01 + 1.0));
}

// Gamma of one channel; gamma at or below 0 keeps 0 and takes every other value to 255.
int GammaByte(int c, double gamma)
{
    // Taken before the division by gamma below. The settings do reach this case: a slider value of
    // -42 gives a gamma of about -0.008.
    if (gamma <= 0.0) return c == 0 ? 0 : 255;
    // The channel is brought to 0..1, raised to 1/gamma and scaled back, so a gamma above 1
    // brightens the middle tones: 64 with gamma 2 becomes 127.
    const double v = std::pow(double(c * 0.003921569f), 1.0 / gamma) * 255.0;
    return qk_TruncInline(std::clamp(v, 0.0, 255.0));
}

// The item's values and what the modes derive from them.
struct AdjustSettings
{
    int p[3] = {0, 0, 0};
    double gamma[3] = {}, gain[3] = {};
    // Set from the output's format, and used by kInvertAlpha alone.
    bool keyedAlpha = false;
};

// One adjustment over the image's pixels (the mode fixed, so the per-pixel work has no choice).
template <int Mode> void AdjustPixels(vn_ProcImage* image, vn_OpCanvas& c, const AdjustSettings& s)
{
    const int* p = s.p;
    const double *gamma = s.gamma, *gain = s.gain;
    const bool keyedAlpha = s.keyedAlpha;
    qk_ForEachPixel(image,
                    [&](int x, int y)
                    {
                        // The alpha is read along with the colour because all four channels are
                        // written back: the colour modes return it as read, and the alpha modes
                        // return the colour as read.
                        int ch[3] = {}, a = 0;
                        c.ReadPixelRGBA(x, y, &ch[0], &ch[1], &ch[2], &a);
                        switch (Mode)
                        {
                        case kRgbScale:
                            for (int i = 0; i < 3; ++i)
                                ch[i] = Scaled(ch[i], p[i]);
                            break;
                        case kHlsScale:
                        {
                            uint16_t hls[3] = {};
                            qk_RgbToHls(ch[0], ch[1], ch[2], &hls[0], &hls[1], &hls[2]);
                            int v[3];
                            // Capped here because the values go into the conversion back to RGB,
                            // before the final clamp: 200 with p = 50 would be 300 and becomes
                            // 255.
                            for (int i = 0; i < 3; ++i)
                                v[i] = std::min(Scaled(hls[i], p[i]), 255);
                            const uint32_t rgb = qk_HlsToRgb(v[0], v[1], v[2]);
                            ch[0] = int(rgb & 0xFF), ch[1] = int(rgb >> 8 & 0xFF),
                            ch[2] = int(rgb >> 16 & 0xFF);
                            break;
                        }
                        case kGreyscale: ch[0] = ch[1] = ch[2] = (ch[0] + ch[1] + ch[2]) / 3; break;
                        case kInvert:
                            for (int& v : ch)
                                v = 255 - v;
                            break;
                        case kSolarize:
                            // p holds one threshold per channel, and only values strictly above it
                            // are inverted: with a threshold of 100, 180 becomes 75 while 100
                            // stays.
                            for (int i = 0; i < 3; ++i)
                                if (ch[i] > p[i]) ch[i] = 255 - ch[i];
                            break;
                        case kBrightness:
                            for (int& v : ch)
                                v += p[0];
                            break;
                        case kGamma:
                            for (int i = 0; i < 3; ++i)
                                ch[i] = GammaByte(ch[i], gamma[i]);
                            break;
                        case kGain:
                            for (int i = 0; i < 3; ++i)
                                ch[i] = qk_GainByte(gain[i], ch[i]);
                            break;
                        case kContrast:
                        {
                            // p[0] is the dividing level and p[1] the strength in percent. Each
                            // channel moves by a share of its own value, not of its distance from
                            // the level: with level 128 and strength 50, 100 drops to 50, and 200
                            // rises to 300, which the clamp makes 255.
                            const double m = p[1] * 0.01;
                            for (int& v : ch)
                                v = v < p[0] ? v - qk_TruncInline(v * m) : v + qk_TruncInline(v * m);
                            break;
                        }
                        // With keyed alpha the result is only ever 0 or 255, so 128 becomes 0;
                        // otherwise 128 becomes 127.
                        case kInvertAlpha: a = keyedAlpha ? (a == 0 ? 255 : 0) : 255 - a; break;
                        case kSetAlpha: a = p[0]; break;
                        default: break;
                        }
                        // The one clamp for all modes, which is why the cases above may leave
                        // values below 0 or above 255.
                        c.SetPixelRGBA(x, y, qk_ClampByte(ch[0]), qk_ClampByte(ch[1]), qk_ClampByte(ch[2]),
                                       qk_ClampByte(a));
                    });
}
} // namespace

bool qk_AdjustOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    AdjustSettings s;
    int* p = s.p;
    // The values are taken from the item in sequence, so each mode must read exactly its own list,
    // including the ones it has no use for.
    switch (mode)
    {
    case kRgbScale:
    case kHlsScale:
    case kSolarize:
    case kGamma:
    case kGain:
        for (int i = 0; i < 3; ++i)
            p[i] = item->NextInt();
        item->NextValue(); // the button
        break;
    case kBrightness:
    case kSetAlpha: p[0] = item->NextInt(); break;
    case kContrast:
        p[0] = item->NextInt();
        p[1] = item->NextInt();
        break;
    default: item->NextValue(); break;
    }
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    // Needs the output, so it can't be set with the other values before EnsureOutput.
    s.keyedAlpha = out->format == D3DFMT_A8R8G8B8 || out->format == D3DFMT_A1R5G5B5;
    for (int i = 0; i < 3; ++i)
    {
        // A slider value of 0 gives gamma 1.0, which is no change; 100 gives 3.4 and -100 gives
        // -1.4, which GammaByte handles apart. The gain runs from 0 at -100 through 0.5 at 0 to 1
        // at 100.
        s.gamma[i] = (p[i] + 100) * 0.005 * 4.8 - 1.4;
        s.gain[i] = (p[i] + 100) * 0.005;
    }
    vn_OpCanvas c(out);
    // The mode is chosen once per image through this table, so the switch in AdjustPixels is on a
    // constant.
    static constexpr void (*kAdjust[])(vn_ProcImage*, vn_OpCanvas&, const AdjustSettings&) = {
        AdjustPixels<0>, AdjustPixels<1>, AdjustPixels<2>, AdjustPixels<3>, AdjustPixels<4>, AdjustPixels<5>,
        AdjustPixels<6>, AdjustPixels<7>, AdjustPixels<8>, AdjustPixels<9>, AdjustPixels<10>};
    if (mode >= 0 && mode <= kSetAlpha) kAdjust[mode](image, c, s);
    return true;
}

bool qk_ReplaceColorRangeOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    // The two declarators are evaluated left to right, so a takes the earlier value.
    const uint32_t a = uint32_t(item->NextInt()), b = uint32_t(item->NextInt());
    vn_ProcImage* nested = item->NextImage();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    vn_Image* source = qk_NestedOutput(nested);
    if (!out || !source) return false;
    int lo[3], hi[3];
    // Each channel is ordered on its own, so the two colours may be given either way round: reds
    // of 200 and 50 make the range 50..200.
    for (int i = 0; i < 3; ++i)
    {
        const int ca = int(a >> (8 * i) & 0xFF), cb = int(b >> (8 * i) & 0xFF);
        lo[i] = std::min(ca, cb), hi[i] = std::max(ca, cb);
    }
    vn_OpCanvas c(out, opacity);
    vn_OpCanvas s(source);
    qk_ForEachPixel(image,
                    [&](int x, int y)
                    {
                        int ch[3];
                        c.ReadPixelRGB(x, y, &ch[0], &ch[1], &ch[2]);
                        // Both limits are inside the range. The return leaves only the lambda, so
                        // a pixel with one channel outside keeps its colour and the walk goes on.
                        for (int i = 0; i < 3; ++i)
                            if (ch[i] < lo[i] || ch[i] > hi[i]) return;
                        // Matching pixels beyond the edge of the source image are replaced with
                        // black.
                        int r = 0, g = 0, bl = 0;
                        if (s.Inside(x, y)) s.ReadPixelRGB(x, y, &r, &g, &bl);
                        c.SetPixelRGBA(x, y, r, g, bl, 255);
                    });
    return true;
}

bool qk_CombineImageOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int mode = item->NextInt();
    vn_ProcImage* nested = item->NextImage();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    vn_Image* blend = qk_NestedOutput(nested);
    if (!out || !blend) return false;
    vn_OpCanvas c(out, opacity);
    vn_OpCanvas s(blend);
    qk_ForEachPixel(image,
                    [&](int x, int y)
                    {
                        // Where the other image doesn't reach, b stays 0 and the channels are
                        // still combined with it.
                        int a[3], b[3] = {0, 0, 0};
                        c.ReadPixelRGB(x, y, &a[0], &a[1], &a[2]);
                        if (s.Inside(x, y)) s.ReadPixelRGB(x, y, &b[0], &b[1], &b[2]);
                        int v[3];
                        // The 16-bit result is signed: a difference below 0 gives 0.
                        for (int i = 0; i < 3; ++i)
                            v[i] = qk_ClampByte(int16_t(qk_CombineChannels(mode, a[i], b[i])));
                        // The mode's result is computed at full strength first; the opacity given
                        // to the canvas comes in only here.
                        c.BlendPixel(x, y, v[0], v[1], v[2], 255);
                    });
    return true;
}
