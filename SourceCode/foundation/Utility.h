// Utility.h - the log, the DirectX error report, owned strings and message boxes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "win32/WinTypes.h"

// printf-style message to the log file "Debug.out" (one line each) and to the debugger output.
// Returns the format pointer; a null format does nothing.
const char* vn_LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Closes the log stream; the next message opens "Debug.out" again.
void qk_CloseLog();
// The folder of "Debug.out": null for the user's state folder ($XDG_STATE_HOME/vantrel, else
// ~/.local/state/vantrel, made 0700 when first written), "" for no log file at all.
void qk_SetLogFolder(const char* folder);
// Sends the log lines to an open stream (not owned; null: back to the file).
void qk_SetLogStream(FILE* stream);
// The log file's path as it stands ("" when the log has no file).
std::string qk_LogFilePath();
// A log file that passes this size is moved to "Debug.out.1" (replacing an older one) and begun
// again, so a long session's log stays bounded.
inline constexpr long kLogRotateBytes = 4L << 20;

// Logs "<source>(<line>) : DX Error: <hex>" for any non-zero result; true when it was a failure.
bool qk_ReportDXError(HRESULT result, const char* sourceFile, int line);
#define VN_DXERR(hr) qk_ReportDXError((hr), __FILE__, __LINE__)

// Replaces the owned text in *slot by a heap copy of text (or null). Returns the new copy.
char* qk_SetString(char** slot, const char* text);

// Shows a message box ("Vantrel" when title is null) and returns the button pressed.
int qk_MessageBox(HWND window, const char* title, const char* text, UINT style);

// Shared body of operations that exist in a table but are not available here.
bool vn_NotAvailable();
