// Inventory.cpp - the objects the user picked up: the list, the cursor object, the ring shown in
// an overlay, the pick on the ring and the cursor drawn at the mouse.
//
// Entries and the cursor objects are weak handles: an object deleted while listed simply drops
// out of the ring and the cursor.
#include <cmath>

#include "foundation/TextFormat.h"
#include "collision/LinearTests.h"
#include "d3d9/D3D9.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
constexpr float kRingRadius = 11.0f;
constexpr float kTwoPi = 6.2831855f;
// The ring angle turns the objects; the ring itself turns at half of it, so the angle wraps at
// two full turns of the ring and no float precision is lost over a long session.
constexpr float kRingAngleWrap = 2.0f * kTwoPi;
// Added to ringAngle per unit of frame step: an object turns once in 2π / 0.0002, about 31,416
// units, and the ring once in twice that.
constexpr float kRingAnglePerMs = 0.0002f;
constexpr int kPickEvent = 36; // SceneObjectPick

IDirect3DDevice9* Device()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    return player.Device();
}

D3DXMATRIX Translation(const D3DXVECTOR3& v)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, v.x, v.y, v.z);
    return m;
}

// A transform about a point: there, the transform, back.
D3DXMATRIX AboutPoint(const D3DXMATRIX& transform, const D3DXVECTOR3& point)
{
    // D3DX matrices act on row vectors, so the leftmost factor is applied first. The point itself
    // stays where it is under a rotation or a scale.
    return Translation(-point) * transform * Translation(point);
}

// One directional light on device light 0 (the overlay's and the cursor's only light).
void SetSingleLight(const D3DXVECTOR3& direction)
{
    IDirect3DDevice9* device = Device();
    if (!device) return;
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Specular = {0.5f, 0.5f, 0.5f, 0.0f};
    D3DXVECTOR3 d;
    // Callers may pass a direction of any length: (-25, -25, -25) becomes about -0.577 on each
    // axis.
    D3DXVec3Normalize(&d, &direction);
    light.Direction = d;
    qk_ReportDXError(device->SetLight(0, &light), "SceneMgr", __LINE__);
    qk_ReportDXError(device->LightEnable(0, TRUE), "SceneMgr", __LINE__);
}

// The overlay states: the reset after a draw, no fog.
void ResetForOverlay(CSceneMgr* scene)
{
    scene->ResetRenderStates();
    // Fog goes off after the reset, so that nothing the reset sets can turn it on again.
    if (IDirect3DDevice9* device = Device()) device->SetRenderState(D3DRS_FOGENABLE, FALSE);
}

// The eight corners of a box through a matrix, and their bounds.
void TransformBox(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, const D3DXMATRIX& m, D3DXVECTOR3* outLo,
                  D3DXVECTOR3* outHi)
{
    for (int i = 0; i < 8; ++i)
    {
        // The bits of i choose the side on each axis: i = 5 (binary 101) gives hi.x, lo.y, hi.z.
        // All eight are needed because a rotation can make any of them the extreme one. The
        // outputs must not be the same variables as lo and hi, which are read again for each
        // corner.
        const D3DXVECTOR3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &corner, &m);
        if (i == 0)
            *outLo = *outHi = p;
        else
        {
            D3DXVec3Minimize(outLo, outLo, &p);
            D3DXVec3Maximize(outHi, outHi, &p);
        }
    }
}

// Sets an object's flags, distances and the overlay for one draw; the destructor puts them back.
class OverlayDraw
{
public:
    // The old values are saved in the initialiser list, before the body changes them. The object
    // must not be null.
    OverlayDraw(CSceneMgr* scene, vn_Object* object, bool clearDistances)
        : scene_(scene), object_(object), flags_(object->flags), far_(object->farDistance),
          near_(object->nearDistance), clearDistances_(clearDistances)
    {
        object->flags |= VN_OF_VISIBLE;
        if (clearDistances) object->farDistance = object->nearDistance = 0.0f;
        scene->overlayObject = qk_HandleOf(object);
    }
    // Flags are put back whole, so a flag changed during the draw is lost; distances are put back
    // only when they were cleared. overlayObject becomes 0, not its former value, so these guards
    // must not be nested.
    ~OverlayDraw()
    {
        // The draw may have deleted the object (a behaviour, a script): only a live one is touched.
        if (qk_IsLiveObject(object_))
        {
            object_->flags = flags_;
            if (clearDistances_) object_->farDistance = far_, object_->nearDistance = near_;
        }
        scene_->overlayObject = 0;
    }
    OverlayDraw(const OverlayDraw&) = delete;
    OverlayDraw& operator=(const OverlayDraw&) = delete;

private:
    CSceneMgr* scene_;
    vn_Object* object_;
    uint32_t flags_;
    float far_, near_;
    bool clearDistances_;
};

