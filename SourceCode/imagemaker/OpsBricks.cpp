// OpsBricks.cpp - brick walls (coloured from images, or per brick from a ramp over a bump image)
// and bevelled blocks, each drawn by walking the image with counters.
#include <algorithm>
#include <vector>

#include "foundation/TextFormat.h"
#include "images/ImageMgr.h"
#include "imagemaker/OpDrawing.h"
#include "imagemaker/Ops.h"
#include "win32/CRuntime.h"

namespace
{
enum BrickMode : int
{
    kBricks = 0,
    kBumpBricks = 1,
};

void FillBrickColours(std::vector<uint32_t>& table, vn_ColorRamp* ramp)
{
    // One number is used per entry, whether or not a course has that many bricks, so reseeding and
    // refilling always gives the same table. Dividing by 32767 takes the largest crt_rand value to
    // 1.
    for (uint32_t& c : table)
        c = qk_RampColor(ramp, float(crt_rand()) / 32767.0f);
}
} // namespace

// Three counters drive the walk: column holds the pixels left in the current run, row the lines
// left in the current course or mortar bed, and brick the table entry for the current brick. Inner
// loop steps end runs; the code after each line ends courses.
bool qk_BrickOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    int seed = 0;
    vn_ColorRamp* ramp = nullptr;
    if (mode == kBumpBricks)
    {
        seed = item->NextInt();
        ramp = item->NextRamp();
    }
    vn_ProcImage* brickImage = item->NextImage();
    vn_ProcImage* mortarImage = item->NextImage();
    // Lengths are at least one pixel whatever the file or a size-relative default gave.
    int length = std::max(item->NextInt(), 1);
    int height = std::max(item->NextInt(), 1);
    const int mortar = std::max(item->NextInt(), 0);
    const int offset = item->NextInt();
    const int lengthChange = item->NextInt();
    const int heightChange = item->NextInt();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    vn_Image* brickOut = qk_NestedOutput(brickImage);
    vn_Image* mortarOut = qk_NestedOutput(mortarImage);
    if (!out || !brickOut || !mortarOut) return false;
    const int W = image->width, H = image->height;
    std::vector<uint32_t> table;
    if (mode == kBumpBricks)
    {
        crt_srand(uint32_t(seed));
        // A brick is at least one pixel long, so one entry per image column is enough for any
        // course.
        table.resize(size_t(std::max(W, 1)));
        FillBrickColours(table, ramp);
    }
    vn_OpCanvas c(out, opacity);
    vn_OpCanvas bc(brickOut);
    vn_OpCanvas mc(mortarOut);
    // Each row is walked in runs of one brick or one mortar gap, gathered into a row of colours and
    // written in one go; the counters change only where a run ends.
    std::vector<uint32_t> colours(size_t(std::max(W, 0)));
    int column = length, row = height, brick = 0;
    bool inBrick = true, inCourse = true, odd = false;
    for (int y = 0; y < H; ++y)
    {
        if (!qk_ImageProgress(H, y)) break;
        for (int x = 0; x < W;)
        {
            const int n = std::min(column, W - x);
            uint32_t* run = colours.data() + x;
            // A pixel is mortar in a gap between bricks or anywhere in a bed between courses. With
            // mortar 0 the flags still toggle, but this test keeps every run a brick.
            const bool inMortar = (!inBrick || !inCourse) && mortar != 0;
            const vn_OpCanvas& source = inMortar ? mc : bc;
            // Pixels off the source image are black.
            if (!source.Inside(x, y) || !source.Inside(x + n - 1, y)) std::fill_n(run, n, 0u);
            source.ReadSpanRGBA(x, y, n, run);
            const uint32_t t = !inMortar && mode == kBumpBricks ? table[size_t(brick)] : 0;
            if (t == 0)
                for (int i = 0; i < n; ++i)
                    run[i] |= 0xFF000000u;
            else
            {
                // The ramp colour is added to the image channel by channel, with red in the low
                // byte, and stops at 255: 200 plus 100 gives 255. A zero entry adds nothing and
                // takes the plain path, which only sets alpha.
                const int tr = int(t & 0xFF), tg = int(t >> 8 & 0xFF), tb = int(t >> 16 & 0xFF);
                for (int i = 0; i < n; ++i)
                {
                    const uint32_t v = run[i];
                    const int r = std::min(int(v & 0xFF) + tr, 255),
                              g = std::min(int(v >> 8 & 0xFF) + tg, 255),
                              b = std::min(int(v >> 16 & 0xFF) + tb, 255);
                    run[i] = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u;
                }
            }
            x += n;
            column -= n;
            if (column != 0) break; // the row ends inside the run
            const int last = x - 1;
            // A brick ending exactly on the last column leaves inBrick set, so the next line opens
            // with a brick. That happens with length 30, mortar 10 and W 110, where the third
            // brick ends at 109.
            if (!(last == W - 1 && inBrick))
            {
                inBrick = !inBrick;
                if (!inBrick && mortar != 0)
                {
                    column = mortar;
                    continue;
                }
            }
            ++brick;
            // A brick that will run past the right edge takes the first brick's colour, so the two
            // cut pieces match when the wall is tiled sideways. With W 100, length 30 and mortar
            // 10, the gap ends at 79, and 79 + 30 reaches past the edge, so entry 0 is used.
            if (brick >= W || last + length >= W) brick = 0;
            column = length;
        }
        // Without a region the line goes out in one call; with one, each pixel has to be tested.
        if (!image->region)
        {
            if (opacity == 100)
                c.WriteSpanRGBA(0, y, W, colours.data());
            else
                c.BlendSpanRGBA(0, y, W, colours.data());
        }
        else
            for (int x = 0; x < W; ++x)
                if (image->InRegion(x, y))
                {
                    const uint32_t v = colours[size_t(x)];
                    qk_WritePixel(c, opacity, x, y, int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF));
                }
        if (--row == 0)
        {
            // With mortar, courses and beds alternate; without it, inCourse stays true and one
            // course follows another. Size changes apply only when a course begins and never go
            // below 1.
            if (mortar != 0) inCourse = !inCourse;
            if (inCourse)
            {
                length = std::max(length + lengthChange, 1);
                height = std::max(height + heightChange, 1);
                // The stagger must flip once per course. With mortar that happens on entering the
                // bed, and without a bed it has to happen here.
                if (mortar == 0) odd = !odd;
                row = height;
                if (mode == kBumpBricks)
                {
                    // The last course repeats the first one's colours, so the wall tiles.
                    if (y + height >= H) crt_srand(uint32_t(seed));
                    FillBrickColours(table, ramp);
                }
            }
            else
            {
                odd = !odd;
                row = mortar;
            }
        }
        brick = 0;
        // Staggered lines open with a cut brick: length 40 and offset 50 start with 20 pixels. The
        // minimum of 1 keeps the first run from being empty, and a brick of length 1 is not cut.
        column = odd && length > 1 ? std::max(1, qk_TruncToInt32(length * offset * 0.01)) : length;
    }
    return true;
}

