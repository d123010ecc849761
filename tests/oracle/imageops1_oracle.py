#!/usr/bin/python3
"""Independent results of the image maker's fills, gradients, bricks, weave, blocks and colour
adjustments, computed with numpy from the operations' rules, for the image maker's tests.

imageops1_oracle.py REQUEST OUT
    REQUEST is a text file of lines:
        op NAME INT...          the operation and its integer parameters (see OPERATIONS)
        format F                the output's pixel format (21 A8R8G8B8, 23 R5G6B5)
        image ROLE PATH         an image: "base" (the output before the item) and the nested
                                images by role ("brick", "mortar", "row", "column")
        mask PATH               the region test of every pixel (absent: no region)
        rect L T R B            the working rectangle of the standard pixel loop
        box L T R B             the gradient box
        ramp HEX...             the ramp's 500 table entries (0x00BBGGRR)
    Images are two little-endian 32-bit ints (width, height) then width x height r, g, b, a
    bytes, rows top to bottom; a mask is the same header then one byte per pixel. OUT receives
    the output image in the same layout; "ok" is printed.
"""
import math
import struct
import sys

import numpy as np

from noise_oracle import Crt


def seeded_crt(seed):
    """The C runtime's generator seeded as srand does (the noise oracle's)."""
    g = Crt()
    g.srand(seed)
    return g


F32 = np.float32


def read_raw(path, channels):
    with open(path, "rb") as f:
        data = f.read()
    w, h = struct.unpack("<ii", data[:8])
    a = np.frombuffer(data[8:8 + w * h * channels], dtype=np.uint8).astype(np.int64)
    return a.reshape(h, w, channels) if channels > 1 else a.reshape(h, w)


def write_raw(path, img):
    h, w = img.shape[:2]
    with open(path, "wb") as f:
        f.write(struct.pack("<ii", w, h))
        f.write(np.clip(img, 0, 255).astype(np.uint8).tobytes())


class Canvas:
    """The output as the canvas reads it back: every write stored as the pixel format keeps it."""

    def __init__(self, base, fmt, opacity=100):
        self.px = base.copy()
        self.fmt = fmt
        self.opacity = min(max(opacity, 1), 100)
        self.h, self.w = base.shape[:2]

    def quantise(self, rgba):
        q = np.array(rgba, dtype=np.int64) & 255
        if self.fmt == 23:
            q[..., 0] = q[..., 0] >> 3 << 3
            q[..., 1] = q[..., 1] >> 2 << 2
            q[..., 2] = q[..., 2] >> 3 << 3
            q[..., 3] = 0
        elif self.fmt == 25:
            q[..., :3] = q[..., :3] >> 3 << 3
            q[..., 3] = np.where(q[..., 3] >= 128, 255, 0)
        elif self.fmt == 20:
            q[..., 3] = 0
        return q

    def set(self, ys, xs, rgba):
        """SetPixelRGBA at the pixels (ys, xs) (index arrays or slices)."""
        self.px[ys, xs] = self.quantise(rgba)

    def blend(self, ys, xs, rgb, alpha=255):
        """BlendPixel at the canvas opacity: (1 - o) x old + o x new per channel, in floats."""
        rgb = np.asarray(rgb, dtype=np.int64)
        old = self.px[ys, xs]
        if self.opacity != 100:
            p = F32(self.opacity) / F32(100)
            q = F32(1) - p
            mixed = (q * old[..., :3].astype(F32) + p * np.broadcast_to(rgb, old[..., :3].shape).astype(F32))
            rgb = np.minimum(mixed.astype(np.int64), 255)
        out = np.empty(old.shape, dtype=np.int64)
        out[..., :3] = rgb
        out[..., 3] = alpha
        self.px[ys, xs] = self.quantise(out)

    def write(self, opacity, ys, xs, rgb):
        """The write rule: opacity 100 replaces, any other blends."""
        if opacity == 100:
            rgb = np.asarray(rgb, dtype=np.int64)
            out = np.empty(self.px[ys, xs].shape, dtype=np.int64)
            out[..., :3] = rgb
            out[..., 3] = 255
            self.set(ys, xs, out)
        else:
            self.blend(ys, xs, rgb)


