// DrawText.cpp - canvas text: drawn white by GDI into a temporary image, turned into pen-coloured
// pixels, then copied onto the canvas's image through its alpha, with the smoothed edge on demand.
#include <algorithm>
#include <cstring>

#include "foundation/AppContext.h"
#include "foundation/SceneSeam.h"
#include "foundation/Utility.h"
#include "gdi/Text.h"
#include "images/Draw.h"
#include "images/ImageMgr.h"

namespace
{
// Draws text through a temporary texture, because the ink must be recoloured pixel by pixel before
// it reaches the canvas. The string is measured on a throwaway screen context, drawn white over
// cleared pixels, then every nonzero pixel is repainted in the pen's colour and the result blitted
// onto the image. A mask of the inked pixels outlives the recolouring and tells the optional
// smoothing pass where to work. A font exists only when a description is given; otherwise the
// context's own font serves both measuring and drawing.
HFONT FontFromDescription(HDC dc, const char* description)
{
    if (!description || !*description) return nullptr;
    return qk_SceneSeam().FontFromDescription(dc, description);
}
} // namespace

bool vn_Canvas::DrawText(int x, int y, const char* text, const char* fontDescription, int code,
                         unsigned flags)
{
    // Empty text counts as success even without an image, so this test comes first.
    if (!text || !*text) return true;
    if (!image) return false;
    const int count = int(std::min<size_t>(strlen(text), 1 << 16));
    // Measure on a screen context.
    HDC screen = CreateCompatibleDC(nullptr);
    HFONT font = FontFromDescription(screen, fontDescription);
    HGDIOBJ old = font ? SelectObject(screen, font) : nullptr;
    SIZE size{};
    const bool measured = GetTextExtentPoint32A(screen, text, count, &size);
    // GDI does not delete a font that is selected into a context, so the previous one goes back in
    // before the font can be freed.
    if (old) SelectObject(screen, old);
    DeleteDC(screen);
    const int w = int(size.cx), h = int(size.cy);
    if (!measured || w <= 0 || h <= 0)
    {
        if (font) DeleteObject(font);
        // A measured but empty extent is success with nothing drawn; only a failed measurement
        // returns false.
        return measured;
    }
    Unlock();
    auto* temp = new vn_Image(VN_IMAGE_TEXTURE, w, h, "TempTextSurface", 21, 1);
    HDC dc = nullptr;
    bool drawn = false;
    if (temp->HasResource())
    {
        {
            vn_Canvas t(temp);
            t.ClearToColor(0, 0, 0, 0);
        }
        if (temp->GetDC(&dc, true))
        {
            HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(255, 255, 255));
            TextOutA(dc, 0, 0, text, count);
            if (previous) SelectObject(dc, previous);
            temp->ReleaseDC(dc);
            drawn = true;
        }
    }
    if (font) DeleteObject(font);
    if (!drawn)
    {
        vn_LogMessage("DrawText: no %i x %i text surface for \"%.40s\".", w, h, text);
        delete temp;
        return false;
    }
    int left = x, top = y;
    // The code picks which point of the text box sits at x, y; 0 and unknown codes mean the top
    // left corner. With x = 100 and w = 41, code 1 gives left = 80 and code 2 gives 59.
    switch (code)
    {
    case 1: left = x - w / 2; break;
    case 2: left = x - w; break;
    case 3: top = y - h / 2; break;
    case 4: left = x - w / 2, top = y - h / 2; break;
    case 5: left = x - w, top = y - h / 2; break;
    case 6: top = y - h; break;
    case 7: left = x - w / 2, top = y - h; break;
    case 8: left = x - w, top = y - h; break;
    default: break;
    }
    // The drawn pixels become the pen colour (or the pen pattern's), the others transparent.
    std::vector<uint8_t> ink(size_t(w) * h, 0);
    {
        vn_Canvas t(temp);
        if (t.Lock())
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c)
                {
                    if (!t.IsPixelNonZero(c, r))
                    {
                        t.SetPixelRGBA(c, r, 0, 0, 0, 0);
                        continue;
                    }
                    ink[size_t(r) * w + c] = 1;
                    const int a = penA ? penA : 255;
                    int pr = penR, pg = penG, pb = penB, pa = 0;
                    // The pattern is sampled at canvas positions, so it stays aligned across
                    // separately drawn strings. Its alpha is dropped in favour of the pen's.
                    if (penPattern) penPattern->GetPixelRGBA(left + c, top + r, &pr, &pg, &pb, &pa);
                    t.SetPixelRGBA(c, r, pr, pg, pb, a);
                }
    }
    RECT target{left, top, left + w, top + h};
    image->BlitFrom(&target, temp, nullptr, flags | 0x8, opacity);
    if (smoothEdge && !IsBackBuffer())
    {
        CImageMgr* mgr = qk_ImageMgr();
        // Smoothing reads from a copy, so pixels already rewritten do not feed into their
        // neighbours' samples.
        vn_Image* copy = mgr ? mgr->CopyImage(image, nullptr) : nullptr;
        if (copy)
        {
            vn_Canvas source(copy);
            if (source.Lock() && Lock())
                for (int r = 0; r < h; ++r)
                    for (int c = 0; c < w; ++c)
                    {
                        const int px = left + c, py = top + r;
                        if (!Inside(px, py)) continue;
                        bool near = false;
                        // Looks for ink from one pixel before to two pixels after, within the text
                        // box. A lone inked pixel at column 5, row 5 thus selects columns and rows
                        // 3 to 6.
                        for (int j = std::max(0, r - 1); j <= std::min(h - 1, r + 2) && !near; ++j)
                            for (int i = std::max(0, c - 1); i <= std::min(w - 1, c + 2) && !near; ++i)
                                near = ink[size_t(j) * w + i] != 0;
                        if (!near) continue;
                        const uint32_t s = source.SmoothSample(px, py);
                        PutPixel(px, py, int(s & 255), int((s >> 8) & 255), int((s >> 16) & 255), penA);
                    }
            source.Unlock();
            mgr->ReleaseImage(&copy, true);
        }
    }
    delete temp;
    return true;
}
