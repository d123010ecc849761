// SimpleDraw.cpp - objects drawn past the material machinery: the kind dispatch of an object's
// own geometry, the plain drawing of meshes and vertex buffers without material slots (subset 0,
// points, line strips, screen quads), 2D texts and mirrors.
//
// Primitive counts come from vertex counts; a count too small for one primitive draws nothing,
// so no count wraps below zero.
#include <cmath>
#include <cstring>

#include "scene/DrawContext.h"
#include "scene/ObjectDraw.h"
#include "scene/SceneMgr.h"
#include "scene/TextBlit.h"
#include "scene/ScenePlayer.h"

namespace
{

// The behaviours a Screen Blit's draw runs again after its rebuild (which wipes their effect):
// opacity and colours always, the texture-wrap motions in the attribute-group drawing only.
bool RunsOnScreenObjects(int kind, bool attributeGroups)
{
    switch (kind)
    {
    case VN_BEH_OPACITY_ADJUST_OBJECT:
    case VN_BEH_SET_OBJECT_COLOR:
    case VN_BEH_OBJECT_COLOR_CHANGE: return true;
    case VN_BEH_WV_WRAP_MOVE:
    case VN_BEH_WV_WRAP_SCALE:
    case VN_BEH_WV_WRAP_ROTATE: return attributeGroups;
    default: return false;
    }
}
// The device's point-sprite defaults, put back after a sized point.
constexpr float kDefaultPointSize = 1.0f;
constexpr float kDefaultPointSizeMax = 64.0f;

// The whole position field is compared, not one bit: D3DFVF_XYZRHW is 0x004, but D3DFVF_XYZB1 is
// 0x006 and contains that bit too.
bool IsScreenObject(const vn_Object* o)
{
    return o->vertexBuffer && (o->fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
}

// A missing parameter list or item reads as 0, which DrawPoint takes as an unsized point. The type
// is not checked, so the index must name a float parameter.
float ParamFloat(const vn_Object* o, int index)
{
    const vn_Param* p = o->params ? o->params->GetItem(index) : nullptr;
    return p ? p->value.f : 0.0f;
}

bool ParamBool(const vn_Object* o, int index)
{
    const vn_Param* p = o->params ? o->params->GetItem(index) : nullptr;
    return p && p->value.b != 0;
}

// The comparison is bytewise and therefore exact: an element of -0.0 or 0.9999999 makes the matrix
// count as different. For the caller this only means that a transform with next to no effect is
// carried out.
bool IsIdentity(const D3DXMATRIX& m)
{
    static const D3DXMATRIX identity = []
    {
        D3DXMATRIX i;
        D3DXMatrixIdentity(&i);
        return i;
    }();
    return std::memcmp(&m, &identity, sizeof m) == 0;
}

// The four screen corners moved by the object's animation matrix; fewer than four vertices are
// left alone.
void TransformScreenCorners(vn_Object* o)
{
    // The corners are overwritten in place, so a second call on the same vertices moves them
    // again: a shift of 10 pixels applied twice gives 20. Both callers run RebuildScreenObject
    // before this.
    if (!o->animMatrix || IsIdentity(*o->animMatrix) || o->vertexCount < 4) return;
    if (!o->LockVertices()) return;
    for (uint32_t i = 0; i < 4; ++i)
    {
        float x = 0, y = 0, z = 0, rhw = 0;
        if (!o->GetScreenVertex(i, &x, &y, &z, &rhw)) continue;
        D3DXVECTOR3 p(x, y, z);
        // This divides by the resulting w, so p comes back as a plain position; rhw takes no part
        // and is written back as it was read.
        D3DXVec3TransformCoord(&p, &p, o->animMatrix.get());
        o->SetScreenVertex(i, p.x, p.y, p.z, rhw);
    }
    o->UnlockVertices(false);
}

void RebuildScreenObject(vn_Object* o, int view)
{
    CSceneMgr* s = o->scene;
    // Zero stands for no overlay object, so an object whose serial is 0 is not mistaken for it.
    // The overlay object is not rebuilt here.
    const bool overlay = s->overlayObject != 0 && s->overlayObject == o->serial;
    if (!overlay && (s->multiViewLayout || (qk_ScenePlaying() && !o->animations.empty())))
        o->RebuildGeometry(view, true, 1.0f);
}

bool DrawScreenObject(vn_Object* o, int view, bool attributeGroups)
{
    CSceneMgr* s = o->scene;
    IDirect3DDevice9* device = qk_SceneDevice();
    // Pretransformed vertices ignore the world matrix, so the reflection would not move them and
    // they would appear a second time in the same place. Leaving before the first state change
    // also means nothing has to be put back.
    if (s->mirrorPass) return true;
    // Only the attribute-group path needs this; qk_DrawSimple has already turned lighting off
    // before it gets here.
    if (attributeGroups) VN_DRAW_CHECK(device->SetRenderState(D3DRS_LIGHTING, FALSE));
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_FOGENABLE, FALSE));
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_ZENABLE, FALSE));
    RebuildScreenObject(o, view);
    if (attributeGroups)
    {
        vn_ScenePlayer& player = qk_ScenePlayer();
        const bool intoImage = player.RenderingToImage();
        // An object drawn into an image is rebuilt on each such draw and marked. The first draw to
        // the screen afterwards still sees the mark, rebuilds once more and clears it; the draw
        // after that skips this block.
        if (intoImage || (o->flags2 & VN_OF2_BUILT_FOR_IMAGE))
        {
            o->RebuildGeometry(view, true, 1.0f);
            o->flags2 =
                intoImage ? (o->flags2 | VN_OF2_BUILT_FOR_IMAGE) : (o->flags2 & ~VN_OF2_BUILT_FOR_IMAGE);
        }
    }
    // The edit box is only remembered during the scan, because its behaviour runs after the strip
    // is drawn. With several enabled ones, the last one found is used.
    vn_Animation* editBox = nullptr;
    vn_SceneBehaviours& behaviours = qk_SceneBehaviours();
    if (qk_ScenePlaying() && o->kind == VN_OBJ_SCREEN_BLIT && !o->animations.empty())
    {
        auto scan = [&](vn_Object* holder)
        {
            for (const auto& a : holder->animations)
            {
                if (!a) continue;
                // Parameter 0 is the on switch: a behaviour without it, or with it false, is
                // passed over.
                const vn_Param* on = a->params.GetItem(0);
                if (!on || !on->value.b) continue;
                if (a->kind == VN_BEH_EDIT_BOX_TEXT_ENTRY)
                    editBox = a.get();
                else if (RunsOnScreenObjects(a->kind, attributeGroups))
                    behaviours.ScreenBehaviour(o, a.get(), view, false);
            }
        };
        // The object's own behaviours run first. In plain drawing those of its ancestors follow,
        // from the parent up to the root.
        scan(o);
        if (!attributeGroups)
            for (vn_Object* p = o->parent; p; p = p->parent)
                if (!p->animations.empty()) scan(p);
        if (o->flags & VN_OF_OWN_OPACITY) VN_DRAW_CHECK(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE));
        TransformScreenCorners(o);
    }
    // A strip of n vertices holds n - 2 triangles, so the four corners give two.
    if (o->vertexCount >= 3) VN_DRAW_CHECK(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, o->vertexCount - 2));
    if (editBox) behaviours.ScreenBehaviour(o, editBox, view, true);
    // Fog and depth come back from the view's settings, not from values saved on entry, so a
    // caller that had set them differently does not get its own values back.
    const vn_View& v = s->View(view);
    VN_DRAW_CHECK(device->SetRenderState(D3DRS_FOGENABLE, v.FogEnabled));
    s->SetDeviceZEnable(v.ZBufferMode);
    return true;
}
} // namespace

