// PackageScripts.cpp - whether a package holds code: plug-ins, scripts, or scenes with script
// blocks (CPackage::ContainsScript), apart from the package file itself so that the package and
// the game description do not include each other.
#include "foundation/Package.h"

#include <cstring>

#include "foundation/FieldReader.h"
#include "foundation/Files.h"
#include "foundation/GameDescription.h"
#include "foundation/TextLines.h"
#include "foundation/Utility.h"
#include "win32/Names.h"

bool CPackage::ContainsScript()
{
    for (const vn_PackageEntry& e : directory_)
        if (!(e.flags & VN_ENTRY_DELETED) &&
            (qk_HasExtension(e.name.c_str(), "dll") || qk_HasExtension(e.name.c_str(), "lsp")))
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
    for (const vn_PackageEntry& e : directory_)
        if (!(e.flags & VN_ENTRY_DELETED) && e.dataOffset && qk_HasExtension(e.name.c_str(), "tvs") &&
            ScriptInScene(e))
            return true;
    return false;
}

bool CPackage::ScriptInScene(const vn_PackageEntry& entry)
{
    vn_FileBuffer* buffer = ReadRecord(entry);
    if (!buffer) return false;
    bool found = false;
    char line[4096];
    vn_FieldReader reader;
    while (!found && qk_ReadBufferLine(buffer, line, sizeof line))
    {
        if (line[0] == '\0' || line[0] == ';' || !reader.SetText(line)) continue;
        const char* field = reader.ReadField();
        if (!field) continue;
        if (field[0] == 'C' && field[1] == 'k' && field[2] >= 'A' && field[2] <= 'I')
        {
            // A binary mesh block of that many bytes follows its line.
            int count = 0;
            reader.ReadInt(&count);
            if (count < 0 || uint32_t(count) > buffer->size - buffer->position)
            {
                vn_LogMessage("Damaged mesh block length %d in (%s)", count, entry.name.c_str());
                break;
            }
            buffer->position += uint32_t(count);
        }
        else if (field[0] == 'Y' || strncmp(field, "LISPSTART", 9) == 0)
            found = true;
    }
    qk_FreeFileBuffer(&buffer);
    return found;
}
