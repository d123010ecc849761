// ImageDevice.cpp - the clock, device limits, texture size fitting, image files and the hooks.
#include "images/ImageDevice.h"

#include <chrono>

#include "foundation/AppContext.h"
#include "foundation/DeviceChoices.h"
#include "foundation/Files.h"
#include "foundation/Package.h"
#include "foundation/SceneSeam.h"
#include "foundation/SeamSlot.h"
#include "images/ImageMgr.h"

// Answers what the image code asks of its surroundings: the time, the sizes the Direct3D device
// takes, the bytes of an image file, and who handles movies and scene rendering. The size checks
// share DeviceTextureLimits, which looks the device up in qk_App() on each call. Movie and scene
// requests are passed on through qk_ImageHooks() and qk_SceneSeam().
uint32_t vn_NowMs()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days. The unsigned
    // difference of two readings stays right across one wrap.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace
{
// The device's caps and its largest texture sides (16384 each where it does not say).
bool DeviceTextureLimits(D3DCAPS9* caps, int* width, int* height)
{
    IDirect3DDevice9* device = qk_App().deviceFacts.device;
    // Callers pass caps zeroed, so without a device the fields read below are 0 and the 16384
    // default applies.
    const bool known = device && SUCCEEDED(device->GetDeviceCaps(caps));
    *width = caps->MaxTextureWidth ? int(caps->MaxTextureWidth) : 16384;
    *height = caps->MaxTextureHeight ? int(caps->MaxTextureHeight) : 16384;
    return known;
}
} // namespace

bool vn_MaxTextureSize(int* width, int* height)
{
    D3DCAPS9 caps{};
    return DeviceTextureLimits(&caps, width, height);
}

bool vn_FitsDevice(int kind, int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    D3DCAPS9 caps{};
    int maxW = 0, maxH = 0;
    // Comes before the switch, so without known caps even a plain surface is refused.
    if (!DeviceTextureLimits(&caps, &maxW, &maxH)) return false;
    switch (kind)
    {
    case VN_IMAGE_TEXTURE: return width <= maxW && height <= maxH;
    case VN_IMAGE_SURFACE: // plain surfaces are not textures: only a sane size bounds them
        return width <= 16384 && height <= 16384;
    case VN_IMAGE_CUBE: return (caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP) && width <= maxW;
    case VN_IMAGE_VOLUME:
    {
        const int maxV = caps.MaxVolumeExtent ? int(caps.MaxVolumeExtent) : 2048;
        return (caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP) && width <= maxV && height <= maxV;
    }
    default: return true;
    }
}

bool vn_ImageFitTextureSize(int* width, int* height, int* format)
{
    if (!width || !height || !format || *width < 1 || *height < 1) return false;
    // Works on copies, so the caller's three values change only on success.
    UINT w = UINT(*width), h = UINT(*height);
    D3DFORMAT f = D3DFORMAT(*format);
    if (!qk_FitTextureSize(&w, &h, &f)) return false;
    *width = int(w), *height = int(h), *format = int(f);
    return true;
}

bool vn_HasImageFile(const char* name)
{
    if (!name || !*name) return false;
    // An open package decides alone: a name it lacks counts as missing even if the disk has the
    // file.
    if (CPackage* p = qk_App().player.scenePackage) return p->HasFile(name);
    return qk_FindFile(name);
}

vn_FileBuffer* vn_ReadImageFile(const char* name)
{
    if (!name || !*name) return nullptr;
    if (CPackage* p = qk_App().player.scenePackage) return p->ReadEntry(name);
    std::string path;
    return qk_FindFile(name, &path) ? qk_ReadWholeFile(path.c_str()) : nullptr;
}

void vn_ImageHooks::DestroyMovie(vn_Image*) {}
bool vn_ImageHooks::OpenMovie(vn_Image*, vn_FileBuffer*, const char*)
{
    return false;
}

VN_SEAM_ACCESSORS(vn_ImageHooks, qk_ImageHooks, qk_SetImageHooks)

void vn_DestroyMovie(vn_Image* image)
{
    // The hook runs while image->movie is still set; clearing it afterwards makes a second call
    // skip the hook.
    if (image && image->movie) qk_ImageHooks().DestroyMovie(image);
    if (image) image->movie = nullptr;
}

void vn_RenderImageAgain(vn_Image* image)
{
    if (qk_SceneSeam().RenderImageAgain(image)) return;
    if (image && image->renderToImage) image->renderToImage->Render(image, false);
}

void vn_ResetSceneRenderStates()
{
    qk_SceneSeam().ResetRenderStates(nullptr);
}

void vn_RestoreSceneState()
{
    qk_SceneSeam().RestoreSceneState();
}
