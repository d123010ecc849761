// Screen text: font descriptions, shared atlases (faces compared without case), glyph rectangles,
// batches of 500 glyphs (the device's draw counter), measures, and the atlas cached in the state
// package.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "d3d9/D3D9Layer.h"
#include "foundation/AppContext.h"
#include "foundation/Package.h"
#include "gdi/Dib.h"
#include "gdi/Text.h"
#include "images/Draw.h"
#include "images/ImageMgr.h"
#include "scene/SceneSeams.h"
#include "scene/TextBlit.h"
#include "tests/scene/DrawFixture.h"

using scenetest::DrawTest;

namespace
{
// Extends DrawTest with an image manager and points the process-wide device facts at it and at the
// fixture's device while a test runs. Text makes a record tied to the fixture's scene but builds
// nothing, so a test may still change fields such as style or text before BuildAtlas or Draw.
class TextBlitTest : public DrawTest
{
protected:
    void SetUp() override
    {
        // The base goes first because its device is copied into the global facts below, and the
        // old global device is saved before it is overwritten.
        DrawTest::SetUp();
        savedDevice = qk_App().deviceFacts.device;
        qk_App().deviceFacts.imageMgr = &images;
        qk_App().deviceFacts.device = device;
    }
    void TearDown() override
    {
        // The base is torn down while the global facts still point at the image manager and
        // device. Only then are they reset, so no global keeps pointing at a member of a fixture
        // about to be destroyed.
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
        // Sizes are fractions of the viewport: MeasuresDrawNothingAndFollowTheGlyphs takes the
        // line advance as viewport height times sizeY, which for 480 pixels is 480 x 0.05 = 24.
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
    // The fields are separated by bars: face, height, weight, italic, then more that are not
    // checked here. An empty face becomes MS Sans Serif and missing numbers become 0. A height
    // written as 0 becomes -16, but an empty description leaves the height at 0.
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
        // The structure is left uninitialised on purpose of the check: the expectations hold only
        // if the parser itself writes each field they read, including those the text leaves out.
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
    // LF_FACESIZE counts the terminating zero, so of the 200 letters 31 remain.
    EXPECT_EQ(std::strlen(lf.lfFaceName), size_t(LF_FACESIZE - 1));
    EXPECT_EQ(vn_TextBlit::CreateFontFromDescription(nullptr, "Arial|12"), nullptr);
}

// The texts differ as well as the case of the face, yet one atlas serves both, because an atlas
// holds the whole printable range and not just the letters of one text.
TEST_F(TextBlitTest, FacesDifferingInCaseShareOneAtlas)
{
    auto a = Text("arial", "A");
    auto b = Text("Arial", "B");
    ASSERT_TRUE(a->BuildAtlas());
    ASSERT_TRUE(b->BuildAtlas());
    EXPECT_EQ(a->atlas, b->atlas);
    ASSERT_EQ(scene->glyphAtlases.size(), 1u);
    // Each successful BuildAtlas adds one share. The first Release takes the count from 2 to 1 and
    // leaves the atlas in the scene's list; the second takes the last share and removes it.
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
    // The 95 glyphs are the printable ASCII characters 32 to 126, stored at character code minus
    // 32. Their rectangles are fractions of the atlas, hence the range 0 to 1.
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
            // Two rectangles are apart if one ends at or before the start of the other on either
            // axis. Shared edges are allowed: a right of 0.25 beside a left of 0.25 passes.
            const bool apart =
                g.right <= h.left || h.right <= g.left || g.bottom <= h.top || h.bottom <= g.top;
            EXPECT_TRUE(apart) << char(32 + i) << " and " << char(32 + j);
        }
    }
}

