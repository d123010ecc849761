// Messages.cpp - per-thread message queues, posting and the pump primitives.
#include "win32/Messages.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "win32/Time.h"

namespace
{
// Keeps a message queue per thread id and a table giving each window's procedure and thread. Post
// appends to the target thread's queue and wakes it; the owning thread takes messages out with
// PeekMessageA or GetMessageA and hands them to DispatchMessageA. Before looking in its queue, the
// pump runs the event source and then turns due timers into WM_TIMER messages. g_tableLock guards
// both maps and each queue's own lock guards its contents; the two are not held together.
struct Timer
{
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    DWORD due = 0;
};

struct Queue
{
    std::mutex lock;
    std::condition_variable posted;
    std::deque<MSG> messages;
    std::vector<Timer> timers;
    // Called with the queue unlocked, on the thread that owns the queue.
    void (*source)() = nullptr;
};

struct Window
{
    WNDPROC procedure = nullptr;
    DWORD thread = 0;
};

std::mutex g_tableLock;
std::map<DWORD, std::shared_ptr<Queue>>& Queues()
{
    // The map is never destroyed, so a thread ending during program exit can still erase its
    // entry.
    static auto* queues = new std::map<DWORD, std::shared_ptr<Queue>>;
    return *queues;
}
std::map<HWND, Window>& Windows()
{
    static auto* windows = new std::map<HWND, Window>;
    return *windows;
}

std::shared_ptr<Queue> QueueOf(DWORD thread)
{
    std::lock_guard<std::mutex> guard(g_tableLock);
    // Creates the queue on first use, so a message posted before the target thread first pumps is
    // kept for it. The shared pointer keeps a queue alive for a poster even if its thread ends
    // meanwhile.
    std::shared_ptr<Queue>& q = Queues()[thread];
    if (!q) q = std::make_shared<Queue>();
    return q;
}

// Drops the queue of a thread when the thread ends, so ids the system reuses start empty.
struct QueueOwner
{
    DWORD thread = 0;
    ~QueueOwner()
    {
        if (!thread) return;
        std::lock_guard<std::mutex> guard(g_tableLock);
        Queues().erase(thread);
    }
};

std::shared_ptr<Queue> OwnQueue()
{
    // Built on the thread's first call; its destructor runs when the thread ends.
    thread_local QueueOwner owner;
    owner.thread = GetCurrentThreadId();
    return QueueOf(owner.thread);
}

// Posts WM_TIMER for every due timer that has none waiting; caller holds the queue lock.
void PostDueTimers(Queue& q)
{
    if (q.timers.empty()) return;
    const DWORD now = timeGetTime();
    for (Timer& t : q.timers)
    {
        // The signed difference stays right when the clock wraps: with due at 5 and now at
        // 0xFFFFFFFB it is -10, so the timer is not yet due.
        if (int32_t(now - t.due) < 0) continue;
        // The next due time counts from now, so missed periods are not made up: interval 50, due
        // 100 and now 230 give one message and a new due time of 280.
        t.due = now + t.interval;
        bool waiting = false;
        for (const MSG& m : q.messages)
            waiting = waiting || (m.message == WM_TIMER && m.hwnd == t.window && m.wParam == t.id);
        if (waiting) continue;
        MSG m;
        m.hwnd = t.window;
        m.message = WM_TIMER;
        m.wParam = t.id;
        m.time = now;
        q.messages.push_back(m);
    }
}

// Milliseconds until the next timer is due (the longest wait when there is none).
DWORD UntilNextTimer(const Queue& q, DWORD longest)
{
    const DWORD now = timeGetTime();
    DWORD wait = longest;
    for (const Timer& t : q.timers)
    {
        const int32_t left = int32_t(t.due - now);
        // An overdue timer gives a wait of 0 instead of a huge unsigned value.
        wait = std::min<DWORD>(wait, left > 0 ? DWORD(left) : 0);
    }
    return wait;
}

// Lets the thread's window-event source post what has arrived.
void RunSource(Queue& q)
{
    void (*source)() = nullptr;
    {
        std::lock_guard<std::mutex> guard(q.lock);
        // The pointer is copied out and called after the lock is released, because the source
        // posts to this same queue and the mutex is not recursive.
        source = q.source;
    }
    if (source) source();
}

// Waits on the queue for up to milliseconds; under the scripted clock the time passes at once.
// Caller holds the lock.
void WaitOn(Queue& q, std::unique_lock<std::mutex>& guard, DWORD milliseconds)
{
    if (pl_ScriptedClockOn() && !q.timers.empty())
    {
        // Advances by at least 1 ms; a wait of 0 would leave the scripted clock standing still and
        // the caller's loop spinning.
        pl_AdvanceScriptedClock(std::max<DWORD>(milliseconds, 1));
        return;
    }
    // Releases the lock while waiting. It may return early, so callers check the queue again in a
    // loop.
    q.posted.wait_for(guard, std::chrono::milliseconds(milliseconds));
}

// The longest single wait while a window-event source must be polled.
constexpr DWORD kSourcePollMs = 10;

bool Matches(const MSG& m, HWND window, UINT filterMin, UINT filterMax)
{
    if (window && m.hwnd != window) return false;
    // Two zeros mean no filter; otherwise both ends of the range are included.
    if (filterMin == 0 && filterMax == 0) return true;
    return m.message >= filterMin && m.message <= filterMax;
}

BOOL Post(DWORD thread, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = timeGetTime();
    std::shared_ptr<Queue> q = QueueOf(thread);
    {
        std::lock_guard<std::mutex> guard(q->lock);
        q->messages.push_back(m);
    }
    q->posted.notify_all();
    return TRUE;
}

// Takes (or copies) the first matching message; caller holds the queue lock.
bool Take(Queue& q, MSG* out, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    // The oldest match is taken, and messages passed over keep their place.
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it)
    {
        if (!Matches(*it, window, filterMin, filterMax)) continue;
        if (out) *out = *it;
        if (remove) q.messages.erase(it);
        return true;
    }
    return false;
}
} // namespace

