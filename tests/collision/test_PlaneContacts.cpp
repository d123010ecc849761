// Plane contact tests: tables of the documented examples, the oracle's half-space check and ODE.
#include <gtest/gtest.h>

#include <cmath>

#include "collision/Collision.h"
#include "collision/PlaneContacts.h"
#include "oracle/OdeOracle.h"
#include "oracle/Oracle.h"

using namespace oracle;

namespace
{

void Set(float* out, V3 v)
{
    ToFloats(v, out);
}

// A random plane at a random scale of its coefficients (planes need not be unit).
void RandomPlane(std::mt19937_64& rng, float* plane, double extent)
{
    Set(plane, RandomUnit(rng) * Uniform(rng, 0.3, 3));
    // The offset is multiplied by the length of the normal just stored, so the plane stays within
    // extent of the origin whatever that length is. With length 2 and extent 1, the offset reaches
    // 2 and the distance 2 / 2 = 1.
    plane[3] = float(Uniform(rng, -extent, extent) * Length(FromFloats(plane)));
}

} // namespace

TEST(PlaneContacts, PlanePlane)
{
    // p3 is the plane x = 1.5, parallel to p1 although its normal is twice as long, so the two
    // share no line.
    const float p1[4] = {1, 0, 0, 0}, p2[4] = {0, 1, 0, 0}, p3[4] = {2, 0, 0, -3};
    float a[3], b[3];
    EXPECT_FALSE(IntersectPlanePlane(p1, p3, a, b));
    ASSERT_TRUE(IntersectPlanePlane(p1, p2, a, b));
    EXPECT_NEAR(Length(FromFloats(a)), 0, 1e-7);
    EXPECT_NEAR(b[2], 1, 1e-7); // one unit along the common line
    const float q[4] = {0, 0, 1, -2};
    ASSERT_TRUE(IntersectPlanePlane(p1, q, a, b));
    EXPECT_NEAR(a[2], 2, 1e-6);
}

TEST(PlaneContacts, AabbPlaneComparesFullExtents)
{
    // The box ends at x = 0.5, yet the plane x = 0.8 must count as a hit and x = 1.1 must not: the
    // test reaches by the full edge length 1, not by half of it. A hit therefore means "may cut",
    // while a miss is certain.
    const float min[3] = {-0.5f, -0.5f, -0.5f}, max[3] = {0.5f, 0.5f, 0.5f};
    const float x08[4] = {1, 0, 0, -0.8f}, x11[4] = {1, 0, 0, -1.1f}, small[4] = {0.1f, 0, 0, -0.04f};
    EXPECT_TRUE(IntersectAabbPlane(min, max, x08));
    EXPECT_FALSE(IntersectAabbPlane(min, max, x11));
    EXPECT_TRUE(IntersectAabbPlane(min, max, small)); // x = 0.4 with a short normal still cuts the box
    auto rng = MakeRng(401);
    for (int i = 0; i < 2000; ++i) // never misses a cutting plane
    {
        float lo[3], hi[3], plane[4];
        const V3 c = RandomPoint(rng, 1),
                 h{Uniform(rng, 0.01, 1), Uniform(rng, 0.01, 1), Uniform(rng, 0.01, 1)};
        Set(lo, c - h), Set(hi, c + h);
        RandomPlane(rng, plane, 2);
        // MakePlane stands for a half-space, so a positive result says only that the box reaches
        // one side of the plane. The flipped plane below asks the same of the other side, and both
        // together mean that the plane cuts the box.
        if (Classify(MakeAabb(lo, hi), MakePlane(plane), 1e-5) > 0 &&
            Classify(MakeAabb(lo, hi), MakePlane(plane), 0) != 0)
        {
            float flipped[4] = {-plane[0], -plane[1], -plane[2], -plane[3]};
            if (Classify(MakeAabb(lo, hi), MakePlane(flipped), 1e-5) > 0)
            {
                // Only cutting planes are checked, because a plane that passes near the box may be
                // reported as a hit too.
                EXPECT_TRUE(IntersectAabbPlane(lo, hi, plane)) << i;
            }
        }
    }
}

