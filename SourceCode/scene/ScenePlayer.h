// ScenePlayer.h - what the scene reads of the player window above it and asks it to do: the
// device and its limits, play state and clocks, the mouse, stereo, the camera's network send, the
// loading progress and flags, the scene event table, the plug-ins' scene callbacks, and the scene
// bracket of the drawing. The sound listener and the keys are the foundation's services
// (vn_PlayerSeam::SoundSystem, qk_IsKeyDown).
//
// The player window implements vn_ScenePlayer and installs it with qk_SetScenePlayer while it
// exists (tests install a fake). qk_ScenePlayer() is the one way to it; until one is installed it
// is a default that answers as a process with no player window (ScenePlayer.cpp), so callers
// never test for one.
#pragma once

#include <cstdint>

#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"
#include "foundation/PlayState.h"
#include "win32/WinTypes.h"

class CSceneMgr;
struct vn_FileBuffer;
struct vn_Object;

// The player's stereo rendering: on, its settings enabled, the eye separation, the eye drawn.
struct vn_StereoState
{
    bool on = false;
    bool enabled = false;
    float separation = 0.0f;
    int eye = 0;
};

// The application's switches and the look of its loading bar, which scripts and plug-ins read and
// change by name (the system variables "ExitOnEscapeKey" ... "ProgressBarBkColor"). Colours are
// 0x00BBGGRR as scripts give them.
struct vn_PlayerSwitches
{
    bool exitOnEscapeKey = false;
    bool statOnF2Key = false;
    bool modeOnF3Key = false;
    bool modeDlgOnF4Key = false;
    bool netSendViewChange = false;
    bool netRecvViewChange = false;
    bool progressBarOn = false;
    bool progressBarDrawText = false;
    bool progressBarDrawFrame = false;
    bool progressBarDrawBack = false;
    float progressBarWidth = 0.0f;
    float progressBarHeight = 0.0f;
    float progressBarX = 0.0f;
    float progressBarY = 0.0f;
    uint32_t progressBarColor = 0;
    uint32_t progressBarTextColor = 0;
    uint32_t progressBarFrameColor = 0;
    uint32_t progressBarBkColor = 0;
};

// The thirteen device options of the player window ("StencilBuffer", "WBuffer", "Shaders",
// "RenderImage15", "RenderImage16", "RenderImage32", "RenderImage32A", "RenderImage24", "BumpMap",
// "PixelFog", "VertexFog", "WFog", "RangeFog"), each with whether the device offers it (taken when
// the device was last created). A change takes effect when the device is made again.
struct vn_DeviceOptionSet
{
    static constexpr int kCount = 13;
    bool enabled[kCount] = {};
    bool available[kCount] = {};
};

// The program's version text: four numbers separated by dots.
inline constexpr const char* kVn_VersionText = "2.0.0.955";

class vn_ScenePlayer
{
public:
    virtual ~vn_ScenePlayer() = default;

    // ---- Progress of long work on the scene's thread (CMainApplication::UpdateProgressBar).
    // Shows done of total unless suppressed; false when the user asked to stop.
    virtual bool UpdateProgressBar(int total, int done);
    // While on, progress reports are not shown (the image maker sets it around each operation).
    virtual void SetSuppressProgress(bool on);

