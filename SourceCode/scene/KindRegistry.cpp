// KindRegistry.cpp - registration, lookups and the shared process registry.
#include "scene/KindRegistry.h"

#include <mutex>
#include <string>

#include "foundation/ParamList.h"
#include "foundation/Utility.h"
#include "win32/Names.h"

namespace
{
// Both arrays are indexed by the number of the family, so their order must follow vn_KindFamily.
// The prefix begins a parameter's key; the word appears in log messages only.
const char* const kFamilyPrefix[VN_KIND_FAMILY_COUNT] = {"OBJ", "ALT", "ANI"};
const char* const kFamilyWord[VN_KIND_FAMILY_COUNT] = {"Object", "Alteration", "Behaviour"};
} // namespace

const vn_ParamDef* vn_KindDef::Param(int index) const
{
    if (index >= 0 && index < ParamCount()) return &params[size_t(index)];
    vn_LogMessage("Kind \"%s\" has no parameter %i (0..%i)", name, index, ParamCount() - 1);
    return nullptr;
}

// The list keeps pointers into params, so the registry must outlive every list filled here. A kind
// without parameters passes a count of 0 and null.
void vn_KindDef::InitValues(vn_ParamList& list) const
{
    // The values point at their definitions but never write through them; the registry stays
    // read-only.
    list.InitFromDefs(ParamCount(), params.empty() ? nullptr : const_cast<vn_ParamDef*>(params.data()));
}

bool vn_KindRegistry::AddKind(vn_KindFamily family, int kind, const char* name, uint32_t flags)
{
    std::vector<vn_KindDef>& kinds = m_Families[size_t(family)];
    // A kind's code must equal its index, because Kind() uses the code as the index. With three
    // kinds present only code 3 is accepted; a gap or a repeat is refused.
    if (kind != int(kinds.size()))
    {
        vn_LogMessage("%s kind %i \"%s\" out of order: the next code is %i", kFamilyWord[size_t(family)],
                      kind, name ? name : "", int(kinds.size()));
        return false;
    }
    // Growth can move the kinds already stored, so a pointer from Kind() or FindKind() must not be
    // held across registration.
    vn_KindDef& def = kinds.emplace_back();
    def.flags = flags;
    def.kind = kind;
    def.name = name ? name : "";
    return true;
}

// The parameter goes to the kind added last in the family, so its AddKind must come directly
// before; false when the family has no kind yet.
bool vn_KindRegistry::AddParam(vn_KindFamily family, const vn_KindParamRow& row)
{
    std::vector<vn_KindDef>& kinds = m_Families[size_t(family)];
    if (kinds.empty()) return false;
    vn_KindDef& kind = kinds.back();
    const char* name = row.name ? row.name : "";
    std::string key = kFamilyPrefix[size_t(family)];
    key += kind.name;
    key += name;
    // An object kind "Box" with parameter "Size" of value type 2 gives "OBJBoxSize2". The type
    // number tells apart parameters that share a name but not a type.
    key += std::to_string(int(row.valueType));
    // Init turns the commas of the key into '_' and widens the +-32000 float bounds.
    vn_ParamDef& def = kind.params.emplace_back();
    def.Init(row.valueType, name, row.defaultText ? row.defaultText : "", key.c_str(), row.minimum,
             row.maximum, row.flags);
    // Pushed for each parameter, so fromVersions and params share their indices.
    kind.fromVersions.push_back(row.fromVersion);
    return true;
}

// Stops at the first refused kind and leaves those before it registered. The result of AddParam
// needs no check, as a kind was just added.
bool vn_KindRegistry::RegisterTable(vn_KindFamily family, std::span<const vn_KindTableEntry> table)
{
    for (const vn_KindTableEntry& entry : table)
    {
        if (!AddKind(family, entry.kind, entry.name, entry.flags)) return false;
        for (const vn_KindParamRow& row : entry.params)
            AddParam(family, row);
    }
    return true;
}

bool vn_KindRegistry::RegisterKinds()
{
    // The && stops at the first damaged table, so the families after it stay empty.
    return RegisterTable(vn_KindFamily::Object, qk_ObjectKindTable()) &&
           RegisterTable(vn_KindFamily::Alteration, qk_AlterationKindTable()) &&
           RegisterTable(vn_KindFamily::Animation, qk_BehaviourKindTable());
}

const vn_KindDef* vn_KindRegistry::Kind(vn_KindFamily family, int kind) const
{
    const std::vector<vn_KindDef>& kinds = Family(family);
    if (kind >= 0 && kind < int(kinds.size())) return &kinds[size_t(kind)];
    vn_LogMessage("%s kind %i is not registered (0..%i)", kFamilyWord[size_t(family)], kind,
                  int(kinds.size()) - 1);
    return nullptr;
}

// Compares without regard to case and returns the first match in code order. Unlike Kind(), it
// logs nothing when there is none.
const vn_KindDef* vn_KindRegistry::FindKind(vn_KindFamily family, const char* name) const
{
    if (!name) return nullptr;
    for (const vn_KindDef& def : Family(family))
        if (pl_CompareNoCase(def.name, name) == 0) return &def;
    return nullptr;
}

const vn_ParamDef* vn_KindRegistry::Param(vn_KindFamily family, int kind, int index) const
{
    const vn_KindDef* def = Kind(family, kind);
    return def ? def->Param(index) : nullptr;
}

std::shared_ptr<const vn_KindRegistry> qk_AcquireKindRegistry()
{
    // The weak reference lets the registry go with its last holder, so a process that closes
    // every scene leaks nothing; the lock makes the first use from two threads build it once.
    static std::mutex lock;
    static std::weak_ptr<const vn_KindRegistry> shared;
    std::lock_guard<std::mutex> hold(lock);
    // Succeeds while some holder is left; after the last one let go, a new registry is built.
    if (std::shared_ptr<const vn_KindRegistry> existing = shared.lock()) return existing;
    auto registry = std::make_shared<vn_KindRegistry>();
    // A damaged table is logged, but the registry is still shared with the kinds entered so far,
    // so callers do not get null.
    if (!registry->RegisterKinds()) vn_LogMessage("Kind registry: a kind table is damaged");
    shared = registry;
    return registry;
}
