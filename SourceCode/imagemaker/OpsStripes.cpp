// OpsStripes.cpp - line-by-line patterns: stripes cycling through colour images, gapped stripes
// from an image or a ramp (widths along a curve, optionally warped by noise), shade bands, a
// checkerboard and a grid.
#include <algorithm>
#include <vector>

#include "foundation/ColorRamp.h"
#include "foundation/Curve.h"
#include "foundation/Noise.h"
#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"

namespace
{
// A colour image's pixel into the output: raw when the opacity is 100 and the formats match,
// otherwise its r, g, b blended in.
struct ColourSource
{
    vn_Canvas canvas;
    // Stays false when either image is null, so every such pixel takes the blending path in
    // CopyTo.
    bool raw = false;

    ColourSource(vn_Image* image, vn_Image* out, int opacity) : canvas(image)
    {
        // Locked once here, so CopyTo can read pixel after pixel without taking the lock again.
        canvas.Lock();
        raw = opacity == 100 && image && out && image->format == out->format;
    }
    void CopyTo(vn_Canvas& dst, int x, int y) const
    {
        if (raw)
        {
            dst.CopyPixelFrom(x, y, &canvas);
            return;
        }
        int r = 0, g = 0, b = 0;
        qk_ReadRGB(canvas, x, y, &r, &g, &b);
        dst.BlendPixel(x, y, r, g, b, 255);
    }
};

// Widths and periods count lines: at least 1.
int Lines(int v)
{
    // A width of 0 would start a countdown at -1, which never meets the test for 0, and the stripe
    // would never end.
    return std::max(v, 1);
}
} // namespace

// Takes one to three image and width pairs, the size of the arrays below. The Next calls read the
// item's parameters in sequence, so direction, pairs and opacity must be read in just this order.
bool qk_StripesOperation(int count, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int direction = item->NextInt();
    vn_ProcImage* nested[3] = {};
    int widths[3] = {1, 1, 1};
    for (int i = 0; i < count; ++i)
    {
        nested[i] = item->NextImage();
        widths[i] = Lines(item->NextInt());
    }
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas dst(out, opacity);
    // Held by pointer so that growing the vector does not move a source whose canvas is already
    // locked.
    std::vector<std::unique_ptr<ColourSource>> sources;
    for (int i = 0; i < count; ++i)
        sources.push_back(std::make_unique<ColourSource>(qk_NestedOutput(nested[i]), out, opacity));
    const int W = image->width, H = image->height;
    // Another direction draws nothing but still counts as success; the output exists by now.
    if (direction != 0 && direction != 1) return true;
    const int lines = direction == 0 ? W : H, across = direction == 0 ? H : W;
    int s = 0, countdown = widths[0] - 1;
    for (int line = 0; line < lines; ++line)
    {
        // A false return ends the drawing early: lines already painted stay and the operation
        // still returns true.
        if (!qk_ImageProgress(lines, line)) break;
        for (int j = 0; j < across; ++j)
        {
            const int x = direction == 0 ? line : j, y = direction == 0 ? j : line;
            if (image->InRegion(x, y)) sources[size_t(s)]->CopyTo(dst, x, y);
        }
        // The full width is loaded because the decrement below runs on this same line, leaving
        // width - 1 for the next one, as at the start.
        if (countdown == 0) s = (s + 1) % count, countdown = widths[s];
        --countdown;
    }
    return true;
}

