// D3DX9Tex.cpp - texture creation from file bytes, requirement checks, surface copies, mip filtering
// and saving, over the device's lockable resources and the readers of ImageFile.h.
#include "d3dx9/D3DX9Tex.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "d3d9/Unknown.h"
#include "imagefile/ImageFile.h"
#include "win32/Debug.h"

namespace
{
// A picture of 0xAARRGGBB pixels.
struct Pixels
{
    // argb holds w * h pixels row by row without padding, so pixel (x, y) is argb[y * w + x]. Code
    // that changes the size must resize argb with it.
    int w = 0;
    int h = 0;
    pl_Pixels argb;
};

// Lock pitches cover whole rows of blocks for compressed formats; LockRect hands them out as is.
HRESULT ReadSurface(IDirect3DSurface9* s, const RECT* r, Pixels& out)
{
    D3DSURFACE_DESC d{};
    if (!s || FAILED(s->GetDesc(&d))) return D3DERR_INVALIDCALL;
    const RECT full{0, 0, LONG(d.Width), LONG(d.Height)};
    // A null rectangle means the whole surface. An empty rectangle or one reaching past an edge is
    // refused, not clipped.
    const RECT rc = r ? *r : full;
    if (rc.left < 0 || rc.top < 0 || rc.right > full.right || rc.bottom > full.bottom ||
        rc.left >= rc.right || rc.top >= rc.bottom)
        return D3DERR_INVALIDCALL;
    const D3DFORMAT fmt = d.Format;
    // Checked before the lock, so this early return has nothing to unlock.
    if (!pl_IsKnownFormat(fmt))
    {
        pl_LogOnce("D3DXReadFormat", "D3DX: surfaces in format %u cannot be read", fmt);
        return D3DERR_INVALIDCALL;
    }
    D3DLOCKED_RECT lr{};
    if (pl_D3DFormatIsCompressed(fmt))
    {
        // Blocks: read the whole surface and cut the rectangle out.
        HRESULT hr = s->LockRect(&lr, nullptr, D3DLOCK_READONLY);
        if (FAILED(hr)) return hr;
        // The rectangle may start inside a 4x4 block, where no byte address exists for a pixel.
        // Decoding everything first allows cutting at any pixel.
        std::vector<uint32_t> all(size_t(d.Width) * d.Height);
        pl_UnpackRect(fmt, static_cast<const uint8_t*>(lr.pBits), lr.Pitch, int(d.Width), int(d.Height),
                      all.data());
        s->UnlockRect();
        out.w = rc.right - rc.left, out.h = rc.bottom - rc.top;
        out.argb.resize(size_t(out.w) * out.h);
        for (int y = 0; y < out.h; ++y)
            std::copy_n(&all[size_t(rc.top + y) * d.Width + rc.left], out.w, &out.argb[size_t(y) * out.w]);
        return D3D_OK;
    }
    // Locking just the rectangle makes pBits point at its top left pixel, so the unpacking starts
    // at offset 0 while still stepping by the surface's pitch.
    HRESULT hr = s->LockRect(&lr, &rc, D3DLOCK_READONLY);
    if (FAILED(hr)) return hr;
    out.w = rc.right - rc.left, out.h = rc.bottom - rc.top;
    out.argb.resize(size_t(out.w) * out.h);
    pl_UnpackRect(fmt, static_cast<const uint8_t*>(lr.pBits), lr.Pitch, out.w, out.h, out.argb.data());
    s->UnlockRect();
    return D3D_OK;
}

// Stores px at rc in the surface's own format. The caller must have checked that rc lies inside
// the surface and that px has exactly rc's size: the compressed path copies px.w by px.h pixels
// without looking at rc's right and bottom.
HRESULT WriteSurface(IDirect3DSurface9* s, const RECT& rc, const Pixels& px)
{
    D3DSURFACE_DESC d{};
    if (FAILED(s->GetDesc(&d))) return D3DERR_INVALIDCALL;
    const D3DFORMAT fmt = d.Format;
    if (!pl_IsKnownFormat(fmt))
    {
        pl_LogOnce("D3DXWriteFormat", "D3DX: surfaces in format %u cannot be written", fmt);
        return D3DERR_INVALIDCALL;
    }
    D3DLOCKED_RECT lr{};
    if (pl_D3DFormatIsCompressed(fmt))
    {
        HRESULT hr = s->LockRect(&lr, nullptr, 0);
        if (FAILED(hr)) return hr;
        // A block can be partly inside rc, so the present contents are decoded, the rectangle is
        // laid over them and the whole surface is encoded again. Blocks outside rc are thus
        // re-encoded too, and the lock cannot be limited to rc.
        std::vector<uint32_t> all(size_t(d.Width) * d.Height);
        uint8_t* bits = static_cast<uint8_t*>(lr.pBits);
        pl_UnpackRect(fmt, bits, lr.Pitch, int(d.Width), int(d.Height), all.data());
        for (int y = 0; y < px.h; ++y)
            std::copy_n(&px.argb[size_t(y) * px.w], px.w, &all[size_t(rc.top + y) * d.Width + rc.left]);
        pl_PackRect(fmt, all.data(), int(d.Width), int(d.Height), bits, lr.Pitch);
        return s->UnlockRect();
    }
    HRESULT hr = s->LockRect(&lr, &rc, 0);
    if (FAILED(hr)) return hr;
    pl_PackRect(fmt, px.argb.data(), px.w, px.h, static_cast<uint8_t*>(lr.pBits), lr.Pitch);
    return s->UnlockRect();
}

// Copies raw level bytes of the file into a locked level of the same format and size.
void CopyRaw(const std::vector<uint8_t>& raw, D3DFORMAT fmt, int w, int h, int depth, uint8_t* bits,
             int pitch, int slicePitch)
{
    // The source rows are tightly packed while the target rows are pitch bytes apart, so the copy
    // goes row by row. For compressed formats a row is a row of blocks.
    const size_t row = pl_PackedLevelSize(fmt, w, 1);
    // Rounded up to whole blocks: a compressed level 10 pixels high has (10 + 3) / 4 = 3 block
    // rows, and one 1 pixel high still has 1.
    const int rows = pl_D3DFormatIsCompressed(fmt) ? (h + 3) / 4 : h;
    for (int z = 0; z < depth; ++z)
        for (int y = 0; y < rows; ++y)
            memcpy(bits + size_t(z) * slicePitch + size_t(y) * pitch,
                   raw.data() + (size_t(z) * rows + y) * row, row);
}

// Reduces a D3DX filter argument to its kind. The kind sits in the low byte and the modifier flags
// above it are dropped: triangle with dither, 0x80004, becomes 4. Default, 0 and kinds out of
// range give the caller's fallback.
DWORD FilterKind(DWORD filter, DWORD fallback)
{
    if (filter == D3DX_DEFAULT || filter == 0) return fallback;
    const DWORD kind = filter & 0xFF;
    return kind >= D3DX_FILTER_NONE && kind <= D3DX_FILTER_BOX ? kind : fallback;
}

// Key 0 turns keying off. Other keys must match all 32 bits, alpha included: 0xFFFF00FF clears
// opaque magenta but leaves 0x80FF00FF alone. Matches become transparent black.
void ApplyColorKey(pl_Pixels& px, D3DCOLOR key)
{
    if (!key) return;
    for (uint32_t& c : px)
        if (c == key) c = 0;
}

// Scales the whole of src to w by h. The result is a separate picture, so callers may assign it
// back to the variable they passed as src.
Pixels Resampled(const Pixels& src, int w, int h, DWORD kind)
{
    Pixels out;
    out.w = w, out.h = h;
    out.argb.resize(size_t(w) * h);
    pl_Resample(src.argb.data(), src.w, 0, 0, src.w, src.h, out.argb.data(), w, h, int(kind));
    return out;
}

// The format the device can create closest to the one asked for.
D3DFORMAT SupportedFormat(IDirect3DDevice9* device, DWORD usage, D3DRESOURCETYPE type, D3DFORMAT want)
{
    VN_ComPtr<IDirect3D9> d3d;
    D3DDEVICE_CREATION_PARAMETERS cp{};
    D3DDISPLAYMODE mode{};
    // Without the Direct3D object nothing can be queried, so the wanted format goes back untested
    // and the later creation call decides.
    if (FAILED(device->GetDirect3D(d3d.Out())) || !d3d) return want;
    // Format support depends on the adapter, the device type and the display format, so all three
    // come from the device itself.
    device->GetCreationParameters(&cp);
    device->GetDisplayMode(0, &mode);
    auto ok = [&](D3DFORMAT f) {
        return SUCCEEDED(
            d3d->CheckDeviceFormat(cp.AdapterOrdinal, cp.DeviceType, mode.Format, usage, type, f));
    };
    D3DFORMAT result = want;
    if (!ok(want))
    {
        // With alpha keep alpha, without it keep depth; the last resort is 32-bit colour.
        D3DCOLOR probe = 0;
        // A pixel of zero bytes tells whether the format stores alpha: decoded alpha 0 is taken as
        // yes. Compressed formats are not probed; there, all but DXT1 count as having alpha.
        pl_D3DDecodePixel(want, "\0\0\0\0\0\0\0\0", &probe);
        const bool alpha = pl_D3DFormatIsCompressed(want) ? want != D3DFMT_DXT1 : (probe >> 24) == 0;
        // Both lists are in order of preference and the first supported entry wins. A DXT5 request
        // on a device without it tries A8R8G8B8, then A4R4G4B4, then A1R5G5B5.
        const D3DFORMAT withAlpha[] = {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5};
        const D3DFORMAT without[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};
        // Stays in place when no candidate passes, so the returned format is not guaranteed to be
        // supported.
        result = D3DFMT_A8R8G8B8;
        if (alpha)
        {
            for (D3DFORMAT f : withAlpha)
                if (ok(f))
                {
                    result = f;
                    break;
                }
        }
        else
            for (D3DFORMAT f : without)
                if (ok(f))
                {
                    result = f;
                    break;
                }
    }
    return result;
}

// Smallest power of two not below v: 300 gives 512, 512 stays, 0 gives 1. The second loop
// condition stops at the top bit; one more shift would make p zero and the loop would never end.
UINT RoundPow2(UINT v)
{
    UINT p = 1;
    while (p < v && p < 0x80000000u)
        p <<= 1;
    return p;
}

// Number of levels down to 1x1x1, set by the largest edge, since smaller edges stay at 1 once they
// get there: 256x64 gives 9 levels, and 5x5 gives 3 (5, 2, 1).
UINT FullChain(UINT w, UINT h, UINT d = 1)
{
    UINT levels = 1;
    for (UINT s = std::max({w, h, d}); s > 1; s >>= 1)
        ++levels;
    return levels;
}

// Describes the file as decoded, not the texture made from it, whose size, level count and format
// may be adjusted later. The casts rely on the reader's numbers matching the D3D and D3DX enums.
void FillInfo(const pl_ImageData& img, D3DXIMAGE_INFO* info)
{
    if (!info) return;
    info->Width = UINT(img.width);
    info->Height = UINT(img.height);
    info->Depth = UINT(img.depth);
    info->MipLevels = UINT(img.levels);
    info->Format = D3DFORMAT(img.format);
    info->ResourceType = D3DRESOURCETYPE(img.resource);
    info->ImageFileFormat = D3DXIMAGE_FILEFORMAT(img.fileKind);
}

// Null or empty input counts as undecodable, so callers report both as D3DXERR_INVALIDDATA.
bool Decode(const void* data, UINT size, pl_ImageData& img)
{
    if (!data || !size) return false;
    return pl_DecodeImageFile(static_cast<const uint8_t*>(data), size, img);
}

// Turns the "take it from the file" values into the file's own size. D3DX_DEFAULT and
// D3DX_DEFAULT_NONPOW2 are not told apart here; rounding to a power of two is left to the
// requirement checks, which look at the device caps.
UINT SizeOr(UINT asked, int file)
{
    return (asked == 0 || asked == D3DX_DEFAULT || asked == D3DX_DEFAULT_NONPOW2 || asked == D3DX_FROM_FILE)
               ? UINT(file)
               : asked;
}

// D3DX_DEFAULT becomes 0, which the requirement checks expand to a full chain; D3DX_FROM_FILE
// keeps the number of levels the file has.
UINT LevelsOr(UINT asked, int file)
{
    if (asked == D3DX_FROM_FILE) return UINT(file);
    return asked == D3DX_DEFAULT ? 0 : asked;
}

D3DFORMAT FormatOr(D3DFORMAT asked, uint32_t file)
{
    return asked == D3DFMT_UNKNOWN || asked == D3DFMT_FROM_FILE ? D3DFORMAT(file) : asked;
}

// Fills one face (levels from top) of a texture or cube. get(level) gives that level's surface.
template <typename GetSurface>
HRESULT FillLevels(const pl_ImageData& img, int face, UINT levels, DWORD filter, DWORD mipFilter,
                   D3DCOLOR key, GetSurface get)
{
    // The pixels of the level just filled, from which the next one is filtered when the file has
    // no usable picture for it. Each branch below must therefore set it, and the levels must run
    // from the top down.
    Pixels prev;
    for (UINT l = 0; l < levels; ++l)
    {
        VN_ComPtr<IDirect3DSurface9> s(get(l));
        if (!s) return D3DERR_INVALIDCALL;
        D3DSURFACE_DESC d{};
        s->GetDesc(&d);
        const int w = int(d.Width), h = int(d.Height);
        HRESULT hr = D3D_OK;
        // Levels the file holds come from it; the others are filtered from the level above.
        const pl_ImageSurface* file = l < UINT(img.levels) ? &img.Surface(face, int(l)) : nullptr;
        // With equal size and format and no colour key the file's bytes go in unchanged, which
        // avoids the loss of decoding and encoding compressed blocks again. A key rules this out
        // because pixels must be edited.
        if (file && file->width == w && file->height == h && uint32_t(d.Format) == img.format && !key &&
            !file->raw.empty())
        {
            D3DLOCKED_RECT lr{};
            hr = s->LockRect(&lr, nullptr, 0);
            if (SUCCEEDED(hr))
            {
                CopyRaw(file->raw, img.format, w, h, 1, static_cast<uint8_t*>(lr.pBits), lr.Pitch, 0);
                s->UnlockRect();
            }
            // Kept although nothing was resampled, because the next level may have to be filtered
            // from this one.
            prev.w = w, prev.h = h, prev.argb = file->argb;
        }
        else if (file && (l == 0 || (file->width == w && file->height == h)))
        {
            // The top level is scaled to whatever size the texture got; lower file levels are used
            // just where their size fits. If a 300x200 file becomes 512x256, its 150x100 level 1
            // does not match 256x128 and is filtered from level 0 instead.
            Pixels src;
            src.w = file->width, src.h = file->height, src.argb = file->argb;
            // Keyed before scaling, while the colours are still exact; blended edge pixels would
            // no longer equal the key.
            ApplyColorKey(src.argb, key);
            prev = Resampled(src, w, h, l == 0 ? filter : mipFilter);
            hr = WriteSurface(s.Get(), RECT{0, 0, LONG(w), LONG(h)}, prev);
        }
        else
        {
            // The level must be shrunk from the one above in any case, so a request for no filter
            // becomes a box filter. prev already has the colour key applied.
            prev = Resampled(prev, w, h, mipFilter == D3DX_FILTER_NONE ? D3DX_FILTER_BOX : mipFilter);
            hr = WriteSurface(s.Get(), RECT{0, 0, LONG(w), LONG(h)}, prev);
        }
        if (FAILED(hr)) return hr;
    }
    return D3D_OK;
}
} // namespace

