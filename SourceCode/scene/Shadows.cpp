// Shadows.cpp - the shadow an object casts from one light: a stencil volume from its silhouette,
// its triangles flattened onto a plane, or its silhouette rendered from the light into a texture
// laid on that plane or lent to another object's material.
//
// A light at the object's pivot, or one running parallel to the shadow plane, gives no shadow.
// Every device state a technique changes is put back when it ends.
#include "scene/Shadows.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "collision/LinearTests.h"
#include "d3dx9/D3DX9Tex.h"
#include "foundation/Geometry.h"
#include "foundation/Projection.h"
#include "images/Draw.h"
#include "images/ImageMgr.h"
#include "scene/DrawContext.h"
#include "scene/SceneMgr.h"
#include "scene/ScenePlayer.h"

namespace
{
// The volume reaches this many bounding radii beyond the object, so it leaves the view.
constexpr float kVolumeReach = 100.0f;
// A directional light is placed this many bounding radii back from the object.
constexpr float kDirectionalBack = 5.0f;
// The projection's far plane moves out by this bias while flattened shadows draw over the
// surface they lie on.
constexpr float kShadowDepthBias = 16.0f;
// Below this the light runs along the plane: the projection has no crossing.
constexpr float kParallel = 1e-6f;
// The line through a light-camera pixel reaches this far when it is met with the plane.
constexpr float kPixelRayLength = 320000.0f;

// True when the call succeeded, so a Lock can be tested and logged in one expression. The line
// number goes into the report.
bool Check(HRESULT hr, int line)
{
    return !qk_ReportDXError(hr, "Shadows", line);
}

// Render and texture-stage states set through it are put back when it goes.
class StateGuard
{
public:
    // The device is borrowed: no reference is taken, so the guard has to go out of scope while the
    // device still exists.
    explicit StateGuard(IDirect3DDevice9* device) : m_device(device) {}
    ~StateGuard()
    {
        // Each list holds a state once, with the value it had before the guard's first change, so
        // one pass gives back the starting values however often a state was set in between.
        for (auto it = m_states.rbegin(); it != m_states.rend(); ++it)
            m_device->SetRenderState(it->first, it->second);
        for (auto it = m_stages.rbegin(); it != m_stages.rend(); ++it)
            m_device->SetTextureStageState(0, it->first, it->second);
        for (auto it = m_samplers.rbegin(); it != m_samplers.rend(); ++it)
            m_device->SetSamplerState(0, it->first, it->second);
    }
    // Saves the old value only the first time a state is set. DrawVolume sets D3DRS_STENCILPASS to
    // INCR, then DECR, then KEEP; the value put back is the one from before INCR.
    void Set(D3DRENDERSTATETYPE state, DWORD value, int line)
    {
        if (std::none_of(m_states.begin(), m_states.end(), [&](const auto& s) { return s.first == state; }))
        {
            DWORD old = 0;
            m_device->GetRenderState(state, &old);
            m_states.emplace_back(state, old);
        }
        Check(m_device->SetRenderState(state, value), line);
    }
    // The same save-once rule for texture stage 0, the only stage the guard covers.
    void Stage(D3DTEXTURESTAGESTATETYPE state, DWORD value, int line)
    {
        if (std::none_of(m_stages.begin(), m_stages.end(), [&](const auto& s) { return s.first == state; }))
        {
            DWORD old = 0;
            m_device->GetTextureStageState(0, state, &old);
            m_stages.emplace_back(state, old);
        }
        Check(m_device->SetTextureStageState(0, state, value), line);
    }
    // The same again for sampler 0.
    void Sampler(D3DSAMPLERSTATETYPE state, DWORD value, int line)
    {
        if (std::none_of(m_samplers.begin(), m_samplers.end(),
                         [&](const auto& s) { return s.first == state; }))
        {
            DWORD old = 0;
            m_device->GetSamplerState(0, state, &old);
            m_samplers.emplace_back(state, old);
        }
        Check(m_device->SetSamplerState(0, state, value), line);
    }

private:
    IDirect3DDevice9* m_device;
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> m_states;
    std::vector<std::pair<D3DTEXTURESTAGESTATETYPE, DWORD>> m_stages;
    std::vector<std::pair<D3DSAMPLERSTATETYPE, DWORD>> m_samplers;
};

// The biased projection of the current view while it lives.
struct BiasedProjection
{
    int view;
    // The destructor goes back to a bias of zero, not to an earlier bias, so two of these must not
    // overlap on one view: the inner one would end the outer one's bias early.
    explicit BiasedProjection(int v) : view(v) { qk_SetViewProjection(kShadowDepthBias, view); }
    ~BiasedProjection() { qk_SetViewProjection(0.0f, view); }
};

// Whether the object's placement can change while its light stays still. The stencil and flattened
// techniques then rebuild their vertices on every draw, because the light comparison in Draw would
// not notice.
bool Moves(const vn_Object* o)
{
    return o->IsLocalTransform() || o->animMatrix || o->physMatrix;
}

// The object's animated transform from the identity, and whether there is one.
bool AnimatedTransform(const vn_Object* o, D3DXMATRIX* m)
{
    // The matrix is set to identity first, so it is usable even when the result is false; callers
    // use the result to skip a needless transform per vertex.
    D3DXMatrixIdentity(m);
    bool any = false;
    o->ApplyAnimatedTransforms(m, &any);
    return any;
}

// Rounds a projected coordinate as the texture build does (truncated, then up from a half),
// saturated to the int range.
int PixelOf(float value)
{
    // NaN is the one value unequal to itself and becomes 0. The clamp to half the int range keeps
    // the cast to int defined. 2.4 gives 2 and 2.5 gives 3, but -2.7 gives -2, since a negative
    // remainder never reaches 0.5.
    if (!(value == value)) return 0;
    const double clamped = std::clamp(double(value), double(INT_MIN / 2), double(INT_MAX / 2));
    double t = std::trunc(clamped);
    if (clamped - t >= 0.5) t += 1.0;
    return int(t);
}

// Returns null for zero bytes as well as for a failed creation. The caller owns the one reference
// and releases it.
IDirect3DVertexBuffer9* MakeBuffer(uint32_t bytes, DWORD fvf)
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (bytes == 0) return nullptr;
    if (player.DeviceCreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, fvf, &buffer) != D3D_OK) return nullptr;
    return buffer;
}

