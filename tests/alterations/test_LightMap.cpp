// Light Map: refused without lights, the values reaching the light map in their order and the
// dynamic-lights switch after; the cache file's name and its removal.
#include <filesystem>
#include <fstream>

#include "alterations/LightMap.h"
#include "foundation/AppContext.h"
#include "images/ImageMgr.h"
#include "scene/DeviceLoss.h"
#include "scene/LightMaps.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;

namespace
{
// These tests bake light maps on small grids and boxes and follow the map through rebuilds, cache
// files and a lost device. The fixture puts the test's device and its own image manager into the
// global application context, and puts the old context back afterwards. A bake needs a light in
// the scene's light list, so the tests create one, build it and invalidate the object lists first.
// The cache tests work on real files in a temporary folder, since a name is given only for a scene
// file that exists on disk.
class LightMapTest : public AlterationMeshTest
{
protected:
    void SetUp() override
    {
        AlterationMeshTest::SetUp();
        // The whole context is copied before any field changes, so TearDown can restore it with
        // one assignment.
        savedApp = qk_App();
        qk_App().deviceFacts.device = player.device;
        qk_App().player.scenePackage = nullptr;
        mgr = new CImageMgr();
        qk_App().deviceFacts.imageMgr = mgr;
    }
    void TearDown() override
    {
        // The maps go first because their images are registered with mgr, which is deleted next;
        // the object list can hold null entries.
        for (vn_Object* o : scene->Objects())
            if (o) o->ReleaseLightMap();
        delete mgr;
        qk_App() = savedApp;
        AlterationMeshTest::TearDown();
    }
    vn_AppContext savedApp;
    CImageMgr* mgr = nullptr;
};
} // namespace

TEST_F(LightMapTest, TheValuesReachTheLightMapInTheirOrderAndTheSwitchAfter)
{
    vn_Object* o = MakeGrid(1, 1);
    auto set = [](vn_ParamList& p)
    {
        p.GetItem(2)->value.b = 0; // Disable Dynamic Lights?
        p.GetItem(3)->value.color = 0x112233;
        p.GetItem(4)->value.f = 0.05f;
        // Four different values make a swapped pair show up: the first two are the maximum width
        // and height tested below.
        const int ints[] = {11, 12, 13, 14};
        for (int i = 0; i < 4; ++i)
            p.GetItem(5 + i)->value.i = ints[i];
        p.GetItem(9)->value.b = 1;  // single map
        p.GetItem(10)->value.b = 0; // 32 bit
        p.GetItem(11)->value.b = 1; // un-share
        p.GetItem(12)->value.i = 2; // alpha
        p.GetItem(13)->value.i = 77;
    };
    // The same settings run twice, so the missing light is the only reason for this refusal.
    EXPECT_FALSE(Run(o, VN_ALT_LIGHT_MAP, set)) << "no lights";
    EXPECT_FALSE(o->lightMap);
    vn_Object* light = scene->CreateObject(VN_OBJ_LIGHT, true);
    light->RebuildGeometry();
    // The light list must be gathered anew, or the bake could still see the list without the new
    // light.
    scene->InvalidateObjectLists();
    ASSERT_TRUE(scene->LightList() && !scene->LightList()->empty());
    ASSERT_TRUE(Run(o, VN_ALT_LIGHT_MAP, set));
    ASSERT_TRUE(o->lightMap);
    const vn_LightMap& map = *o->lightMap;
    EXPECT_FALSE(map.noDynamicLights) << "the switch is set after the bake";
    EXPECT_TRUE(map.singleMap);
    EXPECT_TRUE(map.blurred);
    EXPECT_TRUE(map.unshared);
    EXPECT_EQ(map.lmpQuality, 77);
    // The 1 x 1 grid has 4 shared vertices and 2 faces; un-sharing gives 2 * 3 = 6.
    EXPECT_EQ(o->vertexCount, 6u) << "every face has its own corners";
    ASSERT_EQ(map.chartCount, 2) << "the grid's two faces have materials 0 and 1";
    ASSERT_TRUE(map.images[0]);
    EXPECT_EQ(map.images[1], map.images[0]) << "one map for all charts";
    // 1 unit at 0.05 asks for 20 texels; the maximum sizes win (before the device's fit).
    EXPECT_GE(map.images[0]->width, 11);
    // A range is checked, not 11 exactly, as the device's fit may enlarge the image; staying below
    // 20 shows that the limit was applied.
    EXPECT_LT(map.images[0]->width, 20);
    EXPECT_GE(map.images[0]->height, 12);
    EXPECT_LT(map.images[0]->height, 20);
    EXPECT_EQ(map.images[0]->format, D3DFMT_A8R8G8B8) << "an alpha mode takes the alpha format";
}

