// ImageMgr.cpp - image records and the image manager: resources, the byte account and its budget,
// reference counts, purging, mip levels, and the backup around a device re-creation.
#include "images/ImageMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "d3dx9/D3DX9Tex.h"
#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "images/ImageDevice.h"
#include "win32/Names.h"

namespace
{
// The first field is widened to 64 bits before the addition, so the sum of the two int fields
// cannot overflow.
int64_t Bytes(const vn_Image* img)
{
    return int64_t(img->level0Bytes) + img->otherLevelBytes;
}
} // namespace

CImageMgr* qk_ImageMgr()
{
    return qk_App().deviceFacts.imageMgr;
}

// ---- vn_Image ---------------------------------------------------------------------------------

vn_Image::vn_Image(int kind_, int width_, int height_, const char* name_, int format_, int mipLevels_)
{
    kind = kind_;
    width = width_;
    height = height_;
    qk_SetString(&name, name_);
    format = format_ ? format_ : int(qk_App().deviceFacts.backBufferFormat);
    mipLevels = mipLevels_;
    // The result is dropped here; CreateImage tests HasResource afterwards to learn whether this
    // worked.
    CreateResources();
}

vn_Image::~vn_Image()
{
    Destroy();
}

// Leaves the manager's list and byte account alone. A listed image therefore has to go through
// Unlist before it is deleted, or the manager keeps a dangling pointer.
void vn_Image::Destroy()
{
    vn_DestroyMovie(this);
    ReleaseResources();
    VN_SAFE_RELEASE(savedTexture);
    VN_SAFE_RELEASE(savedCubeTexture);
    qk_SetString(&name, nullptr);
    for (std::unique_ptr<uint8_t[]>& b : backup)
        b.reset();
    if (renderToImage)
    {
        renderToImage->Free();
        delete renderToImage;
        renderToImage = nullptr;
    }
}

// Copies the device's figures and makes no Direct3D resource, so HasResource stays false for this
// kind.
void vn_Image::InitAsBackBuffer()
{
    const vn_DeviceFacts& facts = qk_App().deviceFacts;
    kind = VN_IMAGE_BACKBUFFER;
    qk_SetString(&name, "Backbuffer");
    width = facts.backBufferWidth;
    height = facts.backBufferHeight;
    format = int(facts.backBufferFormat);
    mipLevels = 1;
}

bool vn_Image::InitFromFile(int kind_, const char* fileName, int format_, int mipLevels_, bool keepSize)
{
    kind = kind_;
    qk_SetString(&name, fileName);
    format = format_ ? format_ : int(qk_App().deviceFacts.backBufferFormat);
    mipLevels = mipLevels_;
    const uint32_t start = vn_NowMs();
    const bool ok = LoadFromFile(fileName, keepSize);
    // The difference is taken in unsigned arithmetic, so it stays right when the millisecond clock
    // wraps during a load.
    loadTime = int(vn_NowMs() - start);
    return ok;
}

bool vn_Image::InitFromFileData(vn_FileBuffer* buffer, const char* name_)
{
    kind = VN_IMAGE_TEXTURE;
    mipLevels = 1;
    format = int(qk_App().deviceFacts.backBufferFormat);
    qk_SetString(&name, name_);
    const uint32_t start = vn_NowMs();
    const bool ok = LoadWithD3DX(buffer);
    loadTime = int(vn_NowMs() - start);
    return ok;
}

bool vn_Image::InitAsCopy(vn_Image* source, const char* name_)
{
    if (!source) return false;
    // The back buffer kind owns no resource that could be drawn into, so its copy becomes a
    // texture; other kinds are kept.
    kind = source->kind == VN_IMAGE_BACKBUFFER ? VN_IMAGE_TEXTURE : source->kind;
    width = source->width;
    height = source->height;
    format = source->format;
    mipLevels = source->mipLevels;
    if (name_)
        qk_SetString(&name, name_);
    else if (source->name)
    {
        std::string n = std::string("Copy of ") + source->name;
        qk_SetString(&name, n.c_str());
    }
    if (!CreateResources()) return false;
    BlitFrom(nullptr, source, nullptr, 0, 100);
    return true;
}