bool vn_Object::DrawPoint()
{
    IDirect3DDevice9* device = qk_SceneDevice();
    if (!device) return true;
    const float size = ParamFloat(this, 3);
    // Size 0 means a point drawn with whatever point states the device holds; none of them is then
    // set or reset.
    const bool sprite = size != 0.0f;
    if (sprite)
    {
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE));
        // The device takes float states as the bit pattern in a DWORD. 2.0f must arrive as
        // 0x40000000; a plain conversion would pass the integer 2, which read as a float is almost
        // zero.
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSIZE, pl_FloatBits(size)));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALEENABLE, ParamBool(this, 4)));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSIZE_MAX, pl_FloatBits(ParamFloat(this, 5))));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSIZE_MIN, pl_FloatBits(ParamFloat(this, 6))));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALE_A, pl_FloatBits(ParamFloat(this, 7))));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALE_B, pl_FloatBits(ParamFloat(this, 8))));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALE_C, pl_FloatBits(ParamFloat(this, 9))));
    }
    // One point is drawn, however many vertices the buffer holds.
    if (vertexCount >= 1) VN_DRAW_CHECK(device->DrawPrimitive(D3DPT_POINTLIST, 0, 1));
    if (sprite)
    {
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSPRITEENABLE, FALSE));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSIZE, pl_FloatBits(kDefaultPointSize)));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALEENABLE, FALSE));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSIZE_MAX, pl_FloatBits(kDefaultPointSizeMax)));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSIZE_MIN, pl_FloatBits(1.0f)));
        // With A = 1 and B = C = 0 the distance term A + B*d + C*d*d is 1 at every distance, so
        // scaling no longer depends on depth.
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALE_A, pl_FloatBits(1.0f)));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALE_B, 0));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_POINTSCALE_C, 0));
    }
    return true;
}

