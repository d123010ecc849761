// Images and drawing into them through the table on a real device (llvmpipe): locks, pixels and
// their bounds, the pen's ranges, and pens, circles and blurs of 10^9 pixels on a small image (bounded
// by the image: a hang shows as the test's time-out).
#include <gtest/gtest.h>

#include "../images/ImageFixture.h"
#include "script/ApiTable.h"

namespace
{
template <class T> T Entry(int slot)
{
    return VN_API_ENTRY(T, vn_GetApiTable(), slot);
}
using ApiDrawingTest = ImageTest;
} // namespace

TEST_F(ApiDrawingTest, LockDrawAndUnlock)
{
    vn_Image* image = mgr->CreateImage(VN_IMAGE_TEXTURE, 16, 8, "api", D3DFMT_A8R8G8B8, 1);
    ASSERT_NE(image, nullptr);
    image->namedAsset = true;
    EXPECT_EQ(Entry<vn_PFN_GetImage>(VN_SLOT_GetImage)("API"), image);
    EXPECT_EQ(Entry<vn_PFN_GetImageWidth>(VN_SLOT_GetImageWidth)(image), 16);
    EXPECT_EQ(Entry<vn_PFN_GetImageHeight>(VN_SLOT_GetImageHeight)(image), 8);
    EXPECT_EQ(Entry<vn_PFN_GetImageFormat>(VN_SLOT_GetImageFormat)(image), int(D3DFMT_A8R8G8B8));
    // Drawing on an image that was never locked fails without touching it.
    auto pixel = Entry<vn_PFN_DrawPixel>(VN_SLOT_DrawPixel);
    EXPECT_FALSE(pixel(image, 1, 1, 255, 0, 0, 255));
    EXPECT_EQ(Entry<vn_PFN_GetImageBits>(VN_SLOT_GetImageBits)(image), nullptr);
    auto lock = Entry<vn_PFN_LockImage>(VN_SLOT_LockImage);
    ASSERT_TRUE(lock(image));
    EXPECT_FALSE(lock(image)); // twice fails
    EXPECT_NE(Entry<vn_PFN_GetImageBits>(VN_SLOT_GetImageBits)(image), nullptr);
    // Bounds: x equal to the width fails, width - 1 works.
    EXPECT_FALSE(pixel(image, 16, 0, 255, 0, 0, 255));
    EXPECT_FALSE(pixel(image, 0, -1, 255, 0, 0, 255));
    ASSERT_TRUE(pixel(image, 15, 7, 10, 20, 30, 255));
    int r = 0, g = 0, b = 0, a = 0;
    ASSERT_TRUE(Entry<vn_PFN_GetPixel>(VN_SLOT_GetPixel)(image, 15, 7, &r, &g, &b, nullptr));
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    EXPECT_FALSE(Entry<vn_PFN_GetPixel>(VN_SLOT_GetPixel)(image, 15, 8, &r, &g, &b, &a));
    // Opacity 0 stores 1, 150 stores 100.
    auto opacity = Entry<vn_PFN_SetDrawOpacity>(VN_SLOT_SetDrawOpacity);
    ASSERT_TRUE(opacity(image, 0));
    EXPECT_EQ(image->drawingCanvas->opacity, 1);
    ASSERT_TRUE(opacity(image, 150));
    EXPECT_EQ(image->drawingCanvas->opacity, 100);
    ASSERT_TRUE(Entry<vn_PFN_SetDrawPenWidth>(VN_SLOT_SetDrawPenWidth)(image, -5));
    EXPECT_EQ(image->drawingCanvas->penWidth, 1);
    ASSERT_TRUE(Entry<vn_PFN_SetDrawPenSoftness>(VN_SLOT_SetDrawPenSoftness)(image, 500));
    EXPECT_EQ(image->drawingCanvas->softness, 100);
    // A filled rectangle in the fill colour.
    ASSERT_TRUE(Entry<vn_PFN_SetDrawFillColor>(VN_SLOT_SetDrawFillColor)(image, 0, 300, 0, 255));
    ASSERT_TRUE(Entry<vn_PFN_DrawFilledRectangle>(VN_SLOT_DrawFilledRectangle)(image, 0, 0, 4, 4));
    ASSERT_TRUE(Entry<vn_PFN_GetPixel>(VN_SLOT_GetPixel)(image, 1, 1, &r, &g, &b, &a));
    EXPECT_EQ(g, 255);
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(Entry<vn_PFN_DrawText>(VN_SLOT_DrawText)(image, 0, 0, "", "Arial", 0));
    ASSERT_TRUE(Entry<vn_PFN_UnlockImage>(VN_SLOT_UnlockImage)(image));
    EXPECT_FALSE(Entry<vn_PFN_UnlockImage>(VN_SLOT_UnlockImage)(image));
    EXPECT_EQ(Entry<vn_PFN_GetImageBits>(VN_SLOT_GetImageBits)(image), nullptr);
    EXPECT_FALSE(Entry<vn_PFN_DrawLine>(VN_SLOT_DrawLine)(image, 0, 0, 3, 3));
    // A pointer that is no image of the manager fails as null does.
    EXPECT_EQ(Entry<vn_PFN_GetImageWidth>(VN_SLOT_GetImageWidth)(reinterpret_cast<vn_Image*>(&r)), -1);
    EXPECT_FALSE(lock(reinterpret_cast<vn_Image*>(&r)));
}

TEST_F(ApiDrawingTest, HugePensCirclesAndBlursEndQuickly)
{
    vn_Image* image = mgr->CreateImage(VN_IMAGE_TEXTURE, 64, 64, "big", D3DFMT_A8R8G8B8, 1);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(Entry<vn_PFN_LockImage>(VN_SLOT_LockImage)(image));
    ASSERT_TRUE(Entry<vn_PFN_SetDrawPenWidth>(VN_SLOT_SetDrawPenWidth)(image, 1000000000));
    EXPECT_TRUE(Entry<vn_PFN_DrawLine>(VN_SLOT_DrawLine)(image, 0, 0, 63, 63));
    EXPECT_TRUE(Entry<vn_PFN_DrawCircle>(VN_SLOT_DrawCircle)(image, 32, 32, 1000000000));
    ASSERT_TRUE(Entry<vn_PFN_UnlockImage>(VN_SLOT_UnlockImage)(image));
    EXPECT_TRUE(Entry<vn_PFN_BlurImage>(VN_SLOT_BlurImage)(image, 1000000000, 1000000000));
    EXPECT_FALSE(Entry<vn_PFN_BlurImage>(VN_SLOT_BlurImage)(nullptr, 3, 3));
}
