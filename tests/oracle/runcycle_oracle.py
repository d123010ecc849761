#!/usr/bin/env python3
"""A second, plain transcription of the behaviour run cycle and activation decision.

Reads sequences of operations on one behaviour instance and prints the instance's state after
each operation, for the C++ test (tests/behaviours/test_RunCycleOracle.cpp) to compare.

Input, one sequence after another:
  SEQ kind choice action repeats length delay clock
  E event      an activation event through the kind's rules and the generic decision
  C step       the scene clock moves on by step ms (unsigned 32-bit)
  T            one timed frame: when started and the start delay has run out, the cycle clock
  END
Output: one line per operation: started toggle reverse repeats elapsed lastclock delayleft
"""
import sys

MASK = 0xFFFFFFFF
INT_MAX = 2**31 - 1
INT_MIN = -(2**31)

# Kinds of the oracle: Move (full list, generic), Trigger Animation (choice 4 is User Pick, counts
# activations), Material Stage Image (choice 4 is Triggered, an un-trigger resets), Velocity
# Trigger (four choices, counts activations).
MOVE, TRIGGER_ANIMATION, STAGE_IMAGE, VELOCITY_TRIGGER = 0, 12, 25, 45


def sat(v):
    return max(INT_MIN, min(INT_MAX, v))