TEST(PlaneContacts, SpherePlaneTable)
{
    const float plane[4] = {0, 0, 2, -2}; // z = 1, normal length 2
    float p[3], d, n[3];
    // The sphere just touches the plane z = 1, and touching counts as a contact with depth 0.
    const float resting[3] = {5, 5, 2};
    ASSERT_TRUE(IntersectSpherePlane(resting, 1, plane, p, &d, n));
    EXPECT_FLOAT_EQ(d, 0);
    const float sunk[3] = {0, 0, 1.5f};
    ASSERT_TRUE(IntersectSpherePlane(sunk, 1, plane, p, &d, n));
    EXPECT_FLOAT_EQ(d, 0.5f); // the distance after normalising, not 2 * 0.5
    EXPECT_FLOAT_EQ(n[2], 1); // a unit normal
    // The contact point lies on the plane at z = 1, not at the bottom of the sphere at z = 0.5.
    EXPECT_FLOAT_EQ(p[2], 1);
    const float behind[3] = {0, 0, 0.5f};
    // The centre is 0.5 behind the plane and the normal keeps its direction, so the depth is 1 +
    // 0.5, more than the radius.
    ASSERT_TRUE(IntersectSpherePlane(behind, 1, plane, p, &d, n));
    EXPECT_FLOAT_EQ(d, 1.5f);
    const float above[3] = {0, 0, 2.5f};
    EXPECT_FALSE(IntersectSpherePlane(above, 1, plane, p, &d, n));
}

TEST(PlaneContacts, TrianglePlaneTable)
{
    const float plane[4] = {0, 0, 3, 0}; // z = 0, normal length 3
    float pts[9], depths[3];
    const float a[3] = {0, 0, -0.5f}, b[3] = {1, 0, 1}, c[3] = {0, 1, 1};
    // Only corner a is below the plane. The contact is the corner itself, at z = -0.5, not its
    // projection onto the plane.
    ASSERT_EQ(IntersectTrianglePlane(plane, a, b, c, pts, depths), 1);
    EXPECT_FLOAT_EQ(depths[0], 0.5f); // normalised first
    EXPECT_FLOAT_EQ(pts[2], -0.5f);
    // Parallel and lying on the plane: the centroid with depth 0.
    const float f0[3] = {0, 0, 0}, f1[3] = {3, 0, 0}, f2[3] = {0, 3, 0};
    ASSERT_EQ(IntersectTrianglePlane(plane, f0, f1, f2, pts, depths), 1);
    EXPECT_NEAR(pts[0], 1, 1e-6);
    EXPECT_FLOAT_EQ(depths[0], 0);
    // Parallel above the plane: no contact; wholly below: its three corners.
    const float u0[3] = {0, 0, 2}, u1[3] = {3, 0, 2}, u2[3] = {0, 3, 2};
    EXPECT_EQ(IntersectTrianglePlane(plane, u0, u1, u2, pts, depths), 0);
    const float d0[3] = {0, 0, -2}, d1[3] = {3, 0, -2}, d2[3] = {0, 3, -2};
    // The plane bounds a half-space, so a triangle that lies wholly behind it without crossing
    // still collides, each corner at depth 2.
    ASSERT_EQ(IntersectTrianglePlane(plane, d0, d1, d2, pts, depths), 3);
    EXPECT_FLOAT_EQ(depths[2], 2);
    // Collapsed on the plane: one contact.
    EXPECT_EQ(IntersectTrianglePlane(plane, f0, f0, f0, pts, depths), 1);
    EXPECT_EQ(IntersectTrianglePlane(plane, u0, u0, u0, pts, depths), 0);
}

