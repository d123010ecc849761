// ImageAcquire.cpp - images by asset name, blank images, screen captures, content rectangles.
#include "images/ImageAcquire.h"

#include "foundation/AppContext.h"
#include "foundation/FileNames.h"
#include "foundation/SceneSeam.h"
#include "foundation/Utility.h"
#include "images/Draw.h"
#include "images/ImageDevice.h"
#include "images/ImageMgr.h"

// Finds or builds images and hands them to the caller, who gets null when nothing could be made. A
// named request tries the cache, then the scene's definitions if asked, then definitions without a
// scene, and finally the image loader, stopping at the first success. Blank images are checked for
// their device resource before being returned, and screen captures are built on them. The content
// rectangle scan only reads pixels.
vn_Image* qk_AcquireImage(CSceneMgr* scene, const char* taggedName, int kind, bool lookInSceneFirst,
                          int mipLevels, int format, bool useDefinitionMap, const vn_ImageOptions* options,
                          bool keepSize)
{
    CImageMgr* mgr = qk_ImageMgr();
    if (!mgr || !taggedName) return nullptr;
    char name[MAX_PATH];
    qk_SplitAssetTag(name, sizeof name, taggedName);
    if (vn_Image* cached = mgr->FindImageWithOptions(name, kind, mipLevels, format, options))
    {
        // A cache hit adds a reference for this caller, which must be matched by a release.
        ++cached->refCount;
        return cached;
    }
    vn_PlayerState& player = qk_App().player;
    // Raised for the whole search and lowered on both exits below; a new return in between must
    // lower it too.
    player.imageAcquisition = true;
    const uint32_t start = vn_NowMs();
    vn_Image* img = nullptr;
    int fileTime = 0, fileSize = 0;
    vn_SceneSeam& maker = qk_SceneSeam();
    if (lookInSceneFirst && scene)
        img =
            maker.RenderProcImage(scene, name, kind, mipLevels, true, useDefinitionMap, &fileTime, &fileSize);
    if (!img)
        img = maker.RenderProcImage(nullptr, name, kind, mipLevels, false, useDefinitionMap, &fileTime,
                                    &fileSize);
    // Only images made from a definition take these values; one from the loader keeps what it was
    // given there.
    if (img) img->fileTime = fileTime, img->fileSize = fileSize;
    if (!img) img = mgr->LoadImage(kind, name, 0, mipLevels, keepSize);
    if (!img)
    {
        player.imageAcquisition = false;
        return nullptr;
    }
    img->GenerateMipmaps();
    img->cached = true;
    img->namedAsset = true;
    // Taken after the mipmaps are generated, so their cost is part of the load time.
    img->loadTime = int(vn_NowMs() - start);
    player.imageAcquisition = false;
    return img;
}

vn_Image* qk_CreateBlankImage(int width, int height, const char* name, int kind, int format, int mipLevels)
{
    CImageMgr* mgr = qk_ImageMgr();
    if (!mgr) return nullptr;
    vn_Image* img = mgr->CreateImage(kind, width, height, name, format, mipLevels);
    if (!img) return nullptr;
    // An image object can exist without its device resource. The one matching the requested kind
    // is checked, and a kind outside these four passes unchecked.
    const bool missing =
        (kind == VN_IMAGE_SURFACE && !img->surface) || (kind == VN_IMAGE_TEXTURE && !img->texture) ||
        (kind == VN_IMAGE_CUBE && !img->cubeTexture) || (kind == VN_IMAGE_VOLUME && !img->volumeTexture);
    if (missing)
    {
        mgr->ReleaseImage(&img, true);
        return nullptr;
    }
    return img;
}

// Set 1 needs a scene and gives null without one; other sets are passed on even when the scene is
// null.
vn_ProcImage* qk_FindImageDefinition(CSceneMgr* scene, const char* name, int set)
{
    if (!name || !*name || (set == 1 && !scene)) return nullptr;
    return qk_SceneSeam().FindImageDefinition(scene, name, set);
}

vn_Image* qk_GetScreenShot(int kind, int format)
{
    const vn_DeviceFacts& facts = qk_App().deviceFacts;
    const vn_Settings& settings = qk_App().settings;
    CImageMgr* mgr = qk_ImageMgr();
    if (!mgr || !facts.device) return nullptr;
    // The front buffer covers the whole display, so the capture surface has the display's size
    // while the result has the back buffer's.
    vn_Image* temp =
        mgr->CreateImage(VN_IMAGE_SURFACE, facts.displayWidth, facts.displayHeight, "TempSaveImage1", 21, 1);
    if (!temp || !temp->surface)
    {
        if (temp) mgr->ReleaseImage(&temp, true);
        return nullptr;
    }
    vn_Image* result = qk_CreateBlankImage(facts.backBufferWidth, facts.backBufferHeight, "qk_GetScreenShot",
                                           kind, format, 1);
    if (!result)
    {
        mgr->ReleaseImage(&temp, true);
        return nullptr;
    }
    VN_DXERR(facts.device->GetFrontBufferData(0, temp->surface));
    RECT source{};
    // In a window the picture starts at the window's position on the display; in full screen it
    // starts at 0, 0.
    if (settings.windowed) source.left = settings.windowX, source.top = settings.windowY;
    source.right = source.left + facts.backBufferWidth - 1;
    source.bottom = source.top + facts.backBufferHeight - 1;
    result->BlitFrom(nullptr, temp, &source, VN_BLIT_PERPIXEL, 100);
    mgr->ReleaseImage(&temp, true);
    return result;
}

// Grows the rectangle around pixels that differ from the background. Without reset it extends the
// caller's rectangle, so several images can share one. True means only that both pointers were
// given: an image of pure background, or one that cannot be locked, leaves the rectangle as it
// was, at -1 after a reset.
bool qk_GetImageContentRect(RECT* rect, vn_Image* image, bool reset, uint32_t background)
{
    if (!image || !rect) return false;
    if (reset) *rect = RECT{-1, -1, -1, -1};
    vn_Canvas canvas(image);
    if (!canvas.Lock()) return true;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
        {
            int r = 0, g = 0, b = 0;
            canvas.ReadPixelRGB(x, y, &r, &g, &b);
            const uint32_t c = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
            // Red is in the low byte and the top byte of the background is ignored, so 0xFF0000FF
            // matches pure red.
            if (c == (background & 0xFFFFFF)) continue;
            // A left of -1 marks a rectangle that is still empty, and the first differing pixel
            // sets all four sides.
            if (rect->left == -1)
            {
                rect->left = rect->right = x;
                rect->top = rect->bottom = y;
                continue;
            }
            if (x < rect->left) rect->left = x;
            if (x > rect->right) rect->right = x + 2;
            if (y < rect->top) rect->top = y;
            if (y > rect->bottom) rect->bottom = y + 1;
        }
    return true;
}
