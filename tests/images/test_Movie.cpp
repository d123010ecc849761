// test_Movie.cpp - movie textures: frame 0 against ffmpeg's own decoding, looping and the end
// event, packaged movies through a private temporary file, the first frame only while the scene
// is not running, and 16-bit desktops.
#include "tests/images/ImageFixture.h"

#include <cstdio>
#include <sys/stat.h>

#include "d3d9/D3D9Layer.h"
#include "foundation/Files.h"
#include "images/AVIReader.h"

namespace
{
// Frame 0 of a movie as BGRA rows (top row first), decoded by the ffmpeg program.
std::vector<uint8_t> FfmpegFrame0(const std::string& path, int w, int h)
{
    // The trailing "-" sends the raw frame to standard output with no header or row padding, so
    // pixel x, y starts at byte (y * w + x) * 4 and a 64 x 48 frame is 12288 bytes.
    const std::string cmd = "ffmpeg -v quiet -i '" + path + "' -frames:v 1 -f rawvideo -pix_fmt bgra -";
    std::vector<uint8_t> out(size_t(w) * h * 4);
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {};
    const size_t n = fread(out.data(), 1, out.size(), p);
    pclose(p);
    // popen starts a shell and succeeds even when ffmpeg cannot run or open the movie, so a short
    // read is the sign of failure. Callers get an empty vector and must check for it before
    // indexing.
    if (n != out.size()) return {};
    return out;
}

bool Exists(const std::string& path)
{
    struct stat st
    {
    };
    // Any failure of stat counts as "does not exist", not just a missing file.
    return stat(path.c_str(), &st) == 0;
}
} // namespace

class MovieTest : public ImageTest
{
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        qk_InstallMovieTextures();
        // The usual state for these tests; NotRunningShowsTheFirstFrameOnly changes it before it
        // opens its movie.
        qk_App().player.playState = VN_PLAY_RUNNING;
    }

    // Polls the reader until a frame was copied (the decode thread runs on its own).
    static void PollFrame(CAVIReader* r)
    {
        // Gives up after 200 rounds, so a movie that never delivers a frame ends the loop too.
        // Callers have to check frameDrawn afterwards.
        for (int i = 0; i < 200 && !r->frameDrawn; ++i)
        {
            r->movie->WaitFrame(20);
            r->CheckForEnd();
        }
    }
};

TEST_F(MovieTest, FirstFrameMatchesFfmpeg)
{
    for (const char* name :
         {"../movies/testsrc_mjpeg.avi", "../movies/testsrc_mpeg4.avi", "../movies/testsrc_mpeg1.mpg"})
    {
        SCOPED_TRACE(name);
        // The image starts at 1 x 1; the checks below expect OpenMovie to give it the movie's own
        // size.
        vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, 1, 1, nullptr, 22, 1);
        ASSERT_TRUE(img->OpenMovie(nullptr, FixturePath(name).c_str()));
        ASSERT_NE(img->movie, nullptr);
        EXPECT_EQ(img->width, 64);
        EXPECT_EQ(img->height, 48);
        EXPECT_EQ(img->format, 22);
        // The reference is frame 0, so the movie is paused before polling: a later frame copied
        // over it would spoil the comparison.
        img->movie->Pause();
        PollFrame(img->movie);
        ASSERT_TRUE(img->movie->frameDrawn);
        const auto ref = FfmpegFrame0(FixturePath(name), 64, 48);
        ASSERT_FALSE(ref.empty());
        vn_Canvas c(img);
        ASSERT_TRUE(c.Lock());
        int worst = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
            {
                int r, g, b;
                c.ReadPixelRGB(x, y, &r, &g, &b);
                // The reference bytes are in the order blue, green, red, alpha, and alpha is not
                // compared. Pixel (1, 2) starts at byte (2 * 64 + 1) * 4 = 516.
                const uint8_t* q = &ref[(size_t(y) * 64 + x) * 4];
                worst = std::max({worst, std::abs(b - q[0]), std::abs(g - q[1]), std::abs(r - q[2])});
            }
        c.Unlock();
        // The limit applies to the largest difference of a single channel anywhere in the picture,
        // so one wrong pixel is enough to fail.
        EXPECT_LE(worst, 3); // the top row is the picture's top: no second flip
        mgr->ReleaseImage(&img, true);
    }
}

