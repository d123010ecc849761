// KindRegistry.h - the catalogue of object, alteration and behaviour kinds and their parameters.
//
// Each kind has a code (its index in its family), a display name and an ordered list of parameter
// definitions; an instance of the kind holds one value per definition in that order, which is also
// the order of its values in a scene line and the index by which scripts and plug-ins name them.
// The registry is built once from the compiled-in tables (KindTable.h) and is read-only afterwards;
// every scene manager holds the one process registry by reference count (qk_AcquireKindRegistry).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/Kinds.h"
#include "foundation/Param.h"
#include "scene/KindTable.h"

class vn_ParamList;

enum class vn_KindFamily : uint8_t
{
    Object = 0,
    Alteration = 1,
    Animation = 2, // behaviours
};
inline constexpr int VN_KIND_FAMILY_COUNT = 3;

// One registered kind.
struct vn_KindDef
{
    uint32_t flags = 0;                 // alteration and behaviour kind flags; object kinds have none
    int kind = 0;                       // always the entry's index in its family
    const char* name = "";              // display name, a constant text
    std::vector<vn_ParamDef> params;    // the definitions in definition order
    std::vector<uint16_t> fromVersions; // per definition: first file version storing it, 0 every one

    int ParamCount() const { return int(params.size()); }
    // The definition at index; null (with a log line) outside the list.
    const vn_ParamDef* Param(int index) const;
    // Makes list one value per definition, each from its default text.
    void InitValues(vn_ParamList& list) const;
};

class vn_KindRegistry
{
public:
    vn_KindRegistry() = default;
    vn_KindRegistry(const vn_KindRegistry&) = delete;
    vn_KindRegistry& operator=(const vn_KindRegistry&) = delete;

    // Appends a kind with no definitions. Codes are dense: a code other than the family's next
    // index is refused (false, with a log line).
    bool AddKind(vn_KindFamily family, int kind, const char* name, uint32_t flags);
    bool AddObjectKind(int kind, const char* name) { return AddKind(vn_KindFamily::Object, kind, name, 0); }
    bool AddAlterationKind(int kind, const char* name, uint32_t flags)
    {
        return AddKind(vn_KindFamily::Alteration, kind, name, flags);
    }
    bool AddAnimationKind(int kind, const char* name, uint32_t flags)
    {
        return AddKind(vn_KindFamily::Animation, kind, name, flags);
    }
    // Appends a definition to the family's last kind; nothing (false) while the family has none.
    // Its key is the family's prefix ("OBJ", "ALT", "ANI"), the kind's display name, the
    // definition's name and the value type in decimal, with every ',' made '_'. A float or angle
    // bound of exactly -32000 or 32000 means unbounded.
    bool AddParam(vn_KindFamily family, const vn_KindParamRow& row);

    // The kinds of the compiled-in tables, each followed at once by its definitions: the object
    // kinds, then the alteration kinds, then the behaviour kinds. False when a table is damaged.
    bool RegisterKinds();
    // Registers one family's table.
    bool RegisterTable(vn_KindFamily family, std::span<const vn_KindTableEntry> table);

    int KindCount(vn_KindFamily family) const { return int(Family(family).size()); }
    std::span<const vn_KindDef> Kinds(vn_KindFamily family) const { return Family(family); }
    // The kind with this code; null (with a log line) for a code outside the family.
    const vn_KindDef* Kind(vn_KindFamily family, int kind) const;
    // The kind whose display name matches, compared without regard to case; null when none does.
    const vn_KindDef* FindKind(vn_KindFamily family, const char* name) const;
    // The definition `index` of a kind, null outside the tables.
    const vn_ParamDef* Param(vn_KindFamily family, int kind, int index) const;

    const vn_KindDef* ObjectKind(int kind) const { return Kind(vn_KindFamily::Object, kind); }
    const vn_KindDef* AlterationKind(int kind) const { return Kind(vn_KindFamily::Alteration, kind); }
    const vn_KindDef* AnimationKind(int kind) const { return Kind(vn_KindFamily::Animation, kind); }

private:
    const std::vector<vn_KindDef>& Family(vn_KindFamily family) const { return m_Families[size_t(family)]; }

    std::vector<vn_KindDef> m_Families[VN_KIND_FAMILY_COUNT];
};

// The process's registry, built from the tables on first use and shared by every holder; it is
// freed when the last holder lets go, and built again by the next call. Safe on any thread.
std::shared_ptr<const vn_KindRegistry> qk_AcquireKindRegistry();
