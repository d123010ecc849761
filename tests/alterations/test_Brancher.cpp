// The Brancher: placements against a Python transcription with the runtime generator
// (tests/oracle/brancher_oracle.py), the vertical-path case, the branch axis as the
// direction matrix builds it, seeds, refusals, flags, Stick branches that branch again (counts
// shrinking by size, 17 levels), the budget of one rebuild, Randomize, huge counts, the users list.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "alterations/Brancher.h"
#include "foundation/Geometry.h"
#include "tests/alterations/AlterationMesh.h"
#include "tests/alterations/OracleScript.h"
#include "tests/support/LogCapture.h"
#include "win32/CRuntime.h"

using alttest::AlterationMeshTest;

namespace
{
constexpr float kDegrees = 0.017453292522222223f;

// Parameter positions of kind 46.
enum BrancherParam
{
    kOn = 0,
    kSort = 1,
    kBranch = 2,
    kPoints = 3,
    kPerPoint = 4,
    kBranchVari = 5,
    kGap = 6,
    kAngle = 7,
    kAngleVari = 8,
    kAngles = 9,
    kBeginning = 10,
    kBetween = 11,
    kOffset = 12,
    kRotationVari = 13,
    kAlign = 14,
    kRandomize = 15,
    kSeed = 16,
    kSizes = 17,
    kApplyPrevious = 18,
    kHideParent = 19,
};

struct Settings
{
    int m = 10, n = 1;
    float vari = 0, angle = 45, angleVari = 0, beginning = 45, between = 45, offset = 100, rotationVari = 0;
    bool align = false;
    int seed = 0;
};

class BrancherTest : public AlterationMeshTest
{
protected:
    void SetUp() override
    {
        AlterationMeshTest::SetUp();
        log_ = std::make_unique<testsupport::LogCapture>();
    }
    void TearDown() override
    {
        qk_SetBranchBudget(65536);
        log_.reset();
        AlterationMeshTest::TearDown();
    }
    // A branch made in the scene: a box about the origin (its pivot at the origin) unless given.
    vn_Object* MakeBranch(const char* name, const D3DXVECTOR3& lo = D3DXVECTOR3(-0.1f, -0.1f, -0.5f),
                          const D3DXVECTOR3& hi = D3DXVECTOR3(0.1f, 0.1f, 0.5f))
    {
        vn_Object* b = MakeBox(lo, hi);
        b->SetName(name);
        return b;
    }
    vn_Alteration* AddBrancher(vn_Object* o, const char* branch, const Settings& s)
    {
        vn_Alteration* a = o->NewAlteration(VN_ALT_BRANCHER, nullptr, false);
        vn_ParamList& p = a->params;
        qk_SetString(&p.GetItem(kBranch)->text, branch);
        p.GetItem(kPoints)->value.i = s.m;
        p.GetItem(kPerPoint)->value.i = s.n;
        p.GetItem(kBranchVari)->value.f = s.vari;
        p.GetItem(kAngle)->value.f = s.angle;
        p.GetItem(kAngleVari)->value.f = s.angleVari;
        p.GetItem(kBeginning)->value.f = s.beginning;
        p.GetItem(kBetween)->value.f = s.between;
        p.GetItem(kOffset)->value.f = s.offset;
        p.GetItem(kRotationVari)->value.f = s.rotationVari;
        p.GetItem(kAlign)->value.b = s.align;
        p.GetItem(kSeed)->value.i = s.seed;
        return a;
    }
    static bool RunDirect(vn_Object* o, vn_Alteration* a, float scale = 1.0f, int nesting = 0)
    {
        a->params.m_Cursor = 0;
        return qk_RunAlterationHandler(VN_ALT_BRANCHER, o, a, scale, nesting);
    }
    // The generated children of o.
    static std::vector<vn_Object*> Grown(vn_Object* o)
    {
        std::vector<vn_Object*> out;
        for (vn_Object* c : o->children)
            if (c && (c->flags & VN_OF_GENERATED)) out.push_back(c);
        return out;
    }
    static std::vector<D3DXMATRIX> Matrices(vn_Object* o)
    {
        std::vector<D3DXMATRIX> out;
        for (vn_Object* c : Grown(o))
            out.push_back(c->local);
        return out;
    }
    // A Stick trunk with its defaults, holding a Brancher of branch.
    vn_Object* MakeTree(const char* branch, const Settings& s, vn_Alteration** brancher = nullptr)
    {
        vn_Object* tree = Make(VN_OBJ_STICK);
        vn_Alteration* a = AddBrancher(tree, branch, s);
        if (brancher) *brancher = a;
        return tree;
    }
    static void ExpectSameMatrices(const std::vector<D3DXMATRIX>& a, const std::vector<D3DXMATRIX>& b)
    {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            for (int k = 0; k < 16; ++k)
                EXPECT_EQ(a[i].m[k / 4][k % 4], b[i].m[k / 4][k % 4]) << "child " << i;
    }

