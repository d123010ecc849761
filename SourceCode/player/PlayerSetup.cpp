// PlayerSetup.cpp - the installation a scene-playing program makes before it runs the
// application object.
#include "player/PlayerSetup.h"

#include <cstdlib>
#include <memory>

#include "app/MainApp.h"
#include "app/ScriptHost.h"
#include "app/SystemReport.h"
#include "behaviours/AnimationKinds.h"
#include "foundation/Utility.h"
#include "generators/Rebuild.h"
#include "images/AVIReader.h"
#include "imagemaker/TextureMaker.h"
#include "script/ApiSceneServices.h"
#include "script/ApiTable.h"
#include "script/LispEval.h"
#include "script/ScriptPlayer.h"

namespace
{
// The script floor's player seam over the player window installed as the scene's: each entry is
// the window's method of the same name, or the default's without a window.
class vn_WindowScriptPlayer final : public vn_ScriptPlayer
{
    // Looks up the window at every call, so one installed later is found and the entries need no
    // state of their own. R and P are deduced from both member pointers, so a window method and
    // its default must have the same signature, be non-const and be declared in the named class
    // itself, not inherited; a mismatch does not compile. A is deduced apart from P, so arguments
    // convert as in an ordinary call.
    template <class R, class... P, class... A>
    static R Forward(R (CMainApplication::*method)(P...), R (vn_ScriptPlayer::*fallback)(P...), A... args)
    {
        // The cast gives null when the installed scene player is of another kind, and the default
        // then answers.
        if (auto* window = dynamic_cast<CMainApplication*>(&qk_ScenePlayer()))
            return (window->*method)(args...);
        // A pointer to a virtual method still dispatches virtually. Called on this object, it
        // would come back to the override and recurse without end; none is a plain
        // vn_ScriptPlayer, so the default itself runs.
        static vn_ScriptPlayer none;
        return (none.*fallback)(args...);
    }

public:
    vn_Image* BackBufferImage() override
    {
        // Here R is vn_Image* and P is empty, so the call becomes window->BackBufferImage() or
        // none.BackBufferImage().
        return Forward(&CMainApplication::BackBufferImage, &vn_ScriptPlayer::BackBufferImage);
    }
    bool MiddleButtonHeld() override
    {
        return Forward(&CMainApplication::MiddleButtonHeld, &vn_ScriptPlayer::MiddleButtonHeld);
    }
    bool CameraStrafeVector(D3DXVECTOR3* out, float largestStep, float speed) override
    {
        // out goes through as the same pointer, so filling in the vector is up to whichever side
        // answers.
        return Forward(&CMainApplication::CameraStrafeVector, &vn_ScriptPlayer::CameraStrafeVector, out,
                       largestStep, speed);
    }
    vn_NetworkSession* NetworkSession() override
    {
        return Forward(&CMainApplication::NetworkSession, &vn_ScriptPlayer::NetworkSession);
    }
    bool SetWindowTimer(uint32_t id, uint32_t periodMs) override
    {
        return Forward(&CMainApplication::SetWindowTimer, &vn_ScriptPlayer::SetWindowTimer, id, periodMs);
    }
    bool KillWindowTimer(uint32_t id) override
    {
        return Forward(&CMainApplication::KillWindowTimer, &vn_ScriptPlayer::KillWindowTimer, id);
    }
    void* MainWindowHandle() override
    {
        return Forward(&CMainApplication::MainWindowHandle, &vn_ScriptPlayer::MainWindowHandle);
    }
    bool SetCursorPosition(int x, int y) override
    {
        return Forward(&CMainApplication::SetCursorPosition, &vn_ScriptPlayer::SetCursorPosition, x, y);
    }
    bool SleepPumping(uint32_t milliseconds) override
    {
        return Forward(&CMainApplication::SleepPumping, &vn_ScriptPlayer::SleepPumping, milliseconds);
    }
    bool LimitFrameMs(uint32_t milliseconds) override
    {
        return Forward(&CMainApplication::LimitFrameMs, &vn_ScriptPlayer::LimitFrameMs, milliseconds);
    }
    bool RestartScene() override
    {
        return Forward(&CMainApplication::RestartScene, &vn_ScriptPlayer::RestartScene);
    }
    int CurrentCursor() override
    {
        return Forward(&CMainApplication::CurrentCursor, &vn_ScriptPlayer::CurrentCursor);
    }
    void SetCurrentCursor(int resource) override
    {
        // Returning a void expression is allowed, so the void entries can use the same form as the
        // others.
        return Forward(&CMainApplication::SetCurrentCursor, &vn_ScriptPlayer::SetCurrentCursor, resource);
    }
    bool EditBoxActive() override
    {
        return Forward(&CMainApplication::EditBoxActive, &vn_ScriptPlayer::EditBoxActive);
    }
    bool TextFieldHasFocus() override
    {
        return Forward(&CMainApplication::TextFieldHasFocus, &vn_ScriptPlayer::TextFieldHasFocus);
    }
    void SetActiveEditBox(vn_Animation* behaviour, vn_Object* object) override
    {
        return Forward(&CMainApplication::SetActiveEditBox, &vn_ScriptPlayer::SetActiveEditBox, behaviour,
                       object);
    }
    bool PlugInsObjectAni(vn_Object* object, const char* behaviour) override
    {
        return Forward(&CMainApplication::PlugInsObjectAni, &vn_ScriptPlayer::PlugInsObjectAni, object,
                       behaviour);
    }
    void PlugInsObjectAniStop(vn_Object* object, const char* behaviour) override
    {
        return Forward(&CMainApplication::PlugInsObjectAniStop, &vn_ScriptPlayer::PlugInsObjectAniStop,
                       object, behaviour);
    }
    vn_PlayerSwitches* Switches() override
    {
        return Forward(&CMainApplication::Switches, &vn_ScriptPlayer::Switches);
    }
    vn_DeviceOptionSet* DeviceOptions() override
    {
        return Forward(&CMainApplication::DeviceOptions, &vn_ScriptPlayer::DeviceOptions);
    }
    void SetPaused(bool paused) override
    {
        return Forward(&CMainApplication::SetPaused, &vn_ScriptPlayer::SetPaused, paused);
    }
    void SetMaxVertices(uint32_t count) override
    {
        // SetMaxVertices and SetMaxIndices share one signature, so pairing the window's method of
        // one with the default of the other would still compile. When adding or copying an entry,
        // check both names by eye.
        return Forward(&CMainApplication::SetMaxVertices, &vn_ScriptPlayer::SetMaxVertices, count);
    }
    void SetMaxIndices(uint32_t count) override
    {
        return Forward(&CMainApplication::SetMaxIndices, &vn_ScriptPlayer::SetMaxIndices, count);
    }
    void SetMaxTextureStages(int count) override
    {
        return Forward(&CMainApplication::SetMaxTextureStages, &vn_ScriptPlayer::SetMaxTextureStages, count);
    }
    const char* VersionText() override
    {
        return Forward(&CMainApplication::VersionText, &vn_ScriptPlayer::VersionText);
    }
    bool PlugInBusy() override
    {
        return Forward(&CMainApplication::PlugInBusy, &vn_ScriptPlayer::PlugInBusy);
    }
    bool LoadPlugIn(const char* name) override
    {
        return Forward(&CMainApplication::LoadPlugIn, &vn_ScriptPlayer::LoadPlugIn, name);
    }
    bool UnloadPlugIn(const char* name) override
    {
        return Forward(&CMainApplication::UnloadPlugIn, &vn_ScriptPlayer::UnloadPlugIn, name);
    }
    bool LoadScene(const char* name) override
    {
        return Forward(&CMainApplication::LoadScene, &vn_ScriptPlayer::LoadScene, name);
    }
    void ExitScene() override { return Forward(&CMainApplication::ExitScene, &vn_ScriptPlayer::ExitScene); }
    int HowSceneRunning() override
    {
        return Forward(&CMainApplication::HowSceneRunning, &vn_ScriptPlayer::HowSceneRunning);
    }
    void ReleaseProgressBackdrop() override
    {
        return Forward(&CMainApplication::ReleaseProgressBackdrop, &vn_ScriptPlayer::ReleaseProgressBackdrop);
    }
    const char* CommandLine() override
    {
        return Forward(&CMainApplication::CommandLine, &vn_ScriptPlayer::CommandLine);
    }
    bool SetDisplayMode(bool fullScreen, int width, int height, int bits, int antiAliasing, int extra1,
                        int extra2) override
    {
        // The last six arguments are all int and go by position, so swapping two of them would
        // compile unnoticed.
        return Forward(&CMainApplication::SetDisplayMode, &vn_ScriptPlayer::SetDisplayMode, fullScreen, width,
                       height, bits, antiAliasing, extra1, extra2);
    }
    int ColorBits() override { return Forward(&CMainApplication::ColorBits, &vn_ScriptPlayer::ColorBits); }
    bool ChooseFile(const char* title, const char* initialName, const char* extension, bool save,
                    std::string* path) override
    {
        return Forward(&CMainApplication::ChooseFile, &vn_ScriptPlayer::ChooseFile, title, initialName,
                       extension, save, path);
    }
    void* DeviceInterface(int index) override
    {
        return Forward(&CMainApplication::DeviceInterface, &vn_ScriptPlayer::DeviceInterface, index);
    }
    void ButtonDownPosition(int* x, int* y) override
    {
        return Forward(&CMainApplication::ButtonDownPosition, &vn_ScriptPlayer::ButtonDownPosition, x, y);
    }
    bool EnterPumpingWait() override
    {
        return Forward(&CMainApplication::EnterPumpingWait, &vn_ScriptPlayer::EnterPumpingWait);
    }
    void LeavePumpingWait() override
    {
        return Forward(&CMainApplication::LeavePumpingWait, &vn_ScriptPlayer::LeavePumpingWait);
    }
    bool PlugInsCallFunction(const int types[6], void* values) override
    {
        // An array parameter is really a pointer, so P holds const int* and the length 6 is not
        // checked; values goes through untyped.
        return Forward(&CMainApplication::PlugInsCallFunction, &vn_ScriptPlayer::PlugInsCallFunction, types,
                       values);
    }
};
// The script host over one interpreter.
class vn_LispScriptHost final : public vn_ScriptHost
{
public:
    // The interpreter is not owned here and has to outlive every call made through the host.
    explicit vn_LispScriptHost(CLispEvaluator& lisp) : lisp_(lisp) {}
    void EvaluateText(const char* text, uint32_t size) override
    {
        // The size bounds the text, so this wrapper needs no closing zero. The resulting cell is
        // dropped, so the caller learns nothing of an error from this method.
        lisp_.EvaluateString(std::string_view(text, size), "");
    }
    vn_ScriptResult Evaluate(const char* text, uint32_t size, const char* sourceName) override
    {
        // A null source name is passed on as an empty one.
        vn_LispCell* cell = lisp_.EvaluateString(std::string_view(text, size), sourceName ? sourceName : "");
        // Null and the error flag are tested before IsNil, so an error gives None even when a cell
        // came back, and IsNil is not handed a null pointer. Text that evaluates to nil gives Nil,
        // and a non-nil result gives Value.
        if (!cell || lisp_.ErrorFlag()) return vn_ScriptResult::None;
        return CLispEvaluator::IsNil(cell) ? vn_ScriptResult::Nil : vn_ScriptResult::Value;
    }
    void SetStringVariable(const char* name, const char* text) override
    {
        lisp_.SetStringVariable(name, text);
    }
    void SetIntVariable(const char* name, int32_t value) override { lisp_.SetIntVariable(name, value); }
    void SetRealVariable(const char* name, float value) override { lisp_.SetRealVariable(name, value); }
    void SetErrorBoxes(bool show) override { lisp_.SetShowErrorBox(show); }
    // The table does not come from lisp_, so the call is the same whichever interpreter the host
    // was built on.
    vn_ApiEntry* ApiTable() override { return vn_GetApiTable(); }

private:
    CLispEvaluator& lisp_;
};
} // namespace

