// Invariants after every handler built here, through the rebuild, over tables of meshes (Box,
// Sphere, Plane and a hand-made grid with stored coordinates), selections in every mode (and one
// outside the modes, and lists that repeat and leave the range) and values (the defaults and
// seeded random ones, choices past their lists): indices in range, counts and index width agree,
// no NaN, material ids among the old ones, bounds as brute force; closed meshes stay closed
// where the kind keeps the topology.
#include <cmath>
#include <random>
#include <set>

#include "alterations/MeshHelpers.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;

namespace
{
// The kinds whose handlers this subsystem builds.
const int kKinds[] = {VN_ALT_AXIS_SWAP,
                      VN_ALT_BEND,
                      VN_ALT_COMPUTE_NORMALS,
                      VN_ALT_DELETE_SUB_OBJECTS,
                      VN_ALT_FLIP_FACES,
                      VN_ALT_MIRROR,
                      VN_ALT_NOISE,
                      VN_ALT_WAVE,
                      VN_ALT_SKEW,
                      VN_ALT_SMOOTH_NORMALS,
                      VN_ALT_INFLATE,
                      VN_ALT_STRETCH,
                      VN_ALT_TAPER,
                      VN_ALT_TESSELLATE,
                      VN_ALT_TWIST,
                      VN_ALT_WELD_VERTICES_SMOOTH,
                      VN_ALT_MOVE,
                      VN_ALT_SCALE,
                      VN_ALT_ROTATE,
                      VN_ALT_CLEAN_MESH,
                      VN_ALT_DELETE_INSIDE_FACES,
                      VN_ALT_REMOVE_ISOLATED_VERTICES,
                      VN_ALT_DIVIDE_LINE,
                      VN_ALT_SURFACE,
                      VN_ALT_CONFORM,
                      VN_ALT_DELETE_FACES_BY_SIZE,
                      VN_ALT_JOIN_SELECTED_VERTICES,
                      VN_ALT_RIPPLE,
                      VN_ALT_REMOVE_SHARED_VERTICES_UN_SMOOTH,
                      VN_ALT_FLIP_EDGES,
                      VN_ALT_MAKE_PLANAR,
                      VN_ALT_REVERSE_VERTEX_ORDER,
                      VN_ALT_VOLUME_SELECT_SUB_OBJECTS,
                      VN_ALT_SELECT_FACES_BY_MATERIAL_INDEX,
                      VN_ALT_EXTRUDE,
                      VN_ALT_EXTRUDE_SUB_OBJECTS,
                      VN_ALT_SLICE,
                      VN_ALT_SLICE_AND_DICE,
                      VN_ALT_SMOOTH,
                      VN_ALT_SIMPLIFY,
                      VN_ALT_LATHE,
                      VN_ALT_VERTEX_COLORS,
                      VN_ALT_COLOR_GRADIENT,
                      VN_ALT_COLOR_RANDOM,
                      VN_ALT_OPACITY,
                      VN_ALT_MULTI_MATERIAL_INDEX,
                      VN_ALT_FORCE_2_SIDED,
                      VN_ALT_Z_BIAS,
                      VN_ALT_LIGHT_MAP,
                      VN_ALT_EXPAND};

// Kinds that move vertices only: a closed mesh stays closed under them.
bool KeepsTopology(int kind)
{
    // The list is opt-in: a kind that falls to the default only misses the closed-mesh check,
    // while one listed wrongly would fail it. Add a kind here only if it neither adds, drops nor
    // re-joins faces.
    switch (kind)
    {
    case VN_ALT_BEND:
    case VN_ALT_NOISE:
    case VN_ALT_WAVE:
    case VN_ALT_SKEW:
    case VN_ALT_STRETCH:
    case VN_ALT_TAPER:
    case VN_ALT_TWIST:
    case VN_ALT_RIPPLE:
    case VN_ALT_INFLATE:
    case VN_ALT_COMPUTE_NORMALS:
    case VN_ALT_SMOOTH_NORMALS: return true;
    default: return false;
    }
}

// Fixture for the invariant sweeps: Randomise fills an alteration's parameters, the test runs the
// handler, and ExpectInvariants checks whatever mesh is left, whether the handler changed it or
// refused. A lowered storage limit holds for the length of each test.
class InvariantTest : public AlterationMeshTest
{
protected:
    void SetUp() override
    {
        AlterationMeshTest::SetUp();
        qk_SetStorageLimit(8u << 20); // random Iterations meet the storage limit early
    }
    void TearDown() override
    {
        // The limit is set by a free function and belongs to no object, so it is put back here or
        // later tests would run under the small one. The order mirrors SetUp.
        qk_SetStorageLimit(0);
        AlterationMeshTest::TearDown();
    }
    // Random values for every parameter after "Alteration on?" (curves and texts untouched).
    void Randomise(vn_ParamList& p, std::mt19937& rng)
    {
        std::uniform_real_distribution<float> real(-4, 4);
        // Both ends are included, so choices and counts can be -1, 0 or past the end of a short
        // list.
        std::uniform_int_distribution<int> small(-1, 7);
        // Item 0 is skipped because a random 0 there would switch the alteration off and the
        // handler would go untested.
        for (int i = 1; i < p.Count(); ++i)
        {
            vn_Param* v = p.GetItem(i);
            switch (v->valueType)
            {
            case VN_PT_FLOAT:
            // Angles are stretched to about -160 to 160, other reals stay within -4 to 4.
            case VN_PT_ANGLE: v->value.f = real(rng) * (v->valueType == VN_PT_ANGLE ? 40.0f : 1.0f); break;
            // The low bit decides, and -1 has it set too, so five of the nine values give true.
            case VN_PT_BOOL: v->value.b = small(rng) & 1; break;
            case VN_PT_CHOICE:
            case VN_PT_INT:
            case VN_PT_INT10:
            case VN_PT_INT11:
            case VN_PT_INT12: v->value.i = small(rng); break;
            // Other types keep their defaults and draw no number. Since all runs share one
            // generator, a new parameter or kind shifts the random values of every run after it.
            default: break;
            }
        }
    }
    static void ExpectInvariants(vn_Object* o, const std::set<uint32_t>& ids)
    {
        // Checked before the early return, so it also holds for an object that was left without
        // vertices.
        EXPECT_EQ(o->indexCount, 3 * o->faceCount);
        // The bounds below start from positions[0], which needs at least one vertex.
        if (!o->HasStore() || o->vertexCount == 0) return;
        // 16-bit indices reach 65535, so 65536 vertices still fit and the 65537th needs wide ones.
        // Software meshes are exempt from the flag.
        if (o->vertexCount > 0x10000 && !o->softwareMesh)
        {
            EXPECT_TRUE(o->flags & VN_OF_WIDE_INDICES);
        }
        const Mesh m = Read(o);
        ASSERT_EQ(m.positions.size(), o->vertexCount);
        for (uint32_t v : m.indices)
            ASSERT_LT(v, o->vertexCount);
        // Starting from the first vertex, not from zero, keeps the origin out of the box when the
        // mesh lies away from it.
        D3DXVECTOR3 lo = m.positions[0], hi = m.positions[0];
        for (const D3DXVECTOR3& p : m.positions)
        {
            // A failed ASSERT leaves only this function, not the test that called it; the callers
            // therefore ask HasFailure afterwards.
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            D3DXVec3Minimize(&lo, &lo, &p);
            D3DXVec3Maximize(&hi, &hi, &p);
        }
        for (const D3DXVECTOR3& n : m.normals)
            ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
        // An id passes if it was there before or if it has a material slot: with 3 materials, 0 to
        // 2 pass even when the old set lacks them.
        for (uint32_t a : m.attributes)
            EXPECT_TRUE(ids.count(a) || a < o->MaterialCount())
                << "material id " << a << " was not there before and has no slot";
        // Recomputed first, so that the comparison is with the box of the vertices just read. The
        // brute-force box takes in all vertices, also those that no face uses.
        o->ComputeBounds(true);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR((&o->boxMin.x)[axis], (&lo.x)[axis], 1e-4f);
            EXPECT_NEAR((&o->boxMax.x)[axis], (&hi.x)[axis], 1e-4f);
        }
    }
};
} // namespace

