// PngFile.cpp - PNG reader over libpng, fed from memory: every colour type and depth is expanded to
// 8-bit blue, green, red, alpha.
#include "imagefile/ImageFile.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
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

void ReadBytes(png_structp png, png_bytep out, png_size_t n)
{
    Source* s = static_cast<Source*>(png_get_io_ptr(png));
    if (n > s->size - s->pos) png_error(png, "read past the end of the data");
    memcpy(out, s->data + s->pos, n);
    s->pos += n;
}

void OnError(png_structp png, png_const_charp msg)
{
    pl_Log("PNG: %s", msg);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Deflate gives at most 1032 bytes for each byte it stores (runs of 258 bytes in 2 bits at best).
constexpr uint64_t kDeflateBytesPerByte = 1032;

// Bytes of the file's picture data chunks (IDAT), as far as the file holds them.
uint64_t PictureDataBytes(const uint8_t* d, size_t size)
{
    uint64_t total = 0;
    for (size_t pos = 8; pos + 8 <= size;)
    {
        const uint64_t length = uint64_t(pl_Be16(d + pos)) << 16 | pl_Be16(d + pos + 2);
        const uint64_t held = std::min<uint64_t>(length, size - pos - 8);
        if (memcmp(d + pos + 4, "IDAT", 4) == 0) total += held;
        if (held < length || memcmp(d + pos + 4, "IEND", 4) == 0) break;
        pos += size_t(length) + 12;
    }
    return total;
}
} // namespace

bool pl_DecodePng(const uint8_t* data, size_t size, pl_ImageData& out)
{
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0)
    {
        pl_Log("PNG: not a PNG file");
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    Source src{data, size, 0};
    // Everything that must survive a longjmp lives outside this frame's registers.
    std::vector<png_bytep>* rows = new std::vector<png_bytep>;
    volatile bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0)
    {
        png_set_read_fn(png, &src, ReadBytes);
        png_set_user_limits(png, PL_IMAGE_MAX_SIDE, PL_IMAGE_MAX_SIDE);
        png_read_info(png, info);
        const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        const int colour = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
        const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        const int sourceBits = depth * png_get_channels(png, info);
        if (!pl_CheckImageSize("PNG", w, h)) png_error(png, "image too large");
        // The picture is made only when the compressed data can hold its samples.
        if ((uint64_t(w) * h * uint64_t(sourceBits) + 7) / 8 >
            PictureDataBytes(data, size) * kDeflateBytesPerByte + kDeflateBytesPerByte)
            png_error(png, "picture data too short for the picture");
        const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || trns;
        const bool grey = !(colour & PNG_COLOR_MASK_COLOR);
        png_set_expand(png);
        if (depth == 16) png_set_scale_16(png); // rounds: (v * 255 + 32767) / 65535
        if (grey) png_set_gray_to_rgb(png);
        png_set_bgr(png);
        if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row size");

        out = pl_ImageData{};
        out.fileKind = PL_FILE_PNG;
        out.sourceBits = sourceBits;
        out.format = grey ? (alpha ? D3DFMT_A8L8 : D3DFMT_L8) : (alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8);
        out.InitFlat(int(w), int(h));
        rows->resize(h);
        for (png_uint_32 y = 0; y < h; ++y)
            (*rows)[y] = reinterpret_cast<png_bytep>(&out.Pixel(0, int(y)));
        png_read_image(png, rows->data());
        png_read_end(png, nullptr);
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    delete rows;
    return ok;
}