// 16 bytes, laid out as D3DFVF_XYZ | D3DFVF_DIFFUSE expects. The flattened mesh's buffer size and
// its stream stride are written as a plain 16, so a new member here means changing both.
struct ColouredVertex
{
    float x, y, z;
    D3DCOLOR colour;
};
// Already in screen pixels (D3DFVF_XYZRHW), so the world, view and projection matrices do not
// touch it.
struct ScreenVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
};
// Layout of D3DFVF_XYZ | D3DFVF_TEX1: a position and one pair of texture coordinates, with no
// colour, so the shadow's opacity has to come from the material.
struct TexturedVertex
{
    float x, y, z, u, v;
};
} // namespace

// Opacity is a percentage: 50 becomes 127.5, cut to 127, so the top byte is 0x7F. The clamp comes
// before the cast because a negative float has no defined unsigned value. The result is baked into
// vertices, so a new colour or opacity shows only once those are built again.
D3DCOLOR vn_Shadow::ColourWithOpacity() const
{
    float alpha = opacity * 0.01f * 255.0f;
    alpha = alpha < 0.0f ? 0.0f : (alpha > 255.0f ? 255.0f : alpha);
    return (D3DCOLOR(alpha) << 24) | (colour & 0xFFFFFF);
}

// A null buffer or image is what tells the draw methods to build again, so freeing is how a shadow
// is marked out of date. The image belongs to the shadow even while a material stage borrows it in
// DrawMaterialOverride, and must not be freed during that loan.
void vn_Shadow::FreeBuffers()
{
    VN_SAFE_RELEASE(mainBuffer);
    VN_SAFE_RELEASE(screenQuad);
    delete shadowImage;
    shadowImage = nullptr;
    edges.clear();
    edges.shrink_to_fit();
    edgeIndex.Free();
    vertexCount = 0;
    mainBufferBytes = 0;
}

// Needs a non-null object; UpdateLight and ComputeFlattenMatrix test for one before they call
// this.
D3DXVECTOR3 vn_Shadow::Pivot() const
{
    D3DXVECTOR3 p(0, 0, 0);
    object->GetPivotPoint(&p, 4, true);
    return p;
}

// Works out where the light is and which way it shines on this object, as a unit vector pointing
// away from the light. The direction and position members are written only at the end, so a false
// result leaves their last values alone.
bool vn_Shadow::UpdateLight()
{
    vn_Object* l = Light();
    if (!l || !object || l->kind != VN_OBJ_LIGHT) return false;
    auto* record = dynamic_cast<vn_LightRecord*>(l->kindData.get());
    if (!record) return false;
    const D3DXVECTOR3 p = Pivot();
    const D3DLIGHT9& d = record->light;
    D3DXVECTOR3 position(d.Position.x, d.Position.y, d.Position.z);
    D3DXVECTOR3 direction(d.Direction.x, d.Direction.y, d.Direction.z);
    // An animated light's position counts only while the scene plays. This has to come before the
    // point light's direction, which is measured from the moved position.
    if (!l->animations.empty() && qk_ScenePlaying())
    {
        D3DXMATRIX m;
        if (AnimatedTransform(l, &m)) D3DXVec3TransformCoord(&position, &position, &m);
    }
    lightType = int(d.Type);
    if (lightType == D3DLIGHT_POINT) direction = p - position;
    // A light at the pivot, or one without a direction, casts no shadow.
    const float length = D3DXVec3Length(&direction);
    // Written as a negated comparison so that a NaN length is refused along with zero; the
    // division below needs a positive, finite length.
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    direction /= length;
    // A directional light has no place of its own, so one is made up for the light camera. With
    // the pivot at the origin, direction (0,0,-1) and radius 2, it stands at (0,0,10).
    if (lightType == D3DLIGHT_DIRECTIONAL) position = p - direction * (kDirectionalBack * object->radius);
    lightDirection = direction;
    lightPosition = position;
    return true;
}