DWORD GetCurrentThreadId()
{
    return DWORD(syscall(SYS_gettid));
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!threadId) return FALSE;
    return Post(threadId, nullptr, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD thread = 0;
    {
        std::lock_guard<std::mutex> guard(g_tableLock);
        auto it = Windows().find(window);
        if (it == Windows().end()) return FALSE;
        // The thread id is copied out so that Post runs without g_tableLock, which QueueOf takes
        // again.
        thread = it->second.thread;
    }
    return Post(thread, window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    // Goes to the back of the queue, so messages posted earlier come out first. The exit code
    // travels in wParam.
    Post(GetCurrentThreadId(), nullptr, WM_QUIT, WPARAM(exitCode), 0);
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    std::shared_ptr<Queue> q = OwnQueue();
    RunSource(*q);
    std::lock_guard<std::mutex> guard(q->lock);
    PostDueTimers(*q);
    // Without PM_REMOVE the message is copied and stays queued, so the next call finds it again.
    return Take(*q, msg, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    std::shared_ptr<Queue> q = OwnQueue();
    MSG m;
    for (;;)
    {
        RunSource(*q);
        std::unique_lock<std::mutex> guard(q->lock);
        PostDueTimers(*q);
        if (Take(*q, &m, window, filterMin, filterMax, true)) break;
        // A source has to be polled, since its events do not signal the queue. Without one, a post
        // ends the wait early, so the longer limit costs no delay.
        const DWORD longest = q->source ? kSourcePollMs : 1000;
        WaitOn(*q, guard, UntilNextTimer(*q, longest));
    }
    // The message is taken into a local first, so WM_QUIT is recognised even when msg is null.
    if (msg) *msg = m;
    return m.message == WM_QUIT ? FALSE : TRUE;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, void*)
{
    std::shared_ptr<Queue> q = OwnQueue();
    std::lock_guard<std::mutex> guard(q->lock);
    const UINT interval = std::max(milliseconds, kMinimumTimerMs);
    // Setting an existing timer again changes its interval and restarts its period instead of
    // adding a second one.
    for (Timer& t : q->timers)
        if (t.window == window && t.id == id)
        {
            t.interval = interval;
            t.due = timeGetTime() + interval;
            return id;
        }
    q->timers.push_back(Timer{window, id, interval, timeGetTime() + interval});
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    std::shared_ptr<Queue> q = OwnQueue();
    std::lock_guard<std::mutex> guard(q->lock);
    for (auto it = q->timers.begin(); it != q->timers.end(); ++it)
        if (it->window == window && it->id == id)
        {
            q->timers.erase(it);
            // A WM_TIMER already waiting for it goes too.
            for (auto m = q->messages.begin(); m != q->messages.end();)
                m = (m->message == WM_TIMER && m->hwnd == window && m->wParam == id) ? q->messages.erase(m)
                                                                                     : m + 1;
            return TRUE;
        }
    return FALSE;
}

void pl_SetMessageSource(void (*source)())
{
    std::shared_ptr<Queue> q = OwnQueue();
    std::lock_guard<std::mutex> guard(q->lock);
    q->source = source;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    // Messages posted to a thread carry no window, so there is no procedure to call.
    if (!msg || !msg->hwnd) return 0;
    WNDPROC procedure = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_tableLock);
        auto it = Windows().find(msg->hwnd);
        if (it != Windows().end()) procedure = it->second.procedure;
    }
    // Called with g_tableLock released, because the procedure may itself post messages or register
    // windows, which take that lock.
    return procedure ? procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL pl_WaitForMessage(DWORD milliseconds)
{
    std::shared_ptr<Queue> q = OwnQueue();
    const DWORD start = timeGetTime();
    for (;;)
    {
        RunSource(*q);
        std::unique_lock<std::mutex> guard(q->lock);
        PostDueTimers(*q);
        // Only reports that a message of some kind is there; it stays queued for PeekMessageA or
        // GetMessageA.
        if (!q->messages.empty()) return TRUE;
        // Unsigned subtraction gives the elapsed time even if the clock wraps between the two
        // readings.
        const DWORD spent = timeGetTime() - start;
        if (spent >= milliseconds) return FALSE;
        DWORD wait = UntilNextTimer(*q, milliseconds - spent);
        if (q->source) wait = std::min(wait, kSourcePollMs);
        // With neither source nor timers only a post can end the wait, so a single wait covers the
        // time left. The predicate keeps a false wake-up from ending it early.
        if (!q->source && q->timers.empty())
            return q->posted.wait_for(guard, std::chrono::milliseconds(wait),
                                      [&] { return !q->messages.empty(); })
                       ? TRUE
                       : FALSE;
        WaitOn(*q, guard, wait);
    }
}

void pl_RegisterWindow(HWND window, WNDPROC procedure, DWORD threadId)
{
    if (!window) return;
    std::lock_guard<std::mutex> guard(g_tableLock);
    // Registering a window again replaces its procedure and thread.
    Windows()[window] = Window{procedure, threadId};
}

void pl_UnregisterWindow(HWND window)
{
    std::lock_guard<std::mutex> guard(g_tableLock);
    // Messages already queued for the window stay there; DispatchMessageA then finds no procedure
    // and returns 0.
    Windows().erase(window);
}
