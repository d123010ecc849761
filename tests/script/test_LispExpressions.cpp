// The expression table of tests/fixtures/script/expressions.txt: each text evaluated by a fresh
// interpreter, its printed result, its console output and its error lines compared.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/AppContext.h"
#include "script/LispEval.h"

namespace
{
struct ExpressionCase
{
    std::string name;
    std::map<std::string, std::string> fields; // "text", "result", "console", "error"
};

std::vector<ExpressionCase> LoadCases()
{
    std::ifstream in(std::string(VN_SOURCE_DIR) + "/tests/fixtures/script/expressions.txt");
    std::vector<ExpressionCase> cases;
    std::string line, field;
    while (std::getline(in, line))
    {
        if (line.rfind("=== ", 0) == 0)
        {
            cases.push_back({line.substr(4), {}});
            field = "text";
            continue;
        }
        if (cases.empty() || (line.empty() && field != "text") || (line.rfind("#", 0) == 0 && field.empty()))
            continue;
        if (line.rfind("--- ", 0) == 0)
        {
            field = line.substr(4);
            cases.back().fields[field];
            continue;
        }
        if (field == "error" && !line.empty() && line.back() == '|') line.pop_back();
        std::string& value = cases.back().fields[field];
        if (!value.empty() || field == "text") value += value.empty() ? "" : "\n";
        value += line;
    }
    return cases;
}

std::string ConsoleText(const CLispEvaluator& ev)
{
    std::string text;
    for (int i = CLispEvaluator::kConsoleLines - 1; i >= 1; --i)
        if (!ev.ConsoleLine(i).empty() || !text.empty()) text += ev.ConsoleLine(i) + "\n";
    return text + ev.ConsoleLine(0);
}

// Error lines ("test(<line>) : Error: ..." up to the newline) apart from the other output.
void SplitErrors(const std::string& console, std::string* errors, std::string* rest)
{
    size_t at = 0;
    for (;;)
    {
        size_t start = console.find("test(", at);
        size_t marker = start == std::string::npos ? start : console.find(") : Error: ", start);
        if (start == std::string::npos || marker == std::string::npos)
        {
            *rest += console.substr(at);
            return;
        }
        size_t end = console.find('\n', marker);
        if (end == std::string::npos) end = console.size();
        *rest += console.substr(at, start - at);
        *errors += (errors->empty() ? "" : "\n") + console.substr(start, end - start);
        at = end;
    }
}

std::string TrimNewlines(std::string s)
{
    while (!s.empty() && (s.back() == '\n'))
        s.pop_back();
    while (!s.empty() && s.front() == '\n')
        s.erase(s.begin());
    return s;
}
} // namespace

TEST(LispExpressions, FixtureTable)
{
    std::vector<ExpressionCase> cases = LoadCases();
    ASSERT_GT(cases.size(), 50u);
    qk_App().settings.numberDecimals = 3;
    for (const ExpressionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLispEvaluator ev;
        vn_LispCell* result = ev.EvaluateString(c.fields.at("text"), "test");
        std::string printed = "<none>";
        if (result)
        {
            printed.clear();
            ev.PrintCell(result, printed, true);
        }
        if (c.fields.count("result"))
        {
            EXPECT_EQ(printed, c.fields.at("result"));
        }
        std::string console = ConsoleText(ev);
        std::string errors, rest;
        SplitErrors(console, &errors, &rest);
        EXPECT_EQ(TrimNewlines(rest), c.fields.count("console") ? c.fields.at("console") : "");
        EXPECT_EQ(errors, c.fields.count("error") ? c.fields.at("error") : "");
    }
}

// An argument in error is skipped and the rest still count; "setq" still binds the later pairs.
// The error ends the text, so the values are read by a second text in the same interpreter.
TEST(LispExpressions, ArithmeticAndSetqGoOnPastAnArgumentInError)
{
    struct Case
    {
        const char* form;
        const char* value;
    };
    const Case cases[] = {
        {"(+ 1 \"x\" 2)", "3"},   {"(- 10 \"x\" 3)", "7"},      {"(- \"x\" 10 3)", "-13"},
        {"(* 2 'y 4)", "8"},      {"(/ 8 \"x\" 2.0)", "4.000"}, {"(min 5 \"x\" 2)", "2"},
        {"(max 1 \"x\" 7)", "7"}, {"(+ 1 \"x\" (+ 2 3))", "1"}, // a form after the error is not applied
    };
    qk_App().settings.numberDecimals = 3;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.form);
        CLispEvaluator ev;
        std::string text = std::string("(setq a ") + c.form + " b 5 c \"s\")";
        EXPECT_EQ(ev.EvaluateString(text, "test"), nullptr);
        EXPECT_NE(ev.ConsoleLine(1).find("Non number argument"), std::string::npos);
        std::string printed;
        ev.PrintCell(ev.EvaluateString("(list a b c)", "test"), printed, true);
        EXPECT_EQ(printed, std::string("(") + c.value + " 5 \"s\")");
    }
}

