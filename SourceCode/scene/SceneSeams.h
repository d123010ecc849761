// SceneSeams.h - what the scene needs of the player window above it, and the hooks that the
// subsystems built on the scene (generators, behaviours) fill.
//
// The player window implements vn_ScenePlayer and installs it with qk_SetScenePlayer; tests install
// a fake. Without one the scene behaves as a scene with no window: no device, nothing playing.
// qk_InstallSceneSeams(scene) makes a scene manager the one that the lower subsystems' seams reach
// (frame helpers, debug drawing, view lenses, rendering into an image, the canvas hooks).
#pragma once

#include <cstdint>
#include <functional>

#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"

class CSceneMgr;
class CInternet;
struct vn_Object;

// Stereo settings of the player.
struct vn_StereoState
{
    bool on = false;
    bool enabled = false;
    float separation = 0.0f;
    int eye = 0;
};

class vn_ScenePlayer
{
public:
    virtual ~vn_ScenePlayer() = default;

    virtual IDirect3DDevice9* Device() = 0;
    virtual const D3DCAPS9* Caps() = 0;
    virtual int BackBufferWidth() = 0;
    virtual int BackBufferHeight() = 0;
    // 0 running, 1 stopped, -2 quit requested; the pause flag.
    virtual int PlayState() = 0;
    virtual bool Paused() = 0;
    // The system variables "MaxVerticies" and "MaxIndicies": the mesh limits of the device.
    virtual uint32_t MaxVertices() = 0;
    virtual uint32_t MaxIndices() = 0;
    // A managed-pool vertex buffer on the player's device; a failure is reported there.
    virtual HRESULT DeviceCreateVertexBuffer(UINT length, DWORD usage, DWORD fvf,
                                             IDirect3DVertexBuffer9** buffer) = 0;
    // Scene clock (ms, paused time excluded) and the step of this frame.
    virtual uint32_t SceneClock() = 0;
    virtual uint32_t FrameStep() = 0;
    virtual bool LeftButtonHeld() = 0;
    virtual bool RightButtonHeld() = 0;
    virtual bool ShiftHeld() = 0;
    // Set while the scene is rendered into an image.
    virtual bool RenderingToImage() = 0;
    virtual vn_StereoState Stereo() = 0;
    // The network session (null without one) and its setting "NetSendViewChange".
    virtual CInternet* Internet() = 0;
    virtual bool NetSendViewChange() = 0;
    // Sends one message to every player; false when refused or not connected.
    virtual bool SendNetMessage(uint32_t kind, const void* payload, uint32_t bytes) = 0;
    // CSound::UpdateListener; false without a sound system.
    virtual bool UpdateListener(const D3DXVECTOR3& position, const D3DXVECTOR3& front,
                                const D3DXVECTOR3& top) = 0;
    virtual bool HasSoundSystem() = 0;
    // Frees the Lisp code of every named scene event; runs the scene-end notification.
    virtual void ClearSceneEvents() = 0;
    virtual void FireSceneEnd() = 0;
    // The player's scene manager (the one that owns the kind registry).
    virtual CSceneMgr* Scene() = 0;
    // The player's remembered objects are weak handles and need no clearing; this forgets them.
    virtual void ForgetObjects() = 0;
};

vn_ScenePlayer* qk_ScenePlayer();
void qk_SetScenePlayer(vn_ScenePlayer* player);

// Hooks of the subsystems above the scene model; empty until they are installed.
struct vn_SceneHooks
{
    // The geometry rebuild of the generators.
    std::function<bool(vn_Object*, int view, bool flag, float scale)> rebuildGeometry;
    // Behaviour resets and activations (the behaviours' subsystem).
    std::function<void(vn_Object*, bool raiseStart)> resetAnimations;
    std::function<bool(vn_Object*, int event)> activateAnimations;
};
vn_SceneHooks& qk_SceneHooks();

// Makes scene the manager that the lower subsystems' seams reach (null: none).
void qk_InstallSceneSeams(CSceneMgr* scene);
