// DdsFile.cpp - DirectDraw surface files: pixel formats by masks or four-character codes, DXT1 to
// DXT5 blocks, mip levels, cube maps and volumes; read and written.
#include "imagefile/ImageFile.h"

#include <algorithm>
#include <cstring>

#include "win32/Debug.h"

namespace
{
// Turns DDS bytes into surfaces and back. Reading checks the 128-byte prefix, maps its
// pixel-format block to a D3DFORMAT, then walks the levels face by face, keeping the stored bytes
// in raw and unpacking them to argb; writing builds the same prefix and prefers raw to argb. Both
// directions pair flags with channel layouts through kChannelFlags. Compressed levels return to
// this code through pl_UnpackRect and pl_PackRect, which call pl_DecodeBlocks and pl_EncodeBlocks;
// these cut the picture into 4 x 4 tiles for DecodeBlock and EncodeBlock.
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_ALPHA = 0x2, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40,
                   DDPF_LUMINANCE = 0x20000, DDPF_BUMPDUDV = 0x80000;
constexpr uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                   DDSD_PIXELFORMAT = 0x1000, DDSD_MIPMAPCOUNT = 0x20000, DDSD_LINEARSIZE = 0x80000,
                   DDSD_DEPTH = 0x800000;
constexpr uint32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;
// ALLFACES is six bits, 0x400 to 0x8000, one for each cube face; the reader demands all of them.
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_ALLFACES = 0xFC00, DDSCAPS2_VOLUME = 0x200000;

bool Fail(const char* why)
{
    pl_Log("DDS: %s", why);
    return false;
}

// The pixel-format flag of each channel layout of the format table, and back.
struct ChannelFlag
{
    pl_D3DChannels channels;
    uint32_t flag;
};
constexpr ChannelFlag kChannelFlags[] = {
    {PL_CHANNELS_RGB, DDPF_RGB},
    {PL_CHANNELS_LUMINANCE, DDPF_LUMINANCE},
    {PL_CHANNELS_ALPHA, DDPF_ALPHA},
    {PL_CHANNELS_BUMP, DDPF_BUMPDUDV},
};

// pf points at the 32-byte pixel-format block: flags at 4, code at 8, bit count at 12, then the
// red, green, blue and alpha masks from 16 to 28. A code takes precedence, and the masks are then
// ignored.
D3DFORMAT FormatFromPixelFormat(const uint8_t* pf)
{
    const uint32_t flags = pl_Le32(pf + 4);
    if (flags & DDPF_FOURCC)
    {
        const D3DFORMAT cc = D3DFORMAT(pl_Le32(pf + 8));
        return pl_IsKnownFormat(cc) ? cc : D3DFMT_UNKNOWN;
    }
    const uint32_t bits = pl_Le32(pf + 12), r = pl_Le32(pf + 16), g = pl_Le32(pf + 20), b = pl_Le32(pf + 24);
    // Luminance files written with the alpha flag keep the alpha mask only when it is flagged.
    const uint32_t a = (flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) ? pl_Le32(pf + 28) : 0;
    // More than one flag may be set, so a layout without a matching, convertible format falls
    // through to the next entry instead of ending the search.
    for (const ChannelFlag& c : kChannelFlags)
        if (flags & c.flag)
        {
            // A luminance format is its red (luminance) and alpha masks; some writers leave the
            // unused green and blue masks set.
            const bool grey = c.flag == DDPF_LUMINANCE;
            if (const pl_D3DFormatFacts* f =
                    pl_D3DFindFormatByMasks(c.channels, bits, r, grey ? 0 : g, grey ? 0 : b, a))
                if (pl_D3DCanConvertPixels(f->format)) return f->format;
        }
    return D3DFMT_UNKNOWN;
}

// Widens each channel by repeating its top bits in the low ones, so that full scale stays full
// scale: red 31 gives 248 | 7 = 255, red 16 gives 128 | 4 = 132. The alpha byte stays 0 and is
// left to the caller.
inline uint32_t From565(uint32_t v)
{
    const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}

// Weighted mean of the three colour bytes, rounded down; w0 + w1 must equal div or a channel could
// spill into its neighbour. With 255 and 0, weights 2 and 1 over 3 give 170.
inline uint32_t Mix(uint32_t c0, uint32_t c1, int w0, int w1, int div)
{
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8)
    {
        const uint32_t a = (c0 >> s) & 0xFF, b = (c1 >> s) & 0xFF;
        out |= ((a * w0 + b * w1) / div) << s;
    }
    return out;
}

