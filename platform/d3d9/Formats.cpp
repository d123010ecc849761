// Formats.cpp - the pixel format table and the byte-layout helpers.
#include "d3d9/Formats.h"

#include <algorithm>
#include <cstring>

namespace vn_d3d9
{
namespace
{
// Short names for the swizzle column of the table. Each swizzle lists, in order, where the sampled
// red, green, blue and alpha come from: a stored channel or the constant 0 or 1. A8L8, for
// example, is stored as two channels, luminance in red and alpha in green, so {R,R,R,G} spreads
// the first over the colour and takes alpha from the second.
constexpr GLint R = GL_RED, G = GL_GREEN, B = GL_BLUE, A = GL_ALPHA, ONE = GL_ONE, ZERO = GL_ZERO;
// These say how the four mask columns of a row are to be read. Rows marked OTHER have all four
// masks zero, because their texels are floats, blocks, palette indices, depth values or channels
// that the masks do not describe. Code that works from the masks has to check this value first,
// since a zero mask alone can also mean a single absent channel.
constexpr pl_D3DChannels RGB = PL_CHANNELS_RGB, LUMINANCE = PL_CHANNELS_LUMINANCE, ALPHA = PL_CHANNELS_ALPHA,
                         BUMP = PL_CHANNELS_BUMP, OTHER = PL_CHANNELS_OTHER;

// X formats keep their X byte in the CPU copy but sample alpha as 1. Missing channels sample as 1,
// except A8, whose colour samples as 0 (Direct3D 9 alpha-only textures). Channel masks are given
// for the formats whose channels are plain bit fields of at most 32 bits, as image files name them
// (luminance in the red mask; bump formats U, V and L in red, green and blue).
// clang-format off
const FormatInfo kFormats[] = {
//   format                name             bytes block  alpha  channels   red mask    green mask  blue mask   alpha mask     rt     tex    d   s   internal                           glFormat  glType                          swizzle               convert
    {{D3DFMT_A8R8G8B8,     "A8R8G8B8",       4, false, true,  RGB,       0xFF0000,   0xFF00,     0xFF,       0xFF000000 }, true,  true,   0,  0, GL_RGBA8,                          GL_BGRA,  GL_UNSIGNED_BYTE,               {R,G,B,A},            Convert::None},
    {{D3DFMT_X8R8G8B8,     "X8R8G8B8",       4, false, false, RGB,       0xFF0000,   0xFF00,     0xFF,       0          }, true,  true,   0,  0, GL_RGB8,                           GL_BGRA,  GL_UNSIGNED_BYTE,               {R,G,B,ONE},          Convert::None},
    {{D3DFMT_R8G8B8,       "R8G8B8",         3, false, false, RGB,       0xFF0000,   0xFF00,     0xFF,       0          }, true,  true,   0,  0, GL_RGB8,                           GL_BGR,   GL_UNSIGNED_BYTE,               {R,G,B,ONE},          Convert::None},
    {{D3DFMT_R5G6B5,       "R5G6B5",         2, false, false, RGB,       0xF800,     0x7E0,      0x1F,       0          }, true,  true,   0,  0, GL_RGB565,                         GL_RGB,   GL_UNSIGNED_SHORT_5_6_5,        {R,G,B,ONE},          Convert::None},
    {{D3DFMT_X1R5G5B5,     "X1R5G5B5",       2, false, false, RGB,       0x7C00,     0x3E0,      0x1F,       0          }, true,  true,   0,  0, GL_RGB5_A1,                        GL_BGRA,  GL_UNSIGNED_SHORT_1_5_5_5_REV,  {R,G,B,ONE},          Convert::None},
    {{D3DFMT_A1R5G5B5,     "A1R5G5B5",       2, false, true,  RGB,       0x7C00,     0x3E0,      0x1F,       0x8000     }, true,  true,   0,  0, GL_RGB5_A1,                        GL_BGRA,  GL_UNSIGNED_SHORT_1_5_5_5_REV,  {R,G,B,A},            Convert::None},
    {{D3DFMT_A4R4G4B4,     "A4R4G4B4",       2, false, true,  RGB,       0xF00,      0xF0,       0xF,        0xF000     }, true,  true,   0,  0, GL_RGBA4,                          GL_BGRA,  GL_UNSIGNED_SHORT_4_4_4_4_REV,  {R,G,B,A},            Convert::None},
    {{D3DFMT_X4R4G4B4,     "X4R4G4B4",       2, false, false, RGB,       0xF00,      0xF0,       0xF,        0          }, true,  true,   0,  0, GL_RGBA4,                          GL_BGRA,  GL_UNSIGNED_SHORT_4_4_4_4_REV,  {R,G,B,ONE},          Convert::None},
    {{D3DFMT_R3G3B2,       "R3G3B2",         1, false, false, RGB,       0xE0,       0x1C,       0x3,        0          }, false, true,   0,  0, GL_R3_G3_B2,                       GL_RGB,   GL_UNSIGNED_BYTE_3_3_2,         {R,G,B,ONE},          Convert::None},
    {{D3DFMT_A8,           "A8",             1, false, true,  ALPHA,     0,          0,          0,          0xFF       }, false, true,   0,  0, GL_R8,                             GL_RED,   GL_UNSIGNED_BYTE,               {ZERO,ZERO,ZERO,R},   Convert::None},
    {{D3DFMT_A8R3G3B2,     "A8R3G3B2",       2, false, true,  RGB,       0xE0,       0x1C,       0x3,        0xFF00     }, false, true,   0,  0, GL_RGBA8,                          GL_BGRA,  GL_UNSIGNED_BYTE,               {R,G,B,A},            Convert::A8R3G3B2},
    {{D3DFMT_A2B10G10R10,  "A2B10G10R10",    4, false, true,  RGB,       0x3FF,      0xFFC00,    0x3FF00000, 0xC0000000 }, true,  true,   0,  0, GL_RGB10_A2,                       GL_RGBA,  GL_UNSIGNED_INT_2_10_10_10_REV, {R,G,B,A},            Convert::None},
    {{D3DFMT_A8B8G8R8,     "A8B8G8R8",       4, false, true,  RGB,       0xFF,       0xFF00,     0xFF0000,   0xFF000000 }, true,  true,   0,  0, GL_RGBA8,                          GL_RGBA,  GL_UNSIGNED_BYTE,               {R,G,B,A},            Convert::None},
    {{D3DFMT_X8B8G8R8,     "X8B8G8R8",       4, false, false, RGB,       0xFF,       0xFF00,     0xFF0000,   0          }, true,  true,   0,  0, GL_RGB8,                           GL_RGBA,  GL_UNSIGNED_BYTE,               {R,G,B,ONE},          Convert::None},
    {{D3DFMT_G16R16,       "G16R16",         4, false, false, RGB,       0xFFFF,     0xFFFF0000, 0,          0          }, true,  true,   0,  0, GL_RG16,                           GL_RG,    GL_UNSIGNED_SHORT,              {R,G,ONE,ONE},        Convert::None},
    {{D3DFMT_A2R10G10B10,  "A2R10G10B10",    4, false, true,  RGB,       0x3FF00000, 0xFFC00,    0x3FF,      0xC0000000 }, true,  true,   0,  0, GL_RGB10_A2,                       GL_BGRA,  GL_UNSIGNED_INT_2_10_10_10_REV, {R,G,B,A},            Convert::None},
    {{D3DFMT_A16B16G16R16, "A16B16G16R16",   8, false, true,  OTHER,     0,          0,          0,          0          }, true,  true,   0,  0, GL_RGBA16,                         GL_RGBA,  GL_UNSIGNED_SHORT,              {R,G,B,A},            Convert::None},
    {{D3DFMT_A8P8,         "A8P8",           2, false, true,  OTHER,     0,          0,          0,          0          }, false, false,  0,  0, 0,                                 0,        0,                              {R,G,B,A},            Convert::None},
    {{D3DFMT_P8,           "P8",             1, false, false, OTHER,     0,          0,          0,          0          }, false, false,  0,  0, 0,                                 0,        0,                              {R,G,B,A},            Convert::None},
    {{D3DFMT_L8,           "L8",             1, false, false, LUMINANCE, 0xFF,       0,          0,          0          }, false, true,   0,  0, GL_R8,                             GL_RED,   GL_UNSIGNED_BYTE,               {R,R,R,ONE},          Convert::None},
    {{D3DFMT_A8L8,         "A8L8",           2, false, true,  LUMINANCE, 0xFF,       0,          0,          0xFF00     }, false, true,   0,  0, GL_RG8,                            GL_RG,    GL_UNSIGNED_BYTE,               {R,R,R,G},            Convert::None},
    {{D3DFMT_A4L4,         "A4L4",           1, false, true,  LUMINANCE, 0xF,        0,          0,          0xF0       }, false, true,   0,  0, GL_RGBA8,                          GL_RGBA,  GL_UNSIGNED_BYTE,               {R,R,R,G},            Convert::A4L4},
    {{D3DFMT_L16,          "L16",            2, false, false, LUMINANCE, 0xFFFF,     0,          0,          0          }, false, true,   0,  0, GL_R16,                            GL_RED,   GL_UNSIGNED_SHORT,              {R,R,R,ONE},          Convert::None},
    {{D3DFMT_V8U8,         "V8U8",           2, false, false, BUMP,      0xFF,       0xFF00,     0,          0          }, false, true,   0,  0, GL_RG8_SNORM,                      GL_RG,    GL_BYTE,                        {R,G,ONE,ONE},        Convert::None},
    {{D3DFMT_L6V5U5,       "L6V5U5",         2, false, false, BUMP,      0x1F,       0x3E0,      0xFC00,     0          }, false, true,   0,  0, GL_RGBA8_SNORM,                    GL_RGBA,  GL_BYTE,                        {R,G,B,ONE},          Convert::L6V5U5},
    {{D3DFMT_X8L8V8U8,     "X8L8V8U8",       4, false, false, BUMP,      0xFF,       0xFF00,     0xFF0000,   0          }, false, true,   0,  0, GL_RGBA8_SNORM,                    GL_RGBA,  GL_BYTE,                        {R,G,B,ONE},          Convert::X8L8V8U8},
    {{D3DFMT_Q8W8V8U8,     "Q8W8V8U8",       4, false, true,  BUMP,      0xFF,       0xFF00,     0xFF0000,   0xFF000000 }, false, true,   0,  0, GL_RGBA8_SNORM,                    GL_RGBA,  GL_BYTE,                        {R,G,B,A},            Convert::None},
    {{D3DFMT_V16U16,       "V16U16",         4, false, false, OTHER,     0,          0,          0,          0          }, false, true,   0,  0, GL_RG16_SNORM,                     GL_RG,    GL_SHORT,                       {R,G,ONE,ONE},        Convert::None},
    {{D3DFMT_Q16W16V16U16, "Q16W16V16U16",   8, false, true,  OTHER,     0,          0,          0,          0          }, false, true,   0,  0, GL_RGBA16_SNORM,                   GL_RGBA,  GL_SHORT,                       {R,G,B,A},            Convert::None},
    {{D3DFMT_R16F,         "R16F",           2, false, false, OTHER,     0,          0,          0,          0          }, true,  true,   0,  0, GL_R16F,                           GL_RED,   GL_HALF_FLOAT,                  {R,ONE,ONE,ONE},      Convert::None},
    {{D3DFMT_G16R16F,      "G16R16F",        4, false, false, OTHER,     0,          0,          0,          0          }, true,  true,   0,  0, GL_RG16F,                          GL_RG,    GL_HALF_FLOAT,                  {R,G,ONE,ONE},        Convert::None},
    {{D3DFMT_A16B16G16R16F, "A16B16G16R16F",  8, false, true,  OTHER,     0,          0,          0,          0          }, true,  true,   0,  0, GL_RGBA16F,                        GL_RGBA,  GL_HALF_FLOAT,                  {R,G,B,A},            Convert::None},
    {{D3DFMT_R32F,         "R32F",           4, false, false, OTHER,     0,          0,          0,          0          }, true,  true,   0,  0, GL_R32F,                           GL_RED,   GL_FLOAT,                       {R,ONE,ONE,ONE},      Convert::None},
    {{D3DFMT_G32R32F,      "G32R32F",        8, false, false, OTHER,     0,          0,          0,          0          }, true,  true,   0,  0, GL_RG32F,                          GL_RG,    GL_FLOAT,                       {R,G,ONE,ONE},        Convert::None},
    {{D3DFMT_A32B32G32R32F, "A32B32G32R32F", 16, false, true,  OTHER,     0,          0,          0,          0          }, true,  true,   0,  0, GL_RGBA32F,                        GL_RGBA,  GL_FLOAT,                       {R,G,B,A},            Convert::None},
    {{D3DFMT_DXT1,         "DXT1",           8, true,  true,  OTHER,     0,          0,          0,          0          }, false, true,   0,  0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,  0,        0,                              {R,G,B,A},            Convert::None},
    {{D3DFMT_DXT2,         "DXT2",          16, true,  true,  OTHER,     0,          0,          0,          0          }, false, true,   0,  0, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,  0,        0,                              {R,G,B,A},            Convert::None},
    {{D3DFMT_DXT3,         "DXT3",          16, true,  true,  OTHER,     0,          0,          0,          0          }, false, true,   0,  0, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,  0,        0,                              {R,G,B,A},            Convert::None},
    {{D3DFMT_DXT4,         "DXT4",          16, true,  true,  OTHER,     0,          0,          0,          0          }, false, true,   0,  0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,  0,        0,                              {R,G,B,A},            Convert::None},
    {{D3DFMT_DXT5,         "DXT5",          16, true,  true,  OTHER,     0,          0,          0,          0          }, false, true,   0,  0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,  0,        0,                              {R,G,B,A},            Convert::None},
    {{D3DFMT_D16,          "D16",            2, false, false, OTHER,     0,          0,          0,          0          }, false, false, 16,  0, GL_DEPTH_COMPONENT16,              0,        0,                              {R,G,B,A},            Convert::None},
    {{D3DFMT_D16_LOCKABLE, "D16_LOCKABLE",   2, false, false, OTHER,     0,          0,          0,          0          }, false, false, 16,  0, GL_DEPTH_COMPONENT16,              0,        0,                              {R,G,B,A},            Convert::None},
    {{D3DFMT_D15S1,        "D15S1",          2, false, false, OTHER,     0,          0,          0,          0          }, false, false, 15,  1, GL_DEPTH24_STENCIL8,               0,        0,                              {R,G,B,A},            Convert::None},
    {{D3DFMT_D24X8,        "D24X8",          4, false, false, OTHER,     0,          0,          0,          0          }, false, false, 24,  0, GL_DEPTH_COMPONENT24,              0,        0,                              {R,G,B,A},            Convert::None},
    {{D3DFMT_D24S8,        "D24S8",          4, false, false, OTHER,     0,          0,          0,          0          }, false, false, 24,  8, GL_DEPTH24_STENCIL8,               0,        0,                              {R,G,B,A},            Convert::None},
    {{D3DFMT_D24X4S4,      "D24X4S4",        4, false, false, OTHER,     0,          0,          0,          0          }, false, false, 24,  4, GL_DEPTH24_STENCIL8,               0,        0,                              {R,G,B,A},            Convert::None},
    {{D3DFMT_D24FS8,       "D24FS8",         4, false, false, OTHER,     0,          0,          0,          0          }, false, false, 24,  8, GL_DEPTH32F_STENCIL8,              0,        0,                              {R,G,B,A},            Convert::None},
    {{D3DFMT_D32,          "D32",            4, false, false, OTHER,     0,          0,          0,          0          }, false, false, 32,  0, GL_DEPTH_COMPONENT32,              0,        0,                              {R,G,B,A},            Convert::None},
    {{D3DFMT_D32F_LOCKABLE, "D32F_LOCKABLE",  4, false, false, OTHER,     0,          0,          0,          0          }, false, false, 32,  0, GL_DEPTH_COMPONENT32F,             0,        0,                              {R,G,B,A},            Convert::None},
};
// clang-format on

int8_t Signed5(uint32_t bits)
{
    // Sign-extends a 5-bit two's complement number. The left shift puts bit 4 into the sign bit
    // and drops everything above it, and the arithmetic right shift then copies the sign down.
    // 0x0F gives 15, 0x1F gives -1 and 0x10 gives -16. The shift to the right must be done on the
    // signed type; on uint32_t it would fill with zeros and 0x1F would come back as 31.
    return int8_t(int32_t(bits << 27) >> 27);
}
} // namespace

// The span views the static table itself, so it stays valid for the life of the program and its
// entries can be pointed to. The entries come in table order.
std::span<const FormatInfo> Formats()
{
    return kFormats;
}

// Searches the table from the top and returns a pointer to the row itself, not a copy. Callers do
// not own it and must not free it, and two lookups of the same format give the same pointer.
const FormatInfo* FindFormat(D3DFORMAT format)
{
    for (const FormatInfo& info : kFormats)
        if (info.format == format) return &info;
    // A format without a row, such as D3DFMT_UNKNOWN, ends here, so callers have to test the
    // result before reading from it.
    return nullptr;
}

// Decides by the depth bit count of the row, not by a list of formats, so a new depth format is
// recognised as soon as its row has a nonzero depth column. The rows with stencil bits also have
// depth bits, so testing depth alone covers them.
bool IsDepthFormat(D3DFORMAT format)
{
    const FormatInfo* info = FindFormat(format);
    // The null test comes first so that a format missing from the table answers false instead of
    // being dereferenced.
    return info && info->depthBits > 0;
}

// Bytes from the start of one row to the next in the Direct3D layout, which may differ from the
// OpenGL storage: D15S1 counts 2 bytes per pixel here although its internal format is
// GL_DEPTH24_STENCIL8. For block formats a row means a row of 4x4 blocks, so the result has to be
// paired with RowCount and not with the pixel height.
UINT RowPitch(const FormatInfo& info, UINT width)
{
    // For block formats info.bytes is the size of a whole block, and a partly covered block still
    // takes its full size. DXT1 at width 5 needs (5 + 3) / 4 = 2 blocks, or 16 bytes. Widths 1 to
    // 4 already round up to one block; the max matters for width 0, which also gets one.
    if (info.block) return std::max(1u, (width + 3) / 4) * info.bytes;
    // Rounds up to a multiple of 4 bytes, the row step that OpenGL's default unpack alignment
    // expects too. R8G8B8 at width 5 has 15 bytes of pixels and a pitch of (15 + 3) & ~3 = 16.
    // Width 0 gives 0.
    return (width * info.bytes + 3) & ~3u;
}

// Number of pitch-sized rows in a level. A block format has one for every four pixel rows, rounded
// up, so height 5 gives 2 and height 0 still gives 1; other formats return the height unchanged.
UINT RowCount(const FormatInfo& info, UINT height)
{
    return info.block ? std::max(1u, (height + 3) / 4) : height;
}

// Size of one two-dimensional level including the row padding. There is no depth argument, so for
// a volume this is the size of a single slice.
size_t LevelBytes(const FormatInfo& info, UINT width, UINT height)
{
    // The cast makes the product a size_t, which matters on 64-bit builds. A32B32G32R32F at 16384
    // x 16384 has a pitch of 262144, and 262144 * 16384 is 2^32, which would wrap to 0 in a UINT.
    return size_t(RowPitch(info, width)) * RowCount(info, height);
}

// Length of a mip chain that runs down to 1x1x1, counting the top level. Only the largest
// dimension matters, since the smaller ones reach 1 earlier and stay there.
UINT FullChainLevels(UINT width, UINT height, UINT depth)
{
    // The 1u in the list keeps the result at one level even when all the dimensions are 0.
    UINT largest = std::max({width, height, depth, 1u});
    UINT levels = 1;
    // Halving rounds down, as mip sizes do. 256 takes eight steps to reach 1 and gives 9 levels; 5
    // goes 5, 2, 1 and gives 3.
    while (largest > 1)
    {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// Expands texels whose Direct3D packing has no matching OpenGL upload type into four bytes each,
// laid out as the glFormat and glType of the same table row describe. The source may have padded
// rows, stepped by sourcePitch in bytes, while the output is packed without gaps, so dest needs
// width * 4 * rows bytes. The buffers must not overlap: a one-byte source such as A4L4 would be
// overwritten before it is read.
void ConvertRows(const FormatInfo& info, const uint8_t* source, UINT sourcePitch, uint8_t* dest, UINT width,
                 UINT rows)
{
    for (UINT y = 0; y < rows; ++y)
    {
        const uint8_t* s = source + size_t(y) * sourcePitch;
        // A tight row of width * 4 bytes is always a multiple of 4, so it agrees with the pitch
        // RowPitch gives for a four-byte format.
        uint8_t* d = dest + size_t(y) * width * 4;
        for (UINT x = 0; x < width; ++x, d += 4)
        {
            switch (info.convert)
            {
            case Convert::A8R3G3B2:
            {
                // Assembles the 16-bit texel from its bytes, low byte first, so the source needs
                // no alignment and the result does not depend on the byte order of the machine.
                // The low byte holds the 3-3-2 colour and the high byte the alpha.
                uint16_t v = uint16_t(s[x * 2] | (s[x * 2 + 1] << 8));
                uint32_t r = (v >> 5) & 7, g = (v >> 2) & 7, b = v & 3;
                // Blue goes first because this format's row uploads as GL_BGRA. Multiplying before
                // dividing keeps the full range, so the top value of each channel becomes exactly
                // 255. The texel 0x80E0 has red 7, green 0, blue 0 and alpha 0x80, and is written
                // as 0, 0, 255, 128.
                d[0] = uint8_t(b * 255 / 3);
                d[1] = uint8_t(g * 255 / 7);
                d[2] = uint8_t(r * 255 / 7);
                d[3] = uint8_t(v >> 8);
                break;
            }
            case Convert::A4L4:
            {
                uint8_t v = s[x];
                // Multiplying by 17 repeats the four bits in both halves of the byte, so 0 stays 0
                // and 15 becomes 255. The texel 0xF8 gives luminance 8 * 17 = 136 and alpha 15 *
                // 17 = 255. They go in the first two bytes because the row's swizzle {R,R,R,G}
                // reads luminance from red and alpha from green.
                d[0] = uint8_t((v & 15) * 17);
                d[1] = uint8_t((v >> 4) * 17);
                // The swizzle does not read blue or alpha; zeros merely give these bytes a fixed
                // value.
                d[2] = 0;
                d[3] = 0;
                break;
            }
            case Convert::L6V5U5:
            {
                // U is in bits 0 to 4, V in bits 5 to 9 and the unsigned luminance in bits 10 to
                // 15, matching the masks in the table.
                uint16_t v = uint16_t(s[x * 2] | (s[x * 2 + 1] << 8));
                d[0] = uint8_t(Signed5(v & 31) * 127 / 15);
                d[1] = uint8_t(Signed5((v >> 5) & 31) * 127 / 15);
                // The upload type is GL_BYTE, where 127 stands for 1.0, so the unsigned luminance
                // is scaled to 0 to 127 and not to 255. 63 becomes 127 and 32 becomes 64.
                d[2] = uint8_t(((v >> 10) & 63) * 127 / 63);
                d[3] = 127;
                break;
            }
            case Convert::X8L8V8U8:
                // U and V are already signed bytes in the source, so their bit patterns can be
                // copied as they are.
                d[0] = s[x * 4];
                d[1] = s[x * 4 + 1];
                // Luminance is unsigned in the source, but the target channel is signed. Halving
                // it keeps the top bit clear, so 255 becomes 127 and 128 becomes 64; copied
                // unchanged, values from 128 up would read as negative.
                d[2] = uint8_t(s[x * 4 + 2] >> 1);
                // The source's X byte is ignored and alpha is written as 1.0, in agreement with
                // the ONE in the row's swizzle.
                d[3] = 127;
                break;
            // Copies four bytes per texel whatever info.bytes says, so this case fits only
            // four-byte formats such as A8R8G8B8. For those it just removes the row padding, if
            // there is any.
            case Convert::None: memcpy(d, s + x * 4, 4); break;
            }
        }
    }
}
} // namespace vn_d3d9
