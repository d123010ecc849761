// Debug.h - the debugger output channel and the platform layer's own diagnostics.
//
// OutputDebugStringA writes to standard error when VANTREL_DEBUG_OUTPUT is set (the debugger
// output has no other reader on Linux). pl_Log is how the platform layer reports a failure or an
// unsupported call; the foundation installs a sink that sends these lines to the program log.
#pragma once

#include <cstdarg>

void OutputDebugStringA(const char* text);

using pl_LogSink = void (*)(const char* line);
// Installs the sink for pl_Log lines (null restores the default: standard error).
void pl_SetLogSink(pl_LogSink sink);
// True when a sink is installed (pl_Log lines then reach the program log, not standard error).
bool pl_HasLogSink();
void pl_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs an unsupported call once per distinct key (a call's name).
void pl_LogOnce(const char* key, const char* format, ...) __attribute__((format(printf, 2, 3)));
