// Making a render-target surface from its kept parameters.
#include "RenderTargetSurface.h"

#include "ErrorBox.h"

#include "Encoding.h"

// Makes the surface with the size, format and multisample type of the record. When the device
// refuses, a message is shown and the message call's answer becomes the result.
bool RenderTargetParams::Make(IDirect3DDevice9* device, const RenderTargetParams& params,
                              IDirect3DSurface9** surface) {
    if (SUCCEEDED(device->CreateRenderTarget(static_cast<uint32_t>(params.width), static_cast<uint32_t>(params.height),
                                             params.format, params.multiSample, 0, 0, surface, nullptr)))
        return true;
    return ErrorBox("%s", platform::SystemText("レンダーターゲットの作成に失敗しました"));
}
