// GameDescription.h - the game description "Game.des" that a package may carry: the game's root
// folder, the plug-in to load, a description and seven option flags.
#pragma once

#include <cstddef>

#include "win32/WinTypes.h"

class CPackage;
struct vn_FileBuffer;

// Each text output is a caller buffer of this many bytes; longer fields are cut.
constexpr size_t VN_GAME_TEXT = 256;

struct vn_GameDescription
{
    char root[VN_GAME_TEXT] = {};
    char plugIn[VN_GAME_TEXT] = {};
    char description[VN_GAME_TEXT] = {};
    BOOL flags[7] = {TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE};
};

// Reads "Game.des" through the package (which outside package mode looks on disk itself), else
// the file "Game.des" of the current folder. False, with a log line and the outputs untouched,
// when neither is there. Null outputs are skipped.
bool qk_ReadGameDescription(CPackage* package, char* root, char* plugIn, char* description, BOOL* flag1,
                            BOOL* flag2, BOOL* flag3, BOOL* flag4, BOOL* flag5, BOOL* flag6, BOOL* flag7);

// The lines of a game description held in memory, read from the buffer's position into *out,
// which starts from the defaults.
void qk_ParseGameDescription(vn_FileBuffer* buffer, vn_GameDescription* out);
