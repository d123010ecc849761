#!/usr/bin/env python3
"""Saved scene state files read and written from the format's own description, for the tests.

Usage:
  state_oracle.py read FILE         prints every record of the file as plain text, one a line
                                    (the comment line first is skipped; a file without it is
                                    "rejected")
  state_oracle.py write FILE LINES  writes a state file: the comment line, then each line of LINES
                                    as one scrambled record

The records are the line scrambler's coded lines (cfg_oracle.py holds the scrambler).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cfg_oracle import decode, encode, lines_of  # noqa: E402


def read(path):
    data = open(path, 'rb').read()
    if not data.startswith(b';'):
        print('rejected')
        return
    for raw in lines_of(data):
        if not raw or raw.startswith(b';'):
            continue
        print(decode(raw) if raw[0] >= 0x7F else raw.decode('latin-1'))


def write(path, lines_path):
    out = bytearray(b';written by the state oracle\n')
    pos = 0
    for line in open(lines_path, encoding='latin-1'):
        line = line.rstrip('\n')
        if line:
            coded, pos = encode(line, pos)
            out += coded
    open(path, 'wb').write(bytes(out))


if __name__ == '__main__':
    if sys.argv[1] == 'read':
        read(sys.argv[2])
    else:
        write(sys.argv[2], sys.argv[3])
