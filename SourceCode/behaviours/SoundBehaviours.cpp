// SoundBehaviours.cpp - the sound kinds: Play Sound (once, looped, repeated, at a 3D place that
// may follow the object), Sound On-Off-Toggle, and Adjust Sound Volume and Frequency along a
// curve under the cycle clock. They reach the sound system through the player seam.
//
// Kept in the instance: the sound record once found (WorkRef, the sound system's own handle,
// checked against its live records at each use) and the multimedia-timer time of the last play
// (WorkValue, 0 never).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "behaviours/AnimationKinds.h"
#include "behaviours/BehaviourParams.h"
#include "foundation/Curve.h"
#include "foundation/DeviceServices.h"
#include "foundation/PlayerSeam.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"
#include "win32/CRuntime.h"
#include "win32/Time.h"

namespace
{
enum PlayAction : int
{
    kPlayOnce = 0,
    kPlayLooped = 1,
    kOnceStopMouseUp = 2,
    kLoopedStopMouseUp = 3,
};
enum Location : int
{
    kObjectCentre = 0,
    kUserLocation = 1,
    kUserPlusMinDistance = 2,
};
constexpr int kImmediate = 0;
constexpr int kUserPick = 3;
// Play flags of the sound system: a 3D sound, a further instance of a playing one, looped.
constexpr int kFlag3D = 0x01;
constexpr int kFlagInstances = 0x40;
constexpr int kFlagLoop = 0x80;
constexpr int32_t kSilent = -10000;

vn_SoundSystem* Sounds()
{
    return qk_PlayerSeam().SoundSystem();
}

// The record kept in the behaviour while it is one of the sound system's live records.
vn_Sound* Cached(const vn_Animation* a, vn_SoundSystem* sounds)
{
    if (!sounds || a->WorkRef.type != vn_WorkRef::Sound) return nullptr;
    vn_Sound* sound = reinterpret_cast<vn_Sound*>(static_cast<uintptr_t>(a->WorkRef.serial));
    return sounds->IsSoundRecord(sound) ? sound : nullptr;
}

// The cached record, looked up by name when none is kept.
vn_Sound* LookUp(vn_Animation* a, vn_SoundSystem* sounds)
{
    if (vn_Sound* kept = Cached(a, sounds)) return kept;
    if (!sounds) return nullptr;
    vn_Sound* found = sounds->FindSound(qk_TextParam(*a, "Sound"));
    if (found)
    {
        a->WorkRef.type = vn_WorkRef::Sound;
        a->WorkRef.serial = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(found));
    }
    return found;
}

// "Sound Volume" and "Outer Cone Vol" (1..1000) in hundredths of a decibel, truncated toward 0:
// 1000 is full volume, 1 is -9590.
int VolumeUnits(int value)
{
    const double v = double(std::clamp(value, 1, 1000));
    return int(std::trunc(v * 0.001 * 9600.0 - 9600.0));
}

// The camera position of the scene's current view.
D3DXVECTOR3 Eye(const vn_Animation* a)
{
    if (!a->scene || a->scene->currentView < 0 || a->scene->currentView >= 4) return D3DXVECTOR3(0, 0, 0);
    return a->scene->View(-1).Eye;
}

D3DXVECTOR3 ObjectCentre(vn_Object* object)
{
    D3DXVECTOR3 centre(0, 0, 0);
    if (object) object->GetPivotPoint(&centre, 5, true);
    return centre;
}

// Where a play puts the sound: the object's centre, the user, or the user plus the minimum
// distance in a random direction (each component from the C library generator).
D3DXVECTOR3 PlayPosition(const vn_Animation* a, vn_Object* object, int location)
{
    if (location == kObjectCentre) return ObjectCentre(object);
    D3DXVECTOR3 eye = Eye(a);
    if (location != kUserPlusMinDistance) return eye;
    D3DXVECTOR3 d;
    d.x = float(crt_rand() * (1.0 / 32767.0) * 2.0 - 1.0);
    d.y = float(crt_rand() * (1.0 / 32767.0) * 2.0 - 1.0);
    d.z = float(crt_rand() * (1.0 / 32767.0) * 2.0 - 1.0);
    if (D3DXVec3LengthSq(&d) > 0.0f) D3DXVec3Normalize(&d, &d);
    return eye + d * qk_FloatParam(*a, "Min Distance", 1.0f);
}

