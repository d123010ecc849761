// Brancher.cpp - the Brancher: points picked along the object's vertex path by the Gap curve, at
// each point branches in a cone about the path direction, each branch a copy (Stick) or a
// Reference (any other kind) of the branch object, made a generated child of the object.
#include "alterations/Brancher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "alterations/Alterations.h"
#include "alterations/MeshHelpers.h"
#include "alterations/SweepHelpers.h"
#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "foundation/Utility.h"
#include "scene/BranchUsers.h"
#include "scene/KindTable.h"
#include "scene/SceneMgr.h"
#include "win32/CRuntime.h"

namespace
{
constexpr float kDegrees = 0.017453292522222223f;
// A run that finds more Branchers than this running below it does nothing: 17 levels of a tree,
// and the stop for a branch that (through copies) holds itself.
constexpr int kMaxNesting = 16;
// Generated branches per top-level rebuild: room for trees of several levels of tens of branches
// each, while one rebuild stays within memory and seconds (every branch is an object with its
// own mesh); 17 levels of up to 1000 x 1000 branches could not be held.
constexpr int64_t kBranchBudget = 65536;
// Placements one run computes before any child is made: the largest counts a scene sets (1000
// points of 1000 branches) fit.
constexpr int64_t kMaxPlacements = int64_t(1) << 20;

int64_t g_branchBudget = kBranchBudget;

struct Segment
{
    double end = 0; // path length at its end point
    D3DXVECTOR3 d{0, 0, 1}, U{1, 0, 0}, N{0, 1, 0};
};

struct Placement
{
    D3DXVECTOR3 point, direction, along;
    float t = 0;
};

// The running Branchers of one scene manager on this thread: their nesting, the branch builds in
// progress and the branches grown since the outermost one began. Held per manager (a render
// into an image nests a second manager), released by the runs' scopes.
struct RunState
{
    int depth = 0;
    int builds = 0;
    int64_t grown = 0;
    bool budgetLogged = false;
};
thread_local std::map<const CSceneMgr*, RunState> t_runs;

class RunScope
{
public:
    explicit RunScope(const CSceneMgr* scene) : m_scene(scene), m_state(t_runs[scene])
    {
        if (m_state.depth == 0) m_state.grown = 0, m_state.budgetLogged = false;
        ++m_state.depth;
    }
    ~RunScope()
    {
        if (--m_state.depth == 0) t_runs.erase(m_scene);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    RunState& State() { return m_state; }

private:
    const CSceneMgr* m_scene;
    RunState& m_state;
};

// One more branch build in progress on the scene while it lives.
class BuildScope
{
public:
    explicit BuildScope(RunState& state) : m_state(state) { ++m_state.builds; }
    ~BuildScope() { --m_state.builds; }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    RunState& m_state;
};

int Depth(const CSceneMgr* scene)
{
    const auto it = t_runs.find(scene);
    return it == t_runs.end() ? 0 : it->second.depth;
}

// lo + rand() / 32767 x (hi - lo) from the runtime generator.
float Between(float lo, float hi)
{
    return lo + float(crt_rand()) * (1.0f / 32767.0f) * (hi - lo);
}

// A jitter in -spread..spread; no draw when the spread is 0.
float Jitter(float spread)
{
    return spread != 0.0f ? Between(-spread, spread) : 0.0f;
}

// The frame of a segment direction on its own: N level and across d, U = N x d; a vertical d
// takes U along x (against it when d points down) and N along y.
void OwnFrame(Segment& s)
{
    const float h = std::sqrt(s.d.x * s.d.x + s.d.y * s.d.y);
    if (h != 0.0f)
    {
        s.N = D3DXVECTOR3(-s.d.y / h, s.d.x / h, 0.0f);
        D3DXVec3Cross(&s.U, &s.N, &s.d);
    }
    else
    {
        s.U = D3DXVECTOR3(s.d.z < 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f);
        s.N = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    }
}

std::vector<Segment> Segments(const vn_Profile& path, bool align)
{
    const std::vector<D3DXVECTOR3>& P = path.points;
    std::vector<Segment> out(P.size() - 1);
    for (size_t k = 0; k + 1 < P.size(); ++k)
    {
        Segment& s = out[k];
        const double length = path.length[k + 1] - path.length[k];
        s.d = (P[k + 1] - P[k]) / (length != 0.0 ? float(length) : 1.0f);
        s.end = path.length[k + 1];
        if (!align || k == 0)
            OwnFrame(s);
        else
        {
            s.U = out[k - 1].U, s.N = out[k - 1].N;
            qk_CarryFrame(out[k - 1].d, s.d, &s.U, &s.N);
        }
    }
    return out;
}

struct Settings
{
    int m = 10, n = 1;
    float branchVari = 0, branchAngle = 0, angleVari = 0, beginning = 0, between = 0, rotationOffset = 0,
          rotationVari = 0;
    vn_Curve *gap = nullptr, *angles = nullptr;
};

float CurveAt(vn_Curve* curve, float t, float scale)
{
    return curve ? curve->Evaluate(t, scale) : scale;
}

std::vector<Placement> Place(const vn_Profile& path, const std::vector<Segment>& segments, const Settings& s)
{
    std::vector<Placement> out;
    if (s.m < 1 || s.n < 1) return out;
    out.reserve(size_t(int64_t(s.m) * s.n));
    const double e = path.total;
    const double F = e / double(int64_t(s.m) + 1);
    const float spread = float(F * double(s.branchVari) / 100.0);
    std::vector<float> jitter(size_t(s.m) + 1);
    for (float& j : jitter)
        j = Jitter(spread);
    for (int i = 0; i < s.m; ++i)
    {
        // A path of no length puts every point at its start of the path parameter.
        const float at = e > 0.0 ? float((double(i + 1) * F + jitter[size_t(i)]) / e) : 0.0f;
        const float si = CurveAt(s.gap, at, float(e));
        const auto found = std::lower_bound(segments.begin(), segments.end(), double(si),
                                            [](const Segment& seg, double v) { return seg.end < v; });
        Placement base;
        const Segment& seg = found != segments.end() ? *found : segments.back();
        if (found != segments.end())
            base.point = path.points[size_t(found - segments.begin()) + 1] - float(seg.end - si) * seg.d;
        else
            base.point = path.points.back();
        base.along = seg.d;
        base.t = e > 0.0 ? float(double(si) / e) : 0.0f;
        const float theta = CurveAt(s.angles, base.t, s.branchAngle) + Jitter(s.angleVari);
        for (int j = 0; j < s.n; ++j)
        {
            const float phi =
                (Jitter(s.rotationVari) + s.rotationOffset) * float(i) + float(j) * s.between + s.beginning;
            Placement p = base;
            p.direction = seg.U * (std::cos(phi) * std::sin(theta)) + seg.d * std::cos(theta) +
                          seg.N * (std::sin(phi) * std::sin(theta));
            out.push_back(p);
        }
    }
    return out;
}

// The branch's pivot point (its centre plus pivot offset) in its own space.
D3DXMATRIX PivotTranslation(vn_Object* branch)
{
    D3DXVECTOR3 pivot(0, 0, 0);
    branch->GetPivotPoint(&pivot, 1, false);
    D3DXMATRIX inverse;
    if (D3DXMatrixInverse(&inverse, nullptr, &branch->local))
        D3DXVec3TransformCoord(&pivot, &pivot, &inverse);
    D3DXMATRIX Tp;
    D3DXMatrixTranslation(&Tp, -pivot.x, -pivot.y, -pivot.z);
    return Tp;
}

const vn_Alteration* FirstBrancher(const vn_Object* object)
{
    for (const std::unique_ptr<vn_Alteration>& a : object->ActiveAlterations())
        if (a && a->kind == VN_ALT_BRANCHER) return a.get();
    return nullptr;
}

// The object a Brancher registers as a user of its branch: the grower itself, or, for a copy
// growing inside another Brancher's object, the first ancestor that is not such a child. A
// change of the branch rebuilds the same top object either way (the rebuild of users climbs to
// it), and a tree of many copies keeps one entry per branch.
vn_Object* RegisteredHolder(vn_Object* object)
{
    vn_Object* holder = object;
    for (int depth = 0; holder->parent && depth < 4096; ++depth)
    {
        const bool grown =
            (holder->flags & VN_OF_GENERATED) || (holder->parent->flags & VN_OF_BRANCHES_PENDING);
        if (!grown) break;
        holder = holder->parent;
    }
    return holder;
}
} // namespace

int64_t qk_SetBranchBudget(int64_t budget)
{
    const int64_t previous = g_branchBudget;
    g_branchBudget = budget;
    return previous;
}

bool qk_AlterBrancher(vn_Object* object, vn_Alteration* alteration, float scale, int nesting)
{
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const int sort = qk_ChoiceOrDefault(p.ReadNextInt(), 3, VN_SORT_NONE);
    const std::string branchName = p.ReadNextText();
    Settings s;
    s.m = p.ReadNextInt();
    s.n = p.ReadNextInt();
    s.branchVari = p.ReadNextFloat();
    s.gap = p.ReadNextCurve();
    s.branchAngle = p.ReadNextFloat() * kDegrees;
    s.angleVari = p.ReadNextFloat() * kDegrees;
    s.angles = p.ReadNextCurve();
    s.beginning = p.ReadNextFloat() * kDegrees;
    s.between = p.ReadNextFloat() * kDegrees;
    s.rotationOffset = p.ReadNextFloat() * kDegrees;
    s.rotationVari = p.ReadNextFloat() * kDegrees;
    const bool align = p.ReadNextBool(), randomize = p.ReadNextBool();
    const int seed = p.ReadNextInt();
    vn_Curve* sizes = p.ReadNextCurve();
    const bool applyPrevious = p.ReadNextBool(), hideParent = p.ReadNextBool();

    if (!std::isfinite(scale)) scale = 1.0f;
    CSceneMgr* scene = object->scene;
    if (!scene || object->vertexCount < 2 || branchName.empty()) return false;
    vn_Object* branch = scene->FindObjectByName(branchName.c_str());
    if (!branch)
    {
        vn_LogMessage("Brancher: \"%s\": no branch object \"%s\"", object->Name(), branchName.c_str());
        return false;
    }
    if (object->IsSelfOrAncestor(branch))
    {
        vn_LogMessage(
            "Brancher: \"%s\": the branch \"%s\" is the object or one of its parents; nothing grows",
            object->Name(), branchName.c_str());
        return false;
    }
    if (Depth(scene) > kMaxNesting) return false;
    if (applyPrevious)
    {
        s.m = qk_ScaleRounded(s.m, scale);
        s.n = std::max(qk_ScaleRounded(s.n, scale), 1);
    }
    if (int64_t(std::max(s.m, 0)) * int64_t(std::max(s.n, 0)) > kMaxPlacements)
    {
        vn_LogMessage("Brancher: \"%s\": %d points of %d branches are more than %lld; refused",
                      object->Name(), s.m, s.n, static_cast<long long>(kMaxPlacements));
        return false;
    }
    RunScope run(scene);
    RunState& state = run.State();

    // A top-level run always reseeds, so its tree repeats; nested ones continue the sequence
    // unless they have a seed of their own.
    if (seed != 0 || nesting == 0) crt_srand(uint32_t(seed));
    object->AddChildSortOrder(sort);
    if (hideParent) object->SetFlag(VN_OF_CHILDREN_ONLY);
    vn_Profile path;
    if (!qk_ReadProfile(object, false, path) || path.points.size() < 2) return false;
    const std::vector<Segment> segments = Segments(path, align);
    const std::vector<Placement> placements = Place(path, segments, s);

    if (scene->loading && !(object->flags & VN_OF_GENERATED))
    {
        if ((branch->kind == VN_OBJ_GROUP || qk_KindHas(branch->kind, VN_KT_PLACEMENT)))
        {
            if (!branch->HasGeometry()) branch->RebuildTree();
        }
        else if (!branch->HasStore())
            branch->RebuildGeometry(-1, true, 1.0f);
    }
    const D3DXMATRIX Tp = PivotTranslation(branch);
    // The rebuild removes the last run's branches before the stack runs (and clears the flag);
    // where it could not (a branch whose own Brancher names itself), the first Brancher of the
    // list removes them, so a rebuild never adds a second tree to the first.
    if ((object->flags & VN_OF_BRANCHES_PENDING) && FirstBrancher(object) == alteration)
        object->RemoveChildrenAfter(-1, true, true);
    object->SetFlag(VN_OF_BRANCHES_PENDING);
    const BuildScope build(state);
    if (!placements.empty() && branch->kind == VN_OBJ_STICK)
        qk_RegisterBranchUser(branch, RegisteredHolder(object));
    int E = 0;
    for (const Placement& placement : placements)
    {
        if (state.grown >= g_branchBudget)
        {
            if (!state.budgetLogged)
                vn_LogMessage("Brancher: \"%s\": this rebuild has grown %lld branches; the rest are left out",
                              object->Name(), static_cast<long long>(state.grown));
            state.budgetLogged = true;
            break;
        }
        D3DXVECTOR3 direction = placement.direction;
        D3DXMATRIX D;
        qk_BuildDirectionMatrix(&D, &direction, &placement.point, 0.0f, nullptr);
        // A size that is not a number grows nothing further.
        float size = CurveAt(sizes, placement.t, 1.0f);
        if (!std::isfinite(size)) size = 0.0f;
        if (randomize) ++E;
        vn_Object* child = nullptr;
        if (branch->kind == VN_OBJ_STICK)
        {
            child = vn_Object::ConstructCopy(branch, true);
            child->SetName("");
            child->SetVisible(true);
            object->AddChild(child, true, false, false, -1);
            D3DXMATRIX placed;
            D3DXMatrixMultiply(&placed, &D, &object->local);
            child->SetLocalMatrix(placed);
            ++state.grown;
            qk_RebuildBranch(child, size, E); // a rebuild of its own, with its own records
        }
        else
        {
            child = vn_Object::ConstructKind(VN_OBJ_REFERENCE, scene, false, false);
            child->SetName("");
            D3DXMATRIX m;
            D3DXMatrixMultiply(&m, &Tp, &D);
            child->AppendLocal(m);
            child->AppendLocal(object->local);
            child->SetChild(0, branch, false, true);
            child->CopyAnimationsFrom(branch);
            if (!object->AddChild(child, true, true, true, -1))
            {
                delete child;
                continue;
            }
            ++state.grown;
        }
        child->SetFlag(VN_OF_GENERATED);
    }
    object->ComputeBounds(true);
    return true;
}

bool qk_AlterBrancherPlain(vn_Object* object, vn_Alteration* alteration)
{
    return qk_AlterBrancher(object, alteration, 1.0f, 0);
}
