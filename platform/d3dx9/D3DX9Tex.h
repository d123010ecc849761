// D3DX9Tex.h - the texture-file routines of D3DX: image information, textures, cube and volume
// textures created from file bytes, texture requirement checks, surface copies with filters, mip
// filtering and texture saving. Published names and values; built on the device of d3d9/ and the
// file readers of ImageFile.h.
#pragma once

#include "d3d9/D3D9.h"

enum D3DXIMAGE_FILEFORMAT : int
{
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_HDR = 7,
    D3DXIFF_PFM = 8,
};

struct D3DXIMAGE_INFO
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

constexpr UINT D3DX_DEFAULT = UINT(-1);
constexpr UINT D3DX_DEFAULT_NONPOW2 = UINT(-2);
constexpr UINT D3DX_FROM_FILE = UINT(-3);
constexpr D3DFORMAT D3DFMT_FROM_FILE = D3DFORMAT(-3);

constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR_U = 0x10000;
constexpr DWORD D3DX_FILTER_MIRROR_V = 0x20000;
constexpr DWORD D3DX_FILTER_MIRROR_W = 0x40000;
constexpr DWORD D3DX_FILTER_MIRROR = 0x70000;
constexpr DWORD D3DX_FILTER_DITHER = 0x80000;
constexpr DWORD D3DX_FILTER_SRGB = 0x600000;

// D3DX result codes (facility 0x876).
constexpr HRESULT D3DXERR_INVALIDDATA = HRESULT(0x88760B59u);

// The palette arguments of the published functions; no paletted format is offered, so callers
// pass null.
using VN_PALETTE = void;

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);

// Sizes, levels and format adjusted to what the device can create (powers of two, square, the
// largest size, a supported format).
HRESULT D3DXCheckTextureRequirements(IDirect3DDevice9* device, UINT* width, UINT* height, UINT* mipLevels,
                                     DWORD usage, D3DFORMAT* format, D3DPOOL pool);
HRESULT D3DXCheckCubeTextureRequirements(IDirect3DDevice9* device, UINT* size, UINT* mipLevels, DWORD usage,
                                         D3DFORMAT* format, D3DPOOL pool);
HRESULT D3DXCheckVolumeTextureRequirements(IDirect3DDevice9* device, UINT* width, UINT* height, UINT* depth,
                                           UINT* mipLevels, DWORD usage, D3DFORMAT* format, D3DPOOL pool);

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, VN_PALETTE* palette,
                                            IDirect3DTexture9** texture);
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT dataSize,
                                                UINT size, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                                D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                                D3DCOLOR colorKey, D3DXIMAGE_INFO* info, VN_PALETTE* palette,
                                                IDirect3DCubeTexture9** texture);
HRESULT D3DXCreateVolumeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT dataSize,
                                                  UINT width, UINT height, UINT depth, UINT mipLevels,
                                                  DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                                  DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                                  VN_PALETTE* palette, IDirect3DVolumeTexture9** texture);

// Copies a rectangle of one surface onto a rectangle of another (null: the whole surface),
// converting formats. D3DX_FILTER_NONE copies from the top left and leaves the target pixels
// past the source transparent black; the triangle and box filters average areas. A colour key
// other than 0 makes source pixels of that colour transparent black.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* dest, const VN_PALETTE* destPalette,
                                   const RECT* destRect, IDirect3DSurface9* source,
                                   const VN_PALETTE* sourcePalette, const RECT* sourceRect, DWORD filter,
                                   D3DCOLOR colorKey);
HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* dest, const VN_PALETTE* destPalette,
                                  const RECT* destRect, const void* source, D3DFORMAT sourceFormat,
                                  UINT sourcePitch, const VN_PALETTE* sourcePalette, const RECT* sourceRect,
                                  DWORD filter, D3DCOLOR colorKey);
// Fills every level below sourceLevel from the one above it.
HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* texture, const VN_PALETTE* palette, UINT sourceLevel,
                          DWORD filter);

// Saving: DDS keeps every level, face and slice in the resource's format; BMP, TGA, PNG and JPG
// write level 0 (of the first face).
HRESULT D3DXSaveTextureToFileA(const char* fileName, D3DXIMAGE_FILEFORMAT format,
                               IDirect3DBaseTexture9* texture, const VN_PALETTE* palette);
HRESULT D3DXSaveSurfaceToFileA(const char* fileName, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const VN_PALETTE* palette, const RECT* rect);