bool qk_DrawVertexBuffer(vn_Object* o, int view, bool attributeGroups)
{
    IDirect3DDevice9* device = qk_SceneDevice();
    vn_ScenePlayer& player = qk_ScenePlayer();
    if (!device || !o->vertexBuffer) return true;
    // Format and stream are bound before the kinds part ways, because DrawPoint and
    // DrawScreenObject issue their draw calls without binding anything themselves.
    player.DeviceSetFVF(o->fvf);
    player.DeviceSetStreamSource(o->vertexBuffer, UINT(o->stride));
    if (o->kind == VN_OBJ_POINT)
    {
        if (!attributeGroups) return o->DrawPoint();
        // Full ambient is set for the point alone and the view's own ambient follows it. If the
        // first call fails the point is not drawn and the failure is returned.
        if (!VN_DRAW_CHECK(device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF))) return false;
        o->DrawPoint();
        return VN_DRAW_CHECK(device->SetRenderState(D3DRS_AMBIENT, o->scene->View(view).AmbientColor));
    }
    if (IsScreenObject(o)) return DrawScreenObject(o, view, attributeGroups);
    if (o->vertexCount >= 2) VN_DRAW_CHECK(device->DrawPrimitive(D3DPT_LINESTRIP, 0, o->vertexCount - 1));
    return true;
}

bool qk_DrawSimple(vn_Object* o, int view)
{
    CSceneMgr* s = o->scene;
    IDirect3DDevice9* device = qk_SceneDevice();
    s->ResetRenderStates();
    const bool ownOpacity = (o->flags & VN_OF_OWN_OPACITY) != 0;
    if (ownOpacity) VN_DRAW_CHECK(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE));
    // Outside a begun scene nothing is drawn, but the states around the draw are still set and put
    // back.
    if (qk_SceneBegun())
    {
        if (o->mesh)
            VN_DRAW_CHECK(o->mesh->DrawSubset(0));
        else if (o->vertexBuffer)
        {
            VN_DRAW_CHECK(device->SetRenderState(D3DRS_LIGHTING, FALSE));
            qk_DrawVertexBuffer(o, view, false);
            const vn_View& v = s->View(view);
            // Lighting returns to the view's setting only for solid fill; in wireframe or point
            // fill it stays off after this draw.
            if (v.FillMode == D3DFILL_SOLID)
                VN_DRAW_CHECK(device->SetRenderState(D3DRS_LIGHTING, v.Lighting));
        }
    }
    if (ownOpacity) VN_DRAW_CHECK(device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE));
    return true;
}

bool qk_DrawObjectGeometry(vn_Object* o, int view, bool lighting)
{
    CSceneMgr* s = o->scene;
    const bool running = qk_ScenePlaying();
    const bool particles = o->kind == VN_OBJ_PARTICLE_SYSTEM || o->kind == VN_OBJ_PLANE_PARTICLES ||
                           o->kind == VN_OBJ_PROJECTILE || o->kind == VN_OBJ_FLOCK;
    // The order of these tests decides the path: a skinned object goes to DrawSkinned whatever its
    // kind, and each special case returns before the general mesh and buffer drawing.
    if (o->skin)
    {
        o->DrawSkinned(view);
        return true;
    }
    // While the scene is not playing, a particle object falls through and is drawn by its own mesh
    // or vertex buffer, if it has one.
    if (particles && o->kindData && running)
    {
        qk_SceneParticles().DrawParticles(o, view);
        return true;
    }
    if (o->kind == VN_OBJ_2D_TEXT_BLIT && o->kindData)
    {
        auto* text = dynamic_cast<vn_TextBlit*>(o->kindData.get());
        if (!text || s->mirrorPass) return true;
        RebuildScreenObject(o, view);
        if (running && !o->animations.empty())
        {
            // Evaluation comes before the corners are moved, since that step reads the animation
            // matrix.
            qk_FrameObserver().EvaluateAnimations(o);
            TransformScreenCorners(o);
        }
        text->Draw(o, view, nullptr, nullptr);
        return true;
    }
    if (o->kind == VN_OBJ_MIRROR && o->mesh) return qk_DrawMirror(o, view);
    if (o->mesh || o->vertexBuffer)
    {
        if (o->groupMatrix && o->kind != VN_OBJ_FLOCK && o->IsLocalTransform())
            s->SetWorldTransform(*o->groupMatrix);
        // Inside a Reference's draw its first material stands for the template's slots, also
        // where the template has none.
        if (o->materials.empty() && !o->lightMap && !s->overrideMaterial) return qk_DrawSimple(o, view);
        return qk_DrawAttributeGroups(o, view, lighting);
    }
    return true;
}

