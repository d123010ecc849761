// Bounds.cpp - an object's composed matrices, pivot points, bounds and transform bakes.
//
// Inverses of singular matrices (a zero scale baked into an object, say) give the identity and a
// log line instead of garbage; walks that follow Reference sources carry a depth guard, so a
// Reference chain that loops back on itself ends instead of recursing without end.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/Geometry.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
// The nesting guards refuse calls deeper than this on one thread. The plain parent walks allow 16
// times as many steps, 4096, before they stop.
constexpr int kMaxNesting = 256; // deeper than any Reference chain or tree a scene builds
constexpr float kEmptyBoxTolerance = 0.00001f;

// Counts nested calls on the object's scene; false once the guard trips.
class NestingGuard
{
public:
    // The count goes up even for a call that Ok then refuses. The destructor takes it down again
    // on each way out, so an early return leaves the counter balanced. A null counter turns the
    // guard off.
    explicit NestingGuard(int* counter) : m_counter(counter)
    {
        if (m_counter) ++*m_counter;
    }
    ~NestingGuard()
    {
        if (m_counter) --*m_counter;
    }
    bool Ok(const char* what) const
    {
        // Call 256 still passes and call 257 is refused.
        if (!m_counter || *m_counter <= kMaxNesting) return true;
        vn_LogMessage("%s: the object chain loops; stopped", what);
        return false;
    }

private:
    int* m_counter;
};

// Bounds, group matrix and animated box walks share this counter, so their depths add up: an
// UpdateAnimatedBounds started inside a ComputeBounds at depth 10 runs at 11. One per thread, so
// walks on different threads don't count each other.
thread_local int t_boundsNesting = 0;
// Bakes count apart from bounds walks, because BakeTransform calls ComputeBounds at each level and
// would otherwise use up the bounds depth.
thread_local int t_bakeNesting = 0;

// inverse(m), or the identity (and a log line) for a singular matrix.
D3DXMATRIX InverseOrIdentity(const D3DXMATRIX& m, const char* what)
{
    D3DXMATRIX out;
    // A null return means no inverse exists, and out can't be relied on then, so it is set to the
    // identity below.
    if (!D3DXMatrixInverse(&out, nullptr, &m))
    {
        vn_LogMessage("%s: singular matrix, identity used", what);
        D3DXMatrixIdentity(&out);
    }
    return out;
}

// Transforms a point, translation included. Vectors are rows here, so in a product A * B the
// matrix A acts first; the multiplication orders in the rest of the code rest on this.
D3DXVECTOR3 Apply(const D3DXMATRIX& m, const D3DXVECTOR3& p)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// The box, the position sums and the largest squared distance from the measuring centre of a
// store's positions, each position loaded once a pass: the box and sums first, then the centre
// from the box, then the distances. The box grows from what came before unless first.
struct VertexBounds
{
    // When Measure runs with first false, the caller must have set lo, hi and the sums already, as
    // they are grown and not reset.
    D3DXVECTOR3 lo, hi, centre;
    // Doubles, so that adding many float positions doesn't lose the small ones against a large
    // running sum.
    double sx = 0, sy = 0, sz = 0;
    float largest = 0.0f;
    template <class Load>
    void Measure(Load at, uint32_t boxVertices, uint32_t readable, bool first, bool bone,
                 const D3DXVECTOR3& pivotOffset, const D3DXVECTOR3& basePoint)
    {
        if (boxVertices > 0)
        {
            if (first)
            {
                // Vertex 0 seeds the box and is visited again by the loop. That changes nothing
                // for the minima and maxima, and the sums need it because they start from zero.
                lo = hi = at(0);
                sx = sy = sz = 0.0;
            }
            // Kept in locals through the loop: stores to the members could alias the position
            // bytes read, and would go to memory at every vertex.
            float lx = lo.x, ly = lo.y, lz = lo.z, hx = hi.x, hy = hi.y, hz = hi.z;
            double ax = sx, ay = sy, az = sz;
            for (uint32_t i = 0; i < boxVertices; ++i)
            {
                const D3DXVECTOR3 v = at(i);
                lx = std::min(lx, v.x);
                ly = std::min(ly, v.y);
                lz = std::min(lz, v.z);
                hx = std::max(hx, v.x);
                hy = std::max(hy, v.y);
                hz = std::max(hz, v.z);
                ax += v.x;
                ay += v.y;
                az += v.z;
            }
            lo = D3DXVECTOR3(lx, ly, lz);
            hi = D3DXVECTOR3(hx, hy, hz);
            sx = ax, sy = ay, sz = az;
        }
        // Has to wait for the finished box. A box from (0,0,0) to (2,4,6) with no pivot offset
        // gives (1,2,3); a Bone measures from its base point instead.
        centre = bone ? pivotOffset + basePoint : (lo + hi) * 0.5f + pivotOffset;
        const float cx = centre.x, cy = centre.y, cz = centre.z;
        // Four running maxima, combined at the end: the same largest value as one.
        float most[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        uint32_t i = 0;
        // Ten vertices make two rounds of four here, and the loop after this one folds numbers 8
        // and 9 into slot 0.
        for (; i + 4 <= readable; i += 4)
            for (uint32_t k = 0; k < 4; ++k)
            {
                const D3DXVECTOR3 v = at(i + k);
                const float dx = v.x - cx, dy = v.y - cy, dz = v.z - cz;
                // Distances stay squared, so the caller needs a single square root at the end.
                most[k] = std::max(most[k], dx * dx + dy * dy + dz * dz);
            }
        for (; i < readable; ++i)
        {
            const D3DXVECTOR3 v = at(i);
            const float dx = v.x - cx, dy = v.y - cy, dz = v.z - cz;
            most[0] = std::max(most[0], dx * dx + dy * dy + dz * dz);
        }
        largest = std::max(std::max(most[0], most[1]), std::max(most[2], most[3]));
    }
};

bool IsKind(const vn_Object* o, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (o->kind == k) return true;
    return false;
}

// The offset matrix counts only in local-transform mode and for the three kinds for which
// BakeTransform makes one.
bool HasOffsetMatrix(const vn_Object* o)
{
    return o->offsetMatrix && o->IsLocalTransform() && IsKind(o, {VN_OBJ_MESH, VN_OBJ_LINE, VN_OBJ_GROUP});
}

void Grow(D3DXVECTOR3& lo, D3DXVECTOR3& hi, const D3DXVECTOR3& p)
{
    // lo and hi must already hold a real box. Growing from a zeroed one would pull the origin into
    // the result.
    D3DXVec3Minimize(&lo, &lo, &p);
    D3DXVec3Maximize(&hi, &hi, &p);
}

// Empty means the two corners meet within the tolerance, which includes a box still at its reset
// value of zero. ComputeBounds leaves such children out of the parent's box and centre.
bool BoxIsEmpty(const vn_Object* o)
{
    return qk_Vec3NearlyEqual(&o->boxMin, &o->boxMax, kEmptyBoxTolerance);
}

// A corner of the animated box: every frame of a moving object sets it, so it is kept, not
// made again.
void KeepCorner(std::unique_ptr<D3DXVECTOR3>& corner, const D3DXVECTOR3& value)
{
    if (corner)
        *corner = value;
    else
        corner = std::make_unique<D3DXVECTOR3>(value);
}
} // namespace

