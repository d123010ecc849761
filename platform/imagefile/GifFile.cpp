// GifFile.cpp - GIF reader over giflib, fed from memory: the first image of the file in the colours
// of the global colour table, placed on the logical screen.
#include "imagefile/ImageFile.h"

#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "win32/Debug.h"

namespace
{
struct Source
{
    const uint8_t* data;
    size_t size;
    size_t pos;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int n)
{
    Source* s = static_cast<Source*>(gif->UserData);
    if (n < 0 || size_t(n) > s->size - s->pos) return 0; // the decoder reports the short read as an error
    memcpy(out, s->data + s->pos, size_t(n));
    s->pos += size_t(n);
    return n;
}

// An LZW code stands for at most 4096 pixels and takes at least 3 bits: a screen that needs more
// pixels than this for each byte of the file is not a picture, and is refused before it is made.
constexpr uint64_t kLzwPixelsPerByte = 4096 * 8 / 3;

bool Fail(GifFileType* gif, const char* why)
{
    pl_Log("GIF: %s", why);
    int err = 0;
    if (gif) DGifCloseFile(gif, &err);
    return false;
}
} // namespace

bool pl_DecodeGif(const uint8_t* data, size_t size, pl_ImageData& out)
{
    if (!data || size < 6 || memcmp(data, "GIF", 3) != 0) return Fail(nullptr, "not a GIF file");
    Source src{data, size, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&src, ReadBytes, &err);
    if (!gif) return Fail(nullptr, "damaged header");
    const int w = gif->SWidth, h = gif->SHeight;
    if (!pl_CheckImageSize("GIF", w, h)) return Fail(gif, "bad logical screen");
    if (uint64_t(w) * uint64_t(h) > uint64_t(size) * kLzwPixelsPerByte)
        return Fail(gif, "logical screen larger than the file can describe");
    out = pl_ImageData{};
    out.fileKind = PL_FILE_GIF;
    out.format = D3DFMT_R5G6B5;
    out.sourceBits = gif->SColorMap ? gif->SColorMap->BitsPerPixel : 0;
    out.InitFlat(w, h);

    for (;;)
    {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return Fail(gif, "damaged record");
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE)
        {
            int label = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &label, &block) == GIF_ERROR) return Fail(gif, "damaged extension");
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return Fail(gif, "damaged extension");
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return Fail(gif, "damaged image descriptor");
        const GifImageDesc& desc = gif->Image;
        // Colours of the global table; a file that has only a local one uses that.
        const ColorMapObject* map = gif->SColorMap ? gif->SColorMap : desc.ColorMap;
        if (desc.Width < 1 || desc.Height < 1 || desc.Width > PL_IMAGE_MAX_SIDE ||
            desc.Height > PL_IMAGE_MAX_SIDE)
            return Fail(gif, "bad image size");
        uint32_t pal[256];
        for (int i = 0; i < 256; ++i)
        {
            pal[i] = 0xFF000000u;
            if (map && i < map->ColorCount)
            {
                const GifColorType& c = map->Colors[i];
                pal[i] |= uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
            }
        }
        std::vector<GifPixelType> line(size_t(desc.Width) + 1);
        auto draw = [&](int row)
        {
            const int y = desc.Top + row;
            if (y < 0 || y >= h) return;
            for (int x = 0; x < desc.Width; ++x)
                if (desc.Left + x < w) out.Pixel(desc.Left + x, y) = pal[line[size_t(x)]];
        };
        if (desc.Interlace)
        {
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int row = start[pass]; row < desc.Height; row += step[pass])
                {
                    if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
                        return Fail(gif, "damaged image data");
                    draw(row);
                }
        }
        else
            for (int row = 0; row < desc.Height; ++row)
            {
                if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
                    return Fail(gif, "damaged image data");
                draw(row);
            }
        break; // only the first image
    }
    DGifCloseFile(gif, &err);
    return true;
}