// Leaves level0Bytes and otherLevelBytes as they were. Each caller decides: CreateResources sets
// them anew, PurgeIdleImages zeroes them, and BackupPixels keeps them for the restore.
void vn_Image::ReleaseResources()
{
    VN_SAFE_RELEASE(surface);
    VN_SAFE_RELEASE(texture);
    VN_SAFE_RELEASE(volumeTexture);
    VN_SAFE_RELEASE(cubeTexture);
}

// Size of one level without row padding; a format not listed counts as 0 bytes.
int vn_Image::LevelBytes(int fmt, int w, int h)
{
    switch (fmt)
    {
    case D3DFMT_R8G8B8: return w * h * 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_G16R16:
    case D3DFMT_Q8W8V8U8: return w * h * 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8L8: return w * h * 2;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_A8P8:
    case D3DFMT_P8:
    case D3DFMT_L8:
    case D3DFMT_A4L4: return w * h;
    // DXT formats store blocks of 4 x 4 pixels, so both sides round up to whole blocks: 5 x 5 in
    // DXT1 is 2 * 2 blocks of 8 bytes, 32 in all. With a height of 1 the result is one row of
    // blocks.
    case D3DFMT_DXT1: return ((w + 3) / 4) * ((h + 3) / 4) * 8;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return ((w + 3) / 4) * ((h + 3) / 4) * 16;
    default: return 0;
    }
}

// Asks the created resource for its real format and size, which may differ from what was
// requested. For a cube, level0Bytes is the size of one face, and BackupPixels allocates one such
// buffer per face.
void vn_Image::RefreshFormatAndBytes()
{
    D3DSURFACE_DESC d{};
    if (surface && SUCCEEDED(surface->GetDesc(&d)))
        format = int(d.Format), level0Bytes = LevelBytes(format, int(d.Width), int(d.Height));
    else if (texture && SUCCEEDED(texture->GetLevelDesc(0, &d)))
        format = int(d.Format), level0Bytes = LevelBytes(format, int(d.Width), int(d.Height));
    else if (cubeTexture && SUCCEEDED(cubeTexture->GetLevelDesc(0, &d)))
        format = int(d.Format), level0Bytes = LevelBytes(format, int(d.Width), int(d.Height));
    else if (volumeTexture)
    {
        D3DVOLUME_DESC v{};
        if (SUCCEEDED(volumeTexture->GetLevelDesc(0, &v)))
            format = int(v.Format), level0Bytes = int(v.Width * v.Height * v.Depth * 2);
    }
}

bool vn_Image::CreateResources()
{
    CImageMgr* mgr = qk_ImageMgr();
    // Only a listed image is part of the account. A new one is counted later by Adopt, so
    // accounting for it here as well would count it twice.
    const bool listed = mgr && mgr->Owns(this);
    // Taken before the byte fields change, because Account adds the difference between the new and
    // the old sum.
    const int64_t oldBytes = Bytes(this);
    ReleaseResources();
    IDirect3DDevice9* device = qk_App().deviceFacts.device;
    // Sizes the device cannot hold are refused before asking it.
    if (!device || width <= 0 || height <= 0 || !vn_FitsDevice(kind, width, height))
    {
        level0Bytes = otherLevelBytes = 0;
        if (listed) mgr->Account(this, oldBytes);
        return false;
    }
    extraWidth = extraHeight = 0;
    HRESULT hr = D3D_OK;
    switch (kind)
    {
    case VN_IMAGE_SURFACE:
        hr = device->CreateOffscreenPlainSurface(UINT(width), UINT(height), D3DFORMAT(format),
                                                 D3DPOOL_SCRATCH, &surface, nullptr);
        break;
    case VN_IMAGE_TEXTURE:
    {
        // The fit works on copies, so width and height keep the picture's own size while the
        // texture may be larger. If 300 becomes 512, extraWidth is 212, and width + extraWidth
        // gives the real texture width.
        int w = width, h = height, f = format;
        if (!vn_ImageFitTextureSize(&w, &h, &f))
        {
            hr = D3DERR_INVALIDCALL;
            break;
        }
        format = f;
        extraWidth = w - width;
        extraHeight = h - height;
        hr = device->CreateTexture(UINT(w), UINT(h), UINT(mipLevels), 0, D3DFORMAT(format), D3DPOOL_MANAGED,
                                   &texture, nullptr);
        break;
    }
    case VN_IMAGE_CUBE:
        hr = device->CreateCubeTexture(UINT(width), UINT(mipLevels), 0, D3DFORMAT(format), D3DPOOL_MANAGED,
                                       &cubeTexture, nullptr);
        break;
    case VN_IMAGE_VOLUME:
        hr = device->CreateVolumeTexture(UINT(width), UINT(height), 16, UINT(mipLevels), 0, D3DFORMAT(format),
                                         D3DPOOL_MANAGED, &volumeTexture, nullptr);
        break;
    // Returns before the HasResource check below, which would fail this kind because it owns no
    // resource.
    case VN_IMAGE_BACKBUFFER: return true;
    default: hr = D3DERR_INVALIDCALL;
    }
    if (FAILED(hr) || !HasResource())
    {
        VN_DXERR(FAILED(hr) ? hr : D3DERR_INVALIDCALL);
        ReleaseResources();
        level0Bytes = otherLevelBytes = 0;
        if (listed) mgr->Account(this, oldBytes);
        return false;
    }
    // Both byte fields must be up to date before Account runs, since it reads them from the image.
    RefreshFormatAndBytes();
    CountOtherLevels();
    if (listed) mgr->Account(this, oldBytes);
    return true;
}

