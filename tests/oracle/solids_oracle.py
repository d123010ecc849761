"""A plain transcription of the Torus, Spring, Donut and Star generators (imported by
generators_oracle.py; the same case and mesh formats)."""
import math

DEG = 0.017453292522222223
TWO_PI = 6.2831855
PI = 3.1415927
HALF_PI = 1.5707964
SMALL = 0.00006283185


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


def _wrap_start(a):
    a = math.fmod(a, TWO_PI)
    if a < 0:
        a += TWO_PI
    return 0.0 if a >= TWO_PI else a


def cylinder(mesh_type, v, equal_radii=False):
    """Cylinder, Pyramid, Gengon, Cone, Tube and Spindle: 23 values. The spindle offsets' normal
    averaging, the unsmoothed pass and Flip Sides are not transcribed (cases keep them off)."""
    r1, r2, h = v[0], v[1], v[2]
    start, sweep = v[3] * DEG, v[4] * DEG
    n, m_, q = int(v[5]), int(v[6]), int(v[7])
    t1, t2, S1, S2 = v[8], v[9], v[10], v[11]
    top, bottom, start_cap, end_cap, inner, outer, two_sided = [bool(x) for x in v[12:19]]
    centred = int(v[22]) == 1
    if equal_radii:
        r2 = r1
    if h < 0:
        top, bottom = bottom, top
    if outer and inner and t1 == 0 and t2 == 0:
        two_sided = False
    if end_cap and start_cap and sweep == 0:
        two_sided = False
    if t1 == 0 and r1 != 0:
        t1 = r1
    if t2 == 0 and r2 != 0:
        t2 = r2
    if not (outer or inner or start_cap or end_cap or bottom or top):
        return None
    largest = max(abs(r1), abs(r2), abs(h))
    eps = 0.00001 * largest if largest > 0 else 0.00001
    on = [outer, inner, end_cap, start_cap, bottom, top]
    q, n, m_ = max(q, 1), max(n, 3), max(m_, 1)
    r1, r2 = abs(r1), abs(r2)
    base = 0.0
    if h < 0:
        base, h = h, -h
        r1, r2 = r2, r1
        t1, t2 = t2, t1
    if h < eps:
        h = eps
        if base < 0:
            base = -eps
    sweep = min(max(sweep, -TWO_PI), TWO_PI)
    if sweep < 0:
        sweep = -sweep
        start -= sweep
    start = _wrap_start(start)
    if t1 < 0:
        t1 = -t1
        r1 += t1
    if t2 < 0:
        t2 = -t2
        r2 += t2
    t1, t2 = min(t1, r1), min(t2, r2)
    if r1 < eps and r2 < eps:
        return None
    z1, z2, w1, w2 = r1 < eps, r2 < eps, t1 < eps, t2 < eps
    e1, e2 = abs(r1 - t1) < eps, abs(r2 - t2) < eps
    if w1:
        on[4] = False
    if w2:
        on[5] = False
    if w1 and w2:
        on[2] = on[3] = on[4] = on[5] = False
    if sweep < SMALL:
        on[0] = on[1] = on[4] = on[5] = False
    if abs(sweep - TWO_PI) < SMALL:
        on[2] = on[3] = False
    if e1 and e2:
        on[1] = False
    sigma = ((r1 - t1 / 2) - (r2 - t2 / 2)) / h
    O, I, E, S, B, T = [int(x) for x in on]
    faces = n * ((O + I) * (2 * m_ - z1 - z2) + 2 * q * (B + T) - T * e2 - B * e1) + q * (E + S) * (2 * m_ - w1 - w2)
    verts = (n + 1) * (m_ + 1) * (O + I) + (q + 1) * ((E + S) * (m_ + 1) + (B + T) * (n + 1))
    if faces < 1 or verts < 3:
        return None
    m = mesh_type()
    for surface in range(6):
        if not on[surface]:
            continue
        walls, caps = surface <= 1, surface in (2, 3)
        rows = m_ if walls else q
        cols = m_ if caps else n
        first = len(m.p)
        for k in range(rows + 1):
            for l in range(cols + 1):
                if caps:
                    theta = start if surface == 2 else start + sweep
                else:
                    theta = start + l * sweep / n
                c, s_ = math.cos(theta), math.sin(theta)
                z = 0.0
                if walls:
                    f = k / m_
                    z = f * h
                    if surface == 0:
                        rho = r1 + (r2 - r1) * f
                        D = r1 - r2
                        sign = 1.0
                    else:
                        rho = (r1 - t1) + ((r2 - t2) - (r1 - t1)) * f
                        D = (r1 - t1) - (r2 - t2)
                        sign = -1.0
                        if S2 != 0 and k == 0:
                            z -= S2
                        if S1 != 0 and k == m_:
                            z += S1
                    L = math.sqrt(D * D + h * h)
                    nrm = (sign * h * c / L, sign * h * s_ / L, sign * D / L)
                elif caps:
                    p_, f = k / q, l / m_
                    rho = (r1 - t1 / 2) - sigma * f * h + (t1 / 2 + (t2 / 2 - t1 / 2) * f) * (2 * p_ - 1)
                    z = f * h
                    nrm = (s_, -c, 0.0) if surface == 2 else (-s_, c, 0.0)
                    if S2 != 0 and l == 0:
                        z -= S2 * _ratio(r1 - rho, t1)
                    if S1 != 0 and l == cols:
                        z += S1 * _ratio(r2 - rho, t2)
                elif surface == 4:
                    rho = r1 - t1 + t1 * (k / q)
                    nrm = (0.0, 0.0, -1.0)
                    if S2 != 0:
                        z -= S2 * _ratio(r1 - rho, t1)
                else:
                    rho = r2 - t2 + t2 * (k / q)
                    z = h
                    nrm = (0.0, 0.0, 1.0)
                    if S1 != 0:
                        z += S1 * _ratio(r2 - rho, t2)
                z += base
                if centred:
                    z -= h / 2
                x, y = rho * c, rho * s_
                m.p.append((x, y, z))
                m.n.append(nrm)
                # One generator-mapped layer with its defaults: an identity matrix, no flips, tiles 1.
                if walls:
                    u, vv = l / cols, _ratio(z, h)
                    if r1 == 0:
                        u = 0.5 + (u - 0.5) * vv
                    elif r2 == 0:
                        u = 0.5 + (u - 0.5) * (1 - vv)
                    m.uv.append((u, 1 - vv))
                elif caps:
                    f = _ratio(z, h)
                    R = r1 + (r2 - r1) * f
                    cc = _ratio(x * x + y * y, 2 * R * R)
                    u = cc + 0.5 if surface == 2 else 0.5 - cc
                    m.uv.append((u + 1, f))
                else:
                    r = r1 if surface == 4 else r2
                    u, vv = 1 - _ratio(x + r, 2 * r), _ratio(y + r, 2 * r)
                    m.uv.append((u + 1 if surface == 4 else u, vv + 1))
        group_a = surface in (0, 3, 4)
        for k in range(rows):
            for l in range(cols):
                a = first + k * (cols + 1) + l
                b, d = a + 1, a + cols + 1
                cc = d + 1
                skip1 = skip2 = False
                if walls:
                    skip1, skip2 = k == 0 and z1, k == rows - 1 and z2
                elif caps:
                    skip2, skip1 = l == 0 and w1, l == cols - 1 and w2
                else:
                    skip1 = k == 0 and (e1 if surface == 4 else e2)
                if not skip1:
                    m.f.append((a, b, cc) if group_a else (a, cc, b))
                if not skip2:
                    m.f.append((a, cc, d) if group_a else (a, d, cc))
    if two_sided:
        half = len(m.p)
        m.p += list(m.p)
        m.n += [(-a, -b, -c) for (a, b, c) in m.n]
        m.uv += list(m.uv)
        m.f += [(b + half, a + half, c + half) for (a, b, c) in m.f]
    return m
