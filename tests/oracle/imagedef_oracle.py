#!/usr/bin/python3
# imagedef_oracle.py - writes random procedural image definitions in the images-file grammar from
# the parameter table of tests/imagemaker/fixtures/registry_params.tsv (written independently of
# the registry's data), then the values a reader must find, one line per value:
#   V <image> <item> <position> <kind> <value...>
# Usage: imagedef_oracle.py <seed> <images>. Only operations whose parameters are all plain
# numbers, flags, colours or pairs are used; values stay inside their bounds.
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "..", "imagemaker", "fixtures", "registry_params.tsv")
INTS = {0, 6, 10, 11, 12}
FLOATS = {1, 23, 24}
PLAIN = INTS | FLOATS | {2, 4, 13, 5, 18}


def load():
    ops = {}
    with open(TABLE) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.rstrip("\n").split("\t")
            op, pos, typ = int(cells[0]), int(cells[1]), int(cells[2])
            lo, hi = float(cells[5]), float(cells[6])
            ops.setdefault(op, []).append((pos, typ, lo, hi))
    return {op: sorted(p) for op, p in ops.items() if all(t in PLAIN for _, t, _, _ in p)}


def main():
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    ops = load()
    names = sorted(ops)
    out, expect = ["VER,138"], []
    for i in range(count):
        name = "Img%d" % i
        w, h = rng.randint(1, 512), rng.randint(1, 512)
        out.append("a,%s,%d,%d,%d,%d,%d,0,0,0,%d,1,0,0,%d,0" % (name, w, h, rng.randint(0, 255),
                   rng.randint(0, 255), rng.randint(0, 255), rng.choice([20, 21, 22, 23, 24, 25]),
                   rng.randint(1, 100000)))
        expect.append("I %s %d %d" % (name, w, h))
        for item in range(rng.randint(0, 6)):
            op = rng.choice(names)
            fields = []
            for pos, typ, lo, hi in ops[op]:
                if typ in INTS:
                    top = 50 if typ == 6 else int(min(hi, 30000))
                    v = rng.randint(int(max(lo, -30000)) if typ != 6 else 0, top)
                    fields.append(str(v))
                    expect.append("V %s %d %d i %d" % (name, item, pos, v))
                elif typ in FLOATS:
                    v = round(rng.uniform(max(lo, -1000.0), min(hi, 1000.0)), 3)
                    fields.append("%.3f" % v)
                    expect.append("V %s %d %d f %.3f" % (name, item, pos, v))
                elif typ == 2:
                    v = rng.randint(0, 1)
                    fields.append(str(v))
                    expect.append("V %s %d %d b %d" % (name, item, pos, v))
                elif typ in (4, 13):
                    r, g, b = rng.randint(0, 255), rng.randint(0, 255), rng.randint(0, 255)
                    fields += [str(r), str(g), str(b)]
                    expect.append("V %s %d %d i %d" % (name, item, pos, r | g << 8 | b << 16))
                else:
                    x = rng.randint(int(max(lo, -10000)), int(min(hi, 10000)))
                    y = rng.randint(int(max(lo, -10000)), int(min(hi, 10000)))
                    fields += [str(x), str(y)]
                    expect.append("V %s %d %d p %d %d" % (name, item, pos, x, y))
            out.append("e,%d,,1,%s" % (op, ",".join(fields)))
            expect.append("O %s %d %d" % (name, item, op))
    out.append("ET")
    print("\n".join(out))
    print("----")
    print("\n".join(expect))


main()
