// Errors.cpp - the calling thread's last error.
#include "win32/Errors.h"

namespace
{
thread_local DWORD t_lastError = 0;
}

DWORD GetLastError()
{
    return t_lastError;
}
void SetLastError(DWORD error)
{
    t_lastError = error;
}
