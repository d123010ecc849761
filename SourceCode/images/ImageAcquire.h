// ImageAcquire.h - images by asset name (reused when cached, rendered by the image maker, or
// loaded), blank images, screen captures and the content rectangle of an image.
#pragma once

#include "win32/WinTypes.h"

class CSceneMgr;
struct vn_Image;
struct vn_ImageOptions;
struct vn_ProcImage;

// keepSize: a file loaded into a texture the device enlarged keeps its own size (see
// vn_Image::InitFromFile).
vn_Image* qk_AcquireImage(CSceneMgr* scene, const char* taggedName, int kind, bool lookInSceneFirst,
                          int mipLevels, int format, bool useDefinitionMap, const vn_ImageOptions* options,
                          bool keepSize = false);
vn_Image* qk_CreateBlankImage(int width, int height, const char* name, int kind, int format, int mipLevels);
vn_ProcImage* qk_FindImageDefinition(CSceneMgr* scene, const char* name, int set);
vn_Image* qk_GetScreenShot(int kind, int format);
bool qk_GetImageContentRect(RECT* rect, vn_Image* image, bool reset, uint32_t background);
