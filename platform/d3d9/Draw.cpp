// Draw.cpp - the draw path: targets, raster and output-merger state, vertex input, textures and
// samplers reach GL here, then the pipeline binds its program and the primitives are drawn.
#include <algorithm>
#include <cstring>

#include "d3d9/Buffer.h"
#include "d3d9/D3D9Layer.h"
#include "d3d9/Device.h"
#include "d3d9/Texture.h"
#include "d3d9/VertexFormat.h"
#include "win32/Debug.h"

namespace vn_d3d9
{
namespace
{
// Direct3D shows front faces clockwise on screen. GL judges the winding with the upper-left origin
// of glClipControl taken into account, so clockwise on screen is clockwise to GL too (checked by
// the cull tests).
constexpr GLenum kGLFrontFace = GL_CW;

// Render and sampler states are all stored as DWORDs, and float states keep their bit pattern in
// them. Copying the bytes recovers the value, 0x3F800000 giving 1.0, where a cast would convert
// the integer instead.
float AsFloat(DWORD bits)
{
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

// D3DCMP_ALWAYS and unknown values both take the default and pass every test.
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

// Handles a single factor. The two BOTH values describe a pair and are taken out by BlendPair;
// arriving here they would become GL_ONE.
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

// The names cross over: Direct3D's INCRSAT and DECRSAT clamp, as GL_INCR and GL_DECR do, while its
// plain INCR and DECR wrap around. D3DSTENCILOP_KEEP and unknown values take the default.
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

// D3DTADDRESS_WRAP and unknown values repeat.
GLenum AddressMode(DWORD a)
{
    switch (a)
    {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// Gives the bytes one attribute reads, used to find how far a vertex reaches into its buffer.
// Three floats give 12, two shorts 4, four bytes 4.
UINT AttributeBytes(const VertexAttribute& a)
{
    // Must come first: with GL_BGRA the size field holds that constant and not a component count,
    // and the 2_10_10_10 types pack all their components into one 32-bit word.
    if (a.size == GL_BGRA || a.type == GL_UNSIGNED_INT_2_10_10_10_REV || a.type == GL_INT_2_10_10_10_REV)
        return 4;
    UINT component = a.type == GL_FLOAT                                                               ? 4
                     : (a.type == GL_SHORT || a.type == GL_UNSIGNED_SHORT || a.type == GL_HALF_FLOAT) ? 2
                                                                                                      : 1;
    return component * UINT(a.size);
}

// Turns a primitive count into a GL mode and a vertex count: two triangles need 6 vertices as a
// list but 4 as a strip or fan. For an unknown type it returns false and leaves both outputs
// unset.
bool PrimitiveShape(D3DPRIMITIVETYPE type, UINT count, GLenum& mode, UINT& vertices)
{
    switch (type)
    {
    case D3DPT_POINTLIST: mode = GL_POINTS, vertices = count; return true;
    case D3DPT_LINELIST: mode = GL_LINES, vertices = count * 2; return true;
    case D3DPT_LINESTRIP: mode = GL_LINE_STRIP, vertices = count + 1; return true;
    case D3DPT_TRIANGLELIST: mode = GL_TRIANGLES, vertices = count * 3; return true;
    case D3DPT_TRIANGLESTRIP: mode = GL_TRIANGLE_STRIP, vertices = count + 2; return true;
    case D3DPT_TRIANGLEFAN: mode = GL_TRIANGLE_FAN, vertices = count + 2; return true;
    default: return false;
    }
}
} // namespace

// Copies data into the shared streaming buffer, returning its name and, through offset, where the
// copy begins. Starts are rounded up to 64 bytes: after data ending at 100, the next copy begins
// at 128.
GLuint Device::StreamUpload(const void* data, size_t bytes, size_t& offset)
{
    // One streaming buffer, filled front to back and orphaned when full.
    size_t aligned = (m_streamOffset + 63) & ~size_t(63);
    if (bytes > m_streamSize)
    {
        // At least doubles the buffer so that growth stays rare, and takes the requested size
        // where even doubling is too little.
        m_streamSize = std::max(bytes, m_streamSize * 2);
        glNamedBufferData(m_streamBuffer, GLsizeiptr(m_streamSize), nullptr, GL_STREAM_DRAW);
        aligned = 0;
    }
    else if (aligned + bytes > m_streamSize)
    {
        // Specifying the same size again gives the buffer new storage, while draws already issued
        // keep reading the old one. Restarting at 0 therefore neither overwrites their vertices
        // nor waits for them.
        glNamedBufferData(m_streamBuffer, GLsizeiptr(m_streamSize), nullptr, GL_STREAM_DRAW);
        aligned = 0;
    }
    glNamedBufferSubData(m_streamBuffer, GLintptr(aligned), GLsizeiptr(bytes), data);
    offset = aligned;
    m_streamOffset = aligned + bytes;
    return m_streamBuffer;
}

// Fails when render target 0 is unset. The size is filled in even when the bind is skipped,
// because the pipeline's inputs need it on every draw.
bool Device::ApplyTargets(UINT& width, UINT& height)
{
    Surface* target = m_state.renderTargets[0].Get();
    if (!target) return false;
    width = target->Desc().Width;
    height = target->Desc().Height;
    Surface* depth = m_state.depthStencil.Get();
    // The bind is skipped only if a draw has completed and the targets have not changed since;
    // m_noStateFilter turns this saving off.
    if (m_noStateFilter || (m_state.dirty & kDirtyTargets) || !m_applied.valid)
    {
        GLuint framebuffer = BindFramebuffer(GL_DRAW_FRAMEBUFFER, target, depth);
        (void)framebuffer;
    }
    return true;
}

// Writes the complete raster, depth, stencil and blend state without comparing it with earlier
// values; DrawCommon decides when that is necessary. Features that are off are disabled
// explicitly, since GL keeps their state from the last call.
void Device::ApplyRasterState(UINT width, UINT height)
{
    const DWORD* rs = m_state.renderStates;
    const D3DVIEWPORT9& vp = m_state.viewport;
    (void)width;
    (void)height;
    // The rectangle goes over without flipping Y, relying on the upper-left origin described for
    // kGLFrontFace.
    glViewport(GLint(vp.X), GLint(vp.Y), GLsizei(vp.Width), GLsizei(vp.Height));
    glDepthRangef(vp.MinZ, vp.MaxZ);
    if (rs[D3DRS_SCISSORTESTENABLE])
    {
        const RECT& s = m_state.scissor;
        glEnable(GL_SCISSOR_TEST);
        // Direct3D gives edges and GL wants a size: left 10 and right 50 become a width of 40. An
        // inverted rectangle is clamped to an empty one, because GL rejects a negative size and
        // would keep the previous scissor box.
        glScissor(s.left, s.top, std::max<LONG>(s.right - s.left, 0), std::max<LONG>(s.bottom - s.top, 0));
    }
    else
        glDisable(GL_SCISSOR_TEST);

    Surface* depth = m_state.depthStencil.Get();
    // Any value but D3DZB_FALSE counts as on, so a request for a W-buffer gets the ordinary depth
    // test. When the test is disabled GL writes no depth either, so the write mask needs no
    // handling in the other branch.
    if (depth && rs[D3DRS_ZENABLE] != D3DZB_FALSE)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
        glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    }
    else
        glDisable(GL_DEPTH_TEST);
    float bias = AsFloat(rs[D3DRS_DEPTHBIAS]), slope = AsFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    if (depth && (bias != 0.0f || slope != 0.0f))
    {
        // Direct3D states the bias in depth range units, GL in the smallest steps of the depth
        // buffer. For 24 bits, 0.0001 becomes about 1678 units; for 16 bits, about 6.6. The cap at
        // 24 also keeps the shift below the width of the integer for 32-bit depth.
        float units = bias * float(1u << std::min<UINT>(depth->Info().depthBits, 24));
        // All three are needed because the fill mode below may draw triangles as lines or points,
        // and GL offsets each kind under its own switch.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_POLYGON_OFFSET_LINE);
        glEnable(GL_POLYGON_OFFSET_POINT);
        glPolygonOffset(slope, units);
    }
    else
    {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_POLYGON_OFFSET_LINE);
        glDisable(GL_POLYGON_OFFSET_POINT);
    }

    // The stencil test needs a bound depth surface whose format has stencil bits, whatever the
    // render state says.
    if (depth && depth->Info().stencilBits && rs[D3DRS_STENCILENABLE])
    {
        glEnable(GL_STENCIL_TEST);
        GLint ref = GLint(rs[D3DRS_STENCILREF] & 0xFF);
        GLuint mask = rs[D3DRS_STENCILMASK];
        // Sets the write mask for both faces, as Direct3D has a single one; the reference and read
        // mask are likewise shared by both sides.
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
        // Front faces are Direct3D's clockwise ones; the CCW states apply to the others.
        glStencilFuncSeparate(GL_FRONT, CompareFunc(rs[D3DRS_STENCILFUNC]), ref, mask);
        glStencilOpSeparate(GL_FRONT, StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                            StencilOp(rs[D3DRS_STENCILPASS]));
        // With two-sided mode off, back faces repeat the front states, so triangles of either
        // winding behave alike when culling is off.
        bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
        glStencilFuncSeparate(GL_BACK, CompareFunc(rs[twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]),
                              ref, mask);
        glStencilOpSeparate(GL_BACK, StencilOp(rs[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                            StencilOp(rs[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                            StencilOp(rs[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]));
    }
    else
        glDisable(GL_STENCIL_TEST);

    if (rs[D3DRS_ALPHABLENDENABLE])
    {
        glEnable(GL_BLEND);
        GLenum src, dst, srcAlpha, dstAlpha;
        // The colour pair is resolved first, since the alpha pair falls back to it when separate
        // alpha blending is off. A BOTH value in the source makes BlendPair ignore the destination
        // state.
        BlendPair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], src, dst);
        GLenum op = BlendOp(rs[D3DRS_BLENDOP]), opAlpha = op;
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE])
        {
            BlendPair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], srcAlpha, dstAlpha);
            opAlpha = BlendOp(rs[D3DRS_BLENDOPALPHA]);
        }
        else
            srcAlpha = src, dstAlpha = dst;
        glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
        glBlendEquationSeparate(op, opAlpha);
        D3DCOLOR f = rs[D3DRS_BLENDFACTOR];
        // D3DCOLOR is packed as ARGB and GL takes RGBA: 0x80FF0000 becomes red 1.0, green and blue
        // 0, and alpha about 0.5.
        glBlendColor(float((f >> 16) & 0xFF) / 255.0f, float((f >> 8) & 0xFF) / 255.0f,
                     float(f & 0xFF) / 255.0f, float(f >> 24) / 255.0f);
    }
    else
        glDisable(GL_BLEND);

    DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    // The mask bits are red 1, green 2, blue 4 and alpha 8, so a mask of 7 leaves the target's
    // alpha untouched.
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);

    glFrontFace(kGLFrontFace);
    // Direct3D names the winding to remove, GL the face. Clockwise triangles are front faces here,
    // so D3DCULL_CW culls GL_FRONT. This must stay in step with kGLFrontFace and with the stencil
    // faces above.
    switch (rs[D3DRS_CULLMODE])
    {
    case D3DCULL_CW: glEnable(GL_CULL_FACE), glCullFace(GL_FRONT); break;
    case D3DCULL_CCW: glEnable(GL_CULL_FACE), glCullFace(GL_BACK); break;
    default: glDisable(GL_CULL_FACE); break;
    }
    switch (rs[D3DRS_FILLMODE])
    {
    case D3DFILL_POINT: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
    case D3DFILL_WIREFRAME: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    default: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    }
    if (rs[D3DRS_MULTISAMPLEANTIALIAS])
        glEnable(GL_MULTISAMPLE);
    else
        glDisable(GL_MULTISAMPLE);
}

// Sets attribute formats and vertex buffers on the bound vertex array, from the caller's memory if
// upVertices is given and otherwise from the device's streams. The stream path relies on
// m_drawRangeFirst and m_drawRangeCount, which the buffer draw methods set before DrawCommon. It
// returns false if a needed stream is unset or too short.
bool Device::ApplyVertexInput(const VertexLayout& layout, const void* upVertices, UINT upStride,
                              UINT upVertexCount, UINT& upBaseVertex)
{
    bool noFilter = m_noStateFilter;
    // A layout is recognised by its address together with its location mask. An object refilled in
    // place can keep both, which is why DrawCommon clears layoutKey when it rebuilds the FVF
    // layout.
    if (noFilter || m_applied.layoutKey != &layout || m_applied.layoutHash != layout.locations)
    {
        for (const VertexAttribute& a : layout.attributes)
        {
            glVertexAttribFormat(a.location, a.size, a.type, a.normalized, a.offset);
            // Attributes refer to a stream number and not to a buffer, so a change of buffer,
            // offset or stride needs only a new glBindVertexBuffer.
            glVertexAttribBinding(a.location, a.stream);
        }
        for (GLuint location = 0; location < kLocationCount; ++location)
        {
            // Only arrays whose state differs from the recorded mask are switched. Until a first
            // draw completes the record is not relied on for unwanted locations, and those are
            // disabled regardless.
            bool want = layout.Has(location), have = (m_applied.enabledLocations >> location) & 1u;
            if (want && (!have || noFilter))
                glEnableVertexAttribArray(location);
            else if (!want && (have || noFilter || !m_applied.valid))
                glDisableVertexAttribArray(location);
        }
        m_applied.enabledLocations = layout.locations;
        m_applied.layoutKey = &layout;
        m_applied.layoutHash = layout.locations;
        // Inputs a vertex lacks read Direct3D's defaults: white diffuse, black specular.
        glVertexAttrib4f(kLocationColor0, 1.0f, 1.0f, 1.0f, 1.0f);
        // GL reads these constant values only while the location's array is disabled, so they have
        // no effect on layouts that supply the attribute.
        glVertexAttrib4f(kLocationColor1, 0.0f, 0.0f, 0.0f, 0.0f);
        glVertexAttrib4f(kLocationPointSize, 1.0f, 0.0f, 0.0f, 1.0f);
    }
    upBaseVertex = 0;
    if (upVertices)
    {
        size_t offset = 0;
        GLuint buffer = StreamUpload(upVertices, size_t(upStride) * upVertexCount, offset);
        // The layout's attributes that read stream 0 find the copied vertices here. Since the
        // binding starts at the upload offset, vertex 0 of the draw is the first vertex copied.
        glBindVertexBuffer(0, buffer, GLintptr(offset), GLsizei(upStride));
        m_applied.boundBuffers[0] = 0; // a streamed range, never reused
        return true;
    }
    uint32_t streams = 0;
    // Collects one bit per stream the layout reads; streams set on the device but not read by the
    // layout are neither checked nor bound.
    for (const VertexAttribute& a : layout.attributes)
        streams |= 1u << a.stream;
    for (UINT s = 0; s < kMaxStreams; ++s)
    {
        if (!((streams >> s) & 1u)) continue;
        StreamSource& source = m_state.streams[s];
        if (!source.buffer) return false;
        // The vertices the draw reads must lie inside the buffer.
        UINT extent = 0;
        // Finds the furthest byte one vertex reads from this stream: a three-float position at 0
        // and a four-byte colour at 12 give 16.
        for (const VertexAttribute& a : layout.attributes)
            if (a.stream == s) extent = std::max(extent, a.offset + AttributeBytes(a));
        // The last vertex needs only the bytes it reads, not a full stride. With offset 0, stride
        // 32, first vertex 10, count 4 and extent 16, the end is 32 * 13 + 16 = 432. The 64-bit
        // sum cannot wrap like a 32-bit one, and a count of 0 is treated as 1 so that subtracting
        // 1 does not go below zero.
        uint64_t end =
            uint64_t(source.offset) +
            uint64_t(source.stride) * (uint64_t(m_drawRangeFirst) + std::max<UINT>(m_drawRangeCount, 1) - 1) +
            extent;
        if (end > source.buffer->Core().Length()) return false;
        // Called on each draw, even when the binding turns out to be unchanged; the name it
        // returns is what the comparison below uses.
        GLuint name = source.buffer->Core().Upload(this);
        GLsizei stride = GLsizei(source.stride);
        if (noFilter || m_applied.boundBuffers[s] != name ||
            m_applied.boundOffsets[s] != GLintptr(source.offset) || m_applied.boundStrides[s] != stride)
        {
            glBindVertexBuffer(s, name, GLintptr(source.offset), stride);
            m_applied.boundBuffers[s] = name;
            m_applied.boundOffsets[s] = GLintptr(source.offset);
            m_applied.boundStrides[s] = stride;
        }
    }
    return true;
}

