// PlayerSeam.h - what the foundation and the images ask of the application and the player
// window, which live above them: the message pump, message boxes, the sound system and the input
// devices as services, the main window's input, the cursor, and the player window's part in
// rendering into an image.
//
// The player window implements this class and installs it with qk_SetPlayerSeam while it exists
// (tests install their own). qk_PlayerSeam() is the one way to it; until one is installed it is a
// default that acts as a process with no player window: the thread's own messages are pumped,
// boxes go to the platform, there are no devices. What the scene reads of the player window is the
// scene's own seam (scene/ScenePlayer.h); what the scripts and behaviours ask of it is the
// script floor's (script/ScriptPlayer.h).
#pragma once

#include "win32/WinTypes.h"

class vn_SoundSystem;
class vn_InputDevices;

class vn_PlayerSeam
{
public:
    virtual ~vn_PlayerSeam() = default;

    // CPlenwickApp::PumpMessages: one turn of the UI thread's message loop while it waits.
    virtual void PumpMessages();
    // Shows a message box on the window and returns the button chosen.
    virtual int MessageBox(HWND window, const char* title, const char* text, UINT style);
    // The player window's sound system and input devices (foundation/DeviceServices.h); null
    // while there are none. Every floor reaches the devices here (keys: qk_IsKeyDown).
    virtual vn_SoundSystem* SoundSystem();
    virtual vn_InputDevices* InputDevices();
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
};

// The installed player seam, or the default one while none is installed.
vn_PlayerSeam& qk_PlayerSeam();
// Installs the player seam; null puts the default back.
void qk_SetPlayerSeam(vn_PlayerSeam* seam);