// Each block is darkened in place by concentric outlines, from the border inwards, and pixels
// inside the last ring are left alone. Since the output is changed directly, stopping early keeps
// the blocks already done.
bool qk_BevelledBlocksOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int w = item->NextInt();
    const int h = item->NextInt();
    const int rings = std::max(item->NextInt(), 1);
    const float edge = float(item->NextInt()) * 0.01f;
    const int opacity = item->NextInt();
    // Both sizes are divisors below, so this check has to come first.
    if (w <= 0 || h <= 0) return false;
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas c(out, opacity);
    // The extra block in each direction covers the remainder at the right and bottom; plot drops
    // whatever falls outside the canvas.
    const int across = image->width / w + 1, down = image->height / h + 1;
    const int total = across * down;
    int done = 0;
    for (int by = 0; by < down; ++by)
        for (int bx = 0; bx < across; ++bx)
        {
            if (!qk_ImageProgress(total, done++)) return true;
            int left = bx * w, top = by * h, right = left + w, bottom = top + h;
            for (int r = 0; r < rings; ++r)
            {
                // The factor grows inwards and stops at 1. With 4 rings and an edge of 20 it is
                // about 0.2, 0.45, 0.7 and 0.95.
                const float k = std::min(1.0f, float(r) / float(rings) + edge);
                auto plot = [&](int x, int y)
                {
                    if (!c.Inside(x, y)) return;
                    int cr = 0, cg = 0, cb = 0;
                    c.ReadPixelRGB(x, y, &cr, &cg, &cb);
                    c.SetPenColor(std::min(qk_TruncToInt32(cr * k), 255),
                                  std::min(qk_TruncToInt32(cg * k), 255),
                                  std::min(qk_TruncToInt32(cb * k), 255), 255);
                    c.DrawPoint(x, y);
                };
                for (int y = top; y <= bottom; ++y)
                {
                    if (y == top || y == bottom)
                        for (int x = left; x <= right; ++x)
                            plot(x, y);
                    else
                    {
                        plot(left, y);
                        // Once a ring has shrunk to one column, both sides are the same pixel, and
                        // plotting it twice would darken it twice.
                        if (right != left) plot(right, y);
                    }
                }
                if (w < r || h < r) break;
                ++left, ++top, --right, --bottom;
                // Small blocks run out of room before all rings are drawn: with w 5 the sides go 0
                // and 5, 1 and 4, 2 and 3, then cross, which ends the block after three rings.
                if (right < left || bottom < top) break;
            }
        }
    return true;
}

