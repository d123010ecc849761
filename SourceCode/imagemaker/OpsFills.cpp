// OpsFills.cpp - solid fills, screen dots, random pixels, flood fill, gradients along eight
// directions (and their random-band form), the alpha gradient and the brightness ramp.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/ColorRamp.h"
#include "foundation/Curve.h"
#include "foundation/TextFormat.h"
#include "gdi/RegionShapes.h"
#include "images/ImageMgr.h"
#include "imagemaker/OpDrawing.h"
#include "imagemaker/Ops.h"
#include "win32/CRuntime.h"

namespace
{
int R(uint32_t c)
{
    return int(c & 0xFF);
}
int G(uint32_t c)
{
    return int(c >> 8 & 0xFF);
}
int B(uint32_t c)
{
    return int(c >> 16 & 0xFF);
}

// The box a gradient spans: the region's bounding box when the region is drawn inside and the
// gradient fits to it, else the whole image.
// The gradient position of a pixel by direction (0..7) within the box.
float GradientT(int direction, int x, int y, const RECT& box)
{
    const float w = float(box.right - box.left), h = float(box.bottom - box.top);
    const int d = (box.bottom - box.top) + (box.right - box.left) - 2;
    // A one-pixel box has no diagonal: t = 0 there.
    auto diag = [d](int sum) { return d > 0 ? float(sum) / float(d) : 0.0f; };
    switch (direction)
    {
    case 0: return float(x - box.left) / w;
    case 1: return float(y - box.top) / h;
    case 2: return 1.0f - float(x - box.left) / w;
    case 3: return 1.0f - float(y - box.top) / h;
    case 4: return diag((y - box.top) + (x - box.left));
    case 5: return diag((box.right - 1 - x) + (y - box.top));
    case 6: return 1.0f - diag((y - box.top) + (x - box.left));
    case 7: return 1.0f - diag((box.right - 1 - x) + (y - box.top));
    default: return 0.0f;
    }
}

// Walks the box by direction: directions 0 and 2 one value per column, 1 and 3 one per row, 4..7
// one per pixel; value(t) gives what column, row or pixel is painted with, and put writes it at
// each pixel inside the image that passes the region test.
template <typename Value, typename Put>
void WalkGradient(const vn_ProcImage* image, int direction, const RECT& box, bool randomBands, Value&& value,
                  Put&& put)
{
    if (direction < 0 || direction > 7) return;
    auto position = [&](int x, int y)
    { return randomBands ? float(crt_rand()) / 32767.0f : GradientT(direction, x, y, box); };
    auto visit = [&](int x, int y, const auto& v)
    {
        if (x < 0 || y < 0 || x >= image->width || y >= image->height) return;
        if (image->InRegion(x, y)) put(x, y, v);
    };
    if (direction == 0 || direction == 2)
        for (int x = box.left; x < box.right; ++x)
        {
            const auto v = value(position(x, box.top));
            for (int y = box.top; y < box.bottom; ++y)
                visit(x, y, v);
        }
    else if (direction == 1 || direction == 3)
        for (int y = box.top; y < box.bottom; ++y)
        {
            const auto v = value(position(box.left, y));
            for (int x = box.left; x < box.right; ++x)
                visit(x, y, v);
        }
    else
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                visit(x, y, value(position(x, y)));
}

bool Gradient(vn_ProcImage* image, vn_ImageLayerItem* item, bool randomBands)
{
    const int seed = randomBands ? item->NextInt() : 0;
    const int direction = item->NextInt();
    vn_ColorRamp* ramp = item->NextRamp();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    const RECT box = qk_GradientBox(image);
    vn_OpCanvas c(out, opacity);
    if (randomBands) crt_srand(uint32_t(seed));
    if (direction < 0 || direction > 7) return true;
    // The box is painted row by row: directions 0 and 2 take one colour per column (drawn once, in
    // column order), 1 and 3 one per row, 4..7 one per pixel, each for every pixel of the box so
    // random bands draw as many values in the same order; the part of a row inside the image is
    // written as a span, or pixel by pixel through the region test.
    auto colourAt = [&](int x, int y)
    {
        const float t = randomBands ? float(crt_rand()) / 32767.0f : GradientT(direction, x, y, box);
        return qk_RampColor(ramp, t) | 0xFF000000u;
    };
    const int left = box.left, boxWidth = std::max(int(box.right - box.left), 0);
    std::vector<uint32_t> colours(static_cast<size_t>(boxWidth));
    const bool byColumn = direction == 0 || direction == 2, byRow = direction == 1 || direction == 3;
    if (byColumn)
        for (int i = 0; i < boxWidth; ++i)
            colours[size_t(i)] = colourAt(left + i, box.top);
    const int first = std::max(left, 0), last = std::min(int(box.right), image->width);
    for (int y = box.top; y < box.bottom; ++y)
    {
        if (byRow)
            std::fill(colours.begin(), colours.end(), colourAt(left, y));
        else if (!byColumn)
            for (int i = 0; i < boxWidth; ++i)
                colours[size_t(i)] = colourAt(left + i, y);
        if (y < 0 || y >= image->height || first >= last) continue;
        const uint32_t* row = colours.data() + (first - left);
        if (!image->region)
        {
            if (opacity == 100)
                c.WriteSpanRGBA(first, y, last - first, row);
            else
                c.BlendSpanRGBA(first, y, last - first, row);
            continue;
        }
        for (int x = first; x < last; ++x)
            if (image->InRegion(x, y)) qk_WriteColorRef(c, opacity, x, y, row[x - first]);
    }
    return true;
}
} // namespace

