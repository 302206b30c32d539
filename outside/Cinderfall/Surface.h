// Surface: one picture a device draws into, copies or locks: a texture's level (counted with
// its texture), a render target, a depth-stencil surface or a device's back buffer.
#pragma once

#include "Direct3D9.h"

#include <GL/glcorearb.h>

namespace cinderfall {

class Texture;

class Surface final : public IDirect3DSurface9 {
  public:
    // The level of `owner`, which it is counted with.
    explicit Surface(Texture& owner);
    // A render target or depth-stencil surface of its own (D16 makes the latter), one reference.
    static HRESULT CreateRenderbuffer(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t samples,
                                      Surface** surface);

    int32_t AddRef() override;
    int32_t Release() override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) override;
    HRESULT UnlockRect() override;

    // For the device.
    uint32_t Width() const;
    uint32_t Height() const;
    uint32_t Samples() const { return samples_; }
    bool IsDepth() const { return format_ == D3DFMT_D16; }
    // A colour picture on the GPU (not a system-memory level).
    bool HasColorImage() const;
    // Drawable: a render-target surface or the level of a render-target texture.
    bool IsRenderTarget() const;
    Texture* Owner() const { return owner_; }
    // Attaches the picture to the bound framebuffer `target` (GL_DRAW_ or GL_READ_FRAMEBUFFER).
    void Attach(GLenum target, GLenum attachment) const;

  private:
    friend class Texture; // holds its level as a member
    Surface() = default;
    ~Surface();

    Texture* owner_ = nullptr;
    int32_t references_ = 1; // standalone surfaces only
    GLuint renderbuffer_ = 0;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    uint32_t samples_ = 0;
};

} // namespace cinderfall