// ---- Matrices

bool vn_Object::GetHierarchyMatrix(D3DXMATRIX* out) const
{
    D3DXMatrixIdentity(out);
    // Outside local-transform mode the identity is right: ComputeBounds then takes the stored
    // positions as they are.
    if (!IsLocalTransform()) return true;
    int depth = 0;
    // Multiplies from the object upwards, so its own local matrix acts first and the topmost
    // ancestor's last.
    for (const vn_Object* o = this; o && depth < kMaxNesting * 16; o = o->parent, ++depth)
        D3DXMatrixMultiply(out, out, &o->local);
    return true;
}

namespace
{
// The animation, physics and placement matrices of the object and its ancestors into m, the
// animation before what m holds (prepend) or after it; true when any applied.
bool ChainOwnMatrices(const vn_Object* object, D3DXMATRIX* m, bool prepend)
{
    // For an object O with parent P, prepend gives P.anim * O.anim * O.phys * O.place * P.phys *
    // P.place. Without it the order is O.anim * O.phys * O.place * P.anim * P.phys * P.place. Both
    // multiply onto what m holds, so callers wanting the bare chain start from the identity.
    bool any = false;
    int depth = 0;
    for (const vn_Object* o = object; o && depth < kMaxNesting * 16; o = o->parent, ++depth)
    {
        if (o->animMatrix)
        {
            if (prepend)
                D3DXMatrixMultiply(m, o->animMatrix.get(), m);
            else
                D3DXMatrixMultiply(m, m, o->animMatrix.get());
            any = true;
        }
        // Physics and placement go after m whichever way the animation went, with physics first.
        for (const vn_MatrixPtr* after : {&o->physMatrix, &o->placeMatrix})
            if (*after) D3DXMatrixMultiply(m, m, after->get()), any = true;
    }
    return any;
}
} // namespace

bool vn_Object::ApplyAnimatedTransforms(D3DXMATRIX* m, bool* anyApplied) const
{
    bool any = ChainOwnMatrices(this, m, true);
    // The offset applies once, after the object's own matrices, as drawing applies it.
    if (HasOffsetMatrix(this))
    {
        // Only this object's offset is used; those of its ancestors are not looked at.
        D3DXMatrixMultiply(m, m, offsetMatrix.get());
        any = true;
    }
    if (anyApplied) *anyApplied = any;
    return true;
}

bool vn_Object::AppendAnimatedTransforms(D3DXMATRIX* m, bool* anyApplied) const
{
    // Unlike ApplyAnimatedTransforms, this leaves the offset matrix out and puts each ancestor's
    // animation after the matrices of the objects below it.
    const bool any = ChainOwnMatrices(this, m, false);
    if (anyApplied) *anyApplied = any;
    return true;
}

// ---- The world rule

// Whether the object's own matrices take part in its world matrix: the kinds that always place
// themselves, a Bone's children, and objects with behaviours, a rigid body, a collider, a stored
// pose or a placement (while a drag runs, every object).
bool vn_Object::OwnMatricesApply(bool running) const
{
    switch (kind)
    {
    case VN_OBJ_REFERENCE:
    case VN_OBJ_PLANE_PARTICLES:
    case VN_OBJ_PARTICLE_SYSTEM:
    case VN_OBJ_FLOCK:
    case VN_OBJ_EXTERNAL_REF:
    case VN_OBJ_BONE:
    case VN_OBJ_BOOLEAN:
    case VN_OBJ_PROJECTILE: return true;
    default: break;
    }
    if (parent && parent->kind == VN_OBJ_BONE) return true;
    if (!animations.empty() || physMatrix || geom || storedPoseMatrix || placeMatrix) return true;
    // A drag counts only while the scene runs; a non-zero dragObject then brings in objects that
    // none of the tests above accepted.
    return running && scene && scene->dragObject != 0;
}