// Decodes the file without needing a device. info may be null, in which case the call just tells
// whether the data can be read.
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info)
{
    pl_ImageData img;
    if (!Decode(data, size, img)) return D3DXERR_INVALIDDATA;
    FillInfo(img, info);
    return D3D_OK;
}

// Changes the requested values in place to ones the device caps allow. Each pointer may be null,
// which skips that output and uses a default for the sums. The texture creators call this before
// creating, so the size they ask for may differ from the file's.
HRESULT D3DXCheckTextureRequirements(IDirect3DDevice9* device, UINT* width, UINT* height, UINT* mipLevels,
                                     DWORD usage, D3DFORMAT* format, D3DPOOL)
{
    if (!device) return D3DERR_INVALIDCALL;
    D3DCAPS9 caps{};
    if (FAILED(device->GetDeviceCaps(&caps))) return D3DERR_INVALIDCALL;
    UINT w = width && *width && *width != D3DX_DEFAULT && *width != D3DX_DEFAULT_NONPOW2 ? *width : 256;
    UINT h = height && *height && *height != D3DX_DEFAULT && *height != D3DX_DEFAULT_NONPOW2 ? *height : 256;
    // Read before the level count is rewritten below, because the power-of-two rule depends on
    // what was asked for.
    const UINT askedLevels = mipLevels ? *mipLevels : 0;
    // Devices with the conditional cap accept other sizes for single-level textures. There 300x200
    // with 1 level keeps its size, while 0 levels (a full chain) makes it 512x256.
    const bool pow2 = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) &&
                      !((caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) && askedLevels == 1);
    if (pow2) w = RoundPow2(w), h = RoundPow2(h);
    // The limits come after the rounding, which could otherwise push a size past them again. A cap
    // of 0 is read as no limit.
    if (caps.MaxTextureWidth) w = std::min<UINT>(w, caps.MaxTextureWidth);
    if (caps.MaxTextureHeight) h = std::min<UINT>(h, caps.MaxTextureHeight);
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) w = h = std::max(w, h);
    if (width) *width = w;
    if (height) *height = h;
    if (mipLevels)
    {
        // Counted from the final size, so it must follow the rounding, the limits and the square
        // rule: 512x256 allows 10 levels and a request for 20 is cut to 10.
        const UINT full = FullChain(w, h);
        UINT l = (*mipLevels == 0 || *mipLevels == D3DX_DEFAULT) ? full : std::min(*mipLevels, full);
        if (!(caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP)) l = 1;
        *mipLevels = l;
    }
    if (format)
    {
        // No file is at hand here, so an open format becomes 32-bit colour with alpha. The
        // creators have already put the file's format in through FormatOr.
        if (*format == D3DFMT_UNKNOWN || *format == D3DFMT_FROM_FILE) *format = D3DFMT_A8R8G8B8;
        *format = SupportedFormat(device, usage, D3DRTYPE_TEXTURE, *format);
    }
    return D3D_OK;
}

