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
        VN_STUB(GetAlterationBoneWeights, false), // 268
        VN_STUB(SetAlterationBoneWeights, false), // 270
        VN_STUB(ResetAnimation, false),           // 472
    };
    for (const StubEntry& stub : stubs)
    {
        g_names[stub.slot] = stub.name;
        table[stub.slot] = stub.entry;
    }
}
