// Sound.h - the sound system: named sound records loaded on demand from the scene's files, WAV
// and Ogg Vorbis as DirectSound buffers (optionally 3D), MIDI, RMI and MP3 as DirectMusic
// segments; one 3D listener that follows the camera.
//
// Without a sound device (or with "-nosound") the DirectSound object stays null: no record is
// ever made, a play by record succeeds silently and every operation by name fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "foundation/DeviceServices.h"
#include "win32/WinTypes.h"

struct IDirectSound8;
struct IDirectSoundBuffer8;
struct IDirectSound3DBuffer8;
struct IDirectSound3DListener8;
struct IDirectMusicLoader8;
struct IDirectMusicPerformance8;
struct IDirectMusicSegment8;
struct vn_FileBuffer;
struct WAVEFORMATEX;

// Play flags of a record.
enum vn_SoundFlags : uint32_t
{
    VN_SOUND_3D = 0x01,
    VN_SOUND_EXCLUSIVE =
        0x02,              // not while the last exclusive sound plays, nor again within the repeat interval
    VN_SOUND_MUSIC = 0x08, // one music record plays at a time
    VN_SOUND_INSTANCES = 0x40, // a playing sound starts a further instance
    VN_SOUND_LOOP = 0x80,
};

// Loudest and softest volumes, in hundredths of a decibel.
constexpr int32_t kSoundVolumeFull = 0;
constexpr int32_t kSoundVolumeSilent = -10000;
// Instances of one name that may play at once (records made for flag 0x40).
constexpr int kSoundMaxInstances = 16;

// One sound record; plug-ins and behaviours hold it as a handle (no plug-in reads its fields).
struct vn_Sound
{
    vn_FileBuffer* fileData = nullptr; // the whole file, owned, kept while loaded
    std::string name;                  // the name given, ".wav" added when it has no "."
    uint32_t lastPlayTime = 0;         // multimedia-timer ms of the last start; 0 never
    IDirectSoundBuffer8* buffer = nullptr;
    IDirectSound3DBuffer8* buffer3D = nullptr;
    IDirectMusicSegment8* segment = nullptr;
    uint32_t flags = 0; // vn_SoundFlags; other bits are kept
    int32_t volume = 0; // hundredths of a decibel, as last set
    uint32_t currentFrequency = 0;
    uint32_t nativeFrequency = 0;
    uint32_t bufferSize = 0; // bytes of PCM data
    uint32_t pausedPosition = 0;
    uint8_t paused = 0;
    bool stopped = false; // stopped since its last start (music then no longer counts as starting)
    int32_t coneOutsideVolume = 0;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float coneInsideAngle = 0.0f;
    float coneOutsideAngle = 0.0f;
    vn_Sound* next = nullptr;

    bool Loaded() const { return buffer || segment; }
};

// The game variables and start-up switches the sound system reads, asked for on each use.
struct vn_SoundSwitches
{
    bool noSound = false; // "-nosound"
    bool soundOn = true;
    bool musicOn = true;
    bool reloadEveryPlay = false;
    uint64_t memoryLimit = 3000000; // bytes of sound files kept loaded
    bool embedded = false;          // the buffers keep playing without the focus (sticky focus)
};

class CSound final : public vn_SoundSystem
{
public:
    CSound();
    ~CSound() override;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    bool Initialize(HWND window);
    void Shutdown();