// The cube version of the check: one edge length serves for both directions, so MaxTextureWidth
// alone limits it. A device without cube maps gives D3DERR_NOTAVAILABLE, and then none of the
// values is touched.
HRESULT D3DXCheckCubeTextureRequirements(IDirect3DDevice9* device, UINT* size, UINT* mipLevels, DWORD usage,
                                         D3DFORMAT* format, D3DPOOL)
{
    if (!device) return D3DERR_INVALIDCALL;
    D3DCAPS9 caps{};
    if (FAILED(device->GetDeviceCaps(&caps)) || !(caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP))
        return D3DERR_NOTAVAILABLE;
    UINT s = size && *size && *size != D3DX_DEFAULT && *size != D3DX_DEFAULT_NONPOW2 ? *size : 256;
    if (caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP_POW2) s = RoundPow2(s);
    if (caps.MaxTextureWidth) s = std::min<UINT>(s, caps.MaxTextureWidth);
    if (size) *size = s;
    if (mipLevels)
    {
        const UINT full = FullChain(s, s);
        *mipLevels = (*mipLevels == 0 || *mipLevels == D3DX_DEFAULT) ? full : std::min(*mipLevels, full);
    }
    if (format)
    {
        if (*format == D3DFMT_UNKNOWN || *format == D3DFMT_FROM_FILE) *format = D3DFMT_A8R8G8B8;
        *format = SupportedFormat(device, usage, D3DRTYPE_CUBETEXTURE, *format);
    }
    return D3D_OK;
}

