// DirectMusic.cpp - the loader, segments and the performance over FluidSynth and mpg123, each
// playing segment rendered into an OpenAL streaming source (see DMusic.h).
#include <AL/al.h>
#include <fluidsynth.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dmusic/DMusic.h"
#include "dmusic/MidiFile.h"
#include "dmusic/SegmentFile.h"
#include "dsound/DSound.h"
#include "win32/Bytes.h"
#include "win32/Debug.h"

const GUID CLSID_DirectMusicSegment = {
    0xD2AC2882, 0xB39B, 0x11D1, {0x87, 0x04, 0x00, 0x60, 0x08, 0x93, 0xB1, 0xBD}};
const GUID IID_IDirectMusicSegment8 = {
    0xC6784488, 0x41A3, 0x418F, {0xAA, 0x15, 0xB3, 0x50, 0x93, 0xBA, 0x42, 0xD4}};
const GUID GUID_StandardMIDIFile = {
    0x06621075, 0xE92E, 0x11D1, {0xA8, 0xC5, 0x00, 0xC0, 0x4F, 0xA3, 0x72, 0x6E}};

namespace
{
// The synthesiser's rate: the loopback device's, so MIDI needs no resampling there.
constexpr int kSynthRate = 44100;
// Frames per streaming buffer and buffers queued: about 190 ms of music ahead of the mixer.
constexpr int kStreamFrames = 2048;
constexpr int kStreamBuffers = 4;
// What a MIDI segment renders after its last event, for the notes' release.
constexpr long kReleaseFrames = kSynthRate / 4;
// The largest music file taken (the lengths in the loader's description are 64-bit).
constexpr int64_t kMaxMusicBytes = int64_t(1) << 30;

std::string& SoundFontPath()
{
    static std::string path = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    return path;
}

enum class MusicKind
{
    Midi,
    Mp3
};

// The standard MIDI file inside a RIFF "RMID" file: its "data" chunk; null when there is none.
const uint8_t* RmidData(const uint8_t* data, size_t size, size_t* length)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "RMID", 4) != 0)
        return nullptr;
    size_t end = std::min<size_t>(size, size_t(pl_Le32(data + 4)) + 8);
    for (size_t at = 12; at + 8 <= end;)
    {
        size_t chunk = pl_Le32(data + at + 4);
        if (chunk > end - at - 8) return nullptr;
        if (std::memcmp(data + at, "data", 4) == 0)
        {
            *length = chunk;
            return data + at + 8;
        }
        at += 8 + chunk + (chunk & 1);
    }
    return nullptr;
}

bool IsMidi(const uint8_t* data, size_t size)
{
    return size >= 4 && std::memcmp(data, "MThd", 4) == 0;
}

// One playing segment's sound: an OpenAL source fed by the renderer's frames.
class Stream
{
public:
    using Renderer = std::function<size_t(int16_t* out, size_t frames)>; // frames given; 0 at the end

    Stream(int rate, int channels, Renderer renderer)
        : m_rate(rate), m_channels(channels), m_render(std::move(renderer))
    {
        pl_DirectSoundMakeCurrent();
        alGetError();
        alGenSources(1, &m_source);
        alGenBuffers(kStreamBuffers, m_buffers);
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
        m_ok = alGetError() == AL_NO_ERROR;
        m_scratch.resize(size_t(kStreamFrames) * size_t(channels));
        for (ALuint buffer : m_buffers)
            if (!Fill(buffer)) break;
        alSourcePlay(m_source);
    }
    ~Stream()
    {
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
        alDeleteBuffers(kStreamBuffers, m_buffers);
    }
    bool Ok() const { return m_ok; }
    void SetGain(float gain) { alSourcef(m_source, AL_GAIN, gain); }

    // Refills what the mixer has played; true while there is sound to come.
    bool Pump()
    {
        ALint processed = 0;
        alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0)
        {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(m_source, 1, &buffer);
            if (!Fill(buffer)) break;
        }
        ALint queued = 0, state = AL_STOPPED;
        alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        // A stream that ran dry before its renderer ended plays on once refilled.
        if (state != AL_PLAYING && queued > 0 && !m_ended) alSourcePlay(m_source);
        return !(m_ended && (state != AL_PLAYING || queued == 0));
    }