// Decodes one 4 x 4 block into 16 pixels.
void DecodeBlock(D3DFORMAT format, const uint8_t* blk, uint32_t px[16])
{
    // In DXT2 to DXT5 the 8 alpha bytes come first and the colour half follows; a DXT1 block is
    // the colour half alone.
    const uint8_t* colour = format == D3DFMT_DXT1 ? blk : blk + 8;
    const uint16_t v0 = pl_Le16(colour), v1 = pl_Le16(colour + 2);
    const uint32_t c0 = From565(v0), c1 = From565(v1);
    uint32_t pal[4];
    pal[0] = c0 | 0xFF000000u;
    pal[1] = c1 | 0xFF000000u;
    // The order of the two stored end colours selects the palette in DXT1 only, so the raw 16-bit
    // values are compared, not the widened ones. The other formats carry alpha separately and use
    // four colours whatever the order.
    if (format != D3DFMT_DXT1 || v0 > v1)
    {
        pal[2] = Mix(c0, c1, 2, 1, 3) | 0xFF000000u;
        pal[3] = Mix(c0, c1, 1, 2, 3) | 0xFF000000u;
    }
    else
    {
        pal[2] = Mix(c0, c1, 1, 1, 2) | 0xFF000000u;
        pal[3] = 0; // transparent black
    }
    // Two bits per pixel, pixel 0 (top left) in the lowest bits and then row by row.
    const uint32_t bits = pl_Le32(colour + 4);
    for (int i = 0; i < 16; ++i)
        px[i] = pal[(bits >> (2 * i)) & 3];
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3)
    {
        for (int i = 0; i < 16; ++i)
        {
            // Explicit alpha has 4 bits per pixel, the even pixel in the low half of the byte.
            // Multiplying by 17 spreads 0..15 over 0..255: 8 becomes 136 and 15 becomes 255.
            const uint32_t a = (blk[i / 2] >> ((i & 1) * 4)) & 15;
            px[i] = (px[i] & 0xFFFFFF) | (a * 17) << 24;
        }
    }
    else if (format == D3DFMT_DXT4 || format == D3DFMT_DXT5)
    {
        const uint32_t a0 = blk[0], a1 = blk[1];
        uint32_t al[8] = {a0, a1};
        // The order of the two alpha ends selects the ramp. With a0 = 255 and a1 = 0 there are six
        // steps between them, the first being 6 * 255 / 7 = 218. With a0 = 0 and a1 = 255 there
        // are four, the first being 51, and the last two entries are fixed at 0 and 255.
        if (a0 > a1)
            for (int i = 1; i < 7; ++i)
                al[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        else
        {
            for (int i = 1; i < 5; ++i)
                al[i + 1] = ((5 - i) * a0 + i * a1) / 5;
            al[6] = 0;
            al[7] = 255;
        }
        // Sixteen 3-bit indices fill 48 bits and cross byte borders, so the six bytes are joined
        // into one number before they are split.
        uint64_t idx = 0;
        for (int i = 0; i < 6; ++i)
            idx |= uint64_t(blk[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i)
            px[i] = (px[i] & 0xFFFFFF) | al[(idx >> (3 * i)) & 7] << 24;
    }
}

// Drops the low bits without rounding. Values that came out of From565 survive the trip: 132 >> 3
// is 16 again.
inline uint32_t To565(uint32_t c)
{
    return ((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31);
}

// Squared distance over the three colour bytes; the alpha byte is not compared. The largest result
// is 3 * 255 * 255 = 195075, well inside an int.
inline int Dist(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int s = 0; s < 24; s += 8)
    {
        const int x = int((a >> s) & 255) - int((b >> s) & 255);
        d += x * x;
    }
    return d;
}

// A plain range-fit coder: the two end colours are the darkest and brightest pixels of the block.
void EncodeBlock(D3DFORMAT format, const uint32_t px[16], uint8_t* blk)
{
    uint8_t* colour = format == D3DFMT_DXT1 ? blk : blk + 8;
    bool transparent = false;
    // lo and hi start at pixel 0 so that a block with only transparent pixels still has valid end
    // colours; they are then equal, which keeps the three-colour mode that index 3 needs.
    int lo = 0, hi = 0, loL = 1 << 30, hiL = -1;
    for (int i = 0; i < 16; ++i)
    {
        // Only DXT1 turns alpha into a yes or no, with the limit at 128. Transparent pixels are
        // skipped so that their hidden colour cannot stretch the range of the visible ones.
        if (format == D3DFMT_DXT1 && (px[i] >> 24) < 128)
        {
            transparent = true;
            continue;
        }
        // The weights add up to 256, so brightness is at most 255 * 256 = 65280, far below the
        // starting value of loL.
        const int l = int(((px[i] >> 16) & 255) * 77 + ((px[i] >> 8) & 255) * 150 + (px[i] & 255) * 29);
        if (l < loL) loL = l, lo = i;
        if (l > hiL) hiL = l, hi = i;
    }
    uint16_t c0 = uint16_t(To565(px[hi])), c1 = uint16_t(To565(px[lo]));
    // Four-colour blocks need c0 > c1, three-colour (transparent) blocks c0 <= c1.
    if (transparent ? c0 > c1 : c0 < c1) std::swap(c0, c1);
    // Equal ends in an opaque block also mean three-colour mode to a DXT1 decoder, where index 3
    // is transparent; the search below then stops at index 2.
    const bool four = !transparent && c0 != c1;
    // Matching runs against the widened 565 colours, which are what the decoder will see, not
    // against the original end pixels.
    const uint32_t e0 = From565(c0), e1 = From565(c1);
    uint32_t pal[4] = {e0, e1, four ? Mix(e0, e1, 2, 1, 3) : Mix(e0, e1, 1, 1, 2),
                       four ? Mix(e0, e1, 1, 2, 3) : 0};
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i)
    {
        int best = 0;
        if (transparent && (px[i] >> 24) < 128)
            best = 3;
        else
        {
            int bestD = 1 << 30;
            // The strict comparison keeps the lowest index on a tie, so a block of one colour gets
            // index 0 throughout.
            for (int k = 0; k < (four ? 4 : 3); ++k)
                if (int dd = Dist(px[i] & 0xFFFFFF, pal[k]); dd < bestD) bestD = dd, best = k;
        }
        bits |= uint32_t(best) << (2 * i);
    }
    colour[0] = uint8_t(c0), colour[1] = uint8_t(c0 >> 8), colour[2] = uint8_t(c1),
    colour[3] = uint8_t(c1 >> 8);
    for (int i = 0; i < 4; ++i)
        colour[4 + i] = uint8_t(bits >> (8 * i));
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3)
    {
        // Keeps the top 4 bits of each alpha, even pixel in the low half: alphas 255 and 128 give
        // the byte 0x8F.
        for (int i = 0; i < 8; ++i)
            blk[i] = uint8_t((px[2 * i] >> 28) | ((px[2 * i + 1] >> 28) << 4));
    }
    else if (format == D3DFMT_DXT4 || format == D3DFMT_DXT5)
    {
        uint32_t amin = 255, amax = 0;
        for (int i = 0; i < 16; ++i)
            amin = std::min(amin, px[i] >> 24), amax = std::max(amax, px[i] >> 24);
        // Storing the maximum first selects the ramp with six steps between the ends. If all
        // alphas are equal the decoder takes the other ramp, but each index is then 0 and reads
        // the first end in both.
        blk[0] = uint8_t(amax), blk[1] = uint8_t(amin);
        uint32_t al[8] = {amax, amin};
        for (int i = 1; i < 7; ++i)
            al[i + 1] = ((7 - i) * amax + i * amin) / 7;
        uint64_t idx = 0;
        for (int i = 0; i < 16; ++i)
        {
            int best = 0, bestD = 1 << 30;
            for (int k = 0; k < 8; ++k)
                if (int dd = std::abs(int(px[i] >> 24) - int(al[k])); dd < bestD) bestD = dd, best = k;
            idx |= uint64_t(best) << (3 * i);
        }
        for (int i = 0; i < 6; ++i)
            blk[2 + i] = uint8_t(idx >> (8 * i));
    }
}

} // namespace