vn_Object::WorldStep vn_Object::ComposeWorldStep(const D3DXMATRIX& parentWorld, bool running, bool skinned,
                                                 bool arrayInstance) const
{
    // The result is kept in two halves because the placement matrix belongs between them:
    // WorldStepMatrix joins them as before * placement * after.
    WorldStep step;
    D3DXMatrixIdentity(&step.before);
    D3DXMATRIX world = parentWorld;
    // Local-transform mode: the vertices are the object's own and its local matrix carries them
    // into the parent's space (a post-multiplied animation of a playing scene stands for it).
    if (IsLocalTransform() && !(running && animMatrix && (flags & VN_OF_POST_MULTIPLY)))
        D3DXMatrixMultiply(&world, &local, &world);
    // Stored in the step because WorldStepMatrix needs the same answer to decide whether the
    // placement applies.
    step.moves = OwnMatricesApply(running);
    if (step.moves)
    {
        // A Reference draws its source where the Reference stands.
        if (kind == VN_OBJ_REFERENCE)
            if (const vn_Object* source = GetChild(0))
            {
                // Undoes the source's own placement, then applies the Reference's. With the source
                // at x = 5 and the Reference at x = 8, a source vertex at 6 goes to 1 and then to
                // 9. This replaces the world matrix worked out above.
                const D3DXMATRIX inverse = InverseOrIdentity(source->local, "Reference");
                D3DXMatrixMultiply(&world, &inverse, &local);
                D3DXMatrixMultiply(&world, &world, &parentWorld);
            }
        // In a scene that isn't running, the animation matrix still takes part for an object with
        // a stored pose, Bones excepted.
        if (!running && storedPoseMatrix && kind != VN_OBJ_BONE && animMatrix)
            D3DXMatrixMultiply(&world, animMatrix.get(), &world);
        // Zero means no overlay object, so it is ruled out first; otherwise an object whose serial
        // is 0 would match.
        const bool overlay = scene && scene->overlayObject != 0 && scene->overlayObject == serial;
        // The overlay object and array instances skip the moving matrices below, but a Reference
        // keeps them even as an array instance.
        if (running && !overlay && !(arrayInstance && kind != VN_OBJ_REFERENCE))
        {
            if (animMatrix)
            {
                // Post-multiplied, the animation acts before the world matrix, in the object's own
                // space. Otherwise it acts after it, in world space.
                if (flags & VN_OF_POST_MULTIPLY)
                    D3DXMatrixMultiply(&world, animMatrix.get(), &world);
                else
                    D3DXMatrixMultiply(&world, &world, animMatrix.get());
            }
            // An unskinned child of a Bone follows the Bone through its group matrix, which
            // ComposeGroupMatrices makes. Skinned objects are left out, and Bones too.
            if (!skinned && kind != VN_OBJ_BONE && parent && parent->kind == VN_OBJ_BONE &&
                parent->groupMatrix)
                D3DXMatrixMultiply(&world, parent->groupMatrix.get(), &world);
            if (physMatrix) step.before = *physMatrix;
            // Comes last, so the offset acts after the animation, just as in
            // ApplyAnimatedTransforms.
            if (HasOffsetMatrix(this)) D3DXMatrixMultiply(&world, &world, offsetMatrix.get());
        }
    }
    step.after = world;
    return step;
}

D3DXMATRIX vn_Object::WorldStepMatrix(const WorldStep& step) const
{
    // Physics, then placement, then the rest. Swapping these would turn a placed body about the
    // wrong point.
    D3DXMATRIX m = step.before;
    if (step.moves && placeMatrix) D3DXMatrixMultiply(&m, &m, placeMatrix.get());
    D3DXMatrixMultiply(&m, &m, &step.after);
    return m;
}

bool vn_Object::GetChainMatrix(D3DXMATRIX* out, bool running, WorldStep* own) const
{
    // The ancestors, this object first: on the stack for the usual shallow trees.
    constexpr size_t kShallow = 16;
    const vn_Object* shallow[kShallow];
    std::vector<const vn_Object*> deep;
    size_t count = 0;
    // Gathers the chain from this object up to its root, because composing has to run the other
    // way.
    for (const vn_Object* o = this; o; o = o->parent, ++count)
    {
        // On a looping chain the function returns here with out and own untouched, so callers must
        // look at the result.
        if (count > size_t(kMaxNesting) * 16)
        {
            vn_LogMessage("%s: the parent chain loops; no world matrix", name.c_str());
            return false;
        }
        if (count < kShallow)
            shallow[count] = o;
        else
        {
            // The 17th object moves the 16 already held into the vector, once; later ones are just
            // added. A vector that is still empty therefore means the stack array holds the whole
            // chain.
            if (deep.empty()) deep.assign(shallow, shallow + kShallow);
            deep.push_back(o);
        }
    }
    const vn_Object* const* chain = deep.empty() ? shallow : deep.data();
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // Root first, since each step needs its parent's finished world matrix. The index is unsigned,
    // so it is tested before it is lowered and the loop ends cleanly after 0.
    for (size_t k = count; k-- > 0;)
    {
        const vn_Object* o = chain[k];
        const WorldStep step = o->ComposeWorldStep(m, running);
        // This object is the last of the chain, so own receives its step already composed with the
        // full parent world.
        if (o == this && own) *own = step;
        m = o->WorldStepMatrix(step);
    }
    if (out) *out = m;
    return true;
}

void vn_Object::ComposeGroupMatrices(const D3DXMATRIX* parentMatrix)
{
    NestingGuard guard(&t_boundsNesting);
    if (!guard.Ok("ComposeGroupMatrices")) return;
    // An animated object whose group matrix is already held keeps it, and the walk doesn't go down
    // to its children either.
    if (groupTimeHeld && !animations.empty()) return;
    // Without a parent matrix no group matrix is made. If the object has none, its children are
    // handed null in turn.
    if (!groupMatrix && parentMatrix)
    {
        groupMatrix = std::make_unique<D3DXMATRIX>();
        D3DXMatrixIdentity(groupMatrix.get());
    }
    // The product below needs an animation matrix. Once made, even as an identity, it makes
    // ChainOwnMatrices report that something applied.
    if (!animMatrix)
    {
        animMatrix = std::make_unique<D3DXMATRIX>();
        D3DXMatrixIdentity(animMatrix.get());
    }
    if (parentMatrix)
    {
        D3DXMatrixMultiply(groupMatrix.get(), animMatrix.get(), parentMatrix);
        groupTimeHeld = 1;
    }
    if (physMatrix && groupMatrix) D3DXMatrixMultiply(groupMatrix.get(), groupMatrix.get(), physMatrix.get());
    for (vn_Object* child : children)
        if (child) child->ComposeGroupMatrices(groupMatrix.get());
}