private:
    bool Fill(ALuint buffer)
    {
        if (m_ended) return false;
        size_t frames = m_render(m_scratch.data(), kStreamFrames);
        if (frames == 0)
        {
            m_ended = true;
            return false;
        }
        alBufferData(buffer, m_channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, m_scratch.data(),
                     ALsizei(frames * size_t(m_channels) * sizeof(int16_t)), m_rate);
        alSourceQueueBuffers(m_source, 1, &buffer);
        return true;
    }

    int m_rate;
    int m_channels;
    Renderer m_render;
    ALuint m_source = 0;
    ALuint m_buffers[kStreamBuffers] = {};
    std::vector<int16_t> m_scratch;
    bool m_ended = false;
    bool m_ok = false;
};

class Performance;

class Segment final : public VN_Counted<IDirectMusicSegment8>
{
public:
    // MIDI data is a clean file of that many ticks (pl_WriteMidiFile).
    Segment(MusicKind kind, std::vector<uint8_t> data, uint32_t ticks = 0)
        : m_kind(kind), m_data(std::move(data)), m_ticks(ticks)
    {
    }
    ~Segment() override { Close(); }

    HRESULT SetRepeats(DWORD repeats) override
    {
        m_repeats = repeats;
        return S_OK;
    }
    HRESULT SetParam(REFGUID type, DWORD, DWORD, int64_t, void*) override
    {
        return type == GUID_StandardMIDIFile && m_kind == MusicKind::Midi ? S_OK : E_INVALIDARG;
    }
    HRESULT Download(IDirectMusicPerformance8* performance) override;
    HRESULT Unload(IDirectMusicPerformance8* performance) override;

    // Under the performance's lock.
    bool Start();
    void Close()
    {
        m_stream.reset();
        if (m_player) delete_fluid_player(m_player);
        m_player = nullptr;
        if (m_synth) delete_fluid_synth(m_synth);
        m_synth = nullptr;
        if (m_settings) delete_fluid_settings(m_settings);
        m_settings = nullptr;
        if (m_mpg) mpg123_delete(m_mpg);
        m_mpg = nullptr;
    }
    void Stop()
    {
        m_stream.reset();
        if (m_player) fluid_player_stop(m_player);
        if (m_synth) fluid_synth_system_reset(m_synth);
    }
    bool Playing() const { return m_stream != nullptr; }
    // Whether mpg123 finds a first frame in the data.
    bool ReadableMp3()
    {
        bool ok = OpenMp3();
        if (m_mpg) mpg123_delete(m_mpg);
        m_mpg = nullptr;
        return ok;
    }
    void Pump(float gain)
    {
        if (!m_stream) return;
        m_stream->SetGain(gain);
        if (!m_stream->Pump()) m_stream.reset();
    }
    void SetGain(float gain)
    {
        if (m_stream) m_stream->SetGain(gain);
    }
    Performance* m_owner = nullptr;

private:
    bool OpenMp3();
    size_t RenderMidi(int16_t* out, size_t frames);
    size_t RenderMp3(int16_t* out, size_t frames);

    MusicKind m_kind;
    std::vector<uint8_t> m_data;
    uint32_t m_ticks = 0; // the MIDI file's length
    DWORD m_repeats = 0;
    DWORD m_played = 0;
    std::unique_ptr<Stream> m_stream;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_player_t* m_player = nullptr;
    mpg123_handle* m_mpg = nullptr;
    long m_mp3Rate = 0;
    int m_mp3Channels = 0;
    long m_tail = -1; // frames of release left after the last event; -1 while the file plays
};

class AudioPath final : public VN_Counted<IDirectMusicAudioPath8>
{
public:
    explicit AudioPath(Performance* performance) : m_performance(performance) {}
    HRESULT SetVolume(LONG volume, DWORD) override;

private:
    Performance* m_performance;
};

class Performance final : public VN_Counted<IDirectMusicPerformance8>
{
public:
    ~Performance() override { CloseDown(); }

