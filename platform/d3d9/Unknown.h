// Unknown.h - the reference-counted base of the device's interfaces (AddRef / Release).
//
// Objects are handed out with one reference; Release returns the count left and frees the object
// at zero. Interfaces are abstract classes so that a plug-in shared object can call what it is given.
#pragma once

#include <atomic>
#include <utility>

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

// The one public reference count of an object that is not a device resource (the Direct3D object,
// the device, the helpers' own objects): created with one reference, deleted at zero.
template <typename Interface> class VN_Counted : public Interface
{
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }

protected:
    VN_Counted() = default;
    virtual ~VN_Counted() = default;

private:
    std::atomic<ULONG> m_refs{1};
};

// An owning interface pointer: releases what it holds when it goes, so that a failure path needs
// no Release of its own. Detach hands the reference on.
template <typename T> class VN_ComPtr
{
public:
    VN_ComPtr() = default;
    explicit VN_ComPtr(T* adopted) : m_object(adopted) {}
    ~VN_ComPtr() { VN_SAFE_RELEASE(m_object); }
    VN_ComPtr(VN_ComPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    VN_ComPtr& operator=(VN_ComPtr&& other) noexcept
    {
        if (this != &other) Reset(std::exchange(other.m_object, nullptr));
        return *this;
    }
    VN_ComPtr(const VN_ComPtr&) = delete;
    VN_ComPtr& operator=(const VN_ComPtr&) = delete;

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // The slot for a call that hands out a reference (what was held is released first).
    T** Out()
    {
        VN_SAFE_RELEASE(m_object);
        return &m_object;
    }
    void Reset(T* adopted = nullptr)
    {
        T* old = std::exchange(m_object, adopted);
        if (old) old->Release();
    }
    T* Detach() { return std::exchange(m_object, nullptr); }

private:
    T* m_object = nullptr;
};
