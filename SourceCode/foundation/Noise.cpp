// Noise.cpp - the basis noises, their tables and the fractal modes of CNoise.
//
// Coordinates arrive as floats and the octave loops keep the point in floats; everything else is
// computed in double precision. Every lattice and table index is reduced with a non-negative
// modulo (non-finite coordinates count as 0), so no coordinate can index outside a table.
#include "foundation/Noise.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "foundation/Geometry.h"
#include "win32/CRuntime.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;

// The fixed permutation of the lattice index.
constexpr uint8_t kPerm[256] = {
    225, 155, 210, 108, 175, 199, 221, 144, 203, 116, 70,  213, 69,  158, 33,  252, 5,   82,  173, 133,
    222, 139, 174, 27,  9,   71,  90,  246, 75,  130, 91,  191, 169, 138, 2,   151, 194, 235, 81,  7,
    25,  113, 228, 159, 205, 253, 134, 142, 248, 65,  224, 217, 22,  121, 229, 63,  89,  103, 96,  104,
    156, 17,  201, 129, 36,  8,   165, 110, 237, 117, 231, 56,  132, 211, 152, 20,  181, 111, 239, 218,
    170, 163, 51,  172, 157, 47,  80,  212, 176, 250, 87,  49,  99,  242, 136, 189, 162, 115, 44,  43,
    124, 94,  150, 16,  141, 247, 32,  10,  198, 223, 255, 72,  53,  131, 84,  57,  220, 197, 58,  50,
    208, 11,  241, 28,  3,   192, 62,  202, 18,  215, 153, 24,  76,  41,  15,  179, 39,  46,  55,  6,
    128, 167, 23,  188, 106, 34,  187, 140, 164, 73,  112, 182, 244, 195, 227, 13,  35,  77,  196, 185,
    26,  200, 226, 119, 31,  123, 168, 125, 249, 68,  183, 230, 177, 135, 160, 180, 12,  1,   243, 148,
    102, 166, 38,  238, 251, 37,  240, 126, 64,  74,  161, 40,  184, 149, 171, 178, 101, 66,  29,  59,
    146, 61,  254, 107, 42,  86,  154, 4,   236, 232, 120, 21,  233, 209, 45,  98,  193, 114, 78,  19,
    206, 14,  118, 127, 48,  79,  147, 85,  30,  207, 219, 54,  88,  234, 190, 122, 95,  67,  143, 109,
    137, 214, 145, 93,  92,  100, 245, 0,   216, 186, 60,  83,  105, 97,  204, 52,
};

// A table cell that another thread may rewrite while this one reads it: relaxed atomic loads and
// stores (plain moves on the machines we build for), so the sharing below is no data race.
template <typename T> class SharedCell
{
public:
    // Lets a cell be read like a plain T. Relaxed order makes single cells whole but promises
    // nothing between cells, so a reader may see some cells from before a rebuild and some from
    // after it.
    operator T() const { return value.load(std::memory_order_relaxed); }
    SharedCell& operator=(T v)
    {
        value.store(v, std::memory_order_relaxed);
        return *this;
    }

private:
    std::atomic<T> value{};
};
// Without lock-free atomics each table read in the sampling loops could hide a lock.
static_assert(std::atomic<float>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free);

// Process-wide tables. Builders hold the mutex; readers do not, so a generator that reseeds the
// shared tables while another thread samples them changes that thread's values mid-stream, as
// the design has it.
std::mutex g_sharedMutex;
// 256 entries followed by a repeat of the first 258, so the sum of two values in 0..255 (at most
// 510) indexes directly without a mask. The cells hold values in 0..255 even halfway through a
// rebuild, which keeps an unlocked reader inside the tables.
SharedCell<int32_t> g_P[514];
SharedCell<float> g_G1[514];
SharedCell<float> g_G2[514][2];
SharedCell<float> g_G3[514][3];
// 64 periodic cells per axis plus a copy of plane 0 at index 64, so that index + 1 is valid for
// cell 63.
SharedCell<float> g_lattice[65][65][65];
// Plain floats, unlike the tables above: a reader must first see g_imageBuilt set, through the
// acquire load in InitNoiseImage.
float g_image[256][256];
std::atomic<bool> g_imageBuilt{false};
// Kernel values by squared distance, 0 to 4 in steps of 0.01, both ends included.
float g_kernel[401];
std::once_flag g_kernelOnce;

// A non-negative residue of an integral value (non-finite values count as 0).
inline int WrapInt(double v, int period)
{
    // The bound keeps the conversion to int defined; NaN fails the comparison and falls through.
    // For a negative value % keeps the sign, so -3 with period 256 gives -3 and then 253.
    if (std::fabs(v) < 2147483647.0)
    {
        const int r = int(v) % period;
        return r < 0 ? r + period : r;
    }
    if (!std::isfinite(v)) return 0;
    // Too large for an int: fmod reduces the value while it is still a double, so the final
    // conversion is in range.
    double m = std::fmod(v, double(period));
    if (m < 0.0) m += period;
    return int(m);
}

struct Cell
{
    int index; // the integer part, reduced to the period
    double frac;
};

