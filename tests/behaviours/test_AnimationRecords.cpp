// Behaviour records: ANIMATION lines read field by field (own names, version rules, the kind
// range) and end to end through the scene reader with their key lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "behaviours/AnimationKinds.h"
#include "foundation/FieldReader.h"
#include "foundation/ReadContext.h"
#include "scene/KindRegistry.h"
#include "scene/Objects.h"
#include "tests/scene/ReaderFixture.h"
#include "tests/support/KeptSceneSeams.h"

namespace
{
struct RecordCase
{
    const char* what;
    int version;
    const char* fields; // after the keyword
    int kind;
    const char* name;                          // display name after the read
    std::vector<std::pair<int, float>> values; // definition index, value (bools as 0/1)
    int remaining;                             // fields the record left unread
};

float ValueOf(const vn_Animation& animation, int index)
{
    const vn_Param* value = animation.params.GetItem(index);
    if (!value) return -12345.0f;
    switch (value->valueType)
    {
    case VN_PT_FLOAT:
    case VN_PT_ANGLE: return value->value.f;
    case VN_PT_BOOL: return value->value.b ? 1.0f : 0.0f;
    default: return float(value->value.i);
    }
}

class AnimationRecord : public ::testing::TestWithParam<RecordCase>
{
protected:
    CSceneMgr scene{true};
};

TEST_P(AnimationRecord, ReadsTheFieldsItsVersionHolds)
{
    const RecordCase& c = GetParam();
    vn_Animation animation(&scene);
    vn_FieldReader reader;
    reader.SetText(c.fields);
    vn_ReadContext context;
    context.scene = &scene;
    context.fileVersion = c.version;
    const bool known = animation.Read(reader, context);
    EXPECT_EQ(known, c.kind >= 0 && c.kind < VN_BEHAVIOUR_KIND_COUNT);
    EXPECT_EQ(animation.kind, c.kind);
    EXPECT_EQ(animation.GetDisplayName(), c.name);
    for (const auto& [index, expected] : c.values)
        EXPECT_FLOAT_EQ(ValueOf(animation, index), expected) << "definition " << index;
    int remaining = 0;
    while (reader.ReadField())
        ++remaining;
    EXPECT_EQ(remaining, c.remaining);
    EXPECT_FALSE(animation.Started);
    EXPECT_EQ(animation.LastClock, 0u);
}

// Align to Viewport (3): two bools, three angles, three offsets (from 63), three bools. Move (0):
// the cycle times of files before 39, the activation numbers before 41.
const RecordCase kCases[] = {
    {"v12: no name, a field per bool",
     12,
     "3,1,0,10,20,30,1,0,1,9",
     3,
     "Align to Viewport",
     {{0, 1}, {1, 0}, {8, 1}, {9, 0}, {10, 1}, {5, 0}},
     1},
    {"v13: bool runs in one field",
     13,
     "3,1,10,20,30,5,9",
     3,
     "Align to Viewport",
     {{0, 1}, {1, 0}, {8, 1}, {9, 0}, {10, 1}},
     1},
    {"v64: ~2 and the offsets",
     64,
     "3,~2,3,10,20,30,1,2,3,2",
     3,
     "Align to Viewport2",
     {{0, 1}, {1, 1}, {5, 1}, {6, 2}, {7, 3}, {8, 0}, {9, 1}},
     0},
    {"v16: empty name is the kind's", 16, "3,,0", 3, "Align to Viewport", {{0, 0}, {1, 0}}, 0},
    {"v38: three times fold into one",
     38,
     "0,07,1,0,0,1,0,2,0,5,6,7",
     0,
     "Move07",
     {{3, 1}, {4, 2}, {5, 0}, {6, 6}, {7, 0}},
     0},
    {"v40: old activation 1 is User Pick", 40, "0,7,1,1", 0, "7", {{1, 3}}, 0},
    {"v41: activation as stored", 41, "0,7,1,1", 0, "7", {{1, 1}}, 0},
    {"v54: Play Sound stores its first values only",
     54,
     "10,Snd,1,2",
     10,
     "Snd",
     {{0, 1}, {1, 2}, {5, 1000}},
     0},
    {"kind -1: nothing read", 64, "-1,Name,1,2", -1, "", {}, 3},
    {"kind 71: nothing read", 64, "71,Name,1,2", 71, "", {}, 3},
};
INSTANTIATE_TEST_SUITE_P(Cases, AnimationRecord, ::testing::ValuesIn(kCases));

// The scene reader hands ANIMATION lines to the behaviours' reader; a kind outside the table is
// dropped with its key lines, which are not taken for other records.
class AnimationLines : public scenetest::ReaderTest
{
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        kept.emplace();
        qk_InstallBehaviours();
    }
    void TearDown() override
    {
        kept.reset();
        ReaderTest::TearDown();
    }
    std::optional<testsupport::KeptSceneSeams> kept;
};

