#!/usr/bin/env python3
"""Plain transcription of the vertex-effect behaviours (Noise, UV Wobble, Explode, Water Ripples)
in float32 arithmetic, with the C runtime's generator, for the behaviour tests.

Usage: vertexfx_oracle.py IN OUT. IN holds lines:
  kind noise|wobble|explode|ripples
  param NAME VALUE           (floats; the kind's parameters as the test set them; "rand" seeds
                             the generator before the first frame)
  clock C                    (the scene clock at the start)
  vertex X Y Z [U V]         (vertex positions, texture coordinates for the wobble)
  face A B C
  box X0 Y0 Z0 X1 Y1 Z1      (the object's box, for the ripples)
  frame MS                   (the clock moves by MS, then one frame runs)
OUT gets one line per vertex after the last frame: X Y Z (U V for the wobble; the ripples add
the grid's mean)."""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from noise_oracle import Crt  # noqa: E402  the C runtime's generator

f32 = np.float32


class Rand(Crt):
    def seed(self, s):
        self.srand(s)

    def next(self):
        return self.rand()


RNG = Rand()
SCALE = f32(3.0518509e-5)


def r01():
    return f32(RNG.next()) * SCALE


def random_in(lo, hi):
    lo, hi = f32(lo), f32(hi)
    if lo >= hi:
        return lo
    return f32(lo + r01() * f32(hi - lo))


def ease(t):
    g = -math.log2(1.0 - float(f32(0.8)))
    t = min(max(float(t), 0.0), 1.0)
    if t < 0.5:
        return f32(0.5 * (2.0 * t) ** g)
    return f32(1.0 - 0.5 * (2.0 - 2.0 * t) ** g)


def ms(seconds):
    return int(float(seconds) * 1000.0)


def vec(x, y, z):
    return np.array([x, y, z], dtype=np.float32)


def offsets(rx, ry, rz):
    x = random_in(-rx * f32(0.5), rx * f32(0.5))
    y = random_in(-ry * f32(0.5), ry * f32(0.5))
    z = random_in(-rz * f32(0.5), rz * f32(0.5))
    return vec(x, y, z)


def run_snapshot(kind, p, clock, values, frames):
    """Noise (values: positions) and UV Wobble (values: (u, v, 0))."""
    last = clock
    snap = None
    if kind == 'noise':
        P = ms(p['adjust'])
        rng = (f32(p['x']), f32(p['y']), f32(p['z']))
    else:
        lo, hi = ms(p['min']), ms(p['max'])
        if hi < lo:
            lo, hi = hi, lo
        rng = (f32(p['u']), f32(p['v']), f32(p['w']))

    def draw():
        if kind == 'noise':
            if not p.get('random', 0):
                return P
            return int(r01() * f32(P - 1) + f32(1)) if P > 1 else 1
        return max(int(random_in(lo, hi)), 1)

    for step_ms in frames:
        clock = (clock + step_ms) & 0xFFFFFFFF
        step = (clock - last) & 0xFFFFFFFF
        last = clock
        if kind == 'noise' and (P <= 0 or step == 0):
            continue
        if kind == 'wobble' and (hi == 0 or step == 0):
            continue
        if snap is None:
            snap = []
            if kind == 'noise':
                RNG.seed(int(p['seed']))
            for v in values:
                period = draw()
                rest = v.copy()
                snap.append({'rest': rest, 'start': rest.copy(), 'target': rest + offsets(*rng),
                             'left': period, 'period': period})
        for i, s in enumerate(snap):
            s['left'] -= step
            if s['left'] < 1:
                s['start'] = values[i].copy()
                s['period'] = s['left'] = draw()
                s['target'] = s['rest'] + offsets(*rng)
            t = f32(s['period'] - s['left']) / f32(s['period'])
            values[i] = s['start'] + (s['target'] - s['start']) * ease(t)
    return values