void vn_Object::GetReferenceMatrix(D3DXMATRIX* out) const
{
    D3DXMatrixIdentity(out);
    int depth = 0;
    for (const vn_Object* o = this; o && depth < kMaxNesting * 16; o = o->parent, ++depth)
    {
        // Only References add to the result, each with inverse(source local) * its own local, the
        // nearest first. An object with no Reference above it, and not one itself, gets the
        // identity.
        if (o->kind != VN_OBJ_REFERENCE) continue;
        const vn_Object* source = o->GetChild(0);
        if (!source) continue;
        D3DXMATRIX r = InverseOrIdentity(source->local, "GetReferenceMatrix");
        D3DXMatrixMultiply(&r, &r, &o->local);
        D3DXMatrixMultiply(out, out, &r);
    }
}

bool vn_Object::ReleaseGroupTime()
{
    for (std::unique_ptr<vn_Animation>& animation : animations)
        if (animation->kind == VN_BEH_KEY_TRANSFORM && animation->keys)
            animation->keys->groupTimeOverride = 0;
    // Template children are passed over, as in ComputeBounds and BakeTransform.
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] && !IsTemplateChild(int(i))) children[i]->ReleaseGroupTime();
    return true;
}

// ---- Pivot

void vn_Object::GetPivotPoint(D3DXVECTOR3* out, int mode, bool world)
{
    if (!out) return;
    // Mode -1 asks for the scene's own setting. Without a scene it stays -1 and the range check
    // below turns it into 0.
    if (mode == -1 && scene) mode = scene->sceneOption7;
    // A pivot mode from the SCENE record beyond the table means the base point.
    if (mode < 0 || mode > 6) mode = 0;
    D3DXVECTOR3 offset = pivotOffset;
    // Modes 3, 4 and 6 take the offset back through the object's axes. With a local scale of 2
    // along x, an offset of (2,0,0) becomes (1,0,0).
    if (mode == 3 || mode == 4 || mode == 6)
    {
        D3DXMATRIX axes = local;
        axes._41 = axes._42 = axes._43 = 0.0f;
        D3DXMATRIX inverse = InverseOrIdentity(axes, "GetPivotPoint");
        D3DXVec3TransformNormal(&offset, &offset, &inverse);
    }
    // These kinds use the middle of the box in place of the centre or base point. The offset is
    // already worked out, so a mode is swapped only for one that treats it the same way: 0 and 1
    // become 5, while 3 and 4 become 6.
    if (kind == VN_OBJ_BOOLEAN || kind == VN_OBJ_EXTERNAL_REF)
    {
        if (mode == 0 || mode == 1) mode = 5;
        if (mode == 3 || mode == 4) mode = 6;
    }
    else if (kind == VN_OBJ_BONE)
    {
        // A Bone ends at its base point in any mode: 4 and 6 become 3 and keep the converted
        // offset, while 1, 2 and 5 become 0.
        if (mode == 3 || mode == 4 || mode == 6) mode = 3;
        if (mode == 1 || mode == 2 || mode == 5) mode = 0;
    }
    switch (mode)
    {
    case 1:
    case 4: *out = centre + offset; break;
    // The view's plane origin is used as it is, without the pivot offset.
    case 2: *out = scene ? scene->View(-1).PlaneOrigin : D3DXVECTOR3(0, 0, 0); break;
    case 5:
    case 6: *out = (boxMin + boxMax) * 0.5f + offset; break;
    // Modes 0 and 3, which differ only in the offset prepared above.
    default: *out = basePoint + offset; break;
    }
    if (world)
    {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        bool any = false;
        // Brings in the movement of the object and its ancestors, so the point follows an animated
        // object. The unmoved point is kept when nothing applied.
        ApplyAnimatedTransforms(&m, &any);
        if (any) *out = Apply(m, *out);
    }
}

void vn_Object::BakeTranslation(float x, float y, float z, bool rebuild)
{
    // A move by nothing returns before the bake, which would otherwise rebuild geometry and go
    // through children and users.
    if (x == 0.0f && y == 0.0f && z == 0.0f) return;
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    BakeTransform(&m, rebuild);
}

namespace
{
// Bakes the transform build makes about the object's own pivot from the three values into its
// geometry.
void BakeAboutPivot(vn_Object* o, const D3DXVECTOR3& values, bool rebuild,
                    bool (*build)(D3DXMATRIX*, const D3DXVECTOR3*, const D3DXVECTOR3*, const D3DXMATRIX*))
{
    D3DXVECTOR3 pivot;
    // Read before the bake, which can change the pivot, and without animation, because the bake
    // works on the unanimated geometry.
    o->GetPivotPoint(&pivot, -1, false);
    D3DXMATRIX m;
    build(&m, &values, &pivot, nullptr);
    o->BakeTransform(&m, rebuild);
}
} // namespace

void vn_Object::ScaleAboutPivot(float sx, float sy, float sz, bool rebuild)
{
    if (sx == 1.0f && sy == 1.0f && sz == 1.0f) return;
    // Has to be stored before the bake: BakeTransform repeats this scale on References to the
    // object that lock scaling.
    if (scene) scene->lastScale = D3DXVECTOR3(sx, sy, sz);
    BakeAboutPivot(this, D3DXVECTOR3(sx, sy, sz), rebuild, qk_BuildScaleAboutPoint);
}

