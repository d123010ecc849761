// RasterState.h - the raster and output-merger state of a draw as GL takes it (viewport, scissor,
// depth, depth bias, stencil, blending, colour mask, faces, multisampling), derived from the
// device state and packed into words by group. The draw path keeps the words it sent last and
// sends again only the groups whose words differ, so that a change of one render state costs the
// GL calls of its group alone.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

#include "d3d9/State.h"

namespace vn_d3d9
{
enum RasterGroup : unsigned
{
    kRasterViewport,
    kRasterScissor,
    kRasterDepth,
    kRasterDepthBias,
    kRasterStencil,
    kRasterBlend,
    kRasterColourMask,
    kRasterFaces,
    kRasterMultisample,
    kRasterGroupCount
};

// Words of a group that is off hold zeros, so that a state it would read changes nothing while
// the group stays off.
struct RasterState
{
    uint32_t viewport[6];  // x, y, width, height; min and max z as float bits
    uint32_t scissor[5];   // on; x, y, width, height
    uint32_t depth[3];     // on; GL compare function, write mask
    uint32_t depthBias[3]; // on; slope and units as float bits
    uint32_t stencil[12];  // on; reference, read mask, write mask; front and back: function, fail,
                           // depth fail, pass (GL values)
    uint32_t blend[8];     // on; GL source, destination, source alpha, destination alpha, colour
                           // and alpha equations; constant colour (D3DCOLOR)
    uint32_t colourMask[1];
    uint32_t faces[2];       // GL face culled (0: none), GL polygon mode
    uint32_t multisample[1]; // on
};

// The words of a state (its render states, viewport, scissor and depth-stencil surface).
RasterState DeriveRasterState(const DeviceState& state);

// Where each group's words lie in the record, for comparing them.
struct RasterGroupSpan
{
    size_t offset, bytes;
};
extern const RasterGroupSpan kRasterGroupSpans[kRasterGroupCount];
} // namespace vn_d3d9
