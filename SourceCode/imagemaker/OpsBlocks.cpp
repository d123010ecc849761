// OpsBlocks.cpp - operations that rearrange rectangles of the output: tile copies, quarter-turned
// tiles, shifted strips, moved blocks, scaled copies, a zoom tunnel and two bevelled patchworks.
// Each builds its picture from a copy of the output taken when it starts.
#include <algorithm>

#include "foundation/FieldReader.h"
#include "gdi/Dib.h"
#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"

namespace
{
RECT Moved(const RECT& r, int dx, int dy)
{
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// A source position for a tile of size n in an image of size: trunc(unit x (size - n)), or 0 (no
// number drawn) when the tile does not fit.
int SourcePosition(int size, int n)
{
    // The number is drawn only when the tile is smaller than the image, so a tile of equal size
    // takes position 0 and leaves the random sequence where it was. Drawing regardless would shift
    // every later number and change the picture a seed gives. With size 100, n 30 and a unit of
    // 0.5 the position is 35.
    return size - n > 0 ? qk_TruncToInt32(double(qk_RandUnit()) * (size - n)) : 0;
}

// Copies the tile's source area of the output to D in the copy, again one image to the left or up
// when wrapping and D crosses the right or bottom edge.
void PlaceTile(vn_Image* copy, vn_Image* out, const RECT& D, const RECT& source, bool wrap, int W, int H)
{
    // Reading from the output and writing to the copy keeps a tile from picking up tiles placed
    // before it, however much they overlap.
    copy->BlitFrom(&D, out, &source, 0, 100);
    if (!wrap) return;
    // Callers pass D with right as the tile's last column, so a tile that just fits needs no
    // second copy. With W 100 and tiles 20 wide, a tile at 80 ends at 99 and is drawn once; one at
    // 90 ends at 109 and is drawn again from -10 to 9.
    if (D.right >= W)
    {
        const RECT left = Moved(D, -W, 0);
        copy->BlitFrom(&left, out, &source, 0, 100);
    }
    if (D.bottom >= H)
    {
        const RECT up = Moved(D, 0, -H);
        copy->BlitFrom(&up, out, &source, 0, 100);
    }
}
} // namespace

bool qk_TileCopiesOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    // The two declarators are evaluated left to right, so rows takes the first parameter and
    // columns the second. Both divide the image below and so must be at least 1.
    const int rows = std::max(item->NextInt(), 1), columns = std::max(item->NextInt(), 1);
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OutputCopy copy(out);
    if (!copy) return false;
    {
        vn_Canvas c(copy.get());
        // Integer tile sizes can leave a strip uncovered on the right and bottom, and this clear
        // makes it background. With W 100 and 3 columns, tw is 33 and column 99 is never drawn.
        c.ClearToColorRef(image->background);
    }
    const int W = image->width, H = image->height, tw = W / columns, th = H / rows;
    HDC copyDC = nullptr, outDC = nullptr;
    if (copy.get()->GetDC(&copyDC, true))
    {
        if (out->GetDC(&outDC, false))
        {
            for (int i = 0; i < rows; ++i)
            {
                // Stopping early leaves only the loops, so both device contexts are still released
                // and the tiles finished so far are composited.
                if (!qk_ImageProgress(rows, i)) break;
                for (int c = 0; c < columns; ++c)
                {
                    SetStretchBltMode(copyDC, HALFTONE);
                    StretchBlt(copyDC, c * tw, i * th, tw, th, outDC, 0, 0, W, H, SRCCOPY);
                }
            }
            out->ReleaseDC(outDC);
        }
        copy.get()->ReleaseDC(copyDC);
    }
    image->CompositeImage(copy.get(), nullptr, nullptr, false, opacity, false);
    return true;
}

