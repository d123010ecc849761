// Lathe: the closed tube and its volume, Pappus for slanted profiles, the half turn with its
// walls, material ids, retained orientation, the shared start angle, flips, refusals.
#include <cmath>

#include "alterations/MeshHelpers.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
// Each test builds a small profile of loose points, fills in an Options, runs the lathe alteration
// over it through the fixture's Lathe, and checks the mesh that replaces the profile in the same
// object. The expected counts, volumes and areas are worked out by hand from the number of sides,
// the turn angle and the profile. Only the last test compares against a stored digest, so it shows
// that the output changed but not which part.
class LatheTest : public AlterationMeshTest
{
protected:
    struct Options
    {
        // The defaults describe a full turn about z with both caps, so a test names only what it
        // changes. The side walls are on as well, but a full turn makes no faces for them.
        int axis = 2;
        float angle = 360, radius = 0;
        int sides = 10;
        bool retain = false, side1 = true, side2 = true, top = true, bottom = true, smoothCap = false,
             twoSided = false, flip = false, unsmooth = false, separate = false;
    };
    bool Lathe(vn_Object* o, const Options& c)
    {
        return Run(o, VN_ALT_LATHE,
                   [&](vn_ParamList& p)
                   {
                       p.GetItem(1)->value.i = c.axis;
                       p.GetItem(2)->value.f = c.angle;
                       p.GetItem(3)->value.f = c.radius;
                       p.GetItem(7)->value.i = c.sides;
                       // The order is the contract: entry i goes to parameter 8 + i, so retain is
                       // parameter 8 and separate is parameter 17. Moving an entry would silently
                       // switch a different option.
                       const bool flags[] = {c.retain,    c.side1,    c.side2, c.top,      c.bottom,
                                             c.smoothCap, c.twoSided, c.flip,  c.unsmooth, c.separate};
                       for (int i = 0; i < 10; ++i)
                           p.GetItem(8 + i)->value.b = flags[i] ? 1 : 0;
                   });
    }
    vn_Object* Profile(const std::vector<D3DXVECTOR3>& points)
    {
        // The face list is empty because the lathe reads only the points, in order, as a polyline.
        return MakeMesh(points, {}, alttest::kFvf, true);
    }
};
} // namespace

TEST_F(LatheTest, AnAxisParallelSegmentMakesAClosedPrismOfItsVolume)
{
    for (int sides : {3, 10, 64})
        for (bool smoothCap : {false, true})
        {
            SCOPED_TRACE(testing::Message() << sides << " sides" << (smoothCap ? ", smooth caps" : ""));
            const float r = 1.25f, h = 2.0f;
            vn_Object* o = Profile({{r, 0, 0}, {r, 0, h}});
            Options opt;
            opt.sides = sides;
            opt.smoothCap = smoothCap;
            ASSERT_TRUE(Lathe(o, opt));
            // One segment gives two triangles per side and each cap one per side: 10 sides make 20
            // + 10 + 10 = 40 faces. Smooth caps must not change the count.
            EXPECT_EQ(o->faceCount, uint32_t(2 * sides + 2 * sides)) << "the walls are off for a full turn";
            const Mesh m = Read(o);
            ExpectSane(m);
            gentest::ExpectClosed(m, 1e-5f);
            // The cross-section is a regular polygon, not a circle: n/2 * r^2 * sin(2 pi / n). For
            // 3 sides that is about 2.03, times the height 2 gives 4.06. The absolute value is
            // compared, so this check does not depend on the winding's direction.
            const double expected = sides / 2.0 * r * r * std::sin(2 * M_PI / sides) * h;
            EXPECT_NEAR(std::fabs(gentest::SignedVolume(m)), expected, 1e-4 * expected);
        }
}

