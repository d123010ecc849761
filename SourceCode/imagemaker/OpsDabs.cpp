// OpsDabs.cpp - painting with single pen dabs: a coloured pen stamped at one (possibly random)
// point, dabs scattered in ramp colours, brush strokes that vary the pen, and alpha-only dabs.
#include <algorithm>

#include "foundation/FieldReader.h"
#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"

namespace
{
// trunc(unit x (to - from) + from) when from < to, else from (no number drawn).
int RandomBetween(int from, int to)
{
    if (from >= to) return from;
    // With from = 5, to = 15 and a draw of 0.5 the result is 10.
    return qk_TruncToInt32(double(qk_RandUnit()) * (to - from) + from);
}
} // namespace

bool qk_PenDabsOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    // Seeding comes before every draw, so the same settings repeat the same dabs.
    crt_srand(uint32_t(item->NextInt()));
    int px = 0, py = 0;
    // One parameter carries both coordinates; without it the point stays at 0, 0.
    if (const vn_Param* p = item->NextValue()) px = p->value.i, py = p->second;
    const uint32_t colour = uint32_t(item->NextInt());
    const char* pen = item->NextText();
    const bool tile = item->NextBool();
    // Peeked before NextInt moves past it, because the loop needs the parameter itself to vary the
    // opacity for each dab.
    const vn_Param* opacityParam = item->PeekItem();
    const int opacity = item->NextInt();
    const int count = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas c(out, opacity);
    c.SetPenFromText(pen ? pen : "");
    c.wrap = tile;
    const int W = image->width, H = image->height;
    for (int i = 0; i < count; ++i)
    {
        // A stop request ends the loop early, but the dabs already painted stay and the operation
        // still succeeds.
        if (!qk_ImageProgress(count, i)) break;
        // Each axis is random on its own, so a dab can have a fixed x and a random y.
        int x = px == VN_RANDOM_INT ? qk_RandMod(W - 1) : px;
        int y = py == VN_RANDOM_INT ? qk_RandMod(H - 1) : py;
        int o = opacity;
        qk_RandomIntParam(&o, opacityParam);
        // The region is tested with the coordinates as WrapCoordinates leaves them. A skipped dab
        // still counts towards count.
        if (!c.WrapCoordinates(&x, &y) || !image->InRegion(x, y)) continue;
        c.SetOpacity(std::clamp(o, 1, 100));
        c.SetPenColorRef(colour);
        c.DrawPoint(x, y);
    }
    return true;
}

// Mode 0 Random Dabs, 1 Random Brush Strokes, 2 Alpha Dabs.
bool qk_ScatteredDabsOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    crt_srand(uint32_t(item->NextInt()));
    const int count = item->NextInt();
    // Alpha dabs have no ramp in their list; reading one would shift every later value.
    vn_ColorRamp* ramp = mode != 2 ? item->NextRamp() : nullptr;
    const char* pen = item->NextText();
    struct Range
    {
        bool on = false;
        int from = 0, to = 0;
    } width, density, softness;
    bool randomShape = false;
    if (mode == 1)
    {
        // All three values of a range are read even when it is switched off, to keep the following
        // ones in step.
        for (Range* r : {&width, &density, &softness})
        {
            r->on = item->NextBool();
            r->from = item->NextInt();
            r->to = item->NextInt();
        }
        randomShape = item->NextBool();
    }
    const bool randomOpacity = item->NextBool();
    const bool tile = item->NextBool();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas c(out, opacity);
    c.SetPenFromText(pen ? pen : "");
    c.wrap = tile;
    c.alphaOnly = mode == 2;
    const int W = image->width, H = image->height;
    for (int i = 0; i < count; ++i)
    {
        // The position is drawn before the region test, so a rejected dab uses up its two draws
        // and one of the count.
        const int x = qk_RandMod(W);
        const int y = qk_RandMod(H);
        if (!image->InRegion(x, y)) continue;
        // The opacity divides the draw: at least 1.
        if (randomOpacity) c.SetOpacity(std::clamp(qk_RandMod(std::max(opacity, 1)), 1, 100));
        // The canvas keeps its pen from dab to dab, so a property whose range is off stays as the
        // pen text set it.
        if (mode == 1)
        {
            if (width.on)
            {
                c.penWidth = std::max(RandomBetween(width.from, width.to), 1);
                // Called after each change of width or shape, before the dab is drawn with them.
                c.UpdatePenMetrics();
            }
            if (density.on) c.density = std::clamp(RandomBetween(density.from, density.to), 1, 100);
            if (softness.on) c.softness = std::clamp(RandomBetween(softness.from, softness.to), -100, 100);
            if (randomShape)
            {
                // Draws below 1 give the shapes 0 to 4; 0.5 gives 2.
                c.penShape = qk_TruncToInt32(double(qk_RandUnit()) * 5.0);
                c.UpdatePenMetrics();
            }
        }
        if (mode == 2)
            c.SetPenColor(0, 0, 0, 255);
        else
            c.SetPenColorRef(qk_RampColor(ramp, qk_RandUnit()));
        c.DrawPoint(x, y);
    }
    return true;
}