TEST(PlaneContacts, BoxPlaneTable)
{
    const float plane[4] = {0, 0, 1, 0};
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, size[3] = {2, 2, 1};
    float pts[12], d, n[3];
    const float sunk[3] = {0, 0, -0.1f};
    // The position is the centre of the bottom face, which lies 0.1 below the plane. Unlike the
    // triangle's contacts, these points are moved onto the plane, hence z = 0.
    ASSERT_EQ(IntersectBoxPlane(sunk, x, y, size, plane, pts, &d, n), 4);
    EXPECT_NEAR(d, 0.1, 1e-6);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(pts[3 * i + 2], 0, 1e-6);
    // Tilted about an in-plane axis by less than the shape tolerance: still the face.
    const float slight[3] = {std::cos(0.005f), 0, std::sin(0.005f)};
    EXPECT_EQ(IntersectBoxPlane(sunk, slight, y, size, plane, pts, &d, n), 4);
    // sin(0.3) is about 0.296, well over the tolerance, while Y stays parallel to the plane. The
    // lowest part is then an edge along Y with two corners.
    const float more[3] = {std::cos(0.3f), 0, std::sin(0.3f)};
    EXPECT_EQ(IntersectBoxPlane(sunk, more, y, size, plane, pts, &d, n), 2); // the lowest edge
    // The base is 0.000005 below the plane, less than the point tolerance of 0.00001, so this
    // counts as no contact.
    const float hover[3] = {0, 0, -0.000005f};
    EXPECT_EQ(IntersectBoxPlane(hover, x, y, size, plane, pts, &d, n), 0);
    // This X is not perpendicular to Y. Once Y is made perpendicular, no edge is level with the
    // plane, and a single corner is the lowest.
    const float tiltX[3] = {0.6f, 0.3f, 0.74f}, far[3] = {0, 0, -50};
    ASSERT_EQ(IntersectBoxPlane(far, tiltX, y, size, plane, pts, &d, n), 1); // a half-space: a corner
    EXPECT_GT(d, 50);
}

TEST(PlaneContacts, CapsuleAndCylinderTable)
{
    const float plane[4] = {0, 0, 1, 0};
    float pts[9], d, n[3];
    // The line from a to b runs level at z = 0.5, so with radius 1 both ends are 0.5 deep and each
    // gives a contact. From a to up only the lower end reaches the plane.
    const float a[3] = {0, 0, 0.5f}, b[3] = {4, 0, 0.5f}, up[3] = {0, 0, 3};
    EXPECT_EQ(IntersectCapsulePlane(a, b, 1, plane, pts, &d, n), 2); // lying
    EXPECT_NEAR(d, 0.5, 1e-6);
    EXPECT_EQ(IntersectCapsulePlane(a, up, 1, plane, pts, &d, n), 1); // standing
    EXPECT_NEAR(pts[2], 0, 1e-7);
    const float base[3] = {0, 0, -0.2f}, z[3] = {0, 0, 1}, xAxis[3] = {1, 0, 0}, tilt[3] = {0.3f, 0, 1};
    ASSERT_EQ(IntersectCylinderPlane(base, 2, 1, z, plane, pts, &d, n), 3); // upright: 120 degrees apart
    EXPECT_NEAR(d, 0.2, 1e-6);
    // The three points lie on the rim of the base, whose axis passes through the origin, so their
    // distance from it in x and y is the radius.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(std::hypot(pts[3 * i], pts[3 * i + 1]), 1, 1e-6);
    // Lying along x with its centre line at z = 0.9 and radius 1, the cylinder touches along a
    // line, reported by its two ends. The tilted one below touches at one point of its rim.
    const float lyingBase[3] = {0, 0, 0.9f};
    EXPECT_EQ(IntersectCylinderPlane(lyingBase, 2, 1, xAxis, plane, pts, &d, n), 2);
    EXPECT_EQ(IntersectCylinderPlane(base, 2, 1, tilt, plane, pts, &d, n), 1);
    const float scaled[4] = {0, 0, 4, 0};
    IntersectCylinderPlane(base, 2, 1, z, scaled, pts, &d, n);
    EXPECT_FLOAT_EQ(n[2], 1); // a unit normal for a scaled plane
    // The three-point form of the plane.
    const float p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {0, 1, 0};
    int count = -1;
    // The result is a status and the number of contacts comes back through count. The axis is the
    // second argument here, and the 1 and 2 stand in the opposite order to the calls above.
    EXPECT_EQ(CylinderPlaneContacts(base, z, 1, 2, p0, p1, p2, 0.01f, &count, pts, &d), 1);
    EXPECT_EQ(count, 3);
    // Each kind of bad input has its own negative code: -2 for three points that span no plane, -3
    // for a zero axis, -1 for a null base. A caller must compare with 1, since the failures are
    // nonzero too.
    EXPECT_EQ(CylinderPlaneContacts(base, z, 1, 2, p0, p0, p0, 0.01f, &count, pts, &d), -2);
    const float zero[3] = {0, 0, 0};
    EXPECT_EQ(CylinderPlaneContacts(base, zero, 1, 2, p0, z, nullptr, 0.01f, &count, pts, &d), -3);
    EXPECT_EQ(CylinderPlaneContacts(nullptr, z, 1, 2, p0, z, nullptr, 0.01f, &count, pts, &d), -1);
}