def unpack(colour):
    return np.array([colour & 255, colour >> 8 & 255, colour >> 16 & 255], dtype=np.int64)


def ramp_colour(ramp, t):
    """The ramp's table entry trunc(t x 500 - 1), clamped to 0..499 (t a float)."""
    t = np.asarray(t, dtype=F32)
    i = np.trunc(500.0 * t.astype(np.float64) - 1.0)
    i = np.where(i > 0, np.minimum(i, 499), 0).astype(np.int64)
    c = ramp[i]
    return np.stack([c & 255, c >> 8 & 255, c >> 16 & 255], axis=-1)


def loop_pixels(req):
    """The standard pixel loop's pixels: the working rectangle, columns outer, region test."""
    l, t, r, b = req["rect"]
    mask = req.get("mask")
    for x in range(l, r):
        for y in range(t, b):
            if mask is None or mask[y, x]:
                yield x, y


def region(req, shape):
    mask = req.get("mask")
    return np.ones(shape, dtype=bool) if mask is None else mask.astype(bool)


# ---- Fills and gradients


def solid_fill(req, c, colour, opacity):
    m = region(req, (c.h, c.w))
    ys, xs = np.nonzero(m)
    c.write(opacity, ys, xs, unpack(colour))


def screen_dots(req, c, colour, opacity):
    yy, xx = np.mgrid[0:c.h, 0:c.w]
    m = region(req, (c.h, c.w)) & ((xx + yy) % 2 == 1)
    ys, xs = np.nonzero(m)
    c.write(opacity, ys, xs, unpack(colour))


def random_pixels(req, c, seed, a, b, opacity):
    g = seeded_crt(seed)
    ca, cb = unpack(a)[::-1], unpack(b)[::-1]  # blue, green, red: the drawing order
    lo, hi = np.minimum(ca, cb), np.maximum(ca, cb)
    for x, y in loop_pixels(req):
        v = [int(lo[i]) if lo[i] == hi[i] else int(lo[i]) + g.rand() % int(hi[i] - lo[i]) for i in range(3)]
        c.blend(y, x, [v[2], v[1], v[0]])


def gradient_t(direction, xs, ys, box):
    l, t, r, b = box
    w, h = F32(r - l), F32(b - t)
    d = (b - t) + (r - l) - 2

    def diag(s):
        return (np.asarray(s, dtype=F32) / F32(d)) if d > 0 else np.zeros(np.shape(s), dtype=F32)

    xs, ys = np.asarray(xs), np.asarray(ys)
    return {
        0: lambda: (xs - l).astype(F32) / w,
        1: lambda: (ys - t).astype(F32) / h,
        2: lambda: F32(1) - (xs - l).astype(F32) / w,
        3: lambda: F32(1) - (ys - t).astype(F32) / h,
        4: lambda: diag((ys - t) + (xs - l)),
        5: lambda: diag((r - 1 - xs) + (ys - t)),
        6: lambda: F32(1) - diag((ys - t) + (xs - l)),
        7: lambda: F32(1) - diag((r - 1 - xs) + (ys - t)),
    }[direction]()


