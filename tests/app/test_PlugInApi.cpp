// The plug-in API table seen from a C plug-in: the D3DX slots against GLM, the stubs' failure
// values, and the engine helpers called through their own types.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#define GLM_FORCE_DEPTH_ZERO_TO_ONE
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/PlugIns.h"
#include "foundation/AppContext.h"
#include "foundation/DeviceChoices.h"
#include "foundation/Projection.h"
#include "foundation/SceneSeam.h"
#include "script/ApiTable.h"
#include "script/ApiSceneVars.h"
#include "TestScriptHost.h"

namespace
{
// A D3DX row-vector matrix and GLM's column-vector matrix of the same transform hold the same 16
// floats in memory: each is the other's transpose, stored in the other order.
std::vector<float> Floats(const glm::mat4& m)
{
    const float* p = glm::value_ptr(m);
    return std::vector<float>(p, p + 16);
}

// Mixes an absolute and a relative tolerance: a wanted 0 allows 1e-5, a wanted 1000 about 0.01.
// The size check leaves only this helper, not the calling test, so one bad result doesn't hide the
// rest.
void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5f * (1.0f + std::fabs(want[i]))) << what << " [" << i << "]";
}

// Runs the plug-in once and hands back what it logged. The results travel through a text file in a
// fresh temporary folder, one line per result: a name, then its floats. An empty map means that
// the folder, the load or the log failed.
std::map<std::string, std::vector<float>> RunMathPlugIn()
{
    char pattern[] = "/tmp/vn_pluginapiXXXXXX";
    std::map<std::string, std::vector<float>> results;
    if (!mkdtemp(pattern)) return results;
    std::string folder = pattern, log = folder + "/math.txt";
    setenv("VN_TEST_PLUGIN_LOG", log.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    qk_App().settings.searchLists[VN_KIND_PLUGINS] = {std::string(VN_TEST_PLUGIN_DIR) + "/"};
    ScopedTestScriptHost script;
    script.Begin();
    script.host.withApiTable = true;
    {
        // The inner scope destroys the plug-in manager before the log is read and before the
        // script host ends.
        CPlugIns plugIns;
        plugIns.allowCode = [](const char*) { return true; };
        if (plugIns.LoadPlugIn("test_plugin_math.so"))
        {
            // The call passes six argument slots; only the first is used here, an int of value 0.
            int types[6] = {VN_VAR_INT, VN_VAR_NONE, VN_VAR_NONE, VN_VAR_NONE, VN_VAR_NONE, VN_VAR_NONE};
            vn_VarUnion values[6] = {};
            plugIns.CallFunction(types, values);
        }
    }
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        // Reading stops at the first field that is no number. A name without numbers gets no
        // entry, and a name on two lines collects the floats of both.
        for (float v; fields >> v;)
            results[name].push_back(v);
    }
    // The search lists and the environment belong to the whole process, so they are put back for
    // the tests that follow.
    qk_App().settings.searchLists[VN_KIND_PLUGINS].clear();
    script.End();
    unsetenv("VN_TEST_PLUGIN_LOG");
    unsetenv("XDG_RUNTIME_DIR");
    std::system(("rm -rf '" + folder + "'").c_str());
    return results;
}
} // namespace

