// Texture.cpp - 2D, cube and volume textures: CPU copies in Direct3D layout, locks, dirty rows and
// the lazy upload to GL.
#include "d3d9/Texture.h"

#include <algorithm>
#include <cstring>

#include "d3d9/Device.h"
#include "win32/Debug.h"

namespace vn_d3d9
{
// Keeps the CPU bytes of texture levels, hands out pointers into them on lock, and copies changed
// rows to a GL texture on upload. A lock records its rows in the Subresource, the unlock turns
// them into dirty rows, and Upload later sends those rows and clears them. The public texture and
// volume classes forward to TextureBase and so share its m_subs and lock flags. m_lock guards
// those flags between threads that lock and the one that uploads. Render-target textures have an
// empty m_subs, which the lock, dirty and upload paths check before indexing.
void Subresource::Allocate(const FormatInfo& info, UINT w, UINT h, UINT d)
{
    width = w;
    height = h;
    depth = d;
    pitch = RowPitch(info, w);
    slicePitch = pitch * RowCount(info, h);
    bytes.assign(size_t(slicePitch) * d, 0);
}

void Subresource::MarkDirty(UINT top, UINT bottom)
{
    bottom = std::min(bottom, height);
    if (top >= bottom) return;
    if (!Dirty())
    {
        dirtyTop = top;
        dirtyBottom = bottom;
        return;
    }
    dirtyTop = std::min(dirtyTop, top);
    dirtyBottom = std::max(dirtyBottom, bottom);
}

bool LockPointer(const FormatInfo& info, Subresource& sub, const RECT* rect, D3DLOCKED_RECT* locked,
                 RECT* out)
{
    RECT r{0, 0, LONG(sub.width), LONG(sub.height)};
    if (rect)
    {
        r = *rect;
        // An empty or inverted rectangle is refused as well as one that leaves the level; *locked
        // is not touched on failure.
        if (r.left < 0 || r.top < 0 || r.right > LONG(sub.width) || r.bottom > LONG(sub.height) ||
            r.left >= r.right || r.top >= r.bottom)
            return false;
        // Block formats can only be addressed in 4x4 blocks. The right and bottom edges may be
        // unaligned only where they meet the level's edge: in a level 10 wide, right = 10 passes
        // and right = 6 fails.
        if (info.block && ((r.left & 3) || (r.top & 3) || ((r.right & 3) && r.right != LONG(sub.width)) ||
                           ((r.bottom & 3) && r.bottom != LONG(sub.height))))
            return false;
    }
    // For block formats info.bytes counts a block and pitch a row of blocks. With a pitch of 128
    // and 8-byte blocks, left 8 and top 4 give 1 * 128 + 2 * 8 = 144.
    size_t offset = info.block ? size_t(r.top / 4) * sub.pitch + size_t(r.left / 4) * info.bytes
                               : size_t(r.top) * sub.pitch + size_t(r.left) * info.bytes;
    locked->Pitch = INT(sub.pitch);
    locked->pBits = sub.bytes.data() + offset;
    if (out) *out = r;
    return true;
}

// ---- TextureBase ---------------------------------------------------------------------------

TextureBase::TextureBase(Device* device, D3DRESOURCETYPE type, UINT width, UINT height, UINT depth,
                         UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_device(device), m_type(type), m_width(width), m_height(height), m_depth(depth), m_levels(levels),
      m_faces(type == D3DRTYPE_CUBETEXTURE ? 6 : 1), m_usage(usage), m_format(format), m_pool(pool),
      m_info(FindFormat(format))
{
    m_target = type == D3DRTYPE_CUBETEXTURE     ? GL_TEXTURE_CUBE_MAP
               : type == D3DRTYPE_VOLUMETEXTURE ? GL_TEXTURE_3D
                                                : GL_TEXTURE_2D;
    int64_t total = 0;
    if (!IsRenderTarget())
    {
        // One entry per face and level, faces outermost; every index into m_subs follows face *
        // m_levels + level.
        m_subs.resize(size_t(m_faces) * m_levels);
        for (UINT face = 0; face < m_faces; ++face)
            for (UINT level = 0; level < m_levels; ++level)
            {
                Subresource& sub = m_subs[face * m_levels + level];
                sub.Allocate(*m_info, Width(level), Height(level), Depth(level));
                // Starting dirty makes the first Upload send the zeroed bytes too, since GL
                // storage has undefined contents until it is written.
                sub.MarkAllDirty();
                total += int64_t(sub.bytes.size());
            }
    }
    else
        for (UINT level = 0; level < m_levels; ++level)
            total += int64_t(LevelBytes(*m_info, Width(level), Height(level))) * m_faces;
    if (m_pool == D3DPOOL_DEFAULT || m_pool == D3DPOOL_MANAGED) m_device->CountTextureBytes(total);
}

TextureBase::~TextureBase()
{
    // Recomputed from the dimensions, not from m_subs, because a render-target texture has no CPU
    // copies to add up.
    int64_t total = 0;
    for (UINT level = 0; level < m_levels; ++level)
        total += int64_t(LevelBytes(*m_info, Width(level), Height(level))) * m_faces * Depth(level);
    if (m_pool == D3DPOOL_DEFAULT || m_pool == D3DPOOL_MANAGED) m_device->CountTextureBytes(-total);
    if (m_gl)
    {
        // No GL call is made here: the last reference may be dropped on a thread without the GL
        // context, so the name is handed to the device.
        m_device->ForgetFramebuffers(m_gl);
        m_device->DeferDelete(GL_TEXTURE, m_gl);
    }
}

UINT TextureBase::Width(UINT level) const
{
    // A mip chain runs on until its largest side reaches 1, so shorter sides must stop at 1: a
    // 64x8 texture has a level 4 of 4x1, where 8 >> 4 alone would give 0.
    return std::max(1u, m_width >> level);
}
UINT TextureBase::Height(UINT level) const
{
    return std::max(1u, m_height >> level);
}
UINT TextureBase::Depth(UINT level) const
{
    return std::max(1u, m_depth >> level);
}

bool TextureBase::Lockable() const
{
    // A default-pool texture can be locked only when created as dynamic; the other pools need no
    // flag. A render target is refused whatever its pool.
    if (IsRenderTarget()) return false;
    return m_pool != D3DPOOL_DEFAULT || (m_usage & D3DUSAGE_DYNAMIC);
}

// Returns null for a bad index and for render targets. m_subs is sized once in the constructor, so
// the pointer lasts as long as the texture, but this takes no lock: the caller answers for access
// from other threads.
Subresource* TextureBase::Sub(UINT face, UINT level)
{
    if (face >= m_faces || level >= m_levels || m_subs.empty()) return nullptr;
    return &m_subs[face * m_levels + level];
}

HRESULT TextureBase::LockLevel(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (!locked || face >= m_faces || level >= m_levels || m_type == D3DRTYPE_VOLUMETEXTURE)
        return D3DERR_INVALIDCALL;
    // Must come before m_subs is indexed, as a render-target texture would have nothing there.
    if (!Lockable())
    {
        pl_LogOnce("LockRect:unlockable",
                   "D3D9: LockRect on a texture that cannot be locked (pool %u, usage 0x%x)",
                   unsigned(m_pool), unsigned(m_usage));
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    Subresource& sub = m_subs[face * m_levels + level];
    RECT r;
    // The locked test runs first, so a second lock fails without writing to the caller's *locked.
    // A bad rectangle leaves the level unlocked.
    if (sub.locked || !LockPointer(*m_info, sub, rect, locked, &r)) return D3DERR_INVALIDCALL;
    // The caller writes through pBits after m_lock is released; this flag is what makes Upload
    // leave the level alone until the unlock.
    sub.locked = true;
    sub.lockTop = UINT(r.top);
    sub.lockBottom = UINT(r.bottom);
    // Unlock receives no flags, so the decision is stored now.
    sub.lockMarksDirty = !(flags & (D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE));
    return D3D_OK;
}

HRESULT TextureBase::UnlockLevel(UINT face, UINT level)
{
    if (face >= m_faces || level >= m_levels || m_subs.empty() || m_type == D3DRTYPE_VOLUMETEXTURE)
        return D3DERR_INVALIDCALL;
    std::lock_guard<std::mutex> guard(m_lock);
    Subresource& sub = m_subs[face * m_levels + level];
    if (!sub.locked) return D3DERR_INVALIDCALL;
    sub.locked = false;
    // Rows are marked only now, when the caller has finished writing, and are added to any range
    // still waiting.
    if (sub.lockMarksDirty) sub.MarkDirty(sub.lockTop, sub.lockBottom);
    return D3D_OK;
}

HRESULT TextureBase::LockVolume(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags)
{
    if (!locked || level >= m_levels || m_type != D3DRTYPE_VOLUMETEXTURE || !Lockable())
        return D3DERR_INVALIDCALL;
    std::lock_guard<std::mutex> guard(m_lock);
    Subresource& sub = m_subs[level];
    // D3DBOX orders its fields Left, Top, Right, Bottom, Front, Back, hence the depth range at the
    // end.
    D3DBOX b{0, 0, sub.width, sub.height, 0, sub.depth};
    if (box)
    {
        b = *box;
        // The box fields are unsigned, so a negative value arrives as a huge one and fails the
        // upper bounds.
        if (b.Left >= b.Right || b.Top >= b.Bottom || b.Front >= b.Back || b.Right > sub.width ||
            b.Bottom > sub.height || b.Back > sub.depth)
            return D3DERR_INVALIDCALL;
    }
    if (sub.locked) return D3DERR_INVALIDCALL;
    sub.locked = true;
    // Dirty rows carry no slice range, so a volume lock counts as the whole level however small
    // the box is.
    sub.lockTop = 0;
    sub.lockBottom = sub.height;
    sub.lockMarksDirty = !(flags & (D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE));
    locked->RowPitch = INT(sub.pitch);
    locked->SlicePitch = INT(sub.slicePitch);
    locked->pBits = sub.bytes.data() + size_t(b.Front) * sub.slicePitch + size_t(b.Top) * sub.pitch +
                    size_t(b.Left) * m_info->bytes;
    return D3D_OK;
}

HRESULT TextureBase::UnlockVolume(UINT level)
{
    if (level >= m_levels || m_type != D3DRTYPE_VOLUMETEXTURE || m_subs.empty()) return D3DERR_INVALIDCALL;
    std::lock_guard<std::mutex> guard(m_lock);
    Subresource& sub = m_subs[level];
    if (!sub.locked) return D3DERR_INVALIDCALL;
    sub.locked = false;
    if (sub.lockMarksDirty) sub.MarkAllDirty();
    return D3D_OK;
}

HRESULT TextureBase::AddDirty(UINT face, const RECT* rect)
{
    if (face >= m_faces) return D3DERR_INVALIDCALL;
    // Render targets accept the call and ignore it, having no CPU copy to send.
    if (m_subs.empty()) return D3D_OK;
    std::lock_guard<std::mutex> guard(m_lock);
    // A rectangle of level 0; the matching rows of every smaller level follow.
    UINT top = rect ? UINT(std::max<LONG>(rect->top, 0)) : 0;
    // Negative edges are raised to 0 before the cast, which would otherwise turn -1 into a huge
    // row number. Edges past the bottom are cut later by MarkDirty.
    UINT bottom = rect ? UINT(std::max<LONG>(rect->bottom, 0)) : m_height;
    for (UINT level = 0; level < m_levels; ++level)
    {
        // The top rounds down and the bottom up, so partly covered rows count. Rows 5..7 of level
        // 0 become 2..4 in level 1, as (7 + 1) >> 1 = 4, and 1..2 in level 2.
        Subresource& sub = m_subs[face * m_levels + level];
        if (m_type == D3DRTYPE_VOLUMETEXTURE)
            sub.MarkAllDirty();
        else
            sub.MarkDirty(top >> level, std::max((bottom + (1u << level) - 1) >> level, (top >> level) + 1));
    }
    return D3D_OK;
}

// Creates the texture once and returns the same name afterwards. A result of 0 means the format
// has no GL equivalent or is compressed without S3TC support; nothing is cached then, so later
// calls test again.
GLuint TextureBase::EnsureGL()
{
    if (m_gl) return m_gl;
    if (!m_info->internal || (m_info->block && !ProbeGL().s3tc)) return 0;
    glCreateTextures(m_target, 1, &m_gl);
    GLsizei levels = GLsizei(m_levels);
    // The storage is immutable, so levels that GL will generate must be reserved now, even when
    // the application asked for fewer.
    if (m_usage & D3DUSAGE_AUTOGENMIPMAP) levels = GLsizei(FullChainLevels(m_width, m_height, m_depth));
    if (m_target == GL_TEXTURE_3D)
        glTextureStorage3D(m_gl, levels, m_info->internal, GLsizei(m_width), GLsizei(m_height),
                           GLsizei(m_depth));
    else
        glTextureStorage2D(m_gl, levels, m_info->internal, GLsizei(m_width), GLsizei(m_height));
    glTextureParameteriv(m_gl, GL_TEXTURE_SWIZZLE_RGBA, m_info->swizzle);
    // Limits sampling to the levels that were allocated.
    glTextureParameteri(m_gl, GL_TEXTURE_MAX_LEVEL, levels - 1);
    return m_gl;
}

// Runs on the thread with the GL context and holds m_lock throughout, so a lock on another thread
// waits until the rows are sent. If no GL texture can be made it returns early and the dirty rows
// stay pending.
void TextureBase::Upload()
{
    if (!EnsureGL()) return;
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<uint8_t> converted;
    bool uploaded = false;
    // A render target skips the loop but still reaches the mipmap step below.
    for (UINT face = 0; face < m_faces && !m_subs.empty(); ++face)
        for (UINT level = 0; level < m_levels; ++level)
        {
            Subresource& sub = m_subs[face * m_levels + level];
            // A locked level keeps its dirty range and is picked up by an Upload after the unlock.
            if (!sub.Dirty() || sub.locked) continue;
            UINT top = sub.dirtyTop, bottom = sub.dirtyBottom;
            if (m_info->block)
            {
                // Compressed updates must start on a block edge and end on one or at the level's
                // edge. Dirty rows 5..6 widen to 4..8, or to 4..6 in a level 6 high.
                top &= ~3u;
                bottom = std::min(sub.height, (bottom + 3) & ~3u);
            }
            if (m_target == GL_TEXTURE_3D) top = 0, bottom = sub.height;
            const uint8_t* rows = sub.bytes.data() + size_t(m_info->block ? top / 4 : top) * sub.pitch;
            UINT count = bottom - top;
            if (m_info->convert != Convert::None)
            {
                UINT slices = m_target == GL_TEXTURE_3D ? sub.depth : 1;
                // Converted pixels take 4 bytes each and are packed without padding, covering only
                // the dirty rows; a volume gets its slices one after another. The buffer is reused
                // from level to level.
                converted.resize(size_t(sub.width) * 4 * count * slices);
                for (UINT slice = 0; slice < slices; ++slice)
                    ConvertRows(*m_info, rows + size_t(slice) * sub.slicePitch, sub.pitch,
                                converted.data() + size_t(slice) * sub.width * 4 * count, sub.width, count);
                rows = converted.data();
            }
            // sub.pitch is not passed to GL, so rows sent unconverted rely on the pitch agreeing
            // with the unpack state in force.
            if (m_target == GL_TEXTURE_3D)
                glTextureSubImage3D(m_gl, GLint(level), 0, 0, 0, GLsizei(sub.width), GLsizei(sub.height),
                                    GLsizei(sub.depth), m_info->glFormat, m_info->glType, rows);
            else if (m_info->block)
            {
                GLsizei bytes = GLsizei(size_t(RowCount(*m_info, count)) * sub.pitch);
                // Direct state access treats a cube map as six layers, so the face goes in as the
                // z offset with a depth of 1.
                if (m_target == GL_TEXTURE_CUBE_MAP)
                    glCompressedTextureSubImage3D(m_gl, GLint(level), 0, GLint(top), GLint(face),
                                                  GLsizei(sub.width), GLsizei(count), 1, m_info->internal,
                                                  bytes, rows);
                else
                    glCompressedTextureSubImage2D(m_gl, GLint(level), 0, GLint(top), GLsizei(sub.width),
                                                  GLsizei(count), m_info->internal, bytes, rows);
            }
            else if (m_target == GL_TEXTURE_CUBE_MAP)
                glTextureSubImage3D(m_gl, GLint(level), 0, GLint(top), GLint(face), GLsizei(sub.width),
                                    GLsizei(count), 1, m_info->glFormat, m_info->glType, rows);
            else
                glTextureSubImage2D(m_gl, GLint(level), 0, GLint(top), GLsizei(sub.width), GLsizei(count),
                                    m_info->glFormat, m_info->glType, rows);
            sub.dirtyTop = sub.dirtyBottom = 0;
            uploaded = true;
        }
    // Generation rebuilds the smaller levels from the base level, so it has to follow the uploads.
    // It also runs with no upload when the GPU has drawn into the texture.
    if ((uploaded || m_mipsStale) && (m_usage & D3DUSAGE_AUTOGENMIPMAP)) glGenerateTextureMipmap(m_gl);
    m_mipsStale = false;
}

// Returns the previous value in every case; outside the managed pool the request is ignored. With
// 4 levels, a request for 9 is stored as 3.
DWORD TextureBase::ChangeLOD(DWORD lod)
{
    DWORD old = m_lod;
    if (m_pool == D3DPOOL_MANAGED) m_lod = std::min(lod, m_levels - 1);
    return old;
}

HRESULT TextureBase::ChangeAutoGenFilter(D3DTEXTUREFILTERTYPE filter)
{
    if (filter == D3DTEXF_NONE) return D3DERR_INVALIDCALL;
    m_autoGenFilter = filter;
    return D3D_OK;
}

// Only sets a flag: the next Upload regenerates the mip levels if the texture has automatic
// mipmaps, and clears the flag either way.
void TextureBase::MarkGpuWritten()
{
    m_mipsStale = true;
}

// ---- Texture ---------------------------------------------------------------------------------

Texture::Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                 D3DPOOL pool)
    : TextureObject(device, width, height, 1, levels, usage, format, pool)
{
    // The surfaces are made once and in level order, so the level is the index.
    for (UINT level = 0; level < m_levels; ++level)
        m_surfaces.push_back(std::make_unique<Surface>(this, this, 0, level));
}

// Surface is still incomplete where the header declares Texture; defining the destructor here lets
// unique_ptr delete it.
Texture::~Texture() = default;

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (!desc || level >= m_levels) return D3DERR_INVALIDCALL;
    return m_surfaces[level]->GetDesc(desc);
}

// The caller gets a counted reference, while the texture goes on owning the surface object through
// m_surfaces.
HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (!surface || level >= m_levels) return D3DERR_INVALIDCALL;
    *surface = m_surfaces[level].get();
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    return LockLevel(0, level, locked, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level)
{
    return UnlockLevel(0, level);
}
HRESULT Texture::AddDirtyRect(const RECT* rect)
{
    return AddDirty(0, rect);
}

// ---- CubeTexture -----------------------------------------------------------------------------

CubeTexture::CubeTexture(Device* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : TextureObject(device, edge, edge, 1, levels, usage, format, pool)
{
    // Same order as m_subs: with 3 levels, face 2 level 1 sits at 2 * 3 + 1 = 7.
    for (UINT face = 0; face < 6; ++face)
        for (UINT level = 0; level < m_levels; ++level)
            m_surfaces.push_back(std::make_unique<Surface>(this, this, face, level));
}

CubeTexture::~CubeTexture() = default;

HRESULT CubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (!desc || level >= m_levels) return D3DERR_INVALIDCALL;
    // Indexes the surfaces of face 0, which stand for all faces because they share their
    // dimensions.
    return m_surfaces[level]->GetDesc(desc);
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface)
{
    // The cast to unsigned also rejects negative face values.
    if (!surface || UINT(face) >= 6 || level >= m_levels) return D3DERR_INVALIDCALL;
    *surface = m_surfaces[UINT(face) * m_levels + level].get();
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                              DWORD flags)
{
    return LockLevel(UINT(face), level, locked, rect, flags);
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level)
{
    return UnlockLevel(UINT(face), level);
}
HRESULT CubeTexture::AddDirtyRect(D3DCUBEMAP_FACES face, const RECT* rect)
{
    return AddDirty(UINT(face), rect);
}

// ---- VolumeTexture ---------------------------------------------------------------------------

VolumeTexture::VolumeTexture(Device* device, UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                             D3DFORMAT format, D3DPOOL pool)
    : TextureObject(device, width, height, depth, levels, usage, format, pool)
{
    for (UINT level = 0; level < m_levels; ++level)
        m_volumes.push_back(std::make_unique<Volume>(this, level));
}

VolumeTexture::~VolumeTexture() = default;

HRESULT VolumeTexture::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc)
{
    if (!desc || level >= m_levels) return D3DERR_INVALIDCALL;
    return m_volumes[level]->GetDesc(desc);
}