// The view's culling switched off for a draw that must not be culled.
class CullingOff
{
public:
    // Holds a reference to the view and restores it at the end of the scope, on an early return
    // too.
    explicit CullingOff(vn_View& view) : view_(view), frustum_(view.FrustumCull), distance_(view.DistanceCull)
    {
        view.FrustumCull = view.DistanceCull = 0;
    }
    ~CullingOff() { view_.FrustumCull = frustum_, view_.DistanceCull = distance_; }
    CullingOff(const CullingOff&) = delete;
    CullingOff& operator=(const CullingOff&) = delete;

private:
    vn_View& view_;
    uint8_t frustum_, distance_;
};
} // namespace

// Returns false for null and for an object already listed, so an object appears once. The list
// itself is made on the first add.
bool CSceneMgr::AddInventoryObject(vn_Object* object)
{
    if (!object) return false;
    if (!inventory) inventory = std::make_unique<std::vector<vn_InventoryEntry>>();
    if (FindInventoryEntry(object)) return false;
    vn_InventoryEntry entry;
    entry.object = qk_HandleOf(object);
    // The entry keeps this identity matrix until DrawInventory places it on the ring; a pick
    // before that tests the untransformed bounds.
    D3DXMatrixIdentity(&entry.matrix);
    inventory->push_back(entry);
    return true;
}

// The result points into the vector, so it holds only until an entry is next added or removed or
// the list is emptied.
vn_InventoryEntry* CSceneMgr::FindInventoryEntry(vn_Object* object)
{
    if (!inventory || !object) return nullptr;
    const uint64_t handle = qk_HandleOf(object);
    for (vn_InventoryEntry& entry : *inventory)
        if (entry.object == handle) return &entry;
    return nullptr;
}

bool CSceneMgr::RemoveInventoryObject(vn_Object* object)
{
    vn_InventoryEntry* entry = FindInventoryEntry(object);
    if (!entry) return false;
    // The distance from data() is the index: the third entry gives 2. Erasing keeps the order of
    // the rest, and so their order on the ring.
    inventory->erase(inventory->begin() + (entry - inventory->data()));
    return true;
}

// Makes the object the cursor, or goes back to the default cursor for null. An object marked
// defaultCursor first becomes the default itself. Outside inventory mode, null drops the old
// cursor without listing it.
bool CSceneMgr::SelectInventoryObject(vn_Object* object)
{
    if (object && object->inventoryData && object->inventoryData->defaultCursor)
        defaultCursorObject = qk_HandleOf(object);
    if (!object && !inventoryMode)
    {
        cursorObject = defaultCursorObject;
        cursorFromInventory = 0;
        return true;
    }
    vn_Object* cursor = qk_ObjectFromHandle(cursorObject);
    // The old cursor is listed before the new one is taken out. When the current cursor is
    // selected again, it is added here and removed below, so it does not end up both listed and at
    // the mouse; cursorFromInventory is then 1.
    if (cursor && cursor->inventoryData && cursor->inventoryData->addToInventory) AddInventoryObject(cursor);
    if (!object)
    {
        cursorObject = defaultCursorObject;
        cursorFromInventory = 0;
        return true;
    }
    cursorObject = qk_HandleOf(object);
    // Remembers whether the object came out of the list; ReturnCursorToInventory puts it back only
    // in that case.
    cursorFromInventory = RemoveInventoryObject(object) ? 1 : 0;
    return true;
}