TEST_F(InvariantTest, EveryHandlerOverMeshesSelectionsAndValues)
{
    // A fixed seed makes a failing combination come up again on the next run with the same
    // standard library.
    std::mt19937 rng(24);
    const int meshes[] = {VN_OBJ_BOX, VN_OBJ_SPHERE, VN_OBJ_PLANE};
    // -1 means no selection alteration is added at all; 9 is the value outside the modes.
    const int modes[] = {-1, 0, 1, 2, 3, 4, 5, 9};
    int runs = 0;
    for (int kind : kKinds)
        for (int shape : meshes)
            for (int mode : modes)
                for (bool random : {false, true})
                {
                    SCOPED_TRACE(testing::Message() << "kind " << kind << " mesh " << shape << " mode "
                                                    << mode << (random ? " random" : " defaults"));
                    vn_Object* o = scene->CreateObject(shape, true);
                    // With the stack emptied, it holds only what this run adds: the selection, if
                    // any, and then the alteration under test. The selection has to be added
                    // first, so that it is in place when the tested one runs.
                    o->alterations.clear();
                    if (mode >= 0)
                    {
                        vn_Alteration* s = o->NewAlteration(VN_ALT_SELECT_SUB_OBJECTS, nullptr, false);
                        s->params.GetItem(1)->value.i = mode;
                        s->entries = std::make_unique<std::vector<int32_t>>();
                        // Entries from -2 to 40 mix valid, negative and, on a small mesh such as
                        // the box, too large indices.
                        std::uniform_int_distribution<int> entry(-2, 40);
                        for (int k = 0; k < 12; ++k)
                            s->entries->push_back(entry(rng));
                        s->entries->push_back(s->entries->front()); // a repeat
                        s->entries->push_back(0x7FFFFFF0);          // far past the range
                    }
                    o->RebuildGeometry();
                    // Taken from a rebuild without the tested alteration, as the base for the
                    // Tessellate check.
                    const uint32_t plainFaces = o->faceCount;
                    vn_Alteration* a = o->NewAlteration(kind, nullptr, false);
                    if (random) Randomise(a->params, rng);
                    o->RebuildGeometry();
                    // An untouched mesh would pass nearly every check here, so one known result
                    // has to prove that the rebuild calls handlers: Tessellate with its defaults
                    // and no selection splits each face into 4.
                    if (kind == VN_ALT_TESSELLATE && !random && mode < 0)
                    {
                        EXPECT_EQ(o->faceCount, 4 * plainFaces) << "the stack ran the handler";
                    }
                    ExpectInvariants(o, {0, 1, 2, 3});
                    // Stops at the first bad combination, whose trace names kind, mesh and mode,
                    // instead of piling up failures from the rest.
                    if (HasFailure()) return;
                    ++runs;
                    // The plane is left out because it is open to begin with. Random values and
                    // selections are left out as well, so this covers the defaults on the whole
                    // box and sphere.
                    if (!random && mode < 0 && KeepsTopology(kind) && shape != VN_OBJ_PLANE)
                        gentest::ExpectClosed(Read(o), 1e-3f);
                }
    // 3 meshes, 8 modes and 2 value sets make 48 runs per kind, 2400 for the 50 kinds. A continue
    // or a shortened table that skipped runs would show up here.
    EXPECT_EQ(runs, int(std::size(kKinds)) * 3 * 8 * 2);
}

