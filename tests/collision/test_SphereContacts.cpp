// Sphere contact tests, against the oracle's contact check and ODE.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "collision/SphereContacts.h"
#include "oracle/OdeOracle.h"
#include "oracle/Oracle.h"

using namespace oracle;

namespace
{

void Set(float* out, V3 v)
{
    ToFloats(v, out);
}

// Compares the first ODE contact only: its depth and each normal component, under one absolute
// tolerance; the contact position is left out. The fatal check on an empty list returns before
// ode[0] is read, but it leaves just this helper, so the calling test carries on.
void ExpectOdeAgrees(const std::vector<OdeContact>& ode, float depth, const float* normal, double tol)
{
    ASSERT_FALSE(ode.empty());
    EXPECT_NEAR(ode[0].depth, depth, tol);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(ode[0].normal[k], normal[k], tol);
}

} // namespace

TEST(SphereContacts, SphereSphereTable)
{
    const float c1[3] = {0, 0, 0}, c2[3] = {2, 0, 0}, c3[3] = {1.9f, 0, 0};
    float p[3], d = -1, n[3];
    // The centres are 2 apart and the radii add up to 2, so the depth would be exactly 0, which
    // counts as a miss.
    EXPECT_EQ(IntersectSphereSphere(c1, 1, c2, 1, p, &d, n), 0); // touching: no contact
    ASSERT_EQ(IntersectSphereSphere(c1, 1, c3, 1, p, &d, n), 1);
    // 1 + 1 - 1.9 = 0.1. The point is the second centre moved back by its radius: 1.9 - 1 = 0.9.
    EXPECT_NEAR(d, 0.1, 1e-6);
    EXPECT_FLOAT_EQ(n[0], -1);                                    // from the second centre towards the first
    EXPECT_NEAR(p[0], 0.9, 1e-6);                                 // on the second sphere's surface
    // With equal centres there is no direction between them, so the normal falls back to +Z and
    // the depth is the full sum 1 + |-2| = 3.
    ASSERT_EQ(IntersectSphereSphere(c1, 1, c1, -2, p, &d, n), 1); // same centre, radius taken as |r|
    EXPECT_FLOAT_EQ(n[2], 1);
    EXPECT_FLOAT_EQ(d, 3);
    EXPECT_EQ(IntersectSphereSphere(nullptr, 1, c1, 1, p, &d, n), 0);
    // The outputs are optional: the answer must stay 1 when none is wanted.
    EXPECT_EQ(IntersectSphereSphere(c1, 1, c3, 1, nullptr, nullptr, nullptr), 1);
}

TEST(SphereContacts, SphereSphereAgreesWithTheOracleAndOde)
{
    auto rng = MakeRng(201);
    int contacts = 0;
    for (int i = 0; i < 1000; ++i)
    {
        // The exponent is uniform, so sizes from 0.1 to 10 are equally represented. Tolerances
        // below are multiplied by the scale to stay relative to the size of the shapes.
        const double scale = std::pow(10.0, Uniform(rng, -1, 1));
        float c1[3], c2[3], p[3], d, n[3];
        Set(c1, RandomPoint(rng, scale)), Set(c2, RandomPoint(rng, scale));
        const float r1 = float(Uniform(rng, 0.1, 1) * scale), r2 = float(Uniform(rng, 0.1, 1) * scale);
        const Shape a = MakeSphere(c1, r1), b = MakeSphere(c2, r2);
        // Positive means overlapping and negative apart. Zero marks a pair within the margin of
        // touching, where float rounding could decide either way, so it is skipped.
        const int truth = Classify(a, b, 1e-4 * scale);
        if (truth == 0) continue;
        const int got = IntersectSphereSphere(c1, r1, c2, r2, p, &d, n);
        ASSERT_EQ(got, truth > 0 ? 1 : 0) << i;
        if (!got) continue;
        ++contacts;
        EXPECT_EQ(CheckContact(a, b, p, n, d, 1e-4 * scale), "") << i;
        ExpectOdeAgrees(OdeCollide(OdeGeom::Sphere(c1, r1), OdeGeom::Sphere(c2, r2)), d, n, 1e-4 * scale);
    }
    // Guards against a run that passes because hardly any pair touched.
    EXPECT_GT(contacts, 100);
}