// Splits v into a wrapped cell and a fraction in 0..1 that rises with v on both sides of zero. For
// v = -0.25 and period 256 the floor is -1, the mask gives cell 255 and the fraction is 0.75.
inline Cell FloorCell(double v, int period)
{
    if (!std::isfinite(v)) return {0, 0.0};
    const double f = std::floor(v);
    if (f > -2147483647.0 && f < 2147483647.0) // periods are powers of two
        return {int(f) & (period - 1), v - f};
    return {WrapInt(f, period), v - f};
}

// Rounds toward zero instead, so the fraction takes the sign of v: -0.25 gives cell 0 and fraction
// -0.25, where FloorCell gives 255 and 0.75. The two are not interchangeable.
inline Cell TruncCell(double v, int period)
{
    if (!std::isfinite(v)) return {0, 0.0};
    const double t = std::trunc(v);
    return {WrapInt(t, period), v - t};
}

// A(v) = trunc(v) mod 256.
inline int Wrap256(double v)
{
    return std::isfinite(v) ? WrapInt(std::trunc(v), 256) : 0;
}

// I(ix, iy, iz) = T(ix + T(iy + T(iz))), the arguments already reduced to 0..255.
inline int LatticeIndex(int ix, int iy, int iz)
{
    return kPerm[(ix + kPerm[(iy + kPerm[iz]) & 255]) & 255];
}

// Smooth step: 0 at 0, 1 at 1, with zero slope at both ends, so neighbouring cells join without a
// crease. SCurve(0.25) is 0.0625 * 2.5 = 0.15625.
inline double SCurve(double r)
{
    return r * r * (3.0 - 2.0 * r);
}
// The blend factor comes first and is not clamped; t = 0 gives a.
inline double Lerp(double t, double a, double b)
{
    return a + t * (b - a);
}
inline double Clamp01(double v)
{
    return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
} // NaN gives 0

// U: rand() / 32767; R: 1 - 2 rand() / 32767.
inline float RandU()
{
    return float(double(crt_rand()) / 32767.0);
}
inline float RandR()
{
    return float(1.0 - 2.0 * double(crt_rand()) / 32767.0);
}
// One of 512 steps from -1 to 255/256: a remainder of 0 gives -1, 256 gives 0 and 511 gives
// 0.99609375. The value 1 itself does not occur.
inline float PerlinRandom()
{
    return float(double(crt_rand() % 512 - 256) / 256.0);
}

// Divides by the fast square root of the squared length; a zero vector stays zero.
template <int N> void NormalizeFast(float (&v)[N])
{
    double lenSq = 0.0;
    for (int i = 0; i < N; ++i)
        lenSq += double(v[i]) * v[i];
    // All components can be drawn as 0; returning here avoids a division by zero.
    if (lenSq <= 0.0) return;
    const float len = qk_FastSqrt(float(lenSq));
    for (int i = 0; i < N; ++i)
        v[i] = v[i] / len;
}

// Tabulates a piecewise cubic in the distance r, with entry i standing for r * r = i / 100. It is
// 1 at r = 0, passes through 0 at r = 1, where the two pieces meet, dips below zero and ends at 0
// for r = 2. Runs once per process, through call_once in FilterKernel.
void BuildKernel()
{
    for (int i = 0; i <= 400; ++i)
    {
        const double r = i == 0 ? 0.0 : double(qk_FastSqrt(float(i / 100.0)));
        const double k =
            r < 1.0 ? (2.0 + r * r * (3.0 * r - 5.0)) / 2.0 : (4.0 + r * (-8.0 + r * (5.0 - r))) / 2.0;
        g_kernel[i] = float(k);
    }
}

struct PerlinCoord
{
    int b0, b1;
    double r0, r1;
};

inline PerlinCoord PerlinSetup(float c)
{
    // 4096 is 16 whole periods of 256, so it leaves the cell unchanged but makes t positive for
    // coordinates above about -13653; there truncation equals floor. For c = 5, t is 4097.5: cell
    // 1, r0 = 0.5 and r1 = -0.5.
    const double t = 0.3 * double(c) + 4096.0;
    Cell cell;
    if (t > -2147483647.0 && t < 2147483647.0) // the common case: one conversion and a mask
    {
        const int ti = int(t);
        cell = {ti & 255, t - double(ti)};
    }
    else
        cell = TruncCell(t, 256);
    // r0 and r1 are the signed distances to the lower and upper lattice points; the upper index
    // wraps from 255 to 0.
    return {cell.index, (cell.index + 1) & 255, cell.frac, cell.frac - 1.0};
}
} // namespace

CNoise::CNoise(int32_t seedValue, int32_t basis) : seed(seedValue), basisType(basis) {}

// Only clears the flags; each table is rebuilt by the next sample that needs it. The cosine table
// does not read the seed and keeps its flag, and the process-wide image stays as it is until
// ResetNoiseImage.
void CNoise::SetSeed(int32_t seedValue)
{
    seed = seedValue;
    perlinBuilt = latticeBuilt = valueBuilt = gradientBuilt = signedValueBuilt = impulseBuilt = false;
    imageOffsetsBuilt = false;
}

// Marks the shared image stale for every generator. The pixels stay until the next image sample,
// whose generator redraws them from the Perlin tables.
void CNoise::ResetNoiseImage()
{
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    g_imageBuilt.store(false);
}

