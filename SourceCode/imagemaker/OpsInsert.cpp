// OpsInsert.cpp - pictures put into the output: an image asset (stretched, unscaled or as an alpha
// mask), a nested image repeated on a grid, around a ring or scattered as sprites, a nested image
// laid over the output, and text.
#include <algorithm>
#include <cstring>

#include "foundation/FileNames.h"
#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"

// Each operation reads its parameters from the layer item in a fixed order, makes sure the image
// has an output, gets a source picture and composites it onto that output. A missing output or
// source ends an operation with false, while empty content counts as success with nothing drawn.
// The image asset and the sprites are first gathered in a working surface, while grid, ring and
// child images go straight to the output. Text takes no source picture of its own and is drawn
// through a canvas, with a nested image at most colouring the pen. The parameter reads must keep
// their order, since each one moves on to the next value.
bool qk_InsertImageOperation(bool alphaMask, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const char* tagged = item->NextText();
    const POINT a = qk_NextPair(item), b = qk_NextPair(item), s = qk_NextPair(item);
    const int choice = item->NextInt();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    char name[260] = {};
    qk_SplitAssetTag(name, sizeof name, tagged ? tagged : "");
    // A definition of the rendering maker lends its current output; a definition being rendered is
    // never rendered again (Render refuses it), so an image that inserts itself, directly or through
    // others, borrows what it has drawn so far or inserts nothing.
    CTextureMaker* maker = image->renderMaker;
    vn_Image* inserted = nullptr;
    bool borrowed = false;
    // A definition that has no output yet leaves inserted null, so the search goes on to
    // qk_AcquireImage with the same name.
    if (vn_ProcImage* def = maker && name[0] ? maker->FindItem(name) : nullptr)
        if ((inserted = def->output.Get())) borrowed = true;
    if (!inserted && name[0]) // at its own size, not stretched over a texture the device enlarged
        inserted =
            qk_AcquireImage(maker ? maker->owner : nullptr, name, out->kind, true, 1, 0, true, nullptr, true);
    if (!inserted) return false;
    // Gives the acquired picture back on each way out of the function, early returns included. A
    // borrowed picture still belongs to its definition and must not be released here. The guard is
    // declared before the working copy and the canvases, so it runs after they are gone.
    struct Acquired
    {
        vn_Image** image;
        bool borrowed;
        ~Acquired()
        {
            CImageMgr* mgr = qk_ImageMgr();
            if (!borrowed && *image && mgr) mgr->ReleaseImage(image, false);
        }
    } release{&inserted, borrowed};

    // The picture goes into this copy first, so the output stays unchanged until the composite or
    // the alpha loop below. It also keeps source and target apart when the borrowed picture is
    // this image's own output.
    vn_OutputCopy copy(out);
    if (!copy) return false;
    const int W = image->width, H = image->height;
    // The two corners may come in any order: (200, 10) and (20, 90) give left 20, top 10, right
    // 200, bottom 90.
    const RECT R{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (choice == 0)
        copy.get()->BlitFrom(&R, inserted, nullptr, VN_BLIT_STRETCH, 100);
    else if (choice == 1)
    {
        // The source area is bounded by the target's size as drawn; the copy clips it to the
        // inserted image itself.
        const RECT source{s.x, s.y, std::min<LONG>(W, s.x + (R.right - R.left)),
                          std::min<LONG>(H, s.y + (R.bottom - R.top))};
        // Only these two formats blit by their alpha; a picture in another format is copied as a
        // plain rectangle.
        const bool keyed = inserted->format == D3DFMT_A8R8G8B8 || inserted->format == D3DFMT_A1R5G5B5;
        copy.get()->BlitFrom(&R, inserted, &source, keyed ? VN_BLIT_ALPHAMASK : 0, 100);
    }
    if (!alphaMask)
    {
        image->CompositeImage(copy.get(), nullptr, nullptr, false, opacity, false);
        return true;
    }
    // No opacity goes to this canvas, because in mask mode the opacity is already part of the
    // alpha value computed below.
    vn_OpCanvas dst(out);
    vn_OpCanvas src(copy.get());
    qk_ForEachPixel(image,
                    [&](int x, int y)
                    {
                        int r = 0, g = 0, bl = 0, al = 0, cr = 0, cg = 0, cb = 0;
                        qk_ReadRGB(src, x, y, &cr, &cg, &cb);
                        if (!dst.Inside(x, y)) return;
                        // The old colour is read so that it can be written back unchanged; only
                        // the alpha is replaced.
                        dst.ReadPixelRGBA(x, y, &r, &g, &bl, &al);
                        // This is about the mean of the three channels times the opacity in
                        // percent: a channel sum of 200 at opacity 50 gives 33.
                        const int alpha =
                            qk_TruncToInt32((cr + cg + cb) * 0.00130718954248366 * opacity * 0.01 * 255);
                        dst.PutPixel(x, y, r, g, bl, std::clamp(alpha, 0, 255));
                    });
    return true;
}

bool qk_RepeatObjectsOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    vn_ProcImage* nested = item->NextImage();
    const POINT first = qk_NextPair(item);
    const int rows = item->NextInt(), rowStep = item->NextInt();
    const int columns = item->NextInt(), columnStep = item->NextInt();
    const int order = item->NextInt();
    const bool stagger = item->NextBool();
    const bool tile = item->NextBool();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    vn_Image* source = qk_NestedOutput(nested);
    if (!out || !source) return false;
    const RECT C = qk_ContentRect(source);
    if (C.right <= C.left || C.bottom <= C.top) return true;
    // Order 0 fills row by row, any other value column by column. Where objects overlap, this
    // decides which one is composited last.
    const int outer = order == 0 ? rows : columns, inner = order == 0 ? columns : rows;
    const int total = rows * columns;
    POINT p = first;
    int made = 0;
    for (int i = 0; i < outer; ++i)
    {
        for (int j = 0; j < inner; ++j)
        {
            // When progress reports a stop, the objects placed so far remain and the operation
            // still succeeds.
            if (!qk_ImageProgress(total, made++)) return true;
            image->CompositeImage(source, &C, &p, tile, opacity, true);
            if (order == 0)
                p.x += columnStep;
            else
                p.y += rowStep;
        }
        // Alternate rows (columns), from the second on, start half a step further with stagger.
        const bool shifted = stagger && (i + 1) % 2 == 1;
        // The inner coordinate restarts from first and not from p, so no offset builds up. With
        // first.x 10 and columnStep 40 the rows start at 10, 30, 10, 30; an odd step of 41 shifts
        // by 20.
        if (order == 0)
            p.x = first.x + (shifted ? columnStep / 2 : 0), p.y += rowStep;
        else
            p.y = first.y + (shifted ? rowStep / 2 : 0), p.x += columnStep;
    }
    return true;
}

