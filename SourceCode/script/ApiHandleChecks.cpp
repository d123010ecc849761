// ApiHandleChecks.cpp - the live-handle check in front of every table entry that takes a handle.
//
// Plug-ins keep handles across frames; the record behind one may be gone (an object deleted, a
// parameter's curve freed with its object, an image released). Each guarded entry sees a dead
// handle as null, the case every entry already fails on, so no entry reads a freed record.
#include <type_traits>

#include "foundation/LiveRecords.h"
#include "script/ApiImages.h"
#include "script/ApiScene.h"
#include "script/ApiTable.h"

namespace
{
// The entries the checks stand in front of, by slot.
vn_ApiEntry g_checked[VN_API_SLOT_COUNT];

template <class T> bool IsDead(T value)
{
    if constexpr (std::is_pointer_v<T>)
    {
        using Record = std::remove_cv_t<std::remove_pointer_t<T>>;
        if (!value) return false;
        Record* record = const_cast<Record*>(value);
        if constexpr (std::is_same_v<Record, vn_Object>) return !vn_ApiObject(record);
        if constexpr (std::is_same_v<Record, vn_Image>) return !vn_ApiImage(record);
        if constexpr (std::is_same_v<Record, vn_Sound>) return !vn_ApiSound(record);
        if constexpr (std::is_same_v<Record, vn_Curve>) return !qk_IsLiveCurve(record);
        if constexpr (std::is_same_v<Record, vn_ColorRamp>) return !qk_IsLiveColorRamp(record);
    }
    return false;
}

template <class T> T LiveOrNull(T value)
{
    return IsDead(value) ? T{} : value;
}

// Entries for which a null handle is not a failure: a dead one fails with the zero value.
constexpr bool NullHasAMeaning(int slot)
{
    return slot == VN_SLOT_GetNextChildObject; // null parent: the scene's top level
}

// Entries on the per-vertex path that take one object handle and check it themselves first
// (through vn_ApiObject, as the wrapper would): a second check in front of them would only double
// the cost of each call. The handle test still runs them with dead handles.
constexpr bool ChecksItsOwnHandle(int slot)
{
    return slot == VN_SLOT_GetObjectVertexPosition || slot == VN_SLOT_SetObjectVertexPosition ||
           slot == VN_SLOT_GetObjectVertexNormal || slot == VN_SLOT_SetObjectVertexNormal;
}

template <int Slot, class Entry> struct Checked;
template <int Slot, class R, class... A> struct Checked<Slot, R (*)(A...)>
{
    static R Call(A... args)
    {
        auto entry = reinterpret_cast<R (*)(A...)>(reinterpret_cast<void (*)(void)>(g_checked[Slot]));
        if constexpr (NullHasAMeaning(Slot))
        {
            if ((IsDead(args) || ...))
            {
                if constexpr (std::is_void_v<R>)
                    return;
                else
                    return R{};
            }
        }
        return entry(LiveOrNull(args)...);
    }
};
} // namespace

void vn_GuardHandleEntries(vn_ApiEntry* table)
{
#define VN_HANDLE_SLOT(name)                                                                                 \
    g_checked[VN_SLOT_##name] = table[VN_SLOT_##name];                                                       \
    if constexpr (!ChecksItsOwnHandle(VN_SLOT_##name))                                                       \
        table[VN_SLOT_##name] = vn_ApiEntryOf(&Checked<VN_SLOT_##name, vn_PFN_##name>::Call);
#include "script/ApiHandleSlots.inc"
#undef VN_HANDLE_SLOT
}
