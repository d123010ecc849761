// Extrude Sub-Objects: vertex moves, edge strips, lifted faces with their walls (one group and
// outline per connected region), the deletion options, refusals.
#include <cmath>

#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
// Fixture for the sub-object tests: a test builds a mesh, sets a selection with Select (mode 1 for
// faces, 2 for vertices, 3 for edges) and calls Extrude, which writes Options into the parameters
// and runs the handler.
class ExtrudeSubObjectsTest : public AlterationMeshTest
{
protected:
    struct Options
    {
        float amount = 1.0f;
        int segments = 1, direction = 2;
        bool average = false, flipEdges = false, flipTops = false, twoSided = false, deleteTops = false,
             deleteEdges = false;
    };
    bool Extrude(vn_Object* o, const Options& c)
    {
        return Run(o, VN_ALT_EXTRUDE_SUB_OBJECTS,
                   [&](vn_ParamList& p)
                   {
                       p.GetItem(1)->value.f = c.amount;
                       p.GetItem(2)->value.i = c.segments;
                       p.GetItem(3)->value.i = c.direction;
                       // These six go to items 4 to 9 in this order, after amount, segments and
                       // direction in items 1 to 3. A new flag has to keep the order and raise the
                       // loop's limit.
                       const bool flags[] = {c.average,  c.flipEdges,  c.flipTops,
                                             c.twoSided, c.deleteTops, c.deleteEdges};
                       for (int i = 0; i < 6; ++i)
                           p.GetItem(4 + i)->value.b = flags[i] ? 1 : 0;
                   });
    }
};
} // namespace

