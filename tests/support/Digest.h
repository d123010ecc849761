// Digest.h - a 64-bit FNV-1a digest of bytes: pins an output to the bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vntest
{
// A 64-bit FNV-1a digest of bytes: pins an output to the bit.
class Digest
{
public:
    void Add(const void* data, size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
        {
            m_value ^= bytes[i];
            m_value *= 1099511628211ull;
        }
    }
    template <class T> void Add(const T& value) { Add(&value, sizeof value); }
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 14695981039346656037ull;
};
} // namespace vntest
