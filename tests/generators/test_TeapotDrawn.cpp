// The Teapot as the device draws it (back faces culled): seen from above, its lid covers the
// body's opening, and without the lid the opening shows nothing, the body's inside facing away.
#include "generators/Rebuild.h"
#include "tests/scene/DrawFixture.h"

namespace
{
class TeapotDrawnTest : public scenetest::DrawTest
{
protected:
    void SetUp() override
    {
        scenetest::DrawTest::SetUp();
        qk_InstallGenerators(); // the fixture puts the hooks back
        scene->View(0).AmbientColor = 0x00FFFFFF;
        scene->View(0).SpecHighlights = 0;
    }
    vn_Object* Teapot(bool lid)
    {
        vn_Object* o = scene->CreateObject(VN_OBJ_TEAPOT, true);
        o->flags |= VN_OF_VISIBLE;
        o->params->GetItem(2)->value.b = lid;
        EXPECT_TRUE(o->RebuildGeometry());
        o->SetMaterial(Material("White", {1, 1, 1, 1}, {1, 1, 1, 1}), 0);
        return o;
    }
    // The colour drawn at the point: near white where the white paint under white ambient light
    // is drawn, black where nothing is.
    D3DCOLOR Drawn(const D3DXVECTOR3& at)
    {
        Clear();
        scene->ForgetCurrentMaterial();
        EXPECT_TRUE(scene->RenderView(0, true));
        const POINT p = Screen(at);
        return Pixel(p.x, p.y);
    }
};
} // namespace

TEST_F(TeapotDrawnTest, TheLidCoversTheOpeningAndTheBodyFacesOut)
{
    Look(D3DXVECTOR3(0, -6, 12), D3DXVECTOR3(0, 0, 1));
    // At size 3: the knob's top near (0, 0, 2.41); the lid's slope half way out, at (0.63, 0,
    // 1.93), right of the knob and over the body's opening (radius 1.05); the body's widest front
    // at (0, -1.45, 1.1).
    const D3DXVECTOR3 knob(-0.04f, -0.01f, 2.35f), opening(0.63f, -0.01f, 1.93f), front(0, -1.45f, 1.1f);
    vn_Object* pot = Teapot(true);
    EXPECT_GT(Drawn(knob) & 0xFF, 200u);
    EXPECT_GT(Drawn(opening) & 0xFF, 200u);
    EXPECT_GT(Drawn(front) & 0xFF, 200u);
    vn_Object* slot = pot;
    scene->DeleteObject(&slot, false);
    Teapot(false);
    EXPECT_EQ(Drawn(opening), 0u) << "into the body: its inside faces away";
    EXPECT_GT(Drawn(front) & 0xFF, 200u);
}