void qk_WritePlayerSystemReport()
{
    LogOperatingSystem();
    LogHardwareInformation();
    // getenv gives null for an unset variable; an unset and an empty one are both logged as the
    // default.
    const char* driver = getenv("SDL_VIDEODRIVER");
    vn_LogMessage("Video driver: %s", driver && driver[0] ? driver : "(default)");
}

// No script host is installed here: it needs an interpreter, which is passed to
// qk_InstallScriptHost separately. The window player can go in before a window exists, since it
// looks for one at each call.
void qk_InstallPlayerSubsystems()
{
    qk_InstallMovieTextures();
    qk_InstallGenerators();
    qk_InstallBehaviours();
    qk_InstallImageMaker();
    qk_InstallWindowScriptPlayer(true);
}

void qk_InstallWindowScriptPlayer(bool install)
{
    // Static, so the pointer handed out stays valid after this function returns. Passing false
    // hands over null and leaves the object in place for a later install.
    static vn_WindowScriptPlayer scriptPlayer;
    qk_SetScriptPlayer(install ? &scriptPlayer : nullptr);
}

void qk_InstallScriptHost(CLispEvaluator& lisp)
{
    static std::unique_ptr<vn_LispScriptHost> host;
    // A second call destroys the host of the first, so a pointer to the earlier one must not be
    // kept. The host and the application setting below get the same interpreter.
    host = std::make_unique<vn_LispScriptHost>(lisp);
    qk_SetScriptHost(host.get());
    qk_SetApplicationLisp(&lisp);
}

// Only clears the two pointers; the host object, with its reference to the interpreter, stays
// until the next install or program exit. Call this before the interpreter is destroyed, so that
// neither pointer leads to it afterwards.
void qk_RemoveScriptHost()
{
    qk_SetScriptHost(nullptr);
    qk_SetApplicationLisp(nullptr);
}
