// The Boolean: union, intersection and subtraction of boxes (overlapping, coplanar, touching,
// disjoint) and of a box and a sphere against exact volumes; results closed across their
// T-junctions and outward; points inside and outside agreeing with both operands' own point test;
// merge counts, fracture areas, materials by step, the facing rule on shared faces, and the inputs
// that build nothing.
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#ifdef VN_TEST_CGAL
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>

#include "tests/generators/CgalPeer.h"
#endif

#include "foundation/Utility.h"
#include "generators/BooleanTree.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;
using gentest::Read;

namespace
{
enum
{
    kShowParts = 0,
    kOperation = 1,
    kSwap = 2,
    kSeparate = 3,
    kKeepMaterials = 4,
    kDeleteFirst = 5,
    kDeleteSecond = 6,
};
enum
{
    kUnion = 0,
    kIntersection = 1,
    kSubtract = 2,
    kFracture = 3,
    kMerge = 4,
};

// Every edge is matched by edges running the other way along the same line that cover it: the
// surface is closed even where a vertex of one face lies inside another face's edge.
void ExpectClosedAcrossTJunctions(const gentest::Mesh& m, float tolerance)
{
    struct Edge
    {
        D3DXVECTOR3 a, b;
    };
    std::vector<Edge> edges;
    for (size_t f = 0; f < m.indices.size() / 3; ++f)
    {
        const D3DXVECTOR3 c = gentest::FaceCross(m, f);
        if (D3DXVec3Length(&c) < 1e-9f) continue;
        for (int k = 0; k < 3; ++k)
            edges.push_back({m.positions[m.indices[3 * f + k]], m.positions[m.indices[3 * f + (k + 1) % 3]]});
    }
    int open = 0;
    for (const Edge& e : edges)
    {
        D3DXVECTOR3 d = e.b - e.a;
        const float length = D3DXVec3Length(&d);
        if (length <= tolerance) continue;
        d /= length;
        std::vector<std::pair<float, float>> cover;
        for (const Edge& o : edges)
        {
            const D3DXVECTOR3 oa = o.a - e.a, ob = o.b - e.a;
            const float sa = D3DXVec3Dot(&oa, &d), sb = D3DXVec3Dot(&ob, &d);
            if (sb >= sa) continue; // the same way
            const D3DXVECTOR3 ra = oa - d * sa, rb = ob - d * sb;
            if (D3DXVec3Length(&ra) > tolerance || D3DXVec3Length(&rb) > tolerance) continue;
            cover.push_back({sb, sa});
        }
        std::sort(cover.begin(), cover.end());
        float reached = 0;
        for (const auto& [from, to] : cover)
        {
            if (from > reached + tolerance) break;
            reached = std::max(reached, to);
        }
        if (reached < length - tolerance) ++open;
    }
    EXPECT_EQ(open, 0) << "edges not covered the other way, of " << edges.size();
}

// The volume of a closed mesh below the plane z = h: the divergence of (0, 0, z - h) over the
// mesh clipped to z <= h (the cap in the plane adds nothing).
double VolumeBelow(const gentest::Mesh& m, double h)
{
    double volume = 0;
    for (size_t f = 0; f < m.indices.size() / 3; ++f)
    {
        std::vector<D3DXVECTOR3> poly;
        for (int k = 0; k < 3; ++k)
        {
            const D3DXVECTOR3 &p = m.positions[m.indices[3 * f + k]],
                              &q = m.positions[m.indices[3 * f + (k + 1) % 3]];
            if (p.z <= h) poly.push_back(p);
            if ((p.z <= h) != (q.z <= h))
            {
                const float s = float((h - p.z) / (q.z - p.z));
                poly.push_back(p + (q - p) * s);
            }
        }
        for (size_t k = 1; k + 1 < poly.size(); ++k)
        {
            const D3DXVECTOR3 &a = poly[0], &b = poly[k], &c = poly[k + 1];
            const double areaZ =
                0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x));
            volume += areaZ * ((double(a.z) + b.z + c.z) / 3 - h);
        }
    }
    return volume;
}