// Finds the plane the shadow falls on and the matrix that flattens points onto it. Needs
// lightDirection from UpdateLight. The plane starts at the height of the object's lowest bound,
// moves on along the light by castDistance and is tilted by the shadow's rotation.
bool vn_Shadow::ComputeFlattenMatrix()
{
    if (!object) return false;
    const D3DXVECTOR3 p = Pivot();
    const D3DXVECTOR3 up(0, 0, 1);
    const D3DXVECTOR3& lowest = object->GetBoundsMin();
    // Plane equation z - lowest.z = 0: a level floor touching the underside of the bounds.
    const float ground[4] = {0, 0, 1, -lowest.z};
    if (std::fabs(D3DXVec3Dot(&lightDirection, &up)) < kParallel) return false;
    D3DXVECTOR3 q = p;
    ProjectPointOntoPlane(&p.x, &lightDirection.x, ground, &q.x); // on the plane already: q = p
    const D3DXVECTOR3 pq = p - q;
    // Distance from the pivot to the floor along the light, plus the extra cast. With the pivot 3
    // above the floor, light straight down and castDistance 0.5, d is 3.5 and the plane lies half
    // a unit below the floor.
    const float d = D3DXVec3Length(&pq) + castDistance;
    D3DXMATRIX r;
    const D3DXVECTOR3 angles(rotation[0], rotation[1], rotation[2]), origin(0, 0, 0);
    qk_BuildRotationAboutPoint(&r, &angles, &origin, nullptr);
    D3DXVECTOR3 n;
    D3DXVec3TransformNormal(&n, &up, &r);
    // The tilt can turn the plane edge-on to the light even when the level floor was not, so the
    // test is repeated with the rotated normal.
    if (std::fabs(D3DXVec3Dot(&lightDirection, &n)) < kParallel) return false;
    const D3DXVECTOR3 through = p + lightDirection * d;
    D3DXPlaneFromPointNormal(&plane, &through, &n);
    // A w of 0 makes D3DXMatrixShadow project along parallel rays. Point lights are treated the
    // same way, using their direction to the pivot, so the shadow does not widen with distance.
    const D3DXVECTOR4 light(lightDirection.x, lightDirection.y, lightDirection.z, 0.0f);
    D3DXMatrixShadow(&shadowMatrix, &light, &plane);
    return true;
}

// Empties the table for a new silhouette. The capacity is a power of two, which the masking in
// Home needs, and at least twice the expected count: 100 expected edges give 256 slots. A table
// already large enough keeps its memory, and raising the stamp makes every old slot count as empty
// without touching it.
void vn_EdgeTable::Reset(size_t expected)
{
    size_t capacity = 64;
    while (capacity < expected * 2)
        capacity <<= 1;
    m_used = 0;
    if (m_slots.size() < capacity)
    {
        m_slots.assign(capacity, Slot{0, 0, kNone, 0});
        m_stamp = 1;
        return;
    }
    // Stamp 0 marks a slot that was never used, so the live stamp must skip it. Without the
    // refill, slots left from long ago could match a reused stamp and look occupied.
    if (++m_stamp == 0)
    {
        // The stamps wrapped: every slot is marked empty once.
        std::fill(m_slots.begin(), m_slots.end(), Slot{0, 0, kNone, 0});
        m_stamp = 1;
    }
}

void vn_EdgeTable::Free()
{
    m_slots = {};
    m_used = 0;
}

// Needs lo <= hi. The difference picks an offset and lo moves it in steps of four, so edges with
// equal differences and neighbouring low vertices get separate slots. With a mask of 255, edge
// (10,11) lands on 40 + 185 = 225 and (11,12) on 229.
size_t vn_EdgeTable::Home(uint32_t lo, uint32_t hi, size_t mask)
{
    const uint64_t spread = (uint64_t(hi - lo) * 0x9E3779B97F4A7C15ull) >> 32;
    return (size_t(lo) * 4 + size_t(spread)) & mask;
}

// Finds the slot of an edge, adding it with kNone when it is new. Direction does not matter: (7,3)
// and (3,7) share a slot. The returned reference points into the table and is dead after the next
// call here, which may grow it.
uint32_t& vn_EdgeTable::Position(uint32_t a, uint32_t b)
{
    if (m_slots.empty()) Reset(0);
    // At least half the slots stay empty, which keeps the probe runs short and guarantees that the
    // loop below meets an empty slot and ends. A removed edge keeps its slot, so m_used counts
    // every edge seen since the reset.
    if ((m_used + 1) * 2 > m_slots.size()) Grow();
    const uint32_t lo = std::min(a, b), hi = std::max(a, b);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = Home(lo, hi, mask);; i = (i + 1) & mask)
    {
        Slot& s = m_slots[i];
        if (s.stamp != m_stamp)
        {
            s = Slot{lo, hi, kNone, m_stamp};
            ++m_used;
            return s.position;
        }
        if (s.lo == lo && s.hi == hi) return s.position;
    }
}

// Doubles the table and places each live slot again, since the wider mask changes its home. Fresh
// slots carry stamp 0, which never equals the live stamp. Slots holding kNone move too, so m_used
// stays right.
void vn_EdgeTable::Grow()
{
    std::vector<Slot> slots(m_slots.size() * 2, Slot{0, 0, kNone, 0});
    const size_t mask = slots.size() - 1;
    for (const Slot& s : m_slots)
    {
        if (s.stamp != m_stamp) continue;
        size_t i = Home(s.lo, s.hi, mask);
        while (slots[i].stamp == m_stamp)
            i = (i + 1) & mask;
        slots[i] = s;
    }
    m_slots.swap(slots);
}

// Adds an edge on first sight and removes it on the next, so only edges met an odd number of times
// remain. Edges match by vertex number: two vertices at the same position count as different ones.
void vn_Shadow::ToggleEdge(uint32_t a, uint32_t b)
{
    uint32_t& at = edgeIndex.Position(a, b);
    if (at == vn_EdgeTable::kNone)
    {
        at = uint32_t(edges.size());
        edges.emplace_back(a, b);
        return;
    }
    // The last edge takes the removed one's place.
    const uint32_t removed = at;
    // Written before the second Position call, which may grow the table and leave this reference
    // dangling.
    at = vn_EdgeTable::kNone;
    if (removed + 1 != edges.size())
    {
        // With edges A, B, C, removing A puts C in place 0 and leaves C, B. C's entry in the table
        // must follow it, or toggling C later would remove the wrong edge.
        edges[removed] = edges.back();
        edgeIndex.Position(edges[removed].first, edges[removed].second) = removed;
    }
    edges.pop_back();
}