bool AnimatePlaySound(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    const char* name = qk_TextParam(*a, "Sound");
    if (!*name) return true;
    vn_SoundSystem* sounds = Sounds();
    const bool is3D = qk_BoolParam(*a, "Play Sound at 3D Location");
    const int location = qk_IntParam(*a, "Location");
    vn_Sound* cached = Cached(a, sounds);
    // A playing 3D sound at the object's centre follows the object, running or not.
    if (cached && is3D && location == kObjectCentre && sounds->IsSoundPlaying(cached))
    {
        const D3DXVECTOR3 c = ObjectCentre(object);
        const float p[3] = {c.x, c.y, c.z};
        sounds->SetSoundPosition(cached, p);
    }
    const uint64_t self = a->serial;
    if (!qk_RunningPastDelay(a) || !sounds)
    {
        LookUp(a, sounds);
        return true;
    }
    const bool again = qk_BoolParam(*a, "Play Even if Already Playing");
    if (!again && (cached ? sounds->IsSoundPlaying(cached) : sounds->IsPlayingByName(name)))
    {
        LookUp(a, sounds);
        return true;
    }
    const int action = qk_IntParam(*a, "Action");
    const bool looped = action == kPlayLooped || action == kLoopedStopMouseUp;
    const int flags = (again ? kFlagInstances : 0) | (is3D ? kFlag3D : 0) | (looped ? kFlagLoop : 0);
    const uint32_t now = timeGetTime();
    const int32_t repeatDelay = qk_SecondsToMs(qk_FloatParam(*a, "Repeat Delay Sec"));
    auto play = [&]()
    {
        const bool allowed = a->WorkValue == 0 || repeatDelay <= 0 ||
                             int64_t(now - uint32_t(a->WorkValue)) >= int64_t(repeatDelay);
        if (!allowed) return false;
        const D3DXVECTOR3 at = is3D ? PlayPosition(a, object, location) : D3DXVECTOR3(0, 0, 0);
        const float p[3] = {at.x, at.y, at.z};
        sounds->PlaySoundByName(
            name, flags, VolumeUnits(qk_IntParam(*a, "Sound Volume", 1000)),
            VolumeUnits(qk_IntParam(*a, "Outer Cone Vol", 1000)), qk_FloatParam(*a, "Min Distance", 1.0f),
            qk_FloatParam(*a, "Max Distance", 100.0f), qk_FloatParam(*a, "Inside Cone", 360.0f),
            qk_FloatParam(*a, "Outside Cone", 360.0f), p);
        a->WorkValue = int32_t(now != 0 ? now : 1);
        return true;
    };
    if (looped)
    {
        // The sound goes on looping; the behaviour is done without a stop event.
        play();
        a->Started = false;
        a->DelayLeft = 0;
    }
    else
    {
        const int repeats = qk_IntParam(*a, "Repeats");
        if (repeats == 0)
        {
            play();
            a->Started = false;
            a->RepeatsDone += 1;
        }
        else if (a->RepeatsDone < repeats)
        {
            // A repeat is counted when it plays: a repeat delay still running waits for it.
            if (play()) a->RepeatsDone += 1;
        }
        else if (qk_Choice(*a) != kImmediate)
            a->Stop(object);
    }
    if (qk_IsLiveAnimation(a, self)) LookUp(a, sounds);
    return true;
}

void StopPlaySound(vn_Animation* a, vn_Object*)
{
    vn_SoundSystem* sounds = Sounds();
    if (vn_Sound* sound = Cached(a, sounds)) sounds->StopSound(sound);
}

// A mouse up of a "User Pick" Play Sound with a Stop/M-Up action stops the sound by name too,
// for a play that never cached its record.
void PlaySoundActivation(vn_Animation* a, int event, bool, vn_Object*, vn_Object*)
{
    if (event != 2 || qk_Choice(*a) != kUserPick || qk_IntParam(*a, "Action") < kOnceStopMouseUp) return;
    vn_SoundSystem* sounds = Sounds();
    const char* name = qk_TextParam(*a, "Sound");
    if (sounds && *name) sounds->StopSoundByName(name);
}