// Returns false and leaves the cursor alone when no list was ever made; a list that exists but is
// empty still resets the cursor.
bool CSceneMgr::EmptyInventory()
{
    if (!inventory) return false;
    inventory.reset();
    vn_Object* cursor = qk_ObjectFromHandle(cursorObject);
    // Runs after the reset, so the add makes a new list holding just the cursor object.
    if (inventoryMode && cursor && cursor->inventoryData && cursor->inventoryData->addToInventory)
        AddInventoryObject(cursor);
    cursorObject = defaultCursorObject;
    cursorFromInventory = 0;
    return true;
}

// Goes by where the cursor came from, not by addToInventory. If the object has been deleted
// meanwhile, the cursor still falls back to the default and the result is true.
bool CSceneMgr::ReturnCursorToInventory()
{
    if (!inventoryMode || !cursorFromInventory) return false;
    cursorFromInventory = 0;
    if (vn_Object* cursor = qk_ObjectFromHandle(cursorObject)) AddInventoryObject(cursor);
    cursorObject = defaultCursorObject;
    return true;
}

// Returns the first object in list order whose box the ray meets, not the nearest one.
vn_Object* CSceneMgr::PickInventoryObject(const D3DXVECTOR3& direction, const D3DXVECTOR3& origin)
{
    if (!inventory) return nullptr;
    for (size_t i = 0; i < inventory->size(); ++i)
    {
        const vn_InventoryEntry entry = (*inventory)[i];
        vn_Object* object = qk_ObjectFromHandle(entry.object);
        if (!object) continue;
        D3DXVECTOR3 lo, hi;
        // Uses the matrix stored by the last DrawInventory, so the test matches what was last
        // shown. The box is the axis-aligned one around the turned bounds, so it can be larger
        // than the object.
        TransformBox(object->GetBoundsMin(), object->GetBoundsMax(), entry.matrix, &lo, &hi);
        if (!IntersectRayAabb(&origin.x, &direction.x, &lo.x, &hi.x)) continue;
        vn_ScenePlayer& player = qk_ScenePlayer();
        const uint64_t handle = entry.object;
        {
            // A handler that deletes the object has its deletion queued until the walk ends.
            WalkGuard walk(this);
            if (object->onPick)
            {
                player.SetLispVariable("vObject", object->Name());
                // A false answer from the event ends the pick with null, and the plug-ins are not
                // told.
                if (!player.FireSceneEvent(kPickEvent, object->onPick, object->Name())) return nullptr;
                if (!qk_ObjectFromHandle(handle)) return nullptr;
            }
            player.PlugInsObjectPick(object);
        }
        // Looked up again once the walk guard is gone, because a deletion queued by a handler or
        // plug-in makes the earlier pointer unusable.
        return qk_ObjectFromHandle(handle);
    }
    return nullptr;
}

bool CSceneMgr::DrawInventory(int view)
{
    if (!inventory || inventory->empty()) return false;
    vn_View& v = View(view);
    // Turns the argument into the index of the view that View() chose, for the calls below that
    // take an index.
    view = int(&v - views);
    const D3DXMATRIX saved = m_worldMatrix;
    D3DXMATRIX ring;
    D3DXMatrixRotationZ(&ring, ringAngle * 0.5f);
    vn_ScenePlayer& player = qk_ScenePlayer();
    const float step = float(player.FrameStep());
    const float angle = ringAngle;
    // This frame draws with the angle read above; the step counts from the next. At the wrap of 4π
    // the ring has turned 2π and each object 4π, so going back to 0 shows no jump.
    ringAngle = std::fmod(ringAngle + step * kRingAnglePerMs, kRingAngleWrap);

    ResetForOverlay(this);
    SetOverlayCamera(view);
    SetSingleLight(D3DXVECTOR3(-25, -25, -25));
    {
        CullingOff culling(v);
        // The list may change while an object draws (a script): the handles are taken first.
        std::vector<uint64_t> handles;
        for (const vn_InventoryEntry& entry : *inventory)
            handles.push_back(entry.object);
        // Counts handles whose object is gone as well, so the remaining objects keep their places
        // around the ring.
        const size_t n = handles.size();
        for (size_t k = 0; k < n; ++k)
        {
            vn_Object* object = qk_ObjectFromHandle(handles[k]);
            if (!object) continue;
            // Spreads the places evenly: with n = 4, k = 1 gives a = π/2 and p = (0, 11, 0).
            const float a = float(k) * kTwoPi / float(n);
            const D3DXVECTOR3 p(kRingRadius * std::cos(a), kRingRadius * std::sin(a), 0.0f);
            D3DXVECTOR3 c;
            object->GetPivotPoint(&c, 5, false);
            D3DXMATRIX spin;
            D3DXMatrixRotationZ(&spin, angle);
            // The pivot is moved to p, then the object spins about p. The scale below is also
            // about p, so it changes the size but not the place; the ring's turn about the origin
            // comes last.
            D3DXMATRIX m = Translation(p - c) * AboutPoint(spin, p);
            if (object->inventoryData)
            {
                const float size = object->inventoryData->inventorySize;
                D3DXMATRIX scale;
                D3DXMatrixScaling(&scale, size, size, size);
                m = m * AboutPoint(scale, p);
            }
            m = m * ring;
            // Kept for PickInventoryObject. The entry is looked up afresh because an earlier draw
            // in this loop may have changed the list.
            if (vn_InventoryEntry* entry = FindInventoryEntry(object)) entry->matrix = m;
            SetWorldTransform(m);
            OverlayDraw draw(this, object, true);
            object->Draw(view, true);
        }
    }
    // The saved world matrix goes back before the view's transforms are set up again;
    // projectionWorld is the last world transform set.
    SetWorldTransform(saved);
    SetupViewTransforms(view);
    SetWorldTransform(v.projectionWorld);
    return true;
}

