// Sound.cpp - the sound system. This first form has no audio layer: Initialize reports that and
// fails, so the scene plays silently (the path the player takes without a sound device).
#include "app/Sound.h"

#include <cmath>

#include "foundation/Utility.h"

CSound::CSound() : m_Switches([] { return vn_SoundSwitches{}; }) {}

CSound::~CSound()
{
    Shutdown();
}

vn_SoundSwitches CSound::Switches() const
{
    return m_Switches ? m_Switches() : vn_SoundSwitches{};
}

int32_t CSound::VolumeFromArgument(int volume)
{
    if (volume <= 0) return volume < kSoundVolumeSilent ? kSoundVolumeSilent : volume;
    double hundredths = std::trunc(volume * 0.01 * 9600.0 - 9600.0);
    if (hundredths > kSoundVolumeFull) return kSoundVolumeFull;
    return int32_t(hundredths);
}

bool CSound::Initialize(HWND window)
{
    if (!window || Switches().noSound) return false;
    vn_LogMessage("Sound: no audio device layer; sounds are off.");
    return false;
}

void CSound::Shutdown()
{
    ReleaseAllSounds();
}

vn_Sound* CSound::AddSound(const char*, int, bool)
{
    return nullptr;
}
vn_Sound* CSound::FindSound(const char*)
{
    return nullptr;
}
bool CSound::LoadSound(vn_Sound*)
{
    return false;
}
bool CSound::PlaySound(vn_Sound*, int, int, int, float, float, float, float, const float*)
{
    return true;
}
bool CSound::StopSound(vn_Sound*)
{
    return false;
}
bool CSound::UnloadSound(vn_Sound*)
{
    return false;
}
bool CSound::IsSoundPlaying(vn_Sound*)
{
    return false;
}
int CSound::GetSoundVolume(vn_Sound*)
{
    return -1;
}
bool CSound::SetSoundVolume(vn_Sound*, int)
{
    return true;
}
bool CSound::SetSoundFrequency(vn_Sound*, uint32_t)
{
    return true;
}
uint32_t CSound::GetSoundFrequency(vn_Sound*, bool)
{
    return 0;
}
bool CSound::SetSoundPosition(vn_Sound*, const float*)
{
    return false;
}
bool CSound::SetMinDistance(vn_Sound*, float)
{
    return false;
}
bool CSound::SetMaxDistance(vn_Sound*, float)
{
    return false;
}
bool CSound::SetConeOutsideVolume(vn_Sound*, int)
{
    return false;
}
bool CSound::SetConeInsideAngle(vn_Sound*, float)
{
    return false;
}
bool CSound::SetConeOutsideAngle(vn_Sound*, float)
{
    return false;
}
bool CSound::IsSoundRecord(const vn_Sound*) const
{
    return false;
}
bool CSound::PlaySoundByName(const char*, int, int, int, float, float, float, float, const float*)
{
    return false;
}
bool CSound::StopSoundByName(const char*)
{
    return false;
}
bool CSound::UnloadSoundByName(const char*)
{
    return false;
}
bool CSound::IsPlayingByName(const char*)
{
    return false;
}
int CSound::GetVolumeByName(const char*)
{
    return -1;
}
uint32_t CSound::GetFrequencyByName(const char*, bool)
{
    return 0;
}
bool CSound::SetVolumeByName(const char*, int)
{
    return false;
}
bool CSound::SetFrequencyByName(const char*, uint32_t)
{
    return false;
}
bool CSound::SetSoundPositionByName(const char*, const float*)
{
    return false;
}
void CSound::StopAllSounds() {}
void CSound::ReleaseAllSounds() {}
void CSound::PauseSounds(bool) {}
bool CSound::UpdateListener(const float*, const float*, const float*)
{
    return false;
}
bool CSound::SetDopplerFactor(float)
{
    return false;
}
bool CSound::SetRolloffFactor(float)
{
    return false;
}
bool CSound::SetDistanceFactor(float)
{
    return false;
}
