// Slice: the default horizontal cut with its cap, the rules at the plane, caps with and without
// deletion, random planes through a box, refusals; Slice And Dice's cells, pieces and rebuilds.
#include <climits>
#include <cmath>
#include <random>
#include <set>

#include "alterations/MeshHelpers.h"
#include "alterations/Slice.h"
#include "foundation/Geometry.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
// These tests cut small boxes and grids with the Slice alteration and with Slice And Dice, then
// judge the result by geometry instead of by a stored mesh. For a slice, Options goes through the
// Slice helper into the alteration's numbered parameters, Read takes a copy of the changed mesh,
// and area, volume and plane distance are measured on that copy. Diced objects are checked through
// their children, whose faces together must equal the faces read before the call. Expected values
// come from the shape itself, such as half of a unit cube or the exact volume of a clipped one.
class SliceTest : public AlterationMeshTest
{
protected:
    struct Options
    {
        // Angles are in degrees. The location is measured from the centre of the object's bounds
        // along the turned z axis, so all zeros cut a box at half its height.
        float ax = 0, ay = 0, az = 0, location = 0;
        // 0 keeps both sides, 1 deletes the upper side and 2 deletes the lower one.
        int remove = 1;
        bool cap = true, twoSided = false, flip = false;
    };
    bool Slice(vn_Object* o, const Options& c)
    {
        return Run(o, VN_ALT_SLICE,
                   [&](vn_ParamList& p)
                   {
                       // Parameters are found by position, so these numbers must follow the order
                       // of the alteration's list, and each write must use the member that fits
                       // the parameter's type.
                       p.GetItem(1)->value.f = c.ax;
                       p.GetItem(2)->value.f = c.ay;
                       p.GetItem(3)->value.f = c.az;
                       p.GetItem(4)->value.f = c.location;
                       p.GetItem(5)->value.i = c.remove;
                       p.GetItem(6)->value.b = c.cap;
                       p.GetItem(7)->value.b = c.twoSided;
                       p.GetItem(8)->value.b = c.flip;
                   });
    }
    // The signed area (along +z) of the faces whose corners all lie at height z: the cap.
    static double CapArea(const Mesh& m, float z)
    {
        double area = 0;
        for (size_t f = 0; f < m.indices.size() / 3; ++f)
        {
            bool flat = true;
            // All three corners must be at the height: a side wall that merely ends at the plane
            // has an edge there but a corner elsewhere, and is left out.
            for (int k = 0; k < 3; ++k)
                flat = flat && std::fabs(m.positions[m.indices[3 * f + size_t(k)]].z - z) < 1e-5f;
            // The cross product's z is twice the signed area, hence the half. Two triangles
            // capping a unit square upwards add 0.5 each, giving 1; downwards they give -1, and a
            // cap with both sides sums to 0.
            if (flat) area += 0.5 * gentest::FaceCross(m, f).z;
        }
        return area;
    }
    // A closed surface: its area vectors cancel (the cut's T-junctions included).
    static void ExpectSealed(const Mesh& m)
    {
        // The sum needs no matching of edges, so a long edge that meets two shorter ones does not
        // disturb it, while one missing cap leaves its whole area vector over.
        const D3DXVECTOR3 sum = gentest::AreaVectorSum(m);
        EXPECT_LT(D3DXVec3Length(&sum), 1e-4f);
    }
};
} // namespace