// Fills the lower levels of a texture or of each cube face from level 0. Surfaces and volumes
// report success untouched, and a texture with a single level passes through without any copy.
bool vn_Image::GenerateMipmaps()
{
    if (kind == VN_IMAGE_BACKBUFFER) return false;
    if (kind == VN_IMAGE_SURFACE || kind == VN_IMAGE_VOLUME) return true;
    const int faces = kind == VN_IMAGE_CUBE ? 6 : 1;
    IDirect3DBaseTexture9* base = texture ? static_cast<IDirect3DBaseTexture9*>(texture)
                                          : static_cast<IDirect3DBaseTexture9*>(cubeTexture);
    if (!base) return false;
    // The real count is asked for because a mipLevels of 0 makes Direct3D create the whole chain
    // down to 1 x 1.
    const DWORD levels = base->GetLevelCount();
    for (int f = 0; f < faces; ++f)
    {
        VN_ComPtr<IDirect3DSurface9> top;
        HRESULT hr = texture ? texture->GetSurfaceLevel(0, top.Out())
                             : cubeTexture->GetCubeMapSurface(D3DCUBEMAP_FACES(f), 0, top.Out());
        if (VN_DXERR(hr)) return false;
        for (DWORD l = 1; l < levels; ++l)
        {
            VN_ComPtr<IDirect3DSurface9> s;
            hr = texture ? texture->GetSurfaceLevel(l, s.Out())
                         : cubeTexture->GetCubeMapSurface(D3DCUBEMAP_FACES(f), l, s.Out());
            // Each level is filtered from level 0 rather than from the level above it, so
            // filtering errors do not add up down the chain.
            if (SUCCEEDED(hr))
                hr = D3DXLoadSurfaceFromSurface(s.Get(), nullptr, nullptr, top.Get(), nullptr, nullptr,
                                                D3DX_FILTER_TRIANGLE, 0);
            if (VN_DXERR(hr)) return false;
        }
    }
    return true;
}

bool vn_Image::MarkDirty(const RECT* rect, const D3DBOX* box)
{
    // Starts as a failure, so an image without a texture of any of the three types returns false.
    // For a cube the loop stops at the first face that fails.
    HRESULT hr = D3DERR_INVALIDCALL;
    if (texture)
        hr = texture->AddDirtyRect(rect);
    else if (volumeTexture)
        hr = volumeTexture->AddDirtyBox(box);
    else if (cubeTexture)
        for (int f = 0; f < 6; ++f)
            if (FAILED(hr = cubeTexture->AddDirtyRect(D3DCUBEMAP_FACES(f), rect))) break;
    if (kind == VN_IMAGE_BACKBUFFER) return false;
    return !VN_DXERR(hr);
}

