// Seams.cpp - the defaults of the scene and player seams: a scene with nothing in it, a process
// with no player window.
#include <algorithm>

#include "foundation/AppContext.h"
#include "foundation/PlayerSeam.h"
#include "foundation/SceneSeam.h"
#include "foundation/Utility.h"
#include "foundation/Workers.h"
#include "win32/Cursor.h"
#include "win32/MessageBox.h"
#include "win32/Time.h"

// ---- Scene seam

D3DXMATRIX vn_SceneSeam::GetWorldMatrix()
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return identity;
}
void vn_SceneSeam::SetWorldTransform(const D3DXMATRIX&) {}
IDirect3DVertexBuffer9** vn_SceneSeam::DebugVertexBuffer(int)
{
    return nullptr;
}
IDirect3DVertexBuffer9** vn_SceneSeam::CanvasVertexBuffer(int)
{
    return nullptr;
}
bool vn_SceneSeam::ViewLighting()
{
    return false;
}
vn_ViewLens* vn_SceneSeam::ViewLens(int)
{
    return nullptr;
}

void vn_SceneSeam::ResetRenderStates(CSceneMgr*) {}
void vn_SceneSeam::RestoreSceneState() {}

void vn_SceneSeam::SetRenderingIntoImage(CSceneMgr*, bool) {}
void vn_SceneSeam::SaveViewState(CSceneMgr*) {}
void vn_SceneSeam::RestoreViewState(CSceneMgr*) {}
D3DVIEWPORT9 vn_SceneSeam::ViewViewport(CSceneMgr*)
{
    return D3DVIEWPORT9{};
}
void vn_SceneSeam::SetViewViewport(CSceneMgr*, const D3DVIEWPORT9&) {}
void vn_SceneSeam::ApplyCameraSettings(CSceneMgr*, vn_Object*) {}
void vn_SceneSeam::CopyApplicationSetting(CSceneMgr*) {}
void vn_SceneSeam::DisableLights(CSceneMgr*) {}
void vn_SceneSeam::SetupViewTransforms(CSceneMgr*) {}
void vn_SceneSeam::SetWorldTransformFromView(CSceneMgr*) {}
void vn_SceneSeam::ApplyViewRenderStates(CSceneMgr*) {}
void vn_SceneSeam::RenderView(CSceneMgr*) {}
void vn_SceneSeam::DestroyScene(CSceneMgr*) {}
bool vn_SceneSeam::RenderImageAgain(vn_Image*)
{
    return false;
}

vn_Image* vn_SceneSeam::RenderProcImage(CSceneMgr*, const char*, int, int, bool, bool, int*, int*)
{
    return nullptr;
}
vn_ProcImage* vn_SceneSeam::FindImageDefinition(CSceneMgr*, const char*, int)
{
    return nullptr;
}
bool vn_SceneSeam::SceneHasProcImage(CSceneMgr*, const char*)
{
    return false;
}

HFONT__* vn_SceneSeam::FontFromDescription(HDC__*, const char*)
{
    return nullptr;
}

// ---- Player seam

void vn_PlayerSeam::PumpMessages()
{
    qk_PumpTurn();
}
int vn_PlayerSeam::MessageBox(HWND window, const char* title, const char* text, UINT style)
{
    return MessageBoxA(window, text, title, style);
}
bool vn_PlayerSeam::IsKeyDown(int)
{
    return false;
}
void vn_PlayerSeam::EnableWindow(HWND, bool) {}
int vn_PlayerSeam::ShowCursor(bool show)
{
    return ::ShowCursor(show ? TRUE : FALSE);
}
int vn_PlayerSeam::CursorCount()
{
    return pl_GetCursorCount();
}
bool vn_PlayerSeam::CanRenderIntoFormat(int)
{
    return false;
}
void vn_PlayerSeam::BeginScene() {}
void vn_PlayerSeam::EndScene() {}
void vn_PlayerSeam::SetImageRenderingMark(bool) {}
bool vn_PlayerSeam::UpdateProgressBar(int, int)
{
    return true;
}
void vn_PlayerSeam::SetSuppressProgress(bool) {}

