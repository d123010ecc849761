// OracleScript.h - runs a plain Python transcription of tests/oracle on a case text for the
// alteration tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace alttest
{
// Runs a Python transcription of tests/oracle on a case text (written to a temporary file) and
// gives back what it wrote.
inline std::string RunOracleScript(const char* script, const std::string& cases)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string tag = std::string(script) + "_" + std::to_string(getpid());
    const std::string in = (dir / (tag + "_cases.txt")).string(), out = (dir / (tag + "_out.txt")).string();
    std::ofstream(in) << cases;
    const std::string command =
        std::string("/usr/bin/python3 " VN_SOURCE_DIR "/tests/oracle/") + script + " " + in + " " + out;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    std::filesystem::remove(in);
    std::filesystem::remove(out);
    return text.str();
}
} // namespace alttest
