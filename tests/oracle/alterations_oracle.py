#!/usr/bin/env python3
"""A plain transcription of the mesh alterations: selection iterators, Volume Select, the weld's
sort and walk, normals by mode, deleting faces by area, un-sharing, the deformers (flat shapes),
the transforms, Surface (cap outline and ear clipping, or a fan) and Tessellate.

Reads cases from the file named first and writes results to the file named second. A case:

    op NAME
    values V...                  the operation's values in order
    centre X Y Z                 the alteration's centre point
    mesh NV NF
    v X Y Z NX NY NZ U V         NV lines
    f A B C ATTRIBUTE            NF lines
    sel MODE N E...              or "sel none"
    end

A result: "result 0|1", "mesh NV NF", the vertices ("v X Y Z NX NY NZ"), the faces
("f A B C ATTRIBUTE"), then "list N E..." (the object's own selection, or "list none"); the
selection case writes "sv", "sf" (yielded vertices and faces) and "cv", "cf" (counts) instead.
The meshes are software meshes, so normals are always the transcribed averages. Standard library
only (and noise_oracle.py beside this file for Noise); doubles throughout.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import noise_oracle  # noqa: E402

DEG = 0.017453292522222223
NONE = None


# ---- vectors
def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def mul(a, s):
    return [a[0] * s, a[1] * s, a[2] * s]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def length(a):
    return math.sqrt(dot(a, a))


def normalise(a):
    n = length(a)
    return [a[0] / n, a[1] / n, a[2] / n] if n > 0 else [0.0, 0.0, 0.0]


def tri_normal(p0, p1, p2):
    n = cross(sub(p1, p0), sub(p2, p1))
    l = length(n)
    return [n[0] / l, n[1] / l, n[2] / l] if l > 1e-12 else None


def unit_dir(frm, to):
    d = sub(to, frm)
    l = length(d)
    return [d[0] / l, d[1] / l, d[2] / l] if l > 0 else [0.0, 0.0, 1.0]


# Row-vector matrices: p x M.
def identity():
    return [[1.0 if i == j else 0.0 for j in range(4)] for i in range(4)]


def matmul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def translation(x, y, z):
    m = identity()
    m[3][0], m[3][1], m[3][2] = x, y, z
    return m


def scaling(x, y, z):
    m = identity()
    m[0][0], m[1][1], m[2][2] = x, y, z
    return m


def rot_x(a):
    c, s = math.cos(a), math.sin(a)
    m = identity()
    m[1][1], m[1][2], m[2][1], m[2][2] = c, s, -s, c
    return m


def rot_y(a):
    c, s = math.cos(a), math.sin(a)
    m = identity()
    m[0][0], m[0][2], m[2][0], m[2][2] = c, -s, s, c
    return m


def rot_z(a):
    c, s = math.cos(a), math.sin(a)
    m = identity()
    m[0][0], m[0][1], m[1][0], m[1][1] = c, s, -s, c
    return m


def yaw_pitch_roll(yaw, pitch, roll):
    return matmul(matmul(rot_z(roll), rot_x(pitch)), rot_y(yaw))


def transform_coord(p, m):
    x = p[0] * m[0][0] + p[1] * m[1][0] + p[2] * m[2][0] + m[3][0]
    y = p[0] * m[0][1] + p[1] * m[1][1] + p[2] * m[2][1] + m[3][1]
    z = p[0] * m[0][2] + p[1] * m[1][2] + p[2] * m[2][2] + m[3][2]
    w = p[0] * m[0][3] + p[1] * m[1][3] + p[2] * m[2][3] + m[3][3]
    return [x / w, y / w, z / w]


def transform_normal(n, m):
    return [n[0] * m[0][0] + n[1] * m[1][0] + n[2] * m[2][0], n[0] * m[0][1] + n[1] * m[1][1] + n[2] * m[2][1],
            n[0] * m[0][2] + n[1] * m[1][2] + n[2] * m[2][2]]


def about(m, c):
    return matmul(matmul(translation(-c[0], -c[1], -c[2]), m), translation(c[0], c[1], c[2]))


# ---- the mesh and its selection
class Mesh:
    def __init__(self):
        self.p, self.n, self.uv, self.f, self.a = [], [], [], [], []
        self.sel = None  # (mode, list) of the current selection alteration
        self.own = None  # the object's own list

    def box(self):
        lo = [min(q[k] for q in self.p) for k in range(3)]
        hi = [max(q[k] for q in self.p) for k in range(3)]
        return lo, hi


def sel_mode(m):
    return None if m.sel is None else m.sel[0]


def sel_list(m):
    if m.own is not None:
        return m.own
    if m.sel is not None:
        return m.sel[1]
    return None


def face_mode(mode):
    return mode in (1, 4, 5)


def selected_vertices(m):
    mode, lst, nv = sel_mode(m), sel_list(m), len(m.p)
    if mode is None or mode == 0 or (lst is None and 0 <= mode <= 5):
        return list(range(nv))
    if mode == 2:
        return [v for v in lst if 0 <= v < nv]
    out, seen = [], set()
    if mode == 3:
        for v in lst:
            if not 0 <= v < nv:
                break
            if v not in seen:
                seen.add(v)
                out.append(v)
        return out
    if face_mode(mode):
        for f in lst:
            if not 0 <= f < len(m.f):
                continue
            for v in m.f[f]:
                if v not in seen:
                    seen.add(v)
                    out.append(v)
        return out
    return []


def selected_faces(m):
    mode, lst = sel_mode(m), sel_list(m)
    if mode is not None and not 0 <= mode <= 5:
        return []
    if face_mode(mode):
        out = []
        for f in (lst or []):
            if not 0 <= f < len(m.f):
                break
            out.append(f)
        return out
    return list(range(len(m.f)))


def count_vertices(m):
    mode, lst = sel_mode(m), sel_list(m)
    if mode is None or mode == 0:
        return len(m.p)
    n = len(lst) if lst is not None else 0
    if face_mode(mode):
        return 3 * n
    if mode in (2, 3):
        return n
    return 0


def count_faces(m):
    mode, lst = sel_mode(m), sel_list(m)
    if mode is not None and not 0 <= mode <= 5:
        return 0
    if not face_mode(mode):
        return len(m.f)
    return len(lst) if lst is not None else 0


class SetAside:
    def __init__(self, m, active=True):
        self.m, self.active, self.saved = m, active, None

    def __enter__(self):
        if self.active:
            self.saved, self.m.sel = self.m.sel, None

    def __exit__(self, *a):
        if self.active:
            self.m.sel = self.saved


# ---- normals, welding, deleting, un-sharing
def compute_normals(m, mode, centre, ignore, angle):
    if len(m.p) <= 2 or not m.f:
        return False
    with SetAside(m, ignore):
        if mode == 0:
            for f in selected_faces(m):
                a, b, c = m.f[f]
                n = tri_normal(m.p[a], m.p[b], m.p[c])
                if n is not None:
                    for v in (a, b, c):
                        m.n[v] = n
        elif mode == 1:
            for v in selected_vertices(m):
                if length(sub(m.p[v], centre)) > 0:
                    m.n[v] = unit_dir(centre, m.p[v])
        elif mode == 2:
            fn = []
            for (a, b, c) in m.f:
                n = tri_normal(m.p[a], m.p[b], m.p[c])
                fn.append(n if n is not None else [0.0, 0.0, 0.0])
            uses = [[] for _ in m.p]
            for i, face in enumerate(m.f):
                for v in face:
                    uses[v].append(i)
            cosine = math.cos(angle)
            for v in selected_vertices(m):
                if not uses[v]:
                    continue
                first = fn[uses[v][0]]
                total, count = [0.0, 0.0, 0.0], 0
                for k, f in enumerate(uses[v]):
                    if k > 0 and angle != 0 and dot(fn[f], first) < cosine:
                        continue
                    total = add(total, fn[f])
                    count += 1
                m.n[v] = mul(total, 1.0 / count)
        elif mode == 3:
            for v in selected_vertices(m):
                m.n[v] = normalise(m.p[v])
    return True


def bounds_centre(m):
    lo, hi = m.box()
    return mul(add(lo, hi), 0.5)


def weld(m, tol, normals_only):
    if count_vertices(m) <= 1:
        return False
    lo, hi = m.box()
    r2 = max(dot(lo, lo), dot(hi, hi))
    turn = matmul(rot_y(0.13), rot_x(0.22))
    records, seen = [], set()
    for v in selected_vertices(m):
        if v in seen:
            continue
        seen.add(v)
        p = transform_coord(m.p[v], turn)
        key = p[0] * p[1] * p[2]
        p = normalise(p)
        key += p[0] + p[1] * (r2 * 0.5) + p[2] * r2
        records.append([key, v, list(m.n[v])])
    if len(records) < 2:
        return False
    records.sort(key=lambda r: (r[0], r[1]))
    renumber = [None] * len(m.p)
    groups, welded, start = 0, 0, 0
    total = [0.0, 0.0, 0.0]

    def close(end):
        if end - start > 1:
            mean = mul(total, 1.0 / (end - start))
            for r in records[start:end]:
                r[2] = mean

    for i, r in enumerate(records):
        if i > 0 and all(abs(m.p[r[1]][k] - m.p[records[i - 1][1]][k]) <= tol for k in range(3)):
            renumber[r[1]] = groups - 1
            welded += 1
            total = add(total, r[2])
            continue
        if i > 0:
            close(i)
        start, total = i, list(r[2])
        renumber[r[1]] = groups
        groups += 1
    close(len(records))
    if normals_only:
        for r in records:
            m.n[r[1]] = r[2]
        return True
    nxt = groups
    for v in range(len(m.p)):
        if v not in seen:
            renumber[v] = nxt
            nxt += 1
    count = len(m.p) - welded
    P, N, UV = [None] * count, [None] * count, [None] * count
    for v in range(len(m.p)):
        P[renumber[v]], N[renumber[v]], UV[renumber[v]] = m.p[v], m.n[v], m.uv[v]
    for r in records:
        N[renumber[r[1]]] = r[2]
    m.p, m.n, m.uv = P, N, UV
    m.f = [[renumber[v] for v in face] for face in m.f]
    return True


def remove_unused(m):
    used = sorted({v for face in m.f for v in face})
    if len(used) == len(m.p):
        return
    renumber = {v: i for i, v in enumerate(used)}
    m.p = [m.p[v] for v in used]
    m.n = [m.n[v] for v in used]
    m.uv = [m.uv[v] for v in used]
    m.f = [[renumber[v] for v in face] for face in m.f]


def delete_by_area(m, low, high, mode, remove):
    if not m.f:
        return False
    low, high = max(low, 0.0), max(high, 0.0)
    if low > high:
        low, high = high, low
    lo, hi = m.box()
    x, y, z = (abs(hi[k] - lo[k]) for k in range(3))
    largest = max(x * y, y * z, x * z)
    keep = []
    for i, (a, b, c) in enumerate(m.f):
        e = [sub(m.p[b], m.p[a]), sub(m.p[c], m.p[b]), sub(m.p[a], m.p[c])]
        s = min(range(3), key=lambda k: (dot(e[k], e[k]), k))
        area = 0.5 * length(cross(e[(s + 1) % 3], e[(s + 2) % 3]))
        inside = low * largest <= area <= high * largest
        if inside != (mode == 0):
            keep.append(i)
    if not keep:
        m.p, m.n, m.uv, m.f, m.a = [], [], [], [], []
        return True
    m.f = [m.f[i] for i in keep]
    m.a = [m.a[i] for i in keep]
    if remove:
        remove_unused(m)
    return True


def unshare(m, unsmooth):
    uses = [0] * len(m.p)
    for face in m.f:
        for v in face:
            uses[v] += 1
    split = set(range(len(m.p))) if m.sel is None else set(selected_vertices(m))
    for face in m.f:
        for k in range(3):
            v = face[k]
            if v in split and uses[v] > 1:
                uses[v] -= 1
                m.p.append(m.p[v])
                m.n.append(m.n[v])
                m.uv.append(m.uv[v])
                face[k] = len(m.p) - 1
    if unsmooth:
        compute_normals(m, 0, None, True, 0.0)
    return True


def finish_normals(m):
    compute_normals(m, 2, None, True, 0.0)


# ---- deformers (flat shapes: the curve's value is its scale)
def axis_choice(value, count, fallback):
    value = int(value)
    return value if 0 <= value < count else fallback


def bend(m, v, centre):
    A, theta = v[0] * DEG, v[1] * DEG
    d = axis_choice(v[2], 3, 2)
    end, start = v[3] * 0.01, v[4] * 0.01
    centre_point = v[5] != 0
    lo_p, hi_p = min(start, end), max(start, end)
    if A < 0:
        A, theta = -A, theta + 3.1415927
    bmin, bmax = m.box()
    if centre_point:
        c = mul(add(bmin, bmax), 0.5)
        c[d] = min(bmin[d], bmax[d]) + abs(bmax[d] - bmin[d]) * (lo_p + hi_p) / 2
    else:
        c = list(centre)
    e0, e1 = bmin[d] - c[d], bmax[d] - c[d]
    r0, r1 = min(e0, e1), max(e0, e1)
    s0, s1 = r0 + lo_p * (r1 - r0), r0 + hi_p * (r1 - r0)
    L = s1 - s0
    R = L / A if A != 0 else 0.0
    ia, ib = [1, 2, 0][d], [2, 0, 1][d]
    for i in selected_vertices(m):
        if A == 0 or R == 0:
            continue
        q = sub(m.p[i], c)
        a, b, u = q[ia], q[ib], q[d]
        a1 = a * math.cos(theta) + b * math.sin(theta)
        b1 = b * math.cos(theta) - a * math.sin(theta)
        o = u - s0 if u < s0 else (u - s1 if u > s1 else 0.0)
        uc = u - o
        phi = uc / R
        a2, u2 = R - (R - a1) * math.cos(phi), (R - a1) * math.sin(phi)
        if o != 0:
            a2 += o * math.sin(phi)
            u2 += o * math.cos(phi)
        a3 = a2 * math.cos(theta) - b1 * math.sin(theta)
        b3 = a2 * math.sin(theta) + b1 * math.cos(theta)
        w = [0.0, 0.0, 0.0]
        w[ia], w[ib], w[d] = a3, b3, u2
        m.p[i] = add(c, w)
    finish_normals(m)
    return True


def twist(m, v, centre):
    A = v[0] * DEG
    if A == 0:
        return True
    d = axis_choice(v[1], 3, 2)
    e, f = int(v[4]), v[5]
    c = list(centre)
    if 0 <= e <= 2:
        c[e] += f
    bmin, bmax = m.box()
    ext = bmax[d] - bmin[d]
    if ext == 0:
        return False
    i, j = [1, 2, 0][d], [2, 0, 1][d]
    for k in selected_vertices(m):
        p = m.p[k]
        t = (p[d] - bmin[d]) / ext
        phi = t * A
        x, y = p[i] - c[i], p[j] - c[j]
        q = list(p)
        q[i] = c[i] + x * math.cos(phi) - y * math.sin(phi)
        q[j] = c[j] + x * math.sin(phi) + y * math.cos(phi)
        m.p[k] = q
    finish_normals(m)
    return True


def band(m, d, upper, lower):
    if upper == 0:
        upper = 100.0
    bmin, bmax = m.box()
    ext = bmax[d] - bmin[d]
    top = bmin[d] + upper * 0.01 * ext
    bottom = bmin[d] + lower * 0.01 * ext
    return bottom, top, top - bottom


def taper(m, v, centre):
    A = v[0]
    d = axis_choice(v[1], 3, 2)
    effect = axis_choice(v[2], 6, 3)
    flip = v[3] != 0
    bottom, top, rng = band(m, d, v[4], v[5])
    if rng == 0:
        return False
    scaled = [(1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 0), (1, 0, 1), (0, 1, 1)][effect]
    for i in selected_vertices(m):
        p = list(m.p[i])
        if p[d] < bottom:
            continue
        delta = p[d] - bottom
        if flip:
            delta = rng - delta
        k = 1 + A if p[d] > top else 1 + A * delta / rng
        for ax in range(3):
            if scaled[ax]:
                p[ax] = centre[ax] + (p[ax] - centre[ax]) * k
        m.p[i] = p
    finish_normals(m)
    return True


def skew(m, v, centre):
    amounts = [v[0], v[1]]
    d = axis_choice(v[2], 3, 2)
    bottom, top, rng = band(m, d, v[3], v[4])
    if rng == 0:
        return False
    others = [(1, 2), (0, 2), (0, 1)][d]
    for i in selected_vertices(m):
        p = list(m.p[i])
        if p[d] < bottom:
            continue
        delta = p[d] - bottom
        for k in range(2):
            p[others[k]] += amounts[k] if p[d] > top else amounts[k] * delta / rng
        m.p[i] = p
    finish_normals(m)
    return True


def taper_profile(profile, t, b):
    c = 2 * t - 1
    if profile == 1:
        return b + (1 - b) * abs(c)
    if profile == 2:
        return b + (1 - b) * c * c
    return b


def stretch(m, v, centre):
    SF, QF, X = v[0], v[1], v[2]
    sp, qp = int(v[3]), int(v[4])
    direction = axis_choice(v[5], 4, 2)
    lat, lon = v[6] * DEG, v[7] * DEG
    upper, lower = v[8] * 0.01, v[9] * 0.01
    lo_p, hi_p = min(upper, lower), max(upper, lower)
    if len(m.p) < 2:
        return False
    if direction == 3:
        n = [math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon), math.sin(lat)]
    else:
        n = [0.0, 0.0, 0.0]
        n[direction] = 1.0
    n = normalise(n) if length(n) > 0 else [0.0, 0.0, 1.0]
    c = list(centre)
    s_all = [dot(sub(p, c), n) for p in m.p]
    smin, smax = min(s_all), max(s_all)
    start, end = smin + lo_p * (smax - smin), smin + hi_p * (smax - smin)
    L = end - start
    h = L / 2
    mid = add(c, mul(n, start + h))

    def F(t):
        return taper_profile(sp, t, SF)

    def S(t):
        q = taper_profile(qp, t, QF)
        if q != 0 and X != 1:
            mag = abs(q)
            power = math.log10(mag) * X
            r = 1e10 if power > 10 else (0.0 if power < -10 else mag ** X)
            q = -r if q < 0 else r
        return q

    for i in selected_vertices(m):
        if not L > 0:
            continue
        p = m.p[i]
        r = sub(p, mid)
        s = dot(r, n)
        if s < -h:
            p = add(p, mul(n, (1 - F(0.0)) * h))
        elif s > h:
            p = add(p, mul(n, (F(1.0) - 1) * h))
        else:
            t = (s + h) / L
            p = add(add(p, mul(n, (F(t) - 1) * s)), mul(sub(r, mul(n, s)), S(t) - 1))
        m.p[i] = p
    finish_normals(m)
    return True


def wave(m, v, centre):
    Am, W, P = v[0], v[1], v[2]
    d = axis_choice(v[3], 3, 0)
    a = axis_choice(v[4], 3, 2)
    bmin, bmax = m.box()
    ext = bmax[d] - bmin[d]
    if ext == 0:
        return False
    for i in selected_vertices(m):
        p = list(m.p[i])
        t = (p[d] + centre[d] - bmin[d]) / ext
        p[a] += Am * math.sin(t * W + P)
        m.p[i] = p
    finish_normals(m)
    return True


def ripple(m, v, centre):
    Am, W, P = v[0], v[1], v[2]
    d = axis_choice(v[3], 3, 2)
    i, j = [(1, 2), (0, 2), (0, 1)][d]
    for k in selected_vertices(m):
        p = list(m.p[k])
        q = add(p, centre)
        p[d] += Am * math.sin(W * q[i] + P) + Am * math.cos(W * q[j] + P)
        m.p[k] = p
    finish_normals(m)
    return True


def noise(m, v, centre):
    seed = int(v[0])
    M, S, random = v[1:4], v[4:7], v[7] != 0
    gen = noise_oracle.Noise(seed, 0)
    noise_oracle.CRT.srand(seed)
    for i in selected_vertices(m):
        p = m.p[i]
        q = add(p, centre)
        if random:
            off = []
            for ax in range(3):
                lo, hi = -M[ax] / 2, M[ax] / 2
                off.append(lo + (noise_oracle.CRT.rand() / 32767.0) * (hi - lo) if lo < hi else lo)
        else:
            k = gen.sample(3, noise_oracle.f32(q[0] * S[0]), noise_oracle.f32(q[1] * S[1]), noise_oracle.f32(q[2] * S[2]))
            off = [(k - 0.5) * M[0], (k - 0.5) * M[1], (k - 0.5) * M[2]]
        m.p[i] = add(p, off)
    finish_normals(m)
    return True


# ---- transforms
def copy_selected(m, mat):
    faces = selected_faces(m)
    made = []
    for f in faces:
        base = len(m.p)
        for v in m.f[f]:
            m.p.append(transform_coord(m.p[v], mat))
            m.n.append(normalise(transform_normal(m.n[v], mat)))
            m.uv.append(m.uv[v])
        m.f.append([base, base + 1, base + 2])
        m.a.append(m.a[f])
        made.append(len(m.f) - 1)
    m.own = made
    return True


def selection_centre(m):
    vs = selected_vertices(m)
    if not vs:
        return [0.0, 0.0, 0.0]
    return mul([sum(m.p[v][k] for v in vs) for k in range(3)], 1.0 / len(vs))


def axis_centre(m, axis, fallback, centre):
    if not 0 <= axis <= 4:
        axis = fallback
    c = selection_centre(m) if axis == 3 else bounds_centre(m)
    return add(c, centre)


def transform_selected(m, mat, copy):
    if copy:
        return copy_selected(m, mat)
    for i in selected_vertices(m):
        m.p[i] = transform_coord(m.p[i], mat)
    finish_normals(m)
    return True


def move(m, v, centre):
    return transform_selected(m, translation(v[0], v[1], v[2]), v[3] != 0)


def scale(m, v, centre):
    c = axis_centre(m, int(v[3]), 4, centre)
    return transform_selected(m, about(scaling(v[0], v[1], v[2]), c), v[5] != 0)


def rotate(m, v, centre):
    c = axis_centre(m, int(v[3]), 0, centre)
    r = yaw_pitch_roll(v[1] * DEG, v[0] * DEG, v[2] * DEG)
    return transform_selected(m, about(r, c), v[5] != 0)


def mirror(m, v, centre):
    direction = int(v[0])
    if not 0 <= direction <= 5:
        direction = 3
    offset = int(v[2])
    if not 0 <= offset <= 4:
        offset = 0
    lo, hi = m.box()
    size = sub(hi, lo)
    mirrored = [(1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 0), (1, 0, 1), (0, 1, 1)][direction]
    s = scaling(*[-1.0 if k else 1.0 for k in mirrored])
    move_by = [0.0, 0.0, 0.0]
    if offset > 0:
        ax = [0, 1, 2, 0, 0, 1][direction] if offset <= 2 else [0, 1, 2, 1, 2, 2][direction]
        move_by[ax] = (-1.0 if offset % 2 == 1 else 1.0) * size[ax]
    mat = matmul(s, translation(*move_by))
    if v[1] != 0:
        return copy_selected(m, mat)
    for i in selected_vertices(m):
        m.p[i] = transform_coord(m.p[i], mat)
        m.n[i] = normalise(transform_normal(m.n[i], mat))
    return True


# ---- Surface
def cap_outline(points):
    n = len(points)
    if n == 0:
        return None
    best, normal = -1.0, [0.0, 0.0, 0.0]
    for i in range(n):
        c = cross(sub(points[(i + 1) % n], points[i]), sub(points[(i + 2) % n], points[(i + 1) % n]))
        if dot(c, c) > best:
            best, normal = dot(c, c), c
    normal = normalise(normal) if dot(normal, normal) > 0 else [0.0, 0.0, 1.0]
    if abs(normal[0]) < 0.00001 and abs(normal[1]) < 0.00001:
        u_axis = [1.0, 0.0, 0.0]
    else:
        mags = [abs(x) for x in normal]
        if mags[0] <= mags[1] and mags[0] <= mags[2]:
            u_axis = [0.0, normal[2], -normal[1]]
        elif mags[1] <= mags[2]:
            u_axis = [normal[2], 0.0, -normal[0]]
        else:
            u_axis = [normal[1], -normal[0], 0.0]
        u_axis = normalise(u_axis)
    v_axis = cross(normal, u_axis)
    nodes = [[list(p), dot(p, u_axis), dot(p, v_axis), (i + 1) % n] for i, p in enumerate(points)]
    us, vs = [q[1] for q in nodes], [q[2] for q in nodes]
    extent = max(max(us) - min(us), max(vs) - min(vs))
    if not extent > 0:
        return None
    tol = extent * 0.00001
    # Restart the walk after every merge.
    start, count = 0, n
    while True:
        merged = False
        at = start
        for _ in range(count):
            nxt = nodes[at][3]
            du, dv = nodes[nxt][1] - nodes[at][1], nodes[nxt][2] - nodes[at][2]
            if du * du + dv * dv < tol * tol:
                nodes[at][3] = nodes[nxt][3]
                if nxt == start:
                    start = nodes[at][3]
                count -= 1
                merged = True
                break
            at = nxt
        if not merged or count < 3:
            break
    if count < 3:
        return None
    return {"nodes": nodes, "start": start, "count": count}


def triangulate(outline):
    nodes, count = outline["nodes"], outline["count"]
    turning, at = 0.0, outline["start"]
    for _ in range(count):
        a = nodes[at]
        b = nodes[a[3]]
        c = nodes[b[3]]
        e1, e2 = (b[1] - a[1], b[2] - a[2]), (c[1] - b[1], c[2] - b[2])
        l1, l2 = math.hypot(*e1), math.hypot(*e2)
        if l1 > 0 and l2 > 0:
            ang = math.acos(max(-1.0, min(1.0, (e1[0] * e2[0] + e1[1] * e2[1]) / (l1 * l2))))
            turning += -ang if e1[0] * e2[1] - e1[1] * e2[0] < 0 else ang
        at = a[3]
    ccw = turning >= 0

    def cr(ax, ay, bx, by):
        return ax * by - ay * bx

    def same(x):
        return x == 0 or (x > 0 if ccw else x < 0)

    tris, force, current = [], False, outline["start"]
    while count > 2:
        taken = False
        look = 0
        while look < count and not taken:
            ia = current
            ib = nodes[ia][3]
            ic = nodes[ib][3]
            a, b, c = nodes[ia], nodes[ib], nodes[ic]
            take = force
            if not take:
                turn = cr(b[1] - a[1], b[2] - a[2], c[1] - b[1], c[2] - b[2])
                convex = turn >= 0 if ccw else turn < 0
                if convex and count == 3:
                    take = True
                elif convex:
                    take = True
                    o = nodes[ic][3]
                    while o != ia and take:
                        p = nodes[o]
                        if same(cr(b[1] - a[1], b[2] - a[2], p[1] - a[1], p[2] - a[2])) and \
                           same(cr(c[1] - b[1], c[2] - b[2], p[1] - b[1], p[2] - b[2])) and \
                           same(cr(a[1] - c[1], a[2] - c[2], p[1] - c[1], p[2] - c[2])):
                            take = False
                        o = nodes[o][3]
            if not take:
                current = nodes[current][3]
                look += 1
                continue
            tris.append((a[0], b[0], c[0]))
            nodes[ia][3] = ic
            if ib == outline["start"]:
                outline["start"] = ic
            count -= 1
            taken = True
        force = not taken
    return tris


def add_back_faces(m, duplicate):
    half = len(m.p) // 2
    if duplicate:
        for i in range(half):
            m.p[i + half] = list(m.p[i])
            m.n[i + half] = mul(m.n[i], -1)
            m.uv[i + half] = m.uv[i]
    c = half if duplicate else 0
    front = len(m.f) // 2
    for k in range(front):
        i0, i1, i2 = m.f[k]
        m.f[k + front] = [i1 + c, i0 + c, i2 + c]
        m.a[k + front] = m.a[k]


def surface(m, v, centre):
    closed, two, flip = v[0] != 0, v[1] != 0, v[2] != 0
    mode = 0 if int(v[3]) == 0 else 1
    if len(m.p) <= 2:
        return True
    points = [list(p) for p in m.p]
    total = [sum(p[k] for p in m.p) for k in range(3)]
    count_before = len(m.p)
    if closed and any(abs(points[0][k] - points[-1][k]) > 0.00001 for k in range(3)):
        points.append(list(points[0]))
    sides, vsides = (2 if two else 1), (2 if two else 1)
    out = Mesh()
    if mode == 1:
        outline = cap_outline(points)
        if outline is None:
            return False
        tris = triangulate(outline)
        for (a, b, c) in tris:
            n = cross(sub(b, a), sub(c, b))
            n = normalise(n) if dot(n, n) > 0 else [0.0, 0.0, 1.0]
            base = len(out.p)
            for q in (a, b, c):
                out.p.append(list(q))
                out.n.append(n)
                out.uv.append((0.0, 0.0))
            out.f.append([base, base + 1, base + 2])
            out.a.append(0)
        if two:
            out.p += [[0.0] * 3 for _ in range(len(out.p) * (vsides - 1))]
            out.n += [[0.0] * 3 for _ in range(len(out.n) * (vsides - 1))]
            out.uv += [(0.0, 0.0)] * (len(out.uv) * (vsides - 1))
            out.f += [[0, 0, 0] for _ in out.f]
            out.a += [0] * len(out.a)
            add_back_faces(out, True)
        elif not flip:
            out.f = [[c, b, a] for (a, b, c) in out.f]
            out.n = [mul(n, -1) for n in out.n]
    else:
        mean = mul(total, 1.0 / count_before)
        n = len(points)
        nv = (n + 1) * vsides
        out.p = [[0.0] * 3 for _ in range(nv)]
        out.n = [[0.0] * 3 for _ in range(nv)]
        out.uv = [(0.0, 0.0)] * nv
        out.p[0] = mean
        for i in range(n):
            out.p[i + 1] = list(points[i])
            out.n[i + 1] = [0.0, 0.0, -1.0]
        for k in range(2, n + 1):
            out.f.append([0, k, k - 1] if flip else [0, k - 1, k])
            out.a.append(0)
        if two:
            out.f += [[0, 0, 0] for _ in out.f]
            out.a += [0] * len(out.a)
            add_back_faces(out, True)
    m.p, m.n, m.uv, m.f, m.a = out.p, out.n, out.uv, out.f, out.a
    finish_normals(m)
    return True


# ---- Tessellate
def mean_colour_free_corner(m, v):
    return {"p": list(m.p[v]), "n": list(m.n[v]), "uv": list(m.uv[v])}


def tessellate(m, v, centre):
    centres, flat = int(v[0]), v[1] != 0
    if sel_mode(m) == 3:
        return split_edges(m)
    if len(m.p) < 3 or count_faces(m) < 1 or not m.f:
        return False
    selection = m.sel is not None
    chosen, seen = [], set()
    for f in selected_faces(m):
        if f not in seen:
            seen.add(f)
            chosen.append(f)
    if not chosen:
        return False
    if centres != 1:
        centres = 0
    P, N, UV, F, A = [], [], [], [], []
    if selection:
        copy = {}
        for f in range(len(m.f)):
            if f in seen:
                continue
            face = []
            for c in m.f[f]:
                if c not in copy:
                    copy[c] = len(P)
                    P.append(list(m.p[c]))
                    N.append(list(m.n[c]))
                    UV.append(list(m.uv[c]))
                face.append(copy[c])
            F.append(face)
            A.append(m.a[f])
    made = []
    third = 0.33333334
    for f in chosen:
        c = m.f[f]
        k = [{"p": m.p[i], "uv": m.uv[i]} for i in c]
        cen = {"p": mul(add(add(k[0]["p"], k[1]["p"]), k[2]["p"]), third),
               "uv": [(k[0]["uv"][j] + k[1]["uv"][j] + k[2]["uv"][j]) * third for j in range(2)]}

        def mid(a, b):
            return {"p": mul(add(a["p"], b["p"]), 0.5), "uv": [(a["uv"][j] + b["uv"][j]) * 0.5 for j in range(2)]}

        vals = [k[0], k[1], k[2], cen, mid(k[0], k[1]), mid(k[1], k[2]), mid(k[2], k[0])]
        face_n = tri_normal(k[0]["p"], k[1]["p"], k[2]["p"]) or [0.0, 0.0, 1.0]
        if centres == 1:
            table = [0, 1, 2, 3] if not flat else [0, 1, 3, 1, 2, 3, 2, 0, 3]
            faces = [(3, 0, 1), (3, 1, 2), (3, 2, 0)] if not flat else [(0, 1, 2), (3, 4, 5), (6, 7, 8)]
        else:
            table = [0, 1, 2, 4, 5, 6] if not flat else [0, 4, 6, 4, 1, 5, 6, 5, 2, 6, 4, 5]
            faces = [(0, 3, 5), (3, 1, 4), (5, 4, 2), (4, 5, 3)] if not flat else \
                [(0, 1, 2), (3, 4, 5), (6, 7, 8), (9, 10, 11)]
        d = len(P)
        for t in table:
            val = vals[t]
            P.append(list(val["p"]))
            UV.append(list(val["uv"]))
            N.append(list(face_n) if flat else unit_dir(centre, val["p"]))
        for (a, b, cc) in faces:
            F.append([d + a, d + b, d + cc])
            A.append(m.a[f])
            made.append(len(F) - 1)
    m.p, m.n, m.uv, m.f, m.a = P, N, UV, F, A
    if selection:
        remove_unused(m)
        m.own = made
    return True


def split_edges(m):
    lst = sel_list(m) or []
    V = len(m.p)
    faces = [list(f) for f in m.f]
    parent = list(range(len(faces)))
    made = []
    for i in range(0, len(lst) - 1, 2):
        a, b = lst[i], lst[i + 1]
        if not (0 <= a < V and 0 <= b < V) or a == b:
            continue
        on_edge = [f for f in range(len(faces)) if a in faces[f] and b in faces[f]]
        if not on_edge:
            continue
        n = V + len(made)
        made.append((a, b))
        for f in on_edge:
            c0, c1, c2 = faces[f]

            def end(x):
                return x == a or x == b

            if end(c0) and end(c1):
                kept, added = [c1, c2, n], [c2, c0, n]
            elif end(c1) and end(c2):
                kept, added = [c2, c0, n], [c0, c1, n]
            else:
                kept, added = [c0, c1, n], [c1, c2, n]
            faces[f] = kept
            faces.append(added)
            parent.append(parent[f])
    if not made:
        return True
    for (a, b) in made:
        m.p.append(mul(add(m.p[a], m.p[b]), 0.5))
        m.n.append(mul(add(m.n[a], m.n[b]), 0.5))
        m.uv.append([(m.uv[a][j] + m.uv[b][j]) * 0.5 for j in range(2)])
    m.a = [m.a[parent[f]] for f in range(len(faces))]
    m.f = faces
    return True


# ---- selections
def volume(m, v, centre):
    mode, crossing, outside = int(v[0]), v[1] != 0, v[2] != 0
    fr = [x * 0.01 for x in v[3:9]]
    ignore = v[9] != 0
    lo_b, hi_b = m.box()
    size = sub(hi_b, lo_b)
    low = [lo_b[a] + size[a] * min(fr[2 * a], fr[2 * a + 1]) - 0.00001 for a in range(3)]
    high = [lo_b[a] + size[a] * max(fr[2 * a], fr[2 * a + 1]) + 0.00001 for a in range(3)]

    def inside(i):
        return all(low[k] <= m.p[i][k] <= high[k] for k in range(3))

    def rule(flags):
        n_in = sum(1 for x in flags if x)
        if not outside:
            return n_in > 0 if crossing else n_in == len(flags)
        return n_in < len(flags) if crossing else n_in == 0

    with SetAside(m, ignore):
        faces = selected_faces(m)
        vertices = selected_vertices(m)
    out = []
    if mode == 1:
        out = [f for f in faces if rule([inside(c) for c in m.f[f]])]
    elif mode == 2:
        out = [i for i in vertices if inside(i) != outside]
    elif mode == 3:
        for f in faces:
            c = m.f[f]
            for k in range(3):
                if rule([inside(c[k]), inside(c[(k + 1) % 3])]):
                    out += [c[k], c[(k + 1) % 3]]
    else:
        return None
    return out


OPS = {"bend": bend, "twist": twist, "taper": taper, "skew": skew, "stretch": stretch, "wave": wave,
       "ripple": ripple, "noise": noise, "move": move, "scale": scale, "rotate": rotate, "mirror": mirror,
       "surface": surface, "tess": tessellate}


def run(case, out):
    m = case["mesh"]
    op, v, centre = case["op"], case["values"], case["centre"]
    if op == "select":
        for tag, items in (("sv", selected_vertices(m)), ("sf", selected_faces(m))):
            out.write("%s %d %s\n" % (tag, len(items), " ".join(str(x) for x in items)))
        out.write("cv %d\ncf %d\n" % (count_vertices(m), count_faces(m)))
        return
    if op == "volume":
        lst = volume(m, v, centre)
        out.write("list none\n" if lst is None else "list %d %s\n" % (len(lst), " ".join(str(x) for x in lst)))
        return
    if op == "weld":
        result = weld(m, v[0], v[1] != 0)
    elif op == "normals":
        result = compute_normals(m, int(v[0]), [v[2], v[3], v[4]], v[5] != 0, v[1])
    elif op == "delarea":
        result = delete_by_area(m, v[0], v[1], int(v[2]), v[3] != 0)
    elif op == "unshare":
        result = unshare(m, v[0] != 0)
    else:
        result = OPS[op](m, v, centre)
    out.write("result %d\n" % (1 if result else 0))
    out.write("mesh %d %d\n" % (len(m.p), len(m.f)))
    for p, n in zip(m.p, m.n):
        out.write("v %.9g %.9g %.9g %.9g %.9g %.9g\n" % (p[0], p[1], p[2], n[0], n[1], n[2]))
    for f, a in zip(m.f, m.a):
        out.write("f %d %d %d %d\n" % (f[0], f[1], f[2], a))
    out.write("list none\n" if m.own is None else "list %d %s\n" % (len(m.own), " ".join(str(x) for x in m.own)))


def read_cases(path):
    cases, case = [], None
    with open(path) as source:
        for line in source:
            w = line.split()
            if not w:
                continue
            if w[0] == "op":
                case = {"op": w[1], "values": [], "centre": [0.0, 0.0, 0.0], "mesh": Mesh()}
            elif w[0] == "values":
                case["values"] = [float(x) for x in w[1:]]
            elif w[0] == "centre":
                case["centre"] = [float(x) for x in w[1:4]]
            elif w[0] == "v":
                x = [float(t) for t in w[1:]]
                case["mesh"].p.append(x[0:3])
                case["mesh"].n.append(x[3:6])
                case["mesh"].uv.append(x[6:8])
            elif w[0] == "f":
                case["mesh"].f.append([int(t) for t in w[1:4]])
                case["mesh"].a.append(int(w[4]))
            elif w[0] == "sel":
                if w[1] != "none":
                    case["mesh"].sel = (int(w[1]), [int(t) for t in w[3:]])
            elif w[0] == "end":
                cases.append(case)
    return cases


def main():
    cases = read_cases(sys.argv[1])
    with open(sys.argv[2], "w") as out:
        for case in cases:
            run(case, out)


if __name__ == "__main__":
    main()
