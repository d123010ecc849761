// Windows-style paths on disk: both separators, case folding per component, ".." by the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "win32/FileSystem.h"
#include "win32/Names.h"

namespace fs = std::filesystem;

// Checks path lookup against a real folder tree. Each fixture test starts in a fresh temporary
// folder holding one file, Data/Sub/File.TXT, and makes it the working folder so that relative
// paths resolve there. Names in another case or with backslashes must then lead to the names on
// disk. The last test needs no tree and covers the functions that work on names alone.
class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        old_ = fs::current_path();
        // The process id and the test name keep test programs running at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("vn_fs_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Data" / "Sub");
        fs::current_path(dir_);
        // One byte long, which the size check in a later test relies on.
        std::ofstream("Data/Sub/File.TXT") << "x";
    }
    void TearDown() override
    {
        // Leave the tree before deleting it, or the process would be left in a working folder that
        // no longer exists.
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    fs::path old_;
};

TEST_F(FileSystemTest, ResolveTable)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"data\\sub\\file.txt", "Data/Sub/File.TXT"},
        {"DATA/SUB/FILE.TXT", "Data/Sub/File.TXT"},
        {"Data/Sub/File.TXT", "Data/Sub/File.TXT"},
        {"data/nothere/File.txt", "Data/nothere/File.txt"}, // the rest kept as written
        {"data/x/../sub/file.txt", "Data/Sub/File.TXT"},
        {".\\data\\.\\sub\\", "Data/Sub/"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pl_ResolvePath(c.in), c.out) << c.in;
}

TEST_F(FileSystemTest, SeveralCaseMatchesPickByteOrderFirst)
{
    std::ofstream("Data/Sub/file.txt") << "y";
    // Neither file matches exactly, so byte order decides: 'F' (0x46) comes before 'f' (0x66).
    EXPECT_EQ(pl_ResolvePath("DATA/SUB/FILE.txt"), "Data/Sub/File.TXT");
    EXPECT_EQ(pl_ResolvePath("data/sub/file.txt"), "Data/Sub/file.txt"); // exact name first
}

TEST_F(FileSystemTest, KindsInfoListAndDelete)
{
    EXPECT_EQ(pl_GetPathKind("data\\SUB"), PL_PATH_FOLDER);
    EXPECT_EQ(pl_GetPathKind("data\\SUB\\file.txt"), PL_PATH_FILE);
    EXPECT_EQ(pl_GetPathKind("nothing"), PL_PATH_MISSING);
    pl_FileInfo info;
    ASSERT_TRUE(pl_GetFileInfo("data/sub/file.txt", &info));
    EXPECT_EQ(info.size, 1u);
    std::vector<pl_FolderEntry> entries;
    ASSERT_TRUE(pl_ListFolder("DATA", &entries));
    // The list holds the direct children of Data; File.TXT lies one level deeper and is not among
    // them.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Sub");
    EXPECT_TRUE(entries[0].isFolder);
    EXPECT_FALSE(pl_ListFolder("missing", &entries));
    EXPECT_TRUE(pl_DeleteFile("data/sub/FILE.txt"));
    EXPECT_FALSE(fs::exists("Data/Sub/File.TXT"));
}

TEST(FileSystemNames, AbsoluteAndCompare)
{
    EXPECT_TRUE(pl_IsAbsolutePath("/a"));
    EXPECT_TRUE(pl_IsAbsolutePath("\\a"));
    EXPECT_TRUE(pl_IsAbsolutePath("C:\\a"));
    // A drive letter is enough without a separator, but it must be a letter, as "1:" shows.
    EXPECT_TRUE(pl_IsAbsolutePath("c:a"));
    EXPECT_FALSE(pl_IsAbsolutePath("a/b"));
    EXPECT_FALSE(pl_IsAbsolutePath(""));
    EXPECT_FALSE(pl_IsAbsolutePath("1:"));
    EXPECT_EQ(pl_CompareNoCase("ABC", "abc"), 0);
    EXPECT_LT(pl_CompareNoCase("abc", "ABD"), 0);
    EXPECT_NE(pl_CompareNoCase("\xc4", "\xe4"), 0); // only ASCII folds
    EXPECT_FALSE(pl_ExecutablePath().empty());
}