namespace
{

// Formats the inputs of a failing case so that it can be replayed: nine significant digits bring
// back the exact float. It prints the first six vectors and first two scalars, so a case that
// relies on later ones would not show them.
std::string Describe(float (*args)[3], const float* scalars)
{
    std::string out;
    // The longest %.9g float takes 15 characters, as in -1.17549435e-38, so a vector entry needs
    // about 54 of the 96.
    char text[96];
    for (int i = 0; i < 6; ++i)
    {
        std::snprintf(text, sizeof text, " v%d(%.9g, %.9g, %.9g)", i, args[i][0], args[i][1], args[i][2]);
        out += text;
    }
    std::snprintf(text, sizeof text, " s(%.9g, %.9g)", scalars[0], scalars[1]);
    return out + text;
}

// A random case as the oracle sees it. Keep a and b in the order in which the tested function
// takes its shapes, because the contact normal points from the second towards the first.
struct PairCase
{
    Shape a, b;
    double scale;
};

// Runs `call` (which returns the result and fills point, depth, normal) on random pairs and checks
// booleans against the oracle and every contact with the contact check.
template <typename Make, typename Call>
int RunRandomPairs(uint64_t seed, int count, Make make, Call call, bool checkContacts = true)
{
    auto rng = MakeRng(seed);
    int contacts = 0, checked = 0;
    for (int i = 0; i < count; ++i)
    {
        const double scale = std::pow(10.0, Uniform(rng, -1, 1));
        float args[8][3];
        float scalars[4];
        // All eight vectors and four scalars are drawn whether or not the case uses them; make and
        // call must agree on which slot means what.
        for (auto& a : args)
            ToFloats(RandomPoint(rng, scale), a);
        for (float& s : scalars)
            s = float(Uniform(rng, 0.05, 1) * scale);
        // make may overwrite args, as the box test does with its axes and size, so it has to run
        // before call reads the same arrays.
        const PairCase pc = make(args, scalars, rng, scale);
        const int truth = Classify(pc.a, pc.b, 1e-4 * scale);
        if (truth == 0) continue;
        ++checked;
        float p[3] = {0, 0, 0}, d = 0, n[3] = {0, 0, 1};
        const int got = call(args, scalars, p, &d, n);
        // The same inputs without outputs must give the same answer. The callbacks therefore have
        // to accept null pointers and skip their own output checks then.
        const int bare = call(args, scalars, nullptr, nullptr, nullptr);
        EXPECT_EQ(got, bare) << "case " << i;
        EXPECT_EQ(got != 0, truth > 0) << "case " << i << " scale " << scale;
        // With checkContacts off the loop leaves here before counting, so the function returns 0
        // contacts.
        if (got == 0 || !checkContacts) continue;
        ++contacts;
        const std::string why = CheckContact(pc.a, pc.b, p, n, d, 1e-4 * scale);
        EXPECT_EQ(why, "") << "case " << i << Describe(args, scalars) << " point " << p[0] << "," << p[1]
                           << "," << p[2] << " normal " << n[0] << "," << n[1] << "," << n[2];
    }
    // At least three quarters of the pairs must be clear cases: for a count of 1500, more than
    // 1125.
    EXPECT_GT(checked, count * 3 / 4);
    return contacts;
}

} // namespace

TEST(SphereContacts, SphereAabbIsTheBoundingCube)
{
    const float min[3] = {0, 0, 0}, max[3] = {1, 1, 1};
    const float nearCorner[3] = {1.6f, 1.6f, 1.6f}, beside[3] = {1.5f, 0.5f, 0.5f},
                far[3] = {2.1f, 0.5f, 0.5f};
    // The cube spans 0.6 to 2.6 on each axis and so overlaps the box, while the corner (1, 1, 1)
    // is 0.6 * sqrt(3) = 1.04 from the centre, beyond the radius.
    EXPECT_TRUE(IntersectSphereAabb(nearCorner, 1, min, max)); // the cube reaches, the sphere does not
    EXPECT_TRUE(IntersectSphereAabb(beside, 1, min, max));
    // 2.1 - 1 = 1.1 lies past the box's maximum of 1.
    EXPECT_FALSE(IntersectSphereAabb(far, 1, min, max));
    // A box without extent is rejected even with the sphere centred on it.
    EXPECT_FALSE(IntersectSphereAabb(min, 1, min, min)); // min equals max
}

