// Direct3D9.cpp - the Direct3D object: adapters are SDL displays, the description is the GL
// renderer, modes come from SDL, and the format checks answer from our format table.
#include "d3d9/Direct3D9.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>

#include "d3d9/Device.h"
#include "d3d9/Formats.h"
#include "d3d9/GLContext.h"
#include "win32/Debug.h"

namespace vn_d3d9
{
namespace
{
// Maps the desktop's SDL pixel format to one of the three formats IsDisplayFormat accepts, so a
// caller can pass the reported desktop format straight to the other checks. SDL counts only the
// used bits, so a 32-bit pixel without alpha reports 24 and takes the default along with true
// 32-bit formats.
D3DFORMAT FormatFromSDL(Uint32 format)
{
    switch (SDL_BITSPERPIXEL(format))
    {
    case 15: return D3DFMT_X1R5G5B5;
    // Sixteen bits are ambiguous: 1555 with an alpha bit and 565 both report 16, so the channel
    // layout decides.
    case 16: return SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_1555 ? D3DFMT_X1R5G5B5 : D3DFMT_R5G6B5;
    default: return D3DFMT_X8R8G8B8;
    }
}

// The distinct sizes and refresh rates of a display, in SDL's order.
std::vector<D3DDISPLAYMODE> DisplayModes(UINT adapter)
{
    std::vector<D3DDISPLAYMODE> modes;
    // SDL answers a negative number on failure; the loop then never runs and the list stays empty.
    int count = SDL_GetNumDisplayModes(int(adapter));
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(int(adapter), i, &mode) != 0) continue;
        D3DDISPLAYMODE m{UINT(mode.w), UINT(mode.h), UINT(mode.refresh_rate), D3DFMT_UNKNOWN};
        // SDL lists a size once per pixel format, but the format is dropped here, so 1920x1080 at
        // 60 Hz in two pixel formats would appear twice. Only the first is kept.
        bool seen = std::any_of(modes.begin(), modes.end(),
                                [&](const D3DDISPLAYMODE& o) {
                                    return o.Width == m.Width && o.Height == m.Height &&
                                           o.RefreshRate == m.RefreshRate;
                                });
        if (!seen) modes.push_back(m);
    }
    return modes;
}

// Wider than IsDisplayFormat: back buffers may also carry alpha or ten bits per colour channel,
// which a display mode may not.
bool IsBackBufferFormat(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A2R10G10B10: return true;
    default: return false;
    }
}
} // namespace

bool IsDisplayFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5;
}

// An SDL error (negative) becomes 0, so the "adapter >= GetAdapterCount()" test in the other
// methods then rejects every index.
UINT Direct3D9::GetAdapterCount()
{
    int count = SDL_GetNumVideoDisplays();
    return count > 0 ? UINT(count) : 0;
}

// One false covers two causes, a bad adapter index and an absent device type. Callers that must
// return different codes for them test the index themselves. The GL probe takes no adapter, so its
// answer is the same for all displays.
bool Direct3D9::HasDeviceType(UINT adapter, D3DDEVTYPE type)
{
    if (adapter >= GetAdapterCount()) return false;
    const GLProbe& probe = ProbeGL();
    if (!probe.ok) return false;
    if (type == D3DDEVTYPE_HAL) return true;
    // The reference device is Mesa's software rasteriser; it exists when that is what GL runs on.
    return type == D3DDEVTYPE_REF && probe.software;
}

HRESULT Direct3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    if (!identifier || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    // Clears the whole record first, so the fields not filled below read as zero. The snprintf
    // calls cut long names to the field size and still terminate them.
    memset(identifier, 0, sizeof *identifier);
    const GLProbe& probe = ProbeGL();
    snprintf(identifier->Driver, sizeof identifier->Driver, "%s", probe.version.c_str());
    snprintf(identifier->Description, sizeof identifier->Description, "%s",
             probe.renderer.empty() ? "OpenGL" : probe.renderer.c_str());
    const char* name = SDL_GetDisplayName(int(adapter));
    snprintf(identifier->DeviceName, sizeof identifier->DeviceName, "%s", name ? name : "");
    identifier->WHQLLevel = 1;
    return D3D_OK;
}

