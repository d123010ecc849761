// Every generator reads its kind's rows of the kind table in order and by type: each next-value
// read of a rebuild from the defaults takes the value its row types (a float row as a float, a
// choice as an integer, ...), so a row moved, added or retyped in the table shows here.
#include <string>
#include <vector>

#include "foundation/ParamList.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;

namespace
{
std::vector<std::string> g_misreads;
int g_kind = -1;
std::vector<int> g_readsByKind(VN_OBJECT_KIND_COUNT, 0);

const char* ReadName(vn_ParamRead read)
{
    switch (read)
    {
    case vn_ParamRead::Int: return "int";
    case vn_ParamRead::Float: return "float";
    case vn_ParamRead::Bool: return "bool";
    case vn_ParamRead::Text: return "text";
    case vn_ParamRead::Color: return "colour";
    case vn_ParamRead::Curve: return "curve";
    case vn_ParamRead::Ramp: return "ramp";
    case vn_ParamRead::Points: return "points";
    }
    return "?";
}

void Check(const vn_Param& value, vn_ParamRead read)
{
    if (g_kind >= 0) ++g_readsByKind[size_t(g_kind)];
    if (qk_ParamReadFits(value.valueType, read)) return;
    g_misreads.push_back("kind " + std::to_string(g_kind) + " \"" + value.Name() + "\" (type " +
                         std::to_string(int(value.valueType)) + ") read as " + ReadName(read));
}

class GeneratorReadsTest : public GeneratorTest
{
protected:
    void SetUp() override
    {
        GeneratorTest::SetUp();
        g_misreads.clear();
        qk_SetParamReadCheck(Check);
    }
    void TearDown() override
    {
        qk_SetParamReadCheck(nullptr);
        GeneratorTest::TearDown();
    }
};
} // namespace

TEST_F(GeneratorReadsTest, EveryKindReadsItsRowsByType)
{
    for (int kind = 0; kind < VN_OBJECT_KIND_COUNT; ++kind)
    {
        g_kind = kind;
        vn_Object* o = scene->CreateObject(kind, true);
        ASSERT_NE(o, nullptr) << kind;
        o->SetName(("k" + std::to_string(kind)).c_str());
        o->RebuildGeometry();
    }
    g_kind = -1;
    // The check sees the generators' reads: every generated solid reads its values.
    for (int kind : {VN_OBJ_PLANE, VN_OBJ_SPHERE, VN_OBJ_BOX, VN_OBJ_TORUS, VN_OBJ_GEAR,
                     VN_OBJ_SPIRAL_STAIRCASE, VN_OBJ_ARCHWAY, VN_OBJ_TEXT})
        EXPECT_GT(g_readsByKind[size_t(kind)], 3) << kind;
    EXPECT_TRUE(g_misreads.empty()) << []
    {
        std::string all;
        for (const std::string& line : g_misreads)
            all += line + "\n";
        return all;
    }();
}

TEST(ParamReadFits, NumbersTextsAndCaptions)
{
    EXPECT_TRUE(qk_ParamReadFits(VN_PT_FLOAT, vn_ParamRead::Float));
    EXPECT_FALSE(qk_ParamReadFits(VN_PT_FLOAT, vn_ParamRead::Int));
    EXPECT_TRUE(qk_ParamReadFits(VN_PT_CHOICE, vn_ParamRead::Int));
    EXPECT_FALSE(qk_ParamReadFits(VN_PT_BOOL, vn_ParamRead::Int));
    EXPECT_TRUE(qk_ParamReadFits(VN_PT_OBJECTNAME, vn_ParamRead::Text));
    EXPECT_FALSE(qk_ParamReadFits(VN_PT_OBJECTNAME, vn_ParamRead::Float));
    EXPECT_TRUE(qk_ParamReadFits(VN_PT_LABEL, vn_ParamRead::Int));
}