TEST_F(TextBlitTest, TwelveHundredGlyphsDrawInThreeBatches)
{
    auto t = Text("Arial", "", 8);
    // At 500 glyphs a batch, 1200 make 500 + 500 + 200, so three draws. The letter must be one
    // with a quad, since spaces would add nothing to a batch.
    t->text.assign(1200, 'W');
    // The device's counter keeps running, so the test compares differences and not absolute
    // values.
    const uint64_t before = pl_D3D9DrawCount(device);
    EXPECT_TRUE(t->Draw(nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(pl_D3D9DrawCount(device) - before, 3u);
    // Spaces and newlines draw no quads.
    t->text = "A B\nC";
    // Five characters leave three quads for A, B and C, which fit in one batch even though they
    // stand on two lines.
    const uint64_t again = pl_D3D9DrawCount(device);
    EXPECT_TRUE(t->Draw(nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(pl_D3D9DrawCount(device) - again, 1u);
    // Both variables start at values other than the expected ones, so a state that was never read
    // back cannot pass. Draw has to leave blending off and culling at D3DCULL_CW for whatever is
    // drawn next.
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
    // An empty text makes Draw return false even when only a measure is asked for.
    EXPECT_FALSE(t->Draw(nullptr, 0, &size, nullptr));
    t->text = "AB";
    const uint64_t before = pl_D3D9DrawCount(device);
    // Passing a SIZE turns Draw into a measure: it fills in the extent in pixels and the draw
    // counter stays where it was.
    ASSERT_TRUE(t->Draw(nullptr, 0, &size, nullptr));
    EXPECT_EQ(pl_D3D9DrawCount(device), before);
    EXPECT_GT(size.cx, 0);
    EXPECT_GT(size.cy, 0);
    SIZE wider{};
    t->text = "ABAB";
    ASSERT_TRUE(t->Draw(nullptr, 0, &wider, nullptr));
    EXPECT_GT(wider.cx, size.cx);
    // Twice the letters on one line widen the text but leave its height unchanged.
    EXPECT_EQ(wider.cy, size.cy);
    // Measuring 2,000 glyphs needs no vertex buffer room.
    t->text.assign(2000, 'x');
    EXPECT_TRUE(t->Draw(nullptr, 0, &wider, nullptr));
    SIZE two{};
    t->text = "A\nB";
    ASSERT_TRUE(t->Draw(nullptr, 0, &two, nullptr));
    const float lineAdvance = scene->View(0).viewport.Height * t->sizeY;
    // A second line adds one line advance to the height of a single line. The two pixels of
    // tolerance cover the whole-number extents in SIZE.
    EXPECT_NEAR(float(two.cy), float(size.cy) + lineAdvance, 2.0f);
}

TEST_F(TextBlitTest, AScaleBelowOnePixelIsRefused)
{
    // A height of 0 gives the font no pixel size, so BuildAtlas fails, and Draw reports the
    // failure too instead of drawing without an atlas.
    auto t = Text("Arial", "A", 0);
    EXPECT_FALSE(t->BuildAtlas());
    EXPECT_FALSE(t->Draw(nullptr, 0, nullptr, nullptr));
}

TEST_F(TextBlitTest, TheAtlasRoundTripsThroughTheStatePackage)
{
    const std::string path = std::string(::testing::TempDir()) + "textblit_state.qki";
    // A file left by an earlier run could already hold the entry, so the package has to start from
    // nothing.
    std::remove(path.c_str());
    CPackage package;
    ASSERT_TRUE(package.Open(path.c_str(), true));
    // The global player state now points at a local package, so it is set back to null below
    // before the package is closed.
    qk_App().player.cachePackage = &package;
    auto first = Text("Arial", "A", 14);
    ASSERT_TRUE(first->BuildAtlas());
    // The tilde is the last glyph, at index 94, and its corner is part of the entry's key. The key
    // can therefore be formed only after a build has laid out the glyphs, and a layout that puts
    // the tilde elsewhere gets another entry.
    const vn_GlyphRect& tilde = first->glyphs['~' - 32];
    char key[160];
    std::snprintf(key, sizeof key, "__2DTEXTBLIT_%s_%u_%i_%f_%f", "Arial", 0u, 14, tilde.left, tilde.top);
    ASSERT_NE(package.FindEntry(key), nullptr);
    const int32_t bytes = package.GetEntrySize(key);
    EXPECT_GT(bytes, 0);
    // The last share must go first. With the atlas still in the scene, the next BuildAtlas would
    // share it and never look in the package.
    first->Release();
    // A marked entry of the right size: a second build takes it as it is, rendering nothing.
    std::vector<uint8_t> marked(size_t(bytes), 0x5A);
    package.DeleteEntry(key);
    // The entry keeps the exact size of the real one, because the size decides whether a build
    // accepts it.
    ASSERT_TRUE(package.AddEntry(key, marked.data(), bytes, 0));
    auto second = Text("Arial", "A", 14);
    ASSERT_TRUE(second->BuildAtlas());
    int pitch = 0;
    void* bits = nullptr;
    ASSERT_TRUE(second->atlas->Lock(nullptr, &pitch, &bits, 0, false, 0));
    // The marker byte in the locked atlas shows that the pixels came from the package, since a
    // fresh rendering would have replaced it.
    EXPECT_EQ(static_cast<uint8_t*>(bits)[0], 0x5A);
    second->atlas->Unlock(0, 0);
    second->Release();
    // An entry of the wrong size is replaced by a fresh rendering.
    package.DeleteEntry(key);
    ASSERT_TRUE(package.AddEntry(key, marked.data(), 16, 0));
    auto third = Text("Arial", "A", 14);
    ASSERT_TRUE(third->BuildAtlas());
    // The 16-byte entry is back at full size, so the third build not only rendered the glyphs
    // again but also stored them under the same key.
    EXPECT_EQ(package.GetEntrySize(key), bytes);
    third->Release();
    qk_App().player.cachePackage = nullptr;
    package.Close();
    std::remove(path.c_str());
}

namespace
{
// The face fontconfig gives a family at a weight, opened by FreeType at a pixel size: the
// advances and the cell (the OS/2 Windows ascent and descent) a glyph rectangle must hold.
struct FaceMetrics
{
    // Whole-pixel advances, indexed by character code minus 32 like the glyph rectangles they are
    // compared with.
    int advance[95] = {};
    int cell = 0;
    bool ok = false;
};
// Lets fontconfig choose the font file for the family and weight, then reads advances and cell
// height from that file through FreeType. The ok flag stays false if the face cannot be opened,
// and is cleared if a character fails to load or the OS/2 table gives no ascent.
FaceMetrics MeasureFace(const char* family, int weight, int pixels)
{
    FaceMetrics out;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions have to run before FcFontMatch, which expects a pattern completed with
    // the configuration's rules and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return out;
    // The file name belongs to the matched pattern and is not a copy, so the pattern is destroyed
    // only at the end, after FreeType has used the name.
    FcChar8* file = nullptr;
    int index = 0;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (file && FT_Init_FreeType(&library) == 0 &&
        FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0)
    {
        // A width of 0 tells FreeType to use the same value as the height.
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
        out.ok = true;
        for (int c = 32; c <= 126; ++c)
        {
            if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_TARGET_NORMAL) != 0) out.ok = false;
            // FreeType gives advances in 1/64 pixel, so 832 >> 6 is 13 pixels.
            out.advance[c - 32] = int(face->glyph->advance.x >> 6);
        }
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // Ascent and descent are in design units. An ascent of 1854 in an em of 2048 at 27 pixels
        // is 24.4, rounded to 24. The two are rounded separately before they are added, which can
        // differ by a pixel from rounding their sum.
        const double scale = double(pixels) / face->units_per_EM;
        if (os2 && os2->usWinAscent)
            out.cell =
                int(std::lround(os2->usWinAscent * scale)) + int(std::lround(os2->usWinDescent * scale));
        else
            out.ok = false;
        FT_Done_Face(face);
    }
    if (library) FT_Done_FreeType(library);
    FcPatternDestroy(match);
    return out;
}
} // namespace

// Each glyph's rectangle is its advance at the face's pixel size (points x 96 / 72) plus the
// margin on both sides, and the cell's height: against FreeType's own numbers for the face that
// fontconfig gives the family.
TEST_F(TextBlitTest, GlyphSizesAreTheFacesAdvancesAtItsScale)
{
    struct Case
    {
        const char* face;
        int points;
        unsigned style;
    } cases[] = {{"Arial", 20, 0}, {"Arial", 9, 1}, {"DejaVu Sans Mono", 14, 0}, {"Liberation Serif", 31, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.points));
        auto t = Text(c.face, "x", c.points);
        // Bit 0 of the style means bold, which is why the expected face is asked for at weight 700
        // when it is set.
        t->style = c.style;
        ASSERT_TRUE(t->BuildAtlas());
        // The comparison holds only at scale 1, where the atlas was rendered at the requested size
        // and its pixels are the face's own.
        ASSERT_EQ(t->fontScale, 1.0f);
        // 20 points are 26.67 and round to 27 pixels, 9 points are exactly 12, and 14 points are
        // 18.67 and round to 19.
        const int pixels = int(std::lround(c.points * 96.0 / 72.0));
        const FaceMetrics expected = MeasureFace(c.face, (c.style & 1) ? 700 : 400, pixels);
        ASSERT_TRUE(expected.ok);
        for (int i = 0; i < 95; ++i)
        {
            const vn_GlyphRect& g = t->glyphs[i];
            // The fractions are turned back into atlas pixels. The margin is taken off twice for
            // left and right; the height carries none and is compared as it is.
            const double width = double(g.right - g.left) * t->atlasWidth - 2.0 * t->glyphMargin;
            EXPECT_EQ(std::lround(width), expected.advance[i]) << "'" << char(32 + i) << "'";
            EXPECT_EQ(std::lround(double(g.bottom - g.top) * t->atlasHeight), expected.cell)
                << "'" << char(32 + i) << "'";
        }
        t->Release();
    }
}

// A canvas text drawn with a font description comes out in that font: the same ink as GDI draws
// with the described face, height and weight, and not the default font's.
TEST_F(TextBlitTest, ACanvasTextIsDrawnInItsDescribedFont)
{
    // The seams stay installed for both canvas drawings and are removed after the last one, before
    // the results are compared.
    qk_InstallSceneSeams(scene);
    auto inkOf = [&](const char* description) -> RECT
    {
        vn_Image* image = images.CreateImage(VN_IMAGE_TEXTURE, 240, 90, nullptr, 21, 1);
        EXPECT_NE(image, nullptr);
        // The box starts inside out, so the first lit pixel sets all four sides. With no ink the
        // right side stays at -1, which the ASSERT_GE checks below catch.
        RECT ink{1000, 1000, -1, -1};
        if (!image) return ink;
        vn_Canvas canvas(image);
        canvas.ClearToColor(0, 0, 0, 255);
        canvas.SetPenColor(255, 255, 255, 255);
        // The canvas gives up its lock before DrawText and takes it again afterwards to read the
        // pixels.
        canvas.Unlock();
        EXPECT_TRUE(canvas.DrawText(4, 4, "Hgj", description, 0, 0));
        canvas.Lock();
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 240; ++x)
            {
                int r = 0, g = 0, b = 0, a = 0;
                canvas.ReadPixelRGBA(x, y, &r, &g, &b, &a);
                // Only red above half intensity counts as ink, so faint smoothed edges do not
                // widen the box.
                if (r > 127)
                    ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                           std::max<LONG>(ink.right, x), std::max<LONG>(ink.bottom, y)};
            }
        canvas.Unlock();
        images.ReleaseImage(&image, true);
        return ink;
    };
    // The same text straight from GDI in the described font.
    auto gdiInk = [](int height, int weight) -> RECT
    {
        HDC dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 240;
        // A negative height makes the bitmap top-down, so pixel (x, y) is at y * 240 + x with y
        // counted from the top as on the canvas.
        info.bmiHeader.biHeight = -90;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ oldBitmap = SelectObject(dc, dib);
        HFONT font = CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        HGDIOBJ oldFont = SelectObject(dc, font);
        std::memset(bits, 0, 240 * 90 * 4);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        TextOutA(dc, 4, 4, "Hgj", 3);
        // GDI may hold drawing calls back in a batch, so they must be flushed before the bits are
        // read directly.
        GdiFlush();
        RECT ink{1000, 1000, -1, -1};
        const auto* p = static_cast<const uint32_t*>(bits);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 240; ++x)
                if ((p[y * 240 + x] >> 16 & 0xFF) > 127)
                    ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                           std::max<LONG>(ink.right, x), std::max<LONG>(ink.bottom, y)};
        // The original objects are selected back first, because a font or bitmap must not be
        // deleted while it is still selected into a device context.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(font);
        DeleteObject(dib);
        DeleteDC(dc);
        return ink;
    };
    const RECT described = inkOf("Arial|-40|700");
    const RECT direct = gdiInk(-40, 700);
    const RECT plain = inkOf(nullptr);
    qk_InstallSceneSeams(nullptr);
    ASSERT_GE(described.right, 0);
    ASSERT_GE(direct.right, 0);
    EXPECT_EQ(described.left, direct.left);
    EXPECT_EQ(described.top, direct.top);
    EXPECT_EQ(described.right, direct.right);
    EXPECT_EQ(described.bottom, direct.bottom);
    // The default font is drawn as a control: without a clear difference in height, a canvas that
    // ignored its description could go unnoticed.
    EXPECT_GT(described.bottom - described.top, plain.bottom - plain.top + 10) << "bigger than the default";
}

