#!/usr/bin/env python3
"""Whole-scene tests: scene_play_test.py SCENE_PLAY FIXTURES CASE [PLUGIN]

Plays one scene of tests/fixtures/scenes/play with scene-play at a fixed frame time and checks,
at given frames, where its objects are (the JSON line's world position and rotation), what is
drawn there (a pixel of the PNG of the back buffer: white where a box is, black where it was),
and the frame's figures. The fixtures' camera sits at (0, -30, 0) looking at the origin with z up
and a 45 degree field of view (make_scenes.py), so a world point projects by the closed form of
project below. PLUGIN is the test plug-in (plugins/place_plugin.c) that the plugin_location case
packs with its scene.
"""
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

WIDTH, HEIGHT = 320, 240
DT = 100
FOV = 0.785398185
EYE_Y = -30.0


def project(p):
    """The pixel (column, row) of a world point."""
    x, y, z = p
    scale = (HEIGHT / 2) / ((y - EYE_Y) * math.tan(FOV / 2))
    return int(round(WIDTH / 2 + x * scale)), int(round(HEIGHT / 2 - z * scale))


def read_png(path):
    """An 8-bit RGB PNG (what scene-play writes) as rows of (r, g, b) tuples, every filter type."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            assert depth == 8 and colour == 2, "not 8-bit RGB"
        elif kind == b"IDAT":
            idat += chunk
    raw = zlib.decompress(idat)
    stride, bpp = width * 3, 3
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[k:k + 3]) for k in range(0, stride, 3)])
        previous = line
    return rows


def lerp(a, b, f):
    return [x + (y - x) * f for x, y in zip(a, b)]


def linear(start, end, seconds):
    """A Move over `seconds` that stops at its end: the position at a frame (frame 1 is time 0)."""
    return lambda frame: lerp(start, end, min(1.0, (frame - 1) * DT / 1000.0 / seconds))


def move_case(direction):
    start = [-4, 0, -4]
    end = [s + 8 * d for s, d in zip(start, direction)]
    at = linear(start, end, 2.0)
    # The turned box reaches from its base point 2 units along world -x; its front face is at y -1.
    centre = lambda frame: [p + o for p, o in zip(at(frame), (-1, -1, 0))]
    return {
        "frames": 22,
        "positions": [(f, "Mover", at(f)) for f in (1, 6, 11, 21, 22)],
        "white": [(f, centre(f)) for f in (1, 11, 22)],
        "black": [(22, centre(1))],
        "figures": {"Rend": 1, "Ani": 1, "Lsp": 0, "Col": 0},
    }


WORLD, OWN = (1, 0, 0), (0, 0, 1)  # the turned box's own x axis is world z
CASES = {
    "move_world_legacy": move_case(WORLD),
    "move_object_legacy": move_case(OWN),
    "move_world": move_case(WORLD),
    "move_native": move_case(OWN),
    "move_object": move_case(OWN),
    "move_native_local": move_case(OWN),
    "rotate_world": {
        "frames": 12,
        # A quarter turn about z over 1 s through the base point, which stays.
        "positions": [(1, "Bar", [0, 0, -0.5]), (11, "Bar", [0, 0, -0.5])],
        "rotations": [(1, "Bar", [0, 0, 0, 1]), (6, "Bar", [0, 0, math.sin(math.pi / 8), math.cos(math.pi / 8)]),
                      (11, "Bar", [0, 0, math.sqrt(0.5), math.sqrt(0.5)])],
        "white": [(1, [2.5, -0.5, 0]), (11, [0, -3, 0])],
        "black": [(11, [2.5, -0.5, 0])],
        "figures": {"Rend": 1, "Ani": 1},
    },
    "script_location": {
        "frames": 20,
        # The scene loop's n-th run puts the box at x = n / 2 - 6, before the frame draws.
        "positions": [(f, "Scripted", [f * 0.5 - 6, 0, 0]) for f in (1, 2, 10, 20)],
        "white": [(f, [f * 0.5 - 6, -1, 1]) for f in (1, 10, 20)],
        "black": [(20, [-5.5, -1, 1])],
        "figures": {"Rend": 1, "Ani": 0, "Lsp": 1},
    },
    "plugin_location": {
        "frames": 20,
        # The plug-in's scene loop puts the box at x = n / 2 - 6 in its n-th frame, before drawing.
        "plugin": True,
        "positions": [(f, "Plugged", [f * 0.5 - 6, 0, 0]) for f in (1, 2, 10, 20)],
        "white": [(f, [f * 0.5 - 6, -1, 1]) for f in (1, 10, 20)],
        "black": [(20, [-5.5, -1, 1])],
        "figures": {"Rend": 1, "Ani": 0, "Lsp": 0},
    },
    "parent_child": {
        "frames": 22,
        # The Group carries the box right by 8 while the box climbs 4 on its own.
        "positions": [(f, "Rider", lerp([-4, 0, -4], [4, 0, 0], min(1.0, (f - 1) / 20.0))) for f in (1, 6, 11, 22)],
        "white": [(f, lerp([-4, -1, -3], [4, -1, 1], min(1.0, (f - 1) / 20.0))) for f in (1, 11, 22)],
        "black": [(22, [-4, -1, -3])],
        "figures": {"Rend": 2, "Ani": 2},
    },
    "reference": {
        "frames": 22,
        "positions": [(f, "Copy", linear([-4, 0, 4], [4, 0, 4], 2.0)(f)) for f in (1, 11, 22)]
        + [(22, "Source", [0, 0, -8])],
        "white": [(1, [-4, -1, 5]), (22, [4, -1, 5]), (22, [0, -1, -7])],
        "black": [(22, [-4, -1, 5])],
        "figures": {"Ani": 1},
    },
    "figures": {
        "frames": 12,
        # Two boxes drawn, three behaviours run (the Collision Trigger tests for a hit each
        # frame), one scene-loop text evaluated, no physics.
        "positions": [(f, "Mover", linear([-4, 0, -4], [4, 0, -4], 2.0)(f)) for f in (1, 12)],
        "white": [(12, [0.4, -1, -3])],
        "figures": {"Rend": 2, "Ani": 3, "Col": 1, "Phy": 0, "Lsp": 1},
    },
    "rebuild": {
        "frames": 22,
        # The script rebuilds the box 4 units tall in frame 11; the move stays where it got to.
        "positions": [(f, "Mover", linear([-4, 0, -2], [4, 0, -2], 2.0)(f)) for f in (10, 11, 12, 22)],
        "white": [(10, [-0.4, -1, -1]), (22, [4, -1, -1]), (22, [4, -1, 1.5])],
        "black": [(10, [-0.4, -1, 1.5]), (22, [-4, -1, -1])],
        "figures": {"Rend": 1, "Ani": 1, "Lsp": 1},
    },
}


def near(a, b, tolerance=1e-3):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def package_with_plugin(work, scene, plugin):
    """A folder holding the scene, the plug-in and a game description that loads it."""
    folder = os.path.join(work, "package")
    os.mkdir(folder)
    shutil.copy(scene, folder)
    shutil.copy(plugin, os.path.join(folder, "place.so"))
    with open(os.path.join(folder, "Game.des"), "w") as f:
        f.write("ROOT,%s\nDESC,plug-in placement\nCFG,1,1,1,1,0,0,0\nDLL,place.so\n" % os.path.basename(scene))
    return folder


def main(argv):
    player, fixtures, name = argv[1], argv[2], argv[3]
    case = CASES[name]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        scene = os.path.join(fixtures, name + ".scn")
        # The scenes' scripts and plug-ins are the code under test: the question is answered Yes.
        extra = ["--allow-code"]
        if case.get("plugin"):
            scene = package_with_plugin(work, scene, argv[4])
        shots = os.path.join(work, "shots")
        run = subprocess.run([player, scene, "--frames", str(case["frames"]), "--dt", str(DT), "--png", shots,
                              "--every", "1", "--size", "%dx%d" % (WIDTH, HEIGHT)] + extra,
                             capture_output=True, text=True, timeout=300)
        if run.returncode != 0:
            print(run.stderr[-4000:])
            print("FAIL: scene-play exit status %d" % run.returncode)
            return 1
        frames = {}
        for line in run.stdout.splitlines():
            record = json.loads(line)
            frames[record["frame"]] = record
        if sorted(frames) != list(range(1, case["frames"] + 1)):
            failures.append("frames %s" % sorted(frames))

        def find(frame, object_name):
            for o in frames[frame]["objects"]:
                if o["name"] == object_name:
                    return o
            failures.append("frame %d has no %s" % (frame, object_name))
            return None

        for frame, object_name, want in case.get("positions", []):
            o = find(frame, object_name)
            if o and not near(o["position"], want):
                failures.append("frame %d: %s at %s, wanted %s" % (frame, object_name, o["position"], want))
        for frame, object_name, want in case.get("rotations", []):
            o = find(frame, object_name)
            if o and not (near(o["rotation"], want) or near([-v for v in o["rotation"]], want)):
                failures.append("frame %d: %s turned %s, wanted %s" % (frame, object_name, o["rotation"], want))
        for frame, record in frames.items():
            for figure, want in case.get("figures", {}).items():
                if record["figures"][figure] != want:
                    failures.append("frame %d: %s(%d), wanted %d" % (frame, figure, record["figures"][figure], want))
            if not all(o["visible"] for o in record["objects"]):
                failures.append("frame %d: a hidden object" % frame)
        images = {}
        for colour, probes in (("white", case.get("white", [])), ("black", case.get("black", []))):
            for frame, point in probes:
                if frame not in images:
                    images[frame] = read_png(os.path.join(shots, "frame-%05d.png" % frame))
                column, row = project(point)
                pixel = images[frame][row][column]
                lit = min(pixel) > 200
                dark = max(pixel) < 40
                if (colour == "white" and not lit) or (colour == "black" and not dark):
                    failures.append("frame %d: pixel (%d, %d) of %s is %s, wanted %s"
                                    % (frame, column, row, point, pixel, colour))
    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print("ok: %s" % name)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