    HRESULT InitAudio(void**, IDirectSound8** sound, HWND, DWORD, DWORD, DWORD, void*) override
    {
        std::lock_guard lock(mutex);
        if (!sound || !*sound) return E_INVALIDARG;
        if (m_pump) return S_OK;
        m_pump = pl_AddAudioPump([this] { PumpAll(); });
        return S_OK;
    }
    HRESULT PlaySegmentEx(IUnknown* source, const wchar_t*, IUnknown*, DWORD, int64_t, void**, IUnknown*,
                          IUnknown*) override
    {
        auto* segment = FindSegment(source);
        std::lock_guard lock(mutex);
        if (!m_pump) return DMUS_E_NOT_INIT;
        if (!segment) return E_INVALIDARG;
        if (!segment->Start()) return E_FAIL;
        segment->SetGain(Gain());
        return S_OK;
    }
    HRESULT StopEx(IUnknown* object, int64_t, DWORD) override
    {
        std::lock_guard lock(mutex);
        if (!object)
        {
            for (Segment* s : segments)
                s->Stop();
            return S_OK;
        }
        Segment* segment = FindSegment(object);
        if (!segment) return E_INVALIDARG;
        segment->Stop();
        return S_OK;
    }
    HRESULT IsPlaying(IDirectMusicSegment8* object, void*) override
    {
        std::lock_guard lock(mutex);
        Segment* segment = FindSegment(object);
        return segment && segment->Playing() ? S_OK : S_FALSE;
    }
    HRESULT GetDefaultAudioPath(IDirectMusicAudioPath8** path) override
    {
        if (!path) return E_POINTER;
        *path = new AudioPath(this);
        return S_OK;
    }
    HRESULT CloseDown() override
    {
        if (m_pump) pl_RemoveAudioPump(m_pump);
        m_pump = 0;
        std::lock_guard lock(mutex);
        for (Segment* s : segments)
        {
            s->Close();
            s->m_owner = nullptr;
        }
        segments.clear();
        return S_OK;
    }

    void SetVolume(LONG volume)
    {
        std::lock_guard lock(mutex);
        m_volume = std::clamp<LONG>(volume, DMUS_VOLUME_MIN, 0);
        for (Segment* s : segments)
            s->SetGain(Gain());
    }
    float Gain() const { return std::pow(10.0f, float(m_volume) / 2000.0f); }

    std::recursive_mutex mutex;
    std::vector<Segment*> segments; // downloaded to this performance

private:
    Segment* FindSegment(IUnknown* object)
    {
        for (Segment* s : segments)
            if (static_cast<IUnknown*>(static_cast<IDirectMusicSegment8*>(s)) == object) return s;
        return nullptr;
    }
    void PumpAll()
    {
        std::lock_guard lock(mutex);
        for (Segment* s : segments)
            s->Pump(Gain());
    }
    int m_pump = 0;
    LONG m_volume = 0;
};

HRESULT AudioPath::SetVolume(LONG volume, DWORD)
{
    m_performance->SetVolume(volume);
    return S_OK;
}

HRESULT Segment::Download(IDirectMusicPerformance8* target)
{
    auto* performance = static_cast<Performance*>(target);
    if (!performance) return E_POINTER;
    std::lock_guard lock(performance->mutex);
    if (m_owner == performance) return S_FALSE;
    if (m_owner) return E_INVALIDARG;
    if (m_kind == MusicKind::Midi)
    {
        if (!m_synth)
        {
            m_settings = new_fluid_settings();
            fluid_settings_setnum(m_settings, "synth.sample-rate", kSynthRate);
            // The player follows the samples rendered, not the wall clock: the mix decides time.
            fluid_settings_setstr(m_settings, "player.timing-source", "sample");
            m_synth = m_settings ? new_fluid_synth(m_settings) : nullptr;
            if (!m_synth || fluid_synth_sfload(m_synth, SoundFontPath().c_str(), 1) == FLUID_FAILED)
            {
                pl_Log("Music: the General MIDI SoundFont %s cannot be loaded", SoundFontPath().c_str());
                Close();
                return DMUS_E_NO_SOUNDFONT;
            }
        }
    }
    else if (!OpenMp3())
        return DMUS_E_LOADER_FAILEDCREATE;
    m_owner = performance;
    performance->segments.push_back(this);
    return S_OK;
}

HRESULT Segment::Unload(IDirectMusicPerformance8* target)
{
    auto* performance = static_cast<Performance*>(target);
    if (!performance || m_owner != performance) return S_FALSE;
    std::lock_guard lock(performance->mutex);
    std::erase(performance->segments, this);
    m_owner = nullptr;
    Close();
    return S_OK;
}

