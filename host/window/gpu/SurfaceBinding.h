// SurfaceBinding: puts an own surface into one of the device's surface slots (render
// target 0 or the depth-stencil surface) and gives the saved one back afterwards.
#pragma once

#include "DeviceObject.h"
#include "DeviceResource.h"

#include "Direct3D9.h"

struct RenderTargetSlot {
    static HRESULT Get(IDirect3DDevice9* device, IDirect3DSurface9** surface) {
        return device->GetRenderTarget(0, surface);
    }
    static HRESULT Set(IDirect3DDevice9* device, IDirect3DSurface9* surface) {
        return device->SetRenderTarget(0, surface);
    }
};

struct DepthStencilSlot {
    static HRESULT Get(IDirect3DDevice9* device, IDirect3DSurface9** surface) {
        return device->GetDepthStencilSurface(surface);
    }
    static HRESULT Set(IDirect3DDevice9* device, IDirect3DSurface9* surface) {
        return device->SetDepthStencilSurface(surface);
    }
};

template <typename Slot> class SurfaceBinding {
  public:
    // False while a surface is saved (bound twice) and at the first failing call; what
    // was saved before the failure stays saved, for Unbind.
    bool Bind(IDirect3DDevice9* device, IDirect3DSurface9* own) {
        if (saved_ || !device) return false;
        if (FAILED(Slot::Get(device, saved_.Receive()))) return false;
        return SUCCEEDED(Slot::Set(device, own));
    }
    // Puts the saved surface back and lets it go; false when none is saved.
    bool Unbind(IDirect3DDevice9* device) {
        if (!saved_ || !device) return false;
        const HRESULT result = Slot::Set(device, saved_.Get());
        saved_.Reset();
        return SUCCEEDED(result);
    }
    bool IsBound() const { return static_cast<bool>(saved_); }
    // The device is gone: its surface is not put back.
    void Forget() { saved_.Reset(); }

  private:
    DeviceObject<IDirect3DSurface9> saved_;
};

// A kept surface that can stand in one slot of the device.
template <typename Params, typename Slot> class BindableSurface : public DeviceResource<IDirect3DSurface9, Params> {
  public:
    bool Bind(IDirect3DDevice9* device) { return this->Get() && binding_.Bind(device, this->Get()); }
    bool Unbind(IDirect3DDevice9* device) { return binding_.Unbind(device); }
    bool IsBound() const { return binding_.IsBound(); }
    void Release() {
        binding_.Forget();
        DeviceResource<IDirect3DSurface9, Params>::Release();
    }
    void Drop() {
        binding_.Forget();
        DeviceResource<IDirect3DSurface9, Params>::Drop();
    }

  private:
    SurfaceBinding<Slot> binding_;
};