class BooleanTest : public GeneratorTest
{
protected:
    void SetUp() override
    {
        GeneratorTest::SetUp();
        log = tmpfile();
        qk_SetLogStream(log);
    }
    void TearDown() override
    {
        qk_SetLogStream(nullptr);
        fclose(log);
        GeneratorTest::TearDown();
    }
    std::string Log()
    {
        fflush(log);
        rewind(log);
        std::string text;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, log)) > 0)
            text.append(buffer, n);
        return text;
    }
    vn_Object* Box(D3DXVECTOR3 lo, D3DXVECTOR3 hi, int segments = 1)
    {
        vn_Object* o = Make(VN_OBJ_BOX);
        for (int k = 0; k < 3; ++k)
        {
            Set(o, k, hi[k] - lo[k]);
            SetInt(o, 3 + k, segments);
        }
        SetInt(o, 15, 1); // lower corner at the origin
        o->RebuildGeometry();
        o->BakeTranslation(lo.x, lo.y, lo.z, true);
        return o;
    }
    vn_Object* Sphere(D3DXVECTOR3 centre, float radius, int slices, int stacks)
    {
        vn_Object* o = Make(VN_OBJ_SPHERE);
        Set(o, 0, radius);
        SetInt(o, 7, slices);
        SetInt(o, 8, stacks);
        o->RebuildGeometry();
        o->BakeTranslation(centre.x, centre.y, centre.z, true);
        return o;
    }
    // A centred cube of the side, turned (yaw, pitch, roll from y, x, z) and moved.
    vn_Object* TurnedCube(float side, int segments, const D3DXVECTOR3& turn, const D3DXVECTOR3& at)
    {
        vn_Object* o = Box({-side / 2, -side / 2, -side / 2}, {side / 2, side / 2, side / 2}, segments);
        D3DXMATRIX m, r;
        D3DXMatrixRotationYawPitchRoll(&r, turn.y, turn.x, turn.z);
        D3DXMatrixTranslation(&m, at.x, at.y, at.z);
        D3DXMatrixMultiply(&m, &r, &m);
        o->BakeTransform(&m, true);
        return o;
    }
    vn_Object* Torus(float ring, float tube, int sides, int rings)
    {
        vn_Object* o = Make(VN_OBJ_TORUS);
        Set(o, 0, ring);
        Set(o, 1, tube);
        SetInt(o, 6, sides);
        SetInt(o, 7, rings);
        o->RebuildGeometry();
        return o;
    }
    vn_Object* Boolean(int operation, std::initializer_list<vn_Object*> operands, bool keepMaterials = false)
    {
        vn_Object* b = Make(VN_OBJ_BOOLEAN);
        SetInt(b, kOperation, operation);
        SetBool(b, kKeepMaterials, keepMaterials);
        for (vn_Object* o : operands)
            EXPECT_TRUE(b->AddChild(o, true, true, false, -1));
        b->RebuildGeometry();
        return b;
    }
    // The object's point test, with a point outside its box outside (the test answers 0 there).
    static int Where(vn_Object* o, const D3DXVECTOR3& p)
    {
        if (!o->HasStore()) return -1;
        for (int k = 0; k < 3; ++k)
            if (p[k] < o->boxMin[k] || p[k] > o->boxMax[k]) return -1;
        return o->ContainsPoint(p, nullptr);
    }
    // The result against the operands' own point test at seeded points of their joint box.
    void ExpectPointsAgree(vn_Object* result, vn_Object* a, vn_Object* b, int operation)
    {
        D3DXVECTOR3 lo = a->boxMin, hi = a->boxMax;
        D3DXVec3Minimize(&lo, &lo, &b->boxMin);
        D3DXVec3Maximize(&hi, &hi, &b->boxMax);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        int tested = 0, wrong = 0;
        for (int n = 0; n < 300; ++n)
        {
            const D3DXVECTOR3 p(lo.x + (hi.x - lo.x) * unit(random), lo.y + (hi.y - lo.y) * unit(random),
                                lo.z + (hi.z - lo.z) * unit(random));
            const int inA = Where(a, p), inB = Where(b, p);
            if (inA == 0 || inB == 0) continue;
            const bool expected = operation == kUnion          ? (inA == 1 || inB == 1)
                                  : operation == kIntersection ? (inA == 1 && inB == 1)
                                                               : (inA == 1 && inB != 1);
            const int got = Where(result, p);
            if (got == 0) continue;
            ++tested;
            if ((got == 1) != expected) ++wrong;
        }
        EXPECT_GT(tested, 200);
        EXPECT_EQ(wrong, 0);
    }
    FILE* log = nullptr;
};
} // namespace

