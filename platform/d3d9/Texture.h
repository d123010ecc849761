// Texture.h - surfaces, 2D / cube / volume textures and their CPU copies.
//
// Every lockable level keeps its bytes in Direct3D layout (RowPitch of Formats.h); Lock returns
// them, Unlock or AddDirtyRect marks rows dirty, and the thread that draws uploads dirty rows when
// the texture is next used. Render-target textures and render-target surfaces live only in GL.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <mutex>
#include <vector>

#include "d3d9/Formats.h"
#include "d3d9/Resource.h"

namespace vn_d3d9
{
class Device;

// One level (of one cube face) in CPU memory.
struct Subresource
{
    UINT width = 0, height = 0, depth = 1;
    UINT pitch = 0, slicePitch = 0;
    std::vector<uint8_t> bytes;
    bool locked = false;
    // Rows (of pixels, not blocks) waiting for upload: [dirtyTop, dirtyBottom); whole slices of volumes.
    UINT dirtyTop = 0, dirtyBottom = 0;
    // The rows of the lock in progress, and whether unlocking marks them dirty.
    UINT lockTop = 0, lockBottom = 0;
    bool lockMarksDirty = false;

    void Allocate(const FormatInfo& info, UINT w, UINT h, UINT d);
    void MarkDirty(UINT top, UINT bottom);
    void MarkAllDirty() { MarkDirty(0, height); }
    bool Dirty() const { return dirtyBottom > dirtyTop; }
};

// Shared part of the three texture kinds. The concrete classes add the interface.
class TextureBase
{
public:
    virtual ~TextureBase();
    virtual void AddRefPrivate() = 0;
    virtual void ReleasePrivate() = 0;
    virtual IDirect3DBaseTexture9* Interface() = 0;

    D3DRESOURCETYPE Type() const { return m_type; }
    D3DFORMAT Format() const { return m_format; }
    const FormatInfo& Info() const { return *m_info; }
    DWORD Usage() const { return m_usage; }
    D3DPOOL Pool() const { return m_pool; }
    UINT Levels() const { return m_levels; }
    UINT Faces() const { return m_faces; }
    UINT Width(UINT level) const;
    UINT Height(UINT level) const;
    UINT Depth(UINT level) const;
    bool IsRenderTarget() const { return (m_usage & D3DUSAGE_RENDERTARGET) != 0; }
    bool Lockable() const;
    Subresource* Sub(UINT face, UINT level);
    GLenum Target() const { return m_target; }

    // GL side, called by the thread that holds the device's GL context.
    GLuint EnsureGL();     // creates the GL texture and its storage
    void Upload();         // uploads dirty levels
    void MarkGpuWritten(); // a render into the texture: mip levels are regenerated when sampled
    GLuint GLName() const { return m_gl; }

    // Lock / Unlock / dirty rectangles, in the layout of Direct3D.
    HRESULT LockLevel(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockLevel(UINT face, UINT level);
    HRESULT LockVolume(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags);
    HRESULT UnlockVolume(UINT level);
    HRESULT AddDirty(UINT face, const RECT* rect);
    // SetLOD (managed textures only) and SetAutoGenFilterType.
    DWORD ChangeLOD(DWORD lod);
    HRESULT ChangeAutoGenFilter(D3DTEXTUREFILTERTYPE filter);

    DWORD m_lod = 0;
    D3DTEXTUREFILTERTYPE m_autoGenFilter = D3DTEXF_LINEAR;

protected:
    TextureBase(Device* device, D3DRESOURCETYPE type, UINT width, UINT height, UINT depth, UINT levels,
                DWORD usage, D3DFORMAT format, D3DPOOL pool);

    Device* m_device;
    D3DRESOURCETYPE m_type;
    GLenum m_target;
    UINT m_width, m_height, m_depth, m_levels, m_faces;
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    const FormatInfo* m_info;
    std::vector<Subresource> m_subs; // face * levels + level; empty for render-target textures
    std::mutex m_lock;               // guards lock flags and dirty rows against the uploading thread
    GLuint m_gl = 0;
    bool m_mipsStale = false;
};

class Surface;
class Volume;

// The interface methods the three texture kinds share, written once over the kind's interface.
template <typename TextureInterface, D3DRESOURCETYPE kType>
class TextureObject : public Object<TextureInterface>, public TextureBase
{
public:
    void AddRefPrivate() override { this->RefCounted::AddRefPrivate(); }
    void ReleasePrivate() override { this->RefCounted::ReleasePrivate(); }
    IDirect3DBaseTexture9* Interface() override { return this; }

    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return kType; }
    DWORD SetLOD(DWORD lod) override { return ChangeLOD(lod); }
    DWORD GetLOD() override { return m_lod; }
    DWORD GetLevelCount() override { return m_levels; }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filter) override { return ChangeAutoGenFilter(filter); }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return m_autoGenFilter; }
    void GenerateMipSubLevels() override {}

