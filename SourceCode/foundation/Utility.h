// Utility.h - the log, the DirectX error report, owned strings and message boxes.
#pragma once

#include <cstdint>

#include "win32/WinTypes.h"

// printf-style message to "Debug.out" (one line each) and to the debugger output.
// Returns the format pointer; a null format does nothing.
const char* vn_LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Closes the log stream; the next message opens "Debug.out" again.
void qk_CloseLog();

// Logs "<source>(<line>) : DX Error: <hex>" for any non-zero result; true when it was a failure.
bool qk_ReportDXError(HRESULT result, const char* sourceFile, int line);
#define VN_DXERR(hr) qk_ReportDXError((hr), __FILE__, __LINE__)

// Replaces the owned text in *slot by a heap copy of text (or null). Returns the new copy.
char* qk_SetString(char** slot, const char* text);

// Shows a message box ("Vantrel" when title is null) and returns the button pressed.
int qk_MessageBox(HWND window, const char* title, const char* text, UINT style);

// Shared body of operations that exist in a table but are not available here.
bool vn_NotAvailable();
