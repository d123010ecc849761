// ScriptHost.h - what the application reaches of the script subsystem.
//
// The application sits below the interpreter in the layer order, so it never includes script/:
// the program's start-up fills this record with the interpreter's entry points and the plug-in
// API table (tests fill it themselves). Every hook may be empty; callers check first.
#pragma once

#include <cstdint>
#include <functional>

#include "vantrel/vn_plugin_api.h"

struct vn_ScriptHost
{
    // Evaluates a Lisp text of size characters with no source name (a Lisp plug-in file).
    std::function<void(const char* text, uint32_t size)> evaluateText;
    // The plug-in API table handed to every native plug-in.
    vn_ApiEntry* apiTable = nullptr;
};

// The one process-wide record.
vn_ScriptHost& qk_ScriptHost();
