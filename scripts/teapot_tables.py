#!/usr/bin/env python3
"""Writes SourceCode/generators/TeapotData.cpp: the four Teapot part tables (body, lid, spout,
handle) tessellated from the classic teapot's public bicubic Bezier patches (Newell, 1975).

Each patch is evaluated on a 5 x 5 grid (4 x 4 quads, two triangles each); the vertices of a part
are merged where position and texture coordinates agree, so neighbouring patches share their
edges while a seam of the coordinates keeps two vertices. The parts are scaled to a teapot of
unit scale standing on z = 0 with its spout towards +x.

Run: python3 scripts/teapot_tables.py > SourceCode/generators/TeapotData.cpp
     clang-format -i SourceCode/generators/TeapotData.cpp
"""
import math
import sys

# Control point indices of the 32 patches (rim 0-3, upper body 4-7, lower body 8-11, handle
# 12-15, spout 16-19, lid 20-27, bottom 28-31), zero-based.
PATCHES = [
    [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15],
    [3, 16, 17, 18, 7, 19, 20, 21, 11, 22, 23, 24, 15, 25, 26, 27],
    [18, 28, 29, 30, 21, 31, 32, 33, 24, 34, 35, 36, 27, 37, 38, 39],
    [30, 40, 41, 0, 33, 42, 43, 4, 36, 44, 45, 8, 39, 46, 47, 12],
    [12, 13, 14, 15, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59],
    [15, 25, 26, 27, 51, 60, 61, 62, 55, 63, 64, 65, 59, 66, 67, 68],
    [27, 37, 38, 39, 62, 69, 70, 71, 65, 72, 73, 74, 68, 75, 76, 77],
    [39, 46, 47, 12, 71, 78, 79, 48, 74, 80, 81, 52, 77, 82, 83, 56],
    [56, 57, 58, 59, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95],
    [59, 66, 67, 68, 87, 96, 97, 98, 91, 99, 100, 101, 95, 102, 103, 104],
    [68, 75, 76, 77, 98, 105, 106, 107, 101, 108, 109, 110, 104, 111, 112, 113],
    [77, 82, 83, 56, 107, 114, 115, 84, 110, 116, 117, 88, 113, 118, 119, 92],
    [120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135],
    [123, 136, 137, 120, 127, 138, 139, 124, 131, 140, 141, 128, 135, 142, 143, 132],
    [132, 133, 134, 135, 144, 145, 146, 147, 148, 149, 150, 151, 68, 152, 153, 154],
    [135, 142, 143, 132, 147, 155, 156, 144, 151, 157, 158, 148, 154, 159, 160, 68],
    [161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176],
    [164, 177, 178, 161, 168, 179, 180, 165, 172, 181, 182, 169, 176, 183, 184, 173],
    [173, 174, 175, 176, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196],
    [176, 183, 184, 173, 188, 197, 198, 185, 192, 199, 200, 189, 196, 201, 202, 193],
    [203, 203, 203, 203, 206, 207, 208, 209, 210, 210, 210, 210, 211, 212, 213, 214],
    [203, 203, 203, 203, 209, 216, 217, 218, 210, 210, 210, 210, 214, 219, 220, 221],
    [203, 203, 203, 203, 218, 223, 224, 225, 210, 210, 210, 210, 221, 226, 227, 228],
    [203, 203, 203, 203, 225, 229, 230, 206, 210, 210, 210, 210, 228, 231, 232, 211],
    [211, 212, 213, 214, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244],
    [214, 219, 220, 221, 236, 245, 246, 247, 240, 248, 249, 250, 244, 251, 252, 253],
    [221, 226, 227, 228, 247, 254, 255, 256, 250, 257, 258, 259, 253, 260, 261, 262],
    [228, 231, 232, 211, 256, 263, 264, 233, 259, 265, 266, 237, 262, 267, 268, 241],
    [269, 269, 269, 269, 278, 279, 280, 281, 274, 275, 276, 277, 270, 271, 272, 273],
    [269, 269, 269, 269, 281, 288, 289, 290, 277, 285, 286, 287, 273, 282, 283, 284],
    [269, 269, 269, 269, 290, 297, 298, 299, 287, 294, 295, 296, 284, 291, 292, 293],
    [269, 269, 269, 269, 299, 304, 305, 278, 296, 302, 303, 274, 293, 300, 301, 270],
]