TEST(PlugInApi, D3DXSlotsAgreeWithGlmAndStubsAnswerTheirFailureValues)
{
    // A name missing from the log gives an empty vector through operator[], which then fails the
    // size check in ExpectNear.
    auto r = RunMathPlugIn();
    ASSERT_FALSE(r.empty());
    // The log holds results only, so these inputs must stay equal to the ones the plug-in uses.
    glm::vec3 eye(3.0f, -4.0f, 2.5f), at(0.5f, 1.0f, -1.0f), up(0.0f, 0.0f, 1.0f);
    glm::vec3 axis(1.0f, 2.0f, -0.5f), v(0.25f, -1.5f, 2.0f);
    // The RH_ZO forms match Direct3D's right-handed matrices with depth from 0 to 1.
    ExpectNear(r["fov"], Floats(glm::perspectiveRH_ZO(0.8f, 1.5f, 1.0f, 1000.0f)), "fov");
    ExpectNear(r["lookat"], Floats(glm::lookAtRH(eye, at, up)), "lookat");
    ExpectNear(r["ortho"], Floats(glm::orthoRH_ZO(-4.0f, 4.0f, -3.0f, 3.0f, 0.5f, 50.0f)), "ortho");
    glm::mat4 a = glm::rotate(glm::mat4(1.0f), 0.7f, glm::normalize(axis));
    ExpectNear(r["rotaxis"], Floats(a), "rotaxis");
    // D3DX: b = RotationAxis x Translation (row vectors), GLM: T x R.
    glm::mat4 b = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)) * a;
    ExpectNear(r["multiply"], Floats(b), "multiply");
    ExpectNear(r["inverse"], Floats(glm::inverse(b)), "inverse");
    ExpectNear(r["scaling"], Floats(glm::scale(glm::mat4(1.0f), glm::vec3(2, -3, 0.5f))), "scaling");
    ExpectNear(r["transpose"], Floats(glm::transpose(a)), "transpose");
    glm::vec4 p = b * glm::vec4(v, 1.0f);
    ExpectNear(r["coord"], {p.x / p.w, p.y / p.w, p.z / p.w}, "coord");
    // Normals ignore the translation, so only the upper 3 x 3 part is used and the offset (1, 2,
    // 3) must not show up.
    glm::vec3 n = glm::mat3(b) * v;
    ExpectNear(r["normal"], {n.x, n.y, n.z}, "normal");
    // angleAxis expects a unit axis and does not normalize it itself.
    glm::quat q1 = glm::angleAxis(0.7f, glm::normalize(axis));
    ExpectNear(r["quataxis"], {q1.x, q1.y, q1.z, q1.w}, "quataxis");
    // Yaw about Y, pitch about X, roll about Z, applied roll first; D3DX multiplies (q1, q2) as
    // q2 x q1 in Hamilton's order.
    glm::quat q2 = glm::angleAxis(0.3f, glm::vec3(0, 1, 0)) * glm::angleAxis(-0.4f, glm::vec3(1, 0, 0)) *
                   glm::angleAxis(1.1f, glm::vec3(0, 0, 1));
    glm::quat q = q2 * q1;
    ExpectNear(r["quatmul"], {q.x, q.y, q.z, q.w}, "quatmul");
    ExpectNear(r["quatmatrix"], Floats(glm::mat4_cast(q1)), "quatmatrix");
    EXPECT_EQ(r["identity"], (std::vector<float>{1, 0, 1, 1}));
    EXPECT_EQ(r["stubs"], (std::vector<float>{0, 1, 0, 0}));
    EXPECT_EQ(r["failures"], (std::vector<float>{-1, -1, 0, 1}));
    EXPECT_EQ(r["memory"], (std::vector<float>{0, 1, 1, 1}));
}

TEST(PlugInApi, EverySlotHoldsAFunction)
{
    vn_ApiEntry* table = vn_GetApiTable();
    for (int slot = 0; slot < VN_API_SLOT_COUNT; ++slot)
        EXPECT_NE(table[slot], nullptr) << slot;
    // A second call must give the same table, so a pointer to it can be kept.
    EXPECT_EQ(vn_GetApiTable(), table);
}

