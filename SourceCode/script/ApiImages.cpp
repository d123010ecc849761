// ApiImages.cpp - plug-in entries of the image manager's images: finding them, their sizes and
// formats, locking them for pixel access with a drawing surface attached, resizing, blurring,
// saving, rendering the scene into them and releasing them.
// An image handle from a plug-in is used only when the image manager holds that image.
#include <cstring>

#include "foundation/AppContext.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"
#include "images/Draw.h"
#include "images/ImageAcquire.h"
#include "images/ImageMgr.h"
#include "scene/Materials.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "script/ApiScene.h"
#include "script/ApiImages.h"
#include "script/ApiTable.h"
#include "script/ScriptPlayer.h"

namespace
{
// Blur of slot 54: full strength, colour and alpha, the kernel wrapping at the edges.
constexpr int kBlurStrength = 100;

IDirect3DDevice9* GetD3DDevice()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.Device();
}
vn_Image* GetBackBufferImage()
{
    vn_ScriptPlayer& player = qk_ScriptPlayer();
    return player.BackBufferImage();
}
vn_Image* GetImage(const char* name)
{
    if (name && std::strcmp(name, "*BackBuffer*") == 0) return GetBackBufferImage();
    CImageMgr* images = qk_ImageMgr();
    return images && name && *name ? images->FindImage(name) : nullptr;
}
int GetImageWidth(vn_Image* image)
{
    image = vn_ApiImage(image);
    return image ? image->width : -1;
}
int GetImageHeight(vn_Image* image)
{
    image = vn_ApiImage(image);
    return image ? image->height : -1;
}
int GetImageFormat(vn_Image* image)
{
    image = vn_ApiImage(image);
    return image ? image->format : 0;
}

// Locking attaches a fresh drawing surface (at its defaults) and locks the pixels through it.
bool LockImage(vn_Image* image)
{
    image = vn_ApiImage(image);
    if (!image || image->drawingCanvas || image->locked) return false;
    auto* canvas = new vn_Canvas(image);
    if (!canvas->Lock())
    {
        delete canvas;
        return false;
    }
    image->drawingCanvas = canvas;
    return true;
}
void* GetImageBits(vn_Image* image)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    return canvas ? canvas->bits : nullptr;
}
bool UnlockImage(vn_Image* image)
{
    vn_Canvas* canvas = vn_ApiCanvas(image);
    if (!canvas) return false;
    canvas->Unlock();
    delete canvas;
    image->drawingCanvas = nullptr;
    image->MarkDirty(nullptr, nullptr);
    image->GenerateMipmaps();
    return true;
}
// A new image of the size takes the old one's content, stretched, and its record takes over the
// new pixels, so the handle stays valid. Drawing surfaces attached before must be made again.
bool SetImageSize(vn_Image* image, int width, int height)
{
    image = vn_ApiImage(image);
    CImageMgr* images = qk_ImageMgr();
    if (!image || !images || width <= 0 || height <= 0 || image->locked) return false;
    vn_Image* made =
        qk_CreateBlankImage(width, height, image->name, image->kind, image->format, image->mipLevels);
    if (!made) return false;
    made->options = image->options;
    if (!made->BlitFrom(nullptr, image, nullptr, VN_BLIT_STRETCH, 100))
        vn_LogMessage("SetImageSize: the old content of %s could not be copied",
                      image->name ? image->name : "");
    const int64_t oldBytes = int64_t(image->level0Bytes) + image->otherLevelBytes;
    const int64_t madeBytes = int64_t(made->level0Bytes) + made->otherLevelBytes;
    image->ReleaseResources();
    image->surface = made->surface;
    image->texture = made->texture;
    image->volumeTexture = made->volumeTexture;
    image->cubeTexture = made->cubeTexture;
    made->surface = nullptr;
    made->texture = nullptr;
    made->volumeTexture = nullptr;
    made->cubeTexture = nullptr;
    image->width = made->width;
    image->height = made->height;
    image->extraWidth = made->extraWidth;
    image->extraHeight = made->extraHeight;
    image->format = made->format;
    image->mipLevels = made->mipLevels;
    image->level0Bytes = made->level0Bytes;
    image->otherLevelBytes = made->otherLevelBytes;
    for (auto& level : image->backup)
        level.reset();
    made->level0Bytes = made->otherLevelBytes = 0;
    images->Account(image, oldBytes);
    images->Account(made, madeBytes);
    images->ReleaseImage(&made, true);
    return true;
}

