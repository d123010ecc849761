#!/usr/bin/python3
# Plain transcription of the Material Push and Image Push alterations, reading the images with
# Pillow, in single precision as the handlers compute. Reads a case file, writes the pushed
# positions: one line "<case> <vertex> x y z" per selected vertex.
#
# Case file lines:
#   case <id> image <path> A wrap axis push tu tv flipu flipv ou ov invdir invcolour
#   case <id> material <path> A push
#   box lox loy loz hix hiy hiz
#   v x y z nx ny nz u v
#   end
# usage: push_oracle.py <cases> <out>
import math
import sys

import numpy as np
from PIL import Image

f32 = np.float32
PER = f32(0.0013071896)
INV_2PI = f32(0.15915494)
INV_PI = f32(0.31830987)


def brightness(img, px, py, wrap, invert, amount_max):
    w, h = img.size
    if wrap:
        px %= w
        py %= h
    elif not (0 <= px < w and 0 <= py < h):
        return f32(0)
    r, g, b = img.getpixel((px, py))[:3]
    if invert:
        r, g, b = 255 - r, 255 - g, 255 - b
    return f32(r + g + b) * PER * amount_max


def pixel(t, size):
    return math.trunc(float(size) * float(t))


def ratio(a, b):
    return a / b if b != f32(0) else f32(0)


def wrapped(t):
    return t - f32(math.floor(t)) if math.isfinite(t) else t


def image_uv(c, p, lo, ext):
    wrap, axis = c["wrap"], c["axis"]
    i = 1 if axis == 0 else 0
    j = 1 if axis == 2 else 2
    a = p[i] + c["ou"]
    b = p[j] + c["ov"]
    along = p[axis]
    tu, tv = c["tu"], c["tv"]
    if wrap == 0:
        return tu * ratio(a - lo[i], ext[i]), tv * ratio(b - lo[j], ext[j])
    radius = np.sqrt(a * a + b * b + along * along, dtype=f32)
    around = np.arctan2(a, b, dtype=f32) * INV_2PI + f32(0.5)
    up = np.sin(ratio(along, radius), dtype=f32) * f32(1.5) * INV_PI + f32(0.5)
    if axis == 2:
        return tu * around, tv * up
    return tv * around, tu * up


def push(p, n, direction, amount):
    q = list(p)
    if direction == 3:
        q = [q[k] + n[k] * amount for k in range(3)]
    else:
        q[direction] = q[direction] + amount
    return q


def run(c, out):
    img = Image.open(c["path"]).convert("RGB")
    w, h = img.size
    lo = c["lo"]
    ext = [c["hi"][k] - lo[k] for k in range(3)]
    for index, (p, n, uv) in enumerate(c["vertices"]):
        if c["kind"] == "material":
            u = np.fmod(uv[0], f32(1))
            v = np.fmod(uv[1], f32(1))
            amount = f32(0)
            if u >= 0 and v >= 0:
                amount = brightness(img, pixel(u, w), pixel(v, h), False, False, c["A"])
            q = push(p, n, c["push"], amount)
        else:
            u, v = image_uv(c, p, lo, ext)
            u, v = wrapped(u), wrapped(v)
            amount = f32(0)
            if math.isfinite(u) and math.isfinite(v):
                amount = brightness(img, pixel(u, w), pixel(v, h), True, c["invcolour"], c["A"])
            q = push(p, n, c["push"], amount)
        out.write("%s %d %.9g %.9g %.9g\n" % (c["id"], index, q[0], q[1], q[2]))


def choice(value, count, fallback):
    """A choice outside its list is the default."""
    value = int(value)
    return value if 0 <= value < count else fallback


def main():
    cases, c = [], None
    for line in open(sys.argv[1]):
        f = line.split()
        if not f:
            continue
        if f[0] == "case":
            c = {"id": f[1], "kind": f[2], "path": f[3], "vertices": []}
            v = [f32(x) for x in f[4:]]
            if c["kind"] == "image":
                c["A"], c["wrap"], c["axis"], c["push"] = v[0], choice(v[1], 2, 0), choice(v[2], 3, 2), choice(v[3], 4, 3)
                c["tu"], c["tv"] = (v[4] if v[4] != 0 else f32(1)), (v[5] if v[5] != 0 else f32(1))
                if v[6]:
                    c["tu"] = -c["tu"]
                if v[7]:
                    c["tv"] = -c["tv"]
                c["ou"], c["ov"] = v[8], v[9]
                if v[10]:
                    c["A"] = -c["A"]
                c["invcolour"] = bool(v[11])
            else:
                c["A"], c["push"] = v[0], choice(v[1], 4, 3)
        elif f[0] == "box":
            v = [f32(x) for x in f[1:]]
            c["lo"], c["hi"] = v[0:3], v[3:6]
        elif f[0] == "v":
            v = [f32(x) for x in f[1:]]
            c["vertices"].append((v[0:3], v[3:6], v[6:8]))
        elif f[0] == "end":
            cases.append(c)
    with open(sys.argv[2], "w") as out:
        for c in cases:
            run(c, out)


if __name__ == "__main__":
    main()
