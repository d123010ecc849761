// Bytes.h - little-endian loads and stores, and a bounds-checked cursor over bytes held.
//
// Files of the system are little-endian whatever the host; every reader decodes its fields with
// these and takes its size checks from the cursor, so no read goes past the bytes it holds.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

inline uint16_t pl_Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t pl_Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// Big-endian fields (PICT files, the package coder's control words).
inline uint16_t pl_Be16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

inline uint32_t pl_Be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void pl_PutLe16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void pl_PutLe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
// The bits of a float (render states, wire formats, hash keys) and the float of bits.
inline uint32_t pl_FloatBits(float value)
{
    return std::bit_cast<uint32_t>(value);
}
inline float pl_BitsFloat(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}
inline void pl_AppendLe16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void pl_AppendLe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Reads fields in order from bytes held. A read or skip past the end gives 0, moves the cursor to
// the end and leaves ok() false from then on, so a reader may take several fields and check once.
class pl_ByteCursor
{
public:
    pl_ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

    // True when n more bytes are held after the cursor.
    bool need(size_t n) const { return n <= size_ - at_; }
    uint8_t u8() { return need(1) ? data_[at_++] : Short(); }
    uint16_t u16()
    {
        if (!need(2)) return Short();
        const uint16_t v = pl_Le16(data_ + at_);
        at_ += 2;
        return v;
    }
    uint32_t u32()
    {
        if (!need(4)) return Short();
        const uint32_t v = pl_Le32(data_ + at_);
        at_ += 4;
        return v;
    }
    int32_t s32() { return int32_t(u32()); }
    bool skip(size_t n)
    {
        if (!need(n)) return Short(), false;
        at_ += n;
        return true;
    }
    // The next n bytes (the cursor moves past them), or null when fewer are held.
    const uint8_t* take(size_t n)
    {
        if (!need(n)) return Short(), nullptr;
        const uint8_t* p = data_ + at_;
        at_ += n;
        return p;
    }
    // Moves to an offset from the start; false (and not ok) past the end.
    bool seek(size_t offset)
    {
        if (offset > size_) return Short(), false;
        at_ = offset;
        return true;
    }

    bool ok() const { return ok_; }
    size_t at() const { return at_; }
    size_t left() const { return size_ - at_; }
    size_t size() const { return size_; }
    const uint8_t* here() const { return data_ + at_; }

private:
    uint8_t Short()
    {
        ok_ = false;
        at_ = size_;
        return 0;
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t at_ = 0;
    bool ok_ = true;
};
