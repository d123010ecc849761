// Materials and texture stages through the table, the records filled and written field by field.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "../scene/SceneFixture.h"
#include "scene/Materials.h"
#include "scene/Objects.h"
#include "script/ApiTable.h"

namespace
{
template <class T> T Entry(int slot)
{
    return VN_API_ENTRY(T, vn_GetApiTable(), slot);
}

class ApiMaterialsTest : public scenetest::SceneTest
{
protected:
    bool WantsDevice() const override { return false; }
    static vn_MaterialInfo Named(const char* name)
    {
        vn_MaterialInfo info{};
        std::strcpy(info.name, name);
        return info;
    }
};
} // namespace

TEST_F(ApiMaterialsTest, AddReadAndWriteMaterials)
{
    auto add = Entry<vn_PFN_AddMaterial>(VN_SLOT_AddMaterial);
    ASSERT_TRUE(add("Wood"));
    EXPECT_FALSE(add("wood")); // taken
    EXPECT_FALSE(add(""));
    vn_MaterialInfo info = Named("WOOD");
    ASSERT_TRUE(Entry<vn_PFN_GetMaterial>(VN_SLOT_GetMaterial)(&info));
    // The constructor's defaults: diffuse 1.0, ambient 0.5, specular 0.45, power 25, opacity 100.
    EXPECT_EQ(info.diffuse, 0xFFFFFFu);
    EXPECT_EQ(info.ambient, 0x7F7F7Fu);
    EXPECT_EQ(info.specular, 0x727272u);
    EXPECT_EQ(info.power, 25.0f);
    EXPECT_EQ(info.opacity, 100.0f);
    EXPECT_EQ(info.secondPercent, 100.0f);
    EXPECT_STREQ(info.name, "Wood");

    // Read then written back by index: colours within one step of 1/255 (bytes are truncated).
    const int index = Entry<vn_PFN_GetSceneNumberMaterials>(VN_SLOT_GetSceneNumberMaterials)() - 1;
    vn_Material* wood = scene->FindMaterialByName("Wood");
    std::mt19937 random(128);
    for (int n = 0; n < 50; ++n)
    {
        wood->deviceMaterial.Diffuse = {float(random() % 1000) / 999.0f, float(random() % 1000) / 999.0f,
                                        float(random() % 1000) / 999.0f, 1.0f};
        const D3DCOLORVALUE before = wood->deviceMaterial.Diffuse;
        ASSERT_TRUE(Entry<vn_PFN_GetMaterialByIndex>(VN_SLOT_GetMaterialByIndex)(index, &info));
        ASSERT_TRUE(Entry<vn_PFN_SetMaterialByIndex>(VN_SLOT_SetMaterialByIndex)(index, &info));
        EXPECT_NEAR(wood->deviceMaterial.Diffuse.r, before.r, 1.0f / 255.0f);
        EXPECT_NEAR(wood->deviceMaterial.Diffuse.b, before.b, 1.0f / 255.0f);
        EXPECT_EQ(wood->deviceMaterial.Diffuse.a, 1.0f);
    }
    // Components outside 0..1 saturate instead of wrapping.
    wood->deviceMaterial.Emissive = {1.5f, -0.5f, 2.0f, 1.0f};
    ASSERT_TRUE(Entry<vn_PFN_GetMaterialByIndex>(VN_SLOT_GetMaterialByIndex)(index, &info));
    EXPECT_EQ(info.emissive, 0xFF00FFu);
    // By index renames; by name cannot.
    std::strcpy(info.name, "Oak");
    ASSERT_TRUE(Entry<vn_PFN_SetMaterialByIndex>(VN_SLOT_SetMaterialByIndex)(index, &info));
    EXPECT_EQ(wood->name, "Oak");
    EXPECT_FALSE(Entry<vn_PFN_SetMaterial>(VN_SLOT_SetMaterial)(&(info = Named("Wood"))));
    EXPECT_FALSE(Entry<vn_PFN_GetMaterialByIndex>(VN_SLOT_GetMaterialByIndex)(index + 1, &info));
    // A name field without a terminator is read up to its last byte.
    vn_MaterialInfo unterminated{};
    std::memset(unterminated.name, 'm', sizeof unterminated.name);
    ASSERT_TRUE(Entry<vn_PFN_AddMaterialFromInfo>(VN_SLOT_AddMaterialFromInfo)(&unterminated));
    EXPECT_NE(scene->FindMaterialByName(std::string(255, 'm').c_str()), nullptr);

    // Opacity, deleting, "<Default>".
    EXPECT_EQ(Entry<vn_PFN_GetMaterialOpacity>(VN_SLOT_GetMaterialOpacity)("Nothing"), -1.0f);
    ASSERT_TRUE(Entry<vn_PFN_SetMaterialOpacity>(VN_SLOT_SetMaterialOpacity)("oak", 40.0f));
    EXPECT_EQ(Entry<vn_PFN_GetMaterialOpacity>(VN_SLOT_GetMaterialOpacity)("Oak"), 40.0f);
    EXPECT_FALSE(Entry<vn_PFN_DeleteMaterialFromScene>(VN_SLOT_DeleteMaterialFromScene)("<Default>"));
    ASSERT_TRUE(Entry<vn_PFN_DeleteMaterialFromScene>(VN_SLOT_DeleteMaterialFromScene)("Oak"));
    EXPECT_EQ(scene->FindMaterialByName("Oak"), nullptr);
}

