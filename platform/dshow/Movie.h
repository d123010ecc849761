// Movie.h - movie files decoded into frames for movie textures: what the system's filter graph
// (source, decoder, texture renderer) gives it, over FFmpeg.
//
// Only local files are read: the file protocol alone and the demuxers of movie files, so a crafted
// file cannot make the decoder open other files or network addresses. A decode thread paces the
// frames by their time stamps while the movie runs and hands the newest one over; the thread that
// owns the device takes it (TakeFrame) and copies it into the texture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Frame formats, as Direct3D format codes.
constexpr int PL_MOVIE_X8R8G8B8 = 22;
constexpr int PL_MOVIE_R5G6B5 = 23;
constexpr int PL_MOVIE_X1R5G5B5 = 24;

// The end-of-stream event code.
constexpr long PL_EC_COMPLETE = 1;

class pl_Movie
{
public:
    // Opens the first video stream of a local movie file, its frames converted to format (one of
    // the three above). Null, with the reason in *error, when that fails. The movie starts paused
    // with its first frame ready.
    static std::unique_ptr<pl_Movie> Open(const std::string& path, int format, std::string* error);
    ~pl_Movie();

    pl_Movie(const pl_Movie&) = delete;
    pl_Movie& operator=(const pl_Movie&) = delete;

    int Width() const;
    int Height() const;
    int Format() const;
    // Bytes of one frame row: width times the format's pixel size.
    int RowBytes() const;

    void Run();
    void Pause();
    bool Running() const;
    // Paced (the default): frames are handed over at their time stamps while running. Unpaced:
    // each frame as soon as the one before it was taken (for converting or measuring a movie).
    void SetPaced(bool paced);
    // Moves to a time in seconds (0 rewinds); the frame there becomes the next one handed over.
    void SetPosition(double seconds);

    // One pending event, without waiting: true with its code (PL_EC_COMPLETE once the last frame
    // was handed out).
    bool GetEvent(long* code);

    // Calls sink with the newest frame not yet taken: rows bottom-up (the first row given is the
    // bottom of the picture), RowBytes() each. False when there is no new frame.
    bool TakeFrame(const std::function<void(const uint8_t* rows, int rowBytes)>& sink);
    // Waits up to timeoutMs for a frame not yet taken (for tests and pre-roll); false at once
    // when the movie has reached its end with no frame left.
    bool WaitFrame(int timeoutMs);
    // Frames handed over since opening.
    long FramesDelivered() const;

private:
    struct Impl;
    explicit pl_Movie(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Writes a movie held in memory (a packaged movie) to a private temporary file (mode 0600, made
// with mkstemp under $TMPDIR or /tmp) keeping the extension; its path goes to *path.
bool pl_WriteTempMovie(const uint8_t* data, size_t size, const char* extension, std::string* path);
