// PlayerSeam.h - everything the foundation and the images ask of the application and the player
// window, which live above them: the message pump, message boxes, the input devices' keys, the
// main window's input, the cursor, the player window's part in rendering into an image, and what
// the scene reads of the player window (device, limits, clocks, buttons, stereo, network, sound,
// scene events).
//
// The application implements this class once and installs it in qk_App().playerSeam at start-up
// (tests install their own). Every entry has a default that acts as a process with no player
// window: the thread's own messages are pumped, boxes go to the platform, no key is down.
#pragma once

#include <cstdint>
#include <string>

#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"
#include "foundation/PlayState.h"
#include "win32/WinTypes.h"

class CSceneMgr;
class CInternet;
class vn_SoundSystem;
class vn_InputDevices;
class vn_NetworkSession;
struct vn_FileBuffer;
struct vn_Object;
struct vn_Image;
struct vn_Animation;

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

class vn_PlayerSeam
{
public:
    virtual ~vn_PlayerSeam() = default;

    // CPlenwickApp::PumpMessages: one turn of the UI thread's message loop while it waits.
    virtual void PumpMessages();
    // Shows a message box on the window and returns the button chosen.
    virtual int MessageBox(HWND window, const char* title, const char* text, UINT style);
    // CControls::IsKeyDown: a key of the input devices' keyboard (device code 0..255) is down.
    virtual bool IsKeyDown(int code);
    // Enables or disables input to a window.
    virtual void EnableWindow(HWND window, bool enable);
    // The cursor's display count after raising (show) or lowering it by one, and its count now.
    virtual int ShowCursor(bool show);
    virtual int CursorCount();

    // ---- Rendering a scene into an image (vn_RenderToImage, images/ImageMgr.h).
    // Whether the device renders into textures of a format (asked for D3DFMT_R8G8B8,
    // D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5 and D3DFMT_A1R5G5B5).
    virtual bool CanRenderIntoFormat(int format);
    // The player window's device scene bracket.
    virtual void BeginScene();
    virtual void EndScene();
    // The mark set while a scene is rendered into an image.
    virtual void SetImageRenderingMark(bool on);

    // ---- Progress of long work on the scene's thread (CMainApplication::UpdateProgressBar).
    // Shows done of total unless suppressed; false when the user asked to stop.
    virtual bool UpdateProgressBar(int total, int done);
    // While on, progress reports are not shown (the image maker sets it around each operation).
    virtual void SetSuppressProgress(bool on);

    // ---- What the scene reads of the player window. The defaults are a window without a scene:
    // the device of qk_App().deviceFacts, nothing playing, no limits (so meshes stay in system
    // memory), no clock, buttons, stereo, network or sound.
    virtual IDirect3DDevice9* Device();
    virtual int BackBufferWidth();
    virtual int BackBufferHeight();
    // The image standing for the player window's back buffer (null without a window).
    virtual vn_Image* BackBufferImage();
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
    virtual bool LeftButtonHeld();
    virtual bool RightButtonHeld();
    virtual bool MiddleButtonHeld();
    // CMainApplication::GetCameraStrafeVector: the current view's sideways step for the speed,
    // at most the largest step; false without a player window.
    virtual bool CameraStrafeVector(D3DXVECTOR3* out, float largestStep, float speed);
    virtual bool ShiftHeld();
    // Set while the scene is rendered into an image.
    virtual bool RenderingToImage();
    virtual vn_StereoState Stereo();
    // The network session (null without one), its "NetSendViewChange" setting and a send to every
    // player (false when refused or not connected).
    virtual CInternet* Internet();
    virtual bool NetSendViewChange();
    virtual bool SendNetMessage(uint32_t kind, const void* payload, uint32_t bytes);
    // A message to one player by name (null: every player), with or without guaranteed delivery
    // (the scripts' data messages). False when refused or not connected.
    virtual bool SendNetMessageTo(uint32_t kind, const void* payload, uint32_t bytes, const char* player,
                                  bool guaranteed);
    // Only while this player hosts a connected session: a message to every other player with
    // guaranteed delivery (the behaviours' activations). False otherwise.
    virtual bool BroadcastFromHost(uint32_t kind, const void* payload, uint32_t bytes);
    // CSound::UpdateListener; false without a sound system.
    virtual bool UpdateListener(const D3DXVECTOR3& position, const D3DXVECTOR3& front,
                                const D3DXVECTOR3& top);
    virtual bool HasSoundSystem();
    // The devices as the plug-in entries, the builtins and the behaviours use them
    // (foundation/DeviceServices.h); null without them.
    virtual vn_SoundSystem* SoundSystem();
    virtual vn_InputDevices* InputDevices();
    virtual vn_NetworkSession* NetworkSession();
    // Arms (after killing it) or kills a timer of the player window; false without the window.
    virtual bool SetWindowTimer(uint32_t id, uint32_t periodMs);
    virtual bool KillWindowTimer(uint32_t id);
    // The application's main window, else the player window; null without either.
    virtual void* MainWindowHandle();
    // vn_SetCursorPos (false when ignored), vn_Sleep (false when the pumping wait was refused),
    // the play loop's frame-time limit (false without an application).
    virtual bool SetCursorPosition(int x, int y);
    virtual bool SleepPumping(uint32_t milliseconds);
    virtual bool LimitFrameMs(uint32_t milliseconds);
    // vn_Restart: the scene restarts at this frame's scene change; false without a scene.
    virtual bool RestartScene();
    // The player window's cursor resource (159 arrow, 343 hand, 344 wait, 345 cross, 346 text)
    // and making another one current (loaded and set as the window's cursor).
    virtual int CurrentCursor();
    virtual void SetCurrentCursor(int resource);
    // The keyboard's other owners: a text field of the interface has the focus (the text-entry
    // flag), an Edit Box Text Entry behaviour takes typed text. Keyboard behaviours ignore keys
    // meanwhile.
    virtual bool TextFieldHasFocus();
    virtual bool EditBoxActive();
    // An Edit Box Text Entry behaviour and its object become the window's active edit box (a
    // previous one is simply replaced); null clears it.
    virtual void SetActiveEditBox(vn_Animation* behaviour, vn_Object* object);
    // Frees the Lisp code of the named scene events; CMainApplication::FireSceneEnd.
    virtual void ClearSceneEvents();
    virtual void FireSceneEnd();
    // The player window's scene manager, or null.
    virtual CSceneMgr* Scene();
    // Makes another scene manager the player window's current one for a while (a scene snapshot
    // loads and renders its own scene file as the current scene), and the player's own back.
    virtual void SetScene(CSceneMgr* scene);

