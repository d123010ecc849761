// The solid generators (cylinder family, torus and spring, donut, star, face, prism, rounded box,
// frame): counts of the documented examples, closure, volumes against closed forms, winding
// against normals, separate materials, and the degenerate and out-of-range parameters.
#include <cmath>
#include <functional>

#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;
using gentest::Read;

namespace
{
constexpr double kPi = 3.14159265358979;

// One parameter change for a generated shape. The value is held as a float whatever the type, so
// whole numbers in the tables must be exact in a float: 2000000000 is (15625000 x 128), and a
// constant that is not would be a narrowing error in the braces.
struct Edit
{
    int index;
    char type; // 'f' float, 'i' int, 'b' bool
    float value;
};

class SolidsTest : public GeneratorTest
{
protected:
    // Runs the edits in table order, so a later edit of the same index wins. A type letter other
    // than f, i or b changes nothing and reports nothing. Callers apply edits before the rebuild
    // they are meant to affect.
    void Apply(vn_Object* o, const std::vector<Edit>& edits)
    {
        for (const Edit& e : edits)
        {
            if (e.type == 'f') Set(o, e.index, e.value);
            if (e.type == 'i') SetInt(o, e.index, int(e.value));
            if (e.type == 'b') SetBool(o, e.index, e.value != 0);
        }
    }
    // Index storage poisoned first, so an index the generator forgets shows.
    void Poison(vn_Object* o, uint32_t vertices, uint32_t faces)
    {
        // When the allocation is refused there is no index storage to fill. Vertices must be at
        // least 1, since vertices - 1 is unsigned and would wrap at 0.
        if (!o->AllocateGeometry(vertices, faces)) return;
        o->LockIndices();
        for (uint32_t n = 0; n < o->indexCount; ++n)
            o->SetIndex(n, vertices - 1);
        o->UnlockIndices(true);
    }
    // Returns one (u, v) pair per vertex of the given texture set. The callers add a UV wrap and
    // rebuild first.
    std::vector<std::pair<float, float>> Coords(vn_Object* o, int set = 0)
    {
        std::vector<std::pair<float, float>> uv;
        o->LockVertices();
        for (uint32_t i = 0; i < o->vertexCount; ++i)
        {
            // Starting from NAN means a coordinate that is not written fails the callers' isfinite
            // checks instead of passing as zero.
            float u = NAN, v = NAN;
            o->GetVertexTexCoord(set, i, &u, &v);
            uv.push_back({u, v});
        }
        o->UnlockVertices(true);
        return uv;
    }
};

// One row of the count test: a shape kind, its edits from the defaults, and the exact totals
// expected after the rebuild.
struct CountCase
{
    const char* name;
    int kind;
    std::vector<Edit> edits;
    uint32_t vertices, faces;
};
} // namespace

