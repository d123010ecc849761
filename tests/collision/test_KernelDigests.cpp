// The contact kernels keep their outputs to the bit: each runs over a fixed table of poses (random
// placements, and placements on a coarse lattice where axes run parallel, ends coincide and
// lengths vanish), and one digest over every answer, contact point, depth and normal is pinned.
// A change that moves any output by one bit changes the digest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "collision/BoxTriangle.h"
#include "collision/CapsuleCapsule.h"
#include "collision/CapsuleTriangle.h"
#include "collision/Cone.h"
#include "collision/CylinderBox.h"
#include "collision/CylinderCapsule.h"
#include "collision/CylinderCylinder.h"

namespace
{

constexpr int kCases = 4000;
// Run hashes the whole point buffer, unwritten part included, so another size here changes the
// digests even when no kernel writes more.
constexpr int kRoom = 8; // the most points any kernel here writes

// Our own generator (splitmix64), so the table does not depend on the standard library's
// distributions.
class Poses
{
public:
    explicit Poses(uint64_t seed) : state_(seed) {}

    // Starts a case: about a third of the cases lie on the lattice.
    void Next() { lattice_ = Unit() < 0.35; }

    // Takes exactly one draw. Rounding to the nearest half can leave the given range: F(0.1, 0.6)
    // may draw 0.2, which doubles to 0.4, rounds to 0 and returns 0.
    float F(double lo, double hi)
    {
        const double v = lo + (hi - lo) * Unit();
        return float(lattice_ ? std::round(v * 2.0) * 0.5 : v);
    }
    // With a spread of 0.6 a lattice coordinate can only be -0.5, 0 or 0.5, so separate shapes
    // often share a position exactly.
    void Point(float* p, double spread)
    {
        for (int k = 0; k < 3; ++k)
            p[k] = F(-spread, spread);
    }
    // A direction of length `scale`: along a coordinate axis, on the lattice, or anywhere.
    void Dir(float* d, double scale)
    {
        // One draw picks the kind: below 0.25 a signed coordinate axis, below 0.45 a lattice
        // direction, otherwise a free one. The choice ignores lattice_, so parallel axes also turn
        // up among free positions.
        const double pick = Unit();
        if (pick < 0.25)
        {
            d[0] = d[1] = d[2] = 0;
            d[int(Unit() * 3) % 3] = float(Unit() < 0.5 ? -scale : scale);
            return;
        }
        double v[3], l = 0;
        // Redraws while the squared length is under 0.01, since the division below needs a length
        // that is not zero. Rounded components are all zero about one time in eight, so the number
        // of draws a direction takes is not fixed.
        do
        {
            l = 0;
            for (double& c : v)
            {
                c = 2 * Unit() - 1;
                // Leaves -1, 0 or 1 in each component: an axis, a face diagonal or a space
                // diagonal.
                if (pick < 0.45) c = std::round(c);
                l += c * c;
            }
        } while (l < 1e-2);
        l = std::sqrt(l);
        for (int k = 0; k < 3; ++k)
            d[k] = float(v[k] / l * scale);
    }
    // A unit direction perpendicular to d (a box's second axis).
    void Perpendicular(const float* d, float* y)
    {
        float e[3];
        Dir(e, 1);
        float c[3] = {d[1] * e[2] - d[2] * e[1], d[2] * e[0] - d[0] * e[2], d[0] * e[1] - d[1] * e[0]};
        double l = std::sqrt(double(c[0]) * c[0] + double(c[1]) * c[1] + double(c[2]) * c[2]);
        // With d of unit length, l is the sine of the angle between d and e. Dir often returns the
        // same coordinate axis twice, and normalising the cross product would then divide by zero.
        if (l < 1e-3)
        {
            // Takes the x axis, or y when d leans towards x, which keeps the new cross product at
            // least about 0.6 long. For d = (1, 0, 0), f is (0, 1, 0) and c becomes (0, 0, 1).
            const float f[3] = {std::fabs(d[0]) < 0.6f ? 1.0f : 0.0f, std::fabs(d[0]) < 0.6f ? 0.0f : 1.0f,
                                0};
            c[0] = d[1] * f[2] - d[2] * f[1];
            c[1] = d[2] * f[0] - d[0] * f[2];
            c[2] = d[0] * f[1] - d[1] * f[0];
            l = std::sqrt(double(c[0]) * c[0] + double(c[1]) * c[1] + double(c[2]) * c[2]);
        }
        for (int k = 0; k < 3; ++k)
            y[k] = float(c[k] / l);
    }
    // Each value depends only on the seed and on how many draws came before. A draw added, dropped
    // or moved in a maker shifts all later values of the table, and with them its digest.
    double Unit()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // Keeps the top 53 bits, which a double holds exactly, and scales by 2 to the power -53,
        // so the result is at least 0 and strictly below 1.
        return double(z >> 11) * (1.0 / 9007199254740992.0);
    }

private:
    uint64_t state_;
    // Set by Next for a whole case; only F reads it.
    bool lattice_ = false;
};

