// OpsFilters.cpp - neighbourhood filters read from a copy of the output: box blur, alpha smooth,
// mosaic, emboss, sharpen, edge detection, minimum and maximum, median.
#include <algorithm>
#include <array>
#include <cmath>

#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"

namespace
{
enum FilterMode
{
    FILTER_BOX_BLUR = 0,
    FILTER_EMBOSS = 1,
    FILTER_SHARPEN = 2,
    FILTER_EDGES = 3,
    FILTER_MIN_MAX = 4,
    FILTER_MEDIAN = 5,
    FILTER_MOSAIC = 6,
    FILTER_ALPHA_SMOOTH = 7,
};

// Weights of s0 .. s8 by emboss direction; directions outside 1..7 take direction 0.
constexpr int kEmboss[8][9] = {
    {1, 2, 1, 0, 1, 0, -1, -2, -1}, {0, 1, 2, -1, 1, 1, -2, -1, 0}, {-1, 0, 1, -2, 1, 2, -1, 0, 1},
    {-2, -1, 0, -1, 1, 1, 0, 1, 2}, {-1, -2, -1, 0, 1, 0, 1, 2, 1}, {0, -1, -2, 1, 1, -1, 2, 1, 0},
    {1, 0, -1, 2, 1, -2, 1, 0, -1}, {2, 1, 0, 1, 1, -1, 0, -1, -2},
};
constexpr int kSharpen[9] = {-1, -1, -1, -1, 12, -1, -1, -1, -1};

struct Rgba
{
    int c[4] = {};
};

// Reads a neighbourhood point, wrapped when the copy's canvas wraps; false when it is left out.
bool ReadPoint(const vn_Canvas& src, int x, int y, Rgba* out)
{
    if (!src.Inside(x, y) && !src.WrapCoordinates(&x, &y)) return false;
    src.ReadPixelRGBA(x, y, &out->c[0], &out->c[1], &out->c[2], &out->c[3]);
    return true;
}

// The nine points s0 .. s8 around (x, y), always wrapped.
void ReadNine(const vn_Canvas& src, int x, int y, Rgba s[9])
{
    int i = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            ReadPoint(src, x + dx, y + dy, &s[i++]);
}
} // namespace

