// FramePhases.h - the main thread's CPU time of a frame's phases (events, behaviours, physics,
// particles, drawing, present), added up while the meter is on. The frame benchmark turns it on;
// off, a scope costs one test of a flag. Phases nest: an inner phase's time (the behaviours and
// particles run while the scene draws) is taken out of the phase around it, and a scope inside
// one of its own phase counts nothing more (the update pass times its behaviours as one).
#pragma once

#include <time.h>

#include <cstdint>

enum vn_FramePhase
{
    VN_PHASE_EVENTS,
    VN_PHASE_BEHAVIOURS,
    VN_PHASE_PHYSICS,
    VN_PHASE_PARTICLES,
    VN_PHASE_DRAWING,
    VN_PHASE_PRESENT,
    VN_PHASE_COUNT
};

struct vn_FramePhaseMeter
{
    bool on = false;
    int64_t ns[VN_PHASE_COUNT] = {};
    // The time inner phases took, for the scope around them.
    int64_t* innerOfOuter = nullptr;
    // The phase of the innermost running scope (VN_PHASE_COUNT: none).
    int current = VN_PHASE_COUNT;
};

inline vn_FramePhaseMeter& qk_FramePhases()
{
    static vn_FramePhaseMeter meter;
    return meter;
}

// Coarse phases read the thread's CPU clock. Fine ones (a call per object, a few microseconds)
// read the monotonic clock, which costs a tenth as much; a call that short is seldom preempted.
inline int64_t qk_PhaseClockNs(bool fine)
{
    timespec t;
    clock_gettime(fine ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

class vn_PhaseScope
{
public:
    explicit vn_PhaseScope(vn_FramePhase phase, bool fine = false) : phase_(phase), fine_(fine)
    {
        vn_FramePhaseMeter& m = qk_FramePhases();
        if (!m.on || m.current == phase) return;
        running_ = true;
        outerInner_ = m.innerOfOuter;
        m.innerOfOuter = &inner_;
        outerPhase_ = m.current;
        m.current = phase;
        start_ = qk_PhaseClockNs(fine_);
    }
    ~vn_PhaseScope() { End(); }
    vn_PhaseScope(const vn_PhaseScope&) = delete;
    vn_PhaseScope& operator=(const vn_PhaseScope&) = delete;
    void End()
    {
        if (!running_) return;
        running_ = false;
        vn_FramePhaseMeter& m = qk_FramePhases();
        const int64_t spent = qk_PhaseClockNs(fine_) - start_;
        m.ns[phase_] += spent - inner_;
        m.innerOfOuter = outerInner_;
        m.current = outerPhase_;
        if (outerInner_) *outerInner_ += spent;
    }

private:
    vn_FramePhase phase_;
    bool fine_;
    bool running_ = false;
    int64_t start_ = 0, inner_ = 0;
    int64_t* outerInner_ = nullptr;
    int outerPhase_ = VN_PHASE_COUNT;
};
