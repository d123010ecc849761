// LineScrambler.cpp - the scrambling of single lines of the text files.
#include "foundation/LineScrambler.h"

#include <cstdint>
#include <cstring>
#include <mutex>

namespace
{
// The key of every scrambled file. Its characters lie in 'N'..'`' (not 'W'): added to any
// printable character, a tab or a letter of the code page's upper half they never give the
// backquote, a zero, a line end, a form feed or a carriage return, so ordinary text codes
// without collisions.
constexpr char kKey[17] = "QZNXUPSYRTOV[]_`";
constexpr int kKeyEnd = 16; // the key's terminating zero: adds nothing

constexpr uint8_t kTerminator = 0x0C;
constexpr uint8_t kCodedComma = 0x60;

std::mutex g_keyLock;
int g_keyPosition = 0;

uint8_t KeyAt(int position)
{
    return position >= 0 && position < kKeyEnd ? uint8_t(kKey[position]) : 0;
}

bool HasSpecials(const std::string& text)
{
    return text.find_first_of("\";()") != std::string::npos;
}

// Comma runs of three or more (up to 50 each) become '^' and 'A' + n when runs is set; with
// escape every '^' becomes "^A".
std::string RunCode(const std::string& text, bool runs, bool escape)
{
    std::string out;
    out.reserve(text.size() + 8);
    size_t i = 0;
    while (i < text.size())
    {
        if (escape && text[i] == '^')
        {
            out += "^A";
            ++i;
        }
        else if (runs && i + 2 < text.size() && text[i] == ',' && text[i + 1] == ',' && text[i + 2] == ',')
        {
            size_t n = 0;
            while (n < 50 && i + n < text.size() && text[i + n] == ',')
                ++n;
            out += '^';
            out += char('A' + n);
            i += n;
        }
        else
            out += text[i++];
    }
    return out;
}

// The coded bytes of one line starting at key position start; *end receives the position the
// next line starts at.
std::string Scramble(const std::string& coded, bool lineEnd, int start, int* end)
{
    std::string out;
    out.reserve(coded.size() + 2);
    out += char(0x7F + start);
    int position = start;
    for (const char ch : coded)
    {
        const uint8_t c = uint8_t(ch);
        if (c == ',')
        {
            out += char(kCodedComma);
            position = position > 0 ? position - 1 : 0;
        }
        else
        {
            out += char(uint8_t(c + KeyAt(position)));
            if (position >= kKeyEnd) position = 0;
        }
        ++position;
    }
    // The terminating zero counts as one more step of the key; a line end takes none.
    if (!lineEnd)
    {
        if (position >= kKeyEnd) position = 0;
        ++position;
    }
    out += char(kTerminator);
    *end = position;
    return out;
}

// True when no coded byte (between the start byte and the terminator) is one the line readers
// would stop at or drop.
bool Readable(const std::string& bytes)
{
    for (size_t i = 1; i + 1 < bytes.size(); ++i)
    {
        const uint8_t c = uint8_t(bytes[i]);
        if (c == 0 || c == 0x0A || c == kTerminator || c == 0x0D) return false;
    }
    return true;
}

std::string Unscramble(const std::string& line)
{
    std::string out;
    out.reserve(line.size());
    int position = uint8_t(line[0]) - 0x7F;
    for (size_t i = 1; i < line.size(); ++i)
    {
        const uint8_t c = uint8_t(line[i]);
        if (c == 0) break;
        if (c == kCodedComma)
        {
            out += ',';
            position = position > 0 ? position - 1 : 0;
        }
        else
        {
            // Start bytes above 0x8F give positions past the key; they add nothing.
            out += char(uint8_t(c - KeyAt(position)));
            if (position >= kKeyEnd) position = 0;
        }
        ++position;
    }
    const size_t zero = out.find('\0');
    if (zero != std::string::npos) out.erase(zero);
    return out;
}

std::string Expand(const std::string& text)
{
    if (text.find('^') == std::string::npos) return text;
    if (!(text[0] == ',' || text[0] == '^' || !HasSpecials(text))) return text;
    std::string out;
    out.reserve(text.size() + 64);
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        // The code letters run from 'A' to 'z', the characters between 'Z' and 'a' included:
        // runs of 26 to 31 commas are coded with them.
        if (c == '^' && i + 1 < text.size() && text[i + 1] >= 'A' && text[i + 1] <= 'z')
        {
            const char letter = text[++i];
            if (letter == 'A')
                out += '^';
            else
                out.append(size_t(letter - 'A'), ',');
        }
        else
            out += c;
    }
    return out;
}

// Codes one line from position start; empty when refused.
std::string EncodeFrom(const std::string& plain, int start, int* end)
{
    if (!plain.empty() && uint8_t(plain[0]) > 0x7F) return std::string();
    const size_t lineEnd = plain.find('\n');
    const std::string visible = plain.substr(0, lineEnd);
    const bool runs = !HasSpecials(plain);

    // The format's own coding first; only when it would not read back the same, the '^' escape
    // and then the other start positions.
    std::string first;
    int firstEnd = start;
    for (int shift = 0; shift <= kKeyEnd; ++shift)
    {
        const int at = (start + shift) % (kKeyEnd + 1);
        for (const bool escape : {false, true})
        {
            if (escape && visible.find('^') == std::string::npos) continue;
            int next = 0;
            std::string bytes =
                Scramble(RunCode(visible, runs, escape), lineEnd != std::string::npos, at, &next);
            if (Readable(bytes) && Expand(Unscramble(bytes.substr(0, bytes.size() - 1))) == visible)
            {
                *end = next;
                return bytes;
            }
            if (first.empty())
            {
                first = std::move(bytes);
                firstEnd = next;
            }
        }
    }
    // Nothing reads back whole (a text of many backquotes): keep the format's own coding.
    *end = firstEnd;
    return first;
}
} // namespace

std::string vn_EncodeLineText(const std::string& plain)
{
    std::lock_guard<std::mutex> guard(g_keyLock);
    int end = g_keyPosition;
    std::string bytes = EncodeFrom(plain, g_keyPosition, &end);
    if (!bytes.empty()) g_keyPosition = end;
    return bytes;
}

std::string vn_DecodeLineText(const std::string& coded)
{
    if (coded.empty() || uint8_t(coded[0]) < 0x7F) return coded;
    return Expand(Unscramble(coded));
}

bool EncodeLine(char* text, size_t capacity)
{
    if (!text || capacity == 0) return false;
    std::lock_guard<std::mutex> guard(g_keyLock);
    int end = g_keyPosition;
    const std::string bytes = EncodeFrom(text, g_keyPosition, &end);
    if (bytes.empty() || bytes.size() + 1 > capacity) return false;
    memcpy(text, bytes.c_str(), bytes.size() + 1);
    g_keyPosition = end;
    return true;
}

bool DecodeLine(char* text, size_t capacity)
{
    if (!text || !text[0] || uint8_t(text[0]) < 0x7F || capacity == 0) return false;
    const std::string plain = vn_DecodeLineText(text);
    const size_t n = plain.size() < capacity - 1 ? plain.size() : capacity - 1;
    memcpy(text, plain.data(), n);
    text[n] = '\0';
    return true;
}

int vn_GetScramblerKeyPosition()
{
    std::lock_guard<std::mutex> guard(g_keyLock);
    return g_keyPosition;
}

void vn_SetScramblerKeyPosition(int position)
{
    std::lock_guard<std::mutex> guard(g_keyLock);
    g_keyPosition = position < 0 ? 0 : (position > kKeyEnd ? kKeyEnd : position);
}