// Copies the shared table as it stands, without building it or taking the lock: zeros before the
// first InitPerlin, afterwards the permutation of whichever generator built it last.
std::array<int32_t, 514> CNoise::PerlinPermutation()
{
    std::array<int32_t, 514> p;
    for (int i = 0; i < 514; ++i)
        p[size_t(i)] = g_P[i];
    return p;
}

// Takes the index as a double so that a huge octave count can be clamped to the last weight before
// the conversion to int. Negative values and NaN give weight 0.
double CNoise::Weight(double i) const
{
    return weights[i > 0.0 ? int(std::min(i, double(kWeights - 1))) : 0];
}

// ---- Tables

void CNoise::InitPerlin()
{
    // Each entry takes six draws in a fixed order, one for G1, two for G2 and three for G3, and
    // the shuffle follows. Changing that order or adding a draw changes the noise of every seed.
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    crt_srand(uint32_t(seed));
    int i = 0;
    for (i = 0; i < 256; ++i)
    {
        g_P[i] = i;
        g_G1[i] = PerlinRandom();
        float g2[2], g3[3];
        for (float& c : g2)
            c = PerlinRandom();
        NormalizeFast(g2);
        for (float& c : g3)
            c = PerlinRandom();
        NormalizeFast(g3);
        for (int j = 0; j < 2; ++j)
            g_G2[i][j] = g2[j];
        for (int j = 0; j < 3; ++j)
            g_G3[i][j] = g3[j];
    }
    // i is 256 on entry, so this swaps entries 255 down to 1, each with a partner from the whole
    // table. Swaps alone keep the table a permutation of 0..255.
    while (--i)
    {
        const int j = crt_rand() % 256;
        const int32_t t = g_P[i];
        g_P[i] = int32_t(g_P[j]);
        g_P[j] = t;
    }
    // Must run upwards: for i = 256 and 257 the source is entries 256 and 257, which the first two
    // rounds have just written, so the last two cells repeat entries 0 and 1.
    for (i = 0; i < 258; ++i)
    {
        g_P[256 + i] = int32_t(g_P[i]);
        g_G1[256 + i] = float(g_G1[i]);
        g_G2[256 + i][0] = float(g_G2[i][0]);
        g_G2[256 + i][1] = float(g_G2[i][1]);
        for (int j = 0; j < 3; ++j)
            g_G3[256 + i][j] = float(g_G3[i][j]);
    }
    perlinBuilt = true;
}

void CNoise::InitValueTable()
{
    // Seeding right before the draws makes the table depend on the seed alone, not on what else
    // used the random sequence earlier; the other seeded builders do the same.
    crt_srand(uint32_t(seed));
    for (float& v : valueTable)
        v = RandU();
    valueBuilt = true;
}

// Picks a height zc and an angle around the z axis, then the radius that gives the vector unit
// length. Since zc comes from RandU, the vectors point to the half with z >= 0. The height is
// drawn before the angle, an order that is part of what a seed means.
void CNoise::InitGradientTable()
{
    crt_srand(uint32_t(seed));
    for (auto& g : gradientTable)
    {
        const double zc = RandU();
        const double angle = 2.0 * kPi * double(RandU());
        const float rSq = float(1.0 - zc * zc);
        // At zc = 1 the radius is 0 and the vector is (0, 0, 1); the square root is taken only of
        // positive values.
        const double r = rSq > 0.0f ? double(qk_FastSqrt(rSq)) : 0.0;
        g[0] = float(r * std::cos(angle));
        g[1] = float(r * std::sin(angle));
        g[2] = float(zc);
    }
    gradientBuilt = true;
}

void CNoise::InitSignedValueTable()
{
    crt_srand(uint32_t(seed));
    for (float& v : signedValueTable)
        v = RandR();
    signedValueBuilt = true;
}

// Each impulse is a position inside its unit cell and a signed strength, drawn in the order x, y,
// z, value.
void CNoise::InitImpulseTable()
{
    crt_srand(uint32_t(seed));
    for (Impulse& imp : impulseTable)
    {
        imp.x = RandU();
        imp.y = RandU();
        imp.z = RandU();
        imp.value = RandR();
    }
    impulseBuilt = true;
}

void CNoise::InitLattice()
{
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    crt_srand(uint32_t(seed));
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y)
            for (int z = 0; z < 64; ++z)
                g_lattice[x][y][z] = RandU();
    // Fills the border planes: index 64 masked with 63 is 0, so cell (64, 5, 64) copies (0, 5, 0).
    // The sources all lie below 64, so no border cell is read before it is written.
    for (int x = 0; x < 65; ++x)
        for (int y = 0; y < 65; ++y)
            for (int z = 0; z < 65; ++z)
                if (x == 64 || y == 64 || z == 64)
                    g_lattice[x][y][z] = float(g_lattice[x & 63][y & 63][z & 63]);
    latticeBuilt = true;
}

