// Time.h - the millisecond clocks and sleeping, and a scripted clock for tests.
#pragma once

#include "win32/WinTypes.h"

// Milliseconds of a monotonic clock (the multimedia timer); wraps after 49.7 days like it.
DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

// Test hook: while the scripted clock is on, timeGetTime and GetTickCount give its value, and
// Sleep (and a message wait with a time-out) advance it instead of waiting.
void pl_SetScriptedClock(bool on, DWORD start = 0);
bool pl_ScriptedClockOn();
void pl_AdvanceScriptedClock(DWORD milliseconds);
