// OpsImage.cpp - operations that hand the whole output to an image routine: flip, blur (colour or
// alpha), alpha from a colour range, bevelled edges.
#include "gdi/RegionShapes.h"
#include "images/ImageMgr.h"
#include "imagemaker/OpDrawing.h"
#include "imagemaker/Ops.h"

// The blit reads from a copy because a mirror within one image would overwrite pixels it still has
// to read. A direction other than 0 or 1 sets no mirror flag, so the copy goes back unflipped.
bool qk_FlipImageOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int direction = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    CImageMgr* mgr = qk_ImageMgr();
    if (!out || !mgr) return false;
    vn_Image* copy = mgr->CopyImage(out, nullptr);
    if (!copy) return false;
    const unsigned flags = direction == 0 ? VN_BLIT_MIRROR_X : direction == 1 ? VN_BLIT_MIRROR_Y : 0;
    out->BlitFrom(nullptr, copy, nullptr, flags, 100);
    // The copy is a working image of this call and is released only after the blit has read it.
    mgr->ReleaseImage(&copy, true);
    return true;
}

// The strength is read after the wrap flag but passed before it, so the reads cannot simply be
// moved into the Blur call.
bool qk_BlurOperation(vn_ProcImage* image, vn_ImageLayerItem* item, bool alphaOnly)
{
    const int a = item->NextInt();
    const int b = item->NextInt();
    const bool wrap = item->NextBool();
    const int strength = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    out->Blur(a, b, strength, alphaOnly, wrap);
    return true;
}

bool qk_AlphaFromColorRangeOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    // Separate declarators fix the order, low before high; two reads inside one argument list
    // could run in either order.
    const uint32_t low = uint32_t(item->NextInt()), high = uint32_t(item->NextInt());
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    out->SetAlphaFromColorRange(low, high, false);
    return true;
}

bool qk_BevelEdgesOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int sideLines = item->NextInt();
    const int endLines = item->NextInt();
    const int style = item->NextInt();
    const bool outward = item->NextBool();
    const bool rising = item->NextBool();
    const uint32_t light = uint32_t(item->NextInt());
    const uint32_t dark = uint32_t(item->NextInt());
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    RECT rect{0, 0, image->width, image->height};
    // An inside region narrows the frame to its bounding box, so a round region gets a rectangular
    // frame. With an empty box, or a region not marked inside, the frame runs around the whole
    // image.
    if (image->region && image->inside)
    {
        RECT box{};
        GetRgnBox(image->region, &box);
        if (box.right > box.left && box.bottom > box.top) rect = box;
    }
    return qk_DrawBevelFrame(image, out, sideLines, endLines, style, false, opacity, outward, rising, rect,
                             light, dark);
}