// The counts the documentation gives for its examples (normals in the format, so two-sided
// shapes double their vertices).
TEST_F(SolidsTest, DocumentedExamplesHaveTheirCounts)
{
    // Totals can be traced by hand. The donut sector switches off the second side (parameter 5): 3
    // steps have 4 spokes of 2 points, so 8 vertices, and 2 faces a step, so 6. The default star
    // with that switch off has a centre and 2 x 5 rim points, so 11 vertices and 10 faces.
    const CountCase cases[] = {
        {"torus", VN_OBJ_TORUS, {}, 121, 200},
        {"spring", VN_OBJ_SPRING, {}, 253, 400},
        {"spring of 3 segments", VN_OBJ_SPRING, {{6, 'i', 3}}, 7 * 11 + 2 * 22, 2 * 10 * 6 + 40},
        {"donut", VN_OBJ_DONUT, {}, 40, 40},
        {"donut sector", VN_OBJ_DONUT, {{3, 'f', 90}, {4, 'i', 3}, {5, 'b', 0}}, 8, 6},
        {"star", VN_OBJ_STAR, {{5, 'b', 0}}, 11, 10},
        {"star sector", VN_OBJ_STAR, {{3, 'f', 180}, {4, 'i', 2}, {5, 'b', 0}}, 7, 4},
        {"cylinder", VN_OBJ_CYLINDER, {}, 66, 40},
        {"cone", VN_OBJ_CONE, {}, 44, 20},
        {"pyramid", VN_OBJ_PYRAMID, {}, 20, 8},
        {"tube", VN_OBJ_TUBE, {}, 88, 80},
        {"rounded box", VN_OBJ_ROUNDED_BOX, {}, 224, 204},
        {"prism", VN_OBJ_PRISM, {}, 18, 8},
        {"prism fans", VN_OBJ_PRISM, {{4, 'i', 2}, {10, 'b', 0}}, 7 * 2 + 2 * 5, 8 + 8},
        {"face", VN_OBJ_FACE, {}, 6, 2},
        {"frame", VN_OBJ_FRAME, {}, 80, 40},
    };
    for (const CountCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        vn_Object* o = Make(c.kind);
        Apply(o, c.edits);
        // Must come after the edits and before the rebuild: poisoning later would overwrite the
        // indices under test.
        Poison(o, c.vertices, c.faces);
        o->RebuildGeometry();
        EXPECT_EQ(o->vertexCount, c.vertices);
        EXPECT_EQ(o->faceCount, c.faces);
        gentest::Mesh m = Read(o);
        gentest::ExpectIndicesValid(m);
        gentest::ExpectNoNaN(m);
    }
}

namespace
{
struct SolidCase
{
    const char* name;
    int kind;
    std::vector<Edit> edits;
    // Must be positive, because the allowed error is tolerance times this value and the signed
    // volume is positive only for outward winding.
    double volume;        // expected
    double tolerance;     // relative
    // The tube and the full torus have 1; the same shapes with a partial sweep have 0, because end
    // caps close them.
    int holes;            // of the surface welded closed; -1 where T-junctions keep it open
    bool analyticNormals; // winding follows the written normals
};

// Volume of a prism over a regular n-gon with corners at radius r, not of a round cylinder.
// Cyl(10, 3, 5) is 132.25 where the circle would give 141.37, which is why faceted shapes can be
// held to 1e-5.
double Cyl(double n, double r, double h)
{
    return n / 2 * r * r * std::sin(2 * kPi / n) * h;
}
// Triangle area from its three sides. For 3, 2, 3, s is 4 and the area is sqrt(4 x 1 x 2 x 1) =
// 2.83. Sides that cannot meet make the root's argument negative and give NaN.
double Heron(double a, double b, double c)
{
    const double s = (a + b + c) / 2;
    return std::sqrt(s * (s - a) * (s - b) * (s - c));
}
// Volume of a box with every side grown by a ball of radius r: the box, six slabs, twelve quarter
// cylinders and eight ball corners. The lengths are the inner ones, so a side of 5 with radius 1
// is passed as 3: Steiner(3, 3, 3, 1) = 27 + 54 + 28.27 + 4.19 = 113.46.
double Steiner(double lx, double ly, double lz, double r)
{
    return lx * ly * lz + 2 * r * (lx * ly + ly * lz + lx * lz) + kPi * r * r * (lx + ly + lz) +
           4.0 / 3.0 * kPi * r * r * r;
}
} // namespace

