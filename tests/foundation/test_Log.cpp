// The log file, the DirectX error report and owned strings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
        dir_ = fs::temp_directory_path() / ("vn_log_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        fs::current_path(dir_);
        qk_CloseLog();
    }
    void TearDown() override
    {
        qk_CloseLog();
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    std::string LogText()
    {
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
    EXPECT_EQ(vn_LogMessage(nullptr), nullptr);
    EXPECT_EQ(LogText(), "Creating: Scene Manager Class\nc:7\n");
}

TEST_F(LogTest, LongMessageIsCutNotOverflowed)
{
    std::string big(5000, 'x');
    vn_LogMessage("%s", big.c_str());
    const std::string text = LogText();
    ASSERT_FALSE(text.empty());
    EXPECT_LT(text.size(), 520u);
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(LogTest, DXErrorReport)
{
    EXPECT_FALSE(qk_ReportDXError(0, "Utility.cpp", 10));
    EXPECT_TRUE(qk_ReportDXError(1, "Utility.cpp", 11));
    EXPECT_TRUE(qk_ReportDXError(HRESULT(0x8876086Cu), "dir%s%n/ImageMgr.cpp", 12));
    EXPECT_EQ(LogText(), "Utility.cpp(11) : DX Error: 1\ndir%s%n/ImageMgr.cpp(12) : DX Error: 8876086c\n");
}

TEST(OwnedString, ReplaceAndClear)
{
    char* slot = nullptr;
    EXPECT_EQ(qk_SetString(nullptr, "x"), nullptr);
    char* first = qk_SetString(&slot, "alpha");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(slot, "alpha");
    EXPECT_EQ(qk_SetString(&slot, nullptr), nullptr);
    EXPECT_EQ(slot, nullptr);
    qk_SetString(&slot, "beta");
    EXPECT_STREQ(slot, "beta");
    qk_SetString(&slot, nullptr);
}
