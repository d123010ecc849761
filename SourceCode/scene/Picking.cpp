// Picking.cpp - which object lies under a screen point (mouse picks), which one a world ray hits
// first (ray casts), keeping the walking camera on the ground, and growing a face selection to
// its quad or flat surface.
//
// The walks carry the chain of objects they came through, so a hit on a template seen through a
// Reference is placed and owned through that Reference without the tree being written.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "collision/Collision.h"
#include "collision/LinearTests.h"
#include "foundation/FileNames.h"
#include "foundation/Geometry.h"
#include "foundation/TextFormat.h"
#include "gdi/Region.h"
#include "scene/DrawContext.h"
#include "scene/KindTable.h"
#include "scene/Materials.h"
#include "scene/ObjectQueries.h"
#include "scene/SceneMgr.h"
#include "win32/Names.h"
#include "scene/ScenePlayer.h"

namespace
{
// Points and lines are picked within this many pixels. VertexHit truncates the distance before
// comparing it, so 4.9 pixels is still a hit and 5.0 is not.
constexpr float kPickPixels = 4.0f;

// Screen corners are set by plug-ins and scripts, so they may lie anywhere. The quad is clipped
// to a box far around any screen before it becomes a region: what lies on the screen keeps its
// exact outline, and the region's work stays bounded.
constexpr double kScreenReach = 16384.0;

struct ScreenPoint
{
    double x, y;
};

// The polygon clipped to one side of the box: the points whose coordinate (x for axis 0) times
// sign is at most kScreenReach.
std::vector<ScreenPoint> ClipToSide(const std::vector<ScreenPoint>& in, int axis, double sign)
{
    // Each edge a to b is walked once, with the last point joined back to the first. A point
    // inside the side is kept, and an edge that crosses it adds the crossing point. With sign -1
    // the same comparison keeps coordinates of at least -kScreenReach. An empty polygon skips the
    // loop and stays empty.
    std::vector<ScreenPoint> out;
    auto value = [&](const ScreenPoint& p) { return (axis == 0 ? p.x : p.y) * sign; };
    for (size_t i = 0; i < in.size(); ++i)
    {
        const ScreenPoint& a = in[i];
        const ScreenPoint& b = in[(i + 1) % in.size()];
        const double va = value(a), vb = value(b);
        if (va <= kScreenReach) out.push_back(a);
        if ((va <= kScreenReach) != (vb <= kScreenReach))
        {
            // One end is within the limit and the other beyond it, so vb - va is not zero. From x
            // = 0 to x = 32768 against the right side, t is 0.5 and the cut lies at 16384, halfway
            // along the edge in y as well.
            const double t = (kScreenReach - va) / (vb - va);
            // The clipped coordinate is then overwritten with the side's exact value, so rounding
            // in t cannot leave the cut slightly outside.
            ScreenPoint cut{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            (axis == 0 ? cut.x : cut.y) = kScreenReach * sign;
            out.push_back(cut);
        }
    }
    return out;
}

// Scene event code that FollowGround raises when the camera comes to stand on a different object.
constexpr int kNewGroundEvent = 39;
// Limits the recursion into children and the climbs to parents, so a very deep or circular tree
// ends the walk instead of exhausting the stack.
constexpr int kMaxWalkDepth = 256;

// A missing parameter list or a missing entry reads as false.
bool ParamBool(const vn_Object* o, int index)
{
    const vn_Param* p = o->params ? o->params->GetItem(index) : nullptr;
    return p && p->value.b != 0;
}

// Kinds marked in the kind table are shown or hidden by their first parameter and their visible
// flag is ignored. Without that parameter such an object counts as hidden.
bool IsVisible(const vn_Object* o)
{
    return qk_KindHas(o->kind, VN_KT_SHOWN_BY_FIRST_VALUE) ? ParamBool(o, 0)
                                                           : (o->flags & VN_OF_VISIBLE) != 0;
}

bool HasMeshStore(const vn_Object* o)
{
    return o->mesh || o->softwareMesh;
}

// A plain vertex buffer: points and lines.
bool HasPlainVertexBuffer(const vn_Object* o)
{
    return o->vertexBuffer && !o->mesh && !o->softwareMesh;
}

// The placement of the object through the References of the walked chain (the object last).
D3DXMATRIX ChainReferenceMatrix(const std::vector<vn_Object*>& chain)
{
    // Runs from the object outwards, so the innermost Reference is applied first. Each Reference
    // takes its template's own placement off and puts its own on: with the template at x = 10 and
    // the Reference at x = 50, a template point at 12 becomes 2 and then 52. Other kinds in the
    // chain add nothing, and a template matrix without an inverse is treated as identity.
    D3DXMATRIX out;
    D3DXMatrixIdentity(&out);
    for (size_t i = chain.size(); i-- > 0;)
    {
        const vn_Object* o = chain[i];
        if (o->kind != VN_OBJ_REFERENCE) continue;
        const vn_Object* source = o->GetChild(0);
        if (!source) continue;
        D3DXMATRIX r;
        if (!D3DXMatrixInverse(&r, nullptr, &source->local)) D3DXMatrixIdentity(&r);
        D3DXMatrixMultiply(&r, &r, &o->local);
        D3DXMatrixMultiply(&out, &out, &r);
    }
    return out;
}

// The children a walk visits: the template slots of Lofts, Paths and Random Placements are not.
bool SkippedChild(const vn_Object* holder, size_t position, const vn_Object* child)
{
    if (HasPlainVertexBuffer(child)) return false;
    return position < 2 && (child->kind == VN_OBJ_LOFT || child->kind == VN_OBJ_RANDOM_PLACEMENT ||
                            child->kind == VN_OBJ_PATH);
    (void)holder;
}

// Compares the bytes, so a matrix holding -0.0 counts as not identity. That is harmless to the
// caller, which then only transforms a box it could have left alone.
bool IsIdentity(const D3DXMATRIX& m)
{
    static const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return std::memcmp(&m, &identity, sizeof m) == 0;
}

// A ray's slab test in float with its reciprocal direction made once, for the many boxes a pick
// passes by. It only says that a box is surely missed: the box is padded by far more than the
// rounding of this test and of the exact one in double (and its thickening of flat boxes), so no
// box the exact test lets through is refused here.
struct RaySlabs
{
    // Origin and reciprocal direction for each axis. An axis along which the ray does not move is
    // marked flat and is tested by position instead, because it has no reciprocal.
    float o[3], inverse[3];
    bool flat[3];
    bool usable = true;
    RaySlabs(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction)
    {
        for (int k = 0; k < 3; ++k)
        {
            o[k] = (&origin.x)[k];
            const float d = (&direction.x)[k];
            flat[k] = d == 0.0f;
            inverse[k] = flat[k] ? 0.0f : 1.0f / d;
            usable = usable && std::isfinite(o[k]) && std::isfinite(d);
        }
    }
    bool SurelyMisses(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi) const
    {
        // A ray with an infinite or not-a-number component refuses nothing, which leaves every box
        // to the exact test.
        if (!usable) return false;
        // The stretch of the ray still inside all slabs so far. It starts at 0, so boxes behind
        // the origin are refused: from x = 0 along +x, a box from -5 to -3 gives a leave of about
        // -3, below t0.
        float t0 = 0.0f, t1 = FLT_MAX;
        for (int k = 0; k < 3; ++k)
        {
            const float a = (&lo.x)[k], b = (&hi.x)[k];
            // The padding grows with the coordinates, as float rounding does: a slab from 1000 to
            // 1001 seen from 500 is widened by about 0.025 on each side, plus the fixed part.
            const float pad =
                1e-5f * (std::fabs(a) + std::fabs(b) + std::fabs(o[k])) + 4.0f * VN_COLLISION_EPSILON;
            const float l = a - pad, h = b + pad;
            if (!(l <= h)) return false; // not a number, or an inverted box: the exact test decides
            if (flat[k])
            {
                // A ray parallel to this slab stays at one coordinate, so it misses if that lies
                // outside and otherwise puts no limit on the stretch.
                if (o[k] < l || o[k] > h) return true;
                continue;
            }
            float enter = (l - o[k]) * inverse[k], leave = (h - o[k]) * inverse[k];
            // A negative direction meets the high side first, so the two are put in order before
            // they narrow the stretch.
            if (enter > leave) std::swap(enter, leave);
            if (enter > t0) t0 = enter;
            if (leave < t1) t1 = leave;
            if (t0 > t1) return true;
        }
        return false;
    }
};

// Gathers the hits of a mouse pick or a ground ray by walking the tree depth first. The walk also
// writes scene state: blitPickDepth must be reset before a new pick, and lastPickFace holds the
// last face hit until PickObjectAt replaces it with the winner's.
struct PickWalk
{
    CSceneMgr* scene;
    D3DXVECTOR3 direction, origin;
    std::vector<std::unique_ptr<vn_PickHit>>* hits;
    int x, y;
    bool testOnly;
    bool running;
    std::vector<vn_Object*> chain;
    // Members are initialised in the order they are declared, so this must stay after direction
    // and origin. The places that build a PickWalk leave it out of their lists and rely on this
    // initialiser.
    RaySlabs slabs{origin, direction};

    vn_Object* Owner() { return qk_FindPickOwner(chain.data(), chain.size()); }

    // The box RayMissesObjectBounds tests, through the quick float test first: true only when
    // that test would say the ray misses too.
    bool BoundsSurelyMissed(const vn_Object* o, const D3DXMATRIX& m) const
    {
        // The exceptions here must match those of RayMissesObjectBounds. If that function lets an
        // object through without a box test and this one does not, the object can no longer be
        // picked.
        if (HasPlainVertexBuffer(o)) return false;
        if (o->kind == VN_OBJ_BOOLEAN && (o->flags & VN_OF_CHILDREN_ONLY)) return false;
        D3DXVECTOR3 lo = o->GetBoundsMin(), hi = o->GetBoundsMax();
        if (o->kind != VN_OBJ_REFERENCE && !IsIdentity(m)) qk_TransformBoundingBox(&lo, &hi, &m);
        return slabs.SurelyMisses(lo, hi);
    }

    void Add(vn_Object* owner, float distance, const D3DXVECTOR3& point, uint8_t mark, int face)
    {
        auto hit = std::make_unique<vn_PickHit>();
        hit->object = owner;
        hit->distance = distance;
        hit->point = point;
        hit->mark = mark;
        hit->face = face;
        hits->push_back(std::move(hit));
    }

    // Hit test of a screen-space quad made of the object's first four vertices. Fewer vertices, a
    // failed lock or an unreadable corner mean no hit.
    bool ScreenHit(vn_Object* o)
    {
        if (o->vertexCount < 4 || !o->LockVertices()) return false;
        std::vector<ScreenPoint> quad(4);
        // The vertices are stored in strip order, two rows of two. Swapping the last pair makes
        // the corners run around the outline; in the order 0, 1, 2, 3 the polygon would cross
        // itself.
        static constexpr int kOrder[4] = {0, 1, 3, 2};
        bool read = true;
        for (int k = 0; k < 4; ++k)
        {
            float sx = 0, sy = 0, sz = 0, rhw = 0;
            // The call stands before the && so that every corner is still read after one has
            // failed.
            read = o->GetScreenVertex(uint32_t(kOrder[k]), &sx, &sy, &sz, &rhw) && read;
            // Not-a-number corners count as 0, as the integer conversion gives them.
            quad[size_t(k)] = {std::isnan(sx) ? 0.0 : double(sx), std::isnan(sy) ? 0.0 : double(sy)};
        }
        o->UnlockVertices(false);
        if (!read) return false;
        for (int axis = 0; axis < 2; ++axis)
            for (double sign : {1.0, -1.0})
                quad = ClipToSide(quad, axis, sign);
        // A quad lying wholly beyond one side of the box is clipped away, so there is nothing left
        // to hit.
        if (quad.size() < 3) return false;
        std::vector<POINT> corners;
        for (const ScreenPoint& p : quad)
            corners.push_back({LONG(qk_TruncToInt32(p.x)), LONG(qk_TruncToInt32(p.y))});
        HRGN region = CreatePolygonRgn(corners.data(), int(corners.size()), WINDING);
        // Region creation can fail, which counts as outside. A region that was made belongs to
        // this function and must be deleted, or each pick would use up a GDI handle.
        const bool inside = region && PtInRegion(region, x, y);
        if (region) DeleteObject(region);
        return inside;
    }

    // Hit test of points and lines in screen pixels. One vertex is tested as a point; more are
    // taken as a strip in which each vertex joins the next, so with three vertices the segments
    // 0-1 and 1-2 are tested.
    bool VertexHit(vn_Object* o, const D3DXMATRIX& m)
    {
        if (!o->LockVertices()) return false;
        bool hit = false;
        auto screen = [&](uint32_t i, int* sx, int* sy)
        {
            D3DXVECTOR3 p;
            if (!o->GetVertexPosition(i, &p)) return false;
            D3DXVec3TransformCoord(&p, &p, &m);
            scene->WorldToScreen(sx, sy, &p, -1, false);
            return true;
        };
        // With no vertices the loop below does not run: i + 1 < vertexCount avoids the unsigned
        // wrap that vertexCount - 1 would give for 0.
        if (o->vertexCount == 1)
        {
            int sx = 0, sy = 0;
            if (screen(0, &sx, &sy))
            {
                const double d = qk_Distance2D(sx, sy, x, y);
                hit = d < double(kPickPixels) + 1.0 && double(std::trunc(d)) <= kPickPixels;
            }
        }
        else
            for (uint32_t i = 0; i + 1 < o->vertexCount && !hit; ++i)
            {
                int ax = 0, ay = 0, bx = 0, by = 0;
                // A vertex that cannot be read drops only the segments that use it.
                if (!screen(i, &ax, &ay) || !screen(i + 1, &bx, &by)) continue;
                float d = 0;
                qk_PointSegmentDistance2D(ax, ay, bx, by, x, y, &d);
                hit = std::trunc(d) <= kPickPixels;
            }
        o->UnlockVertices(false);
        return hit;
    }

    // The hits of one object and its subtree; true at the first hit in test-only mode.
    bool Visit(vn_Object* o, bool includeHidden)
    {
        // An object at the depth limit is left out together with its subtree.
        if (chain.size() >= size_t(kMaxWalkDepth)) return false;
        // The push and pop are kept here so that the many early returns of VisitChained cannot
        // leave the chain unbalanced. Owner and ChainReferenceMatrix both depend on the chain
        // ending at the object being visited.
        chain.push_back(o);
        const bool result = VisitChained(o, includeHidden);
        chain.pop_back();
        return result;
    }

    bool VisitChained(vn_Object* o, bool includeHidden)
    {
        // A hidden object ends the walk for its children too, unless hidden ones are included, as
        // they are below a Reference.
        if (!includeHidden && !IsVisible(o)) return false;
        if (running && (o->flags2 & VN_OF2_NOT_PICKABLE)) return false;
        const vn_View& v = scene->View(-1);
        // Blits are tested on the screen, not with the ray, and every path through this block
        // returns, so their children are not walked.
        if (o->kind == VN_OBJ_SCREEN_BLIT || o->kind == VN_OBJ_2D_TEXT_BLIT)
        {
            const vn_Param* off = o->params ? o->params->FindParam("Non-pickable with mouse?") : nullptr;
            if (off && off->value.b) return false;
            // In a multi-view layout or after a resize the quad is rebuilt for the current view
            // first, since ScreenHit reads its corners from the vertices.
            if (scene->multiViewLayout || scene->windowResized)
                o->RebuildGeometry(scene->currentView, true, 1.0f);
            if (!ScreenHit(o)) return false;
            if (testOnly) return true;
            // Each blit hit gets a lower depth than the one before: -1, then -2. PickObjectAt
            // takes the smallest distance, so a later blit wins over an earlier one, and any blit
            // wins over mesh hits, whose squared distances are not negative.
            scene->blitPickDepth -= 1.0f;
            Add(Owner(), scene->blitPickDepth, D3DXVECTOR3(0, 0, 0), 0, -1);
            return false;
        }
        D3DXMATRIX m = ChainReferenceMatrix(chain);
        // Both culls below only refuse; the cheap box test goes first.
        if (BoundsSurelyMissed(o, m)) return false;
        // The limits are compared with a squared length, so a farDistance of 10000 refuses objects
        // from 100 units on. A farDistance of 0 switches the test off, the near limit included,
        // and ground rays ignore it so that distant ground still counts.
        if (v.DistanceCull && o->farDistance != 0.0f && !scene->groundRayPick)
        {
            D3DXVECTOR3 pivot;
            o->GetPivotPoint(&pivot, 5, true);
            if (o->kind != VN_OBJ_REFERENCE) D3DXVec3TransformCoord(&pivot, &pivot, &m);
            const D3DXVECTOR3 d = pivot - v.Eye;
            const float squared = D3DXVec3LengthSq(&d);
            if (!(squared < o->farDistance) || squared < o->nearDistance) return false;
        }
        // A miss ends the whole subtree, so a child reaching outside its parent's bounds is not
        // found there.
        if (scene->RayMissesObjectBounds(o, direction, origin, m)) return false;
        if (running) o->ApplyAnimatedTransforms(&m, nullptr);
        const bool operandsShown = o->kind == VN_OBJ_BOOLEAN && (o->flags & VN_OF_CHILDREN_ONLY);
        // Failing these conditions only leaves out the object itself; its children may still be
        // walked. That is how a ground ray finds a ground object below a parent that is not
        // ground, and how the operands of a Boolean are picked instead of the Boolean.
        const bool testSelf = !(operandsShown && !testOnly) &&
                              !(scene->groundRayPick && !(o->flags & VN_OF_GROUND)) &&
                              !(running && qk_KindHas(o->kind, VN_KT_NOT_PICKED_RUNNING));
        if (testSelf)
        {
            if (HasMeshStore(o))
            {
                // While the scene plays, an object with a local transform is tested without the
                // matrix. EdgeDistance below must get the same choice, or the edges and the hit
                // point would lie in different places.
                const bool noExtra = o->IsLocalTransform() && running;
                int face = -1;
                D3DXVECTOR3 point;
                if (o->RayPickFace(origin, direction, &face, &point, nullptr, noExtra ? nullptr : &m, true,
                                   false))
                {
                    if (testOnly) return true;
                    scene->lastPickFace = face;
                    // A ground ray ranks its hits from its own origin, a mouse pick from the eye.
                    // Only the order matters, so the length stays squared.
                    const D3DXVECTOR3 from = scene->groundRayPick ? origin : v.Eye;
                    const D3DXVECTOR3 d = point - from;
                    float distance = D3DXVec3LengthSq(&d);
                    // In wireframe, with the option between 9 and 15, the distance to the hit
                    // face's nearest edge replaces the distance to the eye, so the face whose line
                    // runs closest to the ray wins.
                    if (v.FillMode == D3DFILL_WIREFRAME && scene->sceneOption1 >= 9 &&
                        scene->sceneOption1 <= 15)
                        distance = EdgeDistance(o, face, noExtra ? nullptr : &m, point, distance);
                    Add(Owner(), distance, point, uint8_t(scene->sceneOption8 & 1), face);
                }
            }
            else if (o->vertexBuffer && VertexHit(o, m))
            {
                if (testOnly) return true;
                // A distance of 0 puts points and lines ahead of mesh hits farther away, while
                // blits with their negative depths still come first.
                Add(Owner(), 0.0f, D3DXVECTOR3(0, 0, 0), 0, -1);
            }
        }
        // A test-only walk asks about this object alone: it records no hit and does not go on to
        // the children.
        if (testOnly) return false;
        // Unless it is set to show its children, a Boolean stands for its operands, so they cannot
        // be picked on their own.
        if (o->kind == VN_OBJ_BOOLEAN && !(o->flags & VN_OF_CHILDREN_ONLY)) return false;
        if (o->kind == VN_OBJ_LOFT || (o->flags & VN_OF_REBUILD_REQUEST)) return false;
        const bool reference = o->kind == VN_OBJ_REFERENCE;
        // An invisible Reference shows nothing of its template, even when the caller includes
        // hidden objects.
        if (reference && !(o->flags & VN_OF_VISIBLE)) return false;
        // Below a Reference hidden objects count, because a template may be hidden itself and
        // still be seen through the Reference.
        for (size_t i = 0; i < o->children.size(); ++i)
            if (vn_Object* child = o->children[i]) Visit(child, reference ? true : includeHidden);
        return false;
    }

    // The smallest distance from the hit point to the lines of the hit face's edges.
    float EdgeDistance(vn_Object* o, int face, const D3DXMATRIX* m, const D3DXVECTOR3& point, float fallback)
    {
        // The fallback is returned when the buffers cannot be locked or a corner cannot be read,
        // so the hit keeps its distance from the eye.
        if (!o->LockVertices()) return fallback;
        o->LockIndices();
        D3DXVECTOR3 c[3];
        uint32_t i[3];
        float best = fallback;
        // The indices come from the mesh data and are checked against the vertex count before they
        // are used to read positions.
        if (o->GetFaceIndices(uint32_t(face), &i[0], &i[1], &i[2]) && i[0] < o->vertexCount &&
            i[1] < o->vertexCount && i[2] < o->vertexCount && o->GetVertexPosition(i[0], &c[0]) &&
            o->GetVertexPosition(i[1], &c[1]) && o->GetVertexPosition(i[2], &c[2]))
        {
            best = FLT_MAX;
            for (D3DXVECTOR3& p : c)
                if (m) D3DXVec3TransformCoord(&p, &p, m);
            for (int e = 0; e < 3; ++e)
            {
                float d = 0;
                qk_ClosestPointOnLine(&c[e], &c[(e + 1) % 3], &point, &d, nullptr);
                best = std::min(best, d);
            }
        }
        o->UnlockIndices(false);
        o->UnlockVertices(false);
        return best;
    }
};
} // namespace

bool CSceneMgr::PickObjectHits(vn_Object* object, const D3DXVECTOR3& direction, const D3DXVECTOR3& origin,
                               std::vector<std::unique_ptr<vn_PickHit>>* hits, int x, int y,
                               bool includeHidden, bool testOnly)
{
    if (!object || !hits) return false;
    PickWalk walk{this, direction, origin, hits, x, y, testOnly, qk_ScenePlaying(), {}};
    // The walk's chain starts at the object's own ancestors, so owners above it are found.
    std::vector<vn_Object*> above;
    // Parents are gathered nearest first and copied in reverse, so the chain runs from the root
    // down. With 256 or more ancestors the chain is already full and Visit refuses the object.
    for (vn_Object* p = object->parent; p && above.size() < size_t(kMaxWalkDepth); p = p->parent)
        above.push_back(p);
    walk.chain.assign(above.rbegin(), above.rend());
    return walk.Visit(object, includeHidden);
}

vn_Object* CSceneMgr::PickAlongGroundRay(const D3DXVECTOR3& direction, const D3DXVECTOR3& origin)
{
    // The flag is put back to its earlier value, not cleared, so a call made during another ground
    // pick does not end that one's mode.
    const uint8_t outer = groundRayPick;
    groundRayPick = 1;
    // PickObjectAt sets the face only for a hit; without this reset a miss would leave the face of
    // an earlier pick.
    lastPickFace = -1;
    vn_Object* found = PickObjectAt(-1, -1, direction, origin);
    groundRayPick = outer;
    return found;
}

vn_Object* CSceneMgr::PickObjectAt(int x, int y, const D3DXVECTOR3& direction, const D3DXVECTOR3& origin)
{
    // Blit depths count down from here; left over from an earlier pick they would keep falling.
    blitPickDepth = 0.0f;
    std::vector<std::unique_ptr<vn_PickHit>> hits;
    {
        WalkGuard guard(this);
        // One walk over the scene's top objects, whose chains start empty; an object with a parent
        // starts its chain at its ancestors.
        PickWalk walk{this, direction, origin, &hits, x, y, false, qk_ScenePlaying(), {}};
        for (size_t i = 0; i < objects.size(); ++i)
        {
            vn_Object* o = objects[i];
            if (!o) continue;
            if (o->parent)
                PickObjectHits(o, direction, origin, &hits, x, y, false, false);
            else
                walk.Visit(o, false);
        }
    }
    const bool running = qk_ScenePlaying();
    float best = FLT_MAX;
    vn_Object* answer = nullptr;
    for (const auto& hit : hits)
    {
        // Hits without an owner are dropped, and a camera cannot be picked while the scene plays.
        if (!hit->object || (running && hit->object->kind == VN_OBJ_CAMERA)) continue;
        // Strictly smaller, so the hit found first wins a tie and a distance that is not a number
        // loses.
        if (!(hit->distance < best)) continue;
        best = hit->distance;
        lastPickPoint = hit->point;
        lastPickFace = hit->face;
        vn_Object* o = hit->object;
        // Climbs from a part to the object it stands for: past generated objects, References
        // placed by a placement kind and names starting with '@'. A hit on "@leaf" under "Tree"
        // answers "Tree" if "Tree" itself meets none of these. The stored point and face remain
        // those of the actual hit.
        for (int depth = 0; o->parent && depth < kMaxWalkDepth; ++depth)
        {
            const bool generated = (o->flags & VN_OF_GENERATED) != 0;
            const bool placed = o->kind == VN_OBJ_REFERENCE && qk_KindHas(o->parent->kind, VN_KT_PLACEMENT);
            const bool atName = !o->name.empty() && o->name[0] == '@';
            if (!generated && !placed && !atName) break;
            o = o->parent;
        }
        answer = o;
    }
    return answer;
}

bool CSceneMgr::RayMissesObjectBounds(vn_Object* object, const D3DXVECTOR3& direction,
                                      const D3DXVECTOR3& origin, const D3DXMATRIX& world)
{
    D3DXVECTOR3 lo = object->GetBoundsMin(), hi = object->GetBoundsMax();
    if (HasPlainVertexBuffer(object)) return false;
    // A Reference's bounds are compared as they stand, without the matrix, while other kinds'
    // boxes are moved by it first. BoundsSurelyMissed makes the same distinction.
    if (object->kind == VN_OBJ_REFERENCE) return !IntersectRayAabb(&origin.x, &direction.x, &lo.x, &hi.x);
    if (object->kind == VN_OBJ_BOOLEAN && (object->flags & VN_OF_CHILDREN_ONLY)) return false;
    qk_TransformBoundingBox(&lo, &hi, &world);
    return !IntersectRayAabb(&origin.x, &direction.x, &lo.x, &hi.x);
}

namespace
{
// The walk behind ray casts. Unlike PickWalk it takes hits on meshes only, measures from the ray's
// origin, does not look at whether the scene is playing, and can leave out one object with its
// subtree or whatever lies outside a filter box.
struct RayWalk
{
    CSceneMgr* scene;
    const D3DXVECTOR3* boxMin;
    const D3DXVECTOR3* boxMax;
    D3DXVECTOR3 direction, origin;
    std::vector<std::unique_ptr<vn_PickHit>>* hits;
    const vn_Object* excluded;
    std::vector<vn_Object*> chain;