// argb must hold w * h pixels, and raw must cover bh rows of blocks at the given pitch; neither is
// checked here.
bool pl_DecodeBlocks(D3DFORMAT format, const uint8_t* raw, int pitch, int w, int h, uint32_t* argb)
{
    if (!pl_D3DFormatIsCompressed(format)) return false;
    // Sizes round up to whole blocks: a 5 x 5 picture takes 2 x 2 blocks.
    const int bw = (w + 3) / 4, bh = (h + 3) / 4, bsize = format == D3DFMT_DXT1 ? 8 : 16;
    uint32_t px[16];
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx)
        {
            DecodeBlock(format, raw + size_t(by) * pitch + size_t(bx) * bsize, px);
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                {
                    const int x = bx * 4 + i, y = by * 4 + j;
                    // A block at the right or bottom edge decodes to 16 pixels, of which those
                    // outside the picture are dropped; without this test they would land in the
                    // next row or past the end of argb.
                    if (x < w && y < h) argb[size_t(y) * w + x] = px[j * 4 + i];
                }
        }
    return true;
}

// w and h must be at least 1, since the clamping below reads pixel w - 1 of row h - 1. Bytes of
// raw between the last block of a row and the pitch are left as they were.
bool pl_EncodeBlocks(D3DFORMAT format, const uint32_t* argb, int w, int h, uint8_t* raw, int pitch)
{
    if (!pl_D3DFormatIsCompressed(format)) return false;
    const int bw = (w + 3) / 4, bh = (h + 3) / 4, bsize = format == D3DFMT_DXT1 ? 8 : 16;
    uint32_t px[16];
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx)
        {
            // Pixels past the edge repeat the last row and column.
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                {
                    const int x = std::min(bx * 4 + i, w - 1), y = std::min(by * 4 + j, h - 1);
                    px[j * 4 + i] = argb[size_t(y) * w + x];
                }
            EncodeBlock(format, px, raw + size_t(by) * pitch + size_t(bx) * bsize);
        }
    return true;
}

