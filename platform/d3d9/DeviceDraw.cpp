// DeviceDraw.cpp - the device's draw path: targets, raster and output-merger state, vertex input, textures
// and samplers reach GL here, then the pipeline binds its program and the primitives are drawn.
#include <algorithm>
#include <bit>
#include <iterator>
#include <cstring>

#include "d3d9/Buffer.h"
#include "d3d9/D3D9Layer.h"
#include "d3d9/RasterState.h"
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

// Modes not listed here, D3DTADDRESS_WRAP and undefined values among them, become GL_REPEAT, so
// ApplyTexture can pass the raw sampler state without checking it first.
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

// Turns a primitive count into a GL mode and the number of vertices, or indices, it consumes.
// Lists use a fixed number per primitive while strips and fans share them: 4 triangles need 12 as
// a list but 6 as a strip or fan. An unknown type returns false and leaves both outputs unwritten,
// so a caller must test the result or initialise them. The products are 32-bit and can wrap for
// huge counts; DrawCommon refuses counts above MaxPrimitiveCount before it uses them.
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

// Binds the framebuffer for render target 0 and the depth surface, and returns false when no
// render target is set. The size is written even when the bind is skipped, because DrawCommon
// passes it to the pipeline on each draw.
bool Device::ApplyTargets(UINT& width, UINT& height)
{
    Surface* target = m_state.renderTargets[0].Get();
    if (!target) return false;
    width = target->Desc().Width;
    height = target->Desc().Height;
    Surface* depth = m_state.depthStencil.Get();
    // The bind can be skipped while the targets are unchanged since the last successful draw.
    // DrawCommon clears the dirty bits and sets m_applied.valid as its last steps, and
    // InvalidateGLState undoes both after other code has bound a framebuffer of its own.
    if (m_noStateFilter || (m_state.dirty & kDirtyTargets) || !m_applied.valid)
    {
        GLuint framebuffer = BindFramebuffer(GL_DRAW_FRAMEBUFFER, target, depth);
        (void)framebuffer;
    }
    return true;
}

