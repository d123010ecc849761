// Utility.cpp - the log, the DirectX error report, owned strings and message boxes.
#include "foundation/Utility.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>

#include "foundation/AppContext.h"
#include "foundation/PlayerSeam.h"
#include "win32/Debug.h"

namespace
{
// The stream is opened at the first message and stays open; the mutex keeps lines whole when
// the scene-loading worker logs while the UI thread does.
std::mutex g_logLock;
FILE* g_log = nullptr;
FILE* g_logStream = nullptr; // lines go here instead of the file when set
bool g_logFolderSet = false;
std::string g_logFolder; // with g_logFolderSet: "" means no log file

// The user's state folder for the log, made (0700) on the way.
std::string DefaultLogFolder()
{
    std::string base;
    if (const char* state = getenv("XDG_STATE_HOME"); state && state[0] == '/')
        base = state;
    else if (const char* home = getenv("HOME"); home && home[0])
        base = std::string(home) + "/.local/state";
    else
        return "";
    return base + "/vantrel";
}

void MakeFolders(const std::string& folder)
{
    for (size_t at = 1; at <= folder.size(); ++at)
        if (at == folder.size() || folder[at] == '/') mkdir(folder.substr(0, at).c_str(), 0700);
}

std::string LogPathLocked()
{
    const std::string folder = g_logFolderSet ? g_logFolder : DefaultLogFolder();
    if (folder.empty()) return "";
    return folder + (folder.back() == '/' ? "" : "/") + "Debug.out";
}

FILE* OpenLogLocked()
{
    const std::string path = LogPathLocked();
    if (path.empty()) return nullptr;
    if (!g_logFolderSet) MakeFolders(path.substr(0, path.rfind('/')));
    return fopen(path.c_str(), "a");
}

void RotateIfLargeLocked()
{
    if (!g_log || ftell(g_log) < kLogRotateBytes) return;
    fclose(g_log);
    g_log = nullptr;
    const std::string path = LogPathLocked();
    rename(path.c_str(), (path + ".1").c_str());
    g_log = OpenLogLocked();
}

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
        if (g_logStream)
        {
            fputs(bare ? line : line + 5, g_logStream);
            fflush(g_logStream);
        }
        else
        {
            if (!g_log) g_log = OpenLogLocked();
            if (g_log)
            {
                fputs(bare ? line : line + 5, g_log);
                // Each line reaches the file at once: after a hang or a crash the log shows how
                // far the program got.
                fflush(g_log);
                RotateIfLargeLocked();
            }
        }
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

void qk_SetLogFolder(const char* folder)
{
    qk_CloseLog();
    std::lock_guard<std::mutex> guard(g_logLock);
    g_logFolderSet = folder != nullptr;
    g_logFolder = folder ? folder : "";
}

void qk_SetLogStream(FILE* stream)
{
    qk_CloseLog();
    std::lock_guard<std::mutex> guard(g_logLock);
    g_logStream = stream;
}

std::string qk_LogFilePath()
{
    std::lock_guard<std::mutex> guard(g_logLock);
    return g_logStream ? "" : LogPathLocked();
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
    vn_PlayerState& player = qk_App().player;
    const bool hasMain = player.mainWindow != nullptr;
    if (!window) window = hasMain ? player.mainWindow : player.playerWindow;
    if (hasMain) player.modalBox = 1;
    const int result = qk_PlayerSeam().MessageBox(window, title ? title : "Vantrel", text, style);
    if (player.mainWindow) player.modalBox = 0;
    return result;
}

bool vn_NotAvailable()
{
    return false;
}