def gradient(req, c, seed, direction, opacity, bands):
    if direction < 0 or direction > 7:
        return
    l, t, r, b = req["box"]
    ramp = req["ramp"]
    g = seeded_crt(seed)
    ny, nx = max(b - t, 0), max(r - l, 0)
    yy, xx = np.mgrid[t:t + ny, l:l + nx]
    if bands:
        # One draw per column (0, 2), per row (1, 3) or per pixel, rows outer for 1 and 3..7.
        if direction in (0, 2):
            tv = np.broadcast_to(np.array([g.rand() for _ in range(nx)], dtype=F32) / F32(32767), (ny, nx))
        elif direction in (1, 3):
            tv = np.broadcast_to((np.array([g.rand() for _ in range(ny)], dtype=F32) / F32(32767))[:, None], (ny, nx))
        else:
            tv = (np.array([g.rand() for _ in range(nx * ny)], dtype=F32) / F32(32767)).reshape(ny, nx)
    elif direction in (0, 2):
        tv = np.broadcast_to(gradient_t(direction, xx[0], t, req["box"]), (ny, nx))
    elif direction in (1, 3):
        tv = np.broadcast_to(gradient_t(direction, l, yy[:, 0], req["box"])[:, None], (ny, nx))
    else:
        tv = gradient_t(direction, xx, yy, req["box"])
    colours = ramp_colour(ramp, tv)
    inside = (xx >= 0) & (yy >= 0) & (xx < c.w) & (yy < c.h)
    m = region(req, (c.h, c.w))
    sel = inside.copy()
    sel[inside] = m[yy[inside], xx[inside]]
    c.write(opacity, yy[sel], xx[sel], colours[sel])


def brightness_ramp(req, c, opacity):
    ramp = req["ramp"]
    for x, y in loop_pixels(req):
        s = int(c.px[y, x, :3].sum())
        c.blend(y, x, ramp_colour(ramp, F32(s) * F32(0.0013071896)))


# ---- Bricks, weave, blocks


def bricks(req, c, mode, seed, L, K, M, f, dL, dK, opacity):
    L, K, M = max(L, 1), max(K, 1), max(M, 0)
    brick_img = req["images"]["brick"]
    mortar_img = req["images"]["mortar"]
    ramp = req.get("ramp")
    W, H = c.w, c.h
    g = seeded_crt(seed)

    def fill_table():
        return [ramp_colour(ramp, F32(g.rand()) / F32(32767.0)) for _ in range(max(W, 1))]

    table = fill_table() if mode == 1 else None
    mask = req.get("mask")

    def colour_of(img, x, y):
        return img[y, x, :3] if y < img.shape[0] and x < img.shape[1] else np.zeros(3, dtype=np.int64)

    column, row, brick = L, K, 0
    in_brick, in_course, odd = True, True, False
    for y in range(H):
        for x in range(W):
            if mask is None or mask[y, x]:
                if (not in_brick or not in_course) and M != 0:
                    rgb = colour_of(mortar_img, x, y)
                else:
                    rgb = colour_of(brick_img, x, y)
                    if mode == 1:
                        rgb = np.minimum(rgb + table[brick], 255)
                c.write(opacity, y, x, rgb)
            column -= 1
            if column != 0:
                continue
            if not (x == W - 1 and in_brick):
                in_brick = not in_brick
                if not in_brick and M != 0:
                    column = M
                    continue
            brick += 1
            if brick >= W or x + L >= W:
                brick = 0
            column = L
        row -= 1
        if row == 0:
            if M != 0:
                in_course = not in_course
            if in_course:
                L, K = max(L + dL, 1), max(K + dK, 1)
                if M == 0:
                    odd = not odd
                row = K
                if mode == 1:
                    if y + K >= H:
                        g = seeded_crt(seed)
                    table = fill_table()
            else:
                odd = not odd
                row = M
        brick = 0
        column = max(1, int(L * f * 0.01)) if odd and L > 1 else L


