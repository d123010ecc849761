// RandomPlacement.cpp - the Random Placement: generated Reference copies of its template child
// at random points inside its outline child, randomly scaled and spun, optionally dropped onto a
// glue object; and the drop itself (qk_SnapObjectAlongAxis).
#include <cmath>
#include <vector>

#include "collision/LinearTests.h"
#include "foundation/Curve.h"
#include "foundation/Geometry.h"
#include "foundation/Utility.h"
#include "generators/Copies.h"
#include "generators/Generators.h"
#include "scene/SceneMgr.h"
#include "win32/CRuntime.h"

namespace
{
constexpr float kSame = 0.00001f;
// Attempts per copy wanted before the build gives up on a thin outline.
constexpr int kAttemptsPerCopy = 10;

// True when the object or one of its ancestors is being rebuilt: rebuilding it now would start
// the running rebuild again.
bool InRebuild(const vn_Object* object)
{
    for (int depth = 0; object && depth < 256; object = object->parent, ++depth)
        if (object->IsBeingRebuilt()) return true;
    return false;
}

// The nearest face hit of a ray from p along d, else along -d.
bool HitEitherWay(vn_Object* target, const D3DXVECTOR3& p, const D3DXVECTOR3& d, D3DXVECTOR3* hit)
{
    int face = -1;
    D3DXVECTOR3 normal;
    if (target->RayPickFace(p, d, &face, hit, &normal, nullptr, false, false)) return true;
    const D3DXVECTOR3 back = -d;
    return target->RayPickFace(p, back, &face, hit, &normal, nullptr, false, false);
}
} // namespace

bool qk_SnapObjectAlongAxis(vn_Object* object, vn_Object* target, int pointMode, int axis, bool reverse)
{
    if (!object || !target || axis < 0 || axis > 2) return false;
    D3DXVECTOR3 d(0, 0, 0);
    (&d.x)[axis] = 1.0f;
    D3DXVECTOR3 p(0, 0, 0);
    object->GetPivotPoint(&p, 5, false);
    if (pointMode == 0) (&p.x)[axis] = (&object->GetBoundsMin().x)[axis];
    if (pointMode == 1) (&p.x)[axis] = (&object->GetBoundsMax().x)[axis];
    if (pointMode == 2) object->GetPivotPoint(&p, 0, false);
    // Mode 3 (the centre) keeps the box centre with the pivot offset.
    if (reverse) d = -d;
    D3DXVECTOR3 hit(0, 0, 0);
    bool found = false;
    // A target that shows only its children (an array, a placement) is hit through them.
    if (target->flags & VN_OF_REBUILD_REQUEST)
    {
        const D3DXVECTOR3 back = -d;
        for (vn_Object* child : target->children)
        {
            if (!child) continue;
            const D3DXVECTOR3& lo = child->GetBoundsMin();
            const D3DXVECTOR3& hi = child->GetBoundsMax();
            if (!IntersectRayAabb(&p.x, &d.x, &lo.x, &hi.x) && !IntersectRayAabb(&p.x, &back.x, &lo.x, &hi.x))
                continue;
            if ((found = HitEitherWay(child, p, d, &hit))) break;
        }
    }
    else
        found = HitEitherWay(target, p, d, &hit);
    if (!found) return false;
    object->BakeTranslation(hit.x - p.x, hit.y - p.y, hit.z - p.z, false);
    return true;
}