bool qk_SolidFillOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const uint32_t colour = uint32_t(item->NextInt());
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas c(out, opacity);
    if (!c.bits) return false;
    if (!image->region && opacity == 100)
    {
        for (int x = 0; x < c.width; ++x)
            c.SetPixelRGBA(x, 0, R(colour), G(colour), B(colour), 255);
        for (int y = 1; y < c.height; ++y)
            std::memcpy(c.bits + size_t(y) * size_t(c.pitch), c.bits, size_t(c.pitch));
        return true;
    }
    if (!image->region)
    {
        const std::vector<uint32_t> row(size_t(std::max(image->width, 0)), (colour & 0xFFFFFF) | 0xFF000000u);
        for (int y = 0; y < image->height; ++y)
            c.BlendSpanRGBA(0, y, image->width, row.data());
        return true;
    }
    for (int x = 0; x < image->width; ++x)
        for (int y = 0; y < image->height; ++y)
            if (image->InRegion(x, y)) qk_WriteColorRef(c, opacity, x, y, colour);
    return true;
}

bool qk_ScreenDotsOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const uint32_t colour = uint32_t(item->NextInt());
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas c(out, opacity);
    for (int y = 0; y < image->height; ++y)
        for (int x = (y & 1) ? 0 : 1; x < image->width; x += 2)
            if (image->InRegion(x, y)) qk_WriteColorRef(c, opacity, x, y, colour);
    return true;
}

bool qk_RandomPixelsOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int seed = item->NextInt();
    const uint32_t a = uint32_t(item->NextInt()), b = uint32_t(item->NextInt());
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    crt_srand(uint32_t(seed));
    int lo[3], hi[3]; // blue, green, red: the order the channels are drawn in
    const int ca[3] = {B(a), G(a), R(a)}, cb[3] = {B(b), G(b), R(b)};
    for (int i = 0; i < 3; ++i)
        lo[i] = std::min(ca[i], cb[i]), hi[i] = std::max(ca[i], cb[i]);
    vn_OpCanvas c(out, opacity);
    qk_ForEachPixel(image,
                    [&](int x, int y)
                    {
                        int v[3];
                        for (int i = 0; i < 3; ++i)
                            v[i] = lo[i] == hi[i] ? lo[i] : lo[i] + crt_rand() % (hi[i] - lo[i]);
                        c.BlendPixel(x, y, v[2], v[1], v[0], 255);
                    });
    return true;
}

bool qk_FloodFillOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const uint32_t colour = uint32_t(item->NextInt());
    const vn_Param* seed = item->NextValue();
    vn_Image* out = image->EnsureOutput();
    if (!out || !seed) return false;
    vn_OpCanvas c(out);
    c.SetFillColorRef(colour);
    c.FloodFill(seed->value.i, seed->second);
    return true;
}

bool qk_GradientFillOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return Gradient(image, item, false);
}

bool qk_RandomBandsOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return Gradient(image, item, true);
}

bool qk_AlphaGradientOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int direction = item->NextInt();
    vn_Curve* curve = item->NextCurve();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    const RECT box = qk_GradientBox(image);
    vn_OpCanvas c(out);
    WalkGradient(
        image, direction, box, false,
        [curve](float t)
        { return curve ? std::clamp(qk_TruncToInt32(curve->Evaluate(t, 255.0f)), 0, 255) : 0; },
        [&](int x, int y, int alpha)
        {
            int r = 0, g = 0, b = 0;
            c.ReadPixelRGB(x, y, &r, &g, &b);
            c.SetPixelRGBA(x, y, r, g, b, alpha);
        });
    return true;
}

bool qk_BrightnessRampOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    vn_ColorRamp* ramp = item->NextRamp();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas c(out, opacity);
    qk_ForEachPixel(image,
                    [&](int x, int y)
                    {
                        int r = 0, g = 0, b = 0;
                        c.ReadPixelRGB(x, y, &r, &g, &b);
                        const uint32_t colour = qk_RampColor(ramp, float(r + g + b) * 0.0013071896f);
                        c.BlendPixel(x, y, R(colour), G(colour), B(colour), 255);
                    });
    return true;
}