bool pl_DecodeDds(const uint8_t* d, size_t size, pl_ImageData& out)
{
    // 128 bytes are the 4-byte signature plus the 124-byte header, so later reads at fixed offsets
    // up to 128 need no check of their own.
    if (!d || size < 128 || memcmp(d, "DDS ", 4) != 0 || pl_Le32(d + 4) != 124) return Fail("not a DDS file");
    const uint32_t flags = pl_Le32(d + 8);
    // Held in 64 bits so that a huge unsigned header value stays positive and reaches
    // pl_CheckImageSize as it is.
    const int64_t h = pl_Le32(d + 12), w = pl_Le32(d + 16);
    const uint32_t caps2 = pl_Le32(d + 112);
    // Both the capability bit and the depth flag must be set; otherwise the depth field is ignored
    // and the file reads as having one slice.
    const bool volume = (caps2 & DDSCAPS2_VOLUME) && (flags & DDSD_DEPTH);
    const bool cube = (caps2 & DDSCAPS2_CUBEMAP) != 0;
    const int64_t depth = volume ? std::max<int64_t>(1, pl_Le32(d + 24)) : 1;
    if (cube && (caps2 & DDSCAPS2_ALLFACES) != DDSCAPS2_ALLFACES)
        return Fail("cube map without all six faces");
    if (cube && volume) return Fail("cube map and volume at once");
    if (!pl_CheckImageSize("DDS", w, h, depth)) return false;
    const D3DFORMAT format = FormatFromPixelFormat(d + 76);
    if (!format) return Fail("unsupported pixel format");
    int full = 1; // levels of a full chain
    // Counts halvings of the largest side: 256 x 64 gives 9 levels, 256 down to 1.
    for (int64_t s = std::max({w, h, depth}); s > 1; s >>= 1)
        ++full;
    // The cap at 32 comes before the conversion to int, so a huge count cannot turn negative. A
    // stated 0 becomes 1, and a count beyond the full chain is cut to it.
    int levels = (flags & DDSD_MIPMAPCOUNT) ? int(std::min<uint32_t>(pl_Le32(d + 28), 32)) : 1;
    levels = std::clamp(levels, 1, full);
    const int faces = cube ? 6 : 1;

    out = pl_ImageData{};
    out.fileKind = PL_FILE_DDS;
    out.width = int(w);
    out.height = int(h);
    out.depth = int(depth);
    out.levels = levels;
    out.faces = faces;
    out.resource = cube ? PL_RES_CUBE : (volume ? PL_RES_VOLUME : PL_RES_TEXTURE);
    out.format = format;
    out.sourceBits = int(pl_D3DFormatBits(format));
    out.surfaces.resize(size_t(faces) * levels);
    size_t pos = 128;
    // The file stores the whole mip chain of one face before the next face, the same order as the
    // surfaces vector.
    for (int f = 0; f < faces; ++f)
        for (int l = 0; l < levels; ++l)
        {
            pl_ImageSurface& s = out.Surface(f, l);
            // Each side halves separately and stops at 1: level 7 of a 256 x 64 texture is 2 x 1.
            s.width = std::max(1, int(w) >> l);
            s.height = std::max(1, int(h) >> l);
            s.depth = std::max(1, int(depth) >> l);
            const size_t slice = pl_PackedLevelSize(format, s.width, s.height);
            const size_t bytes = slice * s.depth;
            // Compares with the bytes left instead of adding to pos, so the sum cannot overflow.
            if (pos > size || bytes > size - pos) return Fail("pixel data shorter than the header states");
            s.raw.assign(d + pos, d + pos + bytes);
            s.argb.resize(size_t(s.width) * s.height * s.depth);
            // Volume slices are unpacked one by one. The height of 1 in the pitch gives one pixel
            // row, or one row of blocks for a compressed format.
            for (int z = 0; z < s.depth; ++z)
                pl_UnpackRect(format, d + pos + z * slice, int(pl_PackedLevelSize(format, s.width, 1)),
                              s.width, s.height, s.argb.data() + size_t(z) * s.width * s.height);
            pos += bytes;
        }
    return true;
}

