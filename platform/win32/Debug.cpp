// Debug.cpp - debugger output and the platform log sink.
#include "win32/Debug.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

namespace
{
std::atomic<pl_LogSink> g_sink{nullptr};

void Emit(const char* format, va_list args)
{
    char line[1024];
    // Text beyond 1023 characters is cut off; the terminator is still written.
    vsnprintf(line, sizeof line, format, args);
    // One load serves both test and call, so a concurrent change cannot leave a null sink here.
    // The line is on the stack and valid only during the call.
    if (pl_LogSink sink = g_sink.load())
        sink(line);
    else
        fprintf(stderr, "%s\n", line);
}
} // namespace

void OutputDebugStringA(const char* text)
{
    // Read once, at the first call; later changes to the environment have no effect.
    static const bool enabled = getenv("VANTREL_DEBUG_OUTPUT") != nullptr;
    if (enabled && text) fputs(text, stderr);
}

void pl_SetLogSink(pl_LogSink sink)
{
    g_sink.store(sink);
}

bool pl_HasLogSink()
{
    return g_sink.load() != nullptr;
}

void pl_Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Emit(format, args);
    va_end(args);
}

void pl_LogOnce(const char* key, const char* format, ...)
{
    static std::mutex lock;
    static std::set<std::string> seen;
    {
        // The lock ends before Emit, so a sink may call pl_LogOnce itself without deadlock.
        std::lock_guard<std::mutex> guard(lock);
        if (!seen.insert(key ? key : "").second) return;
    }
    va_list args;
    va_start(args, format);
    Emit(format, args);
    va_end(args);
}