// Six queued background images: the frame steps the loader once and shows "Left to load: 5" in
// white, right-aligned 5 pixels from the viewport's right edge and 5 from its top, the same pixels
// as that text drawn alone there, and not those of "Left to load: 6".
TEST_F(TextBlitTest, TheFrameShowsWhatIsLeftToLoadTopRight)
{
    // With this setting on, LoadSceneImages queues the six images instead of loading them at once,
    // which gives the frame something left to count.
    qk_App().settings.backgroundImageLoading = true;
    vn_Material* material = scene->CreateMaterial();
    for (int i = 0; i < 6; ++i)
        material->AddNewStage()->imageName = "missing" + std::to_string(i) + ".png";
    scene->LoadSceneImages();
    ASSERT_EQ(scene->backgroundImageQueue.size(), 6u);
    MakeSquare(0.1f, 0, 100.0f); // out of sight: an empty scene would only be cleared
    Clear();
    ASSERT_TRUE(scene->RenderView(0, false));
    qk_App().settings.backgroundImageLoading = false;
    EXPECT_EQ(scene->backgroundImageQueue.size(), 5u);
    const std::vector<D3DCOLOR> frame = Pixels();
    auto alone = [&](const char* text)
    {
        Clear();
        // The anchor is x = 635, and VN_TEXT_RIGHT makes it the right end of the text instead of
        // its start.
        EXPECT_TRUE(vn_TextBlit::DrawScreenText(scene, text, 640 - 5, 5, 0xFFFFFFFF, VN_TEXT_RIGHT));
        return Pixels();
    };
    EXPECT_EQ(frame, alone("Left to load: 5"));
    // The second comparison shows that the first is sensitive to a single digit and is not merely
    // matching two blank frames.
    EXPECT_NE(frame, alone("Left to load: 6"));
    // The bounds start inside out and shrink onto the lit pixels. Any non-zero pixel counts as
    // lit, which relies on Clear leaving the background at 0.
    int right = -1, top = 480, left = 640, lit = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (frame[size_t(y) * 640 + size_t(x)] != 0)
            {
                ++lit;
                right = std::max(right, x);
                left = std::min(left, x);
                top = std::min(top, y);
            }
    EXPECT_GT(lit, 50);
    EXPECT_LE(right, 635);
    // The measure holds each quad's empty margin, so the ink ends a few pixels short of it.
    EXPECT_GE(right, 615) << "right-aligned at the viewport's width - 5";
    EXPECT_GE(top, 5);
    EXPECT_LT(top, 12);
    EXPECT_GT(left, 400) << "in the top right corner";
    for (auto& stage : material->stages)
        stage->Free();
}

