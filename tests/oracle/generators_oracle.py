#!/usr/bin/env python3
"""A plain transcription of the Plane, Disk, Sphere/Capsule and Box generators (and, from
solids_oracle.py, the cylinder family, Torus, Spring, Donut and Star).

Reads cases from the file named first, one a line: "<kind> <values...>" with the kind's
parameters in definition order (floats, ints, and 0/1 for booleans), and writes to the file
named second, per case, either "REFUSED" or "<vertices> <faces>" followed by one line per vertex
("x y z nx ny nz u v", the coordinates of one generator-mapped layer with its defaults) and one per face ("a b c"). Normals are written as 0 0 0 when the case asks
for no normals. Standard library only; doubles throughout.
"""
import math
import sys

import solids_oracle

DEG = 0.017453292522222223
TWO_PI = 6.2831855
PI = 3.1415927
HALF_PI = 1.5707964
THREE_HALF_PI = 4.71238911151886
SMALL = 0.00006283185


class Mesh:
    def __init__(self):
        self.p = []
        self.n = []
        self.f = []
        self.uv = []


def add_back_faces(m):
    half_v = len(m.p)
    m.p += [tuple(q) for q in m.p]
    m.n += [(-a, -b, -c) for (a, b, c) in m.n]
    m.uv += list(m.uv)
    m.f += [(b + half_v, a + half_v, c + half_v) for (a, b, c) in m.f]


def flip(m):
    m.f = [(c, b, a) for (a, b, c) in m.f]
    m.n = [(-a, -b, -c) for (a, b, c) in m.n]


def plane(length, width, seg_l, seg_w, two_sided, separate, flip_sides, corner):
    if seg_l <= 0 or seg_w <= 0 or width == 0 or length == 0:
        return None
    mirrored = False
    if not corner:
        length, width = abs(length), abs(width)
    else:
        mirrored = (length < 0) != (width < 0)
    m = Mesh()
    for i in range(seg_w + 1):
        for j in range(seg_l + 1):
            fx, fy = j / seg_l, i / seg_w
            if corner:
                m.p.append((fx * length, fy * width, 0.0))
            else:
                m.p.append(((fx - 0.5) * length, (fy - 0.5) * width, 0.0))
            m.n.append((0.0, 0.0, 1.0))
    flat_uv(m, length, width)
    cols = seg_l + 1
    for i in range(seg_w):
        for j in range(seg_l):
            l = i * cols + j
            l1, k = l + 1, l + cols
            k1 = k + 1
            if mirrored:
                m.f += [(l1, l, k), (k, k1, l1)]
            else:
                m.f += [(l, l1, k), (k1, k, l1)]
    finish_flat(m, two_sided, separate, flip_sides)
    return m


def ratio(a, b):
    return a / b if b != 0 else 0.0


def flat_uv(m, width, height):
    """The generator's own layer of a flat shape: v runs downwards from the minimum y."""
    m.uv = [(ratio(x + width / 2, width), 1 - ratio(y + height / 2, height)) for (x, y, _) in m.p]


def finish_flat(m, two_sided, separate, flip_sides):
    if two_sided:
        add_back_faces(m)
    if flip_sides and (not two_sided or separate):
        flip(m)


def disk(radius, start, total, sides, two_sided, flip_sides, separate):
    start_angle = PI - (start * DEG + HALF_PI)
    total_angle = total * DEG
    if sides < 2 or radius == 0:
        return None
    full = abs(total_angle - TWO_PI) <= 0.00001
    rim = sides if full else sides + 1
    m = Mesh()
    m.p.append((0.0, 0.0, 0.0))
    m.n.append((0.0, 0.0, 1.0))
    for i in range(rim):
        a = start_angle - i * total_angle / sides
        m.p.append((math.sin(a) * radius, math.cos(a) * radius, 0.0))
        m.n.append((0.0, 0.0, 1.0))
    flat_uv(m, 2 * radius, 2 * radius)
    for i in range(sides):
        nxt = 1 if (full and i + 1 == sides) else i + 2
        m.f.append((i + 1, nxt, 0))
    finish_flat(m, two_sided, separate, flip_sides)
    return m