void vn_Image::BackupPixels()
{
    if (level0Bytes == 0) return;
    if (kind != VN_IMAGE_VOLUME && kind != VN_IMAGE_BACKBUFFER)
    {
        const int faces = kind == VN_IMAGE_CUBE ? 6 : 1;
        // Bytes of one full texture row, or of one row of blocks in a DXT format. A 256 x 256 DXT1
        // level has 32768 bytes and 512 per row, so 64 rows are copied, not 256.
        const int rowBytes = LevelBytes(format, width + extraWidth, 1);
        const int rows = level0Bytes / std::max(1, rowBytes);
        for (int f = 0; f < faces; ++f)
        {
            int pitch = 0;
            void* bits = nullptr;
            if (!Lock(nullptr, &pitch, &bits, 0, false, f)) return; // the resources stay in place
            backup[f] = std::make_unique_for_overwrite<uint8_t[]>(size_t(level0Bytes));
            // The lock's rows are pitch apart; the backup keeps them packed.
            for (int y = 0; y < rows; ++y)
                memcpy(backup[f].get() + size_t(y) * rowBytes,
                       static_cast<uint8_t*>(bits) + size_t(y) * pitch, size_t(rowBytes));
            Unlock(0, f);
        }
    }
    // level0Bytes stays set although the resources go: RestorePixels tests it, and the manager's
    // account goes on counting the image.
    ReleaseResources();
    if (renderToImage) renderToImage->ReleaseTargets();
}

void vn_Image::RestorePixels()
{
    if (level0Bytes == 0 || !backup[0]) return;
    // CreateResources overwrites level0Bytes, so the backup's size is saved first. The row count
    // below uses the smaller of the old and new sizes.
    const int keepLevel0 = level0Bytes;
    if (!CreateResources()) return;
    if (kind != VN_IMAGE_VOLUME)
    {
        const int faces = kind == VN_IMAGE_CUBE ? 6 : 1;
        const int rowBytes = LevelBytes(format, width + extraWidth, 1);
        const int rows = std::min(keepLevel0, level0Bytes) / std::max(1, rowBytes);
        for (int f = 0; f < faces; ++f)
        {
            int pitch = 0;
            void* bits = nullptr;
            if (backup[f] && Lock(nullptr, &pitch, &bits, 0, false, f))
            {
                for (int y = 0; y < rows; ++y)
                    memcpy(static_cast<uint8_t*>(bits) + size_t(y) * pitch,
                           backup[f].get() + size_t(y) * rowBytes, size_t(rowBytes));
                Unlock(0, f);
            }
            backup[f].reset();
        }
    }
    // The backup holds level 0 alone, so the lower levels are computed again from the restored
    // pixels.
    GenerateMipmaps();
}

// ---- CImageMgr --------------------------------------------------------------------------------

CImageMgr::CImageMgr()
{
    images.reserve(10);
}

CImageMgr::~CImageMgr()
{
    FreeAllImages();
    delete renderToImages;
    renderToImages = nullptr;
}

// Compares addresses without reading the image, by a linear search through the list.
bool CImageMgr::Owns(const vn_Image* image) const
{
    return image && std::find(images.begin(), images.end(), image) != images.end();
}

// Call it after the byte fields have changed. An image going from 1000 to 4000 bytes adds 3000 to
// the total; one that shrinks lowers the total but leaves the peak.
void CImageMgr::Account(const vn_Image* image, int64_t oldBytes)
{
    bytesInUse += Bytes(image) - oldBytes;
    peakBytes = std::max(peakBytes, bytesInUse);
}

void CImageMgr::Adopt(vn_Image* image)
{
    // The count is set before EvictCached runs at the end, so the image just added cannot be
    // evicted by its own arrival.
    image->refCount = 1;
    images.insert(images.begin(), image);
    ++count;
    bytesInUse += Bytes(image);
    peakBytes = std::max(peakBytes, bytesInUse);
    EvictCached();
}

// The image must be in the list, since erasing the end iterator is undefined; ReleaseImage checks
// Owns first. It must also still be alive, because its bytes are read for the account.
void CImageMgr::Unlist(vn_Image* image)
{
    images.erase(std::find(images.begin(), images.end(), image));
    --count;
    bytesInUse -= Bytes(image);
    if (renderToImages)
        renderToImages->erase(std::remove(renderToImages->begin(), renderToImages->end(), image),
                              renderToImages->end());
}

