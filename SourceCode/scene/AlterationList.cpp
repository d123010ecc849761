// AlterationList.cpp - an object's ordered alteration list: making, attaching and finding
// alterations, their display names, and reversing the winding of an object's faces.
#include <algorithm>

#include "foundation/Utility.h"
#include "scene/KindRegistry.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "win32/Debug.h"
#include "win32/Names.h"

// Keeps an object's alterations as an ordered list of owned pointers, and reverses the winding of
// the object's faces. A new alteration gets its kind first and then passes to the attach step,
// which takes ownership, chooses its place in the list and hands back a plain pointer. Lookup by
// name goes through the display name, so an alteration with no name of its own answers to the name
// of its kind. The winding flip is separate from the list and rewrites face indices between a lock
// and an unlock.
std::string vn_Alteration::GetDisplayName() const
{
    if (!name.empty()) return name;
    if (kind < 0 || kind >= VN_ALTERATION_KIND_COUNT || !scene || !scene->kinds) return std::string();
    const vn_KindDef* definition = scene->kinds->AlterationKind(kind);
    return definition ? std::string(definition->name) : std::string();
}

vn_Alteration* vn_Object::NewAlteration(int newKind, vn_Alteration* after, bool atHead)
{
    auto alteration = std::make_unique<vn_Alteration>(scene);
    // The kind has to be set before attaching, because AttachAlteration reads it to decide whether
    // the object gets VN_OF_SHADOW.
    alteration->SetKind(newKind);
    return AttachAlteration(std::move(alteration), after, atHead);
}

// Takes ownership of the alteration and returns a pointer that the list keeps owning, or null when
// given nothing.
vn_Alteration* vn_Object::AttachAlteration(std::unique_ptr<vn_Alteration> alteration, vn_Alteration* after,
                                           bool atHead)
{
    if (!alteration) return nullptr;
    if (alteration->kind == VN_ALT_SHADOW) flags |= VN_OF_SHADOW;
    // Taken before the insertions below, since moving the unique_ptr into the list leaves the
    // parameter empty.
    vn_Alteration* held = alteration.get();
    // A null or unlisted "after" finds nothing, and then atHead picks the front or the back. When
    // it is found, atHead has no effect: with the list A, B and "after" = A, the result is A, new,
    // B.
    auto found =
        std::find_if(alterations.begin(), alterations.end(),
                     [after](const std::unique_ptr<vn_Alteration>& a) { return after && a.get() == after; });
    if (found != alterations.end())
        alterations.insert(found + 1, std::move(alteration));
    else if (atHead)
        alterations.insert(alterations.begin(), std::move(alteration));
    else
        alterations.push_back(std::move(alteration));
    return held;
}

// Compares without regard to case and returns the first match in list order, so a later alteration
// with the same display name is not reached.
vn_Alteration* vn_Object::FindAlterationByName(const char* text) const
{
    if (!text) return nullptr;
    for (const std::unique_ptr<vn_Alteration>& alteration : alterations)
        if (alteration && pl_CompareNoCase(alteration->GetDisplayName().c_str(), text) == 0)
            return alteration.get();
    return nullptr;
}

bool vn_Object::FlipFaceWinding(bool selectedOnly)
{
    // The sub-object selection is the mesh alterations'; they name the faces of a face-mode one.
    std::vector<uint32_t> chosen;
    // When SelectedFaces returns false, the flip covers the whole object even if selectedOnly was
    // asked for; when it returns true, just the faces in "chosen" change.
    const bool subset = selectedOnly && qk_SceneAlterations().SelectedFaces(this, chosen);
    // The one failing exit: nothing has been changed yet, and no unlock is due.
    if (!LockIndices()) return false;
    auto flip = [this](uint32_t f)
    {
        uint32_t a = 0, b = 0, c = 0;
        // Swapping the first and third corner reverses the order: (0, 1, 2) becomes (2, 1, 0). A
        // face whose indices cannot be read is left as it is.
        if (GetFaceIndices(f, &a, &b, &c)) SetFaceIndices(f, c, b, a);
    };
    if (subset)
        for (uint32_t f : chosen)
            flip(f);
    else
        for (uint32_t f = 0; f < faceCount; ++f)
            flip(f);
    UnlockIndices(false);
    return true;
}