bool qk_RingOfObjectsOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    vn_ProcImage* nested = item->NextImage();
    const POINT centre = qk_NextPair(item);
    const int radius = item->NextInt();
    const int n = item->NextInt();
    const float sweep = item->NextFloat();
    const float start = item->NextFloat();
    const bool follow = item->NextBool();
    const bool tile = item->NextBool();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    vn_Image* source = qk_NestedOutput(nested);
    if (!out || !source) return false;
    const RECT C = qk_ContentRect(source);
    // The check on n must come before the step below, which divides by it.
    if (n < 1 || C.right <= C.left || C.bottom <= C.top) return true;
    float a = -(start * 0.017453292522222223f);
    // A whole turn less one share points the same way as going back by one share. Sweep 360 with
    // 12 objects gives 330 degrees, the same as -30. The share is sweep / n, so a full circle does
    // not put its last object on the first.
    const float step = 6.2831855f - sweep / float(n) * 0.017453292522222223f;
    for (int i = 0; i < n; ++i)
    {
        if (!qk_ImageProgress(n, i)) break;
        int x = 0, y = 0;
        qk_PolarToPoint(centre.x, centre.y, a, float(radius), &x, &y);
        // With follow, the object is turned by the same angle that placed it; otherwise it stays
        // upright.
        image->DrawRotatedImage(follow ? a : 0.0f, source, C, POINT{x, y}, tile, opacity, image->background,
                                true);
        a += step;
    }
    return true;
}

