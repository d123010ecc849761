// The rebuild pipeline with recording handlers: step order, Branchers first, the stop above 60,
// Group stacks, the mark against nested rebuilds, generated children, storage reuse.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "alterations/Alterations.h"
#include "alterations/Handlers.h"
#include "foundation/Utility.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;

namespace
{
std::vector<std::string> g_calls;
vn_Object* g_rebuildTarget = nullptr;

bool Record(vn_Object* object, vn_Alteration* alteration)
{
    g_calls.push_back(std::to_string(alteration->kind) + "@" + object->name);
    return true;
}

bool RecordStack(vn_Object* object, vn_Alteration* alteration, float, int)
{
    return Record(object, alteration);
}

// A Move handler that asks for a rebuild of its own object: the mark refuses it.
bool Reenter(vn_Object* object, vn_Alteration* alteration)
{
    Record(object, alteration);
    g_calls.push_back(g_rebuildTarget->RebuildGeometry() ? "nested rebuilt" : "nested refused");
    return true;
}

class RebuildTest : public GeneratorTest
{
protected:
    void SetUp() override
    {
        GeneratorTest::SetUp();
        g_calls.clear();
        for (int kind = 0; kind < VN_ALTERATION_KIND_COUNT; ++kind)
            qk_SetAlterationHandler(kind, Record,
                                    kind == VN_ALT_BRANCHER || kind == VN_ALT_EXPAND ? RecordStack : nullptr);
    }
    void TearDown() override
    {
        for (int kind = 0; kind < VN_ALTERATION_KIND_COUNT; ++kind)
            qk_SetAlterationHandler(kind, nullptr, nullptr);
        GeneratorTest::TearDown();
    }
    vn_Object* Named(int kind, const char* name, bool top = true)
    {
        vn_Object* o = scene->CreateObject(kind, top);
        o->SetName(name);
        return o;
    }
};
} // namespace

TEST_F(RebuildTest, BrancherRunsFirstAndTheWalkStopsAboveSixty)
{
    vn_Object* o = Named(VN_OBJ_BOX, "b");
    o->NewAlteration(VN_ALT_BEND, nullptr, false);
    o->NewAlteration(VN_ALT_TWIST, nullptr, false);
    o->NewAlteration(VN_ALT_BRANCHER, nullptr, false);
    o->NewAlteration(VN_ALT_SEPARATOR, nullptr, false);
    o->NewAlteration(61, nullptr, false); // a kind from a damaged file: no values, the walk ends
    o->NewAlteration(VN_ALT_MOVE, nullptr, false);
    EXPECT_EQ(o->alterations[4]->params.Count(), 0);
    EXPECT_TRUE(o->RebuildGeometry());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"46@b", "1@b", "23@b"}));
    EXPECT_TRUE(o->geometryValid);
    EXPECT_FALSE(o->verticesLocked || o->indicesLocked || o->rebuilding);
}

TEST_F(RebuildTest, SelectionRuleAndConformPassRunMoveAgain)
{
    vn_Object* o = Named(VN_OBJ_BOX, "c");
    vn_Alteration* select = o->NewAlteration(VN_ALT_SELECT_SUB_OBJECTS, nullptr, false);
    o->NewAlteration(VN_ALT_CONFORM, nullptr, false);
    o->NewAlteration(VN_ALT_MOVE, nullptr, false);
    o->RebuildGeometry();
    // Main pass: the selection kinds have no handler of their own; Conform is only recorded.
    // Conform pass: the selection again, the Conform, then Move a second time.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"26@c", "51@c", "26@c"}));
    EXPECT_EQ(o->selectionAlteration, select);
}

TEST_F(RebuildTest, ARebuildAskedInsideItsOwnIsRefused)
{
    vn_Object* o = Named(VN_OBJ_BOX, "r");
    g_rebuildTarget = o;
    qk_SetAlterationHandler(VN_ALT_MOVE, Reenter);
    o->NewAlteration(VN_ALT_MOVE, nullptr, false);
    EXPECT_TRUE(o->RebuildGeometry());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"26@r", "nested refused"}));
    EXPECT_FALSE(o->IsBeingRebuilt());
}