// The image is divided into cells, each holding one crossing, a piece of both strands and a gap
// corner. The flag top says the column strand passes over; the other strand then shows only in the
// gap beside it.
bool qk_WeaveOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    // Strand widths divide the image into cells: widths at least 1, gaps at least 0.
    const int a = std::max(item->NextInt(), 1);
    const int ag = std::max(item->NextInt(), 0);
    const int b = std::max(item->NextInt(), 1);
    const int bg = std::max(item->NextInt(), 0);
    vn_ProcImage* rowImage = item->NextImage();
    vn_ProcImage* columnImage = item->NextImage();
    const bool shadeAcross = item->NextBool();
    const float acrossLift = float(item->NextInt()) * 0.01f;
    const bool shadeAlong = item->NextBool();
    const float alongLift = float(item->NextInt()) * 0.01f;
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    vn_Image* rowOut = qk_NestedOutput(rowImage);
    vn_Image* columnOut = qk_NestedOutput(columnImage);
    if (!out || !rowOut || !columnOut) return false;
    vn_OpCanvas c(out, opacity);
    vn_OpCanvas rc(rowOut);
    vn_OpCanvas cc(columnOut);
    const int px = b + bg, py = a + ag;
    // A strand passing over is visible across the other strand and the gap on both sides, and
    // these are half those lengths. With a 10 and ag 2, ha is 7, and the column shade rises from
    // 2/7 at i 0 to 1 at i 5, then falls again.
    const float ha = float(a + 2 * ag) / 2.0f, hb = float(b + 2 * bg) / 2.0f;
    const int across = image->width / px + 1, down = image->height / py + 1;
    // Rises from 0 at one edge of a strand to 1 in its middle and falls back: for size 10, v 0
    // gives 0, v 5 gives 1 and v 9 gives about 0.2.
    auto tent = [](int v, int size)
    { return v <= size / 2 ? float(v) / (size * 0.5f) : 1.0f - float(v - size / 2) / (size * 0.5f); };
    bool top = true;
    for (int cy = 0; cy < down; ++cy)
    {
        const bool rowStart = top;
        for (int cx = 0; cx < across; ++cx)
        {
            if (!qk_ImageProgress(across * down, cy * across + cx)) return true;
            for (int i = 0; i < py; ++i)
                for (int j = 0; j < px; ++j)
                {
                    if (j >= b && i >= a) continue; // the gap corner stays
                    const int X = cx * px + j, Y = cy * py + i;
                    if (X >= image->width || Y >= image->height) continue;
                    bool column;
                    float along, acrossFactor;
                    if (top)
                    {
                        column = j < b;
                        along = column ? (i <= a / 2 ? float(ag + i) / ha : 1.0f - float(i - a / 2) / ha)
                                       : float(j - b) / hb;
                        acrossFactor = column ? tent(j, b) : tent(i, a);
                    }
                    else
                    {
                        column = i >= a;
                        // An underlying strand starts at 0 where it emerges and brightens through
                        // the gap. The next cell, where it passes over, starts from the gap's
                        // width, so the shade carries on without a jump.
                        along = column ? float(i - a) / ha
                                       : (j <= b / 2 ? float(bg + j) / hb : 1.0f - float(j - b / 2) / hb);
                        acrossFactor = column ? tent(j, b) : tent(i, a);
                    }
                    int ch[3] = {0, 0, 0};
                    vn_OpCanvas& src = column ? cc : rc;
                    if (src.Inside(X, Y)) src.ReadPixelRGB(X, Y, &ch[0], &ch[1], &ch[2]);
                    // The lift is added before the cap at 1, so a lift of 100 turns the shading
                    // off. Both shadings multiply, one after the other.
                    if (shadeAcross)
                        for (int& v : ch)
                            v = qk_TruncToInt32(v * std::min(1.0f, acrossFactor + acrossLift));
                    if (shadeAlong)
                        for (int& v : ch)
                            v = qk_TruncToInt32(v * std::min(1.0f, along + alongLift));
                    c.SetPixelRGBA(X, Y, qk_ClampByte(ch[0]), qk_ClampByte(ch[1]), qk_ClampByte(ch[2]), 255);
                }
            top = !top;
        }
        // Flipping from the row's own start keeps the checkerboard. With an even number of cells
        // across, top is back at its starting value here, and the next row would otherwise repeat
        // this one.
        top = !rowStart;
    }
    return true;
}
