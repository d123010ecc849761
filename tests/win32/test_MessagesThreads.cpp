// Thread message queues, worker threads and the monotonic clock.
#include <gtest/gtest.h>

#include <atomic>

#include "win32/Messages.h"
#include "win32/Threads.h"
#include "win32/Time.h"

namespace
{
// Exercises the calling thread's message queue, worker threads and the clock. Workers get their
// data through the void pointer, and the value they return or exit with comes back from
// pl_JoinThread. The message tests first empty the queue with Drain, since a leftover message
// would be found before their own. Worker data lives on the test's stack, so the thread is joined
// before the test ends.
void Drain()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    {
    }
}

// Must be set before the worker starts, since this is how PostsBack learns whose queue to post to.
std::atomic<DWORD> g_mainThread{0};
UINT PostsBack(void* arg)
{
    PostThreadMessageA(g_mainThread, WM_APP + 1, 42, *static_cast<LPARAM*>(arg));
    return 11;
}

// Shows through its destructor whether the stack of a thread was unwound.
struct Flag
{
    bool* set;
    ~Flag() { *set = true; }
};
UINT ExitsEarly(void* arg)
{
    Flag f{static_cast<bool*>(arg)};
    // Ends the thread from inside the function, yet f must still be destroyed on the way out.
    pl_ExitThread(23);
}

UINT ReportsId(void* arg)
{
    *static_cast<DWORD*>(arg) = GetCurrentThreadId();
    return 0;
}
} // namespace

TEST(Messages, FiltersOrderAndRemoval)
{
    Drain();
    const DWORD self = GetCurrentThreadId();
    HWND a = reinterpret_cast<HWND>(0x10);
    // Ties a made-up handle to this thread; once it is unregistered, posting to it fails.
    pl_RegisterWindow(a, nullptr, self);
    PostThreadMessageA(self, WM_TIMER, 1, 0);
    PostMessageA(a, WM_KEYDOWN, 2, 0);
    PostThreadMessageA(self, WM_KEYDOWN, 3, 0);
    MSG m;
    // The timer message is older but does not pass the filter, and PM_NOREMOVE leaves message 2
    // for the next peek.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 2u);
    ASSERT_TRUE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, a);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    // The timer message is still queued, but it was posted to the thread and not to this window.
    EXPECT_FALSE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    pl_UnregisterWindow(a);
    EXPECT_FALSE(PostMessageA(a, WM_USER, 0, 0));
    EXPECT_FALSE(PostThreadMessageA(0, WM_USER, 0, 0));
    EXPECT_EQ(DispatchMessageA(nullptr), 0);
}

TEST(Messages, GetMessageWaitsForAnotherThreadAndQuit)
{
    Drain();
    g_mainThread = GetCurrentThreadId();
    LPARAM payload = 99;
    pl_Thread* t = pl_CreateThread(PostsBack, &payload, THREAD_PRIORITY_NORMAL, false);
    ASSERT_NE(t, nullptr);
    MSG m;
    EXPECT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_APP + 1);
    EXPECT_EQ(m.wParam, 42u);
    EXPECT_EQ(m.lParam, 99);
    EXPECT_EQ(pl_JoinThread(t), 11u);
    PostQuitMessage(4);
    EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 4u);
    EXPECT_FALSE(pl_WaitForMessage(0));
}

TEST(Threads, ExitUnwindsAndGivesTheCode)
{
    bool destroyed = false;
    pl_Thread* t = pl_CreateThread(ExitsEarly, &destroyed, THREAD_PRIORITY_IDLE, true);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(destroyed); // suspended until resumed
    pl_ResumeThread(t);
    EXPECT_EQ(pl_JoinThread(t), 23u);
    EXPECT_TRUE(destroyed);
}

TEST(Threads, IdIsTheThreadsOwn)
{
    DWORD seen = 0;
    pl_Thread* t = pl_CreateThread(ReportsId, &seen, THREAD_PRIORITY_HIGHEST, false);
    const DWORD id = pl_GetThreadId(t);
    pl_JoinThread(t);
    EXPECT_EQ(seen, id);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(pl_CreateThread(nullptr, nullptr, 0, false), nullptr);
}

TEST(Time, MonotonicMilliseconds)
{
    const DWORD a = timeGetTime();
    Sleep(2);
    const DWORD b = timeGetTime();
    // Unsigned subtraction keeps the difference right even if the counter wraps between the two
    // readings.
    EXPECT_GE(DWORD(b - a), 2u);
    EXPECT_LE(DWORD(GetTickCount() - b), 1000u);
}
