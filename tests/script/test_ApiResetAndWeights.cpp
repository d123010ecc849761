// Resetting behaviours and Add Bone weights, called by a C plug-in through the real table: the
// reset matches display names, "<all>", a Group's members first with recurse, and the repeat
// counts alone with the counters-only flag; weights round-trip through the alteration's pairs of
// entry number and weight x 5,000,000, saturated and NaN-safe.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "foundation/SeamSlot.h"
#include "scene/ObjectEvents.h"
#include "scene/Objects.h"
#include "script/ApiTable.h"

namespace
{
using SetApi = bool (*)(vn_ApiEntry*);
using ResetFn = bool (*)(vn_Object*, const char*, int, bool);
using WeightsFn = int (*)(vn_Object*, const char*, bool, const float*, int, float*, int);

// What the behaviours were asked to do, in order: "reset <display name>" and "start <name>".
std::vector<std::string> g_calls;

struct RecordingHooks : vn_BehaviourHooks
{
    void Reset(vn_Animation* a, vn_Object*, bool&, bool&) override
    {
        g_calls.push_back("reset " + a->GetDisplayName());
        a->ClearRunState();
    }
    void HandleEvent(vn_Animation* a, int event, bool&, vn_Object*, vn_Object*) override
    {
        if (event == VN_EVENT_START) g_calls.push_back("start " + a->GetDisplayName());
    }
};

class ApiResetAndWeightsTest : public scenetest::SceneTest
{
protected:
    bool WantsDevice() const override { return false; }
    void SetUp() override
    {
        scenetest::SceneTest::SetUp();
        module = dlopen(VN_TEST_BEHAVIOURS_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto setApi = reinterpret_cast<SetApi>(dlsym(module, "vnCB_SetAPIWrapperPointer"));
        reset = reinterpret_cast<ResetFn>(dlsym(module, "vn_test_ResetAnimation"));
        weights = reinterpret_cast<WeightsFn>(dlsym(module, "vn_test_BoneWeights"));
        ASSERT_TRUE(setApi && reset && weights);
        setApi(vn_GetApiTable());
        g_calls.clear();
    }
    void TearDown() override
    {
        if (module) dlclose(module);
        scenetest::SceneTest::TearDown();
    }
    vn_Animation* Add(vn_Object* o, int kind, const char* name)
    {
        vn_Animation* a = o->AddNewAnimation(kind);
        a->name = name;
        a->RepeatsDone = 3;
        a->Elapsed = 500;
        return a;
    }
    void* module = nullptr;
    ResetFn reset = nullptr;
    WeightsFn weights = nullptr;
    RecordingHooks recorder;
    vn_SeamInstall<vn_BehaviourHooks> hooks{qk_BehaviourHooks, qk_SetBehaviourHooks, &recorder};
};
} // namespace

TEST_F(ApiResetAndWeightsTest, ResetMatchesDisplayNamesAndRecursesIntoAGroupFirst)
{
    vn_Object* group = scene->CreateObject(VN_OBJ_GROUP, true);
    vn_Object* member = scene->CreateObject(VN_OBJ_BOX, false);
    ASSERT_TRUE(group->AddChild(member, true, true, true, -1));
    vn_Animation* spin = Add(group, VN_BEH_ROTATE, "Spin");
    vn_Animation* unnamed = Add(group, VN_BEH_ROTATE, ""); // display name "Rotate"
    vn_Animation* inner = Add(member, VN_BEH_ROTATE, "Rotate");

    // The kind's name reaches a behaviour without its own name; without recurse the member stays.
    EXPECT_TRUE(reset(group, "rotate", 0, false));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"reset Rotate", "start Rotate"}));
    EXPECT_EQ(unnamed->Elapsed, 0);
    EXPECT_EQ(spin->Elapsed, 500);
    EXPECT_EQ(inner->Elapsed, 500);

    // "<all>" with recurse: the member's behaviours first, then every one of the group's.
    g_calls.clear();
    EXPECT_TRUE(reset(group, "<ALL>", 0, true));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"reset Rotate", "start Rotate", "reset Spin", "start Spin",
                                                 "reset Rotate", "start Rotate"}));
    EXPECT_EQ(inner->Elapsed, 0);
    EXPECT_EQ(spin->Elapsed, 0);
}