TEST_F(MovieTest, LoopingAndTheEndEvent)
{
    for (bool loop : {true, false})
    {
        vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, 1, 1, nullptr, 22, 1);
        ASSERT_TRUE(img->OpenMovie(nullptr, FixturePath("../movies/testsrc_mjpeg.avi").c_str()));
        CAVIReader* r = img->movie;
        r->loop = loop;
        // Ten frames, then the end: with looping more frames follow; without, the movie stops.
        for (int i = 0; i < 400 && r->movie->FramesDelivered() < 14 && (loop || r->movie->Running()); ++i)
        {
            r->movie->WaitFrame(20);
            r->CheckForEnd();
        }
        if (loop)
        {
            // 14 is more than the ten frames of the movie, so the count can be reached by starting
            // over but not by one pass.
            EXPECT_GE(r->movie->FramesDelivered(), 14);
            EXPECT_TRUE(r->movie->Running());
        }
        else
        {
            EXPECT_FALSE(r->movie->Running());
            EXPECT_LE(r->movie->FramesDelivered(), 11);
        }
        mgr->ReleaseImage(&img, true);
    }
}

TEST_F(MovieTest, PackagedMovieUsesAPrivateTemporaryFile)
{
    vn_FileBuffer* buf = qk_ReadWholeFile(FixturePath("../movies/testsrc_mpeg4.avi").c_str());
    ASSERT_NE(buf, nullptr);
    vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, 1, 1, nullptr, 22, 1);
    ASSERT_TRUE(img->OpenMovie(buf, "packaged/intro.avi"));
    ASSERT_NE(img->movie, nullptr);
    // The path is copied because it is needed again after ReleaseImage, when img->movie can no
    // longer be read.
    const std::string temp = img->movie->tempFile;
    ASSERT_FALSE(temp.empty());
    EXPECT_TRUE(Exists(temp));
    struct stat st
    {
    };
    stat(temp.c_str(), &st);
    // 077 masks the permission bits of group and others: mode 0600 gives 0 and passes, 0644 gives
    // 044 and fails.
    EXPECT_EQ(st.st_mode & 077, 0u);
    mgr->ReleaseImage(&img, true);
    EXPECT_FALSE(Exists(temp));
    qk_FreeFileBuffer(&buf);
    // A damaged movie fails cleanly and leaves no reader.
    vn_FileBuffer junk;
    // The data starts with the signature of a RIFF file, and the other 60 bytes are zero, so it
    // looks like a movie at first and has no usable content.
    uint8_t bytes[64] = {'R', 'I', 'F', 'F'};
    junk.data = bytes;
    junk.size = sizeof bytes;
    vn_Image* bad = mgr->CreateImage(VN_IMAGE_TEXTURE, 1, 1, nullptr, 22, 1);
    EXPECT_FALSE(bad->OpenMovie(&junk, "packaged/broken.avi"));
    EXPECT_EQ(bad->movie, nullptr);
    mgr->ReleaseImage(&bad, true);
}

TEST_F(MovieTest, NotRunningShowsTheFirstFrameOnly)
{
    // Set before OpenMovie, so the movie never sees a running scene.
    qk_App().player.playState = VN_PLAY_STOPPED;
    vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, 1, 1, nullptr, 22, 1);
    ASSERT_TRUE(img->OpenMovie(nullptr, FixturePath("../movies/testsrc_mjpeg.avi").c_str()));
    CAVIReader* r = img->movie;
    PollFrame(r);
    ASSERT_TRUE(r->frameDrawn);
    int r0, g0, b0;
    {
        vn_Canvas c(img);
        c.GetPixelRGB(20, 20, &r0, &g0, &b0);
    }
    // Later frames are decoded but not copied.
    for (int i = 0; i < 10; ++i)
    {
        r->movie->WaitFrame(20);
        r->CheckForEnd();
    }
    vn_Canvas c(img);
    int r1, g1, b1;
    c.GetPixelRGB(20, 20, &r1, &g1, &b1);
    c.Unlock();
    EXPECT_EQ(r0, r1);
    EXPECT_EQ(g0, g1);
    EXPECT_EQ(b0, b1);
    mgr->ReleaseImage(&img, true);
}

TEST_F(MovieTest, SixteenBitDesktopsTakeR5G6B5)
{
    // Set before OpenMovie, which picks the format: the same request for format 22 that stays 22
    // in the first test must end as 23 here.
    qk_App().deviceFacts.desktopBits = 16;
    vn_Image* img = mgr->CreateImage(VN_IMAGE_TEXTURE, 1, 1, nullptr, 22, 1);
    ASSERT_TRUE(img->OpenMovie(nullptr, FixturePath("../movies/testsrc_mjpeg.avi").c_str()));
    EXPECT_EQ(img->format, 23);
    img->movie->Pause();
    PollFrame(img->movie);
    EXPECT_TRUE(img->movie->frameDrawn);
    mgr->ReleaseImage(&img, true);
}