namespace
{

// Random solids against random planes: booleans by the oracle, every contact by the contact check
// (A the solid, B the half-space), depth and normal by ODE where it has the pair.
template <typename Make, typename Call>
void RunAgainstPlanes(uint64_t seed, Make make, Call call, bool withOde, bool twoSided = false)
{
    auto rng = MakeRng(seed);
    int contacts = 0;
    for (int i = 0; i < 1500; ++i)
    {
        const double scale = std::pow(10.0, Uniform(rng, -1, 1));
        float v[4][3], s[2], plane[4];
        for (auto& a : v)
            Set(a, RandomPoint(rng, scale));
        // v[0] stays a position, while v[1] and v[2] become unit directions. v[3] is spare room
        // that make may overwrite with a size or an end point.
        Set(v[1], RandomUnit(rng)), Set(v[2], RandomUnit(rng));
        for (float& x : s)
            x = float(Uniform(rng, 0.1, 1) * scale);
        RandomPlane(rng, plane, scale);
        // make has to run before call, because the box and capsule versions fill v[3] here and
        // their calls read it.
        auto [solid, geom] = make(v, s);
        int truth = Classify(solid, MakePlane(plane), 1e-4 * scale);
        if (twoSided) // the sphere test reaches the plane from either side only
        {
            const float flipped[4] = {-plane[0], -plane[1], -plane[2], -plane[3]};
            // The minimum is positive only if the solid reaches both half-spaces, that is, if it
            // straddles the plane. A sphere far behind the plane meets one and misses the other,
            // so the truth turns negative.
            truth = std::min(truth, Classify(solid, MakePlane(flipped), 1e-4 * scale));
        }
        // Zero means too close to touching to decide within 1e-4 of the scale, where float
        // rounding could tip the answer either way.
        if (truth == 0) continue;
        float pts[12], d = 0, n[3] = {0, 0, 1};
        const int got = call(v, s, plane, pts, &d, n);
        // The outputs are optional, and leaving them out must not change the answer.
        EXPECT_EQ(call(v, s, plane, nullptr, nullptr, nullptr) != 0, got != 0) << i;
        ASSERT_EQ(got != 0, truth > 0) << i;
        if (!got) continue;
        ++contacts;
        const Shape half = MakePlane(plane);
        // An empty string means that the contact passed. Normal and depth are checked with the
        // first point only; the further points just have to fit the half-space.
        EXPECT_EQ(CheckContact(solid, half, pts, n, d, 1e-4 * scale), "") << i;
        for (int k = 1; k < got; ++k)
            EXPECT_EQ(CheckContactPoint(half, pts + 3 * k, nullptr, 1e-4 * scale), "");
        if (withOde)
        {
            const auto ode = OdeCollide(geom, OdeGeom::Plane(plane));
            ASSERT_FALSE(ode.empty()) << i;
            // ODE may return several contacts with a depth each, while the tested call gives one
            // depth for all, so the largest is compared.
            double deepest = 0;
            for (const auto& c : ode)
                deepest = std::max(deepest, c.depth);
            EXPECT_NEAR(deepest, d, 1e-4 * scale) << i;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(ode[0].normal[k], n[k], 1e-5) << i;
        }
    }
    // Undecided and separate cases are skipped, so this makes sure that enough real contacts were
    // checked.
    EXPECT_GT(contacts, 200);
}

} // namespace