    std::unique_ptr<testsupport::LogCapture> log_;
};

struct OracleRow
{
    D3DXVECTOR3 point, direction;
    float t;
};

std::map<std::string, std::vector<OracleRow>> RunOracle(const std::string& cases)
{
    std::map<std::string, std::vector<OracleRow>> result;
    std::istringstream file(alttest::RunOracleScript("brancher_oracle.py", cases));
    std::string id;
    int k = 0;
    OracleRow r;
    while (file >> id >> k >> r.point.x >> r.point.y >> r.point.z >> r.direction.x >> r.direction.y >>
           r.direction.z >> r.t)
        result[id].push_back(r);
    return result;
}

// Point counts, branches per point, the variations, Align on bent and doubling-back paths, a
// nested run without a seed of its own (the sequence goes on from the generator's state).
TEST_F(BrancherTest, PlacementsMatchThePythonTranscription)
{
    MakeBranch("Twig");
    struct Case
    {
        Settings s;
        std::vector<D3DXVECTOR3> path;
        int nesting, state;
    };
    const std::vector<D3DXVECTOR3> vertical = {{0, 0, 0}, {0, 0, 10}};
    const std::vector<D3DXVECTOR3> bent = {{0, 0, 0}, {1, 0.5f, 2}, {1.5f, 2, 3}, {3, 2.5f, 3.2f}, {3, 4, 5}};
    const std::vector<D3DXVECTOR3> back = {{0, 0, 0}, {0, 0, 3}, {0, 0, 1}, {2, 0, 1}, {2, 0, 1}, {2, 3, -1}};
    const Case cases[] = {
        {{}, vertical, 0, 0},
        {{7, 3, 40, 30, 10, 15, 120, 80, 25, false, 5}, bent, 0, 0},
        {{12, 2, 60, 70, 20, -30, 90, 37, 200, true, 99}, bent, 0, 0},
        {{9, 4, 25, 100, 5, 0, 45, 10, 30, true, 1000}, back, 0, 0},
        {{6, 2, 50, 30, 15, 10, 20, 30, 40, false, 0}, bent, 3, 777},
        {{5, 1, 0, 170, 0, 0, 0, 0, 0, false, 3}, {{1, 1, 1}, {1, 1, -4}}, 0, 0},
    };
    std::string text;
    std::vector<std::vector<D3DXMATRIX>> got;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        vn_Object* o = MakeLine(c.path);
        vn_Alteration* a = AddBrancher(o, "Twig", c.s);
        crt_srand(uint32_t(c.state));
        EXPECT_TRUE(RunDirect(o, a, 1.0f, c.nesting)) << "case " << i;
        got.push_back(Matrices(o));
        char head[256];
        std::snprintf(head, sizeof head, "case b%zu %d %d %.9g %.9g %.9g %.9g %.9g %.9g %.9g %d %d %d %d\n",
                      i, c.s.m, c.s.n, c.s.vari, c.s.angle, c.s.angleVari, c.s.beginning, c.s.between,
                      c.s.offset, c.s.rotationVari, int(c.s.align), c.s.seed, c.nesting, c.state);
        text += head;
        for (const D3DXVECTOR3& p : c.path)
        {
            std::snprintf(head, sizeof head, "p %.9g %.9g %.9g\n", p.x, p.y, p.z);
            text += head;
        }
        text += "end\n";
    }
    const auto want = RunOracle(text);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const std::string id = "b" + std::to_string(i);
        ASSERT_TRUE(want.count(id)) << id;
        const std::vector<OracleRow>& rows = want.at(id);
        ASSERT_EQ(got[i].size(), rows.size()) << id;
        EXPECT_EQ(rows.size(), size_t(cases[i].s.m * cases[i].s.n)) << id;
        for (size_t k = 0; k < rows.size(); ++k)
        {
            // The child's matrix is the direction matrix of the transcription's point and direction.
            D3DXVECTOR3 direction = rows[k].direction;
            D3DXMATRIX D;
            qk_BuildDirectionMatrix(&D, &direction, &rows[k].point, 0.0f, nullptr);
            for (int e = 0; e < 16; ++e)
                EXPECT_NEAR(got[i][k].m[e / 4][e % 4], D.m[e / 4][e % 4], 2e-4) << id << " branch " << k;
        }
    }
}

