// Time.cpp - the millisecond clocks over CLOCK_MONOTONIC, and the scripted clock of the tests.
#include "win32/Time.h"

#include <atomic>
#include <ctime>

namespace
{
std::atomic<bool> g_scripted{false};
std::atomic<DWORD> g_scriptedNow{0};
} // namespace

DWORD timeGetTime()
{
    if (g_scripted.load()) return g_scriptedNow.load();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    return DWORD(ms);
}

DWORD GetTickCount()
{
    return timeGetTime();
}

void Sleep(DWORD milliseconds)
{
    if (g_scripted.load())
    {
        pl_AdvanceScriptedClock(milliseconds);
        return;
    }
    timespec wait{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0)
    {
    }
}

void pl_SetScriptedClock(bool on, DWORD start)
{
    g_scriptedNow.store(start);
    g_scripted.store(on);
}

bool pl_ScriptedClockOn()
{
    return g_scripted.load();
}

void pl_AdvanceScriptedClock(DWORD milliseconds)
{
    g_scriptedNow.fetch_add(milliseconds); // unsigned: wraps as the real clock does
}
