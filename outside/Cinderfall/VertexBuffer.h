// VertexBuffer: vertex bytes kept in memory and handed to a GL buffer when unlocked.
#pragma once

#include "Direct3D9.h"
#include "RefCounted.h"

#include <GL/glcorearb.h>

#include <vector>

namespace cinderfall {

class VertexBuffer final : public CRefCounted<IDirect3DVertexBuffer9, VertexBuffer> {
  public:
    static HRESULT Create(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool, VertexBuffer** buffer);
    ~VertexBuffer();

    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    HRESULT Unlock() override;

    // For the device.
    GLuint Name() const { return name_; }
    uint32_t Length() const { return static_cast<uint32_t>(bytes_.size()); }
    bool IsLocked() const { return locked_; }

  private:
    VertexBuffer() = default;

    std::vector<uint8_t> bytes_;
    GLuint name_ = 0;
    bool locked_ = false;
    uint32_t lockedOffset_ = 0;
    uint32_t lockedSize_ = 0;
};

} // namespace cinderfall
