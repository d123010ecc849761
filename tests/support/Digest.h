// Digest.h - a 64-bit FNV-1a digest that pins an output to the bit, and the fixed spread of
// pseudo-random numbers the pinning tests draw their cases from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vn_test
{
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
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    template <class T> void Add(const T& value) { Add(&value, sizeof value); }
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 14695981039346656037ull;
};

// The same numbers on every run and machine: a 64-bit linear congruential sequence.
class FixedSpread
{
public:
    explicit FixedSpread(uint64_t seed) : m_state(seed) {}
    // A number in [0, range).
    unsigned Next(unsigned range)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return unsigned((m_state >> 33) % range);
    }

private:
    uint64_t m_state;
};
} // namespace vn_test