void CNoise::InitNoiseImage()
{
    if (g_imageBuilt.load(std::memory_order_acquire)) return;
    // InitPerlin takes g_sharedMutex itself and the mutex is not recursive, so it has to run
    // before the lock below. It also sets perlinBuilt, which keeps the Perlin2D calls under the
    // lock from calling it again.
    if (!perlinBuilt) InitPerlin();
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    // Another thread may have finished the image while this one waited for the lock.
    if (g_imageBuilt.load(std::memory_order_relaxed)) return;
    // Mirrored coordinates, so the image tiles seamlessly.
    auto m = [](int k) { return float(k <= 128 ? k : 256 - k) / 4.0f; };
    // Pixels lie a quarter unit apart: index 0 samples coordinate 0, 128 samples 32, and 255 comes
    // back to 0.25, next to index 0.
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c)
            g_image[r][c] = float(Perlin2D(m(r), m(c)));
    // Released after the last pixel, so a thread that sees the flag through the acquire load also
    // sees the whole image.
    g_imageBuilt.store(true, std::memory_order_release);
}

void CNoise::InitCosineTable()
{
    // The step is close to 2 pi / 256, so the table holds one full wave of amplitude 30 and wraps
    // without a jump.
    for (int i = 0; i < 256; ++i)
        cosineTable[i] = float(30.0 * std::cos(0.024543671875 * i));
    // Whole multipliers 0..7 keep the wrapped table index periodic. A multiplier of 0 makes its
    // term the constant cosineTable[0] = 30.
    for (int32_t& m : cosineMultipliers)
        m = crt_rand() % 8;
    cosineBuilt = true;
}

// Weight i is lacunarity to the power -H * i: with lacunarity 2 and H 0.5 the weights are 1,
// 0.7071, 0.5 and so on. The fractal modes that use weights call this first; it recomputes them
// only when either parameter has changed.
void CNoise::UpdateSpectralWeights()
{
    if (lacunarity == weightsLacunarity && H == weightsH) return;
    double f = 1.0;
    for (float& w : weights)
    {
        w = float(std::pow(f, -double(H)));
        f *= lacunarity;
    }
    weightsLacunarity = lacunarity;
    weightsH = H;
}

// d is the squared distance, which saves the callers a square root. The nearest entry is used: d =
// 1 reads entry 100, and values just below 4 round to entry 400, the last one.
double CNoise::FilterKernel(double d)
{
    std::call_once(g_kernelOnce, BuildKernel);
    if (!(d < 4.0)) // also NaN
        return 0.0;
    if (d < 0.0) d = 0.0;
    return g_kernel[int(std::floor(100.0 * d + 0.5))];
}

// ---- Perlin noise

double CNoise::Perlin1D(float x)
{
    // The built flag belongs to the object but the tables to the process: once it is set, this
    // generator reads whatever the latest InitPerlin of any generator left there.
    if (!perlinBuilt) InitPerlin();
    const PerlinCoord cx = PerlinSetup(x);
    const double u = cx.r0 * g_G1[g_P[cx.b0]];
    const double v = cx.r1 * g_G1[g_P[cx.b1]];
    // On a lattice point r0 is 0 and the result is exactly 0.5, whatever the seed. The result is
    // not clamped.
    return 0.73 * Lerp(SCurve(cx.r0), u, v) + 0.5;
}

double CNoise::Perlin2D(float x, float y)
{
    if (!perlinBuilt) InitPerlin();
    const PerlinCoord cx = PerlinSetup(x), cy = PerlinSetup(y);
    const int i = g_P[cx.b0], j = g_P[cx.b1];
    // The four corners of the cell, hashed by x first and then y. Each sum is at most 510, inside
    // the extended table.
    const int b00 = g_P[i + cy.b0], b10 = g_P[j + cy.b0], b01 = g_P[i + cy.b1], b11 = g_P[j + cy.b1];
    const double sx = SCurve(cx.r0), sy = SCurve(cy.r0);
    auto dot = [](const SharedCell<float>* g, double rx, double ry) { return rx * g[0] + ry * g[1]; };
    const double a = Lerp(sx, dot(g_G2[b00], cx.r0, cy.r0), dot(g_G2[b10], cx.r1, cy.r0));
    const double b = Lerp(sx, dot(g_G2[b01], cx.r0, cy.r1), dot(g_G2[b11], cx.r1, cy.r1));
    return 0.73 * Lerp(sy, a, b) + 0.5;
}

double CNoise::Perlin3D(float x, float y, float z)
{
    if (!perlinBuilt) InitPerlin();
    const PerlinCoord cx = PerlinSetup(x), cy = PerlinSetup(y), cz = PerlinSetup(z);
    const int i = g_P[cx.b0], j = g_P[cx.b1];
    const int b00 = g_P[i + cy.b0], b10 = g_P[j + cy.b0], b01 = g_P[i + cy.b1], b11 = g_P[j + cy.b1];
    const double sx = SCurve(cx.r0), sy = SCurve(cy.r0), sz = SCurve(cz.r0);
    auto dot = [](const SharedCell<float>* g, double rx, double ry, double rz)
    { return rx * g[0] + ry * g[1] + rz * g[2]; };
    // Blends the four corners of one z face. bz is added to the hashed corner directly as an index
    // into g_G3, without another pass through g_P; the sum stays at or below 510.
    auto plane = [&](int bz, double rz)
    {
        const double a =
            Lerp(sx, dot(g_G3[b00 + bz], cx.r0, cy.r0, rz), dot(g_G3[b10 + bz], cx.r1, cy.r0, rz));
        const double b =
            Lerp(sx, dot(g_G3[b01 + bz], cx.r0, cy.r1, rz), dot(g_G3[b11 + bz], cx.r1, cy.r1, rz));
        return Lerp(sy, a, b);
    };
    return 0.73 * Lerp(sz, plane(cz.b0, cz.r0), plane(cz.b1, cz.r1)) + 0.5;
}

