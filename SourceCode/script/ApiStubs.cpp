// ApiStubs.cpp - the table entries of the families this player does not provide yet. Each stub has
// its entry's own signature (so a plug-in that calls it through the declared type is called
// correctly), logs one line naming the entry the first time it is called, and answers the failure
// value of its entry: false, -1 for counts and indexes (0 where the entry's family counts so), null
// for handles and texts, 0 for floats (the material opacity -1), nothing for void entries.
#include <atomic>
#include <type_traits>

#include "foundation/Utility.h"
#include "script/ApiTable.h"

namespace
{
// Failure values that are not plain constants.
struct Nothing // a void entry
{
};
struct EmptyText // "" in place of null (the scene name without a scene)
{
};
struct IndexOrZero // the parameter-index lookups: 0 for a null argument, else -1 (no such parameter)
{
};
constexpr Nothing kNothing;
constexpr EmptyText kEmptyText;
constexpr IndexOrZero kIndexOrZero;

const char* g_names[VN_API_SLOT_COUNT];
std::atomic<bool> g_logged[VN_API_SLOT_COUNT];

void LogNotBuilt(int slot)
{
    if (!g_logged[slot].exchange(true)) vn_LogMessage("%s: not built in this player yet", g_names[slot]);
}

template <int Slot, auto Failure, class Entry> struct Stub;
template <int Slot, auto Failure, class R, class... A> struct Stub<Slot, Failure, R (*)(A...)>
{
    static R Call(A... args)
    {
        LogNotBuilt(Slot);
        using F = std::remove_cv_t<decltype(Failure)>;
        if constexpr (std::is_same_v<F, Nothing>)
            ((void)args, ...);
        else if constexpr (std::is_same_v<F, EmptyText>)
            return "";
        else if constexpr (std::is_same_v<F, IndexOrZero>)
            return ((std::is_pointer_v<A> && !args) || ...) ? 0 : -1;
        else
        {
            ((void)args, ...);
            return static_cast<R>(Failure);
        }
    }
};

struct StubEntry
{
    int slot;
    const char* name;
    vn_ApiEntry entry;
};

#define VN_STUB(name, failure)                                                                               \
    StubEntry                                                                                                \
    {                                                                                                        \
        VN_SLOT_##name, "vn_" #name, vn_ApiEntryOf(&Stub<VN_SLOT_##name, failure, vn_PFN_##name>::Call)      \
    }
} // namespace

void vn_FillStubEntries(vn_ApiEntry* table)
{
    // In slot order; each answers its entry's failure value.
    static const StubEntry stubs[] = {
        VN_STUB(GetLocalIPAddress, false),         // 0
        VN_STUB(NetworkConnect, false),            // 2
        VN_STUB(NetworkHost, false),               // 3
        VN_STUB(NetworkIsConnected, false),        // 4
        VN_STUB(NetworkIsHosting, false),          // 5
        VN_STUB(NetworkKillPlayer, false),         // 6
        VN_STUB(NetworkSendChatMessage, false),    // 7
        VN_STUB(NetworkSendDataMessage, false),    // 8
        VN_STUB(NetworkTerminate, false),          // 9
        VN_STUB(IsKeyboardKeyDown, false),         // 59
        VN_STUB(GetMainWindowHandle, nullptr),     // 60
        VN_STUB(StopAllSounds, false),             // 141
        VN_STUB(GetSoundVolume, -1),               // 145
        VN_STUB(SetSoundFrequency, false),         // 146
        VN_STUB(GetSoundFrequency, 0),             // 147
        VN_STUB(GetSoundVolumeByHandle, -1),       // 148
        VN_STUB(SetSoundFrequencyByHandle, false), // 149
        VN_STUB(GetSoundFrequencyByHandle, 0),     // 150
        VN_STUB(SetSoundPosition, false),          // 154
        VN_STUB(ReleaseSound, false),              // 155
        VN_STUB(ReleaseSoundByHandle, false),      // 156
        VN_STUB(PauseAnimation, false),            // 170
        VN_STUB(SetKeyFrameAnimationTime, false),  // 212
        VN_STUB(AddObjectPhysicsForce, false),     // 219
        VN_STUB(AddObjectPhysicsTwist, false),     // 220
        VN_STUB(UnsetKeyboardKeyDown, false),      // 233
        VN_STUB(SetKeyboardKeyDown, false),        // 234
        VN_STUB(GetAlterationBoneWeights, false),  // 268
        VN_STUB(SetAlterationBoneWeights, false),  // 270
        VN_STUB(SetObjectOpacity, false),          // 283
        VN_STUB(GetObjectLinearVelocity, 0.0f),    // 301
        VN_STUB(GetCursorPos, false),              // 344
        VN_STUB(SetCursorPos, false),              // 345
        VN_STUB(IsMouseButtonDown, false),         // 346
        VN_STUB(GetJoystickState, false),          // 347
        VN_STUB(SetJoystickProperties, false),     // 348
        VN_STUB(IntersectObjectMeshes, 0),         // 448
        VN_STUB(SetTimer, false),                  // 459
        VN_STUB(KillTimer, false),                 // 460
        VN_STUB(Sleep, 0),                         // 461
        VN_STUB(LimitFrameMs, false),              // 463
        VN_STUB(IsAnimationRunning, false),        // 468
        VN_STUB(TriggerAnimation, 0),              // 471
        VN_STUB(ResetAnimation, false),            // 472
        VN_STUB(StopAnimation, false),             // 473
        VN_STUB(AnimationOnOff, false),            // 474
        VN_STUB(PlaySound, false),                 // 479
        VN_STUB(SetSoundVolume, false),            // 480
        VN_STUB(IsSoundPlaying, false),            // 481
        VN_STUB(StopSound, false),                 // 482
        VN_STUB(LoadSound, nullptr),               // 483
        VN_STUB(GetSound, nullptr),                // 484
        VN_STUB(PlaySoundByHandle, false),         // 485
        VN_STUB(SetSoundVolumeByHandle, false),    // 486
        VN_STUB(IsSoundPlayingByHandle, false),    // 487
        VN_STUB(StopSoundByHandle, false),         // 488
        VN_STUB(SetSoundPositionByHandle, false),  // 489
        VN_STUB(Restart, false),                   // 491
    };
    for (const StubEntry& stub : stubs)
    {
        g_names[stub.slot] = stub.name;
        table[stub.slot] = stub.entry;
    }
}