IDirect3DDevice9* vn_PlayerSeam::Device()
{
    return qk_App().deviceFacts.device;
}
int vn_PlayerSeam::BackBufferWidth()
{
    return qk_App().deviceFacts.backBufferWidth;
}
int vn_PlayerSeam::BackBufferHeight()
{
    return qk_App().deviceFacts.backBufferHeight;
}
vn_PlayState vn_PlayerSeam::PlayState()
{
    return qk_App().player.playState;
}
bool vn_PlayerSeam::Paused()
{
    return false;
}
uint32_t vn_PlayerSeam::MaxVertices()
{
    return 0;
}
uint32_t vn_PlayerSeam::MaxIndices()
{
    return 0;
}
HRESULT vn_PlayerSeam::DeviceCreateVertexBuffer(UINT length, DWORD usage, DWORD fvf,
                                                IDirect3DVertexBuffer9** buffer)
{
    IDirect3DDevice9* device = Device();
    if (!device || !buffer) return D3DERR_INVALIDCALL;
    HRESULT hr = device->CreateVertexBuffer(length, usage, fvf, D3DPOOL_MANAGED, buffer, nullptr);
    VN_DXERR(hr);
    return hr;
}
int vn_PlayerSeam::MaxTextureStages()
{
    IDirect3DDevice9* device = Device();
    D3DCAPS9 caps{};
    if (!device || device->GetDeviceCaps(&caps) != D3D_OK) return 0;
    return int(std::min<DWORD>(caps.MaxSimultaneousTextures, 8));
}

bool vn_PlayerSeam::BumpMapping()
{
    return false;
}

IDirect3DVertexShader9* vn_PlayerSeam::LightingVertexShader()
{
    return nullptr;
}

uint32_t vn_PlayerSeam::SceneClock()
{
    return 0;
}
uint32_t vn_PlayerSeam::FrameStep()
{
    return 0;
}
bool vn_PlayerSeam::LeftButtonHeld()
{
    return false;
}
bool vn_PlayerSeam::RightButtonHeld()
{
    return false;
}
bool vn_PlayerSeam::MiddleButtonHeld()
{
    return false;
}
bool vn_PlayerSeam::CameraStrafeVector(D3DXVECTOR3*, float, float)
{
    return false;
}
bool vn_PlayerSeam::ShiftHeld()
{
    return false;
}
bool vn_PlayerSeam::RenderingToImage()
{
    return false;
}
vn_StereoState vn_PlayerSeam::Stereo()
{
    return vn_StereoState{};
}
CInternet* vn_PlayerSeam::Internet()
{
    return nullptr;
}
vn_SoundSystem* vn_PlayerSeam::SoundSystem()
{
    return nullptr;
}
vn_InputDevices* vn_PlayerSeam::InputDevices()
{
    return nullptr;
}
vn_NetworkSession* vn_PlayerSeam::NetworkSession()
{
    return nullptr;
}
bool vn_PlayerSeam::SetWindowTimer(uint32_t, uint32_t)
{
    return false;
}
bool vn_PlayerSeam::KillWindowTimer(uint32_t)
{
    return false;
}
void* vn_PlayerSeam::MainWindowHandle()
{
    return nullptr;
}
bool vn_PlayerSeam::SetCursorPosition(int, int)
{
    return false;
}
bool vn_PlayerSeam::SleepPumping(uint32_t milliseconds)
{
    // No player window: a plain wait.
    Sleep(milliseconds);
    return true;
}
bool vn_PlayerSeam::LimitFrameMs(uint32_t)
{
    return false;
}
bool vn_PlayerSeam::RestartScene()
{
    return false;
}
int vn_PlayerSeam::CurrentCursor()
{
    return 159;
}
void vn_PlayerSeam::SetCurrentCursor(int) {}
bool vn_PlayerSeam::TextFieldHasFocus()
{
    return false;
}
bool vn_PlayerSeam::EditBoxActive()
{
    return false;
}
void vn_PlayerSeam::SetActiveEditBox(vn_Animation*, vn_Object*) {}
bool vn_PlayerSeam::NetSendViewChange()
{
    const vn_PlayerSwitches* switches = Switches();
    return switches && switches->netSendViewChange;
}
vn_PlayerSwitches* vn_PlayerSeam::Switches()
{
    return nullptr;
}
vn_DeviceOptionSet* vn_PlayerSeam::DeviceOptions()
{
    return nullptr;
}
void vn_PlayerSeam::SetPaused(bool) {}
void vn_PlayerSeam::SetMaxVertices(uint32_t) {}
void vn_PlayerSeam::SetMaxIndices(uint32_t) {}
void vn_PlayerSeam::SetMaxTextureStages(int) {}
const char* vn_PlayerSeam::VersionText()
{
    return kVn_VersionText;
}
bool vn_PlayerSeam::SendNetMessage(uint32_t, const void*, uint32_t)
{
    return false;
}
bool vn_PlayerSeam::SendNetMessageTo(uint32_t, const void*, uint32_t, const char*, bool)
{
    return false;
}
bool vn_PlayerSeam::BroadcastFromHost(uint32_t, const void*, uint32_t)
{
    return false;
}
bool vn_PlayerSeam::UpdateListener(const D3DXVECTOR3&, const D3DXVECTOR3&, const D3DXVECTOR3&)
{
    return false;
}
bool vn_PlayerSeam::HasSoundSystem()
{
    return false;
}
void vn_PlayerSeam::ClearSceneEvents() {}
void vn_PlayerSeam::FireSceneEnd() {}
CSceneMgr* vn_PlayerSeam::Scene()
{
    return nullptr;
}
void vn_PlayerSeam::SetScene(CSceneMgr*) {}
void vn_PlayerSeam::ForgetObjects() {}

