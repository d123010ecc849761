// A Screen Blit is built again at every draw while it has behaviours; its draw runs the opacity
// and colour behaviours again, its own and its ancestors', so what they set is what is drawn.
#include <cmath>
#include <cstdlib>

#include "foundation/Curve.h"
#include "tests/behaviours/PlayerSceneFixture.h"

using behaviourtest::PlayerSceneTest;

namespace
{
class ScreenBlitBehaviours : public PlayerSceneTest
{
protected:
    void SetUp() override
    {
        PlayerSceneTest::SetUp();
        holder = scene->CreateObject(VN_OBJ_GROUP, true);
        holder->name = "Holder";
        blit = MakeScreenBlit("Panel", {0.25f, 0.25f, 0.75f, 0.5f}, holder); // 160..480 x 120..240
        window_->RenderFrame(); // the first poll acquires the devices
    }
    // A behaviour, started as by its trigger.
    vn_Animation* Running(vn_Object* on, int kind)
    {
        vn_Animation* a = on->AddNewAnimation(kind);
        EXPECT_NE(a, nullptr);
        a->params.GetItem(1)->value.i = 1; // triggered
        bool rebuild = false;
        a->HandleActivationEvent(4, rebuild, on, nullptr);
        EXPECT_TRUE(a->Started);
        return a;
    }
    D3DCOLOR Drawn(int x, int y)
    {
        EXPECT_TRUE(window_->RenderFrame());
        UINT width = 0;
        const auto pixels = BackBuffer(&width);
        return pixels[size_t(y) * width + size_t(x)];
    }
    static int Channel(D3DCOLOR c, int shift) { return int((c >> shift) & 0xFF); }

    vn_Object* holder = nullptr;
    vn_Object* blit = nullptr;
};
} // namespace

TEST_F(ScreenBlitBehaviours, OwnOpacityAndAnAncestorsColourAreDrawn)
{
    const D3DCOLOR backdrop = Drawn(20, 20);
    const D3DCOLOR plain = Drawn(320, 180);
    ASSERT_GT(std::abs(Channel(plain, 0) - Channel(backdrop, 0)), 100) << "the panel stands out";

    // A part opacity on the panel itself: the backdrop shows through.
    vn_Animation* opacity = Running(blit, VN_BEH_OPACITY_ADJUST_OBJECT);
    vn_Curve* curve = opacity->params.FindParam("Opacity")->curve;
    curve->SetPoints({{0.0f, 0.5f}, {1.0f, 0.5f}}); // a flat curve: the same opacity all along
    const float f = std::trunc(curve->Evaluate(0.5f, 255.0f)) / 255.0f;
    ASSERT_GT(f, 0.1f);
    ASSERT_LT(f, 0.9f);
    auto blend = [f](int over, int under)
    { return int(std::lround(float(over) * f + float(under) * (1 - f))); };
    for (int frame = 0; frame < 2; ++frame)
        for (int shift : {0, 8, 16})
        {
            const D3DCOLOR half = Drawn(320, 180);
            EXPECT_NEAR(Channel(half, shift), blend(Channel(plain, shift), Channel(backdrop, shift)), 3)
                << "frame " << frame << ", channel at bit " << shift;
        }

    // A red colour set on the panel's parent reaches the panel, still at that opacity.
    vn_Animation* colour = Running(holder, VN_BEH_SET_OBJECT_COLOR);
    colour->params.FindParam("Color")->SetFromText("255,0,0", 1.0f);
    colour->params.FindParam("Animate Time Sec")->value.f = 0.0f;
    for (int frame = 0; frame < 2; ++frame)
    {
        const D3DCOLOR red = Drawn(320, 180);
        EXPECT_NEAR(Channel(red, 16), blend(255, Channel(backdrop, 16)), 3) << frame;
        EXPECT_NEAR(Channel(red, 8), blend(0, Channel(backdrop, 8)), 3) << frame;
        EXPECT_NEAR(Channel(red, 0), blend(0, Channel(backdrop, 0)), 3) << frame;
    }
    // Outside the panel the backdrop is untouched.
    EXPECT_EQ(Drawn(20, 20), backdrop);
}