// The evaluator computes arithmetic and comparisons of two integer literals or bound integer
// symbols itself; the values are the handlers' (single-precision steps, saturation, float
// comparison), the same as when an operand is a form and the handler runs.
TEST(LispExpressions, IntegerOperandsGiveTheHandlersValues)
{
    struct Case
    {
        const char* op;
        const char* a;
        const char* b;
        const char* value;
    };
    const Case cases[] = {
        {"*", "100000", "100000", "2147483647"},
        {"-", "-2147483648", "1", "-2147483648"},
        {"+", "16777217", "0", "16777216"},
        {"+", "1000", "1000", "2000"},
        {"-", "3", "5", "-2"},
        {"=", "16777217", "16777216", "T"},
        {"<", "2", "3", "T"},
        {">=", "2", "3", "nil"},
        {"/=", "1", "1", "nil"},
        {"<=", "3", "3", "T"},
        {">", "3", "2", "T"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.op) + " " + c.a + " " + c.b);
        CLispEvaluator ev;
        ev.EvaluateString(std::string("(setq a ") + c.a + " b " + c.b + ")(defun id (v) v)", "test");
        const std::string form = std::string("(") + c.op + " a b)";
        const std::string texts[] = {
            std::string("(") + c.op + " " + c.a + " " + c.b + ")",
            form,
            std::string("(") + c.op + " (progn a) (progn b))",
            "(if " + form + " " + form + ")", // as the test of an if and as a lambda's argument
            "(id " + form + ")",
        };
        for (const std::string& text : texts)
        {
            std::string printed;
            ev.PrintCell(ev.EvaluateString(text, "test"), printed, true);
            EXPECT_EQ(printed, c.value) << text;
        }
    }
    const Case forms[] = {
        {"(if nil 1 2 3)", "", "", "3"}, {"(if nil 1)", "", "", "nil"}, {"(if 0 (+ 1 2) 4)", "", "", "3"},
        {"(not 0)", "", "", "nil"},      {"(null nil)", "", "", "T"},   {"(+ 1 2 3)", "", "", "6"},
    };
    for (const Case& c : forms)
    {
        CLispEvaluator ev;
        std::string printed;
        ev.PrintCell(ev.EvaluateString(c.op, "test"), printed, true);
        EXPECT_EQ(printed, c.value) << c.op;
    }
}

// A quick form evaluated in place (an if's test, a lambda's argument) is still one step of the
// budget, and a large integer it makes stays held while the lambda's body makes garbage.
TEST(LispExpressions, QuickFormsInPlaceCountStepsAndStayHeld)
{
    // (f 3): the call, then per level if, <, the call and -, and at 0 if and <: 15 steps.
    const char* const count = "(defun f (n) (if (< n 1) 0 (f (- n 1))))";
    for (const uint64_t budget : {16u, 15u})
    {
        CLispEvaluator ev;
        ev.EvaluateString(count, "test");
        ev.SetStepBudget(budget);
        vn_LispCell* result = ev.EvaluateString("(f 3)", "test");
        if (budget == 16)
        {
            ASSERT_NE(result, nullptr);
        }
        else
        {
            EXPECT_EQ(result, nullptr);
            EXPECT_NE(ev.ConsoleLine(1).find("Step budget used up"), std::string::npos);
        }
    }
    CLispEvaluator ev;
    ev.SetCollectThreshold(400);
    ev.EvaluateString(
        "(defun g (n) (list 1 2 3) (list 4 5 6 7) (list n n) n)"
        "(setq ok 0 i 0)"
        "(while (< i 500) (if (= (g (+ 4000000 i)) (+ 4000000 i)) (setq ok (+ ok 1))) (setq i (+ i 1)))",
        "test");
    std::string printed;
    ev.PrintCell(ev.EvaluateString("ok", "test"), printed, true);
    EXPECT_EQ(printed, "500");
}