// Tiles are drawn straight onto the output with the opacity applied per tile, so no composite
// follows. The copy is never written, which lets every turn read the original picture although its
// surroundings have already been replaced.
bool qk_RotatedTilesOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    crt_srand(uint32_t(item->NextInt()));
    const int n = std::max(item->NextInt(), 1);
    const bool random = item->NextBool();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OutputCopy copy(out);
    if (!copy) return false;
    const float turns[4] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f};
    // Pixels left over by the division keep the output's own picture: width 100 with n 3 gives
    // tiles of 33 and leaves column 99 alone.
    const int tw = image->width / n, th = image->height / n;
    int t = 0, u = 0;
    for (int j = 0; j < n; ++j)
    {
        if (!qk_ImageProgress(n, j)) break;
        const int y0 = j * th;
        for (int c = 0; c < n; ++c)
        {
            const int x0 = c * tw;
            image->DrawRotatedImage(turns[t], copy.get(), RECT{x0, y0, x0 + tw, y0 + th},
                                    POINT{x0 + tw / 2, y0 + th / 2}, false, opacity, 0, false);
            t = random ? crt_rand() % 3 : (t + 1) % 4;
        }
        // Without random turns, u moves each row's first turn on by one, so the tile in row j and
        // column c gets turn (j + c) % 4 and equal turns lie on diagonals.
        u = (u + 1) % 4;
        t = random ? crt_rand() % 3 : u;
    }
    return true;
}

bool qk_ShiftedStripsOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    crt_srand(uint32_t(item->NextInt()));
    const int direction = item->NextInt();
    // The strip width steps the strips and divides the image: at least 1.
    const int s = std::max(item->NextInt(), 1);
    const int d = item->NextInt();
    const bool random = item->NextBool();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OutputCopy copy(out);
    if (!copy) return false;
    const int W = image->width, H = image->height;
    const bool vertical = direction == 0;
    RECT source = vertical ? RECT{0, 0, s, H} : RECT{0, 0, W, s};
    RECT dest = source;
    // The extra strip covers the remainder: W 100 and s 30 give 4 strips, the last one partly
    // outside. A direction other than 0 or 1 gives no strips, and the unchanged copy is
    // composited.
    const int count = direction == 0 ? W / s + 1 : direction == 1 ? H / s + 1 : 0;
    for (int k = 0; k < count; ++k)
    {
        if (!qk_ImageProgress(count, k)) break;
        if (vertical)
        {
            const int step = random ? qk_RandMod(H) : d;
            // The shift accumulates, because dest keeps its offset when it moves on to the next
            // strip. With d 30 and H 100 the tops run 30, 60, 90, then 120, which wraps to 20.
            dest = Moved(dest, 0, step);
            // A step longer than the image wraps as often as it needs, so the strip stays a roll.
            while (dest.top > H)
                dest = Moved(dest, 0, -H);
            copy.get()->BlitFrom(&dest, out, &source, 0, 100);
            // The strip is as tall as the image, so the part pushed past the bottom is filled in
            // by a second copy one height up. A top of 30 with H 100 covers rows from 30 down, and
            // the copy at -70 covers the rows above.
            const RECT wrapped = Moved(dest, 0, -H);
            copy.get()->BlitFrom(&wrapped, out, &source, 0, 100);
            source = Moved(source, s, 0), dest = Moved(dest, s, 0);
        }
        else
        {
            const int step = random ? qk_RandMod(W) : d;
            dest = Moved(dest, step, 0);
            while (dest.left > W)
                dest = Moved(dest, -W, 0);
            copy.get()->BlitFrom(&dest, out, &source, 0, 100);
            const RECT wrapped = Moved(dest, -W, 0);
            copy.get()->BlitFrom(&wrapped, out, &source, 0, 100);
            source = Moved(source, 0, s), dest = Moved(dest, 0, s);
        }
    }
    image->CompositeImage(copy.get(), nullptr, nullptr, false, opacity, false);
    return true;
}