    // ---- What the scene reads of the player window. The defaults are a window without a scene:
    // the device of qk_App().deviceFacts, nothing playing, no limits (so meshes stay in system
    // memory), no clock, buttons, stereo or network.
    virtual IDirect3DDevice9* Device();
    virtual int BackBufferWidth();
    virtual int BackBufferHeight();
    // 0 running, 1 stopped, -2 quit requested; and the pause flag.
    virtual vn_PlayState PlayState();
    virtual bool Paused();
    // The system variables "MaxVerticies" and "MaxIndicies": the device's mesh limits, which a
    // script may lower.
    virtual uint32_t MaxVertices();
    virtual uint32_t MaxIndices();
    // CMainApplication::DeviceCreateVertexBuffer: a managed-pool buffer on the player's device,
    // a failure reported there.
    virtual HRESULT DeviceCreateVertexBuffer(UINT length, DWORD usage, DWORD fvf,
                                             IDirect3DVertexBuffer9** buffer);
    // The system variable "MaxTextureStages" (the device's simultaneous textures, which a script
    // may lower), the "BumpMap" flag and the player window's lighting vertex shader of bump passes.
    virtual int MaxTextureStages();
    virtual bool BumpMapping();
    virtual IDirect3DVertexShader9* LightingVertexShader();
    // The scene clock (ms, paused time excluded) and this frame's step.
    virtual uint32_t SceneClock();
    virtual uint32_t FrameStep();
    // The mouse buttons and Shift as the player window's messages left them.
    virtual bool LeftButtonHeld();
    virtual bool RightButtonHeld();
    virtual bool ShiftHeld();
    // Set while the scene is rendered into an image.
    virtual bool RenderingToImage();
    virtual vn_StereoState Stereo();
    // The camera goes to the other players: a network session is open and its
    // "NetSendViewChange" switch is on. Then a send to every player (false when refused or not
    // connected).
    virtual bool NetSendViewChange();
    virtual bool SendNetMessage(uint32_t kind, const void* payload, uint32_t bytes);
    // Frees the Lisp code of the named scene events; CMainApplication::FireSceneEnd.
    virtual void ClearSceneEvents();
    virtual void FireSceneEnd();
    // The player window's scene manager, or null.
    virtual CSceneMgr* Scene();
    // Makes another scene manager the player window's current one for a while (a scene snapshot
    // loads and renders its own scene file as the current scene), and the player's own back.
    virtual void SetScene(CSceneMgr* scene);

    // The objects the player window remembers are weak handles; this forgets them.
    virtual void ForgetObjects();

    // ---- Loading a scene (the progress text, the scene event table, the player's flags; the
    // progress itself is UpdateProgressBar above).
    // CMainApplication::SetProgressText: the loading text (null clears it) of a phase.
    virtual void SetProgressText(const char* text, int phase);
    // The index 0..46 of a scene event named so (without regard to case); 47 when none is.
    virtual int SceneEventIndex(const char* name);
    // The slot holding the Lisp code of a scene event (0..46), or null without an event table.
    virtual vn_FileBuffer** SceneEventCode(int event);
    // Runs Lisp code (or, with null code, the event table's own) as scene event `event` for the
    // named object; false when the result is nil (a veto). True without a player window.
    virtual bool FireSceneEvent(int event, const vn_FileBuffer* code, const char* objectName);
    // Sets a Lisp text variable of the scene scripts ("vObject").
    virtual void SetLispVariable(const char* name, const char* value);
    // Calls every loaded plug-in's SceneObjectPick callback in load order.
    virtual void PlugInsObjectPick(vn_Object* object);
    // Every loaded plug-in's SceneObjectColis callback in load order when an object is hit; false
    // when a plug-in ended the hit there.
    virtual bool PlugInsObjectColis(vn_Object* hit, vn_Object* hitter);
    // Leaves full screen before a message is shown; false when the device cannot be made again.
    virtual bool LeaveFullScreen();
    // CPlenwickApp::RequestQuit.
    virtual void RequestQuit();
    // The player plays a scene appended to its own executable.
    virtual bool PlaysAppendedScene();
    // The asset-loading flag (set while the scene loads images) and the load-aborted flag.
    virtual void SetAssetLoading(bool on);
    virtual void SetLoadAborted(bool on);
    // The mouse position in the player window's client area.
    virtual void MousePosition(int* x, int* y);
    // The device capability flags "WBuffer" and "StencilBuffer", "PixelFog", "VertexFog",
    // "RangeFog", and the game variables' antialiasing mode.
    virtual bool DeviceFlag(const char* name);
    virtual int AntialiasMode();

    // ---- Drawing the scene (the render pass and the object drawing).
    // The player window's scene is begun (drawing calls are made only inside it); by default
    // the device facts' open scene count.
    virtual bool SceneBegun();
    // Every loaded plug-in's ScenePreDraw callback, in load order, with the frame's step in ms.
    virtual void PlugInsScenePreDraw(int frameMs);
    // CMainApplication::DeviceSetFVF and DeviceSetStreamSource (stream 0), failures reported there.
    virtual HRESULT DeviceSetFVF(DWORD fvf);
    virtual HRESULT DeviceSetStreamSource(IDirect3DVertexBuffer9* buffer, UINT stride);
    // Every loaded plug-in's SceneObjectNewGround callback, in load order.
    virtual void PlugInsNewGround(vn_Object* object);
};

// The installed player window, or the default one while none is installed.
vn_ScenePlayer& qk_ScenePlayer();
// Installs the player window's side of the scene; null puts the default back.
void qk_SetScenePlayer(vn_ScenePlayer* player);