// Leaves in edges the outline between the faces turned to the light and the rest. On success the
// vertices and indices stay locked, because BuildVolume still reads positions before it unlocks
// them.
bool vn_Shadow::FindSilhouette()
{
    // Positions in the edge list are 32-bit: three edges a face.
    if (object->faceCount > (vn_EdgeTable::kNone - 1) / 3)
    {
        vn_LogMessage("Shadow: \"%s\" has too many faces for a silhouette", object->Name());
        return false;
    }
    D3DXMATRIX m;
    const bool animated = AnimatedTransform(object, &m);
    if (!object->LockVertices()) return false;
    object->LockIndices();
    edges.clear();
    // Room for the worst case, in which no edge cancels, so the list never reallocates while edges
    // are toggled.
    edges.reserve(size_t(object->faceCount) * 3);
    // About half the faces turn from the light, and a closed mesh shares each edge by two faces.
    edgeIndex.Reset(size_t(object->faceCount));
    for (uint32_t f = 0; f < object->faceCount; ++f)
    {
        uint32_t i[3];
        if (!object->GetFaceIndices(f, &i[0], &i[1], &i[2])) continue;
        // Faces naming a vertex past the end have no corners.
        if (i[0] >= object->vertexCount || i[1] >= object->vertexCount || i[2] >= object->vertexCount)
            continue;
        D3DXVECTOR3 c[3];
        for (int k = 0; k < 3; ++k)
        {
            object->GetVertexPosition(i[k], &c[k]);
            if (animated) D3DXVec3TransformCoord(&c[k], &c[k], &m);
        }
        D3DXVECTOR3 e1 = c[1] - c[0], e2 = c[2] - c[0], normal;
        D3DXVec3Cross(&normal, &e1, &e2);
        // lightDirection points away from the light, so a negative dot product is a face turned
        // towards it; edge-on faces count as lit. For a cube of 12 triangles with shared corners,
        // lit from straight above, the top and sides toggle 30 edges: 13 cancel in pairs and the 4
        // around the bottom remain.
        if (D3DXVec3Dot(&normal, &lightDirection) <= 0.0f)
            for (int k = 0; k < 3; ++k)
                ToggleEdge(i[k], i[(k + 1) % 3]);
    }
    return true;
}

