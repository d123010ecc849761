// DeviceServices.h - the sound system, the input devices and the network session as the code
// below the application uses them (the plug-in entries, the builtins, the behaviours). The
// application's CSound, CControls and CInternet implement these; the player seams hand them out
// (vn_PlayerSeam::SoundSystem and InputDevices, vn_ScriptPlayer::NetworkSession), null while
// there is none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A sound record; only the sound system reads its fields.
struct vn_Sound;

// The operations of the sound system. Volumes are hundredths of a decibel (an argument above 0 is
// a percentage), frequencies hertz, positions three floats or null.
class vn_SoundSystem
{
public:
    virtual ~vn_SoundSystem() = default;

    // ---- By record.
    virtual vn_Sound* AddSound(const char* name, int flags, bool lookUpFirst) = 0;
    virtual vn_Sound* FindSound(const char* name) = 0;
    virtual bool LoadSound(vn_Sound* sound) = 0;
    // flags -1 keeps the record's flags.
    virtual bool PlaySound(vn_Sound* sound, int flags, int volume, int coneOutsideVolume, float minDistance,
                           float maxDistance, float coneInsideAngle, float coneOutsideAngle,
                           const float* position) = 0;
    virtual bool StopSound(vn_Sound* sound) = 0;
    virtual bool UnloadSound(vn_Sound* sound) = 0;
    virtual bool IsSoundPlaying(vn_Sound* sound) = 0;
    virtual int GetSoundVolume(vn_Sound* sound) = 0;
    virtual bool SetSoundVolume(vn_Sound* sound, int volume) = 0;
    virtual bool SetSoundFrequency(vn_Sound* sound, uint32_t hertz) = 0;
    virtual uint32_t GetSoundFrequency(vn_Sound* sound, bool native) = 0;
    virtual bool SetSoundPosition(vn_Sound* sound, const float* position) = 0;
    // True when the handle is one of the live records (plug-ins hand records back).
    virtual bool IsSoundRecord(const vn_Sound* sound) const = 0;

    // ---- By name.
    virtual bool PlaySoundByName(const char* name, int flags, int volume, int coneOutsideVolume,
                                 float minDistance, float maxDistance, float coneInsideAngle,
                                 float coneOutsideAngle, const float* position) = 0;
    virtual bool StopSoundByName(const char* name) = 0;
    virtual bool UnloadSoundByName(const char* name) = 0;
    virtual bool IsPlayingByName(const char* name) = 0;
    virtual int GetVolumeByName(const char* name) = 0;
    virtual uint32_t GetFrequencyByName(const char* name, bool native) = 0;
    virtual bool SetVolumeByName(const char* name, int volume) = 0;
    virtual bool SetFrequencyByName(const char* name, uint32_t hertz) = 0;
    virtual bool SetSoundPositionByName(const char* name, const float* position) = 0;

    virtual void StopAllSounds() = 0;

    // ---- The listener (the current view's camera).
    // A sound device was opened; without one nothing is heard.
    virtual bool HasDevice() const = 0;
    // Places the listener at a position facing front with top up; false when refused.
    virtual bool UpdateListener(const float position[3], const float front[3], const float top[3]) = 0;
};

// The keyboard, mouse and joystick as last polled.
class vn_InputDevices
{
public:
    virtual ~vn_InputDevices() = default;
    // 0x80 when the key (0..255) is down, else 0.
    virtual int IsKeyDown(int code) const = 0;
    // A key pressed or released as if the keyboard had reported it; hold keeps it down until an
    // injected release with hold. 1, or 0 for a code outside 0..255.
    virtual int InjectKeyDown(int code, bool hold) = 0;
    virtual int InjectKeyUp(int code, bool hold) = 0;
    // Frees the list of held keys without any key event.
    virtual void ReleaseForcedKeys() = 0;
    // The mouse position the devices keep (player-window client pixels).
    virtual void CursorPosition(int* x, int* y) const = 0;
    // Bit 0 left, 1 right, 2 middle, 3 fourth.
    virtual uint8_t MouseButtons() const = 0;
    // Copies the last polled extended joystick state (272 bytes); false without a joystick.
    virtual bool CopyJoystickState(void* out, size_t bytes) const = 0;
    // The joystick's axis mode, range and dead zone; false without a joystick.
    virtual bool SetJoystickProperties(int minimum, int maximum, int deadZone, bool absolute) = 0;
};

// The network session of the player.
class vn_NetworkSession
{
public:
    virtual ~vn_NetworkSession() = default;
    virtual bool LocalIPAddress(std::string& text) = 0;
    virtual bool HostSession(const char* playerName) = 0;
    virtual bool ConnectToHost(const char* ipText, const char* playerName) = 0;
    virtual bool Connected() const = 0;
    virtual bool IsHost() const = 0;
    virtual bool Close() = 0;
    virtual bool KickPlayer(const char* name) = 0;
    virtual bool SendChatMessage(const char* targetName, const char* text) = 0;
    virtual bool SendNetMessage(uint32_t kind, const void* payload, uint32_t length, const char* targetName,
                                bool guaranteed) = 0;
};

// The session (null: none) is connected and this player hosts it.
inline bool qk_HostsSession(const vn_NetworkSession* session)
{
    return session && session->Connected() && session->IsHost();
}

// Only while this player hosts a connected session: a message to every other player with
// guaranteed delivery (the behaviours' activations). False otherwise.
inline bool qk_BroadcastFromHost(vn_NetworkSession* session, uint32_t kind, const void* payload,
                                 uint32_t length)
{
    return qk_HostsSession(session) && session->SendNetMessage(kind, payload, length, nullptr, true);
}