TEST_F(RebuildTest, GroupStackRunsOnEachMemberInTheGroupFrame)
{
    vn_Object* group = Named(VN_OBJ_GROUP, "g");
    vn_Object* a = Named(VN_OBJ_BOX, "a", false);
    vn_Object* b = Named(VN_OBJ_SPHERE, "s", false);
    group->AddChild(a, true, false, false, -1);
    group->AddChild(b, true, false, false, -1);
    a->NewAlteration(VN_ALT_TWIST, nullptr, false);
    group->NewAlteration(VN_ALT_BEND, nullptr, false);
    // Rebuilding a member goes through its Group.
    a->RebuildGeometry();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"23@a", "1@a", "1@s"}));
    EXPECT_EQ(a->LentAlterations(), nullptr);
    EXPECT_EQ(a->AlteringGroup(), 0u);
    EXPECT_EQ(a->alterations.size(), 1u);
}

TEST_F(RebuildTest, GeneratedChildrenAreNotRebuilt)
{
    vn_Object* o = Named(VN_OBJ_BOX, "x");
    o->flags |= VN_OF_GENERATED;
    EXPECT_FALSE(o->RebuildGeometry());
    EXPECT_FALSE(o->HasStore());
    scene->loading = 1;
    EXPECT_TRUE(o->RebuildGeometry());
    scene->loading = 0;
}

TEST_F(RebuildTest, StorageIsReusedWhenTheCountsStay)
{
    vn_Object* o = Make(VN_OBJ_BOX);
    o->RebuildGeometry();
    ID3DXMesh* first = o->mesh;
    o->params->GetItem(0)->value.f = 7.0f;
    o->RebuildGeometry();
    EXPECT_EQ(o->mesh, first);
    gentest::Mesh m = gentest::Read(o);
    EXPECT_NEAR(gentest::SignedVolume(m), 7.0 * 25.0, 1e-3);
    o->params->GetItem(3)->value.i = 2;
    o->RebuildGeometry();
    EXPECT_EQ(o->vertexCount, 32u); // Left and Right 2 x 2, the four others 3 x 2
}

// The solids reuse their storage on a rebuild with the same counts and make the same mesh as a
// fresh object; a build they refuse leaves no geometry of the one before.
TEST_F(RebuildTest, SolidsReuseTheirStorageAndARefusedBuildKeepsNone)
{
    struct Case
    {
        int kind;
        int first, last; // parameters set to `value` (booleans off) to refuse the build
        float value;
    };
    const float nan = std::nanf("");
    const Case cases[] = {{VN_OBJ_SPHERE, 0, 0, 0.0f},     {VN_OBJ_TORUS, 14, 19, 0.0f},
                          {VN_OBJ_CYLINDER, 12, 17, 0.0f}, {VN_OBJ_TUBE, 12, 17, 0.0f},
                          {VN_OBJ_PRISM, 0, 0, 0.0f},      {VN_OBJ_FRAME, 0, 0, nan},
                          {VN_OBJ_GEAR, 0, 0, nan}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        vn_Object* o = Make(c.kind);
        vn_Object* fresh = Make(c.kind);
        ASSERT_TRUE(o->RebuildGeometry());
        ID3DXMesh* first = o->mesh;
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(o->RebuildGeometry());
        EXPECT_EQ(o->mesh, first);
        ASSERT_TRUE(fresh->RebuildGeometry());
        const gentest::Mesh a = gentest::Read(o), b = gentest::Read(fresh);
        ASSERT_EQ(a.positions.size(), b.positions.size());
        EXPECT_EQ(0, std::memcmp(a.positions.data(), b.positions.data(), a.positions.size() * 12));
        EXPECT_EQ(0, std::memcmp(a.normals.data(), b.normals.data(), a.normals.size() * 12));
        EXPECT_EQ(a.indices, b.indices);
        EXPECT_EQ(a.attributes, b.attributes);
        for (int i = c.first; i <= c.last; ++i)
        {
            vn_ParamScalar& v = o->params->GetItem(i)->value;
            if (c.first == c.last)
                v.f = c.value;
            else
                v.b = 0;
        }
        o->RebuildGeometry();
        EXPECT_EQ(o->mesh, nullptr);
        EXPECT_EQ(o->vertexCount, 0u);
        EXPECT_EQ(o->faceCount, 0u);
    }
}