// Running hash of a kernel's outputs, with a tally of its answers that is not hashed. Each hashing
// step can be undone for a known byte, so two streams that differ in a single byte always end in
// different values.
struct Digest
{
    uint64_t h = 1469598103934665603ull;
    int contacts = 0, apart = 0;
    // Hashes bytes as they lie in memory, so 0.0 and -0.0 count as different and the machine's
    // byte order matters.
    void Bytes(const void* p, size_t n)
    {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    void Int(int v) { Bytes(&v, sizeof v); }
};

// One call with every output and one with none; the digest takes both answers and every output
// buffer whole (what was not written keeps its fill, so writing more or less shows too).
template <class Call> void Run(Digest& g, Call call)
{
    float points[kRoom * 3], depth, normal[3];
    // Without a fixed fill the unwritten part would be indeterminate, and the digest could vary
    // from run to run.
    std::memset(points, 0xA5, sizeof points);
    std::memset(&depth, 0xA5, sizeof depth);
    std::memset(normal, 0xA5, sizeof normal);
    const int n = call(points, &depth, normal);
    g.Int(n);
    g.Bytes(points, sizeof points);
    g.Bytes(&depth, sizeof depth);
    g.Bytes(normal, sizeof normal);
    // The answer without outputs is hashed but not compared with n, so the two need not be equal.
    g.Int(call(nullptr, nullptr, nullptr));
    ++(n > 0 ? g.contacts : g.apart);
}

struct Cone
{
    float base[3], axis[3], height, radius;
};
// About 30 percent of the axes have unit length and the rest vary, so the kernels also meet axes
// that are not normalised. About one height in five is negative.
Cone MakeCone(Poses& p)
{
    Cone c;
    p.Point(c.base, 0.6);
    p.Dir(c.axis, p.Unit() < 0.3 ? 1.0 : p.F(0.3, 2.0) + 0.01);
    c.height = p.F(0.5, 1.5) * (p.Unit() < 0.2 ? -1 : 1);
    c.radius = p.F(0.25, 1.0) + 0.01f;
    return c;
}
struct Capsule
{
    float a[3], b[3], r;
};
Capsule MakeCapsule(Poses& p, const float* near)
{
    Capsule c;
    float m[3], d[3];
    p.Point(m, 0.8);
    for (int k = 0; k < 3; ++k)
        m[k] += near[k];
    // A tenth of the capsules get zero length outright, and lattice lengths below 0.25 round to
    // zero too. Both ends then coincide and the capsule is a sphere.
    p.Dir(d, p.Unit() < 0.1 ? 0.0 : p.F(0, 1.5));
    for (int k = 0; k < 3; ++k)
    {
        c.a[k] = m[k] - d[k] * 0.5f;
        c.b[k] = m[k] + d[k] * 0.5f;
    }
    // A lattice draw below 0.25 rounds to zero; the added 0.01 keeps the radius positive.
    c.r = p.F(0.1, 0.6) + 0.01f;
    return c;
}
struct Triangle
{
    float c0[3], c1[3], c2[3];
};
// Draws a centre around near, then each corner around that centre. On the lattice a corner's
// offset has five values per axis, -1 to 1 in steps of 0.5, so corners can coincide or line up and
// leave no area.
Triangle MakeTriangle(Poses& p, const float* near)
{
    Triangle t;
    float m[3];
    p.Point(m, 0.6);
    for (int k = 0; k < 3; ++k)
        m[k] += near[k];
    float* c[3] = {t.c0, t.c1, t.c2};
    for (float* v : c)
    {
        p.Point(v, 1.2);
        for (int k = 0; k < 3; ++k)
            v[k] += m[k];
    }
    return t;
}
struct Box
{
    float base[3], x[3], y[3], size[3];
};
Box MakeBox(Poses& p)
{
    Box b;
    p.Point(b.base, 0.6);
    p.Dir(b.x, 1);
    // Needs b.x filled first, and relies on its unit length.
    p.Perpendicular(b.x, b.y);
    for (float& s : b.size)
        s = p.F(0.3, 1.5) + 0.01f;
    return b;
}
struct Cylinder
{
    float base[3], axis[3], length, r;
};
Cylinder MakeCylinder(Poses& p)
{
    Cylinder c;
    p.Point(c.base, 0.6);
    p.Dir(c.axis, 1);
    // A lattice draw below 0.25 rounds to zero here, which leaves a cylinder without length.
    c.length = p.F(0.2, 1.5) * (p.Unit() < 0.2 ? -1 : 1);
    c.r = p.F(0.15, 0.8) + 0.01f;
    return c;
}

const float kOrigin[3] = {0, 0, 0};

// The name also becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct KernelCase
{
    const char* name;
    uint64_t digest;
    Digest (*run)();
};

// Runs a kernel over the table drawn from seed: draw makes one case's shapes and gives its call.
template <class Draw> Digest Over(uint64_t seed, Draw draw)
{
    // Each kernel starts its own generator, so changing one kernel's table leaves the other
    // digests alone.
    Poses p(seed);
    Digest g;
    for (int i = 0; i < kCases; ++i)
    {
        // Comes before draw so that both shapes of a case share one lattice setting and can touch
        // exactly.
        p.Next();
        Run(g, draw(p));
    }
    return g;
}

Digest ConeCapsule()
{
    return Over(11,
                [](Poses& p)
                {
                    const Cone c = MakeCone(p);
                    const Capsule s = MakeCapsule(p, c.base);
                    // Captures by value, arrays included: Run makes both calls after draw has
                    // returned, when c and s no longer exist.
                    return [=](float* pts, float* d, float* n) {
                        return IntersectConeCapsule(c.base, c.height, c.radius, c.axis, s.a, s.b, s.r, pts, d,
                                                    n);
                    };
                });
}

Digest CylinderCapsule()
{
    return Over(12,
                [](Poses& p)
                {
                    const Cylinder c = MakeCylinder(p);
                    const Capsule s = MakeCapsule(p, c.base);
                    return [=](float* pts, float* d, float* n) {
                        return IntersectCylinderCapsule(c.base, c.length, c.r, c.axis, s.a, s.b, s.r, pts, d,
                                                        n);
                    };
                });
}

Digest CapsuleTriangle()
{
    return Over(13,
                [](Poses& p)
                {
                    const Capsule s = MakeCapsule(p, kOrigin);
                    const Triangle t = MakeTriangle(p, kOrigin);
                    return [=](float* pts, float* d, float* n)
                    { return IntersectCapsuleTriangle(s.a, s.b, s.r, t.c0, t.c1, t.c2, pts, d, n); };
                });
}

Digest ConeTriangle()
{
    return Over(14,
                [](Poses& p)
                {
                    const Cone c = MakeCone(p);
                    const Triangle t = MakeTriangle(p, c.base);
                    return [=](float* pts, float* d, float* n) {
                        return IntersectConeTriangle(c.base, c.height, c.radius, c.axis, t.c0, t.c1, t.c2,
                                                     pts, d, n);
                    };
                });
}

Digest BoxTriangle()
{
    return Over(15,
                [](Poses& p)
                {
                    const Box b = MakeBox(p);
                    const Triangle t = MakeTriangle(p, b.base);
                    return [=](float* pts, float* d, float* n)
                    { return IntersectBoxTriangle(b.base, b.x, b.y, b.size, t.c0, t.c1, t.c2, pts, d, n); };
                });
}

Digest CapsuleCapsule()
{
    return Over(16,
                [](Poses& p)
                {
                    const Capsule s = MakeCapsule(p, kOrigin);
                    // Comes from the same generator, so it differs from s; on the lattice the two
                    // can still share ends or run along one line.
                    const Capsule t = MakeCapsule(p, kOrigin);
                    return [=](float* pts, float* d, float* n)
                    { return IntersectCapsuleCapsule(s.a, s.b, s.r, t.a, t.b, t.r, pts, d, n); };
                });
}

Digest ConeBox()
{
    return Over(17,
                [](Poses& p)
                {
                    const Cone c = MakeCone(p);
                    // Not placed relative to the cone: both bases fall within about 0.6 of the
                    // origin on each axis, which brings the shapes together.
                    const Box b = MakeBox(p);
                    return [=](float* pts, float* d, float* n) {
                        return IntersectConeBox(c.base, c.height, c.radius, c.axis, b.base, b.x, b.y, b.size,
                                                pts, d, n);
                    };
                });
}

Digest ConeCone()
{
    return Over(21,
                [](Poses& p)
                {
                    const Cone c = MakeCone(p);
                    const Cone e = MakeCone(p);
                    return [=](float* pts, float* d, float* n)
                    {
                        return IntersectConeCone(c.base, c.height, c.radius, c.axis, e.base, e.height,
                                                 e.radius, e.axis, pts, d, n);
                    };
                });
}

Digest CylinderBox()
{
    return Over(19,
                [](Poses& p)
                {
                    const Cylinder c = MakeCylinder(p);
                    const Box b = MakeBox(p);
                    return [=](float* pts, float* d, float* n) {
                        return IntersectCylinderBox(c.base, c.length, c.r, c.axis, b.base, b.x, b.y, b.size,
                                                    pts, d, n);
                    };
                });
}

Digest CylinderCylinder()
{
    return Over(20,
                [](Poses& p)
                {
                    const Cylinder c = MakeCylinder(p);
                    const Cylinder e = MakeCylinder(p);
                    return [=](float* pts, float* d, float* n)
                    {
                        return IntersectCylinderCylinder(c.base, c.length, c.r, c.axis, e.base, e.length, e.r,
                                                         e.axis, pts, d, n);
                    };
                });
}

// Cones standing on a triangle's plane (axis along its normal), where the base lies flat on it.
Digest ConeOnTriangle()
{
    return Over(18,
                [](Poses& p)
                {
                    Triangle t;
                    for (float* c : {t.c0, t.c1, t.c2})
                        c[0] = p.F(-2, 2), c[1] = p.F(-2, 2), c[2] = 0.25f;
                    Cone c;
                    // The base lies on the plane or up to 0.2 below it. On the lattice the offset
                    // rounds to zero, so base and plane coincide exactly.
                    c.base[0] = p.F(-1.5, 1.5), c.base[1] = p.F(-1.5, 1.5), c.base[2] = 0.25f - p.F(0, 0.2);
                    c.axis[0] = c.axis[1] = 0, c.axis[2] = p.Unit() < 0.5 ? -1 : 1;
                    // Axis and height signs are drawn separately, so all four combinations occur.
                    c.height = p.F(0.5, 1.5) * (p.Unit() < 0.5 ? -1 : 1);
                    c.radius = p.F(0.25, 1.0) + 0.01f;
                    return [=](float* pts, float* d, float* n) {
                        return IntersectConeTriangle(c.base, c.height, c.radius, c.axis, t.c0, t.c1, t.c2,
                                                     pts, d, n);
                    };
                });
}

class KernelDigest : public ::testing::TestWithParam<KernelCase>
{
};

TEST_P(KernelDigest, KeepsItsOutputOverATableOfPoses)
{
    const KernelCase& k = GetParam();
    const Digest g = k.run();
    // The table reaches both answers often enough to mean something.
    EXPECT_GT(g.contacts, kCases / 10) << k.name;
    EXPECT_GT(g.apart, kCases / 20) << k.name;
    // On failure this prints the new digest in the form used by the table below. A change to
    // Poses, to a maker or to the order of draws lands here too, not only a change to a kernel.
    EXPECT_EQ(g.h, k.digest) << k.name << ": 0x" << std::hex << g.h;
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, KernelDigest,
    ::testing::Values(KernelCase{"ConeCapsule", 0xee10bc721c911ee3ull, ConeCapsule},
                      KernelCase{"CylinderCapsule", 0xae855d4bbd87db37ull, CylinderCapsule},
                      KernelCase{"CapsuleTriangle", 0x115fd030775e5cfull, CapsuleTriangle},
                      KernelCase{"ConeTriangle", 0x2ce74bacb9f8fe5cull, ConeTriangle},
                      KernelCase{"BoxTriangle", 0x3fb66cb3212a5aaaull, BoxTriangle},
                      KernelCase{"CapsuleCapsule", 0xe35c31f9f1b1dba7ull, CapsuleCapsule},
                      KernelCase{"ConeBox", 0x908b163b2b65ed8ull, ConeBox},
                      KernelCase{"ConeOnTriangle", 0xe1b002d038dd9d31ull, ConeOnTriangle},
                      KernelCase{"CylinderBox", 0xb377354b29978f6full, CylinderBox},
                      KernelCase{"CylinderCylinder", 0x510b95301e2196feull, CylinderCylinder},
                      KernelCase{"ConeCone", 0x883c87ca316c9d09ull, ConeCone}),
    [](const ::testing::TestParamInfo<KernelCase>& info) { return info.param.name; });

} // namespace