    // ---- What scripts and plug-ins change by name (vn_SetSceneVar). The defaults are a process
    // without an application: no switches, no device options, nothing changes.
    // The application's switches and loading-bar look (NetSendViewChange reads its switch); null
    // without an application.
    virtual vn_PlayerSwitches* Switches();
    // The player window's device options; null without a player window.
    virtual vn_DeviceOptionSet* DeviceOptions();
    virtual void SetPaused(bool paused);
    // Lower limits for the mesh sizes and texture stages (the caller checked them against the
    // current ones).
    virtual void SetMaxVertices(uint32_t count);
    virtual void SetMaxIndices(uint32_t count);
    virtual void SetMaxTextureStages(int count);
    // The program's version text (kVn_VersionText).
    virtual const char* VersionText();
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
    // The behaviours' plug-in callbacks, each plug-in in load order: a behaviour starting (false:
    // a plug-in vetoed it), stopping, and an object hit (false: a plug-in ended the hit there).
    virtual bool PlugInsObjectAni(vn_Object* object, const char* behaviour);
    virtual void PlugInsObjectAniStop(vn_Object* object, const char* behaviour);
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

    // ---- The scene and user services of scripts and plug-ins. The defaults are a process
    // without an application: nothing loads, nothing runs.
    // A plug-in is being loaded or unloaded (scene loads and inserts are refused meanwhile).
    virtual bool PlugInBusy();
    // CMainApplication::LoadPlugIn (not in place) and UnloadPlugIn.
    virtual bool LoadPlugIn(const char* name);
    virtual bool UnloadPlugIn(const char* name);
    // vn_LoadScene: a package becomes the follow-up package, another name the follow-up scene.
    virtual bool LoadScene(const char* name);
    // vn_ExitScene.
    virtual void ExitScene();
    // How the player runs (16 embedded, 4 screen saver, 8 published executable, 2 otherwise);
    // -1 without a package object.
    virtual int HowSceneRunning();
    // This player hosts a connected network session.
    virtual bool HostsNetworkSession();
    // Releases the progress backdrop a scene load left in the player window.
    virtual void ReleaseProgressBackdrop();
    // The command line the application received; null without an application.
    virtual const char* CommandLine();
    // Makes the device again for a mode (windowed: the window first moved and sized); on failure
    // the previous mode is made again and the result is false.
    virtual bool SetDisplayMode(bool fullScreen, int width, int height, int bits, int antiAliasing,
                                int extra1, int extra2);
    // The game variables' colour bits; 0 without them.
    virtual int ColorBits();
    // The file chooser shown modally in the player window while the frames go on (only in a
    // window): title, initial file name and extension (null or "*": every file), the save form
    // when save is set. True with the chosen path in *path; false when cancelled or not shown.
    virtual bool ChooseFile(const char* title, const char* initialName, const char* extension, bool save,
                            std::string* path);
    // The input and sound interfaces without a reference: 0 the DirectInput object, 1 keyboard,
    // 2 mouse, 3 joystick, 5 the DirectSound object; null for the others or a missing owner.
    virtual void* DeviceInterface(int index);
    // The player window's last left-button-down position.
    virtual void ButtonDownPosition(int* x, int* y);
    // A waiting call that pumps enters here first (false past the nesting limit) and leaves after.
    virtual bool EnterPumpingWait();
    virtual void LeavePumpingWait();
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
    // Every loaded plug-in's CallFunction callback in load order with six (type, value) pairs
    // (union vn_VarUnion of the plug-in interface, 8 bytes each); the walk stops at the first
    // answering false. True when none did (or none is loaded).
    virtual bool PlugInsCallFunction(const int types[6], void* values);
};

// The installed player seam, or a default one when none is installed.
vn_PlayerSeam& qk_PlayerSeam();