TEST_F(LatheTest, SlantedProfilesMeetPappusAt256Sides)
{
    struct Case
    {
        std::vector<D3DXVECTOR3> profile;
        // A volume of 0 marks the profile whose ends stay open; its area is checked instead.
        double volume;
    };
    const Case cases[] = {
        {{{1, 0, 0}, {2, 0, 1}}, 7 * M_PI / 3},               // a frustum
        {{{0.5f, 0, 0}, {1.5f, 0, 0.5f}, {0.5f, 0, 1}}, 0.0}, // a ring of triangle section
    };
    for (const Case& c : cases)
    {
        vn_Object* o = Profile(c.profile);
        Options opt;
        opt.sides = 256;
        // The frustum needs its caps to be closed. On the ring profile they would add two discs of
        // radius 0.5, about 1.57 in all, to an expected area of 14.05 and break the 1% tolerance.
        opt.top = opt.bottom = c.volume != 0.0;
        ASSERT_TRUE(Lathe(o, opt));
        const Mesh m = Read(o);
        ExpectSane(m);
        if (c.volume != 0.0)
        {
            gentest::ExpectClosed(m, 1e-5f);
            EXPECT_NEAR(std::fabs(gentest::SignedVolume(m)), c.volume, 0.01 * c.volume);
        }
        else
        {
            // Open ends: the surface of revolution's area is 2 pi x (the centroid's distance) x
            // the profile's length (Pappus), the two slanted sides of length sqrt(1.25).
            double area = 0;
            gentest::AreaVectorSum(m, &area);
            const double length = std::sqrt(1.25);
            // Each slanted side runs between distances 0.5 and 1.5 from the axis, so its centroid
            // lies at 1.0.
            const double expected = 2 * M_PI * (1.0 * length + 1.0 * length);
            EXPECT_NEAR(area, expected, 0.01 * expected);
        }
    }
}

TEST_F(LatheTest, AHalfTurnIsClosedByItsWalls)
{
    vn_Object* o = Profile({{1, 0, 0}, {1, 0, 1}});
    Options opt;
    opt.angle = 180;
    opt.sides = 32;
    ASSERT_TRUE(Lathe(o, opt));
    // Surface 64, caps 32 each, and two triangles for the single segment in each of the two end
    // walls: 132 faces.
    EXPECT_EQ(o->faceCount, 2u * 32 + 32 + 32 + 2 + 2);
    const Mesh m = Read(o);
    gentest::ExpectClosed(m, 1e-5f);
    // The 32 sides share 180 degrees, so each wedge spans pi / 32 rather than 2 pi / 32. With
    // radius and height 1 the volume is about 1.568, just under the half cylinder's pi / 2.
    const double expected = 32 / 2.0 * std::sin(M_PI / 32);
    EXPECT_NEAR(std::fabs(gentest::SignedVolume(m)), expected, 1e-4);
}

TEST_F(LatheTest, SeparateMaterialIndexesNameEachPart)
{
    vn_Object* o = Profile({{1, 0, 0}, {1, 0, 1}, {2, 0, 2}});
    Options opt;
    opt.angle = 90;
    opt.sides = 4;
    opt.separate = true;
    ASSERT_TRUE(Lathe(o, opt));
    EXPECT_GE(o->MaterialCount(), 5u);
    const Mesh m = Read(o);
    // Surface 2 x 4 x 2, top 4, bottom 4, side 1 and side 2 2 x 2 each.
    std::vector<uint32_t> expected;
    // Face order and id order differ: the caps follow the surface but carry ids 3 and 4, while the
    // walls come last with ids 1 and 2.
    expected.insert(expected.end(), 16, 0);
    expected.insert(expected.end(), 4, 3);
    expected.insert(expected.end(), 4, 4);
    expected.insert(expected.end(), 4, 1);
    expected.insert(expected.end(), 4, 2);
    EXPECT_EQ(m.attributes, expected);
}

TEST_F(LatheTest, EveryProfilePointStartsAtAngleZero)
{
    // Points on different sides of the axis all start on +y (the lathe ignores where a
    // point lies around the axis, only how far it is).
    vn_Object* o = Profile({{1, 0, 0}, {0, -2, 1}, {0, 0, 2}});
    Options opt;
    opt.top = opt.bottom = false;
    ASSERT_TRUE(Lathe(o, opt));
    const Mesh m = Read(o);
    const float r[] = {1, 2, 0};
    for (int j = 0; j < 3; ++j)
    {
        // Ten sides make rings of 11 vertices, the last repeating the first's place at a full
        // turn, so ring j starts at index 11 * j.
        const D3DXVECTOR3& p = m.positions[size_t(j) * 11];
        EXPECT_NEAR(p.x, 0.0f, 1e-6f);
        EXPECT_NEAR(p.y, r[j], 1e-6f);
        EXPECT_NEAR(p.z, float(j), 1e-6f);
    }
    // The point on the axis makes a ring of coincident points.
    for (int n = 0; n <= 10; ++n)
        EXPECT_NEAR(D3DXVec3Length(&m.positions[22 + size_t(n)]), 2.0f, 1e-6f);
}