// Two-point vertical path, 10 points of 1 branch, every other setting its default: the points at
// the Gap curve's even spacing, each branch 45 degrees off the path, turning by 100 degrees more
// at each point from 45.
TEST_F(BrancherTest, VerticalPathDefaultsPlaceTenBranchesEvenlyTurning)
{
    MakeBranch("Twig");
    vn_Object* o = MakeLine({{0, 0, 0}, {0, 0, 11}});
    vn_Alteration* a = o->NewAlteration(VN_ALT_BRANCHER, nullptr, false);
    qk_SetString(&a->params.GetItem(kBranch)->text, "Twig");
    ASSERT_TRUE(RunDirect(o, a));
    const std::vector<vn_Object*> grown = Grown(o);
    ASSERT_EQ(grown.size(), 10u);
    for (size_t i = 0; i < grown.size(); ++i)
    {
        const D3DXMATRIX& m = grown[i]->local;
        EXPECT_NEAR(m._41, 0.0f, 1e-5);
        EXPECT_NEAR(m._42, 0.0f, 1e-5);
        EXPECT_NEAR(m._43, float(i + 1), 1e-4) << "point " << i;
        // The direction matrix sends +z to (d.y, -d.x, d.z).
        const D3DXVECTOR3 z(m._31, m._32, m._33);
        const D3DXVECTOR3 d(-z.y, z.x, z.z);
        EXPECT_NEAR(std::acos(d.z), 45.0f * kDegrees, 1e-4) << "off the path by the Branch Angle";
        const float phi = (100.0f * float(i) + 45.0f) * kDegrees;
        // U = (1, 0, 0), N = (0, 1, 0) on a vertical path.
        EXPECT_NEAR(d.x, std::cos(phi) * std::sin(45.0f * kDegrees), 1e-4) << i;
        EXPECT_NEAR(d.y, std::sin(phi) * std::sin(45.0f * kDegrees), 1e-4) << i;
        EXPECT_EQ(grown[i]->kind, VN_OBJ_REFERENCE);
        EXPECT_STREQ(grown[i]->GetChild(0)->Name(), "Twig") << "the branch is the template";
        EXPECT_STREQ(grown[i]->Name(), "");
    }
}

