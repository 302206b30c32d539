// Making a texture from its kept parameters.
#include "TextureResource.h"

// Hands the kept parameters to the device and turns its result code into a bool, so the same
// texture can be requested again later.
bool TextureParams::Make(IDirect3DDevice9* device, const TextureParams& params, IDirect3DTexture9** texture) {
    return SUCCEEDED(device->CreateTexture(static_cast<uint32_t>(params.width), static_cast<uint32_t>(params.height),
                                           static_cast<uint32_t>(params.levels), params.usage, params.format,
                                           params.pool, texture, nullptr));
}