// ---- Lattice-based noises

double CNoise::ValueNoise3D(float x, float y, float z)
{
    if (!valueBuilt) InitValueTable();
    const Cell cx = FloorCell(double(x) / 2.0, 256), cy = FloorCell(double(y) / 2.0, 256),
               cz = FloorCell(double(z) / 2.0, 256);
    float planes[4];
    // Four control points per axis, from one cell below to two above. The spline first reduces
    // each row of four along x, then the four rows along y and last the four planes along z, 64
    // table values in all.
    for (int dz = -1; dz <= 2; ++dz)
    {
        float rows[4];
        for (int dy = -1; dy <= 2; ++dy)
        {
            float v[4];
            for (int dx = -1; dx <= 2; ++dx)
                v[dx + 1] = valueTable[LatticeIndex((cx.index + dx) & 255, (cy.index + dy) & 255,
                                                    (cz.index + dz) & 255)];
            rows[dy + 1] = float(qk_EvalUniformSpline(float(cx.frac), 4, v));
        }
        planes[dz + 1] = float(qk_EvalUniformSpline(float(cy.frac), 4, rows));
    }
    return Clamp01(qk_EvalUniformSpline(float(cz.frac), 4, planes));
}

double CNoise::GradientNoise3D(float x, float y, float z)
{
    if (!gradientBuilt) InitGradientTable();
    const Cell cx = FloorCell(0.3 * double(x), 256), cy = FloorCell(0.3 * double(y), 256),
               cz = FloorCell(0.3 * double(z), 256);
    // The contribution of one cell corner: its gradient times the vector from that corner to the
    // sample. Only the index is wrapped; the distance uses the unwrapped offset, so it stays right
    // at cell 255.
    auto corner = [&](int a, int b, int c)
    {
        const float* g =
            gradientTable[LatticeIndex((cx.index + a) & 255, (cy.index + b) & 255, (cz.index + c) & 255)];
        return g[0] * (cx.frac - a) + g[1] * (cy.frac - b) + g[2] * (cz.frac - c);
    };
    const double sx = SCurve(cx.frac), sy = SCurve(cy.frac), sz = SCurve(cz.frac);
    const double x00 = Lerp(sx, corner(0, 0, 0), corner(1, 0, 0));
    const double x10 = Lerp(sx, corner(0, 1, 0), corner(1, 1, 0));
    const double x01 = Lerp(sx, corner(0, 0, 1), corner(1, 0, 1));
    const double x11 = Lerp(sx, corner(0, 1, 1), corner(1, 1, 1));
    const double value = Lerp(sz, Lerp(sy, x00, x10), Lerp(sy, x01, x11));
    // The gradient sum lies around 0; 0.5 centres it before the clamp.
    return Clamp01(value + 0.5);
}

double CNoise::MixedNoise3D(float x, float y, float z)
{
    // Both parts are clamped to 0..1 and the factors add up to 1, so the mix needs no clamp.
    return 0.7 * GradientNoise3D(x, y, z) + 0.3 * ValueNoise3D(x, y, z);
}

double CNoise::ValueConvolutionNoise3D(float x, float y, float z)
{
    if (!signedValueBuilt) InitSignedValueTable();
    const Cell cx = FloorCell(double(x) / 2.0, 256), cy = FloorCell(double(y) / 2.0, 256),
               cz = FloorCell(double(z) / 2.0, 256);
    double sum = 0.0;
    // The kernel ends at distance 2 and the fraction lies in 0..1, so lattice points -1 to 2 on
    // each axis are the ones that can contribute.
    for (int dz = -1; dz <= 2; ++dz)
        for (int dy = -1; dy <= 2; ++dy)
            for (int dx = -1; dx <= 2; ++dx)
            {
                const double ex = dx - cx.frac, ey = dy - cy.frac, ez = dz - cz.frac;
                sum += signedValueTable[LatticeIndex((cx.index + dx) & 255, (cy.index + dy) & 255,
                                                     (cz.index + dz) & 255)] *
                       FilterKernel(ex * ex + ey * ey + ez * ez);
            }
    return Clamp01(0.39215687 * sum + 0.5);
}

double CNoise::SparseConvolutionNoise3D(float x, float y, float z)
{
    if (!impulseBuilt) InitImpulseTable();
    const Cell cx = FloorCell(double(x) / 2.0, 256), cy = FloorCell(double(y) / 2.0, 256),
               cz = FloorCell(double(z) / 2.0, 256);
    double sum = 0.0;
    // One cell more than the convolution above, because impulses lie anywhere inside their cells:
    // one in cell -2 can sit at nearly -1, within reach of the kernel's radius of 2.
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j)
            for (int k = -2; k <= 2; ++k)
            {
                const int h = LatticeIndex((cx.index + i) & 255, (cy.index + j) & 255, (cz.index + k) & 255);
                for (int n = 0; n < 3; ++n)
                {
                    // A cell uses three consecutive impulses from its hash on, wrapping from 255
                    // to 0, so cells with neighbouring hashes share some of them.
                    const Impulse& imp = impulseTable[(h + n) & 255];
                    const double ex = cx.frac - (i + double(imp.x));
                    const double ey = cy.frac - (j + double(imp.y));
                    const double ez = cz.frac - (k + double(imp.z));
                    sum += FilterKernel(ex * ex + ey * ey + ez * ez) * imp.value;
                }
            }
    return Clamp01((sum / 3.0) * 0.5 + 0.5);
}

