// Entries called by a C plug-in (a shared object loaded with dlopen) with null or unknown
// arguments through their declared types: each answers its entry's failure value, a float result
// in the float register.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <vector>

#include "script/ApiTable.h"

namespace
{
using SetApi = bool (*)(vn_ApiEntry*);
using StubAnswers = int (*)(float*, int);
} // namespace

TEST(ApiStubs, APlugInGetsEachEntrysFailureValueThroughItsOwnType)
{
    void* module = dlopen(VN_TEST_STUB_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto setApi = reinterpret_cast<SetApi>(dlsym(module, "vnCB_SetAPIWrapperPointer"));
    auto answers = reinterpret_cast<StubAnswers>(dlsym(module, "vn_test_StubAnswers"));
    ASSERT_TRUE(setApi && answers);
    setApi(vn_GetApiTable());
    std::vector<float> got(32, 99.0f);
    ASSERT_EQ(answers(got.data(), int(got.size())), 19);
    got.resize(19);
    const std::vector<float> expected = {
        0,  // GetObjectVar(null ...): false
        0,  // GetObjectVarIndexByDesc(null, name): 0 for a null argument
        0,  // GetObjectVarIndexByDesc(pointer that is no object, name): fails as null does
        0,  // GetSceneNumberObjects: 0
        -1, // GetObjectNumberVertexes: -1
        -1, // GetMaterialOpacity: -1.0 in the float register
        0,  // GetDistanceToCamera: 0.0
        1,  // GetCurrentSceneName: "" rather than null
        1,  // GetObjectByName: null
        0,  // GetObjectLinearVelocity: 0.0 in the float register
        0,  // IntersectTriangleObject(null ...): 0
        -1, // IntersectSegmentObject(null ...): -1
        0,  // PlaySound with eleven arguments, seven of them in float registers: false
        0,  // GetSoundFrequency: 0
        0,  // TriggerAnimation: 0
        -1, // GetKeyTransformPositionKeyCount: -1
        0,  // GetMaterial: false
        1,  // GetImageBits: null
        5,  // the kind output is left alone
    };
    EXPECT_EQ(got, expected);
    dlclose(module);
}