// Mode 1 Gapped Stripes, 2 Gapped Ramp Stripes, 3 Warped Stripes.
bool qk_GappedStripesOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    // Parameters a mode does not read keep these values. Mode 3 therefore has no offset and no
    // gap, and modes 1 and 2 have no curve and keep one width throughout.
    int seed = 0, offset = 0, gap = 0, xScale = 0, yScale = 0, xAmp = 0, yAmp = 0;
    vn_Curve* curve = nullptr;
    vn_ProcImage* stripeColour = nullptr;
    vn_ColorRamp* ramp = nullptr;
    bool mirror = false;
    if (mode == 3) seed = item->NextInt();
    if (mode != 3) offset = item->NextInt();
    const int w = item->NextInt();
    if (mode == 3)
        curve = item->NextCurve();
    else
        gap = item->NextInt();
    const int direction = item->NextInt();
    if (mode == 1)
        stripeColour = item->NextImage();
    else
        ramp = item->NextRamp();
    if (mode == 3)
    {
        xScale = item->NextInt(), yScale = item->NextInt(), xAmp = item->NextInt(), yAmp = item->NextInt();
        mirror = item->NextBool();
    }
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    // Mode 3 draws its stripes into a separate image first, since the warp has to read them from
    // other places than it writes. The other modes draw straight into the output.
    vn_OutputCopy striped(mode == 3 ? out : nullptr);
    if (mode == 3 && !striped) return false;
    vn_Image* target = mode == 3 ? striped.get() : out;
    const int W = image->width, H = image->height;
    RECT rect;
    image->GetRegionRect(&rect);
    {
        // Mode 3 draws the stripes at full strength here; the item's opacity enters in the second
        // stage.
        vn_OpCanvas dst(target, mode == 3 ? 100 : opacity);
        vn_Canvas colour(qk_NestedOutput(stripeColour));
        colour.Lock();
        auto widthAt = [&](float t)
        { return Lines(curve ? qk_TruncToInt32(curve->Evaluate(t, float(w))) : w); };
        int width = widthAt(0.0f);
        bool drawing = true;
        int countdown = width - 1;
        const int extent = direction == 0 ? W : direction == 1 ? H : W + H;
        // For directions 0 and 1 the offset is the first line. With offset -3 and width 10 the
        // first stripe covers lines -3 to 6, of which 0 to 6 show. A direction outside 0 to 3
        // leaves the range empty.
        int first = 0, last = 0;
        if (direction == 0)
            first = offset, last = W;
        else if (direction == 1)
            first = offset, last = H;
        else if (direction == 2 || direction == 3)
            first = 0, last = W + H;
        auto plot = [&](int x, int y)
        {
            // Negative offsets and diagonal lines produce points off the image, so each point is
            // checked before anything is read or written.
            if (x < 0 || y < 0 || x >= W || y >= H || !image->InRegion(x, y)) return;
            int r = 0, g = 0, b = 0;
            if (mode == 1)
                qk_ReadRGB(colour, x, y, &r, &g, &b);
            else if (ramp)
            {
                uint16_t cr = 0, cg = 0, cb = 0;
                // The ramp is read from its far end towards 0 across a stripe: a width of 4 looks
                // up 0.75, 0.5, 0.25 and 0. Without a ramp the colour stays black.
                ramp->LookupRgb(float(countdown) / float(width), &cr, &cg, &cb);
                r = cr, g = cg, b = cb;
            }
            if (direction == 3)
            {
                dst.SetPenColor(r, g, b, 255);
                dst.DrawPoint(x, y);
            }
            else
                dst.BlendPixel(x, y, r, g, b, 255);
        };
        for (int line = first; line < last; ++line)
        {
            if (!qk_ImageProgress(last, line)) break;
            if (drawing)
            {
                if (direction == 0)
                    for (int y = rect.top; y < rect.bottom; ++y)
                        plot(line, y);
                else if (direction == 1)
                    for (int x = rect.left; x < rect.right; ++x)
                        plot(x, line);
                else if (direction == 2)
                    for (int t = 0; t < H; ++t)
                        plot(line + offset - t, t);
                else
                    for (int t = 0; t < H; ++t)
                        plot(line + offset - W + t, t);
            }
            if (countdown == 0)
            {
                if (drawing && gap > 0)
                    drawing = false, countdown = gap;
                else
                {
                    drawing = true;
                    // The curve is sampled once per stripe, at the last line before it, so a
                    // stripe keeps its width to the end. The lower bound on the extent avoids a
                    // division by zero.
                    if (curve) width = widthAt(float(line) / float(std::max(extent, 1)));
                    countdown = width;
                }
            }
            --countdown;
        }
    }
    if (mode != 3) return true;

    // Starts as a copy of the stripes, so a pixel the warp skips still shows the unwarped stripe.
    vn_OutputCopy warped(striped.get());
    if (!warped) return false;
    {
        CNoise noise(seed, 0);
        vn_OpCanvas src(striped.get());
        vn_OpCanvas dst(warped.get(), opacity);
        const float sx = float(xScale) * 0.001f, sy = float(yScale) * 0.001f;
        qk_ForEachPixel(image,
                        [&](int x, int y)
                        {
                            const int fx = mirror ? qk_MirrorFold(x, W) : x,
                                      fy = mirror ? qk_MirrorFold(y, H) : y;
                            const float X = float(fx) * sx, Y = float(fy) * sy;
                            // A noise value of 0.5 means no shift; 0.75 with an amplitude of 40
                            // moves the reading point 10 pixels. The vertical shift swaps the
                            // noise arguments, which gives it a different pattern from the same
                            // generator.
                            const int mx = x + qk_TruncToInt32((noise.Noise2D(X, Y) - 0.5) * xAmp);
                            const int my = y + qk_TruncToInt32((noise.Noise2D(Y, X) - 0.5) * yAmp);
                            if (!src.Inside(mx, my)) return;
                            int r = 0, g = 0, b = 0;
                            src.ReadPixelRGB(mx, my, &r, &g, &b);
                            dst.SetPixelRGBA(x, y, r, g, b, 255);
                        });
    }
    // Both canvases of the block above are gone and the stripes are in the warped image, so this
    // one can be given up before the composite.
    striped.Release();
    image->CompositeImage(warped.get(), nullptr, nullptr, mirror, opacity, false);
    return true;
}

