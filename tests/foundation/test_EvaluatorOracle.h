// Runs a generator script of tests/oracle with /usr/bin/python3 and returns its output lines.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Runs the script through the shell and cuts its standard output at each newline; text counts as a
// line only once its newline arrives. If the pipe cannot be opened the list is empty, and the
// script's exit status is not passed on, so callers must check the number of lines.
inline std::vector<std::string> vn_RunOracle(const std::string& scriptAndArguments)
{
    std::vector<std::string> lines;
    const std::string command =
        "/usr/bin/python3 " + std::string(VN_SOURCE_DIR) + "/tests/oracle/" + scriptAndArguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lines;
    std::string line;
    for (int c; (c = fgetc(pipe)) != EOF;)
    {
        if (c == '\n')
        {
            lines.push_back(line);
            line.clear();
        }
        else
            line += char(c);
    }
    pclose(pipe);
    return lines;
}