TEST(PlaneContacts, SpherePlaneAgreesWithTheOracleAndOde)
{
    // The last argument asks for the two-sided truth: a sphere wholly behind the plane is no
    // contact, whereas the box, capsule and cylinder count as touching there.
    RunAgainstPlanes(
        402,
        [](float(*v)[3], float* s)
        { return std::make_pair(MakeSphere(v[0], s[0]), OdeGeom::Sphere(v[0], s[0])); },
        [](float(*v)[3], float* s, const float* plane, float* pts, float* d, float* n)
        { return int(IntersectSpherePlane(v[0], s[0], plane, pts, d, n)); },
        true, true);
}

TEST(PlaneContacts, BoxPlaneAgreesWithTheOracleAndOde)
{
    RunAgainstPlanes(
        403,
        [](float(*v)[3], float* s)
        {
            // Three sizes come from two random numbers, the third being the mean of the others:
            // 0.2 and 0.5 give 0.4, 1.0 and 0.7. All are positive because s is.
            v[3][0] = s[0] * 2, v[3][1] = s[1] * 2, v[3][2] = s[0] + s[1];
            return std::make_pair(MakeObb(v[0], v[1], v[2], v[3]), OdeGeom::Box(v[0], v[1], v[2], v[3]));
        },
        [](float(*v)[3], float*, const float* plane, float* pts, float* d, float* n)
        { return IntersectBoxPlane(v[0], v[1], v[2], v[3], plane, pts, d, n); },
        true);
}

TEST(PlaneContacts, CapsulePlaneAgreesWithTheOracleAndOde)
{
    RunAgainstPlanes(
        404,
        [](float(*v)[3], float* s)
        {
            // v[1] is a unit vector, so the length of the capsule is s[1] * 2 and its two ends
            // never coincide.
            Set(v[3], FromFloats(v[0]) + FromFloats(v[1]) * (s[1] * 2));
            return std::make_pair(MakeCapsule(v[0], v[3], s[0]), OdeGeom::Capsule(v[0], v[3], s[0]));
        },
        [](float(*v)[3], float* s, const float* plane, float* pts, float* d, float* n)
        { return IntersectCapsulePlane(v[0], v[3], s[0], plane, pts, d, n); },
        true);
}

TEST(PlaneContacts, CylinderPlaneAgreesWithTheOracle)
{
    // The ODE cylinder is built only because make must return a pair; with the flag false it is
    // never collided, and the oracle alone judges the result.
    RunAgainstPlanes(
        405,
        [](float(*v)[3], float* s)
        {
            return std::make_pair(MakeCylinder(v[0], s[1] * 2, s[0], v[1]),
                                  OdeGeom::Cylinder(v[0], s[1] * 2, s[0], v[1]));
        },
        [](float(*v)[3], float* s, const float* plane, float* pts, float* d, float* n)
        { return IntersectCylinderPlane(v[0], s[1] * 2, s[0], v[1], plane, pts, d, n); },
        false);
}
