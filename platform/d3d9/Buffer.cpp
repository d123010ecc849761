// Buffer.cpp - vertex and index buffers.
#include "d3d9/Buffer.h"

#include <algorithm>

#include "d3d9/Device.h"

namespace vn_d3d9
{
// Vertex and index data lives in m_bytes, and a GL buffer trails behind it. Lock hands out
// pointers into those bytes and widens one dirty range, and Upload later copies that range to GL
// and returns the buffer name for the draw. m_lock guards the lock count and the range, while
// m_uploadDue lets Upload skip the mutex when nothing was locked for writing. StreamBuffer is
// separate: CreateGL must run before Write, which appends data for single draws.
BufferCore::BufferCore(UINT length, DWORD usage, D3DPOOL pool)
    : m_bytes(length, 0), m_usage(usage), m_pool(pool)
{
    m_dirtyBegin = 0;
    m_dirtyEnd = length;
}

BufferCore::~BufferCore() = default;

HRESULT BufferCore::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    UINT length = Length();
    // The subtraction cannot wrap, whereas offset + size could. With length 100 and offset 60,
    // size 41 exceeds the 40 bytes left and is refused.
    if (offset > length || (size && size > length - offset)) return D3DERR_INVALIDCALL;
    if (size == 0) size = length - offset;
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_lockCount;
    if (!(flags & D3DLOCK_READONLY) && size)
    {
        // Direct3D honours DISCARD only on dynamic buffers; either way the bytes stay ours.
        if ((flags & D3DLOCK_DISCARD) && (m_usage & D3DUSAGE_DYNAMIC)) offset = 0, size = length;
        // One range covers all pending locks, including the gap between them: [0,16) and then
        // [64,80) become [0,80).
        if (m_dirtyEnd <= m_dirtyBegin)
            m_dirtyBegin = offset, m_dirtyEnd = offset + size;
        else
            m_dirtyBegin = std::min(m_dirtyBegin, offset), m_dirtyEnd = std::max(m_dirtyEnd, offset + size);
        m_uploadDue.store(true, std::memory_order_release);
    }
    *data = m_bytes.data() + offset;
    return D3D_OK;
}

HRESULT BufferCore::Unlock()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_lockCount == 0) return D3DERR_INVALIDCALL;
    --m_lockCount;
    return D3D_OK;
}

GLuint BufferCore::Upload(Device*)
{
    // Draws from an unchanged buffer take its name without the lock.
    if (!m_uploadDue.load(std::memory_order_acquire)) return m_gl;
    std::lock_guard<std::mutex> guard(m_lock);
    m_uploadDue.store(false, std::memory_order_relaxed);
    if (!m_gl)
    {
        glCreateBuffers(1, &m_gl);
        glNamedBufferData(m_gl, GLsizeiptr(std::max<size_t>(m_bytes.size(), 4)), m_bytes.data(),
                          (m_usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        m_dirtyBegin = m_dirtyEnd = 0;
    }
    else if (m_dirtyEnd > m_dirtyBegin)
    {
        // Respecifying the whole store lets the driver supply fresh memory instead of waiting for
        // draws that still read the old one.
        if (m_dirtyBegin == 0 && m_dirtyEnd == m_bytes.size())
            glNamedBufferData(m_gl, GLsizeiptr(m_bytes.size()), m_bytes.data(),
                              (m_usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        else
            glNamedBufferSubData(m_gl, GLintptr(m_dirtyBegin), GLsizeiptr(m_dirtyEnd - m_dirtyBegin),
                                 m_bytes.data() + m_dirtyBegin);
        m_dirtyBegin = m_dirtyEnd = 0;
    }
    return m_gl;
}

void BufferCore::ForgetGL(Device* device)
{
    if (m_gl) device->DeferDelete(GL_BUFFER, m_gl);
    m_gl = 0;
}

void StreamBuffer::CreateGL()
{
    glCreateBuffers(1, &m_name);
    glNamedBufferData(m_name, GLsizeiptr(m_size), nullptr, GL_STREAM_DRAW);
    m_offset = 0;
}

void StreamBuffer::DestroyGL()
{
    glDeleteBuffers(1, &m_name);
    m_name = 0;
}

size_t StreamBuffer::Write(const void* data, size_t bytes)
{
    // Rounds up to the alignment, which must be a power of two for the mask to work: offset 20
    // with alignment 16 gives 32.
    size_t offset = (m_offset + m_alignment - 1) & ~(m_alignment - 1);
    if (bytes > m_size || offset + bytes > m_size)
    {
        // Only a write larger than the whole buffer grows it; a merely full buffer restarts at its
        // present size.
        if (bytes > m_size) m_size = std::max(bytes, m_size * 2);
        glNamedBufferData(m_name, GLsizeiptr(m_size), nullptr, GL_STREAM_DRAW);
        offset = 0;
    }
    glNamedBufferSubData(m_name, GLintptr(offset), GLsizeiptr(bytes), data);
    m_offset = offset + bytes;
    return offset;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, m_core.Usage(),
                                 m_core.Pool(),     m_core.Length(),       m_fvf};
    return D3D_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc) return D3DERR_INVALIDCALL;
    *desc =
        D3DINDEXBUFFER_DESC{m_format, D3DRTYPE_INDEXBUFFER, m_core.Usage(), m_core.Pool(), m_core.Length()};
    return D3D_OK;
}
} // namespace vn_d3d9
