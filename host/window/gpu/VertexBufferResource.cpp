// The vertex buffer: growing, locking with discard, drawing a strip.
#include "VertexBufferResource.h"

// Keeps one vertex buffer that is created for a count, filled between Lock and Unlock, and drawn
// as a strip. The stride computed from the format sizes the allocation, the lock and the stream:
// the screen format gives 16 + 4 + 8 = 28 bytes, so four vertices take 112.
int32_t VertexBufferResource::StrideOfFvf(uint32_t fvf) {
    int32_t stride = 0;
    if (fvf & D3DFVF_XYZ) stride += 12;
    if (fvf & D3DFVF_NORMAL) stride += 12;
    if (fvf & D3DFVF_XYZRHW) stride += 16;
    if (fvf & D3DFVF_DIFFUSE) stride += 4;
    if (fvf & D3DFVF_TEX1) stride += 8;
    return stride;
}

bool VertexBufferResource::Create(IDirect3DDevice9* device, int32_t count) {
    if (!device || count < 0) return false;
    stride_ = StrideOfFvf(fvf_);
    const int32_t needed = stride_ * count;
    if (capacity_ < needed) {
        // The old buffer goes first and capacity drops to 0, so a failed creation leaves no stale
        // size and a later call tries again.
        buffer_.Reset();
        locked_ = false;
        capacity_ = 0;
        if (FAILED(device->CreateVertexBuffer(static_cast<uint32_t>(needed), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                              fvf_, D3DPOOL_DEFAULT, buffer_.Receive(), nullptr))) {
            buffer_.Reset();
            return false;
        }
        capacity_ = needed;
    }
    // A smaller count keeps the larger buffer; Lock and Draw then cover only these vertices.
    count_ = count;
    return true;
}

void* VertexBufferResource::Lock() {
    if (!buffer_ || locked_) return nullptr;
    void* data = nullptr;
    if (FAILED(buffer_->Lock(0, static_cast<uint32_t>(count_ * stride_), &data, D3DLOCK_DISCARD)) || !data)
        return nullptr;
    locked_ = true;
    return data;
}

bool VertexBufferResource::Unlock() {
    if (!locked_) return false;
    locked_ = false;
    return SUCCEEDED(buffer_->Unlock());
}

bool VertexBufferResource::Recreate(IDirect3DDevice9* device) {
    // Release zeroed the capacity but not the count, so Create allocates again; the vertices
    // themselves must be refilled by the caller.
    return count_ <= 0 || Create(device, count_);
}

bool VertexBufferResource::Draw(IDirect3DDevice9* device) {
    // A strip of fewer than three vertices has no triangle to draw.
    if (!device || !buffer_ || count_ < 3) return false;
    // Each vertex after the second adds a triangle, so four vertices draw two.
    return SUCCEEDED(device->SetStreamSource(0, buffer_.Get(), 0, static_cast<uint32_t>(stride_))) &&
           SUCCEEDED(device->SetFVF(fvf_)) &&
           SUCCEEDED(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, static_cast<uint32_t>(count_ - 2)));
}

void VertexBufferResource::Release() {
    buffer_.Reset();
    locked_ = false;
    capacity_ = 0;
}
