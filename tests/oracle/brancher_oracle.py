#!/usr/bin/python3
# Plain transcription of the Brancher's placements: segments and their frames (carried along with
# Align), the Gap curve's points with their jitters, the cone of branches at each point, all drawn
# from the runtime's linear congruential generator. The default curves: Gap (centred points
# 1 at 0, -1 at 1: the factor t) and Angles (flat: the scale itself).
#
# Case file lines:
#   case <id> m n vari angle angleVari beginning between offset rotationVari align seed nesting state
#   p x y z            (the path, in index order)
#   end
# "state" is the generator's state before the run (a nested run with seed 0 does not reseed).
# Output: "<id> <k> px py pz dx dy dz t" for placement k.
# usage: brancher_oracle.py <cases> <out>
import math
import sys

import numpy as np

f32 = np.float32
DEG = f32(0.017453292522222223)


class Rand:
    def __init__(self, state):
        self.state = state & 0xFFFFFFFF

    def draw(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF


def between(rng, lo, hi):
    return f32(lo + f32(rng.draw()) * f32(1.0 / 32767.0) * (hi - lo))


def jitter(rng, spread):
    return between(rng, -spread, spread) if spread != 0 else f32(0)


def sub(a, b):
    return [a[k] - b[k] for k in range(3)]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return sum(a[k] * b[k] for k in range(3))


def norm(a):
    return math.sqrt(dot(a, a))


def rotate(v, axis, angle):
    # Rodrigues' rotation of v about the unit axis, as the row-vector rotation matrix turns it.
    c, s = math.cos(angle), math.sin(angle)
    k = axis
    kv = cross(k, v)
    kd = dot(k, v)
    return [v[i] * c + kv[i] * s + k[i] * kd * (1 - c) for i in range(3)]


def own_frame(d):
    h = math.sqrt(d[0] * d[0] + d[1] * d[1])
    if h != 0:
        N = [-d[1] / h, d[0] / h, 0.0]
        return cross(N, d), N
    return [-1.0 if d[2] < 0 else 1.0, 0.0, 0.0], [0.0, 1.0, 0.0]


def run(c, out):
    P = c["points"]
    lengths = [0.0]
    for k in range(1, len(P)):
        lengths.append(lengths[-1] + norm(sub([float(x) for x in P[k]], [float(x) for x in P[k - 1]])))
    e = lengths[-1]
    segs = []
    for k in range(len(P) - 1):
        L = lengths[k + 1] - lengths[k]
        d = [float(x) for x in sub(P[k + 1], P[k])]
        d = [x / (float(f32(L)) if L != 0 else 1.0) for x in d]
        if not c["align"] or k == 0:
            U, N = own_frame(d)
        else:
            prev = segs[-1]
            U, N = prev["U"], prev["N"]
            axis = cross(prev["d"], d)
            s = norm(axis)
            if s != 0:
                unit = [x / s for x in axis]
                angle = math.atan2(s, dot(prev["d"], d))
                U, N = rotate(U, unit, angle), rotate(N, unit, angle)
        segs.append({"end": lengths[k + 1], "d": d, "U": U, "N": N})
    rng = Rand(c["seed"] if (c["seed"] != 0 or c["nesting"] == 0) else c["state"])
    m, n = c["m"], c["n"]
    if m < 1 or n < 1:
        return
    F = e / (m + 1)
    spread = f32(F * float(c["vari"]) / 100.0)
    jit = [jitter(rng, spread) for _ in range(m + 1)]
    k_out = 0
    for i in range(m):
        at = f32(((i + 1) * F + float(jit[i])) / e) if e > 0 else f32(0)
        at = min(max(at, f32(0)), f32(1))
        si = f32(float(at) * float(f32(e)))
        seg = None
        for index, s in enumerate(segs):
            if not s["end"] < float(si):
                seg, at_index = s, index
                break
        if seg is None:
            seg = segs[-1]
            point = [float(x) for x in P[-1]]
        else:
            point = [float(P[at_index + 1][q]) - (seg["end"] - float(si)) * seg["d"][q] for q in range(3)]
        t = f32(float(si) / e) if e > 0 else f32(0)
        theta = float(c["angle"] * DEG) + float(jitter(rng, c["angleVari"] * DEG))
        for j in range(n):
            rj = jitter(rng, c["rotationVari"] * DEG)
            phi = float((rj + c["offset"] * DEG) * f32(i) + f32(j) * (c["between"] * DEG) + c["beginning"] * DEG)
            U, d, N = seg["U"], seg["d"], seg["N"]
            direction = [U[q] * math.cos(phi) * math.sin(theta) + d[q] * math.cos(theta) +
                         N[q] * math.sin(phi) * math.sin(theta) for q in range(3)]
            out.write("%s %d %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n" %
                      (c["id"], k_out, point[0], point[1], point[2], direction[0], direction[1], direction[2], t))
            k_out += 1


def main():
    cases, c = [], None
    for line in open(sys.argv[1]):
        f = line.split()
        if not f:
            continue
        if f[0] == "case":
            v = f[2:]
            c = {"id": f[1], "m": int(v[0]), "n": int(v[1]), "vari": f32(v[2]), "angle": f32(v[3]),
                 "angleVari": f32(v[4]), "beginning": f32(v[5]), "between": f32(v[6]), "offset": f32(v[7]),
                 "rotationVari": f32(v[8]), "align": int(v[9]) != 0, "seed": int(v[10]), "nesting": int(v[11]),
                 "state": int(v[12]), "points": []}
        elif f[0] == "p":
            c["points"].append([f32(x) for x in f[1:4]])
        elif f[0] == "end":
            cases.append(c)
    with open(sys.argv[2], "w") as out:
        for c in cases:
            run(c, out)


if __name__ == "__main__":
    main()