# The 306 control points (x, y, z), as published.
POINTS_TEXT = """
1.4 0.0 2.4  1.4 -0.784 2.4  0.784 -1.4 2.4  0.0 -1.4 2.4  1.3375 0.0 2.53125  1.3375 -0.749 2.53125
0.749 -1.3375 2.53125  0.0 -1.3375 2.53125  1.4375 0.0 2.53125  1.4375 -0.805 2.53125  0.805 -1.4375 2.53125
0.0 -1.4375 2.53125  1.5 0.0 2.4  1.5 -0.84 2.4  0.84 -1.5 2.4  0.0 -1.5 2.4  -0.784 -1.4 2.4  -1.4 -0.784 2.4
-1.4 0.0 2.4  -0.749 -1.3375 2.53125  -1.3375 -0.749 2.53125  -1.3375 0.0 2.53125  -0.805 -1.4375 2.53125
-1.4375 -0.805 2.53125  -1.4375 0.0 2.53125  -0.84 -1.5 2.4  -1.5 -0.84 2.4  -1.5 0.0 2.4  -1.4 0.784 2.4
-0.784 1.4 2.4  0.0 1.4 2.4  -1.3375 0.749 2.53125  -0.749 1.3375 2.53125  0.0 1.3375 2.53125
-1.4375 0.805 2.53125  -0.805 1.4375 2.53125  0.0 1.4375 2.53125  -1.5 0.84 2.4  -0.84 1.5 2.4  0.0 1.5 2.4
0.784 1.4 2.4  1.4 0.784 2.4  0.749 1.3375 2.53125  1.3375 0.749 2.53125  0.805 1.4375 2.53125
1.4375 0.805 2.53125  0.84 1.5 2.4  1.5 0.84 2.4  1.75 0.0 1.875  1.75 -0.98 1.875  0.98 -1.75 1.875
0.0 -1.75 1.875  2.0 0.0 1.35  2.0 -1.12 1.35  1.12 -2.0 1.35  0.0 -2.0 1.35  2.0 0.0 0.9  2.0 -1.12 0.9
1.12 -2.0 0.9  0.0 -2.0 0.9  -0.98 -1.75 1.875  -1.75 -0.98 1.875  -1.75 0.0 1.875  -1.12 -2.0 1.35
-2.0 -1.12 1.35  -2.0 0.0 1.35  -1.12 -2.0 0.9  -2.0 -1.12 0.9  -2.0 0.0 0.9  -1.75 0.98 1.875
-0.98 1.75 1.875  0.0 1.75 1.875  -2.0 1.12 1.35  -1.12 2.0 1.35  0.0 2.0 1.35  -2.0 1.12 0.9
-1.12 2.0 0.9  0.0 2.0 0.9  0.98 1.75 1.875  1.75 0.98 1.875  1.12 2.0 1.35  2.0 1.12 1.35  1.12 2.0 0.9
2.0 1.12 0.9  2.0 0.0 0.45  2.0 -1.12 0.45  1.12 -2.0 0.45  0.0 -2.0 0.45  1.5 0.0 0.225  1.5 -0.84 0.225
0.84 -1.5 0.225  0.0 -1.5 0.225  1.5 0.0 0.15  1.5 -0.84 0.15  0.84 -1.5 0.15  0.0 -1.5 0.15
-1.12 -2.0 0.45  -2.0 -1.12 0.45  -2.0 0.0 0.45  -0.84 -1.5 0.225  -1.5 -0.84 0.225  -1.5 0.0 0.225
-0.84 -1.5 0.15  -1.5 -0.84 0.15  -1.5 0.0 0.15  -2.0 1.12 0.45  -1.12 2.0 0.45  0.0 2.0 0.45
-1.5 0.84 0.225  -0.84 1.5 0.225  0.0 1.5 0.225  -1.5 0.84 0.15  -0.84 1.5 0.15  0.0 1.5 0.15
1.12 2.0 0.45  2.0 1.12 0.45  0.84 1.5 0.225  1.5 0.84 0.225  0.84 1.5 0.15  1.5 0.84 0.15
-1.6 0.0 2.025  -1.6 -0.3 2.025  -1.5 -0.3 2.25  -1.5 0.0 2.25  -2.3 0.0 2.025  -2.3 -0.3 2.025
-2.5 -0.3 2.25  -2.5 0.0 2.25  -2.7 0.0 2.025  -2.7 -0.3 2.025  -3.0 -0.3 2.25  -3.0 0.0 2.25
-2.7 0.0 1.8  -2.7 -0.3 1.8  -3.0 -0.3 1.8  -3.0 0.0 1.8  -1.5 0.3 2.25  -1.6 0.3 2.025  -2.5 0.3 2.25
-2.3 0.3 2.025  -3.0 0.3 2.25  -2.7 0.3 2.025  -3.0 0.3 1.8  -2.7 0.3 1.8  -2.7 0.0 1.575
-2.7 -0.3 1.575  -3.0 -0.3 1.35  -3.0 0.0 1.35  -2.5 0.0 1.125  -2.5 -0.3 1.125  -2.65 -0.3 0.9375
-2.65 0.0 0.9375  -2.0 -0.3 0.9  -1.9 -0.3 0.6  -1.9 0.0 0.6  -3.0 0.3 1.35  -2.7 0.3 1.575
-2.65 0.3 0.9375  -2.5 0.3 1.125  -1.9 0.3 0.6  -2.0 0.3 0.9  1.7 0.0 1.425  1.7 -0.66 1.425
1.7 -0.66 0.6  1.7 0.0 0.6  2.6 0.0 1.425  2.6 -0.66 1.425  3.1 -0.66 0.825  3.1 0.0 0.825  2.3 0.0 2.1
2.3 -0.25 2.1  2.4 -0.25 2.025  2.4 0.0 2.025  2.7 0.0 2.4  2.7 -0.25 2.4  3.3 -0.25 2.4  3.3 0.0 2.4
1.7 0.66 0.6  1.7 0.66 1.425  3.1 0.66 0.825  2.6 0.66 1.425  2.4 0.25 2.025  2.3 0.25 2.1  3.3 0.25 2.4
2.7 0.25 2.4  2.8 0.0 2.475  2.8 -0.25 2.475  3.525 -0.25 2.49375  3.525 0.0 2.49375  2.9 0.0 2.475
2.9 -0.15 2.475  3.45 -0.15 2.5125  3.45 0.0 2.5125  2.8 0.0 2.4  2.8 -0.15 2.4  3.2 -0.15 2.4
3.2 0.0 2.4  3.525 0.25 2.49375  2.8 0.25 2.475  3.45 0.15 2.5125  2.9 0.15 2.475  3.2 0.15 2.4
2.8 0.15 2.4  0.0 0.0 3.15  0.0 -0.002 3.15  0.002 0.0 3.15  0.8 0.0 3.15  0.8 -0.45 3.15
0.45 -0.8 3.15  0.0 -0.8 3.15  0.0 0.0 2.85  0.2 0.0 2.7  0.2 -0.112 2.7  0.112 -0.2 2.7  0.0 -0.2 2.7
-0.002 0.0 3.15  -0.45 -0.8 3.15  -0.8 -0.45 3.15  -0.8 0.0 3.15  -0.112 -0.2 2.7  -0.2 -0.112 2.7
-0.2 0.0 2.7  0.0 0.002 3.15  -0.8 0.45 3.15  -0.45 0.8 3.15  0.0 0.8 3.15  -0.2 0.112 2.7
-0.112 0.2 2.7  0.0 0.2 2.7  0.45 0.8 3.15  0.8 0.45 3.15  0.112 0.2 2.7  0.2 0.112 2.7  0.4 0.0 2.55
0.4 -0.224 2.55  0.224 -0.4 2.55  0.0 -0.4 2.55  1.3 0.0 2.55  1.3 -0.728 2.55  0.728 -1.3 2.55
0.0 -1.3 2.55  1.3 0.0 2.4  1.3 -0.728 2.4  0.728 -1.3 2.4  0.0 -1.3 2.4  -0.224 -0.4 2.55
-0.4 -0.224 2.55  -0.4 0.0 2.55  -0.728 -1.3 2.55  -1.3 -0.728 2.55  -1.3 0.0 2.55  -0.728 -1.3 2.4
-1.3 -0.728 2.4  -1.3 0.0 2.4  -0.4 0.224 2.55  -0.224 0.4 2.55  0.0 0.4 2.55  -1.3 0.728 2.55
-0.728 1.3 2.55  0.0 1.3 2.55  -1.3 0.728 2.4  -0.728 1.3 2.4  0.0 1.3 2.4  0.224 0.4 2.55
0.4 0.224 2.55  0.728 1.3 2.55  1.3 0.728 2.55  0.728 1.3 2.4  1.3 0.728 2.4  0.0 0.0 0.0  1.5 0.0 0.15
1.5 0.84 0.15  0.84 1.5 0.15  0.0 1.5 0.15  1.5 0.0 0.075  1.5 0.84 0.075  0.84 1.5 0.075  0.0 1.5 0.075
1.425 0.0 0.0  1.425 0.798 0.0  0.798 1.425 0.0  0.0 1.425 0.0  -0.84 1.5 0.15  -1.5 0.84 0.15
-1.5 0.0 0.15  -0.84 1.5 0.075  -1.5 0.84 0.075  -1.5 0.0 0.075  -0.798 1.425 0.0  -1.425 0.798 0.0
-1.425 0.0 0.0  -1.5 -0.84 0.15  -0.84 -1.5 0.15  0.0 -1.5 0.15  -1.5 -0.84 0.075  -0.84 -1.5 0.075
0.0 -1.5 0.075  -1.425 -0.798 0.0  -0.798 -1.425 0.0  0.0 -1.425 0.0  0.84 -1.5 0.15  1.5 -0.84 0.15
0.84 -1.5 0.075  1.5 -0.84 0.075  0.798 -1.425 0.0  1.425 -0.798 0.0
"""
_numbers = [float(t) for t in POINTS_TEXT.split()]
POINTS = [tuple(_numbers[i : i + 3]) for i in range(0, len(_numbers), 3)]
assert len(POINTS) == 306, len(POINTS)