HRESULT VolumeTexture::GetVolumeLevel(UINT level, IDirect3DVolume9** volume)
{
    if (!volume || level >= m_levels) return D3DERR_INVALIDCALL;
    *volume = m_volumes[level].get();
    (*volume)->AddRef();
    return D3D_OK;
}

HRESULT VolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags)
{
    return LockVolume(level, locked, box, flags);
}

HRESULT VolumeTexture::UnlockBox(UINT level)
{
    return UnlockVolume(level);
}

// The box is ignored and every level is marked whole, as volumes are uploaded by whole levels.
HRESULT VolumeTexture::AddDirtyBox(const D3DBOX*)
{
    return AddDirty(0, nullptr);
}

Volume::Volume(VolumeTexture* texture, UINT level) : Object(texture), m_texture(texture), m_level(level) {}

HRESULT Volume::GetDesc(D3DVOLUME_DESC* desc)
{
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = D3DVOLUME_DESC{m_texture->Format(),      D3DRTYPE_VOLUME,           m_texture->Usage(),
                           m_texture->Pool(),        m_texture->Width(m_level), m_texture->Height(m_level),
                           m_texture->Depth(m_level)};
    return D3D_OK;
}

// Uses the same Subresource as VolumeTexture::LockBox, so a level locked through one interface is
// locked for the other and can be unlocked through either.
HRESULT Volume::LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags)
{
    return m_texture->LockVolume(m_level, locked, box, flags);
}

HRESULT Volume::UnlockBox()
{
    return m_texture->UnlockVolume(m_level);
}
} // namespace vn_d3d9
