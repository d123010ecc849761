// DMusic.h - the DirectMusic loader and performance for the music files the system plays: standard
// MIDI files ("mid", and "rmi" whose RIFF "data" chunk holds one) rendered by FluidSynth with the
// TimGM6mb General MIDI SoundFont, and MP3 decoded by mpg123 from memory. Either is rendered by
// this layer into an OpenAL streaming source of the live DirectSound object, so the loopback
// device hears it as it hears every buffer. A segment file ("sgt") plays the tempo, notes and
// General MIDI programs it holds itself and is refused with a log line when it needs content from
// outside the file; music without a SoundFont is refused with a log line.
#pragma once

#include <cstdint>

#include "d3d9/Unknown.h"
#include "win32/Guid.h"
#include "win32/WinTypes.h"

struct IDirectSound8;

extern const GUID CLSID_DirectMusicSegment;
extern const GUID IID_IDirectMusicSegment8;
extern const GUID GUID_StandardMIDIFile;

// Object description fields that are valid.
constexpr DWORD DMUS_OBJ_CLASS = 0x0002;
constexpr DWORD DMUS_OBJ_MEMORY = 0x0400;
constexpr DWORD DMUS_APATH_DYNAMIC_STEREO = 7;
constexpr DWORD DMUSIC_AUDIO_FEATURES_ALL = 0x3F;
constexpr DWORD DMUS_SEGF_DEFAULT = 0x4000;
constexpr DWORD DMUS_SEGF_NOINVALIDATE = 0x8000;
constexpr DWORD DMUS_SEG_REPEAT_INFINITE = 0xFFFFFFFFu;
constexpr LONG DMUS_VOLUME_MIN = -9600;

constexpr HRESULT DMUS_E_LOADER_FAILEDCREATE = HRESULT(0x88781205u);
constexpr HRESULT DMUS_E_UNSUPPORTED_STREAM = HRESULT(0x88781205u + 1);
constexpr HRESULT DMUS_E_NOT_INIT = HRESULT(0x88781220u);
constexpr HRESULT DMUS_E_NO_SOUNDFONT = HRESULT(0x88781221u);

struct DMUS_OBJECTDESC
{
    DWORD dwSize = sizeof(DMUS_OBJECTDESC);
    DWORD dwValidData = 0;
    GUID guidClass;
    int64_t llMemLength = 0;
    const uint8_t* pbMemData = nullptr;
};

struct IDirectMusicPerformance8;

struct IDirectMusicSegment8 : IUnknown
{
    virtual HRESULT SetRepeats(DWORD repeats) = 0;
    virtual HRESULT SetParam(REFGUID type, DWORD group, DWORD index, int64_t time, void* data) = 0;
    virtual HRESULT Download(IDirectMusicPerformance8* performance) = 0;
    virtual HRESULT Unload(IDirectMusicPerformance8* performance) = 0;

protected:
    ~IDirectMusicSegment8() = default;
};

struct IDirectMusicAudioPath8 : IUnknown
{
    // Hundredths of a decibel, -9600..0, for every segment playing on the path.
    virtual HRESULT SetVolume(LONG volume, DWORD duration) = 0;

protected:
    ~IDirectMusicAudioPath8() = default;
};

struct IDirectMusicLoader8 : IUnknown
{
    // A segment from memory: the data must stay valid while the segment lives.
    virtual HRESULT GetObject(const DMUS_OBJECTDESC* desc, REFIID iid, void** out) = 0;

protected:
    ~IDirectMusicLoader8() = default;
};

struct IDirectMusicPerformance8 : IUnknown
{
    virtual HRESULT InitAudio(void** music, IDirectSound8** sound, HWND window, DWORD defaultPathType,
                              DWORD channels, DWORD features, void* params) = 0;
    virtual HRESULT PlaySegmentEx(IUnknown* source, const wchar_t* name, IUnknown* transition, DWORD flags,
                                  int64_t startTime, void** state, IUnknown* from, IUnknown* path) = 0;
    virtual HRESULT StopEx(IUnknown* object, int64_t stopTime, DWORD flags) = 0;
    // S_OK while the segment plays, S_FALSE when not.
    virtual HRESULT IsPlaying(IDirectMusicSegment8* segment, void* state) = 0;
    virtual HRESULT GetDefaultAudioPath(IDirectMusicAudioPath8** path) = 0;
    virtual HRESULT CloseDown() = 0;

protected:
    ~IDirectMusicPerformance8() = default;
};

// The in-process objects (the stand-ins for creating them through COM).
HRESULT pl_CreateDirectMusicLoader(IDirectMusicLoader8** loader);
HRESULT pl_CreateDirectMusicPerformance(IDirectMusicPerformance8** performance);
// The General MIDI SoundFont the performance loads (tests point it elsewhere to see a refusal).
void pl_SetMusicSoundFont(const char* path);
