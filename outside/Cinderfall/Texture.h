// Texture: a two-dimensional texture of one level, B, G, R, A bytes per texel. Managed and
// system-memory textures keep their texels in memory (the managed one uploads on unlock);
// default-pool textures live on the GPU only and cannot be locked.
#pragma once

#include "Direct3D9.h"
#include "RefCounted.h"
#include "Surface.h"

#include <GL/glcorearb.h>

#include <vector>

namespace cinderfall {

class Texture final : public CRefCounted<IDirect3DTexture9, Texture> {
  public:
    static HRESULT Create(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                          D3DPOOL pool, Texture** texture);
    ~Texture();

    HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) override;
    HRESULT UnlockRect(uint32_t level) override;
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override;

    // For the device and the level surface.
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    D3DFORMAT Format() const { return format_; }
    D3DPOOL Pool() const { return pool_; }
    uint32_t Usage() const { return usage_; }
    GLuint Name() const { return name_; } // 0 for system-memory textures
    Surface& Level() { return level_; }
    // The texels in memory (managed and system-memory textures), rows Width() * 4 bytes.
    std::vector<uint8_t>& Texels() { return texels_; }
    // Sends rows first to first + count of `texels` (rows Width() * 4 bytes) to the GPU.
    void UploadRows(const uint8_t* texels, uint32_t first, uint32_t count);
    HRESULT Describe(D3DSURFACE_DESC* desc) const;
    HRESULT Lock(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags);
    HRESULT Unlock();

  private:
    Texture() : level_(*this) {}

    Surface level_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t usage_ = 0;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    D3DPOOL pool_ = D3DPOOL_DEFAULT;
    GLuint name_ = 0;
    std::vector<uint8_t> texels_;
    bool locked_ = false;
    bool lockedReadOnly_ = false;
    D3DRECT lockedRect_{};
};

// The sizes and formats textures and surfaces may have.
bool IsColorFormat(D3DFORMAT format);
// The rectangle (null: all) lies inside width x height and is not empty.
bool ResolveRect(const D3DRECT* rect, uint32_t width, uint32_t height, D3DRECT& resolved);

} // namespace cinderfall