TEST_F(RebuildTest, TheLocalMatrixIsBakedAndMirroredObjectsTurnTheirFaces)
{
    vn_Object* o = Make(VN_OBJ_BOX);
    D3DXMatrixTranslation(&o->local, 10, 0, 0);
    o->RebuildGeometry();
    gentest::Mesh m = gentest::Read(o);
    for (const D3DXVECTOR3& p : m.positions)
        EXPECT_GE(p.x, 7.5f - 1e-5f);
    D3DXMatrixScaling(&o->local, -1, 1, 1);
    o->flags |= VN_OF_MIRRORED;
    o->RebuildGeometry();
    EXPECT_GT(gentest::SignedVolume(gentest::Read(o)), 0.0);
}

TEST_F(RebuildTest, GroupSortAndReferenceMaterial)
{
    vn_Object* g = Make(VN_OBJ_GROUP);
    g->params->GetItem(0)->value.i = 2;
    g->RebuildGeometry();
    EXPECT_TRUE(g->flags & VN_OF_SORT_BACK_TO_FRONT);
    EXPECT_FALSE(g->flags & VN_OF_SORT_FRONT_TO_BACK);
    vn_Object* r = Make(VN_OBJ_REFERENCE);
    vn_Material* material = scene->CreateMaterial();
    material->name = "Gold";
    qk_SetString(&r->params->GetItem(4)->text, "gold");
    r->RebuildGeometry();
    ASSERT_GE(r->materials.size(), 1u);
    EXPECT_EQ(r->materials[0], material);
}

namespace
{
// The pipeline with the real alteration handlers.
class RebuildStepsTest : public GeneratorTest
{
protected:
    vn_Alteration* BlendWeight(vn_Object* o, int index, bool effectChildren, float distance)
    {
        vn_Alteration* a = o->NewAlteration(VN_ALT_ADD_BLEND_WEIGHT, nullptr, false);
        EXPECT_NE(a, nullptr);
        a->params.GetItem(2)->value.f = distance;
        a->params.GetItem(3)->value.i = index;
        a->params.GetItem(4)->value.b = effectChildren ? 1 : 0;
        return a;
    }
    static uint32_t PositionType(const vn_Object* o) { return o->fvf & D3DFVF_POSITION_MASK; }
    // The largest blend weight of an index (1 the first) over the vertices (0 without weights).
    static float LargestWeight(vn_Object* o, int index = 1)
    {
        if (PositionType(o) == D3DFVF_XYZ || !o->LockVertices()) return 0.0f;
        float largest = 0.0f;
        for (uint32_t i = 0; i < o->vertexCount; ++i)
        {
            float w = 0.0f;
            std::memcpy(&w, o->vertexBase + size_t(i) * uint32_t(o->stride) + 8 + 4 * size_t(index), 4);
            largest = std::max(largest, w);
        }
        o->UnlockVertices(true);
        return largest;
    }
};
} // namespace

// An object's own Add Blend Weight gives its positions that many weights; switched off, the
// positions go back to plain XYZ (the last-beta flag with them).
TEST_F(RebuildStepsTest, OwnBlendWeightsSetThePositionTypeAndLeaveWithIt)
{
    vn_Object* box = Make(VN_OBJ_BOX);
    box->SetName("Box");
    vn_Alteration* weight = BlendWeight(box, 2, false, 100);
    ASSERT_TRUE(box->RebuildGeometry());
    EXPECT_EQ(PositionType(box), uint32_t(D3DFVF_XYZB2));
    EXPECT_GT(LargestWeight(box, 2), 0.001f);
    weight->params.GetItem(0)->value.b = 0;
    box->fvf |= 0x1000; // the last-beta flag
    ASSERT_TRUE(box->RebuildGeometry());
    EXPECT_EQ(PositionType(box), uint32_t(D3DFVF_XYZ));
    EXPECT_EQ(box->fvf & 0x1000, 0u);
}

