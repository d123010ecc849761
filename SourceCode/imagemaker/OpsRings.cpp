// OpsRings.cpp - pen-drawn gradients and rings: a ramp grown from a centre as squares, circles,
// triangles or a radial sweep, rainbow rings, sets of concentric rings, and soft alpha spots.
#include <algorithm>
#include <cmath>

#include "foundation/FieldReader.h"
#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"

namespace
{
// The ramp position i / n; 0 when n is 0.
float Ratio(int i, int n)
{
    // Division by zero is ruled out here, so callers may pass a radius or count of 0 and get the
    // start of the ramp.
    return n != 0 ? float(i) / float(n) : 0.0f;
}

void Circle(vn_Canvas& c, int x, int y, int radius)
{
    c.DrawArc(x, y, radius, radius, 0.0, 360.0);
}

// The metrics are updated after each change of width, so the two lines belong together. Rings
// whose radii differ by 1 overlap with a pen this wide.
void WidePen(vn_Canvas& c)
{
    c.penWidth = 2;
    c.UpdatePenMetrics();
}
} // namespace

bool qk_ShapeGradientOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int shape = item->NextInt();
    int cx = 0, cy = 0;
    // If the parameter is missing, the centre stays at (0, 0).
    if (const vn_Param* p = item->NextValue()) cx = p->value.i, cy = p->second;
    vn_ColorRamp* ramp = item->NextRamp();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas c(out, opacity);
    c.ClipTo(image);
    const RECT box = qk_GradientBox(image);
    c.penWidth = 2;
    c.BeginStroke();
    c.penWidth = 1;
    if (shape == 0 || shape == 2)
    {
        // The largest distance from the centre to an edge, so the last square reaches the farthest
        // one. In a box from 0 to 256 a centre at x 100 gives 156 across.
        const int R = std::max({std::abs(cx - int(box.left)), std::abs(int(box.right) - cx),
                                std::abs(cy - int(box.top)), std::abs(int(box.bottom) - cy)});
        for (int i = 0; i <= R; ++i)
        {
            c.SetPenColorRef(qk_RampColor(ramp, Ratio(i, R)));
            if (shape == 0)
            {
                c.DrawLine(cx - i, cy - i, cx + i, cy - i, false);
                c.DrawLine(cx + i, cy - i, cx + i, cy + i, false);
                c.DrawLine(cx + i, cy + i, cx - i, cy + i, false);
                c.DrawLine(cx - i, cy + i, cx - i, cy - i, false);
            }
            else
            {
                // The triangle has its tip i above the centre and its base i below it, 2 x i wide.
                c.DrawLine(cx, cy - i, cx + i, cy + i, false);
                c.DrawLine(cx + i, cy + i, cx - i, cy + i, false);
                c.DrawLine(cx - i, cy + i, cx, cy - i, false);
            }
        }
    }
    else if (shape == 1 || shape == 3)
    {
        if (shape == 1) WidePen(c);
        // The right and bottom edges of the box are exclusive, so the last pixel lies one before
        // them.
        const int l = box.left, t = box.top, r = box.right - 1, b = box.bottom - 1;
        // The distance to the farthest corner, cut to whole pixels; circles and rays of this
        // length can cover the box from any centre.
        const int D = std::max(
            {qk_TruncToInt32(qk_Distance2D(cx, cy, l, t)), qk_TruncToInt32(qk_Distance2D(cx, cy, l, b)),
             qk_TruncToInt32(qk_Distance2D(cx, cy, r, b)), qk_TruncToInt32(qk_Distance2D(cx, cy, r, t))});
        // For circles the 3 extra steps make up for the cut and carry the last ring past the
        // corner. The sweep takes far more steps, 31733 for a distance of 100, to keep the rays
        // dense at their outer ends.
        const int N = shape == 1 ? D + 3 : qk_TruncToInt32(D * 317.3008580035) + 3;
        const float reach = float(D);
        for (int i = 0; i < N; ++i)
        {
            if (!qk_ImageProgress(N, i)) return true;
            const float u = Ratio(i, N);
            c.SetPenColorRef(qk_RampColor(ramp, u));
            if (shape == 1)
                Circle(c, cx, cy, i);
            else
            {
                // One pass over the ramp is one full turn. With sine for x and cosine for y it
                // starts towards larger y, and a quarter of the way, at u 0.25, it points towards
                // larger x.
                const double a = u * 6.283185307;
                c.DrawLine(cx, cy, qk_TruncToInt32(cx + std::sin(a) * reach),
                           qk_TruncToInt32(cy + std::cos(a) * reach), false);
            }
        }
    }
    c.EndStroke();
    return true;
}