double CNoise::LatticeNoise3D(float x, float y, float z)
{
    if (!latticeBuilt) InitLattice();
    const Cell cx = TruncCell(double(x) / 2.0, 64), cy = TruncCell(double(y) / 2.0, 64),
               cz = TruncCell(double(z) / 2.0, 64);
    const int ix = cx.index, iy = cy.index, iz = cz.index;
    // Interpolates along y on one edge of the cell; x and then z follow. The + 1 and the offsets a
    // and c can reach index 64, which the border planes hold.
    auto alongY = [&](int a, int c)
    { return Lerp(cy.frac, g_lattice[ix + a][iy][iz + c], g_lattice[ix + a][iy + 1][iz + c]); };
    const double z0 = Lerp(cx.frac, alongY(0, 0), alongY(1, 0));
    const double z1 = Lerp(cx.frac, alongY(0, 1), alongY(1, 1));
    return Lerp(cz.frac, z0, z1);
}

// ---- Noise image and cosine sum

void CNoise::PrepareImage()
{
    // The image is shared, the offsets are not: generators with different seeds read the same
    // picture from different starting pixels. The image may reseed the random sequence through
    // InitPerlin, so the seeding for the offsets comes after it.
    InitNoiseImage();
    if (!imageOffsetsBuilt)
    {
        crt_srand(uint32_t(seed));
        for (int32_t& o : imageOffsets)
            o = crt_rand();
        imageOffsetsBuilt = true;
    }
}

double CNoise::ImageNoise1D(float x)
{
    PrepareImage();
    // Four pixels per unit, matching the quarter-unit spacing of the image, so the noise repeats
    // every 64 units. The pixel is taken as it is, without interpolation.
    return g_image[Wrap256(imageOffsets[0] + 4.0 * x)][0];
}

double CNoise::ImageNoise2D(float x, float y)
{
    PrepareImage();
    return g_image[Wrap256(4.0 * x + imageOffsets[0])][Wrap256(imageOffsets[1] + 4.0 * y)];
}

double CNoise::ImageNoise3D(float x, float y, float z)
{
    PrepareImage();
    // There is no third image axis: the xy pixel is averaged with a pixel of column 0 chosen by z.
    return (double(g_image[Wrap256(imageOffsets[0] + 4.0 * x)][Wrap256(4.0 * y + imageOffsets[1])]) +
            double(g_image[Wrap256(imageOffsets[0] + 4.0 * z)][0])) /
           2.0;
}

double CNoise::CosineNoise3D(float x, float y, float z)
{
    if (!cosineBuilt) InitCosineTable();
    const int32_t* m = cosineMultipliers;
    // Four terms of at most 30 in size add up to -120..120, so the result lies in
    // 0.03125..0.96875. x feeds two of the terms, y and z one each.
    return (double(cosineTable[Wrap256(m[0] * 8.0 * y)]) + cosineTable[Wrap256(m[1] * 8.0 * z)] +
            cosineTable[Wrap256(8.0 * x * m[3])] + cosineTable[Wrap256(8.0 * x * m[2])]) /
               256.0 +
           0.5;
}

// ---- Dispatchers

double CNoise::Basis3D(float x, float y, float z)
{
    switch (basisType)
    {
    case BASIS_PERLIN: return Perlin3D(x, y, z);
    case BASIS_VALUE: return ValueNoise3D(x, y, z);
    case BASIS_GRADIENT: return GradientNoise3D(x, y, z);
    case BASIS_MIXED: return MixedNoise3D(x, y, z);
    case BASIS_VALUE_CONVOLUTION: return ValueConvolutionNoise3D(x, y, z);
    case BASIS_SPARSE_CONVOLUTION: return SparseConvolutionNoise3D(x, y, z);
    case BASIS_LATTICE: return LatticeNoise3D(x, y, z);
    case BASIS_IMAGE: return ImageNoise3D(x, y, z);
    case BASIS_COSINE: return CosineNoise3D(x, y, z);
    // An unknown basis gives 0 and sets error, which is not cleared here.
    default: error = 1; return 0.0;
    }
}

double CNoise::Basis2D(float x, float y)
{
    switch (basisType)
    {
    case BASIS_PERLIN: return Perlin2D(x, y);
    case BASIS_IMAGE: return ImageNoise2D(x, y);
    // The other bases have no form of their own for two dimensions and are sampled on the plane z
    // = 1.
    default: return Basis3D(x, y, 1.0f);
    }
}

