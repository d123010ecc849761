"""A plain transcription of the Torus, Spring, Donut and Star generators (imported by
generators_oracle.py; the same case and mesh formats)."""
import math

DEG = 0.017453292522222223
TWO_PI = 6.2831855
PI = 3.1415927
HALF_PI = 1.5707964


def _ratio(a, b):
    return a / b if b != 0 else 0.0


def _wrap(a):
    a = math.fmod(a, TWO_PI)
    if a < 0:
        a += TWO_PI
    return 0.0 if a >= TWO_PI else a


def _sweep(start, total):
    reversed_ = total < 0
    if reversed_:
        total = -total
        start -= total
    return _wrap(start), total, reversed_


def torus(mesh_type, v):
    v = list(v) + [0.0] * (28 - len(v))
    R, r = v[0], v[1]
    a0, A, t0, T = v[2] * DEG, v[3] * DEG, v[4] * DEG, v[5] * DEG
    ns, nt, nw, th = int(v[6]), int(v[7]), int(v[8]), v[9]
    k10, k11, k12, k13 = v[10:14]
    on = [bool(x) for x in v[14:20]]
    two_sided, separate = bool(v[20]), bool(v[22])
    k23, k24, k25, k26, k27 = v[23:28]
    raw_R, raw_r = R, r
    if k10 == 0 and k23 == 0 and k24 == 0 and k25 == 0 and k26 == 0 and k27 == 0:
        if abs(A - TWO_PI) <= 0.00001:
            on[2] = on[3] = False
        if abs(T - TWO_PI) <= 0.00001:
            on[4] = on[5] = False
    if th == 0:
        th = r
    if not any(on):
        return None
    R, r = abs(R), abs(r)
    if th < 0:
        th = -th
        r += th
    a0, A, rev_sweep = _sweep(a0, A)
    t0, T, rev_tube = _sweep(t0, T)
    NW = max(nw, 1)
    NS = max(ns, int(math.floor(A * 0.42441317)) + 1)
    NT = max(nt, int(math.floor(T * 0.42441317)) + 1)
    walls, sweep_caps, tube_caps = int(on[0]) + int(on[1]), int(on[2]) + int(on[3]), int(on[4]) + int(on[5])
    faces = 2 * (walls * NT * NS + (tube_caps * NS + sweep_caps * NT) * NW)
    verts = (walls * (NT + 1) + tube_caps * (NW + 1)) * (NS + 1) + (NW + 1) * (NT + 1) * sweep_caps
    if faces <= 0 or verts <= 2:
        return None
    m = mesh_type()
    for surface in range(6):
        if not on[surface]:
            continue
        if surface <= 1:
            rows, cols = NT, NS
        elif surface <= 3:
            rows, cols = NW, NT
        else:
            rows, cols = NW, NS
        first = len(m.p)
        for k in range(rows + 1):
            for l in range(cols + 1):
                fr, fc = k / rows, l / cols
                if surface <= 1:
                    s, u, w = fr, fc, 0.0
                elif surface <= 3:
                    u, w, s = (0.0 if surface == 2 else 1.0), fr, fc
                else:
                    s, w, u = (0.0 if surface == 4 else 1.0), fr, fc
                uR = 1 - u if rev_sweep else u
                sR = 1 - s if rev_tube else s
                phi = u * A + a0
                theta = (T + uR * k27) * s + t0
                if surface == 4:
                    theta = t0
                if surface == 5:
                    theta = T + uR * k27 + t0
                rho_o = sR * k13 + uR * k12 + r
                thick = sR * k25 + uR * k24 + th
                if surface == 0:
                    rho = max(0.0, rho_o)
                elif surface == 1:
                    rho = max(0.0, rho_o - thick)
                else:
                    rho = max(0.0, rho_o - thick * (1 - w))
                ct, st = math.cos(theta), math.sin(theta)
                D = max(0.0, sR * k23 + uR * k11 + R) + rho * ct
                cp, sp = math.cos(phi), math.sin(phi)
                p = (D * cp, D * sp, sR * k26 + uR * k10 + rho * st)
                n = [(ct, 0, st), (-ct, 0, -st), (0, -1, 0), (0, 1, 0), (st, 0, -ct), (-st, 0, ct)][surface]
                m.p.append(p)
                m.n.append((n[0] * cp - n[1] * sp, n[0] * sp + n[1] * cp, n[2]))
                if surface <= 1:
                    m.uv.append((s, u))
                elif surface <= 3:
                    end = surface == 3
                    share = _ratio(math.hypot(p[0], p[1]) - raw_R, 2 * raw_r) - 0.5
                    z = p[2] - k10 if end else p[2]
                    tu = (1 - share if end else share) + (-1.0 if end else 1.0)
                    m.uv.append((tu + 1, _ratio(raw_r + z, 2 * raw_r)))
                else:
                    h = raw_r + raw_R
                    tu, tv = _ratio(h + p[0], 2 * h), _ratio(h + p[1], 2 * h)
                    m.uv.append((tu + 1 if surface == 4 else tu, tv + 1))
        forward = surface in (0, 3, 4)
        for k in range(rows):
            for l in range(cols):
                C = first + k * (cols + 1) + l
                C1, N = C + 1, C + cols + 1
                N1 = N + 1
                if forward:
                    m.f += [(C, C1, N1), (C, N1, N)]
                else:
                    m.f += [(C, N1, C1), (C, N, N1)]
    if two_sided:
        half = len(m.p)
        m.p += list(m.p)
        m.n += [(-a, -b, -c) for (a, b, c) in m.n]
        m.uv += list(m.uv)
        m.f += [(b + half, a + half, c + half) for (a, b, c) in m.f]
    return m