# The parts: patches in order, whether a part's texture seam (u = 0 and u = 1 around the axis)
# keeps two vertices, and its coordinate layout ('around': u runs round the z axis and v down the
# part; 'along': u runs along the tube and v round it).
PARTS = [
    ("Body", [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 28, 29, 30, 31], True, "around"),
    ("Lid", [20, 21, 22, 23, 24, 25, 26, 27], True, "around"),
    ("Spout", [16, 17, 18, 19], False, "along"),
    ("Handle", [12, 13, 14, 15], False, "along"),
]
STEPS = 4  # quads per patch side
# Unit scale: 1.606 from the handle's back to the spout's tip, and 0.807 high.
LENGTH = 1.606
HEIGHT = 0.807


def bernstein(t):
    u = 1 - t
    return [u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t]


def bernstein_d(t):
    u = 1 - t
    return [-3 * u * u, 3 * u * u - 6 * u * t, 6 * u * t - 3 * t * t, 3 * t * t]


def evaluate(patch, s, t, bs=bernstein, bt=bernstein):
    pts = [POINTS[i] for i in PATCHES[patch]]
    wu, wv = bs(s), bt(t)
    return tuple(sum(wv[r] * wu[c] * pts[4 * r + c][k] for r in range(4) for c in range(4)) for k in range(3))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(v):
    length = math.sqrt(sum(x * x for x in v))
    return tuple(x / length for x in v) if length > 1e-12 else None


