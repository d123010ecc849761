// DSound.h - DirectSound 8 with its 3D listener over OpenAL Soft: secondary buffers of PCM data
// with volume, frequency, play position and 3D control, the listener, the device capabilities,
// and the codes and records the system uses.
//
// One OpenAL device and context per DirectSound object, HRTF off. Volumes are hundredths of a
// decibel (gain 10^(v/2000)); a frequency is a pitch of frequency / native rate; 3D buffers use
// the inverse distance model clamped at the minimum distance and are muted beyond the maximum;
// cones face (0, 0, 1). Without an audio device DirectSoundCreate8 fails with DSERR_NODRIVER.
//
// Tests and tools may render the mix themselves: with the loopback mode on, the object opens
// OpenAL's loopback device (float stereo, 44,100 Hz) and pl_DirectSoundRender mixes on the caller's
// thread, running the audio pumps (the music streams) between blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "d3d9/Unknown.h"
#include "win32/Guid.h"
#include "win32/WinTypes.h"

// Format tags (published values).
constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr WORD WAVE_FORMAT_ADPCM = 2;
constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr WORD WAVE_FORMAT_ALAW = 6;
constexpr WORD WAVE_FORMAT_MULAW = 7;
constexpr WORD WAVE_FORMAT_IMA_ADPCM = 0x11;
constexpr WORD WAVE_FORMAT_MPEGLAYER3 = 0x55;
constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

struct WAVEFORMATEX
{
    WORD wFormatTag = 0;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};

// A WAVE_FORMAT_EXTENSIBLE format: the WAVEFORMATEX (cbSize at least 22) and the extension the
// buffer reads through the same pointer. The sample kind is the subformat's.
struct WAVEFORMATEXTENSIBLE
{
    WAVEFORMATEX Format;
    WORD wValidBitsPerSample = 0;
    DWORD dwChannelMask = 0;
    GUID SubFormat;
};
constexpr WORD kWaveFormatExtensionBytes = 22;
extern const GUID KSDATAFORMAT_SUBTYPE_PCM;
extern const GUID KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;

// Speaker positions of a channel mask (published values), lowest bit first in the sample frame.
constexpr DWORD SPEAKER_FRONT_LEFT = 0x1;
constexpr DWORD SPEAKER_FRONT_RIGHT = 0x2;
constexpr DWORD SPEAKER_FRONT_CENTER = 0x4;
constexpr DWORD SPEAKER_LOW_FREQUENCY = 0x8;
constexpr DWORD SPEAKER_BACK_LEFT = 0x10;
constexpr DWORD SPEAKER_BACK_RIGHT = 0x20;
constexpr DWORD SPEAKER_FRONT_LEFT_OF_CENTER = 0x40;
constexpr DWORD SPEAKER_FRONT_RIGHT_OF_CENTER = 0x80;
constexpr DWORD SPEAKER_BACK_CENTER = 0x100;
constexpr DWORD SPEAKER_SIDE_LEFT = 0x200;
constexpr DWORD SPEAKER_SIDE_RIGHT = 0x400;

// Buffer capabilities (published values).
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRL3D = 0x00000010;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x00004000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;
constexpr DWORD DSBCAPS_MUTE3DATMAXDISTANCE = 0x00020000;

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSBPLAY_LOOPING = 0x1;
constexpr DWORD DSBSTATUS_PLAYING = 0x1;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x2;
constexpr DWORD DSBSTATUS_LOOPING = 0x4;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x2;
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;
constexpr DWORD DS3D_IMMEDIATE = 0;
constexpr DWORD DS3D_DEFERRED = 1;
constexpr float DS3D_DEFAULTDISTANCEFACTOR = 1.0f;
constexpr float DS3D_DEFAULTROLLOFFFACTOR = 1.0f;
constexpr float DS3D_DEFAULTDOPPLERFACTOR = 1.0f;

