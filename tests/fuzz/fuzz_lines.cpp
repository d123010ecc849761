// Fuzzes the buffer line reader and the line decoder, and checks that ordinary texts come back
// whole from the scrambler.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/TextLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    // The first byte picks a line capacity, small ones included.
    const size_t capacity = 1 + data[0] % 80;
    std::vector<uint8_t> bytes(data + 1, data + size);
    vn_FileBuffer buffer;
    buffer.data = bytes.data();
    buffer.size = uint32_t(bytes.size());
    std::vector<char> line(capacity);
    while (qk_ReadBufferLine(&buffer, line.data(), capacity))
        if (strlen(line.data()) >= capacity) abort();

    // Decoding in place never writes past the buffer.
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    DecodeLine(copy.data(), copy.size());

    // A line of printable characters, tabs and code-page letters, without a backquote, reads back
    // as written from every key position.
    std::string plain;
    for (char ch : text)
    {
        const uint8_t c = uint8_t(ch);
        if ((c >= 0x20 && c <= 0x7E && c != '`') || c == '\t' || (c >= 0xC0 && !plain.empty())) plain += ch;
    }
    vn_SetScramblerKeyPosition(data[0] % 17);
    const std::string coded = vn_EncodeLineText(plain);
    if (coded.empty()) abort();
    if (!coded.empty() && vn_DecodeLineText(coded.substr(0, coded.size() - 1)) != plain) abort();
    return 0;
}