// Closed shapes: welded closure, area vectors summing to zero, the divergence volume against its
// closed form, outward winding.
TEST_F(SolidsTest, ClosedShapesHaveTheirVolumes)
{
    // Shapes measured against a true curve (fine torus, rounded box) get 1 percent, since their
    // facets cut inside it. The others use polygon formulas: the half tube has 10 steps of pi /
    // 10. The pill's side of 2 leaves an inner length of 2 - 2 x 1 = 0. The uneven frame's opening
    // is 5 - 1 - 0.5 = 3.5 by 3 - 0.25 - 0.5 = 2.25. A negative height expects the same positive
    // volume, so its winding must still face outwards.
    const SolidCase cases[] = {
        {"cylinder", VN_OBJ_CYLINDER, {}, Cyl(10, 3, 5), 1e-5, 0, true},
        {"cylinder segmented", VN_OBJ_CYLINDER, {{5, 'i', 17}, {6, 'i', 4}}, Cyl(17, 3, 5), 1e-5, 0, true},
        {"cone", VN_OBJ_CONE, {}, Cyl(10, 3, 5) / 3, 1e-5, 0, true},
        {"pyramid", VN_OBJ_PYRAMID, {}, 2 * 9.0 * 5 / 3, 1e-5, 0, false},
        {"gengon", VN_OBJ_GENGON, {}, Cyl(6, 3, 5), 1e-5, 0, false},
        {"tube", VN_OBJ_TUBE, {}, Cyl(10, 3, 5) - Cyl(10, 2, 5), 1e-5, 1, true},
        {"tube half turn",
         VN_OBJ_TUBE,
         {{4, 'f', 180}},
         10 / 2.0 * (9 - 4) * std::sin(kPi / 10) * 5,
         1e-5,
         0,
         true},
        {"negative height", VN_OBJ_CYLINDER, {{2, 'f', -5}}, Cyl(10, 3, 5), 1e-5, 0, true},
        {"spindle", VN_OBJ_SPINDLE, {}, Cyl(10, 3, 2) + 2 * Cyl(10, 3, 3) / 3, 1e-5, 0, false},
        {"torus fine", VN_OBJ_TORUS, {{6, 'i', 64}, {7, 'i', 64}}, 2 * kPi * kPi * 3 * 1, 0.01, 1, true},
        {"torus half",
         VN_OBJ_TORUS,
         {{3, 'f', 180}, {6, 'i', 64}, {7, 'i', 64}},
         kPi * kPi * 3,
         0.01,
         0,
         true},
        {"prism", VN_OBJ_PRISM, {}, Heron(3, 2, 3) * 5, 1e-5, 0, true},
        {"prism fans",
         VN_OBJ_PRISM,
         {{4, 'i', 3}, {7, 'i', 2}, {10, 'b', 0}},
         Heron(3, 2, 3) * 5,
         1e-5,
         0,
         true},
        {"rounded box", VN_OBJ_ROUNDED_BOX, {{7, 'i', 16}}, Steiner(3, 3, 3, 1), 0.01, 0, true},
        {"rounded box pill",
         VN_OBJ_ROUNDED_BOX,
         {{0, 'f', 2}, {7, 'i', 16}},
         Steiner(0, 3, 3, 1),
         0.01,
         0,
         true},
        {"rounded box sharp", VN_OBJ_ROUNDED_BOX, {{6, 'f', 0}}, 125, 1e-5, -1, true},
        {"frame", VN_OBJ_FRAME, {}, 1 * (5 * 3 - 4 * 2), 1e-5, -1, true},
        {"frame uneven",
         VN_OBJ_FRAME,
         {{3, 'f', 1}, {6, 'f', 0.25f}, {7, 'i', 5}, {9, 'i', 2}},
         1 * (5 * 3 - 3.5 * 2.25),
         1e-5,
         -1,
         true},
    };
    for (const SolidCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        vn_Object* o = Make(c.kind);
        Apply(o, c.edits);
        o->RebuildGeometry();
        // Stops the whole test, later rows included, before a shape without storage is read.
        ASSERT_TRUE(o->HasStore());
        gentest::Mesh m = Read(o);
        gentest::ExpectIndicesValid(m);
        gentest::ExpectNoNaN(m);
        double area = 0;
        const D3DXVECTOR3 sum = gentest::AreaVectorSum(m, &area);
        // The bound scales with the total area, so it suits any size. It also covers the rows with
        // holes of -1, because T-junctions leave no area uncovered and the sum still vanishes.
        EXPECT_LT(D3DXVec3Length(&sum), 1e-5 * area);
        if (c.holes >= 0) gentest::ExpectClosed(m, 1e-5f * 5, c.holes);
        const double volume = gentest::SignedVolume(m);
        EXPECT_NEAR(volume, c.volume, c.tolerance * c.volume);
        if (c.analyticNormals) gentest::ExpectWindingFollowsNormals(m);
        // Averaged normals (the Spindle's) are means of unit normals, not unit themselves.
        if (c.analyticNormals)
        {
            for (const D3DXVECTOR3& n : m.normals)
                EXPECT_NEAR(D3DXVec3Length(&n), 1.0f, 1e-4f);
        }
    }
}