bool AnimateSoundOnOffToggle(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!*qk_TextParam(*a, "Sound") || !qk_RunningPastDelay(a)) return true;
    vn_SoundSystem* sounds = Sounds();
    vn_Sound* sound = LookUp(a, sounds);
    if (!sound) return true;
    // The stored scenes' meaning of the choices: "Sound Off" (0) starts the sound and "Sound On"
    // (1) stops it; 2 toggles.
    const int action = qk_IntParam(*a, "Action", 2);
    const bool start = action == 0 || (action == 2 && !sounds->IsSoundPlaying(sound));
    if (start)
        sounds->PlaySound(sound, -1, 0, 0, 0.0f, 32000.0f, 360.0f, 360.0f, nullptr);
    else if (action == 1 || action == 2)
        sounds->StopSound(sound);
    a->Stop(object);
    return true;
}

// The curve's value at elapsed / duration (1 when the duration is 0).
float CurveAt(const vn_Animation* a, const char* name, int32_t duration)
{
    const float t = duration > 0 ? float(a->Elapsed) / float(duration) : 1.0f;
    const vn_Param* value = a->params.FindParam(name);
    return value && value->curve ? value->curve->Evaluate(t, 1.0f) : t;
}

// Adjust Sound Volume and Frequency: the cycle clock, then the sound's volume or frequency from
// the curve while it plays.
bool AnimateAdjustSound(vn_Animation* a, vn_AnimateFlags&, bool&, vn_Object* object)
{
    if (!*qk_TextParam(*a, "Sound") || !qk_RunningPastDelay(a)) return true;
    const int32_t duration = qk_SecondsToMs(qk_FloatParam(*a, "Animate Time Sec", 10.0f));
    const uint64_t self = a->serial;
    const bool ended =
        a->AdvanceClock(qk_IntParam(*a, "Action", 1), qk_IntParam(*a, "Repeats"), duration, object);
    if (!qk_IsLiveAnimation(a, self)) return true;
    vn_SoundSystem* sounds = Sounds();
    vn_Sound* sound = LookUp(a, sounds);
    if (ended)
    {
        if (sound && a->kind == VN_BEH_ADJUST_SOUND_VOLUME && qk_BoolParam(*a, "Stop Sound at End", true))
            sounds->StopSound(sound);
        return true;
    }
    if (!a->Started || !sound || !sounds->IsSoundPlaying(sound)) return true;
    if (a->kind == VN_BEH_ADJUST_SOUND_VOLUME)
    {
        // Curve 1 is full volume, 0 silent; values beyond 0..1 are held at the ends.
        const double v = double(CurveAt(a, "Volume", duration)) * 10000.0 - 10000.0;
        sounds->SetSoundVolume(sound, int(std::clamp(v, double(kSilent), 0.0)));
    }
    else
    {
        const double hz =
            double(CurveAt(a, "Frequency", duration)) * double(sounds->GetSoundFrequency(sound, true));
        sounds->SetSoundFrequency(sound, uint32_t(std::clamp(hz, 0.0, 4294967295.0)));
    }
    return true;
}

// The end of an Adjust Sound Volume that stops at its ends stops the sound when asked.
void StopAdjustVolume(vn_Animation* a, vn_Object*)
{
    if (!qk_BoolParam(*a, "Stop Sound at End", true)) return;
    vn_SoundSystem* sounds = Sounds();
    if (vn_Sound* sound = Cached(a, sounds)) sounds->StopSound(sound);
}
} // namespace

void qk_InstallSoundBehaviours()
{
    qk_SetAnimationKindOps(VN_BEH_PLAY_SOUND,
                           {&AnimatePlaySound, nullptr, &StopPlaySound, &PlaySoundActivation});
    qk_SetAnimationKindOps(VN_BEH_SOUND_ON_OFF_TOGGLE, {&AnimateSoundOnOffToggle, nullptr, nullptr, nullptr});
    qk_SetAnimationKindOps(VN_BEH_ADJUST_SOUND_VOLUME,
                           {&AnimateAdjustSound, nullptr, &StopAdjustVolume, nullptr});
    qk_SetAnimationKindOps(VN_BEH_ADJUST_SOUND_FREQUENCY, {&AnimateAdjustSound, nullptr, nullptr, nullptr});
}