def wrap(a):
    a = math.fmod(a, TWO_PI)
    return a + TWO_PI if a < 0 else a


def sphere(v):
    R, a0, A, sh, down, T, H = v[0], v[1] * DEG, v[2] * DEG, v[3] * DEG, v[4] * DEG, v[5], v[6]
    slices, stacks, thick = int(v[7]), int(v[8]), int(v[9])
    top, bottom, last_cap, first_cap, inner, outer = [bool(x) for x in v[10:16]]
    flat_top, flat_bottom, two_sided, smooth, flip_sides, separate = [bool(x) for x in v[16:22]]
    on = [outer, inner, first_cap, last_cap, bottom, top]
    if T == 0:
        T = R
    if bottom and down == 0:
        two_sided = False
    if first_cap and last_cap and A == 0:
        two_sided = False
    if R == 0 or not any(on):
        return None
    w, s, t = max(thick, 1), max(slices, 3), max(stacks, 2)
    R = abs(R)
    T = min(abs(T), R)
    Ri = R - T
    eps = R * 0.00001
    A = max(-TWO_PI, min(TWO_PI, A))
    if A < 0:
        A = -A
        a0 -= A
    a0 = wrap(a0)
    b1 = wrap(sh)
    if HALF_PI < b1 < THREE_HALF_PI:
        b1 = PI - b1
    elif b1 >= THREE_HALF_PI:
        b1 -= TWO_PI
    b0 = max(-HALF_PI, min(HALF_PI, b1 - down))
    if b0 > b1:
        b0, b1 = b1, b0
    B = b1 - b0
    if B < SMALL and (abs(b1 - HALF_PI) < SMALL or abs(b1 + HALF_PI) < SMALL):
        return None
    south = north = zero_inner = False
    if T < eps:
        T = 0
        Ri = R
        on[2] = on[3] = on[4] = on[5] = False
    if A < SMALL:
        A = 0
        on[5] = on[4] = on[1] = on[0] = False
    if B < SMALL:
        B = 0
        b1 = b0
        on[0] = on[1] = on[2] = on[3] = False
    if abs(A - TWO_PI) < SMALL:
        A = TWO_PI
        on[2] = on[3] = False
    if abs(b0 + HALF_PI) < SMALL:
        b0 = -HALF_PI
        on[4] = False
        south = True
    if abs(b1 - HALF_PI) < SMALL:
        b1 = HALF_PI
        on[5] = False
        north = True
    if Ri < eps and not flat_top and not flat_bottom:
        on[1] = False
        Ri = 0
        zero_inner = True
    a1 = a0 + A
    z = 1 if zero_inner else 0
    sp, np_ = int(south), int(north)
    rings, shells, caps = int(on[5]) + int(on[4]), int(on[0]) + int(on[1]), int(on[2]) + int(on[3])
    faces = (rings * (2 * w - z) + (2 * t - sp - np_) * shells) * s + caps * (2 * w - z) * t
    verts = (w + 1) * (caps * (t + 1) + rings * (s + 1)) + (s + 1) * (t + 1) * shells
    if faces < 1 or verts < 3:
        return None
    m = Mesh()
    for surface in range(6):
        if not on[surface]:
            continue
        radial = surface >= 2
        rows = w if radial else t
        cols = t if surface in (2, 3) else s
        first = len(m.p)
        for r in range(rows + 1):
            for c in range(cols + 1):
                fr, fc = r / rows, c / cols
                if surface in (0, 1):
                    q = R if surface == 0 else Ri
                    lat, lon = b0 + fr * (b1 - b0), a0 + fc * (a1 - a0)
                    u = (math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon), math.sin(lat))
                    p = [q * u[0], q * u[1], q * u[2]]
                    n = u if surface == 0 else (-u[0], -u[1], -u[2])
                    if surface == 1 and flat_top and r == rows:
                        p[2] = R * math.sin(b1)
                    if surface == 1 and flat_bottom and r == 0:
                        p[2] = R * math.sin(b0)
                elif surface in (2, 3):
                    rad, lat = Ri + fr * (R - Ri), b0 + fc * (b1 - b0)
                    a = a0 if surface == 2 else a1
                    p = [rad * math.cos(lat) * math.cos(a), rad * math.cos(lat) * math.sin(a), rad * math.sin(lat)]
                    n = (math.sin(a0), -math.cos(a0), 0.0) if surface == 2 else (-math.sin(a1), math.cos(a1), 0.0)
                    if flat_top and c == cols:
                        p[2] = R * math.sin(b1)
                    if flat_bottom and c == 0:
                        p[2] = R * math.sin(b0)
                else:
                    is_top = surface == 5
                    b = b1 if is_top else b0
                    rad, lon = Ri + fr * (R - Ri), a0 + fc * (a1 - a0)
                    p = [rad * math.cos(b) * math.cos(lon), rad * math.cos(b) * math.sin(lon), rad * math.sin(b)]
                    if is_top:
                        n = (-math.sin(b) * math.cos(lon), -math.sin(b) * math.sin(lon), math.cos(b))
                    else:
                        n = (math.sin(b) * math.cos(lon), math.sin(b) * math.sin(lon), -math.cos(b))
                    if (is_top and flat_top) or (not is_top and flat_bottom):
                        p[2] = R * math.sin(b)
                        n = (0.0, 0.0, 1.0 if is_top else -1.0)
                if surface in (0, 1):
                    uv = (fr, fc)
                elif surface in (2, 3):
                    share = ratio(math.hypot(p[0], p[1]), 2 * R) - 0.5
                    u = (1 - share - 1) if surface == 3 else (share + 1)
                    uv = (u + 1, ratio(p[2] + R, 2 * R))
                else:
                    u, v = ratio(R + p[0], 2 * R), ratio(R + p[1], 2 * R)
                    uv = (u if surface == 5 else u + 1, v + 1)
                m.uv.append(uv)
                if H != 0:
                    p[2] += H / 2 if p[2] > 0 else -H / 2
                m.p.append(tuple(p))
                m.n.append(tuple(n))
        wind_a = surface in (0, 3, 4)
        shell = surface in (0, 1)
        for r in range(rows):
            for c in range(cols):
                C = first + r * (cols + 1) + c
                C1, N = C + 1, C + cols + 1
                N1 = N + 1
                skip_first = r == 0 and (south if shell else zero_inner)
                skip_second = shell and r == rows - 1 and north
                if not skip_first:
                    m.f.append((C, C1, N1) if wind_a else (C, N1, C1))
                if not skip_second:
                    m.f.append((C, N1, N) if wind_a else (C, N, N1))
    if two_sided:
        add_back_faces(m)
    if flip_sides and not two_sided:
        flip(m)
    return m


