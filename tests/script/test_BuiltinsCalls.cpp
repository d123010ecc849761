// The scene builtins' argument rules: each Lisp text of the fixture table runs against recorders
// in the table's slots, and the recorded calls, the result and the console must be the table's.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "BuiltinRecorder.h"
#include "foundation/AppContext.h"
#include "script/LispEval.h"

namespace
{
struct CallCase
{
    int line = 0;
    std::string text, calls, result, console;
};

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    const size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<CallCase> ReadCases(const std::string& path)
{
    std::vector<CallCase> cases;
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        size_t start = 0;
        for (size_t bar; (bar = line.find(" | ", start)) != std::string::npos; start = bar + 3)
            fields.push_back(Trim(line.substr(start, bar - start)));
        fields.push_back(Trim(line.substr(start)));
        if (fields.size() != 4)
        {
            ADD_FAILURE() << path << ":" << number << ": four fields expected";
            continue;
        }
        cases.push_back({number, fields[0], fields[1], fields[2], fields[3]});
    }
    return cases;
}

class BuiltinsCallsTest : public scenetest::SceneTest
{
protected:
    bool WantsDevice() const override { return false; }
    void SetUp() override
    {
        SceneTest::SetUp();
        qk_App().settings.numberDecimals = 1;
        auto add = VN_API_ENTRY(vn_PFN_AddObjectToScene, vn_GetApiTable(), VN_SLOT_AddObjectToScene);
        ASSERT_NE(add(VN_OBJ_BOX, "Box01"), nullptr);
    }
    void TearDown() override
    {
        qk_App().settings.numberDecimals = -1;
        SceneTest::TearDown();
    }
};
} // namespace

namespace
{
// Runs every case of a table file against the recorders.
void RunTable(const std::string& file, size_t atLeast)
{
    const std::vector<CallCase> cases =
        ReadCases(std::string(VN_SOURCE_DIR) + "/tests/fixtures/script/" + file);
    ASSERT_GE(cases.size(), atLeast);
    for (const CallCase& c : cases)
    {
        SCOPED_TRACE(file + ":" + std::to_string(c.line) + " " + c.text);
        CLispEvaluator ev;
        ev.SetStringVariable("obj", "Box01");
        ev.SetStringVariable("img", "img");
        ev.SetStringVariable("snd", "snd");
        recorder::Scope record;
        vn_LispCell* r = ev.EvaluateString(c.text, "test");
        std::string result = "<none>";
        if (r)
        {
            result.clear();
            ev.PrintCell(r, result, true);
        }
        std::string calls;
        for (const std::string& call : recorder::Calls())
            calls += (calls.empty() ? "" : "; ") + call;
        EXPECT_EQ(calls.empty() ? "-" : calls, c.calls);
        EXPECT_EQ(result, c.result);
        std::string console;
        for (int i = CLispEvaluator::kConsoleLines - 1; i >= 0; --i)
            console += ev.ConsoleLine(i);
        if (c.console == "-")
            EXPECT_EQ(console.find("Error"), std::string::npos) << console;
        else
            EXPECT_NE(console.find(c.console), std::string::npos) << console;
    }
}
} // namespace

TEST_F(BuiltinsCallsTest, EachTextMakesTheTablesCalls)
{
    RunTable("builtin_calls.txt", 200);
}

// Random argument lists (nil, T, integers, reals, texts, lists) from the Python transcription of
// the argument rules (gen_builtin_random.py): the calls it predicts are the ones made.
TEST_F(BuiltinsCallsTest, RandomArgumentListsAgreeWithTheTranscribedRules)
{
    RunTable("builtin_random.txt", 600);
}

TEST_F(BuiltinsCallsTest, LoadSceneStopsTheFormsAfterIt)
{
    for (const char* text :
         {"(loadscene \"next.tvs\") (setq after 1)", "(loadscene \"../x.tvs\") (setq after 1)"})
    {
        CLispEvaluator ev;
        recorder::Scope record;
        recorder::Answer() = false; // the load refused: the forms after it still do not run
        ev.EvaluateString(text, "test");
        EXPECT_TRUE(CLispEvaluator::IsNil(ev.SymbolValue(ev.MakeSymbol("after")))) << text;
    }
}

TEST_F(BuiltinsCallsTest, EveryNameReachesItsFamily)
{
    // No builtin of the table is left without its handler: each scene name calls the table (or
    // answers by itself) instead of a placeholder's log line.
    CLispEvaluator ev;
    recorder::Scope record;
    ev.EvaluateString("(getscenenumberobjects) (stopallsounds) (networkisconnected) (progressbarend)",
                      "test");
    EXPECT_EQ(recorder::Calls().size(), 4u);
}
