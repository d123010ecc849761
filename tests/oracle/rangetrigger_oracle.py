#!/usr/bin/env python3
"""A plain transcription of the Range Trigger's delays and firing, with the runtime's generator.

Reads cases and prints, after the activation and after each frame, whether the trigger fired and
its state, for the C++ test (tests/behaviours/test_Triggers.cpp) to compare.

Input, one case after another:
  CASE seed min max repeats clock   min and max in seconds (stored as 32-bit floats)
  F step                            one frame after the scene clock moved on by step ms
  END
The case starts with the generator seeded and an Immediate Range Trigger activated (event 5).
Output, one line per activation or frame: fired started delayleft lastclock repeatsdone
"""
import struct
import sys

from runcycle_oracle import INT_MAX, INT_MIN, MASK, Instance

RANGE_TRIGGER = 28


class Generator:
    """The C runtime generator: state * 214013 + 2531011, result bits 16..30."""

    def __init__(self, seed):
        self.state = seed & MASK

    def rand(self):
        self.state = (self.state * 214013 + 2531011) & MASK
        return (self.state >> 16) & 0x7FFF


def f32(text):
    return struct.unpack("<f", struct.pack("<f", float(text)))[0]


def seconds_to_ms(seconds):
    # Truncated towards zero and saturated to 32 bits.
    ms = seconds * 1000.0
    if ms != ms:
        return 0
    if not ms > -2147483648.0:
        return INT_MIN
    if ms >= 2147483647.0:
        return INT_MAX
    return int(ms)


def range_delay(gen, low_s, high_s):
    low, high = seconds_to_ms(low_s), seconds_to_ms(high_s)
    if low >= high:
        return low
    return int(low + gen.rand() * (1.0 / 32767.0) * (high - low))


class RangeTrigger(Instance):
    """A Range Trigger on the run cycle's instance (runcycle_oracle): its start, stop and start
    delay; `repeats` counts the activations and restarts."""

    def __init__(self, seed, low, high, repeats, clock):
        super().__init__(RANGE_TRIGGER, clock)
        self.gen = Generator(seed)
        self.low, self.high, self.limit = low, high, repeats

    def activate(self):
        # The activation draws the delay whatever happens next; an Immediate trigger starts and
        # counts the activation.
        delay = range_delay(self.gen, self.low, self.high)
        before = self.repeats
        self.start(delay)
        self.repeats = before + 1

    def frame(self, step):
        self.clock = (self.clock + step) & MASK
        if not self.started or self.wait(self.delay_left):
            return False
        # Fired: the target's trigger is sent and the trigger stops; an Immediate one starts again
        # on a new delay while repeats remain (0: no limit).
        self.stop()
        if self.limit != 0 and self.repeats >= self.limit:
            return True
        done = self.repeats
        self.start(range_delay(self.gen, self.low, self.high))
        self.repeats = done + 1
        return True

    def line(self, fired):
        return "%d %d %d %d %d" % (int(fired), int(self.started), self.delay_left, self.last, self.repeats)


def run(records):
    """The output lines of the cases in the records (each a split input line)."""
    trigger = None
    for fields in records:
        if fields[0] == "CASE":
            seed, low, high, repeats, clock = fields[1:6]
            trigger = RangeTrigger(int(seed), f32(low), f32(high), int(repeats), int(clock))
            trigger.activate()
            yield trigger.line(False)
        elif fields[0] == "F":
            yield trigger.line(trigger.frame(int(fields[1])))


def main():
    with open(sys.argv[1]) as source:
        records = [line.split() for line in source if line.strip()]
    lines = list(run(records))
    with open(sys.argv[2], "w") as target:
        target.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
