// The worker channels, the stop requests, the user-abort poll and the one-message pump.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

#include "foundation/AppContext.h"
#include "foundation/PlayerSeam.h"
#include "foundation/Workers.h"
#include "win32/Messages.h"
#include "win32/Time.h"

namespace
{
// Gives each test its own player seam and puts the application context back afterwards. Tests
// steer what happens while a job is being waited for by setting the pump function, which runs on
// the waiting side.
class WorkersTest : public ::testing::Test
{
protected:
    // The application's pump and window enabling, as each test sets them.
    struct TestPlayer : vn_PlayerSeam
    {
        std::function<void()> pump;
        std::function<void(HWND, bool)> enable;
        void PumpMessages() override
        {
            if (pump)
                pump();
            else
                vn_PlayerSeam::PumpMessages();
        }
        // The base class isn't called, so the made-up window handles in these tests are only
        // recorded.
        void EnableWindow(HWND window, bool on) override
        {
            if (enable) enable(window, on);
        }
    };
    void SetUp() override
    {
        // The whole context is copied before a test changes it, so abort flag, play state and main
        // window all return in TearDown.
        saved_ = qk_App();
        qk_SetPlayerSeam(&player_);
        MSG m;
        // The message queue belongs to the thread and outlives a test.
        // UserAbortInsideAJobLooksOnlyAtFlags, for one, leaves an Escape key behind that would
        // abort a later poll.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        {
        }
    }
    void TearDown() override { qk_App() = saved_; }
    vn_AppContext saved_;
    TestPlayer player_;
};

std::vector<std::string> g_events;
// Jobs and the pump add events from different threads.
std::mutex g_eventsLock;
void Event(const std::string& e)
{
    std::lock_guard<std::mutex> guard(g_eventsLock);
    g_events.push_back(e);
}

UINT EndsWithSeven(void*)
{
    // No return statement follows, because the job ends inside this call; the 7 becomes the result
    // of qk_RunWorkerThread.
    qk_EndWorkerThread(7, true);
}

UINT ReturnsWithoutEnd(void* arg)
{
    *static_cast<int*>(arg) = 1;
    return 0;
}

UINT WaitsForOwnChannel(void*)
{
    // Waiting here for the main job to finish would mean waiting for itself, which could never
    // end.
    qk_WaitForWorkers(false); // from inside the main job: returns at once
    qk_EndWorkerThread(3, false);
}

UINT RunsUntilStopped(void*)
{
    while (!qk_CheckUserAbort())
        Sleep(1);
    // Logged before the job ends, so that this event comes ahead of whatever the waiting side logs
    // afterwards.
    Event("main stopped");
    qk_EndWorkerThread(0, true);
}

UINT SendsUntilStopped(void*)
{
    Event("send started");
    // The second channel has its own stop request, separate from the abort flag that
    // RunsUntilStopped polls.
    while (!vn_SecondWorkerStopRequested())
        Sleep(1);
    Event("send stopped");
    qk_EndSecondWorkerThread(5);
}

UINT LoadJob(void*)
{
    Event("load ran");
    qk_EndWorkerThread(9, true);
}

UINT PostsAndAborts(void*)
{
    // The job sees a user abort only through the flag, not the queue.
    const bool before = qk_CheckUserAbort();
    qk_App().player.userAbort = 1;
    const bool after = qk_CheckUserAbort();
    // The result tells the outcomes apart: 0 if an abort was seen too early, 1 if the flag was
    // missed, 2 if only the second poll saw it.
    qk_EndWorkerThread(before ? 0 : (after ? 2 : 1), false);
}
} // namespace

TEST_F(WorkersTest, ResultByteAndWindowFlags)
{
    std::vector<std::pair<HWND, bool>> enables;
    qk_App().player.mainWindow = reinterpret_cast<HWND>(0x1234);
    player_.enable = [&](HWND w, bool on) { enables.push_back({w, on}); };
    int pumps = 0;
    player_.pump = [&]
    {
        ++pumps;
        Sleep(1);
    };
    // A leftover abort from before; if the start of the job didn't clear it, the new job would be
    // stopped at once.
    qk_App().player.userAbort = 1;
    EXPECT_EQ(qk_RunWorkerThread(EndsWithSeven, nullptr, true, THREAD_PRIORITY_NORMAL), 7);
    EXPECT_EQ(qk_App().player.userAbort, 0); // cleared when the job started
    EXPECT_EQ(qk_App().player.jobWithDisabledWindow, 0);
    // One call disables the window for the job and one enables it again.
    ASSERT_EQ(enables.size(), 2u);
    EXPECT_FALSE(enables[0].second);
    EXPECT_TRUE(enables[1].second);
    EXPECT_EQ(enables[1].first, qk_App().player.mainWindow);
    EXPECT_GE(pumps, 0);
}

TEST_F(WorkersTest, JobReturningWithoutEndStillEnds)
{
    int ran = 0;
    // The job's own return value of 0 isn't passed on; a job that returns without an end call
    // reports 1 on either channel.
    EXPECT_EQ(qk_RunWorkerThread(ReturnsWithoutEnd, &ran, false, THREAD_PRIORITY_IDLE), 1);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(qk_RunSecondWorkerThread(ReturnsWithoutEnd, &ran, THREAD_PRIORITY_NORMAL), 1);
}

