// PlayerSetup.cpp - the installation a scene-playing program makes before it runs the
// application object.
#include "player/PlayerSetup.h"

#include <cstdlib>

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

void qk_WritePlayerSystemReport()
{
    LogOperatingSystem();
    LogHardwareInformation();
    const char* driver = getenv("SDL_VIDEODRIVER");
    vn_LogMessage("Video driver: %s", driver && driver[0] ? driver : "(default)");
}

void qk_InstallPlayerSubsystems()
{
    qk_InstallMovieTextures();
    qk_InstallGenerators();
    qk_InstallBehaviours();
    qk_InstallImageMaker();
}

void qk_InstallScriptHost(CLispEvaluator& lisp)
{
    vn_ScriptHost& host = qk_ScriptHost();
    host.evaluate = [&lisp](const char* text, uint32_t size, const char* sourceName)
    {
        vn_LispCell* cell = lisp.EvaluateString(std::string_view(text, size), sourceName ? sourceName : "");
        if (!cell || lisp.ErrorFlag()) return vn_ScriptResult::None;
        return CLispEvaluator::IsNil(cell) ? vn_ScriptResult::Nil : vn_ScriptResult::Value;
    };
    host.evaluateText = [&lisp](const char* text, uint32_t size)
    { lisp.EvaluateString(std::string_view(text, size), ""); };
    host.setStringVariable = [&lisp](const char* name, const char* text)
    { lisp.SetStringVariable(name, text); };
    host.setIntVariable = [&lisp](const char* name, int32_t value) { lisp.SetIntVariable(name, value); };
    host.setRealVariable = [&lisp](const char* name, float value) { lisp.SetRealVariable(name, value); };
    host.setErrorBoxes = [&lisp](bool show) { lisp.SetShowErrorBox(show); };
    host.apiTable = vn_GetApiTable();
    qk_SetApplicationLisp(&lisp);
}

void qk_RemoveScriptHost()
{
    qk_ScriptHost() = vn_ScriptHost();
    qk_SetApplicationLisp(nullptr);
}
