// UpdateTexture: the main surface's way to the GPU: a system-memory texture written each
// frame and the default-pool texture it is copied into and drawn from.
#pragma once

#include "TextureResource.h"

class ISurface;

class UpdateTexture {
  public:
    // Both textures of the size (full mipmap chain, A8R8G8B8), the system one zeroed;
    // false at the first failure.
    bool Create(IDirect3DDevice9* device, int32_t width, int32_t height);
    // The surface's rows into level 0 of the system texture, then to the default one.
    // False for a surface larger than the textures.
    bool Upload(ISurface& surface, IDirect3DDevice9* device);
    void Drop();
    void Release();
    // Makes again what was created and zeroes the system copy; false when there is no
    // system texture, so also for one never created.
    bool Recreate(IDirect3DDevice9* device);

    IDirect3DTexture9* GetTexture() const { return default_.Get(); }
    int32_t Width() const { return system_.GetParams().width; }
    int32_t Height() const { return system_.GetParams().height; }

  private:
    bool ZeroSystemTexture();

    TextureResource system_;
    TextureResource default_;
};
