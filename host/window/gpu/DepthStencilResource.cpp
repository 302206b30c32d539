// Making a depth-stencil surface from its kept parameters.
#include "DepthStencilResource.h"

// Asks the device for a depth-stencil surface as the record describes it and answers whether it
// was made. The discard flag is passed as 1 or 0, and no message is shown here on failure.
bool DepthStencilParams::Make(IDirect3DDevice9* device, const DepthStencilParams& params,
                              IDirect3DSurface9** surface) {
    return SUCCEEDED(device->CreateDepthStencilSurface(static_cast<uint32_t>(params.width),
                                                       static_cast<uint32_t>(params.height), params.format,
                                                       params.multiSample, params.quality, params.discard ? 1 : 0,
                                                       surface, nullptr));
}
