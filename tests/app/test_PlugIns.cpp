// Plug-ins as C test modules: loading, the callback order across plug-ins, reloading, unloading,
// the private copies, and the values handed to CallFunction and ProgressBar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "TestPlugInFolder.h"
#include "app/PlugIns.h"
#include "app/ScriptHost.h"
#include "script/ScriptPlayer.h"
#include "foundation/AppContext.h"
#include "foundation/SeamSlot.h"
#include "script/ApiTable.h"
#include "script/LispEval.h"

namespace
{
class PlugInsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugInFolder_.Begin();
        folder_ = plugInFolder_.folder;
        plugIns_.allowCode = [](const char*) { return true; };
    }
    void TearDown() override
    {
        plugIns_.UnloadAllPlugIns();
        plugInFolder_.End();
    }
    std::vector<std::string> Events() { return plugInFolder_.TakeLines(); }
    // Files in the private folder (the copies).
    int Copies()
    {
        if (plugIns_.PrivateFolder().empty()) return 0;
        std::string command = "ls -A '" + plugIns_.PrivateFolder() + "' | wc -l";
        FILE* p = popen(command.c_str(), "r");
        int n = -1;
        if (p && std::fscanf(p, "%d", &n) != 1) n = -1;
        if (p) pclose(p);
        return n;
    }
    TestPlugInFolder plugInFolder_;
    std::string folder_;
    CPlugIns plugIns_;
};
} // namespace

TEST_F(PlugInsTest, HookOnlyPlugInLoadsAndGetsNoCallbacks)
{
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_hook_only.so"));
    EXPECT_EQ(Events(), std::vector<std::string>{"H:api 1"});
    EXPECT_EQ(Copies(), 1);
    plugIns_.SceneBegin();
    plugIns_.SceneLoop(16);
    plugIns_.ProgressBar("x", 5);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(plugIns_.UnloadPlugIn("TEST_PLUGIN_HOOK_ONLY.SO"));
    EXPECT_TRUE(plugIns_.List().empty());
    EXPECT_EQ(Copies(), 0);
}

TEST_F(PlugInsTest, NoHookGivesFalseAndLeavesNoCopy)
{
    EXPECT_FALSE(plugIns_.LoadPlugIn("test_plugin_no_hook.so"));
    EXPECT_TRUE(plugIns_.List().empty());
    EXPECT_EQ(Copies(), 0);
    EXPECT_FALSE(plugIns_.LoadPlugIn("missing_plugin.so"));
    EXPECT_FALSE(plugIns_.LoadPlugIn(""));
}

TEST_F(PlugInsTest, NativeCodeNeedsTheUsersPermission)
{
    plugIns_.allowCode = [](const char*) { return false; };
    EXPECT_FALSE(plugIns_.LoadPlugIn("test_plugin_a.so"));
    plugIns_.allowCode = nullptr;
    EXPECT_FALSE(plugIns_.LoadPlugIn("test_plugin_a.so"));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Copies(), 0);
    // A Lisp file named as a plug-in is code too: not evaluated without the permission.
    std::ofstream(folder_ + "/gate.lsp") << "(+ 1 2)\n";
    qk_App().settings.searchLists[VN_KIND_PLUGINS].push_back(folder_ + "/");
    const std::vector<std::string>& evaluated = plugInFolder_.script.host.texts;
    plugIns_.allowCode = [](const char*) { return false; };
    plugIns_.LoadPlugIn("gate.lsp");
    EXPECT_TRUE(evaluated.empty());
    plugIns_.allowCode = [](const char*) { return true; };
    plugIns_.LoadPlugIn("gate.lsp");
    EXPECT_EQ(evaluated, (std::vector<std::string>{"(+ 1 2)\n"}));
}

TEST_F(PlugInsTest, CallbacksRunInLoadOrderAndReloadUnloadsFirst)
{
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_a.so"));
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_b.so"));
    EXPECT_EQ(Copies(), 2);
    plugIns_.SceneBegin();
    plugIns_.SceneLoop(33);
    EXPECT_EQ(Events(), (std::vector<std::string>{"A:api 1", "A:load", "B:api 1", "B:load", "A:scenebegin",
                                                  "B:scenebegin", "A:sceneloop 33", "B:sceneloop 33"}));
    // Loading a name again unloads the earlier one first; it then comes last in the list.
    ASSERT_TRUE(plugIns_.LoadPlugIn("Test_Plugin_A.so"));
    plugIns_.SceneBegin();
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"A:unload", "A:api 1", "A:load", "B:scenebegin", "A:scenebegin"}));
    EXPECT_EQ(Copies(), 2);
    EXPECT_TRUE(plugIns_.UnloadPlugIn("not_loaded.so"));
    EXPECT_EQ(plugIns_.List().size(), 2u);
    plugIns_.UnloadAllPlugIns();
    EXPECT_EQ(Events(), (std::vector<std::string>{"B:unload", "A:unload"}));
    EXPECT_EQ(Copies(), 0);
}