bool qk_DrawMirror(vn_Object* o, int view)
{
    CSceneMgr* s = o->scene;
    IDirect3DDevice9* device = qk_SceneDevice();
    // The reflected pass below draws the scene's objects, mirrors included. Without this return
    // two mirrors, or even one, would recurse without end.
    if (s->mirrorPass) return true;
    D3DXVECTOR3 p[4];
    if (o->vertexCount < 4 || !o->LockVertices()) return true;
    bool read = true;
    // The call stands left of the && so that it runs for all four corners even after one has
    // failed.
    for (uint32_t i = 0; i < 4; ++i)
        read = o->GetVertexPosition(i, &p[i]) && read;
    o->UnlockVertices(false);
    if (!read) return true;
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    bool moved = false;
    o->ApplyAnimatedTransforms(&m, &moved);
    if (moved)
        for (D3DXVECTOR3& q : p)
            D3DXVec3TransformCoord(&q, &q, &m);
    vn_View& v = s->View(view);
    D3DXPLANE plane;
    // The first three corners alone define the plane; the fourth is taken to lie in it. The normal
    // has length 1 for a real triangle and 0 for corners on one line, hence the small threshold.
    // Writing the test as !(x > limit) makes NaN count as degenerate too.
    D3DXPlaneFromPoints(&plane, &p[0], &p[1], &p[2]);
    // A quad without area has no plane: there is nothing to reflect in.
    const bool degenerate = !(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c > 1e-12f) ||
                            !std::isfinite(plane.a + plane.b + plane.c + plane.d);
    if (!degenerate)
    {
        // Everything the reflected pass changes is put back, also when a draw inside it fails.
        struct MirrorScope
        {
            CSceneMgr* s;
            IDirect3DDevice9* device;
            vn_View& v;
            int view;
            uint8_t frustumCull;
            D3DXMATRIX world;
            // This value stays in place if the device cannot report its cull mode.
            DWORD cull = D3DCULL_CW;
            ~MirrorScope()
            {
                s->SetWorldTransform(world);
                s->UpdateViewFrustum(view);
                VN_DRAW_CHECK(device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0));
                VN_DRAW_CHECK(device->SetRenderState(D3DRS_CULLMODE, cull));
                s->mirrorPass = 0;
                v.FrustumCull = frustumCull;
            }
        } scope{s, device, v, view, v.FrustumCull, s->WorldMatrix()};
        device->GetRenderState(D3DRS_CULLMODE, &scope.cull);
        s->mirrorPass = 1;
        // Culling is tested against the unreflected view, so an object behind the viewer would be
        // dropped although its mirror image is visible.
        v.FrustumCull = 0;
        D3DXMATRIX reflect;
        // For the plane z = 0 this takes the point (1, 2, 3) to (1, 2, -3).
        D3DXMatrixReflect(&reflect, &plane);
        s->SetWorldTransform(reflect);
        // A reflection reverses the winding of every triangle, so where clockwise faces were
        // culled before, counter-clockwise ones must be culled now to keep the same sides visible.
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW));
        // Four planes run through the eye and one edge of the quad each, limiting the image to the
        // mirror's outline. The fifth is the mirror plane with its corners reversed, so its normal
        // is flipped: an object 3 in front of the mirror lands at -3 after reflection, which is +3
        // here and is kept, while one behind the mirror is cut away.
        const D3DXVECTOR3* planes[5][3] = {{&p[1], &p[0], &v.Eye},
                                           {&p[2], &p[1], &v.Eye},
                                           {&p[3], &p[2], &v.Eye},
                                           {&p[0], &p[3], &v.Eye},
                                           {&p[2], &p[1], &p[0]}};
        for (DWORD i = 0; i < 5; ++i)
        {
            D3DXPLANE clip;
            D3DXPlaneFromPoints(&clip, planes[i][0], planes[i][1], planes[i][2]);
            VN_DRAW_CHECK(device->SetClipPlane(i, &clip.a));
        }
        // 31 is binary 11111, one bit for each of the planes 0 to 4.
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_CLIPPLANEENABLE, 31));
        CSceneMgr::WalkGuard walk(s);
        // Index and size are read afresh each turn, so no iterator is held across a Draw; empty
        // entries are skipped.
        for (size_t i = 0; i < s->Objects().size(); ++i)
            if (s->Objects()[i]) s->Objects()[i]->Draw(view, false, false);
    }
    // The scope has ended, so the quad is drawn with the former world matrix and no clip planes.
    // It is blended over the reflection, its alpha deciding how much shows through; a degenerate
    // mirror gets this step alone.
    if (qk_SceneBegun())
    {
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
        VN_DRAW_CHECK(o->mesh->DrawSubset(0));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA));
        VN_DRAW_CHECK(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
    }
    return true;
}