TEST_F(LightMapTest, CacheNamesComeOnlyFromLooseSceneFiles)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("vn_lmp_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string tvs = (folder / "Level.TVS").string(), other = (folder / "room.scn").string();
    // The files need only exist; the name lookup is tested with one byte of content.
    std::ofstream(tvs) << "x";
    std::ofstream(other) << "x";
    struct Case
    {
        std::string scene, object, expected;
    };
    std::string backslashed = tvs;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    // For the first case, "tvs" is cut whatever its letter case, then "_Box" and ".lmp" are added.
    // For room.scn nothing is cut, so "room.scn_Box" loses all after its last '.' and the object's
    // name with it.
    const Case cases[] = {
        {tvs, "Box", (folder / "Level_Box.lmp").string()},
        {backslashed, "Box", (folder / "Level_Box.lmp").string()}, // '\' reads as '/'
        // Only "tvs" is cut: the new extension then replaces what follows the name's last '.'.
        {other, "Box", (folder / "room.lmp").string()},
        {tvs, "../../etc/x", (folder / "Level_.lmp").string()}, // no way out of the folder
        {tvs, "a\\b.c", (folder / "Level_ab.lmp").string()},
        {(folder / "inside.pak/scene.tvs").string(), "Box", ""}, // not a loose file
        {"", "Box", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene + " / " + c.object);
        scene->NameSceneFile(c.scene);
        vn_Object* o = MakeGrid(1, 1);
        o->SetName(c.object.c_str());
        std::string name;
        // A refusal must return false and also leave the name empty.
        EXPECT_EQ(qk_GetLightMapCacheName(o, &name), !c.expected.empty());
        EXPECT_EQ(name, c.expected);
    }
    // The last case left the scene without a file name, so it is named again before the removal is
    // tested.
    scene->NameSceneFile(tvs);
    vn_Object* o = MakeGrid(1, 1);
    o->SetName("Box");
    std::string name;
    ASSERT_TRUE(qk_GetLightMapCacheName(o, &name));
    // The file beside the scene goes; a folder of that name stays.
    std::ofstream(name) << "cache";
    EXPECT_TRUE(qk_DeleteLightMapCache(o));
    EXPECT_FALSE(fs::exists(name));
    fs::create_directory(name);
    EXPECT_FALSE(qk_DeleteLightMapCache(o));
    EXPECT_TRUE(fs::exists(name));
    fs::remove_all(folder);
}