bool pl_EncodeDds(const pl_ImageData& img, std::vector<uint8_t>& o)
{
    const D3DFORMAT format = img.format;
    if (!pl_IsKnownFormat(format) || img.surfaces.size() != size_t(img.faces) * img.levels || img.width < 1 ||
        img.height < 1)
        return Fail("nothing to write");
    uint8_t pf[32] = {};
    pf[0] = 32;
    uint32_t pfFlags = 0;
    auto put = [&](int at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            pf[at + i] = uint8_t(v >> (8 * i));
    };
    bool found = false;
    const pl_D3DFormatFacts* f = pl_D3DFindFormat(format);
    for (const ChannelFlag& c : kChannelFlags)
        if (f && f->channels == c.channels)
        {
            // An alpha-only format is marked by DDPF_ALPHA itself; others with an alpha mask get
            // the extra DDPF_ALPHAPIXELS. The reader fetches the mask at offset 28 if either is
            // set.
            pfFlags = c.flag | (f->aMask && c.flag != DDPF_ALPHA ? DDPF_ALPHAPIXELS : 0);
            put(12, f->bytes * 8u), put(16, f->rMask), put(20, f->gMask), put(24, f->bMask),
                put(28, f->aMask);
            found = true;
        }
    if (!found) // compressed and other formats go by their code
    {
        pfFlags = DDPF_FOURCC;
        put(8, format);
    }
    put(4, pfFlags);

    const bool cube = img.resource == PL_RES_CUBE, volume = img.resource == PL_RES_VOLUME;
    uint32_t flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    flags |= pl_D3DFormatIsCompressed(format) ? DDSD_LINEARSIZE : DDSD_PITCH;
    if (img.levels > 1) flags |= DDSD_MIPMAPCOUNT;
    if (volume) flags |= DDSD_DEPTH;
    uint32_t caps = DDSCAPS_TEXTURE;
    if (img.levels > 1) caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP;
    if (cube || volume) caps |= DDSCAPS_COMPLEX;
    const uint32_t caps2 = cube ? DDSCAPS2_CUBEMAP | DDSCAPS2_ALLFACES : (volume ? DDSCAPS2_VOLUME : 0);
    // The same header field holds the byte size of the whole top level for compressed formats and
    // the bytes of one pixel row for the rest.
    const uint32_t pitch = pl_D3DFormatIsCompressed(format)
                               ? uint32_t(pl_PackedLevelSize(format, img.width, img.height))
                               : uint32_t(img.width) * pl_D3DFormatBits(format) / 8;

    o.insert(o.end(), {'D', 'D', 'S', ' '});
    pl_AppendLe32(o, 124);
    pl_AppendLe32(o, flags);
    pl_AppendLe32(o, uint32_t(img.height));
    pl_AppendLe32(o, uint32_t(img.width));
    pl_AppendLe32(o, pitch);
    pl_AppendLe32(o, volume ? uint32_t(img.depth) : 0);
    pl_AppendLe32(o, img.levels > 1 ? uint32_t(img.levels) : 0);
    // Reserved space: the fields so far end at offset 32, and 44 zero bytes bring the pixel-format
    // block to 76, where pl_DecodeDds looks for it.
    o.insert(o.end(), 44, 0);
    o.insert(o.end(), pf, pf + 32);
    pl_AppendLe32(o, caps);
    pl_AppendLe32(o, caps2);
    o.insert(o.end(), 12, 0);
    for (const pl_ImageSurface& s : img.surfaces)
    {
        const size_t bytes = pl_PackedLevelSize(format, s.width, s.height) * s.depth;
        // The stored bytes go out unchanged, which spares compressed levels a second lossy
        // encoding. The size alone decides, so code that edits argb or changes the format has to
        // empty raw, or the old bytes are written.
        if (s.raw.size() == bytes)
        {
            o.insert(o.end(), s.raw.begin(), s.raw.end());
            continue;
        }
        // A failure at this point leaves the header and the earlier levels in o.
        if (s.argb.size() != size_t(s.width) * s.height * s.depth)
            return Fail("a level has no pixels to write");
        // The position is kept as an offset because the resize may move the buffer.
        const size_t at = o.size();
        o.resize(at + bytes);
        const size_t slice = pl_PackedLevelSize(format, s.width, s.height);
        const int pitch = int(pl_PackedLevelSize(format, s.width, 1));
        for (int z = 0; z < s.depth; ++z)
            pl_PackRect(format, s.argb.data() + size_t(z) * s.width * s.height, s.width, s.height,
                        o.data() + at + z * slice, pitch);
    }
    return true;
}
