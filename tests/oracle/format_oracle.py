#!/usr/bin/env python3
"""Number texts as Python writes them, for the thousands and float text formatters.

Usage: format_oracle.py SEED COUNT
Prints COUNT lines "<value repr>\t<decimals>\t<thousands>\t<float text>": thousands is
format(int, ',') of the value truncated toward zero to 32 bits (saturated), float text is
'%.*f' (or '%.*g' beyond +-9,999,999) with trailing fractional zeros and a trailing '.' removed.
"""
import math
import random
import sys


def trunc32(v):
    if v != v:
        return 0
    return max(-2**31, min(2**31 - 1, math.trunc(v))) if abs(v) < 1e300 else (2**31 - 1 if v > 0 else -2**31)


def float_text(v, d):
    if v > 9999999 or v < -9999999:
        return '%.*g' % (d, v)
    t = '%.*f' % (d, v)
    if '.' in t:
        t = t.rstrip('0').rstrip('.')
    return t


def main():
    seed = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    rng = random.Random(seed)
    for _ in range(count):
        k = rng.random()
        if k < 0.3:
            v = float(rng.randint(-3_000_000_000, 3_000_000_000))
        elif k < 0.6:
            v = rng.uniform(-1, 1) * 10 ** rng.randint(-6, 12)
        elif k < 0.8:
            v = round(rng.uniform(-1000, 1000), rng.randint(0, 4))
        else:
            v = rng.choice([0.0, -0.0, 1e10, -1e10, 9999999.0, 10000000.5, 999.9, -1234.0,
                            2147483647.9, -2147483648.5, 5e9, 0.5, 2.5, 100.0])
        d = rng.randint(0, 6)
        print('%r\t%d\t%s\t%s' % (v, d, format(trunc32(v), ','), float_text(v, d)))


if __name__ == '__main__':
    main()
