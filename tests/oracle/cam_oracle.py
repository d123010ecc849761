#!/usr/bin/env python3
"""Camera views files (.cam) from the format's own description, for the tests.

Usage:
  cam_oracle.py read FILE    prints one line per view: the hex of its 128-byte record
  cam_oracle.py write FILE   writes a plain views file: a comment, an empty line, two full views
                             and one view whose line stops after its stereo flag

A view line is "%s,%f,%f,%f,%f,%f,%f,%i,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%i": the name, rotations
about X, Y, Z, offsets X, Y, Z, the stereo flag, eye separation, field-of-view multiplier, the
edge blending sizes (top, bottom, left, right) and amounts, the test pattern. Empty lines and
lines beginning with ';' are skipped; fields missing at a line's end keep the new view's
defaults (name "CameraName", multiplier 1.0, the rest 0). The record: name 56 bytes (55
characters and a zero), six floats, a byte and 3 padding bytes, ten floats, an i32.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cfg_oracle import decode, lines_of  # noqa: E402

RECORD = struct.Struct('<56s6fB3x10fi')
assert RECORD.size == 128


def parse(line):
    fields = line.split(',')
    name = fields[0].encode('latin-1')[:55]
    floats6 = [0.0] * 6
    stereo = 0
    floats10 = [0.0, 1.0] + [0.0] * 8
    pattern = 0
    rest = fields[1:]
    for i in range(6):
        if i < len(rest):
            floats6[i] = float(rest[i] or 0)
    if len(rest) > 6:
        stereo = 1 if int(float(rest[6] or 0)) != 0 else 0
    for i in range(10):
        if 7 + i < len(rest):
            floats10[i] = float(rest[7 + i] or 0)
    if len(rest) > 17:
        pattern = int(rest[17] or 0)
    return RECORD.pack(name, *floats6, stereo, *floats10, pattern)


def read(path):
    with open(path, 'rb') as f:
        data = f.read()
    for raw in lines_of(data):
        text = decode(raw) if raw and raw[0] >= 0x7F else raw.decode('latin-1')
        if not text or text.startswith(';'):
            continue
        print(parse(text).hex())


def write(path):
    views = [
        ('Ann', 1.5, 0, -2.25, 10, 20, 30, 1, 0.065, 1.2, 0.1, 0.2, 0.3, 0.4, 50, 60, 70, 80, 1),
        ('Bob', 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2),
    ]
    with open(path, 'w', newline='\n') as f:
        f.write('; camera views written by the oracle\n\n')
        for v in views:
            f.write('%s,%f,%f,%f,%f,%f,%f,%i,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%i\n' % v)
        f.write('Short,5.000000,0,0,0,0,0,1\n')


if __name__ == '__main__':
    {'read': read, 'write': write}[sys.argv[1]](sys.argv[2])