double CNoise::Basis1D(float x)
{
    switch (basisType)
    {
    case BASIS_PERLIN: return Perlin1D(x);
    case BASIS_IMAGE: return ImageNoise1D(x);
    default: return Basis3D(x, 1.0f, 1.0f);
    }
}

double CNoise::Noise3D(float x, float y, float z)
{
    switch (fractalMode)
    {
    case FRACTAL_PLAIN: return Basis3D(x, y, z);
    case FRACTAL_FBM: return Fbm3D(x, y, z);
    case FRACTAL_DAMPED_SUM: return DampedSum3D(x, y, z);
    case FRACTAL_MULTIFRACTAL: return Multifractal3D(x, y, z);
    case FRACTAL_HETERO_TERRAIN: return HeteroTerrain3D(x, y, z);
    case FRACTAL_HYBRID_MULTIFRACTAL: return HybridMultifractal3D(x, y, z);
    case FRACTAL_RIDGED_MULTIFRACTAL: return RidgedMultifractal3D(x, y, z);
    default: error = 1; return 0.0;
    }
}

double CNoise::Noise2D(float x, float y)
{
    switch (fractalMode)
    {
    case FRACTAL_PLAIN: return Basis2D(x, y);
    case FRACTAL_FBM: return Fbm2D(x, y);
    case FRACTAL_DAMPED_SUM: return DampedSum2D(x, y);
    // The multifractal modes exist in three dimensions only, so they run on the plane z = 1. An
    // unknown mode also goes this way and sets error in Noise3D.
    default: return Noise3D(x, y, 1.0f);
    }
}

double CNoise::Noise1D(float x)
{
    switch (fractalMode)
    {
    case FRACTAL_PLAIN: return Basis1D(x);
    case FRACTAL_FBM: return Fbm1D(x);
    case FRACTAL_DAMPED_SUM: return DampedSum1D(x);
    default: return Noise3D(x, 1.0f, 1.0f);
    }
}

// ---- Fractal modes
//
// The octave loops compare the octave number with the (real) octave count, so a fractional count
// runs one more whole octave and then adds the fraction of the next one. Loops stop at the last
// spectral weight.

namespace
{
struct Point
{
    float x, y, z;
    void Scale(float s) { x *= s, y *= s, z *= s; }
};

// The fraction keeps the sign of n: 4.5 gives 0.5. Infinite and NaN counts give 0, which switches
// the fractional octave off.
double Remainder(float n)
{
    return std::isfinite(n) ? double(n) - std::trunc(double(n)) : 0.0;
}
} // namespace

// fBm over a basis of 1, 2 or 3 dimensions.
#define VN_FBM_BODY(BASIS)                                                                                   \
    UpdateSpectralWeights();                                                                                 \
    double s = 0.0;                                                                                          \
    int i = 0;                                                                                               \
    for (; i < octaves && i < kWeights; ++i)                                                                 \
    {                                                                                                        \
        s += BASIS * weights[i];                                                                             \
        p.Scale(lacunarity);                                                                                 \
    }                                                                                                        \
    const double r = Remainder(octaves);                                                                     \
    if (r != 0.0) s += r * BASIS * Weight(i);                                                                \
    return s;

double CNoise::Fbm1D(float x)
{
    Point p{x, 0.0f, 0.0f};
    // The macro needs a local Point named p, evaluates its argument anew at each octave and
    // returns from the function. With 2.5 octaves the loop runs i = 0, 1, 2, then half of octave 3
    // is added at the point already scaled three times.
    VN_FBM_BODY(Basis1D(p.x))
}

double CNoise::Fbm2D(float x, float y)
{
    Point p{x, y, 0.0f};
    VN_FBM_BODY(Basis2D(p.x, p.y))
}

double CNoise::Fbm3D(float x, float y, float z)
{
    Point p{x, y, z};
    VN_FBM_BODY(Basis3D(p.x, p.y, p.z))
}
#undef VN_FBM_BODY

// The damped sum: the point grows x1, x2, x8, x64 ... while each octave's amplitude halves.
#define VN_DAMPED_BODY(BASIS)                                                                                \
    const double n = std::trunc(double(octaves));                                                            \
    if (!(n > 1.0)) return BASIS;                                                                            \
    const int k = int(std::min(n, double(kWeights)));                                                        \
    const double q = 0.01 * k + 0.83;                                                                        \
    double a = 1.0, sum = 0.0;                                                                               \
    for (int round = 0; round < k; ++round)                                                                  \
    {                                                                                                        \
        p.x = float(p.x / a), p.y = float(p.y / a), p.z = float(p.z / a);                                    \
        sum = (sum + BASIS * a) * q;                                                                         \
        a /= 2.0;                                                                                            \
    }                                                                                                        \
    return Clamp01(sum);

double CNoise::DampedSum1D(float x)
{
    Point p{x, 0.0f, 0.0f};
    // The fraction of the octave count is dropped, and a count below 2 or NaN returns the plain
    // basis unclamped. For two octaves q is 0.85: a basis of 0.5 throughout gives 0.5 * 0.85 =
    // 0.425, then (0.425 + 0.25) * 0.85 = 0.57375.
    VN_DAMPED_BODY(Basis1D(p.x))
}

double CNoise::DampedSum2D(float x, float y)
{
    Point p{x, y, 0.0f};
    VN_DAMPED_BODY(Basis2D(p.x, p.y))
}

