// Conform.cpp - Conform: rays along an axis from each selected vertex onto the target object.
#include "alterations/Conform.h"

#include <algorithm>
#include <utility>

#include "alterations/MeshHelpers.h"
#include "alterations/Selection.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"

namespace
{
// A target this build can read: not this object or one of its ancestors (their storage is the
// one being built), and not an object whose own build is under way (a cycle of conforming
// objects ends there).
bool UsableTarget(vn_Object* object, vn_Object* target)
{
    if (object->IsSelfOrAncestor(target))
    {
        vn_LogMessage("Conform: \"%s\" cannot conform to itself or to an object it belongs to",
                      object->Name());
        return false;
    }
    if (target->rebuilding || (target->IsBeingRebuilt() && !target->geometryValid))
    {
        vn_LogMessage("Conform: \"%s\" is being rebuilt; \"%s\" is not conformed to it", target->Name(),
                      object->Name());
        return false;
    }
    return true;
}

// Builds a target that has no geometry yet (a rebuild of its own, with its own records for its
// end passes).
void BuildTargetWhileLoading(CSceneMgr* scene, vn_Object* target)
{
    if (!scene->loading || target->HasStore()) return;
    target->RebuildGeometry(-1, true, 1.0f);
}
} // namespace

bool qk_AlterConform(vn_Object* object, vn_Alteration* alteration)
{
    if (!object || !alteration || !object->scene) return false;
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const char* name = p.ReadNextText();
    if (!name || !*name) return false;
    CSceneMgr* scene = object->scene;
    vn_Object* target = scene->FindObjectByName(name);
    if (!target || !UsableTarget(object, target)) return false;
    BuildTargetWhileLoading(scene, target);
    int axis = p.ReadNextInt();
    if (axis < 0 || axis > 2) axis = 2; // a choice outside the list: the default, Z
    const float offset = p.ReadNextFloat();
    const bool swapOrder = p.ReadNextBool();
    D3DXVECTOR3 direction[2] = {{0, 0, 0}, {0, 0, 0}};
    (&direction[0].x)[axis] = 1.0f;
    (&direction[1].x)[axis] = -1.0f;
    if (swapOrder) std::swap(direction[0], direction[1]);

    bool moved = false;
    if (object->LockVertices())
    {
        for (int v = qk_NextSelectedVertex(object, true); v >= 0; v = qk_NextSelectedVertex(object, false))
        {
            D3DXVECTOR3 position;
            if (!object->GetVertexPosition(uint32_t(v), &position)) continue;
            for (const D3DXVECTOR3& d : direction)
            {
                int face = -1;
                D3DXVECTOR3 hit;
                if (!target->RayPickFace(position, d, &face, &hit, nullptr, nullptr, false, false)) continue;
                (&hit.x)[axis] += offset;
                object->SetVertexPosition(uint32_t(v), &hit);
                moved = true;
                break;
            }
        }
        object->UnlockVertices(false);
    }
    if (moved && object->normalOffset >= 0)
        qk_ComputeNormals(object, VN_NORMALS_AVERAGE, nullptr, true, 0.0f);
    object->AddNamedSource(target);
    return true;
}
