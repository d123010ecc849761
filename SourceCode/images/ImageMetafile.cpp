// ImageMetafile.cpp - the metafile reader: a plain (optionally placeable) or enhanced metafile
// sized by its frame on the screen's resolution and played into the image through its GDI view.
#include <algorithm>

#include "foundation/Files.h"
#include "foundation/Utility.h"
#include "gdi/Metafile.h"
#include "images/ImageDevice.h"
#include "images/ImageMgr.h"

bool vn_Image::ReadMetafile(vn_FileBuffer* buffer, bool enhanced)
{
    if (!buffer || !buffer->data) return false;
    HDC screen = CreateCompatibleDC(nullptr);
    if (!screen) return true; // no screen: nothing to draw with
    const uint8_t* data = buffer->data;
    uint32_t size = buffer->size;
    HENHMETAFILE mf = nullptr;
    if (enhanced)
        mf = SetEnhMetaFileBits(size, data);
    else // the player reads a leading placeable header itself: its box and units size the picture
        mf = SetWinMetaFileBits(size, data, screen, nullptr);
    if (!mf)
    {
        DeleteDC(screen);
        vn_LogMessage("Problem reading the metafile %s.", name ? name : "");
        return false;
    }
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(mf, sizeof h, &h);
    const int64_t hr = GetDeviceCaps(screen, HORZRES), vr = GetDeviceCaps(screen, VERTRES);
    const int64_t hs = GetDeviceCaps(screen, HORZSIZE), vs = GetDeviceCaps(screen, VERTSIZE);
    const int64_t left = int64_t(h.rclFrame.left) * hr / (hs * 100),
                  right = int64_t(h.rclFrame.right) * hr / (hs * 100);
    const int64_t top = int64_t(h.rclFrame.top) * vr / (vs * 100),
                  bottom = int64_t(h.rclFrame.bottom) * vr / (vs * 100);
    DeleteDC(screen);
    int64_t w = std::max<int64_t>(right - left, 0), hgt = std::max<int64_t>(bottom - top, 0);
    // A frame past the largest texture is scaled down to fit, keeping its aspect, as a too-large
    // image file is.
    int maxW = 0, maxH = 0;
    vn_MaxTextureSize(&maxW, &maxH);
    if (w > maxW || hgt > maxH)
    {
        vn_LogMessage("The metafile %s (%lld x %lld) is scaled down to fit a texture.", name ? name : "",
                      (long long)w, (long long)hgt);
        if (w * maxH >= hgt * maxW) // the width limits
            hgt = std::max<int64_t>(1, (hgt * maxW + w / 2) / w), w = maxW;
        else
            w = std::max<int64_t>(1, (w * maxH + hgt / 2) / hgt), hgt = maxH;
    }
    width = int(w);
    height = int(hgt);
    if (CreateResources())
    {
        HDC dc = nullptr;
        if (GetDC(&dc, true))
        {
            const RECT r{0, 0, width, height};
            PlayEnhMetaFile(dc, mf, &r);
            ReleaseDC(dc);
        }
    }
    DeleteEnhMetaFile(mf);
    return true;
}
