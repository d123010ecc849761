// Movie.cpp - the FFmpeg movie reader with its decode thread.
#include "dshow/Movie.h"

// Opens a local video file through FFmpeg, decodes it on a worker thread and keeps the newest
// converted frame for the caller. Open sets up the demuxer, decoder and sizes, then starts the
// worker, which from then on is the one user of the FFmpeg objects. The control calls change flags
// under one mutex and wake the worker; it seeks, decodes, converts and publishes when a frame is
// due, and TakeFrame and GetEvent collect the results. Destroying the movie stops and joins the
// worker before anything is freed. A separate function writes a movie held in memory to a
// temporary file that has a path to open.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "win32/Debug.h"

namespace
{
using Clock = std::chrono::steady_clock;

// The demuxers movie files need; anything else (playlists, concatenation, image sequences that
// name other files) is refused.
constexpr const char* kDemuxers =
    "avi,mpeg,mpegts,mpegvideo,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,asf,flv,mjpeg";

AVPixelFormat PixelFormatOf(int format)
{
    switch (format)
    {
    // Direct3D names the bits of a little-endian dword from the top, FFmpeg the bytes in memory:
    // 0x00RRGGBB is stored as B, G, R, 0.
    case PL_MOVIE_X8R8G8B8: return AV_PIX_FMT_BGR0;
    case PL_MOVIE_R5G6B5: return AV_PIX_FMT_RGB565LE;
    case PL_MOVIE_X1R5G5B5: return AV_PIX_FMT_RGB555LE;
    default: return AV_PIX_FMT_NONE;
    }
}

// FFmpeg's own messages go to the program log, errors only.
void LogFromFfmpeg(void*, int level, const char* format, va_list args)
{
    // FFmpeg applies its log level in its default callback, not before a custom one, so the filter
    // is needed here. Larger numbers are less severe.
    if (level > AV_LOG_ERROR) return;
    char line[512];
    vsnprintf(line, sizeof line, format, args);
    const size_t n = strlen(line);
    if (n && line[n - 1] == '\n') line[n - 1] = '\0';
    pl_Log("Movie: %s", line);
}

// The level and callback are process-wide, so they are set once however many movies are opened.
void RouteFfmpegLog()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       av_log_set_level(AV_LOG_ERROR);
                       av_log_set_callback(LogFromFfmpeg);
                   });
}

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}
} // namespace

