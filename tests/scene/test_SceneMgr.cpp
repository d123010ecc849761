// The scene manager: name index rules, deletions that clear every reference, materials, resets,
// the process's physics library.
#include <gtest/gtest.h>

#include <ode/ode.h>

#include <algorithm>

#include "tests/scene/SceneFixture.h"
#include "tests/support/KeptSceneSeams.h"
#include "foundation/AppContext.h"
#include "foundation/ReadContext.h"
#include "images/ImageMgr.h"
#include "scene/LoadRequest.h"
#include "scene/ScenePhysics.h"

using scenetest::SceneTest;

namespace
{
// Runs the scene manager without a graphics device, since names, references and deletions need
// none. The physics library and registry tests use plain TEST instead, because they create
// managers of their own.
class SceneMgrTest : public SceneTest
{
protected:
    bool WantsDevice() const override { return false; }
};
} // namespace

TEST_F(SceneMgrTest, NameIndexRules)
{
    EXPECT_EQ(scene->FindObjectByName("Box01"), nullptr);
    EXPECT_FALSE(scene->nameIndexValid) << "an empty scene builds no index";
    vn_Object* box = scene->CreateObject(VN_OBJ_BOX, true);
    // CreateObject has named the box Box01 by itself, and an ordinary lookup ignores case, so
    // "box01" finds it.
    EXPECT_EQ(scene->FindObjectByName("box01"), box);
    box->SetName("Crate");
    EXPECT_EQ(scene->FindObjectByName("Box01"), nullptr) << "a rename discards the index";
    EXPECT_EQ(scene->FindObjectByName("CRATE"), box);
    // Under an unnamed parent or a generated child nothing is indexed.
    vn_Object* unnamed = scene->CreateObject(VN_OBJ_GROUP, true);
    unnamed->SetName("");
    vn_Object* hidden = scene->CreateObject(VN_OBJ_BOX, false);
    hidden->SetName("Hidden");
    unnamed->AddChild(hidden, true, true, true, -1);
    EXPECT_EQ(scene->FindObjectByName("Hidden"), nullptr);
    // Names that differ in case: byte for byte while inserting, each finds its own.
    vn_Object* upper = scene->CreateObject(VN_OBJ_BOX, true);
    upper->SetName("Twin");
    vn_Object* lower = scene->CreateObject(VN_OBJ_BOX, true);
    lower->SetName("twin");
    vn_LoadRequest insert;
    // exactNames turns lookups case-sensitive, but only while a read context carrying this request
    // is installed on the scene.
    insert.merge = insert.insert = insert.exactNames = true;
    vn_ReadContext inserting;
    inserting.scene = scene;
    inserting.request = &insert;
    {
        // The scope installs the context for this block alone; the lookup after the closing brace
        // ignores case again.
        const CSceneMgr::ReadContextScope reading(scene, &inserting);
        EXPECT_EQ(scene->FindObjectByName("Twin"), upper);
        EXPECT_EQ(scene->FindObjectByName("twin"), lower);
        EXPECT_EQ(scene->FindObjectByName("TWIN"), nullptr);
    }
    // Both twins match once case is ignored. Which one is returned is left open, so callers must
    // not rely on either.
    vn_Object* either = scene->FindObjectByName("TWIN");
    EXPECT_TRUE(either == upper || either == lower);
}

TEST_F(SceneMgrTest, DeletingACameraRenamesItsView)
{
    vn_Object* camera = scene->CreateObject(VN_OBJ_CAMERA, true);
    // Two views share one camera, so the deletion has to go through all views rather than stop at
    // the first match. The names they fall back to differ: view 0 becomes "Perspective", view 1
    // "User".
    scene->View(0).ViewCameraObject = camera;
    scene->View(1).ViewCameraObject = camera;
    vn_Material* material = scene->CreateMaterial();
    material->light = camera;
    // The material refers to its light by pointer and by name, and the deletion must clear both
    // together.
    material->lightName = camera->name;
    vn_Object* slot = camera;
    scene->DeleteObject(&slot, false);
    EXPECT_EQ(scene->View(0).ViewCameraObject, nullptr);
    EXPECT_STREQ(scene->View(0).Name, "Perspective");
    EXPECT_STREQ(scene->View(1).Name, "User");
    EXPECT_EQ(material->light, nullptr);
    EXPECT_TRUE(material->lightName.empty());
}

