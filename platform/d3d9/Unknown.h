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

// Puts adopted (a reference handed on) in *slot and then releases what the slot held: the one
// release of a raw field that a record keeps in its C layout (a mesh, an image's texture).
template <typename T> void VN_REPLACE(T*& slot, T* adopted)
{
    T* old = std::exchange(slot, adopted);
    if (old) old->Release();
}

// Releases *slot when it holds an object and clears it.
template <typename T> void VN_SAFE_RELEASE(T*& slot)
{
    VN_REPLACE(slot, static_cast<T*>(nullptr));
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
    // A pointer that takes a reference of its own on shared.
    static VN_ComPtr Shared(T* shared)
    {
        if (shared) shared->AddRef();
        return VN_ComPtr(shared);
    }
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
    void Reset(T* adopted = nullptr) { VN_REPLACE(m_object, adopted); }
    // Holds shared with a reference of its own (taken before what was held is released, so that
    // sharing the object already held keeps it).
    void Share(T* shared)
    {
        if (shared) shared->AddRef();
        Reset(shared);
    }
    T* Detach() { return std::exchange(m_object, nullptr); }

private:
    T* m_object = nullptr;
};
