// The update texture: made zeroed, written row by row from the main surface.
#include "UpdateTexture.h"

#include "ISurface.h"

#include <cstring>

namespace {

// Carries the main surface's pixels to the GPU through two textures of equal size and format,
// because the default-pool one cannot be locked. Create must succeed first; each Upload then
// writes the system-memory texture and has the device copy it into the default one. After Drop,
// Recreate makes both again from their kept parameters, and the next Upload brings the picture
// back.
TextureParams UpdateParams(int32_t width, int32_t height, D3DPOOL pool) {
    TextureParams params;
    params.width = width;
    params.height = height;
    params.levels = 0; // the full chain; only level 0 is ever written or sampled
    params.usage = 0;
    params.format = D3DFMT_A8R8G8B8;
    params.pool = pool;
    return params;
}

} // namespace

bool UpdateTexture::Create(IDirect3DDevice9* device, int32_t width, int32_t height) {
    Release();
    return system_.Create(device, UpdateParams(width, height, D3DPOOL_SYSTEMMEM)) && ZeroSystemTexture() &&
           default_.Create(device, UpdateParams(width, height, D3DPOOL_DEFAULT));
}

bool UpdateTexture::ZeroSystemTexture() {
    IDirect3DTexture9* texture = system_.Get();
    D3DLOCKED_RECT locked{};
    if (!texture || FAILED(texture->LockRect(0, &locked, nullptr, 0))) return false;
    const TextureParams& params = system_.GetParams();
    auto* row = static_cast<uint8_t*>(locked.pBits);
    // Rows advance by the locked pitch, which may exceed width * 4 bytes.
    for (int32_t y = 0; y < params.height; ++y, row += locked.Pitch)
        std::memset(row, 0, static_cast<size_t>(params.width) * 4);
    return SUCCEEDED(texture->UnlockRect(0));
}

bool UpdateTexture::Upload(ISurface& surface, IDirect3DDevice9* device) {
    IDirect3DTexture9* texture = system_.Get();
    const int32_t width = surface.Width();
    const int32_t height = surface.Height();
    // A smaller surface is accepted and fills only the top left corner; the texels outside it keep
    // the zeros from ZeroSystemTexture.
    if (!device || !texture || !default_.Get() || width > Width() || height > Height()) return false;
    const D3DRECT rect{0, 0, width, height};
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, &rect, 0))) return false;
    const uint8_t* source = surface.PixelAddress(0, 0);
    auto* destination = static_cast<uint8_t*>(locked.pBits);
    // Source and destination step by their own pitches, while only the visible width * 4 bytes are
    // copied: 400 for a 100 pixel row.
    for (int32_t y = 0; y < height; ++y, source += surface.Pitch(), destination += locked.Pitch)
        std::memcpy(destination, source, static_cast<size_t>(width) * 4);
    if (FAILED(texture->UnlockRect(0))) return false;
    return SUCCEEDED(device->UpdateTexture(system_.Get(), default_.Get()));
}

void UpdateTexture::Drop() {
    system_.Drop();
    default_.Drop();
}

void UpdateTexture::Release() {
    system_.Release();
    default_.Release();
}

bool UpdateTexture::Recreate(IDirect3DDevice9* device) {
    // Zeroing comes last and touches only the system texture, whose new memory holds no picture
    // yet.
    return system_.Recreate(device) && default_.Recreate(device) && ZeroSystemTexture();
}