// The fields before the mutex are filled in by Open before the worker starts. After that the
// FFmpeg objects belong to the worker, and the sizes and format no longer change, so they are read
// without the lock.
struct pl_Movie::Impl
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    double timeBase = 0;
    int width = 0, height = 0, pixelFormat = 0, rowBytes = 0;

    // Shared with the decode thread.
    mutable std::mutex lock;
    // One condition serves both directions, control calls to the worker and the worker to
    // WaitFrame. That is why notify_all is used: notify_one could wake the wrong side.
    std::condition_variable wake;
    bool quit = false;
    bool running = false;
    bool paced = true;
    bool seekRequest = false;
    double seekTo = 0;
    bool atEnd = false; // the last frame was handed out
    std::deque<long> events;
    std::vector<uint8_t> ready; // the newest converted frame, bottom-up
    bool readyNew = false;
    // Counts published frames, including those replaced by a newer one before being taken.
    long delivered = 0;
    // Movie time = (now - clockStart) while running; held in pausedAt while paused.
    Clock::time_point clockStart;
    double pausedAt = 0;
    std::thread worker;

    // The flag is set under the lock so the worker cannot miss it between testing its condition
    // and going to sleep. The join must come before the frees, since the worker may still be
    // decoding with these objects.
    ~Impl()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            quit = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    double MovieTime() const // lock held
    {
        if (!running) return pausedAt;
        return std::chrono::duration<double>(Clock::now() - clockStart).count();
    }

    // Decodes the next frame; false at the end of the stream or on a damaged stream.
    bool DecodeNext(double* time)
    {
        // Asks the decoder for a frame first and feeds it another packet only when it answers
        // EAGAIN, because one packet may yield no frame or several.
        for (;;)
        {
            const int got = avcodec_receive_frame(codec, frame);
            if (got == 0)
            {
                // Time stamps count in units of the stream's time base: 50 at 1/25 s is 2.0 s. A
                // frame without one gets time 0.
                const int64_t ts = frame->best_effort_timestamp;
                *time = ts == AV_NOPTS_VALUE ? 0 : ts * timeBase;
                return true;
            }
            if (got == AVERROR_EOF) return false;
            if (got != AVERROR(EAGAIN)) return false;
            const int read = av_read_frame(format, packet);
            if (read < 0)
            {
                // A null packet makes the decoder give out the frames it still holds; after them
                // it reports EOF, which ends the loop.
                avcodec_send_packet(codec, nullptr); // drain
                continue;
            }
            if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
    }

    // Converts the decoded frame into out, bottom-up, rowBytes per row.
    void Convert(std::vector<uint8_t>& out)
    {
        out.resize(size_t(rowBytes) * height);
        // The context is rebuilt when the decoded size or pixel format changes in mid-stream; the
        // output keeps the size fixed by Open.
        scaler =
            sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format), width,
                                 height, PixelFormatOf(pixelFormat), SWS_POINT, nullptr, nullptr, nullptr);
        if (!scaler) return;
        // Writing starts at the last row and steps backwards, which turns the picture bottom-up.
        // With 16-byte rows and height 3, the top row goes to offset 32, the next to 16, the last
        // to 0.
        uint8_t* dst[4] = {out.data() + size_t(rowBytes) * (height - 1), nullptr, nullptr, nullptr};
        int dstStride[4] = {-rowBytes, 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    }

    // Runs on the worker without the lock. The backward flag picks a key frame at or before the
    // target, where decoding can start; the flush drops frames of the old position and also ends
    // the drained state left by the end of the stream.
    void Seek(double seconds)
    {
        const int64_t target = int64_t(seconds / timeBase);
        av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec);
    }

    // Each pass deals with the first condition that applies and then starts over, because the
    // flags may have changed whenever the lock was released. The lock is held except while
    // seeking, decoding, converting or waiting.
    void Run()
    {
        std::vector<uint8_t> converted;
        std::unique_lock<std::mutex> guard(lock);
        bool haveFrame = false;
        bool preroll = true; // the first frame after opening or a seek is shown at once
        double frameTime = 0;
        while (!quit)
        {
            if (seekRequest)
            {
                const double to = seekTo;
                // Cleared before the lock is released, so a SetPosition arriving during the seek
                // sets it again and gets its own pass.
                seekRequest = false;
                atEnd = false;
                haveFrame = false;
                preroll = true;
                guard.unlock();
                Seek(to);
                guard.lock();
                // Set again because a Pause made while the seek was pending stored the time of the
                // old clock here.
                pausedAt = to;
                // Restarts the clock after the seek, so the time spent seeking does not count as
                // movie time.
                clockStart = Clock::now() -
                             std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(to));
                continue;
            }
            if (atEnd)
            {
                // Run alone does not leave this state; after the end a SetPosition must come
                // first.
                wake.wait(guard, [&] { return quit || seekRequest; });
                continue;
            }
            if (!haveFrame)
            {
                // Decoding is slow, so control calls and TakeFrame can get the lock meanwhile. The
                // frame and the converted buffer are the worker's own.
                guard.unlock();
                const bool ok = DecodeNext(&frameTime);
                if (ok) Convert(converted);
                guard.lock();
                if (!ok)
                {
                    atEnd = true;
                    // Queued when decoding past the last frame fails, so that frame has already
                    // been published. Reaching the end again after a seek queues another event.
                    events.push_back(PL_EC_COMPLETE);
                    wake.notify_all(); // a waiter for a frame learns that none is coming
                    continue;
                }
                haveFrame = true;
            }
            if (preroll)
            {
                // Published even while paused, which gives a paused movie its picture after
                // opening or a seek.
                Publish(converted);
                haveFrame = preroll = false;
                continue;
            }
            if (!running)
            {
                wake.wait(guard, [&] { return quit || seekRequest || running; });
                continue;
            }
            if (!paced)
            {
                // Unpaced, an untaken frame holds the worker back, so no frame is overwritten.
                // Paced, a newer frame replaces an untaken one.
                if (readyNew)
                {
                    wake.wait(guard, [&] { return quit || seekRequest || !running || paced || !readyNew; });
                    continue;
                }
            }
            else if (const double wait = frameTime - MovieTime(); wait > 0)
            {
                // Sleeps at most 0.1 s and then computes the wait anew. A frame due at 2.0 s when
                // the movie time is 1.75 s takes sleeps of about 0.1, 0.1 and 0.05 s. A late frame
                // skips this and is published at once.
                wake.wait_for(guard, std::chrono::duration<double>(std::min(wait, 0.1)));
                continue;
            }
            Publish(converted);
            haveFrame = false;
        }
    }

    // Swapping avoids a copy and hands the previous buffer back for the next conversion. The lock
    // is needed because TakeFrame reads the ready buffer.
    void Publish(std::vector<uint8_t>& converted) // lock held
    {
        ready.swap(converted);
        readyNew = true;
        ++delivered;
        wake.notify_all();
    }
};