void vn_Object::RotateAboutPivot(float ax, float ay, float az, bool rebuild)
{
    if (ax == 0.0f && ay == 0.0f && az == 0.0f) return;
    // Stored first for the same reason as in ScaleAboutPivot, here for References that lock
    // rotation.
    if (scene) scene->lastRotation = D3DXVECTOR3(ax, ay, az);
    BakeAboutPivot(this, D3DXVECTOR3(ax, ay, az), rebuild, qk_BuildRotationAboutPoint);
}

// ---- Bounds

bool vn_Object::ComputeBounds(bool force)
{
    if (scene && scene->skipBoundsUpdate) return true;
    // Bounds still valid are kept unless the object is rebuilding or the caller forces the work,
    // so an unforced call is cheap.
    if (geometryValid && !rebuilding && !force) return true;
    NestingGuard guard(&t_boundsNesting);
    if (!guard.Ok("ComputeBounds")) return false;
    // The animated corners were made from the old box. UpdateAnimatedBounds makes them again at
    // the end if something moves the object.
    animBoxMin.reset();
    animBoxMax.reset();
    if (collisionVolume) collisionVolume->valid = 0;
    // While the scene names one object to update, the others keep their values instead of being
    // reset, and don't measure their vertices again.
    const bool ownTurn = !scene || !scene->boundsUpdateObject || scene->boundsUpdateObject == this;
    if (ownTurn)
    {
        radius = 0.0f;
        boxMin = boxMax = centre = basePoint = D3DXVECTOR3(0, 0, 0);
    }
    D3DXMATRIX h;
    GetHierarchyMatrix(&h);
    // The centre the radius is measured from.
    D3DXVECTOR3 c = (boxMin + boxMax) * 0.5f + pivotOffset;
    if (kind == VN_OBJ_REFERENCE)
    {
        if (vn_Object* source = GetChild(0))
        {
            // The source is measured first, since its box, centre and base point are then carried
            // over to where the Reference stands.
            source->ComputeBounds(force);
            D3DXMATRIX r = InverseOrIdentity(source->local, "ComputeBounds");
            D3DXMatrixMultiply(&r, &r, &local);
            centre = Apply(r, source->centre);
            basePoint = Apply(r, source->basePoint);
            D3DXVECTOR3 lo = source->boxMin, hi = source->boxMax;
            qk_TransformBoundingBox(&lo, &hi, &r);
            boxMin = lo;
            boxMax = hi;
        }
        c = (boxMin + boxMax) * 0.5f + pivotOffset;
    }
    else
    {
        // Counts children and vertices alike, because centre becomes the average over both.
        int count = 0;
        bool first = true;
        D3DXVECTOR3 sum(0, 0, 0);
        for (size_t i = 0; i < children.size(); ++i)
        {
            vn_Object* child = children[i];
            if (!child || IsTemplateChild(int(i))) continue;
            child->ComputeBounds(force);
            // Screen blits and 2D text have no place in the scene. They give the parent a huge box
            // and add nothing to the sum or the count.
            if (child->kind == VN_OBJ_SCREEN_BLIT || child->kind == VN_OBJ_2D_TEXT_BLIT)
            {
                boxMin = D3DXVECTOR3(-1e9f, -1e9f, -1e9f);
                boxMax = D3DXVECTOR3(1e9f, 1e9f, 1e9f);
                continue;
            }
            // A Boolean with geometry of its own is measured by those vertices and not by its
            // operands.
            if (kind == VN_OBJ_BOOLEAN && HasStore()) continue;
            if (BoxIsEmpty(child)) continue;
            const bool pointLike = qk_IsPointLikeKind(child->kind);
            D3DXVECTOR3 p = Apply(child->local, D3DXVECTOR3(0, 0, 0));
            // Point-like kinds weigh in with the position from their local matrix, the others with
            // their computed centre.
            D3DXVECTOR3 contribution = pointLike ? p : child->centre;
            if (first)
            {
                // A light adds only its position, so its own box doesn't swell the parent's.
                if (child->kind == VN_OBJ_LIGHT)
                    boxMin = boxMax = p;
                else
                {
                    boxMin = child->boxMin;
                    boxMax = child->boxMax;
                }
                sum = contribution;
            }
            else
            {
                sum += contribution;
                if (child->kind == VN_OBJ_LIGHT)
                    Grow(boxMin, boxMax, p);
                else
                {
                    Grow(boxMin, boxMax, child->boxMin);
                    Grow(boxMin, boxMax, child->boxMax);
                }
            }
            ++count;
            first = false;
        }
        if (ownTurn && HasStore() && vertexCount > 0 && LockVertices())
        {
            const bool localMode = IsLocalTransform();
            // Positions are read straight from the locked bytes: as many vertices as the store
            // really holds, once the layout's position is known to fit.
            uint32_t readable = 0;
            // Counts the positions that fit whole. With 320 bytes, an offset of 0 and a stride of
            // 32, (320 - 12) / 32 + 1 gives 10. Testing the size first keeps the unsigned
            // subtraction from wrapping; a layout that doesn't fit reads nothing.
            if (posOffset >= 0 && stride > 0 && lockedVertexBytes >= uint32_t(posOffset) + 12)
                readable = std::min<uint32_t>(
                    vertexCount, (lockedVertexBytes - uint32_t(posOffset) - 12) / uint32_t(stride) + 1);
            const uint8_t* positions = vertexBase + (posOffset >= 0 ? posOffset : 0);
            const size_t step = size_t(stride);
            // For a camera only the first 35 vertices shape the box and the centre, while the
            // radius still covers all that are readable.
            const uint32_t boxVertices = kind == VN_OBJ_CAMERA ? std::min<uint32_t>(readable, 35) : readable;
            VertexBounds b;
            // Starts from what the children gave, so the object's own vertices extend their box
            // and join their average.
            b.lo = boxMin;
            b.hi = boxMax;
            b.sx = sum.x, b.sy = sum.y, b.sz = sum.z;
            const bool bone = kind == VN_OBJ_BONE;
            // The mode is chosen once out here, so no vertex pays for the test. The positions are
            // copied out by memcpy because a packed layout need not align them for floats.
            if (localMode)
                b.Measure(
                    [&](uint32_t i)
                    {
                        D3DXVECTOR3 v;
                        std::memcpy(&v, positions + i * step, sizeof v);
                        return Apply(h, v);
                    },
                    boxVertices, readable, first, bone, pivotOffset, basePoint);
            else
                b.Measure(
                    [&](uint32_t i)
                    {
                        D3DXVECTOR3 v;
                        std::memcpy(&v, positions + i * step, sizeof v);
                        return v;
                    },
                    boxVertices, readable, first, bone, pivotOffset, basePoint);
            // With nothing readable, the box, sum and count from the children stay as they were.
            if (boxVertices > 0)
            {
                boxMin = b.lo;
                boxMax = b.hi;
                sum = D3DXVECTOR3(float(b.sx), float(b.sy), float(b.sz));
                count += int(boxVertices);
                first = false;
            }
            c = b.centre;
            const float largest = b.largest;
            radius = std::sqrt(largest);
            UnlockVertices(false);
        }
        else
            c = kind == VN_OBJ_BONE ? pivotOffset + basePoint : (boxMin + boxMax) * 0.5f + pivotOffset;
        // An average, not the middle of the box: two children and 100 vertices weigh as 102 equal
        // points. With nothing counted, centre keeps its value and there is no division by zero.
        if (count > 0) centre = sum / float(count);
        // The default for the kinds listed below. In local-transform mode the base point is
        // instead the object's origin carried through the hierarchy, and for the remaining kinds
        // it is the origin of the local matrix.
        basePoint = centre;
        if (IsLocalTransform())
            basePoint = Apply(h, D3DXVECTOR3(0, 0, 0));
        else if (!IsKind(this, {VN_OBJ_MESH, VN_OBJ_LINE, VN_OBJ_GROUP, VN_OBJ_LOFT, VN_OBJ_POLAR_ARRAY,
                                VN_OBJ_RECT_ARRAY, VN_OBJ_FACE, VN_OBJ_NULL_OBJECT, VN_OBJ_POINT, VN_OBJ_PATH,
                                VN_OBJ_CLUMP_ARRAY, VN_OBJ_ID, VN_OBJ_RANDOM_PLACEMENT, VN_OBJ_BOOLEAN,
                                VN_OBJ_SCREEN_BLIT, VN_OBJ_2D_TEXT_BLIT}))
            basePoint = Apply(local, D3DXVECTOR3(0, 0, 0));
    }
    if (vertexCount == 0)
    {
        // With no vertices to measure, the radius reaches to the box's far corner. A box from
        // (0,0,0) to (2,4,4) with centre (1,2,2) gives (1,2,2), so 3.
        D3DXVECTOR3 d = boxMax - c;
        radius = D3DXVec3Length(&d);
    }
    // Must follow the box, which it transforms. Its result is ignored, as false can simply mean
    // that nothing moves.
    UpdateAnimatedBounds(nullptr, false, nullptr);
    geometryValid = 1;
    return true;
}

