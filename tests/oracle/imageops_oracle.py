#!/usr/bin/python3
"""Independent results of image operations for the image maker's tests, from numpy and scipy.

cells SEED COUNT SPACING TILING W H METRIC
    the feature points placed with the C runtime generator, then F1..F4 of every pixel (columns
    outer, rows inner) from scipy's k-d tree: "P x y" lines, then "F f1 f2 f3 f4" lines.
filter NAME ARGS... IN OUT
    reads IN (width, height as two little-endian 32-bit ints, then width x height r, g, b, a
    bytes, rows top to bottom) and writes the filtered pixels to OUT in the same layout.
fire SEED STEPS COOLING W H
    the fire's heat grid after the steps: "E" lines, one per row of the working rectangle.
"""
import math
import struct
import sys

import numpy as np
from scipy import ndimage
from scipy.spatial import cKDTree


class Lcg:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def rand(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF


def rand_mod(g, n):
    return g.rand() % n if n > 0 else 0


def cells(seed, count, spacing, tiling, w, h, metric):
    g = Lcg(seed)
    hw, hh = w // 2, h // 2
    central, points = [], []
    for _ in range(count):
        attempt = 0
        while True:
            if tiling:
                x, y = rand_mod(g, hw) + w // 4, rand_mod(g, hh) + h // 4
            else:
                x, y = rand_mod(g, w), rand_mod(g, h)
            if attempt >= count:
                break
            nearest = min((math.hypot(px - x, py - y) for px, py in central), default=None)
            if (0 if nearest is None else int(nearest)) >= spacing:
                break
            attempt += 1
        central.append((x, y))
        points.append((x, y))
        if tiling:
            for ox, oy in ((-1, -1), (0, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (0, 1), (1, 1)):
                points.append((x + ox * hw, y + oy * hh))
    for p in points:
        print("P %d %d" % p)
    tree = cKDTree(np.array(points, dtype=float))
    p = {0: 2, 1: 2, 2: 1, 3: np.inf}[metric]
    k = min(4, len(points))
    grid = np.array([(x, y) for x in range(w) for y in range(h)], dtype=float)
    d, _ = tree.query(grid, k=k, p=p)
    d = d.reshape(len(grid), k)
    if metric == 0:
        d = d * d
    for row in d:
        print("F " + " ".join("%.6f" % v for v in row))


def read_image(path):
    with open(path, "rb") as f:
        data = f.read()
    w, h = struct.unpack("<ii", data[:8])
    return np.frombuffer(data[8:], dtype=np.uint8).reshape(h, w, 4).astype(np.int64)


def write_image(path, img):
    h, w = img.shape[:2]
    with open(path, "wb") as f:
        f.write(struct.pack("<ii", w, h))
        f.write(np.clip(img, 0, 255).astype(np.uint8).tobytes())


def box_sum(img, r, wrap):
    """Sums and counts over the (2r + 1)^2 neighbourhood, wrapped or cut at the edges."""
    h, w = img.shape[:2]
    total = np.zeros_like(img)
    count = np.zeros((h, w, 1), dtype=np.int64)
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            if wrap:
                total += np.roll(img, (-dy, -dx), axis=(0, 1))
                count += 1
            else:
                shifted = np.zeros_like(img)
                valid = np.zeros((h, w, 1), dtype=np.int64)
                ys = slice(max(0, -dy), min(h, h - dy))
                xs = slice(max(0, -dx), min(w, w - dx))
                ys2 = slice(max(0, dy), min(h, h + dy))
                xs2 = slice(max(0, dx), min(w, w + dx))
                shifted[ys, xs] = img[ys2, xs2]
                valid[ys, xs] = 1
                total += shifted
                count += valid
    return total, count


def filter_image(name, args, img):
    out = img.copy()
    rgb = img[:, :, :3]
    if name == "median":
        out[:, :, :3] = ndimage.median_filter(rgb, size=(3, 3, 1), mode="wrap")
        out[:, :, 3] = 255
    elif name in ("minimum", "maximum"):
        f = ndimage.minimum_filter if name == "minimum" else ndimage.maximum_filter
        out[:, :, :3] = f(rgb, size=(3, 3, 1), mode="wrap")
        out[:, :, 3] = 255
    elif name == "edges":
        for c in range(3):
            gx = ndimage.sobel(rgb[:, :, c], axis=1, mode="wrap")
            gy = ndimage.sobel(rgb[:, :, c], axis=0, mode="wrap")
            out[:, :, c] = np.minimum(np.floor(np.sqrt(gx * gx + gy * gy)), 255)
        out[:, :, 3] = 255
    elif name == "boxblur":
        r, wrap = int(args[0]), args[1] == "1"
        total, count = box_sum(img, r, wrap)
        out = total // count
    elif name == "alphasmooth":
        r, wrap = int(args[0]), args[1] == "1"
        total, count = box_sum(img, r, wrap)
        out[:, :, 3] = (total // count)[:, :, 3]
    elif name in ("emboss", "sharpen"):
        kernels = {
            0: [1, 2, 1, 0, 1, 0, -1, -2, -1],
            1: [0, 1, 2, -1, 1, 1, -2, -1, 0],
            2: [-1, 0, 1, -2, 1, 2, -1, 0, 1],
            3: [-2, -1, 0, -1, 1, 1, 0, 1, 2],
            4: [-1, -2, -1, 0, 1, 0, 1, 2, 1],
            5: [0, -1, -2, 1, 1, -1, 2, 1, 0],
            6: [1, 0, -1, 2, 1, -2, 1, 0, -1],
            7: [2, 1, 0, 1, 1, -1, 0, -1, -2],
        }
        if name == "sharpen":
            k, strength = [-1, -1, -1, -1, 12, -1, -1, -1, -1], int(args[0])
        else:
            d, strength = int(args[0]), int(args[1])
            k = kernels.get(d, kernels[0])
        g = sum(k) or 1
        w32 = [np.float32(v) * (np.float32(strength) * np.float32(0.01)) for v in k]
        s = np.zeros_like(rgb)
        i = 0
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                shifted = np.roll(rgb, (-dy, -dx), axis=(0, 1)).astype(np.float32)
                s += np.trunc(shifted * w32[i]).astype(np.int64)
                i += 1
        v = s.astype(np.float32) * np.float32(1.0 / g)
        out[:, :, :3] = np.clip(np.where(v >= 0, np.floor(v + 0.5), np.ceil(v - 0.5)), 0, 255)
        out[:, :, 3] = 255
    elif name == "mosaic":
        r = int(args[0])
        h, w = img.shape[:2]
        gsize = 2 * r + 1
        for x in range(r, w + gsize, gsize):
            for y in range(r, h, gsize):
                ys = [(y + d) % h for d in range(-r, r + 1)]
                xs = [(x + d) % w for d in range(-r, r + 1)]
                block = rgb[np.ix_(ys, xs)]
                mean = block.reshape(-1, 3).sum(axis=0) // (gsize * gsize)
                for yy in ys:
                    for xx in xs:
                        out[yy, xx, :3] = mean
                        out[yy, xx, 3] = 255
    else:
        raise SystemExit("unknown filter " + name)
    return out




def main():
    if sys.argv[1] == "cells":
        cells(*[int(v) for v in sys.argv[2:9]])
    elif sys.argv[1] == "fire":
        fire(*[int(v) for v in sys.argv[2:7]])
    elif sys.argv[1] == "filter":
        name, args, src, dst = sys.argv[2], sys.argv[3:-2], sys.argv[-2], sys.argv[-1]
        write_image(dst, filter_image(name, args, read_image(src)))
        print("ok")



def fire(seed, steps, cooling, w, h):
    """The heat grid after the steps, rows of the working rectangle (0, 0, w, h) clipped to 256."""
    g = Lcg(seed)
    size = 256
    e = [[0] * size for _ in range(size)]
    f = [[0] * size for _ in range(size)]
    right, bottom = min(w, size), min(h, size)
    for _ in range(steps):
        for j in range(0, bottom):
            u, d = max(j - 1, 0), min(j + 1, size - 1)
            ej, ed, eu, fu = e[j], e[d], e[u], f[u]
            for k in range(0, right):
                l = size - 1 if k == 0 else k - 1
                r = 0 if k == size - 1 else k + 1
                v = (ej[l] + ed[k] + ej[r] + eu[k]) // 4 - cooling
                fu[k] = max(v, 0)
        for c in range(size // 2):
            v = min(max(e[size - 1][2 * c] + g.rand() % 64 - 32, 0), 255)
            f[size - 1][2 * c] = f[size - 1][2 * c + 1] = v
        e, f = f, e
    for j in range(bottom):
        print("E " + " ".join(str(v) for v in e[j][:right]))


if __name__ == "__main__":
    main()
