// ApiDrawing.cpp - plug-in entries that draw into a locked image with its drawing surface's pen
// and fill, and debug lines into the frame being drawn. The image entries need the image locked
// through slot 31 (the surface exists only then) and hand their arguments to the surface, with
// the ranges the interface promises.
#include <algorithm>

#include "foundation/Geometry.h"
#include "images/Draw.h"
#include "images/ImageMgr.h"
#include "scene/SceneMgr.h"
#include "script/ApiImages.h"
#include "script/ApiScene.h"
#include "script/ApiTable.h"
#include "script/ApiValues.h"

namespace
{
// The lower bound is applied first and the upper bound last, so lo must not exceed hi: Clamp(-5,
// 0, 255) gives 0 and Clamp(300, 0, 255) gives 255.
int Clamp(int v, int lo, int hi)
{
    return std::min(std::max(v, lo), hi);
}
// Colour channels saturate instead of wrapping: 256 becomes 255, not 0, so a plug-in that
// overshoots a channel gets the nearest colour.
int Component(int c)
{
    return Clamp(c, 0, 255);
}

bool SetDrawColor(vn_Image* image, int r, int g, int b, int a)
{
    // vn_ApiCanvas gives null unless the image manager holds the image and its surface is attached
    // and locked; the entry then fails and changes nothing. Pen and fill settings live in that
    // surface, which UnlockImage deletes, so a plug-in has to set them again after each LockImage.
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->SetPenColor(Component(r), Component(g), Component(b), Component(a));
    return true;
}
bool SetDrawFillColor(vn_Image* image, int r, int g, int b, int a)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->SetFillColor(Component(r), Component(g), Component(b), Component(a));
    return true;
}
bool SetDrawOpacity(vn_Image* image, int percent)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    // The lowest opacity is 1 percent: a plug-in that passes 0 or less still gets a faint pen
    // rather than an invisible one.
    canvas->SetOpacity(Clamp(percent, 1, 100));
    return true;
}
bool SetDrawPenWidth(vn_Image* image, int width)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->penWidth = std::max(width, 1);
    // Has to follow the write to penWidth; run before it, the metrics would still be those of the
    // old width. SetDrawPenShape keeps the same order for penShape.
    canvas->UpdatePenMetrics();
    return true;
}
bool SetDrawPenSoftness(vn_Image* image, int softness)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    // The range is signed, so a negative softness is kept down to -100 and not cut to 0.
    canvas->softness = Clamp(softness, -100, 100);
    return true;
}
bool SetDrawPenDensity(vn_Image* image, int density)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->density = Clamp(density, 1, 100);
    return true;
}
bool SetDrawPenStepping(vn_Image* image, int spacing)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    // Only the lower end is limited: a negative spacing becomes 0, while a large one is stored as
    // given.
    canvas->spacing = std::max(spacing, 0);
    return true;
}
bool SetDrawPenShape(vn_Image* image, int shape)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->penShape = shape;
    canvas->UpdatePenMetrics();
    return true;
}
bool SetDrawPenXorMode(vn_Image* image, bool on)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->writeMode = on ? 1 : 0;
    // Setting writeMode is not enough by itself: the pixel writer is chosen here from the new
    // mode, so the call comes after the assignment.
    canvas->SelectPixelWriter();
    return true;
}
bool SetDrawPenTiled(vn_Image* image, bool on)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->wrap = on;
    return true;
}
bool SetDrawPenClamping(vn_Image* image, bool on)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->clamp = on;
    return true;
}
bool DrawPixelWithPen(vn_Image* image, int x, int y)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    // The result says only that a locked surface was there. A position outside the image is not
    // reported, unlike in DrawPixel.
    canvas->DrawPoint(x, y);
    return true;
}
bool DrawPixel(vn_Image* image, int x, int y, int r, int g, int b, int a)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    // The position is tested before the pixel is touched, so a point outside the image returns
    // false. The colour comes from the arguments of this call, and the pen's colour stays as it
    // was set.
    if (!canvas || !canvas->Inside(x, y)) return false;
    canvas->PutPixel(x, y, Component(r), Component(g), Component(b), Component(a));
    return true;
}
bool GetPixel(vn_Image* image, int x, int y, int* r, int* g, int* b, int* a)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas || !canvas->Inside(x, y)) return false;
    // The pixel is read into locals so that a plug-in may pass null for any channel it doesn't
    // want. When the entry fails, the caller's variables keep their old values.
    int pr = 0, pg = 0, pb = 0, pa = 0;
    canvas->ReadPixelRGBA(x, y, &pr, &pg, &pb, &pa);
    if (r) *r = pr;
    if (g) *g = pg;
    if (b) *b = pb;
    if (a) *a = pa;
    return true;
}
bool DrawLine(vn_Image* image, int x1, int y1, int x2, int y2)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->DrawLine(x1, y1, x2, y2, true);
    return true;
}
bool DrawArc(vn_Image* image, int cx, int cy, int rx, int ry, int startAngle, int endAngle)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->DrawArc(cx, cy, rx, ry, startAngle, endAngle);
    return true;
}
bool DrawCircle(vn_Image* image, int cx, int cy, int radius)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->DrawCircle(cx, cy, radius);
    return true;
}
bool DrawRectangle(vn_Image* image, int x1, int y1, int x2, int y2)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->DrawRect(x1, y1, x2, y2);
    return true;
}
bool DrawFilledRectangle(vn_Image* image, int x1, int y1, int x2, int y2)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->FillRect(x1, y1, x2, y2);
    return true;
}
bool DrawFilledTriangle(vn_Image* image, int x1, int y1, int x2, int y2, int x3, int y3)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->FillTriangle(x1, y1, x2, y2, x3, y3);
    return true;
}
bool DrawText(vn_Image* image, int x, int y, const char* text, const char* font, int alignment)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    // Null and empty text both count as failure and leave the surface as it was, still locked.
    if (!canvas || !text || !*text) return false;
    // A null font is handed on as an empty string, so the surface gets a valid pointer in either
    // case.
    const bool drawn = canvas->DrawText(x, y, text, font ? font : "", alignment, 0);
    // The text is blitted with the surface unlocked: the plug-in's canvas stays open for the
    // drawing calls after it and for its own unlock.
    const bool open = canvas->locked || canvas->Lock();
    // The relock above is a statement of its own because drawn && Lock() would skip it after a
    // failed draw and leave the plug-in with an unlocked surface. The entry succeeds only if the
    // text was drawn and the surface is open again.
    return drawn && open;
}
bool FillImage(vn_Image* image)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->Clear();
    return true;
}

