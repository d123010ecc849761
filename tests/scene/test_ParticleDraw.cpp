// The particle passes on the real device (llvmpipe): points in the point colour where the
// particles are, the trailing pass only with trails, nothing for an emitter without particles, and
// a vertex buffer that a device loss releases and the next draw makes again, and a Point
// template's display settings over its pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "scene/ParticleSystem.h"
#include "tests/scene/DrawFixture.h"

namespace
{
class ParticleDrawTest : public scenetest::DrawTest
{
protected:
    vn_ParticleSystem* Emitter()
    {
        emitter = scene->CreateObject(VN_OBJ_PROJECTILE, true);
        emitter->flags |= VN_OF_VISIBLE;
        auto state = std::make_unique<vn_ParticleSystem>(scene);
        vn_ParticleSystem* s = state.get();
        s->kind = VN_OBJ_PROJECTILE;
        s->emitter = emitter;
        s->maxParticles = 16;
        s->pointColour = 0xFFFF0000;
        emitter->kindData = std::move(state);
        return s;
    }
    // Red pixels in the 5 x 5 square about a screen point.
    int RedAround(const std::vector<D3DCOLOR>& pixels, int x, int y)
    {
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                n += pixels[size_t(y + dy) * d3d9test::kWidth + size_t(x + dx)] == 0xFF0000u;
        return n;
    }
    vn_Object* emitter = nullptr;
};

TEST_F(ParticleDrawTest, PointsShowInThePointColourWhereTheParticlesAre)
{
    vn_ParticleSystem* s = Emitter();
    s->NewParticle(nullptr)->position = D3DXVECTOR3(0, 0, 0);
    vn_Particle* trail = s->NewParticle(nullptr);
    trail->position = D3DXVECTOR3(2, 0, 0);
    trail->trailing = 1;
    Clear();
    ASSERT_TRUE(s->Draw(emitter, 0));
    std::vector<D3DCOLOR> pixels = Pixels();
    const POINT centre = Screen(D3DXVECTOR3(0, 0, 0));
    const POINT right = Screen(D3DXVECTOR3(2, 0, 0));
    EXPECT_GT(RedAround(pixels, centre.x, centre.y), 0);
    // Trails are drawn only by the trailing pass.
    EXPECT_EQ(RedAround(pixels, right.x, right.y), 0);
    s->leaveTrails = 1;
    Clear();
    ASSERT_TRUE(s->Draw(emitter, 0));
    pixels = Pixels();
    EXPECT_GT(RedAround(pixels, right.x, right.y), 0);

    // A device loss drops the buffer; the next draw makes it again.
    ASSERT_NE(s->vertexBuffer, nullptr);
    qk_ReleaseParticleBuffers(scene);
    EXPECT_EQ(s->vertexBuffer, nullptr);
    Clear();
    ASSERT_TRUE(s->Draw(emitter, 0));
    EXPECT_NE(s->vertexBuffer, nullptr);
    EXPECT_GT(RedAround(Pixels(), centre.x, centre.y), 0);
}

// A Point template's display settings hold for the pass: with its depth flag clear the points
// show through a depth buffer that hides everything, and the view's states come back afterwards.
TEST_F(ParticleDrawTest, PointTemplateDisplaySettingsHoldForThePass)
{
    struct Case
    {
        const char* what;
        bool displaySettings, depth;
        bool shown;
    };
    const Case cases[] = {
        {"no display settings", false, true, false},
        {"depth on", true, true, false},
        {"depth off", true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        vn_ParticleSystem* s = Emitter();
        vn_Object* templ = scene->CreateObject(VN_OBJ_POINT, false);
        ASSERT_TRUE(emitter->AddChild(templ, true, false, false, 0));
        templ->diffuseColour = 0xFFFF0000;
        if (c.displaySettings)
        {
            templ->objectVars = std::make_unique<vn_ObjectVars>();
            templ->objectVars->ZBuffer = c.depth;
            templ->objectVars->FillMode = D3DFILL_WIREFRAME;
            templ->objectVars->Lighting = 0; // points carry no normals
        }
        s->NewParticle(nullptr)->position = D3DXVECTOR3(0, 0, 0);
        DWORD zBefore = 0, fillBefore = 0;
        device->GetRenderState(D3DRS_ZENABLE, &zBefore);
        device->GetRenderState(D3DRS_FILLMODE, &fillBefore);
        // Every depth test fails against 0.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.0f, 0);
        ASSERT_TRUE(s->Draw(emitter, 0));
        const std::vector<D3DCOLOR> pixels = Pixels();
        const POINT centre = Screen(D3DXVECTOR3(0, 0, 0));
        int lit = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                lit += pixels[size_t(centre.y + dy) * d3d9test::kWidth + size_t(centre.x + dx)] != 0;
        EXPECT_EQ(lit > 0, c.shown);
        DWORD z = 0, fill = 0;
        device->GetRenderState(D3DRS_ZENABLE, &z);
        device->GetRenderState(D3DRS_FILLMODE, &fill);
        EXPECT_EQ(z, zBefore);
        EXPECT_EQ(fill, fillBefore);
    }
}

TEST_F(ParticleDrawTest, NoParticlesDrawNothing)
{
    vn_ParticleSystem* s = Emitter();
    Clear();
    ASSERT_TRUE(s->Draw(emitter, 0));
    const std::vector<D3DCOLOR> pixels = Pixels();
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF0000u), 0);
    EXPECT_EQ(s->vertexBuffer, nullptr);
}
} // namespace
