// Screen text: font descriptions, shared atlases (faces compared without case), glyph rectangles,
// batches of 500 glyphs (the device's draw counter), measures, and the atlas cached in the state
// package.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "d3d9/D3D9Layer.h"
#include "foundation/AppContext.h"
#include "foundation/Package.h"
#include "images/ImageMgr.h"
#include "scene/TextBlit.h"
#include "tests/scene/DrawFixture.h"

using scenetest::DrawTest;

namespace
{
class TextBlitTest : public DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        savedDevice = qk_App().deviceFacts.device;
        qk_App().deviceFacts.imageMgr = &images;
        qk_App().deviceFacts.device = device;
    }
    void TearDown() override
    {
        DrawTest::TearDown();
        qk_App().deviceFacts.imageMgr = nullptr;
        qk_App().deviceFacts.device = savedDevice;
    }
    CImageMgr images;
    IDirect3DDevice9* savedDevice = nullptr;
    std::unique_ptr<vn_TextBlit> Text(const char* face, const char* text, int height = 12)
    {
        auto t = std::make_unique<vn_TextBlit>(scene);
        t->faceName = face;
        t->height = height;
        t->text = text;
        t->sizeX = t->sizeY = 0.05f;
        t->x = 0.1f;
        t->y = 0.1f;
        t->colour = 0xFFFFFFFF;
        return t;
    }
};
} // namespace

