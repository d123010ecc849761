// Load passes with a fake frame loop: the background queue loads one stage image per frame
// until it is empty; stage images load at once with the player's asset flag set around them.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/AppContext.h"
#include "scene/Materials.h"
#include "foundation/SeamSlot.h"
#include "scene/SceneSeams.h"
#include "tests/scene/ReaderFixture.h"

using scenetest::ReaderTest;

namespace
{
class PassesTest : public ReaderTest
{
protected:
    void TearDown() override
    {
        qk_App().settings.backgroundImageLoading = false;
        ReaderTest::TearDown();
    }
    // A material with n stages naming images that do not exist (each load fails, quietly).
    void AddStages(int n)
    {
        vn_Material* material = scene->CreateMaterial();
        for (int i = 0; i < n; ++i)
        {
            vn_TextureStage* stage = material->AddNewStage();
            ASSERT_NE(stage, nullptr);
            stage->imageName = "missing" + std::to_string(i) + ".png";
        }
    }
};
} // namespace

TEST_F(PassesTest, BackgroundQueueLoadsOneImagePerFrame)
{
    qk_App().settings.backgroundImageLoading = true;
    AddStages(5);
    scene->LoadSceneImages();
    ASSERT_EQ(scene->backgroundImageQueue.size(), 5u);
    EXPECT_EQ(scene->backgroundImageCount, 5);
    // The frame loop: what the render pass shows ("Left to load: %i"), then one step.
    std::vector<size_t> shown;
    for (int frame = 0; frame < 8; ++frame)
    {
        shown.push_back(scene->backgroundImageQueue.size());
        scene->StepBackgroundLoader();
    }
    EXPECT_EQ(shown, (std::vector<size_t>{5, 4, 3, 2, 1, 0, 0, 0}));
    EXPECT_FALSE(scene->backgroundLoading);
}

TEST_F(PassesTest, StageImagesLoadAtOnceWithTheAssetFlag)
{
    AddStages(3);
    scene->LoadSceneImages();
    EXPECT_TRUE(scene->backgroundImageQueue.empty());
    EXPECT_EQ(player.assetLoadingSets, 3);
    EXPECT_GE(player.progressCalls, 3);
}

TEST_F(PassesTest, ImagesThatRenderTheSceneWaitForTheSecondCall)
{
    AddStages(2);
    // The maker's answer: the first stage's image renders the scene.
    struct FirstRendersTheScene : vn_SceneImageMaker
    {
        bool ImageRendersScene(CSceneMgr*, const char* name) override
        {
            return std::string(name) == "missing1.png";
        }
    } maker;
    std::optional<vn_SeamInstall<vn_SceneImageMaker>> install;
    install.emplace(qk_SceneImageMaker, qk_SetSceneImageMaker, &maker);
    scene->building = 1;
    scene->LoadSceneImages();
    EXPECT_EQ(player.assetLoadingSets, 1);
    scene->building = 0;
    scene->LoadSceneImages();
    install.reset();
    EXPECT_EQ(player.assetLoadingSets, 3); // the failed first image is tried again, and the deferred one
}
