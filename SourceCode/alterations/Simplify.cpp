// Simplify.cpp - Simplify: the mesh reduced to a share of its faces or vertices by the platform's
// simplifier, the selected vertices weighted 0 so that they go first.
#include "alterations/Simplify.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "alterations/MeshHelpers.h"
#include "alterations/Selection.h"
#include "d3d9/Unknown.h"
#include "d3dx9/MeshSimplify.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"

namespace
{
// The choice sets both which count the percentage is taken of and which unit the simplifier
// reduces. The values are compared with an integer read from the parameters, so renumbering them
// changes what existing settings mean.
enum Compact : int
{
    kByFace = 0,
    kByVertex = 1,
};
} // namespace

// percent is the share to remove: 75 of 1000 with minCount 10 gives 250, while 99.5 gives 5 and is
// raised to 10.
int64_t qk_SimplifyTarget(float percent, int minCount, int64_t count)
{
    const double share = (100.0 - double(percent)) * 0.01 * double(count);
    const double target = std::max(share, double(minCount));
    // Written as a negated test so that a NaN share, which std::max passes through, also ends as
    // 0.
    if (!(target > 0.0)) return 0;
    // INT64_MAX as a double rounds up to 2^63, which does not fit the result, so the limit is
    // tested before the cast.
    return target >= double(INT64_MAX) ? INT64_MAX : int64_t(target);
}

bool qk_AlterSimplify(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    // Each read moves on through the list, so the order of the reads is the parameter layout.
    if (!p.ReadNextBool()) return false;
    const float percent = p.ReadNextFloat(), tolerance = p.ReadNextFloat();
    const int minCount = p.ReadNextInt();
    int compact = p.ReadNextInt();
    if (compact != kByFace && compact != kByVertex) compact = kByFace;
    if (!object->mesh) return false; // a software mesh alone is left as it is
    const int64_t target =
        qk_SimplifyTarget(percent, minCount, compact == kByVertex ? object->vertexCount : object->faceCount);
    const DWORD minValue = DWORD(std::clamp<int64_t>(target, 0, 0xFFFFFFFFll));
    // The selected vertices weighted 0, the others 1.
    std::vector<FLOAT> weights;
    // If either lock fails, the weights stay empty and the simplifier gets null, treating the
    // vertices alike.
    if (object->selectionAlteration && object->LockVertices() && object->LockIndices())
    {
        weights.assign(object->vertexCount, 1.0f);
        for (uint32_t v : qk_SelectedVertices(object))
            if (v < weights.size()) weights[v] = 0.0f;
    }
    // The D3DX calls below lock the mesh's buffers themselves, so the locks must be gone first.
    object->UnlockVertices(true);
    object->UnlockIndices(true);
    object->UnlockFaceAttributes();
    // The object keeps its mesh until the simplified one has passed every step.
    ID3DXMesh* old = object->mesh;
    // Adjacency holds three neighbours per face.
    std::vector<DWORD> adjacency(size_t(old->GetNumFaces()) * 3), cleanedAdjacency(adjacency.size());
    VN_ComPtr<ID3DXMesh> cleaned, simplified;
    bool ok = !qk_ReportDXError(old->GenerateAdjacency(std::fabs(tolerance), adjacency.data()), "Alterations",
                                __LINE__) &&
              !qk_ReportDXError(D3DXCleanMesh(D3DXCLEAN_SIMPLIFICATION, old, adjacency.data(), cleaned.Out(),
                                              cleanedAdjacency.data(), nullptr),
                                "Alterations", __LINE__);
    ok = ok && cleaned && size_t(cleaned->GetNumFaces()) * 3 <= cleanedAdjacency.size();
    ok = ok && !qk_ReportDXError(D3DXValidMesh(cleaned.Get(), cleanedAdjacency.data(), nullptr),
                                 "Alterations", __LINE__);
    // The simplifier reads one weight per vertex of the cleaned mesh, which can have more vertices
    // than the old one.
    if (ok && !weights.empty()) weights.resize(cleaned->GetNumVertices(), 1.0f); // split bowties weigh 1
    ok = ok &&
         !qk_ReportDXError(D3DXSimplifyMesh(cleaned.Get(), cleanedAdjacency.data(), nullptr,
                                            weights.empty() ? nullptr : weights.data(), minValue,
                                            compact == kByVertex ? D3DXMESHSIMP_VERTEX : D3DXMESHSIMP_FACE,
                                            simplified.Out()),
                           "Alterations", __LINE__);
    cleaned.Reset();
    if (ok && simplified)
    {
        VN_REPLACE(object->mesh, simplified.Detach()); // the object's mesh field owns its mesh raw
        ok = object->SyncMeshFormat();
        if (ok && object->normalOffset >= 0)
            qk_ComputeNormals(object, VN_NORMALS_AVERAGE, nullptr, true, 0.0f);
        object->ComputeBounds(true);
    }
    // Restores the locks released above, after a failed step too; the early returns come before
    // any unlocking.
    if (object->rebuilding)
    {
        object->LockVertices();
        object->LockIndices();
    }
    // A failure before the replacement leaves the old mesh in place; a failed SyncMeshFormat
    // leaves the simplified one.
    return ok;
}
