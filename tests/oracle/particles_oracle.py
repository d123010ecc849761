#!/usr/bin/env python3
"""Initial velocities of a Particle System emission, replayed in plain Python.

Arguments: seed, count, spread (radians), min speed, speed. The random generator is the C
runtime's linear congruential one (state * 214013 + 2531011, bits 16..30). Per particle: the
speed (randomized between min and speed), the tilt about y (up to the spread), the turn about z
(up to a full turn); the unit up vector tilted then turned, only its z scaled by the speed.
Prints one "x y z" line per particle.
"""
import math
import sys

state = int(sys.argv[1]) & 0xFFFFFFFF
count = int(sys.argv[2])
spread, low, high = (float(a) for a in sys.argv[3:6])


def rand():
    global state
    state = (state * 214013 + 2531011) & 0xFFFFFFFF
    return (state >> 16) & 0x7FFF


for _ in range(count):
    speed = low + rand() * (1.0 / 32767.0) * (high - low) if low < high else low
    tilt = rand() * (1.0 / 32767.0) * spread
    turn = rand() * (1.0 / 32767.0) * 6.2831855
    print(f"{math.sin(tilt) * math.cos(turn):.9g} {math.sin(tilt) * math.sin(turn):.9g} "
          f"{speed * math.cos(tilt):.9g}")
