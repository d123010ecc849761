// DeviceTargets.cpp - the device's framebuffers, Clear, read-back and the surface copies
// (GetRenderTargetData, StretchRect, ColorFill, UpdateSurface, UpdateTexture), and the device's own GL
// objects.
#include <algorithm>
#include <cstring>

#include "d3d9/Buffer.h"
#include "d3d9/D3D9Layer.h"
#include "d3d9/Device.h"
#include "d3d9/SwapChain.h"
#include "d3d9/Texture.h"
#include "win32/Debug.h"

namespace vn_d3d9
{
namespace
{
// Identifies what a surface attaches as, for use in the framebuffer cache key. Textures and
// renderbuffers have separate GL name spaces, so the level is stored plus one: level 0 of texture
// 5 gives {5, 1, face}, and renderbuffer 5 gives {5, 0, 0}. A missing surface is all zeros.
std::tuple<GLuint, GLuint, GLuint> AttachmentKey(Surface* s)
{
    if (!s) return {0, 0, 0};
    if (s->GetKind() == Surface::Kind::Level) return {s->Container()->GLName(), s->Level() + 1, s->Face()};
    return {s->Renderbuffer(), 0, 0};
}

// A format with stencil bits must attach to the combined point, or its stencil part would not take
// part in tests and clears.
GLenum DepthAttachment(const Surface& depth)
{
    return depth.Info().stencilBits ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

// Rectangles that do not overlap give an empty result, not an inverted one. Columns 0 to 100
// against 150 to 200 yield left 150 and right 100, and right is then raised to 150 for a width of
// zero.
RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

RECT WholeRect(const Surface& s)
{
    return RECT{0, 0, LONG(s.Desc().Width), LONG(s.Desc().Height)};
}

// Accepts rectangles that are not empty or inverted and lie wholly inside the surface, so the copy
// loops and GL calls that follow can use the coordinates without clipping.
bool ValidRect(const RECT& r, const Surface& s)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           r.right <= LONG(s.Desc().Width) && r.bottom <= LONG(s.Desc().Height);
}
} // namespace

// Sets the GL conventions the rest of the device relies on and creates its objects. It needs a
// current GL context.
void Device::InitGLObjects()
{
    m_glReady = true;
    // Gives GL Direct3D's conventions: the origin at the upper left and clip-space depth from 0 to
    // 1. Rectangles can therefore be passed to GL without flipping them vertically.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // 4 is the resting unpack alignment, which WriteSurface puts back after using 1. The pack
    // alignment stays at 1 because ReadPixels expects rows with no padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glCreateVertexArrays(1, &m_vao);
    // The vertex array stays bound between draws; ApplyVertexInput changes the bound one without
    // naming it.
    glBindVertexArray(m_vao);
    glCreateSamplers(GLsizei(kMaxSamplers), m_samplers);
    m_vertexStream.CreateGL();
    m_indexStream.CreateGL();
    m_pipeline = CreateFixedFunctionPipeline(m_noStateFilter);
}

// Does nothing if InitGLObjects has not run or the objects are already gone, so it may be called
// twice. The pipeline releases its GL objects through Destroy before it is deleted.
void Device::DestroyGLObjects()
{
    if (!m_glReady) return;
    if (m_pipeline) m_pipeline->Destroy();
    m_pipeline.reset();
    glDeleteVertexArrays(1, &m_vao);
    glDeleteSamplers(GLsizei(kMaxSamplers), m_samplers);
    m_vertexStream.DestroyGL();
    m_indexStream.DestroyGL();
    std::lock_guard<std::mutex> lock(m_framebufferLock);
    for (auto& entry : m_framebuffers)
        glDeleteFramebuffers(1, &entry.second);
    m_framebuffers.clear();
    m_glReady = false;
}

// Forgets what GL was last given and marks all device state dirty, so the next draw sends
// everything again. Code that changes bindings, masks or the scissor behind the draw path's back
// calls this when it is done.
void Device::InvalidateGLState()
{
    m_applied = Applied{};
    m_state.dirty = kDirtyAll;
    if (m_pipeline) m_pipeline->Invalidate();
    // Other code may have bound a different vertex array, and the attribute calls in
    // ApplyVertexInput act on the bound one.
    if (m_glReady) glBindVertexArray(m_vao);
}

// Finds or creates the framebuffer for a pair of surfaces, binds it to the given target and
// returns its name. Either surface may be null. Framebuffers are kept in m_framebuffers until
// DestroyGLObjects, so repeated use of the same pair costs a lookup.
GLuint Device::BindFramebuffer(GLenum target, Surface* colour, Surface* depth)
{
    // The GL names are part of the cache key, so the surfaces must have their GL objects before
    // the key is built.
    if (colour) colour->EnsureGL();
    if (depth) depth->EnsureGL();
    auto [cName, cLevel, cFace] = AttachmentKey(colour);
    auto [dName, dLevel, dFace] = AttachmentKey(depth);
    (void)dLevel;
    (void)dFace;
    auto key =
        std::make_tuple(cName, cLevel, cFace, dName, GLuint(depth ? DepthAttachment(*depth) : 0), GLuint(0));
    GLuint framebuffer = 0;
    {
        // The lock covers the map alone; it is released while GL creates the framebuffer and taken
        // again to store it.
        std::lock_guard<std::mutex> lock(m_framebufferLock);
        auto it = m_framebuffers.find(key);
        if (it != m_framebuffers.end()) framebuffer = it->second;
    }
    if (!framebuffer)
    {
        glCreateFramebuffers(1, &framebuffer);
        if (colour)
            colour->Attach(framebuffer, GL_COLOR_ATTACHMENT0);
        else
            glNamedFramebufferDrawBuffer(framebuffer, GL_NONE);
        if (depth) depth->Attach(framebuffer, DepthAttachment(*depth));
        GLenum status = glCheckNamedFramebufferStatus(framebuffer, GL_DRAW_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
            pl_LogOnce("framebuffer", "D3D9: incomplete framebuffer (0x%x)", unsigned(status));
        std::lock_guard<std::mutex> lock(m_framebufferLock);
        m_framebuffers[key] = framebuffer;
    }
    glBindFramebuffer(target, framebuffer);
    // A read binding leaves the draw framebuffer as it was, so the record changes only for the
    // other targets.
    if (target != GL_READ_FRAMEBUFFER) m_applied.framebuffer = framebuffer;
    return framebuffer;
}

// Reads rows of a GL surface top first. Multisampled surfaces are resolved first.
static bool ReadPixels(Device& device, Surface& surface, const RECT& rect, GLenum format, GLenum type,
                       UINT bytes, uint8_t* dest, UINT destPitch)
{
    GLuint resolved = 0, resolvedFbo = 0;
    GLuint source = device.BindFramebuffer(GL_READ_FRAMEBUFFER, &surface, nullptr);
    if (surface.Samples())
    {
        glCreateRenderbuffers(1, &resolved);
        glNamedRenderbufferStorage(resolved, surface.Info().internal, GLsizei(surface.Desc().Width),
                                   GLsizei(surface.Desc().Height));
        glCreateFramebuffers(1, &resolvedFbo);
        glNamedFramebufferRenderbuffer(resolvedFbo, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved);
        GLint w = GLint(surface.Desc().Width), h = GLint(surface.Desc().Height);
        glBlitNamedFramebuffer(source, resolvedFbo, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolvedFbo);
    }
    UINT width = UINT(rect.right - rect.left), height = UINT(rect.bottom - rect.top);
    // GL delivers the rows tightly packed, and they are then spread out to the destination's
    // pitch. With 3 pixels of 4 bytes and a pitch of 16, 12 bytes go to offsets 0, 16, 32 and so
    // on, and the padding is left untouched.
    std::vector<uint8_t> rows(size_t(width) * bytes * height);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(rect.left, rect.top, GLsizei(width), GLsizei(height), format, type, rows.data());
    for (UINT y = 0; y < height; ++y)
        memcpy(dest + size_t(y) * destPitch, rows.data() + size_t(y) * width * bytes, size_t(width) * bytes);
    if (resolvedFbo)
    {
        glDeleteFramebuffers(1, &resolvedFbo);
        glDeleteRenderbuffers(1, &resolved);
    }
    return true;
}

// Copies a rectangle of a GL colour surface to memory in the surface's own format. The caller must
// have the GL scope open and pass a rectangle inside the surface, since neither is checked here.
bool Device::ReadSurface(Surface& surface, const RECT& rect, uint8_t* dest, UINT destPitch)
{
    const FormatInfo& info = surface.Info();
    // Pixels are moved without conversion, so formats that are block compressed, need converting,
    // hold depth or have no GL transfer format are refused.
    if (!surface.InGL() || !info.glFormat || info.block || info.convert != Convert::None || info.depthBits)
        return false;
    return ReadPixels(*this, surface, rect, info.glFormat, info.glType, info.bytes, dest, destPitch);
}

// Copies pixels from memory into a GL colour surface, with the same format limits and caller
// duties as ReadSurface. Texture levels are updated directly, while renderbuffers and multisampled
// levels go through a blit.
bool Device::WriteSurface(Surface& surface, const RECT& rect, const uint8_t* source, UINT sourcePitch)
{
    const FormatInfo& info = surface.Info();
    if (!surface.InGL() || !info.glFormat || info.block || info.convert != Convert::None || info.depthBits)
        return false;
    UINT width = UINT(rect.right - rect.left), height = UINT(rect.bottom - rect.top);
    std::vector<uint8_t> rows(size_t(width) * info.bytes * height);
    for (UINT y = 0; y < height; ++y)
        memcpy(rows.data() + size_t(y) * width * info.bytes, source + size_t(y) * sourcePitch,
               size_t(width) * info.bytes);
    // The rows were packed without padding, so the alignment must be 1. Three 2-byte pixels make
    // rows of 6 bytes, and an alignment of 4 would have GL step 8 bytes and shear the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (surface.GetKind() == Surface::Kind::Level && surface.Samples() == 0)
    {
        TextureBase* texture = surface.Container();
        GLuint name = texture->EnsureGL();
        // GL's direct texture calls treat a cube map as six layers, so the face goes in as the z
        // offset with a depth of 1.
        if (texture->Type() == D3DRTYPE_CUBETEXTURE)
            glTextureSubImage3D(name, GLint(surface.Level()), rect.left, rect.top, GLint(surface.Face()),
                                GLsizei(width), GLsizei(height), 1, info.glFormat, info.glType, rows.data());
        else
            glTextureSubImage2D(name, GLint(surface.Level()), rect.left, rect.top, GLsizei(width),
                                GLsizei(height), info.glFormat, info.glType, rows.data());
        texture->MarkGpuWritten();
    }
    else
    {
        // Renderbuffers take pixels only by drawing: go through a temporary texture and a blit.
        GLuint texture = 0, framebuffer = 0;
        glCreateTextures(GL_TEXTURE_2D, 1, &texture);
        glTextureStorage2D(texture, 1, info.internal, GLsizei(width), GLsizei(height));
        glTextureSubImage2D(texture, 0, 0, 0, GLsizei(width), GLsizei(height), info.glFormat, info.glType,
                            rows.data());
        glCreateFramebuffers(1, &framebuffer);
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, texture, 0);
        GLuint target = BindFramebuffer(GL_DRAW_FRAMEBUFFER, &surface, nullptr);
        // The scissor test clips blits as well as draws, so it must be off for the whole rectangle
        // to arrive.
        glDisable(GL_SCISSOR_TEST);
        glBlitNamedFramebuffer(framebuffer, target, 0, 0, GLint(width), GLint(height), rect.left, rect.top,
                               rect.right, rect.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
        // The draw framebuffer and the scissor switch were changed outside the draw path. The
        // texture branch above names its object directly and disturbs no binding, so it needs no
        // reset.
        InvalidateGLState();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return true;
}

// Clears the chosen parts of the current target and depth surface inside the viewport. Write masks
// and scissor are set directly in GL and reported as unknown at the end, so the next draw restores
// them from the device state.
HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    if ((count && !rects) || !(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    Surface* target = m_state.renderTargets[0].Get();
    Surface* depth = m_state.depthStencil.Get();
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth) return D3DERR_INVALIDCALL;
    // The check above guarantees a depth surface here. Asking to clear stencil on a format without
    // any is an error, not a silent skip.
    if ((flags & D3DCLEAR_STENCIL) && !depth->Info().stencilBits) return D3DERR_INVALIDCALL;
    GLScope scope(*this);
    if (!scope.Ok()) return D3DERR_DRIVERINTERNALERROR;
    // Only the surfaces being cleared are attached, so a depth clear does not involve the colour
    // target at all.
    BindFramebuffer(GL_DRAW_FRAMEBUFFER, (flags & D3DCLEAR_TARGET) ? target : nullptr,
                    (flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) ? depth : nullptr);
    // Direct3D clears the viewport, cut by the given rectangles and by an enabled scissor.
    const D3DVIEWPORT9& vp = m_state.viewport;
    RECT area{LONG(vp.X), LONG(vp.Y), LONG(vp.X + vp.Width), LONG(vp.Y + vp.Height)};
    if (m_state.renderStates[D3DRS_SCISSORTESTENABLE]) area = Intersect(area, m_state.scissor);
    std::vector<RECT> areas;
    // No rectangles means the whole area; otherwise each rectangle gives one entry, possibly
    // empty. A 640 by 480 viewport and the rectangle (600, 400)-(800, 600) leave (600, 400)-(640,
    // 480).
    if (count == 0) areas.push_back(area);
    for (DWORD i = 0; i < count; ++i)
        areas.push_back(Intersect(area, RECT{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2}));

    // A clear of the whole target goes without the scissor: GL clears it faster.
    Surface* extent = (flags & D3DCLEAR_TARGET) ? target : depth;
    // One area must match the target's size exactly, and if colour is cleared together with depth
    // or stencil, the two surfaces must be equally large. Otherwise a clear without the scissor
    // could reach parts of the larger one outside the area.
    bool whole =
        areas.size() == 1 && areas[0].left == 0 && areas[0].top == 0 &&
        areas[0].right == LONG(extent->Desc().Width) && areas[0].bottom == LONG(extent->Desc().Height) &&
        (!(flags & D3DCLEAR_TARGET) || !depth || !(flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) ||
         (depth->Desc().Width == target->Desc().Width && depth->Desc().Height == target->Desc().Height));
    if (whole)
        glDisable(GL_SCISSOR_TEST);
    else
        glEnable(GL_SCISSOR_TEST);
    // GL clears obey the write masks, so masks left by the last draw would hold back part of the
    // clear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    GLfloat rgba[4];
    ColourToFloats(color, rgba);
    const GLfloat depthValue = std::clamp(z, 0.0f, 1.0f);
    // Only the low eight bits are kept, so 0x1FF clears to 0xFF.
    const GLint stencilValue = GLint(stencil & 0xFF);
    for (const RECT& r : areas)
    {
        // Rectangles given upside down or outside the area end up empty and are passed over.
        if (r.right <= r.left || r.bottom <= r.top) continue;
        glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (flags & D3DCLEAR_TARGET) glClearBufferfv(GL_COLOR, 0, rgba);
        // Depth and stencil share one buffer and are cleared in a single call when both are asked
        // for.
        if ((flags & D3DCLEAR_ZBUFFER) && (flags & D3DCLEAR_STENCIL))
            glClearBufferfi(GL_DEPTH_STENCIL, 0, depthValue, stencilValue);
        else if (flags & D3DCLEAR_ZBUFFER)
            glClearBufferfv(GL_DEPTH, 0, &depthValue);
        else if (flags & D3DCLEAR_STENCIL)
            glClearBufferiv(GL_STENCIL, 0, &stencilValue);
    }
    if ((flags & D3DCLEAR_TARGET) && target->GetKind() == Surface::Kind::Level)
        target->Container()->MarkGpuWritten();
    InvalidateGLState();
    return D3D_OK;
}

// Reads a colour render target back into a CPU surface of the same format and size; there is no
// scaling or conversion, and any mismatch is refused.
HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest)
{
    Surface* source = renderTarget ? ToSurface(renderTarget) : nullptr;
    Surface* target = dest ? ToSurface(dest) : nullptr;
    if (!source || !target || !source->InGL() || source->Info().depthBits || !target->Cpu() ||
        target->Desc().Format != source->Desc().Format || target->Desc().Width != source->Desc().Width ||
        target->Desc().Height != source->Desc().Height)
        return D3DERR_INVALIDCALL;
    GLScope scope(*this);
    if (!scope.Ok()) return D3DERR_DRIVERINTERNALERROR;
    Subresource* cpu = target->Cpu();
    if (!ReadSurface(*source, WholeRect(*source), cpu->bytes.data(), cpu->pitch)) return D3DERR_INVALIDCALL;
    // The new bytes were written straight into the subresource, so it has to be told that all of
    // it changed.
    cpu->MarkAllDirty();
    return D3D_OK;
}

HRESULT Device::GetFrontBufferData(UINT swapChain, IDirect3DSurface9* dest)
{
    if (swapChain >= m_swapChains.size()) return D3DERR_INVALIDCALL;
    return m_swapChains[swapChain]->GetFrontBufferData(dest);
}

// Copies a rectangle between two different surfaces, scaling it if the sizes differ. A destination
// outside GL is filled by a CPU loop; otherwise GL blits, with a source held in memory first
// uploaded to a temporary texture. Both must be colour surfaces or both depth surfaces.
HRESULT Device::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                            const RECT* destRect, D3DTEXTUREFILTERTYPE filter)
{
    Surface* from = source ? ToSurface(source) : nullptr;
    Surface* to = dest ? ToSurface(dest) : nullptr;
    if (!from || !to || from == to) return D3DERR_INVALIDCALL;
    RECT sr = sourceRect ? *sourceRect : WholeRect(*from);
    RECT dr = destRect ? *destRect : WholeRect(*to);
    if (!ValidRect(sr, *from) || !ValidRect(dr, *to)) return D3DERR_INVALIDCALL;
    bool depth = from->Info().depthBits != 0;
    if (depth != (to->Info().depthBits != 0)) return D3DERR_INVALIDCALL;
    if (!to->InGL())
    {
        // CPU to CPU, same format: a nearest-neighbour copy.
        Subresource* s = from->Cpu();
        Subresource* d = to->Cpu();
        // The loop moves whole pixels, so it needs CPU bytes on both sides, equal formats and no
        // block compression.
        if (!s || !d || from->Desc().Format != to->Desc().Format || from->Info().block)
            return D3DERR_INVALIDCALL;
        UINT bytes = from->Info().bytes;
        LONG dw = dr.right - dr.left, dh = dr.bottom - dr.top, sw = sr.right - sr.left,
             sh = sr.bottom - sr.top;
        for (LONG y = 0; y < dh; ++y)
        {
            // Multiplying before dividing keeps the scale exact in integers: 2 source rows
            // stretched over 4 give rows 0, 0, 1, 1, and 4 shrunk to 2 give rows 0 and 2. The
            // columns work the same way.
            LONG sy = sr.top + y * sh / dh;
            for (LONG x = 0; x < dw; ++x)
            {
                LONG sx = sr.left + x * sw / dw;
                memcpy(d->bytes.data() + size_t(dr.top + y) * d->pitch + size_t(dr.left + x) * bytes,
                       s->bytes.data() + size_t(sy) * s->pitch + size_t(sx) * bytes, bytes);
            }
        }
        d->MarkDirty(UINT(dr.top), UINT(dr.bottom));
        return D3D_OK;
    }
    GLScope scope(*this);
    if (!scope.Ok()) return D3DERR_DRIVERINTERNALERROR;
    GLuint temporary = 0, temporaryFbo = 0, sourceFbo = 0;
    if (!from->InGL())
    {
        // A CPU surface: put its pixels in a temporary texture first.
        Subresource* s = from->Cpu();
        const FormatInfo& info = from->Info();
        if (!s || !info.glFormat || info.block || info.convert != Convert::None) return D3DERR_INVALIDCALL;
        glCreateTextures(GL_TEXTURE_2D, 1, &temporary);
        glTextureParameteriv(temporary, GL_TEXTURE_SWIZZLE_RGBA, info.swizzle);
        // The temporary texture has the size of the entire source, so the source rectangle applies
        // to it unchanged.
        glTextureStorage2D(temporary, 1, info.internal, GLsizei(s->width), GLsizei(s->height));
        glTextureSubImage2D(temporary, 0, 0, 0, GLsizei(s->width), GLsizei(s->height), info.glFormat,
                            info.glType, s->bytes.data());
        glCreateFramebuffers(1, &temporaryFbo);
        glNamedFramebufferTexture(temporaryFbo, GL_COLOR_ATTACHMENT0, temporary, 0);
        sourceFbo = temporaryFbo;
    }
    else
        sourceFbo = depth ? BindFramebuffer(GL_READ_FRAMEBUFFER, nullptr, from)
                          : BindFramebuffer(GL_READ_FRAMEBUFFER, from, nullptr);
    GLuint destFbo = depth ? BindFramebuffer(GL_DRAW_FRAMEBUFFER, nullptr, to)
                           : BindFramebuffer(GL_DRAW_FRAMEBUFFER, to, nullptr);
    // An enabled scissor test would clip the blit.
    glDisable(GL_SCISSOR_TEST);
    // Stencil is copied along with depth only when both surfaces have it.
    GLbitfield mask = depth
                          ? (GL_DEPTH_BUFFER_BIT |
                             (from->Info().stencilBits && to->Info().stencilBits ? GL_STENCIL_BUFFER_BIT : 0))
                          : GL_COLOR_BUFFER_BIT;
    // GL accepts nothing but nearest filtering when depth or stencil is blitted. Any filter other
    // than D3DTEXF_LINEAR also becomes nearest.
    GLenum glFilter = !depth && filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
    glBlitNamedFramebuffer(sourceFbo, destFbo, sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top,
                           dr.right, dr.bottom, mask, glFilter);
    if (temporaryFbo)
    {
        glDeleteFramebuffers(1, &temporaryFbo);
        glDeleteTextures(1, &temporary);
    }
    if (to->GetKind() == Surface::Kind::Level) to->Container()->MarkGpuWritten();
    InvalidateGLState();
    return D3D_OK;
}

// Fills a rectangle of a colour surface. Surfaces with CPU bytes are filled in memory, the others
// by a GL clear confined with the scissor.
HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color)
{
    Surface* s = surface ? ToSurface(surface) : nullptr;
    if (!s || s->Info().depthBits) return D3DERR_INVALIDCALL;
    RECT r = rect ? *rect : WholeRect(*s);
    if (!ValidRect(r, *s)) return D3DERR_INVALIDCALL;
    if (Subresource* cpu = s->Cpu())
    {
        uint8_t pixel[16];
        // The colour is encoded once in the surface's format and then copied to each pixel; a
        // format the encoder does not handle is refused before anything is written.
        if (!pl_D3DEncodePixel(s->Desc().Format, color, pixel)) return D3DERR_INVALIDCALL;
        UINT bytes = s->Info().bytes;
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                memcpy(cpu->bytes.data() + size_t(y) * cpu->pitch + size_t(x) * bytes, pixel, bytes);
        cpu->MarkDirty(UINT(r.top), UINT(r.bottom));
        return D3D_OK;
    }
    GLScope scope(*this);
    if (!scope.Ok()) return D3DERR_DRIVERINTERNALERROR;
    BindFramebuffer(GL_DRAW_FRAMEBUFFER, s, nullptr);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // The clear obeys the colour mask, so all channels are opened first.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLfloat rgba[4];
    ColourToFloats(color, rgba);
    glClearBufferfv(GL_COLOR, 0, rgba);
    if (s->GetKind() == Surface::Kind::Level) s->Container()->MarkGpuWritten();
    InvalidateGLState();
    return D3D_OK;
}