pl_Movie::pl_Movie(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
pl_Movie::~pl_Movie() = default;

std::unique_ptr<pl_Movie> pl_Movie::Open(const std::string& path, int format, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::unique_ptr<pl_Movie>
    {
        if (error) *error = why;
        return nullptr;
    };
    if (PixelFormatOf(format) == AV_PIX_FMT_NONE) return fail("unsupported frame format");
    RouteFfmpegLog();
    // From here on every failed return destroys Impl, which frees whatever was set up so far; the
    // free functions accept null.
    auto impl = std::make_unique<Impl>();
    impl->pixelFormat = format;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kDemuxers, 0);
    // A relative or odd-looking name must not be taken for a protocol ("concat:", "http:").
    const std::string url = "file:" + path;
    const int opened = avformat_open_input(&impl->format, url.c_str(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether or not
    // the open succeeded.
    av_dict_free(&options);
    if (opened < 0) return fail("cannot open the movie: " + AvError(opened));
    if (avformat_find_stream_info(impl->format, nullptr) < 0) return fail("cannot read the movie's streams");
    const AVCodec* decoder = nullptr;
    impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (impl->stream < 0 || !decoder) return fail("the movie has no video stream that can be decoded");
    AVStream* stream = impl->format->streams[impl->stream];
    impl->codec = avcodec_alloc_context3(decoder);
    if (!impl->codec || avcodec_parameters_to_context(impl->codec, stream->codecpar) < 0)
        return fail("cannot set up the decoder");
    impl->codec->thread_count = 1;
    if (avcodec_open2(impl->codec, decoder, nullptr) < 0) return fail("cannot open the decoder");
    impl->width = impl->codec->width;
    impl->height = impl->codec->height;
    // The limits keep the later int arithmetic in range: the widest row is 8192 * 4 = 32768 bytes.
    if (impl->width <= 0 || impl->height <= 0 || impl->width > 8192 || impl->height > 8192)
        return fail("the movie's frame size is not usable");
    const int pixelBytes = format == PL_MOVIE_X8R8G8B8 ? 4 : 2;
    // Rows carry no padding: 5 pixels of a 16-bit format take 10 bytes.
    impl->rowBytes = impl->width * pixelBytes;
    impl->timeBase = av_q2d(stream->time_base);
    // Written as a negation so that NaN from a 0/0 time base is caught too. Seek divides by this
    // value.
    if (!(impl->timeBase > 0)) impl->timeBase = 1.0 / 25;
    impl->frame = av_frame_alloc();
    impl->packet = av_packet_alloc();
    if (!impl->frame || !impl->packet) return fail("out of memory");

    // The worker keeps a plain pointer, which stays valid because moving the unique_ptr does not
    // move Impl and its destructor joins the thread. It starts last, when all fields are set.
    Impl* raw = impl.get();
    raw->worker = std::thread([raw] { raw->Run(); });
    return std::unique_ptr<pl_Movie>(new pl_Movie(std::move(impl)));
}

int pl_Movie::Width() const
{
    return impl_->width;
}
int pl_Movie::Height() const
{
    return impl_->height;
}
int pl_Movie::Format() const
{
    return impl_->pixelFormat;
}
int pl_Movie::RowBytes() const
{
    return impl_->rowBytes;
}

void pl_Movie::Run()
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    // A second call must not reset the clock, or the movie would jump back to the last paused
    // time.
    if (impl_->running) return;
    impl_->running = true;
    // Puts the start in the past by the time already played: paused at 12.5 s, the clock starts
    // 12.5 s ago and the movie time goes on from 12.5.
    impl_->clockStart = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(impl_->pausedAt));
    impl_->wake.notify_all();
}

