// PackageScripts.cpp - whether a package holds code: plug-ins, scripts, or entries that read as
// scenes with script blocks (CPackage::ContainsScript), apart from the package file itself so that
// the package and the game description do not include each other.
#include "foundation/Package.h"

#include <cstring>

#include "foundation/Files.h"
#include "foundation/GameDescription.h"
#include "foundation/TextLines.h"
#include "foundation/Utility.h"
#include "win32/Names.h"

namespace
{
// A shared object: whatever its name, this is what a plug-in load would map.
bool IsNativeCode(const vn_FileBuffer* buffer)
{
    return buffer->size >= 4 && std::memcmp(buffer->data,
                                            "\x7f"
                                            "ELF",
                                            4) == 0;
}
} // namespace

bool CPackage::ContainsScript()
{
    for (const vn_PackageEntry& e : directory_)
        if (!(e.flags & VN_ENTRY_DELETED) &&
            (qk_HasExtension(e.name.c_str(), "dll") || qk_HasExtension(e.name.c_str(), "so") ||
             qk_HasExtension(e.name.c_str(), "lsp")))
            return true;
    // A plug-in named by the game description counts whatever its extension.
    if (const vn_PackageEntry* des = FindEntry("Game.des"))
    {
        vn_FileBuffer* buffer = des->dataOffset ? ReadRecord(*des) : nullptr;
        vn_GameDescription description;
        qk_ParseGameDescription(buffer, &description);
        qk_FreeFileBuffer(&buffer);
        if (description.plugIn[0]) return true;
    }
    // Any entry may be read as a scene (a root scene, an External Ref, an inserted scene, whatever
    // its extension), so every one is read by the scene reader's own line and block rules.
    for (const vn_PackageEntry& e : directory_)
        if (!(e.flags & VN_ENTRY_DELETED) && e.dataOffset && ScriptInScene(e)) return true;
    return false;
}

bool CPackage::ScriptInScene(const vn_PackageEntry& entry)
{
    vn_FileBuffer* buffer = ReadRecord(entry);
    if (!buffer) return false;
    const bool found = IsNativeCode(buffer) || qk_SceneTextHoldsCode(buffer);
    qk_FreeFileBuffer(&buffer);
    return found;
}
