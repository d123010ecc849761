// D3D9Layer.h - what our render device offers beyond the Direct3D 9 interface: its options (with
// their environment variables), the window handle mapping, format queries, pixel helpers and the
// test hooks (simulated device loss).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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

// The facts of one format, from the one format table the device itself uses.
enum pl_D3DChannels : uint8_t
{
    PL_CHANNELS_OTHER = 0, // no plain bit-field channels (float, 16-bit signed, palette, depth, blocks)
    PL_CHANNELS_RGB,       // colour channels in the red, green and blue masks
    PL_CHANNELS_LUMINANCE, // luminance in the red mask
    PL_CHANNELS_ALPHA,     // alpha only
    PL_CHANNELS_BUMP,      // signed U, V in the red and green masks, unsigned L (if any) in the blue
};
struct pl_D3DFormatFacts
{
    D3DFORMAT format;
    const char* name;
    uint8_t bytes; // bytes per pixel, or per 4 x 4 block when block is set
    bool block;    // DXT block compression
    bool hasAlpha; // an alpha channel that samples as stored
    pl_D3DChannels channels;
    uint32_t rMask; // bit masks of the channels within a little-endian pixel of at most 32 bits
    uint32_t gMask;
    uint32_t bMask;
    uint32_t aMask;
};
// The facts of a format, or null for a code the table does not hold.
const pl_D3DFormatFacts* pl_D3DFindFormat(D3DFORMAT format);
// The format whose channels are these masks in a pixel of this many bits, or null.
const pl_D3DFormatFacts* pl_D3DFindFormatByMasks(pl_D3DChannels channels, UINT bits, uint32_t rMask,
                                                 uint32_t gMask, uint32_t bMask, uint32_t aMask);

// Format queries: bits per pixel (compressed formats: per pixel of a block, 4 or 8), whether the
// format is block-compressed, and the bytes of one level of width x height in our CPU copy (the
// same rows, pitches and blocks that LockRect shows). 0 for unknown formats.
UINT pl_D3DFormatBits(D3DFORMAT format);
bool pl_D3DFormatIsCompressed(D3DFORMAT format);
UINT pl_D3DFormatPitch(D3DFORMAT format, UINT width);
size_t pl_D3DFormatLevelBytes(D3DFORMAT format, UINT width, UINT height);
const char* pl_D3DFormatName(D3DFORMAT format);

// The pixel conversions of uncompressed formats, one rule for the device and the image files:
// channels widen to 8 bits by repeating their top bits and narrow by dropping the low ones; formats
// without alpha read alpha 0xFF; signed channels read as value + 128 (and write back so);
// luminance is written as (77 r + 150 g + 29 b + 128) / 256. Formats the conversions handle: the
// 8-, 16-, 24- and 32-bit RGB, alpha and luminance formats, 10-bit and 16-bit-channel RGB, and the
// 8-bit and L6V5U5 bump formats. False for the others.
bool pl_D3DCanConvertPixels(D3DFORMAT format);
// One pixel as 0xAARRGGBB.
bool pl_D3DDecodePixel(D3DFORMAT format, const void* pixel, D3DCOLOR* colour);
// One pixel from 0xAARRGGBB; an X field takes the colour's alpha (as a colour fill stores it).
bool pl_D3DEncodePixel(D3DFORMAT format, D3DCOLOR colour, void* pixel);
// Rows of w pixels to and from 0xAARRGGBB (pitches in bytes); X fields are written as ones (as
// image files and texture loads store them).
bool pl_D3DDecodeRect(D3DFORMAT format, const uint8_t* src, int pitch, int w, int h, uint32_t* dst);
bool pl_D3DEncodeRect(D3DFORMAT format, const uint32_t* src, int w, int h, uint8_t* dst, int pitch);

// A program of vertex and pixel GLSL that draws in place of the fixed-function pipeline (an
// effect pass, a texture fill). Either text may be empty: that stage then comes from the
// fixed-function generator for each draw's state. Inputs are named "a_<SEMANTIC><n>", varyings
// "v_<SEMANTIC><n>", and the uniform block "_Global" (binding 0) is filled by member name. With
// halfPixel the clip position gets the device's half-pixel offset, as fixed-function draws have it.
class pl_D3D9Program
{
public:
    virtual ~pl_D3D9Program() = default;
    // Values of a uniform block member: per element, rows of four floats, rowCount x columns used.
    virtual void SetValue(const std::string& name, const float* rows, unsigned rowCount, unsigned columns,
                          unsigned elements = 1) = 0;
    // Links now (the caller holds the device's GL context); false with the messages in log.
    virtual bool Link(std::string& log) = 0;
};
std::unique_ptr<pl_D3D9Program> pl_D3D9CreateProgram(IDirect3DDevice9* device, std::string vertexGlsl,
                                                     std::string pixelGlsl, bool halfPixel = true);
// The device's draws use the program until this is called with null. The program must outlive
// its use.
void pl_D3D9SetProgram(IDirect3DDevice9* device, pl_D3D9Program* program);

// Test hook: the device reports D3DERR_DEVICELOST from TestCooperativeLevel and Present for
// lostCalls calls of TestCooperativeLevel, then D3DERR_DEVICENOTRESET until Reset succeeds.
void pl_D3D9SimulateDeviceLoss(IDirect3DDevice9* device, unsigned lostCalls);
// Test hook: the draw calls of the device that reached the GL driver (empty draws not counted).
uint64_t pl_D3D9DrawCount(IDirect3DDevice9* device);