// A branch whose pivot lies off its origin is moved by minus the pivot before it is turned and
// placed: its pivot lands on the path.
TEST_F(BrancherTest, TheBranchPivotLandsOnThePath)
{
    vn_Object* branch = MakeBranch("Twig", D3DXVECTOR3(1, 2, 0), D3DXVECTOR3(2, 3, 4));
    branch->pivotOffset = D3DXVECTOR3(0.25f, 0, 0);
    D3DXVECTOR3 pivot(0, 0, 0);
    branch->GetPivotPoint(&pivot, 1, false);
    ASSERT_GT(D3DXVec3Length(&pivot), 1.0f);
    vn_Object* o = MakeLine({{0, 0, 0}, {0, 0, 4}});
    Settings s;
    s.m = 3;
    ASSERT_TRUE(RunDirect(o, AddBrancher(o, "Twig", s)));
    const std::vector<vn_Object*> grown = Grown(o);
    ASSERT_EQ(grown.size(), 3u);
    for (size_t k = 0; k < grown.size(); ++k)
    {
        D3DXVECTOR3 at(0, 0, 0);
        D3DXVec3TransformCoord(&at, &pivot, &grown[k]->local);
        EXPECT_NEAR(at.x, 0.0f, 1e-5);
        EXPECT_NEAR(at.y, 0.0f, 1e-5);
        EXPECT_NEAR(at.z, float(k + 1), 1e-5) << "the pivot sits at the branch point";
    }
}

// The branch's own z axis: qk_BuildDirectionMatrix as built turns +z onto (d.y, -d.x, d.z).
TEST_F(BrancherTest, BranchAxisIsTheDirectionMatrixAsBuilt)
{
    MakeBranch("Twig");
    vn_Object* o = MakeLine({{0, 0, 0}, {0, 0, 2}});
    Settings s;
    s.m = 1, s.angle = 90, s.beginning = 0, s.offset = 0;
    ASSERT_TRUE(RunDirect(o, AddBrancher(o, "Twig", s)));
    const D3DXMATRIX& m = Grown(o).at(0)->local;
    // phi 0, theta 90: the branch direction is U = (1, 0, 0).
    EXPECT_NEAR(m._31, 0.0f, 1e-6);
    EXPECT_NEAR(m._32, -1.0f, 1e-6);
    EXPECT_NEAR(m._33, 0.0f, 1e-6);
    EXPECT_NEAR(m._43, 1.0f, 1e-6);
}

// A fixed seed grows the same tree at every rebuild, seed 0 at top level too; another seed grows
// another tree.
TEST_F(BrancherTest, SeedsRepeatTheTreeAndOtherSeedsChangeIt)
{
    MakeBranch("Twig");
    Settings s{8, 3, 60, 30, 20, 10, 120, 70, 90, false, 0};
    vn_Alteration* a = nullptr;
    vn_Object* tree = MakeTree("Twig", s, &a);
    ASSERT_TRUE(tree->RebuildGeometry());
    const std::vector<D3DXMATRIX> first = Matrices(tree);
    ASSERT_EQ(first.size(), 24u);
    crt_rand(), crt_rand();
    ASSERT_TRUE(tree->RebuildGeometry());
    ExpectSameMatrices(Matrices(tree), first);
    EXPECT_EQ(Grown(tree).size(), 24u) << "the rebuild removed the old branches first";
    a->params.GetItem(kSeed)->value.i = 41;
    ASSERT_TRUE(tree->RebuildGeometry());
    const std::vector<D3DXMATRIX> other = Matrices(tree);
    ASSERT_EQ(other.size(), first.size());
    int differing = 0;
    for (size_t i = 0; i < other.size(); ++i)
        differing += other[i] != first[i];
    EXPECT_GT(differing, 20);
    ASSERT_TRUE(tree->RebuildGeometry());
    ExpectSameMatrices(Matrices(tree), other);
}

