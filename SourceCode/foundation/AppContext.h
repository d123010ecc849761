// AppContext.h - the records the higher subsystems fill for the foundation and the subsystems
// below the application.
//
// Each record has one owner, and a line that holds one can touch only what that owner keeps:
// `vn_Settings` (the game variables and search lists, read from the .cfg and the registry),
// `vn_DeviceFacts` (the Direct3D object, the device and what the images need of it), and
// `vn_PlayerState` (the application object's play state, packages and windows). The scene
// manager installs `vn_SceneSeam` (SceneSeam.h, qk_SceneSeam()) and the player window
// `vn_PlayerSeam` (PlayerSeam.h, qk_PlayerSeam()); neither is here, and neither is ever null. The
// state of one scene being read is not here: it travels with the read (`vn_ReadContext`,
// ReadContext.h). No plug-in reads these records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3d9/D3D9Types.h"
#include "foundation/PlayState.h"
#include "win32/WinTypes.h"

class CPackage;
class CImageMgr;
struct IDirect3DDevice9;
struct IDirect3D9;
struct vn_ColorRamp;

// Search-list kinds of the game variables (the .cfg keys BMPPATH ... SHADERPATH).
enum vn_FileKind : int
{
    VN_KIND_IMAGES = 0,
    VN_KIND_SOUNDS = 1,
    VN_KIND_SCENES = 2,
    VN_KIND_MESHES = 3,
    VN_KIND_PLUGINS = 6,
    VN_KIND_SHADERS = 7,
};

// The game variables and the settings the application read at start-up.
struct vn_Settings
{
    std::vector<std::string> searchLists[8]; // by vn_FileKind; each folder ends with a separator
    bool windowed = true;
    int windowX = 0;
    int windowY = 0;
    int numberDecimals = 3;
    std::string penShape;
    uint64_t imageCacheBudget = 10000000;
    uint64_t scriptMemoryBudget = 256ull << 20; // cells, texts and bindings of one Lisp interpreter
    vn_ColorRamp* defaultRamp = nullptr;        // "GRADECOLOR"; colour ramp preset 10 copies it
    std::string exeBaseName = "vantrelviewer";
    std::string userName;
    bool retryMissingImages = false;     // a stage whose image failed to load tries again on each draw
    bool backgroundImageLoading = false; // stage images load one per frame after the scene is up
};

// The Direct3D object and the device: the copy of the capabilities that the foundation reads, the
// display, the player window's device and back buffer, and the image manager on that device.
struct vn_DeviceFacts
{
    IDirect3D9* direct3d = nullptr; // for adapter, mode and multisample queries
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    uint32_t vertexShaderVersion = 0;
    uint32_t maxVertexBlendMatrices = 0; // 0: ask the device
    bool cubeTextures = true;
    bool volumeTextures = true;
    int displayWidth = 0;
    int displayHeight = 0;
    int desktopBits = 32;

    IDirect3DDevice9* device = nullptr; // null before the device is created
    CImageMgr* imageMgr = nullptr;
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    D3DFORMAT backBufferFormat = D3DFMT_X8R8G8B8; // the default format of new images
    int deviceScenes = 0;                         // open device scenes (the back-buffer copy draws only then)
};

// The application object's state: playing, the packages, the windows and the abort request.
// The modal prompts of scripts and plug-ins for an object or a point: the player window's left
// button answers them.
struct vn_PromptState
{
    enum Mode : int
    {
        NONE = 0,
        OBJECT = 1,
        WINDOW_POINT = 3,
        SCENE_POINT = 4,
    };
    int mode = NONE;
    bool active = false;       // a prompt is waiting (a second one is refused)
    uint64_t answerObject = 0; // the object picked (a weak handle)
    float answerPoint[3] = {}; // the pick ray's origin for the point
};

struct vn_PlayerState
{
    vn_PlayState playState = VN_PLAY_STOPPED;
    bool userFileOpen = false; // while set every package read goes to the scene package
    bool imageAcquisition = false;
    uint8_t jobWithDisabledWindow = 0;
    uint8_t userAbort = 0; // set by the input devices
    CPackage* scenePackage = nullptr;
    CPackage* cachePackage = nullptr;
    HWND mainWindow = nullptr;      // the framework main window, when there is one
    uint8_t modalBox = 0;           // 1 while a message box is on screen
    HWND playerWindow = nullptr;    // the player window's handle, when it exists
    std::string sceneFileName;      // the scene played; its folder is searched first for files
    std::string scenePackageSource; // the file the open scene package came from (the program, for
                                    // a package appended to it); empty: the package's own path
    bool playerSceneExists = false; // the player window has a scene (image-name merging)
    vn_PromptState prompt;
};

struct vn_AppContext
{
    vn_Settings settings;
    vn_DeviceFacts deviceFacts;
    vn_PlayerState player;
};

// The one process-wide context.
vn_AppContext& qk_App();
