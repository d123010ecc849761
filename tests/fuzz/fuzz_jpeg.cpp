// fuzz_jpeg.cpp - the Jpeg reader of the texture-file layer on arbitrary bytes.
#include "imagefile/ImageFile.h"
#include "win32/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (pl_SetLogSink([](const char*) {}), true);
    (void)quiet;
    pl_ImageData image;
    pl_DecodeJpeg(data, size, image);
    return 0;
}
