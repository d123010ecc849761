// Unknown.h - the reference-counted base of the device's interfaces (AddRef / Release).
//
// Objects are handed out with one reference; Release returns the count left and frees the object
// at zero. Interfaces are abstract classes so that a plug-in shared object can call what it is given.
#pragma once

#include "win32/WinTypes.h"

struct IUnknown
{
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// Releases *slot when it holds an object and clears it.
template <typename T> void VN_SAFE_RELEASE(T*& slot)
{
    if (slot)
    {
        slot->Release();
        slot = nullptr;
    }
}
