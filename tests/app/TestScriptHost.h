// TestScriptHost.h - a script host for tests in place of the interpreter: it records the texts it
// is handed and the string variables set, and hands out the plug-in API table when asked to.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ScriptHost.h"
#include "foundation/SeamSlot.h"
#include "script/ApiTable.h"

class TestScriptHost : public vn_ScriptHost
{
public:
    // Evaluate answers itself (a text "nil" answers nil, "error" nothing, anything else a value)
    // and records "source:text" in runs; otherwise it keeps the default, which hands the text to
    // EvaluateText as the interpreter's plug-in entry.
    bool answers = false;
    // ApiTable hands out the real plug-in API table.
    bool withApiTable = false;
    std::vector<std::string> texts;                           // every text handed to EvaluateText
    std::vector<std::string> runs;                            // "source:text" of every answered evaluation
    std::vector<std::pair<std::string, std::string>> strings; // every string variable set, in order

    void EvaluateText(const char* text, uint32_t size) override { texts.emplace_back(text, size); }
    vn_ScriptResult Evaluate(const char* text, uint32_t size, const char* sourceName) override
    {
        if (!answers) return vn_ScriptHost::Evaluate(text, size, sourceName);
        const std::string code(text, size);
        runs.push_back(std::string(sourceName ? sourceName : "") + ":" + code);
        if (code == "nil") return vn_ScriptResult::Nil;
        if (code == "error") return vn_ScriptResult::None;
        return vn_ScriptResult::Value;
    }
    void SetStringVariable(const char* name, const char* text) override { strings.emplace_back(name, text); }
    vn_ApiEntry* ApiTable() override { return withApiTable ? vn_GetApiTable() : nullptr; }

    // The answered evaluations under that source name.
    int RunsFrom(const std::string& source) const
    {
        int n = 0;
        for (const std::string& run : runs)
            n += run.compare(0, source.size() + 1, source + ":") == 0;
        return n;
    }
    // The values given to the string variable of that name, in order.
    std::vector<std::string> StringsNamed(const std::string& name) const
    {
        std::vector<std::string> values;
        for (const auto& [n, text] : strings)
            if (n == name) values.push_back(text);
        return values;
    }
};

// A fresh TestScriptHost installed for the life of the scope (Begin again for a fresh one; End puts
// back the host installed before).
class ScopedTestScriptHost
{
public:
    TestScriptHost host;
    void Begin()
    {
        End();
        host = TestScriptHost();
        install_.emplace(qk_ScriptHost, qk_SetScriptHost, &host);
    }
    void End() { install_.reset(); }

private:
    std::optional<vn_SeamInstall<vn_ScriptHost>> install_;
};