def normal(patch, s, t):
    """The surface normal; at a collapsed edge (a pole) taken a little inside the patch."""
    for inset in (0.0, 1e-3, 1e-2):
        ss = min(max(s, inset), 1 - inset)
        tt = min(max(t, inset), 1 - inset)
        n = unit(cross(evaluate(patch, ss, tt, bs=bernstein_d), evaluate(patch, ss, tt, bt=bernstein_d)))
        if n:
            return n
    return (0.0, 0.0, 1.0)


def build(patches, seam, layout):
    # Orientation: each patch's triangles face away from the part's control-point centroid.
    ids = sorted({i for p in patches for i in PATCHES[p]})
    centre = tuple(sum(POINTS[i][k] for i in ids) / len(ids) for k in range(3))
    vertices, lookup, faces = [], {}, []
    count = len(patches)
    for order, patch in enumerate(patches):
        mid = evaluate(patch, 0.5, 0.5)
        n_mid = normal(patch, 0.5, 0.5)
        flip = sum((mid[k] - centre[k]) * n_mid[k] for k in range(3)) < 0
        ring, place = divmod(order, 4)
        grid = {}
        for r in range(STEPS + 1):
            for c in range(STEPS + 1):
                s, t = c / STEPS, r / STEPS
                p = evaluate(patch, s, t)
                n = normal(patch, s, t)
                if flip:
                    n = tuple(-x for x in n)
                if layout == "around":
                    u = (place + s) / 4
                    v = (ring + t) / (count // 4)
                else:
                    u = (ring + t) / (count // 2)
                    v = (place % 2 + s) / 2
                key = (round(p[0], 5), round(p[1], 5), round(p[2], 5))
                if seam:
                    key = key + (round(u, 5),)
                if key not in lookup:
                    lookup[key] = len(vertices)
                    vertices.append([p, n, (u, v)])
                grid[(r, c)] = lookup[key]
        for r in range(STEPS):
            for c in range(STEPS):
                a, b, d, e = grid[(r, c)], grid[(r, c + 1)], grid[(r + 1, c)], grid[(r + 1, c + 1)]
                quad = [(a, b, e), (a, e, d)] if not flip else [(a, e, b), (a, d, e)]
                faces.extend(quad)
    # A vertex shared by patches of both orientations keeps the first normal; every normal is
    # then averaged over the faces using the vertex, weighted by angle-free face area.
    sums = [[0.0, 0.0, 0.0] for _ in vertices]
    for f in faces:
        pa, pb, pc = (vertices[i][0] for i in f)
        fn = cross(tuple(pb[k] - pa[k] for k in range(3)), tuple(pc[k] - pa[k] for k in range(3)))
        for i in f:
            for k in range(3):
                sums[i][k] += fn[k]
    for i, v in enumerate(vertices):
        averaged = unit(sums[i])
        if averaged:
            v[1] = averaged
    return vertices, faces


def scaled(p, xy, z):
    return (p[0] * xy, p[1] * xy, p[2] * z)


def literal(v):
    text = f"{v:.6g}" if v != 0 else "0.0"
    if "." not in text and "e" not in text:
        text += ".0"
    return text + "f"


def floats(values, per_line=6):
    text = [literal(v) for v in values]
    lines = []
    for i in range(0, len(text), per_line):
        lines.append("    " + ", ".join(text[i : i + per_line]) + ",")
    return "\n".join(lines)


def ints(values, per_line=12):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(str(v) for v in values[i : i + per_line]) + ",")
    return "\n".join(lines)


def main():
    out = []
    out.append("// TeapotData.cpp - the Teapot's part tables (body, lid, spout, handle). Generated by")
    out.append("// scripts/teapot_tables.py from the classic teapot's public Bezier patches; do not edit.")
    out.append('#include "generators/TeapotData.h"')
    out.append("")
    out.append("namespace")
    out.append("{")
    records = []
    built = [(name, build(patches, seam, layout)) for name, patches, seam, layout in PARTS]
    xs = [v[0][0] for _, (vertices, _) in built for v in vertices]
    zs = [v[0][2] for _, (vertices, _) in built for v in vertices]
    xy_scale, z_scale = LENGTH / (max(xs) - min(xs)), HEIGHT / (max(zs) - min(zs))
    for name, (vertices, faces) in built:
        assert len(vertices) <= 0xFFFF
        out.append(f"const float k{name}Positions[] = {{")
        out.append(floats([x for v in vertices for x in scaled(v[0], xy_scale, z_scale)]))
        out.append("};")
        out.append(f"const float k{name}Normals[] = {{")
        out.append(floats([x for v in vertices for x in v[1]]))
        out.append("};")
        out.append(f"const float k{name}TexCoords[] = {{")
        out.append(floats([x for v in vertices for x in v[2]]))
        out.append("};")
        out.append(f"const uint16_t k{name}Indices[] = {{")
        out.append(ints([i for f in faces for i in f]))
        out.append("};")
        records.append(
            f"    {{{len(vertices)}, {len(faces)}, k{name}Positions, k{name}Normals, k{name}TexCoords, k{name}Indices}},"
        )
    out.append("} // namespace")
    out.append("")
    out.append("const vn_TeapotPart kTeapotParts[kTeapotPartCount] = {")
    out.extend(records)
    out.append("};")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