TEST_F(SceneMgrTest, Materials)
{
    EXPECT_EQ(scene->FindMaterialByName("<default>"), scene->defaultMaterial);
    // The default material takes no number, so these nine run from Material01 to Material09.
    for (int i = 0; i < 9; ++i)
        scene->CreateMaterial();
    EXPECT_EQ(scene->materials.back()->name, "Material09");
    scene->CreateMaterial()->name = "material10"; // blocks Material10 regardless of case
    // The tenth material was renamed to "material10". Names are compared without case, so number
    // 10 counts as taken and the next free one is 11.
    vn_Material* next = scene->CreateMaterial();
    EXPECT_EQ(next->name, "Material11");
    vn_Object* box = scene->CreateObject(VN_OBJ_BOX, true);
    // The same material fills two slots, so each must be cleared. The slots themselves stay, as
    // null, which keeps the positions of other entries unchanged.
    box->materials = {next, next};
    // Copied beforehand, because DeleteMaterial sets the caller's pointer to null. Afterwards the
    // old serial must resolve to null rather than to freed memory.
    uint64_t serial = next->serial;
    ASSERT_TRUE(scene->DeleteMaterial(&next, nullptr, true));
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(box->materials[0], nullptr);
    EXPECT_EQ(box->materials[1], nullptr);
    EXPECT_EQ(qk_MaterialFromHandle(serial), nullptr);
}

TEST_F(SceneMgrTest, ClearSceneNotifiesOnceAndKeepsADefault)
{
    vn_Object* box = scene->CreateObject(VN_OBJ_BOX, true);
    scene->CreateMaterial();
    ASSERT_TRUE(scene->AddInventoryObject(box));
    ASSERT_NE(scene->inventory, nullptr);
    vn_TextureStage queued(0, nullptr);
    // The queue holds the address of a local, so ClearScene must have emptied it before this test
    // returns.
    scene->QueueBackgroundImage(&queued);
    ASSERT_EQ(scene->backgroundImageQueue.size(), 1u);
    // With the player running, clearing the scene has to report the scene's end to it, exactly
    // once.
    player.playState = VN_PLAY_RUNNING;
    EXPECT_EQ(scene->ClearScene(), 0) << "no image manager to free";
    EXPECT_EQ(player.sceneEnds, 1);
    EXPECT_EQ(scene->inventory, nullptr) << "the inventory is emptied";
    EXPECT_TRUE(scene->backgroundImageQueue.empty());
    EXPECT_TRUE(scene->Objects().empty());
    // The created material is gone but the list is not empty: a cleared scene still has its
    // default material.
    ASSERT_EQ(scene->materials.size(), 1u);
    EXPECT_EQ(scene->materials[0]->name, "<Default>");
    EXPECT_STREQ(scene->View(0).Name, "Perspective");
}

TEST(ScenePhysicsLibrary, OpenedOnceAndNeverClosedByAManager)
{
    ASSERT_TRUE(qk_OpenPhysicsLibrary());
    {
        // The inner braces end both managers' lives, so their destructors have run before the
        // library is checked again.
        CSceneMgr first(true);
        CSceneMgr second(false);
    }
    EXPECT_TRUE(qk_OpenPhysicsLibrary());
    // ODE is still open after managers came and went.
    dWorldID world = dWorldCreate();
    ASSERT_NE(world, nullptr);
    dBodyID body = dBodyCreate(world);
    EXPECT_NE(body, nullptr);
    // Destroying an ODE world also destroys the bodies in it, so the body needs no call of its
    // own.
    dWorldDestroy(world);
}

TEST(SceneRegistry, SharedByEveryManager)
{
    CSceneMgr player(true);
    CSceneMgr image(false);
    ASSERT_NE(player.kinds, nullptr);
    EXPECT_EQ(player.kinds, image.kinds) << "one registry, held by both";
    EXPECT_STREQ(image.ObjectKindName(VN_OBJ_BOX), "Box");
    // A kind outside the registry gives an empty string, not null, at both ends of the range;
    // EXPECT_STREQ would fail on null.
    EXPECT_STREQ(image.ObjectKindName(65), "");
    EXPECT_STREQ(image.ObjectKindName(-1), "");
}