bool qk_RainbowRingsOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    int cx = 0, cy = 0;
    if (const vn_Param* p = item->NextValue()) cx = p->value.i, cy = p->second;
    const int r0 = item->NextInt();
    const int n = item->NextInt();
    vn_ColorRamp* ramp = item->NextRamp();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas c(out, opacity);
    c.ClipTo(image);
    WidePen(c);
    // The radii run from r0 to r0 + n - 1. With r0 40 and n 10 they are 40 to 49, and the last
    // ring takes ramp position 0.9, so the very end of the ramp is not used.
    for (int i = 0; i < n; ++i)
    {
        if (!qk_ImageProgress(n, i)) break;
        c.SetPenColorRef(qk_RampColor(ramp, Ratio(i, n)));
        Circle(c, cx, cy, r0 + i);
    }
    return true;
}

bool qk_ConcentricRingsOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    crt_srand(uint32_t(item->NextInt()));
    vn_ColorRamp* ramp = item->NextRamp();
    const bool useRamp = item->NextBool();
    int px = 0, py = 0;
    if (const vn_Param* p = item->NextValue()) px = p->value.i, py = p->second;
    const int radius = item->NextInt();
    const bool tile = item->NextBool();
    const int opacity = item->NextInt();
    const int count = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas c(out, opacity);
    c.wrap = tile;
    c.ClipTo(image);
    WidePen(c);
    for (int k = 0; k < count; ++k)
    {
        if (!qk_ImageProgress(count, k)) break;
        int x = px, y = py;
        qk_RandomPointParam(&x, &y, image, tile);
        // Without this draw the radius below and all later random numbers would change, and a
        // given seed would make a different picture.
        if (opacity == VN_RANDOM_INT) crt_rand(); // drawn and not used
        // A random radius lies between 1 and 255.
        const int R = radius == VN_RANDOM_INT ? 1 + crt_rand() % 255 : radius;
        // This test comes after the random draws, so a set that is left out does not change the
        // numbers the next sets get.
        if (!c.WrapCoordinates(&x, &y) || !image->InRegion(x, y) || R < 0) continue;
        // The last ring is included, so the ramp is used from 0 up to 1; a radius of 0 draws a
        // single step at ramp position 0.
        for (int i = 0; i <= R; ++i)
        {
            const float t = Ratio(i, R);
            if (useRamp)
                c.SetPenColorRef(qk_RampColor(ramp, t));
            else
            {
                // The grey rises from black at the centre: ring 1 of 4 gives 63, ring 4 gives 255.
                const int g = std::min(qk_TruncToInt32(t * 255.0f), 255);
                c.SetPenColor(g, g, g, 255);
            }
            Circle(c, x, y, i);
        }
    }
    return true;
}

bool qk_AlphaSpotsOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    crt_srand(uint32_t(item->NextInt()));
    int px = 0, py = 0;
    if (const vn_Param* p = item->NextValue()) px = p->value.i, py = p->second;
    const int spotRadius = item->NextInt();
    const int core = item->NextInt();
    const bool tile = item->NextBool();
    const int strength = item->NextInt();
    const int count = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas c(out);
    c.alphaOnly = true;
    c.wrap = tile;
    c.ClipTo(image);
    WidePen(c);
    for (int k = 0; k < count; ++k)
    {
        if (!qk_ImageProgress(count, k)) break;
        int x = px, y = py;
        qk_RandomPointParam(&x, &y, image, tile);
        // Strength is drawn before the radius, and swapping the two would change the result of a
        // given seed. The random ranges are 1 to 99 and 1 to 1999.
        const int s = strength == VN_RANDOM_INT ? 1 + crt_rand() % 99 : strength;
        const int n = spotRadius == VN_RANDOM_INT ? 1 + crt_rand() % 1999 : spotRadius;
        if (!c.WrapCoordinates(&x, &y) || !image->InRegion(x, y)) continue;
        const float f = float(s * 0.01);
        // The pen for the inner part, used until the falloff starts: strength 50 gives alpha 127.
        c.SetPenColor(0, 0, 0, std::min(255, qk_TruncToInt32(s * 0.01 * 255)));
        for (int j = 0; j <= n; ++j)
        {
            // Up to the core radius the pen set above stays in use. If the core is as large as the
            // spot or larger, the whole spot keeps full strength.
            if (j > core && n != core)
            {
                // The falloff is linear from the core to the rim. With core 10, radius 30 and
                // strength 50, ring 20 has D 127.5 and so alpha 63, and ring 30 ends at 0.
                const double D = (1.0 - double(j - core) / double(n - core)) * 255.0;
                const int v = std::clamp(qk_TruncToInt32(D), 0, 255);
                c.SetPenColor(v, v, v, std::clamp(qk_TruncToInt32(D * f), 0, 255));
            }
            Circle(c, x, y, j);
        }
    }
    return true;
}
