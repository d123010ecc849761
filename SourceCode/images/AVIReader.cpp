// AVIReader.cpp - movie textures: opening a movie into an image, transport control, end events
// and frames copied into the texture on the polling (device) thread.
#include "images/AVIReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/AppContext.h"
#include "foundation/Files.h"
#include "foundation/Utility.h"
#include "d3d9/D3D9Layer.h"
#include "images/Draw.h"
#include "images/ImageDevice.h"
#include "images/ImageMgr.h"
#include "win32/Names.h"

// The movie layer hands frames over in these codes, and the images compare them with their own.
static_assert(PL_MOVIE_X8R8G8B8 == D3DFMT_X8R8G8B8 && PL_MOVIE_R5G6B5 == D3DFMT_R5G6B5);

namespace
{
// An empty path, a directory or a device all give false; only a regular file counts.
bool FileExists(const std::string& path)
{
    struct stat st
    {
    };
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Holds no state of its own, so one static instance serves every image; the reader itself hangs on
// image->movie.
class MovieReader final : public vn_ImageHooks
{
public:
    bool OpenMovie(vn_Image* image, vn_FileBuffer* buffer, const char* fileName) override
    {
        if (!image || !fileName) return false;
        // The old movie goes before the resources, because a reader writes into this image's
        // texture.
        vn_DestroyMovie(image);
        image->ReleaseResources();
        std::string path;
        // A name the search does not find is kept as given, since Open can still play the buffer
        // and takes the extension from this name.
        if (!qk_FindFile(fileName, &path)) path = fileName;
        auto* reader = new CAVIReader;
        if (!reader->Open(buffer, path.c_str(), image))
        {
            // Deleting the failed reader also removes any temporary file it made, and image->movie
            // is not set to it.
            delete reader;
            return false;
        }
        image->movie = reader;
        return true;
    }
    void DestroyMovie(vn_Image* image) override
    {
        delete image->movie;
        image->movie = nullptr;
    }
};
} // namespace

void qk_InstallMovieTextures()
{
    static MovieReader reader;
    qk_SetImageHooks(&reader);
}

CAVIReader::~CAVIReader()
{
    // The player is destroyed before its file is unlinked. tempFile is set only for a copy made
    // from a buffer, so a movie opened straight from disk is never deleted.
    if (movie) movie->Pause();
    movie.reset();
    if (!tempFile.empty()) unlink(tempFile.c_str());
}

bool CAVIReader::Open(vn_FileBuffer* buffer, const char* path, vn_Image* img)
{
    if (!img || !path) return false;
    image = img;
    // The frames come in the desktop's format: 16-bit desktops take R5G6B5, others X8R8G8B8.
    frameFormat = qk_App().deviceFacts.desktopBits == 16 ? PL_MOVIE_R5G6B5 : PL_MOVIE_X8R8G8B8;
    std::string file = path;
    // A file on disk wins over the buffer, which is used only when the path names no regular file.
    if (buffer && buffer->data && !FileExists(file))
    {
        if (!pl_WriteTempMovie(buffer->data, buffer->size, pl_FileExtension(file.c_str()), &tempFile))
        {
            vn_LogMessage("Could not create source filter to graph!  hr=0x%x (no temporary file for %s)",
                          0x80004005u, path);
            // An empty name keeps the destructor from unlinking anything after the failed write.
            tempFile.clear();
            return false;
        }
        file = tempFile;
    }
    std::string error;
    movie = pl_Movie::Open(file, frameFormat, &error);
    if (!movie)
    {
        vn_LogMessage("Could not connect pins!  hr=0x%x (%s: %s)", 0x80040207u, path, error.c_str());
        return false;
    }
    // The size and format must be set before CreateResources, which builds the texture from them.
    // frameFormat keeps the decoder's format separately, so CopyFrame can tell when the two
    // differ.
    image->width = movie->Width();
    image->height = movie->Height();
    image->format = frameFormat;
    if (!image->CreateResources())
    {
        vn_LogMessage("Could not run the DirectShow graph!  hr=0x%x (no %i x %i texture for %s)", 0x80004005u,
                      image->width, image->height, path);
        movie.reset();
        return false;
    }
    movie->Run();
    return true;
}

void CAVIReader::Play()
{
    if (movie) movie->Run();
}

void CAVIReader::Pause()
{
    if (movie) movie->Pause();
}

void CAVIReader::Rewind()
{
    if (movie) movie->SetPosition(0);
}

void CAVIReader::Stop()
{
    if (!movie) return;
    // Rewinding as well as pausing means that a later Play starts from the beginning.
    movie->SetPosition(0);
    movie->Pause();
}

void CAVIReader::Restart()
{
    if (!movie) return;
    movie->Run();
    movie->SetPosition(0);
}

void CAVIReader::CheckForEnd()
{
    if (!movie) return;
    long code = 0;
    // One event is taken per poll, and codes other than completion are dropped.
    if (movie->GetEvent(&code) && code == PL_EC_COMPLETE)
    {
        if (loop)
            movie->SetPosition(0);
        else
            Stop();
    }
    // A scene that is not running shows the first frame only.
    if (qk_App().player.playState != VN_PLAY_RUNNING && frameDrawn) return;
    if (!image || !image->texture) return;
    movie->TakeFrame(
        [this](const uint8_t* rows, int rowBytes)
        {
            // A false result leaves frameDrawn unset, so a scene that is not running tries again
            // at the next poll.
            if (CopyFrame(rows, rowBytes)) frameDrawn = true;
        });
}

bool CAVIReader::CopyFrame(const uint8_t* rows, int rowBytes)
{
    const int w = movie->Width(), h = movie->Height();
    // The row size comes from the width and format, never from a frame size.
    const int bpp = frameFormat == PL_MOVIE_X8R8G8B8 ? 4 : 2;
    // Rows may be padded but not short: 101 pixels of 16 bits need 202 bytes, so a row of 204
    // passes and one of 200 is refused.
    if (!rows || w <= 0 || h <= 0 || rowBytes < w * bpp) return false;
    const int rowsToCopy = std::min(h, image->height);
    if (image->format == frameFormat)
    {
        D3DLOCKED_RECT lr{};
        if (FAILED(image->texture->LockRect(0, &lr, nullptr, 0))) return false;
        // The narrower of frame and texture sets the byte count, while Pitch and rowBytes step
        // separately because either may include padding.
        const size_t n = size_t(std::min(w, image->width)) * size_t(bpp);
        // The rows come bottom-up: the last one given is the texture's top row.
        for (int y = 0; y < rowsToCopy; ++y)
            memcpy(static_cast<uint8_t*>(lr.pBits) + size_t(y) * size_t(lr.Pitch),
                   rows + size_t(h - 1 - y) * size_t(rowBytes), n);
        image->texture->UnlockRect(0);
        return true;
    }
    // The device replaced the format: pixel by pixel through a canvas.
    vn_Canvas c(image);
    if (!c.Lock()) return true;
    // Rows are flipped here too: with h = 4, y = 0 reads row 3 and y = 3 reads row 0. The canvas
    // unlocks the image in its destructor.
    for (int y = 0; y < rowsToCopy; ++y)
    {
        const uint8_t* row = rows + size_t(h - 1 - y) * size_t(rowBytes);
        for (int x = 0; x < std::min(w, image->width); ++x)
        {
            int r, g, b;
            // The bytes lie in memory as blue, green, red and an unused fourth.
            if (bpp == 4)
                b = row[x * 4], g = row[x * 4 + 1], r = row[x * 4 + 2];
            else
            {
                // The low byte comes first. In R5G6B5 0xF800 gives r = 31 * 8 = 248, so full red
                // does not reach 255.
                const int v = row[x * 2] | row[x * 2 + 1] << 8;
                if (frameFormat == PL_MOVIE_R5G6B5)
                    r = (v >> 11) * 8, g = ((v >> 5) & 63) * 4, b = (v & 31) * 8;
                else
                    r = ((v >> 10) & 31) * 8, g = ((v >> 5) & 31) * 8, b = (v & 31) * 8;
            }
            c.SetPixelRGBA(x, y, r, g, b, 255);
        }
    }
    return true;
}
