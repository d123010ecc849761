// bench_Movie.cpp - frames decoded, converted and copied into a 640 x 480 texture-sized buffer per
// second from an MPEG-4 file through our movie reader, beside the same work done directly with
// libavformat, libavcodec (one decoding thread, as the reader) and libswscale (the reader's point
// conversion to 32-bit BGRX) in this process. The reader runs unpaced: each frame is decoded as
// soon as the one before it was taken.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

// The FFmpeg headers declare plain C functions without a linkage guard of their own, so without
// this block the linker would look for C++ names.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "dshow/Movie.h"

namespace
{
constexpr int kFrames = 300;

// Makes the test movie on the first call and returns the same path afterwards, so both benchmarks
// read the same file. An empty path means ffmpeg failed; callers check for it, and the next call
// tries again.
const std::string& MovieFile()
{
    static std::string path;
    if (path.empty())
    {
        // mkstemp is used just to get a unique name. The file it creates is removed again, because
        // ffmpeg picks the container from the extension and so writes to the name with .avi added.
        char name[] = "/tmp/vn_bench_movieXXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        path = std::string(name) + ".avi";
        unlink(name);
        // At 10000 frames per second the 300 frames span 0.03 seconds of movie time.
        const std::string cmd = "ffmpeg -v quiet -y -f lavfi -i testsrc=size=640x480:rate=10000 -frames:v " +
                                std::to_string(kFrames) + " -c:v mpeg4 -q:v 4 '" + path + "'";
        if (system(cmd.c_str()) != 0) path.clear();
    }
    return path;
}

// An iteration opens the movie, plays it to the end and closes it, so opening is timed as it is in
// LibavDirect. Making the file and allocating the texture happen before the loop.
void ReaderFrames(benchmark::State& state)
{
    if (MovieFile().empty())
    {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    std::vector<uint8_t> texture(size_t(640) * 480 * 4);
    int64_t frames = 0;
    for (auto _ : state)
    {
        std::string error;
        auto movie = pl_Movie::Open(MovieFile(), PL_MOVIE_X8R8G8B8, &error);
        if (!movie)
        {
            state.SkipWithError(error.c_str());
            return;
        }
        // Pacing is turned off before the movie starts, so the first frames are not held to the
        // clock either.
        movie->SetPaced(false);
        movie->Run();
        long code = 0;
        bool done = false;
        while (!done)
        {
            movie->WaitFrame(50);
            movie->TakeFrame(
                [&](const uint8_t* rows, int rowBytes)
                {
                    // Turns the picture over: texture row 0 comes from source row 479 and row 479
                    // from source row 0. The source advances by rowBytes, which need not equal the
                    // 2560 bytes copied per row.
                    for (int y = 0; y < 480; ++y)
                        memcpy(&texture[size_t(y) * 640 * 4], rows + size_t(479 - y) * rowBytes, 640 * 4);
                    ++frames;
                });
            // Drains the queued events; the || keeps a completion already seen when another event
            // follows it in the same round.
            while (movie->GetEvent(&code))
                done = done || code == PL_EC_COMPLETE;
        }
        // Added up over the iterations, and read before movie goes out of scope at the end of this
        // one.
        state.counters["decoded"] += double(movie->FramesDelivered());
    }
    // Items are frames copied into the texture, while decoded counts frames the reader delivered.
    // Both become rates, so a gap between them shows frames that were delivered but not taken.
    state.SetItemsProcessed(frames);
    state.counters["decoded"] = benchmark::Counter(state.counters["decoded"], benchmark::Counter::kIsRate);
}
// Wall time, because the reader decodes on a thread of its own, which the CPU time of this thread
// would leave out.
BENCHMARK(ReaderFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opens the file, decodes every frame and converts it straight into the texture buffer.
int64_t DecodeDirectly(const std::string& path, std::vector<uint8_t>& texture, std::string& error)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
    {
        error = "cannot open the movie";
        return -1;
    }
    avformat_find_stream_info(format, nullptr);
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    // Stays null when there is no video stream or no decoder for it; the function then skips to
    // the cleanup with frames at -1.
    AVCodecContext* codec = stream >= 0 && decoder ? avcodec_alloc_context3(decoder) : nullptr;
    // -1 means failure and is replaced by 0 once the decoder is open, so a movie that opens but
    // yields no picture returns 0, not an error.
    int64_t frames = -1;
    if (codec && avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0)
    {
        // Has to be set before avcodec_open2, which sets up the decoder's threading.
        codec->thread_count = 1;
        if (avcodec_open2(codec, decoder, nullptr) >= 0)
        {
            AVFrame* frame = av_frame_alloc();
            AVPacket* packet = av_packet_alloc();
            SwsContext* scaler = nullptr;
            frames = 0;
            // One packet may give no frame, one or several, so this loops until the decoder has
            // nothing more to hand out. It is used after each packet and again after the flush.
            auto receive = [&]
            {
                while (avcodec_receive_frame(codec, frame) == 0)
                {
                    // Returns the existing scaler while size and format stay the same, and builds
                    // a new one when they change, so the setup cost is normally paid once.
                    scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                                  AVPixelFormat(frame->format), 640, 480, AV_PIX_FMT_BGR0,
                                                  SWS_POINT, nullptr, nullptr, nullptr);
                    // BGR0 is a packed format: one plane with 640 * 4 = 2560 bytes per row, the
                    // other three unused.
                    uint8_t* dst[4] = {texture.data(), nullptr, nullptr, nullptr};
                    int stride[4] = {640 * 4, 0, 0, 0};
                    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, stride);
                    ++frames;
                }
            };
            while (av_read_frame(format, packet) >= 0)
            {
                // Packets of other streams are not decoded but still unreferenced below, as
                // av_read_frame hands over a new reference each time.
                if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
                av_packet_unref(packet);
                receive();
            }
            // A null packet tells the decoder that the input has ended, so that frames it was
            // still holding back come out in the last receive.
            avcodec_send_packet(codec, nullptr);
            receive();
            sws_freeContext(scaler);
            av_packet_free(&packet);
            av_frame_free(&frame);
        }
    }
    if (frames < 0) error = "cannot decode the movie";
    // Both calls accept a pointer to null, so this cleanup also serves the paths where no decoder
    // was made.
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return frames;
}

// The peer of ReaderFrames: same file, same buffer size, and opening the file is timed here too.
void LibavDirect(benchmark::State& state)
{
    if (MovieFile().empty())
    {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    std::vector<uint8_t> texture(size_t(640) * 480 * 4);
    int64_t frames = 0;
    for (auto _ : state)
    {
        std::string error;
        const int64_t n = DecodeDirectly(MovieFile(), texture, error);
        if (n < 0)
        {
            state.SkipWithError(error.c_str());
            return;
        }
        frames += n;
        benchmark::DoNotOptimize(texture.data());
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(LibavDirect)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

// Defines main, so only one source file linked into a program may contain it.
BENCHMARK_MAIN();
