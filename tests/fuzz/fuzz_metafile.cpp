// fuzz_metafile.cpp - the metafile reader and record player on arbitrary bytes, as an enhanced
// and as a Windows metafile, played into a small DIB.
#include <cstddef>
#include <cstdint>

#include "gdi/Dib.h"
#include "gdi/Metafile.h"
#include "win32/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (pl_SetLogSink([](const char*) {}), true);
    (void)quiet;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 64, 64);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT frame{0, 0, 64, 64};
    for (int enhanced = 0; enhanced < 2; ++enhanced)
    {
        HENHMETAFILE mf = enhanced ? SetEnhMetaFileBits(UINT(size), data)
                                   : SetWinMetaFileBits(UINT(size), data, dc, nullptr);
        if (mf)
        {
            PlayEnhMetaFile(dc, mf, &frame);
            DeleteEnhMetaFile(mf);
        }
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}

// fontconfig keeps its configuration for the life of the process. (The replay build takes the
// test environment's suppressions, which hold this one.)
#ifndef VN_FUZZ_REPLAY
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
#endif