double CNoise::DampedSum3D(float x, float y, float z)
{
    Point p{x, y, z};
    VN_DAMPED_BODY(Basis3D(p.x, p.y, p.z))
}
#undef VN_DAMPED_BODY

double CNoise::Multifractal3D(float x, float y, float z)
{
    UpdateSpectralWeights();
    Point p{x, y, z};
    double v = 1.0;
    for (int i = 0; i < octaves && i < kWeights; ++i)
    {
        // Octaves multiply instead of adding, so a factor near 0 flattens the result and offset
        // sets how far the factors lie from 0.
        v *= Basis3D(p.x, p.y, p.z) * weights[i] + offset;
        p.Scale(lacunarity);
    }
    const double r = Remainder(octaves);
    if (r != 0.0) v = v + offset + r * Weight(std::trunc(double(octaves))) * Basis3D(p.x, p.y, p.z);
    return v / 4.0 - 1.0;
}

double CNoise::HeteroTerrain3D(float x, float y, float z)
{
    UpdateSpectralWeights();
    Point p{x, y, z};
    double v = Basis3D(p.x, p.y, p.z) + offset;
    for (int i = 1; i < octaves && i < kWeights; ++i)
    {
        p.Scale(lacunarity);
        // Each octave is scaled by the height reached so far, so low ground stays smooth and high
        // ground gets rough. With offset 0, a basis of 0.5 and a weight of 0.5, v goes from 0.5 to
        // 0.5 + 0.5 * 0.5 * 0.5 = 0.625.
        v += v * (offset + Basis3D(p.x, p.y, p.z)) * weights[i];
    }
    const double r = Remainder(octaves);
    if (r != 0.0)
    {
        // The loop scales before it samples, so p still stands at the last octave used; the
        // fractional one needs one more step.
        Point next = p;
        next.Scale(lacunarity);
        v *= 1.0 + r * Weight(std::trunc(double(octaves))) * (offset + Basis3D(next.x, next.y, next.z));
    }
    return v / 3.0;
}

double CNoise::HybridMultifractal3D(float x, float y, float z)
{
    UpdateSpectralWeights();
    Point p{x, y, z};
    double v = (Basis3D(p.x, p.y, p.z) + offset) * weights[0];
    double weight = v;
    // Each octave is weighted by the signal of the one before, so detail fades where the signal is
    // weak and the loop stops once it is negligible.
    for (int i = 1; weight > 0.001 && i < octaves && i < kWeights; ++i)
    {
        p.Scale(lacunarity);
        // Capping the weight at 1 keeps a strong signal from amplifying the next octave.
        const double signal = std::min(weight, 1.0) * (offset + Basis3D(p.x, p.y, p.z)) * weights[i];
        v += signal;
        weight = signal;
    }
    const double r = Remainder(octaves);
    if (r != 0.0)
    {
        Point next = p;
        next.Scale(lacunarity);
        v += r * Weight(std::trunc(double(octaves))) * Basis3D(next.x, next.y, next.z);
    }
    return v / 3.0;
}

double CNoise::RidgedMultifractal3D(float x, float y, float z)
{
    UpdateSpectralWeights();
    Point p{x, y, z};
    // Ridges form where the basis crosses zero: there the difference is largest, and squaring
    // sharpens it.
    double signal = offset - std::fabs(Basis3D(p.x, p.y, p.z));
    signal *= signal;
    double v = signal;
    for (int i = 1; i < octaves && i < kWeights; ++i)
    {
        // Taken from the previous octave's signal before it is overwritten below: a signal of 0.25
        // with gain 2 gives weight 0.5, so detail gathers on the ridges.
        const double weight = std::clamp(signal * gain, 0.0, 1.0);
        p.Scale(lacunarity);
        signal = offset - std::fabs(Basis3D(p.x, p.y, p.z));
        // Gives the square of the signal times the weight, since the right side is evaluated
        // first.
        signal *= signal * weight;
        v += signal * weights[i];
        if (weight <= 0.001) break;
    }
    return v / 4.0;
}

double CNoise::PowerNoise3D(float x, float y, float z, float scale, float exponent, float octaveCount)
{
    // The 10000 powers are recomputed only when scale or exponent differs from the last call;
    // alternating between two settings rebuilds them each time.
    if (!powerBuilt || scale != powerScale || exponent != powerExponent)
    {
        powerTable.resize(10000);
        for (int k = 0; k < 10000; ++k)
            powerTable[k] = float(std::pow(double(scale) * k * 2.0 / 9999.0, double(exponent)));
        powerScale = scale;
        powerExponent = exponent;
        powerBuilt = true;
    }
    // Overwrites the object's own octave count, so later calls of the fractal modes use this value
    // too.
    octaves = octaveCount;
    const double v = DampedSum3D(x, y, z);
    // Entry k holds (scale * 2k / 9999) to the exponent, so this reads about (scale * v) to the
    // exponent: v = 0.5 gives entry 2499. With fewer than two octaves v is not clamped, hence the
    // limits at both ends of the table; NaN reads entry 0.
    const double index = std::trunc(4999.5 * v);
    return powerTable[index > 0.0 ? size_t(std::min(index, 9999.0)) : 0];
}