TEST_F(SolidsTest, SmoothNormalsAreAnalyticAndSmoothOffGivesFaceNormals)
{
    vn_Object* o = Make(VN_OBJ_TORUS);
    o->RebuildGeometry();
    gentest::Mesh m = Read(o);
    for (size_t i = 0; i < m.positions.size(); ++i)
    {
        // The tube's centre line is the circle of radius 3: the normal points from it.
        const D3DXVECTOR3& p = m.positions[i];
        // Distance from the z axis. With a tube of radius 1 around a circle of radius 3 it stays
        // between 2 and 4, so the division below cannot meet zero.
        const float ring = std::sqrt(p.x * p.x + p.y * p.y);
        D3DXVECTOR3 centre(p.x * 3 / ring, p.y * 3 / ring, 0), d = p - centre;
        EXPECT_NEAR(D3DXVec3Length(&d), 1.0f, 1e-5f);
        EXPECT_NEAR(D3DXVec3Dot(&d, &m.normals[i]), 1.0f, 1e-5f);
    }
    for (int kind : {VN_OBJ_CYLINDER, VN_OBJ_TORUS})
    {
        SCOPED_TRACE(kind);
        vn_Object* flat = Make(kind);
        // The smooth switch has a different parameter index in each kind: 19 for the cylinder, 21
        // for the torus.
        SetBool(flat, kind == VN_OBJ_CYLINDER ? 19 : 21, false);
        flat->RebuildGeometry();
        gentest::Mesh f = Read(flat);
        // Every face corner has a vertex of its own (disc centres no face uses stay).
        std::vector<int> uses(f.positions.size(), 0);
        // The count is raised before it is compared, so the second face corner to use a vertex
        // fails.
        for (uint32_t v : f.indices)
            EXPECT_EQ(++uses[v], 1);
        for (size_t face = 0; face < f.indices.size() / 3; ++face)
        {
            D3DXVECTOR3 x = gentest::FaceCross(f, face);
            // A face with almost no area has no dependable direction to compare with.
            if (D3DXVec3Length(&x) < 1e-6f) continue;
            D3DXVec3Normalize(&x, &x);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(D3DXVec3Dot(&x, &f.normals[f.indices[3 * face + k]]), 1.0f, 1e-4f);
        }
    }
}

TEST_F(SolidsTest, FlipSidesTurnsWindingAndNormalsInwards)
{
    for (int kind : {VN_OBJ_CYLINDER, VN_OBJ_ROUNDED_BOX, VN_OBJ_FRAME})
    {
        SCOPED_TRACE(kind);
        vn_Object* o = Make(kind);
        // Parameter index of the flip switch in each kind.
        const int flip = kind == VN_OBJ_CYLINDER ? 20 : kind == VN_OBJ_ROUNDED_BOX ? 37 : 20;
        SetBool(o, flip, true);
        o->RebuildGeometry();
        gentest::Mesh m = Read(o);
        // Outward winding gives a positive volume, so a negative one shows the faces were turned.
        // The next check then fails if the normals were not turned with them.
        EXPECT_LT(gentest::SignedVolume(m), 0.0);
        gentest::ExpectWindingFollowsNormals(m);
    }
}

