// Camera views files: our reader and the Python transcription of the format read each other's
// files to the same 128-byte records; the view line's cases; a failed save leaves the old file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/CameraViews.h"

namespace
{
// Writes each byte as two lower-case digits, high half first, so 0x3f becomes "3f" and a 128-byte
// record gives 256 characters. Comparing these strings covers every byte of the record, including
// those after the name's terminating zero, which a field by field comparison would miss.
std::string Hex(const vn_CameraView& v)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    const auto* b = reinterpret_cast<const uint8_t*>(&v);
    for (size_t i = 0; i < sizeof v; ++i)
        out += digits[b[i] >> 4], out += digits[b[i] & 15];
    return out;
}

// Gives one string for each line the script prints, without its newline. A script that cannot
// start or fails only shows as missing lines, since the exit status is dropped, so callers compare
// the size before they index the result.
std::vector<std::string> OracleRead(const std::string& path)
{
    std::vector<std::string> out;
    FILE* p = popen(
        ("/usr/bin/python3 " VN_SOURCE_DIR "/tests/oracle/cam_oracle.py read '" + path + "'").c_str(), "r");
    char line[1024];
    while (p && fgets(line, sizeof line, p))
    {
        std::string s = line;
        if (!s.empty() && s.back() == '\n') s.pop_back();
        out.push_back(s);
    }
    if (p) pclose(p);
    return out;
}

class CameraViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the six X's, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/vn_camXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }
    std::string folder_;
};

TEST_F(CameraViewsTest, ThePythonFileReadsToTheSameRecords)
{
    const std::string path = folder_ + "/oracle.cam";
    ASSERT_EQ(
        std::system(
            ("/usr/bin/python3 " VN_SOURCE_DIR "/tests/oracle/cam_oracle.py write '" + path + "'").c_str()),
        0);
    std::vector<vn_CameraView> views;
    ASSERT_TRUE(qk_ReadCameraViews(path.c_str(), views));
    ASSERT_EQ(views.size(), 3u);
    EXPECT_STREQ(views[0].name, "Ann");
    EXPECT_FLOAT_EQ(views[0].rotationZ, -2.25f);
    EXPECT_EQ(views[0].stereo, 1);
    EXPECT_FLOAT_EQ(views[0].blendAmount[3], 80.0f);
    EXPECT_EQ(views[1].testPattern, 2);
    // A line that stops early keeps the defaults after it.
    EXPECT_FLOAT_EQ(views[2].rotationX, 5.0f);
    EXPECT_EQ(views[2].stereo, 1);
    EXPECT_FLOAT_EQ(views[2].fovMultiplier, 1.0f);
    const std::vector<std::string> oracle = OracleRead(path);
    ASSERT_EQ(oracle.size(), views.size());
    for (size_t i = 0; i < views.size(); ++i)
        EXPECT_EQ(Hex(views[i]), oracle[i]) << i;
}

TEST_F(CameraViewsTest, OurFileReadsBackHereAndInPython)
{
    vn_CameraView a, b;
    std::strcpy(a.name, "Left wall");
    a.rotationX = 12.3456789f;
    a.offset[1] = -0.5f;
    a.fovMultiplier = 0.75f;
    a.blendSize[2] = 0.125f;
    a.testPattern = 1;
    std::strcpy(b.name, "Right");
    b.stereo = 1;
    b.eyeSeparation = 0.065f;
    const std::string path = folder_ + "/ours.cam";
    ASSERT_TRUE(qk_WriteCameraViews(path.c_str(), {a, b}));
    std::vector<vn_CameraView> back;
    ASSERT_TRUE(qk_ReadCameraViews(path.c_str(), back));
    ASSERT_EQ(back.size(), 2u);
    // The file holds decimal text, so 12.3456789 is written as 12.345679 and digits past the sixth
    // decimal are gone.
    EXPECT_FLOAT_EQ(back[0].rotationX, 12.345679f); // six decimals
    EXPECT_FLOAT_EQ(back[0].offset[1], -0.5f);
    EXPECT_EQ(back[0].testPattern, 1);
    EXPECT_FLOAT_EQ(back[1].eyeSeparation, 0.065f);
    const std::vector<std::string> oracle = OracleRead(path);
    ASSERT_EQ(oracle.size(), 2u);
    // The oracle is compared with what was read back, not with a and b, because rounding to six
    // decimals can change the last bits of a float. Both readers start from the same text and so
    // must agree exactly.
    EXPECT_EQ(oracle[0], Hex(back[0]));
    EXPECT_EQ(oracle[1], Hex(back[1]));
    // Loading twice doubles the list.
    ASSERT_TRUE(qk_ReadCameraViews(path.c_str(), back));
    // The reader appends to the vector it is given: 2 views and 2 more make 4. A caller that wants
    // only the file's views has to pass an empty vector.
    EXPECT_EQ(back.size(), 4u);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // st_mode also carries the file type, so the mask keeps just the nine permission bits. A saved
    // file has to stay readable by other users.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(CameraViewsTest, LineCases)
{
    const struct
    {
        const char* line;
        bool view;
        const char* name;
    } cases[] = {
        {"", false, ""},
        {"; a comment", false, ""},
        {"Only", true, "Only"},
        // Longer than 55 characters: the record keeps the first 55.
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefgh,1", true,
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabc"},
    };
    for (const auto& c : cases)
    {
        vn_CameraView v;
        EXPECT_EQ(qk_ReadCameraViewLine(c.line, v), c.view) << c.line;
        if (c.view)
        {
            EXPECT_STREQ(v.name, c.name);
        }
    }
    // A record nobody has touched pins down the field order and the defaults: 19 fields, floats
    // with six decimals, whole numbers without, and 1.000000 for fovMultiplier.
    vn_CameraView v;
    EXPECT_EQ(qk_CameraViewLine(v),
              "CameraName,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0,0.000000,"
              "1.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,"
              "0.000000,0");
}

TEST_F(CameraViewsTest, AFailedSaveLeavesTheOldFile)
{
    const std::string path = folder_ + "/keep.cam";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the size limit applies.
    std::ofstream(path) << "Old,1\n";
    // A file-size limit makes the writes fail part of the way through, for root too.
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error instead.
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // A default view takes 158 characters before its line end, so 200 bytes run out in the second
    // of the 20 lines. Only the soft limit changes, since a lowered hard limit could not be raised
    // again without privileges.
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::vector<vn_CameraView> many(20);
    const bool wrote = qk_WriteCameraViews(path.c_str(), many);
    // Limit and signal handling belong to the whole process, so both go back before any check can
    // leave the test early.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(wrote);
    std::vector<vn_CameraView> back;
    ASSERT_TRUE(qk_ReadCameraViews(path.c_str(), back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_STREQ(back[0].name, "Old");
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder_))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    // The limit is lifted by now, so this failure comes from the missing folder alone.
    EXPECT_FALSE(qk_WriteCameraViews((folder_ + "/no/such/folder.cam").c_str(), many));
}
} // namespace
