// ImageFile.h - the decoded picture that every image file reader fills, the readers' and writers'
// entry points and the rectangle conversions between Direct3D formats.
//
// A reader takes the whole file in memory and never reads outside it: damaged input gives false
// and one line in the platform log. One exception: a JPEG cut short or damaged inside its picture
// data gives true with the rows it holds (the rest as the JPEG library fills them, grey) and one
// log line. Pixels are kept as 32-bit 0xAARRGGBB values (in memory the
// A8R8G8B8 layout: blue, green, red, alpha), rows top-down and tightly packed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "d3d9/D3D9Layer.h"
#include "win32/Bytes.h"

// File kinds: the first nine are the texture-file formats' published numbers; the rest are ours.
enum pl_ImageFileKind : int
{
    PL_FILE_BMP = 0,
    PL_FILE_JPG = 1,
    PL_FILE_TGA = 2,
    PL_FILE_PNG = 3,
    PL_FILE_DDS = 4,
    PL_FILE_PPM = 5,
    PL_FILE_DIB = 6,
    PL_FILE_GIF = 100,
    PL_FILE_TIFF = 101,
    PL_FILE_PCX = 102,
    PL_FILE_PGM = 103,
    PL_FILE_PICT = 104,
};

// Resource types (published values of the device's resource-type codes).
enum pl_ImageResource : uint32_t
{
    PL_RES_TEXTURE = 3,
    PL_RES_VOLUME = 4,
    PL_RES_CUBE = 5,
};

