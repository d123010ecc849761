// Rendering: background, the item loop, snapshots, nested images shared by name, the render cache
// in the state package, regions, random values and filters.
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "foundation/AppContext.h"
#include "foundation/Package.h"
#include "imagemaker/ProcImage.h"
#include "scene/SceneSeams.h"
#include "tests/imagemaker/MakerFixture.h"
#include "win32/CRuntime.h"

namespace
{
// The handler is a plain function without access to the fixture, so the count is global and SetUp
// clears it for each test.
int g_Calls = 0;
bool Recording(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    ++g_Calls;
    // Takes the single value that operation 93 defines.
    item->NextInt();
    vn_Canvas c(image->output.Get());
    c.Lock();
    // Red lies in the lowest byte when the pixel is read back: 10, 20, 30 become 0x0A, 0x14, 0x1E,
    // that is 0x1E140A.
    c.SetPixelRGBA(0, 0, 10, 20, 30, 255);
    return true;
}

// Swaps a counting handler into operation 93, so a test can tell a drawn image from one taken out
// of the cache. The registry record is changed in place, which is why TearDown must put the saved
// handler back.
class RenderTest : public MakerTest
{
protected:
    void SetUp() override
    {
        MakerTest::SetUp();
        g_Calls = 0;
        // Operation 93 (Flip Image, one value) stands in as the recording operation.
        recorded = registry->FindOperation(93);
        saved = recorded->handler;
        recorded->handler = Recording;
        // The process id keeps test processes running side by side apart. Tests within one process
        // use the same path, so TearDown has to empty it.
        dir = std::filesystem::temp_directory_path() / ("vn_render_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        recorded->handler = saved;
        // The application holds a bare pointer, so it is cleared before the package is destroyed,
        // and the package goes before the directory that contains its file.
        qk_App().player.cachePackage = nullptr;
        package.reset();
        std::filesystem::remove_all(dir);
        MakerTest::TearDown();
    }
    // Caching needs both the package in the player and a base name that is not empty. A failed
    // ASSERT returns from this helper only, before the player is given the package.
    void OpenCache()
    {
        package = std::make_unique<CPackage>();
        package->readFromPackage = true;
        ASSERT_TRUE(package->Open((dir / "cache.tvx").string().c_str(), true));
        qk_App().player.cachePackage = package.get();
        library->cacheBaseName = "scene";
    }
    vn_ImageOpDef* recorded = nullptr;
    vn_ImageOpHandler saved = nullptr;
    std::filesystem::path dir;
    std::unique_ptr<CPackage> package;
};
} // namespace

TEST_F(RenderTest, EmptyDefinitionRendersItsBackground)
{
    vn_ProcImage* img = Define("Plain", 8, 4);
    img->background = 0x00336699;
    ASSERT_TRUE(RenderIt(img));
    ASSERT_NE(img->output.Get(), nullptr);
    EXPECT_EQ(img->output.Get()->width, 8);
    // (7, 3) is the last pixel of an 8 by 4 image, so the fill must reach the far corner.
    EXPECT_EQ(At(img, 7, 3), 0x336699u);
}

TEST_F(RenderTest, CachedSecondRunCallsNoHandler)
{
    OpenCache();
    vn_ProcImage* img = Define("Cached", 16, 16);
    img->stamp = 1234;
    Add(img, 93);
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(g_Calls, 1);
    EXPECT_NE(package->FindEntry("scene_Cached"), nullptr);
    // Drops the output held in memory, so the next render has to get its pixels from the package.
    img->FreeImages();
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(g_Calls, 1);
    // The handler did not run again, so this pixel can only have come from the cache entry.
    EXPECT_EQ(At(img, 0, 0), 0x1E140Au);
    // A new stamp discards the entry and draws again.
    img->stamp = 1235;
    img->FreeImages();
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(g_Calls, 2);
}

TEST_F(RenderTest, CacheIsMatchedByFormatAndSize)
{
    OpenCache();
    vn_ProcImage* img = Define("Formats", 16, 16, 23); // R5G6B5
    Add(img, 93);
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(g_Calls, 1);
    // A1R5G5B5 has the same byte size; its pixels are drawn, not taken from the R5G6B5 entry.
    img->format = 25;
    // FreeImages is not called here: the changed format alone must make the render draw again,
    // although the old output is still held.
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(g_Calls, 2);
    EXPECT_EQ(img->output.Get()->format, 25);
    img->width = 8; // another size: drawn again at the new size
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(g_Calls, 3);
    EXPECT_EQ(img->output.Get()->width, 8);
}

TEST_F(RenderTest, EmptyBaseNameNeverCaches)
{
    OpenCache();
    library->cacheBaseName.clear();
    vn_ProcImage* img = Define("Uncached", 8, 8);
    Add(img, 93);
    RenderIt(img);
    RenderIt(img);
    // A package is open, but an empty base name gives an empty entry name, so nothing is stored
    // and both renders draw.
    EXPECT_EQ(g_Calls, 2);
    EXPECT_TRUE(library->CacheEntryName("Uncached", nullptr).empty());
}

TEST_F(RenderTest, CacheEntryNames)
{
    library->cacheBaseName = "dir\\scene";
    int two = 2, one = 1;
    // The backslash becomes an underscore, and a number is added only from 2 on; 1 gives the same
    // name as no number at all.
    EXPECT_EQ(library->CacheEntryName("Wall", &two), "dir_scene_Wall_2");
    EXPECT_EQ(library->CacheEntryName("Wall", &one), "dir_scene_Wall");
    EXPECT_EQ(library->CacheEntryName("Wall", nullptr), "dir_scene_Wall");
}

TEST_F(RenderTest, DisabledItemsKeepASnapshotOutsideAcquisition)
{
    vn_ProcImage* img = Define("Snap", 8, 8);
    vn_ImageLayerItem* item = Add(img, 93);
    item->enabled = false;
    RenderIt(img);
    EXPECT_EQ(g_Calls, 0);
    // The disabled item is not run, but what the image looked like at that point is kept with it.
    EXPECT_NE(item->snapshot.Get(), nullptr);
    qk_App().player.imageAcquisition = true;
    // Rendering during acquisition also releases the snapshot left by the earlier render.
    RenderIt(img);
    EXPECT_EQ(item->snapshot.Get(), nullptr);
    // The flag belongs to the whole application and must not leak into later tests; EXPECT does
    // not leave the test early, so this line is reached.
    qk_App().player.imageAcquisition = false;
}

TEST_F(RenderTest, NestedImagesAreSharedByRegisteredName)
{
    vn_ProcImage* img = Define("Walls", 8, 8);
    vn_ImageLayerItem* first = Add(img, 7);  // Bricks: "Brick Color", "Mortar Color"
    vn_ImageLayerItem* second = Add(img, 7); // its nested images have no items
    vn_ProcImage* mortar = first->params.GetItem(1)->image;
    // Both mortar images get the same format, so that a difference in format cannot stand in the
    // way of sharing.
    mortar->format = 21;
    second->params.GetItem(1)->image->format = 21;
    mortar->AppendItem(registry->FindOperation(4), library.get());
    mortar->items[0]->params.GetItem(0)->value.color = 0x00010203;
    ASSERT_TRUE(RenderIt(img));
    vn_ProcImage* copy = second->params.GetItem(1)->image;
    ASSERT_NE(copy->output.Get(), nullptr);
    // The second mortar image has no items of its own, so this colour can only come from the first
    // one, which bears the same parameter name.
    EXPECT_EQ(At(copy, 3, 3), 0x010203u);
    EXPECT_EQ(library->nestedByName, nullptr); // gone after the top-level render
}

TEST_F(RenderTest, RenderingDeeperThanTheLimitDrawsNothing)
{
    vn_ProcImage* top = Define("Deep", 4, 4);
    vn_ProcImage* at = top;
    // Builds a chain of images, each nested in the one before, that is longer than the limit.
    for (int i = 0; i < kMaxNesting + 4; ++i)
    {
        at->AppendItem(registry->FindOperation(107), library.get()); // Combine Image: one nested image
        at = at->items.back()->params.GetItem(1)->image;
    }
    // Reaching the limit further down does not make the top image fail.
    EXPECT_TRUE(RenderIt(top));
    // The depth has to return to zero on the refused path too, or later renders would start with
    // part of the limit used up.
    EXPECT_EQ(library->renderDepth, 0);
}

TEST_F(RenderTest, AcquisitionHandsOverTheOutput)
{
    CSceneMgr* none = nullptr;
    vn_ProcImage* img = registry->CreateImage("Registered");
    img->width = img->height = 8;
    img->background = 0x00FF0000;
    // Must come before qk_SceneImageMaker() is used, since it installs the functions called
    // through it.
    qk_InstallImageMaker();
    vn_Image* got = qk_SceneImageMaker().RenderProcImage(none, "Registered", VN_IMAGE_TEXTURE, 1, false,
                                                         false, nullptr, nullptr);
    ASSERT_NE(got, nullptr);
    // The output has passed to the caller: the definition no longer holds it, and the caller
    // releases it through the manager, as below.
    EXPECT_EQ(img->output.Get(), nullptr);
    EXPECT_FALSE(got->keepAlive);
    mgr->ReleaseImage(&got, true);
    EXPECT_EQ(qk_SceneImageMaker().RenderProcImage(none, "Missing", VN_IMAGE_TEXTURE, 1, false, false,
                                                   nullptr, nullptr),
              nullptr);
}

TEST_F(RenderTest, HeldImagesForgetImagesTheManagerFreed)
{
    vn_ProcImage* img = Define("Held", 4, 4);
    RenderIt(img);
    ASSERT_NE(img->output.Get(), nullptr);
    mgr->FreeAllImages();
    // The manager freed the image without going through the definition, so the holder has to
    // report null instead of a stale pointer.
    EXPECT_EQ(img->output.Get(), nullptr);
    img->FreeImages(); // nothing left to release
}

TEST_F(RenderTest, RectangleRegionInsideOffDrawsOutside)
{
    vn_ProcImage* img = Define("Outside", 12, 12);
    // The region has to be added before the fill, because items run in order and a region limits
    // only what is drawn after it.
    vn_ImageLayerItem* region = Add(img, 116);
    region->params.GetItem(0)->value.i = 2, region->params.GetItem(0)->second = 2;
    // This is the opposite corner, not a size: from (2, 2) to (6, 6) the pixels 2 to 5 are covered
    // in each direction.
    region->params.GetItem(1)->value.i = 6, region->params.GetItem(1)->second = 6;
    region->params.GetItem(2)->value.b = 0; // inside off
    vn_ImageLayerItem* fill = Add(img, 4);
    fill->params.GetItem(0)->value.color = 0x0000FF00;
    ASSERT_TRUE(RenderIt(img));
    // Inside the rectangle the fill was held back, so the background of 0 still shows.
    EXPECT_EQ(At(img, 3, 3), 0u);
    EXPECT_EQ(At(img, 0, 0), 0x00FF00u);
    EXPECT_EQ(At(img, 6, 6), 0x00FF00u); // right and bottom edges lie outside a GDI rectangle
    RECT r;
    img->GetRegionRect(&r);
    // With inside off the region is the whole image with a hole in it, so its bounding box reaches
    // the full width of 12.
    EXPECT_EQ(r.right, 12);
    // Agrees with the point test of the region itself.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(At(img, x, y) == 0, PtInRegion(img->region, x, y) != 0) << x << "," << y;
}

TEST_F(RenderTest, PolygonRegionOfTwoPointsKeepsTheRegion)
{
    vn_ProcImage* img = Define("Poly", 12, 12);
    Add(img, 117); // circle region
    vn_ImageLayerItem* poly = Add(img, 118);
    vn_Param* points = poly->params.GetItem(0);
    // The list is created only if the parameter has none yet, and it is left with the parameter
    // afterwards.
    if (!points->points) points->points = new vn_IntPointList;
    *points->points = {{0, 0}, {5, 5}};
    ASSERT_TRUE(RenderIt(img));
    ASSERT_NE(img->region, nullptr);
    // Two points enclose no area, so the polygon item must leave the circle set before it in
    // force; (6, 6) lies at its centre.
    EXPECT_TRUE(PtInRegion(img->region, 6, 6));
}

TEST(RandomValues, MarkersAndBounds)
{
    vn_ParamDef def;
    def.Init(0, nullptr, "0", "k", 10, 20, 0);
    vn_Param p;
    p.definition = &def;
    crt_srand(7);
    // Only the marker -32001 is replaced by a random number. The range is half open: with 10 and
    // 20 the results are 10 to 19.
    int32_t v = -32001;
    qk_RandomIntParam(&v, &p);
    EXPECT_GE(v, 10);
    EXPECT_LT(v, 20);
    def.maximum = 10; // max <= min gives min
    // The call before overwrote the marker, so it has to be set again.
    v = -32001;
    qk_RandomIntParam(&v, &p);
    EXPECT_EQ(v, 10);
    v = 5;
    qk_RandomIntParam(&v, &p);
    // 5 lies below the minimum of 10 and still comes back as it was: ordinary values are not
    // clamped.
    EXPECT_EQ(v, 5);
    // The same LCG as the C runtime: state * 214013 + 2531011, (state >> 16) & 0x7FFF.
    crt_srand(1);
    uint32_t state = 1;
    for (int i = 0; i < 5; ++i)
    {
        // Unsigned arithmetic wraps at 32 bits, as the generator needs. From state 1 the first
        // step gives 214013 + 2531011 = 2745024, and shifting that right by 16 yields 41.
        state = state * 214013u + 2531011u;
        EXPECT_EQ(crt_rand(), int(state >> 16 & 0x7FFF));
    }
}

TEST(RandomValues, PointsOnOnePixelImages)
{
    vn_ProcImage one;
    one.width = one.height = 1;
    int32_t x = -32001, y = -32001;
    qk_RandomPointParam(&x, &y, &one, false);
    // Without leave to go outside, a 1 by 1 image has just one possible point.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    vn_ProcImage img;
    img.width = 10, img.height = 10;
    bool sawOutside = false;
    for (int i = 0; i < 2000; ++i)
    {
        x = -32001, y = 0;
        qk_RandomPointParam(&x, &y, &img, true);
        // With the last argument true, points may lie up to one image width beyond either side, so
        // a width of 10 allows -10 to 19.
        EXPECT_GE(x, -10);
        EXPECT_LE(x, 19);
        sawOutside |= x < 0;
    }
    EXPECT_TRUE(sawOutside);
}

TEST(Filters, Weights)
{
    // Kind 0 is a box that still counts t = 0.5, kind 1 a triangle of 1 - t that ends at 1, and a
    // kind without a filter, such as 5, weighs 0.
    struct Case
    {
        int kind;
        double t, weight;
    } cases[] = {{0, 0.5, 1}, {0, 0.6, 0}, {1, 0.25, 0.75}, {1, 1.5, 0}, {5, 0.0, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(qk_FilterWeight(c.kind, c.t), c.weight);
    EXPECT_NEAR(qk_FilterBSpline(0), 2.0 / 3.0, 1e-12);
    // The outer piece is (2 - t)^3 / 6, so t = 1.5 gives 0.5^3 / 6.
    EXPECT_NEAR(qk_FilterBSpline(1.5), 0.125 / 6.0, 1e-12);
    EXPECT_DOUBLE_EQ(qk_FilterCubic(0), 1.0);
    // The terms add up to 0.3375 - 1.125 + 1.2 - 0.4 = 0.0125.
    EXPECT_NEAR(qk_FilterCubic(1.5), 0.1 * 3.375 - 0.5 * 2.25 + 0.8 * 1.5 - 0.4, 1e-12);
    EXPECT_EQ(qk_FilterCubic(2.5), 0.0);
}

TEST(Channels, CombinationsAndGain)
{
    // The difference may be negative; the cast reads its low 16 bits as signed, 0xFF9C being -100.
    EXPECT_EQ(int16_t(qk_CombineChannels(1, 100, 200)), -100);
    EXPECT_EQ(qk_CombineChannels(2, 100, 0), 100);
    // The sum is not cut off at 255, so callers must be ready for values wider than a byte.
    EXPECT_EQ(qk_CombineChannels(0, 100, 200), 300);
    EXPECT_EQ(qk_CombineChannels(8, 0, 5), 0);
    EXPECT_EQ(qk_CombineChannels(9, 1, 1), 0);
    for (int a : {0, 64, 127, 128, 200, 255})
        EXPECT_NEAR(qk_GainByte(0.5, a), a, 1);
    EXPECT_EQ(qk_GainByte(0.0, 30), 127);
}

TEST_F(RenderTest, ImageFilesTouchedAfterTheStampDiscardTheEntry)
{
    OpenCache();
    const std::filesystem::path file = dir / "touched.bmp";
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before its time is compared.
        std::ofstream(file) << "x";
    }
    qk_App().settings.searchLists[VN_KIND_IMAGES].push_back(dir.string() + "/");
    vn_ProcImage* img = Define("Touched", 8, 8);
    Add(img, 93);
    qk_SetString(&Add(img, 112)->params.GetItem(0)->text, "touched.bmp");
    // Stamps count seconds from kStampEpoch and not from the start of Unix time, so the current
    // time has to be shifted.
    const int32_t now = int32_t(int64_t(std::time(nullptr)) - kStampEpoch);
    img->stamp = now + 1000; // the file is older than the stamp
    ASSERT_FALSE(img->ReferencedFileChanged(img->stamp));
    RenderIt(img);
    RenderIt(img);
    // The first render draws and stores, the second reads the entry.
    EXPECT_EQ(g_Calls, 1);
    img->stamp = now - 1000; // the file changed after the stamp
    EXPECT_TRUE(img->ReferencedFileChanged(img->stamp));
    RenderIt(img);
    RenderIt(img);
    // With the file newer than the stamp, neither render accepts an entry, so both draw: 1 + 2 =
    // 3.
    EXPECT_EQ(g_Calls, 3);
}

TEST_F(RenderTest, AnAbortEndsTheItemsAndWritesNoEntry)
{
    OpenCache();
    vn_ProcImage* img = Define("Stopped", 8, 8);
    Add(img, 93);
    qk_App().player.userAbort = true;
    // An abort is not reported as a failure: the render returns true though no item ran.
    EXPECT_TRUE(RenderIt(img));
    qk_App().player.userAbort = false;
    EXPECT_EQ(g_Calls, 0);
    // An entry written now would hold an unfinished image, and later renders would take it as the
    // finished one.
    EXPECT_EQ(package->FindEntry("scene_Stopped"), nullptr);
}