void vn_Object::UpdateRootBounds()
{
    if (!scene) return;
    if (scene->skipBoundsUpdate) return;
    // During a build or array generation only this object is measured, and only if needed. At
    // other times a change can affect each ancestor's box, so the whole tree is measured again
    // from its top.
    if (scene->building || scene->ArraysGenerating())
        ComputeBounds(false);
    else
        GetTopParent()->ComputeBounds(true);
}

bool vn_Object::UpdateAnimatedBounds(const vn_Object* source, bool postMultiply, const D3DXMATRIX* previous)
{
    NestingGuard guard(&t_boundsNesting);
    if (!guard.Ok("UpdateAnimatedBounds")) return false;
    D3DXMATRIX r;
    D3DXMatrixIdentity(&r);
    if (IsLocalTransform())
    {
        if (!animMatrix) return false;
        D3DXMATRIX a;
        D3DXMatrixIdentity(&a);
        AppendAnimatedTransforms(&a, nullptr);
        D3DXMATRIX h;
        GetHierarchyMatrix(&h);
        // In local-transform mode the box already includes the hierarchy matrix, so that is undone
        // before the animated chain is applied. Otherwise the placement would count twice.
        r = InverseOrIdentity(h, "UpdateAnimatedBounds");
        D3DXMatrixMultiply(&r, &r, &a);
        SetAnimatedBoxRecursive(r);
        return true;
    }
    // The matrices can come from another object, but the box they move is still this one's.
    const vn_Object* from = source ? source : this;
    bool any = false;
    if ((flags & VN_OF_POST_MULTIPLY) || postMultiply)
        from->AppendAnimatedTransforms(&r, &any);
    else
        from->ApplyAnimatedTransforms(&r, &any);
    if (!any) return false;
    // An exact comparison of the bytes: if the matrix equals the one the caller passed, the boxes
    // are left alone and false is returned.
    if (previous && std::memcmp(previous, &r, sizeof r) == 0) return false;
    D3DXVECTOR3 lo = boxMin, hi = boxMax;
    qk_TransformBoundingBox(&lo, &hi, &r);
    KeepCorner(animBoxMin, lo);
    KeepCorner(animBoxMax, hi);
    for (vn_Object* child : children)
    {
        // Below a Bone only child Bones are followed.
        if (!child || (kind == VN_OBJ_BONE && child->kind != VN_OBJ_BONE)) continue;
        child->UpdateAnimatedBounds(nullptr, (flags & VN_OF_POST_MULTIPLY) != 0, nullptr);
    }
    return true;
}

