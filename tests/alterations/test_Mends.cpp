// The cases where the alterations build the sound behaviour in place of a fault: colour means of
// splits, Delete Faces by Size's modes, Flip Edges inside a rebuild, empty selections' centres,
// blend weights at distance 0.
#include <cmath>

#include "alterations/MeshHelpers.h"
#include "alterations/Tessellate.h"
#include "alterations/TransformHelpers.h"
#include "foundation/Curve.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
class MendTest : public AlterationMeshTest
{
};

constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;
} // namespace

TEST_F(MendTest, SplitColoursAreByteWiseMeans)
{
    // Before: the centroid took the bitwise OR of the three colour words (0xFFF0F0B0 here).
    const D3DCOLOR colours[3] = {0xFF102030, 0x01406080, 0x80C0E010};
    for (bool edge : {false, true})
    {
        SCOPED_TRACE(edge);
        vn_Object* o = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, kColourFvf);
        o->LockVertices();
        for (uint32_t i = 0; i < 3; ++i)
            o->SetVertexDiffuse(i, colours[i]);
        o->UnlockVertices(true);
        if (edge) Select(o, 3, {0, 1});
        ASSERT_TRUE(qk_Tessellate(o, VN_TESS_FACE_CENTRES, false, D3DXVECTOR3(0, 0, -1)));
        o->LockVertices();
        D3DCOLOR made = 0;
        o->GetVertexDiffuse(3, &made);
        o->UnlockVertices(true);
        // Per byte (a + b + c) / 3, or for the edge's middle (a + b) >> 1.
        EXPECT_EQ(made, edge ? 0x80284058u : 0x805A7540u);
    }
}

TEST_F(MendTest, DeleteFacesBySizeModesOneToThreeAlike)
{
    const std::vector<D3DXVECTOR3> p = {{0, 0, 0}, {2, 0, 0},    {0, 2, 0},
                                        {2, 2, 0}, {1.9f, 2, 0}, {2, 1.9f, 0}};
    const std::vector<uint32_t> f = {0, 1, 2, 3, 4, 5};
    std::vector<uint32_t> first;
    for (int mode : {1, 2, 3})
    {
        SCOPED_TRACE(mode);
        vn_Object* o = MakeMesh(p, f);
        ASSERT_TRUE(Run(o, VN_ALT_DELETE_FACES_BY_SIZE,
                        [&](vn_ParamList& v)
                        {
                            v.GetItem(2)->value.f = 0.1f;
                            v.GetItem(3)->value.f = 77.0f; // "Percent" has no effect
                            v.GetItem(4)->value.i = mode;
                        }));
        const std::vector<uint32_t> kept = Read(o).indices;
        if (first.empty()) first = kept;
        EXPECT_EQ(kept, first);
        EXPECT_EQ(o->faceCount, 1u) << "the big face is out of range and goes";
    }
}

TEST_F(MendTest, FlipEdgesOnATangentFrameMeshDropsTheTangentsInsteadOfRebuilding)
{
    // Before: the object was rebuilt from inside its own rebuild.
    vn_Object* o = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3});
    ASSERT_TRUE(o->AddTangentFrame());
    ASSERT_TRUE(o->flags & VN_OF_TANGENT_FRAME);
    Select(o, 3, {1, 2});
    o->rebuilding = 1;
    ASSERT_TRUE(Run(o, VN_ALT_FLIP_EDGES));
    o->rebuilding = 0;
    EXPECT_FALSE(o->flags & VN_OF_TANGENT_FRAME);
    EXPECT_EQ(o->StoreStride(), uint32_t(o->stride));
    EXPECT_EQ(Read(o).indices, (std::vector<uint32_t>{0, 3, 2, 0, 1, 3}));
}

TEST_F(MendTest, AnEmptySelectionHasItsCentreAtTheOriginAndNoSoftSelection)
{
    vn_Object* o = MakeGrid(2, 1);
    Select(o, 2, {-5, 99});
    D3DXVECTOR3 centre(7, 7, 7);
    float radius = 3;
    ASSERT_TRUE(qk_GetSelectionCentreAndRadius(o, &centre, &radius));
    EXPECT_EQ(centre, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(radius, 0.0f);
    // A soft selection of nothing: Scale about Selected Center (the origin) moves nothing, as
    // nothing is selected, and leaves no NaN behind.
    vn_Alteration* s = o->selectionAlteration;
    s->params.GetItem(3)->value.b = 1;
    ASSERT_TRUE(Run(o, VN_ALT_SCALE,
                    [](vn_ParamList& v)
                    {
                        v.GetItem(1)->value.f = 3;
                        v.GetItem(4)->value.i = 3;
                    }));
    ExpectSane(Read(o));
    EXPECT_EQ(Read(o).positions[1], D3DXVECTOR3(1, 0, 0));
}

TEST_F(MendTest, BlendWeightsAtDistanceZeroAreFullAndStayAboveZero)
{
    vn_Object* o = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 3, 0}}, {0, 1, 2}, D3DFVF_XYZB1 | D3DFVF_NORMAL);
    vn_Curve fallsToZero(0);
    fallsToZero.SetPoints({{0, 0}, {1, 1}}); // factor 1 - y: 1 at t = 0, 0 at t = 1
    // Distance 0: every vertex is beyond it (t = 1), the weight floor 0.00001 (before: 0 / 0).
    ASSERT_TRUE(qk_ObjectApplyBlendWeight(o, &fallsToZero, 0.0f, 1, D3DXVECTOR3(0, 0, 0)));
    o->LockVertices();
    for (uint32_t i = 0; i < 3; ++i)
    {
        float w = -1;
        std::memcpy(&w, o->vertexBase + size_t(i) * uint32_t(o->stride) + 12, 4);
        EXPECT_FLOAT_EQ(w, 0.00001f) << "vertex " << i;
    }
    o->UnlockVertices(true);
    ASSERT_TRUE(qk_ObjectApplyBlendWeight(o, &fallsToZero, 2.0f, 1, D3DXVECTOR3(0, 0, 0)));
    o->LockVertices();
    float near = 0, far = 0;
    std::memcpy(&near, o->vertexBase + 12, 4);
    std::memcpy(&far, o->vertexBase + 2 * size_t(o->stride) + 12, 4);
    o->UnlockVertices(true);
    EXPECT_FLOAT_EQ(near, 1.0f);
    EXPECT_FLOAT_EQ(far, 0.00001f);
}
