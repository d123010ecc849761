// RasterState.cpp - the raster and output-merger words of a draw (see RasterState.h).
#include "d3d9/RasterState.h"

#include <algorithm>
#include <cstddef>

#include "d3d9/Texture.h"

namespace vn_d3d9
{
namespace
{

// Anything not listed, D3DCMP_ALWAYS included, passes always.
GLenum CompareFunc(DWORD f)
{
    switch (f)
    {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum BlendFactor(DWORD b)
{
    switch (b)
    {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

// BOTHSRCALPHA and BOTHINVSRCALPHA set both factors from the source one.
void BlendPair(DWORD src, DWORD dst, GLenum& glSrc, GLenum& glDst)
{
    // In these two modes the destination state is ignored, whatever it holds.
    if (src == D3DBLEND_BOTHSRCALPHA)
        glSrc = GL_SRC_ALPHA, glDst = GL_ONE_MINUS_SRC_ALPHA;
    else if (src == D3DBLEND_BOTHINVSRCALPHA)
        glSrc = GL_ONE_MINUS_SRC_ALPHA, glDst = GL_SRC_ALPHA;
    else
        glSrc = BlendFactor(src), glDst = BlendFactor(dst);
}

GLenum BlendOp(DWORD op)
{
    switch (op)
    {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// The names cross over: Direct3D's INCR wraps while GL_INCR clamps, so INCRSAT maps to GL_INCR and
// INCR to GL_INCR_WRAP. Unlisted values keep the stencil.
GLenum StencilOp(DWORD op)
{
    switch (op)
    {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// Keeps the exact bits, so 1.0f becomes 0x3F800000, and floats can lie among the integer words and
// be compared with them as plain memory.
uint32_t Bits(float f)
{
    uint32_t u;
    memcpy(&u, &f, sizeof u);
    return u;
}
} // namespace

// The entries must stand in the order of the RasterGroup enumerators, which index them. A new
// group needs its field, its enumerator and its entry at the same place.
const RasterGroupSpan kRasterGroupSpans[kRasterGroupCount] = {
    {offsetof(RasterState, viewport), sizeof RasterState::viewport},
    {offsetof(RasterState, scissor), sizeof RasterState::scissor},
    {offsetof(RasterState, depth), sizeof RasterState::depth},
    {offsetof(RasterState, depthBias), sizeof RasterState::depthBias},
    {offsetof(RasterState, stencil), sizeof RasterState::stencil},
    {offsetof(RasterState, blend), sizeof RasterState::blend},
    {offsetof(RasterState, colourMask), sizeof RasterState::colourMask},
    {offsetof(RasterState, faces), sizeof RasterState::faces},
    {offsetof(RasterState, multisample), sizeof RasterState::multisample},
};

RasterState DeriveRasterState(const DeviceState& state)
{
    // Zeroing the whole record first is what keeps the words of a switched-off group at zero: the
    // blocks below write a group only when it is on.
    RasterState r{};
    const DWORD* rs = state.renderStates;
    const D3DVIEWPORT9& vp = state.viewport;
    r.viewport[0] = vp.X, r.viewport[1] = vp.Y, r.viewport[2] = vp.Width, r.viewport[3] = vp.Height;
    r.viewport[4] = Bits(vp.MinZ), r.viewport[5] = Bits(vp.MaxZ);
    if (rs[D3DRS_SCISSORTESTENABLE])
    {
        const RECT& s = state.scissor;
        r.scissor[0] = 1;
        r.scissor[1] = uint32_t(s.left), r.scissor[2] = uint32_t(s.top);
        // A rectangle turned inside out gets size 0: left 100 and right 40 would otherwise give
        // -60, a huge number once unsigned.
        r.scissor[3] = uint32_t(std::max<LONG>(s.right - s.left, 0));
        r.scissor[4] = uint32_t(std::max<LONG>(s.bottom - s.top, 0));
    }

    const Surface* depth = state.depthStencil.Get();
    // Without a depth surface the test stays off whatever the render states say. The write mask
    // matters only while it is on, since GL writes no depth with the test disabled.
    if (depth && rs[D3DRS_ZENABLE] != D3DZB_FALSE)
    {
        r.depth[0] = 1;
        r.depth[1] = CompareFunc(rs[D3DRS_ZFUNC]);
        r.depth[2] = rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE;
    }
    // Direct3D passes these two floats as the bits of a DWORD, so they are reinterpreted, not
    // converted.
    float bias = FloatBits(rs[D3DRS_DEPTHBIAS]), slope = FloatBits(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    if (depth && (bias != 0.0f || slope != 0.0f))
    {
        // Direct3D's bias is a depth in the 0 to 1 range, while GL counts steps of the depth
        // buffer. A bias of 0.0001 becomes about 6.55 units with 16 bits and about 1678 with 24,
        // the most the scale allows for.
        float units = bias * float(1u << std::min<UINT>(depth->Info().depthBits, 24));
        r.depthBias[0] = 1;
        r.depthBias[1] = Bits(slope);
        r.depthBias[2] = Bits(units);
    }

    // Needs a surface that really has stencil bits, but does not depend on the depth test being
    // on.
    if (depth && depth->Info().stencilBits && rs[D3DRS_STENCILENABLE])
    {
        // Front faces are Direct3D's clockwise ones; the CCW states apply to the others.
        bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
        r.stencil[0] = 1;
        // The reference is cut to eight bits, so 0x1FF is stored as 0xFF.
        r.stencil[1] = rs[D3DRS_STENCILREF] & 0xFF;
        r.stencil[2] = rs[D3DRS_STENCILMASK];
        r.stencil[3] = rs[D3DRS_STENCILWRITEMASK];
        r.stencil[4] = CompareFunc(rs[D3DRS_STENCILFUNC]);
        r.stencil[5] = StencilOp(rs[D3DRS_STENCILFAIL]);
        r.stencil[6] = StencilOp(rs[D3DRS_STENCILZFAIL]);
        r.stencil[7] = StencilOp(rs[D3DRS_STENCILPASS]);
        // With two-sided mode off the back faces repeat the front states, so both sets of words
        // are valid and the sender needs no separate case.
        r.stencil[8] = CompareFunc(rs[twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]);
        r.stencil[9] = StencilOp(rs[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]);
        r.stencil[10] = StencilOp(rs[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]);
        r.stencil[11] = StencilOp(rs[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]);
    }

    if (rs[D3DRS_ALPHABLENDENABLE])
    {
        GLenum src, dst, srcAlpha, dstAlpha;
        BlendPair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], src, dst);
        // Alpha follows the colour equation unless separate alpha blending is on, and its factors
        // do likewise in the else branch below.
        GLenum op = BlendOp(rs[D3DRS_BLENDOP]), opAlpha = op;
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE])
        {
            BlendPair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], srcAlpha, dstAlpha);
            opAlpha = BlendOp(rs[D3DRS_BLENDOPALPHA]);
        }
        else
            srcAlpha = src, dstAlpha = dst;
        r.blend[0] = 1;
        r.blend[1] = src, r.blend[2] = dst, r.blend[3] = srcAlpha, r.blend[4] = dstAlpha;
        r.blend[5] = op, r.blend[6] = opAlpha;
        // The constant colour is stored whenever blending is on, even if no factor uses it, so
        // changing it then makes the blend group differ.
        r.blend[7] = rs[D3DRS_BLENDFACTOR];
    }

    // One bit for each of the four channels; higher bits are dropped so that they cannot make
    // equal masks compare as different.
    r.colourMask[0] = rs[D3DRS_COLORWRITEENABLE] & 0xF;
    switch (rs[D3DRS_CULLMODE])
    {
    // Clockwise faces are the front ones here, as in the stencil words, so culling CW culls
    // GL_FRONT.
    case D3DCULL_CW: r.faces[0] = GL_FRONT; break;
    case D3DCULL_CCW: r.faces[0] = GL_BACK; break;
    default: r.faces[0] = 0; break;
    }
    switch (rs[D3DRS_FILLMODE])
    {
    case D3DFILL_POINT: r.faces[1] = GL_POINT; break;
    case D3DFILL_WIREFRAME: r.faces[1] = GL_LINE; break;
    default: r.faces[1] = GL_FILL; break;
    }
    // Reduced to 0 or 1, so that two different nonzero states compare equal.
    r.multisample[0] = rs[D3DRS_MULTISAMPLEANTIALIAS] ? 1 : 0;
    return r;
}
} // namespace vn_d3d9