TEST_F(PlugInsTest, CallFunctionPairsAndProgressBarInteger)
{
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_a.so"));
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_refuse.so"));
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_b.so"));
    Events();
    int types[6] = {VN_VAR_INT, VN_VAR_REAL, VN_VAR_TEXT, VN_VAR_NONE, VN_VAR_TRUE, VN_VAR_INT};
    vn_VarUnion values[6] = {};
    values[0].i = -42;
    values[1].f = 2.5f;
    values[2].text = "hello";
    values[5].i = 2147483647;
    EXPECT_FALSE(plugIns_.CallFunction(types, values)); // R answers false: B is not called
    std::vector<std::string> expected;
    for (const char* tag : {"A", "R"})
        for (const char* e : {"arg1 int -42", "arg2 real 2.500", "arg3 text hello", "arg4 none", "arg5 true",
                              "arg6 int 2147483647"})
            expected.push_back(std::string(tag) + ":" + e);
    EXPECT_EQ(Events(), expected);
    plugIns_.ProgressBar("Loading", 73);
    EXPECT_EQ(Events(), (std::vector<std::string>{"A:progress Loading 73", "R:progress Loading 73",
                                                  "B:progress Loading 73"}));
}

namespace
{
// The player window's part in unloading: slot 464 reaches the plug-in list under test.
class UnloadingSeam : public vn_ScriptPlayer
{
public:
    explicit UnloadingSeam(CPlugIns& plugIns) : plugIns_(plugIns) {}
    bool UnloadPlugIn(const char* name) override { return plugIns_.UnloadPlugIn(name); }
    bool PlugInsCallFunction(const int types[6], void* values) override
    {
        return plugIns_.CallFunction(types, static_cast<vn_VarUnion*>(values));
    }

private:
    CPlugIns& plugIns_;
};
} // namespace

TEST_F(PlugInsTest, APlugInUnloadedFromItsOwnCallbackGoesOnceTheWalkReturned)
{
    UnloadingSeam seam(plugIns_);
    const vn_SeamInstall<vn_ScriptPlayer> install(qk_ScriptPlayer, qk_SetScriptPlayer, &seam);
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_a.so"));
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_b.so"));
    Events();
    int types[6] = {VN_VAR_TEXT, VN_VAR_NONE, VN_VAR_NONE, VN_VAR_NONE, VN_VAR_NONE, VN_VAR_NONE};
    vn_VarUnion values[6] = {};
    values[0].text = "unload test_plugin_a.so";
    // A unloads itself and returns into its own code; B, on the walk's list, is still called
    // (asking for A again, which is gone); A's unload runs once the walk has returned.
    EXPECT_TRUE(plugIns_.CallFunction(types, values));
    std::vector<std::string> events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "A:arg1 text unload test_plugin_a.so");
    EXPECT_EQ(events.back(), "A:unload");
    EXPECT_NE(std::find(events.begin(), events.end(), "B:arg1 text unload test_plugin_a.so"), events.end());
    ASSERT_EQ(plugIns_.List().size(), 1u);
    EXPECT_EQ(plugIns_.List()[0]->name, "test_plugin_b.so");
    EXPECT_EQ(Copies(), 1);
    // The last plug-in unloading itself leaves the list empty once the walk is over.
    values[0].text = "unload test_plugin_b.so";
    EXPECT_TRUE(plugIns_.CallFunction(types, values));
    EXPECT_EQ(plugIns_.List().size(), 0u);
    EXPECT_EQ(Copies(), 0);
}

