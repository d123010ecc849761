// Names.h - names compared without regard to case, and file-name extensions.
//
// The system's names are Windows-1252 byte strings; only the ASCII letters fold (to lower case,
// so orders agree with the stored package directories), the upper half compares as it stands.
#pragma once

#include <cstddef>

// The byte with an ASCII capital turned into its small letter.
constexpr unsigned char pl_FoldCase(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Negative, 0 or positive as a sorts before, equal to or after b once folded. A null text sorts
// before every text and equals only another null.
int pl_CompareNoCase(const char* a, const char* b);
// The same over at most the first length bytes of each.
int pl_CompareNoCase(const char* a, const char* b, size_t length);

// The text after the last '.' of the file part of name ('\' and '/' end folders), or "" when the
// file part has none (also for a null name). Points into name.
const char* pl_FileExtension(const char* name);
// True when the file part's extension equals extension (given without its '.') without regard to
// case.
bool qk_HasExtension(const char* name, const char* extension);