// Pulls each silhouette edge away from the light into a quad of two triangles. The volume has
// sides only, with no cap at either end. Without any silhouette edge there is no buffer, and the
// result is false.
bool vn_Shadow::BuildVolume()
{
    if (!FindSilhouette())
    {
        object->UnlockIndices(false);
        return false;
    }
    D3DXMATRIX m;
    const bool animated = AnimatedTransform(object, &m);
    const uint32_t vertices = uint32_t(edges.size()) * 6;
    VN_SAFE_RELEASE(mainBuffer);
    vertexCount = 0;
    // Six vertices of 12 bytes per edge: 4 edges make 24 vertices and 288 bytes.
    mainBufferBytes = vertices * 12;
    if (vertices) mainBuffer = MakeBuffer(mainBufferBytes, D3DFVF_XYZ);
    void* data = nullptr;
    if (mainBuffer && Check(mainBuffer->Lock(0, 0, &data, 0), __LINE__))
    {
        // Radius 2 and castDistance 5 give sides 205 units long.
        const D3DXVECTOR3 e = lightDirection * (object->radius * kVolumeReach + castDistance);
        auto* out = static_cast<D3DXVECTOR3*>(data);
        for (const auto& [a, b] : edges)
        {
            D3DXVECTOR3 pa, pb;
            object->GetVertexPosition(a, &pa);
            object->GetVertexPosition(b, &pb);
            if (animated)
            {
                D3DXVec3TransformCoord(&pa, &pa, &m);
                D3DXVec3TransformCoord(&pb, &pb, &m);
            }
            // Both triangles keep the direction in which the lit face listed the edge. DrawVolume
            // tells the volume's near sides from its far ones by that winding, so swapping a and b
            // would spoil the count.
            const D3DXVECTOR3 quad[6] = {pa, pb, pa + e, pb, pb + e, pa + e};
            std::memcpy(out, quad, sizeof quad);
            out += 6;
        }
        mainBuffer->Unlock();
        vertexCount = vertices;
    }
    object->UnlockIndices(false);
    object->UnlockVertices(false);
    // Made once and kept until FreeBuffers, even when the volume itself is rebuilt for a moving
    // object. It covers the back buffer size and holds the colour of that moment.
    if (!screenQuad)
    {
        vn_ScenePlayer& player = qk_ScenePlayer();
        const float w = float(player.BackBufferWidth());
        const float h = float(player.BackBufferHeight());
        screenQuad = MakeBuffer(4 * sizeof(ScreenVertex), D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        if (screenQuad && Check(screenQuad->Lock(0, 0, &data, 0), __LINE__))
        {
            const D3DCOLOR c = ColourWithOpacity();
            // Screen y runs downwards, so h is the bottom edge. The order bottom-left,
            // bottom-right, top-left, top-right forms a two-triangle strip.
            const ScreenVertex quad[4] = {{0, h, 0, 1, c}, {w, h, 0, 1, c}, {0, 0, 0, 1, c}, {w, 0, 0, 1, c}};
            std::memcpy(data, quad, sizeof quad);
            screenQuad->Unlock();
        }
    }
    return mainBuffer && screenQuad;
}

// Counts volume sides in the stencil buffer, then paints the whole screen where the count is not
// zero. A surface inside the volume has a near side in front of it and the far side behind it: +1
// and nothing, so 1. One beyond the volume gets +1 and -1, so 0; one in front of it gets no count.
bool vn_Shadow::DrawVolume(int view)
{
    IDirect3DDevice9* device = qk_SceneDevice();
    if (!device || !qk_ScenePlayerFlag("StencilBuffer")) return false;
    if ((!mainBuffer || !screenQuad || Moves(object)) && !BuildVolume()) return false;
    if (!mainBuffer || !screenQuad) return false;
    // The count starts from zero for each shadow; otherwise the marks of one drawn earlier would
    // be painted again in this colour.
    Check(device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), __LINE__);
    StateGuard s(device);
    // The sides must be tested against the scene's depth but not written to it, or the first pass
    // would hide sides from the second.
    s.Set(D3DRS_ZWRITEENABLE, FALSE, __LINE__);
    s.Set(D3DRS_STENCILENABLE, TRUE, __LINE__);
    s.Set(D3DRS_STENCILFUNC, D3DCMP_ALWAYS, __LINE__);
    s.Set(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP, __LINE__);
    s.Set(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP, __LINE__);
    s.Set(D3DRS_STENCILREF, 1, __LINE__);
    s.Set(D3DRS_STENCILMASK, 0xFFFFFFFF, __LINE__);
    s.Set(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF, __LINE__);
    s.Set(D3DRS_ALPHABLENDENABLE, TRUE, __LINE__);
    // Zero times the source plus one times the target leaves the picture unchanged, so these
    // passes write only to the stencil.
    s.Set(D3DRS_SRCBLEND, D3DBLEND_ZERO, __LINE__);
    s.Set(D3DRS_DESTBLEND, D3DBLEND_ONE, __LINE__);
    s.Set(D3DRS_SHADEMODE, D3DSHADE_FLAT, __LINE__);
    s.Set(D3DRS_CULLMODE, D3DCULL_CCW, __LINE__);
    // One winding raises the count where the depth test passes; the second pass culls the other
    // winding and lowers it.
    s.Set(D3DRS_STENCILPASS, D3DSTENCILOP_INCR, __LINE__);
    Check(device->SetFVF(D3DFVF_XYZ), __LINE__);
    Check(device->SetStreamSource(0, mainBuffer, 0, 12), __LINE__);
    Check(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, vertexCount / 3), __LINE__);
    s.Set(D3DRS_CULLMODE, D3DCULL_CW, __LINE__);
    s.Set(D3DRS_STENCILPASS, D3DSTENCILOP_DECR, __LINE__);
    Check(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, vertexCount / 3), __LINE__);
    // Pixels whose count is 1 or more take the shadow colour.
    s.Set(D3DRS_SHADEMODE, DWORD(scene->View(view).ShadeMode), __LINE__);
    s.Set(D3DRS_ZWRITEENABLE, TRUE, __LINE__);
    // From here the stencil alone decides which pixels of the full-screen quad are painted.
    s.Set(D3DRS_ZENABLE, FALSE, __LINE__);
    s.Set(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, __LINE__);
    s.Set(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, __LINE__);
    s.Set(D3DRS_STENCILFUNC, D3DCMP_LESSEQUAL, __LINE__);
    s.Set(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP, __LINE__);
    Check(device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE), __LINE__);
    Check(device->SetStreamSource(0, screenQuad, 0, sizeof(ScreenVertex)), __LINE__);
    Check(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), __LINE__);
    return true;
}

// Writes every triangle, already flattened and coloured, as three separate vertices. The buffer
// size depends only on the face count (10 faces take 480 bytes), so a moving object refills the
// same buffer instead of making a new one.
bool vn_Shadow::BuildFlattenedMesh()
{
    if (!ComputeFlattenMatrix()) return false;
    D3DXMATRIX m;
    const bool animated = AnimatedTransform(object, &m);
    const uint32_t bytes = object->faceCount * 3 * 16;
    if (mainBuffer && mainBufferBytes != bytes) VN_SAFE_RELEASE(mainBuffer);
    if (!mainBuffer) mainBuffer = MakeBuffer(bytes, D3DFVF_XYZ | D3DFVF_DIFFUSE);
    mainBufferBytes = mainBuffer ? bytes : 0;
    // Zero until the vertices are written, so a build that stops early does not claim vertices it
    // never filled.
    vertexCount = 0;
    void* data = nullptr;
    if (!mainBuffer || !Check(mainBuffer->Lock(0, 0, &data, 0), __LINE__)) return false;
    if (!object->LockVertices())
    {
        mainBuffer->Unlock();
        return false;
    }
    object->LockIndices();
    const D3DCOLOR c = ColourWithOpacity();
    auto* out = static_cast<ColouredVertex*>(data);
    for (uint32_t f = 0; f < object->faceCount; ++f)
    {
        uint32_t i[3] = {0, 0, 0};
        const bool valid = object->GetFaceIndices(f, &i[0], &i[1], &i[2]) && i[0] < object->vertexCount &&
                           i[1] < object->vertexCount && i[2] < object->vertexCount;
        for (int k = 0; k < 3; ++k)
        {
            D3DXVECTOR3 p(0, 0, 0);
            if (valid) object->GetVertexPosition(i[k], &p);
            if (animated) D3DXVec3TransformCoord(&p, &p, &m);
            // The animation comes first and the flattening last, so the result lies on the shadow
            // plane. TransformCoord divides by w, which the shadow matrix relies on.
            D3DXVec3TransformCoord(&p, &p, &shadowMatrix);
            // A face naming a missing vertex collapses to one point: it draws nothing.
            *out++ = {p.x, p.y, p.z, c};
        }
    }
    object->UnlockIndices(false);
    object->UnlockVertices(false);
    mainBuffer->Unlock();
    vertexCount = object->faceCount * 3;
    return true;
}

