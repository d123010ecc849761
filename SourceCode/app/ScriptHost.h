// ScriptHost.h - what the application reaches of the script subsystem.
//
// The application sits below the interpreter in the layer order, so it never includes script/:
// the program's start-up installs the interpreter's implementation of vn_ScriptHost (tests install
// their own). Until one is installed the defaults evaluate nothing and hand out no API table.
#pragma once

#include <cstdint>

#include "vantrel/vn_plugin_api.h"

// What an evaluation gave: nothing (no code, an error, an empty text), the nil cell, or another
// cell.
enum class vn_ScriptResult
{
    None,
    Nil,
    Value,
};

class vn_ScriptHost
{
public:
    virtual ~vn_ScriptHost() = default;
    // Evaluates a Lisp text of size characters with no source name (a Lisp plug-in file).
    virtual void EvaluateText(const char* /*text*/, uint32_t /*size*/) {}
    // Evaluates a Lisp text under a source name (CLispEvaluator::EvaluateText); the default hands
    // the text to EvaluateText and reports nothing.
    virtual vn_ScriptResult Evaluate(const char* text, uint32_t size, const char* /*sourceName*/)
    {
        EvaluateText(text, size);
        return vn_ScriptResult::None;
    }
    // The script variables set before a handler runs.
    virtual void SetStringVariable(const char* /*name*/, const char* /*text*/) {}
    virtual void SetIntVariable(const char* /*name*/, int32_t /*value*/) {}
    virtual void SetRealVariable(const char* /*name*/, float /*value*/) {}
    // Error reports shown in a box (true) or only in the console and the log.
    virtual void SetErrorBoxes(bool /*show*/) {}
    // The plug-in API table handed to every native plug-in; null: native plug-ins are not loaded.
    virtual vn_ApiEntry* ApiTable() { return nullptr; }
};

// The installed host (never null; the defaults until one is installed) and its installer (null
// puts the defaults back).
vn_ScriptHost& qk_ScriptHost();
void qk_SetScriptHost(vn_ScriptHost* host);

// Evaluates through the host, counting every non-empty text; the setters pass a null text as "".
vn_ScriptResult qk_EvaluateScript(const char* text, uint32_t size, const char* sourceName);
void qk_SetScriptString(const char* name, const char* text);
void qk_SetScriptInt(const char* name, int32_t value);
void qk_SetScriptReal(const char* name, float value);
// Texts evaluated through qk_EvaluateScript since the start (the frame's "Lsp" figure counts the
// difference over a frame).
uint32_t qk_ScriptEvaluations();
