// AVIReader.h - the movie reader of a movie texture: a movie file decoded by the platform's movie
// player, its frames copied into the image's texture by the thread that owns the device whenever
// the reader is polled (CheckForEnd), so one thread alone writes the texture and handles the end.
#pragma once

#include <memory>
#include <string>

#include "dshow/Movie.h"

struct vn_Image;
struct vn_FileBuffer;

class CAVIReader
{
public:
    std::unique_ptr<pl_Movie> movie; // the graph: source, decoder and frame hand-over
    std::string tempFile;            // the private copy of a packaged movie, removed on close
    bool loop = true;
    vn_Image* image = nullptr;
    int frameFormat = 0; // the format of the decoded frames (Direct3D code)
    bool frameDrawn = false;

    CAVIReader() = default;
    ~CAVIReader();
    CAVIReader(const CAVIReader&) = delete;
    CAVIReader& operator=(const CAVIReader&) = delete;

    // Opens the movie at path (or, with a buffer and no such file on disk, a private temporary
    // copy of the buffer) into the image: size and format, a new texture, running.
    bool Open(vn_FileBuffer* buffer, const char* path, vn_Image* image);
    void Play();
    void Pause();
    void Rewind();
    void Stop();
    void Restart();
    // Handles one pending end event (loop: back to the start and on; else rewound and paused),
    // then copies the newest decoded frame into the texture. Call on the device's thread only.
    void CheckForEnd();

private:
    bool CopyFrame(const uint8_t* rows, int rowBytes);
};

// Installs the movie reader into the image hooks (vn_Image::OpenMovie and the image's end).
void qk_InstallMovieTextures();
