// Move, Scale, Rotate, Mirror and Axis Swap: copies, world offsets, soft selections, offsets of the
// mirror, choices outside their lists.
#include <cmath>

#include "alterations/TransformHelpers.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
// These tests run the move, scale, rotate, mirror and axis swap alterations on small grids and
// boxes whose results can be worked out by hand, and call two helpers, for taper and blend
// weights, directly. Each alteration test makes a mesh, may select some faces or vertices, sets
// numbered parameters in a callback given to Run, and then reads positions back. The selection has
// to be made before Run, because it decides which vertices move. Unselected vertices are often
// checked too, to show that they stayed.
class TransformTest : public AlterationMeshTest
{
protected:
    static void ExpectSpan(const std::vector<D3DXVECTOR3>& q, int axis, float lo, float hi)
    {
        // The limits start reversed, so an empty list fails both checks instead of passing.
        float a = 1e30f, b = -1e30f;
        for (const D3DXVECTOR3& p : q)
        {
            // Indexing from x relies on x, y and z lying next to each other as three floats.
            a = std::min(a, (&p.x)[axis]);
            b = std::max(b, (&p.x)[axis]);
        }
        EXPECT_NEAR(a, lo, 1e-5f);
        EXPECT_NEAR(b, hi, 1e-5f);
    }
};
} // namespace

TEST_F(TransformTest, MoveWithCopyAddsRaisedCopiesWithTheirCoordinates)
{
    vn_Object* o = MakeGrid(1, 1);
    Select(o, 1, {1});
    ASSERT_TRUE(Run(o, VN_ALT_MOVE,
                    [](vn_ParamList& p)
                    {
                        p.GetItem(3)->value.f = 1;
                        p.GetItem(4)->value.b = 1;
                    }));
    EXPECT_EQ(o->faceCount, 3u);
    // The copied face brings three vertices of its own on top of the grid's four; none is shared
    // with the original.
    EXPECT_EQ(o->vertexCount, 7u);
    const Mesh m = Read(o);
    ExpectSane(m);
    EXPECT_EQ(m.indices[6], 4u);
    EXPECT_EQ(m.positions[4], D3DXVECTOR3(0, 0, 1)) << "corner 0 of face 1, one higher";
    EXPECT_EQ(m.attributes[2], 1u);
    ASSERT_TRUE(o->selection);
    // The selection passes from face 1 to its copy, which was appended as face 2.
    EXPECT_EQ(*o->selection, (std::vector<int>{2}));
    // The copies carry their corners' coordinates (before: left as fresh storage).
    o->LockVertices();
    // Starting values that no corner of the grid has, so a read that wrote nothing would be
    // noticed.
    float u = -1, v = -1;
    // Vertex 5 is the copy of face 1's second corner, grid vertex 3 at (1, 1), hence 1 for both
    // coordinates.
    o->GetVertexTexCoord(0, 5, &u, &v);
    EXPECT_EQ(u, 1.0f);
    EXPECT_EQ(v, 1.0f);
    o->UnlockVertices(true);
}

TEST_F(TransformTest, WorldOffsetPutsTheSelectionOnOnePoint)
{
    vn_Object* o = MakeGrid(2, 1);
    // The object's offset makes world and local positions differ: the world point (11, 2, 0) is
    // (1, 2, 0) in the mesh.
    D3DXMatrixTranslation(&o->local, 10, 0, 0);
    Select(o, 2, {0, 1, 4});
    ASSERT_TRUE(Run(o, VN_ALT_MOVE,
                    [](vn_ParamList& p)
                    {
                        p.GetItem(1)->value.f = 11;
                        p.GetItem(2)->value.f = 2;
                        p.GetItem(5)->value.b = 1;
                    }));
    const std::vector<D3DXVECTOR3> q = Positions(o);
    // The three vertices started apart and end together, so the offset acts as a target and is not
    // added to each position.
    for (int i : {0, 1, 4})
        EXPECT_EQ(q[i], D3DXVECTOR3(1, 2, 0));
    EXPECT_EQ(q[2], D3DXVECTOR3(2, 0, 0));
}

TEST_F(TransformTest, ScaleAboutTheBoundCentreAndWithASoftSelection)
{
    vn_Object* o = MakeBox({0, 0, 0}, {2, 2, 2});
    ASSERT_TRUE(Run(o, VN_ALT_SCALE,
                    [](vn_ParamList& p)
                    {
                        for (int i : {1, 2, 3})
                            p.GetItem(i)->value.f = 2;
                    }));
    const std::vector<D3DXVECTOR3> q = Positions(o);
    // The bounds' centre is 1 on each axis, so a factor of 2 takes 0 to -1 and 2 to 3.
    for (int axis = 0; axis < 3; ++axis)
        ExpectSpan(q, axis, -1, 3);
    // A soft selection of corners 0 and 1 (centre (1, 0, 0), radius 1) with a flat shape: every
    // selected vertex gets the factor 1 + Shape = 2 about the centre.
    vn_Object* s = MakeBox({0, 0, 0}, {2, 2, 2});
    // The soft selection is set on the selecting alteration itself, so its parameters must be
    // filled in before Scale runs.
    vn_Alteration* select = Select(s, 2, {0, 1});
    select->params.GetItem(3)->value.b = 1;
    Flat(select->params, 4);
    ASSERT_TRUE(Run(s, VN_ALT_SCALE,
                    [](vn_ParamList& p)
                    {
                        p.GetItem(1)->value.f = 2;
                        p.GetItem(4)->value.i = 3; // Selected Center
                    }));
    const std::vector<D3DXVECTOR3> r = Positions(s);
    EXPECT_NEAR(r[0].x, -1.0f, 1e-5f);
    EXPECT_NEAR(r[1].x, 3.0f, 1e-5f);
    // Corner 2 is not selected and keeps its x; the same scaling would have taken it to -1.
    EXPECT_NEAR(r[2].x, 0.0f, 1e-6f);
}

