// Clears, draws and read-back on a 640 x 480 back buffer, compared at probe points.
#include <cstring>

#include "D3D9Fixture.h"

using namespace d3d9test;

class Draw : public DeviceTest
{
};

TEST_F(Draw, ClearFillsTheViewportOnly)
{
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF102030, 1.0f, 0),
              D3D_OK);
    D3DVIEWPORT9 vp{100, 50, 200, 100, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&vp), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFC08040, 1.0f, 0), D3D_OK);
    // A rectangle is cut by the viewport too.
    D3DRECT rect{250, 120, 400, 300};
    ASSERT_EQ(device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    EXPECT_TRUE(Near(At(pixels, 0, 0), 0xFF102030));
    EXPECT_TRUE(Near(At(pixels, 99, 60), 0xFF102030));
    EXPECT_TRUE(Near(At(pixels, 100, 50), 0xFFC08040));
    EXPECT_TRUE(Near(At(pixels, 299, 149), 0xFF00FF00));
    EXPECT_TRUE(Near(At(pixels, 249, 149), 0xFFC08040));
    EXPECT_TRUE(Near(At(pixels, 300, 149), 0xFF102030));
    EXPECT_TRUE(Near(At(pixels, 280, 150), 0xFF102030));
    EXPECT_TRUE(Near(At(pixels, 639, 479), 0xFF102030));
}

TEST_F(Draw, TransformedQuadCoversExactPixels)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The callers subtract 0.5: this quad covers pixels 10..19 x 20..29 exactly.
    DrawQuad(9.5f, 19.5f, 19.5f, 29.5f, 0xFFFF8000);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    std::vector<D3DCOLOR> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(Near(At(pixels, 10, 20), 0xFFFF8000));
    EXPECT_TRUE(Near(At(pixels, 19, 29), 0xFFFF8000));
    EXPECT_TRUE(Near(At(pixels, 9, 20), 0xFF000000));
    EXPECT_TRUE(Near(At(pixels, 20, 20), 0xFF000000));
    EXPECT_TRUE(Near(At(pixels, 10, 19), 0xFF000000));
    EXPECT_TRUE(Near(At(pixels, 10, 30), 0xFF000000));
}
