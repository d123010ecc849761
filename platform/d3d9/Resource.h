// Resource.h - reference counting of the device's objects.
//
// Each object has a public count (AddRef / Release by callers) and a private count (bindings held
// by the device: a texture set on a stage, a bound render target). While the public count is above
// zero the object holds a reference on its device, as Direct3D's resources do; bindings do not, so
// a device whose bound resources were released by the caller can still be destroyed. The object is
// deleted when both counts reach zero.
#pragma once

#include <atomic>
#include <cstdint>

#include "d3d9/D3D9.h"

namespace vn_d3d9
{
class Device;

class RefCounted
{
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    ULONG AddRefPublic();
    ULONG ReleasePublic();
    void AddRefPrivate();
    void ReleasePrivate();
    Device* OwnerDevice() const { return m_device; }
    // GetDevice of every interface: the owning device with a reference added.
    HRESULT HandOutDevice(IDirect3DDevice9** device) const;

protected:
    // publicRefs 1: a caller's new object (the device gets a reference); 0: an object only the
    // device holds (it starts with one private reference).
    RefCounted(Device* device, bool publicRef);
    // A part of a container (a texture's level surface): every count goes to the container, which
    // owns and deletes the part.
    explicit RefCounted(RefCounted* container);
    virtual ~RefCounted() = default;

private:
    RefCounted* m_container = nullptr;
    static constexpr uint64_t kPrivate = uint64_t(1) << 32;
    std::atomic<uint64_t> m_counts;
    Device* m_device;
};

// Implements IUnknown for an interface on top of RefCounted.
template <typename Interface> class Object : public Interface, public RefCounted
{
public:
    ULONG AddRef() override { return AddRefPublic(); }
    ULONG Release() override { return ReleasePublic(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override { return HandOutDevice(device); }

protected:
    Object(Device* device, bool publicRef) : RefCounted(device, publicRef) {}
    explicit Object(RefCounted* container) : RefCounted(container) {}
};

// Holds a private reference to an object of the device while bound.
template <typename T> class Binding
{
public:
    Binding() = default;
    ~Binding() { Reset(nullptr); }
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;
    void Reset(T* object)
    {
        if (object) object->AddRefPrivate();
        if (m_object) m_object->ReleasePrivate();
        m_object = object;
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
} // namespace vn_d3d9
