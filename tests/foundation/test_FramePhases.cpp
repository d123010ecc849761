// The frame meter's scopes: an inner phase's time is taken out of the phase around it, a scope
// inside one of its own phase counts nothing more, and the phases of a frame add up to its span.
#include <gtest/gtest.h>

#include "foundation/FramePhases.h"

namespace
{
// Keeps the thread busy until the monotonic clock has moved by ns.
void Spin(int64_t ns)
{
    const int64_t until = qk_PhaseClockNs(true) + ns;
    while (qk_PhaseClockNs(true) < until)
    {
    }
}

class FramePhases : public ::testing::Test
{
protected:
    void SetUp() override
    {
        meter = vn_FramePhaseMeter();
        meter.on = true;
    }
    void TearDown() override { meter = vn_FramePhaseMeter(); }
    vn_FramePhaseMeter& meter = qk_FramePhases();
};
} // namespace

TEST_F(FramePhases, NestedPhasesAddUpToTheFrameAndOwnPhaseScopesCountOnce)
{
    const int64_t start = qk_PhaseClockNs(true);
    {
        vn_PhaseScope drawing(VN_PHASE_DRAWING, true);
        Spin(200000);
        {
            vn_PhaseScope pass(VN_PHASE_BEHAVIOURS, true);
            for (int object = 0; object < 3; ++object)
            {
                // An object's own scope inside the pass's: already counted by it.
                vn_PhaseScope own(VN_PHASE_BEHAVIOURS, true);
                Spin(300000);
            }
            vn_PhaseScope particles(VN_PHASE_PARTICLES, true);
            Spin(200000);
        }
        EXPECT_EQ(meter.current, VN_PHASE_DRAWING);
    }
    const int64_t span = qk_PhaseClockNs(true) - start;
    EXPECT_EQ(meter.current, VN_PHASE_COUNT);
    int64_t total = 0;
    for (int64_t ns : meter.ns)
    {
        EXPECT_GE(ns, 0);
        total += ns;
    }
    // Each nanosecond is counted in exactly one phase: no more than the frame took.
    EXPECT_LE(total, span);
    EXPECT_GE(meter.ns[VN_PHASE_BEHAVIOURS], 900000);
    EXPECT_LT(meter.ns[VN_PHASE_BEHAVIOURS], span - meter.ns[VN_PHASE_PARTICLES] - 200000 + 1);
    EXPECT_GE(meter.ns[VN_PHASE_PARTICLES], 200000);
    EXPECT_GE(meter.ns[VN_PHASE_DRAWING], 200000);
}

TEST_F(FramePhases, AnOffMeterCountsNothing)
{
    meter.on = false;
    {
        vn_PhaseScope events(VN_PHASE_EVENTS);
        Spin(10000);
    }
    for (int64_t ns : meter.ns)
        EXPECT_EQ(ns, 0);
    EXPECT_EQ(meter.current, VN_PHASE_COUNT);
}
