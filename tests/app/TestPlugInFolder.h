// TestPlugInFolder.h - the surroundings of the test plug-ins: a scratch folder for their log and
// the private copies, the search list that finds them, and a script host that hands them the API
// table (and records the Lisp plug-ins' texts).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "TestScriptHost.h"
#include "foundation/AppContext.h"

class TestPlugInFolder
{
public:
    // Makes the folder and points the plug-ins' log, the private copies and the search list at it.
    void Begin()
    {
        char pattern[] = "/tmp/vn_pluginsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        log = folder + "/events.log";
        setenv("VN_TEST_PLUGIN_LOG", log.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        qk_App().settings.searchLists[VN_KIND_PLUGINS] = {std::string(VN_TEST_PLUGIN_DIR) + "/"};
        script.Begin();
        script.host.withApiTable = true;
    }
    void End()
    {
        qk_App().settings.searchLists[VN_KIND_PLUGINS].clear();
        script.End();
        unsetenv("VN_TEST_PLUGIN_LOG");
        unsetenv("XDG_RUNTIME_DIR");
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    // The lines the plug-ins logged since the last call.
    std::vector<std::string> TakeLines()
    {
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::remove(log.c_str());
        return lines;
    }

    std::string folder;
    std::string log;
    ScopedTestScriptHost script;
};
