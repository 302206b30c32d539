// VertexBufferResource: a dynamic, write-only vertex buffer of one vertex format that
// grows to the largest count asked for and is never shrunk.
#pragma once

#include "DeviceObject.h"

#include "Direct3D9.h"

class VertexBufferResource {
  public:
    // Pre-transformed vertices with a colour and one texture coordinate pair.
    static constexpr uint32_t kScreenFvf = D3DFVF_SCREENVERTEX;

    // Bytes per vertex of a format made of the parts this host draws with.
    static int32_t StrideOfFvf(uint32_t fvf);

    // Room for `count` vertices; the buffer is made anew only when it is too small.
    bool Create(IDirect3DDevice9* device, int32_t count);
    // The vertices' bytes, discarding the old ones; null without a buffer or while locked.
    void* Lock();
    bool Unlock();
    // The buffer again with the kept count; true when none was asked for.
    bool Recreate(IDirect3DDevice9* device);
    // One triangle strip of all the vertices, from stream 0.
    bool Draw(IDirect3DDevice9* device);
    // The device is lost or the owner is done: the buffer goes, the count stays.
    void Release();

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    bool HasBuffer() const { return static_cast<bool>(buffer_); }

  private:
    DeviceObject<IDirect3DVertexBuffer9> buffer_;
    uint32_t fvf_ = kScreenFvf;
    int32_t stride_ = 0;
    int32_t count_ = 0;
    int32_t capacity_ = 0; // bytes
    bool locked_ = false;
};