TEST(PlugInApi, ProjectionRoundTripAndItsRefusals)
{
    vn_Matrix m;
    auto fov =
        VN_API_ENTRY(vn_PFN_D3DXMatrixPerspectiveFovRH, vn_GetApiTable(), VN_SLOT_D3DXMatrixPerspectiveFovRH);
    fov(&m, 0.9f, 1.25f, 1.0f, 1000.0f);
    vn_ProjectionLens lens;
    ASSERT_TRUE(vn_LensFromProjection(&m, true, &lens));
    EXPECT_NEAR(lens.nearDistance, 1.0f, 1e-4f);
    // Far comes from m33 / (m33 + 1) times near. With m33 about -1.001 the sum is nearly 0 and
    // magnifies rounding, hence the wider tolerance.
    EXPECT_NEAR(lens.farDistance, 1000.0f, 0.5f);
    EXPECT_NEAR(lens.fieldOfView, 0.9f, 1e-5f);
    // Matrices that stand for no lens are refused, never divided by zero.
    struct Case
    {
        // The names count from one, the matrix indices from zero. An m22 of 0 gives no opening
        // angle or height. In perspective, m33 = 0 would divide by zero for near and m33 = -1 for
        // far; without perspective, m33 = 0 has no finite depth.
        float m22, m33;
        bool perspective;
    } refused[] = {{1, 0, true}, {1, -1, true}, {0, 0.5f, true}, {1, 0, false}, {0, 0.5f, false}};
    for (const Case& c : refused)
    {
        vn_Matrix bad = m;
        bad.m[1][1] = c.m22;
        bad.m[2][2] = c.m33;
        EXPECT_FALSE(vn_LensFromProjection(&bad, c.perspective, &lens)) << c.m22 << " " << c.m33;
    }
    // Through the slot with the current view's lens.
    vn_ViewLens view;
    struct Lens : vn_SceneSeam
    {
        vn_ViewLens* lens = nullptr;
        vn_ViewLens* ViewLens(int) override { return lens; }
    } scene;
    scene.lens = &view;
    // The seam points at a local object, so it must be cleared before the test returns. The checks
    // in between are EXPECTs, which don't leave early.
    qk_SetSceneSeam(&scene);
    auto set = VN_API_ENTRY(vn_PFN_SetProjectionMatrix, vn_GetApiTable(), VN_SLOT_SetProjectionMatrix);
    auto get = VN_API_ENTRY(vn_PFN_GetProjectionMatrix, vn_GetApiTable(), VN_SLOT_GetProjectionMatrix);
    EXPECT_TRUE(set(&m, true));
    EXPECT_NEAR(view.nearDistance, 1.0f, 1e-4f);
    EXPECT_NEAR(view.farDistance, 1000.0f, 0.5f);
    vn_Matrix back;
    EXPECT_TRUE(get(&back, true));
    // This entry is 1 / tan(0.45), about 2.07, rebuilt from the lens that the set call stored.
    EXPECT_NEAR(back.m[1][1], m.m[1][1], 1e-4f);
    vn_Matrix bad = m;
    bad.m[2][2] = -1.0f;
    EXPECT_FALSE(set(&bad, true));
    EXPECT_FALSE(set(nullptr, true));
    qk_SetSceneSeam(nullptr);
    EXPECT_FALSE(set(&m, true)); // no scene
}

// Look-at tilts the up vector square to the view direction: in the first case its z is about
// 0.966, not 1. Decomposing must still give the whole axis, so up is compared exactly and the eye
// only within a tolerance.
TEST(PlugInApi, DecomposedLookAtGivesItsUpExactly)
{
    vn_ApiEntry* table = vn_GetApiTable();
    auto lookAt = VN_API_ENTRY(vn_PFN_D3DXMatrixLookAtRH, table, VN_SLOT_D3DXMatrixLookAtRH);
    auto decompose = VN_API_ENTRY(vn_PFN_DecomposeViewMatrix, table, VN_SLOT_DecomposeViewMatrix);
    struct Case
    {
        vn_Vector3 eye, at, up, expectUp;
    } cases[] = {
        {{10, -5, 3}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}},
        {{1, 2, 30}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        vn_Matrix view;
        lookAt(&view, &c.eye, &c.at, &c.up);
        vn_Vector3 eye, target, up;
        ASSERT_TRUE(decompose(&view, 0.01f, &eye, &target, &up));
        EXPECT_NEAR(eye.x, c.eye.x, 1e-3f);
        EXPECT_NEAR(eye.y, c.eye.y, 1e-3f);
        EXPECT_NEAR(eye.z, c.eye.z, 1e-3f);
        EXPECT_EQ(up.x, c.expectUp.x);
        EXPECT_EQ(up.y, c.expectUp.y);
        EXPECT_EQ(up.z, c.expectUp.z);
    }
    // An all-zero matrix has no inverse, so no eye position can be found.
    vn_Matrix singular = {};
    vn_Vector3 e, t, u;
    EXPECT_FALSE(decompose(&singular, 0.01f, &e, &t, &u));
    EXPECT_FALSE(decompose(nullptr, 0.01f, &e, &t, &u));
}

// The calls here answer false whether or not they store, so only the enabled flags show the
// effect. Availability is the limit and enabled the current choice: option 0 can go off and on
// again.
TEST(PlugInApi, DeviceOptionsSwitchOffButNotOnBeyondTheDevice)
{
    vn_DeviceOptionSet options;
    options.available[0] = true;
    options.enabled[0] = true;
    options.enabled[3] = false;
    EXPECT_FALSE(vn_StoreDeviceOption(&options, 3, true)); // the device lacks it: refused
    EXPECT_FALSE(options.enabled[3]);
    EXPECT_FALSE(vn_StoreDeviceOption(&options, 0, false)); // stored, still answers false
    EXPECT_FALSE(options.enabled[0]);
    EXPECT_FALSE(vn_StoreDeviceOption(&options, 0, true));
    EXPECT_TRUE(options.enabled[0]);
    EXPECT_FALSE(vn_StoreDeviceOption(&options, 13, true));
}
