// DepthStencilResource: a depth-stencil surface with its creation parameters, which can
// stand in for the device's own while a render target is drawn into.
#pragma once

#include "SurfaceBinding.h"

struct DepthStencilParams {
    int32_t width = 0;
    int32_t height = 0;
    D3DFORMAT format = D3DFMT_D16;
    D3DMULTISAMPLE_TYPE multiSample = D3DMULTISAMPLE_NONE;
    uint32_t quality = 0;
    bool discard = true;

    static bool Make(IDirect3DDevice9* device, const DepthStencilParams& params, IDirect3DSurface9** surface);
};

using DepthStencilResource = BindableSurface<DepthStencilParams, DepthStencilSlot>;
