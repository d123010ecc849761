// ImageMetafile.cpp - the metafile reader: a plain (optionally placeable) or enhanced metafile
// sized by its frame on the screen's resolution and played into the image through its GDI view.
#include <algorithm>
#include <cstring>

#include "foundation/Files.h"
#include "foundation/Utility.h"
#include "gdi/Metafile.h"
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
    else
    {
        uint32_t key = 0;
        if (size >= 4) memcpy(&key, data, 4);
        if (key == 0x9AC6CDD7u && size >= 22) // the placeable header
            data += 22, size -= 22;
        mf = SetWinMetaFileBits(size, data, screen, nullptr);
    }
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
    width = int(std::clamp<int64_t>(right - left, 0, 1 << 16));
    height = int(std::clamp<int64_t>(bottom - top, 0, 1 << 16));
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