void vn_Object::SetAnimatedBoxRecursive(const D3DXMATRIX& m)
{
    NestingGuard guard(&t_boundsNesting);
    if (!guard.Ok("SetAnimatedBoxRecursive")) return;
    D3DXVECTOR3 lo = boxMin, hi = boxMax;
    // Each object moves its own still box by the same matrix, so nothing builds up on the way
    // down.
    qk_TransformBoundingBox(&lo, &hi, &m);
    KeepCorner(animBoxMin, lo);
    KeepCorner(animBoxMax, hi);
    for (vn_Object* child : children)
        if (child) child->SetAnimatedBoxRecursive(m);
}

void vn_Object::GrowParentAnimatedBounds()
{
    int depth = 0;
    for (vn_Object* o = this; o->parent && depth < kMaxNesting * 16; o = o->parent, ++depth)
    {
        vn_Object* p = o->parent;
        // A parent with no animated box starts from its still one. Both corners are made together,
        // so testing one is enough.
        if (!p->animBoxMin)
        {
            p->animBoxMin = std::make_unique<D3DXVECTOR3>(p->boxMin);
            p->animBoxMax = std::make_unique<D3DXVECTOR3>(p->boxMax);
        }
        Grow(*p->animBoxMin, *p->animBoxMax, o->GetBoundsMin());
        Grow(*p->animBoxMin, *p->animBoxMax, o->GetBoundsMax());
        // The same measuring centre as in ComputeBounds, moved below by the parent's own animation
        // so that it matches the animated box.
        D3DXVECTOR3 c = p->kind == VN_OBJ_BONE ? p->basePoint + p->pivotOffset
                                               : (p->boxMin + p->boxMax) * 0.5f + p->pivotOffset;
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        bool any = false;
        p->ApplyAnimatedTransforms(&m, &any);
        if (any) c = Apply(m, c);
        D3DXVECTOR3 d1 = *p->animBoxMin - c, d2 = *p->animBoxMax - c;
        // The radius can only grow here; ComputeBounds is what brings it back down.
        p->radius = std::max({p->radius, D3DXVec3Length(&d1), D3DXVec3Length(&d2)});
    }
}

// ---- Bakes

void vn_Object::BakeTransform(const D3DXMATRIX* m, bool rebuild)
{
    if (!m || (flags & (VN_OF_GENERATED | VN_OF_NO_BAKE))) return;
    if (kind == VN_OBJ_SCREEN_BLIT || kind == VN_OBJ_2D_TEXT_BLIT) return;
    NestingGuard guard(&t_bakeNesting);
    if (!guard.Ok("BakeTransform")) return;
    vn_ScenePlayer& player = qk_ScenePlayer();
    CSceneMgr* appScene = player.Scene();
    // Further down, 10 is handled as a move, 11 as a rotation, and 12 and 13 as scales. The
    // fallback 9 matches none of them, so without a scene in the player no tool-specific step
    // runs.
    const int tool = appScene ? appScene->sceneOption1 : 9;
    const D3DXMATRIX& bake = *m;
    if (IsLocalTransform())
    {
        // In local-transform mode the vertices stay put and the local matrix takes the whole bake.
        // This branch returns early, so children, key tracks and users are not touched.
        D3DXMatrixMultiply(&local, &local, &bake);
        ComputeBounds(true);
        if (IsKind(this, {VN_OBJ_MESH, VN_OBJ_LINE, VN_OBJ_GROUP}))
        {
            if (!animations.empty())
            {
                // An animated object also gathers the bake in its offset matrix, which is applied
                // after the animation. Without animations the local matrix is enough and an old
                // offset is dropped.
                if (!offsetMatrix)
                {
                    offsetMatrix = std::make_unique<D3DXMATRIX>();
                    D3DXMatrixIdentity(offsetMatrix.get());
                }
                D3DXMatrixMultiply(offsetMatrix.get(), offsetMatrix.get(), &bake);
            }
            else
                offsetMatrix.reset();
        }
        return;
    }
    bool keepOwn = false;
    if (scene)
    {
        vn_Object* owner = scene->FindShapeOwner(this);
        if (owner && owner->kind == VN_OBJ_LOFT && owner->name.starts_with('@') && tool != 10) keepOwn = true;
    }
    if (kind == VN_OBJ_LOFT && name.starts_with('@') && tool == 10) keepOwn = true;
    // With keepOwn set, the object's matrix or parameters, key tracks and pivot offset stay as
    // they are, but its children and users are still handled below.
    if (!keepOwn)
    {
        const bool scaling = tool == 12 || tool == 13;
        // These kinds hold their position in their first three parameters, so the translation is
        // added there and the local matrix is left alone.
        if ((kind == VN_OBJ_POINT || kind == VN_OBJ_ID) && params)
        {
            const float move[3] = {bake._41, bake._42, bake._43};
            for (int i = 0; i < 3; ++i)
                if (vn_Param* p = params->GetItem(i)) p->value.f += move[i];
        }
        else if (scaling && (kind == VN_OBJ_DISTANCE || kind == VN_OBJ_CAMERA) && params)
        {
            // The average of the bake's translation becomes the change in one parameter: a
            // translation of (3,0,0) adds 1.
            float mean = (bake._41 + bake._42 + bake._43) * 0.33333334f;
            if (vn_Param* p = params->GetItem(kind == VN_OBJ_DISTANCE ? 0 : 2)) p->value.f += mean;
        }
        else if (scaling && kind == VN_OBJ_BONE)
        {
            // A scale bake leaves a Bone's parameters (its first is a bool) and placement alone.
        }
        else
            D3DXMatrixMultiply(&local, &local, &bake);
        if (!animations.empty()) TransformKeyTracks(bake);
        if (pivotOffset != D3DXVECTOR3(0, 0, 0)) D3DXVec3TransformNormal(&pivotOffset, &pivotOffset, &bake);
    }
    // Set just while the children bake, so code they reach can tell that a Boolean is behind it;
    // cleared after the loop.
    if (kind == VN_OBJ_BOOLEAN && scene) scene->booleanBake = 1;
    bool bakeChildren = kind != VN_OBJ_PATH;
    if (kind == VN_OBJ_BONE && params)
        if (vn_Param* p = params->FindParam("No Children Transform")) bakeChildren = p->value.b == 0;
    if (bakeChildren)
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i] && !IsTemplateChild(int(i))) children[i]->BakeTransform(m, true);
    if (kind == VN_OBJ_BOOLEAN)
    {
        if (scene) scene->booleanBake = 0;
        // The children have taken the bake, so keeping it in the local matrix too would leave it
        // there twice.
        D3DXMatrixIdentity(&local);
    }
    else if (kind == VN_OBJ_GROUP)
    {
        // A Group keeps just the rotation of the bake, in its quaternion, and resets the local
        // matrix. Normalizing before and after stops scale and rounding from building up in it.
        D3DXQUATERNION q;
        D3DXQuaternionRotationMatrix(&q, &bake);
        D3DXQuaternionNormalize(&q, &q);
        D3DXQuaternionMultiply(&rotation, &rotation, &q);
        D3DXQuaternionNormalize(&rotation, &rotation);
        D3DXMatrixIdentity(&local);
    }
    // A copy, because the bakes and bounds updates below could change the list during the loop.
    std::vector<vn_Object*> currentUsers = users;
    for (vn_Object* user : currentUsers)
    {
        if (!user ||
            IsKind(user, {VN_OBJ_PARTICLE_SYSTEM, VN_OBJ_PLANE_PARTICLES, VN_OBJ_FLOCK, VN_OBJ_PROJECTILE}))
            continue;
        if (kind == VN_OBJ_GROUP && user->kind == VN_OBJ_REFERENCE)
        {
            D3DXMATRIX inverse = InverseOrIdentity(bake, "BakeTransform");
            // The inverse bake goes in front of the Reference's local matrix and cancels the
            // change to the Group's content, so the Reference doesn't move with it unless a lock
            // below asks for that.
            D3DXMatrixMultiply(&user->local, &inverse, &user->local);
        }
        if (user->kind == VN_OBJ_REFERENCE && user->params)
        {
            // The cursor is rewound because the three locks are read in sequence: move, scale,
            // rotate. Changing the order would mix them up.
            user->params->m_Cursor = 0;
            bool lockMove = user->params->ReadNextBool();
            bool lockScale = user->params->ReadNextBool();
            bool lockRotate = user->params->ReadNextBool();
            if (tool == 10 && lockMove) user->BakeTranslation(bake._41, bake._42, bake._43, true);
            // Replays the angles about the Reference's own pivot instead of passing on the matrix,
            // which turns about this object's pivot.
            if (tool == 11 && lockRotate && scene)
                user->RotateAboutPivot(scene->lastRotation.x, scene->lastRotation.y, scene->lastRotation.z,
                                       true);
            if ((tool == 12 || tool == 13) && lockScale && scene)
                user->ScaleAboutPivot(scene->lastScale.x, scene->lastScale.y, scene->lastScale.z, true);
        }
        user->ComputeBounds(false);
    }
    // Points at the caller's matrix and is meant for the rebuild alone. It is cleared right after,
    // since the matrix may not outlive this call.
    if (scene) scene->bakeMatrix = m;
    if (rebuild && !IsKind(this, {VN_OBJ_GROUP, VN_OBJ_POLAR_ARRAY, VN_OBJ_RECT_ARRAY, VN_OBJ_CLUMP_ARRAY}))
        RebuildGeometry();
    if (scene) scene->bakeMatrix = nullptr;
}