    // ---- By record.
    vn_Sound* AddSound(const char* name, int flags, bool lookUpFirst) override;
    vn_Sound* FindSound(const char* name) override;
    bool LoadSound(vn_Sound* sound) override;
    // flags -1 keeps the record's flags; position points to three floats or is null.
    bool PlaySound(vn_Sound* sound, int flags, int volume, int coneOutsideVolume, float minDistance,
                   float maxDistance, float coneInsideAngle, float coneOutsideAngle,
                   const float* position) override;
    bool StopSound(vn_Sound* sound) override;
    bool UnloadSound(vn_Sound* sound) override;
    bool IsSoundPlaying(vn_Sound* sound) override;
    int GetSoundVolume(vn_Sound* sound) override;
    bool SetSoundVolume(vn_Sound* sound, int volume) override;
    bool SetSoundFrequency(vn_Sound* sound, uint32_t hertz) override;
    uint32_t GetSoundFrequency(vn_Sound* sound, bool native) override;
    bool SetSoundPosition(vn_Sound* sound, const float* position) override;
    bool SetMinDistance(vn_Sound* sound, float distance);
    bool SetMaxDistance(vn_Sound* sound, float distance);
    bool SetConeOutsideVolume(vn_Sound* sound, int volume);
    bool SetConeInsideAngle(vn_Sound* sound, float degrees);
    bool SetConeOutsideAngle(vn_Sound* sound, float degrees);
    // True when the handle is one of this system's live records (plug-ins hand records back).
    bool IsSoundRecord(const vn_Sound* sound) const override;

    // ---- By name.
    bool PlaySoundByName(const char* name, int flags, int volume, int coneOutsideVolume, float minDistance,
                         float maxDistance, float coneInsideAngle, float coneOutsideAngle,
                         const float* position) override;
    bool StopSoundByName(const char* name) override;
    bool UnloadSoundByName(const char* name) override;
    bool IsPlayingByName(const char* name) override;
    int GetVolumeByName(const char* name) override;
    uint32_t GetFrequencyByName(const char* name, bool native) override;
    bool SetVolumeByName(const char* name, int volume) override;
    bool SetFrequencyByName(const char* name, uint32_t hertz) override;
    bool SetSoundPositionByName(const char* name, const float* position) override;

    // ---- Whole system.
    void StopAllSounds() override;
    void ReleaseAllSounds();
    void PauseSounds(bool resume);
    bool HasDevice() const override { return m_DirectSound != nullptr; }
    bool UpdateListener(const float position[3], const float front[3], const float top[3]) override;
    bool SetDopplerFactor(float factor);
    bool SetRolloffFactor(float factor);
    bool SetDistanceFactor(float factor);

    // Volume argument (percent above 0, else hundredths of a decibel) in hundredths of a
    // decibel, within -10000..0.
    static int32_t VolumeFromArgument(int volume);

    // The settings read on each use; the application installs its game variables here.
    std::function<vn_SoundSwitches()> m_Switches;

    // Fields read by the plug-in API and the tests.
    IDirectSound8* m_DirectSound = nullptr;
    IDirectSound3DListener8* m_Listener = nullptr;
    IDirectMusicLoader8* m_Loader = nullptr;
    IDirectMusicPerformance8* m_Performance = nullptr;
    int32_t m_RepeatInterval = 2000; // ms between two starts of an exclusive sound
    uint32_t m_LoadedCount = 0;
    uint64_t m_BytesInUse = 0;
    uint64_t m_PeakBytes = 0;

private:
    bool CreateSoundBuffer(vn_Sound* sound, const WAVEFORMATEX& format, uint32_t size);
    bool LoadWave(vn_Sound* sound);
    bool LoadOgg(vn_Sound* sound);
    bool LoadMusic(vn_Sound* sound, const char* extension);
    void EvictSounds();
    void ReleaseInterfaces(vn_Sound* sound);
    vn_Sound* NewRecord(const char* name, uint32_t flags);
    vn_Sound* IdleInstance(vn_Sound* playing);
    vn_SoundSwitches Switches() const;
    bool Has3D(vn_Sound* sound) const;

    vn_Sound* m_First = nullptr;
    vn_Sound* m_Last = nullptr;
    vn_Sound* m_LastExclusive = nullptr;
    vn_Sound* m_LastMusic = nullptr;
    std::unordered_map<std::string, vn_Sound*> m_Names; // upper-case name → newest record
    float m_ListenerPosition[3] = {};
    float m_ListenerFront[3] = {};
    float m_ListenerTop[3] = {};
    uint32_t m_MinSecondaryRate = 100;
};
