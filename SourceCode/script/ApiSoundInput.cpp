// ApiSoundInput.cpp - plug-in entries of the physics bodies, the sound system, the input devices,
// the window timers and time, and the network session. Each checks that its service is there
// (the player seam hands the devices out) and answers its failure value without it; handles from
// plug-ins are checked against the live records.
#include <ode/ode.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/DeviceServices.h"
#include "foundation/NetKinds.h"
#include "foundation/PlayerSeam.h"
#include "scene/Objects.h"
#include "script/ApiScene.h"
#include "script/ApiTable.h"
#include "win32/Bytes.h"
#include "win32/Time.h"
#include "scene/ScenePlayer.h"
#include "script/ScriptPlayer.h"

namespace
{
// Scripts' window timers are numbered from here, clear of the player's own (2010-2015).
constexpr int kScriptTimerBase = 3000;
// Bytes of the joystick state a plug-in receives (the extended joystick record).
constexpr size_t kJoystickStateBytes = 272;
// The longest dotted-decimal address and its zero byte.
constexpr size_t kAddressBytes = 16;

// Asked of the seam on every call and not kept, so an entry works with whatever sound system the
// seam hands out at that moment. Null is an expected answer, and each caller tests for it.
vn_SoundSystem* Sounds()
{
    return qk_PlayerSeam().SoundSystem();
}

// The sound system when the handle is one of its live records.
vn_SoundSystem* SoundsFor(const vn_Sound* sound)
{
    vn_SoundSystem* s = Sounds();
    // The conditions run in this order because the record check needs the system. A non-null
    // result therefore proves both that the system is there and that the handle is live, so the
    // ByHandle entries test one pointer only.
    return s && sound && s->IsSoundRecord(sound) ? s : nullptr;
}

vn_InputDevices* Input()
{
    return qk_PlayerSeam().InputDevices();
}

// Comes from the script player, while the sound system and the input devices come from the player
// seam.
vn_NetworkSession* Network()
{
    return qk_ScriptPlayer().NetworkSession();
}

// Both ends are included: 0 and 255 pass, -1 and 256 do not.
bool IsKeyCode(int key)
{
    return key >= 0 && key <= 255;
}

// ---- Physics

// The vector turned as a direction by the object's world rotation: its local matrix with its
// chain's animation and physics matrices.
D3DXVECTOR3 ToWorldDirection(const vn_Object* object, const D3DXVECTOR3& v)
{
    // Works on a copy, so the chain's matrices are applied without changing the object's own local
    // matrix.
    D3DXMATRIX m = object->local;
    bool any = false;
    // The call needs the flag as an argument, but its value is not used here.
    object->ApplyAnimatedTransforms(&m, &any);
    D3DXVECTOR3 out;
    // Transforming as a normal leaves out the translation row, so the object's position has no
    // effect. Scale stays in: with a matrix that doubles x, (1, 0, 0) comes out as (2, 0, 0).
    D3DXVec3TransformNormal(&out, &v, &m);
    return out;
}

// Shared body of the force and twist entries. The ODE function is a template argument, so both get
// the same checks and differ only in the call made at the end.
template <void (*Add)(dBodyID, dReal, dReal, dReal)>
bool AddToBody(vn_Object* object, float x, float y, float z, bool local)
{
    object = vn_ApiObject(object);
    if (!object || !object->body) return false;
    // A NaN or infinity given to ODE would spread into the body's velocity and position at the
    // next step, so it is refused before anything is touched.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    D3DXVECTOR3 v(x, y, z);
    if (local) v = ToWorldDirection(object, v);
    // Checked again because finite input can overflow in the matrix: 3e38 under a scale of 2
    // exceeds the float limit of about 3.4e38 and becomes infinite.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    // ODE expects world axes here, hence the turn above for local vectors. It adds the value to
    // what the body has already gathered for the next step, so repeated calls sum up.
    Add(object->body, v.x, v.y, v.z);
    return true;
}

bool AddObjectPhysicsForce(vn_Object* object, float x, float y, float z, bool local)
{
    return AddToBody<&dBodyAddForce>(object, x, y, z, local);
}

bool AddObjectPhysicsTwist(vn_Object* object, float x, float y, float z, bool local)
{
    return AddToBody<&dBodyAddTorque>(object, x, y, z, local);
}

// Answers the speed, not a vector: a velocity of (3, 4, 0) gives 5. A body at rest and an object
// without a body both give 0, so the caller cannot tell them apart.
float GetObjectLinearVelocity(vn_Object* object)
{
    object = vn_ApiObject(object);
    if (!object || !object->body) return 0.0f;
    // ODE returns a pointer into the body's own data, so the values are read at once and the
    // pointer is not kept.
    const dReal* v = dBodyGetLinearVel(object->body);
    return float(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
}

// ---- Sound by name

bool PlaySound(const char* name, int flags, int volume, int coneOutsideVolume, float minDistance,
               float maxDistance, float coneInsideAngle, float coneOutsideAngle, float x, float y, float z)
{
    vn_SoundSystem* s = Sounds();
    // Only a null name is refused here; an empty one goes on to the sound system, unlike in
    // LoadSound.
    if (!s || !name) return false;
    const float position[3] = {x, y, z};
    return s->PlaySoundByName(name, flags, volume, coneOutsideVolume, minDistance, maxDistance,
                              coneInsideAngle, coneOutsideAngle, position);
}

vn_Sound* LoadSound(const char* name)
{
    vn_SoundSystem* s = Sounds();
    // The empty name is turned away before AddSound, so no record is asked for under it.
    if (!s || !name || !*name) return nullptr;
    vn_Sound* sound = s->AddSound(name, 0, true);
    // The handle is given out only when both steps succeed, adding the record and then loading it;
    // a failure of either answers null.
    return sound && s->LoadSound(sound) ? sound : nullptr;
}

// A lookup alone: it makes neither the AddSound nor the LoadSound call that LoadSound makes.
vn_Sound* GetSound(const char* name)
{
    vn_SoundSystem* s = Sounds();
    return s && name ? s->FindSound(name) : nullptr;
}

bool StopSound(const char* name)
{
    vn_SoundSystem* s = Sounds();
    return s && name && s->StopSoundByName(name);
}

// True means only that the sound system was there, not that anything was playing.
bool StopAllSounds()
{
    vn_SoundSystem* s = Sounds();
    if (!s) return false;
    s->StopAllSounds();
    return true;
}

bool IsSoundPlaying(const char* name)
{
    vn_SoundSystem* s = Sounds();
    return s && name && s->IsPlayingByName(name);
}

bool SetSoundVolume(const char* name, int volume)
{
    vn_SoundSystem* s = Sounds();
    return s && name && s->SetVolumeByName(name, volume);
}

int GetSoundVolume(const char* name)
{
    vn_SoundSystem* s = Sounds();
    // Failure is -1, so a missing system or name stays distinct from a volume of 0.
    return s && name ? s->GetVolumeByName(name) : -1;
}

bool SetSoundFrequency(const char* name, uint32_t hertz)
{
    vn_SoundSystem* s = Sounds();
    return s && name && s->SetFrequencyByName(name, hertz);
}

uint32_t GetSoundFrequency(const char* name, bool native)
{
    vn_SoundSystem* s = Sounds();
    // The result is unsigned, so failure is 0 here and not the -1 of the volume entries.
    return s && name ? s->GetFrequencyByName(name, native) : 0;
}

bool SetSoundPosition(const char* name, const vn_Vector3* position)
{
    vn_SoundSystem* s = Sounds();
    if (!s || !name || !position) return false;
    // Copied member by member, so the call does not depend on how vn_Vector3 is laid out.
    const float p[3] = {position->x, position->y, position->z};
    return s->SetSoundPositionByName(name, p);
}

bool ReleaseSound(const char* name)
{
    vn_SoundSystem* s = Sounds();
    return s && name && s->UnloadSoundByName(name);
}

// ---- Sound by handle

bool PlaySoundByHandle(vn_Sound* sound, int flags, int volume, int coneOutsideVolume, float minDistance,
                       float maxDistance, float coneInsideAngle, float coneOutsideAngle, float x, float y,
                       float z)
{
    // A handle that is not a live record ends here as null and is not passed to PlaySound.
    vn_SoundSystem* s = SoundsFor(sound);
    if (!s) return false;
    const float position[3] = {x, y, z};
    return s->PlaySound(sound, flags, volume, coneOutsideVolume, minDistance, maxDistance, coneInsideAngle,
                        coneOutsideAngle, position);
}

bool StopSoundByHandle(vn_Sound* sound)
{
    vn_SoundSystem* s = SoundsFor(sound);
    return s && s->StopSound(sound);
}

bool IsSoundPlayingByHandle(vn_Sound* sound)
{
    vn_SoundSystem* s = SoundsFor(sound);
    return s && s->IsSoundPlaying(sound);
}

bool SetSoundVolumeByHandle(vn_Sound* sound, int volume)
{
    vn_SoundSystem* s = SoundsFor(sound);
    return s && s->SetSoundVolume(sound, volume);
}

int GetSoundVolumeByHandle(vn_Sound* sound)
{
    vn_SoundSystem* s = SoundsFor(sound);
    return s ? s->GetSoundVolume(sound) : -1;
}

bool SetSoundFrequencyByHandle(vn_Sound* sound, uint32_t hertz)
{
    vn_SoundSystem* s = SoundsFor(sound);
    return s && s->SetSoundFrequency(sound, hertz);
}

uint32_t GetSoundFrequencyByHandle(vn_Sound* sound, bool native)
{
    vn_SoundSystem* s = SoundsFor(sound);
    return s ? s->GetSoundFrequency(sound, native) : 0;
}

bool SetSoundPositionByHandle(vn_Sound* sound, const vn_Vector3* position)
{
    vn_SoundSystem* s = SoundsFor(sound);
    if (!s || !position) return false;
    const float p[3] = {position->x, position->y, position->z};
    return s->SetSoundPosition(sound, p);
}

bool ReleaseSoundByHandle(vn_Sound* sound)
{
    vn_SoundSystem* s = SoundsFor(sound);
    return s && s->UnloadSound(sound);
}

// ---- Input

bool IsKeyboardKeyDown(int key)
{
    vn_InputDevices* input = Input();
    return input && IsKeyCode(key) && input->IsKeyDown(key) != 0;
}

bool SetKeyboardKeyDown(int key, bool forced)
{
    vn_InputDevices* input = Input();
    return input && IsKeyCode(key) && input->InjectKeyDown(key, forced) != 0;
}

bool UnsetKeyboardKeyDown(int key, bool forced)
{
    vn_InputDevices* input = Input();
    if (!input) return false;
    // Must come before the key code test, which would refuse -1. This value releases the forced
    // keys together; the forced argument is then ignored and the answer is true.
    if (key == -1)
    {
        input->ReleaseForcedKeys();
        return true;
    }
    return IsKeyCode(key) && input->InjectKeyUp(key, forced) != 0;
}

bool GetMousePos(int* x, int* y)
{
    vn_InputDevices* input = Input();
    // Both pointers are required; if either is null, neither coordinate is written.
    if (!input || !x || !y) return false;
    input->CursorPosition(x, y);
    return true;
}

bool SetMousePos(int x, int y)
{
    return qk_ScriptPlayer().SetCursorPosition(x, y);
}

bool IsMouseButtonDown(int button)
{
    vn_InputDevices* input = Input();
    // The range test also keeps the shift below valid. Button 2, for example, tests bit value 4.
    if (!input || button < 0 || button > 3) return false;
    if (input->MouseButtons() & (1u << button)) return true;
    // The player window's own record of the press (the devices may not have polled it yet).
    vn_ScenePlayer& window = qk_ScenePlayer();
    if (button == 0) return window.LeftButtonHeld();
    if (button == 1) return window.RightButtonHeld();
    // Buttons 2 and 3 have no window record to fall back on, so the device mask alone decides for
    // them.
    return false;
}

bool GetJoystickState(void* state)
{
    vn_InputDevices* input = Input();
    // The caller's buffer must hold at least kJoystickStateBytes (272) bytes; its real size cannot
    // be checked here.
    return input && state && input->CopyJoystickState(state, kJoystickStateBytes);
}

bool SetJoystickProperties(int minimum, int maximum, int deadZone, bool absolute)
{
    vn_InputDevices* input = Input();
    return input && input->SetJoystickProperties(minimum, maximum, deadZone, absolute);
}

void* GetMainWindowHandle()
{
    return qk_ScriptPlayer().MainWindowHandle();
}

// ---- Timers and time

// A script timer's window timer: ids from 0 up, so that id + 3000 neither overflows nor reaches
// the player's own timers.
bool ScriptTimerId(int id, uint32_t* timer)
{
    // The limit is written as a subtraction so that the test itself cannot overflow. Id 5 becomes
    // timer 3005, and the largest id, 2147480647, lands exactly on INT_MAX. On failure the output
    // is left alone.
    if (id < 0 || id > INT_MAX - kScriptTimerBase) return false;
    *timer = uint32_t(id + kScriptTimerBase);
    return true;
}

bool SetScriptTimer(int id, int periodMs)
{
    uint32_t timer = 0;
    // A negative period must be stopped before the cast, which would turn -1 into 4294967295 ms,
    // about 49 days. Zero is passed on.
    if (!ScriptTimerId(id, &timer) || periodMs < 0) return false;
    return qk_ScriptPlayer().SetWindowTimer(timer, uint32_t(periodMs));
}

bool KillScriptTimer(int id)
{
    uint32_t timer = 0;
    // Uses the same mapping as SetScriptTimer, so a script's id finds the timer it set.
    return ScriptTimerId(id, &timer) && qk_ScriptPlayer().KillWindowTimer(timer);
}

// Answers the time really waited, which may differ from the time asked for. Zero stands for a
// request below 1 ms or a wait that SleepPumping reports as failed.
int SleepMs(int ms)
{
    if (ms < 1) return 0;
    const uint32_t start = timeGetTime();
    if (!qk_ScriptPlayer().SleepPumping(uint32_t(ms))) return 0;
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    const uint32_t waited = timeGetTime() - start;
    // Capped because a larger count would turn negative as an int.
    return waited > uint32_t(INT_MAX) ? INT_MAX : int(waited);
}

bool LimitFrameMs(int ms)
{
    return ms >= 0 && qk_ScriptPlayer().LimitFrameMs(uint32_t(ms));
}

bool Restart()
{
    return qk_ScriptPlayer().RestartScene();
}

// ---- Network

bool GetLocalIPAddress(char* address)
{
    vn_NetworkSession* net = Network();
    std::string text;
    if (!net || !address || !net->LocalIPAddress(text) || text.size() >= kAddressBytes) return false;
    std::memcpy(address, text.c_str(), text.size() + 1);
    return true;
}

bool NetworkHost(const char* player)
{
    vn_NetworkSession* net = Network();
    // Refused only while already connected as host; a session connected as a client still goes on
    // to HostSession.
    if (!net || !player || (net->Connected() && net->IsHost())) return false;
    return net->HostSession(player);
}

bool NetworkConnect(const char* host, const char* player)
{
    vn_NetworkSession* net = Network();
    return net && host && player && net->ConnectToHost(host, player);
}

bool NetworkIsConnected()
{
    vn_NetworkSession* net = Network();
    return net && net->Connected();
}

bool NetworkIsHosting()
{
    vn_NetworkSession* net = Network();
    return net && net->IsHost();
}

bool NetworkTerminate()
{
    vn_NetworkSession* net = Network();
    return net && net->Close();
}

bool NetworkKillPlayer(const char* player)
{
    vn_NetworkSession* net = Network();
    return net && player && net->KickPlayer(player);
}

bool NetworkSendChatMessage(const char* player, const char* text)
{
    vn_NetworkSession* net = Network();
    // The player name may be null and is passed on as it is; only the text is required.
    return net && text && net->SendChatMessage(player, text);
}

bool NetworkSendDataMessage(const char* player, int id, const void* data, int length, bool guaranteed)
{
    vn_NetworkSession* net = Network();
    // Ids start at 1. An empty message may come with null data, and the upper length limit leaves
    // room for the 4 id bytes within an int.
    if (!net || id < 1 || length < 0 || length > INT_MAX - 4 || (length > 0 && !data)) return false;
    // The id as a 32-bit little-endian number, then the bytes.
    std::vector<uint8_t> payload(4 + size_t(length));
    // Id 258 with 3 data bytes makes a payload of 7 bytes that begins 02 01 00 00. The fixed byte
    // order lets the receiver read the id on any machine.
    pl_PutLe32(payload.data(), uint32_t(id));
    // Skipped for an empty message, since memcpy must not be given a null pointer even for zero
    // bytes.
    if (length > 0) std::memcpy(payload.data() + 4, data, size_t(length));
    return net->SendNetMessage(VN_NET_DATA, payload.data(), uint32_t(payload.size()), player, guaranteed);
}
} // namespace

// Offers the live-record check outside this file's private namespace. It also answers null when
// there is no sound system, as no handle can be verified then.
vn_Sound* vn_ApiSound(vn_Sound* sound)
{
    return SoundsFor(sound) ? sound : nullptr;
}

// BuildTable calls this before vn_GuardHandleEntries, which puts its handle checks in front of the
// entries stored here.
void vn_FillSoundInputEntries(vn_ApiEntry* table)
{
    // Storing an entry drops its function type, so the compiler cannot notice a function whose
    // parameters do not match its slot. A changed signature must be kept in step with the slot's
    // declared type by hand.
    auto put = [table](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    put(VN_SLOT_AddObjectPhysicsForce, &AddObjectPhysicsForce);
    put(VN_SLOT_AddObjectPhysicsTwist, &AddObjectPhysicsTwist);
    put(VN_SLOT_GetObjectLinearVelocity, &GetObjectLinearVelocity);

    // The name and handle forms sit in separate slots. Swapping a pair would still compile, and a
    // name would then be taken for a sound record.
    put(VN_SLOT_PlaySound, &PlaySound);
    put(VN_SLOT_PlaySoundByHandle, &PlaySoundByHandle);
    put(VN_SLOT_LoadSound, &LoadSound);
    put(VN_SLOT_GetSound, &GetSound);
    put(VN_SLOT_StopSound, &StopSound);
    put(VN_SLOT_StopSoundByHandle, &StopSoundByHandle);
    put(VN_SLOT_StopAllSounds, &StopAllSounds);
    put(VN_SLOT_IsSoundPlaying, &IsSoundPlaying);
    put(VN_SLOT_IsSoundPlayingByHandle, &IsSoundPlayingByHandle);
    put(VN_SLOT_SetSoundVolume, &SetSoundVolume);
    put(VN_SLOT_SetSoundVolumeByHandle, &SetSoundVolumeByHandle);
    put(VN_SLOT_GetSoundVolume, &GetSoundVolume);
    put(VN_SLOT_GetSoundVolumeByHandle, &GetSoundVolumeByHandle);
    put(VN_SLOT_SetSoundFrequency, &SetSoundFrequency);
    put(VN_SLOT_SetSoundFrequencyByHandle, &SetSoundFrequencyByHandle);
    put(VN_SLOT_GetSoundFrequency, &GetSoundFrequency);
    put(VN_SLOT_GetSoundFrequencyByHandle, &GetSoundFrequencyByHandle);
    put(VN_SLOT_SetSoundPosition, &SetSoundPosition);
    put(VN_SLOT_SetSoundPositionByHandle, &SetSoundPositionByHandle);
    put(VN_SLOT_ReleaseSound, &ReleaseSound);
    put(VN_SLOT_ReleaseSoundByHandle, &ReleaseSoundByHandle);

    put(VN_SLOT_IsKeyboardKeyDown, &IsKeyboardKeyDown);
    put(VN_SLOT_SetKeyboardKeyDown, &SetKeyboardKeyDown);
    put(VN_SLOT_UnsetKeyboardKeyDown, &UnsetKeyboardKeyDown);
    put(VN_SLOT_GetCursorPos, &GetMousePos);
    put(VN_SLOT_SetCursorPos, &SetMousePos);
    put(VN_SLOT_IsMouseButtonDown, &IsMouseButtonDown);
    put(VN_SLOT_GetJoystickState, &GetJoystickState);
    put(VN_SLOT_SetJoystickProperties, &SetJoystickProperties);
    put(VN_SLOT_GetMainWindowHandle, &GetMainWindowHandle);

    // Both timer slots take the script's own ids; the shift to window timer ids happens inside the
    // functions.
    put(VN_SLOT_SetTimer, &SetScriptTimer);
    put(VN_SLOT_KillTimer, &KillScriptTimer);
    put(VN_SLOT_Sleep, &SleepMs);
    put(VN_SLOT_LimitFrameMs, &LimitFrameMs);
    put(VN_SLOT_Restart, &Restart);

    put(VN_SLOT_GetLocalIPAddress, &GetLocalIPAddress);
    put(VN_SLOT_NetworkHost, &NetworkHost);
    put(VN_SLOT_NetworkConnect, &NetworkConnect);
    put(VN_SLOT_NetworkIsConnected, &NetworkIsConnected);
    put(VN_SLOT_NetworkIsHosting, &NetworkIsHosting);
    put(VN_SLOT_NetworkTerminate, &NetworkTerminate);
    put(VN_SLOT_NetworkKillPlayer, &NetworkKillPlayer);
    put(VN_SLOT_NetworkSendChatMessage, &NetworkSendChatMessage);
    put(VN_SLOT_NetworkSendDataMessage, &NetworkSendDataMessage);
}
