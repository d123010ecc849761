// Utility.cpp - the log, the DirectX error report, owned strings and message boxes.
#include "Utility.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "AppContext.h"
#include "win32/Debug.h"
#include "win32/MessageBox.h"

namespace
{
// The stream is opened at the first message and stays open; the mutex keeps lines whole when
// the scene-loading worker logs while the UI thread does.
std::mutex g_logLock;
FILE* g_log = nullptr;

void PlatformSink(const char* line)
{
    vn_LogMessage("%s", line);
}

struct InstallPlatformSink
{
    InstallPlatformSink() { pl_SetLogSink(PlatformSink); }
} g_installPlatformSink;

// Writes one formatted message. bare: no "MSG: " prefix on the debugger output (the file never
// has it).
void LogLine(const char* message, bool bare)
{
    char line[512 + 8];
    snprintf(line, sizeof line, bare ? "%s\n" : "MSG: %s\n", message);

    {
        std::lock_guard<std::mutex> guard(g_logLock);
        if (!g_log) g_log = fopen("Debug.out", "a");
        if (g_log) fputs(bare ? line : line + 5, g_log);
    }
    OutputDebugStringA(line);
}
} // namespace

vn_AppContext& qk_App()
{
    static vn_AppContext context;
    return context;
}

const char* vn_LogMessage(const char* format, ...)
{
    if (!format) return nullptr;
    // 512-byte area as the log format has it; longer messages are cut, never overflowed.
    char message[512];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    LogLine(message, format[0] != '\0' && format[1] == ':');
    return format;
}

void qk_CloseLog()
{
    std::lock_guard<std::mutex> guard(g_logLock);
    if (g_log)
    {
        fclose(g_log);
        g_log = nullptr;
    }
}

bool qk_ReportDXError(HRESULT result, const char* sourceFile, int line)
{
    if (result == 0) return false;
    char text[1024];
    snprintf(text, sizeof text, "%s(%d) : DX Error: %x", sourceFile ? sourceFile : "", line,
             static_cast<unsigned>(result));
    // The text is never used as a format: a '%' in a source path is not a conversion. The prefix
    // still follows the path's second character ("c:\\..." goes out bare).
    LogLine(text, text[0] != '\0' && text[1] == ':');
    return true;
}

char* qk_SetString(char** slot, const char* text)
{
    if (!slot) return nullptr;
    free(*slot);
    *slot = nullptr;
    if (!text) return nullptr;
    const size_t length = strlen(text);
    char* copy = static_cast<char*>(malloc(length + 1));
    memcpy(copy, text, length + 1);
    *slot = copy;
    return copy;
}

int qk_MessageBox(HWND window, const char* title, const char* text, UINT style)
{
    vn_AppContext& app = qk_App();
    const bool hasMain = app.mainWindow != nullptr;
    if (!window) window = hasMain ? app.mainWindow : app.playerWindow;
    if (hasMain) app.modalBox = 1;
    const int result = MessageBoxA(window, text, title ? title : "Vantrel", style);
    if (app.mainWindow) app.modalBox = 0;
    return result;
}

bool vn_NotAvailable()
{
    return false;
}
