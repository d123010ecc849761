// ApiImages.cpp - plug-in entries of the image manager's images: finding them, their sizes and
// formats, locking them for pixel access with a drawing surface attached, blurring and saving.
// An image handle from a plug-in is used only when the image manager holds that image.
#include "images/Draw.h"
#include "images/ImageMgr.h"
#include "scene/SceneSeams.h"
#include "script/ApiImages.h"
#include "script/ApiTable.h"

namespace
{
// Blur of slot 54: full strength, colour and alpha, the kernel wrapping at the edges.
constexpr int kBlurStrength = 100;

IDirect3DDevice9* GetD3DDevice()
{
    vn_ScenePlayer* player = qk_ScenePlayer();
    return player ? player->Device() : nullptr;
}
vn_Image* GetImage(const char* name)
{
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
    return qk_ScenePlayer() && images && images->PurgeIdleImages(idleMs);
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
