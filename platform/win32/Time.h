// Time.h - the millisecond clocks and sleeping.
#pragma once

#include "win32/WinTypes.h"

// Milliseconds of a monotonic clock (the multimedia timer); wraps after 49.7 days like it.
DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