// Each refusal answers false and grows nothing.
TEST_F(BrancherTest, RefusalsGrowNothing)
{
    MakeBranch("Twig");
    vn_Object* parent = MakeLine({{0, 0, 0}, {0, 0, 1}});
    parent->SetName("Parent");
    const struct
    {
        const char* what;
        const char* branch;
        bool on;
        int points; // path points
        const char* logged;
    } cases[] = {
        {"off", "Twig", false, 2, nullptr},
        {"no branch named", "", true, 2, nullptr},
        {"branch not found", "Nothing", true, 2, "no branch object"},
        {"the object itself", "Self", true, 2, "is the object or one of its parents"},
        {"its parent", "Parent", true, 2, "is the object or one of its parents"},
        {"one vertex", "Twig", true, 1, nullptr},
    };
    for (const auto& c : cases)
    {
        std::vector<D3DXVECTOR3> path = {{0, 0, 0}, {0, 0, 3}};
        path.resize(size_t(c.points));
        vn_Object* o = MakeLine(path);
        o->SetName("Self");
        o->flags &= ~uint32_t(VN_OF_BRANCHES_PENDING);
        parent->AddChild(o, true, true, false, -1);
        vn_Alteration* a = AddBrancher(o, c.branch, Settings{});
        a->params.GetItem(kOn)->value.b = c.on;
        const size_t before = log_->Text().size();
        EXPECT_FALSE(RunDirect(o, a)) << c.what;
        EXPECT_TRUE(Grown(o).empty()) << c.what;
        EXPECT_FALSE(o->flags & VN_OF_BRANCHES_PENDING) << c.what;
        if (c.logged)
        {
            EXPECT_NE(log_->Text().find(c.logged, before), std::string::npos) << c.what;
        }
        o->SetName("Done");
    }
}

// Sort and Hide Parent only set flags; every run marks the object, every branch is generated.
TEST_F(BrancherTest, FlagsOfSortHideParentAndTheGrownBranches)
{
    MakeBranch("Twig");
    const struct
    {
        int sort;
        bool hide;
        uint32_t flags;
    } cases[] = {
        {0, false, 0},
        {1, false, VN_OF_SORT_FRONT_TO_BACK},
        {2, true, VN_OF_SORT_BACK_TO_FRONT | VN_OF_CHILDREN_ONLY},
        {7, false, 0},
        {-1, true, VN_OF_CHILDREN_ONLY},
    };
    const uint32_t watched = VN_OF_SORT_FRONT_TO_BACK | VN_OF_SORT_BACK_TO_FRONT | VN_OF_CHILDREN_ONLY;
    for (const auto& c : cases)
    {
        vn_Object* o = MakeLine({{0, 0, 0}, {0, 0, 3}});
        o->flags &= ~watched;
        Settings s;
        s.m = 2;
        vn_Alteration* a = AddBrancher(o, "Twig", s);
        a->params.GetItem(kSort)->value.i = c.sort;
        a->params.GetItem(kHideParent)->value.b = c.hide;
        ASSERT_TRUE(RunDirect(o, a));
        EXPECT_EQ(o->flags & watched, c.flags) << "sort " << c.sort;
        EXPECT_TRUE(o->flags & VN_OF_BRANCHES_PENDING);
        for (vn_Object* child : o->children)
        {
            EXPECT_TRUE(child->flags & VN_OF_GENERATED);
            EXPECT_EQ(child->parent, o);
        }
        EXPECT_EQ(o->children.size(), 2u);
    }
}