TEST_F(ExtrudeSubObjectsTest, SelectedVerticesMoveTheWholeAmount)
{
    vn_Object* o = MakeGrid(2, 2);
    Select(o, 2, {4, 0});
    Options opt;
    // Segments must not matter for vertices: the count stays at 9, and the selected ones rise by
    // 1, not by a quarter of it.
    opt.segments = 4;
    opt.direction = 0; // the vertex normals, (0, 0, 1)
    ASSERT_TRUE(Extrude(o, opt));
    const Mesh m = Read(o);
    ASSERT_EQ(m.positions.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(m.positions[i].z, i == 0 || i == 4 ? 1.0f : 0.0f) << i;
}

TEST_F(ExtrudeSubObjectsTest, FaceSelectionsMakeTopsAndOneWallPerOutlineEdge)
{
    struct Case
    {
        // In faceCount the 8 is the 2 by 2 grid, and each outline edge adds 2 triangles per
        // segment, doubled when two-sided. Faces {0, 1} with 3 segments give 8 + 4 * 2 * 3 = 32;
        // one face, two-sided with its top deleted, gives 7 + 3 * 4 = 19.
        std::vector<int> faces;
        Options opt;
        uint32_t faceCount;
        bool selectionEmpty;
    };
    Options plain, twoSidedDelete, noEdges, segmented;
    twoSidedDelete.twoSided = twoSidedDelete.deleteTops = true;
    noEdges.deleteEdges = true;
    segmented.segments = 3;
    const Case cases[] = {
        {{0}, plain, 8 + 3 * 2, false},
        {{0, 1}, plain, 8 + 4 * 2, false}, // one quad: one group, four outline edges, no shared wall
        {{0, 1}, segmented, 8 + 4 * 2 * 3, false},
        {{0}, twoSidedDelete, 7 + 3 * 4, true}, // the top goes, no back faces, walls both ways
        {{0}, noEdges, 8, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.faces.size() << " faces, " << c.faceCount);
        // Extrude changes the object in place, so every case starts from a new grid.
        vn_Object* o = MakeGrid(2, 2);
        Select(o, 1, c.faces);
        ASSERT_TRUE(Extrude(o, c.opt));
        const Mesh m = Read(o);
        ExpectSane(m);
        EXPECT_EQ(o->faceCount, c.faceCount);
        // The old corners stay in place: every grid point is still a vertex at z = 0.
        for (int y = 0; y <= 2; ++y)
            for (int x = 0; x <= 2; ++x)
            {
                // The comparison is exact on purpose. It also holds with deleteEdges, where no
                // wall is left to use the old corners, so lifting the tops must not drag the
                // grid's own points along.
                bool found = false;
                for (const D3DXVECTOR3& q : m.positions)
                    found = found || (q.x == float(x) && q.y == float(y) && q.z == 0.0f);
                EXPECT_TRUE(found) << x << "," << y;
            }
        std::vector<int>* own = o->selection.get();
        if (c.selectionEmpty)
        {
            // A deleted top must leave a selection list that exists and is empty, not a null one.
            // The case ends here, since there are no tops left to measure.
            ASSERT_TRUE(own);
            EXPECT_TRUE(own->empty());
            continue;
        }
        // The selected faces are now the tops, at the full amount.
        for (int f : c.faces)
            for (int k = 0; k < 3; ++k)
                EXPECT_FLOAT_EQ(m.positions[m.indices[3 * size_t(f) + size_t(k)]].z, 1.0f);
    }
}

TEST_F(ExtrudeSubObjectsTest, ALiftedBoxFaceKeepsTheMeshClosed)
{
    vn_Object* o = MakeBox(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    // Measured before the run, because Extrude overwrites the mesh. Lifting the unit top by 0.5
    // adds half the volume, so the result is before * 1.5 with the sign kept.
    const double before = gentest::SignedVolume(Read(o));
    Select(o, 1, {2, 3}); // the two faces at z = 1
    Options opt;
    opt.amount = 0.5f;
    opt.segments = 2;
    ASSERT_TRUE(Extrude(o, opt));
    const Mesh m = Read(o);
    ExpectSane(m);
    gentest::ExpectClosed(m, 1e-5f);
    EXPECT_NEAR(gentest::SignedVolume(m), before * 1.5, 1e-5);
}

TEST_F(ExtrudeSubObjectsTest, AnEdgeListOfThreeEntriesMakesOneStripAndSelectsItsTop)
{
    vn_Object* o = MakeGrid(1, 1);
    // Entries are taken in pairs, so 0 and 1 make an edge and the 3 is left over. One strip of 2
    // segments adds 4 faces to the grid's 2. Read as a chain 0-1-3, the list would give two strips
    // and 10 faces.
    Select(o, 3, {0, 1, 3});
    Options opt;
    opt.direction = 0;
    opt.segments = 2;
    ASSERT_TRUE(Extrude(o, opt));
    EXPECT_EQ(o->faceCount, 2u + 2u * 2u);
    ASSERT_TRUE(o->selection);
    EXPECT_EQ(o->selection->size(), 2u);
}

TEST_F(ExtrudeSubObjectsTest, WithoutASelectionOrAmountNothingChanges)
{
    vn_Object* o = MakeGrid(1, 1);
    EXPECT_FALSE(Extrude(o, Options{}));
    Select(o, 0, {});
    EXPECT_FALSE(Extrude(o, Options{}));
    // With a valid face selected, the zero amount is the only reason left to refuse; the two calls
    // before fail for the selection alone.
    Select(o, 1, {0});
    Options none;
    none.amount = 0;
    EXPECT_FALSE(Extrude(o, none));
    EXPECT_EQ(o->faceCount, 2u);
}

TEST_F(ExtrudeSubObjectsTest, ARegionOfManyFacesIsGroupedWithoutDeepRecursion)
{
    vn_Object* o = MakeGrid(60, 60);
    std::vector<int> all;
    // All 7200 faces form one connected region, so a grouping that recursed from face to face
    // could go thousands of calls deep. Only the 4 * 60 border edges get walls: 7200 + 480 = 7680
    // faces.
    for (int f = 0; f < 60 * 60 * 2; ++f)
        all.push_back(f);
    Select(o, 1, all);
    ASSERT_TRUE(Extrude(o, Options{}));
    EXPECT_EQ(o->faceCount, 7200u + 240u * 2u); // one outline around the border
}
