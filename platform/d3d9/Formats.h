// Formats.h - the pixel format table: byte layout and channels of each D3DFORMAT in the CPU copy,
// and how it reaches OpenGL (internal format, upload format and type, swizzle, or a CPU
// conversion). The layer's format queries (D3D9Layer.h) read the same table.
#pragma once

#include <epoxy/gl.h>

#include <span>

#include "d3d9/D3D9Layer.h"

namespace vn_d3d9
{
// Formats without a GL layout of the same bytes are converted on the CPU while uploading.
enum class Convert : uint8_t
{
    None,
    A8R3G3B2, // to BGRA8
    A4L4,     // to RGBA8 (luminance, alpha)
    L6V5U5,   // to RGBA8 signed
    X8L8V8U8, // to RGBA8 signed
};

// A row of the one format table: the facts every layer asks (pl_D3DFormatFacts, D3D9Layer.h), then
// what the device needs to hold and sample the format in OpenGL.
struct FormatInfo : pl_D3DFormatFacts
{
    bool renderTarget; // may be a colour render target (back buffer, render-target texture)
    bool texture;      // may be created as a texture and sampled
    uint8_t depthBits; // depth-stencil formats only
    uint8_t stencilBits;
    GLenum internal;  // GL internal format (0: not available to GL)
    GLenum glFormat;  // upload and read-back format
    GLenum glType;    // upload and read-back type
    GLint swizzle[4]; // sampled r, g, b, a
    Convert convert;
};

// The row of the table for a format, or null for an unknown code.
const FormatInfo* FindFormat(D3DFORMAT format);
// Every row, in the table's order.
std::span<const FormatInfo> Formats();
bool IsDepthFormat(D3DFORMAT format);
// Bytes from one row (of pixels, or of blocks) to the next in the CPU copy: 4-byte aligned.
UINT RowPitch(const FormatInfo& info, UINT width);
// Rows held for a height (blocks cover 4 pixel rows).
UINT RowCount(const FormatInfo& info, UINT height);
// Bytes of one 2D level.
size_t LevelBytes(const FormatInfo& info, UINT width, UINT height);
// Number of mip levels of a full chain down to 1 x 1 (x 1).
UINT FullChainLevels(UINT width, UINT height, UINT depth = 1);

// Converts rows of a converted format into the GL layout (4 bytes per pixel) for upload.
void ConvertRows(const FormatInfo& info, const uint8_t* source, UINT sourcePitch, uint8_t* dest, UINT width,
                 UINT rows);
} // namespace vn_d3d9