// Two boxes in each relation, each operation: exact volumes, closed and outward results, and the
// operands' point tests.
TEST_F(BooleanTest, TwoBoxes)
{
    struct Case
    {
        const char* name;
        D3DXVECTOR3 lo, hi;
        int segments;
        double unite, intersect, subtract;
    } cases[] = {
        {"overlapping", {1, 0.5f, 0.5f}, {3, 1.5f, 2.5f}, 1, 10.5, 1.5, 6.5},
        {"overlapping, cut boxes", {1, 0.5f, 0.5f}, {3, 1.5f, 2.5f}, 3, 10.5, 1.5, 6.5},
        {"coplanar", {1, 0, 0}, {3, 2, 2}, 1, 12, 4, 4},
        {"touching", {2, 0.5f, 0.5f}, {3, 1.5f, 1.5f}, 1, 9, 0, 8},
        {"disjoint", {3, 3, 3}, {4, 4, 4}, 1, 9, 0, 8},
        {"inside", {0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f}, 1, 8, 1, 7},
    };
    for (const Case& c : cases)
        for (int operation : {kUnion, kIntersection, kSubtract})
        {
            SCOPED_TRACE(testing::Message() << c.name << ", operation " << operation);
            vn_Object* a = Box({0, 0, 0}, {2, 2, 2}, c.segments);
            vn_Object* b = Box(c.lo, c.hi, c.segments);
            vn_Object* r = Boolean(operation, {a, b});
            const double expected = operation == kUnion          ? c.unite
                                    : operation == kIntersection ? c.intersect
                                                                 : c.subtract;
            if (expected == 0)
            {
                EXPECT_FALSE(r->HasStore());
                EXPECT_EQ(r->faceCount, 0u);
                continue;
            }
            const gentest::Mesh m = Read(r);
            gentest::ExpectNoNaN(m);
            gentest::ExpectIndicesValid(m);
            EXPECT_NEAR(gentest::SignedVolume(m), expected, 1e-4);
            const D3DXVECTOR3 sum = gentest::AreaVectorSum(m);
            EXPECT_NEAR(D3DXVec3Length(&sum), 0, 1e-4);
            ExpectClosedAcrossTJunctions(m, 1e-4f);
            gentest::ExpectWindingFollowsNormals(m);
            ExpectPointsAgree(r, a, b, operation);
        }
}