void CImageMgr::EvictCached()
{
    const vn_Settings& settings = qk_App().settings;
    // Oldest first: the list holds the newest at its head.
    for (size_t i = images.size();
         i-- > 0 && uint64_t(std::max<int64_t>(bytesInUse, 0)) >= settings.imageCacheBudget;)
    {
        vn_Image* img = images[i];
        if (img->refCount == 0 && img->cached && !img->keepAlive && !img->locked)
        {
            Unlist(img);
            delete img;
        }
    }
}

vn_Image* CImageMgr::CreateImage(int kind, int width, int height, const char* name, int format, int mipLevels)
{
    if (!qk_App().deviceFacts.device || width < 1 || height < 1) return nullptr;
    vn_Image* img = new vn_Image(kind, width, height, name, format, mipLevels);
    // A back buffer image legitimately has no resource; for other kinds its absence means creation
    // failed.
    if (!img->HasResource() && kind != VN_IMAGE_BACKBUFFER)
    {
        delete img;
        return nullptr;
    }
    Adopt(img);
    return img;
}

vn_Image* CImageMgr::CopyImage(vn_Image* image, const char* name)
{
    if (!image) return nullptr;
    vn_Image* img = new vn_Image();
    if (!img->InitAsCopy(image, name))
    {
        delete img;
        return nullptr;
    }
    Adopt(img);
    return img;
}

vn_Image* CImageMgr::LoadImage(int kind, const char* fileName, int format, int mipLevels, bool keepSize)
{
    if (!fileName || !vn_HasImageFile(fileName)) return nullptr;
    vn_Image* img = new vn_Image();
    img->InitFromFile(kind, fileName, format, mipLevels, keepSize);
    // Success is judged by the resource, not by the result of InitFromFile.
    if (!img->HasResource())
    {
        delete img;
        return nullptr;
    }
    // Lets the image stay listed with a count of 0 after its last release, so a later search can
    // find it again until the budget pushes it out.
    img->cached = true;
    Adopt(img);
    return img;
}

// Considers named assets alone and ignores case; of several matches the newest wins. The reference
// count is not raised.
vn_Image* CImageMgr::FindImage(const char* name)
{
    if (!name) return nullptr;
    for (vn_Image* img : images)
        if (img->namedAsset && img->name && pl_CompareNoCase(img->name, name) == 0) return img;
    return nullptr;
}

vn_Image* CImageMgr::FindImageWithOptions(const char* name, int, int mipLevels, int format,
                                          const vn_ImageOptions* o)
{
    if (!name) return nullptr;
    for (vn_Image* img : images)
    {
        // Without options nothing matches, as there is no conversion to compare with.
        if (!img->cached || !o) continue;
        const vn_ImageOptions& p = img->options;
        if (!p.prepared)
        {
            // An unconverted image serves a request that asks for no conversion; scale plays no
            // part in this case.
            if (o->blur != 0 || o->flipX || o->flipY || o->invert || o->mode == 3) continue;
        }
        else if (o->blur != p.blur || o->flipX != p.flipX || o->flipY != p.flipY || o->invert != p.invert ||
                 o->scale != p.scale || o->mode != p.mode)
            continue;
        // A request for 0 levels accepts any image except one with exactly one level; any other
        // number must match exactly.
        if (mipLevels == 0 ? img->mipLevels == 1 : mipLevels != img->mipLevels) continue;
        // A purged image stays in the list without pixels and must not be handed out.
        if (!img->HasResource()) continue;
        // An unknown format accepts whatever is not a bump format; a given format must match
        // exactly.
        if (format == D3DFMT_UNKNOWN ? img->IsBumpFormat() : format != img->format) continue;
        if (img->name && pl_CompareNoCase(img->name, name) == 0) return img;
    }
    return nullptr;
}