// Shades by changing the opacity from line to line while the colours come from the shadow image.
// With peak 80 and period 4, profile 0 runs 80, 60, 40, 20, profile 1 runs 0, 20, 40, 60 and
// profile 2 runs 0, 20, 40, 20.
bool qk_ShadeBandsOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    // The band period divides the peak and counts lines: at least 1.
    const int period = Lines(item->NextInt());
    const int direction = item->NextInt();
    const int profile = item->NextInt();
    vn_ProcImage* shadow = item->NextImage();
    const int peak = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas dst(out);
    vn_Canvas src(qk_NestedOutput(shadow));
    src.Lock();
    const int W = image->width, H = image->height;
    if (direction != 0 && direction != 1) return true;
    // Whole-number division: a peak below the period gives a step of 0, so the level never leaves
    // its start.
    const int step = peak / period;
    const int start = profile == 0 ? peak : 0;
    int level = start, inBand = 0;
    const int lines = direction == 0 ? W : H, across = direction == 0 ? H : W;
    for (int line = 0; line < lines; ++line)
    {
        if (!qk_ImageProgress(lines, line)) break;
        // A level of 0 is drawn at opacity 1, not skipped.
        dst.SetOpacity(std::clamp(level, 1, 100));
        for (int j = 0; j < across; ++j)
        {
            const int x = direction == 0 ? line : j, y = direction == 0 ? j : line;
            if (!image->InRegion(x, y)) continue;
            int r = 0, g = 0, b = 0;
            qk_ReadRGB(src, x, y, &r, &g, &b);
            dst.BlendPixel(x, y, r, g, b, 255);
        }
        const int remaining = period - inBand;
        if (profile == 0)
            level -= step;
        else if (profile == 1)
            level += step;
        else if (profile == 2)
            level += remaining > period / 2 ? step : -step;
        // Going back to the start value drops the rounding remainder. Peak 100 and period 3 give
        // 100, 67, 34 and then 100 again, with no drift from band to band.
        if (++inBand == period) inBand = 0, level = start;
    }
    return true;
}

// The cell height comes before the width in the parameters.
bool qk_CheckerboardOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int cellHeight = Lines(item->NextInt());
    const int cellWidth = Lines(item->NextInt());
    vn_ProcImage* colour1 = item->NextImage();
    vn_ProcImage* colour2 = item->NextImage();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas dst(out, opacity);
    ColourSource one(qk_NestedOutput(colour1), out, opacity), two(qk_NestedOutput(colour2), out, opacity);
    const int W = image->width, H = image->height;
    // Holds the colour choice for the first cell of the current row; it starts true, so the top
    // left cell shows the second image.
    bool rowStart = true;
    int rowCount = 1;
    for (int y = 0; y < H; ++y)
    {
        if (!qk_ImageProgress(H, y)) break;
        bool on = rowStart;
        int count = 1;
        for (int x = 0; x < W; ++x)
        {
            // The counters below advance for points outside the region too, which keeps the
            // pattern tied to the image's corner whatever the region's shape.
            if (image->InRegion(x, y)) (on ? two : one).CopyTo(dst, x, y);
            if (count == cellWidth)
                on = !on, count = 1;
            else
                ++count;
        }
        if (rowCount == cellHeight)
            rowStart = !rowStart, rowCount = 1;
        else
            ++rowCount;
    }
    return true;
}

bool qk_GridOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int a = item->NextInt(), b = item->NextInt(), c = item->NextInt(), d = item->NextInt();
    vn_ProcImage* grid = item->NextImage();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    vn_Image* colour = qk_NestedOutput(grid);
    // A missing colour image makes this operation fail, before any pixel is touched.
    if (!out || !colour) return false;
    vn_OpCanvas dst(out, opacity);
    ColourSource src(colour, out, opacity);
    const int columnPeriod = Lines(c + d), rowPeriod = Lines(a + b);
    const int W = image->width, H = image->height;
    int m = 1;
    for (int y = 0; y < H; ++y)
    {
        if (!qk_ImageProgress(H, y)) break;
        int l = 1;
        for (int x = 0; x < W; ++x)
        {
            if ((l <= a || m <= c) && image->InRegion(x, y)) src.CopyTo(dst, x, y);
            // Both counters run from 1 to their period and start over, also across points the
            // region leaves out.
            l = l == columnPeriod ? 1 : l + 1;
        }
        m = m == rowPeriod ? 1 : m + 1;
    }
    return true;
}
