// The run cycle: the start delay, the cycle clock's end actions and repeat limit (long steps, the
// clock's wrap), start and stop with their events and vetoes, the reset, the dispatcher.
#include <climits>
#include <cmath>
#include <cstdint>

#include "tests/behaviours/BehaviourFixture.h"

using behaviourtest::BehaviourTest;

namespace
{
// The tests drive one Move instance on a box by hand, with no scene playing frames. They set state
// fields, move player.clock and call Start, WaitStartDelay, AdvanceClock, Stop, Reset or Animate
// directly, then compare the fields. Time reaches the instance only through player.clock, so the
// clock has to be moved before the call that is meant to see the step. Events, plug-in calls and
// variables are read back from what the fake player recorded.
class RunCycle : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        object = Make(VN_OBJ_BOX, "Door");
        a = Add(object, VN_BEH_MOVE);
    }
    // Starts the instance at the current clock with Elapsed at `at`.
    void StartAt(int32_t at)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. Elapsed is written
        // after Start so that the position wanted by the test stands whatever Start put there.
        ASSERT_TRUE(a->Start(0, object, false));
        a->Elapsed = at;
    }
    // AdvanceClock gets no step as an argument: it works the step out from the player's clock and
    // LastClock. That is why the clock is moved first.
    bool Step(uint32_t ms, int action, int repeats, int32_t length)
    {
        player.clock += ms;
        return a->AdvanceClock(action, repeats, length, object);
    }
    vn_Object* object = nullptr;
    vn_Animation* a = nullptr;
};

TEST_F(RunCycle, StartDelayCountsSceneClockFromTheActivation)
{
    ASSERT_TRUE(a->Start(500, object, false));
    EXPECT_EQ(a->DelayLeft, 500);
    // The steps add up to 499 ms, one short of the delay, and include a zero step. The single
    // millisecond after the loop makes 500, and the wait ends exactly there.
    for (uint32_t step : {100u, 0u, 200u, 199u})
    {
        player.clock += step;
        EXPECT_TRUE(a->WaitStartDelay(500)) << player.clock;
    }
    player.clock += 1;
    EXPECT_FALSE(a->WaitStartDelay(500));
    EXPECT_EQ(a->DelayLeft, 0);
    EXPECT_FALSE(a->WaitStartDelay(500)); // run out: no more waiting
    EXPECT_FALSE(a->WaitStartDelay(0));
}

// One row of the table: the arguments and state before a single step, then from elapsed on the
// state and return value expected after it.
struct ClockCase
{
    const char* what;
    // What happens at the end of the cycle: 0 loops, 1 stops there, 2 turns round, 3 goes back to
    // 0 and stops.
    int action;
    // 0 sets no limit; otherwise the instance stops once RepeatsDone reaches this number.
    int repeats;
    int32_t startAt;
    bool reverse;
    uint32_t step;
    int32_t elapsed;
    int32_t repeatsDone;
    bool reverseAfter;
    bool started;
    // True in the rows where the repeat limit ends the run. The stop and reset actions also clear
    // Started but return false, so the two outcomes have to be told apart by both fields.
    bool result;
};

class ClockCases : public RunCycle, public ::testing::WithParamInterface<ClockCase>
{
};

// The length is 1000 for each row, so the positions in the table read as thousandths of a cycle.
TEST_P(ClockCases, OneStep)
{
    const ClockCase& c = GetParam();
    StartAt(c.startAt);
    a->Reverse = c.reverse;
    EXPECT_EQ(Step(c.step, c.action, c.repeats, 1000), c.result);
    EXPECT_EQ(a->Elapsed, c.elapsed);
    EXPECT_EQ(a->RepeatsDone, c.repeatsDone);
    EXPECT_EQ(a->Reverse, c.reverseAfter);
    EXPECT_EQ(a->Started, c.started);
}