def rotation_about(angles, pivot):
    # yaw = y, pitch = x, roll = z about the pivot: row vectors, v' = (v - p) R + p with
    # R = RotationYawPitchRoll(y, x, z) = Rz(roll) Rx(pitch) Ry(yaw).
    x, y, z = (float(a) for a in angles)
    def rx(a):
        c, s = math.cos(a), math.sin(a)
        return np.array([[1, 0, 0], [0, c, s], [0, -s, c]])
    def ry(a):
        c, s = math.cos(a), math.sin(a)
        return np.array([[c, 0, -s], [0, 1, 0], [s, 0, c]])
    def rz(a):
        c, s = math.cos(a), math.sin(a)
        return np.array([[c, s, 0], [-s, c, 0], [0, 0, 1]])
    R = rz(z) @ rx(x) @ ry(y)
    return lambda v: ((np.asarray(v, dtype=np.float64) - pivot) @ R + pivot).astype(np.float32)


def run_explode(p, clock, positions, faces, frames):
    spread = f32(p['spread']) * f32(0.017453292)
    rec = None
    last = clock
    for step_ms in frames:
        clock = (clock + step_ms) & 0xFFFFFFFF
        if rec is None:
            last = clock
            RNG.seed(int(p['seed']))
            rec = []
            for (a, b, c) in faces:
                corners = [positions[a].copy(), positions[b].copy(), positions[c].copy()]
                d = p['direction']
                if d == 0:
                    r = vec(f32(2) * r01() - f32(1), f32(2) * r01() - f32(1), f32(2) * r01() - f32(1))
                    direction = (r / np.float32(np.sqrt(np.dot(r, r)))).astype(np.float32)
                elif d == 1:
                    tilt = r01() * spread
                    turn = r01() * f32(6.2831855)
                    # (0, 0, 1) Rx(tilt) Rz(turn)
                    st, ct = math.sin(tilt), math.cos(tilt)
                    v = np.array([0.0, -st, ct])
                    c2, s2 = math.cos(turn), math.sin(turn)
                    direction = np.array([v[0] * c2 - v[1] * s2, v[0] * s2 + v[1] * c2, v[2]], dtype=np.float32)
                else:
                    e1 = corners[1] - corners[0]
                    e2 = corners[2] - corners[1]
                    n = np.cross(e1, e2)
                    n = n / np.linalg.norm(n)
                    jitter = vec(r01() * f32(0.2) - f32(0.1), r01() * f32(0.2) - f32(0.1),
                                 r01() * f32(0.2) - f32(0.1))
                    direction = (n + jitter).astype(np.float32)
                speed = r01() * f32(p['velocity']) if p.get('randomvel', 1) else f32(p['velocity'])
                spin = vec(0, 0, 0)
                if p['spin'] != 0:
                    spin = vec(r01() * f32(p['spin']), r01() * f32(p['spin']), r01() * f32(p['spin']))
                rec.append({'corners': corners, 'vel': direction * speed, 'spin': spin, 'stopped': False,
                            'face': (a, b, c)})
        t = f32(f32((clock - last) & 0xFFFFFFFF) * f32(0.001))
        if t >= f32(p['time']):
            continue
        drop = t * t * (-f32(p['gravity']) * f32(0.5))
        for e in rec:
            if e['stopped']:
                continue
            cs = []
            for k in range(3):
                c = e['corners'][k] + e['vel'] * t
                c[2] += drop
                if p['atelev'] != 0 and c[2] <= f32(p['stop']):
                    e['stopped'] = True
                cs.append(c)
            if p['spin'] != 0:
                centre = (cs[0] + cs[1] + cs[2]) / f32(3)
                rot = rotation_about(e['spin'] * (t / f32(p['time'])), centre.astype(np.float64))
                cs = [rot(c) for c in cs]
            for k in range(3):
                positions[e['face'][k]] = cs[k]
    return positions