void Device::ApplyTextures()
{
    // Sampler n serves fixed-function stage n.
    for (UINT unit = 0; unit < kMaxStages; ++unit)
        ApplyTexture(unit);
}

void Device::ApplyTexture(UINT unit)
{
    TextureBase* texture = m_state.textures[unit].Get();
    if (!texture) return;
    // Stands ahead of the early return, so it runs on each draw with a texture in this unit, even
    // when no binding or sampler state has changed.
    texture->Upload();
    // The dirty bits cover all units together, so a change to one unit writes the state of every
    // unit that has a texture.
    if (!m_noStateFilter && m_applied.valid && !(m_state.dirty & (kDirtyTextures | kDirtySamplers))) return;
    GLuint name = texture->EnsureGL();
    glBindTextureUnit(unit, name);
    const DWORD* ss = m_state.samplerStates[unit];
    GLuint sampler = m_samplers[unit];
    // Sampler state goes to a sampler object owned by the unit, which GL uses in place of the
    // texture's own parameters. One texture can thus sit in two units with different filters.
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(AddressMode(ss[D3DSAMP_ADDRESSU])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(AddressMode(ss[D3DSAMP_ADDRESSV])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(AddressMode(ss[D3DSAMP_ADDRESSW])));
    D3DCOLOR b = ss[D3DSAMP_BORDERCOLOR];
    const GLfloat border[4] = {float((b >> 16) & 0xFF) / 255.0f, float((b >> 8) & 0xFF) / 255.0f,
                               float(b & 0xFF) / 255.0f, float(b >> 24) / 255.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    // The filter values rise from none through point and linear to anisotropic, so this test makes
    // anisotropic filtering linear as well.
    bool magLinear = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    bool minLinear = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    // A texture with one level and no generated mips ignores the mip filter. A mipmapping filter
    // would make GL expect levels that do not exist and treat the texture as incomplete.
    DWORD mip = texture->Levels() > 1 || (texture->Usage() & D3DUSAGE_AUTOGENMIPMAP) ? ss[D3DSAMP_MIPFILTER]
                                                                                     : D3DTEXF_NONE;
    // GL joins both choices in one value: linear minification with a point mip filter becomes
    // GL_LINEAR_MIPMAP_NEAREST.
    GLenum minFilter = mip == D3DTEXF_NONE ? (minLinear ? GL_LINEAR : GL_NEAREST)
                       : mip == D3DTEXF_POINT
                           ? (minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                           : (minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    // Despite its name, D3DSAMP_MAXMIPLEVEL is the index of the most detailed level allowed, hence
    // a minimum LOD. The larger of it and the texture's own limit wins: 2 and 0 keep levels 0 and
    // 1 from being sampled.
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD,
                        float(std::max<DWORD>(ss[D3DSAMP_MAXMIPLEVEL], texture->m_lod)));
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, AsFloat(ss[D3DSAMP_MIPMAPLODBIAS]));
    if (m_caps.MaxAnisotropy > 1)
    {
        bool anisotropic =
            ss[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || ss[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
        // Writes 1.0 when neither filter is anisotropic, because the sampler object would
        // otherwise keep the amount from an earlier draw.
        float amount =
            anisotropic ? float(std::clamp<DWORD>(ss[D3DSAMP_MAXANISOTROPY], 1, m_caps.MaxAnisotropy)) : 1.0f;
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, amount);
    }
    glBindSampler(unit, sampler);
}

// The common path of the four draw methods. Arguments and layout are checked before the GL scope
// is entered; then targets, raster state, vertex input and textures are applied, and the pipeline
// is prepared last, from the state they were set from. A non-null upVertices or upIndices selects
// caller memory over the bound buffers.
HRESULT Device::DrawCommon(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* upVertices, UINT upStride,
                           const void* upIndices, D3DFORMAT upIndexFormat, INT baseVertex, UINT startVertex,
                           UINT startIndex, UINT upVertexCount)
{
    GLenum mode;
    UINT vertices;
    if (!PrimitiveShape(type, primitiveCount, mode, vertices) || primitiveCount > m_caps.MaxPrimitiveCount)
        return D3DERR_INVALIDCALL;
    // Drawing nothing succeeds even without a layout or render target, but an unknown primitive
    // type has already failed.
    if (primitiveCount == 0) return D3D_OK;
    const VertexLayout* layout = nullptr;
    // A vertex declaration takes precedence over an FVF code. The FVF layout is cached and rebuilt
    // only when the code changes.
    if (m_state.declaration)
        layout = &m_state.declaration->Layout();
    else if (m_state.fvf)
    {
        if (m_fvfLayoutFvf != m_state.fvf)
        {
            LayoutFromFVF(m_state.fvf, m_fvfLayout);
            m_fvfLayoutFvf = m_state.fvf;
            // The new layout occupies the same address as the old one, so without this
            // ApplyVertexInput could take it for the layout already applied.
            m_applied.layoutKey = nullptr;
        }
        layout = &m_fvfLayout;
    }
    if (!layout || !layout->Has(kLocationPosition))
    {
        pl_LogOnce("draw:nolayout", "D3D9: draw without a vertex format");
        return D3DERR_INVALIDCALL;
    }
    // A start index of UINT(-1) is how the two non-indexed methods say that no indices are used.
    bool indexed = upIndices || (!upVertices && startIndex != UINT(-1));
    GLScope scope(*this);
    if (!scope.Ok()) return D3DERR_DRIVERINTERNALERROR;
    UINT width = 0, height = 0;
    if (!ApplyTargets(width, height)) return D3DERR_INVALIDCALL;
    // Raster and output-merger state reach GL only when they changed (every draw with the filter off).
    if (m_noStateFilter || !m_applied.valid ||
        (m_state.dirty & (kDirtyRenderStates | kDirtyViewport | kDirtyTargets)))
        ApplyRasterState(width, height);
    UINT upBase = 0;
    if (!ApplyVertexInput(*layout, upVertices, upStride, upVertexCount, upBase))
    {
        pl_LogOnce("draw:nostream", "D3D9: draw with a missing vertex buffer or vertices outside it");
        return D3DERR_INVALIDCALL;
    }
    ApplyTextures();
    TextureBase* stage0 = m_state.textures[0].Get();
    DrawInputs inputs{m_state, *layout, stage0 ? stage0->Target() : GLenum(0), width, height};
    // After an override has ended, the device's own pipeline is invalidated once, before its next
    // Prepare, so that it does not rely on what it bound earlier.
    if (m_overrideEnded && m_pipeline) m_pipeline->Invalidate();
    m_overrideEnded = false;
    Pipeline* pipeline = m_programOverride ? m_programOverride : m_pipeline.get();
    if (!pipeline || !pipeline->Prepare(inputs)) return D3DERR_DRIVERINTERNALERROR;

    if (indexed)
    {
        GLenum indexType;
        size_t indexBytes;
        GLuint elementBuffer;
        size_t offset = 0;
        if (upIndices)
        {
            indexType = upIndexFormat == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
            indexBytes = upIndexFormat == D3DFMT_INDEX32 ? 4 : 2;
            size_t bytes = size_t(vertices) * indexBytes;
            // The same scheme as StreamUpload, on a separate buffer for indices: grow when the
            // data cannot fit at all, or take new storage of the same size when the rest is too
            // short.
            if (bytes > m_streamIndexSize)
            {
                m_streamIndexSize = std::max(bytes, m_streamIndexSize * 2);
                glNamedBufferData(m_streamIndexBuffer, GLsizeiptr(m_streamIndexSize), nullptr,
                                  GL_STREAM_DRAW);
                m_streamIndexOffset = 0;
            }
            else if (m_streamIndexOffset + bytes > m_streamIndexSize)
            {
                glNamedBufferData(m_streamIndexBuffer, GLsizeiptr(m_streamIndexSize), nullptr,
                                  GL_STREAM_DRAW);
                m_streamIndexOffset = 0;
            }
            offset = m_streamIndexOffset;
            glNamedBufferSubData(m_streamIndexBuffer, GLintptr(offset), GLsizeiptr(bytes), upIndices);
            // Rounds the next start up to 4 bytes, so five 16-bit indices end at 10 and the next
            // begin at 12. A following 32-bit draw then has the alignment its indices need. The
            // rounded value may pass the buffer's end, which the size test of the next draw
            // catches.
            m_streamIndexOffset = (offset + bytes + 3) & ~size_t(3);
            elementBuffer = m_streamIndexBuffer;
        }
        else
        {
            IndexBuffer* ib = m_state.indices.Get();
            if (!ib) return D3DERR_INVALIDCALL;
            indexType = ib->Format() == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
            indexBytes = ib->Format() == D3DFMT_INDEX32 ? 4 : 2;
            // Checks that the indices read lie inside the buffer: start 6 with 36 indices of 2
            // bytes needs 84 bytes. The index values themselves are not examined; vertex bounds
            // rest on the range given by the caller.
            if ((size_t(startIndex) + vertices) * indexBytes > ib->Core().Length()) return D3DERR_INVALIDCALL;
            elementBuffer = ib->Core().Upload(this);
            offset = size_t(startIndex) * indexBytes;
        }
        // The element buffer belongs to the vertex array object, so it stays attached between
        // draws and is set only when the name changes.
        if (m_applied.elementBuffer != elementBuffer || m_noStateFilter)
        {
            glVertexArrayElementBuffer(m_vao, elementBuffer);
            m_applied.elementBuffer = elementBuffer;
        }
        // With an element buffer attached, GL takes the pointer argument as a byte offset into
        // that buffer.
        glDrawElementsBaseVertex(mode, GLsizei(vertices), indexType, reinterpret_cast<const void*>(offset),
                                 GLint(baseVertex));
    }
    else
        glDrawArrays(mode, GLint(startVertex), GLsizei(vertices));

    // Reached only after a draw was issued. Any earlier failure keeps the dirty bits, so the next
    // draw applies the pending state again.
    m_applied.valid = true;
    m_state.dirty = 0;
    Surface* target = m_state.renderTargets[0].Get();
    // A target that is a level of a texture tells its container that the GPU has changed the
    // contents. The pointer needs no null test, because ApplyTargets has already refused an unset
    // target.
    if (target->GetKind() == Surface::Kind::Level) target->Container()->MarkGpuWritten();
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    GLenum mode;
    UINT vertices = 0;
    // The result is ignored because DrawCommon repeats the check and reports the error; vertices
    // starts at 0 so that the range is defined even for an unknown type.
    PrimitiveShape(type, primitiveCount, mode, vertices);
    m_drawRangeFirst = startVertex;
    m_drawRangeCount = vertices;
    return DrawCommon(type, primitiveCount, nullptr, 0, nullptr, D3DFMT_UNKNOWN, 0, startVertex, UINT(-1), 0);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                     UINT numVertices, UINT startIndex, UINT primitiveCount)
{
    // The base may be negative as long as the lowest vertex is not: base -4 with minimum 10 starts
    // at vertex 6. The sum is taken in 64 bits so that it cannot overflow before the test.
    if (int64_t(baseVertexIndex) + int64_t(minVertexIndex) < 0) return D3DERR_INVALIDCALL;
    m_drawRangeFirst = UINT(baseVertexIndex + INT(minVertexIndex));
    // The caller's vertex range is what ApplyVertexInput checks against the stream lengths.
    m_drawRangeCount = numVertices;
    return DrawCommon(type, primitiveCount, nullptr, 0, nullptr, D3DFMT_UNKNOWN, baseVertexIndex, 0,
                      startIndex, 0);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                UINT vertexStride)
{
    GLenum mode;
    UINT vertices;
    if (!vertexData || vertexStride == 0 || !PrimitiveShape(type, primitiveCount, mode, vertices))
        return D3DERR_INVALIDCALL;
    // The vertex count goes along as the amount to upload; the m_drawRange fields are not read for
    // caller memory.
    HRESULT hr = DrawCommon(type, primitiveCount, vertexData, vertexStride, nullptr, D3DFMT_UNKNOWN, 0, 0,
                            UINT(-1), vertices);
    // Direct3D leaves stream 0 unset after a draw from user memory.
    m_state.streams[0].buffer.Reset(nullptr);
    // Runs whether or not DrawCommon succeeded; only the argument check above returns with stream
    // 0 still set.
    m_state.streams[0].offset = m_state.streams[0].stride = 0;
    m_applied.boundBuffers[0] = 0;
    return hr;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                       UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                       const void* vertexData, UINT vertexStride)
{
    if (!vertexData || !indexData || vertexStride == 0 || numVertices == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    // Upload the vertices the indices may reach; the draw's base vertex takes the offset back.
    const uint8_t* first = static_cast<const uint8_t*>(vertexData) + size_t(minVertexIndex) * vertexStride;
    // With a minimum index of 100, vertex 100 is uploaded as the first one and the base vertex is
    // -100, so index 100 reads position 0 and index 103 reads position 3.
    HRESULT hr = DrawCommon(type, primitiveCount, first, vertexStride, indexData, indexFormat,
                            -INT(minVertexIndex), 0, 0, numVertices);
    m_state.streams[0].buffer.Reset(nullptr);
    m_state.streams[0].offset = m_state.streams[0].stride = 0;
    // The index buffer is unset as well, so a later DrawIndexedPrimitive fails until the caller
    // sets indices again.
    m_state.indices.Reset(nullptr);
    m_applied.boundBuffers[0] = 0;
    return hr;
}
} // namespace vn_d3d9