bool qk_BuildRandomPlacement(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    const int sort = p.ReadNextInt();
    const int wanted = p.ReadNextInt();
    const int axis = p.ReadNextInt();
    vn_Curve* scaleCurve = p.ReadNextCurve();
    const float spin[3] = {p.ReadNextFloat() * kGenDegrees, p.ReadNextFloat() * kGenDegrees,
                           p.ReadNextFloat() * kGenDegrees};
    const char* glueName = p.ReadNextText();
    const int glueMode = p.ReadNextInt();
    const int seed = p.ReadNextInt();
    CSceneMgr* scene = object->scene;
    vn_Object* glue = scene && glueName && *glueName ? scene->FindObjectByName(glueName) : nullptr;
    if (glue == object) glue = nullptr;
    crt_srand(uint32_t(seed));
    object->DropGeneratedReferences(2);
    vn_Object* outline = object->GetChild(0);
    vn_Object* source = object->GetChild(1);
    if (scene && scene->loading && !scene->building)
    {
        // Never an object whose rebuild (or an ancestor's) is running: that one would rebuild
        // this Random Placement again.
        if (outline && !outline->HasStore() && !InRebuild(outline)) outline->RebuildGeometry();
        if (source && !InRebuild(source) && qk_Vec3NearlyEqual(&source->boxMin, &source->boxMax, kSame))
            source->RebuildTree();
        if (glue && !glue->HasStore() && !InRebuild(glue)) glue->RebuildGeometry();
    }
    if (!outline || !source || !outline->HasStore()) return false;
    object->AddChildSortOrder(sort);
    if (!outline->LockVertices()) return false;
    std::vector<D3DXVECTOR3> points(outline->vertexCount);
    for (uint32_t i = 0; i < outline->vertexCount; ++i)
        outline->GetVertexPosition(i, &points[i]);
    if (!outline->UnlockVertices(false)) VN_DXERR(E_FAIL);
    if (points.empty()) return false;
    D3DXVECTOR3 lo = points[0], hi = points[0];
    for (const D3DXVECTOR3& q : points)
    {
        lo = D3DXVECTOR3(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
        hi = D3DXVECTOR3(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
    }
    D3DXVECTOR3 P(0, 0, 0);
    source->GetPivotPoint(&P, 1, false);
    const D3DXVECTOR3 T0 = D3DXVECTOR3(source->local._41, source->local._42, source->local._43) - P;
    vn_ChildGenerationScope generating(scene);
    int placed = 0;
    const int64_t attempts = int64_t(std::max(wanted, 0)) * kAttemptsPerCopy;
    for (int64_t attempt = 0; attempt < attempts && placed < wanted; ++attempt)
    {
        D3DXVECTOR3 X = lo;
        for (int a = 0; a < 3; ++a)
        {
            const float span = (&hi.x)[a] - (&lo.x)[a];
            if (span > 0) (&X.x)[a] += qk_UnitRand() * span;
        }
        // The test reads x, y, z triples and projects them onto xy.
        if (!PointInPolygonXY(&points[0].x, int(points.size()), X.x, X.y)) continue;
        if (uint32_t(placed) >= kMaxGeneratedCopies) break;
        vn_Object* copy = qk_MakeGeneratedReference(object, source);
        if (!copy) continue;
        ++placed;
        D3DXMATRIX m = source->local;
        const D3DXVECTOR3 t = qk_TakesTemplateOffset(source->kind) ? T0 : D3DXVECTOR3(0, 0, 0);
        m._41 = t.x + X.x - source->pivotOffset.x;
        m._42 = t.y + X.y - source->pivotOffset.y;
        m._43 = t.z + X.z - source->pivotOffset.z;
        D3DXMatrixMultiply(&m, &m, &object->local);
        copy->SetLocalMatrix(m);
        copy->RemeasureBounds();
        D3DXVECTOR3 Q(0, 0, 0);
        copy->GetPivotPoint(&Q, -1, false);
        const float s = scaleCurve ? scaleCurve->Evaluate(qk_UnitRand(), 1.0f) : 1.0f;
        const D3DXVECTOR3 scale(s, s, s);
        D3DXMATRIX step;
        if (qk_BuildScaleAboutPoint(&step, &scale, &Q, nullptr)) copy->AppendLocal(step);
        D3DXVECTOR3 angles(0, 0, 0);
        for (int a = 0; a < 3; ++a)
            if (spin[a] > 0) (&angles.x)[a] = qk_UnitRand() * spin[a];
        if (qk_BuildRotationAboutPoint(&step, &angles, &Q, nullptr)) copy->AppendLocal(step);
        if (glue)
        {
            copy->RemeasureBounds();
            qk_SnapObjectAlongAxis(copy, glue, glueMode, axis, false);
        }
        qk_MarkGeneratedCopy(copy);
    }
    if (uint32_t(placed) >= kMaxGeneratedCopies)
        vn_LogMessage("Random Placement: \"%s\" stopped at %u copies", object->Name(),
                      unsigned(kMaxGeneratedCopies));
    return true;
}