    bool OverlapsFilter(const vn_Object* o) const
    {
        // The filter needs both corners; with either one missing every object passes.
        if (!boxMin || !boxMax) return true;
        return IntersectAabbAabb(&boxMin->x, &boxMax->x, &o->GetBoundsMin().x, &o->GetBoundsMax().x);
    }

    void Visit(vn_Object* o, bool includeHidden)
    {
        if (chain.size() >= size_t(kMaxWalkDepth)) return;
        chain.push_back(o);
        VisitChained(o, includeHidden);
        chain.pop_back();
    }

    void VisitChained(vn_Object* o, bool includeHidden)
    {
        if (o == excluded || (!(o->flags & VN_OF_VISIBLE) && !includeHidden) ||
            (o->flags & VN_OF_NOT_PICKABLE))
            return;
        const bool operandsShown = o->kind == VN_OBJ_BOOLEAN && (o->flags & VN_OF_CHILDREN_ONLY);
        if (!operandsShown && HasMeshStore(o))
        {
            // Below a Reference includeHidden is true and the filter is skipped, because the
            // template's bounds lie where the template stands, not where it is shown. The
            // Reference's own bounds are tested further down instead.
            if (!includeHidden && !OverlapsFilter(o)) return;
            if (qk_KindHas(o->kind, VN_KT_NO_RAY_HIT)) return;
            const D3DXMATRIX m = ChainReferenceMatrix(chain);
            if (scene->RayMissesObjectBounds(o, direction, origin, m)) return;
            int face = -1;
            D3DXVECTOR3 point;
            if (o->RayPickFace(origin, direction, &face, &point, nullptr, &m, false, false))
            {
                auto hit = std::make_unique<vn_PickHit>();
                hit->object = qk_FindPickOwner(chain.data(), chain.size());
                const D3DXVECTOR3 d = point - origin;
                hit->distance = D3DXVec3LengthSq(&d);
                hit->point = point;
                hit->mark = uint8_t(scene->sceneOption8 & 1);
                hit->face = face;
                hits->push_back(std::move(hit));
            }
        }
        if (o->kind == VN_OBJ_BOOLEAN && !(o->flags & VN_OF_CHILDREN_ONLY)) return;
        if (o->kind == VN_OBJ_LOFT || (o->flags & VN_OF_REBUILD_REQUEST)) return;
        const bool reference = o->kind == VN_OBJ_REFERENCE;
        if (reference && (!(o->flags & VN_OF_VISIBLE) || !OverlapsFilter(o))) return;
        for (size_t i = 0; i < o->children.size(); ++i)
        {
            vn_Object* child = o->children[i];
            if (!child || HasPlainVertexBuffer(child) || SkippedChild(o, i, child)) continue;
            Visit(child, reference ? true : includeHidden);
        }
    }
};
} // namespace

void CSceneMgr::CollectRayHits(vn_Object* object, const D3DXVECTOR3* boxMin, const D3DXVECTOR3* boxMax,
                               const D3DXVECTOR3& direction, const D3DXVECTOR3& origin,
                               std::vector<std::unique_ptr<vn_PickHit>>* hits, bool includeHidden,
                               const vn_Object* excluded)
{
    // Hits are appended and the list is not cleared, which lets RayCastScene gather the hits of
    // all objects in one list.
    if (!object || !hits) return;
    RayWalk walk{this, boxMin, boxMax, direction, origin, hits, excluded, {}};
    std::vector<vn_Object*> above;
    for (vn_Object* p = object->parent; p && above.size() < size_t(kMaxWalkDepth); p = p->parent)
        above.push_back(p);
    walk.chain.assign(above.rbegin(), above.rend());
    walk.Visit(object, includeHidden);
}

vn_Object* CSceneMgr::RayCastScene(const D3DXVECTOR3& direction, const D3DXVECTOR3& origin,
                                   const D3DXVECTOR3* boxMin, const D3DXVECTOR3* boxMax,
                                   D3DXVECTOR3* hitPoint, float* squaredDistance, const vn_Object* excluded)
{
    std::vector<std::unique_ptr<vn_PickHit>> hits;
    for (vn_Object* o : objects)
        if (o) CollectRayHits(o, boxMin, boxMax, direction, origin, &hits, false, excluded);
    // Points into hits, which owns the records, so the results are copied out before the function
    // returns.
    const vn_PickHit* best = nullptr;
    // The walk skips the excluded object itself, but a hit started below it still has it in the
    // chain and may name it as owner, so the owner is compared as well.
    for (const auto& hit : hits)
        if (hit->object != excluded && (!best || hit->distance < best->distance)) best = hit.get();
    // On a miss the output arguments are left as the caller set them.
    if (!best) return nullptr;
    if (hitPoint) *hitPoint = best->point;
    if (squaredDistance) *squaredDistance = best->distance;
    return best->object;
}

// Drops a ray from the point straight down onto one object and records the height where it lands.
// For a Reference the template's mesh is tested, but the Reference is recorded as the ground.
bool CSceneMgr::AddGroundHit(vn_Object* object, const D3DXVECTOR3& point)
{
    if (!object) return false;
    if (!(object->kind == VN_OBJ_REFERENCE || ((object->flags & VN_OF_GROUND) && HasMeshStore(object))))
        return false;
    const D3DXVECTOR3 down(0, 0, -1);
    if (!IntersectRayAabb(&point.x, &down.x, &object->GetBoundsMin().x, &object->GetBoundsMax().x))
        return false;
    vn_Object* tested = object;
    D3DXMATRIX s;
    D3DXMatrixIdentity(&s);
    D3DXVECTOR3 p = point, d = down;
    bool placed = false;
    if (object->kind == VN_OBJ_REFERENCE)
        if (vn_Object* source = object->GetChild(0))
        {
            D3DXMATRIX inverseTemplate, inverse;
            if (!D3DXMatrixInverse(&inverseTemplate, nullptr, &source->local))
                D3DXMatrixIdentity(&inverseTemplate);
            // s carries template geometry to where the Reference shows it, and its inverse carries
            // the ray back. With the template at height 0 and the Reference at 30, an eye at 100
            // is tested from 70, and a hit at 2 is recorded as 32. If s has no inverse the ray
            // cannot be carried back and there is no hit.
            D3DXMatrixMultiply(&s, &inverseTemplate, &object->local);
            if (!D3DXMatrixInverse(&inverse, nullptr, &s)) return false;
            D3DXVec3TransformCoord(&p, &p, &inverse);
            D3DXVec3TransformNormal(&d, &d, &inverse);
            tested = source;
            placed = true;
        }
    // The intersection needs a D3DX mesh, so an object with only a software mesh gives no ground.
    if (!tested->mesh) return false;
    BOOL hit = FALSE;
    DWORD face = 0;
    float u = 0, v = 0, distance = 0;
    if (D3DXIntersect(tested->mesh, &p, &d, &hit, &face, &u, &v, &distance, nullptr, nullptr) != D3D_OK ||
        !hit)
        return false;
    D3DXVECTOR3 c[3];
    if (!tested->LockVertices()) return false;
    tested->LockIndices();
    uint32_t i[3];
    bool read = tested->GetFaceIndices(face, &i[0], &i[1], &i[2]);
    for (int k = 0; k < 3 && read; ++k)
        read = i[k] < tested->vertexCount && tested->GetVertexPosition(i[k], &c[k]);
    tested->UnlockIndices(false);
    tested->UnlockVertices(false);
    if (!read) return false;
    D3DXVECTOR3 at;
    // The point is rebuilt from the face's corners and then placed, because the returned distance
    // belongs to the template's space and would be wrong under a Reference that scales.
    D3DXVec3BaryCentric(&at, &c[0], &c[1], &c[2], u, v);
    if (placed) D3DXVec3TransformCoord(&at, &at, &s);
    groundHits.push_back({object, at.z});
    return true;
}

// Compares material pointers, not contents, so an equal copy is not a match. The depth limit also
// ends a circular tree.
bool CSceneMgr::IsMaterialUsedBy(const vn_Material* material, const vn_Object* object, int depth)
{
    if (!material || !object || depth > kMaxWalkDepth) return false;
    if (std::find(object->materials.begin(), object->materials.end(), material) != object->materials.end())
        return true;
    for (const vn_Object* child : object->children)
        if (child && IsMaterialUsedBy(material, child, depth + 1)) return true;
    return false;
}

bool CSceneMgr::IsAssetReferenced(const char* name, int assetKind, const vn_Object* object, int depth)
{
    if (!name || !object || depth > kMaxWalkDepth) return false;
    for (const vn_Material* material : object->materials)
        if (material)
            for (const auto& stage : material->stages)
                if (stage && pl_CompareNoCase(stage->imageName.c_str(), name) == 0) return true;
    // Only non-empty image name parameters are looked at. The text carries a tag for the asset's
    // kind, which is split off, and both the kind and the bare name must match; case is ignored.
    auto names = [&](const vn_ParamList& list)
    {
        for (int i = 0; i < list.Count(); ++i)
        {
            const vn_Param* p = list.GetItem(i);
            if (!p || p->valueType != VN_PT_IMAGENAME || !p->text || !*p->text) continue;
            char plain[512];
            if (qk_SplitAssetTag(plain, sizeof plain, p->text) == assetKind &&
                pl_CompareNoCase(plain, name) == 0)
                return true;
        }
        return false;
    };
    for (const auto& animation : object->animations)
        if (animation && names(animation->params)) return true;
    for (const auto& alteration : object->alterations)
        if (alteration && names(alteration->params)) return true;
    for (const vn_Object* child : object->children)
        if (child && IsAssetReferenced(name, assetKind, child, depth + 1)) return true;
    return false;
}

// Keeps the eye at eyeHeight above the ground below it, by moving it at once or by starting a
// fall. The result is false only when the scene has no ground objects; it is true even if none of
// them lies below the eye, and the camera then stays where it is.
bool CSceneMgr::FollowGround(float eyeHeight, float largestStep, float fallSpeed)
{
    groundHits.clear();
    groundObject = 0;
    std::vector<vn_Object*>* ground = GroundList();
    if (ground->empty()) return false;
    vn_View& v = View(-1);
    for (vn_Object* o : *ground)
        AddGroundHit(o, v.Eye);
    const CSceneMgr::vn_GroundHitEntry* chosen = nullptr;
    // Of several surfaces below the eye the closest in height is taken, so on an upper floor the
    // camera does not drop to the one beneath.
    for (const CSceneMgr::vn_GroundHitEntry& hit : groundHits)
        if (!chosen || std::fabs(hit.height - v.Eye.z) < std::fabs(chosen->height - v.Eye.z)) chosen = &hit;
    if (!chosen) return true;
    const float standing = chosen->height + eyeHeight;
    const float h = v.Eye.z - standing;
    vn_ScenePlayer& player = qk_ScenePlayer();
    // h is how far the eye is above its standing height. With ground at 10, an eyeHeight of 17 and
    // the eye at 40, h is 13; a largestStep of 5 makes that a fall, and a fallSpeed of 26 makes it
    // last 500 ms. Smaller drops, climbs and a speed of 0 move the camera at once.
    if (fallSpeed != 0.0f && h > 0.0f && h >= largestStep)
    {
        const vn_CameraState state{v.Eye,       v.Target,    v.Up,        v.FieldOfView,
                                   v.MinZPlane, v.MaxZPlane, v.ViewHeight};
        vn_CameraState landed = state;
        // The target sinks by the same amount as the eye, which keeps the direction of view during
        // the fall.
        landed.eye.z -= h;
        landed.target.z -= h;
        // The fall lasts height / speed seconds, whichever sign the speed was given with.
        // A speed near zero (scripts set it) saturates the length rather than overflowing it.
        const uint32_t duration = uint32_t(std::clamp(
            std::round(double(h) / std::fabs(double(fallSpeed)) * 1000.0), 0.0, double(UINT32_MAX)));
        StartCameraMatch(state, landed, duration, player.SceneClock());
        // groundObject stays 0 during a fall, and the new-ground event waits for a later call that
        // finds the camera at its standing height.
        return true;
    }
    const float move = standing - v.Eye.z;
    v.Eye.z += move;
    v.Target.z += move;
    vn_Object* object = chosen->object;
    groundObject = qk_HandleOf(object);
    if (groundObject != previousGroundObject)
    {
        // The variable is set before the events so that handlers can read which object it is, and
        // only when the object or the scene has a handler.
        vn_FileBuffer** table = player.SceneEventCode(kNewGroundEvent);
        if (object->onNewGround || (table && *table)) player.SetLispVariable("vObject", object->Name());
        player.FireSceneEvent(kNewGroundEvent, nullptr, nullptr);
        if (object->onNewGround) player.FireSceneEvent(kNewGroundEvent, object->onNewGround, object->Name());
        // Handlers run scripts that may delete the object, so plug-ins are told only while it is
        // still live.
        if (qk_IsLiveObject(object)) player.PlugInsNewGround(object);
        // Remembered until a different ground is reached; leaving the ground and returning to the
        // same object raises no second event.
        previousGroundObject = groundObject;
    }
    return true;
}

namespace
{
bool Contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

void AddOrRemoveFace(std::vector<int>* faces, std::vector<int>* vertices, int face, const uint32_t corners[3],
                     bool remove)
{
    if (!remove)
    {
        // Faces and vertices are listed once each: adding face (2, 1, 3) after (0, 1, 2) appends
        // only vertex 3.
        if (Contains(*faces, face)) return;
        faces->push_back(face);
        for (int k = 0; k < 3; ++k)
            if (!Contains(*vertices, int(corners[k]))) vertices->push_back(int(corners[k]));
        return;
    }
    auto at = std::find(faces->begin(), faces->end(), face);
    // Removing a face that is not selected changes neither list.
    if (at == faces->end()) return;
    faces->erase(at);
    for (int k = 0; k < 3; ++k)
        vertices->erase(std::remove(vertices->begin(), vertices->end(), int(corners[k])), vertices->end());
}
} // namespace

// Fills the seed triangle's edges with their squared lengths, longest first, as the longest is the
// likely diagonal of the quad. Sides of 3, 4 and 5 give 25, 16, 9. Half a square gives 2, 1, 1 and
// is refused, as are any two lengths within 1e-9 of each other.
bool qk_QuadSeedEdges(const uint32_t index[3], const D3DXVECTOR3 corner[3], vn_QuadEdge edges[3])
{
    for (int e = 0; e < 3; ++e)
    {
        const D3DXVECTOR3 d = corner[(e + 1) % 3] - corner[e];
        edges[e] = {index[e], index[(e + 1) % 3], D3DXVec3LengthSq(&d)};
    }
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            if (std::fabs(double(edges[a].length) - edges[b].length) <= 1e-9) return false;
    std::sort(edges, edges + 3,
              [](const vn_QuadEdge& x, const vn_QuadEdge& y) { return x.length > y.length; });
    return true;
}

bool qk_InSeedPlane(const D3DXVECTOR3 seed[3], const D3DXVECTOR3& seedNormal, double seedOffset,
                    const D3DXVECTOR3 corner[3], const D3DXVECTOR3& normal)
{
    // The normals must point the same way, so a face in the same plane but wound the other way is
    // refused. With equal normals, the distance of one corner is enough to place the whole face.
    if (!qk_Vec3NearlyEqual(&normal, &seedNormal, 0.00001)) return false;
    const double d = qk_DistanceToTrianglePlane(&corner[0], &seed[0], &seed[1], &seed[2]);
    return std::fabs(d - seedOffset) <= 0.00001;
}

bool qk_HasQuadEdge(const uint32_t index[3], const D3DXVECTOR3 corner[3], const vn_QuadEdge& want)
{
    for (int e = 0; e < 3; ++e)
    {
        const uint32_t a = index[e], b = index[(e + 1) % 3];
        const D3DXVECTOR3 d = corner[(e + 1) % 3] - corner[e];
        // Neighbouring faces with the same winding run along their shared edge in opposite
        // directions, so both orders of the two indices match.
        const bool same = (a == want.a && b == want.b) || (a == want.b && b == want.a);
        if (same && std::fabs(D3DXVec3LengthSq(&d) - want.length) <= 0.00001f) return true;
    }
    return false;
}

// Extends a selection from the seed face: type 4 looks for the other half of its quad, type 5 for
// all faces in its plane. It returns the index of the face found, or -1 for none, for bad input
// and after a type 5 collection. The seed itself is neither added nor removed.
int CSceneMgr::CollectCoplanarFaces(std::vector<int>* faceList, std::vector<int>* vertexList, int type,
                                    bool remove, vn_Object* object, int seed, bool firstOnly)
{
    if (!object || !HasMeshStore(object) || (type != 4 && type != 5)) return -1;
    // Releases both buffers on every return below. It is created only after the vertex lock has
    // succeeded, so a failed lock is not undone.
    struct Lock
    {
        vn_Object* o;
        ~Lock()
        {
            o->UnlockIndices(false);
            o->UnlockVertices(false);
        }
    };
    if (!object->LockVertices()) return -1;
    object->LockIndices();
    Lock lock{object};
    // Reads one face and fails on a negative or unreadable face, or on an index beyond the
    // vertices, so damaged faces are passed over and a damaged seed ends the call.
    auto face = [&](int f, uint32_t i[3], D3DXVECTOR3 c[3])
    {
        if (f < 0 || !object->GetFaceIndices(uint32_t(f), &i[0], &i[1], &i[2])) return false;
        for (int k = 0; k < 3; ++k)
            if (i[k] >= object->vertexCount || !object->GetVertexPosition(i[k], &c[k])) return false;
        return true;
    };
    uint32_t si[3];
    D3DXVECTOR3 sc[3];
    if (!face(seed, si, sc)) return -1;
    D3DXVECTOR3 sn;
    qk_ComputeTriangleNormal(&sc[0], &sc[1], &sc[2], &sn);
    const double seedDistance = qk_DistanceToTrianglePlane(&sc[0], &sc[0], &sc[1], &sc[2]);
    auto coplanar = [&](const D3DXVECTOR3 c[3])
    {
        D3DXVECTOR3 n;
        qk_ComputeTriangleNormal(&c[0], &c[1], &c[2], &n);
        return qk_InSeedPlane(sc, sn, seedDistance, c, n);
    };
    // Without both lists there is nowhere to collect, so the call only finds a face, as it does
    // when firstOnly is set.
    const bool onlyFind = firstOnly || !faceList || !vertexList;
    if (type == 5)
    {
        // The whole mesh is searched, so faces in the seed's plane count even if they do not touch
        // it.
        for (int j = 0; j < int(object->faceCount); ++j)
        {
            uint32_t i[3];
            D3DXVECTOR3 c[3];
            if (j == seed || !face(j, i, c) || !coplanar(c)) continue;
            if (onlyFind) return j;
            AddOrRemoveFace(faceList, vertexList, j, i, remove);
        }
        return -1;
    }
    // The seed's edges by squared length; equal legs leave the quad's diagonal undecided.
    vn_QuadEdge edges[3];
    if (!qk_QuadSeedEdges(si, sc, edges)) return -1;
    // The longest edge is tried over all faces first, then the second longest; the shortest is not
    // tried. For a 4 by 3 quad the seed's edges are 25, 16, 9, and the other half is found across
    // the diagonal, 25. At most one face is added or removed.
    for (int choice = 0; choice < 2; ++choice)
    {
        for (int j = 0; j < int(object->faceCount); ++j)
        {
            uint32_t i[3];
            D3DXVECTOR3 c[3];
            if (j == seed || !face(j, i, c) || !coplanar(c) || !qk_HasQuadEdge(i, c, edges[choice])) continue;
            if (!onlyFind) AddOrRemoveFace(faceList, vertexList, j, i, remove);
            return j;
        }
    }
    return -1;
}
