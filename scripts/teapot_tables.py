#!/usr/bin/env python3
"""Writes SourceCode/generators/TeapotData.cpp: the four Teapot part tables (body, lid, spout,
handle) tessellated from the classic teapot's public bicubic Bezier patches (Newell, 1975).

Each patch is evaluated on a 5 x 5 grid (4 x 4 quads, two triangles each: 32 faces a patch); the
vertices of a part are merged where position and texture coordinates agree, so neighbouring
patches share their edges, the texture seam of the body and the lid (u = 0 and u = 1 at +x) keeps
two vertices, and each pole keeps one vertex per column (its column's u). Counts: body 289, lid
153, spout and handle 72 each (the tubes close without a seam: v is mirrored about y = 0). The
normals are the patches' own (unit, outwards: the patches are turned to agree across their
edges); each part's vertices are numbered as its quads first use them, so the first body faces
are (2, 1, 0), (0, 3, 2). The extents per part are those
of the patches at a quarter scale (see SCALE, OFFSET, LID_TOP).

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

# The parts: name, patches in rings, and the coordinate layout.
#  'around' (body, lid): u runs round the z axis (0 and 1 meet at +x, where the texture seam keeps
#  two vertices), v down the part from its top edge; the rings follow each other down.
#  'along' (spout, handle): u runs along the tube over its two rings, and v round it from the
#  underside, mirrored over the part's plane of symmetry (y = 0), so the tube closes without a
#  seam and each of its vertices is one vertex.
PARTS = [
    ("Body", [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 28, 29, 30, 31], "around"),
    ("Lid", [20, 21, 22, 23, 24, 25, 26, 27], "around"),
    ("Spout", [16, 17, 18, 19], "along"),
    ("Handle", [12, 13, 14, 15], "along"),
]
STEPS = 4  # quads per patch side: 32 triangles a patch
# The body's coordinates: u from 0.254 to 4.498 round it, v from 0.196 to 1.589 down it; the other
# parts' run from 0 to 1.
BODY_U = (0.254, 4.498)
BODY_V = (0.196, 1.589)
# Unit scale: a quarter of the patches' units; the teapot stands on z = 0.0014 with the body's
# middle a little off the axis (-0.013, -0.0045), and the lid is grown about the middle of its rim
# until its knob reaches 0.805 (so it overlaps the body's rim).
SCALE = 0.25
OFFSET = (-0.013, -0.0045, 0.0014)
LID_TOP = 0.805
LID_BASE = 2.4  # the lid's rim, in patch units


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


def turn(p):
    """The fraction of a turn round the z axis, clockwise seen from above from +x (0..1)."""
    return (-math.atan2(p[1], p[0]) / (2 * math.pi)) % 1.0


def around_ends(patch):
    """The turn fractions at the patch's s = 0 and s = 1 edges, unwrapped about its middle."""
    mid = turn(evaluate(patch, 0.5, 0.5))
    ends = []
    for s in (0.0, 1.0):
        a = turn(evaluate(patch, s, 0.5))
        a += round(mid - a)
        ends.append(round(a * 4) / 4)  # the patches' edges lie on quarter turns
    return ends


