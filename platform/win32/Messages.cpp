// Messages.cpp - per-thread message queues, posting and the pump primitives.
#include "win32/Messages.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

#include "win32/Time.h"

namespace
{
struct Queue
{
    std::mutex lock;
    std::condition_variable posted;
    std::deque<MSG> messages;
};

struct Window
{
    WNDPROC procedure = nullptr;
    DWORD thread = 0;
};

std::mutex g_tableLock;
std::map<DWORD, std::shared_ptr<Queue>>& Queues()
{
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
    thread_local QueueOwner owner;
    owner.thread = GetCurrentThreadId();
    return QueueOf(owner.thread);
}

bool Matches(const MSG& m, HWND window, UINT filterMin, UINT filterMax)
{
    if (window && m.hwnd != window) return false;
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
        thread = it->second.thread;
    }
    return Post(thread, window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    Post(GetCurrentThreadId(), nullptr, WM_QUIT, WPARAM(exitCode), 0);
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    std::shared_ptr<Queue> q = OwnQueue();
    std::lock_guard<std::mutex> guard(q->lock);
    return Take(*q, msg, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    std::shared_ptr<Queue> q = OwnQueue();
    MSG m;
    std::unique_lock<std::mutex> guard(q->lock);
    q->posted.wait(guard, [&] { return Take(*q, &m, window, filterMin, filterMax, true); });
    if (msg) *msg = m;
    return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg || !msg->hwnd) return 0;
    WNDPROC procedure = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_tableLock);
        auto it = Windows().find(msg->hwnd);
        if (it != Windows().end()) procedure = it->second.procedure;
    }
    return procedure ? procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL pl_WaitForMessage(DWORD milliseconds)
{
    std::shared_ptr<Queue> q = OwnQueue();
    std::unique_lock<std::mutex> guard(q->lock);
    return q->posted.wait_for(guard, std::chrono::milliseconds(milliseconds),
                              [&] { return !q->messages.empty(); })
               ? TRUE
               : FALSE;
}

void pl_RegisterWindow(HWND window, WNDPROC procedure, DWORD threadId)
{
    if (!window) return;
    std::lock_guard<std::mutex> guard(g_tableLock);
    Windows()[window] = Window{procedure, threadId};
}

void pl_UnregisterWindow(HWND window)
{
    std::lock_guard<std::mutex> guard(g_tableLock);
    Windows().erase(window);
}
