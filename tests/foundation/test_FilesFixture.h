// test_FilesFixture.h - a fresh temporary folder per test, made current while the test runs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "foundation/AppContext.h"
#include "foundation/Utility.h"

// Gives each test an empty current folder and undoes its global changes afterwards. SetUp saves
// the current folder and the application state, and TearDown puts both back even if the test
// changed them, then deletes the folder. Write and Read use paths relative to it.
class TempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        old_ = std::filesystem::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep test programs running side by side apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("vn_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        // Clears what an aborted run may have left under the same name.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
        qk_SetLogFolder(dir_.c_str()); // the test reads its own "Debug.out"
        savedApp_ = qk_App();
    }
    void TearDown() override
    {
        qk_App() = savedApp_;
        qk_SetLogFolder(nullptr);
        // The folder is left before it is deleted.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    // Writes bytes to a file below the folder, making its folders.
    static void Write(const std::string& path, const std::string& bytes)
    {
        const std::filesystem::path p(path);
        // A bare file name has no parent path to create.
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::path dir_;

private:
    std::filesystem::path old_;
    vn_AppContext savedApp_;
};