bool CSceneMgr::DrawCursorObject()
{
    vn_Object* object = qk_ObjectFromHandle(cursorObject);
    if (!object) return false;
    // Stands in for an object without inventory data and must live as long as the settings
    // reference. With data, settings points into the object, so it must not be read after Draw,
    // which may delete the object.
    const vn_InventoryData defaults;
    const vn_InventoryData& settings = object->inventoryData ? *object->inventoryData : defaults;
    OverlayDraw draw(this, object, false);
    ResetForOverlay(this);
    // Clears depth only, so the picture stays and the scene already drawn cannot hide the cursor.
    if (IDirect3DDevice9* device = Device()) device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);

    vn_View& v = View(-1);
    vn_ScenePlayer& player = qk_ScenePlayer();
    int mouseX = 0, mouseY = 0;
    player.MousePosition(&mouseX, &mouseY);
    const float width = float(v.viewport.Width), height = float(v.viewport.Height);
    // Offsets come from plug-ins and scripts: a value far off the screen saturates, never wraps.
    const int mx = qk_TruncToInt32(double(settings.cursorOffsetX) * 0.01 * width + mouseX);
    const int my = qk_TruncToInt32(double(settings.cursorOffsetY) * 0.01 * height + mouseY);

    if (object->kind == VN_OBJ_SCREEN_BLIT || object->kind == VN_OBJ_2D_TEXT_BLIT)
    {
        float value[5] = {0, 0, 0, 0, 0};
        if (object->params)
        {
            // Rewinds the parameter list so the reads start at its first value: two opposite
            // corners as fractions of the viewport, then a turn in degrees. Corners at x 0.1 and
            // 0.3 on a width of 800 give 160 pixels before cursorSize.
            object->params->m_Cursor = 0;
            for (float& f : value)
                f = object->params->ReadNextFloat();
        }
        const float w = std::fabs(value[2] - value[0]) * width * settings.cursorSize;
        const float h = std::fabs(value[3] - value[1]) * height * settings.cursorSize;
        // Only a blit of four screen vertices is moved to the mouse; any other is drawn as it is.
        const bool screen = (object->fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW && object->vertexCount >= 4;
        float saved[4][4] = {};
        const bool moved = screen && object->LockVertices();
        if (moved)
        {
            // Bottom left, bottom right, top left, top right, as screen y grows downwards; the
            // mouse point is the top left corner.
            const float corners[4][2] = {{float(mx), float(my) + h},
                                         {float(mx) + w, float(my) + h},
                                         {float(mx), float(my)},
                                         {float(mx) + w, float(my)}};
            const float turn = value[4] * float(M_PI) / 180.0f;
            for (uint32_t i = 0; i < 4; ++i)
            {
                object->GetScreenVertex(i, &saved[i][0], &saved[i][1], &saved[i][2], &saved[i][3]);
                float x = corners[i][0], y = corners[i][1];
                if (turn != 0.0f)
                {
                    // Turns the corner about the mouse point. At 90 degrees the top right corner
                    // (mx + w, my) goes to (mx, my + w), which is clockwise on the screen.
                    const float dx = x - float(mx), dy = y - float(my);
                    x = float(mx) + dx * std::cos(turn) - dy * std::sin(turn);
                    y = float(my) + dx * std::sin(turn) + dy * std::cos(turn);
                }
                object->SetScreenVertex(i, x, y, 0.0f, 1.0f);
            }
            object->UnlockVertices(true);
        }
        object->Draw(currentView, true);
        // Puts the blit's own corners back, since its vertices were overwritten. The live check
        // comes first because the draw may have deleted the object.
        if (moved && qk_IsLiveObject(object) && object->LockVertices())
        {
            for (uint32_t i = 0; i < 4; ++i)
                object->SetScreenVertex(i, saved[i][0], saved[i][1], saved[i][2], saved[i][3]);
            object->UnlockVertices(true);
        }
        return true;
    }

    D3DXVECTOR3 origin, direction;
    ScreenPointToRay(&origin, &direction, mx, my, -1, false);
    D3DXVec3Normalize(&direction, &direction);
    D3DXVECTOR3 diagonalVector = object->boxMax - object->boxMin;
    float diagonal = D3DXVec3Length(&diagonalVector);
    if (diagonal == 0.0f) diagonal = 1.0f; // a point-sized object still gets a place in front
    const D3DXVECTOR3 target = v.Target;
    const uint8_t perspective = v.Perspective;
    // Aims the view along the mouse ray at three box diagonals from the eye, so the distance grows
    // with the object: a diagonal of 2 gives 6 units, 10 gives 30. Target and Perspective are
    // changed just for the point lookup and put back before the draw.
    v.Target = v.Eye + direction * 3.0f * diagonal;
    v.Perspective = 1;
    D3DXVECTOR3 q(0, 0, 0);
    ScreenPointToPlanePoint(&q, mx, my, -1, false, true);
    v.Target = target;
    v.Perspective = perspective;
    // The light shines along the ray, so the side facing the eye is lit.
    SetSingleLight(direction);

    D3DXVECTOR3 c;
    object->GetPivotPoint(&c, 0, true);
    // Brings the pivot to the origin, so the turns and the scale below act about it; the position
    // q is added last.
    D3DXMATRIX m = Translation(-c);
    if (!settings.spinWhileMoving)
    {
        D3DXMATRIX facing;
        D3DXMatrixInverse(&facing, nullptr, &v.viewMatrix);
        // The inverse of the view matrix without its translation is the camera's orientation,
        // which keeps the same side of the object towards the viewer. With spinWhileMoving set,
        // this step is left out.
        facing._41 = facing._42 = facing._43 = 0.0f;
        m = m * facing;
    }
    if (settings.cursorAngles.x != 0.0f || settings.cursorAngles.y != 0.0f || settings.cursorAngles.z != 0.0f)
    {
        D3DXMATRIX rx, ry, rz;
        D3DXMatrixRotationX(&rx, settings.cursorAngles.x);
        D3DXMatrixRotationY(&ry, settings.cursorAngles.y);
        D3DXMatrixRotationZ(&rz, settings.cursorAngles.z);
        m = m * rx * ry * rz;
    }
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, settings.cursorSize, settings.cursorSize, settings.cursorSize);
    m = m * scale;
    if (object->animMatrix)
    {
        D3DXMATRIX turn = *object->animMatrix;
        // Keeps the animation's turn but drops its movement, which would carry the object away
        // from the mouse.
        turn._41 = turn._42 = turn._43 = 0.0f;
        m = m * turn;
    }
    m._41 += q.x, m._42 += q.y, m._43 += q.z;
    const D3DXMATRIX saved = m_worldMatrix;
    {
        CullingOff culling(v);
        SetWorldTransform(m);
        object->Draw(currentView, false);
    }
    SetWorldTransform(saved);
    return true;
}