// Derives the complete wanted state, compares it group by group with what GL was last given and
// sends the groups that differ. Groups are compared as raw bytes over kRasterGroupSpans, so a
// field added to RasterState has to lie inside a span to be noticed. Floats are held as 32-bit
// patterns, which FloatBits turns back at the GL call.
void Device::ApplyRasterState()
{
    const RasterState want = DeriveRasterState(m_state);
    const auto* wantBytes = reinterpret_cast<const uint8_t*>(&want);
    const auto* haveBytes = reinterpret_cast<const uint8_t*>(&m_applied.raster);
    uint32_t send = 0;
    for (unsigned g = 0; g < kRasterGroupCount; ++g)
    {
        const RasterGroupSpan& span = kRasterGroupSpans[g];
        // While a group's bit in rasterKnown is clear, the stored bytes say nothing about GL, so
        // the group is sent even if they happen to match.
        if (m_noStateFilter || !((m_applied.rasterKnown >> g) & 1u) ||
            memcmp(wantBytes + span.offset, haveBytes + span.offset, span.bytes) != 0)
            send |= 1u << g;
    }
    if (!send) return;
    auto enable = [](GLenum capability, uint32_t on)
    {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    };
    if (send & (1u << kRasterViewport))
    {
        const uint32_t* v = want.viewport;
        glViewport(GLint(v[0]), GLint(v[1]), GLsizei(v[2]), GLsizei(v[3]));
        glDepthRangef(FloatBits(v[4]), FloatBits(v[5]));
    }
    if (send & (1u << kRasterScissor))
    {
        const uint32_t* v = want.scissor;
        enable(GL_SCISSOR_TEST, v[0]);
        // The rectangle can be left out while the test is off: switching the test on changes the
        // group's first word, so the whole group, rectangle included, is sent then. The depth,
        // depth bias, stencil and blend groups below rely on the same rule.
        if (v[0]) glScissor(GLint(v[1]), GLint(v[2]), GLsizei(v[3]), GLsizei(v[4]));
    }
    if (send & (1u << kRasterDepth))
    {
        const uint32_t* v = want.depth;
        enable(GL_DEPTH_TEST, v[0]);
        if (v[0])
        {
            // GL writes no depth while the depth test is disabled, so the write mask has no effect
            // until the test is on.
            glDepthFunc(v[1]);
            glDepthMask(GLboolean(v[2]));
        }
    }
    if (send & (1u << kRasterDepthBias))
    {
        const uint32_t* v = want.depthBias;
        // GL has one offset switch per polygon mode. Setting the three together keeps the bias in
        // force when the fill mode changes to lines or points, which belongs to another group and
        // would not resend this one.
        enable(GL_POLYGON_OFFSET_FILL, v[0]);
        enable(GL_POLYGON_OFFSET_LINE, v[0]);
        enable(GL_POLYGON_OFFSET_POINT, v[0]);
        if (v[0]) glPolygonOffset(FloatBits(v[1]), FloatBits(v[2]));
    }
    if (send & (1u << kRasterStencil))
    {
        const uint32_t* v = want.stencil;
        enable(GL_STENCIL_TEST, v[0]);
        if (v[0])
        {
            glStencilMask(v[3]);
            // The reference value and the two masks are shared by both faces; the comparison and
            // the three operations are held per face, front in words 4 to 7 and back in 8 to 11.
            glStencilFuncSeparate(GL_FRONT, v[4], GLint(v[1]), v[2]);
            glStencilOpSeparate(GL_FRONT, v[5], v[6], v[7]);
            glStencilFuncSeparate(GL_BACK, v[8], GLint(v[1]), v[2]);
            glStencilOpSeparate(GL_BACK, v[9], v[10], v[11]);
        }
    }
    if (send & (1u << kRasterBlend))
    {
        const uint32_t* v = want.blend;
        enable(GL_BLEND, v[0]);
        if (v[0])
        {
            glBlendFuncSeparate(v[1], v[2], v[3], v[4]);
            glBlendEquationSeparate(v[5], v[6]);
            float factor[4];
            ColourToFloats(v[7], factor);
            glBlendColor(factor[0], factor[1], factor[2], factor[3]);
        }
    }
    if (send & (1u << kRasterColourMask))
    {
        uint32_t mask = want.colourMask[0];
        // Bits 1, 2, 4 and 8 enable red, green, blue and alpha, so a mask of 7 writes the colour
        // and leaves the target's alpha alone.
        glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    }
    if (send & (1u << kRasterFaces))
    {
        glFrontFace(kGLFrontFace);
        enable(GL_CULL_FACE, want.faces[0]);
        // The first word is both the switch and the GL face to cull; zero means no culling and
        // must not reach glCullFace, which does not accept it.
        if (want.faces[0]) glCullFace(want.faces[0]);
        glPolygonMode(GL_FRONT_AND_BACK, want.faces[1]);
    }
    if (send & (1u << kRasterMultisample)) enable(GL_MULTISAMPLE, want.multisample[0]);
    for (unsigned g = 0; g < kRasterGroupCount; ++g)
        if ((send >> g) & 1u) ++m_rasterGroupsSent[g];
    // The whole state can be stored although only some groups were sent, because the groups left
    // out were already equal to it. That also makes every group known.
    m_applied.raster = want;
    m_applied.rasterKnown = (1u << kRasterGroupCount) - 1;
}

