// RenderTexture: a texture drawn into through its level-0 surface, and then drawn with.
#pragma once

#include "SurfaceBinding.h"
#include "TextureResource.h"

class RenderTexture {
  public:
    // A default-pool render-target texture and its level-0 surface; false when either
    // cannot be had, leaving nothing held.
    bool Create(IDirect3DDevice9* device, int32_t width, int32_t height, int32_t levels, D3DFORMAT format);
    // Render target 0 becomes the level-0 surface, and back.
    bool Bind(IDirect3DDevice9* device) { return level_ && binding_.Bind(device, level_.Get()); }
    bool Unbind(IDirect3DDevice9* device) { return binding_.Unbind(device); }
    bool IsBound() const { return binding_.IsBound(); }
    void Drop();
    void Release();
    // Made again from the kept parameters; true when it was never created.
    bool Recreate(IDirect3DDevice9* device);

    IDirect3DTexture9* GetTexture() const { return texture_.Get(); }
    IDirect3DSurface9* GetLevelSurface() const { return level_.Get(); }
    bool IsCreated() const { return texture_.IsCreated(); }
    int32_t Width() const { return texture_.GetParams().width; }
    int32_t Height() const { return texture_.GetParams().height; }

  private:
    bool TakeLevelSurface();

    TextureResource texture_;
    DeviceObject<IDirect3DSurface9> level_;
    SurfaceBinding<RenderTargetSlot> binding_;
};
