// PhysicsQueries.cpp - the scene-level collision queries that need no ODE: the cached lists of
// ground, collision and force objects, the ground elevation under a point, and the search for the
// object a moving sphere or object collides with.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "collision/SphereContacts.h"
#include "foundation/Geometry.h"
#include "foundation/Kinds.h"
#include "scene/Handles.h"
#include "scene/KindRegistry.h"
#include "scene/ObjectEvents.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "scene/Views.h"

namespace
{
// Answers scene-level spatial questions without stepping the physics world: the ground height at a
// point, and which object a sphere or a moving object touches. The queries draw on lists gathered
// by a recursive walk of the object tree and kept in the scene's cachedLists slots until a slot is
// reset. The collision search walks a copy of its list, raises hit events as it goes and leaves
// its result in scene fields such as lastCollidingObject. The mover it must skip is set in
// collisionMover beforehand, which FindMoverCollision does and undoes.
constexpr int kMaxListDepth = 256;

// A behaviour that its "Activate" choice starts on a collision, of a kind that can be so started.
bool StartsOnCollision(const CSceneMgr* scene, const vn_Animation& animation)
{
    if (animation.params.Count() < 2 || !scene->kinds) return false;
    const vn_Param* activate = animation.params.GetItem(1);
    if (!activate || activate->valueType != VN_PT_CHOICE || activate->value.i != 2) return false;
    // The kind is used as a registry index, so it is range-checked before the lookup.
    if (animation.kind < 0 || animation.kind >= scene->kinds->KindCount(vn_KindFamily::Animation))
        return false;
    const vn_KindDef* definition = scene->kinds->AnimationKind(animation.kind);
    return definition && (definition->flags & 2) != 0;
}

// The collision flag is not required: an onColis entry or one collision-started behaviour is
// enough. Such an unflagged object receives the hit event in FindCollidingObject but does not end
// that search.
bool ListedForCollisions(const CSceneMgr* scene, const vn_Object* object)
{
    if (object->onColis || (object->flags & VN_OF_COLLISION)) return true;
    for (const auto& animation : object->animations)
        if (animation && StartsOnCollision(scene, *animation)) return true;
    return false;
}

// Mask -1 gathers force objects; any other mask gathers mesh objects by flag. The owner is the
// immediate parent in the walk.
void CollectInto(CSceneMgr* scene, int mask, std::vector<vn_Object*>& out,
                 const std::vector<vn_Object*>& list, vn_Object* owner, int depth)
{
    // Bounds the recursion, so a very deep or circular tree cannot exhaust the stack.
    if (depth > kMaxListDepth) return;
    for (vn_Object* s : list)
    {
        if (!s) continue;
        if (mask == -1)
        {
            // A force object is listed without looking at its children.
            if (s->kind == VN_OBJ_CURRENT || s->kind == VN_OBJ_MAGNET || s->kind == VN_OBJ_GRAVITY)
            {
                out.push_back(s);
                continue;
            }
            if (s->kind != VN_OBJ_GROUP) continue;
        }
        // An object awaiting a rebuild is left out, yet its children are still visited below.
        if ((s->mesh || s->softwareMesh) && !(s->flags & VN_OF_REBUILD_REQUEST))
        {
            const bool wanted =
                mask == VN_OF_COLLISION ? ListedForCollisions(scene, s) : (s->flags & uint32_t(mask)) != 0;
            // A qualifying child of a Reference is listed as the Reference itself, because the hit
            // test needs that placement. Two qualifying children list the Reference twice.
            if (wanted) out.push_back(owner && owner->kind == VN_OBJ_REFERENCE ? owner : s);
        }
        if (!s->children.empty()) CollectInto(scene, mask, out, s->children, s, depth + 1);
    }
}

std::vector<vn_Object*>* CachedList(CSceneMgr* scene, int which, int mask)
{
    // Bound by reference so the gathered list lands in the scene's slot. The scene owns the
    // result; later tree changes appear only once the slot is emptied.
    auto& list = scene->cachedLists[which];
    if (!list) scene->CollectObjectsWithFlags(mask, &list);
    return list.get();
}

// The first face of the object that meets the sphere, its corners in world terms (a Reference
// tests its template's faces at its own placement). False when none does.
bool FirstFaceHit(vn_Object* s, const D3DXVECTOR3& centre, float radius, D3DXVECTOR3 corners[3])
{
    vn_Object* tested = s;
    D3DXMATRIX place;
    D3DXMatrixIdentity(&place);
    bool placed = false;
    if (s->kind == VN_OBJ_REFERENCE)
        if (vn_Object* source = s->GetChild(0))
        {
            D3DXMATRIX inverse;
            // Undoes the template's own placement, then applies the Reference's. With the template
            // shifted by x = 10 and the Reference by x = 50, a corner at x = 12 goes to 2, then
            // 52. A matrix without an inverse leaves only the Reference's placement.
            if (!D3DXMatrixInverse(&inverse, nullptr, &source->local)) D3DXMatrixIdentity(&inverse);
            D3DXMatrixMultiply(&place, &inverse, &s->local);
            tested = source;
            placed = true;
        }
    D3DXMATRIX animated;
    D3DXMatrixIdentity(&animated);
    bool moved = false;
    // Taken from the listed object, not the template, and applied after the placement, so each
    // Reference follows its own animation.
    s->ApplyAnimatedTransforms(&animated, &moved);
    if (!tested->HasStore() || !tested->LockVertices()) return false;
    tested->LockIndices();
    bool found = false;
    // The loop ends through its condition rather than a return, so the unlocks below are reached.
    // On a hit the corners keep the struck face, which the caller needs for the slide angle.
    for (uint32_t f = 0; f < tested->faceCount && !found; ++f)
    {
        uint32_t index[3];
        if (!tested->GetFaceIndices(f, &index[0], &index[1], &index[2])) continue;
        bool read = true;
        for (int k = 0; k < 3 && read; ++k)
        {
            read = index[k] < tested->vertexCount && tested->GetVertexPosition(index[k], &corners[k]);
            if (!read) break;
            if (placed) D3DXVec3TransformCoord(&corners[k], &corners[k], &place);
            if (moved) D3DXVec3TransformCoord(&corners[k], &corners[k], &animated);
        }
        if (read && IntersectSphereTriangle(&centre.x, radius, &corners[0].x, &corners[1].x, &corners[2].x,
                                            nullptr, nullptr, nullptr))
            found = true;
    }
    tested->UnlockIndices(false);
    tested->UnlockVertices(false);
    return found;
}

// An exact byte comparison: the smallest rounding difference counts as movement, and a null matrix
// counts as identity.
bool NotIdentity(const vn_MatrixPtr& m)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return m && std::memcmp(m.get(), &identity, sizeof identity) != 0;
}

