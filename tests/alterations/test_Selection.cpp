// Sub-object selection: iterators and counts by mode, lists that repeat or leave the range, the
// material-index and volume selections.
#include "alterations/MeshHelpers.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
class SelectionTest : public AlterationMeshTest
{
};
} // namespace

TEST_F(SelectionTest, IteratorsByModeAndList)
{
    vn_Object* o = MakeGrid(2, 2); // 9 vertices, 8 faces
    struct Case
    {
        int mode;
        std::vector<int> list;
        std::vector<uint32_t> vertices, faces;
        int vertexCount, faceCount;
    };
    const Case cases[] = {
        {0, {4}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7}, 9, 8},
        {2, {3, 5, 5, -1, 99, 0}, {3, 5, 5, 0}, {0, 1, 2, 3, 4, 5, 6, 7}, 6, 8},
        {3, {3, 5, 5, 8, 9, 1}, {3, 5, 8}, {0, 1, 2, 3, 4, 5, 6, 7}, 6, 8},
        // Faces 0 and 1 share two corners: four distinct vertices, six counted.
        {1, {0, 1}, {0, 1, 4, 3}, {0, 1}, 6, 2},
        // The first face index outside the range ends the faces; its corners are skipped.
        {1, {2, 8, 3}, {1, 2, 5, 4}, {2}, 9, 3},
        {4, {}, {}, {}, 0, 0},
        // Modes outside 0..5 select nothing.
        {6, {1}, {}, {}, 0, 0},
        {-3, {1}, {}, {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Select(o, c.mode, c.list);
        EXPECT_EQ(qk_SelectedVertices(o), c.vertices);
        EXPECT_EQ(qk_SelectedFaces(o), c.faces);
        EXPECT_EQ(qk_CountSelectedVertices(o), c.vertexCount);
        EXPECT_EQ(qk_CountSelectedFaces(o), c.faceCount);
    }
    // The own list replaces the alteration's.
    Select(o, 1, {0});
    o->selection = std::make_unique<std::vector<int>>(std::vector<int>{7});
    EXPECT_EQ(qk_SelectedFaces(o), (std::vector<uint32_t>{7}));
}

TEST_F(SelectionTest, SelectFacesByMaterialIndexListsMatchingAttributes)
{
    vn_Object* o = MakeGrid(2, 2); // attributes 0, 1, 2, 0, 1, 2, 0, 1
    vn_Alteration* a = o->NewAlteration(VN_ALT_SELECT_FACES_BY_MATERIAL_INDEX, nullptr, false);
    a->params.GetItem(2)->value.i = 2;
    a->params.m_Cursor = 0;
    ASSERT_TRUE(qk_AlterSelectFacesByMaterialIndex(o, a));
    EXPECT_EQ(*a->entries, (std::vector<int32_t>{1, 4, 7}));
    a->params.GetItem(0)->value.b = 0;
    a->params.m_Cursor = 0;
    EXPECT_FALSE(qk_AlterSelectFacesByMaterialIndex(o, a));
    EXPECT_FALSE(a->entries) << "an alteration switched off keeps no list";
}

TEST_F(SelectionTest, VolumeSelectByModeAndOrderedPercentages)
{
    vn_Object* o = MakeGrid(4, 1); // x 0..4, y 0..1, flat in z
    vn_Alteration* v = o->NewAlteration(VN_ALT_VOLUME_SELECT_SUB_OBJECTS, nullptr, false);
    auto run = [&](int mode, float minX, float maxX, bool crossing, bool outside)
    {
        v->params.GetItem(1)->value.i = mode;
        v->params.GetItem(2)->value.b = crossing;
        v->params.GetItem(3)->value.b = outside;
        v->params.GetItem(4)->value.f = minX;
        v->params.GetItem(5)->value.f = maxX;
        v->params.m_Cursor = 0;
        EXPECT_TRUE(qk_AlterVolumeSelectSubObjects(o, v));
        return v->entries ? *v->entries : std::vector<int32_t>{};
    };
    // x from 0 to 1 (25 %): the first quad's two faces; reversed limits select the same.
    EXPECT_EQ(run(1, 0, 25, false, false), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(run(1, 25, 0, false, false), (std::vector<int32_t>{0, 1}));
    // Crossing adds the faces touching x = 1.
    EXPECT_EQ(run(1, 0, 25, true, false), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(run(2, 0, 25, false, false), (std::vector<int32_t>{0, 1, 5, 6}));
    EXPECT_EQ(run(2, 0, 25, false, true), (std::vector<int32_t>{2, 3, 4, 7, 8, 9}));
    // Edges of face 0 (0, 1, 6) inside: all three.
    EXPECT_EQ(run(3, 0, 25, false, false), (std::vector<int32_t>{0, 1, 1, 6, 6, 0, 0, 6, 6, 5, 5, 0, 6, 1}));
    EXPECT_TRUE(run(0, 0, 25, false, false).empty());
    EXPECT_FALSE(v->entries);
    // With a face selection current and "Ignore Previous Selection?" off, only its corners count.
    Select(o, 1, {2});
    EXPECT_EQ(run(2, 0, 100, false, false), (std::vector<int32_t>{1, 2, 7}));
    v->params.GetItem(10)->value.b = 1;
    EXPECT_EQ(run(2, 0, 100, false, false).size(), 10u);
}

TEST_F(SelectionTest, FlatObjectsStillSelectOnTheirFlatAxis)
{
    vn_Object* o = MakeGrid(1, 1);
    vn_Alteration* v = o->NewAlteration(VN_ALT_VOLUME_SELECT_SUB_OBJECTS, nullptr, false);
    v->params.GetItem(1)->value.i = 2;
    v->params.GetItem(9)->value.f = 0; // z from 0 % to 0 % of a zero height
    v->params.m_Cursor = 0;
    ASSERT_TRUE(qk_AlterVolumeSelectSubObjects(o, v));
    EXPECT_EQ(v->entries->size(), 4u);
}

TEST_F(SelectionTest, FlipWindingOfTheSelectedFacesOnly)
{
    vn_Object* o = MakeGrid(1, 1);
    Select(o, 1, {1});
    ASSERT_TRUE(o->FlipFaceWinding(true));
    Mesh m = Read(o);
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 3, 2, 3, 0}));
    Select(o, 2, {0});
    ASSERT_TRUE(o->FlipFaceWinding(true)) << "a vertex selection turns every face";
    m = Read(o);
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{3, 1, 0, 0, 3, 2}));
}
