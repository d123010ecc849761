// Seams.cpp - the defaults of the foundation's scene and player seams: a scene with nothing in
// it, a process with no player window.
#include <algorithm>

#include "foundation/AppContext.h"
#include "foundation/PlayerSeam.h"
#include "foundation/SceneSeam.h"
#include "foundation/SeamSlot.h"
#include "foundation/Utility.h"
#include "foundation/Workers.h"
#include "win32/Cursor.h"
#include "win32/MessageBox.h"
#include "win32/Time.h"

// ---- Scene seam

D3DXMATRIX vn_SceneSeam::GetWorldMatrix()
{
    // D3DXMATRIX's default constructor sets no elements, so the identity has to be written
    // explicitly. Anything multiplied by the result comes out unchanged.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return identity;
}
// The matrix is dropped, so GetWorldMatrix still answers the identity after a set.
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

bool vn_SceneSeam::SetRenderingIntoImage(CSceneMgr*, bool)
{
    return false;
}
void vn_SceneSeam::SaveViewState(CSceneMgr*) {}
void vn_SceneSeam::RestoreViewState(CSceneMgr*) {}
D3DVIEWPORT9 vn_SceneSeam::ViewViewport(CSceneMgr*)
{
    // The braces zero each field, so Width and Height are 0 and a viewport passed to
    // SetViewViewport is not read back here.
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
    // Neither int output is written, so a caller has to give them values beforehand or read them
    // only after a non-null result.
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

// Must stand at namespace scope, since it expands to a slot in an unnamed namespace and two
// functions. The slot holds a bare pointer and takes no ownership, so an installed seam has to
// outlive its use or be uninstalled first.
VN_SEAM_ACCESSORS(vn_SceneSeam, qk_SceneSeam, qk_SetSceneSeam)

// ---- Player seam

void vn_PlayerSeam::PumpMessages()
{
    qk_PumpTurn();
}
int vn_PlayerSeam::MessageBox(HWND window, const char* title, const char* text, UINT style)
{
    // The seam takes the title before the text while MessageBoxA takes the text first, so the two
    // are swapped here.
    return MessageBoxA(window, text, title, style);
}
vn_SoundSystem* vn_PlayerSeam::SoundSystem()
{
    return nullptr;
}
vn_InputDevices* vn_PlayerSeam::InputDevices()
{
    return nullptr;
}
void vn_PlayerSeam::EnableWindow(HWND, bool) {}
int vn_PlayerSeam::ShowCursor(bool show)
{
    // The leading :: is required: an unqualified ShowCursor would find this member and recurse.
    // Each call moves the system's display count by one and returns the new count, so hides and
    // shows have to balance.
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

VN_SEAM_ACCESSORS(vn_PlayerSeam, qk_PlayerSeam, qk_SetPlayerSeam)
