// ScriptHost.cpp - the one script seam record of the application.
#include "app/ScriptHost.h"

vn_ScriptHost& qk_ScriptHost()
{
    static vn_ScriptHost host;
    return host;
}

vn_ScriptResult qk_EvaluateScript(const char* text, uint32_t size, const char* sourceName)
{
    vn_ScriptHost& host = qk_ScriptHost();
    if (!text || !size) return vn_ScriptResult::None;
    ++host.evaluations;
    if (host.evaluate) return host.evaluate(text, size, sourceName);
    if (host.evaluateText) host.evaluateText(text, size);
    return vn_ScriptResult::None;
}

void qk_SetScriptString(const char* name, const char* text)
{
    if (qk_ScriptHost().setStringVariable) qk_ScriptHost().setStringVariable(name, text ? text : "");
}

void qk_SetScriptInt(const char* name, int32_t value)
{
    if (qk_ScriptHost().setIntVariable) qk_ScriptHost().setIntVariable(name, value);
}

void qk_SetScriptReal(const char* name, float value)
{
    if (qk_ScriptHost().setRealVariable) qk_ScriptHost().setRealVariable(name, value);
}