// A Stick branch carrying its own Brancher with Apply Previous Settings: each copy's counts are
// the nested Brancher's scaled by the copy's size (Sizes: 1 - 0.8 t), rounded half up.
TEST_F(BrancherTest, StickBranchesBranchAgainWithCountsScaledBySize)
{
    MakeBranch("Leaf");
    vn_Object* twig = Make(VN_OBJ_STICK);
    twig->SetName("Twig");
    Settings inner;
    inner.m = 10, inner.n = 3;
    AddBrancher(twig, "Leaf", inner);
    ASSERT_TRUE(twig->RebuildGeometry());
    Settings outer;
    outer.m = 4;
    vn_Object* tree = MakeTree("Twig", outer);
    ASSERT_TRUE(tree->RebuildGeometry());
    const std::vector<vn_Object*> copies = Grown(tree);
    ASSERT_EQ(copies.size(), 4u);
    for (size_t k = 0; k < copies.size(); ++k)
    {
        vn_Object* copy = copies[k];
        EXPECT_EQ(copy->kind, VN_OBJ_STICK);
        EXPECT_STREQ(copy->Name(), "");
        EXPECT_TRUE(copy->flags & VN_OF_VISIBLE);
        EXPECT_TRUE(copy->HasStore()) << "rebuilt at its size";
        // The copies' t: the Gap curve's even spacing on the trunk.
        const float t = float(k + 1) / 5.0f, size = 1.0f - 0.8f * t;
        const int m = qk_ScaleRounded(10, size), n = std::max(qk_ScaleRounded(3, size), 1);
        EXPECT_EQ(Grown(copy).size(), size_t(m * n)) << "copy " << k << " of size " << size;
    }
    EXPECT_NE(std::find(twig->users.begin(), twig->users.end(), tree), twig->users.end())
        << "the tree is a user of its Stick branch";
}

// A Stick whose Brancher grows copies of itself: the copies grow further down to 17 levels.
TEST_F(BrancherTest, TreesGrowSeventeenLevelsDeep)
{
    vn_Object* twig = Make(VN_OBJ_STICK);
    twig->SetName("Twig");
    Settings s;
    s.m = 1;
    vn_Alteration* own = AddBrancher(twig, "Twig", s);
    Flat(own->params, kSizes);
    ASSERT_TRUE(twig->RebuildGeometry());
    EXPECT_TRUE(Grown(twig).empty()) << "a Brancher naming its own object grows nothing";
    vn_Alteration* a = nullptr;
    vn_Object* tree = MakeTree("Twig", s, &a);
    Flat(a->params, kSizes);
    ASSERT_TRUE(tree->RebuildGeometry());
    int levels = 0;
    for (vn_Object* at = tree; !Grown(at).empty(); at = Grown(at).front())
    {
        ASSERT_EQ(Grown(at).size(), 1u);
        ++levels;
    }
    EXPECT_EQ(levels, 17);
    // The next rebuild grows the same tree in place of the first.
    ASSERT_TRUE(tree->RebuildGeometry());
    levels = 0;
    for (vn_Object* at = tree; !Grown(at).empty(); at = Grown(at).front())
    {
        ASSERT_EQ(Grown(at).size(), 1u);
        ++levels;
    }
    EXPECT_EQ(levels, 17);
    EXPECT_EQ(tree->children.size(), 1u);
}

// One rebuild grows at most the budget's branches, and says so once.
TEST_F(BrancherTest, TheBudgetOfOneRebuildStopsTheGrowth)
{
    MakeBranch("Twig");
    qk_SetBranchBudget(30);
    Settings s;
    s.m = 10, s.n = 10;
    vn_Object* tree = MakeTree("Twig", s);
    vn_Object* second = MakeTree("Twig", s);
    ASSERT_TRUE(tree->RebuildGeometry());
    EXPECT_EQ(Grown(tree).size(), 30u);
    const std::string log = log_->Text();
    const std::string line = "this rebuild has grown 30 branches; the rest are left out";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "logged once";
    ASSERT_TRUE(second->RebuildGeometry());
    EXPECT_EQ(Grown(second).size(), 30u) << "each top-level rebuild has its own budget";
}