// Mode 0 Move Block, 1 Scaled Copies, 2 Zoom Tunnel.
bool qk_BlockCopyOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    POINT a{0, 0}, b{0, 0}, o{0, 0};
    int px = 100, py = 100, count = 1, opacity = 100;
    bool wide = true;
    if (mode == 2)
    {
        a = qk_NextPair(item);
        opacity = item->NextInt();
        // The count is a divisor in the tunnel, hence the minimum of 1. The other two modes use it
        // only as a loop bound, where zero or less draws nothing.
        count = std::max(item->NextInt(), 1);
    }
    else
    {
        crt_srand(uint32_t(item->NextInt()));
        a = qk_NextPair(item);
        if (mode == 0)
            b = qk_NextPair(item), o = qk_NextPair(item);
        else
            px = item->NextInt(), py = item->NextInt();
        wide = item->NextBool();
        opacity = item->NextInt();
        count = item->NextInt();
    }
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OutputCopy copy(out);
    if (!copy) return false;
    const int W = image->width, H = image->height;
    const RECT whole{0, 0, W - 1, H - 1};
    if (mode == 0)
        for (int k = 0; k < count; ++k)
        {
            if (!qk_ImageProgress(count, k)) break;
            // Points are resolved on locals because qk_RandomPointParam gets their addresses; a, b
            // and o must reach the next pass as they were read.
            int32_t ax = a.x, ay = a.y, bx = b.x, by = b.y, ox = o.x, oy = o.y;
            qk_RandomPointParam(&ax, &ay, image, wide);
            qk_RandomPointParam(&bx, &by, image, wide);
            qk_RandomPointParam(&ox, &oy, image, wide);
            // The two corners may come in any order: (80, 10) and (20, 50) give the rectangle 20,
            // 10, 80, 50.
            const RECT S{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
            {
                // The old place is filled before the block is drawn, so a destination overlapping
                // it is not wiped out. The fill touches only the copy, and the block's pixels are
                // still in the output.
                vn_Canvas c(copy.get());
                c.SetFillColorRef(image->background);
                c.FillRect(S.left, S.top, S.right, S.bottom);
            }
            const RECT dest = Moved(S, ox, oy);
            copy.get()->BlitFrom(&dest, out, &S, wide ? VN_BLIT_WRAP : 0, 100);
        }
    else if (mode == 1)
        for (int k = 0; k < count; ++k)
        {
            if (!qk_ImageProgress(count, k)) break;
            int32_t x = a.x, y = a.y;
            qk_RandomPointParam(&x, &y, image, wide);
            // These are inverse scales, and the minimum of 1 avoids a division by zero. With px 50
            // and W 400, qx is 2 and the copy is 200 wide.
            const float qx = 100.0f / float(std::max(px, 1)), qy = 100.0f / float(std::max(py, 1));
            const RECT dest{x, y, x + qk_TruncToInt32(W / qx), y + qk_TruncToInt32(H / qy)};
            copy.get()->BlitFrom(&dest, out, &whole, VN_BLIT_STRETCH, 100);
        }
    else
    {
        int32_t cx = a.x, cy = a.y;
        qk_RandomPointParam(&cx, &cy, image, true);
        // Each step trims ex from both sides, and count - 1 steps leave about W / count. With W
        // 400 and count 4, ex is 50 and the widths are 300, 200 and 100. The centre is resolved
        // once, so all frames share it, and going from large to small keeps the inner frames on
        // top.
        const int ex = W / (2 * count), ey = H / (2 * count);
        RECT r{cx - W / 2, cy - (H - 1) / 2, cx + W / 2, cy + (H - 1) / 2};
        for (int i = 0; i < count - 1; ++i)
        {
            if (!qk_ImageProgress(count - 1, i)) break;
            r.left += ex, r.right -= ex, r.top += ey, r.bottom -= ey;
            copy.get()->BlitFrom(&r, out, &whole, VN_BLIT_STRETCH, 100);
        }
    }
    image->CompositeImage(copy.get(), nullptr, nullptr, false, opacity, false);
    return true;
}