// ---- Debug lines in the frame being drawn (world space; 0x00BBGGRR drawn with alpha 0)

const D3DXVECTOR3* V(const vn_Vector3* v)
{
    // Nothing is copied: the caller's vector is read in place, which relies on both types being
    // three consecutive floats. Null stays null, so the entries test their pointers before they
    // draw.
    return reinterpret_cast<const D3DXVECTOR3*>(v);
}
D3DCOLOR DebugColour(uint32_t colour)
{
    // Red and blue trade places to reach Direct3D's order, then the top byte is cleared whatever
    // the plug-in put there: 0x000000FF, pure red for the plug-in, becomes 0x00FF0000.
    return vn_ApiSwapRedBlue(colour) & 0xFFFFFFu;
}
// A cross of constant screen size at the point in the current view, without a label.
bool DrawDebugPoint(const vn_Vector3* point, float size, uint32_t colour)
{
    CSceneMgr* scene = nullptr;
    // scene is filled in by vn_ApiCurrentView and may be used only once that call has succeeded,
    // so this test must stay ahead of the draw.
    if (!point || !vn_ApiCurrentView(&scene)) return false;
    // The range is tested before the cast because converting a float that doesn't fit an int is
    // undefined. 12.7 gives 12 and 0.5 gives 0; negative sizes, sizes from 65536 up and NaN, which
    // fails both comparisons, give 0 too.
    const int pixels = size > 0.0f && size < 65536.0f ? int(size) : 0;
    return scene->DrawCrossMarker(scene->currentView, *V(point), pixels, DebugColour(colour), nullptr);
}
bool DrawDebugLine(const vn_Vector3* a, const vn_Vector3* b, uint32_t colour)
{
    // The && chain stops at the first null point, so the draw call gets valid points only; its own
    // result then decides what the plug-in sees. The quad and triangle entries work the same way.
    return a && b && qk_DebugDrawLine(V(a), V(b), DebugColour(colour));
}
bool DrawDebugQuad(const vn_Vector3* a, const vn_Vector3* b, const vn_Vector3* c, const vn_Vector3* d,
                   uint32_t colour)
{
    return a && b && c && d && qk_DebugDrawQuad(V(a), V(b), V(c), V(d), DebugColour(colour));
}
bool DrawDebugTriangle(const vn_Vector3* a, const vn_Vector3* b, const vn_Vector3* c, uint32_t colour)
{
    return a && b && c && qk_DebugDrawTriangle(V(a), V(b), V(c), DebugColour(colour));
}
} // namespace

