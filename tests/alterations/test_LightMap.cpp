// Light Map: refused without lights, the eleven values handed to the light maps in their order
// and the dynamic-lights switch after; the cache file's name and its removal.
#include <filesystem>
#include <fstream>

#include "alterations/LightMap.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;

namespace
{
struct Recorded
{
    int calls = 0;
    uint32_t ambient = 0;
    float texelSize = 0;
    int values[7] = {};
    bool flags[3] = {};
    int switches = 0;
    bool disabled = false;
};
Recorded g_recorded;

class LightMapTest : public AlterationMeshTest
{
protected:
    void SetUp() override
    {
        AlterationMeshTest::SetUp();
        saved = qk_DeferredOperations();
        g_recorded = Recorded{};
        qk_DeferredOperations().computeLightMap = [](vn_Object* o, uint32_t ambient, float texel, int w,
                                                     int h, int bu, int bv, int quality, bool single,
                                                     int alpha, bool wide, bool unshare)
        {
            Recorded& r = g_recorded;
            ++r.calls;
            r.ambient = ambient;
            r.texelSize = texel;
            const int v[] = {w, h, bu, bv, quality, alpha, 0};
            std::copy(v, v + 7, r.values);
            r.flags[0] = single;
            r.flags[1] = wide;
            r.flags[2] = unshare;
            o->lightMap = reinterpret_cast<vn_LightMap*>(&r); // a record exists; never read as one
        };
        qk_DeferredOperations().setLightMapDynamicLights = [](vn_Object*, bool disabled)
        {
            ++g_recorded.switches;
            g_recorded.disabled = disabled;
        };
    }
    void TearDown() override
    {
        for (vn_Object* o : scene->objects)
            if (o) o->lightMap = nullptr;
        qk_DeferredOperations() = saved;
        AlterationMeshTest::TearDown();
    }
    vn_DeferredOperations saved;
};
} // namespace

TEST_F(LightMapTest, TheElevenValuesGoInTheirOrderAndTheSwitchAfter)
{
    vn_Object* o = MakeGrid(1, 1);
    auto set = [](vn_ParamList& p)
    {
        p.GetItem(2)->value.b = 0; // Disable Dynamic Lights?
        p.GetItem(3)->value.color = 0x112233;
        p.GetItem(4)->value.f = 0.5f;
        const int ints[] = {11, 12, 13, 14};
        for (int i = 0; i < 4; ++i)
            p.GetItem(5 + i)->value.i = ints[i];
        p.GetItem(9)->value.b = 1;  // single map
        p.GetItem(10)->value.b = 0; // 32 bit
        p.GetItem(11)->value.b = 1; // un-share
        p.GetItem(12)->value.i = 2; // alpha
        p.GetItem(13)->value.i = 77;
    };
    EXPECT_FALSE(Run(o, VN_ALT_LIGHT_MAP, set)) << "no lights";
    EXPECT_EQ(g_recorded.calls, 0);
    vn_Object* light = scene->CreateObject(VN_OBJ_LIGHT, true);
    light->RebuildGeometry();
    scene->InvalidateObjectLists();
    ASSERT_TRUE(scene->LightList() && !scene->LightList()->empty());
    ASSERT_TRUE(Run(o, VN_ALT_LIGHT_MAP, set));
    EXPECT_EQ(g_recorded.calls, 1);
    EXPECT_EQ(g_recorded.ambient, 0x112233u);
    EXPECT_FLOAT_EQ(g_recorded.texelSize, 0.5f);
    const int expected[] = {11, 12, 13, 14, 77, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g_recorded.values[i], expected[i]) << i;
    EXPECT_TRUE(g_recorded.flags[0]);
    EXPECT_FALSE(g_recorded.flags[1]);
    EXPECT_TRUE(g_recorded.flags[2]);
    EXPECT_EQ(g_recorded.switches, 1);
    EXPECT_FALSE(g_recorded.disabled);
}

TEST_F(LightMapTest, CacheNamesComeOnlyFromLooseSceneFiles)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vn_lmp_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string tvs = (folder / "Level.TVS").string(), other = (folder / "room.scn").string();
    std::ofstream(tvs) << "x";
    std::ofstream(other) << "x";
    struct Case
    {
        std::string scene, object, expected;
    };
    std::string backslashed = tvs;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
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
        scene->sceneFileName = c.scene;
        vn_Object* o = MakeGrid(1, 1);
        o->SetName(c.object.c_str());
        std::string name;
        EXPECT_EQ(qk_GetLightMapCacheName(o, &name), !c.expected.empty());
        EXPECT_EQ(name, c.expected);
    }
    scene->sceneFileName = tvs;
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