TEST(FontDescription, FieldsFillTheLogFont)
{
    struct Case
    {
        const char* text;
        const char* face;
        LONG height, weight;
        BYTE italic;
    } cases[] = {
        {"Arial|0|700|1", "Arial", -16, 700, 1},
        {"|20", "MS Sans Serif", 20, 0, 0},
        {"MS Sans Serif|-24|700|0|0|0|0|0", "MS Sans Serif", -24, 700, 0},
        {"", "MS Sans Serif", 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        LOGFONTA lf;
        vn_TextBlit::ParseFontDescription(&lf, c.text);
        EXPECT_STREQ(lf.lfFaceName, c.face) << c.text;
        EXPECT_EQ(lf.lfHeight, c.height) << c.text;
        EXPECT_EQ(lf.lfWeight, c.weight) << c.text;
        EXPECT_EQ(lf.lfItalic, c.italic) << c.text;
    }
    // A face longer than the room is cut, never overrun.
    LOGFONTA lf;
    const std::string longFace(200, 'F');
    vn_TextBlit::ParseFontDescription(&lf, (longFace + "|12").c_str());
    EXPECT_EQ(std::strlen(lf.lfFaceName), size_t(LF_FACESIZE - 1));
    EXPECT_EQ(vn_TextBlit::CreateFontFromDescription(nullptr, "Arial|12"), nullptr);
}

TEST_F(TextBlitTest, FacesDifferingInCaseShareOneAtlas)
{
    auto a = Text("arial", "A");
    auto b = Text("Arial", "B");
    ASSERT_TRUE(a->BuildAtlas());
    ASSERT_TRUE(b->BuildAtlas());
    EXPECT_EQ(a->atlas, b->atlas);
    ASSERT_EQ(scene->glyphAtlases.size(), 1u);
    EXPECT_EQ(scene->glyphAtlases[0]->useCount, 2);
    a->Release();
    ASSERT_EQ(scene->glyphAtlases.size(), 1u);
    EXPECT_NE(b->atlas, nullptr);
    b->Release();
    EXPECT_TRUE(scene->glyphAtlases.empty());
}

TEST_F(TextBlitTest, GlyphRectanglesAreDisjointAndInsideTheAtlas)
{
    auto t = Text("Arial", "x", 20);
    ASSERT_TRUE(t->BuildAtlas());
    for (int i = 0; i < 95; ++i)
    {
        const vn_GlyphRect& g = t->glyphs[i];
        EXPECT_GE(g.left, 0.0f);
        EXPECT_LE(g.right, 1.0f);
        EXPECT_GE(g.top, 0.0f);
        EXPECT_LE(g.bottom, 1.0f);
        EXPECT_LT(g.left, g.right);
        for (int j = i + 1; j < 95; ++j)
        {
            const vn_GlyphRect& h = t->glyphs[j];
            const bool apart =
                g.right <= h.left || h.right <= g.left || g.bottom <= h.top || h.bottom <= g.top;
            EXPECT_TRUE(apart) << char(32 + i) << " and " << char(32 + j);
        }
    }
}

TEST_F(TextBlitTest, TwelveHundredGlyphsDrawInThreeBatches)
{
    auto t = Text("Arial", "", 8);
    t->text.assign(1200, 'W');
    const uint64_t before = pl_D3D9DrawCount(device);
    EXPECT_TRUE(t->Draw(nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(pl_D3D9DrawCount(device) - before, 3u);
    // Spaces and newlines draw no quads.
    t->text = "A B\nC";
    const uint64_t again = pl_D3D9DrawCount(device);
    EXPECT_TRUE(t->Draw(nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(pl_D3D9DrawCount(device) - again, 1u);
    DWORD blend = 1, cull = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(blend, 0u);
    EXPECT_EQ(cull, DWORD(D3DCULL_CW));
}

TEST_F(TextBlitTest, MeasuresDrawNothingAndFollowTheGlyphs)
{
    auto t = Text("Arial", "");
    SIZE size{};
    EXPECT_FALSE(t->Draw(nullptr, 0, &size, nullptr));
    t->text = "AB";
    const uint64_t before = pl_D3D9DrawCount(device);
    ASSERT_TRUE(t->Draw(nullptr, 0, &size, nullptr));
    EXPECT_EQ(pl_D3D9DrawCount(device), before);
    EXPECT_GT(size.cx, 0);
    EXPECT_GT(size.cy, 0);
    SIZE wider{};
    t->text = "ABAB";
    ASSERT_TRUE(t->Draw(nullptr, 0, &wider, nullptr));
    EXPECT_GT(wider.cx, size.cx);
    EXPECT_EQ(wider.cy, size.cy);
    // Measuring 2,000 glyphs needs no vertex buffer room.
    t->text.assign(2000, 'x');
    EXPECT_TRUE(t->Draw(nullptr, 0, &wider, nullptr));
    SIZE two{};
    t->text = "A\nB";
    ASSERT_TRUE(t->Draw(nullptr, 0, &two, nullptr));
    const float lineAdvance = scene->View(0).viewport.Height * t->sizeY;
    EXPECT_NEAR(float(two.cy), float(size.cy) + lineAdvance, 2.0f);
}

TEST_F(TextBlitTest, AScaleBelowOnePixelIsRefused)
{
    auto t = Text("Arial", "A", 0);
    EXPECT_FALSE(t->BuildAtlas());
    EXPECT_FALSE(t->Draw(nullptr, 0, nullptr, nullptr));
}

TEST_F(TextBlitTest, TheAtlasRoundTripsThroughTheStatePackage)
{
    const std::string path = std::string(::testing::TempDir()) + "textblit_state.qki";
    std::remove(path.c_str());
    CPackage package;
    ASSERT_TRUE(package.Open(path.c_str(), true));
    qk_App().player.cachePackage = &package;
    auto first = Text("Arial", "A", 14);
    ASSERT_TRUE(first->BuildAtlas());
    const vn_GlyphRect& tilde = first->glyphs['~' - 32];
    char key[160];
    std::snprintf(key, sizeof key, "__2DTEXTBLIT_%s_%u_%i_%f_%f", "Arial", 0u, 14, tilde.left, tilde.top);
    ASSERT_NE(package.FindEntry(key), nullptr);
    const int32_t bytes = package.GetEntrySize(key);
    EXPECT_GT(bytes, 0);
    first->Release();
    // A marked entry of the right size: a second build takes it as it is, rendering nothing.
    std::vector<uint8_t> marked(size_t(bytes), 0x5A);
    package.DeleteEntry(key);
    ASSERT_TRUE(package.AddEntry(key, marked.data(), bytes, 0));
    auto second = Text("Arial", "A", 14);
    ASSERT_TRUE(second->BuildAtlas());
    int pitch = 0;
    void* bits = nullptr;
    ASSERT_TRUE(second->atlas->Lock(nullptr, &pitch, &bits, 0, false, 0));
    EXPECT_EQ(static_cast<uint8_t*>(bits)[0], 0x5A);
    second->atlas->Unlock(0, 0);
    second->Release();
    // An entry of the wrong size is replaced by a fresh rendering.
    package.DeleteEntry(key);
    ASSERT_TRUE(package.AddEntry(key, marked.data(), 16, 0));
    auto third = Text("Arial", "A", 14);
    ASSERT_TRUE(third->BuildAtlas());
    EXPECT_EQ(package.GetEntrySize(key), bytes);
    third->Release();
    qk_App().player.cachePackage = nullptr;
    package.Close();
    std::remove(path.c_str());
}