void vn_Object::TransformKeyTracks(const D3DXMATRIX& m)
{
    for (std::unique_ptr<vn_Animation>& animation : animations)
    {
        if (animation->kind != VN_BEH_KEY_TRANSFORM || !animation->keys) continue;
        vn_TransformKeys& keys = *animation->keys;
        // Matrix keys of a Bone's child are left alone, but its rotation and position keys are
        // still turned.
        if (!(parent && parent->kind == VN_OBJ_BONE))
            for (vn_TransformKeys::MatrixKey& key : keys.matrices)
                D3DXMatrixMultiply(&key.matrix, &key.matrix, &m);
        for (vn_TransformKeys::RotationKey& key : keys.rotations)
        {
            D3DXQUATERNION q(key.x, key.y, key.z, key.w);
            D3DXVECTOR3 axis;
            float angle = 0.0f;
            D3DXQuaternionToAxisAngle(&q, &axis, &angle);
            // A key of no rotation has no axis to turn: it stays as it is.
            if (std::fabs(angle) < 1e-6f || D3DXVec3LengthSq(&axis) < 1e-12f) continue;
            // The key keeps its angle and only its axis turns: 90 degrees about x, under a bake
            // that turns x into y, becomes 90 degrees about y.
            D3DXVec3TransformNormal(&axis, &axis, &m);
            // A bake that flattens the axis to nothing leaves no direction to normalize, so the
            // key keeps its old rotation.
            if (D3DXVec3LengthSq(&axis) < 1e-12f) continue;
            // A scale in the bake changes the axis length, and a rotation quaternion needs a unit
            // axis.
            D3DXVec3Normalize(&axis, &axis);
            D3DXQuaternionRotationAxis(&q, &axis, angle);
            key.x = q.x;
            key.y = q.y;
            key.z = q.z;
            key.w = q.w;
        }
        // A position key is an offset from the pivot: it turns with the bake's linear part.
        for (vn_TransformKeys::PositionKey& key : keys.positions)
        {
            D3DXVECTOR3 v(key.x, key.y, key.z);
            D3DXVec3TransformNormal(&v, &v, &m);
            key.x = v.x;
            key.y = v.y;
            key.z = v.z;
        }
    }
}