// The format only gates the answer: each accepted format gets the same count, because DisplayModes
// does not filter by format.
UINT Direct3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    if (adapter >= GetAdapterCount() || !IsDisplayFormat(format)) return 0;
    return UINT(DisplayModes(adapter).size());
}

HRESULT Direct3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out)
{
    if (!out || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    if (!IsDisplayFormat(format)) return D3DERR_NOTAVAILABLE;
    // The list is rebuilt on each call by the same function that GetAdapterModeCount uses, so
    // indices 0 to count - 1 match that count as long as the display's modes stay the same.
    std::vector<D3DDISPLAYMODE> modes = DisplayModes(adapter);
    if (mode >= modes.size()) return D3DERR_INVALIDCALL;
    *out = modes[mode];
    // DisplayModes leaves the format unknown; the caller's already checked format completes the
    // entry.
    out->Format = format;
    return D3D_OK;
}

HRESULT Direct3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out)
{
    if (!out || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    SDL_DisplayMode mode;
    // Asks for the desktop mode, which SDL keeps apart from a mode that a full-screen window has
    // set.
    if (SDL_GetDesktopDisplayMode(int(adapter), &mode) != 0) return D3DERR_NOTAVAILABLE;
    *out = D3DDISPLAYMODE{UINT(mode.w), UINT(mode.h), UINT(mode.refresh_rate), FormatFromSDL(mode.format)};
    return D3D_OK;
}

HRESULT Direct3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT backBufferFormat, BOOL windowed)
{
    // HasDeviceType also fails for a bad adapter, so the index is tested again to tell an invalid
    // call from a missing device type.
    if (!HasDeviceType(adapter, type))
        return adapter >= GetAdapterCount() ? D3DERR_INVALIDCALL : D3DERR_NOTAVAILABLE;
    if (!IsDisplayFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
    // An unknown back buffer format means "use the display's format", which Direct3D allows only
    // for windowed devices.
    if (backBufferFormat == D3DFMT_UNKNOWN) return windowed ? D3D_OK : D3DERR_INVALIDCALL;
    return IsBackBufferFormat(backBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// The tests run from general to specific, and later ones rely on earlier ones: past the depth
// checks only colour formats remain.
HRESULT Direct3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                     D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    if (!HasDeviceType(adapter, type) || !IsDisplayFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
    // Buffers hold untyped bytes here, so checkFormat is not looked up for them.
    if (resourceType == D3DRTYPE_VERTEXBUFFER || resourceType == D3DRTYPE_INDEXBUFFER) return D3D_OK;
    const FormatInfo* info = FindFormat(checkFormat);
    if (!info || !info->internal) return D3DERR_NOTAVAILABLE;
    // Depth formats are offered as plain surfaces only; asking for a depth texture gets
    // D3DERR_NOTAVAILABLE.
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return info->depthBits && resourceType == D3DRTYPE_SURFACE ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (info->depthBits) return D3DERR_NOTAVAILABLE;
    // A render target needs the renderTarget flag and may not be a volume. Without that usage, the
    // texture flag counts for everything but plain surfaces.
    if (usage & D3DUSAGE_RENDERTARGET)
    {
        if (!info->renderTarget || resourceType == D3DRTYPE_VOLUMETEXTURE || resourceType == D3DRTYPE_VOLUME)
            return D3DERR_NOTAVAILABLE;
    }
    else if (resourceType != D3DRTYPE_SURFACE && !info->texture)
        return D3DERR_NOTAVAILABLE;
    // Block-compressed formats are refused for volumes, and for all other resources too when the
    // driver lacks S3TC.
    if (info->block &&
        (resourceType == D3DRTYPE_VOLUMETEXTURE || resourceType == D3DRTYPE_VOLUME || !ProbeGL().s3tc))
        return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_QUERY_VERTEXTEXTURE) || (usage & D3DUSAGE_DMAP)) return D3DERR_NOTAVAILABLE;
    // D3DOK_NOAUTOGEN is a success code: the resource can be created, but its mip levels will not
    // be generated.
    if ((usage & D3DUSAGE_AUTOGENMIPMAP) && !info->renderTarget) return D3DOK_NOAUTOGEN;
    return D3D_OK;
}

HRESULT Direct3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL,
                                              D3DMULTISAMPLE_TYPE samples, DWORD* qualityLevels)
{
    if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    if (!HasDeviceType(adapter, type)) return D3DERR_NOTAVAILABLE;
    const FormatInfo* info = FindFormat(surfaceFormat);
    // Rejected before qualityLevels is touched, so the caller's variable keeps its old value on an
    // invalid call.
    if (!info || !(info->renderTarget || info->depthBits) || samples > D3DMULTISAMPLE_16_SAMPLES)
        return D3DERR_INVALIDCALL;
    int most = ProbeGL().maxSamples;
    // D3DMULTISAMPLE_NONMASKABLE has the value 1, so the lower bound of 2 keeps it out of this
    // branch. With a maximum of 8, the types 2 to 8 pass and 9 falls through to the failure at the
    // end.
    if (samples == D3DMULTISAMPLE_NONE || (samples >= 2 && int(samples) <= most))
    {
        if (qualityLevels) *qualityLevels = 1;
        return D3D_OK;
    }
    // With a maximum of 8 this reports 7 levels. Below 2 there is no level to offer, so the type
    // is unavailable.
    if (samples == D3DMULTISAMPLE_NONMASKABLE && most >= 2)
    {
        // One quality level per sample count offered: 2 .. most.
        if (qualityLevels) *qualityLevels = DWORD(most - 1);
        return D3D_OK;
    }
    if (qualityLevels) *qualityLevels = 0;
    return D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                          D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat)
{
    if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    if (!HasDeviceType(adapter, type) || !IsDisplayFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
    const FormatInfo* target = FindFormat(renderTargetFormat);
    const FormatInfo* depth = FindFormat(depthStencilFormat);
    // Any renderable colour format pairs with any depth format; bit depths are not compared.
    if (!target || !target->renderTarget || !depth || !depth->depthBits) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D9::CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE type, D3DFORMAT sourceFormat,
                                               D3DFORMAT targetFormat)
{
    if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    if (!HasDeviceType(adapter, type)) return D3DERR_NOTAVAILABLE;
    const FormatInfo* source = FindFormat(sourceFormat);
    const FormatInfo* target = FindFormat(targetFormat);
    // Conversion is offered between any two renderable formats, in either direction.
    return source && target && source->renderTarget && target->renderTarget ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    if (!caps || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    if (!HasDeviceType(adapter, type)) return D3DERR_NOTAVAILABLE;
    FillCaps(adapter, type, *caps);
    return D3D_OK;
}

HRESULT Direct3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                D3DPRESENT_PARAMETERS* presentation, IDirect3DDevice9** device)
{
    // The output pointer is checked before it is written. It is then cleared ahead of the device
    // type check, so that failure leaves the caller with null.
    if (!device || !presentation || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (!HasDeviceType(adapter, type)) return D3DERR_NOTAVAILABLE;
    return Device::Create(this, adapter, type, focusWindow, behaviorFlags, presentation, device);
}
} // namespace vn_d3d9

// Returns null when the version differs or video cannot start, so callers must test the result.
IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
    {
        pl_Log("D3D9: Direct3DCreate9 asked for SDK version %u, only %u is offered", sdkVersion,
               D3D_SDK_VERSION);
        return nullptr;
    }
    // Must succeed before the object exists, since its methods query SDL's displays.
    if (!vn_d3d9::VideoInit()) return nullptr;
    return new vn_d3d9::Direct3D9;
}
