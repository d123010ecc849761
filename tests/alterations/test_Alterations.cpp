// Alteration records: MODIFIER lines by version and kind, entry lines, the list operations.
#include <gtest/gtest.h>

#include "scene/KindRegistry.h"
#include "scene/SceneMgr.h"
#include "foundation/SeamSlot.h"
#include "scene/SceneSeams.h"
#include "tests/alterations/ModifierFixture.h"

namespace
{
class AlterationTest : public ModifierFixture
{
};
} // namespace

TEST_F(AlterationTest, OwnNamesFromTheNameField)
{
    struct Case
    {
        const char* field;
        const char* name;
    };
    for (Case c : {Case{"", "Bend"}, Case{"~Left", "BendLeft"}, Case{"07", "Bend07"}, Case{"7", "7"},
                   Case{"A1", "A1"}, Case{"~2", "Bend2"}})
    {
        std::string line = std::string("1,") + c.field + ",1,30";
        EXPECT_EQ(ReadLine(line.c_str(), 138)->name, c.name) << c.field;
    }
    // Before version 16 there is no name field: the next field is the first value.
    auto old = ReadLine("1,0,30", 15);
    EXPECT_EQ(old->name, "");
    EXPECT_EQ(old->GetDisplayName(), "Bend");
    EXPECT_FLOAT_EQ(old->params.GetItem(1)->value.f, 30.0f);
    EXPECT_FALSE(old->params.GetItem(0)->value.b);
}

TEST_F(AlterationTest, SelectionFieldsFollowTheValues)
{
    // Select Sub-Objects of a version-50 file: "Alteration on?", the mode, "Selection Locked?",
    // then every remaining field is an index.
    auto a = ReadLine("12,,1,2,1,3,7,9", 50);
    ASSERT_TRUE(a->entries);
    EXPECT_EQ(*a->entries, (std::vector<int32_t>{3, 7, 9}));
    EXPECT_EQ(a->params.GetItem(1)->value.i, 2);
    EXPECT_TRUE(a->params.GetItem(2)->value.b);
    // Kinds without a selection take no trailing fields.
    auto bend = ReadLine("1,,1,30,0,2,100,0,0,6,5,5", 138);
    EXPECT_FALSE(bend->entries);
}

TEST_F(AlterationTest, UnknownKindsKeepNoValues)
{
    for (int kind : {61, 1000, -7})
    {
        auto a = ReadLine((std::to_string(kind) + ",Name,1,2,3").c_str(), 138);
        EXPECT_EQ(a->kind, kind);
        EXPECT_EQ(a->params.Count(), 0);
        EXPECT_EQ(a->GetDisplayName(), "Name");
    }
}

TEST_F(AlterationTest, WeightsAreMatchedAtVertexPositionsOnly)
{
    vn_Alteration a(scene.get());
    a.SetKind(VN_ALT_ADD_BONE);
    // (vertex index, weight x 5,000,000) pairs as the "X" and "u" lines leave them.
    a.entries = std::make_unique<std::vector<int32_t>>(std::vector<int32_t>{4, 9, 2500000, 0});
    EXPECT_FLOAT_EQ(qk_AlterationEntryWeight(&a, 4), 1.8e-6f);
    EXPECT_FLOAT_EQ(qk_AlterationEntryWeight(&a, 2500000), 0.0f); // 9 and 2500000 are weights
    EXPECT_FLOAT_EQ(qk_AlterationEntryWeight(&a, 9), 0.0f);
    a.entries->push_back(7); // an index without its weight
    EXPECT_FLOAT_EQ(qk_AlterationEntryWeight(&a, 7), 0.0f);
}

TEST_F(AlterationTest, TheReadersHookTakesTheValuesAfterTheKind)
{
    const vn_SeamInstall<vn_SceneAlterations> kept(qk_SceneAlterations, qk_SetSceneAlterations);
    qk_InstallAlterationReaders();
    vn_Alteration a(scene.get());
    a.kind = VN_ALT_BEND; // the scene reader read the kind field
    vn_FieldReader reader;
    reader.SetText("~Left,1,30");
    vn_ReadContext context;
    context.scene = scene.get();
    context.fileVersion = 138;
    EXPECT_TRUE(qk_SceneAlterations().ReadAlteration(&a, reader, context));
    EXPECT_EQ(a.name, "BendLeft");
    EXPECT_FLOAT_EQ(a.params.GetItem(1)->value.f, 30.0f);
}

TEST_F(AlterationTest, AttachAfterHeadTailAndFind)
{
    vn_Object* o = scene->CreateObject(VN_OBJ_BOX, true);
    vn_Alteration* first = o->NewAlteration(VN_ALT_BEND, nullptr, false);
    vn_Alteration* second = o->NewAlteration(VN_ALT_BEND, nullptr, false);
    vn_Alteration* after = o->NewAlteration(VN_ALT_TWIST, first, false);
    vn_Alteration stranger(scene.get());
    vn_Alteration* head = o->NewAlteration(VN_ALT_MOVE, &stranger, true);
    ASSERT_EQ(o->alterations.size(), 4u);
    EXPECT_EQ(o->alterations[0].get(), head);
    EXPECT_EQ(o->alterations[1].get(), first);
    EXPECT_EQ(o->alterations[2].get(), after);
    EXPECT_EQ(o->alterations[3].get(), second);
    EXPECT_EQ(o->FindAlterationByName("bend"), first);
    EXPECT_EQ(o->FindAlterationByName("nothing"), nullptr);
    o->NewAlteration(VN_ALT_SHADOW, nullptr, false);
    EXPECT_TRUE(o->flags & VN_OF_SHADOW);
}

TEST_F(AlterationTest, EveryKindsValuesStartAtTheirDefaults)
{
    for (int kind = 0; kind < VN_ALTERATION_KIND_COUNT; ++kind)
    {
        vn_Alteration a(scene.get());
        a.SetKind(kind);
        EXPECT_EQ(a.params.Count(), scene->kinds->AlterationKind(kind)->ParamCount()) << kind;
        if (kind != VN_ALT_SEPARATOR)
        {
            EXPECT_TRUE(a.params.GetItem(0)->value.b) << kind;
        }
    }
}
