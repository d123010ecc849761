// The log file, the DirectX error report and owned strings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "foundation/Utility.h"

namespace fs = std::filesystem;

namespace
{
// Runs each test in a fresh temporary folder, so "Debug.out" is the test's own.
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        old_ = fs::current_path();
        // The process id and the test name keep runs that go on at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("vn_log_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        fs::current_path(dir_);
        qk_SetLogFolder(dir_.c_str());
    }
    // The log folder and stream are settings of the whole process, so they are reset even when a
    // test stops early. The old working folder is restored before the temporary one is removed.
    void TearDown() override
    {
        qk_SetLogFolder(nullptr);
        qk_SetLogStream(nullptr);
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    std::string LogText()
    {
        // The log is closed first, so that text still in a buffer reaches the file before it is
        // read.
        qk_CloseLog();
        std::ifstream in("Debug.out");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path old_, dir_;
};
} // namespace

TEST_F(LogTest, MessagesAreBareLines)
{
    vn_LogMessage("Creating: %s", "Scene Manager Class");
    vn_LogMessage("c:%d", 7);
    // A null format returns null and adds no line; the text below holds just the two real
    // messages.
    EXPECT_EQ(vn_LogMessage(nullptr), nullptr);
    EXPECT_EQ(LogText(), "Creating: Scene Manager Class\nc:7\n");
}

TEST_F(LogTest, LongMessageIsCutNotOverflowed)
{
    std::string big(5000, 'x');
    vn_LogMessage("%s", big.c_str());
    const std::string text = LogText();
    ASSERT_FALSE(text.empty());
    // The 5000 characters are cut to fit a limit, but the closing newline must survive, or the
    // next message would join this line.
    EXPECT_LT(text.size(), 520u);
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(LogTest, DXErrorReport)
{
    // Zero is success and writes nothing. The value 1 is reported although the FAILED macro would
    // accept it, since that tests just for negative codes.
    EXPECT_FALSE(qk_ReportDXError(0, "Utility.cpp", 10));
    EXPECT_TRUE(qk_ReportDXError(1, "Utility.cpp", 11));
    // The percent signs in the file name must come out unchanged, so the name may not be used as a
    // format. The code is printed in hexadecimal.
    EXPECT_TRUE(qk_ReportDXError(HRESULT(0x8876086Cu), "dir%s%n/ImageMgr.cpp", 12));
    EXPECT_EQ(LogText(), "Utility.cpp(11) : DX Error: 1\ndir%s%n/ImageMgr.cpp(12) : DX Error: 8876086c\n");
}

TEST(OwnedString, ReplaceAndClear)
{
    char* slot = nullptr;
    // Without a slot there is nowhere to keep a string, so nothing is returned.
    EXPECT_EQ(qk_SetString(nullptr, "x"), nullptr);
    char* first = qk_SetString(&slot, "alpha");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(slot, "alpha");
    EXPECT_EQ(qk_SetString(&slot, nullptr), nullptr);
    EXPECT_EQ(slot, nullptr);
    qk_SetString(&slot, "beta");
    EXPECT_STREQ(slot, "beta");
    // Setting null clears the slot, so no string is left behind at the end.
    qk_SetString(&slot, nullptr);
}

// The log lives in the user's state folder, never in the folder the program runs in.
TEST_F(LogTest, DefaultFolderIsTheUsersStateFolder)
{
    const char* saved = getenv("XDG_STATE_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer just tells whether the variable was set at all.
    const std::string keep = saved ? saved : "";
    const fs::path state = dir_ / "state";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    // Null selects the default folder, which depends on the variable set just above.
    qk_SetLogFolder(nullptr);
    vn_LogMessage("to the state folder");
    qk_CloseLog();
    EXPECT_EQ(qk_LogFilePath(), (state / "vantrel" / "Debug.out").string());
    EXPECT_TRUE(fs::exists(state / "vantrel" / "Debug.out"));
    EXPECT_FALSE(fs::exists(dir_ / "Debug.out"));
    struct stat st;
    ASSERT_EQ(stat((state / "vantrel").c_str(), &st), 0);
    // The log's folder is open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Relative values are not a state folder: the home fallback applies.
    setenv("XDG_STATE_HOME", "relative", 1);
    // The path follows the changed variable at once. No message is logged while it has this value.
    EXPECT_NE(qk_LogFilePath().find("/.local/state/vantrel/Debug.out"), std::string::npos);
    if (saved)
        setenv("XDG_STATE_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}

TEST_F(LogTest, OffAndStreamAndRotation)
{
    // An empty folder name turns the file off, whereas null means the default folder.
    qk_SetLogFolder("");
    vn_LogMessage("nowhere");
    EXPECT_EQ(qk_LogFilePath(), "");
    EXPECT_TRUE(fs::is_empty(dir_));

    FILE* stream = tmpfile();
    ASSERT_NE(stream, nullptr);
    qk_SetLogStream(stream);
    vn_LogMessage("to %s", "the stream");
    // The stream is detached before it is read and closed, so that no later message goes to a
    // closed FILE.
    qk_SetLogStream(nullptr);
    rewind(stream);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, stream), nullptr);
    EXPECT_STREQ(line, "to the stream\n");
    fclose(stream);

    qk_SetLogFolder(dir_.c_str());
    const std::string chunk(400, 'r');
    // Each message adds 401 bytes, 400 characters and a newline, and the loop runs until the total
    // has passed the limit.
    for (long written = 0; written <= kLogRotateBytes; written += long(chunk.size()) + 1)
        vn_LogMessage("%s", chunk.c_str());
    vn_LogMessage("after the turn");
    qk_CloseLog();
    EXPECT_TRUE(fs::exists(dir_ / "Debug.out.1"));
    // The old file may exceed the limit by about one message. The new one is small, which shows
    // that writing began afresh after the turn.
    EXPECT_LE(fs::file_size(dir_ / "Debug.out.1"), uintmax_t(kLogRotateBytes) + 512);
    EXPECT_LT(fs::file_size(dir_ / "Debug.out"), 4096u);
    EXPECT_NE(LogText().find("after the turn"), std::string::npos);
}
