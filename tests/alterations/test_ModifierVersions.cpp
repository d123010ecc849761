// MODIFIER records across file versions: the fields older files lack, their unit conversions,
// the obsolete matrix and the centre point, and a Brancher's object name under a merge prefix.
#include <gtest/gtest.h>

#include "scene/KindRegistry.h"
#include "scene/SceneMgr.h"
#include "tests/alterations/ModifierFixture.h"

namespace
{
class ModifierVersions : public ModifierFixture
{
};
} // namespace

TEST_F(ModifierVersions, VolumePercentagesAndInflatePercentOfOldFilesAreConverted)
{
    // Volume Select before version 108: parameters 4 to 9 are fractions, made percentages.
    auto volume = ReadLine("55,,1,0,0,0.5,0.25,0,1,0.1,0.2", 107);
    EXPECT_FLOAT_EQ(volume->params.GetItem(4)->value.f, 50.0f);
    EXPECT_FLOAT_EQ(volume->params.GetItem(5)->value.f, 25.0f);
    auto inflate = ReadLine("19,,1,0,80", 74);
    EXPECT_FLOAT_EQ(inflate->params.GetItem(2)->value.f, 1.0f); // 80 x 0.0125
}

TEST_F(ModifierVersions, ObsoleteMatrixOfVersionsTwoToElevenIsDropped)
{
    // Extrude of version 5: the values, then "I" for the dropped matrix; nothing is left over.
    const std::string values = "1,0,0,2,1,0,0,0,0,1,0,1,0";
    for (int version : {5, 11})
    {
        auto a = ReadLine(("6," + values + ",I").c_str(), version);
        EXPECT_FLOAT_EQ(a->params.GetItem(3)->value.f, 2.0f) << version;
        EXPECT_EQ(remaining, 0) << version;
    }
}

TEST_F(ModifierVersions, CentrePointFromVersion52)
{
    auto old = ReadLine("4,,1,2,0,1,2,3", 51);
    EXPECT_EQ(old->centre, D3DXVECTOR3(0, 0, 0));
    auto now = ReadLine("4,,1,2,0,1,2,3", 52);
    EXPECT_EQ(now->centre, D3DXVECTOR3(1, 2, 3));
}

TEST_F(ModifierVersions, BrancherObjectNameTakesTheMergePrefix)
{
    const vn_KindDef* brancher = scene->kinds->AlterationKind(VN_ALT_BRANCHER);
    int branch = -1;
    for (int i = 0; i < brancher->ParamCount(); ++i)
        if (std::string(brancher->params[size_t(i)].name).rfind("Branch", 0) == 0)
        {
            branch = i;
            break;
        }
    ASSERT_GE(branch, 0);
    auto merged = ReadLine("46,,1,Tree", 49, true);
    const char* text = merged->params.GetItem(branch)->text;
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "M-Tree");
    auto plain = ReadLine("46,,1,Tree", 49, false);
    EXPECT_STREQ(plain->params.GetItem(branch)->text, "Tree");
}