bool qk_FilterOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    int radius = 1, direction = 0, strength = 100, opacity = 100, choice = 0;
    bool wrap = true;
    switch (mode)
    {
    case FILTER_BOX_BLUR: radius = item->NextInt(), wrap = item->NextBool(), opacity = item->NextInt(); break;
    case FILTER_EMBOSS:
        direction = item->NextInt(), strength = item->NextInt(), opacity = item->NextInt();
        break;
    case FILTER_SHARPEN: strength = item->NextInt(), opacity = item->NextInt(); break;
    case FILTER_EDGES:
    case FILTER_MEDIAN: opacity = item->NextInt(); break;
    case FILTER_MIN_MAX: choice = item->NextInt(), opacity = item->NextInt(); break;
    case FILTER_MOSAIC: radius = item->NextInt(), opacity = item->NextInt(); break;
    case FILTER_ALPHA_SMOOTH: radius = item->NextInt(), wrap = item->NextBool(); break;
    default: return false;
    }
    radius = std::max(radius, 0);
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OutputCopy copy(out);
    if (!copy) return false;
    vn_OpCanvas dst(out, opacity);
    dst.wrap = wrap;
    vn_OpCanvas src(copy.get());
    src.wrap = wrap;
    const int op = std::clamp(opacity, 1, 100);
    const int W = image->width, H = image->height;

    // Kernel weights scaled by the strength; g the sum before scaling (0 taken as 1).
    float weights[9] = {};
    float divisor = 1.0f;
    if (mode == FILTER_EMBOSS || mode == FILTER_SHARPEN)
    {
        const int* k =
            mode == FILTER_SHARPEN ? kSharpen : kEmboss[direction >= 1 && direction <= 7 ? direction : 0];
        int sum = 0;
        for (int i = 0; i < 9; ++i)
            sum += k[i], weights[i] = float(k[i]) * (float(strength) * 0.01f);
        divisor = sum != 0 ? float(sum) : 1.0f;
    }

    if (mode == FILTER_MOSAIC)
    {
        const int G = 2 * radius + 1;
        for (int x = radius; x < W + G; x += G)
        {
            if (!qk_ImageProgress(W + G, x)) break;
            for (int y = radius; y < H; y += G)
            {
                if (!image->InRegion(x, y)) continue;
                int64_t sum[3] = {};
                int64_t n = 0;
                for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx)
                    {
                        Rgba p;
                        int px = x + dx, py = y + dy;
                        if (!src.Inside(px, py))
                        {
                            // The block's points always wrap.
                            px = ((px % W) + W) % W, py = ((py % H) + H) % H;
                        }
                        src.ReadPixelRGBA(px, py, &p.c[0], &p.c[1], &p.c[2], &p.c[3]);
                        for (int c = 0; c < 3; ++c)
                            sum[c] += p.c[c];
                        ++n;
                    }
                const int r = int(sum[0] / n), g = int(sum[1] / n), b = int(sum[2] / n);
                for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx)
                    {
                        const int px = ((x + dx) % W + W) % W, py = ((y + dy) % H + H) % H;
                        qk_WritePixel(dst, op, px, py, r, g, b);
                    }
            }
        }
        return true;
    }

    for (int x = 0; x < W; ++x)
    {
        if (!qk_ImageProgress(W, x)) break;
        for (int y = 0; y < H; ++y)
        {
            if (!image->InRegion(x, y)) continue;
            if (mode == FILTER_BOX_BLUR || mode == FILTER_ALPHA_SMOOTH)
            {
                int64_t sum[4] = {};
                int64_t n = 0;
                for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx)
                    {
                        Rgba p;
                        if (!ReadPoint(src, x + dx, y + dy, &p)) continue;
                        for (int c = 0; c < 4; ++c)
                            sum[c] += p.c[c];
                        ++n;
                    }
                if (n == 0) continue;
                if (mode == FILTER_ALPHA_SMOOTH)
                {
                    Rgba own;
                    src.ReadPixelRGBA(x, y, &own.c[0], &own.c[1], &own.c[2], &own.c[3]);
                    dst.SetPixelRGBA(x, y, own.c[0], own.c[1], own.c[2], int(sum[3] / n));
                }
                else
                    qk_WritePixel(dst, op, x, y, int(sum[0] / n), int(sum[1] / n), int(sum[2] / n),
                                  int(sum[3] / n));
                continue;
            }
            Rgba s[9];
            ReadNine(src, x, y, s);
            int v[3] = {};
            for (int c = 0; c < 3; ++c)
            {
                switch (mode)
                {
                case FILTER_EMBOSS:
                case FILTER_SHARPEN:
                {
                    int S = 0;
                    for (int i = 0; i < 9; ++i)
                        S += qk_TruncToInt32(weights[i] * float(s[i].c[c]));
                    v[c] = qk_ClampByte(int(std::lround(float(S) * (1.0f / divisor))));
                    break;
                }
                case FILTER_EDGES:
                {
                    const int gx =
                        (s[0].c[c] + 2 * s[3].c[c] + s[6].c[c]) - (s[2].c[c] + 2 * s[5].c[c] + s[8].c[c]);
                    const int gy =
                        (s[0].c[c] + 2 * s[1].c[c] + s[2].c[c]) - (s[6].c[c] + 2 * s[7].c[c] + s[8].c[c]);
                    v[c] = std::min(qk_TruncToInt32(qk_FastRoot(float(gx * gx + gy * gy))), 255);
                    break;
                }
                default:
                {
                    std::array<int, 9> n{};
                    for (int i = 0; i < 9; ++i)
                        n[size_t(i)] = s[i].c[c];
                    if (mode == FILTER_MIN_MAX)
                        v[c] = choice == 1 ? *std::max_element(n.begin(), n.end())
                                           : *std::min_element(n.begin(), n.end());
                    else
                    {
                        std::nth_element(n.begin(), n.begin() + 4, n.end(), std::greater<int>());
                        v[c] = n[4];
                    }
                    break;
                }
                }
            }
            qk_WritePixel(dst, op, x, y, v[0], v[1], v[2]);
        }
    }
    return true;
}
