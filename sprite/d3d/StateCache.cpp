// StateCache: filtering repeated state changes of one set's draw.
#include "StateCache.h"

// Filters out device calls whose value has already been set successfully. The render, sampler and
// stage setters funnel into Set, which calls the device on a miss or a changed value and records
// the value only after success. SetFVF and SetStreamSource follow the same order with optional
// fields of their own. The record holds only while state changes go through this object; after
// others, Forget must run.
bool StateCache::Set(Kind kind, uint32_t stage, uint32_t state, uint32_t value) {
    // Kind sits in the top byte, the stage from bit 32 and the state below, so stage 1, state 4
    // gives 0x0300000100000004 and cannot collide with a render state 4.
    const uint64_t key = Key(kind, stage, state);
    const auto held = values_.find(key);
    if (held != values_.end() && held->second == value) return true;
    HRESULT result = D3D_OK;
    switch (kind) {
    case Kind::Render:
        result = device_.SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
        break;
    case Kind::Sampler:
        result = device_.SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(state), value);
        break;
    case Kind::Stage:
        result = device_.SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(state), value);
        break;
    }
    if (FAILED(result)) return false;
    values_[key] = value;
    return true;
}

bool StateCache::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
    return Set(Kind::Render, 0, static_cast<uint32_t>(state), value);
}

bool StateCache::SetSamplerState(D3DSAMPLERSTATETYPE state, uint32_t value) {
    return Set(Kind::Sampler, 0, static_cast<uint32_t>(state), value);
}

bool StateCache::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE state, uint32_t value) {
    return Set(Kind::Stage, stage, static_cast<uint32_t>(state), value);
}

bool StateCache::SetFVF(uint32_t format) {
    if (format_ == format) return true;
    if (FAILED(device_.SetFVF(format))) return false;
    format_ = format;
    return true;
}

bool StateCache::SetStreamSource(IDirect3DVertexBuffer9* buffer, uint32_t stride) {
    if (stream_ && stream_->buffer == buffer && stream_->stride == stride) return true;
    if (FAILED(device_.SetStreamSource(0, buffer, 0, stride))) return false;
    stream_ = Stream{buffer, stride};
    return true;
}

void StateCache::Forget() {
    values_.clear();
    format_.reset();
    stream_.reset();
}