// Draws the flattened triangles as one coat of colour, without lighting, since the shadow colour
// is already in the vertices.
bool vn_Shadow::DrawPlanarFlatten(int view)
{
    IDirect3DDevice9* device = qk_SceneDevice();
    if (!device) return false;
    if ((!mainBuffer || Moves(object)) && !BuildFlattenedMesh()) return false;
    if (!mainBuffer) return false;
    // Comes before the guard so that the values the guard saves, and later puts back, are the
    // reset ones.
    scene->ResetRenderStates();
    StateGuard s(device);
    s.Set(D3DRS_ALPHABLENDENABLE, TRUE, __LINE__);
    s.Set(D3DRS_LIGHTING, FALSE, __LINE__);
    s.Set(D3DRS_SHADEMODE, D3DSHADE_FLAT, __LINE__);
    // LESS refuses equal depth: once one triangle has stored its depth at a pixel, another in the
    // same plane does not blend there again and darken it.
    s.Set(D3DRS_ZFUNC, D3DCMP_LESS, __LINE__);
    BiasedProjection biased(view);
    Check(device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), __LINE__);
    Check(device->SetStreamSource(0, mainBuffer, 0, 16), __LINE__);
    Check(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, vertexCount / 3), __LINE__);
    return true;
}

// Turns a pixel of the light camera into the point where its line of sight meets a plane. The
// pixel is unprojected at depths 0 and 1 to get the line, which is then stretched to a fixed
// length. The result is preset to the near point before the plane test.
void vn_Shadow::ScreenPointToPlane(D3DXVECTOR3* out, float x, float y, const D3DVIEWPORT9& viewport,
                                   const D3DXPLANE& onto, const D3DXMATRIX& viewMatrix,
                                   const D3DXMATRIX& projection)
{
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    D3DXVECTOR3 nearPoint, farPoint;
    const D3DXVECTOR3 a(x, y, 0), b(x, y, 1);
    D3DXVec3Unproject(&nearPoint, &a, &viewport, &projection, &viewMatrix, &world);
    D3DXVec3Unproject(&farPoint, &b, &viewport, &projection, &viewMatrix, &world);
    D3DXVECTOR3 direction = farPoint - nearPoint;
    D3DXVec3Normalize(&direction, &direction);
    const D3DXVECTOR3 end = nearPoint + direction * kPixelRayLength;
    *out = nearPoint;
    IntersectSegmentPlane(&nearPoint.x, &end.x, &onto.a, &out->x);
}