// Pixel storage whose growth leaves new pixels unset, for the readers that write every pixel (a
// 16 MiB picture is not cleared only to be overwritten); InitFlat still clears.
template <class T> struct pl_UnsetAllocator : std::allocator<T>
{
    template <class U> struct rebind
    {
        using other = pl_UnsetAllocator<U>;
    };
    pl_UnsetAllocator() = default;
    template <class U> pl_UnsetAllocator(const pl_UnsetAllocator<U>&) {}
    template <class U, class... A> void construct(U* p, A&&... args)
    {
        if constexpr (sizeof...(A) == 0)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
};
using pl_Pixels = std::vector<uint32_t, pl_UnsetAllocator<uint32_t>>;

// One stored picture: a 2D level of one face, or a whole level of a volume (depth slices one
// after another).
struct pl_ImageSurface
{
    int width = 0;
    int height = 0;
    int depth = 1;
    pl_Pixels argb;           // width x height x depth, 0xAARRGGBB
    std::vector<uint8_t> raw; // the file's own bytes in its format (DDS only), else empty
};

struct pl_ImageData
{
    int width = 0;
    int height = 0;
    int depth = 1;
    int levels = 1; // mip levels each face holds
    int faces = 1;  // 6 for a cube
    uint32_t resource = PL_RES_TEXTURE;
    D3DFORMAT format = D3DFMT_A8R8G8B8; // the format the file holds its pixels in
    int fileKind = PL_FILE_BMP;
    int sourceBits = 0;                    // colour depth the file states
    std::vector<pl_ImageSurface> surfaces; // face-major: face * levels + level

    pl_ImageSurface& Surface(int face, int level) { return surfaces[size_t(face) * levels + level]; }
    const pl_ImageSurface& Surface(int face, int level) const
    {
        return surfaces[size_t(face) * levels + level];
    }
    // Sets a single 2D level of w x h pixels, all 0.
    void InitFlat(int w, int h);
    // The same with the pixels unset, for a reader that writes every one of them.
    void InitFlatUnset(int w, int h);
    uint32_t& Pixel(int x, int y) { return surfaces[0].argb[size_t(y) * width + x]; }
};

// Largest side and pixel count a reader accepts (what any device texture can hold).
constexpr int PL_IMAGE_MAX_SIDE = 16384;
constexpr int64_t PL_IMAGE_MAX_PIXELS = int64_t(1) << 26;
// True when w x h x d is a size a reader may allocate; logs otherwise.
bool pl_CheckImageSize(const char* reader, int64_t w, int64_t h, int64_t d = 1);

// The format a paletted or grey reader reports for the file's colour depth (the rule the system's
// own readers share): R5G6B5 up to 16 bits, X8R8G8B8 for 24, A8R8G8B8 otherwise.
D3DFORMAT pl_FormatForBits(int bits);

// The readers. Each returns false and logs on damaged or unsupported input; out is then left in
// an unspecified state.
bool pl_DecodeBmp(const uint8_t* data, size_t size, pl_ImageData& out);
bool pl_DecodeTga(const uint8_t* data, size_t size, pl_ImageData& out);
bool pl_DecodeDds(const uint8_t* data, size_t size, pl_ImageData& out);
bool pl_DecodePng(const uint8_t* data, size_t size, pl_ImageData& out);
// A file cut inside its picture data gives true, the partial picture and a log line.
bool pl_DecodeJpeg(const uint8_t* data, size_t size, pl_ImageData& out);
// Portable anymaps P1 to P6 (bitmap, grey and colour, text and raw).
bool pl_DecodePnm(const uint8_t* data, size_t size, pl_ImageData& out);
// The system's grey-map reader (P2, P5): a maximum of 0 or above 65535 reads as 255, a text sample
// that is not a number reads as 0 with every sample after it.
bool pl_DecodePgm(const uint8_t* data, size_t size, pl_ImageData& out);
bool pl_DecodeGif(const uint8_t* data, size_t size, pl_ImageData& out);
bool pl_DecodeTiff(const uint8_t* data, size_t size, pl_ImageData& out);
bool pl_DecodePcx(const uint8_t* data, size_t size, pl_ImageData& out);
// PICT: only the picture frame is read; the surface has the frame's size and no pixels.
bool pl_DecodePict(const uint8_t* data, size_t size, pl_ImageData& out);

// The texture-file formats by their first bytes (BMP, PNG, JPEG, DDS, anymaps) and else TGA; what
// the texture-from-file routines accept. -1 when nothing fits.
int pl_DetectImageFile(const uint8_t* data, size_t size);
bool pl_DecodeImageFile(const uint8_t* data, size_t size, pl_ImageData& out);

// Whole rectangles of any format the texture files use: rows of w pixels, pitches in bytes; for
// compressed formats the pitch is the bytes of one row of 4 x 4 blocks. The uncompressed formats go
// through the device layer's conversions (pl_D3DDecodeRect). False for a format it cannot convert.
bool pl_UnpackRect(D3DFORMAT format, const uint8_t* src, int pitch, int w, int h, uint32_t* dst);
bool pl_PackRect(D3DFORMAT format, const uint32_t* src, int w, int h, uint8_t* dst, int pitch);
// DXT1 to DXT5 blocks (the compressed cases of the two above).
bool pl_DecodeBlocks(D3DFORMAT format, const uint8_t* raw, int pitch, int w, int h, uint32_t* argb);
bool pl_EncodeBlocks(D3DFORMAT format, const uint32_t* argb, int w, int h, uint8_t* raw, int pitch);

// Resampling of 0xAARRGGBB pixels: the source rectangle (sx, sy, sw, sh) of a picture sourceWidth
// wide onto a whole dw x dh target. Filters: 1 none (copied from the top left, target pixels past
// the source transparent black), 2 point, 3 linear, 4 triangle and 5 box (both area averages),
// 6 half-tone (area average along a shrinking axis, linear along a growing one).
void pl_Resample(const uint32_t* src, int sourceWidth, int sx, int sy, int sw, int sh, uint32_t* dst, int dw,
                 int dh, int filter);

// Bytes of a w x h level in the format with tightly packed rows, as files hold them (compressed:
// whole 4 x 4 blocks); the device's own copies pad rows to 4 bytes (pl_D3DFormatLevelBytes).
size_t pl_PackedLevelSize(D3DFORMAT format, int w, int h);
// A format the rectangle conversions read and write: DXT1 to DXT5 or pl_D3DCanConvertPixels.
bool pl_IsKnownFormat(D3DFORMAT format);

// Writers of whole files (bytes appended to out).
bool pl_EncodeDds(const pl_ImageData& image, std::vector<uint8_t>& out);
// JPEG from rgb rows (3 bytes red, green, blue per pixel, top row first) into the named file.
bool pl_EncodeJpegFile(const char* path, const uint8_t* rgb, int width, int height, int quality);
bool pl_EncodeJpeg(const uint8_t* rgb, int width, int height, int quality, std::vector<uint8_t>& out);
