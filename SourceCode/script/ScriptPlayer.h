// ScriptPlayer.h - what the plug-in entries, the Lisp builtins and the behaviours ask of the
// application and the player window that no floor below them asks: the network session as a
// service, window timers and the cursor, waits that pump, the keyboard's other owners, the switches and
// device options scripts change by name, plug-ins, follow-up scenes, display modes and the file
// chooser.
//
// The application sits beside the scripts, not below them, so the program that plays scenes
// implements this class over its player window (player/PlayerSetup.cpp) and installs it with
// qk_SetScriptPlayer (tests install a fake). qk_ScriptPlayer() is the one way to it; until one is
// installed it is a default that answers as a process without an application (ScriptPlayer.cpp),
// so callers never test for one.
#pragma once

#include <cstdint>
#include <string>

#include "d3dx9/D3DX9Math.h"
#include "scene/ScenePlayer.h"

class vn_NetworkSession;
struct vn_Image;
struct vn_Animation;

class vn_ScriptPlayer
{
public:
    virtual ~vn_ScriptPlayer() = default;

    // The image standing for the player window's back buffer (null without a window).
    virtual vn_Image* BackBufferImage();
    // The middle mouse button as the player window's messages left it.
    virtual bool MiddleButtonHeld();
    // CMainApplication::GetCameraStrafeVector: the current view's sideways step for the speed,
    // at most the largest step; false without a player window.
    virtual bool CameraStrafeVector(D3DXVECTOR3* out, float largestStep, float speed);
    // The network session as the plug-in entries, the builtins and the behaviours use it
    // (foundation/DeviceServices.h, with its sends and host rule); null without one. The sound
    // system and the input devices are the foundation's (vn_PlayerSeam).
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
    // The behaviours' plug-in callbacks, each plug-in in load order: a behaviour starting (false:
    // a plug-in vetoed it) and stopping.
    virtual bool PlugInsObjectAni(vn_Object* object, const char* behaviour);
    virtual void PlugInsObjectAniStop(vn_Object* object, const char* behaviour);

    // ---- What scripts and plug-ins change by name (vn_SetSceneVar). The defaults are a process
    // without an application: no switches, no device options, nothing changes.
    // The application's switches and loading-bar look; null without an application.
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
    // Every loaded plug-in's CallFunction callback in load order with six (type, value) pairs
    // (union vn_VarUnion of the plug-in interface, 8 bytes each); the walk stops at the first
    // answering false. True when none did (or none is loaded).
    virtual bool PlugInsCallFunction(const int types[6], void* values);
};

// The installed implementation, or the default one while none is installed.
vn_ScriptPlayer& qk_ScriptPlayer();
// Installs the implementation; null puts the default back.
void qk_SetScriptPlayer(vn_ScriptPlayer* player);