def _flat_uv(m, width, height):
    m.uv = [(_ratio(x + width / 2, width), 1 - _ratio(y + height / 2, height)) for (x, y, _) in m.p]


def _finish_flat(m, two_sided, separate, flip_sides):
    if two_sided:
        half = len(m.p)
        m.p += list(m.p)
        m.n += [(-a, -b, -c) for (a, b, c) in m.n]
        m.uv += list(m.uv)
        m.f += [(b + half, a + half, c + half) for (a, b, c) in m.f]
    if flip_sides and (not two_sided or separate):
        m.f = [(c, b, a) for (a, b, c) in m.f]
        m.n = [(-a, -b, -c) for (a, b, c) in m.n]


def _point(g, radius):
    return (math.sin(g) * radius, math.cos(g) * radius, 0.0)


def donut(mesh_type, v):
    r1, r2, start, total, sides = v[0], v[1], v[2], v[3] * DEG, int(v[4])
    two_sided, flip_sides, separate = bool(v[5]), bool(v[6]), bool(v[7])
    if sides < 2:
        return None
    nz = -1.0 if r2 < r1 else 1.0
    full = abs(total - TWO_PI) <= 0.00001
    spokes = sides if full else sides + 1
    g0 = PI - (start * DEG + HALF_PI)
    m = mesh_type()
    for k in range(spokes):
        g = g0 - k * total / sides
        m.p += [_point(g, r2), _point(g, r1)]
        m.n += [(0.0, 0.0, nz)] * 2
    for k in range(sides):
        I, O = 2 * k, 2 * k + 1
        last = full and k + 1 == sides
        I1, O1 = (0, 1) if last else (I + 2, I + 3)
        m.f += [(O1, O, I), (I, I1, O1)]
    big = max(abs(r1), abs(r2))
    _flat_uv(m, 2 * big, 2 * big)
    _finish_flat(m, two_sided, separate, flip_sides)
    return m


def star(mesh_type, v):
    r1, r2, start, total, points = v[0], v[1], v[2], v[3] * DEG, int(v[4])
    two_sided, flip_sides, separate = bool(v[5]), bool(v[6]), bool(v[7])
    if points <= 1:
        return None
    outer, inner = max(r1, r2), min(r1, r2)
    full = abs(total - TWO_PI) <= 0.00001
    spokes = points if full else points + 1
    g0, step = PI - (start * DEG + HALF_PI), total / points
    m = mesh_type()
    m.p.append((0.0, 0.0, 0.0))
    m.n.append((0.0, 0.0, 1.0))
    for k in range(spokes):
        g = g0 - k * step
        m.p += [_point(g + step / 2, inner), _point(g, outer)]
        m.n += [(0.0, 0.0, 1.0)] * 2
    for k in range(points):
        N, Tp = 2 * k + 1, 2 * k + 2
        N1 = 1 if (full and k + 1 == points) else N + 2
        m.f += [(N1, 0, N), (N1, N, Tp)]
    _flat_uv(m, 2 * outer, 2 * outer)
    _finish_flat(m, two_sided, separate, flip_sides)
    return m
