// StateCache: the device states set while one sprite set is drawn, so that a value the
// device already holds is not sent again.
#pragma once

#include "Direct3D9.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

class StateCache {
  public:
    explicit StateCache(IDirect3DDevice9& device) : device_(device) {}

    // Each sends the value unless the cache holds it; a failed call leaves the cache as it
    // was and answers false.
    bool SetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
    bool SetSamplerState(D3DSAMPLERSTATETYPE state, uint32_t value); // sampler 0
    bool SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE state, uint32_t value);
    bool SetFVF(uint32_t format);
    bool SetStreamSource(IDirect3DVertexBuffer9* buffer, uint32_t stride);
    // Forgets everything: somebody else has set states behind the cache's back.
    void Forget();

  private:
    enum class Kind : uint64_t { Render = 1, Sampler = 2, Stage = 3 };
    bool Set(Kind kind, uint32_t stage, uint32_t state, uint32_t value);
    static uint64_t Key(Kind kind, uint32_t stage, uint32_t state) {
        return static_cast<uint64_t>(kind) << 56 | uint64_t{stage} << 32 | state;
    }

    IDirect3DDevice9& device_;
    std::unordered_map<uint64_t, uint32_t> values_;
    std::optional<uint32_t> format_;
    struct Stream {
        IDirect3DVertexBuffer9* buffer;
        uint32_t stride;
    };
    std::optional<Stream> stream_;
};