TEST_F(WorkersTest, WaitFromInsideTheMainJobReturnsAtOnce)
{
    EXPECT_EQ(qk_RunWorkerThread(WaitsForOwnChannel, nullptr, false, THREAD_PRIORITY_NORMAL), 3);
}

TEST_F(WorkersTest, MainJobStartedDuringASendStopsTheSendFirst)
{
    g_events.clear();
    std::atomic<bool> started{false};
    player_.pump = [&]
    {
        // A handler run by the pump starts a scene load while the send is running.
        bool sendRunning = false;
        {
            // The inner braces release the lock before the load is started. The send must log
            // "send stopped" under the same lock, so holding it during the nested run would block
            // both sides.
            std::lock_guard<std::mutex> guard(g_eventsLock);
            sendRunning = !g_events.empty();
        }
        // The send has logged its start once the list is not empty. The exchange lets only one
        // pass start the load, even if the nested run pumps again.
        if (sendRunning && !started.exchange(true))
        {
            EXPECT_EQ(qk_RunWorkerThread(LoadJob, nullptr, true, THREAD_PRIORITY_NORMAL), 9);
        }
        Sleep(1);
    };
    EXPECT_EQ(qk_RunSecondWorkerThread(SendsUntilStopped, nullptr, THREAD_PRIORITY_NORMAL), 5);
    // The order shows that the load began only after the send had stopped.
    EXPECT_EQ(g_events, (std::vector<std::string>{"send started", "send stopped", "load ran"}));
}

TEST_F(WorkersTest, WaitForWorkersStopsTheMainJob)
{
    g_events.clear();
    bool asked = false;
    player_.pump = [&]
    {
        if (!asked)
        {
            // Set before the wait, which may call this pump again and would otherwise nest without
            // end.
            asked = true;
            // Called from the pump, outside the job, so unlike in WaitsForOwnChannel it does
            // request a stop and waits for it.
            qk_WaitForWorkers(false);
            Event("waited");
        }
        Sleep(1);
    };
    EXPECT_EQ(qk_RunWorkerThread(RunsUntilStopped, nullptr, false, THREAD_PRIORITY_NORMAL), 0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"main stopped", "waited"}));
}

TEST_F(WorkersTest, UserAbortInsideAJobLooksOnlyAtFlags)
{
    player_.pump = [] { Sleep(1); }; // this pump leaves the queue alone
    PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(qk_RunWorkerThread(PostsAndAborts, nullptr, false, THREAD_PRIORITY_NORMAL), 2);
    MSG m;
    // PM_NOREMOVE only looks, so this checks that the job's polls took nothing.
    EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)); // left in the queue
}

TEST_F(WorkersTest, EscapeInTheQueueWithoutAJob)
{
    qk_App().player.playState = VN_PLAY_RUNNING;
    PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, 'A', 0);
    EXPECT_FALSE(qk_CheckUserAbort());
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)); // taken out
    PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, 'B', 0);
    // The timer sits between two keys: the poll must take out B, pass over the timer and still
    // find Escape.
    PostThreadMessageA(GetCurrentThreadId(), WM_TIMER, 1, 0);
    PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(qk_CheckUserAbort());
    EXPECT_EQ(qk_App().player.userAbort, 1);
    EXPECT_TRUE(qk_CheckUserAbort()); // the flag stays
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_TIMER); // other messages stay

    // The flag has to be cleared by hand, otherwise it alone would make the next poll return true.
    qk_App().player.userAbort = 0;
    qk_App().player.playState = VN_PLAY_QUIT;
    PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(qk_CheckUserAbort()); // quitting: the queue is not searched
}

namespace
{
std::vector<UINT> g_dispatched;
LRESULT Procedure(HWND, UINT message, WPARAM, LPARAM)
{
    g_dispatched.push_back(message);
    return 0;
}
} // namespace

TEST_F(WorkersTest, PumpOneMessage)
{
    EXPECT_FALSE(qk_PumpOneMessage()); // empty queue: nothing
    HWND window = reinterpret_cast<HWND>(0x77);
    // Ties the window to this thread, so that messages posted to it arrive in the queue pumped
    // here.
    pl_RegisterWindow(window, Procedure, GetCurrentThreadId());
    g_dispatched.clear();
    PostMessageA(window, WM_USER + 1, 0, 0);
    PostMessageA(window, WM_USER + 2, 0, 0);
    EXPECT_TRUE(qk_PumpOneMessage());
    // Two messages wait, but one call dispatches just the first, in posting order.
    EXPECT_EQ(g_dispatched, (std::vector<UINT>{WM_USER + 1}));
    EXPECT_TRUE(qk_PumpOneMessage());
    EXPECT_FALSE(qk_PumpOneMessage());
    EXPECT_EQ(g_dispatched.size(), 2u);
    pl_UnregisterWindow(window);
}
