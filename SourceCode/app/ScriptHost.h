// ScriptHost.h - what the application reaches of the script subsystem.
//
// The application sits below the interpreter in the layer order, so it never includes script/:
// the program's start-up fills this record with the interpreter's entry points and the plug-in
// API table (tests fill it themselves). Every hook may be empty; callers check first.
#pragma once

#include <cstdint>
#include <functional>

#include "vantrel/vn_plugin_api.h"

// What an evaluation gave: nothing (no code, an error, an empty text), the nil cell, or another
// cell.
enum class vn_ScriptResult
{
    None,
    Nil,
    Value,
};

struct vn_ScriptHost
{
    // Evaluates a Lisp text of size characters with no source name (a Lisp plug-in file).
    std::function<void(const char* text, uint32_t size)> evaluateText;
    // Evaluates a Lisp text under a source name (CLispEvaluator::EvaluateText).
    std::function<vn_ScriptResult(const char* text, uint32_t size, const char* sourceName)> evaluate;
    // The script variables set before a handler runs.
    std::function<void(const char* name, const char* text)> setStringVariable;
    std::function<void(const char* name, int32_t value)> setIntVariable;
    std::function<void(const char* name, float value)> setRealVariable;
    // Error reports shown in a box (true) or only in the console and the log.
    std::function<void(bool show)> setErrorBoxes;
    // The plug-in API table handed to every native plug-in.
    vn_ApiEntry* apiTable = nullptr;
    // Texts evaluated through qk_EvaluateScript so far (the frame's "Lsp" figure counts them).
    uint32_t evaluations = 0;
};

// The one process-wide record.
vn_ScriptHost& qk_ScriptHost();

// The calls through the record that do nothing while it is empty.
vn_ScriptResult qk_EvaluateScript(const char* text, uint32_t size, const char* sourceName);
void qk_SetScriptString(const char* name, const char* text);
void qk_SetScriptInt(const char* name, int32_t value);
void qk_SetScriptReal(const char* name, float value);