TEST_F(LatheTest, RetainedOrientationCircleEachPoint)
{
    vn_Object* o = Profile({{3, 1, 0}, {4, 1, 1}});
    Options opt;
    opt.retain = true;
    opt.radius = 2;
    opt.top = opt.bottom = false;
    ASSERT_TRUE(Lathe(o, opt));
    const Mesh m = Read(o);
    const D3DXVECTOR3 points[] = {{3, 1, 0}, {4, 1, 1}};
    for (int j = 0; j < 2; ++j)
        for (int n = 0; n <= 10; ++n)
        {
            // With retained orientation the profile point itself is the centre of its ring, so the
            // offset has the length of the radius option and no part along the z axis.
            const D3DXVECTOR3 d = m.positions[size_t(j * 11 + n)] - points[j];
            EXPECT_NEAR(D3DXVec3Length(&d), 2.0f, 1e-5f);
            EXPECT_NEAR(d.z, 0.0f, 1e-6f);
        }
}

TEST_F(LatheTest, FlipWithTwoSidedNegatesNormalsButKeepsTheWinding)
{
    Options plain, flipped;
    // Both runs are two-sided; flip is set only in the second, so it alone accounts for the
    // difference.
    plain.twoSided = flipped.twoSided = flipped.flip = true;
    vn_Object* a = Profile({{1, 0, 0}, {1, 0, 1}});
    vn_Object* b = Profile({{1, 0, 0}, {1, 0, 1}});
    ASSERT_TRUE(Lathe(a, plain));
    ASSERT_TRUE(Lathe(b, flipped));
    const Mesh ma = Read(a), mb = Read(b);
    EXPECT_EQ(ma.indices, mb.indices);
    ASSERT_EQ(ma.normals.size(), mb.normals.size());
    const D3DXVECTOR3 sum = ma.normals[5] + mb.normals[5];
    EXPECT_LT(D3DXVec3Length(&sum), 1e-5f);
}

TEST_F(LatheTest, RefusalsLeaveTheProfile)
{
    vn_Object* o = Profile({{1, 0, 0}, {1, 0, 1}});
    Options zero, none, huge;
    zero.angle = 0;
    none.sides = 0;
    // Two rings of 0x7FFFFFFF + 1 vertices make 2^32, a count that would wrap to 0 in 32 bits.
    huge.sides = 0x7FFFFFFF; // a script-set count: 64-bit sizes, refused by the storage
    EXPECT_FALSE(Lathe(o, zero));
    EXPECT_FALSE(Lathe(o, none));
    EXPECT_FALSE(Lathe(o, huge));
    EXPECT_EQ(o->vertexCount, 2u);
}

// The whole output (counts, positions, normals, layer coordinates, indices, parts) over a table of
// profiles and options, pinned by one digest: a change that only restructures the lathe keeps it.
TEST_F(LatheTest, KeepsItsOutputOverATableOfOptions)
{
    const std::vector<std::vector<D3DXVECTOR3>> profiles = {
        {{1, 0, 0}, {1.5f, 0, 1}, {0.5f, 0, 2}},
        {{0.5f, 0.25f, -1}, {2, 0, 0}, {2, 0.5f, 1}, {1, 0, 2.5f}},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}};
    const float angles[] = {360, 180, 90, -120};
    gentest::Digest d;
    int built = 0;
    for (int n = 0; n < 48; ++n)
    {
        Options opt;
        // The same n % 3 also picks the profile, so each axis is paired with one profile. For n =
        // 17: axis 2, 180 degrees, radius 0.5 and 3 sides.
        opt.axis = n % 3;
        opt.angle = angles[(n / 3) % 4];
        opt.radius = (n / 12) % 2 ? 0.5f : 0.0f;
        opt.sides = 3 + 7 * ((n / 2) % 2);
        // The unsigned product wraps, and its bits 7 to 16 become the ten flags. Set 0 has every
        // flag off; set 1 has all on but side2, top and unsmooth.
        const unsigned bits = unsigned(n) * 2654435761u;
        bool* flags[] = {&opt.retain,    &opt.side1,    &opt.side2, &opt.top,      &opt.bottom,
                         &opt.smoothCap, &opt.twoSided, &opt.flip,  &opt.unsmooth, &opt.separate};
        for (int i = 0; i < 10; ++i)
            *flags[i] = ((bits >> (i + 7)) & 1) != 0;
        vn_Object* o = Profile(profiles[size_t(n) % profiles.size()]);
        // The wrap is added before the lathe so that the profile has layer coordinates when it is
        // turned.
        o->AddUVWrap();
        if (Lathe(o, opt)) ++built;
        // The object is added even after a refusal, so the digest depends on all 48 sets and their
        // order.
        gentest::AddMeshToDigest(d, o);
    }
    EXPECT_EQ(built, 48);
    EXPECT_EQ(d.Value(), 0x2e0ac55ec32dce83ull)
        << "digest 0x" << std::hex << d.Value() << std::dec << " from " << built << " sets";
}