void vn_PlayerSeam::SetProgressText(const char*, int) {}
int vn_PlayerSeam::SceneEventIndex(const char*)
{
    return 47;
}
vn_FileBuffer** vn_PlayerSeam::SceneEventCode(int)
{
    return nullptr;
}
bool vn_PlayerSeam::FireSceneEvent(int, const vn_FileBuffer*, const char*)
{
    return true;
}
void vn_PlayerSeam::SetLispVariable(const char*, const char*) {}
void vn_PlayerSeam::PlugInsObjectPick(vn_Object*) {}
bool vn_PlayerSeam::PlugInsObjectAni(vn_Object*, const char*)
{
    return true;
}
void vn_PlayerSeam::PlugInsObjectAniStop(vn_Object*, const char*) {}
bool vn_PlayerSeam::PlugInsObjectColis(vn_Object*, vn_Object*)
{
    return true;
}
bool vn_PlayerSeam::LeaveFullScreen()
{
    return true;
}
void vn_PlayerSeam::RequestQuit()
{
    qk_WaitForWorkers(false);
    qk_App().player.playState = VN_PLAY_QUIT;
}
bool vn_PlayerSeam::PlaysAppendedScene()
{
    return false;
}
void vn_PlayerSeam::SetAssetLoading(bool) {}
void vn_PlayerSeam::SetLoadAborted(bool) {}
void vn_PlayerSeam::MousePosition(int* x, int* y)
{
    if (x) *x = 0;
    if (y) *y = 0;
}
bool vn_PlayerSeam::DeviceFlag(const char*)
{
    return false;
}
int vn_PlayerSeam::AntialiasMode()
{
    return 0;
}
bool vn_PlayerSeam::PlugInBusy()
{
    return false;
}
bool vn_PlayerSeam::LoadPlugIn(const char*)
{
    return false;
}
bool vn_PlayerSeam::UnloadPlugIn(const char*)
{
    return false;
}
bool vn_PlayerSeam::LoadScene(const char*)
{
    return false;
}
void vn_PlayerSeam::ExitScene() {}
int vn_PlayerSeam::HowSceneRunning()
{
    return -1;
}
bool vn_PlayerSeam::HostsNetworkSession()
{
    return false;
}
void vn_PlayerSeam::ReleaseProgressBackdrop() {}
const char* vn_PlayerSeam::CommandLine()
{
    return nullptr;
}
bool vn_PlayerSeam::SetDisplayMode(bool, int, int, int, int, int, int)
{
    return false;
}
bool vn_PlayerSeam::ChooseFile(const char*, const char*, const char*, bool, std::string*)
{
    return false;
}
int vn_PlayerSeam::ColorBits()
{
    return 0;
}
void* vn_PlayerSeam::DeviceInterface(int)
{
    return nullptr;
}
void vn_PlayerSeam::ButtonDownPosition(int* x, int* y)
{
    if (x) *x = 0;
    if (y) *y = 0;
}
bool vn_PlayerSeam::EnterPumpingWait()
{
    return true;
}
void vn_PlayerSeam::LeavePumpingWait() {}
vn_Image* vn_PlayerSeam::BackBufferImage()
{
    return nullptr;
}
bool vn_PlayerSeam::SceneBegun()
{
    return qk_App().deviceFacts.deviceScenes != 0;
}
void vn_PlayerSeam::PlugInsScenePreDraw(int) {}
void vn_PlayerSeam::PlugInsNewGround(vn_Object*) {}
bool vn_PlayerSeam::PlugInsCallFunction(const int*, void*)
{
    return true;
}
HRESULT vn_PlayerSeam::DeviceSetFVF(DWORD fvf)
{
    IDirect3DDevice9* device = Device();
    return device ? device->SetFVF(fvf) : D3DERR_INVALIDCALL;
}
HRESULT vn_PlayerSeam::DeviceSetStreamSource(IDirect3DVertexBuffer9* buffer, UINT stride)
{
    IDirect3DDevice9* device = Device();
    return device ? device->SetStreamSource(0, buffer, 0, stride) : D3DERR_INVALIDCALL;
}

vn_PlayerSeam& qk_PlayerSeam()
{
    static vn_PlayerSeam none;
    vn_PlayerSeam* installed = qk_App().playerSeam;
    return installed ? *installed : none;
}
