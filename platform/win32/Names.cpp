// Names.cpp - names compared without regard to case, and file-name extensions.
#include "win32/Names.h"

#include <cstring>

int pl_CompareNoCase(const char* a, const char* b, size_t length)
{
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    for (size_t i = 0; i < length; ++i)
    {
        const int ca = pl_FoldCase(static_cast<unsigned char>(a[i]));
        const int cb = pl_FoldCase(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
    return 0;
}

int pl_CompareNoCase(const char* a, const char* b)
{
    return pl_CompareNoCase(a, b, static_cast<size_t>(-1));
}

namespace
{
// The text after the file part's last '.', or null when it has none.
const char* FindExtension(const char* name)
{
    const char* dot = name ? strrchr(name, '.') : nullptr;
    return dot && !strpbrk(dot, "\\/") ? dot + 1 : nullptr;
}
} // namespace

const char* pl_FileExtension(const char* name)
{
    const char* extension = FindExtension(name);
    return extension ? extension : "";
}

bool qk_HasExtension(const char* name, const char* extension)
{
    const char* own = FindExtension(name);
    return own && extension && pl_CompareNoCase(own, extension) == 0;
}
