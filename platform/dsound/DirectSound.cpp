// DirectSound.cpp - the DirectSound object, its buffers and the 3D listener over OpenAL Soft (see
// DSound.h).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "dsound/DSound.h"
#include "win32/Debug.h"

// Implements DirectSound playback on top of OpenAL Soft. DirectSoundCreate8 opens the one device
// and its context, and everything afterwards works on the shared state behind TheAudio(), so it
// has to succeed before buffers are made. A secondary buffer keeps its bytes in memory, lends them
// out through Lock, and sends them to its own OpenAL source on Unlock. The listener collects
// position and orientation, and a commit passes them to OpenAL and makes the 3D buffers recompute
// their gain. Pump callbacks run from a thread while a real device plays, or from
// pl_DirectSoundRender when the mix is pulled through a loopback device.
const GUID IID_IDirectSound3DBuffer8 = {
    0x279AFA86, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSound3DListener8 = {
    0x279AFA84, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
// The first field of both subformat identifiers is the wave format tag, 1 for PCM and 3 for float,
// and the other fields are the same. pl_WaveFormatName relies on that to turn a subformat back
// into a tag.
const GUID KSDATAFORMAT_SUBTYPE_PCM = {
    0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
const GUID KSDATAFORMAT_SUBTYPE_IEEE_FLOAT = {
    0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

namespace
{
// Applies to the loopback device only. A real device is opened without asking for a rate, and
// pl_DirectSoundMixRate reports the rate of either.
constexpr int kLoopbackRate = 44100;
// Frames mixed per block by pl_DirectSoundRender: short enough that the pumps refill a music
// stream well before its queued buffers run dry.
constexpr int kRenderBlock = 512;
// How often the pump thread feeds the streams while a device plays.
constexpr auto kPumpPeriod = std::chrono::milliseconds(10);
// The speed of sound OpenAL assumes at a distance factor of 1 (metres per second).
constexpr float kSpeedOfSound = 343.3f;

// Volumes are hundredths of a decibel, so dividing by 2000 gives the exponent of an amplitude
// gain: 0 gives 1.0, and -2000 (-20 dB) gives 10^-1 = 0.1. The clamp keeps the gain within the
// DirectSound range, so it never exceeds the gain of DSBVOLUME_MAX.
float GainFromVolume(LONG volume)
{
    return std::pow(10.0f, float(std::clamp<LONG>(volume, DSBVOLUME_MIN, DSBVOLUME_MAX)) / 2000.0f);
}

// ---- Buffer formats: what a secondary buffer takes and how OpenAL gets it.

enum class SampleKind
{
    // Marks a format that is refused. DescribeFormat returns it for whatever fails its checks, and
    // pl_DirectSoundTakesFormat tests for it.
    None,
    U8,
    S16,
    S24,
    S32,
    F32
};

// The most channels a buffer takes (7.1).
constexpr int kMaxChannels = 8;
// One over the square root of two: a sound sent to both sides at this gain keeps its total power,
// as 0.5 + 0.5 = 1.
constexpr float kMinus3dB = 0.70710678f;

// What the conversion needs to know about a wave format. The defaults describe a refused format,
// so an early return from DescribeFormat needs no further marking.
struct FormatFacts
{
    SampleKind kind = SampleKind::None;
    int channels = 0;
    DWORD mask = 0; // speaker positions of the channels, lowest bit first
};

// The usual speaker positions of a count of channels without a mask of their own.
DWORD DefaultMask(int channels)
{
    const DWORD front = SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT;
    const DWORD fiveOne =
        front | SPEAKER_FRONT_CENTER | SPEAKER_LOW_FREQUENCY | SPEAKER_BACK_LEFT | SPEAKER_BACK_RIGHT;
    switch (channels)
    {
    case 1: return SPEAKER_FRONT_CENTER;
    case 2: return front;
    case 3: return front | SPEAKER_FRONT_CENTER;
    case 4: return front | SPEAKER_BACK_LEFT | SPEAKER_BACK_RIGHT;
    case 5: return front | SPEAKER_FRONT_CENTER | SPEAKER_BACK_LEFT | SPEAKER_BACK_RIGHT;
    case 6: return fiveOne;
    case 7:
        return front | SPEAKER_FRONT_CENTER | SPEAKER_LOW_FREQUENCY | SPEAKER_BACK_CENTER |
               SPEAKER_SIDE_LEFT | SPEAKER_SIDE_RIGHT;
    // Eight channels end up here, as DescribeFormat lets through counts from 1 to kMaxChannels
    // only.
    default: return fiveOne | SPEAKER_SIDE_LEFT | SPEAKER_SIDE_RIGHT;
    }
}

SampleKind PcmKind(int bits)
{
    switch (bits)
    {
    case 8: return SampleKind::U8;
    case 16: return SampleKind::S16;
    case 24: return SampleKind::S24;
    case 32: return SampleKind::S32;
    default: return SampleKind::None;
    }
}

// Checks a format and reduces it to sample kind, channel count and speaker mask. Null and
// inconsistent formats come back with kind None, so callers must test the kind before they use the
// other fields.
FormatFacts DescribeFormat(const WAVEFORMATEX* f)
{
    FormatFacts facts;
    // The block size must agree with the other fields, because later code divides byte offsets by
    // it: 2 channels of 16 bits need 2 * 16 / 8 = 4 bytes. Bit counts that are not whole bytes are
    // refused too.
    if (!f || f->nChannels < 1 || f->nChannels > kMaxChannels || f->nSamplesPerSec < DSBFREQUENCY_MIN ||
        f->nSamplesPerSec > DSBFREQUENCY_MAX || f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8 ||
        f->wBitsPerSample % 8)
        return facts;
    SampleKind kind = SampleKind::None;
    DWORD mask = DefaultMask(f->nChannels);
    if (f->wFormatTag == WAVE_FORMAT_PCM)
        kind = PcmKind(f->wBitsPerSample);
    else if (f->wFormatTag == WAVE_FORMAT_IEEE_FLOAT)
        kind = f->wBitsPerSample == 32 ? SampleKind::F32 : SampleKind::None;
    else if (f->wFormatTag == WAVE_FORMAT_EXTENSIBLE && f->cbSize >= kWaveFormatExtensionBytes)
    {
        // The cast is valid only because cbSize has just shown that the extension bytes follow the
        // basic header.
        const auto* x = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(f);
        // Fewer valid bits than the container holds are accepted, and the sample is then read at
        // the full container width.
        if (x->wValidBitsPerSample > f->wBitsPerSample) return facts;
        if (x->SubFormat == KSDATAFORMAT_SUBTYPE_PCM)
            kind = PcmKind(f->wBitsPerSample);
        else if (x->SubFormat == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT)
            kind = f->wBitsPerSample == 32 ? SampleKind::F32 : SampleKind::None;
        // A mask of zero names no speakers, so the default positions for the channel count stay in
        // place.
        if (x->dwChannelMask) mask = x->dwChannelMask;
    }
    if (kind == SampleKind::None) return facts;
    facts.kind = kind;
    facts.channels = f->nChannels;
    facts.mask = mask;
    return facts;
}

// Returns one little-endian sample as a float, with integer kinds scaled to the range from -1 up
// to just below 1. It reads as many bytes as SampleBytes gives for the kind, and the pointer needs
// no alignment.
float ReadSample(const uint8_t* p, SampleKind kind)
{
    switch (kind)
    {
    // Unsigned 8-bit samples have their silence at 128: 0 becomes -1.0, 128 becomes 0.0 and 255
    // becomes 127/128.
    case SampleKind::U8: return float(int(p[0]) - 128) / 128.0f;
    case SampleKind::S16: return float(int16_t(p[0] | p[1] << 8)) / 32768.0f;
    case SampleKind::S24:
        // The three bytes go into the top of a 32-bit word so that the shift back down by 8 copies
        // the sign bit. FF FF FF becomes 0xFFFFFF00 and then -1, not 16777215.
        return float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) /
               8388608.0f;
    case SampleKind::S32:
        // A double holds every 32-bit integer exactly, so precision is lost only in the final
        // conversion to float.
        return float(double(int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                    uint32_t(p[3]) << 24)) /
                     2147483648.0);
    case SampleKind::F32:
    {
        float v = 0.0f;
        std::memcpy(&v, p, sizeof v);
        // A NaN or infinity would spread through the sums of the stereo mix-down, so it is
        // replaced by silence.
        return std::isfinite(v) ? v : 0.0f;
    }
    case SampleKind::None: break;
    }
    return 0.0f;
}

// S32 and F32 share the last branch. None would also give 4, but refused formats do not get as far
// as a buffer.
int SampleBytes(SampleKind kind)
{
    return kind == SampleKind::U8 ? 1 : kind == SampleKind::S16 ? 2 : kind == SampleKind::S24 ? 3 : 4;
}

// The left and right gains of one speaker position in a stereo mix-down.
void StereoGains(DWORD speaker, float* left, float* right)
{
    *left = *right = 0.0f;
    switch (speaker)
    {
    case SPEAKER_FRONT_LEFT:
    case SPEAKER_FRONT_LEFT_OF_CENTER: *left = 1.0f; break;
    case SPEAKER_FRONT_RIGHT:
    case SPEAKER_FRONT_RIGHT_OF_CENTER: *right = 1.0f; break;
    case SPEAKER_FRONT_CENTER:
    case SPEAKER_BACK_CENTER: *left = *right = kMinus3dB; break;
    case SPEAKER_BACK_LEFT:
    case SPEAKER_SIDE_LEFT: *left = kMinus3dB; break;
    case SPEAKER_BACK_RIGHT:
    case SPEAKER_SIDE_RIGHT: *right = kMinus3dB; break;
    default: break; // the low-frequency channel and the top speakers are left out
    }
}

// The buffer's bytes as float samples for OpenAL: mono and stereo as they are, more channels mixed
// down to stereo (each side scaled so that no sum exceeds full scale). *channels is 1 or 2.
std::vector<float> ToOpenAlFloat(const std::vector<uint8_t>& data, const FormatFacts& facts, int* channels)
{
    const int bytes = SampleBytes(facts.kind);
    const size_t frameBytes = size_t(bytes) * size_t(facts.channels);
    // An incomplete frame at the end is dropped by the integer division.
    const size_t frames = data.size() / frameBytes;
    std::vector<float> out;
    if (facts.channels <= 2)
    {
        *channels = facts.channels;
        out.resize(frames * size_t(facts.channels));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = ReadSample(data.data() + i * size_t(bytes), facts.kind);
        return out;
    }
    *channels = 2;
    float gains[kMaxChannels][2] = {};
    float sumLeft = 0.0f, sumRight = 0.0f;
    // Channels are stored in the order of the mask's bits, lowest first, so each pass of the loop
    // takes the next lowest bit for channel c.
    DWORD rest = facts.mask;
    for (int c = 0; c < facts.channels; ++c)
    {
        // A channel beyond the mask's speakers has no position and is left out.
        const DWORD speaker = rest & (~rest + 1);
        // ANDing a value with its two's complement negation leaves the lowest set bit: 0b0110
        // gives 0b0010, and clearing that leaves 0b0100 for the next channel. Once the mask is
        // used up the speaker is 0, for which StereoGains returns two zero gains.
        rest &= ~speaker;
        StereoGains(speaker, &gains[c][0], &gains[c][1]);
        sumLeft += gains[c][0];
        sumRight += gains[c][1];
    }
    // Both sides share one factor, so the balance is kept. With the default 5.1 mask each side
    // sums to 1 + 0.7071 + 0.7071 = 2.4142, and the factor is about 0.414. The 1.0 in the maximum
    // stops quiet layouts from being amplified and avoids a division by zero when no channel has a
    // gain.
    const float scale = 1.0f / std::max({sumLeft, sumRight, 1.0f});
    out.assign(frames * 2, 0.0f);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < facts.channels; ++c)
        {
            const float v = ReadSample(data.data() + i * frameBytes + size_t(c) * size_t(bytes), facts.kind);
            out[2 * i] += v * gains[c][0] * scale;
            out[2 * i + 1] += v * gains[c][1] * scale;
        }
    return out;
}

class Listener;
class Buffer;

// Reports the size needed even when the format pointer is null or the space is too small, so a
// caller can ask for the size first. In those cases nothing is copied and the call still succeeds.
HRESULT CopyFormat(const WAVEFORMATEX& mine, WAVEFORMATEX* format, DWORD size, DWORD* written)
{
    if (format && size >= sizeof(WAVEFORMATEX)) *format = mine;
    if (written) *written = sizeof(WAVEFORMATEX);
    return DS_OK;
}

// The live DirectSound object's OpenAL state; one object at a time owns the device.
struct Audio
{
    // Guards the options, the opening and closing of the device, and the creation of secondary
    // buffers. The pumps have a lock of their own, so a callback may create a buffer while
    // pumpMutex is held.
    std::mutex mutex;
    pl_DirectSoundOptions options;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    // Extension function fetched when a loopback device is opened, and null again once the
    // DirectSound object is gone.
    LPALCRENDERSAMPLESSOFT render = nullptr;
    VN_ComPtr<Listener> listener;
    // Plain pointers without a reference: each 3D buffer enters itself in its constructor and
    // takes itself out in its destructor.
    std::vector<Buffer*> buffers3D;
    float rolloff = DS3D_DEFAULTROLLOFFFACTOR;
    // The last committed position, which ApplyGain measures from. A position the listener has set
    // but not yet committed is not here.
    float listenerPosition[3] = {};

    std::mutex pumpMutex;
    std::map<int, std::function<void()>> pumps;
    int nextPump = 1;
    std::thread pumpThread;
    // Atomic because the pump thread polls it without holding a lock.
    std::atomic<bool> pumpStop{false};
};

Audio& TheAudio()
{
    static Audio* audio = new Audio; // outlives static destructors that release objects
    return *audio;
}

// Runs the callbacks in order of id, which is the order they were added. The lock is held
// throughout, so a callback must not add or remove pumps or run them itself: the mutex is not
// recursive.
void RunPumps()
{
    Audio& audio = TheAudio();
    std::lock_guard lock(audio.pumpMutex);
    for (auto& [id, pump] : audio.pumps)
        pump();
}

// A secondary buffer: the bytes the program writes, plus one OpenAL source and one OpenAL buffer
// holding a converted copy. m_data keeps the program's own format, so positions and locks are
// counted in its bytes whatever format OpenAL was given.
class Buffer final : public VN_Counted<IDirectSoundBuffer8>, public IDirectSound3DBuffer8
{
public:
    Buffer(const WAVEFORMATEX& format, DWORD bytes, DWORD flags)
        : m_format(format), m_facts(DescribeFormat(&format)), m_flags(flags)
    {
        if (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE)
            m_extensible = *reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(&format);
        // Starts out silent. For unsigned 8-bit samples the midpoint is 0x80, and for the other
        // kinds silence is all zero bytes.
        m_data.assign(bytes, m_facts.kind == SampleKind::U8 ? 0x80 : 0);
        alGenSources(1, &m_source);
        alGenBuffers(1, &m_buffer);
        Upload();
        alSourcef(m_source, AL_GAIN, 1.0f);
        if (Is3D())
        {
            alSourcei(m_source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcef(m_source, AL_REFERENCE_DISTANCE, m_minDistance);
            alSourcef(m_source, AL_MAX_DISTANCE, m_maxDistance);
            // A rolloff factor the listener set earlier has to be picked up here, since
            // SetRolloffFactor reaches only the buffers that exist at the time.
            alSourcef(m_source, AL_ROLLOFF_FACTOR, TheAudio().rolloff);
            // OpenAL treats a zero direction as a source without a cone, so a direction is set for
            // the cone angles to work against.
            alSource3f(m_source, AL_DIRECTION, 0.0f, 0.0f, 1.0f);
            TheAudio().buffers3D.push_back(this);
        }
        else
        {
            // A plain buffer sits on the listener: no distance, no direction.
            alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }
    ~Buffer() override
    {
        // Leaves the list first, so that the listener no longer reaches this buffer through it.
        std::erase(TheAudio().buffers3D, this);
        alSourceStop(m_source);
        // OpenAL refuses to delete a buffer that is still attached to a source, so it is detached
        // beforehand.
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
        alDeleteBuffers(1, &m_buffer);
    }
    bool Valid() const { return m_source && m_buffer && alGetError() == AL_NO_ERROR; }
    bool Is3D() const { return m_flags & DSBCAPS_CTRL3D; }

    // The buffer's 3D interface shares its reference count.
    ULONG AddRef() override { return VN_Counted<IDirectSoundBuffer8>::AddRef(); }
    ULONG Release() override { return VN_Counted<IDirectSoundBuffer8>::Release(); }

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        // Only a buffer created with 3D control has this interface, and no other identifier is
        // answered.
        if (!(iid == IID_IDirectSound3DBuffer8) || !Is3D()) return DSERR_NOINTERFACE;
        // The reference belongs to the caller. The cast matters as well: the 3D interface is the
        // second base, so its address differs from that of the object's first base.
        AddRef();
        *out = static_cast<IDirectSound3DBuffer8*>(this);
        return DS_OK;
    }

    // OpenAL counts in sample frames and DirectSound in bytes, so the offset is multiplied by the
    // block size: frame 100 of 16-bit stereo is byte 400. Conversion to float keeps the number of
    // frames, so this holds for converted data too. Both cursors get the same value.
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override
    {
        ALint offset = 0;
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        // A stopped source has no useful offset of its own, so the answer is the place where the
        // next Play will start. That is 0 after a sound has run to its end, because Play clears
        // the pending offset.
        if (state == AL_PLAYING || state == AL_PAUSED)
            alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
        else
            offset = ALint(m_pendingOffset / m_format.nBlockAlign);
        DWORD bytes = DWORD(offset) * m_format.nBlockAlign;
        if (play) *play = bytes;
        if (write) *write = bytes;
        return DS_OK;
    }

    // Works like CopyFormat, but an extensible format needs the larger structure. With too little
    // space nothing is copied and the needed size is still reported.
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override
    {
        if (m_format.wFormatTag != WAVE_FORMAT_EXTENSIBLE) return CopyFormat(m_format, format, size, written);
        if (format && size >= sizeof(WAVEFORMATEXTENSIBLE))
            *reinterpret_cast<WAVEFORMATEXTENSIBLE*>(format) = m_extensible;
        if (written) *written = sizeof(WAVEFORMATEXTENSIBLE);
        return DS_OK;
    }

    HRESULT GetVolume(LONG* volume) override
    {
        if (!volume) return DSERR_INVALIDPARAM;
        if (!(m_flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        *volume = m_volume;
        return DS_OK;
    }

    HRESULT GetFrequency(DWORD* frequency) override
    {
        if (!frequency) return DSERR_INVALIDPARAM;
        if (!(m_flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        *frequency = m_frequency ? m_frequency : m_format.nSamplesPerSec;
        return DS_OK;
    }

    // A paused source reports no flags, because Stop pauses the source and the program expects to
    // see it stopped.
    HRESULT GetStatus(DWORD* status) override
    {
        if (!status) return DSERR_INVALIDPARAM;
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        *status = state == AL_PLAYING ? (DSBSTATUS_PLAYING | (m_looping ? DSBSTATUS_LOOPING : 0)) : 0;
        return DS_OK;
    }

    // Hands out pointers straight into m_data, which is never resized after construction, so they
    // stay valid. What is written through them is not heard until Unlock uploads it. Only one lock
    // can be held at a time.
    HRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second,
                 DWORD* secondBytes, DWORD flags) override
    {
        if (!first || !firstBytes || m_locked) return DSERR_INVALIDPARAM;
        const DWORD size = DWORD(m_data.size());
        if (flags & DSBLOCK_ENTIREBUFFER)
        {
            offset = 0;
            bytes = size;
        }
        if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        // A lock that runs past the end wraps to the start, as the ring buffer does.
        DWORD head = std::min(bytes, size - offset);
        *first = m_data.data() + offset;
        *firstBytes = head;
        // In a buffer of 1000 bytes, a lock of 300 at offset 800 gives 200 bytes in the first part
        // and 100 at the start of the buffer in the second. Without a wrap the second part is null
        // with a size of 0.
        if (second) *second = head < bytes ? m_data.data() : nullptr;
        if (secondBytes) *secondBytes = bytes - head;
        // Without a second pointer the caller could not reach the wrapped bytes, so such a lock is
        // refused before it is marked as held.
        if (!second && head < bytes) return DSERR_INVALIDPARAM;
        m_locked = true;
        return DS_OK;
    }

    // The arguments are ignored: the whole buffer is uploaded again, however little was locked.
    HRESULT Unlock(void*, DWORD, void*, DWORD) override
    {
        if (!m_locked) return DSERR_INVALIDPARAM;
        m_locked = false;
        return Upload() ? DS_OK : DSERR_GENERIC;
    }

    // Continues a paused source where it stands and starts a stopped one from m_pendingOffset. A
    // source already playing carries on, and only its looping flag changes.
    HRESULT Play(DWORD, DWORD, DWORD flags) override
    {
        m_looping = flags & DSBPLAY_LOOPING;
        alSourcei(m_source, AL_LOOPING, m_looping ? AL_TRUE : AL_FALSE);
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return DS_OK;
        if (state != AL_PAUSED)
        {
            // Stopped or never played: from the position set (0 after the end of the data).
            alSourceRewind(m_source);
            // OpenAL keeps an offset set on a source that is not playing and applies it at the
            // next play. It counts frames, hence the division.
            alSourcei(m_source, AL_SAMPLE_OFFSET, ALint(m_pendingOffset / m_format.nBlockAlign));
        }
        // The pending offset serves one start only, so a later Play after the sound has ended
        // begins at 0.
        m_pendingOffset = 0;
        alSourcePlay(m_source);
        return alGetError() == AL_NO_ERROR ? DS_OK : DSERR_GENERIC;
    }

    HRESULT SetCurrentPosition(DWORD position) override
    {
        if (position >= m_data.size()) return DSERR_INVALIDPARAM;
        // Rounds down to a whole frame: with 4-byte frames, 1002 becomes 1000.
        position -= position % m_format.nBlockAlign;
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            alSourcei(m_source, AL_SAMPLE_OFFSET, ALint(position / m_format.nBlockAlign));
        else
        {
            // A paused source starts again from the new place; a stopped one on its next play.
            if (state == AL_PAUSED) alSourceStop(m_source);
            m_pendingOffset = position;
        }
        return DS_OK;
    }

    HRESULT SetFormat(const WAVEFORMATEX*) override { return DSERR_INVALIDCALL; }

    HRESULT SetVolume(LONG volume) override
    {
        if (!(m_flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        m_volume = volume;
        ApplyGain();
        return DS_OK;
    }

    HRESULT SetFrequency(DWORD frequency) override
    {
        if (!(m_flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        if (frequency != DSBFREQUENCY_ORIGINAL &&
            (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
            return DSERR_INVALIDPARAM;
        m_frequency = frequency;
        // OpenAL has no playback rate for a source, only a pitch factor. A 22050 Hz buffer set to
        // 44100 gets 2.0, which is twice the speed and an octave higher.
        alSourcef(m_source, AL_PITCH, frequency ? float(frequency) / float(m_format.nSamplesPerSec) : 1.0f);
        return alGetError() == AL_NO_ERROR ? DS_OK : DSERR_INVALIDPARAM;
    }

    HRESULT Stop() override
    {
        // DirectSound stops where it is; a later play goes on from there.
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        // A pause keeps the source's offset, which Play and GetCurrentPosition then use. Stopping
        // the source would lose it.
        if (state == AL_PLAYING) alSourcePause(m_source);
        return DS_OK;
    }

    // ---- 3D.
    HRESULT SetPosition(float x, float y, float z, DWORD) override
    {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return DSERR_INVALIDPARAM;
        m_position[0] = x;
        m_position[1] = y;
        m_position[2] = z;
        alSource3f(m_source, AL_POSITION, x, y, z);
        // The move may have carried the sound across its maximum distance, which decides whether
        // it is muted.
        ApplyGain();
        return DS_OK;
    }
    HRESULT SetMinDistance(float distance, DWORD) override
    {
        // Written as a negated comparison so that NaN is refused too, since every comparison with
        // NaN is false.
        if (!(distance > 0.0f) || !std::isfinite(distance)) return DSERR_INVALIDPARAM;
        m_minDistance = distance;
        alSourcef(m_source, AL_REFERENCE_DISTANCE, distance);
        return DS_OK;
    }
    HRESULT SetMaxDistance(float distance, DWORD) override
    {
        if (!(distance > 0.0f) || !std::isfinite(distance)) return DSERR_INVALIDPARAM;
        m_maxDistance = distance;
        alSourcef(m_source, AL_MAX_DISTANCE, distance);
        // The muting threshold has changed, so the gain is worked out again from the current
        // distance.
        ApplyGain();
        return DS_OK;
    }
    HRESULT SetConeAngles(DWORD inside, DWORD outside, DWORD) override
    {
        if (inside > 360 || outside > 360 || inside > outside) return DSERR_INVALIDPARAM;
        alSourcef(m_source, AL_CONE_INNER_ANGLE, float(inside));
        alSourcef(m_source, AL_CONE_OUTER_ANGLE, float(outside));
        return DS_OK;
    }
    HRESULT SetConeOutsideVolume(LONG volume, DWORD) override
    {
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        // OpenAL multiplies this with the source's own gain outside the outer cone, so it is
        // relative to the buffer's volume.
        alSourcef(m_source, AL_CONE_OUTER_GAIN, GainFromVolume(volume));
        return DS_OK;
    }
    HRESULT SetConeOrientation(float x, float y, float z, DWORD) override
    {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return DSERR_INVALIDPARAM;
        alSource3f(m_source, AL_DIRECTION, x, y, z);
        return DS_OK;
    }

    // The volume's gain, or none while a 3D sound that mutes at its maximum distance is beyond it
    // (OpenAL's clamped model would hold it at the gain of the maximum distance).
    void ApplyGain()
    {
        // Always starts from the stored volume, never from the source's current gain, so a muted
        // sound regains its level when it comes back within range.
        float gain = GainFromVolume(m_volume);
        if (Is3D() && (m_flags & DSBCAPS_MUTE3DATMAXDISTANCE))
        {
            const float* l = TheAudio().listenerPosition;
            float dx = m_position[0] - l[0], dy = m_position[1] - l[1], dz = m_position[2] - l[2];
            if (std::sqrt(dx * dx + dy * dy + dz * dz) > m_maxDistance) gain = 0.0f;
        }
        alSourcef(m_source, AL_GAIN, gain);
    }
    // Called by the listener for the buffers in buffers3D. Plain buffers are not in that list and
    // keep their rolloff of 0.
    void SetRolloff(float rolloff) { alSourcef(m_source, AL_ROLLOFF_FACTOR, rolloff); }

private:
    // Sends all of m_data to OpenAL, from the constructor and after each Unlock. The source ends
    // up stopped, so it has to be played again to be heard.
    bool Upload()
    {
        // OpenAL refuses new data for a buffer a source holds: the source lets go of it meanwhile.
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        // Core OpenAL takes 8-bit and 16-bit mono and stereo directly. Wider samples, float
        // samples and more than two channels go through ToOpenAlFloat.
        const bool plain =
            (m_facts.kind == SampleKind::U8 || m_facts.kind == SampleKind::S16) && m_facts.channels <= 2;
        if (plain)
        {
            const bool mono = m_facts.channels == 1, eight = m_facts.kind == SampleKind::U8;
            ALenum format = mono ? (eight ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                 : (eight ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
            alBufferData(m_buffer, format, m_data.data(), ALsizei(m_data.size()),
                         ALsizei(m_format.nSamplesPerSec));
        }
        else
        {
            int channels = 0;
            std::vector<float> samples = ToOpenAlFloat(m_data, m_facts, &channels);
            alBufferData(m_buffer, channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32,
                         samples.data(), ALsizei(samples.size() * sizeof(float)),
                         ALsizei(m_format.nSamplesPerSec));
        }
        alSourcei(m_source, AL_BUFFER, ALint(m_buffer));
        return alGetError() == AL_NO_ERROR;
    }

    WAVEFORMATEX m_format;
    WAVEFORMATEXTENSIBLE m_extensible; // the whole format when it is extensible
    FormatFacts m_facts;
    DWORD m_flags;
    std::vector<uint8_t> m_data;
    ALuint m_source = 0;
    ALuint m_buffer = 0;
    bool m_locked = false;
    bool m_looping = false;
    // A byte offset, a whole number of frames, from which the next Play of a stopped source
    // starts.
    DWORD m_pendingOffset = 0;
    LONG m_volume = DSBVOLUME_MAX;
    DWORD m_frequency = 0;
    float m_position[3] = {};
    float m_minDistance = 1.0f;
    // Far enough that muting at the maximum distance has no practical effect until the program
    // sets a distance of its own.
    float m_maxDistance = 1e9f;
};

// The 3D listener. Position and orientation are stored and sent to OpenAL together by a commit,
// while the Doppler, rolloff and distance factors take effect at once whatever the apply argument
// says.
class Listener final : public VN_Counted<IDirectSound3DListener8>
{
public:
    HRESULT SetPosition(float x, float y, float z, DWORD apply) override
    {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return DSERR_INVALIDPARAM;
        m_position[0] = x;
        m_position[1] = y;
        m_position[2] = z;
        m_dirty = true;
        // An immediate call commits everything stored, including an orientation that was deferred
        // earlier.
        return apply == DS3D_IMMEDIATE ? CommitDeferredSettings() : DS_OK;
    }
    HRESULT SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz, DWORD apply) override
    {
        for (float v : {fx, fy, fz, tx, ty, tz})
            if (!std::isfinite(v)) return DSERR_INVALIDPARAM;
        // The scene hands the listener front = eye - target with its own top (the convention of
        // DirectSound's left-handed listener); in OpenAL's right-handed space the listener looks
        // along the opposite of that front, so a sound right of the view is heard on the right.
        m_orientation[0] = -fx;
        m_orientation[1] = -fy;
        m_orientation[2] = -fz;
        m_orientation[3] = tx;
        m_orientation[4] = ty;
        m_orientation[5] = tz;
        m_dirty = true;
        return apply == DS3D_IMMEDIATE ? CommitDeferredSettings() : DS_OK;
    }
    HRESULT SetDopplerFactor(float factor, DWORD) override
    {
        if (!(factor >= 0.0f && factor <= 10.0f)) return DSERR_INVALIDPARAM;
        alDopplerFactor(factor);
        return DS_OK;
    }
    HRESULT SetRolloffFactor(float factor, DWORD) override
    {
        if (!(factor >= 0.0f && factor <= 10.0f)) return DSERR_INVALIDPARAM;
        Audio& audio = TheAudio();
        // Kept for buffers created later, which read it in their constructor. The loop below
        // updates the existing ones.
        audio.rolloff = factor;
        for (Buffer* buffer : audio.buffers3D)
            buffer->SetRolloff(factor);
        return DS_OK;
    }
    HRESULT SetDistanceFactor(float factor, DWORD) override
    {
        if (!(factor > 0.0f) || !std::isfinite(factor)) return DSERR_INVALIDPARAM;
        // Metres per unit: sound crosses fewer units per second when a unit is longer.
        alSpeedOfSound(kSpeedOfSound / factor);
        return DS_OK;
    }
    HRESULT CommitDeferredSettings() override
    {
        if (!m_dirty) return DS_OK;
        m_dirty = false;
        alListener3f(AL_POSITION, m_position[0], m_position[1], m_position[2]);
        alListenerfv(AL_ORIENTATION, m_orientation);
        Audio& audio = TheAudio();
        // Has to happen before the loop: ApplyGain measures each buffer's distance from this copy.
        std::copy(std::begin(m_position), std::end(m_position), audio.listenerPosition);
        for (Buffer* buffer : audio.buffers3D)
            buffer->ApplyGain();
        return alGetError() == AL_NO_ERROR ? DS_OK : DSERR_GENERIC;
    }

private:
    float m_position[3] = {};
    float m_orientation[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    bool m_dirty = false;
};

// The primary buffer: its format is the device's; it hands out the listener.
class PrimaryBuffer final : public VN_Counted<IDirectSoundBuffer8>
{
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        if (!(iid == IID_IDirectSound3DListener8)) return DSERR_NOINTERFACE;
        Audio& audio = TheAudio();
        if (!audio.listener) return DSERR_NOINTERFACE;
        // The shared state keeps its own reference to the listener, so the caller needs one more
        // for the pointer it receives.
        audio.listener->AddRef();
        *out = static_cast<IDirectSound3DListener8*>(audio.listener.Get());
        return DS_OK;
    }
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override
    {
        if (play) *play = 0;
        if (write) *write = 0;
        return DS_OK;
    }
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override
    {
        return CopyFormat(m_format, format, size, written);
    }
    HRESULT GetVolume(LONG* volume) override
    {
        if (volume) *volume = 0;
        return DS_OK;
    }
    HRESULT GetFrequency(DWORD* frequency) override
    {
        if (frequency) *frequency = m_format.nSamplesPerSec;
        return DS_OK;
    }
    HRESULT GetStatus(DWORD* status) override
    {
        if (status) *status = DSBSTATUS_PLAYING;
        return DS_OK;
    }
    HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override
    {
        return DSERR_PRIOLEVELNEEDED;
    }
    HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
    HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT SetFormat(const WAVEFORMATEX* format) override
    {
        if (!format || format->wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
        m_format = *format; // OpenAL mixes at the device's rate whatever the format asks
        return DS_OK;
    }
    HRESULT SetVolume(LONG) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT SetFrequency(DWORD) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT Stop() override { return DS_OK; }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DSERR_INVALIDCALL; }

private:
    // Reported by GetFormat until the program sets another. The fields agree with each other: 2
    // channels of 16 bits make 4-byte frames, and 22050 * 4 = 88200 bytes per second.
    WAVEFORMATEX m_format{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
};

// Has no fields of its own: the state is in Audio, and the destructor resets it so that
// DirectSoundCreate8 can open a device again.
class DirectSound final : public VN_Counted<IDirectSound8>
{
public:
    ~DirectSound() override
    {
        Audio& audio = TheAudio();
        audio.pumpStop = true;
        // The thread is joined before the context goes, because pumps may still be making OpenAL
        // calls. It is also joined before the mutex is taken: a pump that is creating a buffer
        // waits for that mutex, and holding it here would block both sides for good.
        if (audio.pumpThread.joinable()) audio.pumpThread.join();
        std::lock_guard lock(audio.mutex);
        audio.listener.Reset();
        // A context must not be current when it is destroyed, and a device can be closed only
        // after its contexts are gone.
        alcMakeContextCurrent(nullptr);
        if (audio.context) alcDestroyContext(audio.context);
        if (audio.device) alcCloseDevice(audio.device);
        audio.context = nullptr;
        audio.device = nullptr;
        audio.render = nullptr;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer8** out, void* outer) override
    {
        if (!desc || !out || desc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
        *out = nullptr;
        if (outer) return DSERR_NOINTERFACE;
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER)
        {
            if (desc->dwBufferBytes || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
            *out = new PrimaryBuffer;
            return DS_OK;
        }
        // Covers a null format too. Passing this check also means that the block size is not zero,
        // which the remainder below depends on.
        if (!pl_DirectSoundTakesFormat(desc->lpwfxFormat)) return DSERR_BADFORMAT;
        if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX ||
            desc->dwBufferBytes % desc->lpwfxFormat->nBlockAlign)
            return DSERR_INVALIDPARAM;
        // DirectSound refuses 3D control for a buffer of more than one channel.
        if ((desc->dwFlags & DSBCAPS_CTRL3D) && desc->lpwfxFormat->nChannels != 1) return DSERR_INVALIDPARAM;
        // Keeps the device from being opened or closed by another thread while the buffer's OpenAL
        // objects are made.
        std::lock_guard lock(TheAudio().mutex);
        alGetError();
        VN_ComPtr<Buffer> buffer(new Buffer(*desc->lpwfxFormat, desc->dwBufferBytes, desc->dwFlags));
        if (!buffer->Valid()) return DSERR_OUTOFMEMORY;
        *out = buffer.Detach();
        return DS_OK;
    }

    HRESULT GetCaps(DSCAPS* caps) override
    {
        if (!caps || caps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
        *caps = DSCAPS{};
        caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
        caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
        caps->dwPrimaryBuffers = 1;
        return DS_OK;
    }

    // The level is only checked, not stored, and the window is ignored.
    HRESULT SetCooperativeLevel(HWND, DWORD level) override
    {
        return level >= DSSCL_NORMAL && level <= 3 ? DS_OK : DSERR_INVALIDPARAM;
    }
};
} // namespace

// Opens the default device, or the one named in the options, and makes its context current. A
// failure after the device has opened closes it again, so the call can be repeated.
HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** out, void* outer)
{
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return DSERR_NOINTERFACE;
    if (device)
    {
        pl_LogOnce("DirectSoundCreate8.device", "DirectSound: only the default device can be opened");
        return DSERR_NODRIVER;
    }
    Audio& audio = TheAudio();
    std::lock_guard lock(audio.mutex);
    // The state has room for one device, so a second object is refused until the first has been
    // destroyed.
    if (audio.device) return DSERR_ALLOCATED;
    // OpenAL attribute lists are pairs of key and value ended by a zero. This one turns off the
    // headphone filtering that OpenAL Soft might otherwise apply.
    const ALCint noHrtf[] = {ALC_HRTF_SOFT, ALC_FALSE, 0};
    if (audio.options.loopback)
    {
        // The loopback calls are an extension, so they are looked up at run time. If either one is
        // absent no device is opened, and the function fails below as it does for a missing
        // device.
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        audio.render =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        audio.device = open && audio.render ? open(nullptr) : nullptr;
        // Stereo float must match pl_DirectSoundRender, which steps through its output two floats
        // per frame.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     kLoopbackRate,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     0};
        if (audio.device) audio.context = alcCreateContext(audio.device, attributes);
        audio.loopback = true;
    }
    else
    {
        const std::string& name = audio.options.deviceName;
        audio.device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
        if (audio.device) audio.context = alcCreateContext(audio.device, noHrtf);
        audio.loopback = false;
    }
    if (!audio.device || !audio.context || !alcMakeContextCurrent(audio.context))
    {
        // No log line here: the caller reports the missing device once, in its own words.
        if (audio.context) alcDestroyContext(audio.context);
        if (audio.device) alcCloseDevice(audio.device);
        audio.context = nullptr;
        audio.device = nullptr;
        return DSERR_NODRIVER;
    }
    // Gain falls with the inverse of distance, and the distance is held between the minimum and
    // maximum. With a minimum of 1 and a rolloff of 1, a sound 4 units away plays at 1 / (1 + 1 *
    // (4 - 1)) = 0.25.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alListenerf(AL_GAIN, 1.0f);
    // Audio outlives each DirectSound object, so values left by an earlier one are put back to
    // their defaults.
    audio.rolloff = DS3D_DEFAULTROLLOFFFACTOR;
    std::fill(std::begin(audio.listenerPosition), std::end(audio.listenerPosition), 0.0f);
    audio.listener.Reset(new Listener);
    // A loopback device gets no thread: there, pl_DirectSoundRender runs the pumps in step with
    // the frames it mixes.
    if (!audio.loopback)
    {
        // The destructor of an earlier object leaves this set, and a new thread would then end at
        // once. It must be cleared before the thread starts.
        audio.pumpStop = false;
        audio.pumpThread = std::thread(
            []
            {
                Audio& a = TheAudio();
                while (!a.pumpStop)
                {
                    RunPumps();
                    std::this_thread::sleep_for(kPumpPeriod);
                }
            });
    }
    *out = new DirectSound;
    return DS_OK;
}

// Only stores the options. They are read by the next DirectSoundCreate8, and a device already open
// is not affected.
void pl_SetDirectSoundOptions(const pl_DirectSoundOptions& options)
{
    Audio& audio = TheAudio();
    std::lock_guard lock(audio.mutex);
    audio.options = options;
}

// Mixes the given number of stereo frames into the caller's array, which must hold frames * 2
// floats. It returns false without writing anything unless a loopback device is open.
bool pl_DirectSoundRender(float* interleaved, int frames)
{
    Audio& audio = TheAudio();
    if (!interleaved || frames < 0 || !audio.loopback || !audio.render || !audio.device) return false;
    for (int done = 0; done < frames;)
    {
        RunPumps();
        // The last block may be shorter: 1200 frames are mixed as 512, 512 and 176, with the pumps
        // run before each.
        int block = std::min(kRenderBlock, frames - done);
        audio.render(audio.device, interleaved + size_t(done) * 2, block);
        done += block;
    }
    return true;
}

// Returns 0 when no device is open.
int pl_DirectSoundMixRate()
{
    Audio& audio = TheAudio();
    if (!audio.device) return 0;
    ALCint rate = 0;
    alcGetIntegerv(audio.device, ALC_FREQUENCY, 1, &rate);
    return rate;
}

// Ids start at 1 and are not reused. The callback may run on the pump thread, and it must stay
// callable until pl_RemoveAudioPump returns.
int pl_AddAudioPump(std::function<void()> pump)
{
    Audio& audio = TheAudio();
    std::lock_guard lock(audio.pumpMutex);
    int id = audio.nextPump++;
    audio.pumps.emplace(id, std::move(pump));
    return id;
}

// Waits for a pass of the pumps that is under way, so after it returns the callback is no longer
// running and the caller can release what it used. An unknown id is ignored.
void pl_RemoveAudioPump(int id)
{
    Audio& audio = TheAudio();
    std::lock_guard lock(audio.pumpMutex);
    audio.pumps.erase(id);
}

// Runs the pumps on the calling thread, taking turns with the pump thread through the lock.
void pl_RunAudioPumps()
{
    RunPumps();
}

// Returns false when there is no context, so it can be called before a device is opened.
bool pl_DirectSoundMakeCurrent()
{
    Audio& audio = TheAudio();
    return audio.context && alcMakeContextCurrent(audio.context);
}

bool pl_DirectSoundTakesFormat(const WAVEFORMATEX* format)
{
    return DescribeFormat(format).kind != SampleKind::None;
}

// Builds a readable description for formats that are taken and refused alike, such as "PCM, 16
// bits, 2 channels, 44100 Hz".
std::string pl_WaveFormatName(const WAVEFORMATEX* format)
{
    if (!format) return "no format";
    std::string kind;
    WORD tag = format->wFormatTag;
    if (tag == WAVE_FORMAT_EXTENSIBLE && format->cbSize >= kWaveFormatExtensionBytes)
    {
        const GUID& sub = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(format)->SubFormat;
        // Takes the PCM identifier and puts in the subformat's first field. If the result equals
        // the subformat, the other fields match and the first one is a format tag: 3 gives
        // "extensible IEEE float". Otherwise the tag becomes 0, which is named as an unknown
        // subformat.
        GUID base = KSDATAFORMAT_SUBTYPE_PCM;
        base.Data1 = sub.Data1;
        // The subformats of the format tags are the tag in the base identifier.
        tag = base == sub && sub.Data1 <= 0xFFFF ? WORD(sub.Data1) : WORD(0);
        kind = "extensible ";
    }
    switch (tag)
    {
    case WAVE_FORMAT_PCM: kind += "PCM"; break;
    case WAVE_FORMAT_IEEE_FLOAT: kind += "IEEE float"; break;
    case WAVE_FORMAT_ALAW: kind += "A-law"; break;
    case WAVE_FORMAT_MULAW: kind += "mu-law"; break;
    case WAVE_FORMAT_ADPCM: kind += "Microsoft ADPCM"; break;
    case WAVE_FORMAT_IMA_ADPCM: kind += "IMA ADPCM"; break;
    case WAVE_FORMAT_MPEGLAYER3: kind += "MPEG layer 3"; break;
    case 0: kind += "an unknown subformat"; break;
    default:
    {
        char text[32];
        std::snprintf(text, sizeof text, "format tag 0x%04X", unsigned(tag));
        kind += text;
    }
    }
    char rest[96];
    std::snprintf(rest, sizeof rest, ", %u bits, %u channel%s, %u Hz", unsigned(format->wBitsPerSample),
                  unsigned(format->nChannels), format->nChannels == 1 ? "" : "s",
                  unsigned(format->nSamplesPerSec));
    return kind + rest;
}