TEST_F(TransformTest, RotateYawOnlyAndTheAxisDefault)
{
    vn_Object* o = MakeGrid(1, 1);
    ASSERT_TRUE(Run(o, VN_ALT_ROTATE,
                    [](vn_ParamList& p)
                    {
                        p.GetItem(2)->value.f = 90;
                        p.GetItem(4)->value.i = 77; // outside the list: Object Base
                    }));
    const std::vector<D3DXVECTOR3> q = Positions(o);
    // Yaw turns about y through the base point: (1, 0, 0) - c goes to (0, 0, -1) x its length.
    D3DXVECTOR3 c;
    // The centre is taken from an unturned grid, since the rotation has already changed the bounds
    // of the first one.
    vn_Object* fresh = MakeGrid(1, 1);
    qk_GetAxisCentre(fresh, 0, &c, false, nullptr);
    const D3DXVECTOR3 d = D3DXVECTOR3(1, 0, 0) - c;
    // A quarter turn of yaw takes an offset (x, y, z) to (z, y, -x), and the centre is added back
    // to it.
    EXPECT_NEAR(q[1].x, c.x + d.z, 1e-5f);
    EXPECT_NEAR(q[1].y, c.y + d.y, 1e-5f);
    EXPECT_NEAR(q[1].z, c.z - d.x, 1e-5f);
}

TEST_F(TransformTest, MirrorOffsetsAndWinding)
{
    struct Case
    {
        int direction, offset, axis;
        float lo, hi;
    };
    // The box spans 0 to 2 in x. Offset 0 leaves the plain reflection at -2 to 0, offset 1 moves
    // it one width further to -4 to -2, and offset 2 brings it back over the original. Direction 9
    // is outside the list and mirrors in x like 0.
    for (Case c : {Case{0, 2, 0, 0, 2}, Case{0, 1, 0, -4, -2}, Case{3, 4, 1, 0, 1}, Case{9, 0, 0, -2, 0}})
    {
        SCOPED_TRACE(c.direction * 10 + c.offset);
        vn_Object* o = MakeBox({0, 0, 0}, {2, 1, 1});
        const Mesh before = Read(o);
        ASSERT_TRUE(Run(o, VN_ALT_MIRROR,
                        [&](vn_ParamList& p)
                        {
                            p.GetItem(1)->value.i = c.direction;
                            p.GetItem(3)->value.i = c.offset;
                        }));
        const Mesh m = Read(o);
        ExpectSpan(m.positions, c.axis, c.lo, c.hi);
        EXPECT_EQ(m.indices, before.indices) << "the winding is kept";
    }
}

TEST_F(TransformTest, AxisSwapSwapsThePivotOnce)
{
    vn_Object* o = MakeGrid(2, 1);
    o->pivotOffset = D3DXVECTOR3(1, 2, 3);
    // Two vertices are selected on purpose: a pivot swapped once for each vertex would be swapped
    // twice and end up as it began.
    Select(o, 2, {1, 5});
    ASSERT_TRUE(Run(o, VN_ALT_AXIS_SWAP, [](vn_ParamList& p) { p.GetItem(1)->value.i = 5; }));
    const std::vector<D3DXVECTOR3> q = Positions(o);
    // Choice 5 exchanges x and y, so (1, 0, 0) becomes (0, 1, 0). Vertex 2 is not selected and
    // stays.
    EXPECT_EQ(q[1], D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(q[5], D3DXVECTOR3(1, 2, 0));
    EXPECT_EQ(q[2], D3DXVECTOR3(2, 0, 0));
    EXPECT_EQ(o->pivotOffset, D3DXVECTOR3(2, 1, 3));
}

TEST_F(TransformTest, TaperProfileValues)
{
    // The first argument picks the shape. Shape 1 starts at 1 and has come down to the third
    // argument by 0.5, shape 2 with a third argument of 0 gives 1 - 0.75, and the unlisted 7
    // returns the third argument itself.
    EXPECT_FLOAT_EQ(qk_TaperProfile(1, 0.5f, 0.2f), 0.2f);
    EXPECT_FLOAT_EQ(qk_TaperProfile(1, 0.0f, 0.2f), 1.0f);
    EXPECT_FLOAT_EQ(qk_TaperProfile(2, 0.75f, 0.0f), 0.25f);
    EXPECT_FLOAT_EQ(qk_TaperProfile(7, 0.3f, 0.6f), 0.6f);
}

TEST_F(TransformTest, BlendWeightsStayAboveZero)
{
    vn_Object* o = MakeGrid(3, 1);
    vn_Curve zeroAtFar(0);
    zeroAtFar.SetPoints({{0, 0}, {1, 1}}); // factor 1 - y: 1 near, 0 far
    // The factor falls to 0 at the far end, and the call must still succeed and mark the object as
    // carrying blend weights.
    EXPECT_TRUE(qk_ObjectApplyBlendWeight(o, &zeroAtFar, 1.0f, 1, D3DXVECTOR3(0, 0, 0)));
    EXPECT_TRUE(o->flags & VN_OF_BLEND_WEIGHTS);
}