// Renders the player's scene from the camera into the image, through a binding made for the call
// with the current view's background colour.
bool RenderSceneToImage(vn_Image* image, vn_Object* camera)
{
    image = vn_ApiImage(image);
    camera = camera ? vn_ApiObject(camera) : nullptr;
    CSceneMgr* scene = nullptr;
    const vn_View* view = vn_ApiCurrentView(&scene);
    if (!image || !camera || !view) return false;
    vn_RenderToImage binding;
    binding.Init(scene, camera, view->BackColor);
    const bool rendered = binding.Render(image, false);
    binding.Free();
    return rendered;
}

// Deletes the package entry of the name, then every stage of the scene's materials holding that
// image lets it go.
bool ReleaseImage(const char* name)
{
    CImageMgr* images = qk_ImageMgr();
    vn_Image* image = images && name && *name ? images->FindImage(name) : nullptr;
    if (!image) return false;
    if (CPackage* package = qk_App().player.scenePackage) package->DeleteEntry(name);
    if (CSceneMgr* scene = vn_ApiScene())
        for (vn_Material* material : scene->materials)
            for (auto& stage : material->stages)
                if (stage && stage->image == image) images->ReleaseImage(&stage->image, false);
    return true;
}

bool BlurImage(vn_Image* image, int kernelWidth, int kernelHeight)
{
    image = vn_ApiImage(image);
    return image && image->Blur(kernelWidth, kernelHeight, kBlurStrength, false, true);
}
bool SaveImageToFile(vn_Image* image, const char* path)
{
    image = vn_ApiImage(image);
    return image && path && *path && image->SaveToFile(path);
}
bool FreeImageMemory(int idleMs)
{
    CImageMgr* images = qk_ImageMgr();
    return images && images->PurgeIdleImages(idleMs);
}
} // namespace

vn_Image* vn_ApiImage(vn_Image* image)
{
    CImageMgr* images = qk_ImageMgr();
    return image && images && images->Owns(image) ? image : nullptr;
}

vn_Canvas* vn_ApiCanvas(vn_Image* image)
{
    image = vn_ApiImage(image);
    vn_Canvas* canvas = image ? image->drawingCanvas : nullptr;
    return canvas && canvas->locked ? canvas : nullptr;
}

void vn_FillImageEntries(vn_ApiEntry* table)
{
    auto put = [table](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    put(VN_SLOT_GetD3DDevice, &GetD3DDevice);
    put(VN_SLOT_GetImage, &GetImage);
    put(VN_SLOT_GetBackBufferImage, &GetBackBufferImage);
    put(VN_SLOT_SetImageSize, &SetImageSize);
    put(VN_SLOT_RenderSceneToImage, &RenderSceneToImage);
    put(VN_SLOT_ReleaseImage, &ReleaseImage);
    put(VN_SLOT_GetImageWidth, &GetImageWidth);
    put(VN_SLOT_GetImageHeight, &GetImageHeight);
    put(VN_SLOT_GetImageFormat, &GetImageFormat);
    put(VN_SLOT_LockImage, &LockImage);
    put(VN_SLOT_GetImageBits, &GetImageBits);
    put(VN_SLOT_UnlockImage, &UnlockImage);
    put(VN_SLOT_BlurImage, &BlurImage);
    put(VN_SLOT_SaveImageToFile, &SaveImageToFile);
    put(VN_SLOT_FreeImageMemory, &FreeImageMemory);
}
