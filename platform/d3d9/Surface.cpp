// Surface.cpp - surfaces: texture levels, offscreen plain surfaces, render targets, depth-stencil
// buffers and back buffers.
#include <algorithm>
#include <cstring>

#include "d3d9/Device.h"
#include "d3d9/Texture.h"
#include "win32/Debug.h"

namespace vn_d3d9
{
// Stands for several kinds of surface through one class, where m_kind decides where the pixels
// live. A plain surface owns a block of CPU memory, a texture level forwards to its texture, and
// render targets and depth-stencil buffers are GL renderbuffers made on first use by EnsureGL.
// LockRect and UnlockRect work as a pair: for a render target the first reads pixels into a CPU
// copy and the second writes them back unless the lock was read-only. The locked flag, rectangle
// and write flag carry that state from one call to the other.
Surface::Surface(Device* device, bool publicRef, Kind kind, const D3DSURFACE_DESC& desc, bool lockable)
    : Object(device, publicRef), m_ownerDevice(device), m_kind(kind), m_desc(desc),
      m_info(FindFormat(desc.Format)), m_lockable(lockable)
{
    if (kind == Kind::Plain)
    {
        m_own = std::make_unique<Subresource>();
        m_own->Allocate(*m_info, desc.Width, desc.Height, 1);
    }
}

Surface::Surface(RefCounted* container, TextureBase* texture, UINT face, UINT level)
    : Object(container), m_ownerDevice(container->OwnerDevice()), m_kind(Kind::Level),
      m_info(&texture->Info()), m_lockable(texture->Lockable()), m_texture(texture), m_face(face),
      m_level(level)
{
    // The size is that of the level, not of the whole texture. Multisampling is fixed at none, so
    // Samples returns 0 for every level.
    m_desc = D3DSURFACE_DESC{texture->Format(),     D3DRTYPE_SURFACE,      texture->Usage(),
                             texture->Pool(),       D3DMULTISAMPLE_NONE,   0,
                             texture->Width(level), texture->Height(level)};
}

Surface::~Surface()
{
    if (m_renderbuffer)
    {
        // The device forgets the framebuffers that use this name before the name is given up,
        // because GL may hand a deleted name to a new renderbuffer.
        m_ownerDevice->ForgetFramebuffers(m_renderbuffer);
        m_ownerDevice->DeferDelete(GL_RENDERBUFFER, m_renderbuffer);
    }
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = m_desc;
    return D3D_OK;
}

// Null for render targets and depth-stencil buffers, even while m_own holds the copy made for a
// lock, so callers have to check the result.
Subresource* Surface::Cpu()
{
    if (m_kind == Kind::Plain) return m_own.get();
    if (m_kind == Kind::Level) return m_texture->Sub(m_face, m_level);
    return nullptr;
}

bool Surface::InGL() const
{
    return m_kind == Kind::RenderTarget || m_kind == Kind::DepthStencil ||
           (m_kind == Kind::Level && m_texture->IsRenderTarget());
}

UINT Surface::Samples() const
{
    // Types 0 (none) and 1 (non-maskable) both give 0, and from 2 up the type is the sample count
    // itself: D3DMULTISAMPLE_4_SAMPLES gives 4. Callers can therefore test the result as a yes or
    // no.
    return m_desc.MultiSampleType >= 2 ? UINT(m_desc.MultiSampleType) : 0;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (!locked) return D3DERR_INVALIDCALL;
    if (m_kind == Kind::Level && !m_texture->IsRenderTarget())
    {
        if (m_texture->Type() == D3DRTYPE_CUBETEXTURE)
            return m_texture->LockLevel(m_face, m_level, locked, rect, flags);
        return m_texture->LockLevel(0, m_level, locked, rect, flags);
    }
    if (m_kind == Kind::Plain)
    {
        // The flag is tested first, so a second lock fails before it can overwrite the rectangle
        // of the first.
        if (m_locked || !LockPointer(*m_info, *m_own, rect, locked, &m_lockRect)) return D3DERR_INVALIDCALL;
        m_locked = true;
        return D3D_OK;
    }
    // Levels of render-target textures and depth-stencil buffers end up here as well and are
    // refused.
    if (m_kind != Kind::RenderTarget || !m_lockable || m_locked)
    {
        pl_LogOnce("Surface::LockRect", "D3D9: LockRect on a surface that cannot be locked");
        return D3DERR_INVALIDCALL;
    }
    // A lockable render target (the back buffer included): read the pixels back into a copy.
    if (!m_own) m_own = std::make_unique<Subresource>();
    // The copy is allocated on the first lock and reused by later ones, as long as its size still
    // matches.
    if (m_own->width != m_desc.Width || m_own->height != m_desc.Height)
        m_own->Allocate(*m_info, m_desc.Width, m_desc.Height, 1);
    // A local rectangle keeps the lock state unchanged if the readback below fails.
    RECT r;
    if (!LockPointer(*m_info, *m_own, rect, locked, &r)) return D3DERR_INVALIDCALL;
    {
        Device::GLScope scope(*m_ownerDevice);
        if (!scope.Ok() ||
            !m_ownerDevice->ReadSurface(*this, r, static_cast<uint8_t*>(locked->pBits), m_own->pitch))
            return D3DERR_INVALIDCALL;
    }
    m_lockRect = r;
    m_locked = true;
    m_lockWrites = !(flags & D3DLOCK_READONLY);
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (m_kind == Kind::Level && !m_texture->IsRenderTarget())
        return m_texture->UnlockLevel(m_texture->Type() == D3DRTYPE_CUBETEXTURE ? m_face : 0, m_level);
    if (!m_locked) return D3DERR_INVALIDCALL;
    // Cleared before the write-back, so the surface is unlocked even when that fails and the call
    // returns an error.
    m_locked = false;
    if (m_kind == Kind::RenderTarget && m_lockWrites)
    {
        Device::GLScope scope(*m_ownerDevice);
        // Finds the first byte of the locked rectangle in the full-size copy: with left 10, top 5,
        // a pitch of 2560 and 4 bytes per pixel, the offset is 5 * 2560 + 10 * 4 = 12840.
        const uint8_t* bits = m_own->bytes.data() + size_t(m_lockRect.top) * m_own->pitch +
                              size_t(m_lockRect.left) * m_info->bytes;
        if (!scope.Ok() || !m_ownerDevice->WriteSurface(*this, m_lockRect, bits, m_own->pitch))
            return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// Can be called repeatedly: storage is made once and later calls return at once. Plain surfaces
// have no GL side and give false.
bool Surface::EnsureGL()
{
    if (m_kind == Kind::Level) return m_texture->EnsureGL() != 0;
    if (m_kind == Kind::Plain) return false;
    if (m_renderbuffer) return true;
    glCreateRenderbuffers(1, &m_renderbuffer);
    if (Samples())
        glNamedRenderbufferStorageMultisample(m_renderbuffer, GLsizei(Samples()), m_info->internal,
                                              GLsizei(m_desc.Width), GLsizei(m_desc.Height));
    else
        glNamedRenderbufferStorage(m_renderbuffer, m_info->internal, GLsizei(m_desc.Width),
                                   GLsizei(m_desc.Height));
    return true;
}

void Surface::Attach(GLuint framebuffer, GLenum attachment)
{
    if (m_kind == Kind::Level)
    {
        GLuint name = m_texture->EnsureGL();
        // A cube map needs the layer form to pick one face. The plain call would attach all six
        // faces as a layered target.
        if (m_texture->Type() == D3DRTYPE_CUBETEXTURE)
            glNamedFramebufferTextureLayer(framebuffer, attachment, name, GLint(m_level), GLint(m_face));
        else
            glNamedFramebufferTexture(framebuffer, attachment, name, GLint(m_level));
        return;
    }
    EnsureGL();
    glNamedFramebufferRenderbuffer(framebuffer, attachment, GL_RENDERBUFFER, m_renderbuffer);
}

void Surface::SwapStorage(Surface& other)
{
    // Only the GL name changes hands. Description, CPU copy and lock state stay with each object,
    // so both surfaces need the same size, format and sample count.
    std::swap(m_renderbuffer, other.m_renderbuffer);
}
} // namespace vn_d3d9
