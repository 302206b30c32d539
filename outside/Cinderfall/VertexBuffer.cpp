// Vertex buffers: a lock maps the bytes in memory, the unlock sends the locked range.
#include "VertexBuffer.h"

#include "GlContext.h"
#include "GlFunctions.h"

#include <new>

namespace cinderfall {

// Every vertex buffer has its bytes twice, in bytes_ and in a GL buffer that Create fills from
// them. Lock checks the range and points into bytes_ without touching GL; Unlock then copies just
// that range across. The range is remembered between the two calls, so one lock can be open at a
// time.
HRESULT VertexBuffer::Create(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool, VertexBuffer** buffer) {
    if (!buffer) return D3DERR_CALLFAILED;
    *buffer = nullptr;
    if (length == 0 || (usage & ~(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY)) || pool == D3DPOOL_SYSTEMMEM ||
        !AcquireGl())
        return D3DERR_CALLFAILED;
    VertexBuffer* made = new (std::nothrow) VertexBuffer;
    if (!made) return D3DERR_CALLFAILED;
    made->bytes_.assign(length, 0);
    gl.GenBuffers(1, &made->name_);
    gl.BindBuffer(GL_ARRAY_BUFFER, made->name_);
    gl.BufferData(GL_ARRAY_BUFFER, length, made->bytes_.data(), GL_DYNAMIC_DRAW);
    (void)fvf; // the layout comes from SetFVF at drawing time
    *buffer = made;
    return D3D_OK;
}

VertexBuffer::~VertexBuffer() {
    if (name_ && AcquireGl()) gl.DeleteBuffers(1, &name_);
}

HRESULT VertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    if (!data) return D3DERR_CALLFAILED;
    *data = nullptr;
    const uint32_t length = Length();
    // Size 0 means the rest: offset 32 of 160 bytes gives 128. At offset 160 it stays 0 and the
    // next line refuses it.
    if (size == 0 && offset <= length) size = length - offset;
    // The offset is tested first, so length - offset cannot wrap.
    if (locked_ || offset >= length || size > length - offset) return D3DERR_CALLFAILED;
    locked_ = true;
    lockedOffset_ = offset;
    lockedSize_ = size;
    *data = bytes_.data() + offset;
    return D3D_OK;
}

HRESULT VertexBuffer::Unlock() {
    if (!locked_) return D3DERR_CALLFAILED;
    // Cleared before the GL work, so a failure below does not leave the buffer locked.
    locked_ = false;
    if (!AcquireGl()) return D3DERR_CALLFAILED;
    gl.BindBuffer(GL_ARRAY_BUFFER, name_);
    gl.BufferSubData(GL_ARRAY_BUFFER, lockedOffset_, lockedSize_, bytes_.data() + lockedOffset_);
    return D3D_OK;
}

} // namespace cinderfall