// A box and a sphere that crosses its top: the volume below the top plane of the sphere's own mesh
// gives every result exactly; the sphere's faces inside the box remain in the subtraction, turned
// inwards.
TEST_F(BooleanTest, BoxAndSphere)
{
    const D3DXVECTOR3 centre(0.1f, -0.2f, 1.0f);
    vn_Object* probe = Sphere(centre, 0.6f, 12, 9);
    const gentest::Mesh sphere = Read(probe);
    const double whole = gentest::SignedVolume(sphere), below = VolumeBelow(sphere, 1.0);
    ASSERT_GT(below, 0.1);
    ASSERT_LT(below, whole - 0.1);
    struct Case
    {
        int operation;
        bool swap;
        double volume;
    } cases[] = {
        {kUnion, false, 8 + whole - below},
        {kIntersection, false, below},
        {kSubtract, false, 8 - below},
        {kSubtract, true, whole - below},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "operation " << c.operation << (c.swap ? " swapped" : ""));
        vn_Object* box = Box({-1, -1, -1}, {1, 1, 1});
        vn_Object* ball = Sphere(centre, 0.6f, 12, 9);
        vn_Object* r = Make(VN_OBJ_BOOLEAN);
        SetInt(r, kOperation, c.operation);
        SetBool(r, kSwap, c.swap);
        SetBool(r, kKeepMaterials, false);
        r->AddChild(box, true, true, false, -1);
        r->AddChild(ball, true, true, false, -1);
        r->RebuildGeometry();
        const gentest::Mesh m = Read(r);
        gentest::ExpectNoNaN(m);
        EXPECT_NEAR(gentest::SignedVolume(m), c.volume, 1e-4);
        const D3DXVECTOR3 sum = gentest::AreaVectorSum(m);
        EXPECT_NEAR(D3DXVec3Length(&sum), 0, 1e-4);
        ExpectClosedAcrossTJunctions(m, 1e-4f);
        if (c.swap)
            ExpectPointsAgree(r, ball, box, c.operation);
        else
            ExpectPointsAgree(r, box, ball, c.operation);
    }
    // A sphere wholly inside: the cavity's volume is the sphere's own.
    vn_Object* r = Boolean(kSubtract, {Box({-1, -1, -1}, {1, 1, 1}), Sphere({0, 0, 0}, 0.5f, 10, 7)});
    const gentest::Mesh m = Read(r);
    vn_Object* inner = Sphere({0, 0, 0}, 0.5f, 10, 7);
    EXPECT_NEAR(gentest::SignedVolume(m), 8 - gentest::SignedVolume(Read(inner)), 1e-5);
}

// Merge concatenates without cutting; fracture cuts both and keeps every piece (the area of both
// surfaces); three children with separate materials number their faces by step.
TEST_F(BooleanTest, MergeFractureAndMaterials)
{
    {
        vn_Object* r = Boolean(kMerge, {Box({0, 0, 0}, {2, 2, 2}), Box({1, 1, 1}, {3, 3, 3})});
        EXPECT_EQ(r->faceCount, 24u);
        EXPECT_EQ(r->vertexCount, 48u);
    }
    {
        vn_Object* r = Boolean(kFracture, {Box({0, 0, 0}, {2, 2, 2}), Sphere({1, 1, 2}, 0.7f, 12, 9)});
        double area = 0;
        gentest::AreaVectorSum(Read(r), &area);
        double expected = 24, sphereArea = 0;
        gentest::AreaVectorSum(Read(Sphere({1, 1, 2}, 0.7f, 12, 9)), &sphereArea);
        expected += sphereArea;
        EXPECT_NEAR(area, expected, 1e-4);
        EXPECT_GT(r->faceCount, 12u + 12u * 8u);
    }
    {
        vn_Object* b = Make(VN_OBJ_BOOLEAN);
        SetInt(b, kOperation, kUnion);
        SetBool(b, kSeparate, true);
        for (vn_Object* o : {Box({0, 0, 0}, {1, 1, 1}), Box({2, 0, 0}, {3, 1, 1}), Box({4, 0, 0}, {5, 1, 1})})
            b->AddChild(o, true, true, false, -1);
        b->RebuildGeometry();
        const gentest::Mesh m = Read(b);
        ASSERT_EQ(m.attributes.size(), 36u);
        EXPECT_GE(b->MaterialCount(), 3u);
        for (size_t f = 0; f < 36; ++f)
        {
            const D3DXVECTOR3& p = m.positions[m.indices[3 * f]];
            const uint32_t expected = p.x < 1.5f ? 0u : (p.x < 3.5f ? 1u : 2u);
            EXPECT_EQ(m.attributes[f], expected) << f;
        }
        EXPECT_NEAR(gentest::SignedVolume(m), 3, 1e-5);
    }
    // Deleting the first operand's faces in the first step leaves B's outside part.
    {
        vn_Object* b = Make(VN_OBJ_BOOLEAN);
        SetBool(b, kDeleteFirst, true);
        b->AddChild(Box({0, 0, 0}, {2, 2, 2}), true, true, false, -1);
        b->AddChild(Box({3, 0, 0}, {4, 1, 1}), true, true, false, -1);
        b->RebuildGeometry();
        EXPECT_EQ(b->faceCount, 12u);
        EXPECT_NEAR(gentest::SignedVolume(Read(b)), 1, 1e-5);
    }
}

