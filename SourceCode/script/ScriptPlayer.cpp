// ScriptPlayer.cpp - the defaults of the script floor's player seam: a process without an
// application (no devices, no window, nothing loads or runs; a wait is a plain sleep).
#include "script/ScriptPlayer.h"

#include "foundation/SeamSlot.h"
#include "win32/Time.h"

// Bodies that run when no implementation is installed, and for any method an installed one leaves
// unoverridden. Queries mostly return false, null or 0 and the setters do nothing. True comes back
// only where false would mean a refusal or a veto: the plain sleep, entering a pumping wait and
// the two plug-in walks. The class keeps no state, so no call changes a later answer.
bool vn_ScriptPlayer::MiddleButtonHeld()
{
    return false;
}
bool vn_ScriptPlayer::CameraStrafeVector(D3DXVECTOR3*, float, float)
{
    // The output vector is left unwritten, so its contents count only after a true result.
    return false;
}
vn_NetworkSession* vn_ScriptPlayer::NetworkSession()
{
    return nullptr;
}
bool vn_ScriptPlayer::SetWindowTimer(uint32_t, uint32_t)
{
    return false;
}
bool vn_ScriptPlayer::KillWindowTimer(uint32_t)
{
    return false;
}
void* vn_ScriptPlayer::MainWindowHandle()
{
    return nullptr;
}
bool vn_ScriptPlayer::SetCursorPosition(int, int)
{
    return false;
}
bool vn_ScriptPlayer::SleepPumping(uint32_t milliseconds)
{
    // No player window: a plain wait.
    Sleep(milliseconds);
    // False would tell the caller that the wait was refused, but here the full time has passed.
    return true;
}
bool vn_ScriptPlayer::LimitFrameMs(uint32_t)
{
    return false;
}
bool vn_ScriptPlayer::RestartScene()
{
    return false;
}
int vn_ScriptPlayer::CurrentCursor()
{
    // The arrow; SetCurrentCursor stores nothing, so this holds even after a script sets 343.
    return 159;
}
void vn_ScriptPlayer::SetCurrentCursor(int) {}
bool vn_ScriptPlayer::TextFieldHasFocus()
{
    return false;
}
bool vn_ScriptPlayer::EditBoxActive()
{
    return false;
}
void vn_ScriptPlayer::SetActiveEditBox(vn_Animation*, vn_Object*) {}
vn_PlayerSwitches* vn_ScriptPlayer::Switches()
{
    return nullptr;
}
vn_DeviceOptionSet* vn_ScriptPlayer::DeviceOptions()
{
    return nullptr;
}
void vn_ScriptPlayer::SetPaused(bool) {}
void vn_ScriptPlayer::SetMaxVertices(uint32_t) {}
void vn_ScriptPlayer::SetMaxIndices(uint32_t) {}
void vn_ScriptPlayer::SetMaxTextureStages(int) {}
const char* vn_ScriptPlayer::VersionText()
{
    return kVn_VersionText;
}
bool vn_ScriptPlayer::PlugInsObjectAni(vn_Object*, const char*)
{
    // No plug-in can veto, so the behaviour may start.
    return true;
}
void vn_ScriptPlayer::PlugInsObjectAniStop(vn_Object*, const char*) {}
bool vn_ScriptPlayer::PlugInBusy()
{
    return false;
}
bool vn_ScriptPlayer::LoadPlugIn(const char*)
{
    return false;
}
bool vn_ScriptPlayer::UnloadPlugIn(const char*)
{
    return false;
}
bool vn_ScriptPlayer::LoadScene(const char*)
{
    return false;
}
void vn_ScriptPlayer::ExitScene() {}
int vn_ScriptPlayer::HowSceneRunning()
{
    // Distinct from 2, which stands for an ordinary run with a package object.
    return -1;
}
void vn_ScriptPlayer::ReleaseProgressBackdrop() {}
const char* vn_ScriptPlayer::CommandLine()
{
    return nullptr;
}
bool vn_ScriptPlayer::SetDisplayMode(bool, int, int, int, int, int, int)
{
    return false;
}
bool vn_ScriptPlayer::ChooseFile(const char*, const char*, const char*, bool, std::string*)
{
    // The path string stays as the caller passed it.
    return false;
}
int vn_ScriptPlayer::ColorBits()
{
    return 0;
}
void* vn_ScriptPlayer::DeviceInterface(int)
{
    return nullptr;
}
void vn_ScriptPlayer::ButtonDownPosition(int* x, int* y)
{
    // Either pointer may be null when only one coordinate is wanted.
    if (x) *x = 0;
    if (y) *y = 0;
}
bool vn_ScriptPlayer::EnterPumpingWait()
{
    // Nesting is not counted here, so LeavePumpingWait has nothing to undo.
    return true;
}
void vn_ScriptPlayer::LeavePumpingWait() {}
vn_Image* vn_ScriptPlayer::BackBufferImage()
{
    return nullptr;
}
bool vn_ScriptPlayer::PlugInsCallFunction(const int*, void*)
{
    // An empty walk counts as completed; the values stay untouched.
    return true;
}

VN_SEAM_ACCESSORS(vn_ScriptPlayer, qk_ScriptPlayer, qk_SetScriptPlayer)
