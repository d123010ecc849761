// TgaWriter.cpp - the TGA writer's state, header, pixel rows, extension area and footer.
#include "images/TgaWriter.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "win32/Bytes.h"

namespace
{
struct TgaState
{
    char imageID[256] = {};
    char author[41] = {};
    char software[41] = {};
};
TgaState& State()
{
    static TgaState s;
    return s;
}
std::mutex& StateLock()
{
    static std::mutex m;
    return m;
}

// A null text gives an empty one. Zeroing the whole buffer and copying at most room - 1 characters
// keeps the last byte zero; strncpy alone would not terminate a cut text.
void CopyCut(char* dst, size_t room, const char* text)
{
    memset(dst, 0, room);
    if (text) strncpy(dst, text, room - 1);
}

// Appends exactly size bytes with at least one zero at the end, so the fixed offsets after the
// field hold.
void PutField(std::vector<uint8_t>& o, const char* text, size_t size)
{
    const size_t n = strnlen(text, size - 1);
    o.insert(o.end(), text, text + n);
    o.insert(o.end(), size - n, 0);
}
} // namespace

void vn_TgaSetImageID(const char* text)
{
    std::lock_guard<std::mutex> g(StateLock());
    CopyCut(State().imageID, sizeof State().imageID, text);
}

void vn_TgaSetAuthorName(const char* text)
{
    std::lock_guard<std::mutex> g(StateLock());
    CopyCut(State().author, sizeof State().author, text);
}

void vn_TgaSetSoftwareID(const char* text)
{
    std::lock_guard<std::mutex> g(StateLock());
    CopyCut(State().software, sizeof State().software, text);
}

int vn_TgaWriteFile(const char* fileName, int width, int height, vn_TgaPixelFunction pixel, void* context)
{
    if (!fileName || !pixel || width < 0 || height < 0 || width > 65535 || height > 65535) return 1;
    // Works on a copy, so a setter called meanwhile cannot change the file halfway, and the pixel
    // callback runs without the lock.
    TgaState s;
    {
        std::lock_guard<std::mutex> g(StateLock());
        s = State();
    }
    FILE* f = fopen(fileName, "wb");
    if (!f) return 1;
    std::vector<uint8_t> o;
    // At most 255, because CopyCut keeps the last of the 256 bytes zero, so the length fits its
    // one-byte field.
    const size_t idLength = strlen(s.imageID);
    o.push_back(uint8_t(idLength));
    o.push_back(0); // no colour map
    o.push_back(2); // uncompressed true colour
    o.insert(o.end(), 5, 0);
    pl_AppendLe16(o, 0);
    pl_AppendLe16(o, 0);
    pl_AppendLe16(o, width);
    pl_AppendLe16(o, height);
    o.push_back(24);
    o.push_back(0x20); // top row first, no alpha bits
    o.insert(o.end(), s.imageID, s.imageID + idLength);
    bool ok = fwrite(o.data(), 1, o.size(), f) == o.size();
    uint32_t position = uint32_t(o.size());
    std::vector<uint8_t> row(size_t(width) * 3);
    // Counts down from the top row, to match the 0x20 above.
    for (int r = height - 1; r >= 0 && ok; --r)
    {
        for (int c = 0; c < width; ++c)
        {
            uint8_t rgb[3] = {0, 0, 0};
            pixel(c, r, rgb, context);
            row[size_t(c) * 3] = rgb[2], row[size_t(c) * 3 + 1] = rgb[1], row[size_t(c) * 3 + 2] = rgb[0];
        }
        ok = fwrite(row.data(), 1, row.size(), f) == row.size();
        position += uint32_t(row.size());
    }
    o.clear();
    uint32_t extension = 0;
    if (s.author[0] || s.software[0])
    {
        extension = position;
        // The declared size counts these two bytes and the fields after them: 2 + 41 + 383 + 41 +
        // 28 = 495.
        pl_AppendLe16(o, 495);
        PutField(o, s.author, 41);
        o.insert(o.end(), 324 + 12 + 41 + 6, 0); // comments, date and time, job name, job time
        PutField(o, s.software, 41);
        o.insert(o.end(), 3 + 4 + 4 + 4 + 4 + 4 + 4 + 1, 0);
    }
    // An offset of 0 tells a reader that there is no extension area, as when both texts are empty.
    pl_AppendLe32(o, extension);
    pl_AppendLe32(o, 0);
    // Seventeen characters and the closing zero, which belongs to the footer.
    const char signature[18] = "TRUEVISION-XFILE.";
    o.insert(o.end(), signature, signature + 18);
    ok = ok && fwrite(o.data(), 1, o.size(), f) == o.size();
    if (fclose(f) != 0) ok = false;
    return ok ? 0 : 2;
}