// Results (published values).
constexpr HRESULT DS_OK = S_OK;
constexpr HRESULT DSERR_ALLOCATED = HRESULT(0x8878000Au);
constexpr HRESULT DSERR_CONTROLUNAVAIL = HRESULT(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_INVALIDCALL = HRESULT(0x88780032u);
constexpr HRESULT DSERR_GENERIC = E_FAIL;
constexpr HRESULT DSERR_PRIOLEVELNEEDED = HRESULT(0x88780046u);
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_BADFORMAT = HRESULT(0x88780064u);
constexpr HRESULT DSERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DSERR_NODRIVER = HRESULT(0x88780078u);
constexpr HRESULT DSERR_BUFFERLOST = HRESULT(0x88780096u);
constexpr HRESULT DSERR_NOINTERFACE = E_NOINTERFACE;

extern const GUID IID_IDirectSound3DBuffer8;
extern const GUID IID_IDirectSound3DListener8;

struct DSBUFFERDESC
{
    DWORD dwSize = sizeof(DSBUFFERDESC);
    DWORD dwFlags = 0;
    DWORD dwBufferBytes = 0;
    DWORD dwReserved = 0;
    const WAVEFORMATEX* lpwfxFormat = nullptr;
    GUID guid3DAlgorithm;
};

struct DSCAPS
{
    DWORD dwSize = sizeof(DSCAPS);
    DWORD dwFlags = 0;
    DWORD dwMinSecondarySampleRate = 0;
    DWORD dwMaxSecondarySampleRate = 0;
    DWORD dwPrimaryBuffers = 0;
    DWORD dwMaxHwMixingAllBuffers = 0;
    DWORD dwMaxHwMixingStaticBuffers = 0;
    DWORD dwMaxHwMixingStreamingBuffers = 0;
    DWORD dwFreeHwMixingAllBuffers = 0;
    DWORD dwFreeHwMixingStaticBuffers = 0;
    DWORD dwFreeHwMixingStreamingBuffers = 0;
    DWORD dwMaxHw3DAllBuffers = 0;
    DWORD dwMaxHw3DStaticBuffers = 0;
    DWORD dwMaxHw3DStreamingBuffers = 0;
    DWORD dwFreeHw3DAllBuffers = 0;
    DWORD dwFreeHw3DStaticBuffers = 0;
    DWORD dwFreeHw3DStreamingBuffers = 0;
    DWORD dwTotalHwMemBytes = 0;
    DWORD dwFreeHwMemBytes = 0;
    DWORD dwMaxContigFreeHwMemBytes = 0;
    DWORD dwUnlockTransferRateHwBuffers = 0;
    DWORD dwPlayCpuOverheadSwBuffers = 0;
    DWORD dwReserved1 = 0;
    DWORD dwReserved2 = 0;
};

struct IDirectSoundBuffer8 : IUnknown
{
    // IID_IDirectSound3DBuffer8 on a 3D secondary buffer; IID_IDirectSound3DListener8 on the primary.
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual HRESULT GetCurrentPosition(DWORD* play, DWORD* write) = 0;
    virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT GetFrequency(DWORD* frequency) = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second,
                         DWORD* secondBytes, DWORD flags) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(void* first, DWORD firstBytes, void* second, DWORD secondBytes) = 0;

protected:
    ~IDirectSoundBuffer8() = default;
};

struct IDirectSound3DBuffer8 : IUnknown
{
    virtual HRESULT SetPosition(float x, float y, float z, DWORD apply) = 0;
    virtual HRESULT SetMinDistance(float distance, DWORD apply) = 0;
    virtual HRESULT SetMaxDistance(float distance, DWORD apply) = 0;
    virtual HRESULT SetConeAngles(DWORD inside, DWORD outside, DWORD apply) = 0;
    virtual HRESULT SetConeOutsideVolume(LONG volume, DWORD apply) = 0;
    virtual HRESULT SetConeOrientation(float x, float y, float z, DWORD apply) = 0;

protected:
    ~IDirectSound3DBuffer8() = default;
};

struct IDirectSound3DListener8 : IUnknown
{
    virtual HRESULT SetPosition(float x, float y, float z, DWORD apply) = 0;
    virtual HRESULT SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY,
                                   float topZ, DWORD apply) = 0;
    virtual HRESULT SetDopplerFactor(float factor, DWORD apply) = 0;
    virtual HRESULT SetRolloffFactor(float factor, DWORD apply) = 0;
    virtual HRESULT SetDistanceFactor(float factor, DWORD apply) = 0;
    virtual HRESULT CommitDeferredSettings() = 0;

protected:
    ~IDirectSound3DListener8() = default;
};

struct IDirectSound8 : IUnknown
{
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer8** buffer,
                                      void* outer) = 0;
    virtual HRESULT GetCaps(DSCAPS* caps) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;

protected:
    ~IDirectSound8() = default;
};

// Opens the default audio device (device null) and makes the DirectSound object.
HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** out, void* outer);

// ---- Layer hooks (tests, tools, the music layer, the sound loader).

// Whether a secondary buffer takes the format, as DirectSound 8 does with a usual driver: PCM of
// 8, 16, 24 or 32 bits and 32-bit IEEE float, plain or WAVE_FORMAT_EXTENSIBLE, of 1 to 8 channels.
// OpenAL gets 8- and 16-bit mono and stereo as they are, the rest as float, more than two
// channels mixed down to stereo by their speaker positions (the centre and the surrounds at
// -3 dB, the low-frequency channel left out).
bool pl_DirectSoundTakesFormat(const WAVEFORMATEX* format);
// The format in words for log lines ("mu-law, 8 bits, 1 channel, 8000 Hz").
std::string pl_WaveFormatName(const WAVEFORMATEX* format);

struct pl_DirectSoundOptions
{
    bool loopback = false;  // mix into pl_DirectSoundRender instead of a device
    std::string deviceName; // an OpenAL device to open in place of the default one
};
void pl_SetDirectSoundOptions(const pl_DirectSoundOptions& options);
// Mixes frames of interleaved float stereo at 44,100 Hz from the loopback device of the live
// DirectSound object; false without one.
bool pl_DirectSoundRender(float* interleaved, int frames);
// The mixing rate of the live object's device (44,100 in loopback mode); 0 without one.
int pl_DirectSoundMixRate();
// Work that keeps streams fed: called about every 10 ms by the layer's thread when a device
// plays, and between the blocks of pl_DirectSoundRender in loopback mode. Returns an id.
int pl_AddAudioPump(std::function<void()> pump);
void pl_RemoveAudioPump(int id);
// Runs the pumps once now (the music layer after starting a stream).
void pl_RunAudioPumps();
// The OpenAL context of the live DirectSound object is current on the calling thread; false
// without one. The music layer makes its streaming sources with it.
bool pl_DirectSoundMakeCurrent();