def orientations(patches, layout):
    """Whether each patch's grid is turned over so that every face looks out of the part.

    Neighbouring patches are made to agree across their shared edges (each edge is run in opposite
    directions by the faces on its two sides), starting from the patch that shows most plainly
    which side is out: the one whose middle lies furthest out along its normal from the centre of
    its ring of patches (the tube's or the body's cross-section there)."""
    per_ring = 4 if layout == "around" else 2

    def key(p):
        return tuple(round(x, 5) for x in p)

    edges, score = {}, {}
    for order, patch in enumerate(patches):
        ring = patches[(order // per_ring) * per_ring : (order // per_ring + 1) * per_ring]
        samples = [evaluate(q, s / 4, 0.5) for q in ring for s in range(4)]
        centre = tuple(sum(p[k] for p in samples) / len(samples) for k in range(3))
        mid, n = evaluate(patch, 0.5, 0.5), normal(patch, 0.5, 0.5)
        score[patch] = sum((mid[k] - centre[k]) * n[k] for k in range(3))
        directed = set()
        for r in range(STEPS):
            for c in range(STEPS):
                corners = ((r, c), (r + 1, c), (r + 1, c + 1), (r, c + 1))
                q = [key(evaluate(patch, cc / STEPS, rr / STEPS)) for rr, cc in corners]
                for a, b in ((q[2], q[1]), (q[1], q[0]), (q[0], q[2]), (q[0], q[3]), (q[3], q[2]), (q[2], q[0])):
                    if a != b:
                        directed.add((a, b))
        edges[patch] = directed
    # The relative turn of each neighbour: the same directed edge in both means they disagree.
    first = max(patches, key=lambda p: abs(score[p]))
    flips = {first: score[first] < 0}
    todo = [first]
    while todo:
        p = todo.pop()
        for q in patches:
            if q in flips:
                continue
            same = len(edges[p] & edges[q])
            opposite = len(edges[p] & {(b, a) for a, b in edges[q]})
            if same or opposite:
                flips[q] = flips[p] != (same > opposite)
                todo.append(q)
    assert len(flips) == len(patches)
    return flips


def build(patches, layout):
    """Vertices (position, normal, (u, v)) and faces of a part: each patch's 5 x 5 samples, one
    vertex per position and coordinates (so neighbouring patches share their edges), numbered as
    the quads first use them; a quad's corners q0..q3 give the faces (q2, q1, q0), (q0, q3, q2)."""
    flips = orientations(patches, layout)
    rings = len(patches) // 4 if layout == "around" else 2
    vertices, lookup, faces = [], {}, []
    for order, patch in enumerate(patches):
        flip = flips[patch]
        ring, place = divmod(order, 4 if layout == "around" else 2)
        # t runs down the part, except on the body's bottom (from the middle out to the edge).
        downward = patch not in (28, 29, 30, 31)
        a0, a1 = around_ends(patch) if layout == "around" else (0.0, 1.0)

        def sample(r, c):
            s, t = c / STEPS, r / STEPS
            p = evaluate(patch, s, t)
            n = normal(patch, s, t)
            if flip:
                n = tuple(-x for x in n)
            if layout == "around":
                u = a0 + (a1 - a0) * s
                v = (ring + (t if downward else 1 - t)) / rings
            else:
                u = (ring + t) / rings
                v = s if place == 0 else 1 - s
            return p, n, (u, v)

        def vertex(r, c):
            p, n, uv = sample(r, c)
            key = tuple(round(x, 5) for x in p + uv)
            if key not in lookup:
                lookup[key] = len(vertices)
                vertices.append([p, n, uv])
            return lookup[key]

        for r in range(STEPS):
            for c in range(STEPS):
                corners = [(r, c), (r + 1, c), (r + 1, c + 1), (r, c + 1)]
                if flip:
                    corners = [corners[0], corners[3], corners[2], corners[1]]
                q = [vertex(*rc) for rc in corners]
                faces.append((q[2], q[1], q[0]))
                faces.append((q[0], q[3], q[2]))
    return vertices, faces


def placed(p, lid_scale):
    """A patch point at unit scale; the lid grown by lid_scale about the middle of its rim."""
    base = (OFFSET[0], OFFSET[1], LID_BASE * SCALE + OFFSET[2])
    return tuple(base[k] + (p[k] * SCALE + OFFSET[k] - base[k]) * lid_scale for k in range(3))


def texture(name, uv):
    if name != "Body":
        return uv
    return (BODY_U[0] + (BODY_U[1] - BODY_U[0]) * uv[0], BODY_V[0] + (BODY_V[1] - BODY_V[0]) * uv[1])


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
    built = [(name, build(patches, layout)) for name, patches, layout in PARTS]
    for name, (vertices, faces) in built:
        assert len(vertices) <= 0xFFFF
        grow = 1.0
        if name == "Lid":
            top = max(placed(v[0], 1.0)[2] for v in vertices)
            base = LID_BASE * SCALE + OFFSET[2]
            grow = (LID_TOP - base) / (top - base)
        positions = [placed(v[0], grow) for v in vertices]
        normals = [v[1] for v in vertices]
        coords = [texture(name, v[2]) for v in vertices]
        for k, axis in enumerate("xyz"):
            sys.stderr.write(f"{name} {axis} {min(p[k] for p in positions):.4f}..{max(p[k] for p in positions):.4f}  ")
        sys.stderr.write(f"u {min(c[0] for c in coords):.3f}..{max(c[0] for c in coords):.3f} ")
        sys.stderr.write(f"v {min(c[1] for c in coords):.3f}..{max(c[1] for c in coords):.3f} ")
        sys.stderr.write(f"{len(vertices)} vertices, {len(faces)} faces\n")
        out.append(f"const float k{name}Positions[] = {{")
        out.append(floats([x for p in positions for x in p]))
        out.append("};")
        out.append(f"const float k{name}Normals[] = {{")
        out.append(floats([x for n in normals for x in n]))
        out.append("};")
        out.append(f"const float k{name}TexCoords[] = {{")
        out.append(floats([x for c in coords for x in c]))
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
