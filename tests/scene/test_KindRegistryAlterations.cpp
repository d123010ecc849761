// Kind registry: the alteration kinds as registered, after the object kinds.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/scene/KindReading.h"
#include "scene/KindRegistry.h"

namespace
{
// Compares the registered alteration kinds with fixed counts, names and keys, then reads short
// scene lines through vn_KindValuesRead at chosen file versions. Each line closes with "END" and
// the tests expect exactly that string in left, so a definition that takes a field too many or too
// few shows up there.
class AlterationKinds : public vn_KindRegistryTest
{
};
} // namespace

TEST_F(AlterationKinds, CountsFlagsAndTheSwitchOfEveryKind)
{
    ASSERT_EQ(m_Registry->KindCount(vn_KindFamily::Alteration), 61);
    int total = 0;
    std::set<uint32_t> flags;
    for (const vn_KindDef& kind : m_Registry->Kinds(vn_KindFamily::Alteration))
    {
        total += kind.ParamCount();
        flags.insert(kind.flags);
        // The skip stands after the sums, so the separator's one definition, a label instead of a
        // switch, still counts toward the 352.
        if (kind.kind == VN_ALT_SEPARATOR) continue;
        ASSERT_GE(kind.ParamCount(), 1);
        EXPECT_STREQ(kind.params[0].name, "Alteration on?") << kind.name;
        EXPECT_EQ(kind.params[0].valueType, VN_PT_BOOL) << kind.name;
    }
    EXPECT_EQ(total, 352);
    EXPECT_EQ(flags, (std::set<uint32_t>{0, 2, 4, 6, 8, 12}));
    EXPECT_EQ(Alteration(VN_ALT_BEND).params[1].key, "ALTBendAmount23");
    EXPECT_EQ(Alteration(VN_ALT_AXIS_SWAP).params[1].key, "ALTAxis SwapSwap:X-Y_Y-Z_X-Z6");
    // The lookup has to ignore letter case and return the registry's own object, because addresses
    // are compared.
    EXPECT_EQ(m_Registry->FindKind(vn_KindFamily::Alteration, "weld vertices (SMOOTH)"),
              &Alteration(VN_ALT_WELD_VERTICES_SMOOTH));
    // Kinds run from 0 to 60, so 61 is the first number past the end.
    EXPECT_EQ(m_Registry->AlterationKind(61), nullptr);
    EXPECT_EQ(m_Registry->AlterationKind(-1), nullptr);
}

TEST_F(AlterationKinds, SeparatorAndButtonsHoldNoField)
{
    const vn_KindDef& separator = Alteration(VN_ALT_SEPARATOR);
    EXPECT_STREQ(separator.name, "===Separator===");
    ASSERT_EQ(separator.ParamCount(), 1);
    EXPECT_STREQ(separator.params[0].name, "No Settings");
    EXPECT_EQ(separator.params[0].valueType, VN_PT_LABEL);
    const vn_KindValuesRead sep(vn_KindFamily::Alteration, separator, 138, "END");
    EXPECT_EQ(sep.left, (std::vector<std::string>{"END"}));

    // Add Bone's last definition is a button: the line ends after "~Weight Bias".
    const vn_KindDef& bone = Alteration(VN_ALT_ADD_BONE);
    EXPECT_STREQ(bone.params[7].name, "Clear Loaded Weights");
    // Seven fields fill definitions 0 to 6. The curve's parts are joined by '|', so it is one
    // field and the 7 lands on definition 6.
    const vn_KindValuesRead read(vn_KindFamily::Alteration, bone, 138, "1,B1,1,0.5,1|-2|0|0|0|1|1,30,7,END");
    EXPECT_EQ(read.left, (std::vector<std::string>{"END"}));
    EXPECT_STREQ(read[1].text, "B1");
    EXPECT_EQ(read[6].value.i, 7);
}

TEST_F(AlterationKinds, BrancherHoldsOnlyItsFirstFiveBeforeVersion100)
{
    const vn_KindDef& brancher = Alteration(VN_ALT_BRANCHER);
    ASSERT_EQ(brancher.ParamCount(), 20);
    // Definition 1 has no field here, so "Tree" lands on definition 2 and 12 on definition 3.
    const vn_KindValuesRead v49(vn_KindFamily::Alteration, brancher, 49, "1,Tree,12,3,END");
    EXPECT_EQ(v49.left, (std::vector<std::string>{"END"})); // "Sort" from 50
    EXPECT_STREQ(v49[2].text, "Tree");
    EXPECT_EQ(v49[3].value.i, 12);
    // The added 2 fills definition 1 and the other values keep their places. Definition 7 has no
    // field.
    const vn_KindValuesRead v99(vn_KindFamily::Alteration, brancher, 99, "1,2,Tree,12,3,END");
    EXPECT_EQ(v99.left, (std::vector<std::string>{"END"}));
    EXPECT_EQ(v99[1].value.i, 2);
    EXPECT_FLOAT_EQ(v99[7].value.f, 45.0f); // default
}
