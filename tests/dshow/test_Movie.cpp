// The movie reader: frame 0 against FFmpeg's own command-line decoding, the formats, pacing,
// the end event and rewinding, and what it refuses to open.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "dshow/Movie.h"

namespace
{
// Plays small fixture movies through pl_Movie and checks pixels, frame counts and the end event.
// The usual cycle is WaitFrame, then TakeFrame, then GetEvent to see whether the end was reached.
// The first frame is available before Run; the later ones need it. Loops that play to the end have
// a limited number of rounds, so a movie that never ends fails the test instead of hanging it. The
// fixtures are found under VN_SOURCE_DIR, which the build must define.
std::string Fixture(const char* name)
{
    return std::string(VN_SOURCE_DIR) + "/tests/fixtures/movies/" + name;
}

// Frame 0 as the ffmpeg tool decodes it, top-down BGR0.
std::vector<uint8_t> ToolFrame(const std::string& path)
{
    const std::string cmd = "ffmpeg -hide_banner -loglevel error -i '" + path +
                            "' -frames:v 1 -sws_flags neighbor -f rawvideo -pix_fmt bgr0 - 2>/dev/null";
    // Stays empty when the tool cannot be run or fails, which the caller takes as a reason to
    // skip. A 64 by 48 frame at four bytes a pixel gives 12288 bytes.
    std::vector<uint8_t> out;
    if (FILE* p = popen(cmd.c_str(), "r"))
    {
        uint8_t buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.insert(out.end(), buf, buf + n);
        pclose(p);
    }
    return out;
}
} // namespace

// The parameter is the name of a fixture file.
class MovieFiles : public ::testing::TestWithParam<const char*>
{
};

TEST_P(MovieFiles, FirstFrameMatchesTheToolsDecoding)
{
    std::string error;
    auto movie = pl_Movie::Open(Fixture(GetParam()), PL_MOVIE_X8R8G8B8, &error);
    ASSERT_TRUE(movie) << error;
    EXPECT_EQ(movie->Width(), 64);
    EXPECT_EQ(movie->Height(), 48);
    EXPECT_EQ(movie->RowBytes(), 64 * 4);
    // No Run is needed, as a paused movie still offers its first frame.
    ASSERT_TRUE(movie->WaitFrame(5000));
    std::vector<uint8_t> ours;
    // Copies the pixels inside the callback: 48 rows of 256 bytes, the same 12288 as the tool's
    // output.
    ASSERT_TRUE(movie->TakeFrame([&](const uint8_t* rows, int rowBytes)
                                 { ours.assign(rows, rows + rowBytes * 48); }));
    const std::vector<uint8_t> tool = ToolFrame(Fixture(GetParam()));
    // Comes after the checks of size and delivery, so those still run on a machine without ffmpeg.
    if (tool.empty()) GTEST_SKIP() << "the ffmpeg tool is not installed";
    ASSERT_EQ(tool.size(), ours.size());
    // Ours is bottom-up: our row 0 is the tool's last row.
    long total = 0;
    int worst = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 3; ++c)
            {
                // For y = 0, x = 1, c = 2 this compares our byte 6 with the tool's byte 47 * 256 +
                // 6 = 12038. The fourth byte of a pixel carries no colour and is left out.
                const int a = ours[size_t(y) * 256 + x * 4 + c], b = tool[size_t(47 - y) * 256 + x * 4 + c];
                total += std::abs(a - b);
                worst = std::max(worst, std::abs(a - b));
            }
    // The mean over 9216 colour values catches a shift of the whole picture, the limit on the
    // worst one a local error that the mean would hide.
    EXPECT_LT(double(total) / (64 * 48 * 3), 2.0);
    EXPECT_LE(worst, 48);
}

// A file added here must be 64 by 48, since the test has those sizes built in.
INSTANTIATE_TEST_SUITE_P(Codecs, MovieFiles,
                         ::testing::Values("testsrc_mjpeg.avi", "testsrc_mpeg4.avi", "testsrc_mpeg1.mpg"));

