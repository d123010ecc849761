// The scene reader checked against the independent Python codec of the scene format
// (tests/oracle/scene_codec.py): every keyword the reader handles itself, blocks quantised in
// double and rounded to float32, index widths at 255, 256, 65,535 and 65,536, read back through
// scene-dump with exact agreement.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

TEST(SceneOracle, PythonCodecAgreesWithTheReader)
{
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("vn-scene-oracle-" + std::to_string(getpid()));
    std::vector<std::string> args = {"/usr/bin/python3",
                                     std::string(VN_SOURCE_DIR) + "/tests/oracle/scene_codec.py", "check",
                                     VN_SCENE_DUMP, work.string()};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(work);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
