// Buffer.h - vertex and index buffers: a CPU copy locked by callers, uploaded to a GL buffer by the
// drawing thread when dirty; and the streaming buffers that carry draws from the caller's memory.
#pragma once

#include <epoxy/gl.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "d3d9/Resource.h"

namespace vn_d3d9
{
class BufferCore
{
public:
    BufferCore(UINT length, DWORD usage, D3DPOOL pool);
    ~BufferCore();
    BufferCore(const BufferCore&) = delete;
    BufferCore& operator=(const BufferCore&) = delete;

    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    UINT Length() const { return UINT(m_bytes.size()); }
    const uint8_t* Bytes() const { return m_bytes.data(); }
    DWORD Usage() const { return m_usage; }
    D3DPOOL Pool() const { return m_pool; }

    // GL side: the buffer with its dirty bytes uploaded (the caller holds the GL context).
    GLuint Upload(Device* device);
    void ForgetGL(Device* device);

private:
    std::vector<uint8_t> m_bytes;
    DWORD m_usage;
    D3DPOOL m_pool;
    std::mutex m_lock;
    int m_lockCount = 0;
    UINT m_dirtyBegin = 0, m_dirtyEnd = 0;
    GLuint m_gl = 0;
    std::atomic<bool> m_uploadDue{true}; // the GL buffer is missing or behind the bytes
};

// A GL buffer filled front to back with data streamed for one draw each (DrawPrimitiveUP and its
// indexed form), orphaned when full so that a draw still reading the old contents is not stalled.
// Used by the thread that holds the GL context.
class StreamBuffer
{
public:
    // alignment: a power of two that every write's offset keeps.
    StreamBuffer(size_t initialSize, size_t alignment) : m_size(initialSize), m_alignment(alignment) {}
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    void CreateGL();
    void DestroyGL();
    // Copies bytes into the buffer; returns their offset.
    size_t Write(const void* data, size_t bytes);
    GLuint Name() const { return m_name; }

private:
    GLuint m_name = 0;
    size_t m_size, m_alignment, m_offset = 0;
};

// The interface methods vertex and index buffers share, written once over the buffer's interface.
template <typename BufferInterface, D3DRESOURCETYPE kType> class BufferObject : public Object<BufferInterface>
{
public:
    ~BufferObject() override { m_core.ForgetGL(this->OwnerDevice()); }
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return kType; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override
    {
        return m_core.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return m_core.Unlock(); }
    BufferCore& Core() { return m_core; }

protected:
    BufferObject(Device* device, UINT length, DWORD usage, D3DPOOL pool)
        : Object<BufferInterface>(device, true), m_core(length, usage, pool)
    {
    }

    BufferCore m_core;
};

class VertexBuffer final : public BufferObject<IDirect3DVertexBuffer9, D3DRTYPE_VERTEXBUFFER>
{
public:
    VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
        : BufferObject(device, length, usage, pool), m_fvf(fvf)
    {
    }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

private:
    DWORD m_fvf;
};

class IndexBuffer final : public BufferObject<IDirect3DIndexBuffer9, D3DRTYPE_INDEXBUFFER>
{
public:
    IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : BufferObject(device, length, usage, pool), m_format(format)
    {
    }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    D3DFORMAT Format() const { return m_format; }

private:
    D3DFORMAT m_format;
};
} // namespace vn_d3d9