bool qk_InsertSpriteOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    // Seeding comes before the first random draw, so the same seed repeats the same series of
    // numbers.
    crt_srand(uint32_t(item->NextInt()));
    vn_ProcImage* nested = item->NextImage();
    const POINT position = qk_NextPair(item);
    const bool wide = item->NextBool();
    const int opacity = item->NextInt();
    const int count = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    vn_Image* source = qk_NestedOutput(nested);
    if (!out || !source) return false;
    // The sprites are collected here and composited once, so opacity applies to the whole set and
    // does not build up where sprites overlap.
    vn_OutputCopy temp(image->width, image->height, "InsertSprite", out->kind, out->format);
    if (!temp) return false;
    // The colour key is set on the nested image's own surface, so it must be cleared after the
    // loop. That is why the loop ends with break and not with return.
    source->SetColorKey(image->background);
    const RECT C = qk_ContentRect(source);
    const bool empty = C.right <= C.left || C.bottom <= C.top;
    for (int i = 0; i < count && !empty; ++i)
    {
        if (!qk_ImageProgress(count, i)) break;
        // Each round starts from the parameter again, because the call below writes its result
        // into x and y.
        int32_t x = position.x, y = position.y;
        qk_RandomPointParam(&x, &y, image, wide);
        const RECT to{x, y, x + (C.right - C.left), y + (C.bottom - C.top)};
        const RECT from{C.left, C.top, C.right - 1, C.bottom - 1};
        temp.get()->BlitFrom(&to, source, &from, VN_BLIT_COLORKEY, 100);
    }
    source->ClearColorKey();
    image->CompositeImage(temp.get(), nullptr, nullptr, wide, opacity, true);
    return true;
}

bool qk_ChildItemsOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    vn_ProcImage* nested = item->NextImage();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    vn_Image* source = qk_NestedOutput(nested);
    if (!out || !source) return false;
    image->CompositeImage(source, nullptr, nullptr, false, opacity, true);
    return true;
}

bool qk_TextOperation(bool imageColour, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const POINT anchor = qk_NextPair(item);
    uint32_t colour = 0;
    vn_ProcImage* nested = nullptr;
    // The flag decides which kind of value stands here, an image or a colour number, and so it
    // must match how the item was registered.
    if (imageColour)
        nested = item->NextImage();
    else
        colour = uint32_t(item->NextInt());
    const char* font = item->NextText();
    const int alignment = item->NextInt();
    const bool smooth = item->NextBool();
    const char* text = item->NextText();
    const bool tile = item->NextBool();
    const int opacity = item->NextInt();
    const int alpha = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OpCanvas c(out, opacity);
    c.wrap = tile;
    c.smoothEdge = smooth;
    if (imageColour)
    {
        // Without a nested output the pen keeps what the canvas gave it, and the text is still
        // drawn.
        if (vn_Image* pattern = qk_NestedOutput(nested)) c.SetPenPattern(pattern);
    }
    else
        c.SetPenColorRef(colour);
    // This is the pen's alpha, separate from the opacity given to the canvas; 300 becomes 255 and
    // -5 becomes 0.
    c.penA = uint16_t(std::clamp(alpha, 0, 255));
    c.DrawText(anchor.x, anchor.y, text ? text : "", font ? font : "", alignment, 0);
    return true;
}