// A child takes the weights of its nearest named ancestor with alterations when that ancestor's
// Add Blend Weight affects children: the position type and the weights themselves.
TEST_F(RebuildStepsTest, ChildrenInheritTheBlendWeightsOfTheirNamedAncestor)
{
    for (bool effectChildren : {false, true})
    {
        SCOPED_TRACE(effectChildren ? "affecting children" : "not affecting children");
        vn_Object* rig = Make(VN_OBJ_BOX);
        rig->SetName(effectChildren ? "Rig" : "Plain Rig");
        BlendWeight(rig, 1, effectChildren, 100);
        vn_Object* arm = scene->CreateObject(VN_OBJ_BOX, false);
        arm->SetName(effectChildren ? "Arm" : "Plain Arm");
        ASSERT_TRUE(rig->AddChild(arm, true, false, false, -1));
        ASSERT_TRUE(arm->RebuildGeometry());
        EXPECT_EQ(PositionType(arm), effectChildren ? uint32_t(D3DFVF_XYZB1) : uint32_t(D3DFVF_XYZ));
        if (effectChildren)
        {
            EXPECT_GT(LargestWeight(arm), 0.001f) << "the ancestor's weights applied";
        }
    }
}

// A mesh over the device's limits is split into a grid of Mesh pieces that share its faces.
TEST_F(RebuildStepsTest, AnOversizedMeshIsSplitIntoPieces)
{
    vn_Object* within = Make(VN_OBJ_SPHERE);
    within->SetName("Within");
    ASSERT_TRUE(within->RebuildGeometry());
    const uint32_t faces = within->faceCount, vertices = within->vertexCount;
    ASSERT_GT(vertices, 40u);
    EXPECT_TRUE(within->children.empty()) << "within the limits nothing is split";
    player.maxVertices = 40;
    player.maxIndices = 120;
    vn_Object* sphere = Make(VN_OBJ_SPHERE);
    sphere->SetName("Ball");
    ASSERT_TRUE(sphere->RebuildGeometry());
    uint32_t pieceFaces = 0;
    int pieces = 0;
    for (vn_Object* child : sphere->children)
        if (child && child->kind == VN_OBJ_MESH && (child->flags & VN_OF_GENERATED))
        {
            ++pieces;
            pieceFaces += child->faceCount;
        }
    EXPECT_GE(pieces, 2);
    EXPECT_EQ(pieceFaces, faces) << "every face in one piece";
    player.maxVertices = 0xFFFFF;
    player.maxIndices = 0xFFFFFF;
}

// The rebuild's deferred operations: the generators' entries sit over the alterations' and stay
// when the alterations' handlers are installed again; without them each step is left out.
using DeferredOperationsTest = GeneratorTest;

TEST_F(DeferredOperationsTest, TheGeneratorsEntriesOutlastTheAlterationsInstallingAgain)
{
    vn_Object* box = Make(VN_OBJ_BOX);
    ASSERT_TRUE(box);
    box->uvWraps.clear(); // no layers: the generators' regeneration has nothing to do
    EXPECT_TRUE(qk_RegenerateObjectTexCoords(box));
    qk_InstallAlterationHandlers();
    EXPECT_TRUE(qk_RegenerateObjectTexCoords(box));
    qk_SetDeferredOperations(nullptr); // the default: the step is left out
    EXPECT_FALSE(qk_RegenerateObjectTexCoords(box));
    qk_InstallAlterationHandlers(); // the alterations' own entries, without the generators'
    EXPECT_FALSE(qk_RegenerateObjectTexCoords(box));
    qk_InstallGenerators();
    EXPECT_TRUE(qk_RegenerateObjectTexCoords(box));
}
