// ImageFile.cpp - the decoded picture record, format detection and the pixel conversions.
#include "imagefile/ImageFile.h"

#include <algorithm>

#include <cstring>

#include "win32/Debug.h"

// Prepares the picture record, limits its size, picks a reader by the first bytes and routes pixel
// conversions. pl_DecodeImageFile hands the data to the reader that pl_DetectImageFile names, and
// readers can call pl_CheckImageSize before they allocate through InitFlat or InitFlatUnset.
// pl_UnpackRect and pl_PackRect send compressed formats to the block coder and the rest to the
// device layer.
void pl_ImageData::InitFlat(int w, int h)
{
    InitFlatUnset(w, h);
    std::fill(surfaces[0].argb.begin(), surfaces[0].argb.end(), 0u);
}

// Leaves format, fileKind and sourceBits alone. The old surface is replaced, not resized, and
// pl_UnsetAllocator gives the new pixels no value, so reading one before it is written is
// undefined.
void pl_ImageData::InitFlatUnset(int w, int h)
{
    width = w;
    height = h;
    depth = 1;
    levels = 1;
    faces = 1;
    resource = PL_RES_TEXTURE;
    surfaces.assign(1, pl_ImageSurface{});
    surfaces[0].width = w;
    surfaces[0].height = h;
    surfaces[0].argb.resize(size_t(w) * size_t(h));
}

bool pl_CheckImageSize(const char* reader, int64_t w, int64_t h, int64_t d)
{
    // The sides are tested before the product, which is then at most 2^42 and fits in 64 bits.
    // 8192 x 8192 is exactly the pixel limit and passes; 16384 x 16384 is refused.
    if (w < 1 || h < 1 || d < 1 || w > PL_IMAGE_MAX_SIDE || h > PL_IMAGE_MAX_SIDE || d > PL_IMAGE_MAX_SIDE ||
        w * h * d > PL_IMAGE_MAX_PIXELS)
    {
        pl_Log("%s: unusable image size %lld x %lld x %lld", reader, (long long)w, (long long)h,
               (long long)d);
        return false;
    }
    return true;
}

// Real signatures are tried before the TGA guess, which would otherwise claim other files by
// chance. GIF, TIFF, PCX and PICT data have no test here.
int pl_DetectImageFile(const uint8_t* data, size_t size)
{
    if (!data || size < 2) return -1;
    if (data[0] == 'B' && data[1] == 'M') return PL_FILE_BMP;
    if (size >= 8 && memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) return PL_FILE_PNG;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return PL_FILE_JPG;
    if (size >= 4 && memcmp(data, "DDS ", 4) == 0) return PL_FILE_DDS;
    if (data[0] == 'P' && data[1] >= '1' && data[1] <= '6') return PL_FILE_PPM;
    // TGA has no signature: a plausible header is enough to try it.
    if (size >= 18)
    {
        const uint8_t type = data[2];
        const uint8_t bits = data[16];
        // Types 1 to 3 are uncompressed palette, colour and grey pictures, 9 to 11 their
        // run-length forms.
        const bool typeOk = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
        const bool bitsOk = bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
        if (typeOk && bitsOk && data[1] <= 1) return PL_FILE_TGA;
    }
    return -1;
}

bool pl_DecodeImageFile(const uint8_t* data, size_t size, pl_ImageData& out)
{
    switch (pl_DetectImageFile(data, size))
    {
    case PL_FILE_BMP: return pl_DecodeBmp(data, size, out);
    case PL_FILE_PNG: return pl_DecodePng(data, size, out);
    case PL_FILE_JPG: return pl_DecodeJpeg(data, size, out);
    case PL_FILE_DDS: return pl_DecodeDds(data, size, out);
    case PL_FILE_PPM: return pl_DecodePnm(data, size, out);
    case PL_FILE_TGA: return pl_DecodeTga(data, size, out);
    default: pl_Log("image file: unknown file format (%zu bytes)", size); return false;
    }
}

D3DFORMAT pl_FormatForBits(int bits)
{
    if (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16) return D3DFMT_R5G6B5;
    return bits == 24 ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
}

// ---- rectangle conversions ----------------------------------------------------------------------

bool pl_IsKnownFormat(D3DFORMAT format)
{
    return pl_D3DFormatIsCompressed(format) || pl_D3DCanConvertPixels(format);
}

// For block formats the table's bytes count one 4 x 4 block, otherwise one pixel. A 5 x 5 DXT1
// level is 2 * 2 * 8 = 32 bytes. An unknown format or an empty side gives 0.
size_t pl_PackedLevelSize(D3DFORMAT format, int w, int h)
{
    const pl_D3DFormatFacts* f = pl_D3DFindFormat(format);
    if (w < 1 || h < 1 || !f) return 0;
    if (f->block) return size_t((w + 3) / 4) * size_t((h + 3) / 4) * f->bytes;
    return size_t(w) * size_t(h) * f->bytes;
}

bool pl_UnpackRect(D3DFORMAT format, const uint8_t* src, int pitch, int w, int h, uint32_t* dst)
{
    if (pl_D3DFormatIsCompressed(format)) return pl_DecodeBlocks(format, src, pitch, w, h, dst);
    return pl_D3DDecodeRect(format, src, pitch, w, h, dst);
}

bool pl_PackRect(D3DFORMAT format, const uint32_t* src, int w, int h, uint8_t* dst, int pitch)
{
    if (pl_D3DFormatIsCompressed(format)) return pl_EncodeBlocks(format, src, w, h, dst, pitch);
    return pl_D3DEncodeRect(format, src, w, h, dst, pitch);
}
