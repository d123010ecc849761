// GameDescription.cpp - reading the game description "Game.des".
#include "foundation/GameDescription.h"

#include <cstring>

#include "foundation/FieldReader.h"
#include "foundation/Files.h"
#include "foundation/Package.h"
#include "foundation/TextLines.h"
#include "foundation/Utility.h"
#include "win32/Names.h"

namespace
{
const char* const kFileName = "Game.des";

// The copy holds at most 255 characters and a terminator, and a null output is skipped.
void CopyText(char* out, const char* text)
{
    if (out) snprintf(out, VN_GAME_TEXT, "%s", text);
}
} // namespace

// The reset comes before any line is read, so a keyword that never appears leaves its default, and
// a repeated keyword overwrites the earlier value.
void qk_ParseGameDescription(vn_FileBuffer* buffer, vn_GameDescription* out)
{
    if (!buffer || !out) return;
    *out = vn_GameDescription();
    char line[512];
    vn_FieldReader reader;
    while (qk_ReadBufferLine(buffer, line, sizeof line))
    {
        if (line[0] == '\0' || line[0] == ';' || !reader.SetText(line)) continue;
        const char* keyword = reader.ReadField();
        if (!keyword) continue;
        // Keywords are told apart by their first letters only ("rootdir" is ROOT).
        char* text = nullptr;
        // The first matching prefix wins. A line whose keyword matches none leaves text null and
        // is ignored.
        if (pl_CompareNoCase(keyword, "ROOT", 4) == 0)
            text = out->root;
        else if (pl_CompareNoCase(keyword, "DLL", 3) == 0)
            text = out->plugIn;
        else if (pl_CompareNoCase(keyword, "DESC", 4) == 0)
            text = out->description;
        else if (pl_CompareNoCase(keyword, "CFG", 3) == 0)
            for (BOOL& flag : out->flags)
            {
                // A CFG line replaces all seven flags. value starts at 0, so a field that stores
                // nothing gives FALSE, not the flag's default.
                uint8_t value = 0;
                reader.ReadBool(&value);
                flag = value ? TRUE : FALSE;
            }
        if (text) reader.ReadText(text, VN_GAME_TEXT);
    }
}

bool qk_ReadGameDescription(CPackage* package, char* root, char* plugIn, char* description, BOOL* flag1,
                            BOOL* flag2, BOOL* flag3, BOOL* flag4, BOOL* flag5, BOOL* flag6, BOOL* flag7)
{
    // The package has the first say; the current folder is tried only when it gives no buffer.
    vn_FileBuffer* buffer = package ? package->ReadEntry(kFileName) : nullptr;
    if (!buffer) buffer = qk_ReadWholeFile(kFileName);
    if (!buffer)
    {
        vn_LogMessage("Can't find file (%s).", kFileName);
        return false;
    }
    // Parsing into a local lets the buffer be freed before the caller's outputs, any of which may
    // be null, are filled.
    vn_GameDescription d;
    qk_ParseGameDescription(buffer, &d);
    qk_FreeFileBuffer(&buffer);
    CopyText(root, d.root);
    CopyText(plugIn, d.plugIn);
    CopyText(description, d.description);
    BOOL* flags[7] = {flag1, flag2, flag3, flag4, flag5, flag6, flag7};
    for (int i = 0; i < 7; ++i)
        if (flags[i]) *flags[i] = d.flags[i];
    return true;
}
