// The render texture: its texture, its level-0 surface and their re-creation.
#include "RenderTexture.h"

// Keeps a render-target texture and its level-0 surface together: when the surface cannot be had,
// the texture is released as well. The surface belongs to one particular texture, so Recreate lets
// the old one go and takes it again from the new texture. Drop and Release forget the binding
// first, then let the surface go before the texture.
bool RenderTexture::Create(IDirect3DDevice9* device, int32_t width, int32_t height, int32_t levels,
                           D3DFORMAT format) {
    Release();
    TextureParams params;
    params.width = width;
    params.height = height;
    params.levels = levels;
    params.usage = D3DUSAGE_RENDERTARGET;
    params.format = format;
    params.pool = D3DPOOL_DEFAULT;
    return texture_.Create(device, params) && TakeLevelSurface();
}

bool RenderTexture::TakeLevelSurface() {
    if (SUCCEEDED(texture_.Get()->GetSurfaceLevel(0, level_.Receive()))) return true;
    Release();
    return false;
}

void RenderTexture::Drop() {
    binding_.Forget();
    level_.Reset();
    texture_.Drop();
}

void RenderTexture::Release() {
    binding_.Forget();
    level_.Reset();
    texture_.Release();
}

bool RenderTexture::Recreate(IDirect3DDevice9* device) {
    if (!texture_.IsCreated()) return true;
    level_.Reset();
    return texture_.Recreate(device) && TakeLevelSurface();
}
