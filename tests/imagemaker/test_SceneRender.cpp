// Scene snapshots and camera views: which scene is current while another scene file is loaded for
// a snapshot, and that the player's scene is current again on every way out.
#include <algorithm>

#include "foundation/AppContext.h"
#include "foundation/PlayerSeam.h"
#include "scene/SceneMgr.h"
#include "tests/imagemaker/OpsFixture.h"
#include "tests/support/FakePlayers.h"

namespace
{
struct SwappingPlayer : vn_ScenePlayer
{
    CSceneMgr* current = nullptr;
    int swaps = 0;
    CSceneMgr* Scene() override { return current; }
    void SetScene(CSceneMgr* scene) override
    {
        current = scene;
        ++swaps;
    }
};

class SceneRenderTest : public OpsFixture
{
protected:
    void SetUp() override
    {
        OpsFixture::SetUp();
        saved = &qk_ScenePlayer();
        testsupport::InstallPlayer(&player);
        own = std::make_unique<CSceneMgr>(false);
        player.current = own.get();
    }
    void TearDown() override
    {
        qk_SetScenePlayer(saved);
        own.reset();
        OpsFixture::TearDown();
    }
    vn_ImageLayerItem* Snapshot(const char* file)
    {
        vn_ProcImage* img = Define("Snapshot", 16, 16);
        vn_ImageLayerItem* item = Add(img, VN_IMGOP_SCENE_SNAPSHOT);
        item->params.GetItem(0)->SetFromText(file, 1.0f);
        item->params.GetItem(1)->SetFromText("Camera", 1.0f);
        return item;
    }
    SwappingPlayer player;
    vn_ScenePlayer* saved = nullptr;
    std::unique_ptr<CSceneMgr> own;
};

TEST_F(SceneRenderTest, OnlyOtherFilesLoadASecondScene)
{
    struct Case
    {
        const char* file;
        int swaps; // to the second scene and back
    } cases[] = {{"", 0}, {"<current>", 0}, {"<Current>", 2}, {"missing_scene.scn", 2}};
    for (const Case& c : cases)
    {
        player.swaps = 0;
        vn_ImageLayerItem* item = Snapshot(c.file);
        RenderIt(item->owner);
        EXPECT_EQ(player.swaps, c.swaps) << c.file;
        EXPECT_EQ(player.current, own.get()) << c.file; // the player's scene is current again
    }
}

TEST_F(SceneRenderTest, ASnapshotFileIsFoundAsTheScenesNames)
{
    // An absolute path is not followed: the file is reported as not found and the second
    // scene stays empty.
    FILE* log = tmpfile();
    ASSERT_NE(log, nullptr);
    qk_SetLogStream(log);
    vn_ImageLayerItem* item = Snapshot("/etc/passwd");
    RenderIt(item->owner);
    qk_SetLogStream(nullptr);
    fflush(log);
    rewind(log);
    std::string text;
    char buffer[1024];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, log)) > 0;)
        text.append(buffer, n);
    fclose(log);
    EXPECT_NE(text.find("Scene Snapshot: can't find the scene file (/etc/passwd)"), std::string::npos)
        << text;
    EXPECT_EQ(player.current, own.get());
}

TEST_F(SceneRenderTest, ACameraViewRendersAndIsRenderedAgainEachFrame)
{
    // The binding is made on the running scene and registered with the image manager (its
    // pictures need the player window's scene seam, which this suite does not have).
    vn_ProcImage* img = Filled("Live", 16, 16, Rgb(255, 0, 0));
    img->background = Rgb(0, 0, 250);
    Add(img, VN_IMGOP_CAMERA_VIEW)->params.GetItem(0)->SetFromText("Nowhere", 1.0f);
    ASSERT_TRUE(RenderIt(img));
    vn_Image* out = img->output.Get();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(out->renderToImage, nullptr);
    EXPECT_EQ(out->renderToImage->scene, own.get());
    EXPECT_EQ(out->renderToImage->camera, nullptr) << "no camera of that name";
    ASSERT_NE(mgr->renderToImages, nullptr);
    EXPECT_NE(std::find(mgr->renderToImages->begin(), mgr->renderToImages->end(), out),
              mgr->renderToImages->end());
    EXPECT_EQ(out->renderToImage->clearColor, 0xFF0000FAu);
}

TEST_F(SceneRenderTest, ADisabledCameraViewStillCounts)
{
    vn_ProcImage* img = Define("Live", 16, 16);
    vn_ImageLayerItem* item = Add(img, VN_IMGOP_CAMERA_VIEW);
    item->enabled = false;
    EXPECT_TRUE(img->HasSceneRenderItem());
}
} // namespace