HRESULT D3DXCheckVolumeTextureRequirements(IDirect3DDevice9* device, UINT* width, UINT* height, UINT* depth,
                                           UINT* mipLevels, DWORD usage, D3DFORMAT* format, D3DPOOL)
{
    if (!device) return D3DERR_INVALIDCALL;
    D3DCAPS9 caps{};
    if (FAILED(device->GetDeviceCaps(&caps)) || !(caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP))
        return D3DERR_NOTAVAILABLE;
    // Applies the same rule to each of the three edges: default 256, round up, then limit. With
    // the power-of-two cap and a maximum extent of 256, 300 becomes 512 and then 256.
    auto fit = [&](UINT* v)
    {
        UINT x = v && *v && *v != D3DX_DEFAULT && *v != D3DX_DEFAULT_NONPOW2 ? *v : 256;
        if (caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP_POW2) x = RoundPow2(x);
        if (caps.MaxVolumeExtent) x = std::min<UINT>(x, caps.MaxVolumeExtent);
        if (v) *v = x;
        return x;
    };
    const UINT w = fit(width), h = fit(height), d = fit(depth);
    if (mipLevels)
    {
        // Depth counts towards the chain: 16x16x64 has 7 levels, not the 5 its width alone would
        // give.
        const UINT full = FullChain(w, h, d);
        *mipLevels = (*mipLevels == 0 || *mipLevels == D3DX_DEFAULT) ? full : std::min(*mipLevels, full);
    }
    if (format)
    {
        if (*format == D3DFMT_UNKNOWN || *format == D3DFMT_FROM_FILE) *format = D3DFMT_A8R8G8B8;
        *format = SupportedFormat(device, usage, D3DRTYPE_VOLUMETEXTURE, *format);
    }
    return D3D_OK;
}