void pl_Movie::Pause()
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (!impl_->running) return;
    // Must come before running is cleared, since MovieTime then returns the old pausedAt.
    impl_->pausedAt = impl_->MovieTime();
    impl_->running = false;
    impl_->wake.notify_all();
}

void pl_Movie::SetPaced(bool paced)
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->paced = paced;
    impl_->wake.notify_all();
}

bool pl_Movie::Running() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->running;
}

// Leaves the seek to the worker and returns at once. Of several requests made before the worker
// gets to them, the last one counts.
void pl_Movie::SetPosition(double seconds)
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->seekRequest = true;
    impl_->seekTo = seconds < 0 ? 0 : seconds;
    // Lets a Run that comes before the worker's seek start its clock at the new position.
    impl_->pausedAt = impl_->seekTo;
    impl_->wake.notify_all();
}

bool pl_Movie::GetEvent(long* code)
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (impl_->events.empty()) return false;
    if (code) *code = impl_->events.front();
    impl_->events.pop_front();
    return true;
}

// The sink runs with the lock held: its pointer is valid during the call only, and calling a
// method that takes the lock from inside it would deadlock.
bool pl_Movie::TakeFrame(const std::function<void(const uint8_t* rows, int rowBytes)>& sink)
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    if (!impl_->readyNew) return false;
    impl_->readyNew = false;
    if (sink) sink(impl_->ready.data(), impl_->rowBytes);
    impl_->wake.notify_all(); // an unpaced movie goes on with the next frame
    return true;
}

bool pl_Movie::WaitFrame(int timeoutMs)
{
    std::unique_lock<std::mutex> guard(impl_->lock);
    // At the end of the movie (a damaged one ends at its first bad frame) no frame is coming: the
    // wait ends at once rather than at the timeout.
    impl_->wake.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                         [&] { return impl_->readyNew || (impl_->atEnd && !impl_->seekRequest); });
    // The wait also succeeds at the end of the movie, so the flag itself is returned. The frame
    // stays available for TakeFrame.
    return impl_->readyNew;
}

long pl_Movie::FramesDelivered() const
{
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->delivered;
}

bool pl_WriteTempMovie(const uint8_t* data, size_t size, const char* extension, std::string* path)
{
    // Null data is accepted with size 0 and gives an empty file.
    if (!path || (!data && size)) return false;
    const char* dir = getenv("TMPDIR");
    std::string name = std::string(dir && *dir ? dir : "/tmp") + "/vantrel-movie-XXXXXX";
    // The dot counts towards the limit of 8 below, so up to seven characters fit. A refused
    // extension is dropped and the file is still written.
    std::string ext = extension && *extension ? std::string(".") + extension : std::string();
    // Only a short extension of letters and digits is kept.
    if (ext.size() > 8 ||
        ext.find_first_not_of(".abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") !=
            std::string::npos)
        ext.clear();
    name += ext;
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    // mkstemps replaces the X's in place, hence the writable copy, and needs the suffix length to
    // find them: 4 for ".avi".
    const int fd = mkstemps(buffer.data(), int(ext.size()));
    if (fd < 0)
    {
        pl_Log("Cannot make a temporary movie file: %s", strerror(errno));
        return false;
    }
    size_t done = 0;
    while (done < size)
    {
        // A write may take only part of the data, so the loop goes on from what was written.
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
        {
            // A failed write leaves no partial file behind, and *path is not changed.
            close(fd);
            unlink(buffer.data());
            pl_Log("Cannot write the temporary movie file");
            return false;
        }
        done += size_t(n);
    }
    close(fd);
    *path = buffer.data();
    return true;
}