bool qk_PatchworkOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    crt_srand(uint32_t(item->NextInt()));
    // Tile sizes step the loops: at least 1.
    const int w = std::max(item->NextInt(), 1), h = std::max(item->NextInt(), 1);
    const int sideLines = item->NextInt(), endLines = item->NextInt(), style = item->NextInt();
    const int bevelOpacity = item->NextInt();
    const uint32_t light = uint32_t(item->NextInt()), dark = uint32_t(item->NextInt());
    const bool stagger = item->NextBool();
    const bool wrap = item->NextBool();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OutputCopy copy(out);
    if (!copy) return false;
    const int W = image->width, H = image->height, offset = stagger ? w / 2 : 0;
    bool shifted = false;
    for (int y = 0; y < H; y += h, shifted = !shifted)
    {
        if (!qk_ImageProgress(H, y)) break;
        const int start = shifted ? offset : 0;
        // A shifted row starts half a tile in and runs the same distance past W, so it has as many
        // tiles as the others. With W 100 and w 20 it starts tiles at 10, 30, 50, 70 and 90; when
        // wrapping, the last one also fills the gap on the left. Without wrapping, that gap keeps
        // the original picture.
        for (int x = start; x < start + W; x += w)
        {
            const RECT D{x, y, x + w - 1, y + h - 1};
            // Separate statements fix the order of the draws, x before y, and with it the picture
            // a seed gives.
            const int sx = SourcePosition(W, w);
            const int sy = SourcePosition(H, h);
            PlaceTile(copy.get(), out, D, RECT{sx, sy, sx + w, sy + h}, wrap, W, H);
            qk_DrawBevelFrame(nullptr, copy.get(), sideLines, endLines, style, wrap, bevelOpacity, false,
                              false, D, light, dark);
        }
    }
    image->CompositeImage(copy.get(), nullptr, nullptr, false, opacity, false);
    return true;
}

bool qk_ScatteredPatchesOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    crt_srand(uint32_t(item->NextInt()));
    const int w = item->NextInt(), wMin = item->NextInt(), wMax = item->NextInt();
    const int h = item->NextInt(), hMin = item->NextInt(), hMax = item->NextInt();
    const int sideLines = item->NextInt(), endLines = item->NextInt(), style = item->NextInt();
    const int bevelOpacity = item->NextInt();
    const bool second = item->NextBool();
    const bool rising = item->NextBool();
    const uint32_t light = uint32_t(item->NextInt()), dark = uint32_t(item->NextInt());
    const int count = item->NextInt();
    const bool wrap = item->NextBool();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OutputCopy copy(out);
    if (!copy) return false;
    const int W = image->width, H = image->height;
    // Styles 0 and 2 swap, as do 1 and 3, and other values stay as they are. Only the second frame
    // uses the result.
    const int opposite = style == 0 ? 2 : style == 1 ? 3 : style == 2 ? 0 : style == 3 ? 1 : style;
    auto size = [](int v, int lo, int hi)
    {
        // Only VN_RANDOM_INT brings in the range; a fixed size, or a range with lo not below hi,
        // draws no number. With lo 10, hi 30 and a unit of 0.5 the size is 20.
        if (v != VN_RANDOM_INT) return std::max(v, 1);
        if (lo >= hi) return std::max(lo, 1);
        return std::max(qk_TruncToInt32(lo + double(qk_RandUnit()) * (hi - lo)), 1);
    };
    auto place = [](int n) { return n > 0 ? qk_TruncToInt32(double(qk_RandUnit()) * n) : 0; };
    for (int i = 0; i < count; ++i)
    {
        if (!qk_ImageProgress(count, i)) break;
        // The draws run width, height, left, top, then source x and y. Reordering them changes
        // every seeded picture. The corner is chosen without regard to the size, so patches may
        // hang over the right and bottom edges.
        const int pw = size(w, wMin, wMax);
        const int ph = size(h, hMin, hMax);
        const int left = place(W);
        const int top = place(H);
        const RECT D{left, top, left + pw - 1, top + ph - 1};
        const int sx = SourcePosition(W, pw);
        const int sy = SourcePosition(H, ph);
        PlaceTile(copy.get(), out, D, RECT{sx, sy, sx + pw, sy + ph}, wrap, W, H);
        qk_DrawBevelFrame(nullptr, copy.get(), sideLines, endLines, style, wrap, bevelOpacity, false, rising,
                          D, light, dark);
        // The second frame goes over the first on the same rectangle, before the next patch can
        // cover either.
        if (second)
            qk_DrawBevelFrame(nullptr, copy.get(), sideLines, endLines, opposite, wrap, bevelOpacity, true,
                              rising, D, light, dark);
    }
    image->CompositeImage(copy.get(), nullptr, nullptr, false, opacity, false);
    return true;
}
