// The box-box, box-capsule, capsule-capsule and box-plane routines skip the features that cannot
// win; the routines they replaced are kept in reference/. These tests run both over random pairs and
// over degenerate ones (stacked equal boxes, touching faces, parallel edges, zero extents, lattice
// placements full of exact ties) and demand the same outputs bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "collision/BoxBox.h"
#include "collision/BoxCapsule.h"
#include "collision/CapsuleCapsule.h"
#include "collision/Collision.h"
#include "collision/PlaneContacts.h"
#include "reference/Reference.h"

namespace
{

struct Box
{
    float base[3], x[3], y[3], size[3];
};
struct Capsule
{
    float a[3], b[3], r;
};

// Outputs start as a NaN pattern that no routine writes, so untouched slots compare equal too.
struct Outputs
{
    float points[24], depth, normal[3];
    Outputs()
    {
        const uint32_t pattern = 0x7fc0beefu;
        float v;
        std::memcpy(&v, &pattern, sizeof v);
        for (float& p : points)
            p = v;
        depth = v;
        for (float& n : normal)
            n = v;
    }
    bool operator==(const Outputs& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// Which outputs a case asks for: all, none (the overlap answer) or some.
struct Ask
{
    bool points, depth, normal;
};
constexpr Ask kAsks[] = {
    {true, true, true}, {false, false, false}, {false, true, false}, {true, false, true}};

struct Gen
{
    std::mt19937 rng;
    explicit Gen(unsigned seed) : rng(seed) {}
    float U(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int I(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    void Point(float* v, float e)
    {
        for (int k = 0; k < 3; ++k)
            v[k] = U(-e, e);
    }
    void Dir(float* v)
    {
        do
            Point(v, 1);
        while (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] < 0.01f);
    }
    // A value on a quarter lattice: exact sums and ties.
    float Q(int span) { return 0.25f * float(I(2 * span + 1) - span); }
    // One of the 24 axis-aligned orientations (or a 45-degree turn about an axis).
    void AxisFrame(float* x, float* y)
    {
        const int a = I(3), s = I(2) ? 1 : -1;
        int b = I(2) ? (a + 1) % 3 : (a + 2) % 3;
        const int t = I(2) ? 1 : -1;
        for (int k = 0; k < 3; ++k)
            x[k] = y[k] = 0;
        x[a] = float(s);
        y[b] = float(t);
        if (I(4) == 0)
        {
            // Turned 45 degrees about x: y leans into the third axis.
            const int c = 3 - a - b;
            y[b] = 0.70710677f * float(t);
            y[c] = 0.70710677f;
        }
    }
};

Box RandomBox(Gen& g)
{
    Box b;
    g.Point(b.base, 1);
    g.Dir(b.x);
    g.Dir(b.y);
    for (float& s : b.size)
        s = g.U(0.05f, 1.5f);
    // Now and then a zero, negative or huge-ratio extent.
    if (g.I(16) == 0) b.size[g.I(3)] = 0;
    if (g.I(16) == 0) b.size[g.I(3)] *= -1;
    return b;
}
Box LatticeBox(Gen& g)
{
    Box b;
    for (float& v : b.base)
        v = g.Q(4);
    g.AxisFrame(b.x, b.y);
    for (float& s : b.size)
        s = 0.25f * float(1 + g.I(6));
    if (g.I(20) == 0) b.size[g.I(3)] = 0;
    return b;
}
Capsule RandomCapsule(Gen& g)
{
    Capsule c;
    float m[3], d[3];
    g.Point(m, 1);
    g.Dir(d);
    const float len = g.I(10) == 0 ? 0.0f : g.U(0.05f, 1.5f);
    for (int k = 0; k < 3; ++k)
        c.a[k] = m[k] - d[k] * len / 2, c.b[k] = m[k] + d[k] * len / 2;
    c.r = g.U(0.02f, 0.7f);
    if (g.I(20) == 0) c.r = 0;
    if (g.I(20) == 0) c.r = -c.r;
    return c;
}
Capsule LatticeCapsule(Gen& g)
{
    Capsule c;
    for (int k = 0; k < 3; ++k)
        c.a[k] = g.Q(4), c.b[k] = g.I(3) ? c.a[k] : g.Q(4);
    if (g.I(3) == 0)
        for (int k = 0; k < 3; ++k)
            c.b[k] = g.Q(4);
    c.r = 0.25f * float(g.I(5));
    return c;
}

// A second box stacked on, beside or flush against the first, of the same or related shape.
Box Related(Gen& g, const Box& a)
{
    Box b = a;
    float z[3] = {a.x[1] * a.y[2] - a.x[2] * a.y[1], a.x[2] * a.y[0] - a.x[0] * a.y[2],
                  a.x[0] * a.y[1] - a.x[1] * a.y[0]};
    switch (g.I(6))
    {
    case 0: // stacked: base on the top face
        for (int k = 0; k < 3; ++k)
            b.base[k] = a.base[k] + z[k] * a.size[2];
        break;
    case 1: // slid sideways by a full width: touching side faces
        for (int k = 0; k < 3; ++k)
            b.base[k] = a.base[k] + a.x[k] * a.size[0];
        break;
    case 2: // the same box
        break;
    case 3: // sunk by a quarter of the height, shifted along y
        for (int k = 0; k < 3; ++k)
            b.base[k] = a.base[k] + z[k] * a.size[2] * 0.75f + a.y[k] * a.size[1] * 0.5f;
        break;
    case 4: // turned a quarter about z, stacked: parallel edges crossing
        for (int k = 0; k < 3; ++k)
            b.x[k] = a.y[k], b.y[k] = -a.x[k], b.base[k] = a.base[k] + z[k] * a.size[2] * 0.9f;
        break;
    default: // shifted off one edge by its own size: edges and corners meeting
        for (int k = 0; k < 3; ++k)
            b.base[k] = a.base[k] + a.x[k] * a.size[0] + a.y[k] * a.size[1] * 0.5f + z[k] * a.size[2] * 0.5f;
        break;
    }
    if (g.I(2)) b.size[g.I(3)] *= 0.5f;
    return b;
}

template <class Call>::testing::AssertionResult Same(int index, Call call, const Ask& ask)
{
    Outputs ours, theirs;
    const int n = call(false, ask.points ? ours.points : nullptr, ask.depth ? &ours.depth : nullptr,
                       ask.normal ? ours.normal : nullptr);
    const int m = call(true, ask.points ? theirs.points : nullptr, ask.depth ? &theirs.depth : nullptr,
                       ask.normal ? theirs.normal : nullptr);
    if (n == m && ours == theirs) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "case " << index << ": " << n << " against the reference's " << m
                                         << " (depth " << ours.depth << " / " << theirs.depth << ")";
}

struct Tolerance
{
    float saved = GetIntersectShapeTolerance();
    explicit Tolerance(float value) { SetIntersectShapeTolerance(value); }
    ~Tolerance() { SetIntersectShapeTolerance(saved); }
};

constexpr int kRandomPairs = 120000;
constexpr int kLatticePairs = 40000;
constexpr int kRelatedPairs = 20000;

int BoxBoxCall(const Box& a, const Box& b, bool reference, float* p, float* d, float* n)
{
    return reference ? vn_reference::BoxBox(a.base, a.x, a.y, a.size, b.base, b.x, b.y, b.size, p, d, n)
                     : IntersectBoxBox(a.base, a.x, a.y, a.size, b.base, b.x, b.y, b.size, p, d, n);
}

TEST(BoundedSearch, BoxBoxMatchesTheReference)
{
    Gen g(2024);
    int overlapping = 0;
    for (int i = 0; i < kRandomPairs + kLatticePairs + kRelatedPairs; ++i)
    {
        Box a, b;
        if (i < kRandomPairs)
            a = RandomBox(g), b = RandomBox(g);
        else if (i < kRandomPairs + kLatticePairs)
            a = LatticeBox(g), b = LatticeBox(g);
        else
            a = g.I(2) ? LatticeBox(g) : RandomBox(g), b = Related(g, a);
        const Ask& ask = kAsks[i % 8 == 7 ? 1 + g.I(3) : 0];
        auto call = [&](bool ref, float* p, float* d, float* n) { return BoxBoxCall(a, b, ref, p, d, n); };
        ASSERT_TRUE(Same(i, call, ask));
        overlapping += BoxBoxCall(a, b, true, nullptr, nullptr, nullptr);
    }
    // The sample must exercise the contact search, not only the rejections.
    EXPECT_GT(overlapping, 40000);
}

TEST(BoundedSearch, BoxBoxMatchesTheReferenceAtOtherShapeTolerances)
{
    for (float tol : {0.1f, 0.00001f})
    {
        Tolerance t(tol);
        Gen g(77);
        for (int i = 0; i < 20000; ++i)
        {
            const Box a = g.I(2) ? LatticeBox(g) : RandomBox(g);
            const Box b = g.I(2) ? Related(g, a) : LatticeBox(g);
            auto call = [&](bool ref, float* p, float* d, float* n)
            { return BoxBoxCall(a, b, ref, p, d, n); };
            ASSERT_TRUE(Same(i, call, kAsks[0])) << "tolerance " << tol;
        }
    }
}

// An infinite extent used to pass the rejections and give contacts made of NaNs: boxes with an
// infinite or undefined position, axis or extent now give no contact and no overlap.
TEST(BoundedSearch, BoxBoxRefusesNonFiniteBoxes)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float base[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, size[3] = {1, 1, 1};
    const float base2[3] = {0.2f, 0.1f, 0.5f}, deep[3] = {inf, 1, 1};
    float p[24], d = -1, n[3];
    EXPECT_NE(vn_reference::BoxBox(base, x, y, size, base2, x, y, deep, p, &d, n), 0);
    EXPECT_FALSE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
    d = -1;
    EXPECT_EQ(IntersectBoxBox(base, x, y, size, base2, x, y, deep, p, &d, n), 0);
    EXPECT_EQ(IntersectBoxBox(base, x, y, size, base2, x, y, deep, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(d, -1);

    Gen g(5);
    for (int i = 0; i < 2000; ++i)
    {
        Box a = LatticeBox(g), b = Related(g, a);
        float* slots[] = {a.base, a.x, a.y, a.size, b.base, b.x, b.y, b.size};
        slots[g.I(8)][g.I(3)] = g.I(2) ? nan : (g.I(2) ? inf : -inf);
        Outputs ours;
        ASSERT_EQ(BoxBoxCall(a, b, false, ours.points, &ours.depth, ours.normal), 0) << "case " << i;
        ASSERT_EQ(BoxBoxCall(a, b, false, nullptr, nullptr, nullptr), 0) << "case " << i;
        ASSERT_TRUE(ours == Outputs()) << "case " << i;
    }
}

int BoxCapsuleCall(const Box& a, const Capsule& c, bool reference, float* p, float* d, float* n)
{
    return reference ? vn_reference::BoxCapsule(a.base, a.x, a.y, a.size, c.a, c.b, c.r, p, d, n)
                     : IntersectBoxCapsule(a.base, a.x, a.y, a.size, c.a, c.b, c.r, p, d, n);
}

TEST(BoundedSearch, BoxCapsuleMatchesTheReference)
{
    Gen g(4048);
    int overlapping = 0;
    for (int i = 0; i < kRandomPairs + kLatticePairs; ++i)
    {
        const bool lattice = i >= kRandomPairs;
        const Box a = lattice ? LatticeBox(g) : RandomBox(g);
        const Capsule c = lattice ? LatticeCapsule(g) : RandomCapsule(g);
        const Ask& ask = kAsks[i % 8 == 7 ? 1 + g.I(3) : 0];
        auto call = [&](bool ref, float* p, float* d, float* n)
        { return BoxCapsuleCall(a, c, ref, p, d, n); };
        ASSERT_TRUE(Same(i, call, ask));
        overlapping += BoxCapsuleCall(a, c, true, nullptr, nullptr, nullptr);
    }
    EXPECT_GT(overlapping, 40000);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 2000; ++i)
    {
        Box a = LatticeBox(g);
        Capsule c = LatticeCapsule(g);
        float* slots[] = {a.base, a.x, a.y, a.size, c.a, c.b};
        slots[g.I(6)][g.I(3)] = g.I(2) ? nan : std::numeric_limits<float>::infinity();
        auto call = [&](bool ref, float* p, float* d, float* n)
        { return BoxCapsuleCall(a, c, ref, p, d, n); };
        ASSERT_TRUE(Same(i, call, kAsks[0]));
    }
}

int CapsuleCapsuleCall(const Capsule& a, const Capsule& c, bool reference, float* p, float* d, float* n)
{
    return reference ? vn_reference::CapsuleCapsule(a.a, a.b, a.r, c.a, c.b, c.r, p, d, n)
                     : IntersectCapsuleCapsule(a.a, a.b, a.r, c.a, c.b, c.r, p, d, n);
}

TEST(BoundedSearch, CapsuleCapsuleMatchesTheReference)
{
    Gen g(8096);
    int overlapping = 0;
    for (int i = 0; i < kRandomPairs + kLatticePairs; ++i)
    {
        const bool lattice = i >= kRandomPairs;
        Capsule a = lattice ? LatticeCapsule(g) : RandomCapsule(g);
        Capsule c = lattice ? LatticeCapsule(g) : RandomCapsule(g);
        if (i % 16 == 5)
        {
            // Parallel axes, side by side or end to end.
            for (int k = 0; k < 3; ++k)
                c.b[k] = c.a[k] + (a.b[k] - a.a[k]);
        }
        const Ask& ask = kAsks[i % 8 == 7 ? 1 + g.I(3) : 0];
        auto call = [&](bool ref, float* p, float* d, float* n)
        { return CapsuleCapsuleCall(a, c, ref, p, d, n); };
        ASSERT_TRUE(Same(i, call, ask));
        overlapping += CapsuleCapsuleCall(a, c, true, nullptr, nullptr, nullptr);
    }
    EXPECT_GT(overlapping, 30000);
}

int BoxPlaneCall(const Box& a, const float* plane, bool reference, float* p, float* d, float* n)
{
    return reference ? vn_reference::BoxPlane(a.base, a.x, a.y, a.size, plane, p, d, n)
                     : IntersectBoxPlane(a.base, a.x, a.y, a.size, plane, p, d, n);
}

TEST(BoundedSearch, BoxPlaneMatchesTheReference)
{
    Gen g(16192);
    int touching = 0;
    for (int i = 0; i < kRandomPairs + kLatticePairs; ++i)
    {
        const bool lattice = i >= kRandomPairs;
        const Box a = lattice ? LatticeBox(g) : RandomBox(g);
        float plane[4];
        if (lattice)
        {
            float y[3];
            g.AxisFrame(plane, y);
            const float scale = float(1 + g.I(3));
            for (int k = 0; k < 3; ++k)
                plane[k] *= scale;
            plane[3] = g.Q(4) * scale;
        }
        else
        {
            g.Dir(plane);
            plane[3] = g.U(-1, 1);
            if (g.I(50) == 0) plane[0] = plane[1] = plane[2] = 0;
        }
        const Ask& ask = kAsks[i % 8 == 7 ? 1 + g.I(3) : 0];
        auto call = [&](bool ref, float* p, float* d, float* n)
        { return BoxPlaneCall(a, plane, ref, p, d, n); };
        ASSERT_TRUE(Same(i, call, ask));
        touching += BoxPlaneCall(a, plane, true, nullptr, nullptr, nullptr);
    }
    EXPECT_GT(touching, 40000);
}

} // namespace
