// ScriptHost.cpp - the application's script seam: its slot and the calls through it.
#include "app/ScriptHost.h"

#include "foundation/SeamSlot.h"

// Reaches the installed script host through one slot and counts the evaluations on the way.
VN_SEAM_ACCESSORS(vn_ScriptHost, qk_ScriptHost, qk_SetScriptHost)

namespace
{
uint32_t g_evaluations = 0;
}

vn_ScriptResult qk_EvaluateScript(const char* text, uint32_t size, const char* sourceName)
{
    if (!text || !size) return vn_ScriptResult::None;
    // Counted before the host is called, so a text that fails, or that the default host ignores,
    // still adds one.
    ++g_evaluations;
    return qk_ScriptHost().Evaluate(text, size, sourceName);
}

void qk_SetScriptString(const char* name, const char* text)
{
    qk_ScriptHost().SetStringVariable(name, text ? text : "");
}

void qk_SetScriptInt(const char* name, int32_t value)
{
    qk_ScriptHost().SetIntVariable(name, value);
}

void qk_SetScriptReal(const char* name, float value)
{
    qk_ScriptHost().SetRealVariable(name, value);
}

uint32_t qk_ScriptEvaluations()
{
    return g_evaluations;
}
