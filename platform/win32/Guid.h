// Guid.h - the 128-bit identifiers of interfaces, devices and properties.
#pragma once

#include <cstdint>
#include <cstring>

// Holds an identifier as four fields, all zero until set, and compares two of them by value.
struct GUID
{
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
};
using REFGUID = const GUID&;
using REFIID = const GUID&;
using REFCLSID = const GUID&;

inline bool operator==(const GUID& a, const GUID& b)
{
    // Data4 is a member array, so sizeof covers all 8 bytes.
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}