TEST_F(ApiMaterialsTest, ObjectSlots)
{
    vn_Object* box = scene->CreateObject(VN_OBJ_BOX, true);
    ASSERT_TRUE(Entry<vn_PFN_AddMaterial>(VN_SLOT_AddMaterial)("Red"));
    auto set = Entry<vn_PFN_SetObjectMaterialByIndex>(VN_SLOT_SetObjectMaterialByIndex);
    EXPECT_FALSE(set(box, 0, "Blue"));
    ASSERT_TRUE(set(box, 2, "red"));
    EXPECT_EQ(Entry<vn_PFN_GetObjectNumberMaterials>(VN_SLOT_GetObjectNumberMaterials)(box), 3);
    vn_MaterialInfo info{};
    ASSERT_TRUE(Entry<vn_PFN_GetObjectMaterialByIndex>(VN_SLOT_GetObjectMaterialByIndex)(box, 2, &info));
    EXPECT_STREQ(info.name, "Red");
    EXPECT_FALSE(Entry<vn_PFN_GetObjectMaterialByIndex>(VN_SLOT_GetObjectMaterialByIndex)(box, 3, &info));
    // Deleting the material empties the slot.
    ASSERT_TRUE(Entry<vn_PFN_DeleteMaterialFromScene>(VN_SLOT_DeleteMaterialFromScene)("Red"));
    EXPECT_FALSE(Entry<vn_PFN_GetObjectMaterialByIndex>(VN_SLOT_GetObjectMaterialByIndex)(box, 2, &info));
}

TEST_F(ApiMaterialsTest, Stages)
{
    ASSERT_TRUE(Entry<vn_PFN_AddMaterial>(VN_SLOT_AddMaterial)("Stone"));
    auto add = Entry<vn_PFN_AddMaterialTextureStage>(VN_SLOT_AddMaterialTextureStage);
    for (int n = 1; n <= 8; ++n)
        ASSERT_TRUE(add("Stone", ("Layer" + std::to_string(n)).c_str()));
    EXPECT_FALSE(add("Stone", "Layer9")); // a ninth stage is refused, and said so
    EXPECT_FALSE(add("Nothing", "Layer1"));
    EXPECT_FALSE(add("Stone", ""));
    vn_TextureStageInfo info{};
    auto getByIndex = Entry<vn_PFN_GetMaterialTextureStageByIndex>(VN_SLOT_GetMaterialTextureStageByIndex);
    ASSERT_TRUE(getByIndex("Stone", 1, &info));
    EXPECT_STREQ(info.name, "Layer1");
    EXPECT_EQ(info.scaleU, 1.0f);
    EXPECT_EQ(info.coordGeneration, 0x30000);
    EXPECT_EQ(info.magFilter, 2);
    EXPECT_EQ(info.maxAnisotropy, 1);
    EXPECT_EQ(info.colourOp, 4);
    EXPECT_FALSE(getByIndex("Stone", 0, &info));
    EXPECT_FALSE(getByIndex("Stone", 9, &info));
    // Written by name: every field, the filters included; by index: not the filters.
    std::strcpy(info.name, "Layer2");
    std::strcpy(info.imageName, "rock.bmp");
    info.magFilter = 1;
    info.rotation = 45;
    info.wordA = 3;
    ASSERT_TRUE(Entry<vn_PFN_SetMaterialTextureStage>(VN_SLOT_SetMaterialTextureStage)("stone", &info));
    vn_Material* stone = scene->FindMaterialByName("Stone");
    EXPECT_EQ(stone->stages[1]->imageName, "rock.bmp");
    EXPECT_EQ(stone->stages[1]->magFilter, 1);
    EXPECT_EQ(stone->stages[1]->rotation, 45.0f);
    info.magFilter = 3;
    std::strcpy(info.name, "Renamed");
    ASSERT_TRUE(Entry<vn_PFN_SetMaterialTextureStageByIndex>(VN_SLOT_SetMaterialTextureStageByIndex)(
        "Stone", 2, &info));
    EXPECT_EQ(stone->stages[1]->name, "Renamed");
    EXPECT_EQ(stone->stages[1]->magFilter, 1);
    // Read by name: the name is not written.
    vn_TextureStageInfo back{};
    std::strcpy(back.name, "renamed");
    ASSERT_TRUE(Entry<vn_PFN_GetMaterialTextureStage>(VN_SLOT_GetMaterialTextureStage)("Stone", &back));
    EXPECT_STREQ(back.name, "renamed");
    EXPECT_STREQ(back.imageName, "rock.bmp");
    EXPECT_EQ(back.wordA, 3);
    ASSERT_TRUE(Entry<vn_PFN_SetStageImageByIndex>(VN_SLOT_SetStageImageByIndex)("Stone", 2, "moss.tga"));
    EXPECT_EQ(stone->stages[1]->imageName, "moss.tga");
    // Deleting by index from 0.
    auto remove = Entry<vn_PFN_DeleteStageByIndex>(VN_SLOT_DeleteStageByIndex);
    ASSERT_TRUE(remove("Stone", 0));
    EXPECT_EQ(stone->stages.size(), 7u);
    EXPECT_EQ(stone->stages[0]->name, "Renamed");
    EXPECT_FALSE(remove("Stone", 7));
    EXPECT_FALSE(remove("<Default>", 0));
}
