#!/usr/bin/python3
"""Independent transcription of the noise generator's algorithms, for checking the C++ CNoise.

Written from the algorithm descriptions alone, with the standard library only. It keeps its own
copy of the process-wide tables and of the C runtime generator, so a command file replays the
same sequence of generators the C++ test made and gets the same values.

  noise_oracle.py COMMANDS
      one command a line, answers one line per sample on standard output:
        gen SEED BASIS MODE LACUNARITY H OCTAVES OFFSET GAIN CRTSEED
            a new generator with those settings; the C runtime generator is then seeded with
            CRTSEED (the cosine noise draws from it without reseeding)
        sample DIM X Y Z        noise of dimension DIM (1, 2 or 3) by the fractal mode
        power X Y Z SCALE EXPONENT OCTAVES
        reset_image             forgets the process-wide noise image
        perm                    prints the 256 entries of the Perlin permutation
  noise_oracle.py selftest
"""

import math
import struct
import sys

PI = math.pi


def f32(x):
    """x rounded to single precision."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def from_bits(u):
    return struct.unpack("<f", struct.pack("<I", u & 0xFFFFFFFF))[0]


class Crt:
    """The C runtime generator: state * 214013 + 2531011, result bits 16..30."""

    def __init__(self):
        self.state = 1

    def srand(self, seed):
        self.state = seed & 0xFFFFFFFF

    def rand(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF


CRT = Crt()


def U():
    return f32(CRT.rand() / 32767.0)


def R():
    return f32(1.0 - 2.0 * CRT.rand() / 32767.0)


def fast_sqrt(x):
    """The table-driven square root: exponent halved, mantissa from the root of the table value."""
    X = bits(x)
    index = (X >> 8) & 0xFFFF
    exponent = ((((X + 0xC0800000) & 0xFFFFFFFF) >> 1) + 0x3F800000) & 0x7F800000
    low = (index & 0x7FFF) << 8
    base = (0x40000000 | low) if index < 0x8000 else (0x3F800000 | low)
    mantissa = bits(f32(math.sqrt(from_bits(base)))) & 0x7FFFFF
    return from_bits(exponent | mantissa)


def spline(t, values):
    """Uniform Catmull-Rom through values[1]..values[-2]; t and the values as single floats."""
    n = len(values)
    if n < 4:
        return 0.0
    t = min(max(f32(t), 0.0), 1.0)
    s = n - 3
    i = min(int(t * s), s - 1)
    f = t * s - i
    q0, q1, q2, q3 = (f32(v) for v in values[i:i + 4])
    return (q1 + f * (q2 - q0) / 2 + f * f * (q0 - 2.5 * q1 + 2 * q2 - 0.5 * q3)
            + f * f * f * (-0.5 * q0 + 1.5 * q1 - 1.5 * q2 + 0.5 * q3))


T = [225, 155, 210, 108, 175, 199, 221, 144, 203, 116, 70, 213, 69, 158, 33, 252, 5, 82, 173, 133,
     222, 139, 174, 27, 9, 71, 90, 246, 75, 130, 91, 191, 169, 138, 2, 151, 194, 235, 81, 7, 25,
     113, 228, 159, 205, 253, 134, 142, 248, 65, 224, 217, 22, 121, 229, 63, 89, 103, 96, 104, 156,
     17, 201, 129, 36, 8, 165, 110, 237, 117, 231, 56, 132, 211, 152, 20, 181, 111, 239, 218, 170,
     163, 51, 172, 157, 47, 80, 212, 176, 250, 87, 49, 99, 242, 136, 189, 162, 115, 44, 43, 124, 94,
     150, 16, 141, 247, 32, 10, 198, 223, 255, 72, 53, 131, 84, 57, 220, 197, 58, 50, 208, 11, 241,
     28, 3, 192, 62, 202, 18, 215, 153, 24, 76, 41, 15, 179, 39, 46, 55, 6, 128, 167, 23, 188, 106,
     34, 187, 140, 164, 73, 112, 182, 244, 195, 227, 13, 35, 77, 196, 185, 26, 200, 226, 119, 31,
     123, 168, 125, 249, 68, 183, 230, 177, 135, 160, 180, 12, 1, 243, 148, 102, 166, 38, 238, 251,
     37, 240, 126, 64, 74, 161, 40, 184, 149, 171, 178, 101, 66, 29, 59, 146, 61, 254, 107, 42, 86,
     154, 4, 236, 232, 120, 21, 233, 209, 45, 98, 193, 114, 78, 19, 206, 14, 118, 127, 48, 79, 147,
     85, 30, 207, 219, 54, 88, 234, 190, 122, 95, 67, 143, 109, 137, 214, 145, 93, 92, 100, 245, 0,
     216, 186, 60, 83, 105, 97, 204, 52]
assert sorted(T) == list(range(256))


def TT(k):
    return T[k % 256]  # Python's % is the non-negative residue


def I(ix, iy, iz):
    return TT(ix + TT(iy + TT(iz)))


def s_curve(r):
    return r * r * (3.0 - 2.0 * r)


def lerp(t, a, b):
    return a + t * (b - a)


def clamp01(v):
    return min(max(v, 0.0), 1.0)


def kernel_value(i):
    r = 0.0 if i == 0 else fast_sqrt(f32(i / 100.0))
    if r < 1.0:
        k = (2 + r * r * (3 * r - 5)) / 2
    else:
        k = (4 + r * (-8 + r * (5 - r))) / 2
    return f32(k)


KERNEL = [kernel_value(i) for i in range(401)]


def kernel(d):
    if d >= 4:
        return 0.0
    return KERNEL[int(math.floor(100 * d + 0.5))]


class Shared:
    """The tables shared by every generator of the process."""

    def __init__(self):
        self.P = self.G1 = self.G2 = self.G3 = None
        self.lattice = None
        self.image = None


SHARED = Shared()


class Noise:
    def __init__(self, seed, basis):
        self.seed = seed
        self.basis = basis
        self.mode = 2
        self.error = 0
        self.perlin = self.lattice = self.offsets = self.cosine = False
        self.value = self.gradient = self.signed = self.impulse = False
        self.lac = self.H = self.n = self.o = self.g = 0.0
        self.wl = self.wh = 0.0
        self.w = [0.0] * 129
        self.power = None

    # ---- tables
    def init_perlin(self):
        CRT.srand(self.seed)
        P = list(range(256))
        G1, G2, G3 = [], [], []

        def rnd():
            return f32((CRT.rand() % 512 - 256) / 256.0)

        def normalise(v):
            length_sq = sum(c * c for c in v)
            if length_sq == 0:
                return v
            length = fast_sqrt(f32(length_sq))
            return [f32(c / length) for c in v]

        for i in range(256):
            G1.append(rnd())
            G2.append(normalise([rnd(), rnd()]))
            G3.append(normalise([rnd(), rnd(), rnd()]))
        for i in range(255, 0, -1):
            j = CRT.rand() % 256
            P[i], P[j] = P[j], P[i]
        for tab in (P, G1, G2, G3):
            tab.extend(tab[:258])
        SHARED.P, SHARED.G1, SHARED.G2, SHARED.G3 = P, G1, G2, G3
        self.perlin = True

    def init_value(self):
        CRT.srand(self.seed)
        self.V = [U() for _ in range(256)]
        self.value = True

    def init_gradient(self):
        CRT.srand(self.seed)
        self.G = []
        for _ in range(256):
            zc = U()
            angle = 2 * PI * U()
            r_sq = f32(1 - zc * zc)
            r = fast_sqrt(r_sq) if r_sq > 0 else 0.0
            self.G.append((f32(r * math.cos(angle)), f32(r * math.sin(angle)), zc))
        self.gradient = True

    def init_signed(self):
        CRT.srand(self.seed)
        self.S = [R() for _ in range(256)]
        self.signed = True

    def init_impulse(self):
        CRT.srand(self.seed)
        self.imp = []
        for _ in range(256):
            x = U()
            y = U()
            z = U()
            self.imp.append((x, y, z, R()))
        self.impulse = True

    def init_lattice(self):
        CRT.srand(self.seed)
        SHARED.lattice = [U() for _ in range(64 * 64 * 64)]  # z fastest
        self.lattice = True

    def init_image(self):
        if SHARED.image is not None:
            return

        def m(k):
            return (k if k <= 128 else 256 - k) / 4.0

        SHARED.image = [[f32(self.perlin2(m(r), m(c))) for c in range(256)] for r in range(256)]

    def init_offsets(self):
        CRT.srand(self.seed)
        self.off = [CRT.rand(), CRT.rand(), CRT.rand()]
        self.offsets = True

    def init_cosine(self):
        self.C = [f32(30 * math.cos(0.024543671875 * i)) for i in range(256)]
        self.m = [CRT.rand() % 8 for _ in range(4)]
        self.cosine = True

    def weights(self):
        if self.lac != self.wl or self.H != self.wh:
            f = 1.0
            for i in range(129):
                self.w[i] = f32(f ** (-self.H))
                f *= self.lac
            self.wl, self.wh = self.lac, self.H

    def W(self, i):
        return self.w[min(max(int(i), 0), 128)]

    # ---- Perlin
    @staticmethod
    def setup(c):
        t = 0.3 * c + 4096
        ti = math.trunc(t)
        b0 = ti % 256
        r0 = t - ti
        return b0, (b0 + 1) % 256, r0, r0 - 1

    def perlin1(self, x):
        if not self.perlin:
            self.init_perlin()
        P, G1 = SHARED.P, SHARED.G1
        bx0, bx1, rx0, rx1 = self.setup(x)
        return 0.73 * lerp(s_curve(rx0), rx0 * G1[P[bx0]], rx1 * G1[P[bx1]]) + 0.5

    def perlin2(self, x, y):
        if not self.perlin:
            self.init_perlin()
        P, G2 = SHARED.P, SHARED.G2
        bx0, bx1, rx0, rx1 = self.setup(x)
        by0, by1, ry0, ry1 = self.setup(y)
        i, j = P[bx0], P[bx1]
        b00, b10, b01, b11 = P[i + by0], P[j + by0], P[i + by1], P[j + by1]
        sx, sy = s_curve(rx0), s_curve(ry0)

        def d(g, a, b):
            return a * g[0] + b * g[1]

        a = lerp(sx, d(G2[b00], rx0, ry0), d(G2[b10], rx1, ry0))
        b = lerp(sx, d(G2[b01], rx0, ry1), d(G2[b11], rx1, ry1))
        return 0.73 * lerp(sy, a, b) + 0.5

    def perlin3(self, x, y, z):
        if not self.perlin:
            self.init_perlin()
        P, G3 = SHARED.P, SHARED.G3
        bx0, bx1, rx0, rx1 = self.setup(x)
        by0, by1, ry0, ry1 = self.setup(y)
        bz0, bz1, rz0, rz1 = self.setup(z)
        i, j = P[bx0], P[bx1]
        b00, b10, b01, b11 = P[i + by0], P[j + by0], P[i + by1], P[j + by1]
        sx, sy, sz = s_curve(rx0), s_curve(ry0), s_curve(rz0)

        def d(g, a, b, c):
            return a * g[0] + b * g[1] + c * g[2]

        def c_z(bz, rz):
            a = lerp(sx, d(G3[b00 + bz], rx0, ry0, rz), d(G3[b10 + bz], rx1, ry0, rz))
            b = lerp(sx, d(G3[b01 + bz], rx0, ry1, rz), d(G3[b11 + bz], rx1, ry1, rz))
            return lerp(sy, a, b)

        return 0.73 * lerp(sz, c_z(bz0, rz0), c_z(bz1, rz1)) + 0.5

    # ---- the other bases
    def value_noise(self, x, y, z):
        if not self.value:
            self.init_value()
        x, y, z = x / 2, y / 2, z / 2
        ix, iy, iz = math.floor(x), math.floor(y), math.floor(z)
        fx, fy, fz = x - ix, y - iy, z - iz
        planes = []
        for dz in range(-1, 3):
            rows = []
            for dy in range(-1, 3):
                vals = [self.V[I(ix + dx, iy + dy, iz + dz)] for dx in range(-1, 3)]
                rows.append(f32(spline(fx, vals)))
            planes.append(f32(spline(fy, rows)))
        return clamp01(spline(fz, planes))

    def gradient_noise(self, x, y, z):
        if not self.gradient:
            self.init_gradient()
        x, y, z = 0.3 * x, 0.3 * y, 0.3 * z
        ix, iy, iz = math.floor(x), math.floor(y), math.floor(z)
        fx, fy, fz = x - ix, y - iy, z - iz

        def corner(a, b, c):
            g = self.G[I(ix + a, iy + b, iz + c)]
            return g[0] * (fx - a) + g[1] * (fy - b) + g[2] * (fz - c)

        sx, sy, sz = s_curve(fx), s_curve(fy), s_curve(fz)
        v = lerp(sz,
                 lerp(sy, lerp(sx, corner(0, 0, 0), corner(1, 0, 0)), lerp(sx, corner(0, 1, 0), corner(1, 1, 0))),
                 lerp(sy, lerp(sx, corner(0, 0, 1), corner(1, 0, 1)), lerp(sx, corner(0, 1, 1), corner(1, 1, 1))))
        return clamp01(v + 0.5)

    def value_convolution(self, x, y, z):
        if not self.signed:
            self.init_signed()
        x, y, z = x / 2, y / 2, z / 2
        ix, iy, iz = math.floor(x), math.floor(y), math.floor(z)
        fx, fy, fz = x - ix, y - iy, z - iz
        total = 0.0
        for dz in range(-1, 3):
            for dy in range(-1, 3):
                for dx in range(-1, 3):
                    total += self.S[I(ix + dx, iy + dy, iz + dz)] * kernel(
                        (dx - fx) ** 2 + (dy - fy) ** 2 + (dz - fz) ** 2)
        return clamp01(0.39215687 * total + 0.5)

    def sparse_convolution(self, x, y, z):
        if not self.impulse:
            self.init_impulse()
        x, y, z = x / 2, y / 2, z / 2
        ix, iy, iz = math.floor(x), math.floor(y), math.floor(z)
        fx, fy, fz = x - ix, y - iy, z - iz
        total = 0.0
        for i in range(-2, 3):
            for j in range(-2, 3):
                for k in range(-2, 3):
                    h = I(ix + i, iy + j, iz + k)
                    for n in range(3):
                        px, py, pz, value = self.imp[(h + n) % 256]
                        total += kernel((fx - (i + px)) ** 2 + (fy - (j + py)) ** 2 + (fz - (k + pz)) ** 2) * value
        return clamp01((total / 3) * 0.5 + 0.5)

    def lattice_noise(self, x, y, z):
        if not self.lattice:
            self.init_lattice()
        L = SHARED.lattice

        def entry(a, b, c):
            return L[((a % 64) * 64 + (b % 64)) * 64 + (c % 64)]

        X, Y, Z = x / 2, y / 2, z / 2
        tx, ty, tz = math.trunc(X), math.trunc(Y), math.trunc(Z)
        fx, fy, fz = X - tx, Y - ty, Z - tz
        ix, iy, iz = tx % 64, ty % 64, tz % 64

        def along_y(a, c):
            return lerp(fy, entry(ix + a, iy, iz + c), entry(ix + a, iy + 1, iz + c))

        return lerp(fz, lerp(fx, along_y(0, 0), along_y(1, 0)), lerp(fx, along_y(0, 1), along_y(1, 1)))

    def prepare_image(self):
        self.init_image()
        if not self.offsets:
            self.init_offsets()

    @staticmethod
    def A(v):
        return math.trunc(v) % 256

    def image1(self, x):
        self.prepare_image()
        return SHARED.image[self.A(self.off[0] + 4 * x)][0]

    def image2(self, x, y):
        self.prepare_image()
        return SHARED.image[self.A(4 * x + self.off[0])][self.A(self.off[1] + 4 * y)]

    def image3(self, x, y, z):
        self.prepare_image()
        img = SHARED.image
        return (img[self.A(self.off[0] + 4 * x)][self.A(4 * y + self.off[1])] + img[self.A(self.off[0] + 4 * z)][0]) / 2

    def cosine_noise(self, x, y, z):
        if not self.cosine:
            self.init_cosine()
        C, m, A = self.C, self.m, self.A
        return (C[A(m[0] * 8 * y)] + C[A(m[1] * 8 * z)] + C[A(8 * x * m[3])] + C[A(8 * x * m[2])]) / 256 + 0.5

    # ---- dispatch
    def basis3(self, x, y, z):
        b = self.basis
        if b == 0:
            return self.perlin3(x, y, z)
        if b == 1:
            return self.value_noise(x, y, z)
        if b == 2:
            return self.gradient_noise(x, y, z)
        if b == 3:
            return 0.7 * self.gradient_noise(x, y, z) + 0.3 * self.value_noise(x, y, z)
        if b == 4:
            return self.value_convolution(x, y, z)
        if b == 5:
            return self.sparse_convolution(x, y, z)
        if b == 6:
            return self.lattice_noise(x, y, z)
        if b == 7:
            return self.image3(x, y, z)
        if b == 8:
            return self.cosine_noise(x, y, z)
        self.error = 1
        return 0.0

    def basis2(self, x, y):
        if self.basis == 0:
            return self.perlin2(x, y)
        if self.basis == 7:
            return self.image2(x, y)
        return self.basis3(x, y, 1.0)

    def basis1(self, x):
        if self.basis == 0:
            return self.perlin1(x)
        if self.basis == 7:
            return self.image1(x)
        return self.basis3(x, 1.0, 1.0)

    def sample(self, dim, x, y, z):
        mode = self.mode
        if dim == 1:
            basis = lambda p: self.basis1(p[0])  # noqa: E731
        elif dim == 2:
            basis = lambda p: self.basis2(p[0], p[1])  # noqa: E731
        else:
            basis = lambda p: self.basis3(p[0], p[1], p[2])  # noqa: E731
        p = [f32(x), f32(1.0 if dim < 2 else y), f32(1.0 if dim < 3 else z)]
        if mode == 0:
            return basis(p)
        if mode == 1:
            return self.fbm(basis, p)
        if mode == 2:
            return self.damped(basis, p)
        b3 = lambda q: self.basis3(q[0], q[1], q[2])  # noqa: E731
        if mode == 3:
            return self.multifractal(b3, p)
        if mode == 4:
            return self.hetero(b3, p)
        if mode == 5:
            return self.hybrid(b3, p)
        if mode == 6:
            return self.ridged(b3, p)
        self.error = 1
        return 0.0

    # ---- fractal modes
    def scaled(self, p):
        return [f32(c * self.lac) for c in p]

    def fbm(self, B, p):
        self.weights()
        s, i = 0.0, 0
        while i < self.n:
            s += B(p) * self.w[i]
            p = self.scaled(p)
            i += 1
        r = self.n - math.trunc(self.n)
        if r != 0:
            s += r * B(p) * self.W(i)
        return s

    def damped(self, B, p):
        k = math.trunc(self.n)
        if k <= 1:
            return B(p)
        q = 0.01 * k + 0.83
        a, total = 1.0, 0.0
        for _ in range(k):
            p = [f32(c / a) for c in p]
            total = (total + B(p) * a) * q
            a /= 2
        return clamp01(total)

    def multifractal(self, B, p):
        self.weights()
        v, i = 1.0, 0
        while i < self.n:
            v *= B(p) * self.w[i] + self.o
            p = self.scaled(p)
            i += 1
        r = self.n - math.trunc(self.n)
        if r != 0:
            v = v + self.o + r * self.W(math.trunc(self.n)) * B(p)
        return v / 4 - 1

    def hetero(self, B, p):
        self.weights()
        v = B(p) + self.o
        i = 1
        while i < self.n:
            p = self.scaled(p)
            v = v + v * (self.o + B(p)) * self.w[i]
            i += 1
        r = self.n - math.trunc(self.n)
        if r != 0:
            v *= 1 + r * self.W(math.trunc(self.n)) * (self.o + B(self.scaled(p)))
        return v / 3

    def hybrid(self, B, p):
        self.weights()
        v = (B(p) + self.o) * self.w[0]
        weight = v
        i = 1
        while weight > 0.001 and i < self.n:
            p = self.scaled(p)
            signal = min(weight, 1.0) * (self.o + B(p)) * self.w[i]
            v += signal
            weight = signal
            i += 1
        r = self.n - math.trunc(self.n)
        if r != 0:
            v += r * self.W(math.trunc(self.n)) * B(self.scaled(p))
        return v / 3

    def ridged(self, B, p):
        self.weights()
        signal = (self.o - abs(B(p))) ** 2
        v = signal
        i = 1
        while i < self.n:
            weight = min(max(signal * self.g, 0.0), 1.0)
            p = self.scaled(p)
            signal = (self.o - abs(B(p))) ** 2 * weight
            v += signal * self.w[i]
            i += 1
            if weight <= 0.001:
                break
        return v / 4

    def power_noise(self, x, y, z, scale, exponent, octaves):
        if self.power is None or self.power[0] != (scale, exponent):
            table = [f32((scale * k * 2 / 9999) ** exponent) for k in range(10000)]
            self.power = ((scale, exponent), table)
        self.n = octaves
        v = self.damped(lambda q: self.basis3(q[0], q[1], q[2]), [f32(x), f32(y), f32(z)])
        return self.power[1][math.trunc(4999.5 * v)]


def run(path):
    gen = None
    out = []
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "gen":
                gen = Noise(int(w[1]), int(w[2]))
                gen.mode = int(w[3])
                gen.lac, gen.H, gen.n, gen.o, gen.g = (f32(float(v)) for v in w[4:9])
                CRT.srand(int(w[9]))
            elif w[0] == "sample":
                out.append(repr(gen.sample(int(w[1]), float(w[2]), float(w[3]), float(w[4]))))
            elif w[0] == "power":
                v = [f32(float(t)) for t in w[1:7]]
                out.append(repr(gen.power_noise(*v)))
            elif w[0] == "reset_image":
                SHARED.image = None
            elif w[0] == "perm":
                if not gen.perlin:
                    gen.init_perlin()
                out.append(" ".join(str(v) for v in SHARED.P[:256]))
            else:
                raise SystemExit("unknown command: " + w[0])
    sys.stdout.write("\n".join(out) + "\n")


def selftest():
    g = Noise(1, 0)
    g.mode = 0
    assert g.sample(3, 0, 0, 0) == 0.5
    assert fast_sqrt(4.0) == 2.0 and fast_sqrt(2.0) == f32(math.sqrt(2.0))
    assert kernel(0) == 1.0 and kernel(1) == 0.0 and kernel(4) == 0.0
    g.init_perlin()
    assert sorted(SHARED.P[:256]) == list(range(256))
    print("selftest passed")


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "selftest":
        selftest()
    elif len(sys.argv) == 2:
        run(sys.argv[1])
    else:
        raise SystemExit(__doc__)