// Draws the object's outline, seen from the light, into an image and builds the quad that carries
// it on the shadow plane. Points go from object to light-camera pixels to texels; the quad's
// corners go from pixels back into space and then through shadowMatrix.
bool vn_Shadow::BuildShadowTexture(int view)
{
    IDirect3DDevice9* device = qk_SceneDevice();
    if (!device || !ComputeFlattenMatrix()) return false;
    // A blurred edge needs many alpha steps; a hard one manages with the single alpha bit of
    // A1R5G5B5.
    D3DFORMAT format = blurWidth >= 1 || blurHeight >= 1 ? D3DFMT_A8R8G8B8 : D3DFMT_A1R5G5B5;
    UINT w = UINT(std::max(textureWidth, 1)), h = UINT(std::max(textureHeight, 1));
    if (FAILED(D3DXCheckTextureRequirements(device, &w, &h, nullptr, 0, &format, D3DPOOL_MANAGED)))
        return false;
    // Sizes only grow: if the device asks for 128 where 100 was set, 128 is kept in the member,
    // while a smaller answer is ignored.
    textureWidth = std::max(textureWidth, int(w));
    textureHeight = std::max(textureHeight, int(h));

    // The light camera; an up axis along the light is replaced by another.
    const D3DXVECTOR3 p = Pivot();
    const vn_View& v = scene->View(view);
    D3DXVECTOR3 up = v.Up, toward = p - lightPosition, side;
    D3DXVec3Cross(&side, &up, &toward);
    // Compares squared lengths, so it triggers when the sine of the angle, for a unit up, is about
    // 1e-6 or less. The negated form catches NaN too. LookAt would otherwise have no sideways
    // axis.
    if (!(D3DXVec3LengthSq(&side) > 1e-12f * D3DXVec3LengthSq(&toward)))
    {
        up = std::fabs(toward.x) < std::fabs(toward.y) ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 1, 0);
        static bool logged = false;
        qk_SceneLogOnce(logged, "Shadows: the light looks along the view's up; another up axis is used");
    }
    D3DXMATRIX viewMatrix, world;
    D3DXMatrixLookAtRH(&viewMatrix, &lightPosition, &p, &up);
    D3DXMatrixIdentity(&world);
    const D3DXMATRIX& projection = v.Perspective ? v.perspectiveProjection : v.orthoProjection;
    // Describes the texture, not the screen. It is used only for the arithmetic here and never set
    // on the device.
    const D3DVIEWPORT9 viewport{0, 0, DWORD(textureWidth), DWORD(textureHeight), 0.0f, 1.0f};

    if (!object->LockVertices()) return false;
    object->LockIndices();
    // Each vertex in light-camera pixels; those behind the light camera are left out.
    std::vector<int> px(object->vertexCount), py(object->vertexCount);
    // Marks the vertices that have a pixel. The px and py of the others stay 0 and must not be
    // read as positions.
    std::vector<uint8_t> seen(object->vertexCount, 0);
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (uint32_t i = 0; i < object->vertexCount; ++i)
    {
        D3DXVECTOR3 position, eye, screen;
        object->GetVertexPosition(i, &position);
        D3DXVec3TransformCoord(&eye, &position, &viewMatrix);
        // The right-handed view looks down -z, so points in front of the light camera have a
        // negative z.
        if (!(eye.z < 0.0f)) continue;
        D3DXVec3Project(&screen, &position, &viewport, &projection, &viewMatrix, &world);
        px[i] = PixelOf(screen.x);
        py[i] = PixelOf(screen.y);
        seen[i] = 1;
        minX = std::min(minX, px[i]);
        maxX = std::max(maxX, px[i]);
        minY = std::min(minY, py[i]);
        maxY = std::max(maxY, py[i]);
    }
    // The limits still cross only when no vertex was in front of the light camera.
    if (minX > maxX)
    {
        object->UnlockIndices(false);
        object->UnlockVertices(false);
        return false;
    }
    // Worked in double so that the difference and margin cannot overflow an int, and held to at
    // least 1 so that an outline with no width does not divide by zero.
    const double spanX = std::max(double(maxX) - minX + 2.0 * blurWidth, 1.0);
    const double spanY = std::max(double(maxY) - minY + 2.0 * blurHeight, 1.0);

    delete shadowImage;
    shadowImage =
        new vn_Image(VN_IMAGE_TEXTURE, textureWidth, textureHeight, "ShadowSurface", int(format), 1);
    {
        vn_Canvas canvas(shadowImage);
        if (canvas.Lock())
        {
            canvas.ClearToColor(0, 0, 0, 0);
            // The fill colour has red in the low byte, the shadow colour has it in the third:
            // 0x112233 becomes 0x332211.
            canvas.SetFillColorRef(((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF));
            // Drawn fully opaque; the opacity is applied at draw time, so changing it does not
            // need a new texture.
            canvas.fillA = 255;
            for (uint32_t f = 0; f < object->faceCount; ++f)
            {
                uint32_t i[3];
                if (!object->GetFaceIndices(f, &i[0], &i[1], &i[2])) continue;
                if (i[0] >= object->vertexCount || i[1] >= object->vertexCount || i[2] >= object->vertexCount)
                    continue;
                // A face with even one corner behind the light camera is dropped whole, not
                // clipped.
                if (!seen[i[0]] || !seen[i[1]] || !seen[i[2]]) continue;
                int tx[3], ty[3];
                for (int k = 0; k < 3; ++k)
                {
                    // Scales the outline to the texture and leaves a margin for the blur. With
                    // blurWidth 4, pixels 10 to 130 and a 256 texel width, spanX is 128, so pixel
                    // 10 lands on 4 and pixel 130 on 244.
                    tx[k] = int(std::trunc(blurWidth + (double(px[i[k]]) - minX) / spanX * textureWidth));
                    ty[k] = int(std::trunc(blurHeight + (double(py[i[k]]) - minY) / spanY * textureHeight));
                }
                canvas.FillTriangle(tx[0], ty[0], tx[1], ty[1], tx[2], ty[2]);
            }
            canvas.Unlock();
        }
    }
    object->UnlockIndices(false);
    object->UnlockVertices(false);
    if (blurWidth > 0 || blurHeight > 0) shadowImage->Blur(blurWidth, blurHeight, 100, false, false);

    // The quad on the plane through P across the light, carried onto the shadow plane.
    D3DXPLANE across;
    // The corners are first placed on a plane square to the light, then moved along the light by
    // shadowMatrix, so the picture stretches over the shadow plane as the light slants.
    D3DXPlaneFromPointNormal(&across, &p, &lightDirection);
    const float left = float(minX), right = float(maxX + blurWidth);
    const float top = float(minY), bottom = float(maxY - blurWidth);
    // Strip order; each row must stay paired with the same row of uv below.
    const float corners[4][2] = {{right, bottom}, {right, top}, {left, bottom}, {left, top}};
    const float uv[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    TexturedVertex quad[4];
    for (int k = 0; k < 4; ++k)
    {
        D3DXVECTOR3 onPlane;
        ScreenPointToPlane(&onPlane, corners[k][0], corners[k][1], viewport, across, viewMatrix, projection);
        D3DXVec3TransformCoord(&onPlane, &onPlane, &shadowMatrix);
        quad[k] = {onPlane.x, onPlane.y, onPlane.z, uv[k][0], uv[k][1]};
    }
    if (mainBuffer && mainBufferBytes != sizeof quad) VN_SAFE_RELEASE(mainBuffer);
    if (!mainBuffer) mainBuffer = MakeBuffer(sizeof quad, D3DFVF_XYZ | D3DFVF_TEX1);
    mainBufferBytes = mainBuffer ? uint32_t(sizeof quad) : 0;
    void* data = nullptr;
    if (!mainBuffer || !Check(mainBuffer->Lock(0, 0, &data, 0), __LINE__)) return false;
    std::memcpy(data, quad, sizeof quad);
    mainBuffer->Unlock();
    vertexCount = 4;
    return true;
}

// Draws the textured quad with the colour taken from the image and the opacity from a material.
// The texture is built only when missing and then lasts until FreeBuffers.
bool vn_Shadow::DrawProjectedTexture(int view)
{
    IDirect3DDevice9* device = qk_SceneDevice();
    if (!device) return false;
    if ((!mainBuffer || !shadowImage) && !BuildShadowTexture(view)) return false;
    if (!mainBuffer || !shadowImage || !shadowImage->texture) return false;
    scene->ResetRenderStates();
    D3DMATERIAL9 material{};
    material.Diffuse = {1, 1, 1, opacity * 0.01f};
    material.Ambient = {1, 1, 1, 0};
    Check(device->SetMaterial(&material), __LINE__);
    StateGuard s(device);
    s.Set(D3DRS_ALPHABLENDENABLE, TRUE, __LINE__);
    BiasedProjection biased(view);
    Check(device->SetTexture(0, shadowImage->texture), __LINE__);
    s.Stage(D3DTSS_COLOROP, D3DTOP_SELECTARG1, __LINE__);
    s.Stage(D3DTSS_COLORARG1, D3DTA_TEXTURE, __LINE__);
    // Texture alpha times diffuse alpha: with lighting on, a solid texel at opacity 40 comes out
    // at 0.4, and an empty one stays invisible.
    s.Stage(D3DTSS_ALPHAOP, D3DTOP_MODULATE, __LINE__);
    s.Stage(D3DTSS_ALPHAARG1, D3DTA_TEXTURE, __LINE__);
    s.Stage(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE, __LINE__);
    s.Sampler(D3DSAMP_MAGFILTER, D3DTEXF_LINEAR, __LINE__);
    s.Sampler(D3DSAMP_MINFILTER, D3DTEXF_LINEAR, __LINE__);
    Check(device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1), __LINE__);
    Check(device->SetStreamSource(0, mainBuffer, 0, sizeof(TexturedVertex)), __LINE__);
    Check(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), __LINE__);
    // The guard restores states but not the bound texture, so it is unbound here and later draws
    // do not pick up the shadow's image.
    Check(device->SetTexture(0, nullptr), __LINE__);
    return true;
}