// A 2D Text Blit taken out of the scene, detached or deleted, drops its share of the atlas; a
// detached one keeps its text.
TEST_F(TextBlitTest, ATextLeavingTheSceneDropsItsShareOfTheAtlas)
{
    // This text holds a share through both rounds, so the atlas outlives each removal and the
    // count can be seen going from 2 to 1.
    auto other = Text("Arial", "B");
    ASSERT_TRUE(other->BuildAtlas());
    for (bool detach : {true, false})
    {
        SCOPED_TRACE(detach ? "detached" : "deleted");
        vn_Object* object = scene->CreateObject(VN_OBJ_2D_TEXT_BLIT, true);
        auto record = Text("Arial", "Kept");
        ASSERT_TRUE(record->BuildAtlas());
        // The plain pointer is taken before the object becomes the owner of the record, so the
        // record can still be inspected after the move.
        vn_TextBlit* text = record.get();
        object->kindData = std::move(record);
        ASSERT_EQ(scene->glyphAtlases.size(), 1u);
        EXPECT_EQ(scene->glyphAtlases[0]->useCount, 2);
        // DeleteObject works on a copy of the pointer, so object still holds the address after the
        // call.
        vn_Object* slot = object;
        scene->DeleteObject(&slot, detach);
        ASSERT_EQ(scene->glyphAtlases.size(), 1u);
        EXPECT_EQ(scene->glyphAtlases[0]->useCount, 1) << "the other text's share stays";
        // Only a detached object still exists here. It belongs to the caller from then on, so the
        // test looks at its record and deletes the object itself, while the other round must not
        // touch either.
        if (detach)
        {
            EXPECT_EQ(text->atlas, nullptr);
            EXPECT_EQ(text->vertexBuffer, nullptr);
            EXPECT_EQ(text->text, "Kept");
            delete object;
        }
    }
    other->Release();
    EXPECT_TRUE(scene->glyphAtlases.empty());
}