// A behaviour moves an object through its animation matrix (the legacy systems) or its placement
// (the World, Native and Object systems).
bool MovedByBehaviourOrPhysics(const vn_Object* s)
{
    return s->physMatrix || NotIdentity(s->animMatrix) || NotIdentity(s->placeMatrix);
}
} // namespace

// Without a start list the output is replaced and the whole tree walked; with one, results are
// appended to an existing output. An empty scene returns false but still leaves an empty list in
// the output.
bool CSceneMgr::CollectObjectsWithFlags(int mask, std::unique_ptr<std::vector<vn_Object*>>* out,
                                        std::vector<vn_Object*>* start, vn_Object* owner)
{
    if (!out) return false;
    if (!start)
    {
        *out = std::make_unique<std::vector<vn_Object*>>();
        if (objects.empty()) return false;
        start = &objects;
    }
    else if (!*out)
        *out = std::make_unique<std::vector<vn_Object*>>();
    CollectInto(this, mask, **out, *start, owner, 0);
    return true;
}

std::vector<vn_Object*>* CSceneMgr::CollisionList()
{
    return CachedList(this, VN_LIST_COLLISION, VN_OF_COLLISION);
}

std::vector<vn_Object*>* CSceneMgr::ForceList()
{
    return CachedList(this, VN_LIST_FORCES, -1);
}

// On false the height is FLT_MAX and the ground null, so callers must test the result before using
// the height.
bool CSceneMgr::GetGroundElevation(const D3DXVECTOR3& point, float* height, vn_Object** ground)
{
    float best = FLT_MAX;
    if (height) *height = best;
    if (ground) *ground = nullptr;
    groundHits.clear();
    lastGroundObject = 0;
    std::vector<vn_Object*>* list = CachedList(this, VN_LIST_GROUND, VN_OF_GROUND);
    if (!list) return false;
    for (vn_Object* o : *list)
        AddGroundHit(o, point);
    const vn_GroundHitEntry* chosen = nullptr;
    double nearest = 0;
    for (const vn_GroundHitEntry& hit : groundHits)
    {
        const double d = double(point.z) - double(hit.height);
        // Distance counts in both directions, so ground above the point can win: at z = 10,
        // heights 4 and 12 give squares 36 and 4, and 12 is chosen. A tie keeps the earlier hit.
        if (!chosen || d * d < nearest)
        {
            chosen = &hit;
            nearest = d * d;
        }
    }
    if (!chosen) return false;
    if (height) *height = chosen->height;
    if (ground) *ground = chosen->object;
    return true;
}