// With Randomize each Stick copy gets its own number, so its shape differs; without, the copies
// are alike.
TEST_F(BrancherTest, RandomizeGivesEachStickCopyItsOwnShape)
{
    vn_Object* twig = Make(VN_OBJ_STICK);
    twig->SetName("Twig");
    ASSERT_TRUE(twig->RebuildGeometry());
    for (bool randomize : {false, true})
    {
        Settings s;
        s.m = 3;
        vn_Alteration* a = nullptr;
        vn_Object* tree = MakeTree("Twig", s, &a);
        a->params.GetItem(kRandomize)->value.b = randomize;
        Flat(a->params, kSizes);
        ASSERT_TRUE(tree->RebuildGeometry());
        const std::vector<vn_Object*> copies = Grown(tree);
        ASSERT_EQ(copies.size(), 3u);
        // Shapes compared apart from each copy's turn: the distances of its points from its start.
        auto shape = [](vn_Object* c)
        {
            std::vector<float> out;
            const std::vector<D3DXVECTOR3> p = Positions(c);
            for (const D3DXVECTOR3& q : p)
            {
                const D3DXVECTOR3 d = q - p.front();
                out.push_back(D3DXVec3Length(&d));
            }
            return out;
        };
        const std::vector<float> a0 = shape(copies[0]), a1 = shape(copies[1]);
        ASSERT_EQ(a0.size(), a1.size());
        float spread = 0;
        for (size_t i = 0; i < a0.size(); ++i)
            spread = std::max(spread, std::fabs(a0[i] - a1[i]));
        if (randomize)
            EXPECT_GT(spread, 1e-3f) << "each copy its own shape";
        else
            EXPECT_LT(spread, 1e-4f) << "alike copies";
    }
}

// Counts set by a script past what a run can place are refused, logged, and grow nothing.
TEST_F(BrancherTest, HugeScriptCountsAreRefused)
{
    MakeBranch("Twig");
    vn_Object* o = MakeLine({{0, 0, 0}, {0, 0, 3}});
    Settings s;
    s.m = 2000000000, s.n = 1000;
    EXPECT_FALSE(RunDirect(o, AddBrancher(o, "Twig", s)));
    EXPECT_TRUE(Grown(o).empty());
    EXPECT_NE(log_->Text().find("Brancher: "), std::string::npos);
    // A size from a script's curve scales the counts past the limit too.
    vn_Object* p = MakeLine({{0, 0, 0}, {0, 0, 3}});
    Settings t;
    t.m = 1000, t.n = 1000;
    EXPECT_FALSE(RunDirect(p, AddBrancher(p, "Twig", t), 5.0f, 1));
    EXPECT_TRUE(Grown(p).empty());
}

// A path of no length and a path that doubles back on itself with Align: finite placements.
TEST_F(BrancherTest, DegeneratePathsPlaceFiniteBranches)
{
    MakeBranch("Twig");
    const std::vector<std::vector<D3DXVECTOR3>> paths = {
        {{1, 2, 3}, {1, 2, 3}},
        {{0, 0, 0}, {0, 0, 2}, {0, 0, 0}, {0, 0, 2}},
    };
    for (const auto& path : paths)
    {
        vn_Object* o = MakeLine(path);
        Settings s;
        s.m = 5, s.align = true;
        ASSERT_TRUE(RunDirect(o, AddBrancher(o, "Twig", s)));
        ASSERT_EQ(Grown(o).size(), 5u);
        for (const D3DXMATRIX& m : Matrices(o))
            for (int e = 0; e < 16; ++e)
                EXPECT_TRUE(std::isfinite(m.m[e / 4][e % 4]));
    }
}

// The tree leaves its Stick branch's users list when it goes, so the branch rebuilds safely.
TEST_F(BrancherTest, ADeletedTreeLeavesItsBranchUsersList)
{
    vn_Object* twig = Make(VN_OBJ_STICK);
    twig->SetName("Twig");
    Settings s;
    s.m = 3;
    vn_Object* tree = MakeTree("Twig", s);
    ASSERT_TRUE(tree->RebuildGeometry());
    ASSERT_NE(std::find(twig->users.begin(), twig->users.end(), tree), twig->users.end());
    vn_Object* slot = tree;
    scene->DeleteObject(&slot, false);
    EXPECT_EQ(std::find(twig->users.begin(), twig->users.end(), tree), twig->users.end());
    EXPECT_TRUE(twig->RebuildGeometry());
}
} // namespace