TEST_F(InvariantTest, EveryHandlerOnAStoredMeshAndALine)
{
    std::mt19937 rng(7);
    for (int kind : kKinds)
        for (int mode : {-1, 1, 2, 3})
            for (bool random : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " mode " << mode);
                for (bool line : {false, true})
                {
                    // The line has 4 vertices and no faces, so handlers that expect triangles meet
                    // an object without any.
                    vn_Object* o =
                        line ? MakeLine({{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 4, 4}}) : MakeGrid(3, 2);
                    // The list holds a repeat, a negative entry and one far past the end; on the
                    // 4-point line, 5 is out of range as a vertex too.
                    if (mode >= 0) Select(o, mode, {0, 3, 3, -1, 5, 1000});
                    vn_Alteration* a = o->NewAlteration(kind, nullptr, false);
                    if (random) Randomise(a->params, rng);
                    // The handler is called directly, not through RebuildGeometry, so the
                    // parameter cursor is set to the start by hand.
                    a->params.m_Cursor = 0;
                    // The result is ignored on purpose: many kinds may refuse a line or a
                    // selection mode, and the mesh must satisfy the invariants either way.
                    qk_RunAlterationHandler(kind, o, a);
                    ExpectInvariants(o, {0, 1, 2});
                    if (HasFailure()) return;
                }
            }
}