TEST_F(PlugInsTest, LispCallFunctionReachesEveryPlugInUntilOneRefuses)
{
    UnloadingSeam seam(plugIns_);
    const vn_SeamInstall<vn_ScriptPlayer> install(qk_ScriptPlayer, qk_SetScriptPlayer, &seam);
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_a.so"));
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_refuse.so"));
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_b.so"));
    Events();
    CLispEvaluator lisp;
    vn_LispCell* result = lisp.EvaluateString("(callfunction 1 2.5 \"text\" T)", "test");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->type, LISP_NIL); // R answered false: B is not called
    std::vector<std::string> expected;
    for (const char* tag : {"A", "R"})
        for (const char* e :
             {"arg1 int 1", "arg2 real 2.500", "arg3 text text", "arg4 true", "arg5 none", "arg6 none"})
            expected.push_back(std::string(tag) + ":" + e);
    EXPECT_EQ(Events(), expected);
    ASSERT_TRUE(plugIns_.UnloadPlugIn("test_plugin_refuse.so"));
    Events();
    result = lisp.EvaluateString("(callfunction)", "test");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->type, LISP_T);
    EXPECT_EQ(Events().size(), 12u); // A and B, six values each
}

TEST_F(PlugInsTest, CopiesSkipNamesThatExist)
{
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_a.so"));
    std::string first = plugIns_.List()[0]->copyPath;
    EXPECT_NE(first.find("--$$qk$$-UP1.so"), std::string::npos);
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_b.so"));
    EXPECT_NE(plugIns_.List()[1]->copyPath.find("--$$qk$$-UP2.so"), std::string::npos);
    plugIns_.UnloadPlugIn("test_plugin_a.so");
    // The copy of an unloaded plug-in is gone, so the next load takes number 1 again.
    ASSERT_TRUE(plugIns_.LoadPlugIn("test_plugin_a.so"));
    EXPECT_EQ(plugIns_.List()[1]->copyPath, first);
}

// With the script host's defaults (no interpreter installed) a native plug-in has no API table to
// be handed and is not loaded, a Lisp plug-in evaluates nothing, and a script text answers
// nothing but still counts as evaluated.
TEST_F(PlugInsTest, WithoutAnInterpreterNoNativePlugInLoadsAndNothingIsEvaluated)
{
    plugInFolder_.script.End();
    EXPECT_EQ(qk_ScriptHost().ApiTable(), nullptr);
    EXPECT_FALSE(plugIns_.LoadPlugIn("test_plugin_a.so"));
    EXPECT_TRUE(plugIns_.List().empty());
    EXPECT_TRUE(Events().empty());
    std::ofstream(folder_ + "/quiet.lsp") << "(setq loaded 1)";
    qk_App().settings.searchLists[VN_KIND_PLUGINS].push_back(folder_ + "/");
    EXPECT_TRUE(plugIns_.LoadPlugIn("quiet.lsp"));
    const uint32_t before = qk_ScriptEvaluations();
    EXPECT_EQ(qk_EvaluateScript("(+ 1 2)", 7, "Test"), vn_ScriptResult::None);
    EXPECT_EQ(qk_EvaluateScript("", 0, "Test"), vn_ScriptResult::None); // an empty text is not counted
    EXPECT_EQ(qk_ScriptEvaluations(), before + 1);
    EXPECT_TRUE(plugInFolder_.script.host.texts.empty());
}

// A host that answers only texts without a source name gets every evaluation there, and the
// string setter hands a null text on as an empty one.
TEST_F(PlugInsTest, AHostWithoutItsOwnEvaluateGetsTheTextsAndNullStringsAreEmpty)
{
    EXPECT_EQ(qk_EvaluateScript("(+ 1 2)", 7, "Test"), vn_ScriptResult::None);
    qk_SetScriptString("vName", nullptr);
    const TestScriptHost& host = plugInFolder_.script.host;
    EXPECT_EQ(host.texts, (std::vector<std::string>{"(+ 1 2)"}));
    EXPECT_TRUE(host.runs.empty());
    EXPECT_EQ(host.StringsNamed("vName"), (std::vector<std::string>{""}));
}

TEST_F(PlugInsTest, LispPlugInIsEvaluatedOnce)
{
    std::ofstream(folder_ + "/setup.lsp") << "(setq loaded 1)";
    qk_App().settings.searchLists[VN_KIND_PLUGINS].push_back(folder_ + "/");
    EXPECT_TRUE(plugIns_.LoadPlugIn("setup.LSP"));
    EXPECT_EQ(plugInFolder_.script.host.texts, (std::vector<std::string>{"(setq loaded 1)"}));
    EXPECT_TRUE(plugIns_.LoadPlugIn("absent.lsp")); // a missing Lisp file still answers true
    EXPECT_TRUE(plugIns_.List().empty());
}