TEST(SphereContacts, CapsuleSphereTable)
{
    const float a[3] = {0, 0, -2}, b[3] = {0, 0, 2};
    float p[3], d, n[3];
    const float beside[3] = {1.5f, 0, 0.5f};
    // The sphere centre is 1.5 from the axis, so the depth is 1 + 1 - 1.5 = 0.5 and the point on
    // the sphere's surface is at 1.5 - 1 = 0.5.
    ASSERT_EQ(IntersectCapsuleSphere(a, b, 1, beside, 1, p, &d, n), 1); // side
    EXPECT_NEAR(d, 0.5, 1e-6);
    EXPECT_NEAR(n[0], -1, 1e-6); // from the sphere towards the axis, perpendicular to it
    EXPECT_NEAR(n[2], 0, 1e-6);
    EXPECT_NEAR(p[0], 0.5, 1e-6);
    const float beyond[3] = {0.6f, 0, 3.8f};
    // z = 3.8 is past the end at z = 2, so the nearest axis point is that end, about 1.9 away and
    // within the radius sum of 2.
    ASSERT_EQ(IntersectCapsuleSphere(a, b, 1, beyond, 1, p, &d, n), 1); // end
    const V3 towardEnd = Unit(V3{0, 0, 2} - V3{0.6, 0, 3.8});
    EXPECT_NEAR(n[0], towardEnd.x, 1e-6);
    EXPECT_NEAR(n[2], towardEnd.z, 1e-6);
    EXPECT_EQ(IntersectCapsuleSphere(nullptr, b, 1, beyond, 1, p, &d, n), 0);
}

TEST(SphereContacts, CapsuleSphereAgreesWithTheOracleAndOde)
{
    const int contacts = RunRandomPairs(
        202, 1500,
        [](float(*v)[3], float* s, std::mt19937_64&, double scale) {
            return PairCase{MakeCapsule(v[0], v[1], s[0]), MakeSphere(v[2], s[1]), scale};
        },
        [](float(*v)[3], float* s, float* p, float* d, float* n)
        {
            const int r = IntersectCapsuleSphere(v[0], v[1], s[0], v[2], s[1], p, d, n);
            // The output-free call has no depth or normal to compare, and a nearly zero-length
            // capsule gives ODE no usable axis.
            if (r && p && Length(FromFloats(v[1]) - FromFloats(v[0])) > 1e-3)
            {
                const auto ode = OdeCollide(OdeGeom::Capsule(v[0], v[1], s[0]), OdeGeom::Sphere(v[2], s[1]));
                // The callback is not handed the scale, so the larger radius stands in for it: a
                // radius of 0.5 allows 0.0005.
                const double scale = std::max(double(s[0]), double(s[1]));
                ExpectOdeAgrees(ode, *d, n, 1e-4 * scale * 10);
            }
            return r;
        });
    EXPECT_GT(contacts, 150);
}

