// bench_Movie.cpp - frames decoded, converted and copied into a 640 x 480 texture-sized buffer per
// second from an MPEG-4 file through our movie reader, beside `ffmpeg -f null` decoding the same
// file. The reader runs unpaced: each frame is decoded as soon as the one before it was taken.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "dshow/Movie.h"

namespace
{
constexpr int kFrames = 300;

const std::string& MovieFile()
{
    static std::string path;
    if (path.empty())
    {
        char name[] = "/tmp/vn_bench_movieXXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        path = std::string(name) + ".avi";
        unlink(name);
        const std::string cmd = "ffmpeg -v quiet -y -f lavfi -i testsrc=size=640x480:rate=10000 -frames:v " +
                                std::to_string(kFrames) + " -c:v mpeg4 -q:v 4 '" + path + "'";
        if (system(cmd.c_str()) != 0) path.clear();
    }
    return path;
}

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
                    for (int y = 0; y < 480; ++y)
                        memcpy(&texture[size_t(y) * 640 * 4], rows + size_t(479 - y) * rowBytes, 640 * 4);
                    ++frames;
                });
            while (movie->GetEvent(&code))
                done = done || code == PL_EC_COMPLETE;
        }
        state.counters["decoded"] += double(movie->FramesDelivered());
    }
    state.SetItemsProcessed(frames);
    state.counters["decoded"] = benchmark::Counter(state.counters["decoded"], benchmark::Counter::kIsRate);
}
BENCHMARK(ReaderFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void FfmpegNull(benchmark::State& state)
{
    if (MovieFile().empty())
    {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    const std::string cmd = "ffmpeg -v quiet -threads 1 -i '" + MovieFile() + "' -f null -";
    for (auto _ : state)
        if (system(cmd.c_str()) != 0)
        {
            state.SkipWithError("ffmpeg failed");
            return;
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
}
BENCHMARK(FfmpegNull)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
