// PackageCodec.cpp - the block coder of package entries.
//
// A block is a method byte and a payload: 0x80 and the raw bytes, or 0x40 and groups of one
// big-endian 16-bit control word followed by one item per bit, bit 15 first: a literal byte
// (bit 0), a back reference of 3..18 bytes at distance 1..4095 (bit 1, two bytes), or a run of
// 16..4111 equal bytes (bit 1, four bytes, distance field 0).
#include "foundation/Package.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint16_t kEmptySlot = 0xFFFF;
constexpr int kMaxRun = 4095;
constexpr int kMaxDistance = 4095;
constexpr int kMaxMatch = 18;
constexpr int kMinMatch = 3;

// A group of 16 items takes at most 64 payload bytes; without runs it produces at most
// 16 * 18 bytes. The widened copies below read and write up to 16 bytes past what an item
// needs. With this much room on both sides a group needs no per-item checks.
constexpr ptrdiff_t kGroupInput = 16 * 4 + 16;
constexpr ptrdiff_t kGroupOutput = 16 * kMaxMatch + 16;
} // namespace

int CPackage::CompressBlock(const uint8_t* in, int n, uint8_t* out)
{
    uint16_t table[4096];
    std::fill(std::begin(table), std::end(table), kEmptySlot);

    out[0] = 0x40;
    int control = 1; // where the current control word goes
    int o = 3;
    int flagCount = 0;
    unsigned word = 0;
    int p = 0;
    while (p < n)
    {
        if (o > n) break;
        if (flagCount == 16)
        {
            out[control] = uint8_t(word >> 8);
            out[control + 1] = uint8_t(word);
            control = o;
            o += 2;
            flagCount = 0;
            word = 0;
        }
        const uint8_t b = in[p];
        const int runLimit = std::min(kMaxRun, n - p);
        int e = 1;
        while (e < runLimit && in[p + e] == b)
            ++e;
        if (e >= 16)
        {
            word = (word << 1) | 1;
            out[o++] = 0;
            out[o++] = uint8_t((e - 16) >> 8);
            out[o++] = uint8_t(e - 16);
            out[o++] = b;
            p += e;
        }
        else
        {
            // Bytes past the block read as 0: no reference can start in the last two places,
            // so they never change the output.
            const unsigned s1 = p + 1 < n ? in[p + 1] : 0;
            const unsigned s2 = p + 2 < n ? in[p + 2] : 0;
            const uint32_t h = ((((uint32_t(b) << 4) ^ s1) << 4) ^ s2) * 40543u;
            const unsigned slot = (h >> 4) & 0xFFF;
            const int q = table[slot];
            table[slot] = uint16_t(p);
            int l = 0;
            if (q != kEmptySlot && p - q <= kMaxDistance)
            {
                const int limit = std::min(kMaxMatch, n - p);
                while (l < limit && in[p + l] == in[q + l])
                    ++l;
            }
            if (l >= kMinMatch)
            {
                word = (word << 1) | 1;
                const unsigned v = unsigned(p - q) * 16 + unsigned(l - kMinMatch);
                out[o++] = uint8_t(v >> 8);
                out[o++] = uint8_t(v);
                p += l;
            }
            else
            {
                word <<= 1;
                out[o++] = b;
                ++p;
            }
        }
        ++flagCount;
    }
    if (o <= n)
    {
        word <<= 16 - flagCount;
        out[control] = uint8_t(word >> 8);
        out[control + 1] = uint8_t(word);
        return o;
    }
    out[0] = 0x80;
    memcpy(out + 1, in, size_t(n));
    return n + 1;
}

