// PathPlacement.cpp - the Path: generated Reference copies of its template child at even
// intervals along its path child's polyline, optionally turned with the bends and jittered.
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "foundation/Geometry.h"
#include "foundation/Utility.h"
#include "generators/Copies.h"
#include "generators/Generators.h"
#include "scene/SceneMgr.h"
#include "win32/CRuntime.h"

namespace
{
// More spacings than this along the path build nothing.
constexpr double kMaxSpacings = 1024;
// A remainder this close below the spacing (relative) still takes its copy: rounding of the
// summed steps must not lose a Divide's last copy.
constexpr double kSpacingSlack = 1e-5;

} // namespace

// Walks the polyline of child 0 and sets copies of child 1 along it at equal distances. Earlier
// copies are dropped before the checks, so a build that is then refused does not bring them back.
// The walk goes segment by segment, carrying unused length over each vertex and, with align,
// adding each bend to a running rotation. The makeCopy lambda reads that rotation and the segment
// state by reference, so both must be current before it is called.
bool qk_BuildPath(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    const int sort = p.ReadNextInt();
    const int type = p.ReadNextInt();
    const float distance = p.ReadNextFloat();
    const bool align = p.ReadNextBool();
    const int seed = p.ReadNextInt();
    // A braced list is evaluated left to right, which keeps these three reads in x, y, z order.
    const float amount[3] = {p.ReadNextFloat(), p.ReadNextFloat(), p.ReadNextFloat()};
    crt_srand(uint32_t(seed));
    object->DropGeneratedReferences(2);
    CSceneMgr* scene = object->scene;
    if (scene && scene->loading && !scene->building) return false;
    vn_Object* line = object->GetChild(0);
    vn_Object* source = object->GetChild(1);
    if (!line || !source || !(std::fabs(distance) > 0.00001f) || !line->HasStore()) return false;
    const double L = double(qk_GetPolylineLength(line));
    D3DXVECTOR3 P(0, 0, 0);
    source->GetPivotPoint(&P, 1, false);
    const D3DXVECTOR3 T0 = D3DXVECTOR3(source->local._41, source->local._42, source->local._43) - P;
    double d = distance;
    // Type 0 takes distance as a number of spacings, at least 2. On one straight segment of length
    // 10, a value of 4 gives d = 2.5 and five copies, both ends included.
    if (type == 0) d = L / double(std::max(distance, 2.0f));
    // Written as !(d > 0) so that NaN is refused too, along with a negative distance or a path of
    // length 0.
    if (!(d > 0) || !std::isfinite(d) || L / d > kMaxSpacings) return false;
    object->AddChildSortOrder(sort);

    const bool noise = amount[0] != 0 || amount[1] != 0 || amount[2] != 0;
    D3DXMATRIX R;
    D3DXMatrixIdentity(&R);
    bool firstPending = true, firstSegment = true;
    // placed is the distance covered by finished steps; carry is the length walked since the last
    // copy on earlier segments.
    double placed = 0, carry = 0;
    uint32_t made = 0;
    auto makeCopy = [&](const D3DXVECTOR3& X)
    {
        if (made >= kMaxGeneratedCopies) return;
        vn_Object* copy = qk_MakeGeneratedReference(object, source);
        if (!copy) return;
        ++made;
        D3DXMATRIX m = source->local;
        const D3DXVECTOR3 t = qk_TakesTemplateOffset(source->kind) ? T0 : D3DXVECTOR3(0, 0, 0);
        m._41 = t.x;
        m._42 = t.y;
        m._43 = t.z;
        // The turn is applied while the matrix holds only the template's own offset, before the
        // path position is added, so it does not swing the copy around the path's origin.
        if (align && !firstSegment) D3DXMatrixMultiply(&m, &m, &R);
        D3DXVECTOR3 point = X;
        if (noise)
            for (int axis = 0; axis < 3; ++axis)
            {
                // The jitter is centred on the path point: with an amount of 4, a roll of 0.25
                // gives -2 + 0.25 * 4 = -1.
                const float lo = -0.5f * amount[axis], hi = 0.5f * amount[axis];
                const float offset = lo < hi ? lo + qk_UnitRand() * (hi - lo) : lo;
                (&point.x)[axis] += offset;
            }
        m._41 += point.x - source->pivotOffset.x;
        m._42 += point.y - source->pivotOffset.y;
        m._43 += point.z - source->pivotOffset.z;
        D3DXMatrixMultiply(&m, &m, &object->local);
        copy->SetLocalMatrix(m);
        qk_MarkGeneratedCopy(copy);
    };

    if (!line->LockVertices()) return false;
    vn_ChildGenerationScope generating(scene);
    const uint32_t n = line->vertexCount;
    D3DXVECTOR3 start(0, 0, 0), previousDir(0, 0, 1);
    line->GetVertexPosition(0, &start);
    const double reach = d * (1 - kSpacingSlack);
    for (uint32_t i = 1; i < n; ++i)
    {
        D3DXVECTOR3 cur(0, 0, 0);
        line->GetVertexPosition(i, &cur);
        const D3DXVECTOR3 segment = cur - start;
        double remaining = double(D3DXVec3Length(&segment));
        // A zero-length segment has no direction: it places nothing and turns nothing.
        if (!(remaining > 0) || !std::isfinite(remaining)) continue;
        const D3DXVECTOR3 dir = segment / float(remaining);
        if (align && !firstSegment)
        {
            D3DXVECTOR3 axis(0, 0, 1);
            float angle = 0;
            if (qk_RotationBetweenVectors(&previousDir, &dir, &axis, &angle) >= 0 && angle != 0)
            {
                D3DXMATRIX turn;
                D3DXMatrixRotationAxis(&turn, &axis, angle);
                // Multiplied on the right, so each bend is applied after the earlier ones and R
                // holds the whole turn since the first segment.
                D3DXMatrixMultiply(&R, &R, &turn);
            }
        }
        D3DXVECTOR3 current = start;
        while (remaining + carry >= reach)
        {
            D3DXVECTOR3 position = start;
            if (!firstPending)
            {
                // Only the part of the spacing not yet walked is taken from this segment. With d =
                // 4 and two segments of 6, copies fall at 0 and 4, 2 is carried over, and the next
                // lands 2 into the second segment, at 8.
                const double step = d - carry;
                carry = 0;
                position = current + dir * float(step);
                remaining -= step;
            }
            makeCopy(position);
            if (firstPending)
                firstPending = false;
            else
            {
                placed += d;
                current = position;
                if (placed >= L * (1 - kSpacingSlack)) break;
            }
        }
        // The slack lets a step overrun the segment slightly, so a remainder just below 0 is
        // clamped before it is carried on.
        carry = std::max(remaining, 0.0) + carry;
        previousDir = dir;
        start = cur;
        firstSegment = false;
    }
    if (!line->UnlockVertices(false)) VN_DXERR(E_FAIL);
    if (made >= kMaxGeneratedCopies)
        vn_LogMessage("Path: \"%s\" stopped at %u copies", object->Name(), unsigned(kMaxGeneratedCopies));
    return true;
}
