// Render pass and object drawing on the real device: the pass's order (physics, update pass,
// ScenePreDraw), lighting against closed-form Direct3D lighting, fog, culling, References,
// points and lines, and the device states after each draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "foundation/SeamSlot.h"
#include "scene/DrawContext.h"
#include "scene/ParticleSystem.h"
#include "scene/TextBlit.h"
#include "tests/scene/DrawFixture.h"

using scenetest::ColourNear;
using scenetest::DrawTest;

namespace
{
// Records the objects whose behaviours the frame evaluates, in order, in place of evaluating them;
// then runs after each.
struct OrderObserver : vn_FrameObserver
{
    std::vector<vn_Object*> order;
    // Runs after the object has been recorded, so a test can change the scene in the middle of a
    // pass and still count the object that triggered it. It may stay empty, so it is tested before
    // the call.
    std::function<void()> then;
    void EvaluateAnimations(vn_Object* object) override
    {
        order.push_back(object);
        if (then) then();
    }
};

// Gives the colour without alpha, since the pixels read back are compared as 0x00RRGGBB. Each
// channel rounds to the nearest byte: 0.75 becomes 191.25 and then 191 (0xBF).
D3DCOLOR ToColour(float r, float g, float b)
{
    // The clamp has to come before the scaling: a lit sum of 1.2 would give 306, which needs nine
    // bits and would spill into the next channel.
    auto byte = [](float v) { return D3DCOLOR(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

// Does nothing when the object has no parameters or the index yields none, so a wrong index shows
// up only in what the test checks later.
void SetBool(vn_Object* o, int index, bool value)
{
    if (vn_Param* p = o->params ? o->params->GetItem(index) : nullptr) p->value.b = value;
}

// The device states a draw must leave as it found them.
struct DeviceStates
{
    D3DMATRIX world;
    D3DMATRIX projection;
    // Holds the values in the order of kStates in ReadStates. The count 14 stands here, in that
    // table, in its loop and in the comparison, and all four must change together.
    DWORD states[14];
    bool operator==(const DeviceStates& o) const
    {
        // Matrices are compared bit by bit, with no tolerance. A draw therefore has to put back
        // the very matrix it found; one worked out again with rounding, or with -0 for 0, counts
        // as a change.
        return std::memcmp(&world, &o.world, sizeof world) == 0 &&
               std::memcmp(&projection, &o.projection, sizeof projection) == 0 &&
               std::equal(states, states + 14, o.states);
    }
};

DeviceStates ReadStates(IDirect3DDevice9* device)
{
    static constexpr D3DRENDERSTATETYPE kStates[14] = {
        D3DRS_CULLMODE,    D3DRS_ALPHABLENDENABLE,  D3DRS_SRCBLEND,      D3DRS_DESTBLEND,
        D3DRS_BLENDFACTOR, D3DRS_FOGENABLE,         D3DRS_LIGHTING,      D3DRS_CLIPPLANEENABLE,
        D3DRS_POINTSIZE,   D3DRS_POINTSPRITEENABLE, D3DRS_POINTSIZE_MAX, D3DRS_NORMALIZENORMALS,
        D3DRS_ZENABLE,     D3DRS_FILLMODE};
    // Zeroed first, so a state the device fails to report compares as 0 on both sides and not as
    // leftover stack contents.
    DeviceStates s{};
    device->GetTransform(D3DTS_WORLD, &s.world);
    device->GetTransform(D3DTS_PROJECTION, &s.projection);
    for (int i = 0; i < 14; ++i)
        device->GetRenderState(kStates[i], &s.states[i]);
    return s;
}

// The exact distance along the ray from the eye through a pixel to a sphere, or -1.
float RaySphere(const D3DXVECTOR3& o, const D3DXVECTOR3& d, const D3DXVECTOR3& c, float r)
{
    const D3DXVECTOR3 oc = o - c;
    // Solves t*t + 2*b*t + cc = 0 for the distance t. The leading factor is taken as 1, so d must
    // have unit length; callers normalise it first.
    const double b = D3DXVec3Dot(&oc, &d), cc = D3DXVec3Dot(&oc, &oc) - double(r) * r;
    const double disc = b * b - cc;
    if (disc < 0) return -1;
    // The smaller root is the side facing the eye, provided the eye is outside the sphere. With
    // the eye 10 from the centre and radius 2.5: b = -10, cc = 93.75, disc = 6.25, so t = 10 - 2.5
    // = 7.5.
    return float(-b - std::sqrt(disc));
}

class RenderPassTest : public DrawTest
{
};
} // namespace

TEST_F(RenderPassTest, EmptySceneIsClearedAndRunsNothingElse)
{
    // Running, because only then would an update pass, an event or a ScenePreDraw call show up; a
    // stopped scene would pass the last two checks whatever the empty scene did.
    player.playState = VN_PLAY_RUNNING;
    scene->View(0).BackColor = 0xFF204060;
    // White first, so the back colour read below can only come from RenderView's own clear.
    Clear(0xFFFFFFFF);
    EXPECT_TRUE(scene->RenderView(0, false));
    EXPECT_EQ(Pixel(320, 240), 0x204060u);
    EXPECT_TRUE(player.events.empty());
    EXPECT_EQ(player.preDrawCalls, 0);
}

TEST_F(RenderPassTest, ClearFollowsClearBackAndDepthMode)
{
    // Makes the scene non-empty, which keeps this test off the path of the empty scene. The pixel
    // probed at (5, 5) lies in the corner, clear of the square.
    MakeSquare(1.0f);
    struct Case
    {
        uint8_t clearBack;
        int zMode;
        D3DCOLOR expected;
    } cases[] = {{1, 1, 0x102030}, {0, 1, 0xFFFFFF}, {0, 0, 0xFFFFFF}};
    // Only the first case asks for the back colour. In the other two the white laid down
    // beforehand has to survive, with depth mode 1 as well as with 0.
    for (const Case& c : cases)
    {
        scene->View(0).ClearBack = c.clearBack;
        scene->View(0).ZBufferMode = c.zMode;
        scene->View(0).BackColor = 0xFF102030;
        Clear(0xFFFFFFFF);
        scene->RenderView(0, false);
        EXPECT_EQ(Pixel(5, 5), c.expected) << int(c.clearBack) << " " << c.zMode;
    }
}

TEST_F(RenderPassTest, StoppedScenesDrawWithoutUpdatingRunningOnesUpdateCarsFirst)
{
    // Declared before the install object, so it is destroyed after it and the installed pointer
    // stays valid for as long as the install lasts.
    OrderObserver observer;
    const vn_SeamInstall<vn_FrameObserver> install(qk_FrameObserver, qk_SetFrameObserver, &observer);
    const std::vector<vn_Object*>& order = observer.order;
    vn_Object* first = MakeSquare(1.0f);
    vn_Object* car = MakeSquare(0.5f);
    vn_Object* text = scene->CreateObject(VN_OBJ_2D_TEXT_BLIT, true);
    vn_Object* hidden = scene->CreateObject(VN_OBJ_MESH, false);
    // The third animated object hangs under a 2D text object. It is there to be left out: the
    // running frame below evaluates two objects, not three.
    text->AddChild(hidden, true, true, false, -1);
    for (vn_Object* o : {first, car, hidden})
        o->animations.push_back(std::make_unique<vn_Animation>(scene));
    // The kind of its first behaviour moves this object to the front of the update order, although
    // it was created after the other square.
    car->animations[0]->kind = 44;
    car->animations[0]->params.AllocateItems(1);

    // The stopped frame comes first, while the list is still empty, so anything it evaluated or
    // raised would be seen at once.
    player.playState = VN_PLAY_STOPPED;
    scene->RenderView(0, false);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(player.events.empty());
    EXPECT_NE(Pixel(320, 240), 0u) << "a stopped scene still draws";

    player.playState = VN_PLAY_RUNNING;
    scene->RenderView(0, false);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], car);
    EXPECT_EQ(order[1], first);
    ASSERT_EQ(player.events.size(), 1u);
    EXPECT_EQ(player.events[0], 28);
    EXPECT_EQ(player.preDrawCalls, 1);
}

TEST_F(RenderPassTest, ADroppedUpdateListStopsThePass)
{
    vn_Object* a = MakeSquare(1.0f);
    vn_Object* b = MakeSquare(0.5f);
    for (vn_Object* o : {a, b})
        o->animations.push_back(std::make_unique<vn_Animation>(scene));
    OrderObserver observer;
    // Drops the object lists from inside the pass that is walking them, as a behaviour that adds
    // or deletes objects could.
    observer.then = [&] { scene->InvalidateObjectLists(); };
    const vn_SeamInstall<vn_FrameObserver> install(qk_FrameObserver, qk_SetFrameObserver, &observer);
    player.playState = VN_PLAY_RUNNING;
    scene->RunUpdatePass();
    // Two objects have behaviours but only the first is evaluated: the pass has to notice that its
    // list is gone before it takes the next entry.
    EXPECT_EQ(observer.order.size(), 1u);
}

TEST_F(RenderPassTest, HeadlightAndSceneLightMatchDirect3DLighting)
{
    // Material diffuse and ambient; the view's ambient 0x404040.
    const D3DCOLORVALUE diffuse{0.6f, 0.3f, 0.9f, 1}, ambient{0.2f, 0.4f, 0.1f, 1};
    // The view's ambient channel 0x40 as a fraction, about 0.251. It multiplies the material's
    // ambient in both closed forms below.
    const float global = 64.0f / 255.0f;
    vn_Material* m = Material("Paint", diffuse, ambient);
    const D3DXVECTOR3 centre(0, 0, 0);
    const float r = 2.5f;
    // Finely divided, because fixed-function lighting is computed at the vertices and interpolated
    // between them; coarse faces would stray from the exact sphere by more than the tolerance.
    vn_Object* sphere = MakeSphere(r, centre, 64, 128);
    sphere->SetMaterial(m, 0);
    scene->View(0).AmbientColor = 0x00404040;
    // The closed forms have no specular term, so highlights must be off for them to hold.
    scene->View(0).SpecHighlights = 0;

    // Draws one frame and compares a grid of pixels with the colour that lit returns for the point
    // and unit normal seen there. The grid has 7 by 7 probes around the middle of the 640 by 480
    // picture; probes that miss the sphere or see it at a slant are skipped.
    auto expect =
        [&](const char* what, const std::function<D3DXVECTOR3(const D3DXVECTOR3&, const D3DXVECTOR3&)>& lit)
    {
        Clear();
        scene->RenderView(0, true);
        const std::vector<D3DCOLOR> pixels = Pixels();
        const vn_View& v = scene->View(0);
        int probed = 0;
        for (int y = 150; y <= 330; y += 30)
            for (int x = 230; x <= 410; x += 30)
            {
                D3DXVECTOR3 o, d;
                scene->ScreenPointToRay(&o, &d, x, y, 0, false);
                // RaySphere relies on a unit direction, and the hit point below is the eye plus
                // this direction times the distance.
                D3DXVec3Normalize(&d, &d);
                const float t = RaySphere(v.Eye, d, centre, r);
                if (t < 0) continue;
                const D3DXVECTOR3 hit = v.Eye + d * t;
                D3DXVECTOR3 n = (hit - centre) / r;
                // Away from the silhouette, where the tessellation differs from the sphere.
                const D3DXVECTOR3 toEye = -d;
                // Keeps normals within 60 degrees of the direction to the eye, as the cosine of 60
                // degrees is 0.5.
                if (D3DXVec3Dot(&n, &toEye) < 0.5f) continue;
                const D3DXVECTOR3 c = lit(hit, n);
                EXPECT_TRUE(ColourNear(pixels[size_t(y) * 640 + x], ToColour(c.x, c.y, c.z), 2))
                    << what << " at " << x << "," << y;
                ++probed;
            }
        // Guards against a hollow pass: if the sphere were missed or the rays were wrong, every
        // probe would be skipped and no colour would be compared.
        EXPECT_GT(probed, 10);
    };
    // The headlight: directional along the view.
    expect("headlight",
           [&](const D3DXVECTOR3&, const D3DXVECTOR3& n)
           {
               // Points towards the light, the reverse of the direction in which it shines. The
               // device check at the end of this test reads that direction as +y.
               D3DXVECTOR3 l(0, -1, 0);
               const float k = std::max(0.0f, D3DXVec3Dot(&n, &l));
               // Ambient is added outside the factor k. Where the surface faces the light fully,
               // red is 0.6 * 255 + 0.2 * 64 = 165.8, so 166.
               return D3DXVECTOR3(diffuse.r * k + ambient.r * global, diffuse.g * k + ambient.g * global,
                                  diffuse.b * k + ambient.b * global);
           });

    // A scene light: a point light, constant attenuation, the light's own ambient 0.
    vn_Object* light = scene->CreateObject(VN_OBJ_LIGHT, true);
    light->flags |= VN_OF_VISIBLE;
    SetBool(light, 2, true);
    auto record = std::make_unique<vn_LightRecord>();
    record->light.Type = D3DLIGHT_POINT;
    record->light.Diffuse = {0.8f, 0.9f, 1.0f, 0};
    record->light.Position = {-6, -6, 4};
    // Direct3D gives no light beyond the range. The sphere's farthest point is about 12 units from
    // the light, so the range never cuts in and the closed form can leave it out.
    record->light.Range = 100;
    record->light.Attenuation0 = 1;
    light->kindData = std::move(record);
    // The light got its flags and record after it was created, so the object lists are dropped to
    // have the next frame gather it.
    scene->InvalidateObjectLists();
    const D3DXVECTOR3 lightAt(-6, -6, 4);
    expect("point light",
           [&](const D3DXVECTOR3& p, const D3DXVECTOR3& n)
           {
               D3DXVECTOR3 l = lightAt - p;
               D3DXVec3Normalize(&l, &l);
               const float k = std::max(0.0f, D3DXVec3Dot(&n, &l));
               // There is no headlight term here: a scene light replaces the headlight and is not
               // added to it. Blue shows no light factor because the light's blue is 1.
               return D3DXVECTOR3(diffuse.r * 0.8f * k + ambient.r * global,
                                  diffuse.g * 0.9f * k + ambient.g * global,
                                  diffuse.b * k + ambient.b * global);
           });
    // DefLighting ignores the scene's lights: the headlight again.
    scene->View(0).DefLighting = 1;
    DWORD enabled = 0;
    // Sets the lights without drawing, then asks the device itself what it holds in slot 0.
    scene->SetViewLights(0, nullptr);
    device->GetLightEnable(0, reinterpret_cast<BOOL*>(&enabled));
    EXPECT_TRUE(enabled);
    D3DLIGHT9 set{};
    device->GetLight(0, &set);
    // The point light of the last frame used this scene too, so a directional type shows that slot
    // 0 was overwritten with the headlight.
    EXPECT_EQ(set.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_NEAR(set.Direction.y, 1.0f, 1e-6);
}

TEST_F(RenderPassTest, NoMoreThanEightSceneLightsReachTheDevice)
{
    // Eleven lights that would each qualify, three more than the limit, so the count below has to
    // come from the limit and not from the number of lights.
    for (int i = 0; i < 11; ++i)
    {
        vn_Object* light = scene->CreateObject(VN_OBJ_LIGHT, true);
        light->flags |= VN_OF_VISIBLE;
        SetBool(light, 2, true);
        auto record = std::make_unique<vn_LightRecord>();
        record->light.Type = D3DLIGHT_DIRECTIONAL;
        record->light.Direction = {0, 1, 0};
        light->kindData = std::move(record);
    }
    scene->InvalidateObjectLists();
    scene->SetViewLights(0, nullptr);
    EXPECT_EQ(scene->deviceLightsSet, 8);
    EXPECT_TRUE(scene->DisableLights());
    EXPECT_EQ(scene->deviceLightsSet, 0);
}

TEST_F(RenderPassTest, LinearVertexFogAtKnownDepths)
{
    vn_Material* m = Material("White", {1, 1, 1, 1});
    // The near square sits left and the far one right, so neither covers the other.
    for (float y : {0.0f, 5.0f})
        MakeSquare(0.6f, y, y == 0.0f ? -1.5f : 1.5f)->SetMaterial(m, 0);
    vn_View& v = scene->View(0);
    v.FogEnabled = 1;
    v.FogType = 0;
    v.FogFormula = D3DFOG_LINEAR;
    v.FogStart = 5;
    v.FogEnd = 25;
    // Fog follows depth along the view and not the distance from the eye, so the sideways shift of
    // 1.5 does not alter the expected factors.
    v.FogRangeBased = 0;
    // With black fog and white squares the pixel is the fog factor itself: (25 - 10) / (25 - 5) =
    // 0.75 and (25 - 15) / 20 = 0.5.
    v.FogColor = 0x00000000;
    v.AmbientColor = 0;
    // The fields of the view reach the device through this call, so it has to follow the changes
    // to them.
    scene->ApplyViewRenderStates(0);
    Clear();
    scene->RenderView(0, true);
    // Depth 10 is a quarter into the fog (factor 0.75), depth 15 half (0.5).
    const POINT nearSquare = Screen(D3DXVECTOR3(-1.5f, 0, 0)), farSquare = Screen(D3DXVECTOR3(1.5f, 5, 0));
    EXPECT_TRUE(ColourNear(Pixel(nearSquare.x, nearSquare.y), ToColour(0.75f, 0.75f, 0.75f), 2));
    EXPECT_TRUE(ColourNear(Pixel(farSquare.x, farSquare.y), ToColour(0.5f, 0.5f, 0.5f), 2));
}

TEST_F(RenderPassTest, TwoSidedMaterialsDrawFromBehindOneSidedAreCulled)
{
    // Seen from behind the faces get no diffuse light: the ambient term shows them.
    vn_Material* one = Material("One", {1, 0, 0, 1}, {1, 0, 0, 1});
    vn_Material* two = Material("Two", {0, 1, 0, 1}, {0, 1, 0, 1});
    two->twoSided = 1;
    MakeSquare(1.0f, 0, -1.5f)->SetMaterial(one, 0);
    MakeSquare(1.0f, 0, 1.5f)->SetMaterial(two, 0);
    Look(D3DXVECTOR3(0, 10, 0), D3DXVECTOR3(0, 0, 0));
    scene->View(0).AmbientColor = 0x00FFFFFF;
    scene->ApplyViewRenderStates(0);
    Clear();
    scene->RenderView(0, true);
    const POINT a = Screen(D3DXVECTOR3(-1.5f, 0, 0)), b = Screen(D3DXVECTOR3(1.5f, 0, 0));
    // The one-sided square leaves the cleared black, although the full ambient light would have
    // made it bright red.
    EXPECT_EQ(Pixel(a.x, a.y), 0u);
    EXPECT_TRUE(ColourNear(Pixel(b.x, b.y), 0x00FF00));
    DWORD cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    // The two-sided draw needs culling off for its own faces; clockwise culling must be back
    // afterwards, or later one-sided objects would show their backs.
    EXPECT_EQ(cull, DWORD(D3DCULL_CW));
}

TEST_F(RenderPassTest, FarDistanceCullsAtItsSquareRoot)
{
    // A depth range above 10 units; the reference point is the box centre.
    struct Case
    {
        float y;
        float nearDistance;
        bool drawn;
    } cases[] = {{-0.1f, 0, true}, {0.0f, 0, false}, {0.5f, 0, false}, {-8.5f, 4, false}, {-7.5f, 4, true}};
    // The limits are stored squared: 100 means 10 and 4 means 2. The eye is 10 units before y = 0,
    // so y = -0.1 is at 9.9 and drawn, while y = 0 is at exactly 10 and already culled. With the
    // near limit, y = -8.5 is at 1.5 and culled, and y = -7.5 is at 2.5 and drawn.
    for (const Case& c : cases)
    {
        vn_Object* o = MakeSquare(0.3f, c.y);
        o->farDistance = 100.0f;
        o->nearDistance = c.nearDistance;
        Clear();
        scene->RenderView(0, true);
        const POINT p = Screen(D3DXVECTOR3(0, c.y, 0));
        EXPECT_EQ(Pixel(p.x, p.y) != 0, c.drawn) << c.y << " near " << c.nearDistance;
        // The squares share one line of sight, so one left over from an earlier case could light
        // the pixel probed in the next.
        scene->DeleteObject(&o, false);
    }
}

TEST_F(RenderPassTest, FrustumCullsOutsideAndKeepsAContainingBox)
{
    vn_Object* outside = MakeSquare(0.5f, 0, 40.0f);
    // The visibility checks read the stored frustum, so it has to be brought up to date with the
    // view before the first of them.
    scene->UpdateViewFrustum(0);
    EXPECT_FALSE(outside->IsInViewFrustum(0));
    vn_Object* inside = MakeSquare(0.5f);
    EXPECT_TRUE(inside->IsInViewFrustum(0));
    // A box around the whole frustum.
    vn_Object* huge = MakeSquare(1.0f);
    // All eight corners lie outside the frustum, so a check that kept only boxes with a corner
    // inside would drop this one although it fills the view.
    huge->boxMin = D3DXVECTOR3(-1000, -1000, -1000);
    huge->boxMax = D3DXVECTOR3(1000, 1000, 1000);
    // Covers the corners of the box, which are about 1732 from its centre (1000 times the square
    // root of 3), so the sphere is no tighter than the box.
    huge->radius = 1800;
    EXPECT_TRUE(huge->IsInViewFrustum(0));
}

TEST_F(RenderPassTest, AReferenceDrawsItsHiddenTemplateWithItsOwnFirstMaterial)
{
    vn_Material* red = Material("Red", {1, 0, 0, 1});
    vn_Material* green = Material("Green", {0, 1, 0, 1});
    scene->View(0).Lighting = 0;
    scene->ApplyViewRenderStates(0);
    // A template with a red slot, and one with no slots at all: both take the Reference's green.
    for (bool templateSlot : {true, false})
    {
        SCOPED_TRACE(templateSlot ? "template with a slot" : "template without slots");
        vn_Object* templ = MakeSquare(0.5f);
        if (templateSlot) templ->SetMaterial(red, 0);
        // Confirms that the second round really runs with a template that has no slots; otherwise
        // both rounds would test the same case.
        ASSERT_EQ(templ->materials.empty(), !templateSlot);
        templ->flags &= ~uint32_t(VN_OF_VISIBLE);
        vn_Object* reference = scene->CreateObject(VN_OBJ_REFERENCE, true);
        reference->flags |= VN_OF_VISIBLE;
        ASSERT_TRUE(reference->SetChild(0, templ, false, true));
        reference->SetMaterial(green, 0);
        D3DXMatrixTranslation(&reference->local, 2, 0, 0);
        // Makes the draw set its material afresh, so a material remembered from the previous round
        // cannot give the right colour by chance.
        scene->ForgetCurrentMaterial();
        Clear();
        const DeviceStates before = ReadStates(device);
        scene->RenderView(0, true);
        EXPECT_TRUE(ReadStates(device) == before);
        const POINT at = Screen(D3DXVECTOR3(2, 0, 0)), home = Screen(D3DXVECTOR3(0, 0, 0));
        // The template is hidden, so nothing may appear at its own place; only the copy two units
        // along x is drawn.
        EXPECT_EQ(Pixel(home.x, home.y), 0u);
        EXPECT_TRUE(ColourNear(Pixel(at.x, at.y), 0x00FF00)) << std::hex << Pixel(at.x, at.y);
        // The Reference's material is handed to the template through this pointer. Left set, it
        // would colour objects drawn later.
        EXPECT_EQ(scene->overrideMaterial, nullptr);
        scene->DeleteObject(&reference, false);
    }
}

// A running emitter whose particles keep to the world draws its own children without its
// animation; without that option they move with it.
TEST_F(RenderPassTest, AnEmitterKeepingToTheWorldDrawsItsChildrenWithoutItsAnimation)
{
    scene->View(0).Lighting = 0;
    scene->ApplyViewRenderStates(0);
    vn_Material* green = Material("Green", {0, 1, 0, 1});
    // Behaviour matrices count only while the scene runs; in a stopped one both rounds would draw
    // the child at home.
    player.playState = VN_PLAY_RUNNING;
    for (bool keepToWorld : {false, true})
    {
        SCOPED_TRACE(keepToWorld ? "keeps to the world" : "moves with its animation");
        vn_Object* emitter = scene->CreateObject(VN_OBJ_PARTICLE_SYSTEM, true);
        emitter->flags |= VN_OF_VISIBLE;
        auto state = std::make_unique<vn_ParticleSystem>(scene);
        // This field carries the option under test: nonzero keeps the emitter's children out of
        // its animation.
        state->reserved = keepToWorld ? 1 : 0;
        emitter->kindData = std::move(state);
        emitter->animMatrix = std::make_unique<D3DXMATRIX>();
        D3DXMatrixTranslation(emitter->animMatrix.get(), 2, 0, 0);
        // Children 0 and 1 are the particle templates, drawn by the particles only.
        for (int i = 0; i < 3; ++i)
        {
            vn_Object* child = MakeSquare(0.5f);
            child->SetMaterial(green, 0);
            ASSERT_TRUE(Adopt(emitter, child));
        }
        Clear();
        scene->RenderView(0, true);
        const POINT moved = Screen(D3DXVECTOR3(2, 0, 0)), home = Screen(D3DXVECTOR3(0, 0, 0));
        // Both places are checked in each round, so a child drawn twice, or not at all, fails as
        // well as one drawn in the wrong place.
        EXPECT_EQ(ColourNear(Pixel(home.x, home.y), 0x00FF00), keepToWorld);
        EXPECT_EQ(ColourNear(Pixel(moved.x, moved.y), 0x00FF00), !keepToWorld);
        scene->DeleteObject(&emitter, false);
    }
    player.playState = VN_PLAY_STOPPED;
}

TEST_F(RenderPassTest, EveryDrawLeavesTheDeviceAsItFoundIt)
{
    vn_Material* m = Material("M", {1, 1, 1, 1});
    m->twoSided = 1;
    vn_Object* plain = MakeSquare(0.5f);
    vn_Object* painted = MakeSquare(0.5f, 0, 1.5f);
    painted->SetMaterial(m, 0);
    // The object overrides lighting, fog and depth testing, so its draw has to change several of
    // the compared states and then undo them.
    painted->objectVars = std::make_unique<vn_ObjectVars>();
    painted->objectVars->Lighting = 0;
    painted->objectVars->FogEnabled = 0;
    painted->objectVars->ZBuffer = 0;
    painted->SetDepthBias(3);
    painted->animations.push_back(std::make_unique<vn_Animation>(scene)); // a moving object
    // Gives the object a matrix that counts only while running, so the second play state also
    // exercises the world transform.
    painted->physMatrix = std::make_unique<D3DXMATRIX>();
    D3DXMatrixTranslation(painted->physMatrix.get(), 0, 0, 1);
    vn_Object* blended = MakeSquare(0.5f, 0, -1.5f);
    blended->flags |= VN_OF_OWN_OPACITY;
    blended->opacity = 50.0f;
    for (vn_PlayState playState : {VN_PLAY_STOPPED, VN_PLAY_RUNNING})
    {
        player.playState = playState;
        for (vn_Object* o : {plain, painted, blended})
        {
            // Sets the view's states again before each object, so a state left behind by one draw
            // is not taken as the starting point of the next.
            scene->ApplyViewRenderStates(0);
            const DeviceStates before = ReadStates(device);
            // Draws the object directly and not through RenderView, so the restoring has to be
            // done by the object's own draw and cannot be hidden by the pass.
            EXPECT_TRUE(o->Draw(0, false, false));
            EXPECT_TRUE(ReadStates(device) == before) << o->Name() << " play state " << playState;
        }
    }
}

TEST_F(RenderPassTest, APointOfSizeEightCoversEightByEight)
{
    vn_Object* point = scene->CreateObject(VN_OBJ_POINT, true);
    point->flags |= VN_OF_VISIBLE;
    // The vertex format is chosen before the geometry is allocated, as the size of a vertex in the
    // buffer depends on it.
    point->fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
    ASSERT_TRUE(point->AllocateGeometry(1, 0));
    ASSERT_NE(point->vertexBuffer, nullptr);
    point->LockVertices();
    const D3DXVECTOR3 origin(0, 0, 0);
    point->SetVertexPosition(0, &origin);
    point->SetVertexDiffuse(0, 0xFFFFFFFF);
    point->UnlockVertices(true);
    point->params->GetItem(3)->value.f = 8.0f;
    point->params->GetItem(5)->value.f = 64.0f;
    point->params->GetItem(6)->value.f = 1.0f;
    Clear();
    const uint64_t draws = pl_D3D9DrawCount(device);
    scene->RenderView(0, true);
    EXPECT_EQ(pl_D3D9DrawCount(device) - draws, 1u);
    const std::vector<D3DCOLOR> pixels = Pixels();
    // The bounds start inverted, beyond the opposite edges, so the first lit pixel sets all four.
    // If nothing is lit they stay inverted and the size checks fail too.
    int lit = 0, minX = 640, maxX = -1, minY = 480, maxY = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (pixels[size_t(y) * 640 + x])
            {
                ++lit;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // Together with the two extents this proves a solid square: 64 lit pixels within 8 by 8 leave
    // no gap.
    EXPECT_EQ(lit, 64);
    EXPECT_EQ(maxX - minX + 1, 8);
    EXPECT_EQ(maxY - minY + 1, 8);
    // Both start at values the checks reject, so a failed read cannot pass for a restored state.
    DWORD sprite = 1, size = 0;
    device->GetRenderState(D3DRS_POINTSPRITEENABLE, &sprite);
    device->GetRenderState(D3DRS_POINTSIZE, &size);
    EXPECT_EQ(sprite, 0u);
    // Direct3D keeps the point size as the bits of a float in a DWORD, so it is compared with the
    // bits of 1.0 and not with the integer 1.
    EXPECT_EQ(size, pl_FloatBits(1.0f));
}

TEST_F(RenderPassTest, LineStripsAndScreenStripsDrawNothingBelowTheirMinimum)
{
    struct Case
    {
        int kind;
        uint32_t fvf;
        uint32_t vertices;
        uint64_t draws;
    } cases[] = {
        {VN_OBJ_LINE, D3DFVF_XYZ | D3DFVF_DIFFUSE, 5, 1},
        {VN_OBJ_LINE, D3DFVF_XYZ | D3DFVF_DIFFUSE, 1, 0},
        {VN_OBJ_SCREEN_BLIT, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 4, 1},
        {VN_OBJ_SCREEN_BLIT, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, 2, 0},
    };
    for (const Case& c : cases)
    {
        vn_Object* o = scene->CreateObject(c.kind, true);
        o->flags |= VN_OF_VISIBLE;
        o->fvf = c.fvf;
        ASSERT_TRUE(o->AllocateGeometry(c.vertices, 0));
        o->LockVertices();
        for (uint32_t i = 0; i < c.vertices; ++i)
        {
            if (c.kind == VN_OBJ_LINE)
            {
                // A zigzag in the plane y = 0: x runs from -1 in steps of 0.5 while z alternates
                // between 0 and 1.
                const D3DXVECTOR3 p(float(i) * 0.5f - 1.0f, 0, float(i % 2));
                o->SetVertexPosition(i, &p);
            }
            else
                o->SetScreenVertex(i, float((i & 1) * 100), float((i >> 1) * 100), 0.5f, 1.0f);
            o->SetVertexDiffuse(i, 0xFFFFFFFF);
        }
        o->UnlockVertices(true);
        o->ComputeBounds(true);
        const uint64_t before = pl_D3D9DrawCount(device);
        // Expected to succeed in all four cases: too few vertices means no device call, not a
        // failed draw.
        EXPECT_TRUE(o->Draw(0, false, false));
        EXPECT_EQ(pl_D3D9DrawCount(device) - before, c.draws) << c.kind << " with " << c.vertices;
        scene->DeleteObject(&o, false);
    }
}

TEST_F(RenderPassTest, FrontToBackSortingDrawsTheNearestChildFirst)
{
    vn_Object* group = scene->CreateObject(VN_OBJ_GROUP, true);
    group->flags |= VN_OF_VISIBLE | VN_OF_SORT_FRONT_TO_BACK;
    std::vector<vn_Object*> kids;
    for (float y : {4.0f, -3.0f, 1.0f})
    {
        vn_Object* child = scene->CreateObject(VN_OBJ_MESH, false);
        // The children have no geometry to take a centre from, so it is set by hand; the sort goes
        // by it.
        child->centre = D3DXVECTOR3(0, y, 0);
        group->AddChild(child, true, true, false, -1);
        kids.push_back(child);
    }
    // Seen from 10 units before y = 0, the depths are 14, 7 and 11 in the order added, so kids[1]
    // comes first and kids[0] last.
    group->SortChildrenByDepth(1, 0);
    ASSERT_EQ(group->childCentres->entries.size(), 3u);
    EXPECT_EQ(group->childCentres->entries[0].object, kids[1]);
    EXPECT_EQ(group->childCentres->entries[2].object, kids[0]);
    // Mode 2 sorts the other way round, which puts the farthest child, at depth 14, first.
    group->SortChildrenByDepth(2, 0);
    EXPECT_EQ(group->childCentres->entries[0].object, kids[0]);
}

namespace
{
// An axis-aligned box of half-size h around c, faces turning counter-clockwise seen from outside.
std::vector<D3DXVECTOR3> BoxCorners(const D3DXVECTOR3& c, float h)
{
    std::vector<D3DXVECTOR3> p;
    // The bits of the index choose the side: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
    // (+h, -h, +h).
    for (int i = 0; i < 8; ++i)
        p.push_back(c + D3DXVECTOR3((i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h));
    return p;
}
// Two triangles for each of the six faces, indexing the corners in the order BoxCorners makes
// them; changing either one alone breaks the winding and the faces get culled.
const std::vector<uint32_t> kBoxFaces = {0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2,
                                         1, 3, 7, 1, 7, 5, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
} // namespace

// An unlit red box beside the view and a mirror behind it in the plane y = 2: the reflection shows
// at the box's mirrored place (3, 4, 0), under the mirror's own colour blended by its alpha (64);
// the rest of the mirror shows that colour over the black background; the device comes back as
// it was (clockwise culling, no clip plane).
TEST_F(RenderPassTest, AMirrorShowsAnUnlitBoxAtItsMirroredPlace)
{
    scene->View(0).Lighting = 0;
    scene->ApplyViewRenderStates(0);
    MakeColouredMesh(BoxCorners(D3DXVECTOR3(3, 0, 0), 0.5f), kBoxFaces, 0xFFFF0000);
    const float y = 2.0f, h = 3.0f;
    // Corners counter-clockwise seen from the eye: the plane through the first three faces it.
    vn_Object* mirror = MakeColouredMesh({{-h, y, -h}, {h, y, -h}, {h, y, h}, {-h, y, h}}, {0, 1, 2, 0, 2, 3},
                                         0x40FFFFFF, VN_OBJ_MIRROR);
    ASSERT_NE(mirror->mesh, nullptr);
    Clear();
    // Read after the clear and directly before the frame, so the comparison covers the whole
    // mirror pass and nothing else.
    const DeviceStates before = ReadStates(device);
    ASSERT_TRUE(scene->RenderView(0, true));
    EXPECT_TRUE(ReadStates(device) == before);
    DWORD clipping = 1;
    device->GetRenderState(D3DRS_CLIPPLANEENABLE, &clipping);
    EXPECT_EQ(clipping, 0u);
    // The pass marker has to be back at zero, or the next frame would begin as if it were still
    // inside a reflection.
    EXPECT_EQ(scene->mirrorPass, 0);
    // The plane y = 2 takes y = 0 to 4. The line from the eye to (3, 4, 0) crosses the plane at x
    // = 3 * 12 / 14 = 2.57, inside the mirror's half width of 3. The last probe has z = 4 and lies
    // beyond its edge.
    const POINT direct = Screen(D3DXVECTOR3(3, 0, 0)), mirrored = Screen(D3DXVECTOR3(3, 4, 0)),
                bare = Screen(D3DXVECTOR3(-2, 2, 1)), outside = Screen(D3DXVECTOR3(0, 2, 4));
    const std::vector<D3DCOLOR> pixels = Pixels();
    auto at = [&](POINT p) { return pixels[size_t(p.y) * 640 + size_t(p.x)]; };
    EXPECT_TRUE(ColourNear(at(direct), 0xFF0000));
    // With alpha 64 the white adds 64 to each channel and three quarters of the reflection remain:
    // red 191 + 64 = 255, green and blue 0 + 64 = 0x40.
    EXPECT_TRUE(ColourNear(at(mirrored), 0xFF4040)) << "red under a quarter of white";
    EXPECT_TRUE(ColourNear(at(bare), 0x404040)) << "a quarter of white over black";
    EXPECT_EQ(at(outside), 0u);
    // Without its surface the mirror still reflects: the reflection is the box's own red.
    mirror->LockVertices();
    // Alpha 0 makes the mirror's own surface invisible, which leaves the reflection alone to be
    // measured.
    for (uint32_t i = 0; i < 4; ++i)
        mirror->SetVertexDiffuse(i, 0x00FFFFFF);
    mirror->UnlockVertices(true);
    Clear();
    ASSERT_TRUE(scene->RenderView(0, true));
    EXPECT_TRUE(ColourNear(Pixel(mirrored.x, mirrored.y), 0xFF0000));
    EXPECT_EQ(Pixel(bare.x, bare.y), 0u);
}

// Two half-transparent planes in a Group sorted back to front, listed nearest first: the far green
// one is drawn first and the near red one blends over it (128, 64, 0); sorted front to back the
// near one's depth hides the far one (128, 0, 0).
TEST_F(RenderPassTest, SortedChildrenBlendBackToFront)
{
    scene->View(0).Lighting = 0;
    scene->ApplyViewRenderStates(0);
    vn_Object* group = scene->CreateObject(VN_OBJ_GROUP, true);
    group->flags |= VN_OF_VISIBLE;
    // The group has no geometry of its own, so its box is set by hand, large enough to hold both
    // planes.
    group->boxMin = D3DXVECTOR3(-10, -10, -10);
    group->boxMax = D3DXVECTOR3(10, 10, 10);
    const float h = 1.0f;
    for (const auto& [y, colour] : {std::pair{-1.0f, 0x80FF0000u}, std::pair{2.0f, 0x8000FF00u}})
    {
        vn_Object* plane =
            MakeColouredMesh({{-h, y, -h}, {-h, y, h}, {h, y, h}, {h, y, -h}}, {0, 2, 1, 0, 3, 2}, colour);
        plane->flags |= VN_OF_OWN_OPACITY;
        plane->opacity = 50.0f;
        ASSERT_TRUE(Adopt(group, plane));
    }
    const POINT centre = Screen(D3DXVECTOR3(0, 0, 0));
    struct Case
    {
        uint32_t sort;
        D3DCOLOR expected;
    } cases[] = {{VN_OF_SORT_BACK_TO_FRONT, 0x804000}, {VN_OF_SORT_FRONT_TO_BACK, 0x800000}};
    // Back to front, green over black gives 128, and red over that gives red 128 and halves the
    // green to 64. Front to back, red is blended over black and the green behind it then fails the
    // depth test.
    for (const Case& c : cases)
    {
        // Both sort flags are cleared before one is set, so the second case does not carry the
        // first one's order along.
        group->flags =
            (group->flags & ~uint32_t(VN_OF_SORT_BACK_TO_FRONT | VN_OF_SORT_FRONT_TO_BACK)) | c.sort;
        // Drops the sorted list kept from the previous case, so the order is built anew under the
        // flag just set.
        group->childCentres.reset();
        Clear();
        ASSERT_TRUE(scene->RenderView(0, true));
        EXPECT_TRUE(ColourNear(Pixel(centre.x, centre.y), c.expected)) << std::hex << c.sort;
    }
}