TEST_F(SceneMgrTest, DeletingATemplateEmptiesItsSlotAndRebuildsTheHolder)
{
    testsupport::RecordingRebuild recording;
    // Held in an optional so that the recording generators can be taken out by reset() right after
    // the deletion, or by its destructor if an ASSERT leaves early. It is declared after the
    // recording and so is destroyed before it.
    std::optional<vn_SeamInstall<vn_SceneGenerators>> install;
    install.emplace(qk_SceneGenerators, qk_SetSceneGenerators, &recording);
    const std::vector<vn_Object*>& rebuilt = recording.rebuilt;
    vn_Object* group = scene->CreateObject(VN_OBJ_GROUP, true);
    vn_Object* source = scene->CreateObject(VN_OBJ_BOX, false);
    // The group is where the box lives. The reference and the loft below merely point at it, in
    // slot 0 and slot 1, so deleting it must reach holders outside its parent.
    group->AddChild(source, true, true, true, -1);
    vn_Object* reference = scene->CreateObject(VN_OBJ_REFERENCE, true);
    ASSERT_TRUE(reference->SetChild(0, source, false, true));
    vn_Object* loft = scene->CreateObject(VN_OBJ_LOFT, true);
    ASSERT_TRUE(loft->SetChild(1, source, false, false));
    vn_Object* slot = source;
    scene->DeleteObject(&slot, false);
    install.reset();
    EXPECT_EQ(reference->GetChild(0), nullptr);
    ASSERT_EQ(reference->children.size(), 1u) << "the slot stays, empty";
    EXPECT_EQ(loft->GetChild(1), nullptr);
    // Only membership is checked, so the order in which the holders are rebuilt is free.
    EXPECT_NE(std::find(rebuilt.begin(), rebuilt.end(), reference), rebuilt.end());
    EXPECT_NE(std::find(rebuilt.begin(), rebuilt.end(), loft), rebuilt.end());
    EXPECT_TRUE(group->children.empty()) << "destroyed where it lived";
}

TEST_F(SceneMgrTest, ArraysDropTheirGeneratedCopiesWhenDeleted)
{
    vn_Object* array = scene->CreateObject(VN_OBJ_POLAR_ARRAY, true);
    vn_Object* original = scene->CreateObject(VN_OBJ_BOX, false);
    array->AddChild(original, true, true, true, -1);
    for (int i = 0; i < 3; ++i)
    {
        vn_Object* copy = vn_Object::ConstructKind(VN_OBJ_REFERENCE, scene, false, true);
        copy->flags |= VN_OF_GENERATED;
        // The copy goes under the array before it is given its child. SetChild can then see the
        // array above it and leave the original's user list alone.
        array->AddChild(copy, true, false, false, -1);
        copy->SetChild(0, original, false, true);
    }
    EXPECT_EQ(original->users.size(), 0u) << "copies under an array do not register";
    int before = scene->objectCount;
    vn_Object* slot = array;
    scene->DeleteObject(&slot, false);
    // Five objects go: the array, the original and three copies. The original counts once,
    // although each copy points to it as well.
    EXPECT_EQ(scene->objectCount, before - 5);
    EXPECT_TRUE(scene->Objects().empty());
}

TEST_F(SceneMgrTest, RenderToImageBindingsLoseADeletedCamera)
{
    CImageMgr images;
    // The application context gets the address of a local manager, so it must be set back to null
    // before the test ends.
    qk_App().deviceFacts.imageMgr = &images;
    vn_Object* camera = scene->CreateObject(VN_OBJ_CAMERA, true);
    vn_Image* image = new vn_Image();
    image->renderToImage = new vn_RenderToImage();
    image->renderToImage->Init(scene, camera, 0);
    images.images.push_back(image);
    vn_Object* slot = camera;
    scene->DeleteObject(&slot, false);
    EXPECT_EQ(image->renderToImage->camera, nullptr);
    // The list is emptied before the delete, so the manager is not left holding a pointer to a
    // freed image when it is destroyed.
    images.images.clear();
    delete image;
    qk_App().deviceFacts.imageMgr = nullptr;
}
