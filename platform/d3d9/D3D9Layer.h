// D3D9Layer.h - what our render device offers beyond the Direct3D 9 interface: its options (with
// their environment variables), the window handle mapping, format queries, pixel helpers and the
// test hooks (simulated device loss).
#pragma once

#include <cstddef>

#include "d3d9/D3D9.h"

struct SDL_Window;

// Options of the device layer, read from the environment when the first Direct3D object is made;
// tests may change them with pl_D3D9SetOptions before creating the Direct3D object.
//   VANTREL_D3D9_POW2ONLY=1      textures must have power-of-two sizes (TextureCaps POW2), for
//                                testing the size-fitting code of a restricted device
//   VANTREL_D3D9_MAXTEXTURE=n    largest texture edge reported (default: the GL limit, at most 8192)
//   VANTREL_D3D9_NOSTATEFILTER=1 send every state to GL on every draw (finds state-caching faults)
//   VANTREL_D3D9_LOG=n           device log level: 0 quiet, 1 creation and resets, 2 every GL error
struct pl_D3D9Options
{
    bool pow2Only = false;
    unsigned maxTextureSize = 0; // 0: the GL limit capped at 8192
    bool noStateFilter = false;
    int logLevel = 0;
};
pl_D3D9Options pl_D3D9GetOptions();
void pl_D3D9SetOptions(const pl_D3D9Options& options);

// A window handle stands for an SDL window.
inline HWND pl_HWNDFromSDLWindow(SDL_Window* window)
{
    return reinterpret_cast<HWND>(window);
}
inline SDL_Window* pl_SDLWindowFromHWND(HWND window)
{
    return reinterpret_cast<SDL_Window*>(window);
}

// Format queries: bits per pixel (compressed formats: per pixel of a block, 4 or 8), whether the
// format is block-compressed, and the bytes of one level of width x height in our CPU copy (the
// same rows, pitches and blocks that LockRect shows). 0 for unknown formats.
UINT pl_D3DFormatBits(D3DFORMAT format);
bool pl_D3DFormatIsCompressed(D3DFORMAT format);
UINT pl_D3DFormatPitch(D3DFORMAT format, UINT width);
size_t pl_D3DFormatLevelBytes(D3DFORMAT format, UINT width, UINT height);
const char* pl_D3DFormatName(D3DFORMAT format);

// Pixel helpers for uncompressed colour formats (8/16/24/32-bit RGB, alpha and luminance): reads
// one pixel as 0xAARRGGBB (missing alpha reads 0xFF), or writes one from 0xAARRGGBB. False for
// formats they do not handle.
bool pl_D3DDecodePixel(D3DFORMAT format, const void* pixel, D3DCOLOR* colour);
bool pl_D3DEncodePixel(D3DFORMAT format, D3DCOLOR colour, void* pixel);

// Test hook: the device reports D3DERR_DEVICELOST from TestCooperativeLevel and Present for
// lostCalls calls of TestCooperativeLevel, then D3DERR_DEVICENOTRESET until Reset succeeds.
void pl_D3D9SimulateDeviceLoss(IDirect3DDevice9* device, unsigned lostCalls);
