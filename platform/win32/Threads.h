// Threads.h - worker threads with Windows priorities, started suspended or running.
#pragma once

#include "win32/WinTypes.h"

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

struct pl_Thread;
using pl_ThreadProc = UINT (*)(void* argument);

// Creates a thread running procedure(argument) at the priority. Priorities below normal lower
// the thread's nice value; raising it needs privileges the player does not ask for, so higher
// ones run at normal priority. A suspended thread starts at pl_ResumeThread. Null on failure.
pl_Thread* pl_CreateThread(pl_ThreadProc procedure, void* argument, int priority, bool suspended);
void pl_ResumeThread(pl_Thread* thread);
DWORD pl_GetThreadId(const pl_Thread* thread);
// Waits for the thread to end, frees the record and gives the exit code.
UINT pl_JoinThread(pl_Thread* thread);
// Ends the calling thread with the exit code; the objects on its stack are destroyed on the way.
[[noreturn]] void pl_ExitThread(UINT exitCode);