FACES = [(1, 2, 0, False), (1, 2, 0, True), (0, 2, 1, True), (0, 2, 1, False), (0, 1, 2, False), (0, 1, 2, True)]


def box(v):
    size = [v[0], v[1], v[2]]
    seg = [int(v[3]), int(v[4]), int(v[5])]
    on = [bool(x) for x in v[6:12]]
    two_sided, flip_sides, separate, origin = bool(v[12]), bool(v[13]), bool(v[14]), int(v[15])
    if origin in (0, 2):
        size[0], size[1] = abs(size[0]), abs(size[1])
    if origin == 2:
        size[2] = abs(size[2])
    L, W, H = size
    if min(seg) <= 0 or (L == 0 and W == 0) or (L == 0 and H == 0) or (H == 0 and W == 0) or not any(on):
        return None
    if H == 0:
        return plane(L, W, seg[0], seg[1], True, False, False, origin == 1)
    s = -1.0 if H < 0 else 1.0
    H = abs(H)
    size[2] = H
    if L == 0:
        on[2] = on[3] = on[4] = on[5] = False
    if W == 0:
        on[0] = on[1] = on[4] = on[5] = False
    corner = origin in (1, 3)
    half = [L / 2, W / 2, H / 2]
    mirrored = [False, False]
    if origin == 0:
        half[2] = 0.0
    elif corner:
        for axis in (0, 1):
            if size[axis] < 0:
                size[axis] = -size[axis]
                mirrored[axis] = True
        half = [0.0, 0.0, 0.0]
    L, W = size[0], size[1]
    step = [size[0] / seg[0], size[1] / seg[1], H / seg[2]]
    base_zero = origin == 0 or corner
    normals = [(-1, 0, 0), (1, 0, 0), (0, -1, 0), (0, 1, 0), (0, 0, -s), (0, 0, s)]
    m = Mesh()
    firsts = []
    for f in range(6):
        if not on[f]:
            continue
        ra, ca, ka, _ = FACES[f]
        if f == 4:
            const = 0.0 if base_zero else -H / 2
        elif f == 5:
            const = H * s if base_zero else H / 2
        elif f in (0, 2):
            const = -half[ka]
        else:
            const = size[ka] if corner else half[ka]
        firsts.append((f, len(m.p)))
        for r in range(seg[ra] + 1):
            for c in range(seg[ca] + 1):
                xyz = [0.0, 0.0, 0.0]
                xyz[ka] = const
                xyz[ra] = -half[ra] + r * step[ra]
                xyz[ca] = -half[ca] + c * step[ca]
                if ca == 2:
                    xyz[2] *= s
                if mirrored[0]:
                    xyz[0] -= size[0]
                if mirrored[1]:
                    xyz[1] -= size[1]
                m.p.append(tuple(xyz))
                m.n.append(tuple(float(x) for x in normals[f]))
                qx, qy, qz = xyz
                if f in (0, 1):
                    u, v = ratio(qy + W / 2, W), ratio(qz, H)
                elif f in (2, 3):
                    u, v = ratio(qx + L / 2, L), ratio(qz, H) + 1
                else:
                    u, v = ratio(qx + L / 2, L), ratio(qy + W / 2, W) + 2
                m.uv.append((u + 1 if f in (1, 3, 5) else u, v))
    for f, first in firsts:
        ra, ca, _, wa = FACES[f]
        rows, cols = seg[ra], seg[ca]
        wind_a = wa != (s < 0)
        for r in range(rows):
            for c in range(cols):
                C = first + r * (cols + 1) + c
                C1, N = C + 1, C + cols + 1
                N1 = N + 1
                m.f.append((C, N1, C1) if wind_a else (C, N1, N))
                m.f.append((C, N, N1) if wind_a else (C, C1, N1))
    shift = {3: (-L, -W, -H), 4: (0, 0, -H / 2), 5: (L / 2, 0, 0), 6: (-L / 2, 0, 0), 7: (0, W / 2, 0), 8: (0, -W / 2, 0)}
    d = shift.get(origin)
    if d:
        m.p = [(x + d[0], y + d[1], z + d[2]) for (x, y, z) in m.p]
    if two_sided:
        add_back_faces(m)
    if flip_sides and not two_sided:
        flip(m)
    return m


