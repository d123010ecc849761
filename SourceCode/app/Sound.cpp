// Sound.cpp - the sound system: records and names, loading, playing, the 3D settings, pause and
// the listener.
#include "app/Sound.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include <vorbis/vorbisfile.h>

#include "app/SoundMemory.h"
#include "dmusic/DMusic.h"
#include "dsound/DSound.h"
#include "foundation/FileNames.h"
#include "foundation/Files.h"
#include "foundation/Utility.h"
#include "foundation/WaveHeader.h"
#include "images/ImageDevice.h"
#include "win32/Bytes.h"
#include "win32/Names.h"
#include "win32/Time.h"

namespace
{
// Music counts as playing for this long after its start, before the performance has begun it.
constexpr uint32_t kMusicStartGrace = 300;
// Two listener vectors closer than this per component are the same.
constexpr float kListenerEpsilon = 0.00001f;

std::string UpperCase(const std::string& text)
{
    std::string upper = text;
    // The cast matters because toupper is undefined for negative values, which a plain char holds
    // for bytes above 127.
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The name without its asset tag ("(Snd)boom.wav" gives "boom.wav").
std::string StripTag(const char* name)
{
    // Stripping can only shorten the text, so a buffer of the input length plus the terminator is
    // enough; the resize below then cuts the string at its first zero byte.
    std::string stripped(std::strlen(name) + 1, '\0');
    qk_SplitAssetTag(stripped.data(), stripped.size(), name);
    stripped.resize(std::strlen(stripped.c_str()));
    return stripped;
}

// The record name of a name: ".wav" added when it has no "." at all.
std::string RecordName(const std::string& name)
{
    // "boom" becomes "boom.wav", but "theme.v2" stays as it is, and LoadSound then treats "V2" as
    // its extension.
    return name.find('.') == std::string::npos ? name + ".wav" : name;
}

// The extension after the last ".", upper case ("" for none).
std::string Extension(const std::string& name)
{
    // A name that ends in "." has nothing after the dot and gives "", the same result as a name
    // without one.
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : UpperCase(name.substr(dot + 1));
}

bool SameVector(const float a[3], const float b[3])
{
    // Each component is compared by itself, so the first one that differs by the epsilon or more
    // settles the answer.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a[i] - b[i]) >= kListenerEpsilon) return false;
    return true;
}

// The whole of a new buffer, locked for filling; false (reported) when refused.
bool LockWhole(IDirectSoundBuffer8* buffer, void** data, DWORD* bytes)
{
    // The flag makes DirectSound ignore the offset and length. A lock of the whole buffer from its
    // start never wraps, so no second region is asked for.
    HRESULT hr = buffer->Lock(0, 0, data, bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    if (FAILED(hr))
    {
        VN_DXERR(hr);
        return false;
    }
    return true;
}
} // namespace

// ---- vorbisfile over a sound file held in memory.

size_t SoundMemoryRead(void* destination, size_t itemSize, size_t itemCount, void* source)
{
    // Works like fread over the memory block. With size 17, position 10 and a request for 4 items
    // of 4 bytes, 7 bytes are copied, the position moves to 17 and the result is 1 whole item.
    auto* file = static_cast<vn_SoundMemory*>(source);
    if (itemSize == 0 || file->position >= file->size) return 0;
    // The product of the two counts could overflow size_t, so a huge request is held at SIZE_MAX
    // and then cut to the bytes that remain.
    size_t wanted = itemCount > SIZE_MAX / itemSize ? SIZE_MAX : itemSize * itemCount;
    size_t bytes = std::min(wanted, file->size - file->position);
    std::memcpy(destination, file->data + file->position, bytes);
    file->position += bytes;
    return bytes / itemSize;
}

// Keeps the position between 0 and the size, both included, so the subtraction in SoundMemoryRead
// cannot go below zero. A target outside that range returns -1 and leaves the position where it
// was.
int SoundMemorySeek(void* source, int64_t offset, int origin)
{
    auto* file = static_cast<vn_SoundMemory*>(source);
    int64_t base = 0;
    switch (origin)
    {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = int64_t(file->position); break;
    case SEEK_END: base = int64_t(file->size); break;
    default: return 0;
    }
    // The base is never negative, so only a positive offset can overflow the sum; this is tested
    // before the addition because signed overflow is undefined.
    if (offset > 0 && base > INT64_MAX - offset) return -1;
    int64_t target = base + offset;
    if (target < 0 || uint64_t(target) > file->size) return -1;
    file->position = size_t(target);
    return 0;
}

long SoundMemoryTell(void* source)
{
    return long(static_cast<vn_SoundMemory*>(source)->position);
}

int SoundMemoryClose(void*)
{
    // Nothing to close: the bytes belong to the sound record and stay there after decoding.
    return 0;
}

// Until another source of switches is set, every query gets a default-built set.
CSound::CSound() : m_Switches([] { return vn_SoundSwitches{}; }) {}

CSound::~CSound()
{
    Shutdown();
}

vn_SoundSwitches CSound::Switches() const
{
    return m_Switches ? m_Switches() : vn_SoundSwitches{};
}

// Takes two scales. Values above 0 are percentages: 50 gives 0.5 * 9600 - 9600 = -4800, and 1
// gives -9504. Values of 0 and below are already hundredths of a decibel and pass through, so a
// converted level can be converted again without change; PauseSounds relies on that when it hands
// a stored volume back to PlaySound.
int32_t CSound::VolumeFromArgument(int volume)
{
    // Percentages above 100 and levels below silence are held at the ends of the range.
    if (volume <= 0) return volume < kSoundVolumeSilent ? kSoundVolumeSilent : volume;
    double hundredths = std::trunc(double(volume) * 0.01 * 9600.0 - 9600.0);
    return int32_t(std::min(hundredths, double(kSoundVolumeFull)));
}

// ---- Set-up.

bool CSound::Initialize(HWND window)
{
    // Without a window, or with sound switched off, m_DirectSound stays null. AddSound, LoadSound
    // and the calls by name test it and do nothing, while PlaySound reports true.
    const vn_SoundSwitches switches = Switches();
    if (!window || switches.noSound) return false;
    HRESULT hr = DirectSoundCreate8(nullptr, &m_DirectSound, nullptr);
    if (FAILED(hr))
    {
        vn_LogMessage("No sound device: the scene plays without sound.");
        m_DirectSound = nullptr;
        return false;
    }
    // DirectSound wants the cooperative level before buffers are played, and the priority level is
    // what permits the SetFormat call on the primary buffer below.
    if (FAILED(hr = m_DirectSound->SetCooperativeLevel(window, DSSCL_PRIORITY)))
    {
        VN_DXERR(hr);
        VN_SAFE_RELEASE(m_DirectSound);
        return false;
    }
    // Music is optional: if either object is not created, LoadMusic refuses music files while wave
    // and Ogg sounds still work.
    pl_CreateDirectMusicLoader(&m_Loader);
    pl_CreateDirectMusicPerformance(&m_Performance);
    if (m_Performance)
    {
        // InitAudio takes the address of a device pointer. The local copy hands it the existing
        // device, so music and sounds share one, without exposing the member to being overwritten.
        IDirectSound8* sound = m_DirectSound;
        hr = m_Performance->InitAudio(nullptr, &sound, nullptr, DMUS_APATH_DYNAMIC_STEREO, 128,
                                      DMUSIC_AUDIO_FEATURES_ALL, nullptr);
        if (FAILED(hr)) VN_DXERR(hr);
    }
    DSCAPS caps;
    if (FAILED(hr = m_DirectSound->GetCaps(&caps)))
    {
        VN_DXERR(hr);
        return false;
    }
    // Kept as the lower bound for SetSoundFrequency.
    m_MinSecondaryRate = caps.dwMinSecondarySampleRate;

    DSBUFFERDESC desc;
    // The listener interface can only be had from a primary buffer created with 3D control.
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_MUTE3DATMAXDISTANCE;
    // Sticky focus keeps the sound audible when the input focus moves to another application's
    // window. CreateSoundBuffer sets it on the secondary buffers under the same switch.
    if (switches.embedded) desc.dwFlags |= DSBCAPS_STICKYFOCUS;
    VN_ComPtr<IDirectSoundBuffer8> primary;
    if (FAILED(hr = m_DirectSound->CreateSoundBuffer(&desc, primary.Out(), nullptr)))
    {
        VN_DXERR(hr);
        return false;
    }
    // 16-bit stereo at 44100 Hz: 2 channels of 2 bytes make a 4-byte frame, and 44100 * 4 = 176400
    // bytes per second. A refusal is only reported, since the mixer then keeps the format it had.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    if (FAILED(hr = primary->SetFormat(&format))) VN_DXERR(hr);
    // QueryInterface adds its own reference, so the primary buffer pointer can be let go while
    // m_Listener stays valid.
    hr = primary->QueryInterface(IID_IDirectSound3DListener8, reinterpret_cast<void**>(&m_Listener));
    primary.Reset();
    if (FAILED(hr))
    {
        VN_DXERR(hr);
        return false;
    }
    return true;
}

// The order matters: unloading a segment needs the performance, so records go first. The
// performance is closed down before its release, and the device goes last because buffers and
// listener were made from it.
void CSound::Shutdown()
{
    ReleaseAllSounds();
    if (m_Performance) m_Performance->CloseDown();
    VN_SAFE_RELEASE(m_Performance);
    VN_SAFE_RELEASE(m_Loader);
    VN_SAFE_RELEASE(m_Listener);
    VN_SAFE_RELEASE(m_DirectSound);
}

// ---- Records and names.

vn_Sound* CSound::NewRecord(const char* name, uint32_t flags)
{
    // The linked list owns the records and keeps them in order of creation. A record starts
    // without sound data; LoadSound fills it in.
    auto* sound = new vn_Sound;
    sound->name = RecordName(StripTag(name));
    sound->flags = flags;
    if (m_Last)
        m_Last->next = sound;
    else
        m_First = sound;
    m_Last = sound;
    // The map only points at records. When a further instance of a name is made, it takes over the
    // entry, so FindSound returns the newest one; the older ones are still reached through the
    // list.
    m_Names[UpperCase(sound->name)] = sound;
    return sound;
}

vn_Sound* CSound::AddSound(const char* name, int flags, bool lookUpFirst)
{
    if (!name || !*name || !m_DirectSound) return nullptr;
    // A record found here is returned with the flags it already has; the flags argument counts
    // only for a new record.
    if (lookUpFirst)
        if (vn_Sound* known = FindSound(name)) return known;
    return NewRecord(name, flags == -1 ? 0u : uint32_t(flags));
}

vn_Sound* CSound::FindSound(const char* name)
{
    if (!name || !*name) return nullptr;
    // Keys are built in the same way as in NewRecord, without tag and in upper case, so
    // "(Snd)Boom.wav" and "boom.WAV" find the same record.
    std::string key = UpperCase(StripTag(name));
    auto it = m_Names.find(key);
    // A name without extension also finds the record made for it, which carries ".wav".
    if (it == m_Names.end() && key.find('.') == std::string::npos) it = m_Names.find(key + ".WAV");
    return it == m_Names.end() ? nullptr : it->second;
}

bool CSound::IsSoundRecord(const vn_Sound* sound) const
{
    // Compares addresses only and never reads through the given pointer, so PlaySound can ask
    // about a remembered record that may no longer exist. A null pointer gives false.
    for (const vn_Sound* s = m_First; s && sound; s = s->next)
        if (s == sound) return true;
    return false;
}

// ---- Loading.

void CSound::ReleaseInterfaces(vn_Sound* sound)
{
    // The segment's instruments were downloaded to the performance by LoadMusic, so they are
    // unloaded there while the segment still exists.
    if (sound->segment && m_Performance) sound->segment->Unload(m_Performance);
    VN_SAFE_RELEASE(sound->segment);
    VN_SAFE_RELEASE(sound->buffer3D);
    VN_SAFE_RELEASE(sound->buffer);
}

bool CSound::CreateSoundBuffer(vn_Sound* sound, const WAVEFORMATEX& format, uint32_t size)
{
    DSBUFFERDESC desc;
    // SetVolume and SetFrequency fail on a buffer created without the matching control flag. The
    // position flag gives the more exact play position that PauseSounds stores.
    desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY | DSBCAPS_GETCURRENTPOSITION2;
    if (Switches().embedded) desc.dwFlags |= DSBCAPS_STICKYFOCUS;
    // A stereo sound never becomes a 3D buffer: it plays plain.
    if ((sound->flags & VN_SOUND_3D) && format.nChannels == 1)
        desc.dwFlags |= DSBCAPS_CTRL3D | DSBCAPS_MUTE3DATMAXDISTANCE;
    desc.dwBufferBytes = size;
    desc.lpwfxFormat = &format;
    sound->bufferSize = size;
    HRESULT hr = m_DirectSound->CreateSoundBuffer(&desc, &sound->buffer, nullptr);
    if (FAILED(hr))
    {
        VN_DXERR(hr);
        return false;
    }
    // If the 3D interface is refused, the buffer already made stays in the record; LoadSound
    // releases it when the load fails.
    if ((desc.dwFlags & DSBCAPS_CTRL3D) &&
        FAILED(hr = sound->buffer->QueryInterface(IID_IDirectSound3DBuffer8,
                                                  reinterpret_cast<void**>(&sound->buffer3D))))
    {
        VN_DXERR(hr);
        return false;
    }
    return true;
}

bool CSound::LoadWave(vn_Sound* sound)
{
    const vn_FileBuffer* file = sound->fileData;
    const uint8_t* fmt = nullptr;
    const uint8_t* pcm = nullptr;
    uint32_t pcmSize = 0;
    uint32_t fmtSize = 0;
    // The plain format fields read below reach up to byte 16 of the chunk, so a shorter chunk is
    // refused before any of them is touched.
    if (!qk_ParseWaveHeader(file->data, file->size, &fmt, &pcm, &pcmSize, &fmtSize) || fmtSize < 16)
    {
        vn_LogMessage("Sound file %s: not a WAVE file with format and data chunks.", sound->name.c_str());
        return false;
    }
    // The format as the file gives it, with the extension of an extensible one; the buffer
    // decides what it plays.
    WAVEFORMATEXTENSIBLE whole;
    // A reference to the head of the larger structure, so a reader that follows the pointer to an
    // extensible format finds the extension right behind it.
    WAVEFORMATEX& format = whole.Format;
    format.wFormatTag = pl_Le16(fmt);
    format.nChannels = pl_Le16(fmt + 2);
    format.nSamplesPerSec = pl_Le32(fmt + 4);
    format.nBlockAlign = pl_Le16(fmt + 12);
    format.wBitsPerSample = pl_Le16(fmt + 14);
    // Worked out from rate and frame size, so the file's own value for this field is not used.
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    // The extension size is at bytes 16 and 17, which exist only in a chunk of at least 18 bytes.
    format.cbSize = fmtSize >= 18 ? pl_Le16(fmt + 16) : 0;
    if (format.wFormatTag == WAVE_FORMAT_EXTENSIBLE)
    {
        // Both sizes are tested: the one the format announces and the one the chunk really has.
        // The reads below go up to byte 40.
        if (format.cbSize < kWaveFormatExtensionBytes || fmtSize < 18u + kWaveFormatExtensionBytes)
        {
            vn_LogMessage("Sound file %s: its extensible format chunk is cut short.", sound->name.c_str());
            return false;
        }
        whole.wValidBitsPerSample = pl_Le16(fmt + 18);
        whole.dwChannelMask = pl_Le32(fmt + 20);
        whole.SubFormat.Data1 = pl_Le32(fmt + 24);
        whole.SubFormat.Data2 = pl_Le16(fmt + 28);
        whole.SubFormat.Data3 = pl_Le16(fmt + 30);
        std::memcpy(whole.SubFormat.Data4, fmt + 32, sizeof whole.SubFormat.Data4);
    }
    else
        format.cbSize = 0; // the buffer reads no extension of another tag
    if (!pl_DirectSoundTakesFormat(&format))
    {
        vn_LogMessage("Sound file %s: its format (%s) is not played.", sound->name.c_str(),
                      pl_WaveFormatName(&format).c_str());
        return false;
    }
    // Drops a broken last frame: 1003 bytes of 4-byte frames give 1003 - 3 = 1000.
    uint32_t bytes = pcmSize - pcmSize % format.nBlockAlign;
    if (bytes == 0)
    {
        vn_LogMessage("Sound file %s holds no sound.", sound->name.c_str());
        return false;
    }
    // The smallest buffer (4 bytes, whole frames of any format) may hold a little silence more.
    uint32_t size = std::max<uint32_t>(bytes, DSBSIZE_MIN);
    if (!CreateSoundBuffer(sound, format, size)) return false;
    void* first = nullptr;
    DWORD firstBytes = 0;
    if (!LockWhole(sound->buffer, &first, &firstBytes)) return false;
    // Bounded by both sizes: the buffer may be larger than the data because of the minimum size,
    // and the lock says how much can be written.
    std::memcpy(first, pcm, std::min<uint32_t>(bytes, firstBytes));
    sound->buffer->Unlock(first, firstBytes, nullptr, 0);
    return true;
}

bool CSound::LoadOgg(vn_Sound* sound)
{
    // The read position lives in this local, so each load decodes from the start and leaves the
    // file bytes untouched.
    vn_SoundMemory memory{sound->fileData->data, sound->fileData->size, 0};
    const ov_callbacks callbacks{SoundMemoryRead,
                                 [](void* m, ogg_int64_t offset, int origin)
                                 { return SoundMemorySeek(m, offset, origin); },
                                 SoundMemoryClose, SoundMemoryTell};
    OggVorbis_File vorbis;
    // A failed open leaves nothing to clear, which is why the guard that calls ov_clear is set up
    // only after it.
    if (ov_open_callbacks(&memory, &vorbis, nullptr, 0, callbacks) != 0) return false;
    struct Closer
    {
        OggVorbis_File* file;
        ~Closer() { ov_clear(file); }
    } closer{&vorbis};
    const vorbis_info* info = ov_info(&vorbis, -1);
    // Negative when the length cannot be told; the range check below turns that away together with
    // an empty stream.
    ogg_int64_t samples = ov_pcm_total(&vorbis, -1);
    if (!info || (info->channels != 1 && info->channels != 2) || info->rate < long(DSBFREQUENCY_MIN) ||
        info->rate > long(DSBFREQUENCY_MAX))
    {
        vn_LogMessage("Sound file %s: only Ogg Vorbis of one or two channels is played.",
                      sound->name.c_str());
        return false;
    }
    // The announced length sizes the buffer: it must be a real count and fit one buffer.
    const uint64_t frameBytes = uint64_t(info->channels) * 2;
    // Divides the limit instead of multiplying the count, so a huge announced length cannot
    // overflow. A stereo frame has 2 * 2 = 4 bytes, so at most DSBSIZE_MAX / 4 frames pass.
    if (samples <= 0 || uint64_t(samples) > DSBSIZE_MAX / frameBytes)
    {
        vn_LogMessage("Sound file %s: the Ogg Vorbis length is out of range.", sound->name.c_str());
        return false;
    }
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = WORD(info->channels);
    format.nSamplesPerSec = DWORD(info->rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = WORD(frameBytes);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
    uint32_t size = std::max<uint32_t>(uint32_t(uint64_t(samples) * frameBytes), DSBSIZE_MIN);
    if (!CreateSoundBuffer(sound, format, size)) return false;
    void* first = nullptr;
    DWORD firstBytes = 0;
    if (!LockWhole(sound->buffer, &first, &firstBytes)) return false;
    auto* out = static_cast<char*>(first);
    size_t done = 0;
    bool ok = true;
    // Each read is bounded by the room left: a stream longer than it announced is cut there.
    while (done < firstBytes)
    {
        int bitstream = 0;
        // Asks for little-endian, 2-byte, signed samples, the layout of the 16-bit PCM buffer.
        // ov_read may deliver less than was asked, so the loop advances by what it returned.
        long got =
            ov_read(&vorbis, out + done, int(std::min<size_t>(4096, firstBytes - done)), 0, 2, 1, &bitstream);
        if (got == 0) break;
        // Any negative result, a gap in the data included, fails the whole load. The loop is left
        // with break rather than return so that the buffer is still unlocked.
        if (got < 0)
        {
            vn_LogMessage("Sound file %s: the Ogg Vorbis data is damaged.", sound->name.c_str());
            ok = false;
            break;
        }
        done += size_t(got);
    }
    sound->buffer->Unlock(first, firstBytes, nullptr, 0);
    return ok;
}

bool CSound::LoadMusic(vn_Sound* sound, const char* extension)
{
    if (!m_Loader || !m_Performance) return false;
    DMUS_OBJECTDESC desc;
    // Tells the loader which fields of the description count: here the class and the memory block,
    // with no file name.
    desc.dwValidData = DMUS_OBJ_CLASS | DMUS_OBJ_MEMORY;
    desc.guidClass = CLSID_DirectMusicSegment;
    desc.llMemLength = sound->fileData->size;
    desc.pbMemData = sound->fileData->data;
    HRESULT hr =
        m_Loader->GetObject(&desc, IID_IDirectMusicSegment8, reinterpret_cast<void**>(&sound->segment));
    if (FAILED(hr))
    {
        // The extension comes from Extension in upper case, so a plain strcmp is enough.
        if (hr == DMUS_E_LOADER_FAILEDCREATE && std::strcmp(extension, "MP3") == 0)
            vn_LogMessage("MP3 files must be XXX encoded, can't load (%s)", sound->name.c_str());
        else
            VN_DXERR(hr);
        return false;
    }
    // Marks the segment as a standard MIDI file so that its instruments are chosen accordingly. It
    // has to come before Download, which sends those instruments; a failure is only reported.
    if (std::strcmp(extension, "MID") == 0 || std::strcmp(extension, "RMI") == 0)
        if (FAILED(hr = sound->segment->SetParam(GUID_StandardMIDIFile, 0xFFFFFFFFu, 0, 0, nullptr)))
            VN_DXERR(hr);
    if (FAILED(hr = sound->segment->Download(m_Performance)))
    {
        VN_DXERR(hr);
        return false;
    }
    return true;
}

// Works as a reload too: whatever the record holds is unloaded first. On success the record has a
// buffer or a segment and is counted in the totals; on failure it holds neither, and its file data
// is freed.
bool CSound::LoadSound(vn_Sound* sound)
{
    if (!m_DirectSound || !sound) return false;
    UnloadSound(sound);
    // Runs before the new file is counted, so the total may go over the limit by the file loaded
    // next, until a later load evicts again.
    EvictSounds();
    if (!sound->fileData) sound->fileData = vn_ReadImageFile(sound->name.c_str());
    if (!sound->fileData)
    {
        vn_LogMessage("Can't load or find sound file (%s).", sound->name.c_str());
        return false;
    }
    const std::string extension = Extension(sound->name);
    bool ok = false;
    if (extension == "MID" || extension == "MP3" || extension == "SGT" || extension == "RMI")
        ok = LoadMusic(sound, extension.c_str());
    else if (extension == "WAV")
        ok = LoadWave(sound);
    else
        ok = LoadOgg(sound);
    if (!ok)
    {
        ReleaseInterfaces(sound);
        qk_FreeFileBuffer(&sound->fileData);
        return false;
    }
    // Only buffers have a frequency to read; a music segment skips this.
    if (sound->buffer)
    {
        DWORD frequency = 0;
        sound->buffer->GetFrequency(&frequency);
        sound->currentFrequency = sound->nativeFrequency = frequency;
    }
    ++m_LoadedCount;
    // The total counts file sizes, not buffer sizes; UnloadSound takes off the same figure.
    m_BytesInUse += sound->fileData->size;
    m_PeakBytes = std::max(m_PeakBytes, m_BytesInUse);
    return true;
}

void CSound::EvictSounds()
{
    // Unloads idle sounds until the total is within the limit or no candidate is left. Music,
    // sounds never started and sounds still playing are passed over. With idle buffers started at
    // 1000 and 5000, the one from 5000 goes first.
    const uint64_t limit = Switches().memoryLimit;
    while (m_BytesInUse > limit)
    {
        // The most recently started idle buffer goes first (the order stored scenes were tuned to).
        vn_Sound* victim = nullptr;
        for (vn_Sound* s = m_First; s; s = s->next)
            if (s->buffer && s->lastPlayTime != 0 && !IsSoundPlaying(s) &&
                (!victim || s->lastPlayTime > victim->lastPlayTime))
                victim = s;
        if (!victim) return;
        // Unloading clears the buffer, so the same record cannot be picked twice and the loop
        // comes to an end.
        UnloadSound(victim);
    }
}

// Frees the sound data but keeps the record in the list and under its name, so a later PlaySound
// loads it again.
bool CSound::UnloadSound(vn_Sound* sound)
{
    if (!sound || !sound->Loaded()) return false;
    // Stopping needs the buffer or segment, so it comes before the release; the file data goes
    // last, after the interfaces made from it.
    StopSound(sound);
    ReleaseInterfaces(sound);
    if (sound->fileData) m_BytesInUse -= std::min<uint64_t>(m_BytesInUse, sound->fileData->size);
    if (m_LoadedCount) --m_LoadedCount;
    qk_FreeFileBuffer(&sound->fileData);
    return true;
}

// ---- Playing.

vn_Sound* CSound::IdleInstance(vn_Sound* playing)
{
    // Another record of the name that has finished plays again; at most a fixed number play.
    int instances = 0;
    // Records that are not loaded count towards the maximum but are not reused. The playing record
    // itself is counted and skipped.
    for (vn_Sound* s = m_First; s; s = s->next)
    {
        if (pl_CompareNoCase(s->name.c_str(), playing->name.c_str()) != 0) continue;
        ++instances;
        if (s != playing && s->Loaded() && !IsSoundPlaying(s)) return s;
    }
    if (instances >= kSoundMaxInstances) return nullptr;
    return NewRecord(playing->name.c_str(), playing->flags);
}

bool CSound::PlaySound(vn_Sound* sound, int flags, int volume, int coneOutsideVolume, float minDistance,
                       float maxDistance, float coneInsideAngle, float coneOutsideAngle,
                       const float* position)
{
    if (!m_DirectSound || !sound) return true;
    const vn_SoundSwitches switches = Switches();
    // Flags of -1 mean "keep the record's own". Different flags force a reload, because a buffer's
    // 3D ability is fixed when it is created.
    if (!sound->Loaded() || (flags != -1 && uint32_t(flags) != sound->flags) || switches.reloadEveryPlay)
    {
        if (flags != -1) sound->flags = uint32_t(flags);
        if (!LoadSound(sound)) return false;
    }
    // Tested after the load, so a sound played while sound is off is still loaded and ready for
    // later.
    if (!switches.soundOn || ((sound->flags & VN_SOUND_MUSIC) && !switches.musicOn)) return false;
    const uint32_t now = timeGetTime();
    if (sound->flags & VN_SOUND_EXCLUSIVE)
    {
        // The unsigned difference stays right when the millisecond clock wraps: a start at
        // 0xFFFFFFF0 and a present time of 50 give 66.
        if (m_RepeatInterval > 0 && sound->lastPlayTime != 0 &&
            now - sound->lastPlayTime < uint32_t(m_RepeatInterval))
            return false;
        // The remembered sound may be this one, so an exclusive sound does not restart while it is
        // still playing.
        if (m_LastExclusive && IsSoundRecord(m_LastExclusive) && IsSoundPlaying(m_LastExclusive))
            return false;
    }
    // One piece of music at a time: starting another unloads the one before, which also stops it.
    if ((sound->flags & VN_SOUND_MUSIC) && m_LastMusic && m_LastMusic != sound &&
        IsSoundRecord(m_LastMusic) && IsSoundPlaying(m_LastMusic))
        UnloadSound(m_LastMusic);
    if (!sound->Loaded()) return false;
    if (IsSoundPlaying(sound))
    {
        if (!(sound->flags & VN_SOUND_INSTANCES)) return false;
        vn_Sound* instance = IdleInstance(sound);
        if (!instance) return false;
        if (!instance->Loaded() && !LoadSound(instance)) return false;
        // The instance was chosen or made as one that is not playing, so the nested call does not
        // come back into this branch.
        return PlaySound(instance, flags, volume, coneOutsideVolume, minDistance, maxDistance,
                         coneInsideAngle, coneOutsideAngle, position);
    }
    if (sound->buffer3D)
    {
        // The 3D settings and the volume are applied before the start, so that the first moment is
        // already heard with them. Without a position the buffer keeps its last one.
        if (position) SetSoundPosition(sound, position);
        SetMinDistance(sound, minDistance);
        SetMaxDistance(sound, maxDistance);
        SetConeInsideAngle(sound, coneInsideAngle);
        SetConeOutsideAngle(sound, coneOutsideAngle);
        SetConeOutsideVolume(sound, coneOutsideVolume);
    }
    SetSoundVolume(sound, volume);
    HRESULT hr = S_OK;
    if (sound->segment)
    {
        sound->segment->SetRepeats((sound->flags & VN_SOUND_LOOP) ? DMUS_SEG_REPEAT_INFINITE : 0);
        hr = m_Performance->PlaySegmentEx(sound->segment, nullptr, nullptr, DMUS_SEGF_NOINVALIDATE, 0,
                                          nullptr, nullptr, nullptr);
    }
    else
        hr = sound->buffer->Play(0, 0, (sound->flags & VN_SOUND_LOOP) ? DSBPLAY_LOOPING : 0);
    if (FAILED(hr))
    {
        VN_DXERR(hr);
        return false;
    }
    if (sound->flags & VN_SOUND_EXCLUSIVE) m_LastExclusive = sound;
    if (sound->flags & VN_SOUND_MUSIC) m_LastMusic = sound;
    // Zero is kept for "never started", so a start at clock value 0 is stored as 1.
    sound->lastPlayTime = now ? now : 1;
    sound->stopped = false;
    return true;
}

bool CSound::StopSound(vn_Sound* sound)
{
    if (!sound || !sound->Loaded()) return false;
    // Stopping also cancels a pause, so the sound does not come back on the next resume.
    sound->paused = 0;
    sound->stopped = true;
    if (sound->segment)
    {
        if (m_Performance) m_Performance->StopEx(sound->segment, 0, 0);
        return true;
    }
    sound->buffer->Stop();
    // Stop leaves the play position where it was; without the rewind the next Play would go on
    // from there.
    sound->buffer->SetCurrentPosition(0);
    return true;
}

bool CSound::IsSoundPlaying(vn_Sound* sound)
{
    if (!sound || !sound->Loaded()) return false;
    if (sound->segment)
    {
        // The performance starts a segment a little after the request and would deny it until
        // then. A stopped segment gets no such grace.
        if (sound->lastPlayTime && !sound->stopped && timeGetTime() - sound->lastPlayTime < kMusicStartGrace)
            return true;
        return m_Performance && m_Performance->IsPlaying(sound->segment, nullptr) == S_OK;
    }
    DWORD status = 0;
    HRESULT hr = sound->buffer->GetStatus(&status);
    if (FAILED(hr))
    {
        VN_DXERR(hr);
        return false;
    }
    return status & DSBSTATUS_PLAYING;
}

int CSound::GetSoundVolume(vn_Sound* sound)
{
    // Gives the converted level, so a sound played at 50 percent reads back as -4800.
    return sound && sound->Loaded() ? sound->volume : -1;
}

bool CSound::SetSoundVolume(vn_Sound* sound, int volume)
{
    if (!sound || !sound->Loaded()) return true;
    sound->volume = VolumeFromArgument(volume);
    HRESULT hr = S_OK;
    if (sound->segment)
    {
        VN_ComPtr<IDirectMusicAudioPath8> path;
        // Music volume is set on the performance's default audio path, not on the segment, so it
        // affects everything played through that path.
        if (m_Performance && SUCCEEDED(hr = m_Performance->GetDefaultAudioPath(path.Out())))
            hr = path->SetVolume(std::max(sound->volume, DMUS_VOLUME_MIN), 0);
    }
    else
        hr = sound->buffer->SetVolume(sound->volume);
    if (FAILED(hr))
    {
        VN_DXERR(hr);
        return false;
    }
    return true;
}

bool CSound::SetSoundFrequency(vn_Sound* sound, uint32_t hertz)
{
    if (!sound || !sound->Loaded()) return true;
    // Zero is left out of the clamp because DirectSound takes it as "back to the original rate".
    // Other values are held within range: with a device minimum of 8000, a request for 50 becomes
    // 8000.
    if (hertz != 0)
        hertz = std::clamp<uint32_t>(hertz, std::max<uint32_t>(m_MinSecondaryRate, DSBFREQUENCY_MIN),
                                     DSBFREQUENCY_MAX);
    sound->currentFrequency = hertz ? hertz : sound->nativeFrequency;
    if (sound->segment) return false;
    HRESULT hr = sound->buffer->SetFrequency(hertz);
    if (FAILED(hr))
    {
        VN_DXERR(hr);
        return false;
    }
    return true;
}

uint32_t CSound::GetSoundFrequency(vn_Sound* sound, bool native)
{
    if (!sound) return 0;
    // The rate is known only after loading, so a mere question can read the file and evict other
    // sounds.
    if (!sound->Loaded() && !LoadSound(sound)) return 0;
    return native ? sound->nativeFrequency : sound->currentFrequency;
}

bool CSound::Has3D(vn_Sound* sound) const
{
    // True only for a loaded mono sound with the 3D flag; the 3D setters below return false for
    // any other.
    return sound && sound->buffer3D;
}

bool CSound::SetSoundPosition(vn_Sound* sound, const float* position)
{
    if (!Has3D(sound) || !position) return false;
    HRESULT hr = sound->buffer3D->SetPosition(position[0], position[1], position[2], DS3D_IMMEDIATE);
    return !VN_DXERR(hr);
}

bool CSound::SetMinDistance(vn_Sound* sound, float distance)
{
    if (!Has3D(sound)) return false;
    // The value as asked for is stored so that PauseSounds can give it back to PlaySound on
    // resume. The same holds for the other 3D settings below.
    sound->minDistance = distance;
    return !VN_DXERR(sound->buffer3D->SetMinDistance(distance, DS3D_IMMEDIATE));
}

bool CSound::SetMaxDistance(vn_Sound* sound, float distance)
{
    if (!Has3D(sound)) return false;
    sound->maxDistance = distance;
    return !VN_DXERR(sound->buffer3D->SetMaxDistance(distance, DS3D_IMMEDIATE));
}

bool CSound::SetConeOutsideVolume(vn_Sound* sound, int volume)
{
    if (!Has3D(sound)) return false;
    sound->coneOutsideVolume = VolumeFromArgument(volume);
    return !VN_DXERR(sound->buffer3D->SetConeOutsideVolume(sound->coneOutsideVolume, DS3D_IMMEDIATE));
}

namespace
{
DWORD WholeDegrees(float degrees)
{
    // A non-finite angle counts as the full circle, since casting it to an integer is undefined.
    // Fractions are cut off: 90.9 gives 90.
    return std::isfinite(degrees) ? DWORD(std::clamp(degrees, 0.0f, 360.0f)) : 360;
}
} // namespace

bool CSound::SetConeInsideAngle(vn_Sound* sound, float degrees)
{
    if (!Has3D(sound)) return false;
    sound->coneInsideAngle = degrees;
    DWORD inside = WholeDegrees(degrees);
    // DirectSound needs the inside angle to be no larger than the outside one. Setting 120 inside
    // while 90 is stored outside sends 120 and 120; the stored 90 stays as it was.
    DWORD outside = std::max(inside, WholeDegrees(sound->coneOutsideAngle));
    return !VN_DXERR(sound->buffer3D->SetConeAngles(inside, outside, DS3D_IMMEDIATE));
}

bool CSound::SetConeOutsideAngle(vn_Sound* sound, float degrees)
{
    if (!Has3D(sound)) return false;
    sound->coneOutsideAngle = degrees;
    DWORD outside = WholeDegrees(degrees);
    // Here the inside angle gives way: setting 90 outside with 120 stored inside sends 90 and 90.
    // A later 200 outside sends 120 and 200, because the stored inside angle was never cut.
    DWORD inside = std::min(outside, WholeDegrees(sound->coneInsideAngle));
    return !VN_DXERR(sound->buffer3D->SetConeAngles(inside, outside, DS3D_IMMEDIATE));
}

// ---- By name.

bool CSound::PlaySoundByName(const char* name, int flags, int volume, int coneOutsideVolume,
                             float minDistance, float maxDistance, float coneInsideAngle,
                             float coneOutsideAngle, const float* position)
{
    if (!m_DirectSound || !name || !*name) return false;
    vn_Sound* sound = FindSound(name);
    // The lookup has just failed, so AddSound is told not to repeat it.
    if (!sound) sound = AddSound(name, flags, false);
    return PlaySound(sound, flags, volume, coneOutsideVolume, minDistance, maxDistance, coneInsideAngle,
                     coneOutsideAngle, position);
}

bool CSound::StopSoundByName(const char* name)
{
    vn_Sound* sound = m_DirectSound ? FindSound(name) : nullptr;
    return sound && StopSound(sound);
}

bool CSound::UnloadSoundByName(const char* name)
{
    vn_Sound* sound = m_DirectSound ? FindSound(name) : nullptr;
    return sound && UnloadSound(sound);
}

bool CSound::IsPlayingByName(const char* name)
{
    vn_Sound* sound = m_DirectSound ? FindSound(name) : nullptr;
    return sound && IsSoundPlaying(sound);
}

int CSound::GetVolumeByName(const char* name)
{
    vn_Sound* sound = m_DirectSound ? FindSound(name) : nullptr;
    return sound ? GetSoundVolume(sound) : -1;
}

uint32_t CSound::GetFrequencyByName(const char* name, bool native)
{
    vn_Sound* sound = m_DirectSound ? FindSound(name) : nullptr;
    return sound ? GetSoundFrequency(sound, native) : 0;
}

bool CSound::SetVolumeByName(const char* name, int volume)
{
    if (!m_DirectSound || !name || !*name) return false;
    vn_Sound* sound = FindSound(name);
    if (!sound) sound = AddSound(name, 0, false);
    SetSoundVolume(sound, volume);
    return true;
}

bool CSound::SetFrequencyByName(const char* name, uint32_t hertz)
{
    if (!m_DirectSound || !name || !*name) return false;
    vn_Sound* sound = FindSound(name);
    if (!sound) sound = AddSound(name, 0, false);
    SetSoundFrequency(sound, hertz);
    return true;
}

bool CSound::SetSoundPositionByName(const char* name, const float* position)
{
    if (!m_DirectSound || !position) return false;
    vn_Sound* sound = FindSound(name);
    // An unknown name counts as success, since there is nothing to move.
    return !sound || SetSoundPosition(sound, position);
}

// ---- Whole system.

void CSound::StopAllSounds()
{
    for (vn_Sound* s = m_First; s; s = s->next)
        StopSound(s);
}

void CSound::ReleaseAllSounds()
{
    for (vn_Sound* s = m_First; s;)
    {
        // Read before the record is deleted, because the link is part of it.
        vn_Sound* next = s->next;
        UnloadSound(s);
        // UnloadSound returns early for a record that is not loaded, yet such a record may still
        // hold file data.
        qk_FreeFileBuffer(&s->fileData);
        delete s;
        s = next;
    }
    m_First = m_Last = nullptr;
    m_Names.clear();
    // These do not own their records. Left set, they could later match a new record that happens
    // to get the same address.
    m_LastExclusive = m_LastMusic = nullptr;
}

void CSound::PauseSounds(bool resume)
{
    for (vn_Sound* s = m_First; s; s = s->next)
    {
        // Only buffers are paused; music segments play on.
        if (!s->buffer) continue;
        if (!resume && IsSoundPlaying(s))
        {
            // The position is read before StopSound rewinds the buffer, and the paused mark is set
            // after it because StopSound clears that mark.
            DWORD play = 0;
            s->buffer->GetCurrentPosition(&play, nullptr);
            StopSound(s);
            s->pausedPosition = play;
            s->paused = 1;
        }
        else if (resume && s->paused)
        {
            // Play starts at the current position, so setting it first makes the sound go on where
            // it was paused. The stored flags match the record's own, so they cause no reload that
            // would lose this position.
            s->buffer->SetCurrentPosition(s->pausedPosition);
            s->paused = 0;
            PlaySound(s, int(s->flags), s->volume, s->coneOutsideVolume, s->minDistance, s->maxDistance,
                      s->coneInsideAngle, s->coneOutsideAngle, nullptr);
        }
    }
}

bool CSound::UpdateListener(const float position[3], const float front[3], const float top[3])
{
    if (!position || !front || !top) return false;
    if (SameVector(position, m_ListenerPosition) && SameVector(front, m_ListenerFront) &&
        SameVector(top, m_ListenerTop))
        return true;
    if (m_Listener)
    {
        // Position and orientation are deferred and committed together, so the mixer recalculates
        // once and never hears the new place with the old direction.
        HRESULT hr = m_Listener->SetPosition(position[0], position[1], position[2], DS3D_DEFERRED);
        if (SUCCEEDED(hr))
            hr = m_Listener->SetOrientation(front[0], front[1], front[2], top[0], top[1], top[2],
                                            DS3D_DEFERRED);
        if (SUCCEEDED(hr)) hr = m_Listener->CommitDeferredSettings();
        if (FAILED(hr))
        {
            VN_DXERR(hr);
            return false;
        }
    }
    // Stored only when the device took the values, so after a failure the same vectors are sent
    // again on the next call. Without a listener they are simply remembered.
    std::memcpy(m_ListenerPosition, position, sizeof m_ListenerPosition);
    std::memcpy(m_ListenerFront, front, sizeof m_ListenerFront);
    std::memcpy(m_ListenerTop, top, sizeof m_ListenerTop);
    return true;
}

bool CSound::SetDopplerFactor(float factor)
{
    return m_Listener && !VN_DXERR(m_Listener->SetDopplerFactor(factor, DS3D_IMMEDIATE));
}

bool CSound::SetRolloffFactor(float factor)
{
    return m_Listener && !VN_DXERR(m_Listener->SetRolloffFactor(factor, DS3D_IMMEDIATE));
}

bool CSound::SetDistanceFactor(float factor)
{
    // The factor is the number of metres in one scene unit, so a scene measured in centimetres
    // would use 0.01.
    return m_Listener && !VN_DXERR(m_Listener->SetDistanceFactor(factor, DS3D_IMMEDIATE));
}
