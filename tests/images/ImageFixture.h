// ImageFixture.h - a real device (headless, llvmpipe) with the image manager installed in the
// application context, and the fixtures folder on the image search list.
#pragma once

#include <gtest/gtest.h>

#include "../d3d9/D3D9Fixture.h"
#include "tests/images/FixtureFiles.h"
#include "d3d9/D3D9Layer.h"
#include "foundation/AppContext.h"
#include "images/Draw.h"
#include "images/ImageMgr.h"

// Runs image tests against a real device by replacing global state and putting it back afterwards.
// SetUp saves the layer options and applies the fixture's limits before the device is made, then
// saves the application context, points it at the device and creates the image manager. TearDown
// undoes this in reverse order. Derived fixtures change the limits by overriding the two virtual
// getters, and the helpers write and read pixels through a canvas.
class ImageTest : public d3d9test::DeviceTest
{
protected:
    virtual bool Pow2Only() const { return false; }
    virtual unsigned MaxTexture() const { return 0; }

    void SetUp() override
    {
        saved_ = pl_D3D9GetOptions();
        pl_D3D9Options o = saved_;
        // SetUp runs after construction, so these virtual calls reach the derived fixture's
        // overrides. Called from the constructor they would give the base values.
        o.pow2Only = Pow2Only();
        o.maxTextureSize = MaxTexture();
        pl_D3D9SetOptions(o);
        d3d9test::DeviceTest::SetUp();
        savedApp_ = qk_App();
        vn_DeviceFacts& facts = qk_App().deviceFacts;
        facts.device = device;
        facts.backBufferWidth = int(d3d9test::kWidth);
        facts.backBufferHeight = int(d3d9test::kHeight);
        facts.backBufferFormat = D3DFMT_X8R8G8B8;
        qk_App().player.scenePackage = nullptr;
        qk_App().settings.searchLists[VN_KIND_IMAGES] = {FixturePath("")};
        mgr = new CImageMgr();
        facts.imageMgr = mgr;
    }

    void TearDown() override
    {
        // The manager goes while the device it worked with still exists.
        delete mgr;
        mgr = nullptr;
        // Restores the whole context at once, including the image manager pointer, which would
        // otherwise be left pointing at the deleted manager.
        qk_App() = savedApp_;
        d3d9test::DeviceTest::TearDown();
        pl_D3D9SetOptions(saved_);
    }

    // An image of the kind filled with a pattern through a canvas.
    vn_Image* Patterned(int kind, int w, int h, int format, const char* name = nullptr)
    {
        vn_Image* img = mgr->CreateImage(kind, w, h, name, format, 1);
        if (!img) return nullptr;
        vn_Canvas c(img);
        c.Lock();
        // Each channel is cut to a byte, so the pattern repeats on larger images: at x = 7 red is
        // 280 & 255 = 24.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                c.SetPixelRGBA(x, y, (x * 40) & 255, (y * 60) & 255, (x * y * 9) & 255, 255);
        return img;
    }

    static uint32_t Pixel(vn_Image* img, int x, int y)
    {
        vn_Canvas c(img);
        return c.GetPixelColorRef(x, y);
    }

    CImageMgr* mgr = nullptr;

private:
    pl_D3D9Options saved_;
    vn_AppContext savedApp_;
};

class ImageTestPow2 : public ImageTest
{
protected:
    bool Pow2Only() const override { return true; }
};

class ImageTestSmallDevice : public ImageTest
{
protected:
    unsigned MaxTexture() const override { return 64; }
};