def weave(req, c, a, ag, b, bg, shade_across, across_lift, shade_along, along_lift):
    a, ag, b, bg = max(a, 1), max(ag, 0), max(b, 1), max(bg, 0)
    rows, cols = req["images"]["row"], req["images"]["column"]
    lift_a, lift_f = F32(across_lift) * F32(0.01), F32(along_lift) * F32(0.01)
    px, py = b + bg, a + ag
    ha, hb = F32(a + 2 * ag) / F32(2), F32(b + 2 * bg) / F32(2)

    def tent(v, size):
        half = F32(size) * F32(0.5)
        return F32(v) / half if v <= size // 2 else F32(1) - F32(v - size // 2) / half

    top = True
    for cy in range(c.h // py + 1):
        row_start = top
        for cx in range(c.w // px + 1):
            for i in range(py):
                for j in range(px):
                    if j >= b and i >= a:
                        continue
                    X, Y = cx * px + j, cy * py + i
                    if X >= c.w or Y >= c.h:
                        continue
                    if top:
                        column = j < b
                        if column:
                            along = F32(ag + i) / ha if i <= a // 2 else F32(1) - F32(i - a // 2) / ha
                            across = tent(j, b)
                        else:
                            along, across = F32(j - b) / hb, tent(i, a)
                    else:
                        column = i >= a
                        if column:
                            along, across = F32(i - a) / ha, tent(j, b)
                        else:
                            along = F32(bg + j) / hb if j <= b // 2 else F32(1) - F32(j - b // 2) / hb
                            across = tent(i, a)
                    src = cols if column else rows
                    ch = [int(v) for v in src[Y, X, :3]]
                    if shade_across:
                        k = min(F32(1), F32(across + lift_a))
                        ch = [int(F32(v) * k) for v in ch]
                    if shade_along:
                        k = min(F32(1), F32(along + lift_f))
                        ch = [int(F32(v) * k) for v in ch]
                    c.set(Y, X, [min(max(v, 0), 255) for v in ch] + [255])
            top = not top
        top = not row_start


def bevelled_blocks(req, c, w, h, rings, edge):
    rings = max(rings, 1)
    e = F32(edge) * F32(0.01)
    if w <= 0 or h <= 0:
        return
    for by in range(c.h // h + 1):
        for bx in range(c.w // w + 1):
            left, top, right, bottom = bx * w, by * h, bx * w + w, by * h + h
            for r in range(rings):
                k = min(F32(1), F32(F32(r) / F32(rings) + e))
                outline = [(x, y) for y in range(top, bottom + 1)
                           for x in (range(left, right + 1) if y in (top, bottom)
                                     else ((left, right) if right != left else (left,)))]
                for x, y in outline:
                    if 0 <= x < c.w and 0 <= y < c.h:
                        ch = [min(int(F32(v) * k), 255) for v in c.px[y, x, :3]]
                        c.blend(y, x, ch)
                if w < r or h < r:
                    break
                left, top, right, bottom = left + 1, top + 1, right - 1, bottom - 1
                if right < left or bottom < top:
                    break


# ---- Colour adjustments


def rgb_to_hls(r, g, b):
    mx, mn = max(r, g, b), min(r, g, b)
    L = (mx + mn) * 0.5
    if mx == mn:
        return 0, int(L), 0
    d = mx - mn
    S = 255.0 * d / (mx + mn) if L < 128 else 255.0 * d / (511 - mx - mn)
    if r == mx:
        H = (g - b) / d
    elif g == mx:
        H = (b - r) / d + 2
    else:
        H = (r - g) / d + 4
    H *= 42.5
    if H < 0:
        H += 255
    elif H > 255:
        H -= 255
    return int(H), int(L), int(S)


def hls_to_rgb(h, l, s):
    if s == 0:
        return l, l, l
    m2 = l * (s + 255) / 65025.0 if l < 128 else (l + s - l * s / 255.0) / 255.0
    m1 = 2.0 * l / 255.0 - m2

    def component(t):
        if t > 255:
            t -= 255
        elif t < 0:
            t += 255
        if t < 42.5:
            v = m1 + (m2 - m1) * t / 42.5
        elif t < 127.5:
            v = m2
        elif t < 170:
            v = m1 + (m2 - m1) * (170 - t) / 42.5
        else:
            v = m1
        return int(v * 255)

    return component(h + 85), component(h), component(h - 85)


def gain_byte(k, a):
    """Perlin's gain of the byte a: t = a / 255 (a float factor), e = log(1 - k) / log(0.5)."""
    t = float(F32(a) * F32(0.003921569))
    e = math.log(1 - k) / math.log(0.5) if k < 1 else math.inf
    v = 255 * 0.5 * (2 * t) ** e if t < 0.5 else 255 * (1 - 0.5 * (2 - 2 * t) ** e)
    return int(v)


def adjust(req, c, mode, p0, p1, p2):
    p = [p0, p1, p2]
    keyed = req["format"] in (21, 25)
    for x, y in loop_pixels(req):
        r, g, b, a = (int(v) for v in c.px[y, x])
        ch = [r, g, b]
        if mode == "rgbscale":
            ch = [int(v * (q * 0.01 + 1.0)) for v, q in zip(ch, p)]
        elif mode == "hlsscale":
            hls = rgb_to_hls(*ch)
            v = [min(int(hv * (q * 0.01 + 1.0)), 255) for hv, q in zip(hls, p)]
            ch = list(hls_to_rgb(*v))
        elif mode == "grey":
            ch = [sum(ch) // 3] * 3
        elif mode == "invert":
            ch = [255 - v for v in ch]
        elif mode == "solarize":
            ch = [255 - v if v > q else v for v, q in zip(ch, p)]
        elif mode == "brightness":
            ch = [v + p0 for v in ch]
        elif mode == "gamma":
            out = []
            for v, q in zip(ch, p):
                gm = (q + 100) * 0.005 * 4.8 - 1.4
                if gm <= 0:
                    out.append(0 if v == 0 else 255)
                else:
                    out.append(int(min(max(float(F32(v) * F32(0.003921569)) ** (1.0 / gm) * 255.0, 0.0), 255.0)))
            ch = out
        elif mode == "gain":
            ch = [gain_byte((q + 100) * 0.005, v) for v, q in zip(ch, p)]
        elif mode == "contrast":
            m = p1 * 0.01
            ch = [v - int(v * m) if v < p0 else v + int(v * m) for v in ch]
        elif mode == "invertalpha":
            a = (255 if a == 0 else 0) if keyed else 255 - a
        elif mode == "setalpha":
            a = p0
        c.set(y, x, [min(max(v, 0), 255) for v in ch + [a]])


def main():
    req = {"images": {}}
    with open(sys.argv[1]) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            key = words[0]
            if key == "op":
                req["op"] = words[1]
                req["args"] = [int(v) for v in words[2:]]
            elif key == "format":
                req["format"] = int(words[1])
            elif key == "image":
                req["images"][words[1]] = read_raw(words[2], 4)
            elif key == "mask":
                req["mask"] = read_raw(words[1], 1)
            elif key in ("rect", "box"):
                req[key] = [int(v) for v in words[1:5]]
            elif key == "ramp":
                req["ramp"] = np.array([int(v, 16) for v in words[1:]], dtype=np.int64)
    op, args = req["op"], req["args"]
    opacity = args[-1] if op not in ("weave", "blocks", "adjust") else 100
    c = Canvas(req["images"]["base"], req["format"], opacity)
    if op == "solid":
        solid_fill(req, c, *args)
    elif op == "dots":
        screen_dots(req, c, *args)
    elif op == "randompixels":
        random_pixels(req, c, *args)
    elif op == "gradient":
        gradient(req, c, 0, args[0], args[1], False)
    elif op == "bands":
        gradient(req, c, args[0], args[1], args[2], True)
    elif op == "brightnessramp":
        brightness_ramp(req, c, *args)
    elif op == "bricks":
        bricks(req, c, 0, 0, *args)
    elif op == "bumpbricks":
        bricks(req, c, 1, *args)
    elif op == "weave":
        c.opacity = min(max(args[-1], 1), 100)
        weave(req, c, *args[:-1])
    elif op == "blocks":
        c.opacity = min(max(args[-1], 1), 100)
        bevelled_blocks(req, c, *args[:-1])
    elif op == "adjust":
        adjust(req, c, words_mode(args[0]), *args[1:4])
    write_raw(sys.argv[2], c.px)
    print("ok")


MODES = ["rgbscale", "hlsscale", "grey", "invert", "solarize", "brightness", "gamma", "gain", "contrast",
         "invertalpha", "setalpha"]


def words_mode(i):
    return MODES[i]


if __name__ == "__main__":
    main()