class Instance:
    def __init__(self, kind, clock):
        self.kind = kind
        self.clock = clock
        self.started = False
        self.toggle = 0
        self.reverse = False
        self.repeats = 0
        self.elapsed = 0
        self.last = 0
        self.delay_left = 0
        self.work_flag = 0

    # Start (no handlers answer, so nothing vetoes); notify-only changes nothing.
    def start(self, delay, notify_only=False):
        if notify_only:
            return False
        self.toggle = 1
        self.started = True
        self.last = self.clock
        self.delay_left = delay
        self.elapsed = 0
        if self.kind != TRIGGER_ANIMATION:
            self.reverse = False
        return True

    def stop(self):
        self.started = False
        self.delay_left = 0

    def reset(self):
        if self.kind == STAGE_IMAGE:
            self.work_flag = 0
        self.reverse = False
        self.stop()
        self.repeats = 0
        self.last = 0
        self.elapsed = 0
        self.toggle = 0

    def wait(self, delay):
        if delay <= 0:
            return False
        now = self.clock
        if self.last == 0 and self.delay_left == 0:
            self.delay_left = delay
            self.last = now
            return True
        if self.delay_left == 0:
            return False
        if self.last == 0:
            self.last = now
            return True
        step = (now - self.last) & MASK
        self.last = now
        if step == 0:
            return True
        left = self.delay_left - step
        if left > 0:
            self.delay_left = left
            return True
        self.last = now
        self.delay_left = 0
        return False

    def advance(self, action, repeats, length):
        if not self.started:
            return True
        if length <= 0:
            return False
        now = self.clock
        if self.last == 0:
            self.last = now
            return True
        step = (now - self.last) & MASK
        self.last = now
        if step == 0:
            return False
        e = self.elapsed - step if self.reverse else self.elapsed + step
        L = length
        if action == 0:
            # One repeat for every cycle the step passed; the end itself does not wrap.
            passed = 0
            if e > L:
                passed = e // L
                e = e % L
            elif e <= 0:
                passed = (-e) // L + 1
                e += passed * L
            if passed:
                self.repeats = sat(self.repeats + passed)
                if self.kind == STAGE_IMAGE:
                    self.work_flag = 0
            self.elapsed = e
        elif action == 1:
            if e >= L or e <= 0:
                self.elapsed = L if e >= L else 0
                self.stop()
                self.repeats = sat(self.repeats + 1)
                return False
            self.elapsed = e
            return False
        elif action == 2:
            if e > L or e < 0:
                # Walk the triangle wave one reflection at a time (slow but plain).
                count = 0
                while e > L or e < 0:
                    if e > L:
                        e = 2 * L - e
                        self.reverse = not self.reverse
                    else:
                        e = -e
                        self.reverse = not self.reverse
                        count += 1
                self.repeats = sat(self.repeats + count)
            self.elapsed = e
        elif action == 3:
            self.elapsed = sat(e)
            if e > L or e < 0:
                kept = self.repeats
                self.reset()
                self.repeats = kept
        if repeats == 0 or self.repeats < repeats:
            return False
        self.started = False
        return True

    def resume(self, delay):
        self.last = self.clock
        self.delay_left = delay
        self.started = True

    def decide(self, mode, event, delay):
        def full():
            self.repeats = 0
            return self.start(delay)

        if mode == 0:
            if event == 5 and not self.started:
                full()
        elif mode == 1:
            if event == 4 and not self.started:
                full()
        elif mode == 2:
            if event == 3 and not self.started:
                self.start(delay)
        elif mode == 3:
            if event == 1 and not self.started:
                full()
        elif mode == 4:
            if event == 1:
                if self.toggle == 0:
                    full()
                else:
                    self.resume(delay)
                    self.toggle = -1
                    self.reverse = not self.reverse
                    self.repeats = 0
            elif event == 2 and self.toggle != 0:
                self.resume(delay)
                self.toggle = -1
                self.reverse = not self.reverse
        elif mode == 5:
            if event == 1:
                full()
            elif event == 2 and self.toggle != 0:
                self.reset()
        elif mode == 6:
            if event == 1:
                self.repeats = 0
                self.resume(delay)
                self.toggle = 1
            elif event == 2:
                self.repeats = 0
                self.stop()
        elif mode == 7:
            if event == 1:
                if self.toggle == 0:
                    full()
                else:
                    nxt = 1 if self.toggle == -1 else -1
                    self.repeats = 0
                    self.resume(delay)
                    self.toggle = nxt
                    self.reverse = not self.reverse
        elif mode == 8:
            if event == 4:
                if self.toggle == 0:
                    full()
                else:
                    self.resume(delay)
                    self.toggle = -1
                    self.reverse = False
                    self.repeats = 0
            elif event == 7 and self.toggle != 0:
                self.repeats = 0
                self.resume(delay)
                self.toggle = -1
                self.reverse = True
        elif mode == 9:
            if event == 4:
                full()
            elif event == 7 and self.toggle != 0:
                self.reset()
        elif mode == 10:
            if event == 4:
                self.repeats = 0
                self.resume(delay)
                self.toggle = 1
            elif event == 7:
                self.repeats = 0
                self.stop()

    def event(self, event, choice, delay):
        mode, count = choice, False
        if self.kind == TRIGGER_ANIMATION:
            mode = 3 if choice == 4 else choice
            count = True
        elif self.kind == STAGE_IMAGE:
            mode = 1 if choice == 4 else choice
            if choice == 4 and event == 7:
                self.reset()
                return
        elif self.kind == VELOCITY_TRIGGER:
            count = True
        before = self.repeats
        self.decide(mode, event, delay)
        if count and self.started:
            self.repeats = before + 1

    def state(self):
        return "%d %d %d %d %d %d %d" % (self.started, self.toggle, self.reverse, self.repeats,
                                         self.elapsed, self.last, self.delay_left)


def main():
    source, target = sys.argv[1], sys.argv[2]
    out = []
    inst = None
    params = None
    with open(source) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "SEQ":
                kind, choice, action, repeats, length, delay, clock = map(int, w[1:8])
                inst = Instance(kind, clock)
                params = (choice, action, repeats, length, delay)
            elif w[0] == "E":
                inst.event(int(w[1]), params[0], params[4])
                out.append(inst.state())
            elif w[0] == "C":
                inst.clock = (inst.clock + int(w[1])) & MASK
                out.append(inst.state())
            elif w[0] == "T":
                if inst.started and not inst.wait(params[4]):
                    inst.advance(params[1], params[2], params[3])
                out.append(inst.state())
    with open(target, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