TEST_F(ApiResetAndWeightsTest, TheFlagResetsOnlyTheRepeatCounts)
{
    vn_Object* box = scene->CreateObject(VN_OBJ_BOX, true);
    vn_Animation* spin = Add(box, VN_BEH_ROTATE, "Spin");
    vn_Animation* slide = Add(box, VN_BEH_ROTATE, "Slide");
    spin->Started = true;
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 1, 2, 3);
    box->animMatrix = std::make_unique<D3DXMATRIX>(m);
    EXPECT_TRUE(reset(box, nullptr, 1, false));
    // Counts cleared; nothing reset, nothing started, the running state kept.
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(spin->RepeatsDone, 0);
    EXPECT_EQ(slide->RepeatsDone, 0);
    EXPECT_EQ(spin->Elapsed, 500);
    EXPECT_TRUE(spin->Started);
    // The object's animation matrices go in either case.
    EXPECT_EQ(box->animMatrix, nullptr);
    // A null object, and one that is gone, fail.
    EXPECT_FALSE(reset(nullptr, "Spin", 0, false));
    vn_Object* gone = box;
    scene->DeleteObject(&gone, false);
    EXPECT_FALSE(reset(box, "Spin", 0, false));
}

TEST_F(ApiResetAndWeightsTest, BoneWeightsRoundTripAsPairsTheSkinningReads)
{
    vn_Object* skin = scene->CreateObject(VN_OBJ_BOX, true);
    vn_Alteration* select = skin->NewAlteration(VN_ALT_SELECT_SUB_OBJECTS, nullptr, false);
    vn_Alteration* bone = skin->NewAlteration(VN_ALT_ADD_BONE, nullptr, false);
    ASSERT_TRUE(select && bone);
    bone->name = "Arm";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float in;
        float out;
    } cases[] = {
        {0.5f, 0.5f},
        {0.25f, 0.25f},
        {1e-7f, 0.0f},
        {nan, 0.0f},
        {1e9f, float(2147483647.0 * 0.0000002)},
        {-1e9f, float(-2147483648.0 * 0.0000002)},
    };
    std::vector<float> in, out(8, -9.0f);
    for (const auto& c : cases)
        in.push_back(c.in);
    ASSERT_EQ(weights(skin, "arm", true, in.data(), int(in.size()), out.data(), 8), int(in.size()));
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_FLOAT_EQ(out[i], cases[i].out) << i;
    EXPECT_EQ(out[in.size()], -9.0f) << "nothing past the count";
    // Stored as (entry number, weight x 5,000,000): the form of the scene file's loaded weights.
    ASSERT_NE(bone->entries, nullptr);
    ASSERT_EQ(bone->entries->size(), 2 * in.size());
    EXPECT_EQ((*bone->entries)[0], 0);
    EXPECT_EQ((*bone->entries)[1], 2500000);
    EXPECT_EQ((*bone->entries)[2], 1);
    EXPECT_EQ((*bone->entries)[3], 1250000);
    // A list read from a file with a key left without its weight counts whole pairs only.
    *bone->entries = {7, 5000000, 9};
    EXPECT_EQ(weights(skin, "Arm", false, nullptr, 0, out.data(), 8), 1);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    // Null weights (or a count of 0) empty the list.
    EXPECT_EQ(weights(skin, "Arm", true, nullptr, 5, nullptr, 0), 0);
    EXPECT_EQ(bone->entries, nullptr);
    // Refused: another kind (an empty name takes the first alteration, the selection), a name
    // that matches nothing, a negative or giant count, no object.
    EXPECT_EQ(weights(skin, "", true, in.data(), 1, nullptr, 0), -1);
    EXPECT_EQ(weights(skin, "", false, nullptr, 0, nullptr, 0), -2);
    EXPECT_EQ(weights(skin, "Leg", true, in.data(), 1, nullptr, 0), -1);
    EXPECT_EQ(weights(skin, "Arm", true, in.data(), -5, nullptr, 0), -1);
    EXPECT_EQ(weights(skin, "Arm", true, in.data(), (1 << 24) + 1, nullptr, 0), -1);
    EXPECT_EQ(weights(nullptr, "Arm", true, in.data(), 1, nullptr, 0), -1);
    EXPECT_EQ(bone->entries, nullptr) << "a refused set changes nothing";
}