// Describes the vertex attributes to GL, then binds the buffers they read from: either one
// streamed range of user memory on binding 0, or the stream sources named by the layout. It
// returns false when a needed stream has no buffer or the draw's vertices run past its end.
// Formats and bindings are recorded separately, so changing a buffer does not resend the attribute
// formats.
bool Device::ApplyVertexInput(const VertexLayout& layout, const DrawRequest& draw)
{
    bool noFilter = m_noStateFilter;
    // The layout is recognised by its address together with its location mask. An object that is
    // refilled in place can keep both, so DrawCommon clears layoutKey when it rebuilds the FVF
    // layout.
    if (noFilter || m_applied.layoutKey != &layout || m_applied.layoutHash != layout.locations)
    {
        for (const VertexAttribute& a : layout.attributes)
        {
            glVertexAttribFormat(a.location, a.size, a.type, a.normalized, a.offset);
            glVertexAttribBinding(a.location, a.stream);
        }
        // Enables are sent as differences from the last layout. When m_applied is not valid, the
        // recorded mask cannot show which arrays GL still has on, so unwanted locations are
        // disabled regardless; a leftover array would otherwise replace the default values set
        // below.
        for (GLuint location = 0; location < kLocationCount; ++location)
        {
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
        // GL uses these current values for a location whose array is disabled; an enabled array
        // overrides them.
        glVertexAttrib4f(kLocationColor1, 0.0f, 0.0f, 0.0f, 0.0f);
        glVertexAttrib4f(kLocationPointSize, 1.0f, 0.0f, 0.0f, 1.0f);
    }
    if (draw.userVertices)
    {
        // User vertices are copied into the stream buffer on each draw, and binding 0 starts at
        // the offset where the copy landed, so vertex 0 of the draw is the first one copied.
        size_t offset =
            m_vertexStream.Write(draw.userVertices, size_t(draw.userStride) * draw.userVertexCount);
        glBindVertexBuffer(0, m_vertexStream.Name(), GLintptr(offset), GLsizei(draw.userStride));
        m_applied.boundBuffers[0] = 0; // a streamed range, never reused
        return true;
    }
    static_assert(std::size(VertexLayout{}.streamExtent) == kMaxStreams);
    // Visits each set bit from the lowest up, clearing it after use: a mask of binary 101 handles
    // stream 0, then stream 2.
    for (uint32_t streams = layout.streams; streams; streams &= streams - 1)
    {
        UINT s = UINT(std::countr_zero(streams));
        StreamSource& source = m_state.streams[s];
        if (!source.buffer) return false;
        // The vertices the draw reads must lie inside the buffer.
        uint64_t end =
            uint64_t(source.offset) +
            uint64_t(source.stride) * (uint64_t(draw.firstVertex) + std::max<UINT>(draw.vertexCount, 1) - 1) +
            layout.streamExtent[s];
        // The last vertex counts only up to the end of its attributes, not a full stride. With
        // offset 0, stride 32, extent 24, first vertex 10 and 3 vertices, the end is 32 * 12 + 24
        // = 408 bytes. The 64-bit arithmetic keeps large inputs from wrapping to a small value
        // that would pass.
        if (end > source.buffer->Core().Length()) return false;
        // Upload runs before the comparison because it supplies the GL name that the comparison
        // needs.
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

// Keeps a bit mask of the units that hold a texture, so a draw with two textures visits two units
// instead of kMaxStages. The mask is rebuilt when a texture changed or the GL state is unknown.
void Device::ApplyTextures()
{
    // Sampler n serves fixed-function stage n; only units holding a texture have work.
    if (m_state.dirty & kDirtyTextures || !m_applied.valid)
    {
        m_boundUnits = 0;
        for (UINT unit = 0; unit < kMaxStages; ++unit)
            if (m_state.textures[unit]) m_boundUnits |= 1u << unit;
    }
    for (uint32_t units = m_boundUnits; units; units &= units - 1)
        ApplyTexture(UINT(std::countr_zero(units)));
}

// Brings one unit's texture contents, binding and sampler object up to date. The unit must hold a
// texture, which the mask in ApplyTextures ensures.
void Device::ApplyTexture(UINT unit)
{
    TextureBase* texture = m_state.textures[unit].Get();
    // This comes before the early return below, so the texture gets its chance to upload even when
    // no texture or sampler state has changed.
    texture->Upload();
    if (!m_noStateFilter && m_applied.valid && !(m_state.dirty & (kDirtyTextures | kDirtySamplers))) return;
    GLuint name = texture->EnsureGL();
    glBindTextureUnit(unit, name);
    const DWORD* ss = m_state.samplerStates[unit];
    GLuint sampler = m_samplers[unit];
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(AddressMode(ss[D3DSAMP_ADDRESSU])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(AddressMode(ss[D3DSAMP_ADDRESSV])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(AddressMode(ss[D3DSAMP_ADDRESSW])));
    GLfloat border[4];
    ColourToFloats(ss[D3DSAMP_BORDERCOLOR], border);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    // D3DTEXF_ANISOTROPIC is greater than D3DTEXF_LINEAR, so anisotropic filtering counts as
    // linear here and gets its extra samples from the anisotropy setting further down.
    bool magLinear = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    bool minLinear = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    // A texture with a single level and no automatic mipmaps is sampled without them whatever the
    // sampler asks for. GL would treat a mipmapped minification filter on an incomplete chain as
    // an incomplete texture.
    DWORD mip = texture->Levels() > 1 || (texture->Usage() & D3DUSAGE_AUTOGENMIPMAP) ? ss[D3DSAMP_MIPFILTER]
                                                                                     : D3DTEXF_NONE;
    GLenum minFilter = mip == D3DTEXF_NONE ? (minLinear ? GL_LINEAR : GL_NEAREST)
                       : mip == D3DTEXF_POINT
                           ? (minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                           : (minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    // D3DSAMP_MAXMIPLEVEL is the index of the most detailed level allowed, which is GL's minimum
    // LOD. The larger of it and the texture's own limit wins: 1 and 3 give 3, so levels 0 to 2 are
    // not used.
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD,
                        float(std::max<DWORD>(ss[D3DSAMP_MAXMIPLEVEL], texture->m_lod)));
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, FloatBits(ss[D3DSAMP_MIPMAPLODBIAS]));
    if (m_caps.MaxAnisotropy > 1)
    {
        bool anisotropic =
            ss[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || ss[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
        // Sending 1.0 when neither filter is anisotropic matters, because the sampler object keeps
        // the amount from its previous use.
        float amount =
            anisotropic ? float(std::clamp<DWORD>(ss[D3DSAMP_MAXANISOTROPY], 1, m_caps.MaxAnisotropy)) : 1.0f;
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, amount);
    }
    glBindSampler(unit, sampler);
}

// The path shared by all four draw calls. Arguments and layout are checked before the GL scope
// opens; then targets, raster state, vertex input and textures are applied, the pipeline is
// prepared and the primitives are issued. A draw that fails on the way leaves the dirty bits set,
// so the next one applies that state again.
HRESULT Device::DrawCommon(const DrawRequest& draw)
{
    GLenum mode;
    UINT vertices;
    if (!PrimitiveShape(draw.type, draw.primitiveCount, mode, vertices) ||
        draw.primitiveCount > m_caps.MaxPrimitiveCount)
        return D3DERR_INVALIDCALL;
    // An empty draw succeeds before layout, target or streams are looked at, so it returns D3D_OK
    // even with none of them set.
    if (draw.primitiveCount == 0) return D3D_OK;
    const VertexLayout* layout = nullptr;
    // A vertex declaration takes precedence over an FVF code.
    if (m_state.declaration)
        layout = &m_state.declaration->Layout();
    else if (m_state.fvf)
    {
        if (m_fvfLayoutFvf != m_state.fvf)
        {
            LayoutFromFVF(m_state.fvf, m_fvfLayout);
            m_fvfLayoutFvf = m_state.fvf;
            // m_fvfLayout is refilled in place, so its address stays the same and its location
            // mask may too, even if offsets or strides moved. Clearing the key makes
            // ApplyVertexInput send the new formats.
            m_applied.layoutKey = nullptr;
        }
        layout = &m_fvfLayout;
    }
    if (!layout || !layout->Has(kLocationPosition))
    {
        pl_LogOnce("draw:nolayout", "D3D9: draw without a vertex format");
        return D3DERR_INVALIDCALL;
    }
    GLScope scope(*this);
    if (!scope.Ok()) return D3DERR_DRIVERINTERNALERROR;
    UINT width = 0, height = 0;
    if (!ApplyTargets(width, height)) return D3DERR_INVALIDCALL;
    // Raster and output-merger state reach GL only when they changed (every draw with the filter off).
    if (m_noStateFilter || !m_applied.valid ||
        (m_state.dirty & (kDirtyRenderStates | kDirtyViewport | kDirtyTargets)))
        ApplyRasterState();
    if (!ApplyVertexInput(*layout, draw))
    {
        pl_LogOnce("draw:nostream", "D3D9: draw with a missing vertex buffer or vertices outside it");
        return D3DERR_INVALIDCALL;
    }
    ApplyTextures();
    TextureBase* stage0 = m_state.textures[0].Get();
    // Triangles drawn in point fill mode also count as points. The >= works because the three
    // triangle types are numbered after the point and line types.
    bool points = draw.type == D3DPT_POINTLIST ||
                  (draw.type >= D3DPT_TRIANGLELIST && m_state.renderStates[D3DRS_FILLMODE] == D3DFILL_POINT);
    DrawInputs inputs{m_state, *layout, stage0 ? stage0->Target() : GLenum(0), width, height, points};
    // After an override program has been in use, the device's own pipeline can no longer rely on
    // what it last sent, so it is invalidated once before it prepares again.
    if (m_overrideEnded && m_pipeline) m_pipeline->Invalidate();
    m_overrideEnded = false;
    Pipeline* pipeline = m_programOverride ? m_programOverride : m_pipeline.get();
    if (!pipeline || !pipeline->Prepare(inputs)) return D3DERR_DRIVERINTERNALERROR;

    if (draw.indexed)
    {
        GLenum indexType;
        size_t indexBytes;
        GLuint elementBuffer;
        size_t offset = 0;
        if (draw.userIndices)
        {
            indexType = draw.userIndexFormat == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
            indexBytes = draw.userIndexFormat == D3DFMT_INDEX32 ? 4 : 2;
            offset = m_indexStream.Write(draw.userIndices, size_t(vertices) * indexBytes);
            elementBuffer = m_indexStream.Name();
        }
        else
        {
            IndexBuffer* ib = m_state.indices.Get();
            if (!ib) return D3DERR_INVALIDCALL;
            indexType = ib->Format() == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
            indexBytes = ib->Format() == D3DFMT_INDEX32 ? 4 : 2;
            // The indices read must lie inside the buffer: two triangles from start index 6 with
            // 16-bit indices need (6 + 6) * 2 = 24 bytes.
            if ((size_t(draw.startIndex) + vertices) * indexBytes > ib->Core().Length())
                return D3DERR_INVALIDCALL;
            elementBuffer = ib->Core().Upload(this);
            offset = size_t(draw.startIndex) * indexBytes;
        }
        // The element buffer binding belongs to the vertex array object, so it persists between
        // draws and is sent again only when the name differs or the filter is off.
        if (m_applied.elementBuffer != elementBuffer || m_noStateFilter)
        {
            glVertexArrayElementBuffer(m_vao, elementBuffer);
            m_applied.elementBuffer = elementBuffer;
        }
        glDrawElementsBaseVertex(mode, GLsizei(vertices), indexType, reinterpret_cast<const void*>(offset),
                                 GLint(draw.baseVertex));
    }
    else
        glDrawArrays(mode, GLint(draw.startVertex), GLsizei(vertices));

    // Reached only after the draw was issued: from here the recorded state matches GL, and the
    // next draw may skip whatever stays unchanged.
    m_applied.valid = true;
    m_state.dirty = 0;
    ++m_drawCalls;
    Surface* target = m_state.renderTargets[0].Get();
    // When the target is a level of a texture, its container is told that the GPU now holds newer
    // pixels.
    if (target->GetKind() == Surface::Kind::Level) target->Container()->MarkGpuWritten();
    return D3D_OK;
}

// Computes the vertex count here so that ApplyVertexInput can check the range it covers. The
// result of PrimitiveShape is ignored because DrawCommon repeats the call and refuses an unknown
// type; vertices starts at 0 for that case.
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    GLenum mode;
    UINT vertices = 0;
    PrimitiveShape(type, primitiveCount, mode, vertices);
    return DrawCommon(DrawRequest{.type = type,
                                  .primitiveCount = primitiveCount,
                                  .startVertex = startVertex,
                                  .firstVertex = startVertex,
                                  .vertexCount = vertices});
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                     UINT numVertices, UINT startIndex, UINT primitiveCount)
{
    // The sum is formed in 64 bits, as a negative base vertex is legal while the first vertex it
    // leads to must not be negative. Base -4 with minimum index 4 gives first vertex 0 and passes;
    // minimum index 3 gives -1 and is refused.
    if (int64_t(baseVertexIndex) + int64_t(minVertexIndex) < 0) return D3DERR_INVALIDCALL;
    return DrawCommon(DrawRequest{.type = type,
                                  .primitiveCount = primitiveCount,
                                  .indexed = true,
                                  .baseVertex = baseVertexIndex,
                                  .startIndex = startIndex,
                                  .firstVertex = UINT(baseVertexIndex + INT(minVertexIndex)),
                                  .vertexCount = numVertices});
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                UINT vertexStride)
{
    GLenum mode;
    UINT vertices;
    if (!vertexData || vertexStride == 0 || !PrimitiveShape(type, primitiveCount, mode, vertices))
        return D3DERR_INVALIDCALL;
    // No first vertex or count is passed on, because user vertices skip the stream range check
    // that uses them.
    HRESULT hr = DrawCommon(DrawRequest{.type = type,
                                        .primitiveCount = primitiveCount,
                                        .userVertices = vertexData,
                                        .userStride = vertexStride,
                                        .userVertexCount = vertices});
    ForgetUserStreams(false);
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
    HRESULT hr = DrawCommon(DrawRequest{.type = type,
                                        .primitiveCount = primitiveCount,
                                        .indexed = true,
                                        .userVertices = static_cast<const uint8_t*>(vertexData) +
                                                        size_t(minVertexIndex) * vertexStride,
                                        .userStride = vertexStride,
                                        .userVertexCount = numVertices,
                                        .userIndices = indexData,
                                        .userIndexFormat = indexFormat,
                                        .baseVertex = -INT(minVertexIndex)});
    // With a minimum index of 10 the upload starts at vertex 10 and the base vertex is -10, so
    // index 12 reads uploaded vertex 2, the caller's vertex 12. Once DrawCommon has been called,
    // the streams are forgotten whether or not it succeeded.
    ForgetUserStreams(true);
    return hr;
}

void Device::ForgetUserStreams(bool indices)
{
    // Direct3D leaves stream 0 (and the indices) unset after a draw from user memory.
    m_state.streams[0].buffer.Reset(nullptr);
    m_state.streams[0].offset = m_state.streams[0].stride = 0;
    if (indices) m_state.indices.Reset(nullptr);
    // Binding 0 still points at the streamed range, so its record is cleared to make the next
    // buffer draw bind stream 0 afresh.
    m_applied.boundBuffers[0] = 0;
}
} // namespace vn_d3d9
