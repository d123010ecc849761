// Threads.cpp - worker threads over pthreads.
#include "win32/Threads.h"

#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>

#include "win32/Debug.h"
#include "win32/Messages.h"

// Runs a procedure on a pthread with a numeric id, an optional suspended start and an exit code.
// pl_CreateThread and Start meet through lock and changed: the new thread publishes its id, then
// waits until started is set, at creation or by pl_ResumeThread. pl_JoinThread collects the exit
// code and frees the object, so each thread is joined once and its pointer not used afterwards.
struct pl_Thread
{
    pthread_t handle{};
    pl_ThreadProc procedure = nullptr;
    void* argument = nullptr;
    int priority = 0;
    DWORD id = 0;
    UINT exitCode = 0;
    bool started = false;
    bool idKnown = false;
    std::mutex lock;
    std::condition_variable changed;
};

namespace
{
// Lets pl_ExitThread find its own object; null on threads not started here.
thread_local pl_Thread* t_self = nullptr;

int NiceFor(int priority)
{
    if (priority <= THREAD_PRIORITY_IDLE) return 19;
    if (priority <= THREAD_PRIORITY_LOWEST) return 10;
    if (priority < THREAD_PRIORITY_NORMAL) return 5;
    return 0;
}

void* Start(void* raw)
{
    auto* t = static_cast<pl_Thread*>(raw);
    t_self = t;
    {
        std::unique_lock<std::mutex> guard(t->lock);
        t->id = GetCurrentThreadId();
        t->idKnown = true;
        t->changed.notify_all();
        t->changed.wait(guard, [t] { return t->started; });
    }
    if (t->priority > THREAD_PRIORITY_NORMAL)
        pl_LogOnce("thread priority", "Thread priority %d above normal runs at normal priority", t->priority);
    const int nice = NiceFor(t->priority);
    // On Linux this changes the single thread whose kernel id is given, not the whole process.
    if (nice) setpriority(PRIO_PROCESS, t->id, nice);
    t->exitCode = t->procedure(t->argument);
    return nullptr;
}
} // namespace

pl_Thread* pl_CreateThread(pl_ThreadProc procedure, void* argument, int priority, bool suspended)
{
    if (!procedure) return nullptr;
    auto* t = new pl_Thread;
    t->procedure = procedure;
    t->argument = argument;
    t->priority = priority;
    t->started = !suspended;
    if (pthread_create(&t->handle, nullptr, Start, t) != 0)
    {
        pl_Log("Thread could not be created");
        delete t;
        return nullptr;
    }
    std::unique_lock<std::mutex> guard(t->lock);
    // Waiting for the id here lets pl_GetThreadId read it later without the lock.
    t->changed.wait(guard, [t] { return t->idKnown; });
    return t;
}

void pl_ResumeThread(pl_Thread* thread)
{
    if (!thread) return;
    std::lock_guard<std::mutex> guard(thread->lock);
    thread->started = true;
    thread->changed.notify_all();
}

DWORD pl_GetThreadId(const pl_Thread* thread)
{
    return thread ? thread->id : 0;
}

UINT pl_JoinThread(pl_Thread* thread)
{
    if (!thread) return 0;
    pl_ResumeThread(thread); // a suspended thread is let run to its end
    pthread_join(thread->handle, nullptr);
    // Read only after the join, when the thread can no longer write it.
    const UINT code = thread->exitCode;
    delete thread;
    return code;
}

void pl_ExitThread(UINT exitCode)
{
    // pthread_exit never returns to Start, so the code has to be stored here first.
    if (t_self) t_self->exitCode = exitCode;
    pthread_exit(nullptr);
}
