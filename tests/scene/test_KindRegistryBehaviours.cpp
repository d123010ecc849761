// Kind registry: the behaviour kinds as registered, after the alteration kinds.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/scene/KindReading.h"
#include "scene/KindRegistry.h"

namespace
{
// Checks the registered behaviour kinds against fixed totals, flags, names and keys, and adds up
// the definitions of all three families. Choice lists are stored inside a definition's name, so
// the tests split them with Choices before they look at single entries.
class BehaviourKinds : public vn_KindRegistryTest
{
};

// The choices after the ':' of a choice's name.
std::vector<std::string> Choices(const char* name)
{
    std::vector<std::string> out;
    const char* p = strchr(name, ':');
    // Each round starts on the ':' or ',' before a choice and steps over it. For "K:A,B" it takes
    // "A", stops on the comma, takes "B", and ends because no further comma leaves p null. A name
    // without ':' gives an empty list.
    while (p && *p)
    {
        ++p;
        const char* end = strchr(p, ',');
        out.emplace_back(p, end ? size_t(end - p) : strlen(p));
        p = end;
    }
    return out;
}
} // namespace

TEST_F(BehaviourKinds, CountsFlagsAndTheSwitchOfEveryKind)
{
    ASSERT_EQ(m_Registry->KindCount(vn_KindFamily::Animation), 71);
    int total = 0;
    std::set<uint32_t> flags;
    for (const vn_KindDef& kind : m_Registry->Kinds(vn_KindFamily::Animation))
    {
        total += kind.ParamCount();
        flags.insert(kind.flags);
        if (kind.kind == VN_BEH_SEPARATOR) continue;
        // The culling kind names its first definition differently, but it still has to match
        // exactly.
        EXPECT_STREQ(kind.params[0].name, kind.kind == VN_BEH_ANIMATION_CULL ? "Cull on" : "Animation on?");
        // Flag 2: definition 1 is the "Activate" choice whose value 2 is "Collision".
        if (kind.flags & 2)
        {
            ASSERT_GE(kind.ParamCount(), 2) << kind.name;
            EXPECT_EQ(strncmp(kind.params[1].name, "Activate:", 9), 0) << kind.name;
            const std::vector<std::string> choices = Choices(kind.params[1].name);
            // Stops the test before choices[2] would read past a shorter list.
            ASSERT_GE(choices.size(), 3u) << kind.name;
            EXPECT_EQ(choices[2], "Collision") << kind.name;
        }
    }
    EXPECT_EQ(total, 775);
    EXPECT_EQ(flags, (std::set<uint32_t>{0, 1, 2, 3, 6}));
    const vn_KindDef& last = Behaviour(VN_BEH_MAKE_OBJECT_NON_PICKABLE);
    EXPECT_STREQ(last.name, "Make Object Non-Pickable");
    EXPECT_EQ(last.ParamCount(), 4);
    EXPECT_EQ(Behaviour(VN_BEH_MOVE).params[10].key, "ANIMovePosition\nvs. Time25");
    EXPECT_EQ(m_Registry->AnimationKind(71), nullptr);
    EXPECT_EQ(m_Registry->FindKind(vn_KindFamily::Animation, "4 wheel car CONTROLS"),
              &Behaviour(VN_BEH_4_WHEEL_CAR_CONTROLS));
    // The totals of the three families.
    int all = 0;
    for (vn_KindFamily family : {vn_KindFamily::Object, vn_KindFamily::Alteration, vn_KindFamily::Animation})
        for (const vn_KindDef& kind : m_Registry->Kinds(family))
            all += kind.ParamCount();
    // With 352 alteration and 775 behaviour definitions, this leaves 896 for the objects.
    EXPECT_EQ(all, 2023);
}

TEST_F(BehaviourKinds, KeyChoicesShareOneListOf74)
{
    const vn_KindDef& car = Behaviour(VN_BEH_4_WHEEL_CAR_CONTROLS);
    const vn_ParamDef* forward = nullptr;
    for (const vn_ParamDef& def : car.params)
        if (strncmp(def.name, "Forward:", 8) == 0) forward = &def;
    ASSERT_NE(forward, nullptr);
    const std::vector<std::string> keys = Choices(forward->name);
    ASSERT_EQ(keys.size(), 74u);
    EXPECT_EQ(keys[0], "A");
    EXPECT_EQ(keys[48], "Up");
    EXPECT_EQ(keys[73], "<Disable>");
    // The default is stored as the text of an index into the list: 48 stands for "Up", as checked
    // above.
    EXPECT_STREQ(forward->defaultText, "48");
    // The commas of the key list become '_' in the key; the name keeps them.
    EXPECT_EQ(forward->key.find(','), std::string::npos);
    EXPECT_NE(std::string(forward->name).find("Page Up,Delete"), std::string::npos);
}

TEST_F(BehaviourKinds, PlaySoundVersionsAndIndexValues)
{
    const vn_KindDef& sound = Behaviour(VN_BEH_PLAY_SOUND);
    // Indexed by definition, this gives the first file version that holds the value: a file of
    // version 58 has no field for definition 7, one of 59 does. The versions need not rise with
    // the index.
    EXPECT_EQ(sound.fromVersions[7], 59);
    EXPECT_EQ(sound.fromVersions[14], 120);
    EXPECT_EQ(sound.fromVersions[5], 55);
    for (int kind : {VN_BEH_OBJECT_PROPERTY_VAR, VN_BEH_OBJECT_ALTERATION_VAR, VN_BEH_OBJECT_ANIMATION_VAR})
    {
        int indexes = 0;
        for (const vn_ParamDef& def : Behaviour(kind).params)
        {
            if (def.valueType != 28) continue;
            ++indexes;
            EXPECT_STREQ(def.defaultText, "0");
        }
        // Without this count, a kind that had lost its value type 28 definitions would pass the
        // loop unchecked.
        EXPECT_GE(indexes, 1) << kind;
    }
    // The separator holds no field.
    const vn_KindValuesRead sep(vn_KindFamily::Animation, Behaviour(VN_BEH_SEPARATOR), 138, "END");
    EXPECT_EQ(sep.left, (std::vector<std::string>{"END"}));
}