protected:
    TextureObject(Device* device, UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                  D3DFORMAT format, D3DPOOL pool)
        : Object<TextureInterface>(device, true),
          TextureBase(device, kType, width, height, depth, levels, usage, format, pool)
    {
    }
};

class Texture final : public TextureObject<IDirect3DTexture9, D3DRTYPE_TEXTURE>
{
public:
    Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
            D3DPOOL pool);
    ~Texture() override;

    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT* rect) override;

private:
    std::vector<std::unique_ptr<Surface>> m_surfaces;
};

class CubeTexture final : public TextureObject<IDirect3DCubeTexture9, D3DRTYPE_CUBETEXTURE>
{
public:
    CubeTexture(Device* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~CubeTexture() override;

    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
    HRESULT AddDirtyRect(D3DCUBEMAP_FACES face, const RECT* rect) override;

private:
    std::vector<std::unique_ptr<Surface>> m_surfaces;
};

class VolumeTexture final : public TextureObject<IDirect3DVolumeTexture9, D3DRTYPE_VOLUMETEXTURE>
{
public:
    VolumeTexture(Device* device, UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                  D3DFORMAT format, D3DPOOL pool);
    ~VolumeTexture() override;

    HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
    HRESULT GetVolumeLevel(UINT level, IDirect3DVolume9** volume) override;
    HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
    HRESULT UnlockBox(UINT level) override;
    HRESULT AddDirtyBox(const D3DBOX* box) override;

private:
    std::vector<std::unique_ptr<Volume>> m_volumes;
};

// One level of a volume texture.
class Volume final : public Object<IDirect3DVolume9>
{
public:
    Volume(VolumeTexture* texture, UINT level);
    HRESULT GetDesc(D3DVOLUME_DESC* desc) override;
    HRESULT LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
    HRESULT UnlockBox() override;

private:
    VolumeTexture* m_texture;
    UINT m_level;
};

// A surface: a level of a texture or cube face, an offscreen plain surface (CPU only), a render
// target or depth-stencil buffer (GL renderbuffer; a lockable render target reads back on lock),
// or a swap chain's back buffer.
class Surface final : public Object<IDirect3DSurface9>
{
public:
    enum class Kind : uint8_t
    {
        Plain,
        Level,
        RenderTarget,
        DepthStencil,
    };

    // A standalone surface; publicRef false for surfaces only the device holds (back buffers).
    Surface(Device* device, bool publicRef, Kind kind, const D3DSURFACE_DESC& desc, bool lockable);
    // A level of a texture (face 0 for 2D textures).
    Surface(RefCounted* container, TextureBase* texture, UINT face, UINT level);
    ~Surface() override;

    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    Kind GetKind() const { return m_kind; }
    const D3DSURFACE_DESC& Desc() const { return m_desc; }
    const FormatInfo& Info() const { return *m_info; }
    TextureBase* Container() const { return m_texture; }
    UINT Face() const { return m_face; }
    UINT Level() const { return m_level; }
    // The CPU copy of a plain surface or a lockable texture level; null for GL-only surfaces.
    Subresource* Cpu();
    // Whether the pixels live in GL (render targets, depth buffers, render-target texture levels).
    bool InGL() const;

    // GL side (the caller holds the GL context).
    bool EnsureGL(); // storage for GL surfaces
    void Attach(GLuint framebuffer, GLenum attachment);
    GLuint Renderbuffer() const { return m_renderbuffer; }
    void SwapStorage(Surface& other); // exchanges GL storage (present flips front and back)
    UINT Samples() const;

private:
    Device* m_ownerDevice;
    Kind m_kind;
    D3DSURFACE_DESC m_desc{};
    const FormatInfo* m_info;
    bool m_lockable;
    TextureBase* m_texture = nullptr;
    UINT m_face = 0, m_level = 0;
    std::unique_ptr<Subresource> m_own; // plain surfaces, and a lockable render target's lock copy
    GLuint m_renderbuffer = 0;
    bool m_locked = false;
    bool m_lockWrites = false;
    RECT m_lockRect{};
};

// Offsets a locked rectangle into a subresource's bytes; false for a rectangle outside the level
// or (compressed formats) not on block edges.
bool LockPointer(const FormatInfo& info, Subresource& sub, const RECT* rect, D3DLOCKED_RECT* locked,
                 RECT* out);
} // namespace vn_d3d9