bool Segment::OpenMp3()
{
    if (m_mpg) mpg123_delete(m_mpg);
    int error = MPG123_OK;
    m_mpg = mpg123_new(nullptr, &error);
    if (!m_mpg) return false;
    // Added to the library's defaults, which keep gapless decoding on: the encoder's delay and
    // padding given by a LAME/Xing header are cut, so a looping segment has no seam.
    mpg123_param(m_mpg, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    mpg123_format_none(m_mpg);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(m_mpg, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(m_mpg) != MPG123_OK || mpg123_feed(m_mpg, m_data.data(), m_data.size()) != MPG123_OK)
        return false;
    int encoding = 0;
    // The first frame tells the format; a file in which none is found is no MP3.
    if (mpg123_getformat(m_mpg, &m_mp3Rate, &m_mp3Channels, &encoding) != MPG123_OK || m_mp3Rate <= 0 ||
        m_mp3Channels < 1 || m_mp3Channels > 2)
    {
        mpg123_delete(m_mpg);
        m_mpg = nullptr;
        return false;
    }
    // The stream keeps the first frame's format: later frames of another channel count are mixed
    // to mono or doubled to stereo, and frames of another rate resampled to the first frame's
    // (frames in that format are decoded as they are).
    mpg123_param(m_mpg, MPG123_ADD_FLAGS, m_mp3Channels == 1 ? MPG123_MONO_MIX : MPG123_FORCE_STEREO, 0.0);
    mpg123_param(m_mpg, MPG123_FORCE_RATE, m_mp3Rate, 0.0);
    return true;
}

bool Segment::Start()
{
    m_stream.reset();
    m_played = 0;
    if (m_kind == MusicKind::Midi)
    {
        if (!m_synth) return false;
        if (m_player) delete_fluid_player(m_player);
        fluid_synth_system_reset(m_synth);
        m_player = new_fluid_player(m_synth);
        if (!m_player || fluid_player_add_mem(m_player, m_data.data(), m_data.size()) != FLUID_OK)
            return false;
        fluid_player_set_loop(m_player, 1); // repeats are counted here (see RenderMidi)
        m_tail = -1;
        if (fluid_player_play(m_player) != FLUID_OK) return false;
        m_stream = std::make_unique<Stream>(kSynthRate, 2,
                                            [this](int16_t* out, size_t n) { return RenderMidi(out, n); });
    }
    else
    {
        if (!OpenMp3()) return false;
        m_stream = std::make_unique<Stream>(int(m_mp3Rate), m_mp3Channels,
                                            [this](int16_t* out, size_t n) { return RenderMp3(out, n); });
    }
    if (!m_stream->Ok())
    {
        m_stream.reset();
        return false;
    }
    return true;
}

size_t Segment::RenderMidi(int16_t* out, size_t frames)
{
    if (!m_player) return 0;
    // The player is past its last event when its tick reaches the file's length, or done when it
    // could not play the file after all (it does not report itself done at the end while
    // rendered by samples): the segment repeats from the start, or lets its last notes ring out
    // and ends. A file of no ticks ends at once, whatever its repeats.
    if (m_tail < 0 && (fluid_player_get_current_tick(m_player) >= int(m_ticks) ||
                       fluid_player_get_status(m_player) == FLUID_PLAYER_DONE))
    {
        ++m_played;
        const bool again = m_repeats == DMUS_SEG_REPEAT_INFINITE || m_played <= m_repeats;
        if (again && m_ticks > 0 && fluid_player_get_status(m_player) != FLUID_PLAYER_DONE)
            fluid_player_seek(m_player, 0);
        else
        {
            fluid_player_stop(m_player);
            m_tail = kReleaseFrames;
        }
    }
    if (m_tail == 0) return 0;
    if (m_tail > 0)
    {
        frames = std::min(frames, size_t(m_tail));
        m_tail -= long(frames);
    }
    fluid_synth_write_s16(m_synth, int(frames), out, 0, 2, out, 1, 2);
    return frames;
}

size_t Segment::RenderMp3(int16_t* out, size_t frames)
{
    const size_t frameBytes = size_t(m_mp3Channels) * sizeof(int16_t);
    size_t wanted = frames * frameBytes;
    size_t total = 0;
    while (total < wanted)
    {
        size_t done = 0;
        int result = mpg123_read(m_mpg, reinterpret_cast<unsigned char*>(out) + total, wanted - total, &done);
        total += done;
        if (result == MPG123_NEW_FORMAT)
        {
            // The stream changed its channels or rate: the output keeps the first frame's format.
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(m_mpg, &rate, &channels, &encoding);
            if (rate == m_mp3Rate && channels == m_mp3Channels) continue;
            pl_Log("Music: an MP3 frame of %ld Hz and %d channels cannot be played in the stream", rate,
                   channels);
            break;
        }
        if (result == MPG123_OK) continue;
        // The whole file was fed: needing more is its end. A looping segment starts again.
        if (result == MPG123_NEED_MORE || result == MPG123_DONE)
        {
            ++m_played;
            bool again = m_repeats == DMUS_SEG_REPEAT_INFINITE || m_played <= m_repeats;
            if (!again || !OpenMp3()) break;
            continue;
        }
        break; // a damaged frame ends the music
    }
    return total / frameBytes;
}

class Loader final : public VN_Counted<IDirectMusicLoader8>
{
public:
    HRESULT GetObject(const DMUS_OBJECTDESC* desc, REFIID iid, void** out) override
    {
        if (!desc || !out) return E_POINTER;
        *out = nullptr;
        if (desc->dwSize != sizeof(DMUS_OBJECTDESC) || !(desc->dwValidData & DMUS_OBJ_CLASS) ||
            !(desc->dwValidData & DMUS_OBJ_MEMORY) || !(desc->guidClass == CLSID_DirectMusicSegment) ||
            !(iid == IID_IDirectMusicSegment8))
            return E_INVALIDARG;
        if (!desc->pbMemData || desc->llMemLength <= 0 || desc->llMemLength > kMaxMusicBytes)
            return E_INVALIDARG;
        const uint8_t* data = desc->pbMemData;
        size_t size = size_t(desc->llMemLength);
        if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "DMSG", 4) == 0)
        {
            // A segment file's own tempo, notes and General MIDI programs play as a MIDI file.
            pl_MidiSong song;
            std::string problem;
            if (!pl_ReadSegmentFile(data, size, &song, &problem))
            {
                pl_Log("Music: the segment file cannot be played (%s)", problem.c_str());
                return DMUS_E_UNSUPPORTED_STREAM;
            }
            auto* segment = new Segment(MusicKind::Midi, pl_WriteMidiFile(song), song.Length());
            *out = static_cast<IDirectMusicSegment8*>(segment);
            return S_OK;
        }
        size_t midiSize = 0;
        const uint8_t* midi = IsMidi(data, size) ? data : RmidData(data, size, &midiSize);
        if (midi == data) midiSize = size;
        Segment* segment = nullptr;
        if (midi && IsMidi(midi, midiSize))
        {
            // FluidSynth gets the file as clean as it can be read: what can be played of it.
            pl_MidiSong song;
            std::string problem, repairs;
            if (!pl_ReadMidiFile(midi, midiSize, &song, &problem, &repairs))
            {
                pl_Log("Music: the MIDI file cannot be played (%s)", problem.c_str());
                return DMUS_E_LOADER_FAILEDCREATE;
            }
            if (!repairs.empty())
                pl_Log("Music: the MIDI file is played as far as it is readable (%s)", repairs.c_str());
            segment = new Segment(MusicKind::Midi, pl_WriteMidiFile(song), song.Length());
        }
        else
        {
            VN_ComPtr<Segment> mp3(new Segment(MusicKind::Mp3, std::vector<uint8_t>(data, data + size)));
            // Anything else must be an MP3 with a first frame mpg123 can read.
            if (!mp3->ReadableMp3()) return DMUS_E_LOADER_FAILEDCREATE;
            segment = mp3.Detach();
        }
        *out = static_cast<IDirectMusicSegment8*>(segment);
        return S_OK;
    }
};
} // namespace

HRESULT pl_CreateDirectMusicLoader(IDirectMusicLoader8** loader)
{
    if (!loader) return E_POINTER;
    *loader = new Loader;
    return S_OK;
}

HRESULT pl_CreateDirectMusicPerformance(IDirectMusicPerformance8** performance)
{
    if (!performance) return E_POINTER;
    static std::once_flag quiet;
    std::call_once(
        quiet,
        []
        {
            // FluidSynth's notes and warnings would go to standard error; its errors
            // reach the platform log.
            fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
            fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
            fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
            fluid_set_log_function(
                FLUID_ERR, [](int, const char* message, void*) { pl_Log("FluidSynth: %s", message); },
                nullptr);
            fluid_set_log_function(
                FLUID_PANIC, [](int, const char* message, void*) { pl_Log("FluidSynth: %s", message); },
                nullptr);
        });
    *performance = new Performance;
    return S_OK;
}

void pl_SetMusicSoundFont(const char* path)
{
    SoundFontPath() = path ? path : "";
}