// Decodes the file, settles open arguments from it, fits them to the device, creates the texture
// and fills its levels. *texture is set at the very end, so it stays null on failures after the
// argument check, but info is already filled once decoding has succeeded.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, VN_PALETTE*, IDirect3DTexture9** texture)
{
    if (!device || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    pl_ImageData img;
    if (!Decode(data, size, img)) return D3DXERR_INVALIDDATA;
    FillInfo(img, info);
    UINT w = SizeOr(width, img.width), h = SizeOr(height, img.height);
    UINT levels = LevelsOr(mipLevels, img.levels);
    D3DFORMAT fmt = FormatOr(format, img.format);
    // Rewrites w, h, levels and fmt; the creation below must use these and not the caller's
    // arguments.
    HRESULT hr = D3DXCheckTextureRequirements(device, &w, &h, &levels, usage, &fmt, pool);
    if (FAILED(hr)) return hr;
    VN_ComPtr<IDirect3DTexture9> tex;
    hr = device->CreateTexture(w, h, levels, usage, fmt, pool, tex.Out(), nullptr);
    if (FAILED(hr)) return hr;
    // A cube or a volume file gives its first face or slice.
    if (img.resource == PL_RES_VOLUME)
        for (pl_ImageSurface& s : img.surfaces)
        {
            // Slices lie one after another, so cutting the arrays to the size of one slice leaves
            // the first. FillLevels copies with depth 1 and expects exactly this much.
            s.depth = 1;
            s.argb.resize(size_t(s.width) * s.height);
            s.raw.resize(pl_PackedLevelSize(img.format, s.width, s.height));
        }
    // Asks the texture for its level count instead of trusting levels, so the loop covers what was
    // really created. If a surface cannot be had, the lambda returns null and FillLevels stops
    // with D3DERR_INVALIDCALL.
    hr = FillLevels(img, 0, tex->GetLevelCount(), FilterKind(filter, D3DX_FILTER_TRIANGLE),
                    FilterKind(mipFilter, D3DX_FILTER_BOX), colorKey,
                    [&tex](UINT l)
                    {
                        IDirect3DSurface9* s = nullptr;
                        tex->GetSurfaceLevel(l, &s);
                        return s;
                    });
    if (FAILED(hr)) return hr;
    *texture = tex.Detach();
    return D3D_OK;
}

HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT dataSize,
                                                UINT size, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                                D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                                D3DCOLOR colorKey, D3DXIMAGE_INFO* info, VN_PALETTE*,
                                                IDirect3DCubeTexture9** texture)
{
    if (!device || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    pl_ImageData img;
    if (!Decode(data, dataSize, img)) return D3DXERR_INVALIDDATA;
    FillInfo(img, info);
    // A flat picture is not spread over the six faces. info has been filled by now, so the caller
    // can still see what the file holds.
    if (img.resource != PL_RES_CUBE)
    {
        pl_Log("D3DX: the file holds no cube map");
        return D3DXERR_INVALIDDATA;
    }
    // Cube faces are square, so the file's width stands for both edges.
    UINT edge = SizeOr(size, img.width);
    UINT levels = LevelsOr(mipLevels, img.levels);
    D3DFORMAT fmt = FormatOr(format, img.format);
    HRESULT hr = D3DXCheckCubeTextureRequirements(device, &edge, &levels, usage, &fmt, pool);
    if (FAILED(hr)) return hr;
    VN_ComPtr<IDirect3DCubeTexture9> tex;
    hr = device->CreateCubeTexture(edge, levels, usage, fmt, pool, tex.Out(), nullptr);
    if (FAILED(hr)) return hr;
    // The face index doubles as the D3DCUBEMAP_FACES value, 0 to 5 from positive x to negative z.
    // The first face that fails ends the loop.
    for (int f = 0; f < 6 && SUCCEEDED(hr); ++f)
        hr = FillLevels(img, f, tex->GetLevelCount(), FilterKind(filter, D3DX_FILTER_TRIANGLE),
                        FilterKind(mipFilter, D3DX_FILTER_BOX), colorKey,
                        [&tex, f](UINT l)
                        {
                            IDirect3DSurface9* s = nullptr;
                            tex->GetCubeMapSurface(D3DCUBEMAP_FACES(f), l, &s);
                            return s;
                        });
    if (FAILED(hr)) return hr;
    *texture = tex.Detach();
    return D3D_OK;
}

// Works like the 2D version, but the two filter arguments are ignored: slices are scaled with the
// box filter. A file without depth can be used too, its single slice being repeated through the
// volume.
HRESULT D3DXCreateVolumeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT dataSize,
                                                  UINT width, UINT height, UINT depth, UINT mipLevels,
                                                  DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD, DWORD,
                                                  D3DCOLOR colorKey, D3DXIMAGE_INFO* info, VN_PALETTE*,
                                                  IDirect3DVolumeTexture9** texture)
{
    if (!device || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    pl_ImageData img;
    if (!Decode(data, dataSize, img)) return D3DXERR_INVALIDDATA;
    FillInfo(img, info);
    UINT w = SizeOr(width, img.width), h = SizeOr(height, img.height), d = SizeOr(depth, img.depth);
    UINT levels = LevelsOr(mipLevels, img.levels);
    D3DFORMAT fmt = FormatOr(format, img.format);
    HRESULT hr = D3DXCheckVolumeTextureRequirements(device, &w, &h, &d, &levels, usage, &fmt, pool);
    if (FAILED(hr)) return hr;
    VN_ComPtr<IDirect3DVolumeTexture9> tex;
    hr = device->CreateVolumeTexture(w, h, d, levels, usage, fmt, pool, tex.Out(), nullptr);
    if (FAILED(hr)) return hr;
    // Each level from the file's level of the same size, slice by slice (point sampled in depth),
    // or from the level above.
    std::vector<Pixels> prev;
    for (UINT l = 0; l < tex->GetLevelCount() && SUCCEEDED(hr); ++l)
    {
        D3DVOLUME_DESC vd{};
        tex->GetLevelDesc(l, &vd);
        // The whole level is prepared in memory first, so the box is locked just for the packing.
        std::vector<Pixels> slices(vd.Depth);
        for (UINT z = 0; z < vd.Depth; ++z)
        {
            Pixels src;
            if (l < UINT(img.levels))
            {
                const pl_ImageSurface& s = img.Surface(0, int(l));
                // Maps the target slice to a file slice, rounding down: with 4 slices in the file
                // and 8 in the level, z = 5 takes 5 * 4 / 8 = 2. The 64-bit product cannot
                // overflow.
                const int sz = int(int64_t(z) * s.depth / vd.Depth);
                src.w = s.width, src.h = s.height;
                src.argb.assign(s.argb.begin() + size_t(sz) * s.width * s.height,
                                s.argb.begin() + size_t(sz + 1) * s.width * s.height);
                ApplyColorKey(src.argb, colorKey);
            }
            else
                src = prev[std::min<size_t>(size_t(z) * 2, prev.size() - 1)];
            // Brings file slices of any size to the level's size. Beyond the file's levels the
            // source is slice 2z of the level above, held to its last slice, so the depth is
            // sampled and not averaged.
            slices[z] = Resampled(src, int(vd.Width), int(vd.Height), D3DX_FILTER_BOX);
        }
        D3DLOCKED_BOX lb{};
        hr = tex->LockBox(l, &lb, nullptr, 0);
        if (FAILED(hr)) break;
        for (UINT z = 0; z < vd.Depth; ++z)
        {
            uint8_t* bits = static_cast<uint8_t*>(lb.pBits) + size_t(z) * lb.SlicePitch;
            // A format that cannot be packed ends just this inner loop, so the box is still
            // unlocked below; the failed hr then ends the outer loop.
            if (!pl_PackRect(fmt, slices[z].argb.data(), int(vd.Width), int(vd.Height), bits, lb.RowPitch))
            {
                hr = D3DERR_INVALIDCALL;
                break;
            }
        }
        tex->UnlockBox(l);
        prev = std::move(slices);
    }
    if (FAILED(hr)) return hr;
    *texture = tex.Detach();
    return D3D_OK;
}

// Reads, keys, scales and writes in that order. Scaling happens whenever the two rectangles differ
// in size, and pixels pass through 32-bit ARGB, so the two formats may differ. The source is
// unlocked again before the destination is locked.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* dest, const VN_PALETTE*, const RECT* destRect,
                                   IDirect3DSurface9* source, const VN_PALETTE*, const RECT* sourceRect,
                                   DWORD filter, D3DCOLOR colorKey)
{
    if (!dest || !source) return D3DERR_INVALIDCALL;
    Pixels src;
    HRESULT hr = ReadSurface(source, sourceRect, src);
    if (FAILED(hr)) return hr;
    D3DSURFACE_DESC dd{};
    dest->GetDesc(&dd);
    const RECT full{0, 0, LONG(dd.Width), LONG(dd.Height)};
    const RECT rc = destRect ? *destRect : full;
    if (rc.left < 0 || rc.top < 0 || rc.right > full.right || rc.bottom > full.bottom ||
        rc.left >= rc.right || rc.top >= rc.bottom)
        return D3DERR_INVALIDCALL;
    // Must precede the scaling: filtering mixes neighbouring colours, after which the exact
    // comparison with the key would miss edge pixels.
    ApplyColorKey(src.argb, colorKey);
    const Pixels out =
        Resampled(src, rc.right - rc.left, rc.bottom - rc.top, FilterKind(filter, D3DX_FILTER_TRIANGLE));
    return WriteSurface(dest, rc, out);
}

HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* dest, const VN_PALETTE*, const RECT* destRect,
                                  const void* source, D3DFORMAT sourceFormat, UINT sourcePitch,
                                  const VN_PALETTE*, const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey)
{
    // The source rectangle is required, since nothing else gives the picture's size. Compressed
    // sources are refused because the start address below is computed per pixel.
    if (!dest || !source || !sourceRect || !pl_IsKnownFormat(sourceFormat) ||
        pl_D3DFormatIsCompressed(sourceFormat))
        return D3DERR_INVALIDCALL;
    const RECT& sr = *sourceRect;
    // Only order and sign can be checked. The caller must make sure that source really reaches to
    // the rectangle's last row and column.
    if (sr.left < 0 || sr.top < 0 || sr.right <= sr.left || sr.bottom <= sr.top) return D3DERR_INVALIDCALL;
    Pixels src;
    src.w = sr.right - sr.left, src.h = sr.bottom - sr.top;
    src.argb.resize(size_t(src.w) * src.h);
    // source points at pixel (0, 0) of the picture, not of the rectangle. In a 32-bit format with
    // pitch 256, left 4 and top 2 start at 2 * 256 + 4 * 4 = 528 bytes.
    const uint8_t* start = static_cast<const uint8_t*>(source) + size_t(sr.top) * sourcePitch +
                           size_t(sr.left) * (pl_D3DFormatBits(sourceFormat) / 8);
    pl_UnpackRect(sourceFormat, start, int(sourcePitch), src.w, src.h, src.argb.data());
    ApplyColorKey(src.argb, colorKey);
    D3DSURFACE_DESC dd{};
    dest->GetDesc(&dd);
    const RECT rc = destRect ? *destRect : RECT{0, 0, LONG(dd.Width), LONG(dd.Height)};
    if (rc.left < 0 || rc.top < 0 || rc.right > LONG(dd.Width) || rc.bottom > LONG(dd.Height) ||
        rc.left >= rc.right || rc.top >= rc.bottom)
        return D3DERR_INVALIDCALL;
    return WriteSurface(
        dest, rc,
        Resampled(src, rc.right - rc.left, rc.bottom - rc.top, FilterKind(filter, D3DX_FILTER_TRIANGLE)));
}