TEST_F(LightMapTest, TheRebuildBakesOnRequestAndKeepsTheCacheThen)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vn_lmp_walk_" + std::to_string(getpid()));
    fs::create_directories(folder);
    scene->NameSceneFile((folder / "scene.tvs").string());
    std::ofstream(scene->SceneFileName()) << "x";
    vn_Object* box = scene->CreateObject(VN_OBJ_BOX, true);
    box->SetName("Box");
    box->flags |= VN_OF_VISIBLE;
    // With updating as changed off, an ordinary rebuild makes no map; only a request does.
    box->NewAlteration(VN_ALT_LIGHT_MAP, nullptr, false); // on, "Update as Changed?" off
    vn_Object* light = scene->CreateObject(VN_OBJ_LIGHT, true);
    light->flags |= VN_OF_VISIBLE;
    light->RebuildGeometry();
    scene->InvalidateObjectLists();
    const fs::path cache = folder / "scene_Box.lmp";
    // The content is unreadable as a cache on purpose: the later bake must succeed in spite of it.
    std::ofstream(cache) << "not a package";
    ASSERT_TRUE(box->RebuildGeometry());
    EXPECT_FALSE(box->lightMap) << "not updated as changed";
    EXPECT_FALSE(fs::exists(cache)) << "the cache of the old mesh goes";
    // The rebuild above removed the file, so it is written again to show that the requested bake
    // leaves it in place.
    std::ofstream(cache) << "not a package";
    ASSERT_TRUE(qk_CreateLightMaps(scene));
    ASSERT_TRUE(box->lightMap) << "made on request";
    EXPECT_EQ(box->lightMap->chartCount, 6);
    EXPECT_TRUE(fs::exists(cache)) << "on request the cache is read, not deleted";
    // The request must be used up, or the plain rebuild below would bake again.
    EXPECT_EQ(scene->lightMapRequest, 0);
    // The next plain rebuild releases the map and its images.
    ASSERT_TRUE(box->RebuildGeometry());
    EXPECT_FALSE(box->lightMap);
    EXPECT_EQ(mgr->FindImage("ShadowMap0_Box"), nullptr);
    fs::remove_all(folder);
}

TEST_F(LightMapTest, ALightMappedBoxKeepsItsMapAcrossADeviceLoss)
{
    vn_Object* box = scene->CreateObject(VN_OBJ_BOX, true);
    box->SetName("Box");
    box->flags |= VN_OF_VISIBLE;
    box->NewAlteration(VN_ALT_LIGHT_MAP, nullptr, false);
    vn_Object* light = scene->CreateObject(VN_OBJ_LIGHT, true);
    light->flags |= VN_OF_VISIBLE;
    light->RebuildGeometry();
    scene->InvalidateObjectLists();
    ASSERT_TRUE(qk_CreateLightMaps(scene));
    ASSERT_TRUE(box->lightMap);
    // The pointers are kept to prove identity: after the first restore the very same map and image
    // must be there. The second half reads box->lightMap afresh, since the rebuild may have freed
    // this one.
    const vn_LightMap* map = box->lightMap;
    vn_Image* image = map->images[0];
    auto attributes = [&]
    {
        std::vector<uint32_t> out;
        box->LockFaceAttributes();
        for (uint32_t f = 0; f < box->faceCount; ++f)
            out.push_back(box->GetFaceAttribute(f));
        box->UnlockFaceAttributes();
        return out;
    };
    const std::vector<uint32_t> charts = attributes();
    // Kept bytes: the map stays as it was, its charts on the faces.
    qk_ReleaseDeviceResources(scene);
    // The images are backed up and restored between the release and the restore of the scene's
    // resources, so they are back before the box is.
    mgr->BackupAllImages();
    mgr->RestoreAllImages();
    qk_RestoreDeviceResources(scene);
    EXPECT_EQ(box->lightMap, map);
    EXPECT_EQ(map->images[0], image);
    EXPECT_TRUE(image->texture);
    EXPECT_EQ(attributes(), charts);
    // Bytes that no longer fit: the box is rebuilt and its map baked again.
    qk_ReleaseDeviceResources(scene);
    // The release has just filled the saved bytes, so they can only be cut here, before the
    // restore. Four bytes less no longer match the vertex storage, which forces the rebuild.
    box->savedVertices.resize(box->savedVertices.size() - 4);
    qk_RestoreDeviceResources(scene);
    ASSERT_TRUE(box->mesh);
    // The alteration does not update as changed, so a plain rebuild would leave no map; the
    // restore has to ask for the bake itself.
    ASSERT_TRUE(box->lightMap) << "baked again after the rebuild";
    EXPECT_EQ(box->lightMap->chartCount, 6);
    EXPECT_EQ(attributes(), charts);
    EXPECT_EQ(scene->lightMapRequest, 0);
}
