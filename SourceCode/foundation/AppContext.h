// AppContext.h - what the foundation and the subsystems below the application need of it.
//
// The application object, the player window, the game variables, the input devices and the scene
// manager live above the foundation. They fill this one record at start-up (tests fill it
// themselves); lower code reads and writes these fields and calls the hooks, never reaching upward
// directly. Every hook may be empty; callers check before calling.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "d3d9/D3D9Types.h"
#include "win32/WinTypes.h"

class CPackage;
struct vn_Object;
struct vn_Alteration;
struct vn_Animation;
struct IDirect3DDevice9;
struct IDirect3D9;
struct vn_ViewLens;
class CImageMgr;
struct vn_ObjectAccess;
struct vn_SceneDrawAccess;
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

struct vn_AppContext
{
    // Application object.
    int fileVersion = 0;       // version of the file being read
    int playState = 1;         // 0 running, 1 stopped, -2 quit requested
    bool userFileOpen = false; // while set every package read goes to the scene package
    bool imageAcquisition = false;
    uint8_t jobWithDisabledWindow = 0;
    CPackage* scenePackage = nullptr;
    CPackage* cachePackage = nullptr;
    std::string exeBaseName = "vantrelviewer";
    std::string userName;
    int displayWidth = 0;
    int displayHeight = 0;
    int desktopBits = 32;
    HWND mainWindow = nullptr;   // the framework main window, when there is one
    uint8_t modalBox = 0;        // 1 while a message box is on screen
    HWND playerWindow = nullptr; // the player window's handle, when it exists

    // Game variables.
    std::vector<std::string> searchLists[8]; // by vn_FileKind; each folder ends with a separator
    bool windowed = true;
    int windowX = 0;
    int windowY = 0;
    int numberDecimals = 3;
    std::string penShape;
    uint64_t imageCacheBudget = 10000000;
    vn_ColorRamp* defaultRamp = nullptr; // "GRADECOLOR"; colour ramp preset 10 copies it

    // Application object: the Direct3D object for adapter, mode and multisample queries, and the
    // copy of the device capabilities that the foundation reads.
    IDirect3D9* direct3d = nullptr;
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    uint32_t vertexShaderVersion = 0;
    bool cubeTextures = true;
    bool volumeTextures = true;

    // Player window: the render device and what the images need of it.
    IDirect3DDevice9* device = nullptr; // null before the device is created
    CImageMgr* imageMgr = nullptr;
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    D3DFORMAT backBufferFormat = D3DFMT_X8R8G8B8; // the default format of new images
    bool noStretch = false;                       // textures the device enlarged are not stretched
    int deviceScenes = 0;                         // open device scenes (the back-buffer copy draws only then)

    // Input devices.
    uint8_t userAbort = 0;

    // Scene manager reading state.
    std::string sceneFileName; // its folder is searched first for files
    vn_Object* readingObject = nullptr;
    vn_Alteration* readingAlteration = nullptr;
    vn_Animation* readingAnimation = nullptr;
    bool merging = false;
    bool keepNames = false;
    std::string mergePrefix;
    int readingKind = -1;           // kind code of the instance that readingObject/... names
    bool playerSceneExists = false; // the player window has a scene (image-name merging)
    bool imageLibraryFlags[2] = {}; // both set: the scene's own procedural images keep names
    std::function<bool(const char*)> sceneHasProcImage; // the scene's image maker defines it

    // Hooks installed by the higher subsystems.
    std::function<void()> pumpMessages;           // CPlenwickApp::PumpMessages
    std::function<bool(int)> isKeyDown;           // CControls::IsKeyDown (device code 0..255)
    std::function<void(HWND, bool)> enableWindow; // enable or disable input to a window
    std::function<vn_ViewLens*(int)> viewLens;    // a scene view's lens (-1: the current view)
    vn_ObjectAccess* objectAccess = nullptr;      // scene objects for the frame helpers (Geometry.h)
    vn_SceneDrawAccess* sceneDraw = nullptr;      // the player's scene for the debug drawing (Geometry.h)
    // vn_TextBlit::CreateFontFromDescription: (device context, font description) -> a GDI font
    // (HFONT) the caller selects and deletes, or null.
    std::function<void*(void*, const char*)> fontFromDescription;
};

// The one process-wide context.
vn_AppContext& qk_App();