// Looping keeps the overshoot: 900 + 2600 = 3500 gives Elapsed 500 and three repeats. Landing
// exactly on 1000 is not yet past the end, so it stays there uncounted. Reversing folds the
// overshoot back, 1200 becoming 800, and counts a repeat only on return to the start: 900 + 4300 =
// 5200 passes the start at 2000 and 4000, so two repeats, and ends at 800 going back.
const ClockCase kClockCases[] = {
    {"loop past the end", 0, 0, 900, false, 300, 200, 1, false, true, false},
    {"loop onto the end", 0, 0, 900, false, 100, 1000, 0, false, true, false},
    {"loop, three cycles in one step", 0, 0, 900, false, 2600, 500, 3, false, true, false},
    {"loop backwards past the start", 0, 0, 100, true, 300, 800, 1, true, true, false},
    {"loop, repeat limit reached", 0, 1, 900, false, 300, 200, 1, false, false, true},
    {"stop at the end", 1, 0, 900, false, 300, 1000, 1, false, false, false},
    {"stop at the start going back", 1, 0, 100, true, 300, 0, 1, true, false, false},
    {"reverse at the far end", 2, 0, 900, false, 300, 800, 0, true, true, false},
    {"reverse back past the start counts", 2, 0, 100, true, 300, 200, 1, false, true, false},
    {"reverse, a step of four cycles", 2, 0, 900, false, 4300, 800, 2, true, true, false},
    {"reverse with one repeat stops after a full run", 2, 1, 100, true, 300, 200, 1, false, false, true},
    {"reset at ends: no repeat counted", 3, 1, 900, false, 300, 0, 0, false, false, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, ClockCases, ::testing::ValuesIn(kClockCases));

TEST_F(RunCycle, StepsAreTakenAcrossTheClocksWrap)
{
    player.clock = 0xFFFFFF00u;
    StartAt(0);
    // Unsigned subtraction gives 0x100 - 0xFFFFFF00 = 0x200, so the wrap needs no special case.
    // The length of 100000 keeps the cycle's end out of the way.
    player.clock = 0x100u; // 512 ms later, after the 32-bit wrap
    EXPECT_FALSE(a->AdvanceClock(0, 0, 100000, object));
    EXPECT_EQ(a->Elapsed, 512);
}

TEST_F(RunCycle, ClockEdges)
{
    EXPECT_TRUE(a->AdvanceClock(0, 0, 1000, object)); // not started
    StartAt(0);
    EXPECT_FALSE(Step(10, 0, 0, 0)); // length 0: nothing moves
    EXPECT_EQ(a->Elapsed, 0);
    EXPECT_FALSE(Step(0, 0, 0, 1000)); // a zero step
    // A LastClock of 0 stands for a clock not sampled yet. The next call records the current clock
    // and returns true, where an ordinary step returns false.
    a->LastClock = 0;
    EXPECT_TRUE(Step(10, 0, 0, 1000)); // first sample
    EXPECT_EQ(a->LastClock, player.clock);
}

TEST_F(RunCycle, StartAndStopRaiseTheirEventsAndCallbacks)
{
    // These codes give the scene handlers for both events. Without them the variables stay unset,
    // as the next test checks.
    player.SetEventCode(kSceneEventObjectAni, "t");
    player.SetEventCode(kSceneEventObjectAniStop, "t");
    a->name = "Open";
    ASSERT_TRUE(a->Start(0, object, false));
    EXPECT_EQ(player.variables["vObject"], "Door");
    EXPECT_EQ(player.variables["vObjectAni"], "Open");
    EXPECT_EQ(player.fired, (std::vector<std::string>{"37:scene:Door"}));
    EXPECT_EQ(player.plugIns, (std::vector<std::string>{"ani:Door:Open"}));
    // A running instance restarts without events.
    ASSERT_TRUE(a->Start(0, object, false));
    EXPECT_EQ(player.fired.size(), 1u);
    a->Stop(object);
    EXPECT_EQ(player.fired.back(), "16:scene:Door");
    EXPECT_EQ(player.plugIns.back(), "stop:Door:Open");
    EXPECT_FALSE(a->Started);
    a->Stop(object); // stopped: no second event
    EXPECT_EQ(player.fired.size(), 2u);
}

TEST_F(RunCycle, PlugInsGetAnEmptyNameWithoutLispHandlers)
{
    // The plug-in call is still made when no handler is set, but nothing follows its second colon.
    a->Start(0, object, false);
    EXPECT_EQ(player.plugIns, (std::vector<std::string>{"ani:Door:"}));
    EXPECT_TRUE(player.variables.empty());
}

TEST_F(RunCycle, AVetoedStartNeverRanSoNoStopEventFollows)
{
    player.vetoPlugInAni = true;
    EXPECT_FALSE(a->Start(300, object, false));
    EXPECT_FALSE(a->Started);
    // The 300 ms asked for must not linger after the veto, or a start that never happened would
    // leave a delay behind.
    EXPECT_EQ(a->DelayLeft, 0);
    // Cleared so that the check below sees only what Stop adds.
    player.plugIns.clear();
    a->Stop(object);
    EXPECT_TRUE(player.plugIns.empty());
    // A Lisp veto by the object's own handler.
    player.vetoPlugInAni = false;
    // The second veto comes from the object's own handler, so the object needs a handler buffer.
    // The test frees it again at its end.
    object->onAni = vn_NewFileBuffer(2);
    player.vetoEvent = kSceneEventObjectAni;
    player.vetoOwn = true;
    EXPECT_FALSE(a->Start(0, object, false));
    EXPECT_FALSE(a->Started);
    qk_FreeFileBuffer(&object->onAni);
}

TEST_F(RunCycle, PausedStartsRaiseNothing)
{
    player.paused = true;
    EXPECT_TRUE(a->Start(0, object, false));
    EXPECT_TRUE(player.plugIns.empty());
}

TEST_F(RunCycle, ResetBringsTheStartStateBack)
{
    vn_Animation* scale = Add(object, VN_BEH_SCALE);
    ASSERT_TRUE(scale->Start(0, object, false));
    scale->Elapsed = 300;
    scale->RepeatsDone = 4;
    scale->Reverse = scale->Hold = true;
    scale->WorkPoint = D3DXVECTOR3(1, 2, 3);
    D3DXMatrixTranslation(&scale->transform, 5, 0, 0);
    object->flags |= VN_OF_POST_MULTIPLY | VN_OF_ANIMATE_WHEN_DRAWN;
    bool rebuild = false, bounds = false;
    // Reset reports through its two flags what the caller has to redo: Scale asks for new bounds
    // only, the wrap kind below for a new mesh only.
    scale->Reset(object, rebuild, bounds);
    EXPECT_FALSE(rebuild);
    EXPECT_TRUE(bounds);
    EXPECT_FALSE(scale->Started);
    EXPECT_EQ(scale->Elapsed, 0);
    EXPECT_EQ(scale->RepeatsDone, 0);
    EXPECT_EQ(scale->ToggleState, 0);
    EXPECT_EQ(scale->LastClock, 0u);
    EXPECT_FALSE(scale->Reverse || scale->Hold);
    // 1 is the neutral amount for a scale, where 0 would flatten the object.
    EXPECT_EQ(scale->LastAmounts[0], 1.0f);
    EXPECT_EQ(scale->WorkPoint, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(scale->transform._41, 0.0f);
    EXPECT_EQ(object->flags & (VN_OF_POST_MULTIPLY | VN_OF_ANIMATE_WHEN_DRAWN), 0u);
    // WV Wrap kinds ask for the mesh.
    vn_Animation* wrap = Add(object, VN_BEH_WV_WRAP_MOVE);
    bounds = false;
    wrap->Reset(object, rebuild, bounds);
    EXPECT_TRUE(rebuild);
    EXPECT_FALSE(bounds);
}

TEST_F(RunCycle, DispatcherKeepsTransformsOfTheKindsThatBuildThemselves)
{
    vn_AnimateFlags flags;
    bool rebuilt = false;
    // Animate clears the transform of other kinds before they run, as the trigger below shows.
    // These three have to find their old matrix, so its y offset of 2 must survive.
    for (int kind : {VN_BEH_FOLLOW_PATH, VN_BEH_USER_SPIN_ABLE, VN_BEH_OBJECT_KEY_MOVE})
    {
        vn_Animation* keeper = Add(object, kind);
        D3DXMatrixTranslation(&keeper->transform, 1, 2, 3);
        keeper->Animate(flags, rebuilt, object);
        EXPECT_EQ(keeper->transform._42, 2.0f) << kind;
    }
    // Emptied because the kinds above may have set moved, which would spoil the check on the
    // trigger.
    flags = {};
    vn_Animation* trigger = Add(object, VN_BEH_KEYBOARD_TRIGGER);
    D3DXMatrixTranslation(&trigger->transform, 1, 2, 3);
    EXPECT_TRUE(trigger->Animate(flags, rebuilt, object)); // a family not built yet: true
    EXPECT_EQ(trigger->transform._42, 0.0f);
    EXPECT_FALSE(flags.moved);
    vn_Animation* show = Add(object, VN_BEH_OBJECT_SHOW_HIDE_ON_OFF);
    show->Animate(flags, rebuilt, object);
    EXPECT_TRUE(flags.moved);
}

// The fraction of a millisecond is cut off, 0.9 ms giving 0. Out of range values and NaN need
// handling before the conversion, since casting such a float to an integer is undefined in C++.
TEST_F(RunCycle, SecondsBecomeSaturatedMilliseconds)
{
    EXPECT_EQ(qk_SecondsToMs(1.5f), 1500);
    EXPECT_EQ(qk_SecondsToMs(0.0009f), 0);
    EXPECT_EQ(qk_SecondsToMs(1e30f), INT32_MAX);
    EXPECT_EQ(qk_SecondsToMs(-1e30f), INT32_MIN);
    EXPECT_EQ(qk_SecondsToMs(std::nanf("")), 0);
}
} // namespace