// Copies from a CPU surface to another surface of the same format without scaling. The destination
// rectangle is built from the point and the source's size, and must fit as it stands; nothing is
// clipped.
HRESULT Device::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                              const POINT* destPoint)
{
    Surface* from = source ? ToSurface(source) : nullptr;
    Surface* to = dest ? ToSurface(dest) : nullptr;
    if (!from || !to || !from->Cpu() || from->Desc().Format != to->Desc().Format) return D3DERR_INVALIDCALL;
    RECT sr = sourceRect ? *sourceRect : WholeRect(*from);
    POINT dp = destPoint ? *destPoint : POINT{0, 0};
    RECT dr{dp.x, dp.y, dp.x + (sr.right - sr.left), dp.y + (sr.bottom - sr.top)};
    if (!ValidRect(sr, *from) || !ValidRect(dr, *to)) return D3DERR_INVALIDCALL;
    const FormatInfo& info = from->Info();
    Subresource* s = from->Cpu();
    // Blocks cover 4 by 4 pixels and are copied whole, so each corner must be a multiple of 4.
    // Combining the coordinates with OR tests them at once: 4, 8 and 2 leave bit 2 set and are
    // refused.
    if (info.block && ((sr.left | sr.top | dr.left | dr.top) & 3)) return D3DERR_INVALIDCALL;
    UINT rows = info.block ? RowCount(info, UINT(sr.bottom - sr.top)) : UINT(sr.bottom - sr.top);
    size_t rowBytes = info.block ? size_t(RowPitch(info, UINT(sr.right - sr.left)))
                                 : size_t(sr.right - sr.left) * info.bytes;
    auto offset = [&](const Subresource& sub, LONG x, LONG y)
    {
        // For block formats the pitch spans a row of blocks and info.bytes is the size of one
        // block. With a pitch of 64 and 8-byte blocks, pixel (8, 4) lies at 1 * 64 + 2 * 8 = 80.
        return info.block ? size_t(y / 4) * sub.pitch + size_t(x / 4) * info.bytes
                          : size_t(y) * sub.pitch + size_t(x) * info.bytes;
    };
    if (Subresource* d = to->Cpu())
    {
        for (UINT y = 0; y < rows; ++y)
            memcpy(d->bytes.data() + offset(*d, dr.left, dr.top) + size_t(y) * d->pitch,
                   s->bytes.data() + offset(*s, sr.left, sr.top) + size_t(y) * s->pitch,
                   std::min(rowBytes, size_t(d->pitch)));
        // The dirty range is given in pixel rows, even for block formats where the loop counted
        // rows of blocks.
        d->MarkDirty(UINT(dr.top), UINT(dr.bottom));
        return D3D_OK;
    }
    GLScope scope(*this);
    if (!scope.Ok()) return D3DERR_DRIVERINTERNALERROR;
    // WriteSurface refuses block-compressed and converted formats, so those can be updated only
    // where the destination has CPU bytes.
    return WriteSurface(*to, dr, s->bytes.data() + offset(*s, sr.left, sr.top), s->pitch)
               ? D3D_OK
               : D3DERR_INVALIDCALL;
}

