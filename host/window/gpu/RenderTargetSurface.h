// RenderTargetSurface: a render-target surface (the multisampled one a picture is drawn
// into before it is resolved) with its creation parameters.
#pragma once

#include "SurfaceBinding.h"

struct RenderTargetParams {
    int32_t width = 0;
    int32_t height = 0;
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    D3DMULTISAMPLE_TYPE multiSample = D3DMULTISAMPLE_NONE;

    // Not lockable, quality 0. A failure is shown.
    static bool Make(IDirect3DDevice9* device, const RenderTargetParams& params, IDirect3DSurface9** surface);
};

using RenderTargetSurface = BindableSurface<RenderTargetParams, RenderTargetSlot>;