TEST_F(SolidsTest, TwoSidedAddsBackFacesWithTheirOwnVertices)
{
    vn_Object* o = Make(VN_OBJ_CYLINDER);
    SetBool(o, 18, true);
    o->RebuildGeometry();
    // Twice the one-sided cylinder's 66 vertices and 40 faces. Each back face cancels its front
    // face in the signed volume, hence the zero below.
    EXPECT_EQ(o->vertexCount, 132u);
    EXPECT_EQ(o->faceCount, 80u);
    gentest::Mesh m = Read(o);
    EXPECT_NEAR(gentest::SignedVolume(m), 0.0, 1e-3);
    gentest::ExpectWindingFollowsNormals(m);
}

TEST_F(SolidsTest, PartialSweepCapsCarryTheirSurfaceNumbers)
{
    vn_Object* o = Make(VN_OBJ_TUBE);
    Set(o, 4, 90);
    SetBool(o, 21, true);
    o->RebuildGeometry();
    EXPECT_GE(o->MaterialCount(), 6u);
    gentest::Mesh m = Read(o);
    std::vector<int> seen(6, 0);
    for (uint32_t a : m.attributes)
    {
        // Has to stop the test here: a larger number would write past the six counters.
        ASSERT_LT(a, 6u);
        ++seen[a];
    }
    for (int s = 0; s < 6; ++s)
        EXPECT_GT(seen[size_t(s)], 0) << s;
    gentest::ExpectClosed(m, 5e-5f);
    // A quarter turn in 10 steps of pi / 20: 5 x 5 x (9 - 4) x sin(pi / 20) = 19.55.
    EXPECT_NEAR(gentest::SignedVolume(m), 5 * 10 / 2.0 * (9 - 4) * std::sin(kPi / 20), 1e-4);
}

// Angles a script sets far past a full turn cost no loop and keep the shape; a cone apex under
// a partial sweep gives finite cap coordinates.
TEST_F(SolidsTest, FarAnglesAndApexCoordinatesStayFinite)
{
    vn_Object* o = Make(VN_OBJ_CYLINDER);
    // Ten million whole turns, a value a float holds exactly, so the default face count of 40 must
    // come out.
    Set(o, 3, 3.6e9f);
    o->RebuildGeometry();
    EXPECT_EQ(o->faceCount, 40u);
    gentest::Mesh m = Read(o);
    gentest::ExpectNoNaN(m);
    gentest::ExpectClosed(m, 5e-4f, 0);

    vn_Object* cone = Make(VN_OBJ_CONE);
    Set(cone, 4, 120);
    // The wrap is added before the rebuild, so that the rebuild has texture coordinates to fill.
    cone->AddUVWrap();
    cone->RebuildGeometry();
    ASSERT_TRUE(cone->HasStore());
    for (const auto& [u, v] : Coords(cone))
    {
        EXPECT_TRUE(std::isfinite(u));
        EXPECT_TRUE(std::isfinite(v));
    }

    vn_Object* torus = Make(VN_OBJ_TORUS);
    Set(torus, 2, -7.2e8f);
    Set(torus, 4, 1e9f);
    torus->AddUVWrap();
    torus->RebuildGeometry();
    EXPECT_EQ(torus->faceCount, 200u);
    for (const auto& [u, v] : Coords(torus))
    {
        EXPECT_TRUE(std::isfinite(u));
        EXPECT_TRUE(std::isfinite(v));
    }
}