bool CImageMgr::ReleaseImage(vn_Image** slot, bool force)
{
    if (!slot || !*slot) return false;
    vn_Image* img = *slot;
    // An image that is not listed is refused, and the caller's slot keeps its pointer.
    if (!Owns(img)) return false;
    if (img->keepAlive)
    {
        *slot = nullptr; // the image maker still holds it
        return true;
    }
    // These formats are not kept in the cache: the image goes as soon as its last holder releases
    // it.
    if (img->format == D3DFMT_UNKNOWN || img->format == D3DFMT_V8U8 || img->format == D3DFMT_L6V5U5 ||
        img->format == D3DFMT_X8L8V8U8)
        force = true;
    if (img->refCount > 0) --img->refCount;
    const bool keep = !force && img->cached &&
                      uint64_t(std::max<int64_t>(bytesInUse, 0)) < qk_App().settings.imageCacheBudget;
    // Even a forced release deletes nothing while another holder remains; force just rules out
    // keeping the image cached.
    if (img->refCount == 0 && !keep)
    {
        // Also takes it off the render-to-image list: the last holder has let go.
        Unlist(img);
        delete img;
    }
    *slot = nullptr;
    EvictCached();
    return true;
}

// Frees the pixels of idle images but keeps their records listed. An image whose lastUse is 0 is
// passed over.
bool CImageMgr::PurgeIdleImages(int idleMs)
{
    const uint32_t now = vn_NowMs();
    for (vn_Image* img : images)
    {
        if (!img->lastUse || !img->HasResource()) continue;
        // An image someone holds keeps its pixels; only idle cached ones give them up.
        if (img->refCount > 0 || img->locked || img->gdiView) continue;
        // An idleMs of 0 skips the age test. The unsigned difference survives a clock wrap: last
        // use at 0xFFFFFF00 and now at 0x100 gives 512 ms.
        if (idleMs != 0 && now - uint32_t(img->lastUse) < uint32_t(idleMs)) continue;
        // The bytes leave the account before the fields are zeroed, otherwise the amount to
        // subtract would be lost.
        bytesInUse -= Bytes(img);
        img->level0Bytes = img->otherLevelBytes = 0;
        img->ReleaseResources();
    }
    return true;
}

// Deletes the listed images whatever their reference counts or keepAlive say, so pointers held
// elsewhere dangle afterwards. The peak is left as it is.
void CImageMgr::FreeAllImages()
{
    std::vector<vn_Image*> all;
    // The list is emptied before the deletes, so Owns already answers false while images are being
    // destroyed.
    all.swap(images);
    if (renderToImages) renderToImages->clear();
    for (vn_Image* img : all)
        delete img;
    count = 0;
    bytesInUse = 0;
    ++generation;
}

// Records the pointer without taking a reference; Unlist removes it again. Returns false for null
// and for an image already present.
bool CImageMgr::AddRenderToImage(vn_Image* image)
{
    if (!image) return false;
    if (!renderToImages)
    {
        renderToImages = new std::vector<vn_Image*>;
        renderToImages->reserve(10);
    }
    if (std::find(renderToImages->begin(), renderToImages->end(), image) != renderToImages->end())
        return false;
    renderToImages->push_back(image);
    return true;
}

// Meant as a pair of calls: true clears the marks of the last frame, and false later renders again
// those images marked since. The list must not change during the loop, because AddRenderToImage or
// Unlist would invalidate its iterators.
bool CImageMgr::UpdateRenderToImages(bool frameBegins)
{
    if (!renderToImages || renderToImages->empty()) return false;
    for (vn_Image* img : *renderToImages)
    {
        if (!img->renderToImage) continue;
        if (frameBegins)
            img->renderToImage->usedThisFrame = false;
        else if (img->renderToImage->usedThisFrame)
            vn_RenderImageAgain(img);
    }
    return true;
}

void CImageMgr::ReleaseRenderTargets()
{
    for (vn_Image* img : images)
        if (img->renderToImage) img->renderToImage->ReleaseTargets();
}

// Has to run while the old device's resources can still be locked. RestoreAllImages follows once
// deviceFacts.device is the new device, since CreateResources takes the device from there.
void CImageMgr::BackupAllImages()
{
    for (vn_Image* img : images)
        img->BackupPixels();
}

void CImageMgr::RestoreAllImages()
{
    for (vn_Image* img : images)
        img->RestorePixels();
}
