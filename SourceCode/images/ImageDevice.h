// ImageDevice.h - what the images need from around them: the clock, the device's limits, the
// files of the package and the disk, and the hooks through which the movie reader takes part in an
// image's life. The scene subsystem takes part through the scene seam (foundation/SceneSeam.h).
#pragma once

#include <cstdint>

struct vn_Image;
struct vn_FileBuffer;

// Milliseconds of a steady clock (the multimedia timer's role).
uint32_t vn_NowMs();

// The device's largest texture sides (16384 each where it does not say); false without a device.
bool vn_MaxTextureSize(int* width, int* height);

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

// The movie reader's seam (AVIReader.cpp implements it, so that the image manager links without
// the movie decoder). The default plays no movie.
class vn_ImageHooks
{
public:
    virtual ~vn_ImageHooks() = default;
    // Destroys the image's movie reader (and deletes its temporary file).
    virtual void DestroyMovie(vn_Image* image);
    // Opens a movie file into the image; false when it cannot be played.
    virtual bool OpenMovie(vn_Image* image, vn_FileBuffer* buffer, const char* fileName);
};
// The installed movie reader, or the default one while none is installed.
vn_ImageHooks& qk_ImageHooks();
// Installs the movie reader; null puts the default back.
void qk_SetImageHooks(vn_ImageHooks* hooks);

void vn_DestroyMovie(vn_Image* image);
// Renders the image's bound scene into it again: through the scene seam when it does so, else by
// the binding itself.
void vn_RenderImageAgain(vn_Image* image);
// Resets the player scene's render states before drawing onto the back buffer, and afterwards
// restores its current view's depth mode and material (nothing without a scene seam).
void vn_ResetSceneRenderStates();
void vn_RestoreSceneState();