TEST_F(AnimationLines, RecordsAreParsedNotKept)
{
    ASSERT_TRUE(Read("VER,64\nH,12,Obj\nANIMATION,3,~2,3,10,20,30,1,2,3,2\nW,0,07\n"));
    vn_Object* obj = Object("Obj");
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(obj->animations.size(), 2u);
    EXPECT_EQ(obj->animations[0]->record, nullptr);
    EXPECT_EQ(obj->animations[0]->name, "Align to Viewport2");
    EXPECT_FLOAT_EQ(ValueOf(*obj->animations[0], 6), 2.0f);
    EXPECT_EQ(obj->animations[1]->name, "Move07");
    EXPECT_EQ(obj->animations[1]->params.Count(), 17);
}

TEST_F(AnimationLines, UnknownKindsAreDroppedWithTheirKeys)
{
    for (const char* kind : {"-1", "71"})
    {
        SCOPED_TRACE(kind);
        const std::string text = std::string("VER,64\nH,12,Obj\nW,0,First\nv,1,0,0,0\n1,2,3,4\nW,") + kind +
                                 ",Bad\nv,1,0,0,0,1,0,0,0,0,1,0,0,0,0,1,0,5,5,5,1\nH,12,Inside\n"
                                 "W,37,Keys\nv,1,0,0,0\n7,8,9,10\nH,12,After\n";
        ASSERT_TRUE(Read(text));
        vn_Object* obj = Object("Obj");
        ASSERT_NE(obj, nullptr);
        ASSERT_EQ(obj->animations.size(), 2u);
        EXPECT_EQ(obj->animations[0]->name, "First");
        ASSERT_NE(obj->animations[0]->keys, nullptr);
        EXPECT_FLOAT_EQ(obj->animations[0]->keys->positions[0].x, 2.0f);
        EXPECT_EQ(obj->animations[1]->name, "Keys");
        ASSERT_NE(obj->animations[1]->keys, nullptr);
        EXPECT_FLOAT_EQ(obj->animations[1]->keys->positions[0].x, 8.0f);
        // The dropped record's key line and its offset matrix went with it.
        EXPECT_EQ(obj->offsetMatrix, nullptr);
        // The key line "H,12,Inside" of the dropped record was consumed as a key, not an object.
        EXPECT_EQ(Object("Inside"), nullptr);
        EXPECT_NE(Object("After"), nullptr);
        scene->DeleteAllObjects();
    }
}

TEST_F(AnimationLines, KeyLineAfterANewObjectDoesNotReachTheLastObjectsBehaviour)
{
    ASSERT_TRUE(Read("VER,64\nH,12,One\nW,37,Keys\nH,12,Two\nv,1,0,0,0\n1,2,3,4\n"));
    vn_Object* one = Object("One");
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->animations.size(), 1u);
    EXPECT_EQ(one->animations[0]->keys, nullptr);
}
} // namespace
