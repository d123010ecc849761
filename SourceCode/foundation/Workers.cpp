// Workers.cpp - the two worker channels and the waiting pump.
#include "foundation/Workers.h"

#include <atomic>

#include "foundation/AppContext.h"
#include "foundation/PlayerSeam.h"
#include "win32/Messages.h"

namespace
{
// A non-null thread marks the channel as busy. The atomic fields are shared between the worker and
// the waiting thread; the plain ones are written before the worker is resumed and only read by it.
struct Channel
{
    std::atomic<pl_Thread*> thread{nullptr};
    std::atomic<DWORD> threadId{0};
    std::atomic<uint8_t> result{1};
    // Only a request: the job has to look at it and end by itself.
    std::atomic<uint8_t> stopRequest{0};
    std::atomic<uint8_t> done{0};
    vn_WorkerJob job = nullptr;
    void* argument = nullptr;
    bool disabledWindow = false;
};

Channel g_main;
Channel g_second;

void EnableMainWindow(bool enable)
{
    if (HWND main = qk_App().player.mainWindow) qk_PlayerSeam().EnableWindow(main, enable);
}

// done is set last, because it releases the loop in Run, which then reads the result.
void FinishMain(uint8_t result, bool enableWindow)
{
    if (enableWindow) EnableMainWindow(true);
    qk_App().player.jobWithDisabledWindow = 0;
    g_main.result = result;
    g_main.done = 1;
}

void FinishSecond(uint8_t result)
{
    g_second.result = result;
    g_second.done = 1;
}

// A job that returns without its end routine still ends its channel, so the waiting UI thread
// is not left pumping for ever.
UINT MainEntry(void*)
{
    // The job's return value becomes only the thread's exit code. The channel's result stays at
    // the 1 set at the start unless an end routine stores another. After qk_EndWorkerThread
    // control does not come back here.
    const UINT code = g_main.job(g_main.argument);
    FinishMain(g_main.result, g_main.disabledWindow);
    return code;
}

UINT SecondEntry(void*)
{
    const UINT code = g_second.job(g_second.argument);
    FinishSecond(g_second.result);
    return code;
}

bool OnThread(const Channel& c)
{
    // The thread is tested first because Run clears it before the id, which can therefore be out
    // of date.
    return c.thread.load() && c.threadId.load() == GetCurrentThreadId();
}

uint8_t Run(Channel& c, pl_ThreadProc entry, vn_WorkerJob job, void* argument, int priority)
{
    c.job = job;
    c.argument = argument;
    // Created suspended, so that thread and id are stored before the job's first step; a job
    // calling qk_WaitForWorkers must be recognised by OnThread.
    pl_Thread* t = pl_CreateThread(entry, nullptr, priority, true);
    if (!t) return c.result;
    c.threadId = pl_GetThreadId(t);
    c.thread = t;
    pl_ResumeThread(t);
    while (!c.done)
        qk_PlayerSeam().PumpMessages();
    // The channel reads as free from here on; the local t keeps the handle for the join, as done
    // is set a little before the thread really ends.
    c.thread = nullptr;
    pl_JoinThread(t);
    c.threadId = 0;
    return c.result;
}

void StopAndWait(Channel& c)
{
    if (!c.thread.load()) return;
    c.stopRequest = 1;
    // When this is called from a message handler under Run's own pump, Run cannot clear the thread
    // until the handler returns, so done is what ends the wait.
    while (!c.done && c.thread.load())
        qk_PumpTurn();
}
} // namespace

uint8_t qk_RunWorkerThread(vn_WorkerJob job, void* argument, bool disableWindow, int priority)
{
    qk_WaitForWorkers(false);
    // Tested after the wait, so a call with a null job still stops the running ones.
    if (!job) return 0;
    vn_PlayerState& player = qk_App().player;
    g_main.result = 1;
    g_main.stopRequest = 0;
    g_main.done = 0;
    player.userAbort = 0;
    player.jobWithDisabledWindow = disableWindow ? 1 : 0;
    // Remembers a disabling only when there is a window, so MainEntry enables just what was
    // disabled here.
    g_main.disabledWindow = disableWindow && player.mainWindow;
    if (g_main.disabledWindow) EnableMainWindow(false);
    const uint8_t result = Run(g_main, MainEntry, job, argument, priority);
    // Repeated here for the case that no thread could be created and FinishMain never ran.
    player.jobWithDisabledWindow = 0;
    g_main.stopRequest = 0;
    return result;
}

void qk_EndWorkerThread(uint8_t result, bool enableWindow)
{
    FinishMain(result, enableWindow);
    pl_ExitThread(result);
}

uint8_t qk_RunSecondWorkerThread(vn_WorkerJob job, void* argument, int priority)
{
    // Leaves the main channel alone, so a scene job there can go on beside this one.
    qk_WaitForWorkers(true);
    if (!job) return 0;
    g_second.result = 1;
    g_second.stopRequest = 0;
    g_second.done = 0;
    const uint8_t result = Run(g_second, SecondEntry, job, argument, priority);
    g_second.stopRequest = 0;
    return result;
}

void qk_EndSecondWorkerThread(uint8_t result)
{
    FinishSecond(result);
    pl_ExitThread(result);
}

bool qk_MainWorkerBusy()
{
    return g_main.thread.load() != nullptr;
}

bool vn_SecondWorkerStopRequested()
{
    return g_second.stopRequest != 0;
}

void qk_WaitForWorkers(bool skipMain)
{
    if (!skipMain && g_main.thread.load())
    {
        // Waiting for its own end would never finish. A main worker returns here without reaching
        // the second channel; with skipMain it does wait for that one.
        if (OnThread(g_main)) return;
        StopAndWait(g_main);
    }
    if (g_second.thread.load())
    {
        if (OnThread(g_second)) return;
        StopAndWait(g_second);
    }
}

bool qk_CheckUserAbort()
{
    vn_PlayerState& player = qk_App().player;
    if (g_main.stopRequest) return true;
    if (player.userAbort) return true;
    // While a main job runs or the player is quitting, the key messages stay in the queue for the
    // pump.
    if (player.playState == VN_PLAY_QUIT || g_main.thread.load()) return false;
    bool escape = false;
    MSG msg;
    // Takes every waiting key-down out of the queue, not only Escape, so other keys pressed
    // meanwhile are not dispatched later.
    while (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        if (msg.wParam == VK_ESCAPE) escape = true;
    if (escape)
    {
        // Keeps the answer true for later calls; qk_RunWorkerThread clears the flag when it starts
        // a job.
        player.userAbort = 1;
        return true;
    }
    return false;
}

bool qk_PumpOneMessage()
{
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

void qk_PumpTurn()
{
    // Waits briefly for a message instead of spinning when none is waiting: a waiting caller
    // polls its condition again after each turn.
    if (!qk_PumpOneMessage()) pl_WaitForMessage(1);
}
