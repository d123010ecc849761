// ImageDevice.h - what the images need from around them: the clock, the device's limits, the
// files of the package and the disk, and the hooks through which the movie reader and the scene
// manager (higher subsystems) take part in an image's life.
#pragma once

#include <cstdint>

struct vn_Image;
struct vn_FileBuffer;
struct vn_RenderToImage;

// Milliseconds of a steady clock (the multimedia timer's role).
uint32_t vn_NowMs();

// True when the device can hold an image of this kind and size (sizes above 0 and within its
// largest texture, cube edge or volume extent).
bool vn_FitsDevice(int kind, int width, int height);

// A texture size the device accepts that is at least width x height (qk_FitTextureSize with the
// image's int fields); false when none is found or the request exceeds the largest texture.
bool vn_ImageFitTextureSize(int* width, int* height, int* format);

// The image file: in the scene package while a user file is open, else on disk along the search
// lists (names from scenes never leave them).
bool vn_HasImageFile(const char* name);
vn_FileBuffer* vn_ReadImageFile(const char* name);

// Hooks installed by the subsystems that own these parts; each may be empty.
struct vn_ImageHooks
{
    // Destroys the image's movie reader (and deletes its temporary file).
    void (*destroyMovie)(vn_Image* image) = nullptr;
    // Opens a movie file into the image; false when it cannot be played.
    bool (*openMovie)(vn_Image* image, vn_FileBuffer* buffer, const char* fileName) = nullptr;
    // Destroys the scene manager of a binding that owns it.
    void (*freeRenderScene)(vn_RenderToImage* binding) = nullptr;
    // Renders the bound scene into the image again at the image's own size.
    bool (*renderImage)(vn_Image* image) = nullptr;
    // The image maker: renders the procedural image of that name (of the scene's own library when
    // lookInScene, else of the player's) and hands over its output with the definition's change
    // time and byte size; null when no definition of that name exists or rendering fails.
    vn_Image* (*renderProcedural)(void* scene, const char* name, int kind, int mipLevels, bool lookInScene,
                                  bool useDefinitionMap, int* fileTime, int* fileSize) = nullptr;
    // The scene manager around a copy drawn onto the back buffer: reset the render states a draw
    // left behind, and afterwards restore the current view's depth mode and material.
    void (*resetRenderStates)() = nullptr;
    void (*restoreSceneState)() = nullptr;
    // The procedural image definition of that name (set 0 the player's, 1 the scene's), or null.
    void* (*findDefinition)(void* scene, const char* name, int set) = nullptr;
};
vn_ImageHooks& vn_GetImageHooks();

void vn_DestroyMovie(vn_Image* image);
void vn_FreeRenderScene(vn_RenderToImage* binding);
void vn_RenderImageAgain(vn_Image* image);
