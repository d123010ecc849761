// PictFile.cpp - QuickDraw PICT files: only the picture frame is read (the size of a blank image).
#include "imagefile/ImageFile.h"

#include "win32/Debug.h"

bool pl_DecodePict(const uint8_t* d, size_t size, pl_ImageData& out)
{
    // 512-byte file header, 16-bit picture size, then the frame: top, left, bottom, right.
    if (!d || size < 523)
    {
        pl_Log("PICT: file shorter than its header");
        return false;
    }
    const int top = int16_t(pl_Be16(d + 514)), left = int16_t(pl_Be16(d + 516));
    const int bottom = int16_t(pl_Be16(d + 518)), right = int16_t(pl_Be16(d + 520));
    size_t pos = 522;
    while (pos < size && d[pos] == 0)
        ++pos;
    const bool v1 = pos + 1 < size && d[pos] == 0x11 && d[pos + 1] == 0x01;
    const bool v2 = pos + 2 < size && d[pos] == 0x11 && d[pos + 1] == 0x02 && d[pos + 2] == 0xFF;
    if (!v1 && !v2)
    {
        pl_Log("PICT: no version opcode");
        return false;
    }
    if (!pl_CheckImageSize("PICT", int64_t(right) - left, int64_t(bottom) - top)) return false;
    out = pl_ImageData{};
    out.fileKind = PL_FILE_PICT;
    out.format = D3DFMT_UNKNOWN; // the image keeps the format asked for
    out.sourceBits = 0;
    // Only the size is known: no pixels are made (the image layer makes its own blank picture).
    out.width = right - left;
    out.height = bottom - top;
    out.surfaces.assign(1, pl_ImageSurface{});
    out.surfaces[0].width = out.width;
    out.surfaces[0].height = out.height;
    return true;
}
