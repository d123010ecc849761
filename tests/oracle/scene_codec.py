#!/usr/bin/python3
"""Independent writer of the scene file format, and the checker of what the player reads from it.

Written from the format's record tables alone, with the standard library only. It writes scene
files with every keyword the scene reader handles itself: the version, the view settings
records, the scene record, materials with effect values, image definition blocks, objects with
alterations and their entry lists, behaviours with key tracks, user variables, matrices,
children and references, Lisp blocks, and stored meshes in text and in binary blocks (positions,
normals and texture coordinates quantised: each value q x k x s + o formed in double precision
and rounded through struct to float32, k = float32(1/65535) or 2^-32). It then runs scene-dump
on each file and insists on exact agreement with what it wrote.

  scene_codec.py check SCENE_DUMP WORKDIR
      writes the scenes into WORKDIR, dumps each, compares; exit status 0 when all agree.
  scene_codec.py write FILE SEED
      writes one generated scene (used to make fixtures and the benchmark's input).
"""

import json
import math
import os
import random
import struct
import subprocess
import sys

K16 = struct.unpack("<f", struct.pack("<f", 1.0 / 65535.0))[0]
K32 = 1.0 / 4294967296.0


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def ftext(x):
    """A float32 value as a text that reads back as exactly that float32."""
    x = f32(x)
    if x == 0:
        return "0"
    return "%.9g" % x


def quantise(values, bits):
    """Values of one component -> (offset, range, q list, decoded float32 list)."""
    lo, hi = min(values), max(values)
    o = f32(lo)
    s = f32(hi - lo) if hi > lo else f32(1.0)
    top = 65535 if bits == 16 else 4294967295
    k = K16 if bits == 16 else K32
    qs, decoded = [], []
    for v in values:
        q = int(round((v - o) / (s * k)))
        q = max(0, min(top, q))
        qs.append(q)
        decoded.append(f32((q * k) * s + o))
    return o, s, qs, decoded


class Scene:
    """The lines and blocks of one file, and the content the reader must give."""

    def __init__(self, version):
        self.out = bytearray()
        self.version = version
        self.objects = []  # expected top-level objects
        self.materials = [{"name": "<Default>", "effectStash": []}]
        self.events = {}
        self.images = []
        self.scene = None
        self.views = {}
        self.line("VER,%d" % version)

    def line(self, text, end="\n"):
        self.out += text.encode("latin-1") + end.encode()

    def block(self, data):
        self.out += data


def new_object(kind, name):
    return {
        "kind": kind, "name": name, "variables": {}, "alterations": [], "animations": [],
        "storedPose": 0, "offset": 0, "children": [], "onPick": "",
        "mesh": {"faceCount": 0, "vertexCount": 0, "positions": [], "normals": [],
                 "texCoords": [[] for _ in range(8)], "faces": [], "attributes": [],
                 "diffuse": [], "specular": [], "linePoints": []},
    }


def argb(r, g, b):
    return 0xFF000000 + r * 65536 + g * 256 + b