// Segment counts a script sets past their maximum are refused before anything is allocated.
TEST_F(SolidsTest, CountsPastTheStorageLimitAreRefused)
{
    // Two counts of 2000000000 multiply to 4e18, far past 32 bits, so a limit compared after a
    // 32-bit product would see a wrapped number. The donut has one count, but two faces a step and
    // three indices a face also pass that range. The spring's 3e30 is a float beyond any int, so a
    // count derived from it needs its bound before conversion.
    const std::pair<int, std::vector<Edit>> cases[] = {
        {VN_OBJ_CYLINDER, {{5, 'i', 2000000000}, {6, 'i', 2000000000}}},
        {VN_OBJ_TORUS, {{6, 'i', 2000000000}, {7, 'i', 2000000000}}},
        {VN_OBJ_SPRING, {{3, 'f', 3e30f}}},
        {VN_OBJ_ROUNDED_BOX, {{7, 'i', 2000000000}}},
        {VN_OBJ_PRISM, {{4, 'i', 2000000000}, {7, 'i', 2000000000}}},
        {VN_OBJ_FRAME, {{7, 'i', 2000000000}, {8, 'i', 2000000000}}},
        {VN_OBJ_DONUT, {{4, 'i', 2000000000}}},
    };
    for (const auto& [kind, edits] : cases)
    {
        SCOPED_TRACE(kind);
        vn_Object* o = Make(kind);
        Apply(o, edits);
        o->RebuildGeometry();
        EXPECT_FALSE(o->HasStore());
        EXPECT_EQ(o->faceCount, 0u);
    }
}

TEST_F(SolidsTest, RefusedShapesLeaveNoGeometry)
{
    // The third row's sides 1, 1, 3 cannot form a triangle, since 1 + 1 < 3.
    const std::pair<int, std::vector<Edit>> cases[] = {
        {VN_OBJ_CYLINDER,
         {{12, 'b', 0}, {13, 'b', 0}, {14, 'b', 0}, {15, 'b', 0}, {16, 'b', 0}, {17, 'b', 0}}},
        {VN_OBJ_CYLINDER, {{0, 'f', 0}, {1, 'f', 0}}},
        {VN_OBJ_PRISM, {{0, 'f', 1}, {1, 'f', 1}, {2, 'f', 3}}},
        {VN_OBJ_PRISM, {{3, 'f', 0}, {8, 'b', 0}, {9, 'b', 0}}},
        {VN_OBJ_FRAME, {{10, 'b', 0}, {11, 'b', 0}, {12, 'b', 0}, {13, 'b', 0}}},
        {VN_OBJ_ROUNDED_BOX, {{0, 'f', 0}}},
    };
    for (const auto& [kind, edits] : cases)
    {
        SCOPED_TRACE(kind);
        vn_Object* o = Make(kind);
        // Built once with the defaults, so the second rebuild has to drop existing storage, not
        // merely decline to create it.
        o->RebuildGeometry();
        ASSERT_TRUE(o->HasStore());
        Apply(o, edits);
        o->RebuildGeometry();
        EXPECT_FALSE(o->HasStore());
    }
}