// Rebuilds the levels below sourceLevel, each from its direct predecessor, so they have to be done
// in ascending order. The source level itself is not written. When it is the last level there is
// nothing to do and the call returns D3D_OK.
HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* texture, const VN_PALETTE*, UINT sourceLevel, DWORD filter)
{
    if (!texture) return D3DERR_INVALIDCALL;
    const UINT src = sourceLevel == D3DX_DEFAULT ? 0 : sourceLevel;
    const DWORD kind = FilterKind(filter, D3DX_FILTER_BOX);
    // The casts below rest on this type, as the base interface gives no access to surfaces or
    // boxes.
    const D3DRESOURCETYPE type = texture->GetType();
    const UINT count = texture->GetLevelCount();
    if (type == D3DRTYPE_TEXTURE || type == D3DRTYPE_CUBETEXTURE)
    {
        const int faces = type == D3DRTYPE_CUBETEXTURE ? 6 : 1;
        for (int f = 0; f < faces; ++f)
            for (UINT l = src + 1; l < count; ++l)
            {
                VN_ComPtr<IDirect3DSurface9> above, below;
                if (type == D3DRTYPE_TEXTURE)
                {
                    auto* t = static_cast<IDirect3DTexture9*>(texture);
                    t->GetSurfaceLevel(l - 1, above.Out());
                    t->GetSurfaceLevel(l, below.Out());
                }
                else
                {
                    auto* t = static_cast<IDirect3DCubeTexture9*>(texture);
                    t->GetCubeMapSurface(D3DCUBEMAP_FACES(f), l - 1, above.Out());
                    t->GetCubeMapSurface(D3DCUBEMAP_FACES(f), l, below.Out());
                }
                // Null rectangles take both surfaces whole, so the sizes alone set the scaling;
                // key 0 means no pixel is cleared.
                HRESULT hr = above && below
                                 ? D3DXLoadSurfaceFromSurface(below.Get(), nullptr, nullptr, above.Get(),
                                                              nullptr, nullptr, kind, 0)
                                 : D3DERR_INVALIDCALL;
                if (FAILED(hr)) return hr;
            }
        return D3D_OK;
    }
    if (type == D3DRTYPE_VOLUMETEXTURE)
    {
        auto* t = static_cast<IDirect3DVolumeTexture9*>(texture);
        for (UINT l = src + 1; l < count; ++l)
        {
            D3DVOLUME_DESC ad{}, bd{};
            t->GetLevelDesc(l - 1, &ad);
            t->GetLevelDesc(l, &bd);
            if (!pl_IsKnownFormat(ad.Format)) return D3DERR_INVALIDCALL;
            D3DLOCKED_BOX la{}, lb{};
            if (FAILED(t->LockBox(l - 1, &la, nullptr, D3DLOCK_READONLY))) return D3DERR_INVALIDCALL;
            // The upper level is decoded completely and unlocked before the lower one is locked,
            // so two levels are not held locked at once.
            std::vector<Pixels> slices(ad.Depth);
            for (UINT z = 0; z < ad.Depth; ++z)
            {
                slices[z].w = int(ad.Width), slices[z].h = int(ad.Height);
                slices[z].argb.resize(size_t(ad.Width) * ad.Height);
                pl_UnpackRect(ad.Format, static_cast<const uint8_t*>(la.pBits) + size_t(z) * la.SlicePitch,
                              la.RowPitch, int(ad.Width), int(ad.Height), slices[z].argb.data());
            }
            t->UnlockBox(l - 1);
            if (FAILED(t->LockBox(l, &lb, nullptr, 0))) return D3DERR_INVALIDCALL;
            for (UINT z = 0; z < bd.Depth; ++z)
            {
                // Two slices above make one below: average them after shrinking each.
                const Pixels a = Resampled(slices[std::min<size_t>(2 * z, ad.Depth - 1)], int(bd.Width),
                                           int(bd.Height), kind);
                // The index is held to the last slice: when the level above has depth 1, a and b
                // both come from slice 0 and the average changes nothing. With 5 slices above, the
                // two below use 0 and 1, then 2 and 3.
                const Pixels b = Resampled(slices[std::min<size_t>(2 * z + 1, ad.Depth - 1)], int(bd.Width),
                                           int(bd.Height), kind);
                Pixels m = a;
                for (size_t i = 0; i < m.argb.size(); ++i)
                {
                    uint32_t c = 0;
                    // Each 8-bit channel is averaged by itself and halves round up, so no carry
                    // reaches the next channel: 10 and 13 give (10 + 13 + 1) / 2 = 12.
                    for (int s = 0; s < 32; s += 8)
                        c |= ((((a.argb[i] >> s) & 255) + ((b.argb[i] >> s) & 255) + 1) / 2) << s;
                    m.argb[i] = c;
                }
                pl_PackRect(bd.Format, m.argb.data(), m.w, m.h,
                            static_cast<uint8_t*>(lb.pBits) + size_t(z) * lb.SlicePitch, lb.RowPitch);
            }
            t->UnlockBox(l);
        }
        return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
}

namespace
{
// Reads one locked level's bytes (rows of the level's width) into raw.
void ReadRaw(const uint8_t* bits, int pitch, int slicePitch, D3DFORMAT fmt, int w, int h, int d,
             std::vector<uint8_t>& raw)
{
    // The reverse of CopyRaw: padding at the end of rows and slices is dropped. A 4x4x2 level at
    // 32 bits has rows of 16 bytes and 128 in all, with slice 1 starting at (1 * 4 + 0) * 16 = 64.
    const size_t row = pl_PackedLevelSize(fmt, w, 1);
    const int rows = pl_D3DFormatIsCompressed(fmt) ? (h + 3) / 4 : h;
    raw.resize(row * rows * d);
    for (int z = 0; z < d; ++z)
        for (int y = 0; y < rows; ++y)
            memcpy(raw.data() + (size_t(z) * rows + y) * row,
                   bits + size_t(z) * slicePitch + size_t(y) * pitch, row);
}

// Creates the file or replaces an existing one. After a failed write the partial file stays on
// disk.
HRESULT WriteFile(const char* name, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(name, "wb");
    if (!f)
    {
        pl_Log("D3DX: cannot create %s", name);
        return D3DERR_INVALIDCALL;
    }
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition, so the file is closed even after a short write. Its
    // result counts because buffered bytes may reach the disk only then, and a full disk can show
    // up this late.
    if (fclose(f) != 0 || !ok)
    {
        pl_Log("D3DX: cannot write %s", name);
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// Takes the surface's bytes in their own format, compressed or not, so saving loses nothing. Only
// raw is filled; out.argb is left as it was.
HRESULT SurfaceRaw(IDirect3DSurface9* s, pl_ImageSurface& out, D3DFORMAT& fmt)
{
    D3DSURFACE_DESC d{};
    s->GetDesc(&d);
    fmt = d.Format;
    D3DLOCKED_RECT lr{};
    HRESULT hr = s->LockRect(&lr, nullptr, D3DLOCK_READONLY);
    if (FAILED(hr)) return hr;
    out.width = int(d.Width), out.height = int(d.Height), out.depth = 1;
    ReadRaw(static_cast<const uint8_t*>(lr.pBits), lr.Pitch, 0, fmt, out.width, out.height, 1, out.raw);
    s->UnlockRect();
    return D3D_OK;
}
} // namespace

HRESULT D3DXSaveTextureToFileA(const char* fileName, D3DXIMAGE_FILEFORMAT format,
                               IDirect3DBaseTexture9* texture, const VN_PALETTE*)
{
    if (!fileName || !*fileName || !texture) return D3DERR_INVALIDCALL;
    // Other file formats are refused before the texture is touched, and the log names such a
    // request once.
    if (format != D3DXIFF_DDS)
    {
        pl_LogOnce("D3DXSaveTextureToFileA", "D3DX: textures are saved as DDS only (asked for %d)",
                   int(format));
        return E_NOTIMPL;
    }
    pl_ImageData img;
    const D3DRESOURCETYPE type = texture->GetType();
    img.levels = int(texture->GetLevelCount());
    img.fileKind = PL_FILE_DDS;
    if (type == D3DRTYPE_TEXTURE || type == D3DRTYPE_CUBETEXTURE)
    {
        img.faces = type == D3DRTYPE_CUBETEXTURE ? 6 : 1;
        img.resource = type == D3DRTYPE_CUBETEXTURE ? PL_RES_CUBE : PL_RES_TEXTURE;
        // One entry per face and level, sized before the loops because Surface(f, l) hands out
        // references into this array.
        img.surfaces.resize(size_t(img.faces) * img.levels);
        for (int f = 0; f < img.faces; ++f)
            for (int l = 0; l < img.levels; ++l)
            {
                VN_ComPtr<IDirect3DSurface9> s;
                if (type == D3DRTYPE_TEXTURE)
                    static_cast<IDirect3DTexture9*>(texture)->GetSurfaceLevel(UINT(l), s.Out());
                else
                    static_cast<IDirect3DCubeTexture9*>(texture)->GetCubeMapSurface(D3DCUBEMAP_FACES(f),
                                                                                    UINT(l), s.Out());
                if (!s) return D3DERR_INVALIDCALL;
                HRESULT hr = SurfaceRaw(s.Get(), img.Surface(f, l), img.format);
                if (FAILED(hr)) return hr;
            }
    }
    else if (type == D3DRTYPE_VOLUMETEXTURE)
    {
        auto* t = static_cast<IDirect3DVolumeTexture9*>(texture);
        img.resource = PL_RES_VOLUME;
        // A volume has one entry per level, and all slices of the level go into that entry's raw
        // bytes, one after another.
        img.surfaces.resize(size_t(img.levels));
        for (int l = 0; l < img.levels; ++l)
        {
            D3DVOLUME_DESC vd{};
            t->GetLevelDesc(UINT(l), &vd);
            img.format = vd.Format;
            D3DLOCKED_BOX lb{};
            if (FAILED(t->LockBox(UINT(l), &lb, nullptr, D3DLOCK_READONLY))) return D3DERR_INVALIDCALL;
            pl_ImageSurface& s = img.surfaces[size_t(l)];
            s.width = int(vd.Width), s.height = int(vd.Height), s.depth = int(vd.Depth);
            ReadRaw(static_cast<const uint8_t*>(lb.pBits), lb.RowPitch, lb.SlicePitch, img.format, s.width,
                    s.height, s.depth, s.raw);
            t->UnlockBox(UINT(l));
        }
    }
    else
        return D3DERR_INVALIDCALL;
    // The image takes its size from the first entry, the top level of the first face; depth is 1
    // unless the texture is a volume.
    img.width = img.surfaces[0].width, img.height = img.surfaces[0].height, img.depth = img.surfaces[0].depth;
    std::vector<uint8_t> bytes;
    // Encoding is finished in memory before the file is opened, so a texture that cannot be
    // encoded leaves an existing file of that name untouched.
    if (!pl_EncodeDds(img, bytes)) return D3DERR_INVALIDCALL;
    return WriteFile(fileName, bytes);
}

// Saves one surface as a DDS file. Without a rectangle its bytes are stored as they are; with one
// the pixels are decoded first, and an empty or overhanging rectangle fails in ReadSurface.
HRESULT D3DXSaveSurfaceToFileA(const char* fileName, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const VN_PALETTE*, const RECT* rect)
{
    if (!fileName || !*fileName || !surface) return D3DERR_INVALIDCALL;
    if (format != D3DXIFF_DDS)
    {
        pl_LogOnce("D3DXSaveSurfaceToFileA", "D3DX: surfaces are saved as DDS only (asked for %d)",
                   int(format));
        return E_NOTIMPL;
    }
    pl_ImageData img;
    img.fileKind = PL_FILE_DDS;
    img.surfaces.resize(1);
    if (rect)
    {
        // A part of the surface goes through pixels in the surface's format.
        Pixels px;
        HRESULT hr = ReadSurface(surface, rect, px);
        if (FAILED(hr)) return hr;
        D3DSURFACE_DESC d{};
        surface->GetDesc(&d);
        // A rectangle can cut through blocks, so part of a compressed surface is saved as 32-bit
        // colour; other formats are kept. This branch fills argb and leaves raw empty, so the
        // encoder has to work from the pixels.
        img.format = pl_D3DFormatIsCompressed(d.Format) ? D3DFMT_A8R8G8B8 : d.Format;
        img.surfaces[0].width = px.w, img.surfaces[0].height = px.h,
        img.surfaces[0].argb = std::move(px.argb);
    }
    else
    {
        HRESULT hr = SurfaceRaw(surface, img.surfaces[0], img.format);
        if (FAILED(hr)) return hr;
    }
    img.width = img.surfaces[0].width, img.height = img.surfaces[0].height;
    std::vector<uint8_t> bytes;
    if (!pl_EncodeDds(img, bytes)) return D3DERR_INVALIDCALL;
    return WriteFile(fileName, bytes);
}
