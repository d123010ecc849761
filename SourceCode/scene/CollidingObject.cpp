// CollidingObject.cpp - the sphere query against the scene's collision or ground objects
// (CSceneMgr::FindCollidingObject): the camera's wall test and the behaviours' move tests.
#include <vector>

#include "collision/SphereContacts.h"
#include "foundation/Geometry.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
constexpr int kHitEvent = 3;
constexpr float kHalfPi = 1.570796327f;
constexpr float kTwoPi = 6.2831855f;

// An exact element-by-element compare, with no tolerance: a matrix a rounding error away from
// identity counts as movement.
bool IsIdentity(const D3DXMATRIX& m)
{
    static const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return m == identity;
}

// The first face of the object that meets the sphere, its corners placed in the world; false
// when none does.
bool FirstFaceHit(vn_Object* tested, const D3DXMATRIX* placement, const D3DXMATRIX* anim,
                  const D3DXMATRIX* phys, const D3DXVECTOR3& centre, float radius, D3DXVECTOR3 corners[3])
{
    if (!tested->LockVertices()) return false;
    tested->LockIndices();
    bool found = false;
    // The walk ends at the first hit in face order, not the nearest one. Stopping there also keeps
    // that face's corners in the output; after a miss they hold leftovers of the last face tried.
    for (uint32_t f = 0; f < tested->faceCount && !found; ++f)
    {
        if (!tested->GetFacePositions(f, &corners[0], &corners[1], &corners[2])) continue;
        for (int k = 0; k < 3; ++k)
        {
            // The order matters: template placement first, then animation, then physics. A null
            // matrix skips its step.
            if (placement) D3DXVec3TransformCoord(&corners[k], &corners[k], placement);
            if (anim) D3DXVec3TransformCoord(&corners[k], &corners[k], anim);
            if (phys) D3DXVec3TransformCoord(&corners[k], &corners[k], phys);
        }
        float point[3], depth = 0.0f, normal[3];
        found = IntersectSphereTriangle(&centre.x, radius, &corners[0].x, &corners[1].x, &corners[2].x, point,
                                        &depth, normal) != 0;
    }
    tested->UnlockIndices(false);
    tested->UnlockVertices(false);
    return found;
}
} // namespace

bool CSceneMgr::FindCollidingObject(const D3DXVECTOR3& centre, float radius, float, bool* hit,
                                    float* slideAngle, vn_Object** hitObject, bool ground, vn_Object* moving)
{
    // Cleared before any early return, so a caller that ignores the return value still reads
    // false.
    if (hit) *hit = false;
    lastCollidingObject = 0;
    std::vector<vn_Object*>* list = ground ? GroundList() : CollisionList();
    if (!list || list->empty()) return false;
    // Hit events may change the tree: the walk holds handles and checks each object it reaches.
    std::vector<uint64_t> handles;
    handles.reserve(list->size());
    for (vn_Object* o : *list)
        handles.push_back(qk_HandleOf(o));
    vn_ScenePlayer* player = qk_ScenePlayer();
    const bool running = player && player->PlayState() == 0;
    // May be null; the null check on s comes first in the loop, so an absent mover excludes
    // nothing.
    vn_Object* mover = qk_ObjectFromHandle(collisionMover);
    for (uint64_t handle : handles)
    {
        vn_Object* s = qk_ObjectFromHandle(handle);
        if (!s || s == mover || s == moving) continue;
        // Any physics matrix counts as moving, even an identity one; an animation matrix counts
        // only when it differs from identity.
        if (collisionMovingOnly && (!s->animMatrix || IsIdentity(*s->animMatrix)) && !s->physMatrix) continue;
        if (moving)
        {
            // With a moving object the pair test replaces the sphere: centre and radius go unused,
            // and slideAngle and hitObject are not written.
            if (CollideObjects(moving, s) != 1) continue;
            lastCollidingObject = handle;
            if (hit)
            {
                s->DispatchEvent(kHitEvent, nullptr, moving, nullptr);
                *hit = true;
            }
            return true;
        }
        // A cheap rejection by the listed object's own bounds, before any matrix work or vertex
        // lock.
        if (!IntersectSphereAabb(&centre.x, radius, &s->GetBoundsMin().x, &s->GetBoundsMax().x)) continue;
        vn_Object* tested = s;
        D3DXMATRIX placement;
        const D3DXMATRIX* placed = nullptr;
        if (s->kind == VN_OBJ_REFERENCE)
            if (vn_Object* source = s->GetChild(0))
            {
                D3DXMATRIX inverseTemplate;
                // A singular matrix has no inverse; identity keeps the multiply below from reading
                // an unset matrix.
                if (!D3DXMatrixInverse(&inverseTemplate, nullptr, &source->local))
                    D3DXMatrixIdentity(&inverseTemplate);
                // Takes a corner out of the source's placement, then into the reference's. With
                // pure shifts, source at x = 10 and reference at x = 50, a corner at 12 goes to 2
                // and then to 52.
                D3DXMatrixMultiply(&placement, &inverseTemplate, &s->local);
                placed = &placement;
                tested = source;
            }
        if (!tested->mesh && !tested->softwareMesh) continue;
        // Outside play state 0 both matrices stay null, so the faces are tested at rest.
        const D3DXMATRIX* anim = running && s->animMatrix ? s->animMatrix.get() : nullptr;
        const D3DXMATRIX* phys = running && s->physMatrix ? s->physMatrix.get() : nullptr;
        D3DXVECTOR3 c[3];
        if (!FirstFaceHit(tested, placed, anim, phys, centre, radius, c)) continue;
        if (slideAngle)
        {
            const D3DXVECTOR3 origin(0, 0, 0);
            D3DXVECTOR3 d = centre - View(-1).Target, n;
            D3DXVec3Normalize(&d, &d);
            // Against walls the normal faces the side the sphere is on.
            if (!ground && qk_DistanceToTrianglePlane(&centre, &c[0], &c[1], &c[2]) < 0.0)
                qk_ComputeTriangleNormal(&c[0], &c[2], &c[1], &n);
            else
                qk_ComputeTriangleNormal(&c[0], &c[1], &c[2], &n);
            double angle = qk_PlanarAngleXY(&origin, &n) - qk_PlanarAngleXY(&origin, &d);
            // A difference of -2.0 becomes about 4.28, while -1.0 stays as it is.
            if (angle < -kHalfPi) angle += kTwoPi;
            *slideAngle = float(angle);
        }
        // Set before the event, so a handler can already look up the object. Like slideAngle, it
        // may have been written even when the query ends up returning false.
        lastCollidingObject = handle;
        s->DispatchEvent(kHitEvent, nullptr, nullptr, nullptr);
        // The handler may have deleted the object, so this must precede the read of its flags.
        if (!qk_IsLiveObject(s)) continue;
        // Listed only for its collision handler or behaviour: it reports no hit.
        if (!(s->flags & (VN_OF_COLLISION | VN_OF_GROUND))) continue;
        if (hit) *hit = true;
        if (hitObject) *hitObject = s;
        (ground ? lastGroundObject : lastCollisionObject) = handle;
        return true;
    }
    return false;
}
