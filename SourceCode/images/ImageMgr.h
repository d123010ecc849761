// ImageMgr.h - the image record vn_Image and the image manager CImageMgr: Direct3D resources of
// every kind, reference counts, the byte account and its budget, locks, GDI views, copies, loading
// and saving by format.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "d3d9/D3D9.h"
#include "gdi/Dib.h"
#include "win32/WinTypes.h"

struct vn_FileBuffer;
struct vn_Canvas;
struct vn_Object;
class CSceneMgr;
class CAVIReader;
struct vn_GdiView;

// Image kinds.
enum vn_ImageKind : int
{
    VN_IMAGE_SURFACE = 0,
    VN_IMAGE_TEXTURE = 1,
    VN_IMAGE_CUBE = 2,
    VN_IMAGE_VOLUME = 3,
    VN_IMAGE_BACKBUFFER = 4,
};

// Copy flags of vn_Image::BlitFrom.
constexpr unsigned VN_BLIT_COLORKEY = 0x1;
constexpr unsigned VN_BLIT_MIRROR_X = 0x2;
constexpr unsigned VN_BLIT_MIRROR_Y = 0x4;
constexpr unsigned VN_BLIT_ALPHAMASK = 0x8;
constexpr unsigned VN_BLIT_STRETCH = 0x20;
constexpr unsigned VN_BLIT_WRAP = 0x40;
constexpr unsigned VN_BLIT_PERPIXEL = 0x80;
constexpr unsigned VN_BLIT_BILINEAR = 0x100;

// How a material stage converted an image after loading (compared by FindImageWithOptions).
struct vn_ImageOptions
{
    uint8_t prepared = 0;
    uint8_t flipX = 0;
    uint8_t flipY = 0;
    uint8_t invert = 0;
    int blur = 0;
    float scale = 0.0f;
    int mode = 0;
};

struct vn_Image;

// The binding of an image to a scene and a camera that renders the scene into it.
struct vn_RenderToImage
{
    bool ownsScene = false;
    CSceneMgr* scene = nullptr;
    vn_Object* camera = nullptr;
    IDirect3DSurface9* renderTarget = nullptr; // made on first render, kept
    uint32_t clearColor = 0;
    bool usedThisFrame = false;
    IDirect3DSurface9* depthStencil = nullptr; // of the render target's own size, kept with it

    // All fields cleared, then the scene, the camera (or null) and the clear colour set.
    void Init(CSceneMgr* sceneMgr, vn_Object* cameraObject, uint32_t clear);
    // Draws the scene from the camera into the image (RenderToImage.cpp).
    bool Render(vn_Image* image, bool addExtraSize);
    // Destroys an owned scene manager and releases the render target.
    void Free();
    // Releases the render target and its depth buffer; the next render makes them again.
    void ReleaseTargets();
};

// Plug-ins hold a vn_Image only as an opaque handle (include/vantrel/vn_plugin_api.h) and read
// none of its fields. format stays an int because the image interfaces of the system pass format
// codes as ints (the constructor, InitFromFile, the image hooks and the script calls); it holds a
// D3DFORMAT code, compared with the D3DFMT_* names (0: images without pixels). The backups are
// owned here; name is still set through qk_SetString.
struct vn_Image
{
    IDirect3DSurface9* surface = nullptr;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVolumeTexture9* volumeTexture = nullptr;
    IDirect3DCubeTexture9* cubeTexture = nullptr;
    IDirect3DTexture9* savedTexture = nullptr; // set aside during a converting lock
    IDirect3DCubeTexture9* savedCubeTexture = nullptr;
    int kind = VN_IMAGE_SURFACE;
    char* name = nullptr;
    int width = 0;
    int height = 0;
    int extraWidth = 0;
    int extraHeight = 0;
    int format = 0;
    int mipLevels = 0;
    int level0Bytes = 0;
    int otherLevelBytes = 0;
    bool locked = false;
    int fileTime = 0;
    int lastUse = 0;
    bool namedAsset = false;
    vn_RenderToImage* renderToImage = nullptr;
    CAVIReader* movie = nullptr;
    int refCount = 0;
    bool cached = false;
    std::unique_ptr<uint8_t[]> backup[6]; // level 0 of each face, kept across a device re-creation
    int sourceBits = 0;
    int fileSize = 0;
    int loadTime = 0;
    bool colorKeyOn = false;
    uint32_t colorKey = 0; // 0x00BBGGRR
    // GDI view.
    vn_GdiView* gdiView = nullptr;
    bool gdiCopyBack = false;
    vn_Canvas* drawingCanvas = nullptr;
    vn_ImageOptions options;
    bool keepAlive = false; // the image maker holds it: ReleaseImage leaves it alone

    vn_Image() = default;
    vn_Image(int kind, int width, int height, const char* name, int format, int mipLevels);
    ~vn_Image();
    vn_Image(const vn_Image&) = delete;
    vn_Image& operator=(const vn_Image&) = delete;