// Copies each face and level of a system-memory texture to a default-pool texture of the same type
// and format. The source may have larger levels than the destination; these are skipped.
HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest)
{
    TextureBase* from = source ? ToTexture(source) : nullptr;
    TextureBase* to = dest ? ToTexture(dest) : nullptr;
    if (!from || !to || from->Type() != to->Type() || from->Format() != to->Format() ||
        from->Pool() != D3DPOOL_SYSTEMMEM || to->Pool() != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    // Levels pair from the top of the destination's chain, whose largest level must exist in the source.
    UINT skip = 0;
    // A 256-wide source with 9 levels and a 64-wide destination with 7 give skip = 2, which leaves
    // 9 - 2 = 7 levels, just enough. The search compares widths alone, so the height is checked
    // afterwards.
    while (skip < from->Levels() && from->Width(skip) > to->Width(0))
        ++skip;
    if (skip >= from->Levels() || from->Width(skip) != to->Width(0) || from->Height(skip) != to->Height(0) ||
        from->Levels() - skip < to->Levels())
        return D3DERR_INVALIDCALL;
    for (UINT face = 0; face < from->Faces(); ++face)
        for (UINT level = 0; level < to->Levels(); ++level)
        {
            Subresource* s = from->Sub(face, level + skip);
            Subresource* d = to->Sub(face, level);
            if (s && d)
            {
                d->bytes = s->bytes;
                // Matching CPU levels are copied as complete byte arrays and marked as changed
                // throughout.
                d->MarkAllDirty();
            }
            else if (s && to->IsRenderTarget() && to->Type() != D3DRTYPE_VOLUMETEXTURE)
            {
                GLScope scope(*this);
                // A render-target level without CPU bytes is wrapped in a temporary surface so
                // that WriteSurface can write to it. If that fails, the levels handled before it
                // have already been updated.
                Surface part(static_cast<RefCounted*>(dynamic_cast<RefCounted*>(to)), to, face, level);
                RECT whole{0, 0, LONG(s->width), LONG(s->height)};
                if (!scope.Ok() || !WriteSurface(part, whole, s->bytes.data(), s->pitch))
                    return D3DERR_INVALIDCALL;
            }
        }
    return D3D_OK;
}
} // namespace vn_d3d9
