// Workers.h - the two worker channels and the waiting pump.
//
// Long jobs (loading a scene, its background loader, sending a scene to joined players) run on
// a worker thread while the calling UI thread keeps pumping messages. The main channel may
// disable the main window for the job; the second channel carries the scene send.
#pragma once

#include <cstdint>

#include "win32/Threads.h"

using vn_WorkerJob = UINT (*)(void* argument);

// Runs the job on the main channel and returns its result byte (1 unless the job says
// otherwise). A job still running on either channel is stopped first.
uint8_t qk_RunWorkerThread(vn_WorkerJob job, void* argument, bool disableWindow, int priority);
// A main-channel job's last act: re-enables the main window when asked, stores the result and
// ends the worker thread.
[[noreturn]] void qk_EndWorkerThread(uint8_t result, bool enableWindow);

// The same on the second channel; starting it stops a running second-channel job only.
uint8_t qk_RunSecondWorkerThread(vn_WorkerJob job, void* argument, int priority);
[[noreturn]] void qk_EndSecondWorkerThread(uint8_t result);
// True while a main-channel job runs.
bool qk_MainWorkerBusy();
// True once qk_WaitForWorkers asked the second-channel job to stop.
bool vn_SecondWorkerStopRequested();

// Asks running jobs to stop (the main one unless skipMain, then the second one) and pumps
// messages until each has ended. A worker calling it for its own channel returns at once.
void qk_WaitForWorkers(bool skipMain);

// True when the user asked to stop a long operation: the main job's stop request, the input
// devices' abort flag, or (with no job running) an Escape key-down waiting in the queue.
bool qk_CheckUserAbort();

// Takes one waiting message of the calling thread, if any, translates and dispatches it; true
// when there was one.
bool qk_PumpOneMessage();
// One turn of a waiting loop: takes one waiting message, or waits briefly for one.
void qk_PumpTurn();
