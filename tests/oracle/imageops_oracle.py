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
warp NAME ARGS... W H OUT
    the source point each pixel of a W x H image samples, from the warps' rules with exact roots:
    OUT holds width, height, then per pixel (rows top to bottom) two little-endian 32-bit ints,
    the rounded source before any wrapping; (-2147483648, 0) marks a pixel outside the turned box.
drops SEED CX CY RADIUS HEIGHT DAMPING PERSTEP TILE COUNT W H
    the water drops' wave field after the drops ("A" lines, one per row); a centre coordinate,
    radius or height of -32001 is drawn at random.
erosion SEED X0 Y0 SCATTER COUNT DEPTH LOOKAHEAD MAXLENGTH HALFWIDTH MAXTOTAL IN
    the carved height field of the image IN (the streams' widths all the half width): "M min
    max", then "H" lines, one per row, as single-precision values.
blocks NAME ARGS... IN OUT
    the image IN after a block operation, from numpy indexing and numpy.roll:
      tiles SEED N RANDOM      rotated tiles (square tiles), turned with exact roots
      strips SEED DIR S D RANDOM
      move AX AY BX BY OX OY R,G,B   the block moved (clipped), its place the background R,G,B,
                                     both rectangles with their right column and bottom row
formula W H U V A SCALE CENTRED SEED NUMBER...
    the values of each preset formula NUMBER (1 .. 34) over the mirrored coordinate grid, in
    numpy closed forms: for each, "V" lines, one per column, in the order the field is filled
    (preset 10 draws its numbers after SEED).
bump MODE AZIMUTH ELEVATION DEPTH IN OUT
    the lit image of mode 0 (IN is the height image, added to black), 1 (IN lit by itself) or 2
    (grey shade), from exact roots.
"""
import math
import struct
import sys

import numpy as np
from noise_oracle import f32, fast_sqrt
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
            elif abs(dy) < h and abs(dx) < w:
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



NONE = -2147483648
RANDOM_MARKER = -32001


def c_div(a, b):
    """Integer division truncating toward zero, as C divides."""
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


def trunc_int(v):
    return np.trunc(v).astype(np.int64)


def round_sample(v):
    """Truncation, raised by one when the fraction exceeds 0.5."""
    i = np.trunc(v)
    return np.where(v - i > 0.5, np.trunc(v + 0.5), i).astype(np.int64)


def round_polar(v):
    """Truncation, raised by one when the fraction is 0.5 or more."""
    t = np.trunc(v)
    return (t + (v - t >= 0.5)).astype(np.int64)


def planar_angle(dx, dy):
    a = np.arctan2(dy, dx)
    return np.where(a < 0, a + 2 * np.pi, a)


def polar_point(x, y, angle32, radius32):
    a, r = angle32.astype(np.float64), radius32.astype(np.float64)
    return round_polar(x + r * np.cos(a)), round_polar(y + r * np.sin(a))


def warp_sources(name, args, w, h):
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    sx, sy = x.astype(np.int64), y.astype(np.int64)
    if name in ("rotate", "wave", "twirl"):
        degrees = float(np.float32(args[0]))
        ang = degrees * 0.017453292522222223 if name == "rotate" else 0.0
        x0, x1, y0, y1 = 0, w, 0, h
        if name != "twirl":
            cc, ss = abs(math.cos(ang)), abs(math.sin(ang))
            nw, nh = int(cc * w + ss * h), int(cc * h + ss * w)
            x0, y0 = c_div(nw - w, -2), c_div(nh - h, -2)
            x1, y1 = x0 + nw, y0 + nh
        if name == "wave":
            wavelength, amplitude, axis = max(int(args[0]), 1), int(args[1]), int(args[2])
            if axis == 0:
                fx, fy = x, y + amplitude * np.sin(x * 6.283185308 / wavelength)
            else:
                fx, fy = x + amplitude * np.sin(y * 6.283185308 / wavelength), y
        else:
            cx, cy = int(args[1]), int(args[2])
            mx, my = (x1 // 2 if cx == RANDOM_MARKER else cx), (y1 // 2 if cy == RANDOM_MARKER else cy)
            dx, dy = x - mx, y - my
            if name == "twirl":
                a = -degrees * 0.017453292522222223 * 0.017453292522222223 * np.sqrt(dx * dx + dy * dy)
            else:
                a = ang
            theta, r = np.arctan2(dy, dx), np.sqrt(dx * dx + dy * dy)
            fx, fy = r * np.cos(theta + a) + mx, r * np.sin(theta + a) + my
        sx, sy = round_sample(fx), round_sample(fy)
        outside = (x < x0) | (x >= x1) | (y < y0) | (y >= y1)
        sx, sy = np.where(outside, NONE, sx), np.where(outside, 0, sy)
    elif name == "pinch":
        cx, cy, q, value = (int(v) for v in args[:4])
        radius = np.float32(max(value, 1)) * np.float32(0.5)
        dx, dy = x - cx, y - cy
        d = np.sqrt(dx * dx + dy * dy).astype(np.float32)
        angle = planar_angle(dx, dy).astype(np.float32)
        px, py = polar_point(x, y, angle, (radius - d) / radius * np.float32(q))
        inside = d < radius
        sx, sy = np.where(inside, px, sx), np.where(inside, py, sy)
    elif name == "lens":
        cx, cy, radius, value = (int(v) for v in args[:4])
        s = 2.0 * radius + value
        e = float(cx) * float(cy)
        u, v = x - cx, y - cy

        def root(t):
            return np.sqrt(np.maximum(t, 0.0))

        z0 = root(e - u * u - v * v)
        zx = root(e - (u + 1) * (u + 1) - v * v)
        zy = root(e - u * u - (v + 1) * (v + 1))
        inside = np.sqrt(u * u + v * v) < radius
        sx = np.where(inside, cx + trunc_int(np.arctan(z0 - zx) * s), sx)
        sy = np.where(inside, cy + trunc_int(np.arctan(z0 - zy) * s), sy)
    elif name == "smudge":
        ax, ay, bx, by, r = (int(v) for v in args[:5])
        gx, gy = bx - ax, by - ay
        g = math.hypot(gx, gy)
        qx, qy = x - ax, y - ay
        if g == 0:
            d = np.hypot(qx, qy)
        else:
            t = (gx * qx + gy * qy) / (g * g)
            d = np.where(t < 0, np.hypot(qx, qy),
                         np.where(t > 1, np.hypot(x - bx, y - by), np.abs(gx * qy - gy * qx) / g))
        d = d.astype(np.float32)
        direction = np.full_like(d, np.float32(planar_angle(np.float64(gx), np.float64(gy))))
        px, py = polar_point(x, y, direction, np.float32(r) - d)
        inside = d < np.float32(r)
        sx, sy = np.where(inside, px, sx), np.where(inside, py, sy)
    else:
        raise SystemExit("unknown warp " + name)
    return sx, sy


def write_sources(path, sx, sy):
    h, w = sx.shape
    with open(path, "wb") as f:
        f.write(struct.pack("<ii", w, h))
        f.write(np.stack([sx, sy], axis=-1).astype("<i4").tobytes())


def bump(mode, azimuth, elevation, depth, img):
    az = float(np.float32(azimuth)) * 0.017453292522222223
    el = (elevation // 3) * 0.017453292522222223
    lx = int(math.cos(el) * math.cos(az) * 255.9)
    ly = int(math.cos(el) * math.sin(az) * 255.9)
    lz = int(math.sin(el) * 255.9)
    hn = 1530 // max(depth, 1)
    grey = img[:, :, :3].sum(axis=2) // 3
    s = [np.roll(grey, (-dy, -dx), axis=(0, 1)) for dy in (-1, 0, 1) for dx in (-1, 0, 1)]
    nx = (s[0] + s[3] + s[6]) - (s[2] + s[5] + s[8])
    ny = (s[6] + s[7] + s[8]) - (s[0] + s[1] + s[2])
    d = lz * hn + ny * ly + nx * lx
    lit = np.where(d < 0, 0, np.trunc(d / np.sqrt(hn * hn + ny * ny + nx * nx)))
    f = np.where((nx == 0) & (ny == 0), lz, lit).astype(np.int64)
    out = np.empty_like(img)
    base = img[:, :, :3] if mode == 1 else np.zeros_like(img[:, :, :3])
    out[:, :, :3] = np.minimum(base + f[:, :, None], 255)
    out[:, :, 3] = 255
    return out


def lround(v):
    """Rounding half away from zero."""
    return int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)


def signed_byte(v):
    v &= 0xFF
    return v - 256 if v > 127 else v


def wrap_point(x, y, w, h, tile):
    """The canvas's bounds test: inside, or wrapped when tiling; None when rejected."""
    if 0 <= x < w and 0 <= y < h:
        return x, y
    if not tile:
        return None
    return x % w, y % h


def water_drops(seed, cx0, cy0, radius, height, damping, per_step, tile, count, w, h):
    g = Lcg(seed)
    damping = f32(damping)
    per_step = max(per_step, 1)
    a = [[0] * w for _ in range(h)]
    b = [[0] * w for _ in range(h)]

    def pick(v, size):
        if v != RANDOM_MARKER:
            return v
        if not tile:
            return g.rand() % (size - 1) if size > 1 else 0
        t = g.rand() * (1.0 / 32767.0)
        return lround(t * (3.0 * size - 1) - size)

    taps = ((-2, 0), (2, 0), (0, -2), (0, 2), (-1, 0), (1, 0), (0, -1), (0, 1), (-1, -1), (1, -1), (-1, 1), (1, 1))
    for j in range(count):
        cx = pick(cx0, w)
        cy = pick(cy0, h)
        r = 1 + g.rand() % 99 if radius == RANDOM_MARKER else radius
        ht = -127 + g.rand() % 254 if height == RANDOM_MARKER else height
        for y in range(cy - r, cy + r):
            for x in range(cx - r, cx + r):
                d2 = (x - cx) ** 2 + (y - cy) ** 2
                p = wrap_point(x, y, w, h, tile)
                if d2 >= r * r or p is None:
                    continue
                root = fast_sqrt(f32(float(d2))) if d2 > 0 else 0.0
                v = f32(r - root) / r * ht
                a[p[1]][p[0]] = min(max(int(v), -127), 127)
        if j % per_step != 0:
            continue
        for x in range(w):
            for y in range(h):
                total = 0
                for dx, dy in taps:
                    p = wrap_point(x + dx, y + dy, w, h, tile)
                    total += a[y][x] if p is None else a[p[1]][p[0]]
                v = f32(f32(f32(float(total)) * f32(0.16666667)) - f32(float(b[y][x])))
                b[y][x] = signed_byte(int(f32(v - f32(v * damping))))
        a, b = b, a
    for row in a:
        print("A " + " ".join(str(v) for v in row))


def planar_angle_of(dx, dy):
    """The angle of the direction (dx, dy) in 0 .. 2 pi, the axes exact."""
    if dy == 0:
        return math.pi if dx < 0 else 0.0
    if dx == 0:
        return 3 * math.pi / 2 if dy < 0 else math.pi / 2
    a = math.atan2(dy, dx)
    return a + 2 * math.pi if a < 0 else a


def erosion(seed, x0, y0, scatter, count, depth, look_ahead, max_length, half_width, max_total, img):
    g = Lcg(seed)
    h, w = img.shape[:2]
    height = [[f32(float(sum(int(c) for c in img[y, x, :3]))) for x in range(w)] for y in range(h)]
    values = [v for row in height for v in row]
    lo, hi = min(values), max(values)
    total = [[0.0] * w for _ in range(h)]
    half_width = max(half_width, 1)
    max_total = f32(float(max_total))
    if x0 == RANDOM_MARKER:
        x0 = g.rand() % (w - 1) if w > 1 else 0
    if y0 == RANDOM_MARKER:
        y0 = g.rand() % (h - 1) if h > 1 else 0
    neighbours = ((-1, -1), (0, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (0, 1), (1, 1))

    def inside(x, y):
        return 0 <= x < w and 0 <= y < h

    def unit():
        return f32(f32(float(g.rand())) * f32(3.0518509e-05))

    def polar(x, y, angle, radius):
        t = lambda v: int(math.trunc(v)) + (1 if v - math.trunc(v) >= 0.5 else 0)
        return t(x + radius * math.cos(angle)), t(y + radius * math.sin(angle))

    for _ in range(count):
        sx, sy = x0, y0
        if scatter != 0:
            rho = f32(unit() * f32(float(scatter))) if scatter > 0 else 0.0
            angle = f32(unit() * f32(6.2831855))
            sx, sy = polar(x0, y0, angle, rho)
        mark = [[0] * w for _ in range(h)]
        stream = []
        x, y = sx, sy
        while inside(x, y):
            if max_length != 0 and len(stream) >= max_length:
                break
            stream.append((x, y))
            best, lowest = None, 0.0
            for i, (dx, dy) in enumerate(neighbours):
                nx, ny = x + dx, y + dy
                if not inside(nx, ny) or mark[ny][nx]:
                    continue
                qx, qy = nx, ny
                if look_ahead > 0:
                    qx, qy = polar(nx, ny, f32(planar_angle_of(dx, dy)), float(look_ahead))
                if not inside(qx, qy):
                    continue
                if best is None or height[qy][qx] < lowest:
                    best, lowest = i, height[qy][qx]
            if best is None:
                break
            x, y = x + neighbours[best][0], y + neighbours[best][1]
            mark[y][x] = 1
        for r in range(half_width):
            f = f32(1.0 - f32(f32(float(r)) / f32(float(half_width))))
            for dy in range(-r, r + 1):
                for dx in range(-r, r + 1):
                    if abs(dy) != r and abs(dx) != r:
                        continue
                    if dx * dx + dy * dy > half_width * half_width:
                        continue
                    for px, py in stream:
                        qx, qy = px + dx, py + dy
                        if not inside(qx, qy) or mark[qy][qx] == 2:
                            continue
                        a = f32(f * f32(float(depth)))
                        if f32(a + total[qy][qx]) > max_total:
                            a = f32(max_total - total[qy][qx])
                            if not a > 0.0:
                                continue
                        height[qy][qx] = f32(height[qy][qx] - a)
                        mark[qy][qx] = 2
                        total[qy][qx] = f32(total[qy][qx] + a)
                        lo, hi = min(lo, height[qy][qx]), max(hi, height[qy][qx])
    print("M %.9g %.9g" % (lo, hi))
    for row in height:
        print("H " + " ".join("%.9g" % v for v in row))


def draw_turned(out, img, left, top, tw, th, t):
    """A square tile (tw = th) turned by t quarter turns about (left + tw / 2, top + th / 2): the
    box holds u = tw + 1 pixels a side, each sampled at its turned offset (exact root) and
    rounded; samples and places off the image are skipped."""
    h, w = img.shape[:2]
    size = tw + 1
    a = 6.2831855 - float(np.float32([0.0, 1.5707964, 3.1415927, 4.712389][t]))
    ox, oy = np.meshgrid(np.arange(size) - size // 2, np.arange(size) - size // 2)
    theta, r = np.arctan2(oy, ox), np.sqrt(ox * ox + oy * oy)
    sx = left + round_sample(r * np.cos(theta + a) + size // 2)
    sy = top + round_sample(r * np.sin(theta + a) + size // 2)
    dx, dy = left + tw // 2 + ox, top + th // 2 + oy
    ok = (sx >= 0) & (sx < w) & (sy >= 0) & (sy < h) & (dx >= 0) & (dx < w) & (dy >= 0) & (dy < h)
    out[dy[ok], dx[ok], :3] = img[sy[ok], sx[ok], :3]


def blocks(name, args, img):
    h, w = img.shape[:2]
    out = img.copy()
    out[:, :, 3] = 255
    if name == "tiles":
        # Each tile's rectangle, one pixel wider and taller (the rotated copy's inclusive box),
        # turned by t quarter turns about the tile's centre, the tiles drawn row by row.
        g, n, random = Lcg(int(args[0])), max(int(args[1]), 1), args[2] == "1"
        tw, th = w // n, h // n
        t = u = 0
        for j in range(n):
            for c in range(n):
                draw_turned(out, img, c * tw, j * th, tw, th, t)
                t = g.rand() % 3 if random else (t + 1) % 4
            u = (u + 1) % 4
            t = g.rand() % 3 if random else u
    elif name == "strips":
        g, direction, size, step, random = Lcg(int(args[0])), int(args[1]), max(int(args[2]), 1), int(args[3]), args[4] == "1"
        length = h if direction == 0 else w
        count = (w if direction == 0 else h) // size + 1 if direction in (0, 1) else 0
        shift = 0
        for k in range(count):
            shift += g.rand() % length if random else step
            if direction == 0:
                out[:, k * size:(k + 1) * size, :3] = np.roll(img[:, k * size:(k + 1) * size, :3], shift, axis=0)
            else:
                out[k * size:(k + 1) * size, :, :3] = np.roll(img[k * size:(k + 1) * size, :, :3], shift, axis=1)
    elif name == "move":
        ax, ay, bx, by, ox, oy = (int(v) for v in args[:6])
        background = [int(v) for v in args[6].split(",")]
        left, top, right, bottom = min(ax, bx), min(ay, by), max(ax, bx), max(ay, by)
        # The canvas fills its rectangle with the right column and bottom row included.
        out[max(top, 0):max(bottom + 1, 0), max(left, 0):max(right + 1, 0), :3] = background
        # The blit copies its rectangles with the right column and bottom row included too.
        for y in range(max(top, 0), min(bottom + 1, h)):
            for x in range(max(left, 0), min(right + 1, w)):
                if 0 <= x + ox < w and 0 <= y + oy < h:
                    out[y + oy, x + ox, :3] = img[y, x, :3]
    else:
        raise SystemExit("unknown block operation " + name)
    return out


def triangle_counter(start, top, count):
    """0, 1, .., top, top - 1, .., 0, 1, .. from start: the value of each of count steps."""
    values, value, step = [], start, 1
    for _ in range(count):
        values.append(value)
        if (step > 0 and value >= top) or (step < 0 and value <= 0):
            step = -step
        value += step
    return values


def formula(number, w, h, u, v, a, scale, centred, seed):
    u, v = max(u, 1), max(v, 1)
    tw, th = w // v, h // u
    s = np.float32(scale) * np.float32(0.001)
    k = np.array(triangle_counter(tw // 2 if centred else 0, tw, w), dtype=np.float32)
    n = np.array(triangle_counter(th // 2 if centred else 0, th, h), dtype=np.float32)
    # Column-major like the field: rows of this array are image columns.
    x = (k * s)[:, None].astype(np.float64) * np.ones((1, h))
    y = (n * s)[None, :].astype(np.float64) * np.ones((w, 1))
    pi = 3.141592654
    with np.errstate(invalid="ignore", divide="ignore"):
        forms = {
            1: lambda: np.sin(x * y),
            2: lambda: np.cos(x * y),
            3: lambda: np.sin(x + y) * np.cos(x + y),
            4: lambda: x * y,
            5: lambda: x + y,
            6: lambda: x - y,
            7: lambda: np.abs(x * y + x + y),
            8: lambda: (x + y) * (x - y),
            9: lambda: (x - y) ** 2 + (x + y) ** 2,
            11: lambda: x ** 2 + y ** 2,
            12: lambda: x + np.sin(2 * pi * y),
            13: lambda: y + np.sin(2 * pi * x),
            14: lambda: x + y + np.cos(2 * pi * x) / 20 + np.sin(2 * pi * y) / 20,
            15: lambda: x * x - y * x + np.abs(y * (x + y)),
            16: lambda: x * y - (y + x) * (x - y),
            17: lambda: (y + x / (np.abs(y) + 1)) / (np.abs(x) + 1),
            18: lambda: x ** 2 + np.abs(2 * x * y) + y ** 2,
            19: lambda: np.abs(x * y) + x * y,
            20: lambda: np.hypot(x, y),
            21: lambda: a + np.abs(y) * np.abs(x) * np.abs(y),
            22: lambda: np.cos(2 * x * pi) * np.sin(2 * (x + y) * pi),
            23: lambda: np.cos(x + y) * np.sin(x - y),
            24: lambda: np.sin(x * y) + np.sin(pi * (x + y)),
            25: lambda: x * x - np.abs(y + x) + y * y + np.abs(x - y),
            26: lambda: np.sqrt(x - y) * np.sqrt(x + y),
            27: lambda: 1 / (0.2 + np.abs(x)) * (1 / (0.2 + np.abs(y))),
            29: lambda: np.cos(2 * x * pi) * np.sin(2 * y * pi),
            30: lambda: (np.sin(pi * y) + np.cos(pi * x * 2)) / 5,
            31: lambda: np.sin(np.sin(pi * x * pi * y)),
            34: lambda: np.cos(x) * np.sin(y),
        }
        if number == 10:
            # One draw seeds the formula's noise generator; then one draw per pixel.
            g = Lcg(seed)
            g.rand()
            values = np.array([[g.rand() for _ in range(h)] for _ in range(w)], dtype=np.float64)
        else:
            values = forms[number]()
    for column in values.astype(np.float32):
        print("V " + " ".join("%.9g" % t for t in column))


def main():
    if sys.argv[1] == "cells":
        cells(*[int(v) for v in sys.argv[2:9]])
    elif sys.argv[1] == "fire":
        fire(*[int(v) for v in sys.argv[2:7]])
    elif sys.argv[1] == "filter":
        name, args, src, dst = sys.argv[2], sys.argv[3:-2], sys.argv[-2], sys.argv[-1]
        write_image(dst, filter_image(name, args, read_image(src)))
        print("ok")
    elif sys.argv[1] == "warp":
        name, args = sys.argv[2], sys.argv[3:-3]
        w, h = int(sys.argv[-3]), int(sys.argv[-2])
        write_sources(sys.argv[-1], *warp_sources(name, args, w, h))
        print("ok")
    elif sys.argv[1] == "drops":
        v = sys.argv[2:]
        water_drops(int(v[0]), int(v[1]), int(v[2]), int(v[3]), int(v[4]), float(v[5]), *[int(t) for t in v[6:11]])
    elif sys.argv[1] == "erosion":
        erosion(*[int(t) for t in sys.argv[2:12]], read_image(sys.argv[12]))
    elif sys.argv[1] == "blocks":
        name, args, src, dst = sys.argv[2], sys.argv[3:-2], sys.argv[-2], sys.argv[-1]
        write_image(dst, blocks(name, args, read_image(src)))
        print("ok")
    elif sys.argv[1] == "formula":
        v = sys.argv[2:]
        for number in v[8:]:
            formula(int(number), int(v[0]), int(v[1]), int(v[2]), int(v[3]), float(v[4]), int(v[5]), v[6] == "1", int(v[7]))
    elif sys.argv[1] == "bump":
        mode, azimuth, elevation, depth = int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
        write_image(sys.argv[7], bump(mode, azimuth, elevation, depth, read_image(sys.argv[6])))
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
