// TextureResource: a texture of the device with its creation parameters.
#pragma once

#include "DeviceResource.h"

#include "Direct3D9.h"

struct TextureParams {
    int32_t width = 0;
    int32_t height = 0;
    int32_t levels = 0;
    uint32_t usage = 0;
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    D3DPOOL pool = D3DPOOL_DEFAULT;

    static bool Make(IDirect3DDevice9* device, const TextureParams& params, IDirect3DTexture9** texture);
};

using TextureResource = DeviceResource<IDirect3DTexture9, TextureParams>;