TEST_F(SliceTest, TheDefaultCutRemovesTheUpperHalfAndCapsItFacingUp)
{
    vn_Object* o = MakeBox(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    ASSERT_TRUE(Slice(o, Options{}));
    const Mesh m = Read(o);
    ExpectSane(m);
    for (const D3DXVECTOR3& p : m.positions)
        EXPECT_LE(p.z, 0.5f + 1e-5f);
    ExpectSealed(m);
    // The sign of the volume depends on the winding, which the cap's area checks separately, so
    // just the size is compared here.
    EXPECT_NEAR(std::fabs(gentest::SignedVolume(m)), 0.5, 1e-5);
    EXPECT_NEAR(CapArea(m, 0.5f), 1.0, 1e-5) << "one cap, facing up";
    ASSERT_TRUE(o->selection);
    EXPECT_TRUE(o->selection->empty()) << "no sub-object selection after a slice";
    // Less Than keeps the upper half, the cap facing down; 360 degrees is the same plane as 0.
    vn_Object* upper = MakeBox(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    Options less;
    less.remove = 2;
    less.ax = 360.0f;
    ASSERT_TRUE(Slice(upper, less));
    const Mesh u = Read(upper);
    ExpectSealed(u);
    // This reads the object's own bounds, not the copied mesh, so the slice must also have updated
    // them: the box began with a minimum of 0.
    EXPECT_GT(upper->boxMin.z, 0.5f - 1e-5f);
    EXPECT_NEAR(CapArea(u, 0.5f), -1.0, 1e-5) << "one cap, facing down";
}

TEST_F(SliceTest, FacesInThePlaneGoWheneverASideIsDeleted)
{
    for (int remove : {0, 1, 2})
    {
        vn_Object* o = MakeGrid(2, 2); // z = 0: the plane through the box centre
        Options opt;
        opt.remove = remove;
        // With no cap, the count below is of the grid's own faces alone.
        opt.cap = false;
        ASSERT_TRUE(Slice(o, opt));
        // All 8 faces lie in the plane and belong to neither side. They stay when nothing is
        // deleted and go for either deletion, and the slice still reports success with an empty
        // mesh.
        EXPECT_EQ(o->faceCount, remove == 0 ? 8u : 0u) << remove;
    }
}

TEST_F(SliceTest, ACornerNearThePlaneSplitsTheFaceInTwo)
{
    // Corner 0 lies 5e-6 below the plane z = 0.5 (the box centre); the opposite edge crosses it.
    vn_Object* o = MakeMesh({{0, 0, 0.5f - 5e-6f}, {1, 0, 0}, {0, 0, 1}, {5, 5, 0}}, {0, 1, 2});
    o->LockVertices();
    o->ComputeBounds(true);
    Options opt;
    opt.remove = 0;
    opt.cap = false;
    // Turns the absolute height 0.5 into an offset from the bound centre. Here z runs from 0 to 1,
    // so the offset comes out as 0.
    opt.location = 0.5f - (o->boxMin.z + o->boxMax.z) * 0.5f;
    ASSERT_TRUE(Slice(o, opt));
    // Corner 0 counts as lying on the plane, so just the edge from corner 1 to corner 2 is cut and
    // the face becomes two. Taken as strictly below, it would have a second cut edge beside it and
    // give three faces.
    EXPECT_EQ(o->faceCount, 2u);
    // The four given vertices, the unused one included, plus one new vertex on the cut edge.
    EXPECT_EQ(o->vertexCount, 5u);
}

TEST_F(SliceTest, WithoutDeletionTheCapFillsTheCrossSectionAndFlipTurnsIt)
{
    double unflipped = 0;
    for (bool twoSided : {false, true})
        for (bool flip : {false, true})
        {
            vn_Object* o = MakeBox(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(2, 2, 2));
            Options opt;
            opt.remove = 0;
            opt.flip = flip;
            opt.twoSided = twoSided;
            ASSERT_TRUE(Slice(o, opt));
            const Mesh m = Read(o);
            ExpectSane(m);
            const double area = CapArea(m, 1.0f);
            if (twoSided)
            {
                // The two facings contribute 4 and -4, which cancel.
                EXPECT_NEAR(area, 0.0, 1e-4) << "both sides";
                continue;
            }
            EXPECT_NEAR(std::fabs(area), 4.0, 1e-4) << "the whole cross-section";
            if (!flip)
                unflipped = area;
            else
                EXPECT_NEAR(area, -unflipped, 1e-4) << "Flip Cap Sides? turns it over";
            for (const D3DXVECTOR3& p : m.positions)
                EXPECT_LE(p.z, 2.0f);
        }
}

TEST_F(SliceTest, RandomPlanesThroughABoxGiveClosedPiecesWithPointsOnThePlane)
{
    // A fixed seed repeats the same planes on each run. The shift stays within 0.4 of the centre
    // while the box reaches 1 in each direction, so every plane really cuts it.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f), shift(-0.4f, 0.4f);
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE(i);
        vn_Object* o = MakeBox(D3DXVECTOR3(-1, -1, -1), D3DXVECTOR3(1, 1, 1));
        Options opt;
        opt.ax = angle(random);
        opt.ay = angle(random);
        opt.az = angle(random);
        opt.location = shift(random);
        ASSERT_TRUE(Slice(o, opt));
        const Mesh m = Read(o);
        ExpectSane(m);
        ExpectSealed(m);
        // Every vertex lies on the kept side, the new ones on the plane.
        D3DXMATRIX turn, z;
        // The z angle is left at 0 here because that turn is applied separately, after the other
        // two.
        const D3DXVECTOR3 angles(opt.ax * 0.017453292f, opt.ay * 0.017453292f, 0), origin(0, 0, 0),
            up(0, 0, 1);
        qk_BuildRotationAboutPoint(&turn, &angles, &origin, nullptr);
        D3DXMatrixRotationZ(&z, opt.az * 0.017453292f);
        // With D3DX's row vectors the right-hand factor acts last, so the turn about z follows
        // those about x and y. Swapping the factors would give another plane.
        D3DXMatrixMultiply(&turn, &turn, &z);
        D3DXVECTOR3 n;
        D3DXVec3TransformNormal(&n, &up, &turn);
        int onPlane = 0;
        for (const D3DXVECTOR3& p : m.positions)
        {
            const float d = D3DXVec3Dot(&p, &n) - opt.location;
            EXPECT_LE(d, 1e-5f);
            // An original corner that survived has all three coordinates at 1 or -1. Any other
            // vertex was made by the cut and must lie on the plane.
            const bool corner = std::fabs(std::fabs(p.x) - 1) < 1e-6f &&
                                std::fabs(std::fabs(p.y) - 1) < 1e-6f &&
                                std::fabs(std::fabs(p.z) - 1) < 1e-6f;
            if (!corner)
            {
                EXPECT_NEAR(d, 0.0f, 1e-5f);
                ++onPlane;
            }
        }
        // A plane through the inside of a box meets it in a polygon of at least three corners.
        EXPECT_GT(onPlane, 2);
        // The kept volume is the clip's: over the cube [0, 2]^3 of x + 1, the part with
        // n . x <= e is sum over the corners c of (-1)^|c| max(0, e - n . 2c)^3 / (6 n.x n.y n.z).
        if (std::fabs(n.x) < 0.05f || std::fabs(n.y) < 0.05f || std::fabs(n.z) < 0.05f) continue;
        // Moving the cube by 1 on each axis adds n.x + n.y + n.z to the plane's distance.
        const long double e = (long double)opt.location + n.x + n.y + n.z;
        long double clip = 0;
        for (int c = 0; c < 8; ++c)
        {
            // The bits of c choose the corner: 5 is (2, 0, 2), with two bits set and so a plus
            // sign. For n = (1, 1, 1) / sqrt 3 and location 0, e is sqrt 3, corner 0 adds 3 sqrt
            // 3, the three one-bit corners take away 1 / sqrt 3 in all, and the rest are out of
            // reach. Divided by 2 / sqrt 3 that gives 4, half of the cube's 8.
            const long double reach =
                e - 2.0L * ((c & 1) * n.x + ((c >> 1) & 1) * n.y + ((c >> 2) & 1) * n.z);
            const int sign = __builtin_popcount(unsigned(c)) % 2 ? -1 : 1;
            if (reach > 0) clip += sign * reach * reach * reach;
        }
        clip /= 6.0L * n.x * n.y * n.z;
        EXPECT_NEAR(std::fabs(gentest::SignedVolume(m)), double(clip), 1e-4);
    }
}

TEST_F(SliceTest, StorageThatCannotBeMadeLeavesTheMesh)
{
    vn_Object* o = MakeBox(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    qk_SetStorageLimit(64);
    const bool done = Slice(o, Options{});
    // The limit is shared state, so it is put back before the checks and before the next mesh is
    // made.
    qk_SetStorageLimit(0);
    EXPECT_FALSE(done);
    EXPECT_EQ(o->faceCount, 12u);
    EXPECT_EQ(o->vertexCount, 8u);
    vn_Object* line = MakeLine({{0, 0, 0}, {1, 1, 1}});
    EXPECT_FALSE(Slice(line, Options{})) << "a bare vertex buffer cannot be sliced";
}

// ---- Slice And Dice

TEST_F(SliceTest, DicingPutsEveryFaceWholeInItsFirstCornersCell)
{
    vn_Object* o = MakeGrid(10, 10);
    o->materials.assign(3, nullptr);
    o->AddNewAnimation(0);
    // Taken before dicing, as the reference for the faces of the pieces.
    const Mesh before = Read(o);
    ASSERT_TRUE(qk_ObjectSliceAndDice(o, 5, 5, 1));
    EXPECT_TRUE(o->flags & VN_OF_REBUILD_REQUEST);
    ASSERT_EQ(o->children.size(), 25u);
    // Each entry holds a face's corners in order and its material id. Equal multisets mean that no
    // face was lost, repeated, cut or rewound, and the exact floats show that no corner moved.
    std::multiset<std::tuple<float, float, float, float, float, float, float, float, float, uint32_t>>
        original, pieces;
    auto add = [](auto& set, const Mesh& m, size_t f)
    {
        const D3DXVECTOR3 &a = m.positions[m.indices[3 * f]], &b = m.positions[m.indices[3 * f + 1]],
                          &c = m.positions[m.indices[3 * f + 2]];
        set.insert({a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, m.attributes[f]});
    };
    for (size_t f = 0; f < before.indices.size() / 3; ++f)
        add(original, before, f);
    // The grid spans the bounds widened by 0.1 on each side, -0.1 to 10.1, so a cell is 2.04 wide.
    // A corner at x = 2 gives 2.1 / 2.04 and falls in cell 1, one at x = 1 in cell 0.
    const float lo = -0.1f, cell = 10.2f / 5;
    for (size_t i = 0; i < o->children.size(); ++i)
    {
        vn_Object* piece = o->children[i];
        EXPECT_TRUE(piece->flags & VN_OF_GENERATED);
        EXPECT_EQ(piece->kind, VN_OBJ_MESH);
        EXPECT_EQ(piece->materials.size(), 3u);
        EXPECT_EQ(piece->animations.size(), 1u);
        const Mesh m = Read(piece);
        ExpectSane(m);
        for (size_t f = 0; f < m.indices.size() / 3; ++f)
        {
            add(pieces, m, f);
            const D3DXVECTOR3& first = m.positions[m.indices[3 * f]];
            // x runs fastest. The child's index can stand for the cell number because all 25 cells
            // hold faces.
            EXPECT_EQ(int((first.x - lo) / cell) + 5 * int((first.y - lo) / cell), int(i)) << "cell order";
        }
        // With behaviours the piece turns about the object's pivot.
        D3DXVECTOR3 own, whole;
        piece->GetPivotPoint(&own, -1, false);
        o->GetPivotPoint(&whole, -1, false);
        const D3DXVECTOR3 gap = own - whole;
        EXPECT_NEAR(D3DXVec3Length(&gap), 0.0f, 1e-5f);
    }
    EXPECT_EQ(pieces, original);
}

TEST_F(SliceTest, DicingAFlatMeshIntoAHugeGridNeedsMemoryByFaces)
{
    vn_Object* o = MakeGrid(3, 1);
    ASSERT_TRUE(qk_ObjectSliceAndDice(o, 1000, 1000, 1000)); // 10^9 cells; z is flat
    size_t faces = 0;
    for (vn_Object* piece : o->children)
        faces += piece->faceCount;
    EXPECT_EQ(faces, 6u);
    // A single cell would take the whole mesh, and the call refuses to dice it.
    EXPECT_FALSE(qk_ObjectSliceAndDice(MakeGrid(1, 1), 1, 1, 1));
    EXPECT_FALSE(qk_ObjectSliceAndDice(MakeGrid(1, 1), 0, -5, 1)) << "counts below 1 count as 1";
}

TEST_F(SliceTest, GridCountsWhoseCellsPass64BitsKeepTheCellOrder)
{
    // INT_MAX cells a side number about 2^93 cells: the box's corners fall in cells of the same
    // order as on a grid of 1000 a side, so the pieces are the same.
    auto pieces = [&](int n)
    {
        vn_Object* o = MakeBox({0, 0, 0}, {1, 1, 1});
        // EXPECT is needed here, as a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(qk_ObjectSliceAndDice(o, n, n, n));
        std::vector<std::vector<D3DXVECTOR3>> out;
        for (vn_Object* piece : o->children)
            out.push_back(Read(piece).positions);
        return out;
    };
    const auto fine = pieces(1000);
    // Guards the comparison below, which would say little about order if there were a single
    // piece.
    EXPECT_GT(fine.size(), 1u);
    EXPECT_EQ(pieces(INT_MAX), fine);
}

TEST_F(SliceTest, RebuildingTheObjectReplacesItsPieces)
{
    vn_Object* o = scene->CreateObject(VN_OBJ_BOX, true);
    vn_Alteration* a = o->NewAlteration(VN_ALT_SLICE_AND_DICE, nullptr, false);
    a->params.GetItem(1)->value.i = 2;
    a->params.GetItem(2)->value.i = 2;
    a->params.GetItem(3)->value.i = 2;
    ASSERT_TRUE(o->RebuildGeometry());
    const size_t first = o->children.size();
    EXPECT_GT(first, 1u);
    ASSERT_TRUE(o->RebuildGeometry());
    // Pieces added to the old ones instead of replacing them would double this count.
    EXPECT_EQ(o->children.size(), first);
    // A piece has no stored arrays to rebuild from: a rebuild asked of it leaves it whole.
    vn_Object* piece = o->children.back();
    const uint32_t faces = piece->faceCount;
    piece->RebuildGeometry();
    EXPECT_EQ(piece->faceCount, faces);
}