def write_mesh(sc, obj, rng, vertices, largest, binary, wide_uv):
    """A stored mesh of `vertices` vertices whose faces reach index `largest`."""
    mesh = obj["mesh"]
    faces = max(1, min(50, vertices // 3))
    pos = [[rng.uniform(-50, 50) for _ in range(3)] for _ in range(vertices)]
    nor = [[rng.uniform(-1, 1) for _ in range(3)] for _ in range(vertices)]
    idx = [rng.randrange(vertices) for _ in range(faces * 3)]
    idx[1] = largest
    uv = [[rng.uniform(-2, 2), rng.uniform(0, 1)] for _ in range(vertices)]
    dif = [(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(vertices)]
    attrs = [rng.randrange(200) for _ in range(faces)]
    mesh["faceCount"], mesh["vertexCount"] = faces, vertices
    mesh["faces"] = idx
    mesh["diffuse"] = [argb(*c) for c in dif]
    mesh["attributes"] = attrs
    if binary:
        frames = [quantise([p[c] for p in pos], 16) for c in range(3)]
        data = b"".join(struct.pack("<3H", *(frames[c][2][i] for c in range(3))) for i in range(vertices))
        sc.line("CkA,%d,%d,%d,%s,%s" % (len(data), faces, vertices,
                                        ",".join(ftext(frames[c][0]) for c in range(3)),
                                        ",".join(ftext(frames[c][1]) for c in range(3))))
        sc.block(data)
        mesh["positions"] = [[frames[c][3][i] for c in range(3)] for i in range(vertices)]
        width = 1 if largest <= 255 else 2 if largest <= 65535 else 4
        fmt = {1: "B", 2: "H", 4: "I"}[width]
        data = struct.pack("<%d%s" % (len(idx), fmt), *idx)
        sc.line("CkD,%d,0,%d" % (len(data), largest))
        sc.block(data)
        frames = [quantise([p[c] for p in nor], 16) for c in range(3)]
        data = b"".join(struct.pack("<3H", *(frames[c][2][i] for c in range(3))) for i in range(vertices))
        sc.line("CkC,%d,0,0,%s,%s" % (len(data), ",".join(ftext(frames[c][0]) for c in range(3)),
                                      ",".join(ftext(frames[c][1]) for c in range(3))))
        sc.block(data)
        mesh["normals"] = [[frames[c][3][i] for c in range(3)] for i in range(vertices)]
        bits = 32 if wide_uv else 16
        frames = [quantise([t[c] for t in uv], bits) for c in range(2)]
        pack = "<2I" if wide_uv else "<2H"
        data = b"".join(struct.pack(pack, frames[0][2][i], frames[1][2][i]) for i in range(vertices))
        sc.line("%s,%d,3,%d,%s,%s,%s,%s" % ("CkI" if wide_uv else "CkB", len(data), vertices,
                                            ftext(frames[0][0]), ftext(frames[1][0]),
                                            ftext(frames[0][1]), ftext(frames[1][1])))
        sc.block(data)
        mesh["texCoords"][3] = [[frames[0][3][i], frames[1][3][i], 0.0, 0.0] for i in range(vertices)]
        data = bytes(v for c in dif for v in c)
        sc.line("CkF,%d,%d" % (len(data), vertices))
        sc.block(data)
        data = bytes(attrs)
        sc.line("CkE,%d,%d" % (len(data), faces))
        sc.block(data)
    else:
        sc.line("M,%d,%d,0" % (faces, vertices))
        for p in pos:
            sc.line(",".join(ftext(v) for v in p))
        mesh["positions"] = [[f32(v) for v in p] for p in pos]
        sc.line("O")
        for i in idx:
            sc.line(str(i))
        sc.line("P")
        for p in nor:
            sc.line(",".join(ftext(v) for v in p))
        mesh["normals"] = [[f32(v) for v in p] for p in nor]
        sc.line("Q,5,%d" % vertices)
        for t in uv:
            sc.line("%s,%s,0.25,0.5" % (ftext(t[0]), ftext(t[1])))
        mesh["texCoords"][5] = [[f32(t[0]), f32(t[1]), 0.25, 0.5] for t in uv]
        sc.line("S,%d" % vertices)
        for c in dif:
            sc.line("%d,%d,%d" % c)
        sc.line("t,%d" % faces)
        for a in attrs:
            sc.line(str(a))
    specular = [(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(3)]
    sc.line("R,3")
    for c in specular:
        sc.line("%d,%d,%d" % c)
    mesh["specular"] = [argb(*c) for c in specular]


def make_scene(seed, largest=None, binary=True, wide_uv=False):
    rng = random.Random(seed)
    sc = Scene(138)
    # Views: render, fog and camera settings of every view.
    for view in range(4):
        bg = (rng.randrange(256), rng.randrange(256), rng.randrange(256))
        amb = (rng.randrange(256), rng.randrange(256), rng.randrange(256))
        fill, shade, zmode = rng.choice([1, 2, 3]), rng.choice([1, 2, 3]), rng.choice([0, 1, 2])
        sc.line("B,%d,1,%d,%d,%d,%d,%d,1,%d,%d,%d,1,0,1,0,1,%d,1,0,1" % ((view,) + bg + (fill, shade) + amb + (zmode,)))
        fog = (rng.randrange(256), rng.randrange(256), rng.randrange(256))
        start, end, dens = rng.uniform(0, 10), rng.uniform(20, 900), rng.uniform(0, 1)
        formula = rng.choice([0, 1, 2, 3])
        sc.line("C,%d,1,%d,%d,%d,1,%d,%s,%s,%s,0" % ((view,) + fog + (formula, ftext(start), ftext(end), ftext(dens))))
        eye = [rng.uniform(-100, 100) for _ in range(3)]
        fov = rng.uniform(0.2, 1.5)
        sc.line("K,%d,1,64,64,64,128,128,128,1,3,25,25,25,25,0,0,0,1,1,%s,0,0,0,0,0,1,1,1,1,1,-1,1,,40,%s,0.5,900,"
                "0,0,0,0,0.5,0.5,0.5,View%d,0,0,5,50,,,8,3,0,0,1,0,0,1"
                % (view, ",".join(ftext(v) for v in eye), ftext(fov), view))
        sc.views[view] = {
            "BackColor": argb(*bg), "FillMode": fill, "ShadeMode": shade, "AmbientColor": argb(*amb),
            "ZBufferMode": zmode, "FogColor": argb(*fog), "FogFormula": formula, "FogType": 0,
            "FogStart": f32(start), "FogEnd": f32(end), "FogDens": f32(dens), "FogRangeBased": 0,
            "Eye": [f32(v) for v in eye], "FieldOfView": f32(fov), "Name": "View%d" % view,
            "MaxZPlane": 900.0, "MinZPlane": 0.5, "FixedPlane": -1,
        }
    walk = rng.uniform(1, 100)
    grav = [rng.uniform(-20, 20) for _ in range(3)]
    sc.line("L,1,0,10,20,1,0,1,2,3,1,5,6,7,8,1,0,1,12,2,%s,1,2,3,4,300,%s,16,1" %
            (ftext(walk), ",".join(ftext(v) for v in grav)))
    sc.scene = {"currentView": 1, "windowOffsetX": 0, "windowOffsetY": 0, "walkSpeed": f32(walk),
                "gravity": [f32(v) for v in grav], "maxContacts": 16, "sceneFlagD": 1, "playSeconds": 300,
                "listenerDoppler": 2.0, "listenerRolloff": 3.0, "listenerDistance": 4.0,
                "options": [1, 2, 3, 1, 5, 6, 7, 8, 1, 0, 1, 12, 1], "navigationMode": 2}
    # Materials and their effect values.
    for m in range(3):
        name = "Mat%d" % m
        sc.line("D,%s" % name)
        stash = ["Gloss,%s" % ftext(rng.uniform(0, 1)), "Tint,1,2,3"]
        for s in stash:
            sc.line("y," + s)
        sc.materials.append({"name": name, "effectStash": stash})
    sc.line("BT,Images")
    sc.line("Item,1,2")
    sc.line("ET")
    sc.images = ["BT,Images", "Item,1,2", "ET"]
    sc.line("LISPSTART,40")
    sc.line("(setq a 1)")
    sc.line("LISPEND")
    sc.events["40"] = "(setq a 1)\n"

    for n in range(4):
        obj = new_object(12 if n else 7, "Obj%d" % n)
        sc.line("H,%d,%s" % (obj["kind"], obj["name"]))
        sc.line("s,Note,value %d, with commas" % n)
        obj["variables"]["Note"] = "value %d, with commas" % n
        m = [f32(rng.uniform(-5, 5)) for _ in range(16)]
        sc.line("x," + ",".join(ftext(v) for v in m))
        obj["storedPose"] = m
        sc.line("J,53,Weights,1")
        entries = [rng.randrange(-1000, 1000) for _ in range(5)]
        sc.line("X," + ",".join(str(e) for e in entries))
        weights = [rng.uniform(-1, 1) for _ in range(3)]
        sc.line("u," + ",".join(ftext(w) for w in weights))
        entries += [int(math.trunc(f32(w) * 5000000.0)) for w in weights]
        obj["alterations"].append({"kind": 53, "name": "Weights", "raw": {"text": "1", "version": 138},
                                   "entries": entries})
        sc.line("W,61,~Walk,1,2")
        pos = [[f32(rng.uniform(0, 10)) for _ in range(4)] for _ in range(2)]
        rot = [[f32(rng.uniform(-1, 1)) for _ in range(5)]]
        off = [f32(rng.uniform(-5, 5)) for _ in range(16)]
        sc.line("v,2,1,0,1," + ",".join(ftext(v) for v in off))
        for k in pos + rot:
            sc.line(",".join(ftext(v) for v in k))
        sc.line("3,I")
        obj["offset"] = off
        obj["animations"].append({"kind": 61, "raw": {"text": "1,2", "version": 138},
                                  "keys": {"positions": pos, "rotations": rot, "scales": [],
                                           "matrices": [[3.0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]]}})
        sc.line("Y,36")
        sc.line("(pick %d)" % n)
        sc.line("Z")
        obj["onPick"] = "(pick %d)\n" % n
        if n == 0:
            vertices = (largest + 1) if largest is not None else 40
            write_mesh(sc, obj, rng, vertices, largest if largest is not None else 39, binary, wide_uv)
        if n == 1:
            sc.line("T")
            child = new_object(0, "Child1")
            sc.line("H,0,Child1")
            sc.line("s,Deep,yes")
            child["variables"]["Deep"] = "yes"
            obj["children"].append(child)
            sc.line("U")
        sc.objects.append(obj)
    return sc


def close(a, b):
    return f32(a) == f32(b)


def compare(path, expected, got, diffs):
    """Every key of expected must be in got with the same value (floats as float32)."""
    if isinstance(expected, dict):
        if not isinstance(got, dict):
            diffs.append("%s: expected an object" % path)
            return
        for key, value in expected.items():
            if key not in got:
                diffs.append("%s.%s: missing" % (path, key))
            else:
                compare("%s.%s" % (path, key), value, got[key], diffs)
    elif isinstance(expected, list):
        if not isinstance(got, list) or len(got) != len(expected):
            diffs.append("%s: expected %d entries, got %s" % (path, len(expected),
                                                             len(got) if isinstance(got, list) else got))
            return
        for i, (e, g) in enumerate(zip(expected, got)):
            compare("%s[%d]" % (path, i), e, g, diffs)
    elif isinstance(expected, float):
        if not isinstance(got, (int, float)) or not close(expected, got):
            diffs.append("%s: expected %r, got %r" % (path, expected, got))
    elif expected != got:
        diffs.append("%s: expected %r, got %r" % (path, expected, got))
    if len(diffs) > 40:
        raise SystemExit("\n".join(diffs))


def check_one(dump, path, sc):
    with open(path, "wb") as f:
        f.write(bytes(sc.out))
    result = subprocess.run([dump, path], capture_output=True)
    if result.returncode != 0:
        return ["%s: scene-dump failed: %s" % (path, result.stderr.decode(errors="replace"))]
    got = json.loads(result.stdout)
    diffs = []
    compare("objects", sc.objects, got["objects"], diffs)
    compare("materials", sc.materials, got["materials"], diffs)
    compare("views", [sc.views[v] for v in range(4)], got["views"], diffs)
    compare("scene", sc.scene, got["scene"], diffs)
    compare("events", sc.events, got["events"], diffs)
    compare("imageDefinitions", sc.images, got["imageDefinitions"], diffs)
    lines = sc.out.count(b"\n")
    return ["%s: %s" % (os.path.basename(path), d) for d in diffs]


def main(argv):
    if len(argv) == 4 and argv[1] == "check":
        dump, work = argv[2], argv[3]
        os.makedirs(work, exist_ok=True)
        cases = [("text", make_scene(1, None, binary=False)),
                 ("binary", make_scene(2, None, binary=True)),
                 ("wide-uv", make_scene(3, None, binary=True, wide_uv=True))]
        for largest in (255, 256, 65535, 65536):
            cases.append(("index%d" % largest, make_scene(10 + largest, largest, binary=True)))
        cases.append(("text-index256", make_scene(7, 256, binary=False)))
        diffs = []
        for name, sc in cases:
            diffs += check_one(dump, os.path.join(work, name + ".scn"), sc)
        if diffs:
            print("\n".join(diffs))
            return 1
        print("scene codec: %d scenes agree" % len(cases))
        return 0
    if len(argv) == 4 and argv[1] == "write":
        sc = make_scene(int(argv[3]))
        with open(argv[2], "wb") as f:
            f.write(bytes(sc.out))
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