TEST(Movie, SixteenBitFormatsHaveTwoBytePixels)
{
    for (int format : {PL_MOVIE_R5G6B5, PL_MOVIE_X1R5G5B5})
    {
        auto movie = pl_Movie::Open(Fixture("testsrc_mpeg4.avi"), format, nullptr);
        ASSERT_TRUE(movie);
        // 64 pixels of two bytes each.
        EXPECT_EQ(movie->RowBytes(), 128);
        ASSERT_TRUE(movie->WaitFrame(5000));
        size_t bytes = 0;
        movie->TakeFrame([&](const uint8_t*, int rowBytes) { bytes = size_t(rowBytes) * 48; });
        EXPECT_EQ(bytes, 128u * 48);
    }
    // The same file opened in the loop above, so only the format can be the reason for the
    // refusal.
    EXPECT_FALSE(pl_Movie::Open(Fixture("testsrc_mpeg4.avi"), 21, nullptr));
}

TEST(Movie, RunsToTheEndAndRewinds)
{
    auto movie = pl_Movie::Open(Fixture("testsrc_mjpeg.avi"), PL_MOVIE_X8R8G8B8, nullptr);
    ASSERT_TRUE(movie);
    ASSERT_TRUE(movie->WaitFrame(5000));
    // A null callback takes the frame without looking at it, which makes room for the next.
    movie->TakeFrame(nullptr);
    long code = 0;
    // Paused: the first frame only.
    EXPECT_FALSE(movie->WaitFrame(150));
    EXPECT_EQ(movie->FramesDelivered(), 1);
    movie->Run();
    bool ended = false;
    // At most 400 waits of 10 ms, about four seconds. The results of the wait and the take are
    // ignored because only the end event matters here.
    for (int i = 0; i < 400 && !ended; ++i)
    {
        movie->WaitFrame(10);
        movie->TakeFrame(nullptr);
        ended = movie->GetEvent(&code);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(code, PL_EC_COMPLETE);
    // Includes the frame taken while paused.
    EXPECT_EQ(movie->FramesDelivered(), 10);
    // Looping: back to the start, and it keeps running.
    movie->SetPosition(0);
    ASSERT_TRUE(movie->WaitFrame(5000));
    movie->TakeFrame(nullptr);
    ASSERT_TRUE(movie->WaitFrame(5000));
    // The count goes on across the rewind: the first frame after it is the 11th. A 12th shows that
    // the movie is still running without a second Run, not paused at its start.
    EXPECT_GT(movie->FramesDelivered(), 11);
}

TEST(Movie, OnlyLocalMovieFilesOpen)
{
    // Must be a writable array, as mkdtemp puts the real name in place of the X's.
    char dir[] = "/tmp/vn_movie_XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string playlist = std::string(dir) + "/list.m3u8";
    // The unnamed stream closes at the end of the statement, so the text is on disk before Open
    // reads it.
    std::ofstream(playlist) << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://127.0.0.1:9/x.ts\n";
    const std::string concat = std::string(dir) + "/list.txt";
    // Names a fixture that opens by itself, so the refusal is aimed at the list and not at what it
    // points to.
    std::ofstream(concat) << "ffconcat version 1.0\nfile '" << Fixture("testsrc_mpeg4.avi") << "'\n";
    std::string error;
    EXPECT_FALSE(pl_Movie::Open(playlist, PL_MOVIE_X8R8G8B8, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(pl_Movie::Open(concat, PL_MOVIE_X8R8G8B8, &error));
    EXPECT_FALSE(pl_Movie::Open("concat:" + Fixture("testsrc_mpeg4.avi"), PL_MOVIE_X8R8G8B8, &error));
    EXPECT_FALSE(pl_Movie::Open(std::string(dir) + "/missing.avi", PL_MOVIE_X8R8G8B8, &error));
    // Damaged: a truncated file.
    std::ifstream in(Fixture("testsrc_mpeg4.avi"), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = std::string(dir) + "/cut.avi";
    // Keeps only the first 300 bytes, so the fixture must be at least that long.
    std::ofstream(cut, std::ios::binary).write(bytes.data(), 300);
    auto damaged = pl_Movie::Open(cut, PL_MOVIE_X8R8G8B8, &error); // may open, must not crash
    if (damaged) damaged->WaitFrame(200);
    std::remove(playlist.c_str());
    std::remove(concat.c_str());
    std::remove(cut.c_str());
    // rmdir removes only an empty directory, hence the files go first.
    rmdir(dir);
}

TEST(Movie, PackagedMovieGoesToAPrivateTemporaryFile)
{
    std::ifstream in(Fixture("testsrc_mpeg1.mpg"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string path;
    ASSERT_TRUE(pl_WriteTempMovie(bytes.data(), bytes.size(), "mpg", &path));
    struct stat st
    {
    };
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Read and write for the owner, nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(size_t(st.st_size), bytes.size());
    EXPECT_EQ(path.substr(path.size() - 4), ".mpg");
    auto movie = pl_Movie::Open(path, PL_MOVIE_X8R8G8B8, nullptr);
    EXPECT_TRUE(movie);
    // Lets go of the movie before its file is deleted.
    movie.reset();
    std::remove(path.c_str());
    // An extension that is not a plain short word is dropped.
    ASSERT_TRUE(pl_WriteTempMovie(bytes.data(), 10, "../x", &path));
    EXPECT_EQ(path.find(".."), std::string::npos);
    std::remove(path.c_str());
}

TEST(Movie, UnpacedHandsOverEveryFrameToASlowTaker)
{
    auto movie = pl_Movie::Open(Fixture("testsrc_mpeg4.avi"), PL_MOVIE_X8R8G8B8, nullptr);
    ASSERT_TRUE(movie);
    // Set before Run, so that no frame is paced by the clock.
    movie->SetPaced(false);
    movie->Run();
    long taken = 0, code = 0;
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i)
    {
        if (movie->WaitFrame(100) && movie->TakeFrame(nullptr)) ++taken;
        ended = movie->GetEvent(&code);
    }
    ASSERT_TRUE(ended);
    // The end event can be seen while the last frame is still waiting to be taken, so one more
    // take is needed to reach 10.
    if (movie->TakeFrame(nullptr)) ++taken;
    EXPECT_EQ(taken, 10);
    EXPECT_EQ(movie->FramesDelivered(), 10);
}

// A wait for a frame that can no longer come (the movie is at its end) ends when the end is
// reached, not at the timeout: readers of damaged files never sit out a timeout per frame.
TEST(Movie, AWaitAtTheEndReturnsWithoutAFrame)
{
    auto movie = pl_Movie::Open(Fixture("testsrc_mjpeg.avi"), PL_MOVIE_X8R8G8B8, nullptr);
    ASSERT_TRUE(movie);
    movie->SetPaced(false);
    movie->Run();
    long code = 0;
    int taken = 0;
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i)
    {
        if (movie->WaitFrame(100) && movie->TakeFrame(nullptr)) ++taken;
        ended = movie->GetEvent(&code);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(code, PL_EC_COMPLETE);
    // Also empties the slot, so the wait below cannot succeed on a leftover frame.
    if (movie->TakeFrame(nullptr)) ++taken;
    EXPECT_EQ(taken, 10);
    // Again at the end: the wait ends at once. A waiter still blocked after a minute is released
    // by a rewind, which hands over the first frame.
    auto waiting = std::async(std::launch::async, [&] { return movie->WaitFrame(INT_MAX); });
    if (waiting.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
    {
        ADD_FAILURE() << "the wait at the end of the movie did not end";
        // Needed even though the test has failed: get() and the future's destructor both block
        // until the waiter returns, so the test would otherwise hang.
        movie->SetPosition(0);
    }
    EXPECT_FALSE(waiting.get());
}
