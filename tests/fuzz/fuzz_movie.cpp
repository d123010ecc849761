// fuzz_movie.cpp - the movie reader on arbitrary bytes through the real FFmpeg path: the bytes
// become a private temporary movie file (as a packaged movie does), which is opened, run
// unpaced and read frame by frame.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "dshow/Movie.h"
#include "foundation/Utility.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qk_SetLogFolder("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18)) return 0;
    // The first byte picks the extension the file gets, which steers FFmpeg's probing.
    static const char* const kExtensions[] = {"avi", "mp4", "mpg", "mkv", "ogv", "wmv", "mov", "gif"};
    const char* extension = size ? kExtensions[data[0] % 8] : "avi";
    std::string path;
    if (!pl_WriteTempMovie(data, size, extension, &path)) return 0;
    std::string error;
    if (auto movie = pl_Movie::Open(path, PL_MOVIE_X8R8G8B8, &error))
    {
        if (movie->Width() <= 0 || movie->Height() <= 0 || movie->RowBytes() < movie->Width())
            __builtin_trap();
        movie->SetPaced(false);
        movie->Run();
        const int rowBytes = movie->RowBytes();
        const int height = movie->Height();
        for (int frame = 0; frame < 8 && movie->WaitFrame(200); ++frame)
            movie->TakeFrame(
                [&](const uint8_t* rows, int stride)
                {
                    if (stride != rowBytes) __builtin_trap();
                    // Touch the first and last byte: the whole frame must be there.
                    volatile uint8_t first = rows[0];
                    volatile uint8_t last = rows[size_t(stride) * size_t(height) - 1];
                    (void)first;
                    (void)last;
                });
    }
    unlink(path.c_str());
    return 0;
}