// Draws another object with the shadow image in its first material. Without such an object, when
// it is the caster itself, or when it has no material, the shadow falls back to its own quad.
bool vn_Shadow::DrawMaterialOverride(int view)
{
    if ((!mainBuffer || !shadowImage) && !BuildShadowTexture(view)) return false;
    if (!mainBuffer || !shadowImage) return false;
    vn_Object* target = Override();
    vn_Material* material =
        target && target != object && target->MaterialCount() ? target->materials[0] : nullptr;
    if (!material) return DrawProjectedTexture(view);
    if (material->stages.empty() || !material->stages[0]) return false;
    vn_TextureStage& stage = *material->stages[0];
    // The loan of material, stage and visibility is put back on every path.
    struct Loan
    {
        vn_Material& material;
        vn_TextureStage& stage;
        vn_Object& target;
        float opacity;
        vn_Image* image;
        uint32_t flags;
        // The whole flag word is put back, so any flag the target's own Draw changed is undone as
        // well.
        ~Loan()
        {
            material.opacity = opacity;
            stage.image = image;
            target.flags = flags;
        }
    } loan{*material, stage, *target, material->opacity, stage.image, target->flags};
    // The old values are already held by the loan above; changing any of these before it would
    // make the change permanent.
    material->opacity = opacity;
    stage.image = shadowImage;
    target->flags |= VN_OF_VISIBLE;
    BiasedProjection biased(view);
    target->Draw(view, false, false);
    return true;
}

// Entry point for one shadow and one view: refresh the light, drop geometry built for another
// light, run the technique, put the world matrix back. The light must come first, since every
// technique reads its direction and position.
bool vn_Shadow::Draw(int view)
{
    if (!scene || !UpdateLight()) return false;
    // The overlay object gets no shadow, and that counts as success.
    if (qk_ObjectFromHandle(scene->overlayObject) == object) return true;
    // An exact comparison: the smallest movement of the light frees everything, and the technique
    // below then builds it anew.
    if (lightDirection != lastDirection || lightPosition != lastPosition || lightType != lastType)
        FreeBuffers();
    const D3DXMATRIX saved = scene->WorldMatrix();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The techniques draw vertices whose transforms are already worked in, so a leftover world
    // matrix would move them a second time.
    scene->SetWorldTransform(identity);
    // A negative view means the scene's current one.
    if (view < 0) view = scene->currentView;
    bool result = false;
    switch (technique)
    {
    case VN_SHADOW_VOLUME_STENCIL: result = DrawVolume(view); break;
    case VN_SHADOW_PLANAR_FLATTEN: result = DrawPlanarFlatten(view); break;
    case VN_SHADOW_TEXTURE_PROJECT: result = DrawProjectedTexture(view); break;
    case VN_SHADOW_MATERIAL_OVERRIDE: result = DrawMaterialOverride(view); break;
    default: break;
    }
    // Stored whether or not the technique succeeded, so these describe the last light tried, not
    // the last shadow drawn.
    lastDirection = lightDirection;
    lastPosition = lightPosition;
    lastType = lightType;
    scene->SetWorldTransform(saved);
    return result;
}