int CPackage::DecompressBlock(const uint8_t* in, int L, uint8_t* out, size_t position, size_t capacity)
{
    if (L <= 0 || position > capacity) return L == 0 ? 0 : -1;
    if (in[0] == 0x80)
    {
        const size_t n = size_t(L) - 1;
        if (n > capacity - position) return -1;
        memcpy(out + position, in + 1, n);
        return int(n);
    }
    if (L <= 3) return 0;

    const uint8_t* ip = in + 1;
    const uint8_t* const end = in + L;
    uint8_t* op = out + position;
    uint8_t* const oend = out + capacity;

    while (ip < end)
    {
        if (end - ip < 2) return -1;
        unsigned word = unsigned(ip[0]) << 8 | ip[1];
        ip += 2;
        int remaining = 16;

        if (end - ip >= kGroupInput && oend - op >= kGroupOutput)
        {
            // The current item's flag is bit 31; a sentinel bit after the last item stops the
            // count of literals at the end of the group.
            uint32_t bits = word << 16;
            while (remaining > 0)
            {
                const int literals = __builtin_clz(bits | (1u << (31 - remaining)));
                if (literals > 0)
                {
                    memcpy(op, ip, 16); // may copy past the literals; the next items overwrite it
                    op += literals;
                    ip += literals;
                    bits <<= literals;
                    remaining -= literals;
                    continue;
                }
                --remaining;
                bits <<= 1;
                const unsigned b1 = ip[1];
                const size_t distance = size_t(ip[0]) << 4 | b1 >> 4;
                if (distance == 0)
                {
                    const size_t count = ((b1 & 15) << 8 | ip[2]) + 16;
                    if (count > size_t(oend - op)) return -1;
                    memset(op, ip[3], count);
                    op += count;
                    ip += 4;
                    if (oend - op < kGroupOutput)
                        break; // the rest of the group goes through the checked loop
                    continue;
                }
                if (distance > size_t(op - out)) return -1;
                const size_t length = (b1 & 15) + kMinMatch;
                const uint8_t* src = op - distance;
                if (distance >= 8)
                {
                    memcpy(op, src, 8);
                    memcpy(op + 8, src + 8, 8);
                    memcpy(op + 16, src + 16, 8);
                }
                else
                {
                    for (size_t i = 0; i < length; ++i)
                        op[i] = src[i];
                }
                op += length;
                ip += 2;
            }
            word = bits >> 16;
        }

        for (; remaining > 0; --remaining, word <<= 1)
        {
            if (ip >= end) return int(op - (out + position));
            if (!(word & 0x8000))
            {
                if (op >= oend) return -1;
                *op++ = *ip++;
                continue;
            }
            if (end - ip < 2) return -1;
            const unsigned b1 = ip[1];
            const size_t distance = size_t(ip[0]) << 4 | b1 >> 4;
            if (distance == 0)
            {
                if (end - ip < 4) return -1;
                const size_t count = ((b1 & 15) << 8 | ip[2]) + 16;
                if (count > size_t(oend - op)) return -1;
                memset(op, ip[3], count);
                op += count;
                ip += 4;
                continue;
            }
            const size_t length = (b1 & 15) + kMinMatch;
            if (distance > size_t(op - out) || length > size_t(oend - op)) return -1;
            const uint8_t* src = op - distance;
            for (size_t i = 0; i < length; ++i)
                op[i] = src[i];
            op += length;
            ip += 2;
        }
    }
    return int(op - (out + position));
}

size_t CPackage::CompressEntry(const uint8_t* data, size_t length, uint8_t* work)
{
    size_t o = 0;
    for (size_t p = 0; p < length; p += kBlockSize)
    {
        const int n = int(std::min<size_t>(kBlockSize, length - p));
        const int L = CompressBlock(data + p, n, work + o + 2);
        work[o] = uint8_t(L);
        work[o + 1] = uint8_t(L >> 8);
        o += 2 + size_t(L);
    }
    return o;
}

bool CPackage::DecompressEntry(const uint8_t* stored, size_t storedSize, uint8_t* out, size_t unpacked)
{
    size_t ip = 0;
    size_t produced = 0;
    while (ip < storedSize && produced < unpacked)
    {
        if (storedSize - ip < 2) return false;
        const size_t L = size_t(stored[ip]) | size_t(stored[ip + 1]) << 8;
        if (L == 0 || L > storedSize - ip - 2) return false;
        const int made = DecompressBlock(stored + ip + 2, int(L), out, produced, unpacked);
        if (made < 0) return false;
        produced += size_t(made);
        ip += 2 + L;
    }
    return produced == unpacked;
}