// The facing rule of a piece on the other operand's face, per operation and side.
TEST_F(BooleanTest, FacingRuleOnSharedFaces)
{
    // The other operand: the unit square z = 0 facing +z (two triangles).
    std::vector<vn_BooleanTriangle> square(2);
    square[0].p[0] = {0, 0, 0};
    square[0].p[1] = {1, 0, 0};
    square[0].p[2] = {1, 1, 0};
    square[1].p[0] = {0, 0, 0};
    square[1].p[1] = {1, 1, 0};
    square[1].p[2] = {0, 1, 0};
    for (auto& t : square)
        t.normal = {0, 0, 1};
    vn_BooleanTree tree;
    tree.Build(square);
    const D3DXVECTOR3 p(0.2f, 0.2f, 0), q(0.6f, 0.2f, 0), r(0.6f, 0.6f, 0);
    struct Case
    {
        int operation;
        bool fromB, sameFacing, keep;
    } cases[] = {
        {kUnion, false, true, true},          {kUnion, true, true, false},
        {kUnion, false, false, false},        {kUnion, true, false, false},
        {kIntersection, false, true, true},   {kIntersection, true, true, false},
        {kIntersection, false, false, false}, {kSubtract, false, true, false},
        {kSubtract, true, true, false},       {kSubtract, false, false, true},
        {kSubtract, true, false, false},      {kFracture, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.operation << " " << c.fromB << " " << c.sameFacing);
        const bool keep = c.sameFacing ? qk_ClassifyBooleanTriangle(tree, c.operation, c.fromB, p, q, r)
                                       : qk_ClassifyBooleanTriangle(tree, c.operation, c.fromB, p, r, q);
        EXPECT_EQ(keep, c.keep);
    }
    // Off the surface, the open square holds no point: outside for every operation.
    EXPECT_EQ(tree.Contains(D3DXVECTOR3(0.5f, 0.5f, 0.1f), D3DXVECTOR3(0, 0, 1), nullptr), -1);
}

// Inputs that build nothing give a clear log line and no crash.
TEST_F(BooleanTest, NothingToCombine)
{
    vn_Object* none = Make(VN_OBJ_BOOLEAN);
    none->RebuildGeometry();
    EXPECT_FALSE(none->HasStore());
    EXPECT_NE(Log().find("has no operands"), std::string::npos);

    vn_Object* single = Boolean(kUnion, {Box({0, 0, 0}, {1, 1, 1})});
    EXPECT_FALSE(single->HasStore());
    EXPECT_TRUE(single->flags & VN_OF_CHILDREN_ONLY);
    EXPECT_NE(Log().find("has one operand"), std::string::npos);

    // An operand without a mesh of its own (an empty Group).
    vn_Object* flat = Make(VN_OBJ_GROUP);
    flat->RebuildGeometry();
    ASSERT_FALSE(flat->HasStore());
    vn_Object* empty = Boolean(kUnion, {Box({0, 0, 0}, {1, 1, 1}), flat});
    EXPECT_FALSE(empty->HasStore());
    EXPECT_NE(Log().find("has no mesh; step 0 skipped"), std::string::npos);

    vn_Object* shown = Make(VN_OBJ_BOOLEAN);
    SetBool(shown, kShowParts, true);
    shown->AddChild(Box({0, 0, 0}, {1, 1, 1}), true, true, false, -1);
    shown->AddChild(Box({0.5f, 0, 0}, {1.5f, 1, 1}), true, true, false, -1);
    shown->RebuildGeometry();
    EXPECT_FALSE(shown->HasStore());
    EXPECT_TRUE(shown->flags & VN_OF_CHILDREN_ONLY);

    // Intersection of disjoint boxes: an empty mesh, logged; a third operand is then skipped.
    vn_Object* apart = Boolean(
        kIntersection, {Box({0, 0, 0}, {1, 1, 1}), Box({2, 2, 2}, {3, 3, 3}), Box({0, 0, 0}, {1, 1, 1})});
    EXPECT_EQ(apart->faceCount, 0u);
    EXPECT_NE(Log().find("leaves no faces"), std::string::npos);
}