    void InitAsBackBuffer();
    // keepSize: a texture the device enlarged keeps the picture at its own size in its corner
    // (extraWidth, extraHeight) in place of stretching it over the whole texture.
    bool InitFromFile(int kind, const char* fileName, int format, int mipLevels, bool keepSize = false);
    bool InitFromFileData(vn_FileBuffer* buffer, const char* name);
    bool InitAsCopy(vn_Image* source, const char* name);

    bool CreateResources();
    void RefreshFormatAndBytes();
    static int LevelBytes(int format, int width, int height);
    bool IsBumpFormat() const
    {
        return format == D3DFMT_V8U8 || format == D3DFMT_L6V5U5 || format == D3DFMT_X8L8V8U8 ||
               format == D3DFMT_Q8W8V8U8;
    }
    bool HasResource() const { return surface || texture || volumeTexture || cubeTexture; }
    void ReleaseResources();
    bool GenerateMipmaps();
    bool MarkDirty(const RECT* rect, const D3DBOX* box);
    void SetColorKey(uint32_t colorRef)
    {
        colorKeyOn = true;
        colorKey = colorRef & 0xFFFFFF;
    }
    void ClearColorKey() { colorKeyOn = false; }
    void BackupPixels();
    void RestorePixels();

    // Locks, GDI view and copies.
    bool Lock(const RECT* rect, int* pitch, void** bits, int level, bool convert, int face);
    bool Unlock(int level, int face);
    bool GetDC(HDC* dc, bool copyBack);
    bool ReleaseDC(HDC dc);
    bool BlitFrom(const RECT* targetRect, vn_Image* source, const RECT* sourceRect, unsigned flags,
                  int percent);

    // Loading.
    bool LoadFromFile(const char* fileName, bool keepSize = false);
    bool LoadWithD3DX(vn_FileBuffer* buffer);
    bool ReadGIF(vn_FileBuffer* buffer);
    bool ReadTIFF(vn_FileBuffer* buffer);
    bool ReadPCX(vn_FileBuffer* buffer);
    bool ReadPGM(vn_FileBuffer* buffer);
    bool ReadAnymap(vn_FileBuffer* buffer);
    bool ReadMetafile(vn_FileBuffer* buffer, bool enhanced);
    bool ReadPICT(vn_FileBuffer* buffer);
    bool OpenMovie(vn_FileBuffer* buffer, const char* fileName);

    // Filters (Filters.cpp).
    bool Blur(int a, int b, int strength, bool alphaOnly, bool wrap);
    bool ConvertFormat(int newFormat, float scale, bool invert);
    bool SetAlphaFromColorRange(uint32_t color1, uint32_t color2, bool allowFormatChange);

    // Saving.
    bool SaveToFile(const char* fileName);
    bool SaveBMP(const char* fileName);
    bool SaveTGA(const char* fileName);
    bool SaveJPEG(const char* fileName, int quality);
    bool SaveDDS(const char* fileName);

private:
    void Destroy();
    bool LockFace(const RECT* rect, int* pitch, void** bits, int level, bool convert, int face);
    bool DrawDecoded(const struct pl_ImageData& img);
    bool ShowDecoded(bool ok, const struct pl_ImageData& img, int asFormat, int bits);
    // Keeps the manager's account after the byte fields changed from oldBytes.
    void Reaccount(int64_t oldBytes);
    void CountOtherLevels();
};

class CImageMgr
{
public:
    std::vector<vn_Image*> images; // newest first
    int count = 0;
    int64_t bytesInUse = 0;
    int64_t peakBytes = 0;
    std::vector<vn_Image*>* renderToImages = nullptr;
    // Raised by FreeAllImages, so holders of an image can tell that it is gone (an address alone
    // may be reused by a later image).
    uint32_t generation = 0;

    CImageMgr();
    ~CImageMgr();
    CImageMgr(const CImageMgr&) = delete;
    CImageMgr& operator=(const CImageMgr&) = delete;

    vn_Image* CreateImage(int kind, int width, int height, const char* name, int format, int mipLevels);
    vn_Image* CopyImage(vn_Image* image, const char* name);
    vn_Image* LoadImage(int kind, const char* fileName, int format, int mipLevels, bool keepSize = false);
    vn_Image* FindImage(const char* name);
    vn_Image* FindImageWithOptions(const char* name, int kind, int mipLevels, int format,
                                   const vn_ImageOptions* options);
    bool ReleaseImage(vn_Image** slot, bool force);
    bool PurgeIdleImages(int idleMs);
    void FreeAllImages();
    bool UpdateRenderToImages(bool frameBegins);
    bool AddRenderToImage(vn_Image* image);
    void ReleaseRenderTargets();
    void BackupAllImages();
    void RestoreAllImages();

    bool Owns(const vn_Image* image) const;
    // Keeps the account equal to the sum of the listed images' bytes after an image's byte
    // fields changed from oldBytes.
    void Account(const vn_Image* image, int64_t oldBytes);

private:
    void Adopt(vn_Image* image);
    void Unlist(vn_Image* image);
    // Frees cached images nobody holds, oldest first, while the account is at the budget or above.
    void EvictCached();
};

// The image manager of the player window (null when there is none).
CImageMgr* qk_ImageMgr();