def run_ripples(p, clock, positions, box, frames):
    W = min(max(int(p['width']), 1), 300)
    H = min(max(int(p['height']), 1), 300)
    spring = f32(p['viscosity']) * f32(0.01)
    depth = f32(p['depth'])
    h = np.zeros((W, H), dtype=np.float32)
    v = np.zeros((W, H), dtype=np.float32)
    rest = [pp[2] for pp in positions]
    drop_clock = clock * 10
    dps = p['drops']
    mean = f32(0)

    def add_drop(c, r):
        if c == 0:
            c = RNG.next()
        if r == 0:
            r = RNG.next()
        v[c % W, r % H] -= spring
        for dc, dr in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            v[(c + dc) % W, (r + dr) % H] -= spring * f32(0.5)
        for dc, dr in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
            v[(c + dc) % W, (r + dr) % H] -= spring * f32(0.25)

    for step_ms in frames:
        clock = (clock + step_ms) & 0xFFFFFFFF
        until = clock * 10
        if dps > 0:
            period = max(int(10000.0 / float(f32(dps))), 1)
            dropped = 0
            while until - drop_clock > period and dropped < W * H:
                drop_clock += period
                add_drop(0, 0)
                dropped += 1
            if dropped == W * H:
                drop_clock = until
        else:
            drop_clock = until
        old = h.copy()
        total = 0.0
        for c in range(W):
            for r in range(H):
                if abs(v[c, r]) > f32(0.01):
                    v[c, r] *= f32(0.99)
                corners = f32(f32(f32(old[(c - 1) % W, (r - 1) % H] + old[(c + 1) % W, (r - 1) % H])
                                  + old[(c - 1) % W, (r + 1) % H]) + old[(c + 1) % W, (r + 1) % H])
                edges = f32(f32(f32(old[(c - 1) % W, r] + old[(c + 1) % W, r]) + old[c, (r - 1) % H])
                            + old[c, (r + 1) % H])
                v[c, r] += (corners / f32(12) + edges / f32(6) - old[c, r]) * spring
                total += float(f32(v[c, r] + old[c, r]))
        mean = f32(total / (W * H))
        h = (old + v - mean).astype(np.float32)
        bw, bh = f32(box[3] - box[0]), f32(box[4] - box[1])
        for i, pp in enumerate(positions):
            c = int((pp[0] - f32(box[0])) / bw * f32(W)) if bw > 0 else 0
            r = int((pp[1] - f32(box[1])) / bh * f32(H)) if bh > 0 else 0
            pp[2] = h[c % W, r % H] * depth + rest[i]
    return positions, mean


def main():
    kind = None
    p = {}
    clock = 0
    positions, uvs, faces, frames = [], [], [], []
    box = None
    with open(sys.argv[1]) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == 'kind':
                kind = w[1]
            elif w[0] == 'param':
                p[w[1]] = float(w[2])
            elif w[0] == 'clock':
                clock = int(w[1])
            elif w[0] == 'vertex':
                positions.append(vec(*(float(x) for x in w[1:4])))
                if len(w) > 4:
                    uvs.append(vec(float(w[4]), float(w[5]), 0))
            elif w[0] == 'face':
                faces.append(tuple(int(x) for x in w[1:4]))
            elif w[0] == 'box':
                box = [float(x) for x in w[1:7]]
            elif w[0] == 'frame':
                frames.append(int(w[1]))
    if 'rand' in p:
        RNG.seed(int(p['rand']))
    out = []
    if kind == 'noise':
        for q in run_snapshot(kind, p, clock, positions, frames):
            out.append('%.9g %.9g %.9g' % tuple(q))
    elif kind == 'wobble':
        for q in run_snapshot(kind, p, clock, uvs, frames):
            out.append('%.9g %.9g' % (q[0], q[1]))
    elif kind == 'explode':
        for q in run_explode(p, clock, positions, faces, frames):
            out.append('%.9g %.9g %.9g' % tuple(q))
    elif kind == 'ripples':
        result, mean = run_ripples(p, clock, positions, box, frames)
        for q in result:
            out.append('%.9g %.9g %.9g' % tuple(q))
        out.append('mean %.9g' % mean)
    with open(sys.argv[2], 'w') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