def build(kind, v):
    if kind == 0:
        return plane(v[0], v[1], int(v[2]), int(v[3]), bool(v[4]), bool(v[6]), bool(v[5]), int(v[7]) != 0)
    if kind == 6:
        return disk(v[0], v[1], v[2], int(v[3]), bool(v[4]), bool(v[5]), bool(v[6]))
    if kind in (1, 38):
        return sphere(v)
    if kind == 2:
        return box(v)
    if kind in (4, 36):
        return solids_oracle.torus(Mesh, v)
    if kind in (3, 8, 9, 10, 35, 37):
        return solids_oracle.cylinder(Mesh, v, kind == 9)
    if kind == 14:
        return solids_oracle.donut(Mesh, v)
    if kind == 15:
        return solids_oracle.star(Mesh, v)
    raise ValueError("kind %d" % kind)


def main():
    out = []
    with open(sys.argv[1]) as cases:
        for line in cases:
            fields = line.split()
            if not fields:
                continue
            m = build(int(fields[0]), [float(x) for x in fields[1:]])
            if m is None:
                out.append("REFUSED")
                continue
            out.append("%d %d" % (len(m.p), len(m.f)))
            out += ["%.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g" % (p + n + uv) for p, n, uv in zip(m.p, m.n, m.uv)]
            out += ["%d %d %d" % f for f in m.f]
    with open(sys.argv[2], "w") as result:
        result.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