bool CSceneMgr::FindMoverCollision(vn_Object* mover, const D3DXVECTOR3& centre, float radius, bool* hit)
{
    // Saved and restored so that a search started from within a hit handler leaves the outer
    // search's mover intact.
    const uint64_t outerMover = collisionMover;
    const bool outerIsHitter = m_moverIsHitter;
    collisionMover = qk_HandleOf(mover);
    m_moverIsHitter = true;
    const bool found = FindCollidingObject(centre, radius, hit, nullptr, nullptr, false, nullptr);
    collisionMover = outerMover;
    m_moverIsHitter = outerIsHitter;
    return found;
}

vn_Object* CSceneMgr::MoverAsHitter() const
{
    return m_moverIsHitter && collisionMover ? qk_ObjectFromHandle(collisionMover) : nullptr;
}

// Returns the first match in list order, not the nearest. With a moving object the shapes decide
// and the sphere is ignored; without one, the sphere is tested against bounds, then faces.
bool CSceneMgr::FindCollidingObject(const D3DXVECTOR3& centre, float radius, bool* hit, float* slideAngle,
                                    vn_Object** hitObject, bool ground, vn_Object* moving)
{
    if (hit) *hit = false;
    lastCollidingObject = 0;
    std::vector<vn_Object*>* list = ground ? CachedList(this, VN_LIST_GROUND, VN_OF_GROUND)
                                           : CachedList(this, VN_LIST_COLLISION, VN_OF_COLLISION);
    if (!list || list->empty()) return false;
    // Hit handlers may change the tree (the lists with it): the walk keeps its own copy, and
    // objects deleted meanwhile are skipped.
    const std::vector<vn_Object*> candidates = *list;
    WalkGuard walk(this);
    vn_Object* mover = qk_ObjectFromHandle(collisionMover);
    for (vn_Object* s : candidates)
    {
        if (!qk_IsLiveObject(s) || s == mover || s == moving) continue;
        if (collisionMovingOnly && !MovedByBehaviourOrPhysics(s)) continue;
        if (moving)
        {
            if (!qk_IsLiveObject(moving)) return false;
            if (CollideObjects(moving, s) != 1) continue;
            lastCollidingObject = qk_HandleOf(s);
            if (hit)
            {
                // The event is raised only when the caller passed a hit output. This branch does
                // not fill hitObject; the result is read from lastCollidingObject.
                s->DispatchEvent(VN_EVENT_HIT, nullptr, moving, nullptr);
                *hit = true;
            }
            return true;
        }
        if (!IntersectSphereAabb(&centre.x, radius, &s->GetBoundsMin().x, &s->GetBoundsMax().x)) continue;
        D3DXVECTOR3 c[3];
        if (!FirstFaceHit(s, centre, radius, c)) continue;
        if (slideAngle)
        {
            const D3DXVECTOR3 origin(0, 0, 0);
            D3DXVECTOR3 d = centre - View(-1).Target;
            D3DXVec3Normalize(&d, &d);
            D3DXVECTOR3 n;
            // A centre behind the face swaps two corners, which reverses the normal towards the
            // centre. Ground faces keep their winding.
            if (!ground && qk_DistanceToTrianglePlane(&centre, &c[0], &c[1], &c[2]) < 0)
                qk_ComputeTriangleNormal(&c[0], &c[2], &c[1], &n);
            else
                qk_ComputeTriangleNormal(&c[0], &c[1], &c[2], &n);
            float angle = float(qk_PlanarAngleXY(&origin, &n) - qk_PlanarAngleXY(&origin, &d));
            // Angles below minus a quarter turn gain a full turn: -2.0 becomes about 4.28, while
            // -1.0 stays.
            if (angle < -1.570796327f) angle += 6.2831855f;
            *slideAngle = angle;
        }
        lastCollidingObject = qk_HandleOf(s);
        s->DispatchEvent(VN_EVENT_HIT, nullptr, nullptr, nullptr);
        // The handler may have deleted the object or cleared its flags; the search then goes on to
        // the next candidate.
        if (!qk_IsLiveObject(s) || !(s->flags & (VN_OF_COLLISION | VN_OF_GROUND))) continue;
        if (hit) *hit = true;
        if (hitObject) *hitObject = s;
        (ground ? lastGroundObject : lastCollisionObject) = qk_HandleOf(s);
        return true;
    }
    return false;
}
