// Scene libraries: each scene manager gets its own library through the scene hooks, its "BT"
// blocks are read into it, ClearScene empties it, and the acquisition renders from it first.
#include "foundation/ReadContext.h"
#include "foundation/SceneSeam.h"
#include "images/ImageAcquire.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "tests/imagemaker/MakerFixture.h"

namespace
{
// Checks that a scene's image library is filled from text, looked up through the scene hooks and
// rendered on acquisition. SetUp builds the base fixture first, then the scene manager, then
// installs the hooks for it. TearDown goes the other way: the hooks are taken off while the scene
// still exists, so they do not outlast it, and the base fixture goes last.
class SceneLibraryTest : public MakerTest
{
protected:
    void SetUp() override
    {
        MakerTest::SetUp();
        scene = std::make_unique<CSceneMgr>(false);
        qk_InstallSceneSeams(scene.get());
    }
    void TearDown() override
    {
        qk_InstallSceneSeams(nullptr);
        scene.reset();
        MakerTest::TearDown();
    }
    std::unique_ptr<CSceneMgr> scene;
};
} // namespace

TEST_F(SceneLibraryTest, EachManagerHasALibraryThatClearSceneEmpties)
{
    ASSERT_NE(scene->textureMaker, nullptr);
    EXPECT_FALSE(scene->textureMaker->registry);
    EXPECT_EQ(scene->textureMaker->owner, scene.get());
    EXPECT_EQ(scene->textureMaker->Operations().size(), 153u);
    // The block ends at its ET line, which is counted: a, e and ET make 3. The line after it is
    // there to show that reading stops in time.
    vn_FileBufferPtr block = Buffer("a,Wood,8,8,0,0,0,0,0,0,21,1,0,0,1,0\ne,4,,1,0,0,255,100\nET\nnext\n");
    vn_ReadContext context;
    context.scene = scene.get();
    context.fileVersion = 120;
    int lines = 0;
    ASSERT_TRUE(qk_SceneImageMaker().ReadImageBlock(scene.get(), block.get(), &lines, &context));
    EXPECT_EQ(lines, 3);
    EXPECT_TRUE(qk_SceneSeam().SceneHasProcImage(scene.get(), "Wood"));
    // The last argument decides whether the scene's own definition is reported: with 1 the
    // library's item comes back, with 0 null does, although "Wood" exists.
    EXPECT_EQ(qk_FindImageDefinition(scene.get(), "Wood", 1), scene->textureMaker->FindItem("Wood"));
    EXPECT_EQ(qk_FindImageDefinition(scene.get(), "Wood", 0), nullptr);
    scene->ClearScene();
    EXPECT_FALSE(qk_SceneSeam().SceneHasProcImage(scene.get(), "Wood"));
}

TEST_F(SceneLibraryTest, AcquiringADefinitionTwiceRendersOnce)
{
    vn_FileBufferPtr block = Buffer("a,Blue,8,8,0,0,0,0,0,0,21,1,0,0,1,0\ne,4,,1,0,0,255,100\n");
    vn_ReadContext context;
    context.fileVersion = 120;
    int lines = 0;
    // Read straight into the library here, without the hooks. This text has no ET line, so the end
    // of the buffer closes it.
    scene->textureMaker->ReadImagesFile(block.get(), nullptr, &lines, &context);
    const vn_ImageOptions options{};
    vn_Image* first = qk_AcquireImage(scene.get(), "Blue", VN_IMAGE_TEXTURE, true, 1, 21, false, &options);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fileTime, 1);
    EXPECT_EQ(scene->textureMaker->FindItem("Blue")->output.Get(), nullptr); // handed over
    vn_Canvas c(first);
    c.Lock();
    // Colour refs hold red in the low byte, so pure blue is 0xFF0000. The mask leaves the top byte
    // out of the comparison.
    EXPECT_EQ(c.GetPixelColorRef(3, 3) & 0xFFFFFF, 0xFF0000u);
    c.Unlock();
    vn_Image* second = qk_AcquireImage(scene.get(), "Blue", VN_IMAGE_TEXTURE, true, 1, 21, false, &options);
    // The same pointer shows that the second call found the first picture. Both calls are still
    // paired with a release of their own.
    EXPECT_EQ(second, first);
    mgr->ReleaseImage(&first, false);
    mgr->ReleaseImage(&second, false);
}