TEST_F(SolidsTest, FlatShapesFaceTheirDocumentedSides)
{
    // The default Donut's front faces face -z; with the radii exchanged +z.
    for (float r2 : {1.0f, 5.0f})
    {
        vn_Object* o = Make(VN_OBJ_DONUT);
        SetBool(o, 5, false);
        Set(o, 1, r2);
        o->RebuildGeometry();
        gentest::Mesh m = Read(o);
        const D3DXVECTOR3 sum = gentest::AreaVectorSum(m);
        EXPECT_EQ(sum.z < 0, r2 < 3.0f);
        gentest::ExpectWindingFollowsNormals(m);
        // Area between two true circles; the next line scales it to ten-sided rings by 10 / (2 pi)
        // x sin(2 pi / 10). For r2 = 1 that is 8 pi down to 23.51, for r2 = 5 it is 16 pi down to
        // 47.02.
        const double ring = kPi * std::fabs(9.0 - r2 * r2);
        EXPECT_NEAR(std::fabs(sum.z), ring * 10 / (2 * kPi) * std::sin(2 * kPi / 10), 1e-3);
    }
    vn_Object* star = Make(VN_OBJ_STAR);
    SetBool(star, 5, false);
    star->RebuildGeometry();
    gentest::Mesh m = Read(star);
    gentest::ExpectWindingFollowsNormals(m);
    // Vertex 0 is the centre and is skipped. Odd vertices are the notches at radius 1, even ones
    // the points at radius 3.
    for (size_t i = 1; i < m.positions.size(); ++i)
        EXPECT_NEAR(D3DXVec3Length(&m.positions[i]), i % 2 == 1 ? 1.0f : 3.0f, 1e-5f) << i;
    // Points at the start angle's polar direction, the notch half a step before it.
    EXPECT_NEAR(m.positions[2].x, 3.0f, 1e-5f);
    // Five points are 2 pi / 5 apart, so half a step is pi / 5.
    EXPECT_NEAR(std::atan2(m.positions[1].y, m.positions[1].x), -kPi / 5, 1e-5);

    vn_Object* face = Make(VN_OBJ_FACE);
    face->RebuildGeometry();
    gentest::Mesh f = Read(face);
    EXPECT_EQ(f.indices[0], 2u);
    EXPECT_EQ(f.indices[1], 1u);
    EXPECT_EQ(f.indices[2], 0u);
    gentest::ExpectWindingFollowsNormals(f);
    vn_Object* degenerate = Make(VN_OBJ_FACE);
    Set(degenerate, 6, -3);
    Set(degenerate, 7, 3);
    degenerate->RebuildGeometry();
    // Three vertices remain although no face does, so the vertex count alone does not tell whether
    // a Face has anything to draw.
    EXPECT_EQ(degenerate->vertexCount, 3u);
    EXPECT_EQ(degenerate->faceCount, 0u);
}

TEST_F(SolidsTest, RoundedBoxPiecesAndGroups)
{
    vn_Object* o = Make(VN_OBJ_ROUNDED_BOX);
    SetBool(o, 38, true);
    Set(o, 2, -5);
    o->RebuildGeometry();
    EXPECT_EQ(o->MaterialCount(), 3u);
    gentest::Mesh m = Read(o);
    for (size_t f = 0; f < m.attributes.size(); ++f)
    {
        const D3DXVECTOR3 x = gentest::FaceCross(m, f);
        const D3DXVECTOR3& a = m.positions[m.indices[3 * f]];
        // Only clear cases are judged: faces tilted upwards near the top must carry 0, faces
        // tilted downwards near the bottom 2. For any other face the expected value is its own
        // number, so the comparison passes. With a height of -5 the box runs from z = 0 down to
        // -5.
        const uint32_t expected = x.z > 0.1f * D3DXVec3Length(&x) && a.z > -2.0f    ? 0u
                                  : x.z < -0.1f * D3DXVec3Length(&x) && a.z < -3.0f ? 2u
                                                                                    : m.attributes[f];
        EXPECT_EQ(m.attributes[f], expected) << f;
    }
    for (const D3DXVECTOR3& p : m.positions)
    {
        EXPECT_LE(p.z, 1e-5f);
        EXPECT_GE(p.z, -5.0f - 1e-5f);
    }
    // The 5 percent allowance is wider than in the volume test because this box keeps its default,
    // coarser rounding.
    EXPECT_NEAR(gentest::SignedVolume(m), Steiner(3, 3, 3, 1), 0.05 * Steiner(3, 3, 3, 1));
    // Switching off only the corner named "Tp/Bk/Lft" removes the one at +x, +y, +z.
    vn_Object* c = Make(VN_OBJ_ROUNDED_BOX);
    SetBool(c, 28, false);
    c->RebuildGeometry();
    EXPECT_EQ(c->vertexCount, 224u - 13u);
    gentest::Mesh cm = Read(c);
    // With sides of 5 and radius 1, the corner piece starts at x = y = 1.5 and z = 4. The extra
    // 0.1 keeps the neighbouring edge and face pieces, which end on those limits, out of the
    // check.
    for (const D3DXVECTOR3& p : cm.positions)
        EXPECT_FALSE(p.x > 1.6f && p.y > 1.6f && p.z > 4.1f) << p.x << " " << p.y << " " << p.z;
}
