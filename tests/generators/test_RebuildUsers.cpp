// Rebuild dependants and the Group frame: template users rebuilt once at their top, and a Group's
// stack seeing the Group's bounds and list while it deforms a member.
#include <string>
#include <vector>

#include "alterations/Alterations.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;

namespace
{
std::vector<std::string> g_seen;
D3DXVECTOR3 g_boxMax;
uint64_t g_group = 0;

bool RecordName(vn_Object* object, vn_Alteration* alteration)
{
    g_seen.push_back(std::to_string(alteration->kind) + "@" + object->name);
    return true;
}

bool RecordFrame(vn_Object* object, vn_Alteration* alteration)
{
    g_boxMax = object->boxMax;
    g_group = object->AlteringGroup();
    return RecordName(object, alteration);
}

class RebuildUsers : public GeneratorTest
{
protected:
    void SetUp() override
    {
        GeneratorTest::SetUp();
        g_seen.clear();
        qk_SetAlterationHandler(VN_ALT_CONFORM, RecordName);
        qk_SetAlterationHandler(VN_ALT_BEND, RecordFrame);
    }
    void TearDown() override
    {
        qk_SetAlterationHandler(VN_ALT_CONFORM, nullptr);
        qk_SetAlterationHandler(VN_ALT_BEND, nullptr);
        GeneratorTest::TearDown();
    }
    vn_Object* Named(int kind, const char* name, bool top = true)
    {
        vn_Object* o = scene->CreateObject(kind, top);
        o->SetName(name);
        return o;
    }
};
} // namespace

TEST_F(RebuildUsers, TemplateUsersAreRebuiltOnceAtTheirTop)
{
    vn_Object* source = Named(VN_OBJ_BOX, "source");
    vn_Object* holder = Named(VN_OBJ_BOX, "holder");
    vn_Object* first = Named(VN_OBJ_BOX, "first", false);
    vn_Object* second = Named(VN_OBJ_BOX, "second", false);
    holder->AddChild(first, true, false, false, -1);
    holder->AddChild(second, true, false, false, -1);
    holder->NewAlteration(VN_ALT_CONFORM, nullptr, false);
    source->users = {first, second};
    source->RebuildGeometry();
    // Both users' walks meet the holder's Conform: the holder is rebuilt once, and its Conform
    // pass runs once.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"51@holder"}));
    source->users.clear();
}

TEST_F(RebuildUsers, GroupStackSeesTheGroupFrame)
{
    vn_Object* group = Named(VN_OBJ_GROUP, "g");
    vn_Object* big = Named(VN_OBJ_BOX, "big", false);
    vn_Object* small = Named(VN_OBJ_BOX, "small", false);
    group->AddChild(big, true, false, false, -1);
    group->AddChild(small, true, false, false, -1);
    big->params->GetItem(0)->value.f = 20.0f;
    group->NewAlteration(VN_ALT_BEND, nullptr, false);
    group->RebuildGeometry();
    EXPECT_EQ(g_seen, (std::vector<std::string>{"1@big", "1@small"}));
    // The last member saw the Group's box (which holds the big box), and the Group as its context.
    EXPECT_FLOAT_EQ(g_boxMax.x, group->boxMax.x);
    EXPECT_GT(g_boxMax.x, small->boxMax.x);
    EXPECT_EQ(g_group, group->serial);
    EXPECT_EQ(small->AlteringGroup(), 0u);
    EXPECT_EQ(small->LentAlterations(), nullptr);
}