#ifdef VN_TEST_CGAL
// Against CGAL's corefinement of the same triangles (exact predicates): two spheres, a box and a
// sphere, two turned boxes, a torus and a box; for each operation the volumes agree (the inputs
// are floats, the tolerance a share of the volume) and the area vectors sum to zero.
TEST_F(BooleanTest, VolumesMatchCorefinement)
{
    namespace PMP = CGAL::Polygon_mesh_processing;
    struct Pair
    {
        const char* name;
        std::function<vn_Object*()> a, b;
    };
    const Pair pairs[] = {
        {"two spheres",
         [&] {
             return Sphere({0, 0, 0}, 1.0f, 24, 16);
         },
         [&] {
             return Sphere({0.7f, 0.1f, 0.05f}, 0.8f, 20, 13);
         }},
        {"box and sphere",
         [&] {
             return TurnedCube(2.0f, 2, {0, 0, 0}, {0, 0, 0});
         },
         [&] {
             return Sphere({0.8f, 0.7f, 0.6f}, 0.7f, 16, 11);
         }},
        {"turned boxes",
         [&] {
             return TurnedCube(2.0f, 1, {0, 0, 0}, {0, 0, 0});
         },
         [&] {
             return TurnedCube(1.5f, 2, {0.3f, 0.5f, 0.7f}, {0.8f, 0.3f, 0.2f});
         }},
        {"torus and box", [&] { return Torus(2.0f, 0.6f, 16, 12); },
         [&] {
             return TurnedCube(1.8f, 1, {0.2f, 0.1f, 0.4f}, {1.7f, 0.4f, 0.3f});
         }},
    };
    for (const Pair& pair : pairs)
        for (int operation : {0, 1, 2})
        {
            SCOPED_TRACE(testing::Message() << pair.name << ", operation " << operation);
            vn_Object* a = pair.a();
            vn_Object* b = pair.b();
            cgalpeer::Mesh ma = cgalpeer::FromObject(a), mb = cgalpeer::FromObject(b), out;
            ASSERT_TRUE(CGAL::is_closed(ma));
            ASSERT_TRUE(CGAL::is_closed(mb));
            const bool ok = operation == 0   ? PMP::corefine_and_compute_union(ma, mb, out)
                            : operation == 1 ? PMP::corefine_and_compute_intersection(ma, mb, out)
                                             : PMP::corefine_and_compute_difference(ma, mb, out);
            ASSERT_TRUE(ok);
            const double expected = out.number_of_faces() ? PMP::volume(out) : 0.0;

            vn_Object* r = Make(VN_OBJ_BOOLEAN);
            SetInt(r, 1, operation);
            r->AddChild(a, true, true, false, -1);
            r->AddChild(b, true, true, false, -1);
            r->RebuildGeometry();
            const gentest::Mesh m = Read(r);
            gentest::ExpectNoNaN(m);
            EXPECT_NEAR(gentest::SignedVolume(m), expected, 1e-5 * std::max(1.0, std::fabs(expected)));
            const D3DXVECTOR3 sum = gentest::AreaVectorSum(m);
            EXPECT_NEAR(D3DXVec3Length(&sum), 0, 1e-4);
        }
}
#endif