void vn_FillDrawingEntries(vn_ApiEntry* table)
{
    // The slot is a plain number, so nothing here compares a function with its slot's signature:
    // each one must match the interface's vn_PFN_ type by hand. vn_GuardHandleEntries saves the
    // table's entries and puts its wrappers over them, so this fill has to run before it; run
    // later, it would overwrite the wrappers.
    auto put = [table](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    put(VN_SLOT_SetDrawColor, &SetDrawColor);
    put(VN_SLOT_SetDrawFillColor, &SetDrawFillColor);
    put(VN_SLOT_SetDrawOpacity, &SetDrawOpacity);
    put(VN_SLOT_SetDrawPenWidth, &SetDrawPenWidth);
    put(VN_SLOT_SetDrawPenSoftness, &SetDrawPenSoftness);
    put(VN_SLOT_SetDrawPenDensity, &SetDrawPenDensity);
    put(VN_SLOT_SetDrawPenStepping, &SetDrawPenStepping);
    put(VN_SLOT_SetDrawPenShape, &SetDrawPenShape);
    put(VN_SLOT_SetDrawPenXorMode, &SetDrawPenXorMode);
    put(VN_SLOT_SetDrawPenTiled, &SetDrawPenTiled);
    put(VN_SLOT_SetDrawPenClamping, &SetDrawPenClamping);
    put(VN_SLOT_DrawPixelWithPen, &DrawPixelWithPen);
    put(VN_SLOT_DrawPixel, &DrawPixel);
    put(VN_SLOT_GetPixel, &GetPixel);
    put(VN_SLOT_DrawLine, &DrawLine);
    put(VN_SLOT_DrawArc, &DrawArc);
    put(VN_SLOT_DrawCircle, &DrawCircle);
    put(VN_SLOT_DrawRectangle, &DrawRectangle);
    put(VN_SLOT_DrawFilledRectangle, &DrawFilledRectangle);
    put(VN_SLOT_DrawFilledTriangle, &DrawFilledTriangle);
    put(VN_SLOT_DrawText, &DrawText);
    put(VN_SLOT_FillImage, &FillImage);
    put(VN_SLOT_DrawDebugPoint, &DrawDebugPoint);
    put(VN_SLOT_DrawDebugLine, &DrawDebugLine);
    put(VN_SLOT_DrawDebugQuad, &DrawDebugQuad);
    put(VN_SLOT_DrawDebugTriangle, &DrawDebugTriangle);
}
