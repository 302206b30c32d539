// The listeners' render target: making it, switching the device to it and back, resolving.
#include "RenderTarget.h"

// Lets drawing go into a multisampled surface when antialiasing is asked for and straight into the
// texture otherwise, with a depth-stencil surface of the same size and sample type. BeginRender
// and EndRender bracket the drawing. EndRender hands back the device's own surfaces before it
// copies a multisampled picture into the texture, so the texture is ready for use only after it.
// Drop followed by Recreate carries the surfaces over to a new device.
bool RenderTarget::Create(D3DMULTISAMPLE_TYPE multiSample, IDirect3DDevice9* device, int32_t width,
                          int32_t height) {
    Release();
    multisampled_ = multiSample != 0;
    if (multisampled_) {
        RenderTargetParams surface;
        surface.width = width;
        surface.height = height;
        surface.format = D3DFMT_A8R8G8B8;
        surface.multiSample = multiSample;
        if (!multisampledSurface_.Create(device, surface)) return false;
    }
    if (!texture_.Create(device, width, height, 1, D3DFMT_A8R8G8B8)) return false;
    DepthStencilParams depth;
    depth.width = width;
    depth.height = height;
    depth.format = D3DFMT_D16;
    depth.multiSample = multiSample;
    depth.quality = 0;
    depth.discard = true;
    if (!depthStencil_.Create(device, depth)) return false;
    width_ = width;
    height_ = height;
    // Set last, so that IsCreated answers true only when every surface needed was made.
    created_ = true;
    return true;
}

bool RenderTarget::BeginRender(IDirect3DDevice9* device) {
    const bool colour = multisampled_ ? multisampledSurface_.Bind(device) : texture_.Bind(device);
    return colour && depthStencil_.Bind(device);
}

bool RenderTarget::EndRender(IDirect3DDevice9* device) {
    if (!depthStencil_.Unbind(device)) return false;
    if (!(multisampled_ ? multisampledSurface_.Unbind(device) : texture_.Unbind(device))) return false;
    if (!multisampled_) return true;
    DeviceObject<IDirect3DSurface9> level;
    IDirect3DTexture9* texture = texture_.GetTexture();
    return texture && SUCCEEDED(texture->GetSurfaceLevel(0, level.Receive())) &&
           SUCCEEDED(device->StretchRect(multisampledSurface_.Get(), nullptr, level.Get(), nullptr, D3DTEXF_POINT));
}

void RenderTarget::Drop() {
    multisampledSurface_.Drop();
    depthStencil_.Drop();
    texture_.Drop();
}

void RenderTarget::Release() {
    multisampledSurface_.Release();
    depthStencil_.Release();
    texture_.Release();
    width_ = 0;
    height_ = 0;
    created_ = false;
    multisampled_ = false;
}

bool RenderTarget::Recreate(IDirect3DDevice9* device) {
    // Without antialiasing the multisampled surface was never created; its Recreate then makes
    // nothing and answers true, so the chain goes on to the texture.
    return multisampledSurface_.Recreate(device) && texture_.Recreate(device) && depthStencil_.Recreate(device);
}
