// RenderTarget: where the listeners draw a picture that is magnified afterwards: a
// texture, a depth-stencil surface and, with antialiasing, a multisampled surface that
// is resolved into the texture when the drawing ends.
#pragma once

#include "DepthStencilResource.h"
#include "RenderTargetSurface.h"
#include "RenderTexture.h"

class RenderTarget {
  public:
    // Everything held goes first. Multisample type 0 makes no multisampled surface.
    bool Create(D3DMULTISAMPLE_TYPE multiSample, IDirect3DDevice9* device, int32_t width, int32_t height);
    // Render target 0 and the depth-stencil surface become this target's; false when
    // they are switched already, and at the first failing call (what was switched
    // before it stays switched, for EndRender).
    bool BeginRender(IDirect3DDevice9* device);
    // The device's own surfaces back; a multisampled picture is resolved into the
    // texture. False when nothing was switched and at the first failing call.
    bool EndRender(IDirect3DDevice9* device);
    // The device is lost: every surface goes, the parameters stay.
    void Drop();
    void Release();
    bool Recreate(IDirect3DDevice9* device);

    IDirect3DTexture9* GetTexture() const { return texture_.GetTexture(); }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool IsCreated() const { return created_; }
    bool IsMultisampled() const { return multisampled_; }

  private:
    RenderTargetSurface multisampledSurface_;
    DepthStencilResource depthStencil_;
    RenderTexture texture_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool created_ = false;
    bool multisampled_ = false;
};
