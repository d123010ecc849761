// Resource.cpp - public and private reference counts of the device's objects.
#include "d3d9/Resource.h"

#include "d3d9/Device.h"

namespace vn_d3d9
{
// One 64-bit value holds both counts: the public one in the low 32 bits, the private one in steps
// of kPrivate above them, so a single atomic step sees both.
RefCounted::RefCounted(Device* device, bool publicRef) : m_counts(publicRef ? 1 : kPrivate), m_device(device)
{
    if (publicRef && m_device) m_device->AddRef();
}

RefCounted::RefCounted(RefCounted* container)
    : m_container(container), m_counts(0), m_device(container->m_device)
{
}

ULONG RefCounted::AddRefPublic()
{
    if (m_container) return m_container->AddRefPublic();
    uint64_t before = m_counts.fetch_add(1);
    // The cast keeps the low half. An object that is only bound has 0 there, so its next public
    // reference takes the device again.
    if (uint32_t(before) == 0 && m_device) m_device->AddRef();
    return uint32_t(before) + 1;
}

ULONG RefCounted::ReleasePublic()
{
    if (m_container) return m_container->ReleasePublic();
    uint64_t before = m_counts.load();
    if (uint32_t(before) == 0)
        return 0; // released more often than referenced: ignore rather than corrupt the counts
    before = m_counts.fetch_sub(1);
    ULONG left = uint32_t(before) - 1;
    if (left == 0)
    {
        // Copied first because the delete ends m_device; the device is released last, as that may
        // destroy it.
        Device* device = m_device;
        if (before - 1 == 0) delete this;
        VN_SAFE_RELEASE(device);
    }
    return left;
}

HRESULT RefCounted::HandOutDevice(IDirect3DDevice9** device) const
{
    if (!device || !m_device) return D3DERR_INVALIDCALL;
    *device = m_device;
    (*device)->AddRef();
    return D3D_OK;
}

void RefCounted::AddRefPrivate()
{
    if (m_container) return m_container->AddRefPrivate();
    m_counts.fetch_add(kPrivate);
}

void RefCounted::ReleasePrivate()
{
    if (m_container) return m_container->ReleasePrivate();
    // A public count left in the low half keeps the object alive.
    if (m_counts.fetch_sub(kPrivate) - kPrivate == 0) delete this;
}
} // namespace vn_d3d9