TEST(SphereContacts, SphereTriangleTable)
{
    const float c0[3] = {0, 0, 0}, c1[3] = {2, 0, 0}, c2[3] = {0, 2, 0};
    float p[3], d, n[3];
    const float behind[3] = {0.5f, 0.5f, -0.3f};
    ASSERT_EQ(IntersectSphereTriangle(behind, 1, c0, c1, c2, p, &d, n), 1);
    EXPECT_NEAR(n[2], 1, 1e-6); // still the front normal
    // The centre is 0.3 behind the plane, so pushing it out to the front takes 1 + 0.3.
    EXPECT_NEAR(d, 1.3, 1e-6);  // grows with the distance behind
    const float overEdge[3] = {1, -0.0f, 0.5f};
    ASSERT_EQ(IntersectSphereTriangle(overEdge, 1, c0, c1, c2, p, &d, n), 1);
    EXPECT_NEAR(p[0], 1, 1e-6); // the foot on the edge
    EXPECT_NEAR(p[1], 0, 1e-6);
    const float beside[3] = {1, -0.9f, 0};
    ASSERT_EQ(IntersectSphereTriangle(beside, 1, c0, c1, c2, p, &d, n), 1);
    EXPECT_NEAR(p[1], 0, 1e-6);
    // The centre lies in the plane, 0.9 outside the edge. Depth is measured along the face normal
    // at the foot, where the sphere still reaches sqrt(1 - 0.81) = 0.436, not as 1 - 0.9.
    EXPECT_NEAR(d, std::sqrt(1 - 0.81), 1e-6);
}

TEST(SphereContacts, SphereTriangleAgreesWithTheOracle)
{
    const int contacts = RunRandomPairs(
        203, 2000,
        [](float(*v)[3], float* s, std::mt19937_64&, double scale) {
            return PairCase{MakeSphere(v[0], s[0]), MakeTriangle(v[1], v[2], v[3]), scale};
        },
        [](float(*v)[3], float* s, float* p, float* d, float* n)
        { return IntersectSphereTriangle(v[0], s[0], v[1], v[2], v[3], p, d, n); });
    EXPECT_GT(contacts, 150);
}

TEST(SphereContacts, BoxSphereTable)
{
    // The base is the centre of the bottom face, so the box covers x -2 to 2, y -1 to 1 and z 0 to
    // 2.
    const float base[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, size[3] = {4, 2, 2};
    float p[3], d, n[3];
    const float inside[3] = {1.8f, 0, 1};
    ASSERT_EQ(IntersectBoxSphere(base, x, y, size, inside, 0.5f, p, &d, n), 1);
    // The centre is 0.2 from the +X face but 1 from the faces across Y and Z.
    EXPECT_NEAR(n[0], -1, 1e-6); // the face needing the smallest push: +X side, box moves -X
    EXPECT_NEAR(d, 2 - 1.8 + 0.5, 1e-6);
    const float corner[3] = {2.3f, 1.3f, 2.3f};
    ASSERT_EQ(IntersectBoxSphere(base, x, y, size, corner, 0.6f, p, &d, n), 1);
    const V3 toward = Unit(V3{2, 1, 2} - V3{2.3, 1.3, 2.3});
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(n[k], (&toward.x)[k], 1e-6);
}

TEST(SphereContacts, BoxSphereAgreesWithTheOracleAndOde)
{
    const int contacts = RunRandomPairs(
        204, 2000,
        [](float(*v)[3], float* s, std::mt19937_64& rng, double scale)
        {
            // Two random directions are rarely perpendicular, so this also checks that the
            // function, the oracle and ODE build the same frame from the same raw axes.
            ToFloats(RandomUnit(rng), v[1]);
            ToFloats(RandomUnit(rng), v[2]);
            // Replaces the random point in slot 3 with sizes that are positive.
            for (int k = 0; k < 3; ++k)
                v[3][k] = float(Uniform(rng, 0.1, 2) * scale);
            return PairCase{MakeObb(v[0], v[1], v[2], v[3]), MakeSphere(v[4], s[0]), scale};
        },
        [](float(*v)[3], float* s, float* p, float* d, float* n)
        {
            const int r = IntersectBoxSphere(v[0], v[1], v[2], v[3], v[4], s[0], p, d, n);
            if (r && p)
            {
                const auto ode =
                    OdeCollide(OdeGeom::Box(v[0], v[1], v[2], v[3]), OdeGeom::Sphere(v[4], s[0]));
                // The fixed 1e-4 keeps a floor under the tolerance for small radii.
                ExpectOdeAgrees(ode, *d, n, 1e-3 * s[0] + 1e-4);
            }
            return r;
        });
    EXPECT_GT(contacts, 150);
}
