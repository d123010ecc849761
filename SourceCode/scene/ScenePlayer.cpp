// ScenePlayer.cpp - the defaults of the scene's player seam: a process with no player window
// (the device of the device facts, nothing playing, no limits, no clock, buttons, stereo,
// network or sound; progress goes on, nothing vetoes).
#include "scene/ScenePlayer.h"

#include <algorithm>

#include "foundation/AppContext.h"
#include "foundation/SeamSlot.h"
#include "foundation/Utility.h"
#include "foundation/Workers.h"

// Supplies the base-class answers of the player seam, used wherever an installed player does not
// override a call. Some bodies return a fixed neutral value, while others read the shared facts in
// qk_App() afresh on each call, so later changes there show at once. The calls that need Direct3D
// fetch the device through the virtual Device(), so overriding that one method redirects them too.
// RequestQuit writes the play state that PlayState reads back.
bool vn_ScenePlayer::UpdateProgressBar(int, int)
{
    // False would make the scene reader mark its load as stopped and return.
    return true;
}
void vn_ScenePlayer::SetSuppressProgress(bool) {}
IDirect3DDevice9* vn_ScenePlayer::Device()
{
    return qk_App().deviceFacts.device;
}
int vn_ScenePlayer::BackBufferWidth()
{
    return qk_App().deviceFacts.backBufferWidth;
}
int vn_ScenePlayer::BackBufferHeight()
{
    return qk_App().deviceFacts.backBufferHeight;
}
vn_PlayState vn_ScenePlayer::PlayState()
{
    return qk_App().player.playState;
}
bool vn_ScenePlayer::Paused()
{
    return false;
}
uint32_t vn_ScenePlayer::MaxVertices()
{
    return 0;
}
uint32_t vn_ScenePlayer::MaxIndices()
{
    return 0;
}
HRESULT vn_ScenePlayer::DeviceCreateVertexBuffer(UINT length, DWORD usage, DWORD fvf,
                                                 IDirect3DVertexBuffer9** buffer)
{
    IDirect3DDevice9* device = Device();
    // A missing device or out pointer returns here, before VN_DXERR, and leaves *buffer unwritten.
    if (!device || !buffer) return D3DERR_INVALIDCALL;
    // Direct3D keeps a system-memory copy of managed buffers, so they survive a device reset.
    HRESULT hr = device->CreateVertexBuffer(length, usage, fvf, D3DPOOL_MANAGED, buffer, nullptr);
    VN_DXERR(hr);
    return hr;
}
int vn_ScenePlayer::MaxTextureStages()
{
    IDirect3DDevice9* device = Device();
    D3DCAPS9 caps{};
    if (!device || device->GetDeviceCaps(&caps) != D3D_OK) return 0;
    // Compared as DWORD before the cast, so a huge value cannot turn negative: 16 gives 8, 4 stays
    // 4.
    return int(std::min<DWORD>(caps.MaxSimultaneousTextures, 8));
}
bool vn_ScenePlayer::BumpMapping()
{
    return false;
}
IDirect3DVertexShader9* vn_ScenePlayer::LightingVertexShader()
{
    return nullptr;
}
uint32_t vn_ScenePlayer::SceneClock()
{
    return 0;
}
uint32_t vn_ScenePlayer::FrameStep()
{
    return 0;
}
bool vn_ScenePlayer::LeftButtonHeld()
{
    return false;
}
bool vn_ScenePlayer::RightButtonHeld()
{
    return false;
}
bool vn_ScenePlayer::ShiftHeld()
{
    return false;
}
bool vn_ScenePlayer::RenderingToImage()
{
    return false;
}
vn_StereoState vn_ScenePlayer::Stereo()
{
    return vn_StereoState{};
}
bool vn_ScenePlayer::NetSendViewChange()
{
    return false;
}
bool vn_ScenePlayer::SendNetMessage(uint32_t, const void*, uint32_t)
{
    return false;
}
void vn_ScenePlayer::ClearSceneEvents() {}
void vn_ScenePlayer::FireSceneEnd() {}
CSceneMgr* vn_ScenePlayer::Scene()
{
    return nullptr;
}
void vn_ScenePlayer::SetScene(CSceneMgr*) {}
void vn_ScenePlayer::ForgetObjects() {}
void vn_ScenePlayer::SetProgressText(const char*, int) {}
int vn_ScenePlayer::SceneEventIndex(const char*)
{
    // One past the last event, 46: the scene reader finds no slot for 47 and reads the block's
    // lines as ordinary ones. Events given by number never come through here.
    return 47;
}
vn_FileBuffer** vn_ScenePlayer::SceneEventCode(int)
{
    return nullptr;
}
bool vn_ScenePlayer::FireSceneEvent(int, const vn_FileBuffer*, const char*)
{
    return true;
}
void vn_ScenePlayer::SetLispVariable(const char*, const char*) {}
void vn_ScenePlayer::PlugInsObjectPick(vn_Object*) {}
bool vn_ScenePlayer::PlugInsObjectColis(vn_Object*, vn_Object*)
{
    return true;
}
bool vn_ScenePlayer::LeaveFullScreen()
{
    // The reader's version check goes on to its message and RequestQuit only on true.
    return true;
}
void vn_ScenePlayer::RequestQuit()
{
    qk_WaitForWorkers(false);
    // Set after the worker call, so PlayState does not report the quit before that call returns.
    qk_App().player.playState = VN_PLAY_QUIT;
}
bool vn_ScenePlayer::PlaysAppendedScene()
{
    return false;
}
void vn_ScenePlayer::SetAssetLoading(bool) {}
void vn_ScenePlayer::SetLoadAborted(bool) {}
void vn_ScenePlayer::MousePosition(int* x, int* y)
{
    if (x) *x = 0;
    if (y) *y = 0;
}
bool vn_ScenePlayer::DeviceFlag(const char*)
{
    return false;
}
int vn_ScenePlayer::AntialiasMode()
{
    return 0;
}
bool vn_ScenePlayer::SceneBegun()
{
    // The count may exceed one; any nonzero value means begun.
    return qk_App().deviceFacts.deviceScenes != 0;
}
void vn_ScenePlayer::PlugInsScenePreDraw(int) {}
void vn_ScenePlayer::PlugInsNewGround(vn_Object*) {}
HRESULT vn_ScenePlayer::DeviceSetFVF(DWORD fvf)
{
    IDirect3DDevice9* device = Device();
    return device ? device->SetFVF(fvf) : D3DERR_INVALIDCALL;
}
HRESULT vn_ScenePlayer::DeviceSetStreamSource(IDirect3DVertexBuffer9* buffer, UINT stride)
{
    IDirect3DDevice9* device = Device();
    return device ? device->SetStreamSource(0, buffer, 0, stride) : D3DERR_INVALIDCALL;
}

// A player overriding only some calls inherits the bodies above for the rest, so changing a
// default changes that player too.
VN_SEAM_ACCESSORS(vn_ScenePlayer, qk_ScenePlayer, qk_SetScenePlayer)
